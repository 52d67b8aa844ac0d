// The sheet's invariants (grid/SheetFaults.h) as a test assertion.
#pragma once

#include "grid/GridFixture.h"
#include "grid/SheetFaults.h"

namespace tarvex::test {

inline ::testing::AssertionResult SheetIsSound(TProbeGrid* G) {
    const std::string why = SheetFault(G);
    if (why.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << why;
}

}  // namespace tarvex::test
