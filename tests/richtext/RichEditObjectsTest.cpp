// Objects put into a rich text control through its dialogs, as a user would.
#include "RichEditFixture.h"

#include "platform/ole/OleDialogs.h"
#include "platform/ole/OleTestUtil.h"
#include "platform/richedit/RichEditOle.h"
#include "platform/rtl/Exceptions.h"
#include "platform/user/Clipboard.h"
#include "platform/user/GlobalMemory.h"
#include "platform/vcl/ListBox.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

#include <memory>
#include <vector>

namespace tarvex::test {
namespace {

WideString PictureFile(TColor Color) { return oletest::SolidBmpScratchFile("pic.bmp", 24, 24, Color); }

class RichEditObjects : public RyxRichEditTest {
protected:
    void TearDown() override {
        OleUIInsertObjectResponder() = nullptr;
        OleUIObjectPropertiesResponder() = nullptr;
        RyxRichEditTest::TearDown();
    }
    // The insert-object dialog answered with a picture file, shown as an icon or not.
    void AnswerWithPicture(bool Iconic) {
        const WideString file = PictureFile(0x0000FF);
        OleUIInsertObjectResponder() = [file, Iconic](OLEUIINSERTOBJECT& D) {
            D.dwFlags = IOF_SELECTCREATEFROMFILE | (Iconic ? IOF_CHECKDISPLAYASICON : 0);
            D.szFile = file;
            return OLEUI_OK;
        };
    }
    // Paste special answered by keys: the rows of "As" are noted (after Paste Link is
    // chosen, when Link), Down moves to Row and Enter pastes.
    std::vector<WideString> PasteSpecial(bool Link, int Row, bool& Pasted) {
        std::vector<WideString> rows;
        TCustomForm::ModalResponder() = [&](TCustomForm* F) {
            headless::Pump();
            if (auto* r = dynamic_cast<TRadioButton*>(F->FindComponent(u"PasteLink")); r && Link) {
                headless::Click(r->GetHandle(), Point(6, r->GetHeight() / 2));
                headless::Pump();
            }
            auto* as = dynamic_cast<TListBox*>(F->FindComponent(u"As"));
            if (!as) return;
            for (int i = 0; i < as->GetItems()->GetCount(); ++i) rows.push_back(as->GetItems()->Get(i));
            as->SetFocus();
            for (int i = 0; i < Row; ++i) headless::PressKey(VK_DOWN);
            headless::PressKey(VK_RETURN);
        };
        Pasted = Edit->PasteSpecialDialog();
        TCustomForm::ModalResponder() = nullptr;
        return rows;
    }
    static void PutOnClipboard(UINT Format, const std::vector<uint8_t>& Bytes) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        SetClipboardData(Format, GlobalAllocCopy(Bytes.data(), Bytes.size()));
        CloseClipboard();
    }
    REOBJECT Selected() {
        REOBJECT o;
        EXPECT_EQ(Edit->GetRichEditOle()->GetObject(REO_IOB_SELECTION, o, REO_GETOBJ_POLEOBJ), S_OK);
        return o;
    }
};

TEST_F(RichEditObjects, ACancelledInsertPutsNothingIn) {
    Edit->SetText(u"ab");
    EXPECT_FALSE(Edit->InsertObjectDialog());   // no responder: cancelled
    EXPECT_EQ(Text(), "ab");
    EXPECT_EQ(Edit->GetRichEditOle()->GetObjectCount(), 0);
}

TEST_F(RichEditObjects, AScriptedInsertPutsThePictureInPlaceOfTheSelection) {
    Edit->SetText(u"abc");
    Edit->SetSelStart(1);
    Edit->SetSelLength(1);
    AnswerWithPicture(false);
    ASSERT_TRUE(Edit->InsertObjectDialog());
    EXPECT_EQ(Edit->GetText(), u"a\uFFFCc");
    EXPECT_EQ(Edit->GetSelectionType(), TRichSelectionType{stObject});
    const REOBJECT o = Selected();
    EXPECT_EQ(o.clsid, CLSID_RyxPicture);
    EXPECT_EQ(o.dvaspect, DWORD(DVASPECT_CONTENT));
    EXPECT_TRUE(Edit->GetModified());
}

TEST_F(RichEditObjects, DisplayAsIconInsertsInTheIconAspectAndThePropertiesSwitchBack) {
    AnswerWithPicture(true);
    ASSERT_TRUE(Edit->InsertObjectDialog());
    EXPECT_EQ(Selected().dvaspect, DWORD(DVASPECT_ICON));
    WideString caption;
    OleUIObjectPropertiesResponder() = [&caption](OLEUIOBJECTPROPS& D) {
        caption = D.Caption;
        EXPECT_EQ(D.dwFlags & OPF_OBJECTISLINK, 0u);   // an embedded object has no link page
        D.DrawAspect = DVASPECT_CONTENT;
        return OLEUI_OK;
    };
    Edit->SetSelStart(0);
    Edit->SetSelLength(1);
    ASSERT_TRUE(Edit->ObjectPropertiesDialog());
    EXPECT_EQ(caption, u"Picture Properties");
    EXPECT_EQ(Selected().dvaspect, DWORD(DVASPECT_CONTENT));
}

TEST_F(RichEditObjects, TheContextMenuListsTheObjectsVerbsAndItsProperties) {
    AnswerWithPicture(false);
    ASSERT_TRUE(Edit->InsertObjectDialog());
    auto* menu = dynamic_cast<TPopupMenu*>(Edit->GetPopupMenuForContext());
    ASSERT_NE(menu, nullptr);
    TMenuItem* items = menu->GetItems();
    ASSERT_GE(items->GetCount(), 2);
    EXPECT_EQ(items->GetItem(0)->GetCaption(), u"Picture Properties");
    EXPECT_TRUE(items->GetItem(1)->GetDefault());   // the primary verb
    EXPECT_EQ(items->GetItem(1)->GetTag(), 0);
    // Text selected: the control's own menu.
    Edit->SetSelStart(0);
    Edit->SetSelLength(0);
    EXPECT_EQ(Edit->GetPopupMenuForContext(), Edit->GetPopupMenu());
}

// A right click over the selected object shows the assigned menu with the object's
// separator, properties and verbs once, and the menu keeps only its own items afterwards.
TEST_F(RichEditObjects, AnAssignedMenuShowsTheObjectsItemsOnceAndKeepsItsOwn) {
    AnswerWithPicture(false);
    ASSERT_TRUE(Edit->InsertObjectDialog());
    TPopupMenu menu(nullptr);
    for (const char16_t* caption : {u"One", u"Two"}) {
        auto item = std::make_unique<TMenuItem>(nullptr);
        item->SetCaption(caption);
        menu.GetItems()->Add(std::move(item));
    }
    Edit->SetPopupMenu(&menu);
    std::vector<std::vector<WideString>> shown;
    menu.OnPopup = [&](TObject*) {
        std::vector<WideString> captions;
        for (int i = 0; i < menu.GetItems()->GetCount(); ++i) captions.push_back(menu.GetItems()->GetItem(i)->GetCaption());
        shown.push_back(captions);
    };
    const int builtIn = Edit->GetBuiltInMenu()->GetPopupCount();
    TPoint at = Edit->GetCharPos(0);
    at.X += 4;
    at.Y += 4;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(Edit->GetSelectionType(), TRichSelectionType{stObject});
        headless::Click(Edit->GetHandle(), at, imbRight);
        headless::Pump();
    }
    const std::vector<WideString> expected{u"One", u"Two", u"-", u"Picture Properties", u"Picture"};
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], expected);
    EXPECT_EQ(shown[1], expected);
    EXPECT_EQ(menu.GetItems()->GetCount(), 2);
    EXPECT_EQ(Edit->GetBuiltInMenu()->GetPopupCount(), builtIn);
    Edit->SetPopupMenu(nullptr);
}

// Paste special offers what the clipboard holds: text copied from the control as rich text,
// rich text without objects and unformatted text; a picture as a bitmap; files as an object
// of the first one, or a link to it.
TEST_F(RichEditObjects, PasteSpecialOffersWhatTheClipboardHolds) {
    // Each paste goes to the end of the text.
    const auto atEnd = [this] {
        const int end = int(Edit->GetText().size());
        Edit->SetSelection(end, end, false);
    };
    Edit->SetText(u"hello world");
    Edit->SetSelection(0, 5, false);
    Edit->CopyToClipboard();
    const std::vector<WideString> text{u"Rich Text Format", u"Rich Text Format Without Objects", u"Unformatted text"};
    bool pasted = false;
    for (int row : {2, 0}) {
        SCOPED_TRACE(row);
        atEnd();
        EXPECT_EQ(PasteSpecial(false, row, pasted), text);
        EXPECT_TRUE(pasted);
    }
    EXPECT_EQ(Edit->GetText(), u"hello worldhellohello");
    EXPECT_EQ(Edit->GetRichEditOle()->GetObjectCount(), 0);

    PutOnClipboard(CF_DIB, oletest::SolidPackedDib(20, 10, TColor(0x0000FF)));
    atEnd();
    EXPECT_EQ(PasteSpecial(false, 0, pasted), std::vector<WideString>{u"Windows Bitmap"});
    ASSERT_TRUE(pasted);
    EXPECT_EQ(Selected().clsid, CLSID_RyxPicture);

    PutOnClipboard(CF_HDROP, oletest::DropBlock({PictureFile(0x00FF00)}, true));
    for (bool link : {false, true}) {
        SCOPED_TRACE(link);
        atEnd();
        EXPECT_EQ(PasteSpecial(link, 0, pasted), std::vector<WideString>{u"Picture"});
        ASSERT_TRUE(pasted);
        EXPECT_EQ((Selected().dwFlags & REO_LINK) != 0, link);
    }
    EXPECT_EQ(Edit->GetRichEditOle()->GetObjectCount(), 3);
}

TEST_F(RichEditObjects, ObjectsAreOffWhenTheControlDisallowsThem) {
    Edit->SetAllowObjects(false);
    headless::Pump();
    EXPECT_EQ(Edit->GetRichEditOle(), nullptr);
    AnswerWithPicture(false);
    EXPECT_FALSE(Edit->InsertObjectDialog());
    Edit->SetAllowObjects(true);
    headless::Pump();
    EXPECT_NE(Edit->GetRichEditOle(), nullptr);
}

}  // namespace
}  // namespace tarvex::test
