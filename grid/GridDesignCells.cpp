// The way into the Cell Designer: the grid copies itself into the designer's grid, runs it
// and, on OK, takes the design back. The designer is found through the factory its library
// registers, so the grid knows nothing of it.
#include "CellDesignerHost.h"
#include "GridBinding.h"
#include "GridDataLink.h"
#include "GridExchangePart.h"
#include "GridRecordSteps.h"
#include "RyxGrid.h"
#include "../platform/db/DataSet.h"
#include "../platform/db/DataSource.h"
#include "../platform/rtl/Files.h"
#include "../platform/rtl/Restore.h"
#include "../platform/vcl/Forms.h"

namespace tarvex {

namespace {

TCellDesignerFactory& Factory() {
    static TCellDesignerFactory factory;
    return factory;
}

// A grid bound to an open dataset with records keeps those rows in the dataset: only its
// title and footer rows travel.
bool SavesAllRows(const TCustomRyxGrid* Grid) {
    TDataSource* source = Grid->GetDataSource();
    TDataSet* set = source ? source->GetDataSet() : nullptr;
    return !(set && set->GetActive() && set->GetRecordCount() > 0);
}

}  // namespace

void RegisterCellDesigner(TCellDesignerFactory Value) { Factory() = std::move(Value); }

const TCellDesignerFactory& CellDesignerFactory() { return Factory(); }

/// \details The cells are handed to the designer and given back on OK when InternalDesign; otherwise it opens on the
/// grid data file AFileName. True when the user confirmed; false when no designer is registered.
bool TCustomRyxGrid::DesignCells(bool InternalDesign, const WideString& AFileName) {
    if (!Factory()) return false;
    HideEditor();
    std::unique_ptr<ICellDesigner> designer = Factory()();
    designer->SetInternalDesign(InternalDesign);
    designer->SetFileName(AFileName);
    TCustomRyxGrid* design = designer->GetDesignGrid();
    design->SetDesigning(true);
    design->SetImages(FImages);
    if (!InternalDesign && !AFileName.empty() && FileExists(AFileName)) {
        design->LoadFromFile(AFileName);
    } else {
        design->Clear();
        // Read as it is made: the grid is never held a third time as a whole body. The cells
        // the design never reads stay this grid's, lent to it.
        design->ExchangePart().BorrowFromGrid(this, SavesAllRows(this));
        TDataSource* body = GetDataSource();
        TDataSource* master = GetMasterDataSource();
        if (body && body->GetDataSet()) design->SetDataSource(body);
        if (master && master->GetDataSet()) design->SetMasterDataSource(master);
        design->UpdateFormula(false);
    }
    if (designer->ShowDesigner() != mrOk) return false;
    if (InternalDesign && HandleAllocated()) {
        {
            // Loading refuses while rows come from a dataset: the source is away meanwhile.
            TDataSource* source = TRecordSteps(*this).ExchangeDataSource(nullptr);
            TOnExit restore([&] { TRecordSteps(*this).ExchangeDataSource(source); });
            // The designer's grid is done with: its cells' room serves the grid's new ones.
            ExchangePart().LoadFromGrid(design, SavesAllRows(design), true);
        }
        {
            ++FUpdateCount;
            TOnExit settle([this] { --FUpdateCount; });
            UpdateFields();
        }
        TDataSource* body = GetDataSource();
        if (body && body->GetDataSet() && body->GetDataSet()->GetActive()) Binding().LinkActive(GetDataLink(), true);
    }
    return true;
}

}  // namespace tarvex
