// TDataSource: the connection between one dataset and the data links of the controls that
// show it. It passes the dataset's data events on, visual-control links first.
#pragma once

#include <vector>

#include "DB.h"
#include "../vcl/Component.h"

namespace tarvex {

class TDataSource : public TComponent {
public:
    explicit TDataSource(TComponent* AOwner);
    // Detaches every link (each hears it is inactive) and leaves the dataset.
    ~TDataSource() override;

    TDataSet* GetDataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* Value);
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // Edit puts the dataset into edit state only with AutoEdit set.
    bool GetAutoEdit() const { return FAutoEdit; }
    void SetAutoEdit(bool Value) { FAutoEdit = Value; }
    // The dataset's state, dsInactive without an enabled dataset.
    TDataSetState GetState() const { return FState; }
    void Edit();
    bool IsLinkedTo(const TDataSet* DataSet) const;
    int GetDataLinkCount() const { return static_cast<int>(FDataLinks.size()); }

    TNotifyEvent OnStateChange;
    TDataChangeEvent OnDataChange;   // Field is the changed field, or nil for a whole record
    TNotifyEvent OnUpdateData;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TDataSet;
    friend class TDataLink;

    void AddDataLink(TDataLink* Link);
    void RemoveDataLink(TDataLink* Link);
    void DataEvent(TDataEvent Event, intptr_t Info);
    void NotifyLinkTypes(TDataEvent Event, intptr_t Info, bool Visual);
    void UpdateState();

    TDataSet* FDataSet = nullptr;
    std::vector<TDataLink*> FDataLinks;
    TDataSetState FState = dsInactive;
    bool FEnabled = true;
    bool FAutoEdit = true;
};

}  // namespace tarvex
