/*
 * Implements the behaviour the multi-line cell editors share, as a layer between the grid and a
 * memo or rich edit base. Keys go to the grid or the routing helpers first and reach the base only
 * if Key is still not 0. Placement works on the window directly: InternalMove shows, sizes and
 * focuses it, UpdatePos only shifts it, and Hide takes it away.
 */
#include "InplaceLines.h"

#include "InplaceMemo.h"
#include "InplaceRichEdit.h"
#include "RyxGrid.h"
#include "../platform/rtl/Restore.h"
#include "../platform/user/EditWindow.h"

namespace tarvex {

template <class TBase>
TInplaceLines<TBase>::TInplaceLines(TComponent* AOwner) : TBase(AOwner) {
    this->FBorderStyle = bsNone;
}

template <class TBase>
void TInplaceLines<TBase>::CreateWnd() {
    // The base creates the window as not showing; it appears later, when InternalMove or UpdatePos
    // places it.
    TRestore<bool> hidden(this->FShowing, false);
    TBase::CreateWnd();
}

template <class TBase>
void TInplaceLines<TBase>::WndProc(TMessage& Message) {
    if (!PreviewMessage(this, Message)) TBase::WndProc(Message);
}

template <class TBase>
void TInplaceLines<TBase>::WMSetFocus(TWMSetFocus& Message) {
    // Goes straight to the default window handling and skips what the base control does on gaining
    // focus.
    this->DefaultHandler(Message.Message);
}

template <class TBase>
void TInplaceLines<TBase>::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        // Swallowed because showing and hiding are done with window calls here, not by the
        // control's own visibility.
        case CM_SHOWINGCHANGED: return;
        case WM_GETDLGCODE:
            TBase::Dispatch(Message);
            Message.Result |= DLGC_WANTTAB;
            return;
        case WM_PASTE:
        case WM_CUT:
        case WM_CLEAR:
            // Without direct input these edits are dropped, matching KeyPress, which discards
            // typed characters then.
            if (FDirectInput) TBase::Dispatch(Message);
            return;
    }
    TBase::Dispatch(Message);
}

template <class TBase>
void TInplaceLines<TBase>::KeyDown(WORD& Key, TShiftState Shift) {
    RouteKeyDown(this, Key, Shift, true, EditCanModify());
    if (Key != 0) TBase::KeyDown(Key, Shift);
}

template <class TBase>
void TInplaceLines<TBase>::KeyPress(WideChar& Key) {
    if (!FGrid) return;
    FGrid->KeyPress(Key);
    FilterTyped(Key, EditCanModify());
    if (Key != 0 && !FDirectInput) Key = 0;
    if (Key != 0) TBase::KeyPress(Key);
}

template <class TBase>
void TInplaceLines<TBase>::KeyUp(WORD& Key, TShiftState Shift) {
    TBase::KeyUp(Key, Shift);
    if (FGrid) FGrid->KeyUp(Key, Shift);
}

template <class TBase>
void TInplaceLines<TBase>::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (FGrid) FGrid->Editors().SetDirectInputEdit(false);
    TBase::MouseDown(Button, Shift, X, Y);
}

template <class TBase>
void TInplaceLines<TBase>::DblClick() {
    TBase::DblClick();
    if (FGrid) FGrid->DblClick();
}

template <class TBase>
bool TInplaceLines<TBase>::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    return FGrid && FGrid->DoMouseWheel(Shift, WheelDelta, MousePos);
}

template <class TBase>
void TInplaceLines<TBase>::InternalMove(const TRect& Loc, bool Redraw) {
    if (Loc.IsEmpty()) {
        Hide();
        return;
    }
    const HWND h = this->GetHandle();
    // A window that was hidden has nothing valid on screen, so it is repainted even if the caller
    // did not ask.
    Redraw = Redraw || !IsWindowVisible(h);
    FDrawCell = false;
    Invalidate();
    SetWindowPos(h, nullptr, Loc.Left, Loc.Top, Loc.Width(), Loc.Height(), SWP_SHOWWINDOW | SWP_NOZORDER);
    BoundsChanged();
    FDrawCell = true;
    if (Redraw) Invalidate();
    // The editor takes the focus only from its own grid, so placing it never pulls the focus out
    // of another control.
    if (FGrid && FGrid->Focused() && FGrid->CanFocus() && IsWindowEnabled(FGrid->GetHandle()) &&
        IsWindowVisible(FGrid->GetHandle()))
        ::tarvex::SetFocus(h);
}

template <class TBase>
void TInplaceLines<TBase>::UpdatePos(const TRect& Loc) {
    if (!this->HandleAllocated() || PosEqual(Loc)) return;
    SetWindowPos(this->FHandle, nullptr, Loc.Left, Loc.Top, Loc.Width(), Loc.Height(), SWP_SHOWWINDOW | SWP_NOZORDER);
}

template <class TBase>
void TInplaceLines<TBase>::Hide() {
    if (Visible()) HideWindow(this);
}

template <class TBase>
void TInplaceLines<TBase>::Invalidate() {
    RepaintWithCell(this, false);
}

template <class TBase>
void TInplaceLines<TBase>::SetFocus() {
    FocusWindow(this);
}

// The method bodies are in a source file, so each base in use must be instantiated here or linking
// fails.
template class TInplaceLines<TBaseMemo>;
template class TInplaceLines<TBaseRichEdit>;

}  // namespace tarvex
