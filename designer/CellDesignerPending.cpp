// What the designer does not do yet: the format strip, page setup, the OLE object commands and
// the pop-up menu.
#include "designer/CellDesigner.h"

namespace tarvex {

// Event handlers and setters here share one shape: an empty body that gives the class a definition
// to link against. A call returns at once and changes neither the grid nor the modified flag.
void TfrmDesign::InitPopupMenu() {}
void TfrmDesign::UpdateToolBarControl(TCellInfo*) {}
void TfrmDesign::RichEditSelectionChange(TObject*) {}
void TfrmDesign::OnInitData(TObject*) {}
void TfrmDesign::edtFontChange(TObject*) {}
void TfrmDesign::cbbFontSizeChange(TObject*) {}
// The character comes in by reference and is left as it is, so no key is swallowed or replaced
// here; the row height and column width handlers below behave alike.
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
void TfrmDesign::SetFontName(const AnsiString&) {}
void TfrmDesign::SetFontSize(int) {}
void TfrmDesign::SetFontBold(bool) {}
void TfrmDesign::SetFontItalic(bool) {}
void TfrmDesign::SetFontUnderLine(bool) {}
void TfrmDesign::SetFontColor(TColor) {}
void TfrmDesign::SetAlignment(TAlignment) {}

}  // namespace tarvex
