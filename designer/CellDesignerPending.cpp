// What the designer does not do yet: page setup and the OLE object commands.
#include "designer/CellDesigner.h"

namespace tarvex {

void TfrmDesign::menPrintSettingClick(TObject*) {}
void TfrmDesign::menInsertOleClick(TObject*) {}
void TfrmDesign::menDeleteOleClick(TObject*) {}

}  // namespace tarvex
