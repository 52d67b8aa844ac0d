// What the objects placed on the grid ask of it (GridObjectAnchors.cpp): the anchor of a client
// point, placing an object at its anchor, taking one in as a child, taking the focus from one
// that goes, leaving the current cell when an object is clicked; and which children are the
// grid's own. Made on the spot over the grid (ObjectHost()), holding nothing of its own; its
// callers are the grid and the placed objects in embedded/.
#pragma once

#include "RyxGrid.h"

namespace tarvex {

class TCustomRyxGrid::TObjectHost {
public:
    explicit TObjectHost(TCustomRyxGrid& Grid) : G(Grid) {}

    // A child taken in (placed, or only made a child) is never counted as a user control.
    void AnchorAtPoint(TPoint P, TObjectAnchor& Anchor);
    void PlaceObject(TWinControl* Object, TObjectAnchor& Anchor);
    void AdoptObject(TWinControl* Object, TObjectAnchor& Anchor, bool SetParentToGrid);
    void AdoptChild(TWinControl* Object);
    void TakeFocusFrom(TControl* Control);
    void LeaveCellForObject();
    /// A click on the grid ends the activation in place of its objects; true when one was active
    /// (GridCreate.cpp).
    bool DeactivateObjectsInPlace();
    /// The title panels brought to the front.
    void ControlChange();
    /// True when AComponent or one of its owners has a component of that name.
    static bool ValidateName(TComponent* AComponent, const WideString& AName);
    /// The grid's own children (title panels, chart controls, editors), never user controls.
    bool IsOwnChild(TControl* Control) const;

private:
    TCustomRyxGrid& G;
};

inline TCustomRyxGrid::TObjectHost TCustomRyxGrid::ObjectHost() { return TObjectHost(*this); }

}  // namespace tarvex
