// The parts of a grid's work that live in the libraries above it. Each library gives a maker;
// a grid makes its part the first time it needs it.
#pragma once

#include <memory>

namespace tarvex {

class TCustomRyxGrid;
class TGridExchangePart;
class TGridOperationsPart;
class TGridObjectsLink;

struct TGridPartMakers {
    std::unique_ptr<TGridExchangePart> (*Exchange)(TCustomRyxGrid&) = nullptr;
    std::unique_ptr<TGridOperationsPart> (*Operations)(TCustomRyxGrid&) = nullptr;
    std::unique_ptr<TGridObjectsLink> (*Objects)(TCustomRyxGrid&) = nullptr;
};

TGridPartMakers& GridPartMakers();   // defined in grid/

}  // namespace tarvex
