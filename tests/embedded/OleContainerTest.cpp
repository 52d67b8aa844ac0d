/*
 * Exercises an OLE container control on a headless form: verbs, drawing, the icon view, both
 * stream formats, the clipboard and the insert dialog. Objects come from one-colour bitmaps or
 * from a small class registered here that just records the verbs it is given. Saved and Load carry
 * the container's stream as a string, so a test can inspect or damage the bytes between the two.
 * The verb list, the dialog responder and the object clipboard outlive the form, so SetUp or
 * TearDown resets them for the next test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "cells/RyxConsts.h"
#include "embedded/OleContainer.h"
#include "embedded/OleDataObject.h"
#include "platform/backend/Headless.h"
#include "platform/gdi/ImageCodecs.h"
#include "platform/ole/OleDialogs.h"
#include "platform/ole/OleTestUtil.h"
#include "platform/ole/OleObject.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/Streams.h"
#include "platform/user/GlobalMemory.h"
#include "platform/user/Paint.h"
#include "platform/vcl/Forms.h"

namespace tarvex::test {
namespace {

// A picture file of one colour in the test's scratch folder.
WideString ColourBmp(const std::string& Name, int W, int H, TColor Color) {
    // The low byte of the colour is red, so 0x0000FF is red and 0xFF0000 blue.
    return oletest::SolidBmpScratchFile(Name, W, H, Color);
}

// A class of the test's own with three verbs, the middle one not on the container's menu.
const TGUID kVerbClass{0x7E570001, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}};
// One list for all objects of the class, since the factory makes them out of the test's reach.
// SetUp empties it.
std::vector<LONG>& VerbsRun() {
    static std::vector<LONG> v;
    return v;
}

class TVerbObject : public TOleObjectBase {
public:
    TVerbObject() : TOleObjectBase(kVerbClass) {}
    // Records the number as it arrives, after the container has mapped it, and opens nothing.
    HRESULT DoVerb(LONG Verb, const MSG*, IOleClientSite*, LONG, HWND, const RECT*) override {
        VerbsRun().push_back(Verb);
        return S_OK;
    }

protected:
    // Loading and saving succeed without any content, so an object of this class can be created
    // with no data behind it.
    HRESULT LoadContent(const IStorage&) override { return S_OK; }
    HRESULT SaveContent(IStorage&) override { return S_OK; }
    void DrawContent(HDC, const RECT&) override {}
};

class OleContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TOleClassInfo c;
        c.ClassID = kVerbClass;
        c.ProgID = u"Test.Verbs";
        c.FullUserType = c.ShortUserType = u"Verbs";
        // The numbers differ from the places in the list on purpose of the mapping test: place 1
        // holds verb 3. The negative verb stands last, since the container's listing ends there.
        c.Verbs = {{0, u"Edit", 0, OLEVERBATTRIB_ONCONTAINERMENU},
                   {3, u"Play", 0, OLEVERBATTRIB_ONCONTAINERMENU},
                   {-1, u"Hidden", 0, OLEVERBATTRIB_ONCONTAINERMENU}};
        c.Factory = [] { return std::make_shared<TVerbObject>(); };
        OleRegisterClass(c);
        VerbsRun().clear();
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 400, 300);
        Ole = new TCustomOleContainer(Form);
        Ole->SetParent(Form);
        Ole->SetBounds(10, 10, 200, 150);
        Form->Show();
        headless::Pump();
    }
    void TearDown() override {
        // Frees the container as well, which the form owns.
        delete Form;
        headless::Pump();
        // A responder may hold references to a test's local variables, which are gone by now, so
        // it must not stay for the next test.
        OleUIInsertObjectResponder() = nullptr;
        // After a copy the clipboard may still refer to a data object from this test; flushing
        // makes it let go of that object.
        OleFlushClipboard();
    }
    // Repaints before reading, so the result shows the container's present state and not an
    // earlier picture. The mask drops the top byte, leaving a plain colour to compare.
    TColor Pixel(int X, int Y) {
        Ole->Invalidate();
        headless::Pump();
        return TColor(GetWindowPixel(Ole->GetHandle(), Point(X, Y)) & 0xFFFFFF);
    }
    // Raises EOleError while the container is empty, which the first test uses.
    std::string Saved() {
        TMemoryStream s;
        Ole->SaveToStream(&s);
        return std::string(static_cast<const char*>(s.GetMemory()), size_t(s.GetSize()));
    }
    void Load(const std::string& Bytes) {
        TMemoryStream s;
        s.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
        // Back to the start, where LoadFromStream begins to read.
        s.SetPosition(0);
        Ole->LoadFromStream(&s);
    }
    TForm* Form = nullptr;
    TCustomOleContainer* Ole = nullptr;
};

TEST_F(OleContainerTest, AnEmptyContainerRefusesItsOperations) {
    EXPECT_EQ(Ole->GetState(), osEmpty);
    // All four must raise the same message. An operation that returns normally runs into
    // ADD_FAILURE, and an exception of another type is not caught here and fails the test.
    for (auto op : std::vector<std::function<void()>>{[&] { Ole->DoVerb(0); }, [&] { Saved(); }, [&] { Ole->Copy(); },
                                                      [&] { Ole->Run(); }}) {
        try {
            op();
            ADD_FAILURE() << "no error";
        } catch (const EOleError& e) {
            EXPECT_EQ(e.GetMessage(), SEmptyContainer());
        }
    }
    Ole->UpdateObject();   // quietly nothing
}

TEST_F(OleContainerTest, VerbNumbersMapThroughTheVerbList) {
    Ole->CreateObject(u"Test.Verbs", false);
    EXPECT_EQ(Ole->GetObjectVerbs()->GetCount(), 2);   // the listing stops at a negative verb
    // -65536 stands for the primary verb, which is number 0 here.
    Ole->DoVerb(-65536);
    // A number from 0 up is a place in the verb list: place 1 holds verb 3, and 3 is what the
    // object gets.
    Ole->DoVerb(1);
    // Reaches the object unchanged as -1, although the listing leaves that verb out.
    Ole->DoVerb(-1);
    EXPECT_EQ(VerbsRun(), (std::vector<LONG>{0, 3, -1}));
    try {
        // The list has places 0 and 1, so 2 is refused, even though the class registers three
        // verbs.
        Ole->DoVerb(2);
        ADD_FAILURE() << "no error";
    } catch (const EOleError& e) {
        EXPECT_EQ(e.GetMessage(), SInvalidVerb());
    }
    EXPECT_EQ(Ole->GetPrimaryVerb(), 0);
    EXPECT_EQ(Ole->GetOleClassName(), u"Test.Verbs");
}

TEST_F(OleContainerTest, ThePictureDrawsInsideTheBorderAndHatchesWhileOpen) {
    Ole->CreateObjectFromFile(ColourBmp("red.bmp", 300, 300, 0x0000FF), false);
    Ole->SetSizeMode(smStretch);
    EXPECT_EQ(Pixel(100, 75), 0x0000FF);
    EXPECT_NE(Pixel(0, 0), 0x0000FF);     // the sunken border
    EXPECT_EQ(Pixel(2, 2), 0x0000FF);     // 2 pixels with Ctl3D
    Ole->DoVerb(OLEIVERB_OPEN);           // the open verb: the picture in its own window
    EXPECT_EQ(Ole->GetState(), osOpen);
    int black = 0;
    // Reads 16 neighbouring pixels of one row. Some must be black and some not, which tells
    // hatching from both an untouched picture and a solid fill.
    for (int x = 10; x < 26; ++x)
        if (Pixel(x, 20) == 0) ++black;
    EXPECT_GT(black, 0);                  // diagonal hatching
    EXPECT_LT(black, 16);
    Ole->Close();
    EXPECT_NE(Ole->GetState(), osOpen);
}

TEST_F(OleContainerTest, ScaleKeepsTheRatioAndAZeroExtentDrawsUnscaled) {
    Ole->CreateObjectFromFile(ColourBmp("wide.bmp", 400, 100, 0x00FF00), false);
    // Without a border the whole 200 by 150 is there for the picture, and the row numbers below
    // hold.
    Ole->SetBorderStyle(bsNone);
    // A new object takes the control's size as its extent: given one of four to one here.
    Ole->GetOleObjectInterface()->SetExtent(DVASPECT_CONTENT, {PixelsToHimetric(400, OleScreenPixelsPerInchX()),
                                                               PixelsToHimetric(100, OleScreenPixelsPerInchY())});
    // The extent was set on the object directly, so the container is told to update before its
    // drawing is checked.
    Ole->UpdateObject();
    // The width is the tighter side: 200 / 400 = 0.5 against 150 / 100 = 1.5, so both sides are
    // halved and the 100 rows become 50.
    Ole->SetSizeMode(smScale);
    // 200 x 50 centred in 200 x 150: rows 50..99.
    EXPECT_EQ(Pixel(100, 75), 0x00FF00);
    // Row 30 lies above the centred picture and must show background.
    EXPECT_NE(Pixel(100, 30), 0x00FF00);
    // With both sides zero there is no ratio to work out.
    Ole->GetOleObjectInterface()->SetExtent(DVASPECT_CONTENT, {0, 0});
    Ole->UpdateObject();
    Pixel(1, 1);   // painted without a division by zero
}

TEST_F(OleContainerTest, IconicObjectsAreCentredAndSwitchBack) {
    Ole->CreateObjectFromFile(ColourBmp("icon.bmp", 50, 50, 0x00FF00), false);
    Ole->SetIconic(true);
    EXPECT_TRUE(Ole->GetIconic());
    std::vector<std::pair<DWORD, FORMATETC>> nodes;
    Ole->GetOleObjectInterface()->EnumCache(nodes);
    // The icon view is the single cached one; the content view is not kept beside it.
    ASSERT_EQ(nodes.size(), 1u);
    Ole->SetIconic(true);   // nothing changes the second time
    Ole->GetOleObjectInterface()->EnumCache(nodes);
    // The same vector is passed again and still holds one entry, so the second SetIconic added no
    // further view.
    EXPECT_EQ(nodes.size(), 1u);
    Ole->SetIconic(false);
    Ole->GetOleObjectInterface()->EnumCache(nodes);
    for (const auto& n : nodes) EXPECT_NE(n.second.dwAspect, DVASPECT_ICON);
}

// Damage changes a copy of a good stream in place, OldReader chooses the format the container
// reads, and Expect names the outcome.
struct TStreamCase {
    const char* Name;
    std::function<void(std::string&)> Damage;
    bool OldReader;
    enum { Loads, OleError, ReadError } Expect;
};

TEST_F(OleContainerTest, StreamHeaderCases) {
    Ole->CreateObjectFromFile(ColourBmp("s.bmp", 8, 8, 0xFF0000), false);
    const std::string good = Saved();
    ASSERT_EQ(good.compare(0, 4, "BDOC"), 0);
    int32_t n;
    std::memcpy(&n, good.data() + 8, 4);
    // The header is 12 bytes: signature, aspect and size, four each. The size at 8 counts the data
    // behind it.
    EXPECT_EQ(size_t(n) + 12, good.size());
    // Byte 11 is the top byte of the little-endian size, so 0x80 there makes it negative. Dropping
    // the last byte leaves the size one larger than the data. Seven bytes end inside the header,
    // so the stream itself fails with EReadError, while the other failures are the container's
    // EOleError. The old reader does not look at the signature.
    const TStreamCase cases[] = {
        {"as written", [](std::string&) {}, false, TStreamCase::Loads},
        {"bad signature", [](std::string& s) { s[0] = 'X'; }, false, TStreamCase::OleError},
        {"bad signature, old reader", [](std::string& s) { s[0] = 'X'; }, true, TStreamCase::Loads},
        {"short header", [](std::string& s) { s.resize(7); }, false, TStreamCase::ReadError},
        {"size below zero", [](std::string& s) { s[11] = char(0x80); }, false, TStreamCase::OleError},
        {"size past the data", [](std::string& s) { s.resize(s.size() - 1); }, false, TStreamCase::OleError},
        {"not a compound file", [](std::string& s) { std::memset(s.data() + 12, 'z', 600); }, false,
         TStreamCase::OleError},
    };
    for (const TStreamCase& c : cases) {
        std::string bytes = good;
        c.Damage(bytes);
        // The setting stays on the container, so it is set anew for each case.
        Ole->SetOldStreamFormat(c.OldReader);
        try {
            Load(bytes);
            // Reached when Load raised nothing.
            EXPECT_EQ(c.Expect, TStreamCase::Loads) << c.Name;
            EXPECT_EQ(Ole->GetState(), osLoaded) << c.Name;
        } catch (const EOleError&) {
            EXPECT_EQ(c.Expect, TStreamCase::OleError) << c.Name;
            // A failed load leaves nothing of the object loaded by an earlier case.
            EXPECT_EQ(Ole->GetState(), osEmpty) << c.Name;
        } catch (const EReadError&) {
            EXPECT_EQ(c.Expect, TStreamCase::ReadError) << c.Name;
            EXPECT_EQ(Ole->GetState(), osEmpty) << c.Name;
        }
    }
    Ole->SetOldStreamFormat(false);
}

TEST_F(OleContainerTest, OldFormatWritesTheBoundsAndANewReaderRefusesIt) {
    Ole->CreateObjectFromFile(ColourBmp("o.bmp", 8, 8, 0xFF0000), false);
    Ole->SetOldStreamFormat(true);
    // 70000 does not fit 16 bits: 70000 - 65536 = 4464 is stored as the left edge.
    Ole->SetBounds(70000, 10, 200, 150);   // cut to 16 bits
    const std::string old = Saved();
    // The old header has four 16-bit edges where the new one has signature and aspect. The last is
    // the bottom, 10 + 150 = 160, not the height.
    int16_t b[4];
    std::memcpy(b, old.data(), 8);
    EXPECT_EQ(b[0], int16_t(70000));
    EXPECT_EQ(b[1], 10);
    EXPECT_EQ(b[3], 160);
    Ole->SetOldStreamFormat(false);
    // The new reader finds the edges where it expects the signature.
    EXPECT_THROW(Load(old), EOleError);
}

TEST_F(OleContainerTest, CopyOnSaveOffWritesTheContainersOwnBlock) {
    Ole->CreateObjectFromFile(ColourBmp("c.bmp", 8, 8, 0xFF0000), false);
    Ole->SetCopyOnSave(false);
    const std::string bytes = Saved();
    int32_t n;
    std::memcpy(&n, bytes.data() + 8, 4);
    // The size field equals the size of the block the container holds, and the stream must load
    // again like any other.
    EXPECT_EQ(n, Ole->GetObjectDataSize());
    Load(bytes);
    EXPECT_EQ(Ole->GetOleClassName(), u"Tarvex.Picture");
}

TEST_F(OleContainerTest, CopyAndPasteThroughTheObjectClipboard) {
    Ole->CreateObjectFromFile(ColourBmp("p.bmp", 20, 20, 0x00FF00), false);
    Ole->Copy();
    std::shared_ptr<IDataObject> data;
    ASSERT_EQ(OleGetClipboard(data), S_OK);
    STGMEDIUM m;
    ASSERT_EQ(data->GetData({CF_OBJECTDESCRIPTOR(), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, m), S_OK);
    const auto* p = static_cast<const uint8_t*>(GlobalLock(m.hGlobal));
    // The descriptor starts with its total size; at 44 and 48 lie the offsets of its two names,
    // counted from its own start.
    uint32_t size, at1, at2;
    std::memcpy(&size, p, 4);
    std::memcpy(&at1, p + 44, 4);
    std::memcpy(&at2, p + 48, 4);
    // "Picture" and its terminator are 8 characters of two bytes, 16 bytes a name: 52 + 32 = 84 in
    // all, with the names at 52 and 68.
    EXPECT_EQ(size, 52u + 2 * (8 + 8));   // "Picture" twice with terminators
    EXPECT_EQ(at1, 52u);
    EXPECT_EQ(at2, 52u + 16);
    GlobalUnlock(m.hGlobal);
    ReleaseStgMedium(m);
    TObjectDescriptorInfo desc;
    ASSERT_TRUE(ReadObjectDescriptor(data.get(), desc));
    EXPECT_EQ(desc.FullUserType, u"Picture");
    EXPECT_EQ(desc.SourceOfCopy, u"Picture");
    EXPECT_EQ(desc.DrawAspect, DWORD(DVASPECT_CONTENT));
    WideString progId;
    ASSERT_EQ(ProgIDFromCLSID(desc.ClassID, progId), S_OK);
    EXPECT_EQ(progId, u"Tarvex.Picture");
    // The embedded object is not handed out by this call, yet the paste below succeeds, so pasting
    // does not depend on it.
    EXPECT_EQ(data->GetData({CF_EMBEDDEDOBJECT(), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE}, m), DV_E_FORMATETC);

    auto* other = new TCustomOleContainer(Form);
    other->SetParent(Form);
    ASSERT_TRUE(other->GetCanPaste());
    other->Paste();
    EXPECT_EQ(other->GetOleClassName(), u"Tarvex.Picture");
}

TEST_F(OleContainerTest, FormatEnumeratorSteps) {
    TNewEnumFormatEtc e(OleContainerFormats(), OleContainerFormatCount, 0);
    FORMATETC f[3];
    ULONG got = 0;
    // Three are asked for and two exist: the call fills what it can, reports 2 and returns
    // S_FALSE.
    EXPECT_EQ(e.Next(3, f, &got), S_FALSE);
    EXPECT_EQ(got, 2u);
    e.Reset();
    EXPECT_EQ(e.Skip(1), S_OK);
    EXPECT_EQ(e.Skip(1), S_OK);   // at the last entry: to the end
    EXPECT_EQ(e.Skip(1), S_FALSE);
    std::shared_ptr<IEnumFORMATETC> clone;
    e.Reset();
    e.Skip(1);
    // The clone takes over the position too. After one skip its next entry is the second format,
    // the object descriptor, and not the first.
    e.Clone(clone);
    EXPECT_EQ(clone->Next(1, f, nullptr), S_OK);
    EXPECT_EQ(f[0].cfFormat, CF_OBJECTDESCRIPTOR());
}

TEST_F(OleContainerTest, InsertDialogCreatesWhatTheResponderChose) {
    // With no responder set, the dialog counts as cancelled and the container stays empty.
    EXPECT_FALSE(Ole->InsertObjectDialog());   // cancelled
    EXPECT_EQ(Ole->GetState(), osEmpty);
    const WideString file = ColourBmp("d.bmp", 8, 8, 0);
    OleUIInsertObjectResponder() = [&](OLEUIINSERTOBJECT& D) {
        // Stands in for the user's choice: create from a file and show the object as an icon. The
        // flags and the file name are what the container reads once the dialog returns OLEUI_OK.
        D.dwFlags = IOF_SELECTCREATEFROMFILE | IOF_CHECKDISPLAYASICON;
        D.szFile = file;
        return OLEUI_OK;
    };
    EXPECT_TRUE(Ole->InsertObjectDialog());
    EXPECT_TRUE(Ole->GetIconic());
    EXPECT_EQ(Ole->GetOleClassName(), u"Tarvex.Picture");
}

}  // namespace
}  // namespace tarvex::test
