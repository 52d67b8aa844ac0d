// The drawing a printer's page holds back: consecutive strokes of one pen become one path,
// consecutive glyphs of one font and colour one glyph run.
#include "DrawBatch.h"

#include <algorithm>
#include <cmath>

#include "GdiInternal.h"

namespace tarvex::gdi {

namespace {

bool SameMatrix(const cairo_matrix_t& A, const cairo_matrix_t& B) {
    return A.xx == B.xx && A.yx == B.yx && A.xy == B.xy && A.yy == B.yy && A.x0 == B.x0 && A.y0 == B.y0;
}

TDrawBatch& BatchOf(TDC* D) {
    if (!D->Batch) D->Batch = std::make_unique<TDrawBatch>();
    return *D->Batch;
}

// How far back glyphs look for their group among glyphs of their colour: a row of cells
// alternates between a few fonts and clips at most.
constexpr size_t kGlyphReach = 8;

// The group the next operation joins: the last one when it matches, else a fresh one. Glyphs
// may also join an older group past newer groups of glyphs in their colour: opaque glyphs of
// one colour cover the same whatever their order.
template <class Matches>
TBatchGroup& GroupFor(TDrawBatch& B, bool Glyphs, const cairo_matrix_t& M, COLORREF Color, Matches&& Same,
                      bool& Fresh) {
    for (size_t i = B.Used, seen = 0; i > 0 && seen < kGlyphReach; --i, ++seen) {
        TBatchGroup& g = B.Groups[i - 1];
        if (g.Glyphs == Glyphs && g.Color == Color && SameMatrix(g.Matrix, M) && Same(g)) {
            Fresh = false;
            return g;
        }
        if (!Glyphs || !g.Glyphs || g.Color != Color) break;
    }
    if (B.Used == B.Groups.size()) B.Groups.emplace_back();
    TBatchGroup& g = B.Groups[B.Used++];
    g.Glyphs = Glyphs;
    g.Matrix = M;
    g.Color = Color;
    g.Segments.clear();
    g.Run.clear();
    g.Clipped = false;
    Fresh = true;
    return g;
}

void Release(TBatchGroup& G) {
    if (G.Font) cairo_scaled_font_destroy(G.Font);
    G.Font = nullptr;
}

// Solid axis-parallel segments with flat or square ends on one line that overlap or touch
// cover what one segment from the first start to the last end covers: a run of cells
// sharing a line becomes one segment. Others keep their own (a dash pattern starts again on
// each).
void EmitSegments(cairo_t* Cr, TBatchGroup& G) {
    std::vector<TBatchSegment>& s = G.Segments;
    const bool mergeable = G.Dashes.empty() && G.Cap != CAIRO_LINE_CAP_ROUND;
    if (!mergeable) {
        for (const TBatchSegment& e : s) {
            cairo_move_to(Cr, e.X1, e.Y1);
            cairo_line_to(Cr, e.X2, e.Y2);
        }
        return;
    }
    // Kind 0 horizontal, 1 vertical, 2 neither; each axis segment keeps its ends in order.
    std::vector<TBatchSegment> runs[3];
    for (TBatchSegment e : s) {
        const int k = e.Y1 == e.Y2 ? 0 : e.X1 == e.X2 ? 1 : 2;
        if (k == 0 && e.X2 < e.X1) std::swap(e.X1, e.X2);
        if (k == 1 && e.Y2 < e.Y1) std::swap(e.Y1, e.Y2);
        runs[k].push_back(e);
    }
    std::sort(runs[0].begin(), runs[0].end(), [](const TBatchSegment& A, const TBatchSegment& B) {
        return A.Y1 != B.Y1 ? A.Y1 < B.Y1 : A.X1 < B.X1;
    });
    std::sort(runs[1].begin(), runs[1].end(), [](const TBatchSegment& A, const TBatchSegment& B) {
        return A.X1 != B.X1 ? A.X1 < B.X1 : A.Y1 < B.Y1;
    });
    const double reach = G.Cap == CAIRO_LINE_CAP_SQUARE ? G.Width : 0;  // both ends' caps together
    for (int k = 0; k < 2; ++k) {
        std::vector<TBatchSegment>& line = runs[k];
        size_t n = 0;
        for (const TBatchSegment& e : line) {
            if (n > 0) {
                TBatchSegment& run = line[n - 1];
                if (k == 0 && e.Y1 == run.Y1 && e.X1 <= run.X2 + reach) {
                    run.X2 = std::max(run.X2, e.X2);
                    continue;
                }
                if (k == 1 && e.X1 == run.X1 && e.Y1 <= run.Y2 + reach) {
                    run.Y2 = std::max(run.Y2, e.Y2);
                    continue;
                }
            }
            line[n++] = e;
        }
        line.resize(n);
    }
    // A grid's lines stop short of the crossing lines they meet: where a crossing line of
    // the group covers the whole gap between two runs on one line, the runs join, and the
    // page's lines come out as a few long ones over the same ground.
    const double cap = reach / 2, half = G.Width / 2;
    for (int k = 0; k < 2; ++k) {
        const std::vector<TBatchSegment>& across = runs[1 - k];
        auto covered = [&](double At, double From, double To) {
            // Crossing runs are sorted by their place along this line's axis.
            auto first = std::lower_bound(across.begin(), across.end(), To - half, [&](const TBatchSegment& E, double V) {
                return (k == 0 ? E.X1 : E.Y1) < V;
            });
            for (auto e = first; e != across.end(); ++e) {
                const double place = k == 0 ? e->X1 : e->Y1;
                if (place - half > From) break;
                const double lo = k == 0 ? e->Y1 : e->X1, hi = k == 0 ? e->Y2 : e->X2;
                if (lo - cap <= At - half && hi + cap >= At + half) return true;
            }
            return false;
        };
        std::vector<TBatchSegment>& line = runs[k];
        size_t n = 0;
        for (size_t a = 0; a < line.size(); ++a) {
            TBatchSegment& last = line[n > 0 ? n - 1 : 0];
            const TBatchSegment& e = line[a];
            const bool sameLine = n > 0 && (k == 0 ? e.Y1 == last.Y1 : e.X1 == last.X1);
            if (sameLine && (k == 0 ? covered(e.Y1, last.X2 + cap, e.X1 - cap) : covered(e.X1, last.Y2 + cap, e.Y1 - cap))) {
                if (k == 0) last.X2 = std::max(last.X2, e.X2);
                else last.Y2 = std::max(last.Y2, e.Y2);
            } else {
                line[n++] = e;
            }
        }
        line.resize(n);
    }
    for (const std::vector<TBatchSegment>& line : runs)
        for (const TBatchSegment& e : line) {
            cairo_move_to(Cr, e.X1, e.Y1);
            cairo_line_to(Cr, e.X2, e.Y2);
        }
}

}  // namespace

TDrawBatch::~TDrawBatch() {
    for (TBatchGroup& g : Groups) Release(g);
}

bool Batching(TDC* D) {
    return D->Kind == dkPrinter && D->Cr && D->Surface && !D->Rec && !IsRaster(D);
}

void FlushBatch(TDC* D) {
    TDrawBatch* b = D->Batch.get();
    if (!b || b->Used == 0) return;
    cairo_t* cr = D->Cr;
    for (size_t i = 0; i < b->Used; ++i) {
        TBatchGroup& g = b->Groups[i];
        if (cr) {
            cairo_save(cr);
            cairo_set_matrix(cr, &g.Matrix);
            SetSourceColor(cr, g.Color);
            if (g.Glyphs) {
                if (g.Clipped) {
                    cairo_new_path(cr);
                    cairo_rectangle(cr, g.Box.Left, g.Box.Top, std::max(0, g.Box.Width()), std::max(0, g.Box.Height()));
                    cairo_clip(cr);
                }
                cairo_set_scaled_font(cr, g.Font);
                cairo_show_glyphs(cr, g.Run.data(), int(g.Run.size()));
            } else {
                cairo_new_path(cr);
                EmitSegments(cr, g);
                cairo_set_line_width(cr, g.Width);
                cairo_set_line_cap(cr, g.Cap);
                cairo_set_line_join(cr, g.Join);
                if (!g.Dashes.empty()) cairo_set_dash(cr, g.Dashes.data(), int(g.Dashes.size()), 0);
                cairo_stroke(cr);
            }
            cairo_restore(cr);
        }
        Release(g);
    }
    b->Used = 0;
}

void DropBatch(TDC* D) {
    TDrawBatch* b = D->Batch.get();
    if (!b) return;
    for (size_t i = 0; i < b->Used; ++i) Release(b->Groups[i]);
    b->Used = 0;
}

bool BatchStroke(TDC* D, double X1, double Y1, double X2, double Y2, double Width, cairo_line_cap_t Cap,
                 cairo_line_join_t Join, const std::vector<double>& Dashes, COLORREF Color) {
    if (!Batching(D)) {
        FlushBatch(D);
        return false;
    }
    cairo_matrix_t m;
    cairo_get_matrix(D->Cr, &m);
    TDrawBatch& b = BatchOf(D);
    bool fresh = false;
    TBatchGroup& g = GroupFor(b, false, m, Color, [&](const TBatchGroup& G) {
        return G.Width == Width && G.Cap == Cap && G.Join == Join && G.Dashes == Dashes;
    }, fresh);
    if (fresh) {
        g.Width = Width;
        g.Cap = Cap;
        g.Join = Join;
        g.Dashes = Dashes;
    }
    g.Segments.push_back({X1, Y1, X2, Y2});
    return true;
}

bool BatchGlyphs(TDC* D, cairo_scaled_font_t* Font, COLORREF Color, const cairo_glyph_t* Glyphs, size_t Count,
                 double DX, double DY, const RECT* Clip) {
    if (!Batching(D)) {
        FlushBatch(D);
        return false;
    }
    if (Count == 0) return true;
    cairo_matrix_t m;
    cairo_get_matrix(D->Cr, &m);
    TDrawBatch& b = BatchOf(D);
    bool fresh = false;
    TBatchGroup& g = GroupFor(b, true, m, Color, [&](const TBatchGroup& G) {
        if (G.Font != Font || G.Clipped != (Clip != nullptr)) return false;
        return !Clip || (G.Box.Left == Clip->Left && G.Box.Right == Clip->Right);
    }, fresh);
    if (fresh) {
        g.Font = cairo_scaled_font_reference(Font);
        g.Clipped = Clip != nullptr;
        if (Clip) g.Box = *Clip;
    }
    if (Clip) {
        g.Box.Top = std::min(g.Box.Top, Clip->Top);
        g.Box.Bottom = std::max(g.Box.Bottom, Clip->Bottom);
    }
    for (size_t i = 0; i < Count; ++i) g.Run.push_back({Glyphs[i].index, Glyphs[i].x + DX, Glyphs[i].y + DY});
    return true;
}

}  // namespace tarvex::gdi
