/*
 * Makes, fills and places the drop-downs of cells. The makers return hidden controls; the fill
 * functions then load a list for one cell before ShowDropDown puts its window on the screen.
 * PopupParams and FloatPopup shape the window itself, the first before it is created and the
 * second once it has a handle.
 */
#include "DropDownLists.h"

#include <algorithm>
#include <utility>

#include "../cells/RyxStrings.h"
#include "PopupEditListbox.h"
#include "PopupMonthCalendar.h"
#include "TextOutput.h"
#include "../platform/db/DBLookupList.h"
#include "../platform/db/DataSet.h"
#include "../platform/db/DataSource.h"
#include "../platform/db/Field.h"
#include "../platform/vcl/Forms.h"

namespace tarvex {

TPopupEditListbox* MakePickList(TComponent* Owner, TWinControl* Parent, TMouseEvent OnUp) {
    auto* l = new TPopupEditListbox(Owner);
    l->SetVisible(false);
    l->SetParent(Parent);
    l->OnMouseUp = std::move(OnUp);
    l->SetIntegralHeight(true);
    l->SetItemHeight(11);
    return l;
}

TPopupDataList* MakeDataList(TComponent* Owner, TWinControl* Parent, TMouseEvent OnUp) {
    auto* l = new TPopupDataList(Owner);
    l->SetVisible(false);
    l->SetParent(Parent);
    l->OnMouseUp = std::move(OnUp);
    return l;
}

TPopupMonthCalendar* MakeCalendar(TComponent* Owner, TWinControl* Parent) {
    auto* c = new TPopupMonthCalendar(Owner);
    c->SetParentFont(false);
    c->SetVisible(false);
    c->SetParent(Parent);
    c->SetAutoSize(true);
    return c;
}

void FillLookupList(TPopupDataList* List, TDataSource* Source, TField* Field, TColor Color, TFont* Font,
                    Integer Rows) {
    List->SetColor(Color);
    List->GetFont()->Assign(Font);
    List->SetRowCount(Rows);
    Source->SetDataSet(Field->GetLookupDataSet());
    // The source already has its dataset here, and the list takes the source after its key and
    // list fields are named. The key value comes last, when there is a list to find it in.
    List->SetKeyField(Field->GetLookupKeyFields());
    List->SetListField(Field->GetLookupResultField());
    List->SetListSource(Source);
    TField* key = Field->GetDataSet() ? Field->GetDataSet()->FindField(Field->GetKeyFields()) : nullptr;
    // A field without a dataset, or whose key field isn't found, gives an empty Variant.
    List->SetKeyValue(key ? key->GetValue() : Variant());
}

void FillPickList(TPopupEditListbox* List, Integer Width, TColor Color, TFont* Font, Integer Rows,
                  const WideString& Text, TCanvas* Canvas, TFont* MeasureFont) {
    List->SetWidth(Width);
    List->SetColor(Color);
    List->GetFont()->Assign(Font);
    const Integer count = List->GetCount();
    // Twenty items of height 11 with Rows at 8 give 8 * 11 + 4 = 92; an empty list gives 4.
    List->SetHeight(std::min(count, Rows) * List->GetItemHeight() + 4);
    List->SetItemIndex(Text.empty() ? -1 : List->GetItems()->IndexOf(Text));
    // The caller's canvas keeps MeasureFont after the call.
    Canvas->GetFont()->Assign(MeasureFont);
    Integer widest = List->GetClientWidth();
    for (Integer i = 0; i < count; ++i) widest = std::max(widest, CanvasTextWidth(Canvas, List->GetItems()->Get(i)));
    List->SetClientWidth(widest + 5);
}

void PopupParams(TCreateParams& Params) {
    Params.Style |= WS_BORDER;
    // Assigned, not added as for Style: extended and class styles set earlier are dropped.
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    Params.WindowClass.style = CS_SAVEBITS;
}

void FloatPopup(HWND Wnd, WNDPROC DefProc) {
    ::tarvex::SetParent(Wnd, nullptr);
    CallWindowProc(DefProc, Wnd, WM_SETFOCUS, 0, 0);
}

void ShowDropDown(TWinControl* List, const TRect& Owner) {
    // The window is made first: making it settles its height (a list shows whole items only).
    const HWND h = List->GetHandle();
    TRect wr;
    GetWindowRect(h, wr);
    int y = Owner.Bottom;
    // On a screen 1080 high, a list of 92 under a cell from 1000 to 1020 would end at 1112, so it
    // opens at 1000 - 92 = 908.
    if (y + wr.Height() > Screen()->GetHeight()) y = Owner.Top - wr.Height();
    SetWindowPos(h, nullptr, Owner.Left, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

TDateTime CalendarDate(const WideString& Text) { return Text.empty() ? Date() : StrToDateTimeDef(Text, Date()); }

}  // namespace tarvex
