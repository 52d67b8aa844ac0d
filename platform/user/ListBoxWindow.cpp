// The list box window class.
#include "ListBoxWindow.h"

#include <algorithm>
#include <vector>

#include "../rtl/Strings.h"
#include "ControlClass.h"
#include "Paint.h"
#include "ScrollBar.h"
#include "SysColors.h"
#include "User.h"

namespace tarvex {
namespace {

// Keeps the items of a list box window and answers its messages: LB_ messages add, find and remove
// items, while mouse and keys move a single selection. Proc calls the helpers, which share the
// item vector, the selected index and the top index. Scrolling goes through SetTop, which clamps
// the top index, updates the bar and asks for a repaint; painting starts at that index and works
// down. Notifications go out as WM_COMMAND, and owner-drawn items are measured and drawn by the
// window that gets them. WM_CREATE must come first, as it sets the owner and the item height.
struct TItem {
    std::u16string Text;
    ULONG_PTR Data = 0;
    int Height = 0;   // variable heights only
};

// Both indexes count from 0 in FItems. Code that changes the vector must put FCurSel and FTop
// right itself and then call UpdateScroll.
class TListBox {
public:
    // Whether the list was made with a vertical bar: the bar hides itself while everything
    // fits and must come back when the items grow.
    explicit TListBox(HWND Wnd)
        : FWnd(Wnd), FVertBar((GetWindowLongPtr(Wnd, GWL_STYLE) & WS_VSCROLL) != 0) {}
    LRESULT Proc(UINT Msg, WPARAM wParam, LPARAM lParam);

private:
    DWORD Style() const { return static_cast<DWORD>(GetWindowLongPtr(FWnd, GWL_STYLE)); }
    bool OwnerDraw() const { return (Style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
    bool Variable() const { return (Style() & LBS_OWNERDRAWVARIABLE) != 0; }
    // Owner-drawn lists without LBS_HASSTRINGS store the caller's value in place of text.
    bool HasStrings() const { return !OwnerDraw() || (Style() & LBS_HASSTRINGS); }
    bool Popup() const { return !(Style() & WS_CHILD); }
    int Count() const { return int(FItems.size()); }
    bool Valid(int I) const { return I >= 0 && I < Count(); }
    // A child list notifies whatever its parent is now; a popup uses the window remembered from
    // creation.
    HWND NotifyTarget() const { return Popup() ? FOwner : GetParent(FWnd); }
    HFONT Font() const { return FFont ? FFont : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

    int FontHeight();
    int ItemHeight(int I) const { return Variable() && Valid(I) ? FItems[size_t(I)].Height : FItemHeight; }
    TRect ItemRect(int I);
    int ItemAt(TPoint P, bool& Outside);
    int VisibleCount();   // whole items from the top index
    void MeasureItem(int I);
    void Notify(WORD Code);
    void SetCurSel(int I, bool DoNotify);
    void EnsureVisible(int I);
    void SetTop(int I);
    int LastTop();   // the greatest top index, the last page full
    void UpdateScroll();
    void Integral();
    void Redraw() { InvalidateRect(FWnd, nullptr, FALSE); }
    int Insert(int At, const std::u16string& Text, ULONG_PTR Data);
    int Find(int Start, const char16_t* Text, bool Exact) const;
    // Into DC when given (WM_PAINT with a device context, as the class library sends it).
    void Paint(HDC Given);
    void DrawItem(HDC DC, int I, const TRect& R);

    HWND FWnd;
    HWND FOwner = nullptr;
    HFONT FFont = nullptr;
    std::vector<TItem> FItems;
    int FCurSel = -1;
    int FTop = 0;
    // Height of every item, or with variable heights the starting height of a new item before the
    // owner measures it.
    int FItemHeight = 0;
    bool FFocused = false;
    bool FTracking = false;
    // Set while Integral resizes the window, so the WM_SIZE this causes does not resize it again.
    bool FSizing = false;
    bool FVertBar = false;
};

int TListBox::FontHeight() {
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, Font());
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    DeleteDC(dc);
    return std::max<int>(1, tm.tmHeight);
}

// Sums heights between the top index and the item, so an item scrolled off above gets negative
// coordinates. With FTop 5 and items 16 high, item 7 starts at 32 and item 3 at -32.
TRect TListBox::ItemRect(int I) {
    TRect client;
    GetClientRect(FWnd, client);
    int y = 0;
    if (I >= FTop) {
        for (int k = FTop; k < I; ++k) y += ItemHeight(k);
    } else {
        for (int k = I; k < FTop; ++k) y -= ItemHeight(k);
    }
    return {0, y, client.Right, y + ItemHeight(I)};
}

// Walks down from the top index until the point falls inside an item: with FTop 2 and height 16, Y
// 35 passes two items and lands in item 4. An index comes back even when Outside is true, so
// callers that need a real hit must test it. Below the last item gives the last one.
int TListBox::ItemAt(TPoint P, bool& Outside) {
    TRect client;
    GetClientRect(FWnd, client);
    Outside = !client.Contains(P);
    if (Count() == 0) {
        Outside = true;
        return 0;
    }
    int y = 0, i = FTop;
    if (P.Y < 0) return std::max(0, FTop - 1);
    while (i < Count()) {
        int h = ItemHeight(i);
        if (P.Y < y + h) return i;
        y += h;
        ++i;
    }
    Outside = true;
    return Count() - 1;
}

// With variable heights, counts the items that fit whole from the top index on. With a fixed
// height it is the room in the window, however few items are left: a client 100 high holds 6 items
// of 16. At least 1, so paging moves even when an item is taller than the window.
int TListBox::VisibleCount() {
    TRect client;
    GetClientRect(FWnd, client);
    int y = 0, n = 0;
    for (int i = FTop; i < Count(); ++i) {
        y += ItemHeight(i);
        if (y > client.Height()) break;
        ++n;
    }
    if (!Variable() && FItemHeight > 0) n = std::max(1, client.Height() / FItemHeight);
    return std::max(1, n);
}

// Asks for a height through WM_MEASUREITEM with the common height already filled in, so a handler
// that does nothing leaves it unchanged. With variable heights the answer goes to item I; with a
// fixed height it becomes the common one, and a 0 is ignored.
void TListBox::MeasureItem(int I) {
    HWND target = NotifyTarget();
    if (!target) return;
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ODT_LISTBOX;
    mis.CtlID = UINT(GetWindowLongPtr(FWnd, GWLP_ID));
    mis.itemID = UINT(std::max(0, I));
    mis.itemHeight = UINT(FItemHeight);
    mis.itemData = Valid(I) ? FItems[size_t(I)].Data : 0;
    mis.hwndItem = FWnd;
    SendMessage(target, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    if (Valid(I) && Variable()) FItems[size_t(I)].Height = int(mis.itemHeight);
    else if (!Variable() && mis.itemHeight > 0) FItemHeight = int(mis.itemHeight);
}

// Sends nothing without LBS_NOTIFY. The message is sent, not posted, so the receiver's handler
// runs before this returns and may change the list meanwhile.
void TListBox::Notify(WORD Code) {
    if (!(Style() & LBS_NOTIFY)) return;
    HWND target = NotifyTarget();
    if (!target) return;
    SendMessage(target, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetWindowLongPtr(FWnd, GWLP_ID)), Code),
                reinterpret_cast<LPARAM>(FWnd));
}

// An index out of range clears the selection. Setting the same index again does nothing, so a drag
// inside one item does not repeat LBN_SELCHANGE. The notification goes last, so a handler that
// asks for LB_GETCURSEL gets the new item.
void TListBox::SetCurSel(int I, bool DoNotify) {
    if (!Valid(I)) I = -1;
    if (I == FCurSel) return;
    FCurSel = I;
    if (I >= 0) EnsureVisible(I);
    Redraw();
    if (DoNotify) Notify(LBN_SELCHANGE);
}

void TListBox::EnsureVisible(int I) {
    if (!Valid(I)) return;
    if (I < FTop) {
        SetTop(I);
        return;
    }
    while (I >= FTop + VisibleCount() && FTop < I) SetTop(FTop + 1);
}

// Takes any index, so callers pass FTop plus or minus a step without checking the ends.
void TListBox::SetTop(int I) {
    I = std::clamp(I, 0, LastTop());
    if (I == FTop) return;
    FTop = I;
    UpdateScroll();
    Redraw();
}

// The list scrolls no further than its last page: the last item stays at the bottom while
// the items fill the window.
int TListBox::LastTop() {
    // Adds heights from the last item upward while they fit: 20 items of 16 in a client 96 high
    // stop at index 14. If even the last item is too tall, the result is that item; for an empty
    // list, 0.
    TRect client;
    GetClientRect(FWnd, client);
    int i = Count(), y = 0;
    while (i > 0 && y + ItemHeight(i - 1) <= client.Height()) y += ItemHeight(--i);
    return std::max(0, std::min(i, Count() - 1));
}

void TListBox::UpdateScroll() {
    if (!FVertBar) return;
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (Style() & LBS_DISABLENOSCROLL) si.fMask |= SIF_DISABLENOSCROLL;
    si.nMin = 0;
    // The greatest position a bar can reach is nMax - nPage + 1. With 20 items and 6 visible that
    // is 19 - 6 + 1 = 14, the same top index LastTop gives.
    si.nMax = std::max(0, Count() - 1);
    si.nPage = UINT(VisibleCount());
    si.nPos = FTop;
    SetScrollInfo(FWnd, SB_VERT, si, TRUE);
}

// Without LBS_NOINTEGRALHEIGHT the window shows whole items only: its client height is cut
// down to a multiple of the item height.
void TListBox::Integral() {
    if ((Style() & LBS_NOINTEGRALHEIGHT) || Variable() || FSizing || FItemHeight <= 0) return;
    TRect client;
    GetClientRect(FWnd, client);
    // A client 100 high with items of 16 has 4 left over, so 96 remain. A window lower than one
    // item is left alone, as cutting would take its whole client height.
    int extra = client.Height() % FItemHeight;
    if (extra == 0 || client.Height() < FItemHeight) return;
    TRect wr;
    GetWindowRect(FWnd, wr);
    FSizing = true;
    SetWindowPos(FWnd, nullptr, 0, 0, wr.Width(), wr.Height() - extra,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    FSizing = false;
}

int TListBox::Insert(int At, const std::u16string& Text, ULONG_PTR Data) {
    if (At < 0 || At > Count()) At = Count();
    TItem item;
    if (HasStrings()) item.Text = Text;
    else item.Data = Data;
    item.Height = FItemHeight;
    FItems.insert(FItems.begin() + At, std::move(item));
    // An item put in at or before the selected one pushes it down by one; the index follows, so
    // the same item stays selected.
    if (FCurSel >= At) ++FCurSel;
    if (Variable()) MeasureItem(At);
    UpdateScroll();
    Redraw();
    return At;
}

// Compares upper-cased text and goes once round the list, looking at Start itself last. With 5
// items and Start 3 the order is 4, 0, 1, 2, 3; a Start outside the list begins at 0. Without
// Exact the item need only begin with the text.
int TListBox::Find(int Start, const char16_t* Text, bool Exact) const {
    if (!Text || Count() == 0) return int(LB_ERR);
    const WideString key = AnsiUpperCase(Text);
    const int first = (Start < 0 || Start >= Count()) ? 0 : Start + 1;
    for (int k = 0; k < Count(); ++k) {
        int i = (first + k) % Count();
        const WideString item = AnsiUpperCase(FItems[size_t(i)].Text);
        if (Exact ? item == key : item.compare(0, key.size(), key) == 0) return i;
    }
    return int(LB_ERR);
}

void TListBox::DrawItem(HDC DC, int I, const TRect& R) {
    const bool selected = I == FCurSel;
    if (OwnerDraw()) {
        if (HWND target = NotifyTarget()) {
            DRAWITEMSTRUCT dis;
            dis.CtlType = ODT_LISTBOX;
            dis.CtlID = UINT(GetWindowLongPtr(FWnd, GWLP_ID));
            dis.itemID = UINT(I);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = (selected ? ODS_SELECTED : 0) | (selected && FFocused ? ODS_FOCUS : 0) |
                            ((Style() & WS_DISABLED) ? ODS_DISABLED : 0);
            dis.hwndItem = FWnd;
            dis.hDC = DC;
            dis.rcItem = R;
            dis.itemData = FItems[size_t(I)].Data;
            // The owner may change the DC's colours, font or clipping; the saved state keeps that
            // from reaching the next item.
            int saved = SaveDC(DC);
            IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
            SendMessage(target, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
            RestoreDC(DC, saved);
            return;
        }
    }
    // Put back at the end, because the highlight colour would otherwise carry over to the
    // following items.
    COLORREF back = GetBkColor(DC), fore = GetTextColor(DC);
    if (selected) {
        FillRect(DC, &R, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(DC, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    const std::u16string& t = FItems[size_t(I)].Text;
    SIZE sz{};
    GetTextExtentPoint32W(DC, u"Wg", 2, &sz);
    // Centred in the row: text 13 high in a row of 16 starts 1 pixel down.
    TextOutW(DC, R.Left + 2, R.Top + (R.Height() - sz.cy) / 2, t.data(), int(t.size()));
    if (selected && FFocused) DrawFocusRect(DC, &R);
    SetTextColor(DC, fore);
    SetBkColor(DC, back);
}

void TListBox::Paint(HDC Given) {
    PAINTSTRUCT ps;
    HDC dc = Given ? Given : BeginPaint(FWnd, ps);
    if (!dc) return;
    // On a DC handed in by the caller, the font, colours and background mode set below must not
    // remain.
    const int saved = SaveDC(dc);
    TRect client;
    GetClientRect(FWnd, client);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    HBRUSH brush = nullptr;
    // The handler may set colours in the DC as well as return a brush, so it is asked after the
    // defaults are set.
    if (HWND target = NotifyTarget())
        brush = reinterpret_cast<HBRUSH>(
            SendMessage(target, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(FWnd)));
    if (!brush) brush = GetSysColorBrush(COLOR_WINDOW);
    FillRect(dc, &client, brush);
    SelectObject(dc, Font());
    SetBkMode(dc, TRANSPARENT);
    // Comes after the parent's turn, so a disabled list is grey whatever text colour the parent
    // set.
    if (Style() & WS_DISABLED) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    int y = 0;
    for (int i = FTop; i < Count() && y < client.Height(); ++i) {
        TRect r{0, y, client.Right, y + ItemHeight(i)};
        DrawItem(dc, i, r);
        y = r.Bottom;
    }
    RestoreDC(dc, saved);
    if (!Given) EndPaint(FWnd, ps);
}

// Cases that break out of the switch go on to DefWindowProc. Indexes arrive in wParam and are
// narrowed to int, so a -1 passed as an unsigned value is -1 again.
LRESULT TListBox::Proc(UINT Msg, WPARAM wParam, LPARAM lParam) {
    switch (Msg) {
        case WM_CREATE: {
            auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
            FOwner = cs ? cs->hwndParent : nullptr;
            FItemHeight = FontHeight();
            // A fixed owner-drawn height is asked for here; variable ones are asked for as each
            // item is inserted.
            if (OwnerDraw() && !Variable()) MeasureItem(-1);
            UpdateScroll();
            return 0;
        }
        case WM_PAINT: Paint(reinterpret_cast<HDC>(wParam)); return 0;
        // Paint fills the whole client area itself, so erasing first would just add flicker.
        case WM_ERASEBKGND: return 1;
        case WM_SIZE:
            // Integral goes first: it may change the client height from which the scroll page is
            // computed.
            Integral();
            UpdateScroll();
            Redraw();
            return 0;
        case WM_SETFONT:
            FFont = reinterpret_cast<HFONT>(wParam);
            if (!OwnerDraw()) FItemHeight = FontHeight();
            Integral();
            UpdateScroll();
            if (lParam) Redraw();
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(FFont);
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_MOUSEACTIVATE:
            if (Popup()) return MA_NOACTIVATE;
            break;
        case WM_SETFOCUS:
            FFocused = true;
            Redraw();
            Notify(LBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            FFocused = false;
            Redraw();
            Notify(LBN_KILLFOCUS);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            if (!Popup() && !FFocused) SetFocus(FWnd);
            // Taking the focus runs other handlers, among them the one for LBN_SETFOCUS, and any
            // of them may destroy the list.
            if (!IsWindow(FWnd)) return 0;
            bool outside = false;
            int i = ItemAt(LParamToPoint(lParam), outside);
            if (!outside) SetCurSel(i, true);
            if (Msg == WM_LBUTTONDBLCLK) {
                if (!outside) Notify(LBN_DBLCLK);
                return 0;
            }
            FTracking = true;
            // The capture keeps the moves coming after the pointer leaves the window, which is
            // what lets a drag scroll the list.
            SetCapture(FWnd);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (FTracking) {
                TPoint p = LParamToPoint(lParam);
                bool outside = false;
                int i = ItemAt(p, outside);
                TRect client;
                GetClientRect(FWnd, client);
                // Above or below the client the nearest hidden item is taken, and selecting it
                // scrolls it into view. With FTop 5 and 6 items visible, a move below picks item
                // 11 and one above picks item 4.
                if (p.Y < 0 && FTop > 0) i = FTop - 1;
                else if (p.Y >= client.Height()) i = std::min(Count() - 1, FTop + VisibleCount());
                if (Valid(i)) SetCurSel(i, true);
            }
            return 0;
        case WM_LBUTTONUP:
            if (FTracking) {
                // Cleared first, since releasing the capture sends WM_CAPTURECHANGED back here.
                FTracking = false;
                if (GetCapture() == FWnd) ReleaseCapture();
            }
            return 0;
        case WM_CAPTURECHANGED: FTracking = false; return 0;
        case WM_MOUSEWHEEL:
            // One notch forward is a delta of 120, which gives 3 items up.
            SetTop(FTop - (GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA) * 3);
            return 0;
        case WM_VSCROLL:
            switch (LOWORD(wParam)) {
                case SB_LINEUP: SetTop(FTop - 1); break;
                case SB_LINEDOWN: SetTop(FTop + 1); break;
                case SB_PAGEUP: SetTop(FTop - VisibleCount()); break;
                case SB_PAGEDOWN: SetTop(FTop + VisibleCount()); break;
                case SB_TOP: SetTop(0); break;
                case SB_BOTTOM: SetTop(Count() - VisibleCount()); break;
                case SB_THUMBTRACK:
                case SB_THUMBPOSITION: SetTop(int(HIWORD(wParam))); break;
            }
            return 0;
        case WM_KEYDOWN: {
            // The menu key is the window's to answer with its context menu.
            if (wParam == VK_APPS) break;
            int i = FCurSel;
            switch (wParam) {
                // From no selection, Up and Down both land on the first item; the clamp below
                // handles steps past either end.
                case VK_UP: i = FCurSel < 0 ? 0 : FCurSel - 1; break;
                case VK_DOWN: i = FCurSel + 1; break;
                case VK_PRIOR: i = FCurSel - VisibleCount(); break;
                case VK_NEXT: i = FCurSel + VisibleCount(); break;
                case VK_HOME: i = 0; break;
                case VK_END: i = Count() - 1; break;
                default: return 0;
            }
            // For an empty list the upper bound would be -1, below the lower one, which std::clamp
            // does not allow.
            if (Count() > 0) SetCurSel(std::clamp(i, 0, Count() - 1), true);
            return 0;
        }
        case WM_CHAR: {
            if (wParam < 32 || !HasStrings()) return 0;
            char16_t s[2] = {static_cast<char16_t>(wParam), 0};
            // Searching on from the selected item means the same letter typed again moves to the
            // next match and wraps round.
            int i = Find(FCurSel, s, false);
            if (i >= 0) SetCurSel(i, true);
            return 0;
        }
        case LB_ADDSTRING:
        case LB_INSERTSTRING: {
            const auto* t = reinterpret_cast<const char16_t*>(lParam);
            // Without strings lParam is the item's value and must not be read as a pointer to
            // text.
            std::u16string text = HasStrings() && t ? std::u16string(t) : std::u16string();
            int at = Msg == LB_INSERTSTRING ? static_cast<int>(static_cast<intptr_t>(wParam)) : Count();
            // Stops at the first item that sorts after the new one, so equal texts stay in the
            // order they were added.
            if (Msg == LB_ADDSTRING && (Style() & LBS_SORT) && HasStrings()) {
                const WideString key = AnsiUpperCase(text);
                at = 0;
                while (at < Count() && AnsiUpperCase(FItems[size_t(at)].Text) <= key) ++at;
            }
            return Insert(at, text, static_cast<ULONG_PTR>(lParam));
        }
        case LB_DELETESTRING: {
            int i = static_cast<int>(static_cast<intptr_t>(wParam));
            if (!Valid(i)) return LB_ERR;
            FItems.erase(FItems.begin() + i);
            if (FCurSel == i) FCurSel = -1;
            else if (FCurSel > i) --FCurSel;
            // Set directly, because SetTop would skip the scroll bar when the top index stays the
            // same although the count has changed.
            FTop = std::clamp(FTop, 0, LastTop());
            UpdateScroll();
            Redraw();
            return Count();
        }
        case LB_RESETCONTENT:
            FItems.clear();
            FCurSel = -1;
            FTop = 0;
            UpdateScroll();
            Redraw();
            return 0;
        case LB_SETCURSEL: {
            int i = static_cast<int>(static_cast<intptr_t>(wParam));
            // A change made by the program sends no LBN_SELCHANGE. Passing -1 clears the selection
            // and still returns LB_ERR.
            SetCurSel(i, false);
            return Valid(i) ? i : LB_ERR;
        }
        case LB_GETCURSEL: return FCurSel;
        case LB_GETCOUNT: return Count();
        case LB_GETTEXT: {
            int i = static_cast<int>(static_cast<intptr_t>(wParam));
            if (!Valid(i)) return LB_ERR;
            if (!HasStrings()) {
                if (lParam) *reinterpret_cast<ULONG_PTR*>(lParam) = FItems[size_t(i)].Data;
                return sizeof(ULONG_PTR);
            }
            const std::u16string& t = FItems[size_t(i)].Text;
            // With no buffer just the length is returned. The buffer must hold one character more
            // than that length, for the closing zero.
            if (lParam) {
                auto* buf = reinterpret_cast<char16_t*>(lParam);
                std::copy(t.begin(), t.end(), buf);
                buf[t.size()] = 0;
            }
            return LRESULT(t.size());
        }
        case LB_GETTEXTLEN: {
            int i = static_cast<int>(static_cast<intptr_t>(wParam));
            if (!Valid(i)) return LB_ERR;
            return HasStrings() ? LRESULT(FItems[size_t(i)].Text.size()) : LRESULT(sizeof(ULONG_PTR));
        }
        case LB_SELECTSTRING: {
            int i = Find(static_cast<int>(static_cast<intptr_t>(wParam)), reinterpret_cast<const char16_t*>(lParam), false);
            if (i >= 0) SetCurSel(i, false);
            return i;
        }
        case LB_FINDSTRING:
            return Find(static_cast<int>(static_cast<intptr_t>(wParam)), reinterpret_cast<const char16_t*>(lParam), false);
        case LB_FINDSTRINGEXACT:
            return Find(static_cast<int>(static_cast<intptr_t>(wParam)), reinterpret_cast<const char16_t*>(lParam), true);
        case LB_GETTOPINDEX: return FTop;
        case LB_SETTOPINDEX: SetTop(static_cast<int>(wParam)); return 0;
        case LB_GETITEMRECT: {
            int i = static_cast<int>(static_cast<intptr_t>(wParam));
            // Item 0 of an empty list is accepted and gets the common item height.
            if (!Valid(i) && !(i == 0 && Count() == 0)) return LB_ERR;
            if (lParam) *reinterpret_cast<TRect*>(lParam) = ItemRect(i);
            return 1;
        }
        case LB_GETITEMDATA: {
            int i = static_cast<int>(static_cast<intptr_t>(wParam));
            return Valid(i) ? static_cast<LRESULT>(FItems[size_t(i)].Data) : LB_ERR;
        }
        case LB_SETITEMDATA: {
            int i = static_cast<int>(static_cast<intptr_t>(wParam));
            if (!Valid(i)) return LB_ERR;
            FItems[size_t(i)].Data = static_cast<ULONG_PTR>(lParam);
            return 0;
        }
        case LB_SETITEMHEIGHT: {
            // Kept within 1 to 255 whatever is passed. With a fixed height the index is ignored
            // and the whole list changes.
            int h = std::clamp(static_cast<int>(LOWORD(static_cast<uintptr_t>(lParam))), 1, 255);
            int i = static_cast<int>(static_cast<intptr_t>(wParam));
            if (Variable()) {
                if (!Valid(i)) return LB_ERR;
                FItems[size_t(i)].Height = h;
            } else {
                FItemHeight = h;
                Integral();
            }
            UpdateScroll();
            Redraw();
            return 0;
        }
        case LB_GETITEMHEIGHT: {
            int i = static_cast<int>(static_cast<intptr_t>(wParam));
            return Variable() ? (Valid(i) ? FItems[size_t(i)].Height : LB_ERR) : FItemHeight;
        }
        case LB_ITEMFROMPOINT: {
            bool outside = false;
            int i = ItemAt(LParamToPoint(lParam), outside);
            // Item 3 gives 3, or 0x10003 when the point lies outside.
            return LRESULT(MAKELONG(static_cast<WORD>(i), outside ? 1 : 0));
        }
    }
    return DefWindowProc(FWnd, Msg, wParam, lParam);
}


}  // namespace

// Calls after the first do nothing. Without CS_DBLCLKS a double click would arrive as two plain
// presses and LBN_DBLCLK would not be sent.
void RegisterListBoxClass() {
    static bool done = false;
    if (done) return;
    done = true;
    wm::RegisterControlClass(WC_LISTBOX, wm::ControlProc<TListBox>, IDC_ARROW, CS_DBLCLKS);
    // A combo box's drop-down list is a list box under a class name of its own.
    wm::RegisterControlClass(WC_COMBOLBOX, wm::ControlProc<TListBox>, IDC_ARROW, CS_DBLCLKS);
}

}  // namespace tarvex
