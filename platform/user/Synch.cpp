/*
 * Blocks and wakes threads on events, deadlines and suspension, with one mutex guarding every
 * event, gate and worker record. A waiting thread loops in WaitLocked: it passes its gate, tests
 * the event, tests the deadline, then sleeps on the shared condition until something changes.
 * SetEvent, ClockMoved and Resume mark the records they free as woken before they notify, so
 * ThreadsAtRest does not count a thread that is about to run. A worker is registered by its
 * starter, calls EnterWorker on its own thread so that its waits find the record, and unregisters
 * last.
 */
#include "Synch.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

#include "Clock.h"
#include "Display.h"
#include "User.h"

namespace tarvex {

struct TWorkerRecord {
    TThreadGate* Gate = nullptr;
    // Running: busy. Waiting: at rest until its deadline or event. Woken: at rest no more,
    // but not yet back on its feet. Suspended: held by its gate.
    enum TState { wsRunning, wsWaiting, wsWoken, wsSuspended } State = wsRunning;
    // Deadline and Event describe the present wait for Wake to compare; between waits they hold
    // UINT64_MAX and null, which match no clock time and no event.
    uint64_t Deadline = UINT64_MAX;
    void* Event = nullptr;
};

namespace {

struct TEventObj {
    bool Manual = false;
    bool Signalled = false;
};

// One lock and one condition for every event, gate and worker: waits are few and short,
// and a single condition lets the clock wake them all.
std::mutex& Lock() {
    // Allocated and never freed, like the other shared objects here, so a thread still running
    // while statics are destroyed can lock it.
    static std::mutex* m = new std::mutex;
    return *m;
}
std::condition_variable& Changed() {
    static std::condition_variable* c = new std::condition_variable;
    return *c;
}
std::unordered_set<void*>& Events() {
    static auto* s = new std::unordered_set<void*>;
    return *s;
}
std::vector<TWorkerRecord*>& Workers() {
    static auto* v = new std::vector<TWorkerRecord*>;
    return *v;
}
std::unordered_set<const TThreadGate*>& SuspendedGates() {
    static auto* s = new std::unordered_set<const TThreadGate*>;
    return *s;
}

thread_local TWorkerRecord* GSelf = nullptr;

bool OnMainThread() { return GetCurrentThreadId() == MainThreadId(); }

// Wakes the workers whose wait the change may end (the lock is held).
void Wake(void* Event) {
    const uint64_t now = ClockMs();
    // Every waiter on the event is marked, though an auto-reset event releases one: the others
    // find it unset, loop and mark themselves waiting again. A null Event leaves only the
    // deadlines to compare.
    for (TWorkerRecord* w : Workers())
        if (w->State == TWorkerRecord::wsWaiting && ((Event && w->Event == Event) || w->Deadline <= now))
            w->State = TWorkerRecord::wsWoken;
    Changed().notify_all();
}

// Holds the calling thread while its gate is suspended (the lock is held).
void HoldWhileSuspended(std::unique_lock<std::mutex>& L) {
    TWorkerRecord* self = GSelf;
    if (!self || !self->Gate) return;
    while (SuspendedGates().count(self->Gate)) {
        self->State = TWorkerRecord::wsSuspended;
        Changed().wait(L);
    }
    self->State = TWorkerRecord::wsRunning;
}

// Waits until the event (if any) is set or the clock reaches Deadline (UINT64_MAX: never).
DWORD WaitLocked(std::unique_lock<std::mutex>& L, TEventObj* E, uint64_t Deadline) {
    TWorkerRecord* self = GSelf;
    for (;;) {
        // The gate comes first on each pass: a wait of 100 ms that is suspended at 50 and resumed
        // at 300 ends only at 300, with WAIT_TIMEOUT unless the event is set by then.
        HoldWhileSuspended(L);
        // The event is tested before the deadline, so a timeout of 0 polls it and a set event wins
        // over an expired wait.
        if (E && E->Signalled) {
            if (!E->Manual) E->Signalled = false;
            return WAIT_OBJECT_0;
        }
        const uint64_t now = ClockMs();
        if (now >= Deadline) return WAIT_TIMEOUT;
        if (self) {
            self->State = TWorkerRecord::wsWaiting;
            self->Deadline = Deadline;
            self->Event = E;
        }
        // Real time does not end a wait under the manual clock; ClockMoved does, when the clock
        // passes the deadline.
        if (IsManualClock() || Deadline == UINT64_MAX) {
            Changed().wait(L);
        } else {
            Changed().wait_for(L, std::chrono::milliseconds(Deadline - now));
        }
        if (self) {
            self->State = TWorkerRecord::wsRunning;
            self->Deadline = UINT64_MAX;
            self->Event = nullptr;
        }
    }
}

}  // namespace

HANDLE CreateEvent(void*, BOOL ManualReset, BOOL InitialState, const WideChar*) {
    auto* e = new TEventObj;
    e->Manual = ManualReset != FALSE;
    e->Signalled = InitialState != FALSE;
    std::lock_guard<std::mutex> lock(Lock());
    Events().insert(e);
    return e;
}

BOOL SetEvent(HANDLE Event) {
    std::lock_guard<std::mutex> lock(Lock());
    // The handle is looked up before it is cast, so an unknown pointer is refused without being
    // read.
    if (!Events().count(Event)) return FALSE;
    static_cast<TEventObj*>(Event)->Signalled = true;
    Wake(Event);
    return TRUE;
}

BOOL ResetEvent(HANDLE Event) {
    std::lock_guard<std::mutex> lock(Lock());
    if (!Events().count(Event)) return FALSE;
    static_cast<TEventObj*>(Event)->Signalled = false;
    return TRUE;
}

BOOL CloseHandle(HANDLE Object) {
    std::lock_guard<std::mutex> lock(Lock());
    if (!Events().erase(Object)) return FALSE;
    delete static_cast<TEventObj*>(Object);
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE Handle, DWORD Milliseconds) {
    std::unique_lock<std::mutex> lock(Lock());
    if (!Events().count(Handle)) return WAIT_FAILED;
    const uint64_t deadline = Milliseconds == INFINITE ? UINT64_MAX : ClockMs() + Milliseconds;
    return WaitLocked(lock, static_cast<TEventObj*>(Handle), deadline);
}

void Sleep(DWORD Milliseconds) {
    if (Milliseconds == 0) {
        {
            std::unique_lock<std::mutex> lock(Lock());
            HoldWhileSuspended(lock);
        }
        std::this_thread::yield();
        return;
    }
    // AdvanceClock is called without the lock, because ClockMoved takes it. An INFINITE sleep here
    // moves the clock by 0 and returns.
    if (IsManualClock() && OnMainThread()) {
        AdvanceClock(Milliseconds == INFINITE ? 0 : Milliseconds);
        return;
    }
    std::unique_lock<std::mutex> lock(Lock());
    WaitLocked(lock, nullptr, Milliseconds == INFINITE ? UINT64_MAX : ClockMs() + Milliseconds);
}

void TThreadGate::Suspend() {
    std::lock_guard<std::mutex> lock(Lock());
    SuspendedGates().insert(this);
}

void TThreadGate::Resume() {
    std::lock_guard<std::mutex> lock(Lock());
    if (!SuspendedGates().erase(this)) return;
    for (TWorkerRecord* w : Workers())
        if (w->Gate == this && w->State == TWorkerRecord::wsSuspended) w->State = TWorkerRecord::wsWoken;
    Changed().notify_all();
}

bool TThreadGate::Suspended() const {
    std::lock_guard<std::mutex> lock(Lock());
    return SuspendedGates().count(this) != 0;
}

TWorkerRecord* RegisterWorker(TThreadGate* Gate) {
    // The thread's posts wake the display: it is made here, on the registering thread,
    // rather than on first use by the new one.
    GetDisplay();
    // A new record counts as running, so ThreadsAtRest is false from registration on, before the
    // thread has started.
    auto* r = new TWorkerRecord;
    r->Gate = Gate;
    std::lock_guard<std::mutex> lock(Lock());
    Workers().push_back(r);
    return r;
}

void EnterWorker(TWorkerRecord* Record) { GSelf = Record; }

void UnregisterWorker(TWorkerRecord* Record) {
    if (!Record) return;
    std::lock_guard<std::mutex> lock(Lock());
    auto& v = Workers();
    for (auto it = v.begin(); it != v.end(); ++it)
        if (*it == Record) {
            v.erase(it);
            break;
        }
    // GSelf is thread-local, so only a call on the worker's own thread clears the pointer to the
    // record deleted next.
    if (GSelf == Record) GSelf = nullptr;
    delete Record;
    Changed().notify_all();
}

void PassThreadGate() {
    std::unique_lock<std::mutex> lock(Lock());
    HoldWhileSuspended(lock);
}

bool ThreadsAtRest() {
    std::lock_guard<std::mutex> lock(Lock());
    for (TWorkerRecord* w : Workers())
        if (w->State != TWorkerRecord::wsWaiting && w->State != TWorkerRecord::wsSuspended) return false;
    return true;
}

int RegisteredWorkers() {
    std::lock_guard<std::mutex> lock(Lock());
    return static_cast<int>(Workers().size());
}

void ClockMoved() {
    std::lock_guard<std::mutex> lock(Lock());
    Wake(nullptr);
}

}  // namespace tarvex
