// Colour blends over rectangles and triangles, drawn with cairo's gradients and meshes
// inside the DC's clip.
#include <algorithm>

#include "MetafileInternal.h"

namespace tarvex {

using namespace gdi;

namespace {
// The divisor 65280 is 0xFF00, an 8-bit channel of 255 shifted up by eight bits, so 0xFF00 becomes
// 1.0 and 0x8000 about 0.502.
void AddStop(cairo_pattern_t* P, double At, const TRIVERTEX& V) {
    cairo_pattern_add_color_stop_rgb(P, At, V.Red / 65280.0, V.Green / 65280.0, V.Blue / 65280.0);
}
void MeshCorner(cairo_pattern_t* P, int Corner, const TRIVERTEX& V) {
    cairo_mesh_pattern_set_corner_color_rgb(P, unsigned(Corner), std::min(V.Red / 65280.0, 1.0),
                                            std::min(V.Green / 65280.0, 1.0), std::min(V.Blue / 65280.0, 1.0));
}
}  // namespace

BOOL GradientFill(HDC DC, const TRIVERTEX* V, uint32_t NV, const void* Mesh, uint32_t NM, uint32_t Mode) {
    TDC* d = DCOf(DC);
    if (!d || !V || !Mesh || Mode > GRADIENT_FILL_TRIANGLE) return 0;
    const uint32_t words = Mode == GRADIENT_FILL_TRIANGLE ? 3 : 2;
    const auto* m = static_cast<const uint32_t*>(Mesh);
    // Each index is checked before anything is recorded or drawn, which lets the loops below use
    // V[e[n]] without a test of their own.
    for (size_t i = 0; i < size_t(NM) * words; ++i)
        if (m[i] >= NV) return 0;
    TRect bounds{};
    for (uint32_t i = 0; i < NV; ++i) {
        // A vertex covers one unit to the right and down, so a lone vertex at (10, 20) gives the
        // bounds 10, 20, 11, 21 and not an empty rectangle.
        TRect p{V[i].x, V[i].y, V[i].x + 1, V[i].y + 1};
        bounds = i == 0 ? p
                        : TRect{std::min(bounds.Left, p.Left), std::min(bounds.Top, p.Top),
                                std::max(bounds.Right, p.Right), std::max(bounds.Bottom, p.Bottom)};
    }
    // This comes before the early return, so a call that paints nothing still gets here and still
    // reports success.
    RecGradientFill(d, V, NV, m, NM * words, NM, Mode, bounds);
    if (NV == 0 || NM == 0 || !Prepare(d)) return 1;
    cairo_t* cr = d->Cr;
    cairo_save(cr);
    // With smoothing on, triangles that share an edge would let the background show through as a
    // thin seam.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (uint32_t k = 0; k < NM; ++k) {
        const uint32_t* e = m + size_t(k) * words;
        cairo_pattern_t* pat;
        cairo_new_path(cr);
        if (Mode == GRADIENT_FILL_TRIANGLE) {
            const TRIVERTEX &a = V[e[0]], &b = V[e[1]], &c = V[e[2]];
            // Three corners are enough: cairo closes the patch with a straight side back to the
            // first point.
            pat = cairo_pattern_create_mesh();
            cairo_mesh_pattern_begin_patch(pat);
            cairo_mesh_pattern_move_to(pat, a.x, a.y);
            cairo_mesh_pattern_line_to(pat, b.x, b.y);
            cairo_mesh_pattern_line_to(pat, c.x, c.y);
            MeshCorner(pat, 0, a);
            MeshCorner(pat, 1, b);
            MeshCorner(pat, 2, c);
            cairo_mesh_pattern_end_patch(pat);
            cairo_move_to(cr, a.x, a.y);
            cairo_line_to(cr, b.x, b.y);
            cairo_line_to(cr, c.x, c.y);
            cairo_close_path(cr);
        } else {
            const TRIVERTEX &a = V[e[0]], &b = V[e[1]];
            // The vertices may come in either order. With a.x = 100 and b.x = 20 the rectangle
            // starts at 20 and is 80 wide, while a's colour stays on the right.
            const double l = std::min(a.x, b.x), t = std::min(a.y, b.y), r = std::max(a.x, b.x),
                         btm = std::max(a.y, b.y);
            // The blend runs from the first vertex's colour on its side to the second's.
            pat = Mode == GRADIENT_FILL_RECT_H ? cairo_pattern_create_linear(a.x, 0, b.x, 0)
                                               : cairo_pattern_create_linear(0, a.y, 0, b.y);
            AddStop(pat, 0, a);
            AddStop(pat, 1, b);
            cairo_rectangle(cr, l, t, r - l, btm - t);
        }
        cairo_set_source(cr, pat);
        cairo_fill(cr);
        // The context holds its own reference to its source, so this one can be dropped at once.
        cairo_pattern_destroy(pat);
    }
    cairo_restore(cr);
    Drawn(d);
    return 1;
}

}  // namespace tarvex
