// The grid's entries to a cell's picture, check box or radio items (painted by the step in
// CellPainterPictures.cpp), the picture of a cell rendered for export, the override record's
// font attributes, and the transparent bitmap blit.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "../cells/CellData.h"
#include "../cells/CellInfo.h"
#include "../cells/CellLook.h"
#include "../columns/RyxColumn.h"
#include "CellPainter.h"
#include "GridCellPictures.h"
#include "GridPaintSteps.h"
#include "RyxGrid.h"
#include "../platform/db/DataSet.h"
#include "../platform/db/Field.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/Strings.h"
#include "../platform/vcl/Pictures.h"

namespace tarvex {

void TCustomRyxGrid::TCellPictures::ApplyCellDataFont(TFont* Font, const TCellData* Data, bool WithCharset) {
    if (!Font || !Data) return;
    if (Data->TestSet(cdFontName)) Font->SetName(AnsiToWide(Data->GetFontName()));
    TFontStyles style = Font->GetStyle();
    auto flag = [&](TCellDataAttr A, TFontStyle S, bool On) {
        if (!Data->TestSet(A)) return;
        if (On) style.Include(S);
        else style.Exclude(S);
    };
    flag(cdFontBold, fsBold, Data->GetFontBold());
    flag(cdFontItalic, fsItalic, Data->GetFontItalic());
    flag(cdFontUnderline, fsUnderline, Data->GetFontUnderline());
    flag(cdFontStrikethrough, fsStrikeOut, Data->GetFontStrikethrough());
    Font->SetStyle(style);
    if (Data->TestSet(cdFontSize)) Font->SetSize(Data->GetFontSize());
    if (Data->TestSet(cdFontColor)) Font->SetColor(Data->GetFontColor());
    if (WithCharset && Data->TestSet(cdFontCharset)) Font->SetCharset(Data->GetFontCharset());
}

bool TCustomRyxGrid::TCellPictures::DrawCellGraphic(TCanvas* Canvas, const TCellLook& L, const TRect& Rect,
                                                    TRect& PictureRect) {
    return TPaintSteps(G).Painter().PaintCellPicture(Canvas, L, Rect, PictureRect);
}

// PictureRect gets the drawn area relative to Rect's corner, with its width and height in Right and Bottom. True only
// when the picture came from the bound database field.
bool TCustomRyxGrid::DrawGraphic(TCanvas* Canvas, TCellInfo* Cell, const TRect& Rect, TRect& PictureRect, Integer,
                                 Integer) {
    if (!Canvas || !Cell || Rect.IsEmpty()) return false;
    TCellLook look;
    look.Resolve(this, Cell, Cell->GetRow(), Cell->GetCol(), FCellData.get());
    return TCellPictures(*this).DrawCellGraphic(Canvas, look, Rect, PictureRect);
}

// Answers the cell type the slot is drawn as (a bound Boolean field makes a check box).
TCellType TCustomRyxGrid::DrawEmptyCellGraphic(TCanvas* Canvas, Integer ARow, Integer ACol, const TRect& Rect,
                                               bool& DBPicture, TRect& PictureRect) {
    DBPicture = false;
    if (!Columns(ACol)) return ctEdit;
    TCellLook look;
    look.Resolve(this, nullptr, ARow, ACol, FCellData.get());
    if (Canvas && !Rect.IsEmpty()) DBPicture = TCellPictures(*this).DrawCellGraphic(Canvas, look, Rect, PictureRect);
    return look.CellType;
}

bool TCustomRyxGrid::GetDrawBmpOfCell(Integer ARow, Integer ACol, TBitmap* Bmp, double& XRatio, double& YRatio) {
    if (!Bmp || ErrorRowCol(ARow, ACol)) return false;
    TBitmap scratch;
    TRect place{};
    if (!TCellPictures(*this).GetCellPictureBitmap(ARow, ACol, &scratch, clNone, Bmp, place)) return false;
    XRatio = static_cast<double>(place.Left) / place.Right;
    YRatio = static_cast<double>(place.Top) / place.Bottom;
    return true;
}

namespace {

// Whether the painter could draw anything into the cell's picture area. A run over every cell
// (the export) asks the painter only for the few cells that can.
bool MayDrawPicture(const TCustomRyxGrid* G, TCellInfo* Cell, Integer ARow, Integer ACol) {
    if (G->OnGetCellData) return true;
    const TRyxColumn* column = G->Columns(ACol);
    if (!column) return false;
    if (TCellPainter::MayShowPicture(G, Cell, *column)) return true;
    const TCellType type = G->GetCellType(ARow, ACol);
    return type == ctCheckBox || type == ctRadioButton;
}

}  // namespace

bool TCustomRyxGrid::TCellPictures::GetCellPictureBitmap(Integer ARow, Integer ACol, TBitmap* Scratch,
                                                         TColor Background, TBitmap* Bmp, TRect& Place) {
    if (!Scratch || !Bmp || G.ErrorRowCol(ARow, ACol)) return false;
    TCellInfo* cell = G.PeekCell(ARow, ACol);
    if (!MayDrawPicture(&G, cell, ARow, ACol)) return false;
    const TRect r = cell ? cell->GetRect() : G.GetCellRect(ARow, ACol);
    const Integer w = r.Width(), h = r.Height();
    if (w <= 0 || h <= 0) return false;
    // Grown only: a run over many cells keeps one surface.
    Scratch->SetSize(std::max<Integer>(Scratch->GetWidth(), w), std::max<Integer>(Scratch->GetHeight(), h));
    // The attributes of this cell, not of whatever was drawn last.
    G.FCellData->Init();
    if (G.OnGetCellData) G.OnGetCellData(&G, ARow, ACol, G.FCellData.get());
    TCellLook look;
    look.Resolve(&G, cell, ARow, ACol, G.FCellData.get());
    TCanvas* canvas = Scratch->GetCanvas();
    const TRect area{0, 0, w, h};
    TRect pr{};
    if (Background != clNone) {
        // Most cells draw nothing: that is known before the background is filled.
        DrawCellGraphic(canvas, look, area, pr);
        if (pr.Right == 0) return false;
        canvas->GetBrush()->SetColor(Background);
        canvas->GetBrush()->SetStyle(bsSolid);
        canvas->FillRect(area);
        pr = TRect{};
    }
    DrawCellGraphic(canvas, look, area, pr);
    if (pr.Right == 0) return false;
    // What shows is what the cell holds: a picture larger than its cell is cut at the cell's
    // edges, so its bitmap never outgrows the cell.
    const TRect shown{std::max<Integer>(pr.Left, 0), std::max<Integer>(pr.Top, 0),
                      static_cast<Integer>(std::min<int64_t>(int64_t(pr.Left) + pr.Right, w)),
                      static_cast<Integer>(std::min<int64_t>(int64_t(pr.Top) + pr.Bottom, h))};
    if (shown.Right <= shown.Left || shown.Bottom <= shown.Top) return false;
    Bmp->SetSize(shown.Width(), shown.Height());
    Bmp->GetCanvas()->CopyRect(TRect{0, 0, shown.Width(), shown.Height()}, canvas, shown);
    Place = TRect{shown.Left, shown.Top, w, h};
    return true;
}

// TransColor clDefault leaves out the pixels of Bmp's bottom-left pixel's colour; clNone makes a plain copy.
void TCustomRyxGrid::DrawBitmapTransparent(TCanvas* Canvas, Integer X, Integer Y, TBitmap* Bmp, TColor TransColor) {
    if (!Canvas || !Bmp || Bmp->GetEmpty()) return;
    const Integer w = Bmp->GetWidth(), h = Bmp->GetHeight();
    HDC dst = Canvas->GetHandle();
    const bool mono = Bmp->GetMonochrome();
    const int oldMode = mono ? GetStretchBltMode(dst) : SetStretchBltMode(dst, COLORONCOLOR);
    TCanvas* srcCanvas = Bmp->GetCanvas();
    srcCanvas->Lock();
    HDC src = srcCanvas->GetHandle();
    if (TransColor == clNone) {
        StretchBlt(dst, X, Y, w, h, src, 0, 0, w, h, Canvas->GetCopyMode());
    } else {
        COLORREF trans;
        if (mono) trans = 0xFFFFFF;
        else if (TransColor == clDefault) trans = static_cast<COLORREF>(srcCanvas->GetPixel(0, h - 1)) & 0xFFFFFF;
        else trans = ColorToRGB(TransColor) & 0xFFFFFF;
        // The source as colour, a mask that is set where it has the transparent colour, and
        // the source copied through the mask so that the destination shows there.
        HDC img = CreateCompatibleDC(dst);
        HBITMAP imgBmp = CreateBitmap(w, h, 1, 32, nullptr);
        HGDIOBJ oldImg = SelectObject(img, imgBmp);
        SetTextColor(img, 0);
        SetBkColor(img, 0xFFFFFF);
        BitBlt(img, 0, 0, w, h, src, 0, 0, SRCCOPY);
        HDC maskDC = CreateCompatibleDC(dst);
        HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
        HGDIOBJ oldMask = SelectObject(maskDC, mask);
        SetBkColor(img, trans);
        BitBlt(maskDC, 0, 0, w, h, img, 0, 0, SRCCOPY);
        SelectObject(maskDC, oldMask);
        DeleteDC(maskDC);
        MaskBlt(dst, X, Y, w, h, img, 0, 0, mask, 0, 0, MAKEROP4(0x00AA0029, SRCCOPY));
        DeleteObject(mask);
        SelectObject(img, oldImg);
        DeleteObject(imgBmp);
        DeleteDC(img);
    }
    srcCanvas->Unlock();
    SetStretchBltMode(dst, oldMode);
}

}  // namespace tarvex
