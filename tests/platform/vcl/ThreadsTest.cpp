// Threads of the class library: start, synchronize, termination, cooperative suspension,
// waits on the platform clock, and the re-entrant thread list.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/user/Clock.h"
#include "platform/user/Synch.h"
#include "platform/user/User.h"
#include "platform/vcl/Threads.h"
#include "platform/vcl/ThreadsFixture.h"

using namespace tarvex;
using tarvex::testing::RunUntilThreadsGone;
using tarvex::testing::RunUntilThreadsRest;

namespace {

// Manual clock for the test's lifetime.
struct TManualClock {
    TManualClock() { SetManualClock(true); }
    // Being a destructor, this brings the real clock back even when an ASSERT leaves the test
    // early.
    ~TManualClock() { SetManualClock(false); }
};

// Runs a lambda as the body of a thread and makes Synchronize and Terminated public, so that the
// lambda can call them on the thread it is given.
class TLambdaThread : public TThread {
public:
    // Started at once unless Suspended.
    TLambdaThread(bool Suspended, std::function<void(TLambdaThread*)> Body) : FBody(std::move(Body)) {
        // The thread starts only here, after FBody is set; started earlier, it could call an empty
        // function.
        if (!Suspended) Resume();
    }
    using TThread::Synchronize;
    using TThread::Terminated;

protected:
    // The thread is passed in because a body may run before the constructor has returned to the
    // test.
    void Execute() override { FBody(this); }

private:
    std::function<void(TLambdaThread*)> FBody;
};

TEST(Threads, SynchronizeRunsOnTheUserInterfaceThreadWhileItPumps) {
    const DWORD ui = GetCurrentThreadId();
    std::atomic<DWORD> ranOn{0};
    TLambdaThread t(false, [&](TLambdaThread* Self) { Self->Synchronize([&] { ranOn = GetCurrentThreadId(); }); });
    // WaitFor must run synchronized calls while it waits. Otherwise this thread would wait for the
    // worker and the worker for this thread.
    EXPECT_EQ(t.WaitFor(), 0);
    EXPECT_EQ(ranOn.load(), ui);
    EXPECT_NE(t.GetThreadID(), ui);
    EXPECT_TRUE(t.GetFinished());
}

TEST(Threads, SynchronizeGoesThroughTheThreadWindowsMessages) {
    HWND w = ThreadWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(GetClassName(w), u"TThreadWindow");
    EXPECT_EQ(FindWindowEx(HWND_MESSAGE, nullptr, u"TThreadWindow", nullptr), w);
    std::atomic<int> runs{0};
    auto* t = new TLambdaThread(false, [&](TLambdaThread* Self) { Self->Synchronize([&] { ++runs; }); });
    // Setting this after the start is in time: the body waits in Synchronize until this thread
    // takes the message below. Afterwards the thread frees itself and t must not be used.
    t->SetFreeOnTerminate(true);
    // Only the thread window's two messages are taken: the call runs on them.
    MSG m;
    while (runs.load() == 0) {
        if (PeekMessage(m, w, CM_DESTROYWINDOW, CM_EXECPROC, PM_REMOVE)) DispatchMessage(m);
    }
    EXPECT_EQ(runs.load(), 1);
    // The end of the thread needs this thread too, so the calls go on running until it is gone.
    EXPECT_TRUE(RunUntilThreadsGone());
}

TEST(Threads, SuspendedStartRunsNothingUntilResumed) {
    std::atomic<bool> ran{false};
    TLambdaThread t(true, [&](TLambdaThread*) { ran = true; });
    EXPECT_TRUE(t.GetSuspended());
    EXPECT_FALSE(ran.load());
    t.Resume();
    // Once the wait is over the body has ended, so the flag is final.
    t.WaitFor();
    EXPECT_TRUE(ran.load());
}

TEST(Threads, NeverStartedThreadIsFreedWithoutRunning) {
    std::atomic<bool> ran{false};
    { TLambdaThread t(true, [&](TLambdaThread*) { ran = true; }); }
    // The block above frees the thread while it is still suspended; the destructor must neither
    // start the body nor wait for it.
    EXPECT_FALSE(ran.load());
}

TEST(Threads, OnTerminateRunsOnTheUserInterfaceThreadAndTheThreadFreesItself) {
    const DWORD ui = GetCurrentThreadId();
    std::vector<std::string> log;
    DWORD terminatedOn = 0;
    // Suspended, so that the flag and the handler are set before the thread can end. After Resume
    // it may be gone at any time.
    auto* t = new TLambdaThread(true, [&](TLambdaThread*) {});
    t->SetFreeOnTerminate(true);
    t->OnTerminate = [&](TObject*) {
        terminatedOn = GetCurrentThreadId();
        log.push_back("terminate");
    };
    t->Resume();
    ASSERT_TRUE(RunUntilThreadsGone());
    EXPECT_EQ(log, std::vector<std::string>{"terminate"});
    EXPECT_EQ(terminatedOn, ui);
}

TEST(Threads, ExceptionOfASynchronizedCallReachesTheThread) {
    std::atomic<bool> caught{false};
    TLambdaThread t(false, [&](TLambdaThread* Self) {
        try {
            // Thrown on the user-interface thread, carried over and raised again from Synchronize
            // in the worker, where the catch below finds it.
            Self->Synchronize([] { throw Exception("boom"); });
        } catch (const Exception& E) {
            caught = E.GetMessage() == u"boom";
        }
    });
    t.WaitFor();
    EXPECT_TRUE(caught.load());
}

TEST(Threads, FreeingARunningThreadTerminatesItAndRunsItsCalls) {
    // Declared outside the block so that it outlives the thread that counts in it.
    std::atomic<int> calls{0};
    {
        TLambdaThread t(false, [&](TLambdaThread* Self) {
            // Only the destructor ends this loop. It must also run a call still waiting in
            // Synchronize, or the thread would never see Terminated.
            while (!Self->Terminated()) {
                Self->Synchronize([&] { ++calls; });
                Sleep(1);
            }
        });
        while (calls.load() == 0) CheckSynchronize();
    }
    EXPECT_GE(calls.load(), 1);
}

TEST(Threads, PriorityIsKept) {
    TLambdaThread t(true, [](TLambdaThread*) {});
    EXPECT_EQ(t.GetPriority(), tpNormal);
    t.SetPriority(tpLowest);
    EXPECT_EQ(t.GetPriority(), tpLowest);
}

TEST(ThreadClock, AnotherThreadsWaitEndsWhenTheManualClockPassesItsDeadline) {
    TManualClock clock;
    HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    // 1234 is none of the results a wait gives here, so a result never written would show.
    std::atomic<DWORD> result{1234};
    std::atomic<int> stage{0};
    TLambdaThread t(false, [&](TLambdaThread*) {
        stage = 1;
        result = WaitForSingleObject(e, 500);
        stage = 2;
    });
    ASSERT_TRUE(RunUntilThreadsRest());
    EXPECT_EQ(stage.load(), 1);
    // One millisecond short of the 500: the wait must still hold. The next step, 499 + 1, reaches
    // the deadline exactly.
    AdvanceClock(499);
    ASSERT_TRUE(RunUntilThreadsRest());
    EXPECT_EQ(stage.load(), 1);
    AdvanceClock(1);
    t.WaitFor();
    EXPECT_EQ(result.load(), WAIT_TIMEOUT);
    CloseHandle(e);
}

TEST(ThreadClock, SetEventEndsTheWaitWithTheEvent) {
    TManualClock clock;
    HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    std::atomic<DWORD> first{1234}, second{1234};
    TLambdaThread t(false, [&](TLambdaThread*) {
        first = WaitForSingleObject(e, INFINITE);
        second = WaitForSingleObject(e, 10);   // auto-reset: the first wait took the signal
    });
    ASSERT_TRUE(RunUntilThreadsRest());
    SetEvent(e);
    // The worker must be in its second wait before the clock moves. Otherwise those 10 ms would
    // count from the later time and never run out.
    ASSERT_TRUE(RunUntilThreadsRest());
    AdvanceClock(10);
    t.WaitFor();
    EXPECT_EQ(first.load(), WAIT_OBJECT_0);
    EXPECT_EQ(second.load(), WAIT_TIMEOUT);
    // The event is auto-reset and the worker used its one signal, so nothing is left for this
    // thread.
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    CloseHandle(e);
    // A closed handle makes the wait fail, which is not the same as a timeout.
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_FAILED);
}

TEST(ThreadClock, TheUserInterfaceThreadsSleepMovesTheManualClock) {
    TManualClock clock;
    const uint64_t before = ClockMs();
    // On this thread Sleep moves the clock itself by the time asked for, so the test does not hang
    // waiting for someone to advance it.
    Sleep(250);
    EXPECT_EQ(ClockMs(), before + 250);
    // The two TRUE arguments make the event manual-reset and set from the start.
    HANDLE e = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);   // manual reset stays set
    ResetEvent(e);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    CloseHandle(e);
}

TEST(ThreadClock, SuspendTakesHoldAtTheNextWaitAndResumeLetsGo) {
    TManualClock clock;
    std::atomic<int> ticks{0};
    TLambdaThread t(false, [&](TLambdaThread* Self) {
        while (!Self->Terminated()) {
            Sleep(100);
            ++ticks;
        }
    });
    ASSERT_TRUE(RunUntilThreadsRest());
    t.Suspend();
    EXPECT_TRUE(t.GetSuspended());
    // The thread is already inside its Sleep, so suspension can take hold only once that wait has
    // run out.
    AdvanceClock(100);
    ASSERT_TRUE(RunUntilThreadsRest());
    // Whether one tick still got through before the hold is left open; the count is read, not
    // assumed.
    const int held = ticks.load();
    AdvanceClock(1000);
    ASSERT_TRUE(RunUntilThreadsRest());
    EXPECT_EQ(ticks.load(), held);   // suspended: no tick however far the clock goes
    t.Resume();
    ASSERT_TRUE(RunUntilThreadsRest());
    EXPECT_GE(ticks.load(), held);
    // Read again after the resume, so that the next 100 ms can be checked for exactly one more
    // tick.
    const int resumed = ticks.load();
    AdvanceClock(100);
    ASSERT_TRUE(RunUntilThreadsRest());
    EXPECT_EQ(ticks.load(), resumed + 1);
    t.Terminate();
    // Terminated is looked at only between sleeps, so the clock must pass one more deadline before
    // the thread can leave its loop.
    AdvanceClock(100);
    t.WaitFor();
}

TEST(ThreadClock, PostingFromAnotherThreadWakesTheMessageLoop) {
    HWND w = AllocateHWnd(nullptr);
    TLambdaThread t(false, [&](TLambdaThread*) { PostMessage(w, WM_USER + 7, 3, 4); });
    MSG m;
    // Blocks until the message arrives, so a post that failed to wake the loop would hang here.
    ASSERT_TRUE(GetMessage(m, w, WM_USER + 7, WM_USER + 7));
    EXPECT_EQ(m.wParam, 3u);
    // The thread has ended before the window it posts to is taken down.
    t.WaitFor();
    DeallocateHWnd(w);
}

TEST(ThreadList, TheSameThreadMayLockAgain) {
    TThreadList list;
    int a = 1, b = 2;
    list.Add(&a);
    // Adding the same item again changes nothing, as the count of two below shows: a once and b
    // once.
    list.Add(&a);
    {
        TThreadListLock outer(list);
        // The second lock on the same thread must not block, and both give the same list: b added
        // through the inner one is seen through the outer.
        TThreadListLock inner(list);
        inner.Items().push_back(&b);
        EXPECT_EQ(outer.Items().size(), 2u);
    }
    // Both locks were released at the end of the block; only b remains.
    list.Remove(&a);
    TThreadListLock l(list);
    ASSERT_EQ(l.Items().size(), 1u);
    EXPECT_EQ(l.Items()[0], &b);
}

}  // namespace
