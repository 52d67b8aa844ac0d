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
#include "../grid/GridUtils.h"
#include "../grid/FormulaEngine.h"
#include "../grid/RyxGrid.h"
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

void TCustomRyxGrid::GetToNewCol(Integer AFrom, Integer ACount, Integer& ACol, Integer ATo) const {
    ACol = NewIndex(AFrom, ACount, ACol, ATo);
}

void TCustomRyxGrid::GetToNewRow(Integer AFrom, Integer ACount, Integer& ARow, Integer ATo) const {
    ARow = NewIndex(AFrom, ACount, ARow, ATo);
}

void TCustomRyxGrid::FixFormulasAfterMove(bool Cols, Integer AFrom, Integer ACount, Integer ATo) {
    std::vector<TFormulaToken> tokens;
    std::vector<TCellInfo*> cells;
    FFormulas->GetFormulaCells(cells);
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
            text += Cols ? GetCellLabel(t.Row, moved) : GetCellLabel(moved, t.Col);
        }
        if (text != old) cell->InternalSetText(text);
    }
    RebuildFormulaDependencies();
    UpdateFormula(false);
}

bool TCustomRyxGrid::MoveCol(Integer AFrom, Integer ACount, Integer ATo) {
    if (AFrom == ATo) return true;
    if (ACount < 1 || (ATo >= AFrom && ATo <= AFrom + ACount - 1)) return false;
    if (ErrorCol(AFrom) || ErrorCol(AFrom + ACount - 1) || ErrorCol(ATo)) return false;
    if (FEditorMode) HideEditor();
    const Integer oldSort = FSortCol;
    {
        TUpdateBracket bracket(this);
        // Cut where the block lands first, in the places of before: the block's own edges
        // never lie there, so each area is then either wholly in the block or wholly out.
        ResetColOfMergeCell(AFrom < ATo ? ATo + 1 : ATo, ACount);
        DelColOfMergeCell(AFrom, ACount);
        // The block and the columns it passes trade places in every row: the result of
        // carrying each moved column there by swaps with its neighbour.
        const Integer lo = std::min(AFrom, ATo), hi = std::max(AFrom + ACount - 1, ATo);
        const Integer pivot = AFrom < ATo ? AFrom + ACount : AFrom;
        void** slots = FCellList->GetList();
        for (Integer r = 0; r < FRows; ++r) {
            void** row = slots + size_t(r) * size_t(FCols);
            std::rotate(row + lo, row + pivot, row + hi + 1);
            for (Integer c = lo; c <= hi; ++c)
                if (auto* cell = static_cast<TCellInfo*>(row[c])) cell->SetCol(c);
        }
        FColumns->Rotate(lo, pivot, hi + 1);
        for (Integer c = lo; c <= hi; ++c) Columns(c)->FIndex = c;
        CalTotalWH(2, AFrom < ATo ? AFrom : 0);
        SetPosition(0, sbHorizontal);
        FLeftOff = FLeftSpace;
        CalViewRegion();
        if (FShowPagesLine) GetPages();
        FSortCol = oldSort == -1 ? -1 : NewIndex(AFrom, ACount, oldSort, ATo);
        if (FTopPanel) FTopPanel->Invalidate();
        const Integer t = ATo < AFrom ? ATo + ACount - 1 : ATo - ACount + 1;
        for (Integer r = 0; r < FRows; ++r)
            for (Integer c : {lo, hi, t}) ResetCellFrame(PeekCell(r, c));
        for (Integer c = lo; c <= hi; ++c) {
            ResetCellFrame(PeekCell(0, c));
            ResetCellFrame(PeekCell(FRows - 1, c));
        }
        CalMergeCell();
        FixFormulasAfterMove(true, AFrom, ACount, ATo);
    }
    if (OnColMoved) OnColMoved(this, AFrom);
    if (FDesigning && GetDataSource() && GetDataSource()->GetDataSet()) FColumnUserDefined = true;
    return true;
}

bool TCustomRyxGrid::MoveRow(Integer AFrom, Integer ACount, Integer ATo) {
    if (AFrom == ATo) return true;
    if (ACount < 1 || (ATo >= AFrom && ATo <= AFrom + ACount - 1)) return false;
    if (ErrorRow(AFrom) || ErrorRow(AFrom + ACount - 1) || ErrorRow(ATo)) return false;
    if (FEditorMode) HideEditor();
    if (DataSetRecordCount(ActiveBodyDataSet())) {
        NumberDataRows();
        if (AFrom < FTitleRows || ATo < FTitleRows) FTitleRows = 0;
        if (AFrom >= FRows - FFooterRows || ATo >= FRows - FFooterRows) FFooterRows = 0;
    }
    {
        TUpdateBracket bracket(this);
        ResetRowOfMergeCell(AFrom < ATo ? ATo + 1 : ATo, ACount);
        DelRowOfMergeCell(AFrom, ACount);
        const Integer lo = std::min(AFrom, ATo), hi = std::max(AFrom + ACount - 1, ATo);
        const Integer pivot = AFrom < ATo ? AFrom + ACount : AFrom;
        void** slots = FCellList->GetList();
        const size_t w = size_t(FCols);
        std::rotate(slots + size_t(lo) * w, slots + size_t(pivot) * w, slots + size_t(hi + 1) * w);
        std::rotate(FRowHeights.begin() + lo, FRowHeights.begin() + pivot, FRowHeights.begin() + hi + 1);
        for (Integer r = lo; r <= hi; ++r)
            for (Integer c = 0; c < FCols; ++c)
                if (auto* cell = static_cast<TCellInfo*>(slots[size_t(r) * w + size_t(c)])) cell->SetRow(r);
        const Integer t = ATo < AFrom ? ATo + ACount - 1 : ATo - ACount + 1;
        for (Integer c = 0; c < FCols; ++c)
            for (Integer r : {lo, hi, t}) ResetCellFrame(PeekCell(r, c));
        for (Integer r = lo; r <= hi; ++r) {
            ResetCellFrame(PeekCell(r, 0));
            ResetCellFrame(PeekCell(r, FCols - 1));
        }
        CalMergeCell();
        CalTotalWH(1, lo);
        SetPosition(0, sbVertical);
        FTopOff = FTopSpace;
        CalViewRegion();
        if (FShowPagesLine) GetPages();
        FixFormulasAfterMove(false, AFrom, ACount, ATo);
        // A row move ends the sort order.
        FSortCol = -1;
        if (FTopPanel) FTopPanel->Invalidate();
    }
    if (OnRowMoved) OnRowMoved(this, AFrom);
    return true;
}

}  // namespace tarvex
