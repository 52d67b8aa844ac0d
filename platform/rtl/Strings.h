// Text conversions and the string routines of the run-time library. Positions are
// 1-based as the components count them; out-of-range arguments are clamped, never UB.
#pragma once

#include <string>
#include <string_view>

#include "Types.h"

namespace tarvex {

// --- Encodings ----------------------------------------------------------------------
// UTF-8 is used only at the edges (file names, pango, SDL). Invalid UTF-8 bytes become
// U+FFFD; unpaired surrogates written to UTF-8 become U+FFFD too.
WideString Utf8ToWide(std::string_view Utf8);
std::string WideToUtf8(std::u16string_view Text);

// The ANSI code page is 936 (GBK). Characters it cannot hold become '?'; bytes that are
// no valid GBK become U+FFFD on the way back.
AnsiString WideToAnsi(std::u16string_view Text);
WideString AnsiToWide(std::string_view Ansi);

// Copies Ansi into Buffer of Size bytes: as many whole characters as leave room for the
// closing NUL (a two-byte GBK character never split). The bytes copied.
size_t CopyAnsiToBuffer(std::string_view Ansi, char* Buffer, size_t Size);

// Whether S holds a surrogate without its partner, which no other encoding can hold.
bool HasLoneSurrogate(std::u16string_view S);

// Short forms for literals in code and tests: W("中文") is the UTF-16 text of UTF-8 source.
inline WideString W(std::string_view Utf8) { return Utf8ToWide(Utf8); }

// --- Upper and lower case -----------------------------------------------------------
// Three rules are kept apart on purpose:
//  * UpperCase/LowerCase: ASCII letters only (built-in and user-function names);
//  * AnsiUpperCase/AnsiLowerCase: the locale's rules (names of cells and columns, UPPER);
//  * UpperCopy: every character the system upper-cases (text searches, keywords).
// None of them changes the length of the text.
WideString UpperCase(std::u16string_view S);
WideString LowerCase(std::u16string_view S);
AnsiString UpperCase(std::string_view S);
AnsiString LowerCase(std::string_view S);
WideString AnsiUpperCase(std::u16string_view S);
WideString AnsiLowerCase(std::u16string_view S);
AnsiString AnsiUpperCase(std::string_view S);
AnsiString AnsiLowerCase(std::string_view S);
WideString UpperCopy(std::u16string_view S);
WideChar UpCase(WideChar C);  // ASCII only

// --- Comparison ---------------------------------------------------------------------
// CompareStr: ordinal, case-sensitive. CompareText/SameText: ordinal after ASCII
// upper-casing. AnsiCompareStr/AnsiCompareText: the locale's collation (Chinese in pinyin
// order), case-sensitive and not. Results are negative, 0 or positive.
int CompareStr(std::u16string_view S1, std::u16string_view S2);
int CompareText(std::u16string_view S1, std::u16string_view S2);
bool SameText(std::u16string_view S1, std::u16string_view S2);
int AnsiCompareStr(std::u16string_view S1, std::u16string_view S2);
// A key that orders as AnsiCompareStr does: comparing the keys of two texts byte by byte
// (CompareAnsiSortKeys) gives the same sign as comparing the texts. For sorting many texts
// at once: the locale's collation runs once per text instead of once per comparison.
std::string AnsiSortKey(std::u16string_view S);
int CompareAnsiSortKeys(std::string_view Key1, std::string_view Key2);
int AnsiCompareText(std::u16string_view S1, std::u16string_view S2);
// AnsiCompareText(S1, S2) == 0. Texts of printable ASCII alone are compared without the
// collation, which tells them apart exactly as an ASCII case-insensitive comparison does.
bool AnsiTextEqual(std::u16string_view S1, std::u16string_view S2);
bool AnsiSameText(std::u16string_view S1, std::u16string_view S2);
int CompareStr(std::string_view S1, std::string_view S2);
int CompareText(std::string_view S1, std::string_view S2);
bool SameText(std::string_view S1, std::string_view S2);

// --- Editing ------------------------------------------------------------------------
// Trim removes blanks and control characters (code <= ' ') at both ends.
WideString Trim(std::u16string_view S);
WideString TrimLeft(std::u16string_view S);
WideString TrimRight(std::u16string_view S);
AnsiString Trim(std::string_view S);
AnsiString TrimLeft(std::string_view S);
AnsiString TrimRight(std::string_view S);

// Pos: 1-based position of the first SubStr in S, 0 when absent or SubStr is empty.
// PosFrom starts looking at position Offset (1-based; below 1 counts as 1).
int Pos(std::u16string_view SubStr, std::u16string_view S);
int Pos(std::string_view SubStr, std::string_view S);
int PosFrom(std::u16string_view SubStr, std::u16string_view S, int Offset);
int PosFrom(std::string_view SubStr, std::string_view S, int Offset);
// Copy: Count characters from 1-based Index, clamped to the text.
WideString Copy(std::u16string_view S, int Index, int Count);
AnsiString Copy(std::string_view S, int Index, int Count);
// Delete/Insert edit in place with the same clamping.
void Delete(WideString& S, int Index, int Count);
void Delete(AnsiString& S, int Index, int Count);
void Insert(std::u16string_view Source, WideString& S, int Index);
void Insert(std::string_view Source, AnsiString& S, int Index);
inline int Length(std::u16string_view S) { return static_cast<int>(S.size()); }
inline int Length(std::string_view S) { return static_cast<int>(S.size()); }

enum TReplaceFlag : uint8_t { rfReplaceAll, rfIgnoreCase };
using TReplaceFlags = TSet<TReplaceFlag, uint8_t>;
// rfIgnoreCase compares with the locale's upper-casing.
WideString StringReplace(std::u16string_view S, std::u16string_view OldPattern,
                         std::u16string_view NewPattern, TReplaceFlags Flags);
AnsiString StringReplace(std::string_view S, std::string_view OldPattern,
                         std::string_view NewPattern, TReplaceFlags Flags);

WideString StringOfChar(WideChar Ch, int Count);

}  // namespace tarvex
