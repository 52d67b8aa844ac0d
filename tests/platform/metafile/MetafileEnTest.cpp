// The metafile picture: recording through its canvas, sizes, sharing, the enhanced and
// placeable formats in streams, files, the form stream and the clipboard, and bad data.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/metafile/MetafileEn.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/user/Clipboard.h"
#include "platform/vcl/Clipboard.h"

namespace tarvex {
namespace {

// A 200 x 100 picture: a red square at (20, 20) of 40 pixels.
std::unique_ptr<TMetafileEn> Square() {
    auto m = std::make_unique<TMetafileEn>();
    m->SetWidth(200);
    m->SetHeight(100);
    {
        TMetafileCanvasEn c(m.get(), nullptr, u"Tarvex", u"square");
        c.GetBrush()->SetColor(clRed);
        c.FillRect(TRect{20, 20, 60, 60});
    }
    return m;
}

std::vector<uint8_t> Saved(TMetafileEn* M) {
    TMemoryStream s;
    M->SaveToStream(&s);
    const auto* p = static_cast<const uint8_t*>(s.GetMemory());
    return std::vector<uint8_t>(p, p + s.GetSize());
}

COLORREF DrawnAt(TMetafileEn* M, const TRect& Into, int X, int Y) {
    TBitmap b;
    b.SetSize(400, 200);
    b.GetCanvas()->GetBrush()->SetColor(clWhite);
    b.GetCanvas()->FillRect(TRect{0, 0, 400, 200});
    b.GetCanvas()->StretchDraw(Into, M);
    return GetPixel(b.GetCanvas()->GetHandle(), X, Y);
}

// A placeable header of a 96 x 48 box at Inch units per inch, with its checksum.
std::vector<uint8_t> PlaceableHeader(uint16_t Inch, int16_t Right = 96, int16_t Bottom = 48) {
    std::vector<uint8_t> h(22, 0);
    uint32_t key = 0x9AC6CDD7;
    std::memcpy(h.data(), &key, 4);
    std::memcpy(h.data() + 10, &Right, 2);
    std::memcpy(h.data() + 12, &Bottom, 2);
    std::memcpy(h.data() + 14, &Inch, 2);
    uint16_t sum = 0;
    for (int i = 0; i < 10; ++i) sum ^= uint16_t(h[size_t(2 * i)] | (h[size_t(2 * i + 1)] << 8));
    std::memcpy(h.data() + 20, &sum, 2);
    return h;
}

TEST(MetafilePicture, CanvasRecordsAtThePicturesPixelSize) {
    auto m = Square();
    EXPECT_TRUE(m->HandleAllocated());
    EXPECT_EQ(m->GetWidth(), 200);
    EXPECT_EQ(m->GetHeight(), 100);
    // 200 screen pixels of a 1920-pixel, 508-millimetre screen.
    EXPECT_EQ(m->GetMMWidth(), MulDiv(200, 50800, 1920));
    EXPECT_EQ(m->GetCreatedBy(), u"Tarvex");
    EXPECT_EQ(m->GetDescription(), u"square");
    EXPECT_EQ(DrawnAt(m.get(), TRect{0, 0, 200, 100}, 40, 40), RGB(255, 0, 0));
    EXPECT_EQ(DrawnAt(m.get(), TRect{0, 0, 400, 200}, 110, 110), RGB(255, 0, 0));
    EXPECT_EQ(DrawnAt(m.get(), TRect{0, 0, 400, 200}, 130, 130), RGB(255, 255, 255));
}

TEST(MetafilePicture, SharedImagesSplitOnChange) {
    auto a = Square();
    TMetafileEn b;
    b.Assign(a.get());
    EXPECT_EQ(b.GetHandle(), a->GetHandle());
    b.SetMMWidth(1000);
    EXPECT_EQ(b.GetMMWidth(), 1000);
    EXPECT_EQ(a->GetMMWidth(), MulDiv(200, 50800, 1920));
    EXPECT_NE(b.GetHandle(), a->GetHandle());
    EXPECT_EQ(Saved(&b).size(), Saved(a.get()).size());
}

TEST(MetafilePicture, EnhancedRoundTripAndFiles) {
    auto m = Square();
    const std::vector<uint8_t> bytes = Saved(m.get());
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), Integer(bytes.size()));
    s.SetPosition(0);
    TMetafileEn back;
    back.LoadFromStream(&s);
    EXPECT_TRUE(back.GetEnhanced());
    EXPECT_EQ(Saved(&back), bytes);
    EXPECT_EQ(back.GetMMWidth(), m->GetMMWidth());
    // ".WMF" in capitals is a placeable metafile for that one save.
    const auto dir = std::filesystem::temp_directory_path();
    const WideString emf = Utf8ToWide((dir / "tarvex-pic.emf").string()), wmf = Utf8ToWide((dir / "tarvex-pic.WMF").string());
    m->SaveToFile(emf);
    m->SaveToFile(wmf);
    EXPECT_TRUE(m->GetEnhanced());
    TMemoryStream f;
    f.LoadFromFile(wmf);
    ASSERT_GE(f.GetSize(), 22);
    uint32_t key;
    std::memcpy(&key, f.GetMemory(), 4);
    EXPECT_EQ(key, 0x9AC6CDD7u);
    TMetafileEn fromWmf;
    f.SetPosition(0);
    fromWmf.LoadFromStream(&f);
    EXPECT_FALSE(fromWmf.GetEnhanced());
    EXPECT_EQ(fromWmf.GetInch(), 96);
    EXPECT_EQ(fromWmf.GetWidth(), 200);
    EXPECT_EQ(DrawnAt(&fromWmf, TRect{0, 0, 200, 100}, 40, 40), RGB(255, 0, 0));
    std::filesystem::remove(WideToUtf8(emf));
    std::filesystem::remove(WideToUtf8(wmf));
}

TEST(MetafilePicture, PlaceableHeaderWithoutUnitsCountsNinetySix) {
    // A placeable file made by saving, then its units per inch zeroed (checksum redone).
    auto m = Square();
    m->SetEnhanced(false);
    std::vector<uint8_t> bytes = Saved(m.get());
    std::vector<uint8_t> head = PlaceableHeader(0, 200, 100);
    std::copy(head.begin(), head.end(), bytes.begin());
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), Integer(bytes.size()));
    s.SetPosition(0);
    TMetafileEn p;
    p.LoadFromStream(&s);
    EXPECT_EQ(p.GetInch(), 0);
    EXPECT_EQ(p.GetMMWidth(), MulDiv(200, 2540, 96));
    std::vector<uint8_t> again = Saved(&p);
    uint16_t inch;
    std::memcpy(&inch, again.data() + 14, 2);
    EXPECT_EQ(inch, 96);
}

TEST(MetafilePicture, BadDataIsRefusedBeforeAnythingIsMade) {
    auto m = Square();
    const std::vector<uint8_t> emf = Saved(m.get());
    m->SetEnhanced(false);
    const std::vector<uint8_t> wmf = Saved(m.get());
    struct Case {
        const char* What;
        std::vector<uint8_t> Bytes;
    } cases[] = {
        {"100 bytes are too few for an enhanced metafile", std::vector<uint8_t>(emf.begin(), emf.begin() + 100)},
        {"enhanced total below its header", [&] { auto b = emf; uint32_t n = 60; std::memcpy(b.data() + 48, &n, 4); return b; }()},
        {"enhanced total past the data", [&] { auto b = emf; uint32_t n = 0x7FFFFFF0; std::memcpy(b.data() + 48, &n, 4); return b; }()},
        {"enhanced data cut short", std::vector<uint8_t>(emf.begin(), emf.end() - 8)},
        {"placeable checksum one bit off", [&] { auto b = wmf; b[20] ^= 1; return b; }()},
        {"placeable key wrong", [&] { auto b = wmf; b[0] ^= 1; return b; }()},
        {"placeable header cut", std::vector<uint8_t>(wmf.begin(), wmf.begin() + 21)},
        {"placeable records cut", std::vector<uint8_t>(wmf.begin(), wmf.begin() + 30)},
        {"nothing", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TMemoryStream s;
        if (!c.Bytes.empty()) s.WriteBuffer(c.Bytes.data(), Integer(c.Bytes.size()));
        s.SetPosition(0);
        TMetafileEn p;
        EXPECT_THROW(p.LoadFromStream(&s), Exception);
        EXPECT_FALSE(p.HandleAllocated());
    }
}

TEST(MetafilePicture, FormStreamRecord) {
    auto m = Square();
    TMemoryStream s;
    m->WriteData(&s);
    const std::vector<uint8_t> emf = Saved(m.get());
    ASSERT_EQ(s.GetSize(), Int64(emf.size() + 4));
    int32_t len;
    std::memcpy(&len, s.GetMemory(), 4);
    EXPECT_EQ(len, int32_t(emf.size() + 4));
    s.SetPosition(0);
    TMetafileEn back;
    back.ReadData(&s);
    EXPECT_EQ(Saved(&back), emf);
    // A record of length 4 holds nothing.
    TMemoryStream empty;
    int32_t four = 4;
    empty.WriteBuffer(&four, 4);
    empty.SetPosition(0);
    back.ReadData(&empty);
    EXPECT_FALSE(back.HandleAllocated());
}

TEST(MetafilePicture, ClipboardTakesTheEnhancedFormat) {
    auto m = Square();
    TMetafileEn p;
    Clipboard()->Open();
    Clipboard()->Clear();
    Clipboard()->Close();
    try {
        p.LoadFromClipboardFormat(CF_ENHMETAFILE, {}, nullptr);
        FAIL() << "an empty clipboard gave a picture";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.GetMessage(), SUnknownClipboardFormat());
    }
    UINT format = 0;
    std::vector<uint8_t> data;
    HPALETTE pal = nullptr;
    m->SaveToClipboardFormat(format, data, pal);
    EXPECT_EQ(format, CF_ENHMETAFILE);
    Clipboard()->SetAsHandle(CF_ENHMETAFILE, SetEnhMetaFileBits(UINT(data.size()), data.data()));
    p.LoadFromClipboardFormat(CF_ENHMETAFILE, {}, nullptr);
    EXPECT_EQ(Saved(&p), Saved(m.get()));
    Clipboard()->Open();
    Clipboard()->Clear();
    Clipboard()->Close();
}

}  // namespace
}  // namespace tarvex
