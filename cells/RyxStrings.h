// The library's string list: item lists of combo and radio cells and columns, column
// titles and the pieces of split texts.
#pragma once

#include "../platform/rtl/StringList.h"

namespace tarvex {

class TRyxStrings : public TStringList {
public:
    TRyxStrings() = default;
};

}  // namespace tarvex
