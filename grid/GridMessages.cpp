// The window messages the grid answers itself in this layer: sizing, painting held back
// while an update bracket is open, showing, font, colour and 3-D changes, the standard
// tooltip, and the grid's modal message box.
#include "cells/ObjList.h"
#include "columns/InnerPanel.h"
#include "columns/RyxColumn.h"
#include "grid/RyxGrid.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Paint.h"

namespace tarvex {

Integer TCustomRyxGrid::MessageBox(const WideString& Text, const WideString& Caption, Integer Flags) {
    HWND owner = HandleAllocated() ? FHandle : nullptr;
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
    if (FEditorMode) {
        TRect r;
        CellEditRect(FCol, FRow, r);
        for (TEditControlType k : {ectEdit, ectMemo, ectRichEdit})
            if (EditorOnCell(k, FRow, FCol)) {
                UpdateEditorPos(k, r);
                break;
            }
    }
    UpdateControlPos();
}

// The focused cell and the selection are drawn in other colours while the grid has the
// focus: what shows them is repainted when the focus comes or goes. (The in-place editors'
// share of these two messages comes with the editors.)
void TCustomRyxGrid::WMSetFocus(TWMSetFocus& Message) {
    TCustomControl::WMSetFocus(Message);
    if (FDestroying) return;
    if (FMultiSelBegin.Row != -1) {
        Invalidate();
        return;
    }
    const bool buttonDown = GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_MBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0;
    if (!ErrorRowCol(FRow, FCol) && !FEditorMode && !buttonDown) RefreshCell(FRow, FCol);
}

void TCustomRyxGrid::WMKillFocus(TWMKillFocus& Message) {
    TCustomControl::WMKillFocus(Message);
    if (FDestroying) return;
    if (FMultiSelBegin.Row != -1) Invalidate();
    else if (!ErrorRowCol(FRow, FCol) && !FChangingCell) RefreshCell(FRow, FCol);
}

void TCustomRyxGrid::CMShowingChanged(TMessage& Message) {
    TCustomControl::CMShowingChanged(Message);
    if (FDestroying) return;
    FCreating = false;
    BackGroundChange(nullptr);
    if (GetShowing()) UpdateScrollRange();
}

void TCustomRyxGrid::CMFontChanged(TMessage& Message) {
    TCustomControl::CMFontChanged(Message);
    if (FColumns) {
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

}  // namespace tarvex
