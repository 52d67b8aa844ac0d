// The chart stream against layouts built here from the documented fields: the bytes the
// writer puts, what the reader makes of them, the repaired rules for X values, mark
// positions and the point lists of skipped blocks, and truncated or damaged streams.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <limits>

#include "RecordBytes.h"
#include "embedded/ChartStream.h"
#include "embedded/RyxChart.h"
#include "platform/rtl/Exceptions.h"

namespace tarvex {
namespace {

using test::TBytes;

// --- Layouts -------------------------------------------------------------------------------
void Pen(TBytes& B, int32_t Color, int Mode = 4, int Style = 0, bool Visible = true, int32_t Width = 1) {
    // A pen takes 11 bytes: four of colour, one each for mode, style and visibility, and four of
    // width.
    B.I32(Color).U8(Mode).U8(Style).U8(Visible).I32(Width);
}
void Font(TBytes& B, std::u16string_view Name = u"Arial", int32_t Size = 8, int Charset = 1, int32_t Color = 0,
          bool Bold = false) {
    B.Text(Name).I32(Size).U8(Charset).I32(Color).U8(Bold).U8(0).U8(0).U8(0);
}
// The colour is written twice with a byte between, and the wall's pen is an invisible one.
void Wall(TBytes& B, int32_t Color, int32_t Size = 0) {
    B.I32(Color).U8(0).I32(Color);
    Pen(B, 0, 4, 0, false);
    B.I32(Size);
}
void Title(TBytes& B, std::u16string_view Text, int32_t Color = 0xFF0000) {
    B.U8(1).U8(2).I32(0x0F).U8(1).U8(1).Text(Text, true);
    Font(B, u"Arial", 8, 1, Color);
}
// Copies the bits unchanged, so that an infinity can be put into a stream as well.
void F32(TBytes& B, float V) {
    char b[4];
    std::memcpy(b, &V, 4);
    B.Raw(std::string_view(b, 4));
}
// ChartBlock writes five of these, and only the left axis gets limits of its own. Automatic fills
// three flags in a row.
void Axis(TBytes& B, float Min = 0, float Max = 0, bool Automatic = true) {
    B.U8(Automatic).U8(Automatic).U8(Automatic);
    Pen(B, 0, 4, 0, true, 2);
    B.Text(u"#,##0.###").Text(u"");
    B.U8(1);
    Pen(B, 0x808080, 4, 2, true, 1);
    B.U8(0);
    F32(B, 0);
    B.U8(0).U8(1).I32(0);
    Font(B);
    B.U8(0).U8(1).I32(10).I32(0).U8(0).U8(0);
    // The maximum goes before the minimum, the reverse of the parameters.
    F32(B, Max);
    F32(B, Min);
    B.I32(3).I32(2);
    Pen(B, 0x808080);
    B.U8(1).I32(0).I32(4).U8(1);
    Pen(B, 0x808080);
    Pen(B, 0x808080);
    B.I32(0).Text(u"");  // title angle and caption, then its font
    Font(B, u"Arial", 8, 1, 0, true);
    B.I32(0).U8(1);
}
// Visible is the very last byte of the legend; the same setting also stands near the start of the
// chart block.
void Legend(TBytes& B, bool Visible) {
    B.U8(1).I32(0xFFFFFF).I32(20);
    Pen(B, 0);
    B.I32(0);
    Font(B);
    Pen(B, 0);
    B.I32(0).U8(0).U8(0).U8(1).I32(0).I32(3).U8(1).I32(10).I32(0).U8(Visible);
}

// Holds the fields the tests vary; ChartBlock writes the rest as fixed values. With these
// defaults, a block that is loaded and saved again gives the same bytes.
struct TBlockOptions {
    bool NewChart = true;
    bool DrawFrame = true;
    int32_t Width = 185, Height = 105;
    // Two places in the block for one setting. The reader lets the later one win, and the writer
    // puts the same value in both.
    bool LegendFirst = true, LegendLast = true;
    int8_t Cursor = 0;
    std::u16string_view TitleText = u"Sales";
    float LeftMin = 0, LeftMax = 0;
    bool LeftAutomatic = true;
};

// Writes the chart block field by field in stream order. Fields carry no tags of their own, so one
// byte too many or too few shifts whatever follows it.
TBytes ChartBlock(const TBlockOptions& O = {}) {
    TBytes b;
    b.I32(0xFFFFFF).U8(1).U8(1).U8(1).U8(0).U8(1).U8(O.LegendFirst).I32(O.Width).I32(O.Height).U8(1);
    Title(b, O.TitleText);
    Title(b, u"", 0x0000FF);
    b.U8(1).U8(1).U8(0).U8(1).U8(0).I32(8).U8(0).I32(0x20000000);
    Wall(b, 0xC0C0C0);
    b.U8(0).I32(1).U8(0).I32(0);
    // The tag is eight plain characters. Only NewChart is followed by the frame byte, so an
    // OldChart block is one byte shorter.
    if (O.NewChart) b.Raw("NewChart").U8(O.DrawFrame);
    else b.Raw("OldChart");
    Axis(b);
    Wall(b, 0xFFFFFF);
    // The cast keeps the bits of a negative cursor: -2 is stored as 254.
    b.I32(15).U8(uint8_t(O.Cursor));
    Axis(b);
    Pen(b, 0);
    b.U8(0).I32(0xFFFFFF).I32(0x00FFFF).U8(0).Text(u"");
    Axis(b, O.LeftMin, O.LeftMax, O.LeftAutomatic);
    Wall(b, 0x80FFFF);
    Legend(b, O.LegendLast);
    b.I32(4).I32(3).I32(3).I32(4);  // margins 3, 0, 2, 1
    b.I32(0).U8(0).I32(1);
    Axis(b);
    b.U8(1).U8(0);
    Axis(b);
    b.I32(345).I32(0).U8(1).I32(345).I32(0).I32(0).I32(100);
    return b;
}

// Describes a series without its points. The point lists come after the last series block, in the
// order of the blocks.
TBytes SeriesBlock(int Kind, int32_t Color = 0x0000FF, std::u16string_view Title = u"") {
    TBytes b;
    b.U8(Kind).U8(0).U8(2).I32(8);
    Pen(b, 0xFFFFFF);
    b.I32(0x80FFFF).U8(0);
    Font(b);
    b.U8(0);
    Pen(b, 0);
    b.Text(u"##0.## %").I32(Color).U8(1).Text(Title).Text(u"").U8(0).U8(0).U8(0).U8(0).U8(0).U8(1);
    return b;
}

// Joins the four header bytes, the chart block after its length, the series count, each series
// block after its length, and the point lists. For a chart block of L bytes the count stands at 8
// + L, the first series length at 12 + L and its block at 16 + L.
TBytes Stream(const TBytes& Block, const std::vector<TBytes>& Series, const TBytes& Points = {}) {
    TBytes s;
    s.U8(0x60).U8(0x30).U8(0x20).U8(0x01).I32(int32_t(Block.Size())).Append(Block).I32(int32_t(Series.size()));
    for (const TBytes& b : Series) s.I32(int32_t(b.Size())).Append(b);
    return s.Append(Points);
}

// Takes the whole memory whatever the position is. The explicit size matters, because the data
// holds zero bytes.
std::string Bytes(TMemoryStream& M) {
    return std::string(static_cast<const char*>(M.Memory()), size_t(M.GetSize()));
}

// Replaces what M held and rewinds it, so the next read starts at the first byte.
void Feed(TMemoryStream& M, const std::string& S) {
    M.Clear();
    M.WriteBuffer(S.data(), int32_t(S.size()));
    M.SetPosition(0);
}

std::string Saved(TCustomChart& C) {
    TMemoryStream m;
    SaveTeeChartToStream(&C, &m);
    return Bytes(m);
}

// Equal bytes, or where they first differ.
::testing::AssertionResult SameBytes(const std::string& A, const std::string& B) {
    if (A == B) return ::testing::AssertionSuccess();
    // When one string is the beginning of the other, this stops at the length of the shorter one.
    size_t i = 0;
    while (i < A.size() && i < B.size() && A[i] == B[i]) ++i;
    return ::testing::AssertionFailure() << "sizes " << A.size() << " and " << B.size() << ", first difference at "
                                         << i;
}

// Loads S into C and answers what C then saves.
std::string RoundTrip(TCustomChart& C, const std::string& S) {
    // C keeps what it loaded, so callers can look at its fields afterwards. A refused load is
    // reported, and C is saved all the same.
    TMemoryStream m;
    Feed(m, S);
    EXPECT_TRUE(LoadTeeChartFromStream(&C, &m));
    return Saved(C);
}

// --- Whole streams -------------------------------------------------------------------------------
TEST(ChartStream, EmptyChartLayoutRoundTripsAndLandsOnItsFields) {
    TBlockOptions o;
    o.Width = 300;
    o.Height = 200;
    o.Cursor = -2;
    o.LegendFirst = true;
    o.LegendLast = false;  // the later of the two decides
    const std::string s = Stream(ChartBlock(o), {}).Str();
    TNewChart c(nullptr);
    // The chart starts with the opposite of what the stream says, no frame and one series, so the
    // load has to change both.
    c.SetDrawFrame(false);
    c.AddSeries(CreateSeriesOfKind(0, &c).release());
    // The legend's visibility is written twice, both times as it is.
    TBlockOptions same = o;
    // The expected bytes differ from the input in one place: the first legend flag goes in as true
    // and comes out as false, because the later flag decided.
    same.LegendFirst = o.LegendLast;
    EXPECT_TRUE(SameBytes(RoundTrip(c, s), Stream(ChartBlock(same), {}).Str()));
    EXPECT_EQ(c.SeriesCount(), 0);
    EXPECT_EQ(c.GetWidth(), 300);
    EXPECT_EQ(c.GetHeight(), 200);
    EXPECT_TRUE(c.GetDrawFrame());
    EXPECT_EQ(c.GetCursor(), -2);  // the byte widens by its sign
    EXPECT_FALSE(c.GetLegend().GetVisible());  // the later of the two decides
    EXPECT_EQ(c.GetTitle().GetText(), u"Sales");
    EXPECT_EQ(c.GetMargin(3), 4);
    EXPECT_EQ(c.GetMargin(0), 3);
    EXPECT_EQ(c.GetMargin(1), 4);
}

TEST(ChartStream, AnOldChartTagHasNoFrameByte) {
    TBlockOptions o;
    o.NewChart = false;
    const std::string s = Stream(ChartBlock(o), {}).Str();
    TChart c(nullptr);
    EXPECT_TRUE(SameBytes(RoundTrip(c, s), s));
    // A new chart's stream read into a plain chart: the frame byte is passed over and the
    // rest still lands on its fields.
    TBlockOptions n;
    n.Width = 222;
    TChart plain(nullptr);
    TMemoryStream m;
    Feed(m, Stream(ChartBlock(n), {}).Str());
    LoadTeeChartFromStream(&plain, &m);
    EXPECT_EQ(plain.GetWidth(), 222);
    EXPECT_EQ(plain.GetView3DOptions().GetZoom(), 100);
    // Nothing may be left over: the extra frame byte was consumed and the end of the data met
    // exactly.
    EXPECT_EQ(m.GetPosition(), m.GetSize());
}

TEST(ChartStream, BlockLengthsCountTheirBytes) {
    TRyxChart c;
    c.AddSeries(stLine)->Add(3, u"a");
    const std::string s = Saved(*c.GetChart());
    TBlockOptions untitled;
    // The chart made above has no title, and each character of one would lengthen the block, so
    // the layout must leave it empty for the sizes to agree.
    untitled.TitleText = u"";
    const TBytes block = ChartBlock(untitled);
    int32_t len;
    std::memcpy(&len, s.data() + 4, 4);
    EXPECT_EQ(size_t(len), block.Size());
    EXPECT_EQ(s.substr(0, 4), std::string("\x60\x30\x20\x01", 4));
    int32_t count, slen;
    // Past the header, the length and the block itself comes the series count; the first series
    // length follows four bytes later.
    std::memcpy(&count, s.data() + 8 + len, 4);
    std::memcpy(&slen, s.data() + 12 + len, 4);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(size_t(slen), SeriesBlock(0).Size());
}

TEST(ChartStream, ColoursAreStoredWhenOneOfTheFirst10001PointsHasItsOwn) {
    struct TCase {
        int At;
        // Flag 4 stands for the main values and 2 for colours, so 6 is both. Index 10000 is the
        // 10001st point and still counts; index 10001 is past the limit.
        int Flags;
    } cases[] = {{-1, 4}, {0, 6}, {10000, 6}, {10001, 4}, {10500, 4}};
    for (const TCase& k : cases) {
        TChart c(nullptr);
        auto s = CreateSeriesOfKind(0, &c);
        s->SetSeriesColor(clRed);
        // The points alternate between the series' colour and clTeeColor. Neither is a colour of
        // its own, which is why the case of -1 expects 4.
        for (int i = 0; i < 10502; ++i) s->Add(i, u"", i % 2 ? clRed : clTeeColor);
        if (k.At >= 0) s->SetPointColor(k.At, clBlue);
        c.AddSeries(s.release());
        const std::string bytes = Saved(c);
        int32_t len, slen;
        std::memcpy(&len, bytes.data() + 4, 4);
        std::memcpy(&slen, bytes.data() + 12 + len, 4);
        // The first byte after the only series block is the flags byte of its point list.
        EXPECT_EQ(uint8_t(bytes[size_t(16 + len + slen)]), k.Flags) << k.At;
    }
}

TEST(ChartStream, PointsOfALayoutLoadAndSaveTheSame) {
    // Labels, own colours and a 200-character label kept to its first 127 characters.
    const std::u16string longLabel(200, u'x');
    TBytes pts;
    // Flags 6 announce main values and colours, and three points follow. Each is an eight-byte
    // value, a four-byte colour, and a label after its length in bytes: the one character of "a"
    // has a length of 2.
    pts.U8(6).I32(3);
    pts.F64(1.5).I32(0x20000000).U8(2).U8('a').U8(0);
    pts.F64(-2).I32(0x00FF00).U8(0);
    // 127 characters take 254 bytes, the largest even number that fits the length byte.
    pts.F64(7).I32(0x20000000).U8(254);
    for (int i = 0; i < 127; ++i) pts.U8('x').U8(0);
    const std::string s = Stream(ChartBlock(), {SeriesBlock(3)}, pts).Str();
    TNewChart c(nullptr);
    EXPECT_TRUE(SameBytes(RoundTrip(c, s), s));
    TChartSeries* bar = c.GetSeries(0);
    ASSERT_TRUE(dynamic_cast<TBarSeries*>(bar));
    EXPECT_EQ(bar->Count(), 3);
    // Bit 0 is not set in the flags, so no X was read and the third point gets 2.
    EXPECT_EQ(bar->GetXValues().GetValue(2), 2.0);  // no stored X: the indexes
    EXPECT_EQ(bar->GetYValues().GetValue(1), -2.0);
    EXPECT_EQ(bar->GetPointColor(1), 0x00FF00);
    EXPECT_EQ(bar->GetXLabel(0), u"a");
    EXPECT_EQ(bar->GetXLabel(2).size(), 127u);

    TNewChart w(nullptr);
    auto line = CreateSeriesOfKind(0, &w);
    line->Add(1, longLabel);
    // In memory the label has 200 characters, or 400 bytes. The length byte cannot hold that, so
    // it is cut when saved.
    w.AddSeries(line.release());
    TNewChart back(nullptr);
    RoundTrip(back, Saved(w));
    EXPECT_EQ(back.GetSeries(0)->GetXLabel(0), longLabel.substr(0, 127));
}

TEST(ChartStream, EmptyTextIsALengthOfZero) {
    TNewChart c(nullptr);
    auto s = CreateSeriesOfKind(0, &c);
    s->SetTitle(u"");
    s->SetPercentFormat(u"");
    c.AddSeries(s.release());
    const std::string bytes = Saved(c);
    TNewChart back(nullptr);
    EXPECT_TRUE(SameBytes(RoundTrip(back, bytes), bytes));
    // A length of zero has to set the text to empty, not leave the new series with the format it
    // started with.
    EXPECT_EQ(back.GetSeries(0)->GetPercentFormat(), u"");
}

TEST(ChartStream, HorizontalBarKeepsItsValuesAlongX) {
    TNewChart c(nullptr);
    auto s = CreateSeriesOfKind(4, &c);
    s->Add(5);
    s->Add(7);
    c.AddSeries(s.release());
    const std::string bytes = Saved(c);
    // Flags 4: the values are the principal ones, the indexes need no X.
    TNewChart back(nullptr);
    EXPECT_TRUE(SameBytes(RoundTrip(back, bytes), bytes));
    TChartSeries* h = back.GetSeries(0);
    ASSERT_TRUE(dynamic_cast<THorizBarSeries*>(h));
    // Add puts 5 and 7 along X, and the indexes 0 and 1 become the Y values.
    EXPECT_EQ(h->GetXValues().GetValue(1), 7.0);
    EXPECT_EQ(h->GetYValues().GetValue(1), 1.0);
    // Counted from the end: two points of an eight-byte value and an empty label's length byte
    // make 18, and the flags byte with its four-byte count makes 5.
    EXPECT_EQ(uint8_t(bytes[bytes.size() - 2 * (8 + 1) - 5]), 4);
}

TEST(ChartStream, PointsWhoseXIsNotTheirIndexKeepTheirX) {
    // XY, arrow, Gantt and bubble points lost their X on save; now bit 0 keeps it.
    TRyxChart c;
    // None of these X values equals its point's index of 0, so none could be made up again from
    // the index on loading.
    c.AddSeries(stPoint)->AddXY(10, 1);
    c.AddSeries(stArrows)->AddArrow(3, 4, 5, 6);
    c.AddSeries(stGantt)->AddGantt(20, 30, 2);
    c.AddSeries(stBubble)->AddBubble(40, 5, 3);
    TMemoryStream m;
    c.SaveToStream(&m);
    m.SetPosition(0);
    TRyxChart back;
    back.LoadFromStream(&m);
    ASSERT_EQ(back.SeriesCount(), 4);
    EXPECT_EQ(back.Series(0)->GetXValueList()->Value(0), 10.0);
    EXPECT_EQ(back.Series(1)->GetStartXValueList()->Value(0), 3.0);
    EXPECT_EQ(back.Series(1)->GetEndYValueList()->Value(0), 6.0);
    EXPECT_EQ(back.Series(2)->GetStartValueList()->Value(0), 20.0);
    EXPECT_EQ(back.Series(2)->GetEndValueList()->Value(0), 30.0);
    EXPECT_EQ(back.Series(3)->GetRadiusValueList()->Value(0), 3.0);
    EXPECT_EQ(back.Series(3)->GetXValueList()->Value(0), 40.0);
    // A list whose X are its indexes still writes flags 4.
    TNewChart plain(nullptr);
    auto s = CreateSeriesOfKind(0, &plain);
    s->Add(1);
    s->Add(2);
    plain.AddSeries(s.release());
    // The same distance from the end as for the horizontal bar: 18 bytes of points and 5 of flags
    // and count.
    EXPECT_EQ(uint8_t(Saved(plain)[Saved(plain).size() - 2 * 9 - 5]), 4);
}

TEST(ChartStream, MarkPositionsAreKept) {
    TNewChart c(nullptr);
    auto s = CreateSeriesOfKind(0, &c);
    s->Add(1);
    s->Add(2);
    TSeriesMarkPosition p;
    p.ArrowFrom = {1, 2};
    p.ArrowTo = {3, 4};
    p.Custom = true;
    p.Height = 5;
    p.LeftTop = {6, 7};
    p.Width = 8;
    // Only the first of the two points gets a position here, yet both have one after loading.
    s->GetMarks().GetPositions().push_back(p);
    c.AddSeries(s.release());
    const std::string bytes = Saved(c);
    TNewChart back(nullptr);
    EXPECT_TRUE(SameBytes(RoundTrip(back, bytes), Saved(c)));
    const auto& pos = back.GetSeries(0)->GetMarks().GetPositions();
    ASSERT_EQ(pos.size(), 2u);  // the second point gets a plain position
    EXPECT_EQ(pos[0].LeftTop, (TPoint{6, 7}));
    EXPECT_EQ(pos[0].Width, 8);
    EXPECT_TRUE(pos[0].Custom);
}

TEST(ChartStream, AnUnknownKindMakesNoSeriesAndItsPointsAreDropped) {
    TBytes pts;
    // The list of a block without a series must still be read to its end. Otherwise the line would
    // take this one point of 99 for its own.
    pts.U8(4).I32(1).F64(99).U8(0);          // the unknown block's list
    pts.U8(4).I32(2).F64(1).U8(0).F64(2).U8(0);  // the line's list
    const std::string s = Stream(ChartBlock(), {SeriesBlock(42), SeriesBlock(0)}, pts).Str();
    TNewChart c(nullptr);
    TMemoryStream m;
    Feed(m, s);
    ASSERT_TRUE(LoadTeeChartFromStream(&c, &m));
    ASSERT_EQ(c.SeriesCount(), 1);
    EXPECT_EQ(c.GetSeries(0)->Count(), 2);
    EXPECT_EQ(c.GetSeries(0)->GetYValues().GetValue(1), 2.0);
}

TEST(ChartStream, EveryKindSavesLoadsAndSavesTheSameBytes) {
    for (int kind = 0; kind <= 10; ++kind) {
        TRyxChart c;
        // The kind number in the stream is the value of TSeriesType, from 0 to 10.
        TRyxSeries* s = c.AddSeries(TSeriesType(kind));
        s->FillSampleValues(25);
        s->SetTitle(u"kind");
        const std::string bytes = Saved(*c.GetChart());
        TMemoryStream m;
        Feed(m, bytes);
        TRyxChart back;
        back.LoadFromStream(&m);
        ASSERT_EQ(back.SeriesCount(), 1) << kind;
        EXPECT_EQ(back.Series(0)->GetSeriesType(), TSeriesType(kind));
        // Both sides come from one fill, the second through a load, so the sample values
        // themselves do not matter.
        EXPECT_TRUE(SameBytes(Saved(*back.GetChart()), bytes)) << kind;
    }
}

TEST(ChartStream, AxisLimitsAreSinglesAndNonFiniteReadsZero) {
    TBlockOptions o;
    o.LeftAutomatic = false;
    // A single holds -2.5 exactly, so the comparison with a double below needs no tolerance.
    o.LeftMin = -2.5f;
    o.LeftMax = std::numeric_limits<float>::infinity();
    TNewChart c(nullptr);
    TMemoryStream m;
    Feed(m, Stream(ChartBlock(o), {}).Str());
    LoadTeeChartFromStream(&c, &m);
    EXPECT_EQ(c.GetLeftAxis().GetMinimum(), -2.5);
    EXPECT_EQ(c.GetLeftAxis().GetMaximum(), 0.0);
}

// --- Damaged streams ----------------------------------------------------------------------------
TEST(ChartStream, AHeaderThatIsNotAChartsLoadsNothing) {
    TRyxChart c;
    c.AddSeries(stVertBar)->Add(1);
    // An empty stream, one with a wrong first byte, and four unrelated bytes. Each must be refused
    // before the chart is touched, so the bar series added above stays.
    for (std::string bad : {std::string(), std::string("\x61\x30\x20\x01", 4), std::string("abcd")}) {
        TMemoryStream m;
        Feed(m, bad);
        EXPECT_FALSE(LoadTeeChartFromStream(c.GetChart(), &m));
        c.LoadFromStream(&m);  // the wrappers stay too
        EXPECT_EQ(c.SeriesCount(), 1);
        EXPECT_EQ(c.GetChart()->SeriesCount(), 1);
    }
    // Only the low word is tested.
    TMemoryStream m;
    std::string s = Stream(ChartBlock(), {}).Str();
    // The third byte belongs to the high word, as the stream keeps the low byte first.
    s[2] = 'x';
    Feed(m, s);
    EXPECT_TRUE(LoadTeeChartFromStream(c.GetChart(), &m));
}

TEST(ChartStream, EveryTruncationLoadsWhatItHasOrRaisesAReadError) {
    TRyxChart c;
    c.AddSeries(stPie)->FillSampleValues(4);
    c.AddSeries(stArrows)->FillSampleValues(3);
    const std::string full = Saved(*c.GetChart());
    // Cuts the stream after each byte in turn, stopping short of the full length, and loads every
    // piece into a new chart.
    for (size_t n = 0; n < full.size(); ++n) {
        TMemoryStream m;
        Feed(m, full.substr(0, n));
        TRyxChart into;
        // A read error is an accepted outcome. Any other exception leaves the loop and fails the
        // test.
        try {
            into.LoadFromStream(&m);
        } catch (const EReadError&) {
            continue;
        }
        // Only whole streams, or ones that end after a block or a point list, load.
        EXPECT_TRUE(n == 0 || n < 4 || m.GetPosition() == m.GetSize()) << n;
    }
}

TEST(ChartStream, CountsAndLengthsPastTheDataRaiseBeforeAllocating) {
    const TBytes block = ChartBlock();
    struct TCase {
        const char* Name;
        std::string Bytes;
    };
    TBytes hugeBlock;
    // The length promises almost 2 GB, but just the ordinary block follows.
    hugeBlock.U8(0x60).U8(0x30).U8(0x20).U8(0x01).I32(0x7FFFFFF0).Append(block);
    TBytes hugeCount;
    // The chart block is complete, but the data ends right after the series count.
    hugeCount.U8(0x60).U8(0x30).U8(0x20).U8(0x01).I32(int32_t(block.Size())).Append(block).I32(0x7FFFFFFF);
    TBytes hugePoints = Stream(block, {SeriesBlock(0)});
    // A single point follows a count of 0x7FFFFFFF.
    hugePoints.U8(4).I32(0x7FFFFFFF).F64(1).U8(0);
    TBytes hugeText = Stream(block, {SeriesBlock(0)});
    // The label claims 200 bytes and the stream ends there.
    hugeText.U8(4).I32(1).F64(1).U8(200);
    TBytes longSeries;
    // One series with a stated length of 1000 bytes, of which a single byte is present.
    longSeries.U8(0x60).U8(0x30).U8(0x20).U8(0x01).I32(int32_t(block.Size())).Append(block).I32(1).I32(1000).U8(0);
    TBytes shortBlock;  // a block shorter than its fields
    // The length of 10 agrees with the data but not with the fields, which need far more. Reading
    // must stop at the end of the block, though four more bytes follow it.
    shortBlock.U8(0x60).U8(0x30).U8(0x20).U8(0x01).I32(10).Raw(block.Str().substr(0, 10)).I32(0);
    TCase cases[] = {{"block", hugeBlock.Str()},   {"count", hugeCount.Str()},       {"points", hugePoints.Str()},
                     {"label", hugeText.Str()},    {"series", longSeries.Str()},     {"short block", shortBlock.Str()}};
    for (const TCase& k : cases) {
        TNewChart c(nullptr);
        TMemoryStream m;
        Feed(m, k.Bytes);
        // The type matters: running out of memory or loading quietly would both fail here.
        EXPECT_THROW(LoadTeeChartFromStream(&c, &m), EReadError) << k.Name;
    }
}

}  // namespace
}  // namespace tarvex

namespace tarvex {
namespace {

// Writes the fuzz target's seeds (small charts of each kind, and damaged ones) into the
// folder TARVEX_CHART_SEEDS names; skipped otherwise.
TEST(ChartStream, SeedsForTheFuzzTarget) {
    // An ordinary run does not set the variable, so it writes no files.
    const char* dir = std::getenv("TARVEX_CHART_SEEDS");
    if (!dir) GTEST_SKIP() << "TARVEX_CHART_SEEDS names no folder";
    auto write = [&](const std::string& Name, const std::string& Bytes) {
        TMemoryStream m;
        m.WriteBuffer(Bytes.data(), int32_t(Bytes.size()));
        m.SaveToFile(AnsiToWide(std::string(dir) + "/" + Name));
    };
    for (int kind = 0; kind <= 10; ++kind) {
        TRyxChart c;
        TRyxSeries* s = c.AddSeries(TSeriesType(kind));
        s->FillSampleValues(3);
        // Even kinds get marks and multiples of three get the 3D view, so the seeds mix the two
        // settings: kind 2 has marks only, kind 3 the 3D view only, kind 6 both.
        s->SetMarkVisible(kind % 2 == 0);
        c.SetView3D(kind % 3 == 0);
        const std::string bytes = Saved(*c.GetChart());
        write("kind" + std::to_string(kind), bytes);
        if (kind == 3) write("truncated", bytes.substr(0, bytes.size() / 2));
    }
    write("empty", Stream(ChartBlock(), {}).Str());
    TBytes pts;
    // The list of the unknown kind 42, which the reader has to pass over to reach the line's list.
    pts.U8(4).I32(1).F64(99).U8(0);
    // Flags 15 set the four lowest bits, so the point carries an X and a main value, a colour, an
    // empty label and a mark position.
    pts.U8(15).I32(1).F64(1).F64(2).I32(0xFF).U8(0);
    // A mark position takes 33 bytes: 8 each for the two arrow ends, 1 for Custom, 4 for the
    // height, 8 for the corner and 4 for the width.
    for (int i = 0; i < 33; ++i) pts.U8(i);
    write("unknown_kind", Stream(ChartBlock(), {SeriesBlock(42), SeriesBlock(0)}, pts).Str());
}

}  // namespace
}  // namespace tarvex
