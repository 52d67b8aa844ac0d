/*
 * Checks dates held as a floating-point count of days, with 1899-12-30 as zero and the time of day
 * as the fraction. The first tests cover encoding, decoding and calendar facts; the later ones
 * turn values into text and back. Text conversion reads shared settings such as ShortDateFormat
 * and DateSeparator, so a test that changes them creates a SettingsGuard first. Parsing can raise,
 * return false or return a default, and the three forms must agree on what is malformed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SettingsGuard.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;

TEST(DateTime, EncodeAndDecodeDays) {
    const struct {
        Word Y, M, D;
        double Serial;
    } cases[] = {
        {1899, 12, 30, 0},   {1899, 12, 29, -1},  {1900, 1, 1, 2},     {2011, 5, 6, 40669},
        {2011, 5, 23, 40686}, {2000, 2, 29, 36585}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeDate(c.Y, c.M, c.D), c.Serial);
        Word y, m, d;
        // The fraction's size counts forward on both sides of zero, so a negative serial has it
        // subtracted: -1.75 is still 1899-12-29, while -0.25 would fall on 1899-12-30.
        DecodeDate(c.Serial < 0 ? c.Serial - 0.75 : c.Serial + 0.75, y, m, d);
        EXPECT_EQ(y, c.Y);
        EXPECT_EQ(m, c.M);
        EXPECT_EQ(d, c.D);
    }
    TDateTime v;
    EXPECT_FALSE(TryEncodeDate(2011, 2, 29, v));
    EXPECT_TRUE(TryEncodeDate(2012, 2, 29, v));
    EXPECT_THROW(EncodeDate(2011, 13, 1), EConvertError);
    EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
    EXPECT_THROW(EncodeDate(10000, 1, 1), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
}

TEST(DateTime, TimeOfDayAndNegativeDates) {
    Word h, n, s, ms, y, m, d;
    DecodeTime(EncodeTime(13, 45, 30, 250), h, n, s, ms);
    EXPECT_EQ(h, 13);
    EXPECT_EQ(n, 45);
    EXPECT_EQ(s, 30);
    EXPECT_EQ(ms, 250);
    // -1.25 is 1899-12-29 at 06:00: the fraction runs forward from the day's start.
    DecodeDateTime(-1.25, y, m, d, h, n, s, ms);
    EXPECT_EQ(y * 10000 + m * 100 + d, 18991229);
    EXPECT_EQ(h, 6);
    // Rounding to the millisecond may reach the next midnight.
    DecodeDateTime(40669.99999999999, y, m, d, h, n, s, ms);
    // Serial 40669 is 6 May, and the time is less than a microsecond short of midnight, so it
    // rounds up to 24:00 and has to carry into the 7th.
    EXPECT_EQ(d, 7);
    EXPECT_EQ(h, 0);
    EXPECT_THROW(DecodeDate(std::nan(""), y, m, d), EConvertError);
    EXPECT_THROW(DecodeDate(1e10, y, m, d), EConvertError);
    EXPECT_THROW(DecodeTime(-1e10, h, n, s, ms), EConvertError);
}

TEST(DateTime, CalendarHelpers) {
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2012));
    EXPECT_FALSE(IsLeapYear(2011));
    EXPECT_EQ(DaysInAMonth(2012, 2), 29);
    EXPECT_EQ(DayOfWeek(EncodeDate(2011, 5, 6)), 6);  // a Friday
    // Days run from 1 for Sunday to 7 for Saturday. Day zero was a Saturday, and the day before it
    // must give 6, not a negative remainder.
    EXPECT_EQ(DayOfWeek(0), 7);
    EXPECT_EQ(DayOfWeek(-1), 6);
    TDateTime now = Now();
    EXPECT_GE(now, Date());
    EXPECT_LT(now - Date(), 1.0001);
    EXPECT_GT(Date(), EncodeDate(2020, 1, 1));
}

TEST(DateTime, DefaultAndGridShortDateFormats) {
    SettingsGuard guard;
    const TDateTime sixthOfMay = EncodeDate(2011, 5, 6);
    // This needs the initial settings still in force, before UseGridDateFormat adds the leading
    // zeros.
    EXPECT_EQ(DateToStr(sixthOfMay), u"2011-5-6");
    UseGridDateFormat();
    EXPECT_EQ(DateToStr(sixthOfMay), u"2011-05-06");
    EXPECT_EQ(StrToDate(u"2011-05-06"), sixthOfMay);
    EXPECT_EQ(StrToDate(u" 2011-5-6 "), sixthOfMay);
    EXPECT_EQ(StrToDate(DateToStr(sixthOfMay)), sixthOfMay);
}

TEST(DateTime, DateTimeTextRoundTrips) {
    SettingsGuard guard;
    UseGridDateFormat();
    const TDateTime dt = EncodeDate(2011, 5, 6) + EncodeTime(9, 5, 3, 0);
    EXPECT_EQ(DateTimeToStr(dt), u"2011-05-06 9:05:03");
    EXPECT_EQ(DateTimeToStr(EncodeDate(2011, 5, 6)), u"2011-05-06");  // midnight: no time
    EXPECT_EQ(TimeToStr(dt), u"9:05:03");
    EXPECT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(dt)), dt);
    EXPECT_DOUBLE_EQ(StrToDateTime(u"2011-05-06 10:20"), EncodeDate(2011, 5, 6) + EncodeTime(10, 20, 0, 0));
    // The digits after the point are a decimal fraction of a second, so .5 is 500 ms, not 5.
    EXPECT_DOUBLE_EQ(StrToDateTime(u"10:20:30.5"), EncodeTime(10, 20, 30, 500));
    EXPECT_DOUBLE_EQ(StrToTime(u"1:05 PM"), EncodeTime(13, 5, 0, 0));
    EXPECT_DOUBLE_EQ(StrToTime(u"12:05 上午"), EncodeTime(0, 5, 0, 0));
    // Day -1 and a quarter day join as -1.25. Plain addition would give -0.75, which is 18:00 on
    // the following day.
    EXPECT_DOUBLE_EQ(StrToDateTime(u"1899-12-29 06:00"), -1.25);
}

TEST(DateTime, OrderAndTwoDigitYearsFollowTheShortFormat) {
    SettingsGuard guard;
    ShortDateFormat = u"dd/mm/yyyy";
    DateSeparator = u'.';
    EXPECT_EQ(StrToDate(u"6.5.2011"), EncodeDate(2011, 5, 6));
    EXPECT_EQ(StrToDate(u"6.5.11"), EncodeDate(2011, 5, 6));
    // A slash in the format stands for DateSeparator, so the text comes out with dots.
    EXPECT_EQ(DateToStr(EncodeDate(2011, 5, 6)), u"06.05.2011");
    ShortDateFormat = u"m/d/yy";
    EXPECT_EQ(StrToDate(u"5.6.2011"), EncodeDate(2011, 5, 6));
    Word y, m, d;
    DecodeDate(StrToDate(u"5.6"), y, m, d);  // two numbers: month and day of this year
    // The year is left unchecked because it depends on the day the test runs.
    EXPECT_EQ(m * 100 + d, 506);
}

TEST(DateTime, MalformedTextRaisesOrGivesTheDefault) {
    SettingsGuard guard;
    UseGridDateFormat();
    // Besides plain nonsense, the list holds impossible days and times, a separator other than the
    // current one, too many or too few parts, and a missing space before the time. 4294967297 is
    // 2^32 + 1: cut to 32 bits it would pass as year 1, which is a valid year.
    const char16_t* bad[] = {u"",           u"abc",         u"2011-13-01",        u"2011-02-30",
                             u"2011/05/06", u"2011-05-06x", u"2011-05-06 25:00", u"99999-1-1",
                             u"1-2-3-4",    u"2011-",       u"2011-05-0610:20",  u"10:61",
                             u"13:00 PM",   u"10:20:30.1234", u"2011-0-1",          u"4294967297-1-1"};
    for (const char16_t* s : bad) {
        // The starting value shows that a failed parse leaves the caller's variable untouched.
        TDateTime v = 123;
        EXPECT_FALSE(TryStrToDateTime(s, v)) << WideToUtf8(s);
        EXPECT_EQ(v, 123);
        EXPECT_EQ(StrToDateTimeDef(s, 5.0), 5.0);
        EXPECT_THROW(StrToDateTime(s), EConvertError) << WideToUtf8(s);
    }
    try {
        StrToDate(u"abc");
        // Reached only when StrToDate returns normally; without it a missing exception would let
        // the test pass.
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.GetMessage(), u"'abc' is not a valid date");
    }
    EXPECT_THROW(StrToTime(u"2011-05-06"), EConvertError);
    EXPECT_THROW(DateToStr(1e10), EConvertError);
}

TEST(FormatDateTime, Tokens) {
    SettingsGuard guard;
    UseGridDateFormat();
    const TDateTime dt = EncodeDate(2011, 5, 6) + EncodeTime(21, 5, 3, 7);
    // An hour past noon separates the 12-hour forms from the 24-hour ones, and the single-digit
    // parts show which tokens pad: zzz gives 007 where z gives 7. The am/pm marker keeps the
    // letter case of the format, quoted text is copied as it stands, and so are characters that
    // are no token.
    const struct {
        const char16_t* Format;
        const char16_t* Text;
    } cases[] = {
        {u"yyyy/mm/dd hh:nn:ss", u"2011-05-06 21:05:03"},
        {u"yy m d h:n:s", u"11 5 6 21:5:3"},
        {u"hh:mm", u"21:05"},
        {u"h:mm am/pm", u"9:05 pm"},
        {u"h AM/PM", u"9 PM"},
        {u"h a/p", u"9 p"},
        {u"hh ampm", u"09 下午"},
        {u"dddd mmmm", u"星期五 五月"},
        {u"ddd mmm", u"星期五 五月"},
        {u"ddddd", u"2011-05-06"},
        {u"dddddd", u"2011年5月6日"},
        {u"yyyy'年'm'月'd'日'", u"2011年5月6日"},
        {u"\"mm\" zzz z", u"mm 007 7"},
        {u"c", u"2011-05-06 21:05:03"},
        {u"t|tt", u"21:05|21:05:03"},
        {u"x@#", u"x@#"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.Format, dt), WideString(c.Text)) << WideToUtf8(c.Format);
    // The ddddd token expands to ShortDateFormat, which here is that same token, so expansion
    // needs a limit or it would never finish.
    ShortDateFormat = u"ddddd";  // a format that names itself ends quietly
    EXPECT_NO_THROW(DateToStr(dt));
}
