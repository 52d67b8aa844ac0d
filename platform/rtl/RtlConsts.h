// Messages of the run-time library itself (lists, streams, files, ini files, the
// registry store). The system's own texts live in its message table, not here.
#pragma once

#include <string_view>

#include "platform/rtl/Types.h"

namespace tarvex {

WideString SListIndexError();     // %d: the index
WideString SListCapacityError();  // %d: the capacity
WideString SListCountError();     // %d: the count
WideString SDuplicateString();
WideString SSortedListError();
WideString SReadError();
WideString SWriteError();
WideString SFCreateError();       // %s: the file name
WideString SFOpenError();         // %s: the file name
WideString SMemoryStreamError();
WideString SIniFileWriteError();  // %s: the file name
WideString SRegCreateFailed();    // %s: the key
WideString SRegSetDataFailed();   // %s: the value name
WideString SRegGetDataFailed();   // %s: the value name
WideString SInvalidRegType();     // %s: the value name
WideString SAssignError();        // %s, %s: the source and the target class

// Fill the first %d (or %s) of a message. Enough for the messages above, which carry
// one argument each; everything else goes through Format.
WideString FormatIntMessage(std::u16string_view Fmt, Int64 Value);
WideString FormatStrMessage(std::u16string_view Fmt, std::u16string_view Value);

}  // namespace tarvex
