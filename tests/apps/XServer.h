// An X server of a test's own (Xvfb on a free display) and what is read back from it. The
// X headers stay in XServer.cpp: their macros would clash with our names.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tarvex::test {

class TXServer {
public:
    // Starts the server with one screen of Width x Height at 24 bits.
    TXServer(int Width, int Height);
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

private:
    void Start(int Width, int Height);

    pid_t FPid = 0;
    std::string FDisplay;
    std::string FProblem;
    void* FConnection = nullptr;
};

// Returns when the X server has handled everything SDL sent it, with all it had to tell SDL
// (exposures, focus) read in and waiting for SDL's event loop.
void SyncSdlWithServer();

}  // namespace tarvex::test
