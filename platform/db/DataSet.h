// TDataSet: the record cursor every data source reads, with the class library's states,
// events and record buffers.
//
// Record buffers. The dataset keeps a window of BufferCount records (the largest BufferCount
// of the data links attached through its data sources). The active record is the slot the
// fields read; a data link may move it to read another record of the window without moving
// the cursor. The cursor (the position of the record source underneath) follows only when an
// operation needs it (UpdateCursorPos). Scrolling past the window's edge rotates the slots and
// tells the links by how many slots it moved (deDataSetScroll).
//
// A concrete dataset supplies the record source through the protected Internal... and
// GetRecord operations; the base class does everything else.
#pragma once

#include <memory>
#include <vector>

#include "DB.h"
#include "Field.h"
#include "../rtl/Variant.h"
#include "../vcl/Component.h"

namespace tarvex {

class TStrings;

// One record slot. A concrete dataset derives its own, holding the record's data fields;
// the base keeps the values of calculated and lookup fields here.
struct TRecordBuffer {
    virtual ~TRecordBuffer() = default;
    TBookmarkFlag BookmarkFlag = bfCurrent;
    std::vector<Variant> CalcValues;
};

// A column of the record source, from which the default fields are made.
class TFieldDef : public TObject {
public:
    WideString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    int FieldNo = 0;        // 1-based
    bool Required = false;
    bool ReadOnly = false;
    // A field of the def's type named after it, for DataSet; owned by AOwner.
    TField* CreateField(TComponent* AOwner, TDataSet* DataSet) const;
};

class TFieldDefs : public TObject {
public:
    explicit TFieldDefs(TDataSet* ADataSet) : FDataSet(ADataSet) {}
    int GetCount() const { return static_cast<int>(FItems.size()); }
    TFieldDef* GetItem(int Index) const;   // EListError out of range
    TFieldDef* operator[](int Index) const { return GetItem(Index); }
    int IndexOf(const WideString& Name) const;   // case-insensitive
    TFieldDef* Find(const WideString& Name) const;   // EDatabaseError when missing
    TFieldDef* Add(const WideString& Name, TFieldType DataType, int Size = 0, bool Required = false);
    void Clear() { FItems.clear(); }
    // Reads the definitions from the record source, also while the dataset is closed.
    void Update();

private:
    TDataSet* FDataSet;
    std::vector<std::unique_ptr<TFieldDef>> FItems;
};

class TDataSet : public TComponent {
public:
    explicit TDataSet(TComponent* AOwner);
    // A concrete dataset closes itself in its own destructor; this one detaches the data
    // sources (their DataSet becomes nil) and frees the fields.
    ~TDataSet() override;

    // --- opening and state -------------------------------------------------------------
    bool GetActive() const { return FState != dsInactive && FState != dsOpening; }
    void SetActive(bool Value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState GetState() const { return FState; }
    bool GetModified() const { return FModified; }
    virtual bool GetCanModify() const { return !FIsUniDirectional; }
    bool IsUnidirectional() const { return FIsUniDirectional; }
    bool IsEmpty() const { return FActiveRecord >= FRecordCount; }
    bool GetBof() const { return FBOF; }
    bool GetEof() const { return FEOF; }
    bool GetAutoCalcFields() const { return FAutoCalcFields; }
    void SetAutoCalcFields(bool Value) { FAutoCalcFields = Value; }
    void CheckActive() const;
    void CheckBrowseMode();

    // --- fields ------------------------------------------------------------------------
    TFields* GetFields() const { return FFields.get(); }
    int GetFieldCount() const { return FFields->GetCount(); }
    TFieldDefs* GetFieldDefs() { return FFieldDefs.get(); }
    TField* FindField(const WideString& FieldName) const { return FFields->FindField(FieldName); }
    // EDatabaseError "Field 'X' not found" when there is no such field.
    TField* FieldByName(const WideString& FieldName) const;
    // The fields' names, or while no field exists the columns' (read from the record
    // source when closed).
    void GetFieldNames(TStrings* List);
    // Several fields named "A;B": a Variant array; one field: its value.
    Variant GetFieldValues(const WideString& FieldNames) const;
    void SetFieldValues(const WideString& FieldNames, const Variant& Values);

    // --- navigation --------------------------------------------------------------------
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    // Moves by Distance records and answers how far it got (negative backwards).
    int MoveBy(int Distance);
    virtual int GetRecordCount() const { return -1; }
    // 1-based; -1 when the current record has no number (an empty dataset, a new record).
    virtual int GetRecNo() const { return -1; }
    virtual void SetRecNo(int Value);
    TBookmark GetBookmark() const;
    void SetBookmark(const TBookmark& Value) { GotoBookmark(Value); }
    void GotoBookmark(const TBookmark& Bookmark);
    void FreeBookmark(TBookmark& Bookmark) const { Bookmark.clear(); }
    virtual bool BookmarkValid(const TBookmark& /*Bookmark*/) const { return false; }
    // Negative, 0 or positive by the records' order; an empty bookmark sorts first.
    virtual int CompareBookmarks(const TBookmark& A, const TBookmark& B) const;
    // KeyFields "A;B" with KeyValues a Variant array (one field: the value itself).
    bool Locate(const WideString& KeyFields, const Variant& KeyValues, TLocateOptions Options);
    // The ResultFields of the first record matching exactly; Null when none. The current
    // record stays.
    Variant Lookup(const WideString& KeyFields, const Variant& KeyValues, const WideString& ResultFields);

    // --- editing -----------------------------------------------------------------------
    void Edit();
    void Insert();
    void Append();
    virtual void Post();
    void Cancel();
    void Delete();
    void Refresh();
    // Refills the record window around the cursor.
    void Resync(TResyncMode Mode);
    // Asks the data links to write pending control values into the record.
    void UpdateRecord();

    // --- controls ----------------------------------------------------------------------
    void DisableControls();
    // The last one sends the state change and a dataset change missed while disabled.
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount != 0; }
    // Sizes the record window for the data links (the largest of their buffer counts).
    void UpdateBufferCount();
    int GetBufferCount() const { return FBufferCount; }
    // Slots of the window that hold records, and the slot of the current record.
    int GetBufferedRecordCount() const { return FRecordCount; }
    int GetActiveRecord() const { return FActiveRecord; }

    // --- steps of Post, public so that a bound control can post without refilling the
    // record window: UpdateRecord, DataEvent(deCheckBrowseMode), DoBeforePost,
    // CheckOperation([&]{ InternalPost(); }, OnPostError) (it updates the cursor position
    // first), FreeFieldBuffers, SetState(dsBrowse), DoAfterPost -------------------------
    void DataEvent(TDataEvent Event, intptr_t Info);
    void DoBeforePost();
    void DoAfterPost();
    void UpdateCursorPos();
    // Runs Operation; on EDatabaseError the error event chooses: fail (rethrow), abort
    // (EAbort) or retry.
    void CheckOperation(const std::function<void()>& Operation, const TDataSetErrorEvent& ErrorEvent);
    virtual void InternalPost() = 0;
    virtual void FreeFieldBuffers() {}
    void SetState(TDataSetState Value);

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
    TDataSetNotifyEvent OnCalcFields, OnNewRecord;
    TDataSetErrorEvent OnPostError, OnEditError, OnDeleteError;

protected:
    // --- what a concrete dataset provides ----------------------------------------------
    virtual std::unique_ptr<TRecordBuffer> AllocRecordBuffer() = 0;
    // Reads the record after (gmNext), before (gmPrior) or at (gmCurrent) the cursor into
    // Buffer and moves the cursor there. DoCheck: raise instead of answering grError.
    virtual TGetResult GetRecord(TRecordBuffer* Buffer, TGetMode GetMode, bool DoCheck) = 0;
    // Opens the record source and fills FieldDefs; the base then makes and binds the fields.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    virtual bool IsCursorOpen() const = 0;
    virtual void InternalInitFieldDefs() = 0;
    // Before the first record, after the last.
    virtual void InternalFirst() = 0;
    virtual void InternalLast() = 0;
    virtual void InternalSetToRecord(TRecordBuffer* Buffer) = 0;
    virtual void InternalGotoBookmark(const TBookmark& Bookmark) = 0;
    virtual TBookmark GetBookmarkData(const TRecordBuffer* Buffer) const = 0;
    virtual void SetBookmarkData(TRecordBuffer* Buffer, const TBookmark& Bookmark) = 0;
    // A new empty record (every data field Null).
    virtual void InternalInitRecord(TRecordBuffer* Buffer) = 0;
    virtual void InternalEdit() {}
    virtual void InternalInsert() {}
    virtual void InternalCancel() {}
    virtual void InternalDelete() = 0;
    virtual void InternalRefresh() {}
    // A data field's value in Buffer; False when Null.
    virtual bool GetFieldData(const TField* Field, const TRecordBuffer* Buffer, Variant& Value) const = 0;
    virtual void SetFieldData(const TField* Field, TRecordBuffer* Buffer, const Variant& Value) = 0;

    // --- services for concrete datasets ------------------------------------------------
    void SetUniDirectional(bool Value) { FIsUniDirectional = Value; }
    void CheckInactive() const;
    void CheckCanModify() const;
    void CheckBiDirectional() const;
    // Raises SFieldRequired for the first required data field that is Null.
    void CheckRequiredFields() const;
    // The slot the fields read in the current state (nil when there is none).
    TRecordBuffer* GetActiveRecordBuffer() const;
    TRecordBuffer* ActiveBuffer() const { return FBuffers[static_cast<size_t>(FActiveRecord)].get(); }
    void CursorPosChanged() { FCurrentRecord = -1; }
    // Values of calculated and lookup fields of Buffer (the dsCalcFields state).
    void GetCalcFields(TRecordBuffer* Buffer);

    void DoBeforeOpen();
    void DoAfterOpen();
    void DoBeforeClose();
    void DoAfterClose();
    void DoBeforeScroll();
    void DoAfterScroll();

private:
    friend class TField;
    friend class TFields;
    friend class TFieldDefs;
    friend class TDataSource;
    friend class TDataLink;

    bool GetFieldValue(const TField* Field, Variant& Value) const;
    void SetFieldValue(TField* Field, const Variant& Value);
    void SetLookupValue(TField* Field, const Variant& Value);
    void CalcLookupValue(TField* Field, TRecordBuffer* Buffer);
    std::vector<TField*> GetFieldList(const WideString& FieldNames) const;
    bool MatchesKeys(const std::vector<TField*>& Fields, const std::vector<Variant>& Values,
                     TLocateOptions Options) const;
    // Scans the records from the first for a match, reading them in the filter state; At
    // runs on the match while its values are readable. The cursor rests on the match.
    bool ScanFor(const WideString& KeyFields, const Variant& KeyValues, TLocateOptions Options,
                 const std::function<void()>& At);

    void OpenCursor();
    void CloseCursor();
    void CreateFields();
    void BindFields(bool Binding);
    void DestroyFields();

    TGetResult FetchRecord(TRecordBuffer* Buffer, TGetMode GetMode, bool DoCheck);
    void SetBufListSize(int Value);
    TRecordBuffer* Spare();   // the slot after the records, made when missing
    void SetBufferCount(int Value);
    void MoveBuffer(int CurIndex, int NewIndex);
    void ActivateBuffers();
    void ClearBuffers();
    bool GetNextRecord();
    bool GetPriorRecord();
    int GetNextRecords();
    int GetPriorRecords();
    void SetCurrentRecord(int Index);
    void InitRecord(TRecordBuffer* Buffer);
    void BeginInsertAppend();
    void EndInsertAppend();
    void AddDataSource(TDataSource* Source);
    void RemoveDataSource(TDataSource* Source);
    void DoEvent(const TDataSetNotifyEvent& Event);

    std::unique_ptr<TFields> FFields;
    std::unique_ptr<TFieldDefs> FFieldDefs;
    std::vector<TDataSource*> FDataSources;
    std::vector<std::unique_ptr<TRecordBuffer>> FBuffers;   // up to BufferCount slots and a spare
    std::unique_ptr<TRecordBuffer> FFilterBuffer;
    TRecordBuffer* FCalcBuffer = nullptr;
    TDataSetState FState = dsInactive;
    TDataSetState FDisableState = dsInactive;
    TDataEvent FEnableEvent = deDataSetChange;
    int FBufferCount = 0;
    int FRecordCount = 0;
    int FActiveRecord = 0;
    int FCurrentRecord = -1;
    int FDisableCount = 0;
    int FCalcFieldCount = 0;
    bool FBOF = true;
    bool FEOF = true;
    bool FModified = false;
    bool FDefaultFields = false;
    bool FAutoCalcFields = true;
    bool FIsUniDirectional = false;
};

}  // namespace tarvex
