// The grid's one-line message panel beside the mouse: the size of a row or column being
// dragged, and other short messages beside a cell or title.
#pragma once

#include "../platform/vcl/Controls.h"

namespace tarvex {

class THintPanel : public TCustomControl {
public:
    explicit THintPanel(TComponent* AOwner);
    const WideString& GetHint() const { return FHint; }
    // The panel takes the text's size with 10 pixels each side and 2 above and below.
    void SetHintPanelText(const WideString& Text);
    // Shows the panel at P (its parent's coordinates) unless it is shown already; a new
    // text is taken either way.
    void ShowMsgHint(const WideString& Text, TPoint P);

protected:
    void Paint() override;

private:
    WideString FHint;
};

}  // namespace tarvex
