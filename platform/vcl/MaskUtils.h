// Edit masks: up to three fields separated by ";": the mask proper, the save-literals flag
// ("0": the literal characters are not part of the value) and the character shown for
// unfilled positions, for example "!99999;1;_". In the mask proper:
//   0 digit required      9 digit or blank       # digit, sign or blank
//   L letter required     l letter or blank      A letter or digit required   a ... or blank
//   C any character required   c any character or blank
//   > upper case from here     < lower case from here     <> no case change
//   ! optional positions fill from the right (values are placed right-aligned)
//   \ the next character is a literal    : the time separator    / the date separator
//   _ a blank literal; every other character is a literal.
#pragma once

#include <string_view>
#include <vector>

#include "../rtl/Types.h"

namespace tarvex {

constexpr WideChar DefaultBlank = u'_';

// Whether the 1-based position P of S is a field separator: a ";" among the last four
// characters that no single backslash escapes.
bool IsMaskFieldSeparator(std::u16string_view S, int P);
// The 1-based position of the separator before the save-literals field, -1 when none.
int MaskSaveSeparator(std::u16string_view S);
// The 1-based position of the separator before the blank field, -1 when none.
int MaskBlankSeparator(std::u16string_view S);
// True unless the save-literals field is "0".
bool MaskGetMaskSave(std::u16string_view EditMask);
WideChar MaskGetMaskBlank(std::u16string_view EditMask);

// A mask taken apart into its positions.
class TMaskFormat {
public:
    TMaskFormat() = default;
    explicit TMaskFormat(std::u16string_view EditMask);

    bool Empty() const { return FPositions.empty(); }
    int Length() const { return static_cast<int>(FPositions.size()); }
    bool IsLiteral(int Index) const;
    bool Required(int Index) const;
    // Ch as it goes into a data position (case changed), or false when it does not fit.
    bool Accepts(int Index, WideChar& Ch) const;
    bool Save() const { return FSave; }
    WideChar Blank() const { return FBlank; }

    // The text shown with nothing typed: literals and blank characters.
    WideString EmptyText() const;
    // A value placed into the mask (with its literals when they are saved).
    WideString Format(std::u16string_view Value) const;
    // The value of a shown text: unfilled positions become blanks, literals stay only when
    // saved; trailing blanks are dropped.
    WideString Strip(std::u16string_view EditText) const;
    // The first data position at or after Index (Length when none).
    int NextData(int Index) const;
    // The last data position before Index (-1 when none).
    int PriorData(int Index) const;
    // The first required position left unfilled, -1 when none.
    int FirstMissing(std::u16string_view EditText) const;

private:
    struct TPosition {
        WideChar Kind = 0;      // 0 for a literal
        WideChar Literal = 0;
        uint8_t Case = 0;       // 1 upper, 2 lower
    };
    std::vector<TPosition> FPositions;
    bool FSave = true;
    bool FReverse = false;
    WideChar FBlank = DefaultBlank;
};

// FormatMaskText of the class library: Value placed into EditMask.
WideString FormatMaskText(std::u16string_view EditMask, std::u16string_view Value);

}  // namespace tarvex
