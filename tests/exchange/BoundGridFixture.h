// A grid on a form bound to an SQLite table in a temporary file: ten ledger records, an
// empty table, and a ledger layout with one title and one footer row.
#pragma once

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "cells/CellInfo.h"
#include "columns/RyxColumn.h"
#include "grid/GridFixture.h"
#include "platform/backend/Headless.h"
#include "platform/db/DataSource.h"
#include "platform/db/SQLiteDataSet.h"
#include "platform/rtl/Strings.h"

namespace tarvex::test {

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
    // A key pressed and a text typed as a user does, into the window with the focus.
    void Key(WORD Vk) {
        headless::PressKey(Vk, 0);
        headless::Pump();
    }
    void Type(std::u16string_view Text) {
        headless::TypeText(Text);
        headless::Pump();
    }
    // The first row a query answers from the file, read by the engine itself rather than the
    // dataset: its values as text, separated by blanks; empty when there is none.
    std::string Query(const std::string& Sql) const {
        sqlite3* db = nullptr;
        std::string out;
        if (sqlite3_open_v2(FileName.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, Sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                for (int i = 0; i < sqlite3_column_count(st); ++i) {
                    const unsigned char* v = sqlite3_column_text(st, i);
                    out += (i ? " " : "") + std::string(v ? reinterpret_cast<const char*>(v) : "");
                }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return out;
    }

    std::string FileName;
    std::unique_ptr<TSQLiteDatabase> Db;
    std::unique_ptr<TSQLiteQuery> Q;
    std::unique_ptr<TDataSource> Source;
};

}  // namespace tarvex::test
