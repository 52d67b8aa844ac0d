#include "apps/tarvex-designer/GridFileDesign.h"

#include <algorithm>
#include <functional>

#include "designer/CellDesigner.h"
#include "designer/PropertyWindow.h"
#include "grid/EntityStyleForm.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Restore.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/user/VirtualKeys.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/PrintDialogs.h"
#include "print/RyxPreview.h"

namespace tarvex {

void DesignGridFile(const WideString& FileName) {
    if (!FileName.empty() && !FileExists(FileName)) throw EFOpenError(Format(SFOpenError(), {FileName}));
    // The designer works on a grid of its own; this one only opens it.
    TForm host(nullptr);
    auto* grid = new TRyxGrid(&host);
    grid->SetParent(&host);
    grid->DesignCells(false, FileName);
}

namespace {

// The script's steps on the shown designer. A dialog a step opens is answered by Dialog:
// written to its picture and cancelled.
class TTour {
public:
    TTour(const std::filesystem::path& Dir, TDesignerTourResult& Result) : FDir(Dir), FResult(Result) {}

    void Run(TfrmDesign* D) {
        headless::Pump();
        TCustomRyxGrid* grid = D->RyxGrid1;
        TfrmInspForm* window = D->GetInspectorForm();
        TInspector* cells = window->GetCellInspector();

        // The first cell holding a text, its Frame row opened in the property window.
        grid->SetFocus();
        const TPoint first = FirstText(grid);
        grid->SetRow(first.Y);
        grid->SetCol(first.X);
        headless::Pump();
        const int frame = cells->IndexOfName(u"Frame");
        if (frame >= 0) {
            TSetsState state = ssClose;
            D->OnClickSetsPropEvent(cells, frame, cells->GetItemName(frame), state);
            cells->GetProp(frame)->State = state;
            cells->SetItemIndex(frame);
        }
        headless::Pump();
        Shoot(D->GetHandle(), "designer.png");
        Shoot(window->GetHandle(), "designer-properties.png");

        // The cell format dialog on that cell, the page setup and the preview: each shows
        // and is cancelled.
        Expect(D->menCellStyle, "designer-format.png");
        Expect(D->menPrintSetting, "designer-page-setup.png");
        Expect(D->menPreview, "designer-preview.png");

        // Shift and the arrows select a block a quarter down the sheet, which the back
        // colour then fills.
        grid->SetFocus();
        grid->ClearSelection();
        grid->SetRow(std::min(grid->GetRows() - 1, grid->GetRows() / 4));
        grid->SetCol(0);
        headless::Pump();
        for (int i = 0; i < 2; ++i) headless::PressKey(VK_DOWN, headless::kmShift);
        for (int i = 0; i < 3; ++i) headless::PressKey(VK_RIGHT, headless::kmShift);
        headless::Pump();
        cells->SetItemIndex(cells->IndexOfName(u"BackColor"));
        cells->SetItemValue(u"clYellow");
        // The selection moves off the block, so that its colour shows unmixed.
        grid->SetFocus();
        grid->ClearSelection();
        grid->SetRow(0);
        grid->SetCol(0);
        headless::Pump();
        Shoot(D->GetHandle(), "designer-block.png");

        // Ctrl+S keeps it; the designer then closes without a question.
        grid->SetFocus();
        headless::PressKey('S', headless::kmCtrl);
        headless::Pump();
        PostMessage(D->GetHandle(), WM_CLOSE, 0, 0);   // the close box
    }

    // A dialog shown by a step.
    void Dialog(TCustomForm* F) {
        headless::Pump();
        if (!FExpected.empty()) {
            Shoot(F->GetHandle(), FExpected);
            // The format dialog's font page too, the one with the most lists.
            if (auto* style = dynamic_cast<TfrmEntityStyle*>(F)) {
                style->PageControl1->SetActivePage(style->FontSheet);
                headless::Pump();
                Shoot(F->GetHandle(), "designer-format-font.png");
            }
            FExpected.clear();
        }
        F->SetModalResult(mrCancel);
    }

private:
    static TPoint FirstText(TCustomRyxGrid* Grid) {
        for (Integer r = 0; r < Grid->GetRows(); ++r)
            for (Integer c = 0; c < Grid->GetCols(); ++c)
                if (!Grid->GetCellText(r, c).empty()) return TPoint{c, r};
        return TPoint{};
    }
    void Expect(TMenuItem* Item, const std::string& Name) {
        FExpected = Name;
        Item->Click();
        headless::Pump();
        if (!FExpected.empty()) FResult.Missing.push_back(Name);
        FExpected.clear();
    }
    void Shoot(HWND Wnd, const std::string& Name) {
        const std::string file = (FDir / Name).string();
        if (headless::SaveScreenshot(Wnd, file)) FResult.Written.push_back(file);
        else FResult.Missing.push_back(Name);
    }

    std::filesystem::path FDir;
    TDesignerTourResult& FResult;
    std::string FExpected;   // the picture of the dialog the running step should open
};

}  // namespace

TDesignerTourResult RunDesignerTour(const WideString& FileName, const std::filesystem::path& Dir) {
    std::filesystem::create_directories(Dir);
    TDesignerTourResult result;
    TTour tour(Dir, result);
    bool designed = false;
    TCustomForm::ModalResponder() = [&](TCustomForm* F) {
        if (auto* d = dynamic_cast<TfrmDesign*>(F); d && !designed) {
            designed = true;
            tour.Run(d);
        } else {
            tour.Dialog(F);
        }
    };
    TOnExit quiet([] { TCustomForm::ModalResponder() = nullptr; });
    DesignGridFile(FileName);
    if (!designed) result.Missing.push_back("designer.png");
    return result;
}

}  // namespace tarvex
