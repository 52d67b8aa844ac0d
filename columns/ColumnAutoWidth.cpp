// A column's width fitted to its widest displayed text and its title, measured with each
// cell's own look (the handler's overrides included).
#include <algorithm>

#include "../cells/CellData.h"
#include "../cells/CellInfo.h"
#include "../cells/CellLook.h"
#include "RyxColumn.h"
#include "../grid/GridCellPictures.h"
#include "../grid/GridCellState.h"
#include "../grid/RotatedText.h"
#include "../grid/RyxGrid.h"
#include "../grid/TextOutput.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

namespace {

// Measures without drawing: the text is wrapped at the rectangle's width and the height grows to
// hold it. An "&" counts as an ordinary character.
constexpr UINT kMeasureFlags = DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL;   // 0x2C10

// Splits at CR LF pairs only. For "ab\r\ncdef" the break is at 2 and the next line starts at 4;
// the last line ends the loop.
Integer WidestLine(TCanvas* Canvas, const WideString& Text) {
    Integer widest = 0;
    size_t from = 0;
    for (;;) {
        const size_t at = Text.find(u"\r\n", from);
        widest = std::max(widest, CanvasTextWidth(Canvas, Text.substr(from, at == WideString::npos ? WideString::npos : at - from)));
        if (at == WideString::npos) return widest;
        from = at + 2;
    }
}

Integer MeasuredHeight(HDC DC, const WideString& Text, TRect R) {
    RyxDrawText(DC, Text.c_str(), Integer(Text.size()), R, kMeasureFlags);
    return R.Height();
}

}  // namespace

void TRyxColumn::AutoWidth() {
    if (!FGrid) return;
    TBitmap scratch;
    TCanvas* canvas = scratch.GetCanvas();
    TCellData* data = TCustomRyxGrid::TCellState(*FGrid).GetCellData();
    Integer widest = 0;
    for (Integer row = 0; row < FGrid->GetRows(); ++row) {
        TCellInfo* cell = FGrid->PeekCell(row, FIndex);
        // A cell spanning several columns says nothing about the width of this one.
        if (cell && cell->GetCols() > 1) continue;
        const WideString text = FGrid->CellDisplayText(row, FIndex);
        // The same data object serves every row, so it is reset before the handler can fill it.
        data->Init();
        if (FGrid->OnGetCellData) FGrid->OnGetCellData(FGrid, row, FIndex, data);
        TCellLook look;
        look.Resolve(FGrid, cell, row, FIndex, FGrid->OnGetCellData ? data : nullptr);
        // The font is assigned anew for each cell because the next call changes it in place;
        // otherwise one cell's overrides would carry over to the next.
        canvas->GetFont()->Assign(look.Font ? look.Font : FGrid->GetFont());
        TCustomRyxGrid::TCellPictures::ApplyCellDataFont(canvas->GetFont(), look.Data, true);
        const Integer margins = look.TextMargins[0] + look.TextMargins[2];
        Integer w = 0;
        const bool ledger = look.ValueType == vtCurrency && look.ShowCurrencyLine;
        // Only unrotated text that may wrap is fitted to the row's height. Ledger cells are left
        // out and are measured further down; an angle of 360 counts as unrotated.
        if (look.FontAngle % 360 == 0 && !ledger && (look.WordWrap || (look.AutoHeight && !look.VerticalText))) {
            if (text.find(u"\r\n") == WideString::npos) {
                HDC dc = canvas->GetHandle();
                TRect r = FGrid->GetCellRect(row, FIndex);
                const Integer rowHeight = r.Height();
                Integer h = MeasuredHeight(dc, text, r);
                // Text that already fits its row at the present width asks for that width, so such
                // a cell keeps the column from getting narrower.
                if (h <= rowHeight) {
                    w = FWidth;
                } else {
                    // Widening stops once the text stands on one line: a line taller than its
                    // row never fits, and no wider rectangle would make it shorter.
                    const Integer oneLine = WidestLine(canvas, text);
                    while (h > rowHeight && r.Width() < oneLine) {
                        // Steps of 3 pixels: from a width of 40 with a line of 100, at most 20
                        // measurements follow.
                        r.Right += 3;
                        h = MeasuredHeight(dc, text, r);
                    }
                    w = r.Width() + margins;
                }
            } else {
                w = WidestLine(canvas, text) + margins;
            }
        } else if (look.VerticalText) {
            // Vertical text takes the width of the sample "W1", whatever the cell holds.
            w = CanvasTextWidth(canvas, u"W1") + margins;
        } else if (look.FontAngle % 360 != 0) {
            Integer tw = CanvasTextWidth(canvas, text), th = CanvasTextHeight(canvas, text), ox = 0, oy = 0;
            // tw goes in as the width of the flat text and is read afterwards as that of the
            // rotated text.
            CalcRotatedExtent(tw, th, look.FontAngle, ox, oy);
            w = tw + margins;
        } else {
            w = WidestLine(canvas, text) + margins;
        }
        widest = std::max(widest, w);
    }
    // The title is measured last, in its own font, with 4 pixels to spare. In a grid without rows
    // it alone decides the width.
    canvas->GetFont()->Assign(GetTitle()->GetFont());
    const WideString title = FGrid->GetGridType() == gtGrid ? GetTitle()->GetCaption() : IntToStr(FIndex);
    widest = std::max(widest, CanvasTextWidth(canvas, title) + 4);
    SetWidth(widest);
}

}  // namespace tarvex
