// The grid's link to a data source: the body link shows every record as a row, the master
// link single cells; each hands the dataset's notices to the grid.
#pragma once

#include "../platform/db/DataLink.h"

namespace tarvex {

class TCustomRyxGrid;

class TRyxGridDataLink : public TDataLink {
public:
    explicit TRyxGridDataLink(TCustomRyxGrid* AGrid);
    // The editor changed the text of a bound cell; UpdateData writes it back.
    void Modified() { FModified = true; }
    bool GetModified() const { return FModified; }

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int Distance) override;
    void EditingChanged() override;
    void FocusControl(TField*& Field) override;
    void LayoutChanged() override;
    void UpdateData() override;

private:
    TCustomRyxGrid* FGrid;
    bool FModified = false;
};

// The link's active record moved to a slot for a scope, and back on every way out.
class TActiveRecordScope {
public:
    TActiveRecordScope(TDataLink* Link, int Slot) : FLink(Link), FOld(Link->GetActiveRecord()) {
        FLink->SetActiveRecord(Slot);
    }
    ~TActiveRecordScope() { FLink->SetActiveRecord(FOld); }
    TActiveRecordScope(const TActiveRecordScope&) = delete;
    TActiveRecordScope& operator=(const TActiveRecordScope&) = delete;

private:
    TDataLink* FLink;
    int FOld;
};

}  // namespace tarvex
