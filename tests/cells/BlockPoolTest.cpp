// Blocks of one size cut from slabs: distinct, aligned, reused after they are given back, and
// the pool starts afresh once every block is back.
#include "cells/BlockPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

using namespace tarvex;

TEST(BlockPool, BlocksAreDistinctAlignedAndReused) {
    TBlockPool pool(20);
    EXPECT_EQ(pool.GetBlockSize(), 24u);
    std::vector<void*> blocks;
    std::set<void*> seen;
    for (int i = 0; i < 30000; ++i) {   // several slabs
        void* b = pool.Take();
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 8, 0u);
        std::memset(b, 0xAB, 24);
        EXPECT_TRUE(seen.insert(b).second);
        blocks.push_back(b);
    }
    void* freed = blocks[123];
    pool.Give(freed);
    EXPECT_EQ(pool.Take(), freed);
    for (void* b : blocks) pool.Give(b);
    // All back: the slabs went, and the pool still serves.
    void* again = pool.Take();
    ASSERT_NE(again, nullptr);
    std::memset(again, 0, 24);
    pool.Give(again);
}

TEST(BlockPool, ClassesTakeTheirBlocksFromTheirPool) {
    struct TSmall : TPooled<TSmall> {
        int64_t A = 1, B = 2;
    };
    struct TLarger : TSmall {
        int64_t C = 3;
    };
    auto* s = new TSmall;
    auto* l = new TLarger;   // larger than the pool's blocks: from the heap
    EXPECT_EQ(s->A + l->C, 4);
    delete l;
    delete s;
}

// Blocks taken a batch at a time on several threads at once are distinct blocks of the pool,
// and none of them is handed out again while it is held.
TEST(BlockPool, BatchesOnSeveralThreadsTakeDistinctBlocks) {
    TBlockPool pool(24);
    constexpr int threads = 4, each = 1000;   // not a whole number of batches
    std::vector<std::vector<void*>> taken(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&pool, &taken, t] {
            TBlockBatch batch(pool);
            for (int i = 0; i < each; ++i) {
                void* b = batch.Take();
                std::memset(b, t, 24);
                taken[size_t(t)].push_back(b);
            }
        });
    for (std::thread& w : workers) w.join();
    std::set<void*> seen;
    for (const auto& blocks : taken)
        for (void* b : blocks) EXPECT_TRUE(seen.insert(b).second);
    EXPECT_EQ(seen.size(), size_t(threads * each));
    // What the batches left went back: the pool hands it out again, never a block still held.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(seen.count(pool.Take()), 0u);
    for (void* b : seen) pool.Give(b);
}

// Blocks given back a batch at a time (two whole batches and a rest here) are the ones the pool
// hands out next, and once every block is back the pool starts afresh as with Give.
TEST(BlockPool, BlocksGivenBackInBatchesAreReusedAndTheLastLetsTheSlabsGo) {
    TBlockPool pool(24);
    std::vector<void*> blocks;
    for (int i = 0; i < 20000; ++i) blocks.push_back(pool.Take());
    const std::set<void*> given(blocks.begin(), blocks.begin() + 130);
    {
        TBlockReturns back(pool);
        for (size_t i = 0; i < 130; ++i) back.Give(blocks[i]);
    }
    for (size_t i = 0; i < 130; ++i) {
        void* b = pool.Take();
        EXPECT_EQ(given.count(b), 1u);
        blocks[i] = b;
    }
    {
        TBlockReturns back(pool);
        for (void* b : blocks) back.Give(b);
    }
    void* again = pool.Take();
    ASSERT_NE(again, nullptr);
    std::memset(again, 0, 24);
    pool.Give(again);
}
