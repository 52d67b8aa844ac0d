// Messages of the OLE layer.
#pragma once

#include "../rtl/Types.h"

namespace tarvex {

WideString SOleClassNotAvailable();   // %s: the object's type name
WideString SIconFileNotLoaded();      // %s: the file, %s: why

}  // namespace tarvex
