// Number texts in grid files: a file means the same numbers whatever separators the process
// that reads it uses, and whatever those of the process that wrote it, older files included.
#include <cmath>

#include "GridFileFixture.h"
#include "cells/CellInfo.h"
#include "exchange/NumberTexts.h"
#include "cells/CellReference.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Restore.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

struct TSeparators {
    const char* Name;
    TNumberSeparators Sep;
};

const TSeparators Settings[] = {
    {"point", {u'.', u','}},
    {"comma", {u',', u'.'}},
    {"comma, blank groups", {u',', u' '}},
};

// A number as a user of Sep types it, from its text with '.' as the point and ',' between groups.
WideString Typed(std::u16string_view Neutral, TNumberSeparators Sep) {
    WideString r;
    for (char16_t c : Neutral) {
        if (c == u'.') r += Sep.Point;
        else if (c == u',') {
            if (Sep.Group) r += Sep.Group;
        } else r += c;
    }
    return r;
}

// A column of figures and their total, as its numbers are typed ('.' point, ',' groups).
const char16_t* const Figures[] = {u"1535.46", u"1,234.5", u"-0.25", u"1,234,567", u"12", u"2.5E3", u" 7.75"};

double Figure(std::u16string_view Neutral) {
    double v = 0;
    const TRestore<TFormatSettings> keep(FormatSettings, FormatSettings);
    DecimalSeparator = u'.';
    ThousandSeparator = u',';
    EXPECT_TRUE(ReadTypedNumber(std::u16string_view(Trim(WideString(Neutral))), v)) << WideToUtf8(WideString(Neutral));
    return v;
}

double TypedValue(const WideString& Text) {
    double v = 0;
    return ReadTypedNumber(std::u16string_view(Trim(Text)), v) ? v : NAN;
}

void UseSeparators(TNumberSeparators Sep) {
    DecimalSeparator = Sep.Point;
    ThousandSeparator = Sep.Group;
}

}  // namespace

class GridFileNumbers : public GridFileTest {
protected:
    const TRestore<TFormatSettings> FKeep{FormatSettings, FormatSettings};

    // The figures in column 0, typed with the separators in force, texts beside them, a total.
    void FillFigures(TCustomRyxGrid* G, TNumberSeparators Sep) {
        const Integer n = Integer(std::size(Figures));
        G->SetRows(n + 1);
        G->SetCols(2);
        for (Integer r = 0; r < n; ++r) {
            G->Cells(r, 0)->SetText(Typed(Figures[r], Sep));
            G->Cells(r, 1)->SetText(u"v1.2.3");
        }
        G->Cells(n, 0)->SetText(u"=SUM(A1:A" + IntToStr(n) + u")*1.5");
    }
    double Total() const {
        double t = 0;
        for (const char16_t* f : Figures) t += Figure(f);
        return t * 1.5;
    }
};

// Written under any of the separators, read under any, plain and packed: every figure reads as
// the number its writer typed, shown with the reader's separators, and the total is the same.
TEST_F(GridFileNumbers, EveryWriterAndReaderReadTheSameFigures) {
    for (const TSeparators& writer : Settings)
        for (const TSeparators& reader : Settings)
            for (bool packed : {false, true}) {
                const std::string how = std::string(writer.Name) + " -> " + reader.Name + (packed ? " packed" : " plain");
                UseSeparators(writer.Sep);
                Grid->Clear();
                FillFigures(Grid, writer.Sep);
                const std::string file = Save(Grid, packed);
                UseSeparators(reader.Sep);
                Load(Other, file);
                ASSERT_TRUE(Shown().empty()) << how;
                for (Integer r = 0; r < Integer(std::size(Figures)); ++r) {
                    EXPECT_EQ(Other->Cells(r, 0)->GetText(), Typed(Figures[r], reader.Sep)) << how << " row " << r;
                    EXPECT_DOUBLE_EQ(TypedValue(Other->Cells(r, 0)->GetText()), Figure(Figures[r])) << how << " row " << r;
                    EXPECT_EQ(Other->Cells(r, 1)->GetText(), u"v1.2.3") << how;
                }
                EXPECT_NEAR(Other->Cells(Integer(std::size(Figures)), 0)->GetFormulaValue().AsDouble(), Total(), 1e-6) << how;
                // Saved again where it was read, the file is the one its writer made.
                EXPECT_TRUE(SameBytes(Save(Other, packed), file)) << how;
            }
}

// A reader without grouping takes the figures ungrouped.
TEST_F(GridFileNumbers, AReaderWithoutGroupingTakesTheFiguresUngrouped) {
    FillFigures(Grid, FileNumberSeparators);
    const std::string file = Save(Grid, true);
    UseSeparators({u',', 0});
    Load(Other, file);
    EXPECT_EQ(Other->Cells(1, 0)->GetText(), u"1234,5");
    EXPECT_EQ(Other->Cells(3, 0)->GetText(), u"1234567");
    EXPECT_NEAR(Other->Cells(Integer(std::size(Figures)), 0)->GetFormulaValue().AsDouble(), Total(), 1e-6);
}

// The separators of the figures stand in the first reserved text of the grid block, which
// readers pass over; the figures themselves are in the file's form whoever wrote them.
TEST_F(GridFileNumbers, TheFileSaysItsSeparatorsWhereReadersPassOver) {
    UseSeparators({u',', u'.'});
    Grid->SetRows(1);
    Grid->SetCols(1);
    Grid->Cells(0, 0)->SetText(u"1.234,5");
    const std::string file = Save(Grid);
    TBytes marks;
    marks.Text(u".,").Text(u"ymd-:").U8(0);
    EXPECT_NE(file.find(marks.Str()), std::string::npos);
    TBytes text;
    text.Text(u"1,234.5");
    EXPECT_NE(file.find(text.Str()), std::string::npos);
}

// Files that do not say their separators (older ones) are read as their texts show them
// written; where nothing tells, as the reader's own.
TEST_F(GridFileNumbers, OlderFilesAreReadAsTheirTextsShowThem) {
    struct Case {
        std::vector<const char16_t*> Texts;
        TNumberSeparators Reader;
        std::vector<double> Values;
        std::vector<const char16_t*> Shown;
    };
    const Case cases[] = {
        {{u"1535,46", u"1,234"}, {u'.', u','}, {1535.46, 1.234}, {u"1535.46", u"1.234"}},
        {{u"1.234,5", u"7"}, {u'.', u','}, {1234.5, 7}, {u"1,234.5", u"7"}},
        {{u"1.234.567", u"2,5"}, {u'.', u','}, {1234567, 2.5}, {u"1,234,567", u"2.5"}},
        {{u"1535.46", u"1,234"}, {u',', u'.'}, {1535.46, 1234}, {u"1535,46", u"1.234"}},
        {{u"1 234,5", u"3,25"}, {u'.', u','}, {1234.5, 3.25}, {u"1,234.5", u"3.25"}},
        {{u"1.234,5"}, {u',', u' '}, {1234.5}, {u"1 234,5"}},
        {{u"1535,46"}, {u',', u'.'}, {1535.46}, {u"1535,46"}},
        // Nothing tells: the reader's own separators, as before.
        {{u"1,234", u"abc"}, {u',', u'.'}, {1.234, NAN}, {u"1,234", u"abc"}},
        {{u"1,234", u"abc"}, {u'.', u','}, {1234, NAN}, {u"1,234", u"abc"}},
    };
    for (const Case& c : cases) {
        const Integer n = Integer(c.Texts.size());
        UseSeparators(c.Reader);
        Load(Other, OneRowFile(c.Texts));
        for (Integer i = 0; i < n; ++i) {
            const std::string what = WideToUtf8(WideString(c.Texts[size_t(i)]));
            EXPECT_EQ(Other->Cells(0, i)->GetText(), c.Shown[size_t(i)]) << what;
            const double v = TypedValue(Other->Cells(0, i)->GetText());
            if (std::isnan(c.Values[size_t(i)])) {
                EXPECT_TRUE(std::isnan(v)) << what;
            } else {
                EXPECT_DOUBLE_EQ(v, c.Values[size_t(i)]) << what;
            }
        }
    }
}

// The sample worksheet means the same figures under a comma point.
TEST_F(GridFileNumbers, TheSampleWorksheetReadsAlikeUnderAnyPoint) {
    std::string sample;
    ASSERT_TRUE(ReadFileBytes(Utf8ToWide(TARVEX_SAMPLES_DIR "/worksheet.tvd"), sample));
    auto values = [&](TNumberSeparators Sep) {
        UseSeparators(Sep);
        Load(Other, sample);
        std::vector<double> v;
        for (Integer r = 0; r < Other->GetRows(); ++r)
            for (Integer c = 0; c < Other->GetCols(); ++c) {
                const TCellInfo* cell = Other->PeekCell(r, c);
                if (!cell) continue;
                const WideString t = cell->GetText();
                v.push_back(IsFormulaText(t) ? cell->GetFormulaValue().AsDouble() : TypedValue(t));
            }
        return v;
    };
    const std::vector<double> point = values({u'.', u','});
    size_t figures = 0;
    for (double v : point) figures += !std::isnan(v);
    EXPECT_GT(figures, 0u);
    for (const TSeparators& s : Settings) {
        const std::vector<double> other = values(s.Sep);
        ASSERT_EQ(other.size(), point.size()) << s.Name;
        for (size_t i = 0; i < point.size(); ++i) {
            if (std::isnan(point[i])) {
                EXPECT_TRUE(std::isnan(other[i])) << s.Name << " " << i;
            } else {
                EXPECT_DOUBLE_EQ(other[i], point[i]) << s.Name << " " << i;
            }
        }
    }
}
