// The data-aware lookup list: the records of a list dataset shown one per row by their
// ListField, the chosen one named by its KeyField value (KeyValue). TPopupDataList is the
// same list as a drop-down that never takes the focus or activation.
#pragma once

#include <memory>
#include <vector>

#include "../rtl/Variant.h"
#include "../vcl/Controls.h"

namespace tarvex {

class TDataSource;
class TDataLink;

class TDBLookupListBox : public TCustomControl {
public:
    explicit TDBLookupListBox(TComponent* AOwner);
    ~TDBLookupListBox() override;

    TDataSource* GetListSource() const { return FListSource; }
    void SetListSource(TDataSource* Value);
    const WideString& GetKeyField() const { return FKeyField; }
    void SetKeyField(const WideString& Value);
    const WideString& GetListField() const { return FListField; }
    void SetListField(const WideString& Value);
    // Unassigned or Null when no row is chosen.
    const Variant& GetKeyValue() const { return FKeyValue; }
    void SetKeyValue(const Variant& Value);
    // Rows shown; the height follows.
    int GetRowCount() const { return FRowCount; }
    void SetRowCount(int Value);
    // The list text of the chosen row.
    WideString GetSelectedItem() const;
    // Reads the rows again from the list dataset.
    void ListChanged();
    int GetRowHeight();

    TNotifyEvent OnChange;   // KeyValue changed by the user

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void Dispatch(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    struct TRow {
        Variant Key;
        WideString Text;
    };
    void SelectRow(int Index, bool User);
    int RowAt(int Y) const;
    void UpdateHeight();

    TDataSource* FListSource = nullptr;
    std::unique_ptr<TDataLink> FListLink;
    WideString FKeyField, FListField;
    Variant FKeyValue;
    std::vector<TRow> FRows;
    int FSelected = -1;
    int FTop = 0;
    int FRowCount = 7;
    bool FTracking = false;
    bool FLoading = false;
    friend class TLookupListLink;
};

class TPopupDataList : public TDBLookupListBox {
public:
    explicit TPopupDataList(TComponent* AOwner);

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void Dispatch(TMessage& Message) override;
};

}  // namespace tarvex
