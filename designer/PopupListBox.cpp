// The inspector's drop-down list: opening it under the in-place edit with the entries of the
// current item, drawing colour swatches and owner-drawn enumeration samples, and committing
// the entry chosen.
#include "PopupListBox.h"

#include <algorithm>

#include "PropertyGrid.h"
#include "../grid/DropDownLists.h"
#include "../grid/TextOutput.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/Restore.h"
#include "../platform/rtl/StringList.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/User.h"
#include "../platform/user/WindowStyles.h"

namespace tarvex {

// The height of 13 is only a start: ComboBtnClick sets it anew whenever it fills the list.
TPopupListBox::TPopupListBox(TComponent* AOwner) : TListBox(AOwner) {
    SetCtl3D(false);
    SetIntegralHeight(true);
    SetItemHeight(13);
    SetStyle(lbOwnerDrawFixed);
    OnDrawItem = [this](TWinControl* C, int Index, TRect R, TOwnerDrawState S) { ListBox1DrawItem(C, Index, R, S); };
    OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) { ListBox1MouseMove(Sender, Shift, X, Y); };
}

void TPopupListBox::CreateParams(TCreateParams& Params) {
    TListBox::CreateParams(Params);
    PopupParams(Params);
}

void TPopupListBox::CreateWnd() {
    // The base call creates the window, so FHandle is usable only after it. This runs again each
    // time the window is recreated.
    TListBox::CreateWnd();
    FloatPopup(FHandle, FDefWndProc);
}

// Hovering already moves the current entry, so a press on it changes no selection and needs an
// explicit Click. With entry 3 current, a press on 3 calls Click here, while a press on 5 is left
// to the list's own handling.
void TPopupListBox::WndProc(TMessage& Message) {
    if (Message.Msg != WM_LBUTTONDOWN) {
        TListBox::WndProc(Message);
        return;
    }
    // The index and the entry under the mouse are read before the base class handles the press,
    // which may change the index.
    const int before = GetItemIndex();
    const TPoint p{static_cast<SHORT>(LOWORD(Message.LParam)), static_cast<SHORT>(HIWORD(Message.LParam))};
    const int at = ItemAtPos(p, true);
    TListBox::WndProc(Message);
    if (at >= 0 && at == before) Click();
}

// Text that is neither a known name nor a number gives black, and so does clDefault, which is no
// drawable colour by itself.
TColor TPopupListBox::EntryColor(const WideString& Text) {
    const int i = InspColorIndex(Text);
    const TColor c = i >= 0 ? InspColor(i) : StrToIntDef(Text, clBlack);
    return c == clDefault ? clBlack : c;
}

void TPopupListBox::ListBox1DrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState State) {
    TCanvas* c = GetCanvas();
    const bool selected = State.Contains(odSelected) || State.Contains(odFocused);
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(selected ? clHighlight : TColor(0xFFFFFF));
    c->FillRect(Rect);
    c->GetFont()->SetColor(selected ? TColor(0xFFFFFF) : TColor(0x000000));
    const WideString text = GetItems()->Get(Index);
    if (ColorList) {
        // The swatch and its frame both change the brush colour, so the row's own is kept here and
        // put back before the text.
        const TColor brush = c->GetBrush()->GetColor();
        c->FillRect(Rect);
        const int side = Rect.Height();
        // One pixel is left free on the left, top and bottom: in an 18-pixel row the swatch is 16
        // x 16 and the text starts 22 pixels from the row's left edge.
        const TRect swatch{Rect.Left + 1, Rect.Top + 1, Rect.Left + side - 1, Rect.Bottom - 1};
        c->GetBrush()->SetColor(EntryColor(text));
        c->FillRect(swatch);
        // The swatch's frame stands out from the list's own background.
        const COLORREF back = ColorToRGB(GetColor());
        TColor frame = GetColor();
        // One bright channel is enough to count the background as light and give a black frame. On
        // a dark background the frame is white for the selected entry and otherwise keeps the
        // list's colour, so it does not show.
        if (GetRValue(back) > 0xC0 || GetGValue(back) > 0xC0 || GetBValue(back) > 0xC0) frame = clBlack;
        else if (State.Contains(odSelected)) frame = clWhite;
        c->GetBrush()->SetColor(frame);
        c->FrameRect(swatch);
        c->GetBrush()->SetColor(brush);
        c->GetBrush()->SetStyle(bsClear);
        CanvasTextRect(c, Rect, swatch.Right + 5, Rect.Top + (Rect.Height() - CanvasTextHeight(c, text)) / 2, text);
        c->GetBrush()->SetStyle(bsSolid);
        return;
    }
    // Stays 0 without a handler. A handler that draws a sample reports its width here, and the
    // text moves right by that much: 20 puts it at 22 pixels.
    int drawWidth = 0;
    if (PropInspector && PropObj && PropInspector->OnDrawEnumItem)
        PropInspector->OnDrawEnumItem(PropInspector, c, PropName, PropObj, Index, selected, Rect, drawWidth);
    Rect.Left += drawWidth;
    c->GetBrush()->SetStyle(bsClear);
    CanvasTextRect(c, Rect, Rect.Left + 2, Rect.Top + (Rect.Height() - CanvasTextHeight(c, text)) / 2, text);
    c->GetBrush()->SetStyle(bsSolid);
}

// The current entry follows the mouse. Outside the entries the index is -1 and the last current
// one is kept.
void TPopupListBox::ListBox1MouseMove(TObject*, TShiftState, int X, int Y) {
    const int i = ItemAtPos(TPoint{X, Y}, true);
    if (i >= 0 && i != GetItemIndex()) SetItemIndex(i);
}

// --- the inspector's side -------------------------------------------------------------------------

bool TInspector::DropDownShowing() const { return LB1 && LB1->HandleAllocated() && IsWindowVisible(LB1->GetHandle()); }

void TInspector::HideDropDown() {
    // HandleAllocated is asked before GetHandle, which would otherwise create a window just to
    // hide it.
    if (LB1 && LB1->HandleAllocated() && IsWindowVisible(LB1->GetHandle()))
        SetWindowPos(LB1->GetHandle(), nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TInspector::ComboBtnClick(TObject*) {
    TFlagScope busy(BusyFlag);
    LB1->ColorList = false;
    // The button toggles: with the list open, it closes it and returns the focus to the edit.
    if (DropDownShowing()) {
        HideDropDown();
        Edit1->SetFocus();
        return;
    }
    TProp* p = CurItem();
    if (!p) return;
    // Drops the enumeration of the previous opening; otherwise a False/True list would be passed
    // to OnDrawEnumItem with that item's name and value.
    LB1->PropName.clear();
    LB1->PropObj = nullptr;
    LB1->PropInspector = nullptr;
    Edit1->SetFocus();
    TStrings* entries = LB1->GetItems();
    entries->Clear();
    // Entries must keep the order they are added in, since OnDrawEnumItem gets the list index as
    // the index into the enumeration.
    LB1->SetSorted(false);
    int itemHeight = 13, extraWidth = 0;
    const WideString name = Trim(FItems[size_t(FItemIndex)].Name);
    // Asked for every data type. A colour list then overrides the height with 18 but keeps the
    // extra width.
    if (OnEnumItemHeightWidth) OnEnumItemHeightWidth(this, name, itemHeight, extraWidth);
    if (p->DataType.Contains(dtBoolean)) {
        entries->Add(u"False");
        entries->Add(u"True");
    } else if (p->DataType.Contains(dtColor)) {
        for (int i = 0; i < InspColorCount; ++i) entries->Add(InspColorName(i));
        LB1->ColorList = true;
        itemHeight = 18;
    } else if (p->DataType.Contains(dtEnum)) {
        if (p->Enum) entries->AddStrings(p->Enum);
        LB1->PropName = name;
        LB1->PropObj = p;
        LB1->PropInspector = this;
    }
    LB1->SetItemHeight(itemHeight);
    const int count = entries->GetCount();
    // An item of another type, or an enumeration without entries, opens nothing.
    if (count == 0) return;

    int current = -1, widest = 0;
    TBitmap measure;
    TCanvas* mc = measure.GetCanvas();
    mc->GetFont()->Assign(LB1->GetFont());
    for (int i = 0; i < count; ++i) {
        const WideString e = entries->Get(i);
        // The first entry equal to the item's text, ignoring case, becomes current; with no match
        // the index stays -1 and none is selected.
        if (current < 0 && SameText(e, p->Text)) current = i;
        widest = std::max(widest, CanvasTextWidth(mc, e));
    }
    LB1->SetItemIndex(current);
    int w = widest + 8;
    int rows = count;
    // At most eight rows show at once. Twelve entries with a widest text of 60 give 8 rows and a
    // width of 60 + 8 + 16 = 84, before extraWidth.
    if (rows > 8) {
        rows = 8;
        w += 16;
    }
    w += extraWidth;
    const TPoint below = ClientToScreen(TPoint{Edit1->GetLeft(), Edit1->GetTop() + Edit1->GetHeight()});
    const TPoint origin = ClientToScreen(TPoint{0, 0});
    HideDropDown();
    const int cw = GetClientWidth();
    int left, width;
    // A list narrower than the value column is widened to fill it; a wider one is aligned to the
    // right edge and reaches over the captions. With cw 200 and w1 80, a w of 84 gives width 121
    // at offset 81, and a w of 150 keeps 150 at offset 52.
    if (cw - w1 > w) {
        width = cw - w1 + 1;
        left = origin.X + w1 + 1;
    } else {
        width = w;
        left = origin.X + cw - w + 2;
    }
    left = std::max(0, left);
    const int height = (itemHeight + 1) * rows + 2;
    LB1->SetCtl3D(false);
    // Shown without activation, so the edit keeps the focus it was given above; losing it would
    // close the list.
    SetWindowPos(LB1->GetHandle(), HWND_TOP, left, below.Y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TInspector::ComboBtnMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int) {
    if (DropDownShowing()) HideDropDown();
    else ComboBtnClick(Sender);
}

void TInspector::LB1Click(TObject*) {
    const int i = LB1->GetItemIndex();
    if (i < 0) return;
    Edit1->SetText(LB1->GetItems()->Get(i));
    HideDropDown();
    Edit1->SetFocus();
    // Committed last, so that an OnModify handler runs with the list already hidden and the focus
    // back in the edit.
    SetItemValue(Edit1->GetText());
}

}  // namespace tarvex
