// A record the user is typing into a bound grid is pending until it is stored: a total over
// the records counts what the database holds, and a record refused for an empty required
// column says so in the grid's own words.
#include <gtest/gtest.h>

#include <string>

#include "exchange/BoundGridFixture.h"
#include "platform/user/MessageBox.h"
#include "platform/user/VirtualKeys.h"

namespace tarvex::test {
namespace {

class PendingRecords : public BoundGridTest {
protected:
    // Items (ID, Name NOT NULL, Qty) with quantities 10, 20 and 30, in a grid with a title row
    // naming the columns and a footer totalling the quantities.
    void SetUp() override {
        BoundGridTest::SetUp();
        Grid->SetBounds(0, 0, 760, 540);
        Grid->SetOptions(Grid->GetOptions().Include(agoEditing).Include(agoCanInsert).Include(agoCanAppend)
                             .Include(agoAutoCalFormula));
        Db->ExecSQL(u"CREATE TABLE Items (ID INTEGER PRIMARY KEY, Name VARCHAR(20) NOT NULL, Qty INTEGER)");
        Db->ExecSQL(u"INSERT INTO Items (Name, Qty) VALUES ('a', 10), ('b', 20), ('c', 30)");
    }
    void Layout(Integer Rows = 6) {
        Grid->BeginUpdate();
        Grid->SetRows(Rows);
        Grid->SetCols(2);
        Grid->SetTitleRows(1);
        Grid->SetFooterRows(1);
        Column(0)->SetFieldName(u"Name");
        Column(1)->SetFieldName(u"Qty");
        Cell(0, 0)->SetText(u"品名");
        Cell(0, 1)->SetText(u"数量");
        Cell(Rows - 1, 1)->SetText(u"=SUM(B2:B99999)");
        Grid->EndUpdate();
        Open(u"SELECT * FROM Items ORDER BY ID");
        Focus();
    }
    void Focus() {
        Grid->SetFocus();
        headless::Pump();
        MessageBoxResponder().Clear();
    }
    int Total() {
        const Variant v = Grid->Cells(Grid->GetRows() - 1, 1)->GetFormulaValue();
        EXPECT_FALSE(VarIsStr(v)) << WideToUtf8(v.AsWideString());
        return VarIsStr(v) ? -1 : v.AsInteger();
    }
    void Click(Integer R, Integer C) {
        const TRect r = Grid->GetCellRect(R, C);
        headless::Click(Grid->GetHandle(), TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}, imbLeft, 0);
        headless::Pump();
    }
    // What the database holds: the records and their quantities.
    std::string Stored() { return Query("SELECT count(*) || ' records, ' || CAST(total(Qty) AS INTEGER) FROM Items"); }
    std::vector<std::string> Boxes() {
        std::vector<std::string> shown;
        for (const TMessageBoxRecord& m : MessageBoxResponder().Shown())
            shown.push_back(WideToUtf8(m.Caption) + ": " + WideToUtf8(m.Text));
        return shown;
    }
};

// Insert, a quantity typed, the row left without a name: the user is told which column to
// fill, the record stays pending on that cell, and the total is what the database holds.
TEST_F(PendingRecords, ARecordLeftWithoutItsNameIsRefusedInTheGridsWords) {
    Layout();
    Grid->SetFocusCell(2, 1);
    Key(VK_INSERT);
    ASSERT_EQ(Q->GetState(), dsInsert);
    Type(u"99");
    Key(VK_RETURN);   // stores the quantity and moves down, leaving the record
    EXPECT_EQ(Boxes(), std::vector<std::string>{"提示: “品名”不能为空"});
    EXPECT_EQ(Q->GetState(), dsInsert);
    EXPECT_EQ(Grid->GetRow(), 2);
    EXPECT_EQ(Grid->GetCol(), 0) << "the empty cell is the one to fill";
    EXPECT_EQ(Grid->GetCellText(2, 1), u"99");
    EXPECT_EQ(Stored(), "3 records, 60");
    EXPECT_EQ(Total(), 60);

    // Refused as often as it is left: by a click on another record, by Insert.
    MessageBoxResponder().Clear();
    Click(1, 1);
    Key(VK_INSERT);
    EXPECT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Q->GetState(), dsInsert);
    EXPECT_EQ(Grid->GetRows(), 1 + 4 + 1) << "one pending record, no second";
    EXPECT_EQ(Total(), 60);

    // Named, it is stored as the user leaves it, and counts from then on.
    Grid->SetFocusCell(2, 0);
    headless::Pump();
    Type(u"新品");
    Key(VK_RETURN);
    EXPECT_EQ(Q->GetState(), dsBrowse);
    EXPECT_EQ(Stored(), "4 records, 159");
    EXPECT_EQ(Total(), 159);
    EXPECT_EQ(Boxes().size(), 2u);
}

// A record being inserted counts once it is stored, as the user leaves it.
TEST_F(PendingRecords, ARecordBeingInsertedCountsOnceStored) {
    Layout();
    Grid->SetFocusCell(2, 1);
    Key(VK_INSERT);
    ASSERT_EQ(Q->GetState(), dsInsert);
    Type(u"99");
    Key(VK_RETURN);
    Grid->SetFocusCell(2, 0);
    headless::Pump();
    EXPECT_EQ(Grid->GetCellText(2, 1), u"99");
    EXPECT_EQ(Total(), 60);
    Type(u"新品");
    Key(VK_RETURN);   // stores the name and moves down, leaving the record
    EXPECT_EQ(Q->GetState(), dsBrowse);
    EXPECT_EQ(Stored(), "4 records, 159");
    EXPECT_EQ(Total(), 159);
}

// A changed figure counts once it is stored; the change given up never counted.
TEST_F(PendingRecords, AChangedFigureCountsOnceStored) {
    Layout();
    Grid->SetMoveDirEnter(mdNone);
    Grid->SetFocusCell(1, 1);
    Type(u"15");
    Key(VK_RETURN);   // stays on the record
    ASSERT_EQ(Q->GetState(), dsEdit);
    EXPECT_EQ(Grid->GetCellText(1, 1), u"15");
    EXPECT_EQ(Total(), 60);
    Key(VK_ESCAPE);
    Grid->SetFocusCell(3, 1);
    headless::Pump();
    EXPECT_EQ(Stored(), "3 records, 60");
    EXPECT_EQ(Total(), 60);

    Grid->SetFocusCell(1, 1);
    Type(u"15");
    Key(VK_RETURN);
    EXPECT_EQ(Total(), 60);
    Grid->SetFocusCell(3, 1);
    headless::Pump();
    EXPECT_EQ(Stored(), "3 records, 65");
    EXPECT_EQ(Total(), 65);
    EXPECT_TRUE(Boxes().empty());
}

// A total laid out to reach past any number of records keeps to them also when the layout
// has as many rows as the records need.
TEST_F(PendingRecords, ATotalKeepsToTheRecordsOfALayoutThatFitsThem) {
    Layout(5);
    ASSERT_EQ(Grid->GetRows(), 5);
    EXPECT_EQ(Grid->Cells(4, 1)->GetText(), u"=SUM(B2:B4)");
    EXPECT_EQ(Total(), 60);
}

// Without title rows the column is named by its title, made from the field's label.
TEST_F(PendingRecords, WithoutTitleRowsTheColumnIsNamedByItsTitle) {
    Q->GetSQL()->SetText(u"SELECT * FROM Items ORDER BY ID");
    Q->Open();
    Q->FieldByName(u"Name")->SetDisplayLabel(u"名称");
    Grid->SetDataSource(Source.get());
    ASSERT_EQ(Column(1)->GetTitle()->GetCaption(), u"名称");
    Focus();
    Grid->SetFocusCell(0, 2);
    Key(VK_INSERT);
    ASSERT_EQ(Q->GetState(), dsInsert);
    Type(u"5");
    Key(VK_RETURN);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"提示: “名称”不能为空"});
    EXPECT_EQ(Stored(), "3 records, 60");
}

}  // namespace
}  // namespace tarvex::test
