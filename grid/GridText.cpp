// Placing a cell's text in its rectangle: word-wrapped text with margins and alignment
// (growing the row when its cell sets the row height), the box of a multi-line and maybe
// turned text, and shrinking a font until one line fits the cell.
#include <algorithm>
#include <cstdlib>

#include "../cells/CellData.h"
#include "../cells/CellInfo.h"
#include "../cells/CellLook.h"
#include "../columns/RyxColumn.h"
#include "../platform/vcl/ClipGuard.h"
#include "CellDevice.h"
#include "CellPaintRules.h"
#include "GridCellTexts.h"
#include "GridPaintSteps.h"
#include "RotatedText.h"
#include "CellPainter.h"
#include "RyxGrid.h"
#include "TextOutput.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

namespace {

constexpr UINT MeasureFlags = DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL;
constexpr UINT DrawFlags = DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL;

UINT HorizontalFlag(TAlignment Alignment) {
    switch (Alignment) {
        case taRightJustify: return DT_RIGHT;
        case taCenter: return DT_CENTER;
        default: return DT_LEFT;
    }
}

}  // namespace

bool TCustomRyxGrid::TCellTexts::DrawWrappedText(TCanvas* Canvas, const TCellLook& L, const WideString& Text,
                                                 const TRect& Rect) {
    return TPaintSteps(G).Painter().DrawWrappedText(Canvas, L, Text, Rect);
}

bool TCellPainter::DrawWrappedText(TCanvas* Canvas, const TCellLook& L, const WideString& Text, const TRect& Rect) {
    const TCellDevice& Device = *FDevice;
    TCustomRyxGrid* g = FGrid;
    TRect r = Rect;
    r.Left += Device.ZoomedCut(L.TextMargins[0]);
    r.Top += Device.ZoomedCut(L.TextMargins[1]);
    r.Right -= Device.ZoomedCut(L.TextMargins[2]);
    r.Bottom -= Device.ZoomedCut(L.TextMargins[3]);

    TAlignment h;
    TVerAlignment v;
    Integer space;
    TextAlignment(L, true, h, v, space);

    HDC dc = Canvas->GetHandle();
    TRect measured = Device.Map(r);
    RyxDrawText(dc, Text.c_str(), Integer(Text.size()), measured, MeasureFlags | HorizontalFlag(h));
    const Integer textHeight = measured.Bottom - measured.Top;
    const Integer room = r.Bottom - r.Top;

    // Only the screen resizes rows; a difference of two pixels is left alone so that a row
    // does not flicker between heights.
    const TRowInfo* row = g->GetRowInfo(L.Row);
    if (TCustomRyxGrid::TPaintSteps(*g).IsOwnCanvas(Canvas) && !Text.empty() && L.AutoHeight && row &&
        row->Height > 0 && std::abs(textHeight - room) > 2 && g->GetMaxRowAutoHeightIndex(L.Row) == L.Col) {
        const Integer needed = g->GetRowAutoHeight(L.Row, L.Col, Text);
        if (needed != row->Height) {
            g->SetRowHeight(L.Row, needed);
            return true;
        }
    }

    PaintWrappedText(Canvas, Text, r, h, v, textHeight);
    return false;
}

void TCellPainter::PaintWrappedText(TCanvas* Canvas, const WideString& Text, const TRect& Rect, TAlignment Horz,
                                    TVerAlignment Vert, Integer Measured) const {
    const TRect clip = FDevice->Map(Rect);
    TRect r = clip;
    HDC dc = Canvas->GetHandle();
    if (Measured < 0) {
        TRect m = r;
        RyxDrawText(dc, Text.c_str(), Integer(Text.size()), m, MeasureFlags | HorizontalFlag(Horz));
        Measured = m.Bottom - m.Top;
    }
    if (Vert == vtaBottom) r.Top = r.Bottom - Measured;
    else if (Vert == vtaCenter) r.Top += (clip.Bottom - clip.Top - Measured) / 2;
    TClipGuard guard(dc, clip);
    RyxDrawText(dc, Text.c_str(), Integer(Text.size()), r, DrawFlags | HorizontalFlag(Horz));
}

// True when the row height changed instead and nothing was drawn.
bool TCustomRyxGrid::DrawAutoText(TCanvas* Canvas, TCellInfo* Cell, TRect& Rect) {
    if (!Canvas || !Cell) return false;
    TCellLook look;
    look.Resolve(this, Cell, Cell->GetRow(), Cell->GetCol(), FCellData.get());
    TCellTexts texts(*this);
    return texts.DrawWrappedText(Canvas, look, texts.ShownText(look, false, true), Rect);
}

bool TCustomRyxGrid::DrawEmptyCellAutoText(TCanvas* Canvas, Integer ARow, Integer ACol, TRyxColumn* Column,
                                           const WideString& Text, TRect& Rect, TAlignment Alignment) {
    if (!Canvas || !Column) return false;
    TCellLook look;
    look.Resolve(this, nullptr, ARow, ACol, FCellData.get());
    look.Alignment = Alignment;
    return TCellTexts(*this).DrawWrappedText(Canvas, look, Text, Rect);
}

TRect TCustomRyxGrid::GetTextRect(TCanvas* Canvas, const WideString& Text, const TRect& Rect, TAlignment Alignment,
                                  TVerAlignment VerAlignment, Integer Angle) {
    Integer boxW = 0, boxH = 0;
    size_t start = 0;
    while (Canvas && start <= Text.size()) {
        size_t end = Text.find_first_of(u"\r\n", start);
        if (end == WideString::npos) end = Text.size();
        if (end > start) {
            // One measure of each line; a text of one line is measured as it is.
            TSize size;
            if (start == 0 && end == Text.size()) CanvasTextExtent(Canvas, Text, size);
            else CanvasTextExtent(Canvas, Text.substr(start, end - start), size);
            Integer w = size.cx, h = size.cy;
            if (Angle % 360 != 0) {
                Integer ox = 0, oy = 0;
                CalcRotatedExtent(w, h, Angle, ox, oy);
            }
            boxW = std::max(boxW, w);
            boxH += h;
        }
        if (end >= Text.size()) break;
        start = end + (Text.compare(end, 2, u"\r\n") == 0 ? 2 : 1);
    }
    const Integer areaW = Rect.Right - Rect.Left, areaH = Rect.Bottom - Rect.Top;
    Integer left = Rect.Left, top = Rect.Top;
    if (Alignment == taRightJustify) left = Rect.Right - boxW;
    else if (Alignment == taCenter) left = Rect.Left + std::max((areaW - boxW) / 2, 0);
    if (VerAlignment == vtaBottom) top = Rect.Bottom - boxH;
    else if (VerAlignment == vtaCenter) top = Rect.Top + std::max((areaH - boxH) / 2, 0);
    return TRect{left, top, left + boxW, top + boxH};
}

void TCustomRyxGrid::ShrinkFontToFit(TCanvas* Canvas, const WideString& Text, const TRect& Rect) {
    if (!Canvas) return;
    const Integer width = CanvasTextWidth(Canvas, Text);
    const Integer available = Rect.Right - Rect.Left - 2;
    if (width <= available || width <= 0) return;
    TFont* font = Canvas->GetFont();
    Integer height = font->GetHeight();
    // A font of height 0 takes the face's default size, which says nothing about how big
    // it draws; start from the measured height instead.
    if (height == 0) height = -CanvasTextHeight(Canvas, Text);
    if (height == 0) return;
    const int sign = height < 0 ? -1 : 1;
    // Height 0 would mean the default size again: one pixel is the smallest font.
    Integer scaled = Integer(double(height) / width * available);
    if (scaled * sign < 1) scaled = sign;
    font->SetHeight(scaled);
    Integer current = CanvasTextWidth(Canvas, Text);
    while (Rect.Right - Rect.Left < current && scaled * sign > 1) {
        scaled -= sign;
        font->SetHeight(scaled);
        const Integer next = CanvasTextWidth(Canvas, Text);
        if (next == current) break;
        current = next;
    }
}

}  // namespace tarvex
