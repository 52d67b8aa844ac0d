// Bitmaps, JPEG/PNG/icon graphics and TPicture's choice of class.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Pictures.h"
#include "../rtl/TempDir.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// A 6 x 4 picture in a few plain colours every palette holds.
std::unique_ptr<TBitmap> Sample(TPixelFormat PF) {
    // Drawn in 32 bits and converted to PF only at the end, so each format starts from the same
    // picture. Rows 0 and 1 are red for x 0 to 2 and black for x 3 to 5; rows 2 and 3 are blue,
    // except for white at (5, 3). FillRect leaves out the right and bottom edges.
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf32bit);
    b->SetSize(6, 4);
    TCanvas* c = b->GetCanvas();
    c->GetBrush()->SetColor(clRed);
    c->FillRect(Rect(0, 0, 3, 2));
    c->GetBrush()->SetColor(clBlack);
    c->FillRect(Rect(3, 0, 6, 2));
    c->GetBrush()->SetColor(clBlue);
    c->FillRect(Rect(0, 2, 6, 4));
    c->SetPixel(5, 3, clWhite);
    c->GetBrush()->SetColor(clWhite);  // new area of a resized bitmap takes the brush colour
    b->SetPixelFormat(PF);
    return b;
}

// Reads row by row from the top as colours, so bitmaps of different depths can be compared
// directly.
std::vector<TColor> Pixels(TBitmap* B) {
    std::vector<TColor> v;
    for (int y = 0; y < B->GetHeight(); ++y)
        for (int x = 0; x < B->GetWidth(); ++x) v.push_back(B->GetCanvas()->GetPixel(x, y));
    return v;
}

void WriteFile(const std::string& Path, const std::vector<uint8_t>& Bytes) {
    // Binary mode keeps the bytes from being changed as line ends.
    std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()), long(Bytes.size()));
}

std::vector<uint8_t> Saved(TGraphic* G) {
    TMemoryStream s;
    G->SaveToStream(&s);
    auto* p = static_cast<uint8_t*>(s.Memory());
    // Copies the bytes out, because the stream's memory goes away with s on return.
    return std::vector<uint8_t>(p, p + s.GetSize());
}

}  // namespace

TEST(BitmapObject, SizeKeepsThePictureAndWhitensNewArea) {
    auto b = Sample(pf24bit);
    // Growing from 6 x 4 to 8 x 5 adds columns 6 and 7 and row 4. The points (5, 3) and (4, 3) lie
    // in the old picture; (7, 4) and (6, 0) lie in the new area.
    b->SetSize(8, 5);
    EXPECT_EQ(b->GetCanvas()->GetPixel(0, 0), clRed);
    EXPECT_EQ(b->GetCanvas()->GetPixel(5, 3), clWhite);
    EXPECT_EQ(b->GetCanvas()->GetPixel(4, 3), clBlue);
    EXPECT_EQ(b->GetCanvas()->GetPixel(7, 4), clWhite);
    EXPECT_EQ(b->GetCanvas()->GetPixel(6, 0), clWhite);
    b->SetWidth(2);
    EXPECT_EQ(b->GetWidth(), 2);
    EXPECT_EQ(b->GetCanvas()->GetPixel(1, 1), clRed);
    b->SetSize(0, 0);
    EXPECT_TRUE(b->GetEmpty());
}

TEST(BitmapObject, WidthThenHeightOfAnEmptyBitmapMakesAPicture) {
    TBitmap b;
    // A width alone makes no picture, but it is remembered until a height arrives. Setting the
    // height back to 0 empties the bitmap and again keeps the width.
    b.SetWidth(6);
    EXPECT_TRUE(b.GetEmpty());
    EXPECT_EQ(b.GetWidth(), 6);
    b.SetHeight(4);
    ASSERT_FALSE(b.GetEmpty());
    EXPECT_EQ(b.GetWidth(), 6);
    EXPECT_EQ(b.GetHeight(), 4);
    EXPECT_EQ(b.GetCanvas()->GetPixel(5, 3), clWhite);
    b.SetHeight(0);
    EXPECT_TRUE(b.GetEmpty());
    EXPECT_EQ(b.GetWidth(), 6);
}

TEST(BitmapObject, ScanLinesAreTopDownBlueGreenRed) {
    auto b = Sample(pf24bit);
    auto* top = static_cast<uint8_t*>(b->ScanLine(0));
    // Three bytes a pixel, so pixel x starts at byte 3 * x.
    EXPECT_EQ(top[0], 0);    // blue
    EXPECT_EQ(top[1], 0);    // green
    EXPECT_EQ(top[2], 255);  // red
    auto* bottom = static_cast<uint8_t*>(b->ScanLine(3));
    EXPECT_EQ(bottom[0], 255);
    // Writing through a row shows on the canvas.
    bottom[0] = 0;
    // Pixel 0 of the row was blue (255, 0, 0). With these two writes it is (0, 255, 0), which is
    // lime.
    bottom[1] = 255;
    EXPECT_EQ(b->GetCanvas()->GetPixel(0, 3), clLime);
    // And drawing shows through a row fetched afterwards.
    b->GetCanvas()->SetPixel(1, 3, clYellow);
    auto* again = static_cast<uint8_t*>(b->ScanLine(3));
    // Bytes 3 to 5 are pixel 1. Yellow is no blue, full green and full red.
    EXPECT_EQ(again[3], 0);
    EXPECT_EQ(again[4], 255);
    EXPECT_EQ(again[5], 255);
    // Valid rows are 0 to 3 for a height of 4; both neighbours of that range raise.
    EXPECT_THROW(b->ScanLine(4), EInvalidGraphicOperation);
    EXPECT_THROW(b->ScanLine(-1), EInvalidGraphicOperation);
    auto b32 = Sample(pf32bit);
    auto* p32 = static_cast<uint32_t*>(b32->ScanLine(3));
    // The mask drops the fourth byte, which holds no colour. As a number the pixel reads 0xRRGGBB,
    // so blue is 0x0000FF here although TColor keeps blue in its high byte.
    EXPECT_EQ(p32[5] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(p32[0] & 0xFFFFFF, 0x0000FFu);
}

TEST(BitmapObject, PixelFormatConvertsInPlace) {
    auto b = Sample(pf32bit);
    auto before = Pixels(b.get());
    // Each step converts the result of the one before, so a colour lost at any depth would show in
    // all later comparisons. The sample's colours exist in every one of these formats.
    for (TPixelFormat pf : {pf24bit, pf8bit, pf4bit, pf16bit, pf15bit, pf32bit}) {
        b->SetPixelFormat(pf);
        EXPECT_EQ(b->GetPixelFormat(), pf);
        EXPECT_EQ(Pixels(b.get()), before) << int(pf);
    }
    // One bit is last because it does lose colours: red turns black, and only white stays as it
    // was.
    b->SetPixelFormat(pf1bit);
    EXPECT_TRUE(b->GetMonochrome());
    EXPECT_EQ(b->GetCanvas()->GetPixel(5, 3), clWhite);
    EXPECT_EQ(b->GetCanvas()->GetPixel(0, 0), clBlack);
}

TEST(BitmapObject, BmpRoundTripsEveryDepth) {
    for (TPixelFormat pf : {pf1bit, pf4bit, pf8bit, pf24bit, pf32bit}) {
        auto b = Sample(pf);
        TMemoryStream s;
        b->SaveToStream(&s);
        auto* bytes = static_cast<uint8_t*>(s.Memory());
        EXPECT_EQ(bytes[0], 'B');
        // The bit count sits at offset 28: 14 bytes of file header, then 14 into the info header.
        // Its low byte is enough for depths up to 32.
        int bpp = bytes[28];
        EXPECT_EQ(bpp, pf == pf1bit ? 1 : pf == pf4bit ? 4 : pf == pf8bit ? 8 : pf == pf24bit ? 24 : 32);
        s.SetPosition(0);
        TBitmap back;
        back.LoadFromStream(&s);
        EXPECT_EQ(back.GetPixelFormat(), pf);
        EXPECT_EQ(Pixels(&back), Pixels(b.get())) << int(pf);
        // Saving the loaded copy must also give the same bytes, which covers the headers and
        // palette that Pixels does not see.
        EXPECT_EQ(Saved(&back), Saved(b.get()));
    }
}

TEST(BitmapObject, LoadReadsOneBitmapAndLeavesTheRest) {
    TMemoryStream s;
    Sample(pf24bit)->SaveToStream(&s);
    // Marks where the first bitmap ends. Loading must stop exactly there, or the second load would
    // start in the wrong place.
    Int64 first = s.GetSize();
    Sample(pf8bit)->SaveToStream(&s);
    s.SetPosition(0);
    TBitmap a, b;
    a.LoadFromStream(&s);
    EXPECT_EQ(s.GetPosition(), first);
    b.LoadFromStream(&s);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    EXPECT_EQ(b.GetPixelFormat(), pf8bit);
}

TEST(BitmapObject, TruncatedAndCorruptStreamsRaise) {
    auto good = Saved(Sample(pf24bit).get());
    // The cuts fall at nothing at all, inside the 14-byte file header, inside the info header,
    // halfway, and one byte short of the end. Each must raise and leave the bitmap empty.
    for (size_t n : {size_t(0), size_t(10), size_t(30), good.size() / 2, good.size() - 1}) {
        TMemoryStream s;
        if (n) s.WriteBuffer(good.data(), Integer(n));
        s.SetPosition(0);
        TBitmap b;
        EXPECT_THROW(b.LoadFromStream(&s), EInvalidGraphic) << n;
        EXPECT_TRUE(b.GetEmpty());
    }
    auto bad = good;
    bad[28] = 3;  // three bits per pixel
    TMemoryStream s;
    s.WriteBuffer(bad.data(), Integer(bad.size()));
    s.SetPosition(0);
    TBitmap b;
    EXPECT_THROW(b.LoadFromStream(&s), EInvalidGraphic);
}

TEST(BitmapObject, ClipboardDibRoundTrip) {
    auto b = Sample(pf24bit);
    UINT fmt = 0;
    std::vector<uint8_t> data;
    HPALETTE pal = nullptr;
    b->SaveToClipboardFormat(fmt, data, pal);
    // Format 8 is CF_DIB.
    EXPECT_EQ(fmt, 8u);
    TBitmap c;
    // No palette is passed, as 24-bit pixels carry their own colours.
    c.LoadFromClipboardFormat(fmt, data, nullptr);
    EXPECT_EQ(Pixels(&c), Pixels(b.get()));
}

TEST(JpegImage, LoadsSavesAndRejectsBadData) {
    TJPEGImage j;
    auto src = Sample(pf24bit);
    src->SetSize(32, 32);  // room for the blocks
    j.Assign(src.get());
    EXPECT_EQ(j.GetWidth(), 32);
    auto bytes = Saved(&j);
    ASSERT_GT(bytes.size(), 3u);
    // FF D8 is the marker that starts a JPEG.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), Integer(bytes.size()));
    s.SetPosition(0);
    TJPEGImage back;
    back.LoadFromStream(&s);
    EXPECT_EQ(back.GetWidth(), 32);
    EXPECT_EQ(back.GetHeight(), 32);
    TColor c = back.GetBitmap()->GetCanvas()->GetPixel(25, 25);
    // JPEG is lossy, so the test asks for a bright value instead of exact white. The low byte of a
    // TColor is red.
    EXPECT_GT(c & 0xFF, 200);  // white-ish (the enlarged area)
    EXPECT_EQ(Saved(&back), bytes);  // the data as read
    // The cuts leave only the start marker, half of the data, and all but the last two bytes,
    // where the end marker stands.
    for (size_t n : {size_t(2), bytes.size() / 2, bytes.size() - 2}) {
        TMemoryStream t;
        t.WriteBuffer(bytes.data(), Integer(n));
        t.SetPosition(0);
        TJPEGImage bad;
        EXPECT_THROW(bad.LoadFromStream(&t), EInvalidGraphic) << n;
    }
    // The size belongs to the encoded data and cannot be set.
    EXPECT_THROW(j.SetWidth(3), EInvalidGraphicOperation);
}

TEST(PngImage, RoundTripAndAlphaDrawing) {
    TArgbImage img;
    img.Width = 2;
    img.Height = 1;
    img.HasAlpha = true;
    // Pixels are 0xAARRGGBB. The second has alpha 0 but keeps its red, and the comparison after
    // loading requires that hidden colour to survive.
    img.Pixels = {0xFF0000FFu, 0x00FF0000u};  // opaque blue, transparent red
    TPngImage p;
    p.SetImage(img);
    auto bytes = Saved(&p);
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), Integer(bytes.size()));
    s.SetPosition(0);
    TPngImage back;
    back.LoadFromStream(&s);
    EXPECT_EQ(back.GetImage().Pixels, img.Pixels);
    TBitmap dst;
    dst.SetPixelFormat(pf32bit);
    dst.SetSize(4, 2);
    // Doubles the 2 x 1 image, so the blue pixel covers x 0 and 1 and the transparent one x 2 and
    // 3, where the new bitmap's white shows through.
    dst.GetCanvas()->StretchDraw(Rect(0, 0, 4, 2), &back);
    EXPECT_EQ(dst.GetCanvas()->GetPixel(0, 0), clBlue);
    EXPECT_EQ(dst.GetCanvas()->GetPixel(3, 1), clWhite);
    TMemoryStream t;
    // The final PNG chunk is 12 bytes, so dropping 5 cuts into it while the pixel data stays
    // whole. That must still raise.
    t.WriteBuffer(bytes.data(), Integer(bytes.size() - 5));
    t.SetPosition(0);
    EXPECT_THROW(back.LoadFromStream(&t), EInvalidGraphic);
}

TEST(IconImage, WritesAndReadsAnIcon) {
    TIcon i;
    TArgbImage img;
    img.Width = img.Height = 3;
    img.HasAlpha = true;
    img.Pixels.assign(9, 0xFF00FF00u);
    // Index 4 is the centre of the 3 x 3 icon, at (1, 1). It is fully transparent, so the bitmap
    // made from the icon is white there and lime elsewhere.
    img.Pixels[4] = 0;
    i.SetImage(img);
    auto bytes = Saved(&i);
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), Integer(bytes.size()));
    s.SetPosition(0);
    TIcon back;
    back.LoadFromStream(&s);
    EXPECT_EQ(back.GetWidth(), 3);
    EXPECT_EQ(back.GetImage().Pixels, img.Pixels);
    TBitmap b;
    b.Assign(&back);
    EXPECT_EQ(b.GetCanvas()->GetPixel(1, 1), clWhite);
    EXPECT_EQ(b.GetCanvas()->GetPixel(0, 0), clLime);
    TMemoryStream t;
    // An icon file has a 6-byte header and 16 bytes for each entry, so 10 bytes end inside the
    // first entry.
    t.WriteBuffer(bytes.data(), 10);
    t.SetPosition(0);
    EXPECT_THROW(back.LoadFromStream(&t), EInvalidGraphic);
}

namespace {

// A graphic class of the test's own, registered for its own extension.
class TTestGraphic : public TBitmap {
public:
    // Reports the derived class, so that an instance is not taken for a plain TBitmap.
    TGraphicClass ClassType() const override { return GraphicClassOf<TTestGraphic>(); }
};

}  // namespace

TEST(Picture, ChoosesTheClassByExtensionThenByContent) {
    TempDir dir;
    auto bmp = Saved(Sample(pf24bit).get());
    TJPEGImage j;
    auto big = Sample(pf24bit);
    big->SetSize(16, 16);
    j.Assign(big.get());
    auto jpg = Saved(&j);
    WriteFile(dir.Path("a.bmp"), bmp);
    WriteFile(dir.Path("a.JPG"), jpg);
    WriteFile(dir.Path("bmp.dat"), bmp);
    WriteFile(dir.Path("jpg.noext"), jpg);
    WriteFile(dir.Path("junk.xyz"), {1, 2, 3, 4, 5});
    WriteFile(dir.Path("wrong.bmp"), jpg);

    TPicture p;
    int changes = 0;
    p.OnChange = [&](TObject*) { ++changes; };
    p.LoadFromFile(dir.WPath("a.bmp"));
    EXPECT_NE(dynamic_cast<TBitmap*>(p.GetGraphic()), nullptr);
    EXPECT_EQ(p.GetWidth(), 6);
    EXPECT_GT(changes, 0);
    p.LoadFromFile(dir.WPath("a.JPG"));
    EXPECT_NE(dynamic_cast<TJPEGImage*>(p.GetGraphic()), nullptr);
    p.LoadFromFile(dir.WPath("bmp.dat"));
    EXPECT_NE(dynamic_cast<TBitmap*>(p.GetGraphic()), nullptr);
    p.LoadFromFile(dir.WPath("jpg.noext"));
    EXPECT_NE(dynamic_cast<TJPEGImage*>(p.GetGraphic()), nullptr);
    EXPECT_THROW(p.LoadFromFile(dir.WPath("junk.xyz")), EInvalidGraphic);
    EXPECT_THROW(p.LoadFromFile(dir.WPath("wrong.bmp")), EInvalidGraphic);
    EXPECT_NE(dynamic_cast<TJPEGImage*>(p.GetGraphic()), nullptr);  // a failed load keeps the picture

    // A class registered later takes over its extension.
    TPicture::RegisterFileFormat(u"tst", u"Test pictures", GraphicClassOf<TTestGraphic>());
    WriteFile(dir.Path("x.tst"), bmp);
    // The bytes are an ordinary BMP, so only the extension can have led to TTestGraphic.
    p.LoadFromFile(dir.WPath("x.tst"));
    EXPECT_NE(dynamic_cast<TTestGraphic*>(p.GetGraphic()), nullptr);
    EXPECT_EQ(TPicture::GraphicExtension(GraphicClassOf<TTestGraphic>()), u"tst");
    EXPECT_EQ(TPicture::GraphicFilter(GraphicClassOf<TTestGraphic>()), u"Test pictures (*.tst)|*.tst");
    // The filter for a class takes in the classes derived from it, the latest registered first.
    // With more than one entry a combined "All" entry leads, which the single-class filter above
    // does not have.
    EXPECT_EQ(TPicture::GraphicFilter(GraphicClassOf<TBitmap>()),
              u"All (*.tst;*.bmp)|*.tst;*.bmp|Test pictures (*.tst)|*.tst|Bitmaps (*.bmp)|*.bmp");
    // The registrations are shared by all pictures, so the test takes its own out again. The
    // lookup below also accepts a leading dot and capitals.
    TPicture::UnregisterGraphicClass(GraphicClassOf<TTestGraphic>());
    EXPECT_EQ(TPicture::FindGraphicClass(u"tst"), nullptr);
    EXPECT_EQ(TPicture::FindGraphicClass(u".BMP"), GraphicClassOf<TBitmap>());
    EXPECT_NE(TPicture::GraphicFilter(GraphicClassOf<TGraphic>()).find(u"JPEG Image File (*.jpg)|*.jpg"),
              WideString::npos);

    // The picture still holds its TTestGraphic although the class is no longer registered, and it
    // can still be saved.
    p.SaveToFile(dir.WPath("out.bmp"));
    TPicture q;
    q.LoadFromFile(dir.WPath("out.bmp"));
    EXPECT_EQ(q.GetWidth(), 6);
}

TEST(Picture, AssignCopiesAndBitmapForcesTheType) {
    TPicture a, b;
    auto s = Sample(pf24bit);
    a.SetGraphic(s.get());
    EXPECT_NE(a.GetGraphic(), s.get());  // a copy
    b.Assign(&a);
    ASSERT_NE(b.GetGraphic(), nullptr);
    EXPECT_EQ(Pixels(b.GetBitmap()), Pixels(s.get()));
    TJPEGImage j;
    // From here b holds a JPEG, and GetBitmap does not convert it. Callers who want to keep
    // another kind of graphic must check the type before they ask for the bitmap.
    b.SetGraphic(&j);
    TBitmap* forced = b.GetBitmap();  // replaces the JPEG with an empty bitmap
    EXPECT_TRUE(forced->GetEmpty());
    b.Assign(nullptr);
    EXPECT_EQ(b.GetGraphic(), nullptr);
    // A bitmap takes a picture's graphic.
    TBitmap target;
    target.Assign(&a);
    EXPECT_EQ(target.GetWidth(), 6);
    // Changes of the graphic reach the picture.
    int n = 0;
    a.OnChange = [&](TObject*) { ++n; };
    // Drawing on the canvas changes the bitmap, which passes the change on to the picture that
    // holds it.
    a.GetBitmap()->GetCanvas()->FillRect(Rect(0, 0, 1, 1));
    EXPECT_GT(n, 0);
}

TEST(Picture, StreamAndClipboardByContent) {
    auto bytes = Saved(Sample(pf8bit).get());
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), Integer(bytes.size()));
    s.SetPosition(0);
    TPicture p;
    // A stream has no extension, so the content alone picks the class.
    p.LoadFromStream(&s);
    EXPECT_NE(dynamic_cast<TBitmap*>(p.GetGraphic()), nullptr);
    EXPECT_TRUE(TPicture::SupportsClipboardFormat(8));
    EXPECT_FALSE(TPicture::SupportsClipboardFormat(12345));
    // A clipboard DIB is a BMP without its 14-byte file header. The 8-bit colour table stays in
    // the data, so no separate palette is passed.
    std::vector<uint8_t> dib(bytes.begin() + 14, bytes.end());
    TPicture q;
    q.LoadFromClipboardFormat(8, dib, nullptr);
    EXPECT_EQ(q.GetWidth(), 6);
    EXPECT_THROW(q.LoadFromClipboardFormat(12345, dib, nullptr), EInvalidGraphic);
}

namespace {

std::string EmfBytes() {
    std::string b(108, '\0');
    // Writes v as four bytes, lowest first.
    auto put = [&](size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char(uint32_t(v) >> (8 * i));
    };
    put(0, 1);
    // The bounds include both edges, so the size is 109 - 10 + 1 = 100 by 69 - 20 + 1 = 50.
    put(8, 10);   // bounds 10, 20 .. 109, 69
    put(12, 20);
    put(16, 109);
    put(20, 69);
    put(40, 0x464D4520);
    return b;
}

std::string WmfBytes() {
    std::string b(40, '\0');
    // Each pair of bytes has the low one first: B0 04 is 1200 and 58 02 is 600. At 96 pixels per
    // inch the box is 1200 / 1200 * 96 = 96 wide and 600 / 1200 * 96 = 48 high.
    const uint8_t head[] = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0xB0, 0x04, 0x58, 0x02, 0xB0, 0x04};
    std::memcpy(b.data(), head, sizeof head);   // box 0,0 .. 1200,600 at 1200 units per inch
    return b;
}

}  // namespace

TEST(UndecodedGraphic, KeepsItsBytesAndTakesItsSizeFromTheHeader) {
    struct Case {
        std::string Bytes;
        const char* Ext;
        int W, H;
    } cases[] = {{EmfBytes(), "emf", 100, 50}, {WmfBytes(), "wmf", 96, 48}};
    TempDir dir;
    for (const Case& c : cases) {
        const std::string file = dir.Path(std::string("p.") + c.Ext);
        std::ofstream(file, std::ios::binary) << c.Bytes;
        TPicture pic;
        pic.LoadFromFile(Utf8ToWide(file));
        auto* g = dynamic_cast<TUndecodedGraphic*>(pic.GetGraphic());
        ASSERT_NE(g, nullptr) << c.Ext;
        EXPECT_EQ(pic.GetWidth(), c.W) << c.Ext;
        EXPECT_EQ(pic.GetHeight(), c.H) << c.Ext;
        TMemoryStream out;
        g->SaveToStream(&out);
        // The saved bytes must equal the file exactly, padding included, since the graphic is
        // stored and not decoded.
        EXPECT_EQ(std::string(static_cast<const char*>(out.GetMemory()), size_t(out.GetSize())), c.Bytes) << c.Ext;
        // A copy holds the same bytes.
        TPicture copy;
        copy.Assign(&pic);
        EXPECT_TRUE(copy.GetGraphic()->Equals(g)) << c.Ext;
    }
    // Bytes of none of the three kinds are refused.
    TMemoryStream junk;
    junk.WriteBuffer("not a picture at all", 20);
    junk.SetPosition(0);
    TUndecodedGraphic u;
    // The refused load leaves the graphic empty, and its size cannot be set by hand because it
    // comes from the header.
    EXPECT_THROW(u.LoadFromStream(&junk), EInvalidGraphic);
    EXPECT_TRUE(u.GetEmpty());
    EXPECT_THROW(u.SetWidth(3), EInvalidGraphicOperation);
}
