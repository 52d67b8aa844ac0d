// Internal to platform/user: the standard control classes keep an object of their own
// behind each window (in its extra bytes), made at WM_NCCREATE and freed at WM_NCDESTROY.
#pragma once

#include "../gdi/Gdi.h"
#include "Cursors.h"
#include "User.h"

namespace tarvex::wm {

template <class TState>
LRESULT ControlProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (Msg == WM_NCCREATE) SetWindowLongPtr(Wnd, 0, reinterpret_cast<LONG_PTR>(new TState(Wnd)));
    auto* state = reinterpret_cast<TState*>(GetWindowLongPtr(Wnd, 0));
    if (!state || Msg == WM_NCCREATE) return DefWindowProc(Wnd, Msg, wParam, lParam);
    const LRESULT result = state->Proc(Msg, wParam, lParam);
    if (Msg == WM_NCDESTROY) {
        SetWindowLongPtr(Wnd, 0, 0);
        delete state;
    }
    return result;
}

// The messages the controls drawn here answer alike: the background is never erased apart,
// a font is kept (and answered), a new text or a change of enabling repaints. True when Msg
// was one of them; Result is its answer.
bool CommonControlMessage(HWND Wnd, HFONT& Font, UINT Msg, WPARAM wParam, LPARAM lParam, LRESULT& Result);
// The brush a child control fills its background with: what its parent answers to CtlColor
// (the DC's text and background colours set beforehand to the defaults), else the brush of
// the system colour Default.
HBRUSH ParentBrush(HWND Wnd, HDC DC, UINT CtlColor, int Default);

inline void RegisterControlClass(const char16_t* Name, WNDPROC Proc, WORD Cursor, UINT Style) {
    WNDCLASS wc;
    wc.style = Style;
    wc.lpfnWndProc = Proc;
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursor(nullptr, Cursor);
    wc.lpszClassName = Name;
    RegisterClass(wc);
}

}  // namespace tarvex::wm
