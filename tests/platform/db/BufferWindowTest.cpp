// The record window: several records read through a link without moving the cursor.
#include "DbTestUtil.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// Twenty records, numbered 1 to 20, are read through one link. The query is left closed so that
// each test can choose the link's buffer count before opening it. Slots count from 0 within the
// window, record numbers from 1 within the dataset.
class WindowTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Db->ExecSQL(u"CREATE TABLE Nums (N INTEGER PRIMARY KEY, Label TEXT)");
        // The recursive query counts from 1 to 20 and labels the rows n1 to n20.
        Db->ExecSQL(u"WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 20) "
                    u"INSERT INTO Nums SELECT i, 'n' || i FROM c");
        // Ordering by N makes each record number equal to its N, until a test inserts a row.
        N = MakeQuery(u"SELECT * FROM Nums ORDER BY N");
        Source = std::make_unique<TDataSource>(nullptr);
        Source->SetDataSet(N.get());
        Link.SetDataSource(Source.get());
    }
    // Lets go of the source while it and the query still exist.
    void TearDown() override { Link.SetDataSource(nullptr); }

    // The N of every record of the link's window, read by moving its active record.
    std::vector<int> Window() {
        std::vector<int> out;
        // The slot is restored afterwards, so a test can call Window() between its steps without
        // changing which record the fields read.
        int saved = Link.GetActiveRecord();
        for (int i = 0; i < Link.GetRecordCount(); ++i) {
            Link.SetActiveRecord(i);
            out.push_back(N->FieldByName(u"N")->GetAsInteger());
        }
        Link.SetActiveRecord(saved);
        return out;
    }

    std::unique_ptr<TSQLiteQuery> N;
    std::unique_ptr<TDataSource> Source;
    RecordingLink Link;
};

std::vector<int> Range(int From, int To) {
    // Both ends are included; From above To gives an empty list.
    std::vector<int> v;
    for (int i = From; i <= To; ++i) v.push_back(i);
    return v;
}

}  // namespace

TEST_F(WindowTest, ActiveRecordReadsOtherRecordsWithoutMovingTheCursor) {
    Link.SetBufferCount(5);
    N->Open();
    EXPECT_EQ(N->GetBufferCount(), 5);
    EXPECT_EQ(Link.GetRecordCount(), 5);
    EXPECT_EQ(Window(), Range(1, 5));
    // From record 1 to record 3, which is slot 2 of a window that still starts at record 1.
    N->MoveBy(2);
    EXPECT_EQ(Link.GetActiveRecord(), 2);
    Link.SetActiveRecord(4);
    EXPECT_EQ(N->FieldByName(u"N")->GetAsInteger(), 5);
    EXPECT_EQ(N->FieldByName(u"Label")->GetAsString(), u"n5");
    // Back to the slot of record 3. Had the cursor followed slot 4 to record 5, Next would reach
    // 6.
    Link.SetActiveRecord(2);
    // The cursor never moved: the next record is still 4.
    N->Next();
    EXPECT_EQ(N->FieldByName(u"N")->GetAsInteger(), 4);
    EXPECT_EQ(N->GetRecNo(), 4);
}

TEST_F(WindowTest, ScrollingPastTheWindowMovesItAndReportsTheDistance) {
    Link.SetBufferCount(5);
    N->Open();
    N->MoveBy(4);
    // Drops what opening and the first move reported, so the list checked below starts with the
    // slide.
    Link.Scrolls.clear();
    N->Next();   // record 6: the window slides by one
    EXPECT_EQ(Link.GetActiveRecord(), 4);
    EXPECT_EQ(Window(), Range(2, 6));
    // Record 9 lies three past the window's end, so the window moves by three and the record takes
    // the last slot.
    N->MoveBy(3);
    EXPECT_EQ(Window(), Range(5, 9));
    N->MoveBy(-2);   // inside the window: no slide
    EXPECT_EQ(Link.GetActiveRecord(), 2);
    EXPECT_EQ(Window(), Range(5, 9));
    // From record 7 to record 3, two before the window's start at 5: it slides back by two and the
    // record takes the first slot.
    N->MoveBy(-4);
    EXPECT_EQ(Link.GetActiveRecord(), 0);
    EXPECT_EQ(Window(), Range(3, 7));
    // One entry for each move: the move inside the window reports 0 and the backward slide is
    // negative.
    EXPECT_EQ(Link.Scrolls, (std::vector<int>{1, 3, 0, -2}));
    N->Last();
    EXPECT_EQ(Window(), Range(16, 20));
    EXPECT_EQ(Link.GetActiveRecord(), 4);
    EXPECT_TRUE(Link.GetEof());
}

TEST_F(WindowTest, TheDatasetWindowGrowsToTheLargestLink) {
    N->Open();
    N->MoveBy(9);   // record 10
    RecordingLink big;
    big.SetDataSource(Source.get());
    // The dataset is already open on record 10; growing its window must not change the current
    // record.
    big.SetBufferCount(20);
    EXPECT_EQ(N->GetBufferCount(), 20);
    EXPECT_EQ(big.GetRecordCount(), 20);
    EXPECT_EQ(big.GetActiveRecord(), 9);   // every record held: the slot is the record number - 1
    EXPECT_EQ(N->FieldByName(u"N")->GetAsInteger(), 10);
    big.SetActiveRecord(19);
    EXPECT_EQ(N->FieldByName(u"N")->GetAsInteger(), 20);
    big.SetActiveRecord(9);
    // A window larger than the records holds them all, and costs only what they need.
    big.SetBufferCount(30);
    EXPECT_EQ(big.GetRecordCount(), 20);
    big.SetBufferCount(1 << 30);
    EXPECT_EQ(big.GetRecordCount(), 20);
    EXPECT_EQ(big.GetActiveRecord(), 9);
    // With the large link shrunk and detached, the dataset falls back to the one record that the
    // fixture's link needs, still standing on record 10.
    big.SetBufferCount(1);
    big.SetDataSource(nullptr);
    EXPECT_EQ(N->GetBufferCount(), 1);
    EXPECT_EQ(N->FieldByName(u"N")->GetAsInteger(), 10);
    N->Next();
    EXPECT_EQ(N->FieldByName(u"N")->GetAsInteger(), 11);
}

TEST_F(WindowTest, AnActiveRecordOutsideTheRecordsIsIgnored) {
    Link.SetBufferCount(5);
    N->Open();
    // Five records fill the slots 0 to 4. Both 7 and -1 are outside, so slot 0 stays active and
    // the fields still read record 1.
    Link.SetActiveRecord(7);
    EXPECT_EQ(Link.GetActiveRecord(), 0);
    Link.SetActiveRecord(-1);
    EXPECT_EQ(N->FieldByName(u"N")->GetAsInteger(), 1);
}

TEST_F(WindowTest, EditingThroughAnotherSlotWritesThatRecord) {
    Link.SetBufferCount(20);
    N->Open();
    // Slot 6 holds record 7. Edit works on the active slot's record, and after the post that
    // record is the current one.
    Link.SetActiveRecord(6);
    N->Edit();
    N->FieldByName(u"Label")->SetAsString(u"seven");
    N->Post();
    EXPECT_EQ(N->GetRecNo(), 7);
    // A second query reads the table itself, so the check does not depend on the first one's
    // buffers.
    auto check = MakeQuery(u"SELECT Label FROM Nums WHERE N = 7");
    check->Open();
    EXPECT_EQ(check->FieldByName(u"Label")->GetAsString(), u"seven");
}

TEST_F(WindowTest, PostStepsWithoutResyncKeepTheWindow) {
    Link.SetBufferCount(20);
    N->Open();
    N->MoveBy(3);
    // The cursor is on record 4, slot 3, while the edit goes to record 11 in slot 10.
    Link.SetActiveRecord(10);
    N->Edit();
    N->FieldByName(u"Label")->SetAsString(u"eleven");
    // The sequence a bound grid runs so that its rows keep their records.
    N->UpdateRecord();
    N->DataEvent(deCheckBrowseMode, 0);
    N->DoBeforePost();
    N->CheckOperation([&] { N->InternalPost(); }, N->OnPostError);
    N->FreeFieldBuffers();
    // The state returns to browsing only after the post has succeeded and the field buffers are
    // freed.
    N->SetState(dsBrowse);
    N->DoAfterPost();
    EXPECT_EQ(Link.GetActiveRecord(), 10);
    EXPECT_EQ(N->FieldByName(u"Label")->GetAsString(), u"eleven");
    EXPECT_EQ(Window(), Range(1, 20));
    // Slot 3 must still hold record 4, which shows that the post did not shift the rows.
    Link.SetActiveRecord(3);
    EXPECT_EQ(N->FieldByName(u"N")->GetAsInteger(), 4);
}

TEST_F(WindowTest, InsertingShowsTheNewRecordInTheWindow) {
    Link.SetBufferCount(20);
    N->Open();
    N->MoveBy(2);
    // The new record goes in before record 3 and takes its slot, 2.
    N->Insert();
    EXPECT_EQ(N->GetBufferedRecordCount(), 20);   // the window is full: the last record drops out
    EXPECT_EQ(Link.GetActiveRecord(), 2);
    // By its key the row would sort last, but the open query is not run again, so it stays third.
    N->FieldByName(u"N")->SetAsInteger(100);
    N->Post();
    EXPECT_EQ(N->GetRecNo(), 3);
    EXPECT_EQ(N->GetRecordCount(), 21);
    // 1, 2, 100 and 3 to 19 make twenty rows; 20 has been pushed out of the window.
    std::vector<int> expect = {1, 2, 100};
    for (int i = 3; i <= 19; ++i) expect.push_back(i);
    EXPECT_EQ(Window(), expect);
}

TEST_F(WindowTest, DisabledControlsHearOneChangeWhenEnabled) {
    Link.SetBufferCount(3);
    N->Open();
    Link.Log.clear();
    N->DisableControls();
    EXPECT_TRUE(N->ControlsDisabled());
    N->Next();
    N->Next();
    N->Last();
    EXPECT_TRUE(Link.Log.empty());
    N->EnableControls();
    // Three moves were made in silence; a single "changed" stands for them all, and the window has
    // caught up with the last three records.
    EXPECT_EQ(Link.Log, (std::vector<std::string>{"changed"}));
    EXPECT_EQ(Window(), Range(18, 20));
}
