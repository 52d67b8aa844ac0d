// The grid file: the documented bytes of a new grid, a round trip per grid property, the
// rows left out for a bound grid, older versions and the reader's refusals.
#include <zlib.h>

#include <functional>

#include "AllocationProbe.h"
#include "GridFileFixture.h"
#include "cells/RecordIO.h"
#include "cells/RyxConsts.h"
#include "exchange/GridFile.h"
#include "exchange/ZlibStreams.h"
#include "platform/db/DataSource.h"
#include "platform/db/SQLiteDataSet.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Restore.h"
#include "platform/vcl/Pictures.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// Some thousands of cells with texts and a few attributes, a title and a footer row: a
// body longer than one of the writer's pieces.
void FillLarge(TCustomRyxGrid* G) {
    // The sheet is 12 by 420, 5040 cells, which is what carries the body past PieceSize; the tests
    // that use this fill for a large body depend on that, so shrinking it takes away what they
    // check.
    G->SetCols(12);
    G->SetRows(420);
    G->BeginUpdate();
    // The number r * 12 + c differs for each cell, from v0 to v5039, so a piece lost, repeated or
    // swapped in the saved body shows up in a byte comparison. The factor 12 has to stay equal to
    // the column count.
    for (Integer r = 0; r < G->GetRows(); ++r)
        for (Integer c = 0; c < G->GetCols(); ++c) G->Cells(r, c)->SetText(u"v" + IntToStr(r * 12 + c));
    G->Cells(3, 3)->SetBackColor(TColor(0x00FFFF));
    G->Cells(5, 5)->GetFont()->SetSize(14);
    G->SetTitleRows(1);
    G->SetFooterRows(1);
    G->EndUpdate();
}

// Both markers, "Encrypt" behind a packed file and "Decrypt" behind a plain one, are seven
// characters long, so the same cut works for either. What is left of a plain file is what the body
// writer makes.
std::string Body(const std::string& File) { return File.substr(0, File.size() - 7); }

// A font is written as name, size in four bytes, character set in one, colour in four, then one
// byte for each of the four styles in the order bold, italic, underline, strike-out. The order
// matters: the bytes carry no tag, so a reader can tell them apart only by position.
TBytes GridFontBlock(TFont* F) {
    TBytes b;
    const TFontStyles s = F->GetStyle();
    b.Text(F->GetName()).I32(F->GetSize()).U8(F->GetCharset()).I32(F->GetColor());
    b.U8(s.Contains(fsBold)).U8(s.Contains(fsItalic)).U8(s.Contains(fsUnderline)).U8(s.Contains(fsStrikeOut));
    return b;
}

}  // namespace

// The expected block is put together by hand in file order. Plain numbers pin the defaults of a
// new grid, while colours and options come from the grid's own getters, so a changed default
// colour does not fail the test but a moved or resized field does.
TEST_F(GridFileTest, ANewGridSavedPlainIsTheDocumentedBytes) {
    TCustomRyxGrid* g = Grid;
    TBytes block;
    block.I32(4).I32(4);   // no row records: every row has the default height in pixels
    // The column records come from SaveToRecord itself, so this pins where they stand, straight
    // after the two counts, and not how they are laid out inside.
    for (Integer c = 0; c < 4; ++c) {
        std::string col;
        g->Columns(c)->SaveToRecord(col);
        block.Raw(col);
    }
    block.U8(gtInvoice).I32(g->GetColor()).U8(g->GetCtl3D()).I32(0).I32(0);
    block.I32(30).I32(30).I32(30).I32(30).I32(g->GetBackColor()).I32(g->GetLineColor()).U8(g->GetBorderStyle());
    block.I32(10).I32(10).I32(10).I32(10).I32(g->GetShadowColor()).I32(0).I32(0);
    // The option bits are preceded by their length in bytes, here 4. A reader can therefore take a
    // set of another width and still find the next field, which a later test tries with lengths 2
    // and 8.
    block.I32(4).I32(Integer(g->GetOptions().Bits()));
    block.I32(0).U8(taCenter).Append(GridFontBlock(g->GetColumnTitleFont()));
    block.I32(0).I32(-1).U8(g->GetShowHint()).Append(GridFontBlock(g->GetFont()));
    block.I32(0).I32(0).I32(-1).U8(1);                  // footer, title rows, sort column, ascending
    block.Text(u".,").Text(u"ymd-:").U8(0);             // reserved: the number and date texts' forms
    block.I32(18).I32(60).F64(0).U8(1).U8(0).U8(0).I32(0);
    block.I32(0).I32(0).U8(0);                          // reserved
    block.U8(0).U8(0).U8(0).I32(-1).I32(-1);
    block.I32(0).I32(12).I32(2).I32(0xFF).I32(0x8000).I32(g->GetTitleColor()).I32(20).I32(40);
    block.I32(g->GetCurrencySeparatorColor()).U8(0).I32(g->GetFocusColor()).U8(1).U8(0).U8(0).U8(mdBottom);
    // The four 30s that stand as integers near the start of the properties stand again here as
    // doubles, behind the unit type. In pixels both forms give the same numbers.
    block.I32(g->GetTitleLineColor()).U8(utPixel).F64(30).F64(30).F64(30).F64(30);
    EXPECT_TRUE(SameBytes(Save(g), PlainFile(14, block, TBytes())));
}

// Set changes one property or a small group on Grid, and Same looks for it on the loaded grid.
// Both take the grid as a parameter, so the same table serves the grid that is saved and the one
// that is loaded.
TEST_F(GridFileTest, EveryGridPropertyComesBack) {
    struct Case {
        const char* Name;
        std::function<void(TCustomRyxGrid*)> Set;
        std::function<bool(TCustomRyxGrid*)> Same;
    };
    // The bitmap is declared ahead of the table because the BackGround case captures it by
    // reference and hands over its address; it has to live until the loop is done.
    TBitmap bmp;
    bmp.SetSize(8, 6);
    // The cases build on one another, since Grid is not reset between them. HiddenRow expects a
    // height of 24 because DefaultRowHeight set it earlier, ColumnTitles counts 4 titles because
    // Rows widens the sheet to 5 columns only later, and UnitType stands last because it ends the
    // direct byte comparison for whatever follows. A new case belongs where its settings do not
    // upset these.
    const Case cases[] = {
        {"Color", [](auto g) { g->SetColor(0xE0E0E0); }, [](auto g) { return g->GetColor() == 0xE0E0E0; }},
        {"Ctl3D", [](auto g) { g->SetCtl3D(false); }, [](auto g) { return !g->GetCtl3D(); }},
        {"FixRowCount", [](auto g) { g->SetFixRowCount(1); }, [](auto g) { return g->GetFixRowCount() == 1; }},
        {"FixColCount", [](auto g) { g->SetFixColCount(1); }, [](auto g) { return g->GetFixColCount() == 1; }},
        {"Margins", [](auto g) { g->SetLeftMargin(41), g->SetTopMargin(42), g->SetRightMargin(43), g->SetBottomMargin(44); },
         [](auto g) { return g->GetLeftMargin() == 41 && g->GetTopMargin() == 42 && g->GetRightMargin() == 43 && g->GetBottomMargin() == 44; }},
        {"BackColor", [](auto g) { g->SetBackColor(0x123456); }, [](auto g) { return g->GetBackColor() == 0x123456; }},
        {"LineColor", [](auto g) { g->SetLineColor(0x654321); }, [](auto g) { return g->GetLineColor() == 0x654321; }},
        {"BorderStyle", [](auto g) { g->SetBorderStyle(bsNone); }, [](auto g) { return g->GetBorderStyle() == bsNone; }},
        {"Spaces", [](auto g) { g->SetLeftSpace(12), g->SetTopSpace(13), g->SetRightSpace(14), g->SetBottomSpace(15); },
         [](auto g) { return g->GetLeftSpace() == 12 && g->GetTopSpace() == 13 && g->GetRightSpace() == 14 && g->GetBottomSpace() == 15; }},
        {"ShadowColor", [](auto g) { g->SetShadowColor(0x777777); }, [](auto g) { return g->GetShadowColor() == 0x777777; }},
        {"Moving", [](auto g) { g->SetMovingOnRow(2), g->SetMovingOnCol(3); },
         [](auto g) { return g->GetMovingOnRow() == 2 && g->GetMovingOnCol() == 3; }},
        {"Options", [](auto g) { g->SetOptions(g->GetOptions() - TRyxGridOptions{agoEditing} + TRyxGridOptions{agoRowSelect}); },
         [](auto g) { return !g->HasOption(agoEditing) && g->HasOption(agoRowSelect); }},
        {"ColumnTitles", [](auto g) { g->Columns(1)->GetTitle()->SetCaption(u"乙"); },
         [](auto g) { return g->Columns(1)->GetTitle()->GetCaption() == u"乙" && g->GetColumnTitles()->GetCount() == 4; }},
        {"ColumnTitleAlign", [](auto g) { g->SetColumnTitleAlign(taRightJustify); }, [](auto g) { return g->GetColumnTitleAlign() == taRightJustify; }},
        {"ColumnTitleFont", [](auto g) { g->GetColumnTitleFont()->SetName(u"宋体"), g->GetColumnTitleFont()->SetSize(13); },
         [](auto g) { return g->GetColumnTitleFont()->GetName() == u"宋体" && g->GetColumnTitleFont()->GetSize() == 13; }},
        {"SortRows", [](auto g) { g->SetSortBeginRow(1), g->SetSortEndRow(2); },
         [](auto g) { return g->GetSortBeginRow() == 1 && g->GetSortEndRow() == 2; }},
        {"ShowHint", [](auto g) { g->SetShowHint(false); }, [](auto g) { return !g->GetShowHint(); }},
        {"Font", [](auto g) { g->GetFont()->SetName(u"宋体"), g->GetFont()->SetStyle(TFontStyles{fsBold, fsUnderline}); },
         [](auto g) { return g->GetFont()->GetName() == u"宋体" && g->GetFont()->GetStyle() == TFontStyles{fsBold, fsUnderline}; }},
        {"TitleAndFooterRows", [](auto g) { g->SetTitleRows(1), g->SetFooterRows(1); },
         [](auto g) { return g->GetTitleRows() == 1 && g->GetFooterRows() == 1; }},
        {"DefaultRowHeight", [](auto g) { g->SetDefaultRowHeight(24); },
         [](auto g) { return g->GetDefaultRowHeight() == 24 && g->GetRowHeight(3) == 24; }},
        {"DefaultColWidth", [](auto g) { g->SetDefaultColWidth(80); }, [](auto g) { return g->GetDefaultColWidth() == 80; }},
        {"RTFLineSpace", [](auto g) { g->SetRTFLineSpace(2.5); }, [](auto g) { return g->GetRTFLineSpace() == 2.5; }},
        {"ShowGroupFooter", [](auto g) { g->SetShowGroupFooter(false); }, [](auto g) { return !g->GetShowGroupFooter(); }},
        {"AutoShowBlobField", [](auto g) { g->SetAutoShowBlobField(true); }, [](auto g) { return g->GetAutoShowBlobField(); }},
        {"BackGround", [&](auto g) { g->GetBackGround()->SetBitmap(&bmp); },
         [](auto g) { return g->GetBackGround()->GetWidth() == 8 && g->GetBackGround()->GetHeight() == 6; }},
        {"IncludeHiddenData", [](auto g) { g->SetIncludeHiddenData(true); }, [](auto g) { return g->GetIncludeHiddenData(); }},
        {"Currency",
         [](auto g) {
             g->SetCurrencySymbol(u"￥"), g->SetCurrencyCellWidth(15), g->SetCurrencyDigits(3);
             g->SetDecimalSeparatorColor(0x0000AA), g->SetThousandSeparatorColor(0x00AA00), g->SetCurrencySeparatorColor(0xAA0000);
         },
         [](auto g) {
             return g->GetCurrencySymbol() == u"￥" && g->GetCurrencyCellWidth() == 15 && g->GetCurrencyDigits() == 3 &&
                    g->GetCurrencyDecimalSeparatorColor() == 0x0000AA && g->GetCurrencyThousandSeparatorColor() == 0x00AA00 &&
                    g->GetCurrencySeparatorColor() == 0xAA0000;
         }},
        {"TitleLook", [](auto g) { g->SetTitleColor(0x00DDEE), g->SetTitleLineColor(0x333333); },
         [](auto g) { return g->GetTitleColor() == 0x00DDEE && g->GetTitleLineColor() == 0x333333; }},
        {"Background look", [](auto g) { g->SetTileBackGround(true), g->SetLockBackGround(false); },
         [](auto g) { return g->GetTileBackGround() && !g->GetLockBackGround(); }},
        {"FocusColor", [](auto g) { g->SetFocusColor(0xAA5500); }, [](auto g) { return g->GetFocusColor() == 0xAA5500; }},
        {"Scrolling", [](auto g) { g->HorzScrollTracking = true, g->VertScrollTracking = true, g->SetMoveDirEnter(mdRight); },
         [](auto g) { return g->HorzScrollTracking && g->VertScrollTracking && g->GetMoveDirEnter() == mdRight; }},
        {"RowHeight", [](auto g) { g->SetRowHeight(2, 40); }, [](auto g) { return g->GetRowHeight(2) == 40; }},
        {"HiddenRow", [](auto g) { g->SetRowVisible(1, false); }, [](auto g) { return !g->GetRowVisible(1) && g->GetRowInfo(1)->Height == 0 && g->GetRowHeight(1) == 24; }},
        {"ColWidth", [](auto g) { g->SetColWidth(3, 99); }, [](auto g) { return g->GetColWidth(3) == 99; }},
        {"Rows", [](auto g) { g->SetRows(7), g->SetCols(5); }, [](auto g) { return g->GetRows() == 7 && g->GetCols() == 5; }},
        {"GridType", [](auto g) { g->SetGridType(gtExcel); }, [](auto g) { return g->GetGridType() == gtExcel; }},
        {"UnitType", [](auto g) { g->SetUnitType(utMillimeter); g->SetPhyColWidth(0, 12.5); },
         [](auto g) { return g->GetUnitType() == utMillimeter && g->GetPhyColWidth(0) == 12.5; }},
    };
    // One pass saves Grid, loads the file into Other, asks for the property, then compares files.
    // The byte comparison also catches a setting from an earlier case that the load dropped, which
    // Same alone would miss.
    for (const Case& k : cases) {
        k.Set(Grid);
        const std::string bytes = Save(Grid);
        Load(Other, bytes);
        EXPECT_TRUE(k.Same(Other)) << k.Name;
        // What was loaded saves to the same bytes: nothing of the file was lost. In a grid
        // measured in millimetres the pixel sizes come from the millimetres, rounded.
        if (Grid->GetUnitType() == utPixel) { EXPECT_TRUE(SameBytes(Save(Other), bytes)) << k.Name; }
        // The second trip runs for every unit. Millimetre sizes may be rounded by the first load,
        // but once they have been, loading and saving must change nothing more; without this check
        // a size could drift a little with each save.
        const std::string again = Save(Other);
        Load(Other, again);
        EXPECT_TRUE(SameBytes(Save(Other), again)) << k.Name;
    }
    // A refused file is reported as a shown message and not necessarily as an exception, so the
    // empty list is what tells that the loads went through.
    EXPECT_TRUE(Shown().empty());
}

// Ten rows with two title rows and one footer row leave 2 + 1 = 3 rows in the file, and the
// footer, row 9 of the sheet, becomes row 2 there.
TEST_F(GridFileTest, WithoutTheBodyRowsTheFooterFollowsTheTitle) {
    Grid->SetRows(10);
    Grid->SetTitleRows(2);
    Grid->SetFooterRows(1);
    // The odd height gives the footer a row record. The title rows keep the default height and
    // have none, so the footer's record is the first in the file, where the offsets below look for
    // it.
    Grid->SetRowHeight(9, 33);
    Grid->Cells(9, 1)->SetText(u"合计");
    Grid->Cells(0, 0)->SetText(u"标题");
    Grid->Cells(5, 0)->SetText(u"body");
    std::vector<Integer> progress;
    Grid->OnSaveProgress = [&](TObject*, Integer Count, Integer Pos) {
        // The count handed to the handler is that of the whole sheet, 10 * 4 - 1 = 39, even though
        // body rows are left out; only the number of calls shrinks, to 3 rows of 4 cells, 12.
        EXPECT_EQ(Count, 10 * 4 - 1);
        progress.push_back(Pos);
    };
    const std::string bytes = Save(Grid, false, false);
    // The handler captures progress, a local of this test, by reference, so it is taken off as
    // soon as the save is done and a later save cannot reach it.
    Grid->OnSaveProgress = nullptr;
    EXPECT_EQ(progress.size(), size_t(3 * 4));   // title and footer positions only
    int32_t rows;
    // The block begins at byte 12 with the row count, followed by the column count at 16 and the
    // first row record at 20: its index, then its tag. memcpy is used because the offsets promise
    // no alignment within the string.
    std::memcpy(&rows, bytes.data() + 12, 4);
    EXPECT_EQ(rows, 3);
    // The footer row's record has index 2.
    int32_t index;
    std::memcpy(&index, bytes.data() + 20, 4);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(bytes.substr(24, 4), "RowD");
    // The loaded sheet is the short one. Height and text of the footer must have moved to row 2
    // together, since the height travels in the row record and the text in a cell frame with its
    // own index.
    Load(Other, bytes);
    EXPECT_EQ(Other->GetRows(), 3);
    EXPECT_EQ(Other->GetRowHeight(2), 33);
    ASSERT_NE(Other->PeekCell(2, 1), nullptr);
    EXPECT_EQ(Other->PeekCell(2, 1)->GetText(), u"合计");
    EXPECT_EQ(Other->PeekCell(0, 0)->GetText(), u"标题");
}

// With 6 rows and 5 of them titles only 6 - 5 = 1 row is left for the footer, so the 4 asked for
// becomes 1, on the grid that was saved as well as on the loaded one.
TEST_F(GridFileTest, TitleAndFooterRowsAreBroughtIntoRange) {
    Grid->SetRows(6);
    Grid->SetTitleRows(5);
    Grid->SetFooterRows(4);
    Load(Other, Save(Grid));
    EXPECT_EQ(Grid->GetFooterRows(), 1);
    EXPECT_EQ(Other->GetTitleRows(), 5);
    EXPECT_EQ(Other->GetFooterRows(), 1);
}

TEST_F(GridFileTest, RowsHaveARecordOnlyWhenTheyDiffer) {
    // Counts the tags in a plain file. This holds as long as no text in the grid contains "RowD"
    // and the file is not packed, where the tag could not be found.
    auto rowRecords = [](const std::string& B) {
        size_t n = 0;
        for (size_t at = B.find("RowD"); at != std::string::npos; at = B.find("RowD", at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(rowRecords(Save(Grid)), 0u);
    Grid->SetRowHeight(1, 30);
    EXPECT_EQ(rowRecords(Save(Grid)), 1u);
    // Set back to the default height, row 1 needs no record again. It is the height that decides,
    // not whether it was ever set.
    Grid->SetRowHeight(1, Grid->GetDefaultRowHeight());
    Grid->SetUnitType(utMillimeter);
    // In millimetres all 4 rows get a record, those of default height included, so leaving records
    // out is a matter for pixel grids only.
    EXPECT_EQ(rowRecords(Save(Grid)), 4u);
}

// A packed file is the plain length in 4 bytes, the zlib stream, and the 7 characters of the
// marker. That is why the stream starts at byte 4 and is 11 bytes shorter than the file.
TEST_F(GridFileTest, PackedFilesAreZlibAndTheMarkerMayBeMissing) {
    Grid->Cells(1, 1)->SetText(u"packed");
    const std::string plain = Save(Grid);
    const std::string packed = Save(Grid, true);
    ASSERT_EQ(packed.substr(packed.size() - 7), "Encrypt");
    // Plain zlib inflates the body to the plain body of the same grid.
    int32_t n;
    std::memcpy(&n, packed.data(), 4);
    EXPECT_EQ(size_t(n), plain.size() - 7);
    // The buffer has exactly the stated length. zlib reports an error if the stream holds more
    // than the buffer takes, so a length stated too small fails at the next call.
    std::vector<Bytef> body(static_cast<size_t>(n), 0);
    uLongf got = body.size();
    ASSERT_EQ(uncompress(body.data(), &got, reinterpret_cast<const Bytef*>(packed.data() + 4), uLong(packed.size() - 11)), Z_OK);
    EXPECT_EQ(std::string(body.begin(), body.end()), plain.substr(0, plain.size() - 7));
    // Without the marker: a first number above 10 is a packed body, 10 or less a plain one.
    Load(Other, packed.substr(0, packed.size() - 7));
    ASSERT_NE(Other->PeekCell(1, 1), nullptr);
    EXPECT_EQ(Other->PeekCell(1, 1)->GetText(), u"packed");
    // Version 10 is the highest first number that still reads as a plain body, so this file sits
    // right on the border. The last argument of PlainFile leaves the marker off, and the block
    // stops after its columns.
    TBytes v10;
    v10.Raw(PlainFile(10, TBytes().I32(2).I32(2).Append(ShortColumn(u"x", false)).Append(ShortColumn(u"y", false)),
                      TBytes(), false));
    Load(Other, v10.Str());
    EXPECT_EQ(Other->GetRows(), 2);
    EXPECT_TRUE(Shown().empty());
}

// The packed body is one zlib stream of the plain body, which zlib itself unpacks, behind the
// plain length; a file packed by zlib as the writer did before (level 5, as it went) loads.
TEST_F(GridFileTest, APackedBodyIsOneZlibStreamOfThePlainBody) {
    // The large fill is needed here: a body within one piece would not show whether the packer
    // joins the pieces into a single stream.
    FillLarge(Grid);
    const std::string body = Body(Save(Grid));
    ASSERT_GT(body.size(), TGridBodyWriter::PieceSize);
    const std::string packed = Save(Grid, true);
    ASSERT_GT(packed.size(), 4u + 7u);
    int32_t stated;
    std::memcpy(&stated, packed.data(), 4);
    EXPECT_EQ(stated, int32_t(body.size()));
    EXPECT_EQ(packed.substr(packed.size() - 7), "Encrypt");
    // One byte more than the body, so a stream that unpacks to too much is seen as a difference in
    // n or in the bytes, and not cut to the right length.
    std::vector<Bytef> plain(body.size() + 1);
    uLongf n = uLongf(plain.size());
    ASSERT_EQ(uncompress(plain.data(), &n, reinterpret_cast<const Bytef*>(packed.data() + 4), uLong(packed.size() - 11)),
              Z_OK);
    EXPECT_TRUE(SameBytes(std::string(reinterpret_cast<const char*>(plain.data()), n), body));

    // compressBound gives the largest size the packed data can have, so compress2 cannot run out
    // of room; zn goes in as that room and comes out as the bytes used.
    std::vector<Bytef> z(compressBound(uLong(body.size())));
    uLongf zn = uLongf(z.size());
    ASSERT_EQ(compress2(z.data(), &zn, reinterpret_cast<const Bytef*>(body.data()), uLong(body.size()), 5), Z_OK);
    TBytes old;
    old.I32(int32_t(body.size())).Raw(std::string(reinterpret_cast<const char*>(z.data()), zn)).Raw("Encrypt");
    Load(Other, old.Str());
    // Both grids are saved plain for the comparison, so it is about their contents and does not
    // depend on how either file was packed.
    EXPECT_TRUE(SameBytes(Save(Other), Save(Grid)));
}

// The writer's pieces make the saved body, its measure is their length, and a reader takes
// them in any sizes, across the pieces.
TEST_F(GridFileTest, TheBodyMadePieceByPieceIsTheSavedBody) {
    // SaveAllRows is handed both to Save and to the writers, because the two must leave out the
    // same rows for their bytes to agree.
    struct Case {
        const char* Name;
        std::function<void(TCustomRyxGrid*)> Set;
        bool SaveAllRows;
    } cases[] = {
        {"a new grid", [](TCustomRyxGrid*) {}, true},
        {"thousands of cells", FillLarge, true},
        {"title and footer rows only", FillLarge, false},
        {"texts from OnGetText",
         [](TCustomRyxGrid* G) {
             // With a handler the texts come from the event and are not stored in the cells.
             // Measuring and writing ask for them separately, so a length counted from the stored
             // texts would not match the body.
             G->OnGetText = [](TObject*, Integer R, Integer C, WideString& Text) {
                 Text = u"r" + IntToStr(R) + u"c" + IntToStr(C);
             };
         },
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        auto* g = new TProbeGrid(Form);
        g->SetParent(Form);
        k.Set(g);
        const std::string body = Body(Save(g, false, k.SaveAllRows));
        TGridBodyWriter measured(g, k.SaveAllRows);
        // Measuring must not use the writer up: the same object goes on to hand out its pieces
        // from the first one below.
        EXPECT_EQ(measured.Measure(), Int64(body.size()));
        std::string made;
        // An empty piece means the end. Each view is copied into the string before the next call,
        // so nothing here relies on a piece staying valid after Next is called again.
        for (std::string_view piece = measured.Next(); !piece.empty(); piece = measured.Next()) made += piece;
        EXPECT_TRUE(SameBytes(made, body));

        TGridBodyWriter writer(g, k.SaveAllRows);
        TGridBodyReader reader(writer);
        std::string taken;
        TRecordReader r(nullptr, 0);
        // The sizes run 1, 8, 57, 400, 2801, 3236 and so on, between 1 and 4093, never 0, so takes
        // fall across piece borders at uneven places. The loop ends at the first take longer than
        // what is left, and the rest is then fetched byte by byte.
        for (size_t n = 1; reader.Take(n, r); n = n * 7 % 4093 + 1)
            taken.append(reinterpret_cast<const char*>(r.Here()), n);
        // What a take too long for the rest left behind is still there.
        while (reader.Take(1, r)) taken += char(*r.Here());
        EXPECT_TRUE(SameBytes(taken, body));
        delete g;
    }
}

// A grid saved again and again takes room for its own body, not for a large one's piece.
TEST_F(GridFileTest, ASmallGridIsSavedInRoomOfItsOwnSize) {
    Grid->Cells(1, 1)->SetText(u"small");
    Grid->Cells(2, 2)->SetBackColor(TColor(0x00FFFF));
    for (bool packed : {false, true}) {
        // The first save is made before the probe starts, so whatever is set up only once does not
        // count; the watched save must also give the same bytes.
        const std::string first = Save(Grid, packed);
        TAllocationProbe watch;
        EXPECT_EQ(Save(Grid, packed), first);
        if (watch.Works()) {
            // It is the largest single allocation that is bounded, not the sum. A writer that
            // reserved a full piece at once would reach PieceSize for this tiny grid and fail.
            EXPECT_LT(watch.Largest(), TGridBodyWriter::PieceSize) << (packed ? "packed" : "plain");
        }
    }
}

// The limit is inclusive: a body of exactly size bytes passes and one byte less room refuses it.
// Taking the limit from Measure keeps the test right when the format grows.
TEST_F(GridFileTest, ABodyPastTheLimitIsRefusedBeforeAnythingIsPackedOrWritten) {
    Grid->Cells(1, 1)->SetText(u"x");
    const Int64 size = TGridBodyWriter(Grid, true).Measure();
    for (bool compress : {false, true}) {
        SCOPED_TRACE(compress ? "packed" : "plain");
        TMemoryStream s;
        // Four bytes already in the stream show that a refusal leaves it alone. A header or a
        // first piece written before the check would change them.
        s.WriteBuffer("kept", 4);
        TGridBodyWriter large(Grid, true);
        try {
            WriteGridFile(large, &s, compress, size - 1);
            ADD_FAILURE() << "not refused";
        } catch (const EWriteError& e) {
            // The message gives both figures, the size needed and the limit, so the measuring has
            // to run to the end even though the limit was passed before that.
            EXPECT_EQ(e.GetMessage(), u"Grid too large for a grid file: its data takes " + IntToStr(size) +
                                          u" bytes, more than the " + IntToStr(size - 1) + u" a grid file holds");
        }
        EXPECT_EQ(Contents(s), "kept");
        TGridBodyWriter fits(Grid, true);
        WriteGridFile(fits, &s, compress, size);
        // The successful write leaves only the grid file: the four bytes from before are gone and
        // the file starts at the beginning of the stream, although the stream stood behind them.
        EXPECT_TRUE(SameBytes(Contents(s), Save(Grid, compress)));
    }
}

// A save into a stream that is thrown away when it fails (a file's temporary beside it) counts
// the body only as far as the packer needs, and refuses a body too large as it is made, with
// the same error; one that fits is the same file.
TEST_F(GridFileTest, ABodyPastTheLimitIsRefusedAsItIsMadeWhereTheStreamGoesOnFailure) {
    Grid->SetRows(40);
    for (Integer r = 0; r < 40; ++r) Grid->Cells(r, 1)->SetText(u"cell " + IntToStr(r));
    const Int64 size = TGridBodyWriter(Grid, true).Measure();
    // Given a bound, Measure stops soon after passing it. The result is then more than the bound
    // but less than the whole, so it answers whether the body is larger and must not be used as
    // its size.
    const Int64 partly = TGridBodyWriter(Grid, true).Measure(size / 2);
    EXPECT_GT(partly, size / 2);
    EXPECT_LT(partly, size);
    for (bool compress : {false, true}) {
        SCOPED_TRACE(compress ? "packed" : "plain");
        TMemoryStream s;
        TGridBodyWriter large(Grid, true);
        try {
            // The last argument says that the stream is thrown away on failure. The body may then
            // be written before its full size is known, so the test makes no check of what s holds
            // afterwards.
            WriteGridFile(large, &s, compress, size - 1, false);
            ADD_FAILURE() << "not refused";
        } catch (const EWriteError& e) {
            // Although the refusal comes while the body is being made, the message still states
            // the complete size, exactly as in the case where it was measured first.
            EXPECT_EQ(e.GetMessage(), u"Grid too large for a grid file: its data takes " + IntToStr(size) +
                                          u" bytes, more than the " + IntToStr(size - 1) + u" a grid file holds");
        }
        // A new stream and a new writer are used, since the refused attempt may have left part of
        // a body in the first stream and its writer part of the way through.
        TMemoryStream t;
        TGridBodyWriter fits(Grid, true);
        WriteGridFile(fits, &t, compress, size, false);
        EXPECT_TRUE(SameBytes(Contents(t), Save(Grid, compress)));
    }
}

TEST_F(GridFileTest, PackingRoutinesRoundTripAndRefuseImpossibleLengths) {
    TMemoryStream s;
    const std::string text(300000, 'q');
    s.WriteBuffer(text.data(), Integer(text.size()));
    // Packing and unpacking both replace the contents of the stream they are given, so the same
    // object goes through both steps.
    PackGridStream(&s);
    EXPECT_LT(s.GetSize(), 10000);
    UnpackGridStream(&s);
    EXPECT_EQ(Contents(s), text);
    // A stated length beyond zlib's ratio, or below 0, is refused before anything is made.
    for (int32_t bad : {-1, 1032 * 8 + 1, 0x7FFFFFFF}) {
        TBytes b;
        // The length 8 is given because the bytes contain zeros, at which a plain character string
        // would end. With 8 packed bytes and at most 1032 bytes out for each, 8256 is the most
        // that can be true; 8257 is the first length refused for its ratio.
        b.I32(bad).Raw(std::string_view("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
        TMemoryStream p;
        b.Into(p);
        TAllocationProbe watch;
        EXPECT_THROW(UnpackGridStream(&p), EDecompressionError) << bad;
        // Nothing near the stated length may be reserved: for 0x7FFFFFFF that would be 2 GB. The
        // bound of 1 MB leaves room for small allocations such as the exception's text.
        EXPECT_LT(watch.Largest(), size_t(1) << 20) << bad;
    }
    // A body that inflates to fewer bytes than stated is an error.
    TBytes shortBody;
    // A length of 100 is possible for 8 packed bytes, so it passes the first check and the
    // shortage is noticed only while inflating. That is why the error is EReadError here and not
    // EDecompressionError.
    shortBody.I32(100).Raw(std::string_view("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
    TMemoryStream p;
    shortBody.Into(p);
    EXPECT_THROW(UnpackGridStream(&p), EReadError);
}

TEST_F(GridFileTest, OlderVersionsLoad) {
    struct Case {
        Integer Version;
        const char* Why;
    } cases[] = {{4, "untagged rows and columns"}, {5, "16-byte rows"}, {8, "ANSI texts"},
                 {11, "36-byte rows, options added"}, {13, "the old focus colour"}, {14, "current"}};
    for (const Case& k : cases) {
        // Texts are ANSI up to version 8 and wide from version 9 on. The flag goes to the column
        // titles and the cell text alike, as a file holds one form throughout.
        const bool ansi = k.Version < 9;
        TBytes block;
        block.I32(3).I32(2);
        if (k.Version == 4) {
            // In version 4 all rows and columns are listed in order, without index or tag. A
            // record is 4 + 4 + 4 + 1 + 3 = 16 bytes: the size twice with a number between, the
            // visible flag, and three bytes of filling.
            for (int r = 0; r < 3; ++r) block.I32(r == 1 ? 30 : 18).I32(0).I32(r == 1 ? 30 : 18).U8(1).Raw(std::string(3, '\0'));
            for (int c = 0; c < 2; ++c) block.I32(70).I32(0).I32(70).U8(1).Raw(std::string(3, '\0'));
        } else {
            // From version 5 a row record has an index and a tag in front. Only its length
            // differs: 16 bytes in version 5, 36 in 8 and 11, 56 in 13 and 14.
            const size_t size = k.Version == 5 ? 16 : k.Version <= 11 ? 36 : 56;
            std::string rec(size, '\0');
            // Bytes 0 and 8 are the low ends of two four-byte numbers, both 30, and byte 12 is the
            // visible flag, the same places as in the version 4 record. The longer records keep
            // this beginning and the remainder stays zero.
            rec[0] = 30;
            rec[8] = 30;
            rec[12] = 1;
            block.I32(1).Raw("RowD").Raw(rec);
            block.Append(ShortColumn(u"甲", ansi)).Append(ShortColumn(u"乙", ansi));
        }
        block.Append(PropertiesUntil(SampleProperties(k.Version), nullptr));
        // A cell with a text in the file's text form.
        TBytes cell;
        cell.Raw("Cel_").Text(u"旧版", ansi);
        // Cell frames are numbered row by row: index 1 in a sheet of two columns is row 0, column
        // 1, where the text is looked for below.
        const std::string file = PlainFile(k.Version, block, CellFrame(1, cell.Str()));
        Load(Other, file);
        EXPECT_TRUE(Shown().empty()) << k.Version;
        EXPECT_EQ(Other->GetRows(), 3) << k.Version;
        EXPECT_EQ(Other->GetRowHeight(1), 30) << k.Version;
        EXPECT_EQ(Other->GetColumnTitles()->GetCount(), 2) << k.Version;
        ASSERT_NE(Other->PeekCell(0, 1), nullptr) << k.Version;
        EXPECT_EQ(Other->PeekCell(0, 1)->GetText(), u"旧版") << k.Version;
        EXPECT_EQ(Other->GetFont()->GetName(), u"Arial") << k.Version;             // renamed
        EXPECT_EQ(Other->GetColumnTitleFont()->GetName(), u"MS Sans Serif") << k.Version;
        EXPECT_EQ(Other->GetFont()->GetStyle(), (TFontStyles{fsBold, fsUnderline})) << k.Version;
        // Options that came later are switched on for files older than their version. Versions 4
        // and 5 get all three, 8 gets the last two, 11 only agoAutoNextRowCol, and 13 and 14 none,
        // because there the file's own bits count.
        EXPECT_EQ(Other->HasOption(agoAutoCalFormula), k.Version < 8) << k.Version;
        EXPECT_EQ(Other->HasOption(agoShowHintSymbol), k.Version < 11) << k.Version;
        EXPECT_EQ(Other->HasOption(agoAutoNextRowCol), k.Version < 13) << k.Version;
        // The colour stored in a file up to version 13 is passed over in favour of clHighlight;
        // only version 14 gives the 0xCAB2A9 of the sample.
        EXPECT_EQ(Other->GetFocusColor(), k.Version <= 13 ? TColor(clHighlight) : TColor(0xCAB2A9)) << k.Version;
        EXPECT_EQ(Other->GetCurrencySymbol(), u"$") << k.Version;
        EXPECT_EQ(Other->GetDefaultRowHeight(), 22) << k.Version;
        if (k.Version == 4) {
            EXPECT_EQ(Other->GetGridType(), gtGrid);   // titles in the file make a titled grid
            EXPECT_EQ(Other->Columns(1)->GetTitle()->GetCaption(), u"乙");
        }
        // Raising the version fails here, a reminder to add the new one to the table above.
        EXPECT_EQ(GridFileVersion, 14);
    }
}

// A grid measured in millimetres or inches keeps, through its file, the size its hidden rows
// and columns are shown again at.
TEST_F(GridFileTest, HiddenLinesOfAGridInPhysicalUnitsComeBackAtTheirSize) {
    struct Case {
        const char* Name;
        TUnitType Unit;
        bool HiddenBeforeTheUnit;
    } cases[] = {{"hidden in millimetres", utMillimeter, false},
                 {"hidden in pixels, then millimetres", utMillimeter, true},
                 {"hidden in inches", utInch, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        // Grid serves all the cases, so it is put back to pixels first; otherwise the sizes below
        // would be set in the unit left by the case before.
        Grid->SetUnitType(utPixel);
        Grid->SetColWidth(1, 75);
        Grid->SetRowHeight(2, 30);
        // Hiding is kept in a lambda so that it can come before or after the change of unit. In
        // one order the remembered size has to be converted, in the other it is remembered in the
        // new unit from the start.
        auto hide = [&] {
            Grid->Columns(1)->SetVisible(false);
            Grid->SetRowVisible(2, false);
        };
        if (k.HiddenBeforeTheUnit) hide();
        Grid->SetUnitType(k.Unit);
        if (!k.HiddenBeforeTheUnit) hide();
        Load(Other, Save(Grid));
        ASSERT_EQ(Other->GetUnitType(), k.Unit);
        ASSERT_FALSE(Other->Columns(1)->GetVisible());
        ASSERT_FALSE(Other->GetRowVisible(2));
        // The remembered size is visible only once the line is shown again, so the checks that it
        // arrived hidden must stand before this.
        Other->Columns(1)->SetVisible(true);
        Other->SetRowVisible(2, true);
        EXPECT_EQ(Other->GetColWidth(1), 75);
        EXPECT_EQ(Other->GetRowHeight(2), 30);
        // The physical width must agree with the pixels too: 75 pixels are 75 * 25.4 / 96 =
        // 19.84375 mm.
        EXPECT_DOUBLE_EQ(Other->GetPhyColWidth(1), Other->PixelToPhyWidth(75));
    }
}

// Files of version 11 and older hold sizes in pixels only, whatever the grid's unit.
TEST_F(GridFileTest, PixelSizesOfOlderFilesInMillimetresOrInchesKeepTheirPixels) {
    // 96 pixels make an inch, hence 25.4 / 96 for millimetres and 1 / 96 for inches.
    struct Case {
        const char* Name;
        Byte Unit;
        double PerPixel;   // units in a screen pixel
    } cases[] = {{"millimetres", utMillimeter, 25.4 / 96}, {"inches", utInch, 1.0 / 96}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        Grid->SetRows(2);
        Grid->SetCols(2);
        Grid->SetColWidth(0, 75);
        TBytes block;
        block.I32(2).I32(2);
        // 36 bytes is the row record of version 11, with room for pixel sizes only at the places
        // used here. Row 0 gets no record and keeps the default.
        std::string rec(36, '\0');
        rec[0] = 30;
        rec[8] = 30;
        rec[12] = 1;
        block.I32(1).Raw("RowD").Raw(rec);
        for (Integer c = 0; c < 2; ++c) {
            std::string col;
            Grid->Columns(c)->SaveToRecord(col);
            block.Raw(col);
        }
        std::vector<TProperty> props = SampleProperties(11);
        // Only the unit byte of the sample is exchanged, so the file claims millimetres or inches
        // while its sizes are still pixels. A reader that took 75 as millimetres would make the
        // column almost four times too wide.
        for (TProperty& p : props)
            if (std::string(p.Name) == "UnitType") p.Bytes = TBytes().U8(k.Unit);
        block.Append(PropertiesUntil(props, nullptr));
        Load(Other, PlainFile(11, block, TBytes()));
        EXPECT_TRUE(Shown().empty());
        ASSERT_EQ(Other->GetUnitType(), TUnitType(k.Unit));
        EXPECT_EQ(Other->GetColWidth(0), 75);
        EXPECT_EQ(Other->GetColWidth(1), 60);
        EXPECT_EQ(Other->GetRowHeight(1), 30);
        EXPECT_NEAR(Other->GetPhyColWidth(0), 75 * k.PerPixel, 1e-9);
        // Heights convert to whole millimetres.
        EXPECT_DOUBLE_EQ(Other->GetPhyRowHeight(1), Other->PixelToPhyHeight(30));
        // 30 pixels are 7.9375 mm, which becomes 8; the tolerance of 0.5 allows for that rounding.
        // Widths and margins are not rounded and are held to 1e-9.
        EXPECT_NEAR(Other->GetPhyRowHeight(1), 30 * k.PerPixel, 0.5);
        EXPECT_NEAR(Other->GetPhyLeftMargin(), 11 * k.PerPixel, 1e-9);
        // A row hidden and shown again comes back at its pixels.
        Other->SetRowVisible(1, false);
        Other->SetRowVisible(1, true);
        // 8 mm would be 30.24 pixels, so the round trip through whole millimetres still has to end
        // at 30.
        EXPECT_EQ(Other->GetRowHeight(1), 30);
    }
}

TEST_F(GridFileTest, ALegacyFileHasOnlyRowsAndColumns) {
    TBytes body;
    // Version 3 goes straight from the tag to the row and column counts, without the four bytes
    // that put them at offset 12 in a current file. There is no property block either: the cell
    // frames follow the last column.
    body.I32(3).Raw("RGRD").I32(2).I32(2);
    body.I32(25).I32(0).I32(25).U8(1).Raw(std::string(3, '\0'));
    // A flag of 0 hides the row while its size of 18 stays in the record.
    body.I32(18).I32(0).I32(18).U8(0).Raw(std::string(3, '\0'));
    body.I32(90).I32(0).I32(90).U8(1).Raw(std::string(3, '\0'));
    body.I32(50).I32(0).I32(50).U8(1).Raw(std::string(3, '\0'));
    TBytes cell;
    cell.Raw("Cel_").Text(u"v3", true);
    body.Append(CellFrame(3, cell.Str())).Raw("Decrypt");
    Load(Other, body.Str());
    EXPECT_EQ(Other->GetRows(), 2);
    EXPECT_EQ(Other->GetRowHeight(0), 25);
    EXPECT_FALSE(Other->GetRowVisible(1));
    EXPECT_EQ(Other->GetColWidth(0), 90);
    // GetColsW adds the widths up to and including the column given: 90 + 50 = 140.
    EXPECT_EQ(Other->GetColsW(1), 140);
    EXPECT_EQ(Other->PeekCell(1, 1)->GetText(), u"v3");
}

TEST_F(GridFileTest, BlocksCutAtEachDocumentedPoint) {
    struct Case {
        const char* Stop;
        std::function<void(TCustomRyxGrid*)> Check;
    } cases[] = {
        {"ReservedA", [](auto g) { EXPECT_EQ(g->GetDefaultRowHeight(), 18); }},
        {"RTFLineSpace", [](auto g) { EXPECT_EQ(g->GetDefaultColWidth(), 70); }},
        {"ReservedB", [](auto g) { EXPECT_TRUE(g->GetAutoShowBlobField()); }},
        {"ColumnUserDefined", [](auto g) { EXPECT_FALSE(g->GetIncludeHiddenData()); }},
        {"CurrencySymbol", [](auto g) { EXPECT_EQ(g->GetFocusColor(), TColor(clHighlight)); EXPECT_EQ(g->GetCurrencySymbol(), u""); }},
        {"UnitType", [](auto g) { EXPECT_EQ(g->GetTitleLineColor(), 0x555555); EXPECT_DOUBLE_EQ(g->GetPhyLeftMargin(), 11); }},
    };
    for (const Case& k : cases) {
        TBytes block;
        // The block holds the sample's properties only as far as the named one. The reader has to
        // notice the end of the block there and keep usable values for what is missing: without
        // the unit type, for example, the physical left margin is taken from the pixel margin, 11.
        block.I32(2).I32(1).Append(ShortColumn(u"c", false)).Append(PropertiesUntil(SampleProperties(11), k.Stop));
        // Other is loaded again and again, so these three are set to known values first.
        // AutoShowBlobField starts as false, so finding it true proves that it came from the file.
        Other->SetFocusColor(clHighlight);
        Other->SetAutoShowBlobField(false);
        Other->SetIncludeHiddenData(false);
        Load(Other, PlainFile(11, block, TBytes()));
        EXPECT_TRUE(Shown().empty()) << k.Stop;
        EXPECT_EQ(Other->GetLeftMargin(), 11) << k.Stop;
        k.Check(Other);
    }
}

TEST_F(GridFileTest, FramesOfOtherKindsArePassedOver) {
    TBytes block;
    block.I32(2).I32(2).Append(ShortColumn(u"a", false)).Append(ShortColumn(u"b", false));
    TBytes a, b;
    a.Raw("Cel_").Text(u"one");
    b.Raw("Cel_").Text(u"two");
    TBytes frames;
    frames.Append(CellFrame(0, a.Str()));
    // A frame is an index, a length and that many bytes, the four of the tag included: "XYZW12345"
    // is 9. The length is what lets a reader step over a kind it does not know.
    frames.I32(0).I32(9).Raw("XYZW12345");           // unknown
    frames.I32(0).I32(8).Raw("PrnDabcd");            // print settings: no print component
    // This cell stands behind the two frames passed over, so its text arrives only if the reader
    // skipped exactly their lengths. Index 3 is row 1, column 1.
    frames.Append(CellFrame(3, b.Str()));
    frames.Append(CellFrame(77, a.Str()));   // outside the sheet: passed over
    Load(Other, PlainFile(14, block, frames));
    EXPECT_EQ(Other->PeekCell(0, 0)->GetText(), u"one");
    EXPECT_EQ(Other->PeekCell(1, 1)->GetText(), u"two");
    // What was passed over is not kept for the next save: the new file contains neither tag.
    const std::string again = Save(Other);
    EXPECT_EQ(again.find("PrnD"), std::string::npos);
    EXPECT_EQ(again.find("XYZW"), std::string::npos);
    EXPECT_EQ(again.find("ChtD"), std::string::npos);
}

// A cell's workbook number format follows its record in a frame of its own ("NumF" and the code
// as a stream text), which readers that know no such frame pass over: the records keep their
// layout, and the number its text.
TEST_F(GridFileTest, AWorkbookNumberFormatFollowsItsCellInAFrameOfItsOwn) {
    Grid->SetRows(2);
    Grid->SetCols(2);
    const struct {
        Integer Row, Col;
        const char16_t *Text, *Code, *Shown;
    } cells[] = {{0, 0, u"0.79", u"0.00E+00", u"7.90E-01"}, {1, 1, u"4227200558", u"00000\\-00000", u"42272-00558"}};
    for (const auto& c : cells) {
        Cell(c.Row, c.Col)->SetText(c.Text);
        // Setting a format and clearing it makes the cell's record take its final form before the
        // first save. Otherwise the size difference below would include the record and not only
        // the new frames.
        Cell(c.Row, c.Col)->SetNumberFormat(u"0");   // a record, as the code will give
        Cell(c.Row, c.Col)->SetNumberFormat(u"");
    }
    const std::string without = Save(Grid);
    size_t frames = 0;
    for (const auto& c : cells) {
        Cell(c.Row, c.Col)->SetNumberFormat(c.Code);
        TBytes payload;
        payload.Raw("NumF").Text(c.Code);
        frames += CellFrame(c.Row * 2 + c.Col, payload.Str()).Size();
    }
    const std::string with = Save(Grid);
    // The sizes must differ by the two frames exactly, which shows that the cell records did not
    // grow. The search that follows then checks that each frame carries the index of its own cell,
    // 0 and 3.
    EXPECT_EQ(with.size(), without.size() + frames);
    for (const auto& c : cells) {
        TBytes payload;
        payload.Raw("NumF").Text(c.Code);
        EXPECT_NE(with.find(CellFrame(c.Row * 2 + c.Col, payload.Str()).Str()), std::string::npos);
    }
    for (const bool packed : {false, true}) {
        Load(Other, Save(Grid, packed));
        for (const auto& c : cells) {
            EXPECT_EQ(Other->Cells(c.Row, c.Col)->GetText(), c.Text);
            EXPECT_EQ(Other->Cells(c.Row, c.Col)->GetNumberFormat(), c.Code);
            EXPECT_EQ(Other->CellDisplayText(c.Row, c.Col), c.Shown) << packed;
        }
        EXPECT_TRUE(Other->Cells(0, 1)->GetNumberFormat().empty());
    }
    // A frame for a place outside the sheet, or with a code longer than a workbook's, changes nothing.
    TBytes block;
    block.I32(1).I32(1).Append(ShortColumn(u"a", false));
    TBytes cel, far, longer;
    cel.Raw("Cel_").Text(u"0.5");
    far.Raw("NumF").Text(u"0.0E+0");
    longer.Raw("NumF").Text(WideString(256, u'0'));
    TBytes body;
    // The sheet has a single cell, so index 5 lies outside it. The third frame is for the cell
    // itself, but its 256 characters are over the limit, and the cell keeps its plain display.
    body.Append(CellFrame(0, cel.Str())).Append(CellFrame(5, far.Str())).Append(CellFrame(0, longer.Str()));
    Load(Other, PlainFile(14, block, body));
    EXPECT_TRUE(Other->Cells(0, 0)->GetNumberFormat().empty());
    EXPECT_EQ(Other->CellDisplayText(0, 0), u"0.5");
}

TEST_F(GridFileTest, RowsOutsideTheSheetAndOddOptionSizesAreTakenSafely) {
    TBytes block;
    block.I32(2).I32(1);
    std::string rec(56, '\0');
    rec[0] = 40;
    rec[8] = 40;
    rec[12] = 1;
    block.I32(5).Raw("RowD").Raw(rec);    // row 5 of 2: passed over
    // The same record as for row 5, now for a row that exists. It takes effect only if the one
    // before was read to its full 56 bytes and not just dropped at its index.
    block.I32(1).Raw("RowD").Raw(rec);
    block.Append(ShortColumn(u"c", false));
    std::vector<TProperty> props = SampleProperties(14);
    // Two bytes, 0x00 and 0x01, make 0x0100 with the low byte first. The options not covered by
    // the short set must end up off and not keep their former state.
    for (TProperty& p : props)
        if (std::string(p.Name) == "Options") p.Bytes = TBytes().I32(2).U8(0x00).U8(0x01);   // agoEditing only
    block.Append(PropertiesUntil(props, nullptr));
    Load(Other, PlainFile(14, block, TBytes()));
    EXPECT_EQ(Other->GetRowHeight(1), 40);
    EXPECT_EQ(Other->GetRowHeight(0), 22);
    EXPECT_EQ(Other->GetOptions().Bits(), TRyxGridOptions{agoEditing}.Bits());
    // Eight bytes now: the first four hold the same 0x00000100, the other four are all ones and
    // must not have any effect, nor shift the fields that follow.
    for (TProperty& p : props)
        if (std::string(p.Name) == "Options") p.Bytes = TBytes().I32(8).I32(0x00000100).I32(-1);
    TBytes block2;
    block2.I32(2).I32(1).Append(ShortColumn(u"c", false)).Append(PropertiesUntil(props, nullptr));
    Load(Other, PlainFile(14, block2, TBytes()));
    EXPECT_EQ(Other->GetOptions().Bits(), TRyxGridOptions{agoEditing}.Bits());
    EXPECT_EQ(Other->GetCurrencySymbol(), u"$");   // the rest of the block read in step
}

TEST_F(GridFileTest, AFileThatIsNoGridFileLeavesTheGridAsItWas) {
    Grid->SetRows(5);
    // The name is set as well because names are looked up through the grid; a load that cleared
    // the grid before checking the file could lose the lookup even if the texts were put back.
    Grid->Cells(0, 0)->SetName(u"Keep");
    Grid->Cells(1, 1)->SetText(u"still here");
    // The inputs are an empty file, a version cut short, a tag cut short, a wrong tag without and
    // with a marker, a marker alone, and a marker behind too few bytes. The lengths are given
    // where the bytes contain zeros, so that these become part of the string.
    for (const std::string& bad :
         {std::string(), std::string("\x0E\x00", 2), std::string("\x0E\x00\x00\x00RG", 6),
          std::string("\x09\x00\x00\x00RGRX\x00\x00\x00\x00", 12), std::string("\x0E\x00\x00\x00RGRXDecrypt", 15),
          std::string("Decrypt"), std::string("\x01\x00" "Encrypt", 9)}) {
        Load(Grid, bad);
        const std::vector<WideString> shown = Shown();
        // One message and no exception: a file of the wrong kind is reported to the user, whereas
        // damaged packed data makes the load throw.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], SInvalidDataType());
        EXPECT_EQ(Grid->GetRows(), 5);
        EXPECT_EQ(Grid->PeekCell(1, 1)->GetText(), u"still here");
        // The comparison is of pointers: the very same cell must still be there, not a new one
        // with the same name.
        EXPECT_EQ(Grid->CellByName(u"Keep"), Grid->PeekCell(0, 0));
    }
}

TEST_F(GridFileTest, AGridBoundToRecordsRefusesToLoad) {
    TSQLiteDatabase db(nullptr);
    db.SetFileName(u":memory:");
    db.Open();
    db.ExecSQL(u"CREATE TABLE T (A INTEGER)");
    db.ExecSQL(u"INSERT INTO T VALUES (1)");
    TSQLiteQuery q(nullptr);
    q.SetDatabase(&db);
    q.GetSQL()->SetText(u"SELECT * FROM T");
    TDataSource source(nullptr);
    source.SetDataSet(&q);
    q.Open();
    const std::string file = Save(Grid);
    // Six rows are set first so that the binding visibly replaces them; the row count is read
    // afterwards and has to survive the refused load.
    Other->SetRows(6);
    Other->SetDataSource(&source);
    const Integer rows = Other->GetRows();   // the record's row, as the binding made it
    Load(Other, file);
    const std::vector<WideString> shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], SLinkDataError());
    EXPECT_EQ(Other->GetRows(), rows);
    EXPECT_EQ(Other->GetCellText(0, 0), u"1");
    // The source and the query are locals and go when the test ends, while Other belongs to the
    // fixture, so the link is undone before that.
    Other->SetDataSource(nullptr);
}

TEST_F(GridFileTest, APackedFileLargerThanTheReadersPieceComesBackWhole) {
    Grid->SetCols(10);
    Grid->SetRows(500);   // some 1.5 MB unpacked, read a megabyte at a time
    Grid->BeginUpdate();
    for (Integer r = 0; r < 500; ++r)
        for (Integer c = 0; c < 10; ++c) Grid->Cells(r, c)->SetText(u"r" + IntToStr(r) + u"c" + IntToStr(c));
    Grid->EndUpdate();
    const std::string packed = Save(Grid, true);
    Load(Other, packed);
    EXPECT_EQ(Other->GetRows(), 500);
    EXPECT_EQ(Other->PeekCell(499, 9)->GetText(), u"r499c9");
    // Packing is repeatable: the same contents give the same packed bytes, which also lets the
    // next check use the packed file to see that nothing changed.
    EXPECT_TRUE(SameBytes(Save(Other, true), packed));
    // Cut inside the packed data: the error is the read error, and the grid stays as it was.
    EXPECT_THROW(Load(Other, packed.substr(0, packed.size() / 2) + "Encrypt"), Exception);
    // Half the packed data may already have been unpacked when the error came, and even so none of
    // it may have reached the grid.
    EXPECT_TRUE(SameBytes(Save(Other, true), packed));
}

TEST_F(GridFileTest, AFailingFormulaAndCommaSeparatorsKeepEveryFigure) {
    // The separators are global settings, so they are put back when the test is left, also when it
    // is left early; otherwise later tests would read their numbers with a decimal comma.
    const TRestore<TFormatSettings> keep(FormatSettings, FormatSettings);
    DecimalSeparator = u',';
    ThousandSeparator = u'.';
    Grid->SetRows(6);
    Grid->SetCols(2);
    // Rows and columns count from 0, so row 1, column 1 is B2, and the five texts fill B2 to B6.
    // The third, in B4, fails, and the sum in B6 takes it in while B5 does not.
    const char16_t* texts[] = {u"3,5", u"1.234,5", u"=1/0", u"=B2+B3", u"=SUM(B2:B5)"};
    for (Integer r = 1; r <= 5; ++r) {
        Cell(r, 1)->SetValueType(vtFloat);
        Cell(r, 1)->SetDigits(2);
        // Entering the division may throw, but the loop has to go on: the formulas below are still
        // to be entered, and the failing one must remain in its cell as text.
        try {
            Cell(r, 1)->SetText(texts[r - 1]);
        } catch (const Exception&) {
            // the division, reported by its entry
        }
    }
    // B5 is 3.5 + 1234.5 = 1238, shown with the point for thousands and the comma for decimals. B6
    // shows the error of B4, because the sum covers it.
    const WideString shown[] = {u"3,50", u"1.234,50", u"#DIV/0!", u"1.238,00", u"#DIV/0!"};
    for (Integer r = 1; r <= 5; ++r) EXPECT_EQ(Grid->CellDisplayText(r, 1), shown[r - 1]) << r;
    Load(Other, Save(Grid, true));
    EXPECT_TRUE(Shown().empty());
    for (Integer r = 1; r <= 5; ++r) {
        EXPECT_EQ(Other->Cells(r, 1)->GetText(), texts[r - 1]) << r;
        EXPECT_EQ(Other->CellDisplayText(r, 1), shown[r - 1]) << r;
    }
    // Mended, the total follows on the loaded sheet too.
    Other->Cells(3, 1)->SetText(u"");
    // With B4 empty the sum is 3.5 + 1234.5 + 1238 = 2476. The loaded formulas are therefore live
    // and not just their last results.
    EXPECT_EQ(Other->CellDisplayText(5, 1), u"2.476,00");
}

namespace {

// A grid whose body takes more than two of the packer's chunks.
void FillPastTwoChunks(TCustomRyxGrid* G) {
    // 16000 cells are needed to exceed two chunks. If ChunkSize grows, the assertion in the test
    // below fails and this fill has to grow with it.
    G->SetCols(10);
    G->SetRows(1600);
    G->BeginUpdate();
    for (Integer r = 0; r < 1600; ++r)
        for (Integer c = 0; c < 10; ++c) G->Cells(r, c)->SetText(u"r" + IntToStr(r) + u"c" + IntToStr(c));
    G->EndUpdate();
}

}  // namespace

// Packed in chunks on several threads, the body is still one zlib stream of the plain body:
// plain zlib and the whole-buffer reader of the version before unpack it alike.
TEST_F(GridFileTest, ABodyPackedInChunksIsOneZlibStreamForAnyReader) {
    FillPastTwoChunks(Grid);
    const std::string body = Body(Save(Grid));
    // More than twice the chunk size means at least three chunks, so there is a middle one with a
    // neighbour on either side as well as a first and a last.
    ASSERT_GT(body.size(), 2 * TPackedBodyWriter::ChunkSize);
    const std::string packed = Save(Grid, true);
    // The view leaves out the 4 bytes of length and the 7 of the marker without copying, so packed
    // must stay unchanged while it is in use.
    const std::string_view stream = std::string_view(packed).substr(4, packed.size() - 11);
    std::vector<Bytef> plain(body.size() + 1);
    uLongf n = uLongf(plain.size());
    ASSERT_EQ(uncompress(plain.data(), &n, reinterpret_cast<const Bytef*>(stream.data()), uLong(stream.size())), Z_OK);
    EXPECT_TRUE(SameBytes(std::string(reinterpret_cast<const char*>(plain.data()), n), body));
    // Unlike the buffer for zlib above, this one has exactly the size of the body, the length a
    // reader knows from the front of the file.
    std::vector<Byte> whole(body.size());
    EXPECT_TRUE(UnpackWhole(stream.data(), stream.size(), whole.data(), whole.size()));
    // It is a stream of chunks, which this reader unpacks apart.
    EXPECT_NE(TChunkInflater::Open(stream, body.size()), nullptr);
    Load(Other, packed);
    // The last cell lies at the end of the body, so it arrives only if the final chunk was
    // unpacked and put in its place.
    EXPECT_EQ(Other->PeekCell(1599, 9)->GetText(), u"r1599c9");
    EXPECT_TRUE(SameBytes(Save(Other), Save(Grid)));
}
