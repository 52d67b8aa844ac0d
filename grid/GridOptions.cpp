// The option set and its side effects, the grid types and the switch between a form
// sheet with page margins and a worksheet with title panels, and the small setters of
// the title sizes, colours, border, image list and hidden-data flag.
#include <algorithm>

#include "../columns/InnerPanel.h"
#include "GridRepaintRequests.h"
#include "GridSelecting.h"
#include "GridSizing.h"
#include "RyxGrid.h"
#include "../platform/vcl/ImgList.h"

namespace tarvex {

Integer TCustomRyxGrid::GetShadowWidth() const {
    // The shadow takes 3 pixels only on a gtInvoice grid with agoShadow set; the other grid types
    // get 0 even while the option is in the set.
    return FGridType == gtInvoice && FOptions.Contains(agoShadow) ? 3 : 0;
}

/// \details A grouped grid never takes agoShowFilter.
void TCustomRyxGrid::SetOptions(TRyxGridOptions Value) {
    TRyxGridOptions nw = Value;
    // Dropped before the comparison below, so asking a grouped grid for agoShowFilter and nothing
    // else new returns without side effects.
    if (GetGrouped()) nw.Exclude(agoShowFilter);
    if (nw == FOptions) return;
    HideEditor();
    const TRyxGridOptions old = FOptions;
    // The options that differ either way: from {agoEditing, agoShadow} to {agoShadow, agoSorting}
    // this gives {agoEditing, agoSorting}. The tests on it below therefore run both when an option
    // is turned on and when it is turned off.
    const TRyxGridOptions changed = (old - nw) + (nw - old);
    FOptions = nw;
    bool repaint = false;
    if (changed.Contains(agoShadow)) {
        // The sheet goes back to its unscrolled place before it is measured again: with both
        // positions at 0 the offsets equal the spaces. The placed objects follow last, since they
        // are put back relative to their cells.
        SetPosition(0, sbHorizontal);
        SetPosition(0, sbVertical);
        FLeftOff = FLeftSpace;
        FTopOff = FTopSpace;
        TSizing::SetWidthHeight(*this);
        CalViewRegion();
        repaint = true;
        UpdateControlPos();
    }
    if (changed.Contains(agoShowColIndex)) TRepaintRequests::UpdatePanel(*this, 2);
    if (changed.Contains(agoShowExcelTitle)) {
        if (nw.Contains(agoShowExcelTitle)) {
            FTitleWidth = 40;
            FTitleHeight = 20;
        } else {
            FTitleWidth = 0;
            FTitleHeight = 0;
        }
        // Does nothing on a gtInvoice grid, where the new title sizes are only stored until
        // SetGridType reads them on a switch to gtExcel or gtGrid.
        TSizing::ChangeTitleWH(*this);
    }
    if (changed.Contains(agoEditing) && GetEditorMode()) HideEditor();
    if (changed.Contains(agoShowFilter)) TRepaintRequests::UpdatePanel(*this, 2);
    if (changed.Contains(agoSorting)) TRepaintRequests::UpdatePanel(*this, 2);
    if (changed.Contains(agoRowSelect)) {
        RestoreFocus();
        ClearSelection();
        TSelecting::SelectRow(*this);
        repaint = true;
    }
    if (changed.Contains(agoShowHintSymbol)) repaint = true;
    // Only turning the option on recalculates; turning it off leaves the results as they are.
    if (nw.Contains(agoAutoCalFormula) && !old.Contains(agoAutoCalFormula)) {
        UpdateFormula(false);
        repaint = true;
    }
    if (nw.Contains(agoAlwaysShowButton) || old.Contains(agoAlwaysShowButton)) repaint = true;
    if (repaint) Invalidate();
}

/// \details Leaving gtInvoice drops the page margins; going back to it sets 30-pixel margins and 10-pixel spaces.
void TCustomRyxGrid::SetGridType(TGridType Value) {
    if (Value == FGridType) return;
    const TGridType old = FGridType;
    FGridType = Value;
    FLeftOff = 0;
    FTopOff = 0;
    SetPosition(0, sbHorizontal);
    SetPosition(0, sbVertical);
    if (Value == gtExcel || Value == gtGrid) {
        // Only a switch from gtInvoice resets the colour; between gtExcel and gtGrid a colour set
        // through SetBackColor stays.
        if (old == gtInvoice) FBackColor = 0xFFFFFF;
        FLeftMargin = FTopMargin = FRightMargin = FBottomMargin = 0;
        FPhyLeftMargin = FPhyTopMargin = FPhyRightMargin = FPhyBottomMargin = 0;
        // The left and top spaces are the room for the title panels: titles of 40 by 20 give
        // offsets of 40 and 20.
        FLeftSpace = FTitleWidth;
        FRightSpace = 0;
        FTopSpace = FTitleHeight;
        FBottomSpace = 0;
        FLeftOff = FLeftSpace;
        FTopOff = FTopSpace;
        // Made on the first switch to a titled type and kept from then on. SetParent brings the
        // panel in through CMControlChange, where IsOwnChild recognises a TInnerPanel and keeps it
        // from becoming a user control.
        if (!FLeftPanel) {
            FLeftPanel = new TInnerPanel(this, ptRowTitles);
            FLeftPanel->SetParent(this);
        }
        // The row titles start below the column titles, which span the full width: a client height
        // of 500 with a title height of 20 leaves 480.
        FLeftPanel->SetBounds(0, FTitleHeight, FTitleWidth, GetClientHeight() - FTitleHeight);
        if (!FTopPanel) {
            FTopPanel = new TInnerPanel(this, ptColumnTitles);
            FTopPanel->SetParent(this);
        }
        FTopPanel->SetBounds(0, 0, GetClientWidth(), FTitleHeight);
    } else {
        if (old == gtExcel || old == gtGrid) {
            FBackColor = clAppWorkSpace;
            FLeftMargin = FTopMargin = FRightMargin = FBottomMargin = 30;
            FPhyLeftMargin = FPhyRightMargin = PixelToPhyWidth(30);
            FPhyTopMargin = FPhyBottomMargin = PixelToPhyHeight(30);
            FLeftSpace = FTopSpace = FRightSpace = FBottomSpace = 10;
        }
        FTopOff = FTopSpace;
        FLeftOff = FLeftSpace;
        // The panels are collapsed, not freed, so both pointers stay set and a later switch back
        // reuses them.
        if (FLeftPanel) FLeftPanel->SetWidth(0);
        if (FTopPanel) FTopPanel->SetWidth(0);
    }
    TSizing::ResizeSheet(*this, true, true);
    UpdateTitlePanelSize();
    CalViewRegion();
    Invalidate();
    UpdateControlPos();
}

void TCustomRyxGrid::SetTitleHeight(Integer Value) {
    // Clamped before the comparison, so -5 on a height of 0 changes nothing. A later change of
    // agoShowExcelTitle overwrites the height with 20 or 0.
    Value = std::max(Value, 0);
    if (Value == FTitleHeight) return;
    FTitleHeight = Value;
    TSizing::ChangeTitleWH(*this);
}

void TCustomRyxGrid::SetTitleWidth(Integer Value) {
    Value = std::max(Value, 0);
    if (Value == FTitleWidth) return;
    FTitleWidth = Value;
    TSizing::ChangeTitleWH(*this);
}

void TCustomRyxGrid::TSizing::ChangeTitleWH(TCustomRyxGrid& G) {
    // A gtInvoice sheet keeps its own margins and spaces, and its collapsed panels must not be
    // widened here.
    if (G.FGridType == gtInvoice) return;
    G.FLeftSpace = G.FTitleWidth;
    G.FRightSpace = 0;
    G.FTopSpace = G.FTitleHeight;
    G.FBottomSpace = 0;
    G.FLeftOff = G.FLeftSpace;
    G.FTopOff = G.FTopSpace;
    G.SetPosition(0, sbHorizontal);
    G.SetPosition(0, sbVertical);
    // Each panel reaches one pixel past its title space: a title width of 40 gives a panel 41
    // wide.
    if (G.FLeftPanel)
        G.FLeftPanel->SetBounds(G.FLeftPanel->GetLeft(), G.FTitleHeight, G.FTitleWidth + 1,
                                G.GetClientHeight() - G.FTitleHeight);
    if (G.FTopPanel) G.FTopPanel->SetBounds(0, 0, G.GetClientWidth(), G.FTitleHeight + 1);
    TSizing::ResizeSheet(G, false, false);
    G.UpdateTitlePanelSize();
    G.CalViewRegion();
    G.Invalidate();
}

void TCustomRyxGrid::SetTitleLineColor(TColor Value) {
    if (Value == FTitleLineColor) return;
    FTitleLineColor = Value;
    // Inside an update only the colour is stored; no panel repaint is requested here.
    if (FUpdateCount == 0) {
        TRepaintRequests::UpdatePanel(*this, 1);
        TRepaintRequests::UpdatePanel(*this, 2);
    }
}

void TCustomRyxGrid::SetBackColor(TColor Value) {
    if (Value == FBackColor) return;
    FBackColor = Value;
    Invalidate();
}

void TCustomRyxGrid::SetBorderStyle(TFormBorderStyle Value) {
    if (Value == FBorderStyle) return;
    FBorderStyle = Value;
    if (HandleAllocated()) RecreateWnd();
}

void TCustomRyxGrid::SetScrollBars(TScrollStyle Value) {
    if (Value == FScrollBars) return;
    FScrollBars = Value;
    if (!HandleAllocated()) return;
    {
        // Both scroll positions go to the start while the old window still exists to take the
        // messages. The inner scope ends the bracket before the window is recreated.
        TUpdateBracket bracket(this);
        SendMessage(FHandle, WM_VSCROLL, SB_TOP, 0);
        SendMessage(FHandle, WM_HSCROLL, SB_TOP, 0);
    }
    RecreateWnd();
}

void TCustomRyxGrid::SetImages(TCustomImageList* Value) {
    // The old list must let go of the change link before the pointer is overwritten, or it would
    // go on reporting its changes to this grid. Nil is accepted and just detaches.
    if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
    FImages = Value;
    if (FImages) {
        FImages->RegisterChanges(FImageChangeLink.get());
        // Asks the list to notify the grid when it is destroyed, as the grid holds only a plain
        // pointer to it.
        FImages->FreeNotification(this);
    }
    Invalidate();
}

void TCustomRyxGrid::ImageListChange(TObject* Sender) {
    if (Sender == FImages) Invalidate();
}

void TCustomRyxGrid::SetIncludeHiddenData(bool Value) {
    if (Value == FIncludeHiddenData) return;
    FIncludeHiddenData = Value;
    UpdateFormula(false);
}

}  // namespace tarvex
