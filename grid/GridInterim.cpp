// Routines of the subsystems built on top of the grid core, in the form they take until
// those subsystems replace them. Each section names the file that takes it over. Where
// the rule is small and fixed (the merge list, the selection block, cell names) it is
// already the real one; everything else does nothing visible.
#include <algorithm>
#include <cstring>

#include "cells/CellData.h"
#include "cells/CellInfo.h"
#include "cells/CellLook.h"
#include "cells/NameList.h"
#include "cells/ObjList.h"
#include "columns/InnerPanel.h"
#include "columns/RyxColumn.h"
#include "grid/RotatedText.h"
#include "grid/RyxGrid.h"
#include "grid/TextOutput.h"
#include "platform/rtl/Strings.h"

namespace tarvex {

// ===== Rich text controls (embedded/ with platform/richedit) ==========================================

void TCustomRyxGrid::TextToRichStream(const WideString&, TFont*, TMemoryStream*) {}
bool TCustomRyxGrid::RichStreamToText(TMemoryStream*, WideString&) { return false; }
void TCustomRyxGrid::PasteClipboardToRichStream(TMemoryStream*) {}

// ===== Title panels (columns/) ==========================================================================

void TCustomRyxGrid::TitleChange(TObject*) {}

// ===== Support controls (controls/) ========================================================================

// The cell and column format dialog.
void TCustomRyxGrid::FormatDialog(Integer, Integer, TRyxColumn*) {}
// The balloon hint window of cells.
void TCustomRyxGrid::CancelCellHint() {}
void TCustomRyxGrid::ShowCellHint(const WideString&, const TPoint&) {}

// ===== Embedded objects (embedded/) ====================================================================

void TCustomRyxGrid::UpdateControlPos() {}
void TCustomRyxGrid::ClearOleObject() {
    if (FOleObjectList) FOleObjectList->Clear();
    std::erase_if(FKeptFrames, [](const TKeptFrame& F) { return std::memcmp(F.Tag, "OleD", 4) == 0; });
}
void TCustomRyxGrid::ClearChart() {
    if (FChartList) FChartList->Clear();
    std::erase_if(FKeptFrames, [](const TKeptFrame& F) { return std::memcmp(F.Tag, "ChtD", 4) == 0; });
}
void TCustomRyxGrid::ClearUserControl() {
    if (FControlList) FControlList->Clear();
}
void TCustomRyxGrid::ClearRichList(TObjList* List) {
    if (List) List->Clear();
}
void TCustomRyxGrid::EndUpdateOle() {}
void TCustomRyxGrid::EndUpdateUserControl() {}
void TCustomRyxGrid::EndUpdateChart() {}

// ===== Rows bound to a dataset's records (exchange/) =====================================================

bool TCustomRyxGrid::IsBodyDBCell(Integer, Integer) const { return false; }
bool TCustomRyxGrid::InDBBody(Integer, Integer) const { return false; }
Integer TCustomRyxGrid::GetDBNo(Integer, Integer) const { return -1; }
WideString TCustomRyxGrid::ReadBodyFieldText(Integer, Integer) { return WideString(); }
bool TCustomRyxGrid::ReadBodyFieldChecked(Integer, Integer, bool Stored) { return Stored; }
void TCustomRyxGrid::WriteBodyFieldText(Integer, Integer, const WideString&) {}
void TCustomRyxGrid::WriteBodyFieldChecked(Integer, Integer, bool) {}

Integer TCustomRyxGrid::GetActiveRow(Integer ARow) const { return ARow - FTitleRows + 1; }
void TCustomRyxGrid::SetActiveRecNo(Integer) {}
void TCustomRyxGrid::ShowBlob() {}
void TCustomRyxGrid::InternalDataChanged(TDataLink*, Integer, Integer) {}

WideString TCustomRyxGrid::GetCellText(Integer ARow, Integer ACol) {
    if (TCellInfo* c = PeekCell(ARow, ACol)) return c->GetText();
    return WideString();
}

}  // namespace tarvex
