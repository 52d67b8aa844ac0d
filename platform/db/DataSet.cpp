/*
 * Holds a moving window of record buffers over the cursor of a concrete dataset, which supplies
 * the Internal methods, GetRecord and the field data access. Navigation, searching and editing
 * change the cursor or the window, Resync rebuilds the window around the cursor, and DataEvent
 * tells the data sources afterwards. FRecordCount slots are filled, FActiveRecord is the current
 * one and FCurrentRecord is the slot the cursor stands on, or -1 when that is unknown. The slot at
 * FRecordCount is spare and receives the next fetch. FState decides which buffer field reads and
 * writes reach, so some methods switch it briefly.
 */
#include "DataSet.h"

#include <algorithm>

#include "DBConsts.h"
#include "DataLink.h"
#include "DataSource.h"
#include "../rtl/Format.h"
#include "../rtl/Lists.h"
#include "../rtl/Restore.h"
#include "../rtl/RtlConsts.h"
#include "../rtl/StringList.h"
#include "../rtl/Strings.h"

namespace tarvex {

// Does not return, so callers need no else branch after it. A component named Orders gives a
// message that starts with "Orders: ".
void DatabaseError(const WideString& Message, const TObject* Component) {
    if (auto* c = dynamic_cast<const TComponent*>(Component); c && !c->GetName().empty())
        throw EDatabaseError(c->GetName() + u": " + Message);
    throw EDatabaseError(Message);
}

// --- field definitions ------------------------------------------------------------------

TField* TFieldDef::CreateField(TComponent* AOwner, TDataSet* DataSet) const {
    TField* f = CreateFieldOfType(DataType, AOwner);
    if (!f) f = new TWideStringField(AOwner);   // shown as text rather than left out
    try {
        f->SetFieldName(Name);
        if (dynamic_cast<TStringField*>(f)) f->SetSize(Size);
        f->SetRequired(Required);
        f->SetReadOnly(ReadOnly);
        // The field joins the dataset last, with its name, size and flags already set. If a step
        // raises, the half-made field is deleted here.
        f->SetDataSet(DataSet);
    } catch (...) {
        delete f;
        throw;
    }
    return f;
}

TFieldDef* TFieldDefs::GetItem(int Index) const {
    if (Index < 0 || Index >= GetCount()) TList::Error(SListIndexError(), Index);
    return FItems[static_cast<size_t>(Index)].get();
}

int TFieldDefs::IndexOf(const WideString& Name) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (AnsiSameText(FItems[i]->Name, Name)) return static_cast<int>(i);
    return -1;
}

TFieldDef* TFieldDefs::Find(const WideString& Name) const {
    int i = IndexOf(Name);
    if (i < 0) DatabaseError(Format(SFieldNotFound(), {Name}), FDataSet);
    return FItems[static_cast<size_t>(i)].get();
}

TFieldDef* TFieldDefs::Add(const WideString& Name, TFieldType DataType, int Size, bool Required) {
    auto d = std::make_unique<TFieldDef>();
    d->Name = Name;
    d->DataType = DataType;
    d->Size = Size;
    d->Required = Required;
    // Numbers start at 1, which leaves 0 to mean a field that is not bound to a definition (see
    // BindFields and GetFieldValue).
    d->FieldNo = GetCount() + 1;
    FItems.push_back(std::move(d));
    return FItems.back().get();
}

void TFieldDefs::Update() {
    if (FDataSet->GetActive()) return;
    FDataSet->InternalInitFieldDefs();
}

// --- life -------------------------------------------------------------------------------

TDataSet::TDataSet(TComponent* AOwner)
    : TComponent(AOwner), FFields(std::make_unique<TFields>(this)), FFieldDefs(std::make_unique<TFieldDefs>(this)) {}

TDataSet::~TDataSet() {
    Destroying();
    if (FState != dsInactive) {
        // The concrete dataset has gone already; tell the links without calling into it.
        FState = dsInactive;
        DataEvent(deUpdateState, 0);
    }
    // Sources let go without asking this half-destroyed dataset anything.
    while (!FDataSources.empty()) {
        TDataSource* s = FDataSources.back();
        FDataSources.pop_back();
        s->FDataSet = nullptr;
        RemoveFreeNotification(s);
        s->UpdateState();
    }
    FFields->Clear();
    FBuffers.clear();
}

void TDataSet::DoEvent(const TDataSetNotifyEvent& Event) {
    if (Event) Event(this);
}

void TDataSet::DoBeforeOpen() { DoEvent(BeforeOpen); }
void TDataSet::DoAfterOpen() {
    DoEvent(AfterOpen);
    // An empty dataset has no record to arrive at, so AfterScroll is left out.
    if (!IsEmpty()) DoAfterScroll();
}
void TDataSet::DoBeforeClose() { DoEvent(BeforeClose); }
void TDataSet::DoAfterClose() { DoEvent(AfterClose); }
void TDataSet::DoBeforeScroll() { DoEvent(BeforeScroll); }
void TDataSet::DoAfterScroll() { DoEvent(AfterScroll); }
void TDataSet::DoBeforePost() { DoEvent(BeforePost); }
void TDataSet::DoAfterPost() { DoEvent(AfterPost); }

void TDataSet::SetActive(bool Value) {
    if (Value == GetActive()) return;
    if (Value) {
        DoBeforeOpen();
        try {
            OpenCursor();
        } catch (...) {
            // OpenCursor may have stopped halfway, so whatever it set up is taken down. An error
            // from that cleanup is swallowed so that the caller gets the one that made the opening
            // fail.
            try {
                CloseCursor();
            } catch (...) {
            }
            FState = dsInactive;
            throw;
        }
        SetState(dsBrowse);
        DoAfterOpen();
    } else {
        bool destroying = GetComponentState().Contains(csDestroying);
        if (!destroying) DoBeforeClose();
        // The links hear of the closing first and can let go of their fields, which CloseCursor
        // may destroy.
        SetState(dsInactive);
        CloseCursor();
        if (!destroying) DoAfterClose();
    }
}

void TDataSet::OpenCursor() {
    FState = dsOpening;
    // Fields made from the definitions last for one opening and are destroyed by CloseCursor;
    // fields that were there beforehand are kept.
    FDefaultFields = FFields->GetCount() == 0;
    InternalOpen();
    if (FDefaultFields) CreateFields();
    BindFields(true);
    FState = dsInactive;
    ClearBuffers();
    // UpdateBufferCount asks for at least 1, so starting from 0 makes SetBufferCount see a growth
    // and read records. With the old count left in place it could return at once and leave the
    // window empty.
    FBufferCount = 0;
    UpdateBufferCount();   // reads the first window of records
    // Reading the first record cleared the flag through ActivateBuffers, though the dataset does
    // stand at its beginning.
    FBOF = true;
}

void TDataSet::CloseCursor() {
    SetBufListSize(0);
    ClearBuffers();
    FFilterBuffer.reset();
    BindFields(false);
    if (FDefaultFields) DestroyFields();
    FDefaultFields = false;
    InternalClose();
}

void TDataSet::CreateFields() {
    for (int i = 0; i < FFieldDefs->GetCount(); ++i) FFieldDefs->GetItem(i)->CreateField(this, this);
}

void TDataSet::DestroyFields() { FFields->Clear(); }

// Data fields get the number of their definition, and the others get a place in each buffer's
// CalcValues. Fields of kinds data, lookup, data, calculated receive FCalcIndex -1, 0, -1, 1, and
// FCalcFieldCount ends at 2. A data field without a definition makes Find raise.
void TDataSet::BindFields(bool Binding) {
    FCalcFieldCount = 0;
    if (!Binding) return;
    for (TField* f : FFields->FList) {
        if (f->FFieldKind == fkData) {
            f->FFieldNo = FFieldDefs->Find(f->FFieldName)->FieldNo;
            f->FCalcIndex = -1;
        } else {
            if (f->FFieldKind == fkLookup &&
                (!f->FLookupDataSet || f->FKeyFields.empty() || f->FLookupKeyFields.empty() ||
                 f->FLookupResultField.empty()))
                DatabaseError(Format(SLookupInfoError(), {f->GetDisplayName()}), this);
            f->FFieldNo = 0;
            f->FCalcIndex = FCalcFieldCount++;
        }
    }
}

void TDataSet::SetState(TDataSetState Value) {
    if (Value == FState) return;
    FState = Value;
    // A change counts within one state, so entering edit state starts with nothing to post.
    FModified = false;
    DataEvent(deUpdateState, 0);
}

void TDataSet::CheckActive() const {
    if (!GetActive()) DatabaseError(SDataSetClosed(), this);
}

void TDataSet::CheckInactive() const {
    if (GetActive()) DatabaseError(SDataSetOpen(), this);
}

void TDataSet::CheckCanModify() const {
    if (!GetCanModify()) DatabaseError(SDataSetReadOnly(), this);
}

void TDataSet::CheckBiDirectional() const {
    if (FIsUniDirectional) DatabaseError(SNotUnidirectional(), this);
}

TField* TDataSet::FindMissingRequiredField() const {
    for (TField* f : FFields->FList)
        if (f->FFieldKind == fkData && f->FRequired && !f->FReadOnly && f->GetIsNull()) return f;
    return nullptr;
}

void TDataSet::CheckRequiredFields() const {
    if (TField* f = FindMissingRequiredField()) {
        // The focus moves before the error is raised, so the user is already at the field that
        // needs a value.
        f->FocusControl();
        DatabaseError(Format(SFieldRequired(), {f->GetDisplayName()}), this);
    }
}

// For an editing dataset the scope switches FState to dsOldValue, for which GetActiveRecordBuffer
// still answers the active slot. FState is set directly, here and in the destructor, so the links
// hear nothing of it.
TDataSet::TStoredRecordScope::TStoredRecordScope(TDataSet* DataSet) : FDataSet(DataSet), FState(DataSet->FState) {
    if (IsEditState(FState)) FDataSet->FState = dsOldValue;
}

TDataSet::TStoredRecordScope::~TStoredRecordScope() { FDataSet->FState = FState; }

// --- data events ------------------------------------------------------------------------

void TDataSet::DataEvent(TDataEvent Event, intptr_t Info) {
    if (Event == deFieldChange) {
        auto* field = reinterpret_cast<TField*>(Info);
        if (field->FFieldKind == fkData || field->FFieldKind == fkInternalCalc) FModified = true;
        // Calculated values depend on the data fields, so a change to one of those works them out
        // again. Writes made during the calculation send no deFieldChange and cannot lead back
        // here.
        if (FAutoCalcFields && FCalcFieldCount > 0 && IsEditState(FState) && field->FFieldKind == fkData)
            GetCalcFields(ActiveBuffer());
        if (field->OnChange) field->OnChange(field);
    }
    if (FDisableCount == 0) {
        // A handler may attach or detach sources while the event goes round. The loop therefore
        // runs over a copy and skips a source that has left the list in the meantime.
        std::vector<TDataSource*> sources = FDataSources;
        for (TDataSource* s : sources)
            if (std::find(FDataSources.begin(), FDataSources.end(), s) != FDataSources.end()) s->DataEvent(Event, Info);
    } else if ((Event == deUpdateState && FState == dsInactive) || Event == deLayoutChange) {
        // Events are dropped while controls are disabled, but a closing or a layout change may
        // have replaced the fields. EnableControls must then send the stronger event, or the links
        // would keep the old ones.
        FEnableEvent = deLayoutChange;
    }
}

void TDataSet::DisableControls() {
    if (FDisableCount == 0) {
        FDisableState = FState;
        FEnableEvent = deDataSetChange;
    }
    ++FDisableCount;
}

void TDataSet::EnableControls() {
    if (FDisableCount == 0) return;
    if (--FDisableCount == 0) {
        // A dataset closed and reopened in between has the same state as before, so no state event
        // goes out; the deLayoutChange remembered by DataEvent makes the links find their fields
        // again.
        if (FDisableState != FState) DataEvent(deUpdateState, 0);
        if (FDisableState != dsInactive && FState != dsInactive) DataEvent(FEnableEvent, 0);
    }
}

void TDataSet::AddDataSource(TDataSource* Source) {
    FDataSources.push_back(Source);
    // The new source may carry a link with more rows than the window has.
    UpdateBufferCount();
}

void TDataSet::RemoveDataSource(TDataSource* Source) {
    FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), Source), FDataSources.end());
    UpdateBufferCount();
}

// --- fields -----------------------------------------------------------------------------

TField* TDataSet::FieldByName(const WideString& FieldName) const { return FFields->FieldByName(FieldName); }

void TDataSet::GetFieldNames(TStrings* List) {
    // A closed dataset without fields can still name them once its definitions have been read.
    if (FFields->GetCount() == 0 && !GetActive()) FFieldDefs->Update();
    List->BeginUpdate();
    TOnExitMayRaise end([List] { List->EndUpdate(); });
    List->Clear();
    if (FFields->GetCount() > 0) {
        for (TField* f : FFields->FList) List->Add(f->GetFieldName());
    } else {
        for (int i = 0; i < FFieldDefs->GetCount(); ++i) List->Add(FFieldDefs->GetItem(i)->Name);
    }
}

// Splits at semicolons, trims the names and skips empty ones: "Id; Name" gives the fields Id and
// Name in that order. An unknown name raises in FieldByName.
std::vector<TField*> TDataSet::GetFieldList(const WideString& FieldNames) const {
    std::vector<TField*> out;
    size_t start = 0;
    while (start <= FieldNames.size()) {
        size_t end = FieldNames.find(u';', start);
        if (end == WideString::npos) end = FieldNames.size();
        WideString name = Trim(std::u16string_view(FieldNames).substr(start, end - start));
        if (!name.empty()) out.push_back(FieldByName(name));
        start = end + 1;
    }
    return out;
}

Variant TDataSet::GetFieldValues(const WideString& FieldNames) const {
    std::vector<TField*> list = GetFieldList(FieldNames);
    // One name gives the plain value and several give a zero-based array. ScanFor and
    // SetFieldValues accept both forms, so a result can be passed on as a key.
    if (list.size() == 1) return list[0]->GetValue();
    Variant v = VarArrayCreate(0, static_cast<int>(list.size()) - 1);
    for (size_t i = 0; i < list.size(); ++i) v[static_cast<int>(i)] = list[i]->GetValue();
    return v;
}

void TDataSet::SetFieldValues(const WideString& FieldNames, const Variant& Values) {
    std::vector<TField*> list = GetFieldList(FieldNames);
    if (list.size() == 1 && !VarIsArray(Values)) {
        list[0]->SetValue(Values);
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        int idx = VarArrayLowBound(Values) + static_cast<int>(i);
        // Fields beyond the end of the array are set to Null: three fields and two values leave
        // the third Null.
        list[i]->SetValue(VarIsArray(Values) && idx <= VarArrayHighBound(Values) ? Values[idx] : Null());
    }
}

// The same field objects serve the window, the calculation and the search, and FState selects the
// buffer they see. A null result means there is no record, which GetFieldValue reports as Null and
// SetFieldValue as an error.
TRecordBuffer* TDataSet::GetActiveRecordBuffer() const {
    switch (FState) {
        case dsBrowse: return IsEmpty() ? nullptr : ActiveBuffer();
        case dsEdit:
        case dsInsert:
        case dsOldValue: return FActiveRecord < FRecordCount ? ActiveBuffer() : nullptr;
        case dsCalcFields: return FCalcBuffer;
        case dsFilter: return FFilterBuffer.get();
        default: return nullptr;
    }
}

bool TDataSet::GetFieldValue(const TField* Field, Variant& Value) const {
    TRecordBuffer* buf = GetActiveRecordBuffer();
    if (!buf) {
        Value = Null();
        return false;
    }
    if (Field->FFieldKind == fkData) {
        if (Field->FFieldNo <= 0) {
            Value = Null();
            return false;
        }
        if (!GetFieldData(Field, buf, Value)) {
            Value = Null();
            return false;
        }
        return true;
    }
    size_t idx = static_cast<size_t>(Field->FCalcIndex);
    // A buffer whose calculated values have not been worked out yet has a shorter list, and its
    // fields read as Null.
    if (Field->FCalcIndex < 0 || idx >= buf->CalcValues.size()) {
        Value = Null();
        return false;
    }
    Value = buf->CalcValues[idx];
    return !VarIsNull(Value) && !VarIsEmpty(Value);
}

void TDataSet::SetFieldValue(TField* Field, const Variant& Value) {
    bool calculating = FState == dsCalcFields;
    if (Field->FFieldKind == fkData) {
        if (!IsEditState(FState)) DatabaseError(SNotEditing(), this);
        if (Field->FFieldNo <= 0) DatabaseError(Format(SFieldReadOnly(), {Field->GetDisplayName()}), this);
    } else if (!calculating && !IsEditState(FState)) {
        DatabaseError(SNotEditing(), this);
    }
    if (!calculating && Field->FReadOnly) DatabaseError(Format(SFieldReadOnly(), {Field->GetDisplayName()}), this);
    if (Field->FFieldKind == fkLookup && !calculating) {
        SetLookupValue(Field, Value);
        return;
    }
    TRecordBuffer* buf = GetActiveRecordBuffer();
    if (!buf) DatabaseError(SNotEditing(), this);
    // Values set during a calculation are derived ones, so they skip the read-only check, the
    // validation and the change event.
    if (!calculating) Field->Validate(Value);
    if (Field->FFieldKind == fkData) {
        SetFieldData(Field, buf, Value);
    } else {
        size_t idx = static_cast<size_t>(Field->FCalcIndex);
        if (Field->FCalcIndex < 0) return;
        if (buf->CalcValues.size() <= idx) buf->CalcValues.resize(idx + 1, Null());
        buf->CalcValues[idx] = Value;
    }
    if (!calculating) DataEvent(deFieldChange, reinterpret_cast<intptr_t>(Field));
}

// A lookup field is written through its key fields: the key of the record whose result
// field holds the value.
void TDataSet::SetLookupValue(TField* Field, const Variant& Value) {
    TDataSet* lookup = Field->FLookupDataSet;
    if (!lookup || !lookup->GetActive()) DatabaseError(Format(SLookupInfoError(), {Field->GetDisplayName()}), this);
    if (VarIsNull(Value) || VarIsEmpty(Value)) {
        // Clearing a lookup field clears its keys, since the keys are what the record stores.
        for (TField* k : GetFieldList(Field->FKeyFields)) k->Clear();
        return;
    }
    // The search runs backwards here, from the shown value to the key. If "Rome" belongs to key 3,
    // 3 goes into the key field. When several records hold the value, the first one in scan order
    // wins.
    Variant key = lookup->Lookup(Field->FLookupResultField, Value, Field->FLookupKeyFields);
    if (VarIsNull(key)) DatabaseError(Format(SLookupValueNotFound(), {Value.AsWideString(), Field->GetDisplayName()}), this);
    SetFieldValues(Field->FKeyFields, key);
}

void TDataSet::CalcLookupValue(TField* Field, TRecordBuffer* Buffer) {
    TDataSet* lookup = Field->FLookupDataSet;
    // A lookup into this same dataset would start a scan from within its own fetch, and that scan
    // would fetch and calculate again without end.
    if (!lookup || !lookup->GetActive() || lookup == this) return;
    std::vector<TField*> keys = GetFieldList(Field->FKeyFields);
    Variant values;
    if (keys.size() == 1) {
        values = keys[0]->GetValue();
        // A missing key part leaves the Null that GetCalcFields has put in place, and the scan is
        // saved.
        if (VarIsNull(values)) return;
    } else {
        values = VarArrayCreate(0, static_cast<int>(keys.size()) - 1);
        for (size_t i = 0; i < keys.size(); ++i) {
            // Key values are read from the buffer being calculated. A key that is itself a lookup
            // field must come earlier in the field list, or it still reads as Null here.
            Variant v = keys[i]->GetValue();
            if (VarIsNull(v)) return;
            values[static_cast<int>(i)] = v;
        }
    }
    Buffer->CalcValues[static_cast<size_t>(Field->FCalcIndex)] =
        lookup->Lookup(Field->FLookupKeyFields, values, Field->FLookupResultField);
}

void TDataSet::GetCalcFields(TRecordBuffer* Buffer) {
    if (FCalcFieldCount == 0 || !Buffer) return;
    // Old results are wiped first, so a value that is not set this time cannot survive from the
    // record the buffer held before.
    Buffer->CalcValues.assign(static_cast<size_t>(FCalcFieldCount), Null());
    // In this state field reads and writes go to FCalcBuffer, whichever slot Buffer is. Both
    // members are put back when the method is left.
    TRestore<TDataSetState> state(FState, dsCalcFields);
    TRestore<TRecordBuffer*> calc(FCalcBuffer, Buffer);
    for (TField* f : FFields->FList)
        if (f->FFieldKind == fkLookup) CalcLookupValue(f, Buffer);
    // Runs after the lookups, so the handler can use their results.
    if (OnCalcFields) OnCalcFields(this);
}

// --- the record window ------------------------------------------------------------------

TGetResult TDataSet::FetchRecord(TRecordBuffer* Buffer, TGetMode GetMode, bool DoCheck) {
    TGetResult r = GetRecord(Buffer, GetMode, DoCheck);
    if (r == grOK) {
        // The flag marks the buffer as a stored record, which SetCurrentRecord and GetBookmark
        // rely on, in case it last held an inserted row.
        Buffer->BookmarkFlag = bfCurrent;
        GetCalcFields(Buffer);
    }
    return r;
}

// Slots are made as records arrive (Spare), so a window larger than the data costs nothing.
void TDataSet::SetBufListSize(int Value) {
    // One slot more than the window keeps room for the spare that the next fetch fills. Zero frees
    // the buffers altogether.
    size_t most = Value > 0 ? static_cast<size_t>(Value) + 1 : 0;
    if (FBuffers.size() > most) FBuffers.resize(most);
    FBufferCount = Value;
}

TRecordBuffer* TDataSet::Spare() {
    while (FBuffers.size() <= static_cast<size_t>(FRecordCount)) FBuffers.push_back(AllocRecordBuffer());
    return FBuffers[static_cast<size_t>(FRecordCount)].get();
}

// Moves one buffer and shifts those in between by one place. With A B C D, moving 0 to 3 gives B C
// D A, and moving 3 to 0 gives D A B C. Pointers change place, the record data is not copied.
void TDataSet::MoveBuffer(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex) return;
    auto b = FBuffers.begin();
    if (CurIndex < NewIndex) std::rotate(b + CurIndex, b + CurIndex + 1, b + NewIndex + 1);
    else std::rotate(b + NewIndex, b + CurIndex, b + CurIndex + 1);
}

// Expects slot 0 to hold the record just fetched, with the cursor standing on it. The callers set
// FBOF or FEOF again afterwards where they know better.
void TDataSet::ActivateBuffers() {
    FRecordCount = 1;
    FActiveRecord = 0;
    FCurrentRecord = 0;
    FBOF = false;
    FEOF = false;
}

void TDataSet::ClearBuffers() {
    FRecordCount = 0;
    FActiveRecord = 0;
    FCurrentRecord = -1;
    // Both flags stay true together while there is no record, as nothing lies in either direction.
    FBOF = true;
    FEOF = true;
}

void TDataSet::SetCurrentRecord(int Index) {
    if (FCurrentRecord == Index) return;
    TRecordBuffer* buf = FBuffers[static_cast<size_t>(Index)].get();
    // A row inserted at either end has no stored record to go to, so the cursor is sent to that
    // end instead.
    switch (buf->BookmarkFlag) {
        case bfBOF: InternalFirst(); break;
        case bfEOF: InternalLast(); break;
        default: InternalSetToRecord(buf); break;
    }
    FCurrentRecord = Index;
}

void TDataSet::UpdateCursorPos() {
    if (FRecordCount > 0) SetCurrentRecord(FActiveRecord);
}

bool TDataSet::GetNextRecord() {
    // The fetch continues from the last slot, so the cursor must stand there first.
    if (FRecordCount > 0) SetCurrentRecord(FRecordCount - 1);
    bool ok = FetchRecord(Spare(), gmNext, true) == grOK;
    if (ok) {
        // A first record starts the window, and a window with room grows by one. In a full one,
        // slot 0 goes to the back as the new spare and the records move down one slot;
        // FActiveRecord is left for the caller to adjust.
        if (FRecordCount == 0) ActivateBuffers();
        else if (FRecordCount < FBufferCount) ++FRecordCount;
        else MoveBuffer(0, FRecordCount);
        FCurrentRecord = FRecordCount - 1;
    } else {
        // The failed fetch may have moved the cursor, so its slot is no longer taken as known.
        CursorPosChanged();
    }
    return ok;
}

bool TDataSet::GetPriorRecord() {
    CheckBiDirectional();
    if (FRecordCount > 0) SetCurrentRecord(0);
    bool ok = FetchRecord(Spare(), gmPrior, true) == grOK;
    if (ok) {
        if (FRecordCount == 0) {
            ActivateBuffers();
        } else {
            // The fetched spare goes to the front and pushes the others up one slot. While the
            // window grows, FActiveRecord moves along and stays on its record; in a full window
            // the last record becomes the spare.
            MoveBuffer(FRecordCount, 0);
            if (FRecordCount < FBufferCount) {
                ++FRecordCount;
                ++FActiveRecord;
            }
        }
        FCurrentRecord = 0;
    } else {
        CursorPosChanged();
    }
    return ok;
}

int TDataSet::GetNextRecords() {
    int n = 0;
    while (FRecordCount < FBufferCount && GetNextRecord()) ++n;
    return n;
}

int TDataSet::GetPriorRecords() {
    int n = 0;
    while (FRecordCount < FBufferCount && GetPriorRecord()) ++n;
    return n;
}

// The window is as large as the largest link needs, and at least 1 so that there is room for a
// current record even without links.
void TDataSet::UpdateBufferCount() {
    if (!IsCursorOpen()) return;
    int n = 1;
    for (TDataSource* s : FDataSources)
        for (TDataLink* l : s->FDataLinks) n = std::max(n, l->FBufferCount);
    SetBufferCount(n);
}

void TDataSet::SetBufferCount(int Value) {
    if (Value == FBufferCount) return;
    std::vector<TDataLink*> links;
    for (TDataSource* s : FDataSources)
        for (TDataLink* l : s->FDataLinks) links.push_back(l);
    if (Value < FBufferCount && FRecordCount > 0) {
        // Keep the slots that the links and the current record look at.
        int delta = FActiveRecord;
        for (TDataLink* l : links)
            if (l->FActive && l->FFirstRecord < delta) delta = l->FFirstRecord;
        // The active record must stay inside the smaller window even if a link's first slot
        // cannot. With active slot 7, a link starting at 0 and a new size of 4, delta becomes 4
        // and the active slot 3.
        if (FActiveRecord - delta >= Value) delta = FActiveRecord - Value + 1;
        if (delta > 0) {
            std::rotate(FBuffers.begin(), FBuffers.begin() + delta, FBuffers.begin() + FRecordCount);
            FActiveRecord -= delta;
            FRecordCount -= delta;
            if (FCurrentRecord != -1) FCurrentRecord -= delta;
            for (TDataLink* l : links) l->FFirstRecord = std::max(0, l->FFirstRecord - delta);
        }
        if (FRecordCount > Value) FRecordCount = Value;
        // The cursor's slot was cut off, so the next use has to position the cursor again.
        if (FCurrentRecord < 0 || FCurrentRecord >= FRecordCount) FCurrentRecord = -1;
    }
    int old = FBufferCount;
    SetBufListSize(Value);
    if (Value > old && IsCursorOpen()) {
        // New room is filled from below first, which leaves the existing slots where they are.
        // Near the end of the data the rest comes from above: if two records arrive in front, the
        // active slot and each link's first slot move by 2.
        GetNextRecords();
        if (FRecordCount < FBufferCount && FRecordCount > 0 && !FIsUniDirectional) {
            int before = FActiveRecord;
            GetPriorRecords();
            int shift = FActiveRecord - before;
            for (TDataLink* l : links) l->FFirstRecord += shift;
        }
    }
}

// --- navigation -------------------------------------------------------------------------

void TDataSet::First() {
    CheckBrowseMode();
    DoBeforeScroll();
    ClearBuffers();
    {
        // Runs when the block is left, also by an exception, so the links do not go on showing a
        // window that has been cleared. FBOF is set here because reading the first record has
        // reset it.
        TOnExitMayRaise changed([this] {
            FBOF = true;
            DataEvent(deDataSetChange, 0);
        });
        InternalFirst();
        GetNextRecords();
    }
    DoAfterScroll();
}

void TDataSet::Last() {
    CheckBiDirectional();
    CheckBrowseMode();
    DoBeforeScroll();
    ClearBuffers();
    {
        // The counterpart of First: the window is filled upwards from the end, and GetPriorRecord
        // carries FActiveRecord along so that it stays on the last record.
        TOnExitMayRaise changed([this] {
            FEOF = true;
            DataEvent(deDataSetChange, 0);
        });
        InternalLast();
        GetPriorRecords();
    }
    DoAfterScroll();
}

// Moves the active slot while it can and fetches a record at the edge of the window. The result is
// the distance really covered, which is smaller when the data ends, and negative for moves back.
int TDataSet::MoveBy(int Distance) {
    CheckBrowseMode();
    int result = 0;
    DoBeforeScroll();
    if ((Distance > 0 && !FEOF) || (Distance < 0 && !FBOF)) {
        FBOF = false;
        FEOF = false;
        int oldRecordCount = FRecordCount;
        int scrollCount = 0;
        {
            TOnExitMayRaise notify([&] {
                // Slots that moved evenly can be told as a scroll. In a full window of 5 with slot
                // 4 active, MoveBy(2) fetches twice and sends -2. If the window grew, the links
                // are told of a whole change.
                if (FRecordCount != oldRecordCount) DataEvent(deDataSetChange, 0);
                else DataEvent(deDataSetScroll, scrollCount);
            });
            while (Distance > 0) {
                if (FActiveRecord < FRecordCount - 1) {
                    ++FActiveRecord;
                } else {
                    bool full = FRecordCount == FBufferCount;
                    if (!GetNextRecord()) {
                        FEOF = true;
                        break;
                    }
                    if (full) --scrollCount;   // every slot moved one down
                    FActiveRecord = FRecordCount - 1;
                }
                --Distance;
                ++result;
            }
            while (Distance < 0) {
                if (FActiveRecord > 0) {
                    --FActiveRecord;
                } else {
                    // Read before the fetch, because filling the last free slot makes the window
                    // look full although no record was pushed out.
                    bool full = FRecordCount == FBufferCount;
                    if (!GetPriorRecord()) {
                        FBOF = true;
                        break;
                    }
                    if (full) ++scrollCount;
                    FActiveRecord = 0;
                }
                ++Distance;
                --result;
            }
        }
        DoAfterScroll();
    }
    return result;
}

void TDataSet::SetRecNo(int Value) {
    int cur = GetRecNo();
    // A number of 0 or less gives no position to count from, so the call does nothing.
    if (cur > 0 && Value > 0) MoveBy(Value - cur);
}

TBookmark TDataSet::GetBookmark() const {
    // A row not yet posted is no stored record, so it has no bookmark of its own and the result is
    // empty.
    if ((FState == dsBrowse || IsEditState(FState)) && !IsEmpty() && ActiveBuffer()->BookmarkFlag == bfCurrent)
        return GetBookmarkData(ActiveBuffer());
    return TBookmark();
}

void TDataSet::GotoBookmark(const TBookmark& Bookmark) {
    if (Bookmark.empty()) return;
    CheckBrowseMode();
    CheckBiDirectional();
    DoBeforeScroll();
    InternalGotoBookmark(Bookmark);
    Resync({rmExact, rmCenter});
    DoAfterScroll();
}

int TDataSet::CompareBookmarks(const TBookmark& A, const TBookmark& B) const {
    if (A.empty() || B.empty()) return A.empty() == B.empty() ? 0 : (A.empty() ? -1 : 1);
    return A < B ? -1 : (A == B ? 0 : 1);
}

bool TDataSet::MatchesKeys(const std::vector<TField*>& Fields, const std::vector<Variant>& Values,
                           TLocateOptions Options) const {
    for (size_t i = 0; i < Fields.size(); ++i) {
        Variant v = Fields[i]->GetValue();
        const Variant& k = Values[i];
        bool vNull = VarIsNull(v) || VarIsEmpty(v), kNull = VarIsNull(k) || VarIsEmpty(k);
        // Null matches Null and nothing else. It is settled here so that the comparisons below see
        // real values on both sides.
        if (vNull || kNull) {
            if (vNull != kNull) return false;
            continue;
        }
        if (VarIsStr(k) && (Options.Contains(loCaseInsensitive) || Options.Contains(loPartialKey))) {
            WideString text = v.AsWideString(), key = k.AsWideString();
            // For a partial key the text is cut to the key's length, so the key "Smi" finds
            // "Smith". A shorter text is left as it is and cannot match.
            if (Options.Contains(loPartialKey) && text.size() > key.size()) text.resize(key.size());
            bool same = Options.Contains(loCaseInsensitive) ? AnsiSameText(text, key) : text == key;
            if (!same) return false;
            continue;
        }
        try {
            if (!(v == k)) return false;
        } catch (const Exception&) {
            return false;   // values of kinds that do not compare do not match
        }
    }
    return true;
}

// Reads the records from the start into FFilterBuffer, so the window and FActiveRecord stay as
// they are while the cursor moves. On success the cursor is left on the match. The number of
// values must equal the number of fields, or nothing is found.
bool TDataSet::ScanFor(const WideString& KeyFields, const Variant& KeyValues, TLocateOptions Options,
                       const std::function<void()>& At) {
    CheckActive();
    std::vector<TField*> fields = GetFieldList(KeyFields);
    if (fields.empty()) return false;
    std::vector<Variant> values;
    if (VarIsArray(KeyValues)) {
        for (int i = VarArrayLowBound(KeyValues); i <= VarArrayHighBound(KeyValues); ++i) values.push_back(KeyValues[i]);
    } else {
        values.push_back(KeyValues);
    }
    if (values.size() != fields.size()) return false;
    if (!FFilterBuffer) FFilterBuffer = AllocRecordBuffer();
    TRecordBuffer* buf = FFilterBuffer.get();
    CursorPosChanged();
    bool found = false;
    // Makes the fields read from FFilterBuffer. It is put back on return, before Locate calls
    // Resync.
    TRestore<TDataSetState> state(FState, dsFilter);
    InternalFirst();
    while (FetchRecord(buf, gmNext, true) == grOK) {
        if (MatchesKeys(fields, values, Options)) {
            found = true;
            // Called while the fields still read the matching record; after the return they show
            // the current one again.
            if (At) At();
            break;
        }
    }
    return found;
}

bool TDataSet::Locate(const WideString& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
    CheckBrowseMode();
    DoBeforeScroll();
    if (!ScanFor(KeyFields, KeyValues, Options, nullptr)) return false;
    // The scan left the cursor on the match, and the window is now built around it. Without a
    // match this is not reached and the current record stays.
    Resync({rmExact, rmCenter});
    DoAfterScroll();
    return true;
}

Variant TDataSet::Lookup(const WideString& KeyFields, const Variant& KeyValues, const WideString& ResultFields) {
    Variant result = Null();
    // Unlike Locate, this does not leave edit state or move the current record, so it can be used
    // in the middle of an edit. Without a match the result stays Null.
    ScanFor(KeyFields, KeyValues, {}, [&] { result = GetFieldValues(ResultFields); });
    return result;
}

// --- editing ----------------------------------------------------------------------------

void TDataSet::CheckBrowseMode() {
    CheckActive();
    DataEvent(deCheckBrowseMode, 0);
    if (IsEditState(FState)) {
        // Controls may still hold typed values. They are fetched first, because FModified is not
        // known for certain until then, and it decides between posting and cancelling.
        UpdateRecord();
        if (FModified) Post();
        else Cancel();
    }
}

void TDataSet::UpdateRecord() {
    if (!IsEditState(FState)) DatabaseError(SNotEditing(), this);
    DataEvent(deUpdateRecord, 0);
}

void TDataSet::CheckOperation(const std::function<void()>& Operation, const TDataSetErrorEvent& ErrorEvent) {
    // An action other than daFail or daAbort runs the operation again. The cursor is placed anew
    // for each try, as the failed one or the handler may have moved it.
    for (;;) {
        try {
            UpdateCursorPos();
            Operation();
            return;
        } catch (EDatabaseError& E) {
            TDataAction action = daFail;
            if (ErrorEvent) ErrorEvent(this, E, action);
            if (action == daFail) throw;
            if (action == daAbort) throw EAbort(u"Operation aborted");
        }
    }
}

void TDataSet::Edit() {
    if (IsEditState(FState)) return;
    // There is nothing to edit in an empty dataset, so a new record is begun.
    if (FRecordCount == 0) {
        Insert();
        return;
    }
    CheckBrowseMode();
    CheckCanModify();
    DoEvent(BeforeEdit);
    CheckOperation([this] { InternalEdit(); }, OnEditError);
    GetCalcFields(ActiveBuffer());
    SetState(dsEdit);
    DataEvent(deRecordChange, 0);
    DoEvent(AfterEdit);
}

void TDataSet::InitRecord(TRecordBuffer* Buffer) {
    InternalInitRecord(Buffer);
    Buffer->CalcValues.assign(static_cast<size_t>(FCalcFieldCount), Null());
    // A default that Insert and Append replace when the row stands at the beginning or end of the
    // data.
    Buffer->BookmarkFlag = bfInserted;
}

void TDataSet::BeginInsertAppend() {
    CheckBrowseMode();
    CheckCanModify();
    DoEvent(BeforeInsert);
    DoBeforeScroll();
}

void TDataSet::EndInsertAppend() {
    SetState(dsInsert);
    try {
        DoEvent(OnNewRecord);
    } catch (...) {
        // The new row is given up when the handler fails: browse state returns and Resync reads
        // the window without it.
        UpdateCursorPos();
        FreeFieldBuffers();
        SetState(dsBrowse);
        Resync({});
        throw;
    }
    // Values filled in by OnNewRecord count as defaults. A new record the user has not touched is
    // therefore cancelled by CheckBrowseMode, not posted.
    FModified = false;
    DataEvent(deDataSetChange, 0);
    DoEvent(AfterInsert);
    DoAfterScroll();
}

void TDataSet::Insert() {
    BeginInsertAppend();
    // Taken before the slots shift, as the active slot holds the blank row afterwards. The new row
    // carries this bookmark to mark the record it stands in front of.
    TBookmark current = FRecordCount > 0 ? GetBookmarkData(ActiveBuffer()) : TBookmark();
    Spare();
    // The spare goes into the active slot. With a full window A B C and B active, the result is A,
    // the new row, B, and C drops into the spare.
    MoveBuffer(FRecordCount, FActiveRecord);
    // The cursor's slot may have shifted; find it again when next needed.
    CursorPosChanged();
    TRecordBuffer* buf = ActiveBuffer();
    InitRecord(buf);
    if (FRecordCount == 0) buf->BookmarkFlag = bfBOF;
    else SetBookmarkData(buf, current);
    if (FRecordCount < FBufferCount) ++FRecordCount;
    InternalInsert();
    EndInsertAppend();
}

void TDataSet::Append() {
    BeginInsertAppend();
    ClearBuffers();
    TRecordBuffer* buf = Spare();
    InitRecord(buf);
    // Lets GetPriorRecord find its way: SetCurrentRecord sends the cursor to the end for this
    // flag, so the records fetched next are the last ones. In a window of 4 they fill slots 0 to 2
    // and the new row ends in slot 3.
    buf->BookmarkFlag = bfEOF;
    FRecordCount = 1;
    FBOF = false;
    FEOF = false;
    if (!FIsUniDirectional) GetPriorRecords();
    InternalInsert();
    EndInsertAppend();
}

void TDataSet::Post() {
    UpdateRecord();
    // A handler run by UpdateRecord may already have ended the edit.
    if (!IsEditState(FState)) return;
    DataEvent(deCheckBrowseMode, 0);
    DoBeforePost();
    // An error leaves the method here, before the state changes, so the user can correct the
    // record and post again.
    CheckOperation([this] { InternalPost(); }, OnPostError);
    FreeFieldBuffers();
    SetState(dsBrowse);
    Resync({});
    DoAfterPost();
}

void TDataSet::Cancel() {
    if (!IsEditState(FState)) return;
    DataEvent(deCheckBrowseMode, 0);
    DoEvent(BeforeCancel);
    UpdateCursorPos();
    // A row being inserted goes away when Resync reads the window again.
    if (FState == dsEdit) InternalCancel();
    FreeFieldBuffers();
    SetState(dsBrowse);
    Resync({});
    DoEvent(AfterCancel);
}

void TDataSet::Delete() {
    CheckActive();
    // A record not yet posted is dropped by cancelling, without the delete events.
    if (FState == dsInsert || FState == dsSetKey) {
        Cancel();
        return;
    }
    if (FRecordCount == 0) DatabaseError(SDataSetEmpty(), this);
    CheckCanModify();
    DataEvent(deCheckBrowseMode, 0);
    DoEvent(BeforeDelete);
    DoBeforeScroll();
    CheckOperation([this] { InternalDelete(); }, OnDeleteError);
    FreeFieldBuffers();
    SetState(dsBrowse);
    // The deleted record can no longer be fetched, so Resync settles on the next one, or on the
    // one before it if the last record was deleted.
    Resync({});
    DoEvent(AfterDelete);
    DoAfterScroll();
}

void TDataSet::Refresh() {
    CheckBrowseMode();
    DoEvent(BeforeRefresh);
    UpdateCursorPos();
    InternalRefresh();
    Resync({});
    DoEvent(AfterRefresh);
}

void TDataSet::Resync(TResyncMode Mode) {
    CheckActive();
    if (FBufferCount == 0) return;
    TRecordBuffer* spare = Spare();
    if (Mode.Contains(rmExact)) {
        CursorPosChanged();
        // With rmExact the record at the cursor must exist. The error comes before the window is
        // touched; otherwise the nearest neighbour will do, and if there is none the window is
        // emptied.
        if (FetchRecord(spare, gmCurrent, true) != grOK) DatabaseError(SRecordNotFound(), this);
    } else if (FetchRecord(spare, gmCurrent, false) != grOK && FetchRecord(spare, gmNext, false) != grOK &&
               (FIsUniDirectional || FetchRecord(spare, gmPrior, false) != grOK)) {
        ClearBuffers();
        DataEvent(deDataSetChange, 0);
        return;
    }
    // The number of records wanted above the current one: 3 of 7 slots when centred, otherwise as
    // many as before, so the row keeps its place on the screen.
    int count = Mode.Contains(rmCenter) ? (FBufferCount - 1) / 2 : FActiveRecord;
    // Must come before ActivateBuffers, which resets the FRecordCount that tells where the fetched
    // spare lies.
    MoveBuffer(FRecordCount, 0);
    ActivateBuffers();
    TOnExitMayRaise changed([this] { DataEvent(deDataSetChange, 0); });
    if (!FIsUniDirectional)
        while (count > 0 && GetPriorRecord()) --count;
    // Near the end too few records follow, and the gap is filled from above. With 7 slots and
    // record 9 of 10 centred, 8, 7 and 6 come first, then 10, then 5 and 4.
    GetNextRecords();
    if (!FIsUniDirectional) GetPriorRecords();
}

}  // namespace tarvex
