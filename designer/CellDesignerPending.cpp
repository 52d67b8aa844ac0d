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
void TfrmDesign::OnInitData(TObject*) {}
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
