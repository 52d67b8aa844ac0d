/*
 * Runs a print job inside a modal window. Show_Modal stores the job and posts a private message
 * before entering the modal loop; Dispatch receives it there and fires OnBeforeModal, where the
 * work is done. The job reports pages through SetPosition, and Cancel raises the terminated flag
 * of the stored print. GProgress points at the one open window and is cleared on close or
 * destruction.
 */
#include "PrnProgressForm.h"

#include "../cells/RyxConsts.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/user/User.h"
#include "CompositePrint.h"
#include "RyxPrint.h"

namespace tarvex {

namespace {

constexpr UINT CM_BEFOREMODAL = WM_USER + 1;
// Does not own the form: its owner component, or caFree on closing, deletes it.
TfrmPrnProgress* GProgress = nullptr;

}  // namespace

void SetPrintFormFont(TFont* Font, const WideString& Name, const WideString& Size) {
    Integer size = 0;
    if (!TryStrToInt(Size, size)) size = 8;
    Font->SetName(Name);
    Font->SetSize(size);
    Font->SetCharset(Name == u"宋体" ? TFontCharset(134) : TFontCharset(1));
}

TfrmPrnProgress* PrnProgressForm() { return GProgress; }

TfrmPrnProgress* NeedPrnProgressForm(TComponent* Owner) {
    // While a window is open, Owner is ignored and the existing one keeps its first owner.
    if (!GProgress) GProgress = new TfrmPrnProgress(Owner);
    return GProgress;
}

TfrmPrnProgress::TfrmPrnProgress(TComponent* AOwner) : TForm(AOwner) {
    SetBorderStyle(bsDialog);
    SetFormStyle(fsStayOnTop);
    SetPosition(poScreenCenter);
    SetClientWidth(278);
    SetClientHeight(106);
    SetCaption(SPrepareReport());
    SetPrintFormFont(GetFont(), SPreparFormFontName(), SPreparFormFontSize());
    lblProgress = new TLabel(this);
    lblProgress->SetParent(this);
    lblProgress->SetAlignment(taCenter);
    lblProgress->SetBounds(20, 16, 237, 17);
    Label2 = new TLabel(this);
    Label2->SetParent(this);
    Label2->SetAlignment(taCenter);
    Label2->SetBounds(20, 38, 237, 17);
    Label2->SetCaption(u" ");
    btnCancel = new TButton(this);
    btnCancel->SetParent(this);
    btnCancel->SetBounds((278 - 75) / 2, 68, 75, 25);
    btnCancel->SetCaption(SCancel());
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    btnCancel->OnClick = [this](TObject* Sender) { btnCancelClick(Sender); };
    SetActiveControl(btnCancel);
}

TfrmPrnProgress::~TfrmPrnProgress() {
    // A closed form may die after a newer one has taken GProgress, so only its own entry is
    // cleared.
    if (GProgress == this) GProgress = nullptr;
}

TModalResult TfrmPrnProgress::Show_Modal(TRyxPrint* Print, TRyxCompositePrint* CompositePrint, Integer PageCount) {
    lblProgress->SetCaption(u"");
    FPrint = Print;
    FCompositePrint = CompositePrint;
    FPageCount = PageCount;
    // Must be posted before ShowModal, which returns only once the window is closed.
    PostMessage(GetHandle(), CM_BEFOREMODAL, 0, 0);
    return ShowModal();
}

void TfrmPrnProgress::SetPosition(Integer Value) {
    if (Value == FPagePos) return;
    FPagePos = Value;
    // Page 3 of 12 appends " 3/12" to the message text.
    lblProgress->SetCaption(SPrintingReport() + u" " + IntToStr(FPagePos) + u"/" + IntToStr(FPageCount));
}

void TfrmPrnProgress::Dispatch(TMessage& Message) {
    if (Message.Msg == CM_BEFOREMODAL) {
        if (OnBeforeModal) OnBeforeModal(this);
        return;
    }
    TForm::Dispatch(Message);
}

void TfrmPrnProgress::DoClose(TCloseAction& Action) {
    Action = caFree;
    // A print started after this one closes gets a window of its own.
    if (GProgress == this) GProgress = nullptr;
    TForm::DoClose(Action);
}

void TfrmPrnProgress::DoShow() {
    lblProgress->Repaint();
    TForm::DoShow();
}

void TfrmPrnProgress::btnCancelClick(TObject*) {
    // Only sets a flag; a single print takes precedence over a composite one.
    if (FPrint) FPrint->Terminated = true;
    else if (FCompositePrint) FCompositePrint->SetTerminated(true);
    SetModalResult(mrCancel);
}

}  // namespace tarvex
