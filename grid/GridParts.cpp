// The makers of the grid's parts, installed by the published grid (parts/GridParts.cpp).
#include "GridParts.h"

namespace tarvex {

TGridPartMakers& GridPartMakers() {
    static TGridPartMakers makers;
    return makers;
}

}  // namespace tarvex
