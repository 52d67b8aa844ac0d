// Find: the dialog's text searched in the current cell's column, one step per request,
// down or up from the current row, without wrapping round.
#include "../controls/RyxDialogs.h"
#include "../grid/RyxGrid.h"
#include "GridOperations.h"
#include "../platform/rtl/Strings.h"

namespace tarvex {

void TGridOperations::ShowFindDialog() {
    if (TRyxFindDialog* dialog = FGrid.GetFindDialog()) dialog->Execute();
}

void TGridOperations::DoFind(TObject*) {
    TRyxFindDialog* dialog = FGrid.GetFindDialog();
    const Integer row = FGrid.CurrentRow(), col = FGrid.CurrentCol();
    if (!dialog || FGrid.ErrorRowCol(row, col)) return;
    const TFindOptions options = dialog->GetOptions();
    const bool matchCase = options.Contains(frMatchCase), whole = options.Contains(frWholeWord);
    WideString find = AnsiToWide(dialog->GetFindText());
    if (!matchCase) find = AnsiLowerCase(find);
    const bool down = options.Contains(frDown);
    for (Integer r = down ? row + 1 : row - 1; down ? r < FGrid.GetRows() : r >= 0; r += down ? 1 : -1) {
        WideString text = FGrid.GetCellText(r, col);
        if (FGrid.OnGetText) FGrid.OnGetText(&FGrid, r, col, text);
        if (!matchCase) text = AnsiLowerCase(text);
        if (whole ? text == find : Pos(find, text) > 0) {
            FGrid.SetRow(r);
            FGrid.ShowCell(FGrid.GetRealRow(), col);
            return;
        }
    }
}

}  // namespace tarvex
