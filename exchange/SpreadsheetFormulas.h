// A grid formula written for a sheet so that the sheet computes what the grid shows: the grid
// reads a range without its group headers, footers and totals, without hidden rows and columns
// outside a grouping, and the sheet holds the exported rows and columns closed up. Each range
// becomes the rectangles of the sheet cells the grid reads, each reference the place its cell
// was written to.
#pragma once

#include <cstdint>
#include <vector>

#include "../platform/rtl/Types.h"

namespace tarvex {

class TCustomRyxGrid;

class TSheetFormulaWriter {
public:
    // RowIndex and ColIndex give each grid row and column its exported position (-1 when left
    // out); exported rows start at sheet row RowOffset + 1.
    TSheetFormulaWriter(const TCustomRyxGrid* Grid, const std::vector<int32_t>& RowIndex,
                        const std::vector<int32_t>& ColIndex, int32_t RowOffset);

    // The sheet's formula for the formula of grid cell (Row, Col); false when no sheet formula
    // computes the same: a reference to a cell the grid reads as empty or that was not
    // written, a range spread over several rectangles where one operand is due, a range of
    // nothing the grid reads, too long a formula.
    bool Write(const WideString& Formula, Integer Row, Integer Col, WideString& Out) const;

private:
    struct TRun {
        int32_t First, Last;   // sheet positions, 1-based
    };
    // The grid rows or columns formulas read, in runs that lie side by side in the sheet, so
    // that a range is written in steps of runs, not of rows: a sheet of running totals
    // costs no more than its formulas' lengths.
    struct TAxis {
        TAxis(const std::vector<int32_t>& Index, int32_t Offset, int32_t Limit, const std::vector<bool>& Reads);
        // The runs from First to Last; false when one of the positions read was not written.
        // Positions past the grid's last follow its last written one in the sheet, as they
        // would follow it in the grid: a range reaching past the data keeps its reach.
        bool Runs(Integer First, Integer Last, std::vector<TRun>& Out) const;
        Integer Count() const { return Integer(FIndex.size()); }
        // The first sheet position past the grid's last.
        int64_t FirstPast() const { return int64_t(FOffset) + FWritten + 1; }

    private:
        const std::vector<int32_t>& FIndex;
        int32_t FOffset, FLimit;
        int32_t FWritten = 0;   // sheet positions the grid's positions take
        // Per position: the first read at or after it, the last read at or before it, and for
        // a position read the last one of its run (-1 for one not written).
        std::vector<int32_t> FNext, FPrevious, FRunEnd;
    };

    const TCustomRyxGrid* G;
    TAxis FRows, FCols;
};

}  // namespace tarvex
