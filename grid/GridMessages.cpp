// The window messages the grid answers itself in this layer: sizing, painting held back
// while an update bracket is open, showing, font, colour and 3-D changes, the standard
// tooltip, and the grid's modal message box.
#include "../cells/CellData.h"
#include "../cells/CellInfo.h"
#include "../cells/ObjList.h"
#include "../columns/InnerPanel.h"
#include "../columns/RyxColumn.h"
#include "CellDropDowns.h"
#include "GridKeySteps.h"
#include "GridMouseSteps.h"
#include "GridUpdateHold.h"
#include "InplaceEditorList.h"
#include "InplaceMemo.h"
#include "InplaceRichEdit.h"
#include "PopupMonthCalendar.h"
#include "GridScrolling.h"
#include "RyxGrid.h"
#include "../platform/rtl/OwnedList.h"
#include "../platform/rtl/Restore.h"
#include "../platform/user/Cursors.h"
#include "../platform/user/MessageBox.h"
#include "../platform/user/Paint.h"
#include "../platform/vcl/Forms.h"

namespace tarvex {

/// \details The grid gets the keys back afterwards.
/// \return the pressed button's identifier (IDOK, IDYES, ...).
Integer TCustomRyxGrid::MessageBox(const WideString& Text, const WideString& Caption, Integer Flags) {
    const HWND owner = HandleAllocated() ? FHandle : nullptr;
    const HWND active = GetActiveWindow();
    if (Application()->UseRightToLeftReading()) Flags |= MB_RTLREADING;
    // However the box ends, the window that was active is again, and the grid has the keys.
    TOnExit back([this, active] {
        if (active && IsWindow(active)) SetActiveWindow(active);
        if (HandleAllocated()) {
            ::tarvex::SetFocus(FHandle);
            SendMessage(FHandle, CM_UIACTIVATE, 0, 0);
        }
    });
    return ::tarvex::MessageBox(owner, Text, Caption, static_cast<UINT>(Flags));
}

void TCustomRyxGrid::WMPaint(TWMPaint& Message) {
    if (FUpdateCount > 0) {
        // Nothing is painted now; the bracket's close repaints the whole control, so the
        // region is let go instead of asking for WM_PAINT again and again.
        if (HandleAllocated()) ValidateRect(FHandle, nullptr);
        Message.Result = 0;
        return;
    }
    TCustomControl::WMPaint(Message);
}

void TCustomRyxGrid::WMSize(TWMSize& Message) {
    TCustomControl::WMSize(Message);
    if (FDestroying) return;
    CalViewRegion();
    if (!InUpdate && !GetComponentState().Contains(csLoading)) UpdateScrollRange();
    UpdateTitlePanelSize();
    Invalidate();
    FEditors.PlaceOpenEditor();
    UpdateControlPos();
}

// The focused cell and the selection are drawn in other colours while the grid has the
// focus: what shows them is repainted when the focus comes or goes. (The in-place editors'
// share of these two messages comes with the editors.)
void TCustomRyxGrid::CMShowingChanged(TMessage& Message) {
    TCustomControl::CMShowingChanged(Message);
    if (FDestroying) return;
    FCreating = false;
    BackGroundChange(nullptr);
    if (GetShowing()) UpdateScrollRange();
    if (GetShowing()) TScrolling::ApplyScrollSkin(*this);
}

void TCustomRyxGrid::CMFontChanged(TMessage& Message) {
    TCustomControl::CMFontChanged(Message);
    // A grid being read takes its titles' fonts from the column records, read before its own font.
    if (FColumns && !Assigning) {
        TUpdateHold hold(this);
        for (Integer i = 0; i < FColumns->GetCount(); ++i) FColumns->Get(i)->GetTitle()->GetFont()->Assign(GetFont());
    }
    if (FLeftPanel) FLeftPanel->Invalidate();
    if (FTopPanel) FTopPanel->Invalidate();
}

void TCustomRyxGrid::CMColorChanged(TMessage& Message) {
    TCustomControl::CMColorChanged(Message);
    if (FLeftPanel) FLeftPanel->Invalidate();
    if (FTopPanel) FTopPanel->Invalidate();
}

void TCustomRyxGrid::CMCtl3DChanged(TMessage& Message) {
    TCustomControl::CMCtl3DChanged(Message);
    if (HandleAllocated()) RecreateWnd();
}

// Cell hints come from the grid's own hint window.
void TCustomRyxGrid::CMHintShow(TMessage& Message) { Message.Result = 1; }

// --- The input layer's messages ----------------------------------------------------------------------

void TCustomRyxGrid::WMWindowPosChanged(TWMWindowPosMsg& Message) {
    TCustomControl::WMWindowPosChanged(Message);
    if (!FDestroying) FEditors.PlaceOpenEditor();
}

// A pick list dropped down by the grid itself takes the keys the grid does not.
void TCustomRyxGrid::WndProc(TMessage& Message) {
    TCustomControl::WndProc(Message);
    if (Message.Msg != WM_KEYDOWN && Message.Msg != WM_CHAR && Message.Msg != WM_SYSKEYDOWN) return;
    if (!FDestroying) DropDowns().PassKey(Message);
}

void TCustomRyxGrid::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case WM_USER + 110: return;   // releases the mouse: nothing to do
        case WM_USER + 111:
            if (!FDestroying) FEditors.InternalShowEditor();
            return;
        case WM_CONTEXTMENU:
            // Asked for from the keyboard (no point): the menu opens at the focus cell.
            if (LParamToPoint(Message.LParam) == TPoint{-1, -1})
                Message.LParam = PointToLParam(TKeySteps(*this).KeyboardMenuPoint());
            break;
    }
    TCustomControl::Dispatch(Message);
}

void TCustomRyxGrid::WMKillFocus(TWMKillFocus& Message) {
    TCustomControl::WMKillFocus(Message);
    if (FDestroying) return;
    DropDowns().HideCalendar();
    DropDowns().CloseUp(false);
    if (TCustomForm* form = GetParentForm(this))
        if (TWinControl* active = form->GetActiveControl(); active && active->GetParent() == this) RestoreFocus();
    const HWND to = Message.FocusedWnd();
    const bool toEditor = FEditors.IsEditorWindow(to, false);
    if (GetEditorMode() && !toEditor) HideEditor();
    if (FMultiSelBegin.Row != -1) Invalidate();
    else if (!ErrorRowCol(FRow, FCol) && !FChangingCell) RefreshCell(FRow, FCol);
}

void TCustomRyxGrid::WMSetFocus(TWMSetFocus& Message) {
    TCustomControl::WMSetFocus(Message);
    if (FDestroying) return;
    const HWND from = Message.FocusedWnd();
    const bool fromEditor = FEditors.IsEditorWindow(from, false);
    if (GetEditorMode() && !fromEditor) FEditors.UpdateEdit();
    if (FMultiSelBegin.Row != -1) {
        Invalidate();
    } else if (!ErrorRowCol(FRow, FCol) && !GetEditorMode() && !FEditors.GetEditHiding() &&
               !(GetKeyState(VK_LBUTTON) & 0x8000) && !(GetKeyState(VK_MBUTTON) & 0x8000) &&
               !(GetKeyState(VK_RBUTTON) & 0x8000)) {
        RefreshCell(FRow, FCol);
    }
}

// Tab leaves the grid only from its last tab cell.
void TCustomRyxGrid::WMGetDlgCode(TWMGetDlgCode& Message) {
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (!((GetKeyState(VK_TAB) & 0x8000) && IsLastTabCell(FRow, FCol))) Message.Result |= DLGC_WANTTAB;
}

// A character typed on a closed cell opens the editor with it; on a group header it may open
// or close the group instead.
void TCustomRyxGrid::WMChar(TWMChar& Message) {
    if (FFocusIndex < 0 || FFocusIndex >= GetCellCount()) {
        TCustomControl::WMChar(Message);
        return;
    }
    if (!GetEditorMode() && FOutline.HeaderKey(static_cast<WideChar>(Message.CharCode()), GetRowByIndex(FFocusIndex)))
        return;
    TCellInfo* cell = Cells(GetRowByIndex(FFocusIndex), GetColByIndex(FFocusIndex));
    if (cell && !cell->GetNeedDraw()) cell = Cells(cell->GetMergeRow(), cell->GetMergeCol());
    const WideChar ch = static_cast<WideChar>(Message.CharCode());
    const TCellType t = cell ? cell->GetCellType() : ctEdit;
    if (!cell || t == ctCheckBox || t == ctRadioButton || (cell->GetFixCell() && !FDesigning) || CellReadOnly(cell) ||
        (ch < 32 && ch != 8)) {
        TCustomControl::WMChar(Message);
        return;
    }
    RestoreFocus();
    ShowCell(cell->GetRow(), cell->GetCol());
    ShowEditorChar(ch);
}

void TCustomRyxGrid::WMNCHitTest(TWMNCHitTest& Message) {
    TCustomControl::WMNCHitTest(Message);
    FMouse.FHitTest = Message.Pos();
}

void TCustomRyxGrid::WMLButtonDown(TWMMouse& Message) {
    TCustomControl::WMLButtonDown(Message);
    if (FDestroying) return;
    FEditors.SetClickTime(GetMessageTime());
}

void TCustomRyxGrid::WMTimer(TWMTimer& Message) {
    if (!FDestroying) Timer(this);
}

void TCustomRyxGrid::WMCancelMode(TWMCancelMode& Message) {
    TCustomControl::WMCancelMode(Message);
    if (!FDestroying) TMouseSteps(*this).CancelMode();
}

void TCustomRyxGrid::CMCancelMode(TMessage& Message) {
    if (DropDowns().GetPopupCalendarVisible() && DropDowns().GetPopupCalendar()) {
        if (HWND cap = GetCapture()) SendMessage(cap, WM_CANCELMODE, 0, 0);
        DropDowns().HideCalendar();
    }
    if (TWinControl* list = DropDowns().GetActiveList(); reinterpret_cast<TControl*>(Message.LParam) != list || !list)
        DropDowns().CloseUp(false);
    FEditors.PassCancelMode(Message);
    TCustomControl::CMCancelMode(Message);
    TMouseSteps(*this).CancelMode();
}

// Every change in an editor is stored into its cell at once.
void TCustomRyxGrid::WMCommand(TWMCommand& Message) {
    TCustomControl::WMCommand(Message);
    if (FDestroying || Message.NotifyCode() != EN_CHANGE) return;
    FEditors.StoreChange(Message.Ctl());
}

void TCustomRyxGrid::WMSetCursor(TWMSetCursor& Message) {
    // Design time is the component's state: the Cell Designer's own grid shows its cursors and
    // hints as at run time.
    if (GetComponentState().Contains(csDesigning) || FDestroying) {
        TCustomControl::WMSetCursor(Message);
        return;
    }
    bool chosen = false, showHint = false;
    TCursor cursor = crDefault;
    WideString hint;
    const HWND under = WindowFromPoint(FMouse.FHitTest);
    const bool ours = under == FHandle || (FLeftPanel && FLeftPanel->HandleAllocated() && under == FLeftPanel->GetHandle()) ||
                      (FTopPanel && FTopPanel->HandleAllocated() && under == FTopPanel->GetHandle());
    if (Message.HitTest() == HTCLIENT && ours) {
        chosen = true;
        const TPoint p = ScreenToClient(FMouse.FHitTest);
        Integer index = -1;
        if (State == gsNormal || State == gsSelection) {
            if (FOptions.Contains(agoColSizing) && ToMoveCol(p, index)) {
                cursor = crHSplit;
            } else if (FOptions.Contains(agoRowSizing) && ToMoveRow(p, index)) {
                cursor = crVSplit;
            } else {
                Integer r = -1, c = -1;
                TCellInfo* cell = TScrolling::HintCellFromPoint(*this, p, r, c);
                auto inMark = [&] {
                    const TRect cr = CellRect(r, c);
                    return p.X >= cr.Right - 7 && p.X <= cr.Right && p.Y >= cr.Top && p.Y <= cr.Top + 7;
                };
                const bool symbol = FOptions.Contains(agoShowHintSymbol) && !FOptions.Contains(agoQuickShowHint);
                if (GetShowHint() && FMouse.FHintCell != RowCol(-1, -1) && RowCol(r, c) != FMouse.FHintCell) {
                    FMouse.FHintCell = RowCol(-1, -1);
                    TMouseSteps(*this).CancelCellHint();
                } else if (symbol && RowCol(r, c) == FMouse.FHintCell && FMouse.FHintCell.Row != -1 && !inMark()) {
                    FMouse.FHintCell = RowCol(-1, -1);
                    TMouseSteps(*this).CancelCellHint();
                }
                if (r != -1 && RowCol(r, c) != FMouse.FHintCell) {
                    hint = cell ? cell->GetHint() : Columns(c)->GetHint();
                    if (OnGetCellData) {
                        FCellData->Init();
                        OnGetCellData(this, r, c, FCellData.get());
                        if (FCellData->TestSet(cdHint)) hint = FCellData->GetHint();
                    }
                    if (!hint.empty() && (!symbol || inMark())) {
                        FMouse.FHintCell = RowCol(r, c);
                        showHint = true;
                    }
                }
                if (r != -1) {
                    const TCellType type = cell ? cell->GetCellType() : Columns(c)->GetCellType();
                    if (type == ctHyperLink) cursor = crHandPoint;
                    else cursor = cell && cell->GetCursor() != crDefault ? cell->GetCursor() : GetCursor();
                    if (OnSetCursor) OnSetCursor(this, r, c, CellRect(r, c), p.X, p.Y, cursor);
                    if (OnGetCellData) {
                        FCellData->Init();
                        OnGetCellData(this, r, c, FCellData.get());
                        if (FCellData->TestSet(cdCursor)) cursor = FCellData->GetCursor();
                    }
                }
            }
        }
        // A sizing drag keeps the cursor its border showed.
        if (State == gsColSizing) cursor = crHSplit;
        else if (State == gsRowSizing) cursor = crVSplit;
    }
    if (chosen) {
        ::tarvex::SetCursor(Screen()->GetCursors(cursor));
        Message.Result = 1;
    } else {
        TCustomControl::WMSetCursor(Message);
    }
    if (showHint) TMouseSteps(*this).ShowCellHint(hint, FMouse.FHitTest);
}

}  // namespace tarvex
