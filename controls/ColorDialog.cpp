// The colour dialog component over the platform's colour dialog.
#include <cstdio>

#include "RyxDialogs.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/user/User.h"
#include "../platform/vcl/Forms.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

// Seeds the platform's colour chooser with FColor and sixteen custom colours, and takes the
// results back only when the user accepts. The custom colours are kept in a string list under the
// keys ColorA to ColorP as six hex digits; Execute parses that list before the call and rebuilds
// it afterwards, so a cancelled dialog changes neither the colour nor the list.
TRyxColorDialog::TRyxColorDialog(TComponent* AOwner)
    : TCustomDialog(AOwner), FCustomColors(std::make_unique<TStringList>()) {}

TRyxColorDialog::~TRyxColorDialog() = default;

bool TRyxColorDialog::Execute() {
    COLORREF custom[16];
    for (int i = 0; i < 16; ++i) {
        const WideString key = WideString(u"Color") + char16_t(u'A' + i);
        const WideString text = FCustomColors->GetValues(key);
        Integer v = 0;
        // An absent or unreadable entry becomes white; the mask drops bits above the three colour
        // bytes.
        custom[i] = !text.empty() && TryStrToInt(u"$" + text, v) ? COLORREF(v) & 0xFFFFFF : 0xFFFFFF;
    }
    CHOOSECOLORA cc;
    cc.hwndOwner = OwnerWindow();
    cc.rgbResult = ColorToRGB(FColor);
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT | CC_ENABLEHOOK;
    cc.lpfnHook = DialogHook;
    const DWORD flags[] = {CC_FULLOPEN, CC_PREVENTFULLOPEN, CC_SHOWHELP, CC_SOLIDCOLOR, CC_ANYCOLOR};
    for (int i = 0; i < 5; ++i)
        if (FOptions.Contains(TColorDialogOption(i))) cc.Flags |= flags[i];
    if (!TaskModalDialog([&cc] { return ChooseColorA(&cc); })) return false;
    FColor = TColor(cc.rgbResult);
    FCustomColors->Clear();
    for (int i = 0; i < 16; ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%.6X", unsigned(custom[i] & 0xFFFFFF));
        FCustomColors->Add(WideString(u"Color") + char16_t(u'A' + i) + u"=" + WideString(hex, hex + 6));
    }
    return true;
}

}  // namespace tarvex
