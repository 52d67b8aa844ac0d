// The grid's formula bookkeeping and evaluation behind one interface: the list of formula
// cells, the dependants of every referenced position, recalculation after a change and in
// full passes, evaluation of one cell or a free expression, and the rewrite of references
// when rows and columns move. The grid's formula operations forward to it.
#pragma once

#include <memory>
#include <vector>

#include "../platform/rtl/Types.h"
#include "../platform/rtl/Variant.h"

namespace tarvex {

class TCellInfo;
class TCustomRyxGrid;
class TLineMap;
struct TFormulaRef;

class TFormulaEngine {
public:
    virtual ~TFormulaEngine() = default;

    // The list of formula cells, each at most once, in the order they became formulas.
    virtual void AddFormulaCell(TCellInfo* Cell) = 0;
    virtual void DeleteFormulaCell(TCellInfo* Cell) = 0;
    virtual Integer GetFormulaCount() const = 0;
    virtual void GetFormulaCells(std::vector<TCellInfo*>& Cells) const = 0;

    // The positions Formula references as seen from Cell, in the order met.
    virtual void GetFormulaCellList(TCellInfo* Cell, const WideString& Formula, std::vector<TFormulaRef>& List) = 0;
    virtual void AddFormulaCellList(Integer ARow, Integer ACol, const WideString& Formula) = 0;
    virtual void DeleteFormulaCellList(Integer ARow, Integer ACol, const WideString& Formula, bool Purge) = 0;
    // The dependants recorded under a position, oldest first.
    virtual void GetDependants(Integer ARow, Integer ACol, std::vector<TFormulaRef>& List) = 0;

    // Forgets which formulas were recalculated: a new propagation or pass begins.
    virtual void ClearUpdated() = 0;
    virtual void UpdateFormulaFromCell(Integer ARow, Integer ACol) = 0;
    // The full pass; the grid has checked the update bracket and the option.
    virtual void UpdateFormula() = 0;
    // After the cells have moved, come or gone: every listed formula's references follow the
    // rows and columns as the maps say (cells/LineMap.h), and the dependants are recorded
    // afresh; with both maps staying, only the latter. True when a formula may now read
    // other cells than before, so that a recalculation is due.
    virtual bool RewriteReferences(const TLineMap& Rows, const TLineMap& Cols) = 0;
    virtual void EvaluateFormula(TCellInfo* Cell) = 0;
    virtual Variant Evaluate(const WideString& Expression) = 0;
    // Every cell goes: the lists go as a whole first.
    virtual void Clear() = 0;

    // Nothing in progress and nothing marked as recalculated (between operations).
    virtual bool Idle() const = 0;
};

// The grid's engine: formulas compiled once and bookkeeping by position.
std::unique_ptr<TFormulaEngine> NewFormulaEngine(TCustomRyxGrid* Grid);

}  // namespace tarvex
