// Formula texts kept once per grid: every text reads back as written, formulas filled over
// a sheet share one text, and cells keep their texts through edits, moves and their end.
#include "cells/FormulaText.h"

#include <string>

#include "grid/GridFixture.h"
#include "grid/GridFormulaSteps.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

WideString W(const std::string& S) { return WideString(S.begin(), S.end()); }

}  // namespace

TEST(FormulaTexts, EveryTextReadsBackAsWritten) {
    struct Case {
        const char16_t* Text;
        Integer Row, Col;
    } cases[] = {
        {u"=A1+100000", 0, 0},
        {u"=$A$1*b7+SUM(AA10:ZZZ99999)", 5, 3},
        {u"=LOG10(A1)+ATAN2(B2,C3)", 40, 7},
        {u"=A01+A1+AAAA1+aB3+Ab3", 2, 2},
        {u"=\"A1 B2\"&C5&x$5&$Y6", 9, 30},
        {u"=1E5+A1.5+_A1+A1_+A999999999", 0, 1},
        {u"=SUM(A1:A1000000)", 999999, 0},
        {u"=A1+Z9999999999", 3, 3},
        {u"  =A1 + Above  ", 12, 4},
        {u"=A1+B1+ZZZ9", 200000000, 16000},
        {u"=A1+B1+\uE053\uE052", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Text, c.Text + std::char_traits<char16_t>::length(c.Text)));
        TFormulaTexts texts;
        const TFormulaText* t = texts.Acquire(c.Text, c.Row, c.Col);
        ASSERT_NE(t, nullptr);
        WideString out = u"left over";
        t->WriteAt(c.Row, c.Col, out);
        EXPECT_EQ(out, c.Text);
        texts.Release(t);
        EXPECT_EQ(texts.Count(), 0u);
    }
}

TEST(FormulaTexts, TextsAStringHoldsAreNotShared) {
    TFormulaTexts texts;
    EXPECT_EQ(texts.Acquire(u"=A1+1", 0, 0), nullptr);
    EXPECT_EQ(texts.Count(), 0u);
}

TEST(FormulaTexts, FilledFormulasShareOneText) {
    TFormulaTexts texts;
    std::vector<const TFormulaText*> held;
    for (Integer r = 1; r < 50; ++r) {
        const std::string p = std::to_string(r);   // the row above, counted from 1
        held.push_back(texts.Acquire(W("=A" + p + "*$B$1+C" + p + "-d" + p), r, 4));
        // The same text one column to the right reads the next columns.
        held.push_back(texts.Acquire(W("=B" + p + "*$B$1+D" + p + "-e" + p), r, 5));
    }
    EXPECT_EQ(texts.Count(), 1u);
    // Another shape, or an absolute reference elsewhere, is a text of its own.
    held.push_back(texts.Acquire(u"=A1*$B$2+C1-d1", 1, 4));
    held.push_back(texts.Acquire(u"=A1*$B$1+C1-D1", 1, 4));
    EXPECT_EQ(texts.Count(), 3u);
    WideString out;
    held[10]->WriteAt(6, 4, out);
    EXPECT_EQ(out, u"=A6*$B$1+C6-d6");
    for (const TFormulaText* t : held) texts.Release(t);
    EXPECT_EQ(texts.Count(), 0u);
}

TEST_F(GridTest, FilledFormulaCellsShareTheirTextAndKeepIt) {
    Grid->SetRows(30);
    Grid->SetCols(4);
    Grid->BeginUpdate();
    for (Integer r = 0; r < 20; ++r) {
        Cell(r, 0)->SetText(W(std::to_string(r + 1)));
        if (r) Cell(r, 1)->SetText(W("=A" + std::to_string(r) + "*10+B" + std::to_string(r)));
    }
    Grid->EndUpdate();
    EXPECT_EQ(TCustomRyxGrid::TFormulaSteps(*Grid).FormulaTexts().Count(), 1u);
    EXPECT_EQ(Cell(19, 1)->GetText(), u"=A19*10+B19");
    EXPECT_EQ(Cell(19, 1)->GetFormulaValue().AsDouble(), 1900.0);

    // Rows inserted above: the cells move and the grid rewrites their references.
    Grid->InsertRow(0, 2, false);
    EXPECT_EQ(Cell(21, 1)->GetText(), u"=A21*10+B21");
    EXPECT_EQ(Cell(3, 1)->GetText(), u"=A3*10+B3");
    Cell(2, 0)->SetText(u"5");
    EXPECT_EQ(Cell(21, 1)->GetFormulaValue().AsDouble(), 1900.0 - 10 + 50);

    // A column inserted to the left moves the cells without changing what they read.
    Grid->InsertCol(0, 1);
    EXPECT_EQ(Cell(21, 2)->GetText(), u"=B21*10+C21");

    // A cell keeps its text through value type and digits, and lets it go for another.
    TCellInfo* c = Cell(10, 2);
    const WideString before = c->GetText();
    c->SetValueType(vtInteger);
    c->SetDigits(3);
    EXPECT_EQ(c->GetText(), before);
    c->SetText(u"plain text");
    EXPECT_EQ(c->GetText(), u"plain text");
    c->SetText(before);
    EXPECT_EQ(c->GetText(), before);
    Grid->DeleteRow(5);
    EXPECT_EQ(Cell(10, 2)->GetText(), u"=B10*10+C10");
}
