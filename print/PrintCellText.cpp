// The text of a printed position is the grid's text stage on the page: what differs from
// the screen is the device (print's mapping, fonts and vertical layout) and paper's rules.

#include "../cells/CellInfo.h"
#include "../cells/CellLook.h"
#include "../columns/RyxColumn.h"
#include "../grid/CellPainter.h"
#include "../grid/GridCellTexts.h"
#include "../grid/RyxGrid.h"
#include "../grid/TextOutput.h"
#include "../grid/VerticalLayout.h"
#include "../platform/vcl/Graphics.h"
#include "PaperCellDevice.h"
#include "RyxPrint.h"

namespace tarvex {

// --- Value texts ----------------------------------------------------------------------------

void TRyxPrint::AddThousandSept(TCellInfo* Cell, WideString& Text) {
    // Without a cell there is no value type to format by, and Text stays as it came.
    if (!Cell) return;
    const Integer r = Cell->GetRow(), c = Cell->GetCol();
    // The cell data are used as they stand; nothing here refills them. BeginCellDraw and
    // DrawEmptyCell are what load FCellData for a position.
    TPrintCellData* d = FCellData.get();
    TCustomRyxGrid::TCellTexts::FormatValueText(Cell->GetValueType(), CellThousandSeparators(r, c, d),
                                                CellDigits(r, c, d), CellTrimZero(r, c, d), Text, true);
}

void TRyxPrint::AddPassWord(TCellInfo* Cell, WideString& Text) {
    // A password character of 0 means the cell has none, and its text is left readable.
    if (Cell && Cell->GetPasswordChar() != 0 && FRyxGrid) FRyxGrid->AddPassWord(Cell->GetPasswordChar(), Text);
}

// The counterpart of AddThousandSept for a position without a cell object: the value type comes
// from the column, while digits, separators and zero trimming are still looked up by row and
// column.
void TRyxPrint::AddEmptyCellThousandSept(Integer ARow, Integer ACol, TRyxColumn* Column, WideString& Text) {
    if (!Column) return;
    TPrintCellData* d = FCellData.get();
    TCustomRyxGrid::TCellTexts::FormatValueText(Column->GetValueType(), CellThousandSeparators(ARow, ACol, d),
                                                CellDigits(ARow, ACol, d), CellTrimZero(ARow, ACol, d), Text, true);
}

void TRyxPrint::AddEmptyCellPassWord(TRyxColumn* Column, WideString& Text) {
    if (Column && FRyxGrid) FRyxGrid->AddEmptyCellPassWord(Column, Text);
}

TRect TRyxPrint::GetTextRect(TCanvas* Canvas, const WideString& Text, const TRect& R, TAlignment HAlign,
                             TVerAlignment VAlign, Integer Angle) {
    // Without a grid nothing can be measured, so the answer is an empty rectangle at R's top left
    // corner.
    return FRyxGrid ? FRyxGrid->GetTextRect(Canvas, Text, R, HAlign, VAlign, Angle) : TRect{R.Left, R.Top, R.Left, R.Top};
}

TRect TRyxPrint::GetDrawRect(const TRect& Rect, Integer Width, Integer Height, TAlignment Align,
                             TVerAlignment VerAlign) {
    // Called on the class, not on FRyxGrid, so this works with no grid bound.
    return TCustomRyxGrid::GetDrawRect(Rect, Width, Height, Align, VerAlign);
}

// --- The text stage ----------------------------------------------------------------------------
// The grid's own text stage on the page, by paper's rules: these entries build its input.

void TRyxPrint::DrawCellText(TCanvas* Canvas, TCellInfo* Master, const TRect&, const TRect&, const TRect&, TColor B,
                             Integer SrcX, Integer SrcY, Integer DstX, Integer DstY, double AScaleX, double AScaleY) {
    // Null only when no grid is bound. Master itself must not be null, as its row and column are
    // read below.
    TCellPainter* painter = PaperPainter(DstX, DstY, AScaleX, AScaleY);
    if (!painter) return;
    // The cell's place comes from its print rectangle through PaperCell; the three rectangles
    // passed in are not used. FCellData must already be filled for Master, since PaperCell reads
    // it without loading it.
    TCellPaint p = PaperCell(Canvas, Master, Master->GetRow(), Master->GetCol(), SrcX, SrcY, false);
    // Set after PaperCell, so the texts are painted with the caller's colour as the saved brush.
    p.SavedBrush = B;
    painter->PaintCellTexts(p);
}

// --- Word-wrapped text ----------------------------------------------------------------------

void TRyxPrint::DrawAutoText(TCanvas* Canvas, TCellInfo* Cell, Integer SrcX, Integer SrcY, Integer DstX, Integer DstY,
                             double AScaleX, double AScaleY) {
    TCustomRyxGrid* g = FRyxGrid;
    if (!g || !Canvas || !Cell) return;
    const TCellLook& look = PrintLook(Cell->GetRow(), Cell->GetCol(), FCellData.get());
    // Only cells that wrap or grow in height are drawn here; for others the call does nothing.
    if (!look.AutoHeight && !look.WordWrap) return;
    const TRect p = Cell->GetPrintRect();
    // Needs no null check: PaperPainter returns null only without a grid, and that case has
    // already left. The same holds in DrawEmptyCellAutoText.
    TCellPainter* painter = PaperPainter(DstX, DstY, AScaleX, AScaleY);
    // The rectangle is moved from sheet to region coordinates by taking off the region's corner: a
    // left edge of 500 with SrcX 480 becomes 20. Destination and scale are not applied here, as
    // the painter's device was given them.
    painter->DrawWrappedText(Canvas, look, TCustomRyxGrid::TCellTexts(*g).ShownText(look, painter->PaintedText(true)),
                             {p.Left - SrcX, p.Top - SrcY, p.Right - SrcX, p.Bottom - SrcY});
}

// With no cell object to ask, the caller supplies both the text and the rectangle. P is in sheet
// coordinates, like a cell's print rectangle, and is shifted by SrcX and SrcY in the same way.
void TRyxPrint::DrawEmptyCellAutoText(TCanvas* Canvas, Integer ARow, Integer ACol, TRyxColumn* Column,
                                      const WideString& Text, const TRect& P, Integer SrcX, Integer SrcY, Integer DstX,
                                      Integer DstY, double AScaleX, double AScaleY) {
    TCustomRyxGrid* g = FRyxGrid;
    if (!g || !Canvas || !Column) return;
    const TCellLook& look = PrintLook(ARow, ACol, FCellData.get());
    if (!look.AutoHeight && !look.WordWrap) return;
    PaperPainter(DstX, DstY, AScaleX, AScaleY)
        ->DrawWrappedText(Canvas, look, Text, {P.Left - SrcX, P.Top - SrcY, P.Right - SrcX, P.Bottom - SrcY});
}

// --- Ledger cells ---------------------------------------------------------------------------

void TRyxPrint::DrawCurrenyCell(bool PrintLines, TCanvas* Canvas, Integer DstX, Integer DstY, double AScaleX,
                                double AScaleY, const TRect& Rect, const TRect& ClipRect, Integer TextY,
                                TColor DecimalColor, TColor ThousandColor, const AnsiString& Symbol,
                                const WideString& Text, double Value, AnsiChar PasswordChar, bool Capital) {
    if (!FRyxGrid) return;
    // The cell's rectangle starts one pixel higher than the one passed in: a top of 40 becomes 39
    // and the height grows by one. ClipRect and TextY are not moved with it.
    PaperPainter(DstX, DstY, AScaleX, AScaleY)
        ->PaintLedger(Canvas, PrintLines, TRect{Rect.Left, Rect.Top - 1, Rect.Right, Rect.Bottom}, ClipRect, TextY,
                      DecimalColor, ThousandColor, Symbol, Text, Value, PasswordChar, Capital);
}

// --- Vertical text --------------------------------------------------------------------------

void TPaperCellDevice::LayoutVertical(TCanvas*, TFont* Font, const WideString& Text, Integer Space, Integer Height,
                                      TVerticalLayout& Layout) const {
    // The text is measured on a canvas of its own, so the target canvas keeps its font and is not
    // even looked at. One pixel is enough, because nothing is drawn.
    TBitmap scratch;
    scratch.SetSize(1, 1);
    TCanvas* mc = scratch.GetCanvas();
    mc->GetFont()->Assign(Font);
    // Replaces the handle after Assign, so the characters are laid out at the zoomed size.
    mc->GetFont()->SetHandle(CreateZoomFont(mc, mc->GetFont(), FZoom));
    Layout = LayoutVerticalText(mc, Text, Space, Height);
}

// Works in two steps: the device lays the characters out for the height of Rect, then the painter
// draws that layout. Both must get the same Spacing, or the drawn characters would not fit the
// measured ones.
void TRyxPrint::DrawVerticalText(Integer Spacing, TCanvas* Canvas, TCellInfo* Cell, const TRect& Rect,
                                 const WideString& Text, TAlignment Align, TVerAlignment VerAlign, Integer DstX,
                                 Integer DstY, double AScaleX, double AScaleY) {
    if (!FRyxGrid || !Canvas || Text.empty()) return;
    TCellPainter* painter = PaperPainter(DstX, DstY, AScaleX, AScaleY);
    TVerticalLayout layout;
    // A null Cell is allowed and means a position without an object; it takes the grid's font.
    painter->Device().LayoutVertical(Canvas, Cell ? Cell->ShownFont() : FRyxGrid->GetFont(), Text, Spacing,
                                     Rect.Bottom - Rect.Top, layout);
    painter->PaintVerticalLayout(Canvas, layout, Spacing, Rect, Align, VerAlign);
}

void TRyxPrint::DrawEmptyCellVerticalText(Integer Space, TCanvas* Canvas, const TRect& T, const WideString& Text,
                                          TAlignment HAlign, TVerAlignment VAlign, Integer DstX, Integer DstY,
                                          double AScaleX, double AScaleY) {
    DrawVerticalText(Space, Canvas, nullptr, T, Text, HAlign, VAlign, DstX, DstY, AScaleX, AScaleY);
}

}  // namespace tarvex
