// A grid that opens its text helpers to the tests, and a white bitmap to draw text on with
// a finder of the pixels the text inked.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "cells/CellData.h"
#include "cells/CellInfo.h"
#include "columns/RyxColumn.h"
#include "grid/GridCellTexts.h"
#include "grid/RyxGrid.h"
#include "grid/TextOutput.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"

namespace tarvex::test {

class TTextGrid : public TRyxGrid {
public:
    using TRyxGrid::TRyxGrid;
    WideString FormatCellText(TCellInfo* Cell, TCellData* CellData, bool WithSymbol) {
        return TCellTexts(*this).FormatCellText(Cell, CellData, WithSymbol);
    }
    using TCustomRyxGrid::FRowHeights;
};

class TextGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        Saved = FormatSettings;
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 800, 600);
        Grid = new TTextGrid(Form);
        Grid->SetParent(Form);
        Form->Show();
        headless::Pump();
    }
    void TearDown() override {
        delete Form;
        headless::Pump();
        FormatSettings = Saved;
    }
    TCellInfo* Cell(Integer R, Integer C) { return Grid->Cells(R, C); }
    TRyxColumn* Column(Integer C) { return Grid->Columns(C); }

    TFormatSettings Saved;
    TForm* Form = nullptr;
    TTextGrid* Grid = nullptr;
};

// A white bitmap with black text in a clear brush: what text inks is every pixel that is
// not white any more.
class TTextBitmap {
public:
    TTextBitmap(Integer W, Integer H, const WideString& FontName = u"宋体", Integer FontSize = 9) {
        Bitmap.SetSize(W, H);
        Canvas()->GetBrush()->SetColor(clWhite);
        Canvas()->GetBrush()->SetStyle(bsSolid);
        Canvas()->FillRect(TRect{0, 0, W, H});
        Canvas()->GetBrush()->SetStyle(bsClear);
        Canvas()->GetFont()->SetName(FontName);
        Canvas()->GetFont()->SetSize(FontSize);
        Canvas()->GetFont()->SetColor(clBlack);
    }
    TCanvas* Canvas() { return Bitmap.GetCanvas(); }
    bool Inked(Integer X, Integer Y) { return (Canvas()->GetPixel(X, Y) & 0xFFFFFF) != 0xFFFFFF; }
    // The bounding box of the inked pixels within Area; empty when there are none.
    TRect InkBox(const TRect& Area) {
        TRect box{Area.Right, Area.Bottom, Area.Left, Area.Top};
        bool any = false;
        for (Integer y = Area.Top; y < Area.Bottom; ++y)
            for (Integer x = Area.Left; x < Area.Right; ++x)
                if (Inked(x, y)) {
                    any = true;
                    box.Left = std::min(box.Left, x);
                    box.Top = std::min(box.Top, y);
                    box.Right = std::max(box.Right, x + 1);
                    box.Bottom = std::max(box.Bottom, y + 1);
                }
        return any ? box : TRect{};
    }
    TRect InkBox() { return InkBox(TRect{0, 0, Bitmap.GetWidth(), Bitmap.GetHeight()}); }
    bool SamePixels(TTextBitmap& Other) {
        for (Integer y = 0; y < Bitmap.GetHeight(); ++y)
            for (Integer x = 0; x < Bitmap.GetWidth(); ++x)
                if ((Canvas()->GetPixel(x, y) & 0xFFFFFF) != (Other.Canvas()->GetPixel(x, y) & 0xFFFFFF)) return false;
        return true;
    }

    TBitmap Bitmap;
};

inline bool Inside(const TRect& Inner, const TRect& Outer) {
    return Inner.Left >= Outer.Left && Inner.Top >= Outer.Top && Inner.Right <= Outer.Right &&
           Inner.Bottom <= Outer.Bottom;
}

}  // namespace tarvex::test
