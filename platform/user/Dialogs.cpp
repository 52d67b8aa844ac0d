// The dialog manager and the static text class.
#include "Dialogs.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "../gdi/Gdi.h"
#include "../rtl/Strings.h"
#include "ButtonWindow.h"
#include "ControlClass.h"
#include "Cursors.h"
#include "Display.h"
#include "EditWindow.h"
#include "Paint.h"
#include "SysColors.h"
#include "User.h"

namespace tarvex {

namespace {

// The dialog's controls in the order they were made (the window system puts each new child
// on top, so that is the z-order read backwards).
std::vector<HWND> Controls(HWND Dlg) {
    std::vector<HWND> v;
    // A fresh snapshot on each call: a control created or destroyed while a caller sends messages
    // does not show up in the list it already holds.
    for (HWND h = GetWindow(Dlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) v.push_back(h);
    std::reverse(v.begin(), v.end());
    return v;
}

LONG_PTR StyleOf(HWND W) { return GetWindowLongPtr(W, GWL_STYLE); }
bool Usable(HWND W) { return IsWindowVisible(W) && IsWindowEnabled(W); }
bool IsButtonClass(HWND W) { return GetClassName(W) == WideString(WC_BUTTON); }
DWORD ButtonType(HWND W) { return DWORD(StyleOf(W)) & BS_TYPEMASK; }

// The dialog's direct child that holds W.
HWND ChildOf(HWND Dlg, HWND W) {
    while (W && GetParent(W) != Dlg) W = GetParent(W);
    // Focus can sit deep inside a composite control, so the climb stops at the window directly
    // under Dlg. Null comes back for a null W, for Dlg itself and for a window outside the dialog.
    return W;
}

HWND DefaultButton(HWND Dlg) {
    const LRESULT def = SendMessage(Dlg, DM_GETDEFID, 0, 0);
    // The reply holds an identifier in its low word only when the high word is DC_HASDEFID. A
    // reply without that mark, or an identifier no control has, falls through to the search by
    // button style.
    if (HIWORD(def) == DC_HASDEFID)
        if (HWND b = GetDlgItem(Dlg, LOWORD(def))) return b;
    for (HWND h : Controls(Dlg))
        if (IsButtonClass(h) && ButtonType(h) == BS_DEFPUSHBUTTON) return h;
    return nullptr;
}

void Press(HWND Dlg, HWND Button) {
    if (!Button || !IsWindowEnabled(Button)) return;
    // The dialog gets the command directly, as if the button had reported a click; the button
    // itself receives nothing. Since the notification code is in the high word, the identifier is
    // cut to 16 bits.
    SendMessage(Dlg, WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(Button)), BN_CLICKED), reinterpret_cast<LPARAM>(Button));
}

void FocusControl(HWND Ctl) {
    SetFocus(Ctl);
    // The range 0 to -1 selects the whole text.
    if (SendMessage(Ctl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessage(Ctl, EM_SETSEL, 0, -1);
}

// The control whose mnemonic is C: a button is pressed (a check box or radio button also
// takes the focus), a label hands the focus to the next control that can take it.
bool Accelerator(HWND Dlg, WideChar C) {
    // MnemonicChar returns upper case, so the typed character is raised too and "&x" answers both
    // x and X.
    const WideChar up = AnsiUpperCase(WideString(1, C))[0];
    const std::vector<HWND> v = Controls(Dlg);
    for (size_t i = 0; i < v.size(); ++i) {
        HWND h = v[i];
        if (!IsWindowVisible(h) || MnemonicChar(GetWindowText(h)) != up) continue;
        if (IsButtonClass(h)) {
            // A disabled button is passed over rather than ending the search, so a later control
            // with the same mnemonic can still answer.
            if (!IsWindowEnabled(h)) continue;
            const DWORD t = ButtonType(h);
            if (t == BS_GROUPBOX) continue;
            if (t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON) {
                Press(Dlg, h);
            } else {
                SetFocus(h);
                SendMessage(h, BM_CLICK, 0, 0);
            }
            return true;
        }
        if (GetClassName(h) == WideString(WC_STATIC) && !(StyleOf(h) & SS_NOPREFIX)) {
            // Hidden or disabled controls and further labels are skipped. When nothing usable
            // follows, the outer loop goes on looking for another control with this mnemonic.
            for (size_t j = i + 1; j < v.size(); ++j)
                if (Usable(v[j]) && GetClassName(v[j]) != WideString(WC_STATIC)) {
                    FocusControl(v[j]);
                    return true;
                }
        }
    }
    return false;
}

}  // namespace

WideChar MnemonicChar(std::u16string_view Caption) {
    // Testing i + 1 against the size leaves a trailing "&" out and copes with an empty caption. In
    // "Save && E&xit" the pair at 5 and 6 is skipped as a whole, then the "&" at 9 yields X.
    for (size_t i = 0; i + 1 < Caption.size(); ++i)
        if (Caption[i] == u'&') {
            if (Caption[i + 1] == u'&') {
                ++i;
                continue;
            }
            return AnsiUpperCase(Caption.substr(i + 1, 1))[0];
        }
    return 0;
}

// Looks at direct children only, from the top of the z-order down; if two share an identifier, the
// one higher up is found.
HWND GetDlgItem(HWND Dlg, int Id) {
    for (HWND h = GetWindow(Dlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (GetDlgCtrlID(h) == Id) return h;
    return nullptr;
}

int GetDlgCtrlID(HWND Wnd) { return Wnd ? int(GetWindowLongPtr(Wnd, GWLP_ID)) : 0; }

LRESULT SendDlgItemMessage(HWND Dlg, int Id, UINT Msg, WPARAM wParam, LPARAM lParam) {
    HWND h = GetDlgItem(Dlg, Id);
    // A missing control gives 0, which a caller cannot tell from a control that answered 0.
    return h ? SendMessage(h, Msg, wParam, lParam) : 0;
}

BOOL SetDlgItemText(HWND Dlg, int Id, std::u16string_view Text) {
    HWND h = GetDlgItem(Dlg, Id);
    return h ? SetWindowText(h, Text) : FALSE;
}

WideString GetDlgItemText(HWND Dlg, int Id) {
    HWND h = GetDlgItem(Dlg, Id);
    return h ? GetWindowText(h) : WideString();
}

BOOL CheckDlgButton(HWND Dlg, int Id, UINT Check) {
    HWND h = GetDlgItem(Dlg, Id);
    if (!h) return FALSE;
    SendMessage(h, BM_SETCHECK, Check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND Dlg, int Id) { return UINT(SendDlgItemMessage(Dlg, Id, BM_GETCHECK, 0, 0)); }

HWND GetNextDlgTabItem(HWND Dlg, HWND Ctl, BOOL Previous) {
    const std::vector<HWND> v = Controls(Dlg);
    if (v.empty()) return nullptr;
    const HWND from = ChildOf(Dlg, Ctl);
    const auto at = std::find(v.begin(), v.end(), from);
    const int n = int(v.size());
    // When Ctl is not among the controls, as when the dialog itself has the focus, the start is
    // chosen so that the first step lands on the first control, or on the last one for Previous.
    int i = at == v.end() ? (Previous ? 0 : n - 1) : int(at - v.begin());
    for (int k = 0; k < n; ++k) {
        // Adding n - 1 steps back without going negative: with 5 controls, index 0 becomes (0 + 4)
        // % 5 = 4. The n steps end on the starting control, so it is tried last.
        i = (i + (Previous ? n - 1 : 1)) % n;
        if ((StyleOf(v[size_t(i)]) & WS_TABSTOP) && Usable(v[size_t(i)])) return v[size_t(i)];
    }
    return Ctl;
}

std::vector<HWND> GetDlgGroupItems(HWND Dlg, HWND Ctl) {
    const std::vector<HWND> v = Controls(Dlg);
    const auto at = std::find(v.begin(), v.end(), ChildOf(Dlg, Ctl));
    if (at == v.end()) return {};
    // The group: from the WS_GROUP control at or before Ctl to the one before the next.
    size_t first = size_t(at - v.begin());
    while (first > 0 && !(StyleOf(v[first]) & WS_GROUP)) --first;
    // Starts one past the group's first control, whose own WS_GROUP would otherwise end the group
    // at once. With WS_GROUP on controls 0 and 2 of four, Ctl at 1 gives first 0 and last 2, so
    // controls 0 and 1.
    size_t last = first + 1;
    while (last < v.size() && !(StyleOf(v[last]) & WS_GROUP)) ++last;
    return std::vector<HWND>(v.begin() + long(first), v.begin() + long(last));
}

// Walks the group as a ring like GetNextDlgTabItem, but WS_TABSTOP plays no part: the arrows also
// reach controls that Tab skips.
HWND GetNextDlgGroupItem(HWND Dlg, HWND Ctl, BOOL Previous) {
    const std::vector<HWND> g = GetDlgGroupItems(Dlg, Ctl);
    const auto at = std::find(g.begin(), g.end(), ChildOf(Dlg, Ctl));
    if (at == g.end()) return Ctl;
    const int n = int(g.size());
    int i = int(at - g.begin());
    for (int k = 0; k < n; ++k) {
        i = (i + (Previous ? n - 1 : 1)) % n;
        HWND h = g[size_t(i)];
        if (Usable(h) && !(IsButtonClass(h) && ButtonType(h) == BS_GROUPBOX)) return h;
    }
    return Ctl;
}

BOOL IsDialogMessage(HWND Dlg, MSG& Msg) {
    // FALSE leaves the message untouched, and the caller's loop must then translate and dispatch
    // it itself.
    if (!Dlg || !IsWindow(Dlg) || !Msg.hwnd || (Msg.hwnd != Dlg && !IsChild(Dlg, Msg.hwnd))) return FALSE;
    // Answers TRUE because the message has been dispatched here; a caller that dispatched it again
    // would deliver it twice.
    auto pass = [&] {
        TranslateMessage(Msg);
        DispatchMessage(Msg);
        return TRUE;
    };
    // The message goes along in lParam, so a control can decide key by key what it wants to keep.
    const LRESULT code = SendMessage(Msg.hwnd, WM_GETDLGCODE, Msg.wParam, reinterpret_cast<LPARAM>(&Msg));
    // Tab is exempt: a control keeps it only through DLGC_WANTTAB, not by wanting this message.
    if (code & DLGC_WANTMESSAGE && Msg.message == WM_KEYDOWN && Msg.wParam != VK_TAB) return pass();
    HWND focus = GetFocus();
    switch (Msg.message) {
        case WM_KEYDOWN:
            switch (Msg.wParam) {
                case VK_TAB:
                    // This break leaves only the inner switch; the key then reaches pass() at the
                    // end and so the control.
                    if (code & DLGC_WANTTAB) break;
                    if (HWND next = GetNextDlgTabItem(Dlg, focus, (GetKeyState(VK_SHIFT) & 0x8000) != 0)) FocusControl(next);
                    return TRUE;
                case VK_LEFT:
                case VK_UP:
                case VK_RIGHT:
                case VK_DOWN: {
                    if (code & DLGC_WANTARROWS) break;
                    const bool prev = Msg.wParam == VK_LEFT || Msg.wParam == VK_UP;
                    // Plain SetFocus, so an edit reached by an arrow key does not get its text
                    // selected as it does with Tab.
                    if (HWND next = GetNextDlgGroupItem(Dlg, focus, prev)) SetFocus(next);
                    return TRUE;
                }
                case VK_RETURN: {
                    if (code & DLGC_WANTALLKEYS) break;
                    HWND f = ChildOf(Dlg, focus);
                    // A focused push button wins over the default one. A focused check box or
                    // radio button does not count, so Enter there goes to the default button, or
                    // as a bare IDOK when there is none.
                    const bool push = f && IsButtonClass(f) && (ButtonType(f) == BS_PUSHBUTTON || ButtonType(f) == BS_DEFPUSHBUTTON);
                    if (push) Press(Dlg, f);
                    else if (HWND def = DefaultButton(Dlg)) Press(Dlg, def);
                    else SendMessage(Dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                    return TRUE;
                }
                case VK_ESCAPE:
                    if (code & DLGC_WANTALLKEYS) break;
                    // Sent even when no control has IDCANCEL, with a null handle then; unlike
                    // Press, it does not look at whether the button is enabled.
                    SendMessage(Dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                                reinterpret_cast<LPARAM>(GetDlgItem(Dlg, IDCANCEL)));
                    return TRUE;
            }
            break;
        case WM_SYSCHAR:
            if (Accelerator(Dlg, WideChar(Msg.wParam))) return TRUE;
            break;
        case WM_CHAR:
            // Values below 32 are control characters such as Tab (9), Enter (13) and Esc (27),
            // which are no mnemonics. Unlike the Alt case above, a control that wants characters
            // keeps them.
            if (!(code & DLGC_WANTCHARS) && Msg.wParam >= 32 && Accelerator(Dlg, WideChar(Msg.wParam))) return TRUE;
            break;
    }
    return pass();
}

// --- Static text -------------------------------------------------------------------------------

namespace {

class TStatic {
public:
    explicit TStatic(HWND Wnd) : FWnd(Wnd) {}
    LRESULT Proc(UINT Msg, WPARAM wParam, LPARAM lParam) {
        if (LRESULT r = 0; wm::CommonControlMessage(FWnd, FFont, Msg, wParam, lParam, r)) return r;
        switch (Msg) {
            case WM_PAINT: Paint(reinterpret_cast<HDC>(wParam)); return 0;
            case WM_GETDLGCODE: return DLGC_STATIC;
            // Lets the mouse through to the window beneath, so a label takes no clicks.
            case WM_NCHITTEST: return HTTRANSPARENT;
        }
        return DefWindowProc(FWnd, Msg, wParam, lParam);
    }

private:
    void Paint(HDC Given) {
        PAINTSTRUCT ps;
        // A device context passed in wParam belongs to the sender, so BeginPaint and EndPaint are
        // used only when none was given.
        HDC dc = Given ? Given : BeginPaint(FWnd, ps);
        if (!dc) return;
        // Font, colour and background mode are put back at the end, as a sender's device context
        // outlives this painting.
        const int saved = SaveDC(dc);
        TRect c;
        GetClientRect(FWnd, c);
        const DWORD style = DWORD(GetWindowLongPtr(FWnd, GWL_STYLE));
        FillRect(dc, &c, wm::ParentBrush(FWnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE));
        // Has to follow ParentBrush: the parent may set a text colour while answering
        // WM_CTLCOLORSTATIC, and the grey of a disabled label must win.
        if (style & WS_DISABLED) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        SelectObject(dc, FFont ? FFont : GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        const WideString text = GetWindowText(FWnd);
        UINT flags = DT_WORDBREAK;
        // The low two bits hold the alignment and SS_NOPREFIX is a separate bit: 0x0081 is centred
        // text with "&" drawn as it is. Left needs no flag.
        if ((style & 3) == SS_CENTER) flags |= DT_CENTER;
        else if ((style & 3) == SS_RIGHT) flags |= DT_RIGHT;
        if (style & SS_NOPREFIX) flags |= DT_NOPREFIX;
        DrawTextW(dc, text.c_str(), int(text.size()), &c, flags);
        RestoreDC(dc, saved);
        if (!Given) EndPaint(FWnd, ps);
    }

    HWND FWnd;
    HFONT FFont = nullptr;
};

}  // namespace

void RegisterStaticClass() {
    static bool done = false;
    if (done) return;
    done = true;
    wm::RegisterControlClass(WC_STATIC, wm::ControlProc<TStatic>, IDC_ARROW, 0);
}

void SendDialogHelp(HWND Owner, const void* Record) {
    if (IsWindow(Owner)) SendMessage(Owner, RegisterWindowMessage(u"commdlg_help"), 0, LPARAM(Record));
}

void RegisterDialogClass(const char16_t* Name, WNDPROC Proc, UINT ClassStyle) {
    static std::set<std::u16string> registered;
    // The first call for a name decides; a later one with another Proc or ClassStyle changes
    // nothing.
    if (!registered.insert(Name).second) return;
    WNDCLASS wc;
    wc.lpfnWndProc = Proc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A system colour given as a class brush is its index plus one, which keeps 0 free for no
    // brush.
    wc.hbrBackground = COLOR_BTNFACE + 1;
    wc.lpszClassName = Name;
    wc.style = ClassStyle;
    RegisterClass(wc);
}

HWND CreateDialogControl(HWND Dlg, const char16_t* Class, std::u16string_view Text, DWORD Style, int Id, TRect R,
                         DWORD ExStyle) {
    // For a child window the menu argument carries the control's identifier, the one GetDlgItem
    // later searches for.
    HWND h = CreateWindowEx(ExStyle, Class, Text, WS_CHILD | WS_VISIBLE | Style, R.Left, R.Top, R.Width(), R.Height(),
                            Dlg, reinterpret_cast<HMENU>(static_cast<uintptr_t>(Id)), nullptr, nullptr);
    if (h) SendMessage(h, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    return h;
}

void PlaceDialog(HWND Dlg, int ClientWidth, int ClientHeight) {
    TRect window, client;
    GetWindowRect(Dlg, window);
    GetClientRect(Dlg, client);
    // The frame is the difference between window and client size. A 310x230 window with a 300x200
    // client, asked for 400x300, becomes 410x330; on a 1920x1040 work area at the origin it lands
    // at 755, 236.
    const int w = window.Width() - client.Width() + ClientWidth;
    const int h = window.Height() - client.Height() + ClientHeight;
    const TRect work = GetWorkArea();
    SetWindowPos(Dlg, nullptr, work.Left + (work.Width() - w) / 2, work.Top + (work.Height() - h) / 3, w, h,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

int RunModalDialog(HWND Dlg, HWND Owner, HWND Focus, int& Result) {
    TTaskWindowList* disabled = DisableTaskWindows(Dlg);
    ShowWindow(Dlg, SW_SHOW);
    // The first control takes the focus as a Tab would give it: an edit's text selected, so
    // that typing replaces a proposed name.
    if (Focus && IsWindow(Focus)) FocusControl(Focus);
    else SetFocus(Dlg);
    MSG m;
    // Result is the caller's variable, which code run by the dispatched messages can set. It must
    // be 0 on entry, or the loop never starts.
    while (!Result && IsWindow(Dlg)) {
        // Without a screen nothing can answer a dialog that waits for input.
        if (GetDisplay().IsHeadless() && !MessageCanArrive()) {
            Result = IDCANCEL;
            break;
        }
        if (!GetMessage(m, nullptr, 0, 0)) {
            // GetMessage has consumed the quit message; posting it again with its exit code lets
            // the outer loop end too.
            PostQuitMessage(static_cast<int>(m.wParam));
            Result = IDCANCEL;
            break;
        }
        if (IsDialogMessage(Dlg, m)) continue;
        TranslateMessage(m);
        DispatchMessage(m);
    }
    // Covers a window destroyed before any answer was set.
    if (!Result) Result = IDCANCEL;
    // Comes before the activation below, since the owner may be among the windows disabled at the
    // start.
    EnableTaskWindows(disabled);
    if (Owner && IsWindow(Owner)) SetActiveWindow(GetAncestorRoot(Owner));
    return Result;
}

}  // namespace tarvex
