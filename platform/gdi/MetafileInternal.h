// The metafile objects behind HENHMETAFILE, the recorder of a metafile DC and the calls
// the drawing functions make into it. Only the files of platform/gdi include this.
#pragma once

#include <string_view>
#include <unordered_map>
#include <vector>

#include "EmfRecords.h"
#include "GdiInternal.h"
#include "Metafile.h"

namespace tarvex::gdi {

// A metafile: its records, header first, checked when it was made.
struct TEnhMetaObj : TGdiObj {
    TEnhMetaObj() : TGdiObj(OBJ_ENHMETAFILE) {}
    std::vector<uint8_t> Bits;
    ENHMETAHEADER Head{};  // the header record's fields (zero where an older header ends)
    const ENHMETAHEADER& Header() const { return Head; }
};
TEnhMetaObj* MetaOf(HENHMETAFILE H);
HENHMETAFILE NewMetafile(std::vector<uint8_t> Bits);
// Whether Bits are a well-formed enhanced metafile (sizes, signature, record sizes).
bool ValidEnhMetafile(const uint8_t* Data, size_t Size);

// 8-bit text of a text record: bytes in the code page of the selected font's character set,
// the system's for the default set.
WideString MetafileAnsiText(uint8_t Charset, std::string_view Bytes);
// The other way: a character the code page has no form for becomes one '?'.
std::string MetafileAnsiBytes(uint8_t Charset, std::u16string_view Text);

struct TMetaRecorder {
    TDC* DC = nullptr;
    std::vector<uint8_t> Records;  // after the header
    uint32_t Count = 0;
    RECT Frame{};
    bool FrameGiven = false;
    std::u16string Description;
    SIZEL Device{}, Millimeters{};
    // Object table: index 0 is reserved; a freed slot is used again.
    std::unordered_map<const TGdiObj*, uint32_t> Table;
    std::vector<bool> Used{true};
    TRect Bounds{};
    bool HasBounds = false;
    int Paused = 0;  // nested calls of a drawing function record nothing of their own
};

void DestroyRecorder(TDC* D);
// Another object stopped existing: metafiles still recording let go of it.
void ForgetRecordedObject(const TGdiObj* Obj);

inline bool Recording(TDC* D) { return D->Rec && D->Rec->Paused == 0; }
struct TRecordPause {
    explicit TRecordPause(TDC* D) : R(D->Rec) { if (R) ++R->Paused; }
    ~TRecordPause() { if (R) --R->Paused; }
    TMetaRecorder* R;
};

// --- Recording (each checks Recording first) --------------------------------------------
void RecSimple(TDC* D, uint32_t Type);
void RecValue(TDC* D, uint32_t Type, uint32_t Value);
void RecPoint(TDC* D, uint32_t Type, TPoint P);
void RecClipRect(TDC* D, uint32_t Type, const TRect& R);
void RecSelectClip(TDC* D, const TRegion* Device, int Mode);
void RecSelect(TDC* D, TGdiObj* Obj);
void RecLineTo(TDC* D, TPoint P);
void RecPoly(TDC* D, uint32_t Type, const POINT* Pts, int Count);
void RecPolyPoly(TDC* D, uint32_t Type, const POINT* Pts, const DWORD* Counts, int Polys);
void RecBox(TDC* D, uint32_t Type, const TRect& Box);
void RecRoundRect(TDC* D, const TRect& Box, int W, int H);
// Arc, chord and pie: the box and the two radial points.
void RecArc(TDC* D, uint32_t Type, const TRect& Box, TPoint Start, TPoint End);
void RecGradientFill(TDC* D, const TRIVERTEX* Vertices, uint32_t VertexCount, const uint32_t* Mesh,
                     uint32_t MeshWords, uint32_t MeshCount, uint32_t Mode, const TRect& Bounds);
void RecPathDraw(TDC* D, uint32_t Type);
// A fill with a brush that need not be selected (FillRect, FrameRect pieces).
void RecFillRect(TDC* D, const TRect& R, TBrushObj* Brush);
void RecPatBlt(TDC* D, const TRect& R, DWORD Rop);
void RecRegion(TDC* D, uint32_t Type, const TRegion& Logical, TBrushObj* Brush, int W, int H);
void RecSetPixel(TDC* D, TPoint P, COLORREF C);
// A copy from a source DC (its pixels are taken now: those the copy shows, never more than
// the source has) or without a source; rectangles as the call gives them, signs included.
void RecBlt(TDC* D, int X, int Y, int W, int H, TDC* Src, int XSrc, int YSrc, int SW, int SH, DWORD Rop);
void RecArgb(TDC* D, const TRect& Dest, int W, int H, const uint32_t* Pixels);
void RecMaskBlt(TDC* D, int X, int Y, int W, int H, TDC* Src, int XSrc, int YSrc, TBitmapObj* Mask, int XMask,
                int YMask, DWORD Rop4);
void RecText(TDC* D, int X, int Y, UINT Options, const RECT* Rect, std::u16string_view Text, const int* Dx,
             int Width, int Height);
// A laid-out block (TextLayoutRecord's bytes) drawn at (X, Y), Width x Height: one private
// comment record our player lays out again; other players skip it.
void RecTextLayout(TDC* D, const std::vector<uint8_t>& Block, int X, int Y, int Width, int Height);
// The tag that opens that comment's data.
constexpr uint32_t kTextLayoutTag = 0x54585654;  // "TVXT"


// A 32-bit top-down copy of a surface region (surface coordinates), outside pixels white.
std::vector<uint32_t> GrabPixels(cairo_surface_t* S, int X, int Y, int W, int H);

}  // namespace tarvex::gdi
