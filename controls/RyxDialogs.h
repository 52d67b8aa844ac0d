// Wrappers of the platform's common dialogs. A modal dialog (colour, font, open, save) is
// bound to its component while it is open: Handle is its window, OnShow runs when it starts
// and OnClose when it goes, a Help button asks the application for HelpContext. The find
// dialog is modeless: Execute opens it
// (or brings it to the top when it is open) and returns at once; every press of its find
// button raises OnFind with FindText and Options read from the dialog.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/rtl/StringList.h"
#include "platform/user/ColorDialog.h"
#include "platform/user/CommonDialogs.h"
#include "platform/user/FileDialog.h"
#include "platform/user/FontDialog.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"   // the find options
#include "platform/vcl/Forms.h"

namespace tarvex {

class TFont;
class TRedirectorWindow;

class TCustomDialog : public TComponent {
public:
    explicit TCustomDialog(TComponent* AOwner);
    ~TCustomDialog() override;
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

class TRyxFindDialog : public TCustomDialog {
public:
    explicit TRyxFindDialog(TComponent* AOwner);
    ~TRyxFindDialog() override;

    // True when a dialog window exists afterwards.
    bool Execute() override;
    // Asks the open dialog to close.
    void CloseDialog();
    // The find text: the 256-byte buffer up to its first NUL (code page 936). Writing keeps
    // at most 255 bytes.
    AnsiString GetFindText() const;
    void SetFindText(const AnsiString& Value);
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

    TNotifyEvent OnFind;

protected:
    virtual void Find();

private:
    static UINT_PTR FindReplaceDialogHook(HWND Dlg, UINT Msg, WPARAM wParam, LPARAM lParam);

    FINDREPLACEA FFindReplace;
    char FFindText[256] = {};
    char FReplaceText[256] = {};
    TFindOptions FOptions{frDown};
    TPoint FPosition{-1, -1};
    HWND FFindHandle = nullptr;
    TRedirectorWindow* FRedirector = nullptr;
};

enum TColorDialogOption : uint8_t { cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor };
using TColorDialogOptions = TSet<TColorDialogOption, uint8_t>;

// The colour dialog: Color is the colour it starts at and the one chosen; CustomColors holds
// the 16 custom colours as "ColorA=RRGGBB" ... "ColorP=..." in hexadecimal (a missing or
// unreadable one is unset, white).
class TRyxColorDialog : public TCustomDialog {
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
    bool Execute() override;

private:
    TColor FColor = 0;
    std::unique_ptr<TStringList> FCustomColors;
    TColorDialogOptions FOptions;
};

enum TRyxFontDialogDevice : uint8_t { fdScreen, fdPrinter, fdBoth };
enum TRyxFontDialogOption : uint8_t {
    fdAnsiOnly, fdTrueTypeOnly, fdEffects, fdFixedPitchOnly, fdForceFontExist, fdNoFaceSel, fdNoOEMFonts,
    fdNoSimulations, fdNoSizeSel, fdNoStyleSel, fdNoVectorFonts, fdShowHelp, fdWysiwyg, fdLimitSize,
    fdScalableOnly, fdApplyButton
};
using TRyxFontDialogOptions = TSet<TRyxFontDialogOption, uint16_t>;
using TFDApplyEvent = std::function<void(TObject* Sender, HWND Wnd)>;

// The font dialog edits Font. Confirmed, the font takes the face, height and style chosen;
// its character set changes only when the user chose another script or face, its colour
// only when the user chose another colour. OnApply (which shows the Apply button) sees the
// choice in Font while the dialog stays open.
class TRyxFontDialog : public TCustomDialog {
public:
    explicit TRyxFontDialog(TComponent* AOwner);
    ~TRyxFontDialog() override;
    TFont* GetFont() const { return FFont.get(); }
    void SetFont(TFont* Value);
    TRyxFontDialogDevice GetDevice() const { return FDevice; }
    void SetDevice(TRyxFontDialogDevice Value) { FDevice = Value; }
    TRyxFontDialogOptions GetOptions() const { return FOptions; }
    void SetOptions(TRyxFontDialogOptions Value) { FOptions = Value; }
    int GetMinFontSize() const { return FMinFontSize; }
    void SetMinFontSize(int Value) { FMinFontSize = Value; }
    int GetMaxFontSize() const { return FMaxFontSize; }
    void SetMaxFontSize(int Value) { FMaxFontSize = Value; }
    bool Execute() override;

    TFDApplyEvent OnApply;

protected:
    void WndProc(TMessage& Message) override;
    virtual void Apply(HWND Wnd);

private:
    static UINT_PTR FontDialogHook(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam);
    void DoApply(HWND Wnd);
    void UpdateFromLogFont(const LOGFONTA& LogFont);

    std::unique_ptr<TFont> FFont;
    TRyxFontDialogDevice FDevice = fdScreen;
    TRyxFontDialogOptions FOptions{fdEffects};
    int FMinFontSize = 0, FMaxFontSize = 0;
    bool FFontCharsetModified = false, FFontColorModified = false;
};

// TOpenOption and TOpenOptions come with the platform's file dialogs.
enum TOpenOptionEx : uint8_t { ofExNoPlacesBar };
using TOpenOptionsEx = TSet<TOpenOptionEx, uint8_t>;
enum TFileEditStyle : uint8_t { fsEdit, fsComboBox };

// When set, a file dialog without InitialDir starts in the current folder.
extern bool ForceCurrentDirectory;

// The open dialog. FileName is the path chosen (the first of several); Files holds every
// one. Filter is pairs of description and pattern separated by "|" ("文本|*.txt|全部|*.*");
// FilterIndex counts them from 1. Texts are in code page 936. While the dialog is open,
// FileName and FilterIndex read what it shows.
class TRyxOpenDialog : public TCustomDialog {
public:
    explicit TRyxOpenDialog(TComponent* AOwner);
    ~TRyxOpenDialog() override;
    TStrings* GetHistoryList() const { return FHistoryList.get(); }
    void SetHistoryList(TStrings* Value) { FHistoryList->Assign(Value); }
    TOpenOptions GetOptions() const { return FOptions; }
    void SetOptions(TOpenOptions Value) { FOptions = Value; }
    TOpenOptionsEx GetOptionsEx() const { return FOptionsEx; }
    void SetOptionsEx(TOpenOptionsEx Value) { FOptionsEx = Value; }
    const AnsiString& GetFilter() const { return FFilter; }
    void SetFilter(const AnsiString& Value) { FFilter = Value; }
    int GetFilterIndex() const { return GetHandle() ? FCurrentFilterIndex : FFilterIndex; }
    void SetFilterIndex(int Value) { FFilterIndex = Value; }
    const AnsiString& GetInitialDir() const { return FInitialDir; }
    // One trailing "/" goes; the root "/" stays.
    void SetInitialDir(const AnsiString& Value);
    const AnsiString& GetTitle() const { return FTitle; }
    void SetTitle(const AnsiString& Value) { FTitle = Value; }
    const AnsiString& GetDefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const AnsiString& Value) { FDefaultExt = Value; }
    AnsiString GetFileName() const;
    void SetFileName(const AnsiString& Value) { FFileName = Value; }
    TStrings* GetFiles() const { return FFiles.get(); }
    TFileEditStyle GetFileEditStyle() const { return FFileEditStyle; }
    void SetFileEditStyle(TFileEditStyle Value) { FFileEditStyle = Value; }
    // The area of the dialog's standard controls in its client coordinates; empty when closed.
    virtual TRect GetStaticRect();
    bool Execute() override;

    TNotifyEvent OnSelectionChange, OnFolderChange, OnTypeChange;
    TCloseQueryEvent OnCanClose;

protected:
    void WndProc(TMessage& Message) override;
    bool DoExecute(BOOL (*Func)(OPENFILENAMEA*));
    virtual bool DoCanClose();
    virtual void DoSelectionChange();
    virtual void DoFolderChange();
    virtual void DoTypeChange();

private:
    bool CanClose(const OPENFILENAMEA& OpenFileName);
    void GetFileNames(const OPENFILENAMEA& OpenFileName);
    bool Explorer() const { return !FOptions.Contains(ofOldStyleDialog); }

    std::unique_ptr<TStringList> FHistoryList;
    TOpenOptions FOptions{ofHideReadOnly, ofEnableSizing};
    AnsiString FFilter;
    int FFilterIndex = 1;
    int FCurrentFilterIndex = 1;
    AnsiString FInitialDir, FTitle, FDefaultExt, FFileName;
    std::unique_ptr<TStringList> FFiles;
    TOpenOptionsEx FOptionsEx;
    TFileEditStyle FFileEditStyle = fsEdit;
};

class TRyxSaveDialog : public TRyxOpenDialog {
public:
    explicit TRyxSaveDialog(TComponent* AOwner) : TRyxOpenDialog(AOwner) {}
    bool Execute() override;
};

}  // namespace tarvex
