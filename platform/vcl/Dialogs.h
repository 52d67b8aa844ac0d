// The common dialogs' components: their settings and events. Until the dialog windows
// exist, Execute shows nothing and answers False; callers that run a dialog's events
// (find, replace) can be driven by calling them directly.
#pragma once

#include <functional>

#include "platform/user/UserTypes.h"
#include "platform/vcl/Component.h"

namespace tarvex {

enum TFindOption : uint8_t {
    frDown, frFindNext, frHideMatchCase, frHideWholeWord, frHideUpDown, frMatchCase, frDisableMatchCase,
    frDisableUpDown, frDisableWholeWord, frReplace, frReplaceAll, frWholeWord, frShowHelp
};
using TFindOptions = TSet<TFindOption, uint16_t>;

class TFindDialog : public TComponent {
public:
    explicit TFindDialog(TComponent* AOwner) : TComponent(AOwner) {}
    const WideString& GetFindText() const { return FFindText; }
    void SetFindText(const WideString& Value) { FFindText = Value; }
    TFindOptions GetOptions() const { return FOptions; }
    void SetOptions(TFindOptions Value) { FOptions = Value; }
    // The dialog's window; none while the dialog window does not exist.
    HWND GetHandle() const { return nullptr; }
    virtual bool Execute() { return false; }

    TNotifyEvent OnFind, OnClose;

protected:
    WideString FFindText;
    TFindOptions FOptions{frDown};
};

class TReplaceDialog : public TFindDialog {
public:
    explicit TReplaceDialog(TComponent* AOwner) : TFindDialog(AOwner) {}
    const WideString& GetReplaceText() const { return FReplaceText; }
    void SetReplaceText(const WideString& Value) { FReplaceText = Value; }

    TNotifyEvent OnReplace;

private:
    WideString FReplaceText;
};

enum TOpenOption : uint8_t {
    ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate, ofAllowMultiSelect,
    ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn,
    ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks,
    ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent, ofForceShowHidden
};
using TOpenOptions = TSet<TOpenOption, uint32_t>;

// The file dialogs. Without their windows, Execute asks the responder (a test or a script
// that sets FileName and FilterIndex and answers whether a file was chosen); with none it
// answers False, as a cancelled dialog does. A chosen name without an extension gets
// DefaultExt. With ofFileMustExist a missing file is reported and the dialog asked again;
// a save dialog with ofOverwritePrompt asks before a file is replaced, and a No asks the
// dialog again.
class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}
    const WideString& GetTitle() const { return FTitle; }
    void SetTitle(const WideString& Value) { FTitle = Value; }
    const WideString& GetDefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const WideString& Value) { FDefaultExt = Value; }
    TOpenOptions GetOptions() const { return FOptions; }
    void SetOptions(TOpenOptions Value) { FOptions = Value; }
    const WideString& GetFileName() const { return FFileName; }
    void SetFileName(const WideString& Value) { FFileName = Value; }
    const WideString& GetFilter() const { return FFilter; }
    void SetFilter(const WideString& Value) { FFilter = Value; }
    // 1-based, as the filter's entries are counted.
    int GetFilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int Value) { FFilterIndex = Value; }
    virtual bool Execute();

    static std::function<bool(TOpenDialog*)>& Responder() {
        static std::function<bool(TOpenDialog*)> responder;
        return responder;
    }

protected:
    // Whether the chosen name may be taken; false sends the user back to the dialog.
    virtual bool CheckFileName();

private:
    WideString FFileName, FFilter, FTitle, FDefaultExt;
    int FFilterIndex = 1;
    TOpenOptions FOptions{ofHideReadOnly, ofEnableSizing};
};

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}

protected:
    bool CheckFileName() override;
};

}  // namespace tarvex
