// The single-line editor the grid puts over every cell but spin, memo and rich text cells:
// the edit box with a button at its right edge and three drop-downs, the pick list of combo
// cells, the month calendar of date cells and the lookup list of cells bound to a lookup
// field. It opens and closes the active list, writes the choice into the cell, steps
// through the items with Up and Down, completes typed text from them, and turns a click on
// an ellipsis button into the grid's OnButtonClick.
#pragma once

#include "InplaceEditor.h"

#include "../platform/rtl/XMacrosOff.h"

namespace tarvex {

class TCustomListBox;
class TPopupEditListbox;
class TPopupMonthCalendar;
class TPopupDataList;
class TDataSource;
class TRyxStrings;

class TInplaceEditorList : public TInplaceEditor {
public:
    explicit TInplaceEditorList(TComponent* AOwner);

    // Creates the pick list and the calendar when missing; the pick list.
    TCustomListBox* GetPickList();
    TPopupEditListbox* PeekPickList() const { return FPickList; }
    TPopupMonthCalendar* GetMonthCalendar() const { return FMonthCalendar; }
    TPopupDataList* GetDataList() const { return FDataList; }
    TWinControl* GetActiveList() const { return FActiveList; }
    TEditStyle GetEditStyle() const { return FEditStyle; }
    void SetEditStyle(TEditStyle Value) { FEditStyle = Value; }
    bool GetListVisible() const { return FListVisible; }
    bool GetUseDataList() const { return FUseDataList; }
    void SetUseDataList(bool Value) { FUseDataList = Value; }
    Integer GetButtonWidth() const { return FButtonWidth; }

    void UpdateContents() override;
    void BoundsChanged() override;
    virtual void DropDown();
    virtual void CloseUp(bool Accept);
    void UpdateDataList(const WideString& KeyValue);
    virtual void DoDropDownKeys(WORD& Key, TShiftState Shift);
    virtual void DoEditButtonClick();
    virtual void DoGetPickListItems() {}
    virtual TRect ButtonRect();
    bool OverButton(TPoint P);
    void TrackButton(int X, int Y);
    void StopTracking();
    void ListMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // Puts back the text the editor had when it took the focus, and stores it.
    void RestoreContents();

protected:
    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    void PaintWindow(HDC DC) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(WideChar& Key) override;
    void KeyUp(WORD& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    // The cell's item list (its own, else its column's) when it is a combo cell with items.
    TRyxStrings* CellItems() const;
    // The text rectangle inside the borders and margins, beside the button when there is one.
    void SetTextRect(bool WithButton);
    // A followed button: its look follows Now (stored in Pressed, the button repainted when it
    // changes); the end of a press releases it and gives the mouse capture back.
    void PressLook(bool& Pressed, bool Now);
    void EndPress(bool& Tracking, bool& Pressed);
    // Decides the active list for the edited cell as a press would.
    void ChooseListForPress(bool& ComboWithItems);
    // A chosen text goes into the edit window and the cell, with the grid's change steps.
    void Commit(const WideString& Text, bool MarkModified);
    // Shows the dropped list at the editor's corner, below or above it.
    void PlaceList();

    Integer FButtonWidth = 17;
    TPopupEditListbox* FPickList = nullptr;        // owned as a component
    TPopupMonthCalendar* FMonthCalendar = nullptr;
    TWinControl* FActiveList = nullptr;
    TEditStyle FEditStyle = esSimple;
    Integer FDropDownRows = 7;
    bool FListVisible = false;
    bool FTracking = false;
    bool FPressed = false;
    bool FNextToItem = true;
    TPopupDataList* FDataList = nullptr;
    bool FUseDataList = false;
    TDataSource* FLookupSource = nullptr;
    WideString FOldText;
};

}  // namespace tarvex

#include "../platform/rtl/XMacrosOn.h"
