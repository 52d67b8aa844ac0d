// How a grid reaches the Cell Designer without knowing it: the designer's library registers a
// factory here, and DesignCells asks it for a designer window, copies itself into the window's
// grid, runs it and takes the design back.
#pragma once

#include <functional>
#include <memory>

#include "../platform/rtl/Strings.h"

namespace tarvex {

class TCustomRyxGrid;

/// A Cell Designer as the grid sees it: `TCustomRyxGrid::DesignCells()` gets one from the
/// registered factory, fills its grid, runs it and takes the design back. A program calls
/// `InstallCellDesigner()` (designer/CellDesigner.h) to register the library's own, or
/// RegisterCellDesigner() with a designer of its own that implements this.
class ICellDesigner {
public:
    /// Frees the designer and its windows.
    virtual ~ICellDesigner() = default;
    /// Apply-back mode: true when OK is to give the design back to the calling grid (the
    /// designer then shows its OK command); false when the design is only saved to its file.
    virtual void SetInternalDesign(bool Value) = 0;
    /// The grid file the designer saves to (and that DesignCells loaded, when not in apply-back
    /// mode); empty for none.
    virtual void SetFileName(const WideString& Value) = 0;
    /// The designer's own grid, the one the user edits: DesignCells copies the calling grid
    /// into it before ShowDesigner() and back from it after OK.
    virtual TCustomRyxGrid* GetDesignGrid() = 0;
    /// Runs the designer modally. \return mrOk when the user confirmed, another mr... value
    /// (mrCancel) otherwise.
    virtual int ShowDesigner() = 0;
};

/// Makes a new designer each time DesignCells opens one.
using TCellDesignerFactory = std::function<std::unique_ptr<ICellDesigner>()>;

/// Registers the factory DesignCells uses, in place of any before; an empty one unregisters.
/// Without one, DesignCells answers false and opens nothing.
void RegisterCellDesigner(TCellDesignerFactory Factory);
/// The factory registered by RegisterCellDesigner(); empty when none is.
const TCellDesignerFactory& CellDesignerFactory();

}  // namespace tarvex
