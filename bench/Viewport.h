// The viewport workload: a form headless with a worksheet grid whose client area is 1920 x
// 1080, 100 000 rows by 30 columns with a text in every cell, shown from row 50 000 (or the
// row given).
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "cells/CellInfo.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Headless.h"
#include "platform/user/Paint.h"
#include "platform/vcl/Forms.h"

namespace tarvex::bench {

inline const bool Headless = [] {
    setenv("TARVEX_BACKEND", "headless", 0);
    return true;
}();

// A worksheet grid on a form shown headless, its client area 1920 x 1080.
inline TRyxGrid* ViewGrid(std::unique_ptr<TForm>& Form) {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 2000, 1200);
    auto* grid = new TRyxGrid(Form.get());
    grid->SetParent(Form.get());
    grid->SetGridType(gtExcel);
    grid->SetBounds(0, 0, 1920, 1080);
    Form->Show();
    headless::Pump();
    grid->SetBounds(0, 0, 1920 + (1920 - grid->GetClientWidth()), 1080 + (1080 - grid->GetClientHeight()));
    return grid;
}

struct TViewport {
    std::unique_ptr<TForm> Form;
    TRyxGrid* Grid;
    explicit TViewport(Integer TopRow = 50000) {
        Grid = ViewGrid(Form);
        Grid->SetCols(30);
        Grid->SetRows(100000);
        Grid->BeginUpdate();
        for (Integer r = 0; r < 100000; ++r)
            for (Integer c = 0; c < 30; ++c) Grid->Cells(r, c)->SetText(u"单元 " + IntToWide(r * 30 + c));
        Grid->EndUpdate();
        Grid->SetTopRow(TopRow);
        headless::Pump();
    }
    static WideString IntToWide(Integer V) {
        const std::string s = std::to_string(V);
        return WideString(s.begin(), s.end());
    }
    void PaintNow() { UpdateWindow(Grid->GetHandle()); }
};

inline TViewport& Viewport() {
    static TViewport v;
    return v;
}

}  // namespace tarvex::bench
