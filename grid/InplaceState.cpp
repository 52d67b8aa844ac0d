/*
 * Carries out the window, focus and key work common to the in-place editors, acting on the control
 * passed as Self and on the grid and cell position kept in the state. Messages can pass through
 * PreviewMessage before the control handles them, while RouteKeyDown splits keys between editor
 * and grid. FDrawCell ties hiding to repainting: while it is false, RepaintWithCell leaves the
 * grid's cell alone. The grid pointer may be null in most routines, but RouteKeyDown needs it set
 * and a window handle.
 */
#include "GridEditorSupport.h"
#include "InplaceState.h"

#include "../cells/CellInfo.h"
#include "RyxGrid.h"
#include "../platform/user/Caret.h"
#include "../platform/user/EditWindow.h"
#include "../platform/user/Paint.h"
#include "../platform/vcl/Forms.h"

namespace tarvex {

void DropPendingChar(HWND Wnd) {
    if (!Wnd) return;   // no window: no message of its own to take
    // WM_QUIT comes through PeekMessage even with a WM_CHAR filter, so removing it without posting
    // it again would lose the request to end the message loop.
    MSG m;
    if (PeekMessage(m, Wnd, WM_CHAR, WM_CHAR, PM_REMOVE) && m.message == WM_QUIT)
        PostQuitMessage(static_cast<int>(m.wParam));
}

TCellInfo* TInplaceState::EditedCell() const {
    if (!FGrid || FGrid->ErrorRowCol(FRow, FCol)) return nullptr;
    return FGrid->Cells(FRow, FCol);
}

bool TInplaceState::CanModifyCell(int MaxLength) const {
    if (!FGrid) return false;
    // PeekCell may give null for an empty slot, which counts as modifiable.
    TCellInfo* cell = FGrid->PeekCell(FRow, FCol);
    return (!cell || !FGrid->CellReadOnly(cell)) && MaxLength >= 0;
}

bool TInplaceState::PreviewMessage(TWinControl* Self, TMessage& Message) {
    if (Message.Msg == WM_SETFOCUS) {
        TCustomForm* form = TCustomRyxGrid::GetTopParentForm(Self);
        // Without a form or a grid the message is still dispatched; true is returned either way,
        // so the caller must not dispatch it again.
        if (!(form && FGrid && !form->SetFocusedControl(FGrid))) Self->Dispatch(Message);
        return true;
    }
    if (Message.Msg == WM_LBUTTONDOWN) {
        if (FClickTime && GetMessageTime() - FClickTime < Integer(GetDoubleClickTime())) Message.Msg = WM_LBUTTONDBLCLK;
        // Cleared on every press, so one stored click can turn at most one press into a double
        // click.
        FClickTime = 0;
    }
    return false;
}

void TInplaceState::RepaintWithCell(TWinControl* Self, bool SwallowErrors) {
    if (Self->HandleAllocated()) {
        ValidateRect(Self->GetHandle(), nullptr);
        InvalidateRect(Self->GetHandle(), nullptr, TRUE);
    }
    if (!FDrawCell || !FGrid) return;
    if (!SwallowErrors) {
        FGrid->EditorSupport().DrawCurrentCell();
        return;
    }
    try {
        FGrid->EditorSupport().DrawCurrentCell();
    } catch (const Exception&) {
    }
}

void TInplaceState::HideWindow(TWinControl* Self) {
    if (!Self->HandleAllocated()) return;
    const HWND h = Self->GetHandle();
    const bool hadFocus = GetFocus() == h;
    // The first repaint touches just the editor's window; the cell is drawn after the window is
    // gone. Errors are swallowed so that the focus can still go back.
    FDrawCell = false;
    RepaintWithCell(Self, true);
    SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOZORDER | SWP_NOREDRAW);
    FDrawCell = true;
    RepaintWithCell(Self, true);
    if (hadFocus && FGrid && FGrid->CanFocus() && FGrid->HandleAllocated() && IsWindowEnabled(FGrid->GetHandle()) &&
        IsWindowVisible(FGrid->GetHandle()))
        ::tarvex::SetFocus(FGrid->GetHandle());
}

void TInplaceState::FocusWindow(TWinControl* Self) {
    if (Self->CanFocus() && Self->HandleAllocated() && IsWindowEnabled(Self->GetHandle()) &&
        IsWindowVisible(Self->GetHandle()))
        ::tarvex::SetFocus(Self->GetHandle());
}

bool TInplaceState::WindowVisible(TWinControl* Self) const {
    return Self->HandleAllocated() && IsWindowVisible(Self->GetHandle());
}

bool TInplaceState::PosEqual(TWinControl* Self, const TRect& Rect) const {
    if (!Self->HandleAllocated() || !FGrid) return false;
    TRect r;
    GetWindowRect(Self->GetHandle(), r);
    // From screen to the grid's client coordinates, the ones Rect is compared in.
    MapWindowRect(nullptr, FGrid->GetHandle(), r);
    return r == Rect;
}

void TInplaceState::Deselect(TWinControl* Self) {
    SendMessage(Self->GetHandle(), EM_SETSEL, 0x7FFFFFFF, -1);
}

int TInplaceState::CharFromPos(HWND Wnd, TPoint P) const {
    // The low word of the answer is the character index, the high word the line.
    return LOWORD(static_cast<uintptr_t>(SendMessage(Wnd, EM_CHARFROMPOS, 0, MAKELPARAM(WORD(P.X), WORD(P.Y)))));
}

void TInplaceState::RouteKeyDown(TWinControl* Self, WORD& Key, TShiftState Shift, bool Lines, bool CanModify) {
    const HWND h = Self->GetHandle();
    const bool forward = FGrid->HasOption(agoAlwaysShowEditor);
    const bool typed = FGrid->Editors().GetDirectInputEdit();
    const bool ctrl = Shift.Contains(ssCtrl);
    const WideString text = GetWindowText(h);
    const int len = int(text.size());
    DWORD s = 0, e = 0;
    SendMessage(h, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    int caret = int(e);
    TPoint cp;
    // EM_GETSEL gives the selection's ends in order, not which one holds the caret, so the caret's
    // own position decides when this window has it.
    if (GetCaretWindow() == h && GetCaretPos(cp))
        caret = CharFromPos(h, cp);
    // With "abc" wholly selected (s 0, e 3), caret 0 is the left edge and caret 3 the right; with
    // only "ab" selected neither edge holds, and the arrow stays in the editor.
    const bool leftEdge = caret == 0 && s == 0 && (e == 0 || int(e) == len);
    const bool rightEdge = caret == len && (s == 0 || e == s) && int(e) == len;
    auto toGrid = [&] {
        FGrid->KeyDown(Key, Shift);
        // A zero key also keeps the OnKeyDown call at the end from running for a key the grid has
        // had.
        Key = 0;
    };
    switch (Key) {
        case VK_ESCAPE: toGrid(); return;
        case VK_TAB:
            if (!Shift.Contains(ssAlt)) toGrid();
            return;
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT: {
            if (Lines) break;
            TCellInfo* cell = FGrid->PeekCell(FRow, FCol);
            // A wrapped cell with line breaks keeps these keys for moving between its lines,
            // unless direct input edit is on.
            const bool brokenLines = cell && cell->GetWordWrap() && text.find(u"\r\n") != WideString::npos;
            if ((forward && !brokenLines) || typed) {
                toGrid();
                return;
            }
            if (Key == VK_UP) SendMessage(h, EM_SETSEL, 0, 0);
            else if (Key == VK_DOWN) SendMessage(h, EM_SETSEL, WPARAM(len), len);
            break;
        }
        case VK_LEFT:
            if ((forward && (ctrl || leftEdge)) || typed) toGrid();
            break;
        case VK_RIGHT:
            if ((forward && (ctrl || rightEdge)) || typed) toGrid();
            break;
        case VK_HOME:
            if (forward && (ctrl || leftEdge)) toGrid();
            break;
        case VK_END:
            if (forward && (ctrl || rightEdge)) toGrid();
            break;
        case VK_INSERT:
            if (Shift.Empty()) toGrid();
            else if (Shift == TShiftState{ssShift} && !CanModify) Key = 0;
            break;
        case VK_DELETE:
            if (ctrl) toGrid();
            else if (!CanModify) Key = 0;
            break;
        case VK_F2:
            // The handler goes first and may change the key; returning below avoids a second call.
            if (FGrid->OnKeyDown) FGrid->OnKeyDown(FGrid, Key, Shift);
            if (Key == VK_F2) Deselect(Self);
            Key = 0;
            return;
    }
    if (Key != 0 && FGrid->OnKeyDown) FGrid->OnKeyDown(FGrid, Key, Shift);
}

// Copying with Ctrl+C (3) passes even when the text may not change, unlike backspace (8), Ctrl+V
// (22) and Ctrl+X (24).
void TInplaceState::FilterTyped(WideChar& Key, bool CanModify) {
    if (Key == 27 || Key == 9) {
        Key = 0;
        return;
    }
    // Every character that changes the text, those beyond U+F8F5 included.
    if ((Key == 8 || Key == 22 || Key == 24 || Key >= 32) && !CanModify) Key = 0;
}

}  // namespace tarvex
