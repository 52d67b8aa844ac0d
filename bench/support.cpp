// The format dialog and the balloon hint: OK over a 1 000 x 20 block of a 1 000 x 20 grid whose cells exist, and
// over the same block of empty slots (OK creates every cell); and making the dialog, which
// fills the font page with the installed families and loads one cell; one balloon shown. Each run checks a
// written value; a wrong result ends the run with an error.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "cells/CellInfo.h"
#include "controls/EntityStyleForm.h"
#include "controls/RyxDialogs.h"
#include "controls/RyxHint.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Headless.h"
#include "platform/vcl/Forms.h"
#include "platform/rtl/Strings.h"
#include "platform/user/User.h"
#include "platform/vcl/StdCtrls.h"

using namespace tarvex;

namespace {

const bool Headless = [] {
    setenv("TARVEX_BACKEND", "headless", 0);
    return true;
}();

constexpr Integer Rows = 1000;
constexpr Integer Cols = 20;

struct TSheet {
    std::unique_ptr<TForm> Form;
    TRyxGrid* Grid;
    explicit TSheet(bool Filled) : Form(std::make_unique<TForm>(nullptr)) {
        Form->SetBounds(0, 0, 800, 600);
        Grid = new TRyxGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetRows(Rows);
        Grid->SetCols(Cols);
        if (Filled)
            for (Integer r = 0; r < Rows; ++r)
                for (Integer c = 0; c < Cols; ++c) Grid->Cells(r, c)->SetText(u"1");
        Form->Show();
        headless::Pump();
        Grid->SelectCells(0, 0, Rows - 1, Cols - 1);
    }
};

void Ok(benchmark::State& State, bool Filled) {
    for (auto _ : State) {
        State.PauseTiming();
        TSheet sheet(Filled);
        TfrmEntityStyle dialog(nullptr);
        dialog.SetCell(0, 0, sheet.Grid);
        dialog.cbbTextHorzAlign->SetItemIndex(taCenter);
        State.ResumeTiming();
        dialog.btnOKClick(nullptr);
        State.PauseTiming();
        if (sheet.Grid->PeekCell(Rows - 1, Cols - 1)->GetAlignment() != taCenter) State.SkipWithError("not written");
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * Rows * Cols);
}

void BM_FormatDialogOkOverFilledBlock(benchmark::State& State) { Ok(State, true); }
void BM_FormatDialogOkOverEmptySlots(benchmark::State& State) { Ok(State, false); }

void BM_FormatDialogCreateAndLoad(benchmark::State& State) {
    TSheet sheet(false);
    for (auto _ : State) {
        TfrmEntityStyle dialog(nullptr);
        dialog.SetCell(1, 1, sheet.Grid);
        benchmark::DoNotOptimize(dialog.lstFontName);
    }
}

// One balloon of two lines drawn, shaped and shown (the window already made).
void BM_BalloonShown(benchmark::State& State) {
    TCariHint hint(nullptr);
    hint.SetDirection(hdDownRight);
    const TPoint p{400, 300};
    hint.ActivateHintPos(u"单元格提示\r\n第二行", p, 0);
    for (auto _ : State) {
        hint.ActivateHintPos(u"单元格提示\r\n第二行", p, 0);
        if (!hint.GetPlacement().Balloon) State.SkipWithError("no balloon");
    }
}

// A dialog opened, painted once and cancelled.
void OpenPaintAndCancel(benchmark::State& State, TCustomDialog& Dialog, HWND (*Shown)(TCustomDialog&)) {
    Dialog.OnShow = [&](TObject*) {
        HWND dlg = Shown(Dialog);
        ShowWindow(dlg, SW_SHOW);
        UpdateWindow(dlg);
        PostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
    };
    for (auto _ : State)
        if (Dialog.Execute()) State.SkipWithError("not cancelled");
}

// The open dialog's first paint on a folder of 10 000 files.
void BM_FileDialogFirstPaint10000Files(benchmark::State& State) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "tarvex-bench-files";
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (int i = 0; i < 10000; ++i) std::ofstream(dir / ("file" + std::to_string(i) + ".txt"));
    TRyxOpenDialog d(nullptr);
    d.SetInitialDir(WideToAnsi(Utf8ToWide(dir.string())));
    OpenPaintAndCancel(State, d, [](TCustomDialog& D) { return GetParent(D.GetHandle()); });
    fs::remove_all(dir);
}

// The font dialog made with the installed families and painted.
void BM_FontDialogFilledAndPainted(benchmark::State& State) {
    TRyxFontDialog d(nullptr);
    OpenPaintAndCancel(State, d, [](TCustomDialog& D) { return D.GetHandle(); });
}

}  // namespace

BENCHMARK(BM_BalloonShown)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_FormatDialogOkOverFilledBlock)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(BM_FormatDialogOkOverEmptySlots)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(BM_FormatDialogCreateAndLoad)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_FileDialogFirstPaint10000Files)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_FontDialogFilledAndPainted)->Unit(benchmark::kMillisecond)->Repetitions(3);
