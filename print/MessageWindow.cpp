// The print components' message windows and the queue of jobs that wait for the printer.
#include "MessageWindow.h"

#include <exception>
#include <vector>

#include "../platform/user/User.h"
#include "../platform/vcl/Printers.h"

namespace tarvex {

namespace {

// Gives each TPrintMessageWindow a window of its own whose two messages reach its handler, and
// keeps the count of running print jobs together with the messages waiting for them.
// TPrintJobGuard raises the count and lowers it again at its scope's end; DeferPrintMessage()
// fills the queue, and the guard that brings the count to zero posts it.
struct TDeferred {
    HWND Wnd;
    UINT Msg;
};

struct TJobState {
    int Running = 0;
    std::vector<TDeferred> Waiting;
};

TJobState& Jobs() {
    static auto* s = new TJobState();
    return *s;
}

}  // namespace

TPrintMessageWindow::TPrintMessageWindow(std::function<void(UINT Msg)> Handler) : FHandler(std::move(Handler)) {
    FHandle = AllocateHWnd(&TPrintMessageWindow::Proc);
    SetWindowLongPtr(FHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TPrintMessageWindow::~TPrintMessageWindow() {
    // Cleared first, so a message arriving during the teardown finds no object and goes to
    // DefWindowProc().
    SetWindowLongPtr(FHandle, GWLP_USERDATA, 0);
    DeallocateHWnd(FHandle);
}

LRESULT TPrintMessageWindow::Proc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
    auto* self = reinterpret_cast<TPrintMessageWindow*>(GetWindowLongPtr(Wnd, GWLP_USERDATA));
    if (self && (Msg == WM_USER + 1 || Msg == WM_USER + 2)) {
        if (self->FHandler) self->FHandler(Msg);
        return 0;
    }
    return DefWindowProc(Wnd, Msg, W, L);
}

bool PrintJobRunning() { return Jobs().Running > 0; }

TPrintJobGuard::TPrintJobGuard() : FExceptions(std::uncaught_exceptions()) { ++Jobs().Running; }

TPrintJobGuard::~TPrintJobGuard() {
    // Compared with the count at construction, so an exception already in flight then does not
    // abort the document.
    if (std::uncaught_exceptions() > FExceptions && Printer()->GetPrinting()) Printer()->Abort();
    TJobState& j = Jobs();
    if (--j.Running > 0) return;
    std::vector<TDeferred> waiting;
    waiting.swap(j.Waiting);
    // A window gone meanwhile takes no message; handles are never used again.
    for (const TDeferred& d : waiting) PostMessage(d.Wnd, d.Msg, 0, 0);
}

void DeferPrintMessage(HWND Wnd, UINT Msg) { Jobs().Waiting.push_back({Wnd, Msg}); }

}  // namespace tarvex
