// Pools of hidden rich edits: lending, throw-away controls, reading rich bytes as text and
// measuring heights.
#include "RichEditFixture.h"
#include "platform/rtl/Streams.h"
#include "richtext/RichEditPool.h"

namespace tarvex {
namespace {

using Pool = test::RyxRichEditTest;

TEST_F(Pool, SixNestedBorrowsUseFivePooledControlsAndOneThrowAway) {
    TRichEditList list([this] {
        auto e = std::make_unique<TPooledRichEdit>(nullptr);
        e->SetParent(Form);
        return e;
    });
    std::vector<TPooledRichEdit*> lent;
    // The limit is 5, so calls 0 to 4 fill the list. The sixth finds none free and gets a loose
    // control, the one marked by GetNew().
    for (int i = 0; i < 6; ++i) lent.push_back(GetRichEdt(list, 5));
    EXPECT_EQ(list.GetCount(), 5);
    EXPECT_EQ(list.GetLooseCount(), 1);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(lent[size_t(i)]->GetNew());
    EXPECT_TRUE(lent[5]->GetNew());
    for (auto* e : lent) {
        EXPECT_TRUE(e->GetInUsing());
        EXPECT_TRUE(e->GetSelfCreate());
        EXPECT_EQ(e->GetTop(), -1000);
        EXPECT_FALSE(e->GetWordWrap());
    }
    // Giving back drops the loose control but keeps the five in the list for the next borrower.
    for (auto* e : lent) list.GiveBack(e);
    EXPECT_EQ(list.GetLooseCount(), 0);
    EXPECT_EQ(list.GetCount(), 5);
    // Given back, a control is lent again and keeps its last text meanwhile.
    lent[0] = GetRichEdt(list, 5);
    lent[0]->SetText(u"kept");
    list.GiveBack(lent[0]);
    EXPECT_EQ(GetRichEdt(list, 5)->GetText(), u"kept");
    // The control borrowed on the line above is still out, and the list must empty all the same.
    ClearRichList(list);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(Pool, RichStringsReadEveryByteAsAnsiText) {
    EXPECT_EQ(GetRichString(nullptr), u"");
    TMemoryStream s;
    std::string gbk = WideToAnsi(u"{\\rtf1 中文}");
    s.WriteBuffer(gbk.data(), Integer(gbk.size()));
    // The position is at the end, where a plain read would give nothing, so GetRichString has to
    // go back to the start itself.
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    EXPECT_EQ(WideToUtf8(GetRichString(&s)), "{\\rtf1 中文}");
}

TEST_F(Pool, HeightsAreTheFontSizePlusTheContentHeight) {
    int empty = GetRTFHeight(Edit, 19);
    EXPECT_GT(empty, Edit->GetDefAttributes()->GetSize());
    Edit->SetText(u"one\rtwo\rthree");
    int three = GetRTFHeight(Edit, 19);
    EXPECT_GT(three, empty);
    // At this width the single paragraph has to wrap into more than three lines to stand higher
    // than the three short ones.
    Edit->SetWidth(40);
    Edit->SetText(u"a long line that wraps into several lines here");
    EXPECT_GT(GetRTFHeight(Edit, 19), three);
}

}  // namespace
}  // namespace tarvex
