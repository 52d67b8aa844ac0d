// What the grid's in-place editors share whatever control they are built on (a masked edit,
// a memo): the cell they edit, their grid, the click that continues into them, and the
// routines that place, hide, repaint and route keys the same way for all of them.
#pragma once

#include "../platform/vcl/Controls.h"

namespace tarvex {

class TCustomRyxGrid;
class TCellInfo;

// The button an in-cell editor shows at the cell's edge.
enum TEditStyle : uint8_t { esSimple, esEllipsis, esPickList };

// The character message waiting for Wnd goes (a quit met there is posted again): the key
// that made it has been handled whole.
void DropPendingChar(HWND Wnd);

class TInplaceState {
public:
    virtual ~TInplaceState() = default;
    TCustomRyxGrid* GetGrid() const { return FGrid; }
    void SetGrid(TCustomRyxGrid* Value) { FGrid = Value; }
    Integer GetRow() const { return FRow; }
    Integer GetCol() const { return FCol; }
    void SetCell(Integer ARow, Integer ACol) {
        FRow = ARow;
        FCol = ACol;
    }
    bool GetDirectInput() const { return FDirectInput; }
    void SetDirectInput(bool Value) { FDirectInput = Value; }
    Integer GetClickTime() const { return FClickTime; }
    void SetClickTime(Integer Value) { FClickTime = Value; }

protected:
    // The cell being edited, made when its slot is empty; nil outside the grid.
    TCellInfo* EditedCell() const;
    // True when the text may change: the cell is not read-only and MaxLength not negative.
    bool CanModifyCell(int MaxLength) const;
    // What both editors do with a message before their control sees it: WM_SETFOCUS is
    // taken only when the form makes the grid its focused control, and the second click of
    // a double click whose first one opened the editor on the grid becomes a double click.
    // True when the message was taken here.
    bool PreviewMessage(TWinControl* Self, TMessage& Message);
    // ValidateRect and InvalidateRect of the window, then the grid's current cell at once.
    void RepaintWithCell(TWinControl* Self, bool SwallowErrors);
    // Hidden with an empty rectangle; the focus goes back to the grid when it had it.
    void HideWindow(TWinControl* Self);
    // The window takes the focus when it can.
    void FocusWindow(TWinControl* Self);
    bool WindowVisible(TWinControl* Self) const;
    bool PosEqual(TWinControl* Self, const TRect& Rect) const;
    // Caret to the end, nothing selected.
    static void Deselect(TWinControl* Self);
    // The character at a point of the editor's window: the edit window's question, which
    // the rich edit window asks with a point in memory.
    virtual int CharFromPos(HWND Wnd, TPoint P) const;
    // The key table the editors share; Lines keeps Up, Down, PgUp and PgDn in the editor.
    // Key is 0 when the key went to the grid or was refused.
    void RouteKeyDown(TWinControl* Self, WORD& Key, TShiftState Shift, bool Lines, bool CanModify);
    // The control characters and the modify check of KeyPress: Esc and Tab are dropped,
    // every character that would change the text needs CanModify.
    static void FilterTyped(WideChar& Key, bool CanModify);

    TCustomRyxGrid* FGrid = nullptr;
    Integer FClickTime = 0;
    Integer FRow = -1, FCol = -1;
    bool FDirectInput = true;
    bool FDrawCell = true;
};

}  // namespace tarvex
