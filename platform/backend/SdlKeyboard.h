// Keys and typed text from SDL to the window system. While an input method composes, the
// keys it consumes reach no window (their releases neither); the text it commits, split by
// SDL into events of at most 32 bytes, reaches the focused window as WM_CHAR in order.
//
// A letter typed with the left Alt makes its own character (a menu's mnemonic): the text SDL
// sends beside it is not typed as well.
//
// When the keyboard moves from one window to another, SDL lets go of every key it thought
// held and presses the modifiers still held again. Between two windows of this program (a
// menu dropping down under the pointer, with a window manager that gives the keyboard to
// whatever is under the pointer) that would be an Alt let go and pressed anew while the
// person still holds it: the modifier stays held instead. A modifier that X no longer holds
// as the next key comes is let go then.
#pragma once

#include <SDL.h>

#include <functional>
#include <set>

namespace tarvex {

// The modifiers held, as the display tells them with a key.
enum : unsigned { kHeldShift = 1, kHeldCtrl = 2, kHeldAlt = 4 };

class TSdlKeyboard {
public:
    // Takes SDL_KEYDOWN, SDL_KEYUP, SDL_TEXTEDITING and SDL_TEXTINPUT; false for others.
    bool Handle(const SDL_Event& E);
    bool Composing() const { return FComposing; }

    // Where the key events that follow come from, when the display tells: a key, with the
    // modifiers held as it went down or up; or the keyboard moving between windows.
    void FromKey(unsigned HeldModifiers);
    void FromFocusMove() { FFromFocusMove = true; }
    // Whether the keyboard is still in a window of this program; asked as it moves with a
    // modifier held. Unset, it is taken to have left.
    std::function<bool()> KeyboardStaysHere;

private:
    void LetGo(SDL_Keycode Modifier);

    bool FComposing = false;
    bool FFromFocusMove = false;
    bool FDropText = false;               // the text of the key just pressed is the key's own
    std::set<SDL_Keycode> FSwallowed;
    std::set<SDL_Keycode> FHeld;          // modifiers passed on pressed and not let go
};

}  // namespace tarvex
