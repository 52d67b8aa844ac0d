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

/// One column of a dataset's current record (TDataSet::FieldByName, TDataSet::GetFields), with
/// typed access, text conversion by type and events. A field holds no data of its own: it
/// reads and writes the record its dataset presents. Reading: `GetAsString()`,
/// `GetAsInteger()`, `GetAsFloat()`, `GetAsCurrency()`, `GetAsBoolean()`, `GetAsDateTime()`,
/// `GetValue()`; a Null value reads as "", 0 or false through them and as Null through
/// `GetValue()` (`GetIsNull()` tells). Writing needs the dataset in edit or insert state
/// (TDataSet::Edit(), TDataSet::Append()) and is kept by TDataSet::Post():
/// \code
/// query->Edit();
/// query->FieldByName(u"Amount")->SetAsFloat(12.5);
/// query->Post();
/// \endcode
/// Text is parsed by the field's type: text that is no value of it raises EConvertError, a
/// value beyond the field's range EDatabaseError, both before anything is written.
class TField : public TComponent {
public:
    /// A field of no dataset yet (a persistent field a program defines before opening).
    explicit TField(TComponent* AOwner);
    /// Leaves its dataset's field list.
    ~TField() override;

    // --- identity and layout -----------------------------------------------------------
    TDataSet* GetDataSet() const { return FDataSet; }   ///< The dataset whose field it is; nil when none.
    /// Makes the field one of Value's fields (nil: of none).
    /// \throws EDatabaseError when that dataset (or the old one) is open, or already has a field
    ///         of this name.
    void SetDataSet(TDataSet* Value);
    const WideString& GetFieldName() const { return FFieldName; }   ///< The column's name in the records.
    /// Renames the field. \throws EDatabaseError while its dataset is open, or for a name
    /// another field of it has.
    void SetFieldName(const WideString& Value);
    /// The label shown in titles: the field name until one is set.
    WideString GetDisplayLabel() const { return FDisplayLabel.empty() ? FFieldName : FDisplayLabel; }
    /// Sets the label shown in titles; the bound controls show it at once.
    void SetDisplayLabel(const WideString& Value);
    /// The display label (messages name the field so).
    WideString GetDisplayName() const { return GetDisplayLabel(); }
    bool GetVisible() const { return FVisible; }   ///< Whether bound controls show the field (true).
    /// Shows or hides the field in bound controls (see GetVisible()).
    void SetVisible(bool Value);
    /// The position in the dataset's fields, from 0; -1 without a dataset.
    int GetIndex() const;
    /// Moves the field to position Value among its dataset's fields.
    void SetIndex(int Value);
    TFieldType GetDataType() const { return FDataType; }   ///< The value's type (ftString, ftInteger, ftFloat, ...).
    int GetSize() const { return FSize; }   ///< The declared size: a text's length, a number's decimals.
    /// Sets the declared size (see GetSize()). \throws EDatabaseError while the dataset is open.
    void SetSize(int Value);
    TFieldKind GetFieldKind() const { return FFieldKind; }   ///< Data, calculated or lookup field.
    /// Sets the kind (see GetFieldKind()). \throws EDatabaseError while the dataset is open.
    void SetFieldKind(TFieldKind Value);
    bool GetCalculated() const { return FFieldKind == fkCalculated; }   ///< Whether it is a calculated field.
    bool GetLookup() const { return FFieldKind == fkLookup; }   ///< Whether it is a lookup field.
    /// Makes it a lookup field (true) or a data field. \throws EDatabaseError while the dataset is open.
    void SetLookup(bool Value) { SetFieldKind(Value ? fkLookup : fkData); }
    /// The column of a data field in its dataset's records, from 1; 0 for other kinds.
    int GetFieldNo() const { return FFieldNo; }
    bool GetReadOnly() const { return FReadOnly; }   ///< Whether the field refuses writes (false).
    void SetReadOnly(bool Value) { FReadOnly = Value; }   ///< Makes the field read-only or writable.
    bool GetRequired() const { return FRequired; }   ///< Whether a record must have a value here to post.
    void SetRequired(bool Value) { FRequired = Value; }   ///< Sets whether a value is required.
    const WideString& GetEditMask() const { return FEditMask; }   ///< The mask bound edits type against ("" none).
    void SetEditMask(const WideString& Value) { FEditMask = Value; }   ///< Sets the edit mask.
    /// The width in characters a bound control gives the field: the one set, or the kind's own.
    int GetDisplayWidth() const { return FDisplayWidth > 0 ? FDisplayWidth : DefaultDisplayWidth(); }
    void SetDisplayWidth(int Value) { FDisplayWidth = Value; }   ///< Sets the display width (0: the kind's own).
    bool IsBlob() const;   ///< Whether it is a BLOB field (memo, picture, binary).

    // --- lookup definition: KeyFields of this dataset are looked up in LookupKeyFields of
    // LookupDataSet, and the field shows LookupResultField of the record found -------------
    TDataSet* GetLookupDataSet() const { return FLookupDataSet; }   ///< The dataset a lookup field looks in.
    /// Sets the dataset a lookup field looks in (forgotten when freed).
    /// \throws EDatabaseError while the field's dataset is open.
    void SetLookupDataSet(TDataSet* Value);
    /// The lookup dataset's key fields ("A;B").
    const WideString& GetLookupKeyFields() const { return FLookupKeyFields; }
    void SetLookupKeyFields(const WideString& Value) { FLookupKeyFields = Value; }   ///< Sets them.
    /// The lookup dataset's field shown.
    const WideString& GetLookupResultField() const { return FLookupResultField; }
    void SetLookupResultField(const WideString& Value) { FLookupResultField = Value; }   ///< Sets it.
    const WideString& GetKeyFields() const { return FKeyFields; }   ///< This dataset's fields matched against the keys.
    void SetKeyFields(const WideString& Value) { FKeyFields = Value; }   ///< Sets them.

    // --- value -------------------------------------------------------------------------
    Variant GetValue() const { return GetAsVariant(); }   ///< The value; Null when the field holds none.
    void SetValue(const Variant& Value) { SetAsVariant(Value); }   ///< Writes a value (as SetAsVariant()).
    bool GetIsNull() const;   ///< Whether the field holds no value.
    /// The value as text (the edit form of GetText(), OnGetText not asked); "" for Null.
    virtual WideString GetAsString() const;
    /// Writes text, parsed by the field's type.
    /// \throws EDatabaseError when the dataset is not editing; EConvertError for text that is
    ///         no value of the type.
    virtual void SetAsString(const WideString& Value);
    WideString GetAsWideString() const { return GetAsString(); }   ///< As GetAsString().
    void SetAsWideString(const WideString& Value) { SetAsString(Value); }   ///< As SetAsString().
    virtual Integer GetAsInteger() const;   ///< The value as a whole number; 0 for Null.
    /// Writes a whole number. \throws EDatabaseError when not editing or out of the field's range.
    virtual void SetAsInteger(Integer Value);
    virtual double GetAsFloat() const;   ///< The value as a number; 0 for Null.
    /// Writes a number. \throws EDatabaseError when not editing or out of the field's range.
    virtual void SetAsFloat(double Value);
    virtual Currency GetAsCurrency() const;   ///< The value as a currency amount; 0 for Null.
    /// Writes a currency amount. \throws EDatabaseError when not editing or out of range.
    virtual void SetAsCurrency(Currency Value);
    virtual bool GetAsBoolean() const;   ///< The value as true or false; false for Null.
    /// Writes true or false. \throws EDatabaseError when the dataset is not editing.
    virtual void SetAsBoolean(bool Value);
    virtual TDateTime GetAsDateTime() const;   ///< The value as a date and time; 0 for Null.
    /// Writes a date and time. \throws EDatabaseError when the dataset is not editing.
    virtual void SetAsDateTime(TDateTime Value);
    virtual Variant GetAsVariant() const;   ///< The value as a Variant; Null when none.
    /// Writes a Variant; Null or an empty one clears the field.
    /// \throws EDatabaseError when not editing; EConvertError for a value of another kind.
    virtual void SetAsVariant(const Variant& Value);
    /// Clears the value to Null. \throws EDatabaseError when the dataset is not editing.
    void Clear();

    /// The text an editor starts from: OnGetText with DisplayText false when set, else the
    /// kind's edit form (a number without its display format).
    WideString GetText() const;
    /// Writes text as typed into an editor: OnSetText when set, else parsed by the type
    /// (see SetAsString()).
    void SetText(const WideString& Value);
    WideString GetEditText() const { return GetText(); }   ///< As GetText().
    void SetEditText(const WideString& Value) { SetText(Value); }   ///< As SetText().
    /// The text shown when not editing: OnGetText with DisplayText true when set, else the
    /// kind's display form (a number in its DisplayFormat).
    WideString GetDisplayText() const;

    /// Whether a write may succeed: a data field, not read-only, of a dataset that can be
    /// changed; never a calculated or lookup field.
    bool GetCanModify() const;
    /// Asks the controls bound to the dataset to focus this field's control (a grid: its cell).
    void FocusControl();

    /// Copies another field's value, or a value the field's kind knows (BLOB fields: texts,
    /// pictures, streams); nil clears it.
    void Assign(TPersistent* Source) override;

    TFieldNotifyEvent OnChange;   ///< The value was written (after OnValidate).
    /// A value is about to be written: it reads back through the field; raise to refuse it.
    TFieldNotifyEvent OnValidate;
    /// The text of the value, for a control (DisplayText true: to show; false: to edit).
    TFieldGetTextEvent OnGetText;
    /// Text typed into a control, to turn into the value (in place of the type's parsing).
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
