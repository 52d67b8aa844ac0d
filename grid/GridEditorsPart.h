// The grid's in-place editors: the single-line (or spin) editor, the memo and the rich text
// editor, which of them is open on the focus cell, and the text it started with. The grid
// holds one (Editors()). Opening, placing, storing and closing are defined in
// grid/GridEditors.cpp, the rich text editor's pieces in grid/GridRichText.cpp, the hooks
// the cells and columns call in grid/EditorHooks.cpp.
#pragma once

#include <exception>
#include <memory>

#include "GridTypes.h"
#include "InplaceState.h"

namespace tarvex {

class TCellInfo;
class TControl;
class TCustomEdit;
class TCustomRyxGrid;
class TFont;
class TInplaceEditorList;
class TInplaceMemo;
class TInplaceRichEdit;
class TInplaceSpinEditor;
class TMemoryStream;
class TStrings;
class TWinControl;
struct TMessage;

class TGridEditors {
public:
    explicit TGridEditors(TCustomRyxGrid& Grid);
    ~TGridEditors();
    TGridEditors(const TGridEditors&) = delete;
    TGridEditors& operator=(const TGridEditors&) = delete;

    // ===== What is open ====================================================================
    bool GetEditorMode() const { return FEditorMode; }
    /// The mode alone, no editor opened or closed: for tests that stand in an open editor.
    void SetEditorMode(bool Value) { FEditorMode = Value; }
    TEditControlType GetEditType() const { return FEditType; }
    bool GetDirectInputEdit() const { return FDirectInputEdit; }
    void SetDirectInputEdit(bool Value) { FDirectInputEdit = Value; }
    /// Up or Down stepped the single-line editor's pick list: the focus stays for that key.
    void SetInCombo(bool Value) { FInCombo = Value; }
    /// Whether the key was the pick list's; asking answers once.
    bool TakeInCombo();
    /// The editor is closing (its text being stored).
    bool GetEditHiding() const { return FEditHiding; }
    /// Raised while the grid itself starts a record's edit, so the link's notice of it is ignored.
    bool GetEditChanging() const { return FEditChanging; }
    void SetEditChanging(bool Value) { FEditChanging = Value; }
    /// The text the editor hands to a bound field.
    const WideString& EditedText() const { return FEditText; }
    /// The editors, nil before their first use.
    TInplaceEditorList* GetInplaceEditor() const { return FEdit; }
    TInplaceMemo* GetMemoEditor() const { return FMemoEdit; }
    TWinControl* EditorControl(TEditControlType Kind) const;
    /// The rich text editor while it is open on the current cell; nil otherwise.
    TInplaceRichEdit* GetRichEdit() const;
    /// True when Wnd is the window of one of the editors; Visible asks it to be shown.
    bool IsEditorWindow(HWND Wnd, bool Visible) const;
    /// The in-place editor control that is showing (rich edit, memo, then the edit); nil for none.
    TCustomEdit* ShownEditor() const;

    // ===== Opening, placing, storing, closing (grid/GridEditors.cpp) =======================
    void Edit();
    void ShowEditorChar(WideChar Key);
    void InternalShowEditor();
    void UpdateEdit();
    TInplaceEditorList* CreateEditor();
    TInplaceSpinEditor* CreateSpinEditor();
    void CellEditRect(Integer ACol, Integer ARow, TRect& Rect);
    /// The text an editor starts with: OnGetText, the thousand separators out, OnEditText.
    WideString GetEditText(TCellInfo* Cell, const WideString& Text);
    TEditStyle GetEditStyle(Integer ACol, Integer ARow);
    bool CanEditShow();
    void UpdateText();
    void SetEditText(Integer ACol, Integer ARow, WideString Value, bool Force);
    void SetMemoText(Integer ACol, Integer ARow, WideString Text, bool Force);
    void HideEdit();
    /// The open editor closes, its text stored; false when none was open.
    bool HideEditor();
    /// The open editor takes back the text it started with and closes.
    void Cancel();
    /// The editor standing on the current cell follows the cell's rectangle.
    void PlaceOpenEditor();
    /// A value picked in a drop-down or stepped by a spin button, stored as a change in
    /// progress (pf flags), then OnUpdateData.
    void StorePickedText(Integer ACol, Integer ARow, WideString Text, unsigned Flags);
    /// A day picked in the grid's own calendar goes into the cell.
    void StoreCalendarDate(Integer ARow, Integer ACol, const WideString& Text);
    /// An editor's window From changed its text: stored as a change in progress.
    void StoreChange(HWND From);
    /// The time of a click on the grid, which a click continuing into an editor compares.
    void SetClickTime(Integer Time);
    /// The grid's cancel-mode message goes on to the open editor.
    void PassCancelMode(TMessage& Message);

    // ===== The rich text editor (grid/GridRichText.cpp) ====================================
    /// Made with its grid, parent and selection event on first need.
    TInplaceRichEdit* RichEditor();
    void RichEditSelectionChange(TObject* Sender);
    /// The text it started with takes the cell's rich text as the editor opens on it.
    void KeepRichBefore(TCellInfo* Cell);
    void SetRichEditText(Integer ACol, Integer ARow);
    void LoadRichEditor(TMemoryStream* Stream);
    void SaveRichEditor(TMemoryStream* Stream);

    // ===== What the cells and columns ask of the editors (grid/EditorHooks.cpp) ============
    /// An editor of the kind is open on the cell.
    bool EditorShowing(TEditControlType Kind, Integer ARow, Integer ACol) const;
    /// The text an open editor holds for the cell (the rich text editor only for a rich text
    /// cell); false when no editor is open on it.
    bool EditorTextOf(const TCellInfo* Cell, WideString& Text) const;
    /// An open editor of the kind shows Text, and takes it as the text it started with.
    void ResetEditorText(TEditControlType Kind, const WideString& Text);
    /// The rich text editor shows the content of Stream and takes it as its starting content.
    void ResetRichEditor(TMemoryStream* Stream);
    /// Whether an editor of the kind stands on the cell, and its properties.
    bool EditorOnCell(TEditControlType Kind, Integer ARow, Integer ACol) const;
    WideString GetEditorText(TEditControlType Kind) const;
    void SetEditorText(TEditControlType Kind, const WideString& Text);
    void SetEditorColor(TEditControlType Kind, TColor Color);
    void SetEditorFont(TEditControlType Kind, TFont* Font);
    void SetEditorPasswordChar(AnsiChar Value);
    void SetEditorMaxLength(TEditControlType Kind, Integer Value);
    void SetEditorEditMask(const WideString& Value);
    void SetEditorWordWrap(TEditControlType Kind, bool Value);
    void SetEditorPickList(TStrings* Items);
    void UpdateEditorPos(TEditControlType Kind, const TRect& R);

    /// The editor's text is being loaded: its change notifications are no changes.
    class TLoadingText {
    public:
        explicit TLoadingText(TGridEditors& E) : FEditors(E), FOld(E.FLoadText) { E.FLoadText = true; }
        ~TLoadingText() { FEditors.FLoadText = FOld; }
        TLoadingText(const TLoadingText&) = delete;
        TLoadingText& operator=(const TLoadingText&) = delete;

    private:
        TGridEditors& FEditors;
        bool FOld;
    };

private:
    /// Storing an edited text into a bound field.
    void WriteEditedField(Integer ARow, Integer ACol, const WideString& Value, bool Force);
    [[nodiscard]] std::exception_ptr CommitFormula(TCellInfo* Cell, const WideString& Value);
    void SetLinkModified(bool Master, bool Value);

    TCustomRyxGrid& FGrid;
    // Owned by the grid as components.
    TInplaceEditorList* FEdit = nullptr;
    TInplaceMemo* FMemoEdit = nullptr;
    TInplaceRichEdit* FRichEdit = nullptr;
    bool FEditorMode = false;
    TEditControlType FEditType = ectEdit;
    bool FShowingEdit = false;
    bool FEditChanging = false;
    bool FEditHiding = false;
    bool FInCombo = false;
    bool FDirectInputEdit = false;
    bool FLoadText = false;
    /// What is stored now is a change in progress: no commit, no commit events.
    bool FChanging = false;
    bool FMasterLinkModified = false, FBodyLinkModified = false;   ///< the data links' marks
    /// What the open editor started with: the cell's text, and a rich text cell's content.
    WideString FBeforeText;
    WideString FEditText;
    std::unique_ptr<TMemoryStream> FBeforeStream;
};

}  // namespace tarvex
