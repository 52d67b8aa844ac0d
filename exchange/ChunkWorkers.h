// A few threads handed the parts of a piece of work (a stream's chunks, a file's cells): a
// thread started for each part costs the system more than the part.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvex {

// The cores this process may run on (its affinity, which a user or a benchmark may narrow), at
// least one: threads beyond them only take turns, each with rooms and a heap of its own.
unsigned UsableCores();

class TChunkWorkers {
public:
    explicit TChunkWorkers(unsigned Threads) {
        for (unsigned i = 0; i < Threads; ++i) FThreads.emplace_back([this] { Run(); });
    }
    // Runs what was handed in, then ends the threads.
    ~TChunkWorkers() {
        {
            std::lock_guard<std::mutex> hold(FLock);
            FStop = true;
        }
        FWake.notify_all();
        for (std::thread& t : FThreads) t.join();
    }
    TChunkWorkers(const TChunkWorkers&) = delete;
    TChunkWorkers& operator=(const TChunkWorkers&) = delete;

    // The process's workers, started at the first use and never ended: a load started again
    // and again would otherwise start its threads each time, and each new thread's heap
    // would fault in afresh what the last one's gave back. Whoever hands work in waits for it
    // before anything the work uses goes away; no more of its parts than it wants run at once.
    // A child process has none of its parent's threads: it starts workers of its own.
    static TChunkWorkers& Shared();

    template <class F>
    auto Submit(F&& Work) {
        using R = decltype(Work());
        auto task = std::make_shared<std::packaged_task<R()>>(std::forward<F>(Work));
        std::future<R> done = task->get_future();
        {
            std::lock_guard<std::mutex> hold(FLock);
            FQueue.emplace_back([task] { (*task)(); });
        }
        FWake.notify_one();
        return done;
    }

    // Thing is destroyed on a worker, off the caller's way: the room of a load, which to unmap,
    // with every thread's view of it put out, takes the load a millisecond or two at its end.
    // Where no work can be handed in, it goes at once.
    template <class T>
    void Discard(T Thing) noexcept {
        try {
            Submit([Thing = std::move(Thing)]() mutable { T gone(std::move(Thing)); });
        } catch (const std::exception&) {
        }
    }

private:
    void Run() {
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock<std::mutex> hold(FLock);
                FWake.wait(hold, [this] { return FStop || !FQueue.empty(); });
                if (FQueue.empty()) return;
                work = std::move(FQueue.front());
                FQueue.pop_front();
            }
            work();
        }
    }

    std::mutex FLock;
    std::condition_variable FWake;
    std::deque<std::function<void()>> FQueue;
    bool FStop = false;
    std::vector<std::thread> FThreads;
};

}  // namespace tarvex
