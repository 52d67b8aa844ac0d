// Currency amounts spelled in the uppercase Chinese numerals of cheques and invoices.
#pragma once

#include "../platform/rtl/Currency.h"
#include "../platform/rtl/Types.h"

namespace tarvex {

// As spoken, with runs of zeros collapsed: 1005 is "壹仟零伍元整", 0.5 "元.伍角".
WideString ChineseMoney(Currency Value);
// Every digit position with its unit: 10 is "壹拾零元零角零分".
// Both give "零元" for zero and put "负" before the spelling of a negative amount's magnitude.
WideString ChineseFullMoney(Currency Value);

}  // namespace tarvex
