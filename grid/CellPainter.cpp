// The cell painter's steps: background, borders or 3D face, picture, text or diagonal line
// with its corner texts, hint mark, buttons and focus look. Every attribute an OnGetCellData
// handler assigned wins over the cell's own; the events fire in the order OnGetCellData,
// OnDrawCellColor, OnDrawCell, OnGetText, OnGetAlignment.
#include <memory>

#include "../cells/CellData.h"
#include "../cells/CellInfo.h"
#include "../cells/CellLook.h"
#include "../cells/CellReference.h"
#include "../columns/InnerPanel.h"
#include "../columns/RyxColumn.h"
#include "../platform/vcl/ClipGuard.h"
#include "GridCellState.h"
#include "RotatedText.h"
#include "CellButtons.h"
#include "CellPainter.h"
#include "GridCellTexts.h"
#include "GridPaintSteps.h"
#include "GridRichCells.h"
#include "RyxGrid.h"
#include "TextOutput.h"
#include "VerticalLayout.h"
#include "../platform/rtl/Format.h"
#include "../platform/rtl/FormatSettings.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/Strings.h"
#include "../platform/vcl/Graphics.h"
#include "../platform/vcl/Pictures.h"

namespace tarvex {

namespace {

// Paints one grid position, with a cell object or without one (a slot), from its resolved look;
// TCellPaintRules picks screen or paper behaviour and TCellDevice maps the coordinates. PaintCell
// leads: canvas, background, OnDrawCell, picture with borders or 3-D face, hint mark, text. The
// TCellPaint handed along carries InnerRect, BackColor, SavedBrush and FontReady from earlier
// steps to later ones, so their order matters. PaintCellTexts chooses one way to show the text,
// and only wrapped text can make PaintCell return true. PaintCellLines paints the borders without
// the body.
Integer RoundAway(double V) { return Integer(RoundHalfAway(V)); }

}  // namespace

// --- Looks -----------------------------------------------------------------------------------------

void TCellPainter::SettleLook(const TCellPaintRules& Rules, TCustomRyxGrid* Grid, TCellLook& L) {
    const TCellInfo* cell = L.Cell;
    if (Rules.BeyondColumnsWhite && !cell && !L.Column) {
        L.BackColor = clWhite;
        L.ThousandSeparators = false;
    }
    if (!Rules.MergedLinesOnOutline || !cell) return;
    // A cell that is not drawn itself is covered by a merged block, and its master, found through
    // the merge row and column, gives the block's extent.
    const TCellInfo* m = cell->GetNeedDraw() ? cell : Grid->PeekCell(cell->GetMergeRow(), cell->GetMergeCol());
    if (!m) return;
    // Lines run left, top, right, bottom. For a block of 2 rows and 2 columns with its master at
    // row 2, column 3, the position at row 2, column 4 loses its left line (4 is not 3) and its
    // bottom line (2 is not 2 + 2 - 1 = 3), and keeps top and right if they were on.
    if (L.Col != m->GetCol()) L.Lines[0] = false;
    if (L.Row != m->GetRow()) L.Lines[1] = false;
    if (L.Col != m->GetCol() + m->GetCols() - 1) L.Lines[2] = false;
    if (L.Row != m->GetRow() + m->GetRows() - 1) L.Lines[3] = false;
}

// --- Shared steps ----------------------------------------------------------------------------------

TColor TCellPainter::CellFillColor(const TCellLook& L) {
    const TRowInfo* rowInfo = FGrid->GetRowInfo(L.Row);
    // With EventOnDataRowsOnly, a row without row info counts as no data row and the event is not
    // asked.
    const bool ask = FGrid->OnDrawCellColor && (!FRules.EventOnDataRowsOnly || (rowInfo && rowInfo->RowType == 0));
    if (!L.Cell && FRules.SlotEventAfterOverride) {
        TColor color = L.ResolvedBackColor();
        if (ask) FGrid->OnDrawCellColor(FGrid, L.Row, L.Col, color);
        return color;
    }
    TColor color = L.BackColor;
    if (ask) FGrid->OnDrawCellColor(FGrid, L.Row, L.Col, color);
    // The event has been fired even when the override colour wins here, so a handler sees the
    // position either way; only its colour is dropped.
    return L.BackOver ? L.OverBackColor : color;
}

TColor TCellPainter::HatchColor(const TCellLook& L) const {
    // The rule's colour applies to slots alone, and there a bias colour assigned in OnGetCellData
    // still wins over it.
    const bool own = L.Cell || FRules.SlotBiasColor == clNone || (L.Data && L.Data->TestSet(cdBiasColor));
    return own ? L.BiasColor : FRules.SlotBiasColor;
}

TColor TCellPainter::PrepareCellCanvas(TCanvas* Canvas, const TCellLook& L, bool Monochrome) {
    TBrush* brush = Canvas->GetBrush();
    TPen* pen = Canvas->GetPen();
    brush->SetStyle(bsSolid);
    pen->SetStyle(psSolid);
    pen->SetMode(pmCopy);
    const TColor fill = CellFillColor(L);
    pen->SetWidth(1);
    pen->SetColor(Monochrome ? clBlack : FGrid->GetLineColor());
    brush->SetColor(Monochrome ? clWhite : fill);
    // The colour returned is the resolved fill even in monochrome, where the brush itself is
    // white. Callers keep it as BackColor for the borders.
    return fill;
}

void TCellPainter::PaintCellBackground(TCellPaint& P, TBrushStyle Style, TColor BiasColor) {
    TCanvas* canvas = P.Canvas;
    const TCellDevice& device = *FDevice;
    const TCellPaintRules& rules = FRules;
    TBrush* brush = canvas->GetBrush();
    // Saved before the early return: PaintCellRichText takes its colour from SavedBrush even when
    // no background is painted.
    P.SavedBrush = brush->GetColor();
    if (!P.PaintBack) return;
    // A clear style would leave the old pixels standing, so it is filled as solid.
    if (Style == bsClear) Style = bsSolid;
    brush->SetStyle(Style);
    TGraphic* picture = FGrid->GetBackGround() ? FGrid->GetBackGround()->GetGraphic() : nullptr;
    const bool whole = rules.FillWholeCell;
    if (picture && picture->GetWidth() > 0 && picture->GetHeight() > 0) {
        device.BackGround(FGrid, canvas, whole ? P.CellRect : P.InnerRect, P.Origin, !P.Monochrome && P.Tint);
    } else {
        // A hatch is laid in the bias colour over the untinted back colour.
        if (Style == bsSolid) brush->SetColor(FGrid->BrushColor(brush->GetColor(), P.Tint));
        // The borders later receive the colour really laid down, tint included. Under a background
        // picture BackColor keeps the plain fill.
        P.BackColor = brush->GetColor();
        // Where the paper supplies white, a solid white fill is skipped; a hatch on white is still
        // painted.
        if (!(FDevice->Rendering().WhiteLeftToPaper && Style == bsSolid && P.BackColor == clWhite)) {
            // Under FillWholeCell only a 3-D slot is still inset by one pixel at the left and top.
            const bool inside = !whole || (!P.Look->Cell && P.Look->Ctl3D);
            PaintCellFill(canvas, inside ? device.MapInset(P.CellRect, 1, 1) : device.Map(P.CellRect), Style,
                          FGrid->BrushColor(BiasColor, P.Tint));
        }
    }
    if (P.Focused) {
        // The dotted frame inverts every other pixel: its pattern is laid in the DC's back and
        // text colours, so both are fixed here rather than left to the cell drawn before.
        brush->SetColor(clWhite);
        const HDC dc = canvas->GetHandle();
        const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
        canvas->DrawFocusRect(P.InnerRect);
        // The text colour was set on the DC directly, past the canvas's font, so it is put back by
        // hand for the text that follows.
        SetTextColor(dc, text);
    }
    // The untinted fill goes back into the brush, since PaintCell reads it from there for the 3-D
    // face.
    brush->SetColor(P.SavedBrush);
}

void TCellPainter::ApplyTextInk(TFont* Font, TCellType Type) const {
    if (Type == ctHyperLink) Font->SetColor(FRules.HyperLinkColor);
    // Applied after the link colour, so on a device printing black text a hyperlink is black too.
    if (FRules.BlackText) Font->SetColor(clBlack);
}

TColor TCellPainter::FaceColor(const TCellLook& L, TColor Fill) const {
    return FRules.FaceBeforeEvent ? L.ResolvedBackColor() : Fill;
}

void TCellPainter::PrepareCellFont(TCellPaint& P, TFont* Font, TCellType Type) {
    // The event's data is handed on only when a handler set something in it; otherwise the look's
    // font stands alone.
    FDevice->AssignFont(P.Canvas, Font, P.Look->Data && P.Look->Data->AnySet() ? P.Look->Data : nullptr);
    TFont* f = P.Canvas->GetFont();
    ApplyTextInk(f, Type);
    // White on the focus colour the single focused cell is filled with.
    if (P.Focused && TCustomRyxGrid::TPaintSteps(*FGrid).FocusCellFilled()) f->SetColor(clWhite);
}

void TCellPainter::CellTextFont(TCellPaint& P) {
    // PaintCell and the text steps may each ask for the font, but it is prepared once per
    // TCellPaint. Nothing here resets FontReady, so a TCellPaint used for another cell needs it
    // false again.
    if (P.FontReady) return;
    const TCellLook& L = *P.Look;
    // A slot's font follows its column's own type: a bound check box of a link column is blue.
    PrepareCellFont(P, L.Font, L.Cell || !L.Column ? L.CellType : L.Column->GetCellType());
    P.FontReady = true;
}

bool TCellPainter::FireDrawCell(TCellPaint& P) {
    TCanvas* canvas = P.Canvas;
    if (FDevice->Rendering().DrawCellRecorded)
        return PaintDrawCellEvent(canvas, *P.Look, P.CellRect, P.Monochrome, !P.Look->Cell);
    // On this path only the pen is saved. A font or brush the handler changes stays on the canvas,
    // and as FontReady is already set, a handler that returns unhandled can restyle the text
    // painted next.
    TPen pen;
    pen.Assign(canvas->GetPen());
    bool handled = false;
    {
        // The handler can draw only inside the left and top lines. The guard's block ends before
        // the pen is put back.
        TClipGuard clip(canvas, P.InnerRect);
        FGrid->OnDrawCell(FGrid, P.Row, P.Col, canvas, P.InnerRect, handled);
    }
    canvas->GetPen()->Assign(&pen);
    return handled;
}

void TCellPainter::PaintCellButtons(TCanvas* Canvas, const TRect& R, TCellType Type) {
    if (!FGrid->GetOptions().Contains(agoAlwaysShowButton)) return;
    switch (Type) {
        case ctCombo:
        case ctDate: FGrid->CellButtons().PaintButton(Canvas, R, esPickList, false); break;
        case ctButton: FGrid->CellButtons().PaintButton(Canvas, R, esEllipsis, false); break;
        case ctSpinEdit: FGrid->CellButtons().PaintSpinButton(Canvas, R, false, false); break;
        default: break;
    }
}

void TCellPainter::PaintCellText(TCellPaint& P, WideString Text, TRect TextRect, const TRect& FrameRect) {
    const TCellLook& L = *P.Look;
    TLineText t;
    Integer space = 0;
    // Asked before the room is checked, so OnGetAlignment fires even for a cell too small to show
    // its text. A text rectangle one pixel wide or high (1 - 1 = 0) shows nothing.
    TextAlignment(L, false, t.Horz, t.Vert, space);
    if (TextRect.Right - TextRect.Left - 1 <= 0 || TextRect.Bottom - TextRect.Top - 1 <= 0) return;
    // A slot comes here without a text only to be ruled as a ledger.
    const bool ruling = !L.Cell && Text.empty();
    // Shrinking wins over vertical text, and vertical text in turn leaves before the font angle
    // and the ledger lines are looked at.
    if (L.VerticalText && !L.ShrinkToFit && !ruling) {
        if (Text.empty()) return;
        TVerticalLayout layout;
        FDevice->LayoutVertical(P.Canvas, L.Font, Text, space, TextRect.Bottom - TextRect.Top, layout);
        PaintVerticalLayout(P.Canvas, layout, space, TextRect, t.Horz, t.Vert);
        return;
    }
    // Must stay above the move on the next line, which leaves Text without its value.
    t.Number = ShowsNumber(L.ValueType, L.IsNumber, Text);
    t.Text = std::move(Text);
    t.TextRect = TextRect;
    t.FrameRect = FrameRect;
    // When only ruling an empty ledger slot there is no text to turn, shrink or mask, so those
    // settings are switched off.
    t.Angle = ruling ? 0 : L.FontAngle;
    t.Shrink = L.ShrinkToFit && !ruling;
    t.Ledger = L.CurrencyLines();
    t.LedgerLines = L.PrintCurrencyLine;
    t.Capital = L.ValueType == vtChineseCurrency;
    t.PasswordChar = ruling ? AnsiChar(0) : L.PasswordChar;
    PaintLineText(P.Canvas, t);
}

void TCellPainter::PaintCornerTexts(TCanvas* Canvas, const TCellLook& L, const TRect& Cell, const WideString& LeftText,
                                    const WideString& RightText, const TRect& Margins) const {
    TPen* pen = Canvas->GetPen();
    pen->SetColor(L.BiasColor);
    pen->SetStyle(L.BiasStyle);
    pen->SetWidth(L.BiasWidth);
    const Integer l = Cell.Left, t = Cell.Top, r = Cell.Right, b = Cell.Bottom;
    const Integer lm = Margins.Left, tm = Margins.Top, rm = Margins.Right, bm = Margins.Bottom;
    const bool down = L.BiasDirection == bdDown;
    // In a cell from (0,0) to (100,20) the falling line runs from (1,1) to (100,18) and the rising
    // one from (1,19) to (99,1). The texts sit in the two corners the line leaves free: lower left
    // and upper right of a falling line, upper left and lower right of a rising one.
    if (down) FDevice->Line(Canvas, TPoint{l + 1, t + 1}, TPoint{r, b - 2}, 1);
    else FDevice->Line(Canvas, TPoint{l + 1, b - 1}, TPoint{r - 1, t + 1}, 1);
    const TPoint left = down ? TPoint{FDevice->X(l + lm), FDevice->Y(b - bm) - CanvasTextHeight(Canvas, LeftText)}
                             : TPoint{FDevice->X(l + lm), FDevice->Y(t + tm)};
    const TPoint right = down ? TPoint{FDevice->X(r - rm) - CanvasTextWidth(Canvas, RightText), FDevice->Y(t + tm)}
                              : TPoint{FDevice->X(r - rm) - CanvasTextWidth(Canvas, RightText),
                                       FDevice->Y(b - bm) - CanvasTextHeight(Canvas, RightText)};
    bool leftShown, rightShown;
    if (FRules.CornerTextsByCellRoom) {
        leftShown = r - (l + lm) - 1 > 0 && (down || b - (t + tm) - 1 > 0);
        rightShown = !down || b - (t + tm) - 1 > 0;
    } else {
        // Here a text needs its start more than one pixel before the right and bottom margins:
        // with the right margin at 98, a start at 96 is shown and one at 97 is not.
        auto inside = [&](TPoint P, const WideString& Text) {
            return !Text.empty() && FDevice->X(r - rm) - P.X > 1 && FDevice->Y(b - bm) - P.Y > 1;
        };
        leftShown = inside(left, LeftText);
        rightShown = inside(right, RightText);
    }
    const TRect clip = FDevice->Map(Cell);
    if (leftShown) CanvasTextRect(Canvas, clip, left.X, left.Y, LeftText);
    if (rightShown) CanvasTextRect(Canvas, clip, right.X, right.Y, RightText);
}

void TCellPainter::PaintLineText(TCanvas* Canvas, TLineText T) {
    double value = 0;
    if (T.Ledger && !T.Text.empty()) {
        // A ledger shows the number, not the typed text: with two currency digits, 12.5 gets two
        // decimals, and a text that does not read as a number becomes 0. An empty text skips this,
        // so an empty ledger is ruled without a zero.
        value = ReadTypedNumberDef(T.Text, 0);
        T.Text = Format(u"%.*f", {FGrid->GetCurrencyDigits(), value});
    }
    TRect r = FDevice->Map(T.TextRect);
    Integer angle = T.Angle;
    if (T.Shrink) {
        if (FRules.ShrinkTowardZero) FitFontToWidth(Canvas, T.Text, r);
        else FGrid->ShrinkFontToFit(Canvas, T.Text, r);
        // A shrunk text is drawn level, whatever angle the cell has.
        angle = 0;
    } else if (T.Number && !T.Ledger && angle % 360 == 0) {
        // Only a level number outside a ledger is fitted to the column width. The test takes the
        // angle modulo 360, so 360 counts as level.
        FitNumberText(Canvas, T.Text, r.Right - r.Left);
    }
    const TRect pos = FGrid->GetTextRect(Canvas, T.Text, r, T.Horz, T.Vert, angle);
    // Widened by a pixel on each side for clipping only: the position was already worked out from
    // the narrower rectangle, so the text does not shift.
    r.Left -= 1;
    r.Right += 1;
    if (T.Ledger) {
        const TRect& f = T.FrameRect;
        const TRect columns = FRules.LedgerFromFrameRight ? TRect{f.Left, f.Top - 1, f.Right, f.Bottom}
                                                          : TRect{f.Left, f.Top, T.TextRect.Right + 3, f.Bottom};
        PaintLedger(Canvas, !FRules.LedgerLinesSwitch || T.LedgerLines, columns, r, pos.Top,
                    FGrid->GetCurrencyDecimalSeparatorColor(), FGrid->GetCurrencyThousandSeparatorColor(),
                    WideToAnsi(FGrid->GetCurrencySymbol()), T.Text, value, T.PasswordChar, T.Capital);
    } else if (angle % 360 != 0) {
        Integer w = CanvasTextWidth(Canvas, T.Text), h = CanvasTextHeight(Canvas, T.Text), dx = 0, dy = 0;
        // The turned text starts at an offset from its level position. Devices that round half
        // away from zero pass RoundAway; others pass null and leave the rounding to
        // CalcRotatedExtent.
        CalcRotatedExtent(w, h, angle, dx, dy, FDevice->Rendering().TurnRoundsHalfAway ? RoundAway : nullptr);
        HDC dc = Canvas->GetHandle();
        HFONT turned = CreateAngleFont(Canvas->GetFont(), angle);
        HGDIOBJ old = SelectObject(dc, turned);
        CanvasTextRect(Canvas, r, pos.Left + dx, pos.Top + dy, T.Text);
        // The old font is selected back first because GDI must not delete a font that is still
        // selected in a DC.
        SelectObject(dc, old);
        DeleteObject(turned);
    } else {
        CanvasTextRect(Canvas, r, pos.Left, pos.Top, T.Text);
    }
}

// --- One cell, with or without its object --------------------------------------------------------------

void TCellPainter::TextAlignment(const TCellLook& L, bool Wrapped, TAlignment& Horz, TVerAlignment& Vert,
                                 Integer& Space) {
    Space = L.ResolvedVerticalTextSpace();
    // Two orders of precedence: in this branch the event sees the override already applied and has
    // the last word; below, it sees the plain alignment and the override is laid on top. A slot's
    // unwrapped text takes the second order even under AlignmentEventWins.
    if (FRules.AlignmentEventWins && (L.Cell || Wrapped)) {
        Horz = L.ResolvedAlignment();
        Vert = L.ResolvedVerAlignment();
        if (FGrid->OnGetAlignment) FGrid->OnGetAlignment(FGrid, L.Row, L.Col, Horz, Vert);
        return;
    }
    Horz = L.Alignment;
    Vert = L.VerAlignment;
    if (FGrid->OnGetAlignment) FGrid->OnGetAlignment(FGrid, L.Row, L.Col, Horz, Vert);
    if (L.HorzOver) Horz = L.OverAlignment;
    if (L.VertOver) Vert = L.OverVerAlignment;
}

// A slot of a grouped column hides the lines between the member rows of its group.
void TCellPainter::GroupLines(Integer ARow, Integer ACol, bool& KeepTop, bool& KeepBottom) {
    // Both lines stay unless the column is grouped, the row has row info and it lies within
    // grouped rows.
    KeepTop = KeepBottom = true;
    const TRyxColumn* column = FGrid->Columns(ACol);
    const TRowInfo* rowInfo = FGrid->GetRowInfo(ARow);
    if (!column || !column->GetColGrouped() || !rowInfo || !TCustomRyxGrid::TCellState(*FGrid).InGroupRows(ARow))
        return;
    const Integer rt = rowInfo->RowType, gc = rowInfo->GroupedCol - 1;
    // Columns compare with gc, which is GroupedCol - 1. With GroupedCol 3, gc is 2: a type 1 row
    // hides its top line in columns 0 and 1 but keeps it in column 2, while a type 2 row hides it
    // in column 2 as well. Type 0 rows hide it throughout.
    if (rt == 0 || (rt == 2 && gc >= ACol) || (rt == 1 && gc > ACol)) KeepTop = false;
    // A positive Reserved keeps the bottom line from column Reserved - 1 onward; with 2, that is
    // from column 1. Left of it, a type 1 row hides the line in its own grouped column only while
    // expanded, and a type 2 row keeps it there.
    if (!(rowInfo->Reserved > 0 && rowInfo->Reserved - 1 <= ACol))
        if ((rt == 1 && gc > ACol) || (rt == 1 && gc == ACol && FGrid->Expanded(ARow)) || rt == 0 ||
            (rt == 2 && gc > ACol))
            KeepBottom = false;
}

void TCellPainter::PaintCellBorders(TCellPaint& P) {
    const TCellPaintRules& rules = FRules;
    TCellFrame f;
    f.Rect = P.CellRect;
    f.Row = P.Row;
    f.Col = P.Col;
    f.Monochrome = P.Monochrome;
    f.Selected = P.Selected;
    f.Data = P.Data;
    // A cell object's frame needs the focus, the origin and the BackColor left by the fill, so the
    // background is painted first. A slot's frame needs to know instead which of its top and
    // bottom lines grouping hides.
    if (P.Look->Cell) {
        f.Origin = P.Origin;
        f.Focused = P.Focused;
        f.BackColor = P.BackColor;
    } else {
        f.Slot = true;
        if (rules.SlotLineSwitchesHide) {
            f.KeepTop = FGrid->GetCellTopLine(P.Row, P.Col);
            f.KeepBottom = FGrid->GetCellBottomLine(P.Row, P.Col);
        } else {
            GroupLines(P.Row, P.Col, f.KeepTop, f.KeepBottom);
        }
    }
    PaintCellFrame(P.Canvas, f);
}

bool TCellPainter::FaceReplacesLines(const TCellLook& L, bool Monochrome) const {
    // PaintCell, PaintCellLines and BodyInsideLines all ask this one test, so they agree on which
    // cells have a face instead of borders.
    return L.Ctl3D && !(FRules.HonourPrintable && !L.Printable) && !(FRules.MonoHidesFace && Monochrome);
}

void TCellPainter::PaintCellLines(TCellPaint& P) {
    // Prepares the canvas anew, as it may be called apart from PaintCell; this asks
    // OnDrawCellColor again for the position.
    P.BackColor = PrepareCellCanvas(P.Canvas, *P.Look, P.Monochrome);
    if (!FaceReplacesLines(*P.Look, P.Monochrome)) PaintCellBorders(P);
}

bool TCellPainter::Preceding3D(Integer ARow, Integer ACol, bool Down) {
    TCustomRyxGrid* g = FGrid;
    // Down looks at the cell above, otherwise at the one to the left: for row 3, column 5 these
    // are (2,5) and (3,5 - 1) = (3,4).
    Integer r = Down ? ARow - 1 : ARow, c = Down ? ACol : ACol - 1;
    if (r < 0 || c < 0) {
        // Before the first row or column there is no cell; the top or left panel takes its place
        // if the device wants that and the panel has a size.
        if (!FDevice->Rendering().FaceRisesUnderPanels) return false;
        TInnerPanel* panel = Down ? g->GetTopPanel() : g->GetLeftPanel();
        return panel && (Down ? panel->GetHeight() : panel->GetWidth()) > 0;
    }
    bool result = false;
    if (TCellInfo* cell = g->PeekCell(r, c)) {
        TCellInfo* m = cell->GetNeedDraw() ? cell : g->PeekCell(cell->GetMergeRow(), cell->GetMergeCol());
        // A merged cell whose master cannot be found answers for itself.
        if (!m) m = cell;
        result = m->GetCtl3D();
        if (FRules.NeighbourFaceAtMaster) {
            r = m->GetRow();
            c = m->GetCol();
        }
    }
    if (g->OnGetCellData) {
        TCellData* d = TCustomRyxGrid::TCellState(*g).GetTempCellData();
        d->Init();
        g->OnGetCellData(g, r, c, d);
        // A 3-D setting assigned in OnGetCellData wins over the neighbour's own, and the event is
        // asked even where the neighbour has no cell object.
        if (d->TestSet(cdCtl3D)) result = d->GetCtl3D();
    }
    return result;
}

bool TCellPainter::BodyInsideLines(const TCellPaint& P) const {
    const TCustomRyxGrid* g = FGrid;
    const TCellLook& L = *P.Look;
    // True only when the body is certain to leave the cell's lines alone. Each test below rules
    // out something that may paint over them, and any cell type not named in the switch is
    // refused.
    if (!P.OnScreen || P.Monochrome || !P.Lines || g->OnDrawCell) return false;
    if (FaceReplacesLines(L, P.Monochrome)) return false;
    switch (L.CellType) {
        case ctEdit: break;
        case ctCombo:
        case ctDate:
        case ctButton:
        case ctSpinEdit:
            if (g->GetOptions().Contains(agoAlwaysShowButton)) return false;
            break;
        default: return false;
    }
    if (g->GetOptions().Contains(agoShowHintSymbol) && L.HasHint) return false;
    if (L.AutoHeight || L.WordWrap || L.VerticalText || L.FontAngle % 360 != 0 || L.CurrencyLines()) return false;
    // The text is clipped a pixel outside its left and right margins.
    if (L.TextMargins[0] < 2 || L.TextMargins[1] < 1 || L.TextMargins[2] < 1) return false;
    TCellInfo* cell = L.Cell;
    if (L.Column && MayShowPicture(g, cell, *L.Column)) return false;
    if (cell && (!cell->GetLeftText().empty() || !cell->GetRightText().empty())) return false;
    return true;
}

bool TCellPainter::PaintCell(TCellPaint& P) {
    TCanvas* canvas = P.Canvas;
    const TCellLook& L = *P.Look;
    const TCellDevice& device = *FDevice;
    const TCellPaintRules& rules = FRules;
    TCellInfo* cell = L.Cell;
    const TPlainLines::TCell plainLines(TCustomRyxGrid::TPaintSteps(*FGrid).PlainLines(), *this, P);
    P.BackColor = PrepareCellCanvas(canvas, L, P.Monochrome);
    // Leaves before anything is painted; only the canvas settings and BackColor have been made.
    if (rules.HonourPrintable && !L.Printable) return false;
    // The rectangle inside the left and top lines.
    P.InnerRect = P.CellRect;
    P.InnerRect.Left += 1;
    P.InnerRect.Top += 1;
    TBrush* brush = canvas->GetBrush();
    auto hint = [&] {
        if ((P.OnScreen || P.HintAnywhere) && FGrid->GetOptions().Contains(agoShowHintSymbol) && L.HasHint)
            FGrid->CellButtons().DrawHintSymbol(canvas, P.CellRect);
    };
    auto buttons = [&] {
        if (FDevice->Rendering().CellButtons) PaintCellButtons(canvas, P.CellRect, L.CellType);
    };

    // The focus look of the background takes its colours from the font: a cell object without
    // an OnDrawCell handler prepares its font first, a slot just before its text.
    if (cell && !FGrid->OnDrawCell) CellTextFont(P);
    // Runs before any other painting, as it covers the cell, and it needs InnerRect set above and,
    // for a focused cell object, the font.
    PaintCellBackground(P, L.BrushStyle, HatchColor(L));
    if (FGrid->OnDrawCell) {
        CellTextFont(P);
        if (FireDrawCell(P)) {
            // A handler that takes the drawing over keeps the lines.
            PaintCellBorders(P);
            hint();
            buttons();
            return false;
        }
    }

    // Decorations.
    const TRect& cr = P.CellRect;
    TRect pictureRect;
    bool pictureDone = false;
    // The picture comes after a 3-D face, which would cover it, but before borders, so that these
    // end up on top of it.
    auto picture = [&] { pictureDone = PaintCellPicture(canvas, L, cr, pictureRect); };
    if (FaceReplacesLines(L, P.Monochrome)) {
        // A 3D cell has no borders; its face rises where the cell before it is 3D too.
        if (cell || !rules.Slot3DNeedsGridLines || rules.SlotLines) {
            const TRect face =
                device.MapInset(cr, Preceding3D(P.Row, P.Col, false) ? 1 : 0, Preceding3D(P.Row, P.Col, true) ? 1 : 0);
            // The brush still holds the fill colour here because PaintCellBackground put it back.
            // The face is inset by one pixel on each side where the cell before it is 3-D.
            FGrid->CellButtons().DrawButtonFace(canvas, face, FaceColor(L, brush->GetColor()));
        }
        picture();
    } else {
        picture();
        if (P.Lines) PaintCellBorders(P);
    }
    hint();
    // A radio cell, or one whose picture step reports it has done the whole body, gets no text,
    // and no drop-down button either, since buttons are painted with the texts.
    if (L.CellType == ctRadioButton || pictureDone) return false;
    // A clear brush lets text be drawn without a filled box behind it, so background and picture
    // stay visible around the letters.
    brush->SetStyle(bsClear);
    return PaintCellTexts(P);
}

void TCellPainter::PaintCellRichText(TCellPaint& P, const TRect& TextRect) {
    const TCellLook& L = *P.Look;
    TCellInfo* cell = L.Cell;
    // The width comes from the cell's own rectangle, not from the one being painted, and goes to
    // the rich text step apart from the target area. The caller makes sure that a cell object
    // exists.
    const Integer width = cell->GetRect().Width();
    const bool wrap = L.AutoHeight || L.WordWrap;
    const TColor color = FGrid->BrushColor(P.SavedBrush, P.Tint);
    if (!FDevice->Rendering().RichTextRecorded) {
        TCustomRyxGrid::TRichCells(*FGrid).PaintRichText(P.Canvas, cell, width, TextRect, wrap, color);
        return;
    }
    const TRect q = FDevice->Map(TextRect);
    // Recording is skipped when either the mapped or the unmapped rectangle is empty, as a small
    // cell may shrink to nothing once its margins are taken off.
    if (q.Right > q.Left && q.Bottom > q.Top && TextRect.Width() > 0 && TextRect.Height() > 0)
        PaintRecorded(P.Canvas, TextRect, false, [&](TCanvas* Recording, const TRect& Area) {
            TCustomRyxGrid::TRichCells(*FGrid).PaintRichText(Recording, cell, width, Area, wrap, color);
        });
    P.Canvas->GetFont()->SetColor(clBlack);
}

TShownTextOptions TCellPainter::PaintedText(bool Wrapped) const {
    TShownTextOptions o;
    o.KeepNegInt = FRules.NegIntAsTyped;
    // Where only both fields leave a wrapped text out, one field alone shows it whole.
    if (Wrapped && FRules.WrappedCheckNeedsBothFields) o.CheckMark = cmKeep;
    return o;
}

bool TCellPainter::PaintCellTexts(TCellPaint& P) {
    TCanvas* canvas = P.Canvas;
    const TCellLook& L = *P.Look;
    const TCellDevice& device = *FDevice;
    const TCellPaintRules& rules = FRules;
    TCellInfo* cell = L.Cell;
    const TRect& cr = P.CellRect;
    auto buttons = [&] {
        if (FDevice->Rendering().CellButtons) PaintCellButtons(canvas, cr, L.CellType);
    };
    // The margins are lengths of the grid's, zoomed with the cells they lie in.
    const Integer lm = device.ZoomedCut(L.TextMargins[0]), tm = device.ZoomedCut(L.TextMargins[1]);
    const Integer rm = device.ZoomedCut(L.TextMargins[2]), bm = device.ZoomedCut(L.TextMargins[3]);
    if (cell) {
        const WideString leftText = cell->GetLeftText(), rightText = cell->GetRightText();
        if (!leftText.empty() || !rightText.empty()) {
            // A diagonal line with a text in each of its two corners; the main text is not shown.
            CellTextFont(P);
            PaintCornerTexts(canvas, L, cr, leftText, rightText, TRect{lm, tm, rm, bm});
            return false;
        }
    }

    const TRect textRect{cr.Left + lm, cr.Top + tm, cr.Right - rm, cr.Bottom - bm};
    if (cell && L.CellType == ctRichEdit && !TCustomRyxGrid::TCellTexts(*FGrid).GroupBlank(P.Row, P.Col)) {
        PaintCellRichText(P, textRect);
        return false;
    }
    // Word wrap alone is enough to flow. Automatic height also flows the text, but not when it is
    // vertical.
    const bool flowing = (L.AutoHeight && !L.VerticalText) || L.WordWrap;
    const bool cellFlows = !L.ShrinkToFit && L.FontAngle % 360 == 0 && !L.CurrencyLines() && flowing;
    if (cell && cellFlows) {
        bool result = false;
        TCustomRyxGrid::TCellTexts texts(*FGrid);
        // A bound check-mark cell passes over its text here but still gets its buttons.
        if (rules.WrappedCheckNeedsBothFields ? !texts.BoundCheckInBothFields(L) : !texts.BoundCheckCell(L)) {
            CellTextFont(P);
            // The result is handed up through PaintCell; a loop that calls through
            // CellDrawChangedHeight takes true as a changed row height.
            result = DrawWrappedText(canvas, L, texts.ShownText(L, PaintedText(true)), cr);
        }
        buttons();
        return result;
    }
    const WideString text = TCustomRyxGrid::TCellTexts(*FGrid).ShownText(L, PaintedText(false));
    // A cell object's frames can differ from side to side, so InsideFrames works out its inner
    // rectangle; a slot is taken as one pixel in on every side.
    const TRect frameRect = cell ? InsideFrames(L, cr) : TRect{cr.Left + 1, cr.Top + 1, cr.Right - 1, cr.Bottom - 1};
    // Only a slot leaves here on empty text. A cell object goes on to PaintCellText, which can
    // still rule an empty ledger cell.
    if (!cell && text.empty()) {
        if (rules.EmptyLedgerSlotRuled && L.CurrencyLines() && L.PrintCurrencyLine) {
            CellTextFont(P);
            PaintCellText(P, text, textRect, frameRect);
        }
        buttons();
        return false;
    }
    CellTextFont(P);
    // With wrapping on and a font angle of 45, a slot under SlotFlowsLikeCell goes on to
    // PaintCellText and is turned; without that rule it flows level, as only Chinese currency is
    // held back.
    if (!cell && (rules.SlotFlowsLikeCell ? cellFlows : L.ValueType != vtChineseCurrency && flowing)) {
        const bool result = DrawWrappedText(canvas, L, text, cr);
        buttons();
        return result;
    }
    PaintCellText(P, text, textRect, frameRect);
    // Painted last, so the button lies over any text that reaches under it.
    buttons();
    return false;
}

}  // namespace tarvex
