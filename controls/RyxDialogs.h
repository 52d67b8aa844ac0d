// Wrappers of the platform's common dialogs. The find dialog is modeless: Execute opens it
// (or brings it to the top when it is open) and returns at once; every press of its find
// button raises OnFind with FindText and Options read from the dialog.
#pragma once

#include <cstdint>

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

}  // namespace tarvex
