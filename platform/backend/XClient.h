// What the screen display asks of the X server beside SDL: the keyboard focus, window names
// and X errors. SDL's own choices suit a program of one window: without a window manager of
// the EWMH kind it gives the keyboard to every window it maps, with nothing to fall back on
// when that window goes; it writes a name's UTF-8 into WM_NAME typed as Latin-1; and Xlib's
// default error handler ends the program. The X headers stay in XClient.cpp: their macros
// would clash with our names.
#pragma once

#include <SDL.h>

#include <string>

namespace tarvex {

using TXWindow = unsigned long;

// Where X sends the keys: a window, or kXNone / kXPointerRoot, and where they go when it goes.
constexpr TXWindow kXNone = 0, kXPointerRoot = 1;
struct TXFocus {
    TXWindow Window = kXNone;
    int RevertTo = 0;
};

class TXClient {
public:
    // Reports every X error on standard error and goes on: an error is a request that came
    // too late (a window gone meanwhile), never a reason to end the program.
    static void KeepGoingOnErrors();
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
    // The innermost window under the pointer; 0 when there is none.
    TXWindow UnderPointer() const;
    // Where the window's top-left corner is on the screen; false when it cannot be told.
    bool Origin(TXWindow W, int& X, int& Y) const;
    // WM_NAME as UTF8_STRING (SDL writes _NET_WM_NAME): window managers that read only
    // WM_NAME show the name as it is.
    void SetName(TXWindow W, const std::string& Utf8) const;

private:
    void* FDisplay = nullptr;
};

}  // namespace tarvex
