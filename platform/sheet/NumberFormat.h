// Number format codes of workbooks: the text a number shows through one, and how close a
// grid's own number types come to it. A code is read once and kept, so a sheet of a million
// cells in a few formats reads a few codes.
#pragma once

#include <cstdint>
#include <string>

namespace tarvex {

// The text a number shows through a format code, as the spreadsheet application shows it:
// up to four sections (positive; negative; zero; text), conditions ("[>999]") choosing the
// section, colours (shown as nothing), quoted texts and escaped characters, "_x" as a space,
// "*x" fills (left out), "[$symbol-locale]", digits 0 # ?, thousands separators and scaling
// commas, percentages, exponents (E+ E- e+ e-), fractions with placed or fixed denominators,
// "General" with texts around it, and "@" (a number under a format for texts shows as General).
// Numbers are rounded as shown (halves away from zero) from their 15 significant digits.
// Dates and times show through codes of y, m, d, h, s, AM/PM and elapsed [h], [m], [s],
// counted in days from the book's date system: 1900 (day 1 is 1900-01-01, day 60 the
// 29 February that year never had) or 1904 (day 0 is 1904-01-01). A number the code has no
// section for shows as General; one that is no day a calendar has (a negative number, one past
// 9999-12-31, the 1900 system's day 0 where the code shows a day) as "###", as the spreadsheet
// application fills its cell with '#'; never as another day or a broken text.
std::string FormatSheetNumber(double Value, const std::string& Format, bool Date1904 = false);
// The code of a built-in number format that a file names by its id alone, as the spreadsheet
// application shows it (the installation-dependent ids 27 to 36 and 50 to 58 as a simplified
// Chinese one does); empty for General and the ids it does not define.
std::string SheetBuiltInFormat(unsigned Id);

// How a number shows through a format in terms a grid's number types say: as General does,
// as a plain number (a minus, digits, thousands separators, decimals; the pads and fills of
// the format around it and a colour mean nothing to the digits), as a percentage of that
// kind, as a date or time (which only the format itself shows), or as some other text
// (exponents, fractions, scaling, conditions, texts beside or between the digits), which no
// grid number type shows.
struct TSheetNumberLook {
    enum TKind : uint8_t { nlGeneral, nlPlain, nlPercent, nlOther, nlDate } Kind = nlGeneral;
    int Decimals = 0;   // the decimals the number shows (trailing optional places left out)
    bool Thousands = false, Currency = false;   // a currency symbol beside the digits
    std::string Symbol;                         // that symbol
};
TSheetNumberLook SheetNumberLook(double Value, const std::string& Format);
// The parts of a date and time a format code shows a number as (its first section): a day
// (years, months, days) and a time of day (hours, minutes, seconds, AM/PM, elapsed [h], [m],
// [s]); neither for a format of numbers.
struct TSheetDateParts {
    bool Day = false, Time = false;
};
TSheetDateParts SheetDateParts(const std::string& Format);
// The number (days counted in the book's date system, a time of day or an elapsed time as
// their fraction) that a date or time code shows as Text, exactly as FormatSheetNumber shows
// it; false when Text is no such number's text, and for a code that shows a day without its
// year or a fraction of a second.
bool ReadSheetDate(const std::string& Text, const std::string& Format, double& Value, bool Date1904 = false);
// Shortest text of a number as General shows it.
std::string SheetNumberText(double Value);
// A number as a text that reads back as the number shown: what its format shows when that is
// a plain number (a minus, digits with thousands separators, decimals; the blanks and pads of
// the format around it are no part of it), else the number as General shows it.
std::string SheetNumberValueText(double Value, const std::string& Format);

}  // namespace tarvex
