// Colour lookups, dithering, the octree quantizer, colour reduction and the conversion of
// bitmaps into frames: tables of the facts they promise.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <set>

#include "gif/GIFColor.h"
#include "gif/GIFFixture.h"
#include "gif/GIFImage.h"
#include "platform/vcl/Pictures.h"

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// Owns the palette: the handle is deleted at the end of the scope, so whatever uses it is declared
// after the holder and goes first.
struct TPaletteHandle {
    explicit TPaletteHandle(HPALETTE P) : H(P) {}
    ~TPaletteHandle() { DeleteObject(H); }
    HPALETTE H;
};

HPALETTE MakePalette(const std::vector<PALETTEENTRY>& E) {
    // LOGPALETTE already contains one entry, so the buffer is one entry longer than needed and is
    // valid for an empty list too. palNumEntries, not the buffer's size, tells GDI how many to
    // read.
    std::vector<uint8_t> buf(sizeof(LOGPALETTE) + E.size() * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = Word(E.size());
    std::copy(E.begin(), E.end(), lp->palPalEntry);
    return CreatePalette(lp);
}

// A 24-bit bitmap from a function of the position giving 0xRRGGBB.
std::unique_ptr<TBitmap> Picture24(int W, int H, const std::function<uint32_t(int, int)>& Color) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf24bit);
    b->SetSize(W, H);
    for (int y = 0; y < H; ++y) {
        // The row address is asked for each y, because DIB rows are padded to four bytes and may
        // lie bottom-up.
        auto* row = static_cast<uint8_t*>(b->ScanLine(y));
        for (int x = 0; x < W; ++x) {
            const uint32_t c = Color(x, y);
            // A 24-bit DIB stores blue first: 0x123456 becomes the bytes 56 34 12.
            row[x * 3] = uint8_t(c);
            row[x * 3 + 1] = uint8_t(c >> 8);
            row[x * 3 + 2] = uint8_t(c >> 16);
        }
    }
    return b;
}

// Reads one byte per pixel, so the bitmap must be pf8bit. The padding at the end of a row is left
// out, which puts pixel (x, y) at y * width + x.
std::vector<uint8_t> Indices(TBitmap* B) {
    std::vector<uint8_t> v;
    for (int y = 0; y < B->GetHeight(); ++y) {
        const auto* row = static_cast<const uint8_t*>(B->ScanLine(y));
        v.insert(v.end(), row, row + B->GetWidth());
    }
    return v;
}

TEST(GIFColor, WebPaletteEntries) {
    TPaletteHandle p(WebPalette());
    PALETTEENTRY e[216];
    ASSERT_EQ(GetPaletteEntries(p.H, 0, 216, e), 216u);
    struct TCase {
        int Index;
        uint8_t R, G, B;
    };
    // The palette is a 6 x 6 x 6 cube in steps of 51, blue running fastest: index = 36 * red step
    // + 6 * green step + blue step. So 36 is one step of red, 1 is one of blue, and 215 = 5 * 36 +
    // 5 * 6 + 5 is white.
    for (const TCase& c : {TCase{0, 0, 0, 0}, {215, 255, 255, 255}, {36, 51, 0, 0}, {1, 0, 0, 51}}) {
        EXPECT_EQ(e[c.Index].peRed, c.R) << c.Index;
        EXPECT_EQ(e[c.Index].peGreen, c.G) << c.Index;
        EXPECT_EQ(e[c.Index].peBlue, c.B) << c.Index;
        EXPECT_EQ(e[c.Index].peFlags, 0) << c.Index;
    }
}

TEST(GIFColor, FixedLookups) {
    struct TCase {
        const char* Name;
        TColorLookup* Lookup;
        uint8_t In[3];
        int Index;
        uint8_t Out[3];
    };
    TNetscapeColorLookup web(nullptr);
    TGrayScaleLookup grey(nullptr);
    TMonochromeLookup mono(nullptr);
    // The web row pins where a component changes step: 47 still falls to 0 while 48 rises to 51,
    // which gives 0 * 36 + 1 * 6 + 5 = 11. Pure red is 76 in grey because red carries about three
    // tenths of the brightness. The two mono rows sit on either side of the threshold.
    const TCase cases[] = {
        {"web", &web, {47, 48, 255}, 11, {0, 51, 255}},
        {"web white", &web, {252, 252, 252}, 215, {255, 255, 255}},
        {"grey white", &grey, {255, 255, 255}, 255, {255, 255, 255}},
        {"grey red", &grey, {255, 0, 0}, 76, {76, 76, 76}},
        {"mono at the threshold", &mono, {127, 127, 127}, 0, {0, 0, 0}},
        {"mono above it", &mono, {128, 128, 128}, 1, {255, 255, 255}},
    };
    for (const TCase& c : cases) {
        uint8_t r, g, b;
        EXPECT_EQ(c.Lookup->Lookup(c.In[0], c.In[1], c.In[2], r, g, b), c.Index) << c.Name;
        EXPECT_EQ(r, c.Out[0]) << c.Name;
        EXPECT_EQ(g, c.Out[1]) << c.Name;
        EXPECT_EQ(b, c.Out[2]) << c.Name;
    }
    EXPECT_EQ(web.GetColors(), 216);
    EXPECT_EQ(grey.GetColors(), 256);
    EXPECT_EQ(mono.GetColors(), 2);
}

TEST(GIFColor, FastLookupRemembersTheFirstAnswerOfACell) {
    // Entries 1 and 2 share a 5-5-5 cell: the lower index serves it.
    TPaletteHandle p(MakePalette({{0, 0, 0, 0}, {100, 100, 100, 0}, {101, 101, 102, 0}, {200, 0, 0, 0}}));
    TFastColorLookup l(p.H);
    EXPECT_EQ(l.GetColors(), 4);
    uint8_t r, g, b;
    // The colour asked for is exactly entry 2, yet entry 1 answers: shifted right by three, 100,
    // 101 and 102 all give 12, so both entries fall into cell (12, 12, 12).
    EXPECT_EQ(l.Lookup(101, 101, 102, r, g, b), 1);
    EXPECT_EQ(r, 100);
    // (190, 10, 10) is nearest to entry 3; (186, 14, 12) in its cell is answered alike
    // without a search, though it is a different colour.
    EXPECT_EQ(l.Lookup(190, 10, 10, r, g, b), 3);
    // Both colours lie in cell (23, 1, 1), as 190 and 186 shifted by three give 23, and 10, 14 and
    // 12 give 1. The order of the two calls matters: the first one fills the cell.
    EXPECT_EQ(l.Lookup(186, 14, 12, r, g, b), 3);
    // Ties go to the lower index: (50, 50, 50) is 150 from both 0 and 1.
    EXPECT_EQ(l.Lookup(50, 50, 50, r, g, b), 0);
}

// The error-diffusion kernels written out as a plain two-dimensional error field, to set
// the engines beside.
struct TReferenceKernel {
    // The error is shared out in parts of Divisor.
    int Divisor, Pad;
    std::vector<std::array<int, 3>> Spread;   // row, offset in scan direction, weight
};

// Errors are summed undivided in a field covering the whole picture and divided only when their
// pixel is reached. Rounding therefore happens once per pixel and component, and the engines must
// round at the same point to give equal indices.
std::vector<uint8_t> ReferenceDither(const TReferenceKernel& K, int W, int H, const std::vector<uint32_t>& Src,
                                     TColorLookup& L) {
    // Four spare rows and four spare columns on each side take the shares that leave the picture,
    // so edge pixels need no special case. Column x is stored at x + 4.
    std::vector<std::vector<int>> err(size_t(H + 4), std::vector<int>(size_t((W + 8) * 3), 0));
    std::vector<uint8_t> out(size_t(W * H));
    for (int y = 0; y < H; ++y) {
        // Even rows run left to right and odd rows back. The kernel's offsets are multiplied by
        // dir below, so "ahead" turns round with the row.
        const int dir = y % 2 == 0 ? 1 : -1;
        for (int i = 0; i < W; ++i) {
            const int x = dir == 1 ? i : W - 1 - i;
            const uint32_t c = Src[size_t(y * W + x)];
            int v[3] = {int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)};
            for (int k = 0; k < 3; ++k) {
                const int acc = err[size_t(y)][size_t((x + 4) * 3 + k)];
                // Half the divisor is added before a division that truncates toward zero, so the
                // two signs round differently. Over 42, a sum of 21 already gives 1, while -62
                // still gives 0 and -63 is the first to give -1.
                v[k] = std::clamp(v[k] + (acc + K.Divisor / 2) / K.Divisor, 0, 255);
            }
            uint8_t r, g, b;
            out[size_t(y * W + x)] = L.Lookup(uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]), r, g, b);
            const int chosen[3] = {r, g, b};
            for (int k = 0; k < 3; ++k) {
                // The error is measured from the clamped value, so whatever the clamp cut off is
                // dropped and not passed on.
                const int e = v[k] - chosen[k];
                for (const auto& s : K.Spread) {
                    const int tx = x + s[1] * dir;
                    // The kernels in these tests reach at most three columns sideways, so tx runs
                    // from -3 to W + 2 and stays within the margin.
                    if (tx < -4 || tx >= W + 4) continue;
                    err[size_t(y + s[0])][size_t((tx + 4) * 3 + k)] += s[2] * e;
                }
            }
        }
    }
    return out;
}

// The engine decides the order of the pixels: GetColumn names the next one, Dither moves it on,
// and the row is over when the column leaves the picture on either side. An engine carries errors
// from row to row, so each picture gets a new one.
std::vector<uint8_t> EngineDither(TDitherMode Mode, int W, int H, const std::vector<uint32_t>& Src, TColorLookup& L) {
    auto engine = CreateDitherEngine(Mode, W, &L);
    std::vector<uint8_t> out(size_t(W * H));
    for (int y = 0; y < H; ++y) {
        uint8_t r, g, b;
        for (int x = engine->GetColumn(); x >= 0 && x < W; x = engine->GetColumn()) {
            const uint32_t c = Src[size_t(y * W + x)];
            out[size_t(y * W + x)] = engine->Dither(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), r, g, b);
        }
        engine->NextLine();
    }
    return out;
}

TEST(GIFColor, DiffusionEnginesFollowTheirKernels) {
    // The weights of each kernel add up to its divisor, so apart from rounding and clamping the
    // whole error is passed on. For dmStucki the rows give 12 + 20 + 10 = 42. dmSteveArche reaches
    // furthest, three rows down and three columns aside.
    const std::map<TDitherMode, TReferenceKernel> kernels = {
        {dmStucki, {42, 2, {{0, 1, 8}, {0, 2, 4}, {1, -2, 2}, {1, -1, 4}, {1, 0, 8}, {1, 1, 4}, {1, 2, 2},
                            {2, -2, 1}, {2, -1, 2}, {2, 0, 4}, {2, 1, 2}, {2, 2, 1}}}},
        {dmSierra, {32, 2, {{0, 1, 5}, {0, 2, 3}, {1, -2, 2}, {1, -1, 4}, {1, 0, 5}, {1, 1, 4}, {1, 2, 2},
                            {2, -1, 2}, {2, 0, 3}, {2, 1, 2}}}},
        {dmJaJuNI, {48, 2, {{0, 1, 7}, {0, 2, 5}, {1, -2, 3}, {1, -1, 5}, {1, 0, 7}, {1, 1, 5}, {1, 2, 3},
                            {2, -2, 1}, {2, -1, 3}, {2, 0, 5}, {2, 1, 3}, {2, 2, 1}}}},
        {dmBurkes, {32, 2, {{0, 1, 8}, {0, 2, 4}, {1, -2, 2}, {1, -1, 4}, {1, 0, 8}, {1, 1, 4}, {1, 2, 2}}}},
        {dmSteveArche, {200, 3, {{0, 2, 32}, {1, -3, 12}, {1, -1, 26}, {1, 1, 30}, {1, 3, 16}, {2, -2, 12},
                                 {2, 0, 26}, {2, 2, 12}, {3, -3, 5}, {3, -1, 12}, {3, 1, 12}, {3, 3, 5}}}},
    };
    // A fixed seed gives the same picture in every run, so a failure can be repeated.
    std::mt19937 rng(3);
    const int w = 23, h = 9;
    std::vector<uint32_t> src;
    for (int i = 0; i < w * h; ++i) src.push_back(rng() & 0xFFFFFF);
    for (const auto& [mode, kernel] : kernels) {
        TNetscapeColorLookup a(nullptr), b(nullptr);
        EXPECT_EQ(EngineDither(mode, w, h, src, a), ReferenceDither(kernel, w, h, src, b)) << int(mode);
    }
    // Floyd-Steinberg along one row: seven sixteenths of the error to the next pixel.
    TNetscapeColorLookup a(nullptr), b(nullptr);
    // In a picture of one row the shares meant for the row below are never read, so the forward
    // weight is the only one the reference needs.
    const std::vector<uint32_t> row(src.begin(), src.begin() + w);
    EXPECT_EQ(EngineDither(dmFloydSteinberg, w, 1, row, a), ReferenceDither({16, 1, {{0, 1, 7}}}, w, 1, row, b));
}

TEST(GIFColor, EnginesAgreeWherethereIsNoErrorAndNearestIsAPlainLookup) {
    std::mt19937 rng(9);
    const int w = 17, h = 6;
    std::vector<uint32_t> exact, any;
    for (int i = 0; i < w * h; ++i) {
        // Each component is a multiple of 51 from 0 to 255, hence a web colour. The lookup then
        // returns the pixel itself, the error is zero throughout, and every kernel must agree with
        // dmNearest.
        exact.push_back(uint32_t(rng() % 6 * 51) << 16 | uint32_t(rng() % 6 * 51) << 8 | uint32_t(rng() % 6 * 51));
        any.push_back(rng() & 0xFFFFFF);
    }
    TNetscapeColorLookup l(nullptr);
    const std::vector<uint8_t> nearest = EngineDither(dmNearest, w, h, exact, l);
    for (TDitherMode m : {dmFloydSteinberg, dmStucki, dmSierra, dmJaJuNI, dmSteveArche, dmBurkes})
        EXPECT_EQ(EngineDither(m, w, h, exact, l), nearest) << int(m);
    const std::vector<uint8_t> plain = EngineDither(dmNearest, w, h, any, l);
    // dmNearest carries no error over, so even for arbitrary colours each pixel must equal a
    // lookup made on its own.
    for (int i = 0; i < w * h; ++i) {
        uint8_t r, g, b;
        EXPECT_EQ(plain[size_t(i)], l.Lookup(uint8_t(any[size_t(i)] >> 16), uint8_t(any[size_t(i)] >> 8),
                                            uint8_t(any[size_t(i)]), r, g, b));
    }
}

TEST(GIFColor, RowsAlternateDirectionAndOnePixelWideImagesWork) {
    TNetscapeColorLookup l(nullptr);
    TStuckiDitherer d(5, &l);
    EXPECT_EQ(d.GetDirection(), 1);
    EXPECT_EQ(d.GetColumn(), 0);
    uint8_t r, g, b;
    // Five calls use up the row of five. NextLine then turns the direction and starts at the last
    // column, 4.
    for (int i = 0; i < 5; ++i) d.Dither(200, 100, 30, r, g, b);
    d.NextLine();
    EXPECT_EQ(d.GetDirection(), -1);
    EXPECT_EQ(d.GetColumn(), 4);
    for (TDitherMode m : {dmFloydSteinberg, dmStucki, dmSierra, dmJaJuNI, dmSteveArche, dmBurkes}) {
        // 127 lies between the web greys 102 and 153. One grey step moves all three components, 36
        // + 6 + 1 = 43 indices, so these two are 2 * 43 = 86 and 3 * 43 = 129. At width 1 each
        // sideways share falls outside the picture and must do no harm.
        std::vector<uint32_t> col(40, 0x7F7F7F);
        const std::vector<uint8_t> out = EngineDither(m, 1, 40, col, l);
        // Only the two web greys around it (102 and 153) come out.
        for (uint8_t v : out) EXPECT_TRUE(v == 86 || v == 129) << int(m) << " " << int(v);
    }
}

TEST(GIFColor, LargeErrorsStayWithinTheComponentRange) {
    // Pure white and black against a two-colour lookup pile up large errors.
    TMonochromeLookup l(nullptr);
    std::vector<uint32_t> src;
    // Width 30 is a multiple of 3, so each row starts alike and the picture is upright stripes,
    // one black column and two white.
    for (int i = 0; i < 30 * 20; ++i) src.push_back(i % 3 ? 0xFFFFFF : 0x000000);
    for (TDitherMode m : {dmFloydSteinberg, dmStucki, dmSierra, dmJaJuNI, dmSteveArche, dmBurkes}) {
        const std::vector<uint8_t> out = EngineDither(m, 30, 20, src, l);
        for (uint8_t v : out) ASSERT_LE(v, 1) << int(m);
    }
    // A negative error rounds toward zero: -30 over 42 gives no correction.
    EXPECT_EQ((-30 + 21) / 42, 0);
}

TEST(GIFColor, QuantizerKeepsFewColoursExactlyAndFillsTheRestWithBlack) {
    auto bmp = Picture24(9, 4, [](int x, int y) { return std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x123456}[size_t(x + y) % 3]; });
    TDIBReader reader(bmp.get(), pf24bit);
    // Three colours stay under the limit of 8, so none need merging, and eight bits per component
    // keep 0x123456 exact.
    TColorQuantizer q(8, 8);
    q.ProcessImage(&reader);
    EXPECT_EQ(q.GetColorCount(), 3);
    // The table starts uninitialized, so the zeros checked from index 3 on must have been written
    // by GetColorTable.
    RGBQUAD t[256];
    q.GetColorTable(t);
    std::set<uint32_t> got;
    for (int i = 0; i < 3; ++i) got.insert(uint32_t(t[i].rgbRed) << 16 | uint32_t(t[i].rgbGreen) << 8 | t[i].rgbBlue);
    // Compared as a set, because the order of the colours in the table is not promised.
    EXPECT_EQ(got, (std::set<uint32_t>{0xFF0000, 0x00FF00, 0x123456}));
    for (int i = 3; i < 256; ++i) EXPECT_EQ(t[i].rgbRed | t[i].rgbGreen | t[i].rgbBlue, 0) << i;
    // Both arguments are checked on their own: the colour limit is refused at 0 and 257, the bit
    // depth at 0 and 9.
    EXPECT_THROW(TColorQuantizer(0, 8), GIFException);
    EXPECT_THROW(TColorQuantizer(257, 8), GIFException);
    EXPECT_THROW(TColorQuantizer(16, 9), GIFException);
    EXPECT_THROW(TColorQuantizer(16, 0), GIFException);
}

TEST(GIFColor, QuantizerReducesToItsLimit) {
    // Red follows x and green follows y, so all 4096 pixels differ in colour.
    auto bmp = Picture24(64, 64, [](int x, int y) { return uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | uint32_t((x ^ y) * 4); });
    TDIBReader reader(bmp.get(), pf24bit);
    TColorQuantizer q(16, 8);
    q.ProcessImage(&reader);
    EXPECT_LE(q.GetColorCount(), 16);
    // Folding an octree node can turn eight leaves into one and so remove up to seven colours at
    // once. The count may therefore land below 16; the lower bound catches a tree that collapses
    // too far.
    EXPECT_GE(q.GetColorCount(), 8);
}

TEST(GIFColor, ReductionMethods) {
    auto make = [] {
        return Picture24(32, 8, [](int x, int y) { return uint32_t(x * 8) << 16 | uint32_t(y * 32) << 8 | uint32_t(255 - x * 8); });
    };
    // PaletteEntries is an exclusive upper bound for the indices, not a required palette size.
    // Bits matters in the rmQuantize rows: 3 bits allow 2^3 = 8 entries.
    struct TCase {
        TColorReduction Method;
        int Bits;
        size_t PaletteEntries;
    };
    for (const TCase& c : {TCase{rmWindows20, 8, 20}, {rmWindows256, 8, 256}, {rmWindowsGray, 8, 4},
                           {rmMonochrome, 8, 2}, {rmGrayScale, 8, 256}, {rmNetscape, 8, 216}, {rmQuantize, 3, 8},
                           {rmQuantize, 8, 256}, {rmQuantizeWindows, 8, 256}}) {
        auto src = make();
        auto out = ReduceColors(src.get(), c.Method, dmNearest, c.Bits, nullptr);
        EXPECT_EQ(src->GetPixelFormat(), pf24bit) << int(c.Method);
        ASSERT_EQ(out->GetPixelFormat(), pf8bit) << int(c.Method);
        EXPECT_EQ(out->GetWidth(), 32);
        int used = 0;
        PALETTEENTRY e[256];
        if (HPALETTE p = out->GetPalette()) used = int(GetPaletteEntries(p, 0, 256, e));
        EXPECT_LE(size_t(used), 256u);
        const std::vector<uint8_t> idx = Indices(out.get());
        for (uint8_t v : idx) ASSERT_LT(size_t(v), c.PaletteEntries) << int(c.Method);
        // The gradient runs from dark to bright, so a picture all of one index would mean the
        // threshold was not applied.
        if (c.Method == rmMonochrome) { EXPECT_EQ(std::set<uint8_t>(idx.begin(), idx.end()), (std::set<uint8_t>{0, 1})); }
    }
    // Grey levels are their own indices.
    auto grey = Picture24(4, 1, [](int x, int) { return uint32_t(x * 60) * 0x010101u; });
    auto g = ReduceColors(grey.get(), rmGrayScale, dmNearest, 8, nullptr);
    // The multiplication by 0x010101 copies a level into all three components, and equal
    // components must keep their level: 60 stays 60, with no loss from the weighting.
    EXPECT_EQ(Indices(g.get()), (std::vector<uint8_t>{0, 60, 120, 180}));
    // With the system colours around the quantized ones.
    auto w = make();
    TPaletteHandle win(CreateOptimizedPaletteFromSingleBitmap(w.get(), 256, 8, true));
    PALETTEENTRY e[256], sys[20];
    ASSERT_EQ(GetPaletteEntries(win.H, 0, 256, e), 256u);
    // A stock palette belongs to the system, so it is not put into a TPaletteHandle.
    GetPaletteEntries(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0, 20, sys);
    // The 20 system colours are split: ten open the palette and ten close it from 246, leaving 236
    // entries between them for the quantized colours.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(e[i].peRed, sys[i].peRed);
        EXPECT_EQ(e[246 + i].peBlue, sys[10 + i].peBlue);
    }
    // No reduction: a 24-bit copy; the source stays as it was.
    auto keep = make();
    // A 32-bit source shows both halves at once: the copy is converted to 24 bits while the source
    // keeps its own format.
    keep->SetPixelFormat(pf32bit);
    auto copy = ReduceColors(keep.get(), rmNone, dmNearest, 8, nullptr);
    EXPECT_EQ(copy->GetPixelFormat(), pf24bit);
    EXPECT_EQ(keep->GetPixelFormat(), pf32bit);
    // Unknown methods and modes give an empty bitmap.
    auto none = make();
    // 42 is no value of either enumeration. The result is still an object that can be asked,
    // merely empty, and no exception is raised. rmPalette with nullptr as the last argument ends
    // the same way.
    EXPECT_TRUE(ReduceColors(none.get(), TColorReduction(42), dmNearest, 8, nullptr)->GetEmpty());
    EXPECT_TRUE(ReduceColors(none.get(), rmNetscape, TDitherMode(42), 8, nullptr)->GetEmpty());
    EXPECT_TRUE(ReduceColors(none.get(), rmPalette, dmNearest, 8, nullptr)->GetEmpty());
    try {
        CreateOptimizedPaletteFromManyBitmaps({}, 256, 8, false);
        // Reached only if nothing was thrown. FAIL records the failure and returns from the test,
        // so the handler below does not swallow it.
        FAIL();
    } catch (const GIFException& E) {
        EXPECT_EQ(E.GetMessage(), u"Invalid bitmap list");
    }
}

TEST(GIFColor, BitmapsBecomeFrames) {
    // An 8-bit DIB keeps its indices and gives its colour table.
    TBitmap eight;
    eight.SetPixelFormat(pf8bit);
    eight.SetSize(5, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) static_cast<uint8_t*>(eight.ScanLine(y))[x] = uint8_t(x * 10 + y);
    TGIFImage img;
    img.Add(&eight);
    TGIFSubImage* f = img.GetImages()->GetImage(0);
    // Pixel (3, 1) was written as 3 * 10 + 1 = 31. The map has 256 entries although only ten
    // indices occur, because the bitmap's table is taken whole.
    EXPECT_EQ(f->GetPixel(3, 1), 31);
    EXPECT_EQ(f->GetColorMap()->GetCount(), 256);
    // A one-bit bitmap of width 10 gives ten indices a row.
    TBitmap one;
    one.SetPixelFormat(pf1bit);
    one.SetSize(10, 1);
    auto* row = static_cast<uint8_t*>(one.ScanLine(0));
    // The leftmost pixel is the top bit: A5 is 10100101 and the first two bits of C0 are 11. The
    // other six bits of the second byte lie past the width and must not become pixels.
    row[0] = 0xA5;
    row[1] = 0xC0;
    TGIFImage img1;
    img1.Add(&one);
    Bytes got(img1.GetImages()->GetImage(0)->GetData(), img1.GetImages()->GetImage(0)->GetData() + 10);
    EXPECT_EQ(got, (Bytes{1, 0, 1, 0, 0, 1, 0, 1, 1, 1}));
    // Exact colours of a 24-bit picture: 300 of them do not fit.
    auto many = Picture24(300, 1, [](int x, int) { return uint32_t(x); });
    TGIFImage img2;
    // rmNone forbids merging colours, so the 301st question does not arise: 300 different ones
    // already exceed the 256 a GIF colour table can hold, and Add has to raise.
    img2.SetColorReduction(rmNone);
    try {
        img2.Add(many.get());
        FAIL();
    } catch (const GIFException& E) {
        EXPECT_EQ(E.GetMessage(), u"Color table overflow");
    }
    // A few exact colours in first-seen order.
    auto few = Picture24(4, 1, [](int x, int) { return std::vector<uint32_t>{0xFF, 0xFF00, 0xFF, 0xFF0000}[size_t(x)]; });
    TGIFImage img3;
    img3.SetColorReduction(rmNone);
    img3.Add(few.get());
    TGIFSubImage* f3 = img3.GetImages()->GetImage(0);
    EXPECT_EQ(f3->GetColorMap()->GetCount(), 3);
    // Blue, green, blue, red: the repeated blue finds index 0 again, and red becomes the third
    // entry, 2.
    EXPECT_EQ(Bytes(f3->GetData(), f3->GetData() + 4), (Bytes{0, 1, 0, 2}));
    EXPECT_EQ(f3->GetColorMap()->Entry(2), (TGIFColor{255, 0, 0}));
}

TEST(GIFColor, TransparentBitmapsGiveATransparentFrameWhenThereIsRoom) {
    auto b = Picture24(4, 2, [](int x, int) { return x == 0 ? 0x00FF00u : 0x0000FFu; });
    // clLime is 0x00FF00, the colour of column 0, so that column alone should turn transparent.
    b->SetTransparentColor(clLime);
    b->SetTransparent(true);
    TGIFImage img;
    img.SetColorReduction(rmNone);
    img.Add(b.get());
    TGIFSubImage* f = img.GetImages()->GetImage(0);
    ASSERT_TRUE(f->GetTransparent());
    const int t = f->GetGraphicControlExtension()->GetTransparentColorIndex();
    EXPECT_EQ(f->GetPixel(0, 0), t);
    EXPECT_NE(f->GetPixel(1, 0), t);
    // A full table leaves no room for a transparent colour.
    TBitmap full;
    full.SetPixelFormat(pf8bit);
    full.SetSize(16, 16);
    // The 16 x 16 pixels use each index from 0 to 255 once, so none is free to stand for
    // transparency and the frame stays opaque although the bitmap asks for it.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) static_cast<uint8_t*>(full.ScanLine(y))[x] = uint8_t(y * 16 + x);
    full.SetTransparent(true);
    TGIFImage img2;
    img2.Add(&full);
    EXPECT_FALSE(img2.GetImages()->GetImage(0)->GetTransparent());
}

TEST(GIFColor, AnIconsFullyTransparentPixelsBecomeTheFramesTransparency) {
    TArgbImage a;
    a.Width = 3;
    a.Height = 2;
    a.HasAlpha = true;
    // Pixels are ARGB, row by row, so the two with alpha 0 are (1, 0) and (2, 1). One has black
    // beneath and the other white, yet both must get the same index: alpha decides, not colour.
    a.Pixels = {0xFFFF0000u, 0x00000000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF0000FFu, 0x00FFFFFFu};
    TIcon icon;
    icon.SetImage(a);
    TGIFImage img;
    img.SetColorReduction(rmNone);
    img.Add(&icon);
    TGIFSubImage* f = img.GetImages()->GetImage(0);
    ASSERT_TRUE(f->GetTransparent());
    const int t = f->GetGraphicControlExtension()->GetTransparentColorIndex();
    EXPECT_EQ(f->GetPixel(1, 0), t);
    EXPECT_EQ(f->GetPixel(2, 1), t);
    EXPECT_NE(f->GetPixel(0, 0), t);
    EXPECT_EQ(f->GetColorMap()->GetColor(f->GetPixel(0, 0)), clRed);
}

// A frame wider than any bitmap can be loads (its pixels are kept), and its bitmap holds it
// at a smaller scale: as wide as a bitmap can be, its one row kept.
TEST(GIFColor, AFrameWiderThanABitmapIsRenderedAtASmallerScale) {
    Bytes b = GifHeader(40000, 1, GreyRamp(2));
    Append(b, GifFrame(0, 0, 40000, 1, 2, Bytes{0x4C, 0x01}));
    b.push_back(0x3B);
    TGIFImage img;
    ASSERT_NO_THROW(LoadBytes(img, b));
    TGIFSubImage* f = img.GetImages()->GetImage(0);
    ASSERT_EQ(f->GetWidth(), 40000);
    TBitmap* bitmap = nullptr;
    ASSERT_NO_THROW(bitmap = f->GetBitmap());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 32767);
    // Scaled like the width, the height would be 32767 / 40000, less than one row, so it has to be
    // held at 1.
    EXPECT_EQ(bitmap->GetHeight(), 1);
    // The second call returns the same object: the frame keeps its bitmap, and the caller must not
    // delete it.
    EXPECT_EQ(f->GetBitmap(), bitmap);
}

// Close hands the rows to the bitmap and raises what the bitmap refuses; a writer destroyed
// unclosed still hands its rows over, without raising.
TEST(GIFColor, AWriterHandsItsRowsOverOnCloseAndReportsAFailureThere) {
    TPaletteHandle palette(WebPalette());
    auto write = [&](TBitmap* B, int W, int H, bool Close) {
        // The writer lives until the lambda returns, so with Close false its destructor does the
        // handing over before the caller looks at the bitmap.
        TDIBWriter writer(B, pf8bit, W, H, palette.H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < std::min(W, 8); ++x) writer.GetScanline(y)[x] = uint8_t(10 * y + x);
        if (Close) writer.Close();
    };
    for (const bool close : {true, false}) {
        TBitmap b;
        write(&b, 3, 2, close);
        EXPECT_EQ(Indices(&b), (std::vector<uint8_t>{0, 1, 2, 10, 11, 12})) << close;
    }
    TBitmap wide;
    // The exception leaves while the writer is still alive, so its destructor runs during
    // unwinding. If it raised a second time there, the program would be terminated.
    EXPECT_THROW(write(&wide, 40000, 1, true), EInvalidGraphic);
    EXPECT_TRUE(wide.GetEmpty());
}

TEST(GIFColor, DesignTimeRegistrationStopsLooping) {
    // The options are global, so they are saved here and put back at the end for the tests that
    // follow. The checks after Register are EXPECTs, which carry on after a failure, so the
    // restoring line is still reached.
    const TGIFDrawOptions before = GIFImageDefaultDrawOptions;
    ASSERT_TRUE(before.Contains(goLoop));
    EXPECT_EQ(before.Bits(), 0x060F);
    Register();
    EXPECT_FALSE(GIFImageDefaultDrawOptions.Contains(goLoop));
    GIFImageDefaultDrawOptions = before;
}

}  // namespace
