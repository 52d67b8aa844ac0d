// The Column tab: its dispatcher into the tab's rows, the reach of a row's write (the current
// column and every column of the selected block), the editors of its title font, items,
// picture, mask and field name, the Cell tab's mask and field-name editors, and the sync of
// the tab and the size boxes when a column of the design grid changes.
#include <optional>
#include <string_view>

#include "../cells/CellInfo.h"
#include "../cells/RyxConsts.h"
#include "../columns/RyxColumn.h"
#include "../controls/RyxDialogs.h"
#include "../controls/RyxFlatEdit.h"
#include "CellDesigner.h"
#include "MaskEditor.h"
#include "PictureEditor.h"
#include "PropertyTables.h"
#include "PropertyWindow.h"
#include "SmallDialogs.h"
#include "../platform/db/DataSet.h"
#include "../platform/db/DataSource.h"
#include "../platform/rtl/Format.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/Restore.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/MessageBox.h"
#include "../platform/vcl/Edit.h"
#include "../platform/vcl/ListBox.h"
#include "../platform/vcl/MaskEdit.h"
#include "../platform/vcl/Memo.h"
#include "../platform/vcl/Pictures.h"

namespace tarvex {

namespace {

// Guards the commands that dereference the current column: they return at once when this is false,
// and the user has already been told why.
bool NeedColumn(TfrmDesign* D) {
    if (D->HasCurrentCell()) return true;
    D->MessageBox(SNeedSelectAColumn(), SErrorCaption(), MB_ICONINFORMATION);
    return false;
}

}  // namespace

// Apply runs on the current column first, then on each column of the block. A current column
// inside the block is written twice, so Apply must give the same result when repeated.
void TfrmDesign::ApplyToColumns(bool Bracketed, const std::function<void(TRyxColumn*)>& Apply) {
    TRyxColumn* current = RyxGrid1->Columns(RyxGrid1->GetRealCol());
    // Row1 of -1 means that no block is selected; only the current column is then written, and
    // without an update bracket.
    if (RyxGrid1->GetSelectionArea().Row1 == -1) {
        if (current) Apply(current);
        return;
    }
    // Declared outside the condition so that the bracket, once opened, lasts until the loop over
    // the block has finished.
    std::optional<TCustomRyxGrid::TUpdateBracket> bracket;
    if (Bracketed) bracket.emplace(RyxGrid1);
    if (current) Apply(current);
    const TCellArea block = RyxGrid1->GetSelectionArea();
    for (Integer c = block.Col1; c <= block.Col2; ++c)
        if (TRyxColumn* col = RyxGrid1->Columns(c)) Apply(col);
}

// --- Dispatch ---------------------------------------------------------------------------------

void TfrmDesign::OnColumnModify(int Item) {
    // Code that writes into the inspector raises Updating first, so a value merely being displayed
    // is not applied to the columns again.
    if (Updating) return;
    if (!NeedColumn(this)) return;
    TInspector* insp = frmInspForm->GetColumnInspector();
    const TColumnRow* row = FindColumnRow(insp->GetItemName(Item));
    const Variant value = insp->GetPropValue(Item);
    SetModifiedTrue();
    // The table row knows how to write its property; an item without a row, or a row without a
    // setter, writes nothing to the grid.
    if (row && row->Set) row->Set(*this, value);
}

// --- Editors ----------------------------------------------------------------------------------

void TfrmDesign::SelColumnTitleFont(TObject*) {
    if (!NeedColumn(this)) return;
    // The dialog starts from the current column's title font, even when a block is selected; the
    // confirmed font then goes to each column reached.
    FontDialog->GetFont()->Assign(RyxGrid1->Columns(RyxGrid1->GetRealCol())->GetTitle()->GetFont());
    if (FontDialog->Execute()) {
        SetModifiedTrue();
        ApplyToColumns(true, [&](TRyxColumn* C) { C->GetTitle()->SetFont(FontDialog->GetFont()); });
    }
    // Reached on OK and on Cancel alike, so the keyboard returns to the grid either way.
    FocusGrid();
}

void TfrmDesign::SelColumnItems(TObject*) {
    if (!NeedColumn(this)) return;
    auto form = std::make_unique<TItemEditForm>(this);
    form->SetCaption(SStringsEditor());
    form->Memo->GetLines()->Assign(RyxGrid1->Columns(RyxGrid1->GetRealCol())->GetItems());
    if (form->ShowModal() != mrOk) return;
    SetModifiedTrue();
    // The lines belong to the form's memo, so the form has to outlive this call; it is released
    // when the method returns.
    ApplyToColumns(true, [&](TRyxColumn* C) { C->SetItems(form->Memo->GetLines()); });
}

void TfrmDesign::SelColumnGraphic(TObject*) {
    if (!NeedColumn(this)) return;
    std::unique_ptr<TPictureEditor> editor(new TPictureEditor(this));
    editor->SetPicture(RyxGrid1->Columns(RyxGrid1->GetRealCol())->GetGraphic());
    if (!editor->Execute()) return;
    SetModifiedTrue();
    ApplyToColumns(true, [&](TRyxColumn* C) { C->SetGraphic(editor->GetPicture()); });
}

namespace {

// The mask dialog on Mask; the confirmed text, or nothing.
std::optional<WideString> AskMask(TfrmDesign* D, const WideString& Mask) {
    auto dlg = std::make_unique<TfrmMasks>(D);
    dlg->edtInput->SetText(Mask);
    dlg->edtTest->SetEditMask(Mask);
    if (dlg->ShowModal() != mrOk) return std::nullopt;
    // An empty text is an answer too and clears the mask. The optional keeps it apart from a
    // cancelled dialog, which gives no value.
    return dlg->edtInput->GetText();
}

// The field-name dialog over Source's fields; the chosen name, or nothing.
std::optional<WideString> AskFieldName(TfrmDesign* D, TDataSource* Source) {
    // Without a data source or a data set there are no fields to offer, so no dialog opens and the
    // caller sees the same result as after Cancel.
    if (!Source || !Source->GetDataSet()) return std::nullopt;
    auto dlg = std::make_unique<TfrmFieldNames>(D);
    Source->GetDataSet()->GetFieldNames(dlg->ListBox1->GetItems());
    if (dlg->ShowModal() != mrOk) return std::nullopt;
    const int i = dlg->ListBox1->GetItemIndex();
    // OK with no line chosen counts as no answer, since the index is then -1.
    if (i < 0) return std::nullopt;
    return dlg->ListBox1->GetItems()->Get(i);
}

}  // namespace

void TfrmDesign::SelColumnMask(TObject*) {
    if (!NeedColumn(this)) return;
    const std::optional<WideString> mask = AskMask(this, RyxGrid1->Columns(RyxGrid1->GetRealCol())->GetMask());
    if (!mask) return;
    SetModifiedTrue();
    {
        // The flag covers only the display in the inspector. It is down again before
        // ApplyToColumns() does the real writing, which therefore happens once and under its own
        // bracket.
        TFlagScope updating(Updating);
        frmInspForm->GetColumnInspector()->SetPropValueByName(u"Mask", Variant(*mask));
    }
    ApplyToColumns(true, [&](TRyxColumn* C) { C->SetMask(*mask); });
}

void TfrmDesign::SelMask(TObject*) {
    if (!HasCurrentCell()) {
        MessageBox(SNeedSelectACell(), SErrorCaption(), MB_ICONINFORMATION);
        return;
    }
    // The mask of the current cell is the starting text, while ApplyToCells() below carries the
    // result further than that cell.
    const std::optional<WideString> mask = AskMask(this, RyxGrid1->GetSelCell()->GetMask());
    if (!mask) return;
    SetModifiedTrue();
    {
        TFlagScope updating(Updating);
        frmInspForm->GetCellInspector()->SetPropValueByName(u"Mask", Variant(*mask));
    }
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetMask(*mask); });
}

void TfrmDesign::SelFieldName(TObject*) {
    if (!NeedColumn(this)) return;
    const std::optional<WideString> name = AskFieldName(this, RyxGrid1->GetDataSource());
    if (!name) return;
    SetModifiedTrue();
    TFlagScope updating(Updating);
    frmInspForm->GetColumnInspector()->SetPropValueByName(u"FieldName", Variant(*name));
    // Updating keeps OnColumnModify() from acting on the line above, so the row's setter is called
    // directly. The column table must hold a "FieldName" row with a setter, as neither is tested
    // here.
    FindColumnRow(u"FieldName")->Set(*this, Variant(*name));
}

void TfrmDesign::SelCellFieldName(TObject*) {
    if (!HasCurrentCell()) {
        MessageBox(SNeedSelectACell(), SErrorCaption(), MB_ICONINFORMATION);
        return;
    }
    // The cell's fields are those of the master data source.
    const std::optional<WideString> name = AskFieldName(this, RyxGrid1->GetMasterDataSource());
    if (!name) return;
    SetModifiedTrue();
    // Only the current cell gets the field name, even when a block is selected, unlike the mask
    // set by SelMask().
    RyxGrid1->Cells(RyxGrid1->GetRealRow(), RyxGrid1->GetRealCol())->SetFieldName(*name);
    TFlagScope updating(Updating);
    frmInspForm->GetCellInspector()->SetPropValueByName(u"FieldName", Variant(*name));
}

// --- Column changes in the design grid ----------------------------------------------------------

void TfrmDesign::OnChangeEvent(TObject*, Integer) {
    // Raised before the test for a current cell, so a column change counts as a modification even
    // when there is nothing to display.
    FModified = true;
    if (!HasCurrentCell()) return;
    // This flag and TextChanging below stay up until the method returns. The width shown in the
    // inspector is therefore not taken by OnColumnModify() as a new edit of the column.
    TFlagScope updating(Updating);
    TRyxColumn* column = RyxGrid1->Columns(RyxGrid1->GetRealCol());
    frmInspForm->GetColumnInspector()->SetPropValueByName(u"Width", Variant(column->GetWidth()));
    frmInspForm->GetColumnInspector()->ItemsChanged();
    TFlagScope changing(TextChanging);
    // In a physical unit the boxes show the physical sizes with two decimals; in pixels they show
    // whole numbers.
    if (RyxGrid1->GetUnitType() != utPixel) {
        edtColWidth->SetText(Format(u"%.2f", {column->GetPhyWidth()}));
        edtRowHeight->SetText(Format(u"%.2f", {RyxGrid1->GetPhyRowHeight(RyxGrid1->GetRealRow())}));
    } else {
        edtColWidth->SetText(IntToStr(column->GetWidth()));
        edtRowHeight->SetText(IntToStr(RyxGrid1->GetRowHeight(RyxGrid1->GetRealRow())));
    }
}

void TfrmDesign::OnFilteredEvent(TObject*) { FModified = true; }

}  // namespace tarvex
