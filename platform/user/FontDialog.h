// The common font dialog: the families of the installed fonts with their styles, sizes and
// scripts, the effects (strike-out, underline, colour) and a sample. It is modal:
// ChooseFontA returns when it closes, TRUE for OK with the choice in the record's LOGFONTA,
// iPointSize and rgbColors. OK checks the size first: a size that is no whole number, or one
// outside the limits, is reported in a message box and the dialog stays open. A hook sees
// every message first (WM_INITDIALOG with the record in lParam); a nonzero answer keeps it
// from the dialog. WM_CHOOSEFONT_GETLOGFONT fills the LOGFONTA of lParam with what the
// dialog shows.
#pragma once

#include <cstdint>

#include "../gdi/Gdi.h"
#include "UserTypes.h"

namespace tarvex {

inline constexpr const char16_t* FONTDLG_CLASS = u"TarvexFontDialog";

// The face name in code page 936.
struct LOGFONTA {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};
};
static_assert(sizeof(LOGFONTA) == 60);

constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_PRINTERFONTS = 0x00000002;
constexpr DWORD CF_BOTH = 0x00000003;
constexpr DWORD CF_SHOWHELP = 0x00000004;
constexpr DWORD CF_ENABLEHOOK = 0x00000008;
constexpr DWORD CF_ENABLETEMPLATE = 0x00000010;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_EFFECTS = 0x00000100;
constexpr DWORD CF_APPLY = 0x00000200;
constexpr DWORD CF_ANSIONLY = 0x00000400;
constexpr DWORD CF_NOVECTORFONTS = 0x00000800;
constexpr DWORD CF_NOOEMFONTS = 0x00000800;
constexpr DWORD CF_NOSIMULATIONS = 0x00001000;
constexpr DWORD CF_LIMITSIZE = 0x00002000;
constexpr DWORD CF_FIXEDPITCHONLY = 0x00004000;
constexpr DWORD CF_WYSIWYG = 0x00008000;
constexpr DWORD CF_FORCEFONTEXIST = 0x00010000;
constexpr DWORD CF_SCALABLEONLY = 0x00020000;
constexpr DWORD CF_TTONLY = 0x00040000;
constexpr DWORD CF_NOFACESEL = 0x00080000;
constexpr DWORD CF_NOSTYLESEL = 0x00100000;
constexpr DWORD CF_NOSIZESEL = 0x00200000;

constexpr UINT WM_CHOOSEFONT_GETLOGFONT = 0x0401;

// The point sizes the dialog takes without CF_LIMITSIZE; the boxes of sizes elsewhere hold
// to them as well.
constexpr int FontDialogMinSize = 1, FontDialogMaxSize = 1638;

// Control identifiers: the family, style and size fields with their lists, the colour and
// script lists, the effect boxes and the Apply button.
constexpr int cmb1 = 0x0470;   // family field
constexpr int cmb2 = 0x0471;   // style field
constexpr int cmb3 = 0x0472;   // size field
constexpr int cmb4 = 0x0473;   // colour list
constexpr int cmb5 = 0x0474;   // script list
constexpr int lst1 = 0x0460;   // families
constexpr int lst2 = 0x0461;   // styles
constexpr int lst3 = 0x0462;   // sizes
constexpr int psh3 = 0x0402;   // Apply
constexpr int stc5 = 0x0444;   // the sample

using LPCFHOOKPROC = UINT_PTR (*)(HWND Dlg, UINT Msg, WPARAM wParam, LPARAM lParam);

struct CHOOSEFONTA {
    DWORD lStructSize = sizeof(CHOOSEFONTA);
    HWND hwndOwner = nullptr;
    HDC hDC = nullptr;
    LOGFONTA* lpLogFont = nullptr;
    int32_t iPointSize = 0;   // tenths of a point
    DWORD Flags = 0;
    COLORREF rgbColors = 0;
    LPARAM lCustData = 0;
    LPCFHOOKPROC lpfnHook = nullptr;
    const char* lpTemplateName = nullptr;
    HINSTANCE hInstance = nullptr;
    char* lpszStyle = nullptr;
    WORD nFontType = 0;
    int32_t nSizeMin = 0;
    int32_t nSizeMax = 0;
};

// TRUE when the user confirmed; FALSE for Cancel or an unusable record (no LOGFONTA, a wrong
// size).
BOOL ChooseFontA(CHOOSEFONTA* Record);

}  // namespace tarvex
