// Arrow clicks on a skinned and a plain grid; plain windows moved beside a skinned grid; the format dialog and the balloon hint: OK over a 1 000 x 20 block of a 1 000 x 20 grid whose cells exist, and
// over the same block of empty slots (OK creates every cell); and making the dialog, which
// fills the font page with the installed families and loads one cell; one balloon shown. Each run checks a
// written value; a wrong result ends the run with an error.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "cells/CellInfo.h"
#include "controls/RyxDialogs.h"
#include "controls/RyxHint.h"
#include "controls/RyxScroll.h"
#include "grid/EntityStyleForm.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Strings.h"
#include "platform/user/Paint.h"
#include "platform/user/ScrollBar.h"
#include "platform/user/User.h"
#include "platform/vcl/Containers.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ModuleBitmaps.h"
#include "platform/vcl/Pictures.h"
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

// 1 000 clicks on the down arrow of a 100 000-row grid, through its skinned bar or its plain
// one; each click is a press and a release at the arrow, delivered by the message loop.
void ArrowClicks(benchmark::State& State, bool Skinned) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 800, 600);
    auto* grid = new TRyxGrid(&form);
    grid->SetParent(&form);
    grid->SetAlign(alClient);
    grid->SetRows(100000);
    grid->SetCols(8);
    form.Show();
    std::unique_ptr<TBitmap> s16 = LoadModuleBitmap(u"scroll16"), s18 = LoadModuleBitmap(u"scroll18");
    if (Skinned) {
        grid->GetScroll16Bitmap()->SetBitmap(s16.get());
        grid->GetScroll18Bitmap()->SetBitmap(s18.get());
    }
    headless::Pump();
    const HWND h = grid->GetHandle();
    const TRect bar = GetScrollBarRect(h, 1);
    const TPoint arrow = headless::WindowToScreenPoint(h, TPoint{(bar.Left + bar.Right) / 2, bar.Bottom - 6});
    for (auto _ : State) {
        State.PauseTiming();
        SendMessage(h, WM_VSCROLL, SB_TOP, 0);
        headless::Pump();
        State.ResumeTiming();
        for (int i = 0; i < 1000; ++i) {
            headless::MouseButtonScreen(arrow, imbLeft, true);
            headless::MouseButtonScreen(arrow, imbLeft, false);
            headless::Pump();
        }
        State.PauseTiming();
        if (GetScrollPos(h, SB_VERT) <= 0) State.SkipWithError("did not scroll");
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * 1000);
}

// 10 000 moves of plain windows beside a grid, skinned or not: while a skinned grid lives every
// move passes the skin's diverted SetWindowPos, which must let windows it has not attached by
// quickly.
void PlainMoves(benchmark::State& State, bool Skinned) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 800, 600);
    auto* grid = new TRyxGrid(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 400, 300);
    std::unique_ptr<TBitmap> s16 = LoadModuleBitmap(u"scroll16"), s18 = LoadModuleBitmap(u"scroll18");
    if (Skinned) {
        grid->GetScroll16Bitmap()->SetBitmap(s16.get());
        grid->GetScroll18Bitmap()->SetBitmap(s18.get());
    }
    auto* edits = new TPanel(&form);
    edits->SetParent(&form);
    edits->SetBounds(420, 0, 300, 300);
    std::vector<HWND> plain;
    for (int i = 0; i < 10; ++i) {
        auto* e = new TEdit(&form);
        e->SetParent(edits);
        e->SetBounds(0, i * 24, 100, 22);
        plain.push_back(e->GetHandle());
    }
    form.Show();
    headless::Pump();
    if ((GetWndScrollData(grid->GetHandle()) != nullptr) != Skinned) State.SkipWithError("skin not as asked");
    for (auto _ : State) {
        for (int i = 0; i < 10000; ++i) {
            const HWND w = plain[static_cast<size_t>(i) % plain.size()];
            SetWindowPos(w, nullptr, i % 50, (i % 10) * 24, 100, 22, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    TRect r;
    GetWindowRect(plain[9], r);
    if (r.Width() != 100) State.SkipWithError("not moved");
    State.SetItemsProcessed(State.iterations() * 10000);
}

void BM_PlainMovesBesideSkinnedGrid(benchmark::State& State) { PlainMoves(State, true); }
void BM_PlainMovesBesidePlainGrid(benchmark::State& State) { PlainMoves(State, false); }
void BM_ArrowClicksSkinnedGrid(benchmark::State& State) { ArrowClicks(State, true); }
void BM_ArrowClicksPlainGrid(benchmark::State& State) { ArrowClicks(State, false); }

}  // namespace

BENCHMARK(BM_ArrowClicksSkinnedGrid)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_ArrowClicksPlainGrid)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_PlainMovesBesideSkinnedGrid)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_PlainMovesBesidePlainGrid)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_BalloonShown)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_FormatDialogOkOverFilledBlock)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(BM_FormatDialogOkOverEmptySlots)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(BM_FormatDialogCreateAndLoad)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_FileDialogFirstPaint10000Files)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_FontDialogFilledAndPainted)->Unit(benchmark::kMillisecond)->Repetitions(3);
