/*
 * Implements the typed fields through which a dataset's column values are read, written and turned
 * into text, and the ordered list that holds them. A field keeps no record value itself: getters
 * and setters come down to GetData and SetData, which go to the owning dataset. The kinds convert
 * and check ranges before SetData, so a value they refuse is not stored. Text for controls goes
 * through GetText, SetText and GetDisplayText, where a program's handler replaces the built-in
 * conversion. Name, size and kind need a closed dataset to change; label, visibility and order do
 * not.
 */
#include "Field.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "DBConsts.h"
#include "DataSet.h"
#include "../rtl/FloatText.h"
#include "../rtl/Format.h"
#include "../rtl/FormatSettings.h"
#include "../rtl/Lists.h"
#include "../rtl/NumberText.h"
#include "../rtl/Restore.h"
#include "../rtl/RtlConsts.h"
#include "../rtl/StringList.h"
#include "../rtl/Streams.h"
#include "../rtl/Strings.h"
#include "../vcl/Graphics.h"
#include "../vcl/Pictures.h"

namespace tarvex {

namespace {

// Picks the narrower of two integer variants: 7 becomes an int, while 3000000000 lies above
// 2147483647 and becomes a long long.
Variant IntVariant(Int64 V) {
    if (V >= std::numeric_limits<Integer>::min() && V <= std::numeric_limits<Integer>::max())
        return Variant(static_cast<int>(V));
    return Variant(static_cast<long long>(V));
}

// Null and unassigned variants both count as no value for the fields.
bool IsNullOrEmpty(const Variant& V) { return VarIsNull(V) || VarIsEmpty(V); }

}  // namespace

// --- TField -----------------------------------------------------------------------------

TField::TField(TComponent* AOwner) : TComponent(AOwner) {}

TField::TField(TComponent* AOwner, TFieldType ADataType, int ASize)
    : TComponent(AOwner), FDataType(ADataType), FSize(ASize) {}

// Takes the field out of the lookup dataset's notifications and out of its own dataset's list, so
// neither keeps a pointer to it. TFields::Clear sets FDataSet to nil before deleting, which skips
// the second part.
TField::~TField() {
    if (FLookupDataSet) FLookupDataSet->RemoveFreeNotification(this);
    if (FDataSet) {
        TDataSet* ds = FDataSet;
        ds->FFields->Remove(this);
        FDataSet = nullptr;
        // Controls that hold this field look it up again.
        if (ds->GetActive() && !ds->GetComponentState().Contains(csDestroying)) {
            // An exception that leaves a destructor ends the program, so whatever the layout event
            // raises is swallowed here.
            try {
                ds->DataEvent(deLayoutChange, 0);
            } catch (...) {
            }
        }
    }
}

// Moves the field from one dataset's list to another's. Both datasets must be closed and the name
// must be unused in the new one; the checks come before the first change, so a failure leaves the
// field where it was.
void TField::SetDataSet(TDataSet* Value) {
    if (Value == FDataSet) return;
    if (FDataSet) FDataSet->CheckInactive();
    if (Value) {
        Value->CheckInactive();
        if (!FFieldName.empty() && Value->FindField(FFieldName))
            DatabaseError(Format(SDuplicateFieldName(), {FFieldName}), Value);
    }
    if (FDataSet) FDataSet->FFields->Remove(this);
    FDataSet = Value;
    if (FDataSet) FDataSet->FFields->Add(this);
}

void TField::SetFieldName(const WideString& Value) {
    if (Value == FFieldName) return;
    if (FDataSet) {
        FDataSet->CheckInactive();
        TField* other = FDataSet->FindField(Value);
        // A match on the field itself is no duplicate: with a lookup that ignores case, renaming
        // Price to PRICE finds this very field.
        if (other && other != this) DatabaseError(Format(SDuplicateFieldName(), {Value}), FDataSet);
    }
    FFieldName = Value;
}

void TField::SetDisplayLabel(const WideString& Value) {
    if (Value == FDisplayLabel) return;
    FDisplayLabel = Value;
    // The label is part of the layout on show, so an open dataset passes the change on. A data
    // source turns this event into OnDataChange with a nil field.
    if (FDataSet && FDataSet->GetActive()) FDataSet->DataEvent(deLayoutChange, 0);
}

void TField::SetVisible(bool Value) {
    if (Value == FVisible) return;
    FVisible = Value;
    if (FDataSet && FDataSet->GetActive()) FDataSet->DataEvent(deLayoutChange, 0);
}

// Gives -1 for a field without a dataset.
int TField::GetIndex() const { return FDataSet ? FDataSet->FFields->IndexOf(this) : -1; }

void TField::SetIndex(int Value) {
    if (!FDataSet) return;
    // MoveField clamps the index, so a value past either end means the first or the last place.
    FDataSet->FFields->MoveField(this, Value);
    if (FDataSet->GetActive()) FDataSet->DataEvent(deLayoutChange, 0);
}

void TField::SetSize(int Value) {
    if (FDataSet) FDataSet->CheckInactive();
    FSize = Value;
}

void TField::SetFieldKind(TFieldKind Value) {
    if (Value == FFieldKind) return;
    if (FDataSet) FDataSet->CheckInactive();
    FFieldKind = Value;
}

bool TField::IsBlob() const { return dynamic_cast<const TBlobField*>(this) != nullptr; }

void TField::SetLookupDataSet(TDataSet* Value) {
    if (Value == FLookupDataSet) return;
    if (FDataSet) FDataSet->CheckInactive();
    // The old registration goes before the new one is made, and Notification clears the pointer
    // when the lookup dataset is freed; together they keep FLookupDataSet from pointing at a dead
    // object.
    if (FLookupDataSet) FLookupDataSet->RemoveFreeNotification(this);
    FLookupDataSet = Value;
    if (FLookupDataSet) FLookupDataSet->FreeNotification(this);
}

void TField::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FLookupDataSet) FLookupDataSet = nullptr;
}

// The result tells whether there is a value. During OnValidate the proposed value is handed out
// instead of the stored one, so the handler can read what is about to be stored through the usual
// getters.
bool TField::GetData(Variant& Value) const {
    if (!FDataSet) DatabaseError(Format(SNoDataSet(), {FFieldName}));
    if (FValidating) {
        Value = FValidateValue;
        return !IsNullOrEmpty(Value);
    }
    return FDataSet->GetFieldValue(this, Value);
}

void TField::SetData(const Variant& Value) {
    if (!FDataSet) DatabaseError(Format(SNoDataSet(), {FFieldName}));
    FDataSet->SetFieldValue(this, Value);
}

// Runs OnValidate with the proposed value visible through GetData. The guard returns the field to
// reading from the dataset even when the handler raises, and the exception itself goes on to the
// caller.
void TField::Validate(const Variant& Value) {
    if (!OnValidate) return;
    FValidating = true;
    FValidateValue = Value;
    TOnExit validated([this] {
        FValidating = false;
        FValidateValue = Variant();
    });
    OnValidate(this);
}

bool TField::GetIsNull() const {
    Variant v;
    return !GetData(v);
}

// This helper and RangeError leave by exception. Callers such as SetAsLargeInt go straight on to
// store the value after the call, and depend on not getting there.
void TField::ConvertError(const WideString& Message, const WideString& Text) const {
    throw EConvertError(Format(Message, {Text, GetDisplayName()}));
}

void TField::RangeError(const WideString& Value, const WideString& Min, const WideString& Max) const {
    DatabaseError(Format(SFieldRangeError(), {Value, GetDisplayName(), Min, Max}));
}

// The base conversions go through the value's Variant; the kinds override what differs.
WideString TField::GetAsString() const {
    WideString s;
    DoGetText(s, false);
    return s;
}
void TField::SetAsString(const WideString& Value) { SetAsVariant(Value); }
// No value reads as 0 here, and as 0.0, false or a zero date in the getters below; GetIsNull tells
// a missing value from a real zero.
Integer TField::GetAsInteger() const {
    Variant v = GetAsVariant();
    return IsNullOrEmpty(v) ? 0 : v.AsInteger();
}
void TField::SetAsInteger(Integer Value) { SetAsVariant(Value); }
double TField::GetAsFloat() const {
    Variant v = GetAsVariant();
    return IsNullOrEmpty(v) ? 0.0 : v.AsDouble();
}
void TField::SetAsFloat(double Value) { SetAsVariant(Value); }
Currency TField::GetAsCurrency() const {
    Variant v = GetAsVariant();
    return IsNullOrEmpty(v) ? Currency() : v.AsCurrency();
}
void TField::SetAsCurrency(Currency Value) { SetAsVariant(Value); }
bool TField::GetAsBoolean() const {
    Variant v = GetAsVariant();
    return IsNullOrEmpty(v) ? false : v.AsBoolean();
}
void TField::SetAsBoolean(bool Value) { SetAsVariant(Value); }
TDateTime TField::GetAsDateTime() const {
    Variant v = GetAsVariant();
    return IsNullOrEmpty(v) ? 0.0 : v.AsDateTime();
}
void TField::SetAsDateTime(TDateTime Value) { SetAsVariant(VarFromDateTime(Value)); }
Variant TField::GetAsVariant() const {
    Variant v;
    if (!GetData(v)) return Null();
    return v;
}
// Unassigned is turned into Null, so on this path the dataset is handed just one form of missing
// value.
void TField::SetAsVariant(const Variant& Value) {
    SetData(IsNullOrEmpty(Value) ? Null() : Value);
}

void TField::Clear() { SetData(Null()); }

void TField::DoGetText(WideString& Text, bool DisplayText) const {
    Variant v;
    Text = GetData(v) ? v.AsWideString() : WideString();
}

void TField::DoSetText(const WideString& Text) { SetAsString(Text); }

// A handler takes the place of DoGetText entirely, and the text starts out empty, so a handler
// that sets nothing yields an empty string. False asks for the text to edit; GetDisplayText passes
// true for the text to show.
WideString TField::GetText() const {
    WideString s;
    if (OnGetText) OnGetText(const_cast<TField*>(this), s, false);
    else DoGetText(s, false);
    return s;
}

// The handler is a full replacement here too: nothing is stored unless the handler stores it.
void TField::SetText(const WideString& Value) {
    if (OnSetText) OnSetText(this, Value);
    else DoSetText(Value);
}

WideString TField::GetDisplayText() const {
    WideString s;
    if (OnGetText) OnGetText(const_cast<TField*>(this), s, true);
    else DoGetText(s, true);
    return s;
}

// Allows changes only to an fkData field with a positive field number that belongs to a dataset.
// The field must not be read-only and the dataset must agree as well; in dsSetKey state the answer
// is no before the dataset is asked.
bool TField::GetCanModify() const {
    if (FFieldKind != fkData || FFieldNo <= 0 || !FDataSet) return false;
    if (FDataSet->GetState() == dsSetKey) return false;
    return !FReadOnly && FDataSet->GetCanModify();
}

void TField::FocusControl() {
    if (!FDataSet || !FDataSet->GetActive()) return;
    // The event carries the address of this local pointer, so receivers may use it just for the
    // duration of the call.
    TField* field = this;
    FDataSet->DataEvent(deFocusControl, reinterpret_cast<intptr_t>(&field));
}

// Copying goes through variants, so the target's kind converts and checks the value, and a null
// source field makes the target null. A nil Source clears the field, and other objects are left to
// TComponent.
void TField::Assign(TPersistent* Source) {
    if (auto* f = dynamic_cast<TField*>(Source)) {
        SetAsVariant(f->GetAsVariant());
        return;
    }
    if (Source == nullptr) {
        Clear();
        return;
    }
    TComponent::Assign(Source);
}

void TField::AssignTo(TPersistent* Dest) { TComponent::AssignTo(Dest); }

// --- TStringField -----------------------------------------------------------------------

TStringField::TStringField(TComponent* AOwner) : TField(AOwner, ftString, 20) {}
TStringField::TStringField(TComponent* AOwner, TFieldType ADataType, int ASize)
    : TField(AOwner, ADataType, ASize) {}

// A wide string field ignores this, since either of the two types set below would replace
// ftWideString.
void TStringField::SetFixedChar(bool Value) {
    if (GetDataType() == ftWideString) return;
    SetDataType(Value ? ftFixedChar : ftString);
}

WideString TStringField::GetAsString() const {
    Variant v;
    return GetData(v) ? v.AsWideString() : WideString();
}
// Empty text is stored as a value here, unlike in the number, date and memo fields, where it
// clears the field. Null comes from Clear or from a null variant.
void TStringField::SetAsString(const WideString& Value) { SetData(Variant(Value)); }
// Numbers and dates are parsed from the text at each read. A null field gives an empty string,
// which goes to the parser as it is; there is no shortcut to 0 as in the base class.
Integer TStringField::GetAsInteger() const { return StrToInt(Trim(GetAsString())); }
void TStringField::SetAsInteger(Integer Value) { SetAsString(IntToStr(Value)); }
double TStringField::GetAsFloat() const { return StrToFloat(GetAsString()); }
void TStringField::SetAsFloat(double Value) { SetAsString(FloatToStr(Value)); }
bool TStringField::GetAsBoolean() const {
    WideString s = GetAsString();
    // Just the first letter counts: yes and True are true, while 1, no and empty text are false.
    // SetAsBoolean writes T or F, which read back as the same values.
    return !s.empty() && (s[0] == u'T' || s[0] == u't' || s[0] == u'Y' || s[0] == u'y');
}
void TStringField::SetAsBoolean(bool Value) { SetAsString(Value ? u"T" : u"F"); }
TDateTime TStringField::GetAsDateTime() const { return StrToDateTime(GetAsString()); }
void TStringField::SetAsDateTime(TDateTime Value) { SetAsString(DateTimeToStr(Value)); }
Variant TStringField::GetAsVariant() const {
    Variant v;
    if (!GetData(v)) return Null();
    return Variant(v.AsWideString());
}
void TStringField::SetAsVariant(const Variant& Value) {
    if (IsNullOrEmpty(Value)) Clear();
    else SetAsString(Value.AsWideString());
}
void TStringField::DoGetText(WideString& Text, bool DisplayText) const { Text = GetAsString(); }
void TStringField::DoSetText(const WideString& Text) { SetAsString(Text); }

TWideStringField::TWideStringField(TComponent* AOwner) : TStringField(AOwner, ftWideString, 20) {}

// --- numbers ----------------------------------------------------------------------------

TNumericField::TNumericField(TComponent* AOwner, TFieldType ADataType) : TField(AOwner, ADataType, 0) {}

TIntegerField::TIntegerField(TComponent* AOwner)
    : TIntegerField(AOwner, ftInteger, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()) {}

// FMinRange and FMaxRange hold what the type can store and are set by the constructor; the
// program's FMinValue and FMaxValue can only narrow them.
TIntegerField::TIntegerField(TComponent* AOwner, TFieldType ADataType, Int64 AMinRange, Int64 AMaxRange)
    : TNumericField(AOwner, ADataType), FMinRange(AMinRange), FMaxRange(AMaxRange) {}

TSmallintField::TSmallintField(TComponent* AOwner) : TIntegerField(AOwner, ftSmallint, -32768, 32767) {}
TWordField::TWordField(TComponent* AOwner) : TIntegerField(AOwner, ftWord, 0, 65535) {}
TLargeintField::TLargeintField(TComponent* AOwner)
    : TIntegerField(AOwner, ftLargeint, std::numeric_limits<Int64>::min(), std::numeric_limits<Int64>::max()) {}

Int64 TIntegerField::GetAsLargeInt() const {
    Variant v;
    if (!GetData(v)) return 0;
    return v.AsInt64();
}

// The typed integer setters meet here. Minimum and maximum both 0 mean no extra limit; otherwise
// both narrow the type's range. For a TSmallintField limited to 0..100, lo is max(-32768, 0) = 0
// and hi is min(32767, 100) = 100, so 101 raises an error that names 0 and 100.
void TIntegerField::SetAsLargeInt(Int64 Value) {
    Int64 lo = FMinRange, hi = FMaxRange;
    if (FMinValue != 0 || FMaxValue != 0) {
        lo = std::max(lo, FMinValue);
        hi = std::min(hi, FMaxValue);
    }
    if (Value < lo || Value > hi) RangeError(IntToStr(Value), IntToStr(lo), IntToStr(hi));
    SetData(IntVariant(Value));
}

WideString TIntegerField::GetAsString() const {
    Variant v;
    if (!GetData(v)) return WideString();
    return v.AsWideString();
}

void TIntegerField::SetAsString(const WideString& Value) {
    WideString s = Trim(Value);
    // Blank text means no value, not zero.
    if (s.empty()) {
        Clear();
        return;
    }
    Int64 n = 0;
    if (!TryStrToInt64(s, n)) ConvertError(SInvalidIntegerValue(), Value);
    SetAsLargeInt(n);
}

Integer TIntegerField::GetAsInteger() const {
    Variant v;
    if (!GetData(v)) return 0;
    return v.AsInteger();
}
void TIntegerField::SetAsInteger(Integer Value) { SetAsLargeInt(Value); }
double TIntegerField::GetAsFloat() const {
    Variant v;
    return GetData(v) ? v.AsDouble() : 0.0;
}
void TIntegerField::SetAsFloat(double Value) {
    // Turns away NaN, infinities and magnitudes beyond 9.2e18 before the cast, because converting
    // a double outside the Int64 range is undefined in C++. The limit lies just under 2^63, about
    // 9.223e18.
    if (!std::isfinite(Value) || std::fabs(Value) > 9.2e18) RangeError(FloatToStr(Value), IntToStr(FMinRange), IntToStr(FMaxRange));
    // In the default rounding mode nearbyint takes halves to the even neighbour, so 2.5 becomes 2
    // and 3.5 becomes 4.
    SetAsLargeInt(static_cast<Int64>(std::nearbyint(Value)));
}
Currency TIntegerField::GetAsCurrency() const { return Currency(GetAsLargeInt()); }
void TIntegerField::SetAsCurrency(Currency Value) { SetAsFloat(Value.ToDouble()); }
Variant TIntegerField::GetAsVariant() const {
    Variant v;
    if (!GetData(v)) return Null();
    if (VarIsStr(v) || v.Type() == varDouble) return v;   // stored as something else
    return IntVariant(v.AsInt64());
}
// Strings are parsed, and doubles, currency amounts and dates go through SetAsFloat because they
// can hold a fraction that has to be rounded. The rest are taken as Int64.
void TIntegerField::SetAsVariant(const Variant& Value) {
    if (IsNullOrEmpty(Value)) Clear();
    else if (VarIsStr(Value)) SetAsString(Value.AsWideString());
    else if (Value.Type() == varDouble || Value.Type() == varCurrency || Value.Type() == varDate) SetAsFloat(Value.AsDouble());
    else SetAsLargeInt(Value.AsInt64());
}

void TIntegerField::DoGetText(WideString& Text, bool DisplayText) const {
    Variant v;
    if (!GetData(v)) {
        Text.clear();
        return;
    }
    if (VarIsStr(v) || v.Type() == varDouble) {   // stored as something else: shown as it is
        Text = v.AsWideString();
        return;
    }
    // Text to show uses the display format, and text to edit falls back on it when no edit format
    // is set. If the chosen format is empty, the plain number is written.
    const WideString& fmt = DisplayText || FEditFormat.empty() ? FDisplayFormat : FEditFormat;
    Text = fmt.empty() ? IntToStr(v.AsInt64()) : FormatFloat(fmt, v.AsDouble());
}

TFloatField::TFloatField(TComponent* AOwner) : TNumericField(AOwner, ftFloat) {}
TFloatField::TFloatField(TComponent* AOwner, TFieldType ADataType) : TNumericField(AOwner, ADataType) {}

// Holds the precision to 2 to 15 significant digits, as 15 decimal digits are what a double is
// sure to keep; 0 becomes 2 and 20 becomes 15.
void TFloatField::SetPrecision(int Value) { FPrecision = std::clamp(Value, 2, 15); }

// NaN and infinities are refused even without limits; NaN would pass the comparisons below, since
// each of them is false for it. As with integers, two zero limits mean unlimited.
void TFloatField::CheckRange(double Value) const {
    if (!std::isfinite(Value)) DatabaseError(Format(SInvalidFloatValue(), {FloatToStr(Value), GetDisplayName()}));
    if ((FMinValue != 0 || FMaxValue != 0) && (Value < FMinValue || Value > FMaxValue))
        RangeError(FloatToStr(Value), FloatToStr(FMinValue), FloatToStr(FMaxValue));
}

WideString TFloatField::GetAsString() const {
    Variant v;
    if (!GetData(v)) return WideString();
    // A value stored as text is returned unchanged instead of being forced into a number;
    // GetAsVariant and DoGetText treat it the same way.
    if (VarIsStr(v)) return v.AsWideString();
    return FloatToStr(v.AsDouble());
}

void TFloatField::SetAsString(const WideString& Value) {
    WideString s = Trim(Value);
    if (s.empty()) {
        Clear();
        return;
    }
    double d = 0;
    if (!TextToFloat(s, d)) ConvertError(SInvalidFloatValue(), Value);
    SetAsFloat(d);
}

Integer TFloatField::GetAsInteger() const {
    Variant v;
    return GetData(v) ? v.AsInteger() : 0;
}
void TFloatField::SetAsInteger(Integer Value) { SetAsFloat(Value); }
double TFloatField::GetAsFloat() const {
    Variant v;
    return GetData(v) ? v.AsDouble() : 0.0;
}
// Writes from text, integers and currency amounts also pass through here in this class, so the
// range check covers them too.
void TFloatField::SetAsFloat(double Value) {
    CheckRange(Value);
    SetData(Variant(Value));
}
Currency TFloatField::GetAsCurrency() const { return Currency(GetAsFloat()); }
void TFloatField::SetAsCurrency(Currency Value) { SetAsFloat(Value.ToDouble()); }
Variant TFloatField::GetAsVariant() const {
    Variant v;
    if (!GetData(v)) return Null();
    if (VarIsStr(v)) return v;
    return Variant(v.AsDouble());
}
void TFloatField::SetAsVariant(const Variant& Value) {
    if (IsNullOrEmpty(Value)) Clear();
    else if (VarIsStr(Value)) SetAsString(Value.AsWideString());
    else SetAsFloat(Value.AsDouble());
}

void TFloatField::DoGetText(WideString& Text, bool DisplayText) const {
    Variant v;
    if (!GetData(v)) {
        Text.clear();
        return;
    }
    if (VarIsStr(v)) {
        Text = v.AsWideString();
        return;
    }
    double d = v.AsDouble();
    const WideString& fmt = DisplayText || FEditFormat.empty() ? FDisplayFormat : FEditFormat;
    if (!fmt.empty()) {
        Text = FormatFloat(fmt, d);
    } else if (FCurrency) {
        // Text to show gets the currency form, text to edit the fixed form without a currency
        // sign, both with CurrencyDecimals decimals.
        Text = FloatToStrF(d, DisplayText ? ffCurrency : ffFixed, FPrecision, CurrencyDecimals);
    } else {
        Text = FloatToStrF(d, ffGeneral, FPrecision, 0);
    }
}

TCurrencyField::TCurrencyField(TComponent* AOwner) : TFloatField(AOwner, ftCurrency) { FCurrency = true; }

// Parses straight to Currency instead of through a double as the base class does, so a decimal
// amount is not rounded to a binary fraction on the way.
void TCurrencyField::SetAsString(const WideString& Value) {
    WideString s = Trim(Value);
    if (s.empty()) {
        Clear();
        return;
    }
    Currency c;
    if (!TryStrToCurr(s, c)) ConvertError(SInvalidFloatValue(), Value);
    SetAsCurrency(c);
}

// Derived from the currency value, so the float and currency getters agree.
double TCurrencyField::GetAsFloat() const { return GetAsCurrency().ToDouble(); }

void TCurrencyField::SetAsFloat(double Value) {
    CheckRange(Value);
    Currency c;
    // A number can be finite and within the limits and still not fit Currency, a 64-bit integer
    // scaled by 10000. That failure is reported as a range error showing the smallest and largest
    // Currency, built from the extreme raw values.
    try {
        c = Currency(Value);
    } catch (const Exception&) {
        RangeError(FloatToStr(Value), CurrToStr(Currency::FromRaw(std::numeric_limits<Int64>::min())),
                   CurrToStr(Currency::FromRaw(std::numeric_limits<Int64>::max())));
    }
    SetData(Variant(c));
}

Currency TCurrencyField::GetAsCurrency() const {
    Variant v;
    return GetData(v) ? v.AsCurrency() : Currency();
}

void TCurrencyField::SetAsCurrency(Currency Value) {
    // The limits are doubles, so the check is made on a converted copy while the exact amount is
    // stored.
    CheckRange(Value.ToDouble());
    SetData(Variant(Value));
}

Variant TCurrencyField::GetAsVariant() const {
    Variant v;
    if (!GetData(v)) return Null();
    if (VarIsStr(v)) return v;
    return Variant(v.AsCurrency());
}

// Doubles and dates take SetAsFloat, where an amount too large for Currency becomes a range error;
// types other than strings convert to Currency directly.
void TCurrencyField::SetAsVariant(const Variant& Value) {
    if (IsNullOrEmpty(Value)) Clear();
    else if (VarIsStr(Value)) SetAsString(Value.AsWideString());
    else if (Value.Type() == varDouble || Value.Type() == varDate) SetAsFloat(Value.AsDouble());
    else SetAsCurrency(Value.AsCurrency());
}

void TCurrencyField::DoGetText(WideString& Text, bool DisplayText) const {
    Variant v;
    if (!GetData(v)) {
        Text.clear();
        return;
    }
    if (VarIsStr(v)) {
        Text = v.AsWideString();
        return;
    }
    Currency c = v.AsCurrency();
    const WideString& fmt = DisplayText || FEditFormat.empty() ? FDisplayFormat : FEditFormat;
    if (!fmt.empty()) Text = FormatFloat(fmt, c.ToDouble());
    else if (FCurrency) Text = CurrToStrF(c, DisplayText ? ffCurrency : ffFixed, CurrencyDecimals);
    else Text = CurrToStr(c);
}

// --- TBooleanField ----------------------------------------------------------------------

TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner, ftBoolean, 0) {}

// Empty while the default words are in use, so the result can be handed back to SetDisplayValues
// and restores the same state.
WideString TBooleanField::GetDisplayValues() const {
    return FCustomValues ? FTrueText + u";" + FFalseText : WideString();
}

// Splits at the first semicolon: Yes;No gives Yes and No, while Yes alone gives Yes and an empty
// false text. An empty value brings back True and False.
void TBooleanField::SetDisplayValues(const WideString& Value) {
    FCustomValues = !Value.empty();
    if (Value.empty()) {
        FTrueText = u"True";
        FFalseText = u"False";
        return;
    }
    size_t p = Value.find(u';');
    FTrueText = Value.substr(0, p);
    FFalseText = p == WideString::npos ? WideString() : Value.substr(p + 1);
}

bool TBooleanField::GetAsBoolean() const {
    Variant v;
    return GetData(v) ? v.AsBoolean() : false;
}

void TBooleanField::SetAsBoolean(bool Value) { SetData(Variant(Value)); }

Integer TBooleanField::GetAsInteger() const { return GetAsBoolean() ? 1 : 0; }
void TBooleanField::SetAsInteger(Integer Value) { SetAsBoolean(Value != 0); }

WideString TBooleanField::GetAsString() const {
    Variant v;
    if (!GetData(v)) return WideString();
    if (VarIsStr(v)) return v.AsWideString();
    return v.AsBoolean() ? FTrueText : FFalseText;
}

// Accepts a leading part of either word, ignoring case: with True and False, both t and TRU store
// true. The false text is tried first, so it wins where the two begin alike. Input longer than the
// word, such as Truest, matches neither and raises an error.
void TBooleanField::SetAsString(const WideString& Value) {
    size_t n = Value.size();
    if (n == 0) {
        // Empty input stands for whichever word is itself empty, the false text first; when
        // neither is, the field is cleared.
        if (FFalseText.empty()) SetAsBoolean(false);
        else if (FTrueText.empty()) SetAsBoolean(true);
        else Clear();
        return;
    }
    if (AnsiCompareText(Value, FFalseText.substr(0, n)) == 0) SetAsBoolean(false);
    else if (AnsiCompareText(Value, FTrueText.substr(0, n)) == 0) SetAsBoolean(true);
    else ConvertError(SInvalidBoolValue(), Value);
}

Variant TBooleanField::GetAsVariant() const {
    Variant v;
    if (!GetData(v)) return Null();
    if (VarIsStr(v)) return v;
    return Variant(v.AsBoolean());
}

void TBooleanField::SetAsVariant(const Variant& Value) {
    if (IsNullOrEmpty(Value)) Clear();
    else if (VarIsStr(Value)) SetAsString(Value.AsWideString());
    else SetAsBoolean(Value.AsBoolean());
}

void TBooleanField::DoGetText(WideString& Text, bool DisplayText) const { Text = GetAsString(); }

// --- dates and times --------------------------------------------------------------------

TDateTimeField::TDateTimeField(TComponent* AOwner) : TField(AOwner, ftDateTime, 0) {}
TDateTimeField::TDateTimeField(TComponent* AOwner, TFieldType ADataType) : TField(AOwner, ADataType, 0) {}
TDateField::TDateField(TComponent* AOwner) : TDateTimeField(AOwner, ftDate) {}
TTimeField::TTimeField(TComponent* AOwner) : TDateTimeField(AOwner, ftTime) {}

TDateTime TDateTimeField::GetAsDateTime() const {
    Variant v;
    return GetData(v) ? v.AsDateTime() : 0.0;
}

// For -1.25 a date field stores -1 and a time field 0.25, because the fraction of a date number
// counts forward from midnight even on negative days.
void TDateTimeField::SetAsDateTime(TDateTime Value) {
    if (!std::isfinite(Value)) DatabaseError(Format(SInvalidDateValue(), {FloatToStr(Value), GetDisplayName()}));
    // A date keeps the day (toward zero, as negative dates count), a time the time of day.
    if (GetDataType() == ftDate) Value = std::trunc(Value);
    else if (GetDataType() == ftTime) Value = std::fabs(Value - std::trunc(Value));
    // DecodeDate is called just to learn whether the day lies in the supported range; the parts it
    // returns are not used. Its conversion error is replaced by a database error that names the
    // field.
    Word y, m, d;
    try {
        DecodeDate(Value, y, m, d);
    } catch (const EConvertError&) {
        DatabaseError(Format(SInvalidDateValue(), {FloatToStr(Value), GetDisplayName()}));
    }
    SetData(VarFromDateTime(Value));
}

double TDateTimeField::GetAsFloat() const { return GetAsDateTime(); }
void TDateTimeField::SetAsFloat(double Value) { SetAsDateTime(Value); }

WideString TDateTimeField::GetAsString() const {
    WideString s;
    DoGetText(s, false);
    return s;
}

void TDateTimeField::SetAsString(const WideString& Value) {
    WideString s = Trim(Value);
    if (s.empty()) {
        Clear();
        return;
    }
    TDateTime d = 0;
    // The field's type chooses the parser; SetAsDateTime then drops the part the type does not
    // keep and checks the range.
    bool ok = GetDataType() == ftDate   ? TryStrToDate(s, d)
              : GetDataType() == ftTime ? TryStrToTime(s, d)
                                        : TryStrToDateTime(s, d);
    if (!ok) ConvertError(SInvalidDateValue(), Value);
    SetAsDateTime(d);
}

Variant TDateTimeField::GetAsVariant() const {
    Variant v;
    if (!GetData(v)) return Null();
    if (VarIsStr(v)) return v;
    return VarFromDateTime(v.AsDateTime());
}

void TDateTimeField::SetAsVariant(const Variant& Value) {
    if (IsNullOrEmpty(Value)) Clear();
    else if (VarIsStr(Value)) SetAsString(Value.AsWideString());
    else SetAsDateTime(Value.AsDateTime());
}

void TDateTimeField::DoGetText(WideString& Text, bool DisplayText) const {
    Variant v;
    if (!GetData(v)) {
        Text.clear();
        return;
    }
    if (VarIsStr(v)) {
        Text = v.AsWideString();
        return;
    }
    WideString fmt;
    // A custom display format applies to shown text alone; text to edit keeps the standard format
    // of the type. The format c writes the short date and then the long time, which is left out at
    // exactly midnight.
    if (DisplayText && !FDisplayFormat.empty()) fmt = FDisplayFormat;
    else if (GetDataType() == ftDate) fmt = ShortDateFormat;
    else if (GetDataType() == ftTime) fmt = LongTimeFormat;
    else fmt = u"c";
    Text = FormatDateTime(fmt, v.AsDateTime());
}

// --- BLOBs ------------------------------------------------------------------------------

// Size 1: the content lives outside the record (BlobSize is its length).
TBlobField::TBlobField(TComponent* AOwner) : TField(AOwner, ftBlob, 1) {}
TBlobField::TBlobField(TComponent* AOwner, TFieldType ADataType) : TField(AOwner, ADataType, 1) {}
TMemoField::TMemoField(TComponent* AOwner) : TBlobField(AOwner, ftMemo) {}
TGraphicField::TGraphicField(TComponent* AOwner) : TBlobField(AOwner, ftGraphic) {}

// Relies on the blob types standing together in TFieldType from ftBlob to ftTypedBinary; a type
// outside that span is ignored.
void TBlobField::SetBlobType(TBlobType Value) {
    if (Value >= ftBlob && Value <= ftTypedBinary) SetDataType(Value);
}

// Null and empty content both come back as an empty string; GetIsNull tells them apart.
std::string TBlobField::GetBlobData() const {
    Variant v;
    if (!GetData(v)) return std::string();
    return v.AsAnsiString();
}

void TBlobField::SetBlobData(const std::string& Bytes) { SetData(Variant(Bytes)); }

// Fetches the whole content to measure it, so the cost grows with its length.
Integer TBlobField::GetBlobSize() const { return static_cast<Integer>(GetBlobData().size()); }

WideString TBlobField::GetAsString() const { return AnsiToWide(GetBlobData()); }
// Empty text makes the field null, whereas SetBlobData in this class stores an empty value when
// given no bytes.
void TBlobField::SetAsString(const WideString& Value) {
    if (Value.empty()) Clear();
    else SetBlobData(WideToAnsi(Value));
}

Variant TBlobField::GetAsVariant() const {
    Variant v;
    if (!GetData(v)) return Null();
    return Variant(v.AsAnsiString());
}

// Byte strings go in untouched; other types are turned into text first and then into ANSI bytes.
void TBlobField::SetAsVariant(const Variant& Value) {
    if (IsNullOrEmpty(Value)) Clear();
    else if (Value.Type() == varString) SetBlobData(Value.AsAnsiString());
    else SetAsString(Value.AsWideString());
}

// Shows the name of the type in place of the content, and its case tells whether there is a value:
// (Blob) when null, (BLOB) otherwise.
void TBlobField::DoGetText(WideString& Text, bool DisplayText) const {
    Text = u"(" + FieldTypeName(GetDataType()) + u")";
    if (!GetIsNull()) Text = UpperCase(Text);
}

void TBlobField::SaveToStream(TStream* Stream) const {
    std::string bytes = GetBlobData();
    size_t done = 0;
    while (done < bytes.size()) {
        // WriteBuffer takes an Integer count, so the bytes go out in pieces of at most 2^30: 2.5
        // GiB leave as 1, 1 and 0.5 GiB.
        Integer n = static_cast<Integer>(std::min<size_t>(bytes.size() - done, 1u << 30));
        Stream->WriteBuffer(bytes.data() + done, n);
        done += static_cast<size_t>(n);
    }
}

void TBlobField::LoadFromStream(TStream* Stream) {
    // The whole stream is loaded, wherever its position stood before the call.
    Stream->SetPosition(0);
    std::string bytes;
    char chunk[65536];
    // Read to the end rather than trusting the stream's size.
    for (;;) {
        Integer n = Stream->Read(chunk, sizeof chunk);
        if (n <= 0) break;
        bytes.append(chunk, static_cast<size_t>(n));
    }
    SetBlobData(bytes);
}

void TBlobField::SaveToFile(const WideString& FileName) const {
    TFileStream fs(FileName, fmCreate);
    SaveToStream(&fs);
}

void TBlobField::LoadFromFile(const WideString& FileName) {
    // Others may read the file meanwhile but not write to it.
    TFileStream fs(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&fs);
}

namespace {

// The bytes are copied into the result, since the stream's buffer is gone once the function
// returns.
std::string GraphicBytes(TGraphic* Graphic) {
    TMemoryStream ms;
    Graphic->SaveToStream(&ms);
    return std::string(static_cast<const char*>(ms.Memory()), static_cast<size_t>(ms.GetSize()));
}

}  // namespace

// Pictures are stored as their file bytes; a bitmap in a graphic field may get the header.
void TBlobField::Assign(TPersistent* Source) {
    // Blob to blob copies the bytes directly, without the variant route of TField::Assign, and
    // keeps null apart from empty.
    if (auto* b = dynamic_cast<TBlobField*>(Source)) {
        if (b->GetIsNull()) Clear();
        else SetBlobData(b->GetBlobData());
        return;
    }
    if (auto* s = dynamic_cast<TStrings*>(Source)) {
        SetAsString(s->GetText());
        return;
    }
    TGraphic* graphic = dynamic_cast<TGraphic*>(Source);
    if (auto* p = dynamic_cast<TPicture*>(Source)) {
        // A picture contributes the graphic it holds; without one, or with an empty one, the field
        // becomes null.
        graphic = p->GetGraphic();
        if (!graphic || graphic->GetEmpty()) {
            Clear();
            return;
        }
    }
    if (graphic) {
        std::string bytes = graphic->GetEmpty() ? std::string() : GraphicBytes(graphic);
        // Only a bitmap going into a TGraphicField passes through SetGraphicData, which may add
        // the header; other formats and other blob fields store the bare file bytes.
        auto* g = dynamic_cast<TGraphicField*>(this);
        if (bytes.empty()) Clear();
        else if (g && dynamic_cast<TBitmap*>(graphic)) g->SetGraphicData(bytes);
        else SetBlobData(bytes);
        return;
    }
    TField::Assign(Source);
}

// A bitmap reads the content as a bitmap file (after a graphic header); a picture takes
// whatever format the content shows. Empty content empties the picture.
void TBlobField::AssignTo(TPersistent* Dest) {
    if (auto* s = dynamic_cast<TStrings*>(Dest)) {
        s->SetText(GetAsString());
        return;
    }
    auto* bitmap = dynamic_cast<TBitmap*>(Dest);
    auto* picture = dynamic_cast<TPicture*>(Dest);
    if (bitmap || picture) {
        std::string bytes = GetBlobData();
        // The loaders expect the image file's own first byte at the front.
        if (HasGraphicHeader(bytes)) bytes.erase(0, 8);
        if (bytes.empty()) {
            if (bitmap) bitmap->SetSize(0, 0);
            else picture->SetGraphic(nullptr);
            return;
        }
        TMemoryStream ms;
        ms.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
        // Writing left the position at the end; without the rewind the loader would find nothing
        // to read.
        ms.SetPosition(0);
        if (bitmap) bitmap->LoadFromStream(&ms);
        else picture->LoadFromStream(&ms);
        return;
    }
    TField::AssignTo(Dest);
}

// Memos work on text, so the variant's own text conversion takes the place of the byte conversion
// in TBlobField.
WideString TMemoField::GetAsString() const {
    Variant v;
    if (!GetData(v)) return WideString();
    return v.AsWideString();
}

void TMemoField::SetAsString(const WideString& Value) {
    if (Value.empty()) Clear();
    else SetData(Variant(Value));
}

Variant TMemoField::GetAsVariant() const {
    Variant v;
    if (!GetData(v)) return Null();
    return Variant(v.AsWideString());
}

void TMemoField::SetAsVariant(const Variant& Value) {
    if (IsNullOrEmpty(Value)) Clear();
    else SetAsString(Value.AsWideString());
}

std::string TMemoField::GetBlobData() const {
    Variant v;
    if (!GetData(v)) return std::string();
    // Content already held as bytes is returned as it is; text is encoded, the counterpart of the
    // decoding in SetBlobData.
    if (v.Type() == varString) return v.AsAnsiString();
    return EncodeTextBytes(v.AsWideString());
}

// Ends in SetAsString, so bytes that decode to empty text leave the memo null.
void TMemoField::SetBlobData(const std::string& Bytes) { SetAsString(DecodeTextBytes(Bytes)); }

// Recognises an 8-byte header, lowest byte first: a 16-bit count of 1, a 16-bit type of 0x0100 and
// a 32-bit size equal to the number of bytes that follow. The size test makes it unlikely that
// other content beginning with 01 00 00 01 is taken for a header.
bool HasGraphicHeader(const std::string& Bytes) {
    // Shorter content would make the reads below run past the end and Bytes.size() - 8 wrap round
    // to a huge number.
    if (Bytes.size() < 8) return false;
    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended, which would
    // spoil the combined numbers.
    auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(Bytes[i])); };
    uint32_t count = b(0) | b(1) << 8, type = b(2) | b(3) << 8;
    uint32_t size = b(4) | b(5) << 8 | b(6) << 16 | b(7) << 24;
    return count == 1 && type == 0x0100 && size == Bytes.size() - 8;
}

std::string TGraphicField::GetGraphicData() const {
    std::string bytes = GetBlobData();
    if (HasGraphicHeader(bytes)) bytes.erase(0, 8);
    return bytes;
}

void TGraphicField::SetGraphicData(const std::string& Bytes) {
    // The header is added only when FGraphicHeader is set, and empty content gets none, so it is
    // not stored as eight bytes without an image.
    if (!FGraphicHeader || Bytes.empty()) {
        SetBlobData(Bytes);
        return;
    }
    std::string out(8, '\0');
    uint32_t size = static_cast<uint32_t>(Bytes.size());
    // Bytes 0 to 3 become 01 00 00 01, the count 1 and type 0x0100 that HasGraphicHeader looks
    // for. The size follows, lowest byte first: 300 is 0x012C and is written as 2C 01 00 00.
    out[0] = 1;
    out[3] = 1;
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    SetBlobData(out + Bytes);
}

// Blob fields build their text from these names, so a change here shows up in controls.
WideString FieldTypeName(TFieldType DataType) {
    switch (DataType) {
        case ftString: return u"String";
        case ftSmallint: return u"SmallInt";
        case ftInteger: return u"Integer";
        case ftWord: return u"Word";
        case ftBoolean: return u"Boolean";
        case ftFloat: return u"Float";
        case ftCurrency: return u"Currency";
        case ftBCD: return u"BCD";
        case ftDate: return u"Date";
        case ftTime: return u"Time";
        case ftDateTime: return u"DateTime";
        case ftBytes: return u"Bytes";
        case ftVarBytes: return u"VarBytes";
        case ftAutoInc: return u"AutoInc";
        case ftBlob: return u"Blob";
        case ftMemo: return u"Memo";
        case ftGraphic: return u"Graphic";
        case ftFmtMemo: return u"FmtMemo";
        case ftTypedBinary: return u"TypedBinary";
        case ftCursor: return u"Cursor";
        case ftFixedChar: return u"FixedChar";
        case ftWideString: return u"WideString";
        case ftLargeint: return u"LargeInt";
        default: return u"Unknown";
    }
}

// Creates the field object for a column type. Callers must be ready for nil, the answer for types
// without a case, such as ftCursor. Some types share a class and take on its type: ftAutoInc gives
// a TIntegerField of type ftInteger, ftBCD a TFloatField of type ftFloat, and ftBytes and
// ftVarBytes a blob field of type ftBlob.
TField* CreateFieldOfType(TFieldType DataType, TComponent* AOwner) {
    switch (DataType) {
        case ftString: return new TStringField(AOwner);
        case ftFixedChar: {
            auto* f = new TStringField(AOwner);
            f->SetFixedChar(true);
            return f;
        }
        case ftWideString: return new TWideStringField(AOwner);
        case ftSmallint: return new TSmallintField(AOwner);
        case ftInteger:
        case ftAutoInc: return new TIntegerField(AOwner);
        case ftWord: return new TWordField(AOwner);
        case ftLargeint: return new TLargeintField(AOwner);
        case ftBoolean: return new TBooleanField(AOwner);
        case ftFloat:
        case ftBCD: return new TFloatField(AOwner);
        case ftCurrency: return new TCurrencyField(AOwner);
        case ftDate: return new TDateField(AOwner);
        case ftTime: return new TTimeField(AOwner);
        case ftDateTime: return new TDateTimeField(AOwner);
        case ftBlob:
        case ftBytes:
        case ftVarBytes:
        case ftTypedBinary: {
            auto* f = new TBlobField(AOwner);
            f->SetBlobType(DataType == ftTypedBinary ? ftTypedBinary : ftBlob);
            return f;
        }
        case ftMemo: return new TMemoField(AOwner);
        case ftFmtMemo: {
            auto* f = new TMemoField(AOwner);
            f->SetBlobType(ftFmtMemo);
            return f;
        }
        case ftGraphic: return new TGraphicField(AOwner);
        default: return nullptr;
    }
}

// --- TFields ----------------------------------------------------------------------------

TFields::~TFields() { Clear(); }

TField* TFields::GetField(int Index) const {
    // Tested before the cast to size_t, which would turn -1 into a huge index.
    if (Index < 0 || Index >= GetCount()) TList::Error(SListIndexError(), Index);
    return FList[static_cast<size_t>(Index)];
}

int TFields::IndexOf(const TField* Field) const {
    auto it = std::find(FList.begin(), FList.end(), Field);
    return it == FList.end() ? -1 : static_cast<int>(it - FList.begin());
}

// A linear search that ignores case; the first match in list order wins.
TField* TFields::FindField(const WideString& FieldName) const {
    for (TField* f : FList)
        if (AnsiSameText(f->GetFieldName(), FieldName)) return f;
    return nullptr;
}

// For callers that cannot go on without the field: raises an error with the name where FindField
// returns nil.
TField* TFields::FieldByName(const WideString& FieldName) const {
    TField* f = FindField(FieldName);
    if (!f) DatabaseError(Format(SFieldNotFound(), {FieldName}), FDataSet);
    return f;
}

// The list owns its fields and deletes them from the back. Each is taken off the list and loses
// its dataset first, so its destructor neither searches this list again nor sends a layout event
// for each field.
void TFields::Clear() {
    while (!FList.empty()) {
        TField* f = FList.back();
        FList.pop_back();
        f->FDataSet = nullptr;
        delete f;
    }
}

void TFields::Add(TField* Field) { FList.push_back(Field); }

// Takes the pointer off the list without freeing the field, and changes nothing when it is not
// there.
void TFields::Remove(TField* Field) { FList.erase(std::remove(FList.begin(), FList.end(), Field), FList.end()); }

// NewIndex is the place where the field ends up: in A B C D, moving A to 2 first leaves B C D and
// then gives B C A D. The highest place is GetCount() - 1, which is the end of the shortened list
// at the moment of insertion. A field that is not in the list is left alone.
void TFields::MoveField(TField* Field, int NewIndex) {
    int cur = IndexOf(Field);
    if (cur < 0) return;
    NewIndex = std::clamp(NewIndex, 0, GetCount() - 1);
    FList.erase(FList.begin() + cur);
    FList.insert(FList.begin() + NewIndex, Field);
}

}  // namespace tarvex
