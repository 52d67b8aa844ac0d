// The designer's page setup and its object commands: the page-setup dialog over the
// designer's print component, and inserting and deleting an OLE object on the grid.
#include "../cells/RyxConsts.h"
#include "CellDesigner.h"
#include "../embedded/OleContainer.h"
#include "../platform/user/MessageBox.h"
#include "../platform/vcl/Forms.h"
#include "../print/PageSetup.h"
#include "../print/PrintUnits.h"
#include "../print/RyxPrint.h"

namespace tarvex {

void TfrmDesign::menPrintSettingClick(TObject*) {
    if (!PrinterInstalled()) {
        Application()->MessageBox(SNoPrinter(), SErrorCaption(), MB_ICONINFORMATION);
        return;
    }
    FRyxPrint->SettingPrinter();
    TPageSetupChoice choice;
    if (!ExecutePageSetup(GetHandle(), FRyxPrint, choice)) return;
    FDevice = choice.Device;
    FDriver = choice.Driver;
    FPort = choice.Port;
    choice.ApplyTo(FRyxPrint);
    FRyxPrint->SettingPrinter();
    FRyxPrint->GetSettings();
    FRyxPrint->Init();
    FRyxPrint->ScaleX = FRyxPrint->ScaleY = 1.0;
    // The page lines are worked out afresh for the new paper.
    if (RyxGrid1->GetShowPagesLine()) {
        RyxGrid1->SetShowPagesLine(false);
        RyxGrid1->SetShowPagesLine(true);
    }
    UpdateReportProperty();
    FModified = true;
}

void TfrmDesign::menInsertOleClick(TObject*) {
    if (!HasCurrentCell()) {
        MessageBox(SNeedSelectACell(), SErrorCaption(), MB_ICONINFORMATION);
        return;
    }
    // A cancelled dialog inserts nothing, and so changes nothing.
    if (RyxGrid1->InsertOleObject(RyxGrid1->GetRealRow(), RyxGrid1->GetRealCol(), WideString(), true))
        SetModifiedTrue();
}

void TfrmDesign::menDeleteOleClick(TObject*) {
    const Integer i = RyxGrid1->ActivedOleObject2();
    if (i != -1) RyxGrid1->DeleteOleObject(i);
}

}  // namespace tarvex
