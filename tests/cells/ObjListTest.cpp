/*
 * Checks three pointer lists. TObjList holds raw pointers, grows in steps and reports a bad index,
 * count or capacity through its virtual Error, which raises EListError unless a subclass overrides
 * it. TCellList answers null for a read outside its range but still raises on a write there.
 * TOwnedList owns its items, and TTracked counts live instances to show when they are freed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "cells/ObjList.h"
#include "platform/rtl/OwnedList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"

using namespace tarvex;

namespace {

// Numbers dressed as pointers, compared and never followed; P(0) is null, which the Pack test uses
// for its empty places.
void* P(intptr_t v) { return reinterpret_cast<void*>(v); }

std::vector<intptr_t> Items(const TObjList& l) {
    std::vector<intptr_t> out;
    for (Integer i = 0; i < l.GetCount(); ++i) out.push_back(reinterpret_cast<intptr_t>(l.Get(i)));
    return out;
}

using V = std::vector<intptr_t>;

// Returns a fixed text when nothing is raised, so a missing error fails the comparison instead of
// passing unseen. Exceptions of other types are not caught here and fail the test.
WideString MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EListError& e) {
        return e.GetMessage();
    }
    return u"no error";
}

}  // namespace

TEST(ObjList, GrowsFourEightTwelveTwentyEight) {
    TObjList l;
    EXPECT_EQ(l.GetCapacity(), 0);
    EXPECT_EQ(l.GetList(), nullptr);
    // Steps of 4 up to 12, then of 16 up to 76, then a quarter of the capacity rounded down: 76 +
    // 19 = 95 and 95 + 23 = 118. A change shows on the add that finds the list full, such as the
    // 5th with 4 places.
    std::vector<std::pair<int, Integer>> seen;  // (adds, capacity) at each change
    for (int i = 1; i <= 100; ++i) {
        Integer before = l.GetCapacity();
        EXPECT_EQ(l.Add(P(i)), i - 1);
        if (l.GetCapacity() != before) seen.emplace_back(i, l.GetCapacity());
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, Integer>>{
                        {1, 4}, {5, 8}, {9, 12}, {13, 28}, {29, 44}, {45, 60}, {61, 76}, {77, 95}, {96, 118}}));
}

TEST(ObjList, InsertAtCountAppendsAndBeyondRaises) {
    TObjList l;
    l.Add(P(1));
    // An index equal to the count is valid for Insert, though not for Get, Put or Delete.
    l.Insert(1, P(2));
    l.Insert(0, P(0));
    EXPECT_EQ(Items(l), (V{0, 1, 2}));
    EXPECT_EQ(MessageOf([&] { l.Insert(4, P(9)); }), Format(SListIndexError(), {4}));
    EXPECT_EQ(MessageOf([&] { l.Insert(-1, P(9)); }), Format(SListIndexError(), {-1}));
    EXPECT_EQ(Items(l), (V{0, 1, 2}));
}

TEST(ObjList, BadIndexesRaiseAndLeaveTheListAlone) {
    TObjList l;
    EXPECT_THROW(l.First(), EListError);
    EXPECT_THROW(l.Last(), EListError);
    l.Add(P(1));
    l.Add(P(2));
    EXPECT_THROW(l.Get(2), EListError);
    EXPECT_THROW(l.Put(-1, P(3)), EListError);
    EXPECT_THROW(l.Delete(2), EListError);
    // The message names the index that is out of range, whichever argument it came in; the two
    // Move calls below show the same for source and target.
    EXPECT_EQ(MessageOf([&] { l.Exchange(0, 5); }), Format(SListIndexError(), {5}));
    EXPECT_EQ(MessageOf([&] { l.Move(7, 0); }), Format(SListIndexError(), {7}));
    EXPECT_EQ(MessageOf([&] { l.Move(0, 9); }), Format(SListIndexError(), {9}));
    EXPECT_EQ(Items(l), (V{1, 2}));
    // Not finding a pointer is an ordinary answer, -1 or null, and raises nothing.
    EXPECT_EQ(l.Remove(P(7)), -1);
    EXPECT_EQ(l.Extract(P(7)), nullptr);
}

TEST(ObjList, MoveToItselfDoesNothingEvenOutside) {
    TObjList l;
    l.Add(P(1));
    // Equal indexes return before any range check, so 5 passes in a list of one.
    EXPECT_NO_THROW(l.Move(5, 5));
    l.Add(P(2));
    l.Add(P(3));
    // The target is the place in the finished list: 1, 2, 3 becomes 2, 3, 1, with the moved item
    // at index 2.
    l.Move(0, 2);
    EXPECT_EQ(Items(l), (V{2, 3, 1}));
    l.Move(2, 0);
    EXPECT_EQ(Items(l), (V{1, 2, 3}));
}

TEST(ObjList, PackExtractRemoveExchange) {
    TObjList l;
    // The zeros are null pointers, which Pack removes while keeping the order of the rest.
    for (intptr_t v : {1, 0, 2, 0}) l.Add(P(v));
    l.Pack();
    EXPECT_EQ(Items(l), (V{1, 2}));
    l.Add(P(1));
    EXPECT_EQ(l.Extract(P(1)), P(1));  // the first occurrence only
    EXPECT_EQ(Items(l), (V{2, 1}));
    EXPECT_EQ(l.Remove(P(2)), 0);
    l.Add(P(5));
    l.Exchange(0, 1);
    EXPECT_EQ(Items(l), (V{5, 1}));
    EXPECT_EQ(l.IndexOf(P(1)), 1);
    EXPECT_EQ(l.Last(), P(1));
}

TEST(ObjList, SetCountAndSetCapacityRules) {
    TObjList l;
    // Growing by count allocates exactly that many places and fills them with null; shrinking
    // below keeps the capacity.
    l.SetCount(5);
    EXPECT_EQ(Items(l), (V{0, 0, 0, 0, 0}));
    EXPECT_EQ(l.GetCapacity(), 5);
    l.SetCount(2);
    EXPECT_EQ(l.GetCapacity(), 5);
    // A capacity below the count would cut off items, so it is refused rather than shortening the
    // list.
    EXPECT_EQ(MessageOf([&] { l.SetCapacity(1); }), Format(SListCapacityError(), {1}));
    EXPECT_EQ(MessageOf([&] { l.SetCapacity(MaxListSize + 1); }),
              Format(SListCapacityError(), {MaxListSize + 1}));
    EXPECT_EQ(MessageOf([&] { l.SetCount(-1); }), Format(SListCountError(), {-1}));
    EXPECT_EQ(l.GetCount(), 2);
    l.Clear();
    EXPECT_EQ(l.GetCount(), 0);
    // Clear gives the storage back as well, leaving a null list pointer.
    EXPECT_EQ(l.GetCapacity(), 0);
    EXPECT_EQ(l.GetList(), nullptr);
    EXPECT_EQ(Format(SListIndexError(), {12}), u"List index out of bounds (12)");
}

TEST(ObjList, SortsByTheCompareFunction) {
    TObjList l;
    EXPECT_NO_THROW(l.Sort([](void*, void*) { return 0; }));  // empty: nothing
    for (intptr_t v : {4, 1, 3, 1, 2}) l.Add(P(v));
    l.Sort([](void* a, void* b) {
        // The values are small, so narrowing their difference to int keeps its sign.
        return static_cast<int>(reinterpret_cast<intptr_t>(a) - reinterpret_cast<intptr_t>(b));
    });
    EXPECT_EQ(Items(l), (V{1, 1, 2, 3, 4}));
}

namespace {

// A list whose error is reported elsewhere instead of raised.
class QuietList : public TObjList {
public:
    // Mutable because Error is a const method and still has to count.
    mutable int Errors = 0;
    void Error(const WideString&, Integer) const override { ++Errors; }
};

}  // namespace

TEST(ObjList, AnErrorOverrideThatReturnsLeavesTheListSafe) {
    QuietList l;
    l.Add(P(1));
    // With an Error that returns, each method has to stop by itself after reporting. The five
    // calls make one error each, the last because capacity 0 is below the count of 1.
    EXPECT_EQ(l.Get(4), nullptr);
    l.Put(4, P(2));
    l.Delete(4);
    l.Insert(9, P(2));
    l.SetCapacity(0);
    EXPECT_EQ(l.Errors, 5);
    EXPECT_EQ(Items(l), (V{1}));
}

TEST(CellList, GetOutsideAnswersNilPutRaises) {
    TCellList cells;
    cells.SetCount(6);  // two rows of three columns, never touched
    EXPECT_EQ(cells.Get(-1), nullptr);
    EXPECT_EQ(cells.Get(6), nullptr);
    EXPECT_EQ(cells.Get(4), nullptr);
    auto* fake = reinterpret_cast<TCellInfo*>(P(0x40));
    // Row times columns plus column: row 1, column 2 of three columns is index 5, the last place.
    cells.Put(1 * 3 + 2, fake);
    EXPECT_EQ(cells.Get(5), fake);
    EXPECT_THROW(cells.Put(6, fake), EListError);
}

namespace {

// Counts its live instances and records what its list held when it went.
struct TTracked {
    // Shared by all instances, so the test sets it to 0 before it starts.
    static inline int Live = 0;
    static inline int SeenCount = -1;
    tarvex::TOwnedList<TTracked>* List = nullptr;
    explicit TTracked(tarvex::TOwnedList<TTracked>* L = nullptr) : List(L) { ++Live; }
    ~TTracked() {
        --Live;
        // Calls back into the list while the item is being destroyed, so the list has to take the
        // item out before deleting it.
        if (List) SeenCount = List->GetCount();
    }
};

}  // namespace

TEST(OwnedList, FreesWhatItHoldsOnEveryWayOut) {
    TTracked::Live = 0;
    {
        tarvex::TOwnedList<TTracked> list;
        list.Add(new TTracked(&list));
        list.Add(std::make_unique<TTracked>(&list));
        list.Insert(0, new TTracked(&list));
        list.Add(nullptr);   // a place may stand empty
        EXPECT_EQ(list.GetCount(), 4);
        EXPECT_EQ(TTracked::Live, 3);
        EXPECT_EQ(list.Get(3), nullptr);
        EXPECT_EQ(list.Get(-1), nullptr);
        EXPECT_EQ(list.Get(4), nullptr);

        // An item going sees the list without itself.
        list.Delete(1);
        // Four places less the one being deleted.
        EXPECT_EQ(TTracked::SeenCount, 3);
        EXPECT_EQ(TTracked::Live, 2);

        // Extract hands ownership to the caller: the list loses a place, but the item stays alive
        // until taken is reset.
        std::unique_ptr<TTracked> taken = list.Extract(0);
        ASSERT_TRUE(taken);
        // Cuts the tie so that the item's destructor no longer asks the list.
        taken->List = nullptr;
        EXPECT_EQ(list.GetCount(), 2);
        EXPECT_EQ(TTracked::Live, 2);
        taken.reset();
        EXPECT_EQ(TTracked::Live, 1);

        list.Add(new TTracked);
        list.Clear();
        EXPECT_EQ(list.GetCount(), 0);
        EXPECT_EQ(TTracked::Live, 0);
        // Left in place for the list's destructor to free, and made without a list pointer so that
        // it doesn't call a list already being destroyed.
        list.Add(new TTracked);
    }
    EXPECT_EQ(TTracked::Live, 0);
}
