/*
 * Drives OLE objects through whole round trips: a hand-laid foreign storage, pictures, packages
 * and links made from scratch files, the class registry, and the bytes of a CompObj stream. Most
 * tests make an object through OleLoad or one of the OleCreate calls, then read its class and
 * extent or draw it on a white bitmap and probe single pixels. Colours are 0x00BBGGRR, so 0x0000FF
 * is red. The scratch folder is named by process id and shared by the tests, which therefore use
 * different file names.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "OleTestUtil.h"
#include "platform/ole/OleStreams.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/user/GlobalMemory.h"
#include "platform/user/Shell.h"

namespace tarvex {
namespace {

using namespace oletest;

TEST(OleForeignObject, DrawsItsStoredPresentationAndSavesBackUnchanged) {
    // With true the fixture also holds a presentation stream: a 4 x 4 red DIB said to be 2540 x
    // 1270 HIMETRIC.
    auto fixture = WindowsStyleFixture(true);
    std::shared_ptr<IOleObject> obj;
    ASSERT_EQ(OleLoad(fixture, nullptr, obj), S_OK);
    WideString type;
    obj->GetUserType(USERCLASSTYPE_FULL, type);
    // The name can only come from the ANSI user type in CompObj, as the fixture stores no Unicode
    // one.
    EXPECT_EQ(type, u"Drawing Sheet");
    SIZEL ext;
    obj->GetExtent(DVASPECT_CONTENT, ext);
    // The extent follows the presentation's header, one inch by half an inch, and not the 4 x 4
    // pixels of its DIB.
    EXPECT_EQ(ext.cx, 2540);
    EXPECT_EQ(ext.cy, 1270);

    auto bmp = WhiteBitmap(40, 40);
    ASSERT_EQ(OleDraw(obj.get(), DVASPECT_CONTENT, bmp->GetCanvas()->GetHandle(), Rect(10, 10, 30, 30)), S_OK);
    // The centre of the target rectangle is red; (5, 5) lies outside it and must stay white.
    EXPECT_EQ(bmp->GetCanvas()->GetPixel(20, 20), 0x0000FF);
    EXPECT_EQ(bmp->GetCanvas()->GetPixel(5, 5), clWhite);

    // Saved through a compound file and back: every element as it was.
    auto out = std::make_shared<IStorage>();
    ASSERT_EQ(OleSave(obj.get(), out, FALSE), S_OK);
    const std::vector<uint8_t> file = out->ToCompoundFile();
    IStorage again;
    ASSERT_EQ(again.FromCompoundFile(file.data(), file.size()), S_OK);
    EXPECT_EQ(again.GetClass(), kForeignClass);
    std::vector<STATSTG> a, b;
    fixture->EnumElements(a);
    again.EnumElements(b);
    // Equal counts make the one-way loop below enough: once each fixture stream is matched, no
    // extra element can be left over.
    ASSERT_EQ(a.size(), b.size());
    for (const STATSTG& s : a) EXPECT_EQ(*fixture->PeekStream(s.pwcsName), *again.PeekStream(s.pwcsName));
}

TEST(OleForeignObject, VerbsRaiseTheErrorNamingItsClass) {
    std::shared_ptr<IOleObject> obj;
    ASSERT_EQ(OleLoad(WindowsStyleFixture(false), nullptr, obj), S_OK);
    // No server exists for the class, so the verb fails. The HRESULT alone has no room for a name,
    // so the type name that OleCheck puts in its message has to reach it another way.
    const HRESULT r = obj->DoVerb(OLEIVERB_PRIMARY, nullptr, nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(r, CO_E_APPNOTFOUND);
    try {
        OleCheck(r);
        FAIL() << "no error raised";
    } catch (const EOleError& e) {
        EXPECT_NE(e.GetMessage().find(u"Drawing Sheet"), WideString::npos);
    }
    EXPECT_FALSE(OleIsRunning(obj.get()));
    std::vector<OLEVERB> verbs;
    EXPECT_TRUE(FAILED(obj->EnumVerbs(verbs)));
    TakeOleErrorText();
}

TEST(OleForeignObject, WithoutPresentationDrawsAnIconWithItsTypeName) {
    std::shared_ptr<IOleObject> obj;
    // Without the presentation stream there is no stored picture to draw, only the type name from
    // CompObj.
    ASSERT_EQ(OleLoad(WindowsStyleFixture(false), nullptr, obj), S_OK);
    auto bmp = WhiteBitmap(200, 100);
    OleDraw(obj.get(), DVASPECT_CONTENT, bmp->GetCanvas()->GetHandle(), Rect(0, 0, 200, 100));
    // Counting non-white pixels, with a low bar of 40 out of 20000, keeps the test independent of
    // the font and the exact glyph.
    int dark = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (bmp->GetCanvas()->GetPixel(x, y) != clWhite) ++dark;
    EXPECT_GT(dark, 40);   // the glyph and its label
}

TEST(OlePictureObject, AFileMakesAPictureOfItsSizeThatSurvivesACompoundFile) {
    const WideString file = WriteScratchFile("green.bmp", SolidBmpFile(48, 24, 0x00FF00));
    std::shared_ptr<IOleObject> obj;
    auto stg = std::make_shared<IStorage>();
    // GUID_NULL leaves the class to be chosen from the file: a BMP becomes a picture here, while
    // the script in a later test becomes a package.
    ASSERT_EQ(OleCreateFromFile(GUID_NULL, file, OLERENDER_DRAW, nullptr, stg, obj), S_OK);
    TGUID clsid;
    obj->GetUserClassID(clsid);
    EXPECT_EQ(clsid, CLSID_RyxPicture);
    SIZEL ext;
    obj->GetExtent(DVASPECT_CONTENT, ext);
    // The expected size uses the current screen resolution, so the test holds at any DPI; at 96
    // per inch, 48 pixels are 1270 HIMETRIC.
    EXPECT_EQ(ext.cx, PixelsToHimetric(48, OleScreenPixelsPerInchX()));
    EXPECT_EQ(ext.cy, PixelsToHimetric(24, OleScreenPixelsPerInchY()));

    // TRUE says that stg is the storage the object was created in; the foreign object above was
    // saved elsewhere and passed FALSE.
    ASSERT_EQ(OleSave(obj.get(), stg, TRUE), S_OK);
    EXPECT_NE(stg->PeekStream(u"\u0001CompObj"), nullptr);
    TOlePres pres;
    ASSERT_TRUE(FindOlePres(*stg, DVASPECT_CONTENT, pres));
    EXPECT_EQ(pres.Format, static_cast<UINT>(CF_DIB));
    TCompObjInfo comp;
    ASSERT_TRUE(ReadCompObjStream(*stg->PeekStream(u"\u0001CompObj"), comp));
    EXPECT_EQ(comp.ClassID, CLSID_RyxPicture);
    EXPECT_EQ(comp.ProgID, u"Tarvex.Picture");

    // Going through plain bytes into a new storage ensures that the second object shares nothing
    // with the first.
    const std::vector<uint8_t> bytes = stg->ToCompoundFile();
    auto loaded = std::make_shared<IStorage>();
    ASSERT_EQ(loaded->FromCompoundFile(bytes.data(), bytes.size()), S_OK);
    std::shared_ptr<IOleObject> again;
    ASSERT_EQ(OleLoad(loaded, nullptr, again), S_OK);
    again->GetUserClassID(clsid);
    EXPECT_EQ(clsid, CLSID_RyxPicture);
    auto bmp = WhiteBitmap(60, 30);
    OleDraw(again.get(), DVASPECT_CONTENT, bmp->GetCanvas()->GetHandle(), Rect(0, 0, 48, 24));
    EXPECT_EQ(bmp->GetCanvas()->GetPixel(10, 10), 0x00FF00);
    // The picture covers columns 0 to 47 only, so column 55 shows whether drawing kept to its
    // rectangle.
    EXPECT_EQ(bmp->GetCanvas()->GetPixel(55, 10), clWhite);
}

// An object made from a file the user named: a pipe or a device is refused at once.
TEST(OlePackageObject, APipeOrDeviceMakesNoObject) {
    // Names left by an earlier run with the same process id are removed first, because mkfifo and
    // symlink fail on an existing name.
    const std::string pipe = ScratchDir() + "/pipe", zero = ScratchDir() + "/zero";
    ::unlink(pipe.c_str());
    ::unlink(zero.c_str());
    // Opening a pipe that has no writer normally blocks, so code that tried to read it would hang
    // here instead of failing.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // /dev/zero never reaches an end, and the link means the target's type has to be judged, not
    // that of the name itself.
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    for (const std::string& name : {pipe, zero}) {
        SCOPED_TRACE(name);
        std::shared_ptr<IOleObject> obj;
        EXPECT_TRUE(FAILED(OleCreateFromFile(GUID_NULL, Utf8ToWide(name), OLERENDER_DRAW, nullptr,
                                             std::make_shared<IStorage>(), obj)));
        EXPECT_FALSE(obj);
    }
    ::unlink(pipe.c_str());
    ::unlink(zero.c_str());
}

TEST(OlePackageObject, OpenHandsAPrivateReadOnlyCopyToTheDesktop) {
    const std::vector<uint8_t> script = {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'};
    const WideString file = WriteScratchFile("run.sh", script);
    std::shared_ptr<IOleObject> obj;
    ASSERT_EQ(OleCreateFromFile(GUID_NULL, file, OLERENDER_DRAW, nullptr, std::make_shared<IStorage>(), obj), S_OK);
    TGUID clsid;
    obj->GetUserClassID(clsid);
    EXPECT_EQ(clsid, CLSID_RyxPackage);

    std::vector<WideString> opened;
    TUrlOpener old = SetUrlOpener([&](const WideString& Url) {
        opened.push_back(Url);
        return true;
    });
    EXPECT_EQ(obj->DoVerb(OLEIVERB_PRIMARY, nullptr, nullptr, 0, nullptr, nullptr), S_OK);
    SetUrlOpener(old);
    ASSERT_EQ(opened.size(), 1u);
    const std::string uri = WideToUtf8(opened[0]);
    // rfind with position 0 is a prefix test; the 7 characters it matches are then cut off to
    // leave the path.
    ASSERT_EQ(uri.rfind("file://", 0), 0u);
    const std::string path = uri.substr(7);
    EXPECT_NE(path, WideToUtf8(file));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // Owner read and write only: other users get no access, and without an execute bit the script
    // cannot be run directly.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(static_cast<size_t>(st.st_size), script.size());
}

TEST(OleClassRegistry, ProgramIdentifiersAndIcons) {
    TGUID clsid;
    // The lookup ignores case: the identifier is registered as "Tarvex.Picture".
    EXPECT_EQ(ProgIDToCLSID(u"tarvex.picture", clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_RyxPicture);
    EXPECT_EQ(ProgIDToCLSID(u"Nobody.Knows", clsid), REGDB_E_CLASSNOTREG);
    WideString prog;
    EXPECT_EQ(ProgIDFromCLSID(CLSID_RyxLink, prog), S_OK);
    EXPECT_EQ(prog, u"Tarvex.Link");
    std::shared_ptr<IOleObject> obj;
    // A foreign class can be loaded from a storage that already holds its data, but a new object
    // of it cannot be made.
    EXPECT_EQ(OleCreate(kForeignClass, OLERENDER_DRAW, nullptr, std::make_shared<IStorage>(), obj),
              REGDB_E_CLASSNOTREG);

    HGLOBAL icon = OleGetIconOfClass(CLSID_RyxPackage, u"", TRUE);
    ASSERT_NE(icon, nullptr);
    const SIZEL e = MetaPictExtent(icon);
    EXPECT_GE(e.cx, PixelsToHimetric(32, OleScreenPixelsPerInchX()));
    EXPECT_GT(e.cy, PixelsToHimetric(32, OleScreenPixelsPerInchY()));   // the label below
    // The copy is drawn after the original is destroyed, so it must own its own metafile. Each
    // handle is destroyed once.
    HGLOBAL copy = DuplicateMetaPict(icon);
    ASSERT_NE(copy, nullptr);
    DestroyMetaPict(icon);
    auto bmp = WhiteBitmap(100, 60);
    DrawMetaPict(bmp->GetCanvas()->GetHandle(), copy, Rect(0, 0, 100, 60));
    DestroyMetaPict(copy);
    EXPECT_EQ(OleGetIconOfClass(kForeignClass, u"", FALSE), nullptr);
}

TEST(OleLinkObject, FollowsItsFileAndKeepsTheLastPictureWhenItIsGone) {
    const WideString file = WriteScratchFile("linked.bmp", SolidBmpFile(10, 10, 0xFF0000));
    std::shared_ptr<IOleObject> obj;
    ASSERT_EQ(OleCreateLinkToFile(file, OLERENDER_DRAW, nullptr, std::make_shared<IStorage>(), obj), S_OK);
    IOleLink* link = obj->QueryLink();
    ASSERT_NE(link, nullptr);
    WideString source;
    link->GetSourceDisplayName(source);
    EXPECT_EQ(source, file);
    auto stg = std::make_shared<IStorage>();
    // Saved while the file still exists, so that the storage holds the last picture; the file is
    // removed only afterwards.
    ASSERT_EQ(OleSave(obj.get(), stg, TRUE), S_OK);
    std::remove(WideToUtf8(file).c_str());
    std::shared_ptr<IOleObject> again;
    ASSERT_EQ(OleLoad(stg, nullptr, again), S_OK);
    // Loading succeeds without the source and only Update reports it missing. Drawing after that
    // failure shows that the cached picture was not dropped.
    EXPECT_EQ(again->QueryLink()->Update(), MK_E_CANTOPENFILE);
    auto bmp = WhiteBitmap(10, 10);
    OleDraw(again.get(), DVASPECT_CONTENT, bmp->GetCanvas()->GetHandle(), Rect(0, 0, 10, 10));
    EXPECT_EQ(bmp->GetCanvas()->GetPixel(5, 5), 0xFF0000);
}

TEST(OleStreams, CompObjLayoutIsTheStandardOne) {
    TCompObjInfo info;
    info.ClassID = kForeignClass;
    info.UserType = u"Ab";
    info.ProgID = u"X.Y";
    const std::vector<uint8_t> bytes = MakeCompObjStream(info);
    std::vector<uint8_t> expect;
    PutU32(expect, 0xFFFE0001);
    PutU32(expect, 0x00000A03);
    PutU32(expect, 0xFFFFFFFF);
    uint8_t clsid[16];
    GuidToBytes(kForeignClass, clsid);
    // The class follows 12 bytes of header, so it fills offsets 12 to 27 and the first string
    // length starts at 28.
    expect.insert(expect.end(), clsid, clsid + 16);
    // Lengths include the terminator: "Ab" counts as 3.
    PutU32(expect, 3);
    expect.insert(expect.end(), {'A', 'b', 0});
    PutU32(expect, 0);
    PutU32(expect, 4);
    expect.insert(expect.end(), {'X', '.', 'Y', 0});
    PutU32(expect, 0x71B239F4);
    // The Unicode part counts characters, not bytes: the same 3 now stands for 6 bytes.
    PutU32(expect, 3);
    expect.insert(expect.end(), {'A', 0, 'b', 0, 0, 0});
    PutU32(expect, 0);
    PutU32(expect, 4);
    expect.insert(expect.end(), {'X', 0, '.', 0, 'Y', 0, 0, 0});
    EXPECT_EQ(bytes, expect);
    TCompObjInfo back;
    ASSERT_TRUE(ReadCompObjStream(bytes, back));
    EXPECT_EQ(back.UserType, u"Ab");
    // Cuts of 0 to 31 bytes end inside the header, the class or the first length field, so none
    // leaves a readable string.
    for (size_t cut = 0; cut < 32; ++cut) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        EXPECT_FALSE(ReadCompObjStream(part, back)) << cut;
    }
    std::vector<uint8_t> huge = bytes;
    // Offsets 28 to 31 hold the user type's length, low byte first. It turns from 3 into
    // 0x7FFFFFFF, a value that would also overflow a signed 32-bit sum with the offset.
    huge[28] = 0xFF, huge[29] = 0xFF, huge[30] = 0xFF, huge[31] = 0x7F;   // a length past the data
    EXPECT_FALSE(ReadCompObjStream(huge, back));
}

}  // namespace
}  // namespace tarvex
