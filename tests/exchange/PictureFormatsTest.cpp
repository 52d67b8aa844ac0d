// The kind of a stored picture from its first bytes.
#include "GridFileFixture.h"
#include "grid/GridCellRecords.h"
#include "platform/metafile/MetafileEn.h"
#include "platform/vcl/Pictures.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// Replaces the stream's content and hands the same stream back, so one expression can fill it and
// pass its address to a test. An earlier position is lost, so check it before the next call.
TMemoryStream& Bytes(TMemoryStream& S, const std::string& B, Int64 Position = 0) {
    S.Clear();
    if (!B.empty()) S.WriteBuffer(B.data(), Integer(B.size()));
    S.SetPosition(Position);
    return S;
}

// The checksum at bytes 20 and 21 is the XOR of the ten little-endian words before it: here
// 0x5727, stored as 27 57. With GoodSum false one bit is flipped, giving 0x5726, so the checksum
// alone is wrong.
std::string Wmf(bool GoodSum) {
    std::string b(40, '\0');
    const uint8_t head[] = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 100, 0, 50, 0, 0x60, 0, 0, 0, 0, 0};
    std::memcpy(b.data(), head, sizeof head);
    uint16_t sum = 0;
    for (int i = 0; i < 10; ++i) sum ^= uint16_t(uint8_t(b[2 * i]) | uint8_t(b[2 * i + 1]) << 8);
    if (!GoodSum) sum ^= 1;
    b[20] = char(sum & 0xFF);
    b[21] = char(sum >> 8);
    return b;
}

// Copies four characters to offset 40, leaving out the literal's terminator.
std::string Emf() {
    std::string b(120, '\0');
    b[0] = 1;
    const char sig[] = " EMF";
    std::memcpy(b.data() + 40, sig, 4);
    return b;
}

}  // namespace

TEST(PictureFormats, TheTestsAndWhereTheyLeaveTheStream) {
    TMemoryStream s;
    using G = TCustomRyxGrid;
    EXPECT_FALSE(G::IsBitmap(&Bytes(s, std::string("BM") + std::string(12, '\0'))));   // 14 bytes: too few
    // Starting at 5 shows that the test reads from the beginning whatever the position, and ends
    // at 0.
    EXPECT_TRUE(G::IsBitmap(&Bytes(s, std::string("BM") + std::string(13, '\0'), 5)));
    EXPECT_EQ(s.GetPosition(), 0);
    EXPECT_TRUE(G::IsJpegImage(&Bytes(s, "\xFF\xD8\xFF")));
    EXPECT_FALSE(G::IsJpegImage(&Bytes(s, "\xFF\xD8")));
    EXPECT_TRUE(G::IsGifImage(&Bytes(s, "gif89a?")));
    EXPECT_FALSE(G::IsGifImage(&Bytes(s, "GIF89a")));
    EXPECT_EQ(s.GetPosition(), 0);
    // The metafile tests look from the current position and put it back.
    EXPECT_TRUE(G::IsEmfImage(&Bytes(s, "xyz" + Emf(), 3)));
    EXPECT_EQ(s.GetPosition(), 3);
    // The signature at bytes 40 to 43 survives the cut, so it is the length that fails.
    EXPECT_FALSE(G::IsEmfImage(&Bytes(s, Emf().substr(0, 100))));
    EXPECT_TRUE(G::IsWmfImage(&Bytes(s, Wmf(true))));
    EXPECT_EQ(s.GetPosition(), 0);
    EXPECT_FALSE(G::IsWmfImage(&Bytes(s, Wmf(false))));
    // Icons: resource type 0 or 1; a cursor (2) is none; fewer than 6 bytes are none.
    EXPECT_TRUE(G::IsIconImage(&Bytes(s, std::string("\0\0\1\0\1\0", 6))));
    // Unlike the tests above, this one leaves the stream after the six bytes it read; a caller
    // must reposition before loading.
    EXPECT_EQ(s.GetPosition(), 6);
    EXPECT_TRUE(G::IsIconImage(&Bytes(s, std::string("\0\0\0\0\1\0", 6))));
    EXPECT_FALSE(G::IsIconImage(&Bytes(s, std::string("\0\0\2\0\1\0", 6))));
    EXPECT_FALSE(G::IsIconImage(&Bytes(s, std::string("\0\0\1", 3))));
}

// One picture is reused throughout, so each load must replace the last, and the order of steps
// matters.
TEST(PictureFormats, StoredPicturesLoadAsTheKindFoundOrNotAtAll) {
    TPicture p;
    TBitmap b;
    b.SetSize(4, 3);
    TMemoryStream bmp;
    b.SaveToStream(&bmp);
    TCustomRyxGrid::TCellRecords::LoadStoredPicture(&p, bmp.GetMemory(), size_t(bmp.GetSize()));
    EXPECT_EQ(p.GetWidth(), 4);
    // A metafile loads as the metafile picture, however the process started.
    TMetafileEn drawn;
    drawn.SetWidth(5);
    drawn.SetHeight(7);
    {
        // The canvas hands its recording to the metafile when destroyed, so this scope must close
        // before SaveToStream.
        TMetafileCanvasEn canvas(&drawn, nullptr);
        canvas.Rectangle(0, 0, 5, 7);
    }
    TMemoryStream emf;
    drawn.SaveToStream(&emf);
    TCustomRyxGrid::TCellRecords::LoadStoredPicture(&p, emf.GetMemory(), size_t(emf.GetSize()));
    ASSERT_NE(dynamic_cast<TMetafileEn*>(p.GetGraphic()), nullptr);
    EXPECT_EQ(p.GetWidth(), 5);
    EXPECT_EQ(p.GetHeight(), 7);
    // Damaged bytes leave the picture as it was.
    const std::string bad("BM\xFF\xFF\xFF\xFF garbage garbage", 22);
    TCustomRyxGrid::TCellRecords::LoadStoredPicture(&p, bad.data(), bad.size());
    // Width 5 is still the metafile's.
    EXPECT_EQ(p.GetWidth(), 5);
}
