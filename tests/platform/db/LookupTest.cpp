// Lookup and calculated fields.
#include "DbTestUtil.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// Joins the query Q to a second table, Depts, and checks fields whose values are worked out
// instead of stored. SetUp opens Depts and gives Q its fields by hand while Q is still closed, so
// each test can alter the lookup or add a field before it calls Open. From then on a change to
// Dept or Name in the current record shows at once in the fields that depend on it.
class LookupTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Db->ExecSQL(u"CREATE TABLE Depts (DeptID INTEGER PRIMARY KEY, Title TEXT)");
        Db->ExecSQL(u"INSERT INTO Depts VALUES (1, '财务部'), (2, 'Sales'), (3, 'Empty')");
        Depts = MakeQuery(u"SELECT * FROM Depts");
        Depts->Open();
        // Every data field, then the lookup field.
        Q->GetFieldDefs()->Update();
        for (int i = 0; i < Q->GetFieldDefs()->GetCount(); ++i) Q->GetFieldDefs()->GetItem(i)->CreateField(Q.get(), Q.get());
        DeptName = new TWideStringField(Q.get());
        DeptName->SetFieldName(u"DeptName");
        DeptName->SetFieldKind(fkLookup);
        // Dept of the current record is matched with DeptID in Depts, and Title of the match is
        // the value: Dept 2 reads as 'Sales'.
        DeptName->SetKeyFields(u"Dept");
        DeptName->SetLookupDataSet(Depts.get());
        DeptName->SetLookupKeyFields(u"DeptID");
        DeptName->SetLookupResultField(u"Title");
        DeptName->SetDataSet(Q.get());
    }

    std::unique_ptr<TSQLiteQuery> Depts;
    TField* DeptName = nullptr;
};

}  // namespace

TEST_F(LookupTest, LookupFieldsShowTheResultOfTheirKey) {
    Q->Open();
    EXPECT_TRUE(DeptName->GetLookup());
    EXPECT_EQ(Names(Q.get(), u"DeptName"), (std::vector<std::string>{"Sales", "财务部", "Sales", "财务部", "Sales"}));
    EXPECT_FALSE(DeptName->GetCanModify());
    EXPECT_TRUE(Q->FieldByName(u"Dept")->GetCanModify());
}

TEST_F(LookupTest, ChangingTheKeyChangesTheLookupValue) {
    Q->Open();
    Q->Edit();
    Q->FieldByName(u"Dept")->SetAsInteger(3);
    EXPECT_EQ(DeptName->GetAsString(), u"Empty");
    // No department has the key 9, so the lookup gives null and does not keep the earlier title.
    Q->FieldByName(u"Dept")->SetAsInteger(9);
    EXPECT_TRUE(DeptName->GetIsNull());
    DeptName->SetAsString(u"财务部");   // written through the key
    EXPECT_EQ(Q->FieldByName(u"Dept")->GetAsInteger(), 1);
    // A title without a match throws and leaves Dept at 1, which is why the title still holds
    // after Post.
    EXPECT_THROW(DeptName->SetAsString(u"Nowhere"), EDatabaseError);
    Q->Post();
    EXPECT_EQ(DeptName->GetAsString(), u"财务部");
}

TEST_F(LookupTest, IncompleteLookupsAreRefusedAtOpen) {
    DeptName->SetLookupResultField(u"");
    EXPECT_THROW(Q->Open(), EDatabaseError);
    EXPECT_FALSE(Q->GetActive());
}

TEST_F(LookupTest, FreeingTheLookupDatasetLeavesNull) {
    Q->Open();
    // DeptName was made by hand, so it outlives Close and can be asked for its dataset after Depts
    // is gone.
    Q->Close();
    Depts.reset();
    EXPECT_EQ(DeptName->GetLookupDataSet(), nullptr);
}

TEST_F(LookupTest, CalculatedFieldsAreFilledByOnCalcFields) {
    auto* label = new TWideStringField(Q.get());
    label->SetFieldName(u"Label");
    label->SetFieldKind(fkCalculated);
    label->SetDataSet(Q.get());
    int calls = 0;
    Q->OnCalcFields = [&](TDataSet* ds) {
        // Only a count above zero is checked, so the number of recalculations may change freely.
        ++calls;
        EXPECT_EQ(ds->GetState(), dsCalcFields);
        ds->FieldByName(u"Label")->SetAsString(ds->FieldByName(u"Name")->GetAsString() + u"/" +
                                               ds->FieldByName(u"DeptName")->GetAsString());
    };
    Q->Open();
    EXPECT_EQ(label->GetAsString(), u"张三/Sales");
    EXPECT_FALSE(label->GetCanModify());
    Q->Edit();
    Q->FieldByName(u"Name")->SetAsString(u"X");
    EXPECT_EQ(label->GetAsString(), u"X/Sales");   // recalculated as the record changes
    Q->Cancel();
    EXPECT_EQ(label->GetAsString(), u"张三/Sales");
    EXPECT_GT(calls, 0);
}
