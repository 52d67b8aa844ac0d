// The BLOB viewer: one small tool window beside the grid that shows the BLOB field of the
// focused cell (a picture field with a graphic header in a data-aware image, a memo in a
// data-aware memo, any other picture in a plain image, a note otherwise), and loads a
// picture file into the field or saves the field as a picture file by its extension.
#pragma once

#include "../platform/vcl/Forms.h"

namespace tarvex {

class TDBImage;
class TDBMemo;
class TField;
class TImage;
class TMenuItem;
class TOpenDialog;
class TPanel;
class TPopupMenu;
class TSaveDialog;
class TStream;

class TfrmViewBlob : public TForm {
public:
    // The owner must be a windowed control: its window owns the viewer's, so the viewer
    // stays above it.
    explicit TfrmViewBlob(TComponent* AOwner);
    ~TfrmViewBlob() override;

    TDBImage* DBImage1 = nullptr;
    TDBMemo* DBMemo1 = nullptr;
    TImage* Image1 = nullptr;
    TPanel* Panel1 = nullptr;
    TPopupMenu* pmenBlob = nullptr;
    TMenuItem* menLoadImage = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* menSaveImage = nullptr;
    TPopupMenu* pmenImage = nullptr;
    TMenuItem* menLImg = nullptr;
    TMenuItem* MenuItem2 = nullptr;
    TMenuItem* menSImg = nullptr;
    TOpenDialog* dlgOpenBlob = nullptr;
    TSaveDialog* dlgSaveImage = nullptr;

    TField* FField = nullptr;   // the field shown; nil when none
    HWND AHandle = nullptr;     // the owner control's window

    // The data-aware children unbound and everything hidden, the caption empty.
    void Clear();
    // A box owned by the viewer's window.
    int MessageBox(const WideString& Text, const WideString& Caption, UINT Flags);
    // Writes the field's content as the picture kind of FileName's extension (converting
    // when needed); raw bytes for any other extension or content.
    static void SaveField(TField* Field, const WideString& FileName);

    void menLoadImageClick(TObject* Sender);
    void menLImgClick(TObject* Sender);
    void menSaveImageClick(TObject* Sender);
    void menSImgClick(TObject* Sender);

protected:
    void CreateParams(TCreateParams& Params) override;
    void DoClose(TCloseAction& Action) override;

private:
    void FormCreate();
    // Both load commands: the chosen file into the field; a graphic field takes bitmaps only.
    void LoadField(bool BlobOnly);
    void SaveFieldAs(bool GraphicOnly);
    bool FieldReady() const;
};

// The one viewer; nil until a grid first needs it, and again once it is freed.
extern TfrmViewBlob* frmViewBlob;

}  // namespace tarvex
