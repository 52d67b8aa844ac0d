/*
 * Builds demo rows by arithmetic on the row number, so equal arguments give equal data.
 * CreateSampleDatabase opens a file and passes the connection to CreateSampleTables, which
 * replaces both tables and calls MakeSampleBitmap for the photos. CreateLedgerTable instead has
 * SQLite generate its rows inside one statement. Both table writers start a transaction on a
 * database that must already be open, and they roll it back and rethrow when a statement fails.
 */
#include "SampleDatabase.h"

#include <memory>
#include <string>

#include "SQLiteDataSet.h"
#include "../rtl/Format.h"
#include "../rtl/NumberText.h"

namespace tarvex {

namespace {

// Appends the low byte first, as BMP headers need on any host: 54 becomes 36 00 in hex. Bits above
// the sixteenth are dropped.
void Put16(std::string& B, uint32_t V) {
    B += static_cast<char>(V & 0xFF);
    B += static_cast<char>((V >> 8) & 0xFF);
}

void Put32(std::string& B, uint32_t V) {
    Put16(B, V & 0xFFFF);
    Put16(B, V >> 16);
}

// Doubles quotes inside the name so that it stays one SQL identifier: a"b becomes "a""b".
WideString QuoteName(const WideString& Name) {
    WideString out = u"\"";
    for (WideChar c : Name) {
        if (c == u'"') out += u'"';
        out += c;
    }
    return out + u"\"";
}

}  // namespace

std::string MakeSampleBitmap(int Width, int Height, Byte Red, Byte Green, Byte Blue) {
    // BMP rows are padded to a multiple of four bytes: 5 pixels need 15 bytes and take 16.
    uint32_t stride = (static_cast<uint32_t>(Width) * 3 + 3) & ~3u;
    uint32_t image = stride * static_cast<uint32_t>(Height);
    std::string b;
    b += "BM";
    Put32(b, 54 + image);
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(Width));
    // A positive height means bottom-up rows. The picture is the same upside down, so the loop may
    // write from y = 0.
    Put32(b, static_cast<uint32_t>(Height));
    Put16(b, 1);
    Put16(b, 24);
    Put32(b, 0);
    Put32(b, image);
    Put32(b, 3780);
    Put32(b, 3780);
    Put32(b, 0);
    Put32(b, 0);
    for (int y = 0; y < Height; ++y) {
        std::string line;
        for (int x = 0; x < Width; ++x) {
            bool frame = x == 0 || y == 0 || x == Width - 1 || y == Height - 1;
            // Halving and adding 128 lightens without leaving the byte range: 60 becomes 158, and
            // 255 stays 255.
            auto light = [&](Byte c) { return static_cast<char>(frame ? c / 2 + 128 : c); };
            line += light(Blue);
            line += light(Green);
            line += light(Red);
        }
        line.resize(stride, '\0');
        b += line;
    }
    return b;
}

void CreateSampleTables(TSQLiteDatabase* Database, int ProductCount) {
    static const char16_t* const categories[] = {u"文具", u"电器", u"食品", u"服装", u"图书"};
    static const char16_t* const names[] = {u"铅笔", u"台灯", u"绿茶", u"衬衫", u"字典", u"笔记本",
                                            u"电水壶", u"饼干", u"外套", u"地图册"};
    static const Byte colours[][3] = {{200, 60, 60}, {60, 160, 60}, {60, 90, 200}, {220, 180, 40}, {140, 80, 180}};
    // SQLite rolls back DROP and CREATE as well, so a failure midway brings the former tables
    // back.
    Database->StartTransaction();
    try {
        Database->ExecSQL(
            u"DROP TABLE IF EXISTS Products;"
            u"DROP TABLE IF EXISTS Categories;"
            u"CREATE TABLE Categories (ID INTEGER PRIMARY KEY, Name VARCHAR(20) NOT NULL);"
            u"CREATE TABLE Products (ID INTEGER PRIMARY KEY, Code CHAR(8), Name NVARCHAR(40) NOT NULL,"
            u" CategoryID INTEGER, Price CURRENCY, Quantity INTEGER, InStock BOOLEAN, Added DATE,"
            u" Updated DATETIME, Weight REAL, Notes MEMO, Photo GRAPHIC)");
        for (int i = 0; i < 5; ++i) Database->ExecSQL(u"INSERT INTO Categories VALUES (?, ?)", {i + 1, categories[i]});
        // The parameters are made once and only their values change per row. Their names must
        // match the placeholders in the INSERT below.
        TParams params;
        for (const char16_t* n : {u"id", u"code", u"name", u"cat", u"price", u"qty", u"stock", u"added",
                                  u"updated", u"weight", u"notes"})
            params.CreateParam(ftUnknown, n);
        params.CreateParam(ftBlob, u"photo");
        WideString sql =
            u"INSERT INTO Products VALUES (:id, :code, :name, :cat, :price, :qty, :stock, :added, :updated,"
            u" :weight, :notes, :photo)";
        for (int i = 1; i <= ProductCount; ++i) {
            // Runs from 0 to 4 and indexes colours; the stored CategoryID is one higher, matching
            // the IDs inserted above. Row 7 gets cat 1 and category 2.
            int cat = (i - 1) % 5;
            WideString code = IntToStr(10000 + i);
            // Overwrites the leading digit: row 7 gives 10007, then P0007. Codes start to repeat
            // at row 10001.
            code[0] = u'P';
            params.ParamByName(u"id")->SetValue(i);
            params.ParamByName(u"code")->SetValue(code);
            params.ParamByName(u"name")->SetValue(WideString(names[(i - 1) % 10]) + u" " + IntToStr(i));
            params.ParamByName(u"cat")->SetValue(cat + 1);
            // The product is taken in 64 bits because it would pass the int range from row 173956
            // on. Row 1 gives the raw value 22245.
            params.ParamByName(u"price")->SetValue(Currency::FromRaw(Int64(i) * 12345 % 5000000 + 9900));
            params.ParamByName(u"qty")->SetValue((i * 37) % 120);
            params.ParamByName(u"stock")->SetValue((i % 4) != 0);
            // The day stays within 1 to 28, so it exists in all months: row 30 gives 2024-07-03.
            params.ParamByName(u"added")->SetValue(Format(u"2024-%.2d-%.2d", {i % 12 + 1, i % 28 + 1}));
            params.ParamByName(u"updated")->SetValue(Format(u"2024-06-01 %.2d:30:00", {i % 24}));
            params.ParamByName(u"weight")->SetValue(0.25 * i);
            // Notes are null in rows 3, 6, 9 and photos in rows 2, 5, 8, so null and filled fields
            // occur in both columns.
            params.ParamByName(u"notes")->SetValue(i % 3 == 0 ? Null() : Variant(u"第 " + IntToStr(i) + u" 号商品的备注"));
            params.ParamByName(u"photo")->SetValue(
                i % 3 == 2 ? Null()
                           : Variant(MakeSampleBitmap(16, 12, colours[cat][0], colours[cat][1], colours[cat][2])));
            Database->ExecSQL(sql, &params);
        }
        Database->Commit();
    } catch (...) {
        // SQLite ends a transaction by itself on some errors, such as a full disk, so Rollback
        // runs only while one is still open.
        if (Database->GetInTransaction()) Database->Rollback();
        throw;
    }
}

void CreateSampleDatabase(const WideString& FileName, int ProductCount) {
    auto db = std::make_unique<TSQLiteDatabase>(nullptr);
    db->SetFileName(FileName);
    db->Open();
    CreateSampleTables(db.get(), ProductCount);
}

void CreateLedgerTable(TSQLiteDatabase* Database, const WideString& TableName, int RowCount) {
    WideString t = QuoteName(TableName);
    Database->StartTransaction();
    try {
        Database->ExecSQL(u"DROP TABLE IF EXISTS " + t + u";CREATE TABLE " + t +
                          u" (ID INTEGER PRIMARY KEY, Account VARCHAR(20), Amount CURRENCY, Posted DATE, Memo TEXT)");
        // The recursive query emits its first row before testing the limit, so a count of 0 would
        // still insert one row without this check. Row 1234 gets account A34 and amount 292.5.
        if (RowCount > 0)
            Database->ExecSQL(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                          u"INSERT INTO " + t + u" SELECT i, 'A' || (i % 100), (i % 1000) * 1.25,"
                          u" date('2024-01-01', '+' || (i % 365) || ' days'), '凭证 ' || i FROM n",
                          {RowCount});
        Database->Commit();
    } catch (...) {
        if (Database->GetInTransaction()) Database->Rollback();
        throw;
    }
}

}  // namespace tarvex
