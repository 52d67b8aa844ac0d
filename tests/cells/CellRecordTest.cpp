// A cell without attribute record answers from its column and the grid; the first write
// makes the record from the column's values; font, items and picture come on first read.
#include "grid/GridFixture.h"
#include "grid/SheetInvariants.h"

#include <bit>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/vcl/Pictures.h"

using namespace tarvex;
using namespace tarvex::test;

TEST_F(GridTest, FreshCellAnswersItsColumnAndTheConstants) {
    TCellInfo* c = Cell(1, 2);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetData(), nullptr);
    EXPECT_EQ(c->GetRow(), 1);
    EXPECT_EQ(c->GetCol(), 2);
    EXPECT_EQ(c->GetRows(), 1);
    EXPECT_EQ(c->GetCols(), 1);
    EXPECT_EQ(c->GetMergeRow(), -1);
    EXPECT_EQ(c->GetMergeCol(), -1);
    EXPECT_TRUE(c->GetNeedDraw());
    EXPECT_TRUE(c->GetLeftLine() && c->GetTopLine() && c->GetRightLine() && c->GetBottomLine());
    EXPECT_FALSE(c->GetLeftFrame() || c->GetTopFrame() || c->GetRightFrame() || c->GetBottomFrame());
    EXPECT_EQ(c->GetLeftFrameWidth(), 1);
    EXPECT_EQ(c->GetBottomFrameWidth(), 1);
    EXPECT_EQ(c->GetTopFrameColor(), 0);
    EXPECT_EQ(c->GetRightFrameStyle(), psSolid);
    EXPECT_EQ(c->GetTabNextRow(), -1);
    EXPECT_EQ(c->GetTabNextCol(), -1);
    EXPECT_EQ(c->GetItemIndex(), -1);
    EXPECT_EQ(c->GetFormulaValue(), Variant(0));
    EXPECT_FALSE(c->GetCtl3D());
    EXPECT_FALSE(c->GetIsNumber());
    EXPECT_EQ(c->GetName(), u"");
    // The column's values.
    TRyxColumn* col = Column(2);
    EXPECT_EQ(c->GetBackColor(), col->GetBackColor());
    EXPECT_EQ(c->GetAlignment(), taLeftJustify);
    EXPECT_EQ(c->GetVerAlignment(), vtaCenter);
    EXPECT_EQ(c->GetDigits(), 2);
    EXPECT_TRUE(c->GetThousandSeparators());
    EXPECT_TRUE(c->GetDirectInput());
    EXPECT_EQ(c->GetComboItemHeight(), 13);
    EXPECT_EQ(c->GetTextLMargin(), 3);
    EXPECT_EQ(c->GetGraphicTMargin(), 2);
    EXPECT_EQ(c->GetImageIndex(), -1);
    EXPECT_DOUBLE_EQ(c->GetIncrement(), 1.0);
    EXPECT_EQ(c->GetVerticalTextSpace(), 3);
    EXPECT_EQ(c->GetDropDownCount(), 7);
    EXPECT_TRUE(c->GetPrintable());
    EXPECT_EQ(c->GetCellType(), ctEdit);
    EXPECT_EQ(c->GetValueType(), vtString);
    // Nothing was made by those reads.
    EXPECT_EQ(c->GetData(), nullptr);
    EXPECT_FALSE(c->PeekFont());
    EXPECT_FALSE(c->PeekItems());
    EXPECT_FALSE(c->PeekGraphic());
}

TEST_F(GridTest, FreshCellFollowsItsColumnAtOnce) {
    TCellInfo* plain = Cell(0, 1);
    TCellInfo* formatted = Cell(1, 1);
    formatted->SetBackColor(clYellow);
    Column(1)->SetDigits(4);
    Column(1)->SetHint(u"column hint");
    EXPECT_EQ(plain->GetDigits(), 4);
    EXPECT_EQ(plain->GetHint(), u"column hint");
    // A column setter writes its value into cells that have a record too.
    EXPECT_EQ(formatted->GetDigits(), 4);
    EXPECT_EQ(formatted->GetHint(), u"column hint");
    EXPECT_EQ(plain->GetData(), nullptr);
}

TEST_F(GridTest, FirstWriteCopiesTheColumnValues) {
    TRyxColumn* col = Column(2);
    col->SetReadOnly(true);
    col->SetWordWrap(true);
    col->SetValueType(vtCurrency);
    col->SetDigits(3);
    col->SetMask(u"999");
    col->SetHint(u"hint");
    col->SetCharCase(ecUpperCase);
    col->SetAlignment(taRightJustify);
    col->SetCellType(ctCombo);
    col->SetGraphicBMargin(7);
    col->SetTag(u"t");
    TCellInfo* c = Cell(3, 2);
    c->SetBackColor(clRed);
    ASSERT_NE(c->GetData(), nullptr);
    EXPECT_TRUE(c->GetReadOnly());
    EXPECT_TRUE(c->GetWordWrap());
    EXPECT_EQ(c->GetValueType(), vtCurrency);
    EXPECT_EQ(c->GetDigits(), 3);
    EXPECT_EQ(c->GetMask(), u"999");
    EXPECT_EQ(c->GetHint(), u"hint");
    EXPECT_EQ(c->GetCharCase(), ecUpperCase);
    EXPECT_EQ(c->GetAlignment(), taRightJustify);
    EXPECT_EQ(c->GetCellType(), ctCombo);   // one write never changes the type
    EXPECT_EQ(c->GetGraphicBMargin(), 7);
    EXPECT_EQ(c->GetTag(), u"t");
    EXPECT_EQ(c->GetBackColor(), clRed);
    // The record keeps its copy when only the column's field changes later.
    col->SetCellType(ctEdit);
    EXPECT_EQ(c->GetCellType(), ctEdit);   // written by the column setter
}

TEST_F(GridTest, WritingTheCurrentValueMakesNoRecord) {
    TCellInfo* c = Cell(0, 0);
    c->SetTextLMargin(3);
    c->SetIncrement(1.0);
    c->SetBackColor(c->GetBackColor());
    c->SetLeftLine(true);   // a border setter makes the record whatever the value
    TCellInfo* d = Cell(2, 2);
    d->SetIncrement(1.0);
    d->SetTabNextRow(-1);
    d->SetGraphicLMargin(4);
    EXPECT_EQ(d->GetData(), nullptr);
}

TEST_F(GridTest, FontItemsAndPictureAreMadeOnFirstRead) {
    TCellInfo* c = Cell(1, 1);
    TFont* f = c->GetFont();
    ASSERT_TRUE(c->PeekFont());
    EXPECT_EQ(f->GetName(), Grid->GetFont()->GetName());
    f->SetName(u"Arial");
    EXPECT_EQ(Grid->GetFont()->GetName(), u"Tahoma");

    Column(1)->GetItems()->Add(u"one");
    Column(1)->GetItems()->Add(u"two");
    TRyxStrings* items = c->GetItems();
    EXPECT_TRUE(c->PeekItems());
    ASSERT_EQ(items->GetCount(), 2);
    items->Add(u"three");
    EXPECT_EQ(Column(1)->GetItems()->GetCount(), 2);

    EXPECT_NE(c->GetGraphic(), nullptr);
    EXPECT_TRUE(c->PeekGraphic());
    EXPECT_EQ(Cell(0, 0)->PeekGraphic(), false);
}

TEST_F(GridTest, ColumnItemChangesReachCellsWithTheirOwnList) {
    TCellInfo* own = Cell(0, 1);
    own->GetItems();
    TCellInfo* none = Cell(1, 1);
    Column(1)->GetItems()->Add(u"a");
    EXPECT_EQ(own->GetItems()->GetCount(), 1);
    EXPECT_FALSE(none->PeekItems());
}

TEST_F(GridTest, TabTargetsAndTagStoreWithoutRepaint) {
    TCellInfo* c = Cell(1, 1);
    c->SetTabNextRow(3);
    c->SetTabNextCol(2);
    c->SetTag(u"x");
    EXPECT_EQ(c->GetTabNextRow(), 3);
    EXPECT_EQ(c->GetTabNextCol(), 2);
    EXPECT_EQ(c->GetTag(), u"x");
    EXPECT_EQ(Grid->Invalidates, 0);
}

// The record's rare fields (texts, Tab targets, a formula value other than 0) share one block
// made on demand: each answers its default without it, keeps what is written, and goes back
// to the default when written with it, alone and together.
TEST_F(GridTest, RareRecordFieldsKeepTheirValuesAndDefaults) {
    TCellInfo* c = Cell(2, 1);
    c->SetBackColor(clRed);
    ASSERT_NE(c->GetData(), nullptr);
    EXPECT_EQ(c->GetTabNextRow(), -1);
    EXPECT_EQ(c->GetTabNextCol(), -1);
    EXPECT_EQ(c->GetFormulaValue(), Variant(0));
    EXPECT_EQ(c->GetHint(), u"");

    c->SetTabNextRow(7);
    c->SetFormulaValue(Variant(2.5));
    c->SetHint(u"提示");
    EXPECT_EQ(c->GetTabNextRow(), 7);
    EXPECT_EQ(c->GetTabNextCol(), -1);
    EXPECT_EQ(c->GetFormulaValue(), Variant(2.5));
    EXPECT_EQ(c->GetHint(), u"提示");

    c->SetTabNextRow(-1);
    c->SetFormulaValue(Variant(0));
    EXPECT_EQ(c->GetHint(), u"提示");
    EXPECT_EQ(c->GetTabNextRow(), -1);
    EXPECT_EQ(c->GetFormulaValue(), Variant(0));
    c->SetHint(u"");
    c->SetTabNextCol(3);
    EXPECT_EQ(c->GetTabNextCol(), 3);
    EXPECT_EQ(c->GetHint(), u"");

    // A text value is kept as text, and an integer 0 differs from a float 0.
    c->SetFormulaValue(Variant(u"abc"));
    EXPECT_EQ(c->GetFormulaValue().AsWideString(), u"abc");
    c->SetFormulaValue(Variant(0.0));
    EXPECT_EQ(c->GetFormulaValue().Type(), varDouble);

    // A copy carries them over.
    TCellInfo* d = Cell(3, 1);
    d->Assign(c);
    EXPECT_EQ(d->GetTabNextCol(), 3);
    EXPECT_EQ(d->GetTabNextRow(), -1);
    EXPECT_EQ(d->GetFormulaValue().Type(), varDouble);
}

namespace {

// Formula values of every kind a cell keeps: integers, whole and odd-bit doubles (the lowest
// bit decides where a value is kept), signed zeros, NaN, text, booleans and currency.
std::vector<Variant> FormulaValues() {
    const double odd = std::nextafter(1.0, 2.0);   // lowest bit set
    return {Variant(0),      Variant(5),     Variant(0.0),  Variant(-0.0),
            Variant(99999.0), Variant(0.5),  Variant(odd),  Variant(-1e300),
            Variant(std::numeric_limits<double>::quiet_NaN()),
            Variant(u"abc"), Variant(true),  Variant(Currency::FromRaw(12345))};
}

// The same type and value, doubles to the bit.
bool SameValue(const Variant& A, const Variant& B) {
    if (A.Type() != B.Type()) return false;
    if (A.Type() == varDouble)
        return std::bit_cast<uint64_t>(A.DoubleValue()) == std::bit_cast<uint64_t>(B.DoubleValue());
    return A == B;
}

}  // namespace

// A formula value reads back with its type and every bit, whether it is kept in the slot's
// word (a number whose lowest bit is clear) or in the block, and stays when the block is made
// or emptied around it by the other rare fields.
TEST_F(GridTest, FormulaValuesKeepTypeAndBitsInEitherForm) {
    const std::vector<Variant> values = FormulaValues();
    TCellInfo* c = Cell(2, 1);
    c->SetBackColor(clRed);
    for (size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        const Variant& v = values[i];
        c->SetFormulaValue(v);
        EXPECT_TRUE(SameValue(c->GetFormulaValue(), v));
        c->SetTabNextRow(4);   // the block is made around the value
        EXPECT_TRUE(SameValue(c->GetFormulaValue(), v));
        c->SetTabNextRow(-1);
        EXPECT_TRUE(SameValue(c->GetFormulaValue(), v));
        c->SetHint(u"h");
        c->SetFormulaValue(Variant(0));
        c->SetFormulaValue(v);   // into the existing block
        EXPECT_TRUE(SameValue(c->GetFormulaValue(), v));
        c->SetHint(u"");
        EXPECT_EQ(c->GetTabNextRow(), -1);
        EXPECT_EQ(c->GetHint(), u"");
        TCellInfo* d = Cell(3, 1);
        d->Assign(c);
        EXPECT_TRUE(SameValue(d->GetFormulaValue(), v));
    }
}

// A computed value is no attribute: a cell without record keeps a formula value of any type,
// to the bit, and its number mark; a record made later takes both over, and a reset to the
// column's values clears them.
TEST_F(GridTest, FormulaValuesAndNumberMarksNeedNoRecord) {
    const std::vector<Variant> values = FormulaValues();
    Grid->SetRows(Integer(2 * values.size() + 1));
    for (size_t i = 0; i < values.size(); ++i)
        for (bool number : {false, true}) {
            SCOPED_TRACE(testing::Message() << i << (number ? " number" : ""));
            const Variant& v = values[i];
            TCellInfo* c = Cell(Integer(2 * i + number), 1);
            c->SetFormulaValue(v);
            c->SetNumber(number);
            EXPECT_EQ(c->GetData(), nullptr);
            EXPECT_TRUE(SameValue(c->GetFormulaValue(), v));
            EXPECT_EQ(c->GetIsNumber(), number);
            const bool nothing = v.Type() == varInteger && v.AsInteger() == 0 && !number;
            EXPECT_EQ(c->IsBare(), nothing);
            EXPECT_EQ(c->HasRecordOrValue(), !nothing);
            Variant scratch;
            EXPECT_TRUE(SameValue(c->PeekFormulaValue(scratch), v));
            c->SetFormulaValue(Variant(0));   // as before each evaluation
            c->SetFormulaValue(v);
            EXPECT_TRUE(SameValue(c->GetFormulaValue(), v));
            EXPECT_EQ(c->GetIsNumber(), number);
            c->SetBackColor(clRed);
            ASSERT_NE(c->GetData(), nullptr);
            EXPECT_TRUE(SameValue(c->GetFormulaValue(), v));
            EXPECT_EQ(c->GetIsNumber(), number);
            EXPECT_EQ(c->GetBackColor(), clRed);
            c->SetDefault();
            EXPECT_TRUE(SameValue(c->GetFormulaValue(), Variant(0)));
            EXPECT_FALSE(c->GetIsNumber());
        }
}

// The object, adapter-free parts of a cell (font, items, picture, rich text, object) are made
// only when one of them is, and each still answers on its own.
TEST_F(GridTest, CellPartsAreIndependent) {
    TCellInfo* c = Cell(0, 0);
    EXPECT_EQ(c->GetObj(), nullptr);
    EXPECT_EQ(c->GetRichStream(), nullptr);
    EXPECT_FALSE(c->PeekFont());
    c->SetObj(Grid);
    EXPECT_EQ(c->GetObj(), Grid);
    EXPECT_FALSE(c->PeekFont() || c->PeekItems() || c->PeekGraphic());
    EXPECT_EQ(c->GetRichStream(), nullptr);
    c->GetItems()->Add(u"x");
    EXPECT_TRUE(c->PeekItems());
    EXPECT_FALSE(c->PeekFont());
    c->SetObj(nullptr);
    EXPECT_EQ(c->GetObj(), nullptr);
    EXPECT_EQ(c->GetItems()->GetCount(), 1);
}

// A stored text takes a block of its own length, not the doubled room a plain assignment
// beyond the inline room would reserve; the layout stays small (a million cells feel it).
TEST_F(GridTest, CellsKeepTheirTextsAndRecordsCompact) {
    TCellInfo* c = Cell(0, 0);
    c->SetText(u"item1000001");
    ASSERT_NE(c->PeekText(), nullptr);
    EXPECT_EQ(c->PeekText()->capacity(), c->PeekText()->size());
    c->SetText(u"甲");
    EXPECT_EQ(c->GetText(), u"甲");
    EXPECT_LE(sizeof(TCellInfo), 72u);
    EXPECT_LE(sizeof(TCellRec), 128u);
}

// Cells of one look share a font the grid keeps; a cell changed through GetFont takes a copy
// of its own and the others keep the shared one. Reading the shown font copies nothing.
TEST_F(GridTest, SharedFontsAreCopiedOnTheFirstChange) {
    TFont like;
    like.Assign(Grid->GetFont());
    like.SetName(u"Arial");
    like.SetSize(16);
    TFont* shared = Grid->SharedFont(&like);
    EXPECT_EQ(Grid->SharedFont(&like), shared);   // equal fonts are one
    TCellInfo* a = Cell(0, 0);
    TCellInfo* b = Cell(0, 1);
    TCellInfo* rich = Cell(0, 2);
    rich->GetItems()->Add(u"x");   // a cell with other parts takes a copy at once
    for (TCellInfo* c : {a, b, rich}) c->ShareFont(shared);
    EXPECT_TRUE(a->PeekFont() && b->PeekFont() && rich->PeekFont());
    EXPECT_EQ(a->ShownFont(), shared);
    EXPECT_EQ(b->ShownFont(), shared);
    EXPECT_NE(rich->ShownFont(), shared);
    EXPECT_EQ(rich->ShownFont()->GetName(), u"Arial");
    EXPECT_EQ(Cell(1, 0)->ShownFont(), Grid->GetFont());
    EXPECT_FALSE(Cell(1, 0)->PeekFont());

    TFont* own = a->GetFont();
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->GetName(), u"Arial");
    EXPECT_EQ(own->GetSize(), 16);
    own->SetSize(20);
    EXPECT_EQ(a->ShownFont()->GetSize(), 20);
    EXPECT_EQ(b->ShownFont()->GetSize(), 16);
    EXPECT_EQ(shared->GetSize(), 16);
    // Copying a cell of a shared font gives the copy its own font.
    Cell(2, 2)->Assign(b);
    EXPECT_EQ(Cell(2, 2)->ShownFont()->GetName(), u"Arial");
    Cell(2, 2)->GetFont()->SetName(u"Tahoma");
    EXPECT_EQ(b->ShownFont()->GetName(), u"Arial");
}

// A record read sets the item index; without items to choose from, neither the cell's nor its
// column's, the cell makes no list of its own for it.
TEST_F(GridTest, ARecordReadMakesNoItemListWithoutItems) {
    TMemoryStream record;
    Cell(0, 0)->SetBackColor(clRed);
    Cell(0, 0)->SaveToStream(&record);
    Cell(1, 0)->LoadFromStream(&record, false);
    EXPECT_EQ(Cell(1, 0)->GetBackColor(), clRed);
    EXPECT_FALSE(Cell(1, 0)->PeekItems());
    EXPECT_EQ(Cell(1, 0)->GetItemIndex(), -1);
    Column(1)->GetItems()->Add(u"one");
    record.SetPosition(0);
    Cell(1, 1)->LoadFromStream(&record, false);
    EXPECT_TRUE(Cell(1, 1)->PeekItems());
    EXPECT_EQ(Cell(1, 1)->GetItems()->GetCount(), 1);
}

// A reset gives the attributes back to the column; the cell's place in a merged area is the
// sheet's, and stays as the merge list holds it.
TEST_F(GridTest, ResettingACellKeepsItsPlaceInAMergedArea) {
    Grid->SetRows(3);
    Grid->SetCols(5);
    Grid->MergeCells(1, 0, 2, 1);
    const std::pair<Integer, Integer> places[] = {{2, 1}, {1, 0}, {1, 1}};
    for (auto [row, col] : places) {
        SCOPED_TRACE(std::to_string(row) + "," + std::to_string(col));
        TCellInfo* c = Cell(row, col);
        c->SetBackColor(clRed);
        c->SetDefault();
        EXPECT_EQ(c->GetBackColor(), Column(col)->GetBackColor());
        EXPECT_TRUE(SheetIsSound(Grid));
        EXPECT_EQ(Grid->GetMergeCount(), 1);
        EXPECT_EQ(Cell(1, 0)->GetRows(), 2);
        EXPECT_EQ(Cell(1, 0)->GetCols(), 2);
        EXPECT_TRUE(Cell(1, 0)->GetNeedDraw());
        for (auto [r, k] : {std::pair{1, 1}, {2, 0}, {2, 1}}) {
            EXPECT_FALSE(Cell(r, k)->GetNeedDraw());
            EXPECT_EQ(Cell(r, k)->GetMergeRow(), 1);
            EXPECT_EQ(Cell(r, k)->GetMergeCol(), 0);
        }
    }
}

// The borders are shared with the neighbours, which keep their sides through a reset.
TEST_F(GridTest, ResettingACellLeavesTheBordersItSharesAgreeing) {
    Cell(1, 1)->SetBottomLine(false);
    Cell(1, 1)->SetLeftFrame(true);
    Cell(1, 1)->SetLeftFrameWidth(3);
    Cell(1, 1)->SetTopFrameColor(clRed);
    Cell(1, 1)->SetReadOnly(true);
    Cell(1, 1)->SetDefault();
    EXPECT_FALSE(Cell(1, 1)->GetReadOnly());
    EXPECT_EQ(Cell(1, 1)->GetBottomLine(), Cell(2, 1)->GetTopLine());
    EXPECT_EQ(Cell(1, 1)->GetLeftFrame(), Cell(1, 0)->GetRightFrame());
    EXPECT_EQ(Cell(1, 1)->GetLeftFrameWidth(), Cell(1, 0)->GetRightFrameWidth());
    EXPECT_EQ(Cell(1, 1)->GetTopFrameColor(), Cell(0, 1)->GetBottomFrameColor());
}
