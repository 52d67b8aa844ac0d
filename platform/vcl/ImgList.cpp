// Image lists and their change links.
#include "ImgList.h"

#include <algorithm>

namespace tarvex {

TChangeLink::~TChangeLink() {
    // The list holds bare pointers to its links, so a dying link has to leave it first.
    if (FSender) FSender->UnRegisterChanges(this);
}

void TChangeLink::Change() {
    if (OnChange) OnChange(FSender);
}

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::~TCustomImageList() {
    // Links can outlive the list; with the sender cleared, their destructors do not call into a
    // destroyed list.
    for (TChangeLink* link : FClients) link->SetSender(nullptr);
    FClients.clear();
}

void TCustomImageList::SetWidth(int Value) {
    if (Value < 1 || Value == FWidth) return;
    FWidth = Value;
    // A new size empties the list, so indexes held by controls stop being valid.
    Clear();
}

void TCustomImageList::SetHeight(int Value) {
    if (Value < 1 || Value == FHeight) return;
    FHeight = Value;
    Clear();
}

int TCustomImageList::Add(TBitmap* Image) {
    auto copy = std::make_unique<TBitmap>();
    // A null Image still adds an empty bitmap and takes up an index.
    if (Image) copy->Assign(Image);
    FImages.push_back(std::move(copy));
    Change();
    return GetCount() - 1;
}

void TCustomImageList::Delete(int Index) {
    if (Index < 0 || Index >= GetCount()) return;
    // Later pictures move down: after deleting 1 of 0, 1, 2, the old 2 is found at 1.
    FImages.erase(FImages.begin() + Index);
    Change();
}

void TCustomImageList::Clear() {
    if (FImages.empty()) return;
    FImages.clear();
    Change();
}

TBitmap* TCustomImageList::GetBitmap(int Index) const {
    if (Index < 0 || Index >= GetCount()) return nullptr;
    return FImages[static_cast<size_t>(Index)].get();
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index) {
    TBitmap* b = GetBitmap(Index);
    if (!Canvas || !b) return;
    Canvas->StretchDraw(Bounds(X, Y, FWidth, FHeight), b);
}

void TCustomImageList::RegisterChanges(TChangeLink* Value) {
    if (!Value || std::find(FClients.begin(), FClients.end(), Value) != FClients.end()) return;
    // A link belongs to one list at a time. Leaving the old list clears the sender, so the new one
    // is set afterwards.
    if (Value->GetSender() && Value->GetSender() != this) Value->GetSender()->UnRegisterChanges(Value);
    Value->SetSender(this);
    FClients.push_back(Value);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Value) {
    auto it = std::find(FClients.begin(), FClients.end(), Value);
    if (it == FClients.end()) return;
    FClients.erase(it);
    Value->SetSender(nullptr);
}

void TCustomImageList::Change() {
    // Walks a copy, since a handler may register or unregister links and so alter FClients.
    for (TChangeLink* link : std::vector<TChangeLink*>(FClients)) link->Change();
    if (OnChange) OnChange(this);
}

}  // namespace tarvex
