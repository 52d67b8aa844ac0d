// The metafile picture and its recording canvas.
#include "../rtl/Restore.h"
#include "MetafileEn.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "../rtl/Exceptions.h"
#include "../rtl/Files.h"
#include "../rtl/RtlConsts.h"
#include "../rtl/RtlMath.h"
#include "../rtl/Streams.h"
#include "../rtl/Strings.h"
#include "../user/Clipboard.h"
#include "../vcl/Clipboard.h"
#include "../vcl/Pictures.h"

namespace tarvex {

namespace {

// Four-byte mark that opens the 22-byte header in front of a WMF stream. ReadWMFStream refuses a
// stream without it, and WriteWMFStream emits it through the default value of Key.
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
// Bytes read from the front of an enhanced metafile before anything else. They cover each offset
// the readers use: type at 0, frame at 24, signature at 40 and byte total at 48.
constexpr size_t kEmfHeader = 100;
constexpr size_t kPlaceableHeader = 22;

// The fields are copied one at a time because the stream form is packed into 22 bytes, while
// alignment of the 32-bit members normally pads the struct to 24. Copying the struct whole would
// write two bytes too many.
struct TPlaceableHeader {
    uint32_t Key = kPlaceableKey;
    uint16_t Handle = 0;
    int16_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    uint16_t Inch = 0;
    uint32_t Reserved = 0;
    uint16_t Checksum = 0;

    void Read(const uint8_t* B) {
        std::memcpy(&Key, B, 4);
        std::memcpy(&Handle, B + 4, 2);
        std::memcpy(&Left, B + 6, 2);
        std::memcpy(&Top, B + 8, 2);
        std::memcpy(&Right, B + 10, 2);
        std::memcpy(&Bottom, B + 12, 2);
        std::memcpy(&Inch, B + 14, 2);
        std::memcpy(&Reserved, B + 16, 4);
        std::memcpy(&Checksum, B + 20, 2);
    }
    void Write(uint8_t* B) const {
        std::memcpy(B, &Key, 4);
        std::memcpy(B + 4, &Handle, 2);
        std::memcpy(B + 6, &Left, 2);
        std::memcpy(B + 8, &Top, 2);
        std::memcpy(B + 10, &Right, 2);
        std::memcpy(B + 12, &Bottom, 2);
        std::memcpy(B + 14, &Inch, 2);
        std::memcpy(B + 16, &Reserved, 4);
        std::memcpy(B + 20, &Checksum, 2);
    }
    // The XOR of the ten words before the checksum.
    static uint16_t Sum(const uint8_t* B) {
        uint16_t s = 0;
        // Words are built low byte first, so the bytes 34 12 count as 0x1234. Ten words span bytes
        // 0 to 19, so the result is the same whether or not the checksum at byte 20 has been
        // filled in yet.
        for (int i = 0; i < 10; ++i) s ^= uint16_t(B[2 * i] | (B[2 * i + 1] << 8));
        return s;
    }
};

[[noreturn]] void InvalidMetafile() { throw EInvalidGraphic(SInvalidMetafile()); }

Integer ClampToInteger(double V) {
    // The limits are tested before rounding, so the cast gets a value that fits. Halves round away
    // from zero: 2.5 gives 3 and -2.5 gives -3.
    return V >= 2147483647.0 ? 2147483647 : V <= -2147483648.0 ? Integer(-2147483647 - 1) : Integer(std::llround(V));
}

// The picture's size in hundredths of a millimetre from a header's frame: corners anywhere
// in 32 bits, given in either order; a side no Integer holds is cut to the largest one.
void FrameSize(const RECTL& Frame, Integer& Width, Integer& Height) {
    // Converting to double before subtracting keeps corners far apart from overflowing 32 bits. A
    // left of 100 and a right of -200 give a width of 300.
    Width = ClampToInteger(std::abs(double(Frame.right) - Frame.left));
    Height = ClampToInteger(std::abs(double(Frame.bottom) - Frame.top));
}

// Pixels of the device a metafile was recorded on to so many hundredths of a millimetre;
// the screen's when the header names no device of a size.
TDeviceScale DeviceScale(Integer Pixels, Integer Millimetres) {
    // A device 1920 pixels and 508 mm wide gives {1920, 50800}, so a width of 2540 hundredths
    // comes out as 96 pixels. Requiring both numbers to be positive also keeps the callers, which
    // divide by either one, away from zero.
    if (Pixels > 0 && Millimetres > 0) return {double(Pixels), double(Millimetres) * 100.0};
    // One inch is 2540 hundredths of a millimetre, so the fallback is pixels per inch over one
    // inch.
    return {double(MetafileScreenPixelsPerInch()), 2540.0};
}

}  // namespace

Integer MetafileScreenPixelsPerInch() {
    // Asked for once and kept for the life of the process, so a later change of screen resolution
    // is not picked up. The 96 stands if the query leaves dpi untouched.
    static const Integer ppi = [] {
        int dpi = 96;
        GetScreenMetrics(nullptr, nullptr, &dpi);
        return dpi;
    }();
    return ppi;
}

void StartMetafileUnit() {
    static std::once_flag once;
    // Repeated or concurrent calls register the formats once. Both extensions lead to the same
    // class, since LoadFromStream tells the formats apart by content.
    std::call_once(once, [] {
        MetafileScreenPixelsPerInch();
        TPicture::RegisterFileFormat(u"emf", u"Enhanced Metafiles", GraphicClassOf<TMetafileEn>());
        TPicture::RegisterFileFormat(u"wmf", u"Metafiles", GraphicClassOf<TMetafileEn>());
        TPicture::RegisterClipboardFormat(CF_ENHMETAFILE, GraphicClassOf<TMetafileEn>());
    });
}

TMetafileImage::~TMetafileImage() {
    if (FHandle) DeleteEnhMetaFile(FHandle);
    // The image owns its metafile and the palette GetPalette made for it. The system palette is
    // shared with others, so it must not be deleted here.
    if (FPalette && FPalette != SystemPalette16()) DeleteObject(FPalette);
}

// --- Picture ----------------------------------------------------------------------------

TMetafileEn::TMetafileEn() {
    FEnhanced = true;
    FTransparent = true;
    // Assigning nothing installs an empty image, so a new picture starts with FImage set.
    Assign(nullptr);
}

TMetafileEn::~TMetafileEn() = default;

// Gives up this picture's share of the old image. Other pictures holding it keep it, and its
// handles are deleted when the last holder lets go.
void TMetafileEn::NewImage() { FImage = std::make_shared<TMetafileImage>(); }

// Copy-on-write step: Assign lets several pictures share one image, so a setter calls this before
// changing the size, inch or handle, or the change would show in the others. The palette is not
// copied; GetPalette builds a new one from the copied metafile on demand.
void TMetafileEn::UniqueImage() {
    if (!FImage) {
        NewImage();
        return;
    }
    if (FImage.use_count() == 1) return;
    auto copy = std::make_shared<TMetafileImage>();
    if (FImage->FHandle) copy->FHandle = CopyEnhMetaFileW(FImage->FHandle, nullptr);
    copy->FWidth = FImage->FWidth;
    copy->FHeight = FImage->FHeight;
    copy->FInch = FImage->FInch;
    copy->FTempWidth = FImage->FTempWidth;
    copy->FTempHeight = FImage->FTempHeight;
    FImage = std::move(copy);
}

// The pointer stays good until FImage is replaced. UniqueImage may do that, which is why the
// setters go back through FImage after calling it.
TMetafileImage* TMetafileEn::Image() {
    if (!FImage) NewImage();
    return FImage.get();
}

void TMetafileEn::Clear() { NewImage(); }

void TMetafileEn::PaletteChanged() { SetModified(true); }

// Copies by sharing the source's image rather than duplicating the metafile. A null source empties
// the picture, and a source of another class is left to TGraphic.
void TMetafileEn::Assign(TPersistent* Source) {
    auto* other = dynamic_cast<TMetafileEn*>(Source);
    if (Source && !other) {
        TGraphic::Assign(Source);
        return;
    }
    // Taken before FImage is replaced and used just for comparison below, since the old image, and
    // this palette with it, may be gone by then.
    HPALETTE oldPalette = FImage ? FImage->FPalette : nullptr;
    if (other) {
        FImage = other->FImage;
        FEnhanced = other->FEnhanced;
        if (!FImage) NewImage();
    } else {
        NewImage();
        FEnhanced = true;
    }
    HPALETTE p = GetPalette();
    if (p && p != oldPalette) PaletteChanged();
    Changed(this);
}

void TMetafileEn::Draw(TCanvas* ACanvas, const TRect& R) {
    if (!FImage || !FImage->FHandle || !ACanvas) return;
    HDC dc = ACanvas->GetHandle();
    HPALETTE p = GetPalette(), old = nullptr;
    // The palette belongs to the image, which may delete it while the canvas lives on, so the
    // previous one is selected back after playing.
    if (p) {
        old = SelectPalette(dc, p, 1);
        RealizePalette(dc);
    }
    RECT r = R;
    PlayEnhMetaFile(dc, FImage->FHandle, &r);
    if (old) SelectPalette(dc, old, 1);
}

TDeviceScale TMetafileEn::PixelScale(bool Vertical) const {
    const TMetafileImage* i = FImage.get();
    // A picture with an inch value, or with no metafile, is measured against the screen; otherwise
    // the header names the device it was recorded on.
    if (!i || i->FInch || !i->FHandle) return DeviceScale(0, 0);
    ENHMETAHEADER h{};
    GetEnhMetaFileHeader(i->FHandle, sizeof h, &h);
    return Vertical ? DeviceScale(h.szlDevice.cy, h.szlMillimeters.cy)
                    : DeviceScale(h.szlDevice.cx, h.szlMillimeters.cx);
}

int TMetafileEn::GetWidth() const {
    TMetafileImage* i = const_cast<TMetafileEn*>(this)->Image();
    // With neither metafile nor inch value the width is the plain pixel count SetWidth stored.
    // Otherwise it is derived from hundredths of a millimetre: 5080 at 96 pixels per inch gives
    // 192.
    if (!i->FInch && !i->FHandle) return i->FTempWidth;
    const TDeviceScale s = PixelScale(false);
    return ClampToInteger(double(i->FWidth) * s.Pixels / s.Hundredths);
}

int TMetafileEn::GetHeight() const {
    TMetafileImage* i = const_cast<TMetafileEn*>(this)->Image();
    if (!i->FInch && !i->FHandle) return i->FTempHeight;
    const TDeviceScale s = PixelScale(true);
    return ClampToInteger(double(i->FHeight) * s.Pixels / s.Hundredths);
}

void TMetafileEn::SetWidth(int Value) {
    TMetafileImage* i = Image();
    // An empty picture just remembers the pixels, without a change notice; the recording canvas
    // turns them into millimetres once it has a reference device.
    if (!i->FInch && !i->FHandle) {
        i->FTempWidth = Value;
        return;
    }
    const TDeviceScale s = PixelScale(false);
    // Rounding still gives the same pixels back at common scales: 100 pixels at 96 per inch are
    // stored as 2646 hundredths, which GetWidth reads as 100.
    SetMMWidth(ClampToInteger(double(Value) * s.Hundredths / s.Pixels));
}

void TMetafileEn::SetHeight(int Value) {
    TMetafileImage* i = Image();
    if (!i->FInch && !i->FHandle) {
        i->FTempHeight = Value;
        return;
    }
    const TDeviceScale s = PixelScale(true);
    SetMMHeight(ClampToInteger(double(Value) * s.Hundredths / s.Pixels));
}

Integer TMetafileEn::GetMMWidth() { return Image()->FWidth; }
Integer TMetafileEn::GetMMHeight() { return Image()->FHeight; }

void TMetafileEn::SetMMWidth(Integer Value) {
    // A measured width replaces any pending pixel width, even if the value is unchanged. The call
    // to Image also makes sure FImage exists for the next line.
    Image()->FTempWidth = 0;
    if (FImage->FWidth == Value) return;
    UniqueImage();
    FImage->FWidth = Value;
    Changed(this);
}

void TMetafileEn::SetMMHeight(Integer Value) {
    Image()->FTempHeight = 0;
    if (FImage->FHeight == Value) return;
    UniqueImage();
    FImage->FHeight = Value;
    Changed(this);
}

void TMetafileEn::SetInch(Word Value) {
    // The inch value matters in two places: a nonzero one makes PixelScale use the screen, and
    // WriteWMFStream takes it as the units per inch.
    if (Image()->FInch == Value) return;
    UniqueImage();
    FImage->FInch = Value;
    Changed(this);
}

HPALETTE TMetafileEn::GetPalette() {
    if (!FImage || !FImage->FHandle) return nullptr;
    // Built on first request and cached in the image, so pictures sharing the image share the
    // palette too. A metafile without palette entries yields null.
    if (!FImage->FPalette) {
        UINT n = GetEnhMetaFilePaletteEntries(FImage->FHandle, 0, nullptr);
        if (n == 0 || n == UINT(-1)) return nullptr;
        // A count above 256 is cut to its low byte: 300 becomes 44, and 512 becomes 0, which the
        // next line treats as no palette.
        if (n > 256) n &= 0xFF;
        if (n == 0) return nullptr;
        // LOGPALETTE is a 4-byte head followed by 4 bytes per entry.
        std::vector<uint8_t> buf(4 + size_t(n) * 4);
        auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
        lp->palVersion = 0x300;
        lp->palNumEntries = uint16_t(n);
        GetEnhMetaFilePaletteEntries(FImage->FHandle, n, lp->palPalEntry);
        FImage->FPalette = CreatePalette(lp);
    }
    return FImage->FPalette;
}

void TMetafileEn::SetHandle(HENHMETAFILE Value) {
    ENHMETAHEADER h{};
    // Checked before anything is touched, so a refused handle leaves the picture as it was and
    // still belongs to the caller. An accepted one is owned by the image from here on.
    if (Value && GetEnhMetaFileHeader(Value, sizeof h, &h) == 0) InvalidMetafile();
    // Must come before the deletions below, so that they hit this picture's own copy and not
    // handles that other pictures still use.
    UniqueImage();
    if (FImage->FHandle && FImage->FHandle != Value) DeleteEnhMetaFile(FImage->FHandle);
    if (FImage->FPalette && FImage->FPalette != SystemPalette16()) DeleteObject(FImage->FPalette);
    FImage->FPalette = nullptr;
    FImage->FHandle = Value;
    FImage->FTempWidth = FImage->FTempHeight = 0;
    // The size comes from the new header. A null handle leaves the measured width and height in
    // place.
    if (Value) FrameSize(h.rclFrame, FImage->FWidth, FImage->FHeight);
    if (GetPalette()) PaletteChanged();
    Changed(this);
}

HENHMETAFILE TMetafileEn::ReleaseHandle() {
    // The caller becomes the owner of the returned handle. If the image was shared, the caller
    // gets a copy and the other pictures keep theirs; an empty picture gives null.
    UniqueImage();
    HENHMETAFILE h = FImage->FHandle;
    FImage->FHandle = nullptr;
    return h;
}

WideString TMetafileEn::GetCreatedBy() const {
    if (!FImage || !FImage->FHandle) return {};
    UINT n = GetEnhMetaFileDescriptionW(FImage->FHandle, 0, nullptr);
    if (n == 0 || n == UINT(-1)) return {};
    std::u16string d(n, u'\0');
    GetEnhMetaFileDescriptionW(FImage->FHandle, n, d.data());
    // The description block holds two zero-terminated strings and a closing zero, as in
    // "Paint\0Sunset\0\0". Stopping at the first zero yields "Paint".
    return WideString(d.c_str());
}

WideString TMetafileEn::GetDescription() const {
    if (!FImage || !FImage->FHandle) return {};
    UINT n = GetEnhMetaFileDescriptionW(FImage->FHandle, 0, nullptr);
    if (n == 0 || n == UINT(-1)) return {};
    std::u16string d(n, u'\0');
    GetEnhMetaFileDescriptionW(FImage->FHandle, n, d.data());
    size_t z = d.find(u'\0');
    // Takes the string after the first zero, "Sunset" in a block of "Paint\0Sunset\0\0". If that
    // zero is the last character, the pointer lands on the string's own terminator and the result
    // is empty.
    return z == std::u16string::npos ? WideString() : WideString(d.c_str() + z + 1);
}

// --- Streams ----------------------------------------------------------------------------

bool TMetafileEn::TestEMF(TStream* Stream) {
    const Int64 rest = Stream->GetSize() - Stream->GetPosition();
    // A stream with exactly 100 bytes left is refused as well, since a header alone carries no
    // further records.
    if (rest <= Int64(kEmfHeader)) return false;
    uint8_t h[kEmfHeader];
    const Integer n = Stream->Read(h, Integer(kEmfHeader));
    // Steps back by what was actually read, so whichever reader runs next starts at the same
    // place.
    Stream->Seek(-n, soFromCurrent);
    if (n != Integer(kEmfHeader)) return false;
    uint32_t type, sig;
    std::memcpy(&type, h, 4);
    std::memcpy(&sig, h + 40, 4);
    return type == EMR_HEADER && sig == ENHMETA_SIGNATURE;
}

void TMetafileEn::LoadFromStream(TStream* Stream) {
    const Int64 rest = Stream->GetSize() - Stream->GetPosition();
    // Whatever does not test as an enhanced metafile goes to the WMF reader, which throws if its
    // own key or checksum is wrong.
    if (TestEMF(Stream)) ReadEMFStream(Stream, rest);
    else ReadWMFStream(Stream, rest);
    if (GetPalette()) PaletteChanged();
    Changed(this);
}

void TMetafileEn::ReadEMFStream(TStream* Stream, Int64 Length) {
    // The old image is dropped before any check, so a failed read leaves the picture empty instead
    // of half replaced.
    NewImage();
    const Int64 held = std::min(Length, Stream->GetSize() - Stream->GetPosition());
    if (held < Int64(kEmfHeader)) InvalidMetafile();
    uint8_t head[kEmfHeader];
    Stream->ReadBuffer(head, Integer(kEmfHeader));
    uint32_t sig, bytes;
    std::memcpy(&sig, head + 40, 4);
    std::memcpy(&bytes, head + 48, 4);
    if (sig != ENHMETA_SIGNATURE || bytes < kEmfHeader) InvalidMetafile();
    // A header claiming more bytes than the data holds (a file cut short, a total written
    // wrong) keeps the whole records there are; nothing is made of the size it claims.
    const size_t size = size_t(std::min<Int64>(bytes, held));
    std::vector<uint8_t> data(size);
    std::memcpy(data.data(), head, kEmfHeader);
    // When the header's total is smaller than what the stream holds, reading stops at that total
    // and the data behind it stays unread.
    if (size > kEmfHeader) Stream->ReadBuffer(data.data() + kEmfHeader, Integer(size - kEmfHeader));
    if (size < bytes) {
        const uint32_t whole = GetEnhMetaFileWholeBytes(UINT(size), data.data());
        if (whole == 0) InvalidMetafile();
        // The total in the header has to agree with the trimmed data. If 3000 bytes are held of a
        // claimed 5000 and whole records end at 2960, both the field and the buffer become 2960.
        std::memcpy(data.data() + 48, &whole, 4);
        data.resize(whole);
    }
    HENHMETAFILE h = SetEnhMetaFileBits(UINT(data.size()), data.data());
    if (!h) InvalidMetafile();
    FImage->FHandle = h;
    FImage->FInch = 0;
    RECTL frame;
    std::memcpy(&frame, head + 24, 16);
    FrameSize(frame, FImage->FWidth, FImage->FHeight);
    FEnhanced = true;
}

void TMetafileEn::ReadWMFStream(TStream* Stream, Int64 Length) {
    NewImage();
    const Int64 rest = Stream->GetSize() - Stream->GetPosition();
    if (Length < Int64(kPlaceableHeader) || Length > rest) InvalidMetafile();
    uint8_t head[kPlaceableHeader];
    Stream->ReadBuffer(head, Integer(kPlaceableHeader));
    TPlaceableHeader h;
    h.Read(head);
    if (h.Key != kPlaceableKey || h.Checksum != TPlaceableHeader::Sum(head)) InvalidMetafile();
    // Everything after the 22 header bytes, up to Length, is taken as the metafile proper.
    std::vector<uint8_t> bits(size_t(Length - Int64(kPlaceableHeader)));
    if (!bits.empty()) Stream->ReadBuffer(bits.data(), Integer(bits.size()));
    FImage->FInch = h.Inch;
    // The corners are in units of 1/Inch, with 96 assumed for zero. A box 1440 units wide at 1440
    // per inch becomes 2540 hundredths of a millimetre.
    const int inch = h.Inch ? h.Inch : 96;
    FImage->FWidth = MulDiv(h.Right - h.Left, 2540, inch);
    FImage->FHeight = MulDiv(h.Bottom - h.Top, 2540, inch);
    METAFILEPICT pict{MM_ANISOTROPIC, h.Right, h.Bottom, nullptr};
    HENHMETAFILE mf = SetWinMetaFileBits(UINT(bits.size()), bits.data(), nullptr, &pict);
    if (!mf) InvalidMetafile();
    FImage->FHandle = mf;
    // Makes SaveToStream write the picture back in the format it came from.
    FEnhanced = false;
}

void TMetafileEn::SaveToStream(TStream* Stream) {
    if (!FImage) return;
    if (FEnhanced) WriteEMFStream(Stream);
    else WriteWMFStream(Stream);
}

void TMetafileEn::WriteEMFStream(TStream* Stream) {
    // An empty picture writes no bytes at all, which WriteData records as a bare length of 4.
    if (!FImage->FHandle) return;
    UINT n = GetEnhMetaFileBits(FImage->FHandle, 0, nullptr);
    if (n == 0) return;
    std::vector<uint8_t> b(n);
    GetEnhMetaFileBits(FImage->FHandle, n, b.data());
    Stream->WriteBuffer(b.data(), Integer(n));
}

void TMetafileEn::WriteWMFStream(TStream* Stream) {
    TPlaceableHeader h;
    h.Inch = FImage->FInch ? FImage->FInch : 96;
    h.Right = int16_t(MulDiv(FImage->FWidth, h.Inch, 2540));
    h.Bottom = int16_t(MulDiv(FImage->FHeight, h.Inch, 2540));
    uint8_t head[kPlaceableHeader] = {};
    // Written twice: the first pass lays out the bytes Sum needs, the second stores them again
    // with the checksum in place.
    h.Write(head);
    h.Checksum = TPlaceableHeader::Sum(head);
    h.Write(head);
    std::vector<uint8_t> bits;
    // The metafile bits are fetched before the header goes out, so a failed conversion throws with
    // nothing written. Without a metafile the output is the header alone.
    if (FImage->FHandle) {
        UINT n = GetWinMetaFileBits(FImage->FHandle, 0, nullptr, MM_ANISOTROPIC, nullptr);
        bits.resize(n);
        if (n == 0 || GetWinMetaFileBits(FImage->FHandle, n, bits.data(), MM_ANISOTROPIC, nullptr) < n)
            throw EOutOfResources(SOutOfResources());
    }
    Stream->WriteBuffer(head, Integer(kPlaceableHeader));
    if (!bits.empty()) Stream->WriteBuffer(bits.data(), Integer(bits.size()));
}

// FEnhanced can be switched off here but not on: a picture that is not enhanced keeps that setting
// even under an .emf name. Lower-casing the extension makes .WMF count too.
void TMetafileEn::SaveToFile(const WideString& FileName) {
    // The extension decides the format for this one call.
    TRestore<bool> format(FEnhanced, FEnhanced && AnsiLowerCase(ExtractFileExt(FileName)) != u".wmf");
    TGraphic::SaveToFile(FileName);
}

void TMetafileEn::WriteData(TStream* Stream) {
    if (!FImage) return;
    const Int64 at = Stream->GetPosition();
    int32_t length = 0;
    // Holds the place of the length, which is known only after the picture is written. The end is
    // taken from the stream's size, so writing must start at the end of the stream.
    Stream->WriteBuffer(&length, 4);
    SaveToStream(Stream);
    const Int64 end = Stream->GetSize();
    // The length counts its own four bytes, so 500 bytes of picture are stored as 504; ReadData
    // subtracts them again.
    length = int32_t(end - at);
    Stream->SetPosition(at);
    Stream->WriteBuffer(&length, 4);
    Stream->SetPosition(end);
}

void TMetafileEn::ReadData(TStream* Stream) {
    int32_t length = 0;
    Stream->ReadBuffer(&length, 4);
    // A length of 4 or less means no picture data follows, so the picture is emptied.
    if (length <= 4) {
        Assign(nullptr);
        return;
    }
    if (TestEMF(Stream)) ReadEMFStream(Stream, length - 4);
    else ReadWMFStream(Stream, length - 4);
    if (GetPalette()) PaletteChanged();
    Changed(this);
}

// --- Clipboard --------------------------------------------------------------------------

void TMetafileEn::LoadFromClipboardFormat(UINT, const std::vector<uint8_t>&, HPALETTE) {
    auto h = static_cast<HENHMETAFILE>(static_cast<HGDIOBJ>(Clipboard()->GetAsHandle(CF_ENHMETAFILE)));
    ENHMETAHEADER head{};
    // Tested before NewImage, so a clipboard without a usable metafile leaves the current picture
    // alone.
    if (!h || GetEnhMetaFileHeader(h, sizeof head, &head) == 0) throw EInvalidGraphic(SUnknownClipboardFormat());
    NewImage();
    // The clipboard keeps ownership of its handle, so the image needs a copy that it can delete
    // itself.
    FImage->FHandle = CopyEnhMetaFileW(h, nullptr);
    FrameSize(head.rclFrame, FImage->FWidth, FImage->FHeight);
    FImage->FInch = 0;
    FEnhanced = true;
    if (GetPalette()) PaletteChanged();
    Changed(this);
}

void TMetafileEn::SaveToClipboardFormat(UINT& Format, std::vector<uint8_t>& Data, HPALETTE& Palette) {
    if (!FImage || !FImage->FHandle) return;
    Format = CF_ENHMETAFILE;
    Data.resize(GetEnhMetaFileBits(FImage->FHandle, 0, nullptr));
    GetEnhMetaFileBits(FImage->FHandle, UINT(Data.size()), Data.data());
    // No palette is handed over because the entries travel inside the metafile, where GetPalette
    // finds them.
    Palette = nullptr;
}

// --- Recording canvas -------------------------------------------------------------------

TMetafileCanvasEn::TMetafileCanvasEn(TMetafileEn* AMetafile, HDC ReferenceDevice)
    : TMetafileCanvasEn(AMetafile, ReferenceDevice, AMetafile->GetCreatedBy(), AMetafile->GetDescription()) {}

// Recording starts here but reaches the metafile only when the canvas is destroyed, so AMetafile
// has to outlive the canvas. It must not be null, as its size is read and set at once.
TMetafileCanvasEn::TMetafileCanvasEn(TMetafileEn* AMetafile, HDC ReferenceDevice, const WideString& CreatedBy,
                                     const WideString& Description)
    : FMetafile(AMetafile) {
    HDC ref = ReferenceDevice ? ReferenceDevice : CreateCompatibleDC(nullptr);
    // Deletes the device context on leaving the constructor, also by an exception, but only if it
    // was created here and not passed in.
    TOnExit freeRef([ref, own = ReferenceDevice == nullptr] {
        if (own) DeleteDC(ref);
    });
    // A picture without a measured width gets one from its pixel width, or from the whole device
    // if that is zero too. On a device of 1920 pixels and 508 mm, 200 pixels become 5292
    // hundredths.
    if (FMetafile->GetMMWidth() == 0) {
        if (FMetafile->GetWidth() == 0) FMetafile->SetMMWidth(GetDeviceCaps(ref, HORZSIZE) * 100);
        else
            FMetafile->SetMMWidth(
                MulDiv(FMetafile->GetWidth(), GetDeviceCaps(ref, HORZSIZE) * 100, GetDeviceCaps(ref, HORZRES)));
    }
    if (FMetafile->GetMMHeight() == 0) {
        if (FMetafile->GetHeight() == 0) FMetafile->SetMMHeight(GetDeviceCaps(ref, VERTSIZE) * 100);
        else
            FMetafile->SetMMHeight(
                MulDiv(FMetafile->GetHeight(), GetDeviceCaps(ref, VERTSIZE) * 100, GetDeviceCaps(ref, VERTRES)));
    }
    RECT frame{0, 0, FMetafile->GetMMWidth(), FMetafile->GetMMHeight()};
    std::u16string desc;
    // Builds the block GetCreatedBy and GetDescription take apart: each string closed by a zero,
    // then one more zero. With both empty, no description is passed at all.
    if (!CreatedBy.empty() || !Description.empty()) {
        desc = CreatedBy;
        desc.push_back(0);
        desc += Description;
        desc.push_back(0);
        desc.push_back(0);
    }
    HDC dc = CreateEnhMetaFileW(ref, nullptr, &frame, desc.empty() ? nullptr : desc.c_str());
    if (!dc) throw EOutOfResources(SOutOfResources());
    SetHandle(dc);
}

TMetafileCanvasEn::~TMetafileCanvasEn() {
    HDC dc = RawHandle();
    // The canvas lets go of the device context before it is closed, because closing ends the
    // context. The finished metafile then passes to FMetafile, which owns it and takes its size
    // from the new header.
    SetHandle(nullptr);
    if (dc) FMetafile->SetHandle(CloseEnhMetaFile(dc));
}

}  // namespace tarvex
