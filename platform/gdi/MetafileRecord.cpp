// Recording: a metafile DC keeps the ordinary DC state (so measuring, origins and clipping
// answer as on any DC) and writes every drawing and state call as a record. Objects are
// written when first selected and deleted from the table when they stop existing.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "MetafileInternal.h"

namespace tarvex {

using namespace gdi;

namespace gdi {

// Builds an enhanced metafile in memory, record by record, while a DC is drawn on.
// CreateEnhMetaFileW ties a TMetaRecorder to a new DC; the Rec functions return at once unless the
// DC is recording, otherwise they pack their arguments with a TRecordWriter, append the bytes
// through Emit and, when they draw, widen the picture's bounds through Touch. Pens, brushes, fonts
// and palettes pass through IndexFor, which may emit a creation record of its own, so it has to
// run before the record that uses the index is emitted. Copies from another DC are cut to the
// pixels the source has and stored inside the record. CloseEnhMetaFile ends the list, puts the
// header in front and deletes the DC.
int StockIndexOf(const TGdiObj* Obj);  // GdiObjects.cpp
HDC NewMetafileDC(TDC* Ref);           // DeviceContext.cpp

namespace {

// Holds the recorders still open, so that ForgetRecordedObject can reach them all when an object
// dies. The set is allocated once and not freed, so objects destroyed during program exit still
// find it.
std::unordered_set<TMetaRecorder*>& Recorders() {
    static auto* s = new std::unordered_set<TMetaRecorder*>();
    return *s;
}

// Records stay in the order of the Emit calls, and playback depends on that order. Count leaves
// out the header, which CloseEnhMetaFile adds as one more.
void Emit(TMetaRecorder* R, TRecordWriter& W) {
    std::vector<uint8_t>& b = W.Finish();
    R->Records.insert(R->Records.end(), b.begin(), b.end());
    ++R->Count;
}

// Applies the two origins only, with no scaling: with a window origin of 10 and a viewport origin
// of 5, logical x 100 becomes device x 95.
TPoint ToDevice(TDC* D, TPoint P) {
    return {P.X + D->S.ViewportOrg.X - D->S.WindowOrg.X, P.Y + D->S.ViewportOrg.Y - D->S.WindowOrg.Y};
}

// Marks a logical rectangle (exclusive right and bottom) as drawn on.
void Touch(TDC* D, TRect R) {
    // Boxes may arrive with their edges reversed, as from RecBox, so they are put in order before
    // they are united.
    if (R.Right < R.Left) std::swap(R.Left, R.Right);
    if (R.Bottom < R.Top) std::swap(R.Top, R.Bottom);
    TPoint a = ToDevice(D, {R.Left, R.Top}), b = ToDevice(D, {R.Right, R.Bottom});
    // An empty width or height still counts as one pixel, so a box from x 5 to x 5 covers 5 up to
    // 6.
    TRect d{a.X, a.Y, std::max(b.X, a.X + 1), std::max(b.Y, a.Y + 1)};
    TMetaRecorder* r = D->Rec;
    if (!r->HasBounds) {
        // The first rectangle replaces Bounds outright, as there is no earlier drawing to unite it
        // with.
        r->Bounds = d;
        r->HasBounds = true;
        return;
    }
    r->Bounds = {std::min(r->Bounds.Left, d.Left), std::min(r->Bounds.Top, d.Top), std::max(r->Bounds.Right, d.Right),
                 std::max(r->Bounds.Bottom, d.Bottom)};
}

// Reads P[0] without a test, so N must be at least 1. A point covers one pixel and the right and
// bottom edges are exclusive: (2,3) and (7,3) give {2,3,8,4}.
TRect PointsBox(const POINT* P, int N) {
    TRect b{P[0].X, P[0].Y, P[0].X + 1, P[0].Y + 1};
    for (int i = 1; i < N; ++i) {
        b.Left = std::min(b.Left, P[i].X);
        b.Top = std::min(b.Top, P[i].Y);
        b.Right = std::max(b.Right, P[i].X + 1);
        b.Bottom = std::max(b.Bottom, P[i].Y + 1);
    }
    return b;
}

// Inclusive bounds as the records carry them.
TRect Inclusive(const TRect& R) { return {R.Left, R.Top, R.Right - 1, R.Bottom - 1}; }

// The search starts at 1 because index 0 stands for the metafile itself in a handle table. Slots
// freed by ForgetRecordedObject are taken again before the table grows, which keeps the header's
// nHandles low.
uint32_t NewIndex(TMetaRecorder* R) {
    for (uint32_t i = 1; i < R->Used.size(); ++i)
        if (!R->Used[i]) {
            R->Used[i] = true;
            return i;
        }
    R->Used.push_back(true);
    return uint32_t(R->Used.size() - 1);
}

void DibHeader(TRecordWriter& W, int Width, int Height, int Bpp, uint32_t Colors = 0) {
    W.U32(40);
    W.I32(Width);
    W.I32(Height);  // bottom-up
    W.U16(1);
    W.U16(uint16_t(Bpp));
    W.U32(BI_RGB);
    // Image size in bytes, with rows rounded up to four bytes: a row 10 pixels wide at 1 bit takes
    // (10 + 31) / 32 = 1 word, so 4 bytes.
    W.U32(uint32_t(((Width * Bpp + 31) / 32) * 4 * Height));
    W.I32(0);
    W.I32(0);
    W.U32(Colors);
    W.U32(0);
}

// Top-down 0x00RRGGBB (or premultiplied ARGB) rows as bottom-up 32-bit DIB bits.
void DibBits32(TRecordWriter& W, const std::vector<uint32_t>& Px, int Width, int Height) {
    // The last row goes first because the positive height in DibHeader means bottom-up. A 32-bit
    // row is already a multiple of four bytes, so no padding is written.
    for (int y = Height - 1; y >= 0; --y) W.Raw(Px.data() + size_t(y) * size_t(Width), size_t(Width) * 4);
}

// Writes the creation record of an object into the table and answers its index.
uint32_t Define(TDC* D, TGdiObj* O) {
    TMetaRecorder* R = D->Rec;
    auto it = R->Table.find(O);
    // An object already in the table gets no second creation record; later selections just name
    // its index.
    if (it != R->Table.end()) return it->second;
    uint32_t ix = NewIndex(R);
    switch (O->Type) {
        case OBJ_PEN: {
            auto* p = static_cast<TPenObj*>(O);
            // The short pen record has room only for style, width and colour. A geometric pen, one
            // with its own dash lengths or one with style bits outside PS_STYLE_MASK needs the
            // extended record.
            if (!p->Geometric && p->UserStyle.empty() && (p->Style & ~DWORD(PS_STYLE_MASK)) == 0) {
                TRecordWriter w(EMR_CREATEPEN);
                w.U32(ix);
                w.U32(p->Style);
                w.I32(p->Width);
                // The width is stored as a point, of which only x counts, so y is written as 0.
                w.I32(0);
                w.U32(p->Color);
                Emit(R, w);
            } else {
                TRecordWriter w(EMR_EXTCREATEPEN);
                w.U32(ix);
                // Four zeros: offset and size of a bitmap header and of its bits, none of which a
                // solid pen has.
                w.U32(0);
                w.U32(0);
                w.U32(0);
                w.U32(0);
                w.U32(p->Style);
                w.U32(uint32_t(p->Width));
                w.U32(BS_SOLID);
                w.U32(p->Color);
                w.U32(0);
                w.U32(uint32_t(p->UserStyle.size()));
                for (DWORD e : p->UserStyle) w.U32(e);
                Emit(R, w);
            }
            break;
        }
        case OBJ_BRUSH: {
            auto* b = static_cast<TBrushObj*>(O);
            if (b->Style == BS_PATTERN && b->Pattern) {
                int pw = cairo_image_surface_get_width(b->Pattern), ph = cairo_image_surface_get_height(b->Pattern);
                std::vector<uint32_t> px = GrabPixels(b->Pattern, 0, 0, pw, ph);
                if (b->MonoPattern) {
                    // One bit per pixel: set where the pattern shows the background colour.
                    TRecordWriter w(EMR_CREATEMONOBRUSH);
                    w.U32(ix);
                    w.U32(DIB_RGB_COLORS);
                    const int stride = ((pw + 31) / 32) * 4;
                    // Offsets count from the start of the record: 8 bytes of type and size, 8 of
                    // index and usage and these 16 make 32. The 40-byte header and two 4-byte
                    // colours make 48, so the bits start at 80.
                    w.U32(32);
                    w.U32(48);
                    w.U32(80);
                    w.U32(uint32_t(stride * ph));
                    DibHeader(w, pw, ph, 1, 2);
                    w.U32(0x000000);
                    w.U32(0xFFFFFF);
                    for (int y = ph - 1; y >= 0; --y) {
                        // Starts as zeros, so the padding bits stay clear. The leftmost pixel is
                        // the highest bit of a byte: x = 9 sets 0x40 in byte 1.
                        std::vector<uint8_t> row(size_t(stride), 0);
                        for (int x = 0; x < pw; ++x)
                            if ((px[size_t(y * pw + x)] & 0xFFFFFF) != 0) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
                        w.Raw(row.data(), row.size());
                    }
                    Emit(R, w);
                } else {
                    TRecordWriter w(EMR_CREATEDIBPATTERNBRUSHPT);
                    w.U32(ix);
                    w.U32(DIB_RGB_COLORS);
                    // The layout of the mono brush without a colour table: the header starts at 32
                    // and, being 40 bytes long, puts the bits at 72.
                    w.U32(32);
                    w.U32(40);
                    w.U32(72);
                    w.U32(uint32_t(pw * ph * 4));
                    DibHeader(w, pw, ph, 32);
                    DibBits32(w, px, pw, ph);
                    Emit(R, w);
                }
            } else {
                TRecordWriter w(EMR_CREATEBRUSHINDIRECT);
                w.U32(ix);
                // A pattern brush that has no pattern surface is written as a solid brush of its
                // colour.
                w.U32(b->Style == BS_PATTERN ? BS_SOLID : b->Style);
                w.U32(b->Color);
                w.U32(uint32_t(b->Hatch));
                Emit(R, w);
            }
            break;
        }
        case OBJ_FONT: {
            TRecordWriter w(EMR_EXTCREATEFONTINDIRECTW);
            w.U32(ix);
            w.Raw(&static_cast<TFontObj*>(O)->Log, sizeof(LOGFONTW));
            Emit(R, w);
            break;
        }
        case OBJ_PAL: {
            auto* p = static_cast<TPaletteObj*>(O);
            TRecordWriter w(EMR_CREATEPALETTE);
            w.U32(ix);
            w.U16(0x300);
            w.U16(uint16_t(p->Entries.size()));
            for (const PALETTEENTRY& e : p->Entries) w.Raw(&e, 4);
            Emit(R, w);
            break;
        }
        // A type with no creation record gives its slot back and answers 0, and nothing enters the
        // table.
        default: R->Used[ix] = false; return 0;
    }
    R->Table.emplace(O, ix);
    return ix;
}

void SelectIndex(TMetaRecorder* R, uint32_t Ix) {
    TRecordWriter w(EMR_SELECTOBJECT);
    w.U32(Ix);
    Emit(R, w);
}

// Stock objects exist on the playing side too, so they are named by number with kStockFlag set.
// They take no slot and need no creation or deletion record.
uint32_t IndexFor(TDC* D, TGdiObj* O) {
    int stock = StockIndexOf(O);
    return stock >= 0 ? kStockFlag | uint32_t(stock) : Define(D, O);
}

// The part that the bit copy, stretch and alpha blend records share. With the 8 bytes of type and
// size it ends at byte 84, and the offsets the callers write next depend on that length.
void DibRecordFixed(TRecordWriter& W, const TRect& Dest, DWORD Rop, int XSrc, int YSrc) {
    W.Rect(Inclusive(Dest));
    W.I32(Dest.Left);
    W.I32(Dest.Top);
    W.I32(Dest.Width());
    W.I32(Dest.Height());
    W.U32(Rop);
    W.I32(XSrc);
    W.I32(YSrc);
    // An identity transform for the source.
    for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) W.F32(f);
    W.U32(0xFFFFFF);
    W.U32(DIB_RGB_COLORS);
}

}  // namespace

// --- Lifetime ---------------------------------------------------------------------------

void DestroyRecorder(TDC* D) {
    if (!D->Rec) return;
    // Leaves the set before it is freed, otherwise ForgetRecordedObject would walk over a dead
    // recorder.
    Recorders().erase(D->Rec);
    delete D->Rec;
    D->Rec = nullptr;
}

// Must run when an object ceases to exist. The tables are keyed by address, so a new object at the
// same address would otherwise be taken for the old one and selected by its index. O is only
// looked up, not read.
void ForgetRecordedObject(const TGdiObj* O) {
    for (TMetaRecorder* r : Recorders()) {
        auto it = r->Table.find(O);
        if (it == r->Table.end()) continue;
        TRecordWriter w(EMR_DELETEOBJECT);
        w.U32(it->second);
        Emit(r, w);
        r->Used[it->second] = false;
        r->Table.erase(it);
    }
}

std::vector<uint32_t> GrabPixels(cairo_surface_t* S, int X, int Y, int W, int H) {
    // Pixels outside the surface, and all pixels when there is no image surface, stay white. A
    // negative width or height counts as 0 and gives an empty result.
    std::vector<uint32_t> out(size_t(std::max(W, 0)) * size_t(std::max(H, 0)), 0xFFFFFF);
    if (!S || cairo_surface_get_type(S) != CAIRO_SURFACE_TYPE_IMAGE) return out;
    // Cairo requires a flush before the pixels of a surface are read directly.
    cairo_surface_flush(S);
    int sw = cairo_image_surface_get_width(S), sh = cairo_image_surface_get_height(S);
    int stride = cairo_image_surface_get_stride(S);
    const uint8_t* data = cairo_image_surface_get_data(S);
    if (!data) return out;
    for (int y = 0; y < H; ++y) {
        int sy = Y + y;
        if (sy < 0 || sy >= sh) continue;
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(sy) * size_t(stride));
        for (int x = 0; x < W; ++x) {
            int sx = X + x;
            // The top byte is dropped, so callers that need alpha have to set it themselves.
            if (sx >= 0 && sx < sw) out[size_t(y) * size_t(W) + size_t(x)] = row[sx] & 0xFFFFFF;
        }
    }
    return out;
}

// --- Records ----------------------------------------------------------------------------

void RecSimple(TDC* D, uint32_t Type) {
    if (!Recording(D)) return;
    TRecordWriter w(Type);
    Emit(D->Rec, w);
}

void RecValue(TDC* D, uint32_t Type, uint32_t Value) {
    if (!Recording(D)) return;
    TRecordWriter w(Type);
    w.U32(Value);
    Emit(D->Rec, w);
}

void RecPoint(TDC* D, uint32_t Type, TPoint P) {
    if (!Recording(D)) return;
    TRecordWriter w(Type);
    w.Point(P);
    Emit(D->Rec, w);
}

void RecClipRect(TDC* D, uint32_t Type, const TRect& R) {
    if (!Recording(D)) return;
    TRecordWriter w(Type);
    w.Rect(R);
    Emit(D->Rec, w);
}

void RecSelectClip(TDC* D, const TRegion* Device, int Mode) {
    if (!Recording(D)) return;
    TRecordWriter w(EMR_EXTSELECTCLIPRGN);
    std::vector<TRect> rects = Device ? Device->Rects() : std::vector<TRect>();
    // A null region is written with size 0, so that playback takes the clip away. Otherwise the
    // size is a 32-byte header plus 16 bytes a rectangle: three rectangles give 80.
    w.U32(Device ? uint32_t(32 + 16 * rects.size()) : 0);
    w.U32(uint32_t(Mode));
    if (Device) WriteRegionData(w, rects);
    Emit(D->Rec, w);
}

void RecSelect(TDC* D, TGdiObj* O) {
    if (!Recording(D) || !O) return;
    // Palettes have a select record of their own. Types other than pen, brush, font and palette,
    // such as bitmaps, leave no record.
    if (O->Type == OBJ_PAL) {
        uint32_t ix = IndexFor(D, O);
        TRecordWriter w(EMR_SELECTPALETTE);
        w.U32(ix);
        Emit(D->Rec, w);
        return;
    }
    if (O->Type != OBJ_PEN && O->Type != OBJ_BRUSH && O->Type != OBJ_FONT) return;
    SelectIndex(D->Rec, IndexFor(D, O));
}

void RecLineTo(TDC* D, TPoint P) {
    if (!Recording(D)) return;
    TRecordWriter w(EMR_LINETO);
    w.Point(P);
    Emit(D->Rec, w);
    // The line starts at the DC's current position, so this has to be called before that position
    // moves to P.
    TPoint a = D->S.CurPos;
    Touch(D, {std::min(a.X, P.X), std::min(a.Y, P.Y), std::max(a.X, P.X) + 1, std::max(a.Y, P.Y) + 1});
}

void RecPoly(TDC* D, uint32_t Type, const POINT* Pts, int Count) {
    if (!Recording(D) || Count <= 0) return;
    TRect box = PointsBox(Pts, Count);
    TRecordWriter w(Type);
    w.Rect(Inclusive(box));
    w.U32(uint32_t(Count));
    for (int i = 0; i < Count; ++i) w.Point(Pts[i]);
    Emit(D->Rec, w);
    Touch(D, box);
}

void RecPolyPoly(TDC* D, uint32_t Type, const POINT* Pts, const DWORD* Counts, int Polys) {
    if (!Recording(D) || Polys <= 0) return;
    size_t total = 0;
    // Pts holds the polygons one after another: counts of 3 and 4 mean that seven points are read.
    for (int i = 0; i < Polys; ++i) total += Counts[i];
    if (total == 0) return;
    TRect box = PointsBox(Pts, int(total));
    TRecordWriter w(Type);
    w.Rect(Inclusive(box));
    w.U32(uint32_t(Polys));
    w.U32(uint32_t(total));
    for (int i = 0; i < Polys; ++i) w.U32(Counts[i]);
    for (size_t i = 0; i < total; ++i) w.Point(Pts[i]);
    Emit(D->Rec, w);
    Touch(D, box);
}

void RecBox(TDC* D, uint32_t Type, const TRect& Box) {
    if (!Recording(D)) return;
    TRecordWriter w(Type);
    w.Rect(Box);
    Emit(D->Rec, w);
    Touch(D, Box);
}

void RecArc(TDC* D, uint32_t Type, const TRect& Box, TPoint Start, TPoint End) {
    if (!Recording(D)) return;
    TRecordWriter w(Type);
    w.Rect(Box);
    w.Point(Start);
    w.Point(End);
    Emit(D->Rec, w);
    Touch(D, Box);
}

void RecGradientFill(TDC* D, const TRIVERTEX* Vertices, uint32_t VertexCount, const uint32_t* Mesh,
                     uint32_t MeshWords, uint32_t MeshCount, uint32_t Mode, const TRect& Bounds) {
    if (!Recording(D)) return;
    TRecordWriter w(EMR_GRADIENTFILL);
    w.Rect(Bounds);
    w.U32(VertexCount);
    w.U32(MeshCount);
    w.U32(Mode);
    for (uint32_t i = 0; i < VertexCount; ++i) {
        w.I32(Vertices[i].x);
        w.I32(Vertices[i].y);
        w.U16(Vertices[i].Red);
        w.U16(Vertices[i].Green);
        w.U16(Vertices[i].Blue);
        w.U16(Vertices[i].Alpha);
    }
    // MeshWords counts 32-bit words while MeshCount counts shapes: two triangles of three indices
    // each are MeshCount 2 and MeshWords 6.
    for (uint32_t i = 0; i < MeshWords; ++i) w.U32(Mesh[i]);
    Emit(D->Rec, w);
    Touch(D, Bounds);
}

void RecRoundRect(TDC* D, const TRect& Box, int W, int H) {
    if (!Recording(D)) return;
    TRecordWriter w(EMR_ROUNDRECT);
    w.Rect(Box);
    w.I32(W);
    w.I32(H);
    Emit(D->Rec, w);
    Touch(D, Box);
}

void RecPathDraw(TDC* D, uint32_t Type) {
    if (!Recording(D)) return;
    TRecordWriter w(Type);
    TRect box{};
    // The box comes from the DC's figures, so the path must still be there when this is called.
    // With no points the box stays empty, is written as {0,0,-1,-1} and leaves the picture's
    // bounds alone.
    for (const auto& f : D->Figures)
        for (const TPoint& p : f) {
            TRect r{p.X, p.Y, p.X + 1, p.Y + 1};
            box = box.IsEmpty() ? r : TRect{std::min(box.Left, r.Left), std::min(box.Top, r.Top),
                                            std::max(box.Right, r.Right), std::max(box.Bottom, r.Bottom)};
        }
    w.Rect(Inclusive(box));
    Emit(D->Rec, w);
    if (!box.IsEmpty()) Touch(D, box);
}

void RecFillRect(TDC* D, const TRect& R, TBrushObj* Brush) {
    if (!Recording(D) || !Brush) return;
    // As the original records it: the brush selected around a pattern copy.
    TGdiObj* old = D->S.Brush;
    bool swap = old != Brush;
    if (swap) SelectIndex(D->Rec, IndexFor(D, Brush));
    RecPatBlt(D, R, PATCOPY);
    // The DC's own brush has not changed, so the record stream has to go back to it, or later
    // shapes would play with the fill brush.
    if (swap && old) SelectIndex(D->Rec, IndexFor(D, old));
}

void RecPatBlt(TDC* D, const TRect& R, DWORD Rop) {
    if (!Recording(D) || R.IsEmpty()) return;
    TRecordWriter w(EMR_BITBLT);
    DibRecordFixed(w, R, Rop, 0, 0);
    // Four zeros in place of the bitmap offsets and sizes: this record has no source.
    for (int i = 0; i < 4; ++i) w.U32(0);
    Emit(D->Rec, w);
    Touch(D, R);
}

void RecRegion(TDC* D, uint32_t Type, const TRegion& Logical, TBrushObj* Brush, int W, int H) {
    if (!Recording(D)) return;
    std::vector<TRect> rects = Logical.Rects();
    if (rects.empty()) return;
    TRect box = Logical.Bounds();
    // Looked up before the record is emitted, because a brush seen for the first time emits its
    // creation record here.
    uint32_t brush = Brush ? IndexFor(D, Brush) : 0;
    TRecordWriter w(Type);
    w.Rect(Inclusive(box));
    w.U32(uint32_t(32 + 16 * rects.size()));
    if (Type == EMR_FILLRGN || Type == EMR_FRAMERGN) w.U32(brush);
    if (Type == EMR_FRAMERGN) {
        w.I32(W);
        w.I32(H);
    }
    WriteRegionData(w, rects);
    Emit(D->Rec, w);
    Touch(D, box);
}

void RecSetPixel(TDC* D, TPoint P, COLORREF C) {
    if (!Recording(D)) return;
    TRecordWriter w(EMR_SETPIXELV);
    w.Point(P);
    w.U32(C);
    Emit(D->Rec, w);
    Touch(D, {P.X, P.Y, P.X + 1, P.Y + 1});
}

namespace {

// One axis of a copy: destination D0 + [0, DW) shows source S0 + [0, SW) (surface
// coordinates) of a surface Size pixels long, turned round when Flip, each destination
// pixel taking the source pixel under its centre as a raster copy does. Answers the
// destination pixels that take a source pixel at all, and the source pixels they take.
bool CutAxis(int64_t D0, int64_t DW, int64_t S0, int64_t SW, int64_t Size, bool Flip, int64_t& DA, int64_t& DB,
             int64_t& SA, int64_t& SB) {
    // The source offsets that lie on the surface. With S0 = -2, SW = 10 and Size = 5 these are 2
    // up to 7.
    const int64_t a = std::max<int64_t>(0, -S0), b = std::min<int64_t>(SW, Size - S0);
    if (a >= b) return false;
    // Turned round, the same example becomes 3 up to 8, since the destination's first pixel then
    // shows the source's last one.
    const int64_t ka = Flip ? SW - b : a, kb = Flip ? SW - a : b;  // counted from the destination's start
    // The source offset under the centre of destination pixel I, rounded down. With SW = 2 and DW
    // = 4, pixels 0 to 3 take offsets 0, 0, 1, 1.
    auto source = [&](int64_t I) { return (2 * I + 1) * SW / (2 * DW); };
    auto first = [&](int64_t K) {  // the first destination pixel taking source offset K or later
        // Solves source(I) >= K for the smallest I, rounding up. With SW = 2, DW = 4 and K = 1, n
        // is 6 and the answer (6 + 3) / 4 = 2.
        const int64_t n = 2 * K * DW - SW;
        return n <= 0 ? int64_t(0) : std::min(DW, (n + 2 * SW - 1) / (2 * SW));
    };
    const int64_t i0 = first(ka), i1 = kb >= SW ? DW : first(kb);
    // A strong reduction can step over the pixels that exist. With SW = 10, DW = 1 and only
    // offsets 0 and 1 on the surface, the single destination pixel takes offset 5, so nothing is
    // copied.
    if (i0 >= i1) return false;
    const int64_t k0 = source(i0), k1 = source(i1 - 1) + 1;
    DA = D0 + i0;
    DB = D0 + i1;
    // Turns the offsets back to source order. In the flipped example with DW = 10, k0 = 3 and k1 =
    // 8 give -2 + 10 - 8 = 0 up to -2 + 10 - 3 = 5, the whole surface.
    SA = S0 + (Flip ? SW - k1 : k0);
    SB = S0 + (Flip ? SW - k0 : k1);
    return true;
}

// The part of a copy whose source has pixels: the source rectangle cut to the source's
// surface, the destination cut in proportion. However large the rectangles a call names,
// what is recorded is never more than the source holds.
struct TBltPart {
    TRect Dest;    // logical, normalized
    TRect Source;  // surface coordinates
    bool FlipX = false, FlipY = false;
};

// Answers false when nothing is to be recorded, and Out is then not to be used. The argument test
// comes first, ahead of sums such as X + W.
bool SourcePart(TDC* Src, int X, int Y, int W, int H, int XSrc, int YSrc, int SW, int SH, TBltPart& Out) {
    if (FarCopyArguments({X, Y, W, H, XSrc, YSrc, SW, SH})) return false;
    if (W == 0 || H == 0 || SW == 0 || SH == 0 || !Src || !IsRaster(Src)) return false;
    if (Src->S.Bitmap) SyncSurface(Src->S.Bitmap);
    const int surfaceW = cairo_image_surface_get_width(Src->Surface), surfaceH = cairo_image_surface_get_height(Src->Surface);
    // Only differing signs mirror the picture: a width of -10 on both sides cancels out.
    Out.FlipX = (W < 0) != (SW < 0);
    Out.FlipY = (H < 0) != (SH < 0);
    int64_t dl, dr, dt, db, sl, sr, st, sb;
    if (!CutAxis(std::min(X, X + W), std::abs(W), int64_t(std::min(XSrc, XSrc + SW)) + Src->Off.X, std::abs(SW),
                 surfaceW, Out.FlipX, dl, dr, sl, sr) ||
        !CutAxis(std::min(Y, Y + H), std::abs(H), int64_t(std::min(YSrc, YSrc + SH)) + Src->Off.Y, std::abs(SH),
                 surfaceH, Out.FlipY, dt, db, st, sb))
        return false;
    Out.Dest = {int(dl), int(dt), int(dr), int(db)};
    Out.Source = {int(sl), int(st), int(sr), int(sb)};
    return true;
}

// The source part's pixels in the destination's order.
std::vector<uint32_t> PartPixels(TDC* Src, const TBltPart& P) {
    const int w = P.Source.Width(), h = P.Source.Height();
    std::vector<uint32_t> px = GrabPixels(Src->Surface, P.Source.Left, P.Source.Top, w, h);
    // Flips are worked into the pixels here, so the record can carry a plain destination with
    // positive width and height.
    if (P.FlipX)
        for (int y = 0; y < h; ++y) std::reverse(px.begin() + std::ptrdiff_t(y) * w, px.begin() + std::ptrdiff_t(y + 1) * w);
    if (P.FlipY)
        for (int y = 0; y < h / 2; ++y)
            std::swap_ranges(px.begin() + std::ptrdiff_t(y) * w, px.begin() + std::ptrdiff_t(y + 1) * w,
                             px.begin() + std::ptrdiff_t(h - 1 - y) * w);
    return px;
}

TRect Normalized(int X, int Y, int W, int H) {
    return {std::min(X, X + W), std::min(Y, Y + H), std::max(X, X + W), std::max(Y, Y + H)};
}

}  // namespace

void RecBlt(TDC* D, int X, int Y, int W, int H, TDC* Src, int XSrc, int YSrc, int SW, int SH, DWORD Rop) {
    if (!Recording(D) || W == 0 || H == 0) return;
    uint8_t code = uint8_t(Rop >> 16);
    // The low byte of the operation's high word is a truth table over pattern, source and
    // destination. The source matters if the entries with its bit set differ from those without.
    // For 0xF0 both sides give 0x30, so no source is needed; for 0xCC they are 0x33 and 0.
    bool usesSource = ((code >> 2) & 0x33) != (code & 0x33);
    if (!usesSource || !Src) {
        RecPatBlt(D, Normalized(X, Y, W, H), Rop);
        return;
    }
    TBltPart part;
    if (!SourcePart(Src, X, Y, W, H, XSrc, YSrc, SW, SH, part)) return;
    const int sw = part.Source.Width(), sh = part.Source.Height();
    // More than 67,108,864 pixels, or 256 MiB of bits, are not recorded. The product is taken in
    // 64 bits so that it cannot wrap before the test.
    if (int64_t(sw) * sh > (1 << 26)) return;
    std::vector<uint32_t> px = PartPixels(Src, part);
    TRecordWriter w(EMR_STRETCHBLT);
    // The source position is 0, 0 because the stored bitmap holds only the part that is shown.
    DibRecordFixed(w, part.Dest, Rop, 0, 0);
    // The shared part ends at 84; 16 bytes of offsets and sizes and 8 of source width and height
    // bring the header to 108, and its 40 bytes put the bits at 148.
    w.U32(108);
    w.U32(40);
    w.U32(148);
    w.U32(uint32_t(px.size() * 4));
    w.I32(sw);
    w.I32(sh);
    DibHeader(w, sw, sh, 32);
    DibBits32(w, px, sw, sh);
    Emit(D->Rec, w);
    Touch(D, part.Dest);
}

void RecArgb(TDC* D, const TRect& Dest, int W, int H, const uint32_t* Pixels) {
    if (!Recording(D) || Dest.IsEmpty() || W <= 0 || H <= 0 || int64_t(W) * H > (1 << 26)) return;
    // Straight alpha becomes the premultiplied pixels an alpha blend takes.
    std::vector<uint32_t> px(size_t(W) * size_t(H));
    for (size_t i = 0; i < px.size(); ++i) {
        uint32_t p = Pixels[i], a = p >> 24;
        // Scales a channel by alpha and rounds to the nearest value: 200 at alpha 128 gives (25600
        // + 127) / 255 = 100.
        auto m = [a](uint32_t c) { return (c * a + 127) / 255; };
        px[i] = (a << 24) | (m((p >> 16) & 0xFF) << 16) | (m((p >> 8) & 0xFF) << 8) | m(p & 0xFF);
    }
    TRecordWriter w(EMR_ALPHABLEND);
    DibRecordFixed(w, Dest, 0x01FF0000, 0, 0);  // AC_SRC_OVER, constant alpha 255, AC_SRC_ALPHA
    w.U32(108);
    w.U32(40);
    w.U32(148);
    w.U32(uint32_t(px.size() * 4));
    w.I32(W);
    w.I32(H);
    DibHeader(w, W, H, 32);
    DibBits32(w, px, W, H);
    Emit(D->Rec, w);
    Touch(D, Dest);
}

void RecMaskBlt(TDC* D, int X, int Y, int W, int H, TDC* Src, int XSrc, int YSrc, TBitmapObj* Mask, int XMask,
                int YMask, DWORD Rop4) {
    if (!Recording(D) || !Src || W == 0 || H == 0) return;
    const uint8_t foreCode = uint8_t(Rop4 >> 16), backCode = uint8_t(Rop4 >> 24);
    // The transparent copies the painters make (source where the mask says so, the
    // destination kept elsewhere) become an alpha blend; anything else a plain copy.
    bool keepFore = foreCode == 0xAA && backCode == 0xCC, keepBack = foreCode == 0xCC && backCode == 0xAA;
    if (!Mask || !(keepFore || keepBack)) {
        RecBlt(D, X, Y, W, H, Src, XSrc, YSrc, W, H, SRCCOPY);
        return;
    }
    TBltPart part;
    if (!SourcePart(Src, X, Y, W, H, XSrc, YSrc, W, H, part)) return;
    // Source and destination sizes are the same in this call, so the cut parts match pixel for
    // pixel and one index serves both the source pixels and the mask.
    const int w = part.Dest.Width(), h = part.Dest.Height();
    if (int64_t(w) * h > (1 << 26)) return;
    SyncSurface(Mask);
    std::vector<uint32_t> px = PartPixels(Src, part);
    // The mask is read from the destination's corner, as the copy reads it; outside the
    // mask nothing is set.
    const TRect whole = Normalized(X, Y, W, H);
    // If the cut removed three columns on the left, the mask is read three columns further in as
    // well.
    const int mx = XMask + (part.Dest.Left - whole.Left), my = YMask + (part.Dest.Top - whole.Top);
    std::vector<uint32_t> mk = GrabPixels(Mask->Surface, mx, my, w, h);
    std::vector<uint32_t> argb(px.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            // GrabPixels answers white outside the surface, which would read as a set bit, so the
            // mask's limits are tested here.
            const bool inside = mx + x >= 0 && mx + x < Mask->Width && my + y >= 0 && my + y < Mask->Height;
            const bool set = inside && (mk[i] & 0xFFFFFF) != 0;  // a 1 bit of a monochrome mask is white
            const bool show = keepFore ? !set : set;
            // Opaque pixels replace the destination; a zero pixel has alpha 0 and leaves it as it
            // was.
            argb[i] = show ? (0xFF000000u | px[i]) : 0;
        }
    RecArgb(D, part.Dest, w, h, argb.data());
}

void RecText(TDC* D, int X, int Y, UINT Options, const RECT* Rect, std::u16string_view Text, const int* Dx, int Width,
             int Height) {
    if (!Recording(D)) return;
    const uint32_t n = uint32_t(Text.size());
    TRect box{X, Y, X + std::max(Width, 1), Y + std::max(Height, 1)};
    // TA_CENTER contains the bit of TA_RIGHT, so it works as the mask for both. With X = 100 and
    // Width = 40 the box runs 60 to 100 for right, 80 to 120 for centre and 100 to 140 otherwise.
    switch (D->S.TextAlign & TA_CENTER) {
        case TA_RIGHT: box.Left -= Width; box.Right -= Width; break;
        case TA_CENTER: box.Left -= Width / 2; box.Right -= Width / 2; break;
        default: break;
    }
    // Clipping comes before the opaque rectangle is added: the text is cut to Rect, but the
    // background fills all of Rect even if no text is left in it.
    if (Rect && (Options & ETO_CLIPPED)) {
        TRect i;
        if (!IntersectRect(&i, &box, Rect)) i = {};
        box = i;
    }
    if (Rect && (Options & ETO_OPAQUE) && !Rect->IsEmpty())
        box = box.IsEmpty() ? *Rect
                            : TRect{std::min(box.Left, Rect->Left), std::min(box.Top, Rect->Top),
                                    std::max(box.Right, Rect->Right), std::max(box.Bottom, Rect->Bottom)};
    TRecordWriter w(EMR_EXTTEXTOUTW);
    w.Rect(box.IsEmpty() ? TRect{0, 0, -1, -1} : Inclusive(box));
    w.U32(kGraphicsModeCompatible);
    w.F32(0);
    w.F32(0);
    // The string starts after 76 bytes of fixed fields. Its length is rounded up to four bytes, so
    // three characters take 8 and the spacing array starts at 84; the Pad call after the string
    // has to agree with this.
    const uint32_t stringAt = 76, textBytes = ((n * 2 + 3) / 4) * 4;
    w.Point({X, Y});
    w.U32(n);
    w.U32(stringAt);
    w.U32(Options & (ETO_OPAQUE | ETO_CLIPPED | ETO_RTLREADING));
    w.Rect(Rect ? *Rect : TRect{});
    // Offset 0 tells the player that no spacing array follows. When there is one, it must hold a
    // value for each UTF-16 unit of the text.
    w.U32(Dx ? stringAt + textBytes : 0);
    w.Raw(Text.data(), n * 2);
    w.Pad();
    if (Dx)
        for (uint32_t i = 0; i < n; ++i) w.I32(Dx[i]);
    Emit(D->Rec, w);
    if (!box.IsEmpty()) Touch(D, box);
}

void RecTextLayout(TDC* D, const std::vector<uint8_t>& Block, int X, int Y, int Width, int Height) {
    if (!Recording(D) || Block.empty()) return;
    TRecordWriter w(EMR_GDICOMMENT);
    // Counts the bytes after this field: 4 for the tag, 8 for the point and the block itself, so a
    // block of 20 bytes gives 32. Comment records draw nothing in players that don't know the tag.
    w.U32(uint32_t(4 + 8 + Block.size()));
    w.U32(kTextLayoutTag);
    w.Point({X, Y});
    w.Raw(Block.data(), Block.size());
    Emit(D->Rec, w);
    Touch(D, TRect{X, Y, X + std::max(Width, 1), Y + std::max(Height, 1)});
}

}  // namespace gdi

// --- Making and closing metafile DCs ----------------------------------------------------

HDC CreateEnhMetaFileW(HDC Ref, const WCHAR* File, const RECT* Frame, const WCHAR* Description) {
    if (File && *File) return nullptr;  // disk metafiles are written through their bits
    TDC* ref = DCOf(Ref);
    HDC dc = NewMetafileDC(ref);
    TDC* d = DCOf(dc);
    auto* r = new TMetaRecorder();
    r->DC = d;
    int horzRes = GetDeviceCaps(dc, HORZRES), vertRes = GetDeviceCaps(dc, VERTRES);
    r->Device = {horzRes, vertRes};
    r->Millimeters = {GetDeviceCaps(dc, HORZSIZE), GetDeviceCaps(dc, VERTSIZE)};
    // CloseEnhMetaFile divides by these sizes, so they are kept at 1 or more.
    if (r->Millimeters.cx <= 0) r->Millimeters.cx = 1;
    if (r->Millimeters.cy <= 0) r->Millimeters.cy = 1;
    if (Frame) {
        r->Frame = *Frame;
        r->FrameGiven = true;
    }
    if (Description) {
        // "CreatedBy\0Title\0\0": up to the double terminator.
        size_t i = 0;
        while (i < 4096 && !(i > 0 && Description[i] == 0 && Description[i - 1] == 0)) ++i;
        // For "A\0B\0\0" the search stops at i = 4, which takes in the first terminator after B;
        // the zero pushed next restores the second. The search ends at 4096 characters if no
        // double zero turns up.
        r->Description.assign(Description, i);
        if (!r->Description.empty()) r->Description.push_back(0);
    }
    // From here on the drawing calls on this DC find a recorder. DestroyRecorder frees it through
    // the same pointer.
    d->Rec = r;
    Recorders().insert(r);
    return dc;
}

// Uses up the DC: after a successful call the handle is gone. A DC without a recorder gives null
// and is left alone.
HENHMETAFILE CloseEnhMetaFile(HDC DC) {
    TDC* d = DCOf(DC);
    if (!d || !d->Rec) return nullptr;
    TMetaRecorder* r = d->Rec;
    // Objects still selected are written already; the trailing EOF record closes the list.
    TRecordWriter eof(EMR_EOF);
    // No palette entries, their offset 16, and the record's size of 20 bytes repeated at its end,
    // so the end can be read backwards.
    eof.U32(0);
    eof.U32(16);
    eof.U32(20);
    Emit(r, eof);

    ENHMETAHEADER h{};
    h.iType = EMR_HEADER;
    const uint32_t descBytes = uint32_t(r->Description.size() * 2);
    // The description follows the header and is padded to four bytes: 5 characters are 10 bytes
    // and take 12.
    h.nSize = uint32_t(sizeof(ENHMETAHEADER) + ((descBytes + 3) / 4) * 4);
    // Pixels of the reference device per hundredth of a millimetre, both ways.
    const double px = double(r->Device.cx) / (r->Millimeters.cx * 100.0);
    const double py = double(r->Device.cy) / (r->Millimeters.cy * 100.0);
    TRect bounds = r->HasBounds ? r->Bounds : TRect{0, 0, 0, 0};
    if (r->FrameGiven) {
        h.rclFrame = {r->Frame.Left, r->Frame.Top, r->Frame.Right, r->Frame.Bottom};
    } else {
        // Without a given frame, the drawn bounds are turned into hundredths of a millimetre. 1920
        // pixels over 480 mm are 0.04 pixels a unit, so a right edge at 100 becomes 2500.
        h.rclFrame = {int32_t(std::lround(bounds.Left / px)), int32_t(std::lround(bounds.Top / py)),
                      int32_t(std::lround(bounds.Right / px)), int32_t(std::lround(bounds.Bottom / py))};
    }
    // The header's bounds include the last pixel, hence the minus 1. A picture with nothing drawn
    // gets right and bottom below left and top, which marks it as empty.
    h.rclBounds = r->HasBounds ? RECTL{bounds.Left, bounds.Top, bounds.Right - 1, bounds.Bottom - 1}
                               : RECTL{0, 0, -1, -1};
    h.dSignature = ENHMETA_SIGNATURE;
    h.nVersion = 0x10000;
    h.nBytes = uint32_t(h.nSize + r->Records.size());
    // The header counts as a record but did not go through Emit.
    h.nRecords = r->Count + 1;
    h.nHandles = uint16_t(std::min<size_t>(r->Used.size(), 0xFFFF));
    h.nDescription = uint32_t(r->Description.size());
    h.offDescription = r->Description.empty() ? 0 : uint32_t(sizeof(ENHMETAHEADER));
    h.szlDevice = r->Device;
    h.szlMillimeters = r->Millimeters;
    h.szlMicrometers = {r->Millimeters.cx * 1000, r->Millimeters.cy * 1000};
    // Filled with zeros, so the padding after the description needs no writing.
    std::vector<uint8_t> bits(h.nBytes, 0);
    std::memcpy(bits.data(), &h, sizeof h);
    if (descBytes) std::memcpy(bits.data() + sizeof h, r->Description.data(), descBytes);
    std::memcpy(bits.data() + h.nSize, r->Records.data(), r->Records.size());
    // Comes after the last use of r, which belongs to this DC; the bytes have been copied into
    // bits by then.
    DeleteDC(DC);
    return NewMetafile(std::move(bits));
}

}  // namespace tarvex
