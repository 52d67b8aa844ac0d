// The keys a grid takes, for its cells and for its rows: an order list edited from the
// keyboard alone. Every step prints what it did to the grid.
//   keys               on a screen: the window, to try the keys, until it is closed
//   keys PICTURE.png   without a screen, or when a picture is asked for: the keys pressed
//                      as a person would, then the window drawn into PICTURE.png
#include <cstdio>
#include <string>
#include <string_view>

#include <tarvex/cells/CellInfo.h>
#include <tarvex/grid/RyxGrid.h>
#include <tarvex/platform/backend/Headless.h>
#include <tarvex/platform/rtl/Exceptions.h>
#include <tarvex/platform/rtl/Strings.h>
#include <tarvex/platform/user/Paint.h>
#include <tarvex/platform/vcl/Forms.h>
#include <tarvex/platform/vcl/StdCtrls.h>

using namespace tarvex;

namespace {

enum { ColItem, ColQty, ColCount };

class TOrderForm : public TForm {
public:
    explicit TOrderForm(TComponent* AOwner) : TForm(AOwner) {
        SetText(u"Order");
        SetPosition(poScreenCenter);
        SetClientWidth(420);
        SetClientHeight(240);
        auto* help = new TLabel(this);
        help->SetParent(this);
        help->SetAlign(alTop);
        help->SetCaption(u"  Insert adds a row, Ctrl+Delete deletes one, Down appends one");
        Grid = new TRyxGrid(this);
        Grid->SetParent(this);
        Grid->SetAlign(alClient);
        Grid->SetRows(4);
        Grid->SetCols(ColCount);
        Grid->SetColWidth(ColItem, 200);
        Grid->SetColWidth(ColQty, 80);
        Grid->Cells(0, ColItem)->SetText(u"Item");
        Grid->Cells(0, ColQty)->SetText(u"Qty");
        Grid->SetFixRowCount(1);
        const char16_t* items[] = {u"Pencils", u"Paper", u"Stapler"};
        for (Integer r = 1; r <= 3; ++r) Grid->Cells(r, ColItem)->SetText(items[r - 1]);
        // The row keys work on an editable grid with the options that allow each of them;
        // these are on by default, and Ctrl+Delete asks first while agoConfirmDelete is on.
        TRyxGridOptions options = Grid->GetOptions();
        for (TRyxGridOption o : {agoEditing, agoCanInsert, agoCanAppend, agoCanDelete, agoCanCopy, agoCanPaste})
            options.Include(o);
        Grid->SetOptions(options);
        SetActiveControl(Grid);
    }

    // The items column, one row after another, and the focus.
    std::string Contents() const {
        std::string s;
        for (Integer r = 1; r < Grid->GetRows(); ++r) {
            const WideString item = Grid->GetCellText(r, ColItem);
            s += (r > 1 ? ", " : "") + (item.empty() ? std::string("-") : WideToUtf8(item));
            if (!Grid->GetCellText(r, ColQty).empty()) s += " x" + WideToUtf8(Grid->GetCellText(r, ColQty));
        }
        return s + "  (focus on row " + std::to_string(Grid->GetRow()) + ")";
    }

    TRyxGrid* Grid;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string picture = argc > 1 ? argv[1] : "";
    Application()->Initialize(picture.empty());
    int status = 0;
    try {
        auto* form = Application()->CreateForm<TOrderForm>();
        if (Application()->GetScreenBackend()) {
            Application()->Run();
        } else {
            form->Show();
            Application()->ProcessMessages();
            TRyxGrid* grid = form->Grid;
            // Keys are queued as a person presses them; the message loop delivers them.
            auto press = [&](const char* What, WORD Key, UINT Mods = 0) {
                headless::PressKey(Key, Mods);
                Application()->ProcessMessages();
                std::printf("%-28s %s\n", What, form->Contents().c_str());
            };
            auto type = [&](const char* What, std::u16string_view Text) {
                headless::TypeText(Text);
                Application()->ProcessMessages();
                std::printf("%-28s %s\n", What, form->Contents().c_str());
            };
            grid->SetFocusCell(1, ColQty);
            std::printf("%-28s %s\n", "at the start", form->Contents().c_str());
            // Cells: a character opens the editor with it, Enter keeps it and moves down,
            // F2 edits the text there, Escape takes the edit back, Delete empties the cell.
            type("typed 12", u"12");
            press("Enter", VK_RETURN);
            type("typed 5", u"5");
            press("Enter", VK_RETURN);
            press("F2", VK_F2);
            type("typed 0", u"0");
            press("Escape", VK_ESCAPE);
            press("Up", VK_UP);
            press("Delete", VK_DELETE);
            // Rows: Insert puts an empty row before the focus row (the focus stays with its
            // row), Ctrl+Delete deletes the focus row, Down on the last row appends one. Tab
            // goes to the next cell.
            press("Insert", VK_INSERT);
            press("Ctrl+Delete", VK_DELETE, headless::kmCtrl);
            grid->SetFocusCell(grid->GetRows() - 1, ColItem);
            press("Down on the last row", VK_DOWN);
            type("typed Envelopes", u"Envelopes");
            press("Tab", VK_TAB);
            type("typed 3", u"3");
            press("Enter", VK_RETURN);
            // Ctrl+C and Ctrl+V copy a cell's text to another cell.
            grid->SetFocusCell(1, ColItem);
            press("Ctrl+C on Pencils", 'C', headless::kmCtrl);
            grid->SetFocusCell(grid->GetRows() - 1, ColItem);
            press("Ctrl+V on the last row", 'V', headless::kmCtrl);
            if (!SaveWindowToPng(form->GetHandle(), picture.empty() ? "keys.png" : picture)) {
                std::fprintf(stderr, "keys: could not write the picture\n");
                status = 1;
            }
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "keys: %s\n", e.what());
        status = 1;
    }
    DoneApplication();
    return status;
}
