// Events, waits and Sleep on the platform clock (Clock.h), and the bookkeeping of the
// threads that wait. Under the manual clock a wait of another thread ends when
// AdvanceClock passes its deadline, and the user-interface thread's own Sleep moves the
// manual clock, as its timer loop does. Threads made by the class library register here:
// their waits are where a cooperative suspension takes hold, and a test can ask whether
// every such thread has come to rest.
#pragma once

#include "UserTypes.h"

namespace tarvex {

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// An unnamed event (Name is ignored). Any thread may set, reset, wait for or close it.
HANDLE CreateEvent(void* Attributes, BOOL ManualReset, BOOL InitialState, const WideChar* Name);
BOOL SetEvent(HANDLE Event);
BOOL ResetEvent(HANDLE Event);
// Closes an event; FALSE for anything else.
BOOL CloseHandle(HANDLE Object);
// WAIT_OBJECT_0 when the event was (or became) set, WAIT_TIMEOUT when the platform clock
// passed Milliseconds first, WAIT_FAILED for an invalid handle. An auto-reset event is
// reset by the wait it ends.
DWORD WaitForSingleObject(HANDLE Handle, DWORD Milliseconds);
// Sleep(0) gives up the rest of the time slice.
void Sleep(DWORD Milliseconds);

// Cooperative suspension of one registered thread: Suspend takes hold at the thread's
// next wait (or any other call of Pass on that thread); Resume lets it go on.
class TThreadGate {
public:
    void Suspend();
    void Resume();
    bool Suspended() const;
};

// A thread registers before it starts (from the thread that starts it) and the thread
// itself unregisters as the last thing it does; the record is the registry's.
struct TWorkerRecord;
TWorkerRecord* RegisterWorker(TThreadGate* Gate);
// Run on the registered thread itself, first thing.
void EnterWorker(TWorkerRecord* Record);
void UnregisterWorker(TWorkerRecord* Record);
// On a registered thread: waits while its gate is suspended.
void PassThreadGate();
// Every registered thread waits for the clock or an event that has not come, or is
// suspended (a thread waiting on the user-interface thread is not at rest).
bool ThreadsAtRest();
int RegisteredWorkers();

// For the clock: wakes the waits whose deadline it passed.
void ClockMoved();

}  // namespace tarvex
