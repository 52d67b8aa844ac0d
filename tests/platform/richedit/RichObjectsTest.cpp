// Objects in rich text: put in through the window's object interface, written as "\object"
// groups, read back live, and foreign ones kept byte for byte.
#include "RichEditFixture.h"

#include <cstring>

#include "platform/gdi/Metafile.h"
#include "platform/ole/OleTestUtil.h"
#include "platform/richedit/RichEditOle.h"
#include "platform/richedit/Rtf.h"
#include "platform/user/GlobalMemory.h"

namespace tarvex::test {
namespace {

using namespace oletest;

// Adds to the rich edit fixture an object made from a picture and RTF streaming through strings,
// so a test can pass a document from one window to another.
class RichObjects : public RichEditTest {
protected:
    // Without an argument it asks the fixture's own edit; a null result means the window gave no
    // interface.
    IRichEditOle* Ole(HWND Edit = nullptr) {
        IRichEditOle* ole = nullptr;
        SendMessage(Edit ? Edit : FEdit, EM_GETOLEINTERFACE, 0, LPARAM(&ole));
        return ole;
    }
    // A picture object of one colour, made from a file.
    REOBJECT PictureObject(TColor Color, int W, int H) {
        const WideString file = WriteScratchFile("obj.bmp", SolidBmpFile(W, H, Color));
        std::shared_ptr<ILockBytes> bytes;
        REOBJECT o;
        CreateILockBytesOnHGlobal(nullptr, TRUE, bytes);
        // The object gets a storage of its own in memory, kept by the REOBJECT together with the
        // object.
        StgCreateDocfileOnILockBytes(bytes, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, o.pstg);
        EXPECT_EQ(OleCreateFromFile(GUID_NULL, file, OLERENDER_DRAW, nullptr, o.pstg, o.poleobj), S_OK);
        o.poleobj->GetUserClassID(o.clsid);
        // Asks for the object to be placed at the current selection; the insertion then writes the
        // real position back into cp.
        o.cp = REO_CP_SELECTION;
        o.dwFlags = REO_RESIZABLE;
        return o;
    }
    // Hands out the string piece by piece, with the offset kept in the pair between calls. Of
    // 10000 bytes, requests for 4096 get 4096, 4096 and 1808; the next gets 0, which ends the
    // stream.
    static DWORD Read(DWORD_PTR Cookie, BYTE* Buffer, LONG Count, LONG* Done) {
        auto* s = reinterpret_cast<std::pair<std::string, size_t>*>(Cookie);
        const size_t n = std::min(size_t(Count), s->first.size() - s->second);
        std::memcpy(Buffer, s->first.data() + s->second, n);
        s->second += n;
        *Done = LONG(n);
        return 0;
    }
    // Takes whatever it is given and reports it as written in full, as a smaller count would stop
    // the output.
    static DWORD Write(DWORD_PTR Cookie, BYTE* Buffer, LONG Count, LONG* Done) {
        reinterpret_cast<std::string*>(Cookie)->append(reinterpret_cast<const char*>(Buffer), size_t(Count));
        *Done = Count;
        return 0;
    }
    // The stream state is a local variable, which is enough because SendMessage returns only after
    // the last callback. Without a selection flag the text read replaces the whole content.
    void StreamIn(HWND Edit, const std::string& Rtf) {
        std::pair<std::string, size_t> s{Rtf, 0};
        EDITSTREAM es{DWORD_PTR(&s), 0, Read};
        SendMessage(Edit, EM_STREAMIN, SF_RTF, LPARAM(&es));
    }
    std::string StreamOut(HWND Edit) {
        std::string out;
        EDITSTREAM es{DWORD_PTR(&out), 0, Write};
        SendMessage(Edit, EM_STREAMOUT, SF_RTF, LPARAM(&es));
        return out;
    }
    // The rich text of a paragraph holding Group between two words.
    static std::string Document(const std::string& Group) { return "{\\rtf1\\ansi a" + Group + "b\\par}"; }
};

TEST_F(RichObjects, AnInsertedObjectStandsInTheTextIsSelectedAndDraws) {
    SetText("ab");
    Select(1, 1);
    IRichEditOle* ole = Ole();
    ASSERT_NE(ole, nullptr);
    REOBJECT o = PictureObject(0x0000FF, 40, 30);
    ASSERT_EQ(ole->InsertObject(o), S_OK);
    EXPECT_EQ(o.cp, 1);
    // The object takes exactly one position, held by the character U+FFFC, so b moves from 1 to 2.
    EXPECT_EQ(Text(), u"a\uFFFCb");
    EXPECT_EQ(ole->GetObjectCount(), 1);
    // After insertion the object itself is selected, as the range 1 to 2. Later tests rely on this
    // when they address it as the selection.
    EXPECT_EQ(Selection().cpMin, 1);
    EXPECT_EQ(Selection().cpMax, 2);
    EXPECT_EQ(Send(EM_SELECTIONTYPE), LRESULT(SEL_OBJECT));

    REOBJECT got;
    ASSERT_EQ(ole->GetObject(REO_IOB_SELECTION, got, REO_GETOBJ_ALL_INTERFACES), S_OK);
    // The window gives back the same object that was inserted, not a copy.
    EXPECT_EQ(got.poleobj, o.poleobj);
    EXPECT_EQ(got.clsid, CLSID_RyxPicture);
    EXPECT_EQ(got.cp, 1);
    EXPECT_NE(got.dwFlags & REO_SELECTED, 0u);
    EXPECT_NE(got.polesite, nullptr);

    // Drawn in the text flow: red just after the first letter.
    Select(0, 0);
    InvalidateRect(FEdit, nullptr, TRUE);
    ProcessPendingMessages();
    const TPoint at = PosOf(1);
    // The object measures 40 by 30, so this probes its middle. Colours are stored with blue in the
    // high byte, which makes 0x0000FF red.
    EXPECT_EQ(GetWindowPixel(FEdit, TPoint{at.X + 20, at.Y + 15}) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(RichObjects, AnObjectWrittenAsRichTextReadsBackLive) {
    IRichEditOle* ole = Ole();
    REOBJECT o = PictureObject(0x00FF00, 16, 16);
    ASSERT_EQ(ole->InsertObject(o), S_OK);
    // The text is compared as a whole further down, so writing the same object twice has to
    // produce the same bytes.
    const std::string rtf = StreamOut(FEdit);
    EXPECT_NE(rtf.find("{\\object\\objemb{\\*\\objclass Tarvex.Picture}"), std::string::npos);
    EXPECT_NE(rtf.find("\\objdata"), std::string::npos);
    EXPECT_NE(rtf.find("{\\result{\\pict\\dibitmap0"), std::string::npos);

    // A second edit starts empty, so the object found in it can only come from the text streamed
    // in.
    HWND other = Make(RICHEDIT_CLASS, 0);
    StreamIn(other, rtf);
    IRichEditOle* back = Ole(other);
    ASSERT_EQ(back->GetObjectCount(), 1);
    REOBJECT got;
    ASSERT_EQ(back->GetObject(0, got, REO_GETOBJ_POLEOBJ), S_OK);
    ASSERT_NE(got.poleobj, nullptr);
    EXPECT_EQ(got.clsid, CLSID_RyxPicture);
    // Read live, written again unchanged.
    EXPECT_EQ(StreamOut(other), rtf);
}

// The class named in the group belongs to some other program. The object must load far enough to
// answer for its class, size and type, and still be written back exactly as it came.
TEST_F(RichObjects, AForeignObjectLoadsAndIsWrittenBackByteForByte) {
    const std::vector<uint8_t> data = MakeOle1Object("Drawing.Sheet", WindowsStyleFixtureBytes(true));
    const std::vector<uint8_t> dib = SolidPackedDib(4, 4, 0x0000FF);
    // The group is kept as a string because the output is searched for it unchanged, to the last
    // byte.
    const std::string group = ObjectGroupRtf("Drawing.Sheet", std::string(data.begin(), data.end()), 1440, 720,
                                             std::string(dib.begin(), dib.end()), 4, 4);
    StreamIn(FEdit, Document(group));
    EXPECT_EQ(Text(), u"a\uFFFCb");
    IRichEditOle* ole = Ole();
    REOBJECT got;
    ASSERT_EQ(ole->GetObject(0, got, REO_GETOBJ_POLEOBJ | REO_GETOBJ_PSTG), S_OK);
    EXPECT_EQ(got.clsid, kForeignClass);
    // The size is given in twips and answered in hundredths of a millimetre: 1440 twips are an
    // inch, or 2540, and 720 are half of that.
    EXPECT_EQ(got.sizel.cx, 2540);
    EXPECT_EQ(got.sizel.cy, 1270);
    WideString type;
    got.poleobj->GetUserType(USERCLASSTYPE_FULL, type);
    EXPECT_EQ(type, u"Drawing Sheet");
    // Its verbs name its class; the text keeps the object as read.
    EXPECT_NE(got.poleobj->DoVerb(0, nullptr, nullptr, 0, FEdit, nullptr), S_OK);
    const std::string out = StreamOut(FEdit);
    // The check comes after the failed verb, so it also shows that the attempt did not alter the
    // stored object.
    EXPECT_NE(out.find(group), std::string::npos);
}

// A few bytes are no complete object, so asking for the live object fails while the group still
// takes its place in the text and is written back.
TEST_F(RichObjects, DamagedObjectDataKeepsTheGroupAndAnswersNoObject) {
    const std::string group = ObjectGroupRtf("Broken", "\x01\x05\x00", 300, 300, "", 1, 1);
    StreamIn(FEdit, Document(group));
    IRichEditOle* ole = Ole();
    ASSERT_EQ(ole->GetObjectCount(), 1);
    REOBJECT got;
    // Only the request for an interface needs the data to be loaded; the one below asks for none
    // and succeeds.
    EXPECT_NE(ole->GetObject(0, got, REO_GETOBJ_POLEOBJ), S_OK);
    EXPECT_EQ(got.poleobj, nullptr);
    EXPECT_EQ(ole->GetObject(0, got, REO_GETOBJ_NO_INTERFACES), S_OK);   // its place and size still answer
    EXPECT_EQ(got.cp, 1);
    // Switching to the icon needs the object itself, so it fails here and must leave the group as
    // it was.
    EXPECT_NE(ole->SetDvaspect(0, DVASPECT_ICON), S_OK);
    EXPECT_NE(StreamOut(FEdit).find(group), std::string::npos);
    // There is one object, so index 5 is out of range, which is a different answer from that for a
    // damaged one.
    EXPECT_EQ(ole->GetObject(5, got, 0), E_INVALIDARG);
}

TEST_F(RichObjects, TheIconAspectRedrawsTheObjectAsItsIcon) {
    IRichEditOle* ole = Ole();
    REOBJECT o = PictureObject(0x0000FF, 64, 64);
    ASSERT_EQ(ole->InsertObject(o), S_OK);
    // The insertion left the object selected, so it can be addressed without its index.
    ASSERT_EQ(ole->SetDvaspect(REO_IOB_SELECTION, DVASPECT_ICON), S_OK);
    REOBJECT got;
    ASSERT_EQ(ole->GetObject(0, got, REO_GETOBJ_POLEOBJ), S_OK);
    EXPECT_EQ(got.dvaspect, DWORD(DVASPECT_ICON));
    EXPECT_EQ(got.poleobj, o.poleobj);   // the same object, shown another way
    EXPECT_EQ(Text(), u"\uFFFC");
    // The icon is no red square.
    Select(1, 1);
    InvalidateRect(FEdit, nullptr, TRUE);
    ProcessPendingMessages();
    const TPoint at = PosOf(0);
    int red = 0;
    // Probes a row of 32 pixels. The 64 by 64 red picture would make all of them red, so fewer
    // than half shows that something else is drawn.
    for (int x = 0; x < 32; ++x) red += (GetWindowPixel(FEdit, TPoint{at.X + x, at.Y + 16}) & 0xFFFFFF) == 0x0000FF;
    EXPECT_LT(red, 16);
}

TEST_F(RichObjects, AnObjectShownAsItsIconIsReadBackAsItsIcon) {
    IRichEditOle* ole = Ole();
    REOBJECT o = PictureObject(0x0000FF, 64, 64);
    ASSERT_EQ(ole->InsertObject(o), S_OK);
    // Written before the switch to the icon, as proof that the searched size does appear while the
    // content is shown.
    const std::string content = StreamOut(FEdit);
    ASSERT_EQ(ole->SetDvaspect(REO_IOB_SELECTION, DVASPECT_ICON), S_OK);
    const std::string rtf = StreamOut(FEdit);
    // The picture of the text is the icon, not the 64 x 64 picture.
    EXPECT_NE(content.find("\\picw64\\pich64"), std::string::npos);
    EXPECT_EQ(rtf.find("\\picw64\\pich64"), std::string::npos);

    HWND other = Make(RICHEDIT_CLASS, 0);
    // The aspect has to travel in the text itself, because the second window knows nothing else
    // about the object.
    StreamIn(other, rtf);
    REOBJECT got;
    ASSERT_EQ(Ole(other)->GetObject(0, got, REO_GETOBJ_POLEOBJ), S_OK);
    EXPECT_EQ(got.dvaspect, DWORD(DVASPECT_ICON));
    EXPECT_EQ(StreamOut(other), rtf);   // read live, written again unchanged

    // Shown as its content again, it comes back so.
    ASSERT_EQ(Ole(other)->SetDvaspect(0, DVASPECT_CONTENT), S_OK);
    // A third window reads what the second wrote after the switch back. The full 64 by 64 picture
    // returns, so the object's own data survived while only its icon was shown.
    HWND third = Make(RICHEDIT_CLASS, 0);
    StreamIn(third, StreamOut(other));
    ASSERT_EQ(Ole(third)->GetObject(0, got, REO_GETOBJ_POLEOBJ), S_OK);
    EXPECT_EQ(got.dvaspect, DWORD(DVASPECT_CONTENT));
    EXPECT_NE(StreamOut(third).find("\\picw64\\pich64"), std::string::npos);
}

TEST_F(RichObjects, AForeignObjectKeptAsItsIconShowsItsOwnIcon) {
    // Another program's object shown as its icon: its first presentation is the icon aspect,
    // a Windows metafile of a green square.
    const RECT frame{0, 0, 846, 846};
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    {
        TCanvas c;
        c.SetHandle(dc);
        c.GetBrush()->SetColor(0x00FF00);
        c.FillRect(Rect(0, 0, 32, 32));
        // The canvas lets go of the context before it is destroyed, since the context is still
        // needed to close the metafile.
        c.SetHandle(nullptr);
    }
    HENHMETAFILE mf = CloseEnhMetaFile(dc);
    // The first call has no buffer and only returns the size; the second fills a buffer of that
    // size.
    const UINT n = GetWinMetaFileBits(mf, 0, nullptr, MM_ANISOTROPIC, nullptr);
    // 18 bytes are the header of a Windows metafile, so anything more means that drawing records
    // follow.
    ASSERT_GT(n, 18u);
    std::vector<uint8_t> wmf(n);
    GetWinMetaFileBits(mf, n, wmf.data(), MM_ANISOTROPIC, nullptr);
    DeleteEnhMetaFile(mf);
    std::vector<uint8_t> pres;
    // The presentation header is written field by field in the order a reader expects. The aspect
    // says icon, the extent repeats the frame of the metafile, and the last field gives the length
    // of the bytes appended after it.
    PutU32(pres, 0xFFFFFFFF);
    PutU32(pres, CF_METAFILEPICT);
    PutU32(pres, 4);
    PutU32(pres, DVASPECT_ICON);
    PutU32(pres, 0xFFFFFFFF);
    PutU32(pres, 1);
    PutU32(pres, 0);
    PutU32(pres, 846);
    PutU32(pres, 846);
    PutU32(pres, n);
    pres.insert(pres.end(), wmf.begin(), wmf.end());
    std::shared_ptr<IStorage> fixture = WindowsStyleFixture(false);
    fixture->WriteStream(u"\u0002OlePres000", pres);
    std::shared_ptr<ILockBytes> bytes;
    std::shared_ptr<IStorage> file;
    CreateILockBytesOnHGlobal(nullptr, TRUE, bytes);
    StgCreateDocfileOnILockBytes(bytes, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, file);
    // The tree is built in memory and copied into a docfile over lock bytes, because the object
    // data below needs the file as plain bytes. The commit has to come before they are read.
    fixture->CopyTo(file.get());
    file->Commit(STGC_DEFAULT);
    const std::vector<uint8_t> data = MakeOle1Object("Drawing.Sheet", bytes->ReadAll());
    const std::vector<uint8_t> dib = SolidPackedDib(32, 32, 0x00FF00);
    // 480 twips are 32 pixels at 96 dpi, matching the picture that goes with the group.
    const std::string group = ObjectGroupRtf("Drawing.Sheet", std::string(data.begin(), data.end()), 480, 480,
                                             std::string(dib.begin(), dib.end()), 32, 32);
    StreamIn(FEdit, Document(group));
    REOBJECT got;
    ASSERT_EQ(Ole()->GetObject(0, got, REO_GETOBJ_POLEOBJ), S_OK);
    EXPECT_EQ(got.clsid, kForeignClass);
    EXPECT_EQ(got.dvaspect, DWORD(DVASPECT_ICON));
    // Its icon is the one it brought, not one of ours.
    std::unique_ptr<TBitmap> bmp = WhiteBitmap(32, 32);
    // The bitmap starts out white, so green in its middle can only come from the object's own
    // drawing.
    ASSERT_EQ(got.poleobj->Draw(DVASPECT_ICON, -1, bmp->GetCanvas()->GetHandle(), RECT{0, 0, 32, 32}), S_OK);
    EXPECT_EQ(bmp->GetCanvas()->GetPixel(16, 16) & 0xFFFFFF, 0x00FF00u);
    EXPECT_NE(StreamOut(FEdit).find(group), std::string::npos);
}

TEST_F(RichObjects, PlainTextImportsAsText) {
    // Offers Unicode text and refuses any other format, so an import that succeeds must have taken
    // the text.
    struct TTextData : IDataObject {
        HRESULT GetData(const FORMATETC& F, STGMEDIUM& M) override {
            if (F.cfFormat != CF_UNICODETEXT) return DV_E_FORMATETC;
            M.tymed = TYMED_HGLOBAL;
            // Six bytes hold x, y and the terminating zero, at two bytes each.
            M.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 6);
            std::memcpy(GlobalLock(M.hGlobal), u"xy", 6);
            GlobalUnlock(M.hGlobal);
            return S_OK;
        }
        HRESULT GetDataHere(const FORMATETC&, STGMEDIUM&) override { return E_NOTIMPL; }
        HRESULT QueryGetData(const FORMATETC& F) override { return F.cfFormat == CF_UNICODETEXT ? S_OK : S_FALSE; }
        HRESULT GetCanonicalFormatEtc(const FORMATETC&, FORMATETC&) override { return E_NOTIMPL; }
        HRESULT SetData(const FORMATETC&, STGMEDIUM&, BOOL) override { return E_NOTIMPL; }
        HRESULT EnumFormatEtc(DWORD, std::shared_ptr<IEnumFORMATETC>&) override { return E_NOTIMPL; }
    } data;
    SetText("ab");
    Select(1, 1);
    // No format is named, so the control has to choose one itself. The text goes in at the caret
    // between a and b, and no object is made.
    ASSERT_EQ(Ole()->ImportDataObject(&data, 0, nullptr), S_OK);
    EXPECT_EQ(Text(), u"axyb");
    EXPECT_EQ(Ole()->GetObjectCount(), 0);
}

}  // namespace
}  // namespace tarvex::test
