// The kind of value a cell holds; it decides which keys the editor accepts and how the
// text is shown. The order is stored in cell records and must not change.
#pragma once

#include <cstdint>

namespace tarvex {

enum TValueType : uint8_t {
    vtString,
    vtWord,
    vtInteger,
    vtFloat,
    vtNegInt,
    vtPosFloat,
    vtNegFloat,
    vtCurrency,
    vtPercent,
    vtChineseCurrency,
    vtChineseLongCurr,
    vtChineseShortCurr,
    vtChineseDate
};

}  // namespace tarvex
