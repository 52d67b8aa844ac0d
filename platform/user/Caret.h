// The caret: one per thread, owned by one window. The window system draws it, inverted,
// over what the owner paints, so the owner only moves and shows it. It does not blink:
// screenshots and tests see it where it is.
#pragma once

#include "../gdi/Gdi.h"
#include "UserTypes.h"

namespace tarvex {

// Bitmap is ignored (a solid caret); Width 0 gives the system caret width (1 pixel).
// Destroys the caret another window owned. The new caret is hidden.
BOOL CreateCaret(HWND Wnd, HBITMAP Bitmap, int Width, int Height);
BOOL DestroyCaret();
// Counted: a caret hidden twice shows again after two ShowCaret calls.
BOOL ShowCaret(HWND Wnd);
BOOL HideCaret(HWND Wnd);
// Client coordinates of the owner.
BOOL SetCaretPos(int X, int Y);
BOOL GetCaretPos(TPoint& Point);
UINT GetCaretBlinkTime();
// The caret's window, null when there is none.
HWND GetCaretWindow();

}  // namespace tarvex
