// tarvex-designer on a grid file: what a person does with the keyboard reaches the file, and
// the scripted run without a screen writes what each step shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "apps/tarvex-designer/GridFileDesign.h"
#include "apps/tarvex-designer/HostFixture.h"
#include "cells/CellInfo.h"
#include "designer/CellDesigner.h"
#include "designer/PropertyWindow.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/user/MessageBox.h"
#include "platform/user/VirtualKeys.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;

namespace {

// Works on a copy of the sample invoice, so saving from the designer leaves the sample itself as
// it is for the next test.
class GridFileDesign : public test::HostTest {
protected:
    GridFileDesign() : HostTest("tarvex-grid-file-design-") {}
    void SetUp() override {
        HostTest::SetUp();
        InstallCellDesigner();
        const std::filesystem::path copy = Folder / "invoice.tvd";
        std::filesystem::copy_file(std::filesystem::path(TARVEX_SAMPLES_DIR) / "invoice.tvd", copy,
                                   std::filesystem::copy_options::overwrite_existing);
        File = Utf8ToWide(copy.string());
    }
    // The sample as a grid, loaded afresh.
    std::unique_ptr<TForm> Reopen(TRyxGrid*& Grid) {
        // The form owns the grid handed back through the parameter, so the caller must keep the
        // returned form for as long as it uses the grid.
        auto form = std::make_unique<TForm>(nullptr);
        Grid = new TRyxGrid(form.get());
        Grid->SetParent(form.get());
        Grid->LoadFromFile(File);
        return form;
    }
    WideString File;
};

}  // namespace

TEST_F(GridFileDesign, ABlockRecolouredAndSavedWithCtrlSIsThereWhenTheFileIsOpenedAgain) {
    // Starts as true so that the check after the designer closes also fails if the responder never
    // got as far as saving.
    bool modifiedAfterSave = true;
    // Runs when the designer is shown modally and plays the person's part. A failed ASSERT leaves
    // only this lambda, not the test.
    TCustomForm::ModalResponder() = [&](TCustomForm* F) {
        auto* d = dynamic_cast<TfrmDesign*>(F);
        ASSERT_NE(d, nullptr);
        headless::Pump();
        TCustomRyxGrid* grid = d->RyxGrid1;
        grid->SetFocus();
        // The starting cell is one corner of the block: two steps down from row 4 reach row 6, and
        // two steps right from column 1 reach column 3.
        grid->SetRow(4);
        grid->SetCol(1);
        headless::Pump();
        // Rows 4 to 6, columns 1 to 3, by Shift and the arrows.
        for (int i = 0; i < 2; ++i) headless::PressKey(VK_DOWN, headless::kmShift);
        for (int i = 0; i < 2; ++i) headless::PressKey(VK_RIGHT, headless::kmShift);
        headless::Pump();
        TInspector* cells = d->GetInspectorForm()->GetCellInspector();
        // The value goes to the item selected in the inspector, so BackColor has to be picked
        // first.
        cells->SetItemIndex(cells->IndexOfName(u"BackColor"));
        cells->SetItemValue(u"clYellow");
        headless::Pump();
        EXPECT_TRUE(d->GetModified());
        // The inspector was used last; the grid takes the focus back so that Ctrl+S is pressed
        // there.
        grid->SetFocus();
        headless::PressKey('S', headless::kmCtrl);
        headless::Pump();
        modifiedAfterSave = d->GetModified();
        // Saved: the close box closes without a question.
        PostMessage(d->GetHandle(), WM_CLOSE, 0, 0);
    };
    DesignGridFile(File);
    EXPECT_FALSE(modifiedAfterSave);
    EXPECT_TRUE(MessageBoxResponder().Shown().empty());

    TRyxGrid* grid = nullptr;
    auto form = Reopen(grid);
    // The range is one cell wider than the block on each side: of 25 cells the 9 inside must be
    // yellow and the 16 around them must not, which catches a colour that spilled over as well as
    // one that was lost.
    for (Integer r = 3; r <= 7; ++r)
        for (Integer c = 0; c <= 4; ++c) {
            const bool inside = r >= 4 && r <= 6 && c >= 1 && c <= 3;
            EXPECT_EQ(grid->Cells(r, c)->GetBackColor() == clYellow, inside) << "row " << r << " col " << c;
        }
}

// The order of the cases matters, because both edit the same copy: the No case expects to find the
// text that the Yes case saved.
TEST_F(GridFileDesign, AChangeLeftByTheCloseBoxIsSavedOnlyOnYes) {
    const struct {
        const char* Case;
        int Answer;
        const char16_t* Text;
        bool Saved;
    } cases[] = {{"yes", IDYES, u"改", true}, {"no", IDNO, u"未存", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        MessageBoxResponder().Clear();
        // The answer is queued before the designer opens, since the question comes up while
        // DesignGridFile is still running.
        MessageBoxResponder().Queue(c.Answer);
        TCustomForm::ModalResponder() = [&](TCustomForm* F) {
            auto* d = dynamic_cast<TfrmDesign*>(F);
            ASSERT_NE(d, nullptr);
            headless::Pump();
            d->RyxGrid1->SetFocus();
            d->RyxGrid1->SetRow(1);
            d->RyxGrid1->SetCol(1);
            headless::Pump();
            // A text typed into the cell and stored with Enter.
            headless::TypeText(c.Text);
            headless::PressKey(VK_RETURN);
            headless::Pump();
            EXPECT_EQ(d->RyxGrid1->GetCellText(1, 1), c.Text);
            EXPECT_TRUE(d->GetModified());
            // Posted, not sent, so the close is handled from the message queue and not inside this
            // call.
            PostMessage(d->GetHandle(), WM_CLOSE, 0, 0);   // the close box
        };
        DesignGridFile(File);
        // One box for each case: the close box asks once, whichever answer it gets.
        ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
        EXPECT_EQ(MessageBoxResponder().Shown()[0].Text, u"是否保存所做的修改？");
        TRyxGrid* grid = nullptr;
        auto form = Reopen(grid);
        // Yes keeps the text; No leaves the file as the case before saved it.
        EXPECT_EQ(grid->GetCellText(1, 1), c.Saved ? WideString(c.Text) : WideString(u"改"));
    }
}

TEST_F(GridFileDesign, AMissingFileIsRefusedBeforeTheDesignerOpens) {
    bool opened = false;
    // If the designer did open, this would note it and cancel the form, so the test would fail on
    // the flag.
    TCustomForm::ModalResponder() = [&](TCustomForm* F) {
        opened = true;
        F->SetModalResult(mrCancel);
    };
    EXPECT_THROW(DesignGridFile(Utf8ToWide((Folder / "none.tvd").string())), EFOpenError);
    EXPECT_FALSE(opened);
}

// The tour needs no responder from the test. It is judged by the pictures it leaves in the folder
// and by the grid file it saved.
TEST_F(GridFileDesign, TheScriptedRunWritesEachStepAndSavesTheBlock) {
    const TDesignerTourResult tour = RunDesignerTour(File, Folder / "shots");
    for (const char* name : {"designer.png", "designer-properties.png", "designer-format.png", "designer-format-font.png", "designer-preview.png",
                             "designer-block.png"}) {
        const std::filesystem::path png = Folder / "shots" / name;
        std::ifstream in(png, std::ios::binary);
        // A PNG file begins with a byte that is not text, followed by "PNG", so the comparison
        // starts at the second byte. The zeroed buffer makes a missing or empty file fail the
        // comparison.
        char magic[4] = {};
        in.read(magic, 4);
        EXPECT_EQ(std::string(magic + 1, 3), "PNG") << name;
    }
    // A step counts whether it was written or reported missing, so the sum stays at 7 and shows
    // that none was dropped without a word.
    EXPECT_EQ(tour.Written.size() + tour.Missing.size(), 7u);
    TRyxGrid* grid = nullptr;
    auto form = Reopen(grid);
    // Read from the reopened file, so the colour must have been saved and not merely shown in the
    // picture of the block.
    EXPECT_EQ(grid->Cells(4, 0)->GetBackColor(), clYellow);
}
