// Formula text: the first line is an expression, every further line a user function
// definition ("f(a, b) = a * 2 + b"). Any text compiles and calculates to a value or raises
// the engine's error; the tokenizer reads every text to its end or to an illegal character.
#include <string>
#include <string_view>

#include "cells/Expression.h"
#include "cells/FatExpression.h"
#include "fuzz/FuzzTarget.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;

TARVEX_FUZZ_TARGET(formula_text) {
    const std::string_view all(reinterpret_cast<const char*>(Data), Size);
    const size_t end = all.find('\n');
    const std::string_view text = all.substr(0, end);
    TStringList lines;
    if (end != std::string_view::npos) lines.SetText(AnsiToWide(all.substr(end + 1)));

    TExpParser parser;
    parser.SetExpression(text);
    size_t length = 0;
    try {
        for (TExpToken* t = parser.ReadFirstToken(); t; t = parser.ReadNextToken()) length += t->GetText().size();
    } catch (const Exception&) {
        // an illegal character
    }
    TARVEX_FUZZ_CHECK(length <= text.size(), "the tokens hold more than the text");

    for (TEvaluateOrder order : {eoInternalFirst, eoEventFirst}) {
        TFatExpression e;
        e.SetEvaluateOrder(order);
        e.SetFunctions(&lines);
        if (order == eoEventFirst)
            e.OnEvaluate = [](TObject*, const WideString& Name, const TVariantArray&, Integer, Variant& Value, bool& Done) {
                Done = Name.size() == 1;  // one-letter calls are the program's
                if (Done) Value = Variant(1);
            };
        e.SetText(text);
        try {
            const Variant v = e.GetValue();
            v.AsWideString();
        } catch (const Exception&) {
        }
    }
    return 0;
}
