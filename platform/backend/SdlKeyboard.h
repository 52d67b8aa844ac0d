// Keys and typed text from SDL to the window system. While an input method composes, the
// keys it consumes reach no window (their releases neither); the text it commits, split by
// SDL into events of at most 32 bytes, reaches the focused window as WM_CHAR in order.
#pragma once

#include <SDL.h>

#include <set>

namespace tarvex {

class TSdlKeyboard {
public:
    // Takes SDL_KEYDOWN, SDL_KEYUP, SDL_TEXTEDITING and SDL_TEXTINPUT; false for others.
    bool Handle(const SDL_Event& E);
    bool Composing() const { return FComposing; }

private:
    bool FComposing = false;
    std::set<SDL_Keycode> FSwallowed;
};

}  // namespace tarvex
