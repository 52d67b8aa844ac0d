// Data sources and links: the notifications controls hear, and who lets go of whom.
#include "DbTestUtil.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// A recording link is attached to the source before the dataset opens, so its log holds every
// notice from the opening on. Tests that care only about later steps clear the log first.
class LinkTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Source = std::make_unique<TDataSource>(nullptr);
        Source->SetDataSet(Q.get());
        Link.SetDataSource(Source.get());
    }
    // Detaches the link while the source exists. It must also work when a test has already freed
    // the source.
    void TearDown() override { Link.SetDataSource(nullptr); }

    std::unique_ptr<TDataSource> Source;
    RecordingLink Link;
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(LinkTest, OpeningScrollingAndClosingAreHeardInOrder) {
    EXPECT_FALSE(Link.GetActive());
    EXPECT_EQ(Link.GetDataSet(), Q.get());
    Q->Open();
    EXPECT_TRUE(Link.GetActive());
    Q->Next();
    Q->Last();
    Q->Close();
    // Opening gives "active", Next "checkbrowse" and "scrolled", Last "checkbrowse" and "changed",
    // closing "inactive".
    EXPECT_EQ(Link.Log, (Log{"active", "checkbrowse", "scrolled", "checkbrowse", "changed", "inactive"}));
    EXPECT_FALSE(Link.GetActive());
}

TEST_F(LinkTest, EditingIsHeardWithTheFieldChanges) {
    Q->Open();
    Link.Log.clear();
    EXPECT_TRUE(Link.Edit());
    EXPECT_EQ(Q->GetState(), dsEdit);
    Q->FieldByName(u"Age")->SetAsInteger(9);
    Q->Post();
    // Edit accounts for the first three entries and the assignment for "record:Age". Post asks for
    // the control's data first, then checks, leaves the edit state and reports the change.
    EXPECT_EQ(Link.Log, (Log{"checkbrowse", "editing", "record", "record:Age", "updatedata", "checkbrowse", "notediting",
                             "changed"}));
}

TEST_F(LinkTest, ALinkThatCannotWriteItsControlBackStillHearsTheFieldChanges) {
    class RefusingLink : public RecordingLink {
    protected:
        // Records the call before raising, so the log shows that the link was asked.
        void UpdateData() override {
            RecordingLink::UpdateData();
            throw EDatabaseError(u"the control holds no valid value");
        }
    } refusing;
    refusing.SetDataSource(Source.get());
    Q->Open();
    Q->Edit();
    refusing.Log.clear();
    // The exception comes out of Post and the dataset stays in its edit state, so the assignment
    // below is still allowed.
    EXPECT_THROW(Q->Post(), EDatabaseError);
    Q->FieldByName(u"Age")->SetAsInteger(9);
    // The field change must arrive after the failed update; a link still marked as updating would
    // miss it.
    EXPECT_EQ(refusing.Log, (Log{"updatedata", "record:Age"}));
    // The link is local to the test, so it is detached while the source is alive.
    refusing.SetDataSource(nullptr);
}

TEST_F(LinkTest, ReadOnlyLinksAndSourcesWithoutAutoEditDoNotEdit) {
    Q->Open();
    Link.SetReadOnly(true);
    EXPECT_FALSE(Link.Edit());
    EXPECT_EQ(Q->GetState(), dsBrowse);
    Link.SetReadOnly(false);
    // The link may write again, but the source no longer starts an edit on its behalf.
    Source->SetAutoEdit(false);
    EXPECT_FALSE(Link.Edit());
    Source->SetAutoEdit(true);
    // Editing is started on the dataset directly, past the link. A read-only link still reports
    // that it is not editing.
    Q->Edit();
    Link.SetReadOnly(true);
    EXPECT_FALSE(Link.GetEditing());
}

TEST_F(LinkTest, VisualControlLinksHearFirst) {
    RecordingLink visual;
    visual.SetVisualControl(true);
    visual.SetDataSource(Source.get());
    std::vector<std::string> order;
    Source->OnDataChange = [&](TObject*, TField*) { order.push_back("source"); };
    Q->Open();
    visual.Log.clear();
    Link.Log.clear();
    Q->Next();
    EXPECT_EQ(visual.Log, (Log{"checkbrowse", "scrolled"}));
    EXPECT_EQ(Link.Log, (Log{"checkbrowse", "scrolled"}));
    // One move raises the source's own event once, however many links are attached.
    EXPECT_EQ(order, (Log{"source"}));
    visual.SetDataSource(nullptr);
}

TEST_F(LinkTest, SourceEventsFollowTheDataset) {
    std::vector<std::string> log;
    Source->OnStateChange = [&](TObject*) { log.push_back("state " + std::to_string(Source->GetState())); };
    // A null field means that the record as a whole changed; otherwise only the named field did.
    Source->OnDataChange = [&](TObject*, TField* f) { log.push_back(f ? "data " + WideToUtf8(f->GetFieldName()) : "data"); };
    Source->OnUpdateData = [&](TObject*) { log.push_back("update"); };
    Q->Open();
    Q->Edit();
    Q->FieldByName(u"Name")->SetAsString(u"n");
    Q->Post();
    // State 1 is browsing and 2 is editing. Opening gives the first entry, Edit the next two, the
    // assignment "data Name", and Post the last three.
    EXPECT_EQ(log, (Log{"state 1", "state 2", "data", "data Name", "update", "state 1", "data"}));
    // A disabled source presents itself as inactive to its links although the dataset stays open.
    Source->SetEnabled(false);
    EXPECT_EQ(Source->GetState(), dsInactive);
    EXPECT_FALSE(Link.GetActive());
}

TEST_F(LinkTest, FocusControlReachesTheLinks) {
    Q->Open();
    Q->FieldByName(u"Name")->FocusControl();
    EXPECT_EQ(Link.FocusTaken, 1);
}

TEST_F(LinkTest, LayoutChangesAreHeard) {
    Q->Open();
    Link.Log.clear();
    Q->FieldByName(u"Name")->SetDisplayLabel(u"姓名");
    Q->FieldByName(u"Age")->SetVisible(false);
    // Each property change gives its own notice; they are not merged.
    EXPECT_EQ(Link.Log, (Log{"layout", "layout"}));
    EXPECT_EQ(Q->FieldByName(u"Name")->GetDisplayLabel(), u"姓名");
}

TEST_F(LinkTest, FreeingTheDatasetClearsTheSource) {
    Q->Open();
    // The dataset is destroyed while open and attached. The source must drop its pointer, and the
    // link must hear "inactive" last.
    Q.reset();
    EXPECT_EQ(Source->GetDataSet(), nullptr);
    EXPECT_EQ(Source->GetState(), dsInactive);
    EXPECT_FALSE(Link.GetActive());
    EXPECT_EQ(Link.Log.back(), "inactive");
}

TEST_F(LinkTest, FreeingTheSourceDetachesItsLinks) {
    Q->Open();
    // The links outlive their source here, so each must lose its pointer to it.
    Source.reset();
    EXPECT_EQ(Link.GetDataSource(), nullptr);
    EXPECT_FALSE(Link.GetActive());
    Q->Next();   // nobody left to tell
}

TEST_F(LinkTest, FreeingALinkLeavesTheSource) {
    auto extra = std::make_unique<RecordingLink>();
    extra->SetDataSource(Source.get());
    extra->SetBufferCount(4);
    Q->Open();
    EXPECT_EQ(Q->GetBufferCount(), 4);
    // The freed link asked for four records; the remaining one needs a single record, so the
    // dataset's window shrinks to 1.
    extra.reset();
    EXPECT_EQ(Source->GetDataLinkCount(), 1);
    EXPECT_EQ(Q->GetBufferCount(), 1);
}

TEST_F(LinkTest, FieldDataLinkFollowsItsField) {
    TFieldDataLink fl;
    std::vector<std::string> log;
    fl.OnDataChange = [&](TObject*) { log.push_back("data " + WideToUtf8(fl.GetField() ? fl.GetField()->GetAsString() : u"-")); };
    fl.OnEditingChange = [&](TObject*) { log.push_back(fl.GetEditing() ? "editing" : "browsing"); };
    fl.OnActiveChange = [&](TObject*) { log.push_back(fl.GetActive() ? "active" : "inactive"); };
    fl.OnUpdateData = [&](TObject*) {
        log.push_back("update");
        // Runs during Post and stands in for a control writing its text back. The log shows no
        // "data" entry for this assignment.
        fl.GetField()->SetAsString(u"typed");
    };
    // The name is set while there is no dataset; the field itself is found once the dataset opens.
    fl.SetFieldName(u"Name");
    fl.SetDataSource(Source.get());
    Q->Open();
    EXPECT_EQ(fl.GetField(), Q->FieldByName(u"Name"));
    Q->Next();
    Q->FieldByName(u"Age")->GetAsInteger();
    EXPECT_TRUE(fl.Edit());
    // Marks the control's value as changed, which makes Post call OnUpdateData.
    fl.Modified();
    Q->Post();
    EXPECT_EQ(Q->FieldByName(u"Name")->GetAsString(), u"typed");
    Q->Close();
    EXPECT_EQ(fl.GetField(), nullptr);
    // Opening gives the first two entries, Next the third, Edit two more, Post "update",
    // "browsing" and "data typed". Closing drops the field before reporting "inactive", hence
    // "data -".
    EXPECT_EQ(log, (Log{"data 张三", "active", "data 李四", "editing", "data 李四", "update", "browsing", "data typed", "data -", "inactive"}));
    fl.SetDataSource(nullptr);
}

TEST_F(LinkTest, AFieldDataLinkOnAMissingFieldRaises) {
    TFieldDataLink fl;
    fl.SetDataSource(Source.get());
    Q->Open();
    // With the dataset already open the name is looked up at once, so the error comes from the
    // setter.
    EXPECT_THROW(fl.SetFieldName(u"Nope"), EDatabaseError);
    fl.SetDataSource(nullptr);
}

TEST_F(LinkTest, SwitchingBetweenOpenDatasetsDeactivatesFirst) {
    auto other = MakeQuery(u"SELECT Name FROM People WHERE ID = 3");
    other->Open();
    Q->Open();
    Link.Log.clear();
    Source->SetDataSet(other.get());
    // Both datasets are open, yet the link hears a close and an opening, so it does not carry over
    // anything from the old dataset's fields.
    EXPECT_EQ(Link.Log, (Log{"inactive", "active"}));
    EXPECT_EQ(Link.GetDataSet()->FieldByName(u"Name")->GetAsString(), u"王五");
    // The second query is local and ends before TearDown, so the source lets go of it here.
    Source->SetDataSet(nullptr);
}
