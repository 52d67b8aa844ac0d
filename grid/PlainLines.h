// The plain grid lines a screen pass has gathered and not drawn yet: the grid holds one, and
// the paint pass (grid/GridPaintLines.cpp) fills and draws it.
#pragma once

#include <vector>

#include "../platform/rtl/Types.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

class TCanvas;

struct TPlainLines {
    TCanvas* Canvas = nullptr;  // the pass's canvas while a pass is open
    bool InStep = false;  // the pass paints one of its cells now
    bool Gathering = false;  // that cell hands its plain lines here
    COLORREF Color = 0;
    std::vector<TRect> Spans;  // device pixels, one pixel wide or high
    // The joints of a position amid positions of plain lines are the same everywhere:
    // found once a pass. Which positions are plain is kept by row and column.
    bool JointsKnown = false;
    Integer Joints[8] = {};
    struct TPosition {
        Integer Row = -1, Col = -1;
        bool Plain = false;
    };
    std::vector<TPosition> Positions;
};

}  // namespace tarvex
