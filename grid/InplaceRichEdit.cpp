#include "InplaceRichEdit.h"

#include "../cells/CellInfo.h"
#include "GridGraphicUtils.h"
#include "RyxGrid.h"
#include "../platform/user/EditWindow.h"

namespace tarvex {

TBaseRichEdit::TBaseRichEdit(TComponent* AOwner) : TPooledRichEdit(AOwner) {
    SetScrollBars(ssVertical);
    FCtl3D = false;
    FTabStop = false;
}

TInplaceRichEdit::~TInplaceRichEdit() {
    if (FRichEditAdapter) FRichEditAdapter->DetachEditor();
}

void TInplaceRichEdit::SetRichEditAdapter(IRichEditAdapter* Value) {
    if (FRichEditAdapter) FRichEditAdapter->DetachEditor();
    FRichEditAdapter = Value;
    if (FRichEditAdapter) FRichEditAdapter->AttachEditor(this);
}

// The text keeps two pixels from the left, top and right edges; the grid's line spacing
// holds in the editor as in the drawn cell.
void TInplaceRichEdit::BoundsChanged() {
    const HWND h = GetHandle();
    TRect r{2, 2, GetWidth() - 2, GetHeight()};
    SendMessage(h, EM_SETRECTNP, 0, LPARAM(&r));
    SendMessage(h, WM_USER + 49, 0, 0);
    // Without a spacing of its own the grid leaves the text's spacing alone.
    if (FGrid && FGrid->GetLineSpace() != 0) SetRichEditLineSpacing(h, FGrid->GetLineSpace());
}

int TInplaceRichEdit::CharFromPos(HWND Wnd, TPoint P) const {
    return int(SendMessage(Wnd, EM_CHARFROMPOS, 0, LPARAM(&P)));
}

// A cell that holds only plain text opens an empty editor.
void TInplaceRichEdit::UpdateContents() {
    TCellInfo* cell = EditedCell();
    if (!cell) return;
    cell->SaveRichTextToRichEdit(this);
}

}  // namespace tarvex
