// TDataSource: the connection between one dataset and the data links of the controls that
// show it. It passes the dataset's data events on, visual-control links first.
#pragma once

#include <vector>

#include "DB.h"
#include "../vcl/Component.h"

namespace tarvex {

/// The connection between one dataset and the controls that show it: a grid
/// (TCustomRyxGrid::SetDataSource), a data-aware edit. It passes the dataset's changes on to
/// them and their edits back, and tells the program through its events.
/// \code
/// auto* source = new TDataSource(form);
/// source->SetDataSet(query);        // a TSQLiteQuery, say
/// grid->SetDataSource(source);
/// source->OnDataChange = [](TObject*, TField* Field) { /* a record or field changed */ };
/// \endcode
class TDataSource : public TComponent {
public:
    /// A source without a dataset, owned by AOwner (freed with it).
    explicit TDataSource(TComponent* AOwner);
    /// Lets go of the dataset; every control bound to the source hears it is inactive.
    ~TDataSource() override;

    TDataSet* GetDataSet() const { return FDataSet; }   ///< The dataset shown; nil when none.
    /// Connects the dataset (nil: none): the controls bound to the source show its records
    /// once it is open. A dataset that is freed is forgotten.
    void SetDataSet(TDataSet* Value);
    /// Whether the controls follow the dataset (true); while false they show nothing, as
    /// with a closed dataset.
    bool GetEnabled() const { return FEnabled; }
    /// Switches the controls' link to the dataset on or off (see GetEnabled()).
    void SetEnabled(bool Value);
    /// Whether a control that begins an edit puts the dataset into edit state (true); while
    /// false, an edit of a bound control is refused until the program calls TDataSet::Edit().
    bool GetAutoEdit() const { return FAutoEdit; }
    /// Sets whether edits put the dataset into edit state (see GetAutoEdit()).
    void SetAutoEdit(bool Value) { FAutoEdit = Value; }
    /// The dataset's state as the controls see it (dsBrowse, dsEdit, dsInsert, ...);
    /// dsInactive without a dataset, with a closed one, or while not enabled.
    TDataSetState GetState() const { return FState; }
    /// Puts the dataset into edit state, when AutoEdit is set and it is browsing.
    void Edit();
    /// Whether DataSet is the source's dataset.
    bool IsLinkedTo(const TDataSet* DataSet) const;
    /// \cond INTERNAL
    int GetDataLinkCount() const { return static_cast<int>(FDataLinks.size()); }
    /// \endcond

    /// The state changed (GetState()): opened, closed, an edit or insert begun, posted or
    /// cancelled.
    TNotifyEvent OnStateChange;
    /// The data changed: Field is the field whose value changed, or nil when the current
    /// record moved or the records were read again.
    TDataChangeEvent OnDataChange;
    /// The record is about to be posted: the controls have given their edits to the fields,
    /// and the handler may still change a field.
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
