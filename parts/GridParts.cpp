// The libraries above the grid give it their parts. Their makers are installed as the program
// starts, before any grid is made: the core library's link line names the symbol below, so
// this file is in every program that links the grid, whichever of its components it makes
// first (a grid, or an object container whose chart shows its points in a grid).
#include "../embedded/GridObjects.h"
#include "../exchange/GridExchange.h"
#include "../grid/GridParts.h"
#include "../operations/GridOperations.h"

namespace {

bool InstallGridPartMakers() {
    tarvex::TGridPartMakers& makers = tarvex::GridPartMakers();
    if (!makers.Exchange) makers.Exchange = tarvex::MakeGridExchange;
    if (!makers.Operations) makers.Operations = tarvex::MakeGridOperations;
    if (!makers.Objects) makers.Objects = tarvex::MakeGridObjects;
    return true;
}

}  // namespace

extern "C" const bool tarvex_grid_parts_installed;
extern "C" const bool tarvex_grid_parts_installed = InstallGridPartMakers();
