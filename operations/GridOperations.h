// The grid's sorting, filtering, moving and finding: the part a grid makes of this library
// (grid/GridOperationsPart.h). The work is defined by concern in GridSort.cpp,
// GridFilter.cpp, GridMove.cpp and GridFind.cpp, through the grid's public operations.
#pragma once

#include <memory>

#include "../grid/GridOperationsPart.h"

namespace tarvex {

class TCustomRyxGrid;

class TGridOperations final : public TGridOperationsPart {
public:
    explicit TGridOperations(TCustomRyxGrid& AGrid) : FGrid(AGrid) {}
    TGridOperations(const TGridOperations&) = delete;
    TGridOperations& operator=(const TGridOperations&) = delete;

    bool Sort(Integer ACol, bool Asc) override;
    void QuickSort(std::vector<TSortData>& List, Integer L, Integer R, const std::vector<bool>& IsNumber) override;
    Integer Compare(const TSortData& Item1, const TSortData& Item2, const std::vector<bool>& IsNumber) override;
    bool GetSortData(Integer ACol, bool ASC, std::vector<TSortData>& List) override;

    void DoFilter() override;
    bool ResetFilter() override;

    bool MoveCol(Integer AFrom, Integer ACount, Integer ATo) override;
    bool MoveRow(Integer AFrom, Integer ACount, Integer ATo) override;
    void GetToNewCol(Integer AFrom, Integer ACount, Integer& ACol, Integer ATo) const override;
    void GetToNewRow(Integer AFrom, Integer ACount, Integer& ARow, Integer ATo) const override;

    void ShowFindDialog() override;
    void DoFind(TObject* Sender) override;

private:
    // Rewrites the references of every formula after a move (Cols: a column move).
    void FixFormulasAfterMove(bool Cols, Integer AFrom, Integer ACount, Integer ATo);

    TCustomRyxGrid& FGrid;
};

// The maker a grid's published class installs (grid/GridParts.h).
std::unique_ptr<TGridOperationsPart> MakeGridOperations(TCustomRyxGrid& Grid);

}  // namespace tarvex
