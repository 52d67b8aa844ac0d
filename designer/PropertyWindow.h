// The Cell Designer's floating property window: a sizeable tool window owned by the designer
// form, with a box naming the object being edited and four tabs of inspectors (cell,
// column, grid and report). Its place and size are kept in the machine's settings store.
#pragma once

#include "PropertyGrid.h"
#include "../platform/vcl/Containers.h"
#include "../platform/vcl/Forms.h"
#include "../platform/vcl/StdCtrls.h"

namespace tarvex {

class TfrmInspForm : public TForm {
public:
    // ParentHandle: the window the tool window belongs to (kept above it, minimised with it).
    TfrmInspForm(TComponent* AOwner, HWND ParentHandle);
    ~TfrmInspForm() override;

    TInspector* GetGridInspector() const { return FGridInspector; }
    TInspector* GetCellInspector() const { return FCellInspector; }
    TInspector* GetColumnInspector() const { return FColumnInspector; }
    TInspector* GetReportInspector() const { return FReportInspector; }
    // The inspector of the page shown.
    TInspector* ActiveInspector() const;

    // Takes the keyboard, on the value of the row chosen in the page shown; F4 gives it back to
    // the window it belongs to.
    void TakeKeyboard();

    // Writes the window's place and size; silent when the store cannot be written.
    void SaveLayout();
    // Reads them back (a value missing keeps the current one) and keeps the window on the screen.
    void Localize();

    TPanel* pnlClient = nullptr;
    TPageControl* PageControl1 = nullptr;
    TTabSheet *TabCell = nullptr, *TabColumn = nullptr, *TabGrid = nullptr, *TabReport = nullptr;
    TComboBox* cbbObject = nullptr;

protected:
    void CreateParams(TCreateParams& Params) override;
    // Shown, it leaves the keyboard on the design: the person goes to it with a click.
    void CMShowingChanged(TMessage& Message) override;

private:
    void FormResize(TObject* Sender);
    void FormWheel(bool Down, bool& Handled);
    HWND FParentHandle;
    TInspector *FGridInspector = nullptr, *FCellInspector = nullptr, *FColumnInspector = nullptr,
               *FReportInspector = nullptr;
};

}  // namespace tarvex
