// Lengths: conversions between screen pixels and millimetres or inches, row heights and
// column widths in both, the cumulative edges every cell rectangle comes from, default
// sizes, page margins and inner spaces, the cell and block rectangles, scrolling a cell
// into view, and the partial repaints of the size changes.
#include <algorithm>

#include "../cells/CellInfo.h"
#include "../cells/NameList.h"
#include "../cells/ObjList.h"
#include "../columns/InnerPanel.h"
#include "../columns/RyxColumn.h"
#include "../platform/rtl/OwnedList.h"
#include "../platform/vcl/ClipGuard.h"
#include "GridCellSupport.h"
#include "GridRepaintRequests.h"
#include "GridSizing.h"
#include "GridUpdateHold.h"
#include "RyxGrid.h"
#include "../platform/rtl/RtlMath.h"
#include "../platform/user/Paint.h"

namespace tarvex {

// --- Conversions at the screen's resolution -----------------------------------------------------

namespace {

// The resolution is asked of the screen's DC on each call, Index being LOGPIXELSX or LOGPIXELSY.
// With no DC, or an answer of zero or less, 96 is used, so the conversions below never divide by
// zero.
int ScreenDpi(int Index) {
    HDC dc = GetDC(nullptr);
    const int dpi = dc ? GetDeviceCaps(dc, Index) : 96;
    if (dc) ReleaseDC(nullptr, dc);
    return dpi > 0 ? dpi : 96;
}

// Rounds in 64 bits first and clamps after, so a length too large for an Integer ends at its limit
// instead of wrapping in the cast.
Integer RoundToPixel(double V) {
    const Int64 r = Round(V);
    return static_cast<Integer>(std::clamp<Int64>(r, INT32_MIN, INT32_MAX));
}

}  // namespace

// Keeps the fraction: at 96 dpi 38 pixels give about 10.05 mm.
double PixelToXmm(Integer Pixels) { return static_cast<double>(Pixels) / ScreenDpi(LOGPIXELSX) * 25.4; }
// Rounds to whole millimetres, unlike PixelToXmm. At 96 dpi 20 pixels are 5.29 mm and give 5,
// which YmmToPixel turns into 19 pixels, so a height taken there and back may differ; keep the
// pixel value where it matters.
double PixelToYmm(Integer Pixels) {
    return static_cast<double>(Round(static_cast<double>(Pixels) / ScreenDpi(LOGPIXELSY) * 25.4));
}
double PixelToXInch(Integer Pixels) { return static_cast<double>(Pixels) / ScreenDpi(LOGPIXELSX); }
double PixelToYInch(Integer Pixels) { return static_cast<double>(Pixels) / ScreenDpi(LOGPIXELSY); }
// At 96 dpi 10 mm are 37.8 pixels and give 38.
Integer XmmToPixel(double Value) { return RoundToPixel(ScreenDpi(LOGPIXELSX) * Value / 25.4); }
Integer YmmToPixel(double Value) { return RoundToPixel(ScreenDpi(LOGPIXELSY) * Value / 25.4); }
Integer XInchToPixel(double Value) { return RoundToPixel(ScreenDpi(LOGPIXELSX) * Value); }
Integer YInchToPixel(double Value) { return RoundToPixel(ScreenDpi(LOGPIXELSY) * Value); }

// On a pixel grid the physical size is the pixel count itself, so the physical fields can be
// filled the same way whatever the unit.
double TCustomRyxGrid::PixelToPhyWidth(Integer Pixels) const {
    switch (FUnitType) {
        case utMillimeter: return tarvex::PixelToXmm(Pixels);
        case utInch: return tarvex::PixelToXInch(Pixels);
        default: return Pixels;
    }
}

double TCustomRyxGrid::PixelToPhyHeight(Integer Pixels) const {
    switch (FUnitType) {
        case utMillimeter: return tarvex::PixelToYmm(Pixels);
        case utInch: return tarvex::PixelToYInch(Pixels);
        default: return Pixels;
    }
}

namespace {

// Takes the unit as a parameter instead of reading FUnitType, because SetUnitType has to convert
// out of the old unit after the field already holds the new one.
Integer PhyToPixelX(TUnitType Unit, double Value) {
    switch (Unit) {
        case utMillimeter: return XmmToPixel(Value);
        case utInch: return XInchToPixel(Value);
        default: return RoundToPixel(Value);
    }
}

Integer PhyToPixelY(TUnitType Unit, double Value) {
    switch (Unit) {
        case utMillimeter: return YmmToPixel(Value);
        case utInch: return YInchToPixel(Value);
        default: return RoundToPixel(Value);
    }
}

}  // namespace

Integer TCustomRyxGrid::PhyToPixelWidth(double Value) const { return PhyToPixelX(FUnitType, Value); }

Integer TCustomRyxGrid::PhyToPixelHeight(double Value) const { return PhyToPixelY(FUnitType, Value); }

// The pixel sizes shown stay as they are and the physical ones are worked out again from them, so
// nothing here needs a new layout or a repaint.
void TCustomRyxGrid::SetUnitType(TUnitType Value) {
    if (Value == FUnitType) return;
    const TUnitType old = FUnitType;
    // Set before the loops, since PixelToPhyWidth and PixelToPhyHeight read it; the old unit lives
    // on only in the local.
    FUnitType = Value;
    // A hidden line keeps the size it is shown again at: a pixel grid keeps it in pixels,
    // the others in their unit.
    for (Integer i = 0; i < FCols; ++i) {
        TRyxColumn* c = Columns(i);
        // The size to keep, in pixels. A hidden column with 1 inch kept gives 96 at 96 dpi; going
        // to millimetres, FPhyCloneWidth then becomes 25.4 and CloneWidth 96.
        const Integer kept = c->FVisible ? c->FWidth
                             : old == utPixel ? c->CloneWidth
                                              : PhyToPixelX(old, c->FPhyCloneWidth);
        c->FPhyWidth = PixelToPhyWidth(c->FWidth);
        c->FPhyCloneWidth = PixelToPhyWidth(kept);
        if (!c->FVisible) c->CloneWidth = kept;
    }
    for (TRowInfo& r : FRowHeights) {
        // As for the columns, but heights in millimetres come out whole: the same hidden inch is
        // kept as 25 mm, with 96 pixels in CloneHeight.
        const Integer kept = r.Visible ? r.Height
                             : old == utPixel ? r.CloneHeight
                                              : PhyToPixelY(old, r.PhyCloneHeight);
        r.PhyHeight = PixelToPhyHeight(r.Height);
        r.PhyCloneHeight = PixelToPhyHeight(kept);
        if (!r.Visible) r.CloneHeight = kept;
    }
    // The pixel margins are the source here too; only their physical twins change.
    FPhyLeftMargin = PixelToPhyWidth(FLeftMargin);
    FPhyRightMargin = PixelToPhyWidth(FRightMargin);
    FPhyTopMargin = PixelToPhyHeight(FTopMargin);
    FPhyBottomMargin = PixelToPhyHeight(FBottomMargin);
}

// --- Row heights and column widths ------------------------------------------------------------------

/// \details On a grid with a window OnRowHeightChanged fires. Nothing out of range.
void TCustomRyxGrid::SetRowHeight(Integer ARow, Integer Value) {
    if (ErrorRow(ARow)) return;
    TRowInfo& r = FRowHeights[static_cast<size_t>(ARow)];
    // The physical height is stored first because InternalSetRowHeight sets the pixel height alone
    // and may fire OnRowHeightChanged, whose handler should find both sizes new. A negative value
    // counts as 0 in both.
    r.PhyHeight = r.PhyCloneHeight = Value >= 0 ? PixelToPhyHeight(Value) : 0;
    TSizing::InternalSetRowHeight(*this, ARow, Value);
}

// Keeps the height exactly as given and derives the pixels from it, not the reverse: on a
// millimetre grid at 96 dpi 5 mm stays 5 while the row gets 19 pixels.
void TCustomRyxGrid::SetPhyRowHeight(Integer ARow, double Value) {
    if (ErrorRow(ARow)) return;
    TRowInfo& r = FRowHeights[static_cast<size_t>(ARow)];
    r.PhyHeight = r.PhyCloneHeight = Value < 0.0 ? 0.0 : Value;
    TSizing::InternalSetRowHeight(*this, ARow, PhyToPixelHeight(r.PhyHeight));
}

// The pixel half of both row height setters; the caller has already stored the physical height.
// Without a window only the height and the totals are brought up to date, inside an update bracket
// the layout is left for later, and otherwise totals, scroll range, view and repaint follow at
// once.
void TCustomRyxGrid::TSizing::InternalSetRowHeight(TCustomRyxGrid& G, Integer ARow, Integer Value) {
    if (G.ErrorRow(ARow)) return;
    TRowInfo& row = G.FRowHeights[static_cast<size_t>(ARow)];
    // Taken before the height changes, as LineVisibilityChanged is called only when the row goes
    // to or from zero: 20 to 0 calls it, 20 to 30 does not.
    const bool wasZero = row.Height == 0;
    if (!G.HandleAllocated()) {
        // A height set before there is a window is kept like a column width; the layout and
        // events come with the window. The formulas that read the row follow now.
        if (Value > 0) row.Visible = true;
        // A height of 0 leaves Visible as it was; only a positive one sets it.
        row.Height = row.CloneHeight = std::max(Value, 0);
        if (wasZero != (row.Height == 0)) TCellSupport(G).LineVisibilityChanged(true, ARow);
        // Inside an update bracket the running totals wait for its end, as they do with a
        // window: set row by row they would be summed again from each row to the last.
        if (G.FUpdateCount > 0) {
            G.FNeedReCalHeight = true;
            return;
        }
        // Summed from ARow on, since a new height cannot move the rows above it.
        G.CalTotalWH(1, ARow);
        G.FGridHeight = G.GetGridHeight();
        return;
    }
    G.RestoreFocus();
    if (Value > 0) row.Visible = true;
    row.Height = row.CloneHeight = std::max(Value, 0);
    // Only the update bracket leaves FNeedReCalHeight behind. While FAutoHeightUpdating is set
    // alone, nothing is noted, so whoever runs that pass has to sum the totals and resize the
    // sheet afterwards, as SetDefaultRowHeight does.
    if (G.FAutoHeightUpdating || G.FUpdateCount > 0) {
        if (G.FUpdateCount > 0) G.FNeedReCalHeight = true;
    } else {
        // The totals come first: the sheet height, the view and the repaint edge below are all
        // worked out from the row sizes.
        G.CalTotalWH(1, ARow);
        TSizing::ResizeSheet(G, false, true);
        G.CalViewRegion();
        if (G.FShowPagesLine) G.GetPages();
        if (G.GetVisible()) {
            G.UpdateTitlePanelSize();
            // Everything below a resized row shifts, so the strip to repaint runs on to the bottom
            // of the client area.
            const TRect r =
                Rect(0, G.GetMinRowsH(ARow) + G.FTopMargin + G.FTopOff, G.GetClientWidth(), G.GetClientHeight());
            G.UpdatePanelRect(ptRowTitles, r);
            // Redrawing is switched on before the strip is invalidated, because a window with
            // redraw off would not paint it.
            SendMessage(G.FHandle, WM_SETREDRAW, 1, 0);
            G.InvalidateRect(r, false);
        }
        G.UpdateControlPos();
    }
    // Done even inside an update bracket, where the layout still waits; the new height is already
    // stored by now.
    if (wasZero != (row.Height == 0)) {
        TCellSupport(G).LineVisibilityChanged(true, ARow);
    }
    // Fires for each set on a grid with a window, even to the same height. Inside an update
    // bracket the handler runs before the totals are summed again.
    if (!G.Assigning && G.OnRowHeightChanged) G.OnRowHeightChanged(&G, ARow);
}

// A column out of range is ignored; the column object itself does the rest of the work.
void TCustomRyxGrid::SetColWidth(Integer ACol, Integer Value) {
    if (TRyxColumn* c = ErrorCol(ACol) ? nullptr : Columns(ACol)) c->SetWidth(Value);
}

void TCustomRyxGrid::SetPhyColWidth(Integer ACol, double Value) {
    if (TRyxColumn* c = ErrorCol(ACol) ? nullptr : Columns(ACol)) c->SetPhyWidth(Value);
}

/// \details Values below 1 are ignored.
void TCustomRyxGrid::SetDefaultColWidth(Integer Value) {
    // Columns still at the old default follow the new one, including any set by hand to that same
    // width. With a default of 64, visible widths 64, 100, 64 become 80, 100, 80 when the default
    // goes to 80.
    if (Value < 1 || Value == FDefaultColWidth) return;
    {
        TUpdateBracket bracket(this);
        for (Integer i = 0; i < FCols; ++i) {
            TRyxColumn* c = Columns(i);
            // Compares with the old default, which is why FDefaultColWidth is stored only after
            // the loop.
            if (c->FWidth == FDefaultColWidth) {
                c->FWidth = c->CloneWidth = Value;
                c->FPhyWidth = c->FPhyCloneWidth = PixelToPhyWidth(Value);
            } else if (!c->FVisible) {
                // A hidden column stays hidden; the new default replaces the width it will be
                // shown again at.
                c->CloneWidth = Value;
                c->FPhyCloneWidth = PixelToPhyWidth(Value);
            }
        }
        // Summed from the first column, as any of them may have changed, and before CalWidth,
        // which does not sum the totals itself.
        CalTotalWH(2, 0);
        TSizing::CalWidth(*this, 0);
    }
    FDefaultColWidth = Value;
}

/// \details Rows fitted to their text are fitted again. Values below 1 are ignored.
void TCustomRyxGrid::SetDefaultRowHeight(Integer Value) {
    if (Value < 1 || Value == FDefaultRowHeight) return;
    {
        TUpdateBracket bracket(this);
        bool changed = false;
        for (Integer i = 0; i < FRows; ++i) {
            // While another grid is copied in, rows that have a height of their own stay.
            if (Assigning && (i >= static_cast<Integer>(FCustomRows.size()) || FCustomRows[static_cast<size_t>(i)]))
                continue;
            // Same rule as for the columns: a row at the old default follows, a hidden one changes
            // only the height kept for it.
            TRowInfo& r = FRowHeights[static_cast<size_t>(i)];
            if (r.Height == FDefaultRowHeight) {
                r.Height = r.CloneHeight = Value;
                r.PhyHeight = r.PhyCloneHeight = PixelToPhyHeight(Value);
                changed = true;
            } else if (!r.Visible) {
                r.CloneHeight = Value;
                r.PhyCloneHeight = PixelToPhyHeight(Value);
                changed = true;
            }
        }
        // With no row touched, the totals and the layout still hold and are left alone.
        if (changed) {
            CalTotalWH(1, 0);
            TSizing::CalHeight(*this, 0);
        }
    }
    // Stored after the loop, which compares with the old value, and before the fitting below,
    // which needs the new one as its lower limit.
    FDefaultRowHeight = Value;
    // A row that fits its text is never lower than the default: it is fitted again at once,
    // as a loaded grid's is, not when it is next painted.
    if (Assigning || !HandleAllocated()) return;
    bool fitted = false;
    {
        TUpdateHold hold(this);
        // The call stands left of the ||, so every row is fitted; the other way round the first
        // fitted row would cut off the rest.
        for (Integer r = 0; r < FRows; ++r) fitted = CalAutoHeight_Row(r) || fitted;
    }
    if (fitted) {
        // One sum for all rows together, once the hold has ended.
        CalTotalWH(1, 0);
        TSizing::SetWidthHeight(*this);
    }
}

// Kind 1 sums the rows, 2 the columns, 0 both. From is the first line whose size changed; with
// Kind 0 it serves as both row and column index.
void TCustomRyxGrid::CalTotalWH(Integer Kind, Integer From) {
    if (Kind == 0 || Kind == 1) TSizing::Axis(*this, true).SumFrom(From);
    if (Kind == 0 || Kind == 2) TSizing::Axis(*this, false).SumFrom(From);
}

// Gives rows and columns one common form, so that the same arithmetic serves both directions. The
// row side is handed FRowHeights.data(), which a resize of that vector may invalidate: build an
// axis for each use and do not keep it.
TGridAxis TCustomRyxGrid::TSizing::Axis(TCustomRyxGrid& G, bool Vert) {
    const bool sheet = G.FGridType != gtInvoice;
    if (Vert)
        return TGridAxis({G.FRowHeights.data(), static_cast<Integer>(G.FRowHeights.size())},
                         {G.FRows, G.FFixRowCount, G.FLeftTop.Row, G.FTopMargin, G.FTopOff, G.FTopSpace,
                          G.FTitleHeight, sheet});
    return TGridAxis(G.FColumns.get(), {G.FCols, G.FFixColCount, G.FLeftTop.Col, G.FLeftMargin, G.FLeftOff,
                                        G.FLeftSpace, G.FTitleWidth, sheet});
}

// A read-only axis: nothing of a const grid is written through it.
const TGridAxis TCustomRyxGrid::TSizing::Axis(const TCustomRyxGrid& G, bool Vert) {
    return Axis(const_cast<TCustomRyxGrid&>(G), Vert);
}

// Works out the sheet's width, height or both, then the scroll range, which has to follow the new
// size. The line totals must already be right.
void TCustomRyxGrid::TSizing::ResizeSheet(TCustomRyxGrid& G, bool Width, bool Height) {
    // Clears InUpdate on every way out, an exception included. It ends false whatever it was
    // before the call.
    struct TReset {
        bool& Flag;
        ~TReset() { Flag = false; }
    } reset{G.InUpdate};
    G.InUpdate = true;
    if (Width) G.FGridWidth = G.GetGridWidth();
    if (Height) G.FGridHeight = G.GetGridHeight();
    G.UpdateScrollRange();
}

void TCustomRyxGrid::TSizing::SetWidthHeight(TCustomRyxGrid& G) { ResizeSheet(G, true, true); }

// The column counterpart of the layout steps in InternalSetRowHeight. ACol only sets where the
// repaint starts; the sheet width is taken whole.
void TCustomRyxGrid::TSizing::CalWidth(TCustomRyxGrid& G, Integer ACol) {
    ResizeSheet(G, true, false);
    G.CalViewRegion();
    if (G.FShowPagesLine) G.GetPages();
    // Inside an update bracket, or while the grid is not showing, only the painting is skipped;
    // sheet size, scroll range and view are already up to date.
    if (G.FUpdateCount == 0 && G.GetVisible() && G.HandleAllocated()) {
        G.UpdateTitlePanelSize();
        const TRect r = Rect(G.GetMinColsW(ACol) + G.FLeftMargin + G.FLeftOff, 0, G.GetWidth(), G.GetHeight());
        G.UpdatePanelRect(ptColumnTitles, r);
        SendMessage(G.FHandle, WM_SETREDRAW, 1, 0);
        G.InvalidateRect(r, false);
    }
    G.UpdateControlPos();
}

// --- Margins and spaces ----------------------------------------------------------------------------------

void TCustomRyxGrid::SetLeftMargin(Integer Value) {
    // Margins belong to the invoice type alone; on other grids the setters do nothing.
    if (FGridType != gtInvoice || Value < 0 || Value == FLeftMargin) return;
    FPhyLeftMargin = PixelToPhyWidth(Value);
    TSizing::InternalSetLeftMargin(*this, Value);
}
void TCustomRyxGrid::SetTopMargin(Integer Value) {
    if (FGridType != gtInvoice || Value < 0 || Value == FTopMargin) return;
    // On a millimetre grid this comes out whole: 38 pixels at 96 dpi are kept as 10 mm, where the
    // left margin would keep 10.05.
    FPhyTopMargin = PixelToPhyHeight(Value);
    TSizing::InternalSetTopMargin(*this, Value);
}
void TCustomRyxGrid::SetRightMargin(Integer Value) {
    if (FGridType != gtInvoice || Value < 0 || Value == FRightMargin) return;
    FPhyRightMargin = PixelToPhyWidth(Value);
    TSizing::InternalSetRightMargin(*this, Value);
}
void TCustomRyxGrid::SetBottomMargin(Integer Value) {
    if (FGridType != gtInvoice || Value < 0 || Value == FBottomMargin) return;
    FPhyBottomMargin = PixelToPhyHeight(Value);
    TSizing::InternalSetBottomMargin(*this, Value);
}

// Keeps the margin as given, with pixels derived from it. There is no test for an equal value, so
// setting the same margin again lays out and repaints once more.
void TCustomRyxGrid::SetPhyLeftMargin(double Value) {
    if (FGridType != gtInvoice || Value < 0.0) return;
    FPhyLeftMargin = Value;
    TSizing::InternalSetLeftMargin(*this, PhyToPixelWidth(Value));
}
void TCustomRyxGrid::SetPhyTopMargin(double Value) {
    if (FGridType != gtInvoice || Value < 0.0) return;
    FPhyTopMargin = Value;
    TSizing::InternalSetTopMargin(*this, PhyToPixelHeight(Value));
}
void TCustomRyxGrid::SetPhyRightMargin(double Value) {
    if (FGridType != gtInvoice || Value < 0.0) return;
    FPhyRightMargin = Value;
    TSizing::InternalSetRightMargin(*this, PhyToPixelWidth(Value));
}
void TCustomRyxGrid::SetPhyBottomMargin(double Value) {
    if (FGridType != gtInvoice || Value < 0.0) return;
    FPhyBottomMargin = Value;
    TSizing::InternalSetBottomMargin(*this, PhyToPixelHeight(Value));
}

// The margin is stored before anything else, since the sheet size, the title panels and the view
// are worked out from it.
void TCustomRyxGrid::TSizing::InternalSetLeftMargin(TCustomRyxGrid& G, Integer Value) {
    G.FLeftMargin = Value;
    SetWidthHeight(G);
    G.UpdateTitlePanelSize();
    G.CalViewRegion();
    G.Invalidate();
    G.UpdateControlPos();
}
void TCustomRyxGrid::TSizing::InternalSetTopMargin(TCustomRyxGrid& G, Integer Value) {
    G.FTopMargin = Value;
    SetWidthHeight(G);
    G.UpdateTitlePanelSize();
    G.CalViewRegion();
    G.Invalidate();
    G.UpdateControlPos();
}
// Cell rectangles start from the left and top margins only, so a right or bottom margin moves no
// cell and the title panels keep their size.
void TCustomRyxGrid::TSizing::InternalSetRightMargin(TCustomRyxGrid& G, Integer Value) {
    G.FRightMargin = Value;
    SetWidthHeight(G);
    G.CalViewRegion();
    G.Invalidate();
    G.UpdateControlPos();
}
void TCustomRyxGrid::TSizing::InternalSetBottomMargin(TCustomRyxGrid& G, Integer Value) {
    G.FBottomMargin = Value;
    SetWidthHeight(G);
    G.CalViewRegion();
    G.Invalidate();
    G.UpdateControlPos();
}

// Spaces are held in pixels only, with no physical twin to keep in step.
void TCustomRyxGrid::SetLeftSpace(Integer Value) {
    if (FGridType != gtInvoice || Value < 0 || Value == FLeftSpace) return;
    FLeftSpace = Value;
    // The scroll offset starts again at the new space and the view goes back to the left edge, so
    // no offset based on the old space remains.
    FLeftOff = FLeftSpace;
    SetPosition(0, sbHorizontal);
    TSizing::SetWidthHeight(*this);
    CalViewRegion();
    UpdateTitlePanelSize();
    Invalidate();
    UpdateControlPos();
}
void TCustomRyxGrid::SetTopSpace(Integer Value) {
    if (FGridType != gtInvoice || Value < 0 || Value == FTopSpace) return;
    FTopSpace = Value;
    // As with the left space, the view returns to the top.
    FTopOff = FTopSpace;
    SetPosition(0, sbVertical);
    TSizing::SetWidthHeight(*this);
    CalViewRegion();
    UpdateTitlePanelSize();
    Invalidate();
    UpdateControlPos();
}
// Lies beyond the last column, so neither the offset nor the scroll position has to change.
void TCustomRyxGrid::SetRightSpace(Integer Value) {
    if (FGridType != gtInvoice || Value < 0 || Value == FRightSpace) return;
    FRightSpace = Value;
    TSizing::SetWidthHeight(*this);
    CalViewRegion();
    Invalidate();
    UpdateControlPos();
}
void TCustomRyxGrid::SetBottomSpace(Integer Value) {
    if (FGridType != gtInvoice || Value < 0 || Value == FBottomSpace) return;
    FBottomSpace = Value;
    TSizing::SetWidthHeight(*this);
    CalViewRegion();
    Invalidate();
    UpdateControlPos();
}

Integer TCustomRyxGrid::TSizing::GetLSpace(const TCustomRyxGrid& G) { return Axis(G, false).LeadSpace(); }
Integer TCustomRyxGrid::TSizing::GetTSpace(const TCustomRyxGrid& G) { return Axis(G, true).LeadSpace(); }

// The running total at the last column is the width of all columns together, without margins or
// spaces.
Integer TCustomRyxGrid::GetInnerWidth() const { return GetColsW(FCols - 1); }
Integer TCustomRyxGrid::GetInnerHeight() const { return GetRowsH(FRows - 1); }

// At 100 percent the screen widths serve as they are; at another zoom the last total of the print
// list is used, so that list must have been filled first. An empty one gives 0.
Integer TCustomRyxGrid::GetInnerPrintWidth() const {
    if (FPrintZoom == 100) return GetInnerWidth();
    return FPrintColWidths.empty() ? 0 : FPrintColWidths.back().TotalWidth;
}

Integer TCustomRyxGrid::GetInnerPrintHeight() const {
    if (FPrintZoom == 100) return GetInnerHeight();
    return FPrintRowHeights.empty() ? 0 : FPrintRowHeights.back().TotalHeight;
}

// --- Rectangles ----------------------------------------------------------------------------------------------

/// \details For a merged master it is the master's own slot; TCellInfo::GetRect() gives the whole area.
TRect TCustomRyxGrid::GetCellRect(Integer ARow, Integer ACol) const {
    // Starts from the scroll offsets. On a sheet, fixed rows and columns do not scroll, so they
    // take the title size as their offset instead.
    Integer hOff = FLeftOff, vOff = FTopOff;
    if (FGridType != gtInvoice) {
        if (FFixRowCount > 0 && ARow < FFixRowCount) vOff = FTitleHeight;
        if (FFixColCount > 0 && ACol < FFixColCount) hOff = FTitleWidth;
    }
    // A cell runs from the total of the line before it to its own, so neighbours share an edge.
    // With totals of 64 and 128, no margin and an offset of 30, column 1 spans 94 to 158. Row or
    // column 0 asks for the total at -1.
    return Rect(GetColsW(ACol - 1) + FLeftMargin + hOff, GetRowsH(ARow - 1) + FTopMargin + vOff,
                GetColsW(ACol) + FLeftMargin + hOff, GetRowsH(ARow) + FTopMargin + vOff);
}

// The same sum without the exception for fixed lines: every cell is placed by the scroll offset,
// even a fixed one.
TRect TCustomRyxGrid::TSizing::InternalCellRect(const TCustomRyxGrid& G, Integer ARow, Integer ACol) {
    return Rect(G.GetColsW(ACol - 1) + G.FLeftMargin + G.FLeftOff, G.GetRowsH(ARow - 1) + G.FTopMargin + G.FTopOff,
                G.GetColsW(ACol) + G.FLeftMargin + G.FLeftOff, G.GetRowsH(ARow) + G.FTopMargin + G.FTopOff);
}

/// \details Merged areas are taken whole; empty when any index is -1.
TRect TCustomRyxGrid::RegionRect(Integer Row1, Integer Col1, Integer Row2, Integer Col2) const {
    if (Row1 == -1 || Col1 == -1 || Row2 == -1 || Col2 == -1) return TRect{};
    // A slot without a cell object falls back to its plain rectangle, so asking for a region
    // creates no cells.
    auto rectOf = [this](Integer R, Integer C) {
        if (TCellInfo* cell = PeekCell(R, C)) return cell->GetRect();
        return GetCellRect(R, C);
    };
    // The first cell gives the left and top, the second the right and bottom, so they must be the
    // upper left and lower right corners; they are not put in order here. A merged area reaching
    // out between the corners does not widen the result.
    const TRect a = rectOf(Row1, Col1), b = rectOf(Row2, Col2);
    return Rect(a.Left, a.Top, b.Right, b.Bottom);
}

void TCustomRyxGrid::TRepaintRequests::RestoreDraw(TCustomRyxGrid& G) {
    for (Integer i = 0; i < G.FMergeCells->GetCount(); ++i)
        if (auto* m = G.FMergeCells->Get(i)) m->RestoreNeedDraw();
}

// Widens the caller's own rectangle by 2 pixels on each side, even when there is no window yet.
// Passing the same variable again widens it again.
void TCustomRyxGrid::TRepaintRequests::InternalInvalidateRect(TCustomRyxGrid& G, HWND Handle, TRect& Rect, bool Erase) {
    G.RestoreFocus();
    Rect = tarvex::Rect(Rect.Left - 2, Rect.Top - 2, Rect.Right + 2, Rect.Bottom + 2);
    if (!G.HandleAllocated()) return;
    TClipGuard clip(G.GetCanvas());
    InternalUpdate(G, Handle, &Rect, Erase);
}

void TCustomRyxGrid::UpdatePanelRect(TTitlePanelType Panel, const TRect& Rect) {
    // An invoice grid is passed over here, and during a scroll the panels are not invalidated from
    // this place.
    if (FGridType == gtInvoice || FScrollState.FInScroll) return;
    TInnerPanel* p = Panel == ptRowTitles ? FLeftPanel : Panel == ptColumnTitles ? FTopPanel : nullptr;
    if (!p || !p->HandleAllocated()) return;
    const Integer w = p->GetWidth(), h = p->GetHeight();
    // Holds an edge to at most one pixel outside the panel: with a size of 200, -50 gives -1, 250
    // gives 201 and 120 stays.
    auto fit = [](Integer V, Integer Size) { return V < 0 ? -1 : V > Size ? Size + 1 : V; };
    TRect r;
    // Grid coordinates become panel ones by taking off the title height, while the column titles
    // need no shift. Each panel is repainted over its full thickness, with a pixel or two to spare
    // at the far end.
    if (Panel == ptRowTitles) r = tarvex::Rect(0, fit(Rect.Top - FTitleHeight, h), w, fit(Rect.Bottom + 2 - FTitleHeight, h));
    else r = tarvex::Rect(fit(Rect.Left, w), 0, fit(Rect.Right + 1, w), h);
    tarvex::InvalidateRect(p->GetHandle(), &r, FALSE);
}

void TCustomRyxGrid::SetLineColor(TColor Value) {
    if (Value == FLineColor) return;
    FLineColor = Value;
    Invalidate();
}

// Takes millimetres and also keeps them as twips, 1440 to the inch: 5 mm give 283. Nothing is
// repainted here.
void TCustomRyxGrid::SetRTFLineSpace(double Value) {
    FRTFLineSpace = Value;
    FLineSpace = static_cast<Integer>(Round(Value * 1440.0 / 25.4));
}

}  // namespace tarvex
