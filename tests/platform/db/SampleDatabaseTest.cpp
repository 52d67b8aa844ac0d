// The sample tables the demo binds to, and the ledger used for speed measurements.
#include "DbTestUtil.h"

#include "platform/db/SampleDatabase.h"
#include "platform/rtl/TempDir.h"

using namespace tarvex;
using namespace tarvex::test;

// Creates the sample tables and the ledger, then reads them back through queries to check counts,
// field types and chosen values. The tables must exist before a query updates its field
// definitions, and the definitions must become fields before the lookup is added and the query
// opened. The last two tests turn to the query Q of DbTest, first reading forward only and then
// losing its database.
TEST_F(DbTest, SampleTablesOpenWithTypedFieldsAndALookup) {
    CreateSampleTables(Db.get(), 12);
    auto cats = MakeQuery(u"SELECT * FROM Categories");
    cats->Open();
    auto products = MakeQuery(u"SELECT * FROM Products ORDER BY ID");
    products->GetFieldDefs()->Update();
    for (int i = 0; i < products->GetFieldDefs()->GetCount(); ++i)
        products->GetFieldDefs()->GetItem(i)->CreateField(products.get(), products.get());
    auto* cat = new TWideStringField(products.get());
    cat->SetFieldName(u"Category");
    cat->SetFieldKind(fkLookup);
    cat->SetKeyFields(u"CategoryID");
    cat->SetLookupDataSet(cats.get());
    cat->SetLookupKeyFields(u"ID");
    cat->SetLookupResultField(u"Name");
    cat->SetDataSet(products.get());
    products->Open();
    EXPECT_EQ(products->GetRecordCount(), 12);
    EXPECT_EQ(products->FieldByName(u"Price")->GetDataType(), ftCurrency);
    EXPECT_EQ(products->FieldByName(u"InStock")->GetDataType(), ftBoolean);
    EXPECT_EQ(products->FieldByName(u"Added")->GetDataType(), ftDate);
    EXPECT_EQ(products->FieldByName(u"Photo")->GetDataType(), ftGraphic);
    EXPECT_EQ(products->FieldByName(u"Code")->GetDataType(), ftFixedChar);
    EXPECT_EQ(products->FieldByName(u"Name")->GetAsString(), u"铅笔 1");
    EXPECT_EQ(cat->GetAsString(), u"文具");
    auto* photo = static_cast<TBlobField*>(products->FieldByName(u"Photo"));
    std::string bmp = photo->GetBlobData();
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(bmp.size(), MakeSampleBitmap(16, 12, 0, 0, 0).size());
    // The field object stays the same and reads the new current record, so photo and cat need not
    // be fetched again.
    products->Next();
    EXPECT_TRUE(photo->GetIsNull());
    EXPECT_EQ(cat->GetAsString(), u"电器");
    // Made twice, the tables are replaced rather than doubled.
    products->Close();
    // Three records must remain, not fifteen. The fields made by hand survive the Close and serve
    // the second Open.
    CreateSampleTables(Db.get(), 3);
    products->Open();
    EXPECT_EQ(products->GetRecordCount(), 3);
}

TEST_F(DbTest, SampleDatabaseFileAndLedger) {
    TempDir dir;
    CreateSampleDatabase(dir.WPath("sample.db"), 5);
    // The order of declaration matters: q is destroyed before db, and db before dir, so the file
    // is let go before its directory object is destroyed.
    TSQLiteDatabase db(nullptr);
    db.SetFileName(dir.WPath("sample.db"));
    CreateLedgerTable(&db, u"Ledger", 1000);
    TSQLiteQuery q(nullptr);
    q.SetDatabase(&db);
    // The inner SELECT counts Products on its own, so one record carries both totals, 5 and 1000.
    q.GetSQL()->SetText(u"SELECT (SELECT count(*) FROM Products) AS P, count(*) AS L, sum(Amount) AS S FROM Ledger");
    q.Open();
    EXPECT_EQ(q.FieldByName(u"P")->GetAsInteger(), 5);
    EXPECT_EQ(q.FieldByName(u"L")->GetAsInteger(), 1000);
    q.Close();
    q.GetSQL()->SetText(u"SELECT * FROM Ledger WHERE ID = 2");
    q.Open();
    EXPECT_EQ(q.FieldByName(u"Posted")->GetAsString(), u"2024-01-03");
    EXPECT_EQ(q.FieldByName(u"Amount")->GetAsCurrency(), Currency::FromRaw(25000));
    EXPECT_EQ(q.FieldByName(u"Memo")->GetAsString(), u"凭证 2");
}

TEST_F(DbTest, AUnidirectionalQueryOnlyReadsForward) {
    Q->SetUniDirectional(true);
    Q->Open();
    EXPECT_TRUE(Q->IsUnidirectional());
    EXPECT_FALSE(Q->GetCanModify());
    // All five records can still be read, since Names needs only forward moves here; going back,
    // jumping to the end and editing throw.
    EXPECT_EQ(Names(Q.get()).size(), 5u);
    EXPECT_THROW(Q->Prior(), EDatabaseError);
    EXPECT_THROW(Q->Last(), EDatabaseError);
    EXPECT_THROW(Q->Edit(), EDatabaseError);
    // The query is closed before the mode is switched back.
    Q->Close();
    EXPECT_NO_THROW(Q->SetUniDirectional(false));
}

TEST_F(DbTest, FreeingTheDatabaseClosesItsQueries) {
    Q->Open();
    // Q outlives its database here. Freeing Db closes the query and clears its link, so a later
    // Open throws instead of reaching a freed object.
    Db.reset();
    EXPECT_FALSE(Q->GetActive());
    EXPECT_EQ(Q->GetDatabase(), nullptr);
    EXPECT_THROW(Q->Open(), EDatabaseError);
}
