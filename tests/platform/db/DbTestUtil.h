// A database in memory with a small typed table, a query over it, and a data link that
// records what it hears.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/DataLink.h"
#include "platform/db/DataSource.h"
#include "platform/db/SQLiteDataSet.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/SettingsGuard.h"
#include "platform/rtl/Strings.h"

namespace tarvex::test {

// Appends a word to Log for each notification it overrides, so a test can compare what a dataset
// tells its controls and in which order. Where the word depends on state, the link is asked at the
// moment of the call: GetActive picks "active" or "inactive".
class RecordingLink : public TDataLink {
public:
    std::vector<std::string> Log;
    std::vector<int> Scrolls;
    int FocusTaken = 0;

protected:
    void ActiveChanged() override { Log.push_back(GetActive() ? "active" : "inactive"); }
    void CheckBrowseMode() override { Log.push_back("checkbrowse"); }
    void DataSetChanged() override { Log.push_back("changed"); }
    void DataSetScrolled(int Distance) override {
        Log.push_back("scrolled");
        // Distances go into a list of their own, one for each "scrolled" in Log.
        Scrolls.push_back(Distance);
    }
    void FocusControl(TField*& Field) override {
        Log.push_back("focus");
        ++FocusTaken;
        Field = nullptr;
    }
    void EditingChanged() override { Log.push_back(GetEditing() ? "editing" : "notediting"); }
    void LayoutChanged() override { Log.push_back("layout"); }
    void RecordChanged(TField* Field) override {
        // A null field logs plain "record", while a change of Name logs "record:Name".
        Log.push_back(Field ? "record:" + WideToUtf8(Field->GetFieldName()) : std::string("record"));
    }
    void UpdateData() override { Log.push_back("updatedata"); }
};

class DbTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseGridDateFormat();
        Db = std::make_unique<TSQLiteDatabase>(nullptr);
        Db->SetFileName(u":memory:");
        Db->Open();
        // The inserts below leave out Seen, Alarm, Height, Notes, Photo and Data, so these start
        // as Null in every record.
        Db->ExecSQL(
            u"CREATE TABLE People (ID INTEGER PRIMARY KEY, Name VARCHAR(30) NOT NULL, Age SMALLINT,"
            u" Salary CURRENCY, Active BOOLEAN, Born DATE, Seen DATETIME, Alarm TIME, Height REAL,"
            u" Notes MEMO, Photo GRAPHIC, Data BLOB, Dept INTEGER)");
        const char16_t* names[] = {u"张三", u"李四", u"王五", u"Anna", u"Bob"};
        // Record 1 gets Age 21, Salary raw 10005000, which is 1000.5, Active true and Dept 2. Dept
        // is 2 for IDs 1, 3 and 5.
        for (int i = 1; i <= 5; ++i)
            Db->ExecSQL(u"INSERT INTO People (ID, Name, Age, Salary, Active, Born, Dept) VALUES (?, ?, ?, ?, ?, ?, ?)",
                        {i, names[i - 1], 20 + i, Currency::FromRaw(Int64(i) * 1000 * 10000 + 5000), i % 2 == 1,
                         u"1990-01-0" + IntToStr(i), (i % 2) + 1});
        Q = MakeQuery(u"SELECT * FROM People ORDER BY ID");
    }

    std::unique_ptr<TSQLiteQuery> MakeQuery(const WideString& SQL) {
        auto q = std::make_unique<TSQLiteQuery>(nullptr);
        q->SetDatabase(Db.get());
        q->GetSQL()->SetText(SQL);
        return q;
    }

    // The names of the records from the first to the last.
    std::vector<std::string> Names(TDataSet* DS, const WideString& Field = u"Name") {
        std::vector<std::string> out;
        // The walk moves the current record and ends at Eof, so a test that needs a position must
        // move again.
        DS->First();
        while (!DS->GetEof()) {
            out.push_back(WideToUtf8(DS->FieldByName(Field)->GetAsString()));
            DS->Next();
        }
        return out;
    }

    // Members are destroyed in reverse order, so Q goes before the Db it reads from, and Settings
    // goes last.
    SettingsGuard Settings;
    std::unique_ptr<TSQLiteDatabase> Db;
    std::unique_ptr<TSQLiteQuery> Q;
};

}  // namespace tarvex::test
