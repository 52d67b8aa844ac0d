// Automatic row height: how tall a cell's text needs its row, which cells of a row take
// part, resizing rows in bulk with one re-layout, and the format dialog's entries.
#include <algorithm>

#include "cells/CellData.h"
#include "cells/CellInfo.h"
#include "columns/RyxColumn.h"
#include "grid/RotatedText.h"
#include "grid/RyxGrid.h"
#include "grid/TextOutput.h"
#include "platform/rtl/Restore.h"

namespace tarvex {

// Rich text cells are measured by their plain text until the rich edit control exists.
Integer TCustomRyxGrid::GetRowAutoHeight(Integer ARow, Integer ACol, const WideString& Text) {
    if (ErrorRowCol(ARow, ACol)) return FDefaultRowHeight;
    TCellInfo* cell = PeekCell(ARow, ACol);
    TRyxColumn* column = Columns(ACol);
    TRect r = cell ? cell->GetRect() : GetCellRect(ARow, ACol);
    if (r.Right - r.Left == 0 || r.Bottom - r.Top == 0) return FDefaultRowHeight;

    TCanvas* canvas = FDrawBmp->GetCanvas();
    canvas->GetFont()->Assign(cell && cell->PeekFont() ? cell->GetFont() : GetFont());
    Word lm = cell ? cell->GetTextLMargin() : column->GetTextLMargin();
    Word tm = cell ? cell->GetTextTMargin() : column->GetTextTMargin();
    Word rm = cell ? cell->GetTextRMargin() : column->GetTextRMargin();
    Word bm = cell ? cell->GetTextBMargin() : column->GetTextBMargin();
    TAlignment align = cell ? cell->GetAlignment() : column->GetAlignment();
    bool vertical = cell ? cell->GetVerticalText() : column->GetVerticalText();
    bool shrink = cell ? cell->GetShrinkToFit() : column->GetShrinkToFit();
    Integer angle = cell ? cell->GetFontAngle() : column->GetFontAngle();
    Integer space = cell ? cell->GetVerticalTextSpace() : column->GetVerticalTextSpace();
    if (OnGetCellData) {
        TCellData* d = FTempCellData.get();
        d->Init();
        OnGetCellData(this, ARow, ACol, d);
        ApplyCellDataFont(canvas->GetFont(), d, true);
        if (d->TestSet(cdTextLMargin)) lm = d->GetTextLMargin();
        if (d->TestSet(cdTextTMargin)) tm = d->GetTextTMargin();
        if (d->TestSet(cdTextRMargin)) rm = d->GetTextRMargin();
        if (d->TestSet(cdTextBMargin)) bm = d->GetTextBMargin();
        if (d->TestSet(cdHorAlignment)) align = d->GetHorAlignment();
        if (d->TestSet(cdVerticalText)) vertical = d->GetVerticalText();
        if (d->TestSet(cdShrinkToFit)) shrink = d->GetShrinkToFit();
        if (d->TestSet(cdFontAngle)) angle = d->GetFontAngle();
        if (d->TestSet(cdVerticalTextSpace)) space = d->GetVerticalTextSpace();
    }

    Integer total = tm + bm;
    if (!vertical || shrink) {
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
            for (Integer i = ARow + 1; i < ARow + cell->GetRows() && i < FRows; ++i) total -= GetRowHeight(i);
        if (total < 0) total = FDefaultRowHeight;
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
    return std::max(total, FDefaultRowHeight);
}

// A position takes part when its cell (not a covered one) or, without a cell, its column has
// AutoHeight.
static bool TakesPart(TCustomRyxGrid* G, Integer ARow, Integer ACol) {
    if (TCellInfo* c = G->PeekCell(ARow, ACol)) return c->GetNeedDraw() && c->GetAutoHeight();
    return G->Columns(ACol)->GetAutoHeight();
}

bool TCustomRyxGrid::CalAutoHeight_Row(Integer ARow) {
    if (ErrorRow(ARow) || (GetRowHeight(ARow) == 0 && !FAutoHeightUpdating)) return false;
    Integer height = -1;
    for (Integer c = 0; c < FCols; ++c)
        if (TakesPart(this, ARow, c)) height = std::max(height, GetRowAutoHeight(ARow, c, CellDisplayText(ARow, c)));
    if (height < 0 || height == GetRowHeight(ARow)) return false;
    SetRowHeight(ARow, height);
    return true;
}

// Ends a bulk pass: the heights were stored alone, the sheet is laid out once now.
static void SettleHeights(TCustomRyxGrid* G) {
    G->CalTotalWH(1, 0);
    G->SetWidthHeight();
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

bool TCustomRyxGrid::CalAutoHeight_Col(Integer ACol) {
    if (ErrorCol(ACol)) return false;
    bool changed = false;
    {
        TUpdateHold hold(this);
        TRestore<bool> updating(FAutoHeightUpdating, true);
        for (Integer r = 0; r < FRows; ++r) {
            if (!TakesPart(this, r, ACol)) continue;
            const Integer h = GetRowAutoHeight(r, ACol, CellDisplayText(r, ACol));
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
        const Integer h = GetRowAutoHeight(ARow, c, CellDisplayText(ARow, c));
        if (best < 0 || h > bestHeight) {
            best = c;
            bestHeight = h;
        }
    }
    return best;
}

void TCustomRyxGrid::CellSetting(Integer ARow, Integer ACol) {
    if (ErrorRowCol(ARow, ACol)) return;
    FormatDialog(ARow, ACol, nullptr);
}

void TCustomRyxGrid::ColumnSetting(Integer ACol) {
    if (ErrorCol(ACol)) return;
    FormatDialog(-1, ACol, Columns(ACol));
}

}  // namespace tarvex
