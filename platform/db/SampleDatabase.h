// The sample data of the demo and the tests, made in code: a product list with a category
// lookup table, and a ledger of any length for speed measurements.
#pragma once

#include "../rtl/Types.h"

namespace tarvex {

class TSQLiteDatabase;

// Writes the tables "Categories" (ID, Name) and "Products" (ID INTEGER PRIMARY KEY, Code
// CHAR(8), Name NVARCHAR(40), CategoryID INTEGER, Price CURRENCY, Quantity INTEGER, InStock
// BOOLEAN, Added DATE, Updated DATETIME, Weight REAL, Notes MEMO, Photo GRAPHIC) into the
// database, replacing tables of those names. Products gets ProductCount rows.
void CreateSampleTables(TSQLiteDatabase* Database, int ProductCount = 20);
// The same into a file, created when missing.
void CreateSampleDatabase(const WideString& FileName, int ProductCount = 20);
// A table TableName (ID INTEGER PRIMARY KEY, Account VARCHAR(20), Amount CURRENCY, Posted
// DATE, Memo TEXT) with RowCount rows, replacing a table of that name.
void CreateLedgerTable(TSQLiteDatabase* Database, const WideString& TableName, int RowCount);
// A small 24-bit bitmap file of one colour with a lighter frame.
std::string MakeSampleBitmap(int Width, int Height, Byte Red, Byte Green, Byte Blue);

}  // namespace tarvex
