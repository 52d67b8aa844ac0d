// The graphic content of a printed position: a check box, radio buttons, or a picture from
// the cell, its column, the bound data field or the grid's image list. The grid's cell
// painter places, stretches and tiles a picture on the page through the paper device.
#include <algorithm>
#include <memory>

#include "../cells/CellInfo.h"
#include "../cells/RyxStrings.h"
#include "../columns/RyxColumn.h"
#include "../platform/vcl/ClipGuard.h"
#include "../grid/RyxGrid.h"
#include "../grid/TextOutput.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/user/Paint.h"
#include "../platform/vcl/ImgList.h"
#include "../platform/vcl/Pictures.h"
#include "PaperCellDevice.h"
#include "RyxPrint.h"

namespace tarvex {

namespace {

Integer Rha(double V) { return Integer(RoundHalfAway(V)); }

// A box of Width x Height placed in Area by the graphic alignments.
TRect Place(const TRect& Area, Integer Width, Integer Height, TAlignment H, TVerAlignment V) {
    TRect b = Area;
    if (H == taRightJustify) b.Left = Area.Right - Width;
    else if (H == taCenter) b.Left = Area.Left + (Area.Right - Area.Left - Width) / 2;
    if (V == vtaBottom) b.Top = Area.Bottom - Height;
    else if (V == vtaCenter) b.Top = Area.Top + (Area.Bottom - Area.Top - Height) / 2;
    b.Right = b.Left + Width;
    b.Bottom = b.Top + Height;
    return b;
}

}  // namespace

void TRyxPrint::DrawCheckBox(HDC DC, const TRect& Rect, Integer State, bool Enabled, bool Flat, bool Down,
                             bool FaceFrame) {
    TCustomRyxGrid::DrawCheckFrame(DC, Rect, State, Enabled, Flat, Down, FaceFrame);
}

void TRyxPrint::DrawRadioButton(TCanvas* Canvas, const TRect& R, TRyxStrings* Items, Integer ItemIndex,
                                double AScaleX, double AScaleY) {
    if (!Canvas || !Items || Items->GetCount() == 0) return;
    auto z = [this](Integer N, double S) { return Rha(FPrintZoom * N * S / 100.0); };
    const Integer th = CanvasTextHeight(Canvas, u"Wg");
    const Integer count = Items->GetCount();
    Integer need = z(-6, AScaleX);
    for (Integer i = 0; i < count; ++i) need += z(18, AScaleX) + CanvasTextWidth(Canvas, Items->Get(i));
    const Integer raise = (th - z(11, AScaleY)) / 2;
    TRect box{R.Left, R.Top, R.Left, R.Top};
    auto item = [&](Integer I) {
        TRect b = box;
        DrawFrameControl(Canvas->GetHandle(), &b, DFC_BUTTON, DFCS_BUTTONRADIO | (I == ItemIndex ? DFCS_CHECKED : 0));
        Canvas->GetBrush()->SetStyle(bsClear);
        CanvasTextOut(Canvas, box.Right + z(3, AScaleX), box.Top - raise, Items->Get(I));
    };
    if (R.Right - R.Left >= need) {
        box.Bottom = R.Top + z(12, AScaleY);
        for (Integer i = 0; i < count; ++i) {
            box.Right = box.Left + z(12, AScaleX);
            item(i);
            box.Left = box.Right + z(3, AScaleX) + CanvasTextWidth(Canvas, Items->Get(i)) + z(3, AScaleX);
        }
        return;
    }
    Integer widest = 0;
    for (Integer i = 0; i < count; ++i) {
        widest = std::max(widest, CanvasTextWidth(Canvas, Items->Get(i)));
        box.Right = box.Left + z(12, AScaleX);
        box.Bottom = box.Top + z(12, AScaleY);
        item(i);
        if (R.Bottom > box.Top + th + z(3, AScaleY) - raise + th) {
            box.Top += th + z(3, AScaleY);
        } else {
            box.Top = R.Top;
            box.Left += z(18, AScaleX) + widest;
            widest = 0;
        }
    }
}

bool TRyxPrint::DrawGraphic(TCanvas* Canvas, TCellInfo* Cell, Integer SrcX, Integer SrcY, Integer DstX, Integer DstY,
                            double AScaleX, double AScaleY) {
    TCustomRyxGrid* g = FRyxGrid;
    if (!g || !Canvas || !Cell) return false;
    TRect r = Cell->GetPrintRect();
    if (r.IsEmpty()) return false;
    r = {r.Left - SrcX, r.Top - SrcY, r.Right - SrcX, r.Bottom - SrcY};
    const Integer row = Cell->GetRow(), col = Cell->GetCol();
    TPrintCellData* d = FCellData.get();
    const TRect ir{r.Left + Integer(ZoomValue(CellGraphicLMargin(row, col, d))),
                   r.Top + Integer(ZoomValue(CellGraphicTMargin(row, col, d))),
                   r.Right - Integer(ZoomValue(CellGraphicRMargin(row, col, d))),
                   r.Bottom - Integer(ZoomValue(CellGraphicBMargin(row, col, d)))};
    switch (Cell->GetCellType()) {
        case ctCheckBox: {
            const Integer s = Integer(ZoomValue(11));
            const TRect b = Place(ir, s, s, CellGraphicHorAlign(row, col, d), CellGraphicVerAlign(row, col, d));
            DrawCheckBox(Canvas->GetHandle(), PrintMapRect(b, DstX, DstY, AScaleX, AScaleY), Cell->GetChecked() ? 1 : 0,
                         true, true, false, false);
            return false;
        }
        case ctRadioButton: {
            TRyxStrings* items = Cell->GetItems();
            if (!items || items->GetCount() == 0) return false;
            const TRect device = PrintMapRect(ir, DstX, DstY, AScaleX, AScaleY);
            TClipGuard clip(Canvas, device);
            AssignFont(Canvas, Cell->ShownFont(), d);
            DrawRadioButton(Canvas, device, items, Cell->GetItemIndex(), AScaleX, AScaleY);
            return false;
        }
        default: break;
    }
    TRect drawn;
    return g->PaintCellPicture(Canvas, PrintLook(row, col, d), r,
                               TPaperCellDevice(this, DstX, DstY, AScaleX, AScaleY, FPrintZoom), PaperRules(), drawn);
}

TCellType TRyxPrint::DrawEmptyCellGraphic(TCanvas* Canvas, Integer ARow, Integer ACol, Integer SrcX, Integer SrcY,
                                          Integer DstX, Integer DstY, double AScaleX, double AScaleY, bool& Replaced) {
    Replaced = false;
    TCustomRyxGrid* g = FRyxGrid;
    if (!g || !Canvas) return ctEdit;
    TRyxColumn* column = g->Columns(ACol);
    const TCellType kind = g->GetCellType(ARow, ACol);
    if (!column) return kind;
    TRect r = g->GetCellPrintRect(ARow, ACol);
    r = {r.Left - SrcX, r.Top - SrcY, r.Right - SrcX, r.Bottom - SrcY};
    TPrintCellData* d = FCellData.get();
    const TRect ir{r.Left + Integer(ZoomValue(CellGraphicLMargin(ARow, ACol, d))),
                   r.Top + Integer(ZoomValue(CellGraphicTMargin(ARow, ACol, d))),
                   r.Right - Integer(ZoomValue(CellGraphicRMargin(ARow, ACol, d))),
                   r.Bottom - Integer(ZoomValue(CellGraphicBMargin(ARow, ACol, d)))};
    if (kind == ctCheckBox) {
        const Integer s = Integer(ZoomValue(11));
        const TRect b = Place(ir, s, s, CellGraphicHorAlign(ARow, ACol, d), CellGraphicVerAlign(ARow, ACol, d));
        DrawCheckBox(Canvas->GetHandle(), PrintMapRect(b, DstX, DstY, AScaleX, AScaleY),
                     g->GetCellChecked(ARow, ACol) ? 1 : 0, true, true, false, false);
        return kind;
    }
    if (kind == ctRadioButton) {
        TRyxStrings* items = column->GetItems();
        if (!items || items->GetCount() == 0) return kind;
        const TRect device = PrintMapRect(ir, DstX, DstY, AScaleX, AScaleY);
        TClipGuard clip(Canvas, device);
        AssignFont(Canvas, g->GetFont(), d);
        DrawRadioButton(Canvas, device, items, -1, AScaleX, AScaleY);
        return kind;
    }
    TRect drawn;
    Replaced = g->PaintCellPicture(Canvas, PrintLook(ARow, ACol, d), r,
                                   TPaperCellDevice(this, DstX, DstY, AScaleX, AScaleY, FPrintZoom), PaperRules(),
                                   drawn);
    return kind;
}

}  // namespace tarvex
