// What the grid hands on to the library above it that sorts, filters, moves and finds: one
// operation per grid member that forwards its call (grid/GridOperationsForwards.cpp). The
// grid makes its part the first time it needs one (grid/GridParts.h); the part works on the
// grid through the grid's public operations.
#pragma once

#include <vector>

#include "../platform/rtl/Types.h"

namespace tarvex {

class TObject;
struct TSortData;

class TGridOperationsPart {
public:
    virtual ~TGridOperationsPart() = default;

    // Sorting
    virtual bool Sort(Integer ACol, bool Asc) = 0;
    virtual void QuickSort(std::vector<TSortData>& List, Integer L, Integer R, const std::vector<bool>& IsNumber) = 0;
    virtual Integer Compare(const TSortData& Item1, const TSortData& Item2, const std::vector<bool>& IsNumber) = 0;
    virtual bool GetSortData(Integer ACol, bool ASC, std::vector<TSortData>& List) = 0;

    // The auto-filter
    virtual void DoFilter() = 0;
    virtual bool ResetFilter() = 0;

    // Moving columns and rows
    virtual bool MoveCol(Integer AFrom, Integer ACount, Integer ATo) = 0;
    virtual bool MoveRow(Integer AFrom, Integer ACount, Integer ATo) = 0;
    virtual void GetToNewCol(Integer AFrom, Integer ACount, Integer& ACol, Integer ATo) const = 0;
    virtual void GetToNewRow(Integer AFrom, Integer ACount, Integer& ARow, Integer ATo) const = 0;

    // Find
    virtual void ShowFindDialog() = 0;
    virtual void DoFind(TObject* Sender) = 0;
};

}  // namespace tarvex
