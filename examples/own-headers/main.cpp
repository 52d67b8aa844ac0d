// Prints the kind and value of a cell: the program's cells/ValueTypes.h and grid/RyxGrid.h
// beside Tarvex's headers of the same names.
#include <cstdio>

#include <tarvex/cells/CellInfo.h>
#include <tarvex/platform/rtl/Strings.h>
#include <tarvex/platform/vcl/Forms.h>

#include "cells/ValueTypes.h"
#include "grid/RyxGrid.h"

namespace myapp {

ValueType KindOf(tarvex::TRyxGrid* Grid, int ARow, int ACol) {
    return Grid->Cells(ARow, ACol)->GetValueType() == tarvex::vtString ? ValueType::Text : ValueType::Number;
}

}  // namespace myapp

int main() {
    using namespace tarvex;
    Application()->Initialize(false);
    auto* form = new TForm(Application());
    auto* grid = new TRyxGrid(form);
    grid->SetParent(form);
    grid->Cells(0, 0)->SetText(u"2.5");
    grid->Cells(0, 0)->SetValueType(vtFloat);
    const bool number = myapp::KindOf(grid, 0, 0) == myapp::ValueType::Number;
    std::printf("A1 holds a %s: %s\n", number ? "number" : "text",
                WideToUtf8(grid->Cells(0, 0)->GetDisplayText()).c_str());
    DoneApplication();
    return number ? 0 : 1;
}
