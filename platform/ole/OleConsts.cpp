/*
 * Returns the OLE layer's message patterns, with %s where names or reasons go.
 */
#include "OleConsts.h"

namespace tarvex {

WideString SOleClassNotAvailable() { return u"%s objects cannot be opened or edited here: their application is not available"; }
WideString SIconFileNotLoaded() { return u"%s cannot be used as an icon: %s"; }

}  // namespace tarvex
