/*
 * Runs worker threads over std::thread and lets them hand calls to the user-interface thread.
 * Starting a thread registers its gate and enters Run, which passes the gate, executes the body,
 * runs the termination event and then marks the shared state finished. A synchronized call travels
 * as a pointer in one queue: the worker queues it, wakes the user-interface thread by condition
 * variable and posted message, and sleeps until CheckSynchronize has run it. One mutex guards both
 * the queue and the finished flags. The pointer list at the end uses its own recursive lock.
 */
#include "Threads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <thread>

#include "../user/Synch.h"
#include "../user/User.h"
#include "../user/WindowStyles.h"

namespace tarvex {

const WideChar* const ThreadWindowClassName = u"TThreadWindow";

namespace {

// Lives on the stack of the waiting caller, so the queue holds bare pointers and owns nothing.
struct TSyncRequest {
    const std::function<void()>* Method = nullptr;
    std::exception_ptr Error;
    bool Done = false;
};

// One lock for the synchronize queue and the end of threads, so that a user-interface
// thread waiting for a thread also wakes for the calls that thread asks it to run.
std::mutex& SyncLock() {
    // Never freed, so a worker still running while static objects are destroyed can go on using
    // it; the same holds for the condition variable and the queue.
    static auto* m = new std::mutex;
    return *m;
}
std::condition_variable& SyncChanged() {
    static auto* c = new std::condition_variable;
    return *c;
}
std::deque<TSyncRequest*>& SyncQueue() {
    static auto* q = new std::deque<TSyncRequest*>;
    return *q;
}

std::atomic<HWND> GThreadWindow{nullptr};

bool OnMainThread() { return GetCurrentThreadId() == MainThreadId(); }

LRESULT ThreadWindowProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (Msg == CM_EXECPROC || Msg == CM_DESTROYWINDOW) {
        CheckSynchronize();
        return 0;
    }
    if (Msg == WM_NCDESTROY) {
        HWND self = Wnd;
        // Clears the global only if it still names this window; the exchange overwrites its first
        // argument on a mismatch, hence the local copy.
        GThreadWindow.compare_exchange_strong(self, nullptr);
    }
    return DefWindowProc(Wnd, Msg, wParam, lParam);
}

}  // namespace

struct TThread::TState {
    std::thread Thread;
    TThreadGate Gate;
    TWorkerRecord* Record = nullptr;
    std::atomic<bool> Terminated{false};
    std::atomic<DWORD> ThreadId{0};
    bool Started = false;
    bool Finished = false;   // guarded by SyncLock
};

HWND ThreadWindow() {
    HWND h = GThreadWindow.load();
    if (h && IsWindow(h)) return h;
    // Other threads get null here rather than a window whose messages their own loop would have to
    // dispatch.
    if (!OnMainThread()) return nullptr;
    WNDCLASS wc;
    if (!GetClassInfo(nullptr, ThreadWindowClassName, wc)) {
        wc = WNDCLASS();
        wc.lpfnWndProc = ThreadWindowProc;
        wc.lpszClassName = ThreadWindowClassName;
        RegisterClass(wc);
    }
    h = CreateWindowEx(0, ThreadWindowClassName, u"", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                       nullptr);
    GThreadWindow = h;
    return h;
}

bool CheckSynchronize() {
    bool ran = false;
    for (;;) {
        TSyncRequest* req;
        {
            // The lock covers only the removal, so Method runs unlocked and other threads can
            // queue meanwhile. With two calls waiting and a third added during the first, one pass
            // runs all three and answers true.
            std::lock_guard<std::mutex> lock(SyncLock());
            if (SyncQueue().empty()) break;
            req = SyncQueue().front();
            SyncQueue().pop_front();
        }
        try {
            (*req->Method)();
        } catch (...) {
            req->Error = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> lock(SyncLock());
            // Once Done is visible the caller may return and its request vanish, so Error is
            // stored before this and the request is not touched afterwards.
            req->Done = true;
        }
        SyncChanged().notify_all();
        ran = true;
    }
    return ran;
}

TThread::TThread() : FState(std::make_shared<TState>()) {
    MainThreadId();   // the thread that makes threads is the user-interface thread
    ThreadWindow();
}

TThread::~TThread() {
    const std::shared_ptr<TState> st = FState;
    bool finished;
    {
        std::lock_guard<std::mutex> lock(SyncLock());
        finished = st->Finished;
    }
    // A suspended thread must be let through its gate, or the wait would not end. When Run deletes
    // the object, Finished is already set and this block is skipped.
    if (st->Started && !finished) {
        Terminate();
        st->Gate.Resume();
        WaitFor();
    }
    if (st->Thread.joinable()) {
        // A thread cannot join itself, which is the case when Run deletes its own object;
        // destroying a std::thread that is still joinable would end the program.
        if (st->Thread.get_id() == std::this_thread::get_id()) st->Thread.detach();
        else st->Thread.join();
    }
}

void TThread::Start() {
    if (FState->Started) return;
    FState->Started = true;
    FState->Record = RegisterWorker(&FState->Gate);
    // The thread gets its own share of the state, which therefore outlives the TThread object if
    // that is deleted first.
    FState->Thread = std::thread(&TThread::Run, this, FState);
}

void TThread::Run(TThread* Self, std::shared_ptr<TState> State) {
    EnterWorker(State->Record);
    State->ThreadId = GetCurrentThreadId();
    PassThreadGate();
    try {
        // Terminate before this point skips Execute, but DoTerminate still runs.
        if (!State->Terminated) Self->Execute();
    } catch (...) {
        // An exception that Execute lets out ends the thread; it reaches no one.
    }
    try {
        Self->DoTerminate();
    } catch (...) {
    }
    // Read before Finished is set, because from then on another thread may stop waiting and
    // destroy Self.
    const bool freeIt = Self->FFreeOnTerminate;
    TWorkerRecord* record = State->Record;
    {
        std::lock_guard<std::mutex> lock(SyncLock());
        State->Finished = true;
    }
    SyncChanged().notify_all();
    if (freeIt) delete Self;
    // Uses the local copy, as Self may be gone; State still keeps the registered gate alive.
    UnregisterWorker(record);
}

void TThread::Resume() {
    if (!FState->Started) {
        Start();
        return;
    }
    FState->Gate.Resume();
}

void TThread::Suspend() {
    if (FState->Started) FState->Gate.Suspend();
}

void TThread::Terminate() { FState->Terminated = true; }

int TThread::WaitFor() {
    const std::shared_ptr<TState> st = FState;
    if (!st->Started) return FReturnValue;
    const bool ui = OnMainThread();
    for (;;) {
        // Called before taking the lock, since CheckSynchronize locks the same non-recursive
        // mutex.
        if (ui) CheckSynchronize();
        std::unique_lock<std::mutex> lock(SyncLock());
        if (st->Finished) break;
        // Waking for queued calls too prevents a deadlock: the awaited worker may itself be
        // blocked in Synchronize, as it is while OnTerminate runs.
        if (ui) SyncChanged().wait(lock, [&] { return st->Finished || !SyncQueue().empty(); });
        else SyncChanged().wait(lock, [&] { return st->Finished; });
    }
    return FReturnValue;
}

bool TThread::GetSuspended() const { return !FState->Started || FState->Gate.Suspended(); }

bool TThread::GetTerminated() const { return FState->Terminated; }

bool TThread::GetFinished() const {
    std::lock_guard<std::mutex> lock(SyncLock());
    return FState->Finished;
}

DWORD TThread::GetThreadID() const { return FState->ThreadId; }

void TThread::DoTerminate() {
    // The worker blocks here before it is marked finished, so WaitFor returns only after the
    // handler is done.
    if (OnTerminate) Synchronize([this] { OnTerminate(this); });
}

void TThread::Synchronize(TThread*, const std::function<void()>& Method) {
    if (!Method) return;
    if (OnMainThread()) {
        Method();
        return;
    }
    // A suspended worker stops here, before its request enters the queue.
    PassThreadGate();
    TSyncRequest req;
    req.Method = &Method;
    {
        std::lock_guard<std::mutex> lock(SyncLock());
        SyncQueue().push_back(&req);
    }
    SyncChanged().notify_all();
    // The post reaches a user-interface thread that is in its message loop; the notification above
    // reaches one blocked in WaitFor.
    if (HWND w = GThreadWindow.load()) PostMessage(w, CM_EXECPROC, 0, 0);
    std::unique_lock<std::mutex> lock(SyncLock());
    // Done is tested under the lock, so a call completed before this wait begins is not missed.
    SyncChanged().wait(lock, [&] { return req.Done; });
    if (req.Error) std::rethrow_exception(req.Error);
}

// --- TThreadList ------------------------------------------------------------------------------

TThreadList::TList& TThreadList::LockList() {
    // Stays locked on return: the same thread must call UnlockList once for each LockList, and use
    // the reference only in between.
    FLock.lock();
    return FList;
}

void TThreadList::UnlockList() { FLock.unlock(); }

void TThreadList::Add(void* Item) {
    std::lock_guard<std::recursive_mutex> lock(FLock);
    // Adding p, q and p again leaves p, q; the search is linear, so the cost grows with the list.
    if (std::find(FList.begin(), FList.end(), Item) == FList.end()) FList.push_back(Item);
}

void TThreadList::Remove(void* Item) {
    std::lock_guard<std::recursive_mutex> lock(FLock);
    auto it = std::find(FList.begin(), FList.end(), Item);
    if (it != FList.end()) FList.erase(it);
}

void TThreadList::Clear() {
    std::lock_guard<std::recursive_mutex> lock(FLock);
    FList.clear();
}

}  // namespace tarvex
