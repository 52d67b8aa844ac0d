// One cell look painted the grid's way (its own DrawPrn, as for a printer or metafile canvas)
// and the print component's way, side by side at scale 1 and print zoom 100, where both
// paint a region onto the same coordinates. Each row is a look; it states what the two show
// at the cell (1, 1) and nothing else: where they differ, the difference is one screen and
// paper are documented to have.
#include "PrintFixture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "cells/CellData.h"
#include "cells/CellLook.h"
#include "grid/CellPainter.h"
#include "grid/GridPaintSteps.h"
#include "grid/GridRichCells.h"
#include "columns/RyxColumn.h"
#include "platform/db/DataSource.h"
#include "platform/db/SQLiteDataSet.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Pictures.h"
#include "richtext/RichEditPool.h"

namespace tarvex::test {

namespace {

// What one way of painting showed: the picture and the texts with the ink they were drawn in.
struct TPainted {
    std::unique_ptr<TBitmap> Picture;
    std::vector<WideString> Texts;
    std::vector<TColor> Inks;
};

enum TProbe : uint8_t {
    pbAt,       // the colour at a point of the cell (from its top-left corner; negative from its bottom-right)
    pbAnywhere  // whether the colour shows anywhere inside the cell's lines
};

class CellPainterTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        Sheet(4, 4, 64, 24);
    }
    // The whole sheet painted one way onto a recording, played into a picture.
    TPainted Paint(bool Paper, bool Mono, Integer Width = 0) {
        TRect last = Grid->GetCellPrintRect(Grid->GetRows() - 1, Grid->GetCols() - 1);
        if (Width > 0) last.Right = Width;
        TMetafileEn m;
        m.SetWidth(last.Right + 10);
        m.SetHeight(last.Bottom + 10);
        {
            TMetafileCanvasEn c(&m, nullptr);
            if (Paper) Print->DrawPrn(&c, last.Right, last.Bottom, 0, 0, 0, 0, 1.0, 1.0, Mono);
            else Grid->DrawPrn(&c, last.Right, last.Bottom, 0, 0, Mono);
        }
        TPainted p;
        p.Picture = PrintTest::Picture(&m);
        Inked(&m, p);
        return p;
    }
    // The texts of a recording with the text colour in force for each.
    static void Inked(TMetafileEn* M, TPainted& P) {
        HENHMETAFILE h = M->GetHandle();
        std::vector<uint8_t> b(GetEnhMetaFileBits(h, 0, nullptr));
        GetEnhMetaFileBits(h, UINT(b.size()), b.data());
        auto u32 = [&](size_t At) {
            uint32_t v;
            std::memcpy(&v, b.data() + At, 4);
            return v;
        };
        TColor ink = clBlack;
        for (size_t at = u32(4); at + 8 <= b.size(); at += u32(at + 4)) {
            if (u32(at) == 24) ink = TColor(u32(at + 8));  // EMR_SETTEXTCOLOR
            if (u32(at) != 84) continue;                   // EMR_EXTTEXTOUTW
            const uint32_t n = u32(at + 44), off = u32(at + 48);
            WideString s(n, u'\0');
            std::memcpy(s.data(), b.data() + at + off, n * 2);
            P.Texts.push_back(s);
            P.Inks.push_back(ink);
        }
    }
    static TColor Rgb(TColor C) { return ColorToRGB(C) & 0xFFFFFF; }
    TColor Probe(const TPainted& P, TPoint At) {
        const TRect r = Grid->GetCellPrintRect(1, 1);
        const Integer x = At.X >= 0 ? r.Left + At.X : r.Right + At.X;
        const Integer y = At.Y >= 0 ? r.Top + At.Y : r.Bottom + At.Y;
        return Rgb(P.Picture->GetCanvas()->GetPixel(x, y));
    }
    bool Shows(const TPainted& P, TColor C, const TRect& Area) {
        for (Integer y = Area.Top; y < Area.Bottom; ++y)
            for (Integer x = Area.Left; x < Area.Right; ++x)
                if (Rgb(P.Picture->GetCanvas()->GetPixel(x, y)) == Rgb(C)) return true;
        return false;
    }
};

// One look: how it is made, the probe, and what the grid's painting and print show there.
struct TLookRow {
    const char* Look;
    std::function<void(TRyxGrid*, TRyxPrint*)> Make;
    TProbe Probe;
    TPoint At;
    TColor Screen, Paper;              // the colour at the probe, or clNone: absent from the cell
    TColor ScreenInk = clNone, PaperInk = clNone;  // the ink of every text, clNone: not checked
    bool Mono = false;
    TRect Area{};                      // pbAnywhere: the cells searched, (1, 1) when empty
    // A text only the grid's painting shows and one only print shows, where the two are
    // documented to write a text differently; nil: both write the same texts.
    const char16_t* ScreenText = nullptr;
    const char16_t* PaperText = nullptr;
};

constexpr TColor Gray = TColor(0x808080);

void SetBack(TRyxGrid* G, TColor C) { G->Cells(1, 1)->SetBackColor(C); }

// A picture of one colour, W by H pixels, for a cell's or a column's graphic.
template <class TGraphicOwner>
void SolidPicture(TGraphicOwner* Graphic, Integer W, Integer H, TColor C) {
    TBitmap b;
    b.SetSize(W, H);
    b.GetCanvas()->GetBrush()->SetColor(C);
    b.GetCanvas()->FillRect({0, 0, W, H});
    Graphic->SetBitmap(&b);
}

// (1, 1) as the last position, so that no neighbour's lines cover its right and bottom edges.
void Last(TRyxGrid* G) {
    G->SetRows(2);
    G->SetCols(2);
}

const TLookRow Rows[] = {
    {"plain text", [](TRyxGrid* G, TRyxPrint*) { G->Cells(1, 1)->SetText(u"abc"); }, pbAt, {-4, 3}, clWhite,
     clWhite, clBlack, clBlack},
    {"back colour",
     [](TRyxGrid* G, TRyxPrint*) {
         SetBack(G, clYellow);
         G->Cells(1, 1)->SetText(u"abc");
     },
     pbAt, {-4, 3}, clYellow, clYellow, clBlack, clBlack},
    // No line inside a merged area: the fill runs over where the inner lines would be.
    {"merged",
     [](TRyxGrid* G, TRyxPrint*) {
         G->MergeCells(1, 1, 2, 2);
         SetBack(G, clAqua);
         G->Cells(1, 1)->SetText(u"m");
     },
     pbAt, {64 - 3, 24}, clAqua, clAqua, clBlack, clBlack},
    {"3-D cell",
     [](TRyxGrid* G, TRyxPrint*) {
         Last(G);
         G->Cells(1, 1)->SetCtl3D(true);
     },
     pbAnywhere, {}, Gray, Gray},
    // A 3-D slot shows its face on paper only with the grid lines.
    {"3-D slot without grid lines",
     [](TRyxGrid* G, TRyxPrint* P) {
         Last(G);
         G->OnGetCellData = [](TObject*, Integer R, Integer C, TCellData* D) {
             if (R == 1 && C == 1) D->SetCtl3D(true);
         };
         P->SetPrintGridLine(false);
     },
     pbAnywhere, {}, Gray, clNone},
    {"3-D slot with grid lines",
     [](TRyxGrid* G, TRyxPrint*) {
         Last(G);
         G->OnGetCellData = [](TObject*, Integer R, Integer C, TCellData* D) {
             if (R == 1 && C == 1) D->SetCtl3D(true);
         };
     },
     pbAnywhere, {}, Gray, Gray},
    {"hatch",
     [](TRyxGrid* G, TRyxPrint*) {
         G->Cells(1, 1)->SetBrushStyle(bsDiagCross);
         G->Cells(1, 1)->SetBiasColor(clRed);
     },
     pbAnywhere, {}, clRed, clRed},
    // A slot's hatch is black on paper, in its column's bias colour on screen.
    {"hatch of a slot",
     [](TRyxGrid* G, TRyxPrint*) {
         G->Columns(1)->SetBrushStyle(bsDiagCross);
         G->Columns(1)->SetBiasColor(clRed);
     },
     pbAnywhere, {}, clRed, clNone},
    {"ledger lines",
     [](TRyxGrid* G, TRyxPrint*) {
         G->Cells(1, 1)->SetValueType(vtCurrency);
         G->Cells(1, 1)->SetText(u"12.5");
     },
     pbAt, {-4, 3}, clWhite, clWhite, clBlack, clBlack},
    {"turned",
     [](TRyxGrid* G, TRyxPrint*) {
         G->Cells(1, 1)->SetFontAngle(90);
         G->Cells(1, 1)->SetText(u"up");
     },
     pbAt, {-4, 3}, clWhite, clWhite, clBlack, clBlack},
    {"vertical",
     [](TRyxGrid* G, TRyxPrint*) {
         G->SetRowHeight(1, 60);
         G->Cells(1, 1)->SetVerticalText(true);
         G->Cells(1, 1)->SetText(u"竖排");
     },
     pbAt, {-4, 3}, clWhite, clWhite, clBlack, clBlack},
    {"rich",
     [](TRyxGrid* G, TRyxPrint*) {
         TCellInfo* c = G->Cells(1, 1);
         c->SetCellType(ctRichEdit);
         TRichEditLoan e(TCustomRyxGrid::TRichCells(*G).GetTempRichList(), 3);
         e->SetText(u"WWW");
         e->SetSelection(0, -1, false);
         e->GetSelAttributes()->SetColor(clRed);
         c->AssignRich(e.Get());
     },
     pbAnywhere, {}, clRed, clRed},
    {"picture",
     [](TRyxGrid* G, TRyxPrint*) {
         SolidPicture(G->Cells(1, 1)->GetGraphic(), 20, 10, clRed);
     },
     pbAnywhere, {}, clRed, clRed},
    {"check box",
     [](TRyxGrid* G, TRyxPrint*) {
         G->Cells(1, 1)->SetCellType(ctCheckBox);
         G->Cells(1, 1)->SetChecked(true);
     },
     pbAnywhere, {}, clBlack, clBlack},
    // Tiles cover the picture area from its corner, on the device or through a bitmap alike.
    {"tiled picture",
     [](TRyxGrid* G, TRyxPrint*) {
         SolidPicture(G->Cells(1, 1)->GetGraphic(), 8, 8, clRed);
         G->Cells(1, 1)->SetTileGraphic(true);
     },
     pbAt, {6, 4}, clRed, clRed},
    // A printer without colour prints no picture of a cell object...
    {"picture without colour",
     [](TRyxGrid* G, TRyxPrint* P) {
         P->SetColorPrinter(false);
         SolidPicture(G->Cells(1, 1)->GetGraphic(), 20, 10, clRed);
     },
     pbAnywhere, {}, clRed, clNone},
    // ...but a slot's column picture all the same.
    {"column picture of a slot without colour",
     [](TRyxGrid* G, TRyxPrint* P) {
         P->SetColorPrinter(false);
         SolidPicture(G->Columns(1)->GetGraphic(), 20, 10, clRed);
     },
     pbAnywhere, {}, clRed, clRed},
    // The transparent colour shows the fill in the grid and white paper on paper.
    {"transparent picture",
     [](TRyxGrid* G, TRyxPrint*) {
         SetBack(G, clYellow);
         SolidPicture(G->Cells(1, 1)->GetGraphic(), 20, 10, clBlue);
         G->Cells(1, 1)->SetTransparent(true);
         G->Cells(1, 1)->SetTransparentColor(clBlue);
     },
     pbAt, {26, 10}, clYellow, clWhite},
    // Radio captions in the cell's font, with the override's colour, on both.
    {"radio items",
     [](TRyxGrid* G, TRyxPrint*) {
         G->Cells(1, 1)->SetCellType(ctRadioButton);
         G->Cells(1, 1)->GetItems()->Add(u"a");
         G->Cells(1, 1)->GetItems()->Add(u"b");
         G->Cells(1, 1)->SetItemIndex(1);
         G->OnGetCellData = [](TObject*, Integer R, Integer C, TCellData* D) {
             if (R == 1 && C == 1) D->SetFontColor(clRed);
         };
     },
     pbAt, {-4, -3}, clWhite, clWhite, clRed, clRed},
    // A handler that takes the drawing over leaves only its own drawing, on both.
    {"drawing taken over by OnDrawCell",
     [](TRyxGrid* G, TRyxPrint*) {
         G->Cells(1, 1)->SetText(u"abc");
         G->OnDrawCell = [](TObject*, Integer R, Integer C, TCanvas* Canvas, const TRect& Rect, bool& Handled) {
             if (R != 1 || C != 1) return;
             Canvas->GetBrush()->SetColor(clRed);
             Canvas->FillRect(Rect);
             Handled = true;
         };
     },
     pbAt, {-4, 3}, clRed, clRed},
    // The handler draws in the cell's font with the override's attributes, on both.
    {"OnDrawCell in the override's font",
     [](TRyxGrid* G, TRyxPrint*) {
         G->OnGetCellData = [](TObject*, Integer R, Integer C, TCellData* D) {
             if (R == 1 && C == 1) D->SetFontColor(clRed);
         };
         G->OnDrawCell = [](TObject*, Integer R, Integer C, TCanvas* Canvas, const TRect& Rect, bool& Handled) {
             if (R != 1 || C != 1) return;
             Canvas->GetBrush()->SetStyle(bsClear);
             Canvas->TextOut(Rect.Left + 2, Rect.Top + 2, u"WW");
             Handled = true;
         };
     },
     pbAnywhere, {}, clRed, clRed},
    // Both hatch a cell of the bias colour over its back colour.
    {"hatch over a back colour",
     [](TRyxGrid* G, TRyxPrint*) {
         SetBack(G, clYellow);
         G->Cells(1, 1)->SetBrushStyle(bsVertical);
         G->Cells(1, 1)->SetBiasColor(clBlue);
     },
     pbAnywhere, {}, clYellow, clYellow},
    // A cell object takes the override over the event on both.
    {"event and override colours of a cell",
     [](TRyxGrid* G, TRyxPrint*) {
         G->Cells(1, 1)->SetText(u"abc");
         G->OnDrawCellColor = [](TObject*, Integer, Integer, TColor& C) { C = clBlue; };
         G->OnGetCellData = [](TObject*, Integer R, Integer C, TCellData* D) {
             if (R == 1 && C == 1) D->SetBackColor(clRed);
         };
     },
     pbAt, {-4, 3}, clRed, clRed},
    // A slot on paper takes the event over the override.
    {"event and override colours of a slot",
     [](TRyxGrid* G, TRyxPrint*) {
         G->OnDrawCellColor = [](TObject*, Integer, Integer, TColor& C) { C = clBlue; };
         G->OnGetCellData = [](TObject*, Integer R, Integer C, TCellData* D) {
             if (R == 1 && C == 1) D->SetBackColor(clRed);
         };
     },
     pbAt, {-4, 3}, clRed, clBlue},
    {"event colour",
     [](TRyxGrid* G, TRyxPrint*) {
         G->Cells(1, 1)->SetText(u"abc");
         G->OnDrawCellColor = [](TObject*, Integer R, Integer C, TColor& Color) {
             if (R == 1 && C == 1) Color = clLime;
         };
     },
     pbAt, {-4, 3}, clLime, clLime},
    {"override font colour",
     [](TRyxGrid* G, TRyxPrint*) {
         G->Cells(1, 1)->SetText(u"abc");
         G->OnGetCellData = [](TObject*, Integer R, Integer C, TCellData* D) {
             if (R == 1 && C == 1) D->SetFontColor(clRed);
         };
     },
     pbAt, {-4, 3}, clWhite, clWhite, clRed, clRed},
    {"hyperlink",
     [](TRyxGrid* G, TRyxPrint*) {
         G->Cells(1, 1)->SetCellType(ctHyperLink);
         G->Cells(1, 1)->SetText(u"link");
     },
     pbAt, {-4, 3}, clWhite, clWhite, clBlue, clBlue},
    {"monochrome",
     [](TRyxGrid* G, TRyxPrint*) {
         SetBack(G, clYellow);
         G->Cells(1, 1)->GetFont()->SetColor(clRed);
         G->Cells(1, 1)->SetText(u"abc");
     },
     pbAt, {-4, 3}, clWhite, clWhite, clRed, clRed, true},
    // A black-and-white printer prints every cell text black.
    {"black-and-white printer",
     [](TRyxGrid* G, TRyxPrint* P) {
         P->SetColorPrinter(false);
         SetBack(G, clYellow);
         G->Cells(1, 1)->GetFont()->SetColor(clRed);
         G->Cells(1, 1)->SetText(u"abc");
     },
     pbAt, {-4, 3}, clYellow, clYellow, clRed, clBlack},
    // ...the corner texts of a diagonal line too.
    {"corner texts on a black-and-white printer",
     [](TRyxGrid* G, TRyxPrint* P) {
         P->SetColorPrinter(false);
         G->Cells(1, 1)->GetFont()->SetColor(clRed);
         G->Cells(1, 1)->SetLeftText(u"a");
         G->Cells(1, 1)->SetRightText(u"b");
     },
     pbAt, {-4, 3}, clWhite, clWhite, clRed, clBlack},
    {"empty slot", [](TRyxGrid* G, TRyxPrint*) { G->Columns(1)->SetBackColor(clAqua); }, pbAt, {-4, 3}, clAqua,
     clAqua},
    // Lines and frames: the left side of (1, 1) is probed.
    {"frame",
     [](TRyxGrid* G, TRyxPrint*) {
         TCellInfo* c = G->Cells(1, 1);
         c->SetLeftFrame(true);
         c->SetLeftFrameWidth(2);
         c->SetLeftFrameColor(clRed);
     },
     pbAt, {0, 12}, clRed, clRed},
    {"switched-off side",
     [](TRyxGrid* G, TRyxPrint*) {
         G->Columns(0)->SetBackColor(clYellow);
         G->Cells(1, 1)->SetLeftLine(false);
     },
     pbAt, {0, 12}, clYellow, clYellow},
    // Black and white paper paints a switched-off side white.
    {"switched-off side in black and white",
     [](TRyxGrid* G, TRyxPrint*) {
         G->Columns(0)->SetBackColor(clAqua);
         G->Cells(1, 1)->SetLeftLine(false);
     },
     pbAt, {0, 12}, clAqua, clWhite, clNone, clNone, true},
    // Paper rules an empty ledger slot whose print-currency-line switch is on.
    {"empty ledger slot",
     [](TRyxGrid* G, TRyxPrint*) {
         G->Columns(1)->SetValueType(vtCurrency);
         G->Columns(1)->SetShowCurrencyLine(true);
         G->Columns(1)->SetPrintCurrencyLine(true);
     },
     pbAnywhere, {}, clNone, clRed},
    // Paper prints a negative integer as it was typed, without the grid's separators.
    {"negative integer",
     [](TRyxGrid* G, TRyxPrint*) {
         G->Cells(1, 1)->SetValueType(vtNegInt);
         G->Cells(1, 1)->SetThousandSeparators(true);
         G->Cells(1, 1)->SetText(u"-1234");
     },
     pbAt, {-4, 3}, clWhite, clWhite, clNone, clNone, false, {}, u"-1,234", u"-1234"},
    // A slot's text flows on paper only where a cell object's would: shrunk, it is written
    // on one line; the grid wraps it.
    {"shrunk slot text in a word-wrapped column",
     [](TRyxGrid* G, TRyxPrint*) {
         G->Columns(1)->SetWordWrap(true);
         G->Columns(1)->SetShrinkToFit(true);
         G->OnGetText = [](TObject*, Integer R, Integer C, WideString& T) {
             if (R == 1 && C == 1) T = u"WWWW WWWW WWWW";
         };
     },
     pbAt, {-4, 3}, clWhite, clWhite, clNone, clNone, false, {}, u"WWWW", u"WWWW WWWW WWWW"},
    // Paper shows nothing of a position whose printable switch is off but its lines.
    {"not printable",
     [](TRyxGrid* G, TRyxPrint*) {
         G->OnGetCellData = [](TObject*, Integer R, Integer C, TCellData* D) {
             if (R == 1 && C == 1) {
                 D->SetBackColor(clRed);
                 D->SetPrintable(false);
             }
         };
     },
     pbAt, {-4, 3}, clRed, clWhite},
    // Paper fills the whole cell, where the lines lie too: without them the fill shows there.
    {"fill where the lines would be",
     [](TRyxGrid* G, TRyxPrint* P) {
         SetBack(G, clYellow);
         P->SetPrintGridLine(false);
     },
     pbAt, {0, 12}, clSilver, clYellow},
    // The handler's rectangle: inside the cell's lines on the grid's canvas, the whole cell
    // on paper's recording, whose left column the cell's left line covers.
    {"OnDrawCell drawing at its rectangle's corner",
     [](TRyxGrid* G, TRyxPrint*) {
         G->OnDrawCell = [](TObject*, Integer R, Integer C, TCanvas* Canvas, const TRect& Rect, bool&) {
             if (R != 1 || C != 1) return;
             Canvas->GetBrush()->SetColor(clRed);
             Canvas->FillRect(TRect{Rect.Left, Rect.Top + 5, Rect.Left + 1, Rect.Top + 15});
         };
     },
     pbAt, {1, 10}, clRed, clWhite},
    // Black and white paper shows no 3-D face; the cell keeps its black lines.
    {"3-D cell in black and white",
     [](TRyxGrid* G, TRyxPrint*) {
         Last(G);
         G->Cells(1, 1)->SetCtl3D(true);
     },
     pbAnywhere, {}, Gray, clNone, clNone, clNone, true},
    // Paper shows no editing buttons, also where OnDrawCell takes the drawing over.
    {"editing button",
     [](TRyxGrid* G, TRyxPrint*) {
         Last(G);
         TRyxGridOptions o = G->GetOptions();
         o.Include(agoAlwaysShowButton);
         G->SetOptions(o);
         G->Cells(1, 1)->SetCellType(ctCombo);
         G->OnDrawCell = [](TObject*, Integer, Integer, TCanvas*, const TRect&, bool& Handled) { Handled = true; };
     },
     pbAnywhere, {}, Gray, clNone},
    // Behind a switched-off side both show the neighbour's override colour, as its fill.
    {"switched-off side next to an override colour",
     [](TRyxGrid* G, TRyxPrint*) {
         G->Cells(1, 1)->SetLeftLine(false);
         G->OnGetCellData = [](TObject*, Integer R, Integer C, TCellData* D) {
             if (R == 1 && C == 0) D->SetBackColor(clYellow);
         };
     },
     pbAt, {0, 12}, clYellow, clYellow},
    // Paper draws a slot's lines only with its grid-line switch.
    {"slot lines without grid lines", [](TRyxGrid*, TRyxPrint* P) { P->SetPrintGridLine(false); }, pbAt, {0, 12},
     clSilver, clWhite},
};

}  // namespace

TEST_F(CellPainterTest, ScreenPainterAndPrintShowTheSameLookSaveTheDocumentedDifferences) {
    for (const TLookRow& row : Rows) {
        SCOPED_TRACE(row.Look);
        TearDown();
        SetUp();
        row.Make(Grid, Print);
        Print->Init();
        const TPainted screen = Paint(false, row.Mono), paper = Paint(true, row.Mono);
        const TRect r = Grid->GetCellPrintRect(1, 1);
        const TRect inside{r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
        auto at = [&](const TPainted& P, TColor Expected) {
            if (row.Probe == pbAt) return Probe(P, row.At) == Rgb(Expected);
            return Expected == clNone ? !Shows(P, Gray, inside) && !Shows(P, clRed, inside) : Shows(P, Expected, inside);
        };
        EXPECT_TRUE(at(screen, row.Screen)) << "grid painter";
        EXPECT_TRUE(at(paper, row.Paper)) << "print";
        // The same texts, in the same order.
        // The same texts; the grid's region draws a merged area again for each covered slot.
        auto distinct = [](std::vector<WideString> T) {
            std::sort(T.begin(), T.end());
            T.erase(std::unique(T.begin(), T.end()), T.end());
            return T;
        };
        auto has = [](const TPainted& P, const char16_t* Text) {
            return std::find(P.Texts.begin(), P.Texts.end(), WideString(Text)) != P.Texts.end();
        };
        if (row.ScreenText) {
            EXPECT_TRUE(has(screen, row.ScreenText) && !has(paper, row.ScreenText)) << "the grid's own text";
            EXPECT_TRUE(has(paper, row.PaperText) && !has(screen, row.PaperText)) << "print's own text";
        } else {
            EXPECT_EQ(distinct(screen.Texts), distinct(paper.Texts));
        }
        if (row.ScreenInk != clNone) {
            EXPECT_FALSE(screen.Inks.empty());
            for (TColor ink : screen.Inks) EXPECT_EQ(Rgb(ink), Rgb(row.ScreenInk)) << "grid painter ink";
        }
        if (row.PaperInk != clNone) {
            for (TColor ink : paper.Inks) EXPECT_EQ(Rgb(ink), Rgb(row.PaperInk)) << "print ink";
        }
    }
}

}  // namespace tarvex::test

namespace tarvex::test {

// The override record's alignment and OnGetAlignment disagree: on paper the event has the
// last word for a cell object, in the grid's own painting the override.
TEST_F(CellPainterTest, TheAlignmentEventWinsOnPaperAndTheOverrideInTheGrid) {
    Grid->Cells(1, 1)->SetText(u"WW");
    Grid->OnGetCellData = [](TObject*, Integer R, Integer C, TCellData* D) {
        if (R == 1 && C == 1) D->SetHorAlignment(taRightJustify);
    };
    Grid->OnGetAlignment = [](TObject*, Integer R, Integer C, TAlignment& H, TVerAlignment&) {
        if (R == 1 && C == 1) H = taLeftJustify;
    };
    Print->Init();
    const TRect r = Grid->GetCellPrintRect(1, 1);
    // The leftmost inked column inside the cell's lines.
    auto firstInk = [&](const TPainted& P) {
        for (Integer x = r.Left + 1; x < r.Right - 1; ++x)
            for (Integer y = r.Top + 1; y < r.Bottom - 1; ++y)
                if (Rgb(P.Picture->GetCanvas()->GetPixel(x, y)) != Rgb(clWhite)) return x - r.Left;
        return Integer(-1);
    };
    const Integer screen = firstInk(Paint(false, false)), paper = firstInk(Paint(true, false));
    ASSERT_GE(screen, 0);
    ASSERT_GE(paper, 0);
    EXPECT_GT(screen, r.Width() / 2) << "the override's right alignment";
    EXPECT_LT(paper, r.Width() / 2) << "the event's left alignment";
}

}  // namespace tarvex::test

namespace tarvex::test {

// A slot's switched-off right side at the edge of the region printed shows the colour the
// neighbour beyond it is filled with, its override record's, as it would inside the region.
TEST_F(CellPainterTest, PaperPaintsASwitchedOffSideAtTheRegionEdgeInTheNeighboursFill) {
    Grid->OnGetCellData = [](TObject*, Integer R, Integer C, TCellData* D) {
        if (R == 1 && C == 1) D->SetRightLine(false);
        if (R == 1 && C == 2) D->SetBackColor(clYellow);
    };
    Print->Init();
    const TRect r = Grid->GetCellPrintRect(1, 1);
    const TPainted paper = Paint(true, false, r.Right);
    EXPECT_EQ(Rgb(paper.Picture->GetCanvas()->GetPixel(r.Right, r.Top + 12)), Rgb(clYellow));
}

}  // namespace tarvex::test

namespace tarvex::test {

// Whether a 3-D face rises where the position before it is 3-D: the grid's rules and paper's.
TEST_F(CellPainterTest, AFaceRisesUnderTheGridsPanelsAndOnPaperUnderABlockThreeDByItsMaster) {
    struct TCase {
        const char* Name;
        std::function<void(TRyxGrid*)> Make;
        Integer Row, Col;
        bool Down, Grid, Paper;
    };
    const TCase cases[] = {
        {"first row under the top panel", [](TRyxGrid* G) { G->SetGridType(gtExcel); }, 0, 1, true, true, false},
        {"first column beside the left panel", [](TRyxGrid* G) { G->SetGridType(gtExcel); }, 1, 0, false, true,
         false},
        {"under a block 3-D by its master's override",
         [](TRyxGrid* G) {
             G->MergeCells(0, 0, 0, 1);
             G->OnGetCellData = [](TObject*, Integer R, Integer C, TCellData* D) {
                 if (R == 0 && C == 0) D->SetCtl3D(true);
             };
         },
         1, 1, true, false, true},
        {"beside a 3-D cell", [](TRyxGrid* G) { G->Cells(1, 0)->SetCtl3D(true); }, 1, 1, false, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        c.Make(Grid);
        Print->Init();
        EXPECT_EQ(TCustomRyxGrid::TPaintSteps(*Grid).Painter().Preceding3D(c.Row, c.Col, c.Down), c.Grid) << "grid";
        EXPECT_EQ(Print->PaperPreceding3D(c.Row, c.Col, c.Down), c.Paper) << "paper";
    }
}

}  // namespace tarvex::test

namespace tarvex::test {

// Column 1 of the grid bound to a text field holding "Y" in each of three records, under
// one title row.
class TFlagTable {
public:
    explicit TFlagTable(TRyxGrid* Grid) : FGrid(Grid) {
        const int fd = mkstemp(FName);
        EXPECT_GE(fd, 0);
        if (fd >= 0) close(fd);
        FDb.SetFileName(Utf8ToWide(FName));
        FDb.Open();
        FDb.ExecSQL(u"CREATE TABLE T (ID INTEGER PRIMARY KEY, Flag VARCHAR(4))");
        for (int i = 1; i <= 3; ++i) FDb.ExecSQL(u"INSERT INTO T (ID, Flag) VALUES (?, 'Y')", {Variant(i)});
        FQuery.SetDatabase(&FDb);
        FSource.SetDataSet(&FQuery);
        Grid->SetTitleRows(1);
        Grid->Columns(1)->SetFieldName(u"Flag");
        FQuery.GetSQL()->SetText(u"SELECT * FROM T");
        Grid->SetDataSource(&FSource);
        FQuery.Open();
    }
    ~TFlagTable() {
        FGrid->SetDataSource(nullptr);
        std::remove(FName);
    }

private:
    TRyxGrid* FGrid;
    char FName[32] = "/tmp/tarvex-painterXXXXXX";
    TSQLiteDatabase FDb{nullptr};
    TSQLiteQuery FQuery{nullptr};
    TDataSource FSource{nullptr};
};

bool Wrote(const TPainted& P, const char16_t* Text) {
    return std::find(P.Texts.begin(), P.Texts.end(), WideString(Text)) != P.Texts.end();
}

// A word-wrapped cell of a column bound to a check-valued field: the grid shows only its check
// mark; paper leaves its text out only where the cell's master-data field makes it a check
// mark as well, and prints it here.
TEST_F(CellPainterTest, PaperPrintsTheWrappedTextOfACellCheckedByItsBodyFieldAlone) {
    TFlagTable table(Grid);
    Grid->Columns(1)->SetValueChecked(u"Y");
    Grid->Columns(1)->SetValueUnChecked(u"N");
    ASSERT_TRUE(Grid->IsBodyDBCell(1, 1));
    Grid->Cells(1, 1)->SetWordWrap(true);
    Grid->Cells(1, 1)->SetText(u"wrapped");
    Print->Init();
    EXPECT_FALSE(Wrote(Paint(false, false), u"wrapped")) << "the grid's painting";
    EXPECT_TRUE(Wrote(Paint(true, false), u"wrapped")) << "print";
}

// A slot of a bound check-box column whose field is text and whose check values are alike
// shows the field's text beside its box, on paper as in the grid.
TEST_F(CellPainterTest, ABoundCheckBoxColumnOfATextFieldPrintsTheFieldsText) {
    TFlagTable table(Grid);
    Grid->Columns(1)->SetCellType(ctCheckBox);
    ASSERT_TRUE(Grid->IsBodyDBCell(2, 1));
    ASSERT_EQ(Grid->PeekCell(2, 1), nullptr);
    Print->Init();
    EXPECT_TRUE(Wrote(Paint(false, false), u"Y")) << "the grid's painting";
    EXPECT_TRUE(Wrote(Paint(true, false), u"Y")) << "print";
}

// What paper's rules decide over every source of a look, and the grid's leave as resolved: a
// position beyond the columns is white without separators, and a merged block's inner sides
// have no lines though the override record turns them on. Print's attribute reads answer
// with the settled look.
TEST_F(CellPainterTest, PaperRulesSettleALookOverAllItsSources) {
    Grid->MergeCells(1, 1, 2, 2);
    Grid->OnGetCellData = [](TObject*, Integer, Integer, TCellData* D) {
        D->SetRightLine(true);
        D->SetBottomLine(true);
    };
    Print->Init();
    struct TSettled {
        const char* Look;
        Integer Row, Col;
        std::function<bool(const TCellLook&)> Holds;
        bool Screen, Paper;
        std::function<bool(TRyxPrint*, Integer, Integer)> Read;
    } const cases[] = {
        {"beyond the columns", 1, 4, [](const TCellLook& L) { return L.BackColor == clWhite && !L.ThousandSeparators; },
         false, true,
         [](TRyxPrint* P, Integer R, Integer C) {
             return P->CellBackColor(R, C, nullptr) == clWhite && !P->CellThousandSeparators(R, C, nullptr);
         }},
        {"inner sides of a block's master", 1, 1, [](const TCellLook& L) { return !L.Lines[2] && !L.Lines[3]; }, false,
         true,
         [](TRyxPrint* P, Integer R, Integer C) {
             return !P->CellRightLine(R, C, nullptr) && !P->CellBottomLine(R, C, nullptr);
         }},
        {"outer sides of a block's last cell", 2, 2, [](const TCellLook& L) { return L.Lines[2] && L.Lines[3]; }, true,
         true,
         [](TRyxPrint* P, Integer R, Integer C) {
             return P->CellRightLine(R, C, nullptr) && P->CellBottomLine(R, C, nullptr);
         }},
    };
    for (const TSettled& k : cases) {
        SCOPED_TRACE(k.Look);
        TCellData data;
        Grid->OnGetCellData(Grid, k.Row, k.Col, &data);
        for (const bool paper : {false, true}) {
            TCellLook look;
            look.Resolve(Grid, Grid->PeekCell(k.Row, k.Col), k.Row, k.Col, &data);
            TCellPainter::SettleLook(paper ? Print->PaperRules() : TCellPaintRules(), Grid, look);
            EXPECT_EQ(k.Holds(look), paper ? k.Paper : k.Screen) << (paper ? "paper" : "screen");
        }
        if (k.Read) {
            EXPECT_TRUE(k.Read(Print, k.Row, k.Col)) << "print's attribute reads";
        }
    }
}

}  // namespace tarvex::test
