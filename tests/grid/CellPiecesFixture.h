// A grid that opens the state of its in-cell pieces to the tests, and a bitmap canvas to
// draw those pieces on and probe their pixels.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "cells/CellData.h"
#include "cells/CellInfo.h"
#include "columns/RyxColumn.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Headless.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"

namespace tarvex::test {

// The using-declarations republish inherited members under public access, so a test can plant a
// background bitmap or read the selection's corners directly. The constructors are inherited
// unchanged, and no behaviour of the grid is overridden.
class TPiecesGrid : public TRyxGrid {
public:
    using TRyxGrid::TRyxGrid;
    using TCustomRyxGrid::FBackBmp;
    using TCustomRyxGrid::FBackFocusBmp;
    using TCustomRyxGrid::FMultiSelBegin;
    using TCustomRyxGrid::FMultiSelEnd;
    using TCustomRyxGrid::FCurrencyCellWidth;
};

class CellPiecesTest : public ::testing::Test {
protected:
    // The form is shown and its messages pumped before any test body runs, so tests start with a
    // grid that already has its window and layout. Paper is separate from the grid's window: 300 x
    // 200 and white, so a white pixel in a test means that nothing was drawn there.
    void SetUp() override {
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 800, 600);
        Grid = new TPiecesGrid(Form);
        Grid->SetParent(Form);
        Form->Show();
        headless::Pump();
        Paper.SetSize(300, 200);
        Clear(clWhite);
    }
    void TearDown() override {
        // The form owns the grid, which was created with it as owner, so deleting the form frees
        // both; a test must not delete Grid itself.
        delete Form;
        headless::Pump();
    }
    TCanvas* Canvas() { return Paper.GetCanvas(); }
    void Clear(TColor Color) {
        Canvas()->GetBrush()->SetStyle(bsSolid);
        Canvas()->GetBrush()->SetColor(Color);
        Canvas()->FillRect(TRect{0, 0, Paper.GetWidth(), Paper.GetHeight()});
    }
    // The mask drops the top byte, so the result compares equal to plain colour values but never
    // to a system colour constant, whose top byte is set.
    TColor Pixel(Integer X, Integer Y) { return Canvas()->GetPixel(X, Y) & 0xFFFFFF; }
    // Whether any pixel of the rectangle has the colour.
    bool Any(const TRect& R, TColor Color) {
        // Right and Bottom are exclusive, so an empty or inverted rectangle has no pixels and
        // yields false.
        for (Integer y = R.Top; y < R.Bottom; ++y)
            for (Integer x = R.Left; x < R.Right; ++x)
                if (Pixel(x, y) == Color) return true;
        return false;
    }
    TCellInfo* Cell(Integer R, Integer C) { return Grid->Cells(R, C); }
    TRyxColumn* Column(Integer C) { return Grid->Columns(C); }

    TForm* Form = nullptr;
    TPiecesGrid* Grid = nullptr;
    TBitmap Paper;
};

// A bitmap of one colour, or of four quadrants.
inline std::unique_ptr<TBitmap> SolidBitmap(Integer W, Integer H, TColor Color) {
    auto b = std::make_unique<TBitmap>();
    b->SetSize(W, H);
    b->GetCanvas()->GetBrush()->SetColor(Color);
    b->GetCanvas()->FillRect(TRect{0, 0, W, H});
    return b;
}

// The whole bitmap is filled with TL first and the other three quadrants are painted over it.
// Halves round down, so with an odd size the right and bottom quadrants get the extra pixel.
inline std::unique_ptr<TBitmap> QuadBitmap(Integer W, Integer H, TColor TL, TColor TR, TColor BL, TColor BR) {
    auto b = SolidBitmap(W, H, TL);
    TCanvas* c = b->GetCanvas();
    c->GetBrush()->SetColor(TR);
    c->FillRect(TRect{W / 2, 0, W, H / 2});
    c->GetBrush()->SetColor(BL);
    c->FillRect(TRect{0, H / 2, W / 2, H});
    c->GetBrush()->SetColor(BR);
    c->FillRect(TRect{W / 2, H / 2, W, H});
    return b;
}

}  // namespace tarvex::test
