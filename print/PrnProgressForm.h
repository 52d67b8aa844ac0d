// The small modal window that runs a print job, shows the page being printed and offers
// Cancel. One at a time: PrnProgressForm() is the open one.
#pragma once

#include "../platform/vcl/Forms.h"
#include "../platform/vcl/StdCtrls.h"

namespace tarvex {

class TRyxPrint;
class TRyxCompositePrint;

class TfrmPrnProgress : public TForm {
public:
    explicit TfrmPrnProgress(TComponent* AOwner);
    ~TfrmPrnProgress() override;

    // Stores the job's owner and page count, then runs OnBeforeModal inside the modal loop,
    // once the window is on screen. Answers the modal result.
    TModalResult Show_Modal(TRyxPrint* Print, TRyxCompositePrint* CompositePrint, Integer PageCount);
    using TCustomForm::SetPosition;
    Integer GetProgress() const { return FPagePos; }
    void SetPosition(Integer Value);
    TRyxPrint* GetPrint() const { return FPrint; }
    TRyxCompositePrint* GetCompositePrint() const { return FCompositePrint; }

    TNotifyEvent OnBeforeModal;
    TLabel* lblProgress = nullptr;
    TLabel* Label2 = nullptr;
    TButton* btnCancel = nullptr;

protected:
    void Dispatch(TMessage& Message) override;
    void DoClose(TCloseAction& Action) override;
    void DoShow() override;

private:
    void btnCancelClick(TObject* Sender);
    Integer FPagePos = 0;  // the page last reported
    TRyxPrint* FPrint = nullptr;
    TRyxCompositePrint* FCompositePrint = nullptr;
    Integer FPageCount = 0;
};

// A print form's font from its message-table name and size (8 when the size is no number),
// in the Chinese character set for the Chinese name.
void SetPrintFormFont(TFont* Font, const WideString& Name, const WideString& Size);
// The progress window now open, or nil.
TfrmPrnProgress* PrnProgressForm();
// Creates the window, owned by Owner, unless one is open; answers the open one.
TfrmPrnProgress* NeedPrnProgressForm(TComponent* Owner);

}  // namespace tarvex
