// Font resolution through the alias file, metrics, text output and DrawText layout.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include <pango/pangocairo.h>

#include "FontFiles.h"
#include "GdiTestUtil.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

LOGFONTW Font(const char16_t* Face, int Height, int Weight = FW_NORMAL) {
    LOGFONTW l{};
    l.lfHeight = Height;
    l.lfWeight = Weight;
    l.lfCharSet = DEFAULT_CHARSET;
    for (int i = 0; Face[i] && i < LF_FACESIZE - 1; ++i) l.lfFaceName[i] = Face[i];
    return l;
}

// A canvas with a font selected for the test's lifetime.
struct TTextDC : TCanvasDC {
    explicit TTextDC(const LOGFONTW& L, int W = 200, int H = 100) : TCanvasDC(W, H) {
        F = CreateFontIndirectW(&L);
        OldFont = SelectObject(DC, F);
    }
    ~TTextDC() {
        SelectObject(DC, OldFont);
        DeleteObject(F);
    }
    SIZE Extent(std::u16string_view S) {
        SIZE s{};
        GetTextExtentPoint32W(DC, S.data(), int(S.size()), &s);
        return s;
    }
    int Calc(std::u16string_view S, RECT& R, UINT Format) {
        return DrawTextW(DC, S.data(), int(S.size()), &R, Format | DT_CALCRECT);
    }
    HFONT F;
    HGDIOBJ OldFont;
};

}  // namespace

TEST(Fonts, AliasesResolveToTheShippedSubstitutes) {
    EXPECT_EQ(ResolveFontFamily(u"宋体"), "AR PL UMing CN");
    EXPECT_EQ(ResolveFontFamily(u"SimSun"), "AR PL UMing CN");
    EXPECT_EQ(ResolveFontFamily(u"新宋体"), "AR PL UMing CN");
    EXPECT_EQ(ResolveFontFamily(u"Arial"), "Liberation Sans");
    EXPECT_EQ(ResolveFontFamily(u"MS Sans Serif"), "Liberation Sans");
    EXPECT_EQ(ResolveFontFamily(u"Small Fonts"), "DejaVu Sans");
    EXPECT_NE(ResolveFontFile(Font(u"宋体", -12)).find("uming"), std::string::npos);
    // Wine's Tahoma when fonts-wine is there, a sans face otherwise.
    std::string tahoma = ResolveFontFamily(u"Tahoma");
    EXPECT_TRUE(tahoma == "Tahoma" || tahoma == "DejaVu Sans") << tahoma;
}

TEST(Fonts, SongTypeNineMeasuresTwelveAndSixPixelsPerCharacter) {
    TTextDC t(Font(u"宋体", -12));  // 9 pt at 96 dpi
    EXPECT_EQ(t.Extent(u"中").cx, 12);
    EXPECT_EQ(t.Extent(u"中文字").cx, 36);
    EXPECT_EQ(t.Extent(u"A").cx, 6);
    EXPECT_EQ(t.Extent(u"Latin123").cx, 48);
    EXPECT_EQ(t.Extent(u"宋体9号 中文 Latin 123"), (SIZE{132, 13}));
    TEXTMETRICW tm;
    ASSERT_TRUE(GetTextMetricsW(t.DC, &tm));
    EXPECT_EQ(tm.tmHeight, 13);
    EXPECT_EQ(tm.tmAscent, 11);
    EXPECT_EQ(tm.tmDescent, 2);
    EXPECT_EQ(tm.tmAveCharWidth, 6);
    EXPECT_EQ(tm.tmInternalLeading, 1);
    EXPECT_EQ(t.Extent(u"").cx, 0);
    EXPECT_EQ(t.Extent(u"").cy, 13);
}

TEST(Fonts, PositiveHeightIsTheCellHeight) {
    TTextDC em(Font(u"宋体", -24));
    TEXTMETRICW a, b;
    GetTextMetricsW(em.DC, &a);
    TTextDC cell(Font(u"宋体", a.tmHeight));
    GetTextMetricsW(cell.DC, &b);
    EXPECT_EQ(b.tmHeight, a.tmHeight);
    EXPECT_EQ(cell.Extent(u"中").cx, 24);
}

TEST(Fonts, GetObjectReturnsTheLogicalFont) {
    LOGFONTW l = Font(u"Tahoma", -11, FW_BOLD);
    l.lfEscapement = 900;
    HFONT f = CreateFontIndirectW(&l);
    LOGFONTW back{};
    EXPECT_EQ(GetObjectW(f, sizeof back, &back), int(sizeof(LOGFONTW)));
    EXPECT_EQ(back.lfHeight, -11);
    EXPECT_EQ(back.lfWeight, FW_BOLD);
    EXPECT_EQ(back.lfEscapement, 900);
    EXPECT_EQ(std::u16string(back.lfFaceName), u"Tahoma");
    DeleteObject(f);
}

TEST(TextOut, DrawsInTheTextColourFromTheTopLeftAndFillsWhenOpaque) {
    TTextDC t(Font(u"宋体", -12), 60, 30);
    SetTextColor(t.DC, kBlack);
    SetBkColor(t.DC, kBlue);
    SetBkMode(t.DC, TRANSPARENT);
    TextOutW(t.DC, 10, 5, u"中", 1);
    EXPECT_GT(t.Count(kBlack, {10, 5, 22, 18}), 10);
    EXPECT_EQ(t.Count(kBlack, {0, 0, 60, 5}), 0);
    EXPECT_EQ(t.Count(kBlue), 0);
    t.Clear(kWhite);
    SetBkMode(t.DC, OPAQUE);
    TextOutW(t.DC, 10, 5, u"中", 1);
    EXPECT_EQ(t.At(10, 5), kBlue);
    EXPECT_EQ(t.At(21, 17), kBlue);
    EXPECT_EQ(t.At(22, 17), kWhite);
    EXPECT_EQ(t.At(21, 18), kWhite);
}

// An italic that fontconfig makes by shearing an upright face (宋体 and Tahoma have no italic
// of their own) is shown on screen as the sheared outline is printed: unhinted. Hinted, the
// stems snap upright and each glyph's ink is cut at its upright box: right-aligned numbers
// lost the right side of their last digit. A face with a real italic keeps the screen's
// hinting, which the comparison sees.
TEST(TextOut, FontconfigItalicsAreDrawnAsTheirUnhintedOutline) {
    struct TCase {
        const char16_t* Face;
        int Height;
        bool Sheared;
    };
    const TCase cases[] = {{u"宋体", -12, true}, {u"宋体", -13, true}, {u"宋体", -20, true},
                           {u"Tahoma", -13, true}, {u"Tahoma", -16, true}, {u"Arial", -13, false}};
    const std::u16string text = u"2,240,885.16";
    for (const TCase& k : cases) {
        LOGFONTW l = Font(k.Face, k.Height);
        l.lfItalic = 1;
        TTextDC t(l, 200, 40);
        SetTextColor(t.DC, kBlack);
        SetBkMode(t.DC, TRANSPARENT);
        TextOutW(t.DC, 10, 5, text.c_str(), int(text.size()));

        // The same line through pango at whole-pixel places, unhinted, from the same top-left.
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 200, 40);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        PangoContext* c = pango_font_map_create_context(pango_cairo_font_map_get_default());
        pango_cairo_context_set_resolution(c, 96);
        cairo_font_options_t* fo = cairo_font_options_create();
        cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_ON);
        pango_cairo_context_set_font_options(c, fo);
        pango_context_set_round_glyph_positions(c, TRUE);
        pango_context_set_language(c, pango_language_from_string("zh-cn"));
        PangoLayout* layout = pango_layout_new(c);
        pango_layout_set_font_description(layout, gdi::FontDescription(l, 96, gdi::TextKindOf(dkMemory)));
        const std::string u = WideToUtf8(text);
        pango_layout_set_text(layout, u.c_str(), int(u.size()));
        cairo_move_to(cr, 10, 5);
        pango_cairo_show_layout(cr, layout);
        cairo_surface_flush(s);
        const unsigned char* bits = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        int differing = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x)
                differing += std::abs(int(GetRValue(t.At(x, y))) - int(bits[y * stride + x * 4 + 2])) > 8;
        g_object_unref(layout);
        g_object_unref(c);
        cairo_font_options_destroy(fo);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        if (k.Sheared)
            EXPECT_EQ(differing, 0) << WideToUtf8(k.Face) << " " << k.Height;
        else
            EXPECT_GT(differing, 20) << WideToUtf8(k.Face) << " " << k.Height;
    }
}

TEST(TextOut, ExtTextOutOpaqueFillsTheWholeRectangleAndClips) {
    TTextDC t(Font(u"宋体", -12), 60, 30);
    SetBkColor(t.DC, kBlue);
    RECT r{5, 5, 40, 25};
    ExtTextOutW(t.DC, 8, 8, ETO_OPAQUE | ETO_CLIPPED, &r, u"中文中文中文", 6, nullptr);
    EXPECT_EQ(t.At(5, 5), kBlue);
    EXPECT_EQ(t.At(39, 24), kBlue);
    EXPECT_EQ(t.Count(kBlack, {40, 0, 60, 30}), 0);
    EXPECT_GT(t.Count(kBlack, {8, 8, 40, 21}), 20);
    // No text: just the fill, a common way to paint a rectangle.
    SetBkColor(t.DC, kRed);
    ExtTextOutW(t.DC, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    EXPECT_EQ(t.Count(kRed), 35 * 20);
}

TEST(TextOut, EscapementTurnsTextAboutItsReferencePoint) {
    LOGFONTW l = Font(u"宋体", -12);
    l.lfEscapement = 900;  // upwards
    TTextDC t(l, 60, 60);
    SetBkMode(t.DC, TRANSPARENT);
    TextOutW(t.DC, 20, 50, u"中文", 2);
    // The text runs up from (20, 50) with its top to the left.
    EXPECT_GT(t.Count(kBlack, {20, 26, 33, 50}), 20);
    EXPECT_EQ(t.Count(kBlack, {33, 0, 60, 60}), 0);
    EXPECT_EQ(t.Count(kBlack, {0, 0, 60, 25}), 0);
}

TEST(DrawText, LinesAddUpToLineHeights) {
    TTextDC t(Font(u"宋体", -12));
    RECT r{0, 0, 100, 0};
    EXPECT_EQ(t.Calc(u"一\r\n二\r\n三", r, DT_LEFT), 39);
    EXPECT_EQ(r, (RECT{0, 0, 12, 39}));
    r = {0, 0, 100, 0};
    EXPECT_EQ(t.Calc(u"一\n二\r三", r, DT_LEFT), 39);
    r = {0, 0, 100, 0};
    EXPECT_EQ(t.Calc(u"一\r\n二\r\n三", r, DT_SINGLELINE), 13);
    EXPECT_EQ(r.Right, 36);
}

TEST(DrawText, CalcRectWithWordBreakWrapsAtTheWidth) {
    TTextDC t(Font(u"宋体", -12));
    // "aaa bbb ccc" is 66 px wide; 40 px hold one word a line.
    RECT r{0, 0, 40, 0};
    EXPECT_EQ(t.Calc(u"aaa bbb ccc", r, DT_WORDBREAK), 39);
    EXPECT_EQ(r, (RECT{0, 0, 18, 39}));
    // Without DT_WORDBREAK one line, as wide as the text.
    r = {0, 0, 40, 0};
    EXPECT_EQ(t.Calc(u"aaa bbb ccc", r, 0), 13);
    EXPECT_EQ(r.Right, 66);
    // CJK breaks between characters.
    r = {0, 0, 40, 0};
    EXPECT_EQ(t.Calc(u"中文中文中文", r, DT_WORDBREAK), 26);
    EXPECT_EQ(r.Right, 36);
    // The grid's measuring flags.
    r = {0, 0, 40, 0};
    EXPECT_EQ(t.Calc(u"aaa bbb ccc", r, 0x2C10 & ~DT_CALCRECT), 39);
}

TEST(DrawText, EditControlBreaksAWordLongerThanTheLine) {
    TTextDC t(Font(u"宋体", -12));
    RECT r{0, 0, 30, 0};
    EXPECT_EQ(t.Calc(u"abcdefghij", r, DT_WORDBREAK | DT_EDITCONTROL), 26);
    EXPECT_EQ(r.Right, 30);
    r = {0, 0, 30, 0};
    EXPECT_EQ(t.Calc(u"abcdefghij", r, DT_WORDBREAK), 13);
    EXPECT_EQ(r.Right, 60);
}

TEST(DrawText, PrefixesAndNoPrefix) {
    TTextDC t(Font(u"宋体", -12));
    RECT r{0, 0, 100, 0};
    t.Calc(u"a&&b", r, 0);
    EXPECT_EQ(r.Right, 18);  // "a&b"
    r = {0, 0, 100, 0};
    t.Calc(u"a&&b", r, DT_NOPREFIX);
    EXPECT_EQ(r.Right, 24);
    r = {0, 0, 100, 0};
    t.Calc(u"&File", r, 0);
    EXPECT_EQ(r.Right, 24);
}

TEST(DrawText, EndEllipsisShortensTheDrawnText) {
    TTextDC t(Font(u"宋体", -12), 200, 20);
    SetBkMode(t.DC, TRANSPARENT);
    RECT r{0, 0, 40, 20};
    DrawTextW(t.DC, u"abcdefghijkl", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
    EXPECT_EQ(t.Count(kBlack, {40, 0, 200, 20}), 0);
    EXPECT_GT(t.Count(kBlack, {0, 0, 40, 20}), 10);
    t.Clear(kWhite);
    DrawTextW(t.DC, u"abcdefghijkl", -1, &r, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(t.Count(kBlack, {40, 0, 200, 20}), 10);
}

// A text drawn again, whole or shortened, in any order, shows what its first drawing showed:
// the laid-out lines kept between calls must follow the text each call draws.
TEST(DrawText, RedrawingAKeptTextShowsTheSamePixels) {
    struct TCase {
        const char16_t* Text;
        UINT Format;
        int Width;
    };
    const TCase cases[] = {
        // Shortened first: the reference pass must see each form before the other is kept.
        {u"klmnopqrstuv", DT_SINGLELINE | DT_END_ELLIPSIS, 40},
        {u"klmnopqrstuv", DT_SINGLELINE | DT_END_ELLIPSIS, 200},
        {u"klmnopqrstuv", DT_SINGLELINE, 200},
        {u"ab cd ef gh", DT_WORDBREAK, 30},
        {u"中文字样", DT_SINGLELINE | DT_RIGHT | DT_END_ELLIPSIS, 30},
        {u"&Save", DT_SINGLELINE, 200},
    };
    TTextDC t(Font(u"宋体", -12), 200, 60);
    SetBkMode(t.DC, TRANSPARENT);
    auto draw = [&t](const TCase& C) {
        t.Clear(kWhite);
        RECT r{0, 0, C.Width, 60};
        DrawTextW(t.DC, C.Text, -1, &r, C.Format);
        return t.Snapshot();
    };
    std::vector<std::vector<COLORREF>> first;
    for (const TCase& c : cases) first.push_back(draw(c));
    for (int round = 0; round < 2; ++round)
        for (size_t i = std::size(cases); i-- > 0;) {
            SCOPED_TRACE(i);
            EXPECT_EQ(draw(cases[i]), first[i]);
        }
    // The shortened and the whole line differ, so the comparison above can tell them apart.
    EXPECT_NE(first[0], first[2]);
}

TEST(DrawText, AlignsAndCentresVertically) {
    TTextDC t(Font(u"宋体", -12), 100, 40);
    SetBkColor(t.DC, kBlue);
    RECT r{0, 0, 100, 40};
    EXPECT_EQ(DrawTextW(t.DC, u"中", 1, &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE), 13 + 13);
    // The opaque cell of the text shows where it went: 12 x 13 at (88, 13).
    EXPECT_EQ(t.At(88, 13), kBlue);
    EXPECT_EQ(t.At(99, 25), kBlue);
    EXPECT_EQ(t.At(87, 13), kWhite);
    EXPECT_EQ(t.At(88, 12), kWhite);
    t.Clear(kWhite);
    DrawTextW(t.DC, u"中", 1, &r, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
    EXPECT_EQ(t.At(44, 27), kBlue);
    EXPECT_EQ(t.At(43, 27), kWhite);
    EXPECT_EQ(t.At(55, 39), kBlue);
    // Clipped to the rectangle unless DT_NOCLIP.
    t.Clear(kWhite);
    RECT small{0, 0, 6, 6};
    DrawTextW(t.DC, u"中", 1, &small, DT_LEFT);
    EXPECT_EQ(t.Count(kWhite, {0, 0, 6, 6}), 0);
    EXPECT_EQ(t.Count(kWhite), 100 * 40 - 36);
}

TEST(DrawText, AnsiFormsTakeCodePage936) {
    TTextDC t(Font(u"宋体", -12));
    SIZE s{};
    const char gbk[] = "\xD6\xD0\xCE\xC4";  // 中文
    EXPECT_TRUE(GetTextExtentPoint32A(t.DC, gbk, 4, &s));
    EXPECT_EQ(s.cx, 24);
    RECT r{0, 0, 100, 0};
    EXPECT_EQ(DrawTextA(t.DC, gbk, -1, &r, DT_CALCRECT), 13);
    EXPECT_EQ(r.Right, 24);
}

TEST(DrawText, ExtentsPerCharacterAndFit) {
    TTextDC t(Font(u"宋体", -12));
    int fit = 0, dx[4];
    SIZE s;
    GetTextExtentExPointW(t.DC, u"a中b文", 4, 25, &fit, dx, &s);
    EXPECT_EQ(fit, 3);
    EXPECT_EQ(dx[0], 6);
    EXPECT_EQ(dx[1], 18);
    EXPECT_EQ(dx[2], 24);
    EXPECT_EQ(dx[3], 36);
    EXPECT_EQ(s.cx, 36);
}

TEST(TextOut, CharacterExtraSpacingWidensMeasuringAndDrawing) {
    TTextDC t(Font(u"宋体", -12), 80, 20);
    SetBkMode(t.DC, TRANSPARENT);
    SetTextCharacterExtra(t.DC, 4);
    EXPECT_EQ(t.Extent(u"中中").cx, 24 + 8);
    TextOutW(t.DC, 0, 0, u"中中", 2);
    EXPECT_EQ(t.Count(kBlack, {12, 0, 16, 20}), 0);  // the gap after the first character
    EXPECT_GT(t.Count(kBlack, {16, 0, 28, 20}), 10);
}

// Text drawn at given character places (as a metafile plays it back) lands where the face
// puts it when the places are the face's own: lines of one glyph a character, a combining mark
// sharing its character's place, Chinese among digits.
TEST(TextOut, TextAtItsOwnPlacesDrawsAsWithoutPlaces) {
    for (const std::u16string text : {u"abc 123", u"e\u0301te\u0301!", u"中文 12", u"a\u0308\u0301o"}) {
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        TTextDC placed(Font(u"Arial", -16), 120, 24), plain(Font(u"Arial", -16), 120, 24);
        const int n = int(text.size());
        std::vector<int> ends(text.size()), dx(text.size());
        int fit = 0;
        SIZE size{};
        GetTextExtentExPointW(plain.DC, text.data(), n, 100000, &fit, ends.data(), &size);
        for (int i = 0; i < n; ++i) dx[size_t(i)] = ends[size_t(i)] - (i ? ends[size_t(i) - 1] : 0);
        for (TTextDC* t : {&placed, &plain}) SetBkMode(t->DC, TRANSPARENT);
        ExtTextOutW(placed.DC, 4, 2, 0, nullptr, text.data(), UINT(n), dx.data());
        ExtTextOutW(plain.DC, 4, 2, 0, nullptr, text.data(), UINT(n), nullptr);
        int differ = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 120; ++x) differ += placed.At(x, y) != plain.At(x, y);
        EXPECT_EQ(differ, 0);
        EXPECT_LT(plain.Count(kWhite), 120 * 24 - 20);  // something was drawn
    }
}

struct TListed {
    std::vector<std::pair<LOGFONTW, TEXTMETRICW>> Entries;
    static int Add(const LOGFONTW* L, const TEXTMETRICW* M, DWORD, intptr_t P) {
        reinterpret_cast<TListed*>(P)->Entries.push_back({*L, *M});
        return 1;
    }
};

// A font list (a font combo box, the font dialog) measures every family; the faces it measured
// must not stay open, each with its file mapped, for the rest of the process. The rasteriser
// keeps at most ten faces open for reuse whoever asked for them.
TEST(Fonts, ListingTheFamiliesKeepsNoFaceOfEach) {
    {
        TTextDC t(Font(u"宋体", -12));
        t.Extent(u"Wg中文");
    }
    const int before = FontFileMappings();
    TListed listed;
    LOGFONTW all{};
    all.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(nullptr, &all, TListed::Add, reinterpret_cast<intptr_t>(&listed), 0);
    ASSERT_GT(listed.Entries.size(), 4u);
    // The text library sorts fallback lists on a thread of its own, which may hold the
    // listing's font map a little after the listing returns.
    for (int i = 0; i < 2000 && FontFileMappings() - before > 10; ++i) usleep(10000);
    EXPECT_LE(FontFileMappings() - before, 10);
}

// A list that shows only names asks for them without metrics: the same names, in the
// enumeration's order.
TEST(Fonts, FamilyNamesAreTheEnumeratedFacesInTheirOrder) {
    std::vector<std::u16string> enumerated;
    EnumFontFamiliesW(nullptr, nullptr,
                      [](const LOGFONTW* L, const TEXTMETRICW*, DWORD, intptr_t P) -> int {
                          reinterpret_cast<std::vector<std::u16string>*>(P)->push_back(L->lfFaceName);
                          return 1;
                      },
                      reinterpret_cast<intptr_t>(&enumerated));
    ASSERT_GT(enumerated.size(), 4u);
    EXPECT_EQ(FontFamilyNames(), enumerated);
}

// Font lists show every family once, in the collated order, the Chinese alias names among the
// Latin ones included.
TEST(Fonts, SortedFamilyNamesAreEveryFamilyOnceInCollatedOrder) {
    const std::vector<std::u16string>& sorted = SortedFontFamilyNames();
    std::vector<std::u16string> names = FontFamilyNames();
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    ASSERT_EQ(sorted.size(), names.size());
    EXPECT_TRUE(std::is_permutation(sorted.begin(), sorted.end(), names.begin()));
    for (size_t i = 1; i < sorted.size(); ++i)
        EXPECT_LT(AnsiCompareStr(LowerCase(sorted[i - 1]), LowerCase(sorted[i])), 0)
            << WideToUtf8(sorted[i - 1]) << " / " << WideToUtf8(sorted[i]);
    for (const char16_t* chinese : {u"黑体", u"宋体", u"新宋体"})
        EXPECT_NE(std::find(sorted.begin(), sorted.end(), chinese), sorted.end()) << WideToUtf8(chinese);
}

TEST(Fonts, EnumeratedMetricsAreThoseOfTheFamilySelected) {
    // Listed first, so that families no text has used are measured by the listing itself.
    TListed listed;
    EnumFontFamiliesW(nullptr, nullptr, TListed::Add, reinterpret_cast<intptr_t>(&listed));
    ASSERT_GT(listed.Entries.size(), 4u);
    for (auto& [log, listedMetrics] : listed.Entries) {
        TTextDC t(log);
        TEXTMETRICW m{};
        ASSERT_TRUE(GetTextMetricsW(t.DC, &m));
        SCOPED_TRACE(WideToUtf8(log.lfFaceName));
        EXPECT_EQ(listedMetrics.tmHeight, m.tmHeight);
        EXPECT_EQ(listedMetrics.tmAscent, m.tmAscent);
        EXPECT_EQ(listedMetrics.tmDescent, m.tmDescent);
        EXPECT_EQ(listedMetrics.tmInternalLeading, m.tmInternalLeading);
        EXPECT_EQ(listedMetrics.tmAveCharWidth, m.tmAveCharWidth);
        EXPECT_EQ(listedMetrics.tmMaxCharWidth, m.tmMaxCharWidth);
    }
}

TEST(Fonts, EnumerationListsTheAliasesAndTheirCharacterSets) {
    struct TSeen {
        std::vector<std::pair<std::u16string, int>> Entries;
    } seen;
    auto proc = [](const LOGFONTW* L, const TEXTMETRICW* M, DWORD Type, intptr_t P) -> int {
        auto* s = reinterpret_cast<TSeen*>(P);
        s->Entries.push_back({std::u16string(L->lfFaceName), L->lfCharSet});
        EXPECT_EQ(Type, DWORD(TRUETYPE_FONTTYPE));
        EXPECT_GT(M->tmHeight, 0);
        return 1;
    };
    LOGFONTW filter{};
    filter.lfCharSet = DEFAULT_CHARSET;
    EXPECT_EQ(EnumFontFamiliesExW(nullptr, &filter, proc, reinterpret_cast<intptr_t>(&seen), 0), 1);
    auto has = [&](const std::u16string& F, int Cs) {
        for (auto& e : seen.Entries)
            if (e.first == F && e.second == Cs) return true;
        return false;
    };
    EXPECT_TRUE(has(u"宋体", GB2312_CHARSET));
    EXPECT_TRUE(has(u"宋体", ANSI_CHARSET));
    EXPECT_TRUE(has(u"Arial", ANSI_CHARSET));
    EXPECT_FALSE(has(u"Arial", GB2312_CHARSET));
    // One family, and stopping early.
    seen.Entries.clear();
    const char16_t face[] = u"Tahoma";
    std::copy(face, face + 7, filter.lfFaceName);
    EnumFontFamiliesExW(nullptr, &filter, proc, reinterpret_cast<intptr_t>(&seen), 0);
    ASSERT_FALSE(seen.Entries.empty());
    EXPECT_EQ(seen.Entries[0].first, u"Tahoma");
    int calls = 0;
    EXPECT_EQ(EnumFontFamiliesW(nullptr, nullptr,
                                [](const LOGFONTW*, const TEXTMETRICW*, DWORD, intptr_t P) -> int {
                                    ++*reinterpret_cast<int*>(P);
                                    return 0;
                                },
                                reinterpret_cast<intptr_t>(&calls)),
              0);
    EXPECT_EQ(calls, 1);
}

// A line of one direction is shaped by shorter ways than through a layout (plain ASCII, or
// Chinese characters among ASCII digits, spaces and signs, the shortest); it must come out as
// through the layout, kerning, fallback fonts and all: the same line with a zero-width space
// after it (another line to the cache), shaped through a layout, measures and draws the same,
// on the screen and on a printer's page.
TEST(TextOut, AnAsciiOrChineseLineMeasuresAndDrawsAsAnyOtherLine) {
    const char16_t* faces[] = {u"宋体", u"Arial", u"Tahoma"};
    const std::u16string lines[] = {u"AVAVAV", u"Tomorrow, Wave", u"12345.67", u"t977", u"office fi ffl",
                                    u"(a) [b] {c} ~!@#$%^&*", u" x ", u"单元 1500123", u"12单元",
                                    u"合计: (1,234.50) ~", u"一二三", u"鿿龥 9", u"Total 合计 AV", u"é à ü, naïve",
                                    u"Ωmega 単 カタカナ", u"(合计)", u"1/2 3/4 1/4", u"单元 1/2", u"11 111 17",
                                    u"单元 11", u"T1 A7 L' V.", u"12 单元", u"单 元  1 2", u"(合计) 12", u" 单元",
                                    u"单元 ", u"1单2元3", u"1/2单元"};
    const std::string pdf = (std::filesystem::temp_directory_path() /
                             ("tarvex-ascii-" + std::to_string(getpid()) + ".pdf")).string();
    HDC printer = CreatePdfDC(pdf, 1200, 1200, 600);
    ASSERT_NE(printer, nullptr);
    for (const char16_t* face : faces)
        for (const std::u16string& s : lines) {
            SCOPED_TRACE(WideToUtf8(std::u16string(face) + u" / " + s));
            const std::u16string general = s + u"\u200B";
            const auto throughLayout = [](auto&& Fn) {
                gdi::ShapeThroughLayoutOnly(true);
                Fn();
                gdi::ShapeThroughLayoutOnly(false);
            };
            TTextDC a(Font(face, -12), 160, 20), b(Font(face, -12), 160, 20);
            int generalWidth = 0;
            throughLayout([&] { generalWidth = b.Extent(general).cx; });
            EXPECT_EQ(a.Extent(s).cx, generalWidth);
            SetBkMode(a.DC, TRANSPARENT);
            SetBkMode(b.DC, TRANSPARENT);
            TextOutW(a.DC, 2, 2, s.data(), int(s.size()));
            throughLayout([&] { TextOutW(b.DC, 2, 2, general.data(), int(general.size())); });
            EXPECT_EQ(a.Snapshot(), b.Snapshot());
            const LOGFONTW big = Font(face, -75);
            HFONT f = CreateFontIndirectW(&big);
            HGDIOBJ old = SelectObject(printer, f);
            SIZE x{}, y{};
            GetTextExtentPoint32W(printer, s.data(), int(s.size()), &x);
            throughLayout([&] { GetTextExtentPoint32W(printer, general.data(), int(general.size()), &y); });
            EXPECT_EQ(x.cx, y.cx);
            SelectObject(printer, old);
            DeleteObject(f);
        }
    DeleteDC(printer);
    std::filesystem::remove(pdf);
}

// Past its bound the shaped-text cache lets go of its least recently used line alone, so that
// no frame pays for shaping everything again.
TEST(TextCache, PastItsBoundOnlyTheLeastRecentlyUsedLineIsLetGo) {
    TTextDC t(Font(u"Arial", -11));
    const size_t limit = gdi::ShapedLineLimit();
    auto line = [](size_t I) { return u"cache line " + WideString(IntToStr(Integer(I))); };
    for (size_t i = 0; i < limit; ++i) t.Extent(line(i));
    ASSERT_EQ(gdi::ShapedLineCount(), limit);
    t.Extent(line(0));  // used again: now the most recent
    const uint64_t before = gdi::ShapedLinesLetGo();
    t.Extent(line(limit));
    EXPECT_EQ(gdi::ShapedLineCount(), limit);
    EXPECT_EQ(gdi::ShapedLinesLetGo(), before + 1);
    t.Extent(line(0));  // still kept: nothing is shaped or let go
    EXPECT_EQ(gdi::ShapedLinesLetGo(), before + 1);
    t.Extent(line(1));  // the one let go: shaped again, in place of the next oldest
    EXPECT_EQ(gdi::ShapedLinesLetGo(), before + 2);
    EXPECT_EQ(gdi::ShapedLineCount(), limit);
}

// After many lines of two faces have come and gone, every line still kept is found again
// (measuring it shapes nothing and lets nothing go), and one text in two faces is two lines,
// each measured in its own face.
TEST(TextCache, KeptLinesAreFoundAfterManyWereLetGo) {
    TTextDC small(Font(u"Arial", -11)), big(Font(u"Arial", -22));
    const size_t limit = gdi::ShapedLineLimit();
    auto line = [](size_t I) { return u"churn " + WideString(IntToStr(Integer(I))); };
    const size_t total = limit * 2 + 777;
    for (size_t i = 0; i < total; ++i) (i % 2 ? big : small).Extent(line(i));
    ASSERT_EQ(gdi::ShapedLineCount(), limit);
    const uint64_t before = gdi::ShapedLinesLetGo();
    for (size_t i = total - limit; i < total; ++i) (i % 2 ? big : small).Extent(line(i));
    EXPECT_EQ(gdi::ShapedLinesLetGo(), before);
    const int narrow = small.Extent(line(total - 2)).cx, wide = big.Extent(line(total - 2)).cx;
    EXPECT_GT(wide, narrow + narrow / 2);
    EXPECT_EQ(small.Extent(line(total - 2)).cx, narrow);
    EXPECT_EQ(big.Extent(line(total - 2)).cx, wide);
}

// A line is shaped from its characters shaped alone where the font changes none of them by
// its neighbours; neighbours it kerns or joins (the figures of a fraction) keep the line's
// own shaping. Every two of such characters side by side measure and draw as through a
// layout, in a face without kerning, one that kerns figures and one that kerns letters.
TEST(TextOut, EveryTwoNeighboursShapeAsThroughALayout) {
    // With letters, and without: Chinese among figures and signs alone is its own case.
    const std::u16string sets[] = {u"0123456789 .,-/:()%$AVTfi单元合计", u"0123456789 .,-/:()%$单元合计"};
    for (const char16_t* face : {u"宋体", u"Tahoma", u"Arial"})
        for (const std::u16string& chars : sets)
            for (const char16_t a : chars) {
                std::u16string line;
                for (const char16_t b : chars) line += std::u16string{a, b, u' '};
                SCOPED_TRACE(WideToUtf8(std::u16string(face) + u" / " + line));
                const std::u16string general = line + u"\u200B";
                TTextDC t(Font(face, -12), 900, 20), u(Font(face, -12), 900, 20);
                SetBkMode(t.DC, TRANSPARENT);
                SetBkMode(u.DC, TRANSPARENT);
                gdi::ShapeThroughLayoutOnly(true);
                const int generalWidth = u.Extent(general).cx;
                TextOutW(u.DC, 2, 2, general.data(), int(general.size()));
                gdi::ShapeThroughLayoutOnly(false);
                EXPECT_EQ(t.Extent(line).cx, generalWidth);
                TextOutW(t.DC, 2, 2, line.data(), int(line.size()));
                EXPECT_EQ(t.Snapshot(), u.Snapshot());
            }
}

// A line drawn again comes from the coverage kept of its glyphs, laid straight onto the
// pixels: it shows what its first drawing showed, within the same clip (the DC's region,
// ExtTextOut's rectangle, DrawText's rectangle), at the same origin and alignment.
TEST(TextOut, ALineDrawnAgainShowsThePixelsOfItsFirstDrawing) {
    struct TCase {
        const char* Name;
        std::function<void(HDC, const std::u16string&)> Draw;
        RECT Blank;  // stays white: outside the clip
    };
    const auto text = [](HDC DC, int X, int Y, const std::u16string& S) {
        TextOutW(DC, X, Y, S.data(), int(S.size()));
    };
    const TCase cases[] = {
        {"plain", [&](HDC DC, const std::u16string& S) { text(DC, 3, 4, S); }, {0, 0, 3, 40}},
        {"clipped rectangle",
         [](HDC DC, const std::u16string& S) {
             RECT r{10, 2, 50, 14};
             ExtTextOutW(DC, 3, 4, ETO_CLIPPED, &r, S.data(), UINT(S.size()), nullptr);
         },
         {50, 0, 120, 40}},
        {"region of two rectangles",
         [&](HDC DC, const std::u16string& S) {
             HRGN a = CreateRectRgn(0, 0, 30, 40), b = CreateRectRgn(45, 0, 120, 40);
             CombineRgn(a, a, b, RGN_OR);
             ExtSelectClipRgn(DC, a, RGN_COPY);
             text(DC, 3, 4, S);
             SelectClipRgn(DC, nullptr);
             DeleteObject(a);
             DeleteObject(b);
         },
         {30, 0, 45, 40}},
        {"moved origin",
         [&](HDC DC, const std::u16string& S) {
             SetViewportOrgEx(DC, 7, 3, nullptr);
             IntersectClipRect(DC, 5, 0, 60, 12);
             text(DC, 0, 0, S);
             SelectClipRgn(DC, nullptr);
             SetViewportOrgEx(DC, 0, 0, nullptr);
         },
         {67, 0, 120, 40}},
        {"centred on the baseline",
         [&](HDC DC, const std::u16string& S) {
             SetTextAlign(DC, TA_CENTER | TA_BASELINE);
             text(DC, 60, 20, S);
             SetTextAlign(DC, TA_LEFT | TA_TOP);
         },
         {0, 25, 120, 40}},
        {"DrawText",
         [](HDC DC, const std::u16string& S) {
             RECT r{5, 5, 45, 15};
             DrawTextW(DC, S.data(), int(S.size()), &r, DT_SINGLELINE);
         },
         {45, 0, 120, 40}},
    };
    int n = 0;
    for (const char16_t* face : {u"宋体", u"Tahoma", u"Arial"})
        for (const TCase& c : cases) {
            SCOPED_TRACE(WideToUtf8(std::u16string(face)) + " / " + c.Name);
            // A line of its own, never drawn before.
            const std::u16string line = u"覆盖 AVfi " + WideString(IntToStr(Integer(++n)));
            TTextDC t(Font(face, -13), 120, 40);
            SetBkMode(t.DC, TRANSPARENT);
            SetTextColor(t.DC, RGB(200, 30, 60));
            c.Draw(t.DC, line);
            const std::vector<COLORREF> first = t.Snapshot();
            EXPECT_GT(t.Count(RGB(200, 30, 60)), 5);
            EXPECT_EQ(t.Count(kWhite, c.Blank), (c.Blank.Right - c.Blank.Left) * (c.Blank.Bottom - c.Blank.Top));
            for (int again = 0; again < 2; ++again) {
                t.Clear(kWhite);
                c.Draw(t.DC, line);
                EXPECT_EQ(t.Snapshot(), first);
            }
        }
}

// A line is laid from its glyphs' kept coverages, at its first drawing and after: it shows
// to the bit what cairo's own glyph drawing shows, on a plain fill of any colour and across
// fills that change under it, clipped or not, where glyphs touch and where they do not.
TEST(TextOut, GlyphCoveragesLayWhatCairoDraws) {
    struct TBackground {
        const char* Name;
        COLORREF Left, Right;  // the fill left and right of x = 40
    };
    const TBackground backgrounds[] = {
        {"white", kWhite, kWhite}, {"grey", RGB(212, 208, 200), RGB(212, 208, 200)}, {"two fills", kWhite, RGB(0, 0, 128)}};
    const char16_t* const texts[] = {u"单元 1234567", u"AVfi ffl Wy", u"覆盖.,;:!? []"};
    int n = 0;
    for (const char16_t* face : {u"宋体", u"Tahoma", u"Arial"})
        for (const TBackground& b : backgrounds)
            for (const char16_t* text : texts)
                for (const bool clipped : {false, true}) {
                    // A line of its own, never drawn before, in each way.
                    const std::u16string line = text + WideString(IntToStr(Integer(++n)));
                    SCOPED_TRACE(WideToUtf8(std::u16string(face)) + " / " + b.Name + " / " + WideToUtf8(line) +
                                 (clipped ? " / clipped" : ""));
                    TTextDC t(Font(face, -13), 120, 24);
                    SetBkMode(t.DC, TRANSPARENT);
                    SetTextColor(t.DC, RGB(200, 30, 60));
                    const auto draw = [&] {
                        t.Clear(b.Left);
                        HBRUSH right = CreateSolidBrush(b.Right);
                        RECT half{40, 0, 120, 24};
                        FillRect(t.DC, &half, right);
                        DeleteObject(right);
                        RECT r{2, 3, 70, 17};
                        ExtTextOutW(t.DC, 4, 4, clipped ? UINT(ETO_CLIPPED) : 0u, &r, line.data(), UINT(line.size()), nullptr);
                        return t.Snapshot();
                    };
                    gdi::DrawLinesThroughCairoOnly(true);
                    const std::vector<COLORREF> cairo = draw();
                    gdi::DrawLinesThroughCairoOnly(false);
                    EXPECT_GT(t.Count(RGB(200, 30, 60)), 5);
                    EXPECT_EQ(draw(), cairo);
                    EXPECT_EQ(draw(), cairo);
                }
}

// A line of a few hundred thousand characters (a pasted log in one cell) is past 2^31 pango
// units: it measures its whole width, through every way a line is shaped.
TEST(TextOut, ALineOfMillionsOfPixelsMeasuresItsWholeWidth) {
    TTextDC t(Font(u"宋体", -12));
    const std::u16string digits(400000, u'0');   // 2 400 000 pixels
    const std::u16string mixed = u"中" + std::u16string(399999, u'a');
    const std::u16string tabbed = std::u16string(199999, u'0') + u"\t" + std::u16string(200000, u'0');
    EXPECT_EQ(t.Extent(digits).cx, 2400000);
    EXPECT_EQ(t.Extent(mixed).cx, 12 + 399999 * 6);
    EXPECT_GE(t.Extent(tabbed).cx, 2400000);
    gdi::ShapeThroughLayoutOnly(true);
    EXPECT_EQ(t.Extent(std::u16string(400001, u'0')).cx, 2400006);
    gdi::ShapeThroughLayoutOnly(false);
    RECT r{0, 0, 100, 100};
    t.Calc(digits, r, DT_SINGLELINE);
    EXPECT_EQ(r.Right, 2400000);
    int fit = 0;
    SIZE size{};
    ASSERT_TRUE(GetTextExtentExPointW(t.DC, digits.data(), int(digits.size()), 2400000 - 6, &fit, nullptr, &size));
    EXPECT_EQ(size.cx, 2400000);
    EXPECT_EQ(fit, 399999);
    // Wrapped between characters, each line holds what fits.
    r = {0, 0, 600000, 100};
    EXPECT_EQ(t.Calc(digits, r, DT_WORDBREAK | DT_EDITCONTROL), 4 * 13);
}

// Drawn far to the left into a small clip, such a line shows the characters that fall there,
// each where it falls.
TEST(TextOut, ALineOfMillionsOfPixelsShowsWhatFallsInTheClip) {
    const std::u16string digits(400000, u'0'), few(30, u'0');
    TTextDC longLine(Font(u"宋体", -12), 120, 20), shortLine(Font(u"宋体", -12), 120, 20);
    const RECT clip{0, 0, 120, 20};
    for (int i = 0; i < 2; ++i) {
        ExtTextOutW(longLine.DC, -6 * 300000, 2, ETO_CLIPPED, &clip, digits.data(), UINT(digits.size()), nullptr);
        ExtTextOutW(shortLine.DC, 0, 2, ETO_CLIPPED, &clip, few.data(), UINT(few.size()), nullptr);
        EXPECT_GT(shortLine.Count(kBlack), 100);
        EXPECT_EQ(longLine.Snapshot(), shortLine.Snapshot()) << "drawing " << i;
    }
}
