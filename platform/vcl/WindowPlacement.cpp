/*
 * Finds positions for windows by trying a few candidates, pushing each into the work area and
 * keeping the one that covers least. The size never changes, only the position. Both searches
 * build on KeepInWorkArea and OverlapArea and settle ties by a fixed order, so the same input
 * gives the same place.
 */
#include "WindowPlacement.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace tarvex {

namespace {

// Where the two rectangles meet; empty when they do not.
int64_t OverlapArea(const TRect& A, const TRect& B) {
    // Computed in 64 bits, so neither the differences nor the product overflow. Rectangles that
    // merely touch have a width or height of 0 and do not count as overlapping.
    const int64_t w = std::min<int64_t>(A.Right, B.Right) - std::max<int64_t>(A.Left, B.Left);
    const int64_t h = std::min<int64_t>(A.Bottom, B.Bottom) - std::max<int64_t>(A.Top, B.Top);
    return w > 0 && h > 0 ? w * h : 0;
}

// In an area from 0 to 1000, a start of 900 with size 300 moves to 700. With size 1200 the first
// step gives -200 and the second brings it back to 0.
Integer Shift1D(Integer Start, Integer Size, Integer Low, Integer High) {
    // The far edge first, so that a window larger than the area keeps its near edge on it.
    Start = std::min(Start, High - Size);
    return std::max(Start, Low);
}

}  // namespace

TRect KeepInWorkArea(const TRect& Wanted, const TRect& Work) {
    const Integer w = Wanted.Width(), h = Wanted.Height();
    return Bounds(Shift1D(Wanted.Left, w, Work.Left, Work.Right), Shift1D(Wanted.Top, h, Work.Top, Work.Bottom), w,
                  h);
}

TRect PlaceClearOf(const TRect& Wanted, const TRect& Avoid, const TRect& Work) {
    const TRect kept = KeepInWorkArea(Wanted, Work);
    if (OverlapArea(kept, Avoid) == 0) return kept;
    const Integer w = Wanted.Width(), h = Wanted.Height();
    // The order matters, since the first of equals wins. Keeping a candidate in Work can push it
    // back over Avoid, which is why the overlap is measured again below.
    const TRect sides[] = {
        KeepInWorkArea(Bounds(Avoid.Right, Wanted.Top, w, h), Work),
        KeepInWorkArea(Bounds(Avoid.Left - w, Wanted.Top, w, h), Work),
        KeepInWorkArea(Bounds(Wanted.Left, Avoid.Bottom, w, h), Work),
        KeepInWorkArea(Bounds(Wanted.Left, Avoid.Top - h, w, h), Work),
    };
    const TRect* best = nullptr;
    int64_t bestCovered = 0, bestDistance = 0;
    for (const TRect& r : sides) {
        const int64_t covered = OverlapArea(r, Avoid);
        // Measured from Wanted itself, not from the kept rectangle, as the sum of the sideways and
        // vertical shifts.
        const int64_t distance = std::abs(int64_t(r.Left) - Wanted.Left) + std::abs(int64_t(r.Top) - Wanted.Top);
        // Less covering beats any distance. If right and left both clear Avoid at a distance of
        // 300, the later one is not smaller and right stays.
        if (!best || covered < bestCovered || (covered == bestCovered && distance < bestDistance)) {
            best = &r;
            bestCovered = covered;
            bestDistance = distance;
        }
    }
    return *best;
}

TRect PlaceBesideOthers(Integer Width, Integer Height, const std::vector<TRect>& Placed, const TRect& Work, Integer Gap) {
    TRect best = KeepInWorkArea(Bounds(Work.Left, Work.Top, Width, Height), Work);
    // Negative means no candidate yet, so the first one is taken whatever it covers. With Placed
    // empty, the top left corner of Work is the answer.
    int64_t bestCovered = -1;
    for (const TRect& p : Placed)
        for (const TRect& wanted : {Bounds(p.Right + Gap, p.Top, Width, Height), Bounds(p.Left, p.Bottom + Gap, Width, Height)}) {
            const TRect r = KeepInWorkArea(wanted, Work);
            int64_t covered = 0;
            // The sum includes p itself, as the work area may push the candidate back over it.
            // Areas where placed windows overlap each other count more than once.
            for (const TRect& o : Placed) covered += OverlapArea(r, o);
            if (bestCovered >= 0 && (covered > bestCovered || (covered == bestCovered && (r.Top > best.Top || (r.Top == best.Top && r.Left >= best.Left)))))
                continue;
            best = r;
            bestCovered = covered;
        }
    return best;
}

}  // namespace tarvex
