// Device contexts: creation, attributes, origins, saved states, selection and clipping.
#include <algorithm>
#include <unordered_set>

#include <cairo-pdf.h>

#include "MetafileInternal.h"
#include "Printers.h"

namespace tarvex {

using namespace gdi;

namespace gdi {

namespace {

// Creates and destroys device contexts and keeps the state that drawing reads: selected objects,
// attributes, origins and clip. Handles resolve through a registry of live contexts. Setters
// change the current state, report to the recorder where the call has a record, and either refresh
// the cairo matrix or mark the clip stale. Prepare or PrepareBatched must run before drawing: they
// bring the effective clip and cairo's copy of it up to date. Saved states are full copies that
// hold their own object references.
std::unordered_set<const void*>& LiveDCs() {
    // Allocated once and never freed, so the registry still exists while other static objects are
    // being destroyed at exit.
    static auto* s = new std::unordered_set<const void*>();
    return *s;
}

// The DC found last: a painting asks for the same one thousands of times in a row.
const void* LastDC = nullptr;

// Process-wide metrics for contexts that have no better source of size or resolution.
struct TScreen {
    int Width = 1920, Height = 1080, Dpi = 96;
};
TScreen& Screen() {
    static TScreen s;
    return s;
}

// Off turns logical into surface coordinates: with DcOrg 100, viewport 10 and window 30 it is 80,
// so logical 30 lands at 110. Must run after any change to these origins or to Cr. The matrix is
// rebuilt from identity, so nothing else put on it survives.
void ApplyMatrix(TDC* D) {
    D->Off = {D->DcOrg.X + D->S.ViewportOrg.X - D->S.WindowOrg.X,
              D->DcOrg.Y + D->S.ViewportOrg.Y - D->S.WindowOrg.Y};
    if (D->Cr) {
        cairo_identity_matrix(D->Cr);
        cairo_translate(D->Cr, D->Off.X, D->Off.Y);
    }
}

// The new reference is taken before the old one is dropped; otherwise selecting the object already
// in the slot could destroy it.
void SelectInto(TGdiObj*& Slot, TGdiObj* O) {
    AddRef(O);
    TGdiObj* old = Slot;
    Slot = O;
    Release(old);
}

// Copying a TDCState copies bare pointers, so each copy needs references of its own, given back by
// ReleaseState.
void RetainState(TDCState& S) {
    AddRef(S.Pen); AddRef(S.Brush); AddRef(S.Font); AddRef(S.Palette); AddRef(S.Bitmap);
}
void ReleaseState(TDCState& S) {
    Release(S.Pen); Release(S.Brush); Release(S.Font); Release(S.Palette); Release(S.Bitmap);
    S.Pen = nullptr; S.Brush = nullptr; S.Font = nullptr; S.Palette = nullptr; S.Bitmap = nullptr;
}

// Stock objects are referenced like any others, so ReleaseState can treat all states alike. The
// bitmap is left to the caller, as only memory DCs have one.
void DefaultState(TDC* D) {
    TDCState& s = D->S;
    s.Pen = Obj<TPenObj>(GetStockObject(BLACK_PEN), OBJ_PEN);
    s.Brush = Obj<TBrushObj>(GetStockObject(WHITE_BRUSH), OBJ_BRUSH);
    s.Font = Obj<TFontObj>(GetStockObject(SYSTEM_FONT), OBJ_FONT);
    s.Palette = Obj<TPaletteObj>(GetStockObject(DEFAULT_PALETTE), OBJ_PAL);
    AddRef(s.Pen); AddRef(s.Brush); AddRef(s.Font); AddRef(s.Palette);
}

// Points the cairo context at the surface of the selected bitmap.
void AttachBitmapSurface(TDC* D) {
    if (D->Kind != dkMemory) return;
    if (D->Cr) cairo_destroy(D->Cr);
    D->Cr = nullptr;
    D->Surface = D->S.Bitmap ? D->S.Bitmap->Surface : nullptr;
    if (D->Surface) D->Cr = cairo_create(D->Surface);
    D->EffValid = false;
    ApplyMatrix(D);
}

}  // namespace

// A memory DC borrows its surface from the selected bitmap, so only DCs with OwnsSurface drop a
// surface reference here.
TDC::~TDC() {
    if (Cr) cairo_destroy(Cr);
    if (OwnsSurface && Surface) cairo_surface_destroy(Surface);
}

// A handle is the object's own address, so it is looked up before being dereferenced; unknown or
// deleted handles give null. The LastDC shortcut skips the lookup and holds only as long as
// DeleteDC clears it.
TDC* DCOf(HDC H) {
    if (H && H == LastDC) return reinterpret_cast<TDC*>(H);
    if (!H || !LiveDCs().count(H)) return nullptr;
    LastDC = H;
    return reinterpret_cast<TDC*>(H);
}

// Only these two formats are accepted because direct pixel access treats each pixel as one 32-bit
// word.
bool IsRaster(const TDC* D) {
    return D->Surface && cairo_surface_get_type(D->Surface) == CAIRO_SURFACE_TYPE_IMAGE &&
           (cairo_image_surface_get_format(D->Surface) == CAIRO_FORMAT_RGB24 ||
            cairo_image_surface_get_format(D->Surface) == CAIRO_FORMAT_ARGB32);
}

// A 1-bit bitmap with a colour table counts as a colour target, since its two values need not be
// black and white.
bool IsMonoTarget(const TDC* D) {
    return D->Kind == dkMemory && D->S.Bitmap && D->S.Bitmap->Bpp == 1 && D->S.Bitmap->Colors.empty();
}

COLORREF MapForTarget(const TDC* D, COLORREF C) {
    C &= 0xFFFFFF;
    if (!IsMonoTarget(D)) return C;
    // The two colours of a monochrome bitmap: whichever is nearer.
    int sum = GetRValue(C) + GetGValue(C) + GetBValue(C);
    // The components add up to at most 765, so the cut is near the middle: 0x808080 sums to 384
    // and becomes white, 0x7F7F7F to 381 and becomes black.
    return sum >= 384 ? 0xFFFFFF : 0;
}

void SetSourceColor(cairo_t* Cr, COLORREF C) {
    cairo_set_source_rgb(Cr, GetRValue(C) / 255.0, GetGValue(C) / 255.0, GetBValue(C) / 255.0);
}

// Intersects the surface bounds, the system clip and the selected clip into Eff, in surface
// coordinates. Cairo's copy is declared stale every time, because it has to follow Eff. A DC that
// leaves early has an empty Eff, which means nothing is visible.
void UpdateEffectiveClip(TDC* D) {
    D->Eff.clear();
    D->EffValid = true;
    D->CairoClipValid = false;
    // A printer outside its pages and a metafile DC draw on no surface, but their clip
    // still answers as on a page without limits.
    if (!D->Surface && D->Kind != dkPrinter && D->Kind != dkMetafile) return;
    int w = 0, h = 0;
    if (D->Surface && cairo_surface_get_type(D->Surface) == CAIRO_SURFACE_TYPE_IMAGE) {
        w = cairo_image_surface_get_width(D->Surface);
        h = cairo_image_surface_get_height(D->Surface);
    } else {
        // Vector targets: limited by their page only (within what cairo's fixed-point
        // coordinates hold at a printer's device scale).
        w = h = 1 << 22;
    }
    TRect bounds{0, 0, w, h};
    // The common case without clips needs no region arithmetic.
    if (!D->SysClip && !D->S.Clip) {
        D->Eff.push_back(bounds);
        return;
    }
    TRegion r(bounds);
    if (D->SysClip) {
        TRegion s = *D->SysClip;
        // Both clips are stored relative to the DC's origin. A copy is shifted, so the stored
        // region stays valid when the origin moves.
        s.Offset(D->DcOrg.X, D->DcOrg.Y);
        r = TRegion::Combine(r, s, TRegion::opAnd);
    }
    if (D->S.Clip) {
        TRegion c = *D->S.Clip;
        c.Offset(D->DcOrg.X, D->DcOrg.Y);
        r = TRegion::Combine(r, c, TRegion::opAnd);
    }
    D->Eff = r.Rects();
}

// Gives the cairo context the clip of Eff (in surface coordinates).
static void ApplyCairoClip(TDC* D) {
    D->CairoClipValid = true;
    if (!D->Cr) return;
    // cairo_clip can only shrink the current clip, so without the reset a clip could never grow
    // again.
    cairo_reset_clip(D->Cr);
    // Eff is already in surface coordinates, so the DC's offset must be off while the path is
    // built; ApplyMatrix puts it back at the end.
    cairo_identity_matrix(D->Cr);
    if (D->Eff.empty()) {
        // A zero-size rectangle leaves nothing drawable.
        cairo_rectangle(D->Cr, 0, 0, 0, 0);
    } else {
        for (const TRect& e : D->Eff) cairo_rectangle(D->Cr, e.Left, e.Top, e.Width(), e.Height());
    }
    cairo_clip(D->Cr);
    ApplyMatrix(D);
}

// Like Prepare, but lets queued drawing stay queued while the clip is unchanged, so successive
// calls can add to the batch.
bool PrepareBatched(TDC* D) {
    if (!D->Cr) return false;
    // The queue was filled under the old clip and must be drawn before that clip is replaced.
    if (D->Batch && (!D->EffValid || !D->CairoClipValid)) FlushBatch(D);
    if (D->S.Bitmap) SyncSurface(D->S.Bitmap);
    if (!D->EffValid) UpdateEffectiveClip(D);
    if (!D->CairoClipValid) ApplyCairoClip(D);
    return !D->Eff.empty();
}

// To be called before drawing directly on the surface or context: it first draws what is queued,
// which keeps the order of operations. False means there is no context or nothing is visible, and
// callers that must tell these apart check Cr.
bool Prepare(TDC* D) {
    if (!D->Cr) return false;
    if (D->Batch) FlushBatch(D);
    if (D->S.Bitmap) SyncSurface(D->S.Bitmap);
    if (!D->EffValid) UpdateEffectiveClip(D);
    // UpdateEffectiveClip clears CairoClipValid, so a stale Eff leads through both steps; the
    // order can't be swapped.
    if (!D->CairoClipValid) ApplyCairoClip(D);
    return !D->Eff.empty();
}

// To be called after drawing. For a bitmap whose bits live apart from its surface, it notes that
// the surface now holds the newer pixels.
void Drawn(TDC* D) {
    if (D->S.Bitmap && D->S.Bitmap->SeparateBits()) D->S.Bitmap->SurfaceNewer = true;
}

// Uses Eff as it stands, so Prepare must have run. R is in surface coordinates; an empty result
// means nothing of it shows.
std::vector<TRect> ClipRects(TDC* D, const TRect& R) {
    std::vector<TRect> out;
    if (R.IsEmpty()) return out;
    for (const TRect& e : D->Eff) {
        TRect i{std::max(e.Left, R.Left), std::max(e.Top, R.Top), std::min(e.Right, R.Right),
                std::min(e.Bottom, R.Bottom)};
        if (!i.IsEmpty()) out.push_back(i);
    }
    return out;
}

bool PointVisible(TDC* D, int X, int Y) {
    for (const TRect& e : D->Eff)
        if (X >= e.Left && X < e.Right && Y >= e.Top && Y < e.Bottom) return true;
    return false;
}

}  // namespace gdi

// --- Creation ---------------------------------------------------------------------------

HDC CreateCompatibleDC(HDC Ref) {
    auto* d = new TDC();
    d->Kind = dkMemory;
    if (TDC* r = DCOf(Ref)) {
        d->DpiX = r->DpiX;
        d->DpiY = r->DpiY;
    } else {
        d->DpiX = d->DpiY = Screen().Dpi;
    }
    LiveDCs().insert(d);
    DefaultState(d);
    // A default monochrome bitmap makes the DC usable before the caller selects one. It has to be
    // in place before AttachBitmapSurface, which takes the surface from it.
    d->S.Bitmap = DefaultMonoBitmap();
    AddRef(d->S.Bitmap);
    AttachBitmapSurface(d);
    return HandleOf(d);
}

HDC CreateSurfaceDC(cairo_surface_t* Surface, TPoint Origin, const TRect& SysClip) {
    if (!Surface) return nullptr;
    auto* d = new TDC();
    d->Kind = dkDisplay;
    d->DpiX = d->DpiY = Screen().Dpi;
    // The DC holds its own reference, so the caller may drop its surface at any time.
    d->Surface = cairo_surface_reference(Surface);
    d->OwnsSurface = true;
    d->Cr = cairo_create(Surface);
    d->DcOrg = Origin;
    // Given relative to Origin, as UpdateEffectiveClip adds DcOrg to it later.
    d->SysClip = TRegion(SysClip);
    LiveDCs().insert(d);
    DefaultState(d);
    ApplyMatrix(d);
    return HandleOf(d);
}

HDC CreatePdfDC(const std::string& Utf8FileName, int Width, int Height, int Dpi) {
    if (Width <= 0 || Height <= 0 || Dpi <= 0) return nullptr;
    // Sizes are converted to points, 72 to the inch: 4960 pixels at 600 dpi become 595.2.
    cairo_surface_t* surface =
        cairo_pdf_surface_create(Utf8FileName.c_str(), Width * 72.0 / Dpi, Height * 72.0 / Dpi);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // Even a failed creation returns a surface object that has to be destroyed.
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // Drawing is in device pixels; the page is in points.
    cairo_surface_set_device_scale(surface, 72.0 / Dpi, 72.0 / Dpi);
    auto* d = new TDC();
    d->Kind = dkPrinter;
    d->DpiX = d->DpiY = Dpi;
    d->PageWidth = Width;
    d->PageHeight = Height;
    d->Surface = surface;
    d->OwnsSurface = true;
    d->Cr = cairo_create(surface);
    LiveDCs().insert(d);
    DefaultState(d);
    ApplyMatrix(d);
    return HandleOf(d);
}

namespace gdi {

// Starts with neither surface nor cairo context, so Prepare returns false until it is given them,
// although clip queries already answer.
HDC NewPrinterDC(TPrinterDevice* Device) {
    auto* d = new TDC();
    d->Kind = dkPrinter;
    d->Printer = Device;
    LiveDCs().insert(d);
    DefaultState(d);
    ApplyMatrix(d);
    return HandleOf(d);
}

// A recording DC describing its reference device (the screen when there is none).
HDC NewMetafileDC(TDC* Ref) {
    auto* d = new TDC();
    d->Kind = dkMetafile;
    if (Ref) {
        d->DpiX = Ref->DpiX;
        d->DpiY = Ref->DpiY;
        HDC r = HandleOf(Ref);
        // GetDeviceCaps takes the margins off, so the metafile describes the reference's printable
        // area rather than its full sheet.
        d->PageWidth = GetDeviceCaps(r, HORZRES);
        d->PageHeight = GetDeviceCaps(r, VERTRES);
    } else {
        d->DpiX = d->DpiY = Screen().Dpi;
        d->PageWidth = Screen().Width;
        d->PageHeight = Screen().Height;
    }
    LiveDCs().insert(d);
    DefaultState(d);
    ApplyMatrix(d);
    return HandleOf(d);
}

}  // namespace gdi

BOOL NextPdfPage(HDC DC) {
    TDC* d = DCOf(DC);
    if (!d || d->Kind != dkPrinter || !d->Cr) return 0;
    // Queued drawing belongs to the page being finished and must reach it before the page is
    // shown.
    FlushBatch(d);
    cairo_show_page(d->Cr);
    return 1;
}

// Replaces origin and system clip together but leaves the clip selected by the program. A null or
// unknown Rgn adds no further limit.
BOOL SetSurfaceDCClip(HDC DC, TPoint Origin, const TRect& SysClip, HRGN Rgn) {
    TDC* d = DCOf(DC);
    if (!d || d->Kind != dkDisplay) return 0;
    d->DcOrg = Origin;
    TRegion r(SysClip);
    if (auto* g = Obj<TRegionObj>(Rgn, OBJ_REGION)) r = TRegion::Combine(r, g->Rgn, TRegion::opAnd);
    d->SysClip = r;
    d->EffValid = false;
    ApplyMatrix(d);
    return 1;
}

BOOL DeleteDC(HDC DC) {
    TDC* d = DCOf(DC);
    if (!d) return 0;
    // Leaves the registry first, so from here on the handle no longer resolves, not even through
    // LastDC.
    LiveDCs().erase(d);
    if (LastDC == d) LastDC = nullptr;
    DestroyPrinterDevice(d);
    DestroyRecorder(d);
    FlushBatch(d);  // a document DC's last page
    // Goes before ReleaseState, since a memory DC's context draws on the selected bitmap's
    // surface. Clearing the pointer keeps the destructor from destroying it again.
    if (d->Cr) cairo_destroy(d->Cr);
    d->Cr = nullptr;
    ReleaseState(d->S);
    // States never restored still hold references to their objects.
    for (auto& s : d->Saved) ReleaseState(s);
    delete d;
    return 1;
}

// The surface is returned without an added reference, so it is valid only as long as the DC or its
// bitmap keeps it.
cairo_surface_t* GetDCSurface(HDC DC) {
    TDC* d = DCOf(DC);
    if (!d) return nullptr;
    FlushBatch(d);
    Quantize(d->S.Bitmap);
    if (d->S.Bitmap) SyncSurface(d->S.Bitmap);
    return d->Surface;
}

// An unknown handle also answers dkMemory, so the result does not prove that the DC exists.
TDeviceKind GetDCKind(HDC DC) {
    TDC* d = DCOf(DC);
    return d ? d->Kind : dkMemory;
}

int GetDCObjectType(HDC DC) {
    TDC* d = DCOf(DC);
    if (!d) return 0;
    return d->Kind == dkMemory ? OBJ_MEMDC : d->Kind == dkMetafile ? OBJ_ENHMETADC : OBJ_DC;
}

// Values of zero or less leave that metric alone. Existing DCs keep the resolution copied at their
// creation, while the screen size is read afresh on each query.
void SetScreenMetrics(int Width, int Height, int Dpi) {
    if (Width > 0) Screen().Width = Width;
    if (Height > 0) Screen().Height = Height;
    if (Dpi > 0) Screen().Dpi = Dpi;
}

void GetScreenMetrics(int* Width, int* Height, int* Dpi) {
    if (Width) *Width = Screen().Width;
    if (Height) *Height = Screen().Height;
    if (Dpi) *Dpi = Screen().Dpi;
}

// A page size set on the DC comes first, then the image surface of a DC that is neither display
// nor memory, and otherwise the screen.
int GetDeviceCaps(HDC DC, int Index) {
    TDC* d = DCOf(DC);
    if (!d) return 0;
    int w = Screen().Width, h = Screen().Height;
    if (d->PageWidth > 0) {
        w = d->PageWidth;
        h = d->PageHeight;
    } else if (d->Kind != dkDisplay && d->Surface && cairo_surface_get_type(d->Surface) == CAIRO_SURFACE_TYPE_IMAGE) {
        if (d->Kind == dkMemory) {
            // A memory DC describes the screen it is compatible with, as on the original.
        } else {
            w = cairo_image_surface_get_width(d->Surface);
            h = cairo_image_surface_get_height(d->Surface);
        }
    }
    // Pixels times 25.4 over dpi in integers, with half the divisor added to round: 1920 pixels at
    // 96 dpi give 488160 / 960, which is 508 mm.
    auto mm = [](int px, int dpi) { return int((int64_t(px) * 254 + dpi * 5) / (dpi * 10)); };
    switch (Index) {
        case DRIVERVERSION: return 0x4000;
        case TECHNOLOGY:
            return d->Kind == dkPrinter ? DT_RASPRINTER : d->Kind == dkMetafile ? DT_METAFILE : DT_RASDISPLAY;
        // The offset is taken off both sides, as for equal margins. HORZSIZE and PHYSICALWIDTH use
        // the full width instead.
        case HORZRES: return w - 2 * d->OffsetX;
        case VERTRES: return h - 2 * d->OffsetY;
        case HORZSIZE: return mm(w, d->DpiX);
        case VERTSIZE: return mm(h, d->DpiY);
        case PHYSICALWIDTH: return d->Kind == dkPrinter ? w : 0;
        case PHYSICALHEIGHT: return d->Kind == dkPrinter ? h : 0;
        case PHYSICALOFFSETX: return d->Kind == dkPrinter ? d->OffsetX : 0;
        case PHYSICALOFFSETY: return d->Kind == dkPrinter ? d->OffsetY : 0;
        case BITSPIXEL: return IsMonoTarget(d) ? 1 : 32;
        case PLANES: return 1;
        case NUMCOLORS: return -1;
        case NUMBRUSHES:
        case NUMPENS: return -1;
        case NUMFONTS: return 0;
        case LOGPIXELSX: return d->DpiX;
        case LOGPIXELSY: return d->DpiY;
        case ASPECTX:
        case ASPECTY: return 36;
        // The diagonal of the 36 by 36 aspect: 36 times the square root of 2 is 50.9, rounded to
        // 51.
        case ASPECTXY: return 51;
        case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
        case SIZEPALETTE:
        case NUMRESERVED: return 0;
        case COLORRES: return 24;
        case SCALINGFACTORX:
        case SCALINGFACTORY: return 0;
        default: return 0;
    }
}

// --- Saved states -----------------------------------------------------------------------

int SaveDC(HDC DC) {
    TDC* d = DCOf(DC);
    if (!d) return 0;
    d->Saved.push_back(d->S);
    RetainState(d->Saved.back());
    RecSimple(d, EMR_SAVEDC);
    return int(d->Saved.size());
}

BOOL RestoreDC(HDC DC, int Level) {
    TDC* d = DCOf(DC);
    if (!d) return 0;
    int n = int(d->Saved.size());
    // Negative levels count back from the newest: with three saved, -1 means 3 and -3 means 1.
    // Anything outside 1..n is refused before the state is touched.
    if (Level < 0) Level = n + 1 + Level;
    if (Level < 1 || Level > n) return 0;
    // Recorded in the relative form whichever form was passed: restoring level 1 of 3 is written
    // as 1 - 4 = -3.
    RecValue(d, EMR_RESTOREDC, uint32_t(Level - (n + 1)));
    TBitmapObj* oldBitmap = d->S.Bitmap;
    // Keeps the old bitmap alive past ReleaseState, because the cairo context still draws on its
    // surface until AttachBitmapSurface replaces it.
    AddRef(oldBitmap);
    ReleaseState(d->S);
    d->S = d->Saved[size_t(Level - 1)];  // its references move to the current state
    // Newer states are dropped with their references. The restored one is not released, as its
    // references now belong to the current state.
    for (size_t i = size_t(Level); i < d->Saved.size(); ++i) ReleaseState(d->Saved[i]);
    d->Saved.resize(size_t(Level - 1));
    d->EffValid = false;
    if (d->S.Bitmap != oldBitmap) AttachBitmapSurface(d);
    Release(oldBitmap);
    ApplyMatrix(d);
    return 1;
}

// --- Selection --------------------------------------------------------------------------

HGDIOBJ SelectObject(HDC DC, HGDIOBJ H) {
    TDC* d = DCOf(DC);
    if (!d || !H || !IsLiveObject(H)) return nullptr;
    auto* o = reinterpret_cast<gdi::TGdiObj*>(H);
    if (o->DeletePending) return nullptr;
    TDCState& s = d->S;
    switch (o->Type) {
        case OBJ_PEN: {
            HGDIOBJ old = Handle(s.Pen);
            // SelectInto needs a reference to a base-class pointer, which a TPenObj* can't bind
            // to, hence the local copy written back afterwards.
            TGdiObj* slot = s.Pen;
            SelectInto(slot, o);
            s.Pen = static_cast<TPenObj*>(slot);
            d->StylePos = 0;
            RecSelect(d, o);
            return old;
        }
        case OBJ_BRUSH: {
            HGDIOBJ old = Handle(s.Brush);
            TGdiObj* slot = s.Brush;
            SelectInto(slot, o);
            s.Brush = static_cast<TBrushObj*>(slot);
            RecSelect(d, o);
            return old;
        }
        case OBJ_FONT: {
            HGDIOBJ old = Handle(s.Font);
            TGdiObj* slot = s.Font;
            SelectInto(slot, o);
            s.Font = static_cast<TFontObj*>(slot);
            RecSelect(d, o);
            return old;
        }
        case OBJ_BITMAP: {
            // The other kinds draw on a surface of their own, so a bitmap can't be exchanged
            // there.
            if (d->Kind != dkMemory) return nullptr;
            HGDIOBJ old = Handle(s.Bitmap);
            // Finishes cairo's pending work on the outgoing bitmap before its context is
            // destroyed.
            if (s.Bitmap && s.Bitmap->Surface) cairo_surface_flush(s.Bitmap->Surface);
            TGdiObj* slot = s.Bitmap;
            SelectInto(slot, o);
            s.Bitmap = static_cast<TBitmapObj*>(slot);
            AttachBitmapSurface(d);
            return old;
        }
        case OBJ_REGION: {
            // The region is copied into the clip rather than held, so there is no previous object
            // to return: the result is the clip's kind cast to a handle and must not be selected
            // back.
            int r = SelectClipRgn(DC, static_cast<HRGN>(H));
            return reinterpret_cast<HGDIOBJ>(intptr_t(r));
        }
        default: return nullptr;
    }
}

HGDIOBJ GetCurrentObject(HDC DC, UINT Type) {
    TDC* d = DCOf(DC);
    if (!d) return nullptr;
    switch (Type) {
        case OBJ_PEN: return Handle(d->S.Pen);
        case OBJ_BRUSH: return Handle(d->S.Brush);
        case OBJ_FONT: return Handle(d->S.Font);
        case OBJ_PAL: return Handle(d->S.Palette);
        case OBJ_BITMAP: return d->S.Bitmap ? Handle(d->S.Bitmap) : nullptr;
        default: return nullptr;
    }
}

HPALETTE SelectPalette(HDC DC, HPALETTE Pal, BOOL) {
    TDC* d = DCOf(DC);
    auto* p = Obj<TPaletteObj>(Pal, OBJ_PAL);
    if (!d || !p) return nullptr;
    HGDIOBJ old = Handle(d->S.Palette);
    TGdiObj* slot = d->S.Palette;
    SelectInto(slot, p);
    d->S.Palette = static_cast<TPaletteObj*>(slot);
    RecSelect(d, p);
    return static_cast<HPALETTE>(old);
}

UINT RealizePalette(HDC DC) {  // true-colour devices
    TDC* d = DCOf(DC);
    if (!d) return CLR_INVALID;
    RecSimple(d, EMR_REALIZEPALETTE);
    return 0;
}

// --- Attributes -------------------------------------------------------------------------

#define TARVEX_DC_ATTR(Type, Set, Get, Field, Fail, Record) \
    Type Set(HDC DC, Type Value) {                         \
        TDC* d = DCOf(DC);                                 \
        if (!d) return Fail;                               \
        Type old = d->S.Field;                             \
        d->S.Field = Value;                                \
        if (uint32_t(Record) != 0) RecValue(d, Record, uint32_t(Value)); \
        return old;                                        \
    }                                                      \
    Type Get(HDC DC) {                                     \
        TDC* d = DCOf(DC);                                 \
        return d ? d->S.Field : Fail;                      \
    }

// Character extra spacing is not a record: the text records carry the widths it makes.
TARVEX_DC_ATTR(COLORREF, SetTextColor, GetTextColor, TextColor, CLR_INVALID, EMR_SETTEXTCOLOR)
TARVEX_DC_ATTR(COLORREF, SetBkColor, GetBkColor, BkColor, CLR_INVALID, EMR_SETBKCOLOR)
TARVEX_DC_ATTR(UINT, SetTextAlign, GetTextAlign, TextAlign, UINT(-1), EMR_SETTEXTALIGN)
TARVEX_DC_ATTR(int, SetTextCharacterExtra, GetTextCharacterExtra, CharExtra, 0x80000000, 0u)
#undef TARVEX_DC_ATTR

int SetBkMode(HDC DC, int Mode) {
    TDC* d = DCOf(DC);
    // An invalid mode changes and records nothing. 0 is not a mode itself, so it can signal
    // failure; the mode setters below work the same way.
    if (!d || (Mode != OPAQUE && Mode != TRANSPARENT)) return 0;
    int old = d->S.BkMode;
    d->S.BkMode = Mode;
    RecValue(d, EMR_SETBKMODE, uint32_t(d->S.BkMode));
    return old;
}
int GetBkMode(HDC DC) { TDC* d = DCOf(DC); return d ? d->S.BkMode : 0; }

int SetROP2(HDC DC, int Rop) {
    TDC* d = DCOf(DC);
    if (!d || Rop < R2_BLACK || Rop > R2_WHITE) return 0;
    int old = d->S.Rop2;
    d->S.Rop2 = Rop;
    RecValue(d, EMR_SETROP2, uint32_t(d->S.Rop2));
    return old;
}
int GetROP2(HDC DC) { TDC* d = DCOf(DC); return d ? d->S.Rop2 : 0; }

int SetStretchBltMode(HDC DC, int Mode) {
    TDC* d = DCOf(DC);
    if (!d || Mode < BLACKONWHITE || Mode > HALFTONE) return 0;
    int old = d->S.StretchMode;
    d->S.StretchMode = Mode;
    RecValue(d, EMR_SETSTRETCHBLTMODE, uint32_t(d->S.StretchMode));
    return old;
}
int GetStretchBltMode(HDC DC) { TDC* d = DCOf(DC); return d ? d->S.StretchMode : 0; }

int SetPolyFillMode(HDC DC, int Mode) {
    TDC* d = DCOf(DC);
    if (!d || (Mode != ALTERNATE && Mode != WINDING)) return 0;
    int old = d->S.PolyFillMode;
    d->S.PolyFillMode = Mode;
    RecValue(d, EMR_SETPOLYFILLMODE, uint32_t(d->S.PolyFillMode));
    return old;
}
int GetPolyFillMode(HDC DC) { TDC* d = DCOf(DC); return d ? d->S.PolyFillMode : 0; }

// One logical unit is always one pixel, which is why a plain offset is enough to map coordinates.
int SetMapMode(HDC DC, int Mode) { return DCOf(DC) && Mode == MM_TEXT ? MM_TEXT : 0; }
int GetMapMode(HDC DC) { return DCOf(DC) ? MM_TEXT : 0; }

COLORREF SetDCBrushColor(HDC DC, COLORREF C) {
    TDC* d = DCOf(DC);
    if (!d) return CLR_INVALID;
    COLORREF old = d->S.DCBrushColor;
    d->S.DCBrushColor = C;
    return old;
}
COLORREF SetDCPenColor(HDC DC, COLORREF C) {
    TDC* d = DCOf(DC);
    if (!d) return CLR_INVALID;
    COLORREF old = d->S.DCPenColor;
    d->S.DCPenColor = C;
    return old;
}

// --- Origins ----------------------------------------------------------------------------

static BOOL SetOrg(HDC DC, TPoint TDCState::*Field, int X, int Y, POINT* Old, bool Relative) {
    TDC* d = DCOf(DC);
    if (!d) return 0;
    TPoint& p = d->S.*Field;
    // Must be copied out first, since p refers to the field itself.
    if (Old) *Old = p;
    p = Relative ? TPoint{p.X + X, p.Y + Y} : TPoint{X, Y};
    ApplyMatrix(d);
    // The resulting absolute position is recorded, so a relative move also becomes a plain set
    // record.
    RecPoint(d, Field == &TDCState::ViewportOrg ? EMR_SETVIEWPORTORGEX
                : Field == &TDCState::WindowOrg ? EMR_SETWINDOWORGEX : EMR_SETBRUSHORGEX, p);
    return 1;
}

BOOL SetViewportOrgEx(HDC DC, int X, int Y, POINT* Old) { return SetOrg(DC, &TDCState::ViewportOrg, X, Y, Old, false); }
BOOL OffsetViewportOrgEx(HDC DC, int DX, int DY, POINT* Old) { return SetOrg(DC, &TDCState::ViewportOrg, DX, DY, Old, true); }
BOOL SetWindowOrgEx(HDC DC, int X, int Y, POINT* Old) { return SetOrg(DC, &TDCState::WindowOrg, X, Y, Old, false); }
BOOL OffsetWindowOrgEx(HDC DC, int DX, int DY, POINT* Old) { return SetOrg(DC, &TDCState::WindowOrg, DX, DY, Old, true); }
BOOL SetBrushOrgEx(HDC DC, int X, int Y, POINT* Old) { return SetOrg(DC, &TDCState::BrushOrg, X, Y, Old, false); }

BOOL GetViewportOrgEx(HDC DC, POINT* Pt) {
    TDC* d = DCOf(DC);
    if (!d || !Pt) return 0;
    *Pt = d->S.ViewportOrg;
    return 1;
}
BOOL GetWindowOrgEx(HDC DC, POINT* Pt) {
    TDC* d = DCOf(DC);
    if (!d || !Pt) return 0;
    *Pt = d->S.WindowOrg;
    return 1;
}
BOOL GetBrushOrgEx(HDC DC, POINT* Pt) {
    TDC* d = DCOf(DC);
    if (!d || !Pt) return 0;
    *Pt = d->S.BrushOrg;
    return 1;
}
BOOL GetDCOrgEx(HDC DC, POINT* Pt) {
    TDC* d = DCOf(DC);
    if (!d || !Pt) return 0;
    *Pt = d->DcOrg;
    return 1;
}

// Leaves out DcOrg, unlike Off: device coordinates count from the DC's origin, not from the
// surface. With viewport 10 and window 30, logical 50 becomes 30.
BOOL LPtoDP(HDC DC, POINT* Pts, int Count) {
    TDC* d = DCOf(DC);
    if (!d || (!Pts && Count > 0)) return 0;
    for (int i = 0; i < Count; ++i) {
        Pts[i].X += d->S.ViewportOrg.X - d->S.WindowOrg.X;
        Pts[i].Y += d->S.ViewportOrg.Y - d->S.WindowOrg.Y;
    }
    return 1;
}

BOOL DPtoLP(HDC DC, POINT* Pts, int Count) {
    TDC* d = DCOf(DC);
    if (!d || (!Pts && Count > 0)) return 0;
    for (int i = 0; i < Count; ++i) {
        Pts[i].X -= d->S.ViewportOrg.X - d->S.WindowOrg.X;
        Pts[i].Y -= d->S.ViewportOrg.Y - d->S.WindowOrg.Y;
    }
    return 1;
}

BOOL MoveToEx(HDC DC, int X, int Y, POINT* Old) {
    TDC* d = DCOf(DC);
    if (!d) return 0;
    if (Old) *Old = d->S.CurPos;
    d->S.CurPos = {X, Y};
    // StylePos starts again at 0 with each move, as it does when a pen is selected.
    d->StylePos = 0;
    RecPoint(d, EMR_MOVETOEX, {X, Y});
    PathMoveTo(d, {X, Y});
    return 1;
}

BOOL GetCurrentPositionEx(HDC DC, POINT* Pt) {
    TDC* d = DCOf(DC);
    if (!d || !Pt) return 0;
    *Pt = d->S.CurPos;
    return 1;
}

// --- Clipping ---------------------------------------------------------------------------

static int ClipKind(TDC* d) {
    UpdateEffectiveClip(d);
    // Eff is already banded: its rectangle count tells the kind.
    return d->Eff.empty() ? NULLREGION : d->Eff.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int SelectClipRgn(HDC DC, HRGN Rgn) { return ExtSelectClipRgn(DC, Rgn, RGN_COPY); }

// The region is in device coordinates and is copied, so the caller may change or delete it
// afterwards.
int ExtSelectClipRgn(HDC DC, HRGN Rgn, int Mode) {
    TDC* d = DCOf(DC);
    if (!d) return ERROR;
    auto* g = Obj<TRegionObj>(Rgn, OBJ_REGION);
    if (!g) {
        // A null handle with RGN_COPY removes the clip. A handle that is not null but names no
        // region is an error, as is null with any other mode.
        if (Rgn || Mode != RGN_COPY) return ERROR;
        d->S.Clip.reset();
    } else if (Mode == RGN_COPY) {
        d->S.Clip = g->Rgn;
    } else {
        // Without a clip the whole device counts as the current one.
        TRegion cur = d->S.Clip ? *d->S.Clip : TRegion(TRect{-(1 << 27), -(1 << 27), 1 << 27, 1 << 27});
        TRegion::TOp op;
        switch (Mode) {
            case RGN_AND: op = TRegion::opAnd; break;
            case RGN_OR: op = TRegion::opOr; break;
            case RGN_XOR: op = TRegion::opXor; break;
            case RGN_DIFF: op = TRegion::opDiff; break;
            // Leaves before the clip is assigned or recorded, so an unknown mode has no effect.
            default: return ERROR;
        }
        d->S.Clip = TRegion::Combine(cur, g->Rgn, op);
    }
    RecSelectClip(d, g ? &g->Rgn : nullptr, Mode);
    d->EffValid = false;
    return ClipKind(d);
}

// Takes logical coordinates, unlike the region functions, so they are moved into device
// coordinates first. Corners may come in any order.
static int CombineClipRect(HDC DC, int L, int T, int R, int B, TRegion::TOp Op) {
    TDC* d = DCOf(DC);
    if (!d) return ERROR;
    int dx = d->S.ViewportOrg.X - d->S.WindowOrg.X, dy = d->S.ViewportOrg.Y - d->S.WindowOrg.Y;
    TRect r{std::min(L, R) + dx, std::min(T, B) + dy, std::max(L, R) + dx, std::max(T, B) + dy};
    // Without a clip the whole device is the starting point; the surface and the system
    // clip limit drawing anyway.
    TRegion cur = d->S.Clip ? *d->S.Clip : TRegion(TRect{-(1 << 27), -(1 << 27), 1 << 27, 1 << 27});
    d->S.Clip = TRegion::Combine(cur, TRegion(r), Op);
    // The recorder receives the rectangle as passed, still in logical coordinates.
    RecClipRect(d, Op == TRegion::opAnd ? EMR_INTERSECTCLIPRECT : EMR_EXCLUDECLIPRECT, TRect{L, T, R, B});
    d->EffValid = false;
    return ClipKind(d);
}

int IntersectClipRect(HDC DC, int L, int T, int R, int B) { return CombineClipRect(DC, L, T, R, B, TRegion::opAnd); }
int ExcludeClipRect(HDC DC, int L, int T, int R, int B) { return CombineClipRect(DC, L, T, R, B, TRegion::opDiff); }

int OffsetClipRgn(HDC DC, int DX, int DY) {
    TDC* d = DCOf(DC);
    if (!d) return ERROR;
    // DX and DY are device units. With no clip selected there is nothing to move.
    if (d->S.Clip) d->S.Clip->Offset(DX, DY);
    RecPoint(d, EMR_OFFSETCLIPRGN, {DX, DY});
    d->EffValid = false;
    return ClipKind(d);
}

// Answers 1 with a copy of the selected clip, 0 if none is selected and -1 for a bad handle. The
// system clip and the surface bounds are not included.
int GetClipRgn(HDC DC, HRGN Rgn) {
    TDC* d = DCOf(DC);
    auto* g = Obj<TRegionObj>(Rgn, OBJ_REGION);
    if (!d || !g) return -1;
    if (!d->S.Clip) return 0;
    g->Rgn = *d->S.Clip;
    return 1;
}

// The box encloses all that can be drawn on, system clip and surface included, in logical
// coordinates. If nothing is visible it is zeroed rather than shifted.
int GetClipBox(HDC DC, RECT* Rect) {
    TDC* d = DCOf(DC);
    if (!d || !Rect) return ERROR;
    if (!d->EffValid) UpdateEffectiveClip(d);
    TRegion r = TRegion::FromRects(d->Eff);
    TRect b = r.Bounds();
    if (r.IsEmpty()) b = {};
    else {
        b.Left -= d->Off.X; b.Right -= d->Off.X;
        b.Top -= d->Off.Y; b.Bottom -= d->Off.Y;
    }
    *Rect = b;
    return r.Kind();
}

BOOL PtVisible(HDC DC, int X, int Y) {
    TDC* d = DCOf(DC);
    if (!d) return 0;
    // Only Eff is refreshed here. Cairo's own clip stays marked stale until the next Prepare, so
    // queries cost no cairo work.
    if (!d->EffValid) UpdateEffectiveClip(d);
    return PointVisible(d, X + d->Off.X, Y + d->Off.Y);
}

// Tests each clip rectangle rather than their bounding box, so a rectangle lying in a gap is not
// visible. Edges that merely touch don't count.
BOOL RectVisible(HDC DC, const RECT* R) {
    TDC* d = DCOf(DC);
    if (!d || !R) return 0;
    if (!d->EffValid) UpdateEffectiveClip(d);
    const TRect s{R->Left + d->Off.X, R->Top + d->Off.Y, R->Right + d->Off.X, R->Bottom + d->Off.Y};
    if (s.IsEmpty()) return 0;
    for (const TRect& e : d->Eff)
        if (std::max(e.Left, s.Left) < std::min(e.Right, s.Right) && std::max(e.Top, s.Top) < std::min(e.Bottom, s.Bottom))
            return 1;
    return 0;
}

}  // namespace tarvex
