// Format: the class library's formatted text, Format(u"%s%d %s", {Text, 5, Unit}).
//
// A specifier is "%" [index ":"] ["-"] [width] ["." precision] type; index, width and
// precision may be "*" (taken from the next argument, which must be an integer); "%%" is a
// percent sign. "%0:s" restarts the arguments at index 0; "-" left-justifies in the width.
// Types (either case):
//   d  integer; precision = minimum digits ("%.4d" of -5 is "-0005")
//   u  integer as unsigned (a negative Integer as 32 bits, an Int64 as 64)
//   x  integer in upper-case hexadecimal; precision = minimum digits
//   e  float, exponent form, precision = significant digits (15), exponent sign and at
//      least three digits: "1.00000000000000E+003"
//   f  float, fixed, precision = decimals (2); "%.f" gives none
//   g  float, general, precision = significant digits (15), at least three exponent digits
//   n  as f with thousand separators ("%n" of 1234567.891 is "1,234,567.89")
//   m  money: as n placed with CurrencyString; precision defaults to CurrencyDecimals
//   s  text (wide or narrow string, or one character); precision = maximum characters
// A float specifier takes a double or a Currency; an integer one an integer type. A wrong
// argument kind, a missing argument or an unknown specifier raises EConvertError naming the
// format. Narrow arguments (const char*, AnsiString, char) are text in code page 936.
#pragma once

#include <initializer_list>
#include <string_view>

#include "Currency.h"
#include "Types.h"

namespace tarvex {

// One argument of Format. It only refers to the caller's text, which lives until the end of
// the call's full expression.
class TVarRec {
public:
    enum TKind : uint8_t {
        kInteger, kInt64, kFloat, kCurrency, kBoolean, kWideChar, kAnsiChar, kWideString, kAnsiString
    };

    TVarRec(int V) : FKind(kInteger), FInt(V) {}
    TVarRec(unsigned V) : FKind(kInt64), FInt(V) {}
    TVarRec(long V) : FKind(kInt64), FInt(V) {}
    TVarRec(long long V) : FKind(kInt64), FInt(V) {}
    TVarRec(unsigned long V) : FKind(kInt64), FInt(static_cast<Int64>(V)) {}
    TVarRec(unsigned long long V) : FKind(kInt64), FInt(static_cast<Int64>(V)) {}
    TVarRec(double V) : FKind(kFloat), FFloat(V) {}
    TVarRec(long double V) : FKind(kFloat), FFloat(static_cast<double>(V)) {}
    TVarRec(Currency V) : FKind(kCurrency), FInt(V.Raw()) {}
    TVarRec(bool V) : FKind(kBoolean), FInt(V) {}
    TVarRec(char16_t V) : FKind(kWideChar), FInt(V) {}
    TVarRec(char V) : FKind(kAnsiChar), FInt(static_cast<unsigned char>(V)) {}
    TVarRec(const char16_t* V) : FKind(kWideString), FWide(V ? V : u"") {}
    TVarRec(std::u16string_view V) : FKind(kWideString), FWide(V) {}
    TVarRec(const WideString& V) : FKind(kWideString), FWide(V) {}
    TVarRec(const char* V) : FKind(kAnsiString), FAnsi(V ? V : "") {}
    TVarRec(std::string_view V) : FKind(kAnsiString), FAnsi(V) {}
    TVarRec(const AnsiString& V) : FKind(kAnsiString), FAnsi(V) {}
    template <class T>
    TVarRec(T*) = delete;  // no pointer formatting
    TVarRec(std::nullptr_t) = delete;

    TKind Kind() const { return FKind; }
    Int64 AsInt() const { return FInt; }
    double AsFloat() const { return FFloat; }
    std::u16string_view AsWide() const { return FWide; }
    std::string_view AsAnsi() const { return FAnsi; }

private:
    TKind FKind;
    Int64 FInt = 0;
    double FFloat = 0;
    std::u16string_view FWide;
    std::string_view FAnsi;
};

WideString Format(std::u16string_view Fmt, std::initializer_list<TVarRec> Args);
// The narrow form formats the text of code page 936 and gives it back in that code page.
AnsiString Format(std::string_view Fmt, std::initializer_list<TVarRec> Args);

}  // namespace tarvex
