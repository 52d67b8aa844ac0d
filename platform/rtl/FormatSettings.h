// The process-wide number, currency, date and time settings that the conversion and
// formatting routines read. They start with the values of a Chinese (PRC) desktop and are
// changed by the host at start-up (the grid sets "yyyy-mm-dd" with '-').
//
// Everything runs on the UI thread; the settings are plain globals without locking.
#pragma once

#include "Types.h"

namespace tarvex {

struct TFormatSettings {
    WideString CurrencyString;
    Byte CurrencyFormat = 0;   // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    Byte NegCurrFormat = 0;    // the sixteen negative patterns, 0 "($1)" ... 15 "(1 $)"
    WideChar ThousandSeparator = u',';   // 0 means no grouping
    WideChar DecimalSeparator = u'.';
    Byte CurrencyDecimals = 2;
    WideChar DateSeparator = u'-';
    WideString ShortDateFormat;
    WideString LongDateFormat;
    WideChar TimeSeparator = u':';
    WideString TimeAMString;
    WideString TimePMString;
    WideString ShortTimeFormat;
    WideString LongTimeFormat;
    WideString ShortMonthNames[12];
    WideString LongMonthNames[12];
    WideString ShortDayNames[7];   // Sunday first
    WideString LongDayNames[7];
    // A two-digit year is placed within this many years before the current year.
    Word TwoDigitYearCenturyWindow = 50;
};

// The values every process starts with.
TFormatSettings DefaultFormatSettings();

extern TFormatSettings FormatSettings;

// The classic global names, aliases of the fields above.
inline WideString& CurrencyString = FormatSettings.CurrencyString;
inline Byte& CurrencyFormat = FormatSettings.CurrencyFormat;
inline Byte& NegCurrFormat = FormatSettings.NegCurrFormat;
inline WideChar& ThousandSeparator = FormatSettings.ThousandSeparator;
inline WideChar& DecimalSeparator = FormatSettings.DecimalSeparator;
inline Byte& CurrencyDecimals = FormatSettings.CurrencyDecimals;
inline WideChar& DateSeparator = FormatSettings.DateSeparator;
inline WideString& ShortDateFormat = FormatSettings.ShortDateFormat;
inline WideString& LongDateFormat = FormatSettings.LongDateFormat;
inline WideChar& TimeSeparator = FormatSettings.TimeSeparator;
inline WideString& TimeAMString = FormatSettings.TimeAMString;
inline WideString& TimePMString = FormatSettings.TimePMString;
inline WideString& ShortTimeFormat = FormatSettings.ShortTimeFormat;
inline WideString& LongTimeFormat = FormatSettings.LongTimeFormat;
inline Word& TwoDigitYearCenturyWindow = FormatSettings.TwoDigitYearCenturyWindow;

}  // namespace tarvex
