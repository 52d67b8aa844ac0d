// The memo editor's commit (the single-line editor's steps) and the spin editor's creation;
// on the grid's side the read-only test of a position, the value type typed text is checked
// against, and Delete emptying the selected cells.
#include "../cells/CellInfo.h"
#include "../columns/RyxColumn.h"
#include "../platform/db/Field.h"
#include "GridEditorsPart.h"
#include "GridEditorSupport.h"
#include "InplaceSpinEditor.h"
#include "RyxGrid.h"

namespace tarvex {

namespace {

// The value type a bound field's data type gives the key filter.
TValueType FieldValueType(const TField* Field) {
    switch (Field->GetDataType()) {
        case ftSmallint:
        case ftInteger: return vtInteger;
        case ftWord: return vtWord;
        case ftFloat: return vtFloat;
        case ftCurrency: return vtCurrency;
        default: return vtString;
    }
}

}  // namespace

// A bound field's type where the cell shows one, else the cell's own.
TValueType TCustomRyxGrid::TEditorSupport::TypedValueType(Integer ARow, Integer ACol) {
    if (TField* f = G.MasterDBField(ARow, ACol)) return FieldValueType(f);
    if (G.IsBodyDBCell(ARow, ACol) && G.Columns(ACol)->GetField()) return FieldValueType(G.Columns(ACol)->GetField());
    return G.Cells(ARow, ACol)->GetValueType();
}

void TGridEditors::SetMemoText(Integer ACol, Integer ARow, WideString Text, bool Force) {
    SetEditText(ACol, ARow, std::move(Text), Force);
}

bool TCustomRyxGrid::InternalCellReadOnly(Integer ARow, Integer ACol) {
    if (ErrorRowCol(ARow, ACol)) return true;
    if (TCellInfo* c = PeekCell(ARow, ACol)) return CellReadOnly(c);
    bool readOnly = Columns(ACol)->GetReadOnly() || !FOptions.Contains(agoEditing) || DataCellReadOnly(ARow, ACol) ||
                    CellIsReadOnly(ARow, ACol);
    if (OnGetReadOnly) OnGetReadOnly(this, ARow, ACol, readOnly);
    return readOnly;
}

TInplaceSpinEditor* TGridEditors::CreateSpinEditor() { return new TInplaceSpinEditor(&FGrid); }

/// \details With nothing selected and no editor open, the current cell is emptied. Nothing without agoEditing.
void TCustomRyxGrid::DeleteSelection() {
    if (!FOptions.Contains(agoEditing)) return;
    TCellArea block;
    if (FMultiSelBegin.Row == -1 || FMultiSelBegin.Col == -1 || FMultiSelEnd.Row == -1 || FMultiSelEnd.Col == -1) {
        if (GetEditorMode() || ErrorRowCol(FRow, FCol)) return;
        Integer r = FRow, c = FCol;
        GetRealRowCol(r, c);
        block = {r, c, r, c};
    } else {
        block = {FMultiSelBegin.Row, FMultiSelBegin.Col, FMultiSelEnd.Row, FMultiSelEnd.Col};
        if (block.Row2 < block.Row1) return;
    }
    TUpdateBracket bracket(this);
    for (Integer r = block.Row1; r <= block.Row2; ++r)
        for (Integer c = block.Col1; c <= block.Col2; ++c) {
            TCellInfo* cell = PeekCell(r, c);
            // Read-only cells keep their text; each emptied cell is announced once.
            if (!cell || CellReadOnly(cell)) continue;
            if (!cell->GetText().empty()) cell->SetText(WideString());
            else if (OnChange) OnChange(this, r, c);
        }
}

}  // namespace tarvex
