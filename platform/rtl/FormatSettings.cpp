/*
 * Builds the default number, currency, date and time settings and starts the process-wide
 * FormatSettings with them.
 */
#include "FormatSettings.h"

namespace tarvex {

TFormatSettings DefaultFormatSettings() {
    TFormatSettings s;
    // The currency sign must survive code page 936, hence the full-width form.
    s.CurrencyString = u"￥";
    s.CurrencyFormat = 0;
    // With the sign above, -5 with two decimals is written "￥-5.00", and a positive 5 "￥5.00".
    s.NegCurrFormat = 2;
    s.ThousandSeparator = u',';
    s.DecimalSeparator = u'.';
    s.CurrencyDecimals = 2;
    s.DateSeparator = u'-';
    s.ShortDateFormat = u"yyyy-m-d";
    s.LongDateFormat = u"yyyy'年'm'月'd'日'";
    s.TimeSeparator = u':';
    s.TimeAMString = u"上午";
    s.TimePMString = u"下午";
    s.ShortTimeFormat = u"h:mm";
    s.LongTimeFormat = u"h:mm:ss";
    static const char16_t* const kMonths[12] = {u"一月", u"二月", u"三月", u"四月",
                                                u"五月", u"六月", u"七月", u"八月",
                                                u"九月", u"十月", u"十一月", u"十二月"};
    static const char16_t* const kDays[7] = {u"星期日", u"星期一", u"星期二", u"星期三",
                                             u"星期四", u"星期五", u"星期六"};
    // The short and the long names are the same, so "mmm" and "mmmm" write the same text.
    for (int i = 0; i < 12; ++i) s.ShortMonthNames[i] = s.LongMonthNames[i] = kMonths[i];
    for (int i = 0; i < 7; ++i) s.ShortDayNames[i] = s.LongDayNames[i] = kDays[i];
    // In 2020 the window would run from 1970 to 2069, so 69 is read as 2069 and 70 as 1970.
    s.TwoDigitYearCenturyWindow = 50;
    return s;
}

TFormatSettings FormatSettings = DefaultFormatSettings();

}  // namespace tarvex
