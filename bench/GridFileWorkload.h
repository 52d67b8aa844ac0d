// The grid of the grid-file and printing benchmarks: 100 000 rows x 10 columns; column A the
// row number, B a float with two decimals, C "item" and the row number, the rest alternating
// integers and short texts; with Formulas, column J holds =A{n}+B{n}. Fewer rows on asking.
#pragma once

#include <cstdio>
#include <memory>

#include "cells/CellInfo.h"
#include "grid/RyxGrid.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Strings.h"

namespace tarvex::bench {

constexpr Integer Rows = 100000, Cols = 10;

inline std::unique_ptr<TRyxGrid> MakeGrid(bool Formulas, Integer GridRows = Rows) {
    auto g = std::make_unique<TRyxGrid>(nullptr);
    g->SetCols(Cols);
    g->SetRows(GridRows);
    g->BeginUpdate();
    char buf[32];
    for (Integer r = 0; r < GridRows; ++r) {
        const Integer n = r + 1;
        g->Cells(r, 0)->SetText(IntToStr(n));
        std::snprintf(buf, sizeof buf, "%.2f", n * 1.25 + 0.37);
        g->Cells(r, 1)->SetText(Utf8ToWide(buf));
        g->Cells(r, 2)->SetText(u"item" + IntToStr(n));
        for (Integer c = 3; c < Cols; ++c) {
            if (Formulas && c == 9) {
                g->Cells(r, c)->SetText(u"=A" + IntToStr(n) + u"+B" + IntToStr(n));
            } else if (c % 2 == 1) {
                g->Cells(r, c)->SetText(IntToStr(n * c % 100003));
            } else {
                g->Cells(r, c)->SetText(u"t" + IntToStr(n % 977));
            }
        }
    }
    g->EndUpdate();
    return g;
}

}  // namespace tarvex::bench
