// Rich text format, read and written by hand in the dialect rich edit controls use.
#pragma once

#include <string>
#include <string_view>

#include "RichDocument.h"

namespace tarvex {

// Whether the bytes start (after blanks) with "{\rtf".
bool LooksLikeRtf(std::string_view Data);

struct TRtfContent {
    TRichFragment Piece;          // the text with its formats and objects
    TRichParaFormat LastPara;     // the format of the paragraph after the last paragraph end
    TRichCharFormat LastChar;     // the format of the final paragraph mark
};

// Reads rich text. Paragraph ends become CR (EolLength 1) or CR LF (2). With Whole the
// content is a document: a final paragraph end is its last paragraph mark, not a new empty
// paragraph. Reading stops quietly at damage or after MaxChars characters; what was read
// stays. Groups nested however deep keep their text. False when the data is no rich text.
bool ReadRtf(std::string_view Data, int EolLength, bool Whole, size_t MaxChars, TRtfContent& Out);

// Writes From..To of a document. With Whole the final paragraph mark is written too (the
// document reads back as it was); NoObjects writes a blank for each object.
std::string WriteRtf(const TRichDocument& Doc, int From, int To, bool Whole, bool NoObjects);

// The "\object" group of an embedded object: its class, its size in twips, its data (the
// OLE 1 form, written in hex) and, as its result, its picture as a packed DIB of DibWidth x
// DibHeight pixels.
std::string ObjectGroupRtf(std::string_view ClassName, std::string_view ObjData, int WidthTwips, int HeightTwips,
                           std::string_view Dib, int DibWidth, int DibHeight);

// Whether hidden text before a link is its instruction: blank, or HYPERLINK and its target.
bool IsLinkInstruction(std::u16string_view Text);

// Gives a table row an edge for each of its Cells cells (as many as a row holds): the missing
// ones 1440 twips apart after the last.
void FitRowCells(TRichParaFormat& P, int Cells);

// The label of paragraph P (bullet or number), counted over its list.
std::u16string ParagraphLabel(const TRichDocument& Doc, int P);

}  // namespace tarvex
