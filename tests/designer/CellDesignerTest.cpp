// The Cell Designer window as built: its grid, texts of the message table, the property
// window beside it with its four tables, the start-up once shown.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "cells/RyxConsts.h"
#include "controls/RyxDialogs.h"
#include "controls/RyxFlatCombo.h"
#include "controls/RyxFlatEdit.h"
#include "designer/CellDesigner.h"
#include "designer/PropertyWindow.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Strings.h"
#include "platform/user/Display.h"
#include "platform/user/User.h"
#include "platform/vcl/CoolBar.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/ToolBar.h"

using namespace tarvex;

namespace {

// Builds a designer that is constructed but not shown, with a settings file of its own for each
// test. Tests that measure windows on the screen call Show and Pump themselves; the others read
// the controls as the constructor left them.
class DesignerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Store = std::filesystem::temp_directory_path() /
                ("tarvex-designer-registry-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A file left by an interrupted run would bring old settings into this test. When there is
        // no such file, remove just returns false.
        std::filesystem::remove(Store);
        // The store is named before the designer is constructed, so whatever the designer reads
        // from its constructor on comes from this test's file.
        SetRegistryFileName(Utf8ToWide(Store.string()));
        Design = new TfrmDesign(nullptr);
    }
    void TearDown() override {
        // The designer goes first and the messages it leaves are pumped while the store name still
        // stands, so nothing written on the way out lands in another store. The file is removed
        // last.
        delete Design;
        headless::Pump();
        SetRegistryFileName(u"");
        std::filesystem::remove(Store);
    }
    std::filesystem::path Store;
    TfrmDesign* Design = nullptr;
};

TEST_F(DesignerTest, TheTabsHoldTheirRowsWithTheFirstCurrentAndCompositesClosed) {
    struct TTab {
        TInspector* Inspector;
        int Rows;
    };
    TfrmInspForm* w = Design->GetInspectorForm();
    // The numbers count the rows listed while the composites are closed. A row added to or taken
    // from one of the four tables changes its number here.
    const TTab tabs[] = {{w->GetCellInspector(), 67},
                         {w->GetColumnInspector(), 56},
                         {w->GetGridInspector(), 55},
                         {w->GetReportInspector(), 27}};
    for (const TTab& t : tabs) {
        EXPECT_EQ(t.Inspector->GetCount(), t.Rows);
        EXPECT_EQ(t.Inspector->GetItemIndex(), 0);
        EXPECT_EQ(t.Inspector->GetSplitterPos(), 110);
        for (int i = 0; i < t.Inspector->GetCount(); ++i) {
            TProp* p = t.Inspector->GetProp(i);
            // Only rows whose data type contains dtSets are checked for being closed; the state of
            // a plain row is not looked at.
            if (p->DataType.Contains(dtSets)) {
                EXPECT_EQ(p->State, ssClose) << WideToUtf8(t.Inspector->GetItemName(i));
            }
        }
    }
}

// The property window opens near the designer's right edge, inside the work area, and keeps
// clear of the design's first cells, where the first clicks go.
TEST_F(DesignerTest, ThePropertyWindowOpensClearOfTheDesignsFirstCells) {
    Design->Show();
    headless::Pump();
    TfrmInspForm* w = Design->GetInspectorForm();
    ASSERT_TRUE(w->GetVisible());
    const TRect insp = w->GetBoundsRect(), work = Screen()->GetWorkAreaRect();
    EXPECT_TRUE(insp.Left >= work.Left && insp.Top >= work.Top && insp.Right <= work.Right && insp.Bottom <= work.Bottom);
    TCustomRyxGrid* g = Design->RyxGrid1;
    // The block to keep clear runs from the left top of cell 0, 0 to the right bottom of cell 5,
    // 2, so two cell rectangles are enough to span it.
    TRect first = g->CellRect(0, 0);
    const TRect last = g->CellRect(5, 2);
    first.Right = last.Right;
    first.Bottom = last.Bottom;
    // Cell rectangles count from the grid's client corner and the window's bounds from the
    // screen's, so the block is moved by the grid's origin before the two are compared.
    const TPoint o = g->ClientToScreen(TPoint{0, 0});
    OffsetRect(&first, o.X, o.Y);
    TRect both;
    EXPECT_FALSE(IntersectRect(&both, &first, &insp))
        << "the property window at " << insp.Left << "," << insp.Top << " covers the first cells at " << first.Left
        << "," << first.Top;
    TRect design;
    GetWindowRect(Design->GetHandle(), design);
    // The right edge has to lie past the designer's middle: with a designer at 100 that is 800
    // wide, past 500.
    EXPECT_GT(insp.Right, design.Left + design.Width() / 2) << "near the designer's right edge";
}

// On a first start the property window opens beside the designer where the screen has
// room, covering no cell of the design; shown, it leaves the designer active and the
// keyboard on the design.
TEST(DesignerStart, ThePropertyWindowOpensBesideTheDesignAndLeavesItTheKeyboard) {
    // A display in memory whose work area is the whole screen, so the room beside the designer
    // depends on the tested size alone.
    struct TScreenOf : TMemoryDisplay {
        TRect Screen;
        TRect ScreenRect() const override { return Screen; }
        TRect WorkArea() const override { return Screen; }
    };
    for (const TRect screen : {Rect(0, 0, 1600, 1000), Rect(0, 0, 1280, 1024)}) {
        SCOPED_TRACE(std::to_string(screen.Width()) + "x" + std::to_string(screen.Height()));
        // This test has no fixture and looks after its store itself. Both passes use the same
        // name, so the file is removed before each one; otherwise the second pass would not be a
        // first start.
        const std::filesystem::path store =
            std::filesystem::temp_directory_path() / ("tarvex-designer-start-" + std::to_string(getpid()));
        std::filesystem::remove(store);
        SetRegistryFileName(Utf8ToWide(store.string()));
        auto display = std::make_unique<TScreenOf>();
        display->Screen = screen;
        // The display is in place before the designer is constructed. Its size is set beforehand,
        // as the pointer is empty once moved.
        SetDisplay(std::move(display));
        {
            // The inner block ends the designer's life before the display and the store name are
            // put back.
            TfrmDesign design(nullptr);
            design.Show();
            headless::Pump();
            TfrmInspForm* w = design.GetInspectorForm();
            ASSERT_TRUE(w->GetVisible());
            const TRect insp = w->GetBoundsRect();
            EXPECT_TRUE(insp.Left >= screen.Left && insp.Top >= screen.Top && insp.Right <= screen.Right &&
                        insp.Bottom <= screen.Bottom);
            TCustomRyxGrid* g = design.RyxGrid1;
            // The whole client area of the grid has to stay uncovered here, not just a block of
            // first cells.
            TRect cells = g->GetClientRect(), both;
            const TPoint o = g->ClientToScreen(TPoint{0, 0});
            OffsetRect(&cells, o.X, o.Y);
            EXPECT_FALSE(IntersectRect(&both, &cells, &insp))
                << "the property window at " << insp.Left << "," << insp.Top << " covers the design";
            EXPECT_EQ(GetActiveWindow(), design.GetHandle());
            EXPECT_EQ(GetFocus(), g->GetHandle());
            // Hidden and shown again with F11: the keyboard stays on the design.
            for (bool shown : {false, true}) {
                headless::PressKey(VK_F11);
                headless::Pump();
                EXPECT_EQ(w->GetVisible(), shown);
                EXPECT_EQ(GetActiveWindow(), design.GetHandle());
                EXPECT_EQ(GetFocus(), g->GetHandle());
            }
        }
        headless::Pump();
        SetDisplay(nullptr);
        SetRegistryFileName(u"");
        std::filesystem::remove(store);
    }
}

TEST_F(DesignerTest, TextsComeFromTheMessageTable) {
    EXPECT_EQ(Design->GetCaption(), SDesignFormCaption());
    EXPECT_EQ(Design->GetFont()->GetName(), u"宋体");
    EXPECT_EQ(Design->GetFont()->GetSize(), 9);
    EXPECT_EQ(Design->GetFont()->GetCharset(), GB2312_CHARSET);
    EXPECT_EQ(Design->menFile->GetCaption(), u"文件(&F)");
    EXPECT_EQ(Design->menInsertARow->GetCaption(), u"插入一行");
    // Two separate menu items carry this same text, so each is checked.
    EXPECT_EQ(Design->menInsertOneRow->GetCaption(), u"插入一行");
    EXPECT_EQ(Design->menGetSizeFromPrinter->GetCaption(), u"获取打印机纸张");
    EXPECT_EQ(Design->btnMerge->GetHint(), u"合并单元格");
    EXPECT_EQ(Design->btnColumnStyle->GetHint(), u"列格式...");
    EXPECT_EQ(Design->lblRowHeight->GetCaption(), u"行高：");
    EXPECT_EQ(Design->GetInspectorForm()->GetCaption(), u"属性编辑器");
    // The dialog's title is a narrow string, so the expected text goes through the same kind of
    // conversion instead of being compared wide.
    EXPECT_EQ(Design->SaveGrid->GetTitle(), WideToAnsi(u"保存到文件"));
    EXPECT_EQ(Design->SaveGrid->GetFilter(), "Tarvex Data (*.tvd)|*.tvd");
}

TEST_F(DesignerTest, TheSizeStripFollowsItsLabels) {
    // Each control is placed from the one before it, so a label of another width moves all that
    // follow. With the first label at 4 and 36 wide, the edit starts at 43; if that is 40 wide,
    // the next label starts at 93. The panel ends flush with the last edit.
    EXPECT_EQ(Design->edtRowHeight->GetLeft(), Design->lblRowHeight->GetLeft() + Design->lblRowHeight->GetWidth() + 3);
    EXPECT_EQ(Design->lblColWidth->GetLeft(), Design->edtRowHeight->GetLeft() + Design->edtRowHeight->GetWidth() + 10);
    EXPECT_EQ(Design->edtColWidth->GetLeft(), Design->lblColWidth->GetLeft() + Design->lblColWidth->GetWidth() + 3);
    EXPECT_EQ(Design->Panel2->GetClientWidth(), Design->edtColWidth->GetLeft() + Design->edtColWidth->GetWidth());
    // The size is written as text even when it is none of the listed sizes.
    EXPECT_EQ(Design->cbbFontSize->GetItems()->GetCount(), 17);
    EXPECT_EQ(Design->cbbFontSize->GetText(), IntToStr(Design->RyxGrid1->GetFont()->GetSize()));
}

TEST_F(DesignerTest, ApplyBackModeShowsTheOkCommand) {
    // Shown first and hidden second, so the second pass proves that the commands and their
    // separator lines go away again.
    for (bool internal : {true, false}) {
        Design->SetInternalDesign(internal);
        EXPECT_EQ(Design->menOK->GetVisible(), internal);
        EXPECT_EQ(Design->menLineOK->GetVisible(), internal);
        EXPECT_EQ(Design->btnOK->GetVisible(), internal);
        EXPECT_EQ(Design->btnLineOK->GetVisible(), internal);
    }
}

}  // namespace

namespace {

TEST_F(DesignerTest, TheToolButtonsShowTheirPictures) {
    // At least 31 pictures means that the indexes 0 to 30 can be used.
    EXPECT_GE(Design->ImageList1->GetCount(), 31);
    TBitmap* ok = Design->ImageList1->GetBitmap(Design->btnOK->GetImageIndex());
    // Stops the test here when the button's index yields no bitmap, as the lines below read
    // through the pointer.
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->GetWidth(), 16);
    // The key colour in the corner, the picture's own colours inside.
    EXPECT_EQ(ok->GetCanvas()->GetPixel(0, 15), TColor(0xFF00FF));
    // A picture filled with nothing but the key colour would pass the corner check and fail on
    // this pixel.
    EXPECT_NE(ok->GetCanvas()->GetPixel(7, 11), TColor(0xFF00FF));
}

}  // namespace
