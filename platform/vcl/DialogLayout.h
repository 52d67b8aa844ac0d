// Building dialog forms in code: controls placed at fixed coordinates, the OK and Cancel
// buttons, the fixed dialog frame and the dialog font of a message table.
#pragma once

#include "Forms.h"
#include "StdCtrls.h"

namespace tarvex {

// A control owned by Owner, shown on Parent at the given bounds.
template <class T>
T* Place(TComponent* Owner, TWinControl* Parent, int Left, int Top, int Width, int Height) {
    T* c = new T(Owner);
    c->SetParent(Parent);
    c->SetBounds(Left, Top, Width, Height);
    return c;
}

// The same on the form that owns it.
template <class T>
T* Place(TForm* Form, int Left, int Top, int Width, int Height) {
    return Place<T>(Form, Form, Left, Top, Width, Height);
}

// A 75 x 25 button that closes the form with Result: the default button (Enter) or the
// cancel one (Esc).
TButton* AddButton(TForm* Form, int Left, int Top, bool Default, TModalResult Result);

// A fixed dialog frame around a client area of the given size, centred on the desktop.
void DialogForm(TForm* Form, int ClientWidth, int ClientHeight);

// The dialog font: the name and size of the message table, 8 when the size is no number,
// the Chinese character set for "宋体".
void DialogFont(TForm* Form, const WideString& Name, const WideString& Size);

}  // namespace tarvex
