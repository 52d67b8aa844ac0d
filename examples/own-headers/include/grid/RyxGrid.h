// The program's own grid header; it includes Tarvex's under its full name.
#pragma once

#include <tarvex/grid/RyxGrid.h>

#include "cells/ValueTypes.h"

namespace myapp {

// The kind of a value the program keeps in a grid's cell.
ValueType KindOf(tarvex::TRyxGrid* Grid, int ARow, int ACol);

}  // namespace myapp
