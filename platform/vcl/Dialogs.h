// The common dialogs' components over the platform's dialog windows (platform/user: open,
// save, find, replace). A modal dialog (open, save) is bound to its component while it is
// open: Handle is its window, OnShow runs when it starts and OnClose when it goes, a Help
// button asks the application for HelpContext. The find and replace dialogs are modeless:
// Execute opens one (or brings the open one to the top) and returns at once; every request
// made in it raises OnFind or OnReplace with the texts and Options read from the dialog.
#pragma once

#include <functional>
#include <memory>

#include "../rtl/StringList.h"
#include "../user/CommonDialogs.h"
#include "../user/FileDialog.h"
#include "../user/UserTypes.h"
#include "Component.h"
#include "Forms.h"
#include "Messages.h"

namespace tarvex {

class TCommonDialog : public TComponent {
public:
    explicit TCommonDialog(TComponent* AOwner);
    ~TCommonDialog() override;
    // Kept for forms that set it; the dialogs look the same either way.
    bool GetCtl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value) { FCtl3D = Value; }
    int GetHelpContext() const { return FHelpContext; }
    void SetHelpContext(int Value) { FHelpContext = Value; }
    // The dialog's window while it is open, else null.
    HWND GetHandle() const { return FHandle; }
    virtual bool Execute() = 0;
    // The application window's messages while the dialog runs (the help message); true when
    // taken.
    virtual bool MessageHook(TMessage& Msg);

    TNotifyEvent OnClose, OnShow;

protected:
    // The messages of the open dialog: WM_INITDIALOG shows, WM_DESTROY closes, WM_NCDESTROY
    // unbinds; the rest goes to DefaultHandler, the dialog's own procedure.
    virtual void WndProc(TMessage& Message);
    void DefaultHandler(TMessage& Message);
    // Runs DialogFunc (a platform call that returns when its dialog closes) with this
    // component bound to the dialog it makes.
    bool TaskModalDialog(const std::function<BOOL()>& DialogFunc);
    virtual void DoClose();
    virtual void DoShow();
    // The window that owns the dialog: the owner when it is a windowed control, else the
    // application's.
    HWND OwnerWindow() const;
    // The hook of the platform dialogs: it binds the dialog being created to its component.
    static UINT_PTR DialogHook(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam);
    // The registered help message.
    static UINT HelpMsg();
    // The next dialog window made is bound to this component (for dialogs that do not run
    // through TaskModalDialog).
    void BindNextDialog();

private:
    void MainWndProc(TMessage& Message);
    static LRESULT ObjectWndProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam);

    bool FCtl3D = true;
    int FHelpContext = 0;
    HWND FHandle = nullptr;
    WNDPROC FDefWndProc = nullptr;
};

// --- Find and replace ------------------------------------------------------------------------

enum TFindOption : uint8_t {
    frDown, frFindNext, frHideMatchCase, frHideWholeWord, frHideUpDown, frMatchCase, frDisableMatchCase,
    frDisableUpDown, frDisableWholeWord, frReplace, frReplaceAll, frWholeWord, frShowHelp
};
using TFindOptions = TSet<TFindOption, uint16_t>;

class TRedirectorWindow;

// What the find and replace dialogs share: the record with its two 256-byte text buffers
// (code page 936), the window that owns the dialog and hands its notifications over (a
// hidden popup of the application's first form, so the dialog stays above that form), and
// the dialog's place. While the dialog is the active window the application's message loop
// gives it the dialog keys.
class TSearchDialog : public TCommonDialog {
public:
    ~TSearchDialog() override;

    // True when a dialog window exists afterwards.
    bool Execute() override;
    // Asks the open dialog to close.
    void CloseDialog();
    TFindOptions GetOptions() const { return FOptions; }
    void SetOptions(TFindOptions Value) { FOptions = Value; }
    // The screen place of the dialog's top left corner: the open dialog's, else where it was
    // last closed; (-1, -1) before it was ever placed, when it opens centred.
    TPoint GetPosition() const;
    void SetPosition(TPoint Value);
    int GetLeft() const { return GetPosition().X; }
    void SetLeft(int Value) { SetPosition(TPoint{Value, GetPosition().Y}); }
    int GetTop() const { return GetPosition().Y; }
    void SetTop(int Value) { SetPosition(TPoint{GetPosition().X, Value}); }

    // The notifications of the dialog, handed over by the window that owns it; true when
    // taken.
    bool MessageHook(TMessage& Msg) override;

    TNotifyEvent OnFind, OnReplace;

protected:
    // The platform call that opens the dialog: FindTextA or ReplaceTextA.
    using TFindReplaceFunc = HWND (*)(FINDREPLACEA*);
    TSearchDialog(TComponent* AOwner, TFindReplaceFunc Func);
    virtual void Find();
    virtual void Replace();
    // The buffers up to their first NUL; writing keeps at most 255 bytes.
    AnsiString GetFindBytes() const;
    void SetFindBytes(const AnsiString& Value);
    AnsiString GetReplaceBytes() const;
    void SetReplaceBytes(const AnsiString& Value);

private:
    static UINT_PTR FindReplaceDialogHook(HWND Dlg, UINT Msg, WPARAM wParam, LPARAM lParam);

    TFindReplaceFunc FFindReplaceFunc;
    FINDREPLACEA FFindReplace;
    char FFindText[256] = {};
    char FReplaceText[256] = {};
    TFindOptions FOptions{frDown};
    TPoint FPosition{-1, -1};
    HWND FFindHandle = nullptr;
    TRedirectorWindow* FRedirector = nullptr;
};

class TFindDialog : public TSearchDialog {
public:
    explicit TFindDialog(TComponent* AOwner) : TSearchDialog(AOwner, FindTextA) {}
    WideString GetFindText() const;
    void SetFindText(const WideString& Value);

protected:
    TFindDialog(TComponent* AOwner, TFindReplaceFunc Func) : TSearchDialog(AOwner, Func) {}
};

class TReplaceDialog : public TFindDialog {
public:
    explicit TReplaceDialog(TComponent* AOwner) : TFindDialog(AOwner, ReplaceTextA) {}
    WideString GetReplaceText() const;
    void SetReplaceText(const WideString& Value);
};

// --- Open and save -----------------------------------------------------------------------------

enum TOpenOption : uint8_t {
    ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate, ofAllowMultiSelect,
    ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn,
    ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks,
    ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent, ofForceShowHidden
};
using TOpenOptions = TSet<TOpenOption, uint32_t>;
enum TOpenOptionEx : uint8_t { ofExNoPlacesBar };
using TOpenOptionsEx = TSet<TOpenOptionEx, uint8_t>;
enum TFileEditStyle : uint8_t { fsEdit, fsComboBox };

// When set, a file dialog without InitialDir starts in the current folder.
extern bool ForceCurrentDirectory;

// What the open and save dialogs share. The file name is the path chosen (the first of
// several); Files holds every one. The filter is pairs of description and pattern separated
// by "|" ("文本|*.txt|全部|*.*"); FilterIndex counts them from 1. While the dialog is open,
// the file name and FilterIndex read what it shows. The dialog window takes names in code
// page 936, and checks them as the options ask (a missing file, a file to replace) before
// it closes.
class TFileDialog : public TCommonDialog {
public:
    ~TFileDialog() override;
    TStrings* GetHistoryList() const { return FHistoryList.get(); }
    void SetHistoryList(TStrings* Value) { FHistoryList->Assign(Value); }
    TOpenOptions GetOptions() const { return FOptions; }
    void SetOptions(TOpenOptions Value) { FOptions = Value; }
    TOpenOptionsEx GetOptionsEx() const { return FOptionsEx; }
    void SetOptionsEx(TOpenOptionsEx Value) { FOptionsEx = Value; }
    int GetFilterIndex() const { return GetHandle() ? FCurrentFilterIndex : FFilterIndex; }
    void SetFilterIndex(int Value) { FFilterIndex = Value; }
    TStrings* GetFiles() const { return FFiles.get(); }
    TFileEditStyle GetFileEditStyle() const { return FFileEditStyle; }
    void SetFileEditStyle(TFileEditStyle Value) { FFileEditStyle = Value; }
    // The area of the dialog's standard controls in its client coordinates; empty when closed.
    virtual TRect GetStaticRect();

    TNotifyEvent OnSelectionChange, OnFolderChange, OnTypeChange;
    TCloseQueryEvent OnCanClose;

protected:
    explicit TFileDialog(TComponent* AOwner);
    void WndProc(TMessage& Message) override;
    // Runs the platform's open or save dialog; true when a name was chosen.
    bool DoExecute(BOOL (*Func)(OPENFILENAMEA*));
    virtual bool DoCanClose();
    virtual void DoSelectionChange();
    virtual void DoFolderChange();
    virtual void DoTypeChange();
    // The file name: what the open dialog shows, else the one kept.
    WideString CurrentFileName() const;
    // One trailing "/" goes; the root "/" stays.
    void SetInitialDirText(const WideString& Value);

    WideString FFileName, FFilter, FInitialDir, FTitle, FDefaultExt;

private:
    bool CanClose(const OPENFILENAMEA& OpenFileName);
    void GetFileNames(const OPENFILENAMEA& OpenFileName);
    bool Explorer() const { return !FOptions.Contains(ofOldStyleDialog); }

    std::unique_ptr<TStringList> FHistoryList;
    TOpenOptions FOptions{ofHideReadOnly, ofEnableSizing};
    int FFilterIndex = 1;
    int FCurrentFilterIndex = 1;
    std::unique_ptr<TStringList> FFiles;
    TOpenOptionsEx FOptionsEx;
    TFileEditStyle FFileEditStyle = fsEdit;
};

// The class library's open dialog. A responder, when set, answers in place of the window (a
// test or a script that sets FileName and FilterIndex and answers whether a file was
// chosen); the checks the window would make are made then by CheckFileName: a name without
// an extension gets DefaultExt, with ofFileMustExist a missing file is reported and the
// responder asked again, a save dialog with ofOverwritePrompt asks before a file is
// replaced, and a No asks the responder again.
class TOpenDialog : public TFileDialog {
public:
    explicit TOpenDialog(TComponent* AOwner) : TFileDialog(AOwner) {}
    const WideString& GetTitle() const { return FTitle; }
    void SetTitle(const WideString& Value) { FTitle = Value; }
    const WideString& GetDefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const WideString& Value) { FDefaultExt = Value; }
    WideString GetFileName() const { return CurrentFileName(); }
    void SetFileName(const WideString& Value) { FFileName = Value; }
    const WideString& GetFilter() const { return FFilter; }
    void SetFilter(const WideString& Value) { FFilter = Value; }
    const WideString& GetInitialDir() const { return FInitialDir; }
    void SetInitialDir(const WideString& Value) { SetInitialDirText(Value); }
    bool Execute() override;

    static std::function<bool(TOpenDialog*)>& Responder() {
        static std::function<bool(TOpenDialog*)> responder;
        return responder;
    }

protected:
    // The responder's turn, asked again while CheckFileName refuses its name.
    bool Respond();
    // Whether the chosen name may be taken; false sends the user back to the dialog.
    virtual bool CheckFileName();
};

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}
    bool Execute() override;

protected:
    bool CheckFileName() override;
};

}  // namespace tarvex
