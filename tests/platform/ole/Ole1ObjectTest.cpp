/*
 * Checks the OLE 1 wrapper around an object's bytes, then the switch of an object between content
 * and icon. The wrapper tests build data with MakeOle1Object and read it back whole or damaged.
 * The aspect tests create a picture in a memory-backed compound file, call OleSetDrawAspect, and
 * look at the cache or at the streams after a save and reload. The aspect argument goes both ways:
 * it enters as what the object shows now and returns as what it shows next.
 */
#include <gtest/gtest.h>

#include <functional>

#include "OleTestUtil.h"
#include "platform/gdi/Metafile.h"
#include "platform/ole/OleStreams.h"
#include "platform/user/GlobalMemory.h"

namespace tarvex {
namespace {

using namespace oletest;

TEST(Ole1Object, WrapsTheCompoundFileAndReadsItBack) {
    const std::vector<uint8_t> native = WindowsStyleFixtureBytes(true);
    const std::vector<uint8_t> data = MakeOle1Object("Drawing.Sheet", native);
    // Version 0x0501, format 2 (embedded), then the class name with its terminator.
    ASSERT_GE(data.size(), 12u);
    // Numbers are stored low byte first, so 0x0501 appears as 0x01, 0x05.
    EXPECT_EQ(data[0], 0x01);
    EXPECT_EQ(data[1], 0x05);
    EXPECT_EQ(data[4], 2);
    // The length counts the terminator: 13 characters of "Drawing.Sheet" and one zero.
    EXPECT_EQ(data[8], 14);
    AnsiString name;
    std::vector<uint8_t> back;
    ASSERT_TRUE(ReadOle1Object(data, name, back));
    EXPECT_EQ(name, "Drawing.Sheet");
    EXPECT_EQ(back, native);
    // The native data is an object's compound file: it loads as the foreign object it is.
    EXPECT_EQ(ClassOfObjectBytes(back), kForeignClass);
}

TEST(Ole1Object, DamagedDataIsRefusedWithoutReadingPastIt) {
    // The offsets below depend on this three-letter name. Its length is at 8, the name at 12 to
    // 15, two more fields up to 23, the data size at 24 and the five data bytes at 28 to 32.
    const std::vector<uint8_t> good = MakeOle1Object("Pic", {1, 2, 3, 4, 5});
    // Setting a field's top byte to 0x7F makes it huge: offset 11 turns the name length 4 into
    // 0x7F000004, and offset 27 does the same to the data size. The last case keeps 30 bytes, so
    // two of the five data bytes remain.
    const struct {
        const char* Name;
        std::function<void(std::vector<uint8_t>&)> Damage;
    } cases[] = {
        {"empty", [](std::vector<uint8_t>& D) { D.clear(); }},
        {"header only", [](std::vector<uint8_t>& D) { D.resize(8); }},
        {"linked, not embedded", [](std::vector<uint8_t>& D) { D[4] = 1; }},
        {"class name past the end", [](std::vector<uint8_t>& D) { D[11] = 0x7F; }},
        {"data size past the end", [](std::vector<uint8_t>& D) { D[8 + 4 + 4 + 4 + 4 + 3] = 0x7F; }},
        {"cut in the data", [](std::vector<uint8_t>& D) { D.resize(8 + 4 + 4 + 4 + 4 + 4 + 2); }},
    };
    for (const auto& c : cases) {
        // Each case damages a fresh copy, so the faults do not add up.
        std::vector<uint8_t> d = good;
        c.Damage(d);
        AnsiString name;
        std::vector<uint8_t> native;
        EXPECT_FALSE(ReadOle1Object(d, name, native)) << c.Name;
    }
    std::shared_ptr<IStorage> storage;
    std::shared_ptr<IOleObject> object;
    EXPECT_TRUE(FAILED(OleLoadFromBytes({1, 2, 3, 4, 5}, nullptr, storage, object)));
    EXPECT_EQ(object, nullptr);
}

TEST(OleDrawAspect, IconicAndBackChangesTheCacheAndTheAspect) {
    const WideString file = SolidBmpScratchFile("aspect.bmp", 8, 8, 0x00FF00);
    std::shared_ptr<ILockBytes> bytes;
    std::shared_ptr<IStorage> storage;
    // A null handle with TRUE makes the byte array allocate its own memory and free it on release.
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes), S_OK);
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, storage), S_OK);
    std::shared_ptr<IOleObject> object;
    ASSERT_EQ(OleCreateFromFile(GUID_NULL, file, OLERENDER_DRAW, nullptr, storage, object), S_OK);
    DWORD aspect = DVASPECT_CONTENT;
    EXPECT_EQ(OleSetDrawAspect(object.get(), false, nullptr, aspect), S_OK);   // unchanged
    EXPECT_EQ(aspect, DWORD(DVASPECT_CONTENT));
    ASSERT_EQ(OleSetDrawAspect(object.get(), true, nullptr, aspect), S_OK);
    EXPECT_EQ(aspect, DWORD(DVASPECT_ICON));
    std::vector<std::pair<DWORD, FORMATETC>> nodes;
    // The same vector is filled again after the switch back, so iconic entries left from this call
    // would fail the last loop.
    object->EnumCache(nodes);
    for (const auto& n : nodes) EXPECT_EQ(n.second.dwAspect, DWORD(DVASPECT_ICON));
    ASSERT_EQ(OleSetDrawAspect(object.get(), false, nullptr, aspect), S_OK);
    EXPECT_EQ(aspect, DWORD(DVASPECT_CONTENT));
    object->EnumCache(nodes);
    for (const auto& n : nodes) EXPECT_NE(n.second.dwAspect, DWORD(DVASPECT_ICON));
}

TEST(OleDrawAspect, AnIconicObjectKeepsItsIconFirstInItsStorageAndLoadsIconic) {
    const WideString file = SolidBmpScratchFile("aspect2.bmp", 30, 20, 0x0000FF);
    std::shared_ptr<ILockBytes> bytes;
    std::shared_ptr<IStorage> storage;
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes), S_OK);
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, storage), S_OK);
    std::shared_ptr<IOleObject> object;
    ASSERT_EQ(OleCreateFromFile(GUID_NULL, file, OLERENDER_DRAW, nullptr, storage, object), S_OK);
    SIZEL content;
    // Noted before the switch, to show later that the content's size survives being shown as an
    // icon.
    object->GetViewExtent(DVASPECT_CONTENT, -1, content);
    // An icon of its own: a green square.
    const RECT frame{0, 0, 846, 846};
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    {
        // The canvas only borrows the metafile's DC. It lets go of it before the block ends,
        // because CloseEnhMetaFile below ends that DC.
        TCanvas c;
        c.SetHandle(dc);
        c.GetBrush()->SetColor(0x00FF00);
        c.FillRect(Rect(0, 0, 32, 32));
        c.SetHandle(nullptr);
    }
    TMetaPictGuard icon;
    // The extents are in HIMETRIC, where 846 is about 32 pixels at 96 per inch, and the metafile
    // field carries an enhanced metafile handle.
    const METAFILEPICT pict{MM_ANISOTROPIC, 846, 846, CloseEnhMetaFile(dc)};
    icon.Pict = GlobalAllocCopy(&pict, sizeof pict);
    DWORD aspect = DVASPECT_CONTENT;
    ASSERT_EQ(OleSetDrawAspect(object.get(), true, icon.Pict, aspect), S_OK);

    std::vector<uint8_t> saved;
    ASSERT_EQ(OleSaveToBytes(object.get(), saved), S_OK);
    std::shared_ptr<IStorage> back;
    std::shared_ptr<IOleObject> loaded;
    ASSERT_EQ(OleLoadFromBytes(saved, nullptr, back, loaded), S_OK);
    TOlePres first, second;
    // The order of the streams matters: the icon takes the first one and the content's DIB moves
    // to the second.
    ASSERT_TRUE(ReadOlePresStream(*back->PeekStream(kOlePresStreamName), first));
    ASSERT_TRUE(ReadOlePresStream(*back->PeekStream(kOlePres001StreamName), second));
    EXPECT_EQ(first.Aspect, DWORD(DVASPECT_ICON));
    EXPECT_EQ(second.Aspect, DWORD(DVASPECT_CONTENT));
    EXPECT_EQ(second.Format, UINT(CF_DIB));
    // The reloaded object is known to be iconic from its cache alone, as no aspect is passed to
    // the load.
    EXPECT_EQ(OleCachedDrawAspect(loaded.get()), DWORD(DVASPECT_ICON));
    SIZEL again;
    loaded->GetViewExtent(DVASPECT_CONTENT, -1, again);
    EXPECT_EQ(again.cx, content.cx);
    EXPECT_EQ(again.cy, content.cy);
    std::unique_ptr<TBitmap> bmp = WhiteBitmap(32, 32);
    ASSERT_EQ(loaded->Draw(DVASPECT_ICON, -1, bmp->GetCanvas()->GetHandle(), RECT{0, 0, 32, 32}), S_OK);
    // The mask leaves only the colour bytes. Green can only be the supplied icon, since the
    // picture itself is red.
    EXPECT_EQ(bmp->GetCanvas()->GetPixel(16, 16) & 0xFFFFFF, 0x00FF00u);   // its own icon, kept

    // Shown as its content again: the icon goes from the storage.
    aspect = DVASPECT_ICON;
    ASSERT_EQ(OleSetDrawAspect(loaded.get(), false, nullptr, aspect), S_OK);
    ASSERT_EQ(OleSaveToBytes(loaded.get(), saved), S_OK);
    ASSERT_EQ(OleLoadFromBytes(saved, nullptr, back, loaded), S_OK);
    // With the icon gone a single presentation remains, so the second stream must not linger from
    // the earlier save.
    EXPECT_EQ(back->PeekStream(kOlePres001StreamName), nullptr);
    EXPECT_EQ(OleCachedDrawAspect(loaded.get()), DWORD(DVASPECT_CONTENT));
}

}  // namespace
}  // namespace tarvex
