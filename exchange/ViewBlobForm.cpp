/*
 * Runs a small tool window that shows one database field as a picture or a memo, loads a file into
 * that field and saves its content to a file. The constructor builds four stacked controls and two
 * popup menus, and Clear puts all of it back to the empty state. Loading and saving both work on
 * FField, so nothing happens while it is null. A load posts the record and then has the owning
 * grid show the field again. A save looks at the bytes of the field to find the kind of picture,
 * and converts it when the chosen extension asks for another kind.
 */
#include "ViewBlobForm.h"

#include <memory>

#include "../cells/RyxConsts.h"
#include "../gif/GIFImage.h"
#include "../grid/GridExchangePart.h"
#include "../grid/RyxGrid.h"
#include "../platform/db/DBCtrls.h"
#include "../platform/db/DataSet.h"
#include "../platform/db/Field.h"
#include "../platform/metafile/MetafileEn.h"
#include "../platform/rtl/Files.h"
#include "../platform/rtl/Streams.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/MessageBox.h"
#include "../platform/user/WindowStyles.h"
#include "../platform/vcl/Dialogs.h"
#include "../platform/vcl/ExtCtrls.h"
#include "../platform/vcl/Graphics.h"
#include "../platform/vcl/Menus.h"
#include "../platform/vcl/Pictures.h"

namespace tarvex {

// The destructor resets this when it points at the form going away, so the pointer does not
// outlive that form.
TfrmViewBlob* frmViewBlob = nullptr;

namespace {

// The window of the owner control, taken before the viewer's own window is made.
HWND OwnerHandle(TComponent* AOwner) {
    // An owner that is null or has no window gives null, and CreateParams then leaves the default
    // parent in place.
    auto* w = dynamic_cast<TWinControl*>(AOwner);
    return w ? w->GetHandle() : nullptr;
}

// The menu owns the item, so callers keep the pointer without deleting it. Items appear in the
// order of the calls, and a separator passes "-" with a null handler.
TMenuItem* AddItem(TPopupMenu* Menu, const WideString& Caption, TNotifyEvent OnClick) {
    auto* item = new TMenuItem(Menu);
    item->SetCaption(Caption);
    item->OnClick = std::move(OnClick);
    Menu->GetItems()->Add(item);
    return item;
}

// Ext must come in lower case and with its dot: ".jpg" matches, ".JPG" and "jpg" do not. Callers
// put the extension through LowerCase first.
bool IsPictureExtension(const WideString& Ext) {
    return Ext == u".jpg" || Ext == u".jpeg" || Ext == u".bmp" || Ext == u".gif" || Ext == u".emf" || Ext == u".wmf";
}

// Null stands for every case with no record to work on: no field, no dataset, a closed dataset or
// an empty one.
TDataSet* ActiveWithRecords(TField* Field) {
    TDataSet* ds = Field ? Field->GetDataSet() : nullptr;
    return ds && ds->GetActive() && !ds->IsEmpty() ? ds : nullptr;
}

// A bitmap written as the kind of the extension: a GIF or JPEG picture made from it, or a
// metafile that draws it.
void SaveBitmapAs(TBitmap* Bmp, const WideString& FileName, const WideString& Ext) {
    if (Ext == u".bmp") {
        Bmp->SaveToFile(FileName);
    } else if (Ext == u".gif") {
        TGIFImage gif;
        gif.Assign(Bmp);
        gif.SaveToFile(FileName);
    } else if (Ext == u".jpg" || Ext == u".jpeg") {
        TJPEGImage jpeg;
        jpeg.Assign(Bmp);
        jpeg.SaveToFile(FileName);
    } else {
        // What is left here is .emf or .wmf, since SaveField lets only picture extensions through.
        TMetafileEn meta;
        meta.SetWidth(Bmp->GetWidth());
        meta.SetHeight(Bmp->GetHeight());
        {
            // The inner block ends the canvas before the save, because the drawing reaches the
            // metafile when its canvas is destroyed.
            TMetafileCanvasEn canvas(&meta, nullptr);
            canvas.Draw(0, 0, Bmp);
        }
        meta.SaveToFile(FileName);
    }
}

}  // namespace

TfrmViewBlob::TfrmViewBlob(TComponent* AOwner) : TForm(AOwner), AHandle(OwnerHandle(AOwner)) {
    SetBorderStyle(bsSizeToolWin);
    SetColor(clWhite);
    SetBounds(0, 0, 285, 199);

    pmenBlob = new TPopupMenu(this);
    menLoadImage = AddItem(pmenBlob, WideString(), [this](TObject* S) { menLoadImageClick(S); });
    N1 = AddItem(pmenBlob, u"-", nullptr);
    menSaveImage = AddItem(pmenBlob, WideString(), [this](TObject* S) { menSaveImageClick(S); });
    pmenImage = new TPopupMenu(this);
    menLImg = AddItem(pmenImage, WideString(), [this](TObject* S) { menLImgClick(S); });
    MenuItem2 = AddItem(pmenImage, u"-", nullptr);
    menSImg = AddItem(pmenImage, WideString(), [this](TObject* S) { menSImgClick(S); });

    dlgOpenBlob = new TOpenDialog(this);
    dlgOpenBlob->SetFilter(
        u"All Image File(*.jpg,*.jpeg,*.bmp,*.gif,*.emf,*.wmf)|*.jpg;*.jpeg;*.bmp;*.gif;*.emf;*.wmf|"
        u"JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|"
        u"GIF Image (*.gif)|*.gif|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf|All (*.*)|*.*");
    dlgSaveImage = new TSaveDialog(this);
    dlgSaveImage->SetFilter(
        u"JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|"
        u"CompuServe GIF Image (*.gif)|*.gif|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf|"
        u"All (*.*)|*.*");

    DBImage1 = new TDBImage(this);
    DBMemo1 = new TDBMemo(this);
    Image1 = new TImage(this);
    Panel1 = new TPanel(this);
    // All four fill the same client area, so only one should be visible at a time; Clear hides
    // them all before another is shown.
    for (TControl* c : std::initializer_list<TControl*>{DBImage1, DBMemo1, Image1, Panel1}) {
        c->SetParent(this);
        c->SetAlign(alClient);
    }
    DBImage1->SetPopupMenu(pmenBlob);
    DBImage1->OnDblClick = [this](TObject* S) { menLoadImageClick(S); };
    DBMemo1->SetScrollBars(ssVertical);
    DBMemo1->SetWantTabs(true);
    Image1->SetPopupMenu(pmenImage);
    Image1->SetColor(clWhite);
    Image1->OnDblClick = [this](TObject* S) { menLImgClick(S); };
    Panel1->SetColor(clWhite);
    Panel1->SetBevelOuter(bvNone);
    Panel1->SetPopupMenu(pmenImage);
    // Comes last because it sets captions on the menu items and, through Clear, touches every
    // control made above.
    FormCreate();
}

TfrmViewBlob::~TfrmViewBlob() {
    if (frmViewBlob == this) frmViewBlob = nullptr;
}

void TfrmViewBlob::FormCreate() {
    menLoadImage->SetCaption(SLoadFromFileMenuCaption());
    menLImg->SetCaption(SLoadFromFileMenuCaption());
    menSaveImage->SetCaption(SSaveToFileMenuCaption());
    menSImg->SetCaption(SSaveToFileMenuCaption());
    Clear();
}

// With FField null, the load and save commands return at their first check, so a cleared form can
// keep its menus.
void TfrmViewBlob::Clear() {
    FField = nullptr;
    DBImage1->SetDataField(WideString());
    DBImage1->SetDataSource(nullptr);
    DBMemo1->SetDataField(WideString());
    DBMemo1->SetDataSource(nullptr);
    DBMemo1->SetVisible(false);
    DBImage1->SetVisible(false);
    Image1->SetVisible(false);
    // A hidden animation has nothing to play for.
    Image1->GetPicture()->SetGraphic(nullptr);
    Panel1->SetVisible(false);
    SetCaption(WideString());
}

void TfrmViewBlob::CreateParams(TCreateParams& Params) {
    TForm::CreateParams(Params);
    // For a top-level window this is the owner window: the viewer stays above it and is not
    // clipped to it.
    if (AHandle) Params.WndParent = AHandle;
}

void TfrmViewBlob::DoClose(TCloseAction& Action) {
    TForm::DoClose(Action);
    // Set after the base call, so it overrides whatever action was chosen there: closing hides the
    // form and keeps it for the next showing.
    Action = caHide;
}

int TfrmViewBlob::MessageBox(const WideString& Text, const WideString& Caption, UINT Flags) {
    // Asking for the handle would create the window, so a form without one shows the message with
    // no owner.
    return tarvex::MessageBox(HandleAllocated() ? GetHandle() : nullptr, Text, Caption, Flags);
}

bool TfrmViewBlob::FieldReady() const {
    TDataSet* ds = ActiveWithRecords(FField);
    return ds && ds->GetCanModify() && FField->GetCanModify();
}

void TfrmViewBlob::menLoadImageClick(TObject*) { LoadField(false); }
void TfrmViewBlob::menLImgClick(TObject*) { LoadField(true); }
void TfrmViewBlob::menSaveImageClick(TObject*) { SaveFieldAs(true); }
void TfrmViewBlob::menSImgClick(TObject*) { SaveFieldAs(false); }

void TfrmViewBlob::LoadField(bool BlobOnly) {
    if (!FieldReady()) return;
    auto* blob = dynamic_cast<TBlobField*>(FField);
    if (BlobOnly && !blob) return;
    if (!dlgOpenBlob->Execute()) return;
    const WideString name = dlgOpenBlob->GetFileName();
    if (!FileExists(name)) return;
    auto* graphic = dynamic_cast<TGraphicField*>(FField);
    if (graphic) {
        // Only a graphic field demands a bitmap; other blob fields take any file. The stream
        // closes with this block, before LoadFromFile opens the file again.
        TFileStream fs(name, fmOpenRead | fmShareDenyNone);
        if (!TCustomRyxGrid::IsBitmap(&fs)) {
            MessageBox(u"Invalid format type for " + GetCaption(), SErrorCaption(), MB_ICONINFORMATION);
            return;
        }
    }
    TDataSet* ds = FField->GetDataSet();
    ds->Edit();
    if (blob) blob->LoadFromFile(name);
    ds->Post();
    // The plain image shows a copy: it is read again from the field.
    if (auto* grid = dynamic_cast<TCustomRyxGrid*>(GetOwner())) grid->ExchangePart().ShowBlob();
}

void TfrmViewBlob::SaveFieldAs(bool GraphicOnly) {
    if (!ActiveWithRecords(FField)) return;
    if (GraphicOnly ? !dynamic_cast<TGraphicField*>(FField) : !dynamic_cast<TBlobField*>(FField)) return;
    if (!dlgSaveImage->Execute()) return;
    WideString name = dlgSaveImage->GetFileName();
    if (!IsPictureExtension(LowerCase(ExtractFileExt(name)))) {
        static const char16_t* const byFilter[] = {u".jpg", u".jpeg", u".bmp", u".gif", u".emf", u".wmf"};
        // The filter index counts from 1 and byFilter must keep the order of the dialog's filter.
        // With index 3, "photo" becomes "photo.bmp" and "photo.txt" becomes "photo.txt.bmp". Index
        // 7, all files, leaves the name alone, and SaveField then writes the raw bytes.
        const int i = dlgSaveImage->GetFilterIndex();
        if (i >= 1 && i <= 6) name += byFilter[i - 1];
    }
    SaveField(FField, name);
}

void TfrmViewBlob::SaveField(TField* Field, const WideString& FileName) {
    auto* blob = dynamic_cast<TBlobField*>(Field);
    if (!blob) return;
    const WideString ext = LowerCase(ExtractFileExt(FileName));
    const std::string bytes = blob->GetBlobData();
    // Without a picture extension there is no format to convert to, and without bytes nothing to
    // convert, so the field writes itself as it is.
    if (!IsPictureExtension(ext) || bytes.empty()) {
        blob->SaveToFile(FileName);
        return;
    }
    TMemoryStream ms;
    ms.WriteBuffer(bytes.data(), Integer(bytes.size()));
    std::unique_ptr<TBitmap> bmp;
    // A JPEG or GIF that fails to load is written as its bytes; one that fails after its
    // bitmap was made goes on as that bitmap.
    auto viaPicture = [&](auto& Picture, bool Same) {
        try {
            // Writing the bytes left the position at the end, so the stream is rewound before the
            // picture reads it.
            ms.SetPosition(0);
            Picture.LoadFromStream(&ms);
            // True means the file is written and SaveField is done. False means bmp holds the
            // picture, to be written by SaveBitmapAs.
            if (Same) {
                Picture.SaveToFile(FileName);
                return true;
            }
            bmp = std::make_unique<TBitmap>();
            bmp->Assign(&Picture);
        } catch (const Exception&) {
            if (!bmp) {
                blob->SaveToFile(FileName);
                return true;
            }
        }
        return false;
    };
    // The content decides the branch, not the file name: JPEG bytes saved as "a.gif" are decoded
    // as JPEG, turned into a bitmap and written as a GIF.
    if (TCustomRyxGrid::IsJpegImage(&ms)) {
        TJPEGImage jpeg;
        if (viaPicture(jpeg, ext == u".jpg" || ext == u".jpeg")) return;
    } else if (TCustomRyxGrid::IsGifImage(&ms)) {
        TGIFImage gif;
        if (viaPicture(gif, ext == u".gif")) return;
    } else if (TCustomRyxGrid::IsEmfImage(&ms) || TCustomRyxGrid::IsWmfImage(&ms)) {
        TMetafileEn meta;
        try {
            ms.SetPosition(0);
            meta.LoadFromStream(&ms);
        } catch (const Exception&) {
            blob->SaveToFile(FileName);
            return;
        }
        if (ext == u".emf" || ext == u".wmf") {
            meta.SaveToFile(FileName);
            return;
        }
        bmp = std::make_unique<TBitmap>();
        // The bitmap takes the metafile's size before the drawing, as a new one has no area to
        // draw on.
        bmp->SetSize(meta.GetWidth(), meta.GetHeight());
        bmp->GetCanvas()->Draw(0, 0, &meta);
    } else if (TCustomRyxGrid::IsParadoxGraphic(Field) || TCustomRyxGrid::IsBitmap(&ms)) {
        bmp = std::make_unique<TBitmap>();
        try {
            bmp->Assign(Field);
        } catch (const Exception&) {
            return;
        }
        if (ext == u".bmp") {
            bmp->SaveToFile(FileName);
            return;
        }
    } else {
        // Bytes of no known picture kind go out unchanged, even under a picture extension.
        blob->SaveToFile(FileName);
        return;
    }
    // Reached only with bmp set and a target that differs from the stored kind, such as a metafile
    // saved as .jpg or a bitmap saved as .gif.
    SaveBitmapAs(bmp.get(), FileName, ext);
}

}  // namespace tarvex
