#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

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

namespace {

// Whether any mapping of the process lies within [From, To).
bool Mapped(uintptr_t From, uintptr_t To) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream in(line);
        uintptr_t lo = 0, hi = 0;
        char dash = 0;
        in >> std::hex >> lo >> dash >> hi;
        if (lo < To && hi > From) return true;
    }
    return false;
}

}  // namespace

// Whatever its size, a block leaves no mapping behind: the room taken to align it goes back
// with the block, also where the size is no whole number of pages (a file's length).
TEST(LargeBlock, LeavesNoMappingBehind) {
    const size_t mb = size_t(1) << 20;
    for (size_t size : {size_t(1), 3 * mb, 7 * mb + 5, 2 * mb + 4095}) {
        uintptr_t at = 0;
        {
            TLargeBlock b(size);
            at = reinterpret_cast<uintptr_t>(b.Data());
        }
        // The block's pages and the first page after them, which the room taken lay on.
        const uintptr_t end = at + (size + 4095) / 4096 * 4096;
        EXPECT_FALSE(Mapped(at, end + 4096)) << size;
    }
}

// A block of a size that is no whole number of huge pages is mapped to the end of its last
// one, so that the system may give the whole block in huge pages: its last part filled page
// by page costs a fault each (a few hundred for a file's last 1.5 MB).
TEST(LargeBlock, IsMappedToTheEndOfItsLastHugePage) {
    const size_t mb = size_t(1) << 20, huge = 2 * mb;
    for (size_t size : {size_t(1), 3 * mb, 7 * mb + 5, 2 * mb + 4095, 4 * mb}) {
        TLargeBlock b(size);
        const uintptr_t at = reinterpret_cast<uintptr_t>(b.Data());
        const uintptr_t end = at + (size + huge - 1) / huge * huge;
        // The mappings that overlap the block's huge pages cover them without a gap.
        std::ifstream maps("/proc/self/maps");
        std::string line;
        uintptr_t covered = 0;
        while (std::getline(maps, line)) {
            std::istringstream in(line);
            uintptr_t lo = 0, hi = 0;
            char dash = 0;
            in >> std::hex >> lo >> dash >> hi;
            if (lo < end && hi > at) covered += std::min(hi, end) - std::max(lo, at);
        }
        EXPECT_EQ(covered, end - at) << size;
    }
}

// Fresh memory takes the kind of page whose last fillings cost less, and tries the other again
// now and then, at growing intervals: a host whose huge pages were cheap at first and then
// dear (or the other way round) is followed.
TEST(LargeBlock, FreshMemoryTakesTheCheaperKindOfPage) {
    struct TCase {
        const char* Name;
        int64_t Small, Huge;   // what filling 2 MB of each kind costs, in microseconds
    };
    for (const TCase& c : {TCase{"huge pages cheaper", 1000, 300}, TCase{"small pages cheaper", 1000, 6000}}) {
        TFreshPageChoice choice;
        std::string kinds;
        for (int i = 0; i < 60; ++i) {
            const bool huge = choice.Huge();
            kinds += huge ? 'H' : 's';
            choice.Filled(huge, (huge ? c.Huge : c.Small) * 1000);
        }
        // Both kinds tried first, then the cheaper, the other again after 8, 16 and 32 mappings.
        const bool huge = c.Huge < c.Small;
        std::string expected(60, huge ? 'H' : 's');
        expected[0] = 'H';
        expected[1] = 's';
        for (size_t at : {8u, 24u, 56u}) expected[at] = huge ? 's' : 'H';
        EXPECT_EQ(kinds, expected) << c.Name;
    }
    // Huge pages cheap for the first mappings, then six times the small ones: one dear filling
    // turns the choice.
    TFreshPageChoice choice;
    std::string kinds;
    for (int i = 0; i < 8; ++i) {
        const bool huge = choice.Huge();
        kinds += huge ? 'H' : 's';
        choice.Filled(huge, huge ? (i < 5 ? 300000 : 6000000) : 1000000);
    }
    EXPECT_EQ(kinds, "HsHHHHss");
}

// Fresh runs start on a 2 MB boundary, read as zeros and are whole, whichever kind of page
// they took.
TEST(LargeBlock, FreshRunsAreAlignedZerosOfEitherKind) {
    const size_t run = size_t(2) << 20;
    for (int i = 0; i < 12; ++i) {
        const size_t size = run * size_t(1 + i % 3);
        auto* p = static_cast<unsigned char*>(MapLargeRuns(size - 100));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % run, 0u);
        EXPECT_EQ(p[0], 0);
        EXPECT_EQ(p[run - 1], 0);
        EXPECT_EQ(p[size - 1], 0);
        p[size - 1] = 1;
        munmap(p, size);
    }
}
