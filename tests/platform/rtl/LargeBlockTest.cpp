#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/rtl/LargeBlock.h"

using namespace tarvex;

// A large block starts zeroed, grows keeping the bytes asked for, and never shrinks.
TEST(LargeBlock, GrowsKeepingItsFirstBytes) {
    TLargeBlock none;
    EXPECT_EQ(none.Data(), nullptr);
    EXPECT_EQ(none.Size(), 0u);
    none.Grow(10, 0);
    ASSERT_GE(none.Size(), 10u);
    EXPECT_EQ(none.Data()[9], 0);

    const size_t mb = size_t(1) << 20;
    TLargeBlock b(3 * mb);
    ASSERT_EQ(b.Size(), 3 * mb);
    std::memset(b.Data(), 'a', b.Size());
    b.Grow(2 * mb, 0);   // smaller: nothing changes
    EXPECT_EQ(b.Size(), 3 * mb);
    b.Grow(5 * mb, 4 * mb);   // more kept than there is: what there is
    ASSERT_GE(b.Size(), 5 * mb);
    EXPECT_EQ(b.Data()[0], 'a');
    EXPECT_EQ(b.Data()[3 * mb - 1], 'a');
    EXPECT_EQ(b.Data()[3 * mb], 0);
    TLargeBlock c;
    c.Swap(b);
    EXPECT_EQ(b.Data(), nullptr);
    EXPECT_EQ(c.Data()[1], 'a');
}

// A block starts on a 2 MB boundary, where a huge page can hold its first bytes.
TEST(LargeBlock, StartsOnAHugePageBoundary) {
    const size_t mb = size_t(1) << 20;
    for (size_t size : {size_t(1), 3 * mb, 7 * mb + 5}) {
        TLargeBlock b(size);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b.Data()) % (2 * mb), 0u) << size;
        b.Data()[size - 1] = 1;
    }
}
