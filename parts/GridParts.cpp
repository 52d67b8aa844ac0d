// The published grid: the libraries above the grid give it their parts.
#include "../embedded/GridObjects.h"
#include "../exchange/GridExchange.h"
#include "../grid/GridParts.h"
#include "../grid/RyxGrid.h"
#include "../operations/GridOperations.h"

namespace tarvex {

TRyxGrid::TRyxGrid(TComponent* AOwner) : TCustomRyxGrid(AOwner) {
    TGridPartMakers& makers = GridPartMakers();
    if (!makers.Exchange) makers.Exchange = MakeGridExchange;
    if (!makers.Operations) makers.Operations = MakeGridOperations;
    if (!makers.Objects) makers.Objects = MakeGridObjects;
}

}  // namespace tarvex
