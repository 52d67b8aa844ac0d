// Which cells a grid file keeps, and the record of a position without a cell object.
#include <cstring>
#include <functional>

#include "GridFileFixture.h"
#include "platform/rtl/NumberText.h"
#include "platform/vcl/Pictures.h"

using namespace tarvex;
using namespace tarvex::test;

TEST_F(GridFileTest, ACellIsKeptWhenAnyAttributeDiffersFromAFreshCells) {
    struct Case {
        const char* Name;
        std::function<void(TCellInfo*)> Set;
        bool Kept;
    };
    const Case cases[] = {
        {"nothing", [](TCellInfo*) {}, false},
        {"record at the defaults", [](TCellInfo* c) { c->SetDigits(3), c->SetDigits(2); }, false},
        {"back colour of the grid", [](TCellInfo* c) { c->SetBackColor(c->GetOwner()->GetColor()); }, false},
        {"ReadOnly", [](TCellInfo* c) { c->SetReadOnly(true); }, true},
        {"Text", [](TCellInfo* c) { c->SetText(u"t"); }, true},
        {"Alignment", [](TCellInfo* c) { c->SetAlignment(taCenter); }, true},
        {"BackColor", [](TCellInfo* c) { c->SetBackColor(clWindow); }, true},
        {"Merge", [](TCellInfo* c) { c->SetCols(2); }, true},
        {"LeftText", [](TCellInfo* c) { c->SetLeftText(u"l"); }, true},
        {"Name", [](TCellInfo* c) { c->SetName(u"N1"); }, true},
        {"Mask", [](TCellInfo* c) { c->SetMask(u"9"); }, true},
        {"AutoHeight", [](TCellInfo* c) { c->SetAutoHeight(true); }, true},
        {"CellType", [](TCellInfo* c) { c->SetCellType(ctButton); }, true},
        {"Checked", [](TCellInfo* c) { c->SetChecked(true); }, true},
        {"BottomLine", [](TCellInfo* c) { c->SetBottomLine(false); }, true},
        {"ValueType", [](TCellInfo* c) { c->SetValueType(vtFloat); }, true},
        {"Digits", [](TCellInfo* c) { c->SetDigits(3); }, true},
        {"PasswordChar", [](TCellInfo* c) { c->SetPasswordChar('*'); }, true},
        {"TopFrame", [](TCellInfo* c) { c->SetTopFrame(true); }, true},
        {"Stretch", [](TCellInfo* c) { c->SetStretch(true); }, true},
        {"Tag", [](TCellInfo* c) { c->SetTag(u"x"); }, true},
        {"FrameWidth", [](TCellInfo* c) { c->SetRightFrameWidth(2); }, true},
        {"FrameColour", [](TCellInfo* c) { c->SetLeftFrameColor(clRed); }, true},
        {"FrameStyle", [](TCellInfo* c) { c->SetBottomFrameStyle(psDot); }, true},
        {"Bias", [](TCellInfo* c) { c->SetBiasDirection(bdUp); }, true},
        {"VerAlignment", [](TCellInfo* c) { c->SetVerAlignment(vtaTop); }, true},
        {"Transparent", [](TCellInfo* c) { c->SetTransparent(true); }, true},
        {"ComboItemHeight", [](TCellInfo* c) { c->SetComboItemHeight(20); }, true},
        {"TextMargin", [](TCellInfo* c) { c->SetTextLMargin(5); }, true},
        {"PictureMargin", [](TCellInfo* c) { c->SetGraphicTMargin(4); }, true},
        {"ImageIndex", [](TCellInfo* c) { c->SetImageIndex(0); }, true},
        {"Ctl3D", [](TCellInfo* c) { c->SetCtl3D(true); }, true},
        {"Cursor", [](TCellInfo* c) { c->SetCursor(crHandPoint); }, true},
        {"Hint", [](TCellInfo* c) { c->SetHint(u"h"); }, true},
        {"Increment", [](TCellInfo* c) { c->SetIncrement(2); }, true},
        {"BrushStyle", [](TCellInfo* c) { c->SetBrushStyle(bsCross); }, true},
        {"ValueChecked", [](TCellInfo* c) { c->SetValueChecked(u"y"); }, true},
        {"FontAngle", [](TCellInfo* c) { c->SetFontAngle(30); }, true},
        {"TrimZero", [](TCellInfo* c) { c->SetTrimZero(true); }, true},
        {"NumberFormat", [](TCellInfo* c) { c->SetNumberFormat(u"0.00E+00"); }, true},
        {"own font", [](TCellInfo* c) { c->GetFont(); }, true},
        {"items", [](TCellInfo* c) { c->GetItems()->Add(u"a"); }, true},
        {"empty own items", [](TCellInfo* c) { c->GetItems(); }, false},
        {"own items emptied under a column that has some",
         [](TCellInfo* c) {
             c->GetOwner()->Columns(c->GetCol())->GetItems()->SetText(u"x");
             c->GetItems()->Clear();
         },
         true},
        {"picture",
         [](TCellInfo* c) {
             TBitmap b;
             b.SetSize(2, 2);
             c->GetGraphic()->SetBitmap(&b);
         },
         true},
        // Kept as well, so that no attribute is lost on the way through a file.
        {"FieldName", [](TCellInfo* c) { c->SetFieldName(u"F"); }, true},
        {"ShrinkToFit", [](TCellInfo* c) { c->SetShrinkToFit(true); }, true},
        {"Printable", [](TCellInfo* c) { c->SetPrintable(false); }, true},
        {"PrintCurrencyLine", [](TCellInfo* c) { c->SetPrintCurrencyLine(false); }, true},
        {"VerticalTextSpace", [](TCellInfo* c) { c->SetVerticalTextSpace(5); }, true},
        {"ShowCurrencyLine", [](TCellInfo* c) { c->SetShowCurrencyLine(false); }, true},
        {"DropDownCount", [](TCellInfo* c) { c->SetDropDownCount(9); }, true},
        {"CharCase", [](TCellInfo* c) { c->SetCharCase(ecUpperCase); }, true},
        {"TabNextRow", [](TCellInfo* c) { c->SetTabNextRow(2); }, true},
        {"TabNextCol", [](TCellInfo* c) { c->SetTabNextCol(0); }, true},
        {"rich text",
         [](TCellInfo* c) {
             TMemoryStream s;
             s.WriteBuffer("{\\rtf1}", 7);
             s.SetPosition(0);
             c->LoadRichTextFromStream(&s);
         },
         true},
        {"a default value the column does not have",
         [](TCellInfo* c) {
             c->GetOwner()->Columns(c->GetCol())->SetDigits(4);
             c->SetDigits(2);
         },
         true},
    };
    for (const Case& k : cases) {
        Grid->SetRows(0);
        Grid->SetRows(4);
        TCellInfo* c = Cell(1, 2);
        k.Set(c);
        EXPECT_EQ(Grid->CellChanged(c, 1, 2), k.Kept) << k.Name;
        if (!k.Kept) continue;
        // And what is kept comes back.
        const std::string file = Save(Grid);
        Load(Other, file);
        EXPECT_EQ(Save(Other), file) << k.Name;
        Grid->Columns(2)->SetDigits(2);
        Grid->Columns(2)->GetItems()->Clear();
    }
}

TEST_F(GridFileTest, PositionsWithoutACellObjectAreKeptOnlyWhenTheGridSuppliesTheirText) {
    EXPECT_FALSE(Grid->CellChanged(nullptr, 0, 0));
    Grid->Cells(1, 1)->SetBackColor(Grid->GetColor());   // a cell object at the defaults
    Grid->OnGetText = [](TObject*, Integer R, Integer C, WideString& Text) {
        if (Text.empty()) Text = u"g" + IntToStr(R * 10 + C);
    };
    EXPECT_TRUE(Grid->CellChanged(nullptr, 0, 0));
    EXPECT_FALSE(Grid->CellChanged(Grid->PeekCell(1, 1), 1, 1));
    const std::string file = Save(Grid);
    Grid->OnGetText = nullptr;
    Load(Other, file);
    ASSERT_NE(Other->PeekCell(2, 3), nullptr);
    EXPECT_EQ(Other->PeekCell(2, 3)->GetText(), u"g23");
    // Built without a cell object: no font name, so a loaded cell gets no font of its own.
    EXPECT_FALSE(Other->PeekCell(2, 3)->PeekFont());
    EXPECT_EQ(Other->PeekCell(1, 1), nullptr);
}

TEST_F(GridFileTest, TheRecordOfAnEmptyPositionComesFromItsColumn) {
    TRyxColumn* col = Column(2);
    col->SetMask(u"00");
    col->SetDigits(4);
    col->SetHint(u"列");
    col->SetBackColor(0x00EEEEEE);
    TMemoryStream s;
    Grid->SaveCellToStream(1, 2, &s);
    EXPECT_EQ(s.GetPosition(), 0);
    const std::string bytes = Contents(s);
    EXPECT_EQ(bytes.substr(0, 4), "Cell");
    EXPECT_EQ(bytes.size(), EmptyCellRecordSize + 4 + 2);   // the mask "00" and the hint "列"
    EXPECT_EQ(Grid->PeekCell(1, 2), nullptr);   // nothing was made
    TCellInfo* c = Other->Cells(0, 0);
    c->LoadFromStream(&s, false);
    EXPECT_EQ(c->GetMask(), u"00");
    EXPECT_EQ(c->GetDigits(), 4);
    EXPECT_EQ(c->GetHint(), u"列");
    EXPECT_EQ(c->GetBackColor(), 0x00EEEEEE);
    EXPECT_FALSE(c->PeekFont());
    EXPECT_TRUE(c->GetPrintable());
    EXPECT_EQ(c->GetDropDownCount(), 7);
}

TEST_F(GridFileTest, AnEmptiedItemListOfACellStaysEmpty) {
    struct Case {
        const char* Name;
        std::function<void(TCellInfo*)> Set;
        Integer Count;   // the lines the loaded cell offers
    };
    const Case cases[] = {
        {"emptied, with a text",
         [](TCellInfo* c) {
             c->SetText(u"t");
             c->GetItems()->Clear();
         },
         0},
        {"emptied, nothing else", [](TCellInfo* c) { c->GetItems()->Clear(); }, 0},
        {"lines of its own", [](TCellInfo* c) { c->GetItems()->SetText(u"p"); }, 1},
        // What older files hold for every cell: no list of its own, the column's offered.
        {"none of its own", [](TCellInfo* c) { c->SetText(u"t"); }, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        Grid->SetRows(0);
        Grid->SetRows(4);
        Grid->Columns(0)->GetItems()->SetText(u"x\r\ny");
        k.Set(Cell(0, 0));
        Load(Other, Save(Grid));
        TCellInfo* c = Other->PeekCell(0, 0);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetItems()->GetCount(), k.Count);
    }
    // The emptied list under a column with lines is the count -1 where the items' text stands,
    // behind the tag and six texts: a reader that takes every count below 1 for an empty text
    // reads it as before.
    Grid->SetRows(0);
    Grid->SetRows(4);
    Cell(0, 0)->GetItems()->Clear();
    TMemoryStream s;
    Grid->SaveCellToStream(0, 0, &s);
    const std::string bytes = Contents(s);
    ASSERT_GE(bytes.size(), 32u);
    int32_t count;
    std::memcpy(&count, bytes.data() + 4 + 6 * 4, 4);
    EXPECT_EQ(count, -1);
}

// A bare cell's record is made from a bare cell of its column with only the fields that
// follow the row or the text asked again: it must be the record its own getters give, in
// every column look and on rows of other heights.
TEST_F(GridFileTest, ABareCellsRecordIsTheOneItsGettersGive) {
    struct Case {
        const char* Name;
        std::function<void(TRyxColumn*)> Set;
    };
    const Case cases[] = {
        {"defaults", [](TRyxColumn*) {}},
        {"look", [](TRyxColumn* c) {
             c->SetReadOnly(true), c->SetBackColor(TColor(0x00FFEE)), c->SetVerAlignment(vtaTop), c->SetWordWrap(true);
             c->SetAlignment(taCenter);
             c->SetTextLMargin(7), c->SetCursor(crHandPoint), c->SetBiasWidth(3), c->SetFontAngle(45);
         }},
        {"values", [](TRyxColumn* c) {
             c->SetValueType(vtFloat), c->SetDigits(4), c->SetIncrement(0.5), c->SetShowCurrencyLine(false);
             c->SetCharCase(ecUpperCase), c->SetDropDownCount(12);
         }},
        {"texts", [](TRyxColumn* c) {
             c->SetMask(u"999"), c->SetHint(u"提示"), c->SetTag(u"t"), c->SetValueChecked(u"y");
         }},
        {"combo", [](TRyxColumn* c) { c->SetCellType(ctCombo), c->GetItems()->Add(u"a"); }},
    };
    for (const Case& k : cases) {
        Grid->SetRows(4);
        Grid->SetCols(2);
        k.Set(Grid->Columns(1));
        Grid->SetRowHeight(2, 40);
        Grid->Cells(0, 1);
        Grid->Cells(2, 1)->SetText(u"甲");
        Grid->Cells(3, 1)->SetText(u"a");
        // One set of bare values and one bare record writer serve the column's cells in
        // turn: each cell's own fields replace the former cell's, in the values and in the
        // record, whether its row differs from the former one's or not.
        TCellRecordValues fast, slow;
        TBareRecordWriter records;
        Grid->PeekCell(0, 1)->GetRecordValues(fast);
        for (Integer r : {2, 3, 3, 2}) {
            TCellInfo* cell = Grid->PeekCell(r, 1);
            ASSERT_TRUE(cell->IsBare()) << k.Name;
            cell->GetBareRecordValues(fast);
            cell->GetRecordValues(slow);
            EXPECT_TRUE(fast == slow) << k.Name << " row " << r;
            std::string made, whole;
            records.Write(fast, made);
            WriteCellRecord(slow, whole);
            EXPECT_TRUE(SameBytes(made, whole)) << k.Name << " row " << r;
            EXPECT_EQ(records.Size(fast), whole.size()) << k.Name << " row " << r;
        }
        Grid->Clear();
    }
}
