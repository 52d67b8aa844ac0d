// The grid's sorting, filtering, moving and finding, handed on to its operations part
// (operations/GridOperations.h), made by the installed maker the first time one is asked for.
#include <vector>

#include "../columns/SortData.h"
#include "GridOperationsPart.h"
#include "GridParts.h"
#include "RyxGrid.h"
#include "../platform/rtl/Exceptions.h"

namespace tarvex {

TGridOperationsPart& TCustomRyxGrid::OperationsPart() const {
    if (!FOperationsPart) {
        auto make = GridPartMakers().Operations;
        if (!make)
            throw Exception(u"The grid's sorting, filtering, moving and finding were asked for, but no maker of "
                            u"them is installed (a TRyxGrid installs it)");
        FOperationsPart = make(*const_cast<TCustomRyxGrid*>(this));
    }
    return *FOperationsPart;
}

/// \details The sort range runs from GetSortBeginRow to GetSortEndRow (a bound grid's record rows). The keys compare as
/// numbers when every non-empty key is one, else as text; equal keys keep their order, and OnSortCompareFunc may decide
/// instead. Rows keep their cells, formats and records. Every formula's references follow the moved cells: a row's
/// formula reads its own row, a formula elsewhere a moved cell at its new place, and a range over the whole sort range
/// still covers it (docs/formulas.md). The sort mark shows on the column and OnSorted fires. On a grouped grid it groups
/// again with ACol as the sort column.
/// \return false when nothing was sorted: ACol out of range, a sort already running, or merged areas of unequal sizes
///         in the range (after a message box).
bool TCustomRyxGrid::Sort(Integer ACol, bool Asc) { return OperationsPart().Sort(ACol, Asc); }

/// \details A row that fails one is hidden, one that passes all is shown, and the formulas reading the rows hidden or
/// shown are recalculated. OnBeforeFilter may refuse; OnFiltered follows. Does nothing on a grouped grid.
void TCustomRyxGrid::DoFilter() { OperationsPart().DoFilter(); }

/// \details Call DoFilter() to show the rows again (and recalculate the formulas reading them).
bool TCustomRyxGrid::ResetFilter() { return OperationsPart().ResetFilter(); }

/// \details The block starts at ATo (moving left) or ends at ATo (moving right); merged areas cut by the move are
/// split, and formulas follow: a reference takes its column's new place, an end of a range only while the range keeps
/// its direction (docs/formulas.md).
/// \return true when moved (or AFrom equals ATo); false when ACount < 1, ATo lies inside the block, or a column is out
///         of range.
bool TCustomRyxGrid::MoveCol(Integer AFrom, Integer ACount, Integer ATo) {
    return OperationsPart().MoveCol(AFrom, ACount, ATo);
}

/// \details On a bound grid a move that touches title or footer rows makes them data rows. Formulas follow as with
/// MoveCol.
bool TCustomRyxGrid::MoveRow(Integer AFrom, Integer ACount, Integer ATo) {
    return OperationsPart().MoveRow(AFrom, ACount, ATo);
}

void TCustomRyxGrid::GetToNewCol(Integer AFrom, Integer ACount, Integer& ACol, Integer ATo) const {
    OperationsPart().GetToNewCol(AFrom, ACount, ACol, ATo);
}

void TCustomRyxGrid::GetToNewRow(Integer AFrom, Integer ACount, Integer& ARow, Integer ATo) const {
    OperationsPart().GetToNewRow(AFrom, ACount, ARow, ATo);
}

void TCustomRyxGrid::ShowFindDialog() { OperationsPart().ShowFindDialog(); }

}  // namespace tarvex
