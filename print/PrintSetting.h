// The print dialog of the preview: the printer (and its own settings dialog), the page
// range, the copies with collation, and whether all, odd or even pages print. A printer
// chosen here is the printer object's at once; closing without OK puts the old one back.
#pragma once

#include <memory>

#include "../platform/user/UserTypes.h"
#include "../platform/vcl/Edit.h"
#include "../platform/vcl/ExtCtrls.h"
#include "../platform/vcl/Forms.h"
#include "../platform/vcl/StdCtrls.h"
#include "../platform/vcl/UpDown.h"

#include "../platform/rtl/XMacrosOff.h"

namespace tarvex {

struct DEVMODEW;

class TfrmPrintSetting : public TForm {
public:
    explicit TfrmPrintSetting(TComponent* AOwner);
    ~TfrmPrintSetting() override;

    // The printer object's printer Index, starting from its default settings.
    void SetPrinter(int Index);
    // The chosen printer's own settings dialog; a confirmed one becomes its device mode.
    void PropertiesDlg();
    bool GetCreating() const { return FCreating; }
    int GetOldIndex() const { return OldIndex; }

    TGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr, *GroupBox3 = nullptr;
    TLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
    TComboBox *CB1 = nullptr, *CB2 = nullptr;
    TButton *PropButton = nullptr, *Button1 = nullptr, *Button2 = nullptr;
    TRadioButton *RB1 = nullptr, *RB2 = nullptr, *RB3 = nullptr;
    TEdit *E1 = nullptr, *E2 = nullptr;
    TUpDown* UpDown1 = nullptr;
    TCheckBox* CollateCB = nullptr;
    TPaintBox* PB1 = nullptr;
    // The picture sources: the printer icon (18 x 16, transparent teal) and the two
    // collation pictures (transparent silver).
    std::unique_ptr<TBitmap> Image1, CollateImg, NonCollateImg;

protected:
    void DoShow() override;
    void DoHide() override;

private:
    void CB1DrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
    void PB1Paint(TObject* Sender);
    int OldIndex = -1;
    bool FCreating = true;
};

// Before a document the user asked for prints on a built-in file printer (the stand-in for
// a printer) that has no output file from the program: a save dialog shows where it goes,
// lets the user choose, and asks before it replaces a file; the choice is the printer's
// output file. False when the user cancelled; true at once for any other printer. Folder,
// when given, is where the dialog opens in place of a printer writing into the program's
// working folder.
bool AskPrintFile(TComponent* Owner, const WideString& Title, const WideString& Folder = WideString());

// The printer icon and the collated and uncollated pictures of the dialog.
void DrawPrinterIcon(TBitmap* Bitmap);
void DrawCollatePicture(TBitmap* Bitmap, bool Collated);

}  // namespace tarvex

#include "../platform/rtl/XMacrosOn.h"
