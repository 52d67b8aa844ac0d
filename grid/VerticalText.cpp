// Text written in vertical columns, one character under the other, right-hand columns
// following when the cell is not tall enough. Brackets and colons lie on their side.
#include <algorithm>
#include <vector>

#include "grid/RotatedText.h"
#include "grid/RyxGrid.h"
#include "grid/TextOutput.h"
#include "platform/vcl/Graphics.h"

namespace tarvex {

namespace {

enum TCharKind : uint8_t { ckUpright, ckSpace, ckTurned };

struct TVerticalChar {
    WideString Text;   // one character (a surrogate pair stays together)
    TCharKind Kind = ckUpright;
    Integer Width = 0, Height = 0;
    Integer OffsetX = 0, OffsetY = 0;   // of a turned character
};

constexpr Integer TurnAngle = 270;
constexpr Integer ColumnGap = 2;

}  // namespace

void TCustomRyxGrid::DrawVerticalText(Integer Space, TCanvas* Canvas, const TRect& Rect, const WideString& Text,
                                      TAlignment Alignment, TVerAlignment VerAlignment) {
    if (!Canvas || Text.empty()) return;
    std::vector<TVerticalChar> chars;
    Integer columnWidth = 0;
    for (size_t i = 0; i < Text.size();) {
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
            c.Height = 1;
        } else if (n == 1 && IsTurnedVerticalChar(c.Text[0])) {
            c.Kind = ckTurned;
            CalcRotatedExtent(c.Width, c.Height, TurnAngle, c.OffsetX, c.OffsetY);
        }
        columnWidth = std::max(columnWidth, c.Width);
        chars.push_back(std::move(c));
    }

    // Columns: the index of each column's first character.
    const Integer available = Rect.Bottom - Rect.Top;
    std::vector<size_t> starts{0};
    Integer tallest = 0, h = 0, gap = 0;
    for (size_t i = 0; i < chars.size();) {
        const Integer ch = chars[i].Height;
        h += ch + gap;
        gap = Space;
        const bool last = i + 1 == chars.size();
        if (h == available || ch > available) {
            tallest = std::max(tallest, h);
            if (!last) {
                starts.push_back(i + 1);
                h = gap = 0;
            }
            ++i;
        } else if (h > available) {
            // The character opens the next column and is counted again there.
            tallest = std::max(tallest, h - ch);
            starts.push_back(i);
            h = gap = 0;
        } else {
            ++i;
        }
    }
    tallest = std::max(tallest, h);
    const Integer lastHeight = h;

    const Integer columns = Integer(starts.size());
    const Integer boxWidth = columns * columnWidth + (columns - 1) * ColumnGap;
    const TRect box = GetDrawRect(Rect, boxWidth, tallest, Alignment, VerAlignment);

    HDC dc = Canvas->GetHandle();
    for (Integer j = 0; j < columns; ++j) {
        const size_t first = starts[size_t(j)];
        const size_t end = j + 1 < columns ? starts[size_t(j) + 1] : chars.size();
        // A short last column stands in the middle of the box.
        const Integer top = j + 1 < columns ? box.Top : box.Top + ((box.Bottom - box.Top) - lastHeight) / 2;
        const Integer left = box.Left + j * columnWidth + ColumnGap * j;
        Integer offset = 0;
        for (size_t i = first; i < end; ++i) {
            const TVerticalChar& c = chars[i];
            const Integer x = left + (columnWidth - c.Width) / 2;
            switch (c.Kind) {
                case ckSpace:
                    offset += Space + 1;
                    break;
                case ckUpright:
                    CanvasTextRect(Canvas, Rect, x, top + offset, c.Text);
                    offset += c.Height + Space;
                    break;
                case ckTurned: {
                    HFONT font = CreateAngleFont(Canvas->GetFont(), TurnAngle);
                    HGDIOBJ previous = SelectObject(dc, font);
                    CanvasTextRect(Canvas, Rect, x + c.OffsetX, top + offset + c.OffsetY, c.Text);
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
