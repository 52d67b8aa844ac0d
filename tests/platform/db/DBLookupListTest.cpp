// The data-aware lookup list: rows from its list dataset, the chosen key, the mouse and the
// keys, and its drop-down form that takes neither the focus nor the activation.
#include "DbTestUtil.h"

#include "platform/backend/Headless.h"
#include "platform/db/DBLookupList.h"
#include "platform/user/Clock.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// A list control on a real form, driven by simulated clicks and keys. The dataset is opened before
// the lists are attached, and messages are pumped after each action so that its effects have
// arrived before they are checked.
class LookupListTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The manual clock is switched off again in TearDown, so that it does not carry over into
        // other tests.
        SetManualClock(true);
        Q->Open();
        Source = std::make_unique<TDataSource>(nullptr);
        Source->SetDataSet(Q.get());
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 400, 300);
        Form->Show();
        headless::Pump();
    }
    void TearDown() override {
        // The form owns the controls the tests create, so this frees them too, while the data
        // source still exists.
        delete Form;
        headless::Pump();
        SetManualClock(false);
    }
    // The height is passed as 0 because the row count determines it. The fields are named before
    // the source is attached, so the list has its key and list field when the data arrives.
    template <class T>
    T* List() {
        auto* l = new T(Form);
        l->SetParent(Form);
        l->SetBounds(10, 10, 150, 0);
        l->SetRowCount(4);
        l->SetKeyField(u"ID");
        l->SetListField(u"Name");
        l->SetListSource(Source.get());
        headless::Pump();
        return l;
    }
    std::unique_ptr<TDataSource> Source;
    TForm* Form = nullptr;
};

TEST_F(LookupListTest, RowsShowTheListFieldAndTheKeyValueChoosesOne) {
    auto* l = List<TDBLookupListBox>();
    EXPECT_EQ(l->GetHeight(), 4 * l->GetRowHeight() + 2);
    l->SetKeyValue(3);
    EXPECT_EQ(l->GetSelectedItem(), u"王五");
    // A null key matches no row, so the chosen text becomes empty.
    l->SetKeyValue(Null());
    EXPECT_EQ(l->GetSelectedItem(), u"");
    int changes = 0;
    l->OnChange = [&](TObject*) { ++changes; };
    // A y just beyond one row height falls in the second row, whose ID is 2.
    headless::Click(l->GetHandle(), {5, l->GetRowHeight() + 2});
    headless::Pump();
    EXPECT_EQ(l->GetKeyValue().AsInteger(), 2);
    EXPECT_EQ(changes, 1);
    l->SetFocus();
    // The Down key moves the choice from key 2 to key 3.
    headless::PressKey(VK_DOWN);
    headless::Pump();
    EXPECT_EQ(l->GetKeyValue().AsInteger(), 3);
    EXPECT_EQ(Q->GetRecNo(), 1);   // reading the rows leaves the list dataset where it was
}

TEST_F(LookupListTest, ADropDownListTakesNeitherTheFocusNorTheActivation) {
    auto* edit = new TEdit(Form);
    edit->SetParent(Form);
    edit->SetBounds(10, 200, 100, 22);
    headless::Pump();
    edit->SetFocus();
    auto* popup = new TPopupDataList(Form);
    popup->SetParent(edit);
    popup->SetRowCount(3);
    popup->SetKeyField(u"ID");
    popup->SetListField(u"Name");
    popup->SetListSource(Source.get());
    // SetWindowPos needs a window handle, so it is created here explicitly.
    popup->HandleNeeded();
    SetWindowPos(popup->GetHandle(), nullptr, 200, 50, 150, popup->GetHeight(),
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    headless::Pump();
    // Taken after the list is shown and before the click, so the comparison below covers the click
    // alone.
    const HWND active = GetActiveWindow();
    // A y of 2 falls in the first row, ID 1: the click must choose it while the edit keeps the
    // focus.
    headless::Click(popup->GetHandle(), {5, 2});
    headless::Pump();
    EXPECT_EQ(popup->GetKeyValue().AsInteger(), 1);
    EXPECT_EQ(GetFocus(), edit->GetHandle());
    EXPECT_EQ(GetActiveWindow(), active);
}

}  // namespace
