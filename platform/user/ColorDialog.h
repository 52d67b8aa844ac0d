// The common colour dialog: the 48 basic colours and the 16 custom ones as swatches; a
// click or the arrows pick one, OK (Enter, a double click) takes it into rgbResult and Cancel
// (Esc, closing) leaves the record as it was. It is modal: ChooseColorA returns when it
// closes. A hook sees WM_INITDIALOG with the record once the dialog is laid out.
// The full-open part (opened by its button, or at once with CC_FULLOPEN; never with
// CC_PREVENTFULLOPEN) mixes any colour: a hue and saturation field, a luminosity bar, the
// six numbers (hue, saturation, luminosity 0-240; red, green, blue 0-255) and a button that
// adds the mixed colour to the custom ones (the picked custom swatch, else the next in turn).
#pragma once

#include "UserTypes.h"

namespace tarvex {

inline constexpr const char16_t* COLORDLG_CLASS = u"TarvexColorDialog";

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
constexpr DWORD CC_SHOWHELP = 0x00000008;
constexpr DWORD CC_ENABLEHOOK = 0x00000010;
constexpr DWORD CC_SOLIDCOLOR = 0x00000080;
constexpr DWORD CC_ANYCOLOR = 0x00000100;

// Control identifiers: the swatch areas and the buttons.
// The full-open part: the luminosity bar, the six numbers in this order, the mixed colour's
// sample and the hue and saturation field.
enum : int {
    COLOR_LUMSCROLL = 0x02BE, COLOR_HUE, COLOR_SAT, COLOR_LUM, COLOR_RED, COLOR_GREEN, COLOR_BLUE, COLOR_CURRENT,
    COLOR_RAINBOW
};
constexpr int COLOR_ADD = 0x02C8;         // adds the mixed colour to the custom ones
constexpr int COLOR_MIX = 0x02CF;         // opens the full-open part
constexpr int COLOR_BOX1 = 0x02D0;      // the basic colours
constexpr int COLOR_CUSTOM1 = 0x02D1;   // the custom colours
constexpr int pshHelp = 0x040E;

using LPCCHOOKPROC = UINT_PTR (*)(HWND Dlg, UINT Msg, WPARAM wParam, LPARAM lParam);

struct CHOOSECOLORA {
    DWORD lStructSize = sizeof(CHOOSECOLORA);
    HWND hwndOwner = nullptr;
    HWND hInstance = nullptr;
    COLORREF rgbResult = 0;
    COLORREF* lpCustColors = nullptr;   // 16 entries
    DWORD Flags = 0;
    LPARAM lCustData = 0;
    LPCCHOOKPROC lpfnHook = nullptr;
    const char* lpTemplateName = nullptr;
};

// The classic basic colours, row by row (8 x 6).
extern const COLORREF BasicColors[48];

// TRUE when the user chose a colour; FALSE for Cancel or an unusable record (no custom
// colour array, a wrong size).
BOOL ChooseColorA(CHOOSECOLORA* Record);

// While the dialog is open: the swatch that is picked (0-47 basic, 48-63 custom) and the
// point of a swatch in the dialog's client area, for hooks and tests that click.
int ColorDialogSelection(HWND Dlg);
TPoint ColorDialogSwatchPoint(HWND Dlg, int Index);
// The colour the dialog holds now: the picked swatch's or the mixed one.
COLORREF ColorDialogCurrent(HWND Dlg);

// Hue, luminosity and saturation on the scale 0-240 and back.
COLORREF ColorHLSToRGB(int Hue, int Luminance, int Saturation);
void ColorRGBToHLS(COLORREF Color, int& Hue, int& Luminance, int& Saturation);

}  // namespace tarvex
