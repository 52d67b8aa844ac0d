// Filling and placing the drop-down lists of cells, the editor's and the grid's own alike:
// the pick list, the lookup list and where a list or the calendar opens.
#pragma once

#include "../platform/rtl/DateTime.h"
#include "../platform/vcl/Controls.h"

namespace tarvex {

class TPopupEditListbox;
class TPopupDataList;
class TDataSource;
class TField;

class TPopupMonthCalendar;

// The drop-downs, made hidden with the parent that owns their window until it floats; a
// release of the mouse goes to OnUp.
TPopupEditListbox* MakePickList(TComponent* Owner, TWinControl* Parent, TMouseEvent OnUp);
TPopupDataList* MakeDataList(TComponent* Owner, TWinControl* Parent, TMouseEvent OnUp);
TPopupMonthCalendar* MakeCalendar(TComponent* Owner, TWinControl* Parent);
// The lookup list shows the lookup dataset of Field through Source, with the key of the
// record being edited chosen.
void FillLookupList(TPopupDataList* List, TDataSource* Source, TField* Field, TColor Color, TFont* Font,
                    Integer Rows);
// The pick list: Width wide at least and wide enough for its widest item (measured on
// Canvas in MeasureFont), Rows items high at most, the item equal to Text chosen.
void FillPickList(TPopupEditListbox* List, Integer Width, TColor Color, TFont* Font, Integer Rows,
                  const WideString& Text, TCanvas* Canvas, TFont* MeasureFont);
// A drop-down's window: bordered, a topmost tool window that saves what it covers.
void PopupParams(TCreateParams& Params);
// A made drop-down window floats over every window (the desktop its parent) and is drawn
// as focused while the keyboard stays where it is.
void FloatPopup(HWND Wnd, WNDPROC DefProc);
// Shows a drop-down at the left edge of Owner (screen coordinates) just below it, or just
// above it when it would leave the screen; neither sized nor activated.
void ShowDropDown(TWinControl* List, const TRect& Owner);
// The date a calendar opens on for a cell text: the text's date, else today.
TDateTime CalendarDate(const WideString& Text);

}  // namespace tarvex
