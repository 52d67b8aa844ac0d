// The grid's first formula engine, kept as the reference the compiled engine is compared
// with: every formula rewritten as text on every evaluation (references and ranges replaced
// by the values written out, the result handed to the formula component), the bookkeeping
// in hash tables keyed by "row-col" texts and in pointer lists.
#pragma once

#include <memory>
#include <string>

#include "grid/FormulaEngine.h"

namespace tarvex {
class TCustomRyxGrid;
}

namespace tarvex::test {

std::unique_ptr<TFormulaEngine> NewFormulaOracle(TCustomRyxGrid* Grid);
// What the oracle holds in progress: its evaluation guard, propagation guard and marks.
std::string DescribeOracle(TFormulaEngine* Oracle);

}  // namespace tarvex::test
