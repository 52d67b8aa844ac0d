#include "Backend.h"

#include <cstdlib>
#include <string>

#include "BackendKind.h"
#include "HostEvents.h"
#include "../user/Display.h"

namespace tarvex {
namespace {

TBackendKind GKind = bkHeadless;

// A variable set empty (DISPLAY= program) names no display, as if it were not set.
bool Named(const char* Name) {
    const char* value = std::getenv(Name);
    return value && *value;
}

}  // namespace

void NoteBackend(TBackendKind Kind) { GKind = Kind; }

#ifndef TARVEX_HAVE_SCREEN
// A build without the screen: SDL is not there to start, and every window paints into memory.
bool StartSdlDisplay() { return false; }
void ShareSdlEvents() {}
bool HandleSdlEvent(const SDL_Event&) { return false; }
#endif

TBackendKind StartBackend(bool WantScreen) {
    const char* env = std::getenv("TARVEX_BACKEND");
    std::string choice = env ? env : "";
    bool screen = WantScreen && (Named("DISPLAY") || Named("WAYLAND_DISPLAY"));
    if (choice == "headless") screen = false;
    else if (choice == "sdl") screen = true;
    if (screen && StartSdlDisplay()) return bkSdl;
    SetDisplay(nullptr);
    GKind = bkHeadless;
    return bkHeadless;
}

TBackendKind CurrentBackend() { return GKind; }

}  // namespace tarvex
