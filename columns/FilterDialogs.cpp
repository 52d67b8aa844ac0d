/*
 * Builds the two filter dialogs in code: each constructor places its controls, calls FormCreate to
 * load captions, list items and font, and then selects the starting values. The order matters,
 * because FormCreate reaches through the control pointers and the selections need filled lists.
 * Nothing here reads the answers; the code that shows a dialog sets and reads its public control
 * members.
 */
#include "FilterDialogs.h"

#include "../cells/CellReference.h"
#include "../cells/RyxConsts.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/StringList.h"
#include "../platform/vcl/DialogLayout.h"
#include "../platform/vcl/Edit.h"
#include "../platform/vcl/ExtCtrls.h"
#include "../platform/vcl/StdCtrls.h"
#include "../platform/vcl/UpDown.h"

namespace tarvex {

namespace {

// csDropDownList lets the user pick an item but not type one, so an answer can be read back as an
// item index alone.
TComboBox* AddCombo(TForm* Form, int Left, int Top, int Width) {
    TComboBox* c = Place<TComboBox>(Form, Left, Top, Width, 21);
    c->SetStyle(csDropDownList);
    return c;
}

// Text holds the items in one string parted by semicolons, so "a;b" gives two items; their order
// fixes the indexes that callers rely on.
void FillItems(TComboBox* Combo, const WideString& Text) {
    TStringList items;
    ParseString(Text, u";", &items);
    Combo->SetItems(&items);
}

}  // namespace

// --- Top 10 ---------------------------------------------------------------------------------------------

TfrmFilterTop10::TfrmFilterTop10(TComponent* AOwner) : TForm(AOwner) {
    DialogForm(this, 341, 96);
    Label1 = Place<TLabel>(this, 8, 8, 24, 12);
    Bevel1 = Place<TBevel>(this, 40, 14, 293, 2);
    Bevel1->SetShape(bsTopLine);
    cbbOption = AddCombo(this, 16, 32, 81);
    edtValue = Place<TEdit>(this, 104, 32, 89, 21);
    udValue = Place<TUpDown>(this, 176, 32, 17, 21);
    udValue->SetMin(0);
    // Tying the up-down to the edit makes its arrows change the number shown there; 0 is the
    // lowest value they reach.
    udValue->SetAssociate(edtValue);
    udValue->SetPosition(10);
    edtValue->SetText(u"10");
    cbbRange = AddCombo(this, 200, 32, 133);
    btnOK = AddButton(this, 170, 64, true, mrOk);
    btnCancel = AddButton(this, 258, 64, false, mrCancel);
    FormCreate(this);
    // Index 0 of this list is read back as the largest values, and index 0 of cbbRange as a count
    // of items.
    cbbOption->SetItemIndex(0);
    cbbRange->SetItemIndex(0);
    SetActiveControl(cbbOption);
}

void TfrmFilterTop10::FormCreate(TObject*) {
    SetCaption(STop10FilterDlgCaption());
    Label1->SetCaption(STop10FilterShowCaption());
    btnOK->SetCaption(SOK());
    btnCancel->SetCaption(SCancel());
    FillItems(cbbOption, STop10FilterRanges());
    FillItems(cbbRange, STop10FilterOptions());
    DialogFont(this, STop10FilterFontName(), STop10FilterFontSize());
}

// --- Custom -------------------------------------------------------------------------------------------------

TfrmCustomFilter::TfrmCustomFilter(TComponent* AOwner) : TForm(AOwner) {
    DialogForm(this, 414, 189);
    lblShowRows = Place<TLabel>(this, 8, 8, 48, 12);
    Bevel1 = Place<TBevel>(this, 60, 14, 346, 2);
    Bevel1->SetShape(bsTopLine);
    cbbOption1 = AddCombo(this, 16, 32, 153);
    edtValue1 = Place<TEdit>(this, 176, 32, 225, 21);
    rdbAnd = Place<TRadioButton>(this, 40, 64, 65, 17);
    rdbOR = Place<TRadioButton>(this, 112, 64, 65, 17);
    cbbOption2 = AddCombo(this, 16, 92, 153);
    edtValue2 = Place<TEdit>(this, 176, 92, 225, 21);
    chbNumber = Place<TCheckBox>(this, 16, 124, 153, 17);
    btnOK = AddButton(this, 240, 152, true, mrOk);
    btnCancel = AddButton(this, 328, 152, false, mrCancel);
    FormCreate(this);
    // Item 0 is the blank one, so a dialog confirmed untouched yields no condition in either half.
    cbbOption1->SetItemIndex(0);
    cbbOption2->SetItemIndex(0);
    rdbAnd->SetChecked(true);
    SetActiveControl(cbbOption1);
}

void TfrmCustomFilter::FormCreate(TObject*) {
    SetCaption(SCustomFilterDlgCaption());
    lblShowRows->SetCaption(SCustomFilterShowCaption());
    rdbAnd->SetCaption(SCustomFilterAnd());
    rdbOR->SetCaption(SCustomFilterOr());
    chbNumber->SetCaption(SCustomFilterNumber());
    btnOK->SetCaption(SOK());
    btnCancel->SetCaption(SCancel());
    // The empty first item stands for "no condition", so an index is a condition's ordinal.
    for (TComboBox* c : {cbbOption1, cbbOption2}) {
        FillItems(c, SCustomFilterCondition());
        // The blank goes in after FillItems, which sets the whole list; the first condition text
        // thereby moves from index 0 to 1.
        c->GetItems()->Insert(0, WideString());
    }
    DialogFont(this, SCustomFilterFontName(), SCustomFilterFontSize());
}

}  // namespace tarvex
