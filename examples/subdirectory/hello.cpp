// A window with a grid, a formula and a total; without a screen, the window drawn into
// hello.png. The README's first program.
#include <tarvex/cells/CellInfo.h>
#include <tarvex/grid/RyxGrid.h>
#include <tarvex/platform/rtl/FloatText.h>
#include <tarvex/platform/user/Paint.h>
#include <tarvex/platform/vcl/Forms.h>

using namespace tarvex;

int main() {
    Application()->Initialize(true);                    // a screen if there is one
    auto* form = Application()->CreateForm<TForm>();    // the application owns the form
    form->SetText(u"Hello, Tarvex");
    auto* grid = new TRyxGrid(form);                    // the form owns the grid
    grid->SetParent(form);                              // and shows it
    grid->SetAlign(alClient);
    grid->SetRows(4);
    grid->SetCols(2);
    const char16_t* texts[4][2] = {{u"Item", u"Amount"}, {u"Paper", u"12.50"}, {u"Ink", u"30"},
                                   {u"Total", u"=SUM(B2:B3)"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c) grid->Cells(r, c)->SetText(texts[r][c]);   // made on first use
    // A formula cell keeps its text; its computed value is read apart (docs/formulas.md).
    const double total = grid->Cells(3, 1)->GetFormulaValue().AsDouble();   // 42.5
    form->SetText(u"Hello, Tarvex: " + FloatToStr(total));
    if (Application()->GetScreenBackend()) {
        Application()->Run();                           // until the window is closed
    } else {
        form->Show();
        Application()->ProcessMessages();               // the window paints
        SaveWindowToPng(form->GetHandle(), "hello.png");
    }
    DoneApplication();                                  // frees the application and its forms
}
