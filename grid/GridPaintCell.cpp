// Drawing one cell completely: background, borders or 3D face, picture, text or diagonal
// line with its corner texts, hint mark, buttons and focus look, on the grid's own canvas
// or on a printer or metafile canvas. Every attribute an OnGetCellData handler assigned
// wins over the cell's own; the events fire in the order OnGetCellData, OnDrawCellColor,
// OnDrawCell, OnGetText, OnGetAlignment.
#include <memory>

#include "../cells/CellData.h"
#include "../cells/CellInfo.h"
#include "../cells/CellLook.h"
#include "../cells/CellReference.h"
#include "../columns/RyxColumn.h"
#include "../platform/vcl/ClipGuard.h"
#include "RotatedText.h"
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

Integer RoundAway(double V) { return Integer(RoundHalfAway(V)); }

}  // namespace

void TGridCellDevice::Line(TCanvas* Canvas, TPoint A, TPoint B, Integer Side) const {
    FGrid->LineTo(Canvas, TPoint{X(A.X), Y(A.Y)}, TPoint{X(B.X), Y(B.Y)}, Side);
}

void TCellDevice::BackGround(TCustomRyxGrid* Grid, TCanvas* Canvas, const TRect& Area, TPoint, bool Tint) const {
    const TRect r = Map(Area), client = Grid->GetClientRect();
    if (r.Left < client.Right && r.Right > client.Left && r.Top < client.Bottom && r.Bottom > client.Top)
        Grid->CopyBackGround(Canvas, r, r, Tint);
}

void TGridCellDevice::Rule(TCanvas* Canvas, TPoint A, TPoint B) const {
    Canvas->MoveTo(X(A.X), Y(A.Y));
    Canvas->LineTo(X(B.X), Y(B.Y));
}

// --- Shared steps ----------------------------------------------------------------------------------

TColor TCustomRyxGrid::CellFillColor(const TCellLook& L, const TCellPaintRules& Rules) {
    const TRowInfo* rowInfo = GetRowInfo(L.Row);
    const bool ask = OnDrawCellColor && (!Rules.EventOnDataRowsOnly || (rowInfo && rowInfo->RowType == 0));
    if (!L.Cell && Rules.SlotEventAfterOverride) {
        TColor color = L.ResolvedBackColor();
        if (ask) OnDrawCellColor(this, L.Row, L.Col, color);
        return color;
    }
    TColor color = L.BackColor;
    if (ask) OnDrawCellColor(this, L.Row, L.Col, color);
    return L.BackOver ? L.OverBackColor : color;
}

TColor TCustomRyxGrid::HatchColor(const TCellLook& L, const TCellPaintRules& Rules) {
    const bool own = L.Cell || Rules.SlotBiasColor == clNone || (L.Data && L.Data->TestSet(cdBiasColor));
    return own ? L.BiasColor : Rules.SlotBiasColor;
}

TColor TCustomRyxGrid::PrepareCellCanvas(TCanvas* Canvas, const TCellLook& L, const TCellPaintRules& Rules,
                                         bool Monochrome) {
    TBrush* brush = Canvas->GetBrush();
    TPen* pen = Canvas->GetPen();
    brush->SetStyle(bsSolid);
    pen->SetStyle(psSolid);
    pen->SetMode(pmCopy);
    const TColor fill = CellFillColor(L, Rules);
    pen->SetWidth(1);
    pen->SetColor(Monochrome ? clBlack : FLineColor);
    brush->SetColor(Monochrome ? clWhite : fill);
    return fill;
}

void TCustomRyxGrid::PaintCellBackground(TCellPaint& P, TBrushStyle Style, TColor BiasColor) {
    TCanvas* canvas = P.Canvas;
    const TCellDevice& device = *P.Device;
    const TCellPaintRules& rules = *P.Rules;
    TBrush* brush = canvas->GetBrush();
    P.SavedBrush = brush->GetColor();
    if (!P.PaintBack) return;
    if (Style == bsClear) Style = bsSolid;
    brush->SetStyle(Style);
    TGraphic* picture = FBackGround ? FBackGround->GetGraphic() : nullptr;
    const bool whole = rules.FillWholeCell;
    if (picture && picture->GetWidth() > 0 && picture->GetHeight() > 0) {
        device.BackGround(this, canvas, whole ? P.CellRect : P.InnerRect, P.Origin, !P.Monochrome && P.Tint);
    } else {
        // A hatch is laid in the bias colour over the untinted back colour.
        if (Style == bsSolid) brush->SetColor(BrushColor(brush->GetColor(), P.Tint));
        P.BackColor = brush->GetColor();
        if (!(rules.WhiteLeftToPaper && Style == bsSolid && P.BackColor == clWhite)) {
            const bool inside = !whole || (!P.Look->Cell && P.Look->Ctl3D);
            PaintCellFill(canvas, inside ? device.MapInset(P.CellRect, 1, 1) : device.Map(P.CellRect), Style,
                          BrushColor(BiasColor, P.Tint));
        }
    }
    if (P.Focused) {
        // The dotted frame inverts every other pixel: its pattern is laid in the DC's back and
        // text colours, so both are fixed here rather than left to the cell drawn before.
        brush->SetColor(clWhite);
        const HDC dc = canvas->GetHandle();
        const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
        canvas->DrawFocusRect(P.InnerRect);
        SetTextColor(dc, text);
    }
    brush->SetColor(P.SavedBrush);
}

void TCustomRyxGrid::ApplyTextInk(TFont* Font, TCellType Type, const TCellPaintRules& Rules) {
    if (Type == ctHyperLink) Font->SetColor(Rules.HyperLinkColor);
    if (Rules.BlackText) Font->SetColor(clBlack);
}

TColor TCustomRyxGrid::FaceColor(const TCellLook& L, const TCellPaintRules& Rules, TColor Fill) {
    return Rules.FaceBeforeEvent ? L.ResolvedBackColor() : Fill;
}

void TCustomRyxGrid::PrepareCellFont(TCellPaint& P, TFont* Font, TCellType Type) {
    P.Device->AssignFont(P.Canvas, Font, P.Look->Data && P.Look->Data->AnySet() ? P.Look->Data : nullptr);
    TFont* f = P.Canvas->GetFont();
    ApplyTextInk(f, Type, *P.Rules);
    // White on the focus colour the single focused cell is filled with.
    if (P.Focused && FMultiSelBegin.Row == -1 && IsSelectionActive()) f->SetColor(clWhite);
}

void TCustomRyxGrid::CellTextFont(TCellPaint& P) {
    if (P.FontReady) return;
    const TCellLook& L = *P.Look;
    // A slot's font follows its column's own type: a bound check box of a link column is blue.
    PrepareCellFont(P, L.Font, L.Cell || !L.Column ? L.CellType : L.Column->GetCellType());
    P.FontReady = true;
}

bool TCustomRyxGrid::FireDrawCell(TCellPaint& P) {
    TCanvas* canvas = P.Canvas;
    if (P.Rules->DrawCellRecorded)
        return PaintDrawCellEvent(canvas, *P.Look, P.CellRect, *P.Device, P.Monochrome, !P.Look->Cell);
    TPen pen;
    pen.Assign(canvas->GetPen());
    bool handled = false;
    {
        TClipGuard clip(canvas, P.InnerRect);
        OnDrawCell(this, P.Row, P.Col, canvas, P.InnerRect, handled);
    }
    canvas->GetPen()->Assign(&pen);
    return handled;
}

void TCustomRyxGrid::PaintCellButtons(TCanvas* Canvas, const TRect& R, TCellType Type) {
    if (!FOptions.Contains(agoAlwaysShowButton)) return;
    switch (Type) {
        case ctCombo:
        case ctDate: PaintButton(Canvas, R, esPickList, false); break;
        case ctButton: PaintButton(Canvas, R, esEllipsis, false); break;
        case ctSpinEdit: PaintSpinButton(Canvas, R, false, false); break;
        default: break;
    }
}

void TCustomRyxGrid::PaintCellText(TCellPaint& P, WideString Text, TRect TextRect, const TRect& FrameRect) {
    const TCellLook& L = *P.Look;
    const TCellPaintRules& rules = *P.Rules;
    TLineText t;
    Integer space = 0;
    TextAlignment(L, rules, false, t.Horz, t.Vert, space);
    if (TextRect.Right - TextRect.Left - 1 <= 0 || TextRect.Bottom - TextRect.Top - 1 <= 0) return;
    // A slot comes here without a text only to be ruled as a ledger.
    const bool ruling = !L.Cell && Text.empty();
    if (L.VerticalText && !L.ShrinkToFit && !ruling) {
        if (Text.empty()) return;
        TVerticalLayout layout;
        P.Device->LayoutVertical(P.Canvas, L.Font, Text, space, TextRect.Bottom - TextRect.Top, layout);
        PaintVerticalLayout(P.Canvas, layout, space, TextRect, t.Horz, t.Vert, *P.Device);
        return;
    }
    t.Number = ShowsNumber(L.ValueType, L.IsNumber, Text);
    t.Text = std::move(Text);
    t.TextRect = TextRect;
    t.FrameRect = FrameRect;
    t.Angle = ruling ? 0 : L.FontAngle;
    t.Shrink = L.ShrinkToFit && !ruling;
    t.Ledger = L.CurrencyLines();
    t.LedgerLines = L.PrintCurrencyLine;
    t.Capital = L.ValueType == vtChineseCurrency;
    t.PasswordChar = ruling ? AnsiChar(0) : L.PasswordChar;
    PaintLineText(P.Canvas, t, *P.Device, rules);
}

void TCustomRyxGrid::PaintCornerTexts(TCanvas* Canvas, const TCellLook& L, const TRect& Cell,
                                      const WideString& LeftText, const WideString& RightText,
                                      const TRect& Margins, const TCellDevice& Device,
                                      const TCellPaintRules& Rules) {
    TPen* pen = Canvas->GetPen();
    pen->SetColor(L.BiasColor);
    pen->SetStyle(L.BiasStyle);
    pen->SetWidth(L.BiasWidth);
    const Integer l = Cell.Left, t = Cell.Top, r = Cell.Right, b = Cell.Bottom;
    const Integer lm = Margins.Left, tm = Margins.Top, rm = Margins.Right, bm = Margins.Bottom;
    const bool down = L.BiasDirection == bdDown;
    if (down) Device.Line(Canvas, TPoint{l + 1, t + 1}, TPoint{r, b - 2}, 1);
    else Device.Line(Canvas, TPoint{l + 1, b - 1}, TPoint{r - 1, t + 1}, 1);
    const TPoint left = down ? TPoint{Device.X(l + lm), Device.Y(b - bm) - CanvasTextHeight(Canvas, LeftText)}
                             : TPoint{Device.X(l + lm), Device.Y(t + tm)};
    const TPoint right =
        down ? TPoint{Device.X(r - rm) - CanvasTextWidth(Canvas, RightText), Device.Y(t + tm)}
             : TPoint{Device.X(r - rm) - CanvasTextWidth(Canvas, RightText),
                      Device.Y(b - bm) - CanvasTextHeight(Canvas, RightText)};
    bool leftShown, rightShown;
    if (Rules.CornerTextsByCellRoom) {
        leftShown = r - (l + lm) - 1 > 0 && (down || b - (t + tm) - 1 > 0);
        rightShown = !down || b - (t + tm) - 1 > 0;
    } else {
        auto inside = [&](TPoint P, const WideString& Text) {
            return !Text.empty() && Device.X(r - rm) - P.X > 1 && Device.Y(b - bm) - P.Y > 1;
        };
        leftShown = inside(left, LeftText);
        rightShown = inside(right, RightText);
    }
    const TRect clip = Device.Map(Cell);
    if (leftShown) CanvasTextRect(Canvas, clip, left.X, left.Y, LeftText);
    if (rightShown) CanvasTextRect(Canvas, clip, right.X, right.Y, RightText);
}

void TCustomRyxGrid::PaintLineText(TCanvas* Canvas, TLineText T, const TCellDevice& Device,
                                   const TCellPaintRules& Rules) {
    double value = 0;
    if (T.Ledger && !T.Text.empty()) {
        value = ReadTypedNumberDef(T.Text, 0);
        T.Text = Format(u"%.*f", {FCurrencyDigits, value});
    }
    TRect r = Device.Map(T.TextRect);
    Integer angle = T.Angle;
    if (T.Shrink) {
        if (Rules.ShrinkTowardZero) FitFontToWidth(Canvas, T.Text, r);
        else ShrinkFontToFit(Canvas, T.Text, r);
        angle = 0;
    } else if (T.Number && !T.Ledger && angle % 360 == 0) {
        FitNumberText(Canvas, T.Text, r.Right - r.Left);
    }
    const TRect pos = GetTextRect(Canvas, T.Text, r, T.Horz, T.Vert, angle);
    r.Left -= 1;
    r.Right += 1;
    if (T.Ledger) {
        const TRect& f = T.FrameRect;
        const TRect columns = Rules.LedgerFromFrameRight ? TRect{f.Left, f.Top - 1, f.Right, f.Bottom}
                                                         : TRect{f.Left, f.Top, T.TextRect.Right + 3, f.Bottom};
        PaintLedger(Canvas, Device, !Rules.LedgerLinesSwitch || T.LedgerLines, columns, r, pos.Top,
                    FDecimalSeparatorColor, FThousandSeparatorColor, WideToAnsi(FCurrencySymbol), T.Text, value,
                    T.PasswordChar, T.Capital);
    } else if (angle % 360 != 0) {
        Integer w = CanvasTextWidth(Canvas, T.Text), h = CanvasTextHeight(Canvas, T.Text), dx = 0, dy = 0;
        CalcRotatedExtent(w, h, angle, dx, dy, Rules.TurnRoundsHalfAway ? RoundAway : nullptr);
        HDC dc = Canvas->GetHandle();
        HFONT turned = CreateAngleFont(Canvas->GetFont(), angle);
        HGDIOBJ old = SelectObject(dc, turned);
        CanvasTextRect(Canvas, r, pos.Left + dx, pos.Top + dy, T.Text);
        SelectObject(dc, old);
        DeleteObject(turned);
    } else {
        CanvasTextRect(Canvas, r, pos.Left, pos.Top, T.Text);
    }
}

// --- The three entries ----------------------------------------------------------------------------------

bool TCustomRyxGrid::DrawCell(TCanvas* Canvas, TCellInfo* Cell, Integer X, Integer Y, bool Monochrome, bool) {
    if (!Canvas || !Cell) return false;
    const bool onScreen = Canvas == FCanvas.get();
    if (FUpdateCount > 0 && onScreen) return false;
    TCellInfo* master = Cell->GetNeedDraw() ? Cell : PeekCell(Cell->GetMergeRow(), Cell->GetMergeCol());
    if (!master) return false;
    TCellPaint p;
    p.Canvas = Canvas;
    p.Row = master->GetRow();
    p.Col = master->GetCol();
    p.OnScreen = onScreen;
    p.Monochrome = Monochrome;
    p.Focused = onScreen && FRow >= p.Row && FRow <= p.Row + master->GetRows() - 1 && FCol >= p.Col &&
                FCol <= p.Col + master->GetCols() - 1;
    p.Selected = InMultiSelection(p.Row, p.Col) || p.Focused;
    p.Tint = p.Selected && onScreen;
    p.PaintBack = !Monochrome || onScreen;
    FCellData->Init();
    if (OnGetCellData) OnGetCellData(this, p.Row, p.Col, FCellData.get());
    p.CellRect = master->GetRect();
    p.CellRect.Offset(-X, -Y);
    if (!onScreen) p.CellRect.Offset(-FLeftMargin, -FTopMargin);
    // An open editor follows its cell, for example while the grid scrolls.
    if (FEditorMode && EditorOnCell(FEditType, p.Row, p.Col)) {
        TRect r;
        CellEditRect(p.Col, p.Row, r);
        UpdateEditorPos(FEditType, r);
    }
    p.Origin = TPoint{X + (onScreen ? 0 : FLeftMargin), Y + (onScreen ? 0 : FTopMargin)};
    return PaintOwnCell(p, master);
}

bool TCustomRyxGrid::DrawFocusSelectCell(TCanvas* Canvas, TCellInfo* Cell, bool Selected, Integer X, Integer Y) {
    if (!Canvas || !Cell || !HandleAllocated()) return false;
    TCellInfo* master = Cell->GetNeedDraw() ? Cell : PeekCell(Cell->GetMergeRow(), Cell->GetMergeCol());
    if (!master) return false;
    TCellPaint p;
    p.Canvas = Canvas;
    p.Row = master->GetRow();
    p.Col = master->GetCol();
    p.OnScreen = Canvas == FCanvas.get();
    p.Focused = FRow >= p.Row && FRow <= p.Row + master->GetRows() - 1 && FCol >= p.Col &&
                FCol <= p.Col + master->GetCols() - 1;
    p.Selected = Selected;
    p.Tint = Selected;
    p.HintAnywhere = true;
    FCellData->Init();
    if (OnGetCellData) OnGetCellData(this, p.Row, p.Col, FCellData.get());
    p.CellRect = master->GetRect();
    p.CellRect.Offset(-X, -Y);
    p.Origin = TPoint{X + (p.OnScreen ? 0 : FLeftMargin), Y + (p.OnScreen ? 0 : FTopMargin)};
    return PaintOwnCell(p, master);
}

bool TCustomRyxGrid::DrawEmptyCell(TCanvas* Canvas, Integer ARow, Integer ACol, Integer X, Integer Y,
                                   bool Selected, bool Monochrome) {
    if (!Canvas || ErrorRowCol(ARow, ACol)) return false;
    TCellPaint p;
    p.Canvas = Canvas;
    p.Row = ARow;
    p.Col = ACol;
    p.OnScreen = Canvas == FCanvas.get();
    p.Monochrome = Monochrome;
    p.Focused = p.OnScreen && FRow == ARow && FCol == ACol;
    p.Selected = Selected || p.Focused;
    p.Tint = p.Selected && p.OnScreen;
    p.PaintBack = !Monochrome || p.OnScreen;
    FCellData->Init();
    if (OnGetCellData) OnGetCellData(this, ARow, ACol, FCellData.get());
    p.CellRect = GetCellRect(ARow, ACol);
    p.CellRect.Offset(-X, -Y);
    if (!p.OnScreen) p.CellRect.Offset(-FLeftMargin, -FTopMargin);
    return PaintOwnCell(p, nullptr);
}

bool TCustomRyxGrid::PaintOwnCell(TCellPaint& P, TCellInfo* Master) {
    TCellLook look;
    look.Resolve(this, Master, P.Row, P.Col, FCellData.get());
    const TGridCellDevice device(this);
    const TCellPaintRules rules;
    P.Look = &look;
    P.Data = FCellData.get();
    P.Device = &device;
    P.Rules = &rules;
    return PaintCell(P);
}

// --- One cell, with or without its object --------------------------------------------------------------

void TCustomRyxGrid::TextAlignment(const TCellLook& L, const TCellPaintRules& Rules, bool Wrapped,
                                   TAlignment& Horz, TVerAlignment& Vert, Integer& Space) {
    Space = L.ResolvedVerticalTextSpace();
    if (Rules.AlignmentEventWins && (L.Cell || Wrapped)) {
        Horz = L.ResolvedAlignment();
        Vert = L.ResolvedVerAlignment();
        if (OnGetAlignment) OnGetAlignment(this, L.Row, L.Col, Horz, Vert);
        return;
    }
    Horz = L.Alignment;
    Vert = L.VerAlignment;
    if (OnGetAlignment) OnGetAlignment(this, L.Row, L.Col, Horz, Vert);
    if (L.HorzOver) Horz = L.OverAlignment;
    if (L.VertOver) Vert = L.OverVerAlignment;
}

// A slot of a grouped column hides the lines between the member rows of its group.
void TCustomRyxGrid::GroupLines(Integer ARow, Integer ACol, bool& KeepTop, bool& KeepBottom) {
    KeepTop = KeepBottom = true;
    const TRyxColumn* column = Columns(ACol);
    const TRowInfo* rowInfo = GetRowInfo(ARow);
    if (!column || !column->GetColGrouped() || !rowInfo || !InGroupRows(ARow)) return;
    const Integer rt = rowInfo->RowType, gc = rowInfo->GroupedCol - 1;
    if (rt == 0 || (rt == 2 && gc >= ACol) || (rt == 1 && gc > ACol)) KeepTop = false;
    if (!(rowInfo->Reserved > 0 && rowInfo->Reserved - 1 <= ACol))
        if ((rt == 1 && gc > ACol) || (rt == 1 && gc == ACol && Expanded(ARow)) || rt == 0 || (rt == 2 && gc > ACol))
            KeepBottom = false;
}

void TCustomRyxGrid::PaintCellBorders(TCellPaint& P) {
    const TCellPaintRules& rules = *P.Rules;
    TCellFrame f;
    f.Rect = P.CellRect;
    f.Row = P.Row;
    f.Col = P.Col;
    f.Monochrome = P.Monochrome;
    f.Selected = P.Selected;
    f.Data = P.Data;
    if (P.Look->Cell) {
        f.Origin = P.Origin;
        f.Focused = P.Focused;
        f.BackColor = P.BackColor;
    } else {
        f.Slot = true;
        if (rules.SlotLineSwitchesHide) {
            f.KeepTop = GetCellTopLine(P.Row, P.Col);
            f.KeepBottom = GetCellBottomLine(P.Row, P.Col);
        } else {
            GroupLines(P.Row, P.Col, f.KeepTop, f.KeepBottom);
        }
    }
    PaintCellFrame(P.Canvas, f, *P.Device, rules);
}

bool TCustomRyxGrid::FaceReplacesLines(const TCellLook& L, const TCellPaintRules& Rules, bool Monochrome) {
    return L.Ctl3D && !(Rules.HonourPrintable && !L.Printable) && !(Rules.MonoHidesFace && Monochrome);
}

void TCustomRyxGrid::PaintCellLines(TCellPaint& P) {
    P.BackColor = PrepareCellCanvas(P.Canvas, *P.Look, *P.Rules, P.Monochrome);
    if (!FaceReplacesLines(*P.Look, *P.Rules, P.Monochrome)) PaintCellBorders(P);
}

bool TCustomRyxGrid::PaintCell(TCellPaint& P) {
    TCanvas* canvas = P.Canvas;
    const TCellLook& L = *P.Look;
    const TCellDevice& device = *P.Device;
    const TCellPaintRules& rules = *P.Rules;
    TCellInfo* cell = L.Cell;
    const TPlainLinesCell plainLines(this, P);
    P.BackColor = PrepareCellCanvas(canvas, L, rules, P.Monochrome);
    if (rules.HonourPrintable && !L.Printable) return false;
    // The rectangle inside the left and top lines.
    P.InnerRect = P.CellRect;
    P.InnerRect.Left += 1;
    P.InnerRect.Top += 1;
    TBrush* brush = canvas->GetBrush();
    auto hint = [&] {
        if ((P.OnScreen || P.HintAnywhere) && FOptions.Contains(agoShowHintSymbol) && L.HasHint)
            DrawHintSymbol(canvas, P.CellRect);
    };
    auto buttons = [&] {
        if (rules.CellButtons) PaintCellButtons(canvas, P.CellRect, L.CellType);
    };

    // The focus look of the background takes its colours from the font: a cell object without
    // an OnDrawCell handler prepares its font first, a slot just before its text.
    if (cell && !OnDrawCell) CellTextFont(P);
    PaintCellBackground(P, L.BrushStyle, HatchColor(L, rules));
    if (OnDrawCell) {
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
    auto picture = [&] { pictureDone = PaintCellPicture(canvas, L, cr, device, rules, pictureRect); };
    if (FaceReplacesLines(L, rules, P.Monochrome)) {
        // A 3D cell has no borders; its face rises where the cell before it is 3D too.
        if (cell || !rules.Slot3DNeedsGridLines || rules.SlotLines) {
            const TRect face = device.MapInset(cr, Preceding3D(P.Row, P.Col, false, rules) ? 1 : 0,
                                               Preceding3D(P.Row, P.Col, true, rules) ? 1 : 0);
            DrawButtonFace(canvas, face, FaceColor(L, rules, brush->GetColor()));
        }
        picture();
    } else {
        picture();
        if (P.Lines) PaintCellBorders(P);
    }
    hint();
    if (L.CellType == ctRadioButton || pictureDone) return false;
    brush->SetStyle(bsClear);
    return PaintCellTexts(P);
}

void TCustomRyxGrid::PaintCellRichText(TCellPaint& P, const TRect& TextRect) {
    const TCellLook& L = *P.Look;
    TCellInfo* cell = L.Cell;
    const Integer width = cell->GetRect().Width();
    const bool wrap = L.AutoHeight || L.WordWrap;
    const TColor color = BrushColor(P.SavedBrush, P.Tint);
    if (!P.Rules->RichTextRecorded) {
        PaintRichText(P.Canvas, cell, width, TextRect, wrap, color);
        return;
    }
    const TRect q = P.Device->Map(TextRect);
    if (q.Right > q.Left && q.Bottom > q.Top && TextRect.Width() > 0 && TextRect.Height() > 0)
        PaintRecorded(P.Canvas, TextRect, *P.Device, false, [&](TCanvas* Recording, const TRect& Area) {
            PaintRichText(Recording, cell, width, Area, wrap, color);
        });
    P.Canvas->GetFont()->SetColor(clBlack);
}

TShownTextOptions TCustomRyxGrid::PaintedText(const TCellPaintRules& Rules, bool Wrapped) {
    TShownTextOptions o;
    o.KeepNegInt = Rules.NegIntAsTyped;
    // Where only both fields leave a wrapped text out, one field alone shows it whole.
    if (Wrapped && Rules.WrappedCheckNeedsBothFields) o.CheckMark = cmKeep;
    return o;
}

bool TCustomRyxGrid::PaintCellTexts(TCellPaint& P) {
    TCanvas* canvas = P.Canvas;
    const TCellLook& L = *P.Look;
    const TCellDevice& device = *P.Device;
    const TCellPaintRules& rules = *P.Rules;
    TCellInfo* cell = L.Cell;
    const TRect& cr = P.CellRect;
    auto buttons = [&] {
        if (rules.CellButtons) PaintCellButtons(canvas, cr, L.CellType);
    };
    // The margins are lengths of the grid's, zoomed with the cells they lie in.
    const Integer lm = device.ZoomedCut(L.TextMargins[0]), tm = device.ZoomedCut(L.TextMargins[1]);
    const Integer rm = device.ZoomedCut(L.TextMargins[2]), bm = device.ZoomedCut(L.TextMargins[3]);
    if (cell) {
        const WideString leftText = cell->GetLeftText(), rightText = cell->GetRightText();
        if (!leftText.empty() || !rightText.empty()) {
            // A diagonal line with a text in each of its two corners; the main text is not shown.
            CellTextFont(P);
            PaintCornerTexts(canvas, L, cr, leftText, rightText, TRect{lm, tm, rm, bm}, device, rules);
            return false;
        }
    }

    const TRect textRect{cr.Left + lm, cr.Top + tm, cr.Right - rm, cr.Bottom - bm};
    if (cell && L.CellType == ctRichEdit && !GroupBlank(P.Row, P.Col)) {
        PaintCellRichText(P, textRect);
        return false;
    }
    const bool flowing = (L.AutoHeight && !L.VerticalText) || L.WordWrap;
    const bool cellFlows = !L.ShrinkToFit && L.FontAngle % 360 == 0 && !L.CurrencyLines() && flowing;
    if (cell && cellFlows) {
        bool result = false;
        if (rules.WrappedCheckNeedsBothFields ? !BoundCheckInBothFields(L) : !BoundCheckCell(L)) {
            CellTextFont(P);
            result = DrawWrappedText(canvas, L, ShownText(L, PaintedText(rules, true)), cr, device, rules);
        }
        buttons();
        return result;
    }
    const WideString text = ShownText(L, PaintedText(rules, false));
    const TRect frameRect = cell ? InsideFrames(L, cr) : TRect{cr.Left + 1, cr.Top + 1, cr.Right - 1, cr.Bottom - 1};
    if (!cell && text.empty()) {
        if (rules.EmptyLedgerSlotRuled && L.CurrencyLines() && L.PrintCurrencyLine) {
            CellTextFont(P);
            PaintCellText(P, text, textRect, frameRect);
        }
        buttons();
        return false;
    }
    CellTextFont(P);
    if (!cell && (rules.SlotFlowsLikeCell ? cellFlows : L.ValueType != vtChineseCurrency && flowing)) {
        const bool result = DrawWrappedText(canvas, L, text, cr, device, rules);
        buttons();
        return result;
    }
    PaintCellText(P, text, textRect, frameRect);
    buttons();
    return false;
}

}  // namespace tarvex
