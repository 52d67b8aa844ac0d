// The text of a position as the grid shows, paints and measures it (GridDisplayText.cpp,
// GridText.cpp): its look with the override record, the display form of its value, the blanks
// of group rows and bound check-mark cells. Made on the spot over the grid, holding nothing of
// its own; the cell painter and the print engine ask it too.
#pragma once

#include "RyxGrid.h"

namespace tarvex {

class TCustomRyxGrid::TCellTexts {
public:
    explicit TCellTexts(TCustomRyxGrid& Grid) : G(Grid) {}

    /// The display form of a value text (Chinese amounts and dates, separators, decimals,
    /// percentages, zero trimming); KeepNegInt leaves vtNegInt texts as stored, as print does.
    static void FormatValueText(TValueType ValueType, bool Separators, Integer Digits, bool TrimZero, WideString& Text,
                                bool KeepNegInt = false);
    /// What a cell object shows before formatting: a formula's value, else its converted text.
    static WideString CellValueText(TCellInfo* Cell);
    /// The one routine of a position's text: Painted gives the text as the cell drawing shows
    /// it (ledger cells keep their raw digits for the ruled drawing, bound check-mark cells show
    /// none), else the display text; WithSymbol puts the currency symbol before an amount;
    /// KeepNegInt leaves a negative integer as typed; CheckMark decides instead of the look
    /// whether a bound check-mark cell's value is left out.
    WideString ShownText(const TCellLook& L, const TShownTextOptions& Options);
    WideString ShownText(const TCellLook& L, bool Painted, bool WithSymbol);
    /// Group member rows show nothing in their grouped column, footers nothing left of theirs.
    bool GroupBlank(Integer ARow, Integer ACol) const;
    /// A bound Boolean or check-valued cell shows a check glyph instead of its text.
    bool BoundCheckCell(const TCellLook& L) const;
    /// Both the master-data field and the column's body field make the position a check mark.
    bool BoundCheckInBothFields(const TCellLook& L) const;
    /// CellData, or when nil the grid's scratch record filled afresh by OnGetCellData.
    TCellData* OverrideRecord(Integer ARow, Integer ACol, TCellData* CellData);
    /// The display text of a cell object; WithSymbol puts the currency symbol in front.
    WideString FormatCellText(TCellInfo* Cell, TCellData* CellData, bool WithSymbol);
    /// The look of a position with CellData, or with a fresh override record from
    /// OnGetCellData when CellData is nil.
    void ResolveLook(TCellLook& L, TCellInfo* Cell, Integer ARow, Integer ACol, TCellData* CellData);
    /// The text an automatic row height is measured by: the text as painted.
    WideString AutoHeightText(const TCellLook& L);
    /// Text word-wrapped inside Rect with the look's margins and alignments; true when the
    /// row height changed instead and nothing was drawn.
    bool DrawWrappedText(TCanvas* Canvas, const TCellLook& L, const WideString& Text, const TRect& Rect);

private:
    TCustomRyxGrid& G;
};

}  // namespace tarvex
