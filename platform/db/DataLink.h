// Data links: how a control follows a data source. A link is active while its source's
// dataset is open, sees the record window through BufferCount and ActiveRecord, and hears
// the dataset's events through the virtual notifications below.
#pragma once

#include "DB.h"
#include "../rtl/Persistent.h"

namespace tarvex {

class TComponent;

class TDataLink : public TPersistent {
public:
    TDataLink() = default;
    // Leaves its data source without notifications.
    ~TDataLink() override;
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* GetDataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* Value);
    TDataSet* GetDataSet() const;
    bool GetActive() const { return FActive; }
    // The dataset is editing and this link may edit (not ReadOnly).
    bool GetEditing() const { return FEditing; }
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    // Records this link shows at once; the dataset's window grows to the largest link's.
    int GetBufferCount() const { return FBufferCount; }
    void SetBufferCount(int Value);
    // The current record as a slot of this link's window (0 .. RecordCount - 1). Setting it
    // changes the record the fields read, not the dataset's cursor; set it back after use.
    int GetActiveRecord() const;
    void SetActiveRecord(int Value);
    // Records in this link's window.
    int GetRecordCount() const;
    bool GetEof() const;
    bool GetBof() const;
    // Links of visual controls hear the events before the others.
    bool GetVisualControl() const { return FVisualControl; }
    void SetVisualControl(bool Value) { FVisualControl = Value; }
    // Puts the dataset into edit state through the source (AutoEdit); answers Editing.
    bool Edit();
    // Calls UpdateData, ignoring the record changes it causes.
    void UpdateRecord();

protected:
    virtual void ActiveChanged() {}
    virtual void CheckBrowseMode() {}
    virtual void DataSetChanged();
    virtual void DataSetScrolled(int Distance);
    // A link that moves the focus to Field's control sets Field to nil.
    virtual void FocusControl(TField*& /*Field*/) {}
    virtual void EditingChanged() {}
    virtual void LayoutChanged();
    // Field is the changed field, or nil when the whole record changed.
    virtual void RecordChanged(TField* /*Field*/) {}
    virtual void UpdateData() {}

private:
    friend class TDataSource;
    friend class TDataSet;

    void DataEvent(TDataEvent Event, intptr_t Info);
    void UpdateState();
    void UpdateRange();
    void SetActive(bool Value);
    void SetEditing(bool Value);

    TDataSource* FDataSource = nullptr;
    int FFirstRecord = 0;   // the dataset's slot shown as this link's first
    int FBufferCount = 1;
    bool FActive = false;
    bool FEditing = false;
    bool FReadOnly = false;
    bool FUpdating = false;
    bool FVisualControl = false;
};

// The link of a control that shows one field.
class TFieldDataLink : public TDataLink {
public:
    TField* GetField() const { return FField; }
    const WideString& GetFieldName() const { return FFieldName; }
    // The field is found by name while the link is active (EDatabaseError when missing).
    void SetFieldName(const WideString& Value);
    // The control whose focus FocusControl sets (a windowed control).
    TComponent* GetControl() const { return FControl; }
    void SetControl(TComponent* Value) { FControl = Value; }
    bool GetCanModify() const;
    // Editing of this field: the dataset edits and the field can be modified.
    bool GetEditing() const { return FEditing; }
    bool Edit();
    // The control changed its value; UpdateData will hand it to OnUpdateData.
    void Modified() { FModified = true; }
    // Shows the record's value again, dropping the control's change.
    void Reset() { RecordChanged(nullptr); }

    TNotifyEvent OnDataChange;
    TNotifyEvent OnEditingChange;
    TNotifyEvent OnUpdateData;
    TNotifyEvent OnActiveChange;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void FocusControl(TField*& Field) override;
    void LayoutChanged() override;
    void RecordChanged(TField* Field) override;
    void UpdateData() override;

private:
    void UpdateField();
    void SetField(TField* Value);
    void SetFieldEditing(bool Value);

    TField* FField = nullptr;
    WideString FFieldName;
    TComponent* FControl = nullptr;
    bool FEditing = false;
    bool FModified = false;
};

}  // namespace tarvex
