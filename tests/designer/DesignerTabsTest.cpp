// The Grid and Report tabs: a committed row reaches the property of its name, options one
// member at a time, the size question, refused values reverting their row, the refreshes and
// the paper list behind PageSize.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>
#include <unistd.h>

#include "cells/CellInfo.h"
#include "cells/RyxConsts.h"
#include "columns/RyxColumn.h"
#include "designer/CellDesigner.h"
#include "designer/PrinterPapers.h"
#include "designer/PropertyWindow.h"
#include "platform/backend/Headless.h"
#include "platform/gdi/Printers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Strings.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/Printers.h"
#include "print/ReportObj.h"
#include "print/RyxPrint.h"

using namespace tarvex;

namespace {

// Types values into the Grid, Report and Column tabs of a real designer and checks that they reach
// the matching property of the grid, the print component or a column, and that the tabs show what
// those hold. Commit is the way in: it finds or adds a row and sets its value, which makes the
// designer apply it. The refresh tests go the other way, changing the grid or the print component
// directly and calling UpdateGridProperty or UpdateReportProperty. The registry file, the message
// box answers and the printer source are program-wide, so TearDown resets them after each test.
class DesignerTabs : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name are part of the path, so test processes running side
        // by side do not share a settings file.
        Store = std::filesystem::temp_directory_path() /
                ("tarvex-designer-tabs-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove(Store);
        // Set before the designer is built, so that its settings go to this test's file.
        SetRegistryFileName(Utf8ToWide(Store.string()));
        MessageBoxResponder().Clear();
        Design = new TfrmDesign(nullptr);
        Grid = Design->GetDesignGrid();
        GridTab = Design->GetInspectorForm()->GetGridInspector();
        ReportTab = Design->GetInspectorForm()->GetReportInspector();
    }
    void TearDown() override {
        delete Design;
        headless::Pump();
        MessageBoxResponder().Clear();
        SetRegistryFileName(u"");
        std::filesystem::remove(Store);
        SetPrinterSource(prBuiltIn);
        SetPrinterObject(nullptr);
    }
    // The user types Text into the row Name and commits it; a row the tab does not show
    // (a sub-row of a closed composite) is added as it would appear.
    void Commit(TInspector* Tab, const WideString& Name, const WideString& Text, TDataTypes Type = {dtString}) {
        // Sub-row names come indented, such as "    BottomSpace"; the lookup uses the trimmed
        // name, while AddProperty gets the name as given.
        int i = Tab->IndexOfName(Trim(Name));
        if (i < 0) {
            Tab->AddProperty(Name, Variant(Text), Type, nullptr, Variant(), nullptr, Variant(), ssClose, u"");
            i = Tab->IndexOfName(Trim(Name));
        }
        Tab->SetItemIndex(i);
        Tab->SetItemValue(Text);
    }
    std::filesystem::path Store;
    TfrmDesign* Design = nullptr;
    TCustomRyxGrid* Grid = nullptr;
    TInspector* GridTab = nullptr;
    TInspector* ReportTab = nullptr;
};

}  // namespace

TEST_F(DesignerTabs, GridRowsSetTheGridPropertyOfTheirName) {
    const struct {
        const char16_t* Row;
        const char16_t* Text;
        std::function<bool(TCustomRyxGrid&)> Check;
    } cases[] = {
        {u"LeftMargin", u"12", [](TCustomRyxGrid& G) { return G.GetLeftMargin() == 12; }},
        {u"    BottomSpace", u"7", [](TCustomRyxGrid& G) { return G.GetBottomSpace() == 7; }},
        {u"LineColor", u"255", [](TCustomRyxGrid& G) { return G.GetLineColor() == TColor(255); }},
        {u"FixRowCount", u"2", [](TCustomRyxGrid& G) { return G.GetFixRowCount() == 2; }},
        {u"DefaultColWidth", u"90", [](TCustomRyxGrid& G) { return G.GetDefaultColWidth() == 90; }},
        {u"CurrencySymbol", u"¥", [](TCustomRyxGrid& G) { return G.GetCurrencySymbol() == u"¥"; }},
        {u"FooterRows", u"1", [](TCustomRyxGrid& G) { return G.GetFooterRows() == 1; }},
        {u"VertScrollTracking", u"True", [](TCustomRyxGrid& G) { return G.VertScrollTracking; }},
        {u"ExportHiddenCol", u"True", [](TCustomRyxGrid& G) { return G.GetExportHiddenCol(); }},
        {u"ExportHiddenRow", u"True", [](TCustomRyxGrid& G) { return G.GetExportHiddenRow(); }},
    };
    for (const auto& c : cases) {
        Design->FModified = false;
        Commit(GridTab, c.Row, c.Text);
        EXPECT_TRUE(c.Check(*Grid)) << WideToUtf8(c.Row);
        EXPECT_TRUE(Design->FModified) << WideToUtf8(c.Row);
    }
    // Nothing counts while the designer writes the rows itself.
    Design->Updating = true;
    // While Updating is set a commit is ignored. LeftMargin therefore keeps the 12 from the first
    // case of the table instead of taking 30.
    Design->FModified = false;
    Commit(GridTab, u"LeftMargin", u"30");
    Design->Updating = false;
    EXPECT_EQ(Grid->GetLeftMargin(), 12);
    EXPECT_FALSE(Design->FModified);
}

// A row commits to the same grid property a refresh shows it from: what the user types is
// what the grid (and so the saved file) keeps, and a grid opened with other values shows them.
TEST_F(DesignerTabs, AGridRowWritesAndShowsTheSamePropertyOfTheGrid) {
    // The rows ResizeColOnRow and ResizeRowOnCol are held by MovingOnRow and MovingOnCol. Their
    // typed and opened values all differ (3, 5, 2, 4), so mixing up the two shows. For the export
    // flags the opened value is the opposite of the typed one, so the refresh must really write
    // the row.
    const struct {
        const char16_t* Row;
        const char16_t* Typed;
        std::function<int(const TCustomRyxGrid&)> Held;
        int Expected;
        std::function<void(TCustomRyxGrid&)> Open;   // the grid changed behind the designer
        const char16_t* Shown;
    } cases[] = {
        {u"ResizeColOnRow", u"3", [](const TCustomRyxGrid& G) { return G.GetMovingOnRow(); }, 3,
         [](TCustomRyxGrid& G) { G.SetMovingOnRow(5); }, u"5"},
        {u"ResizeRowOnCol", u"2", [](const TCustomRyxGrid& G) { return G.GetMovingOnCol(); }, 2,
         [](TCustomRyxGrid& G) { G.SetMovingOnCol(4); }, u"4"},
        {u"ExportHiddenCol", u"False", [](const TCustomRyxGrid& G) { return int(G.GetExportHiddenCol()); }, 0,
         [](TCustomRyxGrid& G) { G.SetExportHiddenCol(true); }, u"True"},
        {u"ExportHiddenRow", u"False", [](const TCustomRyxGrid& G) { return int(G.GetExportHiddenRow()); }, 0,
         [](TCustomRyxGrid& G) { G.SetExportHiddenRow(true); }, u"True"},
    };
    for (const auto& c : cases) {
        // Asserted before the commit, since Commit would add a missing row and hide that the tab
        // lacks it.
        const int row = GridTab->IndexOfName(c.Row);
        ASSERT_GE(row, 0) << WideToUtf8(c.Row);
        Commit(GridTab, c.Row, c.Typed);
        EXPECT_EQ(c.Held(*Grid), c.Expected) << WideToUtf8(c.Row);
        c.Open(*Grid);
        Design->UpdateGridProperty();
        EXPECT_EQ(GridTab->GetItemValue(row), c.Shown) << WideToUtf8(c.Row);
    }
}

TEST_F(DesignerTabs, AnOptionRowSwitchesOneMemberWithOrWithoutItsPrefixInAnyCase) {
    const struct {
        const char16_t* Row;
        TRyxGridOption Member;
    } cases[] = {
        {u"    agoEditing", agoEditing}, {u"editing", agoEditing},     {u"EDITING", agoEditing},
        {u"    agoShadow", agoShadow},   {u"agocancut", agoCanCut},    {u"ShowFilter", agoShowFilter},
        {u"AlwaysShowButton", agoAlwaysShowButton},
    };
    for (const auto& c : cases) {
        // Off and then on, so the second round always changes the option, whatever its state was
        // at the start.
        for (bool on : {false, true}) {
            const TRyxGridOptions before = Grid->GetOptions();
            Commit(GridTab, c.Row, on ? u"True" : u"False", {dtBoolean});
            TRyxGridOptions expected = before;
            if (on) expected.Include(c.Member);
            else expected.Exclude(c.Member);
            // The whole set is compared, so switching another member along with the right one
            // fails.
            EXPECT_EQ(Grid->GetOptions().Bits(), expected.Bits()) << WideToUtf8(c.Row) << " " << on;
        }
    }
}

TEST_F(DesignerTabs, TheSheetSizeIsAskedForAndANoPutsTheRowBack) {
    const Integer cols = Grid->GetCols();
    // No comes first, while the sheet still has its own column count; after a Yes it has 10
    // columns, and a refused 10 could not be told from an accepted one.
    const struct {
        int Answer;
        Integer Cols;
    } cases[] = {{IDNO, cols}, {IDYES, 10}};
    for (const auto& c : cases) {
        MessageBoxResponder().Clear();
        MessageBoxResponder().Queue(c.Answer);
        Design->FModified = false;
        Commit(GridTab, u"Cols", u"10");
        ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
        EXPECT_EQ(MessageBoxResponder().Shown()[0].Flags, UINT(MB_YESNO | MB_ICONINFORMATION));
        EXPECT_EQ(Grid->GetCols(), c.Cols);
        EXPECT_EQ(GridTab->GetPropValueByName(u"Cols").AsInteger(), c.Cols);
        // Checked for both answers: the flag is set even when a No leaves the sheet as it was.
        EXPECT_TRUE(Design->FModified);
        // If Updating stayed set after the row was put back, later commits would be ignored.
        EXPECT_FALSE(Design->Updating);
    }
}

TEST_F(DesignerTabs, TheGridRefreshWritesEveryOptionAndTheExportFlags) {
    // Added by hand, as the sub-rows of a closed composite are not in the tab. They start as
    // False, so the two True values checked below must come from the refresh.
    for (const char16_t* row : {u"    agoShowFilter", u"    agoQuickShowHint", u"    agoShadow"})
        GridTab->AddProperty(row, Variant(false), {dtBoolean}, nullptr, Variant(), nullptr, Variant(), ssClose, u"");
    TRyxGridOptions options = Grid->GetOptions();
    options.Include(agoShowFilter);
    options.Include(agoQuickShowHint);
    options.Exclude(agoShadow);
    Grid->SetOptions(options);
    Grid->SetExportHiddenCol(true);
    Grid->SetLineColor(TColor(123));
    try {
        Design->UpdateGridProperty();
    } catch (const Exception& e) {
        FAIL() << WideToUtf8(e.GetMessage());
    }
    EXPECT_TRUE(GridTab->GetPropValueByName(u"agoShowFilter").AsBoolean());
    EXPECT_TRUE(GridTab->GetPropValueByName(u"agoQuickShowHint").AsBoolean());
    EXPECT_FALSE(GridTab->GetPropValueByName(u"agoShadow").AsBoolean());
    EXPECT_EQ(GridTab->GetPropValueByName(u"LineColor").AsInteger(), 123);
    EXPECT_FALSE(Design->Updating);
}

TEST_F(DesignerTabs, ReportRowsSetThePrintSettingOfTheirNameAndARefusedZoomReverts) {
    TRyxPrint* p = Design->GetRyxPrint();
    // The order matters: a zoom of 150 is accepted first, and 5 and 1001 after it must both leave
    // 150 in place.
    const struct {
        const char16_t* Row;
        const char16_t* Text;
        std::function<bool(TRyxPrint&)> Check;
    } cases[] = {
        {u"DocumentName", u"发票", [](TRyxPrint& P) { return P.GetDocumentName() == u"发票"; }},
        {u"Footer_RightText", u"[PAGE#]", [](TRyxPrint& P) { return P.GetFooter()->GetRightText() == u"[PAGE#]"; }},
        {u"PageMargins_Left", u"15", [](TRyxPrint& P) { return P.GetPageMargins()->GetLeft() == 15; }},
        {u"FooterRows", u"2", [](TRyxPrint& P) { return P.GetFooterRows() == 2; }},
        {u"PrintZoom", u"150", [](TRyxPrint& P) { return P.GetPrintZoom() == 150; }},
        {u"PrintZoom", u"5", [](TRyxPrint& P) { return P.GetPrintZoom() == 150; }},
        {u"PrintZoom", u"1001", [](TRyxPrint& P) { return P.GetPrintZoom() == 150; }},
    };
    for (const auto& c : cases) {
        Commit(ReportTab, c.Row, c.Text, {dtString});
        EXPECT_TRUE(c.Check(*p)) << WideToUtf8(c.Row) << " " << WideToUtf8(c.Text);
    }
    // The refused zoom shows the zoom kept; the Report tab's rows are not the grid's.
    EXPECT_EQ(ReportTab->GetPropValueByName(u"PrintZoom").AsWideString(), u"150");
    // Both tabs have a row named FooterRows; the 2 committed on the Report tab must go to the
    // print component and leave the grid's count at 0.
    EXPECT_EQ(Grid->GetFooterRows(), 0);
    p->GetFooter()->SetLeftText(u"left");
    // Added with an empty text, so the "left" read back can only come from the refresh.
    ReportTab->AddProperty(u"Footer_LeftText", Variant(u""), {dtString}, nullptr, Variant(), nullptr, Variant(), ssClose,
                           u"    LeftText");
    Design->UpdateReportProperty();
    EXPECT_EQ(ReportTab->GetPropValueByName(u"Footer_LeftText").AsWideString(), u"left");
}

TEST_F(DesignerTabs, ThePaperListIsAsLongAsThePrintersAndTwoPapersWithoutOne) {
    // Answers for the printer driver until the end of the test. A call without a buffer only asks
    // for the count; with one, the codes 1 to 300 or the names are filled in. Names lie 64
    // characters apart, the fixed slot size of DC_PAPERNAMES.
    ScopedPaperCapabilities driver([](const WCHAR*, const WCHAR*, uint16_t Cap, void* Out, const DEVMODEW*) {
        if (Out)
            for (int i = 0; i < 300; ++i) {
                if (Cap == DC_PAPERS) static_cast<uint16_t*>(Out)[i] = uint16_t(i + 1);
                if (Cap == DC_PAPERNAMES) static_cast<WCHAR*>(Out)[64 * i] = WCHAR(u'a' + i % 26);
            }
        return 300;
    });
    Design->GetSettings();
    // The driver's 300 papers plus the [Custom] entry at the end.
    ASSERT_EQ(Design->Lists.PageSizeList->GetCount(), 301);
    // Entry 299 is named by the letter 299 % 26 = 13 places after a, which is n. Codes start at 1,
    // so the same entry has code 300.
    EXPECT_EQ(Design->Lists.PageSizeList->Get(299), u"n");
    EXPECT_EQ(Design->Lists.PageSizeList->Get(300), u"[Custom]");
    EXPECT_EQ(Design->Lists.PageSizeValues[299].AsInteger(), 300);
    EXPECT_EQ(Design->Lists.PageSizeValues[300].AsInteger(), 256);
    // The driver with 300 papers is still installed, so a list of two shows that it is not used
    // without a printer; what remains is A4 with its code 9 and the custom entry.
    SetPrinterSource(prNone);
    SetPrinterObject(nullptr);
    Design->GetSettings();
    ASSERT_EQ(Design->Lists.PageSizeList->GetCount(), 2);
    EXPECT_EQ(Design->Lists.PageSizeList->Get(0), u"A4");
    EXPECT_EQ(Design->Lists.PageSizeValues[0].AsInteger(), 9);
    EXPECT_EQ(Design->Lists.PageSizeValues[1].AsInteger(), 256);
}

namespace {

// The columns whose digits are Digits.
std::vector<Integer> ColumnsWithDigits(TCustomRyxGrid* G, Integer Digits) {
    std::vector<Integer> r;
    for (Integer c = 0; c < G->GetCols(); ++c)
        if (G->Columns(c)->GetDigits() == Digits) r.push_back(c);
    return r;
}

}  // namespace

TEST_F(DesignerTabs, AColumnRowReachesTheCurrentColumnThenTheBlocksColumns) {
    TInspector* tab = Design->GetInspectorForm()->GetColumnInspector();
    Grid->SetCols(10);
    Grid->SetRows(10);
    // Each case writes a different number, so the columns found with it are those this case
    // reached and not left over from an earlier one.
    const struct {
        const char* Case;
        Integer Row, Col;
        Integer Col1, Col2;   // -1: no block
        const char16_t* Digits;
        std::vector<Integer> Reached;
    } cases[] = {
        {"no block", 3, 5, -1, -1, u"3", {5}},
        {"block 2-4, current at its corner", 1, 2, 2, 4, u"4", {2, 3, 4}},
        {"block 2-4, current inside", 3, 3, 2, 4, u"5", {2, 3, 4}},
        {"rows of one column", 1, 6, 6, 6, u"6", {6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // A block left by the previous case would take this case's value too, so it is dropped
        // first.
        Grid->ClearSelection();
        Grid->SetFocusCell(c.Row, c.Col);
        // The grid keeps its focus inside a block selected around it.
        if (c.Col1 >= 0) Grid->SelectCells(1, c.Col1, 5, c.Col2);
        ASSERT_EQ(Grid->GetRealCol(), c.Col);
        ASSERT_EQ(Grid->GetSelectionArea().Row1 != -1, c.Col1 >= 0);
        Commit(tab, u"Digits", c.Digits);
        EXPECT_EQ(ColumnsWithDigits(Grid, StrToIntDef(c.Digits, 0)), c.Reached);
    }
}

TEST_F(DesignerTabs, PasswordCharTitleCaptionAndNoCurrentColumn) {
    TInspector* tab = Design->GetInspectorForm()->GetColumnInspector();
    Grid->SetFocusCell(1, 1);
    Grid->ClearSelection();
    // The column keeps only the first character, while the row goes on showing the whole text:
    // "*abc" gives '*' and still reads "*abc". An empty text and "#0" both mean no password
    // character, stored as 0 and shown as "#0".
    const struct {
        const char16_t* Text;
        AnsiChar Char;
        const char16_t* Shown;
    } cases[] = {{u"*abc", '*', u"*abc"}, {u"", 0, u"#0"}, {u"#0", 0, u"#0"}, {u"x", 'x', u"x"}};
    for (const auto& c : cases) {
        Commit(tab, u"PasswordChar", c.Text);
        EXPECT_EQ(Grid->Columns(1)->GetPasswordChar(), c.Char) << WideToUtf8(c.Text);
        EXPECT_EQ(tab->GetPropValueByName(u"PasswordChar").AsWideString(), WideString(c.Shown));
    }
    Commit(tab, u"    Caption", u"金额");
    EXPECT_EQ(Grid->Columns(1)->GetTitle()->GetCaption(), u"金额");
    // The caption belongs to the column's title; the cell at row 1, column 1 must stay empty.
    EXPECT_EQ(Grid->Cells(1, 1)->GetText(), u"");
    // Without a current cell: the message, nothing changed, nothing marked.
    Grid->SetFocusCell(-1, -1);
    // The checks below run only when the grid really gives up its current column.
    if (Grid->GetRealCol() < 0) {
        Design->FModified = false;
        MessageBoxResponder().Clear();
        Commit(tab, u"Digits", u"9");
        ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
        EXPECT_EQ(MessageBoxResponder().Shown()[0].Text, SNeedSelectAColumn());
        EXPECT_TRUE(ColumnsWithDigits(Grid, 9).empty());
        EXPECT_FALSE(Design->FModified);
    }
}
