// Moving columns and rows: the cells, the column objects or row records, the merged areas
// cut where the block leaves and lands, the sort mark, the shared borders at the edges, and
// the references of every formula, rewritten to follow the moved cells.
#include <algorithm>
#include <vector>

#include "../cells/CellInfo.h"
#include "../cells/CellReference.h"
#include "../cells/ObjList.h"
#include "../columns/InnerPanel.h"
#include "../columns/RyxColumn.h"
#include "../grid/GridCellSupport.h"
#include "../grid/GridRearrange.h"
#include "../grid/GridFormulaSteps.h"
#include "../grid/GridScrolling.h"
#include "../grid/GridUtils.h"
#include "../grid/FormulaEngine.h"
#include "../grid/RyxGrid.h"
#include "GridOperations.h"
#include "../platform/db/DataSource.h"
#include "../platform/rtl/Strings.h"

namespace tarvex {

namespace {

// Where a line of a block of Count lines moved from AFrom to ATo ends up. ATo is the first
// line of the block when it moves back, its last when it moves on.
Integer NewIndex(Integer AFrom, Integer ACount, Integer Index, Integer ATo) {
    const Integer last = AFrom + ACount - 1;
    if (AFrom >= ATo) {
        if (Index >= AFrom && Index <= last) return Index + ATo - AFrom;
        if (Index >= ATo && Index <= AFrom - 1) return Index + ACount;
    } else {
        if (Index >= AFrom && Index <= last) return ATo - ACount + 1 + Index - AFrom;
        if (Index >= AFrom + ACount && Index <= ATo) return Index - ACount;
    }
    return Index;
}

// A formula cut into tokens: references, texts and numbers between the separators, the
// separators themselves (each a token), and quoted texts, which are never references.
struct TFormulaToken {
    WideString Text;
    bool Reference = false;
    Integer Row = -1, Col = -1;
};

bool Separator(WideChar C) {
    switch (WideCharToAnsiChar(C)) {
        case '!': case '%': case '(': case ')': case '*': case '+': case ',': case '-': case '/': case ':':
        case '^': case '<': case '>': case '=': case '&': case ';': case ' ': return true;
    }
    return false;
}

void Tokenize(std::u16string_view Body, std::vector<TFormulaToken>& Tokens) {
    Tokens.clear();
    WideString current;
    auto flush = [&] {
        TFormulaToken t;
        t.Text = current;
        const AnsiString a = WideToAnsi(current);
        if (!current.empty() && IsCellReference(a)) {
            ParseColRow(a, t.Col, t.Row);
            t.Reference = t.Col != -1 && t.Row != -1;
            --t.Row;
        }
        Tokens.push_back(std::move(t));
        current.clear();
    };
    for (size_t i = 0; i < Body.size(); ++i) {
        const WideChar c = Body[i];
        if (c == u'"') {
            // A quoted text, its doubled quotes included, stays as it is.
            size_t j = i + 1;
            while (j < Body.size()) {
                if (Body[j] == u'"') {
                    if (j + 1 < Body.size() && Body[j + 1] == u'"') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            current.append(Body.substr(i, std::min(j + 1, Body.size()) - i));
            i = std::min(j, Body.size() - 1);
            continue;
        }
        if (Separator(c)) {
            flush();
            TFormulaToken sep;
            sep.Text = WideString(1, c);
            Tokens.push_back(std::move(sep));
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) flush();
}

}  // namespace

void TGridOperations::GetToNewCol(Integer AFrom, Integer ACount, Integer& ACol, Integer ATo) const {
    ACol = NewIndex(AFrom, ACount, ACol, ATo);
}

void TGridOperations::GetToNewRow(Integer AFrom, Integer ACount, Integer& ARow, Integer ATo) const {
    ARow = NewIndex(AFrom, ACount, ARow, ATo);
}

void TGridOperations::FixFormulasAfterMove(bool Cols, Integer AFrom, Integer ACount, Integer ATo) {
    std::vector<TFormulaToken> tokens;
    std::vector<TCellInfo*> cells;
    TCustomRyxGrid::TFormulaSteps(FGrid).GetFormulaEngine()->GetFormulaCells(cells);
    for (TCellInfo* cell : cells) {
        const WideString old = cell->GetText();
        if (!IsFormulaText(old) || cell->GetCellType() == ctRichEdit) continue;
        Tokenize(std::u16string_view(old).substr(1), tokens);
        WideString text = u"=";
        const auto n = Integer(tokens.size());
        for (Integer k = 0; k < n; ++k) {
            const TFormulaToken& t = tokens[size_t(k)];
            if (!t.Reference) {
                text += t.Text;
                continue;
            }
            const Integer self = Cols ? t.Col : t.Row;
            // The other end of a range: two tokens away across a ":", on another line.
            const TFormulaToken* partner = nullptr;
            if (k >= 2 && tokens[size_t(k - 1)].Text == u":") partner = &tokens[size_t(k - 2)];
            else if (k < n - 2 && tokens[size_t(k + 1)].Text == u":") partner = &tokens[size_t(k + 2)];
            const Integer other = partner && partner->Reference ? (Cols ? partner->Col : partner->Row) : -1;
            const Integer newSelf = NewIndex(AFrom, ACount, self, ATo);
            Integer moved = newSelf;
            if (other != -1 && other != self) {
                const Integer newOther = NewIndex(AFrom, ACount, other, ATo);
                // An end keeps its line when taking the new one would turn the range inside out.
                const bool leftEnd = self < other;
                const bool follow = leftEnd ? (newSelf + (other - self) == newOther || newSelf <= other)
                                            : (newOther + (self - other) == newSelf || newSelf >= other);
                moved = follow ? newSelf : self;
            }
            text += Cols ? FGrid.GetCellLabel(t.Row, moved) : FGrid.GetCellLabel(moved, t.Col);
        }
        if (text != old) cell->InternalSetText(text);
    }
    TCustomRyxGrid::TFormulaSteps(FGrid).RebuildFormulaDependencies();
    FGrid.UpdateFormula(false);
}

bool TGridOperations::MoveCol(Integer AFrom, Integer ACount, Integer ATo) {
    if (AFrom == ATo) return true;
    if (ACount < 1 || (ATo >= AFrom && ATo <= AFrom + ACount - 1)) return false;
    if (FGrid.ErrorCol(AFrom) || FGrid.ErrorCol(AFrom + ACount - 1) || FGrid.ErrorCol(ATo)) return false;
    if (FGrid.GetEditorMode()) FGrid.HideEditor();
    const Integer oldSort = FGrid.GetSortingColIndex();
    {
        TCustomRyxGrid::TUpdateBracket bracket(&FGrid);
        // Cut where the block lands first, in the places of before: the block's own edges
        // never lie there, so each area is then either wholly in the block or wholly out.
        FGrid.ResetColOfMergeCell(AFrom < ATo ? ATo + 1 : ATo, ACount);
        FGrid.DelColOfMergeCell(AFrom, ACount);
        // The block and the columns it passes trade places in every row: the result of
        // carrying each moved column there by swaps with its neighbour.
        const Integer lo = std::min(AFrom, ATo), hi = std::max(AFrom + ACount - 1, ATo);
        const Integer pivot = AFrom < ATo ? AFrom + ACount : AFrom;
        FGrid.Rearrange().RotateCols(lo, pivot, hi);
        FGrid.CalTotalWH(2, AFrom < ATo ? AFrom : 0);
        TCustomRyxGrid::TScrolling::RewindView(FGrid, sbHorizontal);
        FGrid.CalViewRegion();
        if (FGrid.GetShowPagesLine()) FGrid.GetPages();
        FGrid.Rearrange().SetSortMark(oldSort == -1 ? -1 : NewIndex(AFrom, ACount, oldSort, ATo),
                                      FGrid.GetSortingColASC());
        if (TInnerPanel* top = FGrid.GetTopPanel()) top->Invalidate();
        const Integer t = ATo < AFrom ? ATo + ACount - 1 : ATo - ACount + 1;
        for (Integer r = 0; r < FGrid.GetRows(); ++r)
            for (Integer c : {lo, hi, t}) FGrid.ResetCellFrame(FGrid.PeekCell(r, c));
        for (Integer c = lo; c <= hi; ++c) {
            FGrid.ResetCellFrame(FGrid.PeekCell(0, c));
            FGrid.ResetCellFrame(FGrid.PeekCell(FGrid.GetRows() - 1, c));
        }
        FGrid.CalMergeCell();
        FixFormulasAfterMove(true, AFrom, ACount, ATo);
    }
    if (FGrid.OnColMoved) FGrid.OnColMoved(&FGrid, AFrom);
    if (FGrid.GetDesigning() && FGrid.GetDataSource() && FGrid.GetDataSource()->GetDataSet())
        TCustomRyxGrid::TCellSupport(FGrid).SetColumnUserDefined(true);
    return true;
}

bool TGridOperations::MoveRow(Integer AFrom, Integer ACount, Integer ATo) {
    if (AFrom == ATo) return true;
    if (ACount < 1 || (ATo >= AFrom && ATo <= AFrom + ACount - 1)) return false;
    if (FGrid.ErrorRow(AFrom) || FGrid.ErrorRow(AFrom + ACount - 1) || FGrid.ErrorRow(ATo)) return false;
    if (FGrid.GetEditorMode()) FGrid.HideEditor();
    if (FGrid.Rearrange().NumberBoundRows()) FGrid.Rearrange().TakeTitleFooterRows(AFrom, ATo);
    {
        TCustomRyxGrid::TUpdateBracket bracket(&FGrid);
        FGrid.ResetRowOfMergeCell(AFrom < ATo ? ATo + 1 : ATo, ACount);
        FGrid.DelRowOfMergeCell(AFrom, ACount);
        const Integer lo = std::min(AFrom, ATo), hi = std::max(AFrom + ACount - 1, ATo);
        const Integer pivot = AFrom < ATo ? AFrom + ACount : AFrom;
        FGrid.Rearrange().RotateRows(lo, pivot, hi);
        const Integer t = ATo < AFrom ? ATo + ACount - 1 : ATo - ACount + 1;
        for (Integer c = 0; c < FGrid.GetCols(); ++c)
            for (Integer r : {lo, hi, t}) FGrid.ResetCellFrame(FGrid.PeekCell(r, c));
        for (Integer r = lo; r <= hi; ++r) {
            FGrid.ResetCellFrame(FGrid.PeekCell(r, 0));
            FGrid.ResetCellFrame(FGrid.PeekCell(r, FGrid.GetCols() - 1));
        }
        FGrid.CalMergeCell();
        FGrid.CalTotalWH(1, lo);
        TCustomRyxGrid::TScrolling::RewindView(FGrid, sbVertical);
        FGrid.CalViewRegion();
        if (FGrid.GetShowPagesLine()) FGrid.GetPages();
        FixFormulasAfterMove(false, AFrom, ACount, ATo);
        // A row move ends the sort order.
        FGrid.Rearrange().SetSortMark(-1, FGrid.GetSortingColASC());
        if (TInnerPanel* top = FGrid.GetTopPanel()) top->Invalidate();
    }
    if (FGrid.OnRowMoved) FGrid.OnRowMoved(&FGrid, AFrom);
    return true;
}

}  // namespace tarvex
