// A column's title: caption, font, colour and alignment, shown by the column title panel.
#include "../cells/ObjList.h"
#include "InnerPanel.h"
#include "RyxColumn.h"
#include "../grid/GridCellState.h"
#include "../grid/RyxGrid.h"

namespace tarvex {

TRyxColumnTitle::TRyxColumnTitle(TRyxColumn* AColumn)
    : FColumn(AColumn), FFont(std::make_unique<TFont>()), FColor(clBtnFace) {
    if (TCustomRyxGrid* g = AColumn ? AColumn->GetGrid() : nullptr) {
        FFont->Assign(g->GetFont());
        FColor = g->GetTitleColor();
    }
    // Connected only after the grid's font is copied, so that the copy does not call back into a
    // title still being built.
    FFont->OnChange = [this](TObject* Sender) { FontChanged(Sender); };
}

// The handler holds this, so it is removed before the members go.
TRyxColumnTitle::~TRyxColumnTitle() { FFont->OnChange = nullptr; }

// Copies the fields without their setters and the font last, so a repaint caused by the font finds
// the other values in place. The column and the adapter stay as they are.
void TRyxColumnTitle::Assign(TRyxColumnTitle* Source) {
    if (!Source || Source == this) return;
    FAlignment = Source->FAlignment;
    FCaption = Source->FCaption;
    FColor = Source->FColor;
    FFont->Assign(Source->FFont.get());
}

void TRyxColumnTitle::SetCaption(const WideString& Value) {
    if (FCaption == Value) return;
    FCaption = Value;
    Invalidate();
}

// Copies the values; the title keeps its own font object and its handler.
void TRyxColumnTitle::SetFont(TFont* Value) { FFont->Assign(Value); }

void TRyxColumnTitle::SetColor(TColor Value) {
    if (FColor == Value) return;
    FColor = Value;
    Invalidate();
}

void TRyxColumnTitle::SetAlignment(TAlignment Value) {
    if (FAlignment == Value) return;
    FAlignment = Value;
    Invalidate();
}

void TRyxColumnTitle::SetColumnTitleAdapter(std::shared_ptr<IColumnTitleAdapter> Value) {
    // The old adapter is detached before it is released. A null Value just removes it.
    if (FColumnTitleAdapter) FColumnTitleAdapter->Detach();
    FColumnTitleAdapter = std::move(Value);
    if (FColumnTitleAdapter) FColumnTitleAdapter->Attach(this);
}

void TRyxColumnTitle::FontChanged(TObject*) { Invalidate(); }

void TRyxColumnTitle::Invalidate() {
    TCustomRyxGrid* g = FColumn ? FColumn->GetGrid() : nullptr;
    // Only the repaint is skipped in these states; the changed value stays.
    if (!g || TCustomRyxGrid::TCellState(*g).GetAssigning() || TCustomRyxGrid::TCellState(*g).IsUpdating() ||
        !g->GetTopPanel())
        return;
    g->GetTopPanel()->Invalidate();
}

}  // namespace tarvex
