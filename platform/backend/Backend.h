// Chooses the display at start-up: a real screen (SDL) when the program wants one and a
// display is there, memory otherwise. TARVEX_BACKEND=headless|sdl overrides the choice.
#pragma once

namespace tarvex {

enum TBackendKind { bkHeadless, bkSdl };

TBackendKind StartBackend(bool WantScreen);
TBackendKind CurrentBackend();
// The SDL display, for an explicit choice (tests); false when SDL cannot start, and always in
// a build without the screen (TARVEX_SCREEN off).
bool StartSdlDisplay();

}  // namespace tarvex
