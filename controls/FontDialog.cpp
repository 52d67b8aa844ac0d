// The font dialog component over the platform's font dialog.
#include "RyxDialogs.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/Restore.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/ButtonWindow.h"
#include "../platform/user/ComboBoxWindow.h"
#include "../platform/user/Dialogs.h"
#include "../platform/user/User.h"
#include "../platform/vcl/Forms.h"
#include "../platform/vcl/Graphics.h"

#include <cstring>

namespace tarvex {

namespace {

// The font dialog whose Execute runs; a dialog opened from another's OnApply takes the slot
// for its own run.
TRyxFontDialog* ActiveFontDialog = nullptr;

// Indexed by the option's ordinal, so this order and that of TRyxFontDialogOption must change
// together: fdAnsiOnly (0) gives CF_ANSIONLY, fdApplyButton (15) gives CF_APPLY.
constexpr DWORD kOptionFlags[] = {CF_ANSIONLY,      CF_TTONLY,       CF_EFFECTS,   CF_FIXEDPITCHONLY,
                                  CF_FORCEFONTEXIST, CF_NOFACESEL,   CF_NOOEMFONTS, CF_NOSIMULATIONS,
                                  CF_NOSIZESEL,     CF_NOSTYLESEL,   CF_NOVECTORFONTS, CF_SHOWHELP,
                                  CF_WYSIWYG,       CF_LIMITSIZE,    CF_SCALABLEONLY, CF_APPLY};
// Indexed by FDevice in the order of TRyxFontDialogDevice.
constexpr DWORD kDeviceFlags[] = {CF_SCREENFONTS, CF_PRINTERFONTS, CF_BOTH};

LOGFONTA LogFontOf(TFont* Font) {
    LOGFONTA lf;
    lf.lfHeight = Font->GetHeight();
    const TFontStyles st = Font->GetStyle();
    lf.lfWeight = st.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = st.Contains(fsItalic);
    lf.lfUnderline = st.Contains(fsUnderline);
    lf.lfStrikeOut = st.Contains(fsStrikeOut);
    lf.lfCharSet = uint8_t(Font->GetCharset());
    CopyAnsiToBuffer(WideToAnsi(Font->GetName()), lf.lfFaceName, sizeof lf.lfFaceName);
    return lf;
}

// The length is bounded by the field, so a face that fills it without a NUL is not read past its
// end.
WideString FaceOf(const LOGFONTA& LogFont) {
    return AnsiToWide(std::string_view(LogFont.lfFaceName, ::strnlen(LogFont.lfFaceName, LF_FACESIZE)));
}

}  // namespace

TRyxFontDialog::TRyxFontDialog(TComponent* AOwner) : TCustomDialog(AOwner), FFont(std::make_unique<TFont>()) {}

// Empties the slot so that the static hook cannot reach a destroyed component.
TRyxFontDialog::~TRyxFontDialog() {
    if (ActiveFontDialog == this) ActiveFontDialog = nullptr;
}

void TRyxFontDialog::SetFont(TFont* Value) { FFont->Assign(Value); }

bool TRyxFontDialog::Execute() {
    LOGFONTA lf = LogFontOf(FFont.get());
    // Taken back out of the structure, not from FFont, so the comparison after the run sets two
    // names side by side that went through the same code page and length limit.
    const WideString face = FaceOf(lf);
    CHOOSEFONTA cf;
    cf.hwndOwner = OwnerWindow();
    cf.lpLogFont = &lf;
    cf.Flags = kDeviceFlags[FDevice] | CF_INITTOLOGFONTSTRUCT | CF_ENABLEHOOK;
    for (size_t i = 0; i < std::size(kOptionFlags); ++i)
        if (FOptions.Contains(TRyxFontDialogOption(i))) cf.Flags |= kOptionFlags[i];
    // A handler alone is enough for the button, even without fdApplyButton in the options.
    if (OnApply) cf.Flags |= CF_APPLY;
    cf.rgbColors = ColorToRGB(FFont->GetColor());
    cf.nSizeMin = FMinFontSize;
    cf.nSizeMax = FMaxFontSize;
    // Crossed limits switch the limiting off: a minimum of 10 with a maximum of 0 drops the flag.
    if (FMinFontSize > FMaxFontSize) cf.Flags &= ~CF_LIMITSIZE;
    cf.lpfnHook = FontDialogHook;
    bool ok = false;
    {
        // The hook is static and finds its component through this slot. The former value comes
        // back at the end of the block, so an outer dialog gets its slot back after a nested one.
        TRestore<TRyxFontDialog*> active(ActiveFontDialog, this);
        // WndProc raises these during the run; without the reset a choice from an earlier run
        // would count again.
        FFontCharsetModified = FFontColorModified = false;
        ok = TaskModalDialog([&cf] { return ChooseFontA(&cf); });
    }
    if (!ok) return false;
    // Must precede UpdateFromLogFont, which reads the flag to decide on the character set.
    if (!SameText(FaceOf(lf), face)) FFontCharsetModified = true;
    UpdateFromLogFont(lf);
    // The dialog was given a plain RGB value, so writing it back unasked would turn a system
    // colour into a fixed one.
    if (FFontColorModified) FFont->SetColor(TColor(cf.rgbColors));
    return true;
}

void TRyxFontDialog::UpdateFromLogFont(const LOGFONTA& LogFont) {
    // An empty face leaves the name as it was.
    if (const WideString face = FaceOf(LogFont); !face.empty()) FFont->SetName(face);
    FFont->SetHeight(LogFont.lfHeight);
    if (FFontCharsetModified) FFont->SetCharset(TFontCharset(LogFont.lfCharSet));
    TFontStyles st;
    // The weight shrinks to bold or not: 600 gives fsBold, and the next run then starts at FW_BOLD
    // (700).
    if (LogFont.lfWeight > FW_NORMAL) st.Include(fsBold);
    if (LogFont.lfItalic) st.Include(fsItalic);
    if (LogFont.lfUnderline) st.Include(fsUnderline);
    if (LogFont.lfStrikeOut) st.Include(fsStrikeOut);
    FFont->SetStyle(st);
}

void TRyxFontDialog::WndProc(TMessage& Message) {
    if (Message.Msg == WM_COMMAND && (Message.WParamHi() == CBN_SELENDOK || Message.WParamHi() == CBN_SELCHANGE)) {
        if (Message.WParamLo() == cmb4) FFontColorModified = true;
        if (Message.WParamLo() == cmb5) FFontCharsetModified = true;
    }
    TCustomDialog::WndProc(Message);
}

void TRyxFontDialog::Apply(HWND Wnd) {
    if (OnApply) OnApply(this, Wnd);
}

// Reads the choice from the dialog's window while it is open, since ChooseFontA has not returned
// yet.
void TRyxFontDialog::DoApply(HWND Wnd) {
    LOGFONTA lf;
    SendMessage(Wnd, WM_CHOOSEFONT_GETLOGFONT, 0, reinterpret_cast<LPARAM>(&lf));
    UpdateFromLogFont(lf);
    const LRESULT i = SendDlgItemMessage(Wnd, cmb4, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives -1 when nothing is selected, and the colour then stays. The item data of
    // an entry is its colour.
    if (i >= 0) FFont->SetColor(TColor(SendDlgItemMessage(Wnd, cmb4, CB_GETITEMDATA, WPARAM(i), 0)));
    try {
        Apply(Wnd);
    } catch (const Exception& E) {
        // An exception from the handler is reported here and does not unwind through the
        // platform's dialog code.
        Application()->HandleException(this, E);
    }
}

UINT_PTR TRyxFontDialog::FontDialogHook(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (Msg == WM_COMMAND && LOWORD(wParam) == psh3 && HIWORD(wParam) == BN_CLICKED && ActiveFontDialog) {
        ActiveFontDialog->DoApply(Wnd);
        // A nonzero result tells the dialog that the press has been dealt with.
        return 1;
    }
    return DialogHook(Wnd, Msg, wParam, lParam);
}

}  // namespace tarvex
