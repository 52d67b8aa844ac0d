// The grid's data link: each dataset notice goes to the grid's binding, which shows it in its
// rows or its master-bound cells.
#include "GridDataLink.h"

#include "../cells/RyxConsts.h"
#include "GridBinding.h"
#include "RyxGrid.h"
#include "../platform/db/DB.h"
#include "../platform/db/DataSet.h"

namespace tarvex {

// Passes itself along with each notice, so the binding can tell which link is speaking. Edits
// travel the other way: Modified raises FModified, and UpdateData writes back only while it is
// set.
TRyxGridDataLink::TRyxGridDataLink(TCustomRyxGrid* AGrid) : FGrid(AGrid) { SetVisualControl(true); }

void TRyxGridDataLink::ActiveChanged() {
    if (FGrid->GetDestroying()) return;
    // Raises an exception, so LinkActive is never reached for a unidirectional dataset; closing
    // skips this test.
    if (GetActive() && GetDataSet() && GetDataSet()->IsUnidirectional()) DatabaseError(SDataSetUnidirectional());
    FGrid->Binding().LinkActive(this, GetActive());
}

void TRyxGridDataLink::DataSetChanged() {
    if (!FGrid->GetDestroying()) FGrid->Binding().DataChanged(this);
}

void TRyxGridDataLink::DataSetScrolled(int) {
    if (!FGrid->GetDestroying()) FGrid->Binding().DataScroll(this);
}

void TRyxGridDataLink::EditingChanged() {
    if (!FGrid->GetDestroying()) FGrid->Binding().LinkEditingChanged(this);
}

void TRyxGridDataLink::FocusControl(TField*& Field) {
    if (!FGrid->GetDestroying()) FGrid->Binding().LinkFocusControl(this, Field);
}

void TRyxGridDataLink::LayoutChanged() { FGrid->Binding().LayoutChanged(this); }

void TRyxGridDataLink::UpdateData() {
    if (!FModified) return;
    FGrid->Binding().LinkUpdateData(this);
    // Cleared after the write: if LinkUpdateData throws, the flag stays set and a later UpdateData
    // tries again.
    FModified = false;
}

}  // namespace tarvex
