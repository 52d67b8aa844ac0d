// Rows bound to the records of an SQLite table between kept title and footer rows.
#include <gtest/gtest.h>

#include "exchange/BoundGridFixture.h"
#include "grid/GridRecordSteps.h"
#include "platform/db/DataLink.h"
#include "platform/rtl/Exceptions.h"
#include "platform/user/VirtualKeys.h"

namespace tarvex::test {
namespace {

TEST_F(BoundGridTest, RecordsBecomeRowsBetweenTitleAndFooter) {
    Ledger();
    Open();
    ASSERT_EQ(Grid->GetRows(), 12);
    EXPECT_EQ(T(0, 0), "Title");
    EXPECT_EQ(T(11, 1), "Footer");
    EXPECT_EQ(Grid->GetRowHeight(0), 40);
    EXPECT_EQ(Grid->GetRowHeight(11), Grid->GetDefaultRowHeight());
    EXPECT_EQ(T(1, 0), "n1");
    EXPECT_EQ(T(10, 0), "n10");
    EXPECT_EQ(T(10, 1), "100");
    for (Integer r = 1; r <= 10; ++r)
        for (Integer c = 0; c < 3; ++c) EXPECT_EQ(Peek(r, c), nullptr) << r << "," << c;
    EXPECT_EQ(Grid->GetDataLink()->GetBufferCount(), 10);

    Q->Close();
    Q->Open();
    EXPECT_EQ(Grid->GetRows(), 12);
    EXPECT_EQ(T(0, 0), "Title");
    EXPECT_EQ(T(11, 1), "Footer");
    EXPECT_EQ(T(5, 0), "n5");
}

TEST_F(BoundGridTest, EmptyAndInactiveDataSets) {
    Ledger();
    Grid->SetDataSource(Source.get());
    Q->GetSQL()->SetText(u"SELECT * FROM Ledger");
    Grid->InternalDataChanged(nullptr, 1, 1);
    EXPECT_EQ(Grid->GetRows(), 1 + 4 + 1) << "a source without data";
    Q->GetSQL()->SetText(u"SELECT * FROM Empty");
    Column(0)->SetFieldName(u"Name");
    Q->Open();
    EXPECT_EQ(Grid->GetRows(), 3) << "an empty dataset gives one body row";
    EXPECT_EQ(T(1, 0), "");
}

TEST_F(BoundGridTest, ColumnsComeFromTheVisibleFields) {
    Q->GetSQL()->SetText(u"SELECT * FROM Ledger");
    Q->Open();
    Q->FieldByName(u"Notes")->SetVisible(false);
    Q->FieldByName(u"Name")->SetDisplayLabel(u"名称");
    Grid->SetDataSource(Source.get());
    EXPECT_EQ(Grid->GetCols(), 4);
    EXPECT_EQ(Column(1)->GetFieldName(), u"Name");
    EXPECT_EQ(Column(1)->GetTitle()->GetCaption(), u"名称");
    EXPECT_EQ(Column(3)->GetFieldName(), u"Photo");
    EXPECT_EQ(Grid->GetRows(), 10);
    EXPECT_EQ(T(0, 1), "n1");
}

TEST_F(BoundGridTest, SortedRowsShowTheirRecordNumbers) {
    Ledger();
    Open();
    for (Integer r = 1; r <= 10; ++r) Grid->FRowHeights[size_t(r)].DBRecNo = 11 - r;
    Grid->FSort.FSorted = true;
    EXPECT_EQ(T(1, 0), "n10");
    EXPECT_EQ(T(10, 0), "n1");
    EXPECT_EQ(Grid->GetRowByActiveRecord(9), 1);
    EXPECT_EQ(Grid->GetRowByActiveRecord(0), 10);
    EXPECT_EQ(Grid->GetActiveRow(3), 8);
    Grid->FSort.FSorted = false;
}

TEST_F(BoundGridTest, WritingAnotherRecordPostsAndReturns) {
    Ledger();
    Open();
    Grid->SetFocusCell(2, 0);
    ASSERT_EQ(Q->GetRecNo(), 2);
    Grid->SetCellText(7, 0, u"changed");
    EXPECT_EQ(Q->GetState(), dsBrowse);
    EXPECT_EQ(Grid->GetDataLink()->GetActiveRecord(), 1);
    EXPECT_EQ(T(7, 0), "changed");
    EXPECT_EQ(T(2, 0), "n2");
    TSQLiteQuery check(nullptr);
    check.SetDatabase(Db.get());
    check.GetSQL()->SetText(u"SELECT Name FROM Ledger WHERE ID = 7");
    check.Open();
    EXPECT_EQ(check.FieldByName(u"Name")->GetAsString(), u"changed");
}

// A record other than the current one that refuses the post fails the write with the
// database's error; its edit is cancelled and the current record is the current one again.
TEST_F(BoundGridTest, AWriteToAnotherRecordThatCannotBePostedFailsAndGoesBack) {
    Ledger();
    Db->ExecSQL(u"CREATE UNIQUE INDEX LedgerName ON Ledger (Name)");
    Open();
    Grid->SetFocusCell(2, 0);
    const int active = Grid->GetDataLink()->GetActiveRecord();
    EXPECT_THROW(Grid->SetCellText(7, 0, u"n2"), Exception);
    EXPECT_EQ(Q->GetState(), dsBrowse);
    EXPECT_EQ(Grid->GetDataLink()->GetActiveRecord(), active);
    EXPECT_EQ(T(7, 0), "n7");
    EXPECT_EQ(T(2, 0), "n2");
    EXPECT_EQ(Grid->GetUpdateCount(), 0);
}

TEST_F(BoundGridTest, ANumberFieldRefusesLetters) {
    Ledger();
    Open();
    Grid->SetFocusCell(2, 1);
    const int active = Grid->GetDataLink()->GetActiveRecord();
    EXPECT_THROW(Grid->SetCellText(5, 1, u"abc"), Exception);
    EXPECT_EQ(Grid->GetDataLink()->GetActiveRecord(), active);
    EXPECT_EQ(T(5, 1), "50");
    EXPECT_EQ(Grid->GetUpdateCount(), 0);
}

TEST_F(BoundGridTest, PicturesAreReadOnlyMemosAreNot) {
    Ledger();
    Column(2)->SetFieldName(u"Notes");
    Open();
    EXPECT_FALSE(Grid->DataCellReadOnly(3, 2));
    Column(2)->SetFieldName(u"Photo");
    EXPECT_TRUE(Grid->DataCellReadOnly(3, 2));
    EXPECT_FALSE(Grid->DataCellReadOnly(0, 2)) << "title rows are plain cells";
}

TEST_F(BoundGridTest, TheSameSourceTwiceDoesNothing) {
    Ledger();
    Open();
    Cell(0, 1)->SetText(u"kept");
    Grid->Invalidates = 0;
    Grid->SetDataSource(Source.get());
    EXPECT_EQ(Grid->Invalidates, 0);
    EXPECT_EQ(Grid->GetRows(), 12);
}

TEST_F(BoundGridTest, MovingTheFocusMovesTheRecord) {
    Ledger();
    Open();
    Grid->SetFocusCell(6, 0);
    EXPECT_EQ(Q->GetRecNo(), 6);
    Q->First();
    EXPECT_EQ(Grid->GetRow(), 1);
}

// Down on the last record appends one; Down again on that untouched record keeps it, and
// Up from it drops it and returns to the record above.
TEST_F(BoundGridTest, DownOnTheLastRecordAppendsAndUpDropsItUntouched) {
    Ledger();
    Grid->SetOptions(Grid->GetOptions().Include(agoCanAppend).Include(agoEditing));
    Open();
    Grid->SetFocusCell(10, 0);
    ASSERT_EQ(Q->GetRecNo(), 10);
    auto key = [this](WORD K) {
        SendMessage(Grid->GetHandle(), WM_KEYDOWN, K, 0);
        headless::Pump();
    };
    key(VK_DOWN);
    EXPECT_EQ(Q->GetState(), dsInsert);
    EXPECT_EQ(Grid->GetRows(), 13);
    EXPECT_EQ(Grid->GetRow(), 11);
    EXPECT_EQ(T(12, 1), "Footer");
    key(VK_DOWN);
    EXPECT_EQ(Q->GetState(), dsInsert) << "an untouched new record is no reason for another";
    EXPECT_EQ(Grid->GetRows(), 13);
    key(VK_UP);
    EXPECT_EQ(Q->GetState(), dsBrowse);
    EXPECT_EQ(Grid->GetRows(), 12);
    EXPECT_EQ(Grid->GetRow(), 10);
    EXPECT_EQ(Q->GetRecNo(), 10);
    EXPECT_EQ(Q->GetRecordCount(), 10);
}

// The footer's total sums every record: its range follows the records' end when a record is
// inserted in the middle, appended with Down on the last one, or deleted.
TEST_F(BoundGridTest, TheFootersTotalSumsEveryRecordAfterInsertAppendAndDelete) {
    // Written as a layout is, in an update: the range reaches the footer until the binding
    // keeps it to the records.
    Grid->BeginUpdate();
    Ledger();
    Cell(4, 1)->SetText(u"=SUM(B2:B99999)");
    Grid->EndUpdate();
    Grid->SetOptions(Grid->GetOptions().Include(agoCanAppend).Include(agoEditing).Include(agoCanInsert)
                         .Include(agoAutoCalFormula).Exclude(agoConfirmDelete));
    Open();
    auto total = [this] { return Grid->Cells(Grid->GetRows() - 1, 1)->GetFormulaValue().AsInteger(); };
    auto key = [this](WORD K) {
        SendMessage(Grid->GetHandle(), WM_KEYDOWN, K, 0);
        headless::Pump();
    };
    ASSERT_EQ(Grid->GetRows(), 12);
    EXPECT_EQ(total(), 550);

    Grid->SetFocusCell(5, 1);
    key(VK_INSERT);
    ASSERT_EQ(Q->GetState(), dsInsert);
    Q->FieldByName(u"Amount")->SetAsInteger(5);
    Q->Post();
    ASSERT_EQ(Q->GetRecordCount(), 11);
    EXPECT_EQ(total(), 555) << "inserted";

    Grid->SetFocusCell(11, 1);
    key(VK_DOWN);
    ASSERT_EQ(Q->GetState(), dsInsert);
    Q->FieldByName(u"Amount")->SetAsInteger(7);
    Q->Post();
    ASSERT_EQ(Q->GetRecordCount(), 12);
    EXPECT_EQ(total(), 562) << "appended";

    Grid->SetFocusCell(12, 1);
    ASSERT_EQ(Q->GetRecNo(), 12);
    Q->Delete();
    ASSERT_EQ(Q->GetRecordCount(), 11);
    EXPECT_EQ(total(), 555) << "deleted";
    EXPECT_EQ(Grid->Cells(Grid->GetRows() - 1, 1)->GetText(), u"=SUM(B2:B12)");
}

// Sort and filter ranges laid out over the record rows cover every record as records come
// and go, as the footer's total does, and never reach into the footer.
TEST_F(BoundGridTest, TheRangesOverTheRecordRowsFollowTheRecords) {
    Ledger();
    Grid->SetSortBeginRow(1);
    Grid->SetSortEndRow(3);
    Grid->SetFilterBeginRow(1);
    Grid->SetFilterEndRow(3);
    Grid->SetOptions(Grid->GetOptions().Include(agoEditing).Include(agoCanInsert));
    Open();
    auto ranges = [this] {
        return std::vector<Integer>{Grid->GetSortBeginRow(), Grid->GetSortEndRow(), Grid->GetFilterBeginRow(),
                                    Grid->GetFilterEndRow()};
    };
    ASSERT_EQ(Grid->GetRows(), 12);
    EXPECT_EQ(ranges(), (std::vector<Integer>{1, 10, 1, 10})) << "opened";

    Grid->SetFocusCell(5, 1);
    SendMessage(Grid->GetHandle(), WM_KEYDOWN, VK_INSERT, 0);
    headless::Pump();
    ASSERT_EQ(Q->GetState(), dsInsert);
    Q->FieldByName(u"Amount")->SetAsInteger(5);
    Q->Post();
    ASSERT_EQ(Grid->GetRows(), 13);
    EXPECT_EQ(ranges(), (std::vector<Integer>{1, 11, 1, 11})) << "inserted";

    Grid->SetFocusCell(11, 1);
    Q->Delete();
    Q->Delete();
    ASSERT_EQ(Grid->GetRows(), 11);
    EXPECT_EQ(ranges(), (std::vector<Integer>{1, 9, 1, 9})) << "deleted";

    // The filter tests the last record and leaves the footer alone.
    Grid->Columns(1)->SetCustomFilter(fcIsGreaterThan, u"70", true);
    Grid->Columns(1)->FilterType = ftCustom;
    Grid->DoFilter();
    std::vector<Integer> shown;
    for (Integer r = 0; r < Grid->GetRows(); ++r)
        if (Grid->GetRowInfo(r)->Visible) shown.push_back(r);
    EXPECT_EQ(shown, (std::vector<Integer>{0, 9, 10}));
}

// A grid without a window (a report made in code) gets a row for every record, and its
// rows follow the records as they come and go.
TEST_F(BoundGridTest, AGridWithoutAWindowGetsARowForEveryRecord) {
    for (int i = 11; i <= 50; ++i)
        Db->ExecSQL(u"INSERT INTO Ledger (ID, Name, Amount) VALUES (?, ?, ?)",
                    {Variant(i), Variant(Utf8ToWide("n" + std::to_string(i))), Variant(i * 10)});
    TRyxGrid g(nullptr);
    g.SetRows(3);
    g.SetCols(2);
    g.SetTitleRows(1);
    g.SetFooterRows(1);
    g.Columns(0)->SetFieldName(u"Name");
    g.Columns(1)->SetFieldName(u"Amount");
    g.SetOptions(g.GetOptions().Include(agoAutoCalFormula));
    g.BeginUpdate();
    g.Cells(2, 1)->SetText(u"=SUM(B2:B99999)");
    g.EndUpdate();
    g.SetDataSource(Source.get());
    Q->GetSQL()->SetText(u"SELECT * FROM Ledger ORDER BY ID");
    Q->Open();
    ASSERT_FALSE(g.HandleAllocated());
    ASSERT_EQ(g.GetRows(), 52);
    EXPECT_EQ(WideToUtf8(g.GetCellText(50, 0)), "n50");
    EXPECT_EQ(g.Cells(51, 1)->GetFormulaValue().AsInteger(), 12750);

    Q->Last();
    Q->Delete();
    EXPECT_EQ(g.GetRows(), 51);
    EXPECT_EQ(g.Cells(50, 1)->GetFormulaValue().AsInteger(), 12250);
    Q->Append();
    Q->FieldByName(u"Amount")->SetAsInteger(1);
    Q->Post();
    EXPECT_EQ(g.GetRows(), 52);
    EXPECT_EQ(g.Cells(51, 1)->GetFormulaValue().AsInteger(), 12251);
    g.SetDataSource(nullptr);
}

TEST_F(BoundGridTest, DownOnTheLastRecordWithoutAppendingGoesOn) {
    Ledger();
    Grid->SetOptions(Grid->GetOptions().Exclude(agoCanAppend));
    Open();
    Grid->SetFocusCell(10, 0);
    SendMessage(Grid->GetHandle(), WM_KEYDOWN, VK_DOWN, 0);
    headless::Pump();
    EXPECT_EQ(Q->GetState(), dsBrowse);
    EXPECT_EQ(Grid->GetRows(), 12);
    EXPECT_EQ(Q->GetRecordCount(), 10);
}

// A grid never given a source answers every bound question without making a binding.
TEST_F(BoundGridTest, UnboundGridMakesNoBinding) {
    Ledger();
    Grid->SetDataSource(nullptr);
    Grid->SetMasterDataSource(nullptr);
    EXPECT_EQ(T(0, 0), "Title");
    EXPECT_EQ(T(1, 0), "");
    Grid->SetCellText(0, 0, u"Head");
    EXPECT_EQ(T(0, 0), "Head");
    EXPECT_EQ(Grid->GetDBNo(1, 0), -1);
    EXPECT_FALSE(Grid->IsDBCell(1, 0));
    EXPECT_FALSE(Grid->InDBBody(1, 0));
    EXPECT_FALSE(TCustomRyxGrid::TRecordSteps(*Grid).DownOnLastRecord());
    EXPECT_EQ(Grid->GetDataLink(), nullptr);
    EXPECT_EQ(Grid->ActiveBodyDataSet(), nullptr);
    EXPECT_EQ(Grid->GetBinding(), nullptr);

    Open();
    ASSERT_NE(Grid->GetBinding(), nullptr);
    EXPECT_EQ(Grid->GetDataSource(), Source.get());
    EXPECT_EQ(T(1, 0), "n1");
}

// Loading sets the body source aside: the link stays on it, and it comes back whole.
TEST_F(BoundGridTest, SourceSetAsideKeepsItsLink) {
    Ledger();
    Open();
    EXPECT_EQ(TCustomRyxGrid::TRecordSteps(*Grid).ExchangeDataSource(nullptr), Source.get());
    EXPECT_EQ(Grid->GetDataSource(), nullptr);
    EXPECT_EQ(Grid->GetDataLink()->GetDataSource(), Source.get());
    EXPECT_EQ(TCustomRyxGrid::TRecordSteps(*Grid).ExchangeDataSource(Source.get()), nullptr);
    EXPECT_EQ(Grid->GetDataSource(), Source.get());
    EXPECT_EQ(T(10, 0), "n10");
}

}  // namespace
}  // namespace tarvex::test
