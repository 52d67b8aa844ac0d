// Integers, floats and currency amounts read from text and integers written as text, with
// the class library's rules. Every parser either succeeds, returns the given default, or
// raises EConvertError naming the text; none reads past its input.
//
// Narrow (AnsiString) forms take text in code page 936.
#pragma once

#include <string_view>

#include "Currency.h"
#include "Types.h"

namespace tarvex {

// What a figure shows where it cannot show itself: a value outside what its type holds, a
// date no calendar has. A figure too wide for its cell fills the cell with the same mark.
constexpr std::u16string_view NotShownFigure = u"###";

WideString IntToStr(Int64 Value);
// Upper-case hexadecimal with at least Digits digits. A negative Integer shows its 32-bit
// two's complement, a negative Int64 its 64-bit one.
WideString IntToHex(Integer Value, int Digits);
WideString IntToHex(Cardinal Value, int Digits);
WideString IntToHex(Int64 Value, int Digits);

// Integers: leading blanks, an optional sign, then decimal digits or hexadecimal after "$",
// "0x" or "0X"; nothing may follow. Hexadecimal fills the whole word ("$FFFFFFFF" is -1 as
// an Integer). Values out of range fail.
bool TryStrToInt(std::u16string_view S, Integer& Value);
bool TryStrToInt(std::string_view S, Integer& Value);
Integer StrToInt(std::u16string_view S);
Integer StrToInt(std::string_view S);
Integer StrToIntDef(std::u16string_view S, Integer Default);
Integer StrToIntDef(std::string_view S, Integer Default);
bool TryStrToInt64(std::u16string_view S, Int64& Value);
bool TryStrToInt64(std::string_view S, Int64& Value);
Int64 StrToInt64(std::u16string_view S);
Int64 StrToInt64(std::string_view S);
Int64 StrToInt64Def(std::u16string_view S, Int64 Default);
Int64 StrToInt64Def(std::string_view S, Int64 Default);

// Floats: blanks trimmed at both ends, an optional sign, digits with at most one
// DecimalSeparator (at least one digit in all), an optional exponent "E"/"e" with optional
// sign and at least one digit. No thousand separators. A value beyond the double range
// fails; one too small for it becomes 0.
bool TextToFloat(std::u16string_view S, double& Value);
bool TextToFloat(std::string_view S, double& Value);
bool TryStrToFloat(std::u16string_view S, double& Value);
bool TryStrToFloat(std::string_view S, double& Value);
double StrToFloat(std::u16string_view S);
double StrToFloat(std::string_view S);
double StrToFloatDef(std::u16string_view S, double Default);
double StrToFloatDef(std::string_view S, double Default);

// The language's Val: leading spaces, an optional sign, digits, '.' as decimal point
// whatever the process settings, an optional exponent, nothing else. Code is 0 on success,
// otherwise the 1-based position of the offending character (Length + 1 when the text
// ends too early) and Value is 0.
void Val(std::u16string_view S, double& Value, int& Code);
void Val(std::string_view S, double& Value, int& Code);

// A number as a user types it into a cell, read with the separators in force: every
// ThousandSeparator dropped, the DecimalSeparator taken as the point, then Val's syntax.
// False, with Value 0, when the text is no number.
bool ReadTypedNumber(std::u16string_view S, double& Value);
// The same with blanks and control characters around the text ignored; Default for a text
// that is no number.
double ReadTypedNumberDef(std::u16string_view S, double Default);
// As ReadTypedNumber, blanks around the text ignored, but a ThousandSeparator only between
// groups of three digits of the whole part ("1.234,5" under ',' and '.'): a text such as
// "1,5" under '.' and ',' is no number here, where it would be taken for another one.
bool ReadGroupedNumber(std::u16string_view S, double& Value);

// Currency amounts: the float syntax above, read exactly and rounded half to even at the
// fourth decimal. Amounts out of range fail.
bool TryStrToCurr(std::u16string_view S, Currency& Value);
bool TryStrToCurr(std::string_view S, Currency& Value);
Currency StrToCurr(std::u16string_view S);
Currency StrToCurr(std::string_view S);
Currency StrToCurrDef(std::u16string_view S, Currency Default);
Currency StrToCurrDef(std::string_view S, Currency Default);

}  // namespace tarvex
