// The column: its defaults, how its setters reach the formatted cells, its name, its
// width and visibility, its filters and its title.
#include "grid/GridCellSupport.h"
#include "grid/GridFixture.h"

using namespace tarvex;
using namespace tarvex::test;

TEST(RyxColumn, DefaultsWithoutAGrid) {
    TRyxColumn c(nullptr);
    EXPECT_TRUE(c.GetThousandSeparators());
    EXPECT_TRUE(c.GetDirectInput());
    EXPECT_EQ(c.GetDigits(), 2);
    EXPECT_EQ(c.GetComboItemHeight(), 13);
    EXPECT_EQ(c.GetImageIndex(), -1);
    EXPECT_DOUBLE_EQ(c.GetIncrement(), 1.0);
    EXPECT_EQ(c.GetGraphicHorAlignment(), taCenter);
    EXPECT_EQ(c.GetTextLMargin(), 3);
    EXPECT_EQ(c.GetTextRMargin(), 4);
    EXPECT_EQ(c.GetGraphicTMargin(), 2);
    EXPECT_EQ(c.GetVerticalTextSpace(), 3);
    EXPECT_EQ(c.GetDropDownCount(), 7);
    EXPECT_TRUE(c.GetPrintable());
    EXPECT_TRUE(c.GetShowCurrencyLine());
    EXPECT_EQ(c.GetFormulaType(), ftNone);
    EXPECT_EQ(c.FOriGroupCol, -1);
    EXPECT_EQ(c.FilterType, ftAll);
    EXPECT_EQ(c.GetTitle()->GetAlignment(), taCenter);
    EXPECT_NE(c.GetItems(), nullptr);
    EXPECT_NE(c.GetGraphic(), nullptr);
}

// The fixture's grid has four columns, indexes 0 to 3, and each starts 60 pixels wide.
TEST_F(GridTest, ColumnsOfANewGrid) {
    for (Integer i = 0; i < 4; ++i) {
        TRyxColumn* c = Column(i);
        EXPECT_EQ(c->GetIndex(), i);
        EXPECT_EQ(c->GetWidth(), 60);
        EXPECT_TRUE(c->GetVisible());
        // TotalWidth is a running sum that includes the column itself: column 0 gives 60, column 3
        // gives 240.
        EXPECT_EQ(c->TotalWidth, (i + 1) * 60);
        EXPECT_DOUBLE_EQ(c->GetPhyWidth(), 60.0);
        EXPECT_EQ(c->GetBackColor(), clWhite);
        EXPECT_EQ(c->GetTitle()->GetColor(), Grid->GetTitleColor());
        EXPECT_EQ(c->GetTitle()->GetFont()->GetName(), u"Tahoma");
    }
    // Index 4 is one past the last column. An index outside the range yields null on either side
    // instead of raising an error.
    EXPECT_EQ(Column(4), nullptr);
    EXPECT_EQ(Column(-1), nullptr);
}

TEST_F(GridTest, ColumnSetterWritesIntoFormattedCellsOnly) {
    TCellInfo* formatted = Cell(1, 2);
    // A colour of its own gives this cell a data record, while cell (2, 2) is left without one.
    // The column setters treat the two differently.
    formatted->SetBackColor(clYellow);
    TCellInfo* plain = Cell(2, 2);
    Column(2)->SetAlignment(taRightJustify);
    Column(2)->SetBackColor(clLime);
    Column(2)->SetTextLMargin(9);
    Column(2)->SetValueChecked(u"Y");
    // The setters overwrite what the record held, so the cell's yellow turns lime.
    EXPECT_EQ(formatted->GetData()->Get(cbHorAlignment), taRightJustify);
    EXPECT_EQ(formatted->GetBackColor(), clLime);
    EXPECT_EQ(formatted->GetTextLMargin(), 9);
    EXPECT_EQ(formatted->GetValueChecked(), u"Y");
    // The setters create no record here. The getters still answer with the column's values, so a
    // cell without a record falls back to its column.
    EXPECT_EQ(plain->GetData(), nullptr);
    EXPECT_EQ(plain->GetBackColor(), clLime);
    EXPECT_EQ(plain->GetAlignment(), taRightJustify);
    EXPECT_EQ(Cell(1, 1)->GetBackColor(), clWhite);   // other columns keep theirs
}

TEST_F(GridTest, BracketedColumnSetterRepaintsOnceAndSameValueNotAtAll) {
    Grid->SetRows(20);
    // Every cell of the column gets a record, so the colour setter has twenty records to write.
    // One repaint per record would count 20 instead of 1.
    for (Integer r = 0; r < 20; ++r) Cell(r, 0)->SetBackColor(clYellow);
    // The preparation may have counted repaints of its own, so the counter starts afresh here.
    Grid->Invalidates = 0;
    Column(0)->SetBackColor(clAqua);
    EXPECT_EQ(Grid->Invalidates, 1);
    Column(0)->SetBackColor(clAqua);
    Column(0)->SetCursor(crCross);   // not bracketed
    EXPECT_EQ(Grid->Invalidates, 1);
}

TEST_F(GridTest, ColumnCellTypeToRichTextAndBack) {
    TCellInfo* c = Cell(0, 1);
    c->SetText(u"abc");
    c->SetBackColor(clYellow);
    Column(1)->SetCellType(ctRichEdit);
    // Cell (0, 1) has its own record and is rewritten, while cell (1, 1) was given no format here
    // and follows the column. Both paths have to report the new type.
    EXPECT_EQ(c->GetCellType(), ctRichEdit);
    EXPECT_EQ(Cell(1, 1)->GetCellType(), ctRichEdit);
    Column(1)->SetCellType(ctEdit);
    EXPECT_EQ(c->GetCellType(), ctEdit);
    // The text has to survive the way through rich text and back.
    EXPECT_EQ(c->GetText(), u"abc");
}

TEST_F(GridTest, ColumnNamesAreUniqueWithoutRegardToCase) {
    Column(0)->SetName(u"Amount");
    EXPECT_EQ(Grid->ColumnByName(u"AMOUNT"), Column(0));
    Column(1)->SetName(u"amount");
    // The clash is refused: the second column keeps its empty name and the user gets one message.
    EXPECT_EQ(Column(1)->GetName(), u"");
    ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
    EXPECT_EQ(MessageBoxResponder().Shown()[0].Text, u"名为 amount 的列已经存在");
    EXPECT_EQ(MessageBoxResponder().Shown()[0].Flags, MB_ICONINFORMATION);
}

TEST_F(GridTest, NamesDifferingInPinyinLettersAreDifferentNames) {
    // Letters with tone marks have no other case in the narrow code page: upper-casing keeps
    // them, so these names stay apart instead of all reading as "?".
    Column(0)->SetName(u"\u0101mount");   // āmount
    Column(1)->SetName(u"\u00E1mount");   // ámount
    Column(2)->SetName(u"\u01CEmount");   // ǎmount
    EXPECT_EQ(Column(1)->GetName(), u"\u00E1mount");
    EXPECT_EQ(Column(2)->GetName(), u"\u01CEmount");
    EXPECT_TRUE(MessageBoxResponder().Shown().empty());
    // Only the plain letters are folded for the search, so "āMOUNT" still finds "āmount".
    EXPECT_EQ(Grid->ColumnByName(u"\u0101MOUNT"), Column(0));
    EXPECT_EQ(Grid->ColumnByName(u"\u00E1mount"), Column(1));
    EXPECT_EQ(Grid->ColumnByName(u"\u01CEMount"), Column(2));
    // This letter was given to no column. If the tone letters were folded into one character, the
    // search would wrongly return one of the three columns.
    EXPECT_EQ(Grid->ColumnByName(u"\u00E0mount"), nullptr);
    Cell(0, 0)->SetName(u"\u01D6");   // ǖ
    Cell(0, 1)->SetName(u"\u01D8");   // ǘ
    EXPECT_EQ(Grid->CellByName(u"\u01D6"), Cell(0, 0));
    EXPECT_EQ(Grid->CellByName(u"\u01D8"), Cell(0, 1));
}

TEST_F(GridTest, ColumnRenamedToItsOwnNameInAnotherCase) {
    Column(0)->SetName(u"Amount");
    // The search for a duplicate must not count the column itself, or changing only the case of a
    // name would be refused with a message.
    Column(0)->SetName(u"AMOUNT");
    EXPECT_EQ(Column(0)->GetName(), u"AMOUNT");
    EXPECT_TRUE(MessageBoxResponder().Shown().empty());
    EXPECT_EQ(Grid->ColumnByName(u"amount"), Column(0));
    // An empty name takes the column out of the lookup.
    Column(0)->SetName(u"");
    EXPECT_EQ(Grid->ColumnByName(u"amount"), nullptr);
}

TEST_F(GridTest, AssigningGridMovesAColumnName) {
    Column(0)->SetName(u"Price");
    // While the grid is assigning, a clashing name is not refused but moves to the column that
    // asks last, and the earlier holder ends up with none. The state outlasts the temporary
    // helper, so it has to be switched off again below.
    TCustomRyxGrid::TCellSupport(*Grid).SetAssigning(true);
    Column(2)->SetName(u"PRICE");
    TCustomRyxGrid::TCellSupport(*Grid).SetAssigning(false);
    EXPECT_EQ(Column(0)->GetName(), u"");
    EXPECT_EQ(Column(2)->GetName(), u"PRICE");
    EXPECT_EQ(Grid->ColumnByName(u"price"), Column(2));
}

TEST_F(GridTest, FreedColumnFreesItsName) {
    Column(3)->SetName(u"Gone");
    // Going from four columns to two frees column 3. A name left in the lookup would lead to a
    // deleted object.
    Grid->SetCols(2);
    EXPECT_EQ(Grid->ColumnByName(u"Gone"), nullptr);
}

TEST_F(GridTest, CustomFilterWithThreeArgumentsKeepsAndAndSecondValue) {
    TRyxColumn* c = Column(0);
    // Both conditions are filled first, so that whatever the shorter call leaves behind can be
    // seen.
    c->SetCustomFilter(fcEquals, u"a", true, fcContains, u"b", false);
    c->SetCustomFilter(fcBeginsWith, u"x", true);
    EXPECT_EQ(c->CustomFilter.Condition1, fcBeginsWith);
    EXPECT_EQ(c->CustomFilter.Value1, u"x");
    EXPECT_TRUE(c->CustomFilter.IsNumber);
    // The three-argument call clears the second condition but leaves its value and the and/or
    // choice as they were.
    EXPECT_EQ(c->CustomFilter.Condition2, fcNone);
    EXPECT_TRUE(c->CustomFilter.And2);
    EXPECT_EQ(c->CustomFilter.Value2, u"b");
    c->SetTop10Filter(true, 5, true);
    EXPECT_EQ(c->Top10Filter.Value, 5);
    // Storing custom or top-ten settings does not switch a filter on; the kind of filter is
    // separate state.
    EXPECT_EQ(c->FilterType, ftAll);
}

TEST_F(GridTest, WidthEventsAndTotals) {
    std::vector<Integer> widths, visibility;
    Grid->OnColWidthChanged = [&](TObject*, Integer I) { widths.push_back(I); };
    Grid->OnColVisibleChanged = [&](TObject*, Integer I) { visibility.push_back(I); };
    Column(1)->SetWidth(100);
    // The sum runs over columns 0 to 3: 60 + 100 + 60 + 60 = 280.
    EXPECT_EQ(Grid->GetColsW(3), 280);
    EXPECT_EQ(Grid->FGridWidth, 280 + 60);
    // Setting the width the column already has must raise no second event, which is why the list
    // below holds a single 1.
    Column(1)->SetWidth(100);
    Column(2)->SetVisible(false);
    // A hidden column counts as zero: 280 - 60 = 220.
    EXPECT_EQ(Grid->GetColsW(3), 220);
    Column(2)->SetVisible(true);
    EXPECT_EQ(Column(2)->GetWidth(), 60);
    EXPECT_EQ(widths, std::vector<Integer>{1});
    // Hiding and showing raise one visibility event each and no width event, although the width in
    // use changes.
    EXPECT_EQ(visibility, (std::vector<Integer>{2, 2}));
    // A negative width is cut to 0. The column still counts as visible, so zero width and hidden
    // are two different states.
    Column(3)->SetWidth(-5);
    EXPECT_EQ(Column(3)->GetWidth(), 0);
    EXPECT_TRUE(Column(3)->GetVisible());
    Column(3)->SetWidth(40);
    EXPECT_EQ(Column(3)->GetWidth(), 40);
}

TEST_F(GridTest, HiddenMillimetreColumnComesBackExactly) {
    Grid->SetUnitType(utMillimeter);
    TRyxColumn* c = Column(1);
    c->SetPhyWidth(20.0);
    EXPECT_EQ(c->GetWidth(), XmmToPixel(20.0));
    c->SetVisible(false);
    EXPECT_EQ(c->GetWidth(), 0);
    EXPECT_DOUBLE_EQ(c->GetPhyWidth(), 0.0);
    c->SetVisible(true);
    // While hidden the column reports 0, so the 20.0 has to be kept elsewhere. Working it back
    // from whole pixels could lose a fraction.
    EXPECT_DOUBLE_EQ(c->GetPhyWidth(), 20.0);
    EXPECT_EQ(c->GetWidth(), XmmToPixel(20.0));
}

TEST(ColumnWithoutWindow, WidthAndVisibilityAreStoredBeforeTheWindow) {
    TRyxGrid grid(nullptr);
    // The test means something only as long as the grid has no window yet.
    ASSERT_FALSE(grid.HandleAllocated());
    int events = 0;
    grid.OnColWidthChanged = [&](TObject*, Integer) { ++events; };
    grid.SetColWidth(1, 90);
    EXPECT_EQ(grid.Columns(1)->GetWidth(), 90);
    EXPECT_EQ(grid.GetColWidth(1), 90);
    // 60 + 90 + 60 + 60 = 270.
    EXPECT_EQ(grid.GetColsW(3), 270);
    // The 150 is the width of columns 0 and 1, 60 + 90, which lie before column 2.
    EXPECT_EQ(grid.GetCellRect(0, 2).Left, 40 + 150);
    grid.Columns(2)->SetVisible(false);
    EXPECT_FALSE(grid.GetColVisible(2));
    EXPECT_EQ(grid.GetColsW(3), 210);
    EXPECT_EQ(events, 0);   // events and repaint wait for a window
    // None of the calls above may create the window as a side effect.
    EXPECT_FALSE(grid.HandleAllocated());
}

TEST_F(GridTest, ColumnAssignCopiesDefaultsAndWritesRecords) {
    TRyxColumn* src = Column(0);
    src->SetDigits(5);
    src->SetReadOnly(true);
    src->SetWidth(77);
    src->GetTitle()->SetCaption(u"Head");
    TCellInfo* c = Cell(0, 1);
    // This gives the cell a record that differs from the source column, so the writing done by
    // Assign shows: the flag is false again afterwards and the digits are 5.
    c->SetCtl3D(true);
    Column(1)->Assign(src);
    EXPECT_EQ(Column(1)->GetDigits(), 5);
    EXPECT_TRUE(Column(1)->GetReadOnly());
    EXPECT_EQ(Column(1)->GetWidth(), 77);
    EXPECT_EQ(Column(1)->GetTitle()->GetCaption(), u"Head");
    EXPECT_EQ(c->GetDigits(), 5);
    EXPECT_FALSE(c->GetCtl3D());
    EXPECT_EQ(Column(1)->GetName(), u"");
    // A count above zero would mean that Assign had opened an update without closing it.
    EXPECT_EQ(Grid->GetUpdateCount(), 0);
}

TEST_F(GridTest, TitleSettersAndColumnTitles) {
    TRyxColumnTitle* t = Column(0)->GetTitle();
    t->SetCaption(u"First");
    t->SetAlignment(taLeftJustify);
    t->SetColor(clRed);
    EXPECT_EQ(t->GetCaption(), u"First");
    TRyxStrings* titles = Grid->GetColumnTitles();
    // One caption is enough for the list to hold an entry for each of the four columns. Once no
    // column has a caption, the list is empty.
    ASSERT_EQ(titles->GetCount(), 4);
    EXPECT_EQ(titles->Get(0), u"First");
    t->SetCaption(u"");
    EXPECT_EQ(Grid->GetColumnTitles()->GetCount(), 0);
    Grid->SetTitleColor(clNavy);
    EXPECT_EQ(t->GetColor(), clNavy);   // recoloured, also after its own colour
    Grid->GetFont()->SetName(u"Arial");
    // A font name set on the grid reaches the titles as well.
    EXPECT_EQ(t->GetFont()->GetName(), u"Arial");
}
