#include "platform/backend/XClient.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>

namespace tarvex {
namespace {

std::atomic<int> GErrors{0};
// Set while a request that may fail harmlessly is made; its error is counted, not reported.
thread_local bool GQuiet = false;

int ReportError(Display* D, XErrorEvent* E) {
    ++GErrors;
    if (GQuiet) return 0;
    char text[160] = "", request[160] = "", number[16];
    XGetErrorText(D, E->error_code, text, sizeof text);
    std::snprintf(number, sizeof number, "%d", E->request_code);
    XGetErrorDatabaseText(D, "XRequest", number, number, request, sizeof request);
    std::fprintf(stderr, "tarvex: X error %s in %s (resource 0x%lx); going on\n", text, request, E->resourceid);
    return 0;
}

// Makes the requests inside it with errors counted only.
class TQuietly {
public:
    explicit TQuietly(Display* D) : FDisplay(D) {
        XSync(FDisplay, False);
        GQuiet = true;
    }
    ~TQuietly() {
        XSync(FDisplay, False);
        GQuiet = false;
    }
    TQuietly(const TQuietly&) = delete;
    TQuietly& operator=(const TQuietly&) = delete;

private:
    Display* FDisplay;
};

}  // namespace

void TXClient::KeepGoingOnErrors() { XSetErrorHandler(ReportError); }

int TXClient::ErrorCount() { return GErrors; }

bool TXClient::Bind(SDL_Window* Any) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!Any || !SDL_GetWindowWMInfo(Any, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    FDisplay = info.info.x11.display;
    return true;
}

TXWindow TXClient::WindowOf(SDL_Window* W) const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!FDisplay || !W || !SDL_GetWindowWMInfo(W, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

TXFocus TXClient::GetFocus() const {
    TXFocus f;
    if (!FDisplay) return f;
    Window w = None;
    XGetInputFocus(static_cast<Display*>(FDisplay), &w, &f.RevertTo);
    f.Window = w;
    return f;
}

void TXClient::SetFocus(const TXFocus& Focus) const {
    if (!FDisplay) return;
    auto* d = static_cast<Display*>(FDisplay);
    TQuietly quietly(d);
    XSetInputFocus(d, Focus.Window, Focus.RevertTo, CurrentTime);
}

bool TXClient::Viewable(TXWindow W) const {
    if (!FDisplay || W <= kXPointerRoot) return false;
    auto* d = static_cast<Display*>(FDisplay);
    XWindowAttributes a;
    return XGetWindowAttributes(d, W, &a) && a.map_state == IsViewable;
}

bool TXClient::Origin(TXWindow W, int& X, int& Y) const {
    if (!FDisplay || W <= kXPointerRoot) return false;
    auto* d = static_cast<Display*>(FDisplay);
    Window child;
    return XTranslateCoordinates(d, W, DefaultRootWindow(d), 0, 0, &X, &Y, &child);
}

TXWindow TXClient::UnderPointer() const {
    if (!FDisplay) return 0;
    auto* d = static_cast<Display*>(FDisplay);
    Window at = DefaultRootWindow(d), root, child = None;
    int rx, ry, x, y;
    unsigned mask;
    // Down through the window manager's frames to the window that gets what is typed.
    TQuietly quietly(d);
    while (XQueryPointer(d, at, &root, &child, &rx, &ry, &x, &y, &mask) && child != None) at = child;
    return at == DefaultRootWindow(d) ? 0 : at;
}

bool TXClient::GiveKeyboard(TXWindow W) const {
    if (!Viewable(W)) return false;
    const TXFocus now = GetFocus();
    if (now.Window == W && now.RevertTo == RevertToParent) return true;
    SetFocus({W, RevertToParent});
    return true;
}

void TXClient::SetName(TXWindow W, const std::string& Utf8) const {
    if (!FDisplay || !W) return;
    auto* d = static_cast<Display*>(FDisplay);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    XChangeProperty(d, W, XA_WM_NAME, utf8, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(Utf8.data()),
                    int(Utf8.size()));
    XFlush(d);
}

}  // namespace tarvex
