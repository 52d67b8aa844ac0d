/*
 * Sets up forms that are built in code: one helper places a button, one fixes the frame and client
 * size, one sets the font.
 */
#include "DialogLayout.h"

#include "../rtl/NumberText.h"
#include "Graphics.h"

namespace tarvex {

TButton* AddButton(TForm* Form, int Left, int Top, bool Default, TModalResult Result) {
    TButton* b = Place<TButton>(Form, Left, Top, 75, 25);
    b->SetDefault(Default);
    // Default and Cancel are opposites, so a button answers either Enter or Esc, not both.
    b->SetCancel(!Default);
    b->SetModalResult(Result);
    return b;
}

void DialogForm(TForm* Form, int ClientWidth, int ClientHeight) {
    Form->SetBorderStyle(bsDialog);
    Form->SetPosition(poDesktopCenter);
    Form->SetClientWidth(ClientWidth);
    Form->SetClientHeight(ClientHeight);
}

void DialogFont(TForm* Form, const WideString& Name, const WideString& Size) {
    TFont* f = Form->GetFont();
    f->SetName(Name);
    f->SetSize(StrToIntDef(Size, 8));
    f->SetCharset(Name == u"宋体" ? GB2312_CHARSET : DEFAULT_CHARSET);
}

}  // namespace tarvex
