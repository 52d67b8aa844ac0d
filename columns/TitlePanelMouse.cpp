// The title panels' mouse: selecting whole columns and rows, sorting by a click on a column
// title, the filter button and its menu, dragging a title to another place, the title click
// events. Presses, moves and releases the panel does not take go on to the grid.
#include <cstdlib>

#include "DragControl.h"
#include "InnerPanel.h"
#include "RyxColumn.h"
#include "../grid/GridRearrange.h"
#include "../grid/GridTitleSupport.h"
#include "../grid/RyxGrid.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/user/Paint.h"
#include "../platform/user/User.h"
#include "../platform/vcl/Graphics.h"
#include "../platform/vcl/Menus.h"

namespace tarvex {

namespace {

// Turns mouse input on a title panel into selections, sorts, title moves and the filter menu.
// MouseDown records the pressed title in FDownRow and FDownCol, or the pressed button's column in
// FilterDownCol. MouseMove reads those fields to extend a selection or drag the title, MouseUp
// finishes the gesture, and Click reports from the same fields. Points arrive in panel coordinates
// and pass through PanelToGrid before a cell is looked up. EndDragMove compares with FDownPoint as
// the press left it, so MouseUp resets that point only afterwards.
constexpr int kDragStart = 3;   // pixels a pressed title moves before it is dragged

// The high bit of GetKeyState means the button is down; the low bit is only a toggle and is masked
// off.
bool LeftHeld() { return (GetKeyState(VK_LBUTTON) & 0x8000) != 0; }

}  // namespace

// Moves the sort mark and repaints the titles it concerns; no row is reordered here. A column out
// of range, or a mark already in place with the same direction, changes nothing.
void TInnerPanel::SortCol(int ACol, bool Asc) {
    if (ACol < 0 || ACol >= FOwner->GetCols()) return;
    const Integer old = FOwner->GetSortingColIndex();
    if (old == ACol) {
        if (FOwner->GetSortingColASC() == Asc) return;
        FOwner->Rearrange().SetSortMark(ACol, Asc);
        FOwner->UpdatePanelRect(ptColumnTitles, FOwner->GetCellRect(0, ACol));
        return;
    }
    if (old >= 0 && old < FOwner->GetCols()) {
        // The mark is taken off before the old title is repainted, because GetSortBmp compares
        // each column with the marked index and would draw the arrow again.
        FOwner->Rearrange().SetSortMark(-1, FOwner->GetSortingColASC());
        FOwner->UpdatePanelRect(ptColumnTitles, FOwner->GetCellRect(0, old));
    }
    FOwner->Rearrange().SetSortMark(ACol, Asc);
    FOwner->UpdatePanelRect(ptColumnTitles, FOwner->GetCellRect(0, ACol));
}

void TInnerPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (FOwner->GetComponentState().Contains(csDesigning)) return;
    FMovePoint = FDownPoint = TPoint{X, Y};
    // Clears the last gesture first, so a press that returns early (sizing, the corner, the filter
    // button) leaves -1 here, and neither the sort in MouseUp nor the title events in Click run
    // for it.
    FDownRow = FDownCol = FilterDownCol = -1;
    TCustomControl::MouseDown(Button, Shift, X, Y);
    const TPoint gp = PanelToGrid(TPoint{X, Y});
    if (Button == mbLeft && FOwner->TitleSupport().TitleSizingDown(gp)) return;

    const Integer rows = FOwner->GetRows(), cols = FOwner->GetCols();
    const bool multi = FOwner->HasOption(agoMultiSelect);
    // Without a focused cell there is nothing for a Shift press to extend from, and the pressed
    // title itself becomes the anchor.
    const bool focusValid = FOwner->GetRealRow() >= 0 && FOwner->GetRealCol() >= 0;
    if (FType == ptColumnTitles) {
        if (gp.X <= FOwner->GetTitleWidth()) {
            if (FOwner->HasOption(agoAutoSelectCol) && FOwner->HasOption(agoAutoSelectRow) && multi && rows > 0 && cols > 0)
                FOwner->SelectCells(0, 0, rows - 1, cols - 1);
            return;
        }
        Integer row = -1, col = -1;
        FOwner->RealCellFromPoint(gp, row, col);
        if (col < 0) return;
        const TRect R = FOwner->GetCellRect(0, col);
        // The title in panel coordinates: the cell's horizontal span from one pixel in, and the
        // panel's own top. A cell from 100 to 180 gives 101 to 180.
        const TRect T{R.Left + 1, 0, R.Right, FOwner->GetTitleHeight()};
        const int w = FFilterDownBmp->GetWidth(), h = FFilterDownBmp->GetHeight();
        // The button's rectangle, taken with one pixel to spare all round.
        const TRect button{T.Right - 3 - w - 1, T.Bottom - 3 - h - 1, T.Right - 3 + 2, T.Bottom - 3 + 2};
        if (Button == mbLeft && FOwner->HasOption(agoShowFilter) && button.Contains(TPoint{X, Y})) {
            // A press on the button is consumed even when its picture is empty; only with a
            // picture is the button armed for MouseUp.
            if (!FFilterDownBmp->GetEmpty()) {
                // GetFilterBmp picks the pressed pictures while this is set, so it must be set
                // before the title is repainted.
                FDownFilter = true;
                ::tarvex::InvalidateRect(GetHandle(), &T, FALSE);
                FilterDownCol = col;
            }
            return;
        }
        FDownRow = row;
        FDownCol = col;
        // Selecting and moving both use a drag on the title, so with agoColMoving on the press
        // does not select the column.
        const bool selecting = FOwner->HasOption(agoAutoSelectCol) && multi && !FOwner->HasOption(agoColMoving);
        if (!selecting) DrawPressed(GetCanvas(), T, FOwner->GetRealCol() == FDownCol);
        FStarted = false;
        FDowned = true;
        // FOldDrawPoint keeps the title's corner for the whole drag, while FCurrPoint follows the
        // mouse.
        FOldDrawPoint = FCurrPoint = TPoint{T.Left, T.Top};
        // The grid's own press moves its focus to the title's column and clears the
        // selection, so the whole column is selected after it.
        const Integer anchor = Shift.Contains(ssShift) && focusValid ? FOwner->GetRealCol() : FDownCol;
        // The anchor is read above this call because the press moves the focus. With column 2
        // focused, a Shift press on column 5 selects columns 2 to 5.
        FOwner->TitleSupport().TitleMouseDown(Button, Shift, gp.X, gp.Y);
        if (selecting) FOwner->SelectCells(0, anchor, rows - 1, FDownCol);
        return;
    } else {
        Integer row = -1, col = -1;
        FOwner->RealCellFromPoint(gp, row, col);
        if (row < 0) return;
        const TRect R = FOwner->GetCellRect(row, 0);
        const int th = FOwner->GetTitleHeight();
        // Row cells are measured from the grid's top, but this panel starts below the column
        // titles, hence the title height taken off. With a height of 20, a cell from 60 to 80
        // gives 41 to 60.
        const TRect T{0, R.Top + 1 - th, FOwner->GetTitleWidth(), R.Bottom - th};
        FDownRow = row;
        FDownCol = col;
        const bool selecting = FOwner->HasOption(agoAutoSelectRow) && multi && !FOwner->HasOption(agoRowMoving);
        if (!selecting) DrawPressed(GetCanvas(), T, FOwner->GetRealRow() == FDownRow);
        FStarted = false;
        FDowned = true;
        FOldDrawPoint = FCurrPoint = TPoint{T.Left, T.Top};
        const Integer anchor = Shift.Contains(ssShift) && focusValid ? FOwner->GetRealRow() : FDownRow;
        FOwner->TitleSupport().TitleMouseDown(Button, Shift, gp.X, gp.Y);
        if (selecting) FOwner->SelectCells(anchor, 0, FDownRow, cols - 1);
    }
}

void TInnerPanel::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    if (FOwner->GetComponentState().Contains(csDesigning)) return;
    const TPoint gp = PanelToGrid(TPoint{X, Y});
    const bool multi = FOwner->HasOption(agoMultiSelect);
    const Integer rows = FOwner->GetRows(), cols = FOwner->GetCols();
    auto wholeGridSelected = [&] {
        const TCellArea s = FOwner->GetSelectionArea();
        return s.Row1 == 0 && s.Col1 == 0 && s.Row2 == rows - 1 && s.Col2 == cols - 1;
    };
    // A move that stays at the pressed X is not a selection. That keeps a Shift press's range
    // intact, since the branch below selects from FDownCol and not from the focused column.
    if (FType == ptColumnTitles && FDowned && LeftHeld() && X != FMovePoint.X && FOwner->HasOption(agoAutoSelectCol) && multi &&
        !FOwner->HasOption(agoColMoving)) {
        Integer row = -1, col = -1;
        FOwner->RealCellFromPoint(gp, row, col);
        // Outside the columns the selection keeps its last extent.
        if (col >= 0) {
            FOwner->SelectCells(0, FDownCol, rows - 1, col);
            FOwner->ShowCell(-1, col);
        }
        Invalidate();
        // Once every column is selected, the row titles take their selected face too, and those
        // belong to the other panel.
        if (wholeGridSelected())
            if (TInnerPanel* left = FOwner->GetLeftPanel()) left->Repaint();
    } else if (FType == ptRowTitles && FDowned && LeftHeld() && Y != FMovePoint.Y && FOwner->HasOption(agoAutoSelectRow) && multi &&
               !FOwner->HasOption(agoRowMoving)) {
        Integer row = -1, col = -1;
        FOwner->RealCellFromPoint(gp, row, col);
        if (row >= 0) {
            FOwner->SelectCells(FDownRow, 0, row, cols - 1);
            FOwner->ShowCell(row, -1);
        }
        Invalidate();
        if (wholeGridSelected())
            if (TInnerPanel* top = FOwner->GetTopPanel()) top->Repaint();
    } else if (FDowned && LeftHeld() &&
               ((FType == ptColumnTitles && FOwner->HasOption(agoColMoving)) || (FType == ptRowTitles && FOwner->HasOption(agoRowMoving)))) {
        // Only movement along the panel's own axis counts. Pressed at X 100, a column title starts
        // to move at 97 or 103, not at 98 or 102.
        const int moved = FType == ptColumnTitles ? std::abs(FDownPoint.X - X) : std::abs(FDownPoint.Y - Y);
        if (!FStarted && moved >= kDragStart) {
            DrawMoveLine();
            FStarted = true;
        }
        if (FStarted) {
            DrawMoveLine();
            // The offset from the press is added to the title's corner, so the marker keeps its
            // distance from the mouse. A title at 80 pressed at 100 with the mouse now at 130
            // gives 110.
            FCurrPoint = TPoint{FOldDrawPoint.X + X - FDownPoint.X, FOldDrawPoint.Y + Y - FDownPoint.Y};
            DrawMoveLine();
            // The grid is not told of moves while a title is being dragged.
            return;
        }
    }
    FOwner->TitleSupport().TitleMouseMove(Shift, gp.X, gp.Y);
}

void TInnerPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (FOwner->GetComponentState().Contains(csDesigning)) return;
    FOwner->TitleSupport().HideSizeHint();
    TCustomControl::MouseUp(Button, Shift, X, Y);
    const TPoint gp = PanelToGrid(TPoint{X, Y});
    // Starts as whether a click may sort at all; a finished drag turns it off below.
    bool wasClick = FOwner->HasOption(agoSorting);
    if (FDowned) {
        // Cleared before the move is carried out, so that a repaint no longer draws the pressed
        // frame.
        FDowned = false;
        if (FStarted) {
            EndDragMove(X, Y);
            wasClick = false;
        }
    }
    if (FType == ptColumnTitles && FDownCol != -1 && Button == mbLeft) {
        FOwner->UpdatePanelRect(ptColumnTitles, FOwner->GetCellRect(0, FDownCol));
        if (wasClick) {
            // The first sort goes up, the same title again turns round, another title keeps
            // the direction.
            bool asc = FOwner->GetSortingColASC();
            if (FOwner->GetSortingColIndex() == -1) asc = true;
            else if (FOwner->GetSortingColIndex() == FDownCol) asc = !asc;
            // Sets the direction alone: the index passed is the one already marked, and the new
            // column goes to Sort.
            FOwner->Rearrange().SetSortMark(FOwner->GetSortingColIndex(), asc);
            FOwner->Sort(FDownCol, asc);
        }
    } else if (FType == ptRowTitles && FDownRow != -1 && Button == mbLeft) {
        TRect r = FOwner->GetCellRect(FDownRow, 0);
        r.Bottom += 2;
        FOwner->UpdatePanelRect(ptRowTitles, r);
    }
    if (FType == ptColumnTitles && FDownFilter && Button == mbLeft && FilterDownCol != -1) {
        const TRect R = FOwner->GetCellRect(0, FilterDownCol);
        // Must come before the repaint, or the button would still be drawn pressed.
        FDownFilter = false;
        FOwner->UpdatePanelRect(ptColumnTitles, R);
        CreateMenus();
        // The tag carries the column along with the menu, as FilterDownCol is reset before the
        // menu opens.
        FPopupMenu->SetTag(FilterDownCol);
        if (TRyxColumn* column = FOwner->Columns(FilterDownCol)) {
            // The filter type doubles as the index of its menu item, so the item order has to
            // follow the type values. A value outside the menu checks nothing.
            const int checked = column->FilterType;
            if (checked >= 0 && checked < FPopupMenu->GetItems()->GetCount())
                FPopupMenu->GetItems()->GetItem(checked)->SetChecked(true);
        }
        const TPoint at = ClientToScreen(TPoint{R.Right - 3 - FFilterDownBmp->GetWidth(), GetHeight()});
        FilterDownCol = -1;
        FPopupMenu->Popup(at.X, at.Y);
    }
    FDownFilter = false;
    // FDownRow and FDownCol are left as they are; the next press clears them.
    FDownPoint = TPoint{-1, -1};
    FOwner->TitleSupport().TitleSizingUp(Button, gp);
    FOwner->TitleSupport().TitleMouseUp(Button, Shift, gp.X, gp.Y);
}

void TInnerPanel::Click() {
    if (FOwner->GetComponentState().Contains(csDesigning)) return;
    TCustomControl::Click();
    if (FType == ptColumnTitles && FDownCol != -1 && FOwner->OnClickColumnTitle) FOwner->OnClickColumnTitle(FOwner, FDownCol);
    if (FType == ptRowTitles && FDownRow != -1 && FOwner->OnClickRowTitle) FOwner->OnClickRowTitle(FOwner, FDownRow);
}

void TInnerPanel::DblClick() {
    TCustomControl::DblClick();
    TPoint p;
    GetCursorPos(p);
    // The event brings no position, so the cursor is asked. EAbort is the VCL's silent exception:
    // after a border was handled it skips the rest of the double-click handling without an error
    // message.
    if (FOwner->TitleSupport().AutoWidthAtBorder(PanelToGrid(ScreenToClient(p)))) throw EAbort(u"");
}

void TInnerPanel::WMSetCursor(TWMSetCursor& Message) {
    // The grid's handle is passed as the window under the cursor, so the grid chooses the cursor
    // as if the mouse were over itself.
    if (FOwner->HandleAllocated())
        Message.Message.Result = SendMessage(FOwner->GetHandle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(FOwner->GetHandle()),
                                             Message.Message.LParam);
}

void TInnerPanel::WMNCHitTest(TWMNCHitTest& Message) {
    TCustomControl::WMNCHitTest(Message);
    // WM_SETCURSOR carries no position, so the one from the hit test is handed over here.
    FOwner->TitleSupport().SetHitTest(Message.Pos());
}

// Answers the message without calling the base, which keeps it from travelling on to the parent
// window.
void TInnerPanel::WMContextMenu(TMessage& Message) { Message.Result = 1; }

// --- Drag-moving --------------------------------------------------------------------------------------

void TInnerPanel::CheckDragControl() {
    // Created on first use and kept for later drags; the arrow points from the title towards the
    // cells.
    if (!FDrag) FDrag = new TDragControl(this, FType == ptRowTitles ? u"ArrowRight" : u"ArrowDown");
}

void TInnerPanel::DrawMoveLine() {
    CheckDragControl();
    // The marker is placed in screen coordinates and follows one axis only; the other stays at the
    // panel's edge.
    const TPoint q = ClientToScreen(FType == ptColumnTitles ? TPoint{FCurrPoint.X, 0} : TPoint{0, FCurrPoint.Y});
    HWND h = FDrag->GetHandle();
    constexpr UINT flags = SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW;
    if (!IsWindowVisible(h)) {
        SetWindowPos(h, HWND_TOP, q.X, q.Y, 0, 0, flags);
        Invalidate();
    }
    SetWindowPos(h, HWND_TOP, q.X, q.Y, 0, 0, flags);
}

void TInnerPanel::EndDragMove(int X, int Y) {
    CheckDragControl();
    DrawMoveLine();
    SetWindowPos(FDrag->GetHandle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    FStarted = false;
    // The drop is judged by the dragged title's corner, not by the mouse, which may be anywhere
    // within the title.
    const TPoint q = PanelToGrid(FCurrPoint);
    Integer row = -1, col = -1;
    FOwner->RealCellFromPoint(q, row, col);
    if (FType == ptColumnTitles) {
        // Dropped outside the columns or on itself, the title stays where it is.
        if (col == -1 || col == FDownCol) return;
        const TRect R = FOwner->GetCellRect(0, col);
        const int mid = R.Right - (R.Right - R.Left) / 2;
        int target;
        // The half of the title dropped on decides the side. Column 5 dragged left onto column 2
        // goes to 2 from the left half and to 3 from the right. Dragged right, the columns passed
        // move down by one, so column 1 dropped on column 4 goes to 3 or 4.
        if (X < FDownPoint.X) target = q.X < mid ? col : col + 1;
        else target = q.X < mid ? col - 1 : col;
        FOwner->MoveCol(FDownCol, 1, target);
    } else {
        if (row == -1 || row == FDownRow) return;
        const TRect R = FOwner->GetCellRect(row, 0);
        const int mid = R.Bottom - (R.Bottom - R.Top) / 2;
        int target;
        // The same choice by upper and lower half for rows.
        if (Y < FDownPoint.Y) target = q.Y < mid ? row : row + 1;
        else target = q.Y < mid ? row - 1 : row;
        FOwner->MoveRow(FDownRow, 1, target);
    }
}

}  // namespace tarvex
