// An X server of a test's own (Xvfb on a free display), the programs a test runs on it
// (a window manager, xdotool, xclip) and what is read back from it. The X headers stay in
// XServer.cpp: their macros would clash with our names.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tarvex::test {

using TXId = unsigned long;

class TXServer {
public:
    // Starts the server with one screen of Width x Height at 24 bits.
    TXServer(int Width, int Height);
    // Another connection to a server that runs, for another thread; it ends nothing.
    explicit TXServer(const std::string& DisplayName);
    ~TXServer();
    TXServer(const TXServer&) = delete;
    TXServer& operator=(const TXServer&) = delete;

    // Whether it runs and takes clients; when not, why not.
    bool Running() const { return FConnection != nullptr; }
    const std::string& Problem() const { return FProblem; }
    const std::string& DisplayName() const { return FDisplay; }

    void MovePointer(int X, int Y);
    // Gives the keyboard to the topmost window at the screen point, as a window manager does
    // when that window is clicked.
    void FocusWindowAt(int X, int Y);
    // The screen's pixels in the rectangle, 0xRRGGBB row by row; empty when it cannot be read.
    std::vector<uint32_t> Read(int X, int Y, int Width, int Height);
    // Shows a window no window manager frames over the rectangle and takes it away again:
    // the windows under it are exposed.
    void Cover(int X, int Y, int Width, int Height);

    // The window X sends the keys to: 0 for none, 1 for the one under the pointer.
    TXId Focus();
    void SetFocus(TXId Window);
    // Counts from now on the times the window loses the keyboard, even for a moment;
    // FocusLosses answers how many so far.
    void WatchFocus(TXId Window);
    int FocusLosses(TXId Window);
    // WM_NAME as a window manager reads it: converted from its type (STRING, UTF8_STRING,
    // compound text) to UTF-8; Type gets the type's name.
    std::string WmName(TXId Window, std::string* Type = nullptr);
    // The top-level windows of programs that are shown, under a window manager's frames too.
    std::vector<TXId> ShownClients();
    // Where a window is on the screen: left, top, width, height; all 0 when it is not.
    std::vector<int> Bounds(TXId Window);
    // Where the window is with the frame a window manager put around it: the bounds of its
    // ancestor just below the root (its own when it is not framed).
    std::vector<int> OuterBounds(TXId Window);
    // The topmost of those at the screen point; 0 when none is there.
    TXId ClientAt(int X, int Y);
    // Whether a window manager manages the screen (takes the requests to map and move the
    // windows of programs).
    bool WindowManagerRuns();
    // Whether a window manager put the window into a frame of its own; whether it is one
    // a window manager leaves alone (a menu, a hint).
    bool Framed(TXId Window);
    bool OverrideRedirect(TXId Window);
    // Lets the keyboard type these characters: each gets a key of its own (xdotool then
    // types them without changing the keyboard under a program's feet).
    void AddKeysFor(std::u32string_view Characters);

    // Runs a program on this display until it ends, calling Meanwhile while it runs (a
    // program that waits for ours, as xclip does, needs our events handled). Answers its
    // exit status (-1 when it could not start or ran past half a minute and was ended);
    // what it wrote goes into Output.
    int Run(const std::vector<std::string>& Args, std::string* Output = nullptr,
            const std::function<void()>& Meanwhile = {});
    // Starts a program on this display that runs until Stop (a window manager).
    pid_t Start(const std::vector<std::string>& Args);
    // Starts twm and waits until it manages the screen with its windows made: 0, and the
    // reason in Problem(), when it exits on the way (a window mapped meanwhile would wait for
    // it forever) or does not come within 20 seconds.
    pid_t StartWindowManager();
    void Stop(pid_t Pid);

private:
    void Start(int Width, int Height);

    pid_t FPid = 0;
    std::string FDisplay;
    std::string FProblem;
    void* FConnection = nullptr;
    std::map<TXId, int> FLosses;
};

// Whether a program is on the PATH.
bool Installed(const char* Program);

// Returns when the X server has handled everything SDL sent it, with all it had to tell SDL
// (exposures, focus) read in and waiting for SDL's event loop.
void SyncSdlWithServer();

// The X window of ours SDL sends the keys it reads to; 0 when SDL thinks none has them.
TXId SdlKeyboardWindow();

}  // namespace tarvex::test
