// A title panel of the grid: ptColumnTitles along the top, ptRowTitles along the left. A
// child window of gtExcel and gtGrid grids. It draws the titles (letters with small index
// numbers or captions, row numbers, the corner, the sort mark and the filter buttons, the
// selected and pressed looks), turns presses on it into sizing, selecting, sorting, filtering
// and drag-moving, and hands every other press, move and release to the grid's own mouse
// handling.
#pragma once

#include <memory>

#include "../grid/GridTypes.h"
#include "../platform/vcl/Controls.h"

namespace tarvex {

class TCustomRyxGrid;
class TRyxColumn;
class TPopupMenu;
class TBitmap;
class TDragControl;

class TInnerPanel : public TCustomControl {
public:
    TInnerPanel(TCustomRyxGrid* AGrid, TTitlePanelType AType);
    ~TInnerPanel() override;
    TCustomRyxGrid* GetGrid() const { return FOwner; }
    TTitlePanelType GetPanelType() const { return FType; }

    // --- Painting ------------------------------------------------------------------------------
    // The grid's paint draws the title cells of what it draws, through these.
    void DrawLeftTopCorner();
    void DrawLeftCell(int ARow);
    void DrawTopCell(int ACol);
    void DrawLastCol(bool IsExcelTitle);
    void DrawLastRow();
    void DrawTopButtonDown();
    void DrawLeftButtonDown();
    // The column number counted from 1 in small print at the title's top-left corner.
    void DrawSmallText(const TRect& Rect, int ACol);
    // Room above the column letters for the small number: 4 with agoShowColIndex.
    int GetTextTopOff() const;
    TBitmap* GetSortBmp(int ACol) const;
    TBitmap* GetFilterBmp(int ACol) const;
    // Whether the title of row ARow (ptRowTitles) or column ACol (ptColumnTitles) is drawn bold: the
    // focused cell's span or the multi-selection covers it.
    bool BoldText(int ARow, int ACol, TTitlePanelType Panel) const;
    bool WholeColSelected(int ACol) const;
    bool WholeRowSelected(int ARow) const;
    // A title button is held down.
    bool GetDowned() const { return FDowned; }
    // The grid paints the panels itself while an update bracket holds its own sheet still.
    void Paint() override;

    // --- Mouse ------------------------------------------------------------------------------------
    // The sort mark moves to ACol (ascending or not) without sorting.
    void SortCol(int ACol, bool Asc);
    int GetDownCol() const { return FDownCol; }
    int GetDownRow() const { return FDownRow; }
    bool GetStarted() const { return FStarted; }

    // --- Filter menu ------------------------------------------------------------------------------
    // Makes the menu and its five items once.
    void CreateMenus();
    void ClickMenu(TObject* Sender);
    // Runs the Top 10 (Kind 1) or custom (Kind 2) dialog for the column; true when the user
    // confirmed and the column's settings were taken.
    bool GetCustomFilter(TRyxColumn* Column, int Kind);
    TPopupMenu* GetPopupMenu() const { return FPopupMenu; }

    // --- Drag-moving ------------------------------------------------------------------------------
    // Makes the arrow window on first use.
    void CheckDragControl();
    // Places the arrow at the dragged title's corner and shows it.
    void DrawMoveLine();
    TDragControl* GetDragControl() const { return FDrag; }

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Click() override;
    void DblClick() override;
    void WMSetCursor(TWMSetCursor& Message) override;
    void WMNCHitTest(TWMNCHitTest& Message) override;
    void WMContextMenu(TMessage& Message) override;

private:
    // The title background over an area the panel filled with the grid's back colour.
    void FillBack(TCanvas* Canvas, const TRect& Area);
    // One column title on the top panel at T (its right line included), as the top cell and
    // the last column draw it.
    void DrawColumnTitle(int ACol, const TRect& T, bool IsExcelTitle);
    // The pressed look of the title cell (L, T, R, B): Focused draws a thin black edge.
    void DrawPressed(TCanvas* Canvas, const TRect& Cell, bool Focused);
    // The drag-move ends: the arrow goes and the column or row moves where it was dropped.
    void EndDragMove(int X, int Y);
    TPoint PanelToGrid(TPoint P);

    TCustomRyxGrid* FOwner;
    TTitlePanelType FType;
    TPoint FDownPoint{-1, -1};
    int FDownRow = -1;
    int FDownCol = -1;
    int FilterDownCol = -1;
    bool FDowned = false;
    TPoint FMovePoint{-1, -1};
    bool FDownFilter = false;
    TPoint FOldDrawPoint{-1, -1};
    TPoint FCurrPoint{-1, -1};
    bool FStarted = false;
    TDragControl* FDrag = nullptr;   // owned as a component of the panel
    std::unique_ptr<TBitmap> FFilterUpBmp, FFilterDownBmp, FFilteredUpBmp, FFilteredDownBmp;
    TPopupMenu* FPopupMenu = nullptr;   // owned as a component of the panel
};

}  // namespace tarvex
