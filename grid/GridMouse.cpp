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
#include "GridExchangePart.h"
#include "GridUtils.h"
#include "HintPanel.h"
#include "InplaceEditorList.h"
#include "InplaceMemo.h"
#include "PopupMonthCalendar.h"
#include "GridRepaintRequests.h"
#include "GridScrolling.h"
#include "GridSelecting.h"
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

constexpr UINT_PTR kAutoScrollTimer = 1;
constexpr UINT kAutoScrollPeriod = 60;
constexpr Integer kDragStart = 3;   // pixels the pointer moves before a drag scrolls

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
        case utMillimeter: return Format(u"%s%.2f %s (%d %s)", {Label, Mm, SMillimeterLabel(), Pixels, SPixelLabel()});
        case utInch: return Format(u"%s%.2f %s (%d %s)", {Label, Inch, SInchLabel(), Pixels, SPixelLabel()});
    }
    return WideString();
}

}  // namespace

WideString TCustomRyxGrid::WidthInfo(Integer AWidth) const {
    return SizeInfo(FUnitType, SWidthLabel(), AWidth, PixelToXmm(AWidth), PixelToXInch(AWidth));
}

WideString TCustomRyxGrid::HeightInfo(Integer AHeight) const {
    return SizeInfo(FUnitType, SHeightLabel(), AHeight, PixelToYmm(AHeight), PixelToYInch(AHeight));
}

void TCustomRyxGrid::CheckHintPanel() {
    if (FHintPanel) return;
    FHintPanel = new THintPanel(this);
    if (FParentWindow) {
        FHintPanel->SetParentWindow(FParentWindow);
        FOwnerHintPanel = false;
    } else {
        FOwnerHintPanel = true;
        if (TCustomForm* form = GetTopParentForm(this)) FHintPanel->SetParent(form);
    }
}

// --- Sizing ----------------------------------------------------------------------------------------

// The dotted line of a sizing drag at FMouse.OldPoint; drawn twice it is gone.
void TCustomRyxGrid::DrawSizingLine() {
    const Integer shadow = GetShadowWidth();
    if (State == gsColSizing)
        DrawMovingLine({FMouse.OldPoint.X, FTopMargin + FTopOff},
                       {FMouse.OldPoint.X, FGridHeight - shadow - FBottomMargin + FTopOff});
    else if (State == gsRowSizing)
        DrawMovingLine({FLeftMargin + FLeftOff, FMouse.OldPoint.Y},
                       {FGridWidth - shadow - FRightMargin + FLeftOff, FMouse.OldPoint.Y});
}

void TCustomRyxGrid::StartSizing(bool Cols, Integer Index, Integer X, Integer Y) {
    State = Cols ? gsColSizing : gsRowSizing;
    (Cols ? FMouse.FMovingCol : FMouse.FMovingRow) = Index;
    FMouse.FDownPoint = FMouse.OldPoint = {X, Y};
    DrawSizingLine();
    if (!FDesigning && !FOptions.Contains(agoShowSizeInfo)) return;
    CheckHintPanel();
    FHintPanel->SetHintPanelText(Cols ? WidthInfo(GetColWidth(Index)) : HeightInfo(GetRowHeight(Index)));
    // The panel's left edge at the pointer, its bottom 10 pixels above it.
    TPoint p = ClientToScreen({X, Y});
    if (TWinControl* parent = FHintPanel->GetParent()) p = parent->ScreenToClient(p);
    else if (FHintPanel->GetParentWindow()) ::tarvex::ScreenToClient(FHintPanel->GetParentWindow(), p);
    FHintPanel->ShowMsgHint(WideString(), {p.X, p.Y - FHintPanel->GetHeight() - 10});
}

void TCustomRyxGrid::EndSizing(Integer X, Integer Y) {
    if (State == gsRowSizing && !ErrorRow(FMouse.FMovingRow)) {
        DrawSizingLine();
        SetRowHeight(FMouse.FMovingRow, GetRowHeight(FMouse.FMovingRow) + Y - FMouse.FDownPoint.Y);
        TSelecting::SelectRow(*this);
    } else if (State == gsColSizing && !ErrorCol(FMouse.FMovingCol)) {
        DrawSizingLine();
        SetColWidth(FMouse.FMovingCol, GetColWidth(FMouse.FMovingCol) + X - FMouse.FDownPoint.X);
        TSelecting::SelectRow(*this);
    }
}

void TCustomRyxGrid::HideSizeHint() {
    CheckHintPanel();
    if (FHintPanel->GetParent() || FHintPanel->GetParentWindow())
        if (FHintPanel->HandleAllocated()) ShowWindow(FHintPanel->GetHandle(), SW_HIDE);
}

void TCustomRyxGrid::CancelMode() {
    if (State != gsRowSizing && State != gsColSizing) return;
    struct TNormal {
        TCustomRyxGrid* G;
        ~TNormal() {
            G->State = gsNormal;
            ::tarvex::SetCursor(Screen()->GetCursors(crCross));
        }
    } normal{this};
    if (FMouse.OldPoint != TPoint{-1, -1}) DrawSizingLine();
    FMouse.FMovingCol = FMouse.FMovingRow = -1;
    OldMaxMoveSelRowCol = OldMinMoveSelRowCol = OldMoveSelRowCol;
    FMouse.FDownPoint = FMouse.OldPoint = {-1, -1};
    if (FHintPanel && FHintPanel->HandleAllocated()) ShowWindow(FHintPanel->GetHandle(), SW_HIDE);
}

// --- Press --------------------------------------------------------------------------------------------

TCellType TCustomRyxGrid::TestCellType(Integer ARow, Integer ACol, TRect& ARect) {
    if (TCellInfo* c = PeekCell(ARow, ACol)) {
        ARect = c->GetRect();
        return c->GetCellType();
    }
    ARect = GetCellRect(ARow, ACol);
    TRyxColumn* col = Columns(ACol);
    if (IsBodyDBCell(ARow, ACol) && col->GetField()) {
        TField* f = col->GetField();
        if (FieldIsBoolean(f) || col->GetValueChecked() != col->GetValueUnChecked()) return ctCheckBox;
        if (FieldIsDate(f)) return ctDate;
    }
    return col->GetCellType();
}

void TCustomRyxGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    FChangingCell = true;
    DropDowns().HideCalendar();
    DropDowns().CloseUp(false);
    if (!Shift.Contains(ssDouble)) FMouse.FMouseDowned = FMouse.FSelfMouseDowned = true;
    FMouse.FMouseDownPoint = {X, Y};
    FMouse.FDownVertPosition = Position(sbVertical);
    FMouse.FDownHorzPosition = Position(sbHorizontal);
    const TPoint p{X, Y};

    // A formula being typed takes a clicked cell's name.
    bool ref = false;
    if (GetEditorMode()) {
        TCellInfo* edited = PeekCell(FRow, FCol);
        const WideString text = FEditors.GetEditorText(FEditors.GetEditType());
        ref = edited && edited->GetCellType() != ctRichEdit && !text.empty() && text[0] == u'=';
        if (!ref) HideEditor();
    }
    if (GetEditorMode()) {
        TWinControl* editor = FEditors.EditorControl(FEditors.GetEditType());
        if (editor && !editor->GetEnabled() && editor->GetBoundsRect().Contains(p)) return;
    }
    if (!FDesigning) {
        // The keys come back to the grid from an object that was active over it.
        if (DeactivateObjectsInPlace() && CanFocus()) SetFocus();
        const bool inside = HandleAllocated() && (GetFocus() == FHandle || IsChild(FHandle, GetFocus()));
        if ((CanFocus() || !GetParentForm(this)) && !inside) SetFocus();
        if (GetParentForm(this) && !IsActiveControl()) {
            SetMouseCapture(false);
            return;
        }
    }
    if (Button == mbLeft && Shift.Contains(ssDouble)) DblClick();
    if (State == gsSelection && Button != mbLeft) return;
    Integer r = -1, c = -1;
    InternalCellFromPoint(p, r, c);
    if (Button == mbRight && r >= 0 && Selected(r, c)) return;
    if (Button == mbLeft && Shift.Contains(ssShift) && FOptions.Contains(agoMultiSelect) && !ref &&
        !ErrorRowCol(FRow, FCol)) {
        if (r >= 0 && c >= 0) SelectCells(FRow, FCol, r, c);
        return;
    }
    if (Button == mbLeft && !ref) {
        Integer index = -1;
        if (FOptions.Contains(agoColSizing) && ToMoveCol(p, index)) {
            StartSizing(true, index, X, Y);
            return;
        }
        if (FOptions.Contains(agoRowSizing) && ToMoveRow(p, index)) {
            StartSizing(false, index, X, Y);
            return;
        }
    }
    TSelecting::InternalClearSelection(*this);
    FMouse.FCellButtonPress = FMouse.FCellPressUp = FMouse.FCellPressDown = false;

    if (Button == mbLeft && FOptions.Contains(agoAlwaysShowButton) && !ErrorRowCol(r, c)) {
        TRect rect;
        const TCellType t = TestCellType(r, c, rect);
        if ((t == ctCombo || t == ctDate || t == ctButton || t == ctSpinEdit) &&
            CellButtons().OverCellButton(rect, p)) {
            FMouse.FCellButtonPress = true;
            FMouse.FCellPressRow = r;
            FMouse.FCellPressCol = c;
            TCanvas* canvas = GetCanvas();
            if (t == ctSpinEdit) {
                bool down = false, up = false;
                CellButtons().OverCellSpinButton(rect, p, down, up);
                FMouse.FCellPressUp = up;
                FMouse.FCellPressDown = down;
                CellButtons().PaintSpinButton(canvas, TRepaintRequests::GetRectInClient(*this, rect), up, down);
                if (CellCanEdit(r, c)) {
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

    const bool held = Button == mbLeft && LeftHeld();
    auto startTimer = [&] {
        if (held && FOptions.Contains(agoMultiSelect) && HandleAllocated())
            SetTimer(FHandle, kAutoScrollTimer, kAutoScrollPeriod, nullptr);
    };
    if (!ref && FFocusIndex >= 0 && FFocusIndex < GetCellCount() && CellRect(FRow, FCol).Contains(p)) {
        TCellInfo* focus = PeekCell(FRow, FCol);
        if (focus && focus->GetFixCell() && !FDesigning) {
            TCustomControl::MouseDown(Button, Shift, X, Y);
            TSelecting::SelectRow(*this);
            return;
        }
        if (held) StartDrag(FRow, FCol, p);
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
    FMouse.FLinkDownPoint = {r, c};
    if (ref) {
        InsertReference(r, c);
        return;
    }
    PressOnCell(r, c, Button, Shift, false, held);
    startTimer();
}

void TCustomRyxGrid::StartDrag(Integer R, Integer C, TPoint P) {
    OldMoveSelRowCol = OldMaxMoveSelRowCol = OldMinMoveSelRowCol = FMouse.MoveDownRowCol = RowCol(R, C);
    FOldSelectionArea = {R, C, R, C};
    State = gsSelecting;
    FMouse.MoveDownPoint = FMouse.OldMovingPoint = P;
}

void TCustomRyxGrid::InsertReference(Integer R, Integer C) {
    TCustomEdit* editor = nullptr;
    TCellInfo* edited = PeekCell(FRow, FCol);
    if (edited && edited->GetCellType() == ctEdit && GetEditType() == ectEdit) editor = FEditors.GetInplaceEditor();
    else if (edited && edited->GetCellType() == ctMemo && GetEditType() == ectMemo) editor = FEditors.GetMemoEditor();
    if (!editor) return;
    const HWND h = editor->GetHandle();
    // What follows the last operator before the caret goes.
    static const std::u16string_view kOperators = u"!%()*+,-/:=^";
    for (;;) {
        const Integer start = editor->GetSelStart();
        const WideString text = GetWindowText(h);
        if (start <= 0 || kOperators.find(text[size_t(start) - 1]) != std::u16string_view::npos) break;
        SendMessage(h, WM_CHAR, 8, 0);
        if (editor->GetSelStart() >= start) break;
    }
    const WideString name = ColToText(C) + IntToStr(R + 1);
    SendMessage(h, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(name.c_str()));
}

void TCustomRyxGrid::PressOnCell(Integer R, Integer C, TMouseButton Button, TShiftState Shift, bool, bool LeftHeld) {
    TCellInfo* cell = PeekCell(R, C);
    if (cell && cell->GetFixCell() && !FDesigning) {
        TCustomControl::MouseDown(Button, Shift, FMouse.FMouseDownPoint.X, FMouse.FMouseDownPoint.Y);
        TSelecting::SelectRow(*this);
        return;
    }
    if (LeftHeld) StartDrag(R, C, FMouse.FMouseDownPoint);
    FMouse.FPtInRect = false;
    const TPoint p = FMouse.FMouseDownPoint;
    if (R == FRow && C == FCol) {
        FMouse.FPtInRect = true;
        FMouse.FPtIndex = FFocusIndex;
        TCustomControl::MouseDown(Button, Shift, p.X, p.Y);
        return;
    }
    if (FRow >= 0 && FCol >= 0 && FOnUnSelectCell) FOnUnSelectCell(this, FRow, FCol);
    if (FOnBeforeSelectCell) {
        bool can = true;
        FOnBeforeSelectCell(this, R, C, can);
        if (!can) {
            TSelecting::SelectRow(*this);
            return;
        }
    }
    if (R != FRow && !IsMasterDBCell(R, C) && InDBBody(R, C)) SetActiveRecNo(GetActiveRow(R));
    if (FFocusIndex >= 0) RestoreFocus();
    FFocusIndex = R * FCols + C;
    FRow = R;
    FCol = C;
    TSelecting::SelectRow(*this);
    TSelecting::GetNearSelectCell(*this, true);
    const bool always = FOptions.Contains(agoAlwaysShowEditor);
    if (always && Button == mbLeft && !InternalCellReadOnly(FRow, FCol)) {
        ToggleOnPress(FRow, FCol, PeekCell(FRow, FCol), GetCellType(FRow, FCol), Shift, p, true);
        FSaveIndex = FFocusIndex;
    } else if (HandleAllocated()) {
        DrawFocusRect(GetCanvas());
    }
    if (!ErrorRowCol(FRow, FCol)) {
        if (FOnAfterSelectCell) FOnAfterSelectCell(this, FRow, FCol);
        ExchangePart().ShowBlob();
    }
    if (always) Click();
    TCustomControl::MouseDown(Button, Shift, p.X, p.Y);
}

// A press (AlwaysShow) or a click on the focus cell acts on the cell by its type.
void TCustomRyxGrid::ToggleOnPress(Integer ARow, Integer ACol, TCellInfo* Cell, TCellType Type, TShiftState Shift,
                                   const TPoint& P, bool AlwaysShow) {
    const bool ctrl = Shift.Contains(ssCtrl);
    if (!Cell && FOptions.Contains(agoEditing) &&
        (Type == ctCheckBox || Type == ctRadioButton || (Type == ctHyperLink && ctrl)))
        Cell = Cells(ARow, ACol);
    if (Cell) Type = Cell->GetCellType();
    switch (Type) {
        case ctCheckBox:
            if (Cell) Cell->SetChecked(!Cell->GetChecked());
            return;
        case ctRadioButton:
            if (Cell) {
                const Integer i = GetRadioButton(ARow, ACol, P);
                if (i >= 0 && i != Cell->GetItemIndex() && Cell->PeekItems() && i < Cell->GetItems()->GetCount())
                    Cell->SetItemIndex(i);
            }
            return;
        case ctHyperLink:
            if (ctrl) {
                if (AlwaysShow) RestoreFocus();
                ShowEditor();
            } else if (!AlwaysShow) {
                OpenHyperLink(ARow, ACol, Cell);
            }
            return;
        default: break;
    }
    if (Cell || (FOptions.Contains(agoEditing) && Type != ctCheckBox && Type != ctRadioButton && Type != ctHyperLink)) {
        if (AlwaysShow) RestoreFocus();
        ShowEditor();
    }
}

void TCustomRyxGrid::OpenHyperLink(Integer ARow, Integer ACol, TCellInfo* Cell) {
    WideString text = Cell ? Cell->GetText() : WideString();
    if (OnGetText) OnGetText(this, ARow, ACol, text);
    if (OpenableUrl(text)) OpenUrl(text);
}

// --- Move ------------------------------------------------------------------------------------------------

void TCustomRyxGrid::MouseMove(TShiftState Shift, int X, int Y) {
    if (State == gsRowSizing || State == gsColSizing) {
        const bool rows = State == gsRowSizing;
        DrawSizingLine();
        FMouse.OldPoint = {X, Y};
        DrawSizingLine();
        CheckHintPanel();
        FHintPanel->SetHintPanelText(rows ? HeightInfo(GetRowHeight(FMouse.FMovingRow) + Y - FMouse.FDownPoint.Y)
                                          : WidthInfo(GetColWidth(FMouse.FMovingCol) + X - FMouse.FDownPoint.X));
    } else if (FMouse.FSelfMouseDowned && LeftHeld() && !GetEditorMode() && !FOptions.Contains(agoMultiSelect) &&
               HandleAllocated()) {
        // Dragging without block selection pans the sheet.
        SetPosition(FMouse.FMouseDownPoint.Y - Y + FMouse.FDownVertPosition, sbVertical);
        SendMessage(FHandle, WM_VSCROLL, 255, 0);
        SetPosition(FMouse.FMouseDownPoint.X - X + FMouse.FDownHorzPosition, sbHorizontal);
        SendMessage(FHandle, WM_HSCROLL, 255, 0);
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

// --- Release ------------------------------------------------------------------------------------------------

void TCustomRyxGrid::ReleaseCellButton(Integer X, Integer Y) {
    const Integer r = FMouse.FCellPressRow, c = FMouse.FCellPressCol;
    FMouse.FCellButtonPress = FMouse.FCellPressUp = FMouse.FCellPressDown = false;
    if (ErrorRowCol(r, c)) return;
    TRect rect;
    const TCellType t = TestCellType(r, c, rect);
    const bool over = CellButtons().OverCellButton(rect, {X, Y});
    TCanvas* canvas = GetCanvas();
    const TRect client = TRepaintRequests::GetRectInClient(*this, rect);
    switch (t) {
        case ctCombo: {
            CellButtons().PaintButton(canvas, client, esPickList, false);
            if (!over || !CellCanEdit(r, c)) break;
            DropDowns().InitPopupList(r, c);
            DropDowns().DropDownPopupList();
            TCellInfo* cell = PeekCell(r, c);
            const bool ownItems = cell && cell->PeekItems() && cell->GetItems()->GetCount() > 0;
            if (OnButtonClick && !ownItems) OnButtonClick(this, r, c);
            break;
        }
        case ctDate: {
            CellButtons().PaintButton(canvas, client, esPickList, false);
            if (!over || !CellCanEdit(r, c)) break;
            DropDowns().DropDownCalendar(r, c, client);
            break;
        }
        case ctButton:
            CellButtons().PaintButton(canvas, client, esEllipsis, false);
            if (over && CellCanEdit(r, c) && OnButtonClick) OnButtonClick(this, r, c);
            break;
        case ctSpinEdit:
            CellButtons().PaintSpinButton(canvas, client, false, false);
            FSpinTimer->SetEnabled(false);
            break;
        default: break;
    }
}

void TCustomRyxGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    FChangingCell = false;
    const bool downed = FMouse.FMouseDowned;
    FMouse.FMouseDowned = false;
    HideSizeHint();
    if (HandleAllocated()) KillTimer(FHandle, kAutoScrollTimer);
    FMouse.FSelfMouseDowned = false;
    if (HandleAllocated()) GetCanvas()->GetPen()->SetMode(pmCopy);
    const TPoint p{X, Y};
    struct TLinkDone {
        TCustomRyxGrid* G;
        ~TLinkDone() { G->FMouse.FLinkDownPoint = {-1, -1}; }
    } linkDone{this};
    if (FMouse.FCellButtonPress) {
        ReleaseCellButton(X, Y);
        TCustomControl::MouseUp(Button, Shift, X, Y);
        return;
    }
    if (State == gsRowSizing || State == gsColSizing) EndSizing(X, Y);
    else if (downed) Click();
    if (State != gsSelecting && State != gsSelection) {
        if (Button == mbLeft) {
            FMouse.FMovingCol = FMouse.FMovingRow = -1;
            OldMaxMoveSelRowCol = OldMinMoveSelRowCol = OldMoveSelRowCol;
            FMouse.FDownPoint = FMouse.OldPoint = {-1, -1};
            State = gsNormal;
        }
    } else if (!ErrorRowCol(OldMoveSelRowCol.Row, OldMoveSelRowCol.Col)) {
        if (CellRect(OldMoveSelRowCol.Row, OldMoveSelRowCol.Col).Contains(p)) {
            State = gsNormal;
            OldMaxMoveSelRowCol = OldMinMoveSelRowCol = RowCol(-1, -1);
        } else {
            State = gsSelection;
        }
        FMouse.MoveDownRowCol = OldMoveSelRowCol;
    }

    if (FMouse.FPtIndex >= 0 && FMouse.FPtIndex < GetCellCount() && FMouse.FPtInRect) {
        Integer r = GetRowByIndex(FMouse.FPtIndex), c = GetColByIndex(FMouse.FPtIndex);
        GetRealRowCol(r, c);
        if (CellRect(r, c).Contains(p)) {
            FMouse.FPtInRect = false;
            if (Button == mbLeft) {
                RestoreFocus();
                TCellInfo* cell = PeekCell(r, c);
                const bool readOnly = InternalCellReadOnly(r, c);
                const TCellType type = cell ? cell->GetCellType() : GetCellType(r, c);
                if (type == ctHyperLink && !Shift.Contains(ssCtrl)) {
                    OpenHyperLink(r, c, cell);
                    if (!cell) DrawFocusRect(GetCanvas());
                } else if (!readOnly) {
                    ToggleOnPress(r, c, cell, type, Shift, p, false);
                } else if (cell) {
                    UpdateCell(GetCanvas(), cell, 0, 0, false, false);
                    DrawFocusRect(GetCanvas());
                }
            }
            FMouse.FPtIndex = -1;
        }
    } else if (FMouse.FLinkDownPoint.X >= 0 && Button == mbLeft && !Shift.Contains(ssCtrl) &&
               !ErrorRowCol(FMouse.FLinkDownPoint.X, FMouse.FLinkDownPoint.Y) &&
               CellRect(FMouse.FLinkDownPoint.X, FMouse.FLinkDownPoint.Y).Contains(p)) {
        const Integer r = FMouse.FLinkDownPoint.X, c = FMouse.FLinkDownPoint.Y;
        TCellInfo* cell = PeekCell(r, c);
        if (cell ? cell->GetCellType() == ctHyperLink : Columns(c)->GetCellType() == ctHyperLink)
            OpenHyperLink(r, c, cell);
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

// --- Auto-scroll ------------------------------------------------------------------------------------------

// A title press reaches the cells as a press on the title's column or row, but never starts
// dragging a block of cells: the title panel selects whole columns and rows itself.
void TCustomRyxGrid::TitleMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    MouseDown(Button, Shift, X, Y);
    if (HandleAllocated()) KillTimer(FHandle, kAutoScrollTimer);
    if (State == gsSelecting) State = gsNormal;
}

void TCustomRyxGrid::Timer(TObject*) {
    if (TimerUpdate || FPainting || (State != gsSelecting && State != gsSelection) || !HandleAllocated() ||
        GetFocus() != FHandle)
        return;
    TPoint p;
    GetCursorPos(p);
    p = ScreenToClient(p);
    if (FMouse.MoveDownPoint != TPoint{-1, -1}) {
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
    cell = PeekCell(r, c);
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
    if (RowCol(r, c) != FMouse.MoveDownRowCol) {
        FMouse.MoveDownRowCol = RowCol(r, c);
        DrawSelection(cell, r, c);
        TRepaintRequests::UpdatePanel(*this, 1);
        TRepaintRequests::UpdatePanel(*this, 2);
    }
    const TRect R = CellRect(r, c);
    const Integer cw = GetClientWidth(), ch = GetClientHeight();
    bool horz = false, vert = false;
    if (R.Left < TScrolling::GetLeftFixSpace(*this) && Position(sbHorizontal) > 0) {
        SetPosition(
            Position(sbHorizontal) - (TScrolling::GetLeftFixSpace(*this) - R.Left + TScrolling::GetUpColWidth(*this)),
            sbHorizontal);
        horz = true;
    }
    if (R.Top < TScrolling::GetTopFixSpace(*this) && Position(sbVertical) > 0) {
        SetPosition(
            Position(sbVertical) - (TScrolling::GetTopFixSpace(*this) - R.Top + TScrolling::GetUpRowHeight(*this)),
            sbVertical);
        vert = true;
    }
    if (R.Right > cw && R.Left > FLeftSpace) {
        SetPosition(Position(sbHorizontal) + (R.Right - cw + TScrolling::GetNextColWidth(*this)), sbHorizontal);
        horz = true;
    }
    if (R.Bottom > ch && R.Top > FTopSpace) {
        SetPosition(Position(sbVertical) + (R.Bottom - ch + TScrolling::GetNextRowHeight(*this)), sbVertical);
        vert = true;
    }
    FMouse.OldMovingPoint = p;
    if (!horz && !vert) return;
    TimerUpdate = false;
    if (vert) SendMessage(FHandle, WM_VSCROLL, 255, 0);
    if (horz) SendMessage(FHandle, WM_HSCROLL, 255, 0);
}

// --- Wheel -------------------------------------------------------------------------------------------------

bool TCustomRyxGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    return TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos);
}

bool TCustomRyxGrid::HorzScrollBarContains(const TPoint& ScreenPoint) {
    if (!HandleAllocated()) return false;
    const LONG_PTR style = GetWindowLongPtr(FHandle, GWL_STYLE), ex = GetWindowLongPtr(FHandle, GWL_EXSTYLE);
    if (!(style & WS_HSCROLL)) return false;
    TRect r;
    GetWindowRect(FHandle, r);
    if (ex & WS_EX_CLIENTEDGE) InflateRect(&r, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
    else if (ex & WS_EX_DLGMODALFRAME) InflateRect(&r, -GetSystemMetrics(SM_CXDLGFRAME), -GetSystemMetrics(SM_CYDLGFRAME));
    r.Top = r.Bottom - GetSystemMetrics(SM_CYHSCROLL);
    if (style & WS_VSCROLL) r.Right -= GetSystemMetrics(SM_CXVSCROLL);
    return r.Contains(ScreenPoint);
}

// One notch scrolls one line; over the horizontal bar, sideways.
bool TCustomRyxGrid::WheelLine(bool Handled, TPoint MousePos, WORD Code) {
    if (TWinControl* list = DropDowns().GetActiveList(); DropDowns().GetListVisible() && list) {
        if (list->HandleAllocated() && IsWindowVisible(list->GetHandle()))
            SendMessage(list->GetHandle(), WM_VSCROLL, Code, 0);
        return Handled;
    }
    if (TInplaceEditorList* edit = FEditors.GetInplaceEditor();
        edit && edit->GetListVisible() && edit->GetActiveList()) {
        SendMessage(edit->GetActiveList()->GetHandle(), WM_VSCROLL, Code, 0);
        return Handled;
    }
    if (GetEditorMode() || Handled) return Handled;
    if (!FPainting && HandleAllocated())
        SendMessage(FHandle, HorzScrollBarContains(MousePos) ? WM_HSCROLL : WM_VSCROLL, Code, 0);
    return true;
}

bool TCustomRyxGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
    return WheelLine(TCustomControl::DoMouseWheelDown(Shift, MousePos), MousePos, SB_LINEDOWN);
}

bool TCustomRyxGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
    return WheelLine(TCustomControl::DoMouseWheelUp(Shift, MousePos), MousePos, SB_LINEUP);
}

// --- Click and double click ------------------------------------------------------------------------------------

// The expand box of a group header's grouped cell: 9 x 9 pixels, 4 in from its corner.
static TRect ExpandBox(const TRect& Cell) { return {Cell.Left + 4, Cell.Top + 4, Cell.Left + 4 + 10, Cell.Top + 4 + 10}; }

void TCustomRyxGrid::Click() {
    TCustomControl::Click();
    if (ErrorRowCol(FRow, FCol)) return;
    Integer state = 0, group = 0;
    if (RowType(FRow, state, group) != 1 || FCol != group - 1) return;
    const TRect box = ExpandBox(CellRect(FRow, FCol));
    TPoint now;
    GetCursorPos(now);
    now = ScreenToClient(now);
    if (box.Contains(FMouse.FMouseDownPoint) && box.Contains(now)) ClickGroupHeader(FRow);
}

bool TCustomRyxGrid::AutoWidthAtBorder(const TPoint& P) {
    Integer col = -1;
    if (!FOptions.Contains(agoColSizing) || !ToMoveCol(P, col)) return false;
    Columns(col)->AutoWidth();
    return true;
}

void TCustomRyxGrid::DblClick() {
    TCustomControl::DblClick();
    TPoint p;
    GetCursorPos(p);
    p = ScreenToClient(p);
    if (AutoWidthAtBorder(p) || ErrorRowCol(FRow, FCol)) return;
    Integer state = 0, group = 0;
    if (RowType(FRow, state, group) == 1 && FCol == group - 1) ClickGroupHeader(FRow);
}

}  // namespace tarvex
