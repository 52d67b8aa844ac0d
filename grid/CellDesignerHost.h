// How a grid reaches the Cell Designer without knowing it: the designer's library registers a
// factory here, and DesignCells asks it for a designer window, copies itself into the window's
// grid, runs it and takes the design back.
#pragma once

#include <functional>
#include <memory>

#include "../platform/rtl/Strings.h"

namespace tarvex {

class TCustomRyxGrid;

/// A Cell Designer as the grid sees it; `InstallCellDesigner()` (designer/CellDesigner.h)
/// registers the library's own.
class ICellDesigner {
public:
    virtual ~ICellDesigner() = default;
    virtual void SetInternalDesign(bool Value) = 0;
    virtual void SetFileName(const WideString& Value) = 0;
    /// The grid the designer edits.
    virtual TCustomRyxGrid* GetDesignGrid() = 0;
    /// Runs the designer modally: mrOk when the user confirmed.
    virtual int ShowDesigner() = 0;
};

using TCellDesignerFactory = std::function<std::unique_ptr<ICellDesigner>()>;

/// The factory DesignCells uses; none registered makes DesignCells answer False.
void RegisterCellDesigner(TCellDesignerFactory Factory);
const TCellDesignerFactory& CellDesignerFactory();

}  // namespace tarvex
