// Automatic row height: how tall a cell's text needs its row, which cells of a row take
// part, resizing rows in bulk with one re-layout, and the format dialog's entries.
#include <algorithm>

#include "../cells/CellData.h"
#include "../cells/CellInfo.h"
#include "../cells/CellLook.h"
#include "../columns/RyxColumn.h"
#include "EntityStyleForm.h"
#include "GridUpdateHold.h"
#include "RotatedText.h"
#include "GridAutoHeights.h"
#include "GridCellTexts.h"
#include "GridCellPictures.h"
#include "GridRichCells.h"
#include "GridSizing.h"
#include "RyxGrid.h"
#include "TextOutput.h"
#include "../platform/rtl/Restore.h"

namespace tarvex {

// Measures as the painted text lays out; rich text cells by their laid-out rich text.
/// \details Measured with the cell's font, width and margins; GetDefaultRowHeight() at least, and out of range.
Integer TCustomRyxGrid::GetRowAutoHeight(Integer ARow, Integer ACol, const WideString& Text) {
    if (ErrorRowCol(ARow, ACol)) return FDefaultRowHeight;
    TCellLook look;
    TCellTexts(*this).ResolveLook(look, PeekCell(ARow, ACol), ARow, ACol, nullptr);
    return TAutoHeights(*this).MeasureAutoHeight(look, Text);
}

Integer TCustomRyxGrid::TAutoHeights::MeasureAutoHeight(const TCellLook& L, const WideString& Text) {
    TCellInfo* cell = L.Cell;
    TRect r = cell ? cell->GetRect() : G.GetCellRect(L.Row, L.Col);
    if (r.Right - r.Left == 0 || r.Bottom - r.Top == 0) return G.FDefaultRowHeight;
    if (cell && L.CellType == ctRichEdit) return TRichCells(G).MeasureRichHeight(cell, r.Right - r.Left);

    TCanvas* canvas = G.FDrawBmp->GetCanvas();
    canvas->GetFont()->Assign(L.Font);
    TCellPictures::ApplyCellDataFont(canvas->GetFont(), L.Data, true);
    const Word lm = L.TextMargins[0], tm = L.TextMargins[1], rm = L.TextMargins[2], bm = L.TextMargins[3];
    const TAlignment align = L.HorzOver ? L.OverAlignment : L.Alignment;
    const Integer angle = L.FontAngle;
    const Integer space = L.SpaceOver ? L.OverVerticalTextSpace : L.VerticalTextSpace;

    Integer total = tm + bm;
    if (!L.VerticalText || L.ShrinkToFit) {
        r.Left += lm;
        r.Right -= rm;
        if (angle % 360 == 0) {
            const UINT h = align == taRightJustify ? DT_RIGHT : align == taCenter ? DT_CENTER : DT_LEFT;
            TRect m = r;
            RyxDrawText(canvas->GetHandle(), Text.c_str(), Integer(Text.size()), m,
                        DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX | DT_EDITCONTROL | h);
            total += m.Bottom - m.Top;
        } else {
            Integer w = CanvasTextWidth(canvas, Text), h = CanvasTextHeight(canvas, Text), ox = 0, oy = 0;
            CalcRotatedExtent(w, h, angle, ox, oy);
            total += h;
        }
        if (cell && cell->GetRows() > 1)
            for (Integer i = L.Row + 1; i < L.Row + cell->GetRows() && i < G.FRows; ++i) total -= G.GetRowHeight(i);
        if (total < 0) total = G.FDefaultRowHeight;
    } else {
        for (WideChar c : Text) {
            const WideString one(1, c);
            if (IsTurnedVerticalChar(c)) {
                Integer w = CanvasTextWidth(canvas, one), h = CanvasTextHeight(canvas, one), ox = 0, oy = 0;
                CalcRotatedExtent(w, h, 270, ox, oy);
                total += h + space;
            } else if (c == u' ') {
                total += space + 1;
            } else {
                total += CanvasTextHeight(canvas, one) + space;
            }
        }
        if (!Text.empty()) total -= space;
    }
    return std::max(total, G.FDefaultRowHeight);
}

Integer TCustomRyxGrid::TAutoHeights::AutoHeightOf(Integer ARow, Integer ACol) {
    TCellLook look;
    TCellTexts texts(G);
    texts.ResolveLook(look, G.PeekCell(ARow, ACol), ARow, ACol, nullptr);
    return MeasureAutoHeight(look, texts.AutoHeightText(look));
}

// A position takes part when its cell (not a covered one) or, without a cell, its column has
// AutoHeight.
static bool TakesPart(TCustomRyxGrid* G, Integer ARow, Integer ACol) {
    if (TCellInfo* c = G->PeekCell(ARow, ACol)) return c->GetNeedDraw() && c->GetAutoHeight();
    return G->Columns(ACol)->GetAutoHeight();
}

bool TCustomRyxGrid::TAutoHeights::RowHasAutoHeight(Integer ARow) {
    for (Integer c = 0; c < G.FCols; ++c)
        if (TakesPart(&G, ARow, c)) return true;
    return false;
}

/// \details Painting does this before it draws a row; true when the height changed.
bool TCustomRyxGrid::CalAutoHeight_Row(Integer ARow) {
    if (ErrorRow(ARow) || (GetRowHeight(ARow) == 0 && !FAutoHeightUpdating)) return false;
    Integer height = -1;
    for (Integer c = 0; c < FCols; ++c)
        if (TakesPart(this, ARow, c)) height = std::max(height, TAutoHeights(*this).AutoHeightOf(ARow, c));
    if (height < 0 || height == GetRowHeight(ARow)) return false;
    SetRowHeight(ARow, height);
    return true;
}

// Ends a bulk pass: the heights were stored alone, the sheet is laid out once now.
static void SettleHeights(TCustomRyxGrid* G) {
    G->CalTotalWH(1, 0);
    TCustomRyxGrid::TSizing::SetWidthHeight(*G);
}

void TCustomRyxGrid::CalAutoHeight() {
    TUpdateBracket bracket(this);
    {
        TUpdateHold hold(this);
        TRestore<bool> updating(FAutoHeightUpdating, true);
        for (Integer r = 0; r < FRows; ++r) CalAutoHeight_Row(r);
    }
    SettleHeights(this);
}

/// \details Called after the column's width changed; true when some height changed.
bool TCustomRyxGrid::CalAutoHeight_Col(Integer ACol) {
    if (ErrorCol(ACol)) return false;
    bool changed = false;
    {
        TUpdateHold hold(this);
        TRestore<bool> updating(FAutoHeightUpdating, true);
        for (Integer r = 0; r < FRows; ++r) {
            if (!TakesPart(this, r, ACol)) continue;
            const Integer h = TAutoHeights(*this).AutoHeightOf(r, ACol);
            if (h == GetRowHeight(r)) continue;
            SetRowHeight(r, h);
            changed = true;
        }
    }
    SettleHeights(this);
    return changed;
}

Integer TCustomRyxGrid::GetMaxRowAutoHeightIndex(Integer ARow) {
    if (ErrorRow(ARow)) return -1;
    Integer best = -1, bestHeight = 0;
    for (Integer c = 0; c < FCols; ++c) {
        TCellInfo* cell = PeekCell(ARow, c);
        if (cell ? !cell->GetNeedDraw() : !Columns(c)->GetAutoHeight()) continue;
        const Integer h = TAutoHeights(*this).AutoHeightOf(ARow, c);
        if (best < 0 || h > bestHeight) {
            best = c;
            bestHeight = h;
        }
    }
    return best;
}

/// \details Does nothing out of range.
void TCustomRyxGrid::CellSetting(Integer ARow, Integer ACol) {
    if (ErrorRowCol(ARow, ACol)) return;
    FormatDialog(this, ARow, ACol, nullptr);
}

void TCustomRyxGrid::ColumnSetting(Integer ACol) {
    if (ErrorCol(ACol)) return;
    FormatDialog(this, -1, ACol, Columns(ACol));
}

}  // namespace tarvex
