/*
 * Exercises two containers: TNameList, a hash table from strings to untyped pointers, and
 * TRecordList, a growing array of fixed-size records copied in by value. The name tests cover
 * prime table sizes, growth at two thirds full, probing past occupied slots and when the free
 * function runs. The record tests cover growth steps, ignored bad arguments and the sorted flag
 * that picks binary or linear search. The callbacks count in the globals gFreed and gCompares, so
 * a test that reads one has to reset it first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "cells/NameList.h"
#include "platform/rtl/Exceptions.h"

using namespace tarvex;

namespace {

// Turns a small number into a pointer that is compared and never followed, so the tests need no
// real objects; P(0) would be null.
void* P(intptr_t v) { return reinterpret_cast<void*>(v); }

// How often each pointer was freed. A missing entry starts at 0, so a double free shows as 2 and a
// forgotten one as an absent key.
std::map<intptr_t, int> gFreed;
void CountFree(void* p) { ++gFreed[reinterpret_cast<intptr_t>(p)]; }

// Every key lands on slot 0: one long cluster.
Integer SameSlot(const WideString&, Integer) { return 0; }

// "N1", "N2" and so on; the characters are plain ASCII, so widening them one by one is exact.
WideString Key(int i) {
    std::string s = "N" + std::to_string(i);
    return WideString(s.begin(), s.end());
}

}  // namespace

TEST(NameList, CreateSizesArePrimes) {
    // The table takes the first prime not below the size asked for, and 2 for 0, 1 or a negative
    // size.
    struct Case {
        Integer Asked, Slots;
    } cases[] = {{1000, 1009}, {10000, 10007}, {100, 101}, {0, 2}, {4, 5}, {2, 2}, {1, 2}, {-5, 2}};
    for (const Case& c : cases) {
        TNameList t(c.Asked, HashKey, nullptr);
        EXPECT_EQ(t.GetSize(), c.Slots) << c.Asked;
        EXPECT_EQ(t.GetCount(), 0);
    }
}

TEST(NameList, NextPrime) {
    struct Case {
        // 4489 is 67 squared and 16801801 is 4099 squared: a trial division that stopped just
        // short of the root would take either for a prime.
        Integer N, Prime;
    } cases[] = {{2, 2}, {3, 3}, {0, 2}, {-7, 2}, {8, 11}, {4096, 4099}, {4099, 4099},
                 {4100, 4111}, {4489, 4493}, {203, 211}, {16801801, 16801819}};  // the last: 4099 squared
    for (const Case& c : cases) EXPECT_EQ(NextPrime(c.N), c.Prime) << c.N;
    // 16801803 is divisible by 3, its digits adding up to 27, so a result from up here is odd but
    // need not be prime.
    EXPECT_EQ(NextPrime(16801802), 16801803);  // above the checked range: odd, unchecked
}

TEST(NameList, HashKeyIsTheElfHash) {
    EXPECT_EQ(HashKey(u"", 7), 0);
    EXPECT_EQ(HashKey(u"", 1), 0);
    EXPECT_EQ(HashKey(u"A", 1000), 65);
    // 'A' is 65, shifted left by four bits to 1040, plus 66 for 'B' makes 1106; the size is
    // larger, so the remainder changes nothing.
    EXPECT_EQ(HashKey(u"AB", 100000), 65 * 16 + 66);
    // Long keys keep the value below 2^28 before the remainder.
    WideString longKey(40, u'z');
    uint32_t h = 0;
    for (WideChar c : longKey) {
        h = (h << 4) + c;
        // The top four bits are folded back into bits 4 to 7 and then cleared, which keeps h below
        // 2^28 for the next shift.
        uint32_t g = h & 0xF0000000u;
        if (g) h = (h ^ (g >> 24)) & ~g;
    }
    EXPECT_EQ(HashKey(longKey, 1000003), static_cast<Integer>(h % 1000003));
    EXPECT_EQ(HashKey(u"中文", 0), 0);  // no table: no division
}

TEST(NameList, ResizesOnThe68thInsertOf101Slots) {
    TNameList t(100, HashKey, nullptr);
    // Growth is due once three times the count exceeds twice the slots: 67 entries give 201
    // against 202 and stay, the 68th gives 204 and moves the table to 211, the first prime above
    // twice 101.
    for (int i = 1; i <= 67; ++i) ASSERT_TRUE(t.Insert(Key(i), P(i)));
    EXPECT_EQ(t.GetSize(), 101);
    t.Insert(Key(68), P(68));
    EXPECT_EQ(t.GetSize(), 211);
    // Growing changes the home slots, so every key is looked up again along with its own data.
    for (int i = 1; i <= 68; ++i) {
        void* d = nullptr;
        ASSERT_TRUE(t.Find(Key(i), d));
        EXPECT_EQ(d, P(i));
    }
}

TEST(NameList, KeysAreCaseSensitiveAndFirstDataStays) {
    TNameList t(10, HashKey, nullptr);
    EXPECT_TRUE(t.Insert(u"A", P(1)));
    // Starts as a value no entry has, to show that a failed Find writes null rather than leaving
    // the variable alone.
    void* d = P(99);
    EXPECT_FALSE(t.Find(u"a", d));
    EXPECT_EQ(d, nullptr);
    EXPECT_TRUE(t.Insert(u"a", P(2)));
    EXPECT_FALSE(t.Insert(u"A", P(3)));
    EXPECT_TRUE(t.Find(u"A", d));
    EXPECT_EQ(d, P(1));
    EXPECT_EQ(t.GetCount(), 2);
    TNameSlot* slot = nullptr;
    Integer i = t.IndexOf(u"a", slot);
    ASSERT_GE(i, 0);
    EXPECT_EQ(slot->Data, P(2));
    // On a miss the index is -1, yet slot is still set, so callers have to test the index and not
    // the pointer.
    EXPECT_EQ(t.IndexOf(u"zz", slot), -1);
    ASSERT_NE(slot, nullptr);  // the free slot where probing stopped
    EXPECT_FALSE(slot->Used);
}

TEST(NameList, DeletingInsideAClusterKeepsTheRestFindable) {
    gFreed.clear();
    // 50 asked gives 53 slots, and 20 entries stay well under the growth limit, so the cluster is
    // not rebuilt while the test deletes from it.
    TNameList t(50, SameSlot, CountFree);
    for (int i = 1; i <= 20; ++i) t.Insert(Key(i), P(i));
    // Takes one key from the middle of the cluster, then its first and its last. Probing stops at
    // a free slot, so a hole left behind would hide every key after it.
    t.Delete(Key(7));
    t.Delete(Key(1));
    t.Delete(Key(20));
    t.Delete(u"absent");
    EXPECT_EQ(t.GetCount(), 17);
    EXPECT_EQ(gFreed, (std::map<intptr_t, int>{{1, 1}, {7, 1}, {20, 1}}));  // moved entries are not freed
    for (int i = 1; i <= 20; ++i) {
        void* d = nullptr;
        bool gone = i == 1 || i == 7 || i == 20;
        EXPECT_EQ(t.Find(Key(i), d), !gone) << i;
        if (!gone) {
            EXPECT_EQ(d, P(i));
        }
    }
}

TEST(NameList, DeleteWrapsAroundTheTableEnd) {
    // Keys whose home is the last slot continue at slot 0.
    TNameList t(4, [](const WideString& k, Integer size) { return k == u"x" ? 1 : size - 1; }, nullptr);
    // Three entries in five slots stay below the growth limit (9 against 10), so the slots noted
    // below hold.
    ASSERT_EQ(t.GetSize(), 5);
    t.Insert(u"a", P(1));  // slot 4
    t.Insert(u"b", P(2));  // wraps to 0
    t.Insert(u"c", P(3));  // wraps to 1
    // Empties slot 4, the home of both other keys. Unless the entries past the table end are moved
    // up, a lookup would stop at the free slot and miss them.
    t.Delete(u"a");
    void* d;
    EXPECT_TRUE(t.Find(u"b", d));
    EXPECT_TRUE(t.Find(u"c", d));
    EXPECT_EQ(d, P(3));
}

TEST(NameList, ClearAndDestroyFreeEachPointerOnce) {
    gFreed.clear();
    {
        TNameList t(10, HashKey, CountFree);
        for (int i = 1; i <= 30; ++i) t.Insert(Key(i), P(i));  // grows on the way
        Integer slots = t.GetSize();
        t.Clear();
        EXPECT_EQ(t.GetCount(), 0);
        // Clear empties the slots but keeps the table at its grown size.
        EXPECT_EQ(t.GetSize(), slots);
        EXPECT_EQ(gFreed.size(), 30u);
        for (auto& [p, n] : gFreed) EXPECT_EQ(n, 1) << p;
        // Reset so that the final check counts just the frees made by the destructor at the end of
        // this scope.
        gFreed.clear();
        t.Insert(u"x", P(100));
        t.Insert(u"y", P(101));
    }
    EXPECT_EQ(gFreed, (std::map<intptr_t, int>{{100, 1}, {101, 1}}));
}

TEST(NameList, AlterSizeKeepsEveryKeyAndNeverOverfills) {
    TNameList t(100, HashKey, nullptr);
    for (int i = 0; i < 60; ++i) t.Insert(Key(i), P(i + 1));
    t.AlterSize(7);  // far too small: grows on to a size that holds them
    // The two-thirds limit again, in 64 bits so the products can't overflow: 60 entries need at
    // least 90 slots.
    EXPECT_GE(int64_t{t.GetSize()} * 2, int64_t{t.GetCount()} * 3);
    EXPECT_EQ(t.GetCount(), 60);
    for (int i = 0; i < 60; ++i) {
        void* d;
        ASSERT_TRUE(t.Find(Key(i), d));
        EXPECT_EQ(d, P(i + 1));
    }
    t.AlterSize(1009);
    EXPECT_EQ(t.GetSize(), 1009);
}

TEST(NameList, TypedFindAndAStrayHashFunction) {
    // Answers a negative slot for every key; the table has to bring it into range itself before
    // using it as an index.
    TNameList t(10, [](const WideString&, Integer) { return -12345; }, nullptr);
    int value = 5;
    t.Insert(u"k", &value);
    t.Insert(u"j", nullptr);
    // The typed Find fills an int pointer directly, with no cast at the call.
    int* found = nullptr;
    EXPECT_TRUE(t.Find(u"k", found));
    EXPECT_EQ(found, &value);
}

// --- TRecordList ----------------------------------------------------------------------

namespace {

// Five bytes of data padded to eight, which the stride test below relies on.
struct Rec {
    int32_t Key;
    char Tag;
};

Integer CompareRec(const void* a, const void* b) {
    // A plain difference serves because the keys here are small; keys far apart could overflow it.
    // Tag takes no part, so records with equal keys count as the same.
    return static_cast<const Rec*>(a)->Key - static_cast<const Rec*>(b)->Key;
}

int gCompares = 0;
Integer CountingCompare(const void* a, const void* b) {
    ++gCompares;
    return CompareRec(a, b);
}

std::vector<int> Keys(const TRecordList& l) {
    std::vector<int> out;
    for (Integer i = 0; i < l.GetCount(); ++i) out.push_back(static_cast<Rec*>(l.GetItem(i))->Key);
    return out;
}

}  // namespace

TEST(RecordList, StrideGrowthAndCopies) {
    // Five bytes are copied per record, but records lie eight bytes apart, keeping the int32_t at
    // the front of each aligned.
    TRecordList l(sizeof(Rec) - 3);  // 5 bytes of data
    EXPECT_EQ(l.GetElementSize(), 8);
    Rec r{7, 'x'};
    EXPECT_EQ(l.Add(&r), 0);
    EXPECT_EQ(l.GetCapacity(), 4);
    r.Key = 8;  // the list holds its own copy
    EXPECT_EQ(static_cast<Rec*>(l.First())->Key, 7);
    for (int i = 0; i < 4; ++i) l.Add(&r);
    EXPECT_EQ(l.GetCapacity(), 20);
    // Brings the count to 65 and the next loop to 68, exactly full, so that one more Add shows the
    // larger step: a quarter of 68, giving 85.
    for (int i = 0; i < 60; ++i) l.Add(&r);
    for (int i = 0; i < 3; ++i) l.Add(&r);
    EXPECT_EQ(l.GetCount(), 68);
    EXPECT_EQ(l.GetCapacity(), 68);
    l.Add(&r);
    EXPECT_EQ(l.GetCapacity(), 85);
    l.Add(l.GetItem(0));  // a record from the list itself, across growth
    EXPECT_EQ(static_cast<Rec*>(l.Last())->Key, 7);
}

TEST(RecordList, BadIndexesAndNilRecordsAreIgnored) {
    TRecordList l(sizeof(Rec));
    EXPECT_EQ(l.First(), nullptr);
    EXPECT_EQ(l.Last(), nullptr);
    Rec a{1, 'a'}, b{2, 'b'};
    // In an empty list index 1 lies past the end and is ignored; the next line has a valid index
    // but no record, and is ignored too.
    l.Insert(1, &a);
    l.Insert(0, nullptr);
    EXPECT_EQ(l.GetCount(), 0);
    l.Add(&a);
    l.Add(&b);
    l.Delete(2);
    l.Exchange(2, 0);  // Exchange(Count, 0)
    l.Move(0, 5);
    EXPECT_EQ(l.GetItem(-1), nullptr);
    EXPECT_EQ(l.GetItem(2), nullptr);
    EXPECT_EQ(Keys(l), (std::vector<int>{1, 2}));
    l.Move(0, 1);
    EXPECT_EQ(Keys(l), (std::vector<int>{2, 1}));
    // Negative sizes are dropped without an error, and the two records stay.
    l.SetCount(-3);
    l.SetCapacity(-1);
    EXPECT_EQ(l.GetCount(), 2);
}

TEST(RecordList, SortedOrderDecidesBinaryOrLinearSearch) {
    Rec recs[] = {{5, 'a'}, {1, 'b'}, {9, 'c'}, {3, 'd'}, {7, 'e'}};
    TRecordList added(sizeof(Rec));
    // Add appends without comparing, so the list can't count as sorted and IndexOf has to scan.
    for (Rec& r : recs) added.Add(&r);
    EXPECT_FALSE(added.GetIsSorted());
    gCompares = 0;
    Rec probe{7, 0};
    EXPECT_EQ(added.IndexOf(&probe, CountingCompare), 4);
    EXPECT_EQ(gCompares, 5);  // a linear scan up to the match

    TRecordList sorted(sizeof(Rec));
    for (Rec& r : recs) sorted.InsertSorted(&r, CompareRec);
    EXPECT_TRUE(sorted.GetIsSorted());
    EXPECT_EQ(Keys(sorted), (std::vector<int>{1, 3, 5, 7, 9}));
    gCompares = 0;
    EXPECT_EQ(sorted.IndexOf(&probe, CountingCompare), 3);
    EXPECT_LE(gCompares, 3);  // a binary search
    EXPECT_EQ(sorted.InsertSorted(&recs[0], CompareRec), 2);  // already there: not again
    EXPECT_EQ(sorted.GetCount(), 5);
    Rec four{4, 0};
    Integer at = -1;
    // A miss still gives the place where the record belongs: 4 goes before 5, at index 2 of 1, 3,
    // 5, 7, 9.
    EXPECT_FALSE(sorted.BinarySearch(&four, CompareRec, at));
    EXPECT_EQ(at, 2);
    EXPECT_EQ(sorted.Remove(&probe, CompareRec), 3);
    // A swap may break the order, so it drops the sorted flag, and InsertSorted then refuses to
    // work until the flag is back.
    sorted.Exchange(0, 1);
    EXPECT_FALSE(sorted.GetIsSorted());
    EXPECT_EQ(sorted.InsertSorted(&four, CompareRec), -1);  // not known sorted: nothing
    EXPECT_EQ(sorted.GetCount(), 4);
    sorted.Delete(0);
    sorted.Delete(0);
    sorted.Delete(0);
    EXPECT_TRUE(sorted.GetIsSorted());  // fewer than two records
    sorted.SetCount(3);
    EXPECT_FALSE(sorted.GetIsSorted());
    EXPECT_EQ(static_cast<Rec*>(sorted.GetItem(2))->Key, 0);  // new records are zero
    sorted.Clear();
    EXPECT_TRUE(sorted.GetIsSorted());
    // Clear keeps the storage for reuse, and an empty list counts as sorted again.
    EXPECT_GT(sorted.GetCapacity(), 0);
}

TEST(NameList, NamesThatCountUpDoNotPileIntoLongClusters) {
    TNameList t(1000, HashKey, nullptr);
    const int n = 100000;
    for (int i = 0; i < n; ++i) t.Insert(u"CELL_" + Key(i), P(i + 1));
    // Marks the occupied slots from outside, through the index each key is found at. The longest
    // run of neighbours bounds how far a lookup may have to probe.
    std::vector<bool> used(static_cast<size_t>(t.GetSize()));
    TNameSlot* slot;
    for (int i = 0; i < n; ++i) used[static_cast<size_t>(t.IndexOf(u"CELL_" + Key(i), slot))] = true;
    int longest = 0, run = 0;
    for (bool u : used) longest = std::max(longest, run = u ? run + 1 : 0);
    EXPECT_LT(longest, 300);  // the bare ELF value modulo the size gives runs in the thousands
}
