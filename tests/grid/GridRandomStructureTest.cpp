// Random sequences of structural operations from a fixed seed, on small and large grids,
// with the sheet's invariants checked after every step.
#include <random>
#include <string>

#include "grid/SheetInvariants.h"
#include "platform/rtl/OwnedList.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// The parameter tuple is rows, columns and steps. Each case gets a fresh fixture with the engine
// seeded anew, so a case does not depend on which others ran before it.
class RandomStructureTest : public GridTest, public ::testing::WithParamInterface<std::tuple<int, int, int>> {
protected:
    // Both ends are included, and Lo must not exceed Hi.
    Integer Pick(Integer Lo, Integer Hi) { return std::uniform_int_distribution<Integer>(Lo, Hi)(Rng); }
    std::mt19937 Rng{20240517};
};

}  // namespace

TEST_P(RandomStructureTest, EveryStepLeavesASoundSheet) {
    const auto [rows, cols, steps] = GetParam();
    Grid->SetGridType(Pick(0, 1) ? gtExcel : gtInvoice);
    Grid->SetCols(cols);
    Grid->SetRows(rows);
    Grid->SetFixRowCount(Pick(0, 2));
    // At most 40 picks: one for the 1 x 1 sheet, 20 for 5 x 4 and 40 for 2000 x 30. Picks may hit
    // the same cell twice.
    for (Integer i = 0; i < std::min(rows * cols, 40); ++i)
        Cell(Pick(0, rows - 1), Pick(0, cols - 1))->SetBackColor(static_cast<TColor>(i));
    std::string trail;
    for (int step = 0; step < steps; ++step) {
        const Integer r = Grid->GetRows(), c = Grid->GetCols();
        // The range runs one past the sheet on both sides: with 5 rows, row is -1 to 5 while 0 to
        // 4 exist. Out of range targets must leave a sound sheet too.
        const Integer row = Pick(-1, r), col = Pick(-1, c);
        const int op = Pick(0, 19);
        // Written before the operation runs, so a failure message ends with the step that caused
        // it.
        trail += std::to_string(op) + "(" + std::to_string(row) + "," + std::to_string(col) + ") ";
        switch (op) {
            case 0: Grid->InsertRow(row, Pick(1, 2), Pick(0, 1)); break;
            case 1: Grid->AppendRow(1, Pick(0, 1)); break;
            case 2:
            case 3:
            case 4: Grid->DeleteRow(row); break;
            case 5: Grid->InsertCol(col, Pick(1, 2)); break;
            case 6: Grid->AppendCol(1, Pick(0, 1)); break;
            case 7:
            case 8: Grid->DeleteCol(col); break;
            case 9:
            case 10: Grid->MergeCells(row, col, row + Pick(0, 3), col + Pick(0, 2)); break;
            case 11:
                // Without a merged area the index range would be 0 to -1, which Pick cannot take.
                if (Grid->GetMergeCount() > 0) {
                    auto* m = static_cast<TCellInfo*>(Grid->FMergeCells->Get(Pick(0, Grid->GetMergeCount() - 1)));
                    // The area is shrunk to one cell through its own cell's setters, not through a
                    // grid method.
                    m->SetRows(1);
                    m->SetCols(1);
                }
                break;
            case 12: Grid->SetRowHeight(row, Pick(0, 40)); break;
            case 13: Grid->SetColWidth(col, Pick(0, 90)); break;
            case 14: Grid->SetRowVisible(row, !Grid->GetRowVisible(row)); break;
            case 15: Grid->SetColVisible(col, !Grid->GetColVisible(col)); break;
            case 16: Grid->SetFocusCell(row, col); break;
            case 17: Grid->SelectCells(row, col, Pick(0, r), Pick(0, c)); break;
            case 18: Grid->InsertRow(row, 1, true); break;
            default: Grid->InsertCol(col, 1); break;
        }
        ASSERT_TRUE(SheetIsSound(Grid)) << "after " << trail;
        // An emptied grid grows again so that the sequence goes on.
        if (Grid->GetRows() == 0) Grid->AppendRow(Pick(1, 3), false);
        if (Grid->GetCols() == 0) Grid->AppendCol(Pick(1, 3), false);
        ASSERT_TRUE(SheetIsSound(Grid)) << "after " << trail;
        // Only the last 1000 characters are kept, so a long trail may begin in the middle of a
        // step.
        if (trail.size() > 2000) trail.erase(0, trail.size() - 1000);
    }
}

INSTANTIATE_TEST_SUITE_P(Grids, RandomStructureTest,
                         ::testing::Values(std::make_tuple(1, 1, 300), std::make_tuple(5, 4, 600),
                                           std::make_tuple(2000, 30, 60)));
