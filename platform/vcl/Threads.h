// Threads of the class library over std::thread: TThread (created suspended or running,
// freed by itself on termination, OnTerminate and Synchronize run on the user-interface
// thread) and TThreadList, a list guarded by a lock that one thread may take again.
//
// Synchronize posts to a hidden window of class "TThreadWindow" (messages 0x8FFE and
// 0x8FFF) and blocks until the user-interface thread has run the call, so any loop of
// that thread that dispatches those messages lets the threads go on. Suspend is
// cooperative: it takes hold at the thread's next wait (WaitForSingleObject, Sleep) or
// synchronize. A thread is never killed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "../rtl/Types.h"
#include "../user/UserTypes.h"

namespace tarvex {

enum TThreadPriority : uint8_t { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

constexpr UINT CM_DESTROYWINDOW = 0x8FFE;
constexpr UINT CM_EXECPROC = 0x8FFF;
extern const WideChar* const ThreadWindowClassName;   // "TThreadWindow"

class TThread : public TObject {
public:
    // Made suspended: Resume starts it. (It cannot start from its own constructor, where
    // the Execute of the class being made is not there yet.)
    TThread();
    // A thread that runs is terminated and waited for (synchronize calls keep running
    // meanwhile when this is the user-interface thread); one never started never runs.
    ~TThread() override;
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // Starts a thread created suspended, or lets a suspended one go on.
    void Resume();
    // Takes hold at the thread's next wait or synchronize.
    void Suspend();
    void Terminate();
    // Waits until Execute has returned and OnTerminate has run; answers ReturnValue.
    // Not for a thread that frees itself.
    int WaitFor();

    bool GetSuspended() const;
    void SetSuspended(bool Value) { Value ? Suspend() : Resume(); }
    bool GetTerminated() const;
    bool GetFinished() const;
    bool GetFreeOnTerminate() const { return FFreeOnTerminate; }
    void SetFreeOnTerminate(bool Value) { FFreeOnTerminate = Value; }
    // Kept as given; threads of this platform run at one priority.
    TThreadPriority GetPriority() const { return FPriority; }
    void SetPriority(TThreadPriority Value) { FPriority = Value; }
    DWORD GetThreadID() const;

    // Runs Method on the user-interface thread and waits for it; on that thread itself it
    // runs Method at once. An exception of Method is raised again in the caller.
    static void Synchronize(TThread* Thread, const std::function<void()>& Method);

    TNotifyEvent OnTerminate;

protected:
    virtual void Execute() = 0;
    // Runs OnTerminate through Synchronize when one is assigned.
    virtual void DoTerminate();
    void Synchronize(const std::function<void()>& Method) { Synchronize(this, Method); }
    bool Terminated() const { return GetTerminated(); }
    void SetReturnValue(int Value) { FReturnValue = Value; }

private:
    struct TState;
    void Start();
    static void Run(TThread* Self, std::shared_ptr<TState> State);
    std::shared_ptr<TState> FState;
    bool FFreeOnTerminate = false;
    TThreadPriority FPriority = tpNormal;
    int FReturnValue = 0;
};

// Runs every synchronize call that waits; answers whether one ran. For the user-interface
// thread (the "TThreadWindow" window runs it on its messages).
bool CheckSynchronize();
// The window the synchronize messages go to, made on first use on the user-interface
// thread.
HWND ThreadWindow();

// A list of pointers whose lock the same thread may take again.
class TThreadList {
public:
    using TList = std::vector<void*>;
    TList& LockList();
    void UnlockList();
    void Add(void* Item);     // ignored when the item is already there
    void Remove(void* Item);
    void Clear();

private:
    std::recursive_mutex FLock;
    TList FList;
};

// Holds a thread list's lock for its lifetime.
class TThreadListLock {
public:
    explicit TThreadListLock(TThreadList& List) : FList(List), FItems(List.LockList()) {}
    ~TThreadListLock() { FList.UnlockList(); }
    TThreadListLock(const TThreadListLock&) = delete;
    TThreadListLock& operator=(const TThreadListLock&) = delete;
    TThreadList::TList& Items() { return FItems; }

private:
    TThreadList& FList;
    TThreadList::TList& FItems;
};

}  // namespace tarvex
