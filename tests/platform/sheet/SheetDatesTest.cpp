// A workbook's dates and times as texts: the sheet's serials against the process's days, the
// ISO dates of a cell of dates, and the text a date keeps under its code, read back as the
// same serial.
#include <gtest/gtest.h>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Restore.h"
#include "platform/rtl/Strings.h"
#include "platform/sheet/SheetDates.h"

namespace tarvex {
namespace {

TEST(SheetDates, SerialsAndTheProcesssDaysCountAlike) {
    const struct {
        double Serial;
        bool Calendar;
        double DateTime;
    } cases[] = {
        {0.25, true, 0.25},         // a time of day alone
        {1, true, 2},               // 1900-01-01
        {59.5, true, 60.5},         // 1900-02-28 noon
        {60, false, 0},             // the 29 February the 1900 system counts
        {61, true, 61},             // 1900-03-01
        {45000.75, true, 45000.75},
        {2958465, true, 2958465},   // 9999-12-31
        {2958466, false, 0},
        {-1, false, 0},
    };
    for (const auto& c : cases) {
        double dateTime = -7, serial = -7;
        EXPECT_EQ(DateTimeOfSheetSerial(c.Serial, dateTime), c.Calendar) << c.Serial;
        if (!c.Calendar) continue;
        EXPECT_EQ(dateTime, c.DateTime) << c.Serial;
        ASSERT_TRUE(SheetSerialOfDateTime(dateTime, serial)) << c.Serial;
        EXPECT_EQ(serial, c.Serial);
    }
    double serial = 0;
    EXPECT_FALSE(SheetSerialOfDateTime(1.5, serial));   // 1899-12-31, before the sheet's first day
}

TEST(SheetDates, IsoDatesReadAsTheSerialsTheyName) {
    const struct {
        const char* Text;
        bool Date1904;
        double Serial;   // -1: no ISO date
    } cases[] = {
        {"2021-01-01", false, 44197},
        {"2021-01-01", true, 44197 - 1462},
        {"2021-01-01T18:00:00", false, 44197.75},
        {"2021-01-01T18:00", false, 44197.75},
        {"2021-01-01T06:00:00.5Z", false, 44197.25 + 0.5 / 86400},
        {"2021-01-01T06:00:00+02:00", false, 44197.25},
        {"06:00:00", true, 0.25},
        {"2021-02-30", false, -1},
        {"2021-01-01 06:00", false, -1},
        {"06:61:00", false, -1},
        {"soon", false, -1},
        {"", false, -1},
    };
    for (const auto& c : cases) {
        double serial = -1;
        const bool read = ReadIsoDate(c.Text, c.Date1904, serial);
        EXPECT_EQ(read, c.Serial >= 0) << c.Text;
        if (read) {
            EXPECT_DOUBLE_EQ(serial, c.Serial) << c.Text;
        }
    }
}

// The text a date keeps reads back as its serial to the millisecond: the code's own text where
// it says all, else the whole date and time in the process's settings.
TEST(SheetDates, AKeptDateTextReadsBackAsItsSerial) {
    const TRestore<WideString> date(FormatSettings.ShortDateFormat, u"yyyy-mm-dd");
    const TRestore<WideChar> separator(FormatSettings.DateSeparator, u'-');
    const double moment = 45000 + (12 * 3600 + 34 * 60 + 56) / 86400.0;
    const struct {
        double Serial;
        const char* Code;
        bool Date1904;
        const char16_t* Kept;
    } cases[] = {
        {45000, "yyyy-mm-dd", false, u"2023-03-15"},
        {45000, "d mmm yyyy", false, u"15 Mar 2023"},
        {45000, "mmm-yy", false, u"2023-03-15"},
        {45000, "dddd", false, u"2023-03-15"},
        {moment, "h:mm", false, u"2023-03-15 12:34:56"},
        {moment - 45000, "h:mm", false, u"12:34:56"},
        {1, "hh:mm;@", false, u"1900-01-01"},
        {1, "hh:mm;@", true, u"1904-01-02"},
        {4018.99999998843, "mm/dd/yyyy hh:mm:ss.000", false, u"1910-12-31 23:59:59.999"},
        {10.6320601851852, "[h]:mm", false, u"255:10:10"},
        {10.5, "[h]:mm:ss", false, u"252:00:00"},
        {12345.6789, "[h]:mm:ss", false, u"296296:17:36.960"},
        {60, "yyyy-mm-dd", false, u"1900-02-29"},   // the code reads its own day back
        {60, "mmm-yy", false, u""},
        {-1, "yyyy-mm-dd", false, u""},
    };
    for (const auto& c : cases) {
        const WideString kept = KeptDateText(c.Serial, c.Code, c.Date1904);
        EXPECT_EQ(kept, c.Kept) << c.Serial << " under " << c.Code;
        if (kept.empty()) continue;
        double back = 0;
        ASSERT_TRUE(ReadDateText(kept, c.Code, back, c.Date1904)) << WideToUtf8(kept);
        EXPECT_NEAR(back, c.Serial, 0.5 / 86400000) << WideToUtf8(kept);
    }
}

}  // namespace
}  // namespace tarvex
