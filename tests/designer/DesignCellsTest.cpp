// A grid opens the Cell Designer on a copy of itself: OK gives the design back, Cancel leaves
// the grid as it was, a grid bound to a database keeps its source and its records; in file
// mode the designer opens the file and the grid is not touched.
#include <gtest/gtest.h>

#include <functional>

#include "RecordBytes.h"
#include "designer/CellDesigner.h"
#include "designer/PropertyWindow.h"
#include "exchange/BoundGridFixture.h"
#include "grid/CellDesignerHost.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Registry.h"
#include "platform/vcl/Pictures.h"

using namespace tarvex;

namespace {

// The grid file's plain bytes, to compare a grid before and after a round through the designer.
std::string Plain(TCustomRyxGrid* G) {
    TMemoryStream s;
    G->SaveToStream(&s, false, true);
    return test::Contents(s);
}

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

// The designer's windows (its own and the property window's, with their surfaces) go as it
// closes, so that the apply-back that follows has their memory; its grid keeps the design.
TEST_F(DesignCellsTest, TheDesignerGivesUpItsWindowsAsItCloses) {
    std::unique_ptr<ICellDesigner> designer = CellDesignerFactory()();
    auto* form = dynamic_cast<TfrmDesign*>(designer.get());
    ASSERT_NE(form, nullptr);
    form->RyxGrid1->Cells(1, 1)->SetText(u"kept");
    bool shown = false;
    TCustomForm::ModalResponder() = [&](TCustomForm* F) {
        headless::Pump();
        shown = F->HandleAllocated() && form->GetInspectorForm()->HandleAllocated();
        F->SetModalResult(mrOk);
    };
    EXPECT_EQ(designer->ShowDesigner(), mrOk);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(form->HandleAllocated());
    EXPECT_FALSE(form->GetInspectorForm()->HandleAllocated());
    EXPECT_EQ(designer->GetDesignGrid()->GetCellText(1, 1), u"kept");
}

// A grid larger than a piece of its file's body comes whole into the designer and, on OK,
// whole back: the grid's file is then what it was.
TEST_F(DesignCellsTest, ALargeGridGoesToTheDesignerAndBackWhole) {
    Grid->SetCols(12);
    Grid->SetRows(420);
    Grid->BeginUpdate();
    for (Integer r = 0; r < 420; ++r)
        for (Integer c = 0; c < 12; ++c) Cell(r, c)->SetText(u"v" + IntToStr(r * 12 + c));
    Cell(3, 3)->SetBackColor(TColor(0x00FFFF));
    Grid->SetTitleRows(1);
    Grid->EndUpdate();
    const std::string before = Plain(Grid);
    Answer(mrOk, [](TCustomRyxGrid* G) {
        EXPECT_EQ(G->GetRows(), 420);
        EXPECT_EQ(G->GetTitleRows(), 1);
        EXPECT_EQ(G->GetCellText(419, 11), u"v5039");
        ASSERT_NE(G->PeekCell(3, 3), nullptr);
        EXPECT_EQ(G->PeekCell(3, 3)->GetBackColor(), TColor(0x00FFFF));
    });
    EXPECT_TRUE(Grid->DesignCells(true, u""));
    EXPECT_TRUE(test::SameBytes(Plain(Grid), before));
}

// Cells of every kind come back from the designer exactly as they went in: styles, a merged
// block, formulas with their values, a picture, a column's own look and a row's height.
TEST_F(DesignCellsTest, StylesMergesFormulasAndPicturesComeBackUnchanged) {
    Grid->SetRows(6);
    Grid->SetCols(4);
    Grid->SetRowHeight(2, 31);
    Grid->Columns(3)->SetBackColor(TColor(0xEEDDCC));
    Cell(0, 0)->SetText(u"甲乙");
    Cell(0, 0)->GetFont()->SetStyle(TFontStyles{fsBold, fsItalic});
    Cell(0, 1)->SetBackColor(TColor(0x00FF00));
    Cell(0, 1)->SetAlignment(taRightJustify);
    Cell(0, 2)->SetLeftFrame(true);
    Cell(0, 2)->SetLeftFrameColor(TColor(0x0000FF));
    Grid->MergeCells(1, 0, 2, 1);
    Cell(1, 0)->SetText(u"merged");
    Cell(3, 0)->SetText(u"2");
    Cell(3, 1)->SetText(u"3");
    Cell(3, 2)->SetText(u"=A4*B4");
    TBitmap b;
    b.SetSize(3, 2);
    Cell(4, 3)->GetGraphic()->SetBitmap(&b);
    const std::string before = Plain(Grid);
    Answer(mrOk, [](TCustomRyxGrid* G) {
        EXPECT_TRUE(G->PeekCell(0, 0)->GetFont()->GetStyle().Contains(fsItalic));
        EXPECT_EQ(G->PeekCell(1, 0)->GetRows(), 2);
        EXPECT_EQ(G->PeekCell(1, 0)->GetCols(), 2);
        EXPECT_EQ(G->GetCellText(3, 2), u"=A4*B4");
        ASSERT_NE(G->PeekCell(4, 3), nullptr);
        EXPECT_EQ(G->PeekCell(4, 3)->GetGraphic()->GetWidth(), 3);
    });
    EXPECT_TRUE(Grid->DesignCells(true, u""));
    EXPECT_TRUE(test::SameBytes(Plain(Grid), before));
    EXPECT_EQ(Grid->PeekCell(0, 1)->GetBackColor(), TColor(0x00FF00));
    EXPECT_EQ(Grid->PeekCell(0, 1)->GetAlignment(), taRightJustify);
    EXPECT_TRUE(Grid->PeekCell(0, 2)->GetLeftFrame());
    EXPECT_EQ(Grid->PeekCell(1, 1)->GetMergeRow(), 1);
    EXPECT_EQ(Grid->GetRowHeight(2), 31);
    EXPECT_EQ(Grid->Columns(3)->GetBackColor(), TColor(0xEEDDCC));
    EXPECT_EQ(Grid->PeekCell(4, 3)->GetGraphic()->GetHeight(), 2);
}

// What OK gives back is the design as the designer leaves it, as its file holds it, whatever
// the user did there: the design's plain cells go as they are taken back, the others stay.
TEST_F(DesignCellsTest, OkGivesBackTheDesignAsTheDesignerLeftIt) {
    struct TCase {
        const char* Name;
        std::function<void(TCustomRyxGrid*)> Edit;
    } cases[] = {
        {"nothing", [](TCustomRyxGrid*) {}},
        {"texts typed and cleared",
         [](TCustomRyxGrid* G) {
             G->Cells(0, 0)->SetText(u"typed");
             G->Cells(5, 2)->SetText(u"");
             G->Cells(7, 3)->SetText(u"1.5");
         }},
        {"formulas",
         [](TCustomRyxGrid* G) {
             G->Cells(8, 0)->SetText(u"=A2+B2");
             G->Cells(8, 1)->SetText(u"=SUM(A1:A3)");
         }},
        {"looks of their own",
         [](TCustomRyxGrid* G) {
             G->Cells(2, 2)->GetFont()->SetStyle(TFontStyles{fsBold});
             G->Cells(3, 3)->SetBackColor(TColor(0x00FF00));
             G->Cells(4, 1)->SetNumberFormat(u"0.00%");
         }},
        {"an editor left open",
         [](TCustomRyxGrid* G) {
             G->SetRow(6);
             G->SetCol(1);
             G->ShowEditor();
         }},
    };
    for (const TCase& c : cases) {
        Grid->SetRows(10);
        Grid->SetCols(4);
        Grid->BeginUpdate();
        for (Integer r = 0; r < 10; ++r)
            for (Integer col = 0; col < 4; ++col) Cell(r, col)->SetText(u"c" + IntToStr(r * 4 + col));
        Grid->EndUpdate();
        std::string design;
        Answer(mrOk, [&](TCustomRyxGrid* G) {
            c.Edit(G);
            design = Plain(G);
        });
        EXPECT_TRUE(Grid->DesignCells(true, u"")) << c.Name;
        // The design's file read into a grid of the grid's kind: the designer's grid alone
        // writes the print settings of its report.
        TRyxGrid read(nullptr);
        TMemoryStream s;
        s.WriteBuffer(design.data(), Integer(design.size()));
        s.SetPosition(0);
        read.LoadFromStream(&s);
        EXPECT_TRUE(test::SameBytes(Plain(Grid), Plain(&read))) << c.Name;
    }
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
