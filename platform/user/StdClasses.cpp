// The standard control classes, registered on first use of their names.
#include "ButtonWindow.h"
#include "ControlClass.h"
#include "ComboBoxWindow.h"
#include "Dialogs.h"
#include "EditWindow.h"
#include "ListBoxWindow.h"
#include "MonthCalWindow.h"
#include "UpDownWindow.h"
#include "Paint.h"
#include "SysColors.h"
#include "WindowManager.h"

namespace tarvex::wm {

// True means the message is dealt with and Result is its answer; on false Result is untouched and
// the control goes on with its own handling.
bool CommonControlMessage(HWND Wnd, HFONT& Font, UINT Msg, WPARAM wParam, LPARAM lParam, LRESULT& Result) {
    switch (Msg) {
        case WM_ERASEBKGND: Result = 1; return true;
        case WM_SETFONT:
            Font = reinterpret_cast<HFONT>(wParam);
            if (lParam) InvalidateRect(Wnd, nullptr, FALSE);
            Result = 0;
            return true;
        case WM_GETFONT: Result = reinterpret_cast<LRESULT>(Font); return true;
        case WM_SETTEXT:
            // The new text is stored before the repaint is asked for, so the control draws what
            // was just set.
            Result = DefWindowProc(Wnd, Msg, wParam, lParam);
            InvalidateRect(Wnd, nullptr, FALSE);
            return true;
        case WM_ENABLE:
            InvalidateRect(Wnd, nullptr, FALSE);
            Result = 0;
            return true;
    }
    return false;
}

HBRUSH ParentBrush(HWND Wnd, HDC DC, UINT CtlColor, int Default) {
    const bool window = Default == COLOR_WINDOW;
    // The default colours go into the DC before the parent is asked, so whatever its handler sets
    // there stays in force; when it returns no brush, the system brush for Default is used.
    SetTextColor(DC, GetSysColor(window ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
    SetBkColor(DC, GetSysColor(Default));
    HBRUSH brush = nullptr;
    HWND parent = GetParent(Wnd);
    if (parent && (GetWindowLongPtr(Wnd, GWL_STYLE) & WS_CHILD))
        brush = reinterpret_cast<HBRUSH>(
            SendMessage(parent, CtlColor, reinterpret_cast<WPARAM>(DC), reinterpret_cast<LPARAM>(Wnd)));
    return brush ? brush : GetSysColorBrush(Default);
}

bool RegisterStandardClass(const WideString& UpperName) {
    struct TEntry {
        const char16_t* Name;
        void (*Register)();
    };
    static const TEntry kClasses[] = {
        {u"BUTTON", RegisterButtonClass},
        {u"COMBOBOX", RegisterComboBoxClass},
        {u"COMBOLBOX", RegisterListBoxClass},
        {u"EDIT", RegisterEditClass},
        {u"LISTBOX", RegisterListBoxClass},
        {u"SYSMONTHCAL32", RegisterMonthCalClass},
        {u"MSCTLS_UPDOWN32", RegisterUpDownClass},
        {u"STATIC", RegisterStaticClass},
    };
    static bool busy = false;   // a class's own registration looks its name up again
    // While a Register call runs, a nested lookup gets false and cannot start the same
    // registration again.
    if (busy) return false;
    // The comparison is exact: BUTTON is found, Button is not, so the caller passes the name in
    // capitals.
    for (const TEntry& e : kClasses)
        if (UpperName == e.Name) {
            busy = true;
            e.Register();
            busy = false;
            return true;
        }
    return false;
}

}  // namespace tarvex::wm
