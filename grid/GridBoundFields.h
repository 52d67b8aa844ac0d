// The dataset fields the grid's cells and columns are bound to, as the cells read and write
// them (GridDataFields.cpp, GridBinding.cpp): a field's type and details, the body field of a
// column, and the text and check state of a bound body cell. The fields belong to their
// datasets, so the part reads the grid without changing it. Made on the spot over the grid,
// holding nothing of its own.
#pragma once

#include "RyxGrid.h"

namespace tarvex {

class TCustomRyxGrid::TBoundFields {
public:
    explicit TBoundFields(const TCustomRyxGrid& Grid) : G(Grid) {}

    bool FieldIsBoolean(TField* Field) const;
    bool FieldIsDate(TField* Field) const;
    bool FieldCanModify(TField* Field) const;
    bool FieldAsBoolean(TField* Field) const;
    void SetFieldAsBoolean(TField* Field, bool Value);
    WideString FieldEditMask(TField* Field) const;
    void SetFieldEditMask(TField* Field, const WideString& Value);
    /// Puts Field's dataset into edit state unless it is editing or inserting already.
    void EditFieldDataSet(TField* Field);
    /// The field column ACol shows in the body rows; nil when unbound or out of range.
    TField* BodyField(Integer ACol) const;
    TField* BodyFieldByName(const WideString& Name) const;
    /// The text and check state of a bound body cell, read from and written to its record.
    WideString ReadBodyFieldText(Integer ARow, Integer ACol);
    /// The text of a bound body cell that shows its record (the cell has no field of its own),
    /// read from the record as stored: a record being inserted reads empty, one being edited
    /// reads without its changes, whatever an open editor holds. Formulas read body cells so,
    /// and a total never counts what the database does not hold.
    /// \return false for any other position (Text unchanged).
    bool ReadStoredRecordText(Integer ARow, Integer ACol, WideString& Text);
    bool ReadBodyFieldChecked(Integer ARow, Integer ACol, bool Stored);
    void WriteBodyFieldText(Integer ARow, Integer ACol, const WideString& Text);
    void WriteBodyFieldChecked(Integer ARow, Integer ACol, bool Value);

private:
    const TCustomRyxGrid& G;
};

}  // namespace tarvex
