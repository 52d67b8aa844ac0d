// Playing enhanced metafiles that other programs write: map modes, extents, world
// transforms, 16-bit points, curves, text records, clipping and the saved states, each
// checked by where its ink lands. The pictures are built here record by record: 100 x 100
// pixels of a 100 dpi reference device, played onto 100 x 100 pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GdiTestUtil.h"
#include "platform/gdi/Metafile.h"
#include "platform/rtl/Strings.h"

namespace tarvex {
namespace {

using test::kBlack;
using test::kRed;
using test::kWhite;
using test::TCanvasDC;

using TFields = std::vector<int32_t>;
struct TRec {
    uint32_t Type;
    TFields Fields;
};

// Two 16-bit coordinates in one field, as the 16-bit records hold their points.
int32_t P16(int X, int Y) { return int32_t(uint32_t(uint16_t(X)) | (uint32_t(uint16_t(Y)) << 16)); }
int32_t F32(float V) {
    int32_t i;
    std::memcpy(&i, &V, 4);
    return i;
}
constexpr int32_t kStock = int32_t(0x80000000);

enum : uint32_t {
    kPolyBezier = 2, kPolygon = 3, kPolyBezierTo = 5, kSetWindowExt = 9, kSetWindowOrg = 10, kSetViewportExt = 11,
    kSetViewportOrg = 12, kSetMapMode = 17, kSetMetaRgn = 28, kIntersectClip = 30, kExtSelectClipRgn = 75, kScaleViewportExt = 31, kSaveDC = 33,
    kRestoreDC = 34, kSetWorldTransform = 35, kModifyWorldTransform = 36, kMoveTo = 27, kSelectObject = 37,
    kCreatePen = 38, kCreateBrush = 39, kRectangle = 43, kAngleArc = 41, kLineTo = 54, kArcTo = 55, kExtTextOutA = 83,
    kSmallTextOut = 108, kPolyBezier16 = 85, kPolygon16 = 86, kPolyline16 = 87, kPolyPolygon16 = 91,
    kBeginPath = 59, kEndPath = 60, kCloseFigure = 61, kFillPath = 62, kSelectClipPath = 67
};

std::vector<uint8_t> Build(const std::vector<TRec>& Records) {
    std::vector<uint8_t> b;
    auto put = [&](uint32_t v) { b.insert(b.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); };
    put(1);
    put(108);
    for (int v : {0, 0, 99, 99, 0, 0, 2540, 2540}) put(uint32_t(v));
    put(0x464D4520);
    put(0x10000);
    put(0);  // bytes, set below
    put(uint32_t(Records.size() + 2));
    put(4);  // handles
    put(0);
    put(0);
    put(0);
    for (int v : {1000, 1000, 254, 254, 0, 0, 0, 254000, 254000}) put(uint32_t(v));
    for (const TRec& r : Records) {
        put(r.Type);
        put(uint32_t(8 + 4 * r.Fields.size()));
        for (int32_t f : r.Fields) put(uint32_t(f));
    }
    for (uint32_t v : {14u, 20u, 0u, 16u, 20u}) put(v);
    const uint32_t n = uint32_t(b.size());
    std::memcpy(b.data() + 48, &n, 4);
    return b;
}

// A red brush and no pen, or a black pen of the given width, selected.
const TRec kRedBrush{kCreateBrush, {1, 0, int32_t(kRed), 0}};
const TRec kSelectRed{kSelectObject, {1}};
const TRec kNoPen{kSelectObject, {kStock | 8}};
TRec BlackPen(int Width) { return {kCreatePen, {2, 0, Width, 0, 0}}; }
const TRec kSelectPen{kSelectObject, {2}};

struct TProbe {
    RECT Area;
    COLORREF Color;
    bool Present;  // some pixel of the area has the colour, or none has
};

struct TCase {
    const char* Name;
    std::vector<TRec> Records;
    std::vector<TProbe> Probes;
};

// A red square from (10, 10) to (80, 80) pixels.
std::vector<TProbe> Square() {
    return {{{45, 45, 46, 46}, kRed, true}, {{0, 0, 100, 8}, kRed, false}, {{0, 0, 8, 100}, kRed, false},
            {{83, 0, 100, 100}, kRed, false}, {{0, 83, 100, 100}, kRed, false}, {{11, 11, 12, 12}, kRed, true},
            {{78, 78, 79, 79}, kRed, true}};
}

std::vector<TRec> Filled(std::vector<TRec> Drawing) {
    std::vector<TRec> r{kRedBrush, kSelectRed, kNoPen};
    r.insert(r.end(), Drawing.begin(), Drawing.end());
    return r;
}
std::vector<TRec> Stroked(int Width, std::vector<TRec> Drawing) {
    std::vector<TRec> r{BlackPen(Width), kSelectPen};
    r.insert(r.end(), Drawing.begin(), Drawing.end());
    return r;
}

// A font of the given height and escapement (tenths of a degree) in slot 3, selected.
std::vector<TRec> Font(int Height, int Escapement) {
    TFields f{3, Height, 0, Escapement, Escapement, 400};
    f.resize(1 + 92 / 4, 0);
    return {{82, f}, {kSelectObject, {3}}};
}
// "HHHH" in 8-bit characters at the logical origin.
const TRec kFourAitches{kExtTextOutA, {0, 0, 0, 0, 1, F32(1), F32(1), 0, 0, 4, 76, 0, 0, 0, 0, 0, 0, 0x48484848}};
// The logical x axis turned to point down the target, the origin at (50, 50).
const TRec kTurnedDown{kSetWorldTransform, {0, F32(1), F32(-1), 0, F32(50), F32(50)}};
std::vector<TRec> Join(std::vector<TRec> A, const std::vector<TRec>& B) {
    A.insert(A.end(), B.begin(), B.end());
    return A;
}

const TCase kCases[] = {
    {"plain rectangle", Filled({{kRectangle, {10, 10, 80, 80}}}), Square()},
    {"16-bit polygon", Filled({{kPolygon16, {0, 0, 0, 0, 4, P16(10, 10), P16(80, 10), P16(80, 80), P16(10, 80)}}}),
     Square()},
    {"16-bit poly-polygon",
     Filled({{kPolyPolygon16, {0, 0, 0, 0, 2, 8, 4, 4, P16(10, 10), P16(40, 10), P16(40, 80), P16(10, 80),
                               P16(40, 10), P16(80, 10), P16(80, 80), P16(40, 80)}}}),
     Square()},
    {"anisotropic extents", Filled({{kSetMapMode, {8}}, {kSetWindowExt, {1000, 1000}}, {kSetViewportExt, {100, 100}},
                                    {kRectangle, {100, 100, 800, 800}}}),
     Square()},
    {"anisotropic origins",
     Filled({{kSetMapMode, {8}}, {kSetWindowExt, {10, 10}}, {kSetViewportExt, {100, 100}}, {kSetWindowOrg, {5, 5}},
             {kSetViewportOrg, {10, 10}}, {kRectangle, {5, 5, 12, 12}}}),
     Square()},
    {"isotropic keeps units square", Filled({{kSetMapMode, {7}}, {kSetWindowExt, {200, 100}},
                                             {kSetViewportExt, {100, 100}}, {kRectangle, {20, 20, 160, 160}}}),
     Square()},
    {"viewport extent scaled",
     Filled({{kSetMapMode, {8}}, {kSetWindowExt, {100, 100}}, {kSetViewportExt, {100, 100}},
             {kScaleViewportExt, {1, 2, 1, 2}}, {kRectangle, {20, 20, 160, 160}}}),
     Square()},
    // Fixed units, y growing upwards: 100 pixels are 254 mm / 10 = 25.4 mm = 1 inch.
    {"tenths of a millimetre", Filled({{kSetMapMode, {2}}, {kRectangle, {25, -25, 203, -203}}}), Square()},
    {"hundredths of a millimetre", Filled({{kSetMapMode, {3}}, {kRectangle, {254, -254, 2032, -2032}}}), Square()},
    {"hundredths of an inch", Filled({{kSetMapMode, {4}}, {kRectangle, {10, -10, 80, -80}}}), Square()},
    {"thousandths of an inch", Filled({{kSetMapMode, {5}}, {kRectangle, {100, -100, 800, -800}}}), Square()},
    {"twips", Filled({{kSetMapMode, {6}}, {kRectangle, {144, -144, 1152, -1152}}}), Square()},
    {"world transform", Filled({{kSetWorldTransform, {F32(2), 0, 0, F32(2), F32(10), F32(10)}}, {kRectangle, {0, 0, 35, 35}}}),
     Square()},
    // A bar turned a quarter round about (50, 50): upright.
    {"world transform turned",
     Filled({{kSetWorldTransform, {F32(1), 0, 0, F32(1), F32(50), F32(50)}},
             {kModifyWorldTransform, {0, F32(1), F32(-1), 0, 0, 0, 2}}, {kRectangle, {-30, -5, 30, 5}}}),
     {{{49, 25, 51, 26}, kRed, true}, {{49, 74, 51, 75}, kRed, true}, {{20, 45, 30, 55}, kRed, false},
      {{70, 45, 80, 55}, kRed, false}}},
    {"saved state keeps the map",
     Filled({{kSaveDC, {}}, {kSetMapMode, {8}}, {kSetWindowExt, {1, 1}}, {kSetViewportExt, {10, 10}},
             {kRestoreDC, {-1}}, {kRectangle, {10, 10, 80, 80}}}),
     Square()},
    {"clip in logical units",
     Filled({{kSetMapMode, {8}}, {kSetWindowExt, {10, 10}}, {kSetViewportExt, {100, 100}},
             {kIntersectClip, {1, 1, 8, 8}}, {kRectangle, {0, 0, 10, 10}}}),
     Square()},
    // A figure of curves in a path, filled.
    {"curves in a path",
     Filled({{59, {}}, {kMoveTo, {10, 45}}, {kPolyBezierTo, {0, 0, 0, 0, 3, 10, 10, 10, 10, 45, 10}},
             {kPolyBezierTo, {0, 0, 0, 0, 3, 80, 10, 80, 10, 80, 45}},
             {kPolyBezierTo, {0, 0, 0, 0, 3, 80, 80, 80, 80, 45, 80}},
             {kPolyBezierTo, {0, 0, 0, 0, 3, 10, 80, 10, 80, 10, 45}}, {61, {}}, {60, {}}, {62, {0, 0, 0, 0}}}),
     {{{45, 45, 46, 46}, kRed, true}, {{0, 0, 100, 8}, kRed, false}, {{83, 0, 100, 100}, kRed, false}}},
    // Curves and lines, in black.
    {"16-bit polyline", Stroked(0, {{kPolyline16, {0, 0, 0, 0, 2, P16(10, 50), P16(90, 50)}}}),
     {{{50, 50, 51, 51}, kBlack, true}, {{0, 0, 100, 45}, kBlack, false}}},
    // A curve through (50, 30) at its middle, both ends at the bottom.
    {"16-bit curve", Stroked(0, {{kPolyBezier16, {0, 0, 0, 0, 4, P16(10, 90), P16(10, 10), P16(90, 10), P16(90, 90)}}}),
     {{{47, 28, 54, 33}, kBlack, true}, {{30, 40, 70, 100}, kBlack, false}, {{0, 0, 100, 25}, kBlack, false}}},
    {"curve from the position",
     Stroked(0, {{kMoveTo, {10, 90}}, {kPolyBezierTo, {0, 0, 0, 0, 3, 10, 10, 90, 10, 90, 90}}, {kLineTo, {90, 99}}}),
     {{{47, 28, 54, 33}, kBlack, true}, {{30, 40, 70, 100}, kBlack, false}, {{89, 93, 92, 96}, kBlack, true}}},
    {"curve of 32-bit points", Stroked(0, {{kPolyBezier, {0, 0, 0, 0, 4, 10, 90, 10, 10, 90, 10, 90, 90}}}),
     {{{47, 28, 54, 33}, kBlack, true}, {{30, 40, 70, 100}, kBlack, false}}},
    // A line to the arc's start, the upper half of the circle, then on from its end.
    {"arc from the position",
     Stroked(0, {{kMoveTo, {10, 50}}, {kArcTo, {30, 30, 70, 70, 70, 50, 30, 50}}, {kLineTo, {30, 90}}}),
     {{{48, 28, 52, 32}, kBlack, true}, {{45, 60, 55, 75}, kBlack, false}, {{28, 80, 32, 85}, kBlack, true},
      {{15, 49, 20, 51}, kBlack, true}}},
    // A line from (10, 50) to where the arc of the circle about (50, 50) starts, then the arc.
    {"angle arc, upper half",
     Stroked(0, {{kMoveTo, {10, 50}}, {kAngleArc, {50, 50, 20, F32(0), F32(180)}}}),
     {{{48, 28, 52, 32}, kBlack, true}, {{45, 65, 55, 75}, kBlack, false}, {{15, 49, 20, 51}, kBlack, true},
      {{68, 40, 72, 45}, kBlack, true}}},
    {"angle arc, sweep clockwise",
     Stroked(0, {{kMoveTo, {10, 50}}, {kAngleArc, {50, 50, 20, F32(0), F32(-180)}}}),
     {{{48, 68, 52, 72}, kBlack, true}, {{45, 25, 55, 35}, kBlack, false}, {{15, 49, 20, 51}, kBlack, true}}},
    {"angle arc, quarter from the top",
     Stroked(0, {{kMoveTo, {10, 50}}, {kAngleArc, {50, 50, 20, F32(90), F32(90)}}, {kLineTo, {30, 90}}}),
     {{{34, 34, 38, 38}, kBlack, true}, {{62, 34, 66, 38}, kBlack, false}, {{45, 65, 55, 75}, kBlack, false},
      {{28, 80, 32, 85}, kBlack, true}}},
    // Fixed units, y up: the angles are logical ones, so the half drawn is the lower.
    {"angle arc, y up",
     Stroked(0, {{kSetMapMode, {4}}, {kMoveTo, {10, -50}}, {kAngleArc, {50, -50, 20, F32(0), F32(180)}}}),
     {{{48, 68, 52, 72}, kBlack, true}, {{45, 25, 55, 35}, kBlack, false}}},
    {"pen widths in logical units",
     Stroked(2, {{kSetMapMode, {8}}, {kSetWindowExt, {10, 10}}, {kSetViewportExt, {100, 100}}, {kMoveTo, {1, 5}},
                 {kLineTo, {9, 5}}}),
     {{{50, 42, 51, 43}, kBlack, true}, {{50, 57, 51, 58}, kBlack, true}, {{50, 30, 51, 38}, kBlack, false}}},
    // "HI" in 8-bit characters at (10, 10), no box, no advances.
    {"8-bit text", {{kExtTextOutA, {0, 0, 0, 0, 1, F32(1), F32(1), 10, 10, 2, 76, 0, 0, 0, 0, 0, 0, 0x4948}}},
     {{{10, 10, 60, 50}, kBlack, true}, {{60, 60, 100, 100}, kBlack, false}, {{0, 0, 8, 100}, kBlack, false}}},
    // Text turns with the world transform: downwards, the glyphs' tops to the right.
    {"text turned by the transform", Join(Font(-16, 0), {kTurnedDown, kFourAitches}),
     {{{34, 52, 51, 95}, kBlack, true}, {{53, 0, 100, 100}, kBlack, false}, {{0, 0, 100, 48}, kBlack, false}}},
    {"text turned by the transform, font selected after", Join({kTurnedDown}, Join(Font(-16, 0), {kFourAitches})),
     {{{34, 52, 51, 95}, kBlack, true}, {{53, 0, 100, 100}, kBlack, false}, {{0, 0, 100, 48}, kBlack, false}}},
    // An upward escapement turned a quarter round clockwise: level text again.
    {"escapement and transform combined", Join(Font(-16, 900), {kTurnedDown, kFourAitches}),
     {{{52, 50, 95, 68}, kBlack, true}, {{0, 0, 100, 48}, kBlack, false}, {{0, 0, 48, 100}, kBlack, false}}},
    // The short text record: "HI" at (10, 10) in one-byte and two-byte characters, with the
    // rectangle left out, or with a clip rectangle that keeps only its left part.
    {"short text, 8-bit, no rectangle", {{kSmallTextOut, {10, 10, 2, 0x300, 1, F32(1), F32(1), 0x4948}}},
     {{{10, 10, 60, 50}, kBlack, true}, {{60, 60, 100, 100}, kBlack, false}, {{0, 0, 8, 100}, kBlack, false}}},
    {"short text, 16-bit, no rectangle", {{kSmallTextOut, {10, 10, 2, 0x100, 1, F32(1), F32(1), 0x490048}}},
     {{{10, 10, 60, 50}, kBlack, true}, {{60, 60, 100, 100}, kBlack, false}, {{0, 0, 8, 100}, kBlack, false}}},
    {"short text, 8-bit, clipped",
     {{kSmallTextOut, {10, 10, 2, 0x200 | 4, 1, F32(1), F32(1), 0, 0, 14, 100, 0x4948}}},
     {{{10, 10, 14, 50}, kBlack, true}, {{14, 0, 100, 100}, kBlack, false}}},
    {"short text, 16-bit, clipped",
     {{kSmallTextOut, {10, 10, 2, 4, 1, F32(1), F32(1), 0, 0, 14, 100, 0x490048}}},
     {{{10, 10, 14, 50}, kBlack, true}, {{14, 0, 100, 100}, kBlack, false}}},
    // The meta region: the clip set before it holds whatever clip comes after.
    {"meta region outlives a clip reset",
     Filled({{kIntersectClip, {10, 10, 80, 80}}, {kSetMetaRgn, {}}, {kExtSelectClipRgn, {0, 5}},
             {kRectangle, {0, 0, 100, 100}}}),
     Square()},
    {"clip after a meta region stays within it",
     Filled({{kIntersectClip, {10, 10, 80, 80}}, {kSetMetaRgn, {}}, {kExtSelectClipRgn, {0, 5}},
             {kIntersectClip, {0, 0, 45, 100}}, {kRectangle, {0, 0, 100, 100}}}),
     {{{11, 11, 44, 79}, kRed, true}, {{46, 0, 100, 100}, kRed, false}, {{0, 0, 100, 9}, kRed, false},
      {{0, 82, 100, 100}, kRed, false}}},
    {"meta region is restored with the state",
     Filled({{kSaveDC, {}}, {kIntersectClip, {10, 10, 80, 80}}, {kSetMetaRgn, {}}, {kRestoreDC, {-1}},
             {kExtSelectClipRgn, {0, 5}}, {kRectangle, {0, 0, 100, 100}}}),
     {{{2, 2, 3, 3}, kRed, true}, {{90, 90, 91, 91}, kRed, true}}},
    // A clip taken from a path, as pictures with effects round a shape are drawn: a ring of two
    // figures in one path, filled through the square (10, 10)-(80, 80), shows only its part
    // inside the square; the state restored, the square clips no more.
    {"ring filled through a clip path",
     Filled({{kSaveDC, {}}, {kBeginPath, {}}, {kMoveTo, {10, 10}}, {kLineTo, {80, 10}}, {kLineTo, {80, 80}},
             {kLineTo, {10, 80}}, {kCloseFigure, {}}, {kEndPath, {}}, {kSelectClipPath, {5}},
             {kBeginPath, {}}, {kMoveTo, {0, 0}}, {kLineTo, {100, 0}}, {kLineTo, {100, 100}}, {kLineTo, {0, 100}},
             {kCloseFigure, {}}, {kMoveTo, {20, 20}}, {kLineTo, {20, 70}}, {kLineTo, {70, 70}}, {kLineTo, {70, 20}},
             {kCloseFigure, {}}, {kEndPath, {}}, {kFillPath, {0, 0, 100, 100}}, {kRestoreDC, {-1}},
             {kRectangle, {85, 85, 99, 99}}}),
     {{{12, 45, 13, 46}, kRed, true}, {{75, 45, 76, 46}, kRed, true}, {{45, 12, 46, 13}, kRed, true},
      {{45, 45, 46, 46}, kRed, false}, {{0, 0, 9, 100}, kRed, false}, {{0, 0, 100, 9}, kRed, false},
      {{81, 0, 100, 84}, kRed, false}, {{0, 81, 84, 100}, kRed, false}, {{90, 90, 91, 91}, kRed, true}}},
    // Counts past the record draw nothing.
    {"short text, count past the record", {{kSmallTextOut, {10, 10, 1000, 0x300, 1, F32(1), F32(1), 0x4948}}},
     {{{0, 0, 100, 100}, kBlack, false}}},
};

TEST(MetafilePlay, RecordsPutTheirInkWhereTheirMapSays) {
    for (const TCase& t : kCases) {
        SCOPED_TRACE(t.Name);
        const std::vector<uint8_t> bits = Build(t.Records);
        HENHMETAFILE mf = SetEnhMetaFileBits(UINT(bits.size()), bits.data());
        ASSERT_NE(mf, nullptr);
        TCanvasDC c(100, 100);
        const RECT all{0, 0, 100, 100};
        PlayEnhMetaFile(c.DC, mf, &all);
        for (const TProbe& p : t.Probes) {
            const int n = c.Count(p.Color, p.Area);
            if (p.Present) EXPECT_GT(n, 0) << "nothing at " << p.Area.Left << "," << p.Area.Top;
            else EXPECT_EQ(n, 0) << "ink at " << p.Area.Left << "," << p.Area.Top;
        }
        DeleteEnhMetaFile(mf);
    }
}

// Windows metafiles: records of 16-bit words, played through the enhanced metafile made of
// them. The first window, 100 x 100 units, is the picture's 100 x 100 pixels.
struct TWmfRec {
    uint16_t Fn;
    std::vector<int16_t> Params;
};

// Window: the first window records come from here, else the records set their own.
std::vector<uint8_t> BuildWmf(const std::vector<TWmfRec>& Records, bool Window = true) {
    std::vector<uint16_t> w{1, 9, 0x300, 0, 0, 8, 0, 0, 0};
    auto rec = [&](uint16_t Fn, const std::vector<int16_t>& P) {
        const uint32_t size = uint32_t(3 + P.size());
        w.push_back(uint16_t(size));
        w.push_back(uint16_t(size >> 16));
        w.push_back(Fn);
        for (int16_t v : P) w.push_back(uint16_t(v));
        w[6] = std::max<uint16_t>(w[6], uint16_t(size));
    };
    if (Window) {
        rec(0x020B, {0, 0});      // window origin
        rec(0x020C, {100, 100});  // window extent
    }
    for (const TWmfRec& r : Records) rec(r.Fn, r.Params);
    rec(0, {});
    w[3] = uint16_t(w.size());
    w[4] = uint16_t(w.size() >> 16);
    std::vector<uint8_t> b;
    for (uint16_t v : w) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    }
    return b;
}

// A red brush (in the table's first free slot) selected, and no pen.
const TWmfRec kWmfRedBrush{0x02FC, {0, 0xFF, 0, 0}};
const TWmfRec kWmfNoPen{0x02FA, {5, 0, 0, 0, 0}};
std::vector<TWmfRec> WmfFilled(std::vector<TWmfRec> Drawing) {
    std::vector<TWmfRec> r{kWmfRedBrush, {0x012D, {0}}, kWmfNoPen, {0x012D, {1}}};
    r.insert(r.end(), Drawing.begin(), Drawing.end());
    return r;
}
// Rectangle and pie records hold their coordinates last to first.
TWmfRec WmfRect(int L, int T, int R, int B) { return {0x041B, {int16_t(B), int16_t(R), int16_t(T), int16_t(L)}}; }

struct TWmfCase {
    const char* Name;
    std::vector<TWmfRec> Records;
    std::vector<TProbe> Probes;
    bool OwnWindow = false;  // the records set the first window themselves
};

const TWmfCase kWmfCases[] = {
    {"plain rectangle", WmfFilled({WmfRect(10, 10, 80, 80)}), Square()},
    {"window extent changed", WmfFilled({{0x020C, {1000, 1000}}, WmfRect(100, 100, 800, 800)}), Square()},
    {"window origin moved", WmfFilled({{0x020F, {-10, -10}}, WmfRect(0, 0, 70, 70)}), Square()},
    {"window extent scaled", WmfFilled({{0x0410, {1, 2, 1, 2}}, WmfRect(20, 20, 160, 160)}), Square()},
    {"viewport origin", WmfFilled({{0x020D, {10, 10}}, WmfRect(0, 0, 70, 70)}), Square()},
    {"saved state keeps the window",
     WmfFilled({{0x001E, {}}, {0x020C, {10, 10}}, {0x0127, {-1}}, WmfRect(10, 10, 80, 80)}), Square()},
    // A blue brush's slot freed and taken by a pen: slot 1 is still the red brush.
    {"object table",
     {{0x02FC, {0, int16_t(0xFF00), 0, 0}}, kWmfRedBrush, {0x01F0, {0}}, kWmfNoPen, {0x012D, {0}},
      {0x012D, {1}}, WmfRect(10, 10, 80, 80)},
     Square()},
    // Fixed units, y growing upwards: the window's unit is a pixel of a 96 dpi device.
    {"tenths of a millimetre", WmfFilled({{0x0103, {2}}, WmfRect(26, -26, 212, -212)}), Square()},
    {"hundredths of a millimetre", WmfFilled({{0x0103, {3}}, WmfRect(265, -265, 2117, -2117)}), Square()},
    {"hundredths of an inch", WmfFilled({{0x0103, {4}}, WmfRect(10, -10, 83, -83)}), Square()},
    {"thousandths of an inch", WmfFilled({{0x0103, {5}}, WmfRect(104, -104, 833, -833)}), Square()},
    {"twips", WmfFilled({{0x0103, {6}}, WmfRect(150, -150, 1200, -1200)}), Square()},
    {"twips ignore extents",
     WmfFilled({{0x0103, {6}}, {0x020C, {1, 1}}, {0x0410, {1, 2, 1, 2}}, WmfRect(150, -150, 1200, -1200)}), Square()},
    // Origin records hold y before x.
    {"twips from a moved origin", WmfFilled({{0x0103, {6}}, {0x020B, {-150, 150}}, WmfRect(300, -300, 1350, -1350)}),
     Square()},
    // The upper right quarter of a circle, counter-clockwise from three o'clock to twelve.
    // Clip art that sets a window of 1 x 1 twice before its real one: the window standing
    // when the drawing starts is the picture's.
    {"window set three times before drawing",
     {{0x0103, {8}}, {0x020B, {0, 0}}, {0x020C, {1, 1}}, {0x0103, {8}}, {0x020B, {0, 0}}, {0x020C, {1, 1}},
      {0x020C, {1000, 1000}}, {0x020B, {0, 0}}, kWmfRedBrush, {0x012D, {0}}, kWmfNoPen, {0x012D, {1}},
      WmfRect(100, 100, 800, 800)},
     Square(), true},
    // An origin set once the drawing has started moves what comes after it only.
    {"origin set after drawing",
     WmfFilled({{0x020C, {100, 100}}, WmfRect(10, 10, 80, 80), {0x020B, {500, 500}}, WmfRect(10, 10, 80, 80)}),
     Square(), true},
    {"pie", WmfFilled({{0x081A, {10, 45, 45, 80, 80, 80, 10, 10}}}),
     {{{60, 25, 61, 26}, kRed, true}, {{20, 50, 40, 70}, kRed, false}, {{50, 50, 70, 70}, kRed, false}}},
};

TEST(MetafilePlay, WindowsMetafilesMapThroughTheirWindowAndViewport) {
    for (const TWmfCase& t : kWmfCases) {
        SCOPED_TRACE(t.Name);
        const std::vector<uint8_t> bits = BuildWmf(t.Records, !t.OwnWindow);
        METAFILEPICT pict{MM_ANISOTROPIC, 0, 0, nullptr};
        HENHMETAFILE mf = SetWinMetaFileBits(UINT(bits.size()), bits.data(), nullptr, &pict);
        ASSERT_NE(mf, nullptr);
        TCanvasDC c(100, 100);
        const RECT all{0, 0, 100, 100};
        PlayEnhMetaFile(c.DC, mf, &all);
        for (const TProbe& p : t.Probes) {
            const int n = c.Count(p.Color, p.Area);
            if (p.Present) EXPECT_GT(n, 0) << "nothing at " << p.Area.Left << "," << p.Area.Top;
            else EXPECT_EQ(n, 0) << "ink at " << p.Area.Left << "," << p.Area.Top;
        }
        DeleteEnhMetaFile(mf);
    }
}

std::vector<uint8_t> ReadFile(const std::string& Path) {
    std::ifstream f(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The pictures of the corpus's repros: the same red square from (10, 10) to (90, 90) drawn
// three ways.
TEST(MetafilePlay, ReprosDrawTheirSquareOrStayWithinTheirBitmap) {
    const std::string dir = "../shared/corpus/repros/";
    if (ReadFile(dir + "emf_rectangle_control.emf").empty()) GTEST_SKIP() << "no corpus at " << dir;
    std::vector<std::vector<COLORREF>> shots;
    for (const char* name : {"emf_rectangle_control.emf", "emf_polygon16.emf", "emf_anisotropic.emf"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bits = ReadFile(dir + name);
        HENHMETAFILE mf = SetEnhMetaFileBits(UINT(bits.size()), bits.data());
        ASSERT_NE(mf, nullptr);
        TCanvasDC c(100, 100);
        const RECT all{0, 0, 100, 100};
        PlayEnhMetaFile(c.DC, mf, &all);
        EXPECT_EQ(c.At(10, 10), kRed);
        EXPECT_EQ(c.At(88, 88), kRed);
        EXPECT_EQ(c.Count(kRed, {0, 0, 100, 10}), 0);
        EXPECT_EQ(c.Count(kRed, {0, 0, 10, 100}), 0);
        EXPECT_EQ(c.Count(kRed, {90, 0, 100, 100}), 0);
        EXPECT_EQ(c.Count(kRed, {0, 90, 100, 100}), 0);
        shots.push_back(c.Snapshot());
        DeleteEnhMetaFile(mf);
    }
    // A rectangle without a pen leaves its last row and column; a polygon does not.
    EXPECT_EQ(shots[2], shots[0]);
    // A chord whose box reaches the ends of 32-bit coordinates draws into 200 x 200 pixels
    // (what it costs is bounded by those pixels).
    const std::vector<uint8_t> bits = ReadFile(dir + "emf_huge_chord_hang.emf");
    HENHMETAFILE mf = SetEnhMetaFileBits(UINT(bits.size()), bits.data());
    ASSERT_NE(mf, nullptr);
    TCanvasDC c(200, 200);
    const RECT all{0, 0, 200, 200};
    EXPECT_TRUE(PlayEnhMetaFile(c.DC, mf, &all));
    DeleteEnhMetaFile(mf);
}

// Frame corners and font sizes at the ends of 32-bit values play without overflow.
TEST(MetafilePlay, ExtremeFramesPlay) {
    std::vector<uint8_t> bits = Build(Filled({{kRectangle, {10, 10, 80, 80}}}));
    const int32_t frame[4] = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    std::memcpy(bits.data() + 24, frame, 16);
    HENHMETAFILE mf = SetEnhMetaFileBits(UINT(bits.size()), bits.data());
    ASSERT_NE(mf, nullptr);
    TCanvasDC c(100, 100);
    const RECT all{0, 0, 100, 100};
    EXPECT_TRUE(PlayEnhMetaFile(c.DC, mf, &all));
    DeleteEnhMetaFile(mf);
}

// 8-bit text is read in the code page of the selected font's character set, the system's
// (936) for the default set and the stock fonts. Played into a metafile DC, the text is
// recorded again as the characters it was read as.
TEST(MetafilePlay, EightBitTextReadsInTheFontsCharacterSet) {
    struct TCharsetCase {
        const char* Name;
        int Charset;  // -1: the stock font
        std::string Bytes;
        std::u16string Text;
    };
    const TCharsetCase cases[] = {
        {"western", 0, "caf\xE9", u"caf\u00E9"},
        {"cyrillic", 204, "\xC0\xC1", u"\u0410\u0411"},
        {"greek", 161, "\xC1", u"\u0391"},
        {"central european", 238, "\x8A", u"\u0160"},
        {"japanese", 128, "\x82\xA0", u"\u3042"},
        {"simplified Chinese", 134, "\xC4\xE3", u"\u4F60"},
        {"default set", 1, "\xC4\xE3", u"\u4F60"},
        {"stock font", -1, "\xC4\xE3", u"\u4F60"},
    };
    for (const TCharsetCase& t : cases) {
        SCOPED_TRACE(t.Name);
        std::vector<TRec> recs;
        if (t.Charset >= 0) {
            TFields f{3, -16, 0, 0, 0, 400, int32_t(uint32_t(t.Charset) << 24)};
            f.resize(1 + 92 / 4, 0);
            recs = {{82, f}, {kSelectObject, {3}}};
        } else {
            recs = {{kSelectObject, {kStock | 13}}};
        }
        TFields text{0, 0, 0, 0, 1, F32(1), F32(1), 10, 10, int32_t(t.Bytes.size()), 76, 0, 0, 0, 0, 0, 0};
        std::string bytes = t.Bytes;
        bytes.resize((bytes.size() + 3) / 4 * 4, '\0');
        for (size_t i = 0; i < bytes.size(); i += 4) {
            int32_t v;
            std::memcpy(&v, bytes.data() + i, 4);
            text.push_back(v);
        }
        recs.push_back({kExtTextOutA, text});
        const std::vector<uint8_t> f = Build(recs);
        HENHMETAFILE mf = SetEnhMetaFileBits(UINT(f.size()), f.data());
        ASSERT_NE(mf, nullptr);
        HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
        const RECT all{0, 0, 100, 100};
        PlayEnhMetaFile(dc, mf, &all);
        HENHMETAFILE again = CloseEnhMetaFile(dc);
        ASSERT_NE(again, nullptr);
        const std::vector<WideString> texts = GetEnhMetaFileTexts(again);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_TRUE(texts[0] == t.Text) << WideToUtf8(texts[0]);
        DeleteEnhMetaFile(again);
        DeleteEnhMetaFile(mf);
    }
}

// A Windows metafile's text records read their bytes as the enhanced ones do: in the code
// page of the selected font's character set (the system's for the default set), the set
// coming back with a restored state.
TEST(MetafilePlay, WindowsMetafileTextReadsInTheFontsCharacterSet) {
    // A font of the set, face "Arial", in the table's first free slot.
    auto font = [](int Charset) {
        return TWmfRec{0x02FB, {-16, 0, 0, 0, 400, 0, int16_t(Charset << 8), 0, 0, 'A' | 'r' << 8, 'i' | 'a' << 8, 'l'}};
    };
    auto words = [](const std::string& Bytes) {
        std::vector<int16_t> w((Bytes.size() + 1) / 2, 0);
        for (size_t i = 0; i < Bytes.size(); ++i) w[i / 2] = int16_t(w[i / 2] | uint8_t(Bytes[i]) << (8 * (i % 2)));
        return w;
    };
    auto textOut = [&](const std::string& Bytes) {
        std::vector<int16_t> p{int16_t(Bytes.size())};
        for (int16_t v : words(Bytes)) p.push_back(v);
        p.insert(p.end(), {10, 10});
        return TWmfRec{0x0521, p};
    };
    auto extTextOut = [&](const std::string& Bytes) {
        std::vector<int16_t> p{10, 10, int16_t(Bytes.size()), 0};
        for (int16_t v : words(Bytes)) p.push_back(v);
        return TWmfRec{0x0A32, p};
    };
    struct TCharsetCase {
        const char* Name;
        std::vector<TWmfRec> Records;
        std::u16string Text;
    };
    const TCharsetCase cases[] = {
        {"western", {font(0), {0x012D, {0}}, textOut("caf\xE9 25\xB0" "C \xA9 na\xEFve")}, u"caf\u00E9 25\u00B0C \u00A9 na\u00EFve"},
        {"western, extended record", {font(0), {0x012D, {0}}, extTextOut("caf\xE9")}, u"caf\u00E9"},
        {"greek", {font(161), {0x012D, {0}}, textOut("\xC1\xE2")}, u"\u0391\u03B2"},
        {"cyrillic", {font(204), {0x012D, {0}}, extTextOut("\xC0\xC1")}, u"\u0410\u0411"},
        {"traditional Chinese", {font(136), {0x012D, {0}}, textOut("\xA4\xA4")}, u"\u4E2D"},
        {"japanese", {font(128), {0x012D, {0}}, textOut("\x82\xA0")}, u"\u3042"},
        {"korean", {font(129), {0x012D, {0}}, extTextOut("\xB0\xA1")}, u"\uAC00"},
        {"symbol", {font(2), {0x012D, {0}}, textOut("\xB0")}, u"\u00B0"},
        {"simplified Chinese", {font(134), {0x012D, {0}}, textOut("\xC4\xE3")}, u"\u4F60"},
        {"default set", {font(1), {0x012D, {0}}, textOut("\xC4\xE3")}, u"\u4F60"},
        {"no font selected", {textOut("\xC4\xE3")}, u"\u4F60"},
        {"restored state",
         {font(0), font(134), {0x012D, {0}}, {0x001E, {}}, {0x012D, {1}}, {0x0127, {-1}}, textOut("caf\xE9")},
         u"caf\u00E9"},
    };
    for (const TCharsetCase& t : cases) {
        SCOPED_TRACE(t.Name);
        const std::vector<uint8_t> bits = BuildWmf(t.Records);
        METAFILEPICT pict{MM_ANISOTROPIC, 0, 0, nullptr};
        HENHMETAFILE mf = SetWinMetaFileBits(UINT(bits.size()), bits.data(), nullptr, &pict);
        ASSERT_NE(mf, nullptr);
        const std::vector<WideString> texts = GetEnhMetaFileTexts(mf);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_TRUE(texts[0] == t.Text) << WideToUtf8(texts[0]);
        DeleteEnhMetaFile(mf);
    }
}

TEST(MetafilePlay, ExtremeFontSizesPlay) {
    // A font (object 3) of the lowest width and height, selected and drawn with.
    TFields font{3, INT32_MIN, INT32_MIN, 0, 0, 400, 0, 0, 0, 0};
    font.resize(2 + 92 / 4, 0);
    const std::vector<uint8_t> f = Build({{82, font}, {kSelectObject, {3}},
                                          {kExtTextOutA, {0, 0, 0, 0, 1, F32(1), F32(1), 10, 10, 1, 76, 0, 0, 0, 0, 0, 0, 0x41}}});
    HENHMETAFILE mf = SetEnhMetaFileBits(UINT(f.size()), f.data());
    ASSERT_NE(mf, nullptr);
    TCanvasDC c(100, 100);
    const RECT all{0, 0, 100, 100};
    EXPECT_TRUE(PlayEnhMetaFile(c.DC, mf, &all));
    DeleteEnhMetaFile(mf);
}

}  // namespace
}  // namespace tarvex
