/*
 * Wraps the standard list box window and keeps its contents across window destruction. While a
 * window exists it holds the items, their objects and the selection, and the string list adapter
 * talks to it through messages; otherwise FSaveItems and FItemIndex hold them. DestroyWnd copies
 * the state out and CreateWnd puts it back, which lets the setters for creation-time styles simply
 * recreate the window. Notifications and owner-draw requests arrive in Dispatch, which turns them
 * into clicks and into DrawItem and MeasureItem calls.
 */
#include "ListBox.h"

#include "../user/ListBoxWindow.h"
#include "../user/User.h"

namespace tarvex {

// The items: the window's while it exists, else the saved list.
class TListBoxStrings : public TStrings {
public:
    explicit TListBoxStrings(TCustomListBox* ListBox) : FBox(ListBox) {}
    // Asks for the length first, as LB_GETTEXT does not check the buffer size. A negative length
    // means the index is bad. For "abc" n is 3, the buffer takes 4 characters with the terminator,
    // and the resize cuts it back to 3.
    WideString Get(Integer Index) const override {
        if (!FBox->HandleAllocated()) return FBox->FSaveItems->Get(Index);
        HWND h = FBox->GetHandle();
        LRESULT n = SendMessage(h, LB_GETTEXTLEN, WPARAM(Index), 0);
        if (n < 0) Error(u"List index out of bounds (%d)", Index);
        std::u16string buf(size_t(n) + 1, u'\0');
        SendMessage(h, LB_GETTEXT, WPARAM(Index), reinterpret_cast<LPARAM>(buf.data()));
        buf.resize(size_t(n));
        return buf;
    }
    Integer GetCount() const override {
        if (!FBox->HandleAllocated()) return FBox->FSaveItems->GetCount();
        return Integer(SendMessage(FBox->GetHandle(), LB_GETCOUNT, 0, 0));
    }
    TObject* GetObject(Integer Index) const override {
        if (!FBox->HandleAllocated()) return FBox->FSaveItems->GetObject(Index);
        // The item data slot of the window carries the object pointer, so the list box does not
        // own the object.
        return reinterpret_cast<TObject*>(SendMessage(FBox->GetHandle(), LB_GETITEMDATA, WPARAM(Index), 0));
    }
    void PutObject(Integer Index, TObject* AObject) override {
        if (!FBox->HandleAllocated()) {
            FBox->FSaveItems->PutObject(Index, AObject);
            return;
        }
        SendMessage(FBox->GetHandle(), LB_SETITEMDATA, WPARAM(Index), reinterpret_cast<LPARAM>(AObject));
    }
    void Clear() override {
        if (!FBox->HandleAllocated()) {
            FBox->FSaveItems->Clear();
            return;
        }
        SendMessage(FBox->GetHandle(), LB_RESETCONTENT, 0, 0);
    }
    void Delete(Integer Index) override {
        if (!FBox->HandleAllocated()) {
            FBox->FSaveItems->Delete(Index);
            return;
        }
        SendMessage(FBox->GetHandle(), LB_DELETESTRING, WPARAM(Index), 0);
    }
    void Insert(Integer Index, const WideString& S) override {
        if (!FBox->HandleAllocated()) {
            FBox->FSaveItems->Insert(Index, S);
            return;
        }
        SendMessage(FBox->GetHandle(), LB_INSERTSTRING, WPARAM(Index), reinterpret_cast<LPARAM>(S.c_str()));
    }
    Integer Add(const WideString& S) override {
        if (!FBox->HandleAllocated()) return FBox->FSaveItems->Add(S);
        return Integer(SendMessage(FBox->GetHandle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(S.c_str())));
    }

protected:
    // Holds back painting while many items change. Changes made with redraw off are not painted,
    // so the end of the update invalidates the whole control. Without a window there is nothing to
    // hold back.
    void SetUpdateState(bool Updating) override {
        if (FBox->HandleAllocated()) {
            SendMessage(FBox->GetHandle(), WM_SETREDRAW, Updating ? FALSE : TRUE, 0);
            if (!Updating) FBox->Invalidate();
        }
    }

private:
    // Not owned: the box owns this object through FItems.
    TCustomListBox* FBox;
};

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner),
      FItems(std::make_unique<TListBoxStrings>(this)),
      FSaveItems(std::make_unique<TStringList>()),
      FCanvas(std::make_unique<TCanvas>()),
      FBrush(std::make_unique<TBrush>()) {
    FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
    FWidth = 121;
    FHeight = 97;
    FTabStop = true;
    FParentColor = false;
    FColor = clWindow;
}

TCustomListBox::~TCustomListBox() = default;

// The styles chosen here are read when the window is created, which is why the setters of these
// fields call RecreateWnd.
void TCustomListBox::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, WC_LISTBOX);
    // LBS_HASSTRINGS makes an owner-drawn list keep its texts too, which Get and DestroyWnd rely
    // on; without LBS_NOTIFY the window would not report the selection changes and double clicks
    // that Dispatch handles.
    Params.Style |= WS_VSCROLL | LBS_HASSTRINGS | LBS_NOTIFY;
    if (FStyle == lbOwnerDrawFixed) Params.Style |= LBS_OWNERDRAWFIXED;
    else if (FStyle == lbOwnerDrawVariable) Params.Style |= LBS_OWNERDRAWVARIABLE;
    if (!FIntegralHeight) Params.Style |= LBS_NOINTEGRALHEIGHT;
    if (FSorted) Params.Style |= LBS_SORT;
    if (FBorderStyle == bsSingle) {
        if (FCtl3D) Params.ExStyle |= WS_EX_CLIENTEDGE;
        else Params.Style |= WS_BORDER;
    }
}

void TCustomListBox::CreateWnd() {
    TWinControl::CreateWnd();
    // Without a handle the saved items stay where they are.
    if (!FHandle) return;
    SendFont();
    if (FStyle != lbStandard) SendMessage(FHandle, LB_SETITEMHEIGHT, 0, FItemHeight);
    // Redraw is off during the refill, so the list is not repainted for each item.
    SendMessage(FHandle, WM_SETREDRAW, FALSE, 0);
    for (Integer i = 0; i < FSaveItems->GetCount(); ++i) {
        SendMessage(FHandle, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FSaveItems->Get(i).c_str()));
        if (TObject* o = FSaveItems->GetObject(i))
            SendMessage(FHandle, LB_SETITEMDATA, WPARAM(i), reinterpret_cast<LPARAM>(o));
    }
    SendMessage(FHandle, WM_SETREDRAW, TRUE, 0);
    // From here the window is the one holder of the items; a leftover copy would only go stale.
    FSaveItems->Clear();
    // Comes after the items, since an index can be selected only once its item exists; -1 leaves
    // nothing selected.
    SendMessage(FHandle, LB_SETCURSEL, WPARAM(FItemIndex), 0);
}

// Saves texts, objects and selection before the base class destroys the window, as they can't be
// read afterwards. FItems still reads from the window here because the handle is still allocated.
void TCustomListBox::DestroyWnd() {
    if (FHandle) {
        // Starts from an empty list so that nothing is saved twice.
        FSaveItems->Clear();
        const Integer n = Integer(SendMessage(FHandle, LB_GETCOUNT, 0, 0));
        for (Integer i = 0; i < n; ++i) {
            FSaveItems->AddObject(FItems->Get(i),
                                  reinterpret_cast<TObject*>(SendMessage(FHandle, LB_GETITEMDATA, WPARAM(i), 0)));
        }
        FItemIndex = Integer(SendMessage(FHandle, LB_GETCURSEL, 0, 0));
    }
    TWinControl::DestroyWnd();
}

// FItemIndex is current only while there is no window. Both sources give -1 for no selection, as
// LB_GETCURSEL returns LB_ERR, which is -1.
int TCustomListBox::GetItemIndex() {
    return HandleAllocated() ? int(SendMessage(FHandle, LB_GETCURSEL, 0, 0)) : FItemIndex;
}

void TCustomListBox::SetItemIndex(int Value) {
    if (HandleAllocated()) SendMessage(FHandle, LB_SETCURSEL, WPARAM(Value), 0);
    else FItemIndex = Value;
}

int TCustomListBox::GetItemHeight() {
    // In the standard style the window works out the height itself, so it is asked; the
    // owner-drawn styles use the field.
    if (HandleAllocated() && FStyle == lbStandard) return int(SendMessage(FHandle, LB_GETITEMHEIGHT, 0, 0));
    return FItemHeight;
}

void TCustomListBox::SetItemHeight(int Value) {
    // Zero and negative heights are ignored, so FItemHeight stays positive.
    if (Value <= 0 || Value == FItemHeight) return;
    FItemHeight = Value;
    if (HandleAllocated()) SendMessage(FHandle, LB_SETITEMHEIGHT, 0, Value);
}

void TCustomListBox::SetIntegralHeight(bool Value) {
    // An unchanged value returns early, since recreating the window moves every item out and back.
    if (FIntegralHeight == Value) return;
    FIntegralHeight = Value;
    RecreateWnd();
}

void TCustomListBox::SetStyle(TListBoxStyle Value) {
    if (FStyle == Value) return;
    FStyle = Value;
    RecreateWnd();
}

void TCustomListBox::SetSorted(bool Value) {
    if (FSorted == Value) return;
    FSorted = Value;
    // Turning sorting off does not bring back the insertion order: the items are saved in the
    // order the window shows them.
    RecreateWnd();
}

void TCustomListBox::SetBorderStyle(TFormBorderStyle Value) {
    if (FBorderStyle == Value) return;
    FBorderStyle = Value;
    RecreateWnd();
}

// The top index has no saved field, unlike the selection, so both accessors go straight to the
// window and DestroyWnd does not keep it.
int TCustomListBox::GetTopIndex() { return int(SendMessage(GetHandle(), LB_GETTOPINDEX, 0, 0)); }
void TCustomListBox::SetTopIndex(int Value) { SendMessage(GetHandle(), LB_SETTOPINDEX, WPARAM(Value), 0); }

int TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) {
    TRect client = GetClientRect();
    // A point off every item gives -1 when Existing, else the count, which serves as the position
    // after the last item: with 3 items, 3.
    if (!client.Contains(Pos)) return Existing ? -1 : GetCount();
    const LRESULT r = SendMessage(GetHandle(), LB_ITEMFROMPOINT, 0, PointToLParam(Pos));
    const int index = LOWORD(static_cast<uintptr_t>(r));
    // A nonzero high word means the point lies outside the items, and the low word is then merely
    // the nearest item.
    if (HIWORD(static_cast<uintptr_t>(r))) return Existing ? -1 : GetCount();
    return index;
}

TRect TCustomListBox::ItemRect(int Index) {
    TRect r;
    const int count = GetCount();
    if (Index == 0 || Index < count) {
        SendMessage(GetHandle(), LB_GETITEMRECT, WPARAM(Index), reinterpret_cast<LPARAM>(&r));
    } else if (Index == count && count > 0) {
        // The slot just past the end has no rectangle of its own, so the last item's is moved down
        // by its height: 32 to 48 becomes 48 to 64. An index beyond that leaves r as constructed.
        SendMessage(GetHandle(), LB_GETITEMRECT, WPARAM(Index - 1), reinterpret_cast<LPARAM>(&r));
        const int h = r.Height();
        r.Top += h;
        r.Bottom += h;
    }
    return r;
}

void TCustomListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
    // A handler replaces the default drawing entirely, background included.
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    FCanvas->FillRect(Rect);
    // An empty list can still ask for drawing with no valid item; then only the background is
    // filled.
    if (Index >= 0 && Index < GetCount()) {
        const WideString t = FItems->Get(Index);
        FCanvas->TextOut(Rect.Left + 2, Rect.Top, t);
    }
}

// Height comes in holding the default and keeps it when there is no handler.
void TCustomListBox::MeasureItem(int Index, int& Height) {
    if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

void TCustomListBox::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case CN_COMMAND:
            switch (HIWORD(Message.WParam)) {
                case LBN_SELCHANGE: Click(); break;
                case LBN_DBLCLK: DblClick(); break;
            }
            return;
        case CN_DRAWITEM:
            DrawOwnerItem(this, FCanvas.get(), FColor, *reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam),
                          [this](int Index, TRect Rect, TOwnerDrawState State) { DrawItem(Index, Rect, State); });
            Message.Result = TRUE;
            return;
        case CN_MEASUREITEM: {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
            int h = FItemHeight;
            // Fixed-height styles take FItemHeight as it is; only the variable style asks per
            // item.
            if (FStyle == lbOwnerDrawVariable) MeasureItem(int(mis->itemID), h);
            // A handler may return 0 or less; the floor of 1 also keeps a negative value from
            // turning into a huge UINT.
            mis->itemHeight = UINT(std::max(1, h));
            Message.Result = TRUE;
            return;
        }
        case CN_CTLCOLORLISTBOX: Message.Result = ControlColor(reinterpret_cast<HDC>(Message.WParam), FBrush.get()); return;
        case CM_FONTCHANGED:
            // The base class handles the change first, then the font is sent on to the window.
            TWinControl::Dispatch(Message);
            SendFont();
            return;
    }
    TWinControl::Dispatch(Message);
}

}  // namespace tarvex
