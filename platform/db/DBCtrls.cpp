/*
 * Keeps an image and a memo in step with one field of the current record. Each control owns a
 * field data link that holds the source and the field name, and the link's OnDataChange makes the
 * control read the field again. The image only reads; the memo also sends typed text back through
 * OnUpdateData. Both register with their source for free notification and detach from it when it
 * is freed.
 */
#include "DBCtrls.h"

#include "DataLink.h"
#include "DataSource.h"
#include "Field.h"
#include "../rtl/Restore.h"
#include "../vcl/Graphics.h"
#include "../vcl/Pictures.h"

namespace tarvex {

namespace {

// The link moved to another source; the control hears when a source it uses is freed.
void Rebind(TComponent* Control, TFieldDataLink* Link, TDataSource* Value) {
    // The old source has to be asked for before the link moves on, since the link is where it is
    // remembered.
    if (TDataSource* old = Link->GetDataSource()) old->RemoveFreeNotification(Control);
    Link->SetDataSource(Value);
    if (Value) Value->FreeNotification(Control);
}

bool IsSourceFreed(const TFieldDataLink* Link, TComponent* AComponent, TOperation Operation) {
    return Operation == opRemove && Link && AComponent == Link->GetDataSource();
}

}  // namespace

// --- Image -------------------------------------------------------------------------------------------

TDBImage::TDBImage(TComponent* AOwner)
    : TCustomControl(AOwner), FDataLink(std::make_unique<TFieldDataLink>()), FPicture(std::make_unique<TPicture>()) {
    FWidth = 105;
    FHeight = 105;
    FColor = clWindow;
    FDataLink->SetControl(this);
    FDataLink->OnDataChange = [this](TObject*) { LoadPicture(); };
    FPicture->OnChange = [this](TObject*) {
        if (HandleAllocated()) Invalidate();
    };
}

TDBImage::~TDBImage() {
    // The callbacks capture this, so they are cleared before the link is detached; otherwise
    // detaching could call LoadPicture() on a control that is being destroyed.
    FPicture->OnChange = nullptr;
    FDataLink->OnDataChange = nullptr;
    FDataLink->SetDataSource(nullptr);
}

TDataSource* TDBImage::GetDataSource() const { return FDataLink->GetDataSource(); }

void TDBImage::SetDataSource(TDataSource* Value) {
    Rebind(this, FDataLink.get(), Value);
    LoadPicture();
}

const WideString& TDBImage::GetDataField() const { return FDataLink->GetFieldName(); }

void TDBImage::SetDataField(const WideString& Value) {
    FDataLink->SetFieldName(Value);
    LoadPicture();
}

TField* TDBImage::GetField() const { return FDataLink->GetField(); }

void TDBImage::SetStretch(bool Value) {
    if (FStretch == Value) return;
    FStretch = Value;
    Invalidate();
}

// Content that is no picture shows nothing.
void TDBImage::LoadPicture() {
    // A field that is not a BLOB field fails the cast and is treated like a missing one: the
    // picture is cleared.
    auto* f = dynamic_cast<TBlobField*>(FDataLink->GetField());
    if (!f || !FDataLink->GetActive()) {
        FPicture->SetGraphic(nullptr);
        return;
    }
    try {
        FPicture->Assign(f);
    } catch (const Exception&) {
        FPicture->SetGraphic(nullptr);
    }
}

void TDBImage::Paint() {
    TCanvas* c = GetCanvas();
    c->GetBrush()->SetColor(FColor);
    c->FillRect(GetClientRect());
    TGraphic* g = FPicture->GetGraphic();
    if (!g || g->GetEmpty()) return;
    // Unstretched, the picture keeps its own size at the top left. Stretched, it fills the client
    // area without keeping its proportions: 200 by 100 becomes 105 by 105 in a client area of that
    // size.
    c->StretchDraw(FStretch ? GetClientRect() : TRect{0, 0, g->GetWidth(), g->GetHeight()}, g);
}

void TDBImage::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (IsSourceFreed(FDataLink.get(), AComponent, Operation)) SetDataSource(nullptr);
}

// --- Memo --------------------------------------------------------------------------------------------

TDBMemo::TDBMemo(TComponent* AOwner) : TCustomMemo(AOwner), FDataLink(std::make_unique<TFieldDataLink>()) {
    FDataLink->SetControl(this);
    FDataLink->OnDataChange = [this](TObject*) { DataChange(); };
    FDataLink->OnUpdateData = [this](TObject*) {
        if (TField* f = FDataLink->GetField()) f->SetAsString(GetText());
    };
}

TDBMemo::~TDBMemo() {
    FDataLink->OnDataChange = nullptr;
    FDataLink->OnUpdateData = nullptr;
    FDataLink->SetDataSource(nullptr);
}

TDataSource* TDBMemo::GetDataSource() const { return FDataLink->GetDataSource(); }

void TDBMemo::SetDataSource(TDataSource* Value) {
    Rebind(this, FDataLink.get(), Value);
    DataChange();
}

const WideString& TDBMemo::GetDataField() const { return FDataLink->GetFieldName(); }

void TDBMemo::SetDataField(const WideString& Value) {
    FDataLink->SetFieldName(Value);
    DataChange();
}

TField* TDBMemo::GetField() const { return FDataLink->GetField(); }

void TDBMemo::DataChange() {
    // SetText() can lead to Change(); the flag keeps that from being taken for typing, which would
    // put the record into edit mode just by showing it.
    TRestore<bool> loading(FLoading, true);
    TField* f = FDataLink->GetField();
    SetText(f && FDataLink->GetActive() ? f->GetAsString() : WideString());
}

// A typed change puts the record into edit mode; the text goes into the field when the
// record is posted.
void TDBMemo::Change() {
    // The link is marked modified only once Edit() has succeeded. The inherited Change() runs in
    // either case, also while loading.
    if (!FLoading && FDataLink->GetField() && FDataLink->Edit()) FDataLink->Modified();
    TCustomMemo::Change();
}

void TDBMemo::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomMemo::Notification(AComponent, Operation);
    if (IsSourceFreed(FDataLink.get(), AComponent, Operation)) SetDataSource(nullptr);
}

}  // namespace tarvex
