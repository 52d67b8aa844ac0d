// Find: the dialog's text searched in the current cell's column, one step per request,
// down or up from the current row, without wrapping round.
#include "../controls/RyxDialogs.h"
#include "../grid/RyxGrid.h"
#include "../platform/rtl/Strings.h"

namespace tarvex {

void TCustomRyxGrid::ShowFindDialog() {
    if (FFindDialog) FFindDialog->Execute();
}

void TCustomRyxGrid::DoFind(TObject*) {
    if (!FFindDialog || ErrorRowCol(FRow, FCol)) return;
    const TFindOptions options = FFindDialog->GetOptions();
    const bool matchCase = options.Contains(frMatchCase), whole = options.Contains(frWholeWord);
    WideString find = AnsiToWide(FFindDialog->GetFindText());
    if (!matchCase) find = AnsiLowerCase(find);
    const bool down = options.Contains(frDown);
    const Integer col = FCol;
    for (Integer r = down ? FRow + 1 : FRow - 1; down ? r < FRows : r >= 0; r += down ? 1 : -1) {
        WideString text = GetCellText(r, col);
        if (OnGetText) OnGetText(this, r, col, text);
        if (!matchCase) text = AnsiLowerCase(text);
        if (whole ? text == find : Pos(find, text) > 0) {
            SetRow(r);
            ShowCell(GetRealRow(), col);
            return;
        }
    }
}

}  // namespace tarvex
