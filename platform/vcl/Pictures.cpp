/*
 * Holds the graphic classes for PNG, icon, JPEG and undecoded metafiles, and the picture that owns
 * one graphic of whichever class fits. The graphics keep both a decoded image and the encoded
 * bytes it came from: saving writes the bytes when present and encodes only when an edit has
 * cleared them. TPicture picks a class from a registered file extension, from the first bytes of
 * the content or from a clipboard format, loads a new graphic and only then replaces its old one.
 * Change notices run from the graphic to the picture and on to its OnChange.
 */
#include "Pictures.h"

#include <algorithm>
#include <cstring>

#include "../rtl/Exceptions.h"
#include "../rtl/Files.h"
#include "../rtl/Strings.h"

namespace tarvex {

namespace {

// The rest of a stream; a graphic that owns the stream's tail reads it all.
std::vector<uint8_t> ReadRest(TStream* Stream) {
    std::vector<uint8_t> data;
    if (!Stream) return data;
    Int64 avail = Stream->GetSize() - Stream->GetPosition();
    if (avail <= 0) return data;
    // The limit is 2147483647 bytes, because the count is passed to Read as an Integer.
    if (avail > (Int64(1) << 31) - 1) throw EInvalidGraphic("Picture data is too large");
    data.resize(static_cast<size_t>(avail));
    // The buffer is cut to what Read delivered, so a short read leaves no padding zeros behind the
    // data.
    data.resize(size_t(Stream->Read(data.data(), Integer(avail))));
    return data;
}

void Write(TStream* Stream, const std::vector<uint8_t>& Data) {
    if (Stream && !Data.empty()) Stream->WriteBuffer(Data.data(), Integer(Data.size()));
}

}  // namespace

// --- Pictures with alpha ----------------------------------------------------------------

void TArgbGraphic::Draw(TCanvas* ACanvas, const TRect& R) {
    if (!ACanvas || GetEmpty()) return;
    HDC dc = ACanvas->GetHandle();
    DrawArgbPixels(dc, R, FImage.Width, FImage.Height, FImage.Pixels.data(), GetStretchBltMode(dc));
}

void TArgbGraphic::SetImage(const TArgbImage& Image) {
    FImage = Image;
    // The encoded bytes describe the former image; clearing them makes the next save encode the
    // new one.
    FData.clear();
    Changed(this);
}

// Crops or extends from the top-left corner and does not scale. Going from 4 by 4 to 6 by 2 keeps
// the top two rows and adds two fully transparent columns at the right. Negative sizes count as
// zero, and a zero on either side gives an empty 0 by 0 image.
void TArgbGraphic::Resize(int W, int H) {
    W = std::max(0, W);
    H = std::max(0, H);
    if (W == FImage.Width && H == FImage.Height) return;
    TArgbImage n;
    n.Width = W;
    n.Height = H;
    n.HasAlpha = true;
    if (W > 0 && H > 0) {
        n.Pixels.assign(size_t(W) * size_t(H), 0);
        for (int y = 0; y < std::min(H, FImage.Height); ++y)
            for (int x = 0; x < std::min(W, FImage.Width); ++x)
                n.Pixels[size_t(y) * size_t(W) + size_t(x)] = FImage.Pixels[size_t(y) * size_t(FImage.Width) + size_t(x)];
    } else {
        n.Width = n.Height = 0;
    }
    SetImage(n);
}

void TArgbGraphic::CopyToBitmap(TBitmap* B) const {
    if (!B) return;
    // Emptied first, so that an empty image leaves an empty bitmap and not the former contents.
    B->Assign(nullptr);
    if (GetEmpty()) return;
    B->SetPixelFormat(pf32bit);
    B->SetSize(FImage.Width, FImage.Height);
    for (int y = 0; y < FImage.Height; ++y) {
        auto* row = static_cast<uint32_t*>(B->ScanLine(y));
        for (int x = 0; x < FImage.Width; ++x) {
            uint32_t p = FImage.Pixels[size_t(y) * size_t(FImage.Width) + size_t(x)];
            uint32_t a = p >> 24;
            // Blends a channel over white, with 127 added to round to the nearest value: black at
            // alpha 128 gives (0 + 255 * 127 + 127) / 255 = 127, and alpha 0 gives 255 whatever
            // the colour.
            auto over = [&](uint32_t c) { return (c * a + 255 * (255 - a) + 127) / 255; };
            row[x] = (over((p >> 16) & 0xFF) << 16) | (over((p >> 8) & 0xFF) << 8) | over(p & 0xFF);
        }
    }
    // The rows were written straight into memory, so the bitmap handle has to be told that its
    // bits changed.
    BitmapBitsChanged(B->GetHandle());
}

void TArgbGraphic::AssignTo(TPersistent* Dest) {
    if (auto* b = dynamic_cast<TBitmap*>(Dest)) {
        CopyToBitmap(b);
        return;
    }
    TGraphic::AssignTo(Dest);
}

// Converts any graphic by drawing it on a 32-bit bitmap and reading the pixels back. Transparency
// does not survive this path, not even from one alpha graphic to another of a different class. A
// null or empty source gives an empty image.
void TArgbGraphic::FromGraphic(TGraphic* Source) {
    TArgbImage img;
    if (Source && !Source->GetEmpty()) {
        TBitmap b;
        b.SetPixelFormat(pf32bit);
        b.SetSize(Source->GetWidth(), Source->GetHeight());
        b.GetCanvas()->Draw(0, 0, Source);
        img.Width = b.GetWidth();
        img.Height = b.GetHeight();
        for (int y = 0; y < img.Height; ++y) {
            auto* row = static_cast<const uint32_t*>(b.ScanLine(y));
            // The top byte of a drawn bitmap is not a usable alpha, so each pixel is made opaque.
            for (int x = 0; x < img.Width; ++x) img.Pixels.push_back(0xFF000000u | (row[x] & 0xFFFFFF));
        }
    }
    SetImage(img);
}

void TPngImage::Assign(TPersistent* Source) {
    if (!Source) {
        SetImage(TArgbImage());
        return;
    }
    if (auto* p = dynamic_cast<TPngImage*>(Source)) {
        if (p == this) return;
        // Copied field by field and not through SetImage, which would clear FData; the copy can
        // then save the very bytes that were loaded.
        FImage = p->FImage;
        FData = p->FData;
        FTransparent = p->FTransparent;
        Changed(this);
        return;
    }
    if (auto* g = dynamic_cast<TGraphic*>(Source)) {
        FromGraphic(g);
        return;
    }
    TArgbGraphic::Assign(Source);
}

void TPngImage::LoadFromStream(TStream* Stream) {
    std::vector<uint8_t> data = ReadRest(Stream);
    // Decoding comes before FData is replaced, so if it throws, the former image and its bytes
    // still belong together.
    FImage = DecodePng(data.data(), data.size());
    FData = std::move(data);
    Changed(this);
}

void TPngImage::SaveToStream(TStream* Stream) {
    // Encodes on the first save after an edit and keeps the result for later saves. An empty image
    // without bytes writes nothing.
    if (FData.empty() && !GetEmpty()) FData = EncodePng(FImage);
    Write(Stream, FData);
}

void TIcon::Assign(TPersistent* Source) {
    if (!Source) {
        SetImage(TArgbImage());
        return;
    }
    if (auto* i = dynamic_cast<TIcon*>(Source)) {
        if (i == this) return;
        FImage = i->FImage;
        FData = i->FData;
        Changed(this);
        return;
    }
    if (auto* g = dynamic_cast<TGraphic*>(Source)) {
        FromGraphic(g);
        return;
    }
    TArgbGraphic::Assign(Source);
}

void TIcon::LoadFromStream(TStream* Stream) {
    std::vector<uint8_t> data = ReadRest(Stream);
    FImage = DecodeIco(data.data(), data.size());
    FData = std::move(data);
    Changed(this);
}

void TIcon::SaveToStream(TStream* Stream) {
    if (FData.empty() && !GetEmpty()) {
        // One image, stored as PNG inside the icon directory.
        std::vector<uint8_t> png = EncodePng(FImage);
        std::vector<uint8_t> v{0, 0, 1, 0, 1, 0};
        // The directory has one byte per dimension, in which 0 stands for 256; a width of 32 is
        // stored as 32.
        v.push_back(uint8_t(FImage.Width >= 256 ? 0 : FImage.Width));
        v.push_back(uint8_t(FImage.Height >= 256 ? 0 : FImage.Height));
        v.insert(v.end(), {0, 0, 1, 0, 32, 0});
        // The length of the PNG and its offset, low byte first. The offset is 22 because a 6-byte
        // header and one 16-byte entry come before the image.
        for (uint32_t x : {uint32_t(png.size()), uint32_t(22)})
            for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
        v.insert(v.end(), png.begin(), png.end());
        FData = std::move(v);
    }
    Write(Stream, FData);
}

// --- JPEG -------------------------------------------------------------------------------

TJPEGImage::TJPEGImage() : FBitmap(std::make_unique<TBitmap>()) {
    // An edit made directly on the inner bitmap arrives here, so code that must keep FData has to
    // set it after touching the bitmap or take this handler off meanwhile.
    FBitmap->OnChange = [this](TObject*) {
        FData.clear();  // the picture changed: compress it again when saved
        Changed(this);
    };
}

// The bitmap is destroyed after this body has run; without its handler it can no longer call into
// a half-destroyed image.
TJPEGImage::~TJPEGImage() { FBitmap->OnChange = nullptr; }

bool TJPEGImage::GetEmpty() const { return FBitmap->GetEmpty(); }
int TJPEGImage::GetWidth() const { return FBitmap->GetWidth(); }
int TJPEGImage::GetHeight() const { return FBitmap->GetHeight(); }

void TJPEGImage::SetWidth(int) { throw EInvalidGraphicOperation("Cannot change the size of a JPEG image"); }
void TJPEGImage::SetHeight(int) { throw EInvalidGraphicOperation("Cannot change the size of a JPEG image"); }

// Used by the next Compress, which SaveToStream runs only while FData is empty.
void TJPEGImage::SetCompressionQuality(int Value) { FQuality = std::clamp(Value, 1, 100); }

void TJPEGImage::SetGrayscale(bool Value) {
    if (FGrayscale == Value) return;
    FGrayscale = Value;
    Changed(this);
}

void TJPEGImage::Draw(TCanvas* ACanvas, const TRect& R) { FBitmap->Draw(ACanvas, R); }

void TJPEGImage::Assign(TPersistent* Source) {
    if (!Source) {
        FBitmap->Assign(nullptr);
        FData.clear();
        Changed(this);
        return;
    }
    if (auto* j = dynamic_cast<TJPEGImage*>(Source)) {
        if (j == this) return;
        // This can fire the bitmap's handler, which clears FData, so the bytes are copied only
        // afterwards.
        FBitmap->Assign(j->FBitmap.get());
        FData = j->FData;
        FQuality = j->FQuality;
        FGrayscale = j->FGrayscale;
        Changed(this);
        return;
    }
    if (auto* g = dynamic_cast<TGraphic*>(Source)) {
        FBitmap->Assign(g);
        if (!FBitmap->GetEmpty()) FBitmap->SetPixelFormat(pf24bit);
        FData.clear();
        Changed(this);
        return;
    }
    TGraphic::Assign(Source);
}

void TJPEGImage::AssignTo(TPersistent* Dest) {
    if (auto* b = dynamic_cast<TBitmap*>(Dest)) {
        b->Assign(FBitmap.get());
        return;
    }
    TGraphic::AssignTo(Dest);
}

void TJPEGImage::LoadFromStream(TStream* Stream) {
    std::vector<uint8_t> data = ReadRest(Stream);
    TDib d = DecodeJpeg(data.data(), data.size());
    // With the handler off, SetDib neither clears the bytes nor sends a notice of its own;
    // listeners get the single Changed below, when bitmap and FData match again.
    auto onChange = std::move(FBitmap->OnChange);
    FBitmap->SetDib(d);
    FBitmap->OnChange = std::move(onChange);
    FData = std::move(data);
    Changed(this);
}

void TJPEGImage::Compress() {
    if (FBitmap->GetEmpty()) return;
    TBitmap b;
    // Works on a copy, so the conversion to 24 bits leaves FBitmap's format alone and does not set
    // off its handler.
    b.Assign(FBitmap.get());
    b.SetPixelFormat(pf24bit);
    int w = b.GetWidth(), h = b.GetHeight();
    std::vector<uint8_t> rows(size_t(w) * size_t(h) * 3);
    // Bitmap rows are padded to a multiple of four bytes, but the encoder gets them packed: at a
    // width of 5 a row holds 15 bytes of the 16. Each row is therefore copied singly.
    for (int y = 0; y < h; ++y) std::memcpy(&rows[size_t(y) * size_t(w) * 3], b.ScanLine(y), size_t(w) * 3);
    FData = EncodeJpeg(w, h, rows, FQuality, FGrayscale);
}

void TJPEGImage::SaveToStream(TStream* Stream) {
    if (FData.empty()) Compress();
    Write(Stream, FData);
}

// --- Picture ----------------------------------------------------------------------------

namespace {

struct TFileFormat {
    WideString Extension;  // lower case, no dot
    WideString Description;
    TGraphicClass Class;
};

// The list is built on first use, so registrations made during static initialization find it
// ready. It is returned by reference, and the Register and Unregister methods edit it in place.
std::vector<TFileFormat>& FileFormats() {
    static std::vector<TFileFormat> list = [] {
        // Later registrations come first, so this is the reverse of the order shown.
        std::vector<TFileFormat> v;
        v.push_back({u"png", u"Portable Network Graphics", GraphicClassOf<TPngImage>()});
        // The entry for jpg stands before jpeg because GraphicExtension returns the first match
        // for a class.
        v.push_back({u"jpg", u"JPEG Image File", GraphicClassOf<TJPEGImage>()});
        v.push_back({u"jpeg", u"JPEG Image File", GraphicClassOf<TJPEGImage>()});
        v.push_back({u"bmp", u"Bitmaps", GraphicClassOf<TBitmap>()});
        v.push_back({u"ico", u"Icons", GraphicClassOf<TIcon>()});
        v.push_back({u"emf", u"Enhanced Metafiles", GraphicClassOf<TUndecodedGraphic>()});
        v.push_back({u"wmf", u"Metafiles", GraphicClassOf<TUndecodedGraphic>()});
        return v;
    }();
    return list;
}

std::vector<std::pair<UINT, TGraphicClass>>& ClipboardFormats() {
    static std::vector<std::pair<UINT, TGraphicClass>> list{{2, GraphicClassOf<TBitmap>()},
                                                             {8, GraphicClassOf<TBitmap>()}};
    return list;
}

// A class reference does not tell its ancestors, so an instance is created and tested against
// Base. Equal classes are answered without creating one, and a null on one side gives false.
bool Inherits(TGraphicClass Class, TGraphicClass Base) {
    if (Class == Base) return true;
    if (!Class || !Base) return false;
    std::unique_ptr<TGraphic> probe = Class->Create();
    return probe && Base->IsInstance(probe.get());
}

}  // namespace

void TPicture::RegisterFileFormat(const WideString& Extension, const WideString& Description,
                                  TGraphicClass GraphicClass) {
    if (!GraphicClass) return;
    WideString ext = LowerCase(Extension);
    if (!ext.empty() && ext[0] == u'.') ext.erase(0, 1);
    auto& list = FileFormats();
    // An extension has one entry at most: a new registration replaces the old one and goes to the
    // front. Both ".PNG" and "png" are stored as "png", the form FindGraphicClass looks up.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const TFileFormat& f) { return f.Extension == ext; }),
               list.end());
    list.insert(list.begin(), {ext, Description, GraphicClass});
}

void TPicture::RegisterClipboardFormat(UINT Format, TGraphicClass GraphicClass) {
    if (!GraphicClass) return;
    auto& list = ClipboardFormats();
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.first == Format; }), list.end());
    list.insert(list.begin(), {Format, GraphicClass});
}

void TPicture::UnregisterGraphicClass(TGraphicClass GraphicClass) {
    auto& f = FileFormats();
    // Classes derived from GraphicClass go too, with each extension they were registered for.
    f.erase(std::remove_if(f.begin(), f.end(), [&](const TFileFormat& x) { return Inherits(x.Class, GraphicClass); }),
            f.end());
    auto& c = ClipboardFormats();
    c.erase(std::remove_if(c.begin(), c.end(), [&](auto& x) { return Inherits(x.second, GraphicClass); }), c.end());
}

bool TPicture::SupportsClipboardFormat(UINT Format) {
    for (auto& p : ClipboardFormats())
        if (p.first == Format) return true;
    return false;
}

TGraphicClass TPicture::FindGraphicClass(const WideString& Extension) {
    WideString ext = LowerCase(Extension);
    if (!ext.empty() && ext[0] == u'.') ext.erase(0, 1);
    for (auto& f : FileFormats())
        if (f.Extension == ext) return f.Class;
    return nullptr;
}

// Builds a file dialog filter. A class with one extension gives a single pair, as "Icons
// (*.ico)|*.ico" for TIcon, without the leading bar each entry is built with. With several, as for
// TJPEGImage, a combined entry "All (*.jpg;*.jpeg)|*.jpg;*.jpeg" comes first. The result is empty
// when no class matches.
WideString TPicture::GraphicFilter(TGraphicClass GraphicClass) {
    WideString descriptions, filters;
    int count = 0;
    for (auto& f : FileFormats()) {
        if (!Inherits(f.Class, GraphicClass) || f.Extension.empty()) continue;
        descriptions += u"|" + f.Description + u" (*." + f.Extension + u")|*." + f.Extension;
        if (!filters.empty()) filters += u";";
        filters += u"*." + f.Extension;
        ++count;
    }
    if (count > 1) return u"All (" + filters + u")|" + filters + descriptions;
    return descriptions.empty() ? WideString() : descriptions.substr(1);
}

WideString TPicture::GraphicExtension(TGraphicClass GraphicClass) {
    for (auto& f : FileFormats())
        if (f.Class == GraphicClass) return f.Extension;
    return {};
}

WideString TPicture::GraphicFileMask(TGraphicClass GraphicClass) {
    WideString mask;
    for (auto& f : FileFormats()) {
        if (!Inherits(f.Class, GraphicClass)) continue;
        if (!mask.empty()) mask += u";";
        mask += u"*." + f.Extension;
    }
    return mask;
}

// Names the format by its leading bytes, as an extension for FindGraphicClass. The built-in list
// has no class for gif, so such content is refused until one is registered.
WideString TPicture::ExtensionOfContent(const uint8_t* Data, size_t Size) {
    if (IsBmpData(Data, Size)) return u"bmp";
    if (IsJpegData(Data, Size)) return u"jpg";
    if (IsGifData(Data, Size)) return u"gif";
    if (IsEmfData(Data, Size)) return u"emf";
    if (IsWmfData(Data, Size)) return u"wmf";
    if (IsIcoData(Data, Size)) return u"ico";
    if (IsPngData(Data, Size)) return u"png";
    return {};
}

TPicture::TPicture() = default;

TPicture::~TPicture() {
    // The graphic outlives this body by a moment, so it is cut off from the picture first.
    if (FGraphic) FGraphic->OnChange = nullptr;
}

void TPicture::Changed(TObject*) {
    if (OnChange) OnChange(this);
}

// Takes ownership and moves the handlers from the old graphic to the new one. It sends no notice;
// callers call Changed afterwards. OnProgress is looked up at each call, so a handler set on the
// picture later still works.
void TPicture::Adopt(std::unique_ptr<TGraphic> Graphic) {
    if (FGraphic) FGraphic->OnChange = nullptr;
    FGraphic = std::move(Graphic);
    if (FGraphic) {
        FGraphic->OnChange = [this](TObject* Sender) { Changed(Sender); };
        FGraphic->OnProgress = [this](TObject* Sender, TProgressStage Stage, Byte Percent, bool Redraw,
                                      const TRect& R, const WideString& Msg) {
            if (OnProgress) OnProgress(Sender, Stage, Percent, Redraw, R, Msg);
        };
    }
}

void TPicture::SetGraphic(TGraphic* Value) {
    // Assigning the picture's own graphic does nothing, as it would only be copied onto itself. A
    // null goes on and empties the picture.
    if (Value == FGraphic.get() && Value) return;
    std::unique_ptr<TGraphic> copy;
    if (Value) {
        copy = Value->ClassType()->Create();
        if (!copy) throw EInvalidGraphic("Cannot create a graphic of that class");
        // The picture keeps a copy and the caller keeps Value. If copying throws, the old graphic
        // is still in place.
        copy->Assign(Value);
    }
    Adopt(std::move(copy));
    Changed(this);
}

// Keeps a graphic that already is of the class and otherwise puts an empty one in its place,
// discarding the content without conversion: GetBitmap on a picture holding a JPEG leaves an empty
// bitmap. GraphicClass must not be null.
void TPicture::ForceType(TGraphicClass GraphicClass) {
    if (FGraphic && GraphicClass->IsInstance(FGraphic.get())) return;
    Adopt(GraphicClass->Create());
    Changed(this);
}

TBitmap* TPicture::GetBitmap() {
    ForceType(GraphicClassOf<TBitmap>());
    return static_cast<TBitmap*>(FGraphic.get());
}

TIcon* TPicture::GetIcon() {
    ForceType(GraphicClassOf<TIcon>());
    return static_cast<TIcon*>(FGraphic.get());
}

void TPicture::LoadFromFile(const WideString& FileName) {
    WideString ext = ExtractFileExt(FileName);
    if (!ext.empty() && ext[0] == u'.') ext.erase(0, 1);
    TGraphicClass cls = FindGraphicClass(ext);
    // The content decides only when the extension is unknown, so a JPEG named photo.dat still
    // loads. The stream ends with this block, and the file is closed before the graphic opens it
    // again.
    if (!cls) {
        TFileStream s(FileName, fmOpenRead | fmShareDenyWrite);
        uint8_t head[64] = {};
        Integer n = s.Read(head, sizeof head);
        cls = FindGraphicClass(ExtensionOfContent(head, size_t(n)));
        if (!cls) throw EInvalidGraphic(u"Unknown picture file extension (." + ext + u")");
    }
    std::unique_ptr<TGraphic> g = cls->Create();
    // Loaded before it is adopted, so a file that fails to load leaves the former picture
    // untouched.
    g->LoadFromFile(FileName);
    Adopt(std::move(g));
    Changed(this);
}

void TPicture::LoadFromStream(TStream* Stream) {
    if (!Stream) return;
    Int64 start = Stream->GetPosition();
    uint8_t head[64] = {};
    Integer n = Stream->Read(head, sizeof head);
    // The graphic must read from the same start as the test did, so the stream has to support
    // seeking.
    Stream->SetPosition(start);
    TGraphicClass cls = FindGraphicClass(ExtensionOfContent(head, size_t(n)));
    if (!cls) throw EInvalidGraphic("Unknown picture format");
    std::unique_ptr<TGraphic> g = cls->Create();
    g->LoadFromStream(Stream);
    Adopt(std::move(g));
    Changed(this);
}

void TPicture::SaveToFile(const WideString& FileName) {
    if (FGraphic) FGraphic->SaveToFile(FileName);
}

void TPicture::LoadFromClipboardFormat(UINT Format, const std::vector<uint8_t>& Data, HPALETTE Palette) {
    TGraphicClass cls = nullptr;
    for (auto& p : ClipboardFormats())
        if (p.first == Format) {
            cls = p.second;
            break;
        }
    // The first entry for the format wins; without one, the call throws and the picture stays as
    // it was.
    if (!cls) throw EInvalidGraphic("Unsupported clipboard format");
    std::unique_ptr<TGraphic> g = cls->Create();
    g->LoadFromClipboardFormat(Format, Data, Palette);
    Adopt(std::move(g));
    Changed(this);
}

void TPicture::Assign(TPersistent* Source) {
    if (!Source) {
        SetGraphic(nullptr);
        return;
    }
    if (auto* p = dynamic_cast<TPicture*>(Source)) {
        // Copies the other picture's graphic; an empty picture empties this one.
        if (p != this) SetGraphic(p->FGraphic.get());
        return;
    }
    if (auto* g = dynamic_cast<TGraphic*>(Source)) {
        SetGraphic(g);
        return;
    }
    TPersistent::Assign(Source);
}

void TPicture::AssignTo(TPersistent* Dest) {
    // Works only towards another graphic, which decides by itself what it can take; an empty
    // picture falls through to the base class.
    if (FGraphic && dynamic_cast<TGraphic*>(Dest)) {
        Dest->Assign(FGraphic.get());
        return;
    }
    TPersistent::AssignTo(Dest);
}

// --- TUndecodedGraphic ----------------------------------------------------------------

namespace {

// Read byte by byte, low byte first, so P needs no alignment; the bytes FE FF give -2.
int16_t S16(const uint8_t* P) { return static_cast<int16_t>(P[0] | P[1] << 8); }
int32_t S32(const uint8_t* P) {
    return static_cast<int32_t>(uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24);
}

// The size a header gives: an enhanced metafile's bounds (inclusive, in device pixels), a
// placeable metafile's box at its own units per inch shown at 96.
bool HeaderSize(const std::vector<uint8_t>& D, int& W, int& H) {
    const uint8_t* p = D.data();
    const size_t n = D.size();
    if (n >= 44 && IsEmfData(p, n)) {
        // The bounds are inclusive, so 0 to 99 is 100 wide. The difference of two 32-bit values
        // may not fit in 32 bits, hence the 64-bit sum and the clamp to 0 through 1048576.
        const int64_t w = int64_t(S32(p + 16)) - S32(p + 8) + 1, h = int64_t(S32(p + 20)) - S32(p + 12) + 1;
        W = int(std::clamp<int64_t>(w, 0, 1 << 20));
        H = int(std::clamp<int64_t>(h, 0, 1 << 20));
        return true;
    }
    if (n >= 22 && p[0] == 0xD7 && p[1] == 0xCD && p[2] == 0xC6 && p[3] == 0x9A) {
        const int inch = p[14] | p[15] << 8;
        const int w = S16(p + 10) - S16(p + 6), h = S16(p + 12) - S16(p + 8);
        // A box 2880 units wide at 1440 units per inch gives 2880 * 96 / 1440 = 192 pixels. Zero
        // units per inch gives size 0 and avoids the division, and a reversed box also ends at 0.
        W = inch > 0 ? std::max(0, w * 96 / inch) : 0;
        H = inch > 0 ? std::max(0, h * 96 / inch) : 0;
        return true;
    }
    return false;
}

}  // namespace

void TUndecodedGraphic::Assign(TPersistent* Source) {
    if (auto* g = dynamic_cast<TUndecodedGraphic*>(Source)) {
        if (g == this) return;
        FData = g->FData;
        FWidth = g->FWidth;
        FHeight = g->FHeight;
        Changed(this);
        return;
    }
    if (!Source) {
        FData.clear();
        FWidth = FHeight = 0;
        Changed(this);
        return;
    }
    TGraphic::Assign(Source);
}

void TUndecodedGraphic::SetWidth(int) { throw EInvalidGraphicOperation("Cannot change the size of this picture"); }
void TUndecodedGraphic::SetHeight(int) { throw EInvalidGraphicOperation("Cannot change the size of this picture"); }

void TUndecodedGraphic::LoadFromStream(TStream* Stream) {
    std::vector<uint8_t> data = ReadRest(Stream);
    int w = 0, h = 0;
    // Checked before any field is set, so unknown data leaves the former picture intact.
    if (!HeaderSize(data, w, h)) throw EInvalidGraphic("Unknown picture format");
    FData = std::move(data);
    FWidth = w;
    FHeight = h;
    Changed(this);
}

// Writes the bytes exactly as they were loaded, since the picture is never decoded or changed.
void TUndecodedGraphic::SaveToStream(TStream* Stream) { Write(Stream, FData); }

}  // namespace tarvex
