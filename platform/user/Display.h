// The display under the window system. Top-level windows draw into one surface each; the
// display decides where those surfaces live and what shows them, and feeds keyboard and
// mouse input back through the input functions below. The built-in display keeps everything
// in memory; platform/backend installs the others.
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "UserTypes.h"

typedef struct _cairo_surface cairo_surface_t;

namespace tarvex {

// One format on the desktop's clipboard: its name there and its bytes.
struct TDesktopFormat {
    std::string Name;
    std::string Bytes;
};

class TDisplay {
public:
    virtual ~TDisplay() = default;
    virtual const char* Name() const = 0;
    virtual bool IsHeadless() const { return true; }

    // A top-level window came into being, moved, was shown or hidden, or went away.
    virtual void WindowCreated(HWND /*Wnd*/) {}
    virtual void WindowDestroyed(HWND /*Wnd*/) {}
    virtual void WindowBoundsChanged(HWND /*Wnd*/, const TRect& /*ScreenRect*/) {}
    virtual void WindowVisibilityChanged(HWND /*Wnd*/, bool /*Visible*/) {}
    virtual void WindowTextChanged(HWND /*Wnd*/, std::u16string_view /*Text*/) {}
    virtual void WindowActivated(HWND /*Wnd*/) {}

    // The RGB24 surface a top-level window draws into, Width x Height (its window
    // rectangle). The window system owns no reference to what is returned beyond the
    // next call for the same window; the display keeps the surface alive.
    virtual cairo_surface_t* WindowSurface(HWND Wnd, int Width, int Height) = 0;
    // Drawing in Rect (window coordinates) is finished and may be shown.
    virtual void Present(HWND /*Wnd*/, const TRect& /*Rect*/) {}

    // Collects pending input and wakes up; waits at most TimeoutMs (negative: until
    // something arrives). Returns at once when Wake was called meanwhile.
    virtual void WaitEvents(int TimeoutMs) = 0;
    // Interrupts WaitEvents; may be called from any thread.
    virtual void Wake() = 0;

    virtual TRect ScreenRect() const { return {0, 0, 1920, 1080}; }
    virtual TRect WorkArea() const { return {0, 0, 1920, 1040}; }
    // How far a desktop's window manager's frame reaches beyond the top-level window on each
    // side (Left, Top, Right, Bottom are widths): where it frames the window now, or where it
    // is expected to once it shows. The window's own frame, drawn by us, is not counted.
    virtual TRect FrameExtents(HWND /*Wnd*/) { return {}; }

    // The desktop's clipboard, for displays that share one with other programs: formats by
    // their names there (see DesktopFormats.h). Offer puts ours there in place of what was.
    // ForeignClipboard answers false while what we offered is still there; otherwise the
    // names another program offers (none: nobody holds it) and a number that changes when
    // the clipboard passes to another holder.
    virtual bool HasSystemClipboard() const { return false; }
    virtual void OfferClipboard(std::vector<TDesktopFormat> /*Formats*/) {}
    virtual bool ForeignClipboard(std::vector<std::string>& /*Names*/, uint64_t& /*Change*/) { return false; }
    virtual bool ReadClipboard(const std::string& /*Name*/, std::string& /*Bytes*/) { return false; }

    // The desktop's selection of what a person selected (PRIMARY on X), for displays that
    // share one (HasSystemClipboard): Offer puts ours there; ForeignSelection answers false
    // while ours is there, otherwise the names another program offers (none: nobody holds
    // it).
    virtual void OfferSelection(std::vector<TDesktopFormat> /*Formats*/) {}
    virtual bool ForeignSelection(std::vector<std::string>& /*Names*/) { return false; }
    virtual bool ReadSelection(const std::string& /*Name*/, std::string& /*Bytes*/) { return false; }

    virtual void SetCursorShape(HCURSOR /*Cursor*/) {}
    // Where the focused window's caret is (window coordinates of top-level Wnd): an input
    // method puts its candidate window there.
    virtual void SetTextInputRect(HWND /*Wnd*/, const TRect& /*Rect*/) {}
};

// The built-in display: every top-level window draws into an image surface in memory. A
// new surface is white; a resized one keeps what was drawn and is white beyond it. A display
// that shows windows on a screen draws into these same surfaces and copies them out when
// they are presented, so a screen shows exactly what the memory display holds.
class TMemoryDisplay : public TDisplay {
public:
    ~TMemoryDisplay() override;
    const char* Name() const override { return "memory"; }
    void WindowDestroyed(HWND Wnd) override;
    cairo_surface_t* WindowSurface(HWND Wnd, int Width, int Height) override;
    void WaitEvents(int TimeoutMs) override;
    void Wake() override;

protected:
    // What a window has drawn so far; null before its first drawing.
    cairo_surface_t* DrawnSurface(HWND Wnd) const;

private:
    std::map<HWND, cairo_surface_t*> FSurfaces;
    std::mutex FLock;
    std::condition_variable FWake;
    bool FWoken = false;
};

// Installs a display (null: the built-in memory display). Windows that exist keep the
// display they were made with, so install it before the first window.
void SetDisplay(std::unique_ptr<TDisplay> Display);
TDisplay& GetDisplay();

// The widths a desktop's window manager adds around a top-level window on each side (Left,
// Top, Right, Bottom); none for a child window or where no window manager frames windows.
TRect GetWindowFrameExtents(HWND Wnd);

// --- Input, as a display (or a test) reports it ------------------------------------------------
// Raw events go into the input queue in order and become window messages when the queue
// reaches them, so capture and focus changes made by earlier messages decide where later
// events go. Screen coordinates throughout. A display that knows the top-level window the
// pointer is in (the one the person sees there) names it in Over: the event goes to it even
// where another top-level window stands above it in our own order.
enum TInputMouseButton : uint8_t { imbLeft, imbRight, imbMiddle };

void InputKey(WORD VirtKey, bool Down, bool TextFollows = false);
// Characters typed (committed input-method text included), delivered as WM_CHAR.
void InputText(std::u16string_view Text);
void InputMouseMove(TPoint ScreenPoint, HWND Over = nullptr);
void InputMouseButton(TInputMouseButton Button, bool Down, TPoint ScreenPoint, HWND Over = nullptr);
void InputMouseWheel(int Delta, TPoint ScreenPoint, bool Horizontal = false);
// The state the next input will see (a display that learns of modifiers only with keys).
bool InputPending();
// Throws every queued event away (tests that start afresh).
void ClearInput();

// Called by a display when the user closes a top-level window (WM_CLOSE is posted) or
// resizes it (the window gets the new size).
void InputCloseWindow(HWND Wnd);
void InputWindowResized(HWND Wnd, int Width, int Height);
void InputWindowMoved(HWND Wnd, int X, int Y);

}  // namespace tarvex
