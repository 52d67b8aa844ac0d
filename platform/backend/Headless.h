// Input for tests and scripted runs: keys, text and mouse events as a user would make
// them, at client points of a window or at screen points. They are queued; the message
// loop (ProcessPendingMessages, Application()->ProcessMessages()) delivers them.
#pragma once

#include <string>
#include <string_view>

#include "../user/Display.h"
#include "../user/User.h"

namespace tarvex::headless {

enum : UINT { kmShift = 1, kmCtrl = 2, kmAlt = 4 };

void KeyDown(WORD Key, UINT Mods = 0);
void KeyUp(WORD Key, UINT Mods = 0);
// Down and up with the modifiers held around it; the key's character follows as WM_CHAR.
void PressKey(WORD Key, UINT Mods = 0);
// Characters as typed or committed by an input method.
void TypeText(std::u16string_view Text);

TPoint ClientToScreenPoint(HWND Wnd, TPoint ClientPoint);
// A point of the whole window (frame included), for clicks on scroll bars or captions.
TPoint WindowToScreenPoint(HWND Wnd, TPoint WindowPoint);
void MouseMove(HWND Wnd, TPoint ClientPoint);
void MouseDown(HWND Wnd, TPoint ClientPoint, TInputMouseButton Button = imbLeft, UINT Mods = 0);
void MouseUp(HWND Wnd, TPoint ClientPoint, TInputMouseButton Button = imbLeft, UINT Mods = 0);
void Click(HWND Wnd, TPoint ClientPoint, TInputMouseButton Button = imbLeft, UINT Mods = 0);
void DoubleClick(HWND Wnd, TPoint ClientPoint);
// Delta in wheel units (120 per notch; negative scrolls down).
void MouseWheel(HWND Wnd, TPoint ClientPoint, int Delta);
void MouseMoveScreen(TPoint ScreenPoint);
void MouseButtonScreen(TPoint ScreenPoint, TInputMouseButton Button, bool Down);

// Runs everything waiting in the queue.
void Pump();
// Writes what a window's top-level window shows to a PNG file.
bool SaveScreenshot(HWND Wnd, const std::string& Utf8FileName);

}  // namespace tarvex::headless
