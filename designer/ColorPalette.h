// The palette of a colour button: a borderless stay-on-top window with 40 colour buttons and
// a default-colour button. A button's colour is read from its glyph when it is clicked; the
// palette reports to its owner by window message.
#pragma once

#include <array>

#include "../platform/vcl/Containers.h"
#include "../platform/vcl/Forms.h"
#include "../platform/vcl/StdCtrls.h"

namespace tarvex {

class TfrmColor : public TForm {
public:
    // Owner: the colour button the palette reports to.
    explicit TfrmColor(TComponent* AOwner);
    ~TfrmColor() override;

    // The default button shows Color inside its grey frame.
    void ShowDefaultColor(TColor Color);

    TPanel* Panel1 = nullptr;
    TPanel* Shape1 = nullptr;
    TSpeedButton* btnDefault = nullptr;
    std::array<TSpeedButton*, 40> SpeedButtons{};

    static const std::array<TColor, 40>& PaletteColors();

protected:
    void Dispatch(TMessage& Message) override;

private:
    void btnDefaultClick(TObject* Sender);
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    HWND OwnerWindow() const;
};

}  // namespace tarvex
