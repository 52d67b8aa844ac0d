// Cells bound to fields of the grid's master dataset: text, check state and edit mask come
// from the field and go back into it; columns find their body fields by name.
#include "grid/GridFixture.h"

#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/SQLiteDataSet.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// Every test starts with one open query over an in-memory table with a single row, and with the
// grid's master source already pointing at it. Only the master role is set here, so a test that
// needs columns to find fields must also call SetDataSource.
class BindingTest : public GridTest {
protected:
    // The base SetUp comes first because Grid is used on the last line. The table must exist and
    // hold its row before the query opens.
    void SetUp() override {
        GridTest::SetUp();
        Db = std::make_unique<TSQLiteDatabase>(nullptr);
        Db->SetFileName(u":memory:");
        Db->Open();
        Db->ExecSQL(u"CREATE TABLE Bill (ID INTEGER PRIMARY KEY, Title VARCHAR(20), Paid BOOLEAN, Flag VARCHAR(1),"
                    u" Due DATE)");
        Db->ExecSQL(u"INSERT INTO Bill (ID, Title, Paid, Flag, Due) VALUES (1, 'Rent', 1, 'N', '2011-05-06')");
        Q = std::make_unique<TSQLiteQuery>(nullptr);
        Q->SetDatabase(Db.get());
        Q->GetSQL()->SetText(u"SELECT * FROM Bill");
        Source = std::make_unique<TDataSource>(nullptr);
        Source->SetDataSet(Q.get());
        Q->Open();
        Grid->SetMasterDataSource(Source.get());
    }
    // The grid lets go of both sources before they are freed, then source, query and database go
    // in that order, users before what they use. Resetting a pointer that a test has already
    // emptied does nothing, so tests may free Q or Source themselves.
    void TearDown() override {
        Grid->SetMasterDataSource(nullptr);
        Grid->SetDataSource(nullptr);
        Source.reset();
        Q.reset();
        Db.reset();
        GridTest::TearDown();
    }
    std::unique_ptr<TSQLiteDatabase> Db;
    std::unique_ptr<TSQLiteQuery> Q;
    std::unique_ptr<TDataSource> Source;
};

}  // namespace

TEST_F(BindingTest, TextComesFromAndGoesToTheMasterField) {
    TCellInfo* c = Cell(0, 0);
    // Once the field name is set, this text no longer shows: GetText answers "Rent" from the row.
    c->SetText(u"local");
    c->SetFieldName(u"Title");
    EXPECT_EQ(Grid->MasterDBField(0, 0), Q->FieldByName(u"Title"));
    EXPECT_EQ(c->GetText(), u"Rent");
    // Writing through the cell puts the dataset into edit state, and the new value is read back
    // from the field without a post.
    c->SetText(u"Water");
    EXPECT_EQ(Q->GetState(), dsEdit);
    EXPECT_EQ(Q->FieldByName(u"Title")->GetAsString(), u"Water");
    EXPECT_EQ(c->GetText(), u"Water");
}

TEST_F(BindingTest, NameWithoutAFieldGivesAnEmptyText) {
    TCellInfo* c = Cell(0, 1);
    c->SetText(u"kept");
    c->SetFieldName(u"NoSuchField");
    EXPECT_EQ(c->GetText(), u"");
    Grid->SetMasterDataSource(nullptr);
    EXPECT_EQ(c->GetText(), u"");   // still a bound name
}

TEST_F(BindingTest, CheckStateOfBooleanAndTextFields) {
    TCellInfo* paid = Cell(1, 0);
    paid->SetFieldName(u"Paid");
    EXPECT_TRUE(paid->GetChecked());
    paid->SetCellType(ctCheckBox);
    paid->SetChecked(false);
    EXPECT_FALSE(Q->FieldByName(u"Paid")->GetAsBoolean());

    TCellInfo* flag = Cell(1, 1);
    flag->SetFieldName(u"Flag");
    flag->SetValueChecked(u"Y");
    flag->SetValueUnChecked(u"N");
    EXPECT_FALSE(flag->GetChecked());
    flag->SetChecked(true);
    EXPECT_EQ(Q->FieldByName(u"Flag")->GetAsString(), u"Y");
    EXPECT_TRUE(flag->GetChecked());

    // The field holds "Y" by now, yet this cell has no differing checked and unchecked texts to
    // compare it with, so its own state, false, is the answer.
    TCellInfo* same = Cell(1, 2);
    same->SetFieldName(u"Flag");   // equal texts: the stored state counts
    EXPECT_FALSE(same->GetChecked());
}

TEST_F(BindingTest, MaskIsTheFieldsEditMask) {
    TCellInfo* c = Cell(2, 0);
    c->SetFieldName(u"Title");
    c->SetMask(u"AAA");
    EXPECT_EQ(Q->FieldByName(u"Title")->GetEditMask(), u"AAA");
    EXPECT_EQ(c->GetMask(), u"AAA");
    // The mask went to the field alone; the cell's own record keeps an empty one.
    EXPECT_EQ(c->GetData()->Text(&TCellTexts::Mask), u"");
}

TEST_F(BindingTest, ColumnFindsItsBodyFieldAndForgetsItWhenTheDataSetGoes) {
    Grid->SetDataSource(Source.get());
    Column(1)->SetFieldName(u"Due");
    EXPECT_EQ(Column(1)->GetField(), Q->FieldByName(u"Due"));
    Column(2)->SetFieldName(u"Missing");
    EXPECT_EQ(Column(2)->GetField(), nullptr);
    // Source and grid are still alive here, so the column must drop the field it found earlier
    // instead of keeping a dangling pointer.
    Q.reset();   // frees its fields
    EXPECT_EQ(Column(1)->GetField(), nullptr);
}

TEST_F(BindingTest, FreedDataSourceIsForgotten) {
    Grid->SetDataSource(Source.get());
    // One object fills both roles, so freeing it has to clear both pointers.
    Source.reset();
    EXPECT_EQ(Grid->GetDataSource(), nullptr);
    EXPECT_EQ(Grid->GetMasterDataSource(), nullptr);
}

TEST_F(BindingTest, DefaultTypeOfABoundCell) {
    Cell(3, 0)->SetFieldName(u"Paid");
    Cell(3, 1)->SetFieldName(u"Due");
    Cell(3, 2)->SetFieldName(u"Flag");
    Cell(3, 3)->SetFieldName(u"Title");
    EXPECT_EQ(Grid->GetDefaultCellType(3, 0), ctCheckBox);
    EXPECT_EQ(Grid->GetDefaultCellType(3, 1), ctDate);
    EXPECT_EQ(Grid->GetDefaultCellType(3, 2), ctEdit);
    // Different checked and unchecked texts make any bound field a check box.
    Column(2)->SetValueChecked(u"Y");
    // Column 2 now has "Y" against "N", which turns the bound cell (3, 2) from an edit into a
    // check box.
    Column(2)->SetValueUnChecked(u"N");
    EXPECT_EQ(Grid->GetDefaultCellType(3, 2), ctCheckBox);
    // A type set on the column wins over the one derived from the field.
    Column(3)->SetCellType(ctMemo);
    EXPECT_EQ(Grid->GetDefaultCellType(3, 3), ctMemo);
    EXPECT_EQ(Grid->GetDefaultCellType(2, 2), ctEdit);   // an unbound cell: its column's type
}
