// "Cells" blocks: the bytes written for a rectangle, the placement rules of the readers, and
// damaged blocks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "RecordBytes.h"
#include "cells/CellInfo.h"
#include "exchange/CellBlock.h"
#include "grid/GridCellState.h"
#include "grid/GridFixture.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

namespace tarvex::test {
namespace {

// The length is passed explicitly, so zero bytes inside a record stay in the string, and the whole
// stream is taken wherever its position stands.
std::string Contents(TMemoryStream& S) {
    return std::string(static_cast<const char*>(S.GetMemory()), size_t(S.GetSize()));
}

// Blocks are written from Source and read into Grid. The target has two rows more than the source,
// so row 6 and row 7 exist only where blocks land.
class CellBlockTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        Grid->SetRows(8);
        Grid->SetCols(6);
        // PlacementRules runs SetUp again for each of its cases, so Source is replaced here and a
        // cell pointer kept from before that call must not be used afterwards.
        Source = new TProbeGrid(Form);
        Source->SetParent(Form);
        Source->SetRows(6);
        Source->SetCols(6);
        headless::Pump();
    }
    // The block of Source's rows R1..R2 and columns C1..C2.
    std::string Block(Integer R1, Integer C1, Integer R2, Integer C2) {
        TMemoryStream s;
        // The corners are inclusive while the writer takes counts: Block(0, 0, 1, 2) asks for 2
        // rows and 3 columns.
        Source->SaveCellsToStream(R1, C1, R2 - R1 + 1, C2 - C1 + 1, &s);
        return Contents(s);
    }
    // SkipHidden reaches only the full reader; with OnlyText set it has no effect.
    void Place(const std::string& Bytes, Integer R, Integer C, bool SkipHidden = false, bool OnlyText = false) {
        TMemoryStream s;
        if (!Bytes.empty()) s.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
        // Writing leaves the position at the end, where a reader would find no block at all.
        s.SetPosition(0);
        if (OnlyText) Grid->LoadCellsFromStream_OnlyText(&s, R, C);
        else Grid->LoadCellsFromStream(&s, R, C, false, SkipHidden);
    }
    // Texts "r,c" in Source's cells.
    void Label() {
        // Each text names the cell it came from, so a wrong landing place shows in the failure
        // message.
        for (Integer r = 0; r < 6; ++r)
            for (Integer c = 0; c < 6; ++c)
                Source->Cells(r, c)->SetText(Utf8ToWide(std::to_string(r) + "," + std::to_string(c)));
    }
    // Cells makes a cell object where there is none, so a test on whether an object exists has to
    // ask PeekCell instead.
    WideString T(Integer R, Integer C) { return Grid->Cells(R, C)->GetText(); }
    TProbeGrid* Source = nullptr;
};

TEST_F(CellBlockTest, OneDefaultCellIsHeaderLengthAndRecord) {
    const std::string b = Block(2, 3, 2, 3);
    std::string record;
    Source->Cells(2, 3)->SaveToRecord(record);
    ASSERT_EQ(record.size(), 289u);
    TBytes want;
    // After the tag come first row, first column, last row and last column, then the length of the
    // entry in front of its record.
    want.Raw("Cells").I32(2).I32(3).I32(2).I32(3).I32(289).Raw(record);
    EXPECT_TRUE(SameBytes(b, want.Str()));
    // The header is 5 tag bytes and four 4-byte numbers, 21 in all; with the 4-byte length and the
    // record the block has 314 bytes.
    EXPECT_EQ(b.size(), 21u + 4 + 289);
}

TEST_F(CellBlockTest, WritingMakesACellObjectForEveryPosition) {
    EXPECT_EQ(Source->PeekCell(1, 1), nullptr);
    // Only the side effect counts here: the writer goes through every position of the rectangle
    // and leaves an object behind, unlike SaveCellToStream, which makes none for an empty
    // position.
    Block(0, 0, 2, 2);
    for (Integer r = 0; r <= 2; ++r)
        for (Integer c = 0; c <= 2; ++c) EXPECT_NE(Source->PeekCell(r, c), nullptr);
}

TEST_F(CellBlockTest, WritingNothingLeavesTheStreamAsItWas) {
    // A rectangle that is empty or leaves the 6 x 6 grid is refused whole, not clipped: {5, 5, 2,
    // 1} would need row 6 and {4, 4, 3, 3} row 6 and column 6.
    struct TCase {
        Integer Row, Col, Rows, Cols;
    } cases[] = {{0, 0, 0, 1}, {0, 0, 1, 0}, {0, 0, -1, 2}, {-1, 0, 1, 1}, {5, 5, 2, 1}, {0, 6, 1, 1}, {4, 4, 3, 3}};
    for (const TCase& k : cases) {
        SCOPED_TRACE(testing::Message() << k.Row << "," << k.Col << " " << k.Rows << "x" << k.Cols);
        TMemoryStream s;
        // Bytes already in the stream show both a header written too early and a position that
        // moved.
        s.WriteBuffer("keep", 4);
        Source->SaveCellsToStream(k.Row, k.Col, k.Rows, k.Cols, &s);
        EXPECT_EQ(Contents(s), "keep");
        EXPECT_EQ(s.GetPosition(), 4);
    }
}

TEST_F(CellBlockTest, BlockRoundTripsEveryAttribute) {
    TCellInfo* c = Source->Cells(1, 1);
    c->SetText(u"数");
    c->SetBackColor(clYellow);
    c->GetFont()->SetSize(14);
    c->SetLeftFrame(true);
    // The cell lands at another position, so equal records also require that a record says nothing
    // of where its cell stood.
    Place(Block(1, 1, 1, 1), 3, 2);
    std::string a, b;
    c->SaveToRecord(a);
    Grid->Cells(3, 2)->SaveToRecord(b);
    EXPECT_TRUE(SameBytes(a, b));
}

// A cell's workbook number format travels after its record inside the entry, where a reader
// of the record alone stops: a block without one keeps the layout above.
TEST_F(CellBlockTest, NumberFormatFollowsTheRecordInsideItsEntry) {
    Source->Cells(2, 3)->SetNumberFormat(u"yyyy-mm-dd");
    const std::string b = Block(2, 3, 2, 3);
    std::string record;
    Source->Cells(2, 3)->SaveToRecord(record);
    TBytes frame;
    frame.Raw("NumF").Text(u"yyyy-mm-dd");
    TBytes want;
    // The entry's length counts the record and the format frame together, so a reader can step to
    // the next entry without knowing the frame.
    want.Raw("Cells").I32(2).I32(3).I32(2).I32(3).I32(int32_t(record.size() + frame.Str().size())).Raw(record).Append(frame);
    EXPECT_TRUE(SameBytes(b, want.Str()));
    // Header and length are cut off, which leaves the record with the frame behind it.
    const std::string entry = b.substr(CellBlockHeaderSize + 4);
    // The reader returns the bytes it used: the record's size, although more were offered.
    EXPECT_EQ(Grid->Cells(0, 0)->LoadFromRecord(entry.data(), entry.size(), false, TCellInfo::rkFull), record.size());
}

TEST_F(CellBlockTest, NumberFormatsArePlacedWithTheirCells) {
    struct TCase {
        const char* Name;
        const char16_t *Source, *Target;   // the formats before the placement
        bool OnlyText;
        const char16_t* Expect;
    } cases[] = {
        {"a format comes along", u"yyyy-mm-dd", u"", false, u"yyyy-mm-dd"},
        {"it replaces the target's", u"#,##0.00", u"0%", false, u"#,##0.00"},
        {"a cell without one clears the target's", u"", u"yyyy-mm-dd", false, u""},
        {"texts alone keep the target's", u"#,##0.00", u"0%", true, u"0%"},
    };
    // Both formats are set anew in each case, the empty ones too, so no case inherits a format
    // from the one before.
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Name);
        Source->Cells(1, 1)->SetText(u"44927");
        Source->Cells(1, 1)->SetNumberFormat(k.Source);
        Grid->Cells(3, 2)->SetNumberFormat(k.Target);
        Place(Block(1, 1, 1, 1), 3, 2, false, k.OnlyText);
        EXPECT_EQ(Grid->Cells(3, 2)->GetNumberFormat(), k.Expect);
        EXPECT_EQ(T(3, 2), u"44927");
    }
}

// The placement rules, one row per case: the target grid is prepared, a block of Source's
// labelled cells placed, and the texts of some target cells checked ("" for untouched).
struct TPlacement {
    const char* Name;
    // Runs on the target before the block is placed; null leaves the grid as SetUp made it.
    std::function<void(TProbeGrid*)> Prepare;
    Integer R1, C1, R2, C2;   // the source rectangle
    Integer Row, Col;         // where it lands
    bool SkipHidden, OnlyText;
    // Cells that are not listed are not checked.
    std::vector<std::tuple<Integer, Integer, const char*>> Expect;
};

TEST_F(CellBlockTest, PlacementRules) {
    // Columns past the edge are dropped without wrapping: a block three wide placed at column 5
    // keeps its first column only, and its second row starts at column 5 again, so "1,0" lands at
    // (3, 5).
    const TPlacement cases[] = {
        {"plain 2x2", nullptr, 0, 0, 1, 1, 2, 2, false, false, {{2, 2, "0,0"}, {2, 3, "0,1"}, {3, 2, "1,0"}, {3, 3, "1,1"}}},
        {"three wide at the last column", nullptr, 0, 0, 1, 2, 2, 5, false, false,
         {{2, 5, "0,0"}, {3, 5, "1,0"}, {4, 5, ""}}},
        {"rows past the last row are dropped", nullptr, 0, 0, 2, 0, 6, 0, false, false,
         {{6, 0, "0,0"}, {7, 0, "1,0"}}},
        {"read-only target keeps its content",
         [](TProbeGrid* G) {
             // Read-only cells are kept only with this off. The kept cell still uses up its source
             // cell: "0,1" is lost and "0,2" lands at (2, 4), not at (2, 3).
             G->SetPasteReadOnly(false);
             G->Cells(2, 3)->SetText(u"mine");
             G->Cells(2, 3)->SetReadOnly(true);
         },
         0, 0, 0, 2, 2, 2, false, false, {{2, 2, "0,0"}, {2, 3, "mine"}, {2, 4, "0,2"}}},
        {"read-only target takes the block by default",
         [](TProbeGrid* G) { G->Cells(2, 3)->SetReadOnly(true); }, 0, 0, 0, 2, 2, 2, false, false,
         {{2, 3, "0,1"}}},
        {"hidden column stepped over",
         [](TProbeGrid* G) { G->SetColVisible(3, false); }, 0, 0, 0, 1, 1, 2, true, false,
         {{1, 2, "0,0"}, {1, 3, ""}, {1, 4, "0,1"}}},
        {"hidden column taken without SkipHidden",
         [](TProbeGrid* G) { G->SetColVisible(3, false); }, 0, 0, 0, 1, 1, 2, false, false,
         {{1, 2, "0,0"}, {1, 3, "0,1"}}},
        {"hidden row stepped over",
         [](TProbeGrid* G) { G->SetRowVisible(2, false); }, 0, 0, 1, 0, 1, 0, true, false,
         {{1, 0, "0,0"}, {2, 0, ""}, {3, 0, "1,0"}}},
        {"hidden last row ends the load",
         [](TProbeGrid* G) { G->SetRowVisible(7, false); }, 0, 0, 2, 0, 6, 1, true, false,
         {{6, 1, "0,0"}, {7, 1, ""}}},
        {"texts only",
         [](TProbeGrid* G) { G->Cells(0, 0)->SetBackColor(clRed); }, 2, 2, 2, 2, 0, 0, false, true,
         {{0, 0, "2,2"}}},
    };
    for (const TPlacement& k : cases) {
        SCOPED_TRACE(k.Name);
        // Hidden lines and read-only cells of one case must not reach the next. Ending the current
        // fixture first keeps the calls paired with the ones the test framework makes around the
        // body.
        TearDown();
        SetUp();
        Label();
        if (k.Prepare) k.Prepare(Grid);
        Place(Block(k.R1, k.C1, k.R2, k.C2), k.Row, k.Col, k.SkipHidden, k.OnlyText);
        for (const auto& [r, c, text] : k.Expect) EXPECT_EQ(WideToUtf8(T(r, c)), text) << r << "," << c;
        // The reader has to undo its update lock and its assigning state on every way out, also
        // when a hidden last row ends the load early.
        EXPECT_EQ(Grid->GetUpdateCount(), 0);
        EXPECT_FALSE(TCustomRyxGrid::TCellState(*Grid).GetAssigning());
    }
}

TEST_F(CellBlockTest, TextOnlyReaderKeepsEveryOtherAttribute) {
    Label();
    Source->Cells(0, 0)->SetBackColor(clBlue);
    Source->Cells(0, 0)->GetFont()->SetSize(20);
    // The pointer is taken before the load and read after it, so the reader has to change this
    // very object.
    TCellInfo* t = Grid->Cells(1, 1);
    t->SetBackColor(clRed);
    t->SetCellType(ctCheckBox);
    Place(Block(0, 0, 0, 0), 1, 1, false, true);
    EXPECT_EQ(t->GetText(), u"0,0");
    EXPECT_EQ(t->GetBackColor(), clRed);
    EXPECT_EQ(t->GetCellType(), ctCheckBox);
    EXPECT_NE(t->GetFont()->GetSize(), 20);
}

TEST_F(CellBlockTest, AnEntryOfLengthZeroLeavesItsCell) {
    Label();
    Grid->Cells(0, 0)->SetText(u"kept");
    std::string rec;
    Source->Cells(0, 1)->SaveToRecord(rec);
    TBytes b;
    // The rectangle covers (0, 0) and (0, 1). The zero length has no record behind it but still
    // uses up the first position, so the record that follows belongs to (0, 1).
    b.Raw("Cells").I32(0).I32(0).I32(0).I32(1).I32(0).I32(int32_t(rec.size())).Raw(rec);
    Place(b.Str(), 0, 0);
    EXPECT_EQ(T(0, 0), u"kept");
    EXPECT_EQ(T(0, 1), u"0,1");
}

TEST_F(CellBlockTest, ForeignOrEmptyDataChangesNothing) {
    Label();
    const std::string good = Block(0, 0, 0, 0);
    // In turn: no bytes, a tag one byte short, a tag in the wrong case, and a good block shifted
    // by one byte.
    for (const std::string& bad : {std::string(), std::string("Cell"), std::string("cells") + good.substr(5),
                                   std::string("XCells") + good.substr(5)}) {
        Place(bad, 0, 0);
        // PeekCell shows that not even a blank cell was made; T would make one itself.
        EXPECT_EQ(Grid->PeekCell(0, 0), nullptr);
    }
}

TEST_F(CellBlockTest, DamagedBlocksEndTheReadQuietly) {
    Label();
    const std::string good = Block(0, 0, 1, 1);
    std::string rec;
    Source->Cells(0, 0)->SaveToRecord(rec);
    struct TCase {
        const char* Name;
        std::string Bytes;
        const char* First;   // the text of (0, 0) afterwards
    };
    TBytes longer, negative, hugeRect;
    // The length claims one byte more than follows, so the record must not be read at all.
    longer.Raw("Cells").I32(0).I32(0).I32(0).I32(0).I32(int32_t(rec.size()) + 1).Raw(rec);
    negative.Raw("Cells").I32(0).I32(0).I32(0).I32(1).I32(-5).I32(int32_t(rec.size())).Raw(rec);
    // The corners span the whole 32-bit range, so last minus first overflows 32 bits. The first
    // record is still placed, and the end of the data has to end the loop, not the rectangle.
    hugeRect.Raw("Cells").I32(INT32_MIN).I32(INT32_MIN).I32(INT32_MAX).I32(INT32_MAX).I32(int32_t(rec.size())).Raw(rec);
    // With a 21-byte header, 15 bytes end inside the rectangle, 23 inside the first length, and
    // 100 leave 75 bytes of the first record. Cutting 10 bytes off the end damages only the last
    // entry, so (0, 0) is filled.
    const TCase cases[] = {
        {"length past the bytes left", longer.Str(), ""},
        {"negative length is no record", negative.Str(), ""},
        {"rectangle cut short", good.substr(0, 15), ""},
        {"entry length cut short", good.substr(0, 23), ""},
        {"record cut short: an entry longer than the bytes left", good.substr(0, 100), ""},
        {"second row cut short", good.substr(0, good.size() - 10), "0,0"},
        {"rectangle far larger than the data", hugeRect.Str(), "0,0"},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Name);
        // Texts are emptied first, so what (0, 0) holds afterwards came from this case's bytes.
        for (Integer r = 0; r < 8; ++r)
            for (Integer c = 0; c < 6; ++c) Grid->Cells(r, c)->SetText(WideString());
        Place(k.Bytes, 0, 0);
        EXPECT_EQ(WideToUtf8(T(0, 0)), k.First);
        EXPECT_EQ(Grid->GetUpdateCount(), 0);
        EXPECT_FALSE(TCustomRyxGrid::TCellState(*Grid).GetAssigning());
    }
    EXPECT_EQ(WideToUtf8(T(0, 1)), "") << "a negative length advances one column";
}

TEST_F(CellBlockTest, ReadingStopsRightAfterTheBlock) {
    Label();
    // The tail is five bytes: the escape ends at "t", which is no hex digit. A tail starting with
    // a letter from a to f would be drawn into the escape and change the count used below.
    std::string bytes = Block(0, 0, 1, 1) + "\x01tail";
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), Integer(bytes.size()));
    s.SetPosition(0);
    Grid->LoadCellsFromStream(&s, 0, 0, true, true);
    EXPECT_EQ(s.GetPosition(), Int64(bytes.size() - 5));
    EXPECT_EQ(T(1, 1), u"1,1");
}

TEST_F(CellBlockTest, CellsFilesRoundTripAndMissingFilesRaise) {
    Label();
    char name[] = "/tmp/tarvex-cellsXXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    Source->SaveCellsToFile(1, 1, 2, 2, Utf8ToWide(name));
    Grid->LoadCellsFromFile(Utf8ToWide(name), 4, 4, false);
    EXPECT_EQ(T(4, 4), u"1,1");
    EXPECT_EQ(T(5, 5), u"2,2");
    Source->SelectCells(0, 0, 0, 1);
    Source->SaveSelectionToFile(Utf8ToWide(name));
    Grid->LoadCellsFromFile(Utf8ToWide(name), 0, 0, false);
    EXPECT_EQ(T(0, 1), u"0,1");
    // Removing the file cleans up and also sets up the last check: a missing file raises, whereas
    // damaged contents end the read quietly.
    std::remove(name);
    EXPECT_THROW(Grid->LoadCellsFromFile(Utf8ToWide(name), 0, 0, false), Exception);
}

}  // namespace
}  // namespace tarvex::test
