// The OLE dialogs as drawn by us, answered by mouse and keys: insert object, paste special,
// and object properties with its view and link pages and the convert step. With
// TARVEX_PNG_DIR set, each dialog is also written there as a picture for a person.
#include <gtest/gtest.h>

#include <cstdlib>

#include "embedded/OleContainer.h"
#include "platform/backend/Headless.h"
#include "platform/ole/OleDialogs.h"
#include "platform/ole/OleTestUtil.h"
#include "platform/rtl/Strings.h"
#include "platform/user/Display.h"
#include "platform/user/MessageBox.h"
#include "platform/user/User.h"
#include "platform/user/VirtualKeys.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ListBox.h"
#include "platform/vcl/StdCtrls.h"

namespace tarvex::test {
namespace {

class OleDialogForms : public ::testing::Test {
protected:
    void SetUp() override {
        ClearInput();
        MessageBoxResponder().Clear();
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 500, 400);
        Ole = new TCustomOleContainer(Form);
        Ole->SetParent(Form);
        Ole->SetBounds(10, 10, 200, 150);
        Form->Show();
        headless::Pump();
    }
    void TearDown() override {
        TCustomForm::ModalResponder() = nullptr;
        delete Form;
        headless::Pump();
        ClearInput();
        OleFlushClipboard();
    }
    // Answers every dialog that comes up with Answer (called once it is shown).
    void Answer(std::function<void(TCustomForm*)> Fn) {
        TCustomForm::ModalResponder() = [Fn](TCustomForm* F) {
            headless::Pump();
            Fn(F);
        };
    }
    template <class T>
    static T* Find(TCustomForm* F, const char16_t* Name) {
        T* c = dynamic_cast<T*>(F->FindComponent(Name));
        EXPECT_NE(c, nullptr) << WideToUtf8(Name);
        return c;
    }
    static void Click(TCustomForm* F, const char16_t* Name) {
        auto* c = Find<TWinControl>(F, Name);
        if (!c) return;
        headless::Click(c->GetHandle(), Point(6, c->GetHeight() / 2));
        headless::Pump();
    }
    static void Picture(TCustomForm* F, const char* Name) {
        if (const char* dir = std::getenv("TARVEX_PNG_DIR"))
            headless::SaveScreenshot(F->GetHandle(), std::string(dir) + "/" + Name + ".png");
    }
    TForm* Form = nullptr;
    TCustomOleContainer* Ole = nullptr;
};

TEST_F(OleDialogForms, InsertObjectCreatesFromAFileLinkedAndAsAnIcon) {
    const WideString file = oletest::SolidBmpScratchFile("dialog.bmp", 20, 20, 0x00FF00);
    bool shown = false;
    Answer([&](TCustomForm* F) {
        shown = true;
        EXPECT_TRUE(Find<TRadioButton>(F, u"CreateNew")->GetChecked());
        EXPECT_TRUE(Find<TListBox>(F, u"Types")->GetVisible());
        Click(F, u"CreateFromFile");
        EXPECT_FALSE(Find<TListBox>(F, u"Types")->GetVisible());
        Click(F, u"File");
        headless::TypeText(file);
        Click(F, u"Link");
        Click(F, u"DisplayAsIcon");
        headless::Pump();
        Picture(F, "insert-object");
        headless::PressKey(VK_RETURN);
    });
    ASSERT_TRUE(Ole->InsertObjectDialog());
    EXPECT_TRUE(shown);
    EXPECT_TRUE(Ole->GetLinked());
    EXPECT_TRUE(Ole->GetIconic());
    EXPECT_EQ(Ole->GetSourceDoc(), file);
}

TEST_F(OleDialogForms, InsertObjectMakesANewObjectOfTheChosenClassOrNothingWhenCancelled) {
    Answer([](TCustomForm*) { headless::PressKey(VK_ESCAPE); });
    EXPECT_FALSE(Ole->InsertObjectDialog());
    EXPECT_EQ(Ole->GetState(), osEmpty);
    Answer([&](TCustomForm* F) {
        TListBox* types = Find<TListBox>(F, u"Types");
        const int package = types->GetItems()->IndexOf(u"Package");
        ASSERT_GE(package, 0);
        types->SetFocus();
        for (int i = 0; i < package; ++i) headless::PressKey(VK_DOWN);
        headless::Pump();
        EXPECT_NE(Find<TLabel>(F, u"Result")->GetCaption().find(u"Package"), WideString::npos);
        headless::PressKey(VK_RETURN);
    });
    ASSERT_TRUE(Ole->InsertObjectDialog());
    EXPECT_EQ(Ole->GetOleClassName(), u"Tarvex.Package");
}

TEST_F(OleDialogForms, PasteSpecialPastesTheCopiedObjectAsAnIcon) {
    Ole->CreateObjectFromFile(oletest::SolidBmpScratchFile("copied.bmp", 20, 20, 0x0000FF), false);
    Ole->Copy();
    auto* target = new TCustomOleContainer(Form);
    target->SetParent(Form);
    target->SetBounds(220, 10, 200, 150);
    Answer([&](TCustomForm* F) {
        EXPECT_EQ(Find<TLabel>(F, u"Source")->GetCaption(), u"Source: Picture");
        EXPECT_FALSE(Find<TRadioButton>(F, u"PasteLink")->GetEnabled());   // an embedded object links to nothing
        TListBox* as = Find<TListBox>(F, u"As");
        ASSERT_EQ(as->GetItems()->GetCount(), 1);
        EXPECT_EQ(as->GetItems()->Get(0), u"Picture");
        Click(F, u"DisplayAsIcon");
        Picture(F, "paste-special");
        headless::PressKey(VK_RETURN);
    });
    ASSERT_TRUE(target->PasteSpecialDialog());
    EXPECT_EQ(target->GetOleClassName(), u"Tarvex.Picture");
    EXPECT_TRUE(target->GetIconic());
}

TEST_F(OleDialogForms, TheLinkPageShowsTheSourceSetsTheUpdateModeAndRefusesToBreakTheLink) {
    const WideString file = oletest::SolidBmpScratchFile("linked.bmp", 20, 20, 0x0000FF);
    Ole->CreateLinkToFile(file, false);
    Answer([&](TCustomForm* F) {
        EXPECT_EQ(Find<TEdit>(F, u"SourceName")->GetText(), file);
        EXPECT_TRUE(Find<TRadioButton>(F, u"Automatic")->GetChecked());
        Click(F, u"Manual");
        EXPECT_FALSE(Find<TButton>(F, u"BreakLink")->GetEnabled());   // the container keeps its links
        EXPECT_FALSE(Find<TButton>(F, u"Convert")->GetEnabled());
        Click(F, u"Icon");
        Picture(F, "object-properties-link");
        headless::PressKey(VK_RETURN);
    });
    ASSERT_TRUE(Ole->ObjectPropertiesDialog());
    DWORD options = 0;
    Ole->GetOleObjectInterface()->QueryLink()->GetUpdateOptions(options);
    EXPECT_EQ(options, DWORD(OLEUPDATE_ONCALL));
    EXPECT_TRUE(Ole->GetIconic());
}

TEST_F(OleDialogForms, AnEmbeddedObjectHasNoLinkPageAndConvertsBetweenPictureAndPackage) {
    Ole->CreateObjectFromFile(oletest::SolidBmpScratchFile("convert.bmp", 20, 20, 0x0000FF), false);
    struct TCase {
        const char16_t* From;
        const char16_t* To;   // the class name chosen in the convert step
        const char16_t* ProgID;
    };
    for (const TCase& c : {TCase{u"Picture", u"Package", u"Tarvex.Package"}, TCase{u"Package", u"Picture", u"Tarvex.Picture"}}) {
        SCOPED_TRACE(WideToUtf8(c.From));
        Answer([&](TCustomForm* F) {
            if (F->GetCaption() == u"Convert") {
                TListBox* to = Find<TListBox>(F, u"To");
                EXPECT_EQ(to->GetItems()->Get(0), c.From);
                to->SetItemIndex(to->GetItems()->IndexOf(c.To));
                Picture(F, "convert");
                headless::PressKey(VK_RETURN);
                return;
            }
            EXPECT_EQ(F->FindComponent(u"LinkPage"), nullptr);
            Picture(F, "object-properties");
            Click(F, u"Convert");   // the convert step runs and ends inside the click
            Click(F, u"OK");
        });
        ASSERT_TRUE(Ole->ObjectPropertiesDialog());
        EXPECT_EQ(Ole->GetOleClassName(), c.ProgID);
    }
}

}  // namespace
}  // namespace tarvex::test
