// The designer's picture editor: TPictureEditor holds the picture being edited; Execute shows
// TPictureEditorDlg (a preview with Load, Save and Clear) and on OK takes its picture back.
#pragma once

#include <memory>

#include "../platform/vcl/Forms.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

class TButton;
class TGroupBox;
class TPanel;
class TPaintBox;
class TPicture;
class TOpenPictureDialog;
class TSavePictureDialog;

class TPictureEditorDlg : public TForm {
public:
    explicit TPictureEditorDlg(TComponent* AOwner);
    ~TPictureEditorDlg() override;

    TButton* OKButton;
    TButton* CancelButton;
    TGroupBox* GroupBox1;
    TPanel* ImagePanel;
    TButton* Load;
    TButton* Save;
    TButton* Clear;
    TPaintBox* ImagePaintBox;
    std::unique_ptr<TPicture> Pic;
    TOpenPictureDialog* OpenDialog;
    TSavePictureDialog* SaveDialog;

    void LoadClick(TObject* Sender);
    void SaveClick(TObject* Sender);
    void ClearClick(TObject* Sender);
    void ImagePaintBoxPaint(TObject* Sender);
    // Where the preview draws the picture in the paint box; empty for an empty picture.
    TRect PreviewRect() const;
    // Save and Clear are enabled exactly while the picture is not empty.
    void UpdateButtons();
};

class TPictureEditor : public TComponent {
public:
    explicit TPictureEditor(TComponent* AOwner);
    ~TPictureEditor() override;
    TGraphicClass GetGraphicClass() const { return FGraphicClass; }
    void SetGraphicClass(TGraphicClass Value) { FGraphicClass = Value; }
    TPicture* GetPicture() const { return FPicture.get(); }
    void SetPicture(TPicture* Value);
    TPictureEditorDlg* GetDialog() const { return FPicDlg; }
    // Shows the dialog on a copy of Picture; true (and the copy taken back) on OK.
    bool Execute();

private:
    TGraphicClass FGraphicClass;
    std::unique_ptr<TPicture> FPicture;
    TPictureEditorDlg* FPicDlg;
};

}  // namespace tarvex
