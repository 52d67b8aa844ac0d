// The designer's commands, the other tabs' dispatchers and refreshes, the format strip and the
// other editors: each does nothing yet, except that OK and Cancel close the designer and the
// paper list holds the two papers every printer offers.
#include "designer/CellDesigner.h"

namespace tarvex {

void TfrmDesign::FormClose(TObject*, TCloseAction&) {}
void TfrmDesign::FormKeyDown(TObject*, WORD&, TShiftState) {}
void TfrmDesign::CMPageLine(TMessage&) {}
void TfrmDesign::GetSettings() {
    // Until the printer's own paper list is read: the two papers every printer offers here.
    Lists.PageSizeList->Clear();
    Lists.PageSizeList->Add(u"A4");
    Lists.PageSizeList->Add(u"[Custom]");
    Lists.PageSizeValues = VarArrayOf({Variant(9), Variant(256)});
}

void TfrmDesign::InitPopupMenu() {}
void TfrmDesign::UpdateToolBarControl(TCellInfo*) {}
void TfrmDesign::UpdateGridProperty() {}
void TfrmDesign::UpdateReportProperty() {}
void TfrmDesign::RyxGrid1UpdateData(TObject*, Integer, Integer) {}
void TfrmDesign::RichEditSelectionChange(TObject*) {}
void TfrmDesign::OnChangeEvent(TObject*, Integer) {}
void TfrmDesign::OnFilteredEvent(TObject*) {}
void TfrmDesign::OnInitData(TObject*) {}
void TfrmDesign::OnColumnModify(int) {}
void TfrmDesign::OnGridModify(int) {}
void TfrmDesign::OnReportModify(int) {}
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
void TfrmDesign::LeftMarginChange(const Variant&) {}
void TfrmDesign::TopMarginChange(const Variant&) {}
void TfrmDesign::RightMarginChange(const Variant&) {}
void TfrmDesign::BottomMarginChange(const Variant&) {}
void TfrmDesign::LeftSpaceChange(const Variant&) {}
void TfrmDesign::TopSpaceChange(const Variant&) {}
void TfrmDesign::RightSpaceChange(const Variant&) {}
void TfrmDesign::BottomSpaceChange(const Variant&) {}
void TfrmDesign::GridBackColorChange(const Variant&) {}
void TfrmDesign::BorderStyleChange(const Variant&) {}
void TfrmDesign::GridColorChange(const Variant&) {}
void TfrmDesign::GridColsChange(const Variant&) {}
void TfrmDesign::GridRowsChange(const Variant&) {}
void TfrmDesign::ColumnTitleAlignChange(const Variant&) {}
void TfrmDesign::GridCtl3DChange(const Variant&) {}
void TfrmDesign::GridCursorChange(const Variant&) {}
void TfrmDesign::FixColCountChange(const Variant&) {}
void TfrmDesign::FixRowCountChange(const Variant&) {}
void TfrmDesign::LineColorChange(const Variant&) {}
void TfrmDesign::ResizeColOnRowChange(const Variant&) {}
void TfrmDesign::ResizeRowOnColChange(const Variant&) {}
void TfrmDesign::ShadowColorChange(const Variant&) {}
void TfrmDesign::ShowHintChange(const Variant&) {}
void TfrmDesign::SortBeginRowChange(const Variant&) {}
void TfrmDesign::SortEndRowChange(const Variant&) {}
void TfrmDesign::FilterBeginRowChange(const Variant&) {}
void TfrmDesign::FilterEndRowChange(const Variant&) {}
void TfrmDesign::GridTypeChange(const Variant&) {}
void TfrmDesign::DefaultRowHeightChange(const Variant&) {}
void TfrmDesign::DefaultColWidthChange(const Variant&) {}
void TfrmDesign::RTFLineSpaceChange(const Variant&) {}
void TfrmDesign::ShowGroupFooterChange(const Variant&) {}
void TfrmDesign::ShowPagesLineChange(const Variant&) {}
void TfrmDesign::FooterRowsChange(const Variant&) {}
void TfrmDesign::TitleRowsChange(const Variant&) {}
void TfrmDesign::AutoShowBlobFieldChange(const Variant&) {}
void TfrmDesign::IncludeHiddenDataChange(const Variant&) {}
void TfrmDesign::CurrencySymbolChange(const Variant&) {}
void TfrmDesign::CurrencyDecimalSeparatorColorChange(const Variant&) {}
void TfrmDesign::CurrencyThousandSeparatorColorChange(const Variant&) {}
void TfrmDesign::CurrencyCellWidthChange(const Variant&) {}
void TfrmDesign::CurrencyDigitsChange(const Variant&) {}
void TfrmDesign::TitleColorChange(const Variant&) {}
void TfrmDesign::TitleHeightChange(const Variant&) {}
void TfrmDesign::TitleWidthChange(const Variant&) {}
void TfrmDesign::CurrencySeparatorColorChange(const Variant&) {}
void TfrmDesign::TileBackGroundChange(const Variant&) {}
void TfrmDesign::FocusColorChange(const Variant&) {}
void TfrmDesign::LockBackGroundChange(const Variant&) {}
void TfrmDesign::VertScrollTrackingChange(const Variant&) {}
void TfrmDesign::HorzScrollTrackingChange(const Variant&) {}
void TfrmDesign::MoveDirEnterChange(const Variant&) {}
void TfrmDesign::TitleLineColorChange(const Variant&) {}
void TfrmDesign::PhyLeftMarginChange(const Variant&) {}
void TfrmDesign::PhyTopMarginChange(const Variant&) {}
void TfrmDesign::PhyRightMarginChange(const Variant&) {}
void TfrmDesign::PhyBottomMarginChange(const Variant&) {}
void TfrmDesign::UnitTypeChange(const Variant&) {}
void TfrmDesign::ShowShadowChange(const Variant&) {}
void TfrmDesign::AlwaysShowEditorChange(const Variant&) {}
void TfrmDesign::RowSizingChange(const Variant&) {}
void TfrmDesign::ColSizingChange(const Variant&) {}
void TfrmDesign::HiddenSizingChange(const Variant&) {}
void TfrmDesign::MultiSelectChange(const Variant&) {}
void TfrmDesign::ShowColIndexChange(const Variant&) {}
void TfrmDesign::ShowExcelTitleChange(const Variant&) {}
void TfrmDesign::EditingChange(const Variant&) {}
void TfrmDesign::RowMovingChange(const Variant&) {}
void TfrmDesign::ColMovingChange(const Variant&) {}
void TfrmDesign::SortingChange(const Variant&) {}
void TfrmDesign::ShowFilterChange(const Variant&) {}
void TfrmDesign::RowSelectChange(const Variant&) {}
void TfrmDesign::CanCopyChange(const Variant&) {}
void TfrmDesign::CanPasteChange(const Variant&) {}
void TfrmDesign::CanSelectAllChange(const Variant&) {}
void TfrmDesign::CanInsertChange(const Variant&) {}
void TfrmDesign::CanAppendChange(const Variant&) {}
void TfrmDesign::CanDeleteChange(const Variant&) {}
void TfrmDesign::ConfirmDeleteChange(const Variant&) {}
void TfrmDesign::CanCutChange(const Variant&) {}
void TfrmDesign::AutoCalFormulaChange(const Variant&) {}
void TfrmDesign::AutoSelectRowChange(const Variant&) {}
void TfrmDesign::AutoSelectColChange(const Variant&) {}
void TfrmDesign::SelAllOnEditChange(const Variant&) {}
void TfrmDesign::ShowHintSymbolChange(const Variant&) {}
void TfrmDesign::QuickShowHintChange(const Variant&) {}
void TfrmDesign::ShowSizeInfoChange(const Variant&) {}
void TfrmDesign::AutoNextRowColChange(const Variant&) {}
void TfrmDesign::AutoMergeChange(const Variant&) {}
void TfrmDesign::AlwaysShowButtonChange(const Variant&) {}
void TfrmDesign::ColorPrinterChange(const Variant&) {}
void TfrmDesign::DisablePrintChange(const Variant&) {}
void TfrmDesign::DocumentNameChange(const Variant&) {}
void TfrmDesign::Footer_RightTextChange(const Variant&) {}
void TfrmDesign::Footer_LeftTextChange(const Variant&) {}
void TfrmDesign::Footer_MiddleTextChange(const Variant&) {}
void TfrmDesign::Footer_ColorChange(const Variant&) {}
void TfrmDesign::FooterColumnsChange(const Variant&) {}
void TfrmDesign::ReportFooterRowsChange(const Variant&) {}
void TfrmDesign::HorzAutoCenterChange(const Variant&) {}
void TfrmDesign::HorzSpaceToBreakChange(const Variant&) {}
void TfrmDesign::ModalPreviewChange(const Variant&) {}
void TfrmDesign::OrientationChange(const Variant&) {}
void TfrmDesign::PageColumnsChange(const Variant&) {}
void TfrmDesign::PageHeightChange(const Variant&) {}
void TfrmDesign::PageSizeChange(const Variant&) {}
void TfrmDesign::PageWidthChange(const Variant&) {}
void TfrmDesign::ShowProgressChange(const Variant&) {}
void TfrmDesign::TitleColumnsChange(const Variant&) {}
void TfrmDesign::ReportTitleRowsChange(const Variant&) {}
void TfrmDesign::VertAutoCenterChange(const Variant&) {}
void TfrmDesign::VertSpaceToBreakChange(const Variant&) {}
void TfrmDesign::PageFooter_RightTextChange(const Variant&) {}
void TfrmDesign::PageFooter_MiddleTextChange(const Variant&) {}
void TfrmDesign::PageFooter_LeftTextChange(const Variant&) {}
void TfrmDesign::PageFooter_ColorChange(const Variant&) {}
void TfrmDesign::PageHeader_RightTextChange(const Variant&) {}
void TfrmDesign::PageHeader_MiddleTextChange(const Variant&) {}
void TfrmDesign::PageHeader_LeftTextChange(const Variant&) {}
void TfrmDesign::PageHeader_ColorChange(const Variant&) {}
void TfrmDesign::PageHeader_TextChange(const Variant&) {}
void TfrmDesign::PageHeader_AlignChange(const Variant&) {}
void TfrmDesign::PageMargins_TopChange(const Variant&) {}
void TfrmDesign::PageMargins_RightChange(const Variant&) {}
void TfrmDesign::PageMargins_LeftChange(const Variant&) {}
void TfrmDesign::PageMargins_BottomChange(const Variant&) {}
void TfrmDesign::ReportTitle_TextChange(const Variant&) {}
void TfrmDesign::ReportTitle_ColorChange(const Variant&) {}
void TfrmDesign::ReportTitle_AlignChange(const Variant&) {}
void TfrmDesign::Summary_RightTextChange(const Variant&) {}
void TfrmDesign::Summary_LeftTextChange(const Variant&) {}
void TfrmDesign::Summary_MiddleTextChange(const Variant&) {}
void TfrmDesign::Summary_ColorChange(const Variant&) {}
void TfrmDesign::DirectToPrinterChange(const Variant&) {}
void TfrmDesign::PrintZoomChange(const Variant&) {}
void TfrmDesign::PrintGridLineChange(const Variant&) {}
void TfrmDesign::SelMask(TObject*) {}
void TfrmDesign::SelCellFieldName(TObject*) {}
void TfrmDesign::SelColumnTitleFont(TObject*) {}
void TfrmDesign::SelColumnItems(TObject*) {}
void TfrmDesign::SelColumnGraphic(TObject*) {}
void TfrmDesign::SelColumnMask(TObject*) {}
void TfrmDesign::SelFieldName(TObject*) {}
void TfrmDesign::SelGridFont(TObject*) {}
void TfrmDesign::SelBackGroundGraphic(TObject*) {}
void TfrmDesign::SelScroll16Bitmap(TObject*) {}
void TfrmDesign::SelScroll18Bitmap(TObject*) {}
void TfrmDesign::SelReportTitleFont(TObject*) {}
void TfrmDesign::SelPageHeaderFont(TObject*) {}
void TfrmDesign::SelPageHeaderDetailFont(TObject*) {}
void TfrmDesign::SelPageFooterFont(TObject*) {}
void TfrmDesign::SelFooterFont(TObject*) {}
void TfrmDesign::SelSummaryFont(TObject*) {}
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
