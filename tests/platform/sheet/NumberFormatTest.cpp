// Number format codes as workbooks write them: the text a number shows through each part of
// the code's grammar, how near the grid's number types come to it, and codes that make no
// sense, which still show something and never break.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "platform/rtl/Strings.h"
#include "platform/sheet/NumberFormat.h"
#include "platform/sheet/SheetApplication.h"
#include "platform/sheet/SheetModel.h"

namespace tarvex {
namespace {

struct TCase {
    double Value;
    const char* Format;
    const char* Text;
};

void ExpectTexts(const TCase* Begin, const TCase* End) {
    for (const TCase* c = Begin; c != End; ++c)
        EXPECT_EQ(FormatSheetNumber(c->Value, c->Format), c->Text) << c->Value << " through " << c->Format;
}

// Up to four sections: positive, negative (shown without a minus), zero, text; conditions
// choose among the first two and leave the rest to the third; a number no section takes
// shows as General.
TEST(SheetNumberFormatGrammar, SectionsAndConditions) {
    const char* km = "[>999999]#,,\"M\";[>999]#,\"K\";#";
    const char* km3 = "[>999999]#.000,,\"M\";[>999]#.000,\"K\";#.000";
    const TCase cases[] = {
        {5, "0;(0);\"zero\"", "5"},
        {-5, "0;(0);\"zero\"", "(5)"},
        {0, "0;(0);\"zero\"", "zero"},
        {0, "0;-0", "0"},
        {-5, "0.00;;", ""},
        {0, "0.00;;", ""},
        {-5, "0;", ""},
        {-5, "0;-0;0;@", "-5"},
        {5, "[Red]0.00", "5.00"},
        {-5, "0.00;[Red]0.00", "5.00"},
        {5, "[Color10]0.00", "5.00"},
        {1.02, km, "1"},
        {10.2, km, "10"},
        {102, km, "102"},
        {1021.02, km, "1K"},
        {102102.102, km, "102K"},
        {1021021.02, km, "1M"},
        {1021021021.02, km, "1021M"},
        {-5, km, "-5"},
        {1.02, km3, "1.020"},
        {102.102, km3, "102.102"},
        {1021.02, km3, "1.021K"},
        {102102102.102, km3, "102.102M"},
        {-5, "[<0]\"neg \"0;0", "neg 5"},
        {-5, "[<=0]\"a\"0;\"b\"0", "a5"},
        {0, "[<=0]\"a\"0;\"b\"0", "a0"},
        {5, "[<=0]\"a\"0;\"b\"0", "b5"},
        {-5, "[>5]\"a\"0;[<-3]\"b\"0;\"c\"0", "b5"},
        {-1, "[>5]\"a\"0;[<-3]\"b\"0;\"c\"0", "-c1"},
        {-1, "[>5]\"a\"0;[<-3]\"b\"0", "-1"},
        {7, "[<>7]\"x\"0;\"y\"0", "y7"},
        {-5, "[=-5]0;0", "-5"},
        {100, "[>=100]0;[<=-100]-0;0.0", "100"},
        {-100, "[>=100]0;[<=-100]-0;0.0", "-100"},
        {50, "[>=100]0;[<=-100]-0;0.0", "50.0"},
    };
    ExpectTexts(std::begin(cases), std::end(cases));
}

// Digit places: 0 always shows, # only a digit that counts, ? a blank for one that does not;
// the first place of the whole number takes every digit the places have no room for; numbers
// round from their 15 significant digits, a half away from zero, and what rounds to zero
// shows no minus.
TEST(SheetNumberFormatGrammar, DigitPlacesAndRounding) {
    const TCase cases[] = {
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {1.005, "0.00", "1.01"},
        {3.14159, "0.000", "3.142"},
        {-0.3, "0", "0"},
        {-0.001, "#,##0.00", "0.00"},
        {5, "000", "005"},
        {0, "#", ""},
        {0.5, "#", "1"},
        {1, "0.##", "1."},
        {1.23456, "0.0#", "1.23"},
        {1.5, "0.0?", "1.5 "},
        {1, "0.0?", "1.0 "},
        {5, "?", "5"},
        {0.5, ".0", ".5"},
        {0.5, ".00", ".50"},
        {100, ".00", "100.00"},
        {0.05, ".00%", "5.00%"},
        {0, "#.##", "."},
        {1e-20, "0.00", "0.00"},
        {0.1 + 0.2, "0.00000000000000000", "0.30000000000000000"},
        {123456789012345678.0, "0", "123456789012346000"},
        {1e20, "0", "100000000000000000000"},
    };
    ExpectTexts(std::begin(cases), std::end(cases));
}

// A comma between places of the whole number groups thousands; commas after the last place
// divide by a thousand each; a percent sign multiplies by a hundred.
TEST(SheetNumberFormatGrammar, ThousandsScalingAndPercent) {
    const TCase cases[] = {
        {1234567, "#,##0.00", "1,234,567.00"},
        {12345678, "0,000", "12,345,678"},
        {5, "0,000", "0,005"},
        {1234567, "0,0", "1,234,567"},
        {0, "#,###", ""},
        {1234567, "#,##0,", "1,235"},
        {123456.789, "#,##0.00,,\"M\"", "0.12M"},
        {123.456, "#,##0.0,", "0.1"},
        {12345, "0.0,\"K\"", "12.3K"},
        {1.02, "#.000,,\"M\"", ".000M"},
        {0.25, "0.0%", "25.0%"},
        {-0.25, "0.0%", "-25.0%"},
        {0.5, "0%;-0%", "50%"},
        {5, "0\\%", "5%"},
    };
    ExpectTexts(std::begin(cases), std::end(cases));
}

// Texts stand where the code writes them, between the digits too; a minus comes first.
TEST(SheetNumberFormatGrammar, TextsEscapesPadsAndFills) {
    const TCase cases[] = {
        {4227200558, "00000\\-00000", "42272-00558"},
        {123456789012, "00000\\-00000", "1234567-89012"},
        {42272005581, "0\\-00000\\-00000\\-0", "0-42272-00558-1"},
        {19.99, "0\\ \"dollars and\"\\ .00\\ \"cents\"", "19 dollars and .99 cents"},
        {12, "0-0", "1-2"},
        {123, "0 0", "12 3"},
        {12, "0\"a\"0\"b\"0", "0a1b2"},
        {1234, "#,##0 0", "1,23 4"},
        {-5, "\"$\"0", "-$5"},
        {-5, "(0)", "-(5)"},
        {5, "\\$0.00", "$5.00"},
        {5, "0_)", "5 "},
        {5, "**0", "5"},
        {5, "0*-", "5"},
        {5, "0 \"m\"\\²", "5 m²"},
        {5, "0.0 \"kg\"", "5.0 kg"},
        {1234.5, "#,##0.00 \"kg\"", "1,234.50 kg"},
        {-5, "$#,##0.00_);($#,##0.00)", "($5.00)"},
        {5, "$#,##0.00_);($#,##0.00)", "$5.00 "},
        {1.5, "[$€-407]#,##0.00", "€1.50"},
        {-1.5, "[$-409]#,##0.00", "-1.50"},
        {5, "\"x\"", "x"},
        {-5, "\"x\"", "x"},
    };
    ExpectTexts(std::begin(cases), std::end(cases));
}

// E+ shows the exponent's sign, E- only a minus; the exponent is a multiple of the places
// before the point (engineering notation for ##0.0E+0), and shows at least as many digits as
// it has places.
TEST(SheetNumberFormatGrammar, Exponents) {
    const TCase cases[] = {
        {0.79, "0.00E+00", "7.90E-01"},
        {198356388, "0.00E+00", "1.98E+08"},
        {-198356388, "0.00E+00", "-1.98E+08"},
        {9.999, "0.00E+00", "1.00E+01"},
        {0, "0.00E+00", "0.00E+00"},
        {1e100, "0.00E+00", "1.00E+100"},
        {1e-100, "0.0E+0", "1.0E-100"},
        {-0.5, "0.0E+00", "-5.0E-01"},
        {12300, "0.00E-00", "1.23E04"},
        {0.00123, "0.00E-00", "1.23E-03"},
        {1234.5, "0.00e+00", "1.23e+03"},
        {12345, "##0.0E+0", "12.3E+3"},
        {123456, "##0.0E+0", "123.5E+3"},
        {0.5, "##0.0E+0", "500.0E-3"},
        {0.00012345, "##0.0E+0", "123.5E-6"},
        {12345, "#0.0E+0", "1.2E+4"},
        {12345, "00.00E+00", "01.23E+04"},
        {5, "#E+0", "5E+0"},
        {1.5, "0.0E+00 \"x\"", "1.5E+00 x"},
    };
    ExpectTexts(std::begin(cases), std::end(cases));
}

// A fraction: the closest one whose denominator has at most as many digits as its places,
// or of the fixed denominator; the numerator stands right-aligned, the denominator
// left-aligned; a whole number shows blanks for the fraction, and a fraction without a
// whole part of places is improper.
TEST(SheetNumberFormatGrammar, Fractions) {
    const TCase cases[] = {
        {2.5, "# ?/?", "2 1/2"},
        {3.25, "# ?/?", "3 1/4"},
        {-1.05, "# ?/?", "-1    "},
        {0.5, "# ?/?", " 1/2"},
        {0, "# ?/?", "0    "},
        {5, "# ?/?", "5    "},
        {0.999, "# ?/?", "1    "},
        {0.00046296333332685726, "# ?/?", "0    "},
        {2.5, R"(# ??/??)", "2  1/2 "},
        {-1.05, R"(# ??/??)", "-1  1/20"},
        {-0.5, R"(# ??/??)", "-  1/2 "},
        {12345.678, R"(# ??/??)", "12345 40/59"},
        {3.14159, R"(# ???/???)", "3  16/113"},
        {-1.05, R"(#\ ???/???)", "-1   1/20 "},
        {0.00046296333332685726, R"(#\ ??/?????????)", " 4051/8750153  "},
        {1.05, "?/?", "1/1"},
        {2.5, R"(??/??)", " 5/2 "},
        {0, "?/?", "0/1"},
        {0.5, "# ?/8", " 4/8"},
        {0.5, "# ?/4", " 2/4"},
        {-1.05, "#\\ ?/2", "-1    "},
        {-1.05, R"(#\ ??/100)", "-1  5/100"},
        {2.75, "0 0/4", "2 3/4"},
        {0.5, R"(0 ??/??)", "0  1/2 "},
        {5.25, "#-?/?", "5-1/4"},
    };
    ExpectTexts(std::begin(cases), std::end(cases));
}

// General takes texts around it; a section for texts shows a number as General; a number
// that is none shows as General does.
TEST(SheetNumberFormatGrammar, GeneralTextsAndNumbersThatAreNone) {
    const TCase cases[] = {
        {-5, "General", "-5"},
        {-5, "General;(General)", "(5)"},
        {5, "General\" units\"", "5 units"},
        {2.5, "\"$\"General", "$2.5"},
        {2.5, "G/通用格式", "2.5"},
        {-2.5, "G/通用格式;[Red]\\-G/通用格式", "-2.5"},
        {5, "@", "5"},
        {5, "\"Total: \"@", "5"},
        {5, "0.00;@", "5.00"},
        {1e308, "0%", "1E+308"},
    };
    ExpectTexts(std::begin(cases), std::end(cases));
    EXPECT_EQ(FormatSheetNumber(std::numeric_limits<double>::quiet_NaN(), "0.00"), "#NUM!");
    EXPECT_EQ(FormatSheetNumber(std::numeric_limits<double>::infinity(), "# ?/?"), "#NUM!");
}

// Codes no application writes: an open quote, bracket or escape at the end, empty sections,
// stray exponents and bars, more sections than four, places far beyond any number's digits.
TEST(SheetNumberFormatGrammar, DamagedCodesStillShowSomething) {
    const TCase cases[] = {
        {5, "0\"abc", "5abc"},
        {5, "0[", "5"},
        {5, ";;;;;", ""},
        {5, "\\", "\\"},
        {5, "E+", "E+"},
        {5, "0/", "5/"},
        {5, "/0", "/5"},
        {5, ",0", ",5"},
        {5, "0.0.0", "5.0.0"},
        {-5, "0;-0;0;@;0;0", "-5"},
        {5, "[>", ""},
        {5, "[<abc]0", "5"},
    };
    ExpectTexts(std::begin(cases), std::end(cases));
    const std::string places(5000, '0');
    EXPECT_EQ(FormatSheetNumber(1, places + ".00").size(), 5003u);
    EXPECT_EQ(FormatSheetNumber(1, "0." + places), "1." + places);
    EXPECT_EQ(FormatSheetNumber(0.5, "# ?/" + std::string(40, '?')), " 1/2" + std::string(39, ' '));
    EXPECT_EQ(FormatSheetNumber(1e300, "0" + std::string(200, ',')), "0");
    EXPECT_EQ(FormatSheetNumber(1e15, "?/?"), "1000000000000000/1");
}

// The built-in formats a file names by id alone: 11 and 48 are exponents, 12 and 13 fractions.
TEST(SheetNumberFormatGrammar, BuiltInExponentsAndFractions) {
    EXPECT_EQ(FormatSheetNumber(0.79, SheetBuiltInFormat(11)), "7.90E-01");
    EXPECT_EQ(FormatSheetNumber(3.25, SheetBuiltInFormat(12)), "3 1/4");
    EXPECT_EQ(FormatSheetNumber(3.25, SheetBuiltInFormat(13)), "3  1/4 ");
    EXPECT_EQ(FormatSheetNumber(12345, SheetBuiltInFormat(48)), "12.3E+3");
}

// What the grid's number types show alike: digits with their decimals as this number shows
// them, thousands, a currency, a percentage; a date or time is the format's; anything the
// types cannot show exactly is another look.
TEST(SheetNumberFormatGrammar, LooksOfTheGridTypes) {
    using L = TSheetNumberLook;
    const struct {
        double Value;
        const char* Format;
        L::TKind Kind;
        int Decimals;
        bool Thousands;
    } cases[] = {
        {5, "0.00", L::nlPlain, 2, false},
        {1234.5, "#,##0.00_);[Red](#,##0.00)", L::nlPlain, 2, true},
        {-1234.5, "#,##0.00_);[Red](#,##0.00)", L::nlOther, 0, false},   // brackets, not a minus
        {1.5, "0.0#", L::nlPlain, 1, false},
        {1.25, "0.0#", L::nlPlain, 2, false},
        {1.5, ".00", L::nlPlain, 2, false},
        {0.25, "0.0%", L::nlPercent, 1, false},
        {5, "@", L::nlGeneral, 0, false},
        {5, "G/通用格式", L::nlGeneral, 0, false},
        {-1234.5, "#,##0.00_ ;[Red]\\-#,##0.00\\ ", L::nlPlain, 2, true},
        {-5, "General;(General)", L::nlOther, 0, false},
        {-5, "General;-General", L::nlGeneral, 0, false},
        {-5, "0.0;(0.0)", L::nlOther, 0, false},
        {-5, "0.0;0.0", L::nlOther, 0, false},   // no sign at all
        {-5, "0.0;0.0-", L::nlOther, 0, false},
        {-5, "0.0;-0.0", L::nlPlain, 1, false},
        {5, "0.0;(0.0)", L::nlPlain, 1, false},
        {44197, "yyyy-mm-dd", L::nlDate, 0, false},
        {1.5, "[h]:mm:ss", L::nlDate, 0, false},
        {0.5, ".00", L::nlOther, 0, false},
        {1, "0.##", L::nlOther, 0, false},
        {0, "#,###", L::nlOther, 0, false},
        {198356388, "0.00E+00", L::nlOther, 0, false},
        {2.5, "# ?/?", L::nlOther, 0, false},
        {1.02, "[>999999]#,,\"M\";[>999]#,\"K\";#", L::nlOther, 0, false},
        {1234567, "#,##0,", L::nlOther, 0, false},
        {4227200558, "00000\\-00000", L::nlOther, 0, false},
        {19.99, "0\\ \"dollars and\"\\ .00\\ \"cents\"", L::nlOther, 0, false},
        {-5, "(0)", L::nlOther, 0, false},
        {5, "[DBNum1]0", L::nlOther, 0, false},
        {1e308, "0%", L::nlOther, 0, false},
        {0.5, "0.%0", L::nlOther, 0, false},
        {0.5, "%0", L::nlOther, 0, false},
        {1.5, "0.[$€-407]00", L::nlOther, 0, false},
        // Zero through a section of its own: the grid's look only where that section shows
        // zero as the first one would.
        {0, "#,##0.00;-#,##0.00;\"nil\"", L::nlOther, 0, false},
        {0, "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)", L::nlOther, 0, false},
        {0, "#,##0.00;-#,##0.00;#,##0.00", L::nlPlain, 2, true},
        {7, "#,##0.00;-#,##0.00;\"nil\"", L::nlPlain, 2, true},
        {1.5, "0.000[$2-004]", L::nlOther, 0, false},   // a "currency" of digits
    };
    for (const auto& c : cases) {
        const TSheetNumberLook look = SheetNumberLook(c.Value, c.Format);
        EXPECT_EQ(look.Kind, c.Kind) << c.Value << " through " << c.Format;
        if (look.Kind != L::nlPlain && look.Kind != L::nlPercent) continue;
        EXPECT_EQ(look.Decimals, c.Decimals) << c.Value << " through " << c.Format;
        EXPECT_EQ(look.Thousands, c.Thousands) << c.Value << " through " << c.Format;
    }
}

// The currency symbol a look takes its currency from, bracketed or written as it is.
TEST(SheetNumberFormatGrammar, CurrencyLooksNameTheirSymbol) {
    const struct {
        double Value;
        const char* Format;
        const char* Symbol;
    } cases[] = {
        {1000, "\\$#,##0", "$"},
        {-8, "[$¥-804]#,##0.00;[$¥-804]-#,##0.00", "¥"},
        {2.5, "#,##0.00 €", "€"},
        {2.5, "#,##0.00", ""},
    };
    for (const auto& c : cases) {
        const TSheetNumberLook look = SheetNumberLook(c.Value, c.Format);
        EXPECT_EQ(look.Kind, TSheetNumberLook::nlPlain) << c.Format;
        EXPECT_EQ(look.Currency, *c.Symbol != 0) << c.Format;
        EXPECT_EQ(look.Symbol, c.Symbol) << c.Format;
    }
}

// A date or time text read back through the code that shows it: the number it shows, or
// nothing where the text is not one the code shows.
// A number that is no day a calendar has fails visibly under a date code, as the spreadsheet
// application fills its cell with '#': never as a number or another day.
TEST(SheetNumberFormatGrammar, NumbersThatAreNoDayShowAsMarks) {
    const TCase cases[] = {
        {-1, "yyyy-mm-dd", "###"},
        {-25.78, "m/d/yyyy h:mm", "###"},
        {-0.5, "h:mm", "###"},
        {-2, "[h]:mm", "###"},
        {0.256, "mm/dd/yyyy", "###"},   // the 1900 system's day 0
        {0, "yyyy-mm-dd", "###"},
        {3000000, "yyyy-mm-dd", "###"},
        {2958466, "h:mm", "###"},
        // The days there are, and times of a day without one.
        {2958465, "yyyy-mm-dd", "9999-12-31"},
        {1, "yyyy-mm-dd", "1900-01-01"},
        {0.256, "h:mm", "6:08"},
        {0, "h:mm:ss", "0:00:00"},
    };
    ExpectTexts(std::begin(cases), std::end(cases));
    EXPECT_EQ(FormatSheetNumber(0, "yyyy-mm-dd", true), "1904-01-01");
    EXPECT_EQ(FormatSheetNumber(-1, "yyyy-mm-dd", true), "###");
}

TEST(SheetNumberFormatGrammar, DateTextsReadBackAsTheNumbersTheyShow) {
    const struct {
        const char* Text;
        const char* Format;
        double Value;   // -1: no number shows so
        bool Date1904 = false;
    } cases[] = {
        {"2013-01-13", "yyyy-mm-dd", 41287},
        {"2013-1-3", "yyyy-m-d", 41277},
        {"January 13 2013", "mmmm\\ d\\ yyyy", 41287},
        {"13-Jan-13", "d-mmm-yy", 41287},
        {"Sunday, January 13, 2013", "dddd, mmmm d, yyyy", 41287},
        {"Monday, January 13, 2013", "dddd, mmmm d, yyyy", -1},
        {"1900-01-01", "yyyy-mm-dd", 1},
        {"1900-02-29", "yyyy-mm-dd", 60},
        {"1900-03-01", "yyyy-mm-dd", 61},
        {"2013-01-13", "yyyy-mm-dd", 39825, true},
        {"2013年1月13日", "yyyy\"年\"m\"月\"d\"日\"", 41287},
        {"255:10:10", "[h]:mm:ss", 10 + (15 * 3600 + 10 * 60 + 10) / 86400.0},
        {"3:30 PM", "h:mm AM/PM", 15.5 / 24},
        {"12:05 AM", "h:mm AM/PM", 5 / 1440.0},
        {"下午3时30分", "上午/下午h\"时\"mm\"分\"", 15.5 / 24},
        {"2013-01-13 12:00:00", "yyyy-mm-dd hh:mm:ss", 41287.5},
        {"2013-02-30", "yyyy-mm-dd", -1},
        {"2013-01-13 ", "yyyy-mm-dd", -1},
        {"13-Jan", "d-mmm", -1},
        {"25:00", "h:mm", -1},
        {"12:00:00.5", "h:mm:ss.0", -1},
        {"5", "0", -1},
        {"5", "General", -1},
    };
    for (const auto& c : cases) {
        double v = -1;
        const bool read = ReadSheetDate(c.Text, c.Format, v, c.Date1904);
        EXPECT_EQ(read, c.Value >= 0) << c.Text << " through " << c.Format;
        if (read && c.Value >= 0) {
            EXPECT_NEAR(v, c.Value, 1e-9) << c.Text << " through " << c.Format;
        }
    }
}

// Workbooks of other programs' test suites (the shared corpus, where there is one): cells in
// exponents, conditions with scaling commas, texts between digits and fractions show as the
// application that wrote them shows them. FormatKM.xls holds what each number shows beside it.
TEST(SheetNumberFormatGrammar, WorkbooksOfOtherProgramsShowTheirCellsAsWritten) {
    const char* corpus = std::getenv("TARVEX_CORPUS");
    const std::string dir = (corpus && *corpus ? std::string(corpus) : std::string(TARVEX_SOURCE_DIR) + "/../shared/corpus") +
                            "/from-others/";
    if (!std::filesystem::exists(dir + "FormatKM.xls")) GTEST_SKIP() << "no corpus at " << dir;
    std::map<std::string, std::unique_ptr<TSheetWorkbook>> books;
    auto text = [&](const char* Name, const char* Label) {
        auto& book = books[Name];
        if (!book) book = std::make_unique<TSheetWorkbook>(ReadXlsFile(dir + Name), u"");
        TSheetArea a;
        EXPECT_TRUE(ParseSheetArea(Label, a));
        return WideToUtf8(book->Sheets(1)->Cells(a.Row1 + 1, a.Col1 + 1).GetText());
    };
    const struct {
        const char *File, *Cell, *Text;
    } cells[] = {
        {"45365.xls", "B55", "7.90E-01"},
        {"46250.xls", "C2", "42272-00558"},
        {"46250.xls", "E2", "0-42272-00558-1"},
        {"testEXCEL-formats.xls", "D6", "1.98E+08"},
        {"testEXCEL-formats.xls", "E6", "-1.98E+08"},
        {"testEXCEL-formats.xls", "D8", "2 1/2"},
        {"testEXCEL-formats.xls", "D15", "19 dollars and .99 cents"},
        {"54686_fraction_formats.xls", "D3", "-1    "},
        {"54686_fraction_formats.xls", "E3", "-1  1/20"},
        {"54686_fraction_formats.xls", "F3", "-1   1/20 "},
        {"54686_fraction_formats.xls", "H3", "-1    "},
    };
    for (const auto& c : cells) EXPECT_EQ(text(c.File, c.Cell), c.Text) << c.File << " " << c.Cell;
    TSheetWorkbook km(ReadXlsFile(dir + "FormatKM.xls"), u"");
    const TSheetWorksheet* sheet = km.Sheets(1);
    for (int32_t row = 2; row <= 12; ++row)
        for (const int32_t col : {2, 4})
            EXPECT_EQ(sheet->Cells(row, col).GetText(), sheet->Cells(row, col + 1).GetText()) << "row " << row << " column " << col;
}

}  // namespace
}  // namespace tarvex
