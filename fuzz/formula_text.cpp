// Formula text: the first line is an expression, every further line a user function
// definition ("f(a, b) = a * 2 + b"). Any text compiles and calculates to a value or raises
// the engine's error, under the component's rules and a spreadsheet's; the tokenizer reads every text to its end or to an illegal character.
// Kept once for many cells, the expression reads back as written wherever it was written.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cells/Expression.h"
#include "cells/FatExpression.h"
#include "cells/FormulaText.h"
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

    {
        const WideString wide = AnsiToWide(text);
        TFormulaTexts texts;
        const Integer places[][2] = {{0, 0}, {41, 3}, {999999, 16383}, {INT32_MAX - 1, 134217726}};
        std::vector<const TFormulaText*> held;
        WideString out;
        for (const auto& p : places) {
            const TFormulaText* t = texts.Acquire(wide, p[0], p[1]);
            if (!t) continue;
            held.push_back(t);
            t->WriteAt(p[0], p[1], out);
            TARVEX_FUZZ_CHECK(out == wide, "a shared formula text reads back otherwise");
        }
        for (const TFormulaText* t : held) texts.Release(t);
        TARVEX_FUZZ_CHECK(texts.Count() == 0, "a shared formula text outlives its uses");
    }

    // Both orders, the second under a spreadsheet's rules (calls checked, domains refused).
    for (TEvaluateOrder order : {eoInternalFirst, eoEventFirst}) {
        TFatExpression e;
        e.SetEvaluateOrder(order);
        e.SetSheetRules(order == eoEventFirst);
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
