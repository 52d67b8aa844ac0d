/*
 * Feeds simulated keys, text and mouse events to the same Input functions the screen display
 * calls. Points relative to a window become screen points first. A press sends its modifiers
 * before the key or button and a release lifts them after it, so a down and an up must be given
 * the same modifiers, or one stays held.
 */
#include "Headless.h"

#include "../user/Paint.h"

namespace tarvex::headless {
namespace {

// Modifiers come up in the reverse of the order they went down: Shift, Ctrl down, then Ctrl, Shift
// up.
void Mods(UINT M, bool Down) {
    if (Down) {
        if (M & kmShift) InputKey(VK_SHIFT, true);
        if (M & kmCtrl) InputKey(VK_CONTROL, true);
        if (M & kmAlt) InputKey(VK_MENU, true);
    } else {
        if (M & kmAlt) InputKey(VK_MENU, false);
        if (M & kmCtrl) InputKey(VK_CONTROL, false);
        if (M & kmShift) InputKey(VK_SHIFT, false);
    }
}

}  // namespace

void KeyDown(WORD Key, UINT M) {
    Mods(M, true);
    InputKey(Key, true);
}

void KeyUp(WORD Key, UINT M) {
    InputKey(Key, false);
    Mods(M, false);
}

void PressKey(WORD Key, UINT M) {
    KeyDown(Key, M);
    KeyUp(Key, M);
}

void TypeText(std::u16string_view Text) { InputText(Text); }

TPoint ClientToScreenPoint(HWND Wnd, TPoint P) {
    ClientToScreen(Wnd, P);
    return P;
}

TPoint WindowToScreenPoint(HWND Wnd, TPoint P) {
    TRect r;
    GetWindowRect(Wnd, r);
    // Counted from the window's outer corner: with the window at (100, 50), the point (5, 5) gives
    // (105, 55).
    return {r.Left + P.X, r.Top + P.Y};
}

void MouseMove(HWND Wnd, TPoint P) { InputMouseMove(ClientToScreenPoint(Wnd, P)); }

void MouseDown(HWND Wnd, TPoint P, TInputMouseButton Button, UINT M) {
    Mods(M, true);
    TPoint s = ClientToScreenPoint(Wnd, P);
    // The pointer moves there first, so the press finds it already at the point.
    InputMouseMove(s);
    InputMouseButton(Button, true, s);
}

void MouseUp(HWND Wnd, TPoint P, TInputMouseButton Button, UINT M) {
    InputMouseButton(Button, false, ClientToScreenPoint(Wnd, P));
    Mods(M, false);
}

void Click(HWND Wnd, TPoint P, TInputMouseButton Button, UINT M) {
    MouseDown(Wnd, P, Button, M);
    MouseUp(Wnd, P, Button, M);
}

void DoubleClick(HWND Wnd, TPoint P) {
    Click(Wnd, P);
    Click(Wnd, P);
}

void MouseWheel(HWND Wnd, TPoint P, int Delta) { InputMouseWheel(Delta, ClientToScreenPoint(Wnd, P)); }

void MouseMoveScreen(TPoint P) { InputMouseMove(P); }

void MouseButtonScreen(TPoint P, TInputMouseButton Button, bool Down) { InputMouseButton(Button, Down, P); }

void Pump() { ProcessPendingMessages(); }

bool SaveScreenshot(HWND Wnd, const std::string& Utf8FileName) { return SaveWindowToPng(Wnd, Utf8FileName); }

}  // namespace tarvex::headless
