// The formulas' rounding, which printing shares to place what it draws, apart from the
// expression tree so that a user of the rounding needs nothing more.
#pragma once

namespace tarvex {

// The rounding of the ROUND function and of the "!" operator: to four decimals half to
// even first, then half away from zero by the first decimal.
double RoundHalfAway(double X);

}  // namespace tarvex
