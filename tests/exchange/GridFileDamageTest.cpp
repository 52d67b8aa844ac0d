// Damaged grid files: every prefix, flipped bytes and absurd lengths end with a clear error
// or a quiet stop, leave a sound sheet, and take no memory beyond the data.
#include "AllocationProbe.h"
#include "GridFileFixture.h"
#include "cells/RecordIO.h"
#include "cells/RyxConsts.h"
#include "grid/SheetInvariants.h"
#include "platform/rtl/Exceptions.h"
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
    void Check(const std::string& Bytes, const std::string& What) {
        TAllocationProbe watch;
        const std::string how = TryLoad(Other, Bytes);
        EXPECT_LT(watch.PeakGrowth(), Cap) << What << " " << how;
        EXPECT_TRUE(SheetIsSound(Other)) << What << " " << how;
        EXPECT_EQ(Other->GetUpdateCount(), 0) << What;
        EXPECT_FALSE(Other->GetAssigning()) << What;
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
