// The hidden message window of a print component: the messages that start a job or the
// preview on a later turn of the message loop reach the component's handler through it.
#pragma once

#include <functional>

#include "../platform/user/UserTypes.h"

namespace tarvex {

class TPrintMessageWindow {
public:
    explicit TPrintMessageWindow(std::function<void(UINT Msg)> Handler);
    ~TPrintMessageWindow();
    TPrintMessageWindow(const TPrintMessageWindow&) = delete;
    TPrintMessageWindow& operator=(const TPrintMessageWindow&) = delete;
    HWND GetHandle() const { return FHandle; }

private:
    static LRESULT Proc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L);
    HWND FHandle = nullptr;
    std::function<void(UINT Msg)> FHandler;
};

// One print job at a time: a job asked for by message while another runs waits for it.
bool PrintJobRunning();
// Brackets a job: an exception leaving it aborts the printer's open document, and when the
// last job ends the requests that waited are posted again.
class TPrintJobGuard {
public:
    TPrintJobGuard();
    ~TPrintJobGuard();
    TPrintJobGuard(const TPrintJobGuard&) = delete;
    TPrintJobGuard& operator=(const TPrintJobGuard&) = delete;

private:
    int FExceptions;
};
// Keeps Msg for Wnd until the running job ends.
void DeferPrintMessage(HWND Wnd, UINT Msg);

}  // namespace tarvex
