// The mouse: presses that move the focus, select blocks (auto-scrolling past the edges),
// size rows and columns by their borders, press cell buttons, toggle check boxes and radio
// items, open links and editors, insert a cell reference into a formula being typed, pan
// the sheet, and the wheel.
#include <cstdlib>

#include "../cells/CellInfo.h"
#include "../cells/RyxConsts.h"
#include "../cells/RyxStrings.h"
#include "../columns/InnerPanel.h"
#include "../columns/RyxColumn.h"
#include "CellButtons.h"
#include "CellDropDowns.h"
#include "DropDownLists.h"
#include "GridBoundFields.h"
#include "GridExchangePart.h"
#include "GridMouseSteps.h"
#include "GridObjectHost.h"
#include "GridUtils.h"
#include "HintPanel.h"
#include "InplaceEditorList.h"
#include "InplaceMemo.h"
#include "PopupMonthCalendar.h"
#include "GridRepaintRequests.h"
#include "GridScrolling.h"
#include "GridSizing.h"
#include "GridSelecting.h"
#include "GridTitleSupport.h"
#include "RyxGrid.h"
#include "../platform/db/Field.h"
#include "../platform/rtl/DateTime.h"
#include "../platform/rtl/Format.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/Restore.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/Cursors.h"
#include "../platform/user/EditWindow.h"
#include "../platform/user/Paint.h"
#include "../platform/user/Shell.h"
#include "../platform/user/SysColors.h"
#include "../platform/user/User.h"
#include "../platform/vcl/Forms.h"
#include "../platform/vcl/Timer.h"

namespace tarvex {

namespace {

// Carries a mouse press through to its release. MouseDown tests the possible meanings of a press
// in a fixed order and records the outcome in State and FMouse, which the later handlers read.
// Sizing runs from StartSizing through MouseMove to EndSizing or CancelMode. A block drag runs
// from StartDrag through Timer, which polls the pointer, and a cell button from MouseDown to
// ReleaseCellButton. TMouseSteps works on the grid through G and keeps the drag state there, so it
// can be built afresh for each call. MouseUp settles the outcome and resets the marks of the
// press.
constexpr UINT_PTR kAutoScrollTimer = 1;
// Milliseconds, so a held drag is looked at about 16 times a second.
constexpr UINT kAutoScrollPeriod = 60;
constexpr Integer kDragStart = 3;   // pixels the pointer moves before a drag scrolls

// The high bit of GetKeyState means the key is down, as of the last message taken from the queue.
bool LeftHeld() { return (GetKeyState(VK_LBUTTON) & 0x8000) != 0; }

// An address a link may open: absolute http, https or mailto, without blanks or control
// characters. Anything else (a file, a script, a command line) opens nothing.
bool OpenableUrl(const WideString& Text) {
    const WideString up = UpperCase(Text);
    size_t rest = 0;
    if (up.rfind(u"HTTP://", 0) == 0) rest = 7;
    else if (up.rfind(u"HTTPS://", 0) == 0) rest = 8;
    else if (up.rfind(u"MAILTO:", 0) == 0) rest = 7;
    else return false;
    if (Text.size() <= rest) return false;
    // Up to 0x20 are the control characters and the space, 0x7F and 0x80 to 0x9F are further
    // controls, and 0x3000 is the wide ideographic space. One of them anywhere refuses the whole
    // text.
    for (WideChar c : Text)
        if (c <= 0x20 || c == 0x7F || c == 0x3000 || (c >= 0x80 && c < 0xA0)) return false;
    return true;
}

}  // namespace

// --- Hints of sizes -------------------------------------------------------------------------------

namespace {

// "label pixels unit", or with millimetres and inches the measure first and the pixels in
// brackets.
WideString SizeInfo(TUnitType Unit, const WideString& Label, Integer Pixels, double Mm, double Inch) {
    switch (Unit) {
        case utPixel: return Format(u"%s%d %s", {Label, Pixels, SPixelLabel()});
        // The pixels stay in brackets because the drag itself is counted in them: 100 pixels
        // measuring 26.46 mm give the label, 26.46 with its unit, then 100 pixels in brackets.
        case utMillimeter: return Format(u"%s%.2f %s (%d %s)", {Label, Mm, SMillimeterLabel(), Pixels, SPixelLabel()});
        case utInch: return Format(u"%s%.2f %s (%d %s)", {Label, Inch, SInchLabel(), Pixels, SPixelLabel()});
    }
    // Reached only when Unit holds none of the three values; the hint text is then empty.
    return WideString();
}

}  // namespace

WideString TCustomRyxGrid::WidthInfo(Integer AWidth) const {
    // Widths use the X conversions and heights, below, the Y ones, so a device with different
    // resolutions across and down is still measured correctly.
    return SizeInfo(FUnitType, SWidthLabel(), AWidth, PixelToXmm(AWidth), PixelToXInch(AWidth));
}

WideString TCustomRyxGrid::HeightInfo(Integer AHeight) const {
    return SizeInfo(FUnitType, SHeightLabel(), AHeight, PixelToYmm(AHeight), PixelToYInch(AHeight));
}

void TCustomRyxGrid::TMouseSteps::CheckHintPanel() {
    // The panel is made on first use and kept; later calls return here.
    if (G.FHintPanel) return;
    G.FHintPanel = new THintPanel(&G);
    // A raw parent window takes precedence over the form. With neither, the panel is left without
    // a parent, which is why HideSizeHint asks for one before it touches the handle.
    if (G.FParentWindow) {
        G.FHintPanel->SetParentWindow(G.FParentWindow);
        G.FOwnerHintPanel = false;
    } else {
        G.FOwnerHintPanel = true;
        if (TCustomForm* form = GetTopParentForm(&G)) G.FHintPanel->SetParent(form);
    }
}

// --- Sizing ----------------------------------------------------------------------------------------

// The dotted line of a sizing drag at FMouse.OldPoint; drawn twice it is gone.
void TCustomRyxGrid::TMouseSteps::DrawSizingLine() {
    // State chooses the direction of the line, and in any other state nothing is drawn. Callers
    // therefore draw after State is set and erase before it is reset.
    const Integer shadow = G.GetShadowWidth();
    if (G.State == gsColSizing)
        G.DrawMovingLine({G.FMouse.OldPoint.X, G.FTopMargin + G.FTopOff},
                       {G.FMouse.OldPoint.X, G.FGridHeight - shadow - G.FBottomMargin + G.FTopOff});
    else if (G.State == gsRowSizing)
        G.DrawMovingLine({G.FLeftMargin + G.FLeftOff, G.FMouse.OldPoint.Y},
                       {G.FGridWidth - shadow - G.FRightMargin + G.FLeftOff, G.FMouse.OldPoint.Y});
}

void TCustomRyxGrid::TMouseSteps::StartSizing(bool Cols, Integer Index, Integer X, Integer Y) {
    // Must come before DrawSizingLine, which would otherwise draw nothing.
    G.State = Cols ? gsColSizing : gsRowSizing;
    (Cols ? G.FMouse.FMovingCol : G.FMouse.FMovingRow) = Index;
    // FDownPoint stays fixed for the whole drag as the origin of the size change, while OldPoint
    // follows the pointer to remember where the line was last drawn.
    G.FMouse.FDownPoint = G.FMouse.OldPoint = {X, Y};
    DrawSizingLine();
    // The line is shown in any case; the size hint needs either design mode or the option.
    if (!G.FDesigning && !G.FOptions.Contains(agoShowSizeInfo)) return;
    CheckHintPanel();
    G.FHintPanel->SetHintPanelText(Cols ? G.WidthInfo(G.GetColWidth(Index)) : G.HeightInfo(G.GetRowHeight(Index)));
    // The panel's left edge at the pointer, its bottom 10 pixels above it.
    TPoint p = G.ClientToScreen({X, Y});
    // The panel is placed in its parent's coordinates, whether that is a control or a raw window.
    // Without a parent the point stays in screen coordinates.
    if (TWinControl* parent = G.FHintPanel->GetParent()) p = parent->ScreenToClient(p);
    else if (G.FHintPanel->GetParentWindow()) ::tarvex::ScreenToClient(G.FHintPanel->GetParentWindow(), p);
    G.FHintPanel->ShowMsgHint(WideString(), {p.X, p.Y - G.FHintPanel->GetHeight() - 10});
}

void TCustomRyxGrid::TMouseSteps::EndSizing(Integer X, Integer Y) {
    if (G.State == gsRowSizing && !G.ErrorRow(G.FMouse.FMovingRow)) {
        // Erases the line while OldPoint still tells where it is and before the new size shifts
        // the picture beneath it.
        DrawSizingLine();
        G.SetRowHeight(G.FMouse.FMovingRow, G.GetRowHeight(G.FMouse.FMovingRow) + Y - G.FMouse.FDownPoint.Y);
        TSelecting::SelectRow(G);
    } else if (G.State == gsColSizing && !G.ErrorCol(G.FMouse.FMovingCol)) {
        DrawSizingLine();
        // The column keeps its width during the drag, so the travel is added once: a width of 80
        // pressed at X 200 and released at 230 becomes 110. Rows do the same with Y.
        G.SetColWidth(G.FMouse.FMovingCol, G.GetColWidth(G.FMouse.FMovingCol) + X - G.FMouse.FDownPoint.X);
        TSelecting::SelectRow(G);
    }
}

void TCustomRyxGrid::TTitleSupport::HideSizeHint() {
    // MouseUp calls this after presses that sized nothing as well, so the panel is created here if
    // need be and FHintPanel can be used below without a null test.
    TMouseSteps(G).CheckHintPanel();
    if (G.FHintPanel->GetParent() || G.FHintPanel->GetParentWindow())
        if (G.FHintPanel->HandleAllocated()) ShowWindow(G.FHintPanel->GetHandle(), SW_HIDE);
}

void TCustomRyxGrid::TMouseSteps::CancelMode() {
    // Only a sizing drag is cancelled here; a block selection is left as it is.
    if (G.State != gsRowSizing && G.State != gsColSizing) return;
    // The destructor returns State to normal when the method is left. Setting it earlier would
    // stop DrawSizingLine from erasing the line.
    struct TNormal {
        TCustomRyxGrid* G;
        ~TNormal() {
            G->State = gsNormal;
            ::tarvex::SetCursor(Screen()->GetCursors(crCross));
        }
    } normal{&G};
    // {-1, -1} marks that no line is on the screen; drawing then would leave a line instead of
    // removing one.
    if (G.FMouse.OldPoint != TPoint{-1, -1}) DrawSizingLine();
    G.FMouse.FMovingCol = G.FMouse.FMovingRow = -1;
    G.OldMaxMoveSelRowCol = G.OldMinMoveSelRowCol = G.OldMoveSelRowCol;
    G.FMouse.FDownPoint = G.FMouse.OldPoint = {-1, -1};
    if (G.FHintPanel && G.FHintPanel->HandleAllocated()) ShowWindow(G.FHintPanel->GetHandle(), SW_HIDE);
}

// --- Press --------------------------------------------------------------------------------------------

TCellType TCustomRyxGrid::TMouseSteps::TestCellType(Integer ARow, Integer ACol, TRect& ARect) {
    // A cell with its own object answers for itself. Without one, the type is derived from the
    // field and the column below, and the rectangle from the row and column.
    if (TCellInfo* c = G.PeekCell(ARow, ACol)) {
        ARect = c->GetRect();
        return c->GetCellType();
    }
    ARect = G.GetCellRect(ARow, ACol);
    TRyxColumn* col = G.Columns(ACol);
    if (G.IsBodyDBCell(ARow, ACol) && col->GetField()) {
        TField* f = col->GetField();
        // Two differing checked and unchecked values on the column are enough for a check box,
        // whatever the field's type. This is tested before dates, so such a column over a date
        // field shows a check box.
        if (TBoundFields(G).FieldIsBoolean(f) || col->GetValueChecked() != col->GetValueUnChecked()) return ctCheckBox;
        if (TBoundFields(G).FieldIsDate(f)) return ctDate;
    }
    return col->GetCellType();
}

// The tests form a ladder, and a branch that takes the press returns: open editor, focus, kept
// selection, Shift block, borders, cell buttons, focus cell, then any other cell. A new test has
// to go in at the right rung, since border and button pixels also lie inside cells and would
// otherwise count as plain cell presses.
void TCustomRyxGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    FChangingCell = true;
    DropDowns().HideCalendar();
    DropDowns().CloseUp(false);
    // The second press of a double click sets neither flag, so its release does not fire Click
    // again and its drag does not pan the sheet.
    if (!Shift.Contains(ssDouble)) FMouse.FMouseDowned = FMouse.FSelfMouseDowned = true;
    FMouse.FMouseDownPoint = {X, Y};
    // MouseMove pans relative to these two positions and to the press point.
    FMouse.FDownVertPosition = Position(sbVertical);
    FMouse.FDownHorzPosition = Position(sbHorizontal);
    const TPoint p{X, Y};

    // A formula being typed takes a clicked cell's name.
    bool ref = false;
    if (GetEditorMode()) {
        TCellInfo* edited = PeekCell(FRow, FCol);
        const WideString text = FEditors.GetEditorText(FEditors.GetEditType());
        // A reference is inserted only when the open editor's text begins with "=" and the cell is
        // not rich text. In the other cases the editor is closed before the press goes on.
        ref = edited && edited->GetCellType() != ctRichEdit && !text.empty() && text[0] == u'=';
        if (!ref) HideEditor();
    }
    if (GetEditorMode()) {
        TWinControl* editor = FEditors.EditorControl(FEditors.GetEditType());
        // Windows passes clicks on a disabled child to its parent, so a press on a disabled editor
        // arrives here and is dropped.
        if (editor && !editor->GetEnabled() && editor->GetBoundsRect().Contains(p)) return;
    }
    // At run time, the Cell Designer's own grid included: design time is the component's
    // state, not the designer's flag.
    if (!GetComponentState().Contains(csDesigning)) {
        // The keys come back to the grid from an object that was active over it.
        if (ObjectHost().DeactivateObjectsInPlace() && CanFocus()) SetFocus();
        // Focus on a child window, such as an open editor, counts as the grid's own, so SetFocus
        // does not pull it away.
        const bool inside = HandleAllocated() && (GetFocus() == FHandle || IsChild(FHandle, GetFocus()));
        if ((CanFocus() || !GetParentForm(this)) && !inside) SetFocus();
        // The form did not make the grid its active control, so the press ends here and the
        // capture is given up.
        if (GetParentForm(this) && !IsActiveControl()) {
            SetMouseCapture(false);
            return;
        }
    }
    if (Button == mbLeft && Shift.Contains(ssDouble)) DblClick();
    // A finished block survives a press of another button; further down, a right press inside the
    // selection keeps it too.
    if (State == gsSelection && Button != mbLeft) return;
    Integer r = -1, c = -1;
    InternalCellFromPoint(p, r, c);
    if (Button == mbRight && r >= 0 && Selected(r, c)) return;
    if (Button == mbLeft && Shift.Contains(ssShift) && FOptions.Contains(agoMultiSelect) && !ref &&
        !ErrorRowCol(FRow, FCol)) {
        // The block runs from the focus cell to the pressed one and the focus stays, so a further
        // Shift press measures from the same corner.
        if (r >= 0 && c >= 0) SelectCells(FRow, FCol, r, c);
        return;
    }
    // While a reference is being inserted, borders do not react, so a press close to one still
    // names the cell. Columns are tested before rows, and where both borders meet the column is
    // sized.
    if (Button == mbLeft && !ref) {
        Integer index = -1;
        if (FOptions.Contains(agoColSizing) && ToMoveCol(p, index)) {
            TMouseSteps(*this).StartSizing(true, index, X, Y);
            return;
        }
        if (FOptions.Contains(agoRowSizing) && ToMoveRow(p, index)) {
            TMouseSteps(*this).StartSizing(false, index, X, Y);
            return;
        }
    }
    // Presses that size or extend a block have returned by now, so they do not come through this
    // clearing.
    TSelecting::InternalClearSelection(*this);
    FMouse.FCellButtonPress = FMouse.FCellPressUp = FMouse.FCellPressDown = false;

    if (Button == mbLeft && FOptions.Contains(agoAlwaysShowButton) && !ErrorRowCol(r, c)) {
        TRect rect;
        const TCellType t = TMouseSteps(*this).TestCellType(r, c, rect);
        if ((t == ctCombo || t == ctDate || t == ctButton || t == ctSpinEdit) &&
            CellButtons().OverCellButton(rect, p)) {
            // Records the cell for ReleaseCellButton, which works on it even if the pointer is let
            // go elsewhere. The branch returns before the focus code, so pressing a button does
            // not move the focus.
            FMouse.FCellButtonPress = true;
            FMouse.FCellPressRow = r;
            FMouse.FCellPressCol = c;
            TCanvas* canvas = GetCanvas();
            if (t == ctSpinEdit) {
                bool down = false, up = false;
                // The results come back as down, then up, while PaintSpinButton takes up first.
                CellButtons().OverCellSpinButton(rect, p, down, up);
                FMouse.FCellPressUp = up;
                FMouse.FCellPressDown = down;
                CellButtons().PaintSpinButton(canvas, TRepaintRequests::GetRectInClient(*this, rect), up, down);
                if (CellCanEdit(r, c)) {
                    // Calling the handler directly makes the press act at once; the timer then
                    // repeats it until ReleaseCellButton stops it.
                    OnSpinTimer(nullptr);
                    FSpinTimer->SetEnabled(true);
                }
            } else {
                CellButtons().PaintButton(canvas, TRepaintRequests::GetRectInClient(*this, rect),
                                          t == ctButton ? esEllipsis : esPickList, true);
            }
            return;
        }
    }

    // The handlers called above may run long enough for the button to be let go, so its present
    // state is asked as well; otherwise a drag could start with no button down.
    const bool held = Button == mbLeft && LeftHeld();
    auto startTimer = [&] {
        if (held && FOptions.Contains(agoMultiSelect) && HandleAllocated())
            SetTimer(FHandle, kAutoScrollTimer, kAutoScrollPeriod, nullptr);
    };
    // A press on the cell that already has the focus moves nothing. It arms FPtInRect and
    // FPtIndex, and MouseUp acts on the cell if the release falls inside it too.
    if (!ref && FFocusIndex >= 0 && FFocusIndex < GetCellCount() && CellRect(FRow, FCol).Contains(p)) {
        TCellInfo* focus = PeekCell(FRow, FCol);
        // At run time a fixed cell gets the mouse event and the row selection, but no drag and no
        // action on release.
        if (focus && focus->GetFixCell() && !FDesigning) {
            TCustomControl::MouseDown(Button, Shift, X, Y);
            TSelecting::SelectRow(*this);
            return;
        }
        if (held) TMouseSteps(*this).StartDrag(FRow, FCol, p);
        FMouse.FPtInRect = true;
        FMouse.FPtIndex = FFocusIndex;
        TCustomControl::MouseDown(Button, Shift, X, Y);
        TSelecting::SelectRow(*this);
        if (Button == mbLeft) startTimer();
        return;
    }
    if (r < 0) {
        TCustomControl::MouseDown(Button, Shift, X, Y);
        return;
    }
    // The point holds a cell, not pixels: X is the row and Y the column, and MouseUp reads it that
    // way.
    FMouse.FLinkDownPoint = {r, c};
    // Returns before PressOnCell, so the focus and the open editor stay with the formula.
    if (ref) {
        TMouseSteps(*this).InsertReference(r, c);
        return;
    }
    TMouseSteps(*this).PressOnCell(r, c, Button, Shift, false, held);
    // May start although PressOnCell began no drag; Timer does nothing unless State is one of the
    // two selecting states.
    startTimer();
}

void TCustomRyxGrid::TMouseSteps::StartDrag(Integer R, Integer C, TPoint P) {
    // Anchor, extremes and last cell begin as the same cell, so the drag starts from a block of
    // one.
    G.OldMoveSelRowCol = G.OldMaxMoveSelRowCol = G.OldMinMoveSelRowCol = G.FMouse.MoveDownRowCol = RowCol(R, C);
    G.FOldSelectionArea = {R, C, R, C};
    G.State = gsSelecting;
    // Two uses of one point: MoveDownPoint is the origin of the small movement that Timer ignores,
    // OldMovingPoint tells it which way the pointer travels.
    G.FMouse.MoveDownPoint = G.FMouse.OldMovingPoint = P;
}

void TCustomRyxGrid::TMouseSteps::InsertReference(Integer R, Integer C) {
    TCustomEdit* editor = nullptr;
    TCellInfo* edited = G.PeekCell(G.FRow, G.FCol);
    // Cell type and open editor have to agree, as edit or as memo; for other pairs no name is
    // inserted.
    if (edited && edited->GetCellType() == ctEdit && G.FEditors.GetEditType() == ectEdit)
        editor = G.FEditors.GetInplaceEditor();
    else if (edited && edited->GetCellType() == ctMemo && G.FEditors.GetEditType() == ectMemo)
        editor = G.FEditors.GetMemoEditor();
    if (!editor) return;
    const HWND h = editor->GetHandle();
    // What follows the last operator before the caret goes.
    static const std::u16string_view kOperators = u"!%()*+,-/:=^";
    // A clicked cell replaces the operand being typed. With the caret at the end of "=A1+B2", two
    // backspaces remove "B2" and the loop stops at "+". After "=SUM(A1:" nothing is removed, since
    // ":" is an operator.
    for (;;) {
        const Integer start = editor->GetSelStart();
        const WideString text = GetWindowText(h);
        if (start <= 0 || kOperators.find(text[size_t(start) - 1]) != std::u16string_view::npos) break;
        SendMessage(h, WM_CHAR, 8, 0);
        // If the backspace did not move the caret back, the editor did not take it, and the loop
        // has to end or it would run forever.
        if (editor->GetSelStart() >= start) break;
    }
    // R counts from 0 while names count from 1, so R = 4 gives row 5 in the name.
    const WideString name = G.ColToText(C) + IntToStr(R + 1);
    // TRUE lets the editor undo the insertion.
    SendMessage(h, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(name.c_str()));
}

// Moves the focus to a cell and fires the events around the move. The order matters:
// OnUnSelectCell for the old cell, then OnBeforeSelectCell, which may refuse, then the record and
// the focus fields, and OnAfterSelectCell last. OnUnSelectCell has thus already fired when a move
// is refused.
void TCustomRyxGrid::TMouseSteps::PressOnCell(Integer R, Integer C, TMouseButton Button, TShiftState Shift, bool,
                                              bool LeftHeld) {
    TCellInfo* cell = G.PeekCell(R, C);
    if (cell && cell->GetFixCell() && !G.FDesigning) {
        G.TCustomControl::MouseDown(Button, Shift, G.FMouse.FMouseDownPoint.X, G.FMouse.FMouseDownPoint.Y);
        TSelecting::SelectRow(G);
        return;
    }
    if (LeftHeld) StartDrag(R, C, G.FMouse.FMouseDownPoint);
    // Disarms the release, so the press that brings the focus to a cell does not also toggle it or
    // open its editor in MouseUp; the next press on it does.
    G.FMouse.FPtInRect = false;
    const TPoint p = G.FMouse.FMouseDownPoint;
    if (R == G.FRow && C == G.FCol) {
        G.FMouse.FPtInRect = true;
        G.FMouse.FPtIndex = G.FFocusIndex;
        G.TCustomControl::MouseDown(Button, Shift, p.X, p.Y);
        return;
    }
    if (G.FRow >= 0 && G.FCol >= 0 && G.FOnUnSelectCell) G.FOnUnSelectCell(&G, G.FRow, G.FCol);
    if (G.FOnBeforeSelectCell) {
        bool can = true;
        G.FOnBeforeSelectCell(&G, R, C, can);
        if (!can) {
            TSelecting::SelectRow(G);
            return;
        }
    }
    // The dataset follows to the new row's record before the focus fields change. Moves within a
    // row, and master cells, leave the record alone.
    if (R != G.FRow && !G.IsMasterDBCell(R, C) && G.InDBBody(R, C)) G.SetActiveRecNo(G.GetActiveRow(R));
    // Has to run while FRow, FCol and FFocusIndex still name the old cell.
    if (G.FFocusIndex >= 0) G.RestoreFocus();
    // Cells are numbered row by row: with 10 columns, row 2 and column 3 give 23. MouseUp turns
    // the index back into row and column.
    G.FFocusIndex = R * G.FCols + C;
    G.FRow = R;
    G.FCol = C;
    TSelecting::SelectRow(G);
    // The steps below read FRow and FCol rather than R and C, so they follow the focus should a
    // call have moved it.
    TSelecting::GetNearSelectCell(G, true);
    const bool always = G.FOptions.Contains(agoAlwaysShowEditor);
    // With the editor always shown, a left press acts on the cell at once instead of waiting for a
    // second one.
    if (always && Button == mbLeft && !G.InternalCellReadOnly(G.FRow, G.FCol)) {
        ToggleOnPress(G.FRow, G.FCol, G.PeekCell(G.FRow, G.FCol), G.GetCellType(G.FRow, G.FCol), Shift, p, true);
        G.FSaveIndex = G.FFocusIndex;
    } else if (G.HandleAllocated()) {
        G.DrawFocusRect(G.GetCanvas());
    }
    if (!G.ErrorRowCol(G.FRow, G.FCol)) {
        if (G.FOnAfterSelectCell) G.FOnAfterSelectCell(&G, G.FRow, G.FCol);
        G.ExchangePart().ShowBlob();
    }
    if (always) G.Click();
    G.TCustomControl::MouseDown(Button, Shift, p.X, p.Y);
}

// A press (AlwaysShow) or a click on the focus cell acts on the cell by its type.
void TCustomRyxGrid::TMouseSteps::ToggleOnPress(Integer ARow, Integer ACol, TCellInfo* Cell, TCellType Type,
                                                TShiftState Shift, const TPoint& P, bool AlwaysShow) {
    const bool ctrl = Shift.Contains(ssCtrl);
    // A toggle or an edited link needs a cell object to hold its value, so it is fetched here, but
    // only with editing on. Without editing a cell that has no object stays null, and the check
    // box and radio branches do nothing.
    if (!Cell && G.FOptions.Contains(agoEditing) &&
        (Type == ctCheckBox || Type == ctRadioButton || (Type == ctHyperLink && ctrl)))
        Cell = G.Cells(ARow, ACol);
    // The object's own type overrides the one the caller worked out from the column.
    if (Cell) Type = Cell->GetCellType();
    switch (Type) {
        case ctCheckBox:
            if (Cell) Cell->SetChecked(!Cell->GetChecked());
            return;
        case ctRadioButton:
            if (Cell) {
                const Integer i = G.GetRadioButton(ARow, ACol, P);
                // A point beside the buttons, the item already chosen or an index past the list
                // changes nothing, so SetItemIndex runs only for a real change.
                if (i >= 0 && i != Cell->GetItemIndex() && Cell->PeekItems() && i < Cell->GetItems()->GetCount())
                    Cell->SetItemIndex(i);
            }
            return;
        case ctHyperLink:
            // Ctrl edits the link's text instead of following it. A plain press with the editor
            // always shown does nothing here, because the release opens the link.
            if (ctrl) {
                if (AlwaysShow) G.RestoreFocus();
                G.ShowEditor();
            } else if (!AlwaysShow) {
                OpenHyperLink(ARow, ACol, Cell);
            }
            return;
        default: break;
    }
    // A cell with an object goes to ShowEditor whatever the editing option says; one without needs
    // the option.
    if (Cell ||
        (G.FOptions.Contains(agoEditing) && Type != ctCheckBox && Type != ctRadioButton && Type != ctHyperLink)) {
        if (AlwaysShow) G.RestoreFocus();
        G.ShowEditor();
    }
}

void TCustomRyxGrid::TMouseSteps::OpenHyperLink(Integer ARow, Integer ACol, TCellInfo* Cell) {
    WideString text = Cell ? Cell->GetText() : WideString();
    // The handler can supply or replace the address, even for a cell without an object. The check
    // therefore comes after it, on the text that will really be opened.
    if (G.OnGetText) G.OnGetText(&G, ARow, ACol, text);
    if (OpenableUrl(text)) OpenUrl(text);
}

// --- Move ------------------------------------------------------------------------------------------------

void TCustomRyxGrid::MouseMove(TShiftState Shift, int X, int Y) {
    if (State == gsRowSizing || State == gsColSizing) {
        const bool rows = State == gsRowSizing;
        // Erase at the old point, move the point, draw at the new one. In another order the old
        // line would stay on the screen.
        TMouseSteps(*this).DrawSizingLine();
        FMouse.OldPoint = {X, Y};
        TMouseSteps(*this).DrawSizingLine();
        TMouseSteps(*this).CheckHintPanel();
        // The same sum as in EndSizing, so the hint shows the size a release at this point would
        // ask for.
        FHintPanel->SetHintPanelText(rows ? HeightInfo(GetRowHeight(FMouse.FMovingRow) + Y - FMouse.FDownPoint.Y)
                                          : WidthInfo(GetColWidth(FMouse.FMovingCol) + X - FMouse.FDownPoint.X));
    } else if (FMouse.FSelfMouseDowned && LeftHeld() && !GetEditorMode() && !FOptions.Contains(agoMultiSelect) &&
               HandleAllocated()) {
        // Dragging without block selection pans the sheet.
        SetPosition(FMouse.FMouseDownPoint.Y - Y + FMouse.FDownVertPosition, sbVertical);
        // The target is counted from the press, not from the last move, so errors do not add up:
        // pressed at Y 300 with position 100, a pointer at 250 gives 150. The message follows
        // SetPosition so that its handler finds the new position.
        SendMessage(FHandle, WM_VSCROLL, 255, 0);
        SetPosition(FMouse.FMouseDownPoint.X - X + FMouse.FDownHorzPosition, sbHorizontal);
        SendMessage(FHandle, WM_HSCROLL, 255, 0);
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

// --- Release ------------------------------------------------------------------------------------------------

void TCustomRyxGrid::TMouseSteps::ReleaseCellButton(Integer X, Integer Y) {
    const Integer r = G.FMouse.FCellPressRow, c = G.FMouse.FCellPressCol;
    // Cleared before any drop-down or OnButtonClick runs, so code called from here finds no button
    // pressed.
    G.FMouse.FCellButtonPress = G.FMouse.FCellPressUp = G.FMouse.FCellPressDown = false;
    if (G.ErrorRowCol(r, c)) return;
    TRect rect;
    const TCellType t = TestCellType(r, c, rect);
    // A release beside the button only paints it raised again, so sliding off it cancels the
    // press.
    const bool over = G.CellButtons().OverCellButton(rect, {X, Y});
    TCanvas* canvas = G.GetCanvas();
    const TRect client = TRepaintRequests::GetRectInClient(G, rect);
    switch (t) {
        case ctCombo: {
            G.CellButtons().PaintButton(canvas, client, esPickList, false);
            if (!over || !G.CellCanEdit(r, c)) break;
            G.DropDowns().InitPopupList(r, c);
            G.DropDowns().DropDownPopupList();
            TCellInfo* cell = G.PeekCell(r, c);
            // OnButtonClick is for lists the cell does not fill itself; with items of its own the
            // handler is not called.
            const bool ownItems = cell && cell->PeekItems() && cell->GetItems()->GetCount() > 0;
            if (G.OnButtonClick && !ownItems) G.OnButtonClick(&G, r, c);
            break;
        }
        case ctDate: {
            G.CellButtons().PaintButton(canvas, client, esPickList, false);
            if (!over || !G.CellCanEdit(r, c)) break;
            G.DropDowns().DropDownCalendar(r, c, client);
            break;
        }
        case ctButton:
            G.CellButtons().PaintButton(canvas, client, esEllipsis, false);
            if (over && G.CellCanEdit(r, c) && G.OnButtonClick) G.OnButtonClick(&G, r, c);
            break;
        case ctSpinEdit:
            G.CellButtons().PaintSpinButton(canvas, client, false, false);
            // Stops the repeats wherever the pointer is, unlike the other buttons, which ask
            // whether it is still over them.
            G.FSpinTimer->SetEnabled(false);
            break;
        default: break;
    }
}

void TCustomRyxGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    FChangingCell = false;
    // Read before the flag is cleared; it decides below whether this release counts as a click.
    const bool downed = FMouse.FMouseDowned;
    FMouse.FMouseDowned = false;
    TitleSupport().HideSizeHint();
    if (HandleAllocated()) KillTimer(FHandle, kAutoScrollTimer);
    FMouse.FSelfMouseDowned = false;
    if (HandleAllocated()) GetCanvas()->GetPen()->SetMode(pmCopy);
    const TPoint p{X, Y};
    // Forgets the pressed link cell on every way out, yet only after the link test at the end has
    // read it.
    struct TLinkDone {
        TCustomRyxGrid* G;
        ~TLinkDone() { G->FMouse.FLinkDownPoint = {-1, -1}; }
    } linkDone{this};
    // A cell button takes the whole release: no Click, no change of State and no editor.
    if (FMouse.FCellButtonPress) {
        TMouseSteps(*this).ReleaseCellButton(X, Y);
        TCustomControl::MouseUp(Button, Shift, X, Y);
        return;
    }
    // EndSizing needs State still at sizing, so the reset to normal comes after it.
    if (State == gsRowSizing || State == gsColSizing) TMouseSteps(*this).EndSizing(X, Y);
    else if (downed) Click();
    if (State != gsSelecting && State != gsSelection) {
        if (Button == mbLeft) {
            FMouse.FMovingCol = FMouse.FMovingRow = -1;
            OldMaxMoveSelRowCol = OldMinMoveSelRowCol = OldMoveSelRowCol;
            FMouse.FDownPoint = FMouse.OldPoint = {-1, -1};
            State = gsNormal;
        }
    } else if (!ErrorRowCol(OldMoveSelRowCol.Row, OldMoveSelRowCol.Col)) {
        // Released in the OldMoveSelRowCol cell, the drag leaves no block. Released outside it,
        // the block stays and State becomes gsSelection.
        if (CellRect(OldMoveSelRowCol.Row, OldMoveSelRowCol.Col).Contains(p)) {
            State = gsNormal;
            OldMaxMoveSelRowCol = OldMinMoveSelRowCol = RowCol(-1, -1);
        } else {
            State = gsSelection;
        }
        FMouse.MoveDownRowCol = OldMoveSelRowCol;
    }

    if (FMouse.FPtIndex >= 0 && FMouse.FPtIndex < GetCellCount() && FMouse.FPtInRect) {
        // The index may name a part of a merged cell; GetRealRowCol turns it into the cell whose
        // rectangle is tested.
        Integer r = GetRowByIndex(FMouse.FPtIndex), c = GetColByIndex(FMouse.FPtIndex);
        GetRealRowCol(r, c);
        if (CellRect(r, c).Contains(p)) {
            FMouse.FPtInRect = false;
            if (Button == mbLeft) {
                RestoreFocus();
                TCellInfo* cell = PeekCell(r, c);
                const bool readOnly = InternalCellReadOnly(r, c);
                const TCellType type = cell ? cell->GetCellType() : GetCellType(r, c);
                // Links come before the read-only test, so a read-only link still opens.
                if (type == ctHyperLink && !Shift.Contains(ssCtrl)) {
                    TMouseSteps(*this).OpenHyperLink(r, c, cell);
                    if (!cell) DrawFocusRect(GetCanvas());
                } else if (!readOnly) {
                    TMouseSteps(*this).ToggleOnPress(r, c, cell, type, Shift, p, false);
                } else if (cell) {
                    UpdateCell(GetCanvas(), cell, 0, 0, false, false);
                    DrawFocusRect(GetCanvas());
                }
            }
            // The index is used up whichever button was released, so one press acts at most once.
            FMouse.FPtIndex = -1;
        }
    } else if (FMouse.FLinkDownPoint.X >= 0 && Button == mbLeft && !Shift.Contains(ssCtrl) &&
               !ErrorRowCol(FMouse.FLinkDownPoint.X, FMouse.FLinkDownPoint.Y) &&
               CellRect(FMouse.FLinkDownPoint.X, FMouse.FLinkDownPoint.Y).Contains(p)) {
        // Serves a link that did not have the focus: it opens on the first click if press and
        // release fall in the same cell.
        const Integer r = FMouse.FLinkDownPoint.X, c = FMouse.FLinkDownPoint.Y;
        TCellInfo* cell = PeekCell(r, c);
        if (cell ? cell->GetCellType() == ctHyperLink : Columns(c)->GetCellType() == ctHyperLink)
            TMouseSteps(*this).OpenHyperLink(r, c, cell);
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

// --- Auto-scroll ------------------------------------------------------------------------------------------

// A title press reaches the cells as a press on the title's column or row, but never starts
// dragging a block of cells: the title panel selects whole columns and rows itself.
void TCustomRyxGrid::TTitleSupport::TitleMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    // MouseDown may have started the timer and a block drag, so both are undone after it. A sizing
    // state passes through untouched, and borders can be dragged from the title.
    G.MouseDown(Button, Shift, X, Y);
    if (G.HandleAllocated()) KillTimer(G.FHandle, kAutoScrollTimer);
    if (G.State == gsSelecting) G.State = gsNormal;
}

// One step of a block drag: extend the block to the cell under the pointer, then scroll if that
// cell reaches past an edge. TimerUpdate keeps a tick from starting inside another one, and a tick
// does nothing while the grid paints or the focus is elsewhere.
void TCustomRyxGrid::Timer(TObject*) {
    if (TimerUpdate || FPainting || (State != gsSelecting && State != gsSelection) || !HandleAllocated() ||
        GetFocus() != FHandle)
        return;
    TPoint p;
    // The pointer is polled instead of taken from mouse messages, so scrolling goes on while it
    // rests still near an edge.
    GetCursorPos(p);
    p = ScreenToClient(p);
    if (FMouse.MoveDownPoint != TPoint{-1, -1}) {
        // Two pixels across and two down are still a click; three in either direction begin the
        // drag. The mark is then dropped, so coming back to the start does not stop the drag
        // again.
        if (std::abs(p.X - FMouse.MoveDownPoint.X) < kDragStart && std::abs(p.Y - FMouse.MoveDownPoint.Y) < kDragStart)
            return;
        FMouse.MoveDownPoint = {-1, -1};
    }
    TRestore<bool> updating(TimerUpdate, true);
    if (!LeftHeld()) return;
    Integer r = -1, c = -1;
    TCellInfo* cell = InternalCellFromPoint(p, r, c);
    if (r < 0 || c < 0) return;
    // Cells that never take the focus inside the frozen area are stepped over.
    while (r < FFixRowCount - 1 && PeekCell(r, c) && PeekCell(r, c)->GetFixCell()) ++r;
    while (c < FFixColCount - 1 && PeekCell(r, c) && PeekCell(r, c)->GetFixCell()) ++c;
    // The stepping above may have changed r and c, so the cell is looked up again.
    cell = PeekCell(r, c);
    // A drag leaving the frozen rows downwards while the sheet is scrolled first brings back the
    // first scrolling row, so the block does not jump over hidden rows. OldMovingPoint is not
    // updated on this return, so the next tick measures from the same point. Columns do the same
    // below.
    if (CheckFixRowCount() && FMouse.OldMovingPoint.Y <= TScrolling::GetTopFixSpace(*this) &&
        p.Y > FMouse.OldMovingPoint.Y && FLeftTop.Row > FFixRowCount) {
        ShowCell(FFixRowCount, 0);
        return;
    }
    if (CheckFixColCount() && FMouse.OldMovingPoint.X <= TScrolling::GetLeftFixSpace(*this) &&
        p.X > FMouse.OldMovingPoint.X && FLeftTop.Col > FFixColCount) {
        ShowCell(0, FFixColCount);
        return;
    }
    if (cell && cell->GetFixCell() && !FDesigning) return;
    // The selection is redrawn only on reaching another cell, not on each tick.
    if (RowCol(r, c) != FMouse.MoveDownRowCol) {
        FMouse.MoveDownRowCol = RowCol(r, c);
        DrawSelection(cell, r, c);
        TRepaintRequests::UpdatePanel(*this, 1);
        TRepaintRequests::UpdatePanel(*this, 2);
    }
    const TRect R = CellRect(r, c);
    const Integer cw = GetClientWidth(), ch = GetClientHeight();
    bool horz = false, vert = false;
    // Scrolls by the hidden part of the cell and one line more: with a fixed space of 50, the
    // cell's left at 30, a line of 20 and position 200, the new position is 200 - (50 - 30 + 20) =
    // 160.
    if (R.Left < TScrolling::GetLeftFixSpace(*this) && Position(sbHorizontal) > 0) {
        SetPosition(
            Position(sbHorizontal) - (TScrolling::GetLeftFixSpace(*this) - R.Left + TSizing::Axis(*this, false).LineBack()),
            sbHorizontal);
        horz = true;
    }
    if (R.Top < TScrolling::GetTopFixSpace(*this) && Position(sbVertical) > 0) {
        SetPosition(
            Position(sbVertical) - (TScrolling::GetTopFixSpace(*this) - R.Top + TSizing::Axis(*this, true).LineBack()),
            sbVertical);
        vert = true;
    }
    // The test on R.Left stops a cell wider than the window from being pushed on once its left
    // edge has reached the start of the scrolling area.
    if (R.Right > cw && R.Left > FLeftSpace) {
        SetPosition(Position(sbHorizontal) + (R.Right - cw + TSizing::Axis(*this, false).LineForward()), sbHorizontal);
        horz = true;
    }
    if (R.Bottom > ch && R.Top > FTopSpace) {
        SetPosition(Position(sbVertical) + (R.Bottom - ch + TSizing::Axis(*this, true).LineForward()), sbVertical);
        vert = true;
    }
    FMouse.OldMovingPoint = p;
    if (!horz && !vert) return;
    // Lowered before the messages go out, so their handlers run as they would outside a tick.
    TimerUpdate = false;
    if (vert) SendMessage(FHandle, WM_VSCROLL, 255, 0);
    if (horz) SendMessage(FHandle, WM_HSCROLL, 255, 0);
}

// --- Wheel -------------------------------------------------------------------------------------------------

bool TCustomRyxGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    // The inherited method turns the movement into DoMouseWheelUp and DoMouseWheelDown calls,
    // where the scrolling is done.
    return TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos);
}

bool TCustomRyxGrid::TMouseSteps::HorzScrollBarContains(const TPoint& ScreenPoint) {
    if (!G.HandleAllocated()) return false;
    const LONG_PTR style = GetWindowLongPtr(G.FHandle, GWL_STYLE), ex = GetWindowLongPtr(G.FHandle, GWL_EXSTYLE);
    if (!(style & WS_HSCROLL)) return false;
    TRect r;
    GetWindowRect(G.FHandle, r);
    // The border lies outside the scroll bars, so it comes off before the strip is measured from
    // the bottom. A window ending at 600 with an edge of 2 and a bar 17 high gives a strip from
    // 581 to 598.
    if (ex & WS_EX_CLIENTEDGE) InflateRect(&r, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
    else if (ex & WS_EX_DLGMODALFRAME) InflateRect(&r, -GetSystemMetrics(SM_CXDLGFRAME), -GetSystemMetrics(SM_CYDLGFRAME));
    r.Top = r.Bottom - GetSystemMetrics(SM_CYHSCROLL);
    // With both bars shown, the corner between them belongs to neither.
    if (style & WS_VSCROLL) r.Right -= GetSystemMetrics(SM_CXVSCROLL);
    return r.Contains(ScreenPoint);
}

// One notch scrolls one line; over the horizontal bar, sideways.
bool TCustomRyxGrid::TMouseSteps::WheelLine(bool Handled, TPoint MousePos, WORD Code) {
    // A visible list takes the wheel before the sheet: the grid's own list first, then the one of
    // the inplace editor.
    if (TWinControl* list = G.DropDowns().GetActiveList(); G.DropDowns().GetListVisible() && list) {
        if (list->HandleAllocated() && IsWindowVisible(list->GetHandle()))
            SendMessage(list->GetHandle(), WM_VSCROLL, Code, 0);
        return Handled;
    }
    if (TInplaceEditorList* edit = G.FEditors.GetInplaceEditor();
        edit && edit->GetListVisible() && edit->GetActiveList()) {
        SendMessage(edit->GetActiveList()->GetHandle(), WM_VSCROLL, Code, 0);
        return Handled;
    }
    // With an editor open, or a notch already handled by the inherited method, the sheet stays
    // where it is.
    if (G.GetEditorMode() || Handled) return Handled;
    // One code serves both bars, since SB_LINEUP and SB_LINEDOWN have the same values as
    // SB_LINELEFT and SB_LINERIGHT.
    if (!G.FPainting && G.HandleAllocated())
        SendMessage(G.FHandle, HorzScrollBarContains(MousePos) ? WM_HSCROLL : WM_VSCROLL, Code, 0);
    return true;
}

/// \details Over the horizontal scroll bar the view scrolls across.
bool TCustomRyxGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
    return TMouseSteps(*this).WheelLine(TCustomControl::DoMouseWheelDown(Shift, MousePos), MousePos, SB_LINEDOWN);
}

bool TCustomRyxGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
    return TMouseSteps(*this).WheelLine(TCustomControl::DoMouseWheelUp(Shift, MousePos), MousePos, SB_LINEUP);
}

// --- Click and double click ------------------------------------------------------------------------------------

// The expand box of a group header's grouped cell: 9 x 9 pixels, 4 in from its corner.
static TRect ExpandBox(const TRect& Cell) { return {Cell.Left + 4, Cell.Top + 4, Cell.Left + 4 + 10, Cell.Top + 4 + 10}; }

void TCustomRyxGrid::Click() {
    TCustomControl::Click();
    if (ErrorRowCol(FRow, FCol)) return;
    // The current cell is the heading's merged cell wherever in it the focus stands.
    Integer r = FRow, c = FCol;
    GetRealRowCol(r, c);
    if (!FOutline.IsHeaderCell(r, c)) return;
    const TRect box = ExpandBox(CellRect(r, c));
    TPoint now;
    GetCursorPos(now);
    now = ScreenToClient(now);
    // Press and release both have to fall in the box, so dragging into it or out of it does not
    // switch the group.
    if (box.Contains(FMouse.FMouseDownPoint) && box.Contains(now)) ClickGroupHeader(r);
}

// True means the double click was used up on a border, and DblClick then leaves the group headers
// alone.
bool TCustomRyxGrid::TTitleSupport::AutoWidthAtBorder(const TPoint& P) {
    Integer col = -1;
    if (!G.FOptions.Contains(agoColSizing) || !G.ToMoveCol(P, col)) return false;
    G.Columns(col)->AutoWidth();
    return true;
}

/// \details On a column's sizing border the column fits its texts; on a group header's grouped cell the group opens or
/// closes.
void TCustomRyxGrid::DblClick() {
    TCustomControl::DblClick();
    TPoint p;
    GetCursorPos(p);
    p = ScreenToClient(p);
    // The border is tested first because its pixels also belong to a cell, which may be a group
    // header.
    if (TitleSupport().AutoWidthAtBorder(p) || ErrorRowCol(FRow, FCol)) return;
    Integer r = FRow, c = FCol;
    GetRealRowCol(r, c);
    if (FOutline.IsHeaderCell(r, c)) ClickGroupHeader(r);
}

}  // namespace tarvex
