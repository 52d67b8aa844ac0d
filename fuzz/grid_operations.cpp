// A grid driven by any sequence of operations: structure (rows and columns inserted,
// appended, deleted, hidden, sized, moved), merges, frozen rows and columns, titles and
// footers, selection and focus, texts and formulas, sorting, filtering, grouping (regrouped,
// opened, closed and taken away again), cut, copy and paste, and the grid file written and
// read back. After every step the sheet keeps the invariants the structure tests check, a
// grid file read back gives the same texts, and a formula on the sheet that was in the
// formula list stays there unless it now fails on its own (a circular or rejected formula
// leaves the recalculation by design; on a sheet without title rows and merged areas an
// insertion never makes a sound formula fail).
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "cells/CellReference.h"
#include "fuzz/FuzzTarget.h"
#include "grid/FormulaEngine.h"
#include "grid/SheetFaults.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/OwnedList.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/user/Clipboard.h"
#include "platform/user/MessageBox.h"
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

using TPlaces = std::set<std::pair<Integer, Integer>>;

// The places of the formulas that stay in a recalculation of the sheet with every formula
// entered afresh: a copy read from the grid's file, where none has left the recalculation
// yet. A formula whose input fails leaves it there as it does in the grid, whereas one
// evaluated on its own in the grid reads the value an input that left kept.
TPlaces Fresh(TProbeGrid* G, TForm* Form) {
    TMemoryStream s;
    G->SaveToStream(&s, false, true);
    s.SetPosition(0);
    auto copy = std::make_unique<TProbeGrid>(Form);
    copy->SetParent(Form);
    TPlaces places;
    try {
        copy->LoadFromStream(&s);
        copy->RefreshFormula();
    } catch (const Exception&) {
        return places;
    }
    for (TCellInfo* c : Listed(copy.get())) places.emplace(c->GetRow(), c->GetCol());
    return places;
}

// A formula listed before the step and still on the sheet after it is listed still, or
// leaves a fresh recalculation of the sheet too; after an insertion, one that stayed in a
// fresh recalculation before is listed still whatever it does now.
void CheckFormulas(TProbeGrid* G, TForm* Form, const std::set<TCellInfo*>& Before,
                   const std::set<TCellInfo*>& SoundBefore, const std::string& Trail) {
    const std::set<TCellInfo*> now = Listed(G);
    std::unique_ptr<TPlaces> fresh;
    for (Integer i = 0; i < G->GetCellCount(); ++i) {
        TCellInfo* c = G->GetCellByIndex(i);
        if (!c || c->GetCellType() == ctRichEdit || !IsFormulaText(c->GetText())) continue;
        if (now.count(c) || !Before.count(c)) continue;
        if (!fresh) fresh = std::make_unique<TPlaces>(Fresh(G, Form));
        const bool lost = SoundBefore.count(c) || fresh->count({c->GetRow(), c->GetCol()});
        if (lost)
            std::fprintf(stderr, "after %s: %s at (%d, %d)\n", Trail.c_str(), WideToUtf8(c->GetText()).c_str(),
                         c->GetRow(), c->GetCol());
        TARVEX_FUZZ_CHECK(!lost, "a sound formula left the formula list");
    }
    MessageBoxResponder().Clear();
}

// The listed formulas that stay in a fresh recalculation.
std::set<TCellInfo*> Sound(TProbeGrid* G, TForm* Form) {
    std::set<TCellInfo*> s;
    const std::set<TCellInfo*> listed = Listed(G);
    if (listed.empty()) return s;
    const TPlaces fresh = Fresh(G, Form);
    for (TCellInfo* c : listed)
        if (fresh.count({c->GetRow(), c->GetCol()})) s.insert(c);
    MessageBoxResponder().Clear();
    return s;
}

enum TOp {
    opInsertRow, opAppendRow, opDeleteRow, opInsertCol, opAppendCol, opDeleteCol, opMerge, opRespan,
    opRowHeight, opColWidth, opRowVisible, opColVisible, opFocus, opSelect, opFixRows, opFixCols,
    opTitleRows, opFooterRows, opFormula, opFormula2, opFormula3, opNumber, opRecalc, opBracket,
    opSetRows, opSetCols, opGridType,
    opText, opText2, opSort, opSortRange, opFilter, opFilterRange, opGroup, opGroup2, opRegroup,
    opShowGroupFooter, opFormulaType, opOpenAll, opCloseAll, opClickHeader, opCancelGroup, opMoveCols,
    opMoveRows, opCopy, opCut, opPaste, opSaveLoad,
    opCount
};

bool IsInsertion(int Op) { return Op == opInsertRow || Op == opAppendRow || Op == opInsertCol || Op == opAppendCol; }

// Whether an insertion keeps every formula reading what it read. "Above" starts at the
// first body row, so rows pushed down out of the title rows join what it sums (a divisor
// may become 0, a formula may come to read itself); a range of several rows and columns
// takes in the merged areas it touches, and an insertion may widen those; a range of hidden
// rows or columns reads nothing, and a shown line inserted into it is read.
bool InsertionKeepsReadings(TProbeGrid* G) {
    if (G->GetTitleRows() != 0 || G->GetMergeCount() != 0) return false;
    for (Integer r = 0; r < G->GetRows(); ++r)
        if (G->GetRowInfo(r)->Height <= 0) return false;
    for (Integer c = 0; c < G->GetCols(); ++c)
        if (G->Columns(c)->GetWidth() <= 0) return false;
    return true;
}

// Few texts, so that sorts, filters and groups meet equal keys, numbers and blanks.
WideString Text(fuzz::TFuzzInput& In) {
    static const char16_t* const kTexts[] = {u"", u"a", u"b", u"c", u"1", u"2", u"10", u"-3.5", u"a b", u"\u4e2d"};
    return kTexts[In.Int(0, 9)];
}

// "col[:ASC|DESC[:True|False]]" for one or two columns, now and then one outside the grid.
WideString GroupKeys(fuzz::TFuzzInput& In, Integer Cols) {
    WideString keys;
    for (int n = In.Int(1, 2), i = 0; i < n; ++i) {
        if (i) keys += u";";
        keys += IntToStr(In.Int(0, Cols));
        const int form = In.Int(0, 3);
        if (form >= 1) keys += In.Bool() ? u":ASC" : u":DESC";
        if (form >= 2) keys += In.Bool() ? u":True" : u":False";
    }
    return keys;
}

void Filter(TProbeGrid* G, fuzz::TFuzzInput& In, Integer Col) {
    TRyxColumn* column = G->Columns(Col);
    const int kind = In.Int(0, 4);
    if (!column) return;
    column->FilterType = static_cast<TFilterType>(kind);
    if (kind == ftTop10) {
        column->Top10Filter.MaxTop = In.Bool();
        column->Top10Filter.Value = In.Int(0, 120);
        column->Top10Filter.Item = In.Bool();
    } else if (kind == ftCustom) {
        column->CustomFilter.Condition1 = static_cast<TFilterCondition>(In.Int(0, 12));
        column->CustomFilter.Value1 = Text(In);
        column->CustomFilter.And2 = In.Bool();
        column->CustomFilter.Condition2 = static_cast<TFilterCondition>(In.Int(0, 12));
        column->CustomFilter.Value2 = Text(In);
        column->CustomFilter.IsNumber = In.Bool();
    }
    G->DoFilter();
}

void Step(TProbeGrid* G, fuzz::TFuzzInput& In, int Op, std::string& Fault) {
    const Integer rows = G->GetRows(), cols = G->GetCols();
    const Integer row = In.Int(-1, rows), col = In.Int(-1, cols);
    switch (Op) {
        case opInsertRow: {
            const Integer count = In.Int(1, 3);
            const bool format = In.Bool();
            if (rows < kMaxRows) G->InsertRow(row, count, format);
            break;
        }
        case opAppendRow: {
            const Integer count = In.Int(1, 2);
            const bool format = In.Bool();
            if (rows < kMaxRows) G->AppendRow(count, format);
            break;
        }
        case opDeleteRow: G->DeleteRow(row); break;
        case opInsertCol: if (cols < kMaxCols) G->InsertCol(col, In.Int(1, 2)); break;
        case opAppendCol: if (cols < kMaxCols) G->AppendCol(1, In.Bool()); break;
        case opDeleteCol: G->DeleteCol(col); break;
        case opMerge: {
            const Integer bottom = row + In.Int(-1, 3), right = col + In.Int(-1, 2);
            G->MergeCells(row, col, bottom, right);
            break;
        }
        case opRespan:
            if (G->GetMergeCount() > 0) {
                auto* m = static_cast<TCellInfo*>(G->FMergeCells->Get(In.Int(0, G->GetMergeCount() - 1)));
                const Integer r = In.Int(1, 3), c = In.Int(1, 3);
                m->SetRows(r);
                m->SetCols(c);
            }
            break;
        case opRowHeight: G->SetRowHeight(row, In.Int(0, 40)); break;
        case opColWidth: G->SetColWidth(col, In.Int(0, 90)); break;
        case opRowVisible: G->SetRowVisible(row, In.Bool()); break;
        case opColVisible: G->SetColVisible(col, In.Bool()); break;
        case opFocus: G->SetFocusCell(row, col); break;
        case opSelect: {
            const Integer row2 = In.Int(-1, rows), col2 = In.Int(-1, cols);
            G->SelectCells(row, col, row2, col2);
            break;
        }
        case opFixRows: G->SetFixRowCount(In.Int(-1, 4)); break;
        case opFixCols: G->SetFixColCount(In.Int(-1, 3)); break;
        case opTitleRows: G->SetTitleRows(In.Int(0, 3)); break;
        case opFooterRows: G->SetFooterRows(In.Int(0, 2)); break;
        case opFormula:
        case opFormula2:
        case opFormula3:
            if (!G->ErrorRowCol(row, col)) G->Cells(row, col)->SetText(Formula(In));
            break;
        case opNumber:
            if (!G->ErrorRowCol(row, col)) G->Cells(row, col)->SetText(Utf8ToWide(std::to_string(In.Int(-50, 500))));
            break;
        case opRecalc: G->RefreshFormula(); break;
        case opBracket: {  // several texts in one update bracket
            G->BeginUpdate();
            for (int n = In.Int(1, 4); n > 0; --n) {
                const Integer r = In.Int(0, rows - 1), c = In.Int(0, cols - 1);
                if (!G->ErrorRowCol(r, c)) G->Cells(r, c)->SetText(In.Bool() ? Formula(In) : u"7");
            }
            G->EndUpdate();
            break;
        }
        case opSetRows: G->SetRows(In.Int(0, kMaxRows)); break;
        case opSetCols: G->SetCols(In.Int(0, kMaxCols)); break;
        case opGridType: G->SetGridType(In.Bool() ? gtExcel : gtInvoice); break;
        case opText:
        case opText2:  // a column of keys
            if (!G->ErrorCol(col))
                for (Integer r = std::max(row, 0), n = In.Int(1, 8); r < rows && n > 0; ++r, --n)
                    G->Cells(r, col)->SetText(Text(In));
            break;
        case opSort: G->Sort(col, In.Bool()); break;
        case opSortRange:
            G->SetSortBeginRow(In.Int(-1, rows));
            G->SetSortEndRow(In.Int(-2, rows));
            break;
        case opFilter: Filter(G, In, col); break;
        case opFilterRange:
            G->SetFilterBeginRow(In.Int(-1, rows));
            G->SetFilterEndRow(In.Int(-2, rows));
            break;
        case opGroup:
        case opGroup2: {
            const WideString keys = GroupKeys(In, cols);
            const bool asc = In.Bool();
            G->Group(keys, col, asc);
            break;
        }
        case opRegroup: G->ReGroup(); break;
        case opShowGroupFooter: G->SetShowGroupFooter(In.Bool()); break;
        case opFormulaType:
            if (TRyxColumn* c = G->Columns(col)) c->SetFormulaType(static_cast<TFormulaType>(In.Int(0, 5)));
            break;
        case opOpenAll: G->ExpandAllNode(); break;
        case opCloseAll: G->CloseAllNode(); break;
        case opClickHeader: G->ClickGroupHeader(row); break;
        case opCancelGroup: G->CancelGroup(); break;
        case opMoveCols: {
            const Integer count = In.Int(0, 3), to = In.Int(-1, cols);
            G->MoveCol(col, count, to);
            break;
        }
        case opMoveRows: {
            const Integer count = In.Int(0, 3), to = In.Int(-1, rows);
            G->MoveRow(row, count, to);
            break;
        }
        case opCopy: G->CopyToClipBoard(); break;
        case opCut: G->CutToClipBoard(); break;
        case opPaste: G->PasteFromClipBoard(In.Bool()); break;
        default: {
            const bool compress = In.Bool();
            try {
                Fault = SaveLoadFault(G, compress);
            } catch (const Exception& E) {
                Fault = std::string("the grid file written does not load: ") + E.what();
            }
            if (Fault.empty() && !MessageBoxResponder().Shown().empty()) Fault = "the grid file written is refused";
            break;
        }
    }
}

}  // namespace

TARVEX_FUZZ_TARGET(grid_operations) {
    fuzz::TFuzzInput in(Data, Size);
    // A form of its own and an empty clipboard, so that an input finds nothing of the ones
    // before it.
    MessageBoxResponder().Clear();
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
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
        const int op = in.Int(0, opCount - 1);
        trail += std::to_string(op) + " ";
        const std::set<TCellInfo*> before = Listed(grid);
        // An insertion that keeps what formulas read cannot make a sound one fail: every one
        // stays listed.
        const std::set<TCellInfo*> sound =
            IsInsertion(op) && InsertionKeepsReadings(grid) ? Sound(grid, form.get()) : std::set<TCellInfo*>();
        std::string loaded;
        try {
            Step(grid, in, op, loaded);
        } catch (const Exception&) {
            // A user error (a circular formula, a refused merge) leaves the grid as it was.
        }
        MessageBoxResponder().Clear();
        if (!loaded.empty()) std::fprintf(stderr, "after %s: %s\n", trail.c_str(), loaded.c_str());
        TARVEX_FUZZ_CHECK(loaded.empty(), "a grid file read back differs from the sheet written");
        const std::string fault = SheetFault(grid);
        if (!fault.empty()) std::fprintf(stderr, "after %s: %s\n", trail.c_str(), fault.c_str());
        TARVEX_FUZZ_CHECK(fault.empty(), "the sheet lost an invariant");
        TARVEX_FUZZ_CHECK(grid->GetUpdateCount() == 0, "a step left an update bracket open");
        CheckFormulas(grid, form.get(), before, sound, trail);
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
