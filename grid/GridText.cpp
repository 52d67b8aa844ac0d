// Placing a cell's text in its rectangle: word-wrapped text with margins and alignment
// (growing the row when its cell sets the row height), the box of a multi-line and maybe
// turned text, and shrinking a font until one line fits the cell.
#include <algorithm>
#include <cstdlib>

#include "cells/CellData.h"
#include "cells/CellInfo.h"
#include "columns/RyxColumn.h"
#include "grid/RotatedText.h"
#include "grid/RyxGrid.h"
#include "grid/TextOutput.h"
#include "platform/vcl/Graphics.h"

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

bool TCustomRyxGrid::DrawWrappedText(TCanvas* Canvas, Integer ARow, Integer ACol, const WideString& Text,
                                     const TRect& Rect, const Word (&Margins)[4], TAlignment Alignment,
                                     TVerAlignment VerAlignment, bool AutoHeight) {
    const TCellData* data = FCellData.get();
    const TCellDataAttr attrs[4] = {cdTextLMargin, cdTextTMargin, cdTextRMargin, cdTextBMargin};
    Word m[4];
    for (int i = 0; i < 4; ++i) m[i] = Margins[i];
    if (data) {
        if (data->TestSet(attrs[0])) m[0] = data->GetTextLMargin();
        if (data->TestSet(attrs[1])) m[1] = data->GetTextTMargin();
        if (data->TestSet(attrs[2])) m[2] = data->GetTextRMargin();
        if (data->TestSet(attrs[3])) m[3] = data->GetTextBMargin();
    }
    TRect r = Rect;
    r.Left += m[0];
    r.Top += m[1];
    r.Right -= m[2];
    r.Bottom -= m[3];
    const TRect clip = r;

    TAlignment h = Alignment;
    TVerAlignment v = VerAlignment;
    if (OnGetAlignment) OnGetAlignment(this, ARow, ACol, h, v);
    // An override from OnGetCellData wins over the event.
    if (data && data->TestSet(cdHorAlignment)) h = data->GetHorAlignment();
    if (data && data->TestSet(cdVerAlignment)) v = data->GetVerAlignment();

    HDC dc = Canvas->GetHandle();
    TRect measured = r;
    RyxDrawText(dc, Text.c_str(), Integer(Text.size()), measured, MeasureFlags | HorizontalFlag(h));
    const Integer textHeight = measured.Bottom - measured.Top;
    const Integer space = r.Bottom - r.Top;

    // Only the screen resizes rows; a difference of two pixels is left alone so that a row
    // does not flicker between heights.
    const TRowInfo* row = GetRowInfo(ARow);
    if (Canvas == FCanvas.get() && !Text.empty() && AutoHeight && row && row->Height > 0 &&
        std::abs(textHeight - space) > 2 && GetMaxRowAutoHeightIndex(ARow) == ACol) {
        const Integer needed = GetRowAutoHeight(ARow, ACol, Text);
        if (needed != row->Height) {
            SetRowHeight(ARow, needed);
            return true;
        }
    }

    if (v == vtaBottom) r.Top = r.Bottom - textHeight;
    else if (v == vtaCenter) r.Top += (space - textHeight) / 2;

    HRGN saved = CreateRectRgn(0, 0, 0, 0);
    const bool hadClip = GetClipRgn(dc, saved) == 1;
    IntersectClipRect(dc, clip.Left, clip.Top, clip.Right, clip.Bottom);
    RyxDrawText(dc, Text.c_str(), Integer(Text.size()), r, DrawFlags | HorizontalFlag(h));
    SelectClipRgn(dc, hadClip ? saved : nullptr);
    DeleteObject(saved);
    return false;
}

bool TCustomRyxGrid::DrawAutoText(TCanvas* Canvas, TCellInfo* Cell, TRect& Rect) {
    if (!Canvas || !Cell) return false;
    const Integer row = Cell->GetRow(), col = Cell->GetCol();
    const WideString text = GroupBlank(row, col) ? WideString() : FormatCellText(Cell, FCellData.get(), true);
    const Word margins[4] = {Cell->GetTextLMargin(), Cell->GetTextTMargin(), Cell->GetTextRMargin(),
                             Cell->GetTextBMargin()};
    return DrawWrappedText(Canvas, row, col, text, Rect, margins, Cell->GetAlignment(), Cell->GetVerAlignment(),
                           Cell->GetAutoHeight());
}

bool TCustomRyxGrid::DrawEmptyCellAutoText(TCanvas* Canvas, Integer ARow, Integer ACol, TRyxColumn* Column,
                                           const WideString& Text, TRect& Rect, TAlignment Alignment) {
    if (!Canvas || !Column) return false;
    const Word margins[4] = {Column->GetTextLMargin(), Column->GetTextTMargin(), Column->GetTextRMargin(),
                             Column->GetTextBMargin()};
    return DrawWrappedText(Canvas, ARow, ACol, Text, Rect, margins, Alignment, Column->GetVerAlignment(),
                           Column->GetAutoHeight());
}

TRect TCustomRyxGrid::GetTextRect(TCanvas* Canvas, const WideString& Text, const TRect& Rect, TAlignment Alignment,
                                  TVerAlignment VerAlignment, Integer Angle) {
    Integer boxW = 0, boxH = 0;
    size_t start = 0;
    while (Canvas && start <= Text.size()) {
        size_t end = Text.find_first_of(u"\r\n", start);
        if (end == WideString::npos) end = Text.size();
        if (end > start) {
            const WideString line = Text.substr(start, end - start);
            Integer w = CanvasTextWidth(Canvas, line), h = CanvasTextHeight(Canvas, line);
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
