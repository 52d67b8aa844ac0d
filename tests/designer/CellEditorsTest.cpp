// The designer's start-up once shown, and the Cell tab's font and item editors: confirmed they
// fill the current cell and every cell of the block, cancelled they change nothing; the grid
// has the keys again afterwards.
#include "CellDesignerFixture.h"
#include "cells/RyxStrings.h"
#include "controls/RyxDialogs.h"
#include "designer/SmallDialogs.h"
#include "platform/user/User.h"
#include "platform/vcl/Memo.h"
#include "platform/vcl/Menus.h"

using namespace tarvex;
using tarvex::testing::ShownDesignerTest;

namespace {

// Opens the designer's editors through its own handlers, answers them without a user and reads the
// grid back to see which cells were written. The font dialog is answered by a key pressed from its
// OnShow, the item editor by the ModalResponder callback. Both editors act on the block that
// SelectBlock leaves selected, with (1,1) as the current cell.
class CellEditorsTest : public ShownDesignerTest {
protected:
    // The responder outlives the test, and the tests' lambdas capture locals by reference, so it
    // is cleared before the base class tears the designer down.
    void TearDown() override {
        TCustomForm::ModalResponder() = nullptr;
        ShownDesignerTest::TearDown();
    }
    void SelectBlock() {
        Focus(1, 1);
        Key(VK_DOWN, headless::kmShift);
        Key(VK_RIGHT, headless::kmShift);
        ASSERT_EQ(Grid->GetSelectionArea(), (TCellArea{1, 1, 2, 2}));
    }
};

TEST_F(CellEditorsTest, OnceShownThePropertyWindowComesUpOnTheFirstCell) {
    EXPECT_TRUE(Design->GetInspectorForm()->GetVisible());
    EXPECT_TRUE(Design->menInspector->GetChecked());
    EXPECT_EQ(Grid->GetRow(), 0);
    EXPECT_EQ(Grid->GetCol(), 0);
    EXPECT_EQ(Design->GetInspectorForm()->cbbObject->GetText(), u"Cells(0,0)");
    EXPECT_FALSE(Design->GetModified());
    Design->GetInspectorForm()->Hide();
    headless::Pump();
    EXPECT_FALSE(Design->menInspector->GetChecked());
}

TEST_F(CellEditorsTest, TheFontEditorFillsTheBlockWhenConfirmedOnly) {
    SelectBlock();
    // Only the current cell gets the font here, so size 14 found in another cell can only have
    // come from the editor.
    TFont* f = Grid->GetSelCell()->GetFont();
    f->SetSize(14);
    f->SetStyle(TFontStyles{fsBold});
    // The cancelled run must come first: once a confirmed run has filled the block, a cancelled
    // one could no longer show that it writes nothing.
    for (bool confirm : {false, true}) {
        Design->FontDialog->OnShow = [confirm](TObject*) { headless::PressKey(confirm ? VK_RETURN : VK_ESCAPE); };
        Design->SelFont(nullptr);
        headless::Pump();
        EXPECT_EQ(Design->GetModified(), confirm);
        EXPECT_EQ(GetFocus(), Grid->GetHandle());
        for (Integer r = 1; r <= 2; ++r)
            for (Integer c = 1; c <= 2; ++c) {
                const bool changed = confirm || (r == 1 && c == 1);
                TCellInfo* cell = Grid->PeekCell(r, c);
                EXPECT_EQ(cell && cell->GetFont()->GetSize() == 14, changed) << r << "," << c;
            }
    }
}

TEST_F(CellEditorsTest, TheItemEditorFillsTheBlockWithTheLines) {
    SelectBlock();
    struct TRun {
        TModalResult Result;
        const char16_t* Lines;
        int Count;
    };
    // Cancel still types a line, so a leak would show as count 1 instead of 0; "a\r\nb" must
    // arrive as two items.
    for (const TRun& run : {TRun{mrCancel, u"x", 0}, TRun{mrOk, u"a\r\nb", 2}}) {
        TCustomForm::ModalResponder() = [&](TCustomForm* F) {
            auto* form = dynamic_cast<TItemEditForm*>(F);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->GetCaption(), u"字符串列表编辑器");
            form->Memo->SetText(run.Lines);
            F->SetModalResult(run.Result);
        };
        Design->SelItems(nullptr);
        for (Integer r = 1; r <= 2; ++r)
            for (Integer c = 1; c <= 2; ++c) {
                TCellInfo* cell = Grid->PeekCell(r, c);
                EXPECT_EQ(cell ? cell->GetItems()->GetCount() : 0, run.Count) << r << "," << c;
            }
    }
}

TEST_F(CellEditorsTest, WithoutACurrentCellNoEditorOpens) {
    Focus(1, 1);
    Grid->SetRow(-1);
    bool opened = false;
    TCustomForm::ModalResponder() = [&](TCustomForm*) { opened = true; };
    Design->FontDialog->OnShow = [&](TObject*) { opened = true; };
    Design->SelFont(nullptr);
    Design->SelGraphic(nullptr);
    Design->SelItems(nullptr);
    EXPECT_FALSE(opened);
    // One message for each of the three refused calls.
    EXPECT_EQ(MessageBoxResponder().Shown().size(), 3u);
}

}  // namespace
