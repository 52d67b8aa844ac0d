// Rows bound to the records of a dataset between kept title and footer rows, and cells bound
// to the master dataset's current record. Body cells store nothing: a body cell is read by
// moving the body link's active record to the row's slot, reading the field and moving back.
#include <algorithm>

#include "cells/CellInfo.h"
#include "cells/RyxConsts.h"
#include "columns/RyxColumn.h"
#include "exchange/ViewBlobForm.h"
#include "grid/GridDataLink.h"
#include "grid/InplaceEditorList.h"
#include "grid/RyxGrid.h"
#include "platform/db/DBCtrls.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/rtl/Restore.h"
#include "platform/rtl/Streams.h"
#include "platform/user/User.h"

namespace tarvex {

namespace {

// Ties the grid's body rows to the slots of a data link's record buffer, and single cells to the
// current record of a master dataset. LinkActive and UpdateRows fit columns, rows and buffer size
// to the dataset; later notices arrive in InternalDataChanged and DataScroll, which bring the
// grid's row to the active record. GetDBNo turns a cell into a slot number, or -1, and field reads
// and writes rest on it. FInSetRow, FUpdateBufferCount and FEditChanging mark changes the grid
// makes itself, so that the notices they cause are not answered with further moves.
TDataSet* LinkDataSet(const TDataLink* Link) { return Link ? Link->GetDataSet() : nullptr; }

bool IsEditing(TDataSet* DataSet) {
    const TDataSetState s = DataSet->GetState();
    return s == dsEdit || s == dsInsert;
}

// Record rows: the record count, one more while a record is inserted.
Integer RecordRows(TDataSet* DataSet) {
    return DataSet->GetRecordCount() + (DataSet->GetState() == dsInsert ? 1 : 0);
}

bool IsTextField(const TField* Field) {
    // These types are read and written as plain text by GetFieldText and SetFieldText; the others
    // go through their display and edit forms.
    switch (Field->GetDataType()) {
        case ftString:
        case ftMemo:
        case ftFmtMemo:
        case ftFixedChar:
        case ftWideString: return true;
        default: return false;
    }
}

// The dataset's controls off for a scope.
class TControlsOff {
public:
    explicit TControlsOff(TDataSet* D) : FDataSet(D) { FDataSet->DisableControls(); }
    // Being a destructor, this also runs when an exception leaves the scope, so the calls stay
    // paired. The dataset must outlive the object.
    ~TControlsOff() { FDataSet->EnableControls(); }
    TControlsOff(const TControlsOff&) = delete;
    TControlsOff& operator=(const TControlsOff&) = delete;

private:
    TDataSet* FDataSet;
};

}  // namespace

// --- Sources ---------------------------------------------------------------------------------------

TDataLink* TCustomRyxGrid::GetDataLink() const { return FDataLink.get(); }
TDataLink* TCustomRyxGrid::GetMasterDataLink() const { return FMasterDataLink.get(); }

// Body cells are read by moving to a record and back, which a forward-only dataset cannot do. Both
// setters ask before changing anything, so a refusal leaves the old source in place.
static void RefuseUnidirectional(TDataSource* Value) {
    if (Value && Value->GetDataSet() && Value->GetDataSet()->IsUnidirectional())
        DatabaseError(SDataSetUnidirectional());
}

void TCustomRyxGrid::SetDataSource(TDataSource* Value) {
    if (Value == FDataSource) return;
    RefuseUnidirectional(Value);
    if (FDataSource) FDataSource->RemoveFreeNotification(this);
    if (!FDataLink) FDataLink = std::make_unique<TRyxGridDataLink>(this);
    {
        // The inner block ends the hold before the update count is tested below; otherwise the
        // repaint would be judged while updates are still held.
        TUpdateHold hold(this);
        FDataSource = Value;
        FDataLink->SetDataSource(Value);
        // Asks to be told when the source is destroyed; the request to the former source was
        // withdrawn above.
        if (Value) Value->FreeNotification(this);
        UpdateFields();
    }
    if (FUpdateCount == 0 && GetVisible() && HandleAllocated()) Invalidate();
}

void TCustomRyxGrid::SetMasterDataSource(TDataSource* Value) {
    if (Value == FMasterDataSource) return;
    RefuseUnidirectional(Value);
    if (FMasterDataSource) FMasterDataSource->RemoveFreeNotification(this);
    if (!FMasterDataLink) FMasterDataLink = std::make_unique<TRyxGridDataLink>(this);
    {
        TUpdateHold hold(this);
        FMasterDataSource = Value;
        FMasterDataLink->SetDataSource(Value);
        if (Value) Value->FreeNotification(this);
    }
    if (FUpdateCount == 0 && GetVisible() && HandleAllocated()) Invalidate();
}

bool TCustomRyxGrid::MasterDataSetActive() const {
    TDataSet* ds = LinkDataSet(FMasterDataLink.get());
    return FMasterDataSource && ds && ds->GetActive();
}

// --- Opening and closing ---------------------------------------------------------------------------

void TCustomRyxGrid::LinkActive(TDataLink* DataLink, bool Value) {
    // The master link shapes neither rows nor columns, so a repaint is enough for it.
    if (DataLink != FDataLink.get()) {
        if (FUpdateCount == 0 && GetVisible() && HandleAllocated()) Invalidate();
        return;
    }
    TDataSet* ds = LinkDataSet(DataLink);
    if (Value && ds) {
        TUpdateHold hold(this);
        // Saves the flag and puts it back at the end of the block, whatever the column changes
        // below do to it.
        TRestore<bool> userDefined(FColumnUserDefined, FColumnUserDefined);
        if (FColumnUserDefined || FTitleRows > 0 || FFooterRows > 0) {
            // Columns laid out by hand, or standing under kept titles, are not rebuilt: each is
            // given its own field name again and keeps its caption.
            for (Integer i = 0; i < FCols; ++i) Columns(i)->SetFieldName(Columns(i)->GetFieldName());
        } else {
            std::vector<TField*> visible;
            for (int i = 0; i < ds->GetFieldCount(); ++i)
                if (TField* f = ds->GetFields()->GetField(i); f->GetVisible()) visible.push_back(f);
            // One column for each visible field: 5 fields with 1 hidden give 4. A dataset without
            // visible fields leaves the column count as it is.
            if (Integer(visible.size()) != FCols && !visible.empty()) SetCols(Integer(visible.size()));
            for (Integer i = 0; i < Integer(visible.size()) && i < FCols; ++i) {
                Columns(i)->SetFieldName(visible[size_t(i)]->GetFieldName());
                Columns(i)->GetTitle()->SetCaption(visible[size_t(i)]->GetDisplayLabel());
            }
        }
    }
    // The viewer's data-aware controls let go of the dataset that opened or closed.
    if (frmViewBlob) {
        frmViewBlob->DBMemo1->SetDataField(WideString());
        frmViewBlob->DBMemo1->SetDataSource(nullptr);
        frmViewBlob->DBImage1->SetDataField(WideString());
        frmViewBlob->DBImage1->SetDataSource(nullptr);
    }
    // Has to come before the buffer count is set, since that is worked out from the new FRows.
    UpdateRows(FRows, FTitleRows, FFooterRows);
    if (Value && ds) {
        const Integer body = FRows - FTitleRows - FFooterRows;
        // The link holds one record per body row: 12 rows with 1 title and 1 footer need 10. The
        // flag set below makes InternalDataChanged ignore the notices this causes.
        if (body != DataLink->GetBufferCount()) {
            TRestore<bool> updating(FUpdateBufferCount, true);
            TControlsOff off(ds);
            DataLink->SetBufferCount(body);
        }
        if (ds->GetActive() && !IsEditing(ds) && (FRow == -1 || FCol == -1)) {
            SetCol(0);
            // Record numbers start at 1 and rows at 0: record 1 under 2 title rows is row 1 + 2 -
            // 1 = 2.
            SetRow(ds->GetRecNo() + FTitleRows - 1);
            FInSetRow = false;
        }
        UpdateDBColumnAutoHeight();
        UpdateFormula(false);
    } else {
        {
            TRestore<bool> updating(FUpdateBufferCount, true);
            if (ds) {
                TControlsOff off(ds);
                // Without an open dataset the buffer shrinks to a single record.
                DataLink->SetBufferCount(1);
                ds->UpdateBufferCount();
            } else {
                DataLink->SetBufferCount(1);
            }
        }
        UpdateFormula(false);
    }
}

bool TCustomRyxGrid::UpdateRows(Integer ARows, Integer ATitleRows, Integer AFooterRows) {
    TDataSet* ds = LinkDataSet(FDataLink.get());
    Integer n = 4;
    // An open dataset gives one row per record, and at least one when empty. Otherwise, or before
    // the window exists, the body has 4 rows.
    if (ds && ds->GetActive() && HandleAllocated()) n = std::max(RecordRows(ds), 1);
    if (FTitleRows + n + FFooterRows == ARows) return false;

    TMemoryStream titles, footers;
    // Title and footer cells are put aside because the row count changes under them. The
    // parameters say how many rows to save, the fields give the new total; the callers here pass
    // the fields for both.
    if (ATitleRows >= 1) SaveCellsToStream(0, 0, ATitleRows, FCols, &titles);
    if (AFooterRows >= 1) SaveCellsToStream(FRows - AFooterRows, 0, AFooterRows, FCols, &footers);
    const Integer oldRow = FRow, oldCol = FCol;
    SaveBookmark();
    BeginUpdate();
    {
        // InternalEndUpdate closes the bracket on every way out.
        TOnExit end([this] { InternalEndUpdate(); });
        InterSetRows(FTitleRows + n + FFooterRows);
        // Changing the rows breaks the link between sorted rows and records, so from here a row's
        // place alone gives its record.
        FSorted = false;
        titles.SetPosition(0);
        LoadCellsFromStream(&titles, 0, 0, true, false);
        if (FTitleRows > 0 && FOptions.Contains(agoAutoMerge)) {
            const Integer last = FTitleRows - 1;
            for (Integer c = 0; c < FCols; ++c) {
                const TCellInfo* head = PeekCell(last, c);
                // A last title cell that spans columns passes its span on to the body rows below
                // it: a heading over 2 columns makes each body cell under it 2 wide. Covered cells
                // and single ones are skipped.
                if (!head || !head->GetNeedDraw() || head->GetCols() <= 1) continue;
                for (Integer r = FTitleRows; r < FRows - FFooterRows; ++r) Cells(r, c)->SetCols(head->GetCols());
            }
        }
        footers.SetPosition(0);
        // FRows is already the new count, so the footers land at the new end.
        if (AFooterRows >= 1) LoadCellsFromStream(&footers, FRows - AFooterRows, 0, false, false);
        if (oldRow >= 0 && oldCol >= 0 && oldCol < FCols) {
            // Assigned directly, not through SetRow, and limited to the last row in case the grid
            // shrank.
            FRow = std::min(oldRow, FRows - 1);
            FCol = oldCol;
            // Cells are numbered row by row: row 3, column 2 of 5 columns is 3 * 5 + 2 = 17.
            FFocusIndex = FRow * FCols + FCol;
        }
        RestoreBookmark();
        ResetFormula(FTitleRows, 1, 0, true, true);
    }
    return true;
}

// --- Notices ---------------------------------------------------------------------------------------

void TCustomRyxGrid::DataChanged(TDataLink* DataLink) { InternalDataChanged(DataLink, FTitleRows, FFooterRows); }

void TCustomRyxGrid::InternalDataChanged(TDataLink* DataLink, Integer ATitleRows, Integer AFooterRows) {
    // Changing the buffer count sends notices of its own; answering them would start the same work
    // again.
    if (!HandleAllocated() || FUpdateBufferCount) return;
    if (DataLink && DataLink == FMasterDataLink.get()) {
        if (FUpdateCount == 0 && GetVisible()) Invalidate();
        return;
    }
    if (!FDataLink || FGettingCount) return;
    // The notice belongs to a row change already under way, so it uses up the flag and only
    // repaints.
    if (FInSetRow) {
        FInSetRow = false;
        Invalidate();
        return;
    }
    if (UpdateRows(RealRows(), ATitleRows, AFooterRows)) {
        if (TDataSet* ds = LinkDataSet(FDataLink.get()); ds && ds->GetActive()) {
            // New rows need a buffer of the matching size, otherwise the last body rows would have
            // no slot to read.
            TRestore<bool> updating(FUpdateBufferCount, true);
            TControlsOff off(ds);
            FDataLink->SetBufferCount(FRows - FTitleRows - FFooterRows);
        }
    }
    DataScroll(FDataLink.get());
    if (FUpdateCount == 0) {
        UpdateDBColumnAutoHeight();
        UpdateFormula(false);
        Invalidate();
    }
}

void TCustomRyxGrid::DataScroll(TDataLink* DataLink) {
    if (DataLink != FDataLink.get()) {
        if (FUpdateCount == 0 && GetVisible() && HandleAllocated()) Invalidate();
        return;
    }
    if (FInSetRow) {
        FInSetRow = false;
        return;
    }
    TDataSet* ds = LinkDataSet(DataLink);
    if (!ds || !ds->GetActive()) return;
    // In a sorted grid the answer may be -1; the range test then leaves the current row alone.
    const Integer row = GetRowByActiveRecord(DataLink->GetActiveRecord());
    if (row >= 0 && row < FRows) {
        if (ds->GetState() == dsInsert) {
            // During an insert the row is only noted, without SetRow. The column may still be -1,
            // so the focus index counts it as 0.
            FRow = row;
            FFocusIndex = FRow * FCols + std::max(FCol, 0);
        } else if (row != FRow) {
            // Marks that the grid follows the dataset here, as opposed to the user choosing a row.
            FInSetRow = true;
            SetRow(row);
        }
    }
    FInSetRow = false;
    if (FRow >= 0 && FCol >= 0) ShowCell(FRow, FCol);
    if (IsEditing(ds)) {
        if (FOptions.Contains(agoRowSelect) && ds->GetState() == dsInsert) SelectRow();
        Edit();
    }
}

void TCustomRyxGrid::LayoutChanged(TDataLink* DataLink) {
    TDataSet* ds = LinkDataSet(DataLink);
    // Captions follow the fields only in columns the grid made itself; those defined by the user
    // keep theirs.
    if (FColumnUserDefined || !ds || DataLink != FDataLink.get()) return;
    for (Integer i = 0; i < FCols; ++i) {
        TRyxColumn* c = Columns(i);
        if (c->GetFieldName().empty()) continue;
        if (TField* f = ds->FindField(c->GetFieldName())) c->GetTitle()->SetCaption(f->GetDisplayLabel());
    }
}

void TCustomRyxGrid::LinkEditingChanged(TDataLink* DataLink) {
    // Opening the editor below may start another change of state. WriteBodyRecord sets the same
    // flag, so a value written by code does not open an editor.
    if (FEditChanging) return;
    TFlagScope changing(FEditChanging);
    TDataSet* ds = LinkDataSet(DataLink);
    if (!ds || ErrorRowCol(FRow, FCol)) return;
    const bool master = IsMasterDBCell(FRow, FCol);
    const bool body = DataLink == FDataLink.get() && IsBodyDBCell(FRow, FCol);
    if (!master && !body) return;
    if (ds->GetState() == dsEdit) {
        if (body) {
            const Integer row = GetRowByActiveRecord(DataLink->GetActiveRecord());
            if (row >= 0 && row != FRow) {
                FInSetRow = true;
                SetRow(row);
                FInSetRow = false;
            }
        }
        ShowCell(FRow, FCol);
        Edit();
    } else {
        HideEditor();
    }
}

void TCustomRyxGrid::LinkFocusControl(TDataLink* DataLink, TField*& Field) {
    if (DataLink != FDataLink.get() || !Field) return;
    SetSelectedField(Field);
    // A cleared field tells the link that the focus request has been met.
    Field = nullptr;
    ShowEditor();
}

void TCustomRyxGrid::LinkUpdateData(TDataLink*) {
    Integer r = 0, c = 0;
    GetRealRowCol(r, c);
    if (ErrorRowCol(r, c)) return;
    // A master field takes precedence over the column's body field. The editor's text is written
    // only while the field's dataset is being edited.
    TField* f = MasterDBField(r, c);
    if (!f && IsBodyDBCell(r, c)) f = BodyField(c);
    if (f && f->GetDataSet() && IsEditing(f->GetDataSet())) SetFieldText(f, FEditText);
}

// --- Positions -------------------------------------------------------------------------------------

Integer TCustomRyxGrid::GetActiveRow(Integer ARow) const {
    // The result counts from 1: row 3 under 2 title rows is record 2. A sorted grid uses the
    // number stored with the row, or 0 without one.
    if (FSorted) {
        const TRowInfo* r = GetRowInfo(ARow);
        return r ? r->DBRecNo : 0;
    }
    return ARow - FTitleRows + 1;
}

Integer TCustomRyxGrid::GetRowByActiveRecord(Integer ActiveRecord) const {
    // The reverse of GetActiveRow, but with slots counted from 0: slot 1 under 2 title rows is row
    // 3. When sorted, the body rows are searched for the record number, which is one higher.
    if (!FSorted) return FTitleRows + ActiveRecord;
    for (Integer r = FTitleRows; r <= FRows - FFooterRows - 1; ++r)
        if (GetRowInfo(r)->DBRecNo - 1 == ActiveRecord) return r;
    return -1;
}

bool TCustomRyxGrid::InDBBody(Integer ARow, Integer) const {
    if (FSorted) {
        // A sorted row is judged by its stored record number alone, before the dataset is looked
        // at.
        const TRowInfo* r = GetRowInfo(ARow);
        if (r && r->DBRecNo > 0) return true;
    }
    TDataSet* ds = ActiveBodyDataSet();
    if (!ds || !DataSetRecordCount(ds)) return false;
    if (FSorted) return false;
    return ARow >= FTitleRows && ARow <= FRows - FFooterRows - 1 && ARow - FTitleRows <= RecordRows(ds) - 1;
}

Integer TCustomRyxGrid::GetDBNo(Integer ARow, Integer ACol) const {
    if (!FDataLink || ErrorRowCol(ARow, ACol)) return -1;
    TDataSet* ds = ActiveBodyDataSet();
    if (!ds || !DataSetRecordCount(ds)) return -1;
    const TRyxColumn* col = Columns(ACol);
    // A column without a field has no body cells, even in rows that belong to records. Callers may
    // therefore use BodyField once the result is not -1.
    if (col->GetFieldName().empty() || !col->GetField()) return -1;
    if (FSorted) {
        const TRowInfo* r = GetRowInfo(ARow);
        return r && r->DBRecNo > 0 ? r->DBRecNo - 1 : -1;
    }
    // With 1 title row and 3 records, rows 1 to 3 give 0 to 2. Titles, footers and rows beyond the
    // last record give -1.
    if (ARow < FTitleRows || ARow > FRows - FFooterRows - 1 || ARow - FTitleRows > RecordRows(ds) - 1) return -1;
    return ARow - FTitleRows;
}

bool TCustomRyxGrid::IsBodyDBCell(Integer ARow, Integer ACol) const { return GetDBNo(ARow, ACol) != -1; }
bool TCustomRyxGrid::IsDBCell(Integer ARow, Integer ACol) const {
    return IsMasterDBCell(ARow, ACol) || IsBodyDBCell(ARow, ACol);
}

TField* TCustomRyxGrid::FindField(const WideString& FieldName) const {
    TDataSet* ds = FDataSource ? FDataSource->GetDataSet() : nullptr;
    return ds ? ds->FindField(FieldName) : nullptr;
}

TField* TCustomRyxGrid::GetSelectedField() const {
    if (ErrorCol(FCol)) return nullptr;
    return FindField(Columns(FCol)->GetFieldName());
}

void TCustomRyxGrid::SetSelectedField(TField* Field) {
    if (!Field) {
        SetCol(-1);
        return;
    }
    // If no column shows the field, the selection stays where it was.
    for (Integer i = 0; i < FCols; ++i)
        if (Columns(i)->GetField() == Field) {
            SetCol(i);
            return;
        }
}

// A lookup field is edited through its key field; a BLOB other than a memo is no text.
bool TCustomRyxGrid::DataCellReadOnly(Integer ARow, Integer ACol) const {
    // False here means only that no field forbids editing; a cell outside the body has other
    // rules.
    if (!IsBodyDBCell(ARow, ACol)) return false;
    const TField* f = BodyField(ACol);
    if (f->GetFieldKind() == fkLookup) return false;
    const bool blob = f->IsBlob() && f->GetDataType() != ftMemo && f->GetDataType() != ftFmtMemo;
    return !f->GetCanModify() || blob;
}

// --- Field texts -----------------------------------------------------------------------------------

WideString TCustomRyxGrid::GetFieldText(TField* Field) const {
    if (!Field) return WideString();
    if (!IsTextField(Field)) return Field->GetDisplayText();
    // The field's own handler goes first and is asked for the text itself, not for a display form.
    if (Field->OnGetText) {
        WideString t;
        Field->OnGetText(Field, t, false);
        return t;
    }
    return Field->GetIsNull() ? WideString() : Field->GetAsWideString();
}

void TCustomRyxGrid::SetFieldText(TField* Field, const WideString& Text) {
    if (!Field) return;
    if (IsTextField(Field)) {
        if (Field->OnSetText) Field->OnSetText(Field, Text);
        else Field->SetAsString(Text);
        return;
    }
    const TFieldType t = Field->GetDataType();
    // The range test relies on the order of the field types. Text equal to the present edit text
    // is not set again.
    if (t >= ftSmallint && t <= ftDateTime && Field->GetEditText() != Text) Field->SetEditText(Text);
}

// --- Body cells ------------------------------------------------------------------------------------

WideString TCustomRyxGrid::GetCellText(Integer ARow, Integer ACol) {
    // A cell object answers for itself; the field is read directly only for positions without one.
    if (TCellInfo* c = PeekCell(ARow, ACol)) return c->GetText();
    if (GetDBNo(ARow, ACol) != -1) return ReadBodyFieldText(ARow, ACol);
    return WideString();
}

WideString TCustomRyxGrid::ReadBodyFieldText(Integer ARow, Integer ACol) {
    const Integer no = GetDBNo(ARow, ACol);
    if (no == -1) return WideString();
    // Moves the link to the row's slot and, when the scope ends, back again, so the field must be
    // read inside it.
    TActiveRecordScope at(FDataLink.get(), no);
    return GetFieldText(BodyField(ACol));
}

bool TCustomRyxGrid::ReadBodyFieldChecked(Integer ARow, Integer ACol, bool Stored) {
    const Integer no = GetDBNo(ARow, ACol);
    // Stored is the caller's own value, handed back when no field stands behind the cell.
    if (no == -1) return Stored;
    TField* f = BodyField(ACol);
    const TRyxColumn* col = Columns(ACol);
    const bool boolean = f->GetDataType() == ftBoolean;
    // If the checked and unchecked values are equal, for instance both empty, the field cannot
    // tell the states apart and the cell counts as unchecked. With Y and N, a field holding Y is
    // checked.
    if (!boolean && col->GetValueChecked() == col->GetValueUnChecked()) return false;
    TActiveRecordScope at(FDataLink.get(), no);
    return boolean ? f->GetAsBoolean() : GetFieldText(f) == col->GetValueChecked();
}

bool TCustomRyxGrid::GetCellChecked(Integer ARow, Integer ACol) {
    if (TCellInfo* c = PeekCell(ARow, ACol)) return c->GetChecked();
    return ReadBodyFieldChecked(ARow, ACol, false);
}

TAlignment TCustomRyxGrid::GetCellAlignment(Integer ARow, Integer ACol) const {
    if (TCellInfo* c = PeekCell(ARow, ACol)) return c->GetHorAlignment();
    const TRyxColumn* column = Columns(ACol);
    return column ? column->GetAlignment() : taLeftJustify;
}

void TCustomRyxGrid::SetCellText(Integer ARow, Integer ACol, const WideString& Text) {
    if (TCellInfo* c = PeekCell(ARow, ACol)) {
        c->SetText(Text);
        return;
    }
    if (GetDBNo(ARow, ACol) != -1 && FieldCanModify(BodyField(ACol))) WriteBodyFieldText(ARow, ACol, Text);
}

// Writes into the record of the row: another record than the current one is edited, posted
// and left again, also when the write fails.
template <class F>
static void WriteBodyRecord(TCustomRyxGrid* G, TDataLink* Link, Integer No, bool& EditChanging, F Write) {
    TDataSet* ds = Link->GetDataSet();
    const Integer old = Link->GetActiveRecord();
    const bool moved = old != No;
    if (moved) Link->SetActiveRecord(No);
    // Set up before the edit starts, so that a failing edit or write also returns to the old
    // record. A write to the current record does nothing here: it stays in edit, unposted.
    TOnExit back([&] {
        if (!moved) return;
        // The write and its handlers may have moved the active record, so the written one is
        // selected again before posting.
        Link->SetActiveRecord(No);
        if (IsEditing(ds)) {
            try {
                G->PostDataSet();
            } catch (...) {
                // A refused post drops the changes and returns to the old record before the error
                // goes on to the caller.
                ds->Cancel();
                Link->SetActiveRecord(old);
                throw;
            }
        }
        Link->SetActiveRecord(old);
    });
    if (!IsEditing(ds)) {
        // Covers only the start of editing: the notice of the new state must not open the grid's
        // editor.
        TFlagScope changing(EditChanging);
        ds->Edit();
    }
    Write();
}

void TCustomRyxGrid::WriteBodyFieldText(Integer ARow, Integer ACol, const WideString& Text) {
    const Integer no = GetDBNo(ARow, ACol);
    if (no == -1) return;
    TField* f = BodyField(ACol);
    WriteBodyRecord(this, FDataLink.get(), no, FEditChanging, [&] { SetFieldText(f, Text); });
    // An editor open on this cell would still show the old text, so it gets the new one along with
    // the remembered starting text.
    if (EditorOnCell(ectEdit, ARow, ACol)) {
        FBeforeText = Text;
        SetEditorText(ectEdit, Text);
    }
    if (TCellInfo* c = PeekCell(ARow, ACol)) RefreshCell(c);
    else RefreshCell(ARow, ACol);
}

void TCustomRyxGrid::WriteBodyFieldChecked(Integer ARow, Integer ACol, bool Value) {
    const Integer no = GetDBNo(ARow, ACol);
    if (no == -1) return;
    TField* f = BodyField(ACol);
    const TRyxColumn* col = Columns(ACol);
    WriteBodyRecord(this, FDataLink.get(), no, FEditChanging, [&] {
        if (f->GetDataType() == ftBoolean) f->SetAsBoolean(Value);
        else SetFieldText(f, Value ? col->GetValueChecked() : col->GetValueUnChecked());
    });
    RefreshCell(ARow, ACol);
}

// The dataset's own post, without the resynchronisation that would reorder the link's window.
void TCustomRyxGrid::PostDataSet() {
    TDataSet* ds = ActiveBodyDataSet();
    if (!ds || !IsEditing(ds)) return;
    // Lets the controls hand over what was typed, which for this grid ends in LinkUpdateData. It
    // has to precede the post, or that text would be missing from the record.
    ds->UpdateRecord();
    ds->DataEvent(deCheckBrowseMode, 0);
    ds->DoBeforePost();
    ds->UpdateCursorPos();
    // Errors go through the dataset's own handler. The buffers are freed and the state changes
    // only after this succeeds, so a failure leaves the record in edit.
    ds->CheckOperation([ds] { ds->InternalPost(); }, ds->OnPostError);
    ds->FreeFieldBuffers();
    ds->SetState(dsBrowse);
    ds->DoAfterPost();
}

void TCustomRyxGrid::SetActiveRecNo(Integer RecNo) {
    HideEditor();
    TDataSet* ds = ActiveBodyDataSet();
    if (!ds || RecNo < 1 || !FDataLink) return;
    // A new record is kept if something was entered and dropped if it is untouched, before the
    // move leaves it.
    if (ds->GetState() == dsInsert) {
        if (ds->GetModified()) ds->Post();
        else ds->Cancel();
    }
    // The notices of the move come while the controls are enabled again, and are ignored.
    FInSetRow = true;
    TOnExit clear([this] { FInSetRow = false; });
    TRestore<bool> updating(FUpdateBufferCount, true);
    // Declared last and so released first: the controls come back while both flags above still
    // hold.
    TControlsOff off(ds);
    PostDataSet();
    const Integer active = FDataLink->GetActiveRecord();
    // RecNo counts from 1 and the active record from 0: from active 4 to record 7 is 7 - 5 = 2
    // steps.
    ds->MoveBy(RecNo - (active + 1));
    // If the first move did not end on the wanted slot, the remaining distance is measured afresh
    // and moved once more.
    if (FDataLink->GetActiveRecord() != RecNo - 1) ds->MoveBy(RecNo - 1 - FDataLink->GetActiveRecord());
}

bool TCustomRyxGrid::DownOnLastRecord() {
    TDataSet* ds = ActiveBodyDataSet();
    if (!ds || !FDataLink) return false;
    // An untouched new record is not followed by another one. It is cancelled unless the link
    // stands at the end, and the answer is true either way.
    if (ds->GetState() == dsInsert && !ds->GetModified() && !FDataLink->GetModified()) {
        if (!FDataLink->GetEof()) Cancel();
        return true;
    }
    if (!FOptions.Contains(agoCanAppend) || !FOptions.Contains(agoEditing) || !ds->GetCanModify()) return false;
    HideEditor();
    // Pending changes are posted before the new record is appended.
    PostDataSet();
    ds->Append();
    return true;
}

void TCustomRyxGrid::DropUntouchedInsert(bool Up) {
    TDataSet* ds = ActiveBodyDataSet();
    if (!ds || !FDataLink || ds->GetState() != dsInsert || ds->GetModified()) return;
    // Going up drops the new record only at the end of the data and with nothing typed in the
    // editor either.
    if (Up && (FDataLink->GetModified() || !FDataLink->GetEof())) return;
    ds->Cancel();
}

void TCustomRyxGrid::DBAfterRefresh(TDataSet* DataSet) {
    // Passes the event on to the handler kept in FOldAfterRefreshEvent, if there is one.
    if (FOldAfterRefreshEvent) FOldAfterRefreshEvent(DataSet);
}

}  // namespace tarvex
