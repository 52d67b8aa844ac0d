// Rows bound to the records of a dataset between kept title and footer rows, and cells bound
// to the master dataset's current record. Body cells store nothing: a body cell is read by
// moving the body link's active record to the row's slot, reading the field and moving back.
#include "GridBinding.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "../cells/CellInfo.h"
#include "../cells/RyxConsts.h"
#include "../columns/RyxColumn.h"
#include "GridBoundFields.h"
#include "GridCellSupport.h"
#include "GridDataLink.h"
#include "GridExchangePart.h"
#include "GridRecordSteps.h"
#include "GridSelecting.h"
#include "GridShape.h"
#include "GridUpdateHold.h"
#include "RyxGrid.h"
#include "../platform/db/DataSet.h"
#include "../platform/db/DataSource.h"
#include "../platform/db/Field.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/Format.h"
#include "../platform/rtl/Restore.h"
#include "../platform/rtl/Streams.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/MessageBox.h"

namespace tarvex {

namespace {

TDataSet* LinkDataSet(const TDataLink* Link) { return Link ? Link->GetDataSet() : nullptr; }

TDataSet* ActiveDataSet(TDataSource* Source) {
    TDataSet* ds = Source ? Source->GetDataSet() : nullptr;
    return ds && ds->GetActive() ? ds : nullptr;
}

bool IsEditing(TDataSet* DataSet) {
    const TDataSetState s = DataSet->GetState();
    return s == dsEdit || s == dsInsert;
}

// Record rows: the record count, one more while a record is inserted.
Integer RecordRows(TDataSet* DataSet) {
    return DataSet->GetRecordCount() + (DataSet->GetState() == dsInsert ? 1 : 0);
}

bool IsTextField(const TField* Field) {
    switch (Field->GetDataType()) {
        case ftString:
        case ftMemo:
        case ftFmtMemo:
        case ftFixedChar:
        case ftWideString: return true;
        default: return false;
    }
}

// Whole numbers, floating-point numbers and money: the fields whose value is a figure.
bool IsNumberField(const TField* Field) {
    switch (Field->GetDataType()) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftAutoInc:
        case ftLargeint: return true;
        default: return false;
    }
}

// A repaint now, unless an update bracket will repaint at its end or nothing is shown.
void InvalidateIdle(TCustomRyxGrid* G) {
    if (G->GetUpdateCount() == 0 && G->GetVisible() && G->HandleAllocated()) G->Invalidate();
}

// The grid's editing-change mark raised for a scope, so that the edit the scope starts is not
// taken for the user's.
class TEditChangingScope {
public:
    explicit TEditChangingScope(TCustomRyxGrid* G) : FGrid(G) { FGrid->Editors().SetEditChanging(true); }
    ~TEditChangingScope() { FGrid->Editors().SetEditChanging(false); }
    TEditChangingScope(const TEditChangingScope&) = delete;
    TEditChangingScope& operator=(const TEditChangingScope&) = delete;

private:
    TCustomRyxGrid* FGrid;
};

// The dataset's controls off for a scope.
class TControlsOff {
public:
    explicit TControlsOff(TDataSet* D) : FDataSet(D) { FDataSet->DisableControls(); }
    ~TControlsOff() { FDataSet->EnableControls(); }
    TControlsOff(const TControlsOff&) = delete;
    TControlsOff& operator=(const TControlsOff&) = delete;

private:
    TDataSet* FDataSet;
};

void RefuseUnidirectional(TDataSource* Value) {
    if (Value && Value->GetDataSet() && Value->GetDataSet()->IsUnidirectional())
        DatabaseError(SDataSetUnidirectional());
}

}  // namespace

TGridBinding::TGridBinding(TCustomRyxGrid* AGrid) : FGrid(AGrid) {}

TGridBinding::~TGridBinding() = default;

// --- Sources ---------------------------------------------------------------------------------------

TDataLink* TGridBinding::GetDataLink() const { return FDataLink.get(); }
TDataLink* TGridBinding::GetMasterDataLink() const { return FMasterDataLink.get(); }

void TGridBinding::SetSource(TDataSource*& Source, std::unique_ptr<TRyxGridDataLink>& Link, TDataSource* Value,
                             bool Body) {
    if (Value == Source) return;
    RefuseUnidirectional(Value);
    if (Source) Source->RemoveFreeNotification(FGrid);
    if (!Link) Link = std::make_unique<TRyxGridDataLink>(FGrid);
    {
        TCustomRyxGrid::TUpdateHold hold(FGrid);
        Source = Value;
        Link->SetDataSource(Value);
        if (Value) Value->FreeNotification(FGrid);
        if (Body) FGrid->UpdateFields();
    }
    InvalidateIdle(FGrid);
}

void TGridBinding::SetDataSource(TDataSource* Value) { SetSource(FDataSource, FDataLink, Value, true); }

void TGridBinding::SetMasterDataSource(TDataSource* Value) {
    SetSource(FMasterDataSource, FMasterDataLink, Value, false);
}

TDataSource* TGridBinding::ExchangeDataSource(TDataSource* Value) {
    std::swap(FDataSource, Value);
    return Value;
}

void TGridBinding::ForgetDataComponent(TComponent* AComponent) {
    if (AComponent == FDataSource) FDataSource = nullptr;
    if (AComponent == FMasterDataSource) FMasterDataSource = nullptr;
}

TDataSet* TGridBinding::ActiveBodyDataSet() const { return ActiveDataSet(FDataSource); }

bool TGridBinding::MasterDataSetActive() const {
    TDataSet* ds = LinkDataSet(FMasterDataLink.get());
    return FMasterDataSource && ds && ds->GetActive();
}

bool TGridBinding::DataSetRecordCount(TDataSet* DataSet) {
    return DataSet && (DataSet->GetState() == dsInsert || DataSet->GetRecordCount() > 0);
}

// --- Opening and closing ---------------------------------------------------------------------------

void TGridBinding::LinkActive(TDataLink* DataLink, bool Value) {
    TCustomRyxGrid* G = FGrid;
    if (DataLink != FDataLink.get()) {
        InvalidateIdle(G);
        return;
    }
    TDataSet* ds = LinkDataSet(DataLink);
    if (Value && ds) {
        TCustomRyxGrid::TUpdateHold hold(G);
        // Naming the columns' fields marks the columns as the user's: the mark is put back.
        const bool userDefined = TCustomRyxGrid::TCellSupport(*G).GetColumnUserDefined();
        TOnExit restore([G, userDefined] { TCustomRyxGrid::TCellSupport(*G).SetColumnUserDefined(userDefined); });
        if (userDefined || G->GetTitleRows() > 0 || G->GetFooterRows() > 0) {
            for (Integer i = 0; i < G->GetCols(); ++i) G->Columns(i)->SetFieldName(G->Columns(i)->GetFieldName());
        } else {
            std::vector<TField*> visible;
            for (int i = 0; i < ds->GetFieldCount(); ++i)
                if (TField* f = ds->GetFields()->GetField(i); f->GetVisible()) visible.push_back(f);
            if (Integer(visible.size()) != G->GetCols() && !visible.empty()) G->SetCols(Integer(visible.size()));
            for (Integer i = 0; i < Integer(visible.size()) && i < G->GetCols(); ++i) {
                G->Columns(i)->SetFieldName(visible[size_t(i)]->GetFieldName());
                G->Columns(i)->GetTitle()->SetCaption(visible[size_t(i)]->GetDisplayLabel());
            }
        }
    }
    G->ExchangePart().ReleaseBlobViewer();
    UpdateRows(*G, G->GetRows(), G->GetTitleRows(), G->GetFooterRows());
    if (Value && ds) {
        const Integer body = G->GetRows() - G->GetTitleRows() - G->GetFooterRows();
        if (body != DataLink->GetBufferCount()) {
            TRestore<bool> updating(FUpdateBufferCount, true);
            TControlsOff off(ds);
            DataLink->SetBufferCount(body);
        }
        if (ds->GetActive() && !IsEditing(ds) && (G->CurrentRow() == -1 || G->CurrentCol() == -1)) {
            G->SetCol(0);
            G->SetRow(ds->GetRecNo() + G->GetTitleRows() - 1);
            FInSetRow = false;
        }
        G->UpdateDBColumnAutoHeight();
        G->UpdateFormula(false);
    } else {
        {
            TRestore<bool> updating(FUpdateBufferCount, true);
            if (ds) {
                TControlsOff off(ds);
                DataLink->SetBufferCount(1);
                ds->UpdateBufferCount();
            } else {
                DataLink->SetBufferCount(1);
            }
        }
        G->UpdateFormula(false);
    }
}

bool TGridBinding::UpdateRows(TCustomRyxGrid& G, Integer ARows, Integer ATitleRows, Integer AFooterRows) {
    TDataSet* ds = LinkDataSet(G.GetDataLink());
    Integer n = 4;
    if (ds && ds->GetActive()) n = std::max(RecordRows(ds), 1);
    if (G.GetTitleRows() + n + G.GetFooterRows() == ARows) {
        // Rows that already fit the records are kept, but a total laid out to reach past any
        // number of them is still kept to the records, as a rebuild keeps it.
        if (ds && ds->GetActive()) G.ResetFormula(G.GetTitleRows(), 1, 0, true, true);
        return false;
    }

    TMemoryStream titles, footers;
    if (ATitleRows >= 1) G.SaveCellsToStream(0, 0, ATitleRows, G.GetCols(), &titles);
    if (AFooterRows >= 1) G.SaveCellsToStream(G.GetRows() - AFooterRows, 0, AFooterRows, G.GetCols(), &footers);
    const Integer oldRow = G.CurrentRow(), oldCol = G.CurrentCol();
    const Integer oldRows = G.GetRows(), oldLast = oldRows - G.GetFooterRows() - 1;
    G.SaveBookmark();
    G.BeginUpdate();
    {
        // InternalEndUpdate closes the bracket on every way out.
        TOnExit end([&G] { G.InternalEndUpdate(); });
        TCustomRyxGrid::TShape::InterSetRows(G, G.GetTitleRows() + n + G.GetFooterRows());
        TCustomRyxGrid::TRecordSteps(G).ClearSorted();
        titles.SetPosition(0);
        G.LoadCellsFromStream(&titles, 0, 0, true, false);
        if (G.GetTitleRows() > 0 && G.GetOptions().Contains(agoAutoMerge)) {
            const Integer last = G.GetTitleRows() - 1;
            for (Integer c = 0; c < G.GetCols(); ++c) {
                const TCellInfo* head = G.PeekCell(last, c);
                if (!head || !head->GetNeedDraw() || head->GetCols() <= 1) continue;
                for (Integer r = G.GetTitleRows(); r < G.GetRows() - G.GetFooterRows(); ++r)
                    G.Cells(r, c)->SetCols(head->GetCols());
            }
        }
        footers.SetPosition(0);
        if (AFooterRows >= 1) G.LoadCellsFromStream(&footers, G.GetRows() - AFooterRows, 0, false, false);
        if (oldRow >= 0 && oldCol >= 0 && oldCol < G.GetCols())
            TCustomRyxGrid::TRecordSteps(G).PlaceFocus(std::min(oldRow, G.GetRows() - 1), oldCol);
        G.RestoreBookmark();
        // A reference to the last of several record rows keeps to the last record: new rows
        // come before it, so that a total's range grows with the records (a single row is
        // also a range's first, which stays). Whatever still reaches past the records is
        // pulled back to the last of them.
        if (G.GetRows() > oldRows && oldLast >= G.GetTitleRows())
            G.ResetFormula(oldLast > G.GetTitleRows() ? oldLast : oldLast + 1, G.GetRows() - oldRows, 1, false, false);
        G.ResetFormula(G.GetTitleRows(), 1, 0, true, true);
    }
    return true;
}

// --- Notices ---------------------------------------------------------------------------------------

void TGridBinding::DataChanged(TDataLink* DataLink) {
    InternalDataChanged(DataLink, FGrid->GetTitleRows(), FGrid->GetFooterRows());
}

void TGridBinding::InternalDataChanged(TDataLink* DataLink, Integer ATitleRows, Integer AFooterRows) {
    TCustomRyxGrid* G = FGrid;
    if (FUpdateBufferCount) return;
    if (DataLink && DataLink == FMasterDataLink.get()) {
        if (G->GetUpdateCount() == 0 && G->GetVisible()) G->Invalidate();
        return;
    }
    if (!FDataLink || FGettingCount) return;
    if (FInSetRow) {
        FInSetRow = false;
        G->Invalidate();
        return;
    }
    if (UpdateRows(*G, G->RealRows(), ATitleRows, AFooterRows)) {
        if (TDataSet* ds = LinkDataSet(FDataLink.get()); ds && ds->GetActive()) {
            TRestore<bool> updating(FUpdateBufferCount, true);
            TControlsOff off(ds);
            FDataLink->SetBufferCount(G->GetRows() - G->GetTitleRows() - G->GetFooterRows());
        }
    }
    DataScroll(FDataLink.get());
    if (G->GetUpdateCount() == 0) {
        G->UpdateDBColumnAutoHeight();
        G->UpdateFormula(false);
        G->Invalidate();
    }
}

void TGridBinding::DataScroll(TDataLink* DataLink) {
    TCustomRyxGrid* G = FGrid;
    if (DataLink != FDataLink.get()) {
        InvalidateIdle(G);
        return;
    }
    if (FInSetRow) {
        FInSetRow = false;
        return;
    }
    TDataSet* ds = LinkDataSet(DataLink);
    if (!ds || !ds->GetActive()) return;
    const Integer row = GetRowByActiveRecord(*G, DataLink->GetActiveRecord());
    if (row >= 0 && row < G->GetRows()) {
        if (ds->GetState() == dsInsert) {
            TCustomRyxGrid::TRecordSteps(*G).PlaceFocus(row, G->CurrentCol());
        } else if (row != G->CurrentRow()) {
            FInSetRow = true;
            G->SetRow(row);
        }
    }
    FInSetRow = false;
    if (G->CurrentRow() >= 0 && G->CurrentCol() >= 0) G->ShowCell(G->CurrentRow(), G->CurrentCol());
    if (IsEditing(ds)) {
        if (G->GetOptions().Contains(agoRowSelect) && ds->GetState() == dsInsert)
            TCustomRyxGrid::TSelecting::SelectRow(*G);
        G->Edit();
    }
}

void TGridBinding::LayoutChanged(TDataLink* DataLink) {
    TDataSet* ds = LinkDataSet(DataLink);
    if (TCustomRyxGrid::TCellSupport(*FGrid).GetColumnUserDefined() || !ds || DataLink != FDataLink.get()) return;
    for (Integer i = 0; i < FGrid->GetCols(); ++i) {
        TRyxColumn* c = FGrid->Columns(i);
        if (c->GetFieldName().empty()) continue;
        if (TField* f = ds->FindField(c->GetFieldName())) c->GetTitle()->SetCaption(f->GetDisplayLabel());
    }
}

void TGridBinding::LinkEditingChanged(TDataLink* DataLink) {
    TCustomRyxGrid* G = FGrid;
    if (G->Editors().GetEditChanging()) return;
    TEditChangingScope changing(G);
    TDataSet* ds = LinkDataSet(DataLink);
    if (!ds || G->ErrorRowCol(G->CurrentRow(), G->CurrentCol())) return;
    const bool master = IsMasterDBCell(G->CurrentRow(), G->CurrentCol());
    const bool body = DataLink == FDataLink.get() && IsBodyDBCell(G->CurrentRow(), G->CurrentCol());
    if (!master && !body) return;
    if (ds->GetState() == dsEdit) {
        if (body) {
            const Integer row = GetRowByActiveRecord(*G, DataLink->GetActiveRecord());
            if (row >= 0 && row != G->CurrentRow()) {
                FInSetRow = true;
                G->SetRow(row);
                FInSetRow = false;
            }
        }
        G->ShowCell(G->CurrentRow(), G->CurrentCol());
        G->Edit();
    } else {
        G->HideEditor();
    }
}

void TGridBinding::LinkFocusControl(TDataLink* DataLink, TField*& Field) {
    if (DataLink != FDataLink.get() || !Field) return;
    SetSelectedField(*FGrid, Field);
    Field = nullptr;
    FGrid->ShowEditor();
}

void TGridBinding::LinkUpdateData(TDataLink*) {
    Integer r = 0, c = 0;
    FGrid->GetRealRowCol(r, c);
    if (FGrid->ErrorRowCol(r, c)) return;
    TField* f = MasterDBField(r, c);
    if (!f && IsBodyDBCell(r, c)) f = TCustomRyxGrid::TBoundFields(*FGrid).BodyField(c);
    if (f && f->GetDataSet() && IsEditing(f->GetDataSet())) SetFieldText(f, FGrid->Editors().EditedText());
}

// Our SQLite query holds every record from Open, so no fetching to the end is needed first.
void TGridBinding::DBAfterRefresh(TDataSet* DataSet) {
    if (FOldAfterRefreshEvent) FOldAfterRefreshEvent(DataSet);
}

// --- Positions -------------------------------------------------------------------------------------

Integer TGridBinding::GetActiveRow(const TCustomRyxGrid& G, Integer ARow) {
    if (G.GetSorted()) {
        const TRowInfo* r = G.GetRowInfo(ARow);
        return r ? r->DBRecNo : 0;
    }
    return ARow - G.GetTitleRows() + 1;
}

Integer TGridBinding::GetRowByActiveRecord(const TCustomRyxGrid& G, Integer ActiveRecord) {
    if (!G.GetSorted()) return G.GetTitleRows() + ActiveRecord;
    for (Integer r = G.GetTitleRows(); r <= G.GetRows() - G.GetFooterRows() - 1; ++r)
        if (G.GetRowInfo(r)->DBRecNo - 1 == ActiveRecord) return r;
    return -1;
}

bool TGridBinding::InDBBody(const TCustomRyxGrid& G, Integer ARow, Integer) {
    if (G.GetSorted()) {
        const TRowInfo* r = G.GetRowInfo(ARow);
        if (r && r->DBRecNo > 0) return true;
    }
    TDataSet* ds = G.ActiveBodyDataSet();
    if (!ds || !DataSetRecordCount(ds)) return false;
    if (G.GetSorted()) return false;
    return ARow >= G.GetTitleRows() && ARow <= G.GetRows() - G.GetFooterRows() - 1 &&
           ARow - G.GetTitleRows() <= RecordRows(ds) - 1;
}

Integer TGridBinding::GetDBNo(Integer ARow, Integer ACol) const {
    const TCustomRyxGrid* G = FGrid;
    if (!FDataLink || G->ErrorRowCol(ARow, ACol)) return -1;
    TDataSet* ds = ActiveBodyDataSet();
    if (!ds || !DataSetRecordCount(ds)) return -1;
    const TRyxColumn* col = G->Columns(ACol);
    if (col->GetFieldName().empty() || !col->GetField()) return -1;
    if (G->GetSorted()) {
        const TRowInfo* r = G->GetRowInfo(ARow);
        return r && r->DBRecNo > 0 ? r->DBRecNo - 1 : -1;
    }
    if (ARow < G->GetTitleRows() || ARow > G->GetRows() - G->GetFooterRows() - 1 ||
        ARow - G->GetTitleRows() > RecordRows(ds) - 1)
        return -1;
    return ARow - G->GetTitleRows();
}

TField* TGridBinding::MasterDBField(Integer ARow, Integer ACol) const {
    TDataSet* ds = ActiveDataSet(FMasterDataSource);
    if (!ds) return nullptr;
    TCellInfo* c = FGrid->PeekCell(ARow, ACol);
    if (!c) return nullptr;
    const WideString name = c->GetFieldName();
    return name.empty() ? nullptr : ds->FindField(name);
}

TField* TGridBinding::BodyFieldByName(const WideString& Name) const {
    TDataSet* ds = ActiveDataSet(FDataSource);
    if (!ds || Name.empty()) return nullptr;
    TField* f = ds->FindField(Name);
    // The grid hears when the field goes, and forgets it in its columns.
    if (f) f->FreeNotification(FGrid);
    return f;
}

TField* TGridBinding::FindField(const WideString& FieldName) const {
    TDataSet* ds = FDataSource ? FDataSource->GetDataSet() : nullptr;
    return ds ? ds->FindField(FieldName) : nullptr;
}

TField* TGridBinding::GetSelectedField() const {
    if (FGrid->ErrorCol(FGrid->CurrentCol())) return nullptr;
    return FindField(FGrid->Columns(FGrid->CurrentCol())->GetFieldName());
}

void TGridBinding::SetSelectedField(TCustomRyxGrid& G, TField* Field) {
    if (!Field) {
        G.SetCol(-1);
        return;
    }
    for (Integer i = 0; i < G.GetCols(); ++i)
        if (G.Columns(i)->GetField() == Field) {
            G.SetCol(i);
            return;
        }
}

// A lookup field is edited through its key field; a BLOB other than a memo is no text.
bool TGridBinding::DataCellReadOnly(Integer ARow, Integer ACol) const {
    if (!IsBodyDBCell(ARow, ACol)) return false;
    const TField* f = TCustomRyxGrid::TBoundFields(*FGrid).BodyField(ACol);
    if (f->GetFieldKind() == fkLookup) return false;
    const bool blob = f->IsBlob() && f->GetDataType() != ftMemo && f->GetDataType() != ftFmtMemo;
    return !f->GetCanModify() || blob;
}

// --- Field texts -----------------------------------------------------------------------------------

WideString TGridBinding::GetFieldText(TField* Field) {
    if (!Field) return WideString();
    // A figure reads as its number, which the column's look formats and formulas add up: a
    // money field's display text carries the currency sign, which no number reader takes.
    if (IsNumberField(Field) && !Field->OnGetText) return Field->GetAsString();
    // An empty picture or BLOB shows as an empty cell, not as the name of its kind.
    if (!IsTextField(Field)) return Field->IsBlob() && Field->GetIsNull() && !Field->OnGetText ? WideString() : Field->GetDisplayText();
    if (Field->OnGetText) {
        WideString t;
        Field->OnGetText(Field, t, false);
        return t;
    }
    return Field->GetIsNull() ? WideString() : Field->GetAsWideString();
}

void TGridBinding::SetFieldText(TField* Field, const WideString& Text) {
    if (!Field) return;
    if (IsTextField(Field)) {
        if (Field->OnSetText) Field->OnSetText(Field, Text);
        else Field->SetAsString(Text);
        return;
    }
    const TFieldType t = Field->GetDataType();
    const bool typed = (t >= ftSmallint && t <= ftDateTime) || IsNumberField(Field);
    if (typed && Field->GetEditText() != Text) Field->SetEditText(Text);
}

// --- Body cells ------------------------------------------------------------------------------------

WideString TGridBinding::GetCellText(TCustomRyxGrid& G, Integer ARow, Integer ACol) {
    if (TCellInfo* c = G.PeekCell(ARow, ACol)) return c->GetText();
    if (G.GetDBNo(ARow, ACol) != -1) return TCustomRyxGrid::TBoundFields(G).ReadBodyFieldText(ARow, ACol);
    return WideString();
}

WideString TGridBinding::ReadBodyFieldText(Integer ARow, Integer ACol, bool Stored) {
    const Integer no = GetDBNo(ARow, ACol);
    if (no == -1) return WideString();
    TActiveRecordScope at(FDataLink.get(), no);
    std::optional<TDataSet::TStoredRecordScope> stored;
    if (Stored) stored.emplace(FDataLink->GetDataSet());
    return GetFieldText(TCustomRyxGrid::TBoundFields(*FGrid).BodyField(ACol));
}

bool TGridBinding::ReadBodyFieldChecked(Integer ARow, Integer ACol, bool Stored) {
    const Integer no = GetDBNo(ARow, ACol);
    if (no == -1) return Stored;
    TField* f = TCustomRyxGrid::TBoundFields(*FGrid).BodyField(ACol);
    const TRyxColumn* col = FGrid->Columns(ACol);
    const bool boolean = f->GetDataType() == ftBoolean;
    if (!boolean && col->GetValueChecked() == col->GetValueUnChecked()) return false;
    TActiveRecordScope at(FDataLink.get(), no);
    return boolean ? f->GetAsBoolean() : GetFieldText(f) == col->GetValueChecked();
}

bool TGridBinding::GetCellChecked(TCustomRyxGrid& G, Integer ARow, Integer ACol) {
    if (TCellInfo* c = G.PeekCell(ARow, ACol)) return c->GetChecked();
    return TCustomRyxGrid::TBoundFields(G).ReadBodyFieldChecked(ARow, ACol, false);
}

void TGridBinding::SetCellText(TCustomRyxGrid& G, Integer ARow, Integer ACol, const WideString& Text) {
    if (TCellInfo* c = G.PeekCell(ARow, ACol)) {
        c->SetText(Text);
        return;
    }
    TCustomRyxGrid::TBoundFields fields(G);
    if (G.GetDBNo(ARow, ACol) != -1 && fields.FieldCanModify(fields.BodyField(ACol)))
        fields.WriteBodyFieldText(ARow, ACol, Text);
}

// Writes into the record of the row: another record than the current one is edited, posted
// and left again. When the write or the post fails, that record's edit is cancelled, the
// current record is current again and the error goes on to the caller.
template <class F>
static void WriteBodyRecord(TGridBinding* B, TCustomRyxGrid* G, TDataLink* Link, Integer No, F Write) {
    TDataSet* ds = Link->GetDataSet();
    const Integer old = Link->GetActiveRecord();
    const bool moved = old != No;
    if (moved) Link->SetActiveRecord(No);
    // Back on every way out. It posts nothing: it runs while an error unwinds, when a second
    // error would end the program, and an edit still open then is a failed one.
    TOnExit back([&] {
        if (!moved) return;
        Link->SetActiveRecord(No);
        if (IsEditing(ds)) ds->Cancel();
        Link->SetActiveRecord(old);
    });
    if (!IsEditing(ds)) {
        TEditChangingScope changing(G);
        ds->Edit();
    }
    Write();
    if (moved) {
        Link->SetActiveRecord(No);
        B->PostDataSet();
    }
}

void TGridBinding::WriteBodyFieldText(Integer ARow, Integer ACol, const WideString& Text) {
    const Integer no = GetDBNo(ARow, ACol);
    if (no == -1) return;
    TField* f = TCustomRyxGrid::TBoundFields(*FGrid).BodyField(ACol);
    WriteBodyRecord(this, FGrid, FDataLink.get(), no, [&] { SetFieldText(f, Text); });
    if (FGrid->Editors().EditorOnCell(ectEdit, ARow, ACol)) FGrid->Editors().ResetEditorText(ectEdit, Text);
    if (TCellInfo* c = FGrid->PeekCell(ARow, ACol)) FGrid->RefreshCell(c);
    else FGrid->RefreshCell(ARow, ACol);
}

void TGridBinding::WriteBodyFieldChecked(Integer ARow, Integer ACol, bool Value) {
    const Integer no = GetDBNo(ARow, ACol);
    if (no == -1) return;
    TField* f = TCustomRyxGrid::TBoundFields(*FGrid).BodyField(ACol);
    const TRyxColumn* col = FGrid->Columns(ACol);
    WriteBodyRecord(this, FGrid, FDataLink.get(), no, [&] {
        if (f->GetDataType() == ftBoolean) f->SetAsBoolean(Value);
        else SetFieldText(f, Value ? col->GetValueChecked() : col->GetValueUnChecked());
    });
    FGrid->RefreshCell(ARow, ACol);
}

// The dataset's own post, without the resynchronisation that would reorder the link's window.
void TGridBinding::PostDataSet() {
    TDataSet* ds = ActiveBodyDataSet();
    if (!ds || !IsEditing(ds)) return;
    ds->UpdateRecord();
    ds->DataEvent(deCheckBrowseMode, 0);
    ds->DoBeforePost();
    ds->UpdateCursorPos();
    ds->CheckOperation([ds] { ds->InternalPost(); }, ds->OnPostError);
    ds->FreeFieldBuffers();
    ds->SetState(dsBrowse);
    ds->DoAfterPost();
    // Formulas read the records as stored: the record just stored counts from now on.
    FGrid->UpdateFormula(false);
}

void TGridBinding::PostAsUserLeaves(const std::function<void()>& Post) {
    try {
        Post();
    } catch (const EDatabaseError&) {
        TDataSet* ds = ActiveBodyDataSet();
        TField* missing = ds && IsEditing(ds) ? ds->FindMissingRequiredField() : nullptr;
        if (!missing) throw;
        FGrid->MessageBox(Format(SFieldValueRequired(), {FieldTitle(missing)}), SErrorCaption(), MB_ICONWARNING);
        throw EAbort(WideString());
    }
}

WideString TGridBinding::FieldTitle(const TField* Field) const {
    for (Integer c = 0; c < FGrid->GetCols(); ++c) {
        const TRyxColumn* column = FGrid->Columns(c);
        if (column->GetField() != Field) continue;
        for (Integer r = FGrid->GetTitleRows(); r-- > 0;)
            if (WideString t = Trim(FGrid->GetCellText(r, c)); !t.empty()) return t;
        if (WideString t = Trim(column->GetTitle()->GetCaption()); !t.empty()) return t;
        break;
    }
    return Field->GetDisplayName();
}

void TGridBinding::PostPendingRecord() {
    TDataSet* ds = ActiveBodyDataSet();
    if (ds && IsEditing(ds)) PostAsUserLeaves([ds] { ds->Post(); });
}

void TGridBinding::SetActiveRecNo(Integer RecNo) {
    FGrid->HideEditor();
    TDataSet* ds = ActiveBodyDataSet();
    if (!ds || RecNo < 1 || !FDataLink) return;
    if (ds->GetState() == dsInsert) {
        if (ds->GetModified()) PostPendingRecord();
        else ds->Cancel();
    }
    // The notices of the move come while the controls are enabled again, and are ignored.
    FInSetRow = true;
    TOnExit clear([this] { FInSetRow = false; });
    TRestore<bool> updating(FUpdateBufferCount, true);
    TControlsOff off(ds);
    PostAsUserLeaves([this] { PostDataSet(); });
    const Integer active = FDataLink->GetActiveRecord();
    ds->MoveBy(RecNo - (active + 1));
    if (FDataLink->GetActiveRecord() != RecNo - 1) ds->MoveBy(RecNo - 1 - FDataLink->GetActiveRecord());
}

bool TGridBinding::DownOnLastRecord() {
    TDataSet* ds = ActiveBodyDataSet();
    if (!ds || !FDataLink) return false;
    if (ds->GetState() == dsInsert && !ds->GetModified() && !FDataLink->GetModified()) {
        if (!FDataLink->GetEof()) FGrid->Cancel();
        return true;
    }
    const TRyxGridOptions options = FGrid->GetOptions();
    if (!options.Contains(agoCanAppend) || !options.Contains(agoEditing) || !ds->GetCanModify()) return false;
    FGrid->HideEditor();
    PostAsUserLeaves([this] { PostDataSet(); });
    ds->Append();
    return true;
}

void TGridBinding::DropUntouchedInsert(bool Up) {
    TDataSet* ds = ActiveBodyDataSet();
    if (!ds || !FDataLink || ds->GetState() != dsInsert || ds->GetModified()) return;
    if (Up && (FDataLink->GetModified() || !FDataLink->GetEof())) return;
    ds->Cancel();
}

// --- The grid's members, each handing its work to the binding --------------------------------------

TGridBinding& TCustomRyxGrid::Binding() {
    if (!FBinding) FBinding = std::make_unique<TGridBinding>(this);
    return *FBinding;
}

/// \details The body rows lie between the title rows and the footer rows.
TDataSource* TCustomRyxGrid::GetDataSource() const { return FBinding ? FBinding->GetDataSource() : nullptr; }
/// \details When the dataset opens, a grid without title or footer rows whose columns the program did not define gets
/// one column per visible field.
void TCustomRyxGrid::SetDataSource(TDataSource* Value) {
    if (Value != GetDataSource()) Binding().SetDataSource(Value);
}
/// \details The master record shows in the title and footer cells bound to its fields.
TDataSource* TCustomRyxGrid::GetMasterDataSource() const {
    return FBinding ? FBinding->GetMasterDataSource() : nullptr;
}
void TCustomRyxGrid::SetMasterDataSource(TDataSource* Value) {
    if (Value != GetMasterDataSource()) Binding().SetMasterDataSource(Value);
}
TDataLink* TCustomRyxGrid::GetDataLink() const { return FBinding ? FBinding->GetDataLink() : nullptr; }
TDataLink* TCustomRyxGrid::GetMasterDataLink() const { return FBinding ? FBinding->GetMasterDataLink() : nullptr; }
TDataSource* TCustomRyxGrid::TRecordSteps::ExchangeDataSource(TDataSource* Value) {
    return Value || G.FBinding ? G.Binding().ExchangeDataSource(Value) : nullptr;
}
TDataSet* TCustomRyxGrid::ActiveBodyDataSet() const { return FBinding ? FBinding->ActiveBodyDataSet() : nullptr; }
bool TCustomRyxGrid::MasterDataSetActive() const { return FBinding && FBinding->MasterDataSetActive(); }
bool TCustomRyxGrid::DataSetRecordCount(TDataSet* DataSet) { return TGridBinding::DataSetRecordCount(DataSet); }

void TCustomRyxGrid::InternalDataChanged(TDataLink* DataLink, Integer ATitleRows, Integer AFooterRows) {
    if (FBinding) FBinding->InternalDataChanged(DataLink, ATitleRows, AFooterRows);
}

Integer TCustomRyxGrid::GetActiveRow(Integer ARow) const { return TGridBinding::GetActiveRow(*this, ARow); }
Integer TCustomRyxGrid::GetRowByActiveRecord(Integer ActiveRecord) const {
    return TGridBinding::GetRowByActiveRecord(*this, ActiveRecord);
}
bool TCustomRyxGrid::InDBBody(Integer ARow, Integer ACol) const { return TGridBinding::InDBBody(*this, ARow, ACol); }
Integer TCustomRyxGrid::GetDBNo(Integer ARow, Integer ACol) const { return FBinding ? FBinding->GetDBNo(ARow, ACol) : -1; }
bool TCustomRyxGrid::IsBodyDBCell(Integer ARow, Integer ACol) const { return FBinding && FBinding->IsBodyDBCell(ARow, ACol); }
bool TCustomRyxGrid::IsMasterDBCell(Integer ARow, Integer ACol) const {
    return FBinding && FBinding->IsMasterDBCell(ARow, ACol);
}
bool TCustomRyxGrid::IsDBCell(Integer ARow, Integer ACol) const { return FBinding && FBinding->IsDBCell(ARow, ACol); }
TField* TCustomRyxGrid::MasterDBField(Integer ARow, Integer ACol) const {
    return FBinding ? FBinding->MasterDBField(ARow, ACol) : nullptr;
}
bool TCustomRyxGrid::DataCellReadOnly(Integer ARow, Integer ACol) const {
    return FBinding && FBinding->DataCellReadOnly(ARow, ACol);
}
TField* TCustomRyxGrid::FindField(const WideString& FieldName) const {
    return FBinding ? FBinding->FindField(FieldName) : nullptr;
}
TField* TCustomRyxGrid::GetSelectedField() const { return FBinding ? FBinding->GetSelectedField() : nullptr; }
/// \details Nothing when no column shows Field.
void TCustomRyxGrid::SetSelectedField(TField* Field) { TGridBinding::SetSelectedField(*this, Field); }
TField* TCustomRyxGrid::TBoundFields::BodyFieldByName(const WideString& Name) const {
    return G.FBinding ? G.FBinding->BodyFieldByName(Name) : nullptr;
}

/// \details An empty BLOB shows empty; nil answers empty.
WideString TCustomRyxGrid::GetFieldText(TField* Field) const { return TGridBinding::GetFieldText(Field); }
/// \details Through the field's OnSetText or as a string, numbers and dates as edit text.
/// \throws the field's conversion error for a text it cannot take.
void TCustomRyxGrid::SetFieldText(TField* Field, const WideString& Text) { TGridBinding::SetFieldText(Field, Text); }
/// \details The field's text is read in the position's record; empty when the position has neither.
WideString TCustomRyxGrid::GetCellText(Integer ARow, Integer ACol) { return TGridBinding::GetCellText(*this, ARow, ACol); }
/// \details Else the bound field of its record when it may be changed; otherwise nothing.
/// \throws the dataset's error when the record refuses the write (its edit is cancelled).
void TCustomRyxGrid::SetCellText(Integer ARow, Integer ACol, const WideString& Text) {
    TGridBinding::SetCellText(*this, ARow, ACol, Text);
}
bool TCustomRyxGrid::GetCellChecked(Integer ARow, Integer ACol) { return TGridBinding::GetCellChecked(*this, ARow, ACol); }
WideString TCustomRyxGrid::TBoundFields::ReadBodyFieldText(Integer ARow, Integer ACol) {
    return G.FBinding ? G.FBinding->ReadBodyFieldText(ARow, ACol) : WideString();
}
bool TCustomRyxGrid::TBoundFields::ReadStoredRecordText(Integer ARow, Integer ACol, WideString& Text) {
    if (!G.FBinding || G.FBinding->GetDBNo(ARow, ACol) == -1) return false;
    if (const TCellInfo* c = G.PeekCell(ARow, ACol); c && !c->GetFieldName().empty()) return false;
    Text = G.FBinding->ReadBodyFieldText(ARow, ACol, true);
    return true;
}
bool TCustomRyxGrid::TBoundFields::ReadBodyFieldChecked(Integer ARow, Integer ACol, bool Stored) {
    return G.FBinding ? G.FBinding->ReadBodyFieldChecked(ARow, ACol, Stored) : Stored;
}
void TCustomRyxGrid::TBoundFields::WriteBodyFieldText(Integer ARow, Integer ACol, const WideString& Text) {
    if (G.FBinding) G.FBinding->WriteBodyFieldText(ARow, ACol, Text);
}
void TCustomRyxGrid::TBoundFields::WriteBodyFieldChecked(Integer ARow, Integer ACol, bool Value) {
    if (G.FBinding) G.FBinding->WriteBodyFieldChecked(ARow, ACol, Value);
}

/// \throws the dataset's error when the post fails.
void TCustomRyxGrid::PostDataSet() {
    if (FBinding) FBinding->PostDataSet();
}
/// \details A pending change is posted and an untouched inserted record dropped first.
void TCustomRyxGrid::SetActiveRecNo(Integer RecNo) { Binding().SetActiveRecNo(RecNo); }
bool TCustomRyxGrid::TRecordSteps::DownOnLastRecord() { return G.FBinding && G.FBinding->DownOnLastRecord(); }
void TCustomRyxGrid::TRecordSteps::PostPendingRecord() {
    if (G.FBinding) G.FBinding->PostPendingRecord();
}
void TCustomRyxGrid::TRecordSteps::DropUntouchedInsert(bool Up) {
    if (G.FBinding) G.FBinding->DropUntouchedInsert(Up);
}

// A bound body cell has no cell object: its column's alignment is its own.
TAlignment TCustomRyxGrid::GetCellAlignment(Integer ARow, Integer ACol) const {
    if (TCellInfo* c = PeekCell(ARow, ACol)) return c->GetHorAlignment();
    const TRyxColumn* column = Columns(ACol);
    return column ? column->GetAlignment() : taLeftJustify;
}

}  // namespace tarvex
