// The objects behind the handles of Gdi.h. Only the files of platform/gdi include this.
#pragma once

#include <cairo.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "DrawBatch.h"
#include "Gdi.h"
#include "Region.h"

typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoContext PangoContext;

namespace tarvex::gdi {

// --- Objects ----------------------------------------------------------------------------
struct TGdiObj {
    explicit TGdiObj(int AType) : Type(AType) {}
    virtual ~TGdiObj() = default;
    int Type;            // OBJ_PEN, OBJ_BRUSH, ...
    int Selections = 0;  // DCs (and saved DC states) holding it
    bool DeletePending = false;
    bool Permanent = false;  // stock objects
    int8_t StockIndex = -1;  // GetStockObject's index of a stock object
};

struct TPenObj : TGdiObj {
    TPenObj() : TGdiObj(OBJ_PEN) {}
    DWORD Style = PS_SOLID;  // full style word (type, cap, join, dash style)
    int Width = 1;
    COLORREF Color = 0;
    bool Geometric = false;
    std::vector<DWORD> UserStyle;
    int DashStyle() const { return int(Style & PS_STYLE_MASK); }
    DWORD Cap() const { return Style & PS_ENDCAP_MASK; }
    DWORD Join() const { return Style & PS_JOIN_MASK; }
};

struct TBitmapObj;

struct TBrushObj : TGdiObj {
    TBrushObj() : TGdiObj(OBJ_BRUSH) {}
    UINT Style = BS_SOLID;
    COLORREF Color = 0;
    int Hatch = 0;
    // Pattern brushes keep their own copy of the bitmap's pixels.
    cairo_surface_t* Pattern = nullptr;  // RGB24
    bool MonoPattern = false;            // 1 bits: bk colour, 0 bits: text colour
    ~TBrushObj() override;
};

struct TFontFace;  // shared by every font with the same look (see Text.cpp)

struct TFontObj : TGdiObj {
    TFontObj() : TGdiObj(OBJ_FONT) {}
    LOGFONTW Log{};
    // The face last used for this font (faces live as long as the process).
    TFontFace* Face = nullptr;
    int FaceDpi = 0, FaceKind = -1;
};

struct TPaletteObj : TGdiObj {
    TPaletteObj() : TGdiObj(OBJ_PAL) {}
    std::vector<PALETTEENTRY> Entries;
};

struct TRegionObj : TGdiObj {
    TRegionObj() : TGdiObj(OBJ_REGION) {}
    TRegion Rgn;
};

// A bitmap keeps its pixels in a cairo RGB24 surface. DIB sections of other depths and
// monochrome bitmaps also keep their bits in their own layout; the two are synchronised
// lazily (whichever was written last wins).
struct TBitmapObj : TGdiObj {
    TBitmapObj() : TGdiObj(OBJ_BITMAP) {}
    ~TBitmapObj() override;
    int Width = 0, Height = 0;
    int Bpp = 32;
    bool IsDIB = false;       // created as a DIB section
    bool TopDown = false;     // DIB rows in memory start at the top
    cairo_surface_t* Surface = nullptr;
    std::vector<uint8_t> OwnBits;  // the DIB layout, when it is not the surface itself
    uint8_t* Bits = nullptr;       // DIB bits (surface data for 32-bit DIBs)
    int Stride = 0;                // bytes per DIB row
    std::vector<RGBQUAD> Colors;   // colour table (<= 8 bpp)
    uint32_t Masks[3] = {0, 0, 0}; // BI_BITFIELDS masks for 16/32 bpp
    bool BitsNewer = false;        // bits written after the surface
    bool SurfaceNewer = false;     // surface drawn after the bits
    TBitmapObj* Self() { return this; }
    bool SeparateBits() const { return Bits && Bits != cairo_image_surface_get_data(Surface); }
};

// Handle checks: a handle is valid while its object is alive.
bool IsLiveObject(const void* Obj);
void RegisterObject(TGdiObj* Obj);
template <class T> T* Obj(HGDIOBJ H, int Type) {
    if (!H || !IsLiveObject(H)) return nullptr;
    auto* o = reinterpret_cast<TGdiObj*>(H);
    if (o->Type != Type && !(Type == OBJ_PEN && o->Type == OBJ_EXTPEN)) return nullptr;
    return static_cast<T*>(o);
}
template <class T> HGDIOBJ Handle(T* O) { return reinterpret_cast<HGDIOBJ>(static_cast<TGdiObj*>(O)); }
void AddRef(TGdiObj* O);
void Release(TGdiObj* O);  // frees an object whose deletion was pending

TBitmapObj* NewBitmap(int Width, int Height, int Bpp);
void SyncSurface(TBitmapObj* B);   // bits -> surface when the bits are newer
void SyncBits(TBitmapObj* B);      // surface -> bits when the surface is newer
void Quantize(TBitmapObj* B);      // drawn colours -> the colours the bitmap's bits can hold
TBitmapObj* DefaultMonoBitmap();   // the 1x1 bitmap of a fresh memory DC

// --- Device contexts --------------------------------------------------------------------
struct TDCState {
    TPenObj* Pen = nullptr;
    TBrushObj* Brush = nullptr;
    TFontObj* Font = nullptr;
    TPaletteObj* Palette = nullptr;
    TBitmapObj* Bitmap = nullptr;
    COLORREF TextColor = 0;
    COLORREF BkColor = 0xFFFFFF;
    COLORREF DCBrushColor = 0xFFFFFF;
    COLORREF DCPenColor = 0;
    int BkMode = OPAQUE;
    int Rop2 = R2_COPYPEN;
    int StretchMode = BLACKONWHITE;
    int PolyFillMode = ALTERNATE;
    UINT TextAlign = TA_LEFT | TA_TOP;
    int CharExtra = 0;
    TPoint ViewportOrg, WindowOrg, BrushOrg, CurPos;
    std::optional<TRegion> Clip;  // device coordinates
};

struct TPrinterDevice;  // Printers.cpp
struct TMetaRecorder;   // MetafileInternal.h

struct TDC {
    uint32_t Magic = 0x54444331;
    TDeviceKind Kind = dkMemory;
    int DpiX = 96, DpiY = 96;
    cairo_surface_t* Surface = nullptr;  // target (memory DC: the selected bitmap's)
    cairo_t* Cr = nullptr;
    bool OwnsSurface = false;
    TPoint DcOrg;                        // device (0,0) on the surface
    int PageWidth = 0, PageHeight = 0;   // paged devices: the page in device pixels
    int OffsetX = 0, OffsetY = 0;        // printers: where the printable area starts
    TPrinterDevice* Printer = nullptr;   // printer DCs: the device and its document (owned)
    TMetaRecorder* Rec = nullptr;        // metafile DCs: the records made so far (owned)
    std::optional<TRegion> SysClip;      // device coordinates
    TDCState S;
    std::vector<TDCState> Saved;
    // Derived: the clip in surface coordinates and the logical-to-surface offset.
    std::vector<TRect> Eff;
    bool EffValid = false;
    bool CairoClipValid = false;  // Eff applied to the cairo context
    TPoint Off;
    int StylePos = 0;  // position in a cosmetic pen's dash pattern
    // A path being recorded (BeginPath) or finished (EndPath): figures in logical units.
    bool PathOpen = false, PathDone = false;
    std::vector<std::vector<TPoint>> Figures;
    bool FigureOpen = false;
    std::unique_ptr<TDrawBatch> Batch;  // drawing held back on a printer's page
    ~TDC();
};

TDC* DCOf(HDC H);
inline HDC HandleOf(TDC* D) { return reinterpret_cast<HDC>(D); }
HDC NewPrinterDC(TPrinterDevice* Device);  // the DC owns the device
void DestroyPrinterDevice(TDC* D);

// Prepares a DC for drawing: draws what it holds back, brings its bitmap's surface up to
// date and applies the clip and the origin to its cairo context. Returns false when nothing
// can be drawn.
bool Prepare(TDC* D);
// The same for an operation that may join what the DC holds back: that is drawn first only
// when the clip is about to change. An operation that then does not join draws it itself.
bool PrepareBatched(TDC* D);
// Marks the selected bitmap as drawn on (its separate bits become stale).
void Drawn(TDC* D);
void UpdateEffectiveClip(TDC* D);
bool IsRaster(const TDC* D);  // an image surface whose pixels can be touched directly
// Places and sizes of a copy this far out are no picture anyone draws: copies refuse them
// (drawing and recording alike), and the sums over them stay within int.
inline bool FarCopyArguments(std::initializer_list<int> Values) {
    constexpr int kFar = 1 << 29;
    for (const int v : Values)
        if (v < -kFar || v > kFar) return true;
    return false;
}
bool IsMonoTarget(const TDC* D);
COLORREF MapForTarget(const TDC* D, COLORREF C);  // monochrome targets: nearest of black/white

// --- Pixels ------------------------------------------------------------------------------
// Surface pixel value of a colour (0x00RRGGBB) and back.
inline uint32_t ToPixel(COLORREF c) {
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF FromPixel(uint32_t p) {
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}
void SetSourceColor(cairo_t* Cr, COLORREF C);

// Per-pixel raster work on image surfaces. A paint source gives the pattern colour of a
// surface pixel (solid colour or brush tile aligned to the brush origin).
struct TPaintSource {
    uint32_t Solid = 0;          // pixel value when Tile is null
    const uint32_t* Tile = nullptr;
    int TileW = 0, TileH = 0, TileStride = 0;  // stride in pixels
    const uint8_t* TileMask = nullptr;         // hatch: 1 = drawn; 0 = transparent gap
    int OrgX = 0, OrgY = 0;                    // surface position of tile (0,0)
    uint32_t At(int X, int Y) const;
    bool Transparent(int X, int Y) const;
    std::vector<uint32_t> Storage;
    std::vector<uint8_t> MaskStorage;
};
// Builds the source for the DC's current brush (or another); false for a null brush.
bool BrushSource(TDC* D, TBrushObj* B, TPaintSource& Out, bool HonourBkMode);
// Applies a binary raster operation (R2_*) with Src on every pixel of Rects (surface
// coordinates, already clipped).
void Rop2Rects(TDC* D, const std::vector<TRect>& Rects, const TPaintSource& Src, int Rop2);
// The same on one surface rectangle, clipped here: no list is made (lines and cell frames).
void Rop2Clipped(TDC* D, const TRect& SurfaceRect, const TPaintSource& Src, int Rop2);
// The same on the pixels set in an A8 mask covering Bounds.
void Rop2Mask(TDC* D, cairo_surface_t* Mask, TRect Bounds, const TPaintSource& Src, int Rop2);
// The pixels of an A8 coverage: Width bytes a row, Height rows, Stride bytes apart.
struct TCoverage {
    const uint8_t* Bits = nullptr;
    int Stride = 0, Width = 0, Height = 0;
};
// The coverage of an A8 image surface (false for any other surface).
bool CoverageOf(cairo_surface_t* A8, TCoverage& Out);
// Lays Color over the surface through an A8 coverage whose top-left is at (X, Y) on the
// surface, within the DC's clip and Clip (surface coordinates, none when null): the
// composite cairo makes of a solid source through a mask, without its per-call set-up.
void CoverageOver(TDC* D, const TCoverage& Coverage, int X, int Y, const TRect* Clip, COLORREF Color);
// A glyph's coverage, with the pixels it gave when last laid in Src over a plain Under: a
// glyph on a plain fill is copied from there instead of blended again.
struct TKeptCoverage {
    TCoverage Coverage;
    uint32_t Src = 0, Under = 0;
    std::unique_ptr<uint32_t[]> Over;  // Stride x Height pixels, made on first use
};
// A kept coverage whose top-left lies at (X, Y) from a line's origin.
struct TPlacedCoverage {
    TKeptCoverage* Kept;
    int X, Y;
};
// Lays Color through N placed coverages, none of whose inked pixels overlap another's, with
// the line's origin at (X, Y) on the surface; Box (from the origin) holds them all. Clipped
// as CoverageOver: the same pixels as the coverages added up into one and laid once.
void CoveragesOver(TDC* D, const TPlacedCoverage* Covers, size_t N, int X, int Y, const TRect& Box, const TRect* Clip,
                   COLORREF Color);
// One row of it: N pixels of Dst under the opaque pixel Src through N coverage bytes, each
// channel Src * c / 255 + Dst * (255 - c) / 255 rounded as pixman does, to the bit.
void CoverRow(uint32_t* Dst, const uint8_t* Cover, int N, uint32_t Src);
std::vector<TRect> ClipRects(TDC* D, const TRect& SurfaceRect);
// Path recording: true when the call went into the open path instead of drawing.
bool PathMoveTo(TDC* D, TPoint P);
bool PathLineTo(TDC* D, TPoint From, TPoint To);
bool PathFigure(TDC* D, const std::vector<TPoint>& Closed);
bool PointVisible(TDC* D, int SX, int SY);

// --- Text ----------------------------------------------------------------------------------
// The pango context of a kind of text (screen, monochrome screen, print) and the shared
// font description of a logical font at a resolution; both live as long as the process.
int TextKindOf(TDC* D);
int TextKindOf(TDeviceKind Kind);
PangoContext* TextContext(int Kind);
PangoFontDescription* FontDescription(const LOGFONTW& LogFont, int DpiY, int Kind);
// Only the family, style and em of a logical font (lfHeight negative: the em in pixels),
// without measuring it: for text whose lines are stacked by their own rules.
PangoFontDescription* EmFontDescription(const LOGFONTW& LogFont);
// The lines kept shaped, their bound, and how many were let go to keep within it.
size_t ShapedLineCount();
size_t ShapedLineLimit();
uint64_t ShapedLinesLetGo();
// While on, lines are shaped through a layout only, never by the shorter ways: the measure
// those are checked against. Off by default.
void ShapeThroughLayoutOnly(bool On);
// While on, lines are drawn through cairo's glyph drawing only, never from kept coverages:
// the pixels those are checked against. Off by default.
void DrawLinesThroughCairoOnly(bool On);

// Cairo helpers: a pattern for a brush honouring the brush origin (null for a null brush).
cairo_pattern_t* BrushPattern(TDC* D, TBrushObj* B, bool HonourBkMode);
void FillSurfaceRects(TDC* D, const std::vector<TRect>& Rects, TBrushObj* B, int Rop2,
                      bool HonourBkMode);
// One surface rectangle, cut to the clip, as FillSurfaceRects fills it: a raster target is
// painted piece by piece without a list of the pieces.
void FillSurfaceRect(TDC* D, const TRect& SurfaceRect, TBrushObj* B, int Rop2, bool HonourBkMode);

}  // namespace tarvex::gdi
