// The standard controls of dialog forms: labels, push buttons, check boxes, radio buttons
// and drop-down list combo boxes. Captions take "&" mnemonics: Alt and the letter (or the
// letter alone where the focused control takes no characters) presses a button, toggles a
// check box, checks a radio button, or focuses a label's FocusControl.
#pragma once

#include <memory>

#include "../rtl/StringList.h"
#include "Controls.h"
#include "Forms.h"

namespace tarvex {

// Whether Caption marks C as its mnemonic ("&c", any case).
bool IsAccel(WideChar C, const WideString& Caption);

enum TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };

class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* AOwner);
    TWinControl* GetFocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* Value);
    bool GetAutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TTextLayout GetLayout() const { return FLayout; }
    void SetLayout(TTextLayout Value);
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);

protected:
    void Paint() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void CMTextChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
    void CMDialogChar(TMessage& Message) override;
    // An automatically sized label takes the size of its text.
    void AdjustBounds();
    UINT TextFlags() const;

    TWinControl* FFocusControl = nullptr;
    bool FAutoSize = true;
    bool FTransparent = false;
    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlTop;
    bool FWordWrap = false;
};

// The base of the controls over the standard button window.
class TButtonControl : public TWinControl {
public:
    explicit TButtonControl(TComponent* AOwner);

protected:
    void CreateWnd() override;
    void Dispatch(TMessage& Message) override;
    // BN_CLICKED from the window.
    virtual void ButtonClicked();
    std::unique_ptr<TBrush> FBrush;
};

class TButton : public TButtonControl {
public:
    explicit TButton(TComponent* AOwner);
    bool GetDefault() const { return FDefault; }
    void SetDefault(bool Value);
    bool GetCancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    TModalResult GetModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    // Sets the form's modal result (when it has one), then OnClick.
    void Click() override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void ButtonClicked() override;
    void CMDialogKey(TMessage& Message) override;
    void CMDialogChar(TMessage& Message) override;
    // Enter presses this button: it has the focus, or it is the default one and the focus
    // is on no other button.
    bool Active();

    bool FDefault = false;
    bool FCancel = false;
    TModalResult FModalResult = mrNone;
};

enum TCheckBoxState : uint8_t { cbsUnchecked, cbsChecked, cbsGrayed };

class TCheckBox : public TButtonControl {
public:
    explicit TCheckBox(TComponent* AOwner);
    bool GetChecked() const { return FState == cbsChecked; }
    void SetChecked(bool Value) { SetState(Value ? cbsChecked : cbsUnchecked); }
    TCheckBoxState GetState() const { return FState; }
    // A change calls Click (OnClick), as a user's click does.
    void SetState(TCheckBoxState Value);
    bool GetAllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void ButtonClicked() override;
    void CMDialogChar(TMessage& Message) override;
    void Toggle();

    TCheckBoxState FState = cbsUnchecked;
    bool FAllowGrayed = false;
};

// Radio buttons with the same parent form one group: checking one clears the others. Only
// the checked one is a tab stop.
class TRadioButton : public TButtonControl {
public:
    explicit TRadioButton(TComponent* AOwner);
    bool GetChecked() const { return FChecked; }
    void SetChecked(bool Value);

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void ButtonClicked() override;
    void CMDialogChar(TMessage& Message) override;

    bool FChecked = false;
};

enum TComboBoxStyle : uint8_t { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

// A combo box in its drop-down list form: the items of Items, one of them selected. Owner
// drawn (csOwnerDrawFixed), OnDrawItem paints each item, the shown one too, on GetCanvas.
// As csDropDown its field is a text of its own that a chosen item replaces.
class TComboBox : public TWinControl {
public:
    explicit TComboBox(TComponent* AOwner);
    ~TComboBox() override;
    TComboBoxStyle GetStyle() const { return FStyle; }
    void SetStyle(TComboBoxStyle Value);
    int GetItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value);
    TCanvas* GetCanvas() const { return FCanvas.get(); }
    TStrings* GetItems() const { return FItems.get(); }
    void SetItems(TStrings* Value) { FItems->Assign(Value); }
    int GetItemIndex() const { return FItemIndex; }
    // -1, or an index outside the items, selects nothing.
    void SetItemIndex(int Value);
    int GetDropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int Value);
    bool GetDroppedDown();
    void SetDroppedDown(bool Value);
    WideString GetText() override;
    // The selection in the editable field (0 and 0 without a window or a field).
    int GetSelStart();
    int GetSelLength();

    TNotifyEvent OnChange;
    TDrawItemEvent OnDrawItem;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void Dispatch(TMessage& Message) override;
    void ItemsChanged(TObject* Sender);
    void Reload();
    virtual void Change();
    virtual void DrawItem(int Index, TRect Rect, TOwnerDrawState State);

    std::unique_ptr<TStringList> FItems;
    std::unique_ptr<TBrush> FBrush;
    std::unique_ptr<TCanvas> FCanvas;
    TComboBoxStyle FStyle = csDropDownList;
    int FItemHeight = 16;
    int FItemIndex = -1;
    int FDropDownCount = 8;
};

// A frame with a caption in its top edge that holds other controls.
class TGroupBox : public TCustomControl {
public:
    explicit TGroupBox(TComponent* AOwner);

protected:
    void Paint() override;
    void CMTextChanged(TMessage& Message) override;
};

// A flat tool-bar button without a window. In a group (GroupIndex not 0) it stays down when
// clicked; with AllowAllUp a second click lets it up again. Its glyph (the colour of its
// bottom left pixel shows the button through) stands before the caption, or alone in the
// middle; a disabled button shows it embossed in the shadow colour.
class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* AOwner);
    ~TSpeedButton() override;
    // The picture drawn in the middle, before the caption (empty at first).
    TBitmap* GetGlyph() const { return FGlyph.get(); }
    void SetGlyph(TBitmap* Value);
    bool GetDown() const { return FDown; }
    void SetDown(bool Value);
    int GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value) { FGroupIndex = Value; }
    bool GetAllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
    bool GetFlat() const { return FFlat; }
    void SetFlat(bool Value) { FFlat = Value; }
    void Click() override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

    bool FDown = false, FAllowAllUp = false, FFlat = true, FPressed = false;
    int FGroupIndex = 0;
    std::unique_ptr<TBitmap> FGlyph;
};

}  // namespace tarvex
