// The grid's formula bookkeeping: the list of formula cells, the table of dependants by
// referenced position, recalculation after a change (dependants only) and in full passes,
// the rewrite of references when rows and columns come and go, and the lookups by name.
#include <climits>
#include <memory>
#include <new>

#include "cells/CellInfo.h"
#include "cells/CellReference.h"
#include "cells/NameList.h"
#include "cells/ObjList.h"
#include "columns/RyxColumn.h"
#include "grid/FormulaScan.h"
#include "grid/GridFormulas.h"
#include "grid/GridUtils.h"
#include "grid/RyxGrid.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

namespace tarvex {

// --- The list of formula cells ------------------------------------------------------------------

void TCustomRyxGrid::AddFormulaCell(TCellInfo* Cell) {
    if (!Cell) return;
    TFormulaIndex& index = FormulaIndex();
    Integer& n = index.Listed[Cell];
    if (n > 0) return;
    FFormulaList->Add(Cell);
    n = 1;
}

void TCustomRyxGrid::DeleteFormulaCell(TCellInfo* Cell) {
    if (!FFormulaList) return;
    TFormulaIndex& index = FormulaIndex();
    auto it = index.Listed.find(Cell);
    if (it == index.Listed.end()) return;
    for (Integer i = FFormulaList->GetCount() - 1; i >= 0; --i)
        if (FFormulaList->Get(i) == Cell) {
            FFormulaList->Delete(i);
            break;
        }
    if (--it->second <= 0) index.Listed.erase(it);
}

Integer TCustomRyxGrid::GetFormulaCount() const { return FFormulaList ? FFormulaList->GetCount() : 0; }

namespace {

// Removes entry I of the formula list and its count.
void DropListed(TObjList* List, std::unordered_map<const TCellInfo*, Integer>& Listed, Integer I) {
    auto* cell = static_cast<TCellInfo*>(List->Get(I));
    List->Delete(I);
    auto it = Listed.find(cell);
    if (it != Listed.end() && --it->second <= 0) Listed.erase(it);
}

}  // namespace

// --- Dependants -----------------------------------------------------------------------------------

namespace {
constexpr Integer kRecentDependants = 64;
}

void TCustomRyxGrid::GetFormulaCellList(TCellInfo* Cell, const WideString& Formula, std::vector<TFormulaRef>& List) {
    if (!Cell || Cell->GetCellType() == ctRichEdit || !tarvex::IsFormulaText(Formula)) return;
    WideString s = Formula.substr(1);
    ReplaceAbove(s, Cell->GetRow(), Cell->GetCol(), FTitleRows);
    std::vector<TFormulaRef> found;
    for (;;) {
        TFormulaRange r;
        const TRangeFind kind = FindFormulaRange(s, r);
        if (kind == rfNone) break;
        if (kind == rfMalformed) return;
        if (r.Top != r.Bottom && r.Left != r.Right) {
            const TCellArea a = InternalGetSelection(r.Top, r.Left, r.Bottom, r.Right);
            r.Top = a.Row1;
            r.Left = a.Col1;
            r.Bottom = a.Row2;
            r.Right = a.Col2;
        }
        if (!FormulaBlockFits(r.Top, r.Left, r.Bottom, r.Right)) return;
        for (Integer row = r.Top; row <= r.Bottom; ++row)
            for (Integer col = r.Left; col <= r.Right; ++col) found.push_back({row, col});
        s.erase(r.From, r.Length);
    }
    std::vector<TTokenSpan> tokens;
    SplitFormulaTokens(s, false, tokens);
    const std::u16string_view view(s);
    for (const TTokenSpan& t : tokens) {
        Integer row, col;
        if (ParseFormulaReference(TrimView(view.substr(t.first, t.second)), row, col)) found.push_back({row, col});
    }
    List.insert(List.end(), found.begin(), found.end());
}

void TCustomRyxGrid::AddFormulaCellList(Integer ARow, Integer ACol, const WideString& Formula) {
    if (ErrorRowCol(ARow, ACol)) return;
    TCellInfo* cell = PeekCell(ARow, ACol);
    if (!cell) return;
    std::vector<TFormulaRef> refs;
    GetFormulaCellList(cell, Formula, refs);
    for (const TFormulaRef& p : refs) {
        const WideString key = FormulaKey(p.Row, p.Col);
        TObjList* list = nullptr;
        if (FFormulaCellList->Find(key, list)) {
            // A repeat within this formula is the list's last record. Only the recent records
            // are looked at: a position many formulas read (a rate, a total) has a list as long
            // as the sheet, and a full scan per formula made entering such sheets quadratic.
            // An older record of this cell can only be a stale one, which does no harm.
            bool there = false;
            const Integer stop = std::max(0, list->GetCount() - kRecentDependants);
            for (Integer i = list->GetCount() - 1; i >= stop && !there; --i) {
                auto* d = static_cast<TFormulaRef*>(list->Get(i));
                there = d && d->Row == ARow && d->Col == ACol;
            }
            if (!there) {
                auto rec = std::make_unique<TFormulaRef>(TFormulaRef{ARow, ACol});
                list->Add(rec.get());
                rec.release();
            }
            continue;
        }
        auto fresh = std::make_unique<TObjList>();
        auto rec = std::make_unique<TFormulaRef>(TFormulaRef{ARow, ACol});
        fresh->Add(rec.get());
        rec.release();
        if (FFormulaCellList->Insert(key, fresh.get())) fresh.release();
        else delete static_cast<TFormulaRef*>(fresh->Get(0));
    }
}

void TCustomRyxGrid::DeleteFormulaCellList(Integer ARow, Integer ACol, const WideString& Formula, bool Purge) {
    if (ErrorRowCol(ARow, ACol)) return;
    std::vector<TFormulaRef> refs;
    GetFormulaCellList(PeekCell(ARow, ACol), Formula, refs);
    for (const TFormulaRef& p : refs) {
        TObjList* list = nullptr;
        if (!FFormulaCellList->Find(FormulaKey(p.Row, p.Col), list) || !list) continue;
        for (Integer i = list->GetCount() - 1; i >= 0; --i) {
            auto* d = static_cast<TFormulaRef*>(list->Get(i));
            if (!d) continue;
            if (d->Row == ARow && d->Col == ACol) {
                list->Delete(i);
                delete d;
                if (!Purge) break;
                continue;
            }
            if (!Purge) continue;
            std::vector<TFormulaRef> uses;
            if (TCellInfo* other = ErrorRowCol(d->Row, d->Col) ? nullptr : PeekCell(d->Row, d->Col))
                GetFormulaCellList(other, other->GetText(), uses);
            bool still = false;
            for (const TFormulaRef& u : uses)
                if (u.Row == p.Row && u.Col == p.Col) {
                    still = true;
                    break;
                }
            if (!still) {
                list->Delete(i);
                delete d;
            }
        }
    }
}

// --- Recalculation ----------------------------------------------------------------------------------

void TCustomRyxGrid::UpdateFormulaFromCell(Integer ARow, Integer ACol) {
    // Depth first over the dependants, with the walk of every level kept on a work list of
    // its own rather than on the stack: a chain of dependants may be as long as the sheet.
    struct TLevel {
        WideString Key;
        Integer Next;  // the record to look at next, walking from the last to the first
    };
    std::vector<TLevel> levels;
    auto descend = [&](Integer R, Integer C) {
        WideString key = FormulaKey(R, C);
        void* unused = nullptr;
        TObjList* list = nullptr;
        if (FRefFormulaCell->Find(key, unused) || !FFormulaCellList->Find(key, list) || !list) return;
        FRefFormulaCell->Insert(key, nullptr);
        levels.push_back({std::move(key), list->GetCount() - 1});
    };
    descend(ARow, ACol);
    try {
        while (!levels.empty()) {
            TLevel& level = levels.back();
            TObjList* list = nullptr;
            if (FFormulaCellList->Find(level.Key, list) && list && level.Next >= list->GetCount())
                level.Next = list->GetCount() - 1;
            if (!list || level.Next < 0) {
                FRefFormulaCell->Delete(level.Key);
                levels.pop_back();
                continue;
            }
            const Integer i = level.Next--;
            auto* d = static_cast<TFormulaRef*>(list->Get(i));
            if (!d || ErrorRowCol(d->Row, d->Col)) continue;
            TCellInfo* cell = PeekCell(d->Row, d->Col);
            if (!cell || cell->GetCellType() == ctRichEdit || !tarvex::IsFormulaText(cell->GetText())) {
                list->Delete(i);
                delete d;
                continue;
            }
            const Integer r = d->Row, c = d->Col;
            WideString key = FormulaKey(r, c);
            void* unused = nullptr;
            if (FFormulaUpdatedList->Find(key, unused)) continue;
            cell->EvaluateFormula();
            FFormulaUpdatedList->Insert(key, nullptr);
            descend(r, c);
        }
    } catch (...) {
        for (const TLevel& level : levels) FRefFormulaCell->Delete(level.Key);
        throw;
    }
}

void TCustomRyxGrid::UpdateFormula(bool Force) {
    if (FUpdateCount > 0 || (!Force && !FOptions.Contains(agoAutoCalFormula))) return;
    ++FFormulaPasses;
    TFormulaIndex& index = FormulaIndex();
    struct TPass {
        TFormulaIndex& Index;
        bool Outer;
        explicit TPass(TFormulaIndex& I) : Index(I), Outer(!I.InPass) { Index.InPass = true; }
        ~TPass() {
            if (!Outer) return;
            Index.InPass = false;
            Index.Failed.clear();
        }
    } pass(index);
    FFormulaUpdatedList->Clear();
    auto drop = [&](TCellInfo* Cell, Integer From, const WideString& Text) {
        for (Integer j = std::min(From, FFormulaList->GetCount() - 1); j >= 0; --j)
            if (FFormulaList->Get(j) == Cell) {
                DropListed(FFormulaList.get(), index.Listed, j);
                break;
            }
        DeleteFormulaCellList(Cell->GetRow(), Cell->GetCol(), Text, false);
    };
    for (Integer i = FFormulaList->GetCount() - 1; i >= 0; --i) {
        if (i >= FFormulaList->GetCount()) {
            i = FFormulaList->GetCount();
            continue;
        }
        auto* cell = static_cast<TCellInfo*>(FFormulaList->Get(i));
        if (!cell) {
            FFormulaList->Delete(i);
            continue;
        }
        const WideString text = cell->GetText();
        if (cell->GetCellType() == ctRichEdit || !tarvex::IsFormulaText(text)) {
            drop(cell, i, text);
            continue;
        }
        WideString key = FormulaKey(cell->GetRow(), cell->GetCol());
        void* unused = nullptr;
        if (FFormulaUpdatedList->Find(key, unused)) continue;
        if (index.Failed.count(cell)) {
            drop(cell, i, text);
            continue;
        }
        try {
            cell->EvaluateFormula();
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception&) {
            // A circular or rejected formula leaves the recalculation; its value stays 0.
            drop(cell, i, text);
            continue;
        }
        FFormulaUpdatedList->Insert(key, nullptr);
    }
    FFormulaUpdatedList->Clear();
}

// --- Rewriting references ------------------------------------------------------------------------------

void TCustomRyxGrid::ResetFormula(Integer Index, Integer Count, Integer Kind, bool Clamp, bool Recalc) {
    bool recalc = false;
    std::vector<TTokenSpan> tokens;
    for (Integer i = FFormulaList->GetCount() - 1; i >= 0; --i) {
        if (i >= FFormulaList->GetCount()) {
            i = FFormulaList->GetCount();
            continue;
        }
        auto* cell = static_cast<TCellInfo*>(FFormulaList->Get(i));
        if (!cell) {
            FFormulaList->Delete(i);
            continue;
        }
        const WideString old = cell->GetText();
        if (cell->GetCellType() == ctRichEdit || !tarvex::IsFormulaText(old)) continue;
        if (FindAbove(old, 0) != std::u16string_view::npos) recalc = true;
        const std::u16string_view body = std::u16string_view(old).substr(1);
        SplitFormulaTokens(body, true, tokens);
        WideString text = u"=";
        for (const TTokenSpan& t : tokens) {
            const std::u16string_view token = body.substr(t.first, t.second);
            Integer row, col;
            if (!ParseFormulaReference(token, row, col)) {
                text += token;
                continue;
            }
            Int64 r = row, c = col;
            if (Clamp) {
                const Int64 last = static_cast<Int64>(FRows) - FFooterRows - 1;
                if (r > last) r = last;
            } else if (Kind == 1 && r >= Index) {
                r += Count;
            } else if (Kind == 2 && c >= Index) {
                c += Count;
            } else if (Kind == 3 && r >= Index) {
                r -= Count;
                recalc = true;
            } else if (Kind == 4 && c >= Index) {
                c -= Count;
                recalc = true;
            }
            // A label whose numbers would not read back within 32 bits names no cell.
            if (r >= 0 && c >= 0 && r < INT32_MAX && c < INT32_MAX)
                text += GetCellLabel(static_cast<Integer>(r), static_cast<Integer>(c));
        }
        cell->InternalSetText(text);
    }
    RebuildFormulaDependencies();
    if (Recalc && recalc) UpdateFormula(false);
}

// Every formula is recorded again for its text at its position. Removing each formula's old
// records one by one, checking every other dependant of the same positions, is quadratic in
// the number of formulas that read one cell; the table rebuilt from the formulas is the same.
void TCustomRyxGrid::RebuildFormulaDependencies() {
    FFormulaCellList->Clear();
    for (Integer i = FFormulaList->GetCount() - 1; i >= 0; --i)
        if (auto* cell = static_cast<TCellInfo*>(FFormulaList->Get(i)))
            AddFormulaCellList(cell->GetRow(), cell->GetCol(), cell->GetText());
}

// --- Names and the unit's formula routines ----------------------------------------------------------------

TCellInfo* TCustomRyxGrid::CellByName(const WideString& Name) const {
    TCellInfo* cell = nullptr;
    if (Name.empty() || !FNameList->Find(AnsiUpperCase(Name), cell)) return nullptr;
    return cell;
}

TRyxColumn* TCustomRyxGrid::ColumnByName(const WideString& Name) const {
    TRyxColumn* column = nullptr;
    if (Name.empty() || !FColumnNameList->Find(AnsiUpperCase(Name), column)) return nullptr;
    return column;
}

bool TCustomRyxGrid::IsFormulaText(std::u16string_view Text) { return tarvex::IsFormulaText(Text); }

WideString TCustomRyxGrid::ColToText(Integer ACol) const { return AnsiToWide(ColToColText(ACol)); }

Integer TCustomRyxGrid::TextToCol(const WideString& Text) const { return ColTextToCol(WideToAnsi(Text)); }

WideString IncFormulaRow(const TCustomRyxGrid*, std::u16string_view Formula, Integer Delta) {
    return IncFormulaRow(Formula, Delta);
}

}  // namespace tarvex
