#include "platform/vcl/DialogLayout.h"

#include "platform/rtl/NumberText.h"
#include "platform/vcl/StdCtrls.h"

namespace tarvex {

TButton* AddButton(TForm* Form, int Left, int Top, bool Default, TModalResult Result) {
    TButton* b = Place<TButton>(Form, Left, Top, 75, 25);
    b->SetDefault(Default);
    b->SetCancel(!Default);
    b->SetModalResult(Result);
    return b;
}

void DialogForm(TForm* Form, int ClientWidth, int ClientHeight, TPosition Position) {
    Form->SetBorderStyle(bsDialog);
    Form->SetPosition(Position);
    // The frame's size is known once the window exists; the client size needs it.
    Form->HandleNeeded();
    Form->SetClientWidth(ClientWidth);
    Form->SetClientHeight(ClientHeight);
}

void DialogFont(TForm* Form, const WideString& Name, const WideString& Size, bool KeepCharset) {
    TFont* f = Form->GetFont();
    f->SetName(Name);
    f->SetSize(StrToIntDef(Size, 8));
    if (Name == u"宋体") f->SetCharset(GB2312_CHARSET);
    else if (!KeepCharset) f->SetCharset(DEFAULT_CHARSET);
}

}  // namespace tarvex
