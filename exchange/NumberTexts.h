// Number texts as cells keep them ("1535.46", "1.234,5"), moved between the separators of
// one process and those of another, so that a grid file means the same numbers wherever it
// is read. A grid file keeps them with '.' as the point and ',' between groups of three.
#pragma once

#include <string_view>

#include "../grid/GridSheetFile.h"
#include "../platform/rtl/Types.h"

namespace tarvex {

// TNumberSeparators and the grid file's FileNumberSeparators: grid/GridSheetFile.h.

// Those the process reads and writes typed numbers with (FormatSettings).
TNumberSeparators ProcessNumberSeparators();

// Whether S is a number as a user types it with the separators Sep: blanks around it, a
// sign, digits with Sep.Group between groups of three (or no grouping), Sep.Point and
// digits, an exponent. Nothing else passes ("1.2.3", "1,5" grouped, "12 kg").
bool IsNumberText(std::u16string_view S, TNumberSeparators Sep);

// S, a number text with the separators From, written with To; false (Out untouched) for a
// text that is no number text with From, holds no separator, or would not read as the
// same number with To.
bool RetypeNumberText(std::u16string_view S, TNumberSeparators From, TNumberSeparators To, WideString& Out);

// The separators a file that does not say them was written with, from what its number texts
// show: "1535,46", "1.234,5" and "1.234.567" take a comma point, "1535.46" a point; texts
// that read either way ("1,234", "1.234") tell nothing. Where nothing tells, or as much
// tells either way, the reader's own.
class TSeparatorGuess {
public:
    void Add(std::u16string_view S);
    TNumberSeparators Guess(TNumberSeparators Reader) const;

private:
    size_t FPoint = 0, FComma = 0;            // texts that take a point, a comma point
    size_t FPointGroups = 0, FBlankGroups = 0;   // comma-point texts grouped by '.', by ' '
};

}  // namespace tarvex
