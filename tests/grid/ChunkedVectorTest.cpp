// Lists whose chunks come from a store shared by several lists: the lists keep their items
// apart while they grow side by side, and the chunks one gives back serve the next list.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "grid/ChunkedVector.h"

using namespace tarvex;

TEST(ChunkedVector, ListsSharingAStoreKeepTheirItemsApart) {
    TPieceStore store;
    TChunkedVector<uint64_t, 4> a(store);
    TChunkedVector<uint32_t, 6> b(store);
    TChunkedVector<uint64_t> own;
    // Grown in turns, so that their chunks lie between each other's.
    for (uint32_t i = 0; i < 5000; ++i) {
        a.emplace_back() = uint64_t(i) * 3;
        if (i % 2 == 0) b.emplace_back() = i + 7;
        own.emplace_back() = i;
    }
    ASSERT_EQ(a.size(), 5000u);
    ASSERT_EQ(b.size(), 2500u);
    for (uint32_t i = 0; i < 5000; ++i) {
        ASSERT_EQ(a[i], uint64_t(i) * 3) << i;
        ASSERT_EQ(own[i], i) << i;
        if (i % 2 == 0) {
            ASSERT_EQ(b[i / 2], i + 7) << i;
        }
    }
    b.truncate(10);
    EXPECT_EQ(b.size(), 10u);
    EXPECT_EQ(b.back(), 18u + 7u);
    b.emplace_back();
    EXPECT_EQ(b.back(), 0u) << "an item past the end is a default one again";
}

TEST(ChunkedVector, ChunksGivenBackServeTheNextList) {
    TPieceStore store;
    std::set<uint64_t*> first;
    {
        TChunkedVector<uint64_t, 4> a(store);
        for (int i = 0; i < 64; ++i) {
            a.emplace_back() = 99;
            first.insert(&a[size_t(i) & ~size_t(15)]);
        }
        ASSERT_EQ(first.size(), 4u);
    }
    TChunkedVector<uint64_t, 4> b(store);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(b.emplace_back(), 0u) << "a chunk taken again starts with default items";
        if (i % 16 == 0) {
            EXPECT_TRUE(first.count(&b[size_t(i)])) << "chunk " << i / 16 << " is fresh memory";
        }
    }
    // A piece of a size of its own is served alike.
    void* odd = store.Take(48);
    store.Give(odd, 48);
    EXPECT_EQ(store.Take(48), odd);
}
