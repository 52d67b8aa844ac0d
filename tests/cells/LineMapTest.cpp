// Where lines go when rows or columns are inserted, deleted or rearranged, and formula texts
// whose references follow them: single references, ranges growing and shrinking, what
// stays as written, references to cells that went.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>

#include "cells/LineMap.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;

namespace {

struct TMoveCase {
    const char16_t* Formula;
    TLineMap Rows, Cols;
    const char16_t* After;   // nullptr: the text stays
    bool ReadsOther;
};

TEST(ReferenceMover, ReferencesAndRangesFollowTheirLines) {
    const TLineMap none;
    const TMoveCase cases[] = {
        // Rows inserted: before a reference, inside a range, at its first row, after it.
        {u"=A5+B2", TLineMap::Inserted(2, 1), none, u"=A6+B2", false},
        {u"=SUM(A2:A4)", TLineMap::Inserted(2, 2), none, u"=SUM(A2:A6)", true},
        {u"=SUM(A2:A4)", TLineMap::Inserted(1, 1), none, u"=SUM(A3:A5)", false},
        {u"=SUM(A2:A4)", TLineMap::Inserted(4, 1), none, nullptr, false},
        {u"=SUM(A1:A1000000)", TLineMap::Inserted(5, 1), none, u"=SUM(A1:A1000001)", true},
        // Rows deleted: a range keeps the rows that stay, each end on its side.
        {u"=SUM(A2:A4)", TLineMap::Deleted(1, 1), none, u"=SUM(A2:A3)", true},
        {u"=SUM(A2:A4)", TLineMap::Deleted(3, 1), none, u"=SUM(A2:A3)", true},
        {u"=SUM(A4:A2)", TLineMap::Deleted(1, 1), none, u"=SUM(A3:A2)", true},
        {u"=SUM(A2:A4)", TLineMap::Deleted(5, 1), none, nullptr, false},
        {u"=A7", TLineMap::Deleted(5, 1), none, u"=A6", false},
        // What went fails, never reads a neighbour.
        {u"=A3*2", TLineMap::Deleted(2, 1), none, u"=#REF!*2", true},
        {u"=SUM(A2:A3)+1", TLineMap::Deleted(1, 2), none, u"=SUM(#REF!)+1", true},
        {u"=C1+A1", none, TLineMap::Deleted(0, 1), u"=B1+#REF!", true},
        {u"=SUM(A1:C1)", none, TLineMap::Deleted(1, 1), u"=SUM(A1:B1)", true},
        // Chains of colons: the ends take the span, one between keeps inside it.
        {u"=SUM(A1:A2:A3)", TLineMap::Inserted(1, 1), none, u"=SUM(A1:A3:A4)", true},
        {u"=SUM(A1:C3)", TLineMap::Inserted(1, 1), TLineMap::Inserted(0, 1), u"=SUM(B1:D4)", true},
        // Texts, calls and "$" stay; blanks stay where they stand; capitals are written.
        {u"=\"A1\"&A1", TLineMap::Inserted(0, 1), none, u"=\"A1\"&A2", false},
        {u"=\"a\"\"A1\"&\"x,A1\"", TLineMap::Inserted(0, 1), none, nullptr, false},
        {u"=LOG10(A1)", TLineMap::Inserted(0, 1), none, u"=LOG10(A2)", false},
        {u"=$A$1+A1", TLineMap::Inserted(0, 1), none, u"=$A$1+A2", false},
        {u"=a1 + B1", TLineMap::Inserted(0, 1), none, u"=A2 + B2", false},
        {u"=SUM(A1 : A3)", TLineMap::Inserted(1, 1), none, u"=SUM(A1 : A4)", true},
        {u"=A0+1", TLineMap::Inserted(0, 1), none, nullptr, false},
        // Rows put in another order: each reference follows its row; a range over the
        // whole block still covers it, one over part of it reaches over the places its rows
        // took.
        {u"=B1*C1", TLineMap::Moved({2, 0, 1}), none, u"=B3*C3", false},
        {u"=SUM(B1:B3)", TLineMap::Moved({2, 0, 1}), none, nullptr, false},
        {u"=SUM(B1:B2)", TLineMap::Moved({2, 0, 1}), none, u"=SUM(B1:B3)", true},
        {u"=SUM(B1:B10)", TLineMap::Moved({0, -1, 1}, -1), none, u"=SUM(B1:B9)", true},
        // References past the body pulled to its last row.
        {u"=A7", TLineMap::PulledTo(3), none, u"=A4", true},
        {u"=SUM(A2:A9)", TLineMap::PulledTo(3), none, u"=SUM(A2:A4)", true},
        {u"=A2", TLineMap::PulledTo(3), none, nullptr, false},
    };
    for (const TMoveCase& c : cases) {
        TReferenceMover mover(c.Rows, c.Cols);
        WideString out = u"untouched";
        bool reads = false;
        const bool changed = mover.Move(c.Formula, out, reads);
        EXPECT_EQ(changed, c.After != nullptr) << WideToUtf8(c.Formula);
        EXPECT_EQ(out, c.After ? c.After : u"untouched") << WideToUtf8(c.Formula);
        EXPECT_EQ(reads, c.ReadsOther) << WideToUtf8(c.Formula);
    }
}

TEST(ReferenceMover, GoneReferencesAreFoundOutsideTexts) {
    EXPECT_TRUE(HoldsGoneReference(u"=#REF!*2"));
    EXPECT_TRUE(HoldsGoneReference(u"=SUM(#REF!)"));
    EXPECT_FALSE(HoldsGoneReference(u"=\"#REF!\"&A1"));
    EXPECT_FALSE(HoldsGoneReference(u"=A1"));
}

// The spans of a rearrangement answer what walking its lines one by one answers.
TEST(LineMap, SpansOfAnyRearrangementMatchALineByLineWalk) {
    std::mt19937 rng(5);
    for (int round = 0; round < 40; ++round) {
        const Integer n = 1 + Integer(rng() % 300);
        std::vector<Integer> places(static_cast<size_t>(n));
        for (Integer i = 0; i < n; ++i) places[size_t(i)] = i;
        std::shuffle(places.begin(), places.end(), rng);
        for (Integer& p : places)
            if (rng() % 4 == 0) p = -1;
        const Integer shift = Integer(rng() % 5) - 2;
        const TLineMap map = TLineMap::Moved(places, shift);
        for (int q = 0; q < 50; ++q) {
            const Int64 a = Int64(rng() % (n + 20)), b = Int64(rng() % (n + 20));
            const Int64 first = std::min(a, b), last = std::max(a, b);
            Int64 low = INT64_MAX, high = -1;
            bool all = true;
            for (Int64 l = first; l <= last; ++l) {
                const Int64 at = l < n ? places[size_t(l)] : l + shift;
                EXPECT_EQ(map.At(l), at);
                if (at < 0) {
                    all = false;
                    continue;
                }
                low = std::min(low, at);
                high = std::max(high, at);
            }
            Int64 gotLow = 0, gotHigh = 0;
            bool whole = false;
            ASSERT_EQ(map.Span(first, last, gotLow, gotHigh, whole), high >= 0) << first << ".." << last;
            if (high < 0) continue;
            EXPECT_EQ(gotLow, low);
            EXPECT_EQ(gotHigh, high);
            EXPECT_EQ(whole, all && high - low == last - first);
        }
    }
}

}  // namespace
