/*
 * Gives tests an X display, either a private Xvfb or one that is already there, and lets them act
 * on it and look at it as an outside client would. One Xlib connection carries the pointer, focus,
 * pixel and window calls, which return at once with an empty result when it could not be opened.
 * Programs are run as child processes whose DISPLAY names the same server. What went wrong in
 * starting the server or the window manager is left as text in FProblem. The free functions at the
 * end deal with SDL's own connection, which is separate from this one.
 */
#include "XServer.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>

extern char** environ;

namespace tarvex::test {

namespace {

// This process's environment with DISPLAY naming the server.
std::vector<std::string> EnvironmentFor(const std::string& Display) {
    std::vector<std::string> env;
    // An inherited DISPLAY is dropped rather than followed by the new one, since a lookup that
    // meets two entries of one name may take the first.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
    env.push_back("DISPLAY=" + Display);
    return env;
}

// Windows of other programs come and go while they are looked at: what is asked of one that
// has just gone fails quietly.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// Ignores X errors for a scope. Xlib reports errors when replies are read, not when the request is
// made, so both ends synchronise: first to let errors of earlier requests reach the old handler,
// then to catch those of the scope before the old handler returns. The handler belongs to the
// whole process, so errors on other connections are ignored meanwhile too.
class TQuietly {
public:
    explicit TQuietly(Display* D) : FDisplay(D) {
        XSync(FDisplay, False);
        FOld = XSetErrorHandler(IgnoreError);
    }
    ~TQuietly() {
        XSync(FDisplay, False);
        XSetErrorHandler(FOld);
    }
    TQuietly(const TQuietly&) = delete;
    TQuietly& operator=(const TQuietly&) = delete;

private:
    Display* FDisplay;
    int (*FOld)(Display*, XErrorEvent*) = nullptr;
};

// The null-terminated array that posix_spawn takes. Its entries point into Strings, which must
// outlive the array and stay unchanged while it is used.
std::vector<char*> Pointers(std::vector<std::string>& Strings) {
    std::vector<char*> v;
    for (std::string& s : Strings) v.push_back(s.data());
    v.push_back(nullptr);
    return v;
}

// The search is done here because posix_spawn, unlike posix_spawnp, takes a path and does not look
// in PATH. Empty PATH entries are skipped, and an empty result means not found.
std::string FindInPath(const char* Name) {
    for (const char* dirs = std::getenv("PATH"); dirs && *dirs;) {
        const char* end = std::strchr(dirs, ':');
        const std::string dir(dirs, end ? size_t(end - dirs) : std::strlen(dirs));
        const std::string file = dir + "/" + Name;
        if (!dir.empty() && access(file.c_str(), X_OK) == 0) return file;
        dirs = end ? end + 1 : nullptr;
    }
    return {};
}

}  // namespace

TXServer::TXServer(int Width, int Height) { Start(Width, Height); }

// Joins a server by name and starts no process. A failure throws nothing: it leaves the connection
// null and the reason in FProblem.
TXServer::TXServer(const std::string& DisplayName) : FDisplay(DisplayName) {
    FConnection = XOpenDisplay(FDisplay.c_str());
    if (!FConnection) FProblem = "no connection to " + FDisplay;
}

TXServer::~TXServer() {
    // The connection goes before the server does: Xlib treats a lost server as fatal and by
    // default ends the process.
    if (FConnection) XCloseDisplay(static_cast<Display*>(FConnection));
    if (FPid <= 0) return;
    kill(FPid, SIGTERM);
    // Waiting reaps the child, so no zombie is left and the server is gone when the destructor
    // returns.
    waitpid(FPid, nullptr, 0);
}

// Returns once the server takes clients or has failed. The write end of the pipe is inherited by
// Xvfb under the same descriptor number, which is why that number can be passed as an argument.
void TXServer::Start(int Width, int Height) {
    const std::string exe = FindInPath("Xvfb");
    if (exe.empty()) {
        FProblem = "Xvfb is not installed (tools/setup.sh installs it)";
        return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        FProblem = "no pipe for Xvfb";
        return;
    }
    // Xvfb picks a free display and writes its number to the pipe once it takes clients.
    const std::string fd = std::to_string(fds[1]);
    // Width 1280 and height 800 give "1280x800x24", a screen of depth 24, which Read() relies on
    // when it keeps the low 24 bits.
    const std::string screen = std::to_string(Width) + "x" + std::to_string(Height) + "x24";
    // With -noreset the server keeps its state when its last client leaves, so programs can come
    // and go during a test.
    const char* argv[] = {exe.c_str(), "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                          "-nolisten", "tcp", "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawn(&FPid, exe.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With our copy of the write end closed, an Xvfb that dies early ends the pipe and the loop
    // below stops at once instead of waiting out its time limit.
    close(fds[1]);
    if (rc != 0) {
        // The pid is not defined after a failed spawn; zero keeps the destructor from signalling
        // some other process.
        FPid = 0;
        close(fds[0]);
        FProblem = "Xvfb could not be started: " + std::string(std::strerror(rc));
        return;
    }
    std::string number;
    // The answer is read byte by byte up to the newline: "99\n" gives "99" and the display ":99".
    // The time limit applies to the wait for each byte, not to the whole answer.
    pollfd p{fds[0], POLLIN, 0};
    char c;
    // A server that has not answered in half a minute is not going to.
    while (poll(&p, 1, 30000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    // FPid stays set here, so the destructor still ends a server that runs but did not answer.
    if (number.empty()) {
        FProblem = "Xvfb did not start";
        return;
    }
    FDisplay = ":" + number;
    FConnection = XOpenDisplay(FDisplay.c_str());
    if (!FConnection) FProblem = "Xvfb started on " + FDisplay + " but takes no clients";
}

void TXServer::MovePointer(int X, int Y) {
    auto* d = static_cast<Display*>(FConnection);
    if (!d) return;
    // With no source window the move is unconditional, and X and Y are taken from the root
    // window's top-left corner.
    XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, X, Y);
    XSync(d, False);
}

// Puts a black window over the area and removes it again, so that the windows beneath lose that
// part of their picture and have to repaint it.
void TXServer::Cover(int X, int Y, int Width, int Height) {
    auto* d = static_cast<Display*>(FConnection);
    if (!d) return;
    XSetWindowAttributes a{};
    // Keeps a window manager from framing, moving or delaying the window.
    a.override_redirect = True;
    a.background_pixel = BlackPixel(d, DefaultScreen(d));
    const Window w = XCreateWindow(d, DefaultRootWindow(d), X, Y, unsigned(Width), unsigned(Height), 0, CopyFromParent,
                                   InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(d, w);
    XSync(d, False);
    XDestroyWindow(d, w);
    XSync(d, False);
}

// Looks at the root's direct children only, so under a window manager the focus goes to the frame.
// The last match is the topmost window; with no match the focus stays where it is. The right and
// bottom edges are outside: x 10 and width 100 cover 10 to 109.
void TXServer::FocusWindowAt(int X, int Y) {
    auto* d = static_cast<Display*>(FConnection);
    if (!d) return;
    Window root = DefaultRootWindow(d), parent, *children = nullptr, found = None;
    unsigned count = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &count)) return;
    // Children come bottom first.
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && X >= a.x &&
            X < a.x + a.width && Y >= a.y && Y < a.y + a.height)
            found = children[i];
    }
    if (children) XFree(children);
    if (found != None) XSetInputFocus(d, found, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
}

// Pixels come row by row, (x, y) at index y * Width + x, as 24-bit values. The rectangle must lie
// wholly on the screen: the server answers anything else with an error, not with a clipped
// picture.
std::vector<uint32_t> TXServer::Read(int X, int Y, int Width, int Height) {
    auto* d = static_cast<Display*>(FConnection);
    std::vector<uint32_t> v;
    if (!d || Width <= 0 || Height <= 0) return v;
    XSync(d, False);
    XImage* im = XGetImage(d, DefaultRootWindow(d), X, Y, unsigned(Width), unsigned(Height), AllPlanes, ZPixmap);
    if (!im) return v;
    v.reserve(size_t(Width) * size_t(Height));
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) v.push_back(uint32_t(XGetPixel(im, x, y)) & 0xFFFFFF);
    XDestroyImage(im);
    return v;
}

// Besides a window the result can be 0 (None) or 1 (PointerRoot, where the focus follows the
// pointer).
TXId TXServer::Focus() {
    auto* d = static_cast<Display*>(FConnection);
    if (!d) return 0;
    Window w = None;
    int revert = 0;
    XGetInputFocus(d, &w, &revert);
    return w;
}

// Must come before FocusLosses() for the same window, as the server sends focus events only to
// clients that asked. Event masks are kept per client, so the watched program's own selection is
// untouched. Watching again sets the count back to 0.
void TXServer::WatchFocus(TXId Window) {
    auto* d = static_cast<Display*>(FConnection);
    if (!d) return;
    XSelectInput(d, Window, FocusChangeMask);
    XSync(d, False);
    FLosses[Window] = 0;
}

int TXServer::FocusLosses(TXId Window) {
    auto* d = static_cast<Display*>(FConnection);
    if (!d) return 0;
    XSync(d, False);
    XEvent e;
    // Focus moved by a keyboard grab has another mode, and focus passing to a child window has the
    // detail NotifyInferior; neither is a loss. The events are taken off the queue while the count
    // stays, so the result is the total since WatchFocus().
    while (XCheckTypedWindowEvent(d, Window, FocusOut, &e))
        if (e.xfocus.mode == NotifyNormal && e.xfocus.detail != NotifyInferior) ++FLosses[Window];
    return FLosses[Window];
}

void TXServer::SetFocus(TXId Window) {
    auto* d = static_cast<Display*>(FConnection);
    if (!d) return;
    // The window must be viewable or the server refuses. If it later goes away the focus falls to
    // no window, unlike in FocusWindowAt(), where it falls back to the pointer's.
    XSetInputFocus(d, Window, RevertToNone, CurrentTime);
    XSync(d, False);
}

// Type receives the name of the property's encoding, such as STRING or UTF8_STRING, while the
// result is converted to UTF-8 whatever the encoding was. Both stay empty when the window is gone
// or has no name.
std::string TXServer::WmName(TXId Window, std::string* Type) {
    auto* d = static_cast<Display*>(FConnection);
    std::optional<TQuietly> quietly;
    if (d) quietly.emplace(d);
    std::string name;
    if (Type) Type->clear();
    XTextProperty p{};
    if (!d || !XGetWMName(d, Window, &p)) return name;
    if (Type && p.encoding != None) {
        char* t = XGetAtomName(d, p.encoding);
        *Type = t ? t : "";
        if (t) XFree(t);
    }
    char** list = nullptr;
    int count = 0;
    // A positive result counts characters that could not be converted, and the list is still
    // filled; only negative values are failures. Several strings in one property are joined
    // without a separator.
    if (p.value && Xutf8TextPropertyToTextList(d, &p, &list, &count) >= Success) {
        for (int i = 0; i < count; ++i) name += list[i];
        XFreeStringList(list);
    }
    if (p.value) XFree(p.value);
    return name;
}

// Viewable windows that carry WM_CLASS, bottom first, which ClientAt() depends on. The search goes
// one level below the root's children, enough for a client placed directly in its frame.
std::vector<TXId> TXServer::ShownClients() {
    auto* d = static_cast<Display*>(FConnection);
    std::optional<TQuietly> quietly;
    if (d) quietly.emplace(d);
    std::vector<TXId> found;
    if (!d) return found;
    const Atom wmClass = XInternAtom(d, "WM_CLASS", False);
    auto children = [d](Window W) {
        Window root, parent, *kids = nullptr;
        unsigned n = 0;
        std::vector<Window> v;
        if (XQueryTree(d, W, &root, &parent, &kids, &n) && kids) v.assign(kids, kids + n);
        if (kids) XFree(kids);
        return v;
    };
    auto isClient = [&](Window W) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        // A length of 0 fetches no data, just the type, which stays None when the property is
        // absent or the window has gone.
        XGetWindowProperty(d, W, wmClass, 0, 0, False, AnyPropertyType, &type, &format, &items, &after, &data);
        if (data) XFree(data);
        return type != None;
    };
    auto viewable = [d](Window W) {
        XWindowAttributes a;
        return XGetWindowAttributes(d, W, &a) && a.map_state == IsViewable;
    };
    // A program's window, or a window manager's frame with the program's window inside.
    for (Window top : children(DefaultRootWindow(d))) {
        if (!viewable(top)) continue;
        if (isClient(top)) {
            found.push_back(top);
            // A client found at the top is not searched further, so its own subwindows are not
            // reported beside it.
            continue;
        }
        for (Window inner : children(top))
            if (viewable(inner) && isClient(inner)) found.push_back(inner);
    }
    return found;
}

// X, Y, width and height of the window without its border, or four zeros when it is gone.
// Attributes give a position relative to the parent, so the window's origin is translated to the
// root instead: at (4, 22) in a borderless frame at (100, 50) it is reported at (104, 72).
std::vector<int> TXServer::Bounds(TXId Window) {
    auto* d = static_cast<Display*>(FConnection);
    std::optional<TQuietly> quietly;
    if (d) quietly.emplace(d);
    XWindowAttributes a;
    ::Window child;
    int x = 0, y = 0;
    if (!d || !XGetWindowAttributes(d, Window, &a) ||
        !XTranslateCoordinates(d, Window, DefaultRootWindow(d), 0, 0, &x, &y, &child))
        return {0, 0, 0, 0};
    return {x, y, a.width, a.height};
}

std::vector<int> TXServer::OuterBounds(TXId Window) {
    auto* d = static_cast<Display*>(FConnection);
    if (!d) return {0, 0, 0, 0};
    ::Window top = Window;
    {
        TQuietly quietly(d);
        // Climbs until the parent is the root, which makes top the outermost frame. The root
        // itself has no parent, and that also ends the loop.
        for (;;) {
            ::Window root, parent, *kids = nullptr;
            unsigned n = 0;
            if (!XQueryTree(d, top, &root, &parent, &kids, &n)) return {0, 0, 0, 0};
            if (kids) XFree(kids);
            if (parent == root || parent == None) break;
            top = parent;
        }
    }
    if (top == Window) return Bounds(Window);
    TQuietly quietly(d);
    ::Window root;
    int x, y;
    unsigned w, h, border, depth;
    if (!XGetGeometry(d, top, &root, &x, &y, &w, &h, &border, &depth)) return {0, 0, 0, 0};
    // The server's width and height leave out the border while x and y are its outer corner: 200
    // wide with a border of 2 makes 204.
    return {x, y, int(w + 2 * border), int(h + 2 * border)};
}

// The last match is the topmost client. Bounds() leaves frames out, so a point on a title bar does
// not hit that window's client, and a window that has just gone has zero size and matches nothing.
TXId TXServer::ClientAt(int X, int Y) {
    auto* d = static_cast<Display*>(FConnection);
    TXId found = 0;
    if (!d) return found;
    // Clients come bottom first, as their frames do.
    for (TXId w : ShownClients()) {
        const std::vector<int> b = Bounds(w);
        if (X >= b[0] && X < b[0] + b[2] && Y >= b[1] && Y < b[1] + b[3]) found = w;
    }
    return found;
}

// A window manager that decorates a window moves it into a frame, so its parent is then no longer
// the root.
bool TXServer::Framed(TXId Window) {
    auto* d = static_cast<Display*>(FConnection);
    if (!d) return false;
    std::optional<TQuietly> quietly;
    if (d) quietly.emplace(d);
    ::Window root, parent, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, Window, &root, &parent, &kids, &n)) return false;
    if (kids) XFree(kids);
    return parent != root;
}

bool TXServer::WindowManagerRuns() {
    auto* d = static_cast<Display*>(FConnection);
    XWindowAttributes a;
    // X lets one client at a time redirect the root's children, and that client is the window
    // manager. all_event_masks joins the selections of all clients, so another program's shows
    // here.
    return d && XGetWindowAttributes(d, DefaultRootWindow(d), &a) && (a.all_event_masks & SubstructureRedirectMask);
}

bool TXServer::OverrideRedirect(TXId Window) {
    auto* d = static_cast<Display*>(FConnection);
    if (!d) return false;
    TQuietly quietly(d);
    XWindowAttributes a;
    return XGetWindowAttributes(d, Window, &a) && a.override_redirect;
}

// Gives characters that no key types a key of their own, so that they can be typed in a test. When
// the free keys run out, the remaining characters are left without one and nothing reports it.
void TXServer::AddKeysFor(std::u32string_view Characters) {
    auto* d = static_cast<Display*>(FConnection);
    if (!d) return;
    int low = 0, high = 0, per = 0;
    XDisplayKeycodes(d, &low, &high);
    // The map holds per symbols for each key code: those of key K start at (K - low) * per.
    KeySym* map = XGetKeyboardMapping(d, KeyCode(low), high - low + 1, &per);
    if (!map) return;
    auto has = [&](KeySym S) {
        for (int i = 0; i < (high - low + 1) * per; ++i)
            if (map[i] == S) return true;
        return false;
    };
    int code = high;
    for (char32_t c : Characters) {
        // Keysyms of Unicode characters beyond Latin-1 are the code point above 0x1000000.
        const KeySym sym = c < 0x100 ? KeySym(c) : KeySym(0x1000000 + c);
        if (has(sym)) continue;
        // The highest key that types nothing.
        auto unused = [&](int K) {
            for (int i = 0; i < per; ++i)
                if (map[(K - low) * per + i] != NoSymbol) return false;
            return true;
        };
        while (code >= low && !unused(code)) --code;
        if (code < low) break;
        KeySym syms[] = {sym};
        XChangeKeyboardMapping(d, code, 1, syms, 1);
        // The local copy is kept in step, so a character that occurs twice is found by has() and
        // takes one key.
        map[(code - low) * per] = sym;
        --code;
    }
    XFree(map);
    XSync(d, False);
}

// Runs a program to its end and returns its exit status, or -1 when it could not start, was killed
// by a signal or ran too long. Meanwhile is called on this thread in each round, so a test can
// answer the program, for instance by handling its own events. Output gets standard output only.
int TXServer::Run(const std::vector<std::string>& Args, std::string* Output, const std::function<void()>& Meanwhile) {
    if (Args.empty() || !Running()) return -1;
    const std::string exe = FindInPath(Args[0].c_str());
    if (exe.empty()) return -1;
    int fds[2] = {-1, -1};
    if (Output && pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (Output) {
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = Args, env = EnvironmentFor(FDisplay);
    pid_t pid = 0;
    // The temporary pointer arrays last until the call returns, which is long enough, as the child
    // receives its own copy.
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, Pointers(args).data(), Pointers(env).data());
    posix_spawn_file_actions_destroy(&actions);
    if (Output) {
        // The child now holds the write end; keeping ours open would hide the end of its output.
        close(fds[1]);
        Output->clear();
    }
    if (rc != 0) {
        if (Output) close(fds[0]);
        return -1;
    }
    int status = 0;
    // A program that waits for something that never comes (an answer of ours, a window)
    // is ended, so that a test fails instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            if (Output && fds[0] >= 0) close(fds[0]);
            return -1;
        }
        if (Meanwhile) Meanwhile();
        if (Output && fds[0] >= 0) {
            pollfd p{fds[0], POLLIN, 0};
            // The 5 ms wait also paces the loop. Once the output has ended, fds[0] is -1 and the
            // plain wait in the other branch takes over.
            if (poll(&p, 1, 5) == 1) {
                char buf[4096];
                const ssize_t n = read(fds[0], buf, sizeof buf);
                if (n > 0) Output->append(buf, size_t(n));
                else {
                    close(fds[0]);
                    fds[0] = -1;
                }
            }
        } else {
            poll(nullptr, 0, 5);
        }
        if (waitpid(pid, &status, WNOHANG) == pid) break;
    }
    // One round takes at most 4096 bytes, so a program that wrote 10000 and exited can leave 5904
    // in the pipe.
    if (Output && fds[0] >= 0) {
        char buf[4096];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0) Output->append(buf, size_t(n));
        close(fds[0]);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Does not wait for the program. The caller owns the pid and must hand it to Stop(), since the
// destructor ends just the server; 0 means it was not started.
pid_t TXServer::Start(const std::vector<std::string>& Args) {
    if (Args.empty() || !Running()) return 0;
    const std::string exe = FindInPath(Args[0].c_str());
    if (exe.empty()) return 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = Args, env = EnvironmentFor(FDisplay);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, Pointers(args).data(), Pointers(env).data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : 0;
}

// Returns the pid once twm both manages the screen and has made a window of its own.
pid_t TXServer::StartWindowManager() {
    auto* d = static_cast<Display*>(FConnection);
    if (!d) return 0;
    // twm takes the screen first and makes its own windows once its fonts are open; it exits
    // when one is missing, with the screen's requests taken and never answered.
    auto rootChildren = [d] {
        Window root, parent, *kids = nullptr;
        unsigned n = 0;
        std::vector<Window> v;
        if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &kids, &n) && kids) v.assign(kids, kids + n);
        if (kids) XFree(kids);
        // std::includes, used below, needs both lists sorted.
        std::sort(v.begin(), v.end());
        return v;
    };
    const std::vector<Window> before = rootChildren();
    const pid_t pid = Start({"twm"});
    if (pid <= 0) {
        FProblem = "twm could not be started";
        return 0;
    }
    for (int i = 0; i < 4000; ++i) {
        int status = 0;
        // This wait has already reaped twm, so there is nothing left to stop.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            FProblem = "twm exited as it started (status " + std::to_string(WEXITSTATUS(status)) +
                       "): are the fonts of its titles installed (tools/setup.sh)?";
            return 0;
        }
        if (WindowManagerRuns()) {
            const std::vector<Window> now = rootChildren();
            // Holds when some window is new: with {5, 9} before, {5, 9} now keeps waiting and {5,
            // 9, 12} returns. A window that has merely gone does not count.
            if (!std::includes(before.begin(), before.end(), now.begin(), now.end())) return pid;
        }
        usleep(5000);
    }
    Stop(pid);
    FProblem = "twm did not come to manage the screen in 20 seconds";
    return 0;
}

void TXServer::Stop(pid_t Pid) {
    // Lets a failed Start() be passed on, and guards kill(), which takes 0 as the caller's whole
    // process group and -1 as all processes it may signal.
    if (Pid <= 0) return;
    kill(Pid, SIGTERM);
    waitpid(Pid, nullptr, 0);
}

bool Installed(const char* Program) { return !FindInPath(Program).empty(); }

// The round trip on SDL's connection brings in what the server has sent so far, and pumping then
// turns it into SDL events; the other order could miss some.
void SyncSdlWithServer() {
    // SDL keeps its connection to itself: a window of its own tells which it is.
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    SDL_SysWMinfo info;
    // SDL requires the version to be filled in before it is asked for the window's details.
    SDL_VERSION(&info.version);
    if (probe && SDL_GetWindowWMInfo(probe, &info) && info.subsystem == SDL_SYSWM_X11) XSync(info.info.x11.display, False);
    if (probe) SDL_DestroyWindow(probe);
    SDL_PumpEvents();
}

// Gives 0 when no window of this process has the keyboard or SDL runs on a driver other than X11.
TXId SdlKeyboardWindow() {
    SDL_Window* w = SDL_GetKeyboardFocus();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!w || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

}  // namespace tarvex::test
