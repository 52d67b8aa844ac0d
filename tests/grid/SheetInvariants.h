// The sheet's invariants (grid/SheetFaults.h) as a test assertion, and whether the two sides of
// a border edge agree.
#pragma once

#include <string>

#include "grid/GridFixture.h"
#include "grid/SheetFaults.h"

namespace tarvex::test {

inline ::testing::AssertionResult SheetIsSound(TProbeGrid* G) {
    const std::string why = SheetFault(G);
    if (why.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << why;
}

// The two sides of the edge before line Index (a row's top, or a column's left) where they
// disagree, in every place along it; empty when they agree.
inline std::string EdgeDisagreement(TProbeGrid* G, bool Rows, Integer Index) {
    std::string why;
    const Integer along = Rows ? G->GetCols() : G->GetRows();
    for (Integer k = 0; k < along; ++k) {
        TCellInfo blankA(G, Rows ? Index - 1 : k, Rows ? k : Index - 1), blankB(G, Rows ? Index : k, Rows ? k : Index);
        TCellInfo* a = G->PeekCell(blankA.GetRow(), blankA.GetCol());
        TCellInfo* b = G->PeekCell(blankB.GetRow(), blankB.GetCol());
        if (!a) a = &blankA;
        if (!b) b = &blankB;
        const bool line = Rows ? a->InternalBottomLine() == b->InternalTopLine() : a->GetRightLine() == b->GetLeftLine();
        const bool frame = Rows ? a->GetBottomFrame() == b->GetTopFrame() : a->GetRightFrame() == b->GetLeftFrame();
        const bool width = Rows ? a->GetBottomFrameWidth() == b->GetTopFrameWidth()
                                : a->GetRightFrameWidth() == b->GetLeftFrameWidth();
        const bool colour = Rows ? a->GetBottomFrameColor() == b->GetTopFrameColor()
                                 : a->GetRightFrameColor() == b->GetLeftFrameColor();
        const bool style = Rows ? a->GetBottomFrameStyle() == b->GetTopFrameStyle()
                                : a->GetRightFrameStyle() == b->GetLeftFrameStyle();
        if (!(line && frame && width && colour && style))
            why += "at " + std::to_string(k) + ": line " + std::to_string(line) + " frame " + std::to_string(frame) +
                   " width " + std::to_string(width) + " colour " + std::to_string(colour) + " style " +
                   std::to_string(style) + "\n";
    }
    return why;
}

}  // namespace tarvex::test
