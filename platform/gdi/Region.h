// A region as a list of rectangles in y-x bands: each band is a run of rows with the same
// x intervals, bands are sorted top to bottom and do not touch with equal intervals, so two
// equal areas always have the same list.
#pragma once

#include <vector>

#include "../rtl/Types.h"

namespace tarvex {

class TRegion {
public:
    TRegion() = default;
    explicit TRegion(const TRect& R);

    bool IsEmpty() const { return FRects.empty(); }
    const std::vector<TRect>& Rects() const { return FRects; }
    TRect Bounds() const;
    int Kind() const;  // NULLREGION, SIMPLEREGION or COMPLEXREGION
    bool Contains(int X, int Y) const;
    bool Intersects(const TRect& R) const;
    void Offset(int DX, int DY);
    bool operator==(const TRegion& O) const { return FRects == O.FRects; }

    enum TOp { opAnd, opOr, opXor, opDiff };
    static TRegion Combine(const TRegion& A, const TRegion& B, TOp Op);
    TRegion Intersect(const TRect& R) const;
    // Builds the region from arbitrary (possibly overlapping) rectangles.
    static TRegion FromRects(const std::vector<TRect>& Rects);

private:
    std::vector<TRect> FRects;
};

}  // namespace tarvex
