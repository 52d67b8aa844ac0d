// The answer of a cell drawing call to the loops that make it: whether a row height
// changed, which ends the loop's pass. A drawing routine without an answer never ends one.
#pragma once

#include <type_traits>

namespace tarvex {

template <class F> bool CellDrawChangedHeight(F&& Draw) {
    if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
        Draw();
        return false;
    } else {
        return static_cast<bool>(Draw());
    }
}

}  // namespace tarvex
