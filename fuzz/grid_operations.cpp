// A grid driven by any sequence of operations: structure (rows and columns inserted,
// appended, deleted, hidden, sized), merges, frozen rows and columns, titles and footers,
// selection and focus, and formulas entered and recalculated. After every step the sheet
// keeps the invariants the structure tests check, and a formula on the sheet that was in the
// formula list stays there unless it now fails on its own (a circular or rejected formula
// leaves the recalculation by design; on a sheet without title rows and merged areas an
// insertion never makes a sound formula fail).
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "cells/CellReference.h"
#include "fuzz/FuzzTarget.h"
#include "grid/FormulaEngine.h"
#include "grid/SheetFaults.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

constexpr Integer kMaxRows = 60, kMaxCols = 16;

// Mostly near the sheet, now and then far past it: a range costs what the sheet holds, not
// what it spans.
WideString Reference(fuzz::TFuzzInput& In) {
    const bool far = In.Int(0, 7) == 0;
    const Integer row = far ? In.Int(0, 999999) : In.Int(0, 39);
    const Integer col = far ? In.Int(0, 16383) : In.Int(0, 19);
    return CellLabel(row, col);
}

// "=" and a few terms: references, numbers, sums over ranges, "Above", joined by operators.
WideString Formula(fuzz::TFuzzInput& In) {
    static const char16_t* const kOps[] = {u"+", u"-", u"*", u"/"};
    WideString f = u"=";
    for (int terms = In.Int(1, 4), i = 0; i < terms; ++i) {
        if (i) f += kOps[In.Int(0, 3)];
        switch (In.Int(0, 5)) {
            case 0:
            case 1: f += Reference(In); break;
            case 2: {
                const WideString from = Reference(In), to = Reference(In);
                f += u"SUM(" + from + u":" + to + u")";
                break;
            }
            case 3: f += Utf8ToWide(std::to_string(In.Int(0, 999))); break;
            case 4: f += u"SUM(Above)"; break;
            default: f += u"(" + Reference(In) + u"+1)"; break;
        }
    }
    return f;
}

std::set<TCellInfo*> Listed(TProbeGrid* G) {
    std::set<TCellInfo*> s;
    std::vector<TCellInfo*> cells;
    G->GetFormulaEngine()->GetFormulaCells(cells);
    s.insert(cells.begin(), cells.end());
    return s;
}

bool Evaluates(TCellInfo* C) {
    try {
        C->EvaluateFormula();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// The listed formulas that evaluate.
std::set<TCellInfo*> Sound(TProbeGrid* G) {
    std::set<TCellInfo*> s;
    for (TCellInfo* c : Listed(G))
        if (c && Evaluates(c)) s.insert(c);
    return s;
}

// A formula listed before the step and still on the sheet after it is listed still, or
// fails when evaluated on its own; after an insertion, one that evaluated before is listed
// still whatever it does now.
void CheckFormulas(TProbeGrid* G, const std::set<TCellInfo*>& Before, const std::set<TCellInfo*>& SoundBefore,
                   const std::string& Trail) {
    const std::set<TCellInfo*> now = Listed(G);
    for (Integer i = 0; i < G->GetCellCount(); ++i) {
        TCellInfo* c = G->GetCellByIndex(i);
        if (!c || c->GetCellType() == ctRichEdit || !IsFormulaText(c->GetText())) continue;
        if (now.count(c) || !Before.count(c)) continue;
        const bool lost = SoundBefore.count(c) || Evaluates(c);
        if (lost)
            std::fprintf(stderr, "after %s: %s at (%d, %d)\n", Trail.c_str(), WideToUtf8(c->GetText()).c_str(),
                         c->GetRow(), c->GetCol());
        TARVEX_FUZZ_CHECK(!lost, "a sound formula left the formula list");
    }
}

bool IsInsertion(int Op) { return Op == 0 || Op == 1 || Op == 3 || Op == 4; }

// Whether an insertion keeps every formula reading what it read. "Above" starts at the
// first body row, so rows pushed down out of the title rows join what it sums (a divisor
// may become 0, a formula may come to read itself); a range of several rows and columns
// takes in the merged areas it touches, and an insertion may widen those.
bool InsertionKeepsReadings(TProbeGrid* G) { return G->GetTitleRows() == 0 && G->GetMergeCount() == 0; }

void Step(TProbeGrid* G, fuzz::TFuzzInput& In, int Op) {
    const Integer rows = G->GetRows(), cols = G->GetCols();
    const Integer row = In.Int(-1, rows), col = In.Int(-1, cols);
    switch (Op) {
        case 0: {
            const Integer count = In.Int(1, 3);
            const bool format = In.Bool();
            if (rows < kMaxRows) G->InsertRow(row, count, format);
            break;
        }
        case 1: {
            const Integer count = In.Int(1, 2);
            const bool format = In.Bool();
            if (rows < kMaxRows) G->AppendRow(count, format);
            break;
        }
        case 2: G->DeleteRow(row); break;
        case 3: if (cols < kMaxCols) G->InsertCol(col, In.Int(1, 2)); break;
        case 4: if (cols < kMaxCols) G->AppendCol(1, In.Bool()); break;
        case 5: G->DeleteCol(col); break;
        case 6: {
            const Integer bottom = row + In.Int(-1, 3), right = col + In.Int(-1, 2);
            G->MergeCells(row, col, bottom, right);
            break;
        }
        case 7:
            if (G->GetMergeCount() > 0) {
                auto* m = static_cast<TCellInfo*>(G->FMergeCells->Get(In.Int(0, G->GetMergeCount() - 1)));
                const Integer r = In.Int(1, 3), c = In.Int(1, 3);
                m->SetRows(r);
                m->SetCols(c);
            }
            break;
        case 8: G->SetRowHeight(row, In.Int(0, 40)); break;
        case 9: G->SetColWidth(col, In.Int(0, 90)); break;
        case 10: G->SetRowVisible(row, In.Bool()); break;
        case 11: G->SetColVisible(col, In.Bool()); break;
        case 12: G->SetFocusCell(row, col); break;
        case 13: {
            const Integer row2 = In.Int(-1, rows), col2 = In.Int(-1, cols);
            G->SelectCells(row, col, row2, col2);
            break;
        }
        case 14: G->SetFixRowCount(In.Int(-1, 4)); break;
        case 15: G->SetFixColCount(In.Int(-1, 3)); break;
        case 16: G->SetTitleRows(In.Int(0, 3)); break;
        case 17: G->SetFooterRows(In.Int(0, 2)); break;
        case 18:
        case 19:
        case 20:
            if (!G->ErrorRowCol(row, col)) G->Cells(row, col)->SetText(Formula(In));
            break;
        case 21:
            if (!G->ErrorRowCol(row, col)) G->Cells(row, col)->SetText(Utf8ToWide(std::to_string(In.Int(-50, 500))));
            break;
        case 22: G->RefreshFormula(); break;
        case 23: {  // several texts in one update bracket
            G->BeginUpdate();
            for (int n = In.Int(1, 4); n > 0; --n) {
                const Integer r = In.Int(0, rows - 1), c = In.Int(0, cols - 1);
                if (!G->ErrorRowCol(r, c)) G->Cells(r, c)->SetText(In.Bool() ? Formula(In) : u"7");
            }
            G->EndUpdate();
            break;
        }
        case 24: G->SetRows(In.Int(0, kMaxRows)); break;
        case 25: G->SetCols(In.Int(0, kMaxCols)); break;
        default: G->SetGridType(In.Bool() ? gtExcel : gtInvoice); break;
    }
}

}  // namespace

TARVEX_FUZZ_TARGET(grid_operations) {
    fuzz::TFuzzInput in(Data, Size);
    // A form of its own, so that an input finds nothing of the ones before it.
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 300);
    auto* grid = new TProbeGrid(form.get());
    grid->SetParent(form.get());
    form->Show();
    grid->SetGridType(in.Bool() ? gtExcel : gtInvoice);
    grid->SetCols(in.Int(1, 8));
    grid->SetRows(in.Int(1, 12));
    std::string trail;
    for (int step = 0; step < 48 && !in.Empty(); ++step) {
        const int op = in.Int(0, 26);
        trail += std::to_string(op) + " ";
        const std::set<TCellInfo*> before = Listed(grid);
        // An insertion that keeps what formulas read cannot make a sound one fail: every one
        // stays listed.
        const std::set<TCellInfo*> sound =
            IsInsertion(op) && InsertionKeepsReadings(grid) ? Sound(grid) : std::set<TCellInfo*>();
        try {
            Step(grid, in, op);
        } catch (const Exception&) {
            // A user error (a circular formula, a refused merge) leaves the grid as it was.
        }
        const std::string fault = SheetFault(grid);
        if (!fault.empty()) std::fprintf(stderr, "after %s: %s\n", trail.c_str(), fault.c_str());
        TARVEX_FUZZ_CHECK(fault.empty(), "the sheet lost an invariant");
        CheckFormulas(grid, before, sound, trail);
        // An emptied grid grows again so that the sequence goes on.
        if (grid->GetRows() == 0) grid->AppendRow(1, false);
        if (grid->GetCols() == 0) grid->AppendCol(1, false);
    }
    grid->Invalidate();
    headless::Pump();
    form.reset();
    headless::Pump();
    return 0;
}
