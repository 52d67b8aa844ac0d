// What the grid knows of the objects placed on it (OLE objects, user controls, charts): the
// little its own work needs of them. The objects are made by embedded/, the first time one of
// the grid's object members there is called (a child control arriving included), and link
// themselves to the grid; a grid that never had one has no link and nothing to move or draw.
#pragma once

#include "RyxGrid.h"

namespace tarvex {

class TGridObjectsLink {
public:
    virtual ~TGridObjectsLink() = default;
    // Every object put back at its cell plus its offset.
    virtual void UpdateControlPos() = 0;
    // Ends the activation in place of the OLE objects; true when one was active.
    virtual bool DeactivateObjectsInPlace() = 0;
    // A control that left the grid or is being destroyed loses its entry; with InvalidateArea
    // the grid repaints where it was.
    virtual void ForgetPlacedObject(TControl* Control, bool InvalidateArea) = 0;
    // Frees the OLE objects, then the user controls' wrappers, then the charts.
    virtual void ClearObjects() = 0;
    // The objects over a region of the grid, drawn on Canvas.
    virtual void Draw(TCanvas* Canvas, const TCustomRyxGrid::TPlacedObjectsDrawing& How) const = 0;
};

}  // namespace tarvex
