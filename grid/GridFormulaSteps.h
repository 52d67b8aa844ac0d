// The grid's own formula steps (GridFormulas.cpp): the engine, its expression component and the
// formula texts the cells share, a formula just entered evaluated, the dependency table rebuilt
// after cells moved, a name nothing resolved, another engine put in place. Made on the spot over
// the grid, holding nothing of its own; the cells, the editors, the operations, the compiled
// formulas and the tests use them.
#pragma once

#include <exception>
#include <memory>

#include "RyxGrid.h"

namespace tarvex {

class TLineMap;

class TCustomRyxGrid::TFormulaSteps {
public:
    explicit TFormulaSteps(TCustomRyxGrid& Grid) : G(Grid) {}

    /// The formula engine (its formula cells, for rewriting their references).
    TFormulaEngine* GetFormulaEngine() const { return G.FFormulas.get(); }
    /// The expression component the formula engines compile and run formulas with.
    TFatExpression* GetFormulaParser() const { return G.FFatExp; }
    /// The formula texts the grid's cells share (cells/FormulaText.h).
    TFormulaTexts& FormulaTexts();
    /// A formula just entered evaluated: its failure, its message naming the cell, for the
    /// entry to report once it is complete; null when it calculated. Failures of the formulas
    /// it reads show in their cells and are not its own.
    std::exception_ptr EvaluateEnteredFormula(TCellInfo* Cell);
    /// The dependency table afresh from every formula's text and position (after cells moved).
    void RebuildFormulaDependencies();
    /// After rows or columns were inserted, deleted or rearranged: every formula's references
    /// follow them as the maps say (cells/LineMap.h) and the dependency table is made afresh.
    /// True when a formula may now read other cells than before: a recalculation is due.
    bool FollowLines(const TLineMap& Rows, const TLineMap& Cols);
    /// A name in a formula that nothing resolved: raises EUnknownName unless it is one of the
    /// grid's own names, which count 0.
    void UnknownFormulaName(const WideString& Name) const;
    /// Another formula engine put in place, before any formula is entered (the tests' oracle).
    void SetFormulaEngine(std::unique_ptr<TFormulaEngine> Engine);

private:
    TCustomRyxGrid& G;
};

}  // namespace tarvex
