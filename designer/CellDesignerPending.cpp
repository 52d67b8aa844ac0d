// The designer's commands, the other tabs' dispatchers and refreshes, the format strip and the
// other editors: each does nothing yet, except that OK and Cancel close the designer and the
// paper list holds the two papers every printer offers.
#include "designer/CellDesigner.h"

namespace tarvex {

void TfrmDesign::FormClose(TObject*, TCloseAction&) {}
void TfrmDesign::FormKeyDown(TObject*, WORD&, TShiftState) {}
void TfrmDesign::CMPageLine(TMessage&) {}

void TfrmDesign::InitPopupMenu() {}
void TfrmDesign::UpdateToolBarControl(TCellInfo*) {}
void TfrmDesign::RyxGrid1UpdateData(TObject*, Integer, Integer) {}
void TfrmDesign::RichEditSelectionChange(TObject*) {}
void TfrmDesign::OnChangeEvent(TObject*, Integer) {}
void TfrmDesign::OnFilteredEvent(TObject*) {}
void TfrmDesign::OnInitData(TObject*) {}
void TfrmDesign::OnColumnModify(int) {}
void TfrmDesign::ColumnAlignmentChange(const Variant&) {}
void TfrmDesign::ColumnAutoHeightChange(const Variant&) {}
void TfrmDesign::ColumnColorChange(const Variant&) {}
void TfrmDesign::ColumnBiasColorChange(const Variant&) {}
void TfrmDesign::ColumnBiasDirectionChange(const Variant&) {}
void TfrmDesign::ColumnDigitsChange(const Variant&) {}
void TfrmDesign::ColumnEditTypeChange(const Variant&) {}
void TfrmDesign::ColumnFixCellChange(const Variant&) {}
void TfrmDesign::ColumnGraphicAlignChange(const Variant&) {}
void TfrmDesign::ColumnGraphicVerAlignChange(const Variant&) {}
void TfrmDesign::ColumnGraphicLMarginChange(const Variant&) {}
void TfrmDesign::ColumnGraphicTMarginChange(const Variant&) {}
void TfrmDesign::ColumnGraphicRMarginChange(const Variant&) {}
void TfrmDesign::ColumnGraphicBMarginChange(const Variant&) {}
void TfrmDesign::ColumnTextLMarginChange(const Variant&) {}
void TfrmDesign::ColumnTextTMarginChange(const Variant&) {}
void TfrmDesign::ColumnTextRMarginChange(const Variant&) {}
void TfrmDesign::ColumnTextBMarginChange(const Variant&) {}
void TfrmDesign::ColumnMaskChange(const Variant&) {}
void TfrmDesign::ColumnMaxLengthChange(const Variant&) {}
void TfrmDesign::ColumnPasswordCharChange(const Variant&) {}
void TfrmDesign::ColumnReadOnlyChange(const Variant&) {}
void TfrmDesign::ColumnThousandSeptChange(const Variant&) {}
void TfrmDesign::ColumnWordWrapChange(const Variant&) {}
void TfrmDesign::ColumnValueTypeChange(const Variant&) {}
void TfrmDesign::ColumnDirectInputChange(const Variant&) {}
void TfrmDesign::ColumnTitleGraphicChange(const Variant&) {}
void TfrmDesign::ColumnStretchChange(const Variant&) {}
void TfrmDesign::ColumnStretchFineChange(const Variant&) {}
void TfrmDesign::ColumnVerticalFontChange(const Variant&) {}
void TfrmDesign::ColumnBiasStyleChange(const Variant&) {}
void TfrmDesign::ColumnBiasWidthChange(const Variant&) {}
void TfrmDesign::ColumnTransparentColorChange(const Variant&) {}
void TfrmDesign::ColumnVerAlignmentChange(const Variant&) {}
void TfrmDesign::ColumnTransparentChange(const Variant&) {}
void TfrmDesign::ColumnComboItemHeightChange(const Variant&) {}
void TfrmDesign::ColumnImageIndexChange(const Variant&) {}
void TfrmDesign::ColumnCursorChange(const Variant&) {}
void TfrmDesign::ColumnHintChange(const Variant&) {}
void TfrmDesign::ColumnIncrementChange(const Variant&) {}
void TfrmDesign::ColumnBrushStyleChange(const Variant&) {}
void TfrmDesign::ColumnTitleAlignmentChange(const Variant&) {}
void TfrmDesign::ColumnTitleCaptionChange(const Variant&) {}
void TfrmDesign::ColumnTitleColorChange(const Variant&) {}
void TfrmDesign::ColumnWidthChange(const Variant&) {}
void TfrmDesign::ColumnVisibleChange(const Variant&) {}
void TfrmDesign::ColumnTrimZeroChange(const Variant&) {}
void TfrmDesign::ColumnTagChange(const Variant&) {}
void TfrmDesign::ColumnValueCheckChange(const Variant&) {}
void TfrmDesign::ColumnValueUnCheckChange(const Variant&) {}
void TfrmDesign::FormulaTypeChange(const Variant&) {}
void TfrmDesign::ColumnFontAngleChange(const Variant&) {}
void TfrmDesign::ColumnShrinkToFitChange(const Variant&) {}
void TfrmDesign::ColumnVerticalTextSpaceChange(const Variant&) {}
void TfrmDesign::ColumnPhyWidthChange(const Variant&) {}
void TfrmDesign::ColumnPrintableChange(const Variant&) {}
void TfrmDesign::ColumnPrintCurrencyLineChange(const Variant&) {}
void TfrmDesign::ColumnShowCurrencyLineChange(const Variant&) {}
void TfrmDesign::ColumnDropDownCountChange(const Variant&) {}
void TfrmDesign::ColumnCharCaseChange(const Variant&) {}
void TfrmDesign::ColumnNameChange(const Variant&) {}
void TfrmDesign::FieldNameChange(const Variant&) {}
void TfrmDesign::SelMask(TObject*) {}
void TfrmDesign::SelCellFieldName(TObject*) {}
void TfrmDesign::SelColumnTitleFont(TObject*) {}
void TfrmDesign::SelColumnItems(TObject*) {}
void TfrmDesign::SelColumnGraphic(TObject*) {}
void TfrmDesign::SelColumnMask(TObject*) {}
void TfrmDesign::SelFieldName(TObject*) {}
void TfrmDesign::edtFontChange(TObject*) {}
void TfrmDesign::cbbFontSizeChange(TObject*) {}
void TfrmDesign::cbbFontSizeKeyPress(TObject*, WideChar&) {}
void TfrmDesign::btnBoldClick(TObject*) {}
void TfrmDesign::btnItalicClick(TObject*) {}
void TfrmDesign::btnUnderLineClick(TObject*) {}
void TfrmDesign::btnLeftJustifyClick(TObject*) {}
void TfrmDesign::SetBackColorChange(TObject*) {}
void TfrmDesign::SetFontColorChange(TObject*) {}
void TfrmDesign::edtRowHeightChange(TObject*) {}
void TfrmDesign::edtColWidthChange(TObject*) {}
void TfrmDesign::edtRowHeightKeyPress(TObject*, WideChar&) {}
void TfrmDesign::edtColWidthKeyPress(TObject*, WideChar&) {}
void TfrmDesign::btnPrintClick(TObject*) {}
void TfrmDesign::SetFontName(const AnsiString&) {}
void TfrmDesign::SetFontSize(int) {}
void TfrmDesign::SetFontBold(bool) {}
void TfrmDesign::SetFontItalic(bool) {}
void TfrmDesign::SetFontUnderLine(bool) {}
void TfrmDesign::SetFontColor(TColor) {}
void TfrmDesign::SetAlignment(TAlignment) {}
void TfrmDesign::btnInsertRowClick(TObject*) {}
void TfrmDesign::btnAppendRowClick(TObject*) {}
void TfrmDesign::btnDelRowClick(TObject*) {}
void TfrmDesign::btnInsertColClick(TObject*) {}
void TfrmDesign::btnAppendColClick(TObject*) {}
void TfrmDesign::btnDelColClick(TObject*) {}
void TfrmDesign::btnMergeClick(TObject*) {}
void TfrmDesign::btnShowProClick(TObject*) {}
void TfrmDesign::btnAllFrameClick(TObject*) {}
void TfrmDesign::btnFrameClick(TObject*) {}
void TfrmDesign::btnNoFrameClick(TObject*) {}
void TfrmDesign::btnOpenClick(TObject*) {}
void TfrmDesign::btnSaveClick(TObject*) {}
void TfrmDesign::btnExportClick(TObject*) {}
void TfrmDesign::btnImportClick(TObject*) {}
void TfrmDesign::btnCopyClick(TObject*) {}
void TfrmDesign::btnPasteClick(TObject*) {}
void TfrmDesign::btnOKClick(TObject*) {
    FmanualClose = true;
    SetModalResult(mrOk);
}

void TfrmDesign::btnCancelClick(TObject*) {
    FmanualClose = true;
    SetModalResult(mrCancel);
}

void TfrmDesign::btnPageLineClick(TObject*) {}
void TfrmDesign::menFileNewClick(TObject*) {}
void TfrmDesign::menSaveASClick(TObject*) {}
void TfrmDesign::menInsertRowsClick(TObject*) {}
void TfrmDesign::menAddRowsClick(TObject*) {}
void TfrmDesign::menInsertColsClick(TObject*) {}
void TfrmDesign::menAddColsClick(TObject*) {}
void TfrmDesign::menPrintSettingClick(TObject*) {}
void TfrmDesign::menGetSizeFromPrinterClick(TObject*) {}
void TfrmDesign::menCellStyleClick(TObject*) {}
void TfrmDesign::menColumnStyleClick(TObject*) {}
void TfrmDesign::menPrintClick(TObject*) {}
void TfrmDesign::menInsertGraphicClick(TObject*) {}
void TfrmDesign::menInsertOleClick(TObject*) {}
void TfrmDesign::menUnMergeClick(TObject*) {}
void TfrmDesign::menDeleteOleClick(TObject*) {}
void TfrmDesign::menPageLineClick(TObject*) {}
void TfrmDesign::menInspectorClick(TObject*) {}
void TfrmDesign::menCutClick(TObject*) {}
void TfrmDesign::menAboutClick(TObject*) {}

}  // namespace tarvex
