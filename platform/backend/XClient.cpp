/*
 * Talks to the X server over the connection SDL already has open: it reads the key and focus
 * events SDL passes on, moves the keyboard, maps, moves and names windows, and measures their
 * frames. Bind must succeed first, since it stores the connection and the Alt mask; until then the
 * methods that need them give false, 0 or do nothing. Requests that change something are pushed
 * out at once, as Xlib would otherwise keep them in its buffer. Errors arrive later through one
 * handler for the whole process, and TQuietly brackets requests whose failure is expected.
 */
#include "XClient.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <atomic>
#include <cstdio>

namespace tarvex {
namespace {

std::atomic<int> GErrors{0};
// Set while a request that may fail harmlessly is made; its error is counted, not reported.
thread_local bool GQuiet = false;
// A connection whose every error is counted only.
std::atomic<Display*> GQuietDisplay{nullptr};

// Xlib allows no requests on the connection from inside an error handler; the two lookups here
// only read local text. The request number is both key and fallback, so opcode 42 prints as
// X_SetInputFocus, and one the database lacks prints as its plain number.
int ReportError(Display* D, XErrorEvent* E) {
    ++GErrors;
    if (GQuiet || D == GQuietDisplay.load()) return 0;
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
    // The first sync brings in the errors of earlier requests while they are still reported;
    // without it they would pass for errors of the quiet ones.
    explicit TQuietly(Display* D) : FDisplay(D) {
        XSync(FDisplay, False);
        GQuiet = true;
    }
    // An error is known only once the server has answered, so the sync must come before the flag
    // is cleared. The flag is cleared, not restored, so these must not be nested.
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

void TXClient::PassEventsOn() { SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); }

TXKeyboardEvent TXClient::KeyboardEventOf(const SDL_Event& E, unsigned& Modifiers) const {
    Modifiers = 0;
    if (!FDisplay || E.type != SDL_SYSWMEVENT || !E.syswm.msg || E.syswm.msg->subsystem != SDL_SYSWM_X11)
        return TXKeyboardEvent::Other;
    const XEvent& x = E.syswm.msg->msg.x11.event;
    switch (x.type) {
        case KeyPress:
        case KeyRelease:
            // X gives the modifiers from just before the event: pressing Shift does not show
            // kHeldShift yet, letting it go still does.
            if (x.xkey.state & ShiftMask) Modifiers |= kHeldShift;
            if (x.xkey.state & ControlMask) Modifiers |= kHeldCtrl;
            if (x.xkey.state & FAltMask) Modifiers |= kHeldAlt;
            return TXKeyboardEvent::Key;
        case FocusIn:
        case FocusOut:
        case KeymapNotify: return TXKeyboardEvent::FocusMoved;
    }
    return TXKeyboardEvent::Other;
}

TXWindow TXClient::EventWindow(const SDL_Event& E) {
    if (!FDisplay || E.type != SDL_SYSWMEVENT || !E.syswm.msg || E.syswm.msg->subsystem != SDL_SYSWM_X11) return 0;
    const XEvent& x = E.syswm.msg->msg.x11.event;
    switch (x.type) {
        // Remembered for the KeymapNotify that follows: after a FocusIn on window 0x40, that event
        // is answered with 0x40.
        case FocusIn:
        case EnterNotify: FEntered = x.xany.window; break;
        case KeymapNotify: return FEntered;
        case GenericEvent: return 0;   // an extension's event: its window is not where Xlib keeps it
    }
    return x.xany.window;
}

void TXClient::KeepGoingOnErrors() { XSetErrorHandler(ReportError); }

int TXClient::ErrorCount() { return GErrors; }

// One connection at a time is quiet. Turning it off clears the slot only if it still holds this
// connection, so ending an older clipboard leaves a newer one quiet.
void TXClient::Quiet(void* Connection, bool On) {
    Display* d = static_cast<Display*>(Connection);
    if (On) GQuietDisplay = d;
    else GQuietDisplay.compare_exchange_strong(d, nullptr);
}

bool TXClient::Bind(SDL_Window* Any) {
    SDL_SysWMinfo info;
    // SDL checks the version in the structure before filling it, so this must come before the
    // call.
    SDL_VERSION(&info.version);
    if (!Any || !SDL_GetWindowWMInfo(Any, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    FDisplay = info.info.x11.display;
    // The modifier whose keys include the left Alt (Mod1 on nearly every keyboard).
    auto* d = static_cast<Display*>(FDisplay);
    FAltMask = Mod1Mask;
    const KeyCode alt = XKeysymToKeycode(d, XK_Alt_L);
    // The map has eight rows of max_keypermod key codes, with 0 in unused places; alt is also 0
    // when the keyboard has no such key, hence the test of it. With 4 codes to a row, a match at
    // index 13 lies in row 3 and gives 1 << 3, which is Mod1Mask.
    if (XModifierKeymap* map = XGetModifierMapping(d)) {
        for (int m = 0; m < 8; ++m)
            for (int k = 0; k < map->max_keypermod; ++k)
                if (alt && map->modifiermap[m * map->max_keypermod + k] == alt) FAltMask = 1u << m;
        XFreeModifiermap(map);
    }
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
    // XSetInputFocus fails when the window is gone or not viewable; the sync at the end of this
    // scope collects that error.
    TQuietly quietly(d);
    XSetInputFocus(d, Focus.Window, Focus.RevertTo, CurrentTime);
}

bool TXClient::Viewable(TXWindow W) const {
    if (!FDisplay || W <= kXPointerRoot) return false;
    auto* d = static_cast<Display*>(FDisplay);
    XWindowAttributes a;
    return XGetWindowAttributes(d, W, &a) && a.map_state == IsViewable;
}

void TXClient::Map(TXWindow W, bool Shown) const {
    if (!FDisplay || W <= kXPointerRoot) return;
    auto* d = static_cast<Display*>(FDisplay);
    if (Shown) XMapRaised(d, W);
    else XUnmapWindow(d, W);
    XFlush(d);
}

void TXClient::Raise(TXWindow W) const {
    if (!FDisplay || W <= kXPointerRoot) return;
    auto* d = static_cast<Display*>(FDisplay);
    XRaiseWindow(d, W);
    XFlush(d);
}

// Translates the window's own corner instead of reading its geometry, whose position is relative
// to the parent, which may be a frame.
bool TXClient::Origin(TXWindow W, int& X, int& Y) const {
    if (!FDisplay || W <= kXPointerRoot) return false;
    auto* d = static_cast<Display*>(FDisplay);
    Window child;
    return XTranslateCoordinates(d, W, DefaultRootWindow(d), 0, 0, &X, &Y, &child);
}

bool TXClient::FrameExtents(TXWindow W, TXExtents& E) const {
    E = {};
    if (!FDisplay || W <= kXPointerRoot) return false;
    auto* d = static_cast<Display*>(FDisplay);
    TQuietly quietly(d);   // the window may be gone
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, W, &a) || a.map_state != IsViewable) return false;
    // True looks the atom up without creating it; None means that no window can carry the
    // property.
    if (const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", True); extents != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const bool got = XGetWindowProperty(d, W, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                                            &data) == Success &&
                         data && type == XA_CARDINAL && format == 32 && count == 4;
        if (got) {
            const auto* v = reinterpret_cast<const long*>(data);   // left, right, top, bottom
            // The middle values change places to fit TXExtents: 4, 4, 24, 6 becomes {4, 24, 4, 6}.
            E = {int(v[0]), int(v[2]), int(v[1]), int(v[3])};
        }
        if (data) XFree(data);
        if (got) return true;
    }
    // The frame is the window's ancestor just below the root.
    Window frame = W, root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    for (;;) {
        if (!XQueryTree(d, frame, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        if (parent == root || parent == None) break;
        frame = parent;
    }
    // Directly below the root there is no frame, and E is still all zero.
    if (frame == W) return true;
    // Read against the frame, not the root: the window manager may move the frame between
    // two requests, and the window's place inside its frame does not change with it.
    Window ignored;
    int fx, fy, cx, cy;
    unsigned fw, fh, border, depth;
    if (!XGetGeometry(d, frame, &ignored, &fx, &fy, &fw, &fh, &border, &depth) ||
        !XTranslateCoordinates(d, W, frame, 0, 0, &cx, &cy, &ignored))
        return false;
    // The frame's size leaves out its border, and cx, cy count from inside it, so the border is
    // added. Border 2, cx 0, cy 20, a frame of 300 by 220 and a window of 300 by 200 give left 2,
    // top 22, right 304 - 2 - 300 = 2, bottom 224 - 22 - 200 = 2.
    const int left = int(border) + cx, top = int(border) + cy;
    E = {left, top, int(fw + 2 * border) - left - a.width, int(fh + 2 * border) - top - a.height};
    return true;
}

void TXClient::KeepInPlace(TXWindow W) const {
    if (!FDisplay || W <= kXPointerRoot) return;
    auto* d = static_cast<Display*>(FDisplay);
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    long given = 0;
    // Read first, because writing replaces the whole property and would lose the size limits set
    // before.
    if (!XGetWMNormalHints(d, W, hints, &given)) hints->flags = 0;
    hints->flags |= PWinGravity;
    hints->win_gravity = StaticGravity;
    XSetWMNormalHints(d, W, hints);
    XFree(hints);
    XFlush(d);
}

void TXClient::Move(TXWindow W, int X, int Y) const {
    if (!FDisplay || W <= kXPointerRoot) return;
    auto* d = static_cast<Display*>(FDisplay);
    XMoveWindow(d, W, X, Y);
    XFlush(d);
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
    // Focus already on W but with another RevertTo is set again, so that the fallback is right
    // too.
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
