// Pop-up menus and their loop.
#include "Menu.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

#include "../gdi/Gdi.h"
#include "../rtl/Restore.h"
#include "../rtl/Strings.h"
#include "Cursors.h"
#include "Dialogs.h"
#include "Display.h"
#include "Paint.h"
#include "SysColors.h"
#include "User.h"

namespace tarvex {

// A menu handle points at the menu itself.
struct HMENU__ {};

namespace {

// Builds pop-up menus and runs the modal loop that shows them. A handle is the address of a TMenu
// and counts only while it is in the set of live menus; a submenu is an item whose Id is the
// submenu's handle. RunMenu takes messages off the queue and passes keys and mouse to functions
// that work on the open levels, until Done is set. GLoop points to that loop, so the window
// procedure can find the level to paint, a second menu is refused, and open menus are kept from
// being destroyed.
struct TMenuEntry {
    UINT Flags = 0;
    UINT_PTR Id = 0;
    WideString Text;
    bool Separator() const { return (Flags & MF_SEPARATOR) != 0; }
    bool Enabled() const { return !(Flags & (MF_GRAYED | MF_DISABLED)); }
};

struct TMenu : HMENU__ {
    std::vector<TMenuEntry> Items;
};

std::unordered_set<HMENU>& Menus() {
    // Allocated once and not freed, so handles can still be checked while other static objects are
    // being destroyed at exit.
    static auto* s = new std::unordered_set<HMENU>;
    return *s;
}

// The address is looked up before anything is read through the handle, so null, destroyed and
// foreign handles give nullptr.
TMenu* MenuOf(HMENU H) { return H && Menus().count(H) ? static_cast<TMenu*>(H) : nullptr; }

// The position of an item named by command or position; -1 when there is none.
int ItemIndex(const TMenu* M, UINT Item, UINT Flags) {
    if (Flags & MF_BYPOSITION) return Item < M->Items.size() ? int(Item) : -1;
    // The first match wins. Separators are passed over, because one with an Id of 0 would
    // otherwise answer a search for command 0.
    for (size_t i = 0; i < M->Items.size(); ++i)
        if (!M->Items[i].Separator() && M->Items[i].Id == Item) return int(i);
    return -1;
}

constexpr int kFrame = 3;
constexpr int kArrowW = 12;   // room for a submenu's arrow at the right

// --- The loop --------------------------------------------------------------------------------

// One open menu: the top one, or a submenu opened from an item of the level before it.
struct TMenuLevel {
    TMenu* Menu = nullptr;
    HWND Wnd = nullptr;
    // One rectangle for each item laid out, in the order of the menu's items, so hit tests and
    // painting use the same index for both.
    std::vector<TRect> Rects;   // client coordinates
    int Gutter = 0;
    int TextW = 0;              // the widest caption; shortcut texts start after it
    // -1 for none. A disabled item can be hot under the mouse, but Choose refuses it.
    int Hot = -1;
};

struct TMenuLoop {
    // Holds at least one entry while messages are handled; KeyDown and CharTyped rely on that when
    // they take the last.
    std::vector<TMenuLevel> Levels;
    HWND Owner = nullptr;
    HFONT Font = nullptr;
    bool Done = false;
    UINT_PTR Chosen = 0;
    // Whether releasing the right button chooses an item too.
    bool RightButton = false;
    TMenuBarLink* Bar = nullptr;
};

TMenuLoop* GLoop = nullptr;

const TMenuEntry& Entry(const TMenuLevel& V, int I) { return V.Menu->Items[size_t(I)]; }

bool Selectable(const TMenuLevel& V, int I) {
    return I >= 0 && I < int(V.Menu->Items.size()) && !Entry(V, I).Separator();
}

// The handle in Id is checked, so an item whose submenu has been destroyed gives nullptr.
TMenu* SubOf(const TMenuEntry& E) {
    return (E.Flags & MF_POPUP) ? MenuOf(reinterpret_cast<HMENU>(E.Id)) : nullptr;
}

void SetHot(TMenuLevel& V, int I) {
    if (I == V.Hot) return;
    V.Hot = I;
    InvalidateRect(V.Wnd, nullptr, FALSE);
}

// Marks the loop as finished; the windows close when RunMenu leaves it.
void Cancel(TMenuLoop& L) {
    L.Chosen = 0;
    L.Done = true;
}

// The level whose window is Wnd; nil for none.
TMenuLevel* LevelOf(TMenuLoop& L, HWND Wnd) {
    for (TMenuLevel& v : L.Levels)
        if (v.Wnd == Wnd) return &v;
    return nullptr;
}

// Lays the level's items out and gives the client size its window needs.
TSize Layout(TMenuLevel& V, HFONT Font) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Font);
    SIZE probe{};
    GetTextExtentPoint32W(dc, u"Wg", 2, &probe);
    // With a font 13 high an item is 19 high, and the gutter for the check mark is as wide as the
    // item is high.
    const int itemH = std::max<int>(probe.cy + 6, 17), sepH = 8;
    V.Gutter = itemH;
    int textW = 0, keyW = 0;
    bool subs = false;
    for (const TMenuEntry& e : V.Menu->Items) {
        if (e.Separator()) continue;
        subs = subs || (e.Flags & MF_POPUP);
        // A tab splits the caption from its shortcut text. Each column is measured by its own
        // widest entry, so the shortcuts line up.
        const size_t tab = e.Text.find(u'\t');
        const WideString text = e.Text.substr(0, tab);
        TRect r{0, 0, 0, 0};
        DrawTextW(dc, text.c_str(), int(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
        textW = std::max(textW, r.Width());
        if (tab != WideString::npos) {
            const WideString key = e.Text.substr(tab + 1);
            TRect k{0, 0, 0, 0};
            DrawTextW(dc, key.c_str(), int(key.size()), &k, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
            keyW = std::max(keyW, k.Width());
        }
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    V.TextW = textW;
    // A gutter of 19, a caption of 80 and a shortcut of 40 give 19 + 80 + 56 + 20 = 175, plus 12
    // if some item has a submenu.
    const int width = V.Gutter + textW + (keyW ? keyW + 16 : 0) + (subs ? kArrowW : 0) + 20;
    int y = kFrame;
    V.Rects.clear();
    for (const TMenuEntry& e : V.Menu->Items) {
        const int h = e.Separator() ? sepH : itemH;
        V.Rects.push_back(TRect{kFrame, y, kFrame + width, y + h});
        y += h;
    }
    // The frame counts on both sides: two items of 19 and a separator of 8 end at y = 49, and the
    // client is 52 high.
    return TSize{width + 2 * kFrame, y + kFrame};
}

// Opens Menu as a new level; Anchor is the screen rectangle of the item that opens it (a
// submenu goes to its right, or to its left when there is no room), or the point for the top.
void OpenLevel(TMenuLoop& L, TMenu* Menu, int X, int Y, const TRect* Anchor) {
    TMenuLevel v;
    v.Menu = Menu;
    const TSize size = Layout(v, L.Font);
    const TRect work = GetScreenRect();
    if (Anchor) {
        // Overlaps the parent by 2 pixels, and the frame offset puts the submenu's first item
        // level with the one that opened it. On a screen 1024 wide, an item from 900 to 1000 with
        // a submenu 150 wide would reach 1148, so the submenu opens at 900 - 150 + 2 = 752.
        X = Anchor->Right - 2;
        Y = Anchor->Top - kFrame;
        if (X + size.cx > work.Right) X = std::max<int>(Anchor->Left - size.cx + 2, work.Left);
    } else if (X + size.cx > work.Right) {
        X = work.Right - size.cx;
    }
    // Kept on the screen: a menu that would run off the bottom opens above the point.
    if (Y + size.cy > work.Bottom) Y = std::max<int>((Anchor ? work.Bottom : Y) - size.cy, work.Top);
    // A menu larger than the screen keeps its top left corner visible.
    X = std::max<int>(X, work.Left);
    Y = std::max<int>(Y, work.Top);
    v.Wnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, MENU_CLASS, u"", WS_POPUP, X, Y,
                           size.cx, size.cy, L.Owner, nullptr, nullptr, nullptr);
    // No level is added on failure; callers see that from the number of levels.
    if (!v.Wnd) return;
    // Added before the window is shown, because MenuProc finds what to paint by looking the window
    // up in Levels.
    L.Levels.push_back(std::move(v));
    ShowWindow(L.Levels.back().Wnd, SW_SHOWNOACTIVATE);
}

// Levels point at their menus, so DestroyMenu and DeleteMenu ask this first and refuse an open
// one.
bool InLoop(const TMenuLoop& L, const TMenu* M) {
    for (const TMenuLevel& v : L.Levels)
        if (v.Menu == M) return true;
    return false;
}

// Closes the levels after the first Keep ones.
void CloseLevels(TMenuLoop& L, size_t Keep) {
    // The first level stays even for Keep 0; RunMenu closes it itself after releasing the capture.
    while (L.Levels.size() > std::max<size_t>(Keep, 1)) {
        // The window may be gone already, for example together with its owner.
        if (IsWindow(L.Levels.back().Wnd)) DestroyWindow(L.Levels.back().Wnd);
        L.Levels.pop_back();
    }
}

// Opens the submenu of item I of level D (closing what was open after D); with Select its
// first item becomes hot, as the keyboard does.
void OpenSub(TMenuLoop& L, size_t D, int I, bool Select) {
    // Deeper levels go first, so the new one follows D directly.
    CloseLevels(L, D + 1);
    TMenuLevel& v = L.Levels[D];
    TMenu* sub = SubOf(Entry(v, I));
    if (!sub || !Entry(v, I).Enabled() || sub->Items.empty()) return;
    TRect a = v.Rects[size_t(I)];
    TPoint tl{a.Left, a.Top}, br{a.Right, a.Bottom};
    ClientToScreen(v.Wnd, tl);
    ClientToScreen(v.Wnd, br);
    const TRect anchor{tl.X, tl.Y, br.X, br.Y};
    // Adding a level may move the vector's elements, so v must not be used after this call.
    OpenLevel(L, sub, 0, 0, &anchor);
    if (Select && L.Levels.size() > D + 1) {
        TMenuLevel& s = L.Levels.back();
        for (int k = 0; k < int(s.Menu->Items.size()); ++k)
            if (Selectable(s, k) && Entry(s, k).Enabled()) {
                SetHot(s, k);
                break;
            }
    }
}

// Item I of level D chosen: a submenu opens, an enabled command ends the loop.
void Choose(TMenuLoop& L, size_t D, int I) {
    TMenuLevel& v = L.Levels[D];
    if (!Selectable(v, I) || !Entry(v, I).Enabled()) return;
    if (SubOf(Entry(v, I))) {
        // Choosing an item whose submenu is already open leaves it as it is.
        if (L.Levels.size() <= D + 1) OpenSub(L, D, I, true);
        return;
    }
    L.Chosen = Entry(v, I).Id;
    L.Done = true;
}

// The next enabled item from the hot one in that direction, round the ends.
void Step(TMenuLevel& V, int Dir) {
    const int n = int(V.Menu->Items.size());
    if (n == 0) return;
    int i = V.Hot;
    // Tries each item at most once, so a menu with nothing enabled ends the loop. In a menu of 5,
    // going down from 4 gives (4 + 1 + 5) % 5 = 0 and going up from 0 gives 4. With nothing hot,
    // down starts at the first item and up at the last.
    for (int k = 0; k < n; ++k) {
        i = i < 0 ? (Dir > 0 ? 0 : n - 1) : (i + Dir + n) % n;
        if (Selectable(V, i) && Entry(V, i).Enabled()) {
            SetHot(V, i);
            return;
        }
    }
}

int ItemAt(const TMenuLevel& V, TPoint P) {
    for (size_t i = 0; i < V.Rects.size(); ++i)
        if (V.Rects[i].Contains(P)) return int(i);
    return -1;
}

// Hands the loop back to the bar, which opens its item Index next.
void MoveOnBar(TMenuLoop& L, int Index, bool Pointed) {
    const int n = int(L.Bar->Items.size());
    // Wraps in both directions: with 4 items, -1 becomes (-1 + 4) % 4 = 3 and 4 becomes 0.
    // TrackMenuBarPopup turns away an empty bar, so n is not 0.
    L.Bar->Next = (Index % n + n) % n;
    L.Bar->Pointed = Pointed;
    // Nothing is chosen; the bar learns from Next that another menu is to open.
    Cancel(L);
}

void KeyDown(TMenuLoop& L, WPARAM Key) {
    // Keys act on the deepest open level, wherever the pointer is.
    const size_t d = L.Levels.size() - 1;
    TMenuLevel& v = L.Levels[d];
    switch (Key) {
        case VK_DOWN: Step(v, 1); break;
        case VK_UP: Step(v, -1); break;
        case VK_HOME:
            // With nothing hot, Step takes the first enabled item from the top; End does the same
            // from the bottom.
            v.Hot = -1;
            Step(v, 1);
            break;
        case VK_END:
            v.Hot = -1;
            Step(v, -1);
            break;
        case VK_RIGHT:
            // Right opens the hot item's submenu if it can and otherwise moves along the bar. Left
            // closes one level first and moves along the bar from the top menu.
            if (Selectable(v, v.Hot) && SubOf(Entry(v, v.Hot)) && Entry(v, v.Hot).Enabled()) OpenSub(L, d, v.Hot, true);
            else if (L.Bar) MoveOnBar(L, L.Bar->Current + 1, false);
            break;
        case VK_LEFT:
            if (d > 0) CloseLevels(L, d);
            else if (L.Bar) MoveOnBar(L, L.Bar->Current - 1, false);
            break;
        case VK_RETURN:
            // With nothing hot, Enter goes back one level, or cancels the top menu.
            if (Selectable(v, v.Hot)) Choose(L, d, v.Hot);
            else if (d > 0) CloseLevels(L, d);
            else Cancel(L);
            break;
        case VK_ESCAPE:
            if (d > 0) {
                CloseLevels(L, d);
            } else {
                // Lets the bar tell Esc from the other ways a menu is cancelled.
                if (L.Bar) L.Bar->Escaped = true;
                Cancel(L);
            }
            break;
        case VK_MENU:
        case VK_F10: Cancel(L); break;
    }
}

// A mnemonic chooses its item when it is the only one, and steps through them otherwise;
// without any, the first letters of the items are used the same way.
void CharTyped(TMenuLoop& L, WideChar C) {
    if (C < 32) return;
    const size_t d = L.Levels.size() - 1;
    TMenuLevel& v = L.Levels[d];
    const WideChar up = AnsiUpperCase(WideString(1, C))[0];
    std::vector<int> hits;
    // The second pass runs only if no mnemonic matched; disabled items take no part in either.
    for (int pass = 0; pass < 2 && hits.empty(); ++pass)
        for (size_t i = 0; i < v.Menu->Items.size(); ++i) {
            const TMenuEntry& e = v.Menu->Items[i];
            if (e.Separator() || !e.Enabled()) continue;
            WideChar m = pass == 0 ? MnemonicChar(e.Text) : 0;
            if (pass == 1 && !e.Text.empty()) m = AnsiUpperCase(e.Text.substr(0, 1))[0];
            if (m == up) hits.push_back(int(i));
        }
    if (hits.empty()) return;
    if (hits.size() == 1) {
        SetHot(v, hits[0]);
        Choose(L, d, hits[0]);
        return;
    }
    // The hits are in rising order, so this finds the next one after the hot item: with hits 1, 4
    // and 6 and item 4 hot it is 6, and from 6 it goes back to 1.
    auto next = std::upper_bound(hits.begin(), hits.end(), v.Hot);
    SetHot(v, next == hits.end() ? hits[0] : *next);
}

void Mouse(TMenuLoop& L, const MSG& M) {
    TPoint s = LParamToPoint(M.lParam);
    // The capture sends mouse messages to the top menu's window, so the point is turned into
    // screen coordinates before it is tested against each level.
    ClientToScreen(M.hwnd, s);
    // The deepest level under the point.
    int depth = -1, item = -1;
    // A submenu overlaps its parent, so the deepest level is tested first.
    for (int k = int(L.Levels.size()) - 1; k >= 0 && depth < 0; --k) {
        TMenuLevel& v = L.Levels[size_t(k)];
        TPoint p = s;
        ScreenToClient(v.Wnd, p);
        TRect client;
        GetClientRect(v.Wnd, client);
        if (client.Contains(p)) {
            depth = k;
            item = ItemAt(v, p);
        }
    }
    // Bar items are in screen coordinates and count only where no open menu covers them.
    int barItem = -1;
    if (L.Bar && depth < 0)
        for (size_t i = 0; i < L.Bar->Items.size(); ++i)
            if (L.Bar->Items[i].Contains(s)) barItem = int(i);
    switch (M.message) {
        case WM_MOUSEMOVE:
            if (depth >= 0) {
                TMenuLevel& v = L.Levels[size_t(depth)];
                const bool sel = Selectable(v, item);
                // Pointing at the item whose submenu is open keeps it open.
                if (sel && item == v.Hot && L.Levels.size() > size_t(depth) + 1) break;
                // On a separator or the frame nothing is hot, and the submenus of this level
                // close.
                SetHot(v, sel ? item : -1);
                CloseLevels(L, size_t(depth) + 1);
                if (sel && SubOf(Entry(v, item))) OpenSub(L, size_t(depth), item, false);
            } else if (barItem >= 0 && barItem != L.Bar->Current) {
                MoveOnBar(L, barItem, true);
            }
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
            // A press inside does nothing, as the item is chosen on release. A press outside
            // cancels the menu or moves to another item of the bar; one on the current bar item
            // cancels too.
            if (depth >= 0) break;
            if (barItem >= 0 && barItem != L.Bar->Current) MoveOnBar(L, barItem, true);
            else Cancel(L);
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            // Without TPM_RIGHTBUTTON the right button does not choose. A release outside the
            // menus has no effect, so letting go of the click that opened a menu does not close
            // it.
            if (M.message == WM_RBUTTONUP && !L.RightButton) break;
            if (depth >= 0 && Selectable(L.Levels[size_t(depth)], item)) Choose(L, size_t(depth), item);
            break;
    }
}

void Paint(TMenuLoop& L, TMenuLevel& V) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(V.Wnd, ps);
    TRect c;
    GetClientRect(V.Wnd, c);
    FillRect(dc, &c, GetSysColorBrush(COLOR_MENU));
    TRect edge = c;
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
    HGDIOBJ oldFont = SelectObject(dc, L.Font);
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < V.Rects.size(); ++i) {
        const TMenuEntry& e = V.Menu->Items[i];
        TRect r = V.Rects[i];
        if (e.Separator()) {
            const int y = (r.Top + r.Bottom) / 2 - 1;
            // Two lines of one pixel, dark above light, look like a groove.
            TRect a{r.Left + 1, y, r.Right - 1, y + 1}, b{r.Left + 1, y + 1, r.Right - 1, y + 2};
            FillRect(dc, &a, GetSysColorBrush(COLOR_BTNSHADOW));
            FillRect(dc, &b, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
            continue;
        }
        const bool hot = int(i) == V.Hot;
        if (hot) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        // One ink serves the mark, the arrow and the text. Disabled wins over hot, so a grey item
        // stays grey on the highlight.
        const COLORREF ink = !e.Enabled() ? GetSysColor(COLOR_GRAYTEXT)
                             : hot        ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                          : GetSysColor(COLOR_MENUTEXT);
        HBRUSH b = CreateSolidBrush(ink);
        if (e.Flags & MF_CHECKED) {
            const int cx = r.Left + V.Gutter / 2, cy = (r.Top + r.Bottom) / 2;
            if (e.Flags & MFT_RADIOCHECK) {
                HGDIOBJ ob = SelectObject(dc, b);
                HGDIOBJ op = SelectObject(dc, GetStockObject(NULL_PEN));
                Ellipse(dc, cx - 3, cy - 3, cx + 4, cy + 4);
                SelectObject(dc, op);
                // The brush has to be out of the DC before it is deleted below.
                SelectObject(dc, ob);
            } else {
                // A tick three pixels thick.
                for (int k = 0; k < 3; ++k) {
                    TRect a{cx - 3, cy - 1 + k, cx - 2, cy + k}, d{cx - 3, cy + k, cx - 1, cy + 1 + k};
                    FillRect(dc, &a, b);
                    FillRect(dc, &d, b);
                    for (int j = 0; j < 5; ++j) {
                        TRect s{cx - 1 + j, cy + 1 + k - j, cx + j, cy + 2 + k - j};
                        FillRect(dc, &s, b);
                    }
                }
            }
        }
        if (e.Flags & MF_POPUP) {
            // A small arrow pointing right.
            const int ax = r.Right - kArrowW + 2, cy = (r.Top + r.Bottom) / 2;
            for (int k = 0; k < 4; ++k) {
                // Columns 7, 5, 3 and 1 pixels high, each centred on cy, make the triangle.
                TRect a{ax + k, cy - 3 + k, ax + k + 1, cy + 4 - k};
                FillRect(dc, &a, b);
            }
        }
        DeleteObject(b);
        SetTextColor(dc, ink);
        const size_t tab = e.Text.find(u'\t');
        const WideString text = e.Text.substr(0, tab);
        TRect t{r.Left + V.Gutter, r.Top, r.Right - 4, r.Bottom};
        DrawTextW(dc, text.c_str(), int(text.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        if (tab != WideString::npos) {
            const WideString key = e.Text.substr(tab + 1);
            // Starts 16 pixels after the widest caption, the gap Layout allowed for, so the
            // shortcuts form a column.
            TRect k{r.Left + V.Gutter + V.TextW + 16, r.Top, r.Right - 4, r.Bottom};
            DrawTextW(dc, key.c_str(), int(key.size()), &k, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        }
    }
    SelectObject(dc, oldFont);
    EndPaint(V.Wnd, ps);
}

LRESULT MenuProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // Null while the window is still being created, since its level is added afterwards; painting
    // then falls to DefWindowProc.
    TMenuLevel* v = GLoop ? LevelOf(*GLoop, Wnd) : nullptr;
    switch (Msg) {
        case WM_PAINT:
            if (!v) break;
            Paint(*GLoop, *v);
            return 0;
        case WM_ERASEBKGND: return 1;
        // Clicking in a menu must leave the active window active.
        case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
        case WM_CANCELMODE:
            if (v) Cancel(*GLoop);
            return 0;
    }
    return DefWindowProc(Wnd, Msg, wParam, lParam);
}

void RegisterMenuClass() {
    static bool done = false;
    if (done) return;
    done = true;
    WNDCLASS wc;
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = MenuProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = MENU_CLASS;
    RegisterClass(wc);
}

// Runs the loop over the menu at the point; the identifier chosen, 0 for none.
UINT_PTR RunMenu(TMenu* M, UINT Flags, int X, int Y, HWND Owner, TMenuBarLink* Bar) {
    RegisterMenuClass();
    TMenuLoop loop;
    loop.Owner = Owner;
    loop.Bar = Bar;
    loop.RightButton = (Flags & TPM_RIGHTBUTTON) != 0;
    loop.Font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    {
        // A trial layout gives the size needed to turn right, centre or bottom alignment into a
        // top left corner. OpenLevel lays the menu out again for its own level.
        TMenuLevel probe;
        probe.Menu = M;
        const TSize size = Layout(probe, loop.Font);
        if (Flags & TPM_RIGHTALIGN) X -= size.cx;
        else if (Flags & TPM_CENTERALIGN) X -= size.cx / 2;
        if (Flags & TPM_BOTTOMALIGN) Y -= size.cy;
        else if (Flags & TPM_VCENTERALIGN) Y -= size.cy / 2;
    }
    const bool notify = Owner && !(Flags & TPM_NONOTIFY);
    if (notify) SendMessage(Owner, WM_ENTERMENULOOP, TRUE, 0);
    // The windows are gone before the owner hears that the loop ended.
    const UINT_PTR chosen = [&] {
        GLoop = &loop;
        // Runs on each way out of the lambda, after the result has been taken. Submenus go first,
        // then the capture and the top window; GLoop is cleared last, so messages sent meanwhile
        // can still find the loop.
        TOnExit close([&loop] {
            CloseLevels(loop, 1);
            if (!loop.Levels.empty() && IsWindow(loop.Levels[0].Wnd)) {
                if (GetCapture() == loop.Levels[0].Wnd) ReleaseCapture();
                DestroyWindow(loop.Levels[0].Wnd);
            }
            GLoop = nullptr;
        });
        OpenLevel(loop, M, X, Y, nullptr);
        if (loop.Levels.empty()) return UINT_PTR(0);
        const HWND w = loop.Levels[0].Wnd;
        // Opened from the keyboard on a bar, the first item is hot at once.
        if (Bar && Bar->Keyboard) Step(loop.Levels[0], 1);
        // The top window holds the capture for all levels, which brings in presses outside the
        // menus too.
        SetCapture(w);

        while (!loop.Done) {
            MSG msg;
            if (!PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
                // Without a screen nothing could ever answer a menu that waits for input.
                if (GetDisplay().IsHeadless() && !MessageCanArrive()) {
                    Cancel(loop);
                    break;
                }
                PresentWindows();
                WaitMessage();
                continue;
            }
            if (msg.message == WM_QUIT) {
                // PeekMessage has removed the quit message, so it is posted again for the loop
                // outside, which has to see it too.
                PostQuitMessage(int(msg.wParam));
                Cancel(loop);
                break;
            }
            switch (msg.message) {
                case WM_KEYDOWN:
                case WM_SYSKEYDOWN:
                    // The character of a letter key comes as WM_CHAR for the mnemonics. Enter and
                    // Esc act on the menu alone: their characters would reach the focused window
                    // once the loop has ended.
                    if (msg.wParam != VK_RETURN && msg.wParam != VK_ESCAPE) TranslateMessage(msg);
                    KeyDown(loop, msg.wParam);
                    continue;
                case WM_CHAR:
                case WM_SYSCHAR: CharTyped(loop, WideChar(msg.wParam)); continue;
                // Swallowed, so key releases do not reach the focused window while the menu is
                // open.
                case WM_KEYUP:
                case WM_SYSKEYUP: continue;
            }
            // The wheel lies within the mouse range but is dispatched like the remaining messages.
            if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST && msg.message != WM_MOUSEWHEEL) {
                Mouse(loop, msg);
                continue;
            }
            TranslateMessage(msg);
            DispatchMessage(msg);
            // A dispatched message may destroy the top window or give the capture away; the menu
            // could then no longer follow the mouse, so it ends.
            if (!loop.Done && (!IsWindow(w) || GetCapture() != w)) Cancel(loop);
        }
        return loop.Chosen;
    }();
    // The owner may have been destroyed while the loop ran.
    if (notify && IsWindow(Owner)) SendMessage(Owner, WM_EXITMENULOOP, TRUE, 0);
    return chosen;
}

}  // namespace

HMENU CreatePopupMenu() {
    auto* m = new TMenu;
    Menus().insert(m);
    return m;
}

BOOL DestroyMenu(HMENU Menu) {
    TMenu* m = MenuOf(Menu);
    if (!m || (GLoop && InLoop(*GLoop, m))) return FALSE;
    // Taken out of the set before the submenus are visited, so a menu that contains itself,
    // directly or further down, is met as unknown and the recursion ends. Submenus are destroyed
    // along with the menu that holds them.
    Menus().erase(Menu);
    for (const TMenuEntry& e : m->Items)
        if (e.Flags & MF_POPUP) DestroyMenu(reinterpret_cast<HMENU>(e.Id));
    delete m;
    return TRUE;
}

BOOL IsMenu(HMENU Menu) { return MenuOf(Menu) ? TRUE : FALSE; }

BOOL AppendMenu(HMENU Menu, UINT Flags, UINT_PTR IdNewItem, std::u16string_view Text) {
    TMenu* m = MenuOf(Menu);
    if (!m) return FALSE;
    TMenuEntry e;
    // These two bits are not stored: one is a way of naming items, and the highlight is added by
    // GetMenuState from the open level.
    e.Flags = Flags & ~(MF_BYPOSITION | MF_HILITE);
    e.Id = IdNewItem;
    if (!(Flags & MF_SEPARATOR)) e.Text = WideString(Text);
    m->Items.push_back(std::move(e));
    return TRUE;
}

BOOL DeleteMenu(HMENU Menu, UINT Item, UINT Flags) {
    TMenu* m = MenuOf(Menu);
    const int i = m ? ItemIndex(m, Item, Flags) : -1;
    if (i < 0 || (GLoop && InLoop(*GLoop, m))) return FALSE;
    m->Items.erase(m->Items.begin() + i);
    return TRUE;
}

int GetMenuItemCount(HMENU Menu) {
    TMenu* m = MenuOf(Menu);
    return m ? int(m->Items.size()) : -1;
}

UINT GetMenuItemID(HMENU Menu, int Pos) {
    TMenu* m = MenuOf(Menu);
    if (!m || Pos < 0 || Pos >= int(m->Items.size())) return UINT(-1);
    return UINT(m->Items[size_t(Pos)].Id);
}

UINT GetMenuState(HMENU Menu, UINT Item, UINT Flags) {
    TMenu* m = MenuOf(Menu);
    const int i = m ? ItemIndex(m, Item, Flags) : -1;
    if (i < 0) return UINT(-1);
    UINT s = m->Items[size_t(i)].Flags;
    if (GLoop)
        for (const TMenuLevel& v : GLoop->Levels)
            if (v.Menu == m && v.Hot == i) s |= MF_HILITE;
    return s;
}

HMENU GetSubMenu(HMENU Menu, int Pos) {
    TMenu* m = MenuOf(Menu);
    if (!m || Pos < 0 || Pos >= int(m->Items.size())) return nullptr;
    // The handle comes back only while it still names a live menu.
    return SubOf(m->Items[size_t(Pos)]) ? reinterpret_cast<HMENU>(m->Items[size_t(Pos)].Id) : nullptr;
}

WideString GetMenuString(HMENU Menu, UINT Item, UINT Flags) {
    TMenu* m = MenuOf(Menu);
    const int i = m ? ItemIndex(m, Item, Flags) : -1;
    return i < 0 ? WideString() : m->Items[size_t(i)].Text;
}

DWORD CheckMenuItem(HMENU Menu, UINT Item, UINT Check) {
    TMenu* m = MenuOf(Menu);
    // Check carries two things at once: how Item is named and the new state. The old mark is
    // returned, or -1 when there is no such item.
    const int i = m ? ItemIndex(m, Item, Check) : -1;
    if (i < 0) return DWORD(-1);
    UINT& f = m->Items[size_t(i)].Flags;
    const DWORD old = f & MF_CHECKED;
    f = (f & ~MF_CHECKED) | (Check & MF_CHECKED);
    return old;
}

BOOL CheckMenuRadioItem(HMENU Menu, UINT First, UINT Last, UINT Check, UINT Flags) {
    TMenu* m = MenuOf(Menu);
    if (!m) return FALSE;
    const int a = ItemIndex(m, First, Flags), b = ItemIndex(m, Last, Flags), c = ItemIndex(m, Check, Flags);
    // The item to check must lie within the group, whose ends may come in either order. Otherwise
    // nothing is changed.
    if (a < 0 || b < 0 || c < std::min(a, b) || c > std::max(a, b)) return FALSE;
    for (int i = std::min(a, b); i <= std::max(a, b); ++i) {
        UINT& f = m->Items[size_t(i)].Flags;
        if (i == c) f |= MF_CHECKED | MFT_RADIOCHECK;
        else f &= ~MF_CHECKED;
    }
    return TRUE;
}

BOOL EnableMenuItem(HMENU Menu, UINT Item, UINT Enable) {
    TMenu* m = MenuOf(Menu);
    const int i = m ? ItemIndex(m, Item, Enable) : -1;
    if (i < 0) return -1;
    UINT& f = m->Items[size_t(i)].Flags;
    const UINT old = f & (MF_GRAYED | MF_DISABLED);
    // Both bits are replaced together, so passing neither enables the item.
    f = (f & ~(MF_GRAYED | MF_DISABLED)) | (Enable & (MF_GRAYED | MF_DISABLED));
    return BOOL(old);
}

BOOL EndMenu() {
    if (!GLoop) return FALSE;
    // The loop ends once the message in hand is dealt with; until then the windows stay open.
    Cancel(*GLoop);
    return TRUE;
}

BOOL TrackPopupMenu(HMENU Menu, UINT Flags, int X, int Y, int, HWND Owner, const TRect*) {
    TMenu* m = MenuOf(Menu);
    // GLoop holds a single loop, so a menu cannot be tracked while another is open.
    if (!m || GLoop || m->Items.empty()) return FALSE;
    const UINT_PTR chosen = RunMenu(m, Flags, X, Y, Owner, nullptr);
    if (Flags & TPM_RETURNCMD) return BOOL(chosen);
    if (!chosen) return FALSE;
    // Posted, not sent, so the owner handles the command later from a message loop and not inside
    // this call.
    if (Owner && IsWindow(Owner)) PostMessage(Owner, WM_COMMAND, WPARAM(chosen), 0);
    return TRUE;
}

UINT_PTR TrackMenuBarPopup(HMENU Menu, int X, int Y, HWND Owner, TMenuBarLink& Link) {
    // -1 tells the caller that no other bar item is to open, unless MoveOnBar replaces it during
    // the loop.
    Link.Next = -1;
    Link.Pointed = false;
    TMenu* m = MenuOf(Menu);
    if (!m || GLoop || m->Items.empty() || Link.Items.empty()) {
        Link.Escaped = false;
        return 0;
    }
    return RunMenu(m, TPM_RETURNCMD, X, Y, Owner, &Link);
}

}  // namespace tarvex
