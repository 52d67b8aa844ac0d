// The print preview: one page of a report or of a composite report at a chosen view scale,
// with page turning, the view-scale menu and magnifier, the reports' print zoom, and
// printing. Each page is composed by the report into a metafile and played from there.
#pragma once

#include "../controls/RyxFlatCombo.h"
#include "../controls/RyxFlatEdit.h"
#include "../platform/vcl/Edit.h"
#include "../platform/vcl/ExtCtrls.h"
#include "../platform/vcl/ScrollBars.h"
#include "../platform/vcl/Forms.h"
#include "../platform/vcl/Menus.h"
#include "../platform/vcl/StdCtrls.h"
#include "../platform/vcl/Timer.h"

namespace tarvex {

class TRyxPrint;
class TRyxCompositePrint;
class TfrmRyxPreview;

/// The page of the preview: one page of the report at the preview's view scale.
class TPagePaint : public TCustomControl {
public:
    explicit TPagePaint(TComponent* AOwner);
    Integer GetPageNo() const { return FPageNo; }
    /// Stores the page and, unless the form is still being shown, paints at once.
    void SetPageNo(Integer Value);
    Integer GetOffX() const { return FOffx; }
    Integer GetOffY() const { return FOffy; }
    /// Moves the pixels already shown by the difference and paints only the uncovered strip.
    void SetOffX(Integer Value);
    void SetOffY(Integer Value);
    /// Where the sheet lies on the panel now.
    TRect SheetRect();

    TfrmRyxPreview* FPreview = nullptr;
    Integer FViewWidth = 0, FViewHeight = 0;
    bool FCanPaint = true;
    bool FShowing = true;

protected:
    void Paint() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void WMGetDlgCode(TWMGetDlgCode& Message) override;

private:
    Integer FOffx = 0, FOffy = 0;
    Integer FPageNo = 1;
    bool FDown = false;
    TPoint FDownPoint{}, FDownPos{};
};

/// The print preview window that `TRyxPrint::ShowReport()` and `TRyxCompositePrint` open: page
/// turning, view scale, magnifier, print zoom, page setup and printing, with the system's
/// Chinese captions. Modal unless the report says otherwise (`SetModalPreview(false)`); the
/// report it shows stays the program's.
class TfrmRyxPreview : public TForm {
public:
    explicit TfrmRyxPreview(TComponent* AOwner);
    ~TfrmRyxPreview() override;

    void SetReport(TRyxPrint* Report);
    TRyxPrint* GetReport() const { return FReport; }
    void SetCompositeReport(TRyxCompositePrint* Report);
    TRyxCompositePrint* GetCompositeReport() const { return FCompositeReport; }
    /// The report that holds the page: the bound one, or the composite's member.
    TRyxPrint* GetPrint(Integer Page);
    Integer GetPageCount();
    /// Sets a page up and shows it; pages out of range are ignored.
    void SetPageNo(Integer Page);
    Integer GetPageNo() const { return FPaintBox->GetPageNo(); }

    /// The view-scale menu's item with that tag: a percentage, 1 the page width, 2 the page.
    void ApplyScale(Integer Tag);
    /// The print zoom of the zoom box's text, on Enter or a choice.
    void ZoomSelect();
    void FirstPage();
    void PriorPage();
    void NextPage();
    void LastPage();
    /// The page typed in the page box.
    void GoPage();
    /// The print dialog, then the print.
    void PrintClick();
    /// The page-setup dialog; its choices go into every report on show.
    void PageSetupClick();
    void MagnifierClick();

    /// The scroll bars' positions, clamped; the page follows.
    void SetHPosition(int Value) { HScrollBar->SetPosition(Value); }
    void SetVPosition(int Value) { VScrollBar->SetPosition(Value); }

    TSpeedButton *btnZoom = nullptr, *btnZoomFlag = nullptr, *btnPrint = nullptr, *btnPageSetup = nullptr,
                 *btnFirst = nullptr, *btnPrior = nullptr, *btnNext = nullptr, *btnLast = nullptr, *btnGo = nullptr,
                 *btnExit = nullptr;
    TRyxFlatComboBox* FZoomCombo = nullptr;  ///< the print zoom: typed, or chosen from its list
    TRyxFlatEdit* FedtPage = nullptr;
    TLabel* lblPage = nullptr;
    TBevel* Bevel1 = nullptr;  ///< frames the page label
    /// Right of the page the vertical bar with the page-turning buttons under it; under the
    /// page the page label and the horizontal bar.
    TScrollBar *HScrollBar = nullptr, *VScrollBar = nullptr;
    TSpeedButton *PgUp = nullptr, *PgDown = nullptr;
    TPopupMenu* ScaleMenu = nullptr;
    TTimer* WheelTimer = nullptr;
    TPagePaint* FPaintBox = nullptr;
    HCURSOR ZoomInHandle = nullptr, ZoomOutHandle = nullptr;  ///< the screen's cursors 100 and 101
    double Scale = 1.0;
    bool Updating = false;
    Integer PageCount = 0;
    bool FWheeled = false;

protected:
    void DoShow() override;
    void DoClose(TCloseAction& Action) override;
    void Resize() override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    /// Esc closes the preview, as its exit button does.
    void CMDialogKey(TMessage& Message) override;

private:
    TMenuItem* ScaleItem(Integer Tag) const;
    /// The bound report, or each member of the composite one.
    void ForEachReport(const std::function<void(TRyxPrint*)>& Action);
    /// The scroll ranges of the page at the panel's present size.
    void SetRanges();
    void ZoomKeyPress(TObject* Sender, WideChar& Key);
    void PageKeyPress(TObject* Sender, WideChar& Key);
    TRyxCompositePrint* FCompositeReport = nullptr;
    TRyxPrint* FReport = nullptr;
};

}  // namespace tarvex
