#include "grid/InplaceMemo.h"

#include "cells/CellInfo.h"
#include "grid/RyxGrid.h"
#include "platform/rtl/Restore.h"
#include "platform/user/EditWindow.h"

namespace tarvex {

TBaseMemo::TBaseMemo(TComponent* AOwner) : TCustomMemo(AOwner) {
    FCtl3D = false;
    FTabStop = false;
}

TInplaceMemo::TInplaceMemo(TComponent* AOwner) : TBaseMemo(AOwner) { FBorderStyle = bsNone; }

void TInplaceMemo::CreateWnd() {
    TRestore<bool> hidden(FShowing, false);
    TBaseMemo::CreateWnd();
}

void TInplaceMemo::WndProc(TMessage& Message) {
    if (!PreviewMessage(this, Message)) TBaseMemo::WndProc(Message);
}

void TInplaceMemo::WMSetFocus(TWMSetFocus& Message) { DefaultHandler(Message.Message); }

void TInplaceMemo::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case CM_SHOWINGCHANGED: return;
        case WM_GETDLGCODE:
            TBaseMemo::Dispatch(Message);
            Message.Result |= DLGC_WANTTAB;
            return;
        case WM_PASTE:
        case WM_CUT:
        case WM_CLEAR:
            if (FDirectInput) TBaseMemo::Dispatch(Message);
            return;
    }
    TBaseMemo::Dispatch(Message);
}

void TInplaceMemo::KeyDown(WORD& Key, TShiftState Shift) {
    RouteKeyDown(this, Key, Shift, true, EditCanModify());
    if (Key != 0) TBaseMemo::KeyDown(Key, Shift);
}

void TInplaceMemo::KeyPress(WideChar& Key) {
    if (!FGrid) return;
    FGrid->KeyPress(Key);
    FilterTyped(Key, EditCanModify());
    if (Key != 0 && !FDirectInput) Key = 0;
    if (Key != 0) TBaseMemo::KeyPress(Key);
}

void TInplaceMemo::KeyUp(WORD& Key, TShiftState Shift) {
    TBaseMemo::KeyUp(Key, Shift);
    if (FGrid) FGrid->KeyUp(Key, Shift);
}

void TInplaceMemo::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (FGrid) FGrid->SetDirectInputEdit(false);
    TBaseMemo::MouseDown(Button, Shift, X, Y);
}

void TInplaceMemo::DblClick() {
    TBaseMemo::DblClick();
    if (FGrid) FGrid->DblClick();
}

bool TInplaceMemo::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    return FGrid && FGrid->DoMouseWheel(Shift, WheelDelta, MousePos);
}

void TInplaceMemo::InternalMove(const TRect& Loc, bool Redraw) {
    if (Loc.IsEmpty()) {
        Hide();
        return;
    }
    const HWND h = GetHandle();
    Redraw = Redraw || !IsWindowVisible(h);
    FDrawCell = false;
    Invalidate();
    SetWindowPos(h, nullptr, Loc.Left, Loc.Top, Loc.Width(), Loc.Height(), SWP_SHOWWINDOW | SWP_NOZORDER);
    BoundsChanged();
    FDrawCell = true;
    if (Redraw) Invalidate();
    if (FGrid && FGrid->Focused() && FGrid->CanFocus() && IsWindowEnabled(FGrid->GetHandle()) &&
        IsWindowVisible(FGrid->GetHandle()))
        ::tarvex::SetFocus(h);
}

void TInplaceMemo::UpdatePos(const TRect& Loc) {
    if (!HandleAllocated() || PosEqual(Loc)) return;
    SetWindowPos(FHandle, nullptr, Loc.Left, Loc.Top, Loc.Width(), Loc.Height(), SWP_SHOWWINDOW | SWP_NOZORDER);
}

void TInplaceMemo::Hide() {
    if (Visible()) HideWindow(this);
}

void TInplaceMemo::Invalidate() { RepaintWithCell(this, false); }

void TInplaceMemo::SetFocus() { FocusWindow(this); }

void TInplaceMemo::BoundsChanged() { SendMessage(GetHandle(), WM_USER + 49, 0, 0); }

void TInplaceMemo::UpdateContents() {
    TCellInfo* cell = EditedCell();
    if (!cell) return;
    GetLines()->SetText(FGrid->GetEditText(cell, cell->GetText()));
}

}  // namespace tarvex
