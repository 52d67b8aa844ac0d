// Paragraph layout on pango: one PangoLayout per paragraph, made when a position in it is
// first asked for, with lines stacked by our own spacing rules rather than pango's.
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "GdiInternal.h"
#include "MetafileInternal.h"
#include "TextLayout.h"
#include "../rtl/Strings.h"

namespace tarvex {

using namespace gdi;

namespace {

// Twips are 1440 to the inch, so default stops fall every 48 pixels at 96 dpi.
constexpr int kDefaultTabTwips = 720;
// Cap on the stops given to pango for one paragraph. Build lets the paragraph's own stops fill at
// most half of them, so 32 or more are left for default ones.
constexpr int kMaxTabStops = 64;

// Holds one paragraph and what Build made from it. The pango pointers are owned by hand, with no
// destructor: Replace moves these structs between vectors, and a move only copies the raw
// pointers, so a destructor that released them would drop layouts still in use. Whoever discards
// an entry must call Free first.
struct TParaLayout {
    TTextParagraphRef Para;
    PangoLayout* Layout = nullptr;
    PangoLayout* Label = nullptr;
    std::vector<int> U8;                // UTF-8 offset of every UTF-16 index, and of the end
    std::vector<TTextLine> Lines;
    std::vector<int> Shift;             // per line: what our own alignment moved it by
    int Origin = 0;                     // left edge of the pango layout
    int Height = 0;
    int LabelX = 0;
    // Lines, Shift, U8, Origin and Height mean something only while this is true. Get builds on
    // demand when it is false.
    bool Done = false;

    // Drops the layout but keeps Para, so the next Get can build the paragraph again. Nulling the
    // pointers makes a second call harmless.
    void Free() {
        if (Layout) g_object_unref(Layout);
        if (Label) g_object_unref(Label);
        Layout = Label = nullptr;
        Lines.clear();
        Shift.clear();
        U8.clear();
        Done = false;
    }
};

// Expects a code point up to 0x10FFFF that is not a surrogate; ToPangoText sees to both. U+20AC
// takes the three-byte branch and comes out as E2 82 AC.
void AppendUtf8(std::string& Out, uint32_t Cp) {
    if (Cp < 0x80) {
        Out.push_back(char(Cp));
    } else if (Cp < 0x800) {
        Out.push_back(char(0xC0 | (Cp >> 6)));
        Out.push_back(char(0x80 | (Cp & 0x3F)));
    } else if (Cp < 0x10000) {
        Out.push_back(char(0xE0 | (Cp >> 12)));
        Out.push_back(char(0x80 | ((Cp >> 6) & 0x3F)));
        Out.push_back(char(0x80 | (Cp & 0x3F)));
    } else {
        Out.push_back(char(0xF0 | (Cp >> 18)));
        Out.push_back(char(0x80 | ((Cp >> 12) & 0x3F)));
        Out.push_back(char(0x80 | ((Cp >> 6) & 0x3F)));
        Out.push_back(char(0x80 | (Cp & 0x3F)));
    }
}

// The text as pango gets it: VT becomes a line separator, other control characters
// zero-width spaces; Map receives the UTF-8 offset of each UTF-16 index.
std::string ToPangoText(std::u16string_view T, std::vector<int>& Map) {
    std::string u;
    // Three bytes per UTF-16 unit is the most that can be needed: a single unit encodes to at most
    // three, and a surrogate pair to four for its two units.
    u.reserve(T.size() * 3);
    Map.assign(T.size() + 1, 0);
    size_t n = T.size();
    for (size_t i = 0; i < n;) {
        char16_t c = T[i];
        Map[i] = int(u.size());
        uint32_t cp = c;
        size_t len = 1;
        // A proper pair becomes one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600. A surrogate without its partner becomes U+FFFD in the next branch, since UTF-8
        // cannot carry it.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && T[i + 1] >= 0xDC00 && T[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((uint32_t(c) - 0xD800) << 10) + (uint32_t(T[i + 1]) - 0xDC00);
            len = 2;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            cp = 0xFFFD;
        } else if (c == 0x0B) {
            cp = 0x2028;
        } else if (c < 0x20 && c != u'\t') {
            // NUL is replaced here too, so a walk over the UTF-8 text that stops at a zero byte,
            // as in HitTest, stops only at the real end.
            cp = 0x200B;
        }
        AppendUtf8(u, cp);
        // Both halves of a pair share the offset of the whole character, which keeps Map sorted
        // for the binary search in IndexOfByte.
        if (len == 2) Map[i + 1] = Map[i];
        i += len;
    }
    Map[n] = int(u.size());
    return u;
}

// Inverse of Map: the first UTF-16 index whose offset is at or after Byte. For "a€b" Map is {0, 1,
// 4, 5}, so byte 4 gives index 2. A pair resolves to its first half because both halves hold the
// same offset.
int IndexOfByte(const std::vector<int>& Map, int Byte) {
    auto it = std::lower_bound(Map.begin(), Map.end(), Byte);
    return int(it - Map.begin());
}

// Pixels in pango's units (1024ths of a pixel in an int): lengths past about half a million
// pixels, which only a block played at a huge scale names, are held at that, leaving pango
// room for its own sums.
int PangoUnits(double Px) {
    constexpr double kMax = double(std::numeric_limits<int>::max() / 4);
    return int(std::clamp(std::round(Px * PANGO_SCALE), -kMax, kMax));
}

// Multiplying by 257 spreads 0..255 over pango's full 16-bit range: 255 becomes 65535 and 0 stays
// 0.
PangoColor ToPangoColor(COLORREF C) {
    return PangoColor{guint16(GetRValue(C) * 257), guint16(GetGValue(C) * 257), guint16(GetBValue(C) * 257)};
}

}  // namespace

// State behind the public class. Paragraphs are laid out one by one through Get, and Tops and
// Firsts are running sums over them, extended only as far as a caller asks. A change to a
// paragraph must be followed by Invalidate, or positions after it stay stale.
struct TParagraphLayout::TImpl {
    int Dpi = 96;
    TDeviceKind Kind = dkDisplay;
    int Width = 0;
    bool Wrap = true;
    std::vector<TParaLayout> Paras;
    std::vector<int> Tops{0};           // Tops[i]: top of paragraph i; valid up to TopsValid
    // Number of usable entries in Tops, so the last good one is Tops[TopsValid - 1]. It stays at 1
    // or more because Tops[0] is always 0.
    int TopsValid = 1;
    std::vector<int> Firsts{0};         // Firsts[i]: first line of paragraph i
    int FirstsValid = 1;

    ~TImpl() {
        for (auto& p : Paras) p.Free();
    }

    double Px(double Twips) const { return Twips * Dpi / 1440.0; }
    int IPx(double Twips) const { return int(std::lround(Px(Twips))); }

    // Entry From depends only on the paragraphs before it, so it survives a change to paragraph
    // From; the entries after it are summed again on demand. The layouts themselves are not
    // touched.
    void Invalidate(int From) {
        TopsValid = std::min(TopsValid, From + 1);
        FirstsValid = std::min(FirstsValid, From + 1);
    }

    // Pango keeps a few hundred font sets and forgets the rest; a document with more font
    // sizes and styles than that would sort the system's fonts again for every run. A set
    // held here keeps its sorted font list alive, so that a set made again finds it.
    static void Retain(PangoContext* Ctx, PangoFontDescription* Desc) {
        // Shared by all layouts for the life of the process. It is keyed on the two pointers, so
        // each pair of context and description is loaded once.
        static std::set<std::pair<PangoContext*, PangoFontDescription*>> done;
        if (!done.insert({Ctx, Desc}).second) return;
        static std::vector<PangoFontset*> kept;
        PangoFontMap* map = pango_context_get_font_map(Ctx);
        for (PangoLanguage* lang : {pango_context_get_language(Ctx), pango_language_from_string("en")})
            if (PangoFontset* f = pango_font_map_load_fontset(map, Ctx, Desc, lang)) kept.push_back(f);
    }

    // Goes through a LOGFONTW so that face, weight and character set are resolved by
    // EmFontDescription. Callers do not free the result; the pango calls that receive it take
    // their own copy.
    PangoFontDescription* Font(const TTextStyle& S) const {
        LOGFONTW lf{};
        double size = S.SizeTwips;
        // Superscript and subscript are set at two thirds of the size. For 240 twips at 96 dpi
        // that is 160 twips, 10.67 pixels, so lfHeight becomes -11.
        if (S.Script != 0) size = size * 2 / 3;
        lf.lfHeight = -std::max(1, int(std::lround(Px(size))));
        lf.lfWeight = S.Weight;
        lf.lfItalic = S.Italic;
        lf.lfCharSet = S.CharSet;
        lf.lfPitchAndFamily = S.PitchAndFamily;
        // Long face names are cut one short of the array, so the zero-filled structure keeps its
        // terminator.
        size_t n = std::min<size_t>(S.Face.size(), LF_FACESIZE - 1);
        for (size_t i = 0; i < n; ++i) lf.lfFaceName[i] = S.Face[i];
        PangoFontDescription* desc = EmFontDescription(lf);
        Retain(TextContext(TextKindOf(Kind)), desc);
        return desc;
    }

    // Turns one style into attributes over the byte range From to To, which are UTF-8 offsets and
    // not character indices. The list takes ownership of each attribute inserted.
    void AddStyle(PangoAttrList* L, const TTextStyle& S, guint From, guint To) {
        auto add = [&](PangoAttribute* a) {
            a->start_index = From;
            a->end_index = To;
            pango_attr_list_insert(L, a);
        };
        add(pango_attr_font_desc_new(Font(S)));
        switch (S.Underline) {
            case tuNone: break;
            case tuDouble: add(pango_attr_underline_new(PANGO_UNDERLINE_DOUBLE)); break;
            case tuWave: add(pango_attr_underline_new(PANGO_UNDERLINE_ERROR)); break;
            default: add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE)); break;
        }
        if (S.StrikeOut) add(pango_attr_strikethrough_new(TRUE));
        // CLR_INVALID means no colour of its own: without a foreground attribute the text is drawn
        // in the cairo source that Draw sets from its TextColor.
        if (S.Color != CLR_INVALID) {
            PangoColor c = ToPangoColor(S.Color);
            add(pango_attr_foreground_new(c.red, c.green, c.blue));
        }
        if (S.BackColor != CLR_INVALID) {
            PangoColor c = ToPangoColor(S.BackColor);
            add(pango_attr_background_new(c.red, c.green, c.blue));
        }
        double em = Px(S.SizeTwips);
        // The shift is taken from the full size, not the reduced script size. With 240 twips at 96
        // dpi an em is 16 pixels, so a superscript rises 5.33 and a subscript drops 2.67, on top
        // of any explicit offset.
        double rise = Px(S.OffsetTwips) + (S.Script > 0 ? em / 3 : S.Script < 0 ? -em / 6 : 0);
        if (rise != 0) add(pango_attr_rise_new(PangoUnits(rise)));
        if (S.SpacingTwips != 0) add(pango_attr_letter_spacing_new(PangoUnits(Px(S.SpacingTwips))));
        if (S.AllCaps) add(pango_attr_text_transform_new(PANGO_TEXT_TRANSFORM_UPPERCASE));
        if (S.SmallCaps) add(pango_attr_variant_new(PANGO_VARIANT_SMALL_CAPS));
        // Hidden text is given an empty shape rather than removed, so it takes no room while the
        // character indices of the paragraph still match U8.
        if (S.Hidden) {
            PangoRectangle none{0, 0, 0, 0};
            add(pango_attr_shape_new(&none, &none));
        }
    }

    // Font metrics cost a shaping of sample text: once per font description.
    static void Strut(PangoContext* Ctx, PangoFontDescription* Desc, double& Ascent, double& Descent) {
        // Keyed on the pointers and not on the contents of the description: two equal descriptions
        // at different addresses are measured separately.
        static std::map<std::pair<PangoContext*, PangoFontDescription*>, std::pair<double, double>> cache;
        auto key = std::make_pair(Ctx, Desc);
        auto it = cache.find(key);
        if (it == cache.end()) {
            PangoFontMetrics* m = pango_context_get_metrics(Ctx, Desc, nullptr);
            it = cache.emplace(key, std::make_pair(pango_font_metrics_get_ascent(m) / double(PANGO_SCALE),
                                                   pango_font_metrics_get_descent(m) / double(PANGO_SCALE)))
                     .first;
            pango_font_metrics_unref(m);
        }
        Ascent = it->second.first;
        Descent = it->second.second;
    }

    // Fills P from its paragraph: text and attributes first, then indents, wrapping and tabs, and
    // last a walk over pango's lines. The order matters, since the walk makes pango break the
    // text, and everything that affects the breaks must be set by then. Para must not be null.
    void Build(TParaLayout& P) {
        const TTextParagraph& T = *P.Para;
        PangoContext* ctx = TextContext(TextKindOf(Kind));
        PangoLayout* l = pango_layout_new(ctx);
        P.Layout = l;
        std::string text = ToPangoText(T.Text, P.U8);
        int n = int(T.Text.size());
        pango_layout_set_text(l, text.c_str(), int(text.size()));
        // The paragraph mark takes the last run's style. It is the layout's base font and sizes
        // lines with no visible text; Hidden is cleared because the mark needs a height even after
        // hidden text.
        TTextStyle mark = T.Runs.empty() ? TTextStyle{} : T.Runs.back().Style;
        mark.Hidden = false;
        pango_layout_set_font_description(l, Font(mark));

        PangoAttrList* attrs = pango_attr_list_new();
        // Keeps pango from drawing a hyphen where it breaks inside a word. A new attribute covers
        // the whole text by default, so no range is set.
        PangoAttribute* noHyphens = pango_attr_insert_hyphens_new(FALSE);
        pango_attr_list_insert(attrs, noHyphens);
        for (size_t r = 0; r < T.Runs.size(); ++r) {
            int s = std::clamp(T.Runs[r].Start, 0, n);
            // A run ends where the next one starts, and the last one at the end of the text.
            // Starts are clamped to the text, and a run left empty or reversed by that is skipped.
            int e = r + 1 < T.Runs.size() ? std::clamp(T.Runs[r + 1].Start, 0, n) : n;
            if (e <= s) continue;
            AddStyle(attrs, T.Runs[r].Style, guint(P.U8[size_t(s)]), guint(P.U8[size_t(e)]));
        }
        for (const TTextObject& o : T.Objects) {
            if (o.Position < 0 || o.Position >= n) continue;
            int w = std::max(1, IPx(o.WidthTwips)), h = std::max(1, IPx(o.HeightTwips));
            // The object's character is shaped as a box standing on the baseline, its top h above
            // it. Draw works out the same size, at least one pixel each way, so the image fills
            // exactly the room reserved here.
            PangoRectangle r{0, -PangoUnits(h), PangoUnits(w), PangoUnits(h)};
            PangoAttribute* a = pango_attr_shape_new(&r, &r);
            a->start_index = guint(P.U8[size_t(o.Position)]);
            a->end_index = guint(P.U8[size_t(o.Position) + 1]);
            pango_attr_list_insert(attrs, a);
        }
        pango_layout_set_attributes(l, attrs);
        pango_attr_list_unref(attrs);

        // Indents: the label sits at the first line's edge and pushes its text along.
        int first = IPx(T.StartIndent), others = IPx(double(T.StartIndent) + T.Offset);
        int textFirst = first;
        P.LabelX = first;
        if (!T.Label.empty()) {
            P.Label = pango_layout_new(ctx);
            std::vector<int> map;
            std::string lt = ToPangoText(T.Label, map);
            pango_layout_set_text(P.Label, lt.c_str(), int(lt.size()));
            PangoAttrList* la = pango_attr_list_new();
            TTextStyle ls = T.LabelStyle;
            // The label shows even if its style says hidden.
            ls.Hidden = false;
            AddStyle(la, ls, 0, guint(lt.size()));
            pango_layout_set_font_description(P.Label, Font(ls));
            pango_layout_set_attributes(P.Label, la);
            pango_attr_list_unref(la);
            PangoRectangle lr;
            pango_layout_get_pixel_extents(P.Label, nullptr, &lr);
            // The gap after the label is LabelTab, but at least a quarter of the label's size and
            // at least one pixel. With first 0, others 24, a label 10 wide, no LabelTab and
            // 16-pixel type, the text could start at 14, so it lines up with the other lines at
            // 24.
            int gap = std::max(IPx(T.LabelTab), std::max(1, IPx(ls.SizeTwips) / 4));
            textFirst = std::max(others, first + lr.width + gap);
        }
        // The layout's left edge is the leftmost text edge; pango's indent carries the difference.
        // A negative indent makes pango push in the lines after the first: textFirst 0 and others
        // 24 give Origin 0 and an indent of -24.
        P.Origin = std::min(textFirst, others);
        pango_layout_set_indent(l, PangoUnits(double(textFirst) - others));
        int right = IPx(T.RightIndent);
        if (Wrap) {
            // Indents wider than the line still leave one pixel, because a negative width would
            // tell pango not to wrap at all. Without Wrap no width is set, and right and centre
            // alignment are done by hand in the line loop.
            pango_layout_set_width(l, PangoUnits(std::max(1.0, double(Width) - right - P.Origin)));
            pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
            switch (T.Alignment) {
                case txRight: pango_layout_set_alignment(l, PANGO_ALIGN_RIGHT); break;
                case txCenter: pango_layout_set_alignment(l, PANGO_ALIGN_CENTER); break;
                case txJustify: pango_layout_set_justify(l, TRUE); break;
                default: break;
            }
        }
        // Tab stops from the left edge, then every half inch.
        std::vector<int> stops;
        for (int t : T.Tabs) {
            // Pango measures tabs from the layout's left edge, so Origin is taken off. Stops at or
            // left of that edge, and any not beyond the previous one, are dropped to keep the list
            // strictly rising.
            int x = IPx(t) - P.Origin;
            if (x > 0 && (stops.empty() || x > stops.back())) stops.push_back(x);
            if (int(stops.size()) >= kMaxTabStops / 2) break;
        }
        double lastTw = T.Tabs.empty() ? 0 : std::max(0, T.Tabs.back());
        for (int k = 1; int(stops.size()) < kMaxTabStops; ++k) {
            // Default stops carry on at multiples of 720 past the last custom one. After a stop at
            // 1000 twips, floor(1000 / 720) is 1, so they continue at 1440, 2160 and so on.
            double tw = (std::floor(lastTw / kDefaultTabTwips) + k) * kDefaultTabTwips;
            int x = IPx(tw) - P.Origin;
            if (x > 0 && (stops.empty() || x > stops.back())) stops.push_back(x);
        }
        PangoTabArray* tabs = pango_tab_array_new(int(stops.size()), FALSE);
        for (size_t i = 0; i < stops.size(); ++i)
            pango_tab_array_set_tab(tabs, gint(i), PANGO_TAB_LEFT, PangoUnits(stops[i]));
        pango_layout_set_tabs(l, tabs);
        pango_tab_array_free(tabs);

        PangoFontDescription* markFont = Font(mark);

        double y = Px(T.SpaceBefore);
        PangoLayoutIter* it = pango_layout_get_iter(l);
        do {
            PangoLayoutLine* ln = pango_layout_iter_get_line_readonly(it);
            PangoRectangle lr, lg;
            pango_layout_iter_get_line_extents(it, nullptr, &lr);
            // These extents are relative to the baseline, so the negated top is the ascent. The
            // ones from the iterator are relative to the layout, and their x includes indent and
            // alignment.
            pango_layout_line_get_extents(ln, nullptr, &lg);
            double asc = -lg.y / double(PANGO_SCALE), h = lg.height / double(PANGO_SCALE);
            if (h <= 0) {
                // An empty or all-hidden line still has the height of its paragraph mark's font.
                double strutDesc = 0;
                Strut(ctx, markFont, asc, strutDesc);
                h = asc + strutDesc;
            }
            double desc = h - asc;
            double lh = h;
            // 1 and 2 are one and a half and double spacing, 3 is a minimum and 4 an exact height,
            // both in twips, and 5 counts twentieths of a line, so 25 means 1.25. Other values
            // keep the natural height. An exact height can be smaller than the text.
            switch (T.LineSpacingRule) {
                case 1: lh = h * 1.5; break;
                case 2: lh = h * 2; break;
                case 3: lh = std::max(h, Px(T.LineSpacing)); break;
                case 4: lh = Px(T.LineSpacing); break;
                case 5: lh = T.LineSpacing > 0 ? h * T.LineSpacing / 20.0 : h; break;
                default: break;
            }
            TTextLine line;
            line.Start = IndexOfByte(P.U8, ln->start_index);
            line.Length = IndexOfByte(P.U8, ln->start_index + ln->length) - line.Start;
            line.Top = int(std::lround(y));
            line.Height = std::max(1, int(std::lround(y + lh)) - line.Top);
            // The descent stays at the bottom of the line, so extra spacing goes above the text.
            // With ascent 16, descent 4 and double spacing, the baseline is 36 below the line's
            // top.
            line.Baseline = int(std::lround(y + lh - desc));
            line.Left = P.Origin + int(std::lround(lr.x / double(PANGO_SCALE)));
            line.Width = int(std::lround(lr.width / double(PANGO_SCALE)));
            int shift = 0;
            // An unwrapped layout has no width for pango to align in, so the line is moved here.
            // It never moves left: a line wider than the space stays at its start. Shift remembers
            // the amount for LineRanges, whose pango coordinates do not include it.
            if (!Wrap && (T.Alignment == txRight || T.Alignment == txCenter)) {
                int avail = Width - right - line.Left;
                shift = std::max(0, T.Alignment == txRight ? avail - line.Width : (avail - line.Width) / 2);
                line.Left += shift;
            }
            P.Lines.push_back(line);
            P.Shift.push_back(shift);
            y += std::max(1.0, lh);
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
        P.Height = int(std::lround(y + Px(T.SpaceAfter)));
        // The minimum line height and the rounding can put the last line's bottom below the summed
        // height, so the paragraph is stretched to hold it.
        if (!P.Lines.empty()) P.Height = std::max(P.Height, P.Lines.back().Top + P.Lines.back().Height);
        P.Done = true;
    }

    // Lays the paragraph out on first use. An index out of range throws from at(). The reference
    // holds only until Paras changes.
    TParaLayout& Get(int I) {
        TParaLayout& p = Paras.at(size_t(I));
        if (!p.Done) Build(p);
        return p;
    }

    int Top(int I) {
        I = std::clamp(I, 0, int(Paras.size()));
        if (int(Tops.size()) < int(Paras.size()) + 1) Tops.resize(Paras.size() + 1);
        while (TopsValid <= I) {
            Tops[size_t(TopsValid)] = Tops[size_t(TopsValid) - 1] + Get(TopsValid - 1).Height;
            ++TopsValid;
        }
        return Tops[size_t(I)];
    }

    int First(int I) {
        I = std::clamp(I, 0, int(Paras.size()));
        if (int(Firsts.size()) < int(Paras.size()) + 1) Firsts.resize(Paras.size() + 1);
        while (FirstsValid <= I) {
            Firsts[size_t(FirstsValid)] = Firsts[size_t(FirstsValid) - 1] + int(Get(FirstsValid - 1).Lines.size());
            ++FirstsValid;
        }
        return Firsts[size_t(I)];
    }

    // An index where a wrapped line begins belongs to that line, not to the end of the one before.
    // The clamp relies on at least one line being present, which pango gives even for empty text.
    int LineOf(TParaLayout& P, int Index) {
        int b = P.U8[size_t(std::clamp(Index, 0, int(P.U8.size()) - 1))];
        int line = 0, x = 0;
        pango_layout_index_to_line_x(P.Layout, b, FALSE, &line, &x);
        return std::clamp(line, 0, int(P.Lines.size()) - 1);
    }
};

TParagraphLayout::TParagraphLayout(HDC DC, int Width, bool WordWrap) : F(std::make_unique<TImpl>()) {
    // When DCOf yields nothing, the defaults of 96 dpi and a display stay in force.
    if (TDC* d = DCOf(DC)) {
        F->Dpi = d->DpiY;
        F->Kind = d->Kind;
    }
    F->Width = Width;
    F->Wrap = WordWrap;
}

TParagraphLayout::TParagraphLayout(int Dpi, TDeviceKind Kind, int Width, bool WordWrap) : F(std::make_unique<TImpl>()) {
    // Dpi must not reach zero, because Draw divides by it to find its scale.
    F->Dpi = std::clamp(Dpi, 1, 100000);
    F->Kind = Kind;
    F->Width = Width;
    F->Wrap = WordWrap;
}

TParagraphLayout::~TParagraphLayout() = default;

int TParagraphLayout::GetDpi() const { return F->Dpi; }
TDeviceKind TParagraphLayout::GetKind() const { return F->Kind; }
int TParagraphLayout::GetLineWidth() const { return F->Width; }
bool TParagraphLayout::GetWordWrap() const { return F->Wrap; }

void TParagraphLayout::SetLineWidth(int Pixels, bool WordWrap) {
    // An unchanged width returns early, since going on would throw away every layout.
    if (Pixels == F->Width && WordWrap == F->Wrap) return;
    F->Width = Pixels;
    F->Wrap = WordWrap;
    for (auto& p : F->Paras) p.Free();
    F->Invalidate(0);
}

// True if the DC has the resolution and text kind this layout was measured for, so that Draw at
// the DC's own dpi needs no second layout.
bool TParagraphLayout::Fits(HDC DC) const {
    TDC* d = DCOf(DC);
    return d && d->DpiY == F->Dpi && TextKindOf(d->Kind) == TextKindOf(F->Kind);
}

// Swaps Count paragraphs from Index for the given ones; both numbers are clamped to the list, so a
// Count of 0 inserts.
void TParagraphLayout::Replace(int Index, int Count, const std::vector<TTextParagraphRef>& Paras) {
    int n = int(F->Paras.size());
    Index = std::clamp(Index, 0, n);
    Count = std::clamp(Count, 0, n - Index);
    std::vector<TParaLayout> fresh(Paras.size());
    for (size_t i = 0; i < Paras.size(); ++i) {
        fresh[i].Para = Paras[i];
        // Reuse the lines of an unchanged paragraph at the same place.
        if (int(i) < Count) {
            TParaLayout& old = F->Paras[size_t(Index) + i];
            // Paragraphs are compared by place only: replacing A, B, C with A, X, B, C keeps just
            // A's layout. After the swap the old slot holds no layout, so the Free below leaves
            // the reused one alone. Para is then set to the caller's object even when only the
            // contents were equal.
            if (old.Para == Paras[i] || (old.Para && Paras[i] && *old.Para == *Paras[i])) std::swap(fresh[i], old), fresh[i].Para = Paras[i];
        }
    }
    // Must come before the erase, which would otherwise drop the pango pointers without releasing
    // them.
    for (int i = 0; i < Count; ++i) F->Paras[size_t(Index + i)].Free();
    F->Paras.erase(F->Paras.begin() + Index, F->Paras.begin() + Index + Count);
    F->Paras.insert(F->Paras.begin() + Index, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    F->Tops.resize(F->Paras.size() + 1);
    F->Firsts.resize(F->Paras.size() + 1);
    F->Invalidate(Index);
}

void TParagraphLayout::Clear() { Replace(0, GetParagraphCount(), {}); }

int TParagraphLayout::GetParagraphCount() const { return int(F->Paras.size()); }
const TTextParagraphRef& TParagraphLayout::GetParagraph(int Index) const { return F->Paras.at(size_t(Index)).Para; }

int TParagraphLayout::ParagraphTop(int Index) { return F->Top(Index); }
int TParagraphLayout::ParagraphHeight(int Index) { return F->Get(Index).Height; }
int TParagraphLayout::GetHeight() { return F->Top(int(F->Paras.size())); }

// Right edge of the widest line, measured from the layout's left and so including indents. It lays
// out every paragraph.
int TParagraphLayout::GetWidth() {
    int w = 0;
    for (int i = 0; i < int(F->Paras.size()); ++i)
        for (const TTextLine& l : F->Get(i).Lines) w = std::max(w, l.Left + l.Width);
    return w;
}

int TParagraphLayout::LineCount(int Para) { return int(F->Get(Para).Lines.size()); }
int TParagraphLayout::TotalLines() { return F->First(int(F->Paras.size())); }
int TParagraphLayout::FirstLineOf(int Para) { return F->First(Para); }

// Paragraph that holds a line counted over the whole layout. Lines before the start go to the
// first paragraph, lines past the end to the last.
int TParagraphLayout::ParagraphOfLine(int Line) {
    int n = int(F->Paras.size());
    if (n == 0) return 0;
    if (Line <= 0) return 0;
    // Lay out only as far as the line asked for.
    while (F->FirstsValid <= n && F->Firsts[size_t(F->FirstsValid) - 1] <= Line) F->First(F->FirstsValid);
    auto end = F->Firsts.begin() + F->FirstsValid;
    auto it = std::upper_bound(F->Firsts.begin(), end, Line);
    return std::clamp(int(it - F->Firsts.begin()) - 1, 0, n - 1);
}

TTextLine TParagraphLayout::GetLine(int Para, int Index) {
    TParaLayout& p = F->Get(Para);
    return p.Lines.at(size_t(std::clamp(Index, 0, int(p.Lines.size()) - 1)));
}

int TParagraphLayout::LineOfChar(int Para, int Index) { return F->LineOf(F->Get(Para), Index); }

// Left edge of a character and top of its line, relative to the paragraph's top. Pango's x counts
// from the start of the line, so l.Left supplies origin, alignment and shift.
TPoint TParagraphLayout::CharPos(int Para, int Index, int* Height) {
    TParaLayout& p = F->Get(Para);
    int b = p.U8[size_t(std::clamp(Index, 0, int(p.U8.size()) - 1))];
    int line = 0, x = 0;
    pango_layout_index_to_line_x(p.Layout, b, FALSE, &line, &x);
    line = std::clamp(line, 0, int(p.Lines.size()) - 1);
    const TTextLine& l = p.Lines[size_t(line)];
    if (Height) *Height = l.Height;
    return TPoint{l.Left + int(std::lround(x / double(PANGO_SCALE))), l.Top};
}

// Y counts from the paragraph's top. The last line starting at or above it is taken, so points
// above the text go to the first line and points below to the last.
int TParagraphLayout::HitTest(int Para, int X, int Y) {
    TParaLayout& p = F->Get(Para);
    size_t li = 0;
    while (li + 1 < p.Lines.size() && p.Lines[li + 1].Top <= Y) ++li;
    const TTextLine& l = p.Lines[li];
    PangoLayoutLine* ln = pango_layout_get_line_readonly(p.Layout, int(li));
    int idx = 0, trailing = 0;
    pango_layout_line_x_to_index(ln, PangoUnits(double(X) - l.Left), &idx, &trailing);
    const char* text = pango_layout_get_text(p.Layout);
    const char* at = text + idx;
    // Trailing is the number of characters to step over when the point lies in the far half of a
    // cluster, so it is walked in UTF-8 characters, not bytes.
    for (int i = 0; i < trailing && *at; ++i) at = g_utf8_next_char(at);
    int pos = IndexOfByte(p.U8, int(at - text));
    int lineEnd = l.Start + l.Length;
    // Past the end of a wrapped line the caret stays on that line.
    if (li + 1 < p.Lines.size() && pos >= lineEnd && lineEnd > l.Start) pos = lineEnd - 1;
    return std::clamp(pos, l.Start, lineEnd);
}

// Horizontal spans of the characters From up to To on one line, for example to paint a selection.
// Text of mixed direction can give several spans for one range. An empty range or a line that
// doesn't exist gives none.
std::vector<std::pair<int, int>> TParagraphLayout::LineRanges(int Para, int Index, int From, int To) {
    TParaLayout& p = F->Get(Para);
    std::vector<std::pair<int, int>> out;
    if (Index < 0 || Index >= int(p.Lines.size())) return out;
    int n = int(p.U8.size()) - 1;
    From = std::clamp(From, 0, n);
    To = std::clamp(To, 0, n);
    if (To <= From) return out;
    PangoLayoutLine* ln = pango_layout_get_line_readonly(p.Layout, Index);
    int* ranges = nullptr;
    int count = 0;
    pango_layout_line_get_x_ranges(ln, p.U8[size_t(From)], p.U8[size_t(To)], &ranges, &count);
    // These x values count from the layout's edge and already hold pango's own alignment, so only
    // Origin and our own shift are added; using the line's Left would count the alignment twice.
    int base = p.Origin + p.Shift[size_t(Index)];
    for (int i = 0; i < count; ++i)
        out.emplace_back(base + int(std::lround(ranges[2 * i] / double(PANGO_SCALE))),
                         base + int(std::lround(ranges[2 * i + 1] / double(PANGO_SCALE))));
    g_free(ranges);
    return out;
}

namespace {

// Copies the image into a new cairo surface that the caller must destroy. Null comes back for an
// empty size, too few pixels or a failed allocation, and Draw then shows a frame instead.
cairo_surface_t* ImageSurface(const TArgbImage& Img) {
    if (Img.Width <= 0 || Img.Height <= 0 || Img.Pixels.size() < size_t(Img.Width) * size_t(Img.Height)) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Img.Width, Img.Height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_surface_flush(s);
    uint8_t* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < Img.Height; ++y) {
        // Rows are found by cairo's stride, which need not equal the width times four.
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < Img.Width; ++x) {
            uint32_t p = Img.Pixels[size_t(y) * Img.Width + x];
            uint32_t a = Img.HasAlpha ? p >> 24 : 255;
            // Cairo's ARGB32 wants colours already multiplied by alpha. Adding 127 rounds to
            // nearest: a channel of 100 at alpha 128 gives 12927 / 255 = 50.
            auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (pm((p >> 16) & 255) << 16) | (pm((p >> 8) & 255) << 8) | pm(p & 255);
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

}  // namespace

// Draws lines FirstLine to LastLine, both included and counted over all paragraphs, with the top
// of FirstLine at Y. A Dpi of 0 or less means the device's own.
void TParagraphLayout::Draw(HDC DC, int X, int Y, int FirstLine, int LastLine, COLORREF TextColor, int Dpi) {
    TDC* d = DCOf(DC);
    if (!d || LastLine < FirstLine) return;
    TImpl& I = *F;
    FirstLine = std::max(0, FirstLine);
    if (I.Paras.empty()) return;
    // Lay out no further than the last line asked for.
    int lastPara = ParagraphOfLine(LastLine);
    LastLine = std::min(LastLine, FirstLineOf(lastPara) + LineCount(lastPara) - 1);
    if (LastLine < FirstLine) return;
    const int dpi = Dpi > 0 ? Dpi : d->DpiY;
    if (Recording(d)) {
        // The extent is measured in this layout's pixels and scaled to the target: a layout made
        // at 96 dpi and recorded for 192 doubles.
        const double scale = double(dpi) / I.Dpi;
        const int p0 = ParagraphOfLine(FirstLine);
        const int top = ParagraphTop(p0) + GetLine(p0, FirstLine - FirstLineOf(p0)).Top;
        const TTextLine last = GetLine(lastPara, LastLine - FirstLineOf(lastPara));
        const int bottom = ParagraphTop(lastPara) + last.Top + last.Height;
        RecTextLayout(d, TextLayoutRecord(*this, FirstLine, LastLine, TextColor, dpi), X, Y,
                      int(std::lround(I.Width * scale)), int(std::lround((bottom - top) * scale)));
        return;
    }
    if (dpi != I.Dpi || TextKindOf(d->Kind) != TextKindOf(I.Kind)) {
        // Another resolution: the same paragraphs laid out for this device, the same text
        // drawn from the same place.
        double scale = double(dpi) / I.Dpi;
        // Only the paragraphs touched by the range are laid out again. Width is scaled along with
        // the resolution, so lines break at roughly the same places, though not always the same
        // ones.
        TParagraphLayout other(dpi, d->Kind, int(std::lround(I.Width * scale)), I.Wrap);
        int p0 = ParagraphOfLine(FirstLine), p1 = ParagraphOfLine(LastLine);
        std::vector<TTextParagraphRef> paras;
        for (int p = p0; p <= p1; ++p) paras.push_back(I.Paras[size_t(p)].Para);
        other.Replace(0, 0, paras);
        TTextLine a = GetLine(p0, FirstLine - FirstLineOf(p0));
        TTextLine b = GetLine(p1, LastLine - FirstLineOf(p1));
        // Since breaks can differ, lines are matched by text: the new range runs from the line
        // with the first character to the line with the last. The max keeps an empty last line
        // from pointing one before its own start.
        int f = other.LineOfChar(0, a.Start);
        int l = other.FirstLineOf(p1 - p0) + other.LineOfChar(p1 - p0, std::max(b.Start, b.Start + b.Length - 1));
        other.Draw(DC, X, Y, f, l, TextColor, dpi);
        return;
    }
    if (!Prepare(d)) return;
    cairo_t* cr = d->Cr;
    cairo_save(cr);
    int p0 = ParagraphOfLine(FirstLine);
    int firstTop = ParagraphTop(p0) + GetLine(p0, FirstLine - FirstLineOf(p0)).Top;
    for (int line = FirstLine; line <= LastLine;) {
        int p = ParagraphOfLine(line);
        TParaLayout& P = I.Get(p);
        int base = FirstLineOf(p);
        // Moves the paragraph so that FirstLine lands on Y. If its paragraph starts at 100 and the
        // line is 40 further down, firstTop is 140 and the paragraph begins at Y - 40.
        int paraY = Y + ParagraphTop(p) - firstTop;
        int lastHere = std::min(LastLine, base + int(P.Lines.size()) - 1);
        for (int k = line - base; k <= lastHere - base; ++k) {
            const TTextLine& l = P.Lines[size_t(k)];
            SetSourceColor(cr, MapForTarget(d, TextColor));
            cairo_move_to(cr, X + l.Left, paraY + l.Baseline);
            pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(P.Layout, k));
            // The label shares the first line's baseline and is drawn only along with that line,
            // so a range starting later in the paragraph leaves it out.
            if (k == 0 && P.Label) {
                SetSourceColor(cr, MapForTarget(d, TextColor));
                cairo_move_to(cr, X + P.LabelX, paraY + l.Baseline);
                pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(P.Label, 0));
            }
            for (const TTextObject& o : P.Para->Objects) {
                // The half-open test puts an object on the one line that holds its character.
                if (o.Position < l.Start || o.Position >= l.Start + l.Length) continue;
                TPoint at = CharPos(p, o.Position);
                double w = std::max(1, I.IPx(o.WidthTwips)), h = std::max(1, I.IPx(o.HeightTwips));
                double ox = X + at.X, oy = paraY + l.Baseline - h;
                cairo_surface_t* img = o.Image ? ImageSurface(*o.Image) : nullptr;
                cairo_save(cr);
                if (img) {
                    cairo_rectangle(cr, ox, oy, w, h);
                    // Padding extends the edge pixels without end, so the clip is what holds the
                    // paint to the box. Padding itself keeps scaled edges from blending into
                    // transparency.
                    cairo_clip(cr);
                    cairo_translate(cr, ox, oy);
                    cairo_scale(cr, w / o.Image->Width, h / o.Image->Height);
                    cairo_set_source_surface(cr, img, 0, 0);
                    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
                    cairo_paint(cr);
                    cairo_surface_destroy(img);
                } else {
                    SetSourceColor(cr, MapForTarget(d, TextColor));
                    cairo_set_line_width(cr, 1);
                    // The half-pixel inset centres the one-pixel stroke on whole pixels, so the
                    // frame stays sharp and inside the box.
                    cairo_rectangle(cr, ox + 0.5, oy + 0.5, w - 1, h - 1);
                    cairo_stroke(cr);
                }
                // Undoes the clip, scale and source of this object before the next one or the next
                // line is drawn.
                cairo_restore(cr);
            }
        }
        // Goes on to the next paragraph. Each has at least one line, so the loop always advances.
        line = lastHere + 1;
    }
    cairo_restore(cr);
    Drawn(d);
}

void DrawTextLayout(HDC DC, TParagraphLayout& Layout, int X, int Y, int FirstLine, int LastLine, COLORREF TextColor,
                    int Dpi) {
    Layout.Draw(DC, X, Y, FirstLine, LastLine, TextColor, Dpi);
}

}  // namespace tarvex
