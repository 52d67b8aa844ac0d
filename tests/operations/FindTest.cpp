// Find in the current column, down or up from the current row, whole cells or parts, with
// or without case, never round the end; and the find dialog that asks for it.
#include "columns/ColumnsFixture.h"

#include "controls/RyxDialogs.h"
#include "grid/GridOperationsPart.h"
#include "platform/user/ButtonWindow.h"
#include "platform/user/CommonDialogs.h"
#include "platform/user/Dialogs.h"
#include "platform/user/MessageBox.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

class FindTest : public ColumnsTest {
protected:
    void SetUp() override {
        ColumnsTest::SetUp();
        Sheet(6, 2);
        Column(1, {u"abcd", u"x", u"ABC", u"abc", u"abcd", u"y"});
        Grid->SetFocusCell(0, 1);
    }
    Integer Find(const char* Text, TFindOptions Options) {
        Grid->GetFindDialog()->SetFindText(Text);
        Grid->GetFindDialog()->SetOptions(Options);
        Grid->OperationsPart().DoFind(Grid->GetFindDialog());
        return Grid->GetRealRow();
    }
};

TEST_F(FindTest, StepsDownAndUpWithoutWrapping) {
    const TFindOptions down{frDown};
    EXPECT_EQ(Find("abc", down), 2);   // without match case ABC matches
    EXPECT_EQ(Find("abc", down), 3);
    EXPECT_EQ(Find("abc", down), 4);
    EXPECT_TRUE(MessageBoxResponder().Shown().empty());
    EXPECT_EQ(Find("abc", down), 4);   // nothing below: the row stays, and the person is told
    ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
    EXPECT_EQ(WideToUtf8(MessageBoxResponder().Shown()[0].Text), "找不到“abc”。");
    EXPECT_EQ(Find("abc", TFindOptions{}), 3);
    EXPECT_EQ(Find("abc", TFindOptions{}), 2);
    EXPECT_EQ(Find("abc", TFindOptions{}), 0);
    EXPECT_EQ(Find("ABC", TFindOptions{}), 0);
    ASSERT_EQ(MessageBoxResponder().Shown().size(), 2u);
    EXPECT_EQ(WideToUtf8(MessageBoxResponder().Shown()[1].Text), "找不到“ABC”。") << "the text as typed";
    EXPECT_EQ(Grid->GetRealCol(), 1);
}

TEST_F(FindTest, WholeCellsAndCase) {
    EXPECT_EQ(Find("abc", TFindOptions{frDown, frWholeWord}), 2);
    EXPECT_EQ(Find("abc", TFindOptions{frDown, frWholeWord, frMatchCase}), 3);
    Grid->SetFocusCell(0, 1);
    EXPECT_EQ(Find("ABC", TFindOptions{frDown, frMatchCase}), 2);
    EXPECT_EQ(Find("ABC", TFindOptions{frDown, frMatchCase}), 2);
    // Hidden rows are searched as any other.
    Grid->SetRowVisible(4, false);
    EXPECT_EQ(Find("abcd", TFindOptions{frDown}), 4);
}

TEST_F(FindTest, TheTextHandlerIsAsked) {
    Grid->OnGetText = [](TObject*, Integer R, Integer, WideString& T) {
        if (R == 5) T = u"found";
    };
    EXPECT_EQ(Find("found", TFindOptions{frDown}), 5);
}

// Ctrl+F's dialog: the text typed and Enter pressed find the next row; the dialog opens once.
TEST_F(FindTest, TheDialogFindsWhatIsTypedInIt) {
    Grid->SetFocus();
    headless::PressKey('F', headless::kmCtrl);
    Application()->ProcessMessages();
    HWND dlg = Grid->GetFindDialog()->GetHandle();
    ASSERT_TRUE(dlg);
    Grid->ShowFindDialog();
    EXPECT_EQ(Grid->GetFindDialog()->GetHandle(), dlg);
    EXPECT_EQ(Grid->GetFindDialog()->GetOptions(), TFindOptions{frDown});
    SetFocus(GetDlgItem(dlg, edt1));
    // The application's loop hands the dialog its keys.
    headless::TypeText(u"abcd");
    headless::PressKey(VK_RETURN);
    Application()->ProcessMessages();
    EXPECT_EQ(Grid->GetRealRow(), 4);
    EXPECT_EQ(Grid->GetFindDialog()->GetFindText(), "abcd");
    EXPECT_TRUE(Grid->GetFindDialog()->GetOptions().Contains(frFindNext));
    // Match case ticked by its mnemonic, upward by its radio button.
    headless::PressKey('C', headless::kmAlt);
    headless::PressKey('U', headless::kmAlt);
    headless::PressKey(VK_RETURN);
    Application()->ProcessMessages();
    EXPECT_EQ(Grid->GetRealRow(), 0);
    EXPECT_TRUE(Grid->GetFindDialog()->GetOptions().Contains(frMatchCase));
    EXPECT_FALSE(Grid->GetFindDialog()->GetOptions().Contains(frDown));
    headless::PressKey(VK_ESCAPE);
    Application()->ProcessMessages();
    EXPECT_FALSE(Grid->GetFindDialog()->GetHandle());
    EXPECT_FALSE(IsWindow(dlg));
    // Opened again, it starts with the options it last had.
    Grid->ShowFindDialog();
    dlg = Grid->GetFindDialog()->GetHandle();
    ASSERT_TRUE(dlg);
    EXPECT_EQ(IsDlgButtonChecked(dlg, chx2), UINT(BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dlg, rad1), UINT(BST_CHECKED));
    EXPECT_EQ(GetDlgItemText(dlg, edt1), u"abcd");
}

}  // namespace
