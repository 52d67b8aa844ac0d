// Bringing pictures into a frame (copies of frames, bitmaps reduced to 256 colours, icons
// and other graphics with their transparency), bringing a frame onto a canvas, and the
// two frame optimizations crop and merge.
#include <algorithm>
#include <cstring>

#include "GIFColor.h"
#include "GIFImage.h"
#include "../platform/rtl/RtlMath.h"
#include "../platform/vcl/Pictures.h"

namespace tarvex {

// The order of the tests matters: TBitmap is itself a TGraphic, so asking for TGraphic first would
// send every bitmap through the intermediate copy in AssignGraphic. A TPicture is unwrapped and
// assigned again, so a null graphic inside it ends in the branch above and clears the frame. Any
// other type is left to the inherited Assign.
void TGIFSubImage::Assign(TPersistent* Source) {
    if (Source == this) return;
    if (!Source) {
        Clear();
        return;
    }
    if (auto* f = dynamic_cast<TGIFSubImage*>(Source)) return AssignFrame(f);
    if (auto* b = dynamic_cast<TBitmap*>(Source)) return AssignBitmap(b);
    if (auto* g = dynamic_cast<TGraphic*>(Source)) return AssignGraphic(g);
    if (auto* p = dynamic_cast<TPicture*>(Source)) return Assign(p->GetGraphic());
    TGIFItem::Assign(Source);
}

// Source must not be this frame, since Clear runs before anything is read from it; Assign has
// already turned that case away. An empty source just leaves this frame cleared.
void TGIFSubImage::AssignFrame(TGIFSubImage* Source) {
    Clear();
    if (Source->GetEmpty()) return;
    // The descriptor has to be in place before NewImage, which prepares the pixel buffer for the
    // frame's size.
    FImageDescriptor = Source->FImageDescriptor;
    FTransparent = Source->FTransparent;
    NewImage();
    // Copied only when both buffers have the same length, because memcpy would otherwise read or
    // write past the shorter one.
    if (!FData.empty() && Source->FData.size() == FData.size())
        std::memcpy(FData.data(), Source->FData.data(), FData.size());
    FColorMap->Assign(Source->FColorMap.get());
    // The extensions are cloned by writing them to memory and reading them back with this frame as
    // owner, so the two frames share no extension objects. The stream must be rewound in between,
    // or the load would start at its end.
    if (Source->FExtensions->Count() > 0) {
        TMemoryStream ms;
        Source->FExtensions->SaveToStream(&ms);
        ms.SetPosition(0);
        FExtensions->LoadFromStream(&ms, this);
    }
    if (Source->FBitmap) {
        NewBitmap();
        FBitmap->Assign(Source->FBitmap.get());
    }
}

// Bitmaps of 1, 4 or 8 bits keep their own colours; any other format passes through ReduceColors,
// with the picture's settings or with the defaults when the frame belongs to no picture.
// ImportPixels then turns FBitmap into colour indices in FData, and ImportMask adds the
// transparency. Clear comes before the checks, so an empty or refused source leaves the frame
// empty.
void TGIFSubImage::AssignBitmap(TBitmap* Source) {
    Clear();
    if (Source->GetEmpty()) return;
    // The descriptor holds each side in 16 bits: a width of 65536 would wrap to 0.
    if (Source->GetWidth() > 65535 || Source->GetHeight() > 65535) throw ERangeError("Range check error");
    SetWidth(Source->GetWidth());
    SetHeight(Source->GetHeight());
    const TPixelFormat pf = Source->GetPixelFormat();
    if (pf == pf1bit || pf == pf4bit || pf == pf8bit) {
        NewBitmap();
        FBitmap->Assign(Source);
    } else if (FGIFImage) {
        FBitmap = ReduceColors(Source, FGIFImage->GetColorReduction(), FGIFImage->GetDitherMode(),
                               FGIFImage->GetReductionBits(), nullptr);
    } else {
        FBitmap = ReduceColors(Source, GIFImageDefaultColorReduction, GIFImageDefaultDitherMode,
                               GIFImageDefaultColorReductionBits, nullptr);
    }
    // Must follow SetWidth and SetHeight and come before ImportPixels, which writes width times
    // height bytes into FData.
    NewImage();
    if (FGIFImage) FGIFImage->ReportProgress(psStarting, 0, false, TRect{}, sProgressConverting);
    bool ok = false;
    try {
        ImportPixels(FBitmap.get());
        if (Source->GetTransparent()) {
            // The source's transparent colour marks the pixels to keep out.
            TBitmap probe;
            // The comparison uses a copy of the source rather than the reduced FBitmap, so a pixel
            // is matched by its colour before reduction. The copy also lets the pixel format
            // change without touching the caller's bitmap.
            probe.Assign(Source);
            probe.SetPixelFormat(pf24bit);
            const COLORREF t = ColorToRGB(Source->GetTransparentColor() & 0xFFFFFF);
            // One byte per pixel, row after row without padding, in the same layout as FData;
            // ImportMask pairs the two by position.
            std::vector<uint8_t> mask(FData.size(), 0);
            const int w = GetWidth();
            for (int y = 0; y < GetHeight(); ++y) {
                const auto* row = static_cast<const uint8_t*>(probe.ScanLine(y));
                // A 24-bit row stores blue, green, red, hence the offsets 2, 1, 0 for RGB.
                for (int x = 0; x < w; ++x)
                    if (RGB(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]) == t) mask[size_t(y) * size_t(w) + size_t(x)] = 1;
            }
            ImportMask(mask);
        }
        ok = true;
    } catch (...) {
        if (FGIFImage) FGIFImage->ReportProgress(psEnding, 0, FGIFImage->GetPaletteModified(), TRect{}, sProgressConverting);
        throw;
    }
    if (FGIFImage && ok)
        FGIFImage->ReportProgress(psEnding, 100, FGIFImage->GetPaletteModified(), TRect{}, sProgressConverting);
}

// Fills FData with one colour index per pixel and FColorMap with the colours those indices mean.
// Palette formats import the whole table first and then only unpack their indices; 24-bit pixels
// build the table as their colours turn up. FData must already have the frame's size.
void TGIFSubImage::ImportPixels(TBitmap* Bitmap) {
    const int w = GetWidth(), h = GetHeight();
    TPixelFormat pf = Bitmap->GetPixelFormat();
    if (pf != pf1bit && pf != pf4bit && pf != pf8bit) pf = pf24bit;
    TDIBReader reader(Bitmap, pf);
    if (pf == pf8bit) {
        // A DIB section carries its colour table with the bitmap, to be read through the device
        // context; a device-dependent bitmap has only its palette.
        if (Bitmap->GetHandleType() == bmDIB) FColorMap->ImportDIBColors(Bitmap->GetCanvas()->GetHandle());
        else FColorMap->ImportPalette(Bitmap->GetPalette());
    } else if (pf != pf24bit) {
        FColorMap->ImportPalette(Bitmap->GetPalette());
    }
    // The last colours met, searched from the last hit back around the ring.
    struct TCacheEntry {
        COLORREF Color;
        int Index;
    };
    TCacheEntry cache[8];
    int used = 0, last = 0;
    for (int y = 0; y < h; ++y) {
        // Progress is reported on every 32nd row to keep the handler calls few. Row 64 of 200
        // reports 32 percent.
        if (y % 32 == 0 && FGIFImage)
            FGIFImage->ReportProgress(psRunning, Byte(MulDiv(y, 100, h)), false, TRect{}, sProgressConverting);
        const uint8_t* src = reader.GetScanline(y);
        uint8_t* dst = FData.data() + size_t(y) * size_t(w);
        switch (pf) {
            case pf1bit:
                // Eight pixels share a byte, the leftmost in the highest bit: x = 10 reads byte 1
                // and shifts it right by 5.
                for (int x = 0; x < w; ++x) dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
                break;
            case pf4bit:
                // Two pixels share a byte, the even one in the high half: x = 4 takes the upper
                // four bits of byte 2, x = 5 the lower four.
                for (int x = 0; x < w; ++x) dst[x] = (x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4);
                break;
            case pf8bit: std::memcpy(dst, src, size_t(w)); break;
            default:
                for (int x = 0; x < w; ++x, src += 3) {
                    const COLORREF c = RGB(src[2], src[1], src[0]);
                    int found = -1;
                    for (int k = 0, i = last; k < used; ++k, i = (i + 7) % 8)
                        if (cache[i].Color == c) {
                            found = i;
                            break;
                        }
                    if (found < 0) {
                        last = (used == 0) ? 0 : (last + 1) % 8;
                        cache[last] = TCacheEntry{c, FColorMap->AddUnique(TColor(c))};
                        used = std::min(used + 1, 8);
                        found = last;
                    }
                    last = found;
                    dst[x] = uint8_t(cache[found].Index);
                }
                break;
        }
    }
}

// Points every marked pixel at one new colour index and declares that index transparent. A mask of
// the wrong size is ignored, and so is one for a colour table with no entries or with all 256 in
// use, where no index can be added. The frame then stays opaque.
void TGIFSubImage::ImportMask(const std::vector<uint8_t>& Transparent) {
    if (Transparent.size() != FData.size()) return;
    // Optimize comes before the count is read, since the count it leaves decides whether there is
    // room for one more entry.
    FColorMap->Optimize();
    if (FColorMap->GetCount() == 0 || FColorMap->GetCount() == 256) return;
    // The colour itself carries no meaning; what counts is that no pixel uses this index before
    // the loop below.
    const int index = FColorMap->Add(clBlack);
    bool any = false;
    for (size_t i = 0; i < FData.size(); ++i)
        if (Transparent[i]) {
            FData[i] = uint8_t(index);
            any = true;
        }
    // An empty mask must not cost a colour entry or make the frame transparent, so the added entry
    // is taken out again.
    if (!any) {
        FColorMap->Delete(index);
        return;
    }
    auto gce = std::make_unique<TGIFGraphicControlExtension>(this);
    gce->SetTransparent(true);
    gce->SetTransparentColorIndex(index);
    FExtensions->Add(std::move(gce));
    // The cached bitmap and mask were made from the former indices and have to be built anew.
    FreeBitmap();
    FreeMask();
}

// Turns any graphic into a bitmap in one of two ways, drawing it or assigning it, and falls back
// on the other when the first raises an exception. Icons are drawn first, other graphics assigned
// first. The result goes through AssignBitmap, and an icon then gets its transparency from its
// alpha values.
void TGIFSubImage::AssignGraphic(TGraphic* Source) {
    Clear();
    if (Source->GetEmpty()) return;
    auto* icon = dynamic_cast<TIcon*>(Source);
    TBitmap temp;
    auto byDrawing = [&] {
        temp.SetPixelFormat(pf24bit);
        temp.SetSize(Source->GetWidth(), Source->GetHeight());
        temp.GetCanvas()->Draw(0, 0, Source);
    };
    if (icon) {
        try {
            byDrawing();
        } catch (const Exception&) {
            temp.Assign(Source);
        }
    } else {
        try {
            temp.Assign(Source);
        } catch (const Exception&) {
            byDrawing();
        }
    }
    AssignBitmap(&temp);
    if (icon && !GetEmpty()) {
        // An icon's mask is its fully transparent pixels.
        const TArgbImage& img = icon->GetImage();
        // The mask is filled by running position, so the icon image must have the same width and
        // height as the frame. Only alpha 0 counts as transparent; a pixel with alpha 1 stays
        // opaque.
        if (img.Width == GetWidth() && img.Height == GetHeight()) {
            std::vector<uint8_t> mask(FData.size(), 0);
            for (size_t i = 0; i < mask.size(); ++i) mask[i] = (img.Pixels[i] >> 24) == 0;
            ImportMask(mask);
        }
    }
}

// --- Drawing ----------------------------------------------------------------------------------------

TRect TGIFSubImage::ScaleRect(const TRect& DestRect) const {
    int w = FGIFImage ? FGIFImage->GetWidth() : 0, h = FGIFImage ? FGIFImage->GetHeight() : 0;
    if (w <= 0 || h <= 0) {
        // Without a picture size the screen is taken to reach just to the frame's far corner; at
        // least 1, because the size is a divisor below.
        w = std::max(1, GetLeft() + GetWidth());
        h = std::max(1, GetTop() + GetHeight());
    }
    const int dw = DestRect.Width(), dh = DestRect.Height();
    return TRect{DestRect.Left + MulDiv(GetLeft(), dw, w), DestRect.Top + MulDiv(GetTop(), dh, h),
                 DestRect.Left + MulDiv(GetLeft() + GetWidth(), dw, w),
                 DestRect.Top + MulDiv(GetTop() + GetHeight(), dh, h)};
}

void TGIFSubImage::Draw(TCanvas* ACanvas, const TRect& Rect, bool DoTransparent, bool DoTile) {
    // Tiles are drawn at natural size and placed by StretchDraw itself, so only the untiled case
    // scales the rectangle.
    StretchDraw(ACanvas, DoTile ? Rect : ScaleRect(Rect), DoTransparent, DoTile);
}

namespace {

// Selects a bitmap into a memory DC for its lifetime.
class TMemoryDC {
public:
    explicit TMemoryDC(HGDIOBJ Bitmap) : FDC(CreateCompatibleDC(nullptr)) {
        if (!FDC) throw EOutOfResources("Not enough storage is available to process this command");
        FOld = SelectObject(FDC, Bitmap);
    }
    ~TMemoryDC() {
        // The old object goes back before DeleteDC, which frees the bitmap for selection
        // elsewhere. The bitmap itself belongs to the caller and is not deleted here.
        SelectObject(FDC, FOld);
        DeleteDC(FDC);
    }
    TMemoryDC(const TMemoryDC&) = delete;
    TMemoryDC& operator=(const TMemoryDC&) = delete;
    HDC Handle() const { return FDC; }

private:
    HDC FDC;
    HGDIOBJ FOld = nullptr;
};

template <class T>
T Checked(T Handle) {
    if (!Handle) throw EOutOfResources("Not enough storage is available to process this command");
    return Handle;
}

}  // namespace

// Rect is the frame's own final rectangle when DoTile is off, but the whole area to fill when it
// is on. The mask is used only if the caller asks for transparency and the frame has it; otherwise
// the bitmap is drawn opaque.
void TGIFSubImage::StretchDraw(TCanvas* ACanvas, const TRect& Rect, bool DoTransparent, bool DoTile) {
    TBitmap* bmp = GetBitmap();
    if (!bmp || !ACanvas) return;
    const int imageW = FGIFImage && FGIFImage->GetWidth() > 0 ? FGIFImage->GetWidth() : GetWidth();
    const int imageH = FGIFImage && FGIFImage->GetHeight() > 0 ? FGIFImage->GetHeight() : GetHeight();
    const int w = GetWidth(), h = GetHeight();
    if (DoTransparent && FTransparent && HasMask()) {
        // Fetched again after HasMask, so that the pointer used below is not one taken before that
        // call.
        bmp = GetBitmap();
        // The bitmap may hold the frame at a smaller scale.
        const int bw = bmp->GetWidth(), bh = bmp->GetHeight();
        TMemoryDC mask(FMask);
        HDC dst = ACanvas->GetHandle();
        HDC src = bmp->GetCanvas()->GetHandle();
        if (DoTile) {
            // Tiles repeat at the size of the whole picture, with the frame offset inside each.
            // For a picture 100 wide and a frame at left 10, an area from 0 to 250 gets columns at
            // 10, 110 and 210.
            for (int x = Rect.Left + GetLeft(); x < Rect.Right; x += imageW)
                for (int y = Rect.Top + GetTop(); y < Rect.Bottom; y += imageH)
                    TransparentStretchBlt(dst, x, y, w, h, src, 0, 0, bw, bh, mask.Handle(), 0, 0);
        } else {
            TransparentStretchBlt(dst, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), src, 0, 0, bw, bh,
                                  mask.Handle(), 0, 0);
        }
        // The drawing went straight to the device handle, so the canvas has to be told of it.
        ACanvas->Changed();
        return;
    }
    if (DoTile) {
        for (int x = Rect.Left + GetLeft(); x < Rect.Right; x += imageW)
            for (int y = Rect.Top + GetTop(); y < Rect.Bottom; y += imageH)
                ACanvas->StretchDraw(TRect{x, y, x + w, y + h}, bmp);
    } else {
        ACanvas->StretchDraw(Rect, bmp);
    }
}

// Draws a source through a one-bit mask in which a set bit keeps the destination. Equal sizes need
// a single MaskBlt; otherwise the picture is composed from an AND and an OR pass. The mask is read
// at the source's size.
bool TransparentStretchBlt(HDC DstDC, int DstX, int DstY, int DstW, int DstH, HDC SrcDC, int SrcX, int SrcY,
                           int SrcW, int SrcH, HDC MaskDC, int MaskX, int MaskY) {
    if (DstW == SrcW && DstH == SrcH) {
        HBITMAP one = Checked(CreateCompatibleBitmap(SrcDC, 1, 1));
        HGDIOBJ mask = SelectObject(MaskDC, one);
        MaskBlt(DstDC, DstX, DstY, DstW, DstH, SrcDC, SrcX, SrcY, static_cast<HBITMAP>(mask), MaskX, MaskY,
                MAKEROP4(0x00AA0029, SRCCOPY));
        SelectObject(MaskDC, mask);
        DeleteObject(one);
        return true;
    }
    // The source with its transparent pixels black, and the mask that keeps the destination
    // there.
    HDC colour = Checked(CreateCompatibleDC(DstDC));
    HBITMAP colourBmp = Checked(CreateCompatibleBitmap(DstDC, SrcW, SrcH));
    HGDIOBJ oldColour = SelectObject(colour, colourBmp);
    {
        HDC inverse = Checked(CreateCompatibleDC(nullptr));
        HBITMAP inverseBmp = Checked(CreateBitmap(SrcW, SrcH, 1, 1, nullptr));
        HGDIOBJ oldInverse = SelectObject(inverse, inverseBmp);
        // Inverted, the mask is black where transparent and white where opaque. Copying it into
        // the colour bitmap and ANDing the source over it leaves the source's colours in the
        // opaque places and black elsewhere.
        BitBlt(inverse, 0, 0, SrcW, SrcH, MaskDC, MaskX, MaskY, NOTSRCCOPY);
        HPALETTE pal = SelectPalette(colour, SystemPalette16(), TRUE);
        RealizePalette(colour);
        BitBlt(colour, 0, 0, SrcW, SrcH, inverse, 0, 0, SRCCOPY);
        BitBlt(colour, 0, 0, SrcW, SrcH, SrcDC, SrcX, SrcY, SRCAND);
        SelectPalette(colour, pal, TRUE);
        SelectObject(inverse, oldInverse);
        DeleteObject(inverseBmp);
        DeleteDC(inverse);
    }
    // A one-bit source is drawn with the target's text colour for 0 and its background colour for
    // 1. These must be black and white for the AND below to work; the caller's colours are
    // restored at the end.
    const COLORREF text = SetTextColor(DstDC, 0);
    const COLORREF back = SetBkColor(DstDC, 0xFFFFFF);
    // For a transparent pixel, D AND white OR black gives D; for an opaque one, D AND black OR C
    // gives C. The AND must come first, or it would wipe out the colours just added.
    StretchBlt(DstDC, DstX, DstY, DstW, DstH, MaskDC, MaskX, MaskY, SrcW, SrcH, SRCAND);
    StretchBlt(DstDC, DstX, DstY, DstW, DstH, colour, 0, 0, SrcW, SrcH, SRCPAINT);
    SetTextColor(DstDC, text);
    SetBkColor(DstDC, back);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one is put
    // back first.
    SelectObject(colour, oldColour);
    DeleteObject(colourBmp);
    DeleteDC(colour);
    return true;
}

// --- Crop and merge ---------------------------------------------------------------------------------

void TGIFSubImage::Crop() {
    if (GetEmpty() || !FTransparent || !FGCE) return;
    const uint8_t t = uint8_t(FGCE->GetTransparentColorIndex());
    const int w = GetWidth(), h = GetHeight();
    auto px = [&](int X, int Y) { return FData[size_t(Y) * size_t(w) + size_t(X)]; };
    auto columnHas = [&](int X) {
        for (int y = 0; y < h; ++y)
            if (px(X, y) != t) return true;
        return false;
    };
    int left = 0, right = w - 1;
    while (left < w && !columnHas(left)) ++left;
    while (right >= left && !columnHas(right)) --right;
    auto rowHas = [&](int Y) {
        for (int x = left; x <= right; ++x)
            if (px(x, Y) != t) return true;
        return false;
    };
    int top = 0, bottom = h - 1;
    if (left <= right) {
        while (top < h && !rowHas(top)) ++top;
        while (bottom >= top && !rowHas(bottom)) --bottom;
    }
    if (left > right || top > bottom) {
        Clear();
        return;
    }
    // Both bounds are inclusive: visible columns 3 to 6 give a width of 4.
    const int nw = right - left + 1, nh = bottom - top + 1;
    std::vector<uint8_t> data(size_t(nw) * size_t(nh));
    for (int y = 0; y < nh; ++y)
        std::memcpy(data.data() + size_t(y) * size_t(nw), FData.data() + size_t(top + y) * size_t(w) + size_t(left),
                    size_t(nw));
    FData = std::move(data);
    // The position moves by the amount cut off, so the remaining pixels stay where they were on
    // the screen. A frame at left 20 that loses 3 columns moves to 23.
    FImageDescriptor.Left = Word(GetLeft() + left);
    FImageDescriptor.Top = Word(GetTop() + top);
    FImageDescriptor.Width = Word(nw);
    FImageDescriptor.Height = Word(nh);
    FreeBitmap();
    FreeMask();
}

// Makes each pixel transparent whose colour Previous already shows at the same place, which leaves
// longer runs for compression and edges for Crop to cut. Previous must still hold its own unmerged
// pixels, so a series of frames has to be merged from last to first.
void TGIFSubImage::Merge(TGIFSubImage* Previous) {
    if (GetEmpty() || !Previous || Previous->GetEmpty()) return;
    // With these disposals the previous frame's pixels are gone from the screen before this frame
    // appears, so nothing could show through.
    if (TGIFGraphicControlExtension* g = Previous->GetGraphicControlExtension())
        if (g->GetDisposal() == dmBackground || g->GetDisposal() == dmPrevious) return;
    TRect r;
    const TRect mine = GetBoundsRect(), theirs = Previous->GetBoundsRect();
    if (!IntersectRect(&r, &mine, &theirs)) return;
    const bool wasTransparent = FTransparent && FGCE;
    // An opaque frame starts at -1 and gets a transparent index only at the first match, so a
    // frame without matches gains no colour entry.
    int t = wasTransparent ? FGCE->GetTransparentColorIndex() : -1;
    TGIFColorMap* global = FGIFImage ? FGIFImage->GetColorMap() : nullptr;
    if (!wasTransparent) {
        const int own = FColorMap->GetCount();
        // An opaque frame needs a free entry for the transparent index, in its own table or, if it
        // has none, in the picture's. A full table of 256 ends the merge.
        const bool room = (own >= 1 && own <= 255) ||
                          (own == 0 && global && global->GetCount() >= 1 && global->GetCount() <= 255);
        if (!room) return;
    }
    const bool prevTransparent = Previous->GetTransparent() && Previous->GetGraphicControlExtension();
    const int p = prevTransparent ? Previous->GetGraphicControlExtension()->GetTransparentColorIndex() : -1;
    TGIFColorMap* mineMap = GetActiveColorMap();
    TGIFColorMap* theirMap = Previous->GetActiveColorMap();
    const bool sameMap = mineMap == theirMap;
    // The index a frame without its own colours may share: another such frame's
    // transparent index, when no pixel of this frame has that colour index.
    auto chooseTransparent = [&]() -> int {
        if (FColorMap->GetCount() > 0) return FColorMap->Add(clBlack);
        if (FGIFImage)
            for (int i = 0; i < FGIFImage->GetImages()->Count(); ++i) {
                TGIFSubImage* f = FGIFImage->GetImages()->GetImage(i);
                if (f == this || !f->GetTransparent() || !f->GetGraphicControlExtension() ||
                    f->GetColorMap()->GetCount() > 0)
                    continue;
                // Reusing an index is allowed only if no pixel here has it; otherwise those pixels
                // would vanish once it became transparent.
                const uint8_t q = uint8_t(f->GetGraphicControlExtension()->GetTransparentColorIndex());
                if (std::find(FData.begin(), FData.end(), q) == FData.end()) return q;
                break;
            }
        return global->Add(clBlack);
    };
    const int w = GetWidth(), pw = Previous->GetWidth();
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
            uint8_t& mine1 = FData[size_t(y - GetTop()) * size_t(w) + size_t(x - GetLeft())];
            const uint8_t their = Previous->FData[size_t(y - Previous->GetTop()) * size_t(pw) + size_t(x - Previous->GetLeft())];
            if (t >= 0 && mine1 == t) continue;
            // Where the previous frame is transparent the screen shows something older, which is
            // not known here, so the pixel stays.
            if (prevTransparent && their == p) continue;
            // Equal indices prove equal colours only within one table. Otherwise the entries are
            // compared, so index 3 here matches index 7 there if both hold the same colour; the
            // count checks keep indices beyond either table from being looked up.
            bool match = sameMap && mine1 == their;
            if (!match && mine1 < mineMap->GetCount() && their < theirMap->GetCount())
                match = mineMap->Entry(mine1) == theirMap->Entry(their);
            if (!match) continue;
            if (t < 0) t = chooseTransparent();
            mine1 = uint8_t(t);
        }
    // The frame is declared transparent only after the loop and only if an index was chosen.
    // Adding the extension to the list is expected to set FGCE, which the next lines use.
    if (!wasTransparent && t >= 0) {
        if (!FGCE) FExtensions->Add(std::make_unique<TGIFGraphicControlExtension>(this));
        FGCE->SetTransparent(true);
        FGCE->SetTransparentColorIndex(t);
    }
    FreeBitmap();
    FreeMask();
}

}  // namespace tarvex
