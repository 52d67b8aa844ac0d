// The steps of the grid's mouse handlers (GridMouse.cpp), the cells' hint (GridCellHint.cpp)
// and the hit tests of the sizing borders (GridSizingHitTest.cpp). Made on the spot over the
// grid, holding nothing of its own; the title panels' presses use the sizing steps too
// (columns/TitlePanelSupport.cpp).
#pragma once

#include "RyxGrid.h"

namespace tarvex {

class TCustomRyxGrid::TMouseSteps {
public:
    explicit TMouseSteps(TCustomRyxGrid& Grid) : G(Grid) {}

    // ===== Presses, releases and the wheel (GridMouse.cpp) ===================================
    void PressOnCell(Integer R, Integer C, TMouseButton Button, TShiftState Shift, bool ReferenceMode, bool LeftHeld);
    void InsertReference(Integer R, Integer C);
    /// A left press held on (R, C) at P may become a drag selection.
    void StartDrag(Integer R, Integer C, TPoint P);
    TCellType TestCellType(Integer ARow, Integer ACol, TRect& ARect);
    void ToggleOnPress(Integer ARow, Integer ACol, TCellInfo* Cell, TCellType Type, TShiftState Shift,
                       const TPoint& P, bool AlwaysShow);
    void OpenHyperLink(Integer ARow, Integer ACol, TCellInfo* Cell);
    void ReleaseCellButton(Integer X, Integer Y);
    bool HorzScrollBarContains(const TPoint& ScreenPoint);
    bool WheelLine(bool Handled, TPoint MousePos, WORD Code);

    // ===== Sizing a row or column (GridMouse.cpp) ============================================
    void StartSizing(bool Cols, Integer Index, Integer X, Integer Y);
    /// Ends a sizing under way at (X, Y): the line goes and the size is taken.
    void EndSizing(Integer X, Integer Y);
    void DrawSizingLine();
    /// Ends a row or column sizing drag.
    void CancelMode();
    void CheckHintPanel();

    // ===== The cells' hint, in a balloon hint window made on first use (GridCellHint.cpp) ====
    void CancelCellHint();
    void ShowCellHint(const WideString& Text, const TPoint& P);

    // ===== The sizing borders (GridSizingHitTest.cpp) ========================================
    /// The shared step of the border hit tests.
    bool ToMove(bool Cols, const TPoint& P, Integer& Index);
    Integer MoveIndex(bool Cols, Integer Pos, Integer Index, Integer Other);
    Integer MoveColIndex(Integer X, Integer ACol, Integer ARow);
    Integer MoveRowIndex(Integer Y, Integer ARow, Integer ACol);
    /// Hidden rows may be shown: the grid is neither grouped nor filtered.
    bool CanShowHidden() const;

private:
    TCustomRyxGrid& G;
};

}  // namespace tarvex
