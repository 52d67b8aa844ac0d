#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>

#include "exchange/ChunkWorkers.h"

using namespace tarvex;

namespace {

// Says on which thread it went.
struct TWitness {
    explicit TWitness(std::promise<std::thread::id>* Gone) : Gone(Gone) {}
    TWitness(TWitness&& Other) noexcept : Gone(Other.Gone) { Other.Gone = nullptr; }
    ~TWitness() {
        if (Gone) Gone->set_value(std::this_thread::get_id());
    }
    std::promise<std::thread::id>* Gone;
};

}  // namespace

// What a load discards (its rooms, its copy of the file) goes on a worker, not on the thread
// that waits for the load; it goes whole, once, also when only a pointer owns it.
TEST(ChunkWorkers, DiscardedThingsGoOnAWorker) {
    std::promise<std::thread::id> plain, owned;
    std::future<std::thread::id> plainGone = plain.get_future(), ownedGone = owned.get_future();
    TChunkWorkers::Shared().Discard(TWitness(&plain));
    TChunkWorkers::Shared().Discard(std::make_unique<TWitness>(&owned));
    EXPECT_NE(plainGone.get(), std::this_thread::get_id());
    EXPECT_NE(ownedGone.get(), std::this_thread::get_id());
}
