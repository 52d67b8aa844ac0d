// The two dialogs of the filter menu: the Top 10 filter (largest or smallest, how many,
// items or percent) and the custom filter (two conditions joined by "and" or "or",
// compared as texts or as numbers). Both are laid out here; their texts, font name and size
// come from the message table when they are made.
#pragma once

#include "../platform/vcl/Forms.h"

namespace tarvex {

class TLabel;
class TBevel;
class TComboBox;
class TEdit;
class TUpDown;
class TButton;
class TRadioButton;
class TCheckBox;

class TfrmFilterTop10 : public TForm {
public:
    explicit TfrmFilterTop10(TComponent* AOwner);
    void FormCreate(TObject* Sender);

    TLabel* Label1;
    TBevel* Bevel1;
    TComboBox* cbbOption;
    TEdit* edtValue;
    TUpDown* udValue;
    TComboBox* cbbRange;
    TButton* btnOK;
    TButton* btnCancel;
};

class TfrmCustomFilter : public TForm {
public:
    explicit TfrmCustomFilter(TComponent* AOwner);
    void FormCreate(TObject* Sender);

    TLabel* lblShowRows;
    TBevel* Bevel1;
    TComboBox* cbbOption1;
    TEdit* edtValue1;
    TRadioButton* rdbAnd;
    TRadioButton* rdbOR;
    TComboBox* cbbOption2;
    TEdit* edtValue2;
    TCheckBox* chbNumber;
    TButton* btnOK;
    TButton* btnCancel;
};

}  // namespace tarvex
