// Grouping: the rows of the sort range sorted by the grouping columns (moved to the front)
// with a header row above every run of equal key texts and, where asked, a footer row
// below it, level by level, and a grand-total row after them all. Footers and the grand
// total get formulas or values by each column's footer formula type. Group rows of an
// earlier grouping are used again; new ones are added after the range in one go.
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "../cells/CellInfo.h"
#include "../cells/CellReference.h"
#include "../cells/LineMap.h"
#include "../cells/RyxConsts.h"
#include "../columns/RyxColumn.h"
#include "../columns/SortData.h"
#include "GridFormulaSteps.h"
#include "GridOperationsPart.h"
#include "GridOutline.h"
#include "GridRearrange.h"
#include "GridSizing.h"
#include "RyxGrid.h"
#include "../platform/rtl/FloatText.h"
#include "../platform/rtl/Format.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/StringList.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/MessageBox.h"
#include "../platform/vcl/Pictures.h"

namespace tarvex {

namespace {

struct TGroupCol {
    Integer Col = 0;
    bool ASC = true;
    bool ShowFooter = true;
};

// The items of a grouping text ("col:ASC|DESC:True|False;..."); false, with the reason, for
// an empty one, a number that does not convert, a column outside the grid or one named twice.
bool ParseGroupKeys(const WideString& Keys, Integer Cols, std::vector<TGroupCol>& Items, WideString& Reason) {
    Items.clear();
    Reason = u"The grouping names no column.";
    if (Keys.empty()) return false;
    TStringList parts;
    ParseString(Keys, u";", &parts);
    for (Integer i = 0; i < parts.GetCount(); ++i) {
        const WideString item = parts.Get(i);
        const size_t c1 = item.find(u':');
        TGroupCol g;
        if (!TryStrToInt(item.substr(0, c1), g.Col) || g.Col < 0 || g.Col >= Cols) {
            Reason = Format(u"The grouping item \"%s\" names no column of the grid (0 to %d).", {item, Cols - 1});
            return false;
        }
        for (const TGroupCol& e : Items)
            if (e.Col == g.Col) {
                Reason = Format(u"The grouping names column %d twice.", {g.Col});
                return false;
            }
        if (c1 != WideString::npos) {
            const size_t c2 = item.find(u':', c1 + 1);
            g.ASC = CompareText(item.substr(c1 + 1, c2 == WideString::npos ? WideString::npos : c2 - c1 - 1), u"ASC") == 0;
            if (c2 != WideString::npos) g.ShowFooter = CompareText(item.substr(c2 + 1), u"True") == 0;
        }
        Items.push_back(g);
    }
    return !Items.empty();
}

// One row of the grouped area in its final order: a data row's entry, or a group row
// taken from the pool of reusable rows.
struct TPlacedRow {
    size_t Entry = 0;         // index into the sorted entries
    Integer RowType = 0;      // 0 data, 1 header, 2 footer
    Integer Level = 0;        // 1-based level of a header or footer
};

// A text the grouping writes into a group row, as it is, without change events; a formula
// among them is recalculated like any other, as it is once the grid file is read again.
void StoreGroupText(TCustomRyxGrid* G, TCellInfo* Cell, const WideString& Text) {
    Cell->InternalSetText(Text);
    if (!IsFormulaText(Text)) return;
    G->AddFormulaCell(Cell);
    G->AddFormulaCellList(Cell->GetRow(), Cell->GetCol(), Text);
}

// A group row named by its kind (1 header, 2 footer, 3 grand total) and the key texts of its
// group, level by level: a formula that read one reads the row of the same group after a
// regrouping.
WideString GroupRole(Integer RowType, const std::vector<WideString>& Keys) {
    WideString role = IntToStr(RowType);
    for (const WideString& k : Keys) role += u";" + IntToStr(Integer(k.size())) + u":" + k;
    return role;
}

}  // namespace

WideString TGridOutline::GroupKeys(Integer SortCol, bool Asc) const {
    WideString keys;
    for (Integer i = 0; i < FGrid->GetCols(); ++i) {
        const TRyxColumn* c = FGrid->Columns(i);
        if (!c || !c->FColGrouped) break;
        const bool asc = i == SortCol ? Asc : c->FGroupedASC;
        keys += IntToStr(i) + (asc ? u":ASC:" : u":DESC:") + (c->FGroupHasFooter ? u"True;" : u"False;");
    }
    if (!keys.empty()) keys.pop_back();
    return keys;
}

void TGridOutline::ReGroup() {
    if (!FGrouped) return;
    Group(GroupKeys(-1, true), FGrid->GetSortingColIndex(), FGrid->GetSortingColASC());
}

void TGridOutline::SetGroupedFalse() {
    FGrouped = false;
    for (Integer i = 0; TRyxColumn* c = FGrid->Columns(i); ++i) {
        c->FColGrouped = false;
        c->FOriGroupCol = -1;
    }
}

void TGridOutline::ClearGroupRow(Integer ARow) {
    for (Integer c = 0; c < FGrid->GetCols(); ++c) {
        TCellInfo* cell = FGrid->PeekCell(ARow, c);
        if (!cell || !cell->GetNeedDraw()) continue;
        if (cell->GetCols() > 1 || cell->GetRows() > 1) {
            cell->SetCols(1);
            cell->SetRows(1);
        }
        const WideString text = cell->GetText();
        if (IsFormulaText(text)) {
            FGrid->DeleteFormulaCellList(ARow, c, text, true);
            FGrid->DeleteFormulaCell(cell);
        }
        if (cell->HasRichText()) cell->SetRichText(WideString());
        cell->InternalSetText(WideString());
        if (cell->PeekGraphic()) cell->GetGraphic()->SetGraphic(nullptr);
    }
}

void TGridOutline::SetHeaderPicture(Integer ARow, bool Open) {
    const TRowInfo* info = FGrid->GetRowInfo(ARow);
    if (!info || info->RowType != 1 || FGrid->ErrorCol(info->GroupedCol - 1)) return;
    TBitmap bmp;
    bmp.LoadFromResourceName(nullptr, Open ? u"GroupExpand" : u"GroupClose");
    FGrid->Cells(ARow, info->GroupedCol - 1)->GetGraphic()->SetGraphic(&bmp);
}

void TGridOutline::SetFooterFormula(Integer ARow, Integer ACol, Integer FromRow, Integer ToRow,
                                    const TFooterFormulaData& Data) {
    const TRowInfo* info = FGrid->GetRowInfo(ARow);
    TRyxColumn* column = FGrid->Columns(ACol);
    if (!info || !column) return;
    if (info->RowType == 2 && ACol <= info->GroupedCol - 1) return;
    WideString text;
    auto range = [&](const char16_t* Name) {
        return Format(u"=%s(%s:%s)",
                      {WideString(Name), FGrid->GetCellLabel(FromRow, ACol), FGrid->GetCellLabel(ToRow, ACol)});
    };
    switch (column->GetFormulaType()) {
        case ftNone: return;
        case ftSum: text = range(u"Sum"); break;
        case ftMin: text = range(u"Min"); break;
        case ftMax: text = range(u"Max"); break;
        case ftCount: text = IntToStr(Data.Count); break;
        // The mean of no rows is shown as nothing.
        case ftAvg: text = Data.Count > 0 ? FloatToStr(Data.Sum / Data.Count) : WideString(); break;
    }
    TCellInfo* cell = FGrid->Cells(ARow, ACol);
    cell->CheckNil();
    StoreGroupText(FGrid, cell, text);
    cell->SetNumber(true);
}

bool TGridOutline::Group(const WideString& Keys, Integer SortCol, bool Asc) {
    // Every refusal comes before anything changes, and says why. A grid groups alike with or
    // without a window: a report that is only printed groups as one on screen.
    TCustomRyxGrid& G = *FGrid;
    FLastGroupError.clear();
    auto refuse = [this](const WideString& Reason) {
        FLastGroupError = Reason;
        return false;
    };
    if (G.GetSortting()) return refuse(u"A sort or a grouping of the grid is under way.");
    Integer first = 0, last = 0;
    G.Rearrange().SortRange(first, last);
    if (G.GetRows() <= 1 || last - first + 1 < 2)
        return refuse(Format(u"The sort range (rows %d to %d of %d) holds fewer than two rows to group.",
                             {first, last, G.GetRows()}));
    std::vector<TGroupCol> items;
    WideString reason;
    if (!ParseGroupKeys(Keys, G.GetCols(), items, reason)) return refuse(reason);
    // Group rows go between single rows: blocks of rows merged together, which a sort
    // moves whole, cannot be grouped.
    auto spansRows = [&] {
        for (Integer i = 0; i < G.GetMergeCount(); ++i)
            if (auto* m = G.GetMergeCell(i); m && m->GetRows() > 1 && m->GetRow() <= last && m->GetRow() + m->GetRows() > first)
                return true;
        return false;
    };
    if (G.Rearrange().FindErrorMerge() || spansRows()) {
        G.MessageBox(SNeedIdentMergeCell(), SErrorCaption(), MB_ICONWARNING);
        return refuse(SNeedIdentMergeCell());
    }

    // Formulas are evaluated once, on the grouped rows: a place a moved column passes through
    // on the way to the front may make one read itself for a moment.
    TCustomRyxGrid::TUpdateBracket whole(FGrid);
    // The grouping columns go to the front, in the order of the items.
    SetGroupedFalse();
    bool sortIsItem = false;
    for (const TGroupCol& g : items) {
        G.Columns(g.Col)->FOriGroupCol = g.Col;
        sortIsItem = sortIsItem || g.Col == SortCol;
    }
    const bool extraSort = !G.ErrorCol(SortCol) && !sortIsItem;
    if (extraSort) G.Columns(SortCol)->FOriGroupCol = SortCol;
    Integer sortColAfter = SortCol;
    for (size_t i = 0; i < items.size(); ++i) {
        Integer from = -1;
        for (Integer c = 0; c < G.GetCols() && from < 0; ++c)
            if (G.Columns(c)->FOriGroupCol == items[i].Col) from = c;
        if (items[i].Col == SortCol) sortColAfter = Integer(i);
        G.MoveCol(from, 1, Integer(i));
        items[i].Col = Integer(i);
        G.Columns(Integer(i))->FColGrouped = true;
    }
    std::vector<TGroupCol> keys = items;
    if (extraSort) {
        for (Integer c = 0; c < G.GetCols(); ++c)
            if (G.Columns(c)->FOriGroupCol == SortCol) sortColAfter = c;
        keys.push_back(TGroupCol{sortColAfter, Asc, false});
    }
    const size_t levels = items.size();

    {
        TCustomRyxGrid::TUpdateBracket bracket(FGrid);
        TCustomRyxGrid::TSortingScope sorting(FGrid);
        G.HideEditor();
        if (G.ResetFilter()) G.DoFilter();

        // The group rows of the earlier grouping by their groups, while the headers still show
        // their keys.
        std::vector<std::pair<Integer, WideString>> oldRoles;
        {
            std::vector<WideString> path;
            for (Integer r = first; r <= last; ++r) {
                const TRowInfo& row = *G.GetRowInfo(r);
                if (row.RowType < 1 || row.RowType > 3) continue;
                const size_t level = size_t(std::max(row.GroupedCol, 0));
                if (row.RowType == 1 && level > 0) {
                    path.resize(level - 1);
                    // The key as the rows were ranked by it: a formula header's figure.
                    path.push_back(G.PeekCell(r, Integer(level) - 1) ? G.Rearrange().SortKeyText(r, Integer(level) - 1)
                                                                     : WideString());
                }
                if (row.RowType == 3) oldRoles.emplace_back(r, GroupRole(3, {}));
                else if (level <= path.size())
                    oldRoles.emplace_back(r, GroupRole(row.RowType, {path.begin(), path.begin() + long(level)}));
            }
        }

        // Header merges of the earlier grouping are undone.
        for (Integer i = G.GetMergeCount() - 1; i >= 0; --i) {
            auto* m = G.GetMergeCell(i);
            if (!m || m->GetRow() < first || m->GetRow() > last || m->GetCols() < 2) continue;
            if (G.GetRowInfo(m->GetRow())->RowType != 1) continue;
            m->SetCols(1);
            m->InternalSetText(WideString());
            if (m->PeekGraphic()) m->GetGraphic()->SetGraphic(nullptr);
            m->SetTextLMargin(3);
        }
        // The rows start afresh: group rows of before are kept for use again.
        Integer reusable = 0;
        for (Integer r = first; r <= last; ++r) {
            TRowInfo& row = *G.Rearrange().EditRowInfo(r);
            if (row.RowType >= 1 && row.RowType <= 3) {
                ++reusable;
                if (row.RowType == 3) row.RowType = 2;
            }
            row.GroupedCol = row.State = row.Reserved = 0;
            row.Visible = true;
            row.Height = row.CloneHeight;
            row.PhyHeight = row.PhyCloneHeight;
        }
        const bool bound = G.Rearrange().NumberBoundRows();

        // The keys, one per grouping column and the extra sort column.
        std::vector<TSortData> list;
        list.reserve(size_t(last - first + 1));
        // A level of days groups the texts of one day and time together, however written.
        std::vector<bool> numeric(keys.size(), true), days(keys.size(), false);
        for (Integer r = first; r <= last; ++r) {
            TCellInfo* lead = G.PeekCell(r, keys[0].Col);
            if (lead && !lead->GetNeedDraw()) continue;
            TSortData& d = list.emplace_back();
            d.Row = r;
            d.RowInfo = *G.GetRowInfo(r);
            d.Values.resize(keys.size());
            for (size_t k = 0; k < keys.size(); ++k) {
                TSortValue& v = d.Values[k];
                v.ASC = keys[k].ASC;
                v.Col = keys[k].Col;
                TCellInfo* cell = G.PeekCell(r, v.Col);
                if (!(cell && !cell->GetNeedDraw())) v.Text = G.Rearrange().SortKeyText(r, v.Col);
                if (d.RowInfo.RowType != 0 || !numeric[k]) continue;
                bool number = true;
                const TDateKey day = G.Rearrange().DateKey(r, v.Col);
                TakeSortNumber(v.Text, v.Value, number, day);
                if (!number) numeric[k] = false;
                if (day.Date) days[k] = true;
            }
        }
        for (size_t k = 0; k < keys.size(); ++k)
            if (!numeric[k])
                for (TSortData& d : list) d.Values[k].Key = AnsiSortKey(d.Values[k].Text);
        G.OperationsPart().QuickSort(list, 0, Integer(list.size()) - 1, numeric);

        // The walk: a header above each new key text of a level (and of every level below
        // it), a footer below each group that ends, where its level asks for one.
        std::vector<TPlacedRow> placed;
        std::vector<size_t> open;
        size_t dataCount = 0;
        while (dataCount < list.size() && list[dataCount].RowInfo.RowType == 0) ++dataCount;
        auto closeTo = [&](size_t Level) {
            while (!open.empty() && open.back() >= Level) {
                const size_t k = open.back();
                open.pop_back();
                if (items[k].ShowFooter) placed.push_back(TPlacedRow{0, 2, Integer(k + 1)});
            }
        };
        for (size_t i = 0; i < dataCount; ++i) {
            size_t start = levels;
            for (size_t k = 0; k < levels && start == levels; ++k)
                if (i == 0 || (numeric[k] && days[k] ? list[i].Values[k].Value != list[i - 1].Values[k].Value
                                                      : list[i].Values[k].Text != list[i - 1].Values[k].Text))
                    start = k;
            if (start < levels) {
                if (i > 0) closeTo(start);
                for (size_t k = start; k < levels; ++k) {
                    placed.push_back(TPlacedRow{0, 1, Integer(k + 1)});
                    open.push_back(k);
                }
            }
            placed.push_back(TPlacedRow{i, 0, 0});
        }
        closeTo(0);
        const Integer groupRows = Integer(placed.size() - dataCount) + (G.GetShowGroupFooter() ? 1 : 0);

        // New rows are added after the range at once; group rows of before are used first.
        std::vector<size_t> pool;
        for (size_t i = dataCount; i < list.size(); ++i) pool.push_back(i);
        const Integer extra = std::max(groupRows - reusable, 0);
        if (extra > 0) {
            if (last == G.GetRows() - 1) G.AppendRow(extra, false);
            else G.InsertRow(last + 1, extra, false);
            // The ranges that end with the rows grouped take them in, so that the next grouping
            // takes in the same rows.
            G.Rearrange().TakeInRowsAfter(last, extra);
            for (Integer r = last + 1; r <= last + extra; ++r) {
                TRowInfo& row = *G.Rearrange().EditRowInfo(r);
                row.Height = row.CloneHeight = G.GetDefaultRowHeight();
                row.PhyHeight = row.PhyCloneHeight = G.PixelToPhyHeight(G.GetDefaultRowHeight());
                row.Visible = true;
                row.RowType = 2;
                row.GroupedCol = row.State = row.Reserved = 0;
                TSortData& d = list.emplace_back();
                d.Row = r;
                d.RowInfo = row;
                pool.push_back(list.size() - 1);
            }
            last += extra;
        }
        size_t nextPooled = 0;
        std::vector<TSortData> order;
        order.reserve(list.size());
        for (TPlacedRow& p : placed) {
            if (p.RowType == 0) {
                order.push_back(std::move(list[p.Entry]));
            } else {
                p.Entry = pool[nextPooled++];
                order.push_back(list[p.Entry]);
            }
        }
        if (G.GetShowGroupFooter()) order.push_back(list[pool[nextPooled++]]);
        const size_t leftover = pool.size() - nextPooled;
        for (size_t i = nextPooled; i < pool.size(); ++i) order.push_back(list[pool[i]]);
        std::vector<Integer> moved = G.Rearrange().RearrangeRows(order, first, 1);
        if (!oldRoles.empty()) {
            // A group row of before goes to the row of the same group, or nowhere.
            std::unordered_map<WideString, Integer> roles;
            for (size_t i = 0; i < placed.size(); ++i) {
                if (placed[i].RowType == 0) continue;
                // A header's keys are those of the row below it, a footer's of the row above.
                const bool header = placed[i].RowType == 1;
                size_t j = i;
                while (placed[j].RowType != 0 && (header ? j + 1 < placed.size() : j > 0)) header ? ++j : --j;
                std::vector<WideString> keys;
                for (Integer k = 0; k < placed[i].Level && placed[j].RowType == 0; ++k)
                    keys.push_back(order[j].Values[size_t(k)].Text);
                roles.emplace(GroupRole(placed[i].RowType, keys), first + Integer(i));
            }
            if (G.GetShowGroupFooter()) roles.emplace(GroupRole(3, {}), first + Integer(placed.size()));
            for (const auto& [row, role] : oldRoles) {
                const auto it = roles.find(role);
                moved[size_t(row)] = it == roles.end() ? -1 : it->second;
            }
        }
        // The formulas follow the moved cells before the group rows let go of their old
        // formulas and take new ones: each reads what it read before, at its new place.
        TCustomRyxGrid::TFormulaSteps(G).FollowLines(TLineMap::Moved(std::move(moved)), {});

        // The group rows take their kinds, texts and pictures in place.
        TBitmap closed;
        closed.LoadFromResourceName(nullptr, u"GroupClose");
        for (size_t i = 0; i < placed.size(); ++i) {
            const TPlacedRow& p = placed[i];
            if (p.RowType == 0) continue;
            const Integer r = first + Integer(i);
            ClearGroupRow(r);
            TRowInfo& row = *G.Rearrange().EditRowInfo(r);
            row.RowType = p.RowType;
            row.GroupedCol = p.Level;
            row.State = 0;
            if (p.RowType != 1) continue;
            const Integer k = p.Level - 1;
            TCellInfo* cell = G.Cells(r, k);
            const WideString title = [&] {
                // The header shows the key text of its level of the first row of its group. A
                // formula key reading no cell heads it as that formula, live like the rows'
                // own; one reading its row's cells heads it with the figure it shows.
                for (size_t j = i + 1; j < placed.size(); ++j) {
                    if (placed[j].RowType != 0) continue;
                    if (TCellInfo* key = G.PeekCell(first + Integer(j), k); key && key->TextIsFormula()) {
                        std::vector<TFormulaRef> reads;
                        const WideString text = key->GetText();
                        G.GetFormulaCellList(key, text, reads);
                        if (reads.empty()) return text;
                    }
                    return order[j].Values[size_t(k)].Text;
                }
                return WideString();
            }();
            if (cell->GetCellType() == ctRichEdit) cell->SetRichText(title);
            else StoreGroupText(FGrid, cell, title);
            cell->GetGraphic()->SetGraphic(&closed);
            cell->SetGraphicHorAlignment(taLeftJustify);
            cell->SetTextLMargin(18);
            cell->SetCols(G.GetCols() - k);
        }
        const Integer lastGrouped = first + Integer(placed.size()) - 1;
        if (G.GetShowGroupFooter()) {
            const Integer r = lastGrouped + 1;
            ClearGroupRow(r);
            TRowInfo& row = *G.Rearrange().EditRowInfo(r);
            row.RowType = 3;
            row.GroupedCol = row.State = row.Reserved = 0;
            row.Height = row.CloneHeight = G.GetDefaultRowHeight();
            row.PhyHeight = row.PhyCloneHeight = G.PixelToPhyHeight(G.GetDefaultRowHeight());
            row.Visible = true;
        }

        // Totals, from the bottom up: a footer opens its level's running totals, a data row
        // adds to every open one and to the grand total, a header closes its level's.
        std::vector<Integer> formulaCols;
        for (Integer c = 0; c < G.GetCols(); ++c)
            if (G.Columns(c)->GetFormulaType() != ftNone) formulaCols.push_back(c);
        struct TPending {
            Integer Level;
            Integer FooterRow;
            std::vector<TFooterFormulaData> Totals;
        };
        std::vector<TPending> pending;
        std::vector<TFooterFormulaData> grand(formulaCols.size());
        for (Integer r = lastGrouped; r >= first; --r) {
            TRowInfo& row = *G.Rearrange().EditRowInfo(r);
            if (row.RowType == 2) {
                pending.push_back(TPending{row.GroupedCol, r, std::vector<TFooterFormulaData>(formulaCols.size())});
            } else if (row.RowType == 0) {
                for (size_t k = 0; k < formulaCols.size(); ++k) {
                    // A number as typed, with the separators in force.
                    const double v = ReadTypedNumberDef(G.GetCellText(r, formulaCols[k]), 0.0);
                    grand[k].Sum += v;
                    ++grand[k].Count;
                    for (TPending& p : pending) {
                        p.Totals[k].Sum += v;
                        ++p.Totals[k].Count;
                    }
                }
            } else if (row.RowType == 1) {
                for (size_t j = pending.size(); j-- > 0;)
                    if (pending[j].Level == row.GroupedCol) {
                        for (size_t k = 0; k < formulaCols.size(); ++k)
                            SetFooterFormula(pending[j].FooterRow, formulaCols[k], r + 1, pending[j].FooterRow - 1,
                                             pending[j].Totals[k]);
                        pending.erase(pending.begin() + long(j));
                        break;
                    }
            }
            const bool shown = row.RowType == 1 && row.GroupedCol == 1;
            row.Visible = shown;
            row.Height = shown ? row.CloneHeight : 0;
            row.PhyHeight = shown ? row.PhyCloneHeight : 0;
        }
        FGroupHeaderRow = first;
        FGroupFooterRow = lastGrouped;
        if (G.GetShowGroupFooter())
            for (size_t k = 0; k < formulaCols.size(); ++k)
                SetFooterFormula(lastGrouped + 1, formulaCols[k], FGroupHeaderRow, FGroupFooterRow, grand[k]);

        G.CalTotalWH(1, 0);
        G.CalMergeCell();
        TCustomRyxGrid::TSizing::CalHeight(G, 0);
        for (size_t i = 0; i < leftover; ++i) G.DeleteRow(last - Integer(i));
        TCustomRyxGrid::TFormulaSteps(G).RebuildFormulaDependencies();
        G.Rearrange().FinishRearrange(bound);
        G.Rearrange().AnnounceSorted(extraSort || sortIsItem ? sortColAfter : SortCol, Asc);
        FGrouped = true;
    }
    SetGroupedFalse();
    for (size_t i = 0; i < items.size(); ++i) {
        TRyxColumn* c = G.Columns(Integer(i));
        c->FColGrouped = true;
        c->FGroupedASC = items[i].ASC;
        c->FGroupHasFooter = items[i].ShowFooter;
    }
    FGrouped = true;
    TRyxGridOptions o = G.GetOptions();
    o.Exclude(agoShowFilter);
    G.SetOptions(o);
    return true;
}

/// \details The grouping columns move to the front in the order Keys names them, the rows are sorted by them, and each
/// group gets a header row (showing the group's value, with an open/close box) and, when asked, a footer row; with
/// GetShowGroupFooter() a grand-total row follows the grouped rows. The grid is left with every group closed: only the
/// outermost headers show. Formulas follow the rows as with Sort; a range over the grouped rows grows over the group
/// rows inserted inside it, which no formula counts, and a formula naming a group row of an earlier grouping names the
/// same group's row (docs/formulas.md).
/// \param Keys the grouping columns, items separated by ";", each "col:ASC|DESC:True|False": the 0-based column index,
///        its sort order (ASC or DESC, any case; ASC when left out) and whether its groups get a footer row (True or
///        False, any case; True when left out). Example: "2:ASC:True;0:DESC:False".
/// \param SortCol a further column the rows of each group are sorted by (-1 for none).
/// \param Asc the order of SortCol.
/// \return false, the grid unchanged and the reason in GetLastGroupError(), when Keys is empty or names a column
///         outside the grid or one twice, the sort range holds fewer than two rows, a sort or grouping is running, or
///         merged areas span rows there (the last also shown in a message box).
bool TCustomRyxGrid::Group(const WideString& Keys, Integer SortCol, bool Asc) {
    return FOutline.Group(Keys, SortCol, Asc);
}

/// \details Nothing when the grid is not grouped.
void TCustomRyxGrid::ReGroup() { FOutline.ReGroup(); }

void TCustomRyxGrid::SetFooterFormula(Integer ARow, Integer ACol, Integer FromRow, Integer ToRow,
                                      const TFooterFormulaData& Data) {
    FOutline.SetFooterFormula(ARow, ACol, FromRow, ToRow, Data);
}

/// \details The rows stay in the grouped order; formulas follow them, and a formula naming a group row fails with "#REF!".
/// Nothing when not grouped.
void TCustomRyxGrid::CancelGroup() { FOutline.CancelGroup(); }

}  // namespace tarvex
