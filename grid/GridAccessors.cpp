// Small queries of the grid: cells and columns by position, range guards, flat indexes,
// row and column sizes and visibility, read-only and default-type rules, cell colours and
// the selection tint, and where a cell lies on the printed page.
#include <algorithm>
#include <cmath>

#include "../cells/CellData.h"
#include "../cells/CellInfo.h"
#include "../cells/NameList.h"
#include "../cells/ObjList.h"
#include "../columns/InnerPanel.h"
#include "../columns/RyxColumn.h"
#include "CellPaintRules.h"
#include "GridBoundFields.h"
#include "GridCellState.h"
#include "GridCellSupport.h"
#include "GridUtils.h"
#include "GridPaintSteps.h"
#include "CellPainter.h"
#include "GridRepaintRequests.h"
#include "GridSelecting.h"
#include "GridSizing.h"
#include "RyxGrid.h"
#include "../platform/rtl/OwnedList.h"
#include "../platform/rtl/RtlMath.h"
#include "../platform/user/Paint.h"

namespace tarvex {

// --- Cells and columns ---------------------------------------------------------------------------

bool TCustomRyxGrid::ErrorRow(Integer ARow) const { return FRows < 1 || FCols < 1 || ARow < 0 || ARow > FRows - 1; }
// A grid without rows has no valid column either: with 5 columns and 0 rows, column 0 is already
// an error.
bool TCustomRyxGrid::ErrorCol(Integer ACol) const { return FRows < 1 || FCols < 1 || ACol < 0 || ACol > FCols - 1; }

/// \details The grid owns it. A position covered by a merged area answers its own object: its master is at
/// TCellInfo::GetMergeRow() / GetMergeCol().
TCellInfo* TCustomRyxGrid::Cells(Integer ARow, Integer ACol) {
    if (ErrorRowCol(ARow, ACol)) return nullptr;
    // Slots run row by row: in a grid of 10 columns, row 2 and column 3 give index 23.
    const Integer index = ARow * FCols + ACol;
    // After ClearItem the list may hold fewer slots than the shape: no cell there.
    if (index >= FCellList->GetCount()) return nullptr;
    TCellInfo* c = FCellList->Get(index);
    if (!c) {
        // The object is made on first request and kept in its slot, so asking for a cell here
        // costs memory on a sparse sheet. Code that only looks should use PeekCell.
        c = new TCellInfo(this, ARow, ACol);
        FCellList->Put(index, c);
    }
    return c;
}

/// \details Reading through it keeps a large sheet small.
TCellInfo* TCustomRyxGrid::PeekCell(Integer ARow, Integer ACol) const {
    if (ErrorRowCol(ARow, ACol) || !FCellList) return nullptr;
    // An empty slot answers null and stays empty, so callers must fall back on the column's or the
    // grid's settings.
    return FCellList->Get(ARow * FCols + ACol);
}

TCellInfo* TCustomRyxGrid::GetCellByIndex(Integer Index) const { return FCellList ? FCellList->Get(Index) : nullptr; }

// Counts slots, whether or not a cell object has been made in them.
Integer TCustomRyxGrid::GetCellCount() const { return FCellList ? FCellList->GetCount() : 0; }

/// \details Its cells follow its settings until they have their own.
TRyxColumn* TCustomRyxGrid::Columns(Integer Index) const { return FColumns ? FColumns->Get(Index) : nullptr; }

/// \details Read only: change rows through SetRowHeight, SetRowVisible, ...
const TRowInfo* TCustomRyxGrid::GetRowInfo(Integer ARow) const {
    // The bound is the number of row records, not FRows. The pointer is into the vector and does
    // not outlive a change of its size.
    if (ARow < 0 || ARow >= static_cast<Integer>(FRowHeights.size())) return nullptr;
    return &FRowHeights[static_cast<size_t>(ARow)];
}

// The reverse of the flat index: 23 with 10 columns gives row 2 and, below, column 3. There is no
// upper bound here, so an index past the last row gives a row outside the grid.
Integer TCustomRyxGrid::GetRowByIndex(Integer Index) const { return Index < 0 || FCols <= 0 ? -1 : Index / FCols; }
Integer TCustomRyxGrid::GetColByIndex(Integer Index) const { return Index < 0 || FCols <= 0 ? -1 : Index % FCols; }

// Derived from the focus index and not from FRow. When that index lies outside the rows, FRow is
// reset to -1 as a side effect.
Integer TCustomRyxGrid::GetRow() {
    Integer r = GetRowByIndex(FFocusIndex);
    if (r < 0 || r > FRows - 1) {
        FRow = -1;
        return -1;
    }
    return r;
}

// The remainder is below FCols by itself, so there is no range check: an index past the last row
// still gives a column here while GetRow answers -1.
Integer TCustomRyxGrid::GetCol() { return GetColByIndex(FFocusIndex); }

// Answers the stored row, unlike GetRow. A value that no longer fits the grid is replaced by -1
// for good, so this query can change state.
Integer TCustomRyxGrid::GetRealRow() {
    if (ErrorRow(FRow)) FRow = -1;
    return FRow;
}

Integer TCustomRyxGrid::GetRealCol() {
    if (ErrorCol(FCol)) FCol = -1;
    return FCol;
}

/// \details In a merged area it is the area's master.
TCellInfo* TCustomRyxGrid::GetSelCell() {
    if (ErrorRowCol(FRow, FCol)) return nullptr;
    TCellInfo* c = Cells(FRow, FCol);
    // A cell that is not drawn itself is taken as covered by a merged area and its master is
    // answered instead; the cell itself remains the answer when the master cannot be had.
    if (!c->GetNeedDraw()) {
        if (TCellInfo* m = Cells(c->GetMergeRow(), c->GetMergeCol())) return m;
    }
    return c;
}

// Compares rectangles and not indexes, so two indexes count as equal when their cells answer the
// same area. A slot without an object gets its rectangle from the grid, and no cell is created for
// the comparison.
bool TCustomRyxGrid::TSelecting::EqualCellRect(TCustomRyxGrid& G, Integer Index1, Integer Index2) {
    auto rectOf = [&G](Integer Index) {
        if (TCellInfo* c = G.GetCellByIndex(Index)) return c->GetRect();
        return G.GetCellRect(G.GetRowByIndex(Index), G.GetColByIndex(Index));
    };
    return rectOf(Index1) == rectOf(Index2);
}

/// \details The column letters and the 1-based row.
WideString TCustomRyxGrid::GetCellLabel(Integer ARow, Integer ACol) const {
    // Only negative positions give an empty label; one beyond the grid is still named. Row 4 is
    // written as 5, and the addition is done in a wider type so that the largest row cannot
    // overflow.
    if (ARow < 0 || ACol < 0) return WideString();
    const AnsiString letters = ColToColText(ACol);
    WideString s(letters.begin(), letters.end());
    const std::string row = std::to_string(static_cast<long long>(ARow) + 1);
    s.append(row.begin(), row.end());
    return s;
}

// The corners are given as stored, and are -1 when SelectRow found no valid cell.
TCellArea TCustomRyxGrid::GetSelectionArea() const {
    return {FMultiSelBegin.Row, FMultiSelBegin.Col, FMultiSelEnd.Row, FMultiSelEnd.Col};
}

// Answers ACol itself when it is shown, else the nearest shown column to its left: with 3 and 4
// hidden and 2 shown, 4 gives 2. When there is none it answers ACol again, so the result is not
// proof of a visible column.
Integer TCustomRyxGrid::GetPriorVisibleCol(Integer ACol) const {
    const TRyxColumn* own = Columns(ACol);
    if (ACol == 0 || !own || (own->FVisible && own->FWidth > 0)) return ACol;
    for (Integer c = ACol - 1; c >= 0; --c) {
        const TRyxColumn* col = Columns(c);
        if (col && col->FVisible && col->FWidth > 0) return c;
    }
    return ACol;
}

// The same search upwards among the rows. Once ARow has a record, all smaller indexes have one
// too, so the loop reads them directly.
Integer TCustomRyxGrid::GetPriorVisibleRow(Integer ARow) const {
    const TRowInfo* r = GetRowInfo(ARow);
    if (ARow == 0 || !r || (r->Visible && r->Height > 0)) return ARow;
    for (Integer i = ARow - 1; i >= 0; --i) {
        const TRowInfo& p = FRowHeights[static_cast<size_t>(i)];
        if (p.Visible && p.Height > 0) return i;
    }
    return ARow;
}

// --- Visibility and hidden runs ---------------------------------------------------------------------

bool TCustomRyxGrid::GetRowVisible(Integer ARow) const {
    // A row without a record counts as visible; false therefore means an existing row that is
    // hidden.
    const TRowInfo* r = GetRowInfo(ARow);
    return !r || r->Visible;
}

bool TCustomRyxGrid::GetColVisible(Integer ACol) const {
    const TRyxColumn* c = Columns(ACol);
    return !c || c->FVisible;
}

void TCustomRyxGrid::SetColVisible(Integer ACol, bool Value) {
    if (TRyxColumn* c = Columns(ACol)) c->SetVisible(Value);
}

/// \details Closes the editor; formulas reading the row follow and OnRowVisibleChanged fires. Nothing out of range.
void TCustomRyxGrid::SetRowVisible(Integer ARow, bool Value) {
    if (ErrorRow(ARow)) return;
    TRowInfo& r = FRowHeights[static_cast<size_t>(ARow)];
    if (r.Visible == Value) return;
    // Taken before the heights change, because the later test needs to know whether the row had
    // any height at the start.
    const bool wasZero = r.Height == 0;
    HideEditor();
    r.Visible = Value;
    // The clone heights keep the size while a row is hidden. In physical units they are the source
    // and the pixels are computed from them; in pixel mode it is the other way round. A row with
    // CloneHeight 20 goes to Height 0 when hidden and back to 20 when shown.
    if (FUnitType != utPixel) {
        r.PhyHeight = Value ? r.PhyCloneHeight : 0;
        r.Height = PhyToPixelHeight(r.PhyHeight);
        r.CloneHeight = PhyToPixelHeight(r.PhyCloneHeight);
    } else {
        r.Height = Value ? r.CloneHeight : 0;
        if (Value) r.PhyHeight = PixelToPhyHeight(r.Height);
    }
    CalTotalWH(1, ARow);
    TSizing::CalHeight(*this, ARow);
    // A row whose stored height is 0 stays at 0 whether shown or hidden; then there is nothing to
    // tell the formulas.
    if (wasZero != (r.Height == 0)) {
        TCellSupport(*this).LineVisibilityChanged(true, ARow);
    }
    if (!Assigning && OnRowVisibleChanged) OnRowVisibleChanged(this, ARow);
}

/// \param ARow the row.
/// \param State set to the header's state for a group header (bit 0 set: open), else 0.
/// \param GroupCol set to the 0-based grouped column of a group header or footer row while the grid is grouped, else
///         -1.
/// \return 0 an ordinary row (and out of range), 1 a group header, 2 a group footer, 3 the grand-total row under the
///         grouped rows.
Integer TCustomRyxGrid::RowType(Integer ARow, Integer& State, Integer& GroupCol) const {
    // Both results are set before the first return, so a caller can read them even for a row out
    // of range.
    State = 0;
    GroupCol = -1;
    const TRowInfo* r = GetRowInfo(ARow);
    if (!r || ErrorRow(ARow)) return 0;
    if (r->RowType == 1) State = r->State;
    // GroupedCol in the record counts from 1, with 0 for none: 3 there comes out as column 2.
    if (GetGrouped() && r->GroupedCol >= 1) GroupCol = r->GroupedCol - 1;
    return r->RowType;
}

namespace {
bool RowShown(const TRowInfo& R) { return R.Height != 0 && R.Visible; }
}  // namespace

// Searches downwards from a hidden row and answers ARow again when no row follows with a height.
// The loop looks at the height alone, which SetRowVisible sets to 0 for a hidden row.
Integer TCustomRyxGrid::GetNextVisibleRow(Integer ARow) const {
    const TRowInfo* r = GetRowInfo(ARow);
    if (!r || RowShown(*r)) return ARow;
    for (Integer i = ARow + 1; i < FRows; ++i)
        if (FRowHeights[static_cast<size_t>(i)].Height > 0) return i;
    return ARow;
}

// Goes by the width alone, and like the row search answers ACol when nothing to the right has one.
Integer TCustomRyxGrid::GetNextVisibleCol(Integer ACol) const {
    const TRyxColumn* c = Columns(ACol);
    if (!c || c->FWidth > 0) return ACol;
    for (Integer i = ACol + 1; i < FCols; ++i)
        if (Columns(i)->FWidth > 0) return i;
    return ACol;
}

// These four differ only in the direction, true for rows and false for columns, and in which end
// of the hidden run they ask for.
Integer TCustomRyxGrid::TSizing::GetFirstNoHeightRow(const TCustomRyxGrid& G, Integer ARow) {
    return Axis(G, true).HiddenRunStart(ARow);
}

Integer TCustomRyxGrid::TSizing::GetLastNoHeightRow(const TCustomRyxGrid& G, Integer ARow) {
    return Axis(G, true).HiddenRunEnd(ARow);
}

Integer TCustomRyxGrid::TSizing::GetFirstNoWidthCol(const TCustomRyxGrid& G, Integer ACol) {
    return Axis(G, false).HiddenRunStart(ACol);
}

Integer TCustomRyxGrid::TSizing::GetLastNoWidthCol(const TCustomRyxGrid& G, Integer ACol) {
    return Axis(G, false).HiddenRunEnd(ACol);
}

// --- Sizes ------------------------------------------------------------------------------------------

Integer TCustomRyxGrid::GetColWidth(Integer ACol) const {
    const TRyxColumn* c = Columns(ACol);
    if (!c || ErrorCol(ACol)) return 0;
    // A hidden column answers the width it will have when shown again, so this is not the space it
    // takes on screen. Sums of what is shown come from GetColsW.
    return c->FVisible ? c->FWidth : c->CloneWidth;
}

Integer TCustomRyxGrid::GetRowHeight(Integer ARow) const {
    const TRowInfo* r = GetRowInfo(ARow);
    if (!r) return 0;
    // Likewise for rows: a hidden row with Height 0 and CloneHeight 20 answers 20.
    return r->Visible ? r->Height : r->CloneHeight;
}

double TCustomRyxGrid::GetPhyColWidth(Integer ACol) const {
    const TRyxColumn* c = Columns(ACol);
    if (!c) return 0.0;
    return c->FVisible ? c->FPhyWidth : c->FPhyCloneWidth;
}

double TCustomRyxGrid::GetPhyRowHeight(Integer ARow) const {
    const TRowInfo* r = GetRowInfo(ARow);
    if (!r) return 0.0;
    return r->Visible ? r->PhyHeight : r->PhyCloneHeight;
}

/// \details The widths of the shown columns 0..ACol added up.
Integer TCustomRyxGrid::GetColsW(Integer ACol) const {
    // Each column keeps its running total, so this is one lookup and not a loop; it relies on the
    // totals being brought up to date after every change of width.
    const TRyxColumn* c = ACol < FCols ? Columns(ACol) : nullptr;
    return c ? c->TotalWidth : 0;
}

// Row -1 answers 0, which makes it usable as the top edge of row 0. With heights 20, 0 and 30 the
// totals are 20, 20 and 50, so row 2 lies between 20 and 50.
Integer TCustomRyxGrid::GetRowsH(Integer ARow) const {
    if (ARow < 0 || ARow >= FRows) return 0;
    const TRowInfo* r = GetRowInfo(ARow);
    return r ? r->TotalHeight : 0;
}

// The running total at the last column is the width of all shown columns; with no columns just the
// margins and the shadow remain.
Integer TCustomRyxGrid::GetGridWidth() const {
    return GetColsW(FCols - 1) + FLeftMargin + FRightMargin + GetShadowWidth();
}

Integer TCustomRyxGrid::GetGridHeight() const {
    return GetRowsH(FRows - 1) + FTopMargin + FBottomMargin + GetShadowWidth();
}

TRect TCustomRyxGrid::GetCellPrintRect(Integer ARow, Integer ACol) const {
    // A cell lies between the running totals of its predecessor and itself. At 100 percent the
    // totals of the screen serve; at another zoom the separate print sizes are read.
    if (FPrintZoom == 100) {
        TRect r = Rect(GetColsW(ACol - 1), GetRowsH(ARow - 1), GetColsW(ACol), GetRowsH(ARow));
        r.Right = std::min(r.Right, GetColsW(FCols - 1));
        r.Bottom = std::min(r.Bottom, GetRowsH(FRows - 1));
        return r;
    }
    // An index outside the print sizes gives 0. That covers the edge before the first column and,
    // in the limits below, an empty list, where the last index is -1.
    auto colEdge = [this](Integer C) {
        return C >= 0 && C < static_cast<Integer>(FPrintColWidths.size()) ? FPrintColWidths[static_cast<size_t>(C)].TotalWidth : 0;
    };
    auto rowEdge = [this](Integer R) {
        return R >= 0 && R < static_cast<Integer>(FPrintRowHeights.size()) ? FPrintRowHeights[static_cast<size_t>(R)].TotalHeight : 0;
    };
    TRect r = Rect(colEdge(ACol - 1), rowEdge(ARow - 1), colEdge(ACol), rowEdge(ARow));
    r.Right = std::min(r.Right, colEdge(static_cast<Integer>(FPrintColWidths.size()) - 1));
    r.Bottom = std::min(r.Bottom, rowEdge(static_cast<Integer>(FPrintRowHeights.size()) - 1));
    return r;
}

// Places a box of W x H in R without shrinking it. For R from 10 to 110 and W = 40, right
// alignment starts at 70 and centring at 40. With W = 120, right alignment starts at -10, while
// centring stops at 10 so that the beginning of the content stays in view.
TRect TCustomRyxGrid::GetDrawRect(const TRect& R, Integer W, Integer H, TAlignment Align, TVerAlignment VerAlign) {
    Integer left = R.Left, top = R.Top;
    switch (Align) {
        case taRightJustify: left = R.Right - W; break;
        case taCenter: left = R.Left + std::max((R.Width() - W) / 2, 0); break;
        default: break;
    }
    switch (VerAlign) {
        case vtaBottom: top = R.Bottom - H; break;
        case vtaCenter: top = R.Top + std::max((R.Height() - H) / 2, 0); break;
        default: break;
    }
    return Bounds(left, top, W, H);
}

// --- Cell state ----------------------------------------------------------------------------------------

bool TCustomRyxGrid::CellIsReadOnly(Integer ARow, Integer ACol) const {
    const TRowInfo* r = GetRowInfo(ARow);
    // Headers, footers and the grand total are never editable. In other rows just the grouped
    // columns are locked, and only within the group rows.
    if (r && r->RowType >= 1 && r->RowType <= 3) return true;
    const TRyxColumn* c = Columns(ACol);
    return c && c->FColGrouped && TCellState(*this).InGroupRows(ARow);
}

/// \details Asked in turn: the cell's own flag, agoEditing off, a read-only bound field, a group row, then
/// OnGetReadOnly's answer. True out of range.
bool TCustomRyxGrid::GetCellReadOnly(Integer ARow, Integer ACol) {
    if (ErrorRowCol(ARow, ACol)) return true;
    // A slot with an object is handed on whole, so OnGetReadOnly is asked once on either path.
    if (TCellInfo* c = PeekCell(ARow, ACol)) return CellReadOnly(c);
    // An empty slot has no flag of its own, so only the rules of the grid, the field and the row
    // apply.
    bool readOnly = !FOptions.Contains(agoEditing) || DataCellReadOnly(ARow, ACol) || CellIsReadOnly(ARow, ACol);
    if (OnGetReadOnly) OnGetReadOnly(this, ARow, ACol, readOnly);
    return readOnly;
}

bool TCustomRyxGrid::CellReadOnly(TCellInfo* Cell) {
    if (!Cell) return true;
    const Integer r = Cell->GetRow(), c = Cell->GetCol();
    bool readOnly = Cell->GetReadOnly() || !FOptions.Contains(agoEditing) || DataCellReadOnly(r, c) ||
                    CellIsReadOnly(r, c);
    // The event comes last and sees the answer so far; it can lift a restriction as well as add
    // one.
    if (OnGetReadOnly) OnGetReadOnly(this, r, c, readOnly);
    return readOnly;
}

TAlignment TCustomRyxGrid::GetDefaultAlignment(Integer, Integer ACol) const {
    const TRyxColumn* c = Columns(ACol);
    return c ? c->GetAlignment() : taLeftJustify;
}

// The master field is asked first, the body field only when there is none. Without a field the
// column's type stands, whatever its checked values are.
TCellType TCustomRyxGrid::GetDefaultCellType(Integer ARow, Integer ACol) const {
    const TRyxColumn* c = Columns(ACol);
    const TCellType own = c ? c->GetCellType() : ctEdit;
    TField* f = MasterDBField(ARow, ACol);
    if (!f && IsBodyDBCell(ARow, ACol)) f = TBoundFields(*this).BodyField(ACol);
    if (!f) return own;
    // Tested before the date: a bound column whose checked and unchecked values differ becomes a
    // check box for any type of field.
    if (TBoundFields(*this).FieldIsBoolean(f) || (c && c->GetValueChecked() != c->GetValueUnChecked()))
        return ctCheckBox;
    if (TBoundFields(*this).FieldIsDate(f)) return ctDate;
    return own;
}

/// \details An empty slot of a bound Boolean field is a ctCheckBox, of a date field a ctDate.
TCellType TCustomRyxGrid::GetCellType(Integer ARow, Integer ACol) const {
    if (TCellInfo* c = PeekCell(ARow, ACol)) return c->GetCellType();
    return GetDefaultCellType(ARow, ACol);
}

TColor TCustomRyxGrid::GetCellBackColor(Integer ARow, Integer ACol) const {
    // The range check comes first because the last line uses the column without testing it. An
    // empty slot shows its column's colour.
    if (ErrorRowCol(ARow, ACol)) return GetColor();
    if (TCellInfo* c = PeekCell(ARow, ACol)) return c->GetBackColor();
    return Columns(ACol)->GetBackColor();
}

namespace {

// glHidden ends the question at once; glDecide leaves the line to the cell and the event.
enum TGroupLine { glHidden, glDecide };

}  // namespace

// In a grouped column inside the group rows the row record decides first whether the line
// exists at all; then the cell's own line, then an override.
static bool CellLine(TCustomRyxGrid* G, Integer ARow, Integer ACol, bool Top, TCellData* Data,
                     const std::function<TGroupLine(const TRowInfo&, Integer)>& Group, bool InGroup) {
    // A position outside the grid counts as having its line.
    if (G->ErrorRowCol(ARow, ACol)) return true;
    if (InGroup) {
        // The record is used without a test: both callers set InGroup only for a position inside
        // the grid.
        const TRowInfo& r = *G->GetRowInfo(ARow);
        if (Group(r, r.GroupedCol - 1) == glHidden) return false;
    }
    bool result = true;
    if (TCellInfo* c = G->PeekCell(ARow, ACol)) result = Top ? c->InternalTopLine() : c->InternalBottomLine();
    if (G->OnGetCellData) {
        // The data object is shared by all calls, so it is reset first; otherwise a line set for
        // an earlier cell could be taken for this one.
        Data->Init();
        G->OnGetCellData(G, ARow, ACol, Data);
        if (Data->TestSet(Top ? cdTopLine : cdBottomLine)) result = Top ? Data->GetTopLine() : Data->GetBottomLine();
    }
    return result;
}

bool TCustomRyxGrid::GetCellTopLine(Integer ARow, Integer ACol) {
    const TRyxColumn* col = Columns(ACol);
    const bool inGroup = !ErrorRowCol(ARow, ACol) && col && col->FColGrouped && TCellState(*this).InGroupRows(ARow);
    // G is the grouped column of the row, counted from 0. For G = 2 a header hides the top line in
    // columns 0 and 1, a footer in columns 0 to 2, and an ordinary row in every grouped column.
    return CellLine(this, ARow, ACol, true, FTempCellData.get(), [ACol](const TRowInfo& R, Integer G) {
        switch (R.RowType) {
            case 0: return glHidden;
            case 1: return ACol < G ? glHidden : glDecide;
            case 2: return ACol <= G ? glHidden : glDecide;
            default: return glDecide;
        }
    }, inGroup);
}

bool TCustomRyxGrid::GetCellBottomLine(Integer ARow, Integer ACol) {
    const TRyxColumn* col = Columns(ACol);
    const bool inGroup = !ErrorRowCol(ARow, ACol) && col && col->FColGrouped && TCellState(*this).InGroupRows(ARow);
    return CellLine(this, ARow, ACol, false, FTempCellData.get(), [ACol](const TRowInfo& R, Integer G) {
        // Checked before the row type, so it overrides every hiding rule below. The value counts
        // from 1: with Reserved = 2, columns 1 and up keep the line.
        if (R.Reserved > 0 && ACol >= R.Reserved - 1) return glDecide;
        switch (R.RowType) {
            case 0: return glHidden;
            case 1:
                if (ACol < G) return glHidden;
                // In its own column an open header, with bit 0 set, hides the bottom line and so
                // joins the rows under it; a closed one leaves the line to the cell.
                if (ACol == G) return (R.State & 1) == 0 ? glDecide : glHidden;
                return glDecide;
            // Unlike the top line, the footer's own column is not hidden here, so the grouped
            // block can be closed at its lower edge.
            case 2: return ACol < G ? glHidden : glDecide;
            default: return glDecide;
        }
    }, inGroup);
}

bool TCustomRyxGrid::IsStringValue(const Variant& V) {
    return V.Type() == varOleStr || V.Type() == varString;
}

/// \details Group header, footer and total rows are left out.
Integer TCustomRyxGrid::RealRows() const {
    // While grouped, rows are counted by a record number above 0, which takes a pass over all of
    // them.
    if (!GetGrouped()) return FRows;
    Integer n = 0;
    for (const TRowInfo& r : FRowHeights)
        if (r.DBRecNo > 0) ++n;
    return n;
}

TColor TCustomRyxGrid::GetCellDrawColor(TCellInfo* Cell) {
    if (!Cell) return HandleAllocated() ? GetCanvas()->GetBrush()->GetColor() : GetColor();
    // Three sources in rising order: the cell's colour, OnDrawCellColor for ordinary rows only,
    // then OnGetCellData, which wins if it sets a background.
    TColor color = Cell->GetBackColor();
    const TRowInfo* r = GetRowInfo(Cell->GetRow());
    if (OnDrawCellColor && r && r->RowType == 0) OnDrawCellColor(this, Cell->GetRow(), Cell->GetCol(), color);
    if (OnGetCellData) {
        FTempCellData->Init();
        OnGetCellData(this, Cell->GetRow(), Cell->GetCol(), FTempCellData.get());
        if (FTempCellData->TestSet(cdBackColor)) color = FTempCellData->GetBackColor();
    }
    return color;
}

TColor TCustomRyxGrid::GetTransColor(TColor Color) const {
    // The colour shown, system colours resolved, blended with the focus colour's channels.
    const COLORREF c = ColorToRGB(Color);
    auto mix = [](uint32_t A, Byte B) {
        // Four tenths of the cell and six tenths of the focus colour: channels of 100 and 200 give
        // 160. The mask lets the caller pass the shifted colour with higher channels still in it.
        const Int64 v = Round(0.4 * static_cast<double>(A & 0xFF) + 0.6 * static_cast<double>(B));
        return static_cast<uint32_t>(std::clamp<Int64>(v, 0, 255));
    };
    return static_cast<TColor>(mix(c, FRValue) | (mix(c >> 8, FGValue) << 8) | (mix(c >> 16, FBValue) << 16));
}

// The two queries share one test; the last argument is false for the preceding column and true for
// the preceding row.
bool TCustomRyxGrid::PrecedingCol3D(Integer ARow, Integer ACol) {
    return TPaintSteps(*this).Painter().Preceding3D(ARow, ACol, false);
}

bool TCustomRyxGrid::PrecedingRow3D(Integer ARow, Integer ACol) {
    return TPaintSteps(*this).Painter().Preceding3D(ARow, ACol, true);
}

// --- Focus, row selection, fields, height re-layout ----------------------------------------------------

void TCustomRyxGrid::TSelecting::InternalSetRow(TCustomRyxGrid& G, bool Flag) {
    if (G.FCol == -1) return;
    // Called while the focus index still names the old cell; the next line overwrites it.
    G.RestoreFocus();
    G.FFocusIndex = G.FRow * G.FCols + G.FCol;
    // Reading both back from the index validates them: in a grid of 5 rows, FRow = 5 gives an
    // index past the end and comes back as -1.
    G.FCol = G.GetCol();
    G.FRow = G.GetRow();
    if (G.GetEditorMode()) G.HideEditor();
    if (!Flag || !G.HandleAllocated()) return;
    if (G.FOptions.Contains(agoAlwaysShowEditor)) {
        // With the editor always showing, a focus rectangle is drawn only for a read-only cell.
        // Without that option just check boxes and radio buttons get one here, and an empty slot
        // gets none.
        if (G.GetCellReadOnly(G.FRow, G.FCol)) {
            G.FSaveIndex = -1;
            G.DrawFocusRect(G.GetCanvas());
        }
    } else if (TCellInfo* c = G.PeekCell(G.FRow, G.FCol)) {
        const TCellType t = c->GetCellType();
        if (t == ctCheckBox || t == ctRadioButton) {
            G.FSaveIndex = -1;
            G.DrawFocusRect(G.GetCanvas());
        }
    }
}

void TCustomRyxGrid::TSelecting::SelectRow(TCustomRyxGrid& G) {
    if (!G.FOptions.Contains(agoRowSelect)) return;
    // The old selection is cleared before the new corners are stored, since they replace the
    // fields that describe it.
    InternalClearSelection(G);
    if (!G.ErrorRowCol(G.FRow, G.FCol)) {
        // The corners come from the answer to the whole-row request, while FOldSelectionArea keeps
        // the plain row as requested.
        const TCellArea a = G.InternalGetSelection(G.FRow, 0, G.FRow, G.FCols - 1);
        G.FMultiSelBegin = RowCol(a.Row1, a.Col1);
        G.FMultiSelEnd = RowCol(a.Row2, a.Col2);
        G.FOldSelectionArea = {G.FRow, 0, G.FRow, G.FCols - 1};
    } else {
        G.FMultiSelBegin = G.FMultiSelEnd = RowCol(-1, -1);
    }
    G.OldMinMoveSelRowCol = G.FMultiSelBegin;
    G.OldMaxMoveSelRowCol = G.FMultiSelEnd;
    // Without a valid cell the selection is now empty, so the state stays as it is and nothing is
    // repainted here.
    if (G.FMultiSelBegin.Row == -1) return;
    G.State = gsSelection;
    if (!G.HandleAllocated()) return;
    G.FInvalidating = true;
    const TRect s = G.GetSelRect();
    // Two pixels are added on every side so that what is drawn just outside the selection is
    // renewed too: 10, 20, 110, 40 becomes 8, 18, 112, 42.
    const TRect r = TRepaintRequests::GetRectInClient(G, Rect(s.Left - 2, s.Top - 2, s.Right + 2, s.Bottom + 2));
    if (!r.IsEmpty()) tarvex::InvalidateRect(G.FHandle, &r, FALSE);
    G.FInvalidating = false;
}

void TCustomRyxGrid::UpdateFields() {
    for (Integer i = 0; i < FCols; ++i) {
        TRyxColumn* c = Columns(i);
        // Looks each field up again by name and stores it in the column; to be repeated when the
        // fields change, as the stored pointers do not follow by themselves.
        c->FField = TBoundFields(*this).BodyFieldByName(c->GetFieldName());
    }
}

// Layout comes first and always: sheet size, view region and, if page lines are shown, the pages.
// Painting follows only outside an update bracket and for a visible grid with a window.
void TCustomRyxGrid::TSizing::CalHeight(TCustomRyxGrid& G, Integer ARow) {
    TSizing::ResizeSheet(G, false, true);
    G.CalViewRegion();
    if (G.FShowPagesLine) G.GetPages();
    if (G.FUpdateCount == 0 && G.GetVisible() && G.HandleAllocated()) {
        G.UpdateTitlePanelSize();
        // Rows above ARow do not move, so the repaint starts at its upper edge and runs to the
        // bottom of the control.
        const TRect r = Rect(0, G.GetMinRowsH(ARow - 1) + G.FTopMargin + G.FTopOff, G.GetWidth(), G.GetHeight());
        G.UpdatePanelRect(ptRowTitles, r);
        // Redrawing is switched on before the area is invalidated, because a window with redrawing
        // off would not be painted.
        SendMessage(G.FHandle, WM_SETREDRAW, 1, 0);
        G.InvalidateRect(r, false);
    }
    // Outside the condition, so embedded controls are moved even during an update bracket.
    G.UpdateControlPos();
}

}  // namespace tarvex
