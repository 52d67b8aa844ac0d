// Input for tests and scripted runs: keys, text and mouse events as a user would make
// them, at client points of a window or at screen points. They are queued; the message
// loop (ProcessPendingMessages, Application()->ProcessMessages()) delivers them.
#pragma once

#include <string>
#include <string_view>

#include "../user/Display.h"
#include "../user/User.h"

/// Input as a user makes it, for a program without a display (and for tests): keys, typed
/// text and mouse events go into the input queue in order, and the message loop
/// (Application()->ProcessMessages() or Pump()) delivers them to the window with the focus or
/// under the pointer, as real input. Typing into a grid: give the cell the focus
/// (`Grid->SetFocusCell(Row, Col)`), TypeText() the text (the first character opens the
/// editor), PressKey(VK_RETURN) to commit, then run the messages. They work the same while
/// windows show on a screen.
namespace tarvex::headless {

/// Modifier keys held around a key or a click; combine with |.
enum : UINT {
    kmShift = 1,  ///< Shift
    kmCtrl = 2,   ///< Ctrl
    kmAlt = 4     ///< Alt
};

/// Presses Key (a VK_ code, or 'A'..'Z', '0'..'9'), the modifiers Mods (km...) first, and leaves it down.
void KeyDown(WORD Key, UINT Mods = 0);
/// Releases Key, then the modifiers Mods (km...).
void KeyUp(WORD Key, UINT Mods = 0);
/// Presses and releases Key (a VK_ code, or 'A'..'Z', '0'..'9') with the modifiers Mods
/// (km...) held around it; a key that makes a character sends it too (WM_CHAR).
void PressKey(WORD Key, UINT Mods = 0);
/// Types the characters of Text, as typed or committed by an input method (WM_CHAR each);
/// no key events.
void TypeText(std::u16string_view Text);

/// The screen point of a point in a window's client area.
TPoint ClientToScreenPoint(HWND Wnd, TPoint ClientPoint);
/// The screen point of a point of the whole window (frame included), for clicks on scroll
/// bars or captions.
TPoint WindowToScreenPoint(HWND Wnd, TPoint WindowPoint);
/// Moves the pointer to a point of Wnd's client area (pixels).
void MouseMove(HWND Wnd, TPoint ClientPoint);
/// Moves the pointer to a point of Wnd's client area and presses Button (imbLeft, imbRight or
/// imbMiddle) with the modifiers Mods (km...) held.
void MouseDown(HWND Wnd, TPoint ClientPoint, TInputMouseButton Button = imbLeft, UINT Mods = 0);
/// Releases Button (imbLeft, imbRight or imbMiddle) at a point of Wnd's client area, then the
/// modifiers Mods.
void MouseUp(HWND Wnd, TPoint ClientPoint, TInputMouseButton Button = imbLeft, UINT Mods = 0);
/// MouseDown() and MouseUp() at a point of Wnd's client area.
void Click(HWND Wnd, TPoint ClientPoint, TInputMouseButton Button = imbLeft, UINT Mods = 0);
/// Two left clicks at a point of Wnd's client area: a double click.
void DoubleClick(HWND Wnd, TPoint ClientPoint);
/// Turns the wheel over a point of Wnd's client area by Delta wheel units, 120 a notch;
/// negative scrolls down.
void MouseWheel(HWND Wnd, TPoint ClientPoint, int Delta);
/// Moves the pointer to a screen point.
void MouseMoveScreen(TPoint ScreenPoint);
/// Presses (Down) or releases Button (imbLeft, imbRight or imbMiddle) at a screen point.
void MouseButtonScreen(TPoint ScreenPoint, TInputMouseButton Button, bool Down);

/// Delivers everything waiting in the queue, the input above included, and returns.
void Pump();
/// Writes what the top-level window of Wnd shows to a PNG file.
/// \return false when Wnd is no window, has not painted yet, or the file cannot be written.
bool SaveScreenshot(HWND Wnd, const std::string& Utf8FileName);

}  // namespace tarvex::headless
