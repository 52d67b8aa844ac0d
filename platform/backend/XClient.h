// What the screen display asks of the X server beside SDL: the keyboard focus, window names
// and X errors. SDL's own choices suit a program of one window: without a window manager of
// the EWMH kind it gives the keyboard to every window it maps, with nothing to fall back on
// when that window goes; it writes a name's UTF-8 into WM_NAME typed as Latin-1; and Xlib's
// default error handler ends the program. The X headers stay in XClient.cpp: their macros
// would clash with our names.
#pragma once

#include <SDL.h>

#include <string>

#include "SdlKeyboard.h"

namespace tarvex {

using TXWindow = unsigned long;

// Where X sends the keys: a window, or kXNone / kXPointerRoot, and where they go when it goes.
constexpr TXWindow kXNone = 0, kXPointerRoot = 1;
struct TXFocus {
    TXWindow Window = kXNone;
    int RevertTo = 0;
};

// What an X event that SDL passes on means to the keyboard: a key pressed or let go (with
// the modifiers X holds down as it happens), or the keyboard moving between windows, after
// which SDL lets go of every key it thought held and presses again the modifiers X still
// holds.
// How far a window manager's frame reaches beyond a window on each side.
struct TXExtents {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

enum class TXKeyboardEvent { Other, Key, FocusMoved };

class TXClient {
public:
    // Asks SDL to pass the X events on (as SDL_SYSWMEVENT) ahead of what it makes of them.
    static void PassEventsOn();
    // What the passed-on event means to the keyboard; for a key, the modifiers held as it
    // happens (kHeldShift, kHeldCtrl, kHeldAlt).
    TXKeyboardEvent KeyboardEventOf(const SDL_Event& E, unsigned& Modifiers) const;
    // The window a passed-on event is about; 0 for none (an event of no window, not of X).
    // The keyboard's state, which X sends with no window right after the keyboard or the
    // pointer entered one, is about the window entered. Events are to be asked about in the
    // order they came.
    TXWindow EventWindow(const SDL_Event& E);

    // Reports every X error on standard error and goes on: an error is a request that came
    // too late (a window gone meanwhile), never a reason to end the program.
    static void KeepGoingOnErrors();
    // Errors on this connection are counted, not reported (On), or reported again: the
    // clipboard's writes to the windows of other programs, which may go before they are
    // answered.
    static void Quiet(void* Connection, bool On);
    // The number of X errors reported so far.
    static int ErrorCount();

    // Binds to SDL's connection through one of its windows; false when SDL is not on X.
    bool Bind(SDL_Window* Any);
    bool Bound() const { return FDisplay != nullptr; }

    TXWindow WindowOf(SDL_Window* W) const;
    TXFocus GetFocus() const;
    // Puts the focus back as it was; quietly nothing when that window has gone meanwhile.
    void SetFocus(const TXFocus& Focus) const;
    // Gives the window the keyboard, falling back to its parent (the screen) when it goes.
    // False when it cannot have it yet (not viewable).
    bool GiveKeyboard(TXWindow W) const;
    bool Viewable(TXWindow W) const;
    // Maps the window raised, or unmaps it, without moving the keyboard.
    void Map(TXWindow W, bool Shown) const;
    // Puts the window above its siblings (a framed one's frame, through its window manager).
    void Raise(TXWindow W) const;
    // The innermost window under the pointer; 0 when there is none.
    TXWindow UnderPointer() const;
    // Where the window's top-left corner is on the screen; false when it cannot be told.
    bool Origin(TXWindow W, int& X, int& Y) const;
    // The frame around the window: the window manager's _NET_FRAME_EXTENTS where it sets
    // them, else measured on the frame it put the window in (twm sets none); none around a
    // window shown unframed. False while that cannot be told (the window is not shown).
    bool FrameExtents(TXWindow W, TXExtents& E) const;
    // Asks a window manager to keep the window itself where it is put (static gravity): it
    // frames the window around that place, and a move puts the window, not its frame, where
    // asked. A window manager that took X, Y for its frame's corner would move the window
    // by its title bar at every placing.
    void KeepInPlace(TXWindow W) const;
    // Moves the window (through its window manager where one frames it).
    void Move(TXWindow W, int X, int Y) const;
    // WM_NAME as UTF8_STRING (SDL writes _NET_WM_NAME): window managers that read only
    // WM_NAME show the name as it is.
    void SetName(TXWindow W, const std::string& Utf8) const;

private:
    void* FDisplay = nullptr;
    unsigned FAltMask = 0;   // the X modifier the Alt keys are bound to
    TXWindow FEntered = 0;   // the window the keyboard or the pointer entered last
};

}  // namespace tarvex
