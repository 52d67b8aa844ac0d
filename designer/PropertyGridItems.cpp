// The inspector's model: item values and their conversions, adding, inserting, removing and
// finding items, and the commit of a user edit through OnModify.
#include <array>

#include "PropertyGrid.h"
#include "PopupListBox.h"
#include "../platform/rtl/Format.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/Restore.h"
#include "../platform/rtl/RtlConsts.h"
#include "../platform/rtl/StringList.h"
#include "../platform/rtl/Strings.h"

namespace tarvex {

namespace {

// The inspector's colours in the order its drop-down list shows them.
constexpr std::array<TColor, InspColorCount> kInspColors{
    clWhite,          clBlack,        clMaroon,          clGreen,         clOlive,        clNavy,
    clPurple,         clTeal,         clGray,            clSilver,        clRed,          clLime,
    clYellow,         clBlue,         clFuchsia,         clAqua,          clNone,         clScrollBar,
    clBackground,     clActiveCaption, clInactiveCaption, clMenu,         clWindow,       clWindowFrame,
    clMenuText,       clWindowText,   clCaptionText,     clActiveBorder,  clInactiveBorder, clAppWorkSpace,
    clHighlight,      clHighlightText, clBtnFace,        clBtnShadow,     clGrayText,     clBtnText,
    clInactiveCaptionText, clBtnHighlight, cl3DDkShadow, cl3DLight,       clInfoText,     clInfoBk};

// Built on first use and in the order of kInspColors, so one index serves both the colour and its
// name.
const std::array<WideString, InspColorCount>& ColorNames() {
    static const std::array<WideString, InspColorCount> names = [] {
        std::array<WideString, InspColorCount> n;
        for (size_t i = 0; i < n.size(); ++i) ColorToIdent(kInspColors[i], n[i]);
        return n;
    }();
    return names;
}

// The Variant form of an integer text: decimal, or hexadecimal after "$".
Variant IntegerOf(const WideString& Text) { return Variant(StrToInt(Text)); }

}  // namespace

// An index out of range raises; a negative one becomes a huge size_t and fails the same check.
TColor InspColor(int Index) { return kInspColors.at(size_t(Index)); }

const WideString& InspColorName(int Index) { return ColorNames().at(size_t(Index)); }

// Ignores case and returns -1 for a name that is not in the list, which GetValue takes as a sign
// to read the text as a number.
int InspColorIndex(std::u16string_view Name) {
    for (int i = 0; i < InspColorCount; ++i)
        if (SameText(Name, InspColorName(i))) return i;
    return -1;
}

// --- TProp -------------------------------------------------------------------------------

TProp::TProp(const Variant& Value, TDataTypes DataType, TStringList* Enum, const Variant& EnumValues,
             TNotifyEvent Editor, const Variant& DefaultVal, TSetsState State)
    : DataType(DataType), Editor(std::move(Editor)), Enum(Enum), EnumValues(EnumValues), State(State) {
    // The conversion reads DataType, Enum and EnumValues, so it runs after the initialisers. If it
    // raises, no item comes into being.
    SetValue(Value);
    // The default is kept as given, not turned into text; ValueDiffers compares it with the result
    // of GetValue.
    this->DefaultVal = DefaultVal;
}

TProp::~TProp() = default;

// Turns a value into the text the grid shows and edits. An empty text stays empty for every type,
// and the first matching branch decides, so the order of the tests counts when an item has several
// types.
void TProp::SetValue(const Variant& Value) {
    WideString text = VarToWideStr(Value);
    if (!text.empty()) {
        if (DataType.Contains(dtFloat)) {
            // Two fixed decimals whatever the size of the number.
            text = Format(u"%.2f", {StrToFloat(text)});
        } else if (DataType.Contains(dtBoolean)) {
            if (SameText(text, u"True")) text = u"True";
            else if (SameText(text, u"False")) text = u"False";
            else text = StrToInt(text) != 0 ? u"True" : u"False";
        } else if (DataType.Contains(dtColor)) {
            // Needs a number, not a colour name. 255 becomes $0000FF and then clRed, while 12345
            // matches no entry and stays $003039.
            const Integer c = StrToInt(text);
            text = u"$" + IntToHex(c, 6);
            for (int i = 0; i < InspColorCount; ++i)
                if (kInspColors[size_t(i)] == c) {
                    text = InspColorName(i);
                    break;
                }
        } else if (DataType.Contains(dtEnum) && !IsEnumNull()) {
            // The number is taken once, before the loop changes the text. The index of the
            // matching value is also the index of its name: with values 0, 1, 2 and names Left,
            // Right, Center, 2 gives Center. A value without a name keeps its number as text.
            const Variant number = IntegerOf(text);
            const int high = VarArrayHighBound(EnumValues);
            for (int i = VarArrayLowBound(EnumValues); i <= high; ++i)
                if (number == EnumValues[i] && Enum && i >= 0 && i < Enum->GetCount()) text = Enum->Get(i);
        }
    }
    // Assigned last, so a conversion that raises leaves the previous text in place.
    Text = std::move(text);
}

// Reads the text back as a value of the item's type. Text may hold raw user input, so integers,
// colours and enums can raise here, while a float that cannot be read gives 0.0.
Variant TProp::GetValue() const {
    if (DataType.Contains(dtString)) return Variant(Text);
    if (DataType.Contains(dtEnum) && IsEnumNull()) return Variant(Text);
    if (DataType.Contains(dtInteger)) return IntegerOf(Text);
    if (DataType.Contains(dtFloat)) return Variant(StrToFloatDef(Text, 0.0));
    if (DataType.Contains(dtBoolean)) {
        const WideString up = UpperCase(Text);
        if (up == u"TRUE") return Variant(true);
        if (up == u"FALSE" || up.empty() || up == u"0") return Variant(false);
        // Any other text counts as true, so this branch never raises.
        return Variant(true);
    }
    if (DataType.Contains(dtColor)) {
        const int i = InspColorIndex(Text);
        return i >= 0 ? Variant(InspColor(i)) : IntegerOf(Text);
    }
    if (DataType.Contains(dtEnum)) {
        const int count = Enum ? Enum->GetCount() : 0;
        for (int i = 0; i < count; ++i)
            if (SameText(Enum->Get(i), Text)) return EnumValues[i];
        // No name matched, so the text is read as the number SetValue leaves for a value without a
        // name.
        return IntegerOf(Text);
    }
    // An item with none of the types above, such as dtHasEditor alone, has no value of its own.
    return Null();
}

// --- Items of the inspector -------------------------------------------------------------------

const TInspector::TRow& TInspector::Row(int Index) const {
    if (Index < 0 || Index >= GetCount()) throw EStringListError(Format(SListIndexError(), {Index}));
    return FItems[size_t(Index)];
}

// Null when nothing is selected or the index lies past the end, so callers must test it. The row
// owns the item: the pointer outlives insertions but not the row's removal.
TProp* TInspector::CurItem() const {
    return FItemIndex >= 0 && FItemIndex < GetCount() ? FItems[size_t(FItemIndex)].Prop.get() : nullptr;
}

void TInspector::RefreshRange() {
    // While the flag is up Paint draws nothing and Deactivate commits nothing.
    TFlagScope busy(BusyFlag);
    UpdateScrollRange();
    Invalidate();
}

void TInspector::InsertRow(int Index, const WideString& PropName, std::unique_ptr<TProp> Prop,
                           const WideString& DisplayText) {
    // Index is not checked here; callers pass 0 to GetCount(). An empty display text falls back to
    // the name.
    FItems.insert(FItems.begin() + Index, TRow{PropName, DisplayText.empty() ? PropName : DisplayText, std::move(Prop)});
    // Inside a batch the refresh is left to EndUpdate.
    if (FUpdateCount == 0) RefreshRange();
}

void TInspector::AddProperty(const WideString& PropName, const Variant& PropValue, TDataTypes PropType,
                             TStringList* PropEnum, const Variant& PropEnumValues, TNotifyEvent PropEditor,
                             const Variant& DefaultValue, TSetsState SetsState, const WideString& DisplayText) {
    // Commits the text still in the edit before the list grows; inside a batch this does nothing.
    Deactivate();
    // The value converts before either list changes, so a value that raises adds nothing.
    auto prop = std::make_unique<TProp>(PropValue, PropType, PropEnum, PropEnumValues, std::move(PropEditor),
                                        DefaultValue, SetsState);
    InsertRow(GetCount(), PropName, std::move(prop), DisplayText);
}

void TInspector::InsertProperty(int Index, const WideString& PropName, const Variant& PropValue,
                                TDataTypes PropType, TStringList* PropEnum, const Variant& PropEnumValues,
                                TNotifyEvent PropEditor, const Variant& DefaultValue, TSetsState SetsState,
                                const WideString& DisplayText) {
    if (Index < 0) return;
    // An index equal to the count appends, and a larger one raises.
    if (Index > GetCount()) throw EStringListError(Format(SListIndexError(), {Index}));
    auto prop = std::make_unique<TProp>(PropValue, PropType, PropEnum, PropEnumValues, std::move(PropEditor),
                                        DefaultValue, SetsState);
    const int old = FItemIndex;
    // Deselecting commits the typed text to its own row before the rows shift. With row 3 current
    // and an insertion at 1, the same item is selected again at 4.
    if (Index <= old) SetItemIndex(-1);
    Deactivate();
    InsertRow(Index, PropName, std::move(prop), DisplayText);
    if (Index <= old) SetItemIndex(old + 1);
}

void TInspector::RemoveItem(int Index) {
    if (Index < 0 || Index >= GetCount()) return;
    const int old = FItemIndex;
    // The edit lets go of its row before the erase, so no later flush can write to the wrong one.
    if (Index <= old) SetItemIndex(-1);
    FItems.erase(FItems.begin() + Index);
    RefreshRange();
    // With row 4 current, removing row 2 selects 3, the same item. Removing the current row
    // selects the one that takes its place, or the last row if it was at the end.
    if (Index < old) SetItemIndex(old - 1);
    else if (Index == old) SetItemIndex(Index);
}

void TInspector::ClearProperties() {
    // The list is emptied first, without a flush. Hiding the edit can make it lose focus and ask
    // for a commit, which then finds no current item, so typed text is dropped.
    FItems.clear();
    HideDropDown();
    for (TWinControl* c : {static_cast<TWinControl*>(Edit1), static_cast<TWinControl*>(EditPanel),
                           static_cast<TWinControl*>(ComboPanel)})
        c->SetVisible(false);
    FItemIndex = -1;
    if (FUpdateCount == 0) RefreshRange();
    else UpdateScrollRange();
}

void TInspector::EndUpdate() {
    // Calls nest, and only the outermost one refreshes. An extra call does not take the count
    // below zero.
    if (FUpdateCount > 0) --FUpdateCount;
    if (FUpdateCount != 0) return;
    {
        TFlagScope busy(BusyFlag);
        UpdateScrollRange();
        // Selecting the same index again loads the edit from the item, whose text may have changed
        // during the batch.
        SetItemIndex(FItemIndex);
    }
    Invalidate();
}

// Trims the stored name but not the one asked for, and ignores case. With duplicates the first row
// wins.
int TInspector::IndexOfName(const WideString& Name) const {
    for (int i = 0; i < GetCount(); ++i)
        if (SameText(Trim(FItems[size_t(i)].Name), Name)) return i;
    return -1;
}

Variant TInspector::GetPropValue(int Index) const { return Row(Index).Prop->GetValue(); }

Variant TInspector::GetPropValueByName(const WideString& Name) const {
    const int i = IndexOfName(Name);
    // An unknown name gives Null, whereas GetPropValue raises for a bad index.
    return i < 0 ? Null() : FItems[size_t(i)].Prop->GetValue();
}

// Sets the value from code, so OnModify is not called. The edit is updated too when it shows this
// row; otherwise it would keep the old text.
void TInspector::SetPropValue(int Index, const Variant& Value) {
    TProp* p = Row(Index).Prop.get();
    p->SetValue(Value);
    if (Index == FItemIndex && Edit1->GetVisible()) Edit1->SetText(p->Text);
}

void TInspector::SetPropValueByName(const WideString& Name, const Variant& Value) {
    const int i = IndexOfName(Name);
    if (i >= 0) SetPropValue(i, Value);
}

WideString TInspector::GetItemValue(int Index) const {
    const TProp* p = Row(Index).Prop.get();
    return p ? p->Text : WideString();
}

void TInspector::SetItemValue(const WideString& Value) {
    if (HideProperties || FUpdating) return;
    // OnModify may cause a focus change or another commit; the flag makes such a nested call
    // return at once.
    TFlagScope updating(FUpdating);
    TProp* p = CurItem();
    if (!p) return;
    const WideString old = p->Text;
    // The text is stored unconverted, so the handler reads what the user typed and GetValue raises
    // if it does not fit the type.
    p->Text = Value;
    int idx = FItemIndex;
    // Keeps the selection still while the handler rebuilds the list. It must be down again before
    // the final SetItemIndex, which would otherwise be ignored.
    BusyFlag1 = true;
    {
        TOnExit release([this] { BusyFlag1 = false; });
        if (OnModify) {
            try {
                // The handler may remove rows, and the item with them. After a failure the old
                // text therefore goes back only if some row still holds the same pointer.
                OnModify(FItemIndex);
            } catch (...) {
                // A value the owner cannot use goes back to what it was, without a word.
                for (TRow& r : FItems)
                    if (r.Prop.get() == p) r.Prop->Text = old;
            }
        }
        // Leaves FItemIndex at -1, as its own selection is blocked here. The final SetItemIndex
        // thus finds no current item and does not flush the edit a second time.
        ItemsChanged();
        if (GetCount() <= idx) idx = 0;
    }
    SetItemIndex(idx);
}

void TInspector::ItemsChanged() {
    // Without a current item, the SetItemIndex below cannot flush old text into a row that has
    // moved into its place.
    FItemIndex = -1;
    {
        TFlagScope busy(BusyFlag);
        UpdateScrollRange();
    }
    // The first row is chosen when the name last selected is gone.
    int i = 0;
    for (int k = 0; k < GetCount(); ++k)
        if (SameText(FItems[size_t(k)].Name, LastProp)) {
            i = k;
            break;
        }
    SetItemIndex(i);
    Invalidate();
}

}  // namespace tarvex
