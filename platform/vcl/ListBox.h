// The list box control over the standard list box window: items as a string list, one
// selected item, owner drawing through OnDrawItem and OnMeasureItem.
#pragma once

#include <memory>

#include "../rtl/StringList.h"
#include "Controls.h"
#include "Forms.h"

namespace tarvex {

enum TListBoxStyle : uint8_t { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual, lbVirtualOwnerDraw };

class TCustomListBox : public TWinControl {
public:
    explicit TCustomListBox(TComponent* AOwner);
    ~TCustomListBox() override;

    TStrings* GetItems() const { return FItems.get(); }
    void SetItems(TStrings* Value) { FItems->Assign(Value); }
    int GetItemIndex();
    void SetItemIndex(int Value);
    int GetCount() const { return FItems->GetCount(); }
    int GetItemHeight();
    void SetItemHeight(int Value);
    bool GetIntegralHeight() const { return FIntegralHeight; }
    void SetIntegralHeight(bool Value);
    TListBoxStyle GetStyle() const { return FStyle; }
    void SetStyle(TListBoxStyle Value);
    bool GetSorted() const { return FSorted; }
    void SetSorted(bool Value);
    TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    int GetTopIndex();
    void SetTopIndex(int Value);
    // The item at a client point; -1 when Existing and no item is there.
    int ItemAtPos(TPoint Pos, bool Existing);
    TRect ItemRect(int Index);
    void Clear() { FItems->Clear(); }
    // The canvas an owner-drawn item is drawn on while OnDrawItem runs.
    TCanvas* GetCanvas() const { return FCanvas.get(); }

    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void Dispatch(TMessage& Message) override;
    virtual void DrawItem(int Index, TRect Rect, TOwnerDrawState State);
    virtual void MeasureItem(int Index, int& Height);

    std::unique_ptr<TStrings> FItems;
    std::unique_ptr<TStringList> FSaveItems;   // the items while there is no window
    std::unique_ptr<TCanvas> FCanvas;
    std::unique_ptr<TBrush> FBrush;
    int FItemIndex = -1;                        // while there is no window
    int FItemHeight = 16;
    bool FIntegralHeight = false;
    TListBoxStyle FStyle = lbStandard;
    bool FSorted = false;
    TFormBorderStyle FBorderStyle = bsSingle;

    friend class TListBoxStrings;
};

class TListBox : public TCustomListBox {
public:
    using TCustomListBox::TCustomListBox;
};

}  // namespace tarvex
