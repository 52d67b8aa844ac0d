// The work along one direction of the sheet, written once for the rows and the columns.
#include "GridAxis.h"

#include <algorithm>

#include "../columns/RyxColumn.h"
#include "../platform/rtl/OwnedList.h"

namespace tarvex {

TGridAxis::TGridAxis(TOwnedList<TRyxColumn>* Cols, const TPlace& Place)
    : FCols(Cols), FStored(Cols ? Cols->GetCount() : 0), FPlace(Place) {}

Integer TGridAxis::Size(Integer I) const {
    return FRows ? FRows[static_cast<size_t>(I)].Height : FCols->Get(I)->FWidth;
}

Integer TGridAxis::Edge(Integer I) const {
    if (I < 0 || I >= FPlace.Count || I >= FStored) return 0;
    return Total(I);
}

Integer TGridAxis::Total(Integer I) const {
    return FRows ? FRows[static_cast<size_t>(I)].TotalHeight : FCols->Get(I)->TotalWidth;
}

void TGridAxis::SetTotal(Integer I, Integer Value) {
    if (FRows) {
        FRows[static_cast<size_t>(I)].TotalHeight = Value;
        return;
    }
    TRyxColumn* c = FCols->Get(I);
    c->TotalWidth = Value;
    c->FIndex = I;   // a column learns its place as the totals pass it
}

bool TGridAxis::Shown(Integer I) const {
    if (FRows) return FRows[static_cast<size_t>(I)].Height != 0 && FRows[static_cast<size_t>(I)].Visible;
    const TRyxColumn* c = FCols->Get(I);
    return c->FWidth != 0 && c->FVisible;
}

Integer TGridAxis::LeadSpace() const { return FPlace.Space + (FPlace.Sheet ? Edge(FPlace.Frozen - 1) : 0); }

Integer TGridAxis::ScrollStart() const {
    if (!FPlace.Sheet) return 0;
    return FPlace.Space + (Freezes() ? Edge(FPlace.Frozen - 1) : 0);
}

// --- Steps ----------------------------------------------------------------------------------------

// The edge past which the scrolling part begins, for the step searches.
Integer TGridAxis::StepLimit() const { return FPlace.Sheet ? Edge(FPlace.Frozen - 1) + FPlace.Title : 0; }

// The first line from the first one in view whose far edge lies beyond the limit, with a
// size; -1 when none.
Integer TGridAxis::ForwardLine() const {
    const Integer limit = StepLimit();
    for (Integer i = std::max(FPlace.First, 0); i < FPlace.Count; ++i)
        if (FarInView(i) > limit && Size(i) > 0) return i;
    return -1;
}

// The last line up to the first one in view whose near edge lies before the limit, with a
// size; -1 when none.
Integer TGridAxis::BackLine() const {
    const Integer limit = StepLimit();
    for (Integer i = std::min(FPlace.First, FPlace.Count - 1); i >= 0; --i)
        if (NearInView(i) < limit && Size(i) > 0) return i;
    return -1;
}

Integer TGridAxis::LineForward() const {
    const Integer i = ForwardLine();
    return i < 0 ? 0 : Size(i);
}

Integer TGridAxis::LineBack() const {
    const Integer i = BackLine();
    return i < 0 ? 0 : Size(i);
}

Integer TGridAxis::PageForward() const {
    const Integer i = ForwardLine();
    if (i < 0) return 0;
    return Edge(std::min(i + 17, FPlace.Count - 1)) - Edge(i - 1);
}

Integer TGridAxis::PageBack() const {
    const Integer i = BackLine();
    if (i < 0) return 0;
    return Edge(i) - Edge(std::max(i - 17, 0) - 1);
}

// --- Hidden runs --------------------------------------------------------------------------------------

Integer TGridAxis::HiddenRunStart(Integer I) const {
    Integer result = I;
    for (Integer i = I - 1; i >= 0 && i < FPlace.Count; --i) {
        if (Shown(i)) break;
        result = i;
    }
    return result;
}

Integer TGridAxis::HiddenRunEnd(Integer I) const {
    Integer result = I;
    for (Integer i = I + 1; i >= 0 && i < FPlace.Count; ++i) {
        if (Shown(i)) break;
        result = i;
    }
    return result;
}

// --- Running totals --------------------------------------------------------------------------------

void TGridAxis::SumFrom(Integer From) {
    // A sheet without rows leaves its row table as it stands.
    if (FRows && FPlace.Count <= 0) return;
    auto add = [](Integer Total, Integer Size) {
        constexpr int64_t limit = int64_t(1) << 30;
        return static_cast<Integer>(std::clamp<int64_t>(int64_t(Total) + Size, -limit, limit));
    };
    From = std::max(From, 0);
    Integer total = From > 0 && From - 1 < FStored ? Total(From - 1) : 0;
    for (Integer i = From; i < FStored; ++i) {
        total = add(total, Size(i));
        SetTotal(i, total);
    }
}

}  // namespace tarvex
