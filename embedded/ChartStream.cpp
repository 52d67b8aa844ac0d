// The chart stream's writer and reader. Every count and length read is checked against
// the bytes that are left before anything is made of it, so a broken stream ends with a
// read error and never with an allocation larger than the data.
#include "ChartStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "RyxChart.h"
#include "../platform/chart/Chart.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/RtlConsts.h"
#include "../platform/rtl/Streams.h"
#include "../platform/rtl/Strings.h"

namespace tarvex {

namespace {

// Eight characters without a closing zero, written and compared as raw bytes. The tag decides
// whether one more byte, the draw-frame flag, follows it.
constexpr char kNewChartTag[8] = {'N', 'e', 'w', 'C', 'h', 'a', 'r', 't'};
constexpr char kOldChartTag[8] = {'O', 'l', 'd', 'C', 'h', 'a', 'r', 't'};
// Points whose colour decides whether colours are stored.
constexpr int kColourScanPoints = 10001;
// A label's length is one byte that counts bytes, not characters: 127 characters make 254, while
// 128 would make 256 and wrap to 0.
constexpr int kMaxLabelChars = 127;
// Two arrow points of 8 bytes each, the custom flag 1, height 4, the left top point 8 and width 4
// make 33. A change to the mark record in either Points method must change this too.
constexpr int kMarkPositionBytes = 33;

// --- Writing -------------------------------------------------------------------------------
class TChartWriter {
public:
    // The stream is borrowed and must outlive the writer. The fields carry no names or tags, so
    // the order of the calls below is the format: a field added, dropped or moved here needs the
    // same step in TChartReader, or everything after it in the block is misread.
    explicit TChartWriter(TStream* AStream) : S(AStream) {}
    void Byte(uint8_t V) { S->WriteBuffer(&V, 1); }
    void Bool(bool V) { Byte(V ? 1 : 0); }
    void I32(int32_t V) { S->WriteBuffer(&V, 4); }
    // Narrowed to four bytes, so about seven digits survive. The axis limits and increment are
    // stored this way; point values go through Double and keep full precision.
    void Single(double V) {
        float f = static_cast<float>(V);
        S->WriteBuffer(&f, 4);
    }
    void Double(double V) { S->WriteBuffer(&V, 8); }
    void Point(TPoint P) { I32(P.X); I32(P.Y); }
    // The length counts bytes: a text of four characters writes 8 and then 8 bytes, an empty one
    // just the 0.
    void Text(const WideString& T) {
        I32(int32_t(T.size() * 2));
        if (!T.empty()) S->WriteBuffer(T.data(), int32_t(T.size() * 2));
    }
    // The length is taken after the conversion, because the ANSI text may need another number of
    // bytes than the wide one has characters.
    void AnsiText(const WideString& T) {
        AnsiString a = WideToAnsi(T);
        I32(int32_t(a.size()));
        if (!a.empty()) S->WriteBuffer(a.data(), int32_t(a.size()));
    }
    void Label(const WideString& T) {
        size_t n = std::min<size_t>(T.size(), kMaxLabelChars);
        Byte(uint8_t(n * 2));
        if (n) S->WriteBuffer(T.data(), int32_t(n * 2));
    }
    void Pen(const TChartPen& P) {
        I32(P.GetColor());
        Byte(P.GetMode());
        Byte(P.GetStyle());
        Bool(P.GetVisible());
        I32(P.GetWidth());
    }
    void Font(const TChartFont& F) {
        Text(F.GetName());
        I32(F.GetSize());
        Byte(F.GetCharset());
        I32(F.GetColor());
        // One byte per style in this fixed order, which TChartReader::Font walks in the same way.
        for (TFontStyle st : {fsBold, fsItalic, fsUnderline, fsStrikeOut}) Bool(F.GetStyle().Contains(st));
    }
    void Wall(const TCustomChartWall& W) {
        I32(W.GetBrush().GetColor());
        Byte(W.GetBrush().GetStyle());
        I32(W.GetColor());
        Pen(W.GetPen());
        I32(W.GetSize());
    }
    void Title(const TChartTitle& T) {
        Bool(T.GetAdjustFrame());
        Byte(T.GetAlignment());
        I32(T.GetBrush().GetColor());
        Byte(T.GetBrush().GetStyle());
        Bool(T.GetVisible());
        AnsiText(T.GetText());
        Font(T.GetFont());
    }
    void Axis(const TChartAxis& A);
    void Legend(const TCustomChartLegend& L);
    void Chart(TCustomChart& C);
    void SeriesBlock(const TChartSeries& Sr);
    void Points(const TChartSeries& Sr);

private:
    TStream* S;
};

// Limits and increment are written even when the axis is automatic, so the record has the same
// fields in either case.
void TChartWriter::Axis(const TChartAxis& A) {
    Bool(A.GetAutomatic());
    Bool(A.GetAutomaticMaximum());
    Bool(A.GetAutomaticMinimum());
    Pen(A.GetAxis());
    Text(A.GetValuesFormat());
    Text(A.GetDateTimeFormat());
    Bool(A.GetExactDateTime());
    Pen(A.GetGrid());
    Bool(A.GetGridCentered());
    Single(A.GetDesiredIncrement());
    Bool(A.GetAxisFlag());
    Bool(A.GetLabels());
    I32(A.GetLabelsAngle());
    Font(A.GetLabelsFont());
    Bool(A.GetLabelsMultiLine());
    Bool(A.GetLabelsOnAxis());
    I32(A.GetLabelsSeparation());
    I32(A.GetLabelsSize());
    Byte(A.GetLabelStyle());
    Bool(A.GetLogarithmic());
    Single(A.GetMaximum());
    Single(A.GetMinimum());
    I32(A.GetMinorTickCount());
    I32(A.GetMinorTickLength());
    Pen(A.GetMinorTicks());
    Bool(A.GetRoundFirstLabel());
    I32(A.GetTickInnerLength());
    I32(A.GetTickLength());
    Bool(A.GetTickOnLabelsOnly());
    Pen(A.GetTicks());
    Pen(A.GetTicksInner());
    I32(A.GetTitle().GetAngle());
    Text(A.GetTitle().GetCaption());
    Font(A.GetTitle().GetFont());
    I32(A.GetTitleSize());
    Bool(A.GetVisible());
}

void TChartWriter::Legend(const TCustomChartLegend& L) {
    Byte(L.GetAlignment());
    I32(L.GetColor());
    I32(L.GetSymbolWidth());
    Pen(L.GetPen());
    I32(L.GetFirstValue());
    Font(L.GetFont());
    Pen(L.GetFrame());
    I32(L.GetHorizMargin());
    Bool(L.GetInverted());
    Byte(L.GetLegendStyle());
    Bool(L.GetResizeChart());
    I32(L.GetShadowColor());
    I32(L.GetShadowSize());
    Byte(L.GetTextStyle());
    I32(L.GetTopLeftPos());
    I32(L.GetVertMargin());
    Bool(L.GetVisible());
}

void TChartWriter::Chart(TCustomChart& C) {
    I32(C.GetColor());
    Bool(C.GetEnabled());
    Bool(C.GetVisible());
    Bool(C.GetView3D());
    Byte(C.GetBevelOuter());
    Bool(C.GetAxisVisible());
    // The legend's visibility is written here and again at the end of Legend, and the frame's here
    // and again within its pen. On reading, the later value is the one that stays.
    Bool(C.GetLegend().GetVisible());
    I32(C.GetWidth());
    I32(C.GetHeight());
    Bool(C.GetFrame().GetVisible());
    Title(C.GetTitle());
    Title(C.GetFoot());
    Bool(C.GetView3DWalls());
    Bool(C.GetClipPoints());
    Byte(C.GetChartByte());
    Bool(C.GetAllowZoom());
    Bool(C.GetAnimatedZoom());
    I32(C.GetAnimatedZoomSteps());
    Bool(C.GetAutoSize());
    I32(C.GetBackColor());
    Wall(C.GetBackWall());
    Byte(C.GetBevelInner());
    I32(C.GetBevelWidth());
    Byte(C.GetBorderStyle());
    I32(C.GetBorderWidth());
    // Only a TNewChart has the draw-frame flag. The tag in front of it tells the reader whether to
    // expect that byte, so both kinds of chart share the rest of the layout.
    if (auto* nc = dynamic_cast<TNewChart*>(&C)) {
        S->WriteBuffer(kNewChartTag, 8);
        Bool(nc->GetDrawFrame());
    } else {
        S->WriteBuffer(kOldChartTag, 8);
    }
    Axis(C.GetBottomAxis());
    Wall(C.GetBottomWall());
    I32(C.GetChart3DPercent());
    // Only the low byte is kept: the hand cursor, -21, is stored as 235, and the reader's sign
    // extension turns it back into -21. Numbers outside -128 to 127 do not come back the same.
    Byte(uint8_t(C.GetCursor() & 0xFF));
    Axis(C.GetDepthAxis());
    Pen(C.GetFrame());
    Byte(C.GetGradient().GetDirection());
    I32(C.GetGradient().GetStartColor());
    I32(C.GetGradient().GetEndColor());
    Bool(C.GetGradient().GetVisible());
    Text(C.GetHint());
    Axis(C.GetLeftAxis());
    Wall(C.GetLeftWall());
    Legend(C.GetLegend());
    // The margins are stored in this order of indexes, not from 0 to 3; the reader uses the same
    // list.
    for (int m : {3, 0, 2, 1}) I32(C.GetMargin(m));
    I32(C.GetMaxPointsPerPage());
    Bool(C.GetMonochrome());
    I32(C.GetPage());
    Axis(C.GetRightAxis());
    Bool(C.GetScaleLastPage());
    Bool(C.GetShowHint());
    Axis(C.GetTopAxis());
    const TView3DOptions& v = C.GetView3DOptions();
    I32(v.GetElevation());
    I32(v.GetHorizOffset());
    Bool(v.GetOrthogonal());
    I32(v.GetRotation());
    I32(v.GetTilt());
    I32(v.GetVertOffset());
    I32(v.GetZoom());
}

void TChartWriter::SeriesBlock(const TChartSeries& Sr) {
    const TSeriesMarks& m = Sr.GetMarks();
    // The kind comes first because the reader must create the series before it can set any field.
    // Class indexes above 10 are all stored as 10.
    Byte(uint8_t(std::min(SeriesClassIndex(&Sr), 10)));
    Bool(m.GetVisible());
    Byte(m.GetStyle());
    I32(m.GetArrowLength());
    Pen(m.GetArrow());
    I32(m.GetBackColor());
    Bool(m.GetClip());
    Font(m.GetFont());
    Bool(m.GetTransparent());
    Pen(m.GetFrame());
    Text(Sr.GetPercentFormat());
    I32(Sr.GetSeriesColor());
    Bool(Sr.GetShowInLegend());
    Text(Sr.GetTitle());
    Text(Sr.GetText2());
    Byte(Sr.GetVertAxis());
    Bool(Sr.GetFlag1());
    Byte(Sr.GetByte2());
    Bool(Sr.GetFlag3());
    Byte(uint8_t(Sr.GetByte4() & 0xFF));
    Byte(Sr.GetHorizAxis());
}

// Writes the flags, the count and then the points, each as X if kept, value, colour if kept,
// label, further values and mark position if kept. The flags hold for the whole list, so each
// point has the same fields.
void TChartWriter::Points(const TChartSeries& Sr) {
    const int n = Sr.Count();
    const auto& main = Sr.GetMandatoryValueList().GetValues();
    const auto& other = Sr.GetNotMandatoryValueList().GetValues();
    const auto& lists = Sr.GetValuesLists();
    const auto& positions = Sr.GetMarks().GetPositions();
    // Bit 1 stands for own positions, 2 for colours, 4 for labels and 8 for mark positions. Labels
    // are always written, so their bit is set from the start.
    uint8_t flags = 4;
    if (Sr.HasOwnPositions()) flags |= 1;   // X that is not the index is kept, so XY-like points keep theirs
    // The first point coloured neither by default nor like its series settles it: colours are then
    // written for every point, not just for the differing ones. Otherwise they are left out, and
    // the reader gives each point clTeeColor.
    for (int i = 0; i < std::min(n, kColourScanPoints); ++i) {
        TColor c = Sr.GetPointColor(i);
        if (c != clTeeColor && c != Sr.GetSeriesColor()) {
            flags |= 2;
            break;
        }
    }
    if (!positions.empty()) flags |= 8;
    Byte(flags);
    I32(n);
    for (int i = 0; i < n; ++i) {
        // This is the list that is not mandatory, which for a series with mandatory X holds Y. The
        // reader swaps the pair back for such series.
        if (flags & 1) Double(other[size_t(i)]);
        Double(main[size_t(i)]);
        if (flags & 2) I32(Sr.GetPointColor(i));
        Label(Sr.GetXLabel(i));
        // Starts at 2 because the first two lists are the X and Y handled above.
        for (size_t k = 2; k < lists.size(); ++k) Double(lists[k]->GetValue(i));
        if (flags & 8) {
            // There may be fewer stored positions than points. The rest get a default record,
            // since with bit 8 set the reader expects one after each point.
            TSeriesMarkPosition p = size_t(i) < positions.size() ? positions[size_t(i)] : TSeriesMarkPosition();
            Point(p.ArrowFrom);
            Point(p.ArrowTo);
            Bool(p.Custom);
            I32(p.Height);
            Point(p.LeftTop);
            I32(p.Width);
        }
    }
}

// --- Reading -------------------------------------------------------------------------------
[[noreturn]] void ReadFailure() { throw EReadError(SReadError()); }

// Takes the fields in the order TChartWriter puts them. Counts and lengths go through Need before
// memory is set aside for them, and a read past the end raises EReadError.
class TChartReader {
public:
    explicit TChartReader(TStream* AStream) : S(AStream) {}
    // Measured on this reader's own stream. For a block copied to scratch memory that is the
    // block, so a text inside it cannot claim bytes of the next one.
    Int64 Left() { return std::max<Int64>(0, S->GetSize() - S->GetPosition()); }
    // Count items of at least ItemBytes each must fit in what is left.
    void Need(Int64 Count, Int64 ItemBytes) {
        // Dividing what is left avoids a product that could overflow. With 100 bytes left and
        // items of 9, a count of 11 passes and 12 fails; a negative count fails as well.
        if (Count < 0 || Count > Left() / std::max<Int64>(ItemBytes, 1)) ReadFailure();
    }
    uint8_t Byte() {
        uint8_t v;
        S->ReadBuffer(&v, 1);
        return v;
    }
    bool Bool() { return Byte() != 0; }
    int32_t I32() {
        int32_t v;
        S->ReadBuffer(&v, 4);
        return v;
    }
    double Single() {
        float f;
        S->ReadBuffer(&f, 4);
        // A NaN or an infinity becomes 0, so the axis limits and increment are always finite
        // numbers.
        return std::isfinite(f) ? double(f) : 0.0;
    }
    double Double() {
        double v;
        S->ReadBuffer(&v, 8);
        return v;
    }
    TPoint Point() {
        int32_t x = I32();
        return {x, I32()};
    }
    // N counts bytes. Zero or a negative length gives an empty text and reads nothing more. An odd
    // length such as 7 gives three characters and drops the last byte, so the next field still
    // starts where it should.
    WideString Utf16(int32_t N) {
        if (N <= 0) return WideString();
        Need(N, 1);
        WideString t(size_t(N / 2), u'\0');
        if (N / 2) S->ReadBuffer(t.data(), N / 2 * 2);
        if (N % 2) Byte();
        return t;
    }
    WideString Text() { return Utf16(I32()); }
    WideString Label() { return Utf16(Byte()); }
    WideString AnsiText() {
        int32_t n = I32();
        if (n <= 0) return WideString();
        // Checked before the string is made, so a false length ends in a read error instead of a
        // large allocation.
        Need(n, 1);
        AnsiString a(size_t(n), '\0');
        S->ReadBuffer(a.data(), n);
        return AnsiToWide(a);
    }
    void Pen(TChartPen& P) {
        P.SetColor(I32());
        P.SetMode(TPenMode(Byte()));
        P.SetStyle(TPenStyle(Byte()));
        P.SetVisible(Bool());
        P.SetWidth(I32());
    }
    void Font(TChartFont& F) {
        F.SetName(Text());
        F.SetSize(I32());
        F.SetCharset(Byte());
        F.SetColor(I32());
        // Starts from the font's present styles, but each of the four is then either included or
        // excluded, so the stream alone decides them.
        TFontStyles st = F.GetStyle();
        for (TFontStyle s : {fsBold, fsItalic, fsUnderline, fsStrikeOut}) {
            if (Bool()) st.Include(s);
            else st.Exclude(s);
        }
        F.SetStyle(st);
    }
    void Wall(TCustomChartWall& W) {
        W.GetBrush().SetColor(I32());
        W.GetBrush().SetStyle(TBrushStyle(Byte()));
        W.SetColor(I32());
        Pen(W.GetPen());
        W.SetSize(I32());
    }
    void Title(TChartTitle& T) {
        T.SetAdjustFrame(Bool());
        T.SetAlignment(TAlignment(Byte()));
        T.GetBrush().SetColor(I32());
        T.GetBrush().SetStyle(TBrushStyle(Byte()));
        T.SetVisible(Bool());
        T.SetText(AnsiText());
        Font(T.GetFont());
    }
    void Axis(TChartAxis& A);
    void Legend(TCustomChartLegend& L);
    void Chart(TCustomChart& C);
    void SeriesFields(TChartSeries& Sr);
    void Points(TChartSeries* Sr);

private:
    TStream* S;
};

// Mirrors TChartWriter::Axis call by call. The getters that return parts, such as pens, fonts and
// the title, give references that are filled in place.
void TChartReader::Axis(TChartAxis& A) {
    A.SetAutomatic(Bool());
    A.SetAutomaticMaximum(Bool());
    A.SetAutomaticMinimum(Bool());
    Pen(A.GetAxis());
    A.SetValuesFormat(Text());
    A.SetDateTimeFormat(Text());
    A.SetExactDateTime(Bool());
    Pen(A.GetGrid());
    A.SetGridCentered(Bool());
    A.SetDesiredIncrement(Single());
    A.SetAxisFlag(Bool());
    A.SetLabels(Bool());
    A.SetLabelsAngle(I32());
    Font(A.GetLabelsFont());
    A.SetLabelsMultiLine(Bool());
    A.SetLabelsOnAxis(Bool());
    A.SetLabelsSeparation(I32());
    A.SetLabelsSize(I32());
    A.SetLabelStyle(TAxisLabelStyle(Byte()));
    A.SetLogarithmic(Bool());
    A.SetMaximum(Single());
    A.SetMinimum(Single());
    A.SetMinorTickCount(I32());
    A.SetMinorTickLength(I32());
    Pen(A.GetMinorTicks());
    A.SetRoundFirstLabel(Bool());
    A.SetTickInnerLength(I32());
    A.SetTickLength(I32());
    A.SetTickOnLabelsOnly(Bool());
    Pen(A.GetTicks());
    Pen(A.GetTicksInner());
    A.GetTitle().SetAngle(I32());
    A.GetTitle().SetCaption(Text());
    Font(A.GetTitle().GetFont());
    A.SetTitleSize(I32());
    A.SetVisible(Bool());
}

void TChartReader::Legend(TCustomChartLegend& L) {
    L.SetAlignment(TLegendAlignment(Byte()));
    L.SetColor(I32());
    L.SetSymbolWidth(I32());
    Pen(L.GetPen());
    L.SetFirstValue(I32());
    Font(L.GetFont());
    Pen(L.GetFrame());
    L.SetHorizMargin(I32());
    L.SetInverted(Bool());
    L.SetLegendStyle(TLegendStyle(Byte()));
    L.SetResizeChart(Bool());
    L.SetShadowColor(I32());
    L.SetShadowSize(I32());
    L.SetTextStyle(TLegendTextStyle(Byte()));
    L.SetTopLeftPos(I32());
    L.SetVertMargin(I32());
    // Replaces the visibility that Chart set from its own copy of this flag near the start of the
    // block.
    L.SetVisible(Bool());
}

void TChartReader::Chart(TCustomChart& C) {
    C.SetColor(I32());
    C.SetEnabled(Bool());
    C.SetVisible(Bool());
    C.SetView3D(Bool());
    C.SetBevelOuter(TPanelBevel(Byte()));
    C.SetAxisVisible(Bool());
    C.GetLegend().SetVisible(Bool());
    // The width is read in a statement of its own because C++ does not fix the order in which
    // arguments are evaluated; two reads within one call could exchange width and height.
    int32_t w = I32();
    C.SetBounds(C.GetLeft(), C.GetTop(), w, I32());
    C.GetFrame().SetVisible(Bool());
    Title(C.GetTitle());
    Title(C.GetFoot());
    C.SetView3DWalls(Bool());
    C.SetClipPoints(Bool());
    C.SetChartByte(Byte());
    C.SetAllowZoom(Bool());
    C.SetAnimatedZoom(Bool());
    C.SetAnimatedZoomSteps(I32());
    C.SetAutoSize(Bool());
    C.SetBackColor(I32());
    Wall(C.GetBackWall());
    C.SetBevelInner(TPanelBevel(Byte()));
    C.SetBevelWidth(I32());
    C.SetBorderStyle(TChartBorderStyle(Byte()));
    C.SetBorderWidth(I32());
    char tag[8];
    S->ReadBuffer(tag, 8);
    // Any other tag counts as the old kind and has no extra byte. The flag is read even when C is
    // no TNewChart, since leaving it would shift all the fields that follow.
    if (std::memcmp(tag, kNewChartTag, 8) == 0) {
        bool frame = Bool();
        if (auto* nc = dynamic_cast<TNewChart*>(&C)) nc->SetDrawFrame(frame);
    }
    Axis(C.GetBottomAxis());
    Wall(C.GetBottomWall());
    C.SetChart3DPercent(I32());
    // The cast to int8_t restores the sign that the stored low byte carries, as cursor numbers may
    // be negative.
    C.SetCursor(TCursor(int8_t(Byte())));
    Axis(C.GetDepthAxis());
    Pen(C.GetFrame());
    C.GetGradient().SetDirection(TGradientDirection(Byte()));
    C.GetGradient().SetStartColor(I32());
    C.GetGradient().SetEndColor(I32());
    C.GetGradient().SetVisible(Bool());
    C.SetHint(Text());
    Axis(C.GetLeftAxis());
    Wall(C.GetLeftWall());
    Legend(C.GetLegend());
    for (int m : {3, 0, 2, 1}) C.SetMargin(m, I32());
    C.SetMaxPointsPerPage(I32());
    C.SetMonochrome(Bool());
    C.SetPage(I32());
    Axis(C.GetRightAxis());
    C.SetScaleLastPage(Bool());
    C.SetShowHint(Bool());
    Axis(C.GetTopAxis());
    TView3DOptions& v = C.GetView3DOptions();
    v.SetElevation(I32());
    v.SetHorizOffset(I32());
    v.SetOrthogonal(Bool());
    v.SetRotation(I32());
    v.SetTilt(I32());
    v.SetVertOffset(I32());
    v.SetZoom(I32());
}

// Expects the kind byte to have been read already, as LoadTeeChartFromStream does to create Sr,
// and so begins with the marks.
void TChartReader::SeriesFields(TChartSeries& Sr) {
    TSeriesMarks& m = Sr.GetMarks();
    m.SetVisible(Bool());
    m.SetStyle(TSeriesMarksStyle(Byte()));
    m.SetArrowLength(I32());
    Pen(m.GetArrow());
    m.SetBackColor(I32());
    m.SetClip(Bool());
    Font(m.GetFont());
    m.SetTransparent(Bool());
    Pen(m.GetFrame());
    Sr.SetPercentFormat(Text());
    Sr.SetSeriesColor(I32());
    Sr.SetShowInLegend(Bool());
    Sr.SetTitle(Text());
    Sr.SetText2(Text());
    Sr.SetVertAxis(TVertAxis(Byte()));
    Sr.SetFlag1(Bool());
    Sr.SetByte2(Byte());
    Sr.SetFlag3(Bool());
    // Widened with its sign: a stored 255 comes back as -1, not 255.
    Sr.SetByte4(int16_t(int8_t(Byte())));
    Sr.SetHorizAxis(THorizAxis(Byte()));
}

// One point list, into Sr or, for a block that made no series, read and dropped (such a
// list is taken to have no further values).
void TChartReader::Points(TChartSeries* Sr) {
    const uint8_t flags = Byte();
    const int32_t n = I32();
    // One arm of the choice is a temporary, so lists is a copy of the vector, kept alive by the
    // reference. The pointers in it still lead to the series' own lists.
    const auto& lists = Sr ? Sr->GetValuesLists() : std::vector<TChartValueList*>();
    const size_t further = lists.size() > 2 ? lists.size() - 2 : 0;
    // The fewest bytes a point can take, a label counting just its length byte. Labels alone give
    // 8 + 1 = 9; all four flags and one further list give 8 + 8 + 4 + 1 + 8 + 33 = 62.
    const Int64 least = ((flags & 1) ? 8 : 0) + 8 + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 1 : 0) +
                        Int64(further) * 8 + ((flags & 8) ? kMarkPositionBytes : 0);
    Need(n, least);
    if (Sr) Sr->Clear();
    for (int32_t i = 0; i < n; ++i) {
        // Without stored positions the index serves, so the third point gets 2.
        double x = (flags & 1) ? Double() : double(i);
        double value = Double();
        // The stream holds the mandatory value second. For a series whose mandatory list is X, a
        // stored pair 3, 40 means Y 3 and X 40, and the swap makes AddXY receive them as (40, 3).
        if (Sr && !Sr->GetYMandatory()) std::swap(x, value);
        TColor colour = (flags & 2) ? I32() : clTeeColor;
        WideString label = (flags & 4) ? Label() : WideString();
        // The further values must be set before AddXY, which adds the point they belong to. They
        // are stored after the label, so label and colour are held in locals until then.
        for (size_t k = 0; k < further; ++k) lists[k + 2]->SetTempValue(Double());
        if (Sr) Sr->AddXY(x, value, label, colour);
        if (flags & 8) {
            TSeriesMarkPosition p;
            p.ArrowFrom = Point();
            p.ArrowTo = Point();
            p.Custom = Bool();
            p.Height = I32();
            p.LeftTop = Point();
            p.Width = I32();
            // One entry per point, in point order, so that an index into the positions is also the
            // point's index.
            if (Sr) Sr->GetMarks().GetPositions().push_back(p);
        }
    }
}

}  // namespace

// Writes the header, the chart block, the number of series, one block per series and last the
// point lists. Each block is built in scratch memory first, because its length goes in front of
// it.
void SaveTeeChartToStream(TCustomChart* Chart, TStream* Stream) {
    TChartWriter out(Stream);
    out.I32(int32_t(kChartStreamHeader));
    TMemoryStream scratch;
    TChartWriter block(&scratch);
    block.Chart(*Chart);
    out.I32(int32_t(scratch.GetSize()));
    scratch.SaveToStream(Stream);
    out.I32(Chart->SeriesCount());
    for (int i = 0; i < Chart->SeriesCount(); ++i) {
        // Empties the scratch stream, which block keeps writing to, so the length below covers
        // this series alone.
        scratch.Clear();
        block.SeriesBlock(*Chart->GetSeries(i));
        out.I32(int32_t(scratch.GetSize()));
        scratch.SaveToStream(Stream);
    }
    // Point lists have no length in front. A reader can therefore pass one only by parsing it,
    // even when it made no series for it.
    for (int i = 0; i < Chart->SeriesCount(); ++i) out.Points(*Chart->GetSeries(i));
}

// Looks at the header and puts the position back, so the stream can be loaded afterwards. Fewer
// than four bytes give false instead of an error, as Read reports a short count where ReadBuffer
// would raise.
bool IsChartStream(TStream* Stream) {
    Int64 at = Stream->GetPosition();
    uint32_t header = 0;
    bool ok = Stream->Read(&header, 4) == 4 && (header & 0xFFFF) == kChartStreamMagic;
    Stream->SetPosition(at);
    return ok;
}

// False means the stream was empty or had another header, and the chart is untouched. Later
// failures raise EReadError after the old series are gone, leaving the chart with whatever was
// loaded up to then.
bool LoadTeeChartFromStream(TCustomChart* Chart, TStream* Stream) {
    if (Stream->GetSize() == 0) return false;
    TChartReader in(Stream);
    // Only the low 16 bits are compared; the upper half of the header is ignored.
    if ((uint32_t(in.I32()) & 0xFFFF) != kChartStreamMagic) return false;
    Chart->FreeAllSeries();
    // The chart repaints however the load ends.
    struct TRepaint {
        // The destructor runs on a normal return and when an exception passes through, so no exit
        // needs a repaint of its own.
        TCustomChart* C;
        ~TRepaint() { C->Invalidate(); }
    } repaint{Chart};
    TMemoryStream scratch;
    TChartReader block(&scratch);
    int32_t len = in.I32();
    if (len > 0) {
        in.Need(len, 1);
        // Copying moves Stream past exactly len bytes, however many of them Chart uses. Surplus
        // fields at the block's end are skipped, and a block that is too short fails at its own
        // end instead of running into the next part.
        scratch.CopyFrom(Stream, len);
        scratch.SetPosition(0);
        block.Chart(*Chart);
    }
    int32_t count = in.I32();
    in.Need(count, 4);  // each block has at least its length
    // Holds one entry per series in the stream, null where none was made. Point lists are matched
    // by this index, which the chart's own series numbers would not give once a block is skipped.
    std::vector<TChartSeries*> made(size_t(std::max(count, 0)), nullptr);
    for (int32_t i = 0; i < count; ++i) {
        len = in.I32();
        if (len <= 0) continue;
        in.Need(len, 1);
        scratch.Clear();
        scratch.CopyFrom(Stream, len);
        scratch.SetPosition(0);
        // Reads the kind byte, then creates the series. When no series results, the rest of the
        // block is dropped with the scratch contents, and its point list is still read further
        // down.
        std::unique_ptr<TChartSeries> s = CreateSeriesOfKind(block.Byte(), Chart);
        if (!s) continue;
        block.SeriesFields(*s);
        // The plain pointer is noted before release gives the series to the chart. Until then the
        // unique_ptr frees it if SeriesFields raises.
        made[size_t(i)] = s.get();
        Chart->AddSeries(s.release());
    }
    // A stream that ends before a list leaves the remaining series without points and still counts
    // as loaded. A list that has begun but breaks off raises a read error.
    for (int32_t i = 0; i < count && in.Left() > 0; ++i) in.Points(made[size_t(i)]);
    return true;
}

// fmCreate replaces a file that already exists under this name.
void SaveTeeChartToFile(TCustomChart* Chart, const WideString& FileName) {
    TFileStream f(FileName, fmCreate);
    SaveTeeChartToStream(Chart, &f);
}

bool LoadTeeChartFromFile(TCustomChart* Chart, const WideString& FileName) {
    // Other programs may read the file during the load but not write to it.
    TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
    return LoadTeeChartFromStream(Chart, &f);
}

}  // namespace tarvex
