// Find: the dialog's text searched in the current cell's column, one step per request,
// down or up from the current row, without wrapping round; a text met nowhere is said so.
#include "../cells/RyxConsts.h"
#include "../controls/RyxDialogs.h"
#include "../grid/RyxGrid.h"
#include "GridOperations.h"
#include "../platform/rtl/Format.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/MessageBox.h"
#include "../platform/user/User.h"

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
    const WideString typed = AnsiToWide(dialog->GetFindText());
    WideString find = matchCase ? typed : AnsiLowerCase(typed);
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
    // Silence would look like a find that did nothing: the person is told, over the dialog.
    MessageBox(dialog->GetHandle() ? dialog->GetHandle() : GetActiveWindow(), Format(SFindNotFound(), {typed}),
               SErrorCaption(), MB_ICONINFORMATION);
}

}  // namespace tarvex
