// Image lists: a row of equally sized pictures that controls refer to by index, and the
// change link through which a control hears that the list changed.
#pragma once

#include <memory>
#include <vector>

#include "Component.h"
#include "Graphics.h"

namespace tarvex {

class TCustomImageList;

// A control's registration with an image list; the list calls Change on every edit.
class TChangeLink : public TObject {
public:
    TChangeLink() = default;
    ~TChangeLink() override;   // leaves the list it is registered with
    TChangeLink(const TChangeLink&) = delete;
    TChangeLink& operator=(const TChangeLink&) = delete;
    TCustomImageList* GetSender() const { return FSender; }
    void SetSender(TCustomImageList* Value) { FSender = Value; }
    virtual void Change();
    TNotifyEvent OnChange;

private:
    TCustomImageList* FSender = nullptr;
};

class TCustomImageList : public TComponent {
public:
    explicit TCustomImageList(TComponent* AOwner);
    ~TCustomImageList() override;

    int GetWidth() const { return FWidth; }
    void SetWidth(int Value);
    int GetHeight() const { return FHeight; }
    void SetHeight(int Value);
    int GetCount() const { return static_cast<int>(FImages.size()); }
    // A copy of Image; the index of the new picture.
    int Add(TBitmap* Image);
    void Delete(int Index);   // nothing for a bad index
    void Clear();
    TBitmap* GetBitmap(int Index) const;   // nil for a bad index
    // Image Index stretched to the list's size at X, Y; nothing for a bad index.
    void Draw(TCanvas* Canvas, int X, int Y, int Index);

    void RegisterChanges(TChangeLink* Value);
    void UnRegisterChanges(TChangeLink* Value);
    TNotifyEvent OnChange;

protected:
    virtual void Change();

private:
    int FWidth = 16;
    int FHeight = 16;
    std::vector<std::unique_ptr<TBitmap>> FImages;
    std::vector<TChangeLink*> FClients;
};

class TImageList : public TCustomImageList {
public:
    using TCustomImageList::TCustomImageList;
};

}  // namespace tarvex
