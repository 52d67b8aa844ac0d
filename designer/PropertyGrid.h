// The property inspector of the Cell Designer: a two-column list of named items, the caption
// left of a movable splitter and the value right of it, the current item edited in place by a
// borderless edit with an optional editor button and drop-down button. Items hold their value
// as text (TProp) and convert between that text and the Variant the designer reads and writes.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "../platform/rtl/Variant.h"
#include "../platform/vcl/Containers.h"
#include "../platform/vcl/Edit.h"
#include "../platform/vcl/StdCtrls.h"

namespace tarvex {

class TStringList;
class TStrings;
class TInspector;
class TPopupListBox;

enum TDataType : uint8_t {
    dtString, dtInteger, dtFloat, dtBoolean, dtColor, dtEnum, dtHasEditor, dtSize, dtOneObject, dtSets
};
using TDataTypes = TSet<TDataType, uint16_t>;
enum TSetsState : uint8_t { ssOpen, ssClose };

// The 42 colours the inspector names and lists, in table order.
constexpr int InspColorCount = 42;
TColor InspColor(int Index);
const WideString& InspColorName(int Index);
// The index of a colour name ignoring case, -1 when there is none.
int InspColorIndex(std::u16string_view Name);

// One item's value: kept as the text shown and edited, converted on the way in and out.
class TProp : public TObject {
public:
    // The enumeration list is the caller's; the value array is copied. The value is converted
    // last, so a value that does not convert raises before the item exists.
    TProp(const Variant& Value, TDataTypes DataType, TStringList* Enum, const Variant& EnumValues,
          TNotifyEvent Editor, const Variant& DefaultVal, TSetsState State);
    ~TProp() override;

    Variant GetValue() const;
    void SetValue(const Variant& Value);
    bool IsEnumNull() const { return !VarIsArray(EnumValues); }

    WideString Text;
    TDataTypes DataType;
    TNotifyEvent Editor;
    TStringList* Enum;
    Variant EnumValues;
    TSetsState State;
    Variant DefaultVal;
};

using TModifyEvent = std::function<void(int Item)>;
using TClickSetsPropEvent =
    std::function<void(TObject* Sender, int Index, const WideString& Caption, TSetsState& CurrState)>;
using TDrawValueEvent = std::function<void(TObject* Sender, TCanvas* Canvas, const WideString& PropName, TProp* P,
                                           TRect Rect, int& DrawWidth)>;
using TDrawEnumItemEvent = std::function<void(TObject* Sender, TCanvas* Canvas, const WideString& PropName, TProp* P,
                                              int Index, bool Focused, TRect Rect, int& DrawWidth)>;
using TGetItemHeightWidth =
    std::function<void(TObject* Sender, const WideString& PropName, int& ItemHeight, int& ItemWidth)>;
using TGetObjectsEvent = std::function<void(TStrings* List)>;
using TSelectionChangedEvent = std::function<void(const WideString& ObjName)>;

// The in-place edit: remembers the text its item had when it became current, and closes the
// drop-down list when the focus goes anywhere but the list.
class TEditex : public TEdit {
public:
    TEditex(TComponent* AOwner, TInspector* Owner);
    WideString FOldText;

protected:
    void WMKillFocus(TWMKillFocus& Message) override;
    void CMCancelMode(TMessage& Message) override;

private:
    TInspector* FOwner;
};

class TInspector : public TCustomControl {
public:
    explicit TInspector(TComponent* AOwner);
    ~TInspector() override;

    // Items (names are found ignoring ASCII case and surrounding blanks).
    void AddProperty(const WideString& PropName, const Variant& PropValue, TDataTypes PropType, TStringList* PropEnum,
                     const Variant& PropEnumValues, TNotifyEvent PropEditor, const Variant& DefaultValue,
                     TSetsState SetsState, const WideString& DisplayText);
    void InsertProperty(int Index, const WideString& PropName, const Variant& PropValue, TDataTypes PropType,
                        TStringList* PropEnum, const Variant& PropEnumValues, TNotifyEvent PropEditor,
                        const Variant& DefaultValue, TSetsState SetsState, const WideString& DisplayText);
    void RemoveItem(int Index);
    void ClearProperties();
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    Variant GetPropValue(int Index) const;
    Variant GetPropValueByName(const WideString& Name) const;
    void SetPropValue(int Index, const Variant& Value);
    void SetPropValueByName(const WideString& Name, const Variant& Value);
    WideString GetItemValue(int Index) const;
    // Commits a user edit of the current item through OnModify; a handler that raises
    // restores the item's text silently.
    void SetItemValue(const WideString& Value);
    void ItemsChanged();
    TProp* CurItem() const;
    int GetCount() const { return static_cast<int>(FItems.size()); }
    const WideString& GetItemName(int Index) const { return Row(Index).Name; }
    const WideString& GetDisplayText(int Index) const { return Row(Index).Caption; }
    TProp* GetProp(int Index) const { return Row(Index).Prop.get(); }
    // The first item whose trimmed name equals Name ignoring ASCII case, -1 when none.
    int IndexOfName(const WideString& Name) const;

    int GetItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value);
    int GetSplitterPos() const { return w1; }
    void SetSplitterPos(int Value) { w1 = Value; }
    int GetRowHeight() const { return FRowHeight; }
    int GetTopOff() const { return FTopOff; }
    // Hides the drop-down list and commits a pending edit.
    void Deactivate();
    // Restores the height when the control was squeezed below 20 pixels.
    void Grow();
    void UpdateLoc(TWinControl* Control, int X, int Y, int W, int H);
    // Vertical scrolling in pixels.
    int Position() const;
    void SetPosition(int Value);
    int GetRang() const;

    TEditex* GetEdit() const { return Edit1; }
    TPanel* GetEditPanel() const { return EditPanel; }
    TPanel* GetComboPanel() const { return ComboPanel; }
    TSpeedButton* GetComboBtn() const { return ComboBtn; }
    TSpeedButton* GetEditBtn() const { return EditBtn; }
    TPopupListBox* GetDropDownList() const { return LB1.get(); }

    void EditBtnClick(TObject* Sender);
    void ComboBtnClick(TObject* Sender);
    void ComboBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void LB1Click(TObject* Sender);
    void Edit1DblClick(TObject* Sender);
    void ClickNote();
    // The drop-down list's window is shown.
    bool DropDownShowing() const;
    void HideDropDown();

    bool HideProperties = false;
    WideString LastProp;
    bool BusyFlag = false;
    bool BusyFlag1 = false;
    TObject* CurObject = nullptr;

    TModifyEvent OnModify;
    TClickSetsPropEvent OnClickSetsPropEvent;
    TDrawValueEvent OnDrawValue;
    TDrawEnumItemEvent OnDrawEnumItem;
    TGetItemHeightWidth OnEnumItemHeightWidth;
    TNotifyEvent OnHeightChanged;
    TGetObjectsEvent OnGetObjects;
    TSelectionChangedEvent OnSelectionChanged;

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    void Resize() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    void Dispatch(TMessage& Message) override;
    void WMSize(TWMSize& Message) override;
    void WMVScroll(TWMScroll& Message) override;
    void CMShowingChanged(TMessage& Message) override;

private:
    struct TRow {
        WideString Name;
        WideString Caption;
        std::unique_ptr<TProp> Prop;
    };
    const TRow& Row(int Index) const;
    void InsertRow(int Index, const WideString& PropName, std::unique_ptr<TProp> Prop, const WideString& DisplayText);
    void RefreshRange();     // scroll range and repaint outside an update bracket
    void FlushEdit(bool FromDeactivate);
    void Edit1KeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void Edit1KeyPress(TObject* Sender, WideChar& Key);
    void Edit1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void OnEdit1Exit(TObject* Sender);
    void EditWheel(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled, bool Down);
    void InvalidateRow(int Index);
    bool InExpandBox(int X, int Y) const;
    void PlaceInPlaceControls(bool Editor, bool DropDown);
    // Drawing and scrolling.
    void DrawOneLine(TCanvas* Canvas, int Index, bool Selected);
    void BuildLineBmp();
    void CalViewRegion();
    void UpdateScrollRange();
    bool ScrollMessage(TWMScroll& Msg);
    bool ValueDiffers(const TProp* P) const;

    TEditex* Edit1 = nullptr;
    TPanel* EditPanel = nullptr;
    TSpeedButton* EditBtn = nullptr;
    TPanel* ComboPanel = nullptr;
    TSpeedButton* ComboBtn = nullptr;
    std::vector<TRow> FItems;   // name, caption and value of each row, in display order
    int FItemIndex = -1;
    int FRowHeight = 16;
    bool FShowCelling = false, FCreating = true, FShowH = false, FUpdateScroll = false;
    int w1 = 80;
    int DefHeight = 300;
    std::unique_ptr<TPopupListBox> LB1;
    DWORD FTickCount = 0;
    bool FDown = false;
    std::unique_ptr<TBitmap> bmpExpand, bmpClose, FLineBmp, bmpLine;
    int FUpdateCount = 0;
    int FTopIndex = 0, FBottomIndex = -1, FTopOff = 0;
    bool FUpdating = false;
};

// Loads one of the module's bitmaps by name (ignoring case); a missing one leaves the bitmap empty.
void LoadDesignerBitmap(TBitmap* Bitmap, std::u16string_view Name);

}  // namespace tarvex
