// Editing, inserting, appending, posting, cancelling and deleting, written back to the
// database.
#include "DbTestUtil.h"

#include "platform/rtl/TempDir.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// Opens Q with thirteen of its events hooked, each adding its own name to Log. Tests compare Log
// with the expected order of events, and use Stored to tell what reached the table from what Q
// merely holds in its records.
class EditTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        const char* names[] = {"BeforeEdit", "AfterEdit", "BeforeInsert", "AfterInsert", "BeforePost", "AfterPost",
                               "BeforeCancel", "AfterCancel", "BeforeDelete", "AfterDelete", "BeforeScroll",
                               "AfterScroll", "OnNewRecord"};
        // Runs parallel to names: events[i] logs names[i], so an event added to one list needs its
        // name at the same place in the other.
        TDataSetNotifyEvent* events[] = {&Q->BeforeEdit, &Q->AfterEdit, &Q->BeforeInsert, &Q->AfterInsert,
                                         &Q->BeforePost, &Q->AfterPost, &Q->BeforeCancel, &Q->AfterCancel,
                                         &Q->BeforeDelete, &Q->AfterDelete, &Q->BeforeScroll, &Q->AfterScroll,
                                         &Q->OnNewRecord};
        for (size_t i = 0; i < std::size(names); ++i) {
            // The handler captures this copy by value, since it is called long after the loop has
            // ended.
            std::string n = names[i];
            *events[i] = [this, n](TDataSet*) { Log.push_back(n); };
        }
        Q->Open();
        // Whatever the opening logged is dropped, so a test starts with an empty list.
        Log.clear();
    }

    // A fresh look at the table, as another reader sees it.
    std::vector<std::string> Stored(const WideString& Where = u"1=1") {
        // A separate query reads the table itself, not the records held by Q. Where is pasted in
        // as SQL text and must be a full condition; the default 1=1 selects every record.
        auto q = MakeQuery(u"SELECT Name FROM People WHERE " + Where + u" ORDER BY ID");
        q->Open();
        return Names(q.get());
    }

    std::vector<std::string> Log;
};

}  // namespace

TEST_F(EditTest, EditAndPostWriteTheRecord) {
    Q->MoveBy(1);
    // The move has logged its scroll events, which would otherwise stand before BeforeEdit in the
    // expected list.
    Log.clear();
    Q->Edit();
    EXPECT_EQ(Q->GetState(), dsEdit);
    // Entering the edit state is no change yet; the first write to a field sets Modified.
    EXPECT_FALSE(Q->GetModified());
    Q->FieldByName(u"Name")->SetAsString(u"李四四");
    EXPECT_TRUE(Q->GetModified());
    Q->Post();
    EXPECT_EQ(Q->GetState(), dsBrowse);
    EXPECT_EQ(Log, (std::vector<std::string>{"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost"}));
    EXPECT_EQ(Q->FieldByName(u"Name")->GetAsString(), u"李四四");
    // The line above reads the record held by Q, this one the row in the table. Both must show the
    // new name.
    EXPECT_EQ(Stored(u"ID = 2"), (std::vector<std::string>{"李四四"}));
}

TEST_F(EditTest, CancelDropsTheChange) {
    Q->Edit();
    Q->FieldByName(u"Name")->SetAsString(u"changed");
    Q->Cancel();
    EXPECT_EQ(Log, (std::vector<std::string>{"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel"}));
    EXPECT_EQ(Q->FieldByName(u"Name")->GetAsString(), u"张三");
    EXPECT_EQ(Stored(u"ID = 1"), (std::vector<std::string>{"张三"}));
}

TEST_F(EditTest, InsertPutsTheRecordBeforeTheCurrentOne) {
    Q->MoveBy(2);
    Log.clear();
    // This replaces the handler from SetUp, so it has to log its own name to keep its place in the
    // order checked below.
    Q->OnNewRecord = [&](TDataSet* ds) {
        Log.push_back("OnNewRecord");
        ds->FieldByName(u"Age")->SetAsInteger(18);
    };
    Q->Insert();
    EXPECT_EQ(Q->GetState(), dsInsert);
    EXPECT_FALSE(Q->GetModified());   // the defaults of OnNewRecord are no change
    // The new record has no position until it is posted.
    EXPECT_EQ(Q->GetRecNo(), -1);
    Q->FieldByName(u"Name")->SetAsString(u"新人");
    Q->Post();
    // The scroll events are nested in the insert: BeforeScroll follows BeforeInsert, and
    // AfterScroll comes last, after AfterInsert.
    EXPECT_EQ(Log, (std::vector<std::string>{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll",
                                             "BeforePost", "AfterPost"}));
    // Inserted at record 3, the new record takes that number and 王五 moves on to 4.
    EXPECT_EQ(Q->GetRecNo(), 3);
    EXPECT_EQ(Q->GetRecordCount(), 6);
    EXPECT_EQ(Q->FieldByName(u"ID")->GetAsInteger(), 6);   // numbered by the database, read back
    EXPECT_EQ(Q->FieldByName(u"Age")->GetAsInteger(), 18);
    // Q keeps the record where it was inserted. Its ID is 6, so the ORDER BY of the query would
    // put it last after a reopening.
    EXPECT_EQ(Names(Q.get()), (std::vector<std::string>{"张三", "李四", "新人", "王五", "Anna", "Bob"}));
    EXPECT_EQ(Stored(u"ID = 6"), (std::vector<std::string>{"新人"}));
}

TEST_F(EditTest, AppendAddsAtTheEndAndCancelLeavesNothing) {
    Q->Append();
    EXPECT_EQ(Q->GetState(), dsInsert);
    Q->FieldByName(u"Name")->SetAsString(u"Zoe");
    Q->Post();
    EXPECT_EQ(Q->GetRecNo(), 6);
    // MoveBy returns how far it really moved, so 0 together with Eof shows that nothing follows
    // the appended record.
    EXPECT_TRUE(Q->MoveBy(1) == 0 && Q->GetEof());
    Q->First();
    Q->Append();
    Q->Cancel();
    EXPECT_EQ(Q->GetRecordCount(), 6);
    // The cancelled append began at record 1, yet the last record is the current one afterwards,
    // not the one it started from.
    EXPECT_EQ(Q->GetRecNo(), 6);
    EXPECT_EQ(Stored().back(), "Zoe");
}

TEST_F(EditTest, DeleteRemovesTheRecordAndMovesToTheNext) {
    Q->MoveBy(1);
    Log.clear();
    Q->Delete();
    // Both Before events come ahead of both After events, so a BeforeScroll handler runs before
    // AfterDelete reports the removal.
    EXPECT_EQ(Log, (std::vector<std::string>{"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
    EXPECT_EQ(Q->FieldByName(u"Name")->GetAsString(), u"王五");
    Q->Last();
    Q->Delete();
    // The last record has no next one, so the record before it becomes current.
    EXPECT_EQ(Q->FieldByName(u"Name")->GetAsString(), u"Anna");
    EXPECT_EQ(Stored(), (std::vector<std::string>{"张三", "王五", "Anna"}));
}

// The record being inserted is not in the table yet, so Delete just abandons it and the five
// stored records stay.
TEST_F(EditTest, DeletingInInsertStateCancels) {
    Q->Insert();
    Q->Delete();
    EXPECT_EQ(Q->GetState(), dsBrowse);
    EXPECT_EQ(Q->GetRecordCount(), 5);
}

TEST_F(EditTest, MovingPostsAModifiedRecordAndCancelsAnUnmodifiedOne) {
    Q->Edit();
    Q->FieldByName(u"Age")->SetAsInteger(40);
    // Age was changed, so leaving the record posts it first.
    Q->Next();
    EXPECT_EQ(Q->GetState(), dsBrowse);
    Q->Insert();
    // Nothing was set in the inserted record, so the move cancels it. A post would have failed
    // here, since Name is required and still empty.
    Q->Next();
    EXPECT_EQ(Q->GetRecordCount(), 5);
    auto q = MakeQuery(u"SELECT Age FROM People WHERE ID = 1");
    q->Open();
    EXPECT_EQ(q->FieldByName(u"Age")->GetAsInteger(), 40);
}

TEST_F(EditTest, EditOnAnEmptyDatasetInserts) {
    auto q = MakeQuery(u"SELECT * FROM People WHERE ID > 100");
    q->Open();
    q->Edit();
    // There is no record to edit, so Edit starts a new one instead.
    EXPECT_EQ(q->GetState(), dsInsert);
    q->FieldByName(u"Name")->SetAsString(u"first");
    q->Post();
    // The database numbers the new row 6, which does not meet ID > 100. The record still counts
    // here because q is not run again after the post.
    EXPECT_EQ(q->GetRecordCount(), 1);
    EXPECT_FALSE(q->IsEmpty());
}

// In the browse state a write does not start an edit by itself; both the field and Post raise an
// error.
TEST_F(EditTest, WritingNeedsEditState) {
    EXPECT_THROW(Q->FieldByName(u"Name")->SetAsString(u"x"), EDatabaseError);
    EXPECT_THROW(Q->Post(), EDatabaseError);
}

TEST_F(EditTest, ARequiredFieldStopsThePost) {
    Q->Append();
    Q->FieldByName(u"Age")->SetAsInteger(3);
    try {
        Q->Post();
        // FAIL leaves the test, so a Post that does not raise never gets to the checks below.
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.GetMessage(), u"Field 'Name' must have a value");
    }
    // The refused record stays in the insert state, so it can be completed and posted again.
    EXPECT_EQ(Q->GetState(), dsInsert);
    Q->FieldByName(u"Name")->SetAsString(u"ok");
    Q->Post();
    EXPECT_EQ(Q->GetRecordCount(), 6);
}

TEST_F(EditTest, TheFieldAPostRefusesCanBeAskedFor) {
    EXPECT_EQ(Q->FindMissingRequiredField(), nullptr);
    Q->Append();
    // ID is Null as well in the new record, but it is not reported, because the database numbers
    // it.
    EXPECT_EQ(Q->FindMissingRequiredField(), Q->FieldByName(u"Name"));
    Q->FieldByName(u"Name")->SetAsString(u"ok");
    EXPECT_EQ(Q->FindMissingRequiredField(), nullptr);
}

// Read in the stored-record state, a record shows as the database holds it: an edit's
// changes and a record being inserted are not there yet.
TEST_F(EditTest, TheStoredRecordLeavesOutWhatIsNotPosted) {
    Q->MoveBy(1);
    Q->Edit();
    Q->FieldByName(u"Name")->SetAsString(u"改了");
    Q->FieldByName(u"Age")->Clear();
    {
        // The scope lasts until the end of the block. Reads inside it pass over the pending edit,
        // and the checks after the block find the edit untouched.
        TDataSet::TStoredRecordScope stored(Q.get());
        EXPECT_EQ(Q->FieldByName(u"Name")->GetAsString(), u"李四");
        // The edit cleared Age, but the stored value is still there.
        EXPECT_FALSE(Q->FieldByName(u"Age")->GetIsNull());
    }
    EXPECT_EQ(Q->GetState(), dsEdit);
    EXPECT_EQ(Q->FieldByName(u"Name")->GetAsString(), u"改了");
    Q->Cancel();

    Q->Insert();
    Q->FieldByName(u"Name")->SetAsString(u"新");
    {
        TDataSet::TStoredRecordScope stored(Q.get());
        // A record that was never posted has no stored version, so its fields read as Null.
        EXPECT_TRUE(Q->FieldByName(u"Name")->GetIsNull());
    }
    EXPECT_EQ(Q->FieldByName(u"Name")->GetAsString(), u"新");
    Q->Cancel();

    // Browsing, the record is the stored one already.
    TDataSet::TStoredRecordScope stored(Q.get());
    // The scope is still in force here, and the state reads dsBrowse all the same.
    EXPECT_EQ(Q->GetState(), dsBrowse);
    EXPECT_EQ(Q->FieldByName(u"Name")->GetAsString(), u"李四");
}

TEST_F(EditTest, QuotesAndChineseSurviveTheRoundTrip) {
    // The quotes, the semicolon and the comment dashes would end or break the statement if the
    // value were pasted into the SQL.
    const WideString tricky = u"O'Brien \"引号\"; DROP TABLE People; --";
    Q->Edit();
    Q->FieldByName(u"Name")->SetAsString(tricky);
    Q->FieldByName(u"Notes")->SetAsString(u"多行\r\n备注 '引'");
    Q->Post();
    // Closing and opening again makes the checks read from the table, not from the record just
    // edited.
    Q->Close();
    Q->Open();
    EXPECT_EQ(Q->FieldByName(u"Name")->GetAsString(), tricky);
    EXPECT_EQ(Q->FieldByName(u"Notes")->GetAsString(), u"多行\r\n备注 '引'");
    // All five records are still there, so the DROP TABLE in the name was stored as text and not
    // run.
    EXPECT_EQ(Q->GetRecordCount(), 5);
}

TEST_F(EditTest, EveryKindOfValueIsReadBackAfterReopening) {
    Q->Edit();
    Q->FieldByName(u"Salary")->SetAsCurrency(Currency::FromRaw(123456789));   // 12345.6789
    Q->FieldByName(u"Active")->SetAsBoolean(false);
    Q->FieldByName(u"Born")->SetAsDateTime(EncodeDate(1985, 7, 9));
    Q->FieldByName(u"Seen")->SetAsDateTime(EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 7, 250));
    Q->FieldByName(u"Alarm")->SetAsDateTime(EncodeTime(6, 30, 0, 0));
    Q->FieldByName(u"Height")->SetAsFloat(1.75);
    // The length must be given: the first byte is zero, and without a length the string would end
    // there and be empty.
    static_cast<TBlobField*>(Q->FieldByName(u"Data"))->SetBlobData(std::string("\0\1\2\xFF", 4));
    Q->Post();
    auto raw = MakeQuery(u"SELECT Born, Seen, Alarm, typeof(Data) AS T FROM People WHERE ID = 1");
    // A plain column keeps its declared type, so Born arrives as a date field even in this query.
    raw->Open();
    EXPECT_EQ(raw->FieldByName(u"Born")->GetDataType(), ftDate);
    // Joining a column to '' makes an expression without a declared type, so the text is seen
    // exactly as stored and not formatted by a date field.
    auto text = MakeQuery(u"SELECT Born || '' AS B, Seen || '' AS S, Alarm || '' AS A, typeof(Data) AS T FROM People WHERE ID = 1");
    text->Open();
    EXPECT_EQ(text->FieldByName(u"B")->GetAsString(), u"1985-07-09");
    EXPECT_EQ(text->FieldByName(u"S")->GetAsString(), u"2024-02-29 13:45:07.250");
    EXPECT_EQ(text->FieldByName(u"A")->GetAsString(), u"06:30:00");
    EXPECT_EQ(text->FieldByName(u"T")->GetAsString(), u"blob");
    Q->Close();
    Q->Open();
    EXPECT_EQ(Q->FieldByName(u"Salary")->GetAsCurrency(), Currency::FromRaw(123456789));
    EXPECT_FALSE(Q->FieldByName(u"Active")->GetAsBoolean());
    // A Null also reads as false, so this check is needed to show that false itself was stored.
    EXPECT_FALSE(Q->FieldByName(u"Active")->GetIsNull());
    EXPECT_EQ(Q->FieldByName(u"Born")->GetAsDateTime(), EncodeDate(1985, 7, 9));
    EXPECT_DOUBLE_EQ(Q->FieldByName(u"Seen")->GetAsDateTime(), EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 7, 250));
    // The field's text drops the leading zero of the hour, although the column holds 06:30:00.
    EXPECT_EQ(Q->FieldByName(u"Alarm")->GetText(), u"6:30:00");
    EXPECT_DOUBLE_EQ(Q->FieldByName(u"Height")->GetAsFloat(), 1.75);
    EXPECT_EQ(static_cast<TBlobField*>(Q->FieldByName(u"Data"))->GetBlobData(), std::string("\0\1\2\xFF", 4));
}

TEST_F(EditTest, AChangedKeyStillFindsItsRecord) {
    Q->Edit();
    Q->FieldByName(u"ID")->SetAsInteger(50);
    Q->Post();
    // The second edit has to look for the row by ID 50. Looking for the old ID 1 would find
    // nothing, and the post would fail.
    Q->Edit();
    Q->FieldByName(u"Name")->SetAsString(u"renumbered");
    Q->Post();
    EXPECT_EQ(Stored(u"ID = 50"), (std::vector<std::string>{"renumbered"}));
}

TEST_F(EditTest, ARecordChangedByAnotherWriterIsReported) {
    // The row goes behind the back of Q, which still holds it as its current record.
    Db->ExecSQL(u"DELETE FROM People WHERE ID = 1");
    Q->Edit();
    Q->FieldByName(u"Name")->SetAsString(u"lost");
    try {
        Q->Post();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.GetMessage(), u"Record not found or changed by another user");
    }
    EXPECT_EQ(Q->GetState(), dsEdit);
    // The failed post left the edit open, so it is cancelled first. Otherwise the Delete below
    // would not start from the browse state.
    Q->Cancel();
    EXPECT_THROW(Q->Delete(), EDatabaseError);
    // A failed delete keeps the record in Q: it counts 5, while the table has 4.
    EXPECT_EQ(Q->GetRecordCount(), 5);
}

TEST_F(EditTest, PostErrorEventChoosesFailAbortOrRetry) {
    Db->ExecSQL(u"CREATE TABLE Uniq (K INTEGER PRIMARY KEY, V TEXT UNIQUE)");
    Db->ExecSQL(u"INSERT INTO Uniq VALUES (1, 'a'), (2, 'b')");
    auto q = MakeQuery(u"SELECT * FROM Uniq ORDER BY K");
    q->Open();
    int calls = 0;
    // The handler captures this list by reference and reads entry calls - 1. So each list below
    // repeats the answers already used and adds the one for the next call.
    std::vector<TDataAction> answers;
    q->OnPostError = [&](TDataSet* ds, EDatabaseError& e, TDataAction& action) {
        ++calls;
        action = answers[static_cast<size_t>(calls - 1)];
        if (action == daRetry) ds->FieldByName(u"V")->SetAsString(u"c");   // mend and try again
    };
    q->Edit();
    // Row 2 already has the value b, so the UNIQUE column refuses this one.
    q->FieldByName(u"V")->SetAsString(u"b");
    answers = {daFail};
    // daFail passes the database's error on to the caller.
    EXPECT_THROW(q->Post(), EDatabaseError);
    answers = {daFail, daAbort};
    // The edit is still open after the first failure, so Post can be called again at once. daAbort
    // ends it with EAbort instead of the database error.
    EXPECT_THROW(q->Post(), EAbort);
    answers = {daFail, daAbort, daRetry};
    // The handler sets V to c before it answers daRetry, so the second attempt succeeds without
    // another call and the count stays at 3.
    q->Post();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(q->FieldByName(u"V")->GetAsString(), u"c");
}

TEST_F(EditTest, ReadOnlyQueriesRefuseChanges) {
    auto join = MakeQuery(u"SELECT p.Name, q.Name AS Other FROM People p JOIN People q ON q.ID = p.ID + 1");
    join->Open();
    // The rows come from a join, so there is no one table to write to, and the name stays empty.
    EXPECT_TRUE(join->GetTableName().empty());
    EXPECT_FALSE(join->GetCanModify());
    EXPECT_THROW(join->Edit(), EDatabaseError);
    // A grouped row can stand for several records, so it cannot be written back.
    auto grouped = MakeQuery(u"SELECT Dept FROM People GROUP BY Dept");
    grouped->Open();
    EXPECT_FALSE(grouped->GetCanModify());
    auto flagged = MakeQuery(u"SELECT * FROM People");
    flagged->SetReadOnly(true);
    flagged->Open();
    EXPECT_FALSE(flagged->GetCanModify());
    EXPECT_FALSE(flagged->FieldByName(u"Name")->GetCanModify());
    EXPECT_THROW(flagged->Append(), EDatabaseError);
    // Q reads the same table with a plain SELECT and can be changed, which shows that the refusals
    // above come from the form of the query or the flag.
    EXPECT_TRUE(Q->FieldByName(u"Name")->GetCanModify());
    EXPECT_EQ(Q->GetTableName(), u"People");
}

TEST_F(EditTest, TablesWithoutRowIdAreWrittenByTheirPrimaryKey) {
    // A table without a rowid leaves the primary key as the way to find a row. Both rows have Code
    // A, so Part must be part of the search.
    Db->ExecSQL(u"CREATE TABLE Codes (Code TEXT, Part INTEGER, Label TEXT, PRIMARY KEY (Code, Part)) WITHOUT ROWID");
    Db->ExecSQL(u"INSERT INTO Codes VALUES ('A', 1, 'one'), ('A', 2, 'two')");
    auto q = MakeQuery(u"SELECT * FROM Codes ORDER BY Part");
    q->Open();
    ASSERT_TRUE(q->GetCanModify());
    q->Next();
    q->Edit();
    q->FieldByName(u"Label")->SetAsString(u"二");
    q->Post();
    auto check = MakeQuery(u"SELECT Label AS Name FROM Codes WHERE Part = 2");
    check->Open();
    EXPECT_EQ(check->FieldByName(u"Name")->GetAsString(), u"二");
    q->Delete();
    // The delete must find its row by the full key too, and leaves part 1 alone.
    EXPECT_EQ(q->GetRecordCount(), 1);
}

TEST_F(EditTest, BadSqlGivesTheEnginesMessage) {
    auto q = MakeQuery(u"SELEC Name FROM People");
    try {
        q->Open();
        FAIL();
    } catch (const EDatabaseError& e) {
        // The engine's wording around this phrase is not fixed here, so it is searched for and not
        // compared whole.
        EXPECT_NE(WideToUtf8(e.GetMessage()).find("syntax error"), std::string::npos) << WideToUtf8(e.GetMessage());
    }
    EXPECT_FALSE(q->GetActive());
    auto missing = MakeQuery(u"SELECT * FROM Nowhere");
    try {
        missing->Open();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.GetMessage(), u"no such table: Nowhere");
    }
    EXPECT_THROW(Db->ExecSQL(u"INSERT INTO People (ID, Name) VALUES (1, 'dup')"), EDatabaseError);
    auto dml = MakeQuery(u"DELETE FROM People WHERE ID = 5");
    // A DELETE returns no records, so Open refuses it. The one row affected below shows that the
    // refused call had not deleted anything.
    EXPECT_THROW(dml->Open(), EDatabaseError);
    dml->ExecSQL();
    EXPECT_EQ(dml->GetRowsAffected(), 1);
}

TEST_F(EditTest, ExecSqlBindsParameters) {
    auto q = MakeQuery(u"UPDATE People SET Name = :n WHERE ID = :id");
    // A bound value is not parsed as SQL, so this text simply becomes the name.
    q->ParamByName(u"n")->SetValue(u"'; DROP TABLE People; --");
    q->ParamByName(u"id")->SetValue(3);
    q->ExecSQL();
    EXPECT_EQ(q->GetRowsAffected(), 1);
    EXPECT_EQ(Stored(u"ID = 3"), (std::vector<std::string>{"'; DROP TABLE People; --"}));
    // Dept 2 holds the IDs 1, 3 and 5, hence three rows. The values fill the question marks in
    // order.
    EXPECT_EQ(Db->ExecSQL(u"UPDATE People SET Age = ? WHERE Dept = ?", {7, 2}), 3);
}

TEST_F(EditTest, AFileDatabaseKeepsItsChanges) {
    TempDir dir;
    WideString file = dir.WPath("people.db");
    {
        TSQLiteDatabase db(nullptr);
        db.SetFileName(file);
        // Open was not called: the database opens itself when it is first needed. The query
        // further down relies on this too.
        db.ExecSQL(u"CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT)");
        TSQLiteQuery q(nullptr);
        q.SetDatabase(&db);
        q.GetSQL()->SetText(u"SELECT * FROM T");
        q.Open();
        q.Append();
        q.FieldByName(u"Name")->SetAsString(u"持久");
        q.Post();
    }
    // The first database and query ended with the block above, so what is read from here on comes
    // from the file.
    TSQLiteDatabase db(nullptr);
    db.SetFileName(file);
    TSQLiteQuery q(nullptr);
    q.SetDatabase(&db);
    q.GetSQL()->SetText(u"SELECT * FROM T");
    q.Open();
    EXPECT_EQ(q.FieldByName(u"Name")->GetAsString(), u"持久");
}

TEST_F(EditTest, ABadDatabaseFileIsAClearError) {
    TempDir dir;
    // SQLite can create a missing file but not the directories that lead to it.
    EXPECT_THROW(
        {
            TSQLiteDatabase db(nullptr);
            db.SetFileName(dir.WPath("missing/dir/x.db"));
            db.Open();
        },
        EDatabaseError);
    std::string path = dir.Path("garbage.db");
    FILE* f = fopen(path.c_str(), "wb");
    fputs("this is not a database file, just text that goes on for a while...........", f);
    fclose(f);
    TSQLiteDatabase db(nullptr);
    db.SetFileName(Utf8ToWide(path));
    TSQLiteQuery q(nullptr);
    q.SetDatabase(&db);
    // SQLite looks at the content of a file when it first has to read it, so a query is what
    // brings out the error.
    q.GetSQL()->SetText(u"SELECT * FROM sqlite_master");
    EXPECT_THROW(q.Open(), EDatabaseError);
    EXPECT_FALSE(q.GetActive());
}

TEST_F(EditTest, StoredValuesOfOtherKindsAreShownAsTheyAreAndKept) {
    Db->ExecSQL(u"CREATE TABLE Odd (ID INTEGER PRIMARY KEY, N INTEGER, D DATE, B BOOLEAN, C CURRENCY, T TEXT)");
    // SQLite does not enforce these column types, so an INTEGER column can hold the text abc.
    Db->ExecSQL(u"INSERT INTO Odd VALUES (1, 'abc', 'someday', 'maybe', 'lots', 42)");
    Db->ExecSQL(u"INSERT INTO Odd VALUES (2, 1.5, 45000, 2.0, 12.345678, 9999999999)");
    auto q = MakeQuery(u"SELECT * FROM Odd ORDER BY ID");
    q->Open();
    struct {
        const char16_t* Field;
        const char16_t* Text;
    } first[] = {{u"N", u"abc"}, {u"D", u"someday"}, {u"B", u"maybe"}, {u"C", u"lots"}, {u"T", u"42"}};
    for (auto& c : first) EXPECT_EQ(q->FieldByName(c.Field)->GetDisplayText(), c.Text) << WideToUtf8(c.Field);
    // The text can be shown, but there is no number to give, so asking for one raises an error and
    // does not return 0.
    EXPECT_THROW(q->FieldByName(u"N")->GetAsInteger(), EVariantError);
    q->Edit();
    // Only T is written. The post must leave the odd values in the other columns as they were,
    // which the last check reads back.
    q->FieldByName(u"T")->SetAsString(u"changed");
    q->Post();
    q->Next();
    EXPECT_EQ(q->FieldByName(u"N")->GetText(), u"1.5");
    // The stored value is 2, and anything but zero counts as true.
    EXPECT_TRUE(q->FieldByName(u"B")->GetAsBoolean());
    EXPECT_EQ(q->FieldByName(u"D")->GetText(), u"1970-01-01");   // a number in a date column is a Unix time
    q->Edit();
    q->FieldByName(u"T")->SetAsString(u"also");
    q->Post();
    // The expression gives the values as stored, past the field types: 12.345678 keeps digits that
    // a currency with four decimals would have lost.
    auto raw = MakeQuery(u"SELECT typeof(N) || ':' || N || '|' || D || '|' || B || '|' || C AS R FROM Odd ORDER BY ID");
    raw->Open();
    EXPECT_EQ(Names(raw.get(), u"R"), (std::vector<std::string>{"text:abc|someday|maybe|lots", "real:1.5|45000|2|12.345678"}));
}

TEST_F(EditTest, DatesBeforeTheEpochDayKeepTheirTime) {
    const TDateTime old = EncodeDate(1850, 5, 6);
    // A TDateTime counts days from 30 December 1899, so this date is negative. The time of day is
    // then the size of the fraction without its sign, which is why 06:00 is reached by subtracting
    // 0.25.
    ASSERT_LT(old, 0);
    Q->Edit();
    Q->FieldByName(u"Seen")->SetAsDateTime(old - 0.25);   // 06:00 of that day
    Q->Post();
    Q->Close();
    Q->Open();
    EXPECT_EQ(Q->FieldByName(u"Seen")->GetText(), u"1850-05-06 6:00:00");
}
