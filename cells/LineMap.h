// Where the rows (or the columns) of a sheet go when some are inserted, deleted or
// rearranged, and the references of a formula text rewritten to follow them: a reference
// takes its cell's new place; a range takes the lowest and highest new place of the lines it
// covered that remain, so that it grows with lines inserted inside it, shrinks with lines
// deleted from it, and still covers a block whose lines were put in another order. A
// reference whose cell went, or a range whose lines all went, becomes "#REF!" and fails.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "../platform/rtl/Types.h"

namespace tarvex {

/// The text that stands in a formula for a reference to a cell that was deleted.
inline constexpr std::u16string_view kGoneReference = u"#REF!";

class TLineMap {
public:
    /// Every line stays where it is.
    TLineMap() = default;
    /// Count lines inserted before line Index: the lines from Index on move on by Count.
    static TLineMap Inserted(Integer Index, Integer Count);
    /// The Count lines from Index on deleted: the lines after them move back by Count.
    static TLineMap Deleted(Integer Index, Integer Count);
    /// Line i goes to New[i], or nowhere where New[i] is -1; the lines past New (references
    /// beyond the sheet) move by TailShift. Linear in the lines.
    static TLineMap Moved(std::vector<Integer> New, Integer TailShift = 0);
    /// The lines past Last, and those beyond the sheet, are all pulled to Last.
    static TLineMap PulledTo(Integer Last);

    /// True when every line stays.
    bool Stays() const { return FKind == lkStays; }
    /// Where the line goes; -1 when it went.
    Int64 At(Int64 Line) const;
    /// True when the line remains and no other line lands where it goes.
    bool Keeps(Int64 Line) const;
    /// The lowest and highest new place of the lines First..Last that remain; false when none
    /// remains. Whole: they all remain and stand together after, so that a range over them
    /// still covers the very same cells. Logarithmic in the lines.
    bool Span(Int64 First, Int64 Last, Int64& Low, Int64& High, bool& Whole) const;

private:
    enum TKind : uint8_t { lkStays, lkSplice, lkTable, lkPull };
    static TLineMap Splice(Integer Index, Integer Removed, Integer Added);
    // The lowest and highest new place among table lines First..Last (both inside the
    // table) and how many of them went; built on the first span asked.
    void TableSpan(Int64 First, Int64 Last, Int64& Low, Int64& High, Int64& Gone) const;

    TKind FKind = lkStays;
    // Splice: lines Index..Index+Removed-1 go, the lines after them move by Added - Removed.
    // Pull: lines past Index become Index.
    Int64 FIndex = 0, FRemoved = 0, FAdded = 0;
    // Table: the new places and the shift of the lines past them.
    std::vector<Integer> FNew;
    Int64 FTailShift = 0;
    struct TTree;
    mutable std::shared_ptr<const TTree> FTree;
};

/// Rewrites formula texts for rows and columns that moved, one formula after another, with
/// the room of the last kept for the next.
class TReferenceMover {
public:
    TReferenceMover(const TLineMap& Rows, const TLineMap& Cols) : FRows(Rows), FCols(Cols) {}
    /// Formula (its "=" first) with its references moved as above. Quoted texts, names
    /// followed by "(" (calls) and references marked with "$" stay as written, and so does
    /// every reference whose place stays. False, with Out untouched, when nothing changes.
    /// ReadsOther is set when the rewritten formula may read other cells than before: a range
    /// took lines in or lost some, or a reference went or was pulled onto another cell.
    bool Move(std::u16string_view Formula, WideString& Out, bool& ReadsOther);

private:
    // A piece of a formula between separators, with the reference it may hold.
    struct TPiece {
        size_t From = 0, To = 0;         // the piece
        size_t RefFrom = 0, RefTo = 0;   // its reference, blanks around left out
        bool Reference = false;
        Integer Row = 0, Col = 0;
    };
    const TLineMap& FRows;
    const TLineMap& FCols;
    std::vector<TPiece> FPieces;
};

/// Whether a formula's text holds a reference to a deleted cell ("#REF!" outside quoted text).
bool HoldsGoneReference(std::u16string_view Formula);

}  // namespace tarvex
