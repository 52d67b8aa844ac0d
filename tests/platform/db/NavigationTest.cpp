// Opening, closing and moving through a query's records.
#include "DbTestUtil.h"

#include "platform/rtl/StringList.h"

using namespace tarvex;
using namespace tarvex::test;

// Runs queries over the People table, whose records 1 to 5 are 张三, 李四, 王五, Anna and Bob; a record
// number expected in one test can be read back to a name through that order. Open builds the
// fields and stands on record 1, moves and searches shift the current record, and FieldByName
// reads whatever record is current. Tests that need other SQL make their own query with MakeQuery.
// Closing frees the fields that Open made, so a field pointer from before Close must not be used
// after it.
TEST_F(DbTest, OpenMakesFieldsFromTheColumnsAndCloseFreesThem) {
    Q->Open();
    EXPECT_TRUE(Q->GetActive());
    EXPECT_EQ(Q->GetState(), dsBrowse);
    ASSERT_EQ(Q->GetFieldCount(), 13);
    EXPECT_EQ(Q->GetRecordCount(), 5);
    EXPECT_EQ(Q->GetFields()->GetField(1)->GetFieldName(), u"Name");
    EXPECT_TRUE(Q->GetBof());
    EXPECT_FALSE(Q->GetEof());
    // The column is declared as Name; field names are matched without regard to case.
    EXPECT_EQ(Q->FieldByName(u"name")->GetAsString(), u"张三");
    TStringList names;
    Q->GetFieldNames(&names);
    EXPECT_EQ(names.GetCount(), 13);
    // The list counts from zero, so 12 is the last of the 13 columns.
    EXPECT_EQ(names.Get(12), u"Dept");
    Q->Close();
    EXPECT_EQ(Q->GetState(), dsInactive);
    EXPECT_EQ(Q->GetFieldCount(), 0);
}

TEST_F(DbTest, FieldTypesFollowTheDeclaredColumnTypes) {
    Q->Open();
    struct {
        const char16_t* Name;
        TFieldType Type;
    } cases[] = {{u"ID", ftInteger},   {u"Name", ftString},  {u"Age", ftSmallint},  {u"Salary", ftCurrency},
                 {u"Active", ftBoolean}, {u"Born", ftDate},  {u"Seen", ftDateTime}, {u"Alarm", ftTime},
                 {u"Height", ftFloat}, {u"Notes", ftMemo},   {u"Photo", ftGraphic}, {u"Data", ftBlob}};
    for (auto& c : cases) EXPECT_EQ(Q->FieldByName(c.Name)->GetDataType(), c.Type) << WideToUtf8(c.Name);
    EXPECT_EQ(Q->FieldByName(u"Name")->GetSize(), 30);
    EXPECT_TRUE(Q->FieldByName(u"Name")->GetRequired());
    EXPECT_FALSE(Q->FieldByName(u"ID")->GetRequired());
    EXPECT_NE(dynamic_cast<TCurrencyField*>(Q->FieldByName(u"Salary")), nullptr);
    EXPECT_NE(dynamic_cast<TGraphicField*>(Q->FieldByName(u"Photo")), nullptr);
    EXPECT_NE(dynamic_cast<TMemoField*>(Q->FieldByName(u"Notes")), nullptr);
}

// Money and decimal columns with sizes, and names the engine reads by its affinity rules, are
// number fields; a decimal declared with more places than money holds keeps every one.
TEST_F(DbTest, SizedAndUnusualNumericTypesGiveNumberFields) {
    Db->ExecSQL(u"CREATE TABLE Sums (ID INTEGER PRIMARY KEY, A DECIMAL(10,2), B MONEY(19,4), C NUMERIC(10,2),"
                u" D DECIMAL(18,6), E DEC(8, 3), F NUMBER, G UNSIGNED BIG INT, H DOUBLE PRECISION)");
    Db->ExecSQL(u"INSERT INTO Sums VALUES (1, 22.75, 22.75, 22.75, 1.123456, 22.75, 22.75, 7, 22.75)");
    auto q = MakeQuery(u"SELECT * FROM Sums");
    q->Open();
    const struct {
        const char16_t* Name;
        TFieldType Type;
        // Both the type name and the number of places decide. A with two places and B with four
        // become currency, while D has six and stays a float so that 1.123456 is not rounded. C
        // has the same size as A but is NUMERIC, and is a float too.
        double Value;
    } cases[] = {{u"A", ftCurrency, 22.75}, {u"B", ftCurrency, 22.75}, {u"C", ftFloat, 22.75},
                 {u"D", ftFloat, 1.123456}, {u"E", ftFloat, 22.75},    {u"F", ftFloat, 22.75},
                 {u"G", ftLargeint, 7},     {u"H", ftFloat, 22.75}};
    for (const auto& c : cases) {
        EXPECT_EQ(q->FieldByName(c.Name)->GetDataType(), c.Type) << WideToUtf8(c.Name);
        EXPECT_DOUBLE_EQ(q->FieldByName(c.Name)->GetAsFloat(), c.Value) << WideToUtf8(c.Name);
    }
}

TEST_F(DbTest, UndeclaredAndComputedColumnsTakeTheKindOfTheirValues) {
    auto q = MakeQuery(u"SELECT Name, Age * 2 AS Twice, Height + 0.5 AS H, 'x' || Name AS Tag FROM People");
    q->Open();
    // An expression has no declared type, so the value decides: Age * 2 is an integer and gives
    // ftLargeint, although Age itself is ftSmallint.
    EXPECT_EQ(q->FieldByName(u"Twice")->GetDataType(), ftLargeint);
    EXPECT_EQ(q->FieldByName(u"Tag")->GetDataType(), ftWideString);
    EXPECT_EQ(q->FieldByName(u"Twice")->GetAsInteger(), 42);
    // Only the computed column is locked; Name comes straight from the table, so the query as a
    // whole can still be edited.
    EXPECT_TRUE(q->FieldByName(u"Twice")->GetReadOnly());
    EXPECT_FALSE(q->FieldByName(u"Name")->GetReadOnly());
    EXPECT_TRUE(q->GetCanModify());
}

TEST_F(DbTest, FieldByNameRaisesAndFindFieldAnswersNil) {
    Q->Open();
    EXPECT_EQ(Q->FindField(u"Nope"), nullptr);
    try {
        Q->FieldByName(u"Nope");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.GetMessage(), u"Field 'Nope' not found");
    }
    // Once the dataset has a name, its messages start with it.
    Q->SetName(u"Query1");
    try {
        Q->FieldByName(u"Nope");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.GetMessage(), u"Query1: Field 'Nope' not found");
    }
}

TEST_F(DbTest, NavigationMovesThroughEveryRecord) {
    Q->Open();
    EXPECT_EQ(Names(Q.get()), (std::vector<std::string>{"张三", "李四", "王五", "Anna", "Bob"}));
    // Names has walked past the last record, so Eof is already set before Last is called.
    EXPECT_TRUE(Q->GetEof());
    Q->Last();
    EXPECT_TRUE(Q->GetEof());
    EXPECT_EQ(Q->GetRecNo(), 5);
    Q->Prior();
    EXPECT_EQ(Q->FieldByName(u"Name")->GetAsString(), u"Anna");
    EXPECT_FALSE(Q->GetEof());
    Q->First();
    // Prior on the first record does not throw; it sets Bof and stays on record 1.
    Q->Prior();
    EXPECT_TRUE(Q->GetBof());
    EXPECT_EQ(Q->GetRecNo(), 1);
}

TEST_F(DbTest, MoveByAnswersTheDistanceItMoved) {
    Q->Open();
    struct {
        int By, Moved, RecNo;
    } steps[] = {{2, 2, 3}, {10, 2, 5}, {1, 0, 5}, {-3, -3, 2}, {-5, -1, 1}, {-1, 0, 1}, {0, 0, 1}};
    for (auto& s : steps) {
        EXPECT_EQ(Q->MoveBy(s.By), s.Moved) << s.By;
        EXPECT_EQ(Q->GetRecNo(), s.RecNo) << s.By;
    }
}

TEST_F(DbTest, RecNoCanBeSet) {
    Q->Open();
    Q->SetRecNo(4);
    EXPECT_EQ(Q->FieldByName(u"Name")->GetAsString(), u"Anna");
    // A number past the end is brought back to the last record, 5.
    Q->SetRecNo(99);
    EXPECT_EQ(Q->GetRecNo(), 5);
}

TEST_F(DbTest, EmptyResultIsBofAndEofWithNullFields) {
    auto q = MakeQuery(u"SELECT * FROM People WHERE ID > 100");
    q->Open();
    EXPECT_TRUE(q->IsEmpty());
    EXPECT_TRUE(q->GetBof());
    EXPECT_TRUE(q->GetEof());
    EXPECT_EQ(q->GetRecordCount(), 0);
    // Without records there is no current one, so the number is -1 rather than 0. The fields still
    // exist and read as null.
    EXPECT_EQ(q->GetRecNo(), -1);
    EXPECT_TRUE(q->FieldByName(u"Name")->GetIsNull());
    EXPECT_EQ(q->MoveBy(1), 0);
    EXPECT_THROW(q->Delete(), EDatabaseError);
}

TEST_F(DbTest, BookmarksReturnToTheirRecord) {
    Q->Open();
    Q->MoveBy(2);
    TBookmark b = Q->GetBookmark();
    EXPECT_TRUE(Q->BookmarkValid(b));
    Q->Last();
    Q->GotoBookmark(b);
    EXPECT_EQ(Q->FieldByName(u"Name")->GetAsString(), u"王五");
    TBookmark first;
    Q->First();
    first = Q->GetBookmark();
    // Bookmarks compare by the position of their records: record 1 comes before record 3, so the
    // answer is negative.
    EXPECT_LT(Q->CompareBookmarks(first, b), 0);
    Q->SetBookmark(b);
    // A bookmark belongs to its record, not to a position. Anna moves up to third place after the
    // delete, yet the bookmark does not pass to her; it becomes invalid and going to it throws.
    Q->Delete();
    EXPECT_FALSE(Q->BookmarkValid(b));
    EXPECT_THROW(Q->GotoBookmark(b), EDatabaseError);
    Q->FreeBookmark(b);
    EXPECT_TRUE(b.empty());
}

TEST_F(DbTest, LocateFindsByOneOrSeveralFields) {
    Q->Open();
    EXPECT_TRUE(Q->Locate(u"Name", u"anna", {loCaseInsensitive}));
    EXPECT_EQ(Q->GetRecNo(), 4);
    EXPECT_FALSE(Q->Locate(u"Name", u"anna", {}));
    EXPECT_TRUE(Q->Locate(u"Name", u"王", {loPartialKey}));
    EXPECT_EQ(Q->GetRecNo(), 3);
    // Values pair with the field names in order, so this asks for Dept 2 and Age 25. Dept 2 alone
    // would also fit 张三 and 王五.
    EXPECT_TRUE(Q->Locate(u"Dept;Age", VarArrayOf({2, 25}), {}));
    EXPECT_EQ(Q->FieldByName(u"Name")->GetAsString(), u"Bob");
    // Several result fields come back as one array in the order they were named, counted from
    // zero.
    Variant v = Q->Lookup(u"ID", 2, u"Name;Age");
    EXPECT_EQ(v[0].AsWideString(), u"李四");
    EXPECT_EQ(v[1].AsInteger(), 22);
    EXPECT_EQ(Q->GetRecNo(), 5);   // Lookup leaves the current record
    EXPECT_TRUE(VarIsNull(Q->Lookup(u"ID", 99, u"Name")));
    // Bob is the last record, but Eof is set only when a move tries to go beyond him.
    Q->Next();
    EXPECT_TRUE(Q->GetEof());
}

TEST_F(DbTest, RefreshShowsOtherWritersChangesAndKeepsTheRecord) {
    Q->Open();
    Q->MoveBy(3);
    Db->ExecSQL(u"UPDATE People SET Name = 'Ann' WHERE ID = 4");
    Db->ExecSQL(u"DELETE FROM People WHERE ID = 1");
    Q->Refresh();
    EXPECT_EQ(Q->FieldByName(u"Name")->GetAsString(), u"Ann");
    // The record is found again by identity: Anna was fourth, and with ID 1 deleted she is third.
    EXPECT_EQ(Q->GetRecNo(), 3);
    EXPECT_EQ(Q->GetRecordCount(), 4);
}

TEST_F(DbTest, ParametersBindByName) {
    auto q = MakeQuery(u"SELECT Name FROM People WHERE Dept = :dept AND Name <> ':skip' ORDER BY ID");
    // The quoted ':skip' is plain text, so dept is the only parameter. Its name is matched without
    // regard to case, as DEPT shows.
    ASSERT_EQ(q->GetParams()->GetCount(), 1);
    q->ParamByName(u"DEPT")->SetValue(1);
    q->Open();
    EXPECT_EQ(Names(q.get()), (std::vector<std::string>{"李四", "Anna"}));
    EXPECT_THROW(q->ParamByName(u"skip"), EDatabaseError);
}

TEST_F(DbTest, ChangingTheSqlClosesTheDataset) {
    Q->Open();
    Q->GetSQL()->SetText(u"SELECT Name FROM People");
    // The old fields no longer fit the new text, so the query closes itself; the next Open builds
    // a single field.
    EXPECT_FALSE(Q->GetActive());
    Q->Open();
    EXPECT_EQ(Q->GetFieldCount(), 1);
}

TEST_F(DbTest, FieldDefsCanBeReadWhileClosed) {
    TStringList names;
    Q->GetFieldNames(&names);
    EXPECT_EQ(names.GetCount(), 13);
    // Update reads the column definitions without opening the query, which lets fields be created
    // before Open.
    Q->GetFieldDefs()->Update();
    EXPECT_FALSE(Q->GetActive());
    ASSERT_EQ(Q->GetFieldDefs()->GetCount(), 13);
    EXPECT_EQ(Q->GetFieldDefs()->GetItem(3)->DataType, ftCurrency);
}

TEST_F(DbTest, OpenAndScrollEventsArriveInOrder) {
    std::vector<std::string> log;
    Q->BeforeOpen = [&](TDataSet*) { log.push_back("BeforeOpen"); };
    Q->AfterOpen = [&](TDataSet*) { log.push_back("AfterOpen"); };
    Q->BeforeScroll = [&](TDataSet*) { log.push_back("BeforeScroll"); };
    Q->AfterScroll = [&](TDataSet*) { log.push_back("AfterScroll"); };
    Q->BeforeClose = [&](TDataSet*) { log.push_back("BeforeClose"); };
    Q->AfterClose = [&](TDataSet*) { log.push_back("AfterClose"); };
    Q->Open();
    Q->Next();
    Q->Close();
    // Open gives AfterScroll without BeforeScroll, because there is no earlier record to leave.
    // Next gives both, and Close gives neither.
    EXPECT_EQ(log, (std::vector<std::string>{"BeforeOpen", "AfterOpen", "AfterScroll", "BeforeScroll", "AfterScroll",
                                             "BeforeClose", "AfterClose"}));
}
