// The designer's property inspector: arrowing down through 1 000 rows in the in-place edit
// (each step moves the edit, repaints two rows and scrolls when needed), and one paint of an
// inspector of 5 000 rows scrolled to their middle. Each run checks where it ended; a wrong
// result ends the run with an error.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "designer/PropertyGrid.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/NumberText.h"
#include "platform/user/User.h"
#include "platform/user/VirtualKeys.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;

namespace {

const bool Headless = [] {
    setenv("TARVEX_BACKEND", "headless", 0);
    return true;
}();

struct TSheet {
    std::unique_ptr<TForm> Form;
    TInspector* Insp;
    explicit TSheet(int Rows) : Form(std::make_unique<TForm>(nullptr)) {
        Form->SetBounds(0, 0, 260, 400);
        Insp = new TInspector(Form.get());
        Insp->SetParent(Form.get());
        Insp->SetBounds(0, 0, 235, 370);
        Form->Show();
        headless::Pump();
        Insp->BeginUpdate();
        for (int i = 0; i < Rows; ++i)
            Insp->AddProperty(u"Row" + IntToStr(i), Variant(i), TDataTypes{i % 3 == 0 ? dtColor : dtInteger}, nullptr,
                              Null(), nullptr, Variant(0), ssOpen, u"");
        Insp->SetItemIndex(0);
        Insp->EndUpdate();
        headless::Pump();
    }
};

void ArrowThrough1000Rows(benchmark::State& State) {
    for (auto _ : State) {
        State.PauseTiming();
        TSheet sheet(1000);
        sheet.Insp->GetEdit()->SetFocus();
        headless::Pump();
        State.ResumeTiming();
        for (int i = 0; i < 999; ++i) {
            headless::PressKey(VK_DOWN);
            headless::Pump();
        }
        State.PauseTiming();
        if (sheet.Insp->GetItemIndex() != 999) State.SkipWithError("did not reach the last row");
        State.ResumeTiming();
    }
}
BENCHMARK(ArrowThrough1000Rows)->Unit(benchmark::kMillisecond);

void Paint5000Rows(benchmark::State& State) {
    TSheet sheet(5000);
    sheet.Insp->SetPosition(40000);
    SendMessage(sheet.Insp->GetHandle(), WM_VSCROLL, 255, 0);   // the view follows the position
    headless::Pump();
    if (sheet.Insp->GetTopOff() != -40000) State.SkipWithError("did not scroll");
    for (auto _ : State) {
        sheet.Insp->Repaint();
    }
}
BENCHMARK(Paint5000Rows)->Unit(benchmark::kMicrosecond);

}  // namespace
