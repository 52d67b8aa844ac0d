// What the cells and columns ask of the grid's editors: whether one stands open on a cell,
// its text, and its look following the cell's properties as they change.
#include "../cells/CellInfo.h"
#include "GridEditorsPart.h"
#include "InplaceEditorList.h"
#include "InplaceMemo.h"
#include "InplaceRichEdit.h"
#include "PopupEditListbox.h"
#include "RyxGrid.h"
#include "../platform/rtl/Restore.h"
#include "../platform/rtl/Streams.h"

namespace tarvex {

// --- The editor on a cell -------------------------------------------------------------------------

bool TGridEditors::EditorShowing(TEditControlType Kind, Integer ARow, Integer ACol) const {
    // EditorOnCell checks the control's cell and visibility; FEditorMode must hold as well, so a
    // visible control outside editor mode doesn't count.
    return FEditorMode && EditorOnCell(Kind, ARow, ACol);
}

bool TGridEditors::EditorTextOf(const TCellInfo* Cell, WideString& Text) const {
    // When this returns false, Text is left as the caller had it.
    if (!FEditorMode) return false;
    const Integer r = Cell->GetRow(), c = Cell->GetCol();
    for (TEditControlType k : {ectEdit, ectMemo})
        if (EditorOnCell(k, r, c)) {
            Text = GetEditorText(k);
            return true;
        }
    // The rich editor counts only while the cell is still of the rich type, a test the plain and
    // memo editors don't get.
    if (Cell->GetCellType() == ctRichEdit && EditorOnCell(ectRichEdit, r, c)) {
        Text = GetEditorText(ectRichEdit);
        return true;
    }
    return false;
}

void TGridEditors::ResetEditorText(TEditControlType Kind, const WideString& Text) {
    // The text is set first and the kept "before" state is taken after it, so both agree. For the
    // rich editor that state is a stream saved back from the control, for the others the plain
    // text.
    SetEditorText(Kind, Text);
    if (Kind == ectRichEdit) {
        FBeforeStream->Clear();
        SaveRichEditor(FBeforeStream.get());
    } else {
        FBeforeText = Text;
    }
}

void TGridEditors::ResetRichEditor(TMemoryStream* Stream) {
    FBeforeStream->Clear();
    // A count of 0 copies the whole stream from its start and leaves the position at the end, so
    // Stream must be rewound before the editor loads from it.
    FBeforeStream->CopyFrom(Stream, 0);
    Stream->SetPosition(0);
    LoadRichEditor(Stream);
}

TInplaceRichEdit* TGridEditors::GetRichEdit() const {
    // The rich editor is handed out only when it is the current kind, editor mode is on and it
    // stands visible on the grid's current cell; otherwise the result is null.
    return FEditType == ectRichEdit && FEditorMode && EditorOnCell(ectRichEdit, FGrid.CurrentRow(), FGrid.CurrentCol())
               ? FRichEdit
               : nullptr;
}

// --- The hooks the cells call -----------------------------------------------------------------------------

TWinControl* TGridEditors::EditorControl(TEditControlType Kind) const {
    switch (Kind) {
        case ectEdit: return FEdit;
        case ectMemo: return FMemoEdit;
        case ectRichEdit: return FRichEdit;
    }
    return nullptr;
}

bool TGridEditors::IsEditorWindow(HWND Wnd, bool Visible) const {
    if (!Wnd) return false;
    for (TEditControlType k : {ectEdit, ectMemo, ectRichEdit}) {
        TWinControl* e = EditorControl(k);
        // HandleAllocated is asked first because GetHandle would create a window that doesn't
        // exist yet. With Visible false a hidden editor's window matches too.
        if (e && e->HandleAllocated() && e->GetHandle() == Wnd) return !Visible || IsWindowVisible(Wnd);
    }
    return false;
}

bool TGridEditors::EditorOnCell(TEditControlType Kind, Integer ARow, Integer ACol) const {
    // An editor that was never made, one on another cell and a hidden one all give false.
    switch (Kind) {
        case ectEdit: return FEdit && FEdit->GetRow() == ARow && FEdit->GetCol() == ACol && FEdit->Visible();
        case ectMemo:
            return FMemoEdit && FMemoEdit->GetRow() == ARow && FMemoEdit->GetCol() == ACol && FMemoEdit->Visible();
        case ectRichEdit:
            return FRichEdit && FRichEdit->GetRow() == ARow && FRichEdit->GetCol() == ACol && FRichEdit->Visible();
    }
    return false;
}

WideString TGridEditors::GetEditorText(TEditControlType Kind) const {
    if (Kind == ectEdit && FEdit) return FEdit->GetText();
    if (Kind == ectMemo && FMemoEdit) return FMemoEdit->GetText();
    if (Kind == ectRichEdit && FRichEdit) return FRichEdit->GetText();
    return WideString();
}

void TGridEditors::SetEditorText(TEditControlType Kind, const WideString& Text) {
    // FLoadText is true while the control's text changes and gets its former value back when the
    // guard leaves scope, so nested calls don't clear it early.
    TRestore<bool> loading(FLoadText, true);
    if (Kind == ectEdit && FEdit) FEdit->SetText(Text);
    else if (Kind == ectMemo && FMemoEdit) FMemoEdit->SetText(Text);
    else if (Kind == ectRichEdit && FRichEdit) FRichEdit->SetText(Text);
}

void TGridEditors::SetEditorColor(TEditControlType Kind, TColor Color) {
    if (Kind == ectEdit && FEdit) FEdit->SetColor(Color);
    else if (Kind == ectMemo && FMemoEdit) FMemoEdit->SetColor(Color);
    else if (Kind == ectRichEdit && FRichEdit) FRichEdit->SetColor(Color);
}

void TGridEditors::SetEditorFont(TEditControlType Kind, TFont* Font) {
    if (Kind == ectEdit && FEdit) FEdit->GetFont()->Assign(Font);
    else if (Kind == ectMemo && FMemoEdit) FMemoEdit->GetFont()->Assign(Font);
    else if (Kind == ectRichEdit && FRichEdit) FRichEdit->GetFont()->Assign(Font);
}

void TGridEditors::SetEditorPasswordChar(AnsiChar Value) {
    if (!FEdit) return;
    TRestore<bool> loading(FLoadText, true);
    // The step through unsigned char prevents sign extension: where char is signed, 0xB7 would
    // otherwise become 0xFFB7 instead of 0x00B7.
    FEdit->SetPasswordChar(WideChar(static_cast<unsigned char>(Value)));
}

void TGridEditors::SetEditorMaxLength(TEditControlType Kind, Integer Value) {
    if (Kind == ectEdit && FEdit) FEdit->SetMaxLength(Value);
    else if (Kind == ectMemo && FMemoEdit) FMemoEdit->SetMaxLength(Value);
    else if (Kind == ectRichEdit && FRichEdit) FRichEdit->SetMaxLength(Value);
}

void TGridEditors::SetEditorEditMask(const WideString& Value) {
    if (!FEdit) return;
    // Setting a mask is guarded by FLoadText in the same way as setting the text.
    TRestore<bool> loading(FLoadText, true);
    FEdit->SetEditMask(Value);
}

void TGridEditors::SetEditorWordWrap(TEditControlType Kind, bool Value) {
    // The single-line editor has no wrapping, so ectEdit does nothing here.
    if (Kind == ectMemo && FMemoEdit) FMemoEdit->SetWordWrap(Value);
    else if (Kind == ectRichEdit && FRichEdit) FRichEdit->SetWordWrap(Value);
}

void TGridEditors::SetEditorPickList(TStrings* Items) {
    // A null Items leaves the present pick list alone, while an empty one clears it.
    if (FEdit && Items) FEdit->GetPickList()->GetItems()->Assign(Items);
}

void TGridEditors::UpdateEditorPos(TEditControlType Kind, const TRect& R) {
    if (Kind == ectEdit && FEdit) FEdit->UpdatePos(R);
    else if (Kind == ectMemo && FMemoEdit) FMemoEdit->UpdatePos(R);
    else if (Kind == ectRichEdit && FRichEdit) FRichEdit->UpdatePos(R);
}

TCustomEdit* TGridEditors::ShownEditor() const {
    // The first visible control wins, in the order rich, memo, plain. FEditorMode isn't looked at,
    // unlike in EditorShowing.
    if (FRichEdit && FRichEdit->Visible()) return FRichEdit;
    if (FMemoEdit && FMemoEdit->Visible()) return FMemoEdit;
    if (FEdit && FEdit->Visible()) return FEdit;
    return nullptr;
}

}  // namespace tarvex
