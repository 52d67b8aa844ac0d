// Wrappers of the platform's common dialogs. The find dialog is modeless: Execute opens it
// (or brings it to the top when it is open) and returns at once; every press of its find
// button raises OnFind with FindText and Options read from the dialog.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/rtl/StringList.h"
#include "platform/user/ColorDialog.h"
#include "platform/user/CommonDialogs.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"   // the find options

namespace tarvex {


class TRedirectorWindow;

class TRyxFindDialog : public TComponent {
public:
    explicit TRyxFindDialog(TComponent* AOwner);
    ~TRyxFindDialog() override;

    // True when a dialog window exists afterwards.
    bool Execute();
    // Asks the open dialog to close.
    void CloseDialog();
    // The find text: the 256-byte buffer up to its first NUL (code page 936). Writing keeps
    // at most 255 bytes.
    AnsiString GetFindText() const;
    void SetFindText(const AnsiString& Value);
    TFindOptions GetOptions() const { return FOptions; }
    void SetOptions(TFindOptions Value) { FOptions = Value; }
    // The open dialog's window, null when closed.
    HWND GetHandle() const { return FFindHandle; }

    // The notifications of the dialog, handed over by the window that owns it; true when
    // taken.
    bool MessageHook(TMessage& Msg);

    TNotifyEvent OnFind;

protected:
    virtual void Find();

private:
    FINDREPLACEA FFindReplace;
    char FFindText[256] = {};
    char FReplaceText[256] = {};
    TFindOptions FOptions{frDown};
    HWND FFindHandle = nullptr;
    TRedirectorWindow* FRedirector = nullptr;
};

enum TColorDialogOption : uint8_t { cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor };
using TColorDialogOptions = TSet<TColorDialogOption, uint8_t>;

// The colour dialog: Color is the colour it starts at and the one chosen; CustomColors holds
// the 16 custom colours as "ColorA=RRGGBB" ... "ColorP=..." in hexadecimal (a missing or
// unreadable one is unset, white).
class TRyxColorDialog : public TComponent {
public:
    explicit TRyxColorDialog(TComponent* AOwner);
    ~TRyxColorDialog() override;
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    TStrings* GetCustomColors() const { return FCustomColors.get(); }
    void SetCustomColors(TStrings* Value) { FCustomColors->Assign(Value); }
    TColorDialogOptions GetOptions() const { return FOptions; }
    void SetOptions(TColorDialogOptions Value) { FOptions = Value; }
    // True when the user chose a colour.
    virtual bool Execute();

private:
    TColor FColor = 0;
    std::unique_ptr<TStringList> FCustomColors;
    TColorDialogOptions FOptions;
};

}  // namespace tarvex
