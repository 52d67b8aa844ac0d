// Invalidation and painting: the update region of a window (in client coordinates) and
// whether it asks for erasing, WM_PAINT with BeginPaint/EndPaint, device contexts on the window's
// surface usable at any time, scrolling of window contents, and the drawing helpers the
// window system draws its frames with.
#pragma once

#include "../gdi/Gdi.h"
#include "User.h"

namespace tarvex {

/// \cond INTERNAL
// The window system's painting, for the library's controls.
struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    TRect rcPaint;
    BOOL fRestore = FALSE;
    BOOL fIncUpdate = FALSE;
    BYTE rgbReserved[32] = {};
};

// With Erase the window gets WM_ERASEBKGND before its next paint; the mark stays until that
// paint or until the whole update region is validated.
BOOL InvalidateRect(HWND Wnd, const TRect* Rect, BOOL Erase);
BOOL InvalidateRgn(HWND Wnd, HRGN Rgn, BOOL Erase);
BOOL ValidateRect(HWND Wnd, const TRect* Rect);
BOOL ValidateRgn(HWND Wnd, HRGN Rgn);
// The bounding box of the update region; FALSE (and an empty rectangle) when there is none.
BOOL GetUpdateRect(HWND Wnd, TRect* Rect, BOOL Erase);
int GetUpdateRgn(HWND Wnd, HRGN Rgn, BOOL Erase);
// Paints the window (and its children) at once when they have something to paint.
BOOL UpdateWindow(HWND Wnd);
BOOL RedrawWindow(HWND Wnd, const TRect* Update, HRGN UpdateRgn, UINT Flags);
BOOL LockWindowUpdate(HWND Wnd);

// The DC is clipped to the update region (and to what of the window can be seen), which
// is then valid. When the region asks for erasing, WM_ERASEBKGND is sent with the DC first;
// fErase is TRUE when the window left the background alone (returned 0).
HDC BeginPaint(HWND Wnd, PAINTSTRUCT& Paint);
BOOL EndPaint(HWND Wnd, const PAINTSTRUCT& Paint);
// A DC on the client area (GetDC) or the whole window (GetWindowDC), drawing straight into
// the window's surface; what it draws shows when the message loop next goes idle.
HDC GetDC(HWND Wnd);
HDC GetWindowDC(HWND Wnd);
constexpr DWORD DCX_WINDOW = 0x00000001;
constexpr DWORD DCX_CACHE = 0x00000002;
constexpr DWORD DCX_CLIPCHILDREN = 0x00000008;
constexpr DWORD DCX_CLIPSIBLINGS = 0x00000010;
constexpr DWORD DCX_PARENTCLIP = 0x00000020;
constexpr DWORD DCX_EXCLUDERGN = 0x00000040;
constexpr DWORD DCX_INTERSECTRGN = 0x00000080;
constexpr DWORD DCX_LOCKWINDOWUPDATE = 0x00000400;
HDC GetDCEx(HWND Wnd, HRGN Clip, DWORD Flags);
int ReleaseDC(HWND Wnd, HDC DC);
HWND WindowFromDC(HDC DC);

// Moves the pixels of the client area (or of Scroll) by Dx, Dy and invalidates what was
// uncovered (SW_INVALIDATE); SW_SCROLLCHILDREN moves the child windows too.
BOOL ScrollWindow(HWND Wnd, int Dx, int Dy, const TRect* Scroll, const TRect* Clip);
int ScrollWindowEx(HWND Wnd, int Dx, int Dy, const TRect* Scroll, const TRect* Clip, HRGN UpdateRgn,
                   TRect* Update, UINT Flags);
// The window's shape: hit testing and drawing keep inside Rgn (window coordinates). The
// window takes the region over; null restores the rectangle.
int SetWindowRgn(HWND Wnd, HRGN Rgn, BOOL Redraw);
int GetWindowRgn(HWND Wnd, HRGN Rgn);

/// \endcond

/// Writes what a window's form shows, frame included, to a PNG file: Wnd is any window of it
/// (`form->GetHandle()`, `grid->GetHandle()`). It works alike with and without a screen (the
/// windows draw into memory either way), so a program without a display can look at its forms;
/// call `Application()->ProcessMessages()` first so that the last changes are painted.
/// \return false when Wnd is no window, its form has not painted yet, or the file cannot be
///         written.
bool SaveWindowToPng(HWND Wnd, const std::string& Utf8FileName);

/// \cond INTERNAL
// The surface a top-level window draws into (pixel probes in tests), null when none yet.
cairo_surface_t* GetWindowSurface(HWND Wnd);
// The colour of the pixel at a client point of a window, CLR_INVALID outside.
COLORREF GetWindowPixel(HWND Wnd, TPoint ClientPoint);

// --- Drawing helpers of the window system ------------------------------------------------
BOOL DrawEdge(HDC DC, TRect* Rect, UINT Edge, UINT Flags);
constexpr UINT DFC_CAPTION = 1;
constexpr UINT DFC_MENU = 2;
constexpr UINT DFC_SCROLL = 3;
constexpr UINT DFC_BUTTON = 4;
constexpr UINT DFCS_CAPTIONCLOSE = 0x0000;
constexpr UINT DFCS_SCROLLUP = 0x0000;
constexpr UINT DFCS_SCROLLDOWN = 0x0001;
constexpr UINT DFCS_SCROLLLEFT = 0x0002;
constexpr UINT DFCS_SCROLLRIGHT = 0x0003;
constexpr UINT DFCS_SCROLLCOMBOBOX = 0x0005;
constexpr UINT DFCS_SCROLLSIZEGRIP = 0x0008;
constexpr UINT DFCS_BUTTONCHECK = 0x0000;
constexpr UINT DFCS_BUTTONRADIO = 0x0004;
constexpr UINT DFCS_BUTTON3STATE = 0x0008;   // checked and grayed
constexpr UINT DFCS_BUTTONPUSH = 0x0010;
constexpr UINT DFCS_INACTIVE = 0x0100;
constexpr UINT DFCS_PUSHED = 0x0200;
constexpr UINT DFCS_CHECKED = 0x0400;
constexpr UINT DFCS_FLAT = 0x4000;
constexpr UINT DFCS_MONO = 0x8000;
BOOL DrawFrameControl(HDC DC, TRect* Rect, UINT Type, UINT State);
// A brush of a system colour, owned by the window system (never deleted by callers).
HBRUSH GetSysColorBrush(int Index);
// Fills with a class background: a brush handle, or a system colour index + 1.
void FillRectWithClassBrush(HDC DC, const TRect& Rect, uintptr_t Background);
// Draws the frame and scroll bars of a window into DC at (0, 0) (WM_PRINT).
void PaintNonClientTo(HWND Wnd, HDC DC);
/// \endcond

}  // namespace tarvex

/// \cond INTERNAL
namespace tarvex {
// Shows what was drawn since the last call (the message loops do this when idle).
void PresentWindows();
// True when a message is waiting or a timer will bring one; false when nothing can come
// (short of another thread posting).
bool MessageCanArrive();
}  // namespace tarvex
/// \endcond
