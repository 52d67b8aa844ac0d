/*
 * Draws a form's menu bar and runs its menu mode. Measure keeps the visible items and their
 * rectangles in two lists with matching indexes, which painting, hit testing and mnemonic search
 * share. A click or a menu key enters through Track; RunMode then loops, either showing a
 * drop-down by DropDown or reading messages itself, until an item is chosen or the mode is left.
 * The lists stay as they are while the mode runs, since the hot item is held as an index into
 * them, and are measured again when it ends.
 */
#include "../rtl/Restore.h"
#include "MenuBar.h"

#include <algorithm>

#include "../rtl/Strings.h"
#include "../user/Dialogs.h"
#include "../user/Display.h"
#include "../user/Menu.h"
#include "../user/Paint.h"
#include "../user/SysColors.h"
#include "../user/User.h"
#include "Forms.h"
#include "Menus.h"

namespace tarvex {

namespace {

constexpr int kPadX = 6;   // room either side of an item's caption

HFONT BarFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

}  // namespace

// The menu is passed as the owner, and Menu casts the owner back, so a bar must not be owned by
// anything else. The height comes from the first item, or is 20 when there is none.
TMenuBar::TMenuBar(TMainMenu* AMenu) : TCustomControl(AMenu) {
    Measure();
    SetHeight(FRects.empty() ? 20 : FRects[0].Height());
}

TMenuBar::~TMenuBar() = default;

TMainMenu* TMenuBar::Menu() const { return static_cast<TMainMenu*>(GetOwner()); }

void TMenuBar::Measure() {
    FItems.clear();
    FRects.clear();
    TMenuItem* root = Menu() ? Menu()->GetItems() : nullptr;
    if (!root) return;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, BarFont());
    SIZE probe{};
    GetTextExtentPoint32W(dc, u"Wg", 2, &probe);
    // The height follows the font but is at least 19: a text height of 13 gives 20, one of 11
    // gives 19.
    const int h = std::max<int>(probe.cy + 7, 19);
    int x = 0;
    for (int i = 0; i < root->GetCount(); ++i) {
        TMenuItem* m = root->GetItem(i);
        if (!m->GetVisible() || m->IsLine()) continue;
        TRect r{0, 0, 0, 0};
        const WideString& c = m->GetCaption();
        DrawTextW(dc, c.c_str(), int(c.size()), &r, DT_SINGLELINE | DT_CALCRECT);
        // DT_CALCRECT only measures. A caption 30 wide takes 42 with the padding, so after a first
        // item like that the next starts at x = 42.
        const int w = r.Width() + 2 * kPadX;
        FItems.push_back(m);
        FRects.push_back(TRect{x, 0, x + w, h});
        x += w;
    }
    // The font is taken out of the device context before the context is deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
}

void TMenuBar::ItemsChanged() {
    // Measuring now could shift the items under FHot and the item count RunMode holds, so during
    // the mode the bar is only repainted; RunMode measures on its way out.
    if (FTracking) {
        Invalidate();
        return;
    }
    Measure();
    Invalidate();
}

int TMenuBar::GetItemCount() { return int(FItems.size()); }

TMenuItem* TMenuBar::GetBarItem(int Index) {
    return Index >= 0 && Index < GetItemCount() ? FItems[size_t(Index)] : nullptr;
}

TRect TMenuBar::GetItemRect(int Index) {
    return Index >= 0 && Index < GetItemCount() ? FRects[size_t(Index)] : TRect{0, 0, 0, 0};
}

int TMenuBar::ItemAtPos(TPoint P) {
    for (size_t i = 0; i < FRects.size(); ++i)
        if (FRects[i].Contains(P)) return int(i);
    return -1;
}

int TMenuBar::FindMnemonic(WideChar C) {
    // C is upper-cased before the comparison, so "f" and "F" find the same item. Disabled items
    // are passed over, and the first match wins.
    const WideChar up = AnsiUpperCase(WideString(1, C))[0];
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->GetEnabled() && MnemonicChar(FItems[i]->GetCaption()) == up) return int(i);
    return -1;
}

void TMenuBar::SetHot(int Index, bool Dropped) {
    if (FHot == Index && FDropped == Dropped) return;
    FHot = Index;
    FDropped = Dropped;
    Invalidate();
    // Paints at once instead of waiting for a paint message, so the highlight is right before a
    // drop-down opens.
    Update();
}

void TMenuBar::Paint() {
    HDC dc = GetCanvasHandle();
    TRect c = GetClientRect();
    FillRect(dc, &c, GetSysColorBrush(COLOR_MENU));
    HGDIOBJ old = SelectObject(dc, BarFont());
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < FItems.size(); ++i) {
        TRect r = FRects[i];
        const bool hot = int(i) == FHot;
        if (hot) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        // Disabled wins over hot: a disabled hot item has the highlight behind it but keeps its
        // gray text.
        SetTextColor(dc, !FItems[i]->GetEnabled() ? GetSysColor(COLOR_GRAYTEXT)
                         : hot                    ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                                  : GetSysColor(COLOR_MENUTEXT));
        const WideString& t = FItems[i]->GetCaption();
        DrawTextW(dc, t.c_str(), int(t.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    SelectObject(dc, old);
}

void TMenuBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    const int i = ItemAtPos(TPoint{X, Y});
    // Track returns only when the menu mode is over and the chosen item has been clicked.
    if (i >= 0) Track(i, true, false);
}

// FHot must be a valid index here; RunMode sees to it with SetHot before each call.
TMenuItem* TMenuBar::DropDown(bool Keyboard, int& Next, bool& Pointed, bool& Escaped) {
    TMenuItem* item = FItems[size_t(FHot)];
    // An item is clicked as its drop-down opens, so it can bring its items up to date.
    item->Click();
    if (item->GetCount() == 0) return item->GetEnabled() ? item : nullptr;
    TMenuBarLink link;
    link.Bar = GetHandle();
    for (const TRect& r : FRects) {
        // The rectangles are passed in screen coordinates, and the drop-down opens at the lower
        // left corner of its item.
        const TPoint a = ClientToScreen(TPoint{r.Left, r.Top}), b = ClientToScreen(TPoint{r.Right, r.Bottom});
        link.Items.push_back(TRect{a.X, a.Y, b.X, b.Y});
    }
    link.Current = FHot;
    link.Keyboard = Keyboard;
    std::vector<TMenuItem*> commands;
    HMENU menu = BuildMenuHandle(item, commands);
    const TRect at = link.Items[size_t(FHot)];
    TCustomForm* form = GetParentForm(this);
    const UINT_PTR chosen = item->GetEnabled()
                                ? TrackMenuBarPopup(menu, at.Left, at.Bottom, form ? form->GetHandle() : nullptr, link)
                                : 0;
    DestroyMenu(menu);
    Next = link.Next;
    Pointed = link.Pointed;
    Escaped = link.Escaped;
    // Identifiers count from 1, so 0 means nothing was chosen and 3 stands for commands[2].
    return chosen >= 1 && chosen <= commands.size() ? commands[chosen - 1] : nullptr;
}

void TMenuBar::Track(int Index, bool Drop, bool Keyboard) {
    // The mode has ended before the command runs, as after any menu.
    if (TMenuItem* chosen = RunMode(Index, Drop, Keyboard)) chosen->Click();
}

TMenuItem* TMenuBar::RunMode(int Index, bool Drop, bool Keyboard) {
    // A second call while the mode runs does nothing. The bar also needs at least one item, for
    // the clamp and the remainders by n below.
    if (FTracking || FItems.empty()) return nullptr;
    FTracking = true;
    TOnExit untrack([this] {
        FTracking = false;
        SetHot(-1, false);
        Measure();
    });
    const int n = GetItemCount();
    Index = std::clamp(Index, 0, n - 1);
    // A drop-down opened straight by Alt and its letter closes with its Esc, menu mode and
    // all, so that typing goes on where it was; one opened from the bar goes back to the bar.
    const bool byLetter = Drop && Keyboard;
    SetHot(Index, Drop);
    TMenuItem* chosen = nullptr;
    while (true) {
        if (Drop) {
            SetHot(FHot, true);
            int next = -1;
            bool pointed = false, escaped = false;
            chosen = DropDown(Keyboard, next, pointed, escaped);
            if (chosen) break;
            if (next >= 0) {
                SetHot(next, true);
                // The neighbour drops down in the way it was reached: by pointing, or else as from
                // the keyboard.
                Keyboard = !pointed;
                continue;
            }
            // A drop-down closed without a choice, a neighbour or Esc ends the mode.
            if (!escaped || byLetter) break;
            Drop = false;
            SetHot(FHot, false);
        }
        // Keyboard mode: the bar takes the keys until an item drops down or the mode ends.
        MSG msg;
        if (!PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
            // With no display and no message able to come, waiting would never end.
            if (GetDisplay().IsHeadless() && !MessageCanArrive()) break;
            PresentWindows();
            WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT) {
            // The quit message is posted again so that the message loop outside this one sees it
            // too.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        bool leave = false;
        switch (msg.message) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                switch (msg.wParam) {
                    // Adding n keeps the remainder from going negative: with 4 items, Left from
                    // item 0 gives (0 + 4 - 1) % 4 = 3.
                    case VK_LEFT: SetHot((FHot + n - 1) % n, false); break;
                    case VK_RIGHT: SetHot((FHot + 1) % n, false); break;
                    case VK_DOWN:
                    case VK_UP:
                    case VK_RETURN:
                        Drop = true;
                        Keyboard = true;
                        break;
                    case VK_ESCAPE:
                    case VK_MENU:
                    case VK_F10: leave = true; break;
                    // Other keys are turned into character messages, which come back through this
                    // loop and are matched against the mnemonics.
                    default: TranslateMessage(msg);
                }
                break;
            case WM_CHAR:
            case WM_SYSCHAR:
                if (const int i = FindMnemonic(WideChar(msg.wParam)); i >= 0) {
                    SetHot(i, false);
                    Drop = true;
                    Keyboard = true;
                }
                break;
            case WM_KEYUP:
            // Key releases are swallowed, such as that of the F10 that started the mode.
            case WM_SYSKEYUP: break;
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
            case WM_MBUTTONDOWN: {
                // The point is relative to the window that was pressed, which need not be the bar,
                // so it goes through screen coordinates to the bar's own.
                TPoint p = LParamToPoint(msg.lParam);
                ::tarvex::ClientToScreen(msg.hwnd, p);
                const int i = msg.message == WM_LBUTTONDOWN ? ItemAtPos(ScreenToClient(p)) : -1;
                if (i >= 0) {
                    SetHot(i, true);
                    Drop = true;
                    Keyboard = false;
                } else {
                    // A press elsewhere ends the mode and goes where it was meant to.
                    leave = true;
                    DispatchMessage(msg);
                }
                break;
            }
            default:
                TranslateMessage(msg);
                DispatchMessage(msg);
        }
        // A break inside the switch leaves only the switch, so the flag carries the decision out
        // to the loop.
        if (leave) break;
    }
    return chosen;
}

}  // namespace tarvex
