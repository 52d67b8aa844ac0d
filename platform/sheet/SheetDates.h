// A workbook's dates and times as texts a program keeps: the serial a sheet counts a day by,
// the process's dates and times, and a date code's own texts, each read back as the same
// serial to the millisecond.
#pragma once

#include <string>
#include <string_view>

#include "../rtl/Types.h"

namespace tarvex {

// A sheet's serial in the 1900 date system (day 1 is 1900-01-01, day 60 the 29 February that
// year never had) as the process's date and time (days from 1899-12-30), and back; false for
// a day no calendar shows (before the first, day 60, after 9999-12-31). A serial below 1 is a
// time of day alone, and stays one.
bool DateTimeOfSheetSerial(double Serial, double& DateTime);
bool SheetSerialOfDateTime(double DateTime, double& Serial);

// The serial a date or time text means, counted in the 1900 or the 1904 date system: as Code
// shows it, when Code is a date or time code that reads it, else as a date, a time, or both in
// the process's settings (with milliseconds after the seconds), else as an elapsed time
// ([h]:mm:ss, with milliseconds after the seconds). False for any other text.
bool ReadDateText(const WideString& Text, const std::string& Code, double& Serial, bool Date1904 = false);

// The serial (in the book's date system) of an ISO 8601 date, date and time ("T" between
// them, a fraction of a second, a zone after it left aside) or time of day, as a workbook
// writes a cell of dates; false for any other text.
bool ReadIsoDate(std::string_view Text, bool Date1904, double& Serial);

// The text that keeps a workbook's date or time (Serial, counted in the book's date system)
// under its date or time code: the text the code shows when it reads back as the same serial,
// else the date and time in full (the process's settings; an elapsed time as [h]:mm:ss,
// with its milliseconds where it has them); empty when no text keeps it (a day no calendar
// shows).
WideString KeptDateText(double Serial, const std::string& Code, bool Date1904);

}  // namespace tarvex
