// A record that cannot be read part way through a move: the dataset goes on browsing and its
// controls hear of the records it holds.
#include "DbTestUtil.h"

#include <algorithm>
#include <functional>

#include "platform/rtl/FailingStrings.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// Makes a record unreadable on demand: Q has a calculated field whose handler raises an error at
// the record with ID FailId. A data link with a window of three records logs what the controls
// hear of the move that ran into it.
class FetchErrorTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Q->GetFieldDefs()->Update();
        // A dataset with fields of its own gets no default ones, so the columns must be created
        // here for Label to stand beside them.
        for (int i = 0; i < Q->GetFieldDefs()->GetCount(); ++i) Q->GetFieldDefs()->GetItem(i)->CreateField(Q.get(), Q.get());
        auto* label = new TWideStringField(Q.get());
        label->SetFieldName(u"Label");
        label->SetFieldKind(fkCalculated);
        label->SetDataSet(Q.get());
        Q->OnCalcFields = [this](TDataSet* ds) {
            // FailId 0 matches no record, as the IDs run from 1 to 5, and so turns the failure
            // off.
            if (ds->FieldByName(u"ID")->GetAsInteger() == FailId) throw EDatabaseError(u"cannot calculate");
            ds->FieldByName(u"Label")->SetAsString(u"#" + ds->FieldByName(u"ID")->GetAsString());
        };
        Source = std::make_unique<TDataSource>(nullptr);
        Source->SetDataSet(Q.get());
        Link.SetDataSource(Source.get());
        // With three records in view, First from record 4 has to read records 1 to 3 again and so
        // meets the failing 3.
        Link.SetBufferCount(3);
    }
    // The link is taken off while the source and the dataset still exist.
    void TearDown() override { Link.SetDataSource(nullptr); }

    bool Heard(const std::string& Event) const {
        return std::find(Link.Log.begin(), Link.Log.end(), Event) != Link.Log.end();
    }

    int FailId = 0;
    std::unique_ptr<TDataSource> Source;
    RecordingLink Link;
};

}  // namespace

TEST_F(FetchErrorTest, AMoveThatCannotReadARecordLeavesTheDatasetBrowsing) {
    struct Case {
        const char* Name;
        int StartAt;    // records moved past before the failing step
        int FailId;
        std::function<void(TDataSet*)> Move;
        const char* Heard;   // what the link hears of the failed move, "" for nothing
        bool Bof, Eof;
    } cases[] = {
        {"First", 3, 3, [](TDataSet* ds) { ds->First(); }, "changed", true, false},
        {"Last", 0, 3, [](TDataSet* ds) { ds->Last(); }, "changed", false, true},
        {"MoveBy", 0, 4, [](TDataSet* ds) { ds->MoveBy(3); }, "scrolled", false, false},
        {"Refresh", 0, 2, [](TDataSet* ds) { ds->Refresh(); }, "changed", false, false},
        {"Locate", 0, 3, [](TDataSet* ds) { ds->Locate(u"ID", 5, {}); }, "", true, false},
    };
    for (const Case& c : cases) {
        // The failure is off while the dataset is opened and placed, and is switched on just
        // before the move under test.
        FailId = 0;
        Q->Close();
        Q->Open();
        Q->MoveBy(c.StartAt);
        Link.Log.clear();
        FailId = c.FailId;
        EXPECT_THROW(c.Move(Q.get()), EDatabaseError) << c.Name;
        EXPECT_EQ(Q->GetState(), dsBrowse) << c.Name;
        EXPECT_EQ(!*c.Heard || Heard(c.Heard), true) << c.Name;
        EXPECT_EQ(Q->GetBof(), c.Bof) << c.Name;
        EXPECT_EQ(Q->GetEof(), c.Eof) << c.Name;
        FailId = 0;
        // With the failure off again, a full walk must give all five records, so the broken move
        // has lost or doubled none.
        EXPECT_EQ(Names(Q.get(), u"Label"), (std::vector<std::string>{"#1", "#2", "#3", "#4", "#5"})) << c.Name;
    }
}

TEST_F(FetchErrorTest, FieldNamesIntoAListThatRefusesOneLeaveItOutOfUpdate) {
    TFailingStrings names(u"Age");
    EXPECT_THROW(Q->GetFieldNames(&names), Exception);
    // The error must not leave the list in its update state, and the update must be ended exactly
    // once.
    EXPECT_FALSE(names.Updating());
    EXPECT_EQ(names.Ended, 1);
    // The names come in column order, so ID and Name were added before Age was refused, and they
    // stay.
    EXPECT_EQ(names.GetCommaText(), u"ID,Name");
}
