// The inspector as a control: construction, the current item and its in-place edit and
// buttons, keyboard, mouse, focus and the value cycling of a double click.
#include <algorithm>

#include "../controls/RyxDialogs.h"
#include "PopupListBox.h"
#include "PropertyGrid.h"
#include "../platform/rtl/Resources.h"
#include "../platform/rtl/Restore.h"
#include "../platform/rtl/StringList.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/EditWindow.h"
#include "../platform/user/Paint.h"
#include "../platform/user/User.h"
#include "../platform/user/VirtualKeys.h"
#include "../platform/user/WindowStyles.h"
#include "../platform/vcl/ModuleBitmaps.h"

namespace tarvex {

// Builds the inspector's child controls and turns keyboard, mouse and focus events into selection
// and edits. One edit, two button panels and one popup list serve the whole grid: SetItemIndex
// loads the chosen row's text into the edit and PlaceInPlaceControls lays the controls over that
// row. Typed text reaches the model when FlushEdit or a key handler passes it to SetItemValue, so
// leaving a row or the control commits it. FUpdating and BusyFlag1 block nested commits and
// selection changes during a commit, while BusyFlag and FUpdateCount hold back Deactivate.
void LoadDesignerBitmap(TBitmap* Bitmap, std::u16string_view Name) {
    RegisterModuleBitmaps();
    const uint8_t* data = nullptr;
    size_t size = 0;
    // An unknown name leaves the bitmap as it was, so the painting code tests GetEmpty before it
    // draws.
    if (FindResourceData(RT_BITMAP_NAME, Name, data, size)) Bitmap->LoadFromResourceName(nullptr, Name);
}

namespace {

// An item with at least one of these types gets the drop-down button in SetItemIndex.
constexpr TDataTypes kDropDownTypes{dtBoolean, dtColor, dtEnum};
// Types whose text can be typed even when the item also has an editor. dtEnum is not among them,
// so an enum with dtHasEditor is read-only while a plain enum is not.
constexpr TDataTypes kEditableTypes{dtString, dtInteger, dtFloat, dtBoolean, dtColor};

// Owner owns both the panel and the button, so the inspector's destructor needs no code for them.
// The panel starts hidden and is shown only for a row that needs it.
TPanel* MakeButtonPanel(TInspector* Owner, TSpeedButton*& Button, std::u16string_view Glyph) {
    auto* panel = new TPanel(Owner);
    panel->SetVisible(false);
    panel->SetParent(Owner);
    panel->SetBounds(0, 0, 14, 14);
    Button = new TSpeedButton(Owner);
    Button->SetParent(panel);
    Button->SetBounds(0, 0, 14, 14);
    TBitmap glyph;
    LoadDesignerBitmap(&glyph, Glyph);
    Button->SetGlyph(&glyph);
    return panel;
}

}  // namespace

// --- the in-place edit ------------------------------------------------------------------------

TEditex::TEditex(TComponent* AOwner, TInspector* Owner) : TEdit(AOwner), FOwner(Owner) {}

void TEditex::WMKillFocus(TWMKillFocus& Message) {
    TEdit::WMKillFocus(Message);
    if (!FOwner) return;
    TPopupListBox* list = FOwner->GetDropDownList();
    // Focus moving into the list must not close it, or the list would vanish before it could take
    // the click.
    if (list && list->HandleAllocated() && Message.FocusedWnd() == list->GetHandle()) return;
    FOwner->HideDropDown();
}

// LParam carries the control that was clicked. A click on the edit or the list keeps the list
// open, and so does one on the combo button while the list shows, so that the button's own handler
// still finds it open.
void TEditex::CMCancelMode(TMessage& Message) {
    TEdit::CMCancelMode(Message);
    if (!FOwner) return;
    auto* sender = reinterpret_cast<TControl*>(Message.LParam);
    if (sender == this || sender == FOwner->GetDropDownList()) return;
    if (sender == FOwner->GetComboBtn() && FOwner->DropDownShowing()) return;
    FOwner->HideDropDown();
}

// --- construction -------------------------------------------------------------------------------

TInspector::TInspector(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(FLeft, FTop, 200, 300);
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks, csReplicatable};
    SetDoubleBuffered(true);

    // The first argument owns and frees the edit; the second is the inspector it calls back when
    // it loses focus.
    Edit1 = new TEditex(this, this);
    Edit1->SetVisible(false);
    Edit1->SetParent(this);
    Edit1->SetBorderStyle(bsNone);
    Edit1->OnDblClick = [this](TObject* Sender) { Edit1DblClick(Sender); };
    Edit1->OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) { Edit1KeyDown(Sender, Key, Shift); };
    Edit1->OnKeyPress = [this](TObject* Sender, WideChar& Key) { Edit1KeyPress(Sender, Key); };
    Edit1->OnMouseDown = [this](TObject* Sender, TMouseButton B, TShiftState S, int X, int Y) {
        Edit1MouseDown(Sender, B, S, X, Y);
    };
    Edit1->OnExit = [this](TObject* Sender) { OnEdit1Exit(Sender); };

    EditPanel = MakeButtonPanel(this, EditBtn, u"Dot");
    EditBtn->OnClick = [this](TObject* Sender) { EditBtnClick(Sender); };
    ComboPanel = MakeButtonPanel(this, ComboBtn, u"DropDownArrow");
    ComboBtn->OnMouseDown = [this](TObject* Sender, TMouseButton B, TShiftState S, int X, int Y) {
        ComboBtnMouseDown(Sender, B, S, X, Y);
    };

    bmpLine = std::make_unique<TBitmap>();
    LoadDesignerBitmap(bmpLine.get(), u"Line");
    FLineBmp = std::make_unique<TBitmap>();
    Edit1->OnMouseWheelDown = [this](TObject* S, TShiftState Sh, TPoint P, bool& H) { EditWheel(S, Sh, P, H, true); };
    Edit1->OnMouseWheelUp = [this](TObject* S, TShiftState Sh, TPoint P, bool& H) { EditWheel(S, Sh, P, H, false); };

    // The list has no component owner because the unique_ptr frees it; an owner as well would free
    // it twice. As a member it is destroyed before the base class frees Edit1, its parent.
    LB1 = std::make_unique<TPopupListBox>(nullptr);
    LB1->SetVisible(false);
    LB1->SetParent(Edit1);
    LB1->OnClick = [this](TObject* Sender) { LB1Click(Sender); };

    // Keeps the height set at the top of the constructor, 300, which Grow goes back to.
    DefHeight = GetHeight();
    bmpExpand = std::make_unique<TBitmap>();
    LoadDesignerBitmap(bmpExpand.get(), u"Expand");
    bmpClose = std::make_unique<TBitmap>();
    LoadDesignerBitmap(bmpClose.get(), u"Close");
}

TInspector::~TInspector() = default;

void TInspector::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    // WS_VSCROLL gives the window the scroll bar whose position the painting code uses as its
    // scroll state.
    Params.Style |= WS_TABSTOP | WS_VSCROLL;
    // This replaces the whole class style set by the base. Without CS_DBLCLKS Windows sends no
    // double click messages and DblClick would not run.
    Params.WindowClass.style = CS_DBLCLKS;
    Params.Style &= ~WS_BORDER;
    Params.ExStyle |= WS_EX_CLIENTEDGE;
}

// --- the current item ---------------------------------------------------------------------------

void TInspector::FlushEdit(bool FromDeactivate) {
    TProp* p = CurItem();
    if (!p || !Edit1->GetModified()) return;
    // An empty text is a value only for a string item. For other types the text loaded by
    // SetItemIndex returns: an integer cleared from 12 is committed as 12 again.
    if (Edit1->GetText().empty() && !p->DataType.Contains(dtString)) Edit1->SetText(Edit1->FOldText);
    if (FromDeactivate && FUpdating) return;
    SetItemValue(Edit1->GetText());
}

// The three extra pixels on each side cover the frame of a selected row, which starts two pixels
// above the row. With rows of 18 and no scrolling, row 2 starts at 36 and the strip runs from 33
// to 57.
void TInspector::InvalidateRow(int Index) {
    if (!HandleAllocated()) return;
    const int y = FTopOff + Index * FRowHeight;
    const TRect r{0, y - 3, GetClientWidth(), y + FRowHeight + 3};
    InvalidateRect(GetHandle(), &r, FALSE);
}

void TInspector::UpdateLoc(TWinControl* Control, int X, int Y, int W, int H) {
    if (HandleAllocated()) {
        Control->HandleNeeded();
        ValidateRect(GetHandle(), nullptr);
        InvalidateRect(GetHandle(), nullptr, TRUE);
    }
    Control->SetBounds(X, Y, W, H);
    // Every control placed here becomes visible, so a caller that wants it hidden must hide it
    // afterwards.
    Control->SetVisible(true);
    Control->BringToFront();
}

void TInspector::PlaceInPlaceControls(bool Editor, bool DropDown) {
    // An item with both an editor and a drop-down shows both buttons in one place.
    const int cw = GetClientWidth();
    const int top = FTopOff + FItemIndex * FRowHeight + 1;
    // With a client width of 200 and w1 at 80 the edit starts at 82 and is 118 wide. One button
    // takes 15 off, so the edit ends at 185 and the button fills 186 to 200, with one pixel
    // between them.
    int w = cw - w1 - 2;
    if (Editor) {
        UpdateLoc(EditPanel, cw - 14, top, 14, FRowHeight - 2);
        w -= 15;
    }
    if (DropDown) {
        UpdateLoc(ComboPanel, cw - 14, top, 14, FRowHeight - 2);
        w -= 15;
    }
    UpdateLoc(Edit1, w1 + 2, top, w, FRowHeight - 2);
}

void TInspector::SetItemIndex(int Value) {
    // SetItemValue holds BusyFlag1 while the owner's handler runs, so a selection made from there
    // is ignored and SetItemValue selects the row itself at the end.
    if (BusyFlag1) return;
    // -1 means no current item. With five items, 9 becomes 4 and -7 becomes -1.
    Value = std::max(-1, std::min(Value, GetCount() - 1));
    if (GetCount() == 0) return;
    // The typed text must be committed while FItemIndex still names its row; after the change it
    // would go to the new one.
    if (CurItem()) FlushEdit(false);
    // Read after the flush, because a commit resets FItemIndex and may select a different row.
    const int old = FItemIndex;
    FItemIndex = Value;
    if (Value == -1) {
        HideDropDown();
        ComboPanel->SetVisible(false);
        EditPanel->SetVisible(false);
        Edit1->SetVisible(false);
        if (old >= 0) InvalidateRow(old);
        return;
    }
    TProp* p = FItems[size_t(Value)].Prop.get();
    const bool editor = bool(p->Editor) && !HideProperties;
    const bool dropDown = !(p->DataType * kDropDownTypes).Empty() && !HideProperties;
    if (DropDownShowing()) HideDropDown();
    // An item that can be changed only through its editor, such as one with dtHasEditor alone,
    // shows its text but takes no typing.
    const bool readOnly = p->DataType.Contains(dtHasEditor) && (p->DataType * kEditableTypes).Empty();
    if (Edit1->GetReadOnly() != readOnly) Edit1->SetReadOnly(readOnly);

    Edit1->SetText(p->Text);
    // FlushEdit puts this text back when a value that is not a string is left empty.
    Edit1->FOldText = p->Text;
    if (p->DataType.Contains(dtSets)) {
        Edit1->SetReadOnly(true);
        Edit1->SetColor(clBtnFace);
    } else if (Edit1->GetColor() != clWindow) {
        Edit1->SetColor(clWindow);
    }
    PlaceInPlaceControls(editor, dropDown);
    Edit1->SelectAll();
    // From here on Modified means that the user typed something, which is what FlushEdit tests.
    Edit1->SetModified(false);
    // Visibility is set after the placing because UpdateLoc shows whatever it moves.
    Edit1->SetVisible(GetCount() > 0 && !HideProperties);
    EditPanel->SetVisible(editor);
    ComboPanel->SetVisible(dropDown);
    // ItemsChanged looks for this name to find the row again after the list has changed.
    LastProp = FItems[size_t(Value)].Name;
    if (old >= 0) InvalidateRow(old);
    InvalidateRow(Value);

    if (!HandleAllocated()) return;
    const int top = FTopOff + Value * FRowHeight + 1;
    const int ch = GetClientHeight();
    // The distance that brings the whole row into sight. With rows of 18, a client height of 100
    // and no scrolling, row 6 has top 109, so delta is 109 + 18 - 100 = 27. A row above the top
    // edge gives a negative delta.
    int delta = 0;
    if (top <= 0) delta = top;
    else if (ch <= top + FRowHeight) delta = top + FRowHeight - ch;
    if (delta != 0) {
        SetPosition(Position() + delta);
        // SetPosition moves only the bar. Code 255 makes ScrollMessage keep that position, and
        // WMVScroll then brings FTopOff, the visible rows and the in-place controls into line with
        // it.
        TMessage m{WM_VSCROLL, 255, 0, 0};
        TWMScroll s(m);
        WMVScroll(s);
    }
}

void TInspector::Deactivate() {
    // No commit happens while the scroll range is being refreshed or a batch of updates is open,
    // since the row under the edit may be about to change.
    if (BusyFlag || FUpdateCount > 0) return;
    HideDropDown();
    if (!FUpdating) FlushEdit(true);
}

void TInspector::Grow() {
    if (GetClientHeight() >= 20) return;
    SetHeight(DefHeight);
    ItemsChanged();
    // ItemsChanged has left the whole text selected, so this replaces it with itself and puts the
    // caret at the end. Modified is cleared next so that this does not count as typing.
    Edit1->SetSelText(Edit1->GetText());
    Edit1->SetModified(false);
    if (OnHeightChanged) OnHeightChanged(this);
}

void TInspector::Resize() {
    // Selecting the same row again commits pending text and lays the controls out for the new
    // width. MouseMove relies on this when the splitter moves.
    SetItemIndex(FItemIndex);
    Invalidate();
    TCustomControl::Resize();
}

void TInspector::EditBtnClick(TObject*) {
    if (HideProperties) return;
    TProp* p = CurItem();
    // Reached from the button, a double click and Enter. The item is not used after the call, as
    // the editor may have changed the list.
    if (p && p->Editor) p->Editor(CurObject);
    Edit1->SelectAll();
}

void TInspector::Edit1DblClick(TObject*) {
    TProp* p = CurItem();
    if (!p) return;
    // The order of the tests matters: an item with dtHasEditor opens its editor whatever other
    // types it has.
    if (p->DataType.Contains(dtHasEditor)) {
        EditBtnClick(this);
        return;
    }
    if (p->DataType.Contains(dtColor)) {
        TRyxColorDialog dialog(this);
        dialog.SetColor(TColor(p->GetValue().AsInteger()));
        if (!dialog.Execute()) return;
        p->SetValue(Variant(dialog.GetColor()));
    } else if (p->DataType.Contains(dtBoolean)) {
        p->SetValue(Variant(!p->GetValue().AsBoolean()));
    } else if (p->DataType.Contains(dtEnum) && p->IsEnumNull()) {
        const int count = p->Enum ? p->Enum->GetCount() : 0;
        if (count > 0) {
            // Takes the name after the current one and wraps: with Left, Right, Center, Right
            // gives Center and Center gives Left. A text not in the list gives the first name.
            int next = 0;
            for (int i = 0; i < count; ++i)
                if (SameText(p->Enum->Get(i), p->Text)) {
                    next = i + 1 < count ? i + 1 : 0;
                    break;
                }
            p->SetValue(Variant(p->Enum->Get(next)));
        }
    } else if (p->DataType.Contains(dtEnum)) {
        const Variant value = p->GetValue();
        const int low = VarArrayLowBound(p->EnumValues), high = VarArrayHighBound(p->EnumValues);
        // The same cycle over values: with 1, 2, 4, the value 2 gives 4 and 4 gives 1. An array
        // without elements leaves the item alone.
        int next = low;
        for (int i = low; i <= high; ++i)
            if (p->EnumValues[i] == value) {
                next = i < high ? i + 1 : low;
                break;
            }
        if (high >= low) p->SetValue(p->EnumValues[next]);
    } else {
        return;
    }
    // SetValue has changed only the item; this call tells the owner through OnModify and loads the
    // edit again.
    SetItemValue(p->Text);
    Edit1->SetModified(false);
    Edit1->SelectAll();
}

// --- keyboard and mouse ---------------------------------------------------------------------------

void TInspector::Edit1KeyDown(TObject*, WORD& Key, TShiftState Shift) {
    if (HideProperties) return;
    // Alt+Down and Alt+Up open and close a value's list, as on a combo box; while it is open
    // the arrows choose in it, Enter takes the entry chosen and Esc closes it.
    if ((Key == VK_DOWN || Key == VK_UP) && Shift == TShiftState{ssAlt}) {
        // The list opens only where the row has a combo button. Alt+Down on an open list reaches
        // the second branch and closes it, just as Alt+Up does.
        if (Key == VK_DOWN && !DropDownShowing() && ComboPanel->GetVisible()) ComboBtnClick(this);
        else if (DropDownShowing()) HideDropDown();
        Key = 0;
        return;
    }
    if (DropDownShowing()) {
        // The index is -1 when nothing is chosen; both arrows then go to entry 0.
        const int count = LB1->GetItems()->GetCount(), at = LB1->GetItemIndex();
        switch (Key) {
            case VK_ESCAPE: HideDropDown(); Key = 0; return;
            case VK_UP: LB1->SetItemIndex(std::max(0, at - 1)); Key = 0; return;
            case VK_DOWN: LB1->SetItemIndex(std::min(count - 1, at + 1)); Key = 0; return;
            default: break;
        }
    }
    switch (Key) {
        case VK_ESCAPE:
            Edit1->Perform(EM_UNDO, 0, 0);
            // The undone text must not be committed when the row is left.
            Edit1->SetModified(false);
            break;
        case VK_UP:
            // SetItemIndex commits the typed text before it moves. The key is cleared even on the
            // first row, so the caret in the edit stays put.
            if (FItemIndex > 0) SetItemIndex(FItemIndex - 1);
            Key = 0;
            break;
        case VK_DOWN:
            if (FItemIndex < GetCount() - 1) SetItemIndex(FItemIndex + 1);
            Key = 0;
            break;
        default: break;
    }
}

void TInspector::Edit1KeyPress(TObject*, WideChar& Key) {
    if (Key != u'\r') return;
    if (DropDownShowing()) {
        if (LB1->GetItemIndex() >= 0) LB1Click(this);
        else HideDropDown();
        // Clearing the key keeps Enter from the single-line edit, which would beep.
        Key = 0;
        return;
    }
    TProp* p = CurItem();
    if (p && p->DataType.Contains(dtHasEditor)) {
        EditBtnClick(this);
    } else if (Edit1->GetModified()) {
        SetItemValue(Edit1->GetText());
        Edit1->SetModified(false);
    }
    Edit1->SelectAll();
    Key = 0;
}

void TInspector::Edit1MouseDown(TObject* Sender, TMouseButton, TShiftState, int, int) {
    // The second click of a double click on a row lands on the edit the first one placed.
    if (GetTickCount() - FTickCount < GetDoubleClickTime()) Edit1DblClick(Sender);
}

void TInspector::OnEdit1Exit(TObject*) {
    // Moving into the drop-down list is not leaving the edit, so nothing is committed yet.
    if (LB1->HandleAllocated() && GetFocus() == LB1->GetHandle()) return;
    Deactivate();
}

void TInspector::EditWheel(TObject* Sender, TShiftState, TPoint, bool& Handled, bool Down) {
    if (!dynamic_cast<TControl*>(Sender)) return;
    const WPARAM code = Down ? SB_LINEDOWN : SB_LINEUP;
    // The wheel scrolls the list while it is open, otherwise the grid behind the edit.
    if (DropDownShowing()) {
        Handled = true;
        SendMessage(LB1->GetHandle(), WM_VSCROLL, code, 0);
    } else if (HandleAllocated()) {
        SendMessage(GetHandle(), WM_VSCROLL, code, 0);
    }
}

// Tests the box of the current row only, so the clicked row must be selected first. The offsets
// match the drawing: with rows of 18 the box starts four pixels below the row's top and is nine
// pixels high.
bool TInspector::InExpandBox(int X, int Y) const {
    const int top = FTopOff + FItemIndex * FRowHeight + 1 + (FRowHeight - 11) / 2;
    return X >= 3 && X <= 11 && Y >= top && Y < top + 9;
}

void TInspector::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (HideProperties) return;
    // MouseMove sets this cursor over the splitter, so it serves as the hit test for starting a
    // drag.
    if (GetCursor() == crHSplit) {
        FDown = true;
        return;
    }
    if (GetCount() > 0) {
        // FTopOff is zero or negative: at -40 with rows of 18, a click at Y 50 gives 90 / 18 = row
        // 5. A click below the last row is clamped to the last row.
        SetItemIndex((Y - FTopOff) / FRowHeight);
        if (Edit1->HandleAllocated() && IsWindowVisible(Edit1->GetHandle())) Edit1->SetFocus();
        TProp* p = CurItem();
        if (p && OnClickSetsPropEvent && p->DataType.Contains(dtSets) && InExpandBox(X, Y)) ClickNote();
    }
    FTickCount = GetTickCount();
}

void TInspector::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    if (!FDown) {
        // The splitter can be caught on three pixels, from w1 - 1 to w1 + 1.
        SetCursor(w1 - 2 < X && X < w1 + 2 && GetCount() > 0 ? crHSplit : crDefault);
        return;
    }
    // The splitter keeps both columns in sight.
    if (X <= 5) return;
    // With a client width of 200 the splitter stays between 6 and 180.
    const int pos = std::min(X, GetClientWidth() - 20);
    if (pos >= 6 && pos != w1) {
        w1 = pos;
        Resize();
    }
}

void TInspector::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    FDown = false;
}

void TInspector::DblClick() {
    TCustomControl::DblClick();
    TProp* p = CurItem();
    if (!p || !OnClickSetsPropEvent || !p->DataType.Contains(dtSets)) return;
    TPoint m;
    // DblClick carries no coordinates, so the cursor position is asked for.
    GetCursorPos(m);
    m = ScreenToClient(m);
    // MouseDown already reported the press on the box; reporting it again here would turn the set
    // back.
    if (!InExpandBox(m.X, m.Y)) ClickNote();
}

void TInspector::ClickNote() {
    TProp* p = CurItem();
    if (!OnClickSetsPropEvent || !p || !p->DataType.Contains(dtSets)) return;
    TSetsState s = p->State;
    OnClickSetsPropEvent(this, FItemIndex, FItems[size_t(FItemIndex)].Name, s);
    // The handler may insert or remove rows, so the current item is fetched again instead of using
    // p.
    if (TProp* now = CurItem()) now->State = s;
    Invalidate();
}

void TInspector::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case CM_ACTIVATE:
            if (Edit1->GetEnabled() && Edit1->GetVisible()) Edit1->SetFocus();
            return;
        // Deactivation closes the list and commits pending text, as leaving the edit does.
        case CM_DEACTIVATE: Deactivate(); return;
        default: TCustomControl::Dispatch(Message);
    }
}

}  // namespace tarvex
