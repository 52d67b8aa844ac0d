// Drawing one cell completely: background, borders or 3D face, picture, text or diagonal
// line with its corner texts, hint mark, buttons and focus look, on the grid's own canvas
// or on a printer or metafile canvas. Every attribute an OnGetCellData handler assigned
// wins over the cell's own; the events fire in the order OnGetCellData, OnDrawCellColor,
// OnDrawCell, OnGetText, OnGetAlignment.
#include <memory>

#include "cells/CellData.h"
#include "cells/CellInfo.h"
#include "cells/CellReference.h"
#include "columns/RyxColumn.h"
#include "grid/RotatedText.h"
#include "grid/RyxGrid.h"
#include "grid/TextOutput.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Pictures.h"

namespace tarvex {

// The working values of one cell drawing.
struct TCustomRyxGrid::TCellPaint {
    TCanvas* Canvas = nullptr;
    Integer Row = 0, Col = 0, X = 0, Y = 0;
    TRect CellRect, InnerRect;
    TColor BackColor = clWhite;
    TColor SavedBrush = clWhite;
    bool Monochrome = false;
    bool Selected = false;
    bool Focused = false;
    bool OnScreen = false;
    bool Tint = false;          // the fill takes the selection tint
    bool PaintBack = true;      // backgrounds and the focus look are painted
    bool HintAnywhere = false;  // the hint mark is drawn off screen too
};

namespace {

// An assigned override, else the fallback.
#define TARVEX_PICK(Data, Attr, Getter, Fallback) ((Data)->TestSet(Attr) ? (Data)->Getter() : (Fallback))

void Shift(TRect& R, Integer DX, Integer DY) {
    R.Left += DX;
    R.Right += DX;
    R.Top += DY;
    R.Bottom += DY;
}

bool HasAnyOverride(const TCellData* D) {
    for (int i = 0; i < CellDataAttrCount; ++i)
        if (D->TestSet(Byte(i))) return true;
    return false;
}

// Keeps the device context's clipping while a piece of drawing narrows it.
class TClipKeeper {
public:
    explicit TClipKeeper(HDC DC) : FDC(DC), FSaved(CreateRectRgn(0, 0, 0, 0)) {
        FHad = GetClipRgn(FDC, FSaved) == 1;
    }
    ~TClipKeeper() {
        SelectClipRgn(FDC, FHad ? FSaved : nullptr);
        DeleteObject(FSaved);
    }
    TClipKeeper(const TClipKeeper&) = delete;
    TClipKeeper& operator=(const TClipKeeper&) = delete;
    void Narrow(const TRect& R) { IntersectClipRect(FDC, R.Left, R.Top, R.Right, R.Bottom); }

private:
    HDC FDC;
    HRGN FSaved;
    bool FHad = false;
};

WideString VariantText(const Variant& Value) {
    if (Value.Type() & varArray) return WideString();
    try {
        return VarToStr(Value);
    } catch (const Exception&) {
        return WideString();
    }
}

// Cuts the decimals beyond Digits; no rounding. The text was made with the process's
// decimal separator, so that is the one to look for.
void CutDigits(WideString& Text, Integer Digits) {
    const size_t p = Text.find(DecimalSeparator);
    if (p == WideString::npos || Digits < 0) return;
    if (Text.size() - (p + 1) > size_t(Digits)) Text.resize(p + 1 + size_t(Digits));
}

}  // namespace

// --- Shared steps ----------------------------------------------------------------------------------

// The canvas reset, the back colour after OnDrawCellColor and the override record, the
// pen and brush of the cell's drawing mode, and the rectangle inside the left and top lines.
void TCustomRyxGrid::PrepareCellCanvas(TCellPaint& P, TColor BackColor) {
    TBrush* brush = P.Canvas->GetBrush();
    TPen* pen = P.Canvas->GetPen();
    brush->SetStyle(bsSolid);
    pen->SetStyle(psSolid);
    pen->SetMode(pmCopy);
    P.BackColor = BackColor;
    const TRowInfo* rowInfo = GetRowInfo(P.Row);
    if (OnDrawCellColor && rowInfo && rowInfo->RowType == 0) OnDrawCellColor(this, P.Row, P.Col, P.BackColor);
    const TCellData* d = FCellData.get();
    if (d->TestSet(cdBackColor)) P.BackColor = d->GetBackColor();
    pen->SetWidth(1);
    pen->SetColor(P.Monochrome ? clBlack : FLineColor);
    brush->SetColor(P.Monochrome ? clWhite : P.BackColor);
    P.InnerRect = P.CellRect;
    P.InnerRect.Left += 1;
    P.InnerRect.Top += 1;
}

void TCustomRyxGrid::PaintCellBackground(TCellPaint& P, TBrushStyle Style, TColor BiasColor) {
    TCanvas* canvas = P.Canvas;
    TBrush* brush = canvas->GetBrush();
    P.SavedBrush = brush->GetColor();
    if (!P.PaintBack) return;
    if (Style == bsClear) Style = bsSolid;
    brush->SetStyle(Style);
    TGraphic* picture = FBackGround ? FBackGround->GetGraphic() : nullptr;
    if (picture && picture->GetWidth() > 0 && picture->GetHeight() > 0) {
        TRect client = GetClientRect();
        if (P.InnerRect.Left < client.Right && P.InnerRect.Right > client.Left && P.InnerRect.Top < client.Bottom &&
            P.InnerRect.Bottom > client.Top)
            CopyBackGround(canvas, P.InnerRect, P.InnerRect, !P.Monochrome && P.Tint);
    } else if (Style != bsSolid) {
        // The hatch is laid in the bias colour over a solid fill of the back colour.
        brush->SetStyle(bsSolid);
        canvas->FillRect(P.InnerRect);
        P.BackColor = brush->GetColor();
        brush->SetStyle(Style);
        brush->SetColor(BrushColor(BiasColor, P.Tint));
        canvas->GetPen()->SetStyle(psClear);
        canvas->Rectangle(P.InnerRect);
        canvas->GetPen()->SetStyle(psSolid);
    } else {
        brush->SetColor(BrushColor(brush->GetColor(), P.Tint));
        canvas->FillRect(P.InnerRect);
        P.BackColor = brush->GetColor();
    }
    if (P.Focused) {
        brush->SetColor(clWhite);
        canvas->DrawFocusRect(P.InnerRect);
    }
    brush->SetColor(P.SavedBrush);
}

void TCustomRyxGrid::PrepareCellFont(TCellPaint& P, TFont* Font, TCellType Type) {
    TFont* f = P.Canvas->GetFont();
    f->Assign(Font);
    const TCellData* d = FCellData.get();
    if (HasAnyOverride(d)) ApplyCellDataFont(f, d, true);
    if (Type == ctHyperLink) f->SetColor(clBlue);
    // White on the focus colour the single focused cell is filled with.
    if (P.Focused && FMultiSelBegin.Row == -1 && IsSelectionActive()) f->SetColor(clWhite);
}

bool TCustomRyxGrid::FireDrawCell(TCellPaint& P) {
    TCanvas* canvas = P.Canvas;
    TPen pen;
    pen.Assign(canvas->GetPen());
    bool handled = false;
    {
        TClipKeeper clip(canvas->GetHandle());
        clip.Narrow(P.InnerRect);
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

void TCustomRyxGrid::PaintCellText(TCellPaint& P, WideString Text, TRect TextRect, const TRect& FrameRect,
                                   TAlignment Horz, TVerAlignment Vert, Integer Space, bool Vertical, bool Shrink,
                                   Integer Angle, bool CurrencyLines, TValueType ValueType, AnsiChar PasswordChar) {
    TCanvas* canvas = P.Canvas;
    if (TextRect.Right - TextRect.Left - 1 <= 0 || TextRect.Bottom - TextRect.Top - 1 <= 0) return;
    if (Vertical && !Shrink) {
        DrawVerticalText(Space, canvas, TextRect, Text, Horz, Vert);
        return;
    }
    double value = 0;
    if (CurrencyLines) {
        value = Text.empty() ? 0 : StrToFloatDef(Text, 0);
        Text = Format(u"%.*f", {FCurrencyDigits, value});
    }
    if (Shrink) {
        ShrinkFontToFit(canvas, Text, TextRect);
        Angle = 0;
    }
    const TRect pos = GetTextRect(canvas, Text, TextRect, Horz, Vert, Angle);
    TextRect.Left -= 1;
    TextRect.Right += 1;
    if (CurrencyLines) {
        DrawCurrenyCell(canvas, FrameRect, TextRect, pos.Top, FDecimalSeparatorColor, FThousandSeparatorColor,
                        WideToAnsi(FCurrencySymbol), Text, value, PasswordChar, ValueType == vtChineseCurrency);
    } else if (Angle % 360 != 0) {
        Integer dx = 0, dy = 0;
        GetRotatedExtent(CanvasTextWidth(canvas, Text), CanvasTextHeight(canvas, Text), Angle, dx, dy);
        HDC dc = canvas->GetHandle();
        HFONT turned = CreateAngleFont(canvas->GetFont(), Angle);
        HGDIOBJ old = SelectObject(dc, turned);
        CanvasTextRect(canvas, TextRect, pos.Left + dx, pos.Top + dy, Text);
        SelectObject(dc, old);
        DeleteObject(turned);
    } else {
        CanvasTextRect(canvas, TextRect, pos.Left, pos.Top, Text);
    }
}

// --- Cells with an object ------------------------------------------------------------------------------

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
    p.X = X;
    p.Y = Y;
    p.OnScreen = onScreen;
    p.Monochrome = Monochrome;
    p.Focused = onScreen && FRow >= p.Row && FRow <= p.Row + master->GetRows() - 1 && FCol >= p.Col &&
                FCol <= p.Col + master->GetCols() - 1;
    p.Selected = (FMultiSelBegin.Row != -1 && p.Row >= FMultiSelBegin.Row && p.Row <= FMultiSelEnd.Row &&
                  p.Col >= FMultiSelBegin.Col && p.Col <= FMultiSelEnd.Col) ||
                 p.Focused;
    p.Tint = p.Selected && onScreen;
    p.PaintBack = !Monochrome || onScreen;
    FCellData->Init();
    if (OnGetCellData) OnGetCellData(this, p.Row, p.Col, FCellData.get());
    p.CellRect = master->GetRect();
    Shift(p.CellRect, -X, -Y);
    if (!onScreen) Shift(p.CellRect, -FLeftMargin, -FTopMargin);
    // An open editor follows its cell, for example while the grid scrolls.
    if (FEditorMode && EditorOnCell(FEditType, p.Row, p.Col)) {
        TRect r;
        CellEditRect(p.Col, p.Row, r);
        UpdateEditorPos(FEditType, r);
    }
    return PaintCellObject(p, master);
}

bool TCustomRyxGrid::DrawFocusSelectCell(TCanvas* Canvas, TCellInfo* Cell, bool Selected, Integer X, Integer Y) {
    if (!Canvas || !Cell || !HandleAllocated()) return false;
    TCellInfo* master = Cell->GetNeedDraw() ? Cell : PeekCell(Cell->GetMergeRow(), Cell->GetMergeCol());
    if (!master) return false;
    TCellPaint p;
    p.Canvas = Canvas;
    p.Row = master->GetRow();
    p.Col = master->GetCol();
    p.X = X;
    p.Y = Y;
    p.OnScreen = Canvas == FCanvas.get();
    p.Focused = FRow >= p.Row && FRow <= p.Row + master->GetRows() - 1 && FCol >= p.Col &&
                FCol <= p.Col + master->GetCols() - 1;
    p.Selected = Selected;
    p.Tint = Selected;
    p.HintAnywhere = true;
    FCellData->Init();
    if (OnGetCellData) OnGetCellData(this, p.Row, p.Col, FCellData.get());
    p.CellRect = master->GetRect();
    Shift(p.CellRect, -X, -Y);
    return PaintCellObject(p, master);
}

bool TCustomRyxGrid::PaintCellObject(TCellPaint& P, TCellInfo* Cell) {
    TCanvas* canvas = P.Canvas;
    TCellData* d = FCellData.get();
    const Integer row = P.Row, col = P.Col;
    PrepareCellCanvas(P, Cell->GetBackColor());
    TBrush* brush = canvas->GetBrush();
    TPen* pen = canvas->GetPen();

    const TCellType type = Cell->GetCellType();
    const TBrushStyle style = TARVEX_PICK(d, cdBrushStyle, GetBrushStyle, Cell->GetBrushStyle());
    const TColor bias = TARVEX_PICK(d, cdBiasColor, GetBiasColor, Cell->GetBiasColor());
    TFont* font = Cell->PeekFont() ? Cell->GetFont() : GetFont();
    if (OnDrawCell) {
        PaintCellBackground(P, style, bias);
        PrepareCellFont(P, font, type);
        if (FireDrawCell(P)) {
            Rectangle(canvas, P.CellRect, row * FCols + col, P.X, P.Y, false, P.Monochrome, P.Selected, P.Focused,
                      P.BackColor);
            const WideString hint = TARVEX_PICK(d, cdHint, GetHint, Cell->GetHint());
            if ((P.OnScreen || P.HintAnywhere) && FOptions.Contains(agoShowHintSymbol) && !hint.empty())
                DrawHintSymbol(canvas, P.CellRect);
            PaintCellButtons(canvas, P.CellRect, type);
            return false;
        }
    } else {
        PrepareCellFont(P, font, type);
        PaintCellBackground(P, style, bias);
    }

    // Decorations.
    const bool lLine = TARVEX_PICK(d, cdLeftLine, GetLeftLine, Cell->GetLeftLine());
    const bool tLine = TARVEX_PICK(d, cdTopLine, GetTopLine, Cell->GetTopLine());
    const bool rLine = TARVEX_PICK(d, cdRightLine, GetRightLine, Cell->GetRightLine());
    const bool bLine = TARVEX_PICK(d, cdBottomLine, GetBottomLine, Cell->GetBottomLine());
    auto inset = [&](bool Line, TCellDataAttr FrameAttr, bool CellFrame, TCellDataAttr WidthAttr,
                     Integer DataWidth, Integer CellWidth) -> Integer {
        const bool frame = d->TestSet(FrameAttr) ? (FrameAttr == cdLeftFrame    ? d->GetLeftFrame()
                                                    : FrameAttr == cdTopFrame   ? d->GetTopFrame()
                                                    : FrameAttr == cdRightFrame ? d->GetRightFrame()
                                                                                : d->GetBottomFrame())
                                                 : CellFrame;
        if (!Line || !frame) return 1;
        return d->TestSet(WidthAttr) ? DataWidth : CellWidth;
    };
    TRect frameRect = P.CellRect;
    frameRect.Left += inset(lLine, cdLeftFrame, Cell->GetLeftFrame(), cdLeftFrameWidth, d->GetLeftFrameWidth(),
                            Cell->GetLeftFrameWidth());
    frameRect.Top += inset(tLine, cdTopFrame, Cell->GetTopFrame(), cdTopFrameWidth, d->GetTopFrameWidth(),
                           Cell->GetTopFrameWidth());
    frameRect.Right -= inset(rLine, cdRightFrame, Cell->GetRightFrame(), cdRightFrameWidth, d->GetRightFrameWidth(),
                             Cell->GetRightFrameWidth());
    frameRect.Bottom -= inset(bLine, cdBottomFrame, Cell->GetBottomFrame(), cdBottomFrameWidth,
                              d->GetBottomFrameWidth(), Cell->GetBottomFrameWidth());

    TRect pictureRect;
    bool pictureDone = false;
    if (TARVEX_PICK(d, cdCtl3D, GetCtl3D, Cell->GetCtl3D())) {
        // A 3D cell has no borders; its face rises where the cell before it is 3D too.
        TRect face = P.CellRect;
        if (PrecedingRow3D(row, col)) face.Top += 1;
        if (PrecedingCol3D(row, col)) face.Left += 1;
        DrawButtonFace(canvas, face, brush->GetColor());
        pictureDone = DrawGraphic(canvas, Cell, P.CellRect, pictureRect, P.X, P.Y);
    } else {
        pictureDone = DrawGraphic(canvas, Cell, P.CellRect, pictureRect, P.X, P.Y);
        Rectangle(canvas, P.CellRect, row * FCols + col, P.X, P.Y, false, P.Monochrome, P.Selected, P.Focused,
                  P.BackColor);
    }
    const WideString hint = TARVEX_PICK(d, cdHint, GetHint, Cell->GetHint());
    if ((P.OnScreen || P.HintAnywhere) && FOptions.Contains(agoShowHintSymbol) && !hint.empty())
        DrawHintSymbol(canvas, P.CellRect);
    if (type == ctRadioButton || pictureDone) return false;
    brush->SetStyle(bsClear);

    const Word lm = TARVEX_PICK(d, cdTextLMargin, GetTextLMargin, Cell->GetTextLMargin());
    const Word tm = TARVEX_PICK(d, cdTextTMargin, GetTextTMargin, Cell->GetTextTMargin());
    const Word rm = TARVEX_PICK(d, cdTextRMargin, GetTextRMargin, Cell->GetTextRMargin());
    const Word bm = TARVEX_PICK(d, cdTextBMargin, GetTextBMargin, Cell->GetTextBMargin());
    const TRect& cr = P.CellRect;

    const WideString leftText = Cell->GetLeftText(), rightText = Cell->GetRightText();
    if (!leftText.empty() || !rightText.empty()) {
        // A diagonal line with a text in each of its two corners; the main text is not shown.
        const TBiasDirection dir = TARVEX_PICK(d, cdBiasDirection, GetBiasDirection, Cell->GetBiasDirection());
        pen->SetColor(bias);
        pen->SetStyle(TARVEX_PICK(d, cdBiasStyle, GetBiasStyle, Cell->GetBiasStyle()));
        pen->SetWidth(TARVEX_PICK(d, cdBiasWidth, GetBiasWidth, Cell->GetBiasWidth()));
        Integer lx, ly, rx, ry;
        if (dir == bdDown) {
            LineTo(canvas, TPoint{cr.Left + 1, cr.Top + 1}, TPoint{cr.Right, cr.Bottom - 2}, 1);
            lx = cr.Left + lm;
            ly = cr.Bottom - bm - CanvasTextHeight(canvas, leftText);
            rx = cr.Right - rm - CanvasTextWidth(canvas, rightText);
            ry = cr.Top + tm;
        } else {
            LineTo(canvas, TPoint{cr.Left + 1, cr.Bottom - 1}, TPoint{cr.Right - 1, cr.Top + 1}, 1);
            lx = cr.Left + lm;
            ly = cr.Top + tm;
            rx = cr.Right - rm - CanvasTextWidth(canvas, rightText);
            ry = cr.Bottom - bm - CanvasTextHeight(canvas, rightText);
        }
        auto corner = [&](Integer x, Integer y, const WideString& Text) {
            if (Text.empty()) return;
            if (cr.Right - rm - x > 1 && cr.Bottom - bm - y > 1) CanvasTextRect(canvas, cr, x, y, Text);
        };
        corner(lx, ly, leftText);
        corner(rx, ry, rightText);
        return false;
    }

    TRect textRect{cr.Left + lm, cr.Top + tm, cr.Right - rm, cr.Bottom - bm};
    const bool hidden = GroupBlank(row, col);
    // Rich text cells show their plain text, laid out like any other text, until rich text
    // can be rendered.
    const bool shrink = TARVEX_PICK(d, cdShrinkToFit, GetShrinkToFit, Cell->GetShrinkToFit());
    const bool vertical = TARVEX_PICK(d, cdVerticalText, GetVerticalText, Cell->GetVerticalText());
    const bool wrap = TARVEX_PICK(d, cdWordWrap, GetWordWrap, Cell->GetWordWrap());
    const Integer angle = TARVEX_PICK(d, cdFontAngle, GetFontAngle, Cell->GetFontAngle());
    const bool showLines = TARVEX_PICK(d, cdShowCurrencyLine, GetShowCurrencyLine, Cell->GetShowCurrencyLine());
    const TValueType vt = Cell->GetValueType();
    const bool currencyLines = (vt == vtCurrency && showLines) || vt == vtChineseCurrency;

    // Bound Boolean and check-valued cells show a check glyph instead of their text.
    bool dbShows = true;
    if (TField* field = MasterDBField(row, col)) {
        dbShows = !FieldIsBoolean(field) && Cell->GetValueChecked() == Cell->GetValueUnChecked();
    } else if (IsBodyDBCell(row, col)) {
        TRyxColumn* column = Columns(col);
        dbShows = !FieldIsBoolean(column->GetField()) && column->GetValueChecked() == column->GetValueUnChecked();
    }

    if (!shrink && angle % 360 == 0 && !currencyLines && ((Cell->GetAutoHeight() && !vertical) || wrap)) {
        bool result = false;
        if (dbShows) result = DrawAutoText(canvas, Cell, P.CellRect);
        PaintCellButtons(canvas, P.CellRect, type);
        return result;
    }

    WideString text;
    if (!hidden) {
        if (dbShows) {
            text = Cell->GetText();
            text = IsFormulaText(text) ? VariantText(Cell->GetFormulaValue()) : ConvertCellText(text);
        }
        if (OnGetText) OnGetText(this, row, col, text);
        if (!currencyLines) AddThousandSept(Cell, text, d);
        if (Cell->GetIsNumber()) CutDigits(text, TARVEX_PICK(d, cdDigits, GetDigits, Cell->GetDigits()));
        if (vt == vtCurrency && !showLines && !text.empty()) text = FCurrencySymbol + text;
        if (Cell->GetPasswordChar() != 0 && !currencyLines) AddPassWord(Cell->GetPasswordChar(), text);
    }
    TAlignment horz = Cell->GetAlignment();
    TVerAlignment vert = Cell->GetVerAlignment();
    Integer space = Cell->GetVerticalTextSpace();
    if (OnGetAlignment) OnGetAlignment(this, row, col, horz, vert);
    horz = TARVEX_PICK(d, cdHorAlignment, GetHorAlignment, horz);
    vert = TARVEX_PICK(d, cdVerAlignment, GetVerAlignment, vert);
    space = TARVEX_PICK(d, cdVerticalTextSpace, GetVerticalTextSpace, space);
    PaintCellText(P, text, textRect, frameRect, horz, vert, space, vertical, shrink, angle, currencyLines, vt,
                  Cell->GetPasswordChar());
    PaintCellButtons(canvas, P.CellRect, type);
    return false;
}

// --- Slots without a cell object -------------------------------------------------------------------

bool TCustomRyxGrid::DrawEmptyCell(TCanvas* Canvas, Integer ARow, Integer ACol, Integer X, Integer Y,
                                   bool Selected, bool Monochrome) {
    if (!Canvas || ErrorRowCol(ARow, ACol)) return false;
    TRyxColumn* column = Columns(ACol);
    TCellData* d = FCellData.get();
    TCellPaint p;
    p.Canvas = Canvas;
    p.Row = ARow;
    p.Col = ACol;
    p.X = X;
    p.Y = Y;
    p.OnScreen = Canvas == FCanvas.get();
    p.Monochrome = Monochrome;
    p.Focused = p.OnScreen && FRow == ARow && FCol == ACol;
    p.Selected = Selected || p.Focused;
    p.Tint = p.Selected && p.OnScreen;
    p.PaintBack = !Monochrome || p.OnScreen;
    d->Init();
    if (OnGetCellData) OnGetCellData(this, ARow, ACol, d);
    p.CellRect = GetCellRect(ARow, ACol);
    Shift(p.CellRect, -X, -Y);
    if (!p.OnScreen) Shift(p.CellRect, -FLeftMargin, -FTopMargin);

    PrepareCellCanvas(p, column->GetBackColor());
    TBrush* brush = Canvas->GetBrush();
    const TRowInfo* rowInfo = GetRowInfo(ARow);

    // Inside a group the grouped column hides the lines between its member rows.
    bool keepTop = true, keepBottom = true;
    if (column->GetColGrouped() && rowInfo && FGroupHeaderRow <= ARow && ARow <= FGroupFooterRow) {
        const Integer rt = rowInfo->RowType, gc = rowInfo->GroupedCol - 1;
        if (rt == 0 || (rt == 2 && gc >= ACol) || (rt == 1 && gc > ACol)) keepTop = false;
        if (!(rowInfo->Reserved > 0 && rowInfo->Reserved - 1 <= ACol))
            if ((rt == 1 && gc > ACol) || (rt == 1 && gc == ACol && Expanded(ARow)) || rt == 0 ||
                (rt == 2 && gc > ACol))
                keepBottom = false;
    }

    const TBrushStyle style = TARVEX_PICK(d, cdBrushStyle, GetBrushStyle, column->GetBrushStyle());
    const TColor bias = TARVEX_PICK(d, cdBiasColor, GetBiasColor, column->GetBiasColor());
    const TCellType columnType = column->GetCellType();
    PaintCellBackground(p, style, bias);
    bool fontReady = false;
    TRect pictureRect;
    bool pictureDone = false;
    if (OnDrawCell) {
        PrepareCellFont(p, GetFont(), columnType);
        fontReady = true;
        if (FireDrawCell(p)) {
            RectangleEmptyCell(Canvas, p.CellRect, ARow, ACol, keepBottom, keepTop, X, Y, false, Monochrome,
                               p.Selected, p.Focused, p.BackColor);
            const WideString hint = TARVEX_PICK(d, cdHint, GetHint, column->GetHint());
            if (p.OnScreen && FOptions.Contains(agoShowHintSymbol) && !hint.empty())
                DrawHintSymbol(Canvas, p.CellRect);
            PaintCellButtons(Canvas, p.CellRect, GetDefaultCellType(ARow, ACol));
            return false;
        }
    }

    TCellType type = columnType;
    if (d->TestSet(cdCtl3D) && d->GetCtl3D()) {
        TRect face = p.CellRect;
        if (PrecedingRow3D(ARow, ACol)) face.Top += 1;
        if (PrecedingCol3D(ARow, ACol)) face.Left += 1;
        DrawButtonFace(Canvas, face, brush->GetColor());
        type = DrawEmptyCellGraphic(Canvas, ARow, ACol, p.CellRect, pictureDone, pictureRect);
    } else {
        type = DrawEmptyCellGraphic(Canvas, ARow, ACol, p.CellRect, pictureDone, pictureRect);
        RectangleEmptyCell(Canvas, p.CellRect, ARow, ACol, keepBottom, keepTop, X, Y, false, Monochrome, p.Selected,
                           p.Focused, p.BackColor);
    }
    const WideString hint = TARVEX_PICK(d, cdHint, GetHint, column->GetHint());
    if (p.OnScreen && FOptions.Contains(agoShowHintSymbol) && !hint.empty()) DrawHintSymbol(Canvas, p.CellRect);
    if (type == ctRadioButton || pictureDone) return false;
    brush->SetStyle(bsClear);

    WideString text;
    if (!GroupBlank(ARow, ACol)) {
        bool shows = true;
        if (!MasterDBField(ARow, ACol) && IsBodyDBCell(ARow, ACol))
            shows = !FieldIsBoolean(column->GetField()) && column->GetValueChecked() == column->GetValueUnChecked();
        if (shows) text = GetCellText(ARow, ACol);
    }
    if (OnGetText) OnGetText(this, ARow, ACol, text);
    if (text.empty()) {
        PaintCellButtons(Canvas, p.CellRect, type);
        return false;
    }
    const TValueType vt = column->GetValueType();
    const bool showLines = TARVEX_PICK(d, cdShowCurrencyLine, GetShowCurrencyLine, column->GetShowCurrencyLine());
    const bool currencyLines = (vt == vtCurrency && showLines) || vt == vtChineseCurrency;
    if (!currencyLines) {
        AddEmptyCellThousandSept(ARow, ACol, column, text, nullptr);
        if (vt == vtCurrency) text = FCurrencySymbol + text;
        if (column->GetPasswordChar() != 0) AddEmptyCellPassWord(column, text);
    }
    if (!fontReady) PrepareCellFont(p, GetFont(), columnType);

    const bool vertical = TARVEX_PICK(d, cdVerticalText, GetVerticalText, column->GetVerticalText());
    const bool wrap = TARVEX_PICK(d, cdWordWrap, GetWordWrap, column->GetWordWrap());
    const TAlignment cellAlign = GetDefaultAlignment(ARow, ACol);
    if (vt != vtChineseCurrency && ((column->GetAutoHeight() && !vertical) || wrap)) {
        const bool result = DrawEmptyCellAutoText(Canvas, ARow, ACol, column, text, p.CellRect, cellAlign);
        PaintCellButtons(Canvas, p.CellRect, type);
        return result;
    }
    const TRect& cr = p.CellRect;
    const TRect textRect{cr.Left + TARVEX_PICK(d, cdTextLMargin, GetTextLMargin, column->GetTextLMargin()),
                         cr.Top + TARVEX_PICK(d, cdTextTMargin, GetTextTMargin, column->GetTextTMargin()),
                         cr.Right - TARVEX_PICK(d, cdTextRMargin, GetTextRMargin, column->GetTextRMargin()),
                         cr.Bottom - TARVEX_PICK(d, cdTextBMargin, GetTextBMargin, column->GetTextBMargin())};
    TAlignment horz = cellAlign;
    TVerAlignment vert = column->GetVerAlignment();
    Integer space = column->GetVerticalTextSpace();
    if (OnGetAlignment) OnGetAlignment(this, ARow, ACol, horz, vert);
    horz = TARVEX_PICK(d, cdHorAlignment, GetHorAlignment, horz);
    vert = TARVEX_PICK(d, cdVerAlignment, GetVerAlignment, vert);
    space = TARVEX_PICK(d, cdVerticalTextSpace, GetVerticalTextSpace, space);
    // The ledger drawing insets by the frames; a slot without an object has plain lines.
    TRect frameRect{cr.Left + 1, cr.Top + 1, cr.Right - 1, cr.Bottom - 1};
    PaintCellText(p, text, textRect, frameRect, horz, vert, space, vertical,
                  TARVEX_PICK(d, cdShrinkToFit, GetShrinkToFit, column->GetShrinkToFit()),
                  TARVEX_PICK(d, cdFontAngle, GetFontAngle, column->GetFontAngle()), currencyLines, vt,
                  column->GetPasswordChar());
    PaintCellButtons(Canvas, p.CellRect, type);
    return false;
}

#undef TARVEX_PICK

}  // namespace tarvex
