/*
 * Builds a small form in code, two labels above one button, and runs it modally, ignoring the
 * modal result.
 */
#include "AboutBox.h"

#include <memory>

#include "../cells/RyxConsts.h"
#include "../platform/vcl/DialogLayout.h"
#include "../platform/vcl/StdCtrls.h"

namespace tarvex {

TfrmAbout::TfrmAbout(TComponent* AOwner) : TForm(AOwner) {
    DialogFont(this, SDesignFormFontName(), SDesignFormFontSize());
    SetCaption(u"Tarvex");
    lblName = Place<TLabel>(this, 16, 16, 200, 16);
    lblName->SetCaption(u"Tarvex");
    lblComponents = Place<TLabel>(this, 16, 40, 200, 16);
    lblComponents->SetCaption(u"TRyxGrid, TRyxPrint");
    TButton* ok = AddButton(this, 78, 72, true, mrOk);
    ok->SetCaption(SOK());
    // Esc then clicks this same button, so the box needs no second one.
    ok->SetCancel(true);
    DialogForm(this, 232, 108);
}

void ShowAboutBox() {
    // With a null owner, only this pointer frees the form, even if ShowModal throws.
    std::unique_ptr<TfrmAbout> box(new TfrmAbout(nullptr));
    box->ShowModal();
}

}  // namespace tarvex
