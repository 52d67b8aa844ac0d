// The check-box glyph and the radio items of radio cells. The radio layout is one routine
// for drawing and for the hit test, so that a click lands on the item drawn under it.
#include <algorithm>
#include <vector>

#include "../cells/CellData.h"
#include "../cells/CellInfo.h"
#include "../columns/RyxColumn.h"
#include "../platform/vcl/ClipGuard.h"
#include "CellDevice.h"
#include "GridCellPictures.h"
#include "RyxGrid.h"
#include "TextOutput.h"
#include "../platform/user/Paint.h"
#include "../platform/user/SysColors.h"

namespace tarvex {

namespace {

constexpr Integer RadioBox = 12;   // glyph box
constexpr Integer RadioGap = 3;    // glyph to caption, and after a caption

struct TRadioPlace {
    TRect Glyph;
    TPoint Caption;
    TRect Hit;
    Integer Width = 0;   // what the drawing reports when this item is the last
};

// The glyphs and gaps are the grid's lengths on the device; the captions are measured there.
std::vector<TRadioPlace> RadioLayout(TCanvas* Canvas, const TRect& R, TRyxStrings* Items, const TCellDevice& D) {
    std::vector<TRadioPlace> places;
    // A null list counts as empty; without places the drawing returns 0.
    const Integer count = Items ? Items->GetCount() : 0;
    if (count == 0) return places;
    const Integer box = D.GlyphWidth(RadioBox), boxDown = D.GlyphHeight(RadioBox), gap = D.GlyphWidth(RadioGap);
    const Integer step = D.GlyphWidth(RadioBox + 2 * RadioGap), gapDown = D.GlyphHeight(RadioGap);
    const Integer th = CanvasTextHeight(Canvas, u"Wg");
    std::vector<Integer> widths(static_cast<size_t>(count));
    // Each item adds its box, two gaps and its caption, and two gaps come off at the end. At one
    // to one, captions 20 and 30 wide give -6 + 38 + 48 = 80, so an area 80 wide still takes one
    // row.
    Integer estimate = D.GlyphWidth(-2 * RadioGap);
    for (Integer i = 0; i < count; ++i) {
        widths[static_cast<size_t>(i)] = CanvasTextWidth(Canvas, Items->Get(i));
        estimate += step + widths[static_cast<size_t>(i)];
    }
    // Raises the caption so that its middle sits near that of the box: text 15 high against 11
    // gives a lift of 2.
    const Integer lift = (th - D.GlyphHeight(11)) / 2;
    places.resize(static_cast<size_t>(count));
    if (R.Width() >= estimate) {
        Integer x = R.Left;
        for (Integer i = 0; i < count; ++i) {
            const Integer w = widths[static_cast<size_t>(i)];
            TRadioPlace& p = places[static_cast<size_t>(i)];
            p.Glyph = TRect{x, R.Top, x + box, R.Top + boxDown};
            p.Caption = TPoint{x + box + gap, R.Top - lift};
            p.Hit = TRect{x, R.Top, x + box + gap + w, R.Bottom};
            p.Width = std::min(box + gap + w, R.Width());
            // With a caption 20 wide the next item starts 12 + 3 + 20 + 3 = 38 further on. The
            // last gap lies outside Hit, so a click there picks nothing.
            x += box + gap + w + gap;
        }
        return places;
    }
    Integer top = R.Top, left = R.Left, widest = 0;
    for (Integer i = 0; i < count; ++i) {
        // Counts only the captions placed so far in this column, so Hit takes no account of a
        // wider caption further down.
        widest = std::max(widest, widths[static_cast<size_t>(i)]);
        TRadioPlace& p = places[static_cast<size_t>(i)];
        p.Glyph = TRect{left, top, left + box, top + boxDown};
        p.Caption = TPoint{left + box + gap, top - lift};
        p.Hit = TRect{left, top, left + box + gap + widest, top + th + gapDown};
        p.Width = std::min(left + box + gap + widest - R.Left, R.Width());
        // A new column starts when the next caption would reach the bottom. Text 15 high, gap 3,
        // lift 2 and an area from 0 to 40 give 31 after the first item and 49 after the second, so
        // a column holds two. The test follows the placing, so even an area that is too low gets
        // one item per column.
        if ((top + th + gapDown) - lift + th >= R.Bottom) {
            top = R.Top;
            left += step + widest;
            widest = 0;
        } else {
            top += th + gapDown;
        }
    }
    return places;
}

}  // namespace

// A flat box gets a one-pixel frame of the face or shadow colour.
void TCustomRyxGrid::DrawCheckFrame(HDC DC, const TRect& Rect, Integer State, bool Enabled, bool Flat, bool Pushed,
                                    bool FaceFrame) {
    if (!DC) return;
    TRect r = Rect;
    const Integer w = r.Width(), h = r.Height();
    // Cuts the rectangle to a centred square: 20 by 12 moves Left by 4 and keeps a width of 12.
    if (w > h) {
        r.Left += (w - h) / 2;
        r.Right = r.Left + h;
    } else if (h > w) {
        r.Top += (h - w) / 2;
        r.Bottom = r.Top + w;
    }
    UINT flags = DFCS_BUTTONCHECK;
    if (State == 1) flags |= DFCS_CHECKED;
    else if (State == 2) flags |= DFCS_CHECKED | DFCS_BUTTON3STATE;
    if (!Enabled) flags |= DFCS_INACTIVE;
    if (Pushed) flags |= DFCS_PUSHED;
    if (!Flat) {
        DrawFrameControl(DC, &r, DFC_BUTTON, flags);
        return;
    }
    // The control's 3-D edge is drawn outside the clip, leaving a one-pixel flat frame.
    {
        // The control is drawn one pixel larger on each side and clipped one pixel inside the box,
        // which hides its outer two pixels. The block ends before FrameRect because the frame lies
        // on the ring this clip shuts out.
        TClipGuard clip(DC, tarvex::Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1));
        TRect grown = r;
        InflateRect(&grown, 1, 1);
        DrawFrameControl(DC, &grown, DFC_BUTTON, flags);
    }
    FrameRect(DC, &r, GetSysColorBrush(FaceFrame ? COLOR_BTNFACE : COLOR_BTNSHADOW));
}

Integer TCustomRyxGrid::DrawRadioButton(TCanvas* Canvas, const TRect& Rect, TRyxStrings* Items, Integer ItemIndex) {
    return DrawRadioButton(Canvas, Rect, Items, ItemIndex, TGridCellDevice(nullptr));
}

// Returns the Width of the last item, or 0 without a canvas or items. An ItemIndex that matches no
// item, such as -1, leaves every button unchecked. Captions are measured in the font the canvas
// already has, so the caller sets it first.
Integer TCustomRyxGrid::DrawRadioButton(TCanvas* Canvas, const TRect& Rect, TRyxStrings* Items, Integer ItemIndex,
                                        const TCellDevice& Device) {
    if (!Canvas) return 0;
    const std::vector<TRadioPlace> places = RadioLayout(Canvas, Rect, Items, Device);
    Integer result = 0;
    for (size_t i = 0; i < places.size(); ++i) {
        const TRadioPlace& p = places[i];
        TRect box = p.Glyph;
        DrawFrameControl(Canvas->GetHandle(), &box, DFC_BUTTON,
                         DFCS_BUTTONRADIO | (static_cast<Integer>(i) == ItemIndex ? DFCS_CHECKED : 0));
        Canvas->GetBrush()->SetStyle(bsClear);
        CanvasTextOut(Canvas, p.Caption.X, p.Caption.Y, Items->Get(static_cast<Integer>(i)));
        result = p.Width;
    }
    return result;
}

Integer TCustomRyxGrid::GetRadioButton(Integer ARow, Integer ACol, const TPoint& P) {
    if (ErrorRowCol(ARow, ACol)) return -1;
    TCellInfo* cell = PeekCell(ARow, ACol);
    // A cell covered by a merged area hands the question to the cell at the area's merge position,
    // whose rectangle and items count instead.
    if (cell && !cell->GetNeedDraw()) {
        ARow = cell->GetMergeRow();
        ACol = cell->GetMergeCol();
        cell = PeekCell(ARow, ACol);
        if (ErrorRowCol(ARow, ACol)) return -1;
    }
    TRyxColumn* column = Columns(ACol);
    TCanvas* canvas = FDrawBmp->GetCanvas();
    TRect rect;
    TRyxStrings* items;
    if (cell) {
        rect = cell->GetRect();
        items = cell->PeekItems() ? cell->GetItems() : column->GetItems();
        canvas->GetFont()->Assign(cell->ShownFont());
    } else {
        rect = GetCellRect(ARow, ACol);
        items = column->GetItems();
        canvas->GetFont()->Assign(GetFont());   // columns carry no font of their own
    }
    if (!items || items->GetCount() == 0) return -1;
    TCellData* d = FCellData.get();
    d->Init();
    // The handler can change the font and the margins, and both move the items, so it has to run
    // before the layout. Init comes first because FCellData is reused from call to call.
    if (OnGetCellData) OnGetCellData(this, ARow, ACol, d);
    TCellPictures::ApplyCellDataFont(canvas->GetFont(), d, false);
    // A margin set in the cell data wins over that of the cell or column.
    auto margin = [&](TCellDataAttr A, Word Own, Word (TCellData::*Get)() const) {
        return d->TestSet(A) ? (d->*Get)() : Own;
    };
    const TRect area{
        rect.Left + margin(cdGraphicLMargin, cell ? cell->GetGraphicLMargin() : column->GetGraphicLMargin(),
                           &TCellData::GetGraphicLMargin),
        rect.Top + margin(cdGraphicTMargin, cell ? cell->GetGraphicTMargin() : column->GetGraphicTMargin(),
                          &TCellData::GetGraphicTMargin),
        rect.Right - margin(cdGraphicRMargin, cell ? cell->GetGraphicRMargin() : column->GetGraphicRMargin(),
                            &TCellData::GetGraphicRMargin),
        rect.Bottom - margin(cdGraphicBMargin, cell ? cell->GetGraphicBMargin() : column->GetGraphicBMargin(),
                             &TCellData::GetGraphicBMargin)};
    const std::vector<TRadioPlace> places = RadioLayout(canvas, area, items, TGridCellDevice(this));
    // PtInRect leaves out the right and bottom edges, so a point on the line between two stacked
    // items belongs to the lower one.
    for (size_t i = 0; i < places.size(); ++i)
        if (PtInRect(&places[i].Hit, P)) return static_cast<Integer>(i);
    return -1;
}

}  // namespace tarvex
