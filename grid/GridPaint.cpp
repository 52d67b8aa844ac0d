// The full paint: the area around the sheet, the application's drawing under and over it,
// the margins and the shadow, then the cells region by region (frozen corner, frozen rows,
// body with its frozen columns drawn last), the focus frame and the page lines.
#include <algorithm>

#include "../cells/CellInfo.h"
#include "../cells/ObjList.h"
#include "../columns/InnerPanel.h"
#include "GridMouseSteps.h"
#include "GridPaintSteps.h"
#include "../platform/vcl/ClipGuard.h"
#include "RyxGrid.h"

namespace tarvex {

namespace {

TRect Intersection(const TRect& A, const TRect& B) {
    TRect r;
    if (!IntersectRect(&r, &A, &B)) return TRect{};
    return r;
}

}  // namespace

void TCustomRyxGrid::Paint() {
    struct TPaintingFlag {
        bool& Flag;
        explicit TPaintingFlag(bool& F) : Flag(F) { Flag = true; }
        ~TPaintingFlag() { Flag = false; }
    } painting(FPainting);

    if (FUpdateCount >= 1) {
        // The sheet keeps what it shows until the bracket closes; the panels stay alive.
        if (FLeftPanel) FLeftPanel->Paint();
        if (FTopPanel) FTopPanel->Paint();
        return;
    }
    // A row or column sizing line is an inverted overlay: what this paint covers of it is
    // drawn again on top, so that it stays on screen and the next inversion still erases it.
    struct TSizingLineOnTop {
        TCustomRyxGrid* G;
        ~TSizingLineOnTop() {
            if ((G->State == gsColSizing || G->State == gsRowSizing) && G->FMouse.OldPoint != TPoint{-1, -1})
                TMouseSteps(*G).DrawSizingLine();
        }
    } sizingLine{this};
    TCanvas* canvas = GetCanvas();
    const TRect client = Rect(0, 0, GetClientWidth(), GetClientHeight());
    const bool hasCells = FRows >= 1 && FCols >= 1;
    TRect cells;
    if (hasCells) {
        const TRect first = GetCellRect(0, 0), last = GetCellRect(FRows - 1, FCols - 1);
        cells = Intersection(Rect(first.Left, first.Top, last.Right, last.Bottom), client);
    }
    const Integer shadow = GetShadowWidth();

    TPen* pen = canvas->GetPen();
    pen->SetMode(pmCopy);
    pen->SetColor(clBlack);
    pen->SetStyle(psSolid);
    TBrush* brush = canvas->GetBrush();
    brush->SetColor(FBackColor);
    brush->SetStyle(bsSolid);

    TRect sheet;
    if (hasCells)
        sheet = Intersection(Rect(FLeftOff, FTopOff, FLeftOff + FGridWidth - shadow, FTopOff + FGridHeight - shadow),
                             client);
    FillExcludeRect(canvas, client, sheet);
    // The band routine leaves the column at the sheet's right edge alone; nothing else paints
    // it, and the window is never erased, so it would keep whatever was shown there.
    if (!sheet.IsEmpty()) {
        const TRect edge = Intersection(Rect(sheet.Right, sheet.Top, sheet.Right + 1, sheet.Bottom), client);
        if (!edge.IsEmpty()) canvas->FillRect(edge);
    }
    if (OnDrawGridBackground) OnDrawGridBackground(this, canvas, client);
    if (!hasCells) return;

    brush->SetColor(GetColor());
    if (!sheet.IsEmpty()) {
        FillExcludeRect(canvas, sheet, cells);
        if (OnDrawGridForeground) OnDrawGridForeground(this, canvas, sheet);
    }
    if (FOptions.Contains(agoShadow) && FGridType == gtInvoice) {
        brush->SetColor(FShadowColor);
        const Integer right = FLeftOff + FGridWidth, bottom = FTopOff + FGridHeight;
        // Both strips start S pixels in, which offsets the shadow from the sheet.
        const TRect strips[2] = {Rect(FLeftOff + shadow, bottom - shadow, right, bottom),
                                 Rect(right - shadow, FTopOff + shadow, right, bottom)};
        for (const TRect& s : strips) {
            const TRect r = Intersection(s, client);
            if (!r.IsEmpty()) canvas->FillRect(r);
        }
    }
    if (FCellList->GetCount() == 0) return;

    DrawTo(canvas, 0, 0, false);
    FSaveIndex = -1;   // the cells were just drawn without the focus look

    if (FRow >= 0 && FCol >= 0 && !FInvalidating) {
        Integer r1 = FRow, c1 = FCol, r2 = FRow, c2 = FCol;
        TCellInfo* cell = PeekCell(FRow, FCol);
        if (cell && !cell->GetNeedDraw()) cell = PeekCell(cell->GetMergeRow(), cell->GetMergeCol());
        if (cell) {
            r1 = cell->GetRow();
            c1 = cell->GetCol();
            r2 = r1 + cell->GetRows() - 1;
            c2 = c1 + cell->GetCols() - 1;
        }
        const bool underRows = CheckFixRowCount() && r1 > FFixRowCount - 1 && r2 < FLeftTop.Row;
        const bool underCols = CheckFixColCount() && c1 > FFixColCount - 1 && c2 < FLeftTop.Col;
        if (!underRows && !underCols) DrawFocusRect(canvas);
    }
    DrawPagesLine(canvas);
}

/// \details Each cell's position less (X, Y); Monochrome draws black on white. Nothing inside an update bracket when
/// Canvas is the grid's own.
void TCustomRyxGrid::DrawTo(TCanvas* Canvas, Integer X, Integer Y, bool Monochrome) {
    if (!Canvas || FCellList->GetCount() == 0) return;
    const bool onScreen = Canvas == FCanvas.get();
    if (onScreen && FUpdateCount > 0) return;
    if (FRows <= 0 || FCols <= 0) return;

    Canvas->GetPen()->SetMode(pmCopy);
    const Integer cw = GetClientWidth(), ch = GetClientHeight();
    TRect clip = Canvas->GetClipRect();
    if (clip.IsEmpty()) clip = Rect(0, 0, cw, ch);
    // Printers and metafiles get every cell of the view, whatever their clip says.
    const TRect* visible = onScreen ? &clip : nullptr;
    Canvas->GetPen()->SetColor(FLineColor);

    HDC dc = Canvas->GetHandle();
    // The body's clip stays on the canvas for what is drawn after the cells.
    TClipGuard saved(dc);
    saved.KeepAtEnd();
    // The lines of a pass that an event or an open editor may draw into are drawn cell by cell.
    TPlainLines::TPass lines(
        FPlainLines, Canvas,
        onScreen && X == 0 && Y == 0 && !Monochrome && !OnDrawCell && !OnGetCellData && !GetEditorMode());
    const bool fixRows = CheckFixRowCount(), fixCols = CheckFixColCount();
    const Integer lastRow = FRows - 1, lastCol = FCols - 1;
    const Integer topRow = std::max(FLeftTop.Row, 0), bottomRow = std::min(FRightBottom.Row, lastRow);
    const Integer leftCol = std::max(FLeftTop.Col, 0), rightCol = std::min(FRightBottom.Col, lastCol);
    const Integer fixRow = std::min(FFixRightBottom.Row, lastRow), fixCol = std::min(FFixRightBottom.Col, lastCol);

    TPaintSteps steps(*this);
    auto step = [&](Integer R, Integer C, const TCellArea& B) {
        return steps.PaintCellStep(Canvas, R, C, B, X, Y, Monochrome, visible);
    };

    if (FTopPanel) FTopPanel->DrawLeftTopCorner();

    if (fixRows && fixCols) {
        const TCellArea corner{0, 0, fixRow, fixCol};
        for (Integer r = 0; r <= fixRow; ++r) {
            if (FLeftPanel) FLeftPanel->DrawLeftCell(r);
            for (Integer c = 0; c <= fixCol; ++c) {
                if (r == 0 && FTopPanel) FTopPanel->DrawTopCell(c);
                if (step(r, c, corner)) return;
            }
            lines.Flush();
        }
    }

    if (fixRows) {
        const Integer left = fixCols ? GetCellRect(0, FFixColCount - 1).Right - 1 : -1;
        IntersectClipRect(dc, left, 0, cw, GetCellRect(FFixRowCount - 1, 0).Bottom + 1);
        const TCellArea rows{0, leftCol, fixRow, rightCol};
        for (Integer r = 0; r <= fixRow; ++r) {
            CalAutoHeight_Row(r);
            if (!fixCols && FLeftPanel) FLeftPanel->DrawLeftCell(r);
            for (Integer c = leftCol; c <= rightCol; ++c) {
                if (r == 0 && FTopPanel) FTopPanel->DrawTopCell(c);
                if (step(r, c, rows)) return;
            }
            lines.Flush();
        }
        saved.Restore();
    }

    // The body never draws over the frozen rows; the frozen columns cover it by coming last.
    Integer top = 0;
    if (fixRows) top = GetCellRect(FFixRowCount - 1, 0).Bottom;
    else if (FLeftTop.Row > 0) top = GetCellRect(FLeftTop.Row - 1, 0).Bottom;
    IntersectClipRect(dc, 0, top, cw, ch);
    const TCellArea body{topRow, leftCol, bottomRow, rightCol};
    const TCellArea frozenCols{topRow, 0, bottomRow, fixCol};
    for (Integer r = topRow; r <= bottomRow; ++r) {
        lines.BeforeRow(r);
        CalAutoHeight_Row(r);
        if (FLeftPanel) FLeftPanel->DrawLeftCell(r);
        for (Integer c = leftCol; c <= rightCol; ++c) {
            if (!fixRows && r == topRow && FTopPanel) FTopPanel->DrawTopCell(c);
            if (step(r, c, body)) return;
        }
        if (fixCols) {
            // The frozen columns cover the body's cells under them.
            lines.Flush();
            for (Integer c = 0; c <= fixCol; ++c)
                if (step(r, c, frozenCols)) return;
            lines.Flush();
        }
    }

    if (FTopPanel) {
        FTopPanel->DrawLastCol(FGridType == gtExcel);
        if (FTopPanel->GetDowned()) FTopPanel->DrawTopButtonDown();
    }
    if (FLeftPanel) {
        FLeftPanel->DrawLastRow();
        if (FLeftPanel->GetDowned()) FLeftPanel->DrawLeftButtonDown();
    }
}

bool TCustomRyxGrid::TPaintSteps::PaintCellStep(TCanvas* Canvas, Integer ARow, Integer ACol, const TCellArea& Bounds,
                                                Integer X, Integer Y, bool Monochrome, const TRect* Clip) {
    TCellInfo* cell = G.FCellList->Get(ARow * G.FCols + ACol);
    if (cell && !cell->GetNeedDraw()) {
        // A merged block is drawn once per region: by its master, or by its first slot here.
        if (ACol > cell->GetMergeCol() && ACol - 1 >= Bounds.Col1 && ACol - 1 <= Bounds.Col2) return false;
        if (ARow > cell->GetMergeRow() && ARow - 1 >= Bounds.Row1 && ARow - 1 <= Bounds.Row2) return false;
    }
    if (Clip) {
        // Only what the update region holds is painted: a scroll asks for a strip or two.
        const TRect r = cell ? cell->GetRect() : G.GetCellRect(ARow, ACol);
        if (Intersection(r, *Clip).IsEmpty() || !RectVisible(Canvas->GetHandle(), &r)) return false;
    }
    Canvas->GetBrush()->SetStyle(bsSolid);
    const TPlainLines::TStep inStep(G.FPlainLines);
    if (cell) return G.DrawCell(Canvas, cell, X, Y, Monochrome, false);
    return G.DrawEmptyCell(Canvas, ARow, ACol, X, Y, G.Selected(ARow, ACol), Monochrome);
}

void TCustomRyxGrid::FillExcludeRect(TCanvas* Canvas, const TRect& R, const TRect& Ex) {
    auto fill = [Canvas](const TRect& Band) {
        if (!Band.IsEmpty()) Canvas->FillRect(Band);
    };
    if (Ex.IsEmpty()) {
        fill(R);
        return;
    }
    if (R == Ex) return;
    fill(Rect(R.Left, R.Top, R.Right, Ex.Top));
    fill(Rect(R.Left, Ex.Top, Ex.Left, Ex.Bottom));
    fill(Rect(Ex.Right + 1, Ex.Top, R.Right, Ex.Bottom));
    fill(Rect(R.Left, Ex.Bottom, R.Right, R.Bottom));
}

}  // namespace tarvex
