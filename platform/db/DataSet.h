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

/// The record cursor every dataset shares: opening and closing, moving among the records,
/// editing, inserting and deleting them, its fields, and the events around each step. A
/// program uses a concrete dataset (TSQLiteQuery) and binds controls and grids to it through a
/// TDataSource. Errors raise EDatabaseError, its message prefixed with the dataset's name
/// ("Query1: ..."): an operation on a closed dataset, editing a read-only one, a field that
/// does not exist, and whatever the record source reports.
class TDataSet : public TComponent {
public:
    /// Makes a closed dataset owned by AOwner (freed by it; null: the caller frees it).
    explicit TDataSet(TComponent* AOwner);
    /// Detaches the data sources (their dataset becomes null) and frees the fields.
    ~TDataSet() override;

    // --- opening and state -------------------------------------------------------------
    /// The dataset is open.
    bool GetActive() const { return FState != dsInactive && FState != dsOpening; }
    /// Opens (true) or closes (false) the dataset; nothing when it is so already. Opening
    /// reads the records' fields and the first records, with BeforeOpen and AfterOpen around;
    /// closing drops an edit in progress, with BeforeClose and AfterClose.
    /// \throws EDatabaseError when the record source cannot be opened; the dataset stays closed.
    void SetActive(bool Value);
    /// Opens the dataset: SetActive(true).
    void Open() { SetActive(true); }
    /// Closes the dataset: SetActive(false).
    void Close() { SetActive(false); }
    /// What the dataset is doing: dsInactive (closed), dsBrowse, dsEdit, dsInsert, ...
    TDataSetState GetState() const { return FState; }
    /// A field of the record being edited or inserted was changed.
    bool GetModified() const { return FModified; }
    /// Records may be edited, inserted and deleted (false for a read-only or unidirectional
    /// dataset).
    virtual bool GetCanModify() const { return !FIsUniDirectional; }
    /// The dataset reads forward only: no Prior(), Last(), bookmarks or editing.
    bool IsUnidirectional() const { return FIsUniDirectional; }
    /// The dataset holds no record (or is closed).
    bool IsEmpty() const { return FActiveRecord >= FRecordCount; }
    /// The cursor is at the first record: after First(), or a move back that reached the start.
    bool GetBof() const { return FBOF; }
    /// The cursor is past the last record: after Last(), or a move that reached the end.
    bool GetEof() const { return FEOF; }
    /// Whether OnCalcFields runs at each change of a field while editing (true).
    bool GetAutoCalcFields() const { return FAutoCalcFields; }
    /// Sets whether OnCalcFields runs at each change (see GetAutoCalcFields()).
    void SetAutoCalcFields(bool Value) { FAutoCalcFields = Value; }
    /// \throws EDatabaseError "Cannot perform this operation on a closed dataset" when closed.
    void CheckActive() const;
    /// Ends an edit in progress: posts it when a field changed, cancels it otherwise.
    /// \throws EDatabaseError when the dataset is closed, or from the post.
    void CheckBrowseMode();

    // --- fields ------------------------------------------------------------------------
    /// The fields of the current record, made from the record source's columns when it opens.
    TFields* GetFields() const { return FFields.get(); }
    /// The number of fields.
    int GetFieldCount() const { return FFields->GetCount(); }
    /// The record source's columns, from which the fields are made.
    TFieldDefs* GetFieldDefs() { return FFieldDefs.get(); }
    /// The field of that name (case-insensitive); null when there is none.
    TField* FindField(const WideString& FieldName) const { return FFields->FindField(FieldName); }
    /// The field of that name (case-insensitive).
    /// \throws EDatabaseError "Field 'X' not found" when there is no such field.
    TField* FieldByName(const WideString& FieldName) const;
    /// Fills List with the fields' names, or while no field exists the columns' (read from
    /// the record source when closed).
    void GetFieldNames(TStrings* List);
    /// The values of the fields named "A;B" as a Variant array; of one field, its value.
    /// \throws EDatabaseError for a name no field has.
    Variant GetFieldValues(const WideString& FieldNames) const;
    /// Sets the fields named "A;B" from a Variant array (missing elements: Null); one field
    /// from the value itself. The dataset must be editing or inserting.
    /// \throws EDatabaseError for a name no field has, a read-only field, or when not editing.
    void SetFieldValues(const WideString& FieldNames, const Variant& Values);

    // --- navigation --------------------------------------------------------------------
    /// Moves to the first record (an edit in progress is posted first, see CheckBrowseMode()).
    void First();
    /// Moves to the last record. \throws EDatabaseError on a unidirectional dataset.
    void Last();
    /// Moves to the next record; GetEof() turns true at the end.
    void Next() { MoveBy(1); }
    /// Moves to the record before; GetBof() turns true at the start.
    void Prior() { MoveBy(-1); }
    /// Moves by Distance records (negative: backwards), stopping at either end.
    /// \return how far it got, negative backwards.
    int MoveBy(int Distance);
    /// The number of records; -1 when the dataset cannot tell.
    virtual int GetRecordCount() const { return -1; }
    /// The current record's number, 1-based; -1 when it has none (an empty dataset, a new record).
    virtual int GetRecNo() const { return -1; }
    /// Moves to the record of that number, 1-based; does nothing when the current record or
    /// Value has no number.
    virtual void SetRecNo(int Value);
    /// A bookmark of the current record, to come back to it with GotoBookmark(); empty when
    /// there is none (a new record, an empty dataset).
    TBookmark GetBookmark() const;
    /// Moves to a bookmarked record: GotoBookmark().
    void SetBookmark(const TBookmark& Value) { GotoBookmark(Value); }
    /// Moves to a bookmarked record; an empty bookmark does nothing.
    /// \throws EDatabaseError when closed, on a unidirectional dataset, or when the record is
    /// gone.
    void GotoBookmark(const TBookmark& Bookmark);
    /// Empties a bookmark (a bookmark is a value: nothing is freed).
    void FreeBookmark(TBookmark& Bookmark) const { Bookmark.clear(); }
    /// The bookmarked record still exists.
    virtual bool BookmarkValid(const TBookmark& /*Bookmark*/) const { return false; }
    /// Compares two bookmarks by the records' order. \return negative, 0 or positive; an empty
    /// bookmark sorts first.
    virtual int CompareBookmarks(const TBookmark& A, const TBookmark& B) const;
    /// Moves to the first record whose fields match, searching from the first record.
    /// \param KeyFields the fields, "A;B"
    /// \param KeyValues their values: a Variant array, or for one field the value itself
    /// \param Options loCaseInsensitive and loPartialKey (a text field beginning with the value)
    /// \return false when no record matches; the current record then stays.
    bool Locate(const WideString& KeyFields, const Variant& KeyValues, TLocateOptions Options);
    /// The values of ResultFields ("A;B") in the first record whose KeyFields match KeyValues
    /// exactly, as GetFieldValues() answers them; the current record stays.
    /// \return Null when no record matches.
    Variant Lookup(const WideString& KeyFields, const Variant& KeyValues, const WideString& ResultFields);

    // --- editing -----------------------------------------------------------------------
    /// Starts editing the current record (state dsEdit; on an empty dataset it inserts one);
    /// nothing when editing already. \throws EDatabaseError when closed or read-only.
    void Edit();
    /// Inserts a new, empty record before the current one (state dsInsert); OnNewRecord may
    /// fill it. An edit in progress is ended first (CheckBrowseMode()). \throws EDatabaseError when closed or
    /// read-only.
    void Insert();
    /// As Insert(), the new record going after the last one.
    void Append();
    /// Writes the record being edited or inserted to the record source, with BeforePost and
    /// AfterPost around; OnPostError may retry or abort a failure.
    /// \throws EDatabaseError when not editing, for a required field left empty, or from the
    /// record source; the record stays in edit.
    virtual void Post();
    /// Drops the edit or insertion in progress; nothing when not editing.
    void Cancel();
    /// Deletes the current record (a record being inserted is dropped instead).
    /// \throws EDatabaseError when closed, empty or read-only, or from the record source.
    void Delete();
    /// Reads the records again from the record source, keeping the current one where it can.
    void Refresh();
    /// Refills the records around the cursor: with rmExact the current record must still be
    /// there, with rmCenter it is placed in the middle of the records the controls show.
    void Resync(TResyncMode Mode);
    /// Asks the bound controls to write their pending values into the record.
    /// \throws EDatabaseError when not editing.
    void UpdateRecord();
    /// The first required data field of the current record that holds no value: the field a
    /// post refuses. \return nil when there is none.
    TField* FindMissingRequiredField() const;

    /// While it lives, the fields read the current record as it is stored (the dsOldValue
    /// state): without the changes of the edit in progress, Null throughout a record being
    /// inserted. Outside edit and insert states it changes nothing. The controls are not told.
    class TStoredRecordScope {
    public:
        /// Enters the state on DataSet.
        explicit TStoredRecordScope(TDataSet* DataSet);
        /// Gives the dataset back its state.
        ~TStoredRecordScope();
        TStoredRecordScope(const TStoredRecordScope&) = delete;
        TStoredRecordScope& operator=(const TStoredRecordScope&) = delete;

    private:
        TDataSet* FDataSet;
        TDataSetState FState;
    };

    // --- controls ----------------------------------------------------------------------
    /// Stops telling the bound controls and grids of changes, for a series of moves or edits;
    /// calls nest.
    void DisableControls();
    /// Ends a DisableControls(); the last one tells the controls once of what changed.
    void EnableControls();
    /// Inside DisableControls().
    bool ControlsDisabled() const { return FDisableCount != 0; }
    /// \cond INTERNAL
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
    /// \endcond

    TDataSetNotifyEvent BeforeOpen;     ///< before the dataset opens
    TDataSetNotifyEvent AfterOpen;      ///< after it opened
    TDataSetNotifyEvent BeforeClose;    ///< before it closes
    TDataSetNotifyEvent AfterClose;     ///< after it closed
    TDataSetNotifyEvent BeforeInsert;   ///< before Insert() or Append(); raising stops it (EAbort silently)
    TDataSetNotifyEvent AfterInsert;    ///< after a record was inserted
    TDataSetNotifyEvent BeforeEdit;     ///< before Edit(); raising stops it (EAbort silently)
    TDataSetNotifyEvent AfterEdit;      ///< after editing began
    TDataSetNotifyEvent BeforePost;     ///< before Post() writes; raising stops it
    TDataSetNotifyEvent AfterPost;      ///< after the record was written
    TDataSetNotifyEvent BeforeCancel;   ///< before Cancel() drops an edit
    TDataSetNotifyEvent AfterCancel;    ///< after the edit was dropped
    TDataSetNotifyEvent BeforeDelete;   ///< before Delete(); raising stops it (EAbort silently)
    TDataSetNotifyEvent AfterDelete;    ///< after the record was deleted
    TDataSetNotifyEvent BeforeScroll;   ///< before the cursor moves to another record
    TDataSetNotifyEvent AfterScroll;    ///< after it moved
    TDataSetNotifyEvent BeforeRefresh;  ///< before Refresh()
    TDataSetNotifyEvent AfterRefresh;   ///< after Refresh()
    TDataSetNotifyEvent OnCalcFields;   ///< sets the calculated fields of a record
    TDataSetNotifyEvent OnNewRecord;    ///< fills a record just inserted or appended
    TDataSetErrorEvent OnPostError;     ///< a post failed: fail, abort or retry (TDataAction)
    TDataSetErrorEvent OnEditError;     ///< Edit() failed: fail, abort or retry
    TDataSetErrorEvent OnDeleteError;   ///< a delete failed: fail, abort or retry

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
    // A data field's value in Buffer; False when Null. In the dsOldValue state, the value as
    // stored, without the changes of an edit (Null for a record being inserted).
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
