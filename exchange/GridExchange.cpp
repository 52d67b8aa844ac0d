// The maker of the grid's exchange part, which the published grid installs.
#include "GridExchange.h"

namespace tarvex {

std::unique_ptr<TGridExchangePart> MakeGridExchange(TCustomRyxGrid& Grid) {
    return std::make_unique<TGridExchange>(Grid);
}

}  // namespace tarvex
