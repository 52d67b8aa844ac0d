// The Column tab: its dispatcher, one handler per row writing one property of the current
// column and of every column of the selected block, the editors of its title font, items,
// picture, mask and field name, the Cell tab's mask and field-name editors, and the sync of
// the tab and the size boxes when a column of the design grid changes.
#include <optional>
#include <string_view>

#include "cells/CellInfo.h"
#include "cells/RyxConsts.h"
#include "columns/RyxColumn.h"
#include "controls/RyxDialogs.h"
#include "controls/RyxFlatEdit.h"
#include "designer/CellDesigner.h"
#include "designer/MaskEditor.h"
#include "designer/PictureEditor.h"
#include "designer/PropertyWindow.h"
#include "designer/SmallDialogs.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Restore.h"
#include "platform/rtl/Strings.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/ListBox.h"
#include "platform/vcl/MaskEdit.h"
#include "platform/vcl/Memo.h"
#include "platform/vcl/Pictures.h"

namespace tarvex {

namespace {

using TColumnHandler = void (TfrmDesign::*)(const Variant&);

constexpr std::pair<std::u16string_view, TColumnHandler> ColumnKeys[] = {
    {u"horalignment", &TfrmDesign::ColumnAlignmentChange},
    {u"autoheight", &TfrmDesign::ColumnAutoHeightChange},
    {u"backcolor", &TfrmDesign::ColumnColorChange},
    {u"biascolor", &TfrmDesign::ColumnBiasColorChange},
    {u"biasdirection", &TfrmDesign::ColumnBiasDirectionChange},
    {u"digits", &TfrmDesign::ColumnDigitsChange},
    {u"celltype", &TfrmDesign::ColumnEditTypeChange},
    {u"fixcell", &TfrmDesign::ColumnFixCellChange},
    {u"graphichoralign", &TfrmDesign::ColumnGraphicAlignChange},
    {u"graphicveralign", &TfrmDesign::ColumnGraphicVerAlignChange},
    {u"graphiclmargin", &TfrmDesign::ColumnGraphicLMarginChange},
    {u"graphictmargin", &TfrmDesign::ColumnGraphicTMarginChange},
    {u"graphicrmargin", &TfrmDesign::ColumnGraphicRMarginChange},
    {u"graphicbmargin", &TfrmDesign::ColumnGraphicBMarginChange},
    {u"textlmargin", &TfrmDesign::ColumnTextLMarginChange},
    {u"texttmargin", &TfrmDesign::ColumnTextTMarginChange},
    {u"textrmargin", &TfrmDesign::ColumnTextRMarginChange},
    {u"textbmargin", &TfrmDesign::ColumnTextBMarginChange},
    {u"mask", &TfrmDesign::ColumnMaskChange},
    {u"maxlength", &TfrmDesign::ColumnMaxLengthChange},
    {u"passwordchar", &TfrmDesign::ColumnPasswordCharChange},
    {u"readonly", &TfrmDesign::ColumnReadOnlyChange},
    {u"thousandsept", &TfrmDesign::ColumnThousandSeptChange},
    {u"wordwrap", &TfrmDesign::ColumnWordWrapChange},
    {u"valuetype", &TfrmDesign::ColumnValueTypeChange},
    {u"directinput", &TfrmDesign::ColumnDirectInputChange},
    {u"tilegraphic", &TfrmDesign::ColumnTitleGraphicChange},
    {u"stretch", &TfrmDesign::ColumnStretchChange},
    {u"stretchfine", &TfrmDesign::ColumnStretchFineChange},
    {u"verticaltext", &TfrmDesign::ColumnVerticalFontChange},
    {u"biasstyle", &TfrmDesign::ColumnBiasStyleChange},
    {u"biaswidth", &TfrmDesign::ColumnBiasWidthChange},
    {u"transparentcolor", &TfrmDesign::ColumnTransparentColorChange},
    {u"veralignment", &TfrmDesign::ColumnVerAlignmentChange},
    {u"transparent", &TfrmDesign::ColumnTransparentChange},
    {u"comboitemheight", &TfrmDesign::ColumnComboItemHeightChange},
    {u"imageindex", &TfrmDesign::ColumnImageIndexChange},
    {u"cursor", &TfrmDesign::ColumnCursorChange},
    {u"hint", &TfrmDesign::ColumnHintChange},
    {u"increment", &TfrmDesign::ColumnIncrementChange},
    {u"brushstyle", &TfrmDesign::ColumnBrushStyleChange},
    {u"alignment", &TfrmDesign::ColumnTitleAlignmentChange},
    {u"caption", &TfrmDesign::ColumnTitleCaptionChange},
    {u"color", &TfrmDesign::ColumnTitleColorChange},
    {u"width", &TfrmDesign::ColumnWidthChange},
    {u"visible", &TfrmDesign::ColumnVisibleChange},
    {u"trimzero", &TfrmDesign::ColumnTrimZeroChange},
    {u"tag", &TfrmDesign::ColumnTagChange},
    {u"fieldname", &TfrmDesign::FieldNameChange},
    {u"formulatype", &TfrmDesign::FormulaTypeChange},
    {u"valuechecked", &TfrmDesign::ColumnValueCheckChange},
    {u"valueunchecked", &TfrmDesign::ColumnValueUnCheckChange},
    {u"name", &TfrmDesign::ColumnNameChange},
    {u"fontangle", &TfrmDesign::ColumnFontAngleChange},
    {u"shrinktofit", &TfrmDesign::ColumnShrinkToFitChange},
    {u"printable", &TfrmDesign::ColumnPrintableChange},
    {u"printcurrencyline", &TfrmDesign::ColumnPrintCurrencyLineChange},
    {u"verticaltextspace", &TfrmDesign::ColumnVerticalTextSpaceChange},
    {u"phywidth", &TfrmDesign::ColumnPhyWidthChange},
    {u"showcurrencyline", &TfrmDesign::ColumnShowCurrencyLineChange},
    {u"dropdowncount", &TfrmDesign::ColumnDropDownCountChange},
    {u"charcase", &TfrmDesign::ColumnCharCaseChange},
};

enum TColumnReach : uint8_t { kBracketed, kUnbracketed };

// The current column first, then every column of the selected block from left to right (the
// current one twice when it lies inside); one update bracket around them when asked.
template <class F>
void EachColumn(TfrmDesign* D, TColumnReach Reach, F Apply) {
    TCustomRyxGrid* g = D->RyxGrid1;
    TRyxColumn* current = g->Columns(g->GetRealCol());
    if (g->GetSelectionArea().Row1 == -1) {
        if (current) Apply(current);
        return;
    }
    std::optional<TCustomRyxGrid::TUpdateBracket> bracket;
    if (Reach == kBracketed) bracket.emplace(g);
    if (current) Apply(current);
    const TCellArea block = g->GetSelectionArea();
    for (Integer c = block.Col1; c <= block.Col2; ++c)
        if (TRyxColumn* col = g->Columns(c)) Apply(col);
}

bool NeedColumn(TfrmDesign* D) {
    if (D->HasCurrentCell()) return true;
    D->MessageBox(SNeedSelectAColumn(), SErrorCaption(), MB_ICONINFORMATION);
    return false;
}

}  // namespace

// --- Dispatch ---------------------------------------------------------------------------------

void TfrmDesign::OnColumnModify(int Item) {
    if (Updating) return;
    if (!NeedColumn(this)) return;
    TInspector* insp = frmInspForm->GetColumnInspector();
    const WideString key = AnsiLowerCase(Trim(insp->GetItemName(Item)));
    const Variant value = insp->GetPropValue(Item);
    SetModifiedTrue();
    for (const auto& [k, handler] : ColumnKeys)
        if (k == key) return (this->*handler)(value);
}

// --- Handlers: the value converted afresh for each column --------------------------------------

#define TARVEX_COLUMN_HANDLER(Handler, Reach, Call) \
    void TfrmDesign::Handler(const Variant& V) {   \
        EachColumn(this, Reach, [&](TRyxColumn* C) { Call; }); \
    }

TARVEX_COLUMN_HANDLER(ColumnAlignmentChange, kBracketed, C->SetAlignment(TAlignment(V.AsInteger())))
TARVEX_COLUMN_HANDLER(ColumnAutoHeightChange, kBracketed, C->SetAutoHeight(V.AsBoolean()))
TARVEX_COLUMN_HANDLER(ColumnColorChange, kBracketed, C->SetBackColor(TColor(V.AsInteger())))
TARVEX_COLUMN_HANDLER(ColumnBiasColorChange, kBracketed, C->SetBiasColor(TColor(V.AsInteger())))
TARVEX_COLUMN_HANDLER(ColumnBiasDirectionChange, kBracketed, C->SetBiasDirection(TBiasDirection(V.AsInteger())))
TARVEX_COLUMN_HANDLER(ColumnDigitsChange, kBracketed, C->SetDigits(V.AsInteger()))
TARVEX_COLUMN_HANDLER(ColumnEditTypeChange, kBracketed, C->SetCellType(TCellType(V.AsInteger())))
TARVEX_COLUMN_HANDLER(ColumnFixCellChange, kBracketed, C->SetFixCell(V.AsBoolean()))
TARVEX_COLUMN_HANDLER(ColumnGraphicAlignChange, kBracketed, C->SetGraphicHorAlignment(TAlignment(V.AsInteger())))
TARVEX_COLUMN_HANDLER(ColumnGraphicVerAlignChange, kBracketed,
                      C->SetGraphicVerAlignment(TVerAlignment(V.AsInteger())))
// Margins are 16-bit: the low 16 bits of the number are kept.
TARVEX_COLUMN_HANDLER(ColumnGraphicLMarginChange, kBracketed, C->SetGraphicLMargin(Word(V.AsInteger())))
TARVEX_COLUMN_HANDLER(ColumnGraphicTMarginChange, kBracketed, C->SetGraphicTMargin(Word(V.AsInteger())))
TARVEX_COLUMN_HANDLER(ColumnGraphicRMarginChange, kBracketed, C->SetGraphicRMargin(Word(V.AsInteger())))
TARVEX_COLUMN_HANDLER(ColumnGraphicBMarginChange, kBracketed, C->SetGraphicBMargin(Word(V.AsInteger())))
TARVEX_COLUMN_HANDLER(ColumnTextLMarginChange, kBracketed, C->SetTextLMargin(Word(V.AsInteger())))
TARVEX_COLUMN_HANDLER(ColumnTextTMarginChange, kBracketed, C->SetTextTMargin(Word(V.AsInteger())))
TARVEX_COLUMN_HANDLER(ColumnTextRMarginChange, kBracketed, C->SetTextRMargin(Word(V.AsInteger())))
TARVEX_COLUMN_HANDLER(ColumnTextBMarginChange, kBracketed, C->SetTextBMargin(Word(V.AsInteger())))
TARVEX_COLUMN_HANDLER(ColumnMaskChange, kBracketed, C->SetMask(V.AsWideString()))
TARVEX_COLUMN_HANDLER(ColumnMaxLengthChange, kBracketed, C->SetMaxLength(V.AsInteger()))
TARVEX_COLUMN_HANDLER(ColumnReadOnlyChange, kBracketed, C->SetReadOnly(V.AsBoolean()))
TARVEX_COLUMN_HANDLER(ColumnThousandSeptChange, kBracketed, C->SetThousandSeparators(V.AsBoolean()))
TARVEX_COLUMN_HANDLER(ColumnWordWrapChange, kBracketed, C->SetWordWrap(V.AsBoolean()))
TARVEX_COLUMN_HANDLER(ColumnValueTypeChange, kBracketed, C->SetValueType(TValueType(V.AsInteger())))
TARVEX_COLUMN_HANDLER(ColumnDirectInputChange, kBracketed, C->SetDirectInput(V.AsBoolean()))
TARVEX_COLUMN_HANDLER(ColumnTitleGraphicChange, kBracketed, C->SetTileGraphic(V.AsBoolean()))
TARVEX_COLUMN_HANDLER(ColumnStretchChange, kBracketed, C->SetStretch(V.AsBoolean()))
TARVEX_COLUMN_HANDLER(ColumnStretchFineChange, kBracketed, C->SetStretchFine(V.AsBoolean()))
TARVEX_COLUMN_HANDLER(ColumnVerticalFontChange, kBracketed, C->SetVerticalText(V.AsBoolean()))
TARVEX_COLUMN_HANDLER(ColumnBiasStyleChange, kBracketed, C->SetBiasStyle(TPenStyle(V.AsInteger())))
TARVEX_COLUMN_HANDLER(ColumnBiasWidthChange, kBracketed, C->SetBiasWidth(V.AsInteger()))
TARVEX_COLUMN_HANDLER(ColumnTransparentColorChange, kBracketed, C->SetTransparentColor(TColor(V.AsInteger())))
TARVEX_COLUMN_HANDLER(ColumnVerAlignmentChange, kBracketed, C->SetVerAlignment(TVerAlignment(V.AsInteger())))
TARVEX_COLUMN_HANDLER(ColumnTransparentChange, kBracketed, C->SetTransparent(V.AsBoolean()))
TARVEX_COLUMN_HANDLER(ColumnComboItemHeightChange, kBracketed, C->SetComboItemHeight(V.AsInteger()))
TARVEX_COLUMN_HANDLER(ColumnImageIndexChange, kBracketed, C->SetImageIndex(V.AsInteger()))
TARVEX_COLUMN_HANDLER(ColumnCursorChange, kBracketed, C->SetCursor(TCursor(V.AsInteger())))
TARVEX_COLUMN_HANDLER(ColumnHintChange, kBracketed, C->SetHint(V.AsWideString()))
TARVEX_COLUMN_HANDLER(ColumnIncrementChange, kBracketed, C->SetIncrement(V.AsDouble()))
TARVEX_COLUMN_HANDLER(ColumnBrushStyleChange, kBracketed, C->SetBrushStyle(TBrushStyle(V.AsInteger())))
TARVEX_COLUMN_HANDLER(ColumnTitleAlignmentChange, kBracketed, C->GetTitle()->SetAlignment(TAlignment(V.AsInteger())))
TARVEX_COLUMN_HANDLER(ColumnTitleCaptionChange, kBracketed, C->GetTitle()->SetCaption(V.AsWideString()))
TARVEX_COLUMN_HANDLER(ColumnTitleColorChange, kBracketed, C->GetTitle()->SetColor(TColor(V.AsInteger())))
TARVEX_COLUMN_HANDLER(ColumnWidthChange, kBracketed, C->SetWidth(V.AsInteger()))
TARVEX_COLUMN_HANDLER(ColumnVisibleChange, kBracketed, C->SetVisible(V.AsBoolean()))
TARVEX_COLUMN_HANDLER(ColumnTrimZeroChange, kBracketed, C->SetTrimZero(V.AsBoolean()))
TARVEX_COLUMN_HANDLER(ColumnTagChange, kUnbracketed, C->SetTag(V.AsWideString()))
TARVEX_COLUMN_HANDLER(ColumnFontAngleChange, kBracketed, C->SetFontAngle(V.AsInteger()))
TARVEX_COLUMN_HANDLER(ColumnShrinkToFitChange, kBracketed, C->SetShrinkToFit(V.AsBoolean()))
TARVEX_COLUMN_HANDLER(ColumnVerticalTextSpaceChange, kBracketed, C->SetVerticalTextSpace(V.AsInteger()))
TARVEX_COLUMN_HANDLER(ColumnPhyWidthChange, kBracketed, C->SetPhyWidth(V.AsDouble()))
TARVEX_COLUMN_HANDLER(ColumnPrintableChange, kUnbracketed, C->SetPrintable(V.AsBoolean()))
TARVEX_COLUMN_HANDLER(ColumnPrintCurrencyLineChange, kUnbracketed, C->SetPrintCurrencyLine(V.AsBoolean()))
TARVEX_COLUMN_HANDLER(ColumnShowCurrencyLineChange, kUnbracketed, C->SetShowCurrencyLine(V.AsBoolean()))
TARVEX_COLUMN_HANDLER(ColumnDropDownCountChange, kUnbracketed, C->SetDropDownCount(V.AsInteger()))
TARVEX_COLUMN_HANDLER(ColumnCharCaseChange, kUnbracketed, C->SetCharCase(TEditCharCase(V.AsInteger())))

#undef TARVEX_COLUMN_HANDLER

void TfrmDesign::ColumnPasswordCharChange(const Variant& V) {
    AnsiString s = WideToAnsi(V.AsWideString());
    if (s.empty()) {
        frmInspForm->GetColumnInspector()->SetPropValueByName(u"PasswordChar", Variant(u"#0"));
        s = "#0";
    }
    const AnsiChar ch = s == "#0" ? AnsiChar(0) : s[0];
    EachColumn(this, kBracketed, [&](TRyxColumn* C) { C->SetPasswordChar(ch); });
}

void TfrmDesign::ColumnValueCheckChange(const Variant& V) {
    if (!NeedColumn(this)) return;
    EachColumn(this, kBracketed, [&](TRyxColumn* C) { C->SetValueChecked(V.AsWideString()); });
    FModified = true;
}

void TfrmDesign::ColumnValueUnCheckChange(const Variant& V) {
    if (!NeedColumn(this)) return;
    EachColumn(this, kBracketed, [&](TRyxColumn* C) { C->SetValueUnChecked(V.AsWideString()); });
    FModified = true;
}

void TfrmDesign::FormulaTypeChange(const Variant& V) {
    if (!NeedColumn(this)) return;
    EachColumn(this, kBracketed, [&](TRyxColumn* C) { C->SetFormulaType(TFormulaType(V.AsInteger())); });
}

void TfrmDesign::ColumnNameChange(const Variant& V) {
    if (HasCurrentCell()) RyxGrid1->Columns(RyxGrid1->GetRealCol())->SetName(V.AsWideString());
}

void TfrmDesign::FieldNameChange(const Variant& V) {
    if (!NeedColumn(this)) return;
    // A column's field name is also its name and its title's caption.
    RyxGrid1->Columns(RyxGrid1->GetRealCol())->SetFieldName(V.AsWideString());
    ColumnNameChange(V);
    ColumnTitleCaptionChange(V);
}

// --- Editors ----------------------------------------------------------------------------------

void TfrmDesign::SelColumnTitleFont(TObject*) {
    if (!NeedColumn(this)) return;
    FontDialog->GetFont()->Assign(RyxGrid1->Columns(RyxGrid1->GetRealCol())->GetTitle()->GetFont());
    if (FontDialog->Execute()) {
        SetModifiedTrue();
        EachColumn(this, kBracketed, [&](TRyxColumn* C) { C->GetTitle()->SetFont(FontDialog->GetFont()); });
    }
    FocusGrid();
}

void TfrmDesign::SelColumnItems(TObject*) {
    if (!NeedColumn(this)) return;
    auto form = std::make_unique<TItemEditForm>(this);
    form->SetCaption(SStringsEditor());
    form->Memo->GetLines()->Assign(RyxGrid1->Columns(RyxGrid1->GetRealCol())->GetItems());
    if (form->ShowModal() != mrOk) return;
    SetModifiedTrue();
    EachColumn(this, kBracketed, [&](TRyxColumn* C) { C->SetItems(form->Memo->GetLines()); });
}

void TfrmDesign::SelColumnGraphic(TObject*) {
    if (!NeedColumn(this)) return;
    std::unique_ptr<TPictureEditor> editor(new TPictureEditor(this));
    editor->SetPicture(RyxGrid1->Columns(RyxGrid1->GetRealCol())->GetGraphic());
    if (!editor->Execute()) return;
    SetModifiedTrue();
    EachColumn(this, kBracketed, [&](TRyxColumn* C) { C->SetGraphic(editor->GetPicture()); });
}

namespace {

// The mask dialog on Mask; the confirmed text, or nothing.
std::optional<WideString> AskMask(TfrmDesign* D, const WideString& Mask) {
    auto dlg = std::make_unique<TfrmMasks>(D);
    dlg->edtInput->SetText(Mask);
    dlg->edtTest->SetEditMask(Mask);
    if (dlg->ShowModal() != mrOk) return std::nullopt;
    return dlg->edtInput->GetText();
}

// The field-name dialog over Source's fields; the chosen name, or nothing.
std::optional<WideString> AskFieldName(TfrmDesign* D, TDataSource* Source) {
    if (!Source || !Source->GetDataSet()) return std::nullopt;
    auto dlg = std::make_unique<TfrmFieldNames>(D);
    Source->GetDataSet()->GetFieldNames(dlg->ListBox1->GetItems());
    if (dlg->ShowModal() != mrOk) return std::nullopt;
    const int i = dlg->ListBox1->GetItemIndex();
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
        TFlagScope updating(Updating);
        frmInspForm->GetColumnInspector()->SetPropValueByName(u"Mask", Variant(*mask));
    }
    EachColumn(this, kBracketed, [&](TRyxColumn* C) { C->SetMask(*mask); });
}

void TfrmDesign::SelMask(TObject*) {
    if (!HasCurrentCell()) {
        MessageBox(SNeedSelectACell(), SErrorCaption(), MB_ICONINFORMATION);
        return;
    }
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
    RyxGrid1->Columns(RyxGrid1->GetRealCol())->SetFieldName(*name);
    TFlagScope updating(Updating);
    frmInspForm->GetColumnInspector()->SetPropValueByName(u"FieldName", Variant(*name));
    ColumnNameChange(Variant(*name));
    ColumnTitleCaptionChange(Variant(*name));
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
    RyxGrid1->Cells(RyxGrid1->GetRealRow(), RyxGrid1->GetRealCol())->SetFieldName(*name);
    TFlagScope updating(Updating);
    frmInspForm->GetCellInspector()->SetPropValueByName(u"FieldName", Variant(*name));
}

// --- Column changes in the design grid ----------------------------------------------------------

void TfrmDesign::OnChangeEvent(TObject*, Integer) {
    FModified = true;
    if (!HasCurrentCell()) return;
    TFlagScope updating(Updating);
    TRyxColumn* column = RyxGrid1->Columns(RyxGrid1->GetRealCol());
    frmInspForm->GetColumnInspector()->SetPropValueByName(u"Width", Variant(column->GetWidth()));
    frmInspForm->GetColumnInspector()->ItemsChanged();
    TFlagScope changing(TextChanging);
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
