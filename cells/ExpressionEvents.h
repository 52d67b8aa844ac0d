// The handlers a formula's owner gives for the names the language leaves to it, apart from
// the expression tree, so that a class holding such a handler needs nothing more.
#pragma once

#include <functional>
#include <vector>

#include "../platform/rtl/Types.h"
#include "../platform/rtl/Variant.h"

namespace tarvex {

using TVariantArray = std::vector<Variant>;

// Eval is the function name as written, Args the calculated arguments in order.
using TOnEvaluate = std::function<void(TObject* Sender, const WideString& Eval,
                                       const TVariantArray& Args, Integer ArgCount,
                                       Variant& Value, bool& Done)>;
using TOnVariable = std::function<void(TObject* Sender, const AnsiString& Variable,
                                       Variant& Value, bool& Done)>;

}  // namespace tarvex
