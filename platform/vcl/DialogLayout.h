// Building dialog forms in code: controls placed at their bounds, the OK and Cancel buttons,
// the dialog frame at a client size, and the dialog font of the message table.
#pragma once

#include "platform/vcl/Forms.h"

namespace tarvex {

class TButton;

// A new control owned by Owner, on Parent, at the given bounds.
template <class T>
T* Place(TComponent* Owner, TWinControl* Parent, int Left, int Top, int Width, int Height) {
    T* c = new T(Owner);
    c->SetParent(Parent);
    c->SetBounds(Left, Top, Width, Height);
    return c;
}

template <class T>
T* Place(TForm* Form, int Left, int Top, int Width, int Height) {
    return Place<T>(Form, Form, Left, Top, Width, Height);
}

// A 75 x 25 button that closes the form with Result: the default button (Enter) or the
// cancel button (Esc).
TButton* AddButton(TForm* Form, int Left, int Top, bool Default, TModalResult Result);

// A dialog frame with the given client size, centred as Position says.
void DialogForm(TForm* Form, int ClientWidth, int ClientHeight, TPosition Position = poDesktopCenter);

// The dialog font: the name and size of the message table, 8 when the size is no number,
// the Chinese character set for "宋体" (and the default one for other names unless
// KeepCharset).
void DialogFont(TForm* Form, const WideString& Name, const WideString& Size, bool KeepCharset = false);

}  // namespace tarvex
