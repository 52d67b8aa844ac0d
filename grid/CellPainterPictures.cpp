// A cell's picture, check box or radio items, placed inside its graphic margins, stretched or
// tiled, through the cell device: the grid's own pixels, or the page with its zoom and scale.
// Also a cell's fill and hatch, and its OnDrawCell drawing recorded for the device.
#include <algorithm>
#include <memory>

#include "../cells/CellInfo.h"
#include "../cells/CellLook.h"
#include "../columns/RyxColumn.h"
#include "../gif/GIFImage.h"
#include "../platform/metafile/MetafileEn.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/Restore.h"
#include "../platform/vcl/ClipGuard.h"
#include "../platform/vcl/ImgList.h"
#include "../platform/vcl/Pictures.h"
#include "CellDevice.h"
#include "CellPaintRules.h"
#include "CellPainter.h"
#include "GridBoundFields.h"
#include "GridCellPictures.h"
#include "GridCellSupport.h"
#include "GridPaintSteps.h"
#include "RyxGrid.h"

namespace tarvex {

namespace {

// A picture wider than the area gets a start left of it when centred or set right: width 16
// centred in 0 to 10 starts at -3. PaintCellPicture clips such overhang.
Integer PlaceX(const TRect& A, Integer W, TAlignment Align) {
    if (Align == taRightJustify) return A.Right - W;
    if (Align == taCenter) return A.Left + (A.Width() - W) / 2;
    return A.Left;
}

// The same for the height, with the top as the choice for any other alignment.
Integer PlaceY(const TRect& A, Integer H, TVerAlignment Align) {
    if (Align == vtaBottom) return A.Bottom - H;
    if (Align == vtaCenter) return A.Top + (A.Height() - H) / 2;
    return A.Top;
}

// The grid's assigning flag, on for as long as the scope lasts: a picture changed while
// painting tells no one.
class TAssigningScope {
public:
    explicit TAssigningScope(TCustomRyxGrid* Grid) : FGrid(Grid) {
        TCustomRyxGrid::TCellSupport(*FGrid).SetAssigning(true);
    }
    // The flag is switched off and not put back to its former value, so an inner scope would end
    // the outer one's effect. Scopes must not be nested.
    ~TAssigningScope() { TCustomRyxGrid::TCellSupport(*FGrid).SetAssigning(false); }
    // A copy would clear the flag when it dies, while the original still needs it.
    TAssigningScope(const TAssigningScope&) = delete;
    TAssigningScope& operator=(const TAssigningScope&) = delete;

private:
    TCustomRyxGrid* FGrid;
};

}  // namespace

void TGridCellDevice::AssignFont(TCanvas* Canvas, TFont* Font, const TCellData* Data) const {
    // The base font goes first, since assigning it replaces the whole font, and what the record
    // overrides is laid on top.
    Canvas->GetFont()->Assign(Font);
    TCustomRyxGrid::TCellPictures::ApplyCellDataFont(Canvas->GetFont(), Data, true);
}

void TCellPainter::PaintPictureTiles(TCanvas* Canvas, TGraphic* Graphic, const TRect& Area, Integer TileWidth,
                                     Integer TileHeight) const {
    const TCellDevice& Device = *FDevice;
    const Integer w = Area.Width(), h = Area.Height();
    // A tile or an area without extent would never be covered.
    if (!Canvas || !Graphic || Graphic->GetWidth() == 0 || Graphic->GetHeight() == 0 || TileWidth <= 0 ||
        TileHeight <= 0 || w <= 0 || h <= 0)
        return;
    // The tiles keep their full size up to the edge, and the clip cuts the overhang: an area 25
    // high with tiles of 10 draws at 0, 10 and 20, and the last one shows half.
    TClipGuard clip(Canvas, Device.Map(Area));
    for (Integer y = 0; y < h; y += TileHeight)
        for (Integer x = 0; x < w; x += TileWidth)
            Canvas->StretchDraw(
                Device.Map(TRect{Area.Left + x, Area.Top + y, Area.Left + x + TileWidth, Area.Top + y + TileHeight}),
                Graphic);
}

bool TCellPainter::MayShowPicture(const TCustomRyxGrid* Grid, TCellInfo* Cell, const TRyxColumn& Column) {
    // The cell's own picture goes before the column's, in the same order PaintCellPicture uses.
    // GetGraphic is called on a cell just when PeekGraphic reports a picture.
    const TPicture* picture = Cell && Cell->PeekGraphic() ? Cell->GetGraphic() : Column.GetGraphic();
    if (picture && picture->GetGraphic()) return true;
    const Integer image = Cell ? Cell->GetImageIndex() : Column.GetImageIndex();
    // A quick test that may say yes too often: neither the field's content nor the upper end of
    // the image list is checked here. PaintCellPicture does that and may still draw nothing.
    return Grid->GetAutoShowBlobField() || (Grid->GetImages() && image >= 0);
}

// Returns true when the picture came from the database field, not whether something was drawn;
// check boxes and radio items give false. PictureRect is written just where something is placed,
// so the caller must set it beforehand.
bool TCellPainter::PaintCellPicture(TCanvas* Canvas, const TCellLook& L, const TRect& Rect, TRect& PictureRect) {
    const TCellDevice& Device = *FDevice;
    const TCellPaintRules& Rules = FRules;
    TCustomRyxGrid* grid = FGrid;
    if (!Canvas || Rect.IsEmpty() || !L.Column) return false;
    TCellInfo* cell = L.Cell;
    const TPictureLook& look = L.Picture;
    // The margins are zoomed like the picture, so the proportions between them hold at any zoom.
    const TRect a{Rect.Left + Device.ZoomedCut(look.LMargin), Rect.Top + Device.ZoomedCut(look.TMargin),
                  Rect.Right - Device.ZoomedCut(look.RMargin), Rect.Bottom - Device.ZoomedCut(look.BMargin)};

    if (L.CellType == ctCheckBox) {
        const Integer s = Device.ZoomedCut(11);
        const Integer x = PlaceX(a, s, look.HorAlign), y = PlaceY(a, s, look.VerAlign);
        // Left and Top are measured from the corner of Rect, while the last two values are width
        // and height and not edges. All other places that fill PictureRect do the same.
        PictureRect = TRect{x - Rect.Left, y - Rect.Top, s, s};
        // A slot reads its state from its bound field; every other empty slot shows an
        // unchecked box.
        const bool bound = !cell && grid->IsBodyDBCell(L.Row, L.Col);
        const bool checked =
            cell ? cell->GetChecked()
                 : bound && TCustomRyxGrid::TBoundFields(*grid).ReadBodyFieldChecked(L.Row, L.Col, false);
        grid->DrawCheckFrame(Canvas->GetHandle(), Device.Map(TRect{x, y, x + s, y + s}), checked ? 1 : 0, true, true,
                             false, false);
        return false;
    }
    if (L.CellType == ctRadioButton) {
        TRyxStrings* items = cell && cell->PeekItems() ? cell->GetItems() : L.Column->GetItems();
        if (!items || items->GetCount() == 0) return false;
        const TRect area = Device.Map(a);
        TClipGuard clip(Canvas, area);
        // Must come before the focus test, because assigning the font would overwrite the white
        // set there.
        Device.AssignFont(Canvas, L.Font, L.Data);
        if (Device.Rendering().FocusedRadioWhite) {
            const Integer rows = cell ? cell->GetRows() : 1, cols = cell ? cell->GetCols() : 1;
            // A merged cell counts as focused when the current position lies anywhere in its
            // block: from row 3 with 2 rows that means row 3 or 4.
            const bool holdsFocus = grid->CurrentRow() >= L.Row && grid->CurrentRow() < L.Row + rows &&
                                    grid->CurrentCol() >= L.Col && grid->CurrentCol() < L.Col + cols;
            if (holdsFocus && TCustomRyxGrid::TPaintSteps(*grid).FocusCellFilled())
                Canvas->GetFont()->SetColor(clWhite);
        }
        const Integer width = grid->DrawRadioButton(Canvas, area, items, cell ? cell->GetItemIndex() : -1, Device);
        PictureRect = TRect{a.Left - Rect.Left, a.Top - Rect.Top, width, a.Height()};
        return false;
    }
    // The rule concerns existing cells; an empty slot goes on and may show its column's picture.
    if (cell && !Rules.CellPictures) return false;

    const Integer W = a.Width(), H = a.Height();
    // A picture area without size shows nothing.
    if (W <= 0 || H <= 0) return false;
    TPicture* picture = cell && cell->PeekGraphic() ? cell->GetGraphic() : L.Column->GetGraphic();
    const Integer image = cell ? cell->GetImageIndex() : L.Column->GetImageIndex();
    TGraphic* g = nullptr;
    // Owns a picture made for this call, while g just points to whichever picture is used. It
    // lives until the function ends because g is drawn at the very end.
    std::unique_ptr<TGraphic> temp;
    bool db = false;
    Integer pw = 0, ph = 0;  // the picture's own size, before any zoom
    // A picture that cannot be had leaves the area as it was.
    try {
        // Sources in order: the cell's or column's picture, the database field, the image list.
        // The first with a usable size wins.
        if (picture && picture->GetGraphic() && picture->GetWidth() > 0 && picture->GetHeight() > 0) {
            g = picture->GetGraphic();
        } else {
            if (grid->GetAutoShowBlobField()) {
                temp = grid->GetDBCellGraphic(L.Row, L.Col);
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
                    // An empty field picture is dropped, and the image list gets its turn.
                    temp.reset();
                }
            }
            TCustomImageList* images = grid->GetImages();
            if (!g && images && image >= 0 && image < images->GetCount() && images->GetWidth() > 0 &&
                images->GetHeight() > 0) {
                // The size is noted before zooming although the bitmap is made zoomed. Taking it
                // from the bitmap later would zoom twice: an image of 16 at double zoom has a
                // bitmap of 32, pw stays 16 and zw becomes 32.
                pw = images->GetWidth();
                ph = images->GetHeight();
                auto bmp = std::make_unique<TBitmap>();
                bmp->SetSize(Device.ZoomedCut(pw), Device.ZoomedCut(ph));
                // Filled first, so the parts the image leaves out have a defined colour.
                bmp->GetCanvas()->FillRect(TRect{0, 0, bmp->GetWidth(), bmp->GetHeight()});
                images->Draw(bmp->GetCanvas(), 0, 0, image);
                temp = std::move(bmp);
                g = temp.get();
            }
        }
        if (g && pw == 0) {
            pw = g->GetWidth();
            ph = g->GetHeight();
        }
    } catch (const Exception&) {
        return false;
    }
    if (!g) return false;
    if (pw <= 0 || ph <= 0) return db;

    // The drawn size, and the tile size: the picture's own unless stretched.
    Integer zw = Device.ZoomedCut(pw), zh = Device.ZoomedCut(ph);
    Integer tw = pw, th = ph;
    if (look.Stretch) {
        tw = W;
        th = H;
        if (look.StretchFine) {
            if (zw <= 0 || zh <= 0) return db;
            // The side that fills more of the area sets the scale. A picture of 100 by 50 in 200
            // by 200 has the ratios 0.5 and 0.25, so it becomes 200 wide and 50 * 200 / 100 = 100
            // high. The products are formed in 64 bits because they can exceed an Integer.
            if (static_cast<double>(zw) / W <= static_cast<double>(zh) / H)
                tw = static_cast<Integer>(static_cast<Int64>(zw) * H / zh);
            else th = static_cast<Integer>(static_cast<Int64>(zh) * W / zw);
        }
        zw = tw;
        zh = th;
    }
    // Fitting can round a side down to nothing: 1000 by 1 in 100 by 100 gives a height of 0.
    if (zw <= 0 || zh <= 0) return db;
    std::unique_ptr<TBitmap> opaque;
    if (look.Transparent) {
        if (auto* bmp = dynamic_cast<TBitmap*>(g)) {
            // Here the transparent drawing goes into a fresh bitmap and the source stays
            // untouched. That bitmap is declared outside the block because g points to it until
            // the drawing is done.
            if (Device.Rendering().TransparentOnWhite) {
                opaque = std::make_unique<TBitmap>();
                opaque->SetSize(bmp->GetWidth(), bmp->GetHeight());
                grid->DrawBitmapTransparent(opaque->GetCanvas(), 0, 0, bmp, look.TransparentColor);
                g = opaque.get();
            } else {
                // This changes the picture itself, which may belong to the cell or column, and the
                // setting stays after painting. The scope keeps the change from being reported.
                const TAssigningScope assigning(grid);
                bmp->SetTransparentColor(look.TransparentColor);
                bmp->SetTransparent(true);
            }
        }
    }
    // A picture whose data cannot be drawn leaves its area as it was.
    try {
        // Tiling goes before stretching; with both set, the stretched or fitted size becomes the
        // tile size. PictureRect is set after each drawing, so a failed one leaves it as the
        // caller had it.
        if (look.Tile) {
            if (Device.Rendering().TilesOnDevice) PaintPictureTiles(Canvas, g, a, tw, th);
            else grid->DrawGraphicTiles(Canvas, g, a, tw, th);
            PictureRect = TRect{a.Left - Rect.Left, a.Top - Rect.Top, W, H};
        } else if (look.Stretch && !look.StretchFine) {
            Canvas->StretchDraw(Device.Map(a), g);
            PictureRect = TRect{a.Left - Rect.Left, a.Top - Rect.Top, W, H};
        } else {
            const Integer x = PlaceX(a, zw, look.HorAlign), y = PlaceY(a, zh, look.VerAlign);
            {
                TClipGuard clip(Canvas, Device.Map(a));
                Canvas->StretchDraw(Device.Map(TRect{x, y, x + zw, y + zh}), g);
            }
            // The full size is reported even where the clip cut the picture, so the position can
            // be negative.
            PictureRect = TRect{x - Rect.Left, y - Rect.Top, zw, zh};
        }
    } catch (const Exception&) {}
    return db;
}

TRect TCellPainter::InsideFrames(const TCellLook& L, const TRect& Cell) {
    // A side without a frame takes 1 even when its line is off. With a left frame of 3 and plain
    // lines elsewhere, a cell of 0 to 100 by 0 to 20 gives 3 to 99 by 1 to 19.
    auto inset = [&L](int Side) { return L.Lines[Side] && L.Frames[Side] ? L.FrameWidths[Side] : 1; };
    return TRect{Cell.Left + inset(0), Cell.Top + inset(1), Cell.Right - inset(2), Cell.Bottom - inset(3)};
}

// The ground is painted in the colour the brush already has, so the caller sets that first. After
// a hatch the brush keeps the hatch's style and colour, and the pen ends up solid whatever it was
// before.
void TCellPainter::PaintCellFill(TCanvas* Canvas, const TRect& R, TBrushStyle Style, TColor HatchColor) {
    TBrush* brush = Canvas->GetBrush();
    if (Style == bsClear || Style == bsSolid) {
        brush->SetStyle(bsSolid);
        Canvas->FillRect(R);
        return;
    }
    // Set to solid first, since the brush may still carry a hatch from an earlier cell and would
    // leave gaps in the ground.
    brush->SetStyle(bsSolid);
    Canvas->FillRect(R);
    brush->SetStyle(Style);
    brush->SetColor(HatchColor);
    // Without this the rectangle would get an outline around the hatch.
    Canvas->GetPen()->SetStyle(psClear);
    Canvas->Rectangle(R);
    Canvas->GetPen()->SetStyle(psSolid);
}

void TCellPainter::PaintRecorded(TCanvas* Canvas, const TRect& R, bool Clip,
                                 const std::function<void(TCanvas*, const TRect&)>& Draw) const {
    const TCellDevice& Device = *FDevice;
    // At least one by one, so that the recording has an extent even for an empty rectangle.
    const Integer w = std::max(R.Width(), 1), h = std::max(R.Height(), 1);
    TMetafileEn picture;
    picture.SetWidth(w);
    picture.SetHeight(h);
    {
        // The inner block ends the recording before the picture is played below. Draw works from
        // 0, 0 in the cell's unmapped size, and the stretch to the mapped rectangle adds position
        // and scale.
        TMetafileCanvasEn recording(&picture, nullptr);
        Draw(&recording, TRect{0, 0, w, h});
    }
    const TRect r = Device.Map(R);
    if (Clip) {
        TClipGuard clip(Canvas, r);
        Canvas->StretchDraw(r, &picture);
    } else {
        Canvas->StretchDraw(r, &picture);
    }
}

bool TCellPainter::PaintDrawCellEvent(TCanvas* Canvas, const TCellLook& L, const TRect& Cell, bool Monochrome,
                                      bool Clip) {
    const TCellDevice& Device = *FDevice;
    TCustomRyxGrid* g = FGrid;
    if (!g->OnDrawCell) return false;
    // Stays false unless the handler sets it. The lambda may hold it by reference because
    // PaintRecorded runs the drawing before it returns.
    bool handled = false;
    PaintRecorded(Canvas, Cell, Clip, [&](TCanvas* Recording, const TRect& R) {
        if (!Monochrome && Recording->GetBrush()->GetColor() != clWhite) Recording->FillRect(R);
        Device.AssignFont(Recording, L.Font, L.Data);
        // The handler gets the recording's canvas and a rectangle starting at 0, 0, so drawing at
        // the cell's place in the grid would miss the picture.
        g->OnDrawCell(g, L.Row, L.Col, Recording, R, handled);
    });
    return handled;
}

}  // namespace tarvex
