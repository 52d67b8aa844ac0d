// The title strips of a worksheet grid: letters with small numbers, row numbers, selected
// faces, the sort mark, the filter buttons and the pressed look, probed pixel by pixel; and
// what a user's presses on them do: sort, select, open the filter menu and its dialogs,
// drag a column elsewhere.
#include "grid/GridPaintFixture.h"

#include "cells/RyxConsts.h"
#include "columns/FilterDialogs.h"
#include "columns/DragControl.h"
#include "columns/InnerPanel.h"
#include "columns/RyxColumn.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Strings.h"
#include "platform/user/Clock.h"
#include "platform/user/SysColors.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/UpDown.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

constexpr COLORREF SelectedFace = 0x2D4249, PressedGrey = 0x808080, Blue = 0xFF0000;

class TitlePanelTest : public GridPaintTest {
protected:
    void SetUp() override {
        SetManualClock(true);
        GridPaintTest::SetUp();
        Grid->SetGridType(gtExcel);
        FillCells(6, 4);
        for (Integer r = 0; r < 6; ++r) Grid->Cells(r, 1)->SetText(IntToStr((r * 5) % 6));
        headless::Pump();
    }
    void TearDown() override {
        TCustomForm::ModalResponder() = nullptr;
        GridPaintTest::TearDown();
        SetManualClock(false);
    }
    TInnerPanel* Panel(int Type) { return Type == 0 ? Grid->GetTopPanel() : Grid->GetLeftPanel(); }
    HWND Top() { return Panel(0)->GetHandle(); }
    COLORREF TopPixel(Integer X, Integer Y) {
        UpdateWindow(Top());
        return GetWindowPixel(Top(), {X, Y});
    }
    // The title of column C on the top strip, in strip coordinates.
    TRect Title(Integer C) {
        const TRect r = Grid->GetCellRect(0, C);
        return {r.Left + 1, 0, r.Right, Grid->GetTitleHeight()};
    }
    // How many pixels of the area differ from the face colour.
    int Marks(const TRect& R) {
        UpdateWindow(Top());
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        int n = 0;
        for (Integer y = R.Top; y < R.Bottom; ++y)
            for (Integer x = R.Left; x < R.Right; ++x) n += GetWindowPixel(Top(), {x, y}) != face;
        return n;
    }
    void RemoveOption(TRyxGridOption O) {
        TRyxGridOptions o = Grid->GetOptions();
        o.Exclude(O);
        Grid->SetOptions(o);
    }
    void ClickTitle(Integer C, TInputMouseButton B = imbLeft) {
        const TRect t = Title(C);
        headless::Click(Top(), {(t.Left + t.Right) / 2, 8}, B);
        headless::Pump();
        AdvanceClock(1000);   // the next click is no double click
    }
    // Presses and releases on column C's filter button.
    void ClickFilter(Integer C) {
        const TRect t = Title(C);
        headless::Click(Top(), {t.Right - 3 - 6, t.Bottom - 3 - 6});
    }
    std::vector<WideString> Texts(Integer Col) {
        std::vector<WideString> v;
        for (Integer r = 0; r < Grid->GetRows(); ++r) v.push_back(Grid->GetCellText(r, Col));
        return v;
    }
};

TEST_F(TitlePanelTest, ColumnTitlesShowLettersAndSmallNumbers) {
    const TRect b = Title(1);
    // The letter sits on the bottom line, the number at the top-left corner.
    EXPECT_GT(Marks({b.Left + 8, b.Top + 8, b.Right - 8, b.Bottom - 1}), 0);
    EXPECT_GT(Marks({b.Left + 1, b.Top, b.Left + 9, b.Top + 8}), 0);
    RemoveOption(agoShowColIndex);
    headless::Pump();
    EXPECT_EQ(Marks({b.Left + 1, b.Top, b.Left + 9, b.Top + 4}), 0);
    // The title lines: right edge and bottom edge in the title line colour.
    EXPECT_EQ(TopPixel(b.Right, 5), COLORREF(0x808080));
    // Row titles show their numbers.
    const TRect r = Grid->GetCellRect(2, 0);
    const Integer y0 = r.Top - Grid->GetTitleHeight();
    int ink = 0;
    UpdateWindow(Panel(1)->GetHandle());
    for (Integer y = y0 + 2; y < y0 + r.Height() - 2; ++y)
        for (Integer x = 2; x < Grid->GetTitleWidth() - 2; ++x)
            ink += GetWindowPixel(Panel(1)->GetHandle(), {x, y}) == 0;
    EXPECT_GT(ink, 0);
}

TEST_F(TitlePanelTest, TitlesShowWhereverTheSheetIsScrolled) {
    // A column's title does not depend on whether row 0 is in view, nor a row's on column 0.
    struct TCase {
        Integer TopRow, LeftCol;
    };
    // Black pixels of a panel's area: the title's text.
    auto ink = [](TInnerPanel* P, const TRect& R) {
        UpdateWindow(P->GetHandle());
        int n = 0;
        for (Integer y = R.Top; y < R.Bottom; ++y)
            for (Integer x = R.Left; x < R.Right; ++x) n += GetWindowPixel(P->GetHandle(), {x, y}) == 0;
        return n;
    };
    Grid->SetRows(300);
    Grid->SetCols(80);
    for (const TCase c : {TCase{0, 0}, TCase{150, 0}, TCase{0, 40}, TCase{150, 40}}) {
        SCOPED_TRACE(testing::Message() << "top row " << c.TopRow << ", left column " << c.LeftCol);
        Grid->SetTopRow(c.TopRow);
        Grid->SetLeftCol(c.LeftCol);
        headless::Pump();
        ASSERT_EQ(Grid->GetTopRow(), c.TopRow);
        ASSERT_EQ(Grid->GetLeftCol(), c.LeftCol);
        Panel(0)->Invalidate();
        Panel(1)->Invalidate();
        const TRect b = Title(c.LeftCol + 1);
        EXPECT_GT(ink(Panel(0), {b.Left + 2, b.Top + 2, b.Right - 2, b.Bottom - 1}), 0);
        const TRect r = Grid->GetCellRect(c.TopRow + 1, 0);
        const Integer y0 = r.Top - Grid->GetTitleHeight();
        EXPECT_GT(ink(Panel(1), {2, y0 + 2, Grid->GetTitleWidth() - 2, y0 + r.Height() - 2}), 0);
    }
}

TEST_F(TitlePanelTest, WhollySelectedColumnsShowTheDarkFace) {
    AddOption(agoAutoSelectCol);
    Grid->SelectCells(0, 2, 5, 2);
    headless::Pump();
    Grid->GetTopPanel()->Invalidate();
    const TRect t = Title(2);
    EXPECT_EQ(TopPixel(t.Left + 3, 12), SelectedFace);
    EXPECT_EQ(TopPixel(t.Right, 5), COLORREF(0xFFFFFF));   // the white right edge
    EXPECT_EQ(TopPixel(Title(1).Left + 3, 12), GetSysColor(COLOR_BTNFACE));
    // A part of the column only: no selected face.
    Grid->SelectCells(1, 2, 5, 2);
    Grid->GetTopPanel()->Invalidate();
    EXPECT_EQ(TopPixel(t.Left + 3, 12), GetSysColor(COLOR_BTNFACE));
}

TEST_F(TitlePanelTest, TheSortMarkShowsTheDirectionAndMovesBesideTheFilterButton) {
    AddOption(agoSorting);
    ASSERT_TRUE(Grid->Sort(1, true));
    headless::Pump();
    const TRect t = Title(1);
    // The mark's bottom-left corner is dark going up, face-coloured going down.
    const TPoint corner{t.Right - 13, t.Bottom - 12 + 6};
    EXPECT_EQ(TopPixel(corner.X, corner.Y) & 0xFFFFFF, COLORREF(0x404040));
    Grid->Sort(1, false);
    headless::Pump();
    EXPECT_EQ(TopPixel(corner.X, corner.Y), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(TopPixel(corner.X + 4, corner.Y), COLORREF(0x404040));
    // No mark on other titles, none without the option.
    EXPECT_EQ(Marks({Title(2).Right - 13, 8, Title(2).Right - 4, 16}), 0);
    RemoveOption(agoSorting);
    headless::Pump();
    EXPECT_EQ(TopPixel(corner.X + 4, corner.Y), GetSysColor(COLOR_BTNFACE));
    // With the filter button the mark moves to the left.
    AddOption(agoSorting);
    AddOption(agoShowFilter);
    headless::Pump();
    EXPECT_EQ(TopPixel(t.Left + 3 + 4, t.Bottom - 12 + 6), COLORREF(0x404040));
}

TEST_F(TitlePanelTest, FilterButtonsShowWhetherTheColumnIsFiltered) {
    AddOption(agoShowFilter);
    headless::Pump();
    const TRect t = Title(1);
    const TPoint b{t.Right - 3 - 13, t.Bottom - 3 - 13};
    EXPECT_EQ(TopPixel(b.X, b.Y), COLORREF(0xFFFFFF));        // the raised edge
    EXPECT_EQ(TopPixel(b.X + 6, b.Y + 5), COLORREF(0));         // the black arrow
    EXPECT_EQ(TopPixel(b.X + 2, b.Y + 2), GetSysColor(COLOR_BTNFACE));   // the face shows through
    Grid->Columns(1)->FilterType = ftBlanks;
    Grid->GetTopPanel()->Invalidate();
    EXPECT_EQ(TopPixel(b.X + 6, b.Y + 5), Blue);
    RemoveOption(agoShowFilter);
    headless::Pump();
    EXPECT_EQ(TopPixel(b.X + 6, b.Y + 5), GetSysColor(COLOR_BTNFACE));
}

TEST_F(TitlePanelTest, APressedTitleShowsItsSunkenEdges) {
    RemoveOption(agoAutoSelectCol);   // a press that selects the column shows no pressed look
    const TRect t = Title(2);
    headless::MouseDown(Top(), {(t.Left + t.Right) / 2, 8});
    headless::Pump();
    // Another column than the focused one: a two-pixel grey edge on the left and top.
    EXPECT_EQ(GetWindowPixel(Top(), {t.Left, 8}), PressedGrey);
    EXPECT_EQ(GetWindowPixel(Top(), {t.Left + 8, t.Top}), PressedGrey);
    EXPECT_EQ(GetWindowPixel(Top(), {t.Right, 8}), COLORREF(0xFFFFFF));
    // The press reached the cells and moved the focus into this column: painted again while
    // held, the title keeps its pressed look, now the focused column's one-pixel black edge.
    EXPECT_EQ(Grid->GetRealCol(), 2);
    Grid->GetTopPanel()->Invalidate();
    EXPECT_EQ(TopPixel(t.Left, 8), COLORREF(0));
    EXPECT_EQ(TopPixel(t.Left + 1, 8), GetSysColor(COLOR_BTNFACE));
    headless::MouseUp(Top(), {(t.Left + t.Right) / 2, 8});
    headless::Pump();
    EXPECT_EQ(TopPixel(t.Left + 8, t.Top + 1), GetSysColor(COLOR_BTNFACE));
}

// --- Presses ----------------------------------------------------------------------------------------

TEST_F(TitlePanelTest, ClicksSortUpThenDownAndAnotherTitleKeepsTheDirection) {
    AddOption(agoSorting);
    std::vector<Integer> clicked;
    Grid->OnClickColumnTitle = [&clicked](TObject*, Integer C) { clicked.push_back(C); };
    ClickTitle(1);
    EXPECT_EQ(Grid->GetSortingColIndex(), 1);
    EXPECT_TRUE(Grid->GetSortingColASC());
    EXPECT_EQ(Texts(1), (std::vector<WideString>{u"0", u"1", u"2", u"3", u"4", u"5"}));
    ClickTitle(1);
    EXPECT_FALSE(Grid->GetSortingColASC());
    EXPECT_EQ(Texts(1)[0], u"5");
    ClickTitle(2);
    EXPECT_EQ(Grid->GetSortingColIndex(), 2);
    EXPECT_FALSE(Grid->GetSortingColASC());
    EXPECT_EQ(clicked, (std::vector<Integer>{1, 1, 2}));
    // A right click presses the title but does not sort.
    ClickTitle(1, imbRight);
    EXPECT_EQ(Grid->GetSortingColIndex(), 2);
}

TEST_F(TitlePanelTest, TitlePressesSelectWholeColumnsAndTheCornerSelectsAll) {
    AddOption(agoAutoSelectCol);
    AddOption(agoAutoSelectRow);
    AddOption(agoMultiSelect);
    ClickTitle(2);
    EXPECT_EQ(Grid->GetSelectionArea(), (TCellArea{0, 2, 5, 2}));
    headless::Click(Top(), {5, 5});
    headless::Pump();
    EXPECT_EQ(Grid->GetSelectionArea(), (TCellArea{0, 0, 5, 3}));
}

// A press within two pixels of a title border sizes the column; three pixels away it presses
// the title instead.
TEST_F(TitlePanelTest, TitleBordersAreTakenWithinTwoPixels) {
    Grid->SetColWidth(1, 60);
    const Integer border = Grid->GetCellRect(0, 1).Right;
    for (int d = -4; d <= 4; ++d) {
        SCOPED_TRACE(d);
        headless::MouseDown(Top(), {border + d, 8});
        headless::Pump();
        const bool sizing = d >= -2 && d <= 2;
        EXPECT_EQ(Grid->State == gsColSizing, sizing);
        EXPECT_EQ(Panel(0)->GetDownCol(), sizing ? -1 : (d < 0 ? 1 : 2));
        headless::MouseUp(Top(), {border + d + 10, 8});
        headless::Pump();
        EXPECT_EQ(Grid->State, gsNormal);
        EXPECT_EQ(Grid->GetColWidth(1), sizing ? 70 : 60);
        Grid->SetColWidth(1, 60);
        AdvanceClock(1000);
    }
}

// Zero-width columns after a border: on or left of it the column with a width is sized, right
// of it the last of the zero-width run.
TEST_F(TitlePanelTest, ZeroWidthRunsBehindABorder) {
    Grid->SetColWidth(1, 0);
    Grid->SetColWidth(2, 0);
    const Integer border = Grid->GetCellRect(0, 0).Right;
    for (const auto& [d, col] : std::vector<std::pair<int, Integer>>{{-1, 0}, {0, 0}, {1, 2}}) {
        SCOPED_TRACE(d);
        headless::MouseDown(Top(), {border + d, 8});
        headless::Pump();
        EXPECT_EQ(Grid->State, gsColSizing);
        headless::MouseUp(Top(), {border + d + 12, 8});
        headless::Pump();
        EXPECT_EQ(Grid->GetColWidth(col), (col == 0 ? 60 : 0) + 12);
        Grid->SetColWidth(0, 60);
        Grid->SetColWidth(1, 0);
        Grid->SetColWidth(2, 0);
        AdvanceClock(1000);
    }
}

TEST_F(TitlePanelTest, ADoubleClickOnATitleBorderFitsTheColumnAndDoesNotSort) {
    AddOption(agoSorting);
    Grid->SetColWidth(1, 200);
    headless::DoubleClick(Top(), {Grid->GetCellRect(0, 1).Right, 8});
    headless::Pump();
    const Integer fitted = Grid->GetColWidth(1);
    EXPECT_LT(fitted, 200);
    EXPECT_EQ(Grid->GetSortingColIndex(), -1);
    Grid->SetColWidth(1, 200);
    Grid->Columns(1)->AutoWidth();
    EXPECT_EQ(Grid->GetColWidth(1), fitted);
}

TEST_F(TitlePanelTest, DraggingATitleMovesTheColumnAndDoesNotSort) {
    AddOption(agoColMoving);
    AddOption(agoSorting);
    Grid->Cells(0, 0)->SetText(u"first");
    const TRect a = Title(0), c = Title(2);
    headless::MouseDown(Top(), {a.Left + 10, 8});
    headless::MouseMove(Top(), {a.Left + 30, 8});
    headless::Pump();
    ASSERT_TRUE(Grid->GetTopPanel()->GetDragControl());
    EXPECT_TRUE(IsWindowVisible(Grid->GetTopPanel()->GetDragControl()->GetHandle()));
    // Dropped on the right half of column C: the column goes after it.
    const Integer to = c.Right - 5 - (a.Left + 10 - a.Left);
    headless::MouseMove(Top(), {to, 8});
    headless::MouseUp(Top(), {to, 8});
    headless::Pump();
    EXPECT_EQ(Grid->GetCellText(0, 2), u"first");
    EXPECT_EQ(Grid->GetSortingColIndex(), -1);
    EXPECT_FALSE(IsWindowVisible(Grid->GetTopPanel()->GetDragControl()->GetHandle()));
}

TEST_F(TitlePanelTest, TheFilterButtonOpensTheMenuWithTheColumnsKindChecked) {
    AddOption(agoShowFilter);
    std::vector<Integer> clicked;
    Grid->OnClickColumnTitle = [&clicked](TObject*, Integer C) { clicked.push_back(C); };
    Grid->Columns(1)->FilterType = ftBlanks;
    ClickFilter(1);
    headless::PressKey(VK_ESCAPE);   // waits in the queue for the menu the release opens
    headless::Pump();
    TPopupMenu* menu = Grid->GetTopPanel()->GetPopupMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->GetTag(), 1);
    ASSERT_EQ(menu->GetItems()->GetCount(), 5);
    EXPECT_TRUE(menu->GetItems()->GetItem(3)->GetChecked());
    EXPECT_EQ(menu->GetItems()->GetItem(0)->GetCaption(), SFilterAll());
    EXPECT_EQ(menu->GetItems()->GetItem(4)->GetCaption(), SFilterNoEmpty());
    // The press on the button is no title click and selects nothing.
    EXPECT_TRUE(clicked.empty());

    // "(非空白)" chosen by the keys: the rows with text stay.
    Grid->Cells(2, 1)->SetText(u"");
    ClickFilter(1);
    for (int i = 0; i < 5; ++i) headless::PressKey(VK_DOWN);
    headless::PressKey(VK_RETURN);
    headless::Pump();
    EXPECT_EQ(Grid->Columns(1)->FilterType, ftNonBlanks);
    EXPECT_FALSE(Grid->GetRowInfo(2)->Visible);
    EXPECT_TRUE(Grid->GetRowInfo(1)->Visible);
}

TEST_F(TitlePanelTest, TheTopTenDialogStartsWithItsDefaultsAndCancelChangesNothing) {
    AddOption(agoShowFilter);
    bool seen = false;
    TCustomForm::ModalResponder() = [&seen](TCustomForm* F) {
        auto* d = dynamic_cast<TfrmFilterTop10*>(F);
        ASSERT_TRUE(d);
        seen = true;
        EXPECT_EQ(d->GetCaption(), STop10FilterDlgCaption());
        EXPECT_EQ(d->Label1->GetCaption(), STop10FilterShowCaption());
        EXPECT_EQ(d->cbbOption->GetItems()->GetCount(), 2);
        EXPECT_EQ(d->cbbOption->GetText(), Utf8ToWide("最大"));
        EXPECT_EQ(d->cbbRange->GetText(), Utf8ToWide("项"));
        EXPECT_EQ(d->edtValue->GetText(), u"10");
        EXPECT_EQ(d->udValue->GetPosition(), 10);
        EXPECT_EQ(d->btnOK->GetCaption(), SOK());
        EXPECT_EQ(d->GetClientWidth(), 341);
        EXPECT_EQ(d->GetClientHeight(), 96);
        EXPECT_EQ(d->GetFont()->GetName(), Utf8ToWide("宋体"));
        headless::PressKey(VK_ESCAPE);
    };
    ClickFilter(1);
    headless::PressKey(VK_DOWN);
    headless::PressKey(VK_DOWN);
    headless::PressKey(VK_RETURN);
    headless::Pump();
    EXPECT_TRUE(seen);
    EXPECT_EQ(Grid->Columns(1)->FilterType, ftAll);
}

TEST_F(TitlePanelTest, TheTopTenDialogTakesTheSmallestByPercent) {
    AddOption(agoShowFilter);
    TCustomForm::ModalResponder() = [](TCustomForm* F) {
        auto* d = static_cast<TfrmFilterTop10*>(F);
        // The list of largest or smallest has the focus: down to the smallest; the value
        // through the edit; percent in the second list.
        headless::PressKey(VK_DOWN);
        headless::PressKey(VK_TAB);
        headless::PressKey(VK_END);
        headless::PressKey(VK_BACK);
        headless::PressKey(VK_BACK);
        headless::TypeText(u"50");
        headless::PressKey(VK_TAB);
        headless::PressKey(VK_DOWN);
        headless::PressKey(VK_RETURN);
        (void)d;
    };
    ClickFilter(1);
    headless::PressKey(VK_DOWN);
    headless::PressKey(VK_DOWN);
    headless::PressKey(VK_RETURN);
    headless::Pump();
    const TRyxColumn* col = Grid->Columns(1);
    EXPECT_EQ(col->FilterType, ftTop10);
    EXPECT_FALSE(col->Top10Filter.MaxTop);
    EXPECT_EQ(col->Top10Filter.Value, 50);
    EXPECT_FALSE(col->Top10Filter.Item);
    // Half of six rows, the smallest: 0, 1 and 2.
    int shown = 0;
    for (Integer r = 0; r < 6; ++r) shown += Grid->GetRowInfo(r)->Visible;
    EXPECT_EQ(shown, 3);
}

TEST_F(TitlePanelTest, TheCustomDialogStoresWhatIsChosenAndShowsItAgain) {
    AddOption(agoShowFilter);
    TCustomForm::ModalResponder() = [](TCustomForm* F) {
        auto* d = dynamic_cast<TfrmCustomFilter*>(F);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->GetCaption(), SCustomFilterDlgCaption());
        EXPECT_EQ(d->cbbOption1->GetItems()->GetCount(), 13);
        EXPECT_EQ(d->cbbOption1->GetItems()->Get(0), u"");
        EXPECT_EQ(d->cbbOption1->GetItemIndex(), 0);
        EXPECT_TRUE(d->rdbAnd->GetChecked());
        EXPECT_FALSE(d->chbNumber->GetChecked());
        EXPECT_EQ(d->GetClientWidth(), 414);
        EXPECT_EQ(d->GetClientHeight(), 189);
        // "大于" (greater than) for the first condition, 2 as its value, compared as numbers.
        headless::PressKey(VK_DOWN);
        headless::PressKey(VK_DOWN);
        headless::PressKey(VK_DOWN);
        headless::PressKey(VK_TAB);
        headless::TypeText(u"2");
        headless::PressKey('O', headless::kmAlt);
        d->chbNumber->SetChecked(true);
        headless::PressKey(VK_RETURN);
    };
    ClickFilter(1);
    for (int i = 0; i < 3; ++i) headless::PressKey(VK_DOWN);
    headless::PressKey(VK_RETURN);
    headless::Pump();
    const TRyxColumn* col = Grid->Columns(1);
    EXPECT_EQ(col->FilterType, ftCustom);
    EXPECT_EQ(col->CustomFilter.Condition1, fcIsGreaterThan);
    EXPECT_EQ(col->CustomFilter.Value1, u"2");
    EXPECT_FALSE(col->CustomFilter.And2);
    EXPECT_TRUE(col->CustomFilter.IsNumber);
    EXPECT_EQ(col->CustomFilter.Condition2, fcNone);
    int shown = 0;
    for (Integer r = 0; r < 6; ++r) shown += Grid->GetRowInfo(r)->Visible;
    EXPECT_EQ(shown, 3);   // 3, 4 and 5

    // Opened again on the filtered column, the dialog shows the stored settings.
    bool seen = false;
    TCustomForm::ModalResponder() = [&seen](TCustomForm* F) {
        auto* d = static_cast<TfrmCustomFilter*>(F);
        seen = true;
        EXPECT_EQ(d->cbbOption1->GetItemIndex(), int(fcIsGreaterThan));
        EXPECT_EQ(d->edtValue1->GetText(), u"2");
        EXPECT_TRUE(d->rdbOR->GetChecked());
        EXPECT_TRUE(d->chbNumber->GetChecked());
        headless::PressKey(VK_ESCAPE);
    };
    ClickFilter(1);
    for (int i = 0; i < 3; ++i) headless::PressKey(VK_DOWN);
    headless::PressKey(VK_RETURN);
    headless::Pump();
    EXPECT_TRUE(seen);
    EXPECT_EQ(col->FilterType, ftCustom);
}

}  // namespace
