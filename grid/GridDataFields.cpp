// The dataset fields cells and columns are bound to: the master dataset's field a cell
// names, the body field of a column, and reading and writing their values for the cells.
#include "cells/CellInfo.h"
#include "cells/ObjList.h"
#include "columns/RyxColumn.h"
#include "grid/RyxGrid.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"

namespace tarvex {

namespace {

TDataSet* ActiveDataSet(TDataSource* Source) {
    TDataSet* ds = Source ? Source->GetDataSet() : nullptr;
    return ds && ds->GetActive() ? ds : nullptr;
}

}  // namespace

TField* TCustomRyxGrid::MasterDBField(Integer ARow, Integer ACol) const {
    TDataSet* ds = ActiveDataSet(FMasterDataSource);
    if (!ds) return nullptr;
    TCellInfo* c = PeekCell(ARow, ACol);
    if (!c) return nullptr;
    const WideString name = c->GetFieldName();
    return name.empty() ? nullptr : ds->FindField(name);
}

TDataSet* TCustomRyxGrid::ActiveBodyDataSet() const { return ActiveDataSet(FDataSource); }

bool TCustomRyxGrid::DataSetRecordCount(TDataSet* DataSet) {
    return DataSet && (DataSet->GetState() == dsInsert || DataSet->GetRecordCount() > 0);
}

bool TCustomRyxGrid::IsMasterDBCell(Integer ARow, Integer ACol) const { return MasterDBField(ARow, ACol) != nullptr; }

bool TCustomRyxGrid::FieldIsBoolean(TField* Field) const { return Field && Field->GetDataType() == ftBoolean; }

bool TCustomRyxGrid::FieldIsDate(TField* Field) const {
    if (!Field) return false;
    const TFieldType t = Field->GetDataType();
    return t == ftDate || t == ftTime || t == ftDateTime;
}

bool TCustomRyxGrid::FieldCanModify(TField* Field) const { return Field && Field->GetCanModify(); }
bool TCustomRyxGrid::FieldAsBoolean(TField* Field) const { return Field && Field->GetAsBoolean(); }

void TCustomRyxGrid::SetFieldAsBoolean(TField* Field, bool Value) {
    if (Field) Field->SetAsBoolean(Value);
}

WideString TCustomRyxGrid::FieldEditMask(TField* Field) const { return Field ? Field->GetEditMask() : WideString(); }

void TCustomRyxGrid::SetFieldEditMask(TField* Field, const WideString& Value) {
    if (Field) Field->SetEditMask(Value);
}

void TCustomRyxGrid::EditFieldDataSet(TField* Field) {
    TDataSet* ds = Field ? Field->GetDataSet() : nullptr;
    if (ds && !IsEditState(ds->GetState())) ds->Edit();
}

TField* TCustomRyxGrid::BodyField(Integer ACol) const {
    const TRyxColumn* c = Columns(ACol);
    return c ? c->FField : nullptr;
}

TField* TCustomRyxGrid::BodyFieldByName(const WideString& Name) const {
    TDataSet* ds = ActiveDataSet(FDataSource);
    if (!ds || Name.empty()) return nullptr;
    TField* f = ds->FindField(Name);
    // The grid hears when the field goes, and forgets it in its columns.
    if (f) f->FreeNotification(const_cast<TCustomRyxGrid*>(this));
    return f;
}

void TCustomRyxGrid::ForgetDataComponent(TComponent* AComponent) {
    if (AComponent == FDataSource) FDataSource = nullptr;
    if (AComponent == FMasterDataSource) FMasterDataSource = nullptr;
    if (!FColumns) return;
    for (Integer i = 0; i < FColumns->GetCount(); ++i) {
        TRyxColumn* c = Columns(i);
        if (c->FField == AComponent) c->FField = nullptr;
    }
}

}  // namespace tarvex
