// The maker of a grid's operations part.
#include "GridOperations.h"

namespace tarvex {

std::unique_ptr<TGridOperationsPart> MakeGridOperations(TCustomRyxGrid& Grid) {
    return std::make_unique<TGridOperations>(Grid);
}

}  // namespace tarvex
