// The grid's formula operations: they forward to its formula engine, which keeps the list
// of formula cells, the dependants of every referenced position, recalculation and the
// rewrite of references. Here too: the lookups by name and the unit's formula routines.
#include "GridFormulas.h"

#include "../cells/CellInfo.h"
#include "../cells/CellReference.h"
#include "../cells/FormulaErrors.h"
#include "../cells/FormulaText.h"
#include "../cells/LineMap.h"
#include "../cells/NameList.h"
#include "../columns/RyxColumn.h"
#include "FormulaEngine.h"
#include "GridFormulaSteps.h"
#include "GridStructureSteps.h"
#include "RyxGrid.h"
#include "../platform/rtl/Strings.h"

namespace tarvex {

// --- Forwarded to the engine ------------------------------------------------------------------------

void TCustomRyxGrid::AddFormulaCell(TCellInfo* Cell) {
    if (Cell) FFormulas->AddFormulaCell(Cell);
}

void TCustomRyxGrid::DeleteFormulaCell(TCellInfo* Cell) {
    if (FFormulas) FFormulas->DeleteFormulaCell(Cell);
}

Integer TCustomRyxGrid::GetFormulaCount() const { return FFormulas ? FFormulas->GetFormulaCount() : 0; }

void TCustomRyxGrid::GetFormulaCellList(TCellInfo* Cell, const WideString& Formula, std::vector<TFormulaRef>& List) {
    FFormulas->GetFormulaCellList(Cell, Formula, List);
}

void TCustomRyxGrid::AddFormulaCellList(Integer ARow, Integer ACol, const WideString& Formula) {
    FFormulas->AddFormulaCellList(ARow, ACol, Formula);
}

void TCustomRyxGrid::DeleteFormulaCellList(Integer ARow, Integer ACol, const WideString& Formula, bool Purge) {
    if (FFormulas) FFormulas->DeleteFormulaCellList(ARow, ACol, Formula, Purge);
}

/// \details Does nothing inside an update bracket, nor without Force while agoAutoCalFormula is off.
void TCustomRyxGrid::UpdateFormula(bool Force) {
    if (FUpdateCount > 0 || (!Force && !FOptions.Contains(agoAutoCalFormula))) return;
    ++FFormulaPasses;
    FFormulas->UpdateFormula();
}

void TCustomRyxGrid::ResetFormula(Integer Index, Integer Count, Integer Kind, bool Clamp, bool Recalc) {
    TLineMap rows, cols;
    if (Clamp) rows = TLineMap::PulledTo(FRows - FFooterRows - 1);
    else if (Kind == 1) rows = TLineMap::Inserted(Index, Count);
    else if (Kind == 2) cols = TLineMap::Inserted(Index, Count);
    else if (Kind == 3) rows = TLineMap::Deleted(Index, Count);
    else if (Kind == 4) cols = TLineMap::Deleted(Index, Count);
    // The sort and filter ranges follow the rows as the formulas do.
    const bool recalc = cols.Stays() ? TStructureSteps(*this).FollowRows(rows) : FFormulas->RewriteReferences({}, cols);
    if (recalc && Recalc) UpdateFormula(false);
}

bool TCustomRyxGrid::TStructureSteps::FollowRows(const TLineMap& Rows) {
    G.FSort.FollowRows(Rows, G.FRows);
    return G.FFormulas->RewriteReferences(Rows, {});
}

// After cells have changed places (moving): every formula is found again at its cell and its
// references recorded anew, nothing rewritten.
void TCustomRyxGrid::TFormulaSteps::RebuildFormulaDependencies() { G.FFormulas->RewriteReferences({}, {}); }

bool TCustomRyxGrid::TFormulaSteps::FollowLines(const TLineMap& Rows, const TLineMap& Cols) {
    return G.FFormulas->RewriteReferences(Rows, Cols);
}

void TCellInfo::EvaluateFormula() { TCustomRyxGrid::TFormulaSteps(*FOwner).GetFormulaEngine()->EvaluateFormula(this); }

TFormulaTexts& TCustomRyxGrid::TFormulaSteps::FormulaTexts() {
    if (!G.FFormulaTexts) G.FFormulaTexts = std::make_unique<TFormulaTexts>();
    return *G.FFormulaTexts;
}

std::exception_ptr TCustomRyxGrid::TFormulaSteps::EvaluateEnteredFormula(TCellInfo* Cell) {
    try {
        G.FFormulas->EvaluateFormula(Cell);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const Exception& e) {
        // The message says which cell, for the entry may have been made anywhere.
        return std::make_exception_ptr(
            Exception(CellLabel(Cell->GetRow(), Cell->GetCol()) + u": " + e.GetMessage()));
    }
    return nullptr;
}

/// \details The expression has no leading "=" (as "A1*2+SUM(B1:B3)"); referenced formulas give their stored values.
/// See docs/formulas.md.
/// \throws Exception naming the fault for a malformed expression; EUnknownName for a name nothing resolves.
Variant TCustomRyxGrid::Evaluate(const WideString& Expression) { return FFormulas->Evaluate(Expression); }

void TCustomRyxGrid::DoEvaluate(TObject* Sender, const WideString& Eval, const TVariantArray& Args,
                                Integer ArgCount, Variant& Value, bool& Done) {
    Done = false;
    if (OnEvaluate) OnEvaluate(Sender, Eval, Args, ArgCount, Value, Done);
}

void TCustomRyxGrid::TFormulaSteps::UnknownFormulaName(const WideString& Name) const {
    // The keyword "Above" where it stands for no range, and the names of cells and columns,
    // reach the formula component unchanged, for an OnEvaluate handler to answer; unanswered
    // they count 0, as they always have. Any other name is a mistake in the formula.
    if (SameText(Name, u"Above") || G.CellByName(Name) || G.ColumnByName(Name)) return;
    throw EUnknownName(Name);
}

void TCustomRyxGrid::TFormulaSteps::SetFormulaEngine(std::unique_ptr<TFormulaEngine> Engine) {
    G.FFormulas = std::move(Engine);
}

// --- What the engine reads and writes -----------------------------------------------------------------

bool FormulaHiddenRow(const TCustomRyxGrid* Grid, Integer ARow) {
    if (Grid->GetGrouped() || Grid->GetIncludeHiddenData()) return false;
    const TRowInfo* r = Grid->GetRowInfo(ARow);
    return r && r->Height <= 0;
}

bool FormulaHiddenCol(const TCustomRyxGrid* Grid, Integer ACol) {
    if (Grid->GetGrouped() || Grid->GetIncludeHiddenData() || ACol < 0 || ACol >= Grid->GetCols()) return false;
    TRyxColumn* c = Grid->Columns(ACol);
    return c && c->GetWidth() <= 0;
}

bool FormulaBlockFits(const TCustomRyxGrid* Grid, Integer Top, Integer Left, Integer Bottom, Integer Right) {
    const Int64 area = (static_cast<Int64>(Bottom) - Top + 1) * (static_cast<Int64>(Right) - Left + 1);
    return area <= static_cast<Int64>(Grid->GetRows()) * Grid->GetCols() + (Int64(1) << 20);
}

namespace {

bool CellInView(const TCustomRyxGrid* Grid, Integer ARow, Integer ACol) {
    // The rows and columns a repaint of the view may draw: the frozen ones and the scrolled
    // region between its first and last (partly) shown row and column.
    const bool row = (ARow >= Grid->GetTopRow() && ARow <= Grid->GetBottomRow()) ||
                     (Grid->CheckFixRowCount() && ARow >= 0 && ARow < Grid->GetFixRowCount());
    const bool col = (ACol >= Grid->GetLeftCol() && ACol <= Grid->GetRightCol()) ||
                     (Grid->CheckFixColCount() && ACol >= 0 && ACol < Grid->GetFixColCount());
    return row && col;
}

}  // namespace

void RepaintFormulaCell(TCustomRyxGrid* Grid, TCellInfo* Cell) {
    if (!Grid->HandleAllocated() || Grid->GetDestroying()) return;
    // Most recalculated cells are far outside the view: a cell of one row and column is
    // passed over by its row and column alone, before any rectangle is worked out.
    if (Cell->GetNeedDraw() && Cell->GetRows() < 2 && Cell->GetCols() < 2 &&
        !CellInView(Grid, Cell->GetRow(), Cell->GetCol()))
        return;
    Grid->UpdateCell(Grid->GetCanvas(), Cell, 0, 0, false, false);
}

// --- Names and the unit's formula routines ------------------------------------------------------------

/// \details Case does not matter.
TCellInfo* TCustomRyxGrid::CellByName(const WideString& Name) const {
    TCellInfo* cell = nullptr;
    if (Name.empty() || !FNameList->Find(AnsiUpperCase(Name), cell)) return nullptr;
    return cell;
}

/// \details Case does not matter.
TRyxColumn* TCustomRyxGrid::ColumnByName(const WideString& Name) const {
    TRyxColumn* column = nullptr;
    if (Name.empty() || !FColumnNameList->Find(AnsiUpperCase(Name), column)) return nullptr;
    return column;
}

bool TCustomRyxGrid::IsFormulaText(std::u16string_view Text) { return tarvex::IsFormulaText(Text); }

WideString TCustomRyxGrid::ColToText(Integer ACol) const { return AnsiToWide(ColToColText(ACol)); }

/// \details Case does not matter. Text holding anything but letters answers no meaningful column.
Integer TCustomRyxGrid::TextToCol(const WideString& Text) const { return ColTextToCol(WideToAnsi(Text)); }

WideString IncFormulaRow(const TCustomRyxGrid*, std::u16string_view Formula, Integer Delta) {
    return IncFormulaRow(Formula, Delta);
}

bool FormulaReadsRow(const TCustomRyxGrid* Grid, Integer ARow) {
    if (FormulaHiddenRow(Grid, ARow)) return false;
    const TRowInfo* info = Grid->GetRowInfo(ARow);
    return !info || info->RowType == 0;
}

bool FormulaReads(const TCustomRyxGrid* Grid, Integer ARow, Integer ACol) {
    return ACol < Grid->GetCols() && !FormulaHiddenCol(Grid, ACol) && FormulaReadsRow(Grid, ARow);
}

}  // namespace tarvex
