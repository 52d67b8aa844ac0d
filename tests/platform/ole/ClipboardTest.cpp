// The clipboard of objects: what the clipboard holds, presented as a data object (text, RTF,
// pictures, files), the objects made of it, and the file lists it carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "OleTestUtil.h"
#include "platform/ole/Ole.h"
#include "platform/rtl/Strings.h"
#include "platform/user/DropFiles.h"
#include "platform/user/GlobalMemory.h"

namespace tarvex {
namespace {

// Adds one format without emptying the clipboard, so formats put earlier stay beside it; call
// Empty first for a clean start. A failed ASSERT here returns from this helper only, and the
// calling test goes on.
void Put(UINT Format, const std::vector<uint8_t>& Bytes) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The clipboard owns the block once it is set, so it is not freed here.
    SetClipboardData(Format, GlobalAllocCopy(Bytes.data(), Bytes.size()));
    CloseClipboard();
}

void Empty() {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
}

// Asks for the whole content (index -1) with no target device. Tymed is the medium wanted, and may
// combine several flags.
FORMATETC Fmt(UINT Format, DWORD Tymed) { return FORMATETC{Format, nullptr, DVASPECT_CONTENT, -1, Tymed}; }

// Every test starts and ends with an empty clipboard and with OLE initialised around it, so no
// test sees what another left.
class OleClipboard : public ::testing::Test {
protected:
    void SetUp() override {
        OleInitialize(nullptr);
        Empty();
    }
    void TearDown() override {
        // Flushing comes first: it lets go of a data object a test has set, leaving its data as
        // plain blocks that Empty then removes. Both need OLE or the clipboard still in use, so
        // OleUninitialize is last.
        OleFlushClipboard();
        Empty();
        OleUninitialize();
    }
    // Asks the clipboard afresh at each call, so a test must call it again after changing the
    // content. On failure the pointer may be null.
    std::shared_ptr<IDataObject> Data() {
        std::shared_ptr<IDataObject> d;
        EXPECT_EQ(OleGetClipboard(d), S_OK);
        return d;
    }
    // A new compound file in memory for each object made. TRUE lets the byte array free its memory
    // when the last reference goes, so no file or handle is left to clean up.
    std::shared_ptr<IStorage> NewStorage() {
        std::shared_ptr<ILockBytes> bytes;
        std::shared_ptr<IStorage> s;
        CreateILockBytesOnHGlobal(nullptr, TRUE, bytes);
        StgCreateDocfileOnILockBytes(bytes, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, s);
        return s;
    }
};

TEST_F(OleClipboard, TextAndRichTextAreOfferedAsTheClipboardHoldsThem) {
    const UINT rtf = RegisterClipboardFormat(u"Rich Text Format");
    const std::string rich = "{\\rtf1 hello}";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const WideString text = u"hello 中文";
    // The size is in bytes and includes the terminator: 8 characters and a zero make (8 + 1) * 2 =
    // 18.
    SetClipboardData(CF_UNICODETEXT, GlobalAllocCopy(text.c_str(), (text.size() + 1) * 2));
    SetClipboardData(rtf, GlobalAllocCopy(rich.c_str(), rich.size() + 1));
    CloseClipboard();
    auto d = Data();
    // CF_TEXT was never put on the clipboard; it is offered because it can be converted from the
    // Unicode text.
    for (UINT f : {UINT(CF_TEXT), UINT(CF_UNICODETEXT), rtf}) EXPECT_EQ(d->QueryGetData(Fmt(f, TYMED_HGLOBAL)), S_OK) << f;
    EXPECT_NE(d->QueryGetData(Fmt(CF_BITMAP, TYMED_GDI)), S_OK);
    // Text and rich text are data, but there is no object to make of them, which S_FALSE says
    // without being an error.
    EXPECT_EQ(OleQueryCreateFromData(d.get()), S_FALSE);
    STGMEDIUM m;
    ASSERT_EQ(d->GetData(Fmt(CF_TEXT, TYMED_HGLOBAL), m), S_OK);
    // The text went through the code page and back, so the Chinese characters show that the
    // conversion loses nothing.
    EXPECT_EQ(AnsiToWide(static_cast<const char*>(GlobalLock(m.hGlobal))), text);
    // The block is unlocked before the medium is released, since the release frees it.
    GlobalUnlock(m.hGlobal);
    ReleaseStgMedium(m);
    std::shared_ptr<IEnumFORMATETC> e;
    ASSERT_EQ(d->EnumFormatEtc(DATADIR_GET, e), S_OK);
    int n = 0;
    FORMATETC f;
    while (e->Next(1, &f, nullptr) == S_OK) ++n;
    // The two text formats and the rich text, each listed once, the converted one included.
    EXPECT_EQ(n, 3);
}

TEST_F(OleClipboard, APictureIsOfferedBothWaysAndMakesAStaticPicture) {
    // Only the packed bitmap is put; the CF_BITMAP offered below is made from it on request.
    Put(CF_DIB, oletest::SolidPackedDib(20, 10, TColor(0x0000FF)));
    auto d = Data();
    EXPECT_EQ(d->QueryGetData(Fmt(CF_DIB, TYMED_HGLOBAL)), S_OK);
    EXPECT_EQ(d->QueryGetData(Fmt(CF_BITMAP, TYMED_GDI)), S_OK);
    // A bare picture can become a static object, but there is no server class behind it to embed
    // or link.
    EXPECT_EQ(OleQueryCreateFromData(d.get()), OLE_S_STATIC);
    STGMEDIUM m;
    ASSERT_EQ(d->GetData(Fmt(CF_BITMAP, TYMED_GDI), m), S_OK);
    BITMAP bm{};
    ASSERT_TRUE(GetObject(m.hBitmap, sizeof bm, &bm));
    EXPECT_EQ(bm.bmWidth, 20);
    EXPECT_EQ(bm.bmHeight, 10);
    ReleaseStgMedium(m);
    std::shared_ptr<IOleObject> o;
    ASSERT_EQ(OleCreateStaticFromData(d.get(), OLERENDER_DRAW, nullptr, NewStorage(), o), S_OK);
    TGUID clsid;
    o->GetUserClassID(clsid);
    EXPECT_EQ(clsid, CLSID_RyxPicture);
    SIZEL size;
    ASSERT_EQ(o->GetExtent(DVASPECT_CONTENT, size), S_OK);
    // The extent is in hundredths of a millimetre: 20 pixels at 96 per inch would be 529.
    EXPECT_EQ(size.cx, PixelsToHimetric(20, OleScreenPixelsPerInchX()));
    // Damaged bits make no picture.
    Empty();
    Put(CF_DIB, {1, 2, 3});
    // Three bytes cannot hold a bitmap header, so creation must fail even though the format is
    // present on the clipboard.
    EXPECT_EQ(OleCreateStaticFromData(Data().get(), OLERENDER_DRAW, nullptr, NewStorage(), o), DV_E_FORMATETC);
}

// The first file of the list decides the class, and the rest are ignored: a picture file makes a
// picture, another file a package.
TEST_F(OleClipboard, FilesMakeAnObjectOfTheFirstOrALinkToIt) {
    const WideString picture = oletest::SolidBmpScratchFile("clip.bmp", 12, 8, TColor(0x00FF00));
    const WideString text = oletest::WriteScratchFile("clip.txt", {'a', 'b'});
    struct TCase {
        WideString First;
        bool Wide;
        TGUID Class;
        const char16_t* Type;
    };
    // The cases also differ in Wide, so both the Unicode and the code page form of the list are
    // read. In the second case the text file is in the list twice.
    const TCase cases[] = {{picture, true, CLSID_RyxPicture, u"Picture"}, {text, false, CLSID_RyxPackage, u"Package"}};
    for (const TCase& k : cases) {
        SCOPED_TRACE(WideToUtf8(k.First));
        // Put does not empty the clipboard, so the list of the case before is removed here.
        Empty();
        Put(CF_HDROP, oletest::DropBlock({k.First, text}, k.Wide));
        auto d = Data();
        EXPECT_EQ(OleQueryCreateFromData(d.get()), S_OK);
        EXPECT_EQ(OleQueryLinkFromData(d.get()), S_OK);
        TObjectDescriptorInfo info;
        // The descriptor gives the class and type name before any object is made, and must agree
        // with the object created below.
        ASSERT_TRUE(ReadObjectDescriptor(d.get(), info));
        EXPECT_EQ(info.ClassID, k.Class);
        EXPECT_EQ(info.FullUserType, k.Type);
        std::shared_ptr<IOleObject> o;
        ASSERT_EQ(OleCreateFromData(d.get(), OLERENDER_DRAW, nullptr, NewStorage(), o), S_OK);
        TGUID clsid;
        o->GetUserClassID(clsid);
        EXPECT_EQ(clsid, k.Class);
        // The link replaces the embedded object in o and gets a storage of its own.
        ASSERT_EQ(OleCreateLinkFromData(d.get(), OLERENDER_DRAW, nullptr, NewStorage(), o), S_OK);
        // Only a link answers QueryLink, so this tells the two kinds apart and guards the call
        // below from a null pointer.
        ASSERT_TRUE(o->QueryLink());
        WideString source;
        o->QueryLink()->GetSourceDisplayName(source);
        EXPECT_EQ(source, k.First);
    }
}

// An object set on the clipboard answers until the clipboard changes; then the clipboard's
// own content does.
TEST_F(OleClipboard, TheObjectSetAnswersUntilTheClipboardChanges) {
    // Answers for one private format and refuses everything else. It cannot list its formats
    // either, so Data can only return this very object, not something rebuilt from blocks.
    struct TOnlyDescriptor : IDataObject {
        HRESULT GetData(const FORMATETC& F, STGMEDIUM& M) override {
            // Registering the same name again gives the same number, so comparing it at each call
            // is sound.
            if (F.cfFormat != RegisterClipboardFormat(u"Object Descriptor")) return DV_E_FORMATETC;
            const uint8_t block[4] = {1, 2, 3, 4};
            M.tymed = TYMED_HGLOBAL;
            M.hGlobal = GlobalAllocCopy(block, sizeof block);
            return S_OK;
        }
        HRESULT GetDataHere(const FORMATETC&, STGMEDIUM&) override { return DV_E_FORMATETC; }
        HRESULT QueryGetData(const FORMATETC&) override { return DV_E_FORMATETC; }
        HRESULT GetCanonicalFormatEtc(const FORMATETC&, FORMATETC&) override { return E_NOTIMPL; }
        HRESULT SetData(const FORMATETC&, STGMEDIUM&, BOOL) override { return E_NOTIMPL; }
        HRESULT EnumFormatEtc(DWORD, std::shared_ptr<IEnumFORMATETC>&) override { return E_NOTIMPL; }
    };
    // One UTF-16 character and its terminator, as little-endian bytes.
    Put(CF_UNICODETEXT, {'x', 0, 0, 0});
    auto object = std::make_shared<TOnlyDescriptor>();
    ASSERT_EQ(OleSetClipboard(object), S_OK);
    // The clipboard was taken over: the text went.
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    // The same pointer comes back twice, so asking for the object does not use it up.
    EXPECT_EQ(Data(), object);
    EXPECT_EQ(Data(), object);
    // Any later change to the clipboard ends the object's turn, even one made without OLE.
    Put(CF_UNICODETEXT, {'y', 0, 0, 0});
    auto d = Data();
    EXPECT_NE(d, object);
    // The text just put is offered in its converted form too, which shows that the new data object
    // reads the clipboard itself.
    EXPECT_EQ(d->QueryGetData(Fmt(CF_TEXT, TYMED_HGLOBAL)), S_OK);
}

// An object the data object gives only as a storage reaches the clipboard as a compound
// file, so that a program reading the clipboard alone (another one) makes the object of it.
TEST_F(OleClipboard, AnObjectHeldOnlyAsAStorageGoesOnTheClipboardAsACompoundFile) {
    static const TGUID kClass{0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
    // Gives its single format once, then S_FALSE until Reset. It fills one entry whatever count is
    // asked for.
    struct TOneFormat : IEnumFORMATETC {
        bool Given = false;
        HRESULT Next(ULONG, FORMATETC* F, ULONG* Fetched) override {
            // The count is set before the early return, so the caller also gets 0 at the end of
            // the list.
            if (Fetched) *Fetched = Given ? 0 : 1;
            if (Given) return S_FALSE;
            Given = true;
            *F = Fmt(CF_EMBEDDEDOBJECT(), TYMED_ISTORAGE);
            return S_OK;
        }
        HRESULT Skip(ULONG) override { return E_NOTIMPL; }
        HRESULT Reset() override {
            Given = false;
            return S_OK;
        }
        HRESULT Clone(std::shared_ptr<IEnumFORMATETC>&) override { return E_NOTIMPL; }
    };
    // GetData refuses, so the content can be had only by passing a storage to GetDataHere for the
    // object to fill.
    struct TStorageOnly : IDataObject {
        HRESULT GetData(const FORMATETC&, STGMEDIUM&) override { return DV_E_FORMATETC; }
        HRESULT GetDataHere(const FORMATETC& F, STGMEDIUM& M) override {
            // The storage belongs to the caller; without one there is nowhere to write.
            if (F.cfFormat != CF_EMBEDDEDOBJECT() || !M.pstg) return DV_E_FORMATETC;
            WriteClassStg(M.pstg.get(), kClass);
            std::shared_ptr<IStorage> inner;
            // A nested storage is written as well, so the copy on the clipboard must carry the
            // whole tree and not only the top streams.
            M.pstg->CreateStorage(u"Inner", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, inner);
            inner->WriteStream(u"Contents", {1, 2, 3});
            // The name starts with the control character 1. The hex escape ends there because the
            // O after it is not a hex digit.
            return M.pstg->WriteStream(u"\x01Ole", {9, 8, 7, 6});
        }
        HRESULT QueryGetData(const FORMATETC& F) override {
            // Tymed is a set of flags, so a request that names other media as well is accepted as
            // long as a storage is among them.
            return F.cfFormat == CF_EMBEDDEDOBJECT() && (F.tymed & TYMED_ISTORAGE) ? S_OK : DV_E_FORMATETC;
        }
        HRESULT GetCanonicalFormatEtc(const FORMATETC&, FORMATETC&) override { return E_NOTIMPL; }
        HRESULT SetData(const FORMATETC&, STGMEDIUM&, BOOL) override { return E_NOTIMPL; }
        HRESULT EnumFormatEtc(DWORD, std::shared_ptr<IEnumFORMATETC>& E) override {
            E = std::make_shared<TOneFormat>();
            return S_OK;
        }
    };
    ASSERT_EQ(OleSetClipboard(std::make_shared<TStorageOnly>()), S_OK);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_EMBEDDEDOBJECT()));
    // What another program sees: the clipboard's blocks, without our data object.
    OleFlushClipboard();
    // After the flush this data object is built from the clipboard's blocks alone; TStorageOnly is
    // no longer asked.
    auto d = Data();
    ASSERT_EQ(d->QueryGetData(Fmt(CF_EMBEDDEDOBJECT(), TYMED_ISTORAGE)), S_OK);
    EXPECT_EQ(OleQueryCreateFromData(d.get()), S_OK);
    STGMEDIUM m;
    // For GetDataHere the caller supplies the medium, so its type and an empty storage are set
    // before the call.
    m.tymed = TYMED_ISTORAGE;
    m.pstg = NewStorage();
    ASSERT_EQ(d->GetDataHere(Fmt(CF_EMBEDDEDOBJECT(), TYMED_ISTORAGE), m), S_OK);
    TGUID cls{};
    EXPECT_EQ(ReadClassStg(m.pstg.get(), cls), S_OK);
    EXPECT_TRUE(cls == kClass);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(m.pstg->OpenStream(u"\x01Ole", bytes), S_OK);
    // The class, the top stream and the nested stream are each checked, as a copy could keep one
    // and lose another.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{9, 8, 7, 6}));
    std::shared_ptr<IStorage> inner;
    ASSERT_EQ(m.pstg->OpenStorage(u"Inner", inner), S_OK);
    EXPECT_EQ(inner->OpenStream(u"Contents", bytes), S_OK);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));

    // Bytes that are no compound file make nothing.
    Empty();
    // The format is right but the ten bytes are plain text, so the failure has to come from
    // opening them as a compound file.
    Put(CF_EMBEDDEDOBJECT(), {'n', 'o', 't', ' ', 'a', ' ', 'f', 'i', 'l', 'e'});
    STGMEDIUM bad;
    bad.tymed = TYMED_ISTORAGE;
    bad.pstg = NewStorage();
    EXPECT_NE(Data()->GetDataHere(Fmt(CF_EMBEDDEDOBJECT(), TYMED_ISTORAGE), bad), S_OK);
}

TEST(DropFiles, TheListReadsAsFarAsItsBlockCarriesIt) {
    const std::vector<WideString> names{u"/tmp/a.txt", u"/tmp/中文.bmp"};
    struct TCase {
        const char* What;
        std::vector<uint8_t> Block;
        std::vector<WideString> Read;
    };
    // The second name loses its end; blocks are whole 8-byte units, the rest zero.
    std::vector<uint8_t> cut = oletest::DropBlock(names, true);
    // With a 20-byte header the names take 22 and 24 bytes and the closing zero 2, which is 68;
    // (68 - 6) / 8 * 8 leaves 56, ending 14 bytes into the second name. A multiple of 8 matters:
    // otherwise the zeros that fill the last unit would end the cut name and make it look whole.
    cut.resize((cut.size() - 6) / 8 * 8);
    std::vector<uint8_t> outside = oletest::DropBlock(names, true);
    // The header begins with the offset of the names, so raising its low byte to 255 points past
    // the end of this small block.
    outside[0] = 0xFF;
    const TCase cases[] = {
        {"wide", oletest::DropBlock(names, true), names},
        {"code page", oletest::DropBlock(names, false), names},
        {"names further on", oletest::DropBlock(names, true, 28), names},
        {"cut name", cut, {names[0]}},
        {"offset outside", outside, {}},
        {"offset inside the header", oletest::DropBlock(names, true, 12), {}},
        {"short header", {20, 0, 0, 0, 0}, {}},
        {"nothing", {}, {}},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.What);
        // The empty case passes a null handle, which must read as a list of no files.
        HGLOBAL h = k.Block.empty() ? nullptr : GlobalAllocCopy(k.Block.data(), k.Block.size());
        EXPECT_EQ(DragQueryFiles(h), k.Read);
        // The index 0xFFFFFFFF asks for the number of files instead of a name, and must agree with
        // the names that could be read whole.
        EXPECT_EQ(DragQueryFileW(h, 0xFFFFFFFF, nullptr, 0), UINT(k.Read.size()));
        if (!k.Read.empty()) {
            // Too small on purpose: of the 10 characters of /tmp/a.txt, 7 and a terminator fit,
            // giving "/tmp/a.", while the return value is still the full length.
            WideChar buffer[8];
            EXPECT_EQ(DragQueryFileW(h, 0, buffer, 8), UINT(k.Read[0].size()));
            EXPECT_EQ(WideString(buffer), k.Read[0].substr(0, 7));
        }
        // The index just past the last readable name gives 0, also for the cut name, which does
        // not count.
        EXPECT_EQ(DragQueryFileW(h, UINT(k.Read.size()), nullptr, 0), 0u);
        // This block never went to the clipboard, so the test still owns it.
        if (h) GlobalFree(h);
    }
}

}  // namespace
}  // namespace tarvex
