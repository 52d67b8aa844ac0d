/*
 * Gives combo boxes a flat look by letting the inherited control paint first and then drawing
 * frame, ring and button over it in window coordinates. Dispatch catches the messages that change
 * the look and leads to PaintFlat, which picks the state from focus, mouse and drop-down. The
 * drop-down list is subclassed when its creation is notified; its procedure finds the combo
 * through a window property and sets the list's size, place and edge. The font combo builds on
 * this with a list of family names, filled at construction and again with each new window, and a
 * bitmap beside the names.
 */
#include "RyxFlatCombo.h"

#include <algorithm>
#include <vector>

#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/Restore.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/ComboBoxWindow.h"
#include "../platform/user/ListBoxWindow.h"
#include "../platform/user/Paint.h"
#include "../platform/user/SysColors.h"
#include "../platform/user/User.h"
#include "../platform/vcl/ModuleBitmaps.h"

namespace tarvex {

namespace {

// Key of the window property that holds the combo's pointer on its list window.
constexpr const char16_t* kComboProp = u"TarvexFlatCombo";
// Joined with TRUETYPE_FONTTYPE (4) to 0x104 and stored in an item's object slot as a number, not
// as a pointer to follow.
constexpr int kNotSymbol = 0x100;

// A pen or brush made for one drawing and deleted after it.
class TGdiObject {
public:
    explicit TGdiObject(HGDIOBJ Object) : FObject(Object) {}
    // A pen still selected into a DC cannot be deleted properly, so users select the old one back
    // before this runs.
    ~TGdiObject() { DeleteObject(FObject); }
    // A copy would delete the same handle twice.
    TGdiObject(const TGdiObject&) = delete;
    TGdiObject& operator=(const TGdiObject&) = delete;
    HGDIOBJ Get() const { return FObject; }

private:
    HGDIOBJ FObject;
};

// LineTo leaves out the end point: from X to X + 5 five pixels are drawn.
void Line(HDC DC, int X1, int Y1, int X2, int Y2) {
    MoveToEx(DC, X1, Y1, nullptr);
    LineTo(DC, X2, Y2);
}

}  // namespace

// --- The flat look -------------------------------------------------------------------------------

TRyxFlatCustomComboBox::TRyxFlatCustomComboBox(TComponent* AOwner) : TComboBox(AOwner) {
    FStyle = csDropDown;
    SetItemHeight(GetFontHeight());
    SetWidth(100);
}

// Gives the list its own procedure back if its window still exists; otherwise ListWndProc would go
// on using a pointer to a destroyed combo.
TRyxFlatCustomComboBox::~TRyxFlatCustomComboBox() {
    if (FListHandle && FDefListProc && IsWindow(FListHandle)) {
        SetWindowLongPtr(FListHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FDefListProc));
        RemoveProp(FListHandle, kComboProp);
    }
}

int TRyxFlatCustomComboBox::GetFontHeight() { return FontTextHeight(GetFont()); }

// The style is chosen in CreateParams, so a change on a living window needs a new one. Without a
// window the field is simply read later.
void TRyxFlatCustomComboBox::SetReadOnly(bool Value) {
    if (FReadOnly == Value) return;
    FReadOnly = Value;
    // A read-only field shows the chosen item and takes no typing.
    if (HandleAllocated()) RecreateWnd();
}

void TRyxFlatCustomComboBox::CreateParams(TCreateParams& Params) {
    TComboBox::CreateParams(Params);
    // The low two bits hold the combo kind as a number (simple 1, drop-down 2, drop-down list 3),
    // so they are cleared first; 2 joined to an inherited 3 would stay 3.
    Params.Style &= ~DWORD(3);
    Params.Style |= (FReadOnly ? CBS_DROPDOWNLIST : CBS_DROPDOWN) | CBS_OWNERDRAWFIXED;
}

bool TRyxFlatCustomComboBox::GetSolidBorder() {
    return GetComponentState().Contains(csDesigning) || GetDroppedDown() ||
           (HandleAllocated() && GetFocus() == FHandle) || msMouseInControl;
}

// With items 16 high and DropDownCount 8, three items give 16 * 3 + 4 = 52 and twenty give 132. An
// empty list, or a count of 0 or less, gets one row: 20.
int TRyxFlatCustomComboBox::GetListHeight() {
    const int count = GetItems()->GetCount();
    if (GetDropDownCount() <= 0 || count == 0) return GetItemHeight() + 4;
    return GetItemHeight() * std::min(GetDropDownCount(), count) + 4;
}

// The index is of no use here; it is for descendants that draw a picture over the cleared area.
void TRyxFlatCustomComboBox::DrawImage(HDC DC, int, TRect R) {
    if (FEditOffset > 0) FillRect(DC, &R, GetSysColorBrush(COLOR_WINDOW));
}

// Draws three nested rings, each one pixel further in. The innermost stops short of the button: at
// width 100 and button width 11 its right edge is 98 - 12 = 86, the column where PaintButton draws
// its dividing line.
void TRyxFlatCustomComboBox::PaintBorder(HDC DC, bool Hot) {
    TRect r{0, 0, GetWidth(), GetHeight()};
    TRect ring2 = r;
    InflateRect(&ring2, -1, -1);
    FrameRect(DC, &ring2, GetSysColorBrush(COLOR_BTNFACE));
    TRect ring3 = ring2;
    InflateRect(&ring3, -1, -1);
    ring3.Right -= FButtonWidth + 1;
    FrameRect(DC, &ring3, GetSysColorBrush(COLOR_WINDOW));
    if (Hot) DrawEdge(DC, &r, BDR_SUNKENOUTER, BF_RECT);
    else FrameRect(DC, &r, GetSysColorBrush(COLOR_BTNFACE));
}

void TRyxFlatCustomComboBox::PaintButton(HDC DC, int State) {
    const int w = GetWidth(), h = GetHeight();
    TRect b{w - FButtonWidth - 2, 2, w - 2, h - 2};
    {
        TGdiObject face(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
        FillRect(DC, &b, HBRUSH(face.Get()));
    }
    // Centres the five-pixel glyph. At 100 by 22 with a button of 11, the button covers columns 87
    // to 97 and the glyph starts at 5 + 100 - 11 - 4 = 90, row 10.
    const int x = FButtonWidth / 2 + w - FButtonWidth - 4, y = (h - 4) / 2 + 1;
    const int lineX = w - FButtonWidth - 3;
    TGdiObject pen(CreatePen(PS_SOLID, 1, GetSysColor(State == 0 ? COLOR_WINDOW : COLOR_BTNFACE)));
    HGDIOBJ old = SelectObject(DC, pen.Get());
    if (State == 0) {
        FrameRect(DC, &b, GetSysColorBrush(COLOR_WINDOW));
        Line(DC, lineX, 2, lineX, h - 2);
    } else {
        DrawEdge(DC, &b, State == 1 ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
        Line(DC, lineX, 1, lineX, h - 1);
    }
    // The old pen goes back before the new one is deleted at the end of the method.
    SelectObject(DC, old);
    // Pressed, the glyph moves one pixel right and down.
    PaintButtonGlyph(DC, State == 2 ? x + 1 : x, State == 2 ? y + 1 : y);
}

// Three lines of 5, 3 and 1 pixels make a triangle pointing down from X, Y.
void TRyxFlatCustomComboBox::PaintButtonGlyph(HDC DC, int X, int Y) {
    TGdiObject pen(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    HGDIOBJ old = SelectObject(DC, pen.Get());
    Line(DC, X, Y, X + 5, Y);
    Line(DC, X + 1, Y + 1, X + 4, Y + 1);
    Line(DC, X + 2, Y + 2, X + 3, Y + 2);
    SelectObject(DC, old);
}

// Replaces the whole look: the fill covers the full area, so PaintFlat calls none of its other
// steps for a disabled control. The glyph sits where an unpressed button has it.
void TRyxFlatCustomComboBox::PaintDisabled(HDC DC) {
    TRect r{0, 0, GetWidth(), GetHeight()};
    {
        TGdiObject face(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
        FillRect(DC, &r, HBRUSH(face.Get()));
    }
    InflateRect(&r, -2, -2);
    FrameRect(DC, &r, GetSysColorBrush(COLOR_WINDOW));
    const int w = GetWidth(), h = GetHeight();
    PaintButtonGlyph(DC, FButtonWidth / 2 + w - FButtonWidth - 4, (h - 4) / 2 + 1);
}

void TRyxFlatCustomComboBox::PaintFlat(HDC DC) {
    const int saved = SaveDC(DC);
    if (!GetEnabled()) {
        PaintDisabled(DC);
    } else {
        // The platform's wider button goes under the field's colour first.
        TRect gap{GetWidth() - GetSystemMetrics(SM_CXVSCROLL) - 4, 2, GetWidth() - FButtonWidth - 3, GetHeight() - 2};
        // With a width of 100, a scroll bar width of 17 and a button of 11, this clears columns 79
        // to 85, just left of the dividing line. It comes first so that image, ring and button
        // land on top.
        FillRect(DC, &gap, GetSysColorBrush(COLOR_WINDOW));
        DrawImage(DC, GetItemIndex(), TRect{3, 3, FEditOffset + 3, GetHeight() - 3});
        const bool hot = GetSolidBorder();
        PaintBorder(DC, hot);
        PaintButton(DC, hot ? (GetDroppedDown() ? 2 : 1) : 0);
    }
    RestoreDC(DC, saved);
}

// Uses the window's DC, not the client one, because the paint methods count from the window's
// corner. Without a window there is nothing to paint, and none is created.
void TRyxFlatCustomComboBox::RepaintFlat() {
    if (!HandleAllocated()) return;
    HDC dc = GetWindowDC(FHandle);
    if (!dc) return;
    PaintFlat(dc);
    ReleaseDC(FHandle, dc);
}

void TRyxFlatCustomComboBox::CMEnabledChanged(TMessage& Message) {
    TComboBox::CMEnabledChanged(Message);
    Invalidate();
}

void TRyxFlatCustomComboBox::CMFontChanged(TMessage& Message) {
    TComboBox::CMFontChanged(Message);
    // The row height must follow the font before the window is made anew.
    SetItemHeight(GetFontHeight());
    if (HandleAllocated()) RecreateWnd();
}

void TRyxFlatCustomComboBox::CMMouseEnter(TMessage& Message) {
    TComboBox::CMMouseEnter(Message);
    msMouseInControl = true;
    // With focus or an open list the look is hot already, so the mouse changes nothing. The flag
    // is set first because GetSolidBorder reads it during the repaint.
    if (GetEnabled() && GetFocus() != FHandle && !GetDroppedDown()) RepaintFlat();
}

void TRyxFlatCustomComboBox::CMMouseLeave(TMessage& Message) {
    TComboBox::CMMouseLeave(Message);
    msMouseInControl = false;
    if (GetEnabled() && GetFocus() != FHandle && !GetDroppedDown()) RepaintFlat();
}

// Subclasses the window given. One hooked before gets its own procedure back first, so a single
// window at a time points to this combo.
void TRyxFlatCustomComboBox::HookList(HWND List) {
    if (FListHandle && FDefListProc && IsWindow(FListHandle)) {
        SetWindowLongPtr(FListHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FDefListProc));
        RemoveProp(FListHandle, kComboProp);
    }
    FListHandle = List;
    // Must be read before the procedure is replaced; afterwards it would name ListWndProc itself
    // and the calls to it would never end.
    FDefListProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(List, GWLP_WNDPROC));
    // Property and saved procedure have to be in place before the swap, since ListWndProc looks
    // both up with its first message.
    SetProp(List, kComboProp, this);
    SetWindowLongPtr(List, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListWndProc));
    // The client edge takes the place of the thin border and makes the frame on which WM_NCPAINT
    // draws the raised edge.
    SetWindowLongPtr(List, GWL_EXSTYLE, GetWindowLongPtr(List, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
    SetWindowLongPtr(List, GWL_STYLE, GetWindowLongPtr(List, GWL_STYLE) & ~LONG_PTR(WS_BORDER));
}

// Being static, it gets the combo from the window property; without one the message goes to the
// default procedure.
LRESULT TRyxFlatCustomComboBox::ListWndProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    auto* c = static_cast<TRyxFlatCustomComboBox*>(GetProp(Wnd, kComboProp));
    if (!c || !c->FDefListProc) return DefWindowProc(Wnd, Msg, wParam, lParam);
    const WNDPROC old = c->FDefListProc;
    switch (Msg) {
        case WM_WINDOWPOSCHANGING: {
            auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
            wp->cx = c->GetWidth() - 1;
            wp->cy = c->GetListHeight();
            // Opened upward when its foot would pass the screen's.
            TPoint foot{wp->cx, c->GetFontHeight() + wp->cy + 6};
            ::tarvex::ClientToScreen(c->FHandle, foot);
            // With a font height of 13 and a list of 52 the foot lies 71 pixels below the client
            // top. On a screen 1080 high, a combo at 1010 gives 1081, so the list opens upward at
            // 1010 - 52 - 2 = 956.
            c->FUpDropdown = foot.Y > GetSystemMetrics(SM_CYSCREEN);
            if (c->FUpDropdown) {
                TRect r;
                GetWindowRect(c->FHandle, r);
                wp->y = r.Top - wp->cy - 2;
            }
            // The list's own procedure does not see this message, so the values set above stand.
            return 0;
        }
        case WM_NCPAINT: {
            const LRESULT r = CallWindowProc(old, Wnd, Msg, wParam, lParam);
            HDC dc = GetWindowDC(Wnd);
            TRect w;
            GetWindowRect(Wnd, w);
            // The window rectangle is in screen coordinates, while the DC starts at 0, 0; only the
            // size is carried over.
            TRect e{0, 0, w.Width(), w.Height()};
            DrawEdge(dc, &e, EDGE_RAISED, BF_RECT);
            ReleaseDC(Wnd, dc);
            return r;
        }
        case LB_SETTOPINDEX:
            // Keeps the list from scrolling while the chosen index is small: with a DropDownCount
            // of 12, indexes up to 12, and -1 for none, are swallowed, and 13 passes.
            if (c->GetItemIndex() <= c->GetDropDownCount()) return 0;
            break;
        case WM_NCDESTROY: {
            const LRESULT r = CallWindowProc(old, Wnd, Msg, wParam, lParam);
            // The list's last message. Clearing the fields keeps HookList and the destructor off a
            // dead handle; the test spares them when another window has been hooked since.
            if (c->FListHandle == Wnd) {
                c->FListHandle = nullptr;
                c->FDefListProc = nullptr;
            }
            return r;
        }
    }
    return CallWindowProc(old, Wnd, Msg, wParam, lParam);
}

void TRyxFlatCustomComboBox::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case WM_PAINT: {
            TComboBox::Dispatch(Message);
            // A DC passed with the message is painted on directly; otherwise RepaintFlat fetches
            // the window's own. Either way the inherited painting has gone before and lies
            // underneath.
            if (Message.WParam) PaintFlat(reinterpret_cast<HDC>(Message.WParam));
            else RepaintFlat();
            Message.Result = 0;
            return;
        }
        case WM_SETTEXT:
            Invalidate();
            break;
        case WM_PARENTNOTIFY:
            if (LOWORD(Message.WParam) == WM_CREATE) HookList(reinterpret_cast<HWND>(Message.LParam));
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // Inherited handling first, so that the flat look goes over whatever it drew.
            TComboBox::Dispatch(Message);
            RepaintFlat();
            return;
        case CN_COMMAND:
            TComboBox::Dispatch(Message);
            if (HIWORD(Message.WParam) == CBN_CLOSEUP || HIWORD(Message.WParam) == CBN_DROPDOWN) RepaintFlat();
            return;
    }
    TComboBox::Dispatch(Message);
}

// --- The font combo ------------------------------------------------------------------------------

TRyxFlatFontComboBox::TRyxFlatFontComboBox(TComponent* AOwner) : TRyxFlatCustomComboBox(AOwner) {
    // Loaded before Init, which takes the row height from it.
    FTrueTypeBMP = LoadModuleBitmap(u"TRUETYPE");
    SetDropDownCount(12);
    SetWidth(150);
    FReadOnly = true;
    Init();
    // The list is asked for (a font to select) before the window exists, so it is filled now
    // and again whenever the window is made.
    PopulateList();
}

TRyxFlatFontComboBox::~TRyxFlatFontComboBox() = default;

void TRyxFlatFontComboBox::Init() {
    const int text = GetFontHeight();
    // The row fits the taller of text and mark: a bitmap 12 high with text of 16 gives 16, with
    // text of 10 gives 13. Without a bitmap the text decides.
    SetItemHeight(!FTrueTypeBMP || FTrueTypeBMP->GetHeight() < text ? text : FTrueTypeBMP->GetHeight() + 1);
    if (HandleAllocated()) RecreateWnd();
}

void TRyxFlatFontComboBox::CMFontChanged(TMessage& Message) {
    // The inherited handler sets the row height from the text alone, so Init has to come after it
    // to make room for the mark.
    TRyxFlatCustomComboBox::CMFontChanged(Message);
    Init();
}

void TRyxFlatFontComboBox::CreateWnd() {
    TRyxFlatCustomComboBox::CreateWnd();
    PopulateList();
}

void TRyxFlatFontComboBox::Loaded() {
    TRyxFlatCustomComboBox::Loaded();
    if (!GetComponentState().Contains(csDesigning)) Reset();
}

void TRyxFlatFontComboBox::Reset() {
    // Read before PopulateList clears the items, to be looked up again in the new list.
    const WideString text = GetText();
    {
        // While this flag is up, Click holds OnClick back.
        TFlagScope updating(FUpdate);
        PopulateList();
    }
    const int i = GetItems()->IndexOf(text);
    SetItemIndex(i >= 0 ? i : 0);
}

void TRyxFlatFontComboBox::PopulateList() {
    // Names only: measuring every family, as an enumeration does, would open each font file
    // for a list that shows names. Every family is an outline font of no symbol set.
    TStrings* items = GetItems();
    items->BeginUpdate();
    items->Clear();
    for (const std::u16string& name : SortedFontFamilyNames())
        items->AddObject(name, reinterpret_cast<TObject*>(intptr_t(TRUETYPE_FONTTYPE | kNotSymbol)));
    items->EndUpdate();
}

void TRyxFlatFontComboBox::Click() {
    TRyxFlatCustomComboBox::Click();
    // The inherited click has already run; only this class's event is withheld while properties
    // are being read or the list is refilled.
    if (GetComponentState().Contains(csReading) || FUpdate) return;
    if (OnClick) OnClick(this);
}

void TRyxFlatFontComboBox::Dispatch(TMessage& Message) {
    if (Message.Msg == CN_COMMAND && HIWORD(Message.WParam) == CBN_DROPDOWN && GetItemIndex() < 5) {
        TRyxFlatCustomComboBox::Dispatch(Message);
        // Posted, not sent, so the list handles it after the current message is done; the
        // selection in the list then moves to the first row. An index of -1 counts as below 5 too.
        if (FListHandle) PostMessage(FListHandle, LB_SETCURSEL, 0, 0);
        return;
    }
    TRyxFlatCustomComboBox::Dispatch(Message);
}

void TRyxFlatFontComboBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
    TCanvas* c = GetCanvas();
    // Cleared before the index is tested, so a call without a valid item still leaves a clean row.
    c->FillRect(Rect);
    if (Index < 0 || Index >= GetItems()->GetCount()) return;
    // Width kept free for an item without a mark.
    int glyph = 15;
    const auto type = intptr_t(GetItems()->GetObject(Index));
    if ((type & TRUETYPE_FONTTYPE) && FTrueTypeBMP) {
        glyph = FTrueTypeBMP->GetWidth();
        const int h = FTrueTypeBMP->GetHeight();
        c->BrushCopy(Bounds(Rect.Left + 1, (Rect.Top + Rect.Bottom - h) / 2, glyph, h), FTrueTypeBMP.get(),
                     TRect{0, 0, glyph, h}, FTrueTypeBMP->GetTransparentColor());
    }
    // A mark 12 wide puts the name 14 pixels from the row's left edge.
    Rect.Left += glyph + 2;
    const WideString name = GetItems()->Get(Index);
    // DT_NOPREFIX shows an ampersand in a name as it is instead of underlining the next letter.
    DrawTextW(c->GetHandle(), name.c_str(), int(name.size()), &Rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void TRyxFlatFontComboBox::DrawImage(HDC DC, int Index, TRect R) {
    TRyxFlatCustomComboBox::DrawImage(DC, Index, R);
    // The mark follows the text shown, not the index passed in; a text that is no item gets none.
    const int i = GetItems()->IndexOf(GetText());
    if (i < 0 || !(intptr_t(GetItems()->GetObject(i)) & TRUETYPE_FONTTYPE) || !FTrueTypeBMP) return;
    TCanvas canvas;
    canvas.SetHandle(DC);
    canvas.GetBrush()->SetColor(clWindow);
    const int w = FTrueTypeBMP->GetWidth(), h = FTrueTypeBMP->GetHeight();
    canvas.BrushCopy(Bounds(R.Left, (R.Top + R.Bottom - h) / 2, w, h), FTrueTypeBMP.get(), TRect{0, 0, w, h},
                     FTrueTypeBMP->GetTransparentColor());
    // The DC belongs to the caller, so the canvas lets go of it before it is destroyed.
    canvas.SetHandle(nullptr);
}

}  // namespace tarvex
