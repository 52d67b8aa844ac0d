// The picture of a cell inside its graphic margins: the cell's or column's picture, the
// bound database field's picture, or an image of the grid's image list; check-box and
// radio cells show their glyphs in the same area. Also the picture of a cell rendered for
// export, and the transparent bitmap blit.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "../cells/CellData.h"
#include "../cells/CellInfo.h"
#include "../cells/CellLook.h"
#include "../columns/RyxColumn.h"
#include "../gif/GIFImage.h"
#include "../platform/vcl/ClipGuard.h"
#include "RyxGrid.h"
#include "../platform/rtl/Restore.h"
#include "../platform/db/DataSet.h"
#include "../platform/db/Field.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/Strings.h"
#include "../platform/vcl/ImgList.h"
#include "../platform/vcl/Pictures.h"

namespace tarvex {

namespace {

TRect PictureArea(const TRect& Rect, const TPictureLook& L) {
    return TRect{Rect.Left + L.LMargin, Rect.Top + L.TMargin, Rect.Right - L.RMargin, Rect.Bottom - L.BMargin};
}

Integer PlaceX(const TRect& A, Integer W, TAlignment Align) {
    if (Align == taRightJustify) return A.Right - W;
    if (Align == taCenter) return A.Left + (A.Width() - W) / 2;
    return A.Left;
}

Integer PlaceY(const TRect& A, Integer H, TVerAlignment Align) {
    if (Align == vtaBottom) return A.Bottom - H;
    if (Align == vtaCenter) return A.Top + (A.Height() - H) / 2;
    return A.Top;
}

}  // namespace

void TCustomRyxGrid::ApplyCellDataFont(TFont* Font, const TCellData* Data, bool WithCharset) {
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

bool TCustomRyxGrid::DrawPictureInArea(TCanvas* Canvas, const TRect& Rect, const TRect& A, TPicture* Picture,
                                       Integer ImageIndex, Integer ARow, Integer ACol, const TPictureLook& Look,
                                       TRect& PictureRect) {
    const Integer W = A.Width(), H = A.Height();
    // A picture area without size shows nothing.
    if (W <= 0 || H <= 0) return false;

    TGraphic* g = nullptr;
    std::unique_ptr<TGraphic> temp;
    bool db = false;
    if (Picture && Picture->GetGraphic() && Picture->GetWidth() > 0 && Picture->GetHeight() > 0) {
        g = Picture->GetGraphic();
    } else {
        if (FAutoShowBlobField) {
            temp = GetDBCellGraphic(ARow, ACol);
            if (temp && temp->GetWidth() > 0 && temp->GetHeight() > 0) {
                g = temp.get();
                db = true;
                // The field's picture lives for this drawing only: an animation shows its
                // first frame, as the viewer's own copy plays.
                if (auto* gif = dynamic_cast<TGIFImage*>(g)) {
                    TGIFDrawOptions o = gif->GetDrawOptions();
                    o.Exclude(goAsync);
                    o.Exclude(goAnimate);
                    gif->SetDrawOptions(o);
                }
            } else {
                temp.reset();
            }
        }
        if (!g && FImages && ImageIndex >= 0 && ImageIndex < FImages->GetCount() && FImages->GetWidth() > 0 &&
            FImages->GetHeight() > 0) {
            auto bmp = std::make_unique<TBitmap>();
            bmp->SetSize(FImages->GetWidth(), FImages->GetHeight());
            bmp->GetCanvas()->FillRect(TRect{0, 0, bmp->GetWidth(), bmp->GetHeight()});
            FImages->Draw(bmp->GetCanvas(), 0, 0, ImageIndex);
            temp = std::move(bmp);
            g = temp.get();
        }
    }
    if (!g) return false;
    const Integer w0 = g->GetWidth(), h0 = g->GetHeight();
    if (w0 <= 0 || h0 <= 0) return db;

    Integer w = w0, h = h0;
    if (Look.Stretch) {
        w = W;
        h = H;
        if (Look.StretchFine) {
            if (static_cast<double>(w0) / W <= static_cast<double>(h0) / H)
                w = static_cast<Integer>(static_cast<Int64>(w0) * H / h0);
            else
                h = static_cast<Integer>(static_cast<Int64>(h0) * W / w0);
        }
    }
    if (Look.Transparent) {
        if (auto* bmp = dynamic_cast<TBitmap*>(g)) {
            TFlagScope assigning(Assigning);
            bmp->SetTransparentColor(Look.TransparentColor);
            bmp->SetTransparent(true);
        }
    }
    // A picture whose data cannot be drawn leaves its area as it was.
    try {
        if (Look.Tile) {
            DrawGraphicTiles(Canvas, g, A, w, h);
            PictureRect = TRect{A.Left - Rect.Left, A.Top - Rect.Top, W, H};
        } else if (Look.Stretch && !Look.StretchFine) {
            Canvas->StretchDraw(A, g);
            PictureRect = TRect{A.Left - Rect.Left, A.Top - Rect.Top, W, H};
        } else {
            const Integer x = PlaceX(A, w, Look.HorAlign), y = PlaceY(A, h, Look.VerAlign);
            {
                TClipGuard clip(Canvas, A);
                Canvas->StretchDraw(TRect{x, y, x + w, y + h}, g);
            }
            PictureRect = TRect{x - Rect.Left, y - Rect.Top, w, h};
        }
    } catch (const Exception&) {
    }
    return db;
}

bool TCustomRyxGrid::DrawCellGraphic(TCanvas* Canvas, const TCellLook& L, const TRect& Rect, TRect& PictureRect) {
    if (!Canvas || Rect.IsEmpty() || !L.Column) return false;
    TCellInfo* cell = L.Cell;
    const TPictureLook& look = L.Picture;
    const TRect a = PictureArea(Rect, look);
    const bool bound = !cell && IsBodyDBCell(L.Row, L.Col);

    if (L.CellType == ctCheckBox) {
        const Integer x = PlaceX(a, 11, look.HorAlign), y = PlaceY(a, 11, look.VerAlign);
        PictureRect = TRect{x - Rect.Left, y - Rect.Top, 11, 11};
        // A slot reads its state from its bound field; every other empty slot shows an
        // unchecked box.
        const bool checked = cell ? cell->GetChecked() : bound && ReadBodyFieldChecked(L.Row, L.Col, false);
        DrawCheckFrame(Canvas->GetHandle(), TRect{x, y, x + 11, y + 11}, checked ? 1 : 0, true, true, false, false);
        return false;
    }
    if (L.CellType == ctRadioButton) {
        TRyxStrings* items = cell && cell->PeekItems() ? cell->GetItems() : L.Column->GetItems();
        if (!items || items->GetCount() == 0) return false;
        TClipGuard clip(Canvas, a);
        Canvas->GetFont()->Assign(L.Font);
        ApplyCellDataFont(Canvas->GetFont(), L.Data, true);
        const Integer rows = cell ? cell->GetRows() : 1, cols = cell ? cell->GetCols() : 1;
        const bool holdsFocus = FRow >= L.Row && FRow < L.Row + rows && FCol >= L.Col && FCol < L.Col + cols;
        if (holdsFocus && FMultiSelBegin.Row == -1 && IsSelectionActive()) Canvas->GetFont()->SetColor(clWhite);
        const Integer width = DrawRadioButton(Canvas, a, items, cell ? cell->GetItemIndex() : -1);
        PictureRect = TRect{a.Left - Rect.Left, a.Top - Rect.Top, width, a.Height()};
        return false;
    }
    TPicture* picture = cell && cell->PeekGraphic() ? cell->GetGraphic() : L.Column->GetGraphic();
    const Integer image = cell ? cell->GetImageIndex() : L.Column->GetImageIndex();
    return DrawPictureInArea(Canvas, Rect, a, picture, image, L.Row, L.Col, look, PictureRect);
}

bool TCustomRyxGrid::DrawGraphic(TCanvas* Canvas, TCellInfo* Cell, const TRect& Rect, TRect& PictureRect, Integer,
                                 Integer) {
    if (!Canvas || !Cell || Rect.IsEmpty()) return false;
    TCellLook look;
    look.Resolve(this, Cell, Cell->GetRow(), Cell->GetCol(), FCellData.get());
    return DrawCellGraphic(Canvas, look, Rect, PictureRect);
}

TCellType TCustomRyxGrid::DrawEmptyCellGraphic(TCanvas* Canvas, Integer ARow, Integer ACol, const TRect& Rect,
                                               bool& DBPicture, TRect& PictureRect) {
    DBPicture = false;
    if (!Columns(ACol)) return ctEdit;
    TCellLook look;
    look.Resolve(this, nullptr, ARow, ACol, FCellData.get());
    if (Canvas && !Rect.IsEmpty()) DBPicture = DrawCellGraphic(Canvas, look, Rect, PictureRect);
    return look.CellType;
}

bool TCustomRyxGrid::GetDrawBmpOfCell(Integer ARow, Integer ACol, TBitmap* Bmp, double& XRatio, double& YRatio) {
    if (!Bmp || ErrorRowCol(ARow, ACol)) return false;
    TBitmap scratch;
    TRect place{};
    if (!GetCellPictureBitmap(ARow, ACol, &scratch, clNone, Bmp, place)) return false;
    XRatio = static_cast<double>(place.Left) / place.Right;
    YRatio = static_cast<double>(place.Top) / place.Bottom;
    return true;
}

bool TCustomRyxGrid::GetCellPictureBitmap(Integer ARow, Integer ACol, TBitmap* Scratch, TColor Background,
                                          TBitmap* Bmp, TRect& Place) {
    if (!Scratch || !Bmp || ErrorRowCol(ARow, ACol)) return false;
    TCellInfo* cell = PeekCell(ARow, ACol);
    const TRect r = cell ? cell->GetRect() : GetCellRect(ARow, ACol);
    const Integer w = r.Width(), h = r.Height();
    if (w <= 0 || h <= 0) return false;
    // Grown only: a run over many cells keeps one surface.
    Scratch->SetSize(std::max<Integer>(Scratch->GetWidth(), w), std::max<Integer>(Scratch->GetHeight(), h));
    // The attributes of this cell, not of whatever was drawn last.
    FCellData->Init();
    if (OnGetCellData) OnGetCellData(this, ARow, ACol, FCellData.get());
    TCellLook look;
    look.Resolve(this, cell, ARow, ACol, FCellData.get());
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
