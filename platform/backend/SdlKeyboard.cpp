/*
 * Turns SDL keyboard events into virtual-key presses and wide text, passed on through InputKey and
 * InputText. Handle is the entry point: a key down is translated first, and the characters it
 * produces arrive later in a separate text event. State kept between events pairs each half with
 * the other: which modifiers are down, which presses an input method took, and whether the next
 * text is unwanted. FromKey brings the held modifiers back in line with a mask supplied by the
 * caller.
 */
#include "SdlKeyboard.h"

#include "../rtl/Strings.h"
#include "../user/Display.h"
#include "../user/VirtualKeys.h"

namespace tarvex {
namespace {

WORD KeyToVk(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<WORD>('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<WORD>('0' + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<WORD>(VK_F1 + (k - SDLK_F1));
    // SDL numbers keypad 0 after keypad 9, so this range starts at 1 and the switch handles 0.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return static_cast<WORD>(VK_NUMPAD1 + (k - SDLK_KP_1));
    switch (k) {
        case SDLK_KP_0: return VK_NUMPAD0;
        case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
        case SDLK_ESCAPE: return VK_ESCAPE;
        case SDLK_BACKSPACE: return VK_BACK;
        case SDLK_TAB: return VK_TAB;
        case SDLK_SPACE: return VK_SPACE;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_UP: return VK_UP;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_PAGEUP: return VK_PRIOR;
        case SDLK_PAGEDOWN: return VK_NEXT;
        case SDLK_HOME: return VK_HOME;
        case SDLK_END: return VK_END;
        case SDLK_INSERT: return VK_INSERT;
        case SDLK_DELETE: return VK_DELETE;
        case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
        case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
        case SDLK_LALT: case SDLK_RALT: return VK_MENU;
        case SDLK_APPLICATION: case SDLK_MENU: return VK_APPS;
        case SDLK_CAPSLOCK: return VK_CAPITAL;
        case SDLK_SEMICOLON: return VK_OEM_1;
        case SDLK_EQUALS: return VK_OEM_PLUS;
        case SDLK_COMMA: return VK_OEM_COMMA;
        case SDLK_MINUS: return VK_OEM_MINUS;
        case SDLK_PERIOD: return VK_OEM_PERIOD;
        case SDLK_SLASH: return VK_OEM_2;
        case SDLK_BACKQUOTE: return VK_OEM_3;
        case SDLK_LEFTBRACKET: return VK_OEM_4;
        case SDLK_BACKSLASH: return VK_OEM_5;
        case SDLK_RIGHTBRACKET: return VK_OEM_6;
        case SDLK_QUOTE: return VK_OEM_7;
        case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
        case SDLK_KP_PLUS: return VK_ADD;
        case SDLK_KP_MINUS: return VK_SUBTRACT;
        case SDLK_KP_PERIOD: return VK_DECIMAL;
        case SDLK_KP_DIVIDE: return VK_DIVIDE;
    }
    // Zero means no equivalent, and Handle then sends no key.
    return 0;
}

// Printable keys pressed without Ctrl or Alt: SDL sends their text separately.
bool TextFollows(WORD Vk, Uint16 Mod) {
    if (Mod & (KMOD_CTRL | KMOD_ALT)) return false;
    // The first range also spans the codes between '9' and 'A', which KeyToVk does not produce.
    return (Vk >= '0' && Vk <= 'Z') || Vk == VK_SPACE || (Vk >= VK_NUMPAD0 && Vk <= VK_DIVIDE) ||
           (Vk >= VK_OEM_1 && Vk <= VK_OEM_7);
}

bool IsModifier(SDL_Keycode K) {
    switch (K) {
        case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LALT: case SDLK_RALT:
            return true;
    }
    return false;
}

unsigned MaskOf(SDL_Keycode Modifier) {
    switch (Modifier) {
        case SDLK_LSHIFT: case SDLK_RSHIFT: return kHeldShift;
        case SDLK_LCTRL: case SDLK_RCTRL: return kHeldCtrl;
        // Anything unrecognised counts as Alt, so pass only keys that satisfy IsModifier.
        default: return kHeldAlt;
    }
}

}  // namespace

void TSdlKeyboard::LetGo(SDL_Keycode Modifier) {
    FHeld.erase(Modifier);
    InputKey(KeyToVk(Modifier), false);
}

// With left Shift and left Ctrl in FHeld and only kHeldShift in the mask, Ctrl gets a key up and
// Shift stays held.
void TSdlKeyboard::FromKey(unsigned HeldModifiers) {
    FFromFocusMove = false;
    // A modifier let go while the keyboard was elsewhere.
    for (auto it = FHeld.begin(); it != FHeld.end();) {
        // Step past the element first, because LetGo erases it from the set being walked.
        const SDL_Keycode k = *it++;
        if (!(HeldModifiers & MaskOf(k))) LetGo(k);
    }
}

bool TSdlKeyboard::Handle(const SDL_Event& E) {
    switch (E.type) {
        case SDL_TEXTEDITING:
            // Empty editing text means the composition has ended, so keys flow again.
            FComposing = E.edit.text[0] != 0;
            return true;
        case SDL_TEXTINPUT:
            FComposing = false;
            if (FDropText) {
                FDropText = false;
                return true;
            }
            InputText(Utf8ToWide(E.text.text));
            return true;
        case SDL_KEYDOWN: {
            const SDL_Keycode sym = E.key.keysym.sym;
            // Cleared on every press, so a flag whose text never came cannot swallow a later
            // character.
            FDropText = false;
            if (FComposing) {
                // The press is not passed on, so it is remembered for its key up to be dropped
                // too.
                FSwallowed.insert(sym);
                return true;
            }
            if (IsModifier(sym)) {
                // Pressed again as the keyboard comes to another window of ours: still held.
                if (FFromFocusMove && FHeld.count(sym)) return true;
                FHeld.insert(sym);
            }
            if (WORD vk = KeyToVk(sym)) {
                const Uint16 mod = E.key.keysym.mod;
                InputKey(vk, true, TextFollows(vk, mod));
                // The right Alt may be AltGr, whose text is the character typed.
                FDropText = (mod & KMOD_LALT) && !(mod & (KMOD_RALT | KMOD_MODE)) && TextFollows(vk, 0);
            }
            return true;
        }
        case SDL_KEYUP: {
            const SDL_Keycode sym = E.key.keysym.sym;
            if (FSwallowed.erase(sym)) return true;
            if (IsModifier(sym)) {
                // The modifier stays in FHeld, so the repeated key down in the next window is
                // ignored as well and the hold looks unbroken.
                if (FFromFocusMove && FHeld.count(sym) && KeyboardStaysHere && KeyboardStaysHere()) return true;
                FHeld.erase(sym);
            }
            if (WORD vk = KeyToVk(sym)) InputKey(vk, false);
            return true;
        }
    }
    return false;
}

}  // namespace tarvex
