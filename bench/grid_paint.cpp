// Painting a 1920 x 1080 view of a 100 000 x 30 grid with a text in every cell: the full
// repaint, the repaint after one line of scrolling, and the repaint after one cell changed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "cells/CellInfo.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Headless.h"
#include "platform/user/Messages.h"
#include "platform/user/Paint.h"
#include "platform/user/ScrollBar.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;

namespace {

const bool Headless = [] {
    setenv("TARVEX_BACKEND", "headless", 0);
    return true;
}();

struct TViewport {
    std::unique_ptr<TForm> Form;
    TRyxGrid* Grid;
    TViewport() {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 2000, 1200);
        Grid = new TRyxGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetGridType(gtExcel);
        Grid->SetBounds(0, 0, 1920, 1080);
        Form->Show();
        headless::Pump();
        Grid->SetBounds(0, 0, 1920 + (1920 - Grid->GetClientWidth()), 1080 + (1080 - Grid->GetClientHeight()));
        Grid->SetCols(30);
        Grid->SetRows(100000);
        Grid->BeginUpdate();
        for (Integer r = 0; r < 100000; ++r)
            for (Integer c = 0; c < 30; ++c) Grid->Cells(r, c)->SetText(u"单元 " + IntToWide(r * 30 + c));
        Grid->EndUpdate();
        Grid->SetTopRow(50000);
        headless::Pump();
    }
    static WideString IntToWide(Integer V) {
        const std::string s = std::to_string(V);
        return WideString(s.begin(), s.end());
    }
    void PaintNow() { UpdateWindow(Grid->GetHandle()); }
};

TViewport& Viewport() {
    static TViewport v;
    return v;
}

void FullRepaint(benchmark::State& State) {
    TViewport& v = Viewport();
    for (auto _ : State) {
        v.Grid->Invalidate();
        v.PaintNow();
    }
    State.counters["cells"] = double((v.Grid->GetBottomRow() - v.Grid->GetTopRow() + 1) *
                                     (v.Grid->GetRightCol() - v.Grid->GetLeftCol() + 1));
}
BENCHMARK(FullRepaint)->Unit(benchmark::kMillisecond);

void ScrollOneLine(benchmark::State& State) {
    TViewport& v = Viewport();
    const HWND h = v.Grid->GetHandle();
    v.PaintNow();
    bool down = true;
    for (auto _ : State) {
        SendMessage(h, WM_VSCROLL, down ? SB_LINEDOWN : SB_LINEUP, 0);
        v.PaintNow();
        down = !down;
    }
}
BENCHMARK(ScrollOneLine)->Unit(benchmark::kMillisecond);

void ChangeOneCell(benchmark::State& State) {
    TViewport& v = Viewport();
    v.PaintNow();
    const Integer r = v.Grid->GetTopRow() + 10;
    Integer n = 0;
    for (auto _ : State) {
        v.Grid->Cells(r, 3)->SetText(n++ % 2 ? u"甲" : u"乙");
        v.PaintNow();
    }
}
BENCHMARK(ChangeOneCell)->Unit(benchmark::kMillisecond);

}  // namespace
