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
    // The sizes are set before the canvas exists, because the canvas records at the size the
    // picture has by then.
    auto m = std::make_unique<TMetafileEn>();
    m->SetWidth(200);
    m->SetHeight(100);
    {
        // The inner block destroys the canvas before the picture is returned, so callers get a
        // finished recording rather than one still open. The two strings come back later as the
        // picture's creator and description.
        TMetafileCanvasEn c(m.get(), nullptr, u"Tarvex", u"square");
        c.GetBrush()->SetColor(clRed);
        // Right and bottom are exclusive, so the red covers pixels 20 to 59 each way and the rest
        // of the picture stays unpainted.
        c.FillRect(TRect{20, 20, 60, 60});
    }
    return m;
}

// The bytes are copied out because the stream's memory goes with the stream. The format follows
// the picture's Enhanced flag at the time of the call: enhanced by default here, placeable after
// SetEnhanced(false).
std::vector<uint8_t> Saved(TMetafileEn* M) {
    TMemoryStream s;
    M->SaveToStream(&s);
    const auto* p = static_cast<const uint8_t*>(s.GetMemory());
    return std::vector<uint8_t>(p, p + s.GetSize());
}

// Plays the picture into a 400 x 200 bitmap and reads one pixel back. X and Y count in the bitmap,
// not in the picture, so they must be scaled along with Into.
COLORREF DrawnAt(TMetafileEn* M, const TRect& Into, int X, int Y) {
    TBitmap b;
    b.SetSize(400, 200);
    // The white ground makes a pixel the picture leaves alone read as RGB(255, 255, 255).
    b.GetCanvas()->GetBrush()->SetColor(clWhite);
    b.GetCanvas()->FillRect(TRect{0, 0, 400, 200});
    b.GetCanvas()->StretchDraw(Into, M);
    return GetPixel(b.GetCanvas()->GetHandle(), X, Y);
}

// A placeable header of a 96 x 48 box at Inch units per inch, with its checksum.
std::vector<uint8_t> PlaceableHeader(uint16_t Inch, int16_t Right = 96, int16_t Bottom = 48) {
    // Fields not written below stay zero, among them the left and top of the box, so Right and
    // Bottom are also its width and height.
    std::vector<uint8_t> h(22, 0);
    uint32_t key = 0x9AC6CDD7;
    std::memcpy(h.data(), &key, 4);
    std::memcpy(h.data() + 10, &Right, 2);
    std::memcpy(h.data() + 12, &Bottom, 2);
    std::memcpy(h.data() + 14, &Inch, 2);
    uint16_t sum = 0;
    // The checksum is the XOR of the ten little-endian words before it, so it must come after
    // every other field. For Inch 0 and a 200 x 100 box: 0xCDD7 ^ 0x9AC6 = 0x5711, then ^ 0x00C8 ^
    // 0x0064 gives 0x57BD.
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
    // Drawn at twice its size the square spans 40 to 119, so 110 falls inside it and 130 on the
    // white ground.
    EXPECT_EQ(DrawnAt(m.get(), TRect{0, 0, 400, 200}, 110, 110), RGB(255, 0, 0));
    EXPECT_EQ(DrawnAt(m.get(), TRect{0, 0, 400, 200}, 130, 130), RGB(255, 255, 255));
}

TEST(MetafilePicture, SharedImagesSplitOnChange) {
    auto a = Square();
    TMetafileEn b;
    b.Assign(a.get());
    // Assigning copies no records: both pictures hold the same handle until one of them changes.
    EXPECT_EQ(b.GetHandle(), a->GetHandle());
    // Writing a size through b must first give b a metafile of its own, or a would change with it.
    b.SetMMWidth(1000);
    EXPECT_EQ(b.GetMMWidth(), 1000);
    EXPECT_EQ(a->GetMMWidth(), MulDiv(200, 50800, 1920));
    EXPECT_NE(b.GetHandle(), a->GetHandle());
    // Only the lengths are compared: the split keeps every record, while the header now states
    // another width.
    EXPECT_EQ(Saved(&b).size(), Saved(a.get()).size());
}

TEST(MetafilePicture, EnhancedRoundTripAndFiles) {
    auto m = Square();
    const std::vector<uint8_t> bytes = Saved(m.get());
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), Integer(bytes.size()));
    // Writing leaves the position at the end, so the stream is rewound before it is read.
    s.SetPosition(0);
    TMetafileEn back;
    back.LoadFromStream(&s);
    EXPECT_TRUE(back.GetEnhanced());
    // The round trip is exact to the byte, so loading and saving must not rewrite the header or
    // the records.
    EXPECT_EQ(Saved(&back), bytes);
    EXPECT_EQ(back.GetMMWidth(), m->GetMMWidth());
    // ".WMF" in capitals is a placeable metafile for that one save.
    const auto dir = std::filesystem::temp_directory_path();
    // Both names are saved from the same enhanced picture, so only the extension can choose the
    // format.
    const WideString emf = Utf8ToWide((dir / "tarvex-pic.emf").string()), wmf = Utf8ToWide((dir / "tarvex-pic.WMF").string());
    m->SaveToFile(emf);
    m->SaveToFile(wmf);
    EXPECT_TRUE(m->GetEnhanced());
    TMemoryStream f;
    f.LoadFromFile(wmf);
    // The key is read straight from the stream's memory, so the 22 bytes of a placeable header
    // must be there first.
    ASSERT_GE(f.GetSize(), 22);
    uint32_t key;
    std::memcpy(&key, f.GetMemory(), 4);
    EXPECT_EQ(key, 0x9AC6CDD7u);
    TMetafileEn fromWmf;
    f.SetPosition(0);
    // A stream has no file name, so the loader has to tell the format from the data itself.
    fromWmf.LoadFromStream(&f);
    EXPECT_FALSE(fromWmf.GetEnhanced());
    EXPECT_EQ(fromWmf.GetInch(), 96);
    // The box is written at 96 units per inch, the scale of a 1920-pixel screen 508 millimetres
    // (20 inches) wide, so the width comes back as 200.
    EXPECT_EQ(fromWmf.GetWidth(), 200);
    EXPECT_EQ(DrawnAt(&fromWmf, TRect{0, 0, 200, 100}, 40, 40), RGB(255, 0, 0));
    std::filesystem::remove(WideToUtf8(emf));
    std::filesystem::remove(WideToUtf8(wmf));
}

TEST(MetafilePicture, PlaceableHeaderWithoutUnitsCountsNinetySix) {
    // A placeable file made by saving, then its units per inch zeroed (checksum redone).
    auto m = Square();
    // From here on Saved gives the placeable format.
    m->SetEnhanced(false);
    std::vector<uint8_t> bytes = Saved(m.get());
    std::vector<uint8_t> head = PlaceableHeader(0, 200, 100);
    // Just the first 22 bytes are replaced; the records behind them stay as they were saved. The
    // box is the same 200 x 100, so only the units per inch differ.
    std::copy(head.begin(), head.end(), bytes.begin());
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), Integer(bytes.size()));
    s.SetPosition(0);
    TMetafileEn p;
    p.LoadFromStream(&s);
    // The picture reports the zero it read, while its size is worked out with 96: 200 * 2540 / 96
    // rounds to 5292 hundredths of a millimetre.
    EXPECT_EQ(p.GetInch(), 0);
    EXPECT_EQ(p.GetMMWidth(), MulDiv(200, 2540, 96));
    std::vector<uint8_t> again = Saved(&p);
    uint16_t inch;
    std::memcpy(&inch, again.data() + 14, 2);
    // Saving writes the 96 that was used, so the zero is not passed on to the next reader.
    EXPECT_EQ(inch, 96);
}

TEST(MetafilePicture, BadDataIsRefusedBeforeAnythingIsMade) {
    auto m = Square();
    // The enhanced bytes must be taken before the flag is cleared, since the same picture then
    // saves as placeable.
    const std::vector<uint8_t> emf = Saved(m.get());
    m->SetEnhanced(false);
    const std::vector<uint8_t> wmf = Saved(m.get());
    // Each case damages one thing. Offset 48 of the enhanced header is its total byte count, and
    // byte 20 of the placeable one starts the checksum. A cut at 21 is one byte short of the
    // placeable header, and a cut at 30 leaves 8 bytes of what follows it.
    struct Case {
        const char* What;
        std::vector<uint8_t> Bytes;
    } cases[] = {
        {"100 bytes are too few for an enhanced metafile", std::vector<uint8_t>(emf.begin(), emf.begin() + 100)},
        {"enhanced total below its header", [&] { auto b = emf; uint32_t n = 60; std::memcpy(b.data() + 48, &n, 4); return b; }()},
        {"enhanced header cut short", std::vector<uint8_t>(emf.begin(), emf.begin() + 104)},
        {"placeable checksum one bit off", [&] { auto b = wmf; b[20] ^= 1; return b; }()},
        {"placeable key wrong", [&] { auto b = wmf; b[0] ^= 1; return b; }()},
        {"placeable header cut", std::vector<uint8_t>(wmf.begin(), wmf.begin() + 21)},
        {"placeable records cut", std::vector<uint8_t>(wmf.begin(), wmf.begin() + 30)},
        {"nothing", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TMemoryStream s;
        // An empty vector may have a null data pointer, so nothing is written for it and the
        // loader meets an empty stream.
        if (!c.Bytes.empty()) s.WriteBuffer(c.Bytes.data(), Integer(c.Bytes.size()));
        s.SetPosition(0);
        TMetafileEn p;
        // The base class is expected, so the test does not fix which kind of exception each case
        // raises.
        EXPECT_THROW(p.LoadFromStream(&s), Exception);
        EXPECT_FALSE(p.HandleAllocated());
    }
}
// Bytes loaded as a picture; null when they are refused.
std::unique_ptr<TMetafileEn> Loaded(const std::vector<uint8_t>& Bytes) {
    TMemoryStream s;
    if (!Bytes.empty()) s.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
    s.SetPosition(0);
    auto p = std::make_unique<TMetafileEn>();
    // Only EInvalidGraphic counts as a refusal; any other exception passes through and fails the
    // test that called.
    try {
        p->LoadFromStream(&s);
    } catch (const EInvalidGraphic&) {
        return nullptr;
    }
    return p;
}

// A file cut short, or whose header claims more bytes than were written, plays the records
// it has: the picture is made of what the data holds, never of the size claimed.
TEST(MetafilePicture, AHeaderClaimingMoreThanTheDataPlaysTheRecordsThereAre) {
    auto m = Square();
    const std::vector<uint8_t> emf = Saved(m.get());
    // Keeps the first Keep bytes and overwrites the total at offset 48, so the claim and the data
    // can disagree. Keep must be at least 52 for the field to be inside.
    auto claiming = [&](uint32_t Total, size_t Keep) {
        std::vector<uint8_t> b(emf.begin(), emf.begin() + long(Keep));
        std::memcpy(b.data() + 48, &Total, 4);
        return b;
    };
    // The end record is 20 bytes long: dropping 8 leaves part of it, dropping 20 removes it whole.
    // Those two headers keep their original total, which is then 8 or 20 more than the data.
    struct Case {
        const char* What;
        std::vector<uint8_t> Bytes;
    } cases[] = {
        {"a total far past the data", claiming(0x7FFFFFF0, emf.size())},
        {"a total of 24 times the data", claiming(uint32_t(emf.size() * 24), emf.size())},
        {"the end record cut", std::vector<uint8_t>(emf.begin(), emf.end() - 8)},
        {"the end record missing", std::vector<uint8_t>(emf.begin(), emf.end() - 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        auto p = Loaded(c.Bytes);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetWidth(), 200);
        EXPECT_EQ(DrawnAt(p.get(), TRect{0, 0, 200, 100}, 40, 40), RGB(255, 0, 0));
        // Saved, its header counts what it holds.
        const std::vector<uint8_t> again = Saved(p.get());
        uint32_t total;
        std::memcpy(&total, again.data() + 48, 4);
        EXPECT_EQ(total, again.size());
        // Saving may drop an incomplete record but must not pad the data up to the claimed total.
        EXPECT_LE(again.size(), c.Bytes.size());
    }
    // In the host form's stream the metafile takes no more than its record.
    TMemoryStream s;
    // The length counts its own 4 bytes, so the record ends with the metafile's last byte.
    const int32_t length = int32_t(emf.size() + 4), after = 0x5A5A5A5A;
    s.WriteBuffer(&length, 4);
    // The header claims 8 bytes more than the record holds. The two marker words after it are
    // exactly those 8 bytes, so a reader that trusted the header would find them and swallow them.
    const std::vector<uint8_t> claimed = claiming(uint32_t(emf.size() + 8), emf.size());
    s.WriteBuffer(claimed.data(), Integer(claimed.size()));
    s.WriteBuffer(&after, 4);
    s.WriteBuffer(&after, 4);
    s.SetPosition(0);
    TMetafileEn p;
    p.ReadData(&s);
    EXPECT_EQ(DrawnAt(&p, TRect{0, 0, 200, 100}, 40, 40), RGB(255, 0, 0));
    int32_t next = 0;
    // The next read finds the marker, so ReadData stopped where the length said.
    s.ReadBuffer(&next, 4);
    EXPECT_EQ(next, after);
}

// Headers of other writers: frame corners anywhere in 32 bits and in either order, a
// reference device of no size or of an absurd one. The picture's sizes are worked out
// without overflow and are never negative.
TEST(MetafilePicture, AnyHeaderGivesASizeOfNoLessThanNothing) {
    auto m = Square();
    const std::vector<uint8_t> emf = Saved(m.get());
    // The sizes of the undamaged header are the expected values wherever a case leaves the frame's
    // extent alone.
    const int32_t mmWidth = m->GetMMWidth(), mmHeight = m->GetMMHeight();
    int32_t top, bottom;
    // The frame starts at offset 24 as left, top, right, bottom, which puts the top at 28 and the
    // bottom at 36.
    std::memcpy(&top, emf.data() + 28, 4);
    std::memcpy(&bottom, emf.data() + 36, 4);
    struct Case {
        const char* What;
        // Offsets 24 to 36 are the frame, 72 and 76 the device's pixels, 80 and 84 its
        // millimetres. A left of INT32_MIN with a right of 1251 is 2147484899 apart, more than 32
        // bits can hold signed, so INT32_MAX is expected.
        std::vector<std::pair<size_t, int32_t>> Fields;  // offset in the header, value
        int32_t MMWidth, MMHeight;
        // Set where the device's pixels or millimetres are zero or negative and so give no scale.
        // At 96 pixels per inch, 5292 hundredths of a millimetre then make 200 pixels.
        bool ScreenScale;  // the picture's pixels at the screen's scale
    } cases[] = {
        {"frame corners a whole 32 bits apart", {{24, INT32_MIN}, {32, 1251}}, INT32_MAX, mmHeight, false},
        {"frame corners at both ends", {{24, INT32_MIN}, {28, INT32_MIN}, {32, INT32_MAX}, {36, INT32_MAX}},
         INT32_MAX, INT32_MAX, false},
        {"frame upside down", {{28, bottom}, {36, top}}, mmWidth, mmHeight, false},
        {"device of no millimetres", {{80, 0}, {84, -5}}, mmWidth, mmHeight, true},
        {"device of absurd millimetres", {{80, INT32_MAX}, {84, 30000000}}, mmWidth, mmHeight, false},
        {"device of negative pixels", {{72, -1024}, {76, -768}}, mmWidth, mmHeight, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<uint8_t> b = emf;
        for (auto [at, v] : c.Fields) std::memcpy(b.data() + at, &v, 4);
        // Read from a stream, and taken as a handle.
        auto p = Loaded(b);
        ASSERT_NE(p, nullptr);
        TMetafileEn q;
        q.SetHandle(SetEnhMetaFileBits(UINT(b.size()), b.data()));
        // Both ways in must give the same sizes, so the checks on the header cannot sit in the
        // stream reader alone.
        for (TMetafileEn* pic : {p.get(), &q}) {
            EXPECT_EQ(pic->GetMMWidth(), c.MMWidth);
            EXPECT_EQ(pic->GetMMHeight(), c.MMHeight);
            EXPECT_GE(pic->GetWidth(), 0);
            EXPECT_GE(pic->GetHeight(), 0);
            if (c.ScreenScale) {
                EXPECT_EQ(pic->GetWidth(), MulDiv(c.MMWidth, MetafileScreenPixelsPerInch(), 2540));
                EXPECT_EQ(pic->GetHeight(), MulDiv(c.MMHeight, MetafileScreenPixelsPerInch(), 2540));
            }
            pic->SetWidth(300);
            // At 96 pixels per inch this height is some 26 times INT32_MAX in hundredths of a
            // millimetre, so a plain 32-bit conversion could wrap below zero.
            pic->SetHeight(INT32_MAX);
            EXPECT_GE(pic->GetMMWidth(), 0);
            EXPECT_GE(pic->GetMMHeight(), 0);
        }
    }
}

TEST(MetafilePicture, FormStreamRecord) {
    auto m = Square();
    TMemoryStream s;
    m->WriteData(&s);
    const std::vector<uint8_t> emf = Saved(m.get());
    // The record is the length word followed by the same bytes SaveToStream writes.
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
    // The picture still holds the metafile read above, so an empty record has to clear it, not
    // merely add nothing.
    back.ReadData(&empty);
    EXPECT_FALSE(back.HandleAllocated());
}

TEST(MetafilePicture, ClipboardTakesTheEnhancedFormat) {
    auto m = Square();
    TMetafileEn p;
    // Emptied first, so that the load below has nothing to find whatever ran before.
    Clipboard()->Open();
    Clipboard()->Clear();
    Clipboard()->Close();
    try {
        p.LoadFromClipboardFormat(CF_ENHMETAFILE, {}, nullptr);
        // FAIL returns from the test, so a load that wrongly succeeds does not go on to the rest.
        FAIL() << "an empty clipboard gave a picture";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.GetMessage(), SUnknownClipboardFormat());
    }
    UINT format = 0;
    std::vector<uint8_t> data;
    HPALETTE pal = nullptr;
    m->SaveToClipboardFormat(format, data, pal);
    EXPECT_EQ(format, CF_ENHMETAFILE);
    // The clipboard takes over the handle, so the test does not delete it.
    Clipboard()->SetAsHandle(CF_ENHMETAFILE, SetEnhMetaFileBits(UINT(data.size()), data.data()));
    // The data argument is empty here too, so the picture has to come from the clipboard itself.
    p.LoadFromClipboardFormat(CF_ENHMETAFILE, {}, nullptr);
    EXPECT_EQ(Saved(&p), Saved(m.get()));
    // The clipboard outlives the test, so it is left empty for the next one.
    Clipboard()->Open();
    Clipboard()->Clear();
    Clipboard()->Close();
}

}  // namespace
}  // namespace tarvex
