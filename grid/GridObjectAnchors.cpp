// The grid's side of the objects placed on it: what the objects ask of the grid (the cell an
// object is anchored to, placing it there, taking it in as a child), and the grid's handling
// of children that arrive and leave on their own.
#include "../cells/CellInfo.h"
#include "../columns/InnerPanel.h"
#include "GridObjectHost.h"
#include "GridObjectsLink.h"
#include "InplaceEditorList.h"
#include "InplaceMemo.h"
#include "InplaceRichEdit.h"
#include "ObjectAnchor.h"
#include "RyxGrid.h"
#include "../platform/rtl/Restore.h"
#include "../platform/user/User.h"
#include "../richtext/RichEditPool.h"

namespace tarvex {

// --- Anchors --------------------------------------------------------------------------------
TRect TCustomRyxGrid::AnchorRect(Integer ARow, Integer ACol) const {
    if (TCellInfo* c = PeekCell(ARow, ACol)) return c->GetRect();
    return GetCellRect(ARow, ACol);
}

void TCustomRyxGrid::TObjectHost::AnchorAtPoint(TPoint P, TObjectAnchor& Anchor) {
    Integer r, c;
    G.InternalCellFromPoint(P, r, c);
    if (G.ErrorRowCol(r, c)) {
        Anchor.Row = Anchor.Col = -1;
        return;
    }
    const TRect cell = G.AnchorRect(r, c);
    Anchor.Row = r;
    Anchor.Col = c;
    Anchor.X = P.X - cell.Left;
    Anchor.Y = P.Y - cell.Top;
}

void TCustomRyxGrid::TObjectHost::PlaceObject(TWinControl* Object, TObjectAnchor& Anchor) {
    if (G.ErrorRowCol(Anchor.Row, Anchor.Col)) {
        TObjectAnchor found = Anchor;
        AnchorAtPoint(Point(Object->GetLeft(), Object->GetTop()), found);
        // Over no cell and with no anchor: the object stays where it is.
        if (found.Row < 0) return;
        Anchor = found;
    }
    const TRect cell = G.AnchorRect(Anchor.Row, Anchor.Col);
    const TPoint target = Point(cell.Left + Anchor.X, cell.Top + Anchor.Y);
    const bool moved = target.X != Object->GetLeft() || target.Y != Object->GetTop();
    if (moved) Object->Invalidate();
    {
        TFlagScope updating(Anchor.Updating);
        const UINT show = Object->GetVisible() ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
        SetWindowPos(Object->GetHandle(), HWND_BOTTOM, target.X, target.Y, 0, 0, SWP_NOSIZE | SWP_NOREDRAW | show);
    }
    if (moved) Object->Invalidate();
}

void TCustomRyxGrid::TObjectHost::AdoptObject(TWinControl* Object, TObjectAnchor& Anchor, bool SetParentToGrid) {
    TFlagScope updating(Anchor.Updating);
    TFlagScope inserting(G.FInserting);
    if (SetParentToGrid) Object->SetParent(&G);
    PlaceObject(Object, Anchor);
}

void TCustomRyxGrid::TObjectHost::AdoptChild(TWinControl* Object) {
    TFlagScope inserting(G.FInserting);
    Object->SetParent(&G);
}

void TCustomRyxGrid::TObjectHost::LeaveCellForObject() {
    G.RestoreFocus();
    G.SetRow(-1);
    ControlChange();
}

void TCustomRyxGrid::TObjectHost::TakeFocusFrom(TControl* Control) {
    auto* win = dynamic_cast<TWinControl*>(Control);
    if (win && win->HandleAllocated() && win->Focused() && CanFocusControl(&G)) G.SetFocus();
}

bool TCustomRyxGrid::TObjectHost::ValidateName(TComponent* AComponent, const WideString& AName) {
    for (TComponent* c = AComponent; c; c = c->GetOwner())
        if (c->FindComponent(AName)) return true;
    return false;
}

void TCustomRyxGrid::TObjectHost::ControlChange() {
    if (G.FLeftPanel) G.FLeftPanel->BringToFront();
    if (G.FTopPanel) G.FTopPanel->BringToFront();
}

// --- Children arriving and leaving ------------------------------------------------------------
bool TCustomRyxGrid::TObjectHost::IsOwnChild(TControl* Control) const {
    if (dynamic_cast<TInnerPanel*>(Control)) return true;
    if (G.FObjects && G.FObjects->IsChartControl(Control)) return true;
    for (TEditControlType k : {ectEdit, ectRichEdit, ectMemo})
        if (Control == G.FEditors.EditorControl(k)) return true;
    if (auto* pooled = dynamic_cast<TPooledRichEdit*>(Control)) return pooled->GetSelfCreate();
    return false;
}

void TCustomRyxGrid::CMControlChange(TMessage& Message) {
    TCustomControl::CMControlChange(Message);
    const TComponentState s = GetComponentState();
    if (s.Contains(csDestroying) || s.Contains(csDesigning)) return;
    auto* control = reinterpret_cast<TControl*>(Message.WParam);
    if (!control) return;
    if (Message.LParam) {
        auto* win = dynamic_cast<TWinControl*>(control);
        if (win && !FInserting && !ObjectHost().IsOwnChild(win)) AddControl(win);
        ObjectHost().ControlChange();
        return;
    }
    // A control on its way out may be half destroyed already: only its identity and its
    // component state are asked for.
    ObjectHost().TakeFocusFrom(control);
    if (FObjects) FObjects->ForgetPlacedObject(control, false);
}

}  // namespace tarvex
