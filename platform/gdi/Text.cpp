// Fonts and text on pango: the alias file loaded once through fontconfig, one pango context
// per kind of device, a face per distinct logical font with its metrics, and a cache of
// shaped single-line layouts (shaping costs far more than drawing shaped glyphs).
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <hb-ot.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TARVEX_ADDRESS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVEX_ADDRESS_CHECKED 1
#endif
#endif
#ifdef TARVEX_ADDRESS_CHECKED
#include <sanitizer/asan_interface.h>
#endif

#include "FontTables.h"
#include "../rtl/LargeBlock.h"
#include "MetafileInternal.h"
#include "../rtl/Strings.h"

namespace tarvex {

using namespace gdi;

namespace gdi {

// The slanted kinds are the screen's for faces that fontconfig slants itself (an italic asked
// of a family that has none): hinting snaps the sheared stems upright again and cuts the ink
// that leans past each glyph's upright box, so those faces are drawn unhinted, as on paper.
enum TTextKind { tkScreen, tkScreenMono, tkPrint, tkScreenSlanted, tkScreenMonoSlanted, tkCount };

// The memory of the shaped lines: blocks kept for the process, handed out in sizes rounded up
// to 16 bytes, a let-go line's memory going to its size's free list for the next line. Each
// block is made present in one call when it is made: on hosts where a fresh 4 KB page costs
// tens of microseconds, lines grown on the heap paid a fault per few lines on every page of
// new texts until the cache was full. Once a view's worth of lines is in, the room of a full
// cache is taken at once (see Reserve).
class TShapeHeap {
public:
    void* Get(size_t Bytes) {
        if (Bytes > kLargest) return ::operator new(Bytes);
        const size_t c = ClassOf(Bytes), size = (c + 1) * kGrain;
        void* p = FFree[c];
        if (p) {
            Unpoison(p, sizeof(TFree));
            FFree[c] = FFree[c]->Next;
            Poison(p, size);
        } else {
            if (size_t(FEnd - FAt) < size) NewBlock();
            p = FAt;
            FAt += size;
        }
        Unpoison(p, Bytes);
        return p;
    }
    // Bytes handed out from blocks so far, lines let go included.
    size_t Taken() const { return FTaken + size_t(FAt - FBlockStart); }
    // Takes Bytes more at once, in huge pages where the system grants them, made present now.
    // Lines written into fresh 4 KB pages, present or not, cost about twice what they cost in
    // huge pages (the first 30 pages of a grid paged through: 4.5 against 2.3 ms a page), so
    // the frame that reserves pays once for what every page after it would have. Only once:
    // a huge page cleared or compacted for in a later frame stalls that frame.
    void Reserve(size_t Bytes) {
        if (Bytes <= size_t(FEnd - FAt)) return;
        Bytes = (Bytes + kHugePage - 1) / kHugePage * kHugePage;
        try {
            StartBlock(NewArena(Bytes), Bytes);
        } catch (const std::bad_alloc&) {
            // The lines take blocks as they go.
        }
    }
    void Put(void* P, size_t Bytes) {
        if (!P) return;
        if (Bytes > kLargest) return ::operator delete(P);
        const size_t c = ClassOf(Bytes);
        Poison(P, (c + 1) * kGrain);
        Unpoison(P, sizeof(TFree));
        FFree[c] = new (P) TFree{FFree[c]};
        Poison(P, sizeof(TFree));
    }

private:
    static constexpr size_t kGrain = 16, kLargest = 1024, kFirstBlock = 64 * 1024, kBlock = 256 * 1024,
                            kHugePage = size_t(2) << 20;
    struct TFree {
        TFree* Next;
    };
    static size_t ClassOf(size_t Bytes) { return (std::max<size_t>(Bytes, 1) - 1) / kGrain; }
    // A program that shows a few texts keeps a small block.
    size_t NextBlockSize() {
        const size_t size = std::min(kBlock, kFirstBlock << std::min<size_t>(FBlocks, 4));
        ++FBlocks;
        return size;
    }
#ifdef TARVEX_ADDRESS_CHECKED
    // The address checker keeps watching the lines: a block comes from the heap, where the
    // leak checker finds what the lines hold, and memory not handed out stays poisoned.
    static void Poison(void* P, size_t N) { __asan_poison_memory_region(P, N); }
    static void Unpoison(void* P, size_t N) { __asan_unpoison_memory_region(P, N); }
    void NewBlock() {
        const size_t size = NextBlockSize();
        char* at = static_cast<char*>(::operator new(size));
        FHeld.push_back(at);
        Poison(at, size);
        StartBlock(at, size);
    }
    char* NewArena(size_t Bytes) {
        FHeld.reserve(FHeld.size() + 1);
        char* at = static_cast<char*>(::operator new(Bytes));
        FHeld.push_back(at);
        Poison(at, Bytes);
        return at;
    }
    std::vector<void*> FHeld;
#else
    static void Poison(void*, size_t) {}
    static void Unpoison(void*, size_t) {}
    void NewBlock() {
        const size_t size = NextBlockSize();
        void* at = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at == MAP_FAILED) throw std::bad_alloc();
        MakePresent(at, size);
        StartBlock(static_cast<char*>(at), size);
    }
    char* NewArena(size_t Bytes) {
        FArenas.reserve(FArenas.size() + 1);
        auto arena = std::make_unique<TLargeBlock>(Bytes);
        MakePresent(arena->Data(), Bytes);
        FArenas.push_back(std::move(arena));
        return reinterpret_cast<char*>(FArenas.back()->Data());
    }
    std::vector<std::unique_ptr<TLargeBlock>> FArenas;
#endif
    static void MakePresent(void* At, size_t Bytes) {
#ifdef MADV_POPULATE_WRITE
        madvise(At, Bytes, MADV_POPULATE_WRITE);
#else
        (void)At, (void)Bytes;
#endif
    }
    // The rest of the block before stays unused.
    void StartBlock(char* At, size_t Bytes) {
        FTaken += size_t(FAt - FBlockStart);
        FBlockStart = FAt = At;
        FEnd = At + Bytes;
    }
    TFree* FFree[kLargest / kGrain] = {};
    char* FBlockStart = nullptr;
    char* FAt = nullptr;
    char* FEnd = nullptr;
    size_t FBlocks = 0;
    size_t FTaken = 0;
};

TShapeHeap& ShapeHeap() {
    static auto* heap = new TShapeHeap();
    return *heap;
}

template <class T>
struct TShapeAlloc {
    using value_type = T;
    TShapeAlloc() = default;
    template <class U>
    TShapeAlloc(const TShapeAlloc<U>&) {}
    T* allocate(size_t N) { return static_cast<T*>(ShapeHeap().Get(N * sizeof(T))); }
    void deallocate(T* P, size_t N) { ShapeHeap().Put(P, N * sizeof(T)); }
    friend bool operator==(const TShapeAlloc&, const TShapeAlloc&) { return true; }
};

// Where a glyph belongs in its text: the UTF-16 index its cluster starts at, and the glyph's
// distance from that cluster's start, so that text can be drawn at given character places.
struct TGlyphPlace {
    int Unit = 0;
    double Lead = 0;
};

// The glyphs of one run of a shaped line, placed from the line's origin on its baseline.
struct TGlyphRun {
    cairo_scaled_font_t* Font = nullptr;   // referenced
    std::vector<cairo_glyph_t, TShapeAlloc<cairo_glyph_t>> Glyphs;
    // One per glyph; none where the glyphs are one to a character from FirstUnit on, each at
    // its character's start, as in most lines: a line kept shaped holds no more than it needs.
    std::vector<TGlyphPlace, TShapeAlloc<TGlyphPlace>> Places;
    int FirstUnit = 0;

    TGlyphPlace PlaceOf(size_t I) const { return Places.empty() ? TGlyphPlace{FirstUnit + int(I), 0} : Places[I]; }
    // Adds a glyph at (X, Y) from the line's origin, in the character at Unit, Lead past its start.
    void Add(const PangoGlyphInfo& G, double X, double Y, int Unit, double Lead) {
        Glyphs.push_back({G.glyph, X, Y});
        const size_t i = Glyphs.size() - 1;
        if (Places.empty()) {
            if (i == 0) FirstUnit = Unit;
            if (Unit == FirstUnit + int(i) && Lead == 0) return;
            Places.reserve(Glyphs.capacity());
            for (size_t k = 0; k < i; ++k) Places.push_back({FirstUnit + int(k), 0});
        }
        Places.push_back({Unit, Lead});
    }
};

struct TFontFace;

struct TShaped {
    PangoLayout* Layout = nullptr;
    int Width = 0;  // logical width in pixels (before horizontal scaling)
    // Filled on the first drawing; Plain is false when the line needs pango's renderer
    // (glyphs it draws as boxes), and then Runs stays empty.
    bool Prepared = false;
    bool Plain = false;
    bool LeftToRight = true;  // every run left to right: glyphs can go to character places
    std::vector<TGlyphRun, TShapeAlloc<TGlyphRun>> Runs;
    // The coverage of all glyphs on their own, made on the second drawing on a raster target:
    // one composite then draws the line. Its top-left lies at (MaskX, MaskY) from the origin.
    cairo_surface_t* Mask = nullptr;
    cairo_pattern_t* MaskPattern = nullptr;  // over Mask, kept so that a draw makes no pattern
    TCoverage Coverage;                      // Mask's pixels, for drawing straight onto raster surfaces
    int MaskX = 0, MaskY = 0;
    int Draws = 0;
    // The line as its glyphs' own coverages (see PlaceCovers), laid straight onto raster
    // surfaces from the first drawing on, Mask and Coverage never made. CoversTried once
    // placed; CoversFit where every glyph could be placed so.
    bool CoversTried = false, CoversFit = false;
    std::vector<TPlacedCoverage, TShapeAlloc<TPlacedCoverage>> Covers;
    TRect CoverBox;  // around the covers, from the origin on the baseline
    // The box the glyphs' ink covers, from the origin on the baseline; made when first asked.
    bool InkKnown = false, InkNone = true;
    double InkLeft = 0, InkTop = 0, InkRight = 0, InkBottom = 0;
    // The entry's place in the use order of every face's entries (see Shape), and its face,
    // text and hash, by which the shape index finds it.
    TShaped* Newer = nullptr;
    TShaped* Older = nullptr;
    TFontFace* Face = nullptr;
    size_t Hash = 0;
    uint32_t Length = 0;
    // The text is kept right after the entry, in its allocation (see NewShaped): comparing
    // it reads no other memory.
    std::u16string_view Text() const { return {reinterpret_cast<const char16_t*>(this + 1), Length}; }
    // Compared as bytes: the character traits' comparison goes unit by unit.
    bool HasText(std::u16string_view S) const {
        return Length == S.size() && std::memcmp(this + 1, S.data(), S.size() * sizeof(char16_t)) == 0;
    }
};

void FreeShaped(TShaped& S) {
    S.Coverage = {};
    if (S.MaskPattern) cairo_pattern_destroy(S.MaskPattern);
    if (S.Mask) cairo_surface_destroy(S.Mask);
    S.MaskPattern = nullptr;
    S.Mask = nullptr;
    for (TGlyphRun& r : S.Runs) cairo_scaled_font_destroy(r.Font);
    S.Runs.clear();
    if (S.Layout) g_object_unref(S.Layout);
}

struct TFontFace {
    TTextKind Kind;
    PangoFontDescription* Desc = nullptr;
    PangoAttrList* Attrs = nullptr;  // underline, strike-out
    int Em = 12;
    int Ascent = 0, Descent = 0, Height = 0, AveWidth = 0, MaxWidth = 0;
    double ScaleX = 1;  // from lfWidth
    LOGFONTW Log{};
    // The last entry looked up: a text is measured and then drawn, often several times over.
    TShaped* Last = nullptr;
    PangoLayout* Scratch = nullptr;  // for one-off measuring
    // A line of printable ASCII is one item of one font, in the Latin script when it has a
    // letter and in none otherwise; a line of Chinese characters among ASCII digits, spaces
    // and signs is one item in the Han script. Each is shaped from one of these three
    // analyses, each taken once from a sample, without the layout that is most of a short
    // line's cost. Null where the face's sample does not come out as one item.
    bool AsciiKnown = false;
    PangoItem* AsciiLetters = nullptr;
    PangoItem* AsciiOthers = nullptr;
    PangoItem* HanOthers = nullptr;
    // Where Chinese characters and the signs among them are in two fonts (a Latin face with
    // its fallback for Chinese), a line of them is items of these two analyses in turn (see
    // ShapeSplit). Null where the face's sample does not split so.
    PangoItem* HanRun = nullptr;
    PangoItem* SignRun = nullptr;
    PangoAttrList* ItemAttrs = nullptr;  // the face's description, for itemizing a line
};

}  // namespace gdi

namespace {

const char kFontsConf[] =
#include "platform/gdi/FontsConf.inc"
    ;

// --- Font map and contexts --------------------------------------------------------------

std::string FindWineFontDir() {
    const char* env = getenv("TARVEX_WINE_FONT_DIR");
    std::vector<std::string> dirs;
    if (env && *env) dirs.push_back(env);
    dirs.insert(dirs.end(), {"/usr/share/wine/fonts", "/usr/lib/wine/fonts", "/usr/local/share/wine/fonts",
                             "/opt/wine-stable/share/wine/fonts"});
    for (const auto& d : dirs) {
        struct stat st{};
        if (stat((d + "/tahoma.ttf").c_str(), &st) == 0) return d;
    }
    return {};
}

PangoFontMap* FontMap() {
    static PangoFontMap* map = [] {
        FcConfig* cfg = FcInitLoadConfig();
        FcConfigParseAndLoadFromMemory(cfg, reinterpret_cast<const FcChar8*>(kFontsConf), FcTrue);
        // Only Wine's Tahoma: its other faces would shadow real ones (System, Symbol).
        std::string wine = FindWineFontDir();
        if (!wine.empty())
            for (const char* f : {"tahoma.ttf", "tahomabd.ttf"})
                FcConfigAppFontAddFile(cfg, reinterpret_cast<const FcChar8*>((wine + "/" + f).c_str()));
        FcConfigBuildFonts(cfg);
        PangoFontMap* fm = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fm), cfg);
        FcConfigDestroy(cfg);
        // Other pango users in the process see the same fonts.
        pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(fm));
        return fm;
    }();
    return map;
}


PangoContext* NewContext(PangoFontMap* Map, TTextKind Kind) {
    PangoContext* c = pango_font_map_create_context(Map);
    pango_cairo_context_set_resolution(c, 96);  // sizes are absolute; this only affects points
    cairo_font_options_t* fo = cairo_font_options_create();
    const bool mono = Kind == tkScreenMono || Kind == tkScreenMonoSlanted;
    const bool hinted = Kind == tkScreen || Kind == tkScreenMono;
    cairo_font_options_set_antialias(fo, mono ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(fo, hinted ? CAIRO_HINT_STYLE_FULL : CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, Kind == tkPrint ? CAIRO_HINT_METRICS_OFF : CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(c, fo);
    cairo_font_options_destroy(fo);
    pango_context_set_round_glyph_positions(c, Kind != tkPrint);
    pango_context_set_language(c, pango_language_from_string("zh-cn"));
    return c;
}

PangoContext* Context(TTextKind Kind) {
    static PangoContext* ctx[tkCount] = {};
    if (!ctx[Kind]) ctx[Kind] = NewContext(FontMap(), Kind);
    return ctx[Kind];
}

// --- Faces ------------------------------------------------------------------------------

struct TFontFaceKey {
    std::u16string Face;
    int Height, Width, Weight, DpiY, Kind;
    uint8_t Italic, Underline, Strike, Pitch;
    bool operator<(const TFontFaceKey& o) const {
        return std::tie(Face, Height, Width, Weight, DpiY, Kind, Italic, Underline, Strike, Pitch) <
               std::tie(o.Face, o.Height, o.Width, o.Weight, o.DpiY, o.Kind, o.Italic, o.Underline, o.Strike, o.Pitch);
    }
};

std::map<TFontFaceKey, TFontFace*>& Faces() {
    static auto* m = new std::map<TFontFaceKey, TFontFace*>();
    return *m;
}

// The shaped lines of every face, most recently used first. Past kMaxCachedLayouts the
// least recently used line is let go as a new one comes in, one at a time: freeing them all
// at once stalled a frame of held scrolling every few dozen pages.
struct TShapeOrder {
    TShaped* Newest = nullptr;
    TShaped* Oldest = nullptr;
    size_t Count = 0;

    void Unlink(TShaped* S) {
        (S->Newer ? S->Newer->Older : Newest) = S->Older;
        (S->Older ? S->Older->Newer : Oldest) = S->Newer;
        S->Newer = S->Older = nullptr;
    }
    void PushNewest(TShaped* S) {
        S->Older = Newest;
        S->Newer = nullptr;
        (Newest ? Newest->Newer : Oldest) = S;
        Newest = S;
    }
    void Touch(TShaped* S) {
        if (S == Newest) return;
        Unlink(S);
        PushNewest(S);
    }
};

TShapeOrder& ShapeOrder() {
    static TShapeOrder order;
    return order;
}
constexpr size_t kMaxCachedLayouts = 20000, kReserveLinesAt = 1024;

// What comes with new lines beyond their own memory (the coverage of lines drawn twice, long
// lines) still fills the heap, a page of a grid's texts at a time, and a fresh page of memory
// costs a fault on its first touch: tens of microseconds each on some virtual machines. Where
// the heap has grown since the last line, the new part is made present in one call instead.
void MakeHeapGrowthPresent() {
#ifdef MADV_POPULATE_WRITE
    static uintptr_t present = 0;
    static bool works = true;
    if (!works) return;
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t top = reinterpret_cast<uintptr_t>(sbrk(0)) & ~(page - 1);
    if (present == 0 || top < present) {
        present = top;
        return;
    }
    // A larger growth is not the lines' own (a grid made between two lines), and is in use.
    if (top - present <= 4 * 1024 * 1024 && top > present)
        works = madvise(reinterpret_cast<void*>(present), top - present, MADV_POPULATE_WRITE) == 0 || errno != EINVAL;
    present = top;
#endif
}

// An entry with its text after it, in one allocation.
TShaped* NewShaped(std::u16string_view S) {
    static_assert(sizeof(TShaped) % alignof(char16_t) == 0);
    void* at = ShapeHeap().Get(sizeof(TShaped) + S.size() * sizeof(char16_t));
    auto* e = new (at) TShaped();
    e->Length = uint32_t(S.size());
    std::memcpy(static_cast<void*>(e + 1), S.data(), S.size() * sizeof(char16_t));
    return e;
}
void DeleteShaped(TShaped* E) {
    FreeShaped(*E);
    const size_t bytes = sizeof(TShaped) + E->Length * sizeof(char16_t);
    E->~TShaped();
    ShapeHeap().Put(E, bytes);
}
struct TDeleteShaped {
    void operator()(TShaped* E) const { DeleteShaped(E); }
};

size_t ShapeHash(const TFontFace* F, std::u16string_view S) {
    return std::hash<std::u16string_view>()(S) ^ (reinterpret_cast<uintptr_t>(F) * 0x9E3779B97F4A7C15ull);
}

// Every face's shaped lines by face and text, open-addressed: a slot keeps 31 bits of its
// entry's hash beside it, so that a probe reads no entry whose hash differs, a text not yet
// shaped costs a probe or two of one small array, and letting a line go moves the lines after
// it by their slots alone, without reading them. The table starts small and takes, past
// a thousand lines, the room for the whole cache at once, so that no page of new texts
// stalls on a regrowth.
class TShapeIndex {
public:
    TShaped* Find(const TFontFace* F, std::u16string_view S, size_t H) const {
        const uint32_t tag = TagOf(H);
        for (size_t i = H & FMask;; i = (i + 1) & FMask) {
            if (FTags[i] == 0) return nullptr;
            if (FTags[i] != tag) continue;
            TShaped* e = FEntries[i];
            if (e->Hash == H && e->Face == F && e->HasText(S)) return e;
        }
    }
    void Add(TShaped* E) {
        if ((FCount + 1) * 8 > FTags.size() * 5) Grow(FTags.size() < kWhole ? kWhole : FTags.size() * 2);
        Put(E);
        ++FCount;
    }
    // Takes E out, moving back the entries after it that would otherwise not be found.
    void Remove(const TShaped* E) {
        const uint32_t tag = TagOf(E->Hash);
        size_t i = tag & FMask;
        while (FTags[i] != tag || FEntries[i] != E) i = (i + 1) & FMask;
        for (size_t j = (i + 1) & FMask; FTags[j] != 0; j = (j + 1) & FMask) {
            const size_t home = FTags[j] & FMask;
            const bool stays = i <= j ? i < home && home <= j : i < home || home <= j;
            if (stays) continue;
            FTags[i] = FTags[j];
            FEntries[i] = FEntries[j];
            i = j;
        }
        FTags[i] = 0;
        FEntries[i] = nullptr;
        --FCount;
    }

private:
    static constexpr size_t kFirst = 2048, kWhole = 32768;
    static_assert(kMaxCachedLayouts * 8 <= kWhole * 5, "the whole cache fits the grown table");
    // The hash's low bits, which also give the slot an entry belongs in; the top bit set,
    // above any slot number, so that no tag is 0.
    static uint32_t TagOf(size_t H) { return uint32_t(H) | 0x80000000u; }
    void Put(uint32_t Tag, TShaped* E) {
        size_t i = Tag & FMask;
        while (FTags[i] != 0) i = (i + 1) & FMask;
        FTags[i] = Tag;
        FEntries[i] = E;
    }
    void Put(TShaped* E) { Put(TagOf(E->Hash), E); }
    void Grow(size_t Slots) {
        std::vector<uint32_t> tags = std::move(FTags);
        std::vector<TShaped*> entries = std::move(FEntries);
        FTags.assign(Slots, 0);
        FEntries.assign(Slots, nullptr);
        FMask = Slots - 1;
        for (size_t i = 0; i < tags.size(); ++i)
            if (tags[i] != 0) Put(tags[i], entries[i]);
    }
    std::vector<uint32_t> FTags = std::vector<uint32_t>(kFirst, 0);  // 0: an empty slot
    std::vector<TShaped*> FEntries = std::vector<TShaped*>(kFirst, nullptr);
    size_t FMask = kFirst - 1;
    size_t FCount = 0;
};

TShapeIndex& ShapeIndex() {
    static auto* index = new TShapeIndex();
    return *index;
}

// Counts the entries let go from the shaped-text caches, so that a kept pointer to an entry
// can tell whether it still stands.
uint64_t& ShapeGeneration() {
    static uint64_t g = 1;
    return g;
}

void EvictOldestShape() {
    TShapeOrder& order = ShapeOrder();
    TShaped* old = order.Oldest;
    if (!old) return;
    ++ShapeGeneration();
    order.Unlink(old);
    --order.Count;
    if (old->Face->Last == old) old->Face->Last = nullptr;
    ShapeIndex().Remove(old);
    DeleteShaped(old);
}

std::u16string FaceName(const LOGFONTW& L) {
    std::u16string s;
    for (int i = 0; i < LF_FACESIZE && L.lfFaceName[i]; ++i) s.push_back(L.lfFaceName[i]);
    return s;
}

PangoLayout* NewLayoutIn(PangoContext* C, TFontFace* F, bool Tabs) {
    PangoLayout* l = pango_layout_new(C);
    pango_layout_set_font_description(l, F->Desc);
    if (F->Attrs) pango_layout_set_attributes(l, F->Attrs);
    if (Tabs && F->AveWidth > 0) {
        PangoTabArray* tabs = pango_tab_array_new_with_positions(1, TRUE, PANGO_TAB_LEFT, 8 * F->AveWidth);
        pango_layout_set_tabs(l, tabs);
        pango_tab_array_free(tabs);
    }
    return l;
}

PangoLayout* NewLayout(TFontFace* F, bool Tabs = true) { return NewLayoutIn(Context(F->Kind), F, Tabs); }

void FaceMetrics(TFontFace* F, PangoContext* C) {
    PangoLayout* l = NewLayoutIn(C, F, true);
    pango_layout_set_text(l, "Wg", -1);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(l, nullptr, &logical);
    F->Ascent = PANGO_PIXELS(pango_layout_get_baseline(l));
    F->Height = logical.height;
    F->Descent = F->Height - F->Ascent;
    PangoFontMetrics* m = pango_context_get_metrics(C, F->Desc, pango_language_from_string("en"));
    F->AveWidth = std::max(1, PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(m)));
    pango_font_metrics_unref(m);
    pango_layout_set_text(l, "W", -1);
    pango_layout_get_pixel_extents(l, nullptr, &logical);
    F->MaxWidth = std::max(logical.width, F->Em);
    g_object_unref(l);
}

TTextKind KindOf(TDC* D) {
    if (D->Kind == dkPrinter || D->Kind == dkMetafile) return tkPrint;
    return IsMonoTarget(D) ? tkScreenMono : tkScreen;
}

// The family, weight and slant of a logical font ("System" and "Default" are the default
// face).
void SetFamilyAndStyle(PangoFontDescription* Desc, const LOGFONTW& L) {
    std::u16string face = FaceName(L);
    if (face.empty() || face == u"System" || face == u"Default")
        face = (L.lfPitchAndFamily & 3) == FIXED_PITCH ? u"Courier New" : u"宋体";
    pango_font_description_set_family(Desc, WideToUtf8(face).c_str());
    int weight = L.lfWeight == 0 ? 400 : std::clamp(int(L.lfWeight), 100, 1000);
    pango_font_description_set_weight(Desc, PangoWeight(weight));
    pango_font_description_set_style(Desc, L.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
}

TFontFaceKey KeyOf(const LOGFONTW& L, int DpiY, TTextKind Kind) {
    return {FaceName(L), L.lfHeight, L.lfWidth, L.lfWeight, DpiY, int(Kind),
            uint8_t(L.lfItalic != 0), uint8_t(L.lfUnderline != 0), uint8_t(L.lfStrikeOut != 0),
            uint8_t(L.lfPitchAndFamily & 3)};
}

// A face's description and metrics, measured in C (a context of F's kind).
void MeasureFace(TFontFace* f, const LOGFONTW& L, int DpiY, TTextKind Kind, PangoContext* C) {
    f->Kind = Kind;
    f->Log = L;
    f->Desc = pango_font_description_new();
    SetFamilyAndStyle(f->Desc, L);
    // Heights: negative is the em, positive the cell (ascent + descent), 0 a default size.
    int h = L.lfHeight;
    if (h == 0) h = -std::max(1, (12 * DpiY + 48) / 96);
    h = std::clamp(h, -16384, 16384);
    if (h < 0) {
        f->Em = -h;
    } else {
        // The largest em whose hinted cell still fits the asked height, starting from the
        // ratio at a large size.
        auto cellAt = [&](int em) {
            pango_font_description_set_absolute_size(f->Desc, double(em) * PANGO_SCALE);
            FaceMetrics(f, C);
            return f->Height;
        };
        int big = cellAt(1000);
        int em = std::max(1, int(std::lround(h * (big > 0 ? 1000.0 / big : 1.0))));
        for (int i = 0; i < 8 && em > 1 && cellAt(em) > h; ++i) --em;
        for (int i = 0; i < 8 && cellAt(em + 1) <= h; ++i) ++em;
        f->Em = em;
    }
    pango_font_description_set_absolute_size(f->Desc, double(f->Em) * PANGO_SCALE);
    if (L.lfUnderline || L.lfStrikeOut) {
        f->Attrs = pango_attr_list_new();
        if (L.lfUnderline) pango_attr_list_insert(f->Attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (L.lfStrikeOut) pango_attr_list_insert(f->Attrs, pango_attr_strikethrough_new(TRUE));
    }
    FaceMetrics(f, C);
    if (L.lfWidth > 0 && f->AveWidth > 0) f->ScaleX = double(std::min<LONG>(L.lfWidth, 16384)) / f->AveWidth;
}

// Whether fontconfig gives the italic of L by shearing an upright face.
bool SlantedByFontconfig(const LOGFONTW& L) {
    if (!L.lfItalic) return false;
    PangoFontDescription* desc = pango_font_description_new();
    SetFamilyAndStyle(desc, L);
    pango_font_description_set_absolute_size(desc, 12 * PANGO_SCALE);
    PangoFont* font = pango_context_load_font(Context(tkScreen), desc);
    bool sheared = false;
    if (font && PANGO_IS_FC_FONT(font)) {
        FcMatrix* m = nullptr;
        if (FcPatternGetMatrix(pango_fc_font_get_pattern(PANGO_FC_FONT(font)), FC_MATRIX, 0, &m) == FcResultMatch && m)
            sheared = m->xy != 0 || m->yx != 0;
    }
    if (font) g_object_unref(font);
    pango_font_description_free(desc);
    return sheared;
}

TFontFace* FindFace(const LOGFONTW& L, int DpiY, TTextKind Kind) {
    TFontFaceKey key = KeyOf(L, DpiY, Kind);
    auto& faces = Faces();
    auto it = faces.find(key);
    if (it != faces.end()) return it->second;
    auto* f = new TFontFace();
    if ((Kind == tkScreen || Kind == tkScreenMono) && SlantedByFontconfig(L))
        Kind = Kind == tkScreen ? tkScreenSlanted : tkScreenMonoSlanted;
    MeasureFace(f, L, DpiY, Kind, Context(Kind));
    f->Scratch = NewLayout(f);
    faces.emplace(std::move(key), f);
    return f;
}

TFontFace* FaceFor(const LOGFONTW& L, int DpiY, TTextKind Kind) {
    // The face found last, by the whole logical font: a grid's cells make a font object of
    // the same look for each cell.
    static LOGFONTW lastLog{};
    static int lastDpi = 0, lastKind = -1;
    static TFontFace* last = nullptr;
    if (last && DpiY == lastDpi && int(Kind) == lastKind && std::memcmp(&L, &lastLog, sizeof L) == 0) return last;
    TFontFace* f = FindFace(L, DpiY, Kind);
    lastLog = L;
    lastDpi = DpiY;
    lastKind = int(Kind);
    last = f;
    return f;
}

TFontFace* DCFace(TDC* D) {
    static const LOGFONTW fallback = [] {
        LOGFONTW l{};
        l.lfHeight = -12;
        l.lfWeight = 400;
        return l;
    }();
    TFontObj* f = D->S.Font;
    TTextKind kind = KindOf(D);
    if (!f) return FaceFor(fallback, D->DpiY, kind);
    if (f->Face && f->FaceDpi == D->DpiY && f->FaceKind == int(kind)) return f->Face;
    f->Face = FaceFor(f->Log, D->DpiY, kind);
    f->FaceDpi = D->DpiY;
    f->FaceKind = int(kind);
    return f->Face;
}

// Text as pango wants it: UTF-8, with control characters (which the original shows as
// nothing or boxes) replaced by zero-width spaces so that no line breaks.
std::string ToUtf8Line(std::u16string_view S) {
    std::u16string t(S);
    for (auto& c : t)
        if (c < 0x20 && c != u'\t') c = 0x200B;
    return WideToUtf8(t);
}

// Text measures stay below this many pixels, however long the line: callers add widths and
// margins in int. Far more than any device draws (a line of 16 million wide characters).
constexpr int64_t kMaxTextWidth = int64_t(1) << 28;

int Scaled(TFontFace* F, int W) {
    return F->ScaleX == 1 ? W : int(std::clamp<double>(std::round(W * F->ScaleX), -kMaxTextWidth, kMaxTextWidth));
}

// Pango units to whole pixels, rounded as PANGO_PIXELS and PANGO_PIXELS_CEIL round them, in
// 64 bits: a line of a few hundred thousand characters is past 2^31 units.
int PixelsOf(int64_t Units) { return int(std::clamp<int64_t>((Units + 512) >> 10, -kMaxTextWidth, kMaxTextWidth)); }
int PixelsCeilOf(int64_t Units) { return int(std::clamp<int64_t>((Units + 1023) >> 10, -kMaxTextWidth, kMaxTextWidth)); }

// A line's layout, made when first asked where the line was shaped without one.
PangoLayout* LayoutOf(TFontFace* F, TShaped& S, std::u16string_view Text) {
    if (S.Layout) return S.Layout;
    S.Layout = NewLayout(F, Text.find(u'\t') != std::u16string_view::npos);
    std::string u = ToUtf8Line(Text);
    pango_layout_set_text(S.Layout, u.c_str(), int(u.size()));
    return S.Layout;
}

PangoItem* AsciiSample(TFontFace* F, const char* Sample) {
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_font_desc_new(F->Desc));
    const int n = int(std::strlen(Sample));
    GList* items = pango_itemize(Context(F->Kind), Sample, 0, n, attrs, nullptr);
    pango_attr_list_unref(attrs);
    PangoItem* one = nullptr;
    if (items && !items->next) {
        auto* item = static_cast<PangoItem*>(items->data);
        if (item->offset == 0 && item->length == n && item->analysis.font && !(item->analysis.level & 1) &&
            PANGO_IS_CAIRO_FONT(item->analysis.font))
            one = item;
    }
    for (GList* l = items; l; l = l->next)
        if (l->data != one) pango_item_free(static_cast<PangoItem*>(l->data));
    g_list_free(items);
    return one;
}

bool IsHan(char16_t C) { return C >= 0x4E00 && C <= 0x9FFF; }

// Appends the glyphs of one shaped piece that starts at byte Offset of the line as a run of
// Out, placed from x on (which moves past them); false, with nothing appended, where a glyph
// is missing from the font. Units maps the line's bytes to its UTF-16 units.
bool AppendGlyphRun(const PangoGlyphString* Glyphs, int Offset, const std::vector<int>& Units, int Bytes,
                    cairo_scaled_font_t* Scaled, int64_t& x, TShaped& Out) {
    TGlyphRun run;
    // Sized once: a line kept in the cache holds no spare room, and grows in no steps.
    run.Glyphs.reserve(size_t(Glyphs->num_glyphs));
    int64_t clusterX = 0, at = x;
    int cluster = -1;
    for (int i = 0; i < Glyphs->num_glyphs; ++i) {
        const PangoGlyphInfo& g = Glyphs->glyphs[i];
        if (g.glyph & PANGO_GLYPH_UNKNOWN_FLAG) return false;
        const int unit = Units[size_t(std::clamp(Offset + Glyphs->log_clusters[i], 0, Bytes))];
        if (unit != cluster) {
            cluster = unit;
            clusterX = at;
        }
        if (g.glyph != PANGO_GLYPH_EMPTY) {
            const double gx = double(at + g.geometry.x_offset) / PANGO_SCALE;
            run.Add(g, gx, double(g.geometry.y_offset) / PANGO_SCALE, unit, gx - double(clusterX) / PANGO_SCALE);
        }
        at += g.geometry.width;
    }
    run.Font = cairo_scaled_font_reference(Scaled);
    Out.Runs.push_back(std::move(run));
    x = at;
    return true;
}

// Shaping one character at a time, for one font, script and language: a glyph that no
// lookup of the font's shaping plan changes by its neighbours (joining, context) comes out
// the same alone as in any line, and a line of such glyphs is its characters shaped alone,
// one after the other, where no two neighbours kern. Each character is shaped once, when
// first met, and each pair of kerning characters once, when first met side by side.
struct TCharGlyphs {
    PangoFont* Font = nullptr;  // referenced
    int Script = 0;
    PangoLanguage* Language = nullptr;
    PangoShapeFlags Flags = PANGO_SHAPE_NONE;
    bool Usable = false;           // the font's tables could be read and none shapes by context
    hb_set_t* Context = nullptr;   // the glyphs some lookup may change by their neighbours
    hb_set_t* Pairs = nullptr;     // the glyphs of pair adjustments (kerning), which see one neighbour
    hb_set_t* Joins = nullptr;     // the glyphs of ligatures, which join neighbours that are all of them
    // Each ligature's glyphs after its first, by its first.
    std::unordered_multimap<hb_codepoint_t, std::vector<hb_codepoint_t>> Ligatures;
    struct TEntry {
        bool Known = false, Usable = false;
        bool Paired = false;  // in Pairs: a neighbour in Pairs too is checked as a pair
        bool Joins = false;   // in Joins: a ligature starting here sends the line the longer way
        hb_codepoint_t Nominal = 0;
        PangoGlyphInfo Glyph{};
    };
    TEntry Ascii[0x7F - 0x20];
    std::unordered_map<char16_t, TEntry> Han;
    // Whether two characters of Pairs next to each other shape as each alone, by the two.
    std::unordered_map<uint32_t, bool> PairsAlone;
};

// Fills G.Usable and the sets of G from the font's tables: lookups that substitute one glyph
// alone (single, multiple, alternate) or move one glyph alone are no context; pair
// adjustments and ligatures go to Pairs and Joins; any other lookup may change the glyphs of
// its input (a chain's backtrack and lookahead it only reads). Tables that kern or rewrite outside those (AAT, tracking) leave the font unusable,
// as does the older kerning table where the plan does not kern by GPOS.
void ReadContext(TCharGlyphs& G, const PangoAnalysis& A) {
    hb_font_t* font = pango_font_get_hb_font(G.Font);
    if (!font) return;
    hb_face_t* face = hb_font_get_face(font);
    for (const char* t : {"kerx", "morx", "mort", "trak"})
        if (HasTable(face, t)) return;
    hb_feature_t features[32];
    guint n = 0;
    pango_font_get_features(G.Font, features, G_N_ELEMENTS(features), &n);
    hb_segment_properties_t props = HB_SEGMENT_PROPERTIES_DEFAULT;
    props.direction = HB_DIRECTION_LTR;
    props.script = hb_script_from_iso15924_tag(g_unicode_script_to_iso15924(GUnicodeScript(A.script)));
    props.language = hb_language_from_string(pango_language_to_string(A.language), -1);
    hb_shape_plan_t* plan = hb_shape_plan_create_cached(face, &props, features, n, nullptr);
    if (!plan) return;
    struct TTable {
        hb_tag_t Tag;
        unsigned Ext;
        std::initializer_list<unsigned> Alone;
    };
    const TTable tables[] = {{HB_OT_TAG_GSUB, 7, {1, 2, 3}}, {HB_OT_TAG_GPOS, 9, {1}}};
    std::vector<unsigned> types;
    bool ok = true, gposUsed = false;
    G.Context = hb_set_create();
    G.Pairs = hb_set_create();
    G.Joins = hb_set_create();
    hb_set_t* ligatures = hb_set_create();
    for (const TTable& t : tables) {
        hb_set_t* used = hb_set_create();
        hb_ot_shape_plan_collect_lookups(plan, t.Tag, used);
        if (!hb_set_is_empty(used)) {
            gposUsed = gposUsed || t.Tag == HB_OT_TAG_GPOS;
            ok = ok && LookupTypes(face, t.Tag, t.Ext, types);
            for (hb_codepoint_t i = HB_SET_VALUE_INVALID; ok && hb_set_next(used, &i);) {
                if (i >= types.size()) {
                    ok = false;
                } else if (std::find(t.Alone.begin(), t.Alone.end(), types[i]) == t.Alone.end()) {
                    const bool pair = t.Tag == HB_OT_TAG_GPOS && types[i] == 2;
                    const bool join = t.Tag == HB_OT_TAG_GSUB && types[i] == 4;
                    if (join) hb_set_add(ligatures, i);
                    hb_ot_layout_lookup_collect_glyphs(face, t.Tag, i, nullptr,
                                                       pair ? G.Pairs : join ? G.Joins : G.Context, nullptr, nullptr);
                }
            }
        }
        hb_set_destroy(used);
    }
    hb_shape_plan_destroy(plan);
    ok = ok && ReadLigatures(face, ligatures, G.Ligatures);
    hb_set_destroy(ligatures);
    G.Usable = ok && !(HasTable(face, "kern") && !gposUsed);
}

// The one-character shaping of an analysis, made when first asked (null where its font is
// not one cairo draws).
TCharGlyphs* CharGlyphsOf(const PangoAnalysis& A, PangoShapeFlags Flags) {
    // Kept as long as the process, as the faces are.
    static auto* all = new std::vector<TCharGlyphs*>();
    static TCharGlyphs* last = nullptr;
    const auto same = [&](const TCharGlyphs* G) {
        return G->Font == A.font && G->Script == int(A.script) && G->Language == A.language && G->Flags == Flags;
    };
    if (last && same(last)) return last;
    for (TCharGlyphs* g : *all)
        if (same(g)) return last = g;
    if (!A.font || (A.level & 1) || A.extra_attrs || A.gravity != PANGO_GRAVITY_SOUTH) return nullptr;
    auto* g = new TCharGlyphs();
    g->Font = PANGO_FONT(g_object_ref(A.font));
    g->Script = int(A.script);
    g->Language = A.language;
    g->Flags = Flags;
    ReadContext(*g, A);
    all->push_back(g);
    return last = g;
}

// Puts C's UTF-8 form in Out, returning its length (C: printable ASCII or basic plane).
int Utf8Of(char16_t C, char* Out) {
    if (C < 0x80) {
        Out[0] = char(C);
        return 1;
    }
    Out[0] = char(0xE0 | (C >> 12));
    Out[1] = char(0x80 | ((C >> 6) & 0x3F));
    Out[2] = char(0x80 | (C & 0x3F));
    return 3;
}

const TCharGlyphs::TEntry* CharGlyph(TCharGlyphs& G, const PangoAnalysis& A, char16_t C) {
    TCharGlyphs::TEntry& e = C < 0x7F ? G.Ascii[C - 0x20] : G.Han[C];
    if (!e.Known) {
        e.Known = true;
        char u[3];
        const int n = Utf8Of(C, u);
        hb_codepoint_t nominal = 0;
        hb_font_t* font = pango_font_get_hb_font(G.Font);
        // A mark could be skipped over by a lookup joining or kerning its neighbours.
        if (font && hb_font_get_nominal_glyph(font, C, &nominal) && !hb_set_has(G.Context, nominal) &&
            hb_ot_layout_get_glyph_class(hb_font_get_face(font), nominal) != HB_OT_LAYOUT_GLYPH_CLASS_MARK) {
            PangoGlyphString* one = pango_glyph_string_new();
            pango_shape_with_flags(u, n, u, n, &A, one, G.Flags);
            const PangoGlyphInfo& g = one->glyphs[0];
            e.Usable = one->num_glyphs == 1 && one->log_clusters[0] == 0 && !(g.glyph & PANGO_GLYPH_UNKNOWN_FLAG) &&
                       g.glyph != PANGO_GLYPH_EMPTY && !hb_set_has(G.Context, g.glyph) &&
                       hb_ot_layout_get_glyph_class(hb_font_get_face(font), g.glyph) != HB_OT_LAYOUT_GLYPH_CLASS_MARK;
            if (e.Usable) {
                e.Nominal = nominal;
                e.Glyph = g;
                e.Paired = hb_set_has(G.Pairs, nominal) || hb_set_has(G.Pairs, g.glyph);
                e.Joins = hb_set_has(G.Joins, nominal) || hb_set_has(G.Joins, g.glyph);
            }
            pango_glyph_string_free(one);
        }
    }
    return e.Usable ? &e : nullptr;
}

bool SameGlyph(const PangoGlyphInfo& A, const PangoGlyphInfo& B) {
    return A.glyph == B.glyph && A.geometry.width == B.geometry.width && A.geometry.x_offset == B.geometry.x_offset &&
           A.geometry.y_offset == B.geometry.y_offset;
}

// Whether the characters P and C, both of the font's pairs, shape side by side as alone.
bool PairAlone(TCharGlyphs& G, const PangoAnalysis& A, char16_t P, const TCharGlyphs::TEntry& EP, char16_t C,
               const TCharGlyphs::TEntry& EC) {
    const auto [it, fresh] = G.PairsAlone.try_emplace(uint32_t(P) << 16 | C, false);
    if (!fresh) return it->second;
    char u[6];
    const int np = Utf8Of(P, u), n = np + Utf8Of(C, u + np);
    PangoGlyphString* two = pango_glyph_string_new();
    pango_shape_with_flags(u, n, u, n, &A, two, G.Flags);
    it->second = two->num_glyphs == 2 && two->log_clusters[0] == 0 && two->log_clusters[1] == np &&
                 SameGlyph(two->glyphs[0], EP.Glyph) && SameGlyph(two->glyphs[1], EC.Glyph);
    pango_glyph_string_free(two);
    return it->second;
}

// Whether a ligature of the font could start at the first character of S (E its entry):
// its glyphs, alone or as the characters after it shape alone, follow it.
bool LigatureAt(TCharGlyphs& G, const PangoAnalysis& A, std::u16string_view S, const TCharGlyphs::TEntry& E) {
    for (const hb_codepoint_t first : {E.Nominal, E.Glyph.glyph}) {
        const auto [from, to] = G.Ligatures.equal_range(first);
        for (auto it = from; it != to; ++it) {
            const std::vector<hb_codepoint_t>& rest = it->second;
            bool match = rest.size() < S.size();
            for (size_t k = 0; match && k < rest.size(); ++k) {
                const char16_t c = S[k + 1];
                const TCharGlyphs::TEntry* e =
                    (c >= 0x20 && c < 0x7F) || IsHan(c) ? CharGlyph(G, A, c) : nullptr;
                match = !e || e->Nominal == rest[k] || e->Glyph.glyph == rest[k];
            }
            if (match) return true;
        }
    }
    return false;
}

// Sizes a kept glyph string for N glyphs: pango's own sizing reallocates both its arrays on
// every call, even where they have the room, which was two reallocations a line shaped.
void SizeGlyphs(PangoGlyphString* G, int N) {
    if (N <= G->space) G->num_glyphs = N;
    else pango_glyph_string_set_size(G, N);
}

// Shapes the piece Text[Offset, Offset + Length) of a line (Units: the UTF-16 index of each
// byte, S the line) from its characters shaped alone, as pango_shape_with_flags would with A;
// false, with Glyphs undefined, where the piece has a character outside printable ASCII and
// the basic plane's unified ideographs, or one whose glyph its neighbours could change.
bool ShapeByCharacter(const PangoAnalysis& A, PangoShapeFlags Flags, std::u16string_view S,
                      const std::vector<int>& Units, int Offset, int Length, PangoGlyphString* Glyphs) {
    TCharGlyphs* g = CharGlyphsOf(A, Flags);
    if (!g || !g->Usable) return false;
    const size_t first = size_t(Units[size_t(Offset)]), end = size_t(Units[size_t(Offset + Length)]);
    SizeGlyphs(Glyphs, int(end - first));
    int byte = 0;
    const TCharGlyphs::TEntry* before = nullptr;
    for (size_t i = first; i < end; ++i) {
        const char16_t c = S[i];
        if (!((c >= 0x20 && c < 0x7F) || IsHan(c))) return false;
        const TCharGlyphs::TEntry* e = CharGlyph(*g, A, c);
        if (!e || (e->Joins && LigatureAt(*g, A, S.substr(i, end - i), *e)) ||
            (before && before->Paired && e->Paired && !PairAlone(*g, A, S[i - 1], *before, c, *e)))
            return false;
        Glyphs->glyphs[i - first] = e->Glyph;
        Glyphs->log_clusters[i - first] = byte;
        byte += c < 0x7F ? 1 : 3;
        before = e;
    }
    return byte == Length;
}

// Takes F->HanRun and F->SignRun from the sample Han + Signs + More (Signs starting with a
// space) where it comes out as three items, the Chinese characters in one analysis and the
// signs in another, left to right in fonts cairo draws.
void SplitSample(TFontFace* F, const std::string& Han, const std::string& Signs, const std::string& More) {
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_font_desc_new(F->Desc));
    const std::string sample = Han + Signs + More;
    GList* items = pango_itemize(Context(F->Kind), sample.data(), 0, int(sample.size()), attrs, nullptr);
    pango_attr_list_unref(attrs);
    const auto at = [&](int I) { return static_cast<PangoItem*>(g_list_nth_data(items, guint(I))); };
    const auto drawn = [](const PangoItem* I) {
        return I->analysis.font && PANGO_IS_CAIRO_FONT(I->analysis.font) && !(I->analysis.level & 1) &&
               !I->analysis.extra_attrs;
    };
    const int han = int(Han.size()), signs = int(Signs.size());
    if (g_list_length(items) == 3 && at(0)->offset == 0 && at(0)->length == han && at(1)->length == signs &&
        at(2)->length == int(More.size()) && drawn(at(0)) && drawn(at(1)) && drawn(at(2)) &&
        at(0)->analysis.font == at(2)->analysis.font && at(0)->analysis.script == at(2)->analysis.script &&
        at(0)->analysis.language == at(2)->analysis.language && at(1)->analysis.script == at(0)->analysis.script &&
        at(1)->analysis.language == at(0)->analysis.language) {
        F->HanRun = at(0);
        F->SignRun = at(1);
    }
    for (GList* l = items; l; l = l->next)
        if (l->data != F->HanRun && l->data != F->SignRun) pango_item_free(static_cast<PangoItem*>(l->data));
    g_list_free(items);
}

// Lets go of a kept glyph string that has held a long line: pango reallocates a glyph string
// to all its room whenever it is used, which was a copy of megabytes per short line after.
struct TTrimGlyphs {
    PangoGlyphString*& Glyphs;
    ~TTrimGlyphs() {
        if (Glyphs->space <= 4096) return;
        pango_glyph_string_free(Glyphs);
        Glyphs = pango_glyph_string_new();
    }
};

// Shapes a line of Chinese characters among ASCII digits, spaces and signs (its UTF-8 form
// Text, Units the UTF-16 index of each byte) as its items in F->HanRun's and F->SignRun's
// analyses in turn, as the itemizer would split it; false where it could split otherwise (a
// space first, a character outside the Chinese font) or a glyph is missing.
bool ShapeSplit(TFontFace* F, std::u16string_view S, const std::string& Text, const std::vector<int>& Units,
                PangoShapeFlags Flags, TShaped& Out) {
    if (S.empty() || S[0] == u' ') return false;
    for (char16_t c : S)
        if (IsHan(c) && !pango_font_has_char(F->HanRun->analysis.font, gunichar(c))) return false;
    // Which of the two each character is in: a space goes with the Chinese characters only
    // between two of them or after the last.
    static std::vector<bool> inHan;
    inHan.assign(S.size(), false);
    for (size_t i = 0; i < S.size(); ++i) {
        if (S[i] != u' ') {
            inHan[i] = IsHan(S[i]);
            continue;
        }
        size_t next = i;
        while (next < S.size() && S[next] == u' ') ++next;
        inHan[i] = inHan[i - 1] && (next == S.size() || IsHan(S[next]));
    }
    static PangoGlyphString* glyphs = pango_glyph_string_new();
    const TTrimGlyphs trim{glyphs};
    const int n = int(Text.size());
    int64_t x = 0;
    int byte = 0;
    size_t i = 0;
    while (i < S.size()) {
        const bool han = inHan[i];
        const int from = byte;
        for (; i < S.size() && inHan[i] == han; ++i) byte += S[i] < 0x80 ? 1 : 3;
        const PangoAnalysis& a = (han ? F->HanRun : F->SignRun)->analysis;
        if (!ShapeByCharacter(a, Flags, S, Units, from, byte - from, glyphs))
            pango_shape_with_flags(Text.data() + from, byte - from, Text.data(), n, &a, glyphs, Flags);
        cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(a.font));
        if (!scaled || !AppendGlyphRun(glyphs, from, Units, n, scaled, x, Out)) {
            for (TGlyphRun& r : Out.Runs) cairo_scaled_font_destroy(r.Font);
            Out.Runs.clear();
            return false;
        }
    }
    Out.Width = PixelsCeilOf(x);
    Out.Prepared = true;
    Out.Plain = true;
    return true;
}

// Shapes a line of printable ASCII, or of Chinese characters (the unified ideographs of the
// basic plane) among ASCII digits, spaces and signs, as the layout would, without one; false
// where the line is no such line, a character is not in the sample's font, or a glyph is
// missing.
bool ShapeSimple(TFontFace* F, std::u16string_view S, TShaped& Out) {
    if (F->Attrs || F->ScaleX != 1 || S.empty()) return false;
    bool letter = false, han = false;
    static std::string text;
    static std::vector<int> units;  // the UTF-16 index of the character at each byte of text
    text.clear();
    units.clear();
    for (size_t i = 0; i < S.size(); ++i) {
        const char16_t c = S[i];
        if (c >= 0x20 && c <= 0x7E) {
            letter = letter || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
            text.push_back(char(c));
            units.push_back(int(i));
        } else if (IsHan(c)) {
            han = true;
            text.push_back(char(0xE0 | (c >> 12)));
            text.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            text.push_back(char(0x80 | (c & 0x3F)));
            units.insert(units.end(), 3, int(i));
        } else {
            return false;
        }
    }
    if (han && letter) return false;
    units.push_back(int(S.size()));
    if (!F->AsciiKnown) {
        F->AsciiKnown = true;
        std::string all, others;
        for (char c = 0x20; c <= 0x7E; ++c) {
            all.push_back(c);
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) others.push_back(c);
        }
        F->AsciiLetters = AsciiSample(F, all.c_str());
        F->AsciiOthers = AsciiSample(F, others.c_str());
        // Chinese on both sides of the signs, so that a change either way is in the sample.
        F->HanOthers = AsciiSample(F, ("单元" + others + "合计").c_str());
        if (!F->HanOthers) SplitSample(F, "单元", others, "合计");
    }
    const PangoShapeFlags flags =
        pango_context_get_round_glyph_positions(Context(F->Kind)) ? PANGO_SHAPE_ROUND_POSITIONS : PANGO_SHAPE_NONE;
    if (han && !F->HanOthers && F->HanRun) return ShapeSplit(F, S, text, units, flags, Out);
    PangoItem* item = han ? F->HanOthers : letter ? F->AsciiLetters : F->AsciiOthers;
    if (!item) return false;
    static PangoGlyphString* glyphs = pango_glyph_string_new();
    const TTrimGlyphs trim{glyphs};
    const int n = int(text.size());
    if (!ShapeByCharacter(item->analysis, flags, S, units, 0, n, glyphs)) {
        // The itemizer would give a character outside the sample's font to another font.
        if (han)
            for (char16_t c : S)
                if (IsHan(c) && !pango_font_has_char(item->analysis.font, gunichar(c))) return false;
        pango_shape_with_flags(text.data(), n, text.data(), n, &item->analysis, glyphs, flags);
    }
    cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(item->analysis.font));
    if (!scaled) return false;
    int64_t x = 0;
    if (!AppendGlyphRun(glyphs, 0, units, n, scaled, x, Out)) return false;
    Out.Width = PixelsCeilOf(x);
    Out.Prepared = true;
    Out.Plain = true;
    return true;
}

const std::vector<int>& UnitsOfBytes(const char* Utf8, size_t Bytes);

bool& CairoOnly() {
    static bool on = false;
    return on;
}

bool& LayoutOnly() {
    static bool on = false;
    return on;
}

// Shapes a line of one direction, left to right, item by item as the layout would, without
// the layout's line breaking and extents; false where the line holds a tab or a separator of
// lines, an item runs right to left or is in a font cairo does not draw, or a glyph is missing.
bool ShapeItems(TFontFace* F, std::u16string_view S, TShaped& Out) {
    if (F->Attrs || F->ScaleX != 1 || S.empty()) return false;
    for (char16_t c : S)
        if (c == u'\t' || c == 0x85 || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
            (c >= 0x2066 && c <= 0x2069))
            return false;
    static std::string text;
    text = ToUtf8Line(S);
    const int n = int(text.size());
    if (!F->ItemAttrs) {
        F->ItemAttrs = pango_attr_list_new();
        pango_attr_list_insert(F->ItemAttrs, pango_attr_font_desc_new(F->Desc));
    }
    GList* items = pango_itemize(Context(F->Kind), text.data(), 0, n, F->ItemAttrs, nullptr);
    struct TFreeItems {
        GList* Items;
        ~TFreeItems() { g_list_free_full(Items, reinterpret_cast<GDestroyNotify>(pango_item_free)); }
    } freeItems{items};
    const std::vector<int>& units = UnitsOfBytes(text.data(), text.size());
    static PangoGlyphString* glyphs = pango_glyph_string_new();
    const TTrimGlyphs trim{glyphs};
    const PangoShapeFlags flags = pango_context_get_round_glyph_positions(Context(F->Kind)) ? PANGO_SHAPE_ROUND_POSITIONS
                                                                                            : PANGO_SHAPE_NONE;
    auto fail = [&Out] {
        for (TGlyphRun& r : Out.Runs) cairo_scaled_font_destroy(r.Font);
        Out.Runs.clear();
        return false;
    };
    int64_t x = 0;
    for (GList* l = items; l; l = l->next) {
        auto* item = static_cast<PangoItem*>(l->data);
        if ((item->analysis.level & 1) || !item->analysis.font || !PANGO_IS_CAIRO_FONT(item->analysis.font)) return fail();
        if (!ShapeByCharacter(item->analysis, flags, S, units, item->offset, item->length, glyphs))
            pango_shape_with_flags(text.data() + item->offset, item->length, text.data(), n, &item->analysis, glyphs,
                                   flags);
        cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(item->analysis.font));
        if (!scaled || !AppendGlyphRun(glyphs, item->offset, units, n, scaled, x, Out)) return fail();
    }
    Out.Width = PixelsCeilOf(x);
    Out.Prepared = true;
    Out.Plain = true;
    return true;
}

// The advances of a layout's first line added up, in pango units.
int64_t LineUnits(PangoLayout* Layout) {
    PangoLayoutLine* line = pango_layout_get_line_readonly(Layout, 0);
    int64_t sum = 0;
    for (GSList* l = line ? line->runs : nullptr; l; l = l->next) {
        const PangoGlyphString* glyphs = static_cast<PangoGlyphItem*>(l->data)->glyphs;
        for (int i = 0; i < glyphs->num_glyphs; ++i) sum += glyphs->glyphs[i].geometry.width;
    }
    return sum;
}

TShaped& Shape(TFontFace* F, std::u16string_view S) {
    TShapeOrder& order = ShapeOrder();
    if (F->Last && F->Last->HasText(S)) {
        order.Touch(F->Last);
        return *F->Last;
    }
    TShapeIndex& index = ShapeIndex();
    const size_t hash = ShapeHash(F, S);
    if (TShaped* found = index.Find(F, S, hash)) {
        F->Last = found;
        order.Touch(found);
        return *found;
    }
    while (order.Count >= kMaxCachedLayouts) EvictOldestShape();
    // Shaped straight into its entry: no copy of the glyphs is made and let go.
    std::unique_ptr<TShaped, TDeleteShaped> made(NewShaped(S));
    TShaped& s = *made;
    if (LayoutOnly() || (!ShapeSimple(F, S, s) && !ShapeItems(F, S, s))) {
        PangoRectangle logical;
        PangoLayout* layout = LayoutOf(F, s, S);
        pango_layout_get_pixel_extents(layout, nullptr, &logical);
        // Pango's extents are in int units and wrap past 2^31 (about two million pixels):
        // such a line is measured by its glyphs' advances.
        const int64_t units = LineUnits(layout);
        s.Width = units > INT_MAX / 2 ? PixelsCeilOf(units) : logical.width;
    }
    s.Face = F;
    s.Hash = hash;
    index.Add(&s);
    made.release();
    MakeHeapGrowthPresent();
    order.PushNewest(&s);
    if (++order.Count == kReserveLinesAt) {
        // A view's worth of new texts: scrolling on fills the cache. Its room is taken now for
        // lines like these, with half as much again for longer texts and uneven sizes (a
        // grid's numbers growing by a digit took 1.4 times the room of its first view's).
        TShapeHeap& heap = ShapeHeap();
        heap.Reserve(heap.Taken() / kReserveLinesAt * (kMaxCachedLayouts - kReserveLinesAt) / 2 * 3);
    }
    F->Last = &s;
    return s;
}

int TextWidth(TFontFace* F, std::u16string_view S) {
    if (S.empty()) return 0;
    return Scaled(F, Shape(F, S).Width);
}

void SetColor(TDC* D, COLORREF C) { SetSourceColor(D->Cr, MapForTarget(D, C)); }

// The UTF-16 index of the character starting at each byte of the UTF-8 text (kept between
// calls so that a line costs no allocation once the table is large enough).
const std::vector<int>& UnitsOfBytes(const char* Utf8, size_t Bytes) {
    static thread_local std::vector<int> units;
    units.assign(Bytes + 1, 0);
    int u = 0, start = 0;
    for (size_t b = 0; b < Bytes; ++b) {
        const unsigned char c = static_cast<unsigned char>(Utf8[b]);
        if ((c & 0xC0) != 0x80) {  // a character's first byte (the others keep its index)
            start = u;
            u += c >= 0xF0 ? 2 : 1;  // outside the basic plane: a surrogate pair
        }
        units[b] = start;
    }
    units[Bytes] = u;
    return units;
}

// Calls Fn(Run, Glyph, Unit, ClusterX, X) for each glyph of the line's first line in visual
// order: Unit is the UTF-16 index its cluster starts at, ClusterX the pango x where that
// cluster begins, X where the glyph's advance begins.
template <class Fn>
void ForEachGlyph(PangoLayout* Layout, Fn&& F) {
    PangoLayoutLine* line = pango_layout_get_line_readonly(Layout, 0);
    if (!line) return;
    const char* text = pango_layout_get_text(Layout);
    const std::vector<int>& units = UnitsOfBytes(text, std::strlen(text));
    int64_t runX = 0;
    for (GSList* l = line->runs; l; l = l->next) {
        auto* run = static_cast<PangoGlyphItem*>(l->data);
        const PangoGlyphString* glyphs = run->glyphs;
        int64_t x = 0, clusterX = 0;
        int cluster = -1;
        for (int i = 0; i < glyphs->num_glyphs; ++i) {
            const int byte = std::clamp(run->item->offset + glyphs->log_clusters[i], 0, int(units.size()) - 1);
            if (byte != cluster) {
                cluster = byte;
                clusterX = runX + x;
            }
            F(run, glyphs->glyphs[i], units[size_t(byte)], clusterX, runX + x);
            x += glyphs->glyphs[i].geometry.width;
        }
        runX += x;
    }
}

// The glyphs pango's renderer would draw for a line without decorations, taken once so that
// drawing the line again is one glyph call per run.
void PrepareGlyphs(TFontFace* F, TShaped& S) {
    S.Prepared = true;
    if (F->Attrs || !pango_layout_get_line_readonly(S.Layout, 0)) return;
    auto drop = [&S] {
        for (TGlyphRun& r : S.Runs) cairo_scaled_font_destroy(r.Font);
        S.Runs.clear();
    };
    PangoGlyphItem* current = nullptr;
    bool plain = true;
    ForEachGlyph(S.Layout, [&](PangoGlyphItem* Run, const PangoGlyphInfo& G, int Unit, int64_t ClusterX, int64_t X) {
        if (!plain) return;
        if (Run != current) {
            current = Run;
            PangoFont* font = Run->item->analysis.font;
            cairo_scaled_font_t* scaled =
                font && PANGO_IS_CAIRO_FONT(font) ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)) : nullptr;
            if (!scaled) {
                plain = false;
                return;
            }
            if (Run->item->analysis.level & 1) S.LeftToRight = false;
            S.Runs.push_back({cairo_scaled_font_reference(scaled), {}, {}, 0});
        }
        if (G.glyph & PANGO_GLYPH_UNKNOWN_FLAG) {
            plain = false;
            return;
        }
        if (G.glyph == PANGO_GLYPH_EMPTY) return;
        TGlyphRun& out = S.Runs.back();
        const double x = double(X + G.geometry.x_offset) / PANGO_SCALE;
        out.Add(G, x, double(G.geometry.y_offset) / PANGO_SCALE, Unit, x - double(ClusterX) / PANGO_SCALE);
    });
    if (!plain) {
        drop();
        return;
    }
    S.Plain = true;
}

// The glyphs of a plain line drawn alone into an alpha surface, for lines drawn again and
// again (a grid repaints the same texts). Large lines keep drawing glyph by glyph.
void MakeMask(TShaped& S) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    for (const TGlyphRun& r : S.Runs) {
        if (r.Glyphs.empty()) continue;
        cairo_text_extents_t e;
        cairo_scaled_font_glyph_extents(r.Font, r.Glyphs.data(), int(r.Glyphs.size()), &e);
        if (e.width <= 0 || e.height <= 0) continue;
        // The extents count from the first glyph's place.
        const double l = r.Glyphs[0].x + e.x_bearing, t = r.Glyphs[0].y + e.y_bearing, rr = l + e.width,
                     b = t + e.height;
        x0 = any ? std::min(x0, l) : l;
        y0 = any ? std::min(y0, t) : t;
        x1 = any ? std::max(x1, rr) : rr;
        y1 = any ? std::max(y1, b) : b;
        any = true;
    }
    if (!any) return;
    // A pixel of room each side for the antialiased edges.
    const int left = int(std::floor(x0)) - 1, top = int(std::floor(y0)) - 1;
    const int w = int(std::ceil(x1)) + 1 - left, h = int(std::ceil(y1)) + 1 - top;
    if (w <= 0 || h <= 0 || int64_t(w) * h > 64 * 1024) return;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* m = cairo_create(mask);
    cairo_translate(m, -left, -top);
    for (const TGlyphRun& r : S.Runs) {
        if (r.Glyphs.empty()) continue;
        cairo_set_scaled_font(m, r.Font);
        cairo_show_glyphs(m, r.Glyphs.data(), int(r.Glyphs.size()));
    }
    cairo_destroy(m);
    cairo_surface_flush(mask);
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mask);
        return;
    }
    S.Mask = mask;
    S.MaskPattern = cairo_pattern_create_for_surface(mask);
    S.MaskX = left;
    S.MaskY = top;
}

// A glyph's coverage alone as cairo lays it on a raster surface, its top-left at (Left, Top)
// from the glyph's origin, its rows padded with empty bytes to whole groups of four pixels
// (CoverRow's step); InkWidth the columns that may hold ink. No bits for a glyph without ink.
struct TGlyphCover {
    TKeptCoverage Kept;
    int Left = 0, Top = 0, InkWidth = 0;
    bool Colour = false;  // drawn in its own colours: no coverage stands for it
    std::unique_ptr<uint8_t[]> Bits;
};

void MakeGlyphCover(cairo_scaled_font_t* Font, unsigned long Glyph, TGlyphCover& Out) {
    cairo_glyph_t g{Glyph, 0, 0};
    cairo_text_extents_t e;
    cairo_scaled_font_glyph_extents(Font, &g, 1, &e);
    if (e.width <= 0 || e.height <= 0) return;
    // Room to spare around the extents for antialiased edges; the empty rows and columns are
    // cut off below.
    const int left = int(std::floor(e.x_bearing)) - 2, top = int(std::floor(e.y_bearing)) - 2;
    const int w = int(std::ceil(e.x_bearing + e.width)) + 2 - left, h = int(std::ceil(e.y_bearing + e.height)) + 2 - top;
    if (w <= 0 || h <= 0 || int64_t(w) * h > 1024 * 1024) {
        Out.Colour = true;  // no glyph of a text is that large: leave it to cairo
        return;
    }
    // Drawn in opaque red: a glyph of coverage alone comes out as its coverage in alpha and
    // red and nothing in green and blue, a colour glyph otherwise.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_set_scaled_font(cr, Font);
    g.x = -left;
    g.y = -top;
    cairo_show_glyphs(cr, &g, 1);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || !data) {
        cairo_surface_destroy(surface);
        Out.Colour = true;
        return;
    }
    const auto at = [&](int X, int Y) { return reinterpret_cast<const uint32_t*>(data + size_t(Y) * size_t(stride))[X]; };
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = at(x, y);
            if ((p & 0xFFFF) != 0 || (p >> 24) != ((p >> 16) & 0xFF)) Out.Colour = true;
            if (p == 0) continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    if (!Out.Colour && x1 >= 0) {
        const int inkW = x1 - x0 + 1, rowW = (inkW + 3) & ~3, rows = y1 - y0 + 1;
        Out.Bits = std::make_unique<uint8_t[]>(size_t(rowW) * size_t(rows));  // zeroed: the padding
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < inkW; ++x) Out.Bits[size_t(y) * size_t(rowW) + size_t(x)] = uint8_t(at(x0 + x, y0 + y) >> 24);
        Out.Kept.Coverage = {Out.Bits.get(), rowW, rowW, rows};
        Out.Left = left + x0;
        Out.Top = top + y0;
        Out.InkWidth = inkW;
    }
    cairo_surface_destroy(surface);
}

// The coverage of every glyph drawn so, by scaled font and glyph, kept for the process: the
// texts of a view are made of a few hundred glyphs, whose coverages stay in the processor's
// cache where each line's own would not, and a line made once costs no coverage of its own.
TGlyphCover& GlyphCover(cairo_scaled_font_t* Font, unsigned long Glyph) {
    struct TKeyHash {
        size_t operator()(const std::pair<cairo_scaled_font_t*, unsigned long>& K) const {
            return std::hash<const void*>()(K.first) ^ (K.second * 0x9E3779B97F4A7C15ull);
        }
    };
    static auto* covers = new std::unordered_map<std::pair<cairo_scaled_font_t*, unsigned long>, TGlyphCover, TKeyHash>();
    auto [it, made] = covers->try_emplace({Font, Glyph});
    if (made) {
        cairo_scaled_font_reference(Font);  // the key's font stays while its glyphs are kept
        MakeGlyphCover(Font, Glyph, it->second);
    }
    return it->second;
}

// Places the coverages of a plain line's glyphs; they stand for the line where every glyph
// lies on whole pixels and is no colour glyph, and no two glyphs' inked boxes overlap (where
// the coverages would add up). A very long line keeps drawing through cairo, glyph by glyph.
void PlaceCovers(TShaped& S) {
    S.CoversTried = true;
    constexpr size_t kMostGlyphs = 256;
    size_t n = 0;
    for (const TGlyphRun& r : S.Runs) n += r.Glyphs.size();
    if (n > kMostGlyphs) return;
    struct TInk {
        int Left, Top, Right, Bottom;
    };
    TInk ink[kMostGlyphs];
    std::vector<TPlacedCoverage, TShapeAlloc<TPlacedCoverage>> covers;
    covers.reserve(n);
    TRect box;
    for (const TGlyphRun& r : S.Runs)
        for (const cairo_glyph_t& g : r.Glyphs) {
            if (g.x != std::floor(g.x) || g.y != std::floor(g.y) || std::fabs(g.x) > 1e6 || std::fabs(g.y) > 1e6) return;
            TGlyphCover& c = GlyphCover(r.Font, g.index);
            if (c.Colour) return;
            const TCoverage& k = c.Kept.Coverage;
            if (!k.Bits) continue;
            const int x = int(g.x) + c.Left, y = int(g.y) + c.Top;
            const TInk i{x, y, x + c.InkWidth, y + k.Height};
            for (size_t k = 0; k < covers.size(); ++k)
                if (i.Left < ink[k].Right && ink[k].Left < i.Right && i.Top < ink[k].Bottom && ink[k].Top < i.Bottom) return;
            ink[covers.size()] = i;
            box = covers.empty() ? TRect{i.Left, i.Top, x + k.Width, i.Bottom}
                                 : TRect{std::min(box.Left, i.Left), std::min(box.Top, i.Top),
                                         std::max(box.Right, x + k.Width), std::max(box.Bottom, i.Bottom)};
            covers.push_back({&c.Kept, x, y});
        }
    S.Covers = std::move(covers);
    S.CoverBox = box;
    S.CoversFit = true;
}

// Whether user space is the device's pixels moved by whole pixels, where a coverage mask
// lands exactly where the glyphs would.
bool WholePixelSpace(cairo_t* Cr, double X, double Y) {
    cairo_matrix_t m;
    cairo_get_matrix(Cr, &m);
    const double dx = m.x0 + X, dy = m.y0 + Y;
    return m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && dx == std::floor(dx) && dy == std::floor(dy);
}

// Sets the line's font in the canvas state before the save the line is drawn in: cairo finds
// a scaled font again whenever the state holding it is thrown away, which was once per line.
void HoldLineFont(cairo_t* Cr, TFontFace* F, TShaped& S) {
    if (!S.Prepared) PrepareGlyphs(F, S);
    if (!S.Plain || S.Runs.empty()) return;
    cairo_set_scaled_font(Cr, S.Runs[0].Font);
    cairo_get_scaled_font(Cr);
}

// Draws one shaped line with its top-left at (X, Y) in the current user space.
void ShowShaped(TDC* D, TFontFace* F, TShaped& S, double X, double Y) {
    cairo_t* cr = D->Cr;
    if (!S.Prepared) PrepareGlyphs(F, S);
    if (S.Plain && F->ScaleX == 1 && IsRaster(D) && !CairoOnly() && WholePixelSpace(cr, X, Y + F->Ascent)) {
        if (!S.Mask && ++S.Draws == 2) MakeMask(S);
        if (S.Mask) {
            // What cairo_mask_surface does, without a pattern made and freed per draw.
            cairo_matrix_t at;
            cairo_matrix_init_translate(&at, -(X + S.MaskX), -(Y + F->Ascent + S.MaskY));
            cairo_pattern_set_matrix(S.MaskPattern, &at);
            cairo_mask(cr, S.MaskPattern);
            return;
        }
    }
    if (S.Plain && F->ScaleX == 1) {
        // The glyphs moved rather than the user space: a translation makes cairo let go of
        // its current scaled font and find it again for every line.
        static std::vector<cairo_glyph_t> moved;
        const double base = Y + F->Ascent;
        // Only the glyphs about the clip go to cairo: a line of a few hundred thousand
        // characters in a cell costs what the cell shows of it.
        double left, top, right, bottom;
        cairo_clip_extents(cr, &left, &top, &right, &bottom);
        const double margin = 2.0 * (F->MaxWidth + F->Height);
        const double from = left - X - margin, to = right - X + margin;
        for (const TGlyphRun& r : S.Runs) {
            auto first = r.Glyphs.begin(), last = r.Glyphs.end();
            if (S.LeftToRight) {
                first = std::lower_bound(first, last, from, [](const cairo_glyph_t& G, double V) { return G.x < V; });
                last = std::upper_bound(first, last, to, [](double V, const cairo_glyph_t& G) { return V < G.x; });
            }
            if (first == last) continue;
            moved.assign(first, last);
            for (cairo_glyph_t& g : moved) {
                g.x += X;
                g.y += base;
            }
            cairo_set_scaled_font(cr, r.Font);
            cairo_show_glyphs(cr, moved.data(), int(moved.size()));
        }
        return;
    }
    if (F->ScaleX != 1) {
        cairo_save(cr);
        cairo_translate(cr, X, Y);
        cairo_scale(cr, F->ScaleX, 1);
        cairo_move_to(cr, 0, F->Ascent);
        pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(S.Layout, 0));
        cairo_restore(cr);
        return;
    }
    cairo_move_to(cr, X, Y + F->Ascent);
    pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(S.Layout, 0));
}

// Draws a plain line with its top-left at (X, Y) in the DC's logical space straight onto a
// raster surface through the line's coverage, clipped to Clip (logical) when given: what
// ShowShaped's mask does, without a cairo clip, save and restore around it. False where the
// line is to be drawn through cairo (not plain, scaled, off whole pixels, no coverage yet).
bool CompositeShaped(TDC* D, TFontFace* F, TShaped& S, int X, int Y, const RECT* Clip) {
    if (F->ScaleX != 1 || !IsRaster(D) || CairoOnly()) return false;
    if (!S.Prepared) PrepareGlyphs(F, S);
    if (!S.Plain) return false;
    cairo_matrix_t m;
    cairo_get_matrix(D->Cr, &m);
    if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != std::floor(m.x0) || m.y0 != std::floor(m.y0))
        return false;
    const int ox = int(m.x0), oy = int(m.y0);
    TRect clip;
    if (Clip)
        clip = {Clip->Left + ox, Clip->Top + oy, Clip->Left + ox + std::max(0, int(Clip->Right - Clip->Left)),
                Clip->Top + oy + std::max(0, int(Clip->Bottom - Clip->Top))};
    if (!S.CoversTried) PlaceCovers(S);
    if (S.CoversFit) {
        CoveragesOver(D, S.Covers.data(), S.Covers.size(), X + ox, Y + F->Ascent + oy, S.CoverBox,
                      Clip ? &clip : nullptr, MapForTarget(D, D->S.TextColor));
        return true;
    }
    // Otherwise the line's own coverage comes with its second drawing, as in ShowShaped.
    if (!S.Mask && S.Draws == 1) {
        S.Draws = 2;
        MakeMask(S);
    }
    if (!S.Mask) return false;
    if (!S.Coverage.Bits && !CoverageOf(S.Mask, S.Coverage)) return false;
    CoverageOver(D, S.Coverage, X + ox + S.MaskX, Y + F->Ascent + oy + S.MaskY, Clip ? &clip : nullptr,
                 MapForTarget(D, D->S.TextColor));
    return true;
}

void MeasureInk(TShaped& S) {
    S.InkKnown = true;
    for (const TGlyphRun& r : S.Runs) {
        if (r.Glyphs.empty()) continue;
        cairo_text_extents_t e;
        cairo_scaled_font_glyph_extents(r.Font, r.Glyphs.data(), int(r.Glyphs.size()), &e);
        if (e.width <= 0 || e.height <= 0) continue;
        const double l = r.Glyphs[0].x + e.x_bearing, t = r.Glyphs[0].y + e.y_bearing;
        S.InkLeft = S.InkNone ? l : std::min(S.InkLeft, l);
        S.InkTop = S.InkNone ? t : std::min(S.InkTop, t);
        S.InkRight = S.InkNone ? l + e.width : std::max(S.InkRight, l + e.width);
        S.InkBottom = S.InkNone ? t + e.height : std::max(S.InkBottom, t + e.height);
        S.InkNone = false;
    }
}

// Hands a plain line with its top-left at (X, Y) to the DC's held-back drawing; false when
// the DC does not hold drawing back or the line cannot join it. A line clipped to Clip joins
// only when its ink lies between Clip's top and bottom (a pixel to spare); unclipped where it
// lies between the sides too, where the clip would change nothing.
bool BatchShaped(TDC* D, TFontFace* F, TShaped& S, double X, double Y, const RECT* Clip) {
    if (!Batching(D)) return false;
    if (!S.Prepared) PrepareGlyphs(F, S);
    if (!S.Plain || F->ScaleX != 1) return false;
    const double base = Y + F->Ascent;
    // A line wider than its box keeps the clip at the box's sides; one taller than it draws
    // on its own.
    bool cut = false;
    if (Clip) {
        if (!S.InkKnown) MeasureInk(S);
        if (!S.InkNone && (base + S.InkTop < Clip->Top + 1 || base + S.InkBottom > Clip->Bottom - 1)) return false;
        cut = !S.InkNone && (X + S.InkLeft < Clip->Left + 1 || X + S.InkRight > Clip->Right - 1);
    }
    const COLORREF color = MapForTarget(D, D->S.TextColor);
    for (const TGlyphRun& r : S.Runs)
        BatchGlyphs(D, r.Font, color, r.Glyphs.data(), r.Glyphs.size(), X, base, cut ? Clip : nullptr);
    return true;
}

// Draws a shaped line with each character's glyphs at the place Dx gives it (advances from
// X, one per UTF-16 unit) instead of where the face would put them: text recorded in one face
// keeps its recorded places when played in another. False when the line cannot be drawn so
// (decorated, scaled or right-to-left): the caller places it character by character.
bool ShowPlaced(TDC* D, TFontFace* F, TShaped& S, double X, double Y, const int* Dx, size_t N) {
    if (!S.Prepared) PrepareGlyphs(F, S);
    if (!S.Plain || !S.LeftToRight || F->ScaleX != 1 || N == 0) return false;
    static thread_local std::vector<double> at;
    static thread_local std::vector<cairo_glyph_t> moved;
    at.resize(N);
    double x = X;
    for (size_t i = 0; i < N; ++i) {
        at[i] = x;
        x += Dx[i];
    }
    auto placed = [&](const TGlyphRun& R, size_t I) {
        const TGlyphPlace p = R.PlaceOf(I);
        return at[std::min(size_t(std::max(p.Unit, 0)), N - 1)] + p.Lead;
    };
    // Where the places are the face's own (the same face, whole pixels), the line is drawn as
    // any other, through its cached glyph mask.
    bool own = true;
    for (const TGlyphRun& r : S.Runs)
        for (size_t i = 0; own && i < r.Glyphs.size(); ++i) own = placed(r, i) == X + r.Glyphs[i].x;
    if (own) {
        ShowShaped(D, F, S, X, Y);
        return true;
    }
    cairo_t* cr = D->Cr;
    const double base = Y + F->Ascent;
    for (const TGlyphRun& r : S.Runs) {
        if (r.Glyphs.empty()) continue;
        moved.resize(r.Glyphs.size());
        for (size_t i = 0; i < r.Glyphs.size(); ++i) moved[i] = {r.Glyphs[i].index, placed(r, i), base + r.Glyphs[i].y};
        cairo_set_scaled_font(cr, r.Font);
        cairo_show_glyphs(cr, moved.data(), int(moved.size()));
    }
    return true;
}

// The advance of each UTF-16 unit of S in F, in whole pixels summing to the line's width: a
// cluster's width goes to its first unit. Out is reused so that a line allocates nothing.
void Advances(TFontFace* F, std::u16string_view S, std::vector<int>& Out) {
    Out.assign(S.size(), 0);
    if (S.empty()) return;
    TShaped& sh = Shape(F, S);
    static thread_local std::vector<long long> widths;
    widths.assign(S.size(), 0);
    ForEachGlyph(LayoutOf(F, sh, S), [&](PangoGlyphItem*, const PangoGlyphInfo& G, int Unit, int64_t, int64_t) {
        widths[std::min(size_t(std::max(Unit, 0)), S.size() - 1)] += G.geometry.width;
    });
    long long sum = 0;
    int last = 0;
    for (size_t i = 0; i + 1 < S.size(); ++i) {
        sum += widths[i];
        const int end = std::max(last, Scaled(F, PixelsOf(sum)));
        Out[i] = end - last;
        last = end;
    }
    Out.back() = std::max(0, Scaled(F, sh.Width) - last);
}

// A text record with each character's advance in F, so that played at another size or in
// another face the text covers what it covered here.
void RecPlacedText(TDC* D, TFontFace* F, int X, int Y, UINT Options, const RECT* Rect, std::u16string_view S,
                   int Width) {
    static thread_local std::vector<int> advances;
    Advances(F, S, advances);
    RecText(D, X, Y, Options, Rect, S, S.empty() ? nullptr : advances.data(), Width, F->Height);
}

void FillBk(TDC* D, double X, double Y, double W, double H) {
    if (W <= 0 || H <= 0) return;
    cairo_t* cr = D->Cr;
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    SetColor(D, D->S.BkColor);
    cairo_rectangle(cr, X, Y, W, H);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Cumulative widths after each UTF-16 unit: the running sum of the advances, so that what a
// line measures and what its record places agree.
std::vector<int> CharEnds(TFontFace* F, std::u16string_view S) {
    std::vector<int> ends;
    Advances(F, S, ends);
    for (size_t i = 1; i < ends.size(); ++i) ends[i] += ends[i - 1];
    return ends;
}

}  // namespace

namespace gdi {

size_t ShapedLineCount() { return ShapeOrder().Count; }
size_t ShapedLineLimit() { return kMaxCachedLayouts; }
uint64_t ShapedLinesLetGo() { return ShapeGeneration() - 1; }
void ShapeThroughLayoutOnly(bool On) { LayoutOnly() = On; }
void DrawLinesThroughCairoOnly(bool On) { CairoOnly() = On; }

int TextKindOf(TDC* D) { return KindOf(D); }
int TextKindOf(TDeviceKind Kind) { return Kind == dkPrinter || Kind == dkMetafile ? tkPrint : tkScreen; }
PangoContext* TextContext(int Kind) { return Context(TTextKind(std::clamp(Kind, 0, int(tkCount) - 1))); }
PangoFontDescription* FontDescription(const LOGFONTW& LogFont, int DpiY, int Kind) {
    return FaceFor(LogFont, DpiY, TTextKind(std::clamp(Kind, 0, int(tkCount) - 1)))->Desc;
}

PangoFontDescription* EmFontDescription(const LOGFONTW& LogFont) {
    static auto* cache = new std::map<TFontFaceKey, PangoFontDescription*>();
    TFontFaceKey key{FaceName(LogFont), LogFont.lfHeight, 0, LogFont.lfWeight, 0, 0, uint8_t(LogFont.lfItalic != 0), 0, 0,
                     uint8_t(LogFont.lfPitchAndFamily & 3)};
    auto it = cache->find(key);
    if (it != cache->end()) return it->second;
    PangoFontDescription* d = pango_font_description_new();
    SetFamilyAndStyle(d, LogFont);
    pango_font_description_set_absolute_size(d, double(std::clamp(-LogFont.lfHeight, 1, 16384)) * PANGO_SCALE);
    cache->emplace(key, d);
    return d;
}

}  // namespace gdi

// --- Text output ------------------------------------------------------------------------

BOOL ExtTextOutW(HDC DC, int X, int Y, UINT Options, const RECT* Rect, const WCHAR* Text, UINT Count,
                 const int* Dx) {
    TDC* d = DCOf(DC);
    if (!d || (Count > 0 && !Text)) return 0;
    Count = std::min<UINT>(Count, 1u << 24);
    std::u16string_view s(Text ? Text : u"", Count);
    TFontFace* f = DCFace(d);
    if (d->S.TextAlign & TA_UPDATECP) { X = d->S.CurPos.X; Y = d->S.CurPos.Y; }
    int width;
    std::vector<int> extra;
    if (!Dx && d->S.CharExtra != 0 && Count > 0) {
        // Character extra spacing: draw with explicit advances.
        Advances(f, s, extra);
        for (int& a : extra) a = int(std::clamp(int64_t(a) + d->S.CharExtra, -kMaxTextWidth, kMaxTextWidth));
        Dx = extra.data();
    }
    if (Dx) {
        int64_t acc = 0;
        for (UINT i = 0; i < Count; ++i) acc += Dx[i];
        width = int(std::clamp(acc, -kMaxTextWidth, kMaxTextWidth));
    } else {
        width = TextWidth(f, s);
    }
    if (Dx || !Recording(d)) RecText(d, X, Y, Options, Rect, s, Dx, width, f->Height);
    else RecPlacedText(d, f, X, Y, Options, Rect, s, width);
    if (d->S.TextAlign & TA_UPDATECP) {
        UINT h = d->S.TextAlign & (TA_CENTER);
        if (h == TA_LEFT) d->S.CurPos.X += width;
        else if (h == TA_RIGHT) d->S.CurPos.X -= width;
    }
    // Offsets of the text's top-left from the reference point (before rotation).
    double ox = 0, oy = 0;
    switch (d->S.TextAlign & TA_CENTER) {
        case TA_RIGHT: ox = -width; break;
        case TA_CENTER: ox = -width / 2; break;
        default: break;
    }
    switch (d->S.TextAlign & TA_BASELINE) {
        case TA_BOTTOM: oy = -f->Height; break;
        case TA_BASELINE: oy = -f->Ascent; break;
        default: break;
    }
    int esc = d->S.Font ? d->S.Font->Log.lfEscapement % 3600 : 0;
    bool opaqueRect = (Options & ETO_OPAQUE) && Rect;
    if (!PrepareBatched(d)) return 1;
    if (Count > 0 && !opaqueRect && d->S.BkMode != OPAQUE && esc == 0 && !Dx &&
        BatchShaped(d, f, Shape(f, s), X + ox, Y + oy, (Options & ETO_CLIPPED) ? Rect : nullptr))
        return 1;
    FlushBatch(d);
    if (Count > 0 && !opaqueRect && d->S.BkMode != OPAQUE && esc == 0 && !Dx &&
        CompositeShaped(d, f, Shape(f, s), X + int(ox), Y + int(oy), (Options & ETO_CLIPPED) ? Rect : nullptr))
        return 1;
    cairo_t* cr = d->Cr;
    if (opaqueRect && !Rect->IsEmpty()) FillBk(d, Rect->Left, Rect->Top, Rect->Width(), Rect->Height());
    if (Count == 0) {
        Drawn(d);
        return 1;
    }
    // The line is placed without moving the user space either: a move, too, makes cairo find
    // the scaled font again.
    if (esc == 0) HoldLineFont(cr, f, Shape(f, s));
    cairo_save(cr);
    if ((Options & ETO_CLIPPED) && Rect) {
        cairo_rectangle(cr, Rect->Left, Rect->Top, std::max(0, Rect->Width()), std::max(0, Rect->Height()));
        cairo_clip(cr);
    }
    if (esc != 0) {
        cairo_translate(cr, X, Y);
        cairo_rotate(cr, -esc * M_PI / 1800.0);
    } else {
        ox += X;
        oy += Y;
    }
    if (d->S.BkMode == OPAQUE && !opaqueRect) FillBk(d, ox, oy, width, f->Height);
    SetColor(d, d->S.TextColor);
    if (esc != 0) {
        // Rotated glyphs: lay the text out for this transformation.
        PangoLayout* l = pango_cairo_create_layout(cr);
        pango_cairo_context_set_font_options(pango_layout_get_context(l),
                                             pango_cairo_context_get_font_options(Context(f->Kind)));
        pango_layout_set_font_description(l, f->Desc);
        if (f->Attrs) pango_layout_set_attributes(l, f->Attrs);
        std::string u = ToUtf8Line(s);
        pango_layout_set_text(l, u.c_str(), int(u.size()));
        if (f->ScaleX != 1) cairo_scale(cr, f->ScaleX, 1);
        cairo_move_to(cr, ox / f->ScaleX, oy + f->Ascent);
        pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(l, 0));
        g_object_unref(l);
    } else if (Dx && ShowPlaced(d, f, Shape(f, s), ox, oy, Dx, Count)) {
        // drawn whole, each character at its given place
    } else if (Dx) {
        double x = ox;
        for (UINT i = 0; i < Count; ++i) {
            size_t n = (s[i] >= 0xD800 && s[i] <= 0xDBFF && i + 1 < Count) ? 2 : 1;
            ShowShaped(d, f, Shape(f, s.substr(i, n)), x, oy);
            x += Dx[i];
            if (n == 2) { ++i; x += Dx[i]; }
        }
    } else {
        ShowShaped(d, f, Shape(f, s), ox, oy);
    }
    cairo_restore(cr);
    Drawn(d);
    return 1;
}

BOOL TextOutW(HDC DC, int X, int Y, const WCHAR* Text, int Count) {
    if (Count < 0) return 0;
    return ExtTextOutW(DC, X, Y, 0, nullptr, Text, UINT(Count), nullptr);
}

BOOL GetTextExtentPoint32W(HDC DC, const WCHAR* Text, int Count, SIZE* Size) {
    TDC* d = DCOf(DC);
    if (!d || !Size || Count < 0 || (Count > 0 && !Text)) return 0;
    TFontFace* f = DCFace(d);
    std::u16string_view s(Text ? Text : u"", size_t(Count));
    Size->cx = int(std::clamp(TextWidth(f, s) + int64_t(d->S.CharExtra) * Count, -kMaxTextWidth, kMaxTextWidth));
    Size->cy = f->Height;
    return 1;
}

BOOL GetTextExtentExPointW(HDC DC, const WCHAR* Text, int Count, int MaxExtent, int* Fit, int* Dx, SIZE* Size) {
    TDC* d = DCOf(DC);
    if (!d || Count < 0 || (Count > 0 && !Text)) return 0;
    TFontFace* f = DCFace(d);
    std::u16string_view s(Text ? Text : u"", size_t(Count));
    std::vector<int> ends = CharEnds(f, s);
    if (Fit) {
        int n = 0;
        while (n < Count && (MaxExtent < 0 || ends[size_t(n)] <= MaxExtent)) ++n;
        *Fit = n;
    }
    if (Dx)
        for (int i = 0; i < Count; ++i) Dx[i] = ends[size_t(i)];
    if (Size) {
        Size->cx = ends.empty() ? 0 : ends.back();
        Size->cy = f->Height;
    }
    return 1;
}

BOOL GetTextMetricsW(HDC DC, TEXTMETRICW* M) {
    TDC* d = DCOf(DC);
    if (!d || !M) return 0;
    TFontFace* f = DCFace(d);
    *M = {};
    M->tmHeight = f->Height;
    M->tmAscent = f->Ascent;
    M->tmDescent = f->Descent;
    M->tmInternalLeading = std::max(0, f->Height - f->Em);
    M->tmExternalLeading = 0;
    M->tmAveCharWidth = Scaled(f, f->AveWidth);
    M->tmMaxCharWidth = Scaled(f, f->MaxWidth);
    M->tmWeight = f->Log.lfWeight ? f->Log.lfWeight : FW_NORMAL;
    M->tmDigitizedAspectX = M->tmDigitizedAspectY = d->DpiY;
    M->tmFirstChar = 0x20;
    M->tmLastChar = 0xFFFC;
    M->tmDefaultChar = 0x1F;
    M->tmBreakChar = 0x20;
    M->tmItalic = f->Log.lfItalic ? 1 : 0;
    M->tmUnderlined = f->Log.lfUnderline ? 1 : 0;
    M->tmStruckOut = f->Log.lfStrikeOut ? 1 : 0;
    // Outline fonts; the fixed-pitch bit is set for variable-pitch fonts, as the original does.
    M->tmPitchAndFamily = uint8_t(TMPF_TRUETYPE | TMPF_VECTOR |
                                  ((f->Log.lfPitchAndFamily & 3) == FIXED_PITCH ? 0 : TMPF_FIXED_PITCH));
    M->tmCharSet = f->Log.lfCharSet;
    return 1;
}

BOOL GetCharWidth32W(HDC DC, UINT First, UINT Last, int* Widths) {
    TDC* d = DCOf(DC);
    if (!d || !Widths || Last < First || Last > 0xFFFF) return 0;
    TFontFace* f = DCFace(d);
    for (UINT c = First; c <= Last; ++c) {
        char16_t ch = char16_t(c);
        Widths[c - First] = TextWidth(f, std::u16string_view(&ch, 1));
    }
    return 1;
}

int GetTextFaceW(HDC DC, int Count, WCHAR* Face) {
    TDC* d = DCOf(DC);
    if (!d || !d->S.Font) return 0;
    std::u16string s = FaceName(d->S.Font->Log);
    if (!Face) return int(s.size()) + 1;
    if (Count <= 0) return 0;
    int n = std::min<int>(int(s.size()), Count - 1);
    std::copy_n(s.begin(), n, Face);
    Face[n] = 0;
    return n;
}

// --- DrawText ---------------------------------------------------------------------------

namespace {

struct TTextLine {
    std::u16string Text;
    int Width = -1;  // -1 until measured
    int Underline = -1;  // index of the prefix-underlined character in Text
    // The line's shaped form, found on its first drawing and kept while the shape caches
    // are not cleared (ShapedGen), so that drawing a kept line looks nothing up.
    mutable TShaped* Shaped = nullptr;
    mutable uint64_t ShapedGen = 0;

    TShaped& ShapedIn(TFontFace* F) const {
        if (!Shaped || ShapedGen != ShapeGeneration()) {
            Shaped = &Shape(F, Text);
            ShapedGen = ShapeGeneration();
        }
        return *Shaped;
    }
};

// Removes '&' prefixes: "&&" is "&", "&x" underlines x.
std::u16string StripPrefix(std::u16string_view S, int& Underline) {
    std::u16string out;
    Underline = -1;
    for (size_t i = 0; i < S.size(); ++i) {
        if (S[i] == u'&' && i + 1 < S.size()) {
            ++i;
            if (S[i] != u'&') Underline = int(out.size());
        } else if (S[i] == u'&') {
            continue;  // a trailing '&' shows nothing
        }
        out.push_back(S[i]);
    }
    return out;
}

std::u16string TrimRightSpaces(std::u16string s) {
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\t' || s.back() == 0x3000)) s.pop_back();
    return s;
}

std::u16string Ellipsize(TFontFace* F, const std::u16string& S, int Max) {
    static const std::u16string dots = u"...";
    if (TextWidth(F, S) <= Max) return S;
    int lo = 0, hi = int(S.size());
    while (lo < hi) {
        int mid = (lo + hi + 1) / 2;
        if (TextWidth(F, S.substr(0, size_t(mid)) + dots) <= Max) lo = mid;
        else hi = mid - 1;
    }
    // Do not cut a surrogate pair.
    if (lo > 0 && S[size_t(lo) - 1] >= 0xD800 && S[size_t(lo) - 1] <= 0xDBFF) --lo;
    return S.substr(0, size_t(lo)) + dots;
}

// Breaks one paragraph at the width W: the paragraph is shaped once and broken greedily at
// the break opportunities pango finds (spaces, between CJK characters), blanks at a break
// staying on the line they end. A word longer than the line overflows it, unless
// BreakWords, which breaks it between characters. Spans are UTF-16 offsets into Para.
void WrapSpans(TFontFace* F, const std::u16string& Para, int W, bool BreakWords, std::vector<TTextSpan>& Out) {
    TShaped& sh = Shape(F, Para);
    PangoLayout* layout = LayoutOf(F, sh, Para);
    int nAttrs = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout, &nAttrs);
    std::vector<size_t> cp;  // UTF-16 index of each character
    for (size_t i = 0; i < Para.size(); ++i) {
        cp.push_back(i);
        if (Para[i] >= 0xD800 && Para[i] <= 0xDBFF && i + 1 < Para.size() && Para[i + 1] >= 0xDC00 && Para[i + 1] <= 0xDFFF)
            ++i;
    }
    size_t n = cp.size();
    cp.push_back(Para.size());
    if (!attrs || size_t(nAttrs) != n + 1) {  // cannot happen; keep the paragraph whole
        Out.push_back({0, int(Para.size()), TextWidth(F, Para)});
        return;
    }
    // Left edge of every character in pango units; the end is the line's width. Pango's
    // places are int and wrap past 2^31 units (a paragraph of a few hundred thousand
    // characters): each is taken as the nearest to the one before.
    std::vector<int64_t> xs(n + 1, 0);
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    int64_t x = 0;
    uint32_t raw = 0;
    for (size_t k = 0; k < n; ++k) {
        PangoRectangle r;
        pango_layout_iter_get_char_extents(it, &r);
        x += int32_t(uint32_t(r.x) - raw);
        raw = uint32_t(r.x);
        xs[k] = x;
        pango_layout_iter_next_char(it);
    }
    pango_layout_iter_free(it);
    xs[n] = int64_t(sh.Width) * PANGO_SCALE;
    for (size_t k = 1; k <= n; ++k) xs[k] = std::max(xs[k], xs[k - 1]);
    auto trimmedEnd = [&](size_t From, size_t End) {
        while (End > From && attrs[End - 1].is_white) --End;
        return End;
    };
    auto width = [&](size_t From, size_t End) { return Scaled(F, PixelsOf(xs[End] - xs[From])); };
    size_t start = 0;
    while (start < n) {
        size_t end = n, lastBreak = 0;
        for (size_t k = start; k < n; ++k) {
            if (k > start && attrs[k].is_line_break) lastBreak = k;
            if (k == start || width(start, trimmedEnd(start, k + 1)) <= W) continue;
            if (lastBreak > start) end = lastBreak;
            else if (BreakWords) end = k;
            else {
                end = k + 1;
                while (end < n && !attrs[end].is_line_break) ++end;
            }
            break;
        }
        Out.push_back({int(cp[start]), int(cp[end]), width(start, trimmedEnd(start, end))});
        start = end;
        if (start < n && start > 0)
            while (start < n && attrs[start].is_white) ++start;  // blanks after a break are dropped
    }
}

void Wrap(TFontFace* F, const std::u16string& Para, int W, bool BreakWords, std::vector<TTextLine>& Out) {
    std::vector<TTextSpan> spans;
    WrapSpans(F, Para, W, BreakWords, spans);
    for (const TTextSpan& s : spans) {
        TTextLine t;
        t.Text = Para.substr(size_t(s.Start), size_t(s.End - s.Start));
        t.Width = s.Width;
        Out.push_back(std::move(t));
    }
}

// Lines of a DrawText call before ellipsis, with their widths. Cached: the grid measures a
// wrapped cell and then draws it with the same text and width.
struct TTextBlock {
    std::vector<TTextLine> Lines;
    int MaxWidth = 0;
};

// A block's key, looked up by a view of the text so that a lookup makes no string.
template <class TText>
struct TBlockKeyOf {
    TFontFace* Face;
    int Width;
    UINT Flags;
    TText Text;
};
using TBlockKey = TBlockKeyOf<std::u16string>;
using TBlockKeyView = TBlockKeyOf<std::u16string_view>;

struct TBlockKeyHash {
    using is_transparent = void;
    size_t operator()(const TBlockKeyView& K) const {
        size_t h = std::hash<std::u16string_view>()(K.Text);
        h ^= std::hash<const void*>()(K.Face) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        h ^= size_t(K.Width) * 31 + K.Flags;
        return h;
    }
    size_t operator()(const TBlockKey& K) const { return (*this)(TBlockKeyView{K.Face, K.Width, K.Flags, K.Text}); }
};

struct TBlockKeyEqual {
    using is_transparent = void;
    static TBlockKeyView View(const TBlockKey& K) { return {K.Face, K.Width, K.Flags, K.Text}; }
    static const TBlockKeyView& View(const TBlockKeyView& K) { return K; }
    template <class A, class B>
    bool operator()(const A& X, const B& Y) const {
        const TBlockKeyView a = View(X), b = View(Y);
        return a.Face == b.Face && a.Width == b.Width && a.Flags == b.Flags && a.Text == b.Text;
    }
};

const TTextBlock& LayoutText(TFontFace* F, std::u16string_view Src, int W, UINT Format) {
    static std::unordered_map<TBlockKey, TTextBlock, TBlockKeyHash, TBlockKeyEqual> cache;
    // The last block found: a cell's text is measured and then drawn with the same key.
    static const std::pair<const TBlockKey, TTextBlock>* last = nullptr;
    const UINT layoutFlags = DT_WORDBREAK | DT_SINGLELINE | DT_NOPREFIX | DT_EDITCONTROL;
    bool wraps = (Format & DT_WORDBREAK) && !(Format & DT_SINGLELINE);
    const TBlockKeyView view{F, wraps ? W : 0, Format & layoutFlags, Src};
    if (last && TBlockKeyEqual()(last->first, view)) return last->second;
    auto it = cache.find(view);
    if (it != cache.end()) {
        last = &*it;
        return it->second;
    }
    if (cache.size() >= 4096) cache.clear();
    last = nullptr;
    TBlockKey key{view.Face, view.Width, view.Flags, std::u16string(Src)};
    bool single = Format & DT_SINGLELINE;
    bool prefix = !(Format & DT_NOPREFIX);
    // Paragraphs, then lines.
    std::vector<std::u16string> paras;
    {
        std::u16string cur;
        for (size_t i = 0; i < Src.size(); ++i) {
            char16_t c = Src[i];
            if (c == u'\r' || c == u'\n') {
                if (single) continue;
                if (c == u'\r' && i + 1 < Src.size() && Src[i + 1] == u'\n') ++i;
                paras.push_back(std::move(cur));
                cur.clear();
                continue;
            }
            cur.push_back(c);
        }
        if (!cur.empty() || paras.empty()) paras.push_back(std::move(cur));
        if (Src.empty()) paras.clear();
    }
    TTextBlock b;
    for (auto& p : paras) {
        int ul = -1;
        std::u16string t = prefix ? StripPrefix(p, ul) : p;
        if (wraps && !t.empty()) {
            size_t first = b.Lines.size();
            Wrap(F, t, W, Format & DT_EDITCONTROL, b.Lines);
            // Carry the prefix underline into the line that holds it.
            size_t at = 0;
            for (size_t i = first; i < b.Lines.size() && ul >= 0; ++i) {
                if (size_t(ul) < at + b.Lines[i].Text.size()) {
                    b.Lines[i].Underline = int(size_t(ul) - at);
                    break;
                }
                at += b.Lines[i].Text.size();
            }
        } else {
            TTextLine line;
            line.Text = std::move(t);
            line.Underline = ul;
            b.Lines.push_back(std::move(line));
        }
    }
    for (auto& l : b.Lines) {
        if (Format & DT_WORDBREAK) l.Text = TrimRightSpaces(l.Text);
        if (l.Width < 0) l.Width = TextWidth(F, l.Text);
        b.MaxWidth = std::max(b.MaxWidth, l.Width);
    }
    last = &*cache.emplace(std::move(key), std::move(b)).first;
    return last->second;
}

}  // namespace

int DrawTextW(HDC DC, const WCHAR* Text, int Count, RECT* Rect, UINT Format) {
    TDC* d = DCOf(DC);
    if (!d || !Rect || (!Text && Count != 0)) return 0;
    std::u16string_view src;
    if (Text) {
        if (Count < 0) src = std::u16string_view(Text);
        else src = std::u16string_view(Text, size_t(Count));
    }
    TFontFace* f = DCFace(d);
    int lh = f->Height;
    int w = Rect->Right - Rect->Left;
    bool single = Format & DT_SINGLELINE;
    const TTextBlock& block = LayoutText(f, src, w, Format);
    int maxW = block.MaxWidth;
    bool ellipsis = Format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS);
    std::vector<TTextLine> shortened;
    if (ellipsis && !(Format & DT_CALCRECT) && maxW > w) {
        shortened = block.Lines;
        for (auto& l : shortened) {
            if (l.Width <= w) continue;
            l.Text = Ellipsize(f, l.Text, w);
            l.Width = TextWidth(f, l.Text);
            l.Shaped = nullptr;
        }
    }
    const std::vector<TTextLine>& lines = shortened.empty() ? block.Lines : shortened;
    int total = int(lines.size()) * lh;
    if (Format & DT_CALCRECT) {
        if (ellipsis && !(Format & DT_WORDBREAK)) maxW = std::min(maxW, std::max(w, 0));
        Rect->Right = Rect->Left + maxW;
        Rect->Bottom = Rect->Top + total;
        return total;
    }
    int y = Rect->Top;
    if (single) {
        if (Format & DT_VCENTER) y = Rect->Top + (Rect->Bottom - Rect->Top - lh) / 2;
        else if (Format & DT_BOTTOM) y = Rect->Bottom - lh;
    }
    int result = (single && (Format & (DT_VCENTER | DT_BOTTOM))) ? y + lh - Rect->Top : total;
    if (Recording(d) && !lines.empty()) {
        // Each line as a text record at its place, aligned to its top-left corner.
        const UINT align = d->S.TextAlign;
        if (align != 0) RecValue(d, EMR_SETTEXTALIGN, TA_LEFT | TA_TOP);
        const UINT opts = (Format & DT_NOCLIP) ? 0u : UINT(ETO_CLIPPED);
        for (auto& l : lines) {
            int x = Rect->Left;
            if (Format & DT_CENTER) x = Rect->Left + (w - l.Width) / 2;
            else if (Format & DT_RIGHT) x = Rect->Right - l.Width;
            if (!l.Text.empty()) RecPlacedText(d, f, x, y, opts, opts ? Rect : nullptr, l.Text, l.Width);
            y += lh;
        }
        if (align != 0) RecValue(d, EMR_SETTEXTALIGN, align);
        return result;
    }
    if (lines.empty() || !Prepare(d)) return result;
    cairo_t* cr = d->Cr;
    // The cairo clip is set once a line needs cairo: a plain line goes straight to the pixels.
    bool clipped = false;
    const auto clip = [&] {
        if (clipped) return;
        clipped = true;
        cairo_save(cr);
        if (!(Format & DT_NOCLIP)) {
            cairo_rectangle(cr, Rect->Left, Rect->Top, std::max(0, w), std::max(0, Rect->Bottom - Rect->Top));
            cairo_clip(cr);
        }
    };
    for (auto& l : lines) {
        int x = Rect->Left;
        if (Format & DT_CENTER) x = Rect->Left + (w - l.Width) / 2;
        else if (Format & DT_RIGHT) x = Rect->Right - l.Width;
        const bool underline = l.Underline >= 0 && size_t(l.Underline) < l.Text.size() && !(Format & DT_HIDEPREFIX);
        if (d->S.BkMode != OPAQUE && !underline && !l.Text.empty() &&
            CompositeShaped(d, f, l.ShapedIn(f), x, y, (Format & DT_NOCLIP) ? nullptr : Rect)) {
            y += lh;
            continue;
        }
        if (!l.Text.empty()) HoldLineFont(cr, f, l.ShapedIn(f));
        clip();
        if (d->S.BkMode == OPAQUE) FillBk(d, x, y, l.Width, lh);
        if (!l.Text.empty()) {
            SetColor(d, d->S.TextColor);
            ShowShaped(d, f, l.ShapedIn(f), x, y);
            if (underline) {
                std::vector<int> ends = CharEnds(f, l.Text);
                int x0 = l.Underline > 0 ? ends[size_t(l.Underline) - 1] : 0, x1 = ends[size_t(l.Underline)];
                cairo_save(cr);
                cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
                cairo_rectangle(cr, x + x0, y + f->Ascent + 1, std::max(1, x1 - x0), std::max(1, f->Em / 12));
                cairo_fill(cr);
                cairo_restore(cr);
            }
        }
        y += lh;
    }
    if (clipped) cairo_restore(cr);
    Drawn(d);
    return result;
}

int WrapParagraph(HDC DC, const WCHAR* Text, int Count, int Width, bool BreakWords, std::vector<TTextSpan>& Lines) {
    Lines.clear();
    TDC* d = DCOf(DC);
    if (!d || (!Text && Count != 0)) return 0;
    std::u16string para = Count < 0 ? std::u16string(Text) : std::u16string(Text, size_t(Count));
    if (para.empty()) return 0;
    WrapSpans(DCFace(d), para, Width, BreakWords, Lines);
    return int(Lines.size());
}

// --- ANSI forms -------------------------------------------------------------------------

static std::u16string FromAnsi(const char* Text, int Count) {
    if (!Text) return {};
    std::string_view s = Count < 0 ? std::string_view(Text) : std::string_view(Text, size_t(Count));
    return AnsiToWide(s);
}

BOOL TextOutA(HDC DC, int X, int Y, const char* Text, int Count) {
    if (Count < 0) return 0;
    std::u16string w = FromAnsi(Text, Count);
    return TextOutW(DC, X, Y, w.c_str(), int(w.size()));
}

BOOL ExtTextOutA(HDC DC, int X, int Y, UINT Options, const RECT* Rect, const char* Text, UINT Count, const int* Dx) {
    std::u16string w = FromAnsi(Text, int(Count));
    // Per-byte advances cannot follow the conversion; the text keeps its own widths.
    (void)Dx;
    return ExtTextOutW(DC, X, Y, Options, Rect, w.c_str(), UINT(w.size()), nullptr);
}

int DrawTextA(HDC DC, const char* Text, int Count, RECT* Rect, UINT Format) {
    std::u16string w = FromAnsi(Text, Count);
    return DrawTextW(DC, w.c_str(), int(w.size()), Rect, Format);
}

BOOL GetTextExtentPoint32A(HDC DC, const char* Text, int Count, SIZE* Size) {
    if (Count < 0) return 0;
    std::u16string w = FromAnsi(Text, Count);
    return GetTextExtentPoint32W(DC, w.c_str(), int(w.size()), Size);
}

// --- Diagnostics ------------------------------------------------------------------------

static std::string PatternString(PangoFont* Font, const char* Object) {
    if (!Font || !PANGO_IS_FC_FONT(Font)) return {};
    FcPattern* p = pango_fc_font_get_pattern(PANGO_FC_FONT(Font));
    FcChar8* v = nullptr;
    if (FcPatternGetString(p, Object, 0, &v) != FcResultMatch || !v) return {};
    return reinterpret_cast<const char*>(v);
}

std::string ResolveFontFamily(const std::u16string& FaceName) {
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, WideToUtf8(FaceName).c_str());
    pango_font_description_set_absolute_size(desc, 12 * PANGO_SCALE);
    PangoFont* font = pango_context_load_font(Context(tkScreen), desc);
    std::string s = PatternString(font, FC_FAMILY);
    if (font) g_object_unref(font);
    pango_font_description_free(desc);
    return s;
}

std::string ResolveFontFile(const LOGFONTW& L) {
    TFontFace* f = FaceFor(L, 96, tkScreen);
    PangoFont* font = pango_context_load_font(Context(tkScreen), f->Desc);
    std::string s = PatternString(font, FC_FILE);
    if (font) g_object_unref(font);
    return s;
}

// --- Font enumeration -------------------------------------------------------------------

namespace {

// The names of the alias file, listed first as the components know them.
const char16_t* const kAliasFamilies[] = {u"宋体", u"新宋体", u"SimSun", u"NSimSun", u"黑体", u"SimHei",
                                          u"Tahoma", u"Arial", u"MS Sans Serif", u"Microsoft Sans Serif",
                                          u"Times New Roman", u"Courier New", u"Small Fonts"};

// The Chinese names of that table in the collation's (pinyin) order: hei, song, xin. Font lists
// order them among themselves by it, so that a list of this system's families, Latin but for
// these, is sorted without opening the collator.
const char16_t* const kChineseAliasOrder[] = {u"黑体", u"宋体", u"新宋体"};

int ChineseAliasRank(std::u16string_view Name) {
    for (size_t i = 0; i < std::size(kChineseAliasOrder); ++i)
        if (Name == kChineseAliasOrder[i]) return int(i);
    return -1;
}

struct TFamily {
    std::u16string Name;
    bool Chinese = false;
    bool Fixed = false;
};

std::vector<TFamily> Families() {
    std::vector<TFamily> out;
    FcConfig* cfg = pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(FontMap()));
    FcPattern* pat = FcPatternCreate();
    FcPatternAddBool(pat, FC_OUTLINE, FcTrue);
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_LANG, FC_SPACING, nullptr);
    FcFontSet* set = FcFontList(cfg, pat, os);
    FcLangSet* zh = FcLangSetCreate();
    FcLangSetAdd(zh, reinterpret_cast<const FcChar8*>("zh-cn"));
    std::map<std::u16string, TFamily> real;
    std::vector<std::u16string> order;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* fam = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &fam) != FcResultMatch || !fam) continue;
        std::u16string name = Utf8ToWide(reinterpret_cast<const char*>(fam));
        FcLangSet* langs = nullptr;
        bool chinese = FcPatternGetLangSet(set->fonts[i], FC_LANG, 0, &langs) == FcResultMatch && langs &&
                       FcLangSetContains(langs, zh);
        int spacing = 0;
        bool fixed = FcPatternGetInteger(set->fonts[i], FC_SPACING, 0, &spacing) == FcResultMatch &&
                     spacing >= FC_MONO;
        auto [it, fresh] = real.emplace(name, TFamily{name, chinese, fixed});
        if (fresh) order.push_back(name);
        else it->second.Chinese = it->second.Chinese || chinese;
    }
    FcLangSetDestroy(zh);
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    for (const char16_t* a : kAliasFamilies) {
        std::string target = ResolveFontFamily(a);
        auto it = real.find(Utf8ToWide(target));
        if (it == real.end()) continue;
        out.push_back({a, it->second.Chinese, it->second.Fixed});
    }
    std::sort(order.begin(), order.end());
    for (const auto& n : order) out.push_back(real[n]);
    return out;
}

struct TFamilyMetrics {
    int Height, Ascent, Descent, Em, AveWidth, MaxWidth;
};

// The metrics an enumeration reports. A family no text has used yet is measured in a font map
// of the enumeration's own, over the same configuration and with the same context settings, so
// the figures are those its face will have: listing every family must not keep a face of each,
// with its font file mapped, for the rest of the process. The figures are kept, a few integers
// a family, so that listing again measures nothing.
class TFamilyMeasure {
public:
    TFamilyMeasure() = default;
    TFamilyMeasure(const TFamilyMeasure&) = delete;
    TFamilyMeasure& operator=(const TFamilyMeasure&) = delete;
    ~TFamilyMeasure() {
        if (FContext) g_object_unref(FContext);
        if (FMap) g_object_unref(FMap);
    }

    TFamilyMetrics Get(const LOGFONTW& L, int DpiY) {
        const TFontFaceKey key = KeyOf(L, DpiY, tkScreen);
        auto face = Faces().find(key);
        if (face != Faces().end()) return Of(*face->second);
        auto& known = Known();
        auto it = known.find(key);
        if (it != known.end()) return it->second;
        if (!FMap) {
            FMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
            pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(FMap),
                                         pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(FontMap())));
            FContext = NewContext(FMap, tkScreen);
        }
        TFontFace f;
        MeasureFace(&f, L, DpiY, tkScreen, FContext);
        pango_font_description_free(f.Desc);
        if (f.Attrs) pango_attr_list_unref(f.Attrs);
        return known.emplace(key, Of(f)).first->second;
    }

private:
    static TFamilyMetrics Of(const TFontFace& F) {
        return {F.Height, F.Ascent, F.Descent, F.Em, F.AveWidth, F.MaxWidth};
    }
    static std::map<TFontFaceKey, TFamilyMetrics>& Known() {
        static auto* m = new std::map<TFontFaceKey, TFamilyMetrics>();
        return *m;
    }
    PangoFontMap* FMap = nullptr;
    PangoContext* FContext = nullptr;
};

int Report(TDC* D, TFamilyMeasure& Measure, const TFamily& F, uint8_t Charset, FONTENUMPROCW Proc,
           intptr_t LParam) {
    ENUMLOGFONTEXW e{};
    LOGFONTW& l = e.elfLogFont;
    l.lfHeight = -12;
    l.lfWeight = FW_NORMAL;
    l.lfCharSet = Charset;
    l.lfOutPrecision = 3;
    l.lfClipPrecision = 2;
    l.lfQuality = 1;
    l.lfPitchAndFamily = F.Fixed ? FIXED_PITCH : VARIABLE_PITCH;
    for (size_t i = 0; i < F.Name.size() && i < LF_FACESIZE - 1; ++i) l.lfFaceName[i] = F.Name[i];
    for (size_t i = 0; i < F.Name.size() && i < 63; ++i) e.elfFullName[i] = F.Name[i];
    const char16_t* style = u"Regular";
    for (size_t i = 0; style[i]; ++i) e.elfStyle[i] = style[i];
    const char16_t* script = Charset == GB2312_CHARSET ? u"CHINESE_GB2312" : u"Western";
    for (size_t i = 0; script[i]; ++i) e.elfScript[i] = script[i];
    NEWTEXTMETRICW tm{};
    const TFamilyMetrics face = Measure.Get(l, D ? D->DpiY : 96);
    tm.tmHeight = face.Height;
    tm.tmAscent = face.Ascent;
    tm.tmDescent = face.Descent;
    tm.tmInternalLeading = std::max(0, face.Height - face.Em);
    tm.tmAveCharWidth = face.AveWidth;
    tm.tmMaxCharWidth = face.MaxWidth;
    tm.tmWeight = FW_NORMAL;
    tm.tmPitchAndFamily = uint8_t(TMPF_TRUETYPE | TMPF_VECTOR | (F.Fixed ? 0 : TMPF_FIXED_PITCH));
    tm.tmCharSet = Charset;
    tm.ntmSizeEM = 2048;
    tm.ntmCellHeight = UINT(face.Height);
    tm.ntmAvgWidth = UINT(face.AveWidth);
    return Proc(&e.elfLogFont, &tm, TRUETYPE_FONTTYPE, LParam);
}

}  // namespace

int EnumFontFamiliesExW(HDC DC, const LOGFONTW* Filter, FONTENUMPROCW Proc, intptr_t LParam, DWORD) {
    if (!Proc) return 0;
    TDC* d = DCOf(DC);
    std::u16string want = Filter ? FaceName(*Filter) : std::u16string();
    uint8_t charset = Filter ? Filter->lfCharSet : uint8_t(DEFAULT_CHARSET);
    int result = 1;
    TFamilyMeasure measure;
    for (const TFamily& f : Families()) {
        if (!want.empty() && !SameText(want, f.Name)) continue;
        for (uint8_t cs : {uint8_t(ANSI_CHARSET), uint8_t(GB2312_CHARSET)}) {
            if (cs == GB2312_CHARSET && !f.Chinese) continue;
            if (charset != DEFAULT_CHARSET && charset != cs) continue;
            result = Report(d, measure, f, cs, Proc, LParam);
            if (!result) return 0;
        }
    }
    return result;
}

std::vector<std::u16string> FontFamilyNames() {
    std::vector<std::u16string> names;
    for (const TFamily& f : Families()) names.push_back(f.Name.substr(0, LF_FACESIZE - 1));
    return names;
}

// The font set is fixed once the font map is made: every font list of the process shares one
// sorted copy instead of collating the names again each time a list is filled.
const std::vector<std::u16string>& SortedFontFamilyNames() {
    static const std::vector<std::u16string> sorted = [] {
        std::vector<std::u16string> names = FontFamilyNames();
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        std::stable_sort(names.begin(), names.end(), [](const std::u16string& A, const std::u16string& B) {
            const int a = ChineseAliasRank(A), b = ChineseAliasRank(B);
            if (a >= 0 && b >= 0) return a < b;
            return AnsiCompareText(A, B) < 0;
        });
        return names;
    }();
    return sorted;
}

int EnumFontFamiliesW(HDC DC, const WCHAR* Family, FONTENUMPROCW Proc, intptr_t LParam) {
    if (!Proc) return 0;
    TDC* d = DCOf(DC);
    std::u16string want = Family ? std::u16string(Family) : std::u16string();
    int result = 1;
    TFamilyMeasure measure;
    for (const TFamily& f : Families()) {
        if (!want.empty() && !SameText(want, f.Name)) continue;
        const uint8_t charset = f.Chinese && !want.empty() ? uint8_t(GB2312_CHARSET) : uint8_t(ANSI_CHARSET);
        result = Report(d, measure, f, charset, Proc, LParam);
        if (!result) return 0;
    }
    return result;
}

}  // namespace tarvex
