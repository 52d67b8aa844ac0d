// The kind of value a cell holds; it decides which keys the editor accepts and how the
// text is shown. The order is stored in cell records and must not change.
#pragma once

#include <cstdint>

namespace tarvex {

/// The kind of value a cell holds (TCellInfo::SetValueType, TRyxColumn::SetValueType): the
/// keys its editor accepts, and how its text is shown with the cell's Digits, thousand
/// separators and TrimZero. A text starting with "=" is a formula whatever the type. The
/// order is stored in cell records and must not change.
enum TValueType : uint8_t {
    vtString,             ///< any text, shown as typed (the default)
    vtWord,               ///< a whole number of 0 or more, digits only; with thousand separators shown as a 16-bit number (larger ones wrap)
    vtInteger,            ///< a whole number with its sign
    vtFloat,              ///< a number with Digits decimals
    vtNegInt,             ///< a whole number of 0 or less: "-" first, then digits
    vtPosFloat,           ///< a number of 0 or more with Digits decimals
    vtNegFloat,           ///< a number of 0 or less with Digits decimals
    vtCurrency,           ///< an amount with Digits decimals; in a ledger, one column per digit, with ShowCurrencyLine
    vtPercent,            ///< a fraction shown as a percentage: 0.125 is "12.5%" with Digits 3 (Digits - 2 decimals)
    vtChineseCurrency,    ///< an amount in a ledger, its digits as capital Chinese numerals
    vtChineseLongCurr,    ///< an amount spelled in capital Chinese numerals with every unit: 10 is "壹拾零元零角零分"
    vtChineseShortCurr,   ///< an amount spelled in capital Chinese numerals as spoken: 1005 is "壹仟零伍元整"
    vtChineseDate         ///< any text; a date is shown in Chinese numerals with 年, 月 and 日, other text as typed
};

}  // namespace tarvex
