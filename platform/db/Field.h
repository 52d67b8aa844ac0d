// Fields: one column of a dataset's current record, with typed access, text conversion by
// type and the events of the class library's field objects.
//
// A field holds no data: it reads and writes the record its dataset presents (the active
// record, or the record being calculated). Null reads as "" / 0 / False through the As...
// getters and as Null through Value. Text is parsed by type; bad text raises EConvertError
// and a value out of a field's range raises EDatabaseError, both before anything is written,
// so the record stays as it was.
#pragma once

#include <memory>
#include <vector>

#include "DB.h"
#include "../rtl/Currency.h"
#include "../rtl/DateTime.h"
#include "../rtl/Variant.h"
#include "../vcl/Component.h"

namespace tarvex {

class TStream;

class TField : public TComponent {
public:
    explicit TField(TComponent* AOwner);
    // Leaves its dataset's field list.
    ~TField() override;

    // --- identity and layout -----------------------------------------------------------
    TDataSet* GetDataSet() const { return FDataSet; }
    // Makes the field one of Value's fields (the dataset must be closed); nil removes it.
    void SetDataSet(TDataSet* Value);
    const WideString& GetFieldName() const { return FFieldName; }
    void SetFieldName(const WideString& Value);
    // The label shown in titles: the field name until one is set.
    WideString GetDisplayLabel() const { return FDisplayLabel.empty() ? FFieldName : FDisplayLabel; }
    void SetDisplayLabel(const WideString& Value);
    WideString GetDisplayName() const { return GetDisplayLabel(); }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    // Position in the dataset's Fields; setting it moves the field.
    int GetIndex() const;
    void SetIndex(int Value);
    TFieldType GetDataType() const { return FDataType; }
    int GetSize() const { return FSize; }
    void SetSize(int Value);
    TFieldKind GetFieldKind() const { return FFieldKind; }
    void SetFieldKind(TFieldKind Value);
    bool GetCalculated() const { return FFieldKind == fkCalculated; }
    bool GetLookup() const { return FFieldKind == fkLookup; }
    void SetLookup(bool Value) { SetFieldKind(Value ? fkLookup : fkData); }
    // 1-based column of a data field in its dataset's records; 0 for other kinds.
    int GetFieldNo() const { return FFieldNo; }
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    bool GetRequired() const { return FRequired; }
    void SetRequired(bool Value) { FRequired = Value; }
    const WideString& GetEditMask() const { return FEditMask; }
    void SetEditMask(const WideString& Value) { FEditMask = Value; }
    int GetDisplayWidth() const { return FDisplayWidth > 0 ? FDisplayWidth : DefaultDisplayWidth(); }
    void SetDisplayWidth(int Value) { FDisplayWidth = Value; }
    bool IsBlob() const;

    // --- lookup definition: KeyFields of this dataset are looked up in LookupKeyFields of
    // LookupDataSet, and the field shows LookupResultField of the record found -------------
    TDataSet* GetLookupDataSet() const { return FLookupDataSet; }
    void SetLookupDataSet(TDataSet* Value);
    const WideString& GetLookupKeyFields() const { return FLookupKeyFields; }
    void SetLookupKeyFields(const WideString& Value) { FLookupKeyFields = Value; }
    const WideString& GetLookupResultField() const { return FLookupResultField; }
    void SetLookupResultField(const WideString& Value) { FLookupResultField = Value; }
    const WideString& GetKeyFields() const { return FKeyFields; }
    void SetKeyFields(const WideString& Value) { FKeyFields = Value; }

    // --- value -------------------------------------------------------------------------
    Variant GetValue() const { return GetAsVariant(); }
    void SetValue(const Variant& Value) { SetAsVariant(Value); }
    bool GetIsNull() const;
    virtual WideString GetAsString() const;
    virtual void SetAsString(const WideString& Value);
    WideString GetAsWideString() const { return GetAsString(); }
    void SetAsWideString(const WideString& Value) { SetAsString(Value); }
    virtual Integer GetAsInteger() const;
    virtual void SetAsInteger(Integer Value);
    virtual double GetAsFloat() const;
    virtual void SetAsFloat(double Value);
    virtual Currency GetAsCurrency() const;
    virtual void SetAsCurrency(Currency Value);
    virtual bool GetAsBoolean() const;
    virtual void SetAsBoolean(bool Value);
    virtual TDateTime GetAsDateTime() const;
    virtual void SetAsDateTime(TDateTime Value);
    virtual Variant GetAsVariant() const;
    virtual void SetAsVariant(const Variant& Value);
    void Clear();

    // Edit text (OnGetText with DisplayText False) and its parsing setter (OnSetText).
    WideString GetText() const;
    void SetText(const WideString& Value);
    WideString GetEditText() const { return GetText(); }
    void SetEditText(const WideString& Value) { SetText(Value); }
    // The text shown when not editing (OnGetText with DisplayText True).
    WideString GetDisplayText() const;

    // A data field of an editable dataset that is not read-only; never a calculated or
    // lookup field.
    bool GetCanModify() const;
    // Asks the controls bound to the dataset to focus this field's control.
    void FocusControl();

    // Copies a field's value, or a value the field kind knows (BLOB fields: strings, BLOBs).
    void Assign(TPersistent* Source) override;

    TFieldNotifyEvent OnChange;
    TFieldNotifyEvent OnValidate;   // the new value is readable through the field
    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;

protected:
    TField(TComponent* AOwner, TFieldType ADataType, int ASize);
    // The text of the current value; DisplayText selects the display or the edit form.
    virtual void DoGetText(WideString& Text, bool DisplayText) const;
    // Parses Text into the value.
    virtual void DoSetText(const WideString& Text);
    virtual int DefaultDisplayWidth() const { return 10; }
    // The record's raw value: False (and Value Null) for Null.
    bool GetData(Variant& Value) const;
    // Validates (OnValidate) and writes the value; the dataset must be editing.
    void SetData(const Variant& Value);
    [[noreturn]] void ConvertError(const WideString& Message, const WideString& Text) const;
    [[noreturn]] void RangeError(const WideString& Value, const WideString& Min, const WideString& Max) const;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void AssignTo(TPersistent* Dest) override;
    void SetDataType(TFieldType Value) { FDataType = Value; }

private:
    friend class TDataSet;
    friend class TFields;
    friend class TFieldDef;

    // Runs OnValidate with the new value visible through the field.
    void Validate(const Variant& Value);

    TDataSet* FDataSet = nullptr;
    WideString FFieldName;
    WideString FDisplayLabel;
    WideString FEditMask;
    TFieldType FDataType = ftUnknown;
    TFieldKind FFieldKind = fkData;
    int FSize = 0;
    int FFieldNo = 0;
    int FCalcIndex = -1;   // slot among the record's calculated and lookup values
    int FDisplayWidth = 0;
    bool FVisible = true;
    bool FReadOnly = false;
    bool FRequired = false;
    bool FValidating = false;
    Variant FValidateValue;
    TDataSet* FLookupDataSet = nullptr;
    WideString FLookupKeyFields;
    WideString FLookupResultField;
    WideString FKeyFields;
};

// Text fields. The value is wide text whatever the type, so no character is lost; Size is
// the declared length, kept for display and editors.
class TStringField : public TField {
public:
    explicit TStringField(TComponent* AOwner);
    WideString GetAsString() const override;
    void SetAsString(const WideString& Value) override;
    Integer GetAsInteger() const override;
    void SetAsInteger(Integer Value) override;
    double GetAsFloat() const override;
    void SetAsFloat(double Value) override;
    bool GetAsBoolean() const override;
    void SetAsBoolean(bool Value) override;
    TDateTime GetAsDateTime() const override;
    void SetAsDateTime(TDateTime Value) override;
    Variant GetAsVariant() const override;
    void SetAsVariant(const Variant& Value) override;
    // A CHAR column (ftFixedChar) rather than a varying one.
    bool GetFixedChar() const { return GetDataType() == ftFixedChar; }
    void SetFixedChar(bool Value);

protected:
    TStringField(TComponent* AOwner, TFieldType ADataType, int ASize);
    void DoGetText(WideString& Text, bool DisplayText) const override;
    void DoSetText(const WideString& Text) override;
    int DefaultDisplayWidth() const override { return GetSize() > 0 ? GetSize() : 20; }
};

class TWideStringField : public TStringField {
public:
    explicit TWideStringField(TComponent* AOwner);
};

// Numbers: DisplayFormat and EditFormat are FormatFloat formats ("" for the plain form).
class TNumericField : public TField {
public:
    const WideString& GetDisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const WideString& Value) { FDisplayFormat = Value; }
    const WideString& GetEditFormat() const { return FEditFormat; }
    void SetEditFormat(const WideString& Value) { FEditFormat = Value; }

protected:
    TNumericField(TComponent* AOwner, TFieldType ADataType);
    WideString FDisplayFormat;
    WideString FEditFormat;
};

// Whole numbers. MinValue and MaxValue narrow the type's range when either is set.
class TIntegerField : public TNumericField {
public:
    explicit TIntegerField(TComponent* AOwner);
    WideString GetAsString() const override;
    void SetAsString(const WideString& Value) override;
    Integer GetAsInteger() const override;
    void SetAsInteger(Integer Value) override;
    double GetAsFloat() const override;
    void SetAsFloat(double Value) override;
    Currency GetAsCurrency() const override;
    void SetAsCurrency(Currency Value) override;
    Variant GetAsVariant() const override;
    void SetAsVariant(const Variant& Value) override;
    Int64 GetAsLargeInt() const;
    void SetAsLargeInt(Int64 Value);
    Int64 GetMinValue() const { return FMinValue; }
    void SetMinValue(Int64 Value) { FMinValue = Value; }
    Int64 GetMaxValue() const { return FMaxValue; }
    void SetMaxValue(Int64 Value) { FMaxValue = Value; }

protected:
    TIntegerField(TComponent* AOwner, TFieldType ADataType, Int64 AMinRange, Int64 AMaxRange);
    void DoGetText(WideString& Text, bool DisplayText) const override;
    void DoSetText(const WideString& Text) override { SetAsString(Text); }

private:
    Int64 FMinRange, FMaxRange;   // the type's own range
    Int64 FMinValue = 0, FMaxValue = 0;
};

class TSmallintField : public TIntegerField {
public:
    explicit TSmallintField(TComponent* AOwner);
};

class TWordField : public TIntegerField {
public:
    explicit TWordField(TComponent* AOwner);
};

class TLargeintField : public TIntegerField {
public:
    explicit TLargeintField(TComponent* AOwner);
};

// Floating-point numbers. With Currency set the texts use the money format.
class TFloatField : public TNumericField {
public:
    explicit TFloatField(TComponent* AOwner);
    WideString GetAsString() const override;
    void SetAsString(const WideString& Value) override;
    Integer GetAsInteger() const override;
    void SetAsInteger(Integer Value) override;
    double GetAsFloat() const override;
    void SetAsFloat(double Value) override;
    Currency GetAsCurrency() const override;
    void SetAsCurrency(Currency Value) override;
    Variant GetAsVariant() const override;
    void SetAsVariant(const Variant& Value) override;
    bool GetCurrency() const { return FCurrency; }
    void SetCurrency(bool Value) { FCurrency = Value; }
    // Significant digits of the general format (2..15).
    int GetPrecision() const { return FPrecision; }
    void SetPrecision(int Value);
    double GetMinValue() const { return FMinValue; }
    void SetMinValue(double Value) { FMinValue = Value; }
    double GetMaxValue() const { return FMaxValue; }
    void SetMaxValue(double Value) { FMaxValue = Value; }

protected:
    TFloatField(TComponent* AOwner, TFieldType ADataType);
    void DoGetText(WideString& Text, bool DisplayText) const override;
    void DoSetText(const WideString& Text) override { SetAsString(Text); }
    void CheckRange(double Value) const;
    bool FCurrency = false;
    int FPrecision = 15;
    double FMinValue = 0, FMaxValue = 0;
};

// Money amounts, held exactly as Currency (four decimals).
class TCurrencyField : public TFloatField {
public:
    explicit TCurrencyField(TComponent* AOwner);
    void SetAsString(const WideString& Value) override;
    double GetAsFloat() const override;
    void SetAsFloat(double Value) override;
    Currency GetAsCurrency() const override;
    void SetAsCurrency(Currency Value) override;
    Variant GetAsVariant() const override;
    void SetAsVariant(const Variant& Value) override;

protected:
    void DoGetText(WideString& Text, bool DisplayText) const override;
};

class TBooleanField : public TField {
public:
    explicit TBooleanField(TComponent* AOwner);
    WideString GetAsString() const override;
    // "" gives False when the false text is empty, True when the true text is, else Null;
    // otherwise the text must begin one of the two texts (case-insensitive, false first).
    void SetAsString(const WideString& Value) override;
    bool GetAsBoolean() const override;
    void SetAsBoolean(bool Value) override;
    Integer GetAsInteger() const override;
    void SetAsInteger(Integer Value) override;
    Variant GetAsVariant() const override;
    void SetAsVariant(const Variant& Value) override;
    // "True;False" by default: the texts of the two values, separated by ';'.
    WideString GetDisplayValues() const;
    void SetDisplayValues(const WideString& Value);

protected:
    void DoGetText(WideString& Text, bool DisplayText) const override;
    void DoSetText(const WideString& Text) override { SetAsString(Text); }

private:
    WideString FTrueText = u"True";
    WideString FFalseText = u"False";
    bool FCustomValues = false;
};

// Dates and times as TDateTime. A date field keeps the whole day, a time field the time of
// day only. Text uses ShortDateFormat, LongTimeFormat or both unless DisplayFormat is set.
class TDateTimeField : public TField {
public:
    explicit TDateTimeField(TComponent* AOwner);
    WideString GetAsString() const override;
    void SetAsString(const WideString& Value) override;
    double GetAsFloat() const override;
    void SetAsFloat(double Value) override;
    TDateTime GetAsDateTime() const override;
    void SetAsDateTime(TDateTime Value) override;
    Variant GetAsVariant() const override;
    void SetAsVariant(const Variant& Value) override;
    const WideString& GetDisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const WideString& Value) { FDisplayFormat = Value; }

protected:
    TDateTimeField(TComponent* AOwner, TFieldType ADataType);
    void DoGetText(WideString& Text, bool DisplayText) const override;
    void DoSetText(const WideString& Text) override { SetAsString(Text); }
    int DefaultDisplayWidth() const override { return 18; }

private:
    WideString FDisplayFormat;
};

class TDateField : public TDateTimeField {
public:
    explicit TDateField(TComponent* AOwner);
};

class TTimeField : public TDateTimeField {
public:
    explicit TTimeField(TComponent* AOwner);
};

// Binary content. Value is the bytes (a narrow-text Variant); the texts are "(Blob)" for
// an empty field and "(BLOB)" for one with content, as for memos and graphics. Assign takes
// another BLOB field, strings, or a picture or graphic (stored as its file bytes); assigning
// the field to a TBitmap or TPicture loads the content into it (EInvalidGraphic when the
// content is no picture). Size is 1, as the content lives outside the record; BlobSize is
// the content's length.
class TBlobField : public TField {
public:
    explicit TBlobField(TComponent* AOwner);
    WideString GetAsString() const override;
    void SetAsString(const WideString& Value) override;
    Variant GetAsVariant() const override;
    void SetAsVariant(const Variant& Value) override;
    TBlobType GetBlobType() const { return GetDataType(); }
    void SetBlobType(TBlobType Value);
    Integer GetBlobSize() const;
    // The content as bytes, and replaced by bytes.
    virtual std::string GetBlobData() const;
    virtual void SetBlobData(const std::string& Bytes);
    // The whole content; loading reads Stream from its start to its end.
    void SaveToStream(TStream* Stream) const;
    void LoadFromStream(TStream* Stream);
    void SaveToFile(const WideString& FileName) const;
    void LoadFromFile(const WideString& FileName);
    void Assign(TPersistent* Source) override;

protected:
    TBlobField(TComponent* AOwner, TFieldType ADataType);
    void DoGetText(WideString& Text, bool DisplayText) const override;
    void DoSetText(const WideString& Text) override { SetAsString(Text); }
    void AssignTo(TPersistent* Dest) override;
};

// Text content. Its bytes (streams, files, BlobSize) are the text in code page 936, or
// UTF-8 with its mark when the text holds characters that code page lacks.
class TMemoField : public TBlobField {
public:
    explicit TMemoField(TComponent* AOwner);
    WideString GetAsString() const override;
    void SetAsString(const WideString& Value) override;
    Variant GetAsVariant() const override;
    void SetAsVariant(const Variant& Value) override;
    std::string GetBlobData() const override;
    void SetBlobData(const std::string& Bytes) override;
};

// A picture: a bitmap file's bytes, optionally after the 8-byte graphic header (16-bit 1,
// 16-bit 256, 32-bit length of the rest).
class TGraphicField : public TBlobField {
public:
    explicit TGraphicField(TComponent* AOwner);
    // The bitmap file bytes, without the graphic header when there is one.
    std::string GetGraphicData() const;
    // Stores bitmap file bytes, behind a graphic header when GraphicHeader is set.
    void SetGraphicData(const std::string& Bytes);
    bool GetGraphicHeader() const { return FGraphicHeader; }
    void SetGraphicHeader(bool Value) { FGraphicHeader = Value; }

private:
    bool FGraphicHeader = false;
};

// True when Bytes start with the graphic header and its length matches the rest.
bool HasGraphicHeader(const std::string& Bytes);

// The field class of a type (nullptr for types without one).
TField* CreateFieldOfType(TFieldType DataType, TComponent* AOwner);

// The fields of a dataset, in order. Owned by the dataset; frees its fields when cleared.
class TFields : public TObject {
public:
    explicit TFields(TDataSet* ADataSet) : FDataSet(ADataSet) {}
    ~TFields() override;
    TFields(const TFields&) = delete;
    TFields& operator=(const TFields&) = delete;

    int GetCount() const { return static_cast<int>(FList.size()); }
    TField* GetField(int Index) const;   // EListError out of range
    TField* operator[](int Index) const { return GetField(Index); }
    int IndexOf(const TField* Field) const;
    // Names compare case-insensitively.
    TField* FindField(const WideString& FieldName) const;
    TField* FieldByName(const WideString& FieldName) const;
    TDataSet* GetDataSet() const { return FDataSet; }
    void Clear();   // frees every field

private:
    friend class TField;
    friend class TDataSet;
    void Add(TField* Field);
    void Remove(TField* Field);
    void MoveField(TField* Field, int NewIndex);

    TDataSet* FDataSet;
    std::vector<TField*> FList;
};

}  // namespace tarvex
