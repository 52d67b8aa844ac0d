// Labels and push buttons of the library's own dialogs, drawn by the class library itself.
#pragma once

#include "platform/vcl/Controls.h"

namespace tarvex {

// A line of text without a window, painted by its parent.
class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* AOwner);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool Value);

protected:
    void Paint() override;

    TAlignment FAlignment = taLeftJustify;
    bool FTransparent = false;
};

// A push button. A click sets the parent form's ModalResult to the button's own; a cancel
// button also answers Escape, and Enter or Space press a focused button.
class TButton : public TCustomControl {
public:
    explicit TButton(TComponent* AOwner);
    bool GetCancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    bool GetDefault() const { return FDefault; }
    void SetDefault(bool Value);
    int GetModalResult() const { return FModalResult; }
    void SetModalResult(int Value) { FModalResult = Value; }
    void Click() override;

protected:
    void Paint() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DoEnter() override;
    void DoExit() override;

    bool FCancel = false, FDefault = false, FPressed = false;
    int FModalResult = 0;
};

// A flat tool-bar button without a window. In a group (GroupIndex not 0) it stays down when
// clicked; with AllowAllUp a second click lets it up again.
class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* AOwner);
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
};

}  // namespace tarvex
