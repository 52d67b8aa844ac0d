// Formula texts kept once per grid. Formulas filled over a sheet differ from cell to cell
// only in the references they write; with each reference written relative to the place the
// text was entered at, a column of "=A{n-1}+1" or of a long formula on the row above is one
// text, and a cell keeps that text and the place instead of a copy of its own. The place is
// the cell's when the text was stored, not where the cell is now: a cell that moves keeps
// its text as written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "../platform/rtl/Types.h"

namespace tarvex {

// One formula text, shared by every cell that wrote it at its own place.
class TFormulaText {
public:
    // The text as written at (Row, Col), into Out.
    void WriteAt(Integer Row, Integer Col, WideString& Out) const;
    // Names this text among all its grid ever held: an address may come back for another.
    uint64_t Serial() const { return FSerial; }

    // Takes Text as written at (Row, Col), its references counted from there (after a "$", as
    // written); false when one lies too far from the place to be counted so.
    bool Read(std::u16string_view Text, Integer Row, Integer Col);
    size_t Hash() const { return FHash; }
    bool SameText(const TFormulaText& Other) const {
        return FHash == Other.FHash && FPieces == Other.FPieces && FRefs == Other.FRefs;
    }
    // A copy to keep, named Serial, with one use.
    std::unique_ptr<TFormulaText> Kept(uint64_t Serial) const;
    void AddUse() const { ++FUses; }
    // One use fewer; true when that was the last.
    bool DropUse() const { return --FUses == 0; }

private:
    // A cell reference of the text: letters and digits, each relative to the place or, after
    // a "$", as written; the letters all capitals or all small. At: where it stands in the
    // text without the references.
    struct TRef {
        int32_t Col = 0, Row = 0;
        uint32_t At = 0;
        uint8_t Flags = 0;
        bool operator==(const TRef&) const = default;
    };
    std::u16string FPieces;   // the text without the references
    std::vector<TRef> FRefs;
    size_t FHash = 0;
    uint64_t FSerial = 0;
    mutable uint32_t FUses = 0;
};

// The formula texts of one grid, each held while a cell uses it. Used by the thread that works
// on the grid.
class TFormulaTexts {
public:
    TFormulaTexts() = default;
    TFormulaTexts(const TFormulaTexts&) = delete;
    TFormulaTexts& operator=(const TFormulaTexts&) = delete;
    ~TFormulaTexts();
    // The shared text that writes Text at (Row, Col), with one more use; nil for a text not
    // worth sharing (one a string keeps without a block of its own).
    const TFormulaText* Acquire(std::u16string_view Text, Integer Row, Integer Col);
    // One use fewer; the text goes with its last.
    void Release(const TFormulaText* Text) noexcept;
    size_t Count() const { return FTexts.size(); }

private:
    struct THash {
        size_t operator()(const TFormulaText* T) const { return T->Hash(); }
    };
    struct TEqual {
        bool operator()(const TFormulaText* A, const TFormulaText* B) const {
            return A == B || A->SameText(*B);
        }
    };
    std::unordered_set<TFormulaText*, THash, TEqual> FTexts;
    // The text being looked up, kept so that a known text is found without allocating.
    TFormulaText FScratch;
    uint64_t FSerials = 0;
};

}  // namespace tarvex
