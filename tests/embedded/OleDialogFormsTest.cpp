// The OLE dialogs as drawn by us, answered by mouse and keys: insert object, paste special,
// change icon, and object properties with its view and link pages and the convert step. With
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
#include "platform/user/Paint.h"
#include "platform/user/User.h"
#include "platform/user/VirtualKeys.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ListBox.h"
#include "platform/vcl/StdCtrls.h"

namespace tarvex::test {
namespace {

// Each test gets a shown form with an empty container on it. The dialog calls are modal, so a test
// installs its reply with Answer before making the call, and the checks inside the reply run while
// the dialog is up.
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
        // The responder is static and outlives the test, while its lambda often holds references
        // to the test's locals. Clearing it keeps a later dialog from calling into a finished
        // test.
        TCustomForm::ModalResponder() = nullptr;
        // The form owns the container, and any second container a test adds, so this frees them
        // all.
        delete Form;
        headless::Pump();
        ClearInput();
        OleFlushClipboard();
    }
    // Answers every dialog that comes up with Answer (called once it is shown).
    void Answer(std::function<void(TCustomForm*)> Fn) {
        // The reply stays installed until it is replaced, so it also answers a dialog opened from
        // within another. Fn is copied, but whatever it captures by reference must live until the
        // modal call returns.
        TCustomForm::ModalResponder() = [Fn](TCustomForm* F) {
            headless::Pump();
            Fn(F);
        };
    }
    // A name that is missing, or that belongs to a component of another type, records a failure
    // and gives null. The test itself goes on, which is why Click checks the pointer.
    template <class T>
    static T* Find(TCustomForm* F, const char16_t* Name) {
        T* c = dynamic_cast<T*>(F->FindComponent(Name));
        EXPECT_NE(c, nullptr) << WideToUtf8(Name);
        return c;
    }
    // Clicks 6 pixels in from the left edge at half height, so a control 20 high is hit at (6,
    // 10). The messages are pumped afterwards so that the next line already sees the effect.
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
    // The checks in the reply count for nothing if no dialog comes up, so the flag proves that the
    // reply ran.
    bool shown = false;
    Answer([&](TCustomForm* F) {
        shown = true;
        EXPECT_TRUE(Find<TRadioButton>(F, u"CreateNew")->GetChecked());
        EXPECT_TRUE(Find<TListBox>(F, u"Types")->GetVisible());
        Click(F, u"CreateFromFile");
        EXPECT_FALSE(Find<TListBox>(F, u"Types")->GetVisible());
        // The click gives the field the focus, without which the typed path would go elsewhere.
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
    // Escape makes the call return false, and the container must still be empty so that the second
    // half starts from nothing.
    Answer([](TCustomForm*) { headless::PressKey(VK_ESCAPE); });
    EXPECT_FALSE(Ole->InsertObjectDialog());
    EXPECT_EQ(Ole->GetState(), osEmpty);
    Answer([&](TCustomForm* F) {
        TListBox* types = Find<TListBox>(F, u"Types");
        // The index is looked up rather than fixed, so the test does not depend on which classes
        // come before this one. IndexOf gives -1 when the name is absent.
        const int package = types->GetItems()->IndexOf(u"Package");
        ASSERT_GE(package, 0);
        types->SetFocus();
        // One press per index: an entry at index 2 takes two presses. This counts on the selection
        // starting at the first entry.
        for (int i = 0; i < package; ++i) headless::PressKey(VK_DOWN);
        headless::Pump();
        EXPECT_NE(Find<TLabel>(F, u"Result")->GetCaption().find(u"Package"), WideString::npos);
        headless::PressKey(VK_RETURN);
    });
    ASSERT_TRUE(Ole->InsertObjectDialog());
    EXPECT_EQ(Ole->GetOleClassName(), u"Tarvex.Package");
}

TEST_F(OleDialogForms, PasteSpecialPastesTheCopiedObjectAsAnIcon) {
    // The source is made without an icon, so an iconic target at the end can only come from the
    // DisplayAsIcon click.
    Ole->CreateObjectFromFile(oletest::SolidBmpScratchFile("copied.bmp", 20, 20, 0x0000FF), false);
    Ole->Copy();
    // Placed from x = 220, clear of the first container, which ends at 210.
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
        // The update mode and the icon view are both changed before Return, so accepting once has
        // to apply the two together.
        Click(F, u"Manual");
        EXPECT_FALSE(Find<TButton>(F, u"BreakLink")->GetEnabled());   // the container keeps its links
        EXPECT_FALSE(Find<TButton>(F, u"Convert")->GetEnabled());
        Click(F, u"Icon");
        Picture(F, "object-properties-link");
        headless::PressKey(VK_RETURN);
    });
    ASSERT_TRUE(Ole->ObjectPropertiesDialog());
    // Zero is neither OLEUPDATE_ALWAYS (1) nor OLEUPDATE_ONCALL (3), so a call that stored nothing
    // would fail the check below.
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
    // The order matters: the second case converts the package that the first one left in the
    // container back to a picture.
    for (const TCase& c : {TCase{u"Picture", u"Package", u"Tarvex.Package"}, TCase{u"Package", u"Picture", u"Tarvex.Picture"}}) {
        SCOPED_TRACE(WideToUtf8(c.From));
        // One reply serves both dialogs. It runs first for the properties dialog, whose click on
        // Convert opens the second dialog and calls the reply again, and the caption tells the two
        // apart.
        Answer([&](TCustomForm* F) {
            if (F->GetCaption() == u"Convert") {
                TListBox* to = Find<TListBox>(F, u"To");
                // The list starts with the class the object has now, so the new one has to be
                // selected explicitly.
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


// --- Change icon ------------------------------------------------------------------------------
class ChangeIconForm : public OleDialogForms {
protected:
    void SetUp() override {
        // The base has to run first, since it makes the form and the container used on the next
        // line.
        OleDialogForms::SetUp();
        // The object is shown as an icon from the start. Its picture is green, so red pixels in a
        // later count come from the file chosen as the icon and not from the object.
        Ole->CreateObjectFromFile(oletest::SolidBmpScratchFile("icon-object.bmp", 20, 20, 0x00FF00), true);
    }
    // The label of the icon the container shows now.
    WideString ShownLabel() {
        TMetaPictGuard icon{Ole->GetIconMetaPict()};
        return OleMetaPictLabel(icon.Pict);
    }
    // Pixels of Colour inside the container.
    int Count(TColor Colour) {
        // Repaints before reading, so the count reflects the icon set last and not an earlier
        // drawing.
        Ole->Invalidate();
        headless::Pump();
        int n = 0;
        // The mask drops the high byte, leaving the three colour bytes to compare.
        for (int y = 0; y < Ole->GetHeight(); ++y)
            for (int x = 0; x < Ole->GetWidth(); ++x)
                n += (GetWindowPixel(Ole->GetHandle(), Point(x, y)) & 0xFFFFFF) == COLORREF(Colour);
        return n;
    }
    // Empties the field before typing, so the text replaces the old label instead of joining it.
    // Typing it sends the new label through the keyboard path a user would take.
    static void SetLabel(TCustomForm* F, const WideString& Text) {
        TEdit* label = Find<TEdit>(F, u"Label");
        label->SetFocus();
        label->SetText(WideString());
        headless::TypeText(Text);
        headless::Pump();
    }
};

// Three dialogs run one after the other on the same container, and each starts from the icon and
// label the one before it left.
TEST_F(ChangeIconForm, APictureFileBecomesTheIconAndTheDefaultIconComesBackWithANewLabel) {
    const WideString red = oletest::SolidBmpScratchFile("red-icon.bmp", 16, 16, 0x0000FF);
    const WideString before = ShownLabel();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(Count(clRed), 0);
    Answer([&](TCustomForm* F) {
        EXPECT_TRUE(Find<TRadioButton>(F, u"Current")->GetChecked());
        EXPECT_EQ(Find<TEdit>(F, u"Label")->GetText(), before);
        EXPECT_FALSE(Find<TEdit>(F, u"FileName")->GetEnabled());
        Click(F, u"FromFile");
        // Browse runs the file dialog inside the click, so its own responder must be in place
        // beforehand. Returning true accepts the file name. It is removed right after the click
        // because it refers to locals of this test.
        TOpenDialog::Responder() = [&](TOpenDialog* D) {
            D->SetFileName(red);
            return true;
        };
        Click(F, u"Browse");
        TOpenDialog::Responder() = nullptr;
        EXPECT_EQ(Find<TEdit>(F, u"FileName")->GetText(), red);
        SetLabel(F, u"Sales");
        // The preview shows the picture in the icon's square.
        auto* preview = Find<TControl>(F, u"Preview");
        // The preview is looked up as a plain TControl, so its pixels are read from the form's
        // window, shifted by the preview's position: its pixel (0, 0) is read at (Left, Top).
        int previewRed = 0;
        for (int y = 0; y < preview->GetHeight(); ++y)
            for (int x = 0; x < preview->GetWidth(); ++x)
                previewRed += (GetWindowPixel(F->GetHandle(), Point(preview->GetLeft() + x, preview->GetTop() + y)) &
                               0xFFFFFF) == COLORREF(clRed);
        // The file holds 16 x 16 = 256 red pixels. Asking for more than 100 demands a solid area
        // without tying the test to an exact icon size.
        EXPECT_GT(previewRed, 100);
        Picture(F, "change-icon-from-file");
        headless::PressKey(VK_RETURN);
    });
    ASSERT_TRUE(Ole->ChangeIconDialog());
    EXPECT_TRUE(MessageBoxResponder().Shown().empty());
    EXPECT_TRUE(Ole->GetIconic());
    EXPECT_EQ(ShownLabel(), u"Sales");
    EXPECT_GT(Count(clRed), 100);   // the picture fills the icon square

    // Opened again, the current icon is the one just chosen.
    Answer([&](TCustomForm* F) {
        EXPECT_EQ(Find<TEdit>(F, u"Label")->GetText(), u"Sales");
        // Going back to the default icon must remove every red pixel, which the count of 0 after
        // this dialog checks.
        Click(F, u"Default");
        SetLabel(F, u"Quarterly figures");
        Picture(F, "change-icon");
        headless::PressKey(VK_RETURN);
    });
    ASSERT_TRUE(Ole->ChangeIconDialog());
    EXPECT_EQ(ShownLabel(), u"Quarterly figures");
    EXPECT_EQ(Count(clRed), 0);

    // Current keeps the icon and takes the new label.
    Answer([&](TCustomForm* F) {
        // Current is selected again although Default was chosen last time: the choice is not
        // remembered, only its result.
        EXPECT_TRUE(Find<TRadioButton>(F, u"Current")->GetChecked());
        SetLabel(F, u"Q3");
        headless::PressKey(VK_RETURN);
    });
    ASSERT_TRUE(Ole->ChangeIconDialog());
    EXPECT_EQ(ShownLabel(), u"Q3");
}

TEST_F(ChangeIconForm, CancelChangesNothing) {
    const WideString before = ShownLabel();
    // Taken before the dialog so that the drawing, and not just the label, can be compared after
    // Escape.
    const int green = Count(clLime);
    Answer([&](TCustomForm* F) {
        Click(F, u"Default");
        SetLabel(F, u"Not taken");
        headless::PressKey(VK_ESCAPE);
    });
    EXPECT_FALSE(Ole->ChangeIconDialog());
    EXPECT_EQ(ShownLabel(), before);
    EXPECT_EQ(Count(clLime), green);
}

TEST_F(ChangeIconForm, APictureFileThatDoesNotLoadIsReportedAndTheDialogStaysOpen) {
    std::vector<uint8_t> truncated = oletest::SolidBmpFile(16, 16, 0x0000FF);
    // The BMP file header takes 14 of the 40 bytes, leaving 26, too few for a 40-byte
    // BITMAPINFOHEADER, so the cut falls before any pixel.
    truncated.resize(40);
    struct TCase {
        const char* Name;
        WideString File;
    };
    // Four ways to fail: no file at all, content that does not match the extension, a header cut
    // short and no bytes.
    const TCase cases[] = {
        {"missing", Utf8ToWide(oletest::ScratchDir()) + u"/no-such-picture.png"},
        {"not a picture", oletest::WriteScratchFile("garbage.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'})},
        {"truncated", oletest::WriteScratchFile("truncated.bmp", truncated)},
        {"empty", oletest::WriteScratchFile("empty.bmp", {})},
    };
    const WideString before = ShownLabel();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The list of shown boxes grows from case to case, so without this the second case would
        // find two where one is expected.
        MessageBoxResponder().Clear();
        bool stayedOpen = false;
        Answer([&](TCustomForm* F) {
            Click(F, u"FromFile");
            Click(F, u"FileName");
            headless::TypeText(c.File);
            headless::PressKey(VK_RETURN);
            // Read after Return and before Escape. A modal result still at mrNone means that
            // Return did not close the dialog.
            stayedOpen = F->GetVisible() && F->GetModalResult() == mrNone;
            // The dialog is still open here, so this is what ends the modal call and makes it
            // return false.
            headless::PressKey(VK_ESCAPE);
        });
        EXPECT_FALSE(Ole->ChangeIconDialog());
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
        // The message has to name the file that failed, not merely say that something did.
        EXPECT_NE(MessageBoxResponder().Shown()[0].Text.find(c.File), WideString::npos);
        EXPECT_EQ(ShownLabel(), before);
    }
}

}  // namespace
}  // namespace tarvex::test
