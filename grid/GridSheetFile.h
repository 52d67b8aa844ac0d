// What the grid's own share of a grid file (GridSheetFile.cpp) and the file's reader and
// writer in exchange/ (exchange/GridFile.h) share.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../cells/CellRecord.h"
#include "../cells/LargeMemory.h"
#include "RyxGrid.h"
#include "../platform/rtl/OwnedList.h"

namespace tarvex {

class TGridObjects;   // embedded/GridObjects.h; only exchange/ makes and frees one here

// The version every grid file is written in.
constexpr Integer CurrentGridFileVersion = 14;

// The reader's messages name what they read so; a file's reader names the file instead.
constexpr std::u16string_view GridData = u"The grid data";

// Raises EReadError: the grid data is damaged, What saying how.
[[noreturn]] void GridFileMalformed(const char* What);

struct TNumberSeparators {
    WideChar Point = u'.';
    WideChar Group = u',';   // 0: no grouping
    bool operator==(const TNumberSeparators&) const = default;
};

// The form of the number texts of a grid file.
constexpr TNumberSeparators FileNumberSeparators{u'.', u','};

// What a load replaces, kept while the file is read into a fresh sheet: the sheet's lists
// (moved, not copied), its settings as the grid block holds them, where the user stood and
// the placed OLE objects and charts (the user controls stay placed).
struct TCustomRyxGrid::TSheetAside {
    Integer Rows = 0, Cols = 0;
    std::vector<TRowInfo, TLargeAllocator<TRowInfo>> RowHeights;
    std::unique_ptr<TOwnedList<TRyxColumn>> Columns;
    std::unique_ptr<TCellList> CellList;
    std::unique_ptr<TNameList> NameList, ColumnNameList;
    std::unique_ptr<TRefList<TCellInfo>> MergeCells;
    std::unique_ptr<TObjList> AutoHeightRows;
    std::unique_ptr<TFormulaEngine> Formulas;
    std::unique_ptr<TGridObjects> Objects;
    std::string Settings;
    Integer Row = -1, Col = -1, SaveIndex = -1, FocusIndex = -1;
    TRowCol SelBegin, SelEnd;
    Integer HorzPosition = 0, VertPosition = 0;
};

// The frames that change more than the sheet, kept in the file's order.
struct TCustomRyxGrid::TLaterFrames {
    std::vector<std::string> Payloads;
};

}  // namespace tarvex
