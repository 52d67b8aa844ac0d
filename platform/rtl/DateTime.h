// TDateTime: days since 1899-12-30 as a double, the fraction being the time of day. A
// negative value counts days backwards but keeps a positive time fraction (-1.25 is
// 1899-12-29 06:00), as stored values expect. Valid dates run from 0001-01-01 to 9999-12-31.
//
// Text goes through the process settings: ShortDateFormat with DateSeparator, LongTimeFormat
// with TimeSeparator. Bad input raises EConvertError naming the text.
#pragma once

#include <string_view>

#include "Types.h"

namespace tarvex {

using TDateTime = double;

constexpr Integer HoursPerDay = 24;
constexpr Integer MinsPerDay = 24 * 60;
constexpr Integer SecsPerDay = 24 * 60 * 60;
constexpr Integer MSecsPerDay = SecsPerDay * 1000;
// Days from 0001-01-01 (day 1) to 1899-12-30.
constexpr Integer DateDelta = 693594;

bool IsLeapYear(Word Year);
Word DaysInAMonth(Word Year, Word Month);

bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Date);
TDateTime EncodeDate(Word Year, Word Month, Word Day);
bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Time);
TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec);
// The time is rounded to the nearest millisecond. EConvertError for NaN, infinities and
// values outside the valid dates.
void DecodeDate(TDateTime Date, Word& Year, Word& Month, Word& Day);
void DecodeTime(TDateTime Time, Word& Hour, Word& Min, Word& Sec, Word& MSec);
void DecodeDateTime(TDateTime Value, Word& Year, Word& Month, Word& Day, Word& Hour, Word& Min,
                    Word& Sec, Word& MSec);
// 1 = Sunday ... 7 = Saturday.
Word DayOfWeek(TDateTime Date);

// The local clock.
TDateTime Date();
TDateTime Time();
TDateTime Now();

// FormatDateTime tokens (letters in either case):
//   d dd ddd dddd ddddd dddddd   day, two-digit day, short/long day name, short/long date
//   m mm mmm mmmm                month, two-digit, short/long name; m or mm right after an
//                                hour token means minutes
//   yy yyyy                      two- or four-digit year
//   h hh n nn s ss z zzz         hour, minute, second, millisecond (hours are 12-hour when an
//                                am/pm token appears)
//   am/pm a/p ampm               "am"/"pm" as written, "a"/"p", TimeAMString/TimePMString
//   c t tt                       short date + long time (time omitted at midnight), short
//                                time, long time
//   /  :                         DateSeparator, TimeSeparator
//   '...' "..."                  literal text; any other character is copied
WideString FormatDateTime(std::u16string_view Format, TDateTime Value);
WideString DateToStr(TDateTime Date);
WideString TimeToStr(TDateTime Time);
WideString DateTimeToStr(TDateTime DateTime);

// The order a date's parts are read in: the first of y, m and d in Format (outside quotes).
enum TDateOrder : uint8_t { doMDY, doDMY, doYMD };
TDateOrder DateOrder(std::u16string_view Format);

// Dates are numbers separated by DateSeparator in the order of ShortDateFormat (year, month
// and day, whichever comes first there); two numbers are month and day of the current year;
// a year of one or two digits lies within TwoDigitYearCenturyWindow years before the current
// one. Times are hour, minute, optional second and millisecond separated by TimeSeparator
// ('.' before milliseconds), optionally followed by am/pm. Blanks around are ignored.
bool TryStrToDate(std::u16string_view S, TDateTime& Value);
bool TryStrToTime(std::u16string_view S, TDateTime& Value);
// A date, a time, or a date and a time separated by blanks.
bool TryStrToDateTime(std::u16string_view S, TDateTime& Value);
TDateTime StrToDate(std::u16string_view S);
TDateTime StrToTime(std::u16string_view S);
TDateTime StrToDateTime(std::u16string_view S);
TDateTime StrToDateDef(std::u16string_view S, TDateTime Default);
TDateTime StrToDateTimeDef(std::u16string_view S, TDateTime Default);

}  // namespace tarvex
