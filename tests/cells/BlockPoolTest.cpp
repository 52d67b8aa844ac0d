// Blocks of one size cut from slabs: distinct, aligned, reused after they are given back, and
// the pool starts afresh once every block is back.
#include "cells/BlockPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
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
