// The rows of the designer's four inspector tabs: name, kind, the value shown until the
// first refresh, the default (values that differ are drawn bold), the enumeration and the
// editor of each row, in display order, with the reading and the writing of its value.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "CompositeRows.h"
#include "DesignLists.h"

namespace tarvex {

class TCellInfo;
class TCustomRyxGrid;
class TfrmDesign;
class TRyxColumn;
class TRyxPrint;

using TEditorResolver = std::function<TNotifyEvent(std::u16string_view EditorName)>;

// What the inspector shows of a row.
struct TRowLook {
    const char16_t* Name;
    TDataTypes Type;
    Variant Initial;
    Variant Default;
    std::unique_ptr<TStringList> TDesignLists::*List = nullptr;
    Variant Values = Null();   // null: the list's names stand for 0, 1, 2, ...
    const char16_t* Editor = nullptr;
    // A composite's sub-row is inserted when its composite opens, never by the table.
    bool SubRow = false;
};

// One row of a tab. Get reads the value a refresh shows (null: the refresh leaves the row
// alone); Set writes a committed value (null: the row changes only through its editor).
template <class TSource>
struct TTabRow {
    TRowLook Look;
    Variant (*Get)(const TSource&) = nullptr;
    void (*Set)(TfrmDesign&, const Variant&) = nullptr;
};

using TCellRow = TTabRow<TCellInfo>;
using TColumnRow = TTabRow<TRyxColumn>;
using TGridRow = TTabRow<TCustomRyxGrid>;
using TReportRow = TTabRow<TRyxPrint>;

// A tab's rows, and its row named Name (surrounding blanks and letter case ignored; nullptr
// for none).
std::span<const TCellRow> CellTabRows();
const TCellRow* FindCellRow(const WideString& Name);
std::span<const TColumnRow> ColumnTabRows();
const TColumnRow* FindColumnRow(const WideString& Name);
std::span<const TGridRow> GridTabRows();
const TGridRow* FindGridRow(const WideString& Name);
std::span<const TReportRow> ReportTabRows();
const TReportRow* FindReportRow(const WideString& Name);

// The text a password character row shows: "#0" for none.
WideString PasswordCharText(AnsiChar C);

// Adds the tab's rows to Inspector with AddProperty. GridColor is the design grid's Color,
// the Cell and Column tabs' BackColor; Editor gives each editor row its routine by name.
void AddPropertyRows(TInspector* Inspector, TDesignTab Tab, const TDesignLists& Lists, TColor GridColor,
                     const TEditorResolver& Editor);

}  // namespace tarvex
