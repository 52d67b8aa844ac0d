// A grid opens the Cell Designer on a copy of itself: OK gives the design back, Cancel leaves
// the grid as it was, a grid bound to a database keeps its source and its records; in file
// mode the designer opens the file and the grid is not touched.
#include <gtest/gtest.h>

#include "designer/CellDesigner.h"
#include "exchange/BoundGridFixture.h"
#include "grid/CellDesignerHost.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Registry.h"

using namespace tarvex;

namespace {

class DesignCellsTest : public test::BoundGridTest {
protected:
    void SetUp() override {
        BoundGridTest::SetUp();
        SetRegistryFileName(Utf8ToWide(FileName + ".store"));
        InstallCellDesigner();
    }
    void TearDown() override {
        TCustomForm::ModalResponder() = nullptr;
        RegisterCellDesigner(nullptr);
        SetRegistryFileName(u"");
        std::remove((FileName + ".store").c_str());
        BoundGridTest::TearDown();
    }
    // The designer answers Result after Edit has changed its grid.
    void Answer(TModalResult Result, std::function<void(TCustomRyxGrid*)> Edit) {
        TCustomForm::ModalResponder() = [Result, Edit](TCustomForm* F) {
            auto* d = dynamic_cast<TfrmDesign*>(F);
            ASSERT_NE(d, nullptr);
            Edit(d->RyxGrid1);
            F->SetModalResult(Result);
        };
    }
};

TEST_F(DesignCellsTest, OkGivesTheDesignBackAndCancelLeavesTheGrid) {
    Grid->SetRows(4);
    Grid->SetCols(3);
    Cell(1, 1)->SetText(u"before");
    struct TRun {
        TModalResult Result;
        bool Confirmed;
        const char* Text;
    };
    for (const TRun& run : {TRun{mrCancel, false, "before"}, TRun{mrOk, true, "after"}}) {
        Answer(run.Result, [](TCustomRyxGrid* G) {
            EXPECT_EQ(G->GetCellText(1, 1), u"before");
            EXPECT_TRUE(G->GetDesigning());
            G->Cells(1, 1)->SetText(u"after");
            G->Cells(2, 2)->SetBackColor(TColor(0x0000FF));
        });
        EXPECT_EQ(Grid->DesignCells(true, u""), run.Confirmed);
        EXPECT_EQ(T(1, 1), run.Text);
    }
    EXPECT_EQ(Grid->PeekCell(2, 2)->GetBackColor(), TColor(0x0000FF));
    EXPECT_FALSE(Grid->GetDesigning());
}

TEST_F(DesignCellsTest, ABoundGridKeepsItsSourceAndItsRecords) {
    Ledger();
    Open();
    const Integer rows = Grid->GetRows();
    ASSERT_GT(rows, 5);
    Answer(mrOk, [](TCustomRyxGrid* G) { G->Cells(0, 0)->SetText(u"New title"); });
    EXPECT_TRUE(Grid->DesignCells(true, u""));
    EXPECT_EQ(Grid->GetDataSource(), Source.get());
    EXPECT_EQ(Grid->GetRows(), rows);
    EXPECT_EQ(T(0, 0), "New title");
    EXPECT_EQ(T(1, 0), "n1");
}

TEST_F(DesignCellsTest, FileModeOpensTheFileAndLeavesTheGrid) {
    TCustomRyxGrid* other = Grid;
    other->SetRows(3);
    other->SetCols(2);
    Cell(0, 0)->SetText(u"from file");
    const WideString file = Utf8ToWide(FileName + ".tvd");
    other->SaveToFile(file, true);
    Cell(0, 0)->SetText(u"in the grid");
    Answer(mrOk, [](TCustomRyxGrid* G) {
        EXPECT_EQ(G->GetCellText(0, 0), u"from file");
        G->Cells(0, 0)->SetText(u"designed");
    });
    EXPECT_TRUE(Grid->DesignCells(false, file));
    EXPECT_EQ(T(0, 0), "in the grid");
    DeleteFile(file);
}

TEST_F(DesignCellsTest, WithoutADesignerNothingOpens) {
    RegisterCellDesigner(nullptr);
    bool asked = false;
    TCustomForm::ModalResponder() = [&](TCustomForm*) { asked = true; };
    EXPECT_FALSE(Grid->DesignCells(true, u""));
    EXPECT_FALSE(asked);
}

}  // namespace
