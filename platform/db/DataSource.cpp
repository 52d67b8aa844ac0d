/*
 * Stands between one dataset and the links registered with it, turning the dataset's events into
 * link events and program callbacks. UpdateState works out a single state from the enabled flag
 * and the dataset; a change to either, or an incoming deUpdateState, ends there, and other events
 * pass only while that state is not dsInactive. Dataset and links are held as plain pointers, so
 * the dataset is watched through free notifications, and a link's back pointer changes together
 * with the list.
 */
#include "DataSource.h"

#include <algorithm>

#include "DataLink.h"
#include "DataSet.h"

namespace tarvex {

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource() {
    Destroying();
    // The handlers are emptied first because SetDataSet(nullptr) reaches UpdateState, which would
    // otherwise call OnStateChange on a source that is being destroyed.
    OnStateChange = nullptr;
    OnDataChange = nullptr;
    OnUpdateData = nullptr;
    SetDataSet(nullptr);
    while (!FDataLinks.empty()) RemoveDataLink(FDataLinks.back());
}

void TDataSource::SetDataSet(TDataSet* Value) {
    if (Value == FDataSet) return;
    if (FDataSet) {
        TDataSet* old = FDataSet;
        // Cleared before the old dataset is told, so a call back into this source already finds no
        // dataset and UpdateState arrives at dsInactive.
        FDataSet = nullptr;
        old->RemoveDataSource(this);
        old->RemoveFreeNotification(this);
        // The links let go of the old records before they see the new ones.
        UpdateState();
    }
    FDataSet = Value;
    if (FDataSet) {
        FDataSet->FreeNotification(this);
        FDataSet->AddDataSource(this);
    }
    UpdateState();
}

void TDataSource::SetEnabled(bool Value) {
    if (Value == FEnabled) return;
    FEnabled = Value;
    UpdateState();
}

void TDataSource::Edit() {
    if (FAutoEdit && FState == dsBrowse && FDataSet) FDataSet->Edit();
}

bool TDataSource::IsLinkedTo(const TDataSet* DataSet) const { return DataSet && DataSet == FDataSet; }

void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDataSet) SetDataSet(nullptr);
}

void TDataSource::AddDataLink(TDataLink* Link) {
    FDataLinks.push_back(Link);
    Link->FDataSource = this;
    if (FDataSet) FDataSet->UpdateBufferCount();
    Link->UpdateState();
}

void TDataSource::RemoveDataLink(TDataLink* Link) {
    Link->FDataSource = nullptr;
    FDataLinks.erase(std::remove(FDataLinks.begin(), FDataLinks.end(), Link), FDataLinks.end());
    Link->UpdateState();
    if (FDataSet) FDataSet->UpdateBufferCount();
}

void TDataSource::UpdateState() {
    TDataSetState state = FEnabled && FDataSet ? FDataSet->GetState() : dsInactive;
    // The dataset's passing states are not the source's.
    if (state == dsCalcFields || state == dsFilter || state == dsOpening) return;
    if (state == FState) return;
    // Stored before anyone is told, so links and handlers that ask GetState() get the new state.
    FState = state;
    NotifyLinkTypes(deUpdateState, 0, true);
    NotifyLinkTypes(deUpdateState, 0, false);
    if (OnStateChange) OnStateChange(this);
}

void TDataSource::NotifyLinkTypes(TDataEvent Event, intptr_t Info, bool Visual) {
    // Links may leave while they are told; walk a copy and skip those gone.
    std::vector<TDataLink*> links = FDataLinks;
    // Runs backwards: of the links of one kind, the one added last hears first.
    for (auto it = links.rbegin(); it != links.rend(); ++it) {
        TDataLink* l = *it;
        if (l->FVisualControl != Visual) continue;
        if (std::find(FDataLinks.begin(), FDataLinks.end(), l) == FDataLinks.end()) continue;
        l->DataEvent(Event, Info);
    }
}

void TDataSource::DataEvent(TDataEvent Event, intptr_t Info) {
    if (Event == deUpdateState) {
        UpdateState();
        return;
    }
    if (FState == dsInactive) return;
    NotifyLinkTypes(Event, Info, true);
    NotifyLinkTypes(Event, Info, false);
    switch (Event) {
        case deFieldChange:
            // For this event Info carries the field's address; the record-wide events below pass
            // nil instead.
            if (OnDataChange) OnDataChange(this, reinterpret_cast<TField*>(Info));
            break;
        case deRecordChange:
        case deDataSetChange:
        case deDataSetScroll:
        case deLayoutChange:
            if (OnDataChange) OnDataChange(this, nullptr);
            break;
        case deUpdateRecord:
            if (OnUpdateData) OnUpdateData(this);
            break;
        default:
            break;
    }
}

}  // namespace tarvex
