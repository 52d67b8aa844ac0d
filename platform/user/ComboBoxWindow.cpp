// The combo box window class (drop-down list).
#include "ComboBoxWindow.h"

#include <algorithm>
#include <string>
#include <vector>

#include "../gdi/Gdi.h"
#include "../rtl/Strings.h"
#include "Clipboard.h"
#include "ControlClass.h"
#include "ListBoxWindow.h"
#include "Paint.h"
#include "SysColors.h"
#include "User.h"

namespace tarvex {
namespace {

// Keeps a list of items, the chosen index and, in the editable form, a text of its own, and turns
// window messages into changes of these. Proc is the entry: keys, mouse and CB_ messages end in
// Select, SetEditText, DropDown or CloseUp, which invalidate the window so that Paint draws the
// new state. While dropped, FList holds a separate list box window whose selection is provisional;
// CloseUp(true) copies it into FCurSel. Notices to the parent are sent synchronously, so its
// handler can change or destroy this window before Notify returns, and the code checks its state
// again after some of them.
class TComboBox {
public:
    explicit TComboBox(HWND Wnd) : FWnd(Wnd) {}
    LRESULT Proc(UINT Msg, WPARAM wParam, LPARAM lParam);

private:
    struct TItem {
        std::u16string Text;
        // The application's own value for the item, set by CB_SETITEMDATA and handed to the parent
        // in WM_DRAWITEM.
        ULONG_PTR Data = 0;
    };
    DWORD Style() const { return static_cast<DWORD>(GetWindowLongPtr(FWnd, GWL_STYLE)); }
    int Count() const { return int(FItems.size()); }
    bool Valid(int I) const { return I >= 0 && I < Count(); }
    HFONT Font() const { return FFont ? FFont : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }
    int ItemHeight() const;
    void Notify(WORD Code);
    // Selects I (-1: none) and tells the parent when it changed and Notify is set.
    void Select(int I, bool Notify);
    int Find(int After, const char16_t* Text, bool Exact) const;
    TRect ButtonRect() const;
    void DropDown();
    // Closes the list; Accept takes its selected item.
    void CloseUp(bool Accept);
    int ListSel() const;
    void SetListSel(int I);
    void KeyClosed(WPARAM Key);
    void KeyClosedList(WPARAM Key);
    void KeyDropped(WPARAM Key);
    void Mouse(UINT Msg, LPARAM lParam);
    void Paint(HDC Given);
    // CBS_DROPDOWN: the field is a one-line editor of its own text.
    bool Editable() const { return (Style() & 3) == CBS_DROPDOWN; }
    void SetEditText(std::u16string Text);
    void EditKey(WPARAM Key);
    void EditChar(char16_t C);
    // Text put where the caret stands, or in place of the whole text when it is selected.
    void EditInsert(std::u16string_view Text);
    // The clipboard's commands: the field's selection is its whole text or nothing.
    void EditClipboard(UINT Msg);
    bool OwnerDraw() const { return (Style() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
    // Hands an item to the parent to draw; false when there is no parent to ask.
    bool DrawItem(HDC DC, int I, const TRect& R, UINT State);

    HWND FWnd;
    // Non-null stands for "dropped" throughout the class, so it must be cleared before the window
    // behind it is destroyed.
    HWND FList = nullptr;
    HFONT FFont = nullptr;
    std::vector<TItem> FItems;
    // An index into FItems or -1 for none. Inserting and deleting items shift it so that it stays
    // on the same item.
    int FCurSel = -1;
    std::u16string FText;  // the editable field's text
    // Counts UTF-16 units from the start of FText, 0 to its size. SetEditText moves it to the end,
    // so the editing methods set it after that call.
    size_t FCaret = 0;
    bool FSelAll = false;  // the whole text is selected: typing replaces it
    int FListHeight = 0;   // item height of the list, 0 for the font's
    // The most rows the dropped list shows, which also sets the Page Up and Page Down step.
    // CB_SETMINVISIBLE refuses values below 1.
    int FMinVisible = 30;
    bool FFocused = false;
    bool FPressedButton = false;
};

// Without a height set by CB_SETITEMHEIGHT, measures the font on a memory DC, so it works outside
// painting, and adds 2 pixels: a text 14 high gives rows of 16.
int TComboBox::ItemHeight() const {
    if (FListHeight > 0) return FListHeight;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Font());
    SIZE s{};
    GetTextExtentPoint32W(dc, u"Wg", 2, &s);
    // The old font goes back first, since a DC should not be deleted with a foreign object still
    // selected in it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return s.cy + 2;
}

// Does nothing unless the window is a child, because GetParent gives the owner for a popup window.
// The message carries the control's id and the code in wParam and the window in lParam.
void TComboBox::Notify(WORD Code) {
    HWND parent = GetParent(FWnd);
    if (!parent || !(Style() & WS_CHILD)) return;
    const auto id = static_cast<WORD>(GetWindowLongPtr(FWnd, GWLP_ID));
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, Code), reinterpret_cast<LPARAM>(FWnd));
}

// An index outside the items counts as -1. Choosing the current index again returns early, without
// a redraw or a notice, so CBN_SELCHANGE stands for a real change.
void TComboBox::Select(int I, bool Notify) {
    if (!Valid(I)) I = -1;
    if (I == FCurSel) return;
    FCurSel = I;
    // The editable field takes over the item's text, wholly selected so that the next typed
    // character replaces it. Going to -1 leaves the text as it is.
    if (Editable() && Valid(I)) {
        FText = FItems[size_t(I)].Text;
        FCaret = FText.size();
        FSelAll = true;
    }
    InvalidateRect(FWnd, nullptr, FALSE);
    if (Notify) this->Notify(CBN_SELCHANGE);
}

// Searches in a ring, ignoring case, from the item after After; After itself comes last. With 5
// items and After = 3 the order is 4, 0, 1, 2, 3. An invalid After, such as -1, starts at 0.
int TComboBox::Find(int After, const char16_t* Text, bool Exact) const {
    if (!Text || Count() == 0) return CB_ERR;
    const WideString key = AnsiUpperCase(Text);
    const int start = Valid(After) ? After + 1 : 0;
    for (int k = 0; k < Count(); ++k) {
        const int i = (start + k) % Count();
        const WideString t = AnsiUpperCase(FItems[size_t(i)].Text);
        // A prefix match compares only the first key.size() characters; an item shorter than the
        // key cannot match.
        if (Exact ? t == key : t.compare(0, key.size(), key) == 0) return i;
    }
    return CB_ERR;
}

// The inset of 2 leaves out the sunken edge that Paint draws. With a client area of 100 by 24 and
// a scroll bar width of 17, the button spans 81 to 98 across and 2 to 22 down. In a narrow control
// it shrinks to the width left.
TRect TComboBox::ButtonRect() const {
    TRect c;
    GetClientRect(FWnd, c);
    InflateRect(&c, -2, -2);
    const int w = std::min<int>(GetSystemMetrics(SM_CXVSCROLL), c.Width());
    return TRect{c.Right - w, c.Top, c.Right, c.Bottom};
}

// The provisional choice while dropped, the settled one while closed.
int TComboBox::ListSel() const { return FList ? int(SendMessage(FList, LB_GETCURSEL, 0, 0)) : FCurSel; }

// An invalid index is ignored, so callers may pass -1 or a step in an empty list without a check.
void TComboBox::SetListSel(int I) {
    if (FList && Valid(I)) SendMessage(FList, LB_SETCURSEL, WPARAM(I), 0);
}

// Builds the list box from FItems, places it by the field and takes the mouse capture. A list
// already dropped or a disabled control makes it return at once.
void TComboBox::DropDown() {
    if (FList || (Style() & WS_DISABLED)) return;
    // Sent before anything is measured, so a parent that fills the items on this notice gets a
    // list of the right height.
    Notify(CBN_DROPDOWN);
    // The parent's handler may have dropped the list itself or destroyed the window.
    if (FList || !IsWindow(FWnd)) return;
    TRect r;
    GetWindowRect(FWnd, r);
    const int ih = ItemHeight();
    // At least one row, so that a combo box without items still drops a visible, empty list.
    const int shown = std::max(1, std::min(Count(), FMinVisible));
    // 5 items of 16 pixels give 82, the 2 extra being for the border.
    const int h = shown * ih + 2;
    int y = r.Bottom;
    const TRect screen = GetScreenRect();
    // Goes above the field only when it does not fit below and does fit above. With the screen
    // ending at 1080, a field from 1000 to 1024 and h = 82, 1106 is too low, so y becomes 918. If
    // neither side has room it stays below.
    if (y + h > screen.Bottom && r.Top - h >= screen.Top) y = r.Top - h;
    DWORD style = WS_POPUP | WS_BORDER | LBS_NOINTEGRALHEIGHT;
    if (Count() > shown) style |= WS_VSCROLL;
    if (OwnerDraw()) style |= LBS_OWNERDRAWFIXED;  // the list asks us, and we ask the parent
    // FWnd is passed as the popup's owner, which is how the list's WM_DRAWITEM reaches Proc.
    FList = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, WC_COMBOLBOX, u"", style, r.Left, y, r.Width(), h, FWnd,
                           nullptr, nullptr, nullptr);
    if (!FList) return;
    // The combo box's own window hears of its list, as of a child made for it.
    SendMessage(FWnd, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, 0), reinterpret_cast<LPARAM>(FList));
    // A handler of that message may have closed the list or destroyed the window.
    if (!FList || !IsWindow(FWnd)) return;
    SendMessage(FList, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), 0);
    SendMessage(FList, LB_SETITEMHEIGHT, 0, ih);
    for (const TItem& it : FItems) SendMessage(FList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(it.Text.c_str()));
    // Comes after the strings, as the index must exist in the list. With FCurSel at -1 nothing is
    // selected.
    SetListSel(FCurSel);
    SetWindowPos(FList, HWND_TOPMOST, r.Left, y, r.Width(), h, SWP_NOACTIVATE);
    if (!FList) return;
    // Shown without activation, because the keyboard focus must stay here: WM_KILLFOCUS would
    // close the list again.
    ShowWindow(FList, SW_SHOWNOACTIVATE);
    // From here on mouse messages come to this window even over the list, and Mouse passes their
    // effect on. Losing the capture closes the list.
    SetCapture(FWnd);
    InvalidateRect(FWnd, nullptr, FALSE);
}

void TComboBox::CloseUp(bool Accept) {
    if (!FList) return;
    // Must be read while FList is still set; afterwards ListSel would answer with FCurSel.
    const int sel = ListSel();
    HWND list = FList;
    // Cleared first because releasing the capture and destroying the window can send messages that
    // call CloseUp again; those calls then find no list and return.
    FList = nullptr;
    if (GetCapture() == FWnd) ReleaseCapture();
    DestroyWindow(list);
    FPressedButton = false;
    InvalidateRect(FWnd, nullptr, FALSE);
    // The parent hears CBN_CLOSEUP first; for a newly accepted item CBN_SELCHANGE and CBN_SELENDOK
    // follow, in that order.
    Notify(CBN_CLOSEUP);
    // The parent may have destroyed the window on CBN_CLOSEUP.
    if (!IsWindow(FWnd)) return;
    if (Accept && sel != FCurSel && Valid(sel)) {
        Select(sel, true);
        Notify(CBN_SELENDOK);
    } else {
        Notify(CBN_SELENDCANCEL);
    }
}

// The one place where FText changes by editing or WM_SETTEXT. It looks for an item equal to the
// text, ignoring case, and makes it current, or sets -1. It sends no notice; callers that edit for
// the user send CBN_EDITCHANGE themselves.
void TComboBox::SetEditText(std::u16string Text) {
    FText = std::move(Text);
    FCaret = FText.size();
    const int i = Find(-1, FText.c_str(), true);
    FCurSel = i >= 0 ? i : -1;
    InvalidateRect(FWnd, nullptr, FALSE);
}

// Handles the caret keys and Delete; the other keys fall to KeyClosedList, so Up, Down and the
// page keys still step through the items.
void TComboBox::EditKey(WPARAM Key) {
    switch (Key) {
        // From a full selection, Left goes to its start and Right to its end, instead of one step
        // from the caret.
        case VK_LEFT: FCaret = FSelAll ? 0 : FCaret > 0 ? FCaret - 1 : 0; break;
        case VK_RIGHT: FCaret = FSelAll ? FText.size() : std::min(FText.size(), FCaret + 1); break;
        case VK_HOME: FCaret = 0; break;
        case VK_END: FCaret = FText.size(); break;
        case VK_DELETE: {
            std::u16string t = FSelAll ? std::u16string() : FText;
            // Kept aside because SetEditText moves the caret to the end. With everything selected
            // the text is already emptied, so there is nothing more to erase.
            const size_t at = FSelAll ? 0 : FCaret;
            if (at < t.size()) t.erase(at, 1);
            FSelAll = false;
            SetEditText(std::move(t));
            FCaret = at;
            Notify(CBN_EDITCHANGE);
            return;
        }
        default: KeyClosedList(Key); return;
    }
    FSelAll = false;
    InvalidateRect(FWnd, nullptr, FALSE);
}

// Backspace removes the unit before the caret: "abc" with the caret at 2 becomes "ac" with the
// caret at 1. Other characters go through EditInsert.
void TComboBox::EditChar(char16_t C) {
    if (C != u'\b') return EditInsert(std::u16string_view(&C, 1));
    std::u16string t = FSelAll ? std::u16string() : FText;
    size_t at = FSelAll ? 0 : FCaret;
    if (at == 0) return;
    t.erase(--at, 1);
    FSelAll = false;
    SetEditText(std::move(t));
    FCaret = at;
    Notify(CBN_EDITCHANGE);
}

// With "abcd", the caret at 2 and "XY" inserted, the text becomes "abXYcd" and the caret 4. A full
// selection is replaced, starting from an empty text.
void TComboBox::EditInsert(std::u16string_view Text) {
    std::u16string t = FSelAll ? std::u16string() : FText;
    const size_t at = FSelAll ? 0 : std::min(FCaret, t.size());
    t.insert(at, Text);
    FSelAll = false;
    SetEditText(std::move(t));
    FCaret = at + Text.size();
    Notify(CBN_EDITCHANGE);
}

void TComboBox::EditClipboard(UINT Msg) {
    if (Msg == WM_PASTE) {
        std::u16string s;
        if (!GetClipboardUnicodeText(FWnd, s)) return;
        // One line: the field holds no line breaks.
        s.resize(std::min(s.size(), s.find_first_of(u"\r\n")));
        // An empty text still matters when all is selected, as it then deletes the selection.
        if (!s.empty() || FSelAll) EditInsert(s);
        return;
    }
    if (!FSelAll || FText.empty()) return;
    SetClipboardUnicodeText(FWnd, FText);
    // Inserting nothing over the full selection empties the field and sends CBN_EDITCHANGE.
    if (Msg == WM_CUT) EditInsert(u"");
}

void TComboBox::KeyClosed(WPARAM Key) {
    if (Editable()) {
        EditKey(Key);
        return;
    }
    KeyClosedList(Key);
}

// Changes the settled selection at once and tells the parent, unlike KeyDropped. With no items it
// returns early, as Count() - 1 would be no index.
void TComboBox::KeyClosedList(WPARAM Key) {
    if (Count() == 0) return;
    // One row less than a full list, so a row of the old page stays in view: 50 items and 30
    // visible give 29, so Page Down goes from 5 to 34 and then to 49.
    const int page = std::max(1, std::min(Count(), FMinVisible) - 1);
    int i = FCurSel;
    switch (Key) {
        case VK_UP:
        // With nothing selected, either direction starts at the first item.
        case VK_LEFT: i = i < 0 ? 0 : std::max(0, i - 1); break;
        case VK_DOWN:
        case VK_RIGHT: i = i < 0 ? 0 : std::min(Count() - 1, i + 1); break;
        case VK_HOME: i = 0; break;
        case VK_END: i = Count() - 1; break;
        case VK_PRIOR: i = std::max(0, i - page); break;
        case VK_NEXT: i = std::min(Count() - 1, std::max(i, 0) + page); break;
        case VK_F4: DropDown(); return;
        default: return;
    }
    Select(i, true);
}

// Moves the list's selection alone; FCurSel and the parent see nothing until Enter or F4 accepts
// it. In an empty list the computed indexes are invalid and SetListSel drops them.
void TComboBox::KeyDropped(WPARAM Key) {
    const int page = std::max(1, std::min(Count(), FMinVisible) - 1);
    int i = ListSel();
    switch (Key) {
        case VK_UP: i = i < 0 ? 0 : std::max(0, i - 1); break;
        case VK_DOWN: i = i < 0 ? 0 : std::min(Count() - 1, i + 1); break;
        case VK_HOME: i = 0; break;
        case VK_END: i = Count() - 1; break;
        case VK_PRIOR: i = std::max(0, i - page); break;
        case VK_NEXT: i = std::min(Count() - 1, std::max(i, 0) + page); break;
        case VK_RETURN:
        case VK_F4: CloseUp(true); return;
        case VK_ESCAPE: CloseUp(false); return;
        default: return;
    }
    SetListSel(i);
}

// Closed, a press opens the list or puts the caret in the field. Dropped, the capture brings the
// messages here with points relative to this window, so they are converted to screen and then to
// list coordinates.
void TComboBox::Mouse(UINT Msg, LPARAM lParam) {
    TPoint p = LParamToPoint(lParam);
    TRect client;
    GetClientRect(FWnd, client);
    if (!FList) {
        if (Msg == WM_LBUTTONDOWN || Msg == WM_LBUTTONDBLCLK) {
            if (GetFocus() != FWnd) SetFocus(FWnd);
            if (Editable() && !ButtonRect().Contains(p)) {
                // Must follow SetFocus, since WM_SETFOCUS selects the whole text and a click in
                // the field is to leave a plain caret at the end.
                FSelAll = false;
                FCaret = FText.size();
                InvalidateRect(FWnd, nullptr, FALSE);
                return;
            }
            FPressedButton = true;
            DropDown();
        }
        return;
    }
    TPoint s = p;
    ClientToScreen(FWnd, s);
    TRect lr;
    GetWindowRect(FList, lr);
    const bool overList = lr.Contains(s);
    TPoint lp = s;
    ScreenToClient(FList, lp);
    const LRESULT hit = SendMessage(FList, LB_ITEMFROMPOINT, 0, MAKELPARAM(WORD(lp.X), WORD(lp.Y)));
    // LB_ITEMFROMPOINT gives the nearest item in the low word and a nonzero high word when the
    // point lies outside the list's client area.
    const int item = HIWORD(hit) ? -1 : int(LOWORD(hit));
    switch (Msg) {
        case WM_MOUSEMOVE:
            if (overList && item >= 0) SetListSel(item);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (overList) {
                if (item >= 0) SetListSel(item);
            } else {
                CloseUp(false);
            }
            break;
        case WM_LBUTTONUP:
            FPressedButton = false;
            // A release elsewhere leaves the list open, so the click that dropped it does not
            // close it, while pressing, dragging to an item and releasing also works.
            if (overList && item >= 0) {
                SetListSel(item);
                CloseUp(true);
            }
            break;
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            if (!overList) CloseUp(false);
            break;
    }
}

// Returns true once the parent was asked, whatever it answered. The struct is a local, which is
// enough as SendMessage returns after the parent has drawn.
bool TComboBox::DrawItem(HDC DC, int I, const TRect& R, UINT State) {
    HWND parent = GetParent(FWnd);
    if (!parent || !(Style() & WS_CHILD)) return false;
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = UINT(GetWindowLongPtr(FWnd, GWLP_ID));
    dis.itemID = UINT(I);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = State | ((Style() & WS_DISABLED) ? ODS_DISABLED : 0);
    dis.hwndItem = FWnd;
    dis.hDC = DC;
    dis.rcItem = R;
    dis.itemData = Valid(I) ? FItems[size_t(I)].Data : 0;
    // The saved state undoes the clipping and whatever fonts or colours the parent selects, and
    // the clip keeps its drawing inside the item.
    const int saved = SaveDC(DC);
    IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
    SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    RestoreDC(DC, saved);
    return true;
}

// Draws into the DC given with WM_PAINT or, without one, between BeginPaint and EndPaint. Each way
// out must restore the DC and end only a paint it began.
void TComboBox::Paint(HDC Given) {
    PAINTSTRUCT ps;
    HDC dc = Given ? Given : BeginPaint(FWnd, ps);
    if (!dc) return;
    const int saved = SaveDC(dc);
    TRect c;
    GetClientRect(FWnd, c);
    const bool enabled = !(Style() & WS_DISABLED);
    HBRUSH back = wm::ParentBrush(FWnd, dc, enabled ? WM_CTLCOLORLISTBOX : WM_CTLCOLORSTATIC,
                                  enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    // Read after ParentBrush has been given the DC, so a text colour set there is the one used.
    const COLORREF ink = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    TRect edge = c;
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    FillRect(dc, &edge, back);
    TRect button = ButtonRect();
    UINT state = DFCS_SCROLLCOMBOBOX;
    // The button looks pressed only while the list is down, even if FPressedButton was left set.
    if (FPressedButton && FList) state |= DFCS_PUSHED | DFCS_FLAT;
    if (!enabled) state |= DFCS_INACTIVE;
    DrawFrameControl(dc, &button, DFC_SCROLL, state);
    TRect field{edge.Left + 1, edge.Top + 1, button.Left - 1, edge.Bottom - 1};
    // While the list is down, it shows the selection and the field drops its highlight.
    const bool highlight = FFocused && !FList;
    if (Editable()) {
        FillRect(dc, &field, back);
        SelectObject(dc, Font());
        SetBkMode(dc, TRANSPARENT);
        TRect t{field.Left + 2, field.Top, field.Right, field.Bottom};
        SIZE ext{};
        GetTextExtentPoint32W(dc, FText.c_str(), int(FText.size()), &ext);
        if (highlight && FSelAll && !FText.empty()) {
            TRect sel{t.Left, t.Top + 1, std::min<int>(t.Left + ext.cx, t.Right), t.Bottom - 1};
            FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
        SetTextColor(dc, highlight && FSelAll ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink);
        DrawTextW(dc, FText.c_str(), int(FText.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        // The caret is a one-pixel bar after the measured text before it: text starting at 5 with
        // 20 pixels before the caret puts it at 25 to 26.
        if (highlight && !FSelAll) {
            SIZE before{};
            GetTextExtentPoint32W(dc, FText.c_str(), int(FCaret), &before);
            TRect caret{t.Left + before.cx, t.Top + 2, t.Left + before.cx + 1, t.Bottom - 2};
            FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
        }
        RestoreDC(dc, saved);
        if (!Given) EndPaint(FWnd, ps);
        return;
    }
    // When DrawItem finds no parent to ask, control falls through to the plain text drawing below.
    if (OwnerDraw() && Valid(FCurSel) &&
        DrawItem(dc, FCurSel, field, ODS_COMBOBOXEDIT | (highlight ? ODS_SELECTED | ODS_FOCUS : 0))) {
        RestoreDC(dc, saved);
        if (!Given) EndPaint(FWnd, ps);
        return;
    }
    if (highlight) FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
    if (Valid(FCurSel)) {
        SelectObject(dc, Font());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, highlight ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink);
        TRect t{field.Left + 2, field.Top, field.Right, field.Bottom};
        const std::u16string& s = FItems[size_t(FCurSel)].Text;
        DrawTextW(dc, s.c_str(), int(s.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    }
    if (highlight) DrawFocusRect(dc, &field);
    RestoreDC(dc, saved);
    if (!Given) EndPaint(FWnd, ps);
}

// Cases that return are finished here; those that break go on to DefWindowProc.
LRESULT TComboBox::Proc(UINT Msg, WPARAM wParam, LPARAM lParam) {
    switch (Msg) {
        case WM_PAINT: Paint(reinterpret_cast<HDC>(wParam)); return 0;
        // Claims the background is erased, as Paint covers the client area itself; this avoids
        // flicker.
        case WM_ERASEBKGND: return 1;
        case WM_SETFONT:
        case WM_GETFONT: {
            LRESULT r = 0;
            wm::CommonControlMessage(FWnd, FFont, Msg, wParam, lParam, r);
            return r;
        }
        case WM_SETTEXT:
            if (!Editable()) break;
            SetEditText(lParam ? std::u16string(reinterpret_cast<const char16_t*>(lParam)) : std::u16string());
            return TRUE;
        case WM_GETTEXT: {
            if (!lParam || wParam == 0) return 0;
            const std::u16string t = Editable() ? FText : Valid(FCurSel) ? FItems[size_t(FCurSel)].Text : std::u16string();
            // wParam counts the terminating zero: a buffer of 5 gets "Hell" from "Hello" and the
            // result is 4.
            const size_t n = std::min<size_t>(t.size(), wParam - 1);
            auto* out = reinterpret_cast<char16_t*>(lParam);
            std::copy_n(t.data(), n, out);
            out[n] = 0;
            return LRESULT(n);
        }
        case WM_GETTEXTLENGTH:
            if (Editable()) return LRESULT(FText.size());
            return Valid(FCurSel) ? LRESULT(FItems[size_t(FCurSel)].Text.size()) : 0;
        case WM_ENABLE:
            if (!wParam) CloseUp(false);
            InvalidateRect(FWnd, nullptr, FALSE);
            return 0;
        // While dropped it asks for all keys, so Enter and Esc reach KeyDropped instead of a
        // dialog's default and cancel buttons.
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (FList ? DLGC_WANTALLKEYS : 0);
        case WM_SETFOCUS:
            FFocused = true;
            FSelAll = Editable();
            InvalidateRect(FWnd, nullptr, FALSE);
            Notify(CBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            // Closed before the focus notice, so the parent gets CBN_CLOSEUP ahead of
            // CBN_KILLFOCUS.
            CloseUp(false);
            FFocused = false;
            InvalidateRect(FWnd, nullptr, FALSE);
            Notify(CBN_KILLFOCUS);
            return 0;
        case WM_CANCELMODE:
        case WM_CAPTURECHANGED:
            if (FList && (Msg == WM_CANCELMODE || GetCapture() != FWnd)) CloseUp(false);
            return 0;
        case WM_KEYDOWN:
            // The menu key is the window's to answer with its context menu.
            if (wParam == VK_APPS) break;
            if (FList) KeyDropped(wParam);
            else KeyClosed(wParam);
            return 0;
        case WM_COPY:
        case WM_PASTE:
        case WM_CUT:
            if (Editable()) EditClipboard(Msg);
            return 0;
        case WM_SYSKEYDOWN:
            if (wParam == VK_DOWN || wParam == VK_UP) {
                // With Alt held, the arrows toggle the list, and closing it this way accepts the
                // list's item.
                if (FList) CloseUp(true);
                else DropDown();
                return 0;
            }
            break;
        case WM_CHAR: {
            const char16_t key[2] = {char16_t(wParam), 0};
            // With the list dropped, typing searches the items even in the editable form.
            if (Editable() && !FList) {
                if (wParam >= 32 || wParam == u'\b') {
                    EditChar(char16_t(wParam));
                } else if (wParam == 1) {   // Ctrl+A: the whole field, as in an edit
                    FSelAll = !FText.empty();
                    InvalidateRect(FWnd, nullptr, FALSE);
                } else if (wParam == 3 || wParam == 22 || wParam == 24) {   // Ctrl+C, Ctrl+V, Ctrl+X
                    EditClipboard(wParam == 3 ? WM_COPY : wParam == 22 ? WM_PASTE : WM_CUT);
                }
                return 0;
            }
            if (wParam < 32) return 0;
            // Starting after the current item makes a repeated letter cycle: in "Ant", "Bee",
            // "Ape", the key "a" goes from 0 to 2 and then back to 0.
            const int i = Find(FList ? ListSel() : FCurSel, key, false);
            if (i < 0) return 0;
            if (FList) SetListSel(i);
            else Select(i, true);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP:
        case WM_MOUSEMOVE:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: Mouse(Msg, lParam); return 0;
        case WM_DRAWITEM: {
            // An item of our dropped list: the parent draws it as one of ours.
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            if (!dis || !FList || dis->hwndItem != FList) return FALSE;
            // The edit flag marks the field's own item, so it is cleared for rows of the list.
            // Without a parent to draw, the row is just filled.
            if (!DrawItem(dis->hDC, int(dis->itemID), dis->rcItem, dis->itemState & ~ODS_COMBOBOXEDIT)) {
                FillRect(dis->hDC, &dis->rcItem, GetSysColorBrush(COLOR_WINDOW));
            }
            return TRUE;
        }
        case WM_MEASUREITEM: {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            if (mis) mis->itemHeight = UINT(ItemHeight());
            return TRUE;
        }
        case WM_NCDESTROY:
            // Destroys the list directly rather than through CloseUp, which would send notices
            // from a window that is going away.
            if (FList) {
                HWND list = FList;
                FList = nullptr;
                DestroyWindow(list);
            }
            break;
        case CB_ADDSTRING:
        case CB_INSERTSTRING: {
            const auto* t = reinterpret_cast<const char16_t*>(lParam);
            TItem item;
            if (t) item.Text = t;
            int at = Msg == CB_INSERTSTRING ? int(static_cast<intptr_t>(wParam)) : Count();
            // Index -1 and others out of range mean the end.
            if (at < 0 || at > Count()) at = Count();
            if (Msg == CB_ADDSTRING && (Style() & CBS_SORT)) {
                const WideString key = AnsiUpperCase(item.Text);
                // Passes the equal items too, so a new "pear" goes after an old "Pear". The scan
                // relies on the items already being in order; CB_INSERTSTRING does not sort.
                at = 0;
                while (at < Count() && AnsiUpperCase(FItems[size_t(at)].Text) <= key) ++at;
            }
            FItems.insert(FItems.begin() + at, std::move(item));
            // Keeps the same item selected: with 2 selected, inserting at 1 makes it 3. A
            // selection of -1 is never moved, as at is at least 0.
            if (FCurSel >= at) ++FCurSel;
            return at;
        }
        case CB_DELETESTRING: {
            const int i = int(static_cast<intptr_t>(wParam));
            if (!Valid(i)) return CB_ERR;
            FItems.erase(FItems.begin() + i);
            if (FCurSel == i) FCurSel = -1;
            else if (FCurSel > i) --FCurSel;
            InvalidateRect(FWnd, nullptr, FALSE);
            return Count();
        }
        case CB_RESETCONTENT:
            // The list goes first, while the items its rows show still exist.
            CloseUp(false);
            FItems.clear();
            FCurSel = -1;
            InvalidateRect(FWnd, nullptr, FALSE);
            return 0;
        case CB_GETCOUNT: return Count();
        case CB_GETCURSEL: return FCurSel;
        case CB_GETEDITSEL: {
            // The field's selection: all of it, or the empty one at the caret.
            if (!Editable()) return CB_ERR;
            const DWORD start = FSelAll ? 0 : DWORD(FCaret), end = FSelAll ? DWORD(FText.size()) : DWORD(FCaret);
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
            // The result has 16 bits for each end, so both are capped at 65535; the pointers
            // receive the full values.
            return LRESULT(MAKELONG(WORD(std::min<DWORD>(start, 0xFFFF)), WORD(std::min<DWORD>(end, 0xFFFF))));
        }
        case CB_SETCURSEL: {
            const int i = int(static_cast<intptr_t>(wParam));
            // A change made by the program sends no CBN_SELCHANGE. Clearing with -1 works, yet
            // returns CB_ERR.
            Select(i, false);
            if (FList) SetListSel(FCurSel);
            return Valid(i) ? i : CB_ERR;
        }
        case CB_GETLBTEXT: {
            const int i = int(static_cast<intptr_t>(wParam));
            if (!Valid(i)) return CB_ERR;
            const std::u16string& t = FItems[size_t(i)].Text;
            if (lParam) {
                // The message carries no buffer size: the caller must provide room for
                // CB_GETLBTEXTLEN characters and the zero.
                auto* out = reinterpret_cast<char16_t*>(lParam);
                std::copy(t.begin(), t.end(), out);
                out[t.size()] = 0;
            }
            return LRESULT(t.size());
        }
        case CB_GETLBTEXTLEN: {
            const int i = int(static_cast<intptr_t>(wParam));
            return Valid(i) ? LRESULT(FItems[size_t(i)].Text.size()) : CB_ERR;
        }
        case CB_GETITEMDATA: {
            const int i = int(static_cast<intptr_t>(wParam));
            return Valid(i) ? LRESULT(FItems[size_t(i)].Data) : CB_ERR;
        }
        case CB_SETITEMDATA: {
            const int i = int(static_cast<intptr_t>(wParam));
            if (!Valid(i)) return CB_ERR;
            FItems[size_t(i)].Data = ULONG_PTR(lParam);
            return 0;
        }
        case CB_FINDSTRING:
        case CB_FINDSTRINGEXACT:
            return Find(int(static_cast<intptr_t>(wParam)), reinterpret_cast<const char16_t*>(lParam), Msg == CB_FINDSTRINGEXACT);
        case CB_SELECTSTRING: {
            const int i = Find(int(static_cast<intptr_t>(wParam)), reinterpret_cast<const char16_t*>(lParam), false);
            // A failed search leaves the selection alone.
            if (i >= 0) Select(i, false);
            return i;
        }
        case CB_SHOWDROPDOWN:
            if (wParam) DropDown();
            else CloseUp(false);
            return TRUE;
        case CB_GETDROPPEDSTATE: return FList ? TRUE : FALSE;
        case CB_GETDROPPEDCONTROLRECT:
            if (lParam) {
                auto* r = reinterpret_cast<TRect*>(lParam);
                if (FList) GetWindowRect(FList, *r);
                else GetWindowRect(FWnd, *r);
            }
            return TRUE;
        case CB_SETITEMHEIGHT:
            // A negative wParam, which in Win32 means the field rather than the items, is ignored,
            // as are heights of 0 or less.
            if (int(static_cast<intptr_t>(wParam)) >= 0 && lParam > 0) FListHeight = int(lParam);
            return 0;
        case CB_GETITEMHEIGHT: return ItemHeight();
        case CB_SETMINVISIBLE:
            if (int(static_cast<intptr_t>(wParam)) < 1) return FALSE;
            FMinVisible = int(static_cast<intptr_t>(wParam));
            return TRUE;
        case CB_GETMINVISIBLE: return FMinVisible;
    }
    return DefWindowProc(FWnd, Msg, wParam, lParam);
}

}  // namespace

void RegisterComboBoxClass() {
    static bool done = false;
    if (done) return;
    done = true;
    // CS_DBLCLKS makes the second press of a quick pair arrive as WM_LBUTTONDBLCLK, which Mouse
    // treats like a press.
    wm::RegisterControlClass(WC_COMBOBOX, wm::ControlProc<TComboBox>, IDC_ARROW, CS_DBLCLKS);
}

}  // namespace tarvex
