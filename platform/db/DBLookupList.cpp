/*
 * Shows the rows of a list dataset in a box and keeps the key of the picked row. ListChanged()
 * copies keys and texts into FRows when the link reports a change or a property is set; painting
 * and picking work on that copy, not on the dataset. Mouse and keyboard both go through
 * SelectRow(), which fires OnChange, while SetKeyValue() selects from code without it. FSelected
 * is -1 for no selection, and FTop is the first row shown. The popup variant is the same list in a
 * topmost window.
 */
#include "DBLookupList.h"

#include <algorithm>

#include "DataLink.h"
#include "DataSet.h"
#include "DataSource.h"
#include "Field.h"
#include "../user/SysColors.h"
#include "../user/User.h"

namespace tarvex {

// Follows the list dataset: the rows are read again whenever it opens, closes or changes.
class TLookupListLink : public TDataLink {
public:
    explicit TLookupListLink(TDBLookupListBox* List) : FList(List) {}

protected:
    void ActiveChanged() override { FList->ListChanged(); }
    void DataSetChanged() override {
        TDataLink::DataSetChanged();
        // ListChanged() itself moves the dataset; reacting to that would start a second read and
        // clear the rows while they are being filled.
        if (!FList->FLoading) FList->ListChanged();
    }

private:
    TDBLookupListBox* FList;
};

TDBLookupListBox::TDBLookupListBox(TComponent* AOwner)
    : TCustomControl(AOwner), FListLink(std::make_unique<TLookupListLink>(this)) {
    FControlStyle.Exclude(csAcceptsControls);
    FWidth = 121;
    FParentColor = false;
    FColor = clWindow;
    FTabStop = true;
    UpdateHeight();
}

TDBLookupListBox::~TDBLookupListBox() {
    Destroying();
    FListLink->SetDataSource(nullptr);
}

void TDBLookupListBox::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    Params.Style |= WS_BORDER;
}

void TDBLookupListBox::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FListSource) SetListSource(nullptr);
}

void TDBLookupListBox::SetListSource(TDataSource* Value) {
    if (Value == FListSource) return;
    if (FListSource) FListSource->RemoveFreeNotification(this);
    FListSource = Value;
    if (Value) Value->FreeNotification(this);
    // FListSource is already set here, because the link may call ListChanged(), which reads it.
    FListLink->SetDataSource(Value);
    ListChanged();
}

void TDBLookupListBox::SetKeyField(const WideString& Value) {
    if (Value == FKeyField) return;
    FKeyField = Value;
    ListChanged();
}

void TDBLookupListBox::SetListField(const WideString& Value) {
    if (Value == FListField) return;
    FListField = Value;
    ListChanged();
}

// Rereads the rows, then finds the selection again by key. FKeyValue stays even when no row has
// it, so the selection returns once a later read brings that key.
void TDBLookupListBox::ListChanged() {
    FRows.clear();
    TDataSet* ds = FListSource ? FListSource->GetDataSet() : nullptr;
    if (ds && ds->GetActive() && !FKeyField.empty()) {
        TField* key = ds->FindField(FKeyField);
        TField* text = ds->FindField(FListField.empty() ? FKeyField : FListField);
        if (key && text) {
            FLoading = true;
            // Ends the loading state even when reading a row raises an exception, and not before
            // the bookmark is restored.
            struct TDone {
                bool& Flag;
                ~TDone() { Flag = false; }
            } done{FLoading};
            // The walk moves the dataset's current record, so its position is saved and put back.
            const TBookmark mark = ds->GetBookmark();
            for (ds->First(); !ds->GetEof(); ds->Next()) FRows.push_back({key->GetValue(), text->GetDisplayText()});
            if (!mark.empty()) ds->GotoBookmark(mark);
        }
    }
    FSelected = -1;
    // The first row with the key wins. A null or empty key value selects nothing, even if a row's
    // key is null.
    for (size_t i = 0; i < FRows.size(); ++i)
        if (!VarIsNull(FKeyValue) && !VarIsEmpty(FKeyValue) && FRows[i].Key == FKeyValue) {
            FSelected = int(i);
            break;
        }
    // Keeps the last page full: with 12 rows and 7 shown, FTop is at most 5. With fewer rows than
    // fit it is 0.
    FTop = std::clamp(FTop, 0, std::max(0, int(FRows.size()) - FRowCount));
    // A selection out of view becomes the bottom row where possible: row 9 with 7 shown gives FTop
    // 3.
    if (FSelected >= 0 && (FSelected < FTop || FSelected >= FTop + FRowCount)) FTop = std::max(0, FSelected - FRowCount + 1);
    Invalidate();
}

void TDBLookupListBox::SetKeyValue(const Variant& Value) {
    FKeyValue = Value;
    FSelected = -1;
    for (size_t i = 0; i < FRows.size(); ++i)
        if (!VarIsNull(Value) && !VarIsEmpty(Value) && FRows[i].Key == Value) {
            FSelected = int(i);
            break;
        }
    if (FSelected >= 0) {
        if (FSelected < FTop) FTop = FSelected;
        else if (FSelected >= FTop + FRowCount) FTop = FSelected - FRowCount + 1;
    }
    Invalidate();
}

void TDBLookupListBox::SetRowCount(int Value) {
    FRowCount = std::clamp(Value, 1, 100);
    UpdateHeight();
}

// Measures on a memory device context, so no window handle is needed. The minimum of 1 keeps
// divisions by the height valid.
int TDBLookupListBox::GetRowHeight() {
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, GetFont()->GetHandle());
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    DeleteDC(dc);
    return std::max<int>(1, tm.tmHeight);
}

void TDBLookupListBox::UpdateHeight() { SetHeight(FRowCount * GetRowHeight() + 2); }

WideString TDBLookupListBox::GetSelectedItem() const {
    return FSelected >= 0 ? FRows[size_t(FSelected)].Text : WideString();
}

int TDBLookupListBox::RowAt(int Y) const {
    // With FTop 3 and rows of 16 pixels, Y 40 gives row 5. The result may lie past the last row;
    // SelectRow() clamps it.
    return FTop + Y / std::max(1, const_cast<TDBLookupListBox*>(this)->GetRowHeight());
}

void TDBLookupListBox::SelectRow(int Index, bool User) {
    if (FRows.empty()) return;
    Index = std::clamp(Index, 0, int(FRows.size()) - 1);
    // Dragging within one row ends here, so OnChange is not fired again for it.
    if (Index == FSelected) return;
    FSelected = Index;
    FKeyValue = FRows[size_t(Index)].Key;
    if (FSelected < FTop) FTop = FSelected;
    else if (FSelected >= FTop + FRowCount) FTop = FSelected - FRowCount + 1;
    Invalidate();
    if (User && OnChange) OnChange(this);
}

void TDBLookupListBox::Paint() {
    TCanvas* c = GetCanvas();
    const TRect client = GetClientRect();
    c->GetBrush()->SetColor(FColor);
    c->FillRect(client);
    c->GetFont()->Assign(GetFont());
    const int h = GetRowHeight();
    for (int i = FTop; i < int(FRows.size()) && (i - FTop) * h < client.Height(); ++i) {
        TRect r{0, (i - FTop) * h, client.Right, (i - FTop + 1) * h};
        if (i == FSelected) {
            c->GetBrush()->SetColor(clHighlight);
            c->FillRect(r);
            c->GetFont()->SetColor(clHighlightText);
        } else {
            c->GetFont()->SetColor(GetFont()->GetColor());
        }
        // The text is drawn without its own background, so the highlight stays visible; the brush
        // is then reset for the next row.
        c->GetBrush()->SetStyle(bsClear);
        c->TextOut(r.Left + 2, r.Top, FRows[size_t(i)].Text);
        c->GetBrush()->SetStyle(bsSolid);
        c->GetBrush()->SetColor(FColor);
    }
}

void TDBLookupListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) {
        if ((GetWindowLongPtr(GetHandle(), GWL_STYLE) & WS_CHILD) && CanFocus() && !Focused()) SetFocus();
        SelectRow(RowAt(Y), true);
        // With the mouse captured, the release arrives even outside the list and ends the
        // tracking.
        FTracking = true;
        SetMouseCapture(true);
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TDBLookupListBox::MouseMove(TShiftState Shift, int X, int Y) {
    if (FTracking && Y >= 0 && Y < GetClientHeight()) SelectRow(RowAt(Y), true);
    TCustomControl::MouseMove(Shift, X, Y);
}

void TDBLookupListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (FTracking) {
        FTracking = false;
        SetMouseCapture(false);
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TDBLookupListBox::KeyDown(WORD& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    switch (Key) {
        // Without a selection FSelected is -1, so Up (-2, clamped) and Down (0) both pick the
        // first row.
        case VK_UP: SelectRow(FSelected - 1, true); break;
        case VK_DOWN: SelectRow(FSelected + 1, true); break;
        case VK_PRIOR: SelectRow(FSelected - FRowCount, true); break;
        case VK_NEXT: SelectRow(FSelected + FRowCount, true); break;
        case VK_HOME: SelectRow(0, true); break;
        case VK_END: SelectRow(int(FRows.size()) - 1, true); break;
        default: return;
    }
    Key = 0;
}

void TDBLookupListBox::Dispatch(TMessage& Message) {
    if (Message.Msg == WM_GETDLGCODE) {
        // Asks a dialog to leave the arrow keys to the list instead of moving the focus with them.
        Message.Result = DLGC_WANTARROWS;
        return;
    }
    if (Message.Msg == CM_FONTCHANGED) {
        TCustomControl::Dispatch(Message);
        UpdateHeight();
        return;
    }
    TCustomControl::Dispatch(Message);
}

TPopupDataList::TPopupDataList(TComponent* AOwner) : TDBLookupListBox(AOwner) { FTabStop = false; }

void TPopupDataList::CreateParams(TCreateParams& Params) {
    TDBLookupListBox::CreateParams(Params);
    Params.Style |= WS_BORDER;
    // Replaces the inherited extended styles rather than adding to them.
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    Params.WindowClass.style |= CS_SAVEBITS;
}

void TPopupDataList::CreateWnd() {
    TDBLookupListBox::CreateWnd();
    // Without a parent window, the list is not clipped to the form's area.
    if (HandleAllocated()) ::tarvex::SetParent(FHandle, nullptr);
}

void TPopupDataList::Dispatch(TMessage& Message) {
    if (Message.Msg == WM_MOUSEACTIVATE) {
        // A click picks a row without activating the popup, so the active window stays active.
        Message.Result = MA_NOACTIVATE;
        return;
    }
    TDBLookupListBox::Dispatch(Message);
}

}  // namespace tarvex
