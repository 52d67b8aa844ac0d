// Free routines of the grid unit shared by painting, titles and the readers: small text
// helpers, wildcard matching and temporary file names. None of them keeps state. The column
// letters and cell references live with the cell model (cells/CellReference.h).
#pragma once

#include <memory>
#include <string_view>

#include "../cells/CellReference.h"
#include "../cells/ValueTypes.h"
#include "../platform/rtl/Currency.h"
#include "../platform/rtl/Types.h"

namespace tarvex {

// 1-based position of the first Ch in S, 0 when absent.
int CharPos(AnsiChar Ch, std::string_view S);

// Every occurrence of OldPattern, found left to right without overlap, replaced.
WideString ReplaceStr(std::u16string_view S, std::u16string_view OldPattern,
                      std::u16string_view NewPattern);

// Case-sensitive wildcard match: SingleChar stands for one character, MultiChar for any run.
bool MatchStr(std::string_view S, std::string_view Mask, AnsiChar SingleChar, AnsiChar MultiChar);

// A fresh name in the temporary folder: the folder, a new braced GUID and Ext (which carries
// its own dot, or is empty). Prefix is accepted for the callers' sake and not used.
AnsiString GetTempFile(std::string_view Prefix, std::string_view Ext);
// A fresh ".tmp" name in the temporary folder.
AnsiString MakeTempFileName();

// S as a currency amount with the process's decimal separator, no thousand separators;
// Default when it is no number.
Currency AnsiStrToCurrDef(std::string_view S, Currency Default);

// The value types a spin step counts in whole numbers.
bool IntegerValueType(TValueType Type);
// The number a spin step starts from: Whole reads a 64-bit integer, else a float; 0 when the
// text is no number.
long double SpinValue(bool Whole, std::u16string_view Text);
// The text a spin step leaves for Value: Whole rounds to the nearest integer (ties to the even
// neighbour) and stops at the ends of the 64-bit range, else a float's text. False, with Text
// untouched, when a whole step comes to no number.
bool SpinText(bool Whole, long double Value, WideString& Text);

// Pt within Rect grown by a pixel on every side (a line of zero width or height by two),
// right and bottom edges excluded.
bool PtInCellRect(const TRect& Rect, const TPoint& Pt);

// The variable is cleared before the object goes, so nothing reaches a half-freed object.
template <class T>
void FreeAndNilObject(T*& Obj) {
    T* old = Obj;
    Obj = nullptr;
    delete old;
}
template <class T>
void FreeAndNilObject(std::unique_ptr<T>& Obj) {
    Obj.reset();
}

}  // namespace tarvex
