// Pop-up menus and their loop.
#include "platform/user/Menu.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/rtl/Strings.h"
#include "platform/user/Cursors.h"
#include "platform/user/Dialogs.h"
#include "platform/user/Display.h"
#include "platform/user/Paint.h"
#include "platform/user/SysColors.h"
#include "platform/user/User.h"

namespace tarvex {

// A menu handle points at the menu itself.
struct HMENU__ {};

namespace {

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
    static auto* s = new std::unordered_set<HMENU>;
    return *s;
}

TMenu* MenuOf(HMENU H) { return H && Menus().count(H) ? static_cast<TMenu*>(H) : nullptr; }

// The position of an item named by command or position; -1 when there is none.
int ItemIndex(const TMenu* M, UINT Item, UINT Flags) {
    if (Flags & MF_BYPOSITION) return Item < M->Items.size() ? int(Item) : -1;
    for (size_t i = 0; i < M->Items.size(); ++i)
        if (!M->Items[i].Separator() && M->Items[i].Id == Item) return int(i);
    return -1;
}

constexpr int kFrame = 3;

// --- The loop --------------------------------------------------------------------------------

struct TMenuLoop {
    TMenu* Menu = nullptr;
    HWND Wnd = nullptr;
    HFONT Font = nullptr;
    std::vector<TRect> Rects;   // client coordinates
    int Gutter = 0;
    int Hot = -1;
    bool Done = false;
    UINT_PTR Chosen = 0;
    bool RightButton = false;
};

TMenuLoop* GLoop = nullptr;

bool Selectable(const TMenuLoop& L, int I) {
    return I >= 0 && I < int(L.Menu->Items.size()) && !L.Menu->Items[size_t(I)].Separator();
}

void SetHot(TMenuLoop& L, int I) {
    if (I == L.Hot) return;
    L.Hot = I;
    InvalidateRect(L.Wnd, nullptr, FALSE);
}

void Choose(TMenuLoop& L, int I) {
    if (!Selectable(L, I) || !L.Menu->Items[size_t(I)].Enabled()) return;
    L.Chosen = L.Menu->Items[size_t(I)].Id;
    L.Done = true;
}

void Cancel(TMenuLoop& L) {
    L.Chosen = 0;
    L.Done = true;
}

// The next enabled item from the hot one in that direction, round the ends.
void Step(TMenuLoop& L, int Dir) {
    const int n = int(L.Menu->Items.size());
    if (n == 0) return;
    int i = L.Hot;
    for (int k = 0; k < n; ++k) {
        i = i < 0 ? (Dir > 0 ? 0 : n - 1) : (i + Dir + n) % n;
        if (Selectable(L, i) && L.Menu->Items[size_t(i)].Enabled()) {
            SetHot(L, i);
            return;
        }
    }
}

int ItemAt(const TMenuLoop& L, TPoint P) {
    for (size_t i = 0; i < L.Rects.size(); ++i)
        if (L.Rects[i].Contains(P)) return int(i);
    return -1;
}

void KeyDown(TMenuLoop& L, WPARAM Key) {
    switch (Key) {
        case VK_DOWN: Step(L, 1); break;
        case VK_UP: Step(L, -1); break;
        case VK_HOME:
            L.Hot = -1;
            Step(L, 1);
            break;
        case VK_END:
            L.Hot = -1;
            Step(L, -1);
            break;
        case VK_RETURN:
            if (Selectable(L, L.Hot)) Choose(L, L.Hot);
            else Cancel(L);
            break;
        case VK_ESCAPE:
        case VK_MENU:
        case VK_F10: Cancel(L); break;
    }
}

// A mnemonic chooses its item when it is the only one, and steps through them otherwise;
// without any, the first letters of the items are used the same way.
void CharTyped(TMenuLoop& L, WideChar C) {
    if (C < 32) return;
    const WideChar up = AnsiUpperCase(WideString(1, C))[0];
    std::vector<int> hits;
    for (int pass = 0; pass < 2 && hits.empty(); ++pass)
        for (size_t i = 0; i < L.Menu->Items.size(); ++i) {
            const TMenuEntry& e = L.Menu->Items[i];
            if (e.Separator() || !e.Enabled()) continue;
            WideChar m = pass == 0 ? MnemonicChar(e.Text) : 0;
            if (pass == 1 && !e.Text.empty()) m = AnsiUpperCase(e.Text.substr(0, 1))[0];
            if (m == up) hits.push_back(int(i));
        }
    if (hits.empty()) return;
    if (hits.size() == 1) {
        SetHot(L, hits[0]);
        Choose(L, hits[0]);
        return;
    }
    auto next = std::upper_bound(hits.begin(), hits.end(), L.Hot);
    SetHot(L, next == hits.end() ? hits[0] : *next);
}

void Mouse(TMenuLoop& L, const MSG& M) {
    TPoint p = LParamToPoint(M.lParam);
    if (M.hwnd != L.Wnd) {
        TPoint s = p;
        ClientToScreen(M.hwnd, s);
        p = s;
        ScreenToClient(L.Wnd, p);
    }
    TRect client;
    GetClientRect(L.Wnd, client);
    const bool inside = client.Contains(p);
    const int item = ItemAt(L, p);
    switch (M.message) {
        case WM_MOUSEMOVE:
            if (inside) SetHot(L, Selectable(L, item) ? item : -1);
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
            if (!inside) Cancel(L);
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            if (M.message == WM_RBUTTONUP && !L.RightButton) break;
            if (inside && Selectable(L, item)) Choose(L, item);
            break;
    }
}

void Paint(TMenuLoop& L) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(L.Wnd, ps);
    TRect c;
    GetClientRect(L.Wnd, c);
    FillRect(dc, &c, GetSysColorBrush(COLOR_MENU));
    TRect edge = c;
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
    HGDIOBJ oldFont = SelectObject(dc, L.Font);
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < L.Rects.size(); ++i) {
        const TMenuEntry& e = L.Menu->Items[i];
        TRect r = L.Rects[i];
        if (e.Separator()) {
            const int y = (r.Top + r.Bottom) / 2 - 1;
            TRect a{r.Left + 1, y, r.Right - 1, y + 1}, b{r.Left + 1, y + 1, r.Right - 1, y + 2};
            FillRect(dc, &a, GetSysColorBrush(COLOR_BTNSHADOW));
            FillRect(dc, &b, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
            continue;
        }
        const bool hot = int(i) == L.Hot;
        if (hot) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        const COLORREF ink = !e.Enabled() ? GetSysColor(COLOR_GRAYTEXT)
                             : hot        ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                          : GetSysColor(COLOR_MENUTEXT);
        if (e.Flags & MF_CHECKED) {
            const int cx = r.Left + L.Gutter / 2, cy = (r.Top + r.Bottom) / 2;
            HBRUSH b = CreateSolidBrush(ink);
            if (e.Flags & MFT_RADIOCHECK) {
                HGDIOBJ ob = SelectObject(dc, b);
                HGDIOBJ op = SelectObject(dc, GetStockObject(NULL_PEN));
                Ellipse(dc, cx - 3, cy - 3, cx + 4, cy + 4);
                SelectObject(dc, op);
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
            DeleteObject(b);
        }
        SetTextColor(dc, ink);
        TRect t{r.Left + L.Gutter, r.Top, r.Right - 4, r.Bottom};
        DrawTextW(dc, e.Text.c_str(), int(e.Text.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
    SelectObject(dc, oldFont);
    EndPaint(L.Wnd, ps);
}

LRESULT MenuProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    TMenuLoop* l = GLoop && GLoop->Wnd == Wnd ? GLoop : nullptr;
    switch (Msg) {
        case WM_PAINT:
            if (!l) break;
            Paint(*l);
            return 0;
        case WM_ERASEBKGND: return 1;
        case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
        case WM_CANCELMODE:
            if (l) Cancel(*l);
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

// Lays the items out and gives the client size the menu needs.
TSize Layout(TMenuLoop& L) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, L.Font);
    SIZE probe{};
    GetTextExtentPoint32W(dc, u"Wg", 2, &probe);
    const int itemH = std::max<int>(probe.cy + 6, 17), sepH = 8;
    L.Gutter = itemH;
    int textW = 0;
    for (const TMenuEntry& e : L.Menu->Items) {
        if (e.Separator()) continue;
        TRect r{0, 0, 0, 0};
        DrawTextW(dc, e.Text.c_str(), int(e.Text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
        textW = std::max(textW, r.Width());
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    const int width = L.Gutter + textW + 20;
    int y = kFrame;
    L.Rects.clear();
    for (const TMenuEntry& e : L.Menu->Items) {
        const int h = e.Separator() ? sepH : itemH;
        L.Rects.push_back(TRect{kFrame, y, kFrame + width, y + h});
        y += h;
    }
    return TSize{width + 2 * kFrame, y + kFrame};
}

}  // namespace

HMENU CreatePopupMenu() {
    auto* m = new TMenu;
    Menus().insert(m);
    return m;
}

BOOL DestroyMenu(HMENU Menu) {
    TMenu* m = MenuOf(Menu);
    if (!m || (GLoop && GLoop->Menu == m)) return FALSE;
    Menus().erase(Menu);
    delete m;
    return TRUE;
}

BOOL IsMenu(HMENU Menu) { return MenuOf(Menu) ? TRUE : FALSE; }

BOOL AppendMenu(HMENU Menu, UINT Flags, UINT_PTR IdNewItem, std::u16string_view Text) {
    TMenu* m = MenuOf(Menu);
    if (!m) return FALSE;
    TMenuEntry e;
    e.Flags = Flags & ~(MF_BYPOSITION | MF_HILITE);
    e.Id = IdNewItem;
    if (!(Flags & MF_SEPARATOR)) e.Text = WideString(Text);
    m->Items.push_back(std::move(e));
    return TRUE;
}

BOOL DeleteMenu(HMENU Menu, UINT Item, UINT Flags) {
    TMenu* m = MenuOf(Menu);
    const int i = m ? ItemIndex(m, Item, Flags) : -1;
    if (i < 0 || (GLoop && GLoop->Menu == m)) return FALSE;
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
    if (GLoop && GLoop->Menu == m && GLoop->Hot == i) s |= MF_HILITE;
    return s;
}

WideString GetMenuString(HMENU Menu, UINT Item, UINT Flags) {
    TMenu* m = MenuOf(Menu);
    const int i = m ? ItemIndex(m, Item, Flags) : -1;
    return i < 0 ? WideString() : m->Items[size_t(i)].Text;
}

DWORD CheckMenuItem(HMENU Menu, UINT Item, UINT Check) {
    TMenu* m = MenuOf(Menu);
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
    f = (f & ~(MF_GRAYED | MF_DISABLED)) | (Enable & (MF_GRAYED | MF_DISABLED));
    return BOOL(old);
}

BOOL EndMenu() {
    if (!GLoop) return FALSE;
    Cancel(*GLoop);
    return TRUE;
}

BOOL TrackPopupMenu(HMENU Menu, UINT Flags, int X, int Y, int, HWND Owner, const TRect*) {
    TMenu* m = MenuOf(Menu);
    if (!m || GLoop || m->Items.empty()) return FALSE;
    RegisterMenuClass();

    TMenuLoop loop;
    loop.Menu = m;
    loop.RightButton = (Flags & TPM_RIGHTBUTTON) != 0;
    loop.Font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    const TSize size = Layout(loop);
    if (Flags & TPM_RIGHTALIGN) X -= size.cx;
    else if (Flags & TPM_CENTERALIGN) X -= size.cx / 2;
    if (Flags & TPM_BOTTOMALIGN) Y -= size.cy;
    else if (Flags & TPM_VCENTERALIGN) Y -= size.cy / 2;
    // Kept on the screen: a menu that would run off the bottom opens above the point.
    const TRect work = GetScreenRect();
    if (X + size.cx > work.Right) X = work.Right - size.cx;
    if (Y + size.cy > work.Bottom) Y = std::max<int>(Y - size.cy, work.Top);
    X = std::max<int>(X, work.Left);
    Y = std::max<int>(Y, work.Top);

    const bool notify = Owner && !(Flags & TPM_NONOTIFY);
    if (notify) SendMessage(Owner, WM_ENTERMENULOOP, TRUE, 0);
    HWND w = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, MENU_CLASS, u"", WS_POPUP, X, Y,
                            size.cx, size.cy, Owner, nullptr, nullptr, nullptr);
    if (!w) return FALSE;
    loop.Wnd = w;
    GLoop = &loop;
    struct TLoopGuard {
        ~TLoopGuard() { GLoop = nullptr; }
    } guard;
    ShowWindow(w, SW_SHOWNOACTIVATE);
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
            PostQuitMessage(int(msg.wParam));
            Cancel(loop);
            break;
        }
        switch (msg.message) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                // The character of a letter key comes as WM_CHAR for the mnemonics.
                TranslateMessage(msg);
                KeyDown(loop, msg.wParam);
                continue;
            case WM_CHAR:
            case WM_SYSCHAR: CharTyped(loop, WideChar(msg.wParam)); continue;
            case WM_KEYUP:
            case WM_SYSKEYUP: continue;
        }
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST && msg.message != WM_MOUSEWHEEL) {
            Mouse(loop, msg);
            continue;
        }
        TranslateMessage(msg);
        DispatchMessage(msg);
        if (!loop.Done && (!IsWindow(w) || GetCapture() != w)) Cancel(loop);
    }

    if (IsWindow(w)) {
        if (GetCapture() == w) ReleaseCapture();
        DestroyWindow(w);
    }
    if (notify && IsWindow(Owner)) SendMessage(Owner, WM_EXITMENULOOP, TRUE, 0);
    if (Flags & TPM_RETURNCMD) return BOOL(loop.Chosen);
    if (!loop.Chosen) return FALSE;
    if (Owner && IsWindow(Owner)) PostMessage(Owner, WM_COMMAND, WPARAM(loop.Chosen), 0);
    return TRUE;
}

}  // namespace tarvex
