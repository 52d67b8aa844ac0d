// Date and time texts in grid files: a file means the same days whatever date format the
// process that reads it uses, and whatever that of the process that wrote it, older files
// included; each reader shows them in its own format.
#include <cmath>
#include <cstring>

#include "GridFileFixture.h"
#include "cells/CellInfo.h"
#include "exchange/DateTexts.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Restore.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

struct TDateSettings {
    const char* Name;
    const char16_t* ShortDate;
    WideChar DateSep;
    const char16_t* LongTime;
    WideChar TimeSep;
    const char16_t* AM;
    const char16_t* PM;
    const char16_t* Loose;   // a format for the day as a user of the settings may type it
    WideChar Point, Group;   // the number separators that go with them
};

const TDateSettings Settings[] = {
    {"iso", u"yyyy-mm-dd", u'-', u"h:mm:ss", u':', u"上午", u"下午", u"yyyy-m-d", u'.', u','},
    {"german", u"dd.mm.yyyy", u'.', u"hh:mm:ss", u':', u"", u"", u"d.m.yyyy", u',', u'.'},
    {"us", u"m/d/yyyy", u'/', u"h:mm:ss ampm", u':', u"AM", u"PM", u"mm/dd/yyyy", u'.', u','},
    {"dotted times", u"yyyy/m/d", u'/', u"h.mm.ss", u'.', u"", u"", u"yyyy/mm/dd", u',', u' '},
};

void Use(const TDateSettings& S) {
    ShortDateFormat = S.ShortDate;
    DateSeparator = S.DateSep;
    LongTimeFormat = S.LongTime;
    TimeSeparator = S.TimeSep;
    TimeAMString = S.AM;
    TimePMString = S.PM;
    DecimalSeparator = S.Point;
    ThousandSeparator = S.Group;
}

const double Days[] = {
    45356,          // 2024-03-05
    45651.75,       // 2024-12-25 18:00
    45356.384375,   // 2024-03-05 09:13:30
    0.5625,         // 13:30 alone
};

double TextDay(const WideString& Text) {
    TDateTime v = 0;
    return TryStrToDateTime(Text, v) ? v : NAN;
}

}  // namespace

class GridFileDates : public GridFileTest {
protected:
    const TRestore<TFormatSettings> FKeep{FormatSettings, FormatSettings};

    // Each day set by its value, a day typed as the user types it, a text and a number.
    void FillDays(TCustomRyxGrid* G, const TDateSettings& S) {
        G->SetRows(Integer(std::size(Days)) + 3);
        G->SetCols(1);
        for (Integer r = 0; r < Integer(std::size(Days)); ++r) G->Cells(r, 0)->SetAsDateTime(Days[r]);
        const Integer r = Integer(std::size(Days));
        G->Cells(r, 0)->SetText(FormatDateTime(S.Loose, Days[0]));
        G->Cells(r + 1, 0)->SetText(u"v1.2.3");
        G->Cells(r + 2, 0)->SetText(WideString(u"1535") + S.Point + u"5");
    }
};

// Written under any date format, read under any, plain and packed: each day reads as the day its
// writer set, in the reader's own format, and GetAsDateTime gives it.
TEST_F(GridFileDates, EveryWriterAndReaderReadTheSameDays) {
    for (const TDateSettings& writer : Settings)
        for (const TDateSettings& reader : Settings)
            for (bool packed : {false, true}) {
                const std::string how = std::string(writer.Name) + " -> " + reader.Name + (packed ? " packed" : " plain");
                Use(writer);
                Grid->Clear();
                FillDays(Grid, writer);
                const std::string file = Save(Grid, packed);
                Use(reader);
                Load(Other, file);
                ASSERT_TRUE(Shown().empty()) << how;
                for (Integer r = 0; r < Integer(std::size(Days)); ++r) {
                    TCellInfo* c = Other->Cells(r, 0);
                    EXPECT_EQ(c->GetText(), DateTimeToStr(Days[r])) << how << " row " << r;
                    TDateTime day = 0;
                    ASSERT_NO_THROW(day = c->GetAsDateTime()) << how << " row " << r;
                    EXPECT_NEAR(day, Days[r], 1e-9) << how << " row " << r;
                }
                const Integer typed = Integer(std::size(Days));
                EXPECT_DOUBLE_EQ(TextDay(Other->Cells(typed, 0)->GetText()), Days[0]) << how;
                EXPECT_EQ(Other->Cells(typed + 1, 0)->GetText(), u"v1.2.3") << how;
                EXPECT_EQ(Other->Cells(typed + 2, 0)->GetText(), WideString(u"1535") + reader.Point + u"5") << how;
                // Saved again where it was read, the file means the same days to its writer; read
                // where it was written, the very file its writer made.
                const std::string again = Save(Other, packed);
                if (&writer == &reader) {
                    EXPECT_TRUE(SameBytes(again, file)) << how;
                }
                Use(writer);
                Load(Other, again);
                for (Integer r = 0; r < Grid->GetRows(); ++r) {
                    const WideString before = Grid->Cells(r, 0)->GetText(), after = Other->Cells(r, 0)->GetText();
                    if (std::isnan(TextDay(before))) {
                        EXPECT_EQ(after, before) << how << " row " << r;
                    } else {
                        EXPECT_DOUBLE_EQ(TextDay(after), TextDay(before)) << how << " row " << r;
                    }
                }
            }
}

// The day a user typed keeps the digits typed, in the reader's order and separators, and comes
// back as typed where it was written.
TEST_F(GridFileDates, ATypedDayKeepsItsDigits) {
    Use(Settings[1]);
    Grid->SetRows(2);
    Grid->SetCols(1);
    Grid->Cells(0, 0)->SetText(u"5.3.2024");
    Grid->Cells(1, 0)->SetText(u" 05.3.24 9:30 ");
    const std::string file = Save(Grid);
    Use(Settings[0]);
    Load(Other, file);
    EXPECT_EQ(Other->Cells(0, 0)->GetText(), u"2024-3-5");
    EXPECT_EQ(Other->Cells(1, 0)->GetText(), u" 24-3-05 9:30 ");
    Use(Settings[1]);
    Load(Other, file);
    EXPECT_EQ(Other->Cells(0, 0)->GetText(), u"5.3.2024");
    EXPECT_EQ(Other->Cells(1, 0)->GetText(), u" 05.3.24 9:30 ");
}

// The German writer's day and a year-first reader: the day before raised "is not a valid date
// and time"; the year-first writer's day stayed year-first in a German reader.
TEST_F(GridFileDates, ADayWrittenUnderOneFormatIsTheSameDayUnderAnother) {
    Use(Settings[1]);
    Grid->SetRows(1);
    Grid->SetCols(1);
    Grid->Cells(0, 0)->SetAsDateTime(45356);
    ASSERT_EQ(Grid->Cells(0, 0)->GetText(), u"05.03.2024");
    std::string file = Save(Grid);
    Use(Settings[0]);
    Load(Other, file);
    EXPECT_EQ(Other->Cells(0, 0)->GetText(), u"2024-03-05");
    EXPECT_DOUBLE_EQ(Other->Cells(0, 0)->GetAsDateTime(), 45356);

    Grid->Cells(0, 0)->SetAsDateTime(45356);
    file = Save(Grid);
    Use(Settings[1]);
    Load(Other, file);
    EXPECT_EQ(Other->Cells(0, 0)->GetText(), u"05.03.2024");
    EXPECT_DOUBLE_EQ(Other->Cells(0, 0)->GetAsDateTime(), 45356);
}

// The form of the date texts stands in the second reserved text of the grid block, which
// readers pass over; the days themselves are in the file's form whoever wrote them.
TEST_F(GridFileDates, TheFileSaysItsDateFormWhereReadersPassOver) {
    Use(Settings[2]);
    Grid->SetRows(2);
    Grid->SetCols(1);
    Grid->Cells(0, 0)->SetAsDateTime(45651.75);
    Grid->Cells(1, 0)->SetText(u"12/25/2024 6:00 PM");
    ASSERT_EQ(Grid->Cells(0, 0)->GetText(), u"12/25/2024 6:00:00 PM");
    const std::string file = Save(Grid);
    TBytes marks;
    marks.Text(u".,").Text(u"ymd-:").U8(0);
    EXPECT_NE(file.find(marks.Str()), std::string::npos);
    for (const char16_t* day : {u"2024-12-25 18:00:00", u"2024-12-25 6:00 PM"}) {
        TBytes text;
        text.Text(day);
        EXPECT_NE(file.find(text.Str()), std::string::npos) << WideToUtf8(day);
    }
}

// Files that do not say the form of their dates (older ones) are read as their texts show them
// written; where nothing tells, as before.
TEST_F(GridFileDates, OlderFilesAreReadAsTheirTextsShowThem) {
    struct Case {
        std::vector<const char16_t*> Texts;
        size_t Reader;
        std::vector<const char16_t*> Shown;
    };
    const Case cases[] = {
        // A day past 12 tells the order of its file's other days of the same separator.
        {{u"25.12.2024", u"05.03.2024", u"1.2.3"}, 0, {u"2024-12-25", u"2024-03-05", u"1.2.3"}},
        {{u"12/25/2024 18:00:00", u"03/05/2024"}, 0, {u"2024-12-25 18:00:00", u"2024-03-05"}},
        {{u"12/25/2024", u"03/05/2024"}, 1, {u"25.12.2024", u"05.03.2024"}},
        // A four-digit year first, a month by its name.
        {{u"2024-03-05", u"2024-12-25 9:30:00"}, 1, {u"05.03.2024", u"25.12.2024 9:30:00"}},
        {{u"05-Mar-2024", u"5 December 2024"}, 0, {u"2024-03-05", u"2024-12-5"}},
        // The reader reads them as meant: as they are.
        {{u"2024-3-5", u"05.03.2024"}, 0, {u"2024-3-5", u"05.03.2024"}},
        {{u"25.12.2024", u"05.03.2024"}, 1, {u"25.12.2024", u"05.03.2024"}},
        // Nothing tells: as before.
        {{u"05.03.2024", u"v1.2.3"}, 0, {u"05.03.2024", u"v1.2.3"}},
        {{u"12/25/2024", u"25/12/2024", u"03/05/2024"}, 0, {u"2024-12-25", u"2024-12-25", u"03/05/2024"}},
    };
    for (const Case& c : cases) {
        Use(Settings[c.Reader]);
        Load(Other, OneRowFile(c.Texts));
        for (size_t i = 0; i < c.Texts.size(); ++i)
            EXPECT_EQ(Other->Cells(0, Integer(i))->GetText(), c.Shown[i]) << WideToUtf8(c.Texts[i]);
    }
}

// A file of the version before, which said its number separators and not its date form, is
// read as its dates show them written too.
TEST_F(GridFileDates, AFileThatSaysOnlyItsNumberSeparatorsIsJudgedByItsDates) {
    Use(Settings[0]);
    Grid->SetRows(1);
    Grid->SetCols(2);
    // Texts the year-first writer keeps as they are: the version before wrote them so.
    Grid->Cells(0, 0)->SetText(u"25.12.2024");
    Grid->Cells(0, 1)->SetText(u"1535.5");
    std::string file = Save(Grid);
    TBytes now, before;
    now.Text(u".,").Text(u"ymd-:");
    before.Text(u".,").I32(0);
    const size_t at = file.find(now.Str());
    ASSERT_NE(at, std::string::npos);
    file.replace(at, now.Size(), before.Str());
    // The grid block's length follows the version and the magic.
    int32_t length = 0;
    std::memcpy(&length, file.data() + 8, 4);
    length -= int32_t(now.Size() - before.Size());
    std::memcpy(file.data() + 8, &length, 4);
    Use(Settings[1]);
    Load(Other, file);
    ASSERT_TRUE(Shown().empty());
    EXPECT_EQ(Other->Cells(0, 0)->GetText(), u"25.12.2024");
    EXPECT_EQ(Other->Cells(0, 1)->GetText(), u"1535,5");
    Use(Settings[2]);
    Load(Other, file);
    EXPECT_EQ(Other->Cells(0, 0)->GetText(), u"12/25/2024");
}

// A workbook's date cell keeps the text its code shows, which means the same day wherever it
// is read: under a day-first code in a month-first process it is no month-first date.
TEST_F(GridFileDates, ADateItsWorkbookCodeShowsStaysAsItIs) {
    Use(Settings[2]);
    Grid->SetRows(2);
    Grid->SetCols(1);
    Grid->Cells(0, 0)->SetNumberFormat(u"dd/mm/yyyy");
    Grid->Cells(0, 0)->SetText(u"05/03/2024");
    Grid->Cells(1, 0)->SetNumberFormat(u"mmm-yy");
    Grid->Cells(1, 0)->SetText(u"3/15/2023");   // no text of its code: the process's date
    ASSERT_EQ(Grid->CellDisplayText(0, 0), u"05/03/2024");
    ASSERT_EQ(Grid->CellDisplayText(1, 0), u"Mar-23");
    const std::string file = Save(Grid);
    for (size_t reader : {size_t(0), size_t(1), size_t(2)}) {
        Use(Settings[reader]);
        Load(Other, file);
        EXPECT_EQ(Other->Cells(0, 0)->GetText(), u"05/03/2024") << Settings[reader].Name;
        EXPECT_EQ(Other->CellDisplayText(0, 0), u"05/03/2024") << Settings[reader].Name;
        EXPECT_EQ(Other->CellDisplayText(1, 0), u"Mar-23") << Settings[reader].Name;
    }
}

// The texts' forms one by one: what moves and what stays.
TEST(DateTexts, TextsMoveBetweenFormsPartByPart) {
    const TRestore<TFormatSettings> keep(FormatSettings, FormatSettings);
    Use(Settings[2]);
    const TDateForm us = ProcessDateForm(), file = FileDateForm();
    struct Case {
        const char16_t* Text;
        const char16_t* InFile;   // nullptr: none moves
    };
    const Case cases[] = {
        {u"3/5/2024", u"2024-03-05"},                 // the process's own format
        {u"03/5/2024", u"2024-03-5"},                 // typed: the digits as typed
        {u"3/5/2024 6:00:00 PM", u"2024-03-05 18:00:00"},
        {u"3/5/2024 6:00 pm", u"2024-3-5 6:00 PM"},
        {u"6:00:00 AM", u"6:00:00"},
        {u"18:30", nullptr},                          // the file's own time
        {u"2/30/2024", nullptr},                      // no such day
        {u"3/5", nullptr},                            // no year
        {u"3/5/2024x", nullptr},
        {u"1535.5", nullptr},
        {u"v1.2.3", nullptr},
    };
    for (const Case& c : cases) {
        WideString out = u"untouched";
        const bool moved = ToFileDateText(c.Text, us, file, out);
        EXPECT_EQ(moved, c.InFile != nullptr) << WideToUtf8(c.Text);
        EXPECT_EQ(out, c.InFile ? WideString(c.InFile) : WideString(u"untouched")) << WideToUtf8(c.Text);
    }
    EXPECT_EQ(DateFormMarks(file), WideString(u"ymd-:"));
    TDateForm read;
    EXPECT_TRUE(ReadDateFormMarks(u"dmy.:", read));
    EXPECT_EQ(read.Order, doDMY);
    EXPECT_FALSE(ReadDateFormMarks(u"", read));
    EXPECT_FALSE(ReadDateFormMarks(u"ymd--", read));
    EXPECT_FALSE(ReadDateFormMarks(u"abc-:", read));
}
