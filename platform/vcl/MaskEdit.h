// The masked edit: an edit whose text follows an edit mask (MaskUtils.h). Typing fills the
// data positions one by one, stepping over the literals, and refuses characters a position
// does not take; Backspace and Delete put blanks back. Without a mask it is a plain edit.
#pragma once

#include "../rtl/Exceptions.h"
#include "Edit.h"
#include "MaskUtils.h"

#include "../rtl/XMacrosOff.h"

namespace tarvex {

class EDBEditError : public Exception {
public:
    using Exception::Exception;
};

class TCustomMaskEdit : public TCustomEdit {
public:
    explicit TCustomMaskEdit(TComponent* AOwner);

    const WideString& GetEditMask() const { return FEditMask; }
    void SetEditMask(const WideString& Value);
    bool IsMasked() const { return !FMask.Empty(); }
    // The text as shown: literals and blank characters included.
    WideString GetEditText() { return TCustomEdit::GetText(); }
    void SetEditText(const WideString& Value) { TCustomEdit::SetText(Value); }
    // The value: see TMaskFormat::Strip.
    WideString GetText() override;
    void SetText(const WideString& Value) override;
    // Puts back the text the control had when it took the focus, when it was modified.
    void Reset();
    // EDBEditError, the caret on the first required position left blank.
    void ValidateEdit();

protected:
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(WideChar& Key) override;
    void Dispatch(TMessage& Message) override;
    virtual bool EditCanModify() { return !FReadOnly; }
    // The mask's own handling of the clipboard messages.
    void MaskPaste();
    void MaskCut();
    void MaskClear();

private:
    void BlankRange(WideString& Text, int From, int To) const;
    void Show(const WideString& Text, int Caret);
    // Types Ch at the caret; false when no position takes it.
    bool TypeChar(WideString& Text, int& Caret, WideChar Ch);

    WideString FEditMask;
    TMaskFormat FMask;
    WideString FOldValue;
};

class TMaskEdit : public TCustomMaskEdit {
public:
    using TCustomMaskEdit::TCustomMaskEdit;
};

}  // namespace tarvex

#include "../rtl/XMacrosOn.h"
