/*
 * Edits the text of one cell in a borderless window laid over it. UpdateContents loads the cell's
 * mask and text, and InternalMove places and shows the window. Keys pass through the grid first
 * and then through the value type filter before the base edit gets them; pasted text is tested by
 * the same filter and then as a whole. Alignment and word wrap are window styles, so changing
 * either makes the window anew.
 */
#include "GridEditorSupport.h"
#include "InplaceEditor.h"

#include <algorithm>

#include "../cells/CellInfo.h"
#include "../cells/KeyFilter.h"
#include "../cells/RyxConsts.h"
#include "RyxGrid.h"
#include "../platform/rtl/Format.h"
#include "../platform/rtl/Restore.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/EditWindow.h"
#include "../platform/user/MessageBox.h"
#include "../platform/vcl/Clipboard.h"

namespace tarvex {

TInplaceEditor::TInplaceEditor(TComponent* AOwner) : TCustomMaskEdit(AOwner) {
    FHideSelection = false;
    FCtl3D = false;
    FTabStop = false;
    FBorderStyle = bsNone;
    FAutoSelect = false;
}

void TInplaceEditor::CreateParams(TCreateParams& Params) {
    TCustomMaskEdit::CreateParams(Params);
    Params.Style |= WS_CLIPCHILDREN;
    // Without ES_AUTOHSCROLL a long line wraps at the edge instead of scrolling sideways.
    if (FWordWrap) Params.Style &= ~DWORD(ES_AUTOHSCROLL);
    TAlignment a = FAlignment;
    // Right-to-left reading swaps left and right; centred text stays centred.
    if (UseRightToLeftAlignment() && a != taCenter) a = a == taLeftJustify ? taRightJustify : taLeftJustify;
    Params.Style |= a == taRightJustify ? ES_RIGHT : a == taCenter ? ES_CENTER : ES_LEFT;
}

// The grid shows the window itself, through its position.
void TInplaceEditor::CreateWnd() {
    TRestore<bool> hidden(FShowing, false);
    TCustomMaskEdit::CreateWnd();
}

void TInplaceEditor::WndProc(TMessage& Message) {
    if (!PreviewMessage(this, Message)) TCustomMaskEdit::WndProc(Message);
}

// The form keeps the grid as its focused control (the editor is part of it).
void TInplaceEditor::WMSetFocus(TWMSetFocus& Message) { DefaultHandler(Message.Message); }

void TInplaceEditor::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case CM_SHOWINGCHANGED: return;
        case WM_GETDLGCODE: {
            // The base class fills in Result first, so the Tab bit has to be changed after it. On
            // the last tab cell the bit is taken off while Tab is down, which leaves the key to
            // the form's own navigation.
            TCustomMaskEdit::Dispatch(Message);
            Message.Result |= DLGC_WANTTAB;
            if ((GetKeyState(VK_TAB) & 0x8000) && FGrid && FGrid->IsLastTabCell(FRow, FCol))
                Message.Result &= ~DLGC_WANTTAB;
            return;
        }
        case WM_PASTE: WMPaste(Message); return;
        case WM_CUT:
        case WM_CLEAR:
            // Cut and clear change the text without a key press, so they need the same permission;
            // otherwise they are dropped silently.
            if (EditCanModify() && FDirectInput) TCustomMaskEdit::Dispatch(Message);
            return;
    }
    TCustomMaskEdit::Dispatch(Message);
}

void TInplaceEditor::WMPaste(TMessage& Message) {
    if (!EditCanModify() || !FDirectInput) return;
    TCellInfo* cell = EditedCell();
    if (!cell || FGrid->CellReadOnly(cell)) return;
    // The clipboard text byte by byte in the system's code page, as the filter reads it.
    const WideString text = Clipboard()->GetAsText();
    const AnsiString bytes = WideToAnsi(text);
    auto refuse = [&] {
        FGrid->MessageBox(Format(SInvalidDataAt(), {FGrid->GetCellLabel(FRow, FCol), text}), SErrorCaption(),
                          MB_ICONINFORMATION);
    };
    for (const char b : bytes) {
        // The step through unsigned char keeps bytes above 127 positive: 0xE9 becomes 0x00E9, not
        // 0xFFE9.
        WideChar ch = static_cast<WideChar>(static_cast<unsigned char>(b));
        FilterValueType(ch, true);
        if (ch == 0) return refuse();
    }
    // Nor may the whole make a number the type does not hold.
    const HWND h = GetHandle();
    DWORD s = 0, e = 0;
    SendMessage(h, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    WideString after = GetWindowText(h);
    // Builds the text as it would be after the paste: "12345" with 1 to 3 selected and "9" pasted
    // gives "1945". The start is capped because replace throws when it lies beyond the end.
    after.replace(std::min<size_t>(s, after.size()), size_t(e - s), text);
    if (!TypedTextFits(after, FGrid->EditorSupport().TypedValueType(FRow, FCol))) return refuse();
    TCustomMaskEdit::Dispatch(Message);
}

bool TInplaceEditor::EditCanModify() { return CanModifyCell(FMaxLength); }

// Tests Key against the window's present text and selection, so it must run before the base edit
// inserts anything. Without an edited cell Key passes unchanged.
void TInplaceEditor::FilterValueType(WideChar& Key, bool AllowLeadingPoint) {
    TCellInfo* cell = EditedCell();
    if (!cell) return;
    const TValueType vt = FGrid->EditorSupport().TypedValueType(FRow, FCol);
    const HWND h = GetHandle();
    DWORD s = 0, e = 0;
    SendMessage(h, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    MxFormatKeyPress(GetWindowText(h), int(s), int(e - s), Key, vt, cell->GetDigits(), AllowLeadingPoint);
}

void TInplaceEditor::KeyDown(WORD& Key, TShiftState Shift) {
    RouteKeyDown(this, Key, Shift, false, EditCanModify());
    // A key set to 0 has been used up by the routing and must not reach the edit as well.
    if (Key != 0) TCustomMaskEdit::KeyDown(Key, Shift);
}

void TInplaceEditor::KeyPress(WideChar& Key) {
    if (!FGrid || FGrid->ErrorRowCol(FRow, FCol)) return;
    EditedCell();
    FGrid->KeyPress(Key);
    if (Key == 13) {
        const HWND h = GetHandle();
        DWORD s = 0, e = 0;
        SendMessage(h, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
        // Enter switches between the whole text selected and no selection, then is cleared so that
        // the edit does not get it.
        if (s == 0 && int(e) == GetWindowTextLength(h)) Deselect();
        else SendMessage(h, EM_SETSEL, 0, -1);
        Key = 0;
    }
    FilterTyped(Key, EditCanModify());
    if (Key != 0) {
        if (!FDirectInput) {
            Key = 0;
        } else {
            const WideChar typed = Key;
            FilterValueType(Key, false);
            // A character the cell takes nowhere is refused where the person sees it.
            if (Key == 0 && typed >= 32) FGrid->RefuseTyped(FRow, FCol);
        }
    }
    if (Key != 0) TCustomMaskEdit::KeyPress(Key);
}

void TInplaceEditor::KeyUp(WORD& Key, TShiftState Shift) {
    if (FGrid) FGrid->KeyUp(Key, Shift);
}

void TInplaceEditor::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (FGrid) FGrid->Editors().SetDirectInputEdit(false);
    TCustomMaskEdit::MouseDown(Button, Shift, X, Y);
}

void TInplaceEditor::DblClick() {
    if (FGrid) FGrid->DblClick();
}

bool TInplaceEditor::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    return FGrid && FGrid->DoMouseWheel(Shift, WheelDelta, MousePos);
}

// Places and shows the editor at Loc; an empty Loc hides it instead.
void TInplaceEditor::InternalMove(const TRect& Loc, bool Redraw) {
    if (Loc.IsEmpty()) {
        Hide();
        return;
    }
    if (FPasswordChar && HandleAllocated()) {
        // A password window is made anew; text and caret go over.
        const WideString text = GetEditText();
        const int start = GetSelStart();
        RecreateWnd();
        SetEditText(text);
        SetSelStart(start);
    }
    const HWND h = GetHandle();
    // An editor that was hidden is repainted even when the caller did not ask for it, since
    // SWP_NOREDRAW suppresses the repaint on showing.
    Redraw = Redraw || !IsWindowVisible(h);
    FDrawCell = false;
    Invalidate();
    SetWindowPos(h, nullptr, Loc.Left, Loc.Top, Loc.Width(), Loc.Height(), SWP_SHOWWINDOW | SWP_NOREDRAW | SWP_NOZORDER);
    BoundsChanged();
    FDrawCell = true;
    if (Redraw) Invalidate();
    // The editor takes the focus only if the grid has it, so placing it does not draw the focus
    // away from another control.
    if (FGrid && FGrid->Focused()) ::tarvex::SetFocus(h);
}

void TInplaceEditor::UpdatePos(const TRect& Loc) {
    if (!HandleAllocated() || !FGrid) return;
    TRect now, want = Loc;
    GetWindowRect(FHandle, now);
    // GetWindowRect answers in screen coordinates, so Loc is mapped from the grid to the screen
    // for the comparison. SetWindowPos then gets Loc itself, as a child window is placed in its
    // parent's coordinates.
    MapWindowRect(FGrid->GetHandle(), nullptr, want);
    if (now == want) return;
    SetWindowPos(FHandle, nullptr, Loc.Left, Loc.Top, Loc.Width(), Loc.Height(),
                 SWP_SHOWWINDOW | SWP_NOREDRAW | SWP_NOZORDER);
}

void TInplaceEditor::Hide() { HideWindow(this); }

void TInplaceEditor::Invalidate() { RepaintWithCell(this, true); }

void TInplaceEditor::SetFocus() { FocusWindow(this); }

void TInplaceEditor::SetAlignment(TAlignment Value) {
    if (FAlignment == Value) return;
    FAlignment = Value;
    RecreateWnd();
}

void TInplaceEditor::SetWordWrap(bool Value) {
    if (FWordWrap == Value) return;
    FWordWrap = Value;
    RecreateWnd();
}

void TInplaceEditor::BoundsChanged() {
    // The margins keep the text clear of what a descendant puts at the sides: a window 100 by 20
    // with a right margin of 16 gets the text area (2,2,82,20).
    TRect r{2, 2, GetWidth() - 2, GetHeight()};
    r.Right -= FRightMargin;
    r.Left += FLeftMargin;
    SendMessage(GetHandle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
    SendMessage(GetHandle(), WM_USER + 49, 0, 0);
}

void TInplaceEditor::UpdateContents() {
    TCellInfo* cell = EditedCell();
    if (!cell) return;
    // Lasts for the whole load, so the text changes below happen while the grid's editors are
    // marked as loading.
    TGridEditors::TLoadingText loading(FGrid->Editors());
    // The old text goes before the new mask comes, so it is not held against a mask meant for
    // another cell. The cell's text follows once its mask is in place.
    SetText(WideString());
    SetEditMask(cell->GetMask());
    SetText(FGrid->Editors().GetEditText(cell, cell->GetText()));
    SetMaxLength(cell->GetMaxLength());
}

}  // namespace tarvex
