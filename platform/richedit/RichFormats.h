// The character and paragraph formats a rich text document keeps: every field of the
// platform's format records, wide face names, and conversions to and from those records.
#pragma once

#include <string>
#include <vector>

#include "RichEdit.h"

namespace tarvex {

struct TRichCharFormat {
    DWORD Effects = CFE_AUTOCOLOR | CFE_AUTOBACKCOLOR;   // CFE_* bits
    LONG Height = 180;                                   // twips
    LONG Offset = 0;                                     // twips, up positive
    COLORREF TextColor = 0;
    COLORREF BackColor = 0;
    BYTE CharSet = GB2312_CHARSET;
    BYTE PitchAndFamily = 0;
    std::u16string Face = u"宋体";
    WORD Weight = FW_NORMAL;
    SHORT Spacing = 0;
    DWORD Lcid = 0;
    SHORT Style = 0;
    WORD Kerning = 0;
    BYTE UnderlineType = CFU_UNDERLINENONE;
    BYTE Animation = 0;
    BYTE RevAuthor = 0;
    bool operator==(const TRichCharFormat&) const = default;
    size_t Hash() const;
    bool Bold() const { return Effects & CFE_BOLD; }
    bool Link() const { return Effects & CFE_LINK; }
    bool Hidden() const { return Effects & CFE_HIDDEN; }
    bool Protected() const { return Effects & CFE_PROTECTED; }
};

struct TRichParaFormat {
    WORD Numbering = 0;
    WORD Effects = 0;              // table marks
    LONG StartIndent = 0;          // first line, twips from the left edge
    LONG RightIndent = 0;
    LONG Offset = 0;               // other lines, from the first
    WORD Alignment = PFA_LEFT;
    SHORT TabCount = 0;
    LONG Tabs[MAX_TAB_STOPS] = {};
    LONG SpaceBefore = 0;
    LONG SpaceAfter = 0;
    LONG LineSpacing = 0;
    SHORT Style = 0;
    BYTE LineSpacingRule = 0;
    BYTE OutlineLevel = 0;
    WORD ShadingWeight = 0;
    WORD ShadingStyle = 0;
    WORD NumberingStart = 0;
    WORD NumberingStyle = PFNS_PAREN;
    WORD NumberingTab = 0;
    WORD BorderSpace = 0;
    WORD BorderWidth = 0;
    WORD Borders = 0;
    bool operator==(const TRichParaFormat&) const = default;
    size_t Hash() const;
    bool IsTableRow() const { return Effects & PFE_TABLEROW; }
};

// The format record's kind by its size; false for a size the control does not know.
enum TCharFormatKind : uint8_t { cfkAnsi, cfkWide, cfkAnsi2, cfkWide2 };
bool CharFormatKind(UINT CbSize, TCharFormatKind& Kind);
// Applies the fields Mask names from a record to a format (the record's own mask is not
// consulted); Level below 2 leaves the second-version fields alone.
void ApplyCharFormat(TRichCharFormat& Format, const void* Record, DWORD Mask, int Level);
// Fills a record (its cbSize chooses the layout) with Format; the mask is written by the caller.
void StoreCharFormat(const TRichCharFormat& Format, void* Record);
// The mask bits whose attributes differ between two formats.
DWORD CharFormatDifferences(const TRichCharFormat& A, const TRichCharFormat& B);
// The mask bits a record of this size can carry at this level.
DWORD CharFormatMaskFor(UINT CbSize, int Level);

bool ParaFormatSizeKnown(UINT CbSize);
void ApplyParaFormat(TRichParaFormat& Format, const PARAFORMAT2& Record, DWORD Mask, UINT CbSize);
void StoreParaFormat(const TRichParaFormat& Format, PARAFORMAT2& Record, UINT CbSize);
DWORD ParaFormatDifferences(const TRichParaFormat& A, const TRichParaFormat& B);
DWORD ParaFormatMaskFor(UINT CbSize);

// The paragraph label a numbering gives the Number-th paragraph of a list ("•" for a bullet).
std::u16string NumberingLabel(const TRichParaFormat& Format, int Number);

}  // namespace tarvex
