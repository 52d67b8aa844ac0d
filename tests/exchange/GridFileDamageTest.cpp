// Damaged grid files: every prefix, flipped bytes and absurd lengths end with a clear error
// or a quiet stop, leave a sound sheet (the one there was, when the load fails), and take no
// memory beyond the data.
#include <fstream>

#include "AllocationProbe.h"
#include "GridFileFixture.h"
#include "cells/CellInfo.h"
#include "cells/RecordIO.h"
#include "cells/RyxConsts.h"
#include "exchange/GridFile.h"
#include "grid/GridCellState.h"
#include "grid/PrintLink.h"
#include "grid/SheetInvariants.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/OwnedList.h"
#include "platform/rtl/Restore.h"
#include "platform/rtl/TempDir.h"
#include "platform/vcl/Pictures.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// Loads Bytes into G: answers "" when it loaded, else what ended it.
std::string TryLoad(TCustomRyxGrid* G, const std::string& Bytes) {
    try {
        TMemoryStream s;
        if (!Bytes.empty()) s.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
        s.SetPosition(0);
        G->LoadFromStream(&s);
    } catch (const Exception& e) {
        return "error";
    }
    for (const TMessageBoxRecord& m : MessageBoxResponder().Shown())
        if (m.Text == SInvalidDataType()) {
            MessageBoxResponder().Clear();
            return "refused";
        }
    return "";
}

// A small grid with something of every kind.
void Fill(TCustomRyxGrid* G) {
    G->SetRows(3);
    G->SetCols(2);
    G->SetRowHeight(1, 30);
    G->Cells(0, 0)->SetText(u"甲");
    G->Cells(0, 1)->GetFont()->SetSize(12);
    G->MergeCells(1, 0, 2, 0);
    G->Cells(1, 0)->SetText(u"merged");
    G->Cells(2, 1)->SetText(u"=1+2");
    G->Columns(1)->GetTitle()->SetCaption(u"标题");
    TBitmap b;
    b.SetSize(3, 2);
    G->Cells(1, 1)->GetGraphic()->SetBitmap(&b);
}

constexpr size_t Cap = 48u << 20;

}  // namespace

class GridFileDamage : public GridFileTest {
protected:
    // Work of the user's own in the grid the damaged files are loaded into.
    void SetUp() override {
        GridFileTest::SetUp();
        Other->SetRows(2);
        Other->SetCols(2);
        Other->Cells(0, 0)->SetText(u"mine");
        Other->Cells(1, 1)->GetFont()->SetSize(14);
        Other->SetColWidth(1, 77);
    }
    void Check(const std::string& Bytes, const std::string& What) {
        const std::string before = Save(Other);
        TAllocationProbe watch;
        const std::string how = TryLoad(Other, Bytes);
        EXPECT_LT(watch.PeakGrowth(), Cap) << What << " " << how;
        if (!how.empty()) {
            EXPECT_TRUE(SameBytes(Save(Other), before)) << What << " " << how;
        }
        EXPECT_TRUE(SheetIsSound(Other)) << What << " " << how;
        EXPECT_EQ(Other->GetUpdateCount(), 0) << What;
        EXPECT_FALSE(TCustomRyxGrid::TCellState(*Other).GetAssigning()) << What;
        EXPECT_EQ(GridFileVersion, 14) << What;
    }
};

TEST_F(GridFileDamage, EveryPrefixOfAPlainAndAPackedFile) {
    Fill(Grid);
    for (bool packed : {false, true}) {
        const std::string whole = Save(Grid, packed);
        for (size_t n = 0; n < whole.size(); ++n) Check(whole.substr(0, n), (packed ? "packed " : "plain ") + std::to_string(n));
        EXPECT_EQ(TryLoad(Other, whole), "");
        EXPECT_EQ(Save(Other, packed), whole);
    }
}

TEST_F(GridFileDamage, FlippedBytes) {
    Fill(Grid);
    const std::string whole = Save(Grid);
    for (size_t i = 0; i + 7 < whole.size(); ++i)
        for (Byte mask : {Byte(0xFF)}) {
            std::string b = whole;
            b[i] = char(Byte(b[i]) ^ mask);
            Check(b, "byte " + std::to_string(i) + " ^ " + std::to_string(mask));
        }
}

TEST_F(GridFileDamage, AbsurdLengthsAndCounts) {
    Fill(Grid);
    const std::string whole = Save(Grid);
    // Every 32-bit field in turn holds the largest value, the smallest and -1 (a row height
    // among them once stayed in a sheet whose load failed, and its totals wrapped around).
    for (size_t i = 0; i + 4 + 7 <= whole.size(); ++i)
        for (int32_t v : {INT32_MAX, INT32_MIN, -1}) {
            std::string b = whole;
            std::memcpy(b.data() + i, &v, 4);
            Check(b, "field at " + std::to_string(i) + " = " + std::to_string(v));
        }
}

// Every font size a font can sensibly have, of either sign, reads and saves again byte for
// byte; a damaged size (33 554 431 points) leaves the font the size it had.
TEST_F(GridFileDamage, FontSizesBeyondAnyFontLeaveTheFontItsSize) {
    Fill(Grid);
    auto fonts = [](TCustomRyxGrid* G) {
        return std::vector<TFont*>{G->Cells(0, 1)->GetFont(), G->GetFont(), G->GetColumnTitleFont(),
                                   G->Columns(1)->GetTitle()->GetFont()};
    };
    for (Integer size : {-MaxStoredFontSize, -16, 0, 1, 12, 409, MaxStoredFontSize}) {
        for (TFont* f : fonts(Grid)) f->SetSize(size);
        const std::string sane = Save(Grid);
        ASSERT_EQ(TryLoad(Other, sane), "") << size;
        for (TFont* f : fonts(Other)) EXPECT_EQ(f->GetSize(), size);
        EXPECT_EQ(Save(Other), sane) << size;
    }
    for (Integer size : {33554431, -33554431, MaxStoredFontSize + 1}) {
        for (TFont* f : fonts(Grid)) f->SetSize(12);
        ASSERT_EQ(TryLoad(Other, Save(Grid)), "");
        for (TFont* f : fonts(Grid)) f->SetSize(size);
        ASSERT_EQ(TryLoad(Other, Save(Grid)), "") << size;
        for (TFont* f : fonts(Other)) EXPECT_EQ(f->GetSize(), 12) << size;
    }
}

TEST_F(GridFileDamage, AFrameOfLengthZeroIsEmptyNotTheRest) {
    Fill(Grid);
    std::string whole = Save(Grid);
    whole.resize(whole.size() - 7);
    TBytes tail;
    tail.I32(4).I32(0);   // an empty frame, then the last cell again after it
    TBytes cell;
    cell.Raw("Cel_").Text(u"after");
    tail.Append(CellFrame(4, cell.Str())).Raw("Decrypt");
    EXPECT_EQ(TryLoad(Other, whole + tail.Str()), "");
    EXPECT_EQ(Other->PeekCell(2, 0)->GetText(), u"after");
}

namespace {

// Print settings as a print component keeps them: a text, written as its record.
class TNotePrintLink : public TGridPrintLink {
public:
    using TGridPrintLink::TGridPrintLink;
    Integer GetPagesRect(TOwnedList<TRect>* List) override {
        List->Clear();
        return 0;
    }
    void SaveToStream(TStream* Stream) override {
        Stream->WriteBuffer("PrnD", 4);
        Stream->WriteBuffer(Note.data(), Integer(Note.size()));
    }
    void LoadFromStream(TStream* Stream) override {
        Note.assign(size_t(std::max<Int64>(Stream->GetSize() - 4, 0)), '\0');
        Stream->SetPosition(4);
        if (!Note.empty()) Stream->ReadBuffer(Note.data(), Integer(Note.size()));
    }
    void SetVersion(Integer) override {}
    std::string Note;
};

// The user's unsaved work: cells, a formula, fonts, sizes, titles, a merge, a name, a
// background, print settings, a chart, the current cell.
void UserWork(TCustomRyxGrid* G, TNotePrintLink* Print) {
    G->SetRows(3);
    G->SetCols(3);
    G->Cells(0, 0)->SetText(u"unsaved");
    G->Cells(0, 1)->SetText(u"2");
    G->Cells(0, 2)->SetText(u"=B1*3");
    G->Cells(1, 1)->GetFont()->SetSize(15);
    G->Cells(1, 2)->SetName(u"mine");
    G->SetColWidth(2, 95);
    G->SetRowHeight(2, 33);
    G->Columns(0)->GetTitle()->SetCaption(u"mine");
    G->MergeCells(1, 0, 2, 0);
    G->GetFont()->SetName(u"Arial");
    G->SetDefaultColWidth(70);
    TBitmap b;
    b.SetSize(5, 4);
    G->GetBackGround()->SetBitmap(&b);
    Print->Note = "mine";
    G->SetPrintControl(Print);
    G->InsertChart(u"MyChart", 2, 2, false);
    G->SetRow(1);
    G->SetCol(2);
}

// A file of 2 012 rows of 5 columns, some 3 MB of body, and a custom row height.
std::string LargeFile(TCustomRyxGrid* G, bool Packed) {
    G->SetCols(5);
    G->SetRows(2012);
    G->BeginUpdate();
    for (Integer r = 0; r < 2012; ++r)
        for (Integer c = 0; c < 5; ++c) G->Cells(r, c)->SetText(u"r" + IntToStr(r) + u"c" + IntToStr(c));
    G->SetRowHeight(3, 40);
    G->EndUpdate();
    TMemoryStream s;
    G->SaveToStream(&s, Packed, true);
    return std::string(static_cast<const char*>(s.GetMemory()), size_t(s.GetSize()));
}

}  // namespace

// A load that fails, wherever in the file, leaves the user's sheet as it was: the same cell
// objects, sizes, settings, print settings and objects, the same bytes when saved, and its
// formulas at work.
TEST_F(GridFileDamage, AFailedLoadLeavesTheUsersSheetAsItWas) {
    const std::string plain = LargeFile(Grid, false), packed = LargeFile(Grid, true);
    const std::string body = plain.substr(0, plain.size() - 7);
    std::string badRow = plain;
    const size_t row = badRow.find("RowD");
    ASSERT_NE(row, std::string::npos);
    const int32_t tall = -5;
    std::memcpy(badRow.data() + row + 4, &tall, 4);
    std::string flipped = packed;
    for (size_t i = packed.size() / 2; i < packed.size() / 2 + 64; ++i) flipped[i] = char(~flipped[i]);
    TBytes longFrame;
    longFrame.I32(0).I32(1 << 20);
    const struct {
        const char* Name;
        std::string Bytes;
        unsigned Threads;
    } cases[] = {
        {"packed, cut in half", packed.substr(0, packed.size() / 2), 0},
        {"packed, cut in half, its marker kept", packed.substr(0, packed.size() / 2) + "Encrypt", 0},
        {"packed, cut in half, on two threads", packed.substr(0, packed.size() / 2) + "Encrypt", 2},
        {"packed, damaged in the middle", flipped, 0},
        {"packed, damaged in the middle, on two threads", flipped, 2},
        {"plain, cut in half", body.substr(0, body.size() / 2) + "Decrypt", 0},
        {"plain, cut in half, on two threads", body.substr(0, body.size() / 2) + "Decrypt", 2},
        {"plain, a last frame past the data", body + longFrame.Str() + "Decrypt", 0},
        {"plain, a row height out of range", badRow, 0},
    };
    TNotePrintLink print(Form);
    for (const auto& c : cases) {
        const TRestore<unsigned> threads(GridFileCellThreads, c.Threads);
        Other->Clear();
        UserWork(Other, &print);
        const std::string before = Save(Other);
        TCellInfo* cell = Other->PeekCell(0, 0);
        TRyxChart* chart = Other->GetChart(0);
        EXPECT_EQ(TryLoad(Other, c.Bytes), "error") << c.Name;
        EXPECT_TRUE(SameBytes(Save(Other), before)) << c.Name;
        EXPECT_EQ(Other->GetRows(), 3) << c.Name;
        EXPECT_EQ(Other->PeekCell(0, 0), cell) << c.Name;
        EXPECT_EQ(Other->GetChart(0), chart) << c.Name;
        EXPECT_EQ(Other->GetRyxChartCount(), 1) << c.Name;
        EXPECT_EQ(print.Note, "mine") << c.Name;
        EXPECT_EQ(Other->GetBackGround()->GetWidth(), 5) << c.Name;
        EXPECT_EQ(Other->GetRow(), 1) << c.Name;
        EXPECT_EQ(Other->GetCol(), 2) << c.Name;
        EXPECT_EQ(Other->CellByName(u"mine"), Other->PeekCell(1, 2)) << c.Name;
        EXPECT_TRUE(SheetIsSound(Other)) << c.Name;
        Other->Cells(0, 1)->SetText(u"5");
        EXPECT_EQ(Other->Cells(0, 2)->GetFormulaValue().AsDouble(), 15) << c.Name;
    }
    // The same file whole replaces the sheet, print settings and objects included.
    Other->Clear();
    UserWork(Other, &print);
    EXPECT_EQ(TryLoad(Other, packed), "");
    EXPECT_EQ(Other->GetRows(), 2012);
    EXPECT_EQ(Other->GetRyxChartCount(), 0);
    EXPECT_TRUE(SheetIsSound(Other));
    Other->SetPrintControl(nullptr);
}

// From a file too: the error names the file and what is wrong, and the sheet stays.
TEST_F(GridFileDamage, AFileCutInHalfLeavesTheUsersSheet) {
    TempDir dir;
    const std::string packed = LargeFile(Grid, true);
    std::ofstream(dir.Path("cut.tvd"), std::ios::binary) << packed.substr(0, packed.size() / 2);
    TNotePrintLink print(Form);
    UserWork(Other, &print);
    const std::string before = Save(Other);
    try {
        Other->LoadFromFile(dir.WPath("cut.tvd"));
        ADD_FAILURE() << "loaded";
    } catch (const Exception& e) {
        EXPECT_NE(e.GetMessage().find(u"ends before its data"), WideString::npos) << e.what();
    }
    EXPECT_EQ(Other->GetRows(), 3);
    EXPECT_EQ(Other->GetCols(), 3);
    EXPECT_TRUE(SameBytes(Save(Other), before));
    Other->SetPrintControl(nullptr);
}
