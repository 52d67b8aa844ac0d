// The inspector window: four tabs of inspectors, its place and size kept in the settings
// store and brought back on the screen, closing hides it, the wheel scrolls the page shown.
#include <gtest/gtest.h>

#include <filesystem>

#include "designer/PropertyWindow.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;

namespace {

// Gives each test its own settings file, a shown owner form and an inspector window belonging to
// that form.
class InspFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the file name, so different tests running at once in separate
        // processes do not share a store.
        Store = std::filesystem::temp_directory_path() /
                ("tarvex-insp-registry-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A file left by an interrupted run would hand its layout to a test that expects none.
        std::filesystem::remove(Store);
        // Must come before the window is made, so that whatever it reads or writes goes to the
        // temporary file.
        SetRegistryFileName(Utf8ToWide(Store.string()));
        Owner = new TForm(nullptr);
        Owner->SetBounds(0, 0, 800, 600);
        Owner->Show();
        Insp = new TfrmInspForm(Owner, Owner->GetHandle());
        headless::Pump();
    }
    void TearDown() override {
        // The form owns the inspector window and frees it. The store is redirected back only
        // afterwards, so anything written while closing still lands in the temporary file.
        delete Owner;
        headless::Pump();
        SetRegistryFileName(u"");
        std::filesystem::remove(Store);
    }
    // Writes just the values given; others keep what an earlier call stored. A failed assertion
    // here ends Save, not the test that called it.
    void Save(std::initializer_list<std::pair<const char16_t*, int>> Values) {
        TRegistry r;
        r.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(r.OpenKey(u"SOFTWARE\\Tarvex", true));
        for (auto [name, value] : Values) r.WriteInteger(name, value);
    }
    int Stored(const char16_t* Name) {
        TRegistry r;
        r.SetRootKey(HKEY_LOCAL_MACHINE);
        // An ASSERT would not compile in a function that returns a value, so a failure is reported
        // and the read still goes on.
        EXPECT_TRUE(r.OpenKeyReadOnly(u"SOFTWARE\\Tarvex"));
        return r.ReadInteger(Name);
    }
    std::filesystem::path Store;
    TForm* Owner = nullptr;
    TfrmInspForm* Insp = nullptr;
};

TEST_F(InspFormTest, FourTabsOfInspectorsTheCellTabFirst) {
    ASSERT_EQ(Insp->PageControl1->GetPageCount(), 4);
    const char16_t* captions[] = {u"Cell", u"Column", u"Grid", u"Report"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Insp->PageControl1->GetPage(i)->GetCaption(), captions[i]);
    EXPECT_EQ(Insp->PageControl1->GetActivePage(), Insp->TabCell);
    EXPECT_EQ(Insp->ActiveInspector(), Insp->GetCellInspector());
    EXPECT_EQ(Insp->GetCellInspector()->GetParent(), Insp->TabCell);
    EXPECT_EQ(Insp->GetFont()->GetName(), u"Tahoma");
    EXPECT_EQ(Insp->GetFont()->GetSize(), 8);
    Insp->PageControl1->SetActivePage(Insp->TabGrid);
    EXPECT_EQ(Insp->ActiveInspector(), Insp->GetGridInspector());
}

TEST_F(InspFormTest, WithoutAStoredLayoutTheWindowKeepsItsOwnPlace) {
    // Placed before Show, because showing is the moment a stored layout would be applied.
    Insp->SetBounds(300, 200, 235, 370);
    Insp->Show();
    headless::Pump();
    EXPECT_EQ(Insp->GetLeft(), 300);
    EXPECT_EQ(Insp->GetWidth(), 235);
}

TEST_F(InspFormTest, AStoredLayoutComesBackOnTheScreen) {
    struct TCase {
        int Left, Top, Width, Height;
        int WantLeft, WantTop, WantWidth, WantHeight;
    };
    const int sw = Screen()->GetWidth(), sh = Screen()->GetHeight();
    // Each coordinate is corrected on its own: a Left of -50 becomes 10 while its Top of 60 stays.
    // A size of 5 by -3 grows to 100 by 100, and three screens shrink to one.
    const TCase cases[] = {
        {40, 50, 250, 400, 40, 50, 250, 400},
        {-50, 60, 250, 400, 10, 60, 250, 400},
        {sw, sh, 250, 400, 10, 30, 250, 400},
        {40, 50, 5, -3, 40, 50, 100, 100},              // too small to use
        {40, 50, sw * 3, sh * 3, 40, 50, sw, sh},        // larger than the screen
    };
    for (const TCase& c : cases) {
        Save({{u"Left", c.Left}, {u"Top", c.Top}, {u"Width", c.Width}, {u"Height", c.Height}});
        // The window must be hidden to be shown anew, which reads the values. Hiding must not
        // store the layout, or the place of the case before would replace the one just saved.
        Insp->Hide();
        Insp->Show();
        headless::Pump();
        EXPECT_EQ(Insp->GetLeft(), c.WantLeft) << c.Left;
        EXPECT_EQ(Insp->GetTop(), c.WantTop) << c.Top;
        EXPECT_EQ(Insp->GetWidth(), c.WantWidth) << c.Width;
        EXPECT_EQ(Insp->GetHeight(), c.WantHeight) << c.Height;
    }
}

TEST_F(InspFormTest, AMissingValueKeepsTheCurrentOne) {
    Insp->SetBounds(300, 200, 235, 370);
    // Top and Width are left out, so 200 and 235 from SetBounds must survive beside the stored 40
    // and 300.
    Save({{u"Left", 40}, {u"Height", 300}});
    Insp->Show();
    headless::Pump();
    EXPECT_EQ(Insp->GetLeft(), 40);
    EXPECT_EQ(Insp->GetTop(), 200);
    EXPECT_EQ(Insp->GetWidth(), 235);
    EXPECT_EQ(Insp->GetHeight(), 300);
}

TEST_F(InspFormTest, ClosingHidesTheWindowAndSavesItsLayout) {
    Insp->Show();
    Insp->SetBounds(120, 130, 240, 380);
    headless::Pump();
    Insp->Close();
    headless::Pump();
    EXPECT_FALSE(Insp->GetVisible());
    EXPECT_EQ(Stored(u"Left"), 120);
    EXPECT_EQ(Stored(u"Top"), 130);
    EXPECT_EQ(Stored(u"Width"), 240);
    EXPECT_EQ(Stored(u"Height"), 380);
    // Changed while hidden, so Show has to bring back the stored 120 and 380 over these.
    Insp->SetBounds(10, 10, 200, 200);
    Insp->Show();
    headless::Pump();
    EXPECT_EQ(Insp->GetLeft(), 120);
    EXPECT_EQ(Insp->GetHeight(), 380);
}

TEST_F(InspFormTest, TheWheelScrollsTheInspectorOfThePageShown) {
    Insp->Show();
    // Shown, it leaves the keyboard where it was: the person has gone to it.
    SetActiveWindow(Insp->GetHandle());
    headless::Pump();
    TInspector* cells = Insp->GetCellInspector();
    cells->BeginUpdate();
    // A hundred rows make the list longer than its page, which gives the wheel something to
    // scroll.
    for (int i = 0; i < 100; ++i)
        cells->AddProperty(u"R" + IntToStr(i), Variant(i), TDataTypes{dtInteger}, nullptr, Null(), nullptr, Variant(i),
                           ssOpen, u"");
    cells->EndUpdate();
    // The wheel goes to the combo box, not to the inspector, so the window has to pass it on. A
    // delta of -120 is one notch down.
    headless::MouseWheel(Insp->cbbObject->GetHandle(), {5, 5}, -120);
    headless::Pump();
    EXPECT_EQ(cells->Position(), 16);
}

TEST_F(InspFormTest, LeavingTheWindowCommitsWhatIsBeingTyped) {
    Insp->Show();
    headless::Pump();
    TInspector* cells = Insp->GetCellInspector();
    cells->AddProperty(u"Width", Variant(5), TDataTypes{dtInteger}, nullptr, Null(), nullptr, Variant(5), ssOpen, u"");
    cells->SetItemIndex(0);
    int commits = 0;
    cells->OnModify = [&](int) { ++commits; };
    cells->GetEdit()->SetFocus();
    headless::TypeText(u"9");
    headless::Pump();
    // Clicking the owner form takes the focus away without Enter being pressed. The result is 9
    // and not 59, so typing replaced the old text.
    headless::Click(Owner->GetHandle(), {10, 10});
    headless::Pump();
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(cells->GetItemValue(0), u"9");
}

}  // namespace
