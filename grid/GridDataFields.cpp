// The dataset fields cells and columns are bound to: the body field of a column, and the
// field details the cells ask of the grid.
#include "../cells/CellInfo.h"
#include "../cells/ObjList.h"
#include "../columns/RyxColumn.h"
#include "GridBinding.h"
#include "GridBoundFields.h"
#include "GridRecordSteps.h"
#include "RyxGrid.h"
#include "../platform/db/DataSet.h"
#include "../platform/db/DataSource.h"
#include "../platform/db/Field.h"
#include "../platform/rtl/OwnedList.h"

namespace tarvex {

// Lets cells query and change a dataset field without testing for null first: with no field, the
// questions answer false or an empty mask and the setters do nothing. BodyField reaches the field
// through the column's FField pointer, and ForgetDataComponent clears that pointer when the
// component it refers to must be let go.
bool TCustomRyxGrid::TBoundFields::FieldIsBoolean(TField* Field) const {
    return Field && Field->GetDataType() == ftBoolean;
}

bool TCustomRyxGrid::TBoundFields::FieldIsDate(TField* Field) const {
    if (!Field) return false;
    const TFieldType t = Field->GetDataType();
    return t == ftDate || t == ftTime || t == ftDateTime;
}

bool TCustomRyxGrid::TBoundFields::FieldCanModify(TField* Field) const { return Field && Field->GetCanModify(); }
bool TCustomRyxGrid::TBoundFields::FieldAsBoolean(TField* Field) const { return Field && Field->GetAsBoolean(); }

void TCustomRyxGrid::TBoundFields::SetFieldAsBoolean(TField* Field, bool Value) {
    if (Field) Field->SetAsBoolean(Value);
}

WideString TCustomRyxGrid::TBoundFields::FieldEditMask(TField* Field) const {
    return Field ? Field->GetEditMask() : WideString();
}

void TCustomRyxGrid::TBoundFields::SetFieldEditMask(TField* Field, const WideString& Value) {
    if (Field) Field->SetEditMask(Value);
}

void TCustomRyxGrid::TBoundFields::EditFieldDataSet(TField* Field) {
    TDataSet* ds = Field ? Field->GetDataSet() : nullptr;
    // Edit is called only outside the edit states, so a change already under way in the dataset
    // carries on undisturbed.
    if (ds && !IsEditState(ds->GetState())) ds->Edit();
}

TField* TCustomRyxGrid::TBoundFields::BodyField(Integer ACol) const {
    const TRyxColumn* c = G.Columns(ACol);
    return c ? c->FField : nullptr;
}

// The binding drops its own references first, then the columns drop theirs; either may be absent.
void TCustomRyxGrid::TRecordSteps::ForgetDataComponent(TComponent* AComponent) {
    if (G.FBinding) G.FBinding->ForgetDataComponent(AComponent);
    if (!G.FColumns) return;
    for (Integer i = 0; i < G.FColumns->GetCount(); ++i) {
        TRyxColumn* c = G.Columns(i);
        // Matched by address alone, and the loop runs on after a hit, since several columns can
        // hold the same field.
        if (c->FField == AComponent) c->FField = nullptr;
    }
}

}  // namespace tarvex
