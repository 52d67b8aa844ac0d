// The frame object: geometry, pixels, its reading and writing in the stream, its palette,
// and the rendering of its pixels into a bitmap and a transparency mask.
#include <algorithm>
#include <cstring>

#include "GIFColor.h"
#include "GIFImage.h"
#include "../platform/rtl/RtlMath.h"

namespace tarvex {

// Keeps a frame's pixels as one colour index per byte and turns them, when first asked, into an
// 8-bit bitmap and, for a transparent frame, a 1-bit mask. Loading goes in stream order:
// extensions, descriptor, colour table, pixel data; saving checks the pixels and then writes the
// same order. The bitmap and mask are caches beside the pixels: changing the size drops both, and
// the next GetBitmap renders again through DoGetBitmap. FNeedMask tells whether the next rendering
// still has to look for transparent pixels.
TGIFSubImage::TGIFSubImage(TGIFImage* GIFImage)
    : TGIFItem(GIFImage),
      FColorMap(std::make_unique<TGIFLocalColorMap>(this)),
      FExtensions(std::make_unique<TGIFExtensionList>(this)) {}

TGIFSubImage::~TGIFSubImage() {
    // Extensions refer to their frame while they go.
    FExtensions.reset();
    FreeBitmap();
    FreeMask();
    // Holds a palette made by GetPalette or handed over through SetPalette. The picture's global
    // palette is never stored here, so it is not deleted with the frame.
    if (FLocalPalette) DeleteObject(FLocalPalette);
}

void TGIFSubImage::Clear() {
    FExtensions->Clear();
    FColorMap->Clear();
    FreeImage();
    FImageDescriptor.Width = 0;
    FImageDescriptor.Height = 0;
    FTransparent = false;
    // The frame does not own this pointer, so it is dropped along with the extension list.
    FGCE = nullptr;
    FDataBytes = 0;
    FreeBitmap();
    FreeMask();
}

// A frame can have a size before its pixels exist, so the descriptor alone does not decide this.
bool TGIFSubImage::GetEmpty() const { return FData.empty() || GetWidth() == 0 || GetHeight() == 0; }

void TGIFSubImage::NewImage() {
    FreeImage();
    // The sides are widened before multiplying: 65535 x 65535 is 4,294,836,225, too much for a
    // 32-bit int. A zero side leaves FData empty.
    const size_t n = size_t(GetWidth()) * size_t(GetHeight());
    if (n > 0) FData.assign(n, 0);
}

void TGIFSubImage::FreeImage() {
    FData.clear();
    FData.shrink_to_fit();
}

void TGIFSubImage::NeedImage() {
    if (FData.empty()) NewImage();
    // Still empty after NewImage means that a side is zero.
    if (FData.empty()) RaiseGIFError(sEmptyImage);
}

TGIFColorMap* TGIFSubImage::GetActiveColorMap() const {
    // When neither table has entries the frame's own empty one is returned, so callers get a
    // pointer in every case and must test its count.
    if (FColorMap->GetCount() == 0 && FGIFImage && FGIFImage->GetColorMap()->GetCount() > 0)
        return FGIFImage->GetColorMap();
    return FColorMap.get();
}

const TGIFColorMap* TGIFSubImage::GetDrawColorMap() const {
    const TGIFColorMap* map = GetActiveColorMap();
    return map->GetCount() > 0 ? map : &GIFDefaultColorMap();
}

void TGIFSubImage::SetInterlaced(bool Value) {
    // Changes only the flag in the descriptor; the pixels in FData are not reordered.
    FImageDescriptor.PackedFields = Value ? (FImageDescriptor.PackedFields | 0x40) : (FImageDescriptor.PackedFields & ~0x40);
}

TGIFVersion TGIFSubImage::GetVersion() const {
    // The sorted flag of a local table exists only in 89a. Otherwise the highest version among the
    // extensions decides, and the loop stops once 89a is reached.
    if (FColorMap->GetOptimized()) return gv89a;
    TGIFVersion v = gv87a;
    for (int i = 0; i < FExtensions->Count() && v != gv89a; ++i) v = std::max(v, FExtensions->GetExtension(i)->GetVersion());
    return v;
}

TRect TGIFSubImage::GetBoundsRect() const {
    return TRect{GetLeft(), GetTop(), GetLeft() + GetWidth(), GetTop() + GetHeight()};
}

void TGIFSubImage::SetBoundsRect(const TRect& Value) {
    // A reversed rectangle gives a negative side, which DoSetBounds rejects with ERangeError.
    DoSetBounds(Value.Left, Value.Top, Value.Right - Value.Left, Value.Bottom - Value.Top);
}

void TGIFSubImage::DoSetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // The descriptor stores 16-bit words, so values are checked before any field changes; a
    // refused call leaves the frame as it was.
    for (int v : {ALeft, ATop, AWidth, AHeight})
        if (v < 0 || v > 65535) throw ERangeError("Range check error");
    // Compared before the fields are overwritten. A pure move keeps pixels, bitmap and mask.
    const bool sizeChanged = AWidth != GetWidth() || AHeight != GetHeight();
    FImageDescriptor.Left = Word(ALeft);
    FImageDescriptor.Top = Word(ATop);
    FImageDescriptor.Width = Word(AWidth);
    FImageDescriptor.Height = Word(AHeight);
    if (sizeChanged) {
        FreeBitmap();
        FreeMask();
        FreeImage();
        NewImage();
    }
    if (!FGIFImage) return;
    TGIFHeader* header = FGIFImage->GetHeader();
    bool warned = false;
    if (header->GetWidth() < ALeft + AWidth) {
        // A screen width of 0 is not set yet, so the frame defines it without a warning.
        if (header->GetWidth() > 0) {
            Warning(gsWarning, sBadWidth);
            warned = true;
        }
        // Left and width can each be valid while their sum is not: 40000 + 30000 is held at 65535.
        header->SetWidth(std::min(65535, ALeft + AWidth));
    }
    if (header->GetHeight() < ATop + AHeight) {
        if (header->GetHeight() > 0) {
            Warning(gsWarning, sBadHeight);
            warned = true;
        }
        header->SetHeight(std::min(65535, ATop + AHeight));
    }
    if (warned) Warning(gsWarning, sScreenSizeExceeded);
}

uint8_t* TGIFSubImage::GetScanline(int Y) {
    if (Y < 0 || Y >= GetHeight()) RaiseGIFError(sBadPixelCoordinates);
    // Missing pixels are created as zeros here, so even reading a row can allocate. The pointer is
    // good only until the pixels are freed or replaced.
    NeedImage();
    return FData.data() + size_t(Y) * size_t(GetWidth());
}

uint8_t TGIFSubImage::GetPixel(int X, int Y) {
    if (X < 0 || X >= GetWidth()) RaiseGIFError(sBadPixelCoordinates);
    return GetScanline(Y)[X];
}

// --- Palette, bitmap and mask -----------------------------------------------------------------------

HPALETTE TGIFSubImage::GetPalette() {
    // The palette of an existing bitmap comes first, so that callers get the one its pixels were
    // rendered with.
    if (FBitmap && FBitmap->GetPalette()) return FBitmap->GetPalette();
    if (FLocalPalette) return FLocalPalette;
    if (FGIFImage && FGIFImage->GetDoDither()) {
        FLocalPalette = WebPalette();
        return FLocalPalette;
    }
    if (FColorMap->GetCount() == 0) return FGIFImage ? FGIFImage->GetGlobalPalette() : nullptr;
    FLocalPalette = FColorMap->ExportPalette();
    return FLocalPalette;
}

void TGIFSubImage::SetPalette(HPALETTE Value) {
    // Without this return the same handle would be deleted and then kept.
    if (Value == FLocalPalette) return;
    if (FLocalPalette) DeleteObject(FLocalPalette);
    FLocalPalette = Value;
    if (FBitmap && FBitmap->GetPalette() != Value) {
        FreeBitmap();
        if (FGIFImage) {
            FGIFImage->SetPaletteModified(true);
            FGIFImage->Changed(this);
        }
    }
}

void TGIFSubImage::SetHasBitmap(bool Value) {
    if (Value) GetBitmap();
    else FreeBitmap();
}

void TGIFSubImage::NewBitmap() {
    FreeBitmap();
    FBitmap = std::make_unique<TBitmap>();
}

void TGIFSubImage::FreeBitmap() { FBitmap.reset(); }

void TGIFSubImage::FreeMask() {
    if (FMask) DeleteObject(FMask);
    FMask = nullptr;
    // A mask is due again at the next rendering. FreeBitmap leaves this flag and the mask alone,
    // so a bitmap can be rendered again beside its old mask.
    FNeedMask = true;
}

bool TGIFSubImage::HasMask() {
    if (FNeedMask && FTransparent) {
        // The mask is made only while rendering, and GetBitmap returns at once when a bitmap
        // exists, so the bitmap must go first. A rendering that finds no transparent pixel clears
        // FNeedMask, and later calls do not repeat it.
        FreeBitmap();
        GetBitmap();
    }
    return FMask != nullptr;
}

void TGIFSubImage::SetBitmap(TBitmap* Value) {
    FreeBitmap();
    if (Value) Assign(Value);
}

void TGIFSubImage::AssignTo(TPersistent* Dest) {
    if (auto* b = dynamic_cast<TBitmap*>(Dest)) {
        b->Assign(GetBitmap());
        return;
    }
    TGIFItem::AssignTo(Dest);
}

TBitmap* TGIFSubImage::GetBitmap() {
    if (FBitmap) return FBitmap.get();
    if (GetEmpty()) return nullptr;
    TGIFImage* image = FGIFImage;
    if (image) image->ReportProgress(psStarting, 0, false, TRect{}, sProgressRendering);
    bool ok = false;
    try {
        DoGetBitmap(image && image->GetDoDither());
        ok = true;
    } catch (...) {
        // Every psStarting is matched by a psEnding, on failure too, before the exception goes on
        // to the caller.
        if (image) image->ReportProgress(psEnding, 0, image->GetPaletteModified(), TRect{}, sProgressRendering);
        throw;
    }
    if (image && ok) {
        image->ReportProgress(psEnding, 100, image->GetPaletteModified(), TRect{}, sProgressRendering);
        if (image->GetPaletteModified()) image->Changed(this);
    }
    return FBitmap.get();
}

void TGIFSubImage::MakeMask(const std::vector<uint8_t>& Bits, int W, int H) {
    // CreateBitmap expects rows padded to 16 bits, as TMaskBuffer lays them out. FMask must be
    // null on entry, or the old handle would be lost; DoGetBitmap calls this only then.
    HBITMAP m = CreateBitmap(W, H, 1, 1, Bits.data());
    if (!m) throw EOutOfResources("Not enough storage is available to process this command");
    FMask = m;
}

namespace {

// The 1-bit mask buffer of a frame: rows aligned to 16 bits, most significant bit first.
struct TMaskBuffer {
    // A width of 17 gives (17 + 15) / 16 = 2 words, so 4 bytes a row.
    TMaskBuffer(int W, int H) : Stride(size_t((W + 15) / 16) * 2), Bits(Stride * size_t(H), 0) {}
    void Set(int X, int Y) {
        // For X = 10 this is byte 1 of the row and bit 0x80 >> 2 = 0x20.
        Bits[size_t(Y) * Stride + size_t(X >> 3)] |= uint8_t(0x80 >> (X & 7));
        Any = true;
    }
    size_t Stride;
    std::vector<uint8_t> Bits;
    bool Any = false;
};

}  // namespace

void TGIFSubImage::DoGetBitmap(bool Dither) {
    auto bmp = std::make_unique<TBitmap>();
    // A frame longer than a bitmap can be is held at a smaller scale, its pixels sampled.
    const int fw = GetWidth(), fh = GetHeight();
    int w = fw, h = fh;
    FitBitmapSides(w, h);
    const bool scaled = w != fw || h != fh;
    std::vector<uint8_t> sampled(scaled ? size_t(w) : 0);
    // Must be read before the flag is cleared on the next line.
    const bool masking = FNeedMask && FTransparent;
    FNeedMask = false;
    const bool newMask = masking && !FMask;
    // With -1 no pixel matches, as an index byte is 0 to 255.
    const int t = newMask && FGCE ? FGCE->GetTransparentColorIndex() : -1;
    HPALETTE palette = GetPalette();
    // Dithered: every pixel's colour onto the web palette, rows serpentine.
    std::unique_ptr<TNetscapeColorLookup> lookup = Dither ? std::make_unique<TNetscapeColorLookup>(palette) : nullptr;
    std::unique_ptr<TFloydSteinbergDitherer> ditherer =
        Dither ? std::make_unique<TFloydSteinbergDitherer>(w, lookup.get()) : nullptr;
    const TGIFColorMap* colors = GetDrawColorMap();
    const int count = colors->GetCount();
    {
        TDIBWriter writer(bmp.get(), pf8bit, w, h, palette);
        std::unique_ptr<TMaskBuffer> mask = newMask ? std::make_unique<TMaskBuffer>(w, h) : nullptr;
        for (int y = 0; y < h; ++y) {
            if (y % 32 == 0 && FGIFImage)
                FGIFImage->ReportProgress(psRunning, Byte(MulDiv(y, 100, h)), false, TRect{}, sProgressRendering);
            // Since y < h, the sampled row stays below fh. With fh = 60000 and h = 30000, row 5
            // would read source row 10.
            const uint8_t* src = FData.data() + size_t(scaled ? Int64(y) * fh / h : y) * size_t(fw);
            if (scaled) {
                for (int x = 0; x < w; ++x) sampled[size_t(x)] = src[Int64(x) * fw / w];
                src = sampled.data();
            }
            uint8_t* dst = writer.GetScanline(y);
            if (!ditherer) {
                // Undithered indices go over unchanged, transparent ones included; the mask alone
                // sets those apart.
                std::memcpy(dst, src, size_t(w));
                if (mask && t >= 0)
                    for (int x = 0; x < w; ++x)
                        if (src[x] == t) mask->Set(x, y);
                continue;
            }
            // The ditherer chooses the column because the direction alternates between rows; the
            // row ends when the column leaves either side.
            for (int x = ditherer->GetColumn(); x >= 0 && x < w; x = ditherer->GetColumn()) {
                const uint8_t p = src[x];
                if (mask && p == t) {
                    // A transparent pixel takes no part in the dithering.
                    mask->Set(x, y);
                    // The column must advance here as well, or the loop would stay on this pixel.
                    ditherer->NextColumn();
                    continue;
                }
                // An index past the table is drawn in the colour of entry 0.
                const TGIFColor c = colors->Entry(p < count ? p : 0);
                uint8_t r, g, b;
                dst[x] = ditherer->Dither(c.Red, c.Green, c.Blue, r, g, b);
            }
            ditherer->NextLine();
        }
        // With no transparent pixel FMask stays null, and HasMask reports false.
        if (mask && mask->Any) MakeMask(mask->Bits, w, h);
        writer.Close();
    }
    // Stored last, so a rendering that throws leaves no half-made bitmap in the cache.
    FBitmap = std::move(bmp);
}

// --- Stream -----------------------------------------------------------------------------------------

void TGIFSubImage::Prepare() {
    // Keeps the interlace bit 0x40 and the bits 0x18; the table, sorted and size bits are rebuilt
    // from the colour map. A table of 4 bits per pixel stores 3, which loading reads back as 2 <<
    // 3 = 16 entries.
    uint8_t pf = FImageDescriptor.PackedFields & 0x58;
    if (FColorMap->GetCount() > 0) {
        pf |= 0x80;
        if (FColorMap->GetOptimized()) pf |= 0x20;
        pf |= uint8_t(GetColorResolution() & 7);
    }
    FImageDescriptor.PackedFields = pf;
}

void TGIFSubImage::SaveToStream(TStream* Stream) {
    // Runs before the extensions are written, so a bad pixel raises while the stream is still
    // untouched.
    if (!GetEmpty()) CheckPixels();
    FExtensions->SaveToStream(Stream);
    if (GetEmpty()) return;
    Prepare();
    FImageDescriptor.Separator = 0x2C;
    Stream->WriteBuffer(&FImageDescriptor, 10);
    FColorMap->SaveToStream(Stream);
    Compress(Stream);
}

void TGIFSubImage::LoadFromStream(TStream* Stream) {
    Clear();
    FExtensions->LoadFromStream(Stream, this);
    const int b = ReadStreamByte(Stream);
    if (b < 0) return;
    // The byte was only a look ahead; it goes back because the descriptor is read with its
    // separator, all 10 bytes.
    Stream->Seek(-1, soFromCurrent);
    // Only an image separator starts a descriptor; anything else is left to the block loop.
    if (b != 0x2C) return;
    ReadStreamExact(Stream, &FImageDescriptor, 10);
    if (FGIFImage) {
        TGIFHeader* header = FGIFImage->GetHeader();
        // A zero side makes the frame take both sides from the logical screen.
        if (GetWidth() == 0 || GetHeight() == 0) {
            FImageDescriptor.Width = Word(header->GetWidth());
            FImageDescriptor.Height = Word(header->GetHeight());
            Warning(gsWarning, sScreenSizeExceeded);
        }
        // The first image past the logical screen makes the screen larger, as decoders show
        // such a picture; a later one is cut by the screen when drawn, as they read it. Frames
        // of extensions alone before it do not count: a decoder sees no frame there, and a
        // saved picture writes their extensions with the image.
        if (GetLeft() + GetWidth() > header->GetWidth() || GetTop() + GetHeight() > header->GetHeight()) {
            if (!FGIFImage->GetImages()->HasImage()) {
                const TImageDescriptor keep = FImageDescriptor;
                // The size passed is the current one, so no pixels are made here; only the screen
                // grows.
                DoSetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
                FImageDescriptor = keep;
            } else {
                Warning(gsWarning, sScreenSizeExceeded);
            }
        }
    }
    if (FImageDescriptor.PackedFields & 0x80) {
        // The three size bits give 2 << 0 = 2 up to 2 << 7 = 256 entries.
        const int entries = 2 << (FImageDescriptor.PackedFields & 7);
        if (entries < 2 || entries > 256) RaiseGIFError(sImageBadColorSize);
        FColorMap->LoadFromStream(Stream, entries);
        FColorMap->SetOptimized((FImageDescriptor.PackedFields & 0x20) != 0);
    }
    Decompress(Stream);
    if (GIFImageRenderOnLoad) GetBitmap();
}

}  // namespace tarvex
