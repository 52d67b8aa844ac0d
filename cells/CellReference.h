// Cell references inside formula texts and the formula-text rules: how a formula is told
// apart from plain text, how an escaped leading "=" is shown, and how the row numbers of a
// formula move when the formula moves.
#pragma once

#include <initializer_list>
#include <string_view>

#include "../platform/rtl/Types.h"

namespace tarvex {

class TStrings;

// Column letters in bijective base 26: 0 "A", 25 "Z", 26 "AA"; empty for a negative column.
AnsiString ColToColText(Integer ACol);
// The column the letters name (case ignored); -1 for the empty text and for letters whose
// number does not fit 32 bits. Other characters are not rejected: they count code - 64.
Integer ColTextToCol(std::string_view S);
// Splits "B12" into column 1 and row 12 (the row as written, counted from 1). A part that is
// missing, malformed or too large for 32 bits is answered as -1.
void ParseColRow(std::string_view S, Integer& ACol, Integer& ARow);

// The byte that classifies a character in formulas: its low byte, or '*' above U+F8F5.
inline AnsiChar WideCharToAnsiChar(WideChar C) { return C > 0xF8F5 ? '*' : static_cast<AnsiChar>(C & 0xFF); }

// S without its "," characters.
void DeleteCommas(std::string_view S, AnsiString& Result);
AnsiString DeleteCommas(std::string_view S);

// 1-based position of SubText in Text at or after Offset, compared upper-cased with the
// full Unicode rules; 0 when absent.
int TextPos(std::u16string_view SubText, std::u16string_view Text, int Offset);

// First position at or after Start (last at or before Start for FindCharBack) whose
// character, classified by its formula byte, is one of Chars; 0 when there is none, when Text
// is empty or Start lies beyond its end. A Start below 1 counts as 1.
int FindCharForward(std::u16string_view Text, std::initializer_list<AnsiChar> Chars, int Start);
int FindCharBack(std::u16string_view Text, std::initializer_list<AnsiChar> Chars, int Start);

// A letter, then letters or digits, ending with a digit ("A1", "ab12"). The empty text passes;
// every caller then finds neither column nor row in it.
bool IsCellReference(std::string_view Text);

// Clears List and adds the pieces of Text between the delimiters; a last empty piece is
// left out, every other empty piece is kept.
void ParseString(std::u16string_view Text, std::u16string_view Delimiter, TStrings* List);

// At least two characters, a leading "=" and not "==".
bool IsFormulaText(std::u16string_view Text);

// The text as shown: an apostrophe in front of a leading "=" (after further apostrophes)
// is dropped, so "'=A1" shows "=A1" without being a formula.
WideString ConvertCellText(std::u16string_view Text);

// The label of a cell counted from 0: "A1" for (0, 0); empty when either is negative.
WideString CellLabel(Integer ARow, Integer ACol);

// Formula with every row of its references moved by Delta; a reference moved above the
// first row becomes the empty text. Non-formula texts come back unchanged.
WideString IncFormulaRow(std::u16string_view Formula, Integer Delta);

}  // namespace tarvex
