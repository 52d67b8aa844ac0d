// Variant: a value of one of the kinds below, with the class library's conversion and
// operator rules.
//
// Kinds: Empty (unassigned), Null, Integer (32 bits), Int64, Double, Currency, Date,
// Boolean, narrow text (varString, code page 936), wide text (varOleStr) and arrays of
// Variants (one dimension, any low bound). Smaller integers are held as Integer.
//
// Conversions:
//  * to text: Empty and Null give ""; Boolean "True"/"False"; numbers through IntToStr,
//    FloatToStr and CurrToStr with the process decimal separator; dates DateTimeToStr.
//  * to numbers: Empty is 0, True is -1, False 0; a float becomes an integer by rounding half
//    to even; a text must spell a number in the process format (integers also in "$1A"
//    hexadecimal) and is rounded like a float.
//  * to Boolean: numbers are true when not 0; a text is "True"/"False" in any case or a number.
// Every failed conversion raises EVariantError naming both kinds ("Could not convert variant
// of type (String) into type (Double)"), as does Null to anything but text, an overflow, and
// any operation on an array but copying, indexing and bounds.
//
// Operators:
//  * "+" of two texts (or a text and Empty) concatenates; wide when either is wide.
//  * otherwise texts are converted to Double, Booleans and Empty to integers, and the result
//    takes the widest kind: Integer, Int64, Currency, Double. An integer result that
//    overflows its kind becomes Double. "/" gives Double (Currency when a Currency meets no
//    Double). Null in any operation gives Null. Double division by zero raises EZeroDivide
//    (0/0 EInvalidOp); a finite Double result that overflows raises EOverflow.
//  * comparison: Null equals only Null and orders below everything; texts compare with the
//    locale's collation (AnsiCompareStr, ties broken by code units); a text against a number
//    is converted to a number.
#pragma once

#include <initializer_list>
#include <string_view>

#include "Currency.h"
#include "Types.h"

namespace tarvex {

using TVarType = Word;
constexpr TVarType varEmpty = 0x0000;
constexpr TVarType varNull = 0x0001;
constexpr TVarType varInteger = 0x0003;
constexpr TVarType varDouble = 0x0005;
constexpr TVarType varCurrency = 0x0006;
constexpr TVarType varDate = 0x0007;
constexpr TVarType varOleStr = 0x0008;
constexpr TVarType varBoolean = 0x000B;
constexpr TVarType varVariant = 0x000C;
constexpr TVarType varInt64 = 0x0014;
constexpr TVarType varString = 0x0100;
constexpr TVarType varTypeMask = 0x0FFF;
constexpr TVarType varArray = 0x2000;

class Variant {
public:
    Variant() noexcept : FInt(0) {}
    Variant(int V) noexcept : FType(varInteger), FInt(V) {}
    Variant(unsigned V) noexcept;
    Variant(long V) noexcept;
    Variant(long long V) noexcept;
    Variant(unsigned long V) noexcept;
    Variant(unsigned long long V) noexcept;
    Variant(double V) noexcept : FType(varDouble), FDouble(V) {}
    Variant(bool V) noexcept : FType(varBoolean), FInt(V ? 1 : 0) {}
    Variant(Currency V) noexcept : FType(varCurrency), FInt(V.Raw()) {}
    Variant(char16_t V);
    Variant(const char16_t* V);
    Variant(std::u16string_view V);
    Variant(const WideString& V);
    Variant(WideString&& V) noexcept;
    // Narrow text is in code page 936; write Chinese literals as u"..." instead.
    Variant(char V);
    Variant(const char* V);
    Variant(std::string_view V);
    Variant(const AnsiString& V);
    Variant(AnsiString&& V) noexcept;
    template <class T>
    Variant(T*) = delete;  // a pointer would silently become a Boolean
    Variant(std::nullptr_t) = delete;

    Variant(const Variant& Other) : FInt(0) {
        if (Other.IsPlain()) CopyPlain(Other);
        else CopyFrom(Other);
    }
    Variant(Variant&& Other) noexcept : FInt(0) {
        if (!Other.IsPlain()) {
            MoveFrom(Other);
            return;
        }
        CopyPlain(Other);
        Other.FType = varEmpty;   // a moved-from value is Empty, as for texts
        Other.FInt = 0;
    }
    Variant& operator=(const Variant& Other);
    Variant& operator=(Variant&& Other) noexcept;
    ~Variant() {
        if (!IsPlain()) Reset();
    }

    // Whether the value holds no text or array: copying it copies one word, and dropping it
    // frees nothing.
    bool IsPlain() const { return FType != varOleStr && FType != varString && !(FType & varArray); }
    // The value of a Double as it is stored (only for Type() == varDouble).
    double DoubleValue() const { return FDouble; }
    // Becomes the Double V.
    void SetDouble(double V) {
        if (!IsPlain()) Reset();
        FType = varDouble;
        FDouble = V;
    }

    static Variant FromDateTime(double Value) noexcept;  // a varDate
    static Variant MakeNull() noexcept;

    TVarType Type() const { return FType; }

    Integer AsInteger() const;
    Int64 AsInt64() const;
    double AsDouble() const;
    Currency AsCurrency() const;
    bool AsBoolean() const;
    double AsDateTime() const;
    WideString AsWideString() const;
    AnsiString AsAnsiString() const;

    // Elements of an array; EVariantError when this is no array or Index is out of bounds.
    Variant& operator[](int Index);
    const Variant& operator[](int Index) const;

    friend Variant operator+(const Variant& L, const Variant& R);
    friend Variant operator-(const Variant& L, const Variant& R);
    friend Variant operator*(const Variant& L, const Variant& R);
    friend Variant operator/(const Variant& L, const Variant& R);
    Variant operator-() const;
    Variant& operator+=(const Variant& R) { return *this = *this + R; }
    Variant& operator-=(const Variant& R) { return *this = *this - R; }
    Variant& operator*=(const Variant& R) { return *this = *this * R; }
    Variant& operator/=(const Variant& R) { return *this = *this / R; }

    friend bool operator==(const Variant& L, const Variant& R);
    friend bool operator<(const Variant& L, const Variant& R);
    friend bool operator<=(const Variant& L, const Variant& R);
    friend bool operator>(const Variant& L, const Variant& R);
    friend bool operator>=(const Variant& L, const Variant& R);

private:
    struct TVarArray;
    friend Variant VarArrayCreate(int Low, int High);
    friend int VarArrayLowBound(const Variant& V, int Dim);
    friend int VarArrayHighBound(const Variant& V, int Dim);
    friend struct TVariantOps;

    void Reset() noexcept;
    void CopyPlain(const Variant& Other) {
        if (Other.FType == varDouble || Other.FType == varDate) FDouble = Other.FDouble;
        else FInt = Other.FInt;
        FType = Other.FType;
    }
    void CopyFrom(const Variant& Other);
    void MoveFrom(Variant& Other) noexcept;

    TVarType FType = varEmpty;
    union {
        Int64 FInt;          // Integer, Int64, Boolean (0/1), Currency (raw)
        double FDouble;      // Double, Date
        WideString FWide;    // varOleStr
        AnsiString FAnsi;    // varString
        TVarArray* FArray;   // varArray | varVariant
    };
};

inline TVarType VarType(const Variant& V) { return V.Type(); }
inline bool VarIsEmpty(const Variant& V) { return V.Type() == varEmpty; }
inline bool VarIsNull(const Variant& V) { return V.Type() == varNull; }
inline bool VarIsArray(const Variant& V) { return (V.Type() & varArray) != 0; }
inline bool VarIsStr(const Variant& V) { return V.Type() == varOleStr || V.Type() == varString; }
inline Variant Null() { return Variant::MakeNull(); }
inline Variant Unassigned() { return Variant(); }

// Text of any variant; Null and Empty give "".
inline WideString VarToStr(const Variant& V) { return V.AsWideString(); }
inline WideString VarToWideStr(const Variant& V) { return V.AsWideString(); }
inline Variant VarFromDateTime(double Value) { return Variant::FromDateTime(Value); }
inline double VarToDateTime(const Variant& V) { return V.AsDateTime(); }

// Arrays of Variants with elements Low..High, all Empty at first. EVariantError when High <
// Low - 1 or the array would be unreasonably large.
Variant VarArrayCreate(int Low, int High);
Variant VarArrayOf(std::initializer_list<Variant> Values);
inline int VarArrayDimCount(const Variant& V) { return VarIsArray(V) ? 1 : 0; }
int VarArrayLowBound(const Variant& V, int Dim = 1);
int VarArrayHighBound(const Variant& V, int Dim = 1);

}  // namespace tarvex
