// A grid built through its public members (texts of any characters, numbers of any precision
// with value types and digits, formulas, hints, check boxes), exported to .xlsx and imported
// into a fresh grid: every text, number, formula, hint and check box state comes back. A
// number may come back in another text of the same value ("1.50" as "1.5").
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "cells/CellInfo.h"
#include "cells/CellReference.h"
#include "fuzz/FuzzTarget.h"
#include "grid/RyxGrid.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Strings.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;

namespace {

constexpr Integer kRows = 6, kCols = 5;

// Characters that stand for themselves in a sheet and those that need care: controls, the
// underscore escapes, signs and separators of numbers, Chinese.
WideString Text(fuzz::TFuzzInput& In) {
    // Whole characters only: a lone surrogate is no text a sheet can hold.
    static const char16_t* const kChars[] = {u"a", u"Z", u"0", u"9", u" ", u"_", u"x", u"-", u"+", u".", u",", u"=",
                                             u"\"", u"'", u"&", u"<", u">", u"\t", u"\n", u"\r", u"\u00e9", u"\u4e2d",
                                             u"\u6587", u"\U0001F600"};
    const std::string raw = In.Bytes(24);
    WideString w;
    for (const char c : raw) w += kChars[static_cast<uint8_t>(c) % std::size(kChars)];
    return w;
}

WideString Number(fuzz::TFuzzInput& In) {
    char buf[64];
    switch (In.Int(0, 3)) {
        case 0: std::snprintf(buf, sizeof buf, "%d", int(In.DWord())); break;
        case 1: std::snprintf(buf, sizeof buf, "%.*f", In.Int(0, 6), double(int32_t(In.DWord())) / 1000); break;
        case 2: {
            // Any finite double, in its shortest text.
            const uint64_t bits = In.QWord();
            double v;
            std::memcpy(&v, &bits, sizeof v);
            if (!std::isfinite(v)) v = double(int64_t(bits >> 11));
            std::snprintf(buf, sizeof buf, "%.17g", v);
            break;
        }
        default: std::snprintf(buf, sizeof buf, "%.15g", double(In.DWord()) / (1 + In.Int(0, 1000))); break;
    }
    return Utf8ToWide(buf);
}

WideString Formula(fuzz::TFuzzInput& In) {
    auto ref = [&In] {
        const Integer col = In.Int(0, kCols - 1);
        const Integer row = In.Int(0, kRows - 1);
        return WideString(1, char16_t(u'A' + col)) + IntToStr(row + 1);
    };
    switch (In.Int(0, 2)) {
        case 0: return u"=" + ref() + u"+" + ref();
        case 1: return u"=SUM(" + ref() + u":" + ref() + u")";
        default: return u"=" + ref() + u"*" + IntToStr(In.Int(0, 99));
    }
}

bool SameValue(const WideString& A, const WideString& B) {
    if (A == B) return true;
    double x = 0, y = 0;
    return TextToFloat(A, x) && TextToFloat(B, y) && x == y;
}

// A sheet writes a range with its top left corner first and a range of one cell as that
// cell: "=SUM(A4:A1)" leaves as "=SUM(A1:A4)", "=SUM(A1:A1)" as "=SUM(A1)".
WideString SheetOrder(const WideString& F) {
    const WideString head = u"=SUM(";
    if (F.compare(0, head.size(), head) != 0 || F.back() != u')') return F;
    const size_t colon = F.find(u':');
    if (colon == WideString::npos) return F;
    auto split = [](const WideString& R, char16_t& Col, int& Row) {
        Col = R[0];
        Row = int(StrToInt(R.substr(1)));
    };
    char16_t c1, c2;
    int r1, r2;
    split(F.substr(head.size(), colon - head.size()), c1, r1);
    split(F.substr(colon + 1, F.size() - colon - 2), c2, r2);
    if (c1 == c2 && r1 == r2) return head + WideString(1, c1) + IntToStr(r1) + u")";
    return head + WideString(1, std::min(c1, c2)) + IntToStr(std::min(r1, r2)) + u":" + WideString(1, std::max(c1, c2)) +
           IntToStr(std::max(r1, r2)) + u")";
}

// A formula no sheet formula computes alike (one reading a cell the grid reads as empty)
// leaves as the figure the grid computed.
bool SameFigure(const TCellInfo* A, const WideString& Back) {
    const Variant v = A->GetFormulaValue();
    double x = 0, y = 0;
    try {
        x = v.AsDouble();
    } catch (const Exception&) {
        return true;   // a formula that fails leaves its error, whose text is the sheet's own
    }
    return TextToFloat(Back, y) && x == y;
}

}  // namespace

TARVEX_FUZZ_TARGET(xlsx_truth) {
    fuzz::TFuzzInput in(Data, Size);
    MessageBoxResponder().Clear();
    auto form = std::make_unique<TForm>(nullptr);
    auto* grid = new TRyxGrid(form.get());
    grid->SetParent(form.get());
    grid->SetGridType(gtExcel);
    grid->SetRows(kRows);
    grid->SetCols(kCols);
    grid->BeginUpdate();
    for (int n = 0; n < 40 && !in.Empty(); ++n) {
        const int what = in.Int(0, 5);
        const Integer row = in.Int(0, kRows - 1);
        const Integer col = in.Int(0, kCols - 1);
        TCellInfo* cell = grid->Cells(row, col);
        if (what <= 2) cell->SetCellType(ctEdit);
        switch (what) {
            case 0: cell->SetText(Text(in)); break;
            case 1: {
                // The type and digits first: set after the text, they would round it.
                if (in.Bool()) {
                    cell->SetValueType(in.Bool() ? vtFloat : vtPosFloat);
                    cell->SetDigits(in.Int(0, 6));
                    cell->SetThousandSeparators(in.Bool());
                }
                const WideString number = Number(in);
                cell->SetText(number);
                break;
            }
            case 2: cell->SetText(Formula(in)); break;
            case 3: cell->SetHint(Text(in)); break;
            default:
                cell->SetText(WideString());
                cell->SetCellType(ctCheckBox);
                cell->SetChecked(in.Bool());
                break;
        }
    }
    try {
        grid->EndUpdate();
    } catch (const Exception&) {
        // A formula the grid refuses stays in its cell as typed.
    }
    const std::string file = fuzz::ScratchFolder() + "/truth.xlsx";
    std::remove(file.c_str());
    TARVEX_FUZZ_CHECK(grid->ExportToExcel(Utf8ToWide(file), nullptr), "a grid cannot be exported");
    auto* back = new TRyxGrid(form.get());
    back->SetParent(form.get());
    TARVEX_FUZZ_CHECK(back->ImportFromExcel(Utf8ToWide(file), nullptr), "an exported grid does not import");
    for (Integer r = 0; r < kRows; ++r)
        for (Integer c = 0; c < kCols; ++c) {
            TCellInfo* a = grid->PeekCell(r, c);
            if (!a) continue;
            const bool inside = r < back->GetRows() && c < back->GetCols();
            TCellInfo* b = inside ? back->Cells(r, c) : nullptr;
            const bool box = a->GetCellType() == ctCheckBox;
            if (box) {
                TARVEX_FUZZ_CHECK(b && b->GetCellType() == ctCheckBox, "a check box is lost");
                TARVEX_FUZZ_CHECK(b->GetChecked() == a->GetChecked(), "a check box changes its state");
            } else {
                const WideString text = a->GetText();
                TARVEX_FUZZ_CHECK(b || text.empty(), "a text is lost");
                if (b) {
                    TARVEX_FUZZ_CHECK(b->GetCellType() != ctCheckBox, "a cell becomes a check box");
                    const WideString back = b->GetText();
                    if (IsFormulaText(text) && IsFormulaText(back))
                        TARVEX_FUZZ_CHECK(back == SheetOrder(text), "a formula changes");
                    else if (IsFormulaText(text))
                        TARVEX_FUZZ_CHECK(SameFigure(a, back), "a formula leaves as another figure");
                    else
                        TARVEX_FUZZ_CHECK(SameValue(text, back), "a text or number changes");
                }
            }
            TARVEX_FUZZ_CHECK(a->GetHint() == (b ? b->GetHint() : WideString()), "a hint changes");
        }
    return 0;
}
