// Text written in vertical columns, one character under the other, right-hand columns
// following when the cell is not tall enough. Brackets and colons lie on their side.
#include <algorithm>
#include <vector>

#include "CellDevice.h"
#include "RotatedText.h"
#include "CellPainter.h"
#include "GridPaintSteps.h"
#include "RyxGrid.h"
#include "TextOutput.h"
#include "VerticalLayout.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

// Measures every character first and breaks the columns in a second pass. The break is greedy:
// with Available 30, Space 2 and characters 10 high, h runs 10, 22, 34, so the third character
// opens a new column, Starts becomes 0 and 2, and LastHeight is 10. Empty Text still yields one
// column of height 0.
TVerticalLayout LayoutVerticalText(TCanvas* Canvas, const WideString& Text, Integer Space, Integer Available) {
    TVerticalLayout L;
    std::vector<TVerticalChar>& chars = L.Chars;
    Integer columnWidth = 0;
    for (size_t i = 0; i < Text.size();) {
        // A leading surrogate takes the next unit along; as the last unit of the text it stands
        // alone, so i never passes the end.
        const size_t n = (Text[i] >= 0xD800 && Text[i] <= 0xDBFF && i + 1 < Text.size()) ? 2 : 1;
        TVerticalChar c;
        c.Text = Text.substr(i, n);
        i += n;
        TSize size;
        CanvasTextExtent(Canvas, c.Text, size);
        c.Width = size.cx;
        c.Height = size.cy;
        if (c.Text == u" ") {
            c.Kind = ckSpace;
            // PaintVerticalLayout advances by Space + 1 for a space, so the two must change
            // together.
            c.Height = 1;
        } else if (n == 1 && IsTurnedVerticalChar(c.Text[0])) {
            c.Kind = ckTurned;
            CalcRotatedExtent(c.Width, c.Height, TVerticalLayout::TurnAngle, c.OffsetX, c.OffsetY);
        }
        columnWidth = std::max(columnWidth, c.Width);
        chars.push_back(std::move(c));
    }
    L.ColumnWidth = columnWidth;

    L.Starts.push_back(0);
    Integer tallest = 0, h = 0, gap = 0;
    for (size_t i = 0; i < chars.size();) {
        const Integer ch = chars[i].Height;
        h += ch + gap;
        gap = Space;
        const bool last = i + 1 == chars.size();
        // An exact fit closes the column after this character. So does a character taller than the
        // whole area: sent to the next branch, it would open a column at the same index again and
        // again.
        if (h == Available || ch > Available) {
            tallest = std::max(tallest, h);
            if (!last) {
                L.Starts.push_back(i + 1);
                h = gap = 0;
            }
            ++i;
        } else if (h > Available) {
            // The character opens the next column and is counted again there.
            tallest = std::max(tallest, h - ch);
            // The tallest mark just taken includes the gap before this character: 34 - 10 gives
            // 24, though two characters and one gap fill 22.
            L.Starts.push_back(i);
            h = gap = 0;
        } else {
            ++i;
        }
    }
    // h is not reset when the last character closes its column, so here it holds the last column's
    // height in either case.
    L.Tallest = std::max(tallest, h);
    L.LastHeight = h;
    return L;
}

// The font argument goes unused: the text is measured with the canvas as the caller set it up.
void TCellDevice::LayoutVertical(TCanvas* Canvas, TFont*, const WideString& Text, Integer Space, Integer Height,
                                 TVerticalLayout& Layout) const {
    Layout = LayoutVerticalText(Canvas, Text, Space, Height);
}

void TCustomRyxGrid::DrawVerticalText(Integer Space, TCanvas* Canvas, const TRect& Rect, const WideString& Text,
                                      TAlignment Alignment, TVerAlignment VerAlignment) {
    if (!Canvas || Text.empty()) return;
    const TVerticalLayout layout = LayoutVerticalText(Canvas, Text, Space, Rect.Bottom - Rect.Top);
    // The painter adds the gaps between characters itself, so it must get the same Space as the
    // layout.
    TPaintSteps(*this).Painter().PaintVerticalLayout(Canvas, layout, Space, Rect, Alignment, VerAlignment);
}

void TCellPainter::PaintVerticalLayout(TCanvas* Canvas, const TVerticalLayout& Layout, Integer Space, const TRect& Rect,
                                       TAlignment Horz, TVerAlignment Vert) const {
    const TCellDevice& Device = *FDevice;
    const std::vector<TVerticalChar>& chars = Layout.Chars;
    const Integer columns = Layout.Columns();
    // Clipping is to the whole cell, not to the text box, so a layout larger than the cell is cut
    // at the cell's edge.
    const TRect clip = Device.Map(Rect);
    const TRect box = Device.Map(TCustomRyxGrid::GetDrawRect(Rect, Layout.BlockWidth(), Layout.Tallest, Horz, Vert));
    const Integer columnWidth = Device.Width(Layout.ColumnWidth), lastHeight = Device.Height(Layout.LastHeight);
    HDC dc = Canvas->GetHandle();
    for (Integer j = 0; j < columns; ++j) {
        const size_t first = Layout.Starts[size_t(j)];
        const size_t end = j + 1 < columns ? Layout.Starts[size_t(j) + 1] : chars.size();
        // A short last column stands in the middle of the box.
        const Integer top = j + 1 < columns ? box.Top : box.Top + ((box.Bottom - box.Top) - lastHeight) / 2;
        const Integer left = box.Left + j * columnWidth;
        Integer offset = 0;
        for (size_t i = first; i < end; ++i) {
            const TVerticalChar& c = chars[i];
            // Centres the character in its column and adds the gaps of the columns before it. In
            // column 1, with ColumnWidth 12 and a character 8 wide, this is 2 + 2 = 4, on top of
            // the column width already in left.
            const Integer across = TVerticalLayout::ColumnGap * j + (Layout.ColumnWidth - c.Width) / 2;
            switch (c.Kind) {
                case ckSpace:
                    offset += Space + 1;
                    break;
                case ckUpright:
                    // Offsets add up in layout units and are mapped only here, so rounding on the
                    // device does not build up down the column.
                    CanvasTextRect(Canvas, clip, left + Device.Width(across), top + Device.Height(offset), c.Text);
                    offset += c.Height + Space;
                    break;
                case ckTurned: {
                    HFONT font = CreateAngleFont(Canvas->GetFont(), TVerticalLayout::TurnAngle);
                    HGDIOBJ previous = SelectObject(dc, font);
                    CanvasTextRect(Canvas, clip, left + Device.Width(across + c.OffsetX),
                                   top + Device.Height(offset + c.OffsetY), c.Text);
                    // The old font goes back before the deletion, because GDI must not delete a
                    // font still selected, and the next upright character needs it.
                    SelectObject(dc, previous);
                    DeleteObject(font);
                    offset += c.Height + Space;
                    break;
                }
            }
        }
    }
}

}  // namespace tarvex
