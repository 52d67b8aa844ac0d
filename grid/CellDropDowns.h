// The drop-downs a cell's button opens while no editor is open (with agoAlwaysShowButton):
// the grid's own pick list, lookup list and calendar, which write their choice straight into
// the cell. The grid makes them on first need (CellDropDowns()); defined in
// grid/CellDropDowns.cpp.
#pragma once

#include "InplaceState.h"
#include "../platform/vcl/Controls.h"

namespace tarvex {

class TCustomRyxGrid;
class TDataSource;
class TPopupDataList;
class TPopupEditListbox;
class TPopupMonthCalendar;

class TCellDropDowns {
public:
    explicit TCellDropDowns(TCustomRyxGrid& Grid) : FGrid(Grid) {}
    TCellDropDowns(const TCellDropDowns&) = delete;
    TCellDropDowns& operator=(const TCellDropDowns&) = delete;

    void CreatePopupCalendar();
    TPopupMonthCalendar* GetPopupCalendar() const { return FPopupCalendar; }
    bool GetPopupCalendarVisible() const { return FPopupCalendarVisible; }
    /// The calendar opens on the cell's date under Client (the cell in grid client pixels).
    void DropDownCalendar(Integer ARow, Integer ACol, const TRect& Client);
    void HideCalendar();
    TPopupEditListbox* GetPickList(Integer ARow, Integer ACol);
    TPopupEditListbox* PeekPickList() const { return FPickList; }
    TPopupDataList* GetDataList() const { return FDataList; }
    TWinControl* GetActiveList() const { return FActiveList; }
    bool GetListVisible() const { return FListVisible; }
    void InitPopupList(Integer ARow, Integer ACol);
    void DropDownPopupList();
    void CloseUp(bool Accept);
    void UpdateDataList(const WideString& KeyValue);
    void ListMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void DoDropDownKeys(WORD& Key, TShiftState Shift);
    void DoPopupListKeyDown(WORD& Key, TShiftState Shift);
    void DoPopupListKeyUp(WORD& /*Key*/, TShiftState /*Shift*/) {}
    /// A key message the grid got while its pick list is down: the list takes what the grid
    /// does not.
    void PassKey(TMessage& Message);
    /// Whether the character after an Enter that closed a list is to be dropped; asking
    /// answers once.
    bool TakeKeyExit();

private:
    TEditStyle GetSelfEditStyle(Integer ACol, Integer ARow);

    TCustomRyxGrid& FGrid;
    TPopupMonthCalendar* FPopupCalendar = nullptr;   // owned by the grid as a component
    bool FPopupCalendarVisible = false;
    TPopupEditListbox* FPickList = nullptr;          // owned by the grid as a component
    TPopupDataList* FDataList = nullptr;             // owned by the grid as a component
    TDataSource* FLookupSource = nullptr;            // owned by the grid as a component
    TWinControl* FActiveList = nullptr;
    TEditStyle FEditStyle = esSimple;
    bool FUseDataList = false;
    bool FListVisible = false;
    bool FDoKeyExit = false;
};

}  // namespace tarvex
