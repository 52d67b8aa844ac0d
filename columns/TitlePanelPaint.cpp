// The title panels' painting: column letters with small index numbers (gtExcel) or
// captions (gtGrid), row numbers, the corner, the area after the last column or row, the
// sort mark, the filter buttons, the selected face of wholly selected rows and columns and
// the pressed look of a held title. Every title cell's face is DrawTitleCell's.
#include <algorithm>

#include "../cells/CellInfo.h"
#include "../cells/CellReference.h"
#include "DragControl.h"
#include "InnerPanel.h"
#include "RyxColumn.h"
#include "../platform/vcl/ClipGuard.h"
#include "../grid/GridCellSupport.h"
#include "../grid/GridTitleSupport.h"
#include "../grid/RyxGrid.h"
#include "../grid/TextOutput.h"
#include "../grid/TitleCell.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/user/User.h"
#include "../platform/vcl/Graphics.h"
#include "../platform/vcl/Menus.h"

namespace tarvex {

namespace {

// Paints one title panel from the grid's current state and keeps no picture of its own. Paint
// draws the frozen titles, then the scrolled ones under a narrowed clip, then the last title with
// the empty area behind it, and lays the pressed frame on top. The title functions get their spans
// from GetCellRect and ask BoldText, WholeColSelected and WholeRowSelected how a title should
// look. FDowned, FDownPoint, FDownFilter and the pressed indexes come from the mouse handlers, so
// a repaint in the middle of a press shows the same state.
constexpr TColor PressedGrey = 0x808080;

// Whether the span Lo..Hi (Hi exclusive) shows within 0..Extent: a title is drawn by its own
// axis alone, wherever row 0 or column 0 is scrolled to.
bool Shows(int Lo, int Hi, int Extent) { return Lo < Hi && Lo < Extent && Hi > 0; }

}  // namespace

TInnerPanel::TInnerPanel(TCustomRyxGrid* AGrid, TTitlePanelType AType)
    : TCustomControl(AGrid),
      FOwner(AGrid),
      FType(AType),
      FFilterUpBmp(std::make_unique<TBitmap>()),
      FFilterDownBmp(std::make_unique<TBitmap>()),
      FFilteredUpBmp(std::make_unique<TBitmap>()),
      FFilteredDownBmp(std::make_unique<TBitmap>()) {
    SetCaption(WideString());
    // Two pairs, for unfiltered and filtered columns, each with a raised and a pressed picture.
    // The mouse code measures the button by FFilterDownBmp alone, so the other three are expected
    // to have its size.
    FFilterUpBmp->LoadFromResourceName(nullptr, u"FilterUp");
    FFilterDownBmp->LoadFromResourceName(nullptr, u"FilterDown");
    FFilteredUpBmp->LoadFromResourceName(nullptr, u"FilteredUp");
    FFilteredDownBmp->LoadFromResourceName(nullptr, u"FilteredDown");
}

// Defaulted here, where Graphics.h is included, because unique_ptr needs the complete TBitmap to
// delete it.
TInnerPanel::~TInnerPanel() = default;

// Goes through screen coordinates, since panel and grid are separate windows with their own
// origins. With a title height of 20, Y 30 in the row panel is Y 50 in the grid.
TPoint TInnerPanel::PanelToGrid(TPoint P) { return FOwner->ScreenToClient(ClientToScreen(P)); }

// --- What a title shows ------------------------------------------------------------------------------

int TInnerPanel::GetTextTopOff() const { return FOwner->HasOption(agoShowColIndex) ? 4 : 0; }

// Null means no arrow: sorting is off or another column is marked. A marked index of -1 matches no
// column.
TBitmap* TInnerPanel::GetSortBmp(int ACol) const {
    if (!FOwner->HasOption(agoSorting) || FOwner->GetSortingColIndex() != ACol) return nullptr;
    return FOwner->GetSortingColASC() ? FOwner->TitleSupport().GetSortUpBmp() : FOwner->TitleSupport().GetSortDownBmp();
}

// Null means no button. A column without a record counts as unfiltered. The pictures stay owned by
// the panel.
TBitmap* TInnerPanel::GetFilterBmp(int ACol) const {
    if (!FOwner->HasOption(agoShowFilter)) return nullptr;
    const TRyxColumn* column = FOwner->Columns(ACol);
    const bool filtered = column && column->FilterType != ftAll;
    if (filtered) return FDownFilter ? FFilteredDownBmp.get() : FFilteredUpBmp.get();
    return FDownFilter ? FFilterDownBmp.get() : FFilterUpBmp.get();
}

// Tells whether a title belongs to the focused cell or to the selection. Without a focused cell
// the answer is false, even where a selection exists.
bool TInnerPanel::BoldText(int ARow, int ACol, TTitlePanelType Panel) const {
    const Integer row = FOwner->GetRealRow(), col = FOwner->GetRealCol();
    if (row < 0 || col < 0 || FOwner->GetGridType() == gtInvoice) return false;
    TCellInfo* cell = FOwner->PeekCell(row, col);
    // A cell that is not drawn itself lies under a merged one, so the merged cell is taken in its
    // place and its full span counts. Merged from row 2 over 3 rows, it makes the titles of rows 2
    // to 4 bold.
    if (cell && !cell->GetNeedDraw()) cell = FOwner->PeekCell(cell->GetMergeRow(), cell->GetMergeCol());
    // Where no cell record exists, the focus is treated as one plain cell.
    const Integer r = cell ? cell->GetRow() : row, c = cell ? cell->GetCol() : col;
    const Integer rows = cell ? cell->GetRows() : 1, cols = cell ? cell->GetCols() : 1;
    const TCellArea sel = FOwner->GetSelectionArea();
    // A single -1 among the four bounds is enough to mean that nothing is selected.
    const bool noSelection = sel.Row1 == -1 || sel.Col1 == -1 || sel.Row2 == -1 || sel.Col2 == -1;
    if (Panel == ptRowTitles) {
        if (!FOwner->GetLeftPanel()) return false;
        if (ARow >= r && ARow <= r + rows - 1) return true;
        return !noSelection && sel.Row1 <= ARow && ARow <= sel.Row2;
    }
    if (Panel == ptColumnTitles) {
        if (!FOwner->GetTopPanel()) return false;
        if (ACol >= c && ACol <= c + cols - 1) return true;
        return !noSelection && sel.Col1 <= ACol && ACol <= sel.Col2;
    }
    return false;
}

// Goes by the extent of the selection, however it was made: with 10 rows it must run from row 0 to
// row 9. An empty selection fails at Row1 == 0.
bool TInnerPanel::WholeColSelected(int ACol) const {
    const TCellArea s = FOwner->GetSelectionArea();
    return FOwner->HasOption(agoAutoSelectCol) && s.Col1 <= ACol && ACol <= s.Col2 && s.Row1 == 0 &&
           s.Row2 == FOwner->GetRows() - 1;
}

// The counterpart for rows: the selection must reach from column 0 to the last column.
bool TInnerPanel::WholeRowSelected(int ARow) const {
    const TCellArea s = FOwner->GetSelectionArea();
    return FOwner->HasOption(agoAutoSelectRow) && s.Row1 <= ARow && ARow <= s.Row2 && s.Col1 == 0 &&
           s.Col2 == FOwner->GetCols() - 1;
}

// --- Drawing titles ----------------------------------------------------------------------------------

void TInnerPanel::FillBack(TCanvas* Canvas, const TRect& Area) {
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(FOwner->GetBackColor());
    Canvas->FillRect(Area);
    // Comes after the fill, which would otherwise paint over what is put in this area.
    TCustomRyxGrid::TCellSupport(*FOwner).CopyTitleDrawing(this, Canvas, Area);
}

void TInnerPanel::DrawSmallText(const TRect& Rect, int ACol) {
    if (!FOwner->HasOption(agoShowColIndex)) return;
    TCanvas* canvas = GetCanvas();
    TFont* font = canvas->GetFont();
    // The canvas font is shared with later drawing, so its size and name are saved here and put
    // back at the end.
    const int size = font->GetSize();
    const WideString name = font->GetName();
    font->SetSize(6);
    font->SetName(u"Small Fonts");
    // A clear brush leaves the title's face visible behind the number.
    canvas->GetBrush()->SetStyle(bsClear);
    CanvasTextRect(canvas, Rect, Rect.Left + 2, Rect.Top, IntToStr(ACol + 1));
    font->SetSize(size);
    font->SetName(name);
}

void TInnerPanel::DrawColumnTitle(int ACol, const TRect& T, bool IsExcelTitle) {
    TRyxColumn* column = FOwner->Columns(ACol);
    if (!column) return;
    TRyxColumnTitle* title = column->GetTitle();
    TCanvas* canvas = GetCanvas();
    const bool bold = BoldText(0, ACol, ptColumnTitles);
    // Callers pass the cell's left edge and its right edge less one; this shifts both by one. A
    // cell from 100 to 180 arrives as 100 to 179 and is drawn as 101 to 180, the span the pressed
    // frame uses.
    const TRect r{T.Left + 1, T.Top, T.Right + 1, T.Bottom};
    if (IsExcelTitle) {
        // The letters are centred and lowered by GetTextTopOff to leave room for the index number,
        // whereas a caption below keeps its own alignment and no offset.
        DrawTitleCell(FOwner, this, canvas, FOwner->GetTitleLineColor(), r, FOwner->ColToText(ACol), GetTextTopOff(), bold,
                      taCenter, title->GetFont(), GetSortBmp(ACol), title->GetColor(), GetFilterBmp(ACol),
                      WholeColSelected(ACol), true, TColor(-1));
        // Has to follow the face, which would cover the number.
        DrawSmallText(T, ACol);
    } else {
        DrawTitleCell(FOwner, this, canvas, FOwner->GetTitleLineColor(), r, title->GetCaption(), 0, bold,
                      title->GetAlignment(), title->GetFont(), GetSortBmp(ACol), title->GetColor(), GetFilterBmp(ACol),
                      WholeColSelected(ACol), true, TColor(-1));
    }
}

void TInnerPanel::DrawTopCell(int ACol) {
    if (ACol < 0 || ACol >= FOwner->GetCols()) return;
    // Row 0 serves only for the horizontal span; the vertical one is the title height.
    const TRect R = FOwner->GetCellRect(0, ACol);
    if (!Shows(R.Left, R.Right, FOwner->GetClientWidth())) return;
    DrawColumnTitle(ACol, TRect{R.Left, 0, R.Right - 1, FOwner->GetTitleHeight()}, FOwner->GetGridType() == gtExcel);
}

void TInnerPanel::DrawLeftCell(int ARow) {
    if (ARow < 0 || ARow >= FOwner->GetRows()) return;
    const TRect R = FOwner->GetCellRect(ARow, 0);
    if (!Shows(R.Top, R.Bottom, FOwner->GetClientHeight())) return;
    // Cell positions include the column titles above, which this panel does not, so their height
    // is taken off below.
    const int th = FOwner->GetTitleHeight();
    DrawTitleCell(FOwner, this, GetCanvas(), FOwner->GetTitleLineColor(),
                  TRect{0, R.Top + 1 - th, FOwner->GetTitleWidth(), R.Bottom - th}, IntToStr(ARow + 1), 0,
                  BoldText(ARow, 0, ptRowTitles), taCenter, FOwner->GetFont(), nullptr, FOwner->GetTitleColor(), nullptr,
                  WholeRowSelected(ARow), false, TColor(-1));
}

// Draws the last title again together with what only it needs: the closing line on its right and
// the background up to the panel's edge.
void TInnerPanel::DrawLastCol(bool IsExcelTitle) {
    const int last = FOwner->GetCols() - 1;
    if (last < 0) return;
    const TRect R = FOwner->GetCellRect(0, last);
    const TRect T{R.Left, 0, R.Right - 1, FOwner->GetTitleHeight()};
    // The last column starts beyond the panel, so there is no empty area to fill either.
    if (T.Left + 1 > GetWidth()) return;
    DrawColumnTitle(last, T, IsExcelTitle);
    TCanvas* canvas = GetCanvas();
    canvas->GetPen()->SetColor(FOwner->GetTitleLineColor());
    // For a cell ending at 180 the line stands at 180 and the background starts at 181, so the
    // fill does not erase the line.
    canvas->MoveTo(T.Right + 1, T.Top);
    canvas->LineTo(T.Right + 1, T.Bottom);
    FillBack(canvas, TRect{T.Right + 2, 0, GetWidth(), GetHeight()});
}

void TInnerPanel::DrawLastRow() {
    const int rows = FOwner->GetRows(), cols = FOwner->GetCols();
    if (rows < 1) return;
    const int th = FOwner->GetTitleHeight(), tw = FOwner->GetTitleWidth();
    TCanvas* canvas = GetCanvas();
    const TCellArea s = FOwner->GetSelectionArea();
    const bool all = s.Row1 == 0 && s.Col1 == 0 && s.Row2 == rows - 1 && s.Col2 == cols - 1;
    // With the whole grid selected this edge turns white, as does the line DrawLeftTopCorner draws
    // under the corner.
    canvas->GetPen()->SetColor(all ? TColor(0xFFFFFF) : FOwner->GetTitleLineColor());
    canvas->MoveTo(0, 0);
    canvas->LineTo(tw + 1, 0);
    const TRect R = FOwner->GetCellRect(rows - 1, 0);
    const TRect T{0, R.Top, tw, R.Bottom - 1};
    // The last row is still below the panel; only the top line was needed.
    if (T.Top + 1 - th > GetHeight()) return;
    FillBack(canvas, TRect{0, T.Top + 1 - th, GetWidth(), FOwner->GetGridHeight()});
    // One pixel taller than DrawLeftCell makes the other titles, to reach the closing line. With a
    // title height of 20, a cell from 60 to 80 gives a face from 41 to 61, the line at 60 and
    // background from 61.
    DrawTitleCell(FOwner, this, canvas, FOwner->GetTitleLineColor(),
                  TRect{T.Left, T.Top + 1 - th, T.Right, T.Bottom - th + 2}, IntToStr(rows), 0,
                  BoldText(rows - 1, 0, ptRowTitles), taCenter, FOwner->GetFont(), nullptr, FOwner->GetTitleColor(), nullptr,
                  WholeRowSelected(rows - 1), false, TColor(-1));
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(FOwner->GetBackColor());
    canvas->GetPen()->SetColor(FOwner->GetTitleLineColor());
    canvas->MoveTo(0, T.Bottom - th + 1);
    canvas->LineTo(T.Right, T.Bottom - th + 1);
    FillBack(canvas, TRect{0, T.Bottom - th + 2, GetWidth(), GetHeight()});
}

void TInnerPanel::DrawLeftTopCorner() {
    const int rows = FOwner->GetRows(), cols = FOwner->GetCols();
    const int th = FOwner->GetTitleHeight(), tw = FOwner->GetTitleWidth();
    const TCellArea s = FOwner->GetSelectionArea();
    // The counts are tested as well, since without rows or columns the last index would be -1, the
    // value that stands for no selection.
    const bool all = rows > 0 && cols > 0 && s.Row1 == 0 && s.Col1 == 0 && s.Row2 == rows - 1 && s.Col2 == cols - 1;
    TCanvas* canvas = GetCanvas();
    DrawTitleCell(FOwner, this, canvas, FOwner->GetTitleLineColor(), TRect{0, 0, tw, th}, WideString(), 0, false,
                  taCenter, nullptr, nullptr, FOwner->GetTitleColor(), nullptr, all, true, TColor(-1));
    if (all) {
        canvas->GetPen()->SetColor(TColor(0xFFFFFF));
        canvas->MoveTo(0, th);
        canvas->LineTo(tw, th);
    }
}

// Draws a sunken frame in one path: the dark left and top edges first, then the white right and
// bottom ones. The focused title gets a thin black edge, another title a thicker grey one.
void TInnerPanel::DrawPressed(TCanvas* Canvas, const TRect& Cell, bool Focused) {
    TPen* pen = Canvas->GetPen();
    pen->SetWidth(Focused ? 1 : 2);
    pen->SetColor(Focused ? TColor(0) : PressedGrey);
    Canvas->MoveTo(Cell.Left, Cell.Bottom);
    Canvas->LineTo(Cell.Left, Cell.Top);
    Canvas->LineTo(Cell.Right, Cell.Top);
    pen->SetWidth(1);
    pen->SetColor(TColor(0xFFFFFF));
    Canvas->LineTo(Cell.Right, Cell.Bottom);
    // LineTo leaves out its end point, so the line goes one pixel further to fill the corner at
    // Cell.Left.
    Canvas->LineTo(Cell.Left - 1, Cell.Bottom);
}

void TInnerPanel::DrawTopButtonDown() {
    const TPoint p = PanelToGrid(FDownPoint);
    Integer row = -1, col = -1;
    FOwner->RealCellFromPoint(p, row, col);
    // The frame is drawn only while the pressed point still lies on the pressed column, which
    // scrolling can change. A wholly selected column keeps its selected face instead.
    if (p.X <= FOwner->GetTitleWidth() || col != FDownCol || col < 0 || WholeColSelected(col)) return;
    const TRect R = FOwner->GetCellRect(0, col);
    DrawPressed(GetCanvas(), TRect{R.Left + 1, 0, R.Right, FOwner->GetTitleHeight()}, FOwner->GetRealCol() == FDownCol);
}

void TInnerPanel::DrawLeftButtonDown() {
    const TPoint p = PanelToGrid(FDownPoint);
    Integer row = -1, col = -1;
    FOwner->RealCellFromPoint(p, row, col);
    // The same test for rows: a frame appears only on the pressed row, and not on a wholly
    // selected one.
    if (row != FDownRow || row < 0 || WholeRowSelected(row)) return;
    const TRect R = FOwner->GetCellRect(row, 0);
    const int th = FOwner->GetTitleHeight();
    DrawPressed(GetCanvas(), TRect{0, R.Top + 1 - th, FOwner->GetTitleWidth(), R.Bottom - th},
                FOwner->GetRealRow() == FDownRow);
}

void TInnerPanel::Paint() {
    TCanvas* canvas = GetCanvas();
    const TGridType type = FOwner->GetGridType();
    if (type != gtInvoice) {
        const int rows = FOwner->GetRows(), cols = FOwner->GetCols();
        // Without cells there is no title to measure, so the panel is plain background and the
        // pressed frame is skipped as well.
        if (rows < 1 || cols < 1) {
            FillBack(canvas, GetClientRect());
            return;
        }
        const int fixRows = FOwner->GetFixRowCount(), fixCols = FOwner->GetFixColCount();
        const TRowCol fixEnd = FOwner->TitleSupport().GetFixRightBottom();
        HDC dc = canvas->GetHandle();
        if (FType == ptRowTitles) {
            TClipGuard clip(dc);
            if (fixRows > 0) {
                for (int r = 0; r <= fixEnd.Row && r < rows; ++r) DrawLeftCell(r);
                // Scrolled rows pass under the frozen ones, never over their numbers.
                const TRect R = FOwner->GetCellRect(fixRows - 1, 0);
                // The frozen titles are already drawn; from here on, drawing is held below their
                // bottom edge, which also covers DrawLastRow.
                clip.Narrow(TRect{0, R.Bottom - FOwner->GetTitleHeight(), GetWidth(), GetHeight()});
            }
            // Starts after the frozen rows and goes one row past the bottom one, which Shows drops
            // when it is out of view. The last row is left to DrawLastRow. With 100 rows, 2 frozen
            // and rows 10 to 30 in view, this runs from 10 to 31.
            for (int r = std::max(FOwner->GetTopRow(), fixRows); r <= std::min(FOwner->GetBottomRow() + 1, rows - 2); ++r)
                DrawLeftCell(r);
            DrawLastRow();
        } else {
            // Drawn before the clip is narrowed, which would cut the corner off.
            DrawLeftTopCorner();
            const bool excel = type == gtExcel;
            TClipGuard clip(dc);
            if (fixCols > 0) {
                const TRect R = FOwner->GetCellRect(0, fixCols - 1);
                {
                    // Keeps a wide frozen title from spilling over the scrolled ones. The block
                    // ends this guard before the outer clip is narrowed to the opposite side.
                    TClipGuard fixed(dc, TRect{0, 0, R.Right + 1, FOwner->GetTitleHeight() + 1});
                    for (int c = 0; c <= fixEnd.Col && c < cols; ++c) DrawTopCell(c);
                }
                clip.Narrow(TRect{R.Right, 0, GetWidth(), GetHeight()});
            }
            // Unlike the rows, this range may include the last column; DrawLastCol then repaints
            // it and adds the line and background.
            for (int c = std::max(FOwner->GetLeftCol(), fixCols); c <= std::min(FOwner->GetRightCol() + 1, cols - 1); ++c)
                DrawTopCell(c);
            DrawLastCol(excel);
        }
    }
    // Comes last because the title faces would cover the frame.
    if (FDowned) {
        if (FType == ptRowTitles) DrawLeftButtonDown();
        else DrawTopButtonDown();
    }
}

}  // namespace tarvex
