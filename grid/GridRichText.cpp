// Rich text cells on the grid's side: the two pools of hidden rich edits, a rich text cell
// drawn through its laid-out text on any canvas, its height measured, and the rich text
// editor's fill, load, save and commit.
#include <algorithm>

#include "../cells/CellInfo.h"
#include "../cells/CellLook.h"
#include "GridEditorsPart.h"
#include "GridEditorSupport.h"
#include "GridRichCells.h"
#include "GridScrolling.h"
#include "InplaceRichEdit.h"
#include "RyxGrid.h"
#include "../platform/richedit/RichEdit.h"
#include "../platform/rtl/Restore.h"
#include "../platform/vcl/Forms.h"
#include "../platform/vcl/ClipGuard.h"

namespace tarvex {

// --- Pools ---------------------------------------------------------------------------------------------------

std::unique_ptr<TPooledRichEdit> TCustomRyxGrid::TRichCells::MakePooledRichEdit() {
    auto e = std::make_unique<TBaseRichEdit>(nullptr);
    e->SetGrid(&G);
    e->SetVisible(false);
    // A grid on no window yet still converts rich text: its controls wait under the
    // application's window.
    if (G.GetParent() || G.GetParentWindow()) e->SetParent(&G);
    else e->SetParentWindow(Application()->GetHandle());
    // The default format a borrower sets reaches only a window.
    e->HandleNeeded();
    return e;
}

// Three are kept; borrow one with TRichEditLoan and give it back by leaving its scope.
TRichEditList& TCustomRyxGrid::TRichCells::GetTempRichList() { return *G.FTempRichList; }

// --- Drawing and measuring ---------------------------------------------------------------------------------------

// The cell's rich text laid out at the canvas's own resolution into TextRect, clipped there,
// over the background already painted.
void TCustomRyxGrid::TRichCells::PaintRichText(TCanvas* Canvas, TCellInfo* Cell, Integer Width, const TRect& TextRect,
                                               bool Wrap, TColor Color) {
    TCanvas* canvas = Canvas;
    {
        TRichEditLoan e(*G.FDrawRichList, 5);
        e->SetText(WideString());
        e->SetWidth(Width);
        e->SetWordWrap(Wrap);
        e->SetColor(Color);
        Cell->AssignToRich(e.Get());
        TClipGuard clip(canvas, TextRect);
        const HDC dc = canvas->GetHandle();
        const int lx = GetDeviceCaps(dc, LOGPIXELSX), ly = GetDeviceCaps(dc, LOGPIXELSY);
        if (lx > 0 && ly > 0) {
            FORMATRANGE range{};
            range.hdc = range.hdcTarget = dc;
            range.rc = TRect{TextRect.Left * 1440 / lx, TextRect.Top * 1440 / ly, TextRect.Right * 1440 / lx,
                             TextRect.Bottom * 1440 / ly};
            range.rcPage = range.rc;
            range.chrg = CHARRANGE{0, -1};
            const HWND h = e->GetHandle();
            const int mode = SetMapMode(dc, MM_TEXT);
            SendMessage(h, EM_FORMATRANGE, 1, LPARAM(&range));
            SetMapMode(dc, mode);
            SendMessage(h, EM_FORMATRANGE, 0, 0);
        }
    }
    canvas->GetFont()->SetColor(clBlack);
}

Integer TCustomRyxGrid::TRichCells::MeasureRichHeight(TCellInfo* Cell, Integer Width) {
    TRichEditLoan e(*G.FTempRichList, 3);
    e->SetWidth(Width);
    Cell->AssignToRich(e.Get());
    return std::max(GetRTFHeight(e.Get(), G.FDefaultRowHeight), G.FDefaultRowHeight);
}

// --- The rich text editor ---------------------------------------------------------------------------------------

TInplaceRichEdit* TGridEditors::RichEditor() {
    if (!FRichEdit) {
        FRichEdit = new TInplaceRichEdit(&FGrid);
        FRichEdit->SetGrid(&FGrid);
        FRichEdit->SetParent(&FGrid);
        FRichEdit->OnSelectionChange = [this](TObject* Sender) { RichEditSelectionChange(Sender); };
        TCustomRyxGrid::TScrolling::ApplyScrollSkin(FGrid);
    }
    return FRichEdit;
}

void TGridEditors::RichEditSelectionChange(TObject*) {
    if (FGrid.OnRichEditSelectionChange && FEditorMode && FEditType == ectRichEdit)
        FGrid.OnRichEditSelectionChange(&FGrid);
}

// What the editor holds when it opens: the cell's rich text, else an empty document.
void TGridEditors::KeepRichBefore(TCellInfo* Cell) {
    FBeforeStream->Clear();
    if (Cell->HasRichText()) {
        Cell->SaveRichTextToStream(FBeforeStream.get());
        return;
    }
    TInplaceRichEdit* e = RichEditor();
    TRestore<bool> loading(FLoadText, true);
    e->Clear();
    e->GetLines()->SaveToStream(FBeforeStream.get());
}

void TGridEditors::SetRichEditText(Integer ACol, Integer ARow) {
    TCustomRyxGrid* G = &FGrid;
    if (G->ErrorRowCol(ARow, ACol) || FShowingEdit || !FRichEdit) return;
    TCellInfo* cell = G->Cells(ARow, ACol);
    // An editor left unchanged keeps the cell's bytes as they were stored.
    if (!G->CellReadOnly(cell) && !FChanging &&
        (FRichEdit->GetModified() || GetRichString(cell->GetRichStream()) != GetRichString(FBeforeStream.get())))
        cell->AssignRich(FRichEdit);
    if (!FChanging) G->EditorSupport().UpdateRoundCell(G->GetCanvas(), cell->GetRow(), cell->GetCol());
    if (FChanging) {
        if (G->OnChange) G->OnChange(G, FRichEdit->GetRow(), FRichEdit->GetCol());
        return;
    }
    if (!cell->HasRichText() && FBeforeStream->GetSize() == 0) return;
    // Every byte counts: a change of format alone is a change.
    if (GetRichString(cell->GetRichStream()) == GetRichString(FBeforeStream.get())) return;
    if (G->OnUpdateData) G->OnUpdateData(G, FRichEdit->GetRow(), FRichEdit->GetCol());
    if (G->OnAfterEdit) G->OnAfterEdit(G, FRichEdit->GetRow(), FRichEdit->GetCol());
}

void TGridEditors::LoadRichEditor(TMemoryStream* Stream) {
    if (!FRichEdit || !Stream) return;
    Stream->SetPosition(0);
    FRichEdit->GetLines()->LoadFromStream(Stream);
}

void TGridEditors::SaveRichEditor(TMemoryStream* Stream) {
    if (FRichEdit && Stream) FRichEdit->GetLines()->SaveToStream(Stream);
}

}  // namespace tarvex
