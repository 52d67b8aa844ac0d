// The pick list of combo cells: a list box that drops down under the cell as a floating
// tool window, never takes the focus, searches its items as the user types and hands the
// choice to its owner (the drop-down editor, or the grid when no editor is open).
#pragma once

#include "../platform/vcl/ListBox.h"

#include "../platform/rtl/XMacrosOff.h"

namespace tarvex {

class TCustomRyxGrid;
class TInplaceEditorList;

class TPopupEditListbox : public TCustomListBox {
public:
    explicit TPopupEditListbox(TComponent* AOwner);
    void SetOwners(TCustomRyxGrid* Grid, TInplaceEditorList* Editor, Integer ARow, Integer ACol);
    Integer GetRow() const { return FRow; }
    Integer GetCol() const { return FCol; }
    // The type-ahead search, public so that the editor can hand it the characters typed
    // into a cell without direct input.
    void KeyPress(WideChar& Key) override;
    // Up or down one item from the item Text names (the chosen one when it matches Text
    // without regard to case): the new item's index, -1 when there is none to go to.
    Integer Step(const WideString& Text, bool Up);

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;

private:
    AnsiString FSearchText;
    Integer FSearchTickCount = 0;
    TCustomRyxGrid* FGrid = nullptr;
    TInplaceEditorList* FEditor = nullptr;
    Integer FRow = -1, FCol = -1;
};

}  // namespace tarvex

#include "../platform/rtl/XMacrosOn.h"
