// The list of merged masters on a ledger whose every row merges columns C..E: what it costs to
// keep while a grid file is read and while areas are merged in code, and the list, the covered
// cells and the saved file that merging, undoing, structure changes, sorting, grouping, loads
// (failed ones and files with overlapping areas) leave.
#include <functional>
#include <string>

#include "grid/SheetInvariants.h"

#include "platform/rtl/NumberText.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

constexpr Integer kLedgerRows = 10, kLedgerCols = 6;

void MergeEveryRow(TRyxGrid* G, Integer Rows) {
    G->BeginUpdate();
    for (Integer r = 0; r < Rows; ++r) G->MergeCells(r, 2, r, 4);
    G->EndUpdate();
}

std::string Saved(TRyxGrid* G) {
    TMemoryStream s;
    G->SaveToStream(&s, false, true);
    return std::string(static_cast<const char*>(s.GetMemory()), size_t(s.GetSize()));
}

bool Load(TRyxGrid* G, const std::string& Bytes) {
    TMemoryStream s;
    if (!Bytes.empty()) s.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
    s.SetPosition(0);
    try {
        G->LoadFromStream(&s);
    } catch (const Exception&) {
        return false;
    }
    return true;
}

// The list in its order: "row,col:rows x cols", one entry after another.
std::string List(TRyxGrid* G) {
    std::string s;
    for (Integer i = 0; i < G->GetMergeCount(); ++i) {
        const TCellInfo* m = G->GetMergeCell(i);
        if (!s.empty()) s += ' ';
        s += std::to_string(m->GetRow()) + ',' + std::to_string(m->GetCol()) + ':' + std::to_string(m->GetRows()) +
             'x' + std::to_string(m->GetCols());
    }
    return s;
}

// A ledger of 10 rows x 6 columns: column A numbers the rows from the bottom, B names them,
// C..E of every row are merged.
class MergeListTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        Grid->SetRows(kLedgerRows);
        Grid->SetCols(kLedgerCols);
        for (Integer r = 0; r < kLedgerRows; ++r) {
            Cell(r, 0)->SetText(IntToStr(kLedgerRows - r));
            Cell(r, 1)->SetText(u"row" + IntToStr(r));
            Cell(r, 2)->SetText(u"item" + IntToStr(r));
        }
        MergeEveryRow(Grid, kLedgerRows);
    }
};

// The file of a small sheet whose every cell has a record, with the column spans of the
// cells named set as given, whatever their neighbours: areas that overlap.
std::string OverlappingFile(TForm* Form, std::initializer_list<std::pair<Integer, Integer>> Cells, Integer Span) {
    TProbeGrid g(Form);
    g.SetParent(Form);
    g.SetRows(4);
    g.SetCols(5);
    for (Integer r = 0; r < 4; ++r)
        for (Integer c = 0; c < 5; ++c) g.Cells(r, c)->SetBackColor(TColor(0x202020 * (c + 1)));
    std::string file = Saved(&g);
    for (const auto& [r, c] : Cells) {
        // The field is the one byte where the file of the cell spanning two columns differs.
        const std::string one = Saved(&g);
        g.Cells(r, c)->SetCols(2);
        const std::string two = Saved(&g);
        g.Cells(r, c)->SetCols(1);
        size_t at = 0;
        while (at < two.size() && two[at] == one[at]) ++at;
        EXPECT_TRUE(at < two.size() && one[at] == 1 && two[at] == 2 &&
                    one.compare(at + 1, std::string::npos, two, at + 1) == 0)
            << r << ',' << c;
        if (at < two.size()) file[at] = char(Span);
    }
    return file;
}

}  // namespace

// Reading a grid file and merging in code look at each master a few times, not at every
// master for every cell read or merged.
TEST(MergeListCost, ReadingAndMergingALedgerLookAtEachMasterAFewTimes) {
    constexpr Integer kRows = 400;
    TProbeGrid source(nullptr);
    source.SetCols(kLedgerCols);
    source.SetRows(kRows);
    const size_t before = source.FMergeCells->GetLooked();
    MergeEveryRow(&source, kRows);
    ASSERT_EQ(source.GetMergeCount(), kRows);
    EXPECT_LE(source.FMergeCells->GetLooked() - before, size_t(8 * kRows));

    TProbeGrid copy(nullptr);
    ASSERT_TRUE(Load(&copy, Saved(&source)));
    ASSERT_EQ(copy.GetMergeCount(), kRows);
    EXPECT_LE(copy.FMergeCells->GetLooked(), size_t(8 * kRows));
    EXPECT_EQ(Saved(&copy), Saved(&source));
}

// Every change leaves the list in the order and with the areas the steps of merging always
// left: a growing area swallows every area it touches, a swallowed master leaves the list,
// the areas follow their rows and columns, and the sheet stays sound and saves as the same
// sheet built afresh does.
TEST_F(MergeListTest, ChangesLeaveTheListTheyAlwaysLeft) {
    struct TCase {
        const char* Name;
        std::function<void(TProbeGrid* G, TForm* F)> Change;
        std::string List;
    };
    const char* const kLedger = "0,2:1x3 1,2:1x3 2,2:1x3 3,2:1x3 4,2:1x3 5,2:1x3 6,2:1x3 7,2:1x3 8,2:1x3 9,2:1x3";
    const TCase cases[] = {
        {"nothing", [](TProbeGrid*, TForm*) {}, kLedger},
        {"a block merged over four areas", [](TProbeGrid* G, TForm* F) { G->MergeCells(2, 1, 5, 3); },
         "0,2:1x3 1,2:1x3 6,2:1x3 7,2:1x3 8,2:1x3 9,2:1x3 2,1:4x4"},
        {"a covered cell grown down", [](TProbeGrid* G, TForm* F) { G->MergeCells(4, 3, 6, 3); },
         "0,2:1x3 1,2:1x3 2,2:1x3 3,2:1x3 4,2:3x3 7,2:1x3 8,2:1x3 9,2:1x3"},
        {"a covered cell given columns", [](TProbeGrid* G, TForm* F) { G->Cells(3, 3)->SetCols(3); },
         "0,2:1x3 1,2:1x3 2,2:1x3 3,2:1x4 4,2:1x3 5,2:1x3 6,2:1x3 7,2:1x3 8,2:1x3 9,2:1x3"},
        {"everything merged", [](TProbeGrid* G, TForm* F) { G->MergeCells(0, 0, 9, 5); }, "0,0:10x6"},
        {"merges undone",
         [](TProbeGrid* G, TForm* F) {
             G->Cells(5, 2)->SetCols(1);
             G->Cells(0, 2)->SetRows(1);
             G->Cells(0, 2)->SetCols(1);
             G->Cells(9, 2)->SetCols(1);
         },
         "1,2:1x3 2,2:1x3 3,2:1x3 4,2:1x3 6,2:1x3 7,2:1x3 8,2:1x3"},
        {"undone and merged again",
         [](TProbeGrid* G, TForm* F) {
             G->Cells(5, 2)->SetCols(1);
             G->MergeCells(5, 2, 5, 4);
         },
         "0,2:1x3 1,2:1x3 2,2:1x3 3,2:1x3 4,2:1x3 6,2:1x3 7,2:1x3 8,2:1x3 9,2:1x3 5,2:1x3"},
        {"rows inserted", [](TProbeGrid* G, TForm* F) { G->InsertRow(3, 2, false); },
         "0,2:1x3 1,2:1x3 2,2:1x3 5,2:1x3 6,2:1x3 7,2:1x3 8,2:1x3 9,2:1x3 10,2:1x3 11,2:1x3"},
        {"a row deleted", [](TProbeGrid* G, TForm* F) { G->DeleteRow(4); },
         "0,2:1x3 1,2:1x3 2,2:1x3 3,2:1x3 4,2:1x3 5,2:1x3 6,2:1x3 7,2:1x3 8,2:1x3"},
        {"a column inserted inside the areas", [](TProbeGrid* G, TForm* F) { G->InsertCol(3, 1); },
         "0,2:1x4 1,2:1x4 2,2:1x4 3,2:1x4 4,2:1x4 5,2:1x4 6,2:1x4 7,2:1x4 8,2:1x4 9,2:1x4"},
        {"a column deleted inside the areas", [](TProbeGrid* G, TForm* F) { G->DeleteCol(3); },
         "0,2:1x2 1,2:1x2 2,2:1x2 3,2:1x2 4,2:1x2 5,2:1x2 6,2:1x2 7,2:1x2 8,2:1x2 9,2:1x2"},
        {"the merged columns deleted",
         [](TProbeGrid* G, TForm* F) {
             G->DeleteCol(2);
             G->DeleteCol(2);
         },
         ""},
        {"rows moved", [](TProbeGrid* G, TForm* F) { G->MoveRow(1, 2, 7); },
         "0,2:1x3 6,2:1x3 7,2:1x3 1,2:1x3 2,2:1x3 3,2:1x3 4,2:1x3 5,2:1x3 8,2:1x3 9,2:1x3"},
        {"columns moved", [](TProbeGrid* G, TForm* F) { G->MoveCol(0, 1, 5); },
         "0,1:1x3 1,1:1x3 2,1:1x3 3,1:1x3 4,1:1x3 5,1:1x3 6,1:1x3 7,1:1x3 8,1:1x3 9,1:1x3"},
        {"sorted", [](TProbeGrid* G, TForm* F) { G->Sort(0, true); },
         "9,2:1x3 8,2:1x3 7,2:1x3 6,2:1x3 5,2:1x3 4,2:1x3 3,2:1x3 2,2:1x3 1,2:1x3 0,2:1x3"},
        {"grouped and ungrouped",
         [](TProbeGrid* G, TForm* F) {
             G->Group(u"0", 0, true);
             G->CancelGroup();
         },
         "9,2:1x3 8,2:1x3 7,2:1x3 6,2:1x3 5,2:1x3 4,2:1x3 3,2:1x3 2,2:1x3 1,2:1x3 0,2:1x3"},
        {"merged on grown rows after an insertion",
         [](TProbeGrid* G, TForm* F) {
             G->InsertRow(0, 1, false);
             G->MergeCells(2, 0, 4, 2);
         },
         "1,2:1x3 5,2:1x3 6,2:1x3 7,2:1x3 8,2:1x3 9,2:1x3 10,2:1x3 2,0:3x5"},
        {"saved and loaded", [](TProbeGrid* G, TForm* F) { ASSERT_TRUE(Load(G, Saved(G))); }, kLedger},
        {"a load that fails",
         [](TProbeGrid* G, TForm* F) {
             std::string bytes = Saved(G);
             bytes.resize(bytes.size() / 2);
             Load(G, bytes);
             G->MergeCells(2, 1, 3, 2);
         },
         "0,2:1x3 1,2:1x3 4,2:1x3 5,2:1x3 6,2:1x3 7,2:1x3 8,2:1x3 9,2:1x3 2,1:2x4"},
        {"a file whose areas overlap",
         [](TProbeGrid* G, TForm* F) {
             ASSERT_TRUE(Load(G, OverlappingFile(F, {{0, 0}, {0, 1}, {1, 2}, {2, 1}}, 3)));
         },
         "0,0:1x4 1,2:1x3 2,1:1x3"},
    };
    const std::string fresh = Saved(Grid);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Load(Grid, fresh));
        ASSERT_EQ(List(Grid), kLedger);
        c.Change(Grid, Form);
        EXPECT_EQ(List(Grid), c.List);
        EXPECT_TRUE(SheetIsSound(Grid));
        // The list a sheet read from the file of this one holds.
        TProbeGrid copy(Form);
        copy.SetParent(Form);
        ASSERT_TRUE(Load(&copy, Saved(Grid)));
        EXPECT_EQ(Saved(&copy), Saved(Grid));
    }
}
