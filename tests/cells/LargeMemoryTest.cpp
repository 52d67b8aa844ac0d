// Bulk memory: pieces from the heap and then from large runs keep what is written to them,
// never overlap, stay aligned, and go back all at once; a list in large runs keeps its items
// as it grows past a run.
#include "cells/LargeMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace tarvex;

TEST(LargeMemory, ArenaPiecesKeepTheirBytesAcrossHeapAndRuns) {
    TGrowingArena arena;
    for (int round = 0; round < 2; ++round) {   // the second after Clear: the arena serves again
        struct TPiece {
            unsigned char* At;
            size_t Size;
        };
        std::vector<TPiece> pieces;
        // Small and odd sizes through the heap part and several runs, one larger than a run.
        const size_t sizes[] = {1, 24, 100, 4096, 70000, 3 * LargeRunBytes + 5, 33};
        for (int i = 0; i < 200; ++i) {
            const size_t size = sizes[i % 7];
            auto* p = static_cast<unsigned char*>(arena.Take(size));
            ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
            std::memset(p, i & 0xFF, size);
            pieces.push_back({p, size});
        }
        for (size_t i = 0; i < pieces.size(); ++i)
            for (size_t j = 0; j < pieces[i].Size; j += 997)
                ASSERT_EQ(pieces[i].At[j], i & 0xFF) << "piece " << i << " byte " << j;
        arena.Clear();
    }
    TGrowingArena moved(std::move(arena));
    EXPECT_NE(moved.Take(8), nullptr);
}

TEST(LargeMemory, ListInLargeRunsKeepsItsItemsAsItGrows) {
    std::vector<uint64_t, TLargeAllocator<uint64_t>> list;
    for (uint64_t i = 0; i < 3 * LargeRunBytes / sizeof(uint64_t); ++i) list.push_back(i * 7);
    for (uint64_t i = 0; i < list.size(); i += 1009) ASSERT_EQ(list[i], i * 7);
    list.resize(10);
    list.shrink_to_fit();
    EXPECT_EQ(list.back(), 63u);
}

TEST(LargeMemory, RunsGivenBackServeTheNextOnes) {
    // A sheet made after another one reuses its memory rather than fresh pages, cut in two
    // where no kept run is of the size asked for (none is of seven runs here).
    constexpr size_t half = 7 * LargeRunBytes;
    auto* first = static_cast<char*>(TakeLargeRun(2 * half));
    std::memset(first, 1, 2 * half);
    GiveLargeRun(first, 2 * half);
    auto* a = static_cast<char*>(TakeLargeRun(half));
    auto* b = static_cast<char*>(TakeLargeRun(half - 100));
    for (char* p : {a, b}) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % LargeRunBytes, 0u);
        std::memset(p, 2, half);
    }
    EXPECT_TRUE((a == first && b == first + half) || (b == first && a == first + half));
    GiveLargeRun(a, half);
    GiveLargeRun(b, half);
}

TEST(LargeMemory, ALargeRunGivenBackStaysWholeForTheNextLargeList) {
    // Runs of one taken in between come from runs of their size, not from the large one.
    auto* small = TakeLargeRun(LargeRunBytes);
    auto* large = TakeLargeRun(4 * LargeRunBytes);
    GiveLargeRun(small, LargeRunBytes);
    GiveLargeRun(large, 4 * LargeRunBytes);
    void* between = TakeLargeRun(LargeRunBytes);
    void* again = TakeLargeRun(4 * LargeRunBytes);
    EXPECT_EQ(again, large);
    EXPECT_NE(between, large);
    GiveLargeRun(between, LargeRunBytes);
    GiveLargeRun(again, 4 * LargeRunBytes);
}

TEST(LargeMemory, ARunOfTheSizeAskedForIsTakenBeforeALargerOneIsCut) {
    // A sheet's row entries and cell list given back, the list's the newer: the next sheet's
    // entries take their own run, and its list the list's, rather than a piece of the list's
    // run and then fresh pages.
    auto* rows = TakeLargeRun(3 * LargeRunBytes);
    auto* list = TakeLargeRun(4 * LargeRunBytes);
    GiveLargeRun(rows, 3 * LargeRunBytes);
    GiveLargeRun(list, 4 * LargeRunBytes);
    void* rowsAgain = TakeLargeRun(3 * LargeRunBytes);
    void* listAgain = TakeLargeRun(4 * LargeRunBytes);
    EXPECT_EQ(rowsAgain, rows);
    EXPECT_EQ(listAgain, list);
    GiveLargeRun(rowsAgain, 3 * LargeRunBytes);
    GiveLargeRun(listAgain, 4 * LargeRunBytes);
}

namespace {

// The pages of the mapping holding At that the system may take back at will (MADV_FREE), in kB.
long LazyFreeKb(const void* At) {
    std::FILE* f = std::fopen("/proc/self/smaps", "r");
    if (!f) return -1;
    const auto at = reinterpret_cast<uintptr_t>(At);
    bool inside = false;
    long kb = -1;
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
        unsigned long from = 0, to = 0;
        if (std::sscanf(line, "%lx-%lx ", &from, &to) == 2 && std::strchr(line, '-') < std::strchr(line, ' ')) {
            inside = at >= from && at < to;
        } else if (inside && std::sscanf(line, "LazyFree: %ld kB", &kb) == 1) {
            break;
        }
    }
    std::fclose(f);
    return kb;
}

}  // namespace

TEST(LargeMemory, ARunGivenBackStaysTheProcessesForTheNextSheet) {
    // Left to the system at will, its pages would be taken back on a busy machine and faulted in
    // again by the next sheet.
    auto* run = static_cast<char*>(TakeLargeRun(LargeRunBytes));
    std::memset(run, 3, LargeRunBytes);
    GiveLargeRun(run, LargeRunBytes);
    EXPECT_EQ(LazyFreeKb(run), 0);
    auto* again = static_cast<char*>(TakeLargeRun(LargeRunBytes));
    EXPECT_EQ(again, run);
    GiveLargeRun(again, LargeRunBytes);
}
