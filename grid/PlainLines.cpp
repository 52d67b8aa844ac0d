// The plain grid lines of a screen pass drawn together. A line between two plain cells was
// drawn by the cell on each side, and every line by itself; where a cell's body stays inside
// its lines, nothing else touches them until a cell that may reach over them is painted, so
// the lines gathered up to then are drawn first, merged into runs along each row and column.
// All are in one colour, so the order in which they are laid does not show.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>
#include <vector>

#include "../cells/CellInfo.h"
#include "../cells/CellLook.h"
#include "../columns/RyxColumn.h"
#include "CellDevice.h"
#include "CellPainter.h"
#include "GridAutoHeights.h"
#include "PlainLines.h"
#include "RyxGrid.h"
#include "../platform/vcl/Graphics.h"
#include "../platform/vcl/Pictures.h"

namespace tarvex {

namespace {

// Runs of one-pixel spans on one line, each pixel once: the horizontal spans first. A
// column's spans run on across the pixel a row's line leaves between them.
void MergeSpans(std::vector<TRect>& Spans) {
    auto across = [](const TRect& R) { return R.Bottom - R.Top == 1; };
    auto rowOrder = [](const TRect& A, const TRect& B) { return A.Top != B.Top ? A.Top < B.Top : A.Left < B.Left; };
    // Sorted by one number a span rather than by comparing rectangles (a screen's lines are a
    // couple of thousand spans a paint): the horizontal spans by row, then left; after them
    // the vertical ones by column, then top. A place keeps its order as an unsigned number.
    auto place = [](Integer V) { return uint64_t(uint32_t(V) ^ 0x80000000u); };
    std::vector<std::pair<uint64_t, uint32_t>> order;
    order.reserve(Spans.size());
    for (const bool horizontal : {true, false}) {
        const size_t from = order.size();
        for (size_t i = 0; i < Spans.size(); ++i) {
            const TRect& r = Spans[i];
            if (across(r) != horizontal) continue;
            order.emplace_back(horizontal ? place(r.Top) << 32 | place(r.Left) : place(r.Left) << 32 | place(r.Top),
                               uint32_t(i));
        }
        std::sort(order.begin() + std::ptrdiff_t(from), order.end());
    }
    std::vector<TRect> sorted;
    sorted.reserve(Spans.size());
    for (const auto& o : order) sorted.push_back(Spans[o.second]);
    Spans.swap(sorted);
    size_t kept = 0, rows = 0;
    // Whether the merged horizontal spans cover (X, Y).
    auto covered = [&](Integer X, Integer Y) {
        const auto end = Spans.begin() + std::ptrdiff_t(rows);
        auto it = std::upper_bound(Spans.begin(), end, TRect{X, Y, X, Y}, rowOrder);
        if (it == Spans.begin()) return false;
        --it;
        return it->Top == Y && it->Left <= X && X < it->Right;
    };
    for (size_t i = 0; i < Spans.size(); ++i) {
        const TRect s = Spans[i];
        const bool a = across(s);
        if (!a && rows == 0 && (kept == 0 || across(Spans[kept - 1]))) rows = kept;
        if (kept > 0 && a == across(Spans[kept - 1])) {
            TRect& last = Spans[kept - 1];
            if (a && s.Top == last.Top && s.Left <= last.Right) {
                last.Right = std::max(last.Right, s.Right);
                continue;
            }
            if (!a && s.Left == last.Left && s.Right == last.Right &&
                (s.Top <= last.Bottom || (s.Top == last.Bottom + 1 && covered(s.Left, last.Bottom)))) {
                last.Bottom = std::max(last.Bottom, s.Bottom);
                continue;
            }
        }
        Spans[kept++] = s;
    }
    Spans.resize(kept);
}

}  // namespace

TPlainLines::TPass::TPass(TPlainLines& Lines, TCanvas* Canvas, bool Open) : FLines(&Lines) {
    // A pass inside another (a paint from an event) gathers nothing of its own.
    if (!Open || FLines->Canvas) {
        FLines = nullptr;
        return;
    }
    FLines->Canvas = Canvas;
}

TPlainLines::TPass::~TPass() {
    if (!FLines) return;
    FLines->Flush();
    TPlainLines& lines = *FLines;
    lines.Canvas = nullptr;
    lines.JointsKnown = false;
    lines.Positions.clear();
}

void TPlainLines::TPass::Flush() {
    if (FLines) FLines->Flush();
}

void TPlainLines::TPass::BeforeRow(Integer ARow) {
    if (FLines && !FLines->Spans.empty() && TCustomRyxGrid::TAutoHeights(FLines->FGrid).RowHasAutoHeight(ARow))
        FLines->Flush();
}

TPlainLines::TStep::TStep(TPlainLines& Lines) : FLines(Lines) {
    if (FLines.Canvas) FLines.InStep = true;
}

TPlainLines::TStep::~TStep() { FLines.InStep = false; }

TPlainLines::TCell::TCell(TPlainLines& Lines, const TCellPainter& Painter, const TCellPaint& P) : FLines(nullptr) {
    TPlainLines& lines = Lines;
    if (!lines.Canvas) return;
    // Whatever paints inside the cell's own painting (a cell painted from an event) comes
    // after the lines gathered so far.
    const bool step = lines.InStep;
    lines.InStep = false;
    if (step && !lines.Gathering && P.Canvas == lines.Canvas && Painter.BodyInsideLines(P)) {
        lines.Gathering = true;
        FLines = &Lines;
        return;
    }
    Lines.Flush();
}

TPlainLines::TCell::~TCell() {
    if (FLines) FLines->Gathering = false;
}

void TPlainLines::Flush() {
    TPlainLines& lines = *this;
    if (lines.Spans.empty() || !lines.Canvas) return;
    MergeSpans(lines.Spans);
    const HDC dc = lines.Canvas->GetHandle();
    const HBRUSH brush = CreateSolidBrush(lines.Color);
    for (const TRect& s : lines.Spans) FillRect(dc, &s, brush);
    DeleteObject(brush);
    lines.Spans.clear();
}

bool TPlainLines::PlainPosition(Integer Row, Integer Col) {
    std::vector<TPlainLines::TPosition>& kept = Positions;
    if (kept.empty()) kept.resize(1024);
    TPlainLines::TPosition& p = kept[(size_t(Row) * 61 + size_t(Col)) & 1023];
    if (p.Row == Row && p.Col == Col) return p.Plain;
    p.Row = Row;
    p.Col = Col;
    const TCellInfo* cell = FGrid.PeekCell(Row, Col);
    p.Plain = !cell || (cell->GetNeedDraw() && cell->GetRows() == 1 && cell->GetCols() == 1 && cell->GetLeftLine() &&
                        cell->GetTopLine() && cell->GetRightLine() && cell->GetBottomLine() && !cell->GetLeftFrame() &&
                        !cell->GetTopFrame() && !cell->GetRightFrame() && !cell->GetBottomFrame());
    return p.Plain;
}

void TPlainLines::GatherJoints(const TCellDevice& Device, Integer Row, Integer Col, TCellData* Data,
                               const bool (&Sides)[4], Integer (&Off)[8]) {
    TPlainLines& lines = *this;
    const bool amid = Sides[0] && Sides[1] && Sides[2] && Sides[3] && Row >= 1 && Col >= 1 &&
                      Row < FGrid.GetRows() - 1 && Col < FGrid.GetCols() - 1 && PlainPosition(Row, Col) &&
                      PlainPosition(Row, Col - 1) && PlainPosition(Row - 1, Col) && PlainPosition(Row, Col + 1) &&
                      PlainPosition(Row + 1, Col);
    if (amid && lines.JointsKnown) {
        std::copy(std::begin(lines.Joints), std::end(lines.Joints), std::begin(Off));
        return;
    }
    Device.Joints(&FGrid, Row, Col, Data, Sides, Off);
    if (!amid) return;
    std::copy(std::begin(Off), std::end(Off), std::begin(lines.Joints));
    lines.JointsKnown = true;
}

bool TPlainLines::GatherPlainSides(TCanvas* Canvas, const bool (&Sides)[4], const TPoint (&Ends)[8]) {
    TPlainLines& lines = *this;
    const TPen* pen = Canvas->GetPen();
    if (pen->GetStyle() != psSolid || pen->GetWidth() != 1 || pen->GetMode() != pmCopy) return false;
    const COLORREF color = ColorToRGB(pen->GetColor());
    if (!lines.Spans.empty() && lines.Color != color) Flush();
    lines.Color = color;
    // A row's cells come one after another: a side the cell before gave already, or the
    // next piece of a line along the row, joins what the last few spans hold.
    auto add = [&lines](const TRect& R) {
        std::vector<TRect>& spans = lines.Spans;
        const bool across = R.Bottom - R.Top == 1;
        for (size_t k = spans.size(), n = 0; k > 0 && n < 4; --k, ++n) {
            TRect& last = spans[k - 1];
            if (last == R) return;
            if (across && last.Bottom - last.Top == 1 && last.Top == R.Top && R.Left >= last.Left &&
                R.Left <= last.Right) {
                last.Right = std::max(last.Right, R.Right);
                return;
            }
        }
        spans.push_back(R);
    };
    for (int i = 0; i < 4; ++i) {
        if (!Sides[i]) continue;
        const TPoint a = Ends[2 * i], b = Ends[2 * i + 1];
        if (a.X == b.X && a.Y == b.Y) continue;   // a line without length draws nothing
        // A one-pixel square-ended line covers both its end points.
        if (a.X == b.X) add(TRect{a.X, std::min(a.Y, b.Y), a.X + 1, std::max(a.Y, b.Y) + 1});
        else add(TRect{std::min(a.X, b.X), a.Y, std::max(a.X, b.X) + 1, a.Y + 1});
    }
    return true;
}

}  // namespace tarvex
