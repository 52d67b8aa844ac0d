// Rows bound to the records of an SQLite table between kept title and footer rows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "cells/CellInfo.h"
#include "columns/RyxColumn.h"
#include "grid/GridFixture.h"
#include "platform/db/DataLink.h"
#include "platform/db/DataSource.h"
#include "platform/db/SQLiteDataSet.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

namespace tarvex::test {
namespace {

class BoundGridTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        char name[] = "/tmp/tarvex-bindXXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        FileName = name;
        Db = std::make_unique<TSQLiteDatabase>(nullptr);
        Db->SetFileName(Utf8ToWide(FileName));
        Db->Open();
        Db->ExecSQL(u"CREATE TABLE Ledger (ID INTEGER PRIMARY KEY, Name VARCHAR(20), Amount INTEGER, Notes MEMO,"
                    u" Photo GRAPHIC)");
        for (int i = 1; i <= 10; ++i)
            Db->ExecSQL(u"INSERT INTO Ledger (ID, Name, Amount) VALUES (?, ?, ?)",
                        {Variant(i), Variant(Utf8ToWide("n" + std::to_string(i))), Variant(i * 10)});
        Db->ExecSQL(u"CREATE TABLE Empty (ID INTEGER PRIMARY KEY, Name VARCHAR(20))");
        Q = std::make_unique<TSQLiteQuery>(nullptr);
        Q->SetDatabase(Db.get());
        Source = std::make_unique<TDataSource>(nullptr);
        Source->SetDataSet(Q.get());
    }
    void TearDown() override {
        Grid->SetDataSource(nullptr);
        Source.reset();
        Q.reset();
        Db.reset();
        std::remove(FileName.c_str());
        GridTest::TearDown();
    }
    // A ledger layout: one title and one footer row around the records, columns bound by name.
    void Ledger() {
        Grid->SetRows(5);
        Grid->SetCols(3);
        Grid->SetTitleRows(1);
        Grid->SetFooterRows(1);
        Column(0)->SetFieldName(u"Name");
        Column(1)->SetFieldName(u"Amount");
        Column(2)->SetFieldName(u"Photo");
        Cell(0, 0)->SetText(u"Title");
        Grid->SetRowHeight(0, 40);
        Cell(4, 1)->SetText(u"Footer");
    }
    void Open(const char16_t* Sql = u"SELECT * FROM Ledger") {
        Q->GetSQL()->SetText(Sql);
        Grid->SetDataSource(Source.get());
        Q->Open();
    }
    std::string T(Integer R, Integer C) { return WideToUtf8(Grid->GetCellText(R, C)); }

    std::string FileName;
    std::unique_ptr<TSQLiteDatabase> Db;
    std::unique_ptr<TSQLiteQuery> Q;
    std::unique_ptr<TDataSource> Source;
};

TEST_F(BoundGridTest, RecordsBecomeRowsBetweenTitleAndFooter) {
    Ledger();
    Open();
    ASSERT_EQ(Grid->GetRows(), 12);
    EXPECT_EQ(T(0, 0), "Title");
    EXPECT_EQ(T(11, 1), "Footer");
    EXPECT_EQ(Grid->GetRowHeight(0), 40);
    EXPECT_EQ(Grid->GetRowHeight(11), Grid->GetDefaultRowHeight());
    EXPECT_EQ(T(1, 0), "n1");
    EXPECT_EQ(T(10, 0), "n10");
    EXPECT_EQ(T(10, 1), "100");
    for (Integer r = 1; r <= 10; ++r)
        for (Integer c = 0; c < 3; ++c) EXPECT_EQ(Peek(r, c), nullptr) << r << "," << c;
    EXPECT_EQ(Grid->GetDataLink()->GetBufferCount(), 10);

    Q->Close();
    Q->Open();
    EXPECT_EQ(Grid->GetRows(), 12);
    EXPECT_EQ(T(0, 0), "Title");
    EXPECT_EQ(T(11, 1), "Footer");
    EXPECT_EQ(T(5, 0), "n5");
}

TEST_F(BoundGridTest, EmptyAndInactiveDataSets) {
    Ledger();
    Grid->SetDataSource(Source.get());
    Q->GetSQL()->SetText(u"SELECT * FROM Ledger");
    Grid->InternalDataChanged(nullptr, 1, 1);
    EXPECT_EQ(Grid->GetRows(), 1 + 4 + 1) << "a source without data";
    Q->GetSQL()->SetText(u"SELECT * FROM Empty");
    Column(0)->SetFieldName(u"Name");
    Q->Open();
    EXPECT_EQ(Grid->GetRows(), 3) << "an empty dataset gives one body row";
    EXPECT_EQ(T(1, 0), "");
}

TEST_F(BoundGridTest, ColumnsComeFromTheVisibleFields) {
    Q->GetSQL()->SetText(u"SELECT * FROM Ledger");
    Q->Open();
    Q->FieldByName(u"Notes")->SetVisible(false);
    Q->FieldByName(u"Name")->SetDisplayLabel(u"名称");
    Grid->SetDataSource(Source.get());
    EXPECT_EQ(Grid->GetCols(), 4);
    EXPECT_EQ(Column(1)->GetFieldName(), u"Name");
    EXPECT_EQ(Column(1)->GetTitle()->GetCaption(), u"名称");
    EXPECT_EQ(Column(3)->GetFieldName(), u"Photo");
    EXPECT_EQ(Grid->GetRows(), 10);
    EXPECT_EQ(T(0, 1), "n1");
}

TEST_F(BoundGridTest, SortedRowsShowTheirRecordNumbers) {
    Ledger();
    Open();
    for (Integer r = 1; r <= 10; ++r) Grid->FRowHeights[size_t(r)].DBRecNo = 11 - r;
    Grid->FSorted = true;
    EXPECT_EQ(T(1, 0), "n10");
    EXPECT_EQ(T(10, 0), "n1");
    EXPECT_EQ(Grid->GetRowByActiveRecord(9), 1);
    EXPECT_EQ(Grid->GetRowByActiveRecord(0), 10);
    EXPECT_EQ(Grid->GetActiveRow(3), 8);
    Grid->FSorted = false;
}

TEST_F(BoundGridTest, WritingAnotherRecordPostsAndReturns) {
    Ledger();
    Open();
    Grid->SetFocusCell(2, 0);
    ASSERT_EQ(Q->GetRecNo(), 2);
    Grid->SetCellText(7, 0, u"changed");
    EXPECT_EQ(Q->GetState(), dsBrowse);
    EXPECT_EQ(Grid->GetDataLink()->GetActiveRecord(), 1);
    EXPECT_EQ(T(7, 0), "changed");
    EXPECT_EQ(T(2, 0), "n2");
    TSQLiteQuery check(nullptr);
    check.SetDatabase(Db.get());
    check.GetSQL()->SetText(u"SELECT Name FROM Ledger WHERE ID = 7");
    check.Open();
    EXPECT_EQ(check.FieldByName(u"Name")->GetAsString(), u"changed");
}

TEST_F(BoundGridTest, ANumberFieldRefusesLetters) {
    Ledger();
    Open();
    Grid->SetFocusCell(2, 1);
    const int active = Grid->GetDataLink()->GetActiveRecord();
    EXPECT_THROW(Grid->SetCellText(5, 1, u"abc"), Exception);
    EXPECT_EQ(Grid->GetDataLink()->GetActiveRecord(), active);
    EXPECT_EQ(T(5, 1), "50");
    EXPECT_EQ(Grid->GetUpdateCount(), 0);
}

TEST_F(BoundGridTest, PicturesAreReadOnlyMemosAreNot) {
    Ledger();
    Column(2)->SetFieldName(u"Notes");
    Open();
    EXPECT_FALSE(Grid->DataCellReadOnly(3, 2));
    Column(2)->SetFieldName(u"Photo");
    EXPECT_TRUE(Grid->DataCellReadOnly(3, 2));
    EXPECT_FALSE(Grid->DataCellReadOnly(0, 2)) << "title rows are plain cells";
}

TEST_F(BoundGridTest, TheSameSourceTwiceDoesNothing) {
    Ledger();
    Open();
    Cell(0, 1)->SetText(u"kept");
    Grid->Invalidates = 0;
    Grid->SetDataSource(Source.get());
    EXPECT_EQ(Grid->Invalidates, 0);
    EXPECT_EQ(Grid->GetRows(), 12);
}

TEST_F(BoundGridTest, MovingTheFocusMovesTheRecord) {
    Ledger();
    Open();
    Grid->SetFocusCell(6, 0);
    EXPECT_EQ(Q->GetRecNo(), 6);
    Q->First();
    EXPECT_EQ(Grid->GetRow(), 1);
}

}  // namespace
}  // namespace tarvex::test
