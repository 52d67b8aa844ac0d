// One direction of the sheet, the rows down or the columns across, read alike: the size and
// running total of each line, the frozen lines, the first line in view and where the lines
// stand in the client area. The work that steps, sums and searches along the lines is
// written here once for both directions. The grid makes one on demand over its own sizes
// (TCustomRyxGrid::TSizing::Axis); it lives no longer than the call that made it.
#pragma once

#include "GridTypes.h"

namespace tarvex {

class TRyxColumn;
template <class T> class TOwnedList;

class TGridAxis {
public:
    /// The rows: Lines[0..Stored) holds their sizes and totals.
    struct TRows {
        TRowInfo* Lines;
        Integer Stored;
    };
    /// Where the lines stand in the client area and which of them are frozen.
    struct TPlace {
        Integer Count;    ///< lines in the sheet
        Integer Frozen;   ///< the frozen lines' count as set (frozen on a worksheet grid only)
        Integer First;    ///< the first line of the scrolling part in view
        Integer Margin;   ///< the page margin before the first line
        Integer Offset;   ///< the scrolled lines' offset from the margin
        Integer Space;    ///< the space before the first line
        Integer Title;    ///< the title panel's size, where the frozen lines stand after
        bool Sheet;       ///< a worksheet grid (not gtInvoice): lines freeze, titles show
    };

    TGridAxis(TRows Rows, const TPlace& Place) : FRows(Rows.Lines), FStored(Rows.Stored), FPlace(Place) {}
    TGridAxis(TOwnedList<TRyxColumn>* Cols, const TPlace& Place);

    Integer Count() const { return FPlace.Count; }
    /// The size of line I in pixels, I in 0..Count() - 1 (0 while hidden).
    Integer Size(Integer I) const;
    /// The far edge of line I from the sheet's start in pixels; 0 out of range.
    Integer Edge(Integer I) const;
    /// Whether the lines before Frozen stay in place while the rest scrolls.
    bool Freezes() const { return FPlace.Sheet && FPlace.Frozen > 0; }

    /// The near (far) edge of line I in client pixels, as the view is scrolled now.
    Integer NearInView(Integer I) const { return Edge(I - 1) + FPlace.Margin + OffsetOf(I); }
    Integer FarInView(Integer I) const { return Edge(I) + FPlace.Margin + OffsetOf(I); }

    /// The space before the scrolling part on a worksheet grid; on gtInvoice the space alone.
    Integer LeadSpace() const;
    /// Where the scrolling part begins in client pixels; 0 on gtInvoice.
    Integer ScrollStart() const;

    /// The steps of one line and of a page of 18 lines forward (back) from the first line in view,
    /// in pixels: the size of the first line with a size past (before) the frozen part, and
    /// of the 18 lines from it on (up to it); 0 when there is none.
    Integer LineForward() const;
    Integer LineBack() const;
    Integer PageForward() const;
    Integer PageBack() const;

    /// The first (last) line of the run of hidden lines just before (after) line I; I when
    /// its neighbour is shown.
    Integer HiddenRunStart(Integer I) const;
    Integer HiddenRunEnd(Integer I) const;

    /// The running totals summed again from line From on. They stop at 2^30 pixels, with
    /// room left for the offsets added to them, instead of wrapping round.
    void SumFrom(Integer From);

private:
    Integer OffsetOf(Integer I) const { return Freezes() && I < FPlace.Frozen ? FPlace.Title : FPlace.Offset; }
    bool Shown(Integer I) const;
    Integer Total(Integer I) const;   ///< the running total of line I, unchecked
    void SetTotal(Integer I, Integer Value);
    Integer StepLimit() const;
    Integer ForwardLine() const;
    Integer BackLine() const;

    TRowInfo* FRows = nullptr;                 ///< the rows' table; nil for the columns
    TOwnedList<TRyxColumn>* FCols = nullptr;   ///< the columns; nil for the rows
    Integer FStored = 0;                       ///< lines with a stored size
    TPlace FPlace;
};

}  // namespace tarvex
