// The makers of the grid's parts, installed as the program starts (parts/GridParts.cpp).
#include "GridParts.h"

namespace tarvex {

TGridPartMakers& GridPartMakers() {
    static TGridPartMakers makers;
    return makers;
}

}  // namespace tarvex
