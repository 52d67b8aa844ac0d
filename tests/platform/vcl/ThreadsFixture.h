// Running the user-interface side of threads in tests: the synchronize calls they ask for
// are run until every thread waits on the (manual) clock or an event again, or is gone.
#pragma once

#include <chrono>
#include <thread>

#include "platform/user/Synch.h"
#include "platform/user/User.h"
#include "platform/vcl/Threads.h"

namespace tarvex::testing {

// True when the threads came to rest; false after a real-time guard of ten seconds, so
// that a fault fails the test instead of hanging it.
inline bool RunUntilThreadsRest() {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        ProcessPendingMessages();
        CheckSynchronize();
        if (ThreadsAtRest()) {
            // A call asked for just before the last thread came to rest is still run.
            if (!CheckSynchronize()) return true;
            continue;
        }
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// Until no thread is registered any more (threads that free themselves are gone).
inline bool RunUntilThreadsGone() {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (RegisteredWorkers() > 0) {
        ProcessPendingMessages();
        CheckSynchronize();
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace tarvex::testing
