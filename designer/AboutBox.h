// The about box of the designer and of the design-time editors: the library's name and its
// components, closed by OK, Enter or Esc.
#pragma once

#include "../platform/vcl/Forms.h"

namespace tarvex {

class TLabel;

class TfrmAbout : public TForm {
public:
    explicit TfrmAbout(TComponent* AOwner);
    TLabel* lblName = nullptr;
    TLabel* lblComponents = nullptr;
};

// Made without owner, shown modally and freed.
void ShowAboutBox();

}  // namespace tarvex
