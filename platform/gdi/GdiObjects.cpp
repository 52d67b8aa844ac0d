// Drawing objects: creation, handle checks, reference counts while selected, stock objects
// and GetObject.
#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "MetafileInternal.h"

namespace tarvex {

using namespace gdi;

namespace gdi {

namespace {
// The set is allocated on first use and never freed, so objects can be registered or deleted from
// static constructors and destructors in whatever order those run.
std::unordered_set<const void*>& Live() {
    static auto* s = new std::unordered_set<const void*>();
    return *s;
}
// The objects found last: painting a cell selects its pen, brush and font and the ones
// they replace over and over, and a grid's lines their own pen besides.
constexpr unsigned kLastLive = 8;
// A ring of addresses already confirmed live, asked before the hash set. Empty slots are null,
// which cannot match because IsLiveObject turns null away first. A dead address must not stay
// here, since a hit is final.
const void* LastLive[kLastLive] = {};
// Only counts up. When it overflows it wraps at a multiple of kLastLive, so the ring goes on in
// order.
unsigned NextLast = 0;
}  // namespace

// Compares addresses and reads nothing through the pointer, so a handle whose object is gone may
// be passed. Only successes enter the ring: a dead handle costs a set lookup each time.
bool IsLiveObject(const void* O) {
    if (!O) return false;
    for (const void* l : LastLive)
        if (l == O) return true;
    if (!Live().count(O)) return false;
    LastLive[NextLast++ % kLastLive] = O;
    return true;
}
// Needed before a handle is given out: until then Obj, DeleteObject and GetObjectW take it for
// dead. The address kept is that of the TGdiObj base, the same one Handle makes the handle from.
void RegisterObject(TGdiObj* O) { Live().insert(static_cast<const void*>(O)); }

// An object made permanent by MakeGdiObjectPermanent keeps the index -1, so it gives the same
// answer as an ordinary one.
int StockIndexOf(const TGdiObj* O) { return O && O->Permanent ? O->StockIndex : -1; }

// The one place that frees an object. The recorder is told while the object is still whole; then
// the address must leave both the set and the ring, as either alone would still call it live. The
// virtual destructor frees what the derived type owns.
static void Destroy(TGdiObj* O) {
    ForgetRecordedObject(O);
    Live().erase(static_cast<const void*>(O));
    for (const void*& l : LastLive)
        if (l == O) l = nullptr;
    delete O;
}

void AddRef(TGdiObj* O) {
    if (O) ++O->Selections;
}

// The object may be gone on return, so callers must drop their pointer. Example: a pen held twice
// and then deleted is pending with Selections 2; the first Release leaves 1, the second reaches 0
// and destroys it.
void Release(TGdiObj* O) {
    if (!O) return;
    if (O->Selections > 0) --O->Selections;
    if (O->Selections == 0 && O->DeletePending && !O->Permanent) Destroy(O);
}

TBrushObj::~TBrushObj() {
    if (Pattern) cairo_surface_destroy(Pattern);
}

}  // namespace gdi

// Drops the top byte without looking in a palette: 0x02FF8040 gives 0x00FF8040.
COLORREF ColorRefToRGB(COLORREF Color) { return Color & 0x00FFFFFF; }

int GetObjectType(HGDIOBJ H) {
    if (!H || !IsLiveObject(H)) return 0;
    auto* o = reinterpret_cast<gdi::TGdiObj*>(H);
    // Type stays OBJ_PEN for every pen made here; the extended type is worked out on request from
    // Geometric. A cosmetic pen from ExtCreatePen therefore reports OBJ_PEN.
    if (o->Type == OBJ_PEN && static_cast<TPenObj*>(o)->Geometric) return OBJ_EXTPEN;
    return o->Type;
}

BOOL DeleteObject(HGDIOBJ H) {
    if (!H || !IsLiveObject(H)) return 0;
    auto* o = reinterpret_cast<gdi::TGdiObj*>(H);
    // Deleting a stock object reports success and changes nothing, so the cached handle in
    // GetStockObject stays good.
    if (o->Permanent) return 1;
    // Until the last Release the object stays registered, so its handle still passes IsLiveObject
    // and can be queried.
    if (o->Selections > 0) {
        o->DeletePending = true;  // freed when the last DC lets it go
        return 1;
    }
    Destroy(o);
    return 1;
}

void MakeGdiObjectPermanent(HGDIOBJ H) {
    if (H && IsLiveObject(H)) reinterpret_cast<gdi::TGdiObj*>(H)->Permanent = true;
}

// --- Pens -------------------------------------------------------------------------------

HPEN CreatePen(int Style, int Width, COLORREF Color) {
    auto* p = new TPenObj();
    int dash = Style & PS_STYLE_MASK;
    // Styles past PS_INSIDEFRAME, such as PS_USERSTYLE, need data that only ExtCreatePen takes.
    if (dash > PS_INSIDEFRAME) dash = PS_SOLID;
    if (Width < 0) Width = 0;
    // Widths 0 and 1 both end as a one-pixel cosmetic pen, because Geometric is set only above 1.
    p->Width = Width == 0 ? 1 : Width;
    // A wide pen is geometric with round caps and joins; a wide broken pen is solid.
    p->Geometric = Width > 1;
    // PS_NULL and PS_INSIDEFRAME lie outside this range and survive at any width. A PS_DOT pen of
    // width 3 becomes solid, one of width 1 stays dotted.
    if (p->Geometric && dash >= PS_DASH && dash <= PS_DASHDOTDOT) dash = PS_SOLID;
    // The round cap and round join flags are zero, so PS_GEOMETRIC alone makes Cap() and Join()
    // answer round.
    p->Style = DWORD(dash) | (p->Geometric ? PS_GEOMETRIC : 0);
    p->Color = Color;
    RegisterObject(p);
    return static_cast<HPEN>(Handle(p));
}

HPEN CreatePenIndirect(const LOGPEN* L) {
    if (!L) return nullptr;
    // Only X of the width point counts; Y is ignored.
    return CreatePen(int(L->lopnStyle), L->lopnWidth.X, L->lopnColor);
}

HPEN ExtCreatePen(DWORD Style, DWORD Width, const LOGBRUSH* Brush, DWORD StyleCount,
                  const DWORD* StyleEntries) {
    if (!Brush) return nullptr;
    bool geometric = (Style & PS_TYPE_MASK) == PS_GEOMETRIC;
    int dash = int(Style & PS_STYLE_MASK);
    if (dash > PS_ALTERNATE) return nullptr;
    if (!geometric && Width != 1) return nullptr;  // cosmetic pens are one pixel wide
    if (dash == PS_USERSTYLE && (StyleCount == 0 || StyleCount > 16 || !StyleEntries))
        return nullptr;
    if (dash == PS_ALTERNATE && geometric) return nullptr;
    // Every refusal comes before this allocation, so the early returns have nothing to free.
    auto* p = new TPenObj();
    p->Geometric = geometric;
    // The upper bound is applied while the value is still unsigned; cast first, 0xFFFFFFFF would
    // turn into -1 and end as 1 instead of 100000. Width 0 becomes 1.
    p->Width = geometric ? std::max<int>(1, int(std::min<DWORD>(Width, 100000))) : 1;
    p->Style = Style;
    p->Color = Brush->lbStyle == BS_NULL ? 0 : Brush->lbColor;
    // A null brush makes a null pen: only the dash style is replaced, the type, cap and join bits
    // stay.
    if (Brush->lbStyle == BS_NULL) p->Style = (Style & ~PS_STYLE_MASK) | PS_NULL;
    // The entries are copied, so the caller's array need not outlive the call.
    if (dash == PS_USERSTYLE) p->UserStyle.assign(StyleEntries, StyleEntries + StyleCount);
    RegisterObject(p);
    return static_cast<HPEN>(Handle(p));
}

// --- Brushes ----------------------------------------------------------------------------

HBRUSH CreateSolidBrush(COLORREF Color) {
    auto* b = new TBrushObj();
    b->Style = BS_SOLID;
    b->Color = Color;
    RegisterObject(b);
    return static_cast<HBRUSH>(Handle(b));
}

HBRUSH CreateHatchBrush(int Hatch, COLORREF Color) {
    if (Hatch < HS_HORIZONTAL || Hatch > HS_DIAGCROSS) return nullptr;
    auto* b = new TBrushObj();
    b->Style = BS_HATCHED;
    b->Hatch = Hatch;
    b->Color = Color;
    RegisterObject(b);
    return static_cast<HBRUSH>(Handle(b));
}

HBRUSH CreatePatternBrush(HBITMAP Bitmap) {
    auto* bm = Obj<TBitmapObj>(Bitmap, OBJ_BITMAP);
    if (!bm || bm->Width <= 0 || bm->Height <= 0) return nullptr;
    // The copy below reads the surface, so that must first show what the bitmap really holds:
    // drawn colours cut to its depth, and bits written directly brought over.
    Quantize(bm);
    SyncSurface(bm);
    auto* b = new TBrushObj();
    b->Style = BS_PATTERN;
    // A one-bit bitmap with a colour table has colours of its own and is copied as it looks; only
    // one without a table takes the DC's text and background colours.
    b->MonoPattern = bm->Bpp == 1 && bm->Colors.empty();
    // Large bitmaps tile too; the original used their top-left 8x8 on old systems only.
    b->Pattern = cairo_image_surface_create(CAIRO_FORMAT_RGB24, bm->Width, bm->Height);
    cairo_t* cr = cairo_create(b->Pattern);
    cairo_set_source_surface(cr, bm->Surface, 0, 0);
    // SOURCE replaces the new surface's pixels outright instead of blending over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Cairo requires a flush before a surface's pixel memory is read directly.
    cairo_surface_flush(b->Pattern);
    RegisterObject(b);
    return static_cast<HBRUSH>(Handle(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* L) {
    if (!L) return nullptr;
    switch (L->lbStyle) {
        case BS_SOLID: return CreateSolidBrush(L->lbColor);
        case BS_HATCHED: return CreateHatchBrush(int(L->lbHatch), L->lbColor);
        case BS_PATTERN:
        case BS_PATTERN8X8:
            // For pattern styles lbHatch carries the bitmap handle, not a hatch number. A handle
            // that is no live bitmap gives null.
            return CreatePatternBrush(reinterpret_cast<HBITMAP>(L->lbHatch));
        case BS_NULL: {
            auto* b = new TBrushObj();
            b->Style = BS_NULL;
            RegisterObject(b);
            return static_cast<HBRUSH>(Handle(b));
        }
        default: return nullptr;
    }
}

// --- Fonts ------------------------------------------------------------------------------

HFONT CreateFontIndirectW(const LOGFONTW* L) {
    if (!L) return nullptr;
    auto* f = new TFontObj();
    f->Log = *L;
    // A caller's name may fill the whole array; ending it here keeps later readers of the name
    // inside it.
    f->Log.lfFaceName[LF_FACESIZE - 1] = 0;
    RegisterObject(f);
    return static_cast<HFONT>(Handle(f));
}

HFONT CreateFontW(int Height, int Width, int Escapement, int Orientation, int Weight,
                  DWORD Italic, DWORD Underline, DWORD StrikeOut, DWORD CharSet,
                  DWORD OutPrecision, DWORD ClipPrecision, DWORD Quality, DWORD PitchAndFamily,
                  const WCHAR* FaceName) {
    LOGFONTW l{};
    l.lfHeight = Height;
    l.lfWidth = Width;
    l.lfEscapement = Escapement;
    l.lfOrientation = Orientation;
    l.lfWeight = Weight;
    // Compared with zero rather than narrowed: a flag of 256 would be cut to 0 in a byte field.
    l.lfItalic = Italic != 0;
    l.lfUnderline = Underline != 0;
    l.lfStrikeOut = StrikeOut != 0;
    l.lfCharSet = uint8_t(CharSet);
    l.lfOutPrecision = uint8_t(OutPrecision);
    l.lfClipPrecision = uint8_t(ClipPrecision);
    l.lfQuality = uint8_t(Quality);
    l.lfPitchAndFamily = uint8_t(PitchAndFamily);
    // Stops one short of the array, whose last element is already zero from the initialiser. A
    // null FaceName leaves the name empty.
    for (int i = 0; FaceName && FaceName[i] && i < LF_FACESIZE - 1; ++i)
        l.lfFaceName[i] = FaceName[i];
    return CreateFontIndirectW(&l);
}

// --- Palettes ---------------------------------------------------------------------------

HPALETTE CreatePalette(const LOGPALETTE* L) {
    // 0x300 is the only version a LOGPALETTE may carry. Empty palettes are refused too.
    if (!L || L->palVersion != 0x300 || L->palNumEntries == 0) return nullptr;
    auto* p = new TPaletteObj();
    p->Entries.assign(L->palPalEntry, L->palPalEntry + L->palNumEntries);
    RegisterObject(p);
    return static_cast<HPALETTE>(Handle(p));
}

namespace {
// The twenty static colours of the default palette: ten at each end of a 256-entry one.
const PALETTEENTRY kSystem20[20] = {
    {0, 0, 0, 0},       {0x80, 0, 0, 0},    {0, 0x80, 0, 0},       {0x80, 0x80, 0, 0},
    {0, 0, 0x80, 0},    {0x80, 0, 0x80, 0}, {0, 0x80, 0x80, 0},    {0xC0, 0xC0, 0xC0, 0},
    {0xC0, 0xDC, 0xC0, 0}, {0xA6, 0xCA, 0xF0, 0},
    {0xFF, 0xFB, 0xF0, 0}, {0xA0, 0xA0, 0xA4, 0}, {0x80, 0x80, 0x80, 0}, {0xFF, 0, 0, 0},
    {0, 0xFF, 0, 0},    {0xFF, 0xFF, 0, 0}, {0, 0, 0xFF, 0},       {0xFF, 0, 0xFF, 0},
    {0, 0xFF, 0xFF, 0}, {0xFF, 0xFF, 0xFF, 0}};
}  // namespace

HPALETTE CreateHalftonePalette(HDC) {
    // The 20 static colours around a 6x6x6 colour cube and a grey ramp: 256 entries.
    std::vector<PALETTEENTRY> e(kSystem20, kSystem20 + 10);
    // Levels are 51 apart, from 0 to 255. After the ten static colours, (r, g, b) sits at index 10
    // + 36r + 6g + b, and the cube ends at 226 entries.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                e.push_back({uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51), 0});
    // Twenty greys fill 226 up to 246, from 11 to 220, leaving room for the last ten static
    // colours.
    for (int i = 1; e.size() < 246; ++i) {
        uint8_t v = uint8_t(std::min(255, i * 11));
        e.push_back({v, v, v, 0});
    }
    e.insert(e.end(), kSystem20 + 10, kSystem20 + 20);
    auto* p = new TPaletteObj();
    p->Entries = std::move(e);
    RegisterObject(p);
    return static_cast<HPALETTE>(Handle(p));
}

UINT GetPaletteEntries(HPALETTE Pal, UINT Start, UINT Count, PALETTEENTRY* Entries) {
    auto* p = Obj<TPaletteObj>(Pal, OBJ_PAL);
    if (!p) return 0;
    UINT n = UINT(p->Entries.size());
    // Without a buffer the call asks for the palette's size, and Start and Count are ignored.
    if (!Entries) return n;
    if (Start >= n) return 0;
    // Start is below n here, so the subtraction cannot wrap, while Start + Count could. With 20
    // entries, Start 15 and Count 10, five are copied.
    Count = std::min(Count, n - Start);
    std::copy_n(p->Entries.begin() + Start, Count, Entries);
    return Count;
}

UINT SetPaletteEntries(HPALETTE Pal, UINT Start, UINT Count, const PALETTEENTRY* Entries) {
    auto* p = Obj<TPaletteObj>(Pal, OBJ_PAL);
    if (!p || !Entries) return 0;
    UINT n = UINT(p->Entries.size());
    if (Start >= n) return 0;
    // Cut in the same way as when reading: entries past the end are dropped and the palette never
    // grows.
    Count = std::min(Count, n - Start);
    std::copy_n(Entries, Count, p->Entries.begin() + Start);
    return Count;
}

UINT GetNearestPaletteIndex(HPALETTE Pal, COLORREF C) {
    auto* p = Obj<TPaletteObj>(Pal, OBJ_PAL);
    if (!p || p->Entries.empty()) return CLR_INVALID;
    UINT best = 0;
    // Larger than the greatest possible distance, 3 * 255 * 255 = 195075, so the first entry
    // always replaces it.
    int bestD = 1 << 30;
    for (UINT i = 0; i < p->Entries.size(); ++i) {
        const auto& e = p->Entries[i];
        int dr = e.peRed - GetRValue(C), dg = e.peGreen - GetGValue(C), db = e.peBlue - GetBValue(C);
        int d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index on a tie: black stands at 0 and 10 in the
        // halftone palette, and 0 is returned.
        if (d < bestD) { bestD = d; best = i; }
    }
    return best;
}

// --- Stock objects ----------------------------------------------------------------------

HGDIOBJ GetStockObject(int Index) {
    // Each object is made when first asked for and then kept, so an index gives the same handle
    // every time.
    static HGDIOBJ stock[20] = {};
    if (Index < 0 || Index >= 20) return nullptr;
    if (stock[Index]) return stock[Index];
    HGDIOBJ h = nullptr;
    auto font = [](const char16_t* face, int height, int pitch) {
        LOGFONTW l{};
        l.lfHeight = height;
        l.lfWeight = FW_NORMAL;
        l.lfCharSet = DEFAULT_CHARSET;
        l.lfPitchAndFamily = uint8_t(pitch);
        // Unbounded, so a face name passed here must be shorter than LF_FACESIZE.
        for (int i = 0; face[i]; ++i) l.lfFaceName[i] = face[i];
        return static_cast<HGDIOBJ>(CreateFontIndirectW(&l));
    };
    switch (Index) {
        case WHITE_BRUSH: h = CreateSolidBrush(RGB(255, 255, 255)); break;
        case LTGRAY_BRUSH: h = CreateSolidBrush(RGB(192, 192, 192)); break;
        case GRAY_BRUSH: h = CreateSolidBrush(RGB(128, 128, 128)); break;
        case DKGRAY_BRUSH: h = CreateSolidBrush(RGB(64, 64, 64)); break;
        case BLACK_BRUSH: h = CreateSolidBrush(RGB(0, 0, 0)); break;
        case NULL_BRUSH: {
            LOGBRUSH lb{BS_NULL, 0, 0};
            h = CreateBrushIndirect(&lb);
            break;
        }
        // Same colour as WHITE_BRUSH but an object of its own; StockIndexOf is what tells the two
        // apart. DC_PEN and BLACK_PEN differ in the same way.
        case DC_BRUSH: h = CreateSolidBrush(RGB(255, 255, 255)); break;
        case WHITE_PEN: h = CreatePen(PS_SOLID, 0, RGB(255, 255, 255)); break;
        case BLACK_PEN: h = CreatePen(PS_SOLID, 0, RGB(0, 0, 0)); break;
        case NULL_PEN: h = CreatePen(PS_NULL, 0, 0); break;
        case DC_PEN: h = CreatePen(PS_SOLID, 0, 0); break;
        case OEM_FIXED_FONT:
        case ANSI_FIXED_FONT:
        case SYSTEM_FIXED_FONT: h = font(u"Courier New", -13, FIXED_PITCH | FF_MODERN); break;
        case ANSI_VAR_FONT:
        case SYSTEM_FONT:
        case DEVICE_DEFAULT_FONT:
        case DEFAULT_GUI_FONT: h = font(u"宋体", -12, DEFAULT_PITCH); break;
        case DEFAULT_PALETTE: {
            auto* p = new TPaletteObj();
            p->Entries.assign(kSystem20, kSystem20 + 20);
            RegisterObject(p);
            h = Handle(p);
            break;
        }
        default: return nullptr;
    }
    // Set before the handle is cached: the table keeps it for good, so neither DeleteObject nor
    // Release may free the object.
    reinterpret_cast<gdi::TGdiObj*>(h)->Permanent = true;
    reinterpret_cast<gdi::TGdiObj*>(h)->StockIndex = int8_t(Index);
    stock[Index] = h;
    return h;
}

// --- GetObject --------------------------------------------------------------------------

int GetObjectW(HGDIOBJ H, int Size, void* Buffer) {
    if (!H || !IsLiveObject(H)) return 0;
    auto* o = reinterpret_cast<gdi::TGdiObj*>(H);
    // Without a buffer it returns the full size needed. Otherwise it copies at most Size bytes,
    // possibly only the start of the structure, and returns how many; a Size of zero or less
    // copies nothing.
    auto put = [&](const void* src, int n) {
        if (!Buffer) return n;
        n = std::min(n, Size);
        if (n <= 0) return 0;
        std::memcpy(Buffer, src, size_t(n));
        return n;
    };
    switch (o->Type) {
        case OBJ_PEN: {
            auto* p = static_cast<TPenObj*>(o);
            // Pens that a LOGPEN cannot describe come back as EXTLOGPEN. That includes pens from
            // CreatePen wider than 1, so callers should ask for the size first.
            if (p->Geometric || (p->Style & ~PS_STYLE_MASK) != 0 || !p->UserStyle.empty()) {
                EXTLOGPEN e{};
                e.elpPenStyle = p->Style;
                e.elpWidth = DWORD(p->Width);
                e.elpBrushStyle = BS_SOLID;
                e.elpColor = p->Color;
                e.elpNumEntries = DWORD(p->UserStyle.size());
                return put(&e, int(sizeof e));
            }
            LOGPEN l{p->Style, {p->Width, 0}, p->Color};
            return put(&l, int(sizeof l));
        }
        case OBJ_BRUSH: {
            auto* b = static_cast<TBrushObj*>(o);
            LOGBRUSH l{b->Style, b->Color, uintptr_t(b->Hatch)};
            return put(&l, int(sizeof l));
        }
        case OBJ_FONT: return put(&static_cast<TFontObj*>(o)->Log, int(sizeof(LOGFONTW)));
        case OBJ_PAL: {
            // A palette answers with just its entry count in two bytes; GetPaletteEntries gives
            // the colours.
            uint16_t n = uint16_t(static_cast<TPaletteObj*>(o)->Entries.size());
            return put(&n, 2);
        }
        case OBJ_BITMAP: {
            auto* b = static_cast<TBitmapObj*>(o);
            DIBSECTION ds{};
            ds.dsBm.bmType = 0;
            ds.dsBm.bmWidth = b->Width;
            ds.dsBm.bmHeight = b->Height;
            ds.dsBm.bmPlanes = 1;
            ds.dsBm.bmBitsPixel = uint16_t(b->Bpp);
            if (b->IsDIB) {
                // The caller gets the Bits pointer below and may read through it, so anything
                // drawn on the surface must reach the bits first.
                SyncBits(b);
                // DIB rows are padded to four bytes: 10 pixels at 24 bits are 240 bits, which
                // takes 8 words or 32 bytes.
                ds.dsBm.bmWidthBytes = ((b->Width * b->Bpp + 31) / 32) * 4;
                ds.dsBm.bmBits = b->Bits;
                ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
                ds.dsBmih.biWidth = b->Width;
                // A negative height is how a DIB header says that rows start at the top.
                ds.dsBmih.biHeight = b->TopDown ? -b->Height : b->Height;
                ds.dsBmih.biPlanes = 1;
                ds.dsBmih.biBitCount = uint16_t(b->Bpp);
                ds.dsBmih.biCompression = b->Masks[0] ? BI_BITFIELDS : BI_RGB;
                ds.dsBmih.biSizeImage = uint32_t(ds.dsBm.bmWidthBytes) * uint32_t(b->Height);
                ds.dsBmih.biClrUsed = uint32_t(b->Colors.size());
                std::memcpy(ds.dsBitfields, b->Masks, sizeof ds.dsBitfields);
                // A smaller buffer falls through and gets only the BITMAP part, with bmBits filled
                // in. A null buffer reports the DIBSECTION size.
                if (Size >= int(sizeof(DIBSECTION)) || !Buffer) return put(&ds, int(sizeof ds));
            } else {
                // Other bitmaps have rows padded to two bytes: 10 pixels at 1 bit take 2 bytes.
                // bmBits stays null for them.
                ds.dsBm.bmWidthBytes = ((b->Width * b->Bpp + 15) / 16) * 2;
            }
            return put(&ds.dsBm, int(sizeof(BITMAP)));
        }
        case OBJ_REGION: return 0;
        default: return 0;
    }
}

}  // namespace tarvex
