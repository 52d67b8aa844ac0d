/*
 * Lets the user view, load, save or clear a picture in a modal dialog, and takes the result back
 * only on OK. The dialog works on a picture of its own: Execute fills it from the editor's picture
 * before showing the dialog and assigns it back after mrOk, so Cancel changes nothing. Load and
 * Clear alter that working picture, then repaint the preview and set the buttons to match. Execute
 * sets up the file dialogs again on each call, because saving narrows the save dialog to one
 * format.
 */
#include "PictureEditor.h"

#include "../cells/RyxConsts.h"
#include "../platform/rtl/RtlMath.h"
#include "../platform/vcl/Containers.h"
#include "../platform/vcl/DialogLayout.h"
#include "../platform/vcl/ExtCtrls.h"
#include "../platform/vcl/ExtDlgs.h"
#include "../platform/vcl/Pictures.h"
#include "../platform/vcl/StdCtrls.h"

namespace tarvex {

namespace {

// A graphic object can exist and still hold no image, so both are tested, the null pointer first.
bool HasPicture(const TPicture* P) { return P->GetGraphic() && !P->GetGraphic()->GetEmpty(); }

}  // namespace

// --- TPictureEditorDlg --------------------------------------------------------------------------

TPictureEditorDlg::TPictureEditorDlg(TComponent* AOwner) : TForm(AOwner), Pic(std::make_unique<TPicture>()) {
    DialogForm(this, 357, 306);
    SetPosition(poScreenCenter);
    OKButton = AddButton(this, 274, 12, true, mrOk);
    CancelButton = AddButton(this, 274, 41, false, mrCancel);
    GroupBox1 = Place<TGroupBox>(this, 10, 7, 255, 288);
    ImagePanel = Place<TPanel>(this, GroupBox1, 10, 16, 235, 235);
    // A sunken edge and a five-pixel border round the 221 x 221 preview.
    ImagePanel->SetBevelOuter(bvLowered);
    ImagePanel->SetBevelInner(bvLowered);
    ImagePanel->SetColor(clWindow);
    Load = Place<TButton>(this, GroupBox1, 10, 257, 75, 23);
    Save = Place<TButton>(this, GroupBox1, 90, 257, 75, 23);
    Clear = Place<TButton>(this, GroupBox1, 170, 257, 75, 23);
    Load->OnClick = [this](TObject* S) { LoadClick(S); };
    Save->OnClick = [this](TObject* S) { SaveClick(S); };
    Clear->OnClick = [this](TObject* S) { ClearClick(S); };
    // Inset by 7 on each side of the 235-pixel panel: 235 - 2 * 7 = 221.
    ImagePaintBox = Place<TPaintBox>(this, ImagePanel, 7, 7, 221, 221);
    ImagePaintBox->OnPaint = [this](TObject* S) { ImagePaintBoxPaint(S); };
    OpenDialog = new TOpenPictureDialog(this);
    SaveDialog = new TSavePictureDialog(this);
    Save->SetEnabled(false);
    Load->SetCaption(SPicLoad());
    Save->SetCaption(SPicSave());
    Clear->SetCaption(SPicClear());
    OKButton->SetCaption(SOK());
    CancelButton->SetCaption(SCancel());
    SetCaption(SPicEditor());
    DialogFont(this, SPicFormFontName(), SPicFormFontSize());
    SetActiveControl(OKButton);
}

// Defined here, where Pictures.h is included, because destroying the unique_ptr needs the complete
// TPicture.
TPictureEditorDlg::~TPictureEditorDlg() = default;

void TPictureEditorDlg::UpdateButtons() {
    Save->SetEnabled(HasPicture(Pic.get()));
    Clear->SetEnabled(HasPicture(Pic.get()));
}

void TPictureEditorDlg::LoadClick(TObject*) {
    OpenDialog->SetTitle(SLoadPictureTitle());
    if (!OpenDialog->Execute()) return;
    // A file that cannot be read raises here and leaves the picture as it was.
    Pic->LoadFromFile(OpenDialog->GetFileName());
    ImagePaintBox->Invalidate();
    UpdateButtons();
}

void TPictureEditorDlg::SaveClick(TObject*) {
    TGraphic* g = Pic->GetGraphic();
    if (!g) return;
    SaveDialog->SetTitle(SSavePictureTitle());
    // A picture is saved in its own format only.
    SaveDialog->SetDefaultExt(TPicture::GraphicExtension(g->ClassType()));
    SaveDialog->SetFilter(TPicture::GraphicFilter(g->ClassType()));
    if (SaveDialog->Execute()) Pic->SaveToFile(SaveDialog->GetFileName());
}

void TPictureEditorDlg::ClearClick(TObject*) {
    // With no graphic left HasPicture would be false, so both buttons are switched off directly.
    Pic->SetGraphic(nullptr);
    ImagePaintBox->Invalidate();
    Save->SetEnabled(false);
    Clear->SetEnabled(false);
}

// A picture that fits is centred at its own size: 100 x 50 in the 221 x 221 box is offset by 60
// and 85. A larger one is scaled along its longer side: 442 x 100 becomes 221 x 50. Comparing w
// with h is enough to choose that side only because the box is square.
TRect TPictureEditorDlg::PreviewRect() const {
    TRect r = ImagePaintBox->GetClientRect();
    const int w = Pic->GetWidth(), h = Pic->GetHeight();
    if (w <= 0 || h <= 0) return TRect{0, 0, 0, 0};
    if (w > r.Width() || h > r.Height()) {
        // Scaled into the box, keeping its shape, from the top left corner.
        if (w > h) r.Bottom = r.Top + MulDiv(h, r.Width(), w);
        else r.Right = r.Left + MulDiv(w, r.Height(), h);
        return r;
    }
    const int x = r.Left + (r.Width() - w) / 2, y = r.Top + (r.Height() - h) / 2;
    return TRect{x, y, x + w, y + h};
}

void TPictureEditorDlg::ImagePaintBoxPaint(TObject*) {
    TCanvas* c = ImagePaintBox->GetCanvas();
    c->GetBrush()->SetColor(ImagePaintBox->GetColor());
    const TRect r = PreviewRect();
    // Covers the empty picture and one so narrow that its scaled width rounds to 0, such as 1 x
    // 1000.
    if (r.Width() <= 0) return;
    if (r.Width() == Pic->GetWidth() && r.Height() == Pic->GetHeight()) c->Draw(r.Left, r.Top, Pic->GetGraphic());
    else c->StretchDraw(r, Pic->GetGraphic());
}

// --- TPictureEditor -----------------------------------------------------------------------------

TPictureEditor::TPictureEditor(TComponent* AOwner)
    : TComponent(AOwner), FGraphicClass(GraphicClassOf<TGraphic>()), FPicture(std::make_unique<TPicture>()),
      FPicDlg(new TPictureEditorDlg(this)) {}

TPictureEditor::~TPictureEditor() = default;

// Assigns into the editor's own TPicture instead of adopting the pointer, so Value stays the
// caller's and pointers from GetPicture remain valid.
void TPictureEditor::SetPicture(TPicture* Value) { FPicture->Assign(Value); }

bool TPictureEditor::Execute() {
    FPicDlg->Pic->Assign(FPicture.get());
    // The file dialogs offer no Help: the picture dialog has no topic for them to open.
    for (TOpenDialog* d : {static_cast<TOpenDialog*>(FPicDlg->OpenDialog), static_cast<TOpenDialog*>(FPicDlg->SaveDialog)}) {
        d->SetOptions(TOpenOptions{ofHideReadOnly, ofFileMustExist});
        d->SetDefaultExt(TPicture::GraphicExtension(FGraphicClass));
        d->SetFilter(TPicture::GraphicFilter(FGraphicClass));
    }
    // Saving must be free to name a new file, and asks before it replaces one.
    FPicDlg->SaveDialog->SetOptions(TOpenOptions{ofHideReadOnly, ofOverwritePrompt});
    // The assignment above bypassed LoadClick and ClearClick, so the buttons must be matched to
    // the new picture before the dialog shows.
    FPicDlg->UpdateButtons();
    const bool ok = FPicDlg->ShowModal() == mrOk;
    if (ok) FPicture->Assign(FPicDlg->Pic.get());
    return ok;
}

}  // namespace tarvex
