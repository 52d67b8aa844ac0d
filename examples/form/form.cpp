// A window with an editable grid: type amounts into the third column, and the label above
// the grid shows their sum after each edit. Close the window to end the program.
//   form               on a screen (X11 through SDL2): the window until it is closed
//   form PICTURE.png   without a screen, or when a picture is asked for: the window drawn
//                      into PICTURE.png after a row typed in by simulated keys
#include <cstdio>
#include <string>
#include <string_view>

#include <tarvex/cells/CellInfo.h>
#include <tarvex/columns/RyxColumn.h>
#include <tarvex/grid/RyxGrid.h>
#include <tarvex/platform/backend/Headless.h>
#include <tarvex/platform/rtl/Exceptions.h>
#include <tarvex/platform/rtl/FloatText.h>
#include <tarvex/platform/rtl/NumberText.h>
#include <tarvex/platform/rtl/Strings.h>
#include <tarvex/platform/user/Paint.h>
#include <tarvex/platform/vcl/Forms.h>
#include <tarvex/platform/vcl/StdCtrls.h>

using namespace tarvex;

namespace {

constexpr Integer Rows = 8;
enum { ColDate, ColItem, ColAmount, ColCount };

// The main form. Its controls are components it owns: it frees them when it is freed.
class TExpensesForm : public TForm {
public:
    explicit TExpensesForm(TComponent* AOwner) : TForm(AOwner) {
        SetText(u"Expenses");
        SetPosition(poScreenCenter);
        SetClientWidth(480);
        SetClientHeight(260);
        Total = new TLabel(this);
        Total->SetParent(this);
        Total->SetAlign(alTop);
        Grid = new TRyxGrid(this);
        Grid->SetParent(this);
        Grid->SetAlign(alClient);
        Grid->SetRows(Rows);
        Grid->SetCols(ColCount);
        const char16_t* titles[ColCount] = {u"Date", u"Item", u"Amount"};
        const Integer widths[ColCount] = {100, 220, 110};
        // A column's settings reach its cells; the title, set after them, differs.
        Grid->Columns(ColAmount)->SetValueType(vtFloat);
        Grid->Columns(ColAmount)->SetDigits(2);
        Grid->Columns(ColAmount)->SetAlignment(taRightJustify);
        for (Integer c = 0; c < ColCount; ++c) {
            Grid->SetColWidth(c, widths[c]);
            TCellInfo* title = Grid->Cells(0, c);
            title->SetValueType(vtString);
            title->SetAlignment(taCenter);
            title->SetText(titles[c]);
            title->GetFont()->SetStyle(TFontStyles{fsBold});
        }
        Grid->SetFixRowCount(1);   // the title row stays; the others scroll and edit
        Grid->Cells(1, ColDate)->SetText(u"2024-05-02");
        Grid->Cells(1, ColItem)->SetText(u"Train ticket");
        Grid->Cells(1, ColAmount)->SetText(u"48.50");
        // Events are std::function members; the sender comes first.
        Grid->OnAfterEdit = [this](TObject*, Integer, Integer) { ShowTotal(); };
        ShowTotal();
        SetActiveControl(Grid);
    }

    void ShowTotal() {
        double sum = 0;
        for (Integer r = 1; r < Rows; ++r) {
            const WideString text = Grid->GetCellText(r, ColAmount);
            double value;
            if (!text.empty() && TryStrToFloat(text, value)) sum += value;
        }
        Total->SetCaption(u"  Total: " + FloatToStrF(sum, ffFixed, 15, 2));
    }

    TRyxGrid* Grid;
    TLabel* Total;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string picture = argc > 1 ? argv[1] : "";
    // A real window when a screen is there and no picture is asked for; memory otherwise.
    Application()->Initialize(picture.empty());
    int status = 0;
    try {
        auto* form = Application()->CreateForm<TExpensesForm>();   // the main form
        if (Application()->GetScreenBackend()) {
            Application()->Run();   // until the main form is closed
        } else {
            form->Show();
            Application()->ProcessMessages();   // shown, and the grid has the keyboard
            // Typed as a person would: the first character opens the cell's editor, Enter
            // commits it, and the grid's OnAfterEdit shows the new total. Simulated input is
            // queued; the message loop delivers it.
            auto type = [form](Integer Row, Integer Col, std::u16string_view Text) {
                form->Grid->SetFocusCell(Row, Col);
                headless::TypeText(Text);
                headless::PressKey(VK_RETURN);
                Application()->ProcessMessages();
            };
            type(2, ColItem, u"Lunch");
            type(2, ColAmount, u"12.30");
            // A cell without settings of its own answers its column's.
            TCellInfo* amount = form->Grid->Cells(2, ColAmount);
            std::printf("12.30 typed, shown as %s with its column's %d digits\n",
                        WideToUtf8(amount->GetDisplayText()).c_str(), static_cast<int>(amount->Column()->GetDigits()));
            const std::string file = picture.empty() ? "form.png" : picture;
            if (SaveWindowToPng(form->GetHandle(), file)) {
                std::printf("no screen: the window was drawn into %s\n", file.c_str());
            } else {
                std::fprintf(stderr, "form: could not write %s\n", file.c_str());
                status = 1;
            }
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "form: %s\n", e.what());
        status = 1;
    }
    DoneApplication();   // frees the application and the forms it owns
    return status;
}
