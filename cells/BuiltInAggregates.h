// SUM, AVG, MAX and MIN over a sequence of numeric arguments: one definition for the
// function table and for compiled programs, which feed range values without making a
// Variant of each.
#pragma once

#include <algorithm>
#include <cstdint>

#include "ExpressionValues.h"

namespace tarvex {

enum TBuiltInKind : uint8_t { bkOther, bkSum, bkAvg, bkMax, bkMin };

// ForEach(Visit) calls Visit(Number, Count) for every argument in order, Count telling how
// many equal arguments in a row the call stands for; Total is the number of arguments (at
// least one).
template <class TForEach>
Variant AggregateOf(TBuiltInKind Kind, uint64_t Total, TForEach&& ForEach) {
    if (Kind == bkSum || Kind == bkAvg) {
        long double s = 0;
        ForEach([&](double X, uint64_t Count) {
            // A repeated argument is added again and again, as the list would be: the rounding
            // of one product would differ.
            if (X == 0) {
                s += X;
                return;
            }
            for (uint64_t i = 0; i < Count; ++i) s += X;
        });
        return Kind == bkSum ? FloatValue(s) : FloatValue(s / Total);
    }
    bool first = true;
    double m = 0;
    ForEach([&](double X, uint64_t) {
        if (first) m = X;
        else m = Kind == bkMax ? std::max(m, X) : std::min(m, X);
        first = false;
    });
    return FloatValue(m);
}

}  // namespace tarvex
