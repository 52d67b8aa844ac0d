// The pick list that drops down under the inspector's in-place edit: a floating, top-most
// owner-drawn list whose colour entries show a swatch and whose enumeration entries may be
// drawn by the inspector's owner (OnDrawEnumItem).
#pragma once

#include "../platform/vcl/ListBox.h"

namespace tarvex {

class TProp;
class TInspector;

class TPopupListBox : public TListBox {
public:
    explicit TPopupListBox(TComponent* AOwner);

    bool ColorList = false;             // entries are colour names
    WideString PropName;                // trimmed name of the enumeration item it was opened for
    TProp* PropObj = nullptr;           // that item's value (enumerations only)
    TInspector* PropInspector = nullptr;

    // The swatch colour of an entry text: a colour name, else the text as a number.
    static TColor EntryColor(const WideString& Text);

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    // A click on the entry the mouse already made current chooses it too.
    void WndProc(TMessage& Message) override;

private:
    void ListBox1DrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
    void ListBox1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
};

}  // namespace tarvex
