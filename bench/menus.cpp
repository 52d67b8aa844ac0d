// Menu bar and tool bar speed: painting the bar, dropping a menu down and closing it, and
// painting a tool bar of 25 buttons with images.
#include <benchmark/benchmark.h>

#include "platform/backend/Headless.h"
#include "platform/user/Paint.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/MenuBar.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ToolBar.h"

using namespace tarvex;

namespace {

// Times repainting a menu bar, opening and closing one of its menus, and repainting a tool bar,
// all on forms shown and pumped before the timed loop starts. TMenuForm builds a form with six
// menus of twelve items each for the two menu benchmarks; the menu and its items are created with
// the form as owner, and the destructor deletes the form alone. The tool bar benchmark sets up its
// own form, image list and buttons.
struct TMenuForm {
    TMenuForm() {
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 800, 600);
        Menu = new TMainMenu(Form);
        for (const char16_t* t : {u"文件(&F)", u"编辑(&E)", u"查看(&V)", u"插入(&I)", u"格式(&O)", u"帮助(&H)"}) {
            auto* top = new TMenuItem(Form);
            top->SetCaption(t);
            for (int i = 0; i < 12; ++i) {
                auto* m = new TMenuItem(Form);
                // Item 5 is a separator, so the captions run from A to L without F.
                m->SetCaption(i == 5 ? WideString(u"-") : u"命令 " + WideString(1, char16_t(u'A' + i)));
                m->SetShortCut(i == 2 ? TShortCut('S' | scCtrl) : 0);
                top->Add(m);
            }
            Menu->GetItems()->Add(top);
        }
        Menu->AttachTo(Form);
        Form->Show();
        headless::Pump();
    }
    ~TMenuForm() { delete Form; }
    TForm* Form;
    TMainMenu* Menu;
};

void BM_MenuBarPaint(benchmark::State& State) {
    TMenuForm f;
    for (auto _ : State) {
        // Invalidate marks the whole bar as needing paint and Update paints it at once; without
        // the first there would be nothing to paint.
        f.Menu->GetBar()->Invalidate();
        f.Menu->GetBar()->Update();
    }
}
BENCHMARK(BM_MenuBarPaint)->Unit(benchmark::kMicrosecond);

// A drop-down of 12 items opened by the mouse, painted, and closed by Esc twice.
void BM_MenuBarOpenClose(benchmark::State& State) {
    TMenuForm f;
    for (auto _ : State) {
        // The two Esc presses are queued before Track is called, so they are already waiting when
        // the menu opens and can close it again.
        headless::PressKey(VK_ESCAPE);
        headless::PressKey(VK_ESCAPE);
        f.Menu->GetBar()->Track(1, true, false);
    }
}
BENCHMARK(BM_MenuBarOpenClose)->Unit(benchmark::kMicrosecond);

void BM_ToolBarPaint(benchmark::State& State) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 800, 200);
    TImageList images(nullptr);
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(16, 16);
    b.GetCanvas()->GetBrush()->SetColor(TColor(0xFF00FF));
    b.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
    b.GetCanvas()->GetBrush()->SetColor(TColor(0x008000));
    // Leaves a 10 x 10 square in the middle of the 16 x 16 image, as the right and bottom edges
    // are excluded.
    b.GetCanvas()->FillRect(Rect(3, 3, 13, 13));
    images.Add(&b);
    auto* bar = new TToolBar(&form);
    bar->SetParent(&form);
    bar->SetFlat(true);
    bar->SetImages(&images);
    for (int i = 0; i < 25; ++i) {
        auto* t = new TToolButton(&form);
        t->SetParent(bar);
        // The separator test comes first, so button 17, which meets both conditions, is a
        // separator. That gives separators at 5, 11, 17 and 23, drop-downs at 3, 10 and 24, and 18
        // plain buttons.
        t->SetStyle(i % 6 == 5 ? tbsSeparator : i % 7 == 3 ? tbsDropDown : tbsButton);
        t->SetImageIndex(0);
        t->SetEnabled(i % 4 != 1);
    }
    form.Show();
    headless::Pump();
    for (auto _ : State) {
        bar->Invalidate();
        bar->Update();
    }
}
BENCHMARK(BM_ToolBarPaint)->Unit(benchmark::kMicrosecond);

}  // namespace
