// The print unit's routines: rounding, page lists, printer units, the printer's paper,
// fitting a font to a width.
#include "PrintFixture.h"

#include <cmath>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/user/GlobalMemory.h"

namespace tarvex::test {
namespace {

TEST(PrintRounding, HalfAwayFromZeroOnFourDecimals) {
    struct { double X; Int64 Want; } cases[] = {
        {2.5, 3}, {-2.5, -3}, {2.49996, 3}, {2.4, 2}, {-0.5, -1}, {0.49996, 1}, {0.49994, 0}, {7, 7}, {-7.6, -8}};
    for (auto c : cases) EXPECT_EQ(Int64(RoundHalfAway(c.X)), c.Want) << c.X;
}

// The rule written out plainly: four decimals rounded half to even, then half away from zero.
double FourDecimalsThenHalfAway(double X) {
    if (!std::isfinite(X) || X == std::trunc(X)) return X;
    const long double m = std::fabs(static_cast<long double>(X));
    const long double n = std::nearbyint(m * 10000.0L);
    const long double d = std::fmod(n, 10000.0L);
    const long double r = d == 0 ? n / 10000.0L : std::trunc(m) + (d >= 5000 ? 1 : 0);
    return static_cast<double>(X < 0 ? -r : r);
}

TEST(PrintRounding, AgreesWithTheFourDecimalRuleAcrossFractions) {
    // Whole parts small and large, fractions on a fine grid and beside every edge of a step.
    const double wholes[] = {0, 1, 7, 599, 4961, 123456, 99999999, 999999999, 1e9, 3e12};
    const double edges[] = {0.00004, 0.00005, 0.00006, 0.001, 0.4999, 0.49994, 0.49995, 0.49996, 0.499,
                            0.5, 0.501, 0.5001, 0.50004, 0.50005, 0.50006, 0.999, 0.9999, 0.99994, 0.99995,
                            0.99996, 0.25, 0.75, 1e-12, 1 - 1e-12};
    for (double w : wholes) {
        for (int k = 0; k <= 2000; ++k) {
            const double x = w + k / 2000.0;
            for (double v : {x, -x, std::nextafter(x, 0.0), std::nextafter(x, 1e300)})
                ASSERT_EQ(RoundHalfAway(v), FourDecimalsThenHalfAway(v)) << v;
        }
        for (double e : edges)
            for (double v : {w + e, -(w + e), std::nextafter(w + e, 0.0), std::nextafter(w + e, 1e300)})
                ASSERT_EQ(RoundHalfAway(v), FourDecimalsThenHalfAway(v)) << v;
    }
    for (double v : {0.6 * 96 / 72, 600 / 96.0 * 13, 72 / 600.0 * 5, -1e-300, 1e300})
        EXPECT_EQ(RoundHalfAway(v), FourDecimalsThenHalfAway(v)) << v;
}

std::vector<WideString> Pages(const WideString& Text, Integer Count) {
    TStringList l;
    ParsePageNumbers(Text, &l, Count);
    std::vector<WideString> v;
    for (Integer i = 0; i < l.GetCount(); ++i) v.push_back(l.Get(i));
    return v;
}

TEST(PageLists, ExpandWithinThePageCount) {
    using V = std::vector<WideString>;
    struct { const char16_t* Text; Integer Count; V Want; } cases[] = {
        {u"1,3,5-7", 10, {u"1", u"3", u"5", u"6", u"7"}},
        {u"4-2", 10, {}},
        {u"1-3-5", 10, {u"3", u"4", u"5"}},
        {u" 2 - ", 5, {u"2", u"3", u"4", u"5"}},
        {u"", 5, {}},
        {u"3,3", 5, {u"3", u"3"}},
        // Pages beyond the report add nothing, a range reaching past it stops at its end.
        {u"7-", 5, {}},
        {u"8,9", 5, {}},
        {u"4-1000000", 5, {u"4", u"5"}},
        {u"0-2", 5, {u"1", u"2"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Pages(c.Text, c.Count), c.Want) << WideToUtf8(c.Text);
    for (const char16_t* bad : {u"1,,2", u"a", u"-3", u"2,x-4"}) {
        TStringList l;
        EXPECT_THROW(ParsePageNumbers(bad, &l, 9), EConvertError) << WideToUtf8(bad);
    }
    // What came before a bad piece stays.
    TStringList l;
    EXPECT_THROW(ParsePageNumbers(u"1,2,b", &l, 9), EConvertError);
    EXPECT_EQ(l.GetCount(), 2);
}

TEST_F(PrintTest, PrinterUnitsWithAndWithoutAPrinter) {
    EXPECT_DOUBLE_EQ(PixelToXmm(30), 7.9375);
    EXPECT_DOUBLE_EQ(PixelToYmm(30), 8);
    EXPECT_EQ(PrinterXPixelsPer100mm(), 2362);
    EXPECT_EQ(PrinterXmmToPixel(5), 118);
    EXPECT_EQ(PrinterWidth(), 4961);
    EXPECT_EQ(HPointsPerInch(ConvertDC()), 600);
    EXPECT_DOUBLE_EQ(ScalY(ConvertDC()), 6.25);
    NoPrinter();
    EXPECT_EQ(PrinterXPixelsPer100mm(), 378);
    EXPECT_EQ(PrinterXmmToPixel(5), 19);
    EXPECT_EQ(PrinterWidth(), 793);
    EXPECT_EQ(PrinterHeight(), 1122);
    EXPECT_EQ(ConvertDC(), nullptr);
    EXPECT_DOUBLE_EQ(ScalX(nullptr), 1.0);
    TPoint size;
    EXPECT_EQ(GetPrinterPaperSize(size), 9);
    EXPECT_EQ(size, (TPoint{2100, 2970}));
    SetPrinterPaper(8, 0xFFFF, 2);  // does nothing
}

DEVMODEW Mode() {
    WideString d, dr, p;
    HGLOBAL h = nullptr;
    Printer()->GetPrinter(d, dr, p, h);
    DEVMODEW m = *static_cast<DEVMODEW*>(GlobalLock(h));
    GlobalUnlock(h);
    return m;
}

TEST_F(PrintTest, PaperGoesIntoTheDeviceMode) {
    SetPrinterCustomPaper(DMBIN_MANUAL, 2, 210.04, 148.5);
    DEVMODEW m = Mode();
    EXPECT_EQ(m.dmPaperSize, DMPAPER_USER);
    EXPECT_EQ(m.dmPaperWidth, 2100);
    EXPECT_EQ(m.dmPaperLength, 1485);
    EXPECT_EQ(m.dmDefaultSource, DMBIN_MANUAL);
    EXPECT_EQ(m.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(m.dmFields & (DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_DEFAULTSOURCE | DM_ORIENTATION),
              DWORD(DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_DEFAULTSOURCE | DM_ORIENTATION));
    // The DC was reset: 210 x 148.5 mm turned to landscape.
    EXPECT_EQ(GetDeviceCaps(ConvertDC(), PHYSICALWIDTH), 3508);
    EXPECT_EQ(GetDeviceCaps(ConvertDC(), PHYSICALHEIGHT), 4961);
    SetPrinterPaper(DMPAPER_A3, 0xFFFF, -1);
    m = Mode();
    EXPECT_EQ(m.dmPaperSize, DMPAPER_A3);
    EXPECT_EQ(m.dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH), 0u);
    EXPECT_EQ(m.dmDefaultSource, DMBIN_MANUAL);      // kept
    EXPECT_EQ(m.dmOrientation, DMORIENT_LANDSCAPE);  // kept
    TPoint size;
    EXPECT_EQ(GetPrinterPaperSize(size), DMPAPER_A3);
    EXPECT_EQ(GetPhicalPaperMM(), (TPoint{210, 148}));
}

// The device mode holds a custom paper in 16-bit tenths of a millimetre: a longer paper is
// the longest the field holds, never a length wrapped round to a negative one.
TEST_F(PrintTest, ACustomPaperBeyondTheFieldIsClampedToIt) {
    const struct {
        double Mm;
        int16_t Tenths;
    } cases[] = {{3276.7, 32767}, {3276.74, 32767}, {3276.8, 32767}, {5000, 32767}, {1e300, 32767},
                 {-5, 0},         {std::nan(""), 0}};
    for (const auto& c : cases) {
        SetPrinterCustomPaper(0xFFFF, -1, c.Mm, 297);
        EXPECT_EQ(Mode().dmPaperWidth, c.Tenths) << c.Mm;
        SetPrinterCustomPaper(0xFFFF, -1, 210, c.Mm);
        EXPECT_EQ(Mode().dmPaperLength, c.Tenths) << c.Mm;
    }
    // The component's paper reaches the printer as the longest it takes.
    Print->SetPageSize(DMPAPER_USER);
    Print->SetPageWidth(210);
    Print->SetPageHeight(4000);
    Print->SettingPrinter();
    EXPECT_EQ(Mode().dmPaperLength, 32767);
    EXPECT_EQ(GetDeviceCaps(ConvertDC(), PHYSICALHEIGHT), 77402);  // 3276.7 mm at 600 dpi
}

TEST_F(PrintTest, ComponentPaperBothWays) {
    // The constructor read the default printer: A4 portrait.
    EXPECT_EQ(Print->GetPageSize(), 9);
    EXPECT_EQ(Print->GetPageWidth(), 210);
    EXPECT_EQ(Print->GetPageHeight(), 297);
    EXPECT_EQ(Print->GetOrientation(), poPortrait);
    TRyxPrint other(nullptr);  // made first: making one starts the printer from its defaults
    Print->SetPageSize(DMPAPER_USER);
    Print->SetPageWidth(100);
    Print->SetPageHeight(150);
    Print->SetOrientation(poLandscape);
    Print->SettingPrinter();
    DEVMODEW m = Mode();
    EXPECT_EQ(m.dmPaperWidth, 1000);
    EXPECT_EQ(m.dmPaperLength, 1500);
    EXPECT_EQ(m.dmOrientation, DMORIENT_LANDSCAPE);
    other.GetSettings();
    EXPECT_EQ(other.GetPageSize(), DMPAPER_USER);
    EXPECT_EQ(other.GetOrientation(), poLandscape);
    // The paper's own width and length, as the component writes them, so that reading and
    // writing again keeps the paper.
    EXPECT_EQ(other.GetPageWidth(), 100);
    EXPECT_EQ(other.GetPageHeight(), 150);
    EXPECT_EQ(other.GetPageScreenWidth(), 567);
    EXPECT_EQ(Mode().dmPaperWidth, 1000);
    // Without a printer the paper stays as the component has it.
    NoPrinter();
    TRyxPrint none(nullptr);
    EXPECT_EQ(none.GetPageSize(), 9);
    EXPECT_EQ(none.GetPageWidth(), 0);
    EXPECT_EQ(none.GetPageScreenWidth(), 793);
}

TEST_F(PrintTest, LineScaleThinsOnlyDirectPrinting) {
    EXPECT_DOUBLE_EQ(Print->Line_Scale(8.0), 8.0);
    Print->SetDirectToPrinter(true);
    EXPECT_DOUBLE_EQ(Print->Line_Scale(8.0), 8.0);  // not printing
    Print->Printing = true;
    EXPECT_DOUBLE_EQ(Print->Line_Scale(8.0), 2.0);
    EXPECT_DOUBLE_EQ(Print->Line_Scale(4.0), 4.0);
    Print->Printing = false;
}

TEST(FitFont, ShrinksUntilTheTextFitsAndStops) {
    TBitmap b;
    b.SetSize(10, 10);
    TCanvas* c = b.GetCanvas();
    c->GetFont()->SetName(u"Arial");
    c->GetFont()->SetHeight(-40);
    const WideString text = u"A rather long line of text";
    FitFontToWidth(c, text, {0, 0, 100, 20});
    EXPECT_LE(c->TextWidth(text), 100);
    EXPECT_LT(c->GetFont()->GetHeight(), 0);
    EXPECT_GT(c->GetFont()->GetHeight(), -40);
    // Nothing to fit into: the font stays, and no loop runs.
    c->GetFont()->SetHeight(-40);
    FitFontToWidth(c, text, {0, 0, 2, 20});
    EXPECT_EQ(c->GetFont()->GetHeight(), -40);
    FitFontToWidth(c, u"", {0, 0, 50, 20});
    EXPECT_EQ(c->GetFont()->GetHeight(), -40);
}

TEST_F(PrintTest, RotatedExtentsRoundHalfAway) {
    Integer w = 10, h = 5, dx = 0, dy = 0;
    CalcPrintRotatedExtent(w, h, 90, dx, dy);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 10);
    Integer gx = -1, gy = -1;
    GetPrintRotatedExtent(10, 5, 90, gx, gy);
    EXPECT_EQ(gx, dx);
    EXPECT_EQ(gy, dy);
    // Zero width changes nothing.
    w = 0;
    h = 7;
    CalcPrintRotatedExtent(w, h, 45, dx, dy);
    EXPECT_EQ(h, 7);
    EXPECT_TRUE(NewGuidString().size() == 38 && NewGuidString() != NewGuidString());
}

}  // namespace
}  // namespace tarvex::test
