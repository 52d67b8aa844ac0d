// The drawing of a page region of the grid: every position's body first, then every
// position's border lines, so that no body paints over a neighbour's frame. Both are the
// grid's cell painter on the page, by paper's rules, as are the column titles above a region.
#include <algorithm>
#include <cmath>

#include "../cells/CellInfo.h"
#include "../columns/RyxColumn.h"
#include "../grid/CellButtons.h"
#include "../grid/CellPainter.h"
#include "../grid/GridCellState.h"
#include "../grid/GridPaintSteps.h"
#include "../grid/RyxGrid.h"
#include "../platform/rtl/Restore.h"
#include "../platform/vcl/ClipGuard.h"
#include "../platform/vcl/Pictures.h"
#include "PaperCellDevice.h"
#include "RyxPrint.h"

namespace tarvex {

namespace {

// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3. The value must fit an Integer.
Integer Rha(double V) { return Integer(RoundHalfAway(V)); }

}  // namespace

// --- The region ---------------------------------------------------------------------------------

void TRyxPrint::DrawPrn(TCanvas* Canvas, Integer Width, Integer Height, Integer SrcX, Integer SrcY, Integer DstX,
                        Integer DstY, double AScaleX, double AScaleY, bool Mono) {
    TCustomRyxGrid* g = FRyxGrid;
    if (!g || !Canvas) return;
    // A pen mode left over from earlier drawing would mix the lines with what is already on the
    // page.
    Canvas->GetPen()->SetMode(pmCopy);
    // Worked out before the handler below runs, so the block of rows and columns stays the same
    // whatever the handler does.
    const TCellArea b = CalPrintViewRegion(Width, Height, SrcX, SrcY);
    // The event gets columns in Left and Right, while FPrintCellArea keeps rows there. For rows 2
    // to 5 and columns 1 to 3 the handler sees {1, 2, 3, 5} and the field holds {2, 1, 5, 3}.
    if (OnPrintCell) OnPrintCell(this, TRect{b.Col1, b.Row1, b.Col2, b.Row2});
    FPrintCellArea = TRect{b.Row1, b.Col1, b.Row2, b.Col2};
    // The objects go over the cells: drawn after both passes, also for an empty block.
    if (Width <= 0 || Height <= 0)
        return DrawPlacedObjects(Canvas, Width, Height, SrcX, SrcY, DstX, DstY, AScaleX, AScaleY);
    // A covered position is drawn by its area's master, or by its area's first position in
    // the block when the master lies outside it.
    auto skip = [&](TCellInfo* Cell) {
        // A position without a cell object is never skipped; it is drawn as an empty cell.
        if (!Cell || Cell->GetNeedDraw()) return false;
        // Looks at the neighbour to the left and the one above. In an area over columns 2 to 4
        // with a block that starts at column 3, column 3 is drawn because its neighbour 2 is
        // outside, and column 4 is skipped because 3 is inside.
        const Integer c = Cell->GetCol() - 1, r = Cell->GetRow() - 1;
        if (Cell->GetCol() > Cell->GetMergeCol() && b.Col1 <= c && c <= b.Col2) return true;
        return Cell->GetRow() > Cell->GetMergeRow() && b.Row1 <= r && r <= b.Row2;
    };
    // Looks kept from an earlier region may no longer match the grid, so their keys are emptied
    // before keeping is switched on for this one.
    for (TLookKey& k : FLookKeys) k = TLookKey();
    // Put back when the function is left, on whichever way out, so looks are not kept beyond this
    // region.
    const TRestore<bool> keep(FKeepLooks, true);
    const Integer penWidth = Rha(1.0 * AScaleX);
    for (int pass = 0; pass < 2; ++pass)
        for (Integer r = b.Row1; r <= b.Row2; ++r)
            for (Integer c = b.Col1; c <= b.Col2; ++c) {
                TCellInfo* cell = g->PeekCell(r, c);
                if (skip(cell)) continue;
                // Brush and pen are set anew for each position, so that nothing a cell leaves on
                // the canvas reaches the next one.
                Canvas->GetBrush()->SetStyle(bsSolid);
                Canvas->GetPen()->SetColor(g->GetLineColor());
                Canvas->GetPen()->SetWidth(penWidth);
                if (pass == 0) {
                    // A covered position that was not skipped also comes through here;
                    // BeginCellDraw then turns it into its master.
                    if (cell) DrawCell(Canvas, cell, SrcX, SrcY, DstX, DstY, AScaleX, AScaleY, Mono);
                    else DrawEmptyCell(Canvas, r, c, SrcX, SrcY, DstX, DstY, AScaleX, AScaleY, Mono);
                } else {
                    if (cell) DrawCellFrame(Canvas, cell, SrcX, SrcY, DstX, DstY, AScaleX, AScaleY, Mono);
                    else DrawEmptyCellFrame(Canvas, r, c, SrcX, SrcY, DstX, DstY, AScaleX, AScaleY, Mono);
                }
            }
    DrawPlacedObjects(Canvas, Width, Height, SrcX, SrcY, DstX, DstY, AScaleX, AScaleY);
}

// --- The placed objects ---------------------------------------------------------------------

void TRyxPrint::DrawPlacedObjects(TCanvas* Canvas, Integer Width, Integer Height, Integer SrcX, Integer SrcY,
                                  Integer DstX, Integer DstY, double AScaleX, double AScaleY) {
    // Used without a check: DrawPrn has already returned when no grid is bound.
    TCustomRyxGrid* g = FRyxGrid;
    TCustomRyxGrid::TPlacedObjectsDrawing how;
    how.View = TRect{0, 0, Width, Height};
    // Client coordinates to region coordinates: the sheet's origin and the region's corner.
    how.Offset = TPoint{TCustomRyxGrid::TCellState(*g).SheetLeft() - g->GetLeftMargin() + SrcX,
                        TCustomRyxGrid::TCellState(*g).SheetTop() - g->GetTopMargin() + SrcY};
    // The offset above took the margin off unzoomed; for this grid type it is added back zoomed. A
    // margin of 20 at zoom 150 thus moves the objects by -20 + 30 = 10.
    if (g->GetGridType() == gtInvoice) {
        how.Offset.X += Integer(ZoomValue(g->GetLeftMargin()));
        how.Offset.Y += Integer(ZoomValue(g->GetTopMargin()));
    }
    how.Map = [=](const TRect& R) { return PrintMapRect(R, DstX, DstY, AScaleX, AScaleY); };
    if (OnPrintUserControl)
        how.Offer = [this](TWinControl* Control) {
            // Starts as true, so a handler that leaves it alone lets the control be printed.
            bool need = true;
            OnPrintUserControl(this, Control, need);
            return need;
        };
    // At 100 no hook is set, and controls keep the rectangle they already have.
    if (g->GetPrintZoom() != 100)
        how.Zoom = [this, g, SrcX, SrcY](TWinControl* Control, const TRect& R) {
            // The bounds are in client coordinates, as CellFromPoint and the cell's own rectangle
            // need; R is the already shifted rectangle.
            const TRect b = Control->GetBoundsRect();
            TRect r = R;
            if (TCellInfo* cell = g->CellFromPoint(TPoint{b.Left, b.Top})) {
                // The control keeps its place relative to the cell under its corner.
                const TRect p = cell->GetPrintRect(), c = cell->GetRect();
                // Only the distance from the cell's edge is zoomed. A control at 130 over a cell
                // at 100, with zoom 150 and the cell's print rectangle at 150, lands at 45 + 150 =
                // 195, less SrcX.
                r.Left = Integer(ZoomValue(b.Left - c.Left)) + p.Left - SrcX;
                r.Top = Integer(ZoomValue(b.Top - c.Top)) + p.Top - SrcY;
            } else {
                // Over no cell: at its zoomed place from the sheet's origin.
                r.Left = Integer(ZoomValue(r.Left + SrcX)) - SrcX;
                r.Top = Integer(ZoomValue(r.Top + SrcY)) - SrcY;
            }
            // The size is zoomed from the control's own bounds, so it does not depend on which
            // branch placed the corner.
            r.Right = r.Left + Integer(ZoomValue(b.Width()));
            r.Bottom = r.Top + Integer(ZoomValue(b.Height()));
            return r;
        };
    TCustomRyxGrid::TPaintSteps(*g).DrawPlacedObjects(Canvas, how);
}

// --- One cell object ---------------------------------------------------------------------------

TCellInfo* TRyxPrint::BeginCellDraw(TCanvas* Canvas, TCellInfo* Cell) {
    // Finds the cell that does the drawing and loads FCellData for it, which PaperCell and
    // PrintLook then read. Null means there is nothing to draw.
    TCustomRyxGrid* g = FRyxGrid;
    if (!g || !Canvas || !Cell) return nullptr;
    // A covered cell is replaced by the master of its merged area, so the master's content appears
    // even when only a covered part lies in the region.
    TCellInfo* m = Cell->GetNeedDraw() ? Cell : g->Cells(Cell->GetMergeRow(), Cell->GetMergeCol());
    if (!m) return nullptr;
    FillCellData(m->GetRow(), m->GetCol());
    return m;
}

// Gathers what the painter needs for one position. FCellData must have been filled for this row
// and column first. The result only points to those data and to the look, so it is to be used
// before either is loaded for another position.
TCellPaint TRyxPrint::PaperCell(TCanvas* Canvas, TCellInfo* Master, Integer ARow, Integer ACol, Integer SrcX,
                                Integer SrcY, bool Mono) {
    TCellPaint p;
    p.Canvas = Canvas;
    p.Row = ARow;
    p.Col = ACol;
    p.Data = FCellData.get();
    p.Look = &PrintLook(ARow, ACol, FCellData.get());
    // A master's print rectangle is its own, while a position without an object takes the
    // rectangle the grid gives for that row and column.
    p.CellRect = Master ? Master->GetPrintRect() : FRyxGrid->GetCellPrintRect(ARow, ACol);
    p.CellRect.Offset(-SrcX, -SrcY);
    p.Origin = TPoint{SrcX, SrcY};
    p.Monochrome = Mono;
    // In monochrome the background is left out.
    p.PaintBack = !Mono;
    // Every body of a region is painted before any line (DrawPrn).
    p.Lines = false;
    return p;
}

void TRyxPrint::DrawCell(TCanvas* Canvas, TCellInfo* Cell, Integer SrcX, Integer SrcY, Integer DstX, Integer DstY,
                         double AScaleX, double AScaleY, bool Mono) {
    if (TCellInfo* m = BeginCellDraw(Canvas, Cell))
        PaintCell(Canvas, m, m->GetRow(), m->GetCol(), SrcX, SrcY, DstX, DstY, AScaleX, AScaleY, Mono);
}

void TRyxPrint::DrawEmptyCell(TCanvas* Canvas, Integer ARow, Integer ACol, Integer SrcX, Integer SrcY, Integer DstX,
                              Integer DstY, double AScaleX, double AScaleY, bool Mono) {
    // A position whose column does not exist is not drawn, and FCellData is left untouched.
    if (!FRyxGrid || !Canvas || !FRyxGrid->Columns(ACol)) return;
    FillCellData(ARow, ACol);
    PaintCell(Canvas, nullptr, ARow, ACol, SrcX, SrcY, DstX, DstY, AScaleX, AScaleY, Mono);
}

void TRyxPrint::PaintCell(TCanvas* Canvas, TCellInfo* Master, Integer ARow, Integer ACol, Integer SrcX, Integer SrcY,
                          Integer DstX, Integer DstY, double AScaleX, double AScaleY, bool Mono) {
    TCellPainter* painter = PaperPainter(DstX, DstY, AScaleX, AScaleY);
    if (!painter) return;
    TCellPaint p = PaperCell(Canvas, Master, ARow, ACol, SrcX, SrcY, Mono);
    painter->PaintCell(p);
}

// One device and one painter are kept and moved for each call. The pointer stays owned by this
// object, and the next call re-aims the same device, so finish drawing with one placement before
// asking for another.
TCellPainter* TRyxPrint::PaperPainter(Integer DstX, Integer DstY, double AScaleX, double AScaleY) {
    if (!FRyxGrid) return nullptr;
    if (!FPaperDevice)
        FPaperDevice = std::make_unique<TPaperCellDevice>(this, DstX, DstY, AScaleX, AScaleY, FPrintZoom);
    else FPaperDevice->Place(DstX, DstY, AScaleX, AScaleY, FPrintZoom);
    // The painter is bound to its grid and is rebuilt when another grid is set. It was built on
    // the device, which is why the device is moved above rather than replaced.
    if (!FPaperPainter || FPaperPainter->Grid() != FRyxGrid)
        FPaperPainter = std::make_unique<TCellPainter>(FRyxGrid, *FPaperDevice, PaperRules());
    else FPaperPainter->SetRules(PaperRules());
    return FPaperPainter.get();
}

void TRyxPrint::DrawButtonFace(TCanvas* Canvas, const TRect& R, TColor Color) {
    if (FRyxGrid) FRyxGrid->CellButtons().DrawButtonFace(Canvas, R, Color);
}

void TRyxPrint::DrawCellBackGround(TCanvas* Canvas, const TRect& P, const TRect& R) {
    TCustomRyxGrid* g = FRyxGrid;
    TBitmap* bmp = FBackBmp.get();
    // A background picture that could not be prepared shows nothing.
    if (!bmp || bmp->GetWidth() <= 0 || bmp->GetHeight() <= 0) return;
    // P is the part of the background wanted and R its place on the page. An invoice grid, or a
    // background that isn't locked, goes through the tiling code; a locked one is copied from P to
    // R in one piece.
    if (g->GetGridType() == gtInvoice || !g->GetLockBackGround())
        DrawBackGround(g->GetTileBackGround(), Canvas, bmp, bmp->GetWidth(), bmp->GetHeight(), P, R);
    else
        Canvas->CopyRect(R, bmp->GetCanvas(), P);
}

void TRyxPrint::DrawBackGround(bool Tile, TCanvas* Canvas, TGraphic* Picture, Integer PicWidth, Integer PicHeight,
                               const TRect& Src, const TRect& Dest) {
    if (!Canvas || !Picture || PicWidth <= 0 || PicHeight <= 0) return;
    TRect v = Src;
    if (!Tile) {
        // The edges are inclusive, hence the -1. It keeps v.Right / PicWidth at 0 for an untiled
        // picture, so the loops below draw exactly one copy.
        const TRect whole{0, 0, PicWidth - 1, PicHeight - 1};
        if (!IntersectRect(&v, &whole, &Src)) {
            // The wanted part lies wholly beside the picture, so only the canvas's brush shows.
            Canvas->FillRect(Dest);
            return;
        }
    }
    // The first and last tile touched by the wanted part: for a picture 100 wide and a part from
    // 250 to 420 these are 2 and 4.
    const Integer c1 = v.Left / PicWidth, c2 = v.Right / PicWidth;
    const Integer r1 = v.Top / PicHeight, r2 = v.Bottom / PicHeight;
    // Edge tiles are drawn whole and reach past Dest; the clip cuts them off.
    TClipGuard clip(Canvas, Dest);
    // The part asked for is larger than the single picture, so the brush fills the area first and
    // the picture goes over it.
    if (!Tile && (Src.Left < 0 || Src.Right > PicWidth - 1 || Src.Top < 0 || Src.Bottom > PicHeight - 1))
        Canvas->FillRect(Dest);
    // Tiles keep the picture's size in grid print pixels: scaled with the page.
    for (Integer c = c1; c <= c2; ++c)
        for (Integer r = r1; r <= r2; ++r) {
            // Tile 2 of a picture 100 wide, with the part starting at 250, begins 50 pixels left
            // of Dest at scale 1.
            const Integer x = Dest.Left + Rha((c * PicWidth - v.Left) * ScaleX);
            const Integer y = Dest.Top + Rha((r * PicHeight - v.Top) * ScaleY);
            if (ScaleX == 1.0 && ScaleY == 1.0) Canvas->Draw(x, y, Picture);
            else Canvas->StretchDraw({x, y, x + Rha(PicWidth * ScaleX), y + Rha(PicHeight * ScaleY)}, Picture);
        }
}

// --- Column titles -----------------------------------------------------------------------------

void TRyxPrint::DrawColumnTitles(TCanvas* Canvas, const TRect& R, Integer SrcLeft) {
    if (!Canvas) return;
    // The band is the title row's height at the print zoom, already on the device; across it
    // the titles stand where the page places their columns.
    TCellPainter* painter = PaperPainter(R.Left, R.Top, ScaleX, ScaleY);
    // A painter means a grid is bound, so FRyxGrid needs no check of its own below.
    if (!painter) return;
    const TCellDevice& device = painter->Device();
    TCustomRyxGrid* g = FRyxGrid;
    // One record serves all titles: what they share is set once here, and the loop overwrites the
    // rest for each column.
    TTitlePaint t;
    t.Canvas = Canvas;
    t.LineColor = g->GetTitleLineColor();
    t.Monochrome = !FColorPrinter;
    for (Integer c = 0; c < g->GetCols(); ++c) {
        TRyxColumn* column = g->Columns(c);
        if (!column) continue;
        TRyxColumnTitle* title = column->GetTitle();
        // Only the left and right edges of row 0 are used; top and bottom come from R. A title
        // therefore lines up with the cells printed under it.
        const TRect e = g->GetCellPrintRect(0, c);
        t.Rect = TRect{device.X(e.Left - SrcLeft), R.Top, device.X(e.Right - SrcLeft), R.Bottom};
        t.Caption = title->GetCaption();
        t.Alignment = title->GetAlignment();
        t.Font = title->GetFont();
        t.FaceColor = title->GetColor();
        painter->PaintTitleCell(t);
    }
}

}  // namespace tarvex
