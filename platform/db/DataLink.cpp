/*
 * Keeps a control's view of a dataset in step with it: DataEvent takes what the data source passes
 * on, brings the link's own state or window up to date, and then calls the matching virtual
 * notification. FFirstRecord and FBufferCount describe a window inside the dataset's larger one,
 * so slot numbers are converted by adding or subtracting FFirstRecord. TFieldDataLink binds a
 * field name to a field while the link is active and turns the notifications into handler calls;
 * its FModified flag decides whether UpdateData hands over the control's value.
 */
#include "DataLink.h"

#include <algorithm>

#include "DataSet.h"
#include "DataSource.h"
#include "../rtl/Restore.h"
#include "../vcl/Controls.h"

namespace tarvex {

// The link takes itself out of FDataLinks directly instead of going through RemoveDataLink.
// UpdateBufferCount then lets the dataset shrink its window if this link needed the largest one.
TDataLink::~TDataLink() {
    FActive = false;
    FEditing = false;
    if (FDataSource) {
        TDataSource* s = FDataSource;
        FDataSource = nullptr;
        s->FDataLinks.erase(std::remove(s->FDataLinks.begin(), s->FDataLinks.end(), this), s->FDataLinks.end());
        if (s->FDataSet) s->FDataSet->UpdateBufferCount();
    }
}

void TDataLink::SetDataSource(TDataSource* Value) {
    if (Value == FDataSource) return;
    if (FDataSource) FDataSource->RemoveDataLink(this);
    if (Value) Value->AddDataLink(this);
}

TDataSet* TDataLink::GetDataSet() const { return FDataSource ? FDataSource->GetDataSet() : nullptr; }

void TDataLink::SetReadOnly(bool Value) {
    if (Value == FReadOnly) return;
    FReadOnly = Value;
    UpdateState();
}

void TDataLink::SetBufferCount(int Value) {
    if (Value < 1) Value = 1;
    if (Value == FBufferCount) return;
    FBufferCount = Value;
    // UpdateRange runs on both sides of the resize: first so that the window holds the active
    // record, then again because the resize may have moved slots and changed the upper limit.
    if (FActive) {
        UpdateRange();
        GetDataSet()->UpdateBufferCount();
        UpdateRange();
    }
}

int TDataLink::GetActiveRecord() const {
    TDataSet* ds = GetDataSet();
    if (!FActive || !ds || ds->GetState() == dsSetKey) return 0;
    return ds->FActiveRecord - FFirstRecord;
}

void TDataLink::SetActiveRecord(int Value) {
    TDataSet* ds = GetDataSet();
    if (!FActive || !ds || ds->GetState() == dsSetKey) return;
    int slot = Value + FFirstRecord;
    // A slot outside the records held would show no record at all.
    if (slot < 0 || slot >= std::max(ds->FRecordCount, 1)) return;
    ds->FActiveRecord = slot;
}

int TDataLink::GetRecordCount() const {
    TDataSet* ds = GetDataSet();
    if (!FActive || !ds) return 0;
    // With 10 records held, FFirstRecord 7 and FBufferCount 5 the answer is 3: the last two rows
    // of the control stay blank.
    return std::clamp(ds->FRecordCount - FFirstRecord, 0, FBufferCount);
}

bool TDataLink::GetEof() const {
    TDataSet* ds = GetDataSet();
    return FActive && ds && ds->GetEof();
}

bool TDataLink::GetBof() const {
    TDataSet* ds = GetDataSet();
    return FActive && ds && ds->GetBof();
}

bool TDataLink::Edit() {
    if (!FReadOnly && FDataSource) FDataSource->Edit();
    return FEditing;
}

void TDataLink::UpdateRecord() {
    TFlagScope updating(FUpdating);
    UpdateData();
}

void TDataLink::DataSetChanged() { RecordChanged(nullptr); }
void TDataLink::DataSetScrolled(int Distance) { DataSetChanged(); }
void TDataLink::LayoutChanged() { DataSetChanged(); }

void TDataLink::UpdateRange() {
    TDataSet* ds = GetDataSet();
    if (!ds) return;
    // The window must contain the active record and end within the dataset's slots. With 10
    // dataset slots, 4 rows here and active slot 6, lo is 3 and hi is 6, so a first slot of 1
    // becomes 3.
    int lo = std::max(ds->FActiveRecord - FBufferCount + 1, 0);
    int hi = std::min(ds->FBufferCount - FBufferCount, ds->FActiveRecord);
    if (hi < lo) hi = lo;
    FFirstRecord = std::clamp(FFirstRecord, lo, hi);
}

void TDataLink::SetActive(bool Value) {
    if (Value == FActive) return;
    FActive = Value;
    // The window is put right before ActiveChanged, whose overrides may already read records
    // through it.
    if (Value) UpdateRange();
    else FFirstRecord = 0;
    ActiveChanged();
}

void TDataLink::SetEditing(bool Value) {
    if (Value == FEditing) return;
    FEditing = Value;
    EditingChanged();
}

void TDataLink::UpdateState() {
    SetActive(FDataSource && FDataSource->GetState() != dsInactive);
    SetEditing(FDataSource && IsEditState(FDataSource->GetState()) && !FReadOnly);
}

void TDataLink::DataEvent(TDataEvent Event, intptr_t Info) {
    if (Event == deUpdateState) {
        UpdateState();
        return;
    }
    if (!FActive) return;
    switch (Event) {
        case deFieldChange:
        case deRecordChange:
            if (!FUpdating) RecordChanged(reinterpret_cast<TField*>(Info));
            break;
        case deDataSetChange:
        case deDataSetScroll:
        case deLayoutChange: {
            int count = 0;
            TDataSet* ds = GetDataSet();
            if (ds && FDataSource->GetState() != dsSetKey) {
                // Slots moved by Info; the window then follows the active record.
                int active = ds->FActiveRecord;
                // Take 5 rows from slot 0, active slot 4 and Info -1: first is -1 and last is 3,
                // so count becomes 1 and the window starts at 0 again. DataSetScrolled then hears
                // 1.
                int first = FFirstRecord + static_cast<int>(Info);
                int last = first + FBufferCount - 1;
                if (active > last) count = active - last;
                else if (active < first) count = active - first;
                FFirstRecord = first + count;
            }
            if (Event == deDataSetChange) DataSetChanged();
            else if (Event == deDataSetScroll) DataSetScrolled(count);
            else LayoutChanged();
            break;
        }
        case deUpdateRecord:
            UpdateRecord();
            break;
        case deCheckBrowseMode:
            CheckBrowseMode();
            break;
        case deFocusControl:
            FocusControl(*reinterpret_cast<TField**>(Info));
            break;
        default:
            break;
    }
}

// --- TFieldDataLink ---------------------------------------------------------------------

void TFieldDataLink::SetFieldName(const WideString& Value) {
    if (Value == FFieldName) return;
    FFieldName = Value;
    UpdateField();
}

void TFieldDataLink::UpdateField() {
    if (GetActive() && !FFieldName.empty()) {
        // Clearing FField first makes SetField announce the field even if the same address comes
        // back, and leaves no old pointer behind when FieldByName raises.
        FField = nullptr;
        SetField(GetDataSet()->FieldByName(FFieldName));
    } else {
        SetField(nullptr);
    }
}

void TFieldDataLink::SetField(TField* Value) {
    if (Value == FField) return;
    FField = Value;
    // Editing is settled before the value is shown, since GetCanModify depends on the new field.
    EditingChanged();
    RecordChanged(nullptr);
}

bool TFieldDataLink::GetCanModify() const { return !GetReadOnly() && FField && FField->GetCanModify(); }

bool TFieldDataLink::Edit() {
    if (GetCanModify()) TDataLink::Edit();
    return FEditing;
}

void TFieldDataLink::SetFieldEditing(bool Value) {
    if (Value == FEditing) return;
    FEditing = Value;
    FModified = false;
    if (OnEditingChange) OnEditingChange(this);
}

void TFieldDataLink::ActiveChanged() {
    UpdateField();
    if (OnActiveChange) OnActiveChange(this);
}

void TFieldDataLink::EditingChanged() { SetFieldEditing(TDataLink::GetEditing() && GetCanModify()); }

void TFieldDataLink::FocusControl(TField*& Field) {
    if (!Field || Field != FField) return;
    if (auto* c = dynamic_cast<TWinControl*>(FControl); c && c->CanFocus()) {
        // Cleared through the reference so that the sender and later links see the request as
        // taken.
        Field = nullptr;
        c->SetFocus();
    }
}

void TFieldDataLink::LayoutChanged() {
    // The field may have gone; a missing name leaves the control without one.
    TDataSet* ds = GetDataSet();
    if (GetActive() && ds && !FFieldName.empty()) {
        FField = nullptr;
        SetField(ds->FindField(FFieldName));
    } else {
        SetField(nullptr);
    }
}

void TFieldDataLink::RecordChanged(TField* Field) {
    if (Field && Field != FField) return;
    if (OnDataChange) OnDataChange(this);
    // Cleared after the handler, because filling the control may itself have called Modified.
    FModified = false;
}

void TFieldDataLink::UpdateData() {
    if (!FModified) return;
    if (FField && OnUpdateData) OnUpdateData(this);
    FModified = false;
}

}  // namespace tarvex
