// Cell references and the formula-text routines: labels move with the cell they name;
// moving a formula's rows down and up again gives it back; searches stay inside the text;
// a formula entered in a grid survives its rows and columns being inserted and deleted
// around it (the rewrite of its references) without breaking the sheet.
#include <memory>
#include <string_view>
#include <string>

#include "cells/CellReference.h"
#include "fuzz/FuzzTarget.h"
#include "grid/SheetFaults.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

void Labels(fuzz::TFuzzInput& In) {
    const auto row = static_cast<Integer>(In.DWord() & 0x7FFFFFFF), col = static_cast<Integer>(In.DWord() & 0x7FFFFFFF);
    const Integer delta = In.Int(-1000, 1000);
    if (row >= INT32_MAX - 1000) return;  // its label's number would leave 32 bits
    const WideString label = CellLabel(row, col);
    TARVEX_FUZZ_CHECK(IsCellReference(WideToAnsi(label)), "a label is no cell reference");
    // A formula of one reference moves to the label of the moved cell, or to nothing above
    // the first row.
    const WideString want = row + delta >= 0 ? CellLabel(row + delta, col) : WideString();
    TARVEX_FUZZ_CHECK(IncFormulaRow(u"=" + label, delta) == u"=" + want, "a label does not move to its cell's");
}

bool HasLongNumber(std::u16string_view S) {
    int run = 0;
    for (char16_t c : S) {
        run = c >= u'0' && c <= u'9' ? run + 1 : 0;
        if (run >= 9) return true;
    }
    return false;
}

void Texts(fuzz::TFuzzInput& In) {
    const int offset = In.Int(-3, 80), delta = In.Int(0, 200);
    const WideString f = AnsiToWide(In.Rest());
    IsFormulaText(f);
    const WideString shown = ConvertCellText(f);
    TARVEX_FUZZ_CHECK(shown.size() <= f.size(), "the shown text grew");
    const int p = TextPos(u"a1", f, offset);
    TARVEX_FUZZ_CHECK(p >= 0 && p <= static_cast<int>(f.size()), "TextPos outside the text");
    const int fw = FindCharForward(f, {'+', ':', '('}, offset), bk = FindCharBack(f, {'+', ':', '('}, offset);
    TARVEX_FUZZ_CHECK(fw >= 0 && fw <= static_cast<int>(f.size()) && bk >= 0 && bk <= static_cast<int>(f.size()),
                      "a character search outside the text");
    TStringList pieces;
    ParseString(f, u",", &pieces);
    ParseString(f, u"", &pieces);
    // Moving rows down and up again restores a formula once its labels are in their written
    // form; rows near the 32-bit limit may leave it, so long numbers are not compared.
    const WideString canonical = IncFormulaRow(IncFormulaRow(f, 1), -1);
    if (!HasLongNumber(f))
        TARVEX_FUZZ_CHECK(IncFormulaRow(IncFormulaRow(canonical, delta), -delta) == canonical,
                          "moving a formula's rows down and up changed it");
    IncFormulaRow(f, -delta);
}

void Rewrite(fuzz::TFuzzInput& In) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 200);
    auto* grid = new TProbeGrid(form.get());
    grid->SetParent(form.get());
    // No recalculation passes: the texts are any text (entering one still evaluates it).
    TRyxGridOptions options = grid->GetOptions();
    options.Exclude(agoAutoCalFormula);
    grid->SetOptions(options);
    grid->SetCols(In.Int(1, 6));
    grid->SetRows(In.Int(1, 8));
    const Integer row = In.Int(0, grid->GetRows() - 1), col = In.Int(0, grid->GetCols() - 1);
    const int ops = In.Int(1, 6);
    const std::string text = In.Until('\n');
    const WideString formula = u"=" + AnsiToWide(text);
    try {
        grid->Cells(row, col)->SetText(formula);
    } catch (const Exception&) {
    }
    for (int i = 0; i < ops; ++i) {
        const Integer r = In.Int(-1, grid->GetRows()), c = In.Int(-1, grid->GetCols());
        try {
            switch (In.Int(0, 3)) {
                case 0: grid->InsertRow(r, In.Int(1, 2), false); break;
                case 1: grid->DeleteRow(r); break;
                case 2: grid->InsertCol(c, 1); break;
                default: grid->DeleteCol(c); break;
            }
        } catch (const Exception&) {
        }
        const std::string fault = SheetFault(grid);
        TARVEX_FUZZ_CHECK(fault.empty(), "the sheet lost an invariant");
        if (grid->GetRows() == 0) grid->AppendRow(1, false);
        if (grid->GetCols() == 0) grid->AppendCol(1, false);
    }
    form.reset();
    headless::Pump();
}

}  // namespace

TARVEX_FUZZ_TARGET(cell_references) {
    fuzz::TFuzzInput in(Data, Size);
    switch (in.Int(0, 2)) {
        case 0: Labels(in); break;
        case 1: Texts(in); break;
        default: Rewrite(in); break;
    }
    return 0;
}
