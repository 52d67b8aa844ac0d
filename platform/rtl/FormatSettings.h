// The process-wide number, currency, date and time settings that the conversion and
// formatting routines read. They start with the values of a Chinese (PRC) desktop and are
// changed by the host at start-up (the grid sets "yyyy-mm-dd" with '-').
//
// Everything runs on the UI thread; the settings are plain globals without locking.
#pragma once

#include "Types.h"

namespace tarvex {

/// The number, currency, date and time conventions that conversions and formatting read:
/// `FloatToStr`, `FormatFloat`, `StrToDate`, a grid's number and date cells. One process-wide
/// copy, \ref FormatSettings, is read at each call: change its fields at start-up (after a grid
/// exists: the first grid sets ShortDateFormat to "yyyy-mm-dd" and DateSeparator to '-').
/// Plain data with no locking: change it on the thread that runs the application only.
struct TFormatSettings {
    /// The currency sign; "￥" (full-width, so that it survives code page 936) by default.
    WideString CurrencyString;
    /// Where the sign goes on a positive amount: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $" ($ the
    /// sign, 1 the number); other values read as 0.
    Byte CurrencyFormat = 0;
    /// The pattern of a negative amount, 0 to 15: 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)",
    /// 5 "-1$", 6 "1-$", 7 "1$-", 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1", 13 "1- $",
    /// 14 "($ 1)", 15 "(1 $)"; others read as 0. The default is 2.
    Byte NegCurrFormat = 0;
    /// Groups thousands in formatted numbers (','); 0 means no grouping.
    WideChar ThousandSeparator = u',';
    /// Separates the decimals in numbers written and read ('.').
    WideChar DecimalSeparator = u'.';
    /// The decimals of a currency amount (2).
    Byte CurrencyDecimals = 2;
    /// Stands for "/" in date formats and separates the parts of a date read ('-').
    WideChar DateSeparator = u'-';
    /// The format of a date written short, "yyyy-m-d" by default ("yyyy-mm-dd" once a grid
    /// exists); the order of its y, m and d also decides how a date read is taken apart.
    WideString ShortDateFormat;
    /// The format of a date written in full, "yyyy'年'm'月'd'日'" by default.
    WideString LongDateFormat;
    /// Stands for ":" in time formats (':').
    WideChar TimeSeparator = u':';
    /// What "ampm" writes before noon ("上午").
    WideString TimeAMString;
    /// What "ampm" writes from noon on ("下午").
    WideString TimePMString;
    /// The format of a time written short ("h:mm").
    WideString ShortTimeFormat;
    /// The format of a time written in full ("h:mm:ss").
    WideString LongTimeFormat;
    /// The month names "mmm" writes, January first ("一月" ...).
    WideString ShortMonthNames[12];
    /// The month names "mmmm" writes, January first.
    WideString LongMonthNames[12];
    /// The day names "ddd" writes, Sunday first ("星期日" ...).
    WideString ShortDayNames[7];
    /// The day names "dddd" writes, Sunday first.
    WideString LongDayNames[7];
    /// A two-digit year read is placed in the hundred years that begin this many years before
    /// the current one (50); 0 places it in the current century.
    Word TwoDigitYearCenturyWindow = 50;
};

/// The settings every process starts with (a Chinese desktop's); assign them to
/// \ref FormatSettings to undo a program's changes.
TFormatSettings DefaultFormatSettings();

/// The process's settings, read by every conversion at the time of the call. Set a field, or
/// the whole, on the thread that runs the application:
/// \code
/// FormatSettings.DecimalSeparator = u',';
/// FormatSettings.ThousandSeparator = u'.';
/// FormatSettings = DefaultFormatSettings();   // as the process started
/// \endcode
extern TFormatSettings FormatSettings;

/// \name The classic global names
/// Each refers to the field of \ref FormatSettings of the same name.
///@{
inline WideString& CurrencyString = FormatSettings.CurrencyString;   ///< FormatSettings.CurrencyString
inline Byte& CurrencyFormat = FormatSettings.CurrencyFormat;   ///< FormatSettings.CurrencyFormat
inline Byte& NegCurrFormat = FormatSettings.NegCurrFormat;   ///< FormatSettings.NegCurrFormat
inline WideChar& ThousandSeparator = FormatSettings.ThousandSeparator;   ///< FormatSettings.ThousandSeparator
inline WideChar& DecimalSeparator = FormatSettings.DecimalSeparator;   ///< FormatSettings.DecimalSeparator
inline Byte& CurrencyDecimals = FormatSettings.CurrencyDecimals;   ///< FormatSettings.CurrencyDecimals
inline WideChar& DateSeparator = FormatSettings.DateSeparator;   ///< FormatSettings.DateSeparator
inline WideString& ShortDateFormat = FormatSettings.ShortDateFormat;   ///< FormatSettings.ShortDateFormat
inline WideString& LongDateFormat = FormatSettings.LongDateFormat;   ///< FormatSettings.LongDateFormat
inline WideChar& TimeSeparator = FormatSettings.TimeSeparator;   ///< FormatSettings.TimeSeparator
inline WideString& TimeAMString = FormatSettings.TimeAMString;   ///< FormatSettings.TimeAMString
inline WideString& TimePMString = FormatSettings.TimePMString;   ///< FormatSettings.TimePMString
inline WideString& ShortTimeFormat = FormatSettings.ShortTimeFormat;   ///< FormatSettings.ShortTimeFormat
inline WideString& LongTimeFormat = FormatSettings.LongTimeFormat;   ///< FormatSettings.LongTimeFormat
inline Word& TwoDigitYearCenturyWindow = FormatSettings.TwoDigitYearCenturyWindow;   ///< FormatSettings.TwoDigitYearCenturyWindow
///@}

}  // namespace tarvex
