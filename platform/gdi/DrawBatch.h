// Drawing held back on a printer's page so that runs of like operations reach cairo as one:
// a document surface keeps every operation until the page ends and pays per operation (its
// extents merged into a region, its numbers formatted), so a page of cells drawn line by line
// and text by text costs far more than the same page drawn as a few paths and glyph runs.
// Only consecutive operations of one kind and look join (glyphs of one colour also join past
// other glyphs of that colour, which cover the same in any order); anything else drawn on the
// DC, and any change of its clip, first draws what is held, so the page looks as drawn.
#pragma once

#include <cairo.h>

#include <vector>

#include "Gdi.h"

namespace tarvex::gdi {

struct TDC;

// A segment in the user space of its group's matrix.
struct TBatchSegment {
    double X1, Y1, X2, Y2;
};

struct TBatchGroup {
    bool Glyphs = false;
    cairo_matrix_t Matrix{};
    COLORREF Color = 0;
    // Strokes.
    double Width = 1;
    cairo_line_cap_t Cap = CAIRO_LINE_CAP_BUTT;
    cairo_line_join_t Join = CAIRO_LINE_JOIN_MITER;
    std::vector<double> Dashes;
    std::vector<TBatchSegment> Segments;
    // Glyphs.
    cairo_scaled_font_t* Font = nullptr;  // referenced
    std::vector<cairo_glyph_t> Run;
    // Glyphs cut at the sides of their boxes, which all share those sides. Each line's ink
    // lies inside its own box from top to bottom, so that one box around them all cuts every
    // line as its own box would: the group needs one clip.
    bool Clipped = false;
    RECT Box{};
};

struct TDrawBatch {
    ~TDrawBatch();
    // Groups [0, Used) hold the page's pending drawing; the rest keep their storage for the
    // next groups, so that a page allocates nothing once the first has been drawn.
    std::vector<TBatchGroup> Groups;
    size_t Used = 0;
};

// Whether the DC holds drawing back (a printer's document surface).
bool Batching(TDC* D);
// Draws what the DC holds, in order.
void FlushBatch(TDC* D);
// Forgets what the DC holds (the document was abandoned).
void DropBatch(TDC* D);
// Adds a stroked segment in the current user space; false (after drawing what was held) when
// the DC does not batch.
bool BatchStroke(TDC* D, double X1, double Y1, double X2, double Y2, double Width, cairo_line_cap_t Cap,
                 cairo_line_join_t Join, const std::vector<double>& Dashes, COLORREF Color);
// Adds glyphs placed at (DX, DY) from the current user space's origin; with Clip, cut at its
// left and right edges (the caller has seen that their ink lies between its top and bottom).
bool BatchGlyphs(TDC* D, cairo_scaled_font_t* Font, COLORREF Color, const cairo_glyph_t* Glyphs, size_t Count,
                 double DX, double DY, const RECT* Clip = nullptr);

}  // namespace tarvex::gdi
