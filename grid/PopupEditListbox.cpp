/*
 * Runs the pick list for one cell at a time: SetOwners names the cell and who gets the choice, and
 * the list's item index is the state that typing, Step and the mouse all change. Typed characters
 * search either by the editor's own text or by what has collected in FSearchText. Releasing the
 * mouse hands the outcome to the editor when there is one, otherwise to the grid's drop-downs.
 */
#include "PopupEditListbox.h"

#include "../cells/CellInfo.h"
#include "CellDropDowns.h"
#include "DropDownLists.h"
#include "InplaceEditorList.h"
#include "RyxGrid.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/ListBoxWindow.h"

namespace tarvex {

namespace {
constexpr DWORD kSearchPause = 2000;   // a pause this long starts a new search text
constexpr size_t kSearchBytes = 32;
}  // namespace

TPopupEditListbox::TPopupEditListbox(TComponent* AOwner) : TCustomListBox(AOwner) { FTabStop = false; }

void TPopupEditListbox::SetOwners(TCustomRyxGrid* Grid, TInplaceEditorList* Editor, Integer ARow, Integer ACol) {
    FGrid = Grid;
    FEditor = Editor;
    FRow = ARow;
    FCol = ACol;
}

void TPopupEditListbox::CreateParams(TCreateParams& Params) {
    TCustomListBox::CreateParams(Params);
    PopupParams(Params);
}

// Floats over every window, drawn as focused while the editor or the grid keeps the focus.
void TPopupEditListbox::CreateWnd() {
    TCustomListBox::CreateWnd();
    if (HandleAllocated()) FloatPopup(FHandle, FDefWndProc);
}

Integer TPopupEditListbox::Step(const WideString& Text, bool Up) {
    TStrings* items = GetItems();
    Integer i = GetItemIndex();
    // The chosen item is kept when it matches, since IndexOf finds the first of equal items and a
    // step down could then never get past the second.
    if (i < 0 || AnsiUpperCase(items->Get(i)) != AnsiUpperCase(Text)) i = items->IndexOf(Text);
    // Text that is not in the list gives -1: down then goes to item 0 if there is one, up stays
    // put.
    const Integer next = Up ? (i >= 1 ? i - 1 : i) : (i < items->GetCount() - 1 ? i + 1 : i);
    if (next == i) return -1;
    SetItemIndex(next);
    return next;
}

void TPopupEditListbox::KeyPress(WideChar& Key) {
    if (!(Key == 8 || Key >= 32)) {
        TCustomListBox::KeyPress(Key);
        return;
    }
    bool direct = true;
    if (FEditor) direct = FEditor->GetDirectInput();
    else if (TCellInfo* c = FGrid ? FGrid->PeekCell(FRow, FCol) : nullptr) direct = c->GetDirectInput();
    WideString search;
    if (direct && FEditor) {
        search = FEditor->GetEditText();
    } else {
        const Integer now = Integer(GetTickCount());
        if (DWORD(now - FSearchTickCount) > kSearchPause) FSearchText.clear();
        FSearchTickCount = now;
        if (Key == 8) {
            // Backspace takes the last character back (both bytes of a double-byte one).
            const WideString w = AnsiToWide(FSearchText);
            FSearchText = WideToAnsi(w.substr(0, w.empty() ? 0 : w.size() - 1));
        } else if (FSearchText.size() < kSearchBytes) {
            // The limit is tested before adding, so a two-byte character at 31 bytes makes 33.
            FSearchText += WideToAnsi(WideString(1, Key));
        }
        search = AnsiToWide(FSearchText);
    }
    SendMessage(GetHandle(), LB_SELECTSTRING, 0xFFFF, reinterpret_cast<LPARAM>(search.c_str()));
    // Zeroed first, so neither the base class nor the caller handles the character again.
    Key = 0;
    TCustomListBox::KeyPress(Key);
}

void TPopupEditListbox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomListBox::MouseUp(Button, Shift, X, Y);
    const bool accept = X >= 0 && X < GetWidth() && Y >= 0 && Y < GetHeight();
    if (FEditor) FEditor->CloseUp(accept);
    else if (FGrid) FGrid->DropDowns().CloseUp(accept);
}

void TPopupEditListbox::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomListBox::MouseMove(Shift, X, Y);
    const int i = ItemAtPos({X, Y}, true);
    // Below the last item the index is -1 and the highlight stays where it was.
    if (i >= 0) SetItemIndex(i);
}

}  // namespace tarvex
