// Wrappers of the platform's common dialogs in code page 936. A modal dialog (colour, font,
// open, save) is bound to its component while it is open: Handle is its window, OnShow runs
// when it starts and OnClose when it goes, a Help button asks the application for
// HelpContext. The find dialog is modeless: Execute opens it (or brings it to the top when
// it is open) and returns at once; every press of its find button raises OnFind with
// FindText and Options read from the dialog. The find, open and save dialogs are the class
// library's (platform/vcl/Dialogs.h) with texts in code page 936.
#pragma once

#include <cstdint>
#include <memory>

#include "../platform/rtl/StringList.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/ColorDialog.h"
#include "../platform/user/CommonDialogs.h"
#include "../platform/user/FileDialog.h"
#include "../platform/user/FontDialog.h"
#include "../platform/vcl/Component.h"
#include "../platform/vcl/Controls.h"
#include "../platform/vcl/Dialogs.h"
#include "../platform/vcl/Forms.h"

namespace tarvex {

class TFont;

// The base of the support controls' dialogs: the class library's common dialog.
using TCustomDialog = TCommonDialog;

class TRyxFindDialog : public TSearchDialog {
public:
    explicit TRyxFindDialog(TComponent* AOwner) : TSearchDialog(AOwner, FindTextA) {}
    // The find text: the 256-byte buffer up to its first NUL (code page 936). Writing keeps
    // at most 255 bytes.
    AnsiString GetFindText() const { return GetFindBytes(); }
    void SetFindText(const AnsiString& Value) { SetFindBytes(Value); }
    AnsiString GetReplaceText() const { return GetReplaceBytes(); }
    void SetReplaceText(const AnsiString& Value) { SetReplaceBytes(Value); }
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

// The open dialog with its texts in code page 936.
class TRyxOpenDialog : public TFileDialog {
public:
    explicit TRyxOpenDialog(TComponent* AOwner) : TFileDialog(AOwner) {}
    AnsiString GetFilter() const { return WideToAnsi(FFilter); }
    void SetFilter(const AnsiString& Value) { FFilter = AnsiToWide(Value); }
    AnsiString GetInitialDir() const { return WideToAnsi(FInitialDir); }
    // One trailing "/" goes; the root "/" stays.
    void SetInitialDir(const AnsiString& Value) { SetInitialDirText(AnsiToWide(Value)); }
    AnsiString GetTitle() const { return WideToAnsi(FTitle); }
    void SetTitle(const AnsiString& Value) { FTitle = AnsiToWide(Value); }
    AnsiString GetDefaultExt() const { return WideToAnsi(FDefaultExt); }
    void SetDefaultExt(const AnsiString& Value) { FDefaultExt = AnsiToWide(Value); }
    AnsiString GetFileName() const { return WideToAnsi(CurrentFileName()); }
    void SetFileName(const AnsiString& Value) { FFileName = AnsiToWide(Value); }
    bool Execute() override { return DoExecute(GetOpenFileNameA); }
};

class TRyxSaveDialog : public TRyxOpenDialog {
public:
    explicit TRyxSaveDialog(TComponent* AOwner) : TRyxOpenDialog(AOwner) {}
    bool Execute() override { return DoExecute(GetSaveFileNameA); }
};

}  // namespace tarvex
