// What a save and a load leave as it was: the text of a cell with a number format of its own,
// the column's values of a position saved without a cell object, a cell saved without
// attribute record, and the bytes a loaded grid writes.
#include <functional>
#include <string>
#include <vector>

#include "GridFileFixture.h"
#include "columns/RyxColumn.h"
#include "grid/GridCellRecords.h"

using namespace tarvex;
using namespace tarvex::test;

// Each case gives one cell a value type and digits of its own, saves Grid, loads the bytes into
// Other and compares text, type and digits there. Saving Other must then give the same bytes, so a
// change the getters don't show is caught as well.
TEST_F(GridFileTest, ACellsOwnNumberFormatLeavesItsStoredTextAsItWas) {
    struct Case {
        TValueType Type;
        Integer Digits;
        const char16_t* Text;
    };
    // Each text has more decimals than its format shows: 422.125 under one digit, 2.5 under none,
    // 17.5 in an integer cell. A load that rounded or formatted the text would store something
    // else, such as 422.1, and fail.
    const Case cases[] = {
        {vtFloat, 1, u"422.125"}, {vtCurrency, 2, u"3.14159"}, {vtPosFloat, 0, u"2.5"},
        {vtNegFloat, 3, u"-1.23456"}, {vtInteger, 2, u"17.5"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.Type));
        Grid->SetRows(2);
        Grid->SetCols(2);
        TCellInfo* c = Cell(0, 0);
        c->SetValueType(k.Type);
        c->SetDigits(k.Digits);
        c->SetText(k.Text);   // as a paste stores it
        // The stored text must still be whole before the save; otherwise a difference found after
        // the load would say nothing about the file.
        ASSERT_EQ(c->GetText(), k.Text);
        const std::string file = Save(Grid);
        Load(Other, file);
        // PeekCell gives null where no cell object exists, so a cell the load dropped fails the
        // next line.
        TCellInfo* loaded = Other->PeekCell(0, 0);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetText(), k.Text);
        EXPECT_EQ(loaded->GetValueType(), k.Type);
        EXPECT_EQ(loaded->GetDigits(), k.Digits);
        EXPECT_EQ(Save(Other), file);
        // With no rows left, the next case's SetRows(2) starts from a new cell, free of this
        // case's type and digits.
        Grid->SetRows(0);
    }
}

namespace {

// Every value a column gives its cells, each away from a fresh column's.
void SetEveryColumnValue(TRyxColumn* C) {
    C->SetReadOnly(true);
    C->SetAlignment(taCenter);
    C->SetVerAlignment(vtaTop);
    C->SetBackColor(0x00EEEEEE);
    C->SetFixCell(true);
    C->SetWordWrap(true);
    C->SetAutoHeight(true);
    C->SetGraphicHorAlignment(taRightJustify);
    C->SetGraphicVerAlignment(vtaBottom);
    C->SetBiasColor(0x000000FF);
    C->SetBiasDirection(bdUp);
    C->SetBiasWidth(2);
    C->SetBiasStyle(psDot);
    C->SetValueType(vtFloat);
    C->SetDigits(4);
    C->SetThousandSeparators(false);
    C->SetPasswordChar('*');
    C->SetMaxLength(9);
    C->SetDirectInput(false);
    C->SetTileGraphic(true);
    C->SetStretch(true);
    C->SetStretchFine(true);
    C->SetVerticalText(true);
    C->SetTransparentColor(0x00FF00);
    C->SetTransparent(true);
    C->SetComboItemHeight(20);
    C->SetGraphicLMargin(5);
    C->SetGraphicTMargin(6);
    C->SetGraphicRMargin(7);
    C->SetGraphicBMargin(8);
    C->SetTextLMargin(9);
    C->SetTextTMargin(10);
    C->SetTextRMargin(11);
    C->SetTextBMargin(12);
    C->SetImageIndex(3);
    C->SetCursor(crHandPoint);
    // The load test below compares this hint, and the tag set further down, with literals, so a
    // change here needs the same change there.
    C->SetHint(u"列");
    // 2.5 has an exact binary form, so the field table below can compare it as a double without a
    // tolerance.
    C->SetIncrement(2.5);
    C->SetBrushStyle(bsCross);
    C->SetValueChecked(u"是");
    C->SetValueUnChecked(u"否");
    C->SetMask(u"00");
    C->SetTag(u"t");
    C->SetTrimZero(true);
    C->SetFontAngle(90);
    C->SetShrinkToFit(true);
    C->SetPrintable(false);
    C->SetPrintCurrencyLine(false);
    C->SetVerticalTextSpace(6);
    C->SetShowCurrencyLine(false);
    C->SetDropDownCount(12);
    C->SetCharCase(ecUpperCase);
}

}  // namespace

// One record is built for row 1 of column 0, where no cell object was made, and another is read
// from a fresh TCellInfo for the same position. The two paths must agree on what the column gives,
// or a saved position would load as something other than what the grid shows.
TEST_F(GridFileTest, ThePositionRecordWithoutACellIsWhatAFreshCellThereShows) {
    Grid->SetRows(2);
    Grid->SetCols(3);
    SetEveryColumnValue(Column(0));
    // The handler leaves its text argument alone, so the grid has a handler while the position
    // still has no text of its own.
    Grid->OnGetText = [](TObject*, Integer, Integer, WideString&) {};
    TCellRecordValues built, shown;
    ASSERT_TRUE(TCustomRyxGrid::TCellRecords(*Grid).GetCellRecordValues(1, 0, built));
    TCellInfo fresh(Grid, 1, 0);
    fresh.GetRecordValues(shown);
    // Tagged as the cell's own, so that every field is read back.
    EXPECT_TRUE(built.HasRecord);
    // The flag is made equal on both sides, which leaves the comparison to turn on the values
    // themselves.
    shown.HasRecord = true;
    EXPECT_TRUE(built == shown);
    // The comparison above can only report false; these name the field that differs.
    EXPECT_EQ(built.TrimZero, shown.TrimZero);
    EXPECT_EQ(built.Printable, shown.Printable);
    EXPECT_EQ(built.CharCase, shown.CharCase);
    EXPECT_EQ(built.Tag, shown.Tag);
}

// Position (1, 0) of Grid has only its column to take values from. After the load Other must hold
// a cell there, and that cell is compared with Grid's column, not Other's, so a value lost from
// both the loaded cell and the loaded column still fails.
TEST_F(GridFileTest, APositionSavedFromItsColumnLoadsWithTheColumnsValues) {
    Grid->SetRows(2);
    Grid->SetCols(3);
    TRyxColumn* col = Column(0);
    SetEveryColumnValue(col);
    Grid->OnGetText = [](TObject*, Integer, Integer, WideString&) {};
    Load(Other, Save(Grid));
    TCellInfo* c = Other->PeekCell(1, 0);
    ASSERT_NE(c, nullptr);
    // Both getters return double so that flags, whole numbers, enumerations and the increment fit
    // one table. Each generic lambda is compiled once for the cell and once for the column, so a
    // field added here needs a getter of the same name in both classes and a value that converts
    // to double.
    struct Field {
        const char* Name;
        std::function<double(const TCellInfo*)> Cell;
        std::function<double(const TRyxColumn*)> Column;
    };
    const Field fields[] = {
        {"TrimZero", [](auto* x) { return x->GetTrimZero(); }, [](auto* x) { return x->GetTrimZero(); }},
        {"ShrinkToFit", [](auto* x) { return x->GetShrinkToFit(); }, [](auto* x) { return x->GetShrinkToFit(); }},
        {"Printable", [](auto* x) { return x->GetPrintable(); }, [](auto* x) { return x->GetPrintable(); }},
        {"PrintCurrencyLine", [](auto* x) { return x->GetPrintCurrencyLine(); },
         [](auto* x) { return x->GetPrintCurrencyLine(); }},
        {"FontAngle", [](auto* x) { return x->GetFontAngle(); }, [](auto* x) { return x->GetFontAngle(); }},
        {"ShowCurrencyLine", [](auto* x) { return x->GetShowCurrencyLine(); },
         [](auto* x) { return x->GetShowCurrencyLine(); }},
        {"DropDownCount", [](auto* x) { return x->GetDropDownCount(); }, [](auto* x) { return x->GetDropDownCount(); }},
        {"VerticalTextSpace", [](auto* x) { return x->GetVerticalTextSpace(); },
         [](auto* x) { return x->GetVerticalTextSpace(); }},
        {"CharCase", [](auto* x) { return x->GetCharCase(); }, [](auto* x) { return x->GetCharCase(); }},
        {"Digits", [](auto* x) { return x->GetDigits(); }, [](auto* x) { return x->GetDigits(); }},
        {"Increment", [](auto* x) { return x->GetIncrement(); }, [](auto* x) { return x->GetIncrement(); }},
    };
    for (const Field& f : fields) EXPECT_EQ(f.Cell(c), f.Column(col)) << f.Name;
    // Strings don't fit the table of doubles, so tag and hint are checked by themselves.
    EXPECT_EQ(c->GetTag(), u"t");
    EXPECT_EQ(c->GetHint(), u"列");
}

// Each case gives a cell something kept apart from its attribute record. HasRecordOrValue must be
// false before the save and after the load; a load that made a record here would turn values taken
// from the column into the cell's own.
TEST_F(GridFileTest, ACellSavedWithoutAttributeRecordLoadsWithoutOne) {
    struct Case {
        const char* Name;
        std::function<void(TCellInfo*)> Set;
    };
    const Case cases[] = {
        {"text", [](TCellInfo* c) { c->SetText(u"t"); }},
        {"own font", [](TCellInfo* c) { c->GetFont()->SetSize(14); }},
        {"own items", [](TCellInfo* c) { c->GetItems()->SetText(u"p\r\nq"); }},
        {"emptied own items under a column with some",
         [](TCellInfo* c) {
             // The column's list must hold something, or an emptied list of the cell's own would
             // look the same as having no list. The file has to keep the two apart.
             c->GetOwner()->Columns(c->GetCol())->GetItems()->SetText(u"x");
             c->GetItems()->Clear();
         }},
        {"text under a column with a number format",
         [](TCellInfo* c) {
             // The format belongs to the column, so the cell shows a number by one digit while its
             // own part is still only the text 422.125.
             c->GetOwner()->Columns(c->GetCol())->SetValueType(vtFloat);
             c->GetOwner()->Columns(c->GetCol())->SetDigits(1);
             c->SetText(u"422.125");
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        // Going through zero rows drops the last case's cell but not the column's settings, which
        // are put back by hand below. Without that, the items "x" of the fourth case would still
        // stand in the fifth.
        Grid->SetRows(0);
        Grid->SetRows(3);
        Column(1)->GetItems()->Clear();
        Column(1)->SetValueType(vtString);
        Column(1)->SetDigits(2);
        TCellInfo* c = Cell(1, 1);
        k.Set(c);
        // Checked first, since a case that did make a record would no longer test what its name
        // says.
        ASSERT_FALSE(c->HasRecordOrValue());
        const std::string file = Save(Grid);
        Load(Other, file);
        TCellInfo* loaded = Other->PeekCell(1, 1);
        ASSERT_NE(loaded, nullptr);
        EXPECT_FALSE(loaded->HasRecordOrValue());
        EXPECT_EQ(Save(Other), file);
    }
}

namespace {

// What every position of G shows, as its record carries it, field by field in record order.
std::vector<std::string> ShownPositions(TCustomRyxGrid* G) {
    // Entries run row by row, so position (r, c) is entry r * columns + c: (1, 2) of a grid three
    // columns wide is entry 5. Grids of different sizes give lists that differ.
    std::vector<std::string> all;
    for (Integer r = 0; r < G->GetRows(); ++r)
        for (Integer c = 0; c < G->GetCols(); ++c) {
            TCellRecordValues v;
            // A position without a cell object is read through a blank cell made for it, so it
            // equals a position whose object shows the same values. Callers that care whether an
            // object exists must ask PeekCell themselves.
            TCellInfo blank(G, r, c);
            (G->PeekCell(r, c) ? G->PeekCell(r, c) : &blank)->GetRecordValues(v);
            // Cleared so that only the values shown count, not whether the cell has a record of
            // its own.
            v.HasRecord = false;
            std::string bytes;
            WriteCellRecord(v, bytes);
            all.push_back(bytes);
        }
    return all;
}

}  // namespace

// Inserting and deleting rows and columns brings together cells that were not neighbours when
// their borders were set. What the two sides of each such edge then hold must survive the file,
// and a second save must repeat the first byte for byte.
TEST_F(GridFileTest, BordersAfterADeletionComeBackFromTheFileAsTheyWere) {
    Grid->SetGridType(gtInvoice);
    Grid->SetRows(5);
    Grid->SetCols(4);
    Cell(1, 0)->SetTopLine(false);
    Grid->InsertRow(1, 2, false);
    Grid->DeleteRow(3);
    // The frame is put on, widened to 3 and taken off again before column 2 goes, so a width is
    // left to keep where no frame is asked for.
    Cell(1, 3)->SetLeftFrame(true);
    Cell(1, 3)->SetLeftFrameWidth(3);
    Cell(1, 3)->SetLeftFrame(false);
    Grid->DeleteCol(2);
    const std::string file = Save(Grid);
    Load(Other, file);
    EXPECT_EQ(ShownPositions(Other), ShownPositions(Grid));
    // Both sides of the edge between rows 2 and 3 are asked, since each cell answers for its own
    // side.
    EXPECT_FALSE(Other->Cells(2, 0)->GetBottomLine());
    EXPECT_FALSE(Other->Cells(3, 0)->GetTopLine());
    // Compared with Grid instead of a number: the test is that the file keeps the width the
    // deletion left, whatever it is.
    EXPECT_EQ(Other->Cells(1, 1)->GetRightFrameWidth(), Grid->Cells(1, 1)->GetRightFrameWidth());
    EXPECT_EQ(Save(Other), file);
}

// A merged area whose edge is framed beside its first cell only: the first cell's record
// reaches the whole edge before the covered cells' records give their sides back, which once
// left positions across the edge with records of their own where the saved sheet had none
// (no cell at all, or one holding a text only), and a second save wrote them.
TEST_F(GridFileTest, AMergedAreaFramedBesideItsFirstCellOnlyLoadsNoRecordsAcrossItsEdge) {
    struct Case {
        const char* Name;
        std::function<void()> Make;
        std::vector<std::pair<Integer, Integer>> Blank;   // positions without a cell object
        std::vector<std::pair<Integer, Integer>> Texts;   // cells holding a text, without record
    };
    const Case cases[] = {
        {"a dash-dot bottom frame style, the row below deleted",
         [this] {
             // The area covers columns 0 to 2 of row 0, and only its first cell keeps the dash-dot
             // style; the other two are set back to solid.
             Cell(0, 0)->SetCols(3);
             Cell(0, 0)->SetBottomFrameStyle(psDashDot);
             Cell(0, 1)->SetBottomFrameStyle(psSolid);
             Cell(0, 2)->SetBottomFrameStyle(psSolid);
             // Row 1, which lay along the edge while the styles were set, goes, and the row below
             // moves up against the area with no cell objects at (1, 1) and (1, 2).
             Grid->DeleteRow(1);
         },
         {{1, 1}, {1, 2}},
         {}},
        {"a white right frame colour, the column beside deleted",
         [this] {
             // The same layout turned on its side: the area covers rows 0 to 2 of column 0, and
             // the edge in question is its right one.
             Cell(0, 0)->SetRows(3);
             Cell(0, 0)->SetRightFrameColor(clWhite);
             Cell(1, 0)->SetRightFrameColor(clBlack);
             Cell(2, 0)->SetRightFrameColor(clBlack);
             Grid->DeleteCol(1);
         },
         {{1, 1}, {2, 1}},
         {}},
        {"a white right frame colour, the column beside deleted, a text across the edge",
         [this] {
             Cell(0, 0)->SetRows(3);
             Cell(0, 0)->SetRightFrameColor(clWhite);
             Cell(1, 0)->SetRightFrameColor(clBlack);
             Cell(2, 0)->SetRightFrameColor(clBlack);
             Grid->DeleteCol(1);
             // Set after the deletion, as a text put in column 1 earlier would have gone with it.
             // Row 1 now has a text-only cell across the edge, while row 2 still has no cell.
             Cell(1, 1)->SetText(u"a");
         },
         {{2, 1}},
         {{1, 1}}},
        {"a dash-dot bottom frame style, the row below deleted, a text across the edge",
         [this] {
             Cell(0, 0)->SetCols(3);
             Cell(0, 0)->SetBottomFrameStyle(psDashDot);
             Cell(0, 1)->SetBottomFrameStyle(psSolid);
             Cell(0, 2)->SetBottomFrameStyle(psSolid);
             Grid->DeleteRow(1);
             Cell(1, 2)->SetText(u"12");
         },
         {{1, 1}},
         {{1, 2}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        // Both counts go to zero, so neither the merged area nor the column settings of one case
        // reach the next.
        Grid->SetRows(0);
        Grid->SetCols(0);
        Grid->SetRows(5);
        Grid->SetCols(5);
        // A column whose values differ from the fixed defaults: a record of its own at a
        // position is then written, even when it shows what the column gives.
        Column(1)->SetTrimZero(true);
        k.Make();
        // These hold before the save, so an object or record found after the load can only have
        // come from loading.
        for (auto [r, c] : k.Blank) ASSERT_EQ(Grid->PeekCell(r, c), nullptr) << r << ", " << c;
        for (auto [r, c] : k.Texts) ASSERT_FALSE(Grid->PeekCell(r, c)->HasRecordOrValue()) << r << ", " << c;
        const std::string file = Save(Grid);
        Load(Other, file);
        ASSERT_TRUE(Shown().empty());
        EXPECT_EQ(ShownPositions(Other), ShownPositions(Grid));
        // ShownPositions treats a missing cell and a cell showing the same values alike and
        // ignores the record flag, so stray objects and records have to be looked for here.
        for (auto [r, c] : k.Blank) EXPECT_EQ(Other->PeekCell(r, c), nullptr) << r << ", " << c;
        for (auto [r, c] : k.Texts) {
            ASSERT_NE(Other->PeekCell(r, c), nullptr) << r << ", " << c;
            EXPECT_FALSE(Other->PeekCell(r, c)->HasRecordOrValue()) << r << ", " << c;
            EXPECT_EQ(Other->PeekCell(r, c)->GetText(), Grid->PeekCell(r, c)->GetText());
        }
        EXPECT_TRUE(Save(Other) == file);
    }
}

// A cell formatted before anything is typed into it (a column of amounts or dates prepared
// ahead) comes back from the file with every setting it was given, and a number typed into it
// after the load shows as it would have before the save. A cell emptied of its text holds
// nothing and is written as a cell never touched.
TEST_F(GridFileTest, AFormattedCellWithoutAValueComesBackFromTheFile) {
    struct Case {
        const char* Name;
        std::function<void(TCellInfo*)> Set;
        const char16_t* Typed;   // what "1234.5" typed after the load shows
        bool Kept;               // a cell object comes back
    };
    // The typed 1234.5 tells the formats apart. As a date it is day 1234 counted from 1899-12-30,
    // which is 1903-05-18, the half day not being shown; in scientific form 1.2345 rounds to
    // 1.23E+03. Cases that set only looks show it as typed.
    const Case cases[] = {
        {"workbook format of amounts", [](TCellInfo* c) { c->SetNumberFormat(u"#,##0.00"); }, u"1,234.50", true},
        {"workbook format of dates", [](TCellInfo* c) { c->SetNumberFormat(u"yyyy-mm-dd"); }, u"1903-05-18", true},
        {"workbook format over a column of its own",
         [](TCellInfo* c) {
             // The column gets a number type first, so the expected 1.23E+03 proves that the
             // cell's own format wins over it.
             c->GetOwner()->Columns(c->GetCol())->SetValueType(vtFloat);
             c->SetNumberFormat(u"0.00E+00");
         },
         u"1.23E+03", true},
        {"value type", [](TCellInfo* c) { c->SetValueType(vtCurrency); }, u"1,234.50", true},
        {"digits", [](TCellInfo* c) { c->SetValueType(vtFloat), c->SetDigits(3); }, u"1,234.500", true},
        {"thousand separators off", [](TCellInfo* c) { c->SetValueType(vtFloat), c->SetThousandSeparators(false); },
         u"1234.50", true},
        {"font", [](TCellInfo* c) { c->GetFont()->SetColor(clRed); }, u"1234.5", true},
        {"back colour", [](TCellInfo* c) { c->SetBackColor(clYellow); }, u"1234.5", true},
        {"alignment", [](TCellInfo* c) { c->SetAlignment(taRightJustify); }, u"1234.5", true},
        {"frame", [](TCellInfo* c) { c->SetLeftFrame(true), c->SetLeftFrameWidth(2); }, u"1234.5", true},
        {"a text emptied", [](TCellInfo* c) { c->SetText(u"x"), c->SetText(u""); }, u"1234.5", false},
        {"a workbook format removed", [](TCellInfo* c) { c->SetNumberFormat(u"0%"), c->SetNumberFormat(u""); },
         u"1234.5", false},
    };
    Grid->SetRows(4);
    Grid->SetCols(3);
    // Saved before any case touches a cell, and plain, so it is compared below with plain saves
    // only.
    const std::string untouched = Save(Grid);
    for (const Case& k : cases) {
        for (const bool packed : {false, true}) {
            SCOPED_TRACE(std::string(k.Name) + (packed ? ", packed" : ""));
            // Columns are made anew for each pass; otherwise the vtFloat that one case gives its
            // column would change how later cases show 1234.5.
            Grid->SetCols(0);
            Grid->SetCols(3);
            k.Set(Cell(1, 2));
            const WideString format = Cell(1, 2)->GetNumberFormat();
            const std::string file = Save(Grid, packed);
            Load(Other, file);
            ASSERT_TRUE(Shown().empty());
            // This has to come before the calls of Cells below, which give a cell to work on even
            // where PeekCell finds none.
            EXPECT_EQ(Other->PeekCell(1, 2) != nullptr, k.Kept);
            EXPECT_EQ(ShownPositions(Other), ShownPositions(Grid));
            EXPECT_EQ(Other->Cells(1, 2)->GetNumberFormat(), format);
            EXPECT_EQ(Save(Other, packed), file);
            if (!k.Kept && !packed) {
                EXPECT_EQ(file, untouched);
            }
            // Typed into both grids only after the files are compared. Grid never went through a
            // load, so it shows what the same typing gives without the file.
            Grid->Cells(1, 2)->SetText(u"1234.5");
            Other->Cells(1, 2)->SetText(u"1234.5");
            EXPECT_EQ(Grid->CellDisplayText(1, 2), k.Typed);
            EXPECT_EQ(Other->CellDisplayText(1, 2), k.Typed);
        }
    }
}
