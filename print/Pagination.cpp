// Pagination: the grid cut into page rectangles across and down, with forced breaks, the
// repeated rows and columns, several pages per sheet and record mode.
#include <algorithm>

#include "../cells/ObjList.h"
#include "../platform/rtl/OwnedList.h"
#include "../cells/RyxConsts.h"
#include "../grid/RyxGrid.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/Restore.h"
#include "../platform/vcl/Printers.h"
#include "RyxPrint.h"

namespace tarvex {

namespace {

// Bands are measured for pagination as the page count measures them, at scale 1 with the
// fonts as on the screen, whatever drawing is under way: a record paginated again while its
// sheets are printed or previewed keeps the pages the count was made of.
class TBandMeasure {
public:
    // The three values hold only while the object lives, so a method creates it before measuring
    // and keeps it in scope until the last band is read.
    explicit TBandMeasure(TRyxPrint* P) : FPrinting(P->Printing, false), FX(P->ScaleX, 1.0), FY(P->ScaleY, 1.0) {}

private:
    TRestore<bool> FPrinting;
    TRestore<double> FX, FY;
};

// Y is a row's bottom in grid print pixels; Break asks for a page to end above the row, at the
// edge before it.
struct TRowEdge {
    Integer Y;
    bool Break;
};

}  // namespace

Integer TRyxPrint::BandSum() {
    TBandMeasure measure(this);
    Integer sum = GetTitleHeight() + GetPageHeaderHeight() + GetFooterHeight() + GetSummayHeight() + GetPageFooterHeight();
    if (FRyxGrid && FRyxGrid->GetGridType() == gtGrid) sum += FRyxGrid->GetPrintTitleHeight();
    return sum;
}

// Works out the room one page has for cells: the paper in printer pixels, less margins, column
// gaps and scaled bands, divided by the print scale. GetRyxGridPages compares the result directly
// with cell edges, so it must be in grid print pixels.
TRect TRyxPrint::PaginationArea() {
    if (FPageColumns < 1) FPageColumns = 1;
    // A margin below 0 is the paper's edge, as the pages are drawn; one never widens the area.
    auto margin = [](Integer Mm) { return std::max(Mm, 0); };
    // With 4800 pixels of width, 200 of margins, a 5 mm gap of 100 and two columns, a column gets
    // (4800 - 200 - 100) / 2 = 2250 pixels; at a scale of 4 that is 562.5, returned as 563.
    const Integer colW = ((PrinterWidth() - PrinterXmmToPixel(margin(FPageMargins->GetLeft()) +
                                                              margin(FPageMargins->GetRight()))) -
                          PrinterXmmToPixel(5) * (FPageColumns - 1)) /
                         FPageColumns;
    Integer height = PrinterHeight() - PrinterYmmToPixel(margin(FPageMargins->GetTop()) +
                                                         margin(FPageMargins->GetBottom()));
    HDC dc = ConvertDC();
    height -= Integer(RoundHalfAway(ScalY(dc) * BandSum()));
    return {0, 0, Integer(RoundHalfAway(colW / ScalX(dc))), Integer(RoundHalfAway(height / ScalY(dc)))};
}

// Keeps the repeated counts within the grid before they serve as cell indexes: with 3 rows and 5
// footer rows, rows - FFooterRows would be -2.
void TRyxPrint::ClampRepeated() {
    if (!FRyxGrid) return;
    FTitleRows = std::min(FTitleRows, FRyxGrid->GetRows());
    FFooterRows = std::min(FFooterRows, FRyxGrid->GetRows());
    FTitleColumns = std::min(FTitleColumns, FRyxGrid->GetCols());
    FFooterColumns = std::min(FFooterColumns, FRyxGrid->GetCols());
}

// PageList holds the pages row by row, HorzPages to a row, so GetRyxGridPages must have run first.
// With 3 pages across and 2 down, title rows use pages 0 to 2, footer rows 3 to 5, title columns 0
// and 3, footer columns 2 and 5. False means the job was cancelled part way.
bool TRyxPrint::BuildRepeatedLists() {
    if (!FRyxGrid) return true;
    TCustomRyxGrid* g = FRyxGrid;
    const size_t n = PageList.size();
    // Setting First again makes the next GetPageCount start over instead of returning the count of
    // a cancelled run.
    auto cancelled = [this] {
        if (!Terminated) return false;
        TerminateShow();
        First = true;
        return true;
    };
    if (FTitleRows > 0) {
        ClearTitleList();
        const Integer t = g->GetCellPrintRect(FTitleRows - 1, 0).Bottom - g->GetCellPrintRect(0, 0).Top;
        for (Integer i = 0; i < HorzPages && size_t(i) < n; ++i) {
            if (cancelled()) return false;
            const TRect& p = PageList[size_t(i)];
            TitleList.push_back({p.Left, p.Top, p.Right, p.Top + t});
        }
    }
    if (FFooterRows > 0) {
        ClearFooterList();
        const TRect a = g->GetCellPrintRect(g->GetRows() - FFooterRows, 0);
        const Integer f = g->GetCellPrintRect(g->GetRows() - 1, 0).Bottom - a.Top;
        for (Integer i = 0; i < HorzPages && size_t(i) < n; ++i) {
            if (cancelled()) return false;
            const TRect& p = PageList[n - size_t(HorzPages) + size_t(i)];
            FooterList.push_back({p.Left, a.Top, p.Right, a.Top + f});
        }
    }
    if (FTitleColumns > 0) {
        ClearTitleColumnList();
        const Integer w = g->GetCellPrintRect(0, FTitleColumns - 1).Right - g->GetCellPrintRect(0, 0).Left;
        for (Integer i = 1; i <= VertPages; ++i) {
            if (cancelled()) return false;
            const size_t k = size_t(HorzPages) * size_t(i - 1);
            if (k >= n) break;
            const TRect& p = PageList[k];
            TitleColumnList.push_back({p.Left, p.Top, p.Left + w, p.Bottom});
        }
    }
    if (FFooterColumns > 0) {
        ClearFooterColumnList();
        const TRect a = g->GetCellPrintRect(0, g->GetCols() - FFooterColumns);
        const Integer w = g->GetCellPrintRect(0, g->GetCols() - 1).Right - a.Left;
        for (Integer i = 1; i <= VertPages; ++i) {
            if (cancelled()) return false;
            const size_t k = size_t(HorzPages) * size_t(i);
            if (k == 0 || k > n) break;
            const TRect& p = PageList[k - 1];
            FooterColumnList.push_back({a.Left, p.Top, a.Left + w, p.Bottom});
        }
    }
    return true;
}

// Counts the sheets once, then answers from FPageCount until First is set again. First is cleared
// before the work, so a handler that asks for the count meanwhile gets the running total rather
// than starting a second pagination.
Integer TRyxPrint::GetPageCount() {
    if (FPageColumns < 1) FPageColumns = 1;
    if (!First) return FPageCount;
    First = false;
    SettingPrinter();
    ClampRepeated();
    Integer total = 0, records = 1;
    FPageCount = 0;
    PageRecordInfo.clear();
    // With no record marked as loaded, InitRecord fills the grid again for the first sheet it is
    // asked about.
    FCurrRecordIndex = -1;
    const bool recordMode = RecordMode();
    if (recordMode) OnGetRecordCount(this, records);
    for (Integer r = 0; r < records; ++r) {
        if (recordMode) {
            OnPrintRecord(this, r);
            ClampRepeated();  // the refilled grid may have fewer rows or columns
        }
        const TRect area = PaginationArea();
        ClearPages();
        GetRyxGridPages(PageList, area);
        // A part-filled sheet still counts: 7 pages in 2 columns make 3 sheets.
        const Integer n = Integer(PageList.size()) / FPageColumns + (Integer(PageList.size()) % FPageColumns ? 1 : 0);
        total += n;
        FPageCount = total;
        // Each sheet gets an entry at its number less 1, which is where InitRecord looks. Records
        // of 3 and 2 sheets give {0,1,3}, {0,2,3}, {0,3,3}, {1,1,2}, {1,2,2}.
        if (recordMode)
            for (Integer p = total - n + 1; p <= total; ++p) PageRecordInfo.push_back({r, p - (total - n), n});
    }
    if (FRyxGrid) BuildRepeatedLists();
    return total;
}

// Collects the column and row edges, walks each list to find the cuts, and appends a rectangle for
// every crossing. Footer rows and columns stay outside the rectangles, but their space is reserved
// on each page. A completed run also sets HorzPages and VertPages. The result is the number of
// pages across, 0 without a grid, after a cancel or with no room.
Integer TRyxPrint::GetRyxGridPages(std::vector<TRect>& Pages, const TRect& Area) {
    if (!FRyxGrid) return 0;
    TCustomRyxGrid* g = FRyxGrid;
    const Integer aw = Area.Width(), ah = Area.Height();
    if (aw < 1 || ah < 1) throw Exception(SPrintableAreaSmall());
    const Integer titleBand = [this] {
        TBandMeasure measure(this);
        return GetTitleHeight();
    }();
    Integer innerW = g->GetInnerPrintWidth(), innerH = g->GetInnerPrintHeight();
    Integer pageW = std::min(aw, innerW), pageH = std::min(ah, innerH);
    const Integer rows = g->GetRows(), cols = g->GetCols();

    Integer tr = 0, fr = 0, lastRow = rows;
    if (FTitleRows >= 1) {
        tr = g->GetCellPrintRect(FTitleRows - 1, 0).Bottom;
        if (tr >= pageH) throw Exception(u"The total row height specified by the \"TitleRows\" property is too High");
    }
    if (FFooterRows >= 1) {
        fr = g->GetCellPrintRect(rows - 1, 0).Bottom - g->GetCellPrintRect(rows - FFooterRows, 0).Top;
        if (fr >= pageH) throw Exception(u"The total row height specified by the \"FooterRows\" property is too High");
        // Later pages lose both strips, so at least one pixel must remain: with a page step of 0
        // the slicing loops below would not end.
        if (fr + tr >= pageH)
            throw Exception(u"The total row height specified by the \"TitleRows\" and \"FooterRows\" property is too High");
        lastRow = rows - FFooterRows;
    }
    pageH -= fr;
    Integer tc = 0, fc = 0, lastCol = cols;
    if (FTitleColumns >= 1) {
        tc = g->GetCellPrintRect(0, FTitleColumns - 1).Right;
        if (tc >= pageW) throw Exception(u"The total column width specified by the \"TitleColumns\" property is too long");
    }
    if (FFooterColumns >= 1) {
        fc = g->GetCellPrintRect(0, cols - 1).Right - g->GetCellPrintRect(0, cols - FFooterColumns).Left;
        if (fc >= pageW) throw Exception(u"The total column width specified by the \"FooterColumns\" property is too long");
        if (fc + tc >= pageW)
            throw Exception(
                u"The total column width specified by the \"TitleColumns\" and \"FooterColumns\" property is too long");
        lastCol = cols - FFooterColumns;
    }
    pageW -= fc;
    // Nothing to print on a page of no size.
    if (pageW <= 0 || pageH <= 0) {
        HorzPages = VertPages = 0;
        return 0;
    }
    auto cancelled = [this] {
        if (!Terminated) return false;
        TerminateShow();
        First = true;
        return true;
    };

    std::vector<Integer> colEdges;
    colEdges.reserve(size_t(std::max(lastCol, 0)));
    for (Integer c = 0; c < lastCol; ++c) {
        const Integer x = g->GetCellPrintRect(0, c).Right;
        if (c > 0 && x == colEdges.back()) continue;
        colEdges.push_back(x);
    }
    std::vector<TRowEdge> rowEdges;
    rowEdges.reserve(size_t(std::max(lastRow, 0)));
    for (Integer r = 0; r < lastRow; ++r) {
        if ((r & 1023) == 0 && cancelled()) return 0;
        bool brk = false;
        if (r > 0 && g->OnGetPageBreak) g->OnGetPageBreak(g, r, brk);
        const Integer y = g->GetCellPrintRect(r, 0).Bottom;
        if (r > 0 && y == rowEdges.back().Y) {
            if (brk) rowEdges.back().Break = true;
            continue;
        }
        rowEdges.push_back({y, brk});
    }

    // A page too small for one cell, one as small as any the sheet has and a fresh one, would
    // cut every cell into slivers, pages without end: the area is as unusable as one of no
    // size. A sheet of cells larger than the page is still cut into pages.
    if (!colEdges.empty() && !rowEdges.empty()) {
        const TRect first = g->GetCellPrintRect(0, 0);
        // The smallest step past Start that is not 0 (a hidden line adds none); 0 for none.
        auto smallest = [](Integer Start, size_t Count, auto Edge) {
            Integer least = 0;
            for (size_t i = 0; i < Count; ++i) {
                const Integer step = Edge(i) - (i ? Edge(i - 1) : Start);
                if (step > 0 && (least == 0 || step < least)) least = step;
            }
            return least;
        };
        const Integer narrowest = smallest(first.Left, colEdges.size(), [&](size_t i) { return colEdges[i]; });
        const Integer lowest = smallest(first.Top, rowEdges.size(), [&](size_t i) { return rowEdges[i].Y; });
        // The default size counts beside the smallest one present, so both must exceed the area
        // before it is refused. For an area 50 wide, a default of 64 and a narrowest column of 80
        // are refused; for one 100 wide, a narrowest column of 300 passes because of the default.
        if (std::min(narrowest, g->GetDefaultColWidth()) > aw || std::min(lowest, g->GetDefaultRowHeight()) > ah)
            throw Exception(SPrintableAreaSmall());
    }

    // Pages across.
    std::vector<Integer> hb{0};
    {
        // Page k runs from hb[k] to hb[k + 1]; w is the next page's width and limit the farthest x
        // it reaches. With w 100, edges 40, 80 and 130 and FHorzSpaceToBreak 30, the page ends at
        // 80, since only 20 stays empty. With FHorzSpaceToBreak 10 it ends at 100, through the
        // third column.
        Integer w = pageW, limit = w;
        auto add = [&](Integer X) {
            hb.push_back(X);
            if (FTitleColumns > 0 && hb.size() == 2) w -= tc;  // later pages repeat the title columns
            limit = hb.back() + w;
        };
        const Integer n = Integer(colEdges.size()) - 1;
        for (Integer i = 0; i <= n;) {
            if (cancelled()) return 0;
            const Integer e = colEdges[size_t(i)];
            if (e > limit) {
                // A column wider than a page starting at the page's edge is cut there too:
                // ending the page before it would end it where it began.
                if (i == 0) add(limit);
                else if (limit - colEdges[size_t(i - 1)] > FHorzSpaceToBreak || colEdges[size_t(i - 1)] <= hb.back())
                    add(hb.back() + w);
                else add(colEdges[size_t(i - 1)]);
                if (i == n) {
                    // No later pass cuts the rest of the last column, so it is done here. A single
                    // column of 250 on pages of 100 gets cuts at 100, 200 and 300.
                    Integer rest = colEdges[size_t(n)] - hb.back();
                    while (rest >= w) {
                        hb.push_back(limit);
                        rest -= w;
                        limit += w;
                    }
                    if (rest > 0) hb.push_back(limit);
                    break;
                }
            } else if (e == limit) {
                add(limit);
            } else if (i == n) {
                // This cut may lie beyond the last edge; the rectangle is trimmed to innerW when
                // it is built.
                if (colEdges[size_t(n)] > hb.back()) add(hb.back() + w);
                break;
            }
            // A column still reaching past the new limit is looked at again, so a wide one is cut
            // until its end fits.
            if (!(colEdges[size_t(i)] > limit && i < n)) ++i;
        }
    }
    innerW -= fc;
    const Integer across = Integer(hb.size()) - 1;

    // Pages down.
    std::vector<Integer> vb{0};
    {
        // The walk is that of the columns with forced breaks added, which are tested first. With
        // rows ending at 20, 40, 60 and 80, pages 50 high and a break before the third row, the
        // cuts are 0, 40 and 90, giving pages 0 to 40 and 40 to 80.
        Integer h = pageH, limit = h;
        auto add = [&](Integer Y) {
            vb.push_back(Y);
            if (FTitleRows > 0 && vb.size() == 2) h -= tr;                    // later pages repeat the title rows
            // PaginationArea took the title off every page, so its height is given back here: with
            // 2 page columns, from the third page down.
            if (Integer(vb.size()) == FPageColumns + 1) h += titleBand;       // the title is on the first sheet only
            limit = vb.back() + h;
        };
        // Cuts full pages out of Rest and returns what is left. With h 100 and the last cut at
        // 100, a Rest of 230 adds cuts at 200 and 300 and returns 30.
        auto slice = [&](Integer Rest) {
            while (Rest >= h) {
                vb.push_back(limit);
                Rest -= h;
                limit += h;
            }
            return Rest;
        };
        const Integer n = Integer(rowEdges.size()) - 1;
        // Marks the row whose page start is already settled, so that its break is not applied
        // again when the same row is looked at twice.
        Integer lastForced = 0;
        for (Integer i = 0; i <= n;) {
            if ((i & 1023) == 0 && cancelled()) return 0;
            const TRowEdge& e = rowEdges[size_t(i)];
            if (e.Break && i != lastForced && i > 0) {
                // A break where a page ends already makes no empty page.
                if (rowEdges[size_t(i - 1)].Y > vb.back()) add(rowEdges[size_t(i - 1)].Y);
                lastForced = i;
                if (i == n) {
                    if (slice(rowEdges[size_t(n)].Y - vb.back()) > 0) vb.push_back(limit);
                    break;
                }
            } else if (e.Y > limit) {
                if (i == 0) add(limit);
                else if (limit - rowEdges[size_t(i - 1)].Y > FVertSpaceToBreak || rowEdges[size_t(i - 1)].Y <= vb.back())
                    add(vb.back() + h);
                else add(rowEdges[size_t(i - 1)].Y);
                lastForced = i;
                const Integer rest = slice(e.Y - vb.back());  // a row taller than a page is sliced
                if (i == n) {
                    if (rest > 0) vb.push_back(limit);
                    break;
                }
            } else if (e.Y == limit) {
                add(limit);
                lastForced = i + 1;
            } else if (i == n) {
                if (rowEdges[size_t(n)].Y > vb.back()) add(vb.back() + h);
                break;
            }
            if (!(rowEdges[size_t(i)].Y > limit && i < n)) ++i;
        }
    }
    innerH -= fr;
    VertPages = Integer(vb.size()) - 1;

    Pages.reserve(Pages.size() + size_t(std::max(VertPages, 0)) * size_t(std::max(across, 0)));
    // Pages go across first, then down, the order BuildRepeatedLists indexes by.
    for (Integer v = 0; v < VertPages; ++v)
        for (Integer hIx = 0; hIx < across; ++hIx)
            Pages.push_back({hb[size_t(hIx)], vb[size_t(v)], std::min(hb[size_t(hIx) + 1], innerW),
                             std::min(vb[size_t(v) + 1], innerH)});
    HorzPages = across;
    return across;
}

// Paginates into a list of its own and leaves PageList alone, though HorzPages and VertPages are
// overwritten. A null List asks only for the number of pages across.
Integer TRyxPrint::GetPagesRect(TOwnedList<TRect>* List) {
    if (FPageColumns < 1) FPageColumns = 1;
    if (List) List->Clear();
    ClampRepeated();
    SettingPrinter();
    const TRect area = PaginationArea();
    std::vector<TRect> pages;
    const Integer across = GetRyxGridPages(pages, area);
    if (List)
        for (const TRect& p : pages) List->Add(new TRect(p));
    return across;
}

// Turns a sheet number of the whole job into one within its record, and refills the grid when that
// record is not the current one. With records of 3 and 2 sheets, PageNo 4 becomes 1 and PageCount
// 2. Outside record mode or the counted range both arguments stay as they are.
void TRyxPrint::InitRecord(Integer& PageNo, Integer& PageCount) {
    if (!RecordMode()) return;
    if (PageNo < 1 || size_t(PageNo) > PageRecordInfo.size()) return;
    const TPageRecordEntry e = PageRecordInfo[size_t(PageNo - 1)];
    PageNo = e.PageInRecord;
    PageCount = e.RecordPages;
    // The numbers are set before this return, so the later sheets of a record get them without a
    // refill.
    if (e.RecordIndex == FCurrRecordIndex) return;
    FCurrRecordIndex = e.RecordIndex;
    OnPrintRecord(this, FCurrRecordIndex);
    ClampRepeated();
    const TRect area = PaginationArea();
    ClearPages();
    GetRyxGridPages(PageList, area);
    BuildRepeatedLists();
}

// Finds the rows and columns covering a view of Width by Height whose corner lies at X, Y in the
// grid. Without rows Row2 is -1, without columns Col2 is. When the view reaches past the last
// cell, the last row or column stays the end.
TCellArea TRyxPrint::CalPrintViewRegion(Integer Width, Integer Height, Integer X, Integer Y) {
    TCellArea a{0, 0, -1, -1};
    if (!FRyxGrid) return a;
    TCustomRyxGrid* g = FRyxGrid;
    const Integer rows = g->GetRows(), cols = g->GetCols();
    a.Row2 = rows - 1;
    a.Col2 = cols - 1;
    if (rows <= 0 || cols <= 0) return a;
    auto rectAt = [&](Integer R, Integer C) {
        TRect r = g->GetCellPrintRect(R, C);
        return TRect{r.Left - X, r.Top - Y, r.Right - X, r.Bottom - Y};
    };
    // Binary search for the cell at the view's edge, which is 0 after the shift. With rows 20 high
    // and Y 50, row 2 spans -10 to 10 and is taken. A cell ending exactly at 0 shows nothing, so
    // the next one is chosen, if there is one.
    auto first = [&](Integer Count, bool Rows) {
        Integer lo = 0, hi = Count - 1;
        while (lo <= hi) {
            const Integer mid = (lo + hi) / 2;
            const TRect r = Rows ? rectAt(mid, 0) : rectAt(0, mid);
            const Integer near = Rows ? r.Top : r.Left, far = Rows ? r.Bottom : r.Right;
            if (near <= 0 && 0 < far) return mid;
            if (near <= 0 && far == 0) return std::min(mid + 1, Count - 1);
            if (far < 0 || (near <= 0 && far <= 0)) lo = mid + 1;
            else hi = mid - 1;
        }
        return 0;
    };
    a.Row1 = std::min(first(rows, true), rows - 1);
    a.Col1 = std::min(first(cols, false), cols - 1);
    for (Integer r = a.Row1; r < rows; ++r) {
        const TRect rc = rectAt(r, 0);
        // A row starting exactly at Height is not in view. With Height 30 and Y 50 as above, row 3
        // spans 10 to 30 and ends the area.
        if (rc.Top < Height && Height <= rc.Bottom) {
            a.Row2 = r;
            break;
        }
    }
    for (Integer c = a.Col1; c < cols; ++c) {
        const TRect rc = rectAt(0, c);
        if (rc.Left < Width && Width <= rc.Right) {
            a.Col2 = c;
            break;
        }
    }
    return a;
}

}  // namespace tarvex
