// The grid's side of in-place editing: whether the focus cell may be edited, opening the
// editor its type calls for and filling and placing it over the cell, storing what is typed
// (live on every change and when the editor closes), repainting the neighbours a committed
// cell's thick frames touch, and closing the editor again. The grid's side (whether a cell
// may be edited, the repaint after a commit, what the editors ask of it) is defined here too.
#include <algorithm>

#include "../cells/CellData.h"
#include "../cells/CellInfo.h"
#include "../cells/NameList.h"
#include "../cells/RyxStrings.h"
#include "../columns/RyxColumn.h"
#include "GridCellState.h"
#include "GridCellSupport.h"
#include "GridEditorsPart.h"
#include "GridEditorSupport.h"
#include "GridFormulaSteps.h"
#include "GridScrolling.h"
#include "InplaceEditorList.h"
#include "InplaceMemo.h"
#include "InplaceRichEdit.h"
#include "InplaceSpinEditor.h"
#include "PopupEditListbox.h"
#include "GridSelecting.h"
#include "RyxGrid.h"
#include "../platform/db/DataLink.h"
#include "../platform/db/DataSet.h"
#include "../platform/db/DataSource.h"
#include "../platform/db/Field.h"
#include "../platform/rtl/Restore.h"
#include "../platform/user/Caret.h"
#include "../platform/user/EditWindow.h"
#include "../platform/user/ListBoxWindow.h"

namespace tarvex {

namespace {

// Check boxes and radio buttons are left out because they take no typed text. ctHyperLink is left
// out too, but EditableCell lets it through when the cell object already exists.
bool EditableType(TCellType T) {
    return T == ctEdit || T == ctCombo || T == ctButton || T == ctDate || T == ctRichEdit || T == ctSpinEdit ||
           T == ctMemo;
}

}  // namespace

TGridEditors::TGridEditors(TCustomRyxGrid& Grid) : FGrid(Grid), FBeforeStream(std::make_unique<TMemoryStream>()) {}

TGridEditors::~TGridEditors() = default;

// Reads the flag and clears it in one step, so a second call answers false until the flag is set
// again.
bool TGridEditors::TakeInCombo() {
    const bool was = FInCombo;
    FInCombo = false;
    return was;
}

// --- Whether a cell may be edited -------------------------------------------------------------------

// The shared check: an empty slot of an editable type gets its cell object, then the
// object decides. False leaves the slot as it was.
static TCellInfo* EditableCell(TCustomRyxGrid* G, Integer ARow, Integer ACol) {
    TCellInfo* cell = G->PeekCell(ARow, ACol);
    if (!cell) {
        bool readOnly = G->DataCellReadOnly(ARow, ACol);
        if (!readOnly) readOnly = G->CellIsReadOnly(ARow, ACol);
        // The handler is asked last and gets the answer worked out so far, so it can turn it
        // either way. Only after that may Cells() be called for the slot; a refusal therefore
        // leaves no new cell object behind.
        if (G->OnGetReadOnly) G->OnGetReadOnly(G, ARow, ACol, readOnly);
        if (readOnly || !G->HasOption(agoEditing) || !EditableType(G->GetCellType(ARow, ACol))) return nullptr;
        cell = G->Cells(ARow, ACol);
    }
    if (!cell || G->CellReadOnly(cell)) return nullptr;
    return EditableType(cell->GetCellType()) || cell->GetCellType() == ctHyperLink ? cell : nullptr;
}

bool TCustomRyxGrid::CellCanEdit(Integer ARow, Integer ACol) {
    if (ErrorRowCol(ARow, ACol)) return false;
    // ARow and ACol are the method's own copies, so moving them to the real position doesn't touch
    // the caller's values.
    GetRealRowCol(ARow, ACol);
    return EditableCell(this, ARow, ACol) != nullptr;
}

// Asked again at several points of UpdateEdit, not just once, because filling an editor and
// committing the previous one both run event handlers that may close the editor or move the focus.
bool TGridEditors::CanEditShow() {
    // A form designer holds the grid as a component to place, not to type into; the Cell
    // Designer's own grid is edited like any other.
    if (!FEditorMode || FGrid.GetComponentState().Contains(csDesigning) || !FGrid.HandleAllocated()) return false;
    return FGrid.HasOption(agoAlwaysShowEditor) || FGrid.IsActiveControl();
}

void TGridEditors::Edit() {
    TCustomRyxGrid* G = &FGrid;
    const Integer row = G->CurrentRow(), col = G->CurrentCol();
    if (FEditorMode || row < 0 || col < 0 || G->ErrorRowCol(row, col)) return;
    // A refusal from EditableCell ends here only for a slot that still has no object. Where one
    // exists, the cell at the real position is judged below instead.
    if (!EditableCell(G, row, col) && !G->PeekCell(row, col)) return;
    Integer r = row, c = col;
    G->GetRealRowCol(r, c);
    TCellInfo* master = G->PeekCell(r, c);
    if (!master || G->CellReadOnly(master)) return;
    const TCellType t = master->GetCellType();
    if (t == ctCheckBox || t == ctRadioButton) return;
    // Focus comes before ShowEditor because CanEditShow refuses a grid that is not the active
    // control, unless agoAlwaysShowEditor is set. The window must be enabled and visible first,
    // since focusing a disabled or hidden control raises.
    G->RestoreFocus();
    if (G->CanFocus() && G->HandleAllocated() && IsWindowEnabled(G->GetHandle()) && IsWindowVisible(G->GetHandle()))
        G->SetFocus();
    G->ShowEditor();
}

/// \details Does nothing when the cell is read-only, a check box or radio cell, or an editor is already open.
void TCustomRyxGrid::Edit() { FEditors.Edit(); }

/// \details Nothing when no editor is open.
void TCustomRyxGrid::Cancel() { FEditors.Cancel(); }

/// \details Now, or through WM_USER + 111 while a key is being handled.
void TCustomRyxGrid::ShowEditor() {
    // A posted message is handled only after the current key message returns, so the editor
    // doesn't open in the middle of it. Without a window handle there is nowhere to post, and the
    // request is dropped.
    if (FKeyFired) {
        if (HandleAllocated()) PostMessage(FHandle, WM_USER + 111, 0, 0);
        return;
    }
    FEditors.InternalShowEditor();
}

void TGridEditors::InternalShowEditor() {
    TCustomRyxGrid* G = &FGrid;
    if (G->ErrorRowCol(G->CurrentRow(), G->CurrentCol())) return;
    Integer r = G->GetRealRow(), c = G->GetRealCol();
    G->GetRealRowCol(r, c);
    TCellInfo* cell = EditableCell(G, r, c);
    if (!cell) return;
    // Raised before UpdateEdit runs, since CanEditShow answers false without it and no editor
    // would be created or placed.
    FEditorMode = true;
    // The text at opening serves three purposes: Cancel puts it back, SetEditText compares with it
    // to decide whether the update events fire, and CommitFormula uses it to take an old formula
    // out of the lists.
    FBeforeText = cell->GetText();
    // A bound field goes into edit state for the editor.
    auto bind = [&](TField* Field, bool Master) {
        FEditText = G->GetFieldText(Field);
        SetLinkModified(Master, false);
        // Plain and formatted memos count as blobs but hold text, so they still go into edit
        // state. Other blob fields are never switched to it from here.
        const bool blob = Field->IsBlob() && Field->GetDataType() != ftMemo && Field->GetDataType() != ftFmtMemo;
        if (Field->GetCanModify() && !blob && Field->GetDataSet()) {
            TRestore<bool> changing(FEditChanging, true);
            Field->GetDataSet()->Edit();
        }
    };
    if (TField* f = G->MasterDBField(r, c)) bind(f, true);
    else if (G->IsBodyDBCell(r, c) && G->Columns(c)->GetField()) bind(G->Columns(c)->GetField(), false);
    else FEditText.clear();
    const TCellType t = cell->GetCellType();
    // Combo, date, button and spin cells all share ectEdit with the plain text cell. Which
    // single-line editor they get is settled in UpdateEdit, and its button style in FillEdit.
    FEditType = t == ctRichEdit ? ectRichEdit : t == ctMemo ? ectMemo : ectEdit;
    // Text alone can't bring back a rich cell, so Cancel loads a stream instead of FBeforeText.
    // The old state has to be kept before UpdateEdit opens the editor and typing can change it.
    if (FEditType == ectRichEdit) KeepRichBefore(cell);
    {
        TRestore<bool> showing(FShowingEdit, true);
        UpdateEdit();
    }
    // Cleared on every opening. ShowEditorChar sets it to true only after ShowEditor has returned;
    // set earlier, it would be lost here.
    FDirectInputEdit = false;
    if (G->OnShowEditor) G->OnShowEditor(G, r, c);
}

void TGridEditors::ShowEditorChar(WideChar Key) {
    TCustomRyxGrid* G = &FGrid;
    G->ShowEditor();
    // ShowEditor may have been refused or may only have posted its message. With no editor open
    // there is nothing to hand the key to.
    if (!FEditorMode) return;
    FDirectInputEdit = true;
    Integer r = G->GetRealRow(), c = G->GetRealCol();
    G->GetRealRowCol(r, c);
    TCellInfo* cell = G->PeekCell(r, c);
    // A combo cell without direct input opens its editor, but the key that opened it is not typed
    // into it.
    if (!cell || (!cell->GetDirectInput() && cell->GetCellType() == ctCombo)) return;
    switch (FEditType) {
        case ectEdit:
            if (!FEdit) return;
            // The key replaces the text as it is typed over the whole of it: a key the cell
            // refuses (a letter in a number cell) leaves the value as it was.
            SendMessage(FEdit->GetHandle(), EM_SETSEL, 0, -1);
            // The selection is sent and takes effect at once, while the key is posted and arrives
            // later, so it finds the whole text already selected.
            PostMessage(FEdit->GetHandle(), WM_CHAR, Key, 0);
            break;
        case ectMemo:
            if (!FMemoEdit) return;
            // Unlike the single-line editor, the memo keeps its text: the caret goes to the end
            // and the key is added there. The rich text editor does the same.
            FMemoEdit->SetSelStart(FMemoEdit->GetText().size());
            PostMessage(FMemoEdit->GetHandle(), WM_CHAR, Key, 0);
            break;
        case ectRichEdit:
            if (!FRichEdit) return;
            FRichEdit->SetSelStart(Integer(FRichEdit->GetText().size()));
            PostMessage(FRichEdit->GetHandle(), WM_CHAR, Key, 0);
            break;
    }
    // The key is still waiting in the message queue here, so a handler that reads the cell sees
    // the text from before it.
    if (G->OnChange) G->OnChange(G, r, c);
}

// --- Filling and placing -----------------------------------------------------------------------------

namespace {

// The editor's colour: the cell's, OnDrawCellColor's for ordinary rows, and for the
// single-line editor the back colour OnGetCellData assigns.
TColor EditorColor(TCustomRyxGrid* G, TCellInfo* Cell, bool AskCellData) {
    TColor c = Cell->GetBackColor();
    Integer state, group;
    if (G->OnDrawCellColor && G->RowType(Cell->GetRow(), state, group) == 0)
        G->OnDrawCellColor(G, Cell->GetRow(), Cell->GetCol(), c);
    if (AskCellData && G->OnGetCellData) {
        TCellData* d = TCustomRyxGrid::TCellState(*G).GetTempCellData();
        // The record is shared scratch space. Without Init, a back colour left from an earlier
        // cell could pass the TestSet below and colour this editor.
        d->Init();
        G->OnGetCellData(G, Cell->GetRow(), Cell->GetCol(), d);
        if (d->TestSet(cdBackColor)) c = d->GetBackColor();
    }
    return c;
}

// Where the caret goes when the editor opens; false: under the mouse after the move.
bool PlaceCaret(TCustomRyxGrid* G, TCustomEdit* E, TCellInfo* Cell, bool Masked) {
    // The first rule that fits wins: select all, then a mask (caret at the start), then wrapped,
    // vertical or auto-height text (caret at the end). A masked cell with agoSelAllOnEdit on is
    // therefore selected whole.
    const HWND h = E->GetHandle();
    if (G->HasOption(agoSelAllOnEdit)) {
        SendMessage(h, EM_SETSEL, 0, -1);
        return true;
    }
    if (Masked) {
        SendMessage(h, EM_SETSEL, 0, 0);
        return true;
    }
    if (Cell->GetWordWrap() || Cell->GetVerticalText() || Cell->GetAutoHeight()) {
        const Integer len = GetWindowTextLength(h);
        // Equal start and end mean an empty selection, so this only places the caret: for a text
        // of 5 characters both are 5, just after the last one.
        SendMessage(h, EM_SETSEL, WPARAM(len), len);
        return true;
    }
    return false;
}

void SetEditorMargins(TCustomEdit* E, TCellInfo* Cell) {
    // The left margin travels in the low word and the right one in the high word: margins of 3 and
    // 4 are sent as 0x00040003.
    SendMessage(E->GetHandle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                MAKELPARAM(WORD(Cell->GetTextLMargin()), WORD(Cell->GetTextRMargin())));
}

// The caret under the mouse: the character index at the cursor.
void CaretUnderMouse(TCustomEdit* E) {
    TPoint p;
    GetCursorPos(p);
    p = E->ScreenToClient(p);
    // The edit control answers with the character index in the low word and the line number in the
    // high word, hence LOWORD below. The point must be in the editor's client coordinates, so the
    // cursor position is converted first.
    const LRESULT r = SendMessage(E->GetHandle(), EM_CHARFROMPOS, 0, MAKELPARAM(WORD(p.X), WORD(p.Y)));
    E->SetSelStart(LOWORD(static_cast<uintptr_t>(r)));
    E->SetSelLength(0);
}

}  // namespace

// The single-line editor's fill; true when the caret goes under the mouse.
static bool FillEdit(TCustomRyxGrid* G, TInplaceEditorList* E, Integer ARow, Integer ACol) {
    // The position set here is what UpdateEdit compares to see whether the editor has to move to
    // another cell, and what UpdateText stores into.
    E->SetCell(ARow, ACol);
    TCellInfo* cell = G->Cells(ARow, ACol);
    // A cell that isn't drawn is covered by a merge. Style, font and the other settings then come
    // from the merge master, though the editor keeps the position it was given.
    if (!cell->GetNeedDraw()) cell = G->Cells(cell->GetMergeRow(), cell->GetMergeCol());
    switch (cell->GetCellType()) {
        case ctEdit: E->SetEditStyle(esSimple); break;
        case ctCombo:
        case ctDate: E->SetEditStyle(esPickList); break;
        case ctButton: E->SetEditStyle(esEllipsis); break;
        default: break;
    }
    E->SetColor(EditorColor(G, cell, true));
    E->SetMaxLength(cell->GetMaxLength());
    // The cell's own list comes first, the column's second. PeekItems is tested before GetItems so
    // that a cell without a list falls through to its column.
    TRyxStrings* items = cell->PeekItems() ? cell->GetItems() : nullptr;
    if (!items && G->Columns(cell->GetCol())) items = G->Columns(cell->GetCol())->GetItems();
    if (items && E->GetPickList()) {
        E->PeekPickList()->SetOwners(G, E, ARow, ACol);
        G->EditorSupport().LoadPickList(E->PeekPickList(), items, cell->GetComboItemHeight());
    }
    E->SetEditMask(cell->GetMask());
    {
        TGridEditors::TLoadingText loading(G->Editors());
        // The step through unsigned char keeps a code above 127 from being sign-extended: 0xB7
        // becomes 0x00B7, not 0xFFB7.
        E->SetPasswordChar(WideChar(static_cast<unsigned char>(cell->GetPasswordChar())));
    }
    E->SetCharCase(cell->GetCharCase());
    E->SetWordWrap(cell->GetWordWrap());
    E->SetAlignment(cell->GetAlignment());
    E->SetDirectInput(cell->GetDirectInput());
    const bool readOnly = G->CellReadOnly(cell);
    E->SetReadOnly(readOnly);
    E->GetFont()->Assign(cell->ShownFont());
    E->SetEnabled(!readOnly);
    // The contents load once mask, case, wrapping and font are set, so they are taken in under
    // this cell's settings and not those of the cell edited before. PlaceCaret has to follow,
    // because it may need the length of the loaded text.
    E->UpdateContents();
    const bool underMouse = !PlaceCaret(G, E, cell, E->IsMasked());
    E->SetMargins(Integer(cell->GetTextLMargin()) - 3, Integer(cell->GetTextRMargin()) - 4);
    SetEditorMargins(E, cell);
    return underMouse;
}

// The fill the memo and rich text editors share; Own runs before the contents load (the
// memo's font and case). Answers the cell, the merge master where the position is covered.
template <class TLinesEditor, class TOwn>
static TCellInfo* FillLines(TCustomRyxGrid* G, TLinesEditor* E, Integer ARow, Integer ACol, TOwn Own) {
    E->SetCell(ARow, ACol);
    TCellInfo* cell = G->Cells(ARow, ACol);
    if (!cell->GetNeedDraw()) cell = G->Cells(cell->GetMergeRow(), cell->GetMergeCol());
    const bool readOnly = G->CellReadOnly(cell);
    E->SetReadOnly(readOnly);
    E->SetEnabled(!readOnly);
    Own(cell);
    E->SetWordWrap(cell->GetWordWrap());
    E->SetDirectInput(cell->GetDirectInput());
    E->UpdateContents();
    E->SetHideSelection(false);
    // Wrapped lines never run past the right edge, so a vertical bar is enough. Unwrapped ones may
    // need the horizontal bar as well.
    E->SetScrollBars(cell->GetWordWrap() ? ssVertical : ssBoth);
    E->SetColor(EditorColor(G, cell, false));
    return cell;
}

static bool FillMemo(TCustomRyxGrid* G, TInplaceMemo* M, Integer ARow, Integer ACol) {
    TCellInfo* cell = FillLines(G, M, ARow, ACol, [&](TCellInfo* Cell) {
        M->GetFont()->Assign(Cell->ShownFont());
        M->SetCharCase(Cell->GetCharCase());
    });
    const bool underMouse = !PlaceCaret(G, M, cell, false);
    M->SetAlignment(cell->GetAlignment());
    SetEditorMargins(M, cell);
    return underMouse;
}

// No font, alignment or margins: the rich text carries its own. The caret never goes under
// the mouse.
static void FillRich(TCustomRyxGrid* G, TInplaceRichEdit* E, Integer ARow, Integer ACol) {
    FillLines(G, E, ARow, ACol, [](TCellInfo*) {});
    const HWND h = E->GetHandle();
    if (G->HasOption(agoSelAllOnEdit)) {
        SendMessage(h, EM_SETSEL, 0, -1);
    } else {
        const Integer len = Integer(E->GetText().size());
        SendMessage(h, EM_SETSEL, WPARAM(len), len);
    }
}

// Creates the editor if there is none, commits and refills it if it stands on another cell, and
// otherwise only moves it. Each branch fills first, asks CanEditShow again, then places the
// window, so an event handler that ends editing during the fill keeps the editor from being shown.
void TGridEditors::UpdateEdit() {
    TCustomRyxGrid* G = &FGrid;
    Integer r = G->CurrentRow(), c = G->CurrentCol();
    G->GetRealRowCol(r, c);
    if (!CanEditShow()) return;
    TRect rect;
    switch (FEditType) {
        case ectEdit: {
            TCellInfo* sel = G->GetSelCell();
            const bool spin = sel && sel->GetCellType() == ctSpinEdit;
            // Plain and spin editors share the FEdit slot. When the class held doesn't match what
            // the cell needs, such as a plain editor on reaching a ctSpinEdit cell, it is deleted
            // and the right one made below.
            if (FEdit && (dynamic_cast<TInplaceSpinEditor*>(FEdit) != nullptr) != spin) {
                delete FEdit;
                FEdit = nullptr;
            }
            bool underMouse = false;
            if (!FEdit) {
                FEdit = spin ? CreateSpinEditor() : CreateEditor();
                FEdit->SetGrid(G);
                // The parent is set before the fill because FillEdit sends messages to the
                // editor's window, and a child control can't get a handle without a parent.
                FEdit->SetParent(G);
                TCustomRyxGrid::TScrolling::ApplyScrollSkin(*G);
                underMouse = FillEdit(G, FEdit, r, c);
            }
            if (FEdit->GetCol() != c || FEdit->GetRow() != r) {
                // HideEdit stores the text into the cell being left and resets the position to -1,
                // so it must run before FillEdit sets the new one. That commit can raise or run
                // handlers, hence the renewed test. An editor created just above already matches
                // and skips this.
                HideEdit();
                if (CanEditShow()) underMouse = FillEdit(G, FEdit, r, c);
            }
            // Set on every pass, not just when filling, so a changed step reaches a spin editor
            // that is already on the cell.
            if (auto* s = dynamic_cast<TInplaceSpinEditor*>(FEdit); s && sel) s->SetIncrement(sel->GetIncrement());
            if (!CanEditShow()) return;
            CellEditRect(c, r, rect);
            FEdit->Move(rect);
            // Has to follow Move: the mouse position is converted to editor coordinates, which are
            // right only once the window is in its final place.
            if (underMouse) CaretUnderMouse(FEdit);
            break;
        }
        case ectMemo: {
            bool underMouse = false;
            if (!FMemoEdit) {
                FMemoEdit = new TInplaceMemo(G);
                FMemoEdit->SetGrid(G);
                FMemoEdit->SetParent(G);
                TCustomRyxGrid::TScrolling::ApplyScrollSkin(*G);
                underMouse = FillMemo(G, FMemoEdit, r, c);
            } else if (FMemoEdit->GetCol() != c || FMemoEdit->GetRow() != r) {
                HideEdit();
                if (CanEditShow()) underMouse = FillMemo(G, FMemoEdit, r, c);
            }
            if (!CanEditShow()) return;
            CellEditRect(c, r, rect);
            FMemoEdit->Move(rect);
            if (underMouse) CaretUnderMouse(FMemoEdit);
            break;
        }
        case ectRichEdit: {
            // The rich editor is fetched through RichEditor() because FRichEdit may still be null.
            // HideEdit is needed only when an editor already exists and may hold text for another
            // cell.
            if (!FRichEdit || FRichEdit->GetCol() != c || FRichEdit->GetRow() != r) {
                if (FRichEdit) HideEdit();
                if (CanEditShow()) FillRich(G, RichEditor(), r, c);
            }
            if (!CanEditShow()) return;
            CellEditRect(c, r, rect);
            FRichEdit->Move(rect);
            break;
        }
    }
}

TInplaceEditorList* TGridEditors::CreateEditor() {
    auto* e = new TInplaceEditorList(&FGrid);
    if (!FGrid.GetDesigning()) e->GetPickList();
    return e;
}

TRect TCustomRyxGrid::CellRect(Integer ARow, Integer ACol) {
    if (ErrorRowCol(ARow, ACol)) return TRect{};
    // The cell's own rectangle is preferred; GetCellRect is used for a slot that has no object
    // yet.
    if (TCellInfo* c = PeekCell(ARow, ACol)) return c->GetRect();
    return GetCellRect(ARow, ACol);
}

void TGridEditors::CellEditRect(Integer ACol, Integer ARow, TRect& Rect) {
    if (TCellInfo* c = FGrid.PeekCell(ARow, ACol)) {
        Rect = c->GetRect();
    } else if (FGrid.ErrorRowCol(ARow, ACol)) {
        Rect = TRect{};
        return;
    } else {
        Rect = FGrid.GetCellRect(ARow, ACol);
    }
    // Clips a cell scrolled partly out at the left or top, then moves in one pixel: a Left of -15
    // becomes 1, a Left of 40 becomes 41. Right and Bottom stay as they are.
    Rect.Left = std::max(Rect.Left, 0) + 1;
    Rect.Top = std::max(Rect.Top, 0) + 1;
}

void TGridEditors::PlaceOpenEditor() {
    if (!FEditorMode) return;
    const Integer row = FGrid.CurrentRow(), col = FGrid.CurrentCol();
    TRect r;
    CellEditRect(col, row, r);
    // The editor moves only if it stands on the current cell. One closed by HideEdit was set to
    // -1, -1, so it can't match and is not brought back.
    if (FEdit && FEdit->GetRow() == row && FEdit->GetCol() == col) FEdit->UpdatePos(r);
    else if (FMemoEdit && FMemoEdit->GetRow() == row && FMemoEdit->GetCol() == col) FMemoEdit->UpdatePos(r);
    else if (FRichEdit && FRichEdit->GetRow() == row && FRichEdit->GetCol() == col) FRichEdit->UpdatePos(r);
}

void TGridEditors::SetClickTime(Integer Time) {
    if (FEdit) FEdit->SetClickTime(Time);
    if (FMemoEdit) FMemoEdit->SetClickTime(Time);
    if (FRichEdit) FRichEdit->SetClickTime(Time);
}

void TGridEditors::PassCancelMode(TMessage& Message) {
    if (!FEditorMode) return;
    if (FEditType == ectEdit && FEdit) FEdit->Perform(Message.Msg, Message.WParam, Message.LParam);
    else if (FEditType == ectMemo && FMemoEdit) FMemoEdit->Perform(Message.Msg, Message.WParam, Message.LParam);
    else if (FEditType == ectRichEdit && FRichEdit) FRichEdit->Perform(Message.Msg, Message.WParam, Message.LParam);
}

WideString TGridEditors::GetEditText(TCellInfo* Cell, const WideString& Text) {
    TCustomRyxGrid* G = &FGrid;
    WideString r = Text;
    if (G->OnGetText) G->OnGetText(G, Cell->GetRow(), Cell->GetCol(), r);
    // Separators go out after OnGetText, so any that a handler adds are removed too. OnEditText
    // comes last and its text is what gets edited.
    G->DeleteThousandSept(Cell, r);
    if (G->OnEditText) G->OnEditText(G, Cell->GetRow(), Cell->GetCol(), r);
    return r;
}

// The style decided for the bound lookup field, else by the cell's type; UseDataList says
// the lookup list serves the cell.
TEditStyle TCustomRyxGrid::TEditorSupport::EditStyleOf(Integer ACol, Integer ARow, bool& UseDataList) {
    UseDataList = false;
    auto lookup = [&](TField* F, bool LinkWritable) {
        if (!F || F->GetFieldKind() != fkLookup || !F->GetDataSet()) return false;
        // A choice from the lookup list is written to the key field, not to the lookup field
        // itself (see WriteLookupKey), so it is the key that must exist and be modifiable.
        TField* key = F->GetDataSet()->FindField(F->GetKeyFields());
        return key && key->GetCanModify() && !F->GetReadOnly() && LinkWritable;
    };
    if (TField* f = G.MasterDBField(ARow, ACol)) {
        if (lookup(f, MasterLinkWritable())) {
            UseDataList = true;
            return esPickList;
        }
    } else if (G.IsBodyDBCell(ARow, ACol)) {
        if (lookup(G.Columns(ACol)->GetField(), BodyLinkWritable())) {
            UseDataList = true;
            return esPickList;
        }
    }
    // Reached also for a bound field that fails the lookup test. A master field that fails is not
    // tried again as a body field; the cell type decides at once.
    switch (G.Cells(ARow, ACol)->GetCellType()) {
        case ctCombo:
        case ctDate: return esPickList;
        case ctButton: return esEllipsis;
        default: return esSimple;
    }
}

TEditStyle TGridEditors::GetEditStyle(Integer ACol, Integer ARow) {
    if (FGrid.ErrorRowCol(ARow, ACol)) return esSimple;
    bool use = false;
    const TEditStyle s = FGrid.EditorSupport().EditStyleOf(ACol, ARow, use);
    // The answer is also passed to the single-line editor, so asking for the style changes that
    // editor's state.
    if (FEdit) FEdit->SetUseDataList(use);
    return s;
}

// --- Storing and closing ------------------------------------------------------------------------------

void TGridEditors::UpdateText() {
    switch (FEditType) {
        case ectEdit:
            // A position of -1 means the editor has left its cell, and its text no longer belongs
            // anywhere.
            if (FEdit && FEdit->GetCol() != -1 && FEdit->GetRow() != -1)
                SetEditText(FEdit->GetCol(), FEdit->GetRow(), FEdit->GetText(), false);
            break;
        case ectMemo:
            if (FMemoEdit && FMemoEdit->GetCol() != -1 && FMemoEdit->GetRow() != -1)
                SetMemoText(FMemoEdit->GetCol(), FMemoEdit->GetRow(), FMemoEdit->GetText(), false);
            break;
        case ectRichEdit:
            if (FRichEdit && FRichEdit->GetCol() != -1 && FRichEdit->GetRow() != -1)
                SetRichEditText(FRichEdit->GetCol(), FRichEdit->GetRow());
            break;
    }
}

// FChanging splits this in two. While typing, the text goes into the cell and OnChange fires. On
// the closing commit, OnSetText may first replace Value, the neighbours are repainted, formulas
// are registered and the update events follow.
void TGridEditors::SetEditText(Integer ACol, Integer ARow, WideString Value, bool Force) {
    TCustomRyxGrid* G = &FGrid;
    if (G->ErrorRowCol(ARow, ACol)) return;
    TCellInfo* cell = G->Cells(ARow, ACol);
    // A read-only cell keeps its text: the commit only repaints it.
    if (G->CellReadOnly(cell)) {
        if (!FChanging) G->EditorSupport().UpdateRoundCell(G->GetCanvas(), cell->GetRow(), cell->GetCol());
        return;
    }
    if (!FChanging && G->OnSetText) G->OnSetText(G, cell->GetRow(), cell->GetCol(), Value);
    cell->StoreEditedText(Value);
    // Only a new text in the sorted column can break the order. Typing the old text again leaves
    // the sort standing.
    if (cell->GetCol() == G->GetSortingColIndex() && Value != FBeforeText)
        TCustomRyxGrid::TCellSupport(*G).SortBroken(cell->GetCol());
    if (!FChanging) G->EditorSupport().UpdateRoundCell(G->GetCanvas(), cell->GetRow(), cell->GetCol());
    if (FChanging && G->OnChange) G->OnChange(G, cell->GetRow(), cell->GetCol());
    FEditText = Value;
    WriteEditedField(cell->GetRow(), cell->GetCol(), Value, Force);
    if (FChanging) return;
    // An unchanged text ends here with no update events: a cell opened with 5 and closed with 5
    // reports nothing. A formula goes on even when unchanged, so it is evaluated again.
    if (Value == FBeforeText && !TCustomRyxGrid::IsFormulaText(Value)) return;
    const std::exception_ptr failed = CommitFormula(cell, Value);
    // The events name the cell actually stored.
    if (G->OnUpdateData) G->OnUpdateData(G, cell->GetRow(), cell->GetCol());
    if (G->OnAfterEdit) G->OnAfterEdit(G, cell->GetRow(), cell->GetCol());
    // The formula's failure is held back until here so that the events still announce the text,
    // which is already stored. Thrown earlier, they would be skipped.
    if (failed) std::rethrow_exception(failed);
}

void TGridEditors::WriteEditedField(Integer ARow, Integer ACol, const WideString& Value, bool Force) {
    TField* field = FGrid.MasterDBField(ARow, ACol);
    const bool master = field != nullptr;
    if (!field && FGrid.IsBodyDBCell(ARow, ACol)) field = FGrid.Columns(ACol)->GetField();
    // An equal text returns before the link is marked, so opening and closing an editor without a
    // change doesn't flag the record as modified.
    if (!field || FGrid.GetFieldText(field) == Value) return;
    SetLinkModified(master, true);
    TDataSet* ds = field->GetDataSet();
    // During typing the field is left alone and only the modified flag goes up; the commit, or
    // Force, writes it. Outside edit or insert state nothing is written and the flag stays up. It
    // is lowered only after SetFieldText has succeeded.
    if ((!FChanging || Force) && ds && (ds->GetState() == dsEdit || ds->GetState() == dsInsert)) {
        FGrid.SetFieldText(field, Value);
        SetLinkModified(master, false);
    }
}

std::exception_ptr TGridEditors::CommitFormula(TCellInfo* Cell, const WideString& Value) {
    TCustomRyxGrid* G = &FGrid;
    const Integer r = Cell->GetRow(), c = Cell->GetCol();
    std::exception_ptr failed;
    // The old formula is taken out under its old text before the new one goes in. This covers
    // every change: formula to plain text only removes, plain text to formula only adds, and one
    // formula to another does both.
    if (TCustomRyxGrid::IsFormulaText(FBeforeText)) {
        G->DeleteFormulaCell(Cell);
        G->DeleteFormulaCellList(r, c, FBeforeText, false);
    }
    if (TCustomRyxGrid::IsFormulaText(Value)) {
        G->AddFormulaCell(Cell);
        G->AddFormulaCellList(r, c, Value);
        failed = TCustomRyxGrid::TFormulaSteps(*G).EvaluateEnteredFormula(Cell);
    }
    // Runs for plain values too, because other formulas may read this cell, and also after a
    // failed evaluation, which is returned and not thrown for that reason.
    TCustomRyxGrid::TCellSupport(*G).RecalcDependants(r, c);
    return failed;
}

void TCustomRyxGrid::TEditorSupport::UpdateRoundCell(TCanvas* Canvas, Integer ARow, Integer ACol) {
    TCellInfo* cell = G.PeekCell(ARow, ACol);
    if (!cell || !Canvas) return;
    Integer R = ARow, C = ACol;
    // A covered cell has no picture of its own, so the merge master is painted and its frames and
    // position are used from here on.
    if (!cell->GetNeedDraw()) {
        R = cell->GetMergeRow();
        C = cell->GetMergeCol();
        cell = G.PeekCell(R, C);
        if (!cell) return;
    }
    G.UpdateCell(Canvas, cell, 0, 0, false, false);
    TCellData* d = G.FCellData.get();
    d->Init();
    if (G.OnGetCellData) G.OnGetCellData(&G, R, C, d);
    const bool any = d->AnySet();
    // A value the event handler assigned wins over the cell's own, attribute by attribute; the
    // rest keep the cell's setting.
    auto line = [&](Byte Bit, bool Own, bool (TCellData::*Get)() const) { return any && d->TestSet(Bit) ? (d->*Get)() : Own; };
    auto width = [&](Byte Bit, Integer Own, Integer (TCellData::*Get)() const) {
        return any && d->TestSet(Bit) ? (d->*Get)() : Own;
    };
    // A side counts as thick only when its line and frame are both on and the width is at least 2.
    // A frame of width 1 causes no repaint of the neighbour.
    const bool lf = line(cdLeftLine, cell->GetLeftLine(), &TCellData::GetLeftLine) &&
                    line(cdLeftFrame, cell->GetLeftFrame(), &TCellData::GetLeftFrame) &&
                    width(cdLeftFrameWidth, cell->GetLeftFrameWidth(), &TCellData::GetLeftFrameWidth) >= 2;
    const bool tf = line(cdTopLine, cell->GetTopLine(), &TCellData::GetTopLine) &&
                    line(cdTopFrame, cell->GetTopFrame(), &TCellData::GetTopFrame) &&
                    width(cdTopFrameWidth, cell->GetTopFrameWidth(), &TCellData::GetTopFrameWidth) >= 2;
    const bool rf = line(cdRightLine, cell->GetRightLine(), &TCellData::GetRightLine) &&
                    line(cdRightFrame, cell->GetRightFrame(), &TCellData::GetRightFrame) &&
                    width(cdRightFrameWidth, cell->GetRightFrameWidth(), &TCellData::GetRightFrameWidth) >= 2;
    const bool bf = line(cdBottomLine, cell->GetBottomLine(), &TCellData::GetBottomLine) &&
                    line(cdBottomFrame, cell->GetBottomFrame(), &TCellData::GetBottomFrame) &&
                    width(cdBottomFrameWidth, cell->GetBottomFrameWidth(), &TCellData::GetBottomFrameWidth) >= 2;
    auto repaint = [&](Integer r, Integer c) {
        if (TCellInfo* n = G.PeekCell(r, c)) G.UpdateCell(Canvas, n, 0, 0, false, false);
    };
    bool L = false, T = false, Rt = false, B = false;
    // Each side's neighbour is repainted only if it lies inside the grid, and the flag records
    // that it was, for the corners below.
    if (C >= 1 && lf) {
        repaint(R, C - 1);
        L = true;
    }
    if (R > 0 && tf) {
        repaint(R - 1, C);
        T = true;
    }
    if (C < G.FCols - 1 && rf) {
        repaint(R, C + 1);
        Rt = true;
    }
    if (R < G.FRows - 1 && bf) {
        repaint(R + 1, C);
        B = true;
    }
    // A corner is repainted when either side next to it was. With only the right frame thick, that
    // means the right neighbour and the two right-hand corners, while the left ones stay
    // untouched.
    if (R > 0 && C > 0 && (L || T)) repaint(R - 1, C - 1);
    if (R > 0 && C < G.FCols - 1 && (T || Rt)) repaint(R - 1, C + 1);
    if (R < G.FRows - 1 && C < G.FCols - 1 && (Rt || B)) repaint(R + 1, C + 1);
    if (R < G.FRows - 1 && C >= 1 && (L || B)) repaint(R + 1, C - 1);
}

void TGridEditors::HideEdit() {
    auto close = [this](TWinControl* E, auto* Editor) {
        // The editor leaves its cell even when the commit raises: left showing, it would keep
        // the keyboard and take typing for a cell no longer being edited.
        TOnExit leave([E, Editor] {
            Editor->SetCell(-1, -1);
            if (E->HandleAllocated()) ShowWindow(E->GetHandle(), SW_HIDE);
        });
        // Must run while the editor still has its position, since UpdateText stores into the cell
        // named there. The exit action above resets it only afterwards.
        UpdateText();
    };
    switch (FEditType) {
        case ectEdit:
            if (FEdit) close(FEdit, FEdit);
            break;
        case ectMemo:
            if (FMemoEdit) close(FMemoEdit, FMemoEdit);
            break;
        case ectRichEdit:
            if (FRichEdit) close(FRichEdit, FRichEdit);
            break;
    }
}

bool TGridEditors::HideEditor() {
    if (!FEditorMode) return false;
    // Lowered before the commit, so a handler that calls HideEditor again gets false and doesn't
    // start a second commit.
    FEditorMode = false;
    {
        // The flag and the texts are cleared even when the commit raises.
        struct TClear {
            TGridEditors* E;
            ~TClear() {
                E->FBeforeText.clear();
                E->FEditText.clear();
                E->FEditHiding = false;
            }
        } clear{this};
        FEditHiding = true;
        // FBeforeText must still be set during this call, as SetEditText and CommitFormula compare
        // with it. That is why the texts are cleared at the end of the block and not before.
        HideEdit();
        FGrid.UpdateControlPos();
    }
    return true;
}

/// \details Storing fires OnSetText, then OnUpdateData and OnAfterEdit when the text changed. A failure of the store (a
/// formula that does not compute, a bound field that refuses) propagates, the editor closed.
void TCustomRyxGrid::HideEditor() {
    if (!FEditors.HideEditor()) return;
    if (!HandleAllocated()) return;
    // With row selection the whole row is handled. Otherwise the focus rectangle is drawn again,
    // except while the current cell is changing.
    if (FOptions.Contains(agoRowSelect)) TSelecting::SelectRow(*this);
    else if (!FChangingCell) DrawFocusRect(GetCanvas());
    DrawPagesLine(GetCanvas());
}

// --- What the editors ask of the grid --------------------------------------------------------------------

void TCustomRyxGrid::TEditorSupport::DrawCurrentCell() {
    if (G.ErrorRowCol(G.FRow, G.FCol) || !G.HandleAllocated()) return;
    G.DrawCell(G.GetCanvas(), G.Cells(G.FRow, G.FCol), 0, 0, false, false);
}

TCanvas* TCustomRyxGrid::TEditorSupport::GetDrawCanvas() { return G.FDrawBmp->GetCanvas(); }

void TGridEditors::StorePickedText(Integer ACol, Integer ARow, WideString Text, unsigned Flags) {
    // With FChanging up, SetEditText treats the pick like typing: it skips OnSetText and the
    // formula step and fires OnChange. OnSetText and OnUpdateData are therefore called from here,
    // and a bound field is written only with pfForce.
    TRestore<bool> changing(FChanging, true);
    if ((Flags & pfAskSetText) && FGrid.OnSetText) FGrid.OnSetText(&FGrid, ARow, ACol, Text);
    SetEditText(ACol, ARow, Text, (Flags & pfForce) != 0);
    // The picked text becomes the new starting point: closing the editor without further typing
    // reports no change, and Cancel goes back to the pick, not to the earlier text.
    if (Flags & pfKeepAsBefore) FBeforeText = Text;
    if (FGrid.OnUpdateData) FGrid.OnUpdateData(&FGrid, ARow, ACol);
}

void TGridEditors::StoreCalendarDate(Integer ARow, Integer ACol, const WideString& Text) {
    TCellInfo* cell = FGrid.Cells(ARow, ACol);
    // Picking the date the cell already shows changes nothing, so no event fires and the bound
    // field isn't written.
    if (!cell || Text == cell->GetText()) return;
    TRestore<bool> changing(FChanging, true);
    SetEditText(ACol, ARow, Text, true);
    FGrid.RefreshCell(ARow, ACol);
    if (FGrid.OnUpdateData) FGrid.OnUpdateData(&FGrid, ARow, ACol);
}

void TGridEditors::StoreChange(HWND From) {
    // Changes made by loading text into an editor are not typing and must not be stored back into
    // the cell.
    if (FLoadText) return;
    const bool ours = IsEditorWindow(From, true);
    if (!ours) return;
    // Marks the store as live, so the bound field and the update events wait for the commit when
    // the editor closes.
    TRestore<bool> changing(FChanging, true);
    UpdateText();
}

void TGridEditors::Cancel() {
    if (!FEditorMode) return;
    switch (FEditType) {
        case ectEdit:
            // The old text goes into the editor and the normal closing path stores it. As it
            // equals FBeforeText, SetEditText stops before the update events, unless the text is a
            // formula or OnSetText alters it.
            if (FEdit) FEdit->SetText(FBeforeText);
            break;
        case ectMemo:
            if (FMemoEdit) FMemoEdit->SetText(FBeforeText);
            break;
        case ectRichEdit: LoadRichEditor(FBeforeStream.get()); break;
    }
    FGrid.HideEditor();
}

void TCustomRyxGrid::TEditorSupport::WriteLookupKey(TField* Field, bool Master, const WideString& KeyValue) {
    TDataSet* ds = Field ? Field->GetDataSet() : nullptr;
    TField* key = ds ? ds->FindField(Field->GetKeyFields()) : nullptr;
    // The edit state is asked for last, so a missing or read-only key doesn't put the dataset into
    // edit state for nothing.
    if (key && key->GetCanModify() && EditLinkedDataSet(Master)) key->SetAsString(KeyValue);
}

void TGridEditors::SetLinkModified(bool Master, bool Value) {
    (Master ? FMasterLinkModified : FBodyLinkModified) = Value;
}

// The data links' edit state, kept here for the links' datasets.
bool TCustomRyxGrid::TEditorSupport::EditLinkedDataSet(bool Master) {
    TDataSource* source = Master ? G.GetMasterDataSource() : G.GetDataSource();
    TDataSet* ds = source ? source->GetDataSet() : nullptr;
    if (!ds || !ds->GetActive()) return false;
    if (ds->GetState() != dsEdit && ds->GetState() != dsInsert) {
        if (!ds->GetCanModify()) return false;
        ds->Edit();
    }
    // The state is read again instead of trusting the call to Edit(), so true means the dataset
    // can really take a value now. One already inserting stays in insert state.
    return ds->GetState() == dsEdit || ds->GetState() == dsInsert;
}

bool TCustomRyxGrid::TEditorSupport::MasterLinkWritable() const {
    // Unlike EditLinkedDataSet, this only asks and never changes the dataset's state, so it can be
    // used just to choose an editor style.
    TDataSet* ds = G.GetMasterDataSource() ? G.GetMasterDataSource()->GetDataSet() : nullptr;
    return ds && ds->GetActive() && ds->GetCanModify();
}

bool TCustomRyxGrid::TEditorSupport::BodyLinkWritable() const {
    TDataSet* ds = G.ActiveBodyDataSet();
    return ds && ds->GetCanModify();
}

Integer TCustomRyxGrid::TEditorSupport::DropDownRowCount(Integer ARow, Integer ACol, Integer Default) {
    TCellInfo* cell = G.PeekCell(ARow, ACol);
    Integer rows = cell ? cell->GetDropDownCount() : Default;
    if (G.OnGetCellData) {
        TCellData* d = G.FTempCellData.get();
        d->InitData2();
        G.OnGetCellData(&G, ARow, ACol, d);
        if (d->TestSet(cdDropDownCount)) rows = d->GetDropDownCount();
    }
    // A count below 1 would leave an empty list window, so 7 is used: a cell with 0 and no handler
    // gives 7, while a handler that assigns 12 gives 12 whatever the cell says.
    return rows < 1 ? 7 : rows;
}

}  // namespace tarvex
