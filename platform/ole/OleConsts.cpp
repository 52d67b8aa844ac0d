#include "platform/ole/OleConsts.h"

namespace tarvex {

WideString SOleClassNotAvailable() { return u"%s objects cannot be opened or edited here: their application is not available"; }

}  // namespace tarvex
