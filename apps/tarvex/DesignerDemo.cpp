// The demo's Cell Designer: the invoice opened in the designer. With a screen a person edits it
// (OK gives the design back to the invoice); without one a scripted run writes what the
// designer shows at three steps.
#include "apps/tarvex/DesignerDemo.h"

#include <cstdio>

#include "apps/tarvex/Samples.h"
#include "cells/CellInfo.h"
#include "designer/CellDesigner.h"
#include "designer/PopupListBox.h"
#include "designer/PropertyWindow.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Forms.h"

namespace tarvex::samples {

namespace {

int RowOf(TInspector* Insp, const WideString& Name) {
    for (int i = 0; i < Insp->GetCount(); ++i)
        if (SameText(Trim(Insp->GetItemName(i)), Name)) return i;
    return -1;
}

// The scripted run: the Frame row opened on the title cell, the back colour's list dropped,
// a block of item rows recoloured. Each step writes the designer and its property window.
bool Script(TfrmDesign* D, const std::filesystem::path& Dir, std::vector<std::string>& Written) {
    headless::Pump();
    TCustomRyxGrid* grid = D->RyxGrid1;
    TfrmInspForm* window = D->GetInspectorForm();
    TInspector* cells = window->GetCellInspector();
    bool ok = true;
    auto shoot = [&](HWND Wnd, const char* Name) {
        const std::string file = (Dir / Name).string();
        if (headless::SaveScreenshot(Wnd, file)) Written.push_back(file);
        else ok = false;
    };
    grid->SetFocus();
    grid->SetRow(invoice::TitleRow);
    grid->SetCol(1);   // the title, bold, centred and red: the format strip shows it
    headless::Pump();
    const int frame = RowOf(cells, u"Frame");
    TSetsState state = ssClose;
    D->OnClickSetsPropEvent(cells, frame, cells->GetItemName(frame), state);
    cells->GetProp(frame)->State = state;
    cells->SetItemIndex(frame);
    headless::Pump();
    shoot(D->GetHandle(), "designer.png");
    shoot(window->GetHandle(), "designer-frame.png");

    cells->SetItemIndex(RowOf(cells, u"BackColor"));
    cells->ComboBtnClick(cells->GetComboBtn());
    headless::Pump();
    shoot(window->GetHandle(), "designer-colours.png");
    if (TPopupListBox* list = cells->GetDropDownList(); list && list->HandleAllocated())
        shoot(list->GetHandle(), "designer-colour-list.png");
    cells->HideDropDown();

    // Shift and the arrows select a block of item rows, which the back colour then fills.
    grid->SetFocus();
    grid->ClearSelection();
    grid->SetRow(invoice::FirstItemRow);
    grid->SetCol(0);
    headless::Pump();
    for (int i = 0; i < 2; ++i) headless::PressKey(VK_DOWN, headless::kmShift);
    for (int i = 0; i < 3; ++i) headless::PressKey(VK_RIGHT, headless::kmShift);
    headless::Pump();
    cells->SetItemIndex(RowOf(cells, u"BackColor"));
    cells->SetItemValue(u"clYellow");
    headless::Pump();
    shoot(D->GetHandle(), "designer-block.png");
    D->SetModalResult(mrOk);
    return ok;
}

}  // namespace

int RunDesignerDemo(const std::filesystem::path& Dir) {
    InstallCellDesigner();
    auto* host = new TSampleForm(Application(), TSampleForm::smInvoice);
    int result = 0;
    if (Application()->GetScreenBackend()) {
        host->Show();
        host->Grid->DesignCells(true, u"");
    } else {
        std::filesystem::create_directories(Dir);
        std::vector<std::string> written;
        bool ok = true;
        TCustomForm::ModalResponder() = [&](TCustomForm* F) {
            if (auto* d = dynamic_cast<TfrmDesign*>(F)) ok = Script(d, Dir, written);
        };
        host->Grid->DesignCells(true, u"");
        TCustomForm::ModalResponder() = nullptr;
        if (!ok) {
            std::fprintf(stderr, "tarvex: could not write the designer's pictures to %s\n", Dir.string().c_str());
            result = 1;
        } else {
            std::printf("No screen: the Cell Designer on the invoice was written to\n");
            for (const std::string& f : written) std::printf("  %s\n", f.c_str());
            std::printf("(the Frame row open, the colour list dropped, a block recoloured)\n");
        }
    }
    delete host;
    DoneApplication();
    return result;
}

}  // namespace tarvex::samples
