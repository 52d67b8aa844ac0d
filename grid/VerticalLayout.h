// The layout of vertical text: each character measured (a space one pixel high, brackets
// and colons turned on their side), then set in columns as tall as the area allows. The
// screen draws the layout at the canvas's pixels; printing measures in grid print pixels and
// maps the positions onto the device once.
#pragma once

#include <vector>

#include "../platform/rtl/Types.h"

namespace tarvex {

class TCanvas;

enum TVerticalCharKind : uint8_t { ckUpright, ckSpace, ckTurned };

struct TVerticalChar {
    WideString Text;   // one character (a surrogate pair stays together)
    TVerticalCharKind Kind = ckUpright;
    Integer Width = 0, Height = 0;
    Integer OffsetX = 0, OffsetY = 0;   // of a turned character
};

struct TVerticalLayout {
    std::vector<TVerticalChar> Chars;
    std::vector<size_t> Starts;   // the index of each column's first character
    Integer ColumnWidth = 0;      // the widest character
    Integer Tallest = 0;          // the tallest column
    Integer LastHeight = 0;       // the last column's height
    Integer Columns() const { return Integer(Starts.size()); }
    // Columns side by side, ColumnGap apart.
    Integer BlockWidth() const { return Columns() * ColumnWidth + (Columns() - 1) * ColumnGap; }
    static constexpr Integer ColumnGap = 2;
    static constexpr Integer TurnAngle = 270;
};

// Measures Text on Canvas and breaks it into columns of at most Available pixels, Space
// pixels between characters.
TVerticalLayout LayoutVerticalText(TCanvas* Canvas, const WideString& Text, Integer Space, Integer Available);

}  // namespace tarvex
