/*
 * Gives a test its own Xvfb process and an Xlib connection to it, used to move the pointer, set
 * the keyboard focus and read pixels off the root window. Starting has a fixed order: find the
 * program, spawn it with a pipe, read the display number it reports, then connect. A step that
 * fails leaves its reason in FProblem and the connection null, and the calls that need the
 * connection then do nothing. SDL talks to the server over a separate connection, which is
 * synchronised on its own.
 */
#include "XServer.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern char** environ;

namespace tarvex::test {

namespace {

// Empty PATH entries are skipped, so "/usr/bin::/bin" is tried as two folders. An unset PATH or no
// executable match gives an empty string.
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

TXServer::~TXServer() {
    if (FConnection) XCloseDisplay(static_cast<Display*>(FConnection));
    // A pid of 0 must not reach kill, which would signal the test's whole process group.
    if (FPid <= 0) return;
    kill(FPid, SIGTERM);
    waitpid(FPid, nullptr, 0);
}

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
    const std::string screen = std::to_string(Width) + "x" + std::to_string(Height) + "x24";
    const char* argv[] = {exe.c_str(), "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                          "-nolisten", "tcp", "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawn(&FPid, exe.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go, or a server that dies early would never show
    // as end of file and the read below would wait out its timeout.
    close(fds[1]);
    if (rc != 0) {
        // posix_spawn returns its error instead of setting errno, and the pid is then unspecified,
        // so it is reset for the destructor.
        FPid = 0;
        close(fds[0]);
        FProblem = "Xvfb could not be started: " + std::string(std::strerror(rc));
        return;
    }
    // Read byte by byte up to the newline: "99\n" becomes display ":99".
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    // A server that has not answered in half a minute is not going to.
    while (poll(&p, 1, 30000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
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
    XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, X, Y);
    XSync(d, False);
}

void TXServer::FocusWindowAt(int X, int Y) {
    auto* d = static_cast<Display*>(FConnection);
    if (!d) return;
    Window root = DefaultRootWindow(d), parent, *children = nullptr, found = None;
    unsigned count = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &count)) return;
    // Children come bottom first.
    for (unsigned i = 0; i < count; ++i) {
        // The parent is the root, so a.x and a.y are screen coordinates. Unmapped windows are
        // passed over because giving them the focus is an X error.
        XWindowAttributes a;
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && X >= a.x &&
            X < a.x + a.width && Y >= a.y && Y < a.y + a.height)
            found = children[i];
    }
    if (children) XFree(children);
    if (found != None) XSetInputFocus(d, found, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
}

std::vector<uint32_t> TXServer::Read(int X, int Y, int Width, int Height) {
    auto* d = static_cast<Display*>(FConnection);
    std::vector<uint32_t> v;
    if (!d || Width <= 0 || Height <= 0) return v;
    XSync(d, False);
    XImage* im = XGetImage(d, DefaultRootWindow(d), X, Y, unsigned(Width), unsigned(Height), AllPlanes, ZPixmap);
    if (!im) return v;
    v.reserve(size_t(Width) * size_t(Height));
    // Pixel (x, y) lands at index y * Width + x; the mask drops whatever lies above the 24 colour
    // bits.
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) v.push_back(uint32_t(XGetPixel(im, x, y)) & 0xFFFFFF);
    XDestroyImage(im);
    return v;
}

void SyncSdlWithServer() {
    // SDL keeps its connection to itself: a window of its own tells which it is.
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo checks this version, so it must be filled in first.
    SDL_VERSION(&info.version);
    if (probe && SDL_GetWindowWMInfo(probe, &info) && info.subsystem == SDL_SYSWM_X11) XSync(info.info.x11.display, False);
    if (probe) SDL_DestroyWindow(probe);
    SDL_PumpEvents();
}

}  // namespace tarvex::test
