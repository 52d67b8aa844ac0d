// The edit control classes over the standard edit window: TCustomEdit and the published
// TEdit.
#pragma once

#include <memory>

#include "Controls.h"
#include "Forms.h"

namespace tarvex {

// An edit control whose settings can be made before its window exists. Character case, selection
// hiding and border are creation styles, so changing one of them on a live control makes the
// window again.
class TCustomEdit : public TWinControl {
public:
    explicit TCustomEdit(TComponent* AOwner);
    ~TCustomEdit() override;

    // Negative refuses every typed change (the inherited editors rely on it); 0 is no limit.
    int GetMaxLength() const { return FMaxLength; }
    virtual void SetMaxLength(int Value);
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    WideChar GetPasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(WideChar Value);
    TEditCharCase GetCharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase Value);
    bool GetHideSelection() const { return FHideSelection; }
    void SetHideSelection(bool Value);
    TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    bool GetAutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool Value) { FAutoSelect = Value; }
    // Asks the window while there is one, else gives the flag kept in FModifiedSaved.
    bool GetModified();
    void SetModified(bool Value);
    int GetSelStart();
    // Drops the selection and leaves a caret at Value.
    void SetSelStart(int Value);
    int GetSelLength();
    // Moves the end of the selection and keeps its start.
    void SetSelLength(int Value);
    WideString GetSelText();
    // Replaces the selection, or inserts at the caret when nothing is selected.
    void SetSelText(const WideString& Value);

    void Clear() { SetText(WideString()); }
    void SelectAll();
    void ClearSelection();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();

    TNotifyEvent OnChange;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void Dispatch(TMessage& Message) override;
    // EN_CHANGE of the window: OnChange.
    virtual void Change();

    int FMaxLength = 0;
    bool FReadOnly = false;
    // With 0 no password character is sent to a new window, and the text shows as typed.
    WideChar FPasswordChar = 0;
    TEditCharCase FCharCase = ecNormal;
    bool FHideSelection = true;
    TFormBorderStyle FBorderStyle = bsSingle;
    bool FAutoSelect = true;
    bool FModifiedSaved = false;   // kept over a re-created window
    // Handed to ControlColor when the window asks for its colours.
    std::unique_ptr<TBrush> FBrush;
};

class TEdit : public TCustomEdit {
public:
    using TCustomEdit::TCustomEdit;
};

}  // namespace tarvex
