// Page composition: one sheet drawn from its bands and grid pages, the grid pieces copied
// under a clip, and the region drawing of the grid recorded and stretched into place.
#include <algorithm>
#include <cmath>

#include "../cells/CellInfo.h"
#include "../grid/RyxGrid.h"
#include "../grid/TextOutput.h"
#include "../platform/metafile/MetafileEn.h"
#include "../platform/user/Paint.h"
#include "../platform/vcl/ClipGuard.h"
#include "../platform/vcl/Pictures.h"
#include "RyxPrint.h"

namespace tarvex {

namespace {

// Draws one sheet of a report: DrawPage() measures the sheet from the page, title and footer
// rectangles, then places the bands and grid pieces in output pixels. Grid pieces go through
// CopyRect(), which clips them and hands them to DrawPrn(); band texts go through DrawBandText(),
// where events may change them or take over the drawing. Fill rows come from a scratch grid that
// is bound to the component for one drawing, so the same CopyRect() path serves them too.
Integer Rha(double V) { return Integer(RoundHalfAway(V)); }

Integer ScreenPixelsPerInchX() {
    HDC dc = GetDC(nullptr);
    const Integer v = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(nullptr, dc);
    // A screen that reports no density counts as 96, so the gap between page columns does not
    // shrink to nothing.
    return v > 0 ? v : 96;
}

// The component bound to another grid for one drawing, and back afterwards.
class TGridSwap {
public:
    // The old grid and First are saved in the initialiser list, before SetRyxGrid() runs in the
    // body.
    TGridSwap(TRyxPrint* P, TCustomRyxGrid* Other) : FPrint(P), FOld(P->GetRyxGrid()), FFirst(P->First) {
        P->SetRyxGrid(Other);
    }
    // Runs also when the drawing raises, so the component does not stay bound to the temporary
    // grid.
    ~TGridSwap() {
        FPrint->SetRyxGrid(FOld);
        FPrint->First = FFirst;  // the pagination of the bound grid still holds
    }
    TGridSwap(const TGridSwap&) = delete;
    TGridSwap& operator=(const TGridSwap&) = delete;

private:
    TRyxPrint* FPrint;
    TCustomRyxGrid* FOld;
    bool FFirst;
};

}  // namespace

// --- Grid pieces ------------------------------------------------------------------------

void TRyxPrint::CopyRect(TCanvas* Canvas, const TRect& Dest, const TRect& Source, Integer, bool ExtendBottom) {
    FCopyToRect = Dest;
    const Integer d = Delta(ScaleX);
    TClipGuard clip(Canvas->GetHandle());
    // The margin keeps border lines that lie on or just past the edge. With d = 1, Dest {100, 50,
    // 300, 90} is clipped to {99, 49, 302, 92}, or to bottom 90 without ExtendBottom, where
    // another piece joins directly below.
    clip.Narrow({Dest.Left - d, Dest.Top - d, Dest.Right + d + 1, ExtendBottom ? Dest.Bottom + d + 1 : Dest.Bottom});
    // Dest gives only the origin and the clip; the size drawn follows from Source and the two
    // scales, so a Dest that rounds differently cuts the piece and does not stretch it.
    DrawPrn(Canvas, Source.Width(), Source.Height(), Source.Left, Source.Top, Dest.Left, Dest.Top, ScaleX, ScaleY,
            !FColorPrinter);
}

void TRyxPrint::SetBackBitmap() {
    TPicture* pic = FRyxGrid ? FRyxGrid->GetBackGround() : nullptr;
    TGraphic* g = pic ? pic->GetGraphic() : nullptr;
    if (!g || g->GetEmpty() || g->GetWidth() == 0 || g->GetHeight() == 0) {
        // Without a usable picture the bitmap is emptied, so the background of an earlier drawing
        // does not remain in it.
        FBackBmp->SetSize(0, 0);
        return;
    }
    // Whole-number division drops the fraction: a picture 125 wide at zoom 75 becomes 93 wide.
    const Integer w = g->GetWidth() * FPrintZoom / 100, h = g->GetHeight() * FPrintZoom / 100;
    FBackBmp->SetSize(w, h);
    if (FPrintZoom == 100) FBackBmp->GetCanvas()->Draw(0, 0, g);
    else FBackBmp->GetCanvas()->StretchDraw({0, 0, w, h}, g);
}

void TRyxPrint::DrawFillRows(TCanvas* Canvas, const TRect& Out, Integer SrcLeft, Integer SrcRight, Integer Rows) {
    TCustomRyxGrid* g = FRyxGrid;
    // The last row above the footer rows, counted from 0: with 20 rows and 2 footer rows it is row
    // 17.
    const Integer bodyRow = g->GetRows() - FFooterRows - 1;
    const Integer cols = g->GetCols();
    TRyxGrid scratch(nullptr);
    scratch.SetVisible(false);
    if (g->GetParent()) scratch.SetParent(g->GetParent());
    scratch.SetCols(cols);
    scratch.SetDefaultRowHeight(g->GetDefaultRowHeight());
    for (Integer c = 0; c < cols; ++c) scratch.SetColWidth(c, g->GetColWidth(c));
    scratch.SetRows(Rows);
    // Every row looks like the last body row, without its texts and colours.
    for (Integer r = 0; r < Rows; ++r)
        for (Integer c = 0; c < cols; ++c) {
            TCellInfo* cell = scratch.Cells(r, c);
            // Assign() has to come before the resets below, which overwrite the colour, text and
            // type it brings along. A cell absent from the grid leaves the scratch cell as it was
            // created.
            if (TCellInfo* from = g->PeekCell(bodyRow, c)) cell->Assign(from);
            cell->SetBackColor(clWhite);
            cell->SetText(WideString());
            cell->SetCellType(ctEdit);
        }
    // Declared after scratch and so destroyed before it: the component has its own grid back by
    // the time the scratch grid goes.
    TGridSwap swap(this, &scratch);
    // The source height is that of the scratch grid itself; Out limits what shows, with room for
    // the lowest row's bottom line.
    CopyRect(Canvas, Out, {SrcLeft, 0, SrcRight, scratch.GetInnerPrintHeight()}, 0, true);
}

// --- Bands ------------------------------------------------------------------------------

void TRyxPrint::FillBand(TCanvas* Canvas, TSectionParams* Band, const TRect& R) {
    Canvas->GetBrush()->SetColor(Band->GetColor());
    // Without FColorPrinter the band keeps the paper's colour; only the brush colour is set.
    if (FColorPrinter) Canvas->FillRect(R);
}

void TRyxPrint::DrawBandText(TCanvas* Canvas, TSectionParams* Band, TFont* Font, TBandType Type,
                             const WideString& Text, const TRect& R, UINT Flags, Integer Page, Integer OwnerPage,
                             Integer OwnerPages) {
    // An empty text leaves before the events, so neither OnPrintText nor OnDrawTextBand hears of
    // it.
    if (Text.empty()) return;
    AssignFont(Canvas, Font, nullptr);
    WideString s = Text;
    // The order matters: OnPrintText gets the text with its macros still in it and may add some,
    // ReplaceText() then puts in the page numbers, and OnDrawTextBand receives the finished text.
    if (OnPrintText) OnPrintText(this, Page, s);
    s = ReplaceText(s, Page, OwnerPages, OwnerPage);
    bool handled = false;
    if (OnDrawTextBand) OnDrawTextBand(this, Type, Canvas, s, R, handled);
    if (handled) return;
    // A clear brush keeps the text from painting a box over the band's colour; it is solid again
    // afterwards for the fills that follow.
    Canvas->GetBrush()->SetStyle(bsClear);
    TRect r = R;
    // DT_NOPREFIX prints an ampersand as it stands instead of underlining the next letter.
    RyxDrawText(Canvas->GetHandle(), s.c_str(), Integer(s.size()), r, Flags | DT_NOPREFIX);
    Canvas->GetBrush()->SetStyle(bsSolid);
    (void)Band;
}

// --- The sheet --------------------------------------------------------------------------

void TRyxPrint::DrawPage(Integer Page, TCanvas* Canvas, const TRect& Rect) {
    // GetPageCount() is tested last, so it is asked only when there is a grid and a canvas. A page
    // out of range returns before the page events.
    if (Page <= 0 || !FRyxGrid || !Canvas || GetPageCount() < Page) return;
    Integer p = Page, recordPages = FPageCount;
    // From here p picks the sheet and is the owner's page number in the texts, while Page remains
    // the number the events receive.
    InitRecord(p, recordPages);
    if (OnBeforePrintPage) OnBeforePrintPage(this, Page, FPageCount);
    // Corrected in the field itself: a negative value converted to size_t below would give a huge
    // index.
    if (FPageColumns < 1) FPageColumns = 1;
    // Read after InitRecord() and OnBeforePrintPage, so a grid changed by either is the one drawn.
    TCustomRyxGrid* g = FRyxGrid;
    const bool onPrinter = GetDeviceCaps(Canvas->GetHandle(), TECHNOLOGY) == DT_RASPRINTER;
    // Band heights are scaled on a printer only; on another canvas they are taken as they come.
    // With ScaleY 6.25 a height of 40 gives 250 on the printer and 40 elsewhere.
    auto band = [&](Integer H) { return onPrinter ? Rha(H * ScaleY) : H; };
    // Five millimetres between page columns. Off the printer, at 96 pixels per inch, that is 18.9,
    // rounded to 19, and at ScaleX 0.5 it becomes 10.
    const Integer gap = onPrinter ? PrinterXmmToPixel(5) : Rha(Rha(ScreenPixelsPerInchX() * 5 / 25.4) * ScaleX);

    const size_t count = PageList.size();
    // With two page columns, sheet 3 starts at PageList[4] and also holds PageList[5].
    const size_t firstIx = size_t(p - 1) * size_t(FPageColumns);
    // PageList runs across first and then down, so K % across is a page's column and K / across
    // its row. At least 1, as it is a divisor.
    const Integer across = std::max(HorzPages, 1);
    const Integer footerRowsH = FFooterRows > 0 && !FooterList.empty() ? Rha(FooterList[0].Height() * ScaleY) : 0;
    const Integer footerColsW =
        FFooterColumns > 0 && !FooterColumnList.empty() ? Rha(FooterColumnList[0].Width() * ScaleX) : 0;
    const Integer columnTitleH =
        g->GetGridType() == gtGrid && g->GetTitleHeight() > 0 ? band(g->GetPrintTitleHeight()) : 0;
    // Title sizes stay unscaled here, unlike the footer sizes above, because they are added to a
    // page's own size before the sum is scaled and rounded once.
    const Integer titleColsW = FTitleColumns > 0 && !TitleColumnList.empty() ? TitleColumnList[0].Width() : 0;
    const Integer titleRowsH = FTitleRows > 0 && !TitleList.empty() ? TitleList[0].Height() : 0;
    // A page's place on the sheet, in output pixels, with its repeated parts.
    auto pageW = [&](size_t K) {
        const bool firstAcross = K % size_t(across) == 0;
        // Pages in the first column already begin with the title columns; the others have them
        // added. A page 500 wide with titles of 60 and a scaled footer of 60 takes 900 at ScaleX
        // 1.5, but 810 in the first column.
        return Rha((PageList[K].Width() + (firstAcross ? 0 : titleColsW)) * ScaleX) + footerColsW;
    };
    auto pageH = [&](size_t K) {
        const bool below = K >= size_t(across);
        return Rha((PageList[K].Height() + (below ? titleRowsH : 0)) * ScaleY) + footerRowsH;
    };
    // The sheet's extent and the first sheet's, which sets the bands' width on every sheet.
    Integer gridW = 0, gridH = 0, firstW = 0;
    for (size_t k = firstIx; k < firstIx + size_t(FPageColumns) && k < count; ++k) {
        gridW += (k > firstIx ? gap : 0) + pageW(k);
        gridH = std::max(gridH, pageH(k));
    }
    for (size_t k = 0; k < size_t(FPageColumns) && k < count; ++k) firstW += (k > 0 ? gap : 0) + pageW(k);
    // Room is kept on the first HorzPages sheets although only sheet 1 draws the title, so grids
    // on sheets laid side by side start at the same height.
    const Integer titleH = p <= HorzPages ? band(GetTitleHeight()) : 0;
    const Integer headerH = band(GetPageHeaderHeight()), footerH = band(GetFooterHeight());
    const Integer summaryH = band(GetSummayHeight()), pageFooterH = band(GetPageFooterHeight());
    // The height used for vertical centring, measured from the first grid page and not from this
    // sheet's.
    const Integer firstH = (count ? Rha(PageList[0].Height() * ScaleY) : 0) + footerRowsH + titleH + headerH +
                           columnTitleH + footerH + summaryH + pageFooterH;

    // Fill rows on the sheet with the last pages, as many whole default rows as there is room.
    Integer fill = 0, fillRows = 0;
    const bool lastSheet = count > 0 && firstIx + size_t(FPageColumns) >= count;
    const Integer bodyRow = g->GetRows() - FFooterRows - 1;
    // There must be a body row to copy: with 2 title and 2 footer rows, a grid of 5 rows has row
    // 2, while one of 4 rows has none and gets no fill.
    if (lastSheet && FAutoFillPageFooter && bodyRow >= std::max(FTitleRows, 0)) {
        const Integer used = gridH + titleH + headerH + columnTitleH + footerH + summaryH + pageFooterH;
        const Integer free = Rect.Height() - used;
        const Integer rowH = Rha(g->GetDefaultRowHeight() * ScaleY);
        if (free > 0 && rowH >= 1 && free > rowH) {
            fillRows = free / rowH;
            // Scaled from the whole unrounded height, so rounding does not add up row by row. With
            // a default height of 20 and ScaleY 2.48, rowH is 50; 170 free pixels hold 3 rows,
            // which take 149 and not 150.
            fill = Rha(fillRows * g->GetDefaultRowHeight() * ScaleY);
        }
    }
    Integer y0 = Rect.Top;
    // Centres only when the report is one page high and there is room to spare: 700 used out of
    // 1000 moves the top down by 150. Taller content stays at the top.
    if (FVertAutoCenter && VertPages == 1 && firstH + fill < Rect.Height()) y0 = Rect.Top + (Rect.Height() - (firstH + fill)) / 2;
    gridH += fill;

    const Integer gridTop = y0 + titleH + headerH + columnTitleH;
    Integer bandLeft = Rect.Left, bandRight = Rect.Left + firstW;
    Integer gridLeft = Rect.Left;
    // Bands and grid are centred separately. In a width of 1000, with 800 on the first sheet and
    // 400 on this one, the bands run from 100 to 900 and the grid starts at 300.
    if (FHorzAutoCenter && HorzPages == 1) {
        if (bandRight < Rect.Right) {
            bandLeft += (Rect.Width() - firstW) / 2;
            bandRight += (Rect.Width() - firstW) / 2;
        }
        if (Rect.Left + gridW < Rect.Right) gridLeft += (Rect.Width() - gridW) / 2;
    }
    const Integer owner = p, ownerPages = recordPages;

    // Report title and page header.
    if (titleH > 0 && p == 1) {
        const TRect r{bandLeft, y0, bandRight, y0 + titleH};
        FillBand(Canvas, FTitle.get(), r);
        const UINT align = FTitle->GetAlign() == taLeftJustify ? DT_LEFT : FTitle->GetAlign() == taRightJustify ? DT_RIGHT
                                                                                                               : DT_CENTER;
        DrawBandText(Canvas, FTitle.get(), FTitle->GetFont(), btReportTitle, FTitle->GetText(), r, align, Page, owner,
                     ownerPages);
    }
    if (headerH > 0) {
        TRect r{bandLeft, y0 + titleH, bandRight, y0 + titleH + headerH};
        FillBand(Canvas, FPageHeader.get(), r);
        if (!FPageHeader->GetText().empty()) {
            const UINT align = FPageHeader->GetAlign() == taLeftJustify ? DT_LEFT
                               : FPageHeader->GetAlign() == taRightJustify ? DT_RIGHT
                                                                           : DT_CENTER;
            DrawBandText(Canvas, FPageHeader.get(), FPageHeader->GetFont(), btPageHeader, FPageHeader->GetText(), r,
                         align, Page, owner, ownerPages);
            // The three detail texts start 10 below the main header text; without a main text they
            // start at the band's top.
            r.Top += band(GetTextHeight(FPageHeader->GetText(), FPageHeader->GetFont()) + 10);
        }
        TFont* d = FPageHeader->GetDetailFont();
        DrawBandText(Canvas, FPageHeader.get(), d, btPageHeaderLeft, FPageHeader->GetLeftText(), r, DT_LEFT, Page,
                     owner, ownerPages);
        DrawBandText(Canvas, FPageHeader.get(), d, btPageHeaderMiddle, FPageHeader->GetMiddleText(), r, DT_CENTER,
                     Page, owner, ownerPages);
        DrawBandText(Canvas, FPageHeader.get(), d, btPageHeaderRight, FPageHeader->GetRightText(), r, DT_RIGHT, Page,
                     owner, ownerPages);
    }

    // The grid pages of the sheet.
    SetBackBitmap();
    // The fill rows are already part of gridH, so the footer band goes below them.
    Integer x = gridLeft, gridBottom = gridTop + gridH;
    for (size_t k = firstIx; k < firstIx + size_t(FPageColumns) && k < count; ++k) {
        const TRect page = PageList[k];
        const bool firstAcross = k % size_t(across) == 0, below = k >= size_t(across);
        const Integer tw = firstAcross ? 0 : Rha(titleColsW * ScaleX);
        const Integer th = below ? Rha(titleRowsH * ScaleY) : 0;
        const Integer fw = footerColsW, fh = footerRowsH;
        const TRect out{x, gridTop, x + pageW(k), gridTop + pageH(k)};
        // The body gets what the repeated parts leave over, so they meet without a gap despite
        // rounding. At ScaleX 1.5, a page 101 wide with titles of 51 takes 228 in all; the titles
        // take 77 and the body 151, not the 152 it would round to alone.
        const TRect body{out.Left + tw, out.Top + th, out.Right - fw, out.Bottom - fh};
        // With fill rows to come, the body is cut exactly at its bottom edge, where they begin.
        CopyRect(Canvas, body, page, Integer(k), fill == 0);
        if (fill > 0)
            DrawFillRows(Canvas, {body.Left, body.Bottom, body.Right, body.Bottom + fill}, page.Left, page.Right,
                         fillRows);
        if (columnTitleH > 0) {
            // Each part of the region carries the titles of the columns it shows: the repeated
            // title columns, the page's own, the repeated footer columns. A part's titles stop
            // where the next part's start, the last ones widened as the region is.
            const Integer top = gridTop - columnTitleH, d = Delta(ScaleX);
            auto titles = [&](Integer Left, Integer Right, Integer SrcLeft, bool Last) {
                // The clip reaches d below the titles, so the line between them and the grid is
                // kept.
                TClipGuard clip(Canvas->GetHandle(), TRect{Left, top, Last ? Right + d : Right, gridTop + d});
                DrawColumnTitles(Canvas, TRect{Left, top, Right, gridTop}, SrcLeft);
            };
            const bool footer = fw > 0;
            if (tw > 0) titles(out.Left, body.Left, TitleColumnList[0].Left, false);
            titles(body.Left, footer ? body.Right : out.Right, page.Left, !footer);
            if (footer) titles(body.Right, out.Right, FooterColumnList[0].Left, true);
        }
        {
            const Integer d = Delta(ScaleX);
            // Bounds the repeated parts to this page's region with its fill rows, so they do not
            // run into the page beside it.
            TClipGuard clip(Canvas->GetHandle(), TRect{out.Left - d, out.Top - d, out.Right + d, out.Bottom + fill + d});
            // A page that is neither in the first row nor in the first column repeats both kinds
            // of titles, and the cells where they cross need a piece of their own.
            const bool corner = FTitleColumns > 0 && !firstAcross && FTitleRows > 0 && th > 0;
            if (corner && !TitleList.empty() && !TitleColumnList.empty()) {
                const TRect& tl = TitleList[0];
                CopyRect(Canvas, {out.Left, out.Top, out.Left + tw, out.Top + th},
                         {tl.Left, tl.Top, tl.Left + TitleColumnList[0].Width(), tl.Bottom}, Integer(k), true);
            }
            // The title strip is chosen by the page's column: with three pages across, page index
            // 5 takes TitleList[2]. A list too short for the column falls back to its first entry.
            if (FTitleRows > 0 && below && !TitleList.empty())
                CopyRect(Canvas, {out.Left + (corner ? tw : 0), out.Top, out.Right - (FFooterColumns > 0 ? fw : 0),
                                  out.Top + th},
                         TitleList[k % size_t(across) < TitleList.size() ? k % size_t(across) : 0], Integer(k), true);
            if (FTitleColumns > 0 && !firstAcross && !TitleColumnList.empty()) {
                // The title column strip is chosen by the page's row, index 5 of three across
                // giving row 1; rows past the end of the list use its last strip.
                const size_t row = std::min(k / size_t(across), TitleColumnList.size() - 1);
                CopyRect(Canvas, {out.Left, body.Top, out.Left + tw, body.Bottom}, TitleColumnList[row], Integer(k), true);
            }
            if (FFooterRows > 0 && !FooterList.empty()) {
                const TRect& fr = FooterList[k % size_t(across) < FooterList.size() ? k % size_t(across) : 0];
                // Footer rows go below the fill rows, so the totals close the filled grid.
                const Integer top = body.Bottom + fill;
                CopyRect(Canvas, {body.Left, top, body.Right, top + fh}, fr, Integer(k), true);
                // The lower left corner, where footer rows cross the repeated title columns. In
                // the first column the footer strip already shows these columns.
                if (FTitleColumns > 0 && !firstAcross && !TitleColumnList.empty()) {
                    const TRect& f0 = FooterList[0];
                    CopyRect(Canvas, {out.Left, top, out.Left + tw, top + fh},
                             {f0.Left, f0.Top, f0.Left + TitleColumnList[0].Width(), f0.Bottom}, Integer(k), true);
                }
            }
            if (FFooterColumns > 0 && !FooterColumnList.empty()) {
                // Footer columns are chosen by page row and held to the last strip, in the same
                // way as the title columns.
                const size_t row = std::min(k / size_t(across), FooterColumnList.size() - 1);
                const TRect& fc = FooterColumnList[row];
                CopyRect(Canvas, {body.Right, body.Top, body.Right + fw, body.Bottom}, fc, Integer(k), true);
                // The corners: the title and footer rows crossed with the footer columns.
                if (FTitleRows > 0 && th > 0 && !TitleList.empty())
                    CopyRect(Canvas, {body.Right, out.Top, body.Right + fw, out.Top + th},
                             {fc.Left, TitleList[0].Top, fc.Right, TitleList[0].Bottom}, Integer(k), true);
                if (FFooterRows > 0 && !FooterList.empty()) {
                    const Integer top = body.Bottom + fill;
                    CopyRect(Canvas, {body.Right, top, body.Right + fw, top + fh},
                             {fc.Left, FooterList[0].Top, fc.Right, FooterList[0].Bottom}, Integer(k), true);
                }
            }
        }
        gridBottom = std::max(gridBottom, out.Bottom + fill);
        if (FPageColumns != 1) x = out.Right + gap;
    }

    // Footer below the grid; summary and page footer at the sheet's bottom.
    if (footerH > 0) {
        // This distance is scaled on any canvas, unlike the band heights, which are scaled on a
        // printer only.
        const Integer d = Rha(10 * ScaleY);
        const TRect r{bandLeft, gridBottom + d, bandRight, gridBottom + d + footerH};
        FillBand(Canvas, FFooter.get(), r);
        TFont* f = FFooter->GetFont();
        DrawBandText(Canvas, FFooter.get(), f, btFooterLeft, FFooter->GetLeftText(), r, DT_LEFT | DT_VCENTER, Page,
                     owner, ownerPages);
        DrawBandText(Canvas, FFooter.get(), f, btFooterMiddle, FFooter->GetMiddleText(), r, DT_CENTER | DT_VCENTER,
                     Page, owner, ownerPages);
        DrawBandText(Canvas, FFooter.get(), f, btFooterRight, FFooter->GetRightText(), r, DT_RIGHT | DT_VCENTER, Page,
                     owner, ownerPages);
    }
    if (summaryH > 0) {
        // Measured up from the sheet's bottom, however short the grid is. With the bottom at 1000,
        // a page footer of 40 and a summary of 60, the summary takes 900 to 960.
        const TRect r{bandLeft, Rect.Bottom - pageFooterH - summaryH, bandRight, Rect.Bottom - pageFooterH};
        FillBand(Canvas, FSummary.get(), r);
        TFont* f = FSummary->GetFont();
        DrawBandText(Canvas, FSummary.get(), f, btSummaryLeft, FSummary->GetLeftText(), r, DT_LEFT, Page, owner,
                     ownerPages);
        DrawBandText(Canvas, FSummary.get(), f, btSummaryMiddle, FSummary->GetMiddleText(), r, DT_CENTER, Page, owner,
                     ownerPages);
        DrawBandText(Canvas, FSummary.get(), f, btSummaryRight, FSummary->GetRightText(), r, DT_RIGHT, Page, owner,
                     ownerPages);
    }
    if (pageFooterH > 0) {
        // Starts one pixel lower than the summary ends, so the two bands do not touch.
        const TRect r{bandLeft, Rect.Bottom - pageFooterH + 1, bandRight, Rect.Bottom};
        FillBand(Canvas, FPageFooter.get(), r);
        TFont* f = FPageFooter->GetFont();
        DrawBandText(Canvas, FPageFooter.get(), f, btPageFooterLeft, FPageFooter->GetLeftText(), r, DT_LEFT, Page,
                     owner, ownerPages);
        DrawBandText(Canvas, FPageFooter.get(), f, btPageFooterMiddle, FPageFooter->GetMiddleText(), r, DT_CENTER,
                     Page, owner, ownerPages);
        DrawBandText(Canvas, FPageFooter.get(), f, btPageFooterRight, FPageFooter->GetRightText(), r, DT_RIGHT, Page,
                     owner, ownerPages);
    }
    // Raised once everything is drawn, so whatever the handler draws lies on top of the sheet.
    if (OnAfterPrintPage) OnAfterPrintPage(this, Page, FPageCount);
}

}  // namespace tarvex
