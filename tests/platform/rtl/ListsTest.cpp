/*
 * Checks TList by its visible effects: the capacities it passes through, the errors bad positions
 * raise, the notices a descendant hears and the order after a sort. The items are small integers
 * cast to pointers and never dereferenced, so the tests own no memory and compare the numbers cast
 * back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/RtlConsts.h"

using namespace tarvex;

namespace {

void* P(intptr_t v) { return reinterpret_cast<void*>(v); }
intptr_t V(void* p) { return reinterpret_cast<intptr_t>(p); }

class RecordingList : public TList {
public:
    std::vector<std::pair<intptr_t, TListNotification>> Log;

protected:
    void Notify(void* Ptr, TListNotification Action) override { Log.emplace_back(V(Ptr), Action); }
};

}  // namespace

TEST(List, GrowsLikeTheClassLibrary) {
    TList l;
    std::vector<Integer> caps;
    for (int i = 1; i <= 80; ++i) {
        l.Add(P(i));
        if (caps.empty() || caps.back() != l.GetCapacity()) caps.push_back(l.GetCapacity());
    }
    // A full list grows by 4 up to a capacity of 12, then by 16 up to 76, then by a quarter: the
    // 77th item takes it to 76 + 76 / 4 = 95.
    EXPECT_EQ(caps, (std::vector<Integer>{4, 8, 12, 28, 44, 60, 76, 95}));
}

TEST(List, BadIndexesRaiseListErrorWithTheNumber) {
    TList l;
    l.Add(P(1));
    try {
        l.Get(3);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_EQ(e.GetMessage(), Format(SListIndexError(), {3}));
    }
    EXPECT_THROW(l.Insert(2, P(2)), EListError);
    EXPECT_THROW(l.Delete(-1), EListError);
    // The list holds one item, so a capacity of 0 would cut it off.
    EXPECT_THROW(l.SetCapacity(0), EListError);
    EXPECT_THROW(l.SetCount(-1), EListError);
    EXPECT_EQ(l.GetCount(), 1);
}

TEST(List, DescendantsHearAddsDeletesAndExtracts) {
    RecordingList l;
    l.Add(P(1));
    l.Add(P(2));
    l.Add(nullptr);  // nil items are not announced
    l.Extract(P(1));
    // With 1 extracted, index 0 is now the item 2; the nil item stays in the list.
    l.Delete(0);
    using Log = std::vector<std::pair<intptr_t, TListNotification>>;
    EXPECT_EQ(l.Log, (Log{{1, lnAdded}, {2, lnAdded}, {1, lnExtracted}, {2, lnDeleted}}));
}

TEST(List, SortOrdersAndSurvivesAnInconsistentCompare) {
    TList l;
    const intptr_t values[] = {5, 3, 9, 1, 7, 3, 8, 2};
    for (intptr_t v : values) l.Add(P(v));
    l.Sort([](void* a, void* b) { return static_cast<int>(V(a) - V(b)); });
    std::vector<intptr_t> got;
    for (Integer i = 0; i < l.GetCount(); ++i) got.push_back(V(l.Get(i)));
    EXPECT_EQ(got, (std::vector<intptr_t>{1, 2, 3, 3, 5, 7, 8, 9}));
    // A compare that is no order must neither read outside the list nor loop forever.
    l.Sort([](void*, void*) { return -1; });
    l.Sort([](void*, void*) { return 1; });
    EXPECT_EQ(l.GetCount(), 8);
}
