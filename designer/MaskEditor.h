// The designer's input mask editor: the mask text with its save-literals flag and blank
// character edited apart, sample masks to pick from, and a field to try the mask in.
#pragma once

#include "../platform/vcl/Forms.h"

namespace tarvex {

class TLabel;
class TEdit;
class TCheckBox;
class TGroupBox;
class TMaskEdit;
class TListBox;
class TButton;

class TfrmMasks : public TForm {
public:
    explicit TfrmMasks(TComponent* AOwner);

    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TEdit* edtInput;
    TEdit* edtChrBlank;
    TCheckBox* chkSave;
    TGroupBox* GroupBox1;
    TMaskEdit* edtTest;
    TListBox* lsbSample;
    TButton* btnOK;
    TButton* btnCancel;
    bool Updating = false;

    void edtInputChange(TObject* Sender);
    void edtChrBlankChange(TObject* Sender);
    void chkSaveClick(TObject* Sender);
    void lsbSampleClick(TObject* Sender);
    // Applies one sample line: its mask goes into the mask text, the test field and the parts.
    void SelMask(const WideString& Sample);
};

}  // namespace tarvex
