// A ledger: the records of an SQLite table as the rows of a grid, between a title row and a
// footer row that totals them. A text written into a record's cell is posted to the table.
//   ledger [FOLDER]   keeps ledger.db in FOLDER (made with a few records when missing) and
//                     writes ledger.png there (default: the current folder)
#include <cstdio>
#include <filesystem>
#include <string>

#include <tarvex/cells/CellInfo.h>
#include <tarvex/columns/RyxColumn.h>
#include <tarvex/grid/RyxGrid.h>
#include <tarvex/platform/db/DataSource.h>
#include <tarvex/platform/db/SQLiteDataSet.h>
#include <tarvex/platform/rtl/Exceptions.h>
#include <tarvex/platform/rtl/Strings.h>
#include <tarvex/platform/user/Paint.h>
#include <tarvex/platform/vcl/Forms.h>

using namespace tarvex;

namespace {

enum { ColDate, ColPayee, ColAmount, ColCount };

// The table, with its first records when it is new.
void MakeTable(TSQLiteDatabase* Db) {
    Db->ExecSQL(u"CREATE TABLE IF NOT EXISTS Ledger (ID INTEGER PRIMARY KEY, Day TEXT, Payee TEXT, Amount REAL)");
    TSQLiteQuery count(nullptr);   // no owner: freed when it goes out of scope
    count.SetDatabase(Db);
    count.GetSQL()->SetText(u"SELECT COUNT(*) AS N FROM Ledger");
    count.Open();
    if (count.FieldByName(u"N")->GetAsInteger() > 0) return;
    const char16_t* payees[] = {u"Stationery", u"Rent", u"Electricity", u"Travel", u"Catering", u"Postage"};
    for (int i = 0; i < 6; ++i)
        Db->ExecSQL(u"INSERT INTO Ledger (Day, Payee, Amount) VALUES (?, ?, ?)",
                    {Variant(Utf8ToWide("2024-03-" + std::to_string(10 + i))), Variant(WideString(payees[i])),
                     Variant(120.5 * (i + 1))});
}

// The layout: one title row, the records, one footer row. Columns bind to fields by name.
void LayOut(TRyxGrid* Grid) {
    Grid->BeginUpdate();
    Grid->SetRows(3);
    Grid->SetCols(ColCount);
    const char16_t* titles[ColCount] = {u"Date", u"Payee", u"Amount"};
    const char16_t* fields[ColCount] = {u"Day", u"Payee", u"Amount"};
    const Integer widths[ColCount] = {100, 200, 110};
    // A column's settings reach its cells: they come before the title, which differs.
    Grid->Columns(ColAmount)->SetValueType(vtFloat);
    Grid->Columns(ColAmount)->SetDigits(2);
    Grid->Columns(ColAmount)->SetAlignment(taRightJustify);
    for (Integer c = 0; c < ColCount; ++c) {
        Grid->SetColWidth(c, widths[c]);
        Grid->Columns(c)->SetFieldName(fields[c]);
        TCellInfo* title = Grid->Cells(0, c);
        title->SetValueType(vtString);
        title->SetText(titles[c]);
        title->SetAlignment(taCenter);
        title->GetFont()->SetStyle(TFontStyles{fsBold});
    }
    Grid->SetTitleRows(1);
    Grid->SetFooterRows(1);
    // The total's range reaches past any number of records: binding keeps it to the records.
    Grid->Cells(2, ColPayee)->SetText(u"Total");
    TCellInfo* total = Grid->Cells(2, ColAmount);
    total->SetText(u"=SUM(C2:C99999)");
    total->SetValueType(vtFloat);
    total->SetDigits(2);
    total->GetFont()->SetStyle(TFontStyles{fsBold});
    Grid->EndUpdate();
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::create_directories(argc > 1 ? argv[1] : ".");
    const std::filesystem::path folder = std::filesystem::canonical(argc > 1 ? argv[1] : ".");
    Application()->Initialize(false);
    int status = 0;
    try {
        // Everything below belongs to the form: freeing the form frees them, each component
        // first telling the others that point to it.
        auto* form = new TForm(Application());
        form->SetText(u"Ledger");
        form->SetBounds(0, 0, 460, 300);
        auto* db = new TSQLiteDatabase(form);
        db->SetFileName(Utf8ToWide((folder / "ledger.db").string()));
        db->Open();
        MakeTable(db);
        auto* query = new TSQLiteQuery(form);
        query->SetDatabase(db);
        query->GetSQL()->SetText(u"SELECT * FROM Ledger ORDER BY ID");
        auto* source = new TDataSource(form);
        source->SetDataSet(query);

        auto* grid = new TRyxGrid(form);
        grid->SetParent(form);
        grid->SetAlign(alClient);
        LayOut(grid);
        grid->SetDataSource(source);
        query->Open();   // the records become rows
        const Integer footer = grid->GetRows() - 1;
        std::printf("%d records, total %s (%s)\n", int(query->GetRecordCount()),
                    WideToUtf8(grid->Cells(footer, ColAmount)->GetDisplayText()).c_str(),
                    WideToUtf8(grid->GetCellText(footer, ColAmount)).c_str());

        // A cell of the first record written as a person would type it. The record is being
        // edited while the focus stays on it; Post writes it to the table now (moving the
        // focus to another record would too).
        grid->SetCellText(1, ColPayee, u"Stationery and toner");
        query->Post();
        TSQLiteQuery check(nullptr);
        check.SetDatabase(db);
        check.GetSQL()->SetText(u"SELECT Payee FROM Ledger ORDER BY ID LIMIT 1");
        check.Open();
        std::printf("first record in the table: %s\n", WideToUtf8(check.FieldByName(u"Payee")->GetAsString()).c_str());

        form->Show();
        Application()->ProcessMessages();
        const std::string png = (folder / "ledger.png").string();
        if (SaveWindowToPng(form->GetHandle(), png)) {
            std::printf("rendered: %s\n", png.c_str());
        } else {
            std::fprintf(stderr, "ledger: could not write %s\n", png.c_str());
            status = 1;
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "ledger: %s\n", e.what());
        status = 1;
    }
    DoneApplication();
    return status;
}
