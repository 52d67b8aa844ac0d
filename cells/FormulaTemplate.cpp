#include "cells/FormulaTemplate.h"

#include "cells/ExpressionProgram.h"
#include "cells/FormulaScan.h"

namespace tarvex {

namespace {

// Where the holes stand in a template: characters no formula the compiler takes can hold.
constexpr char16_t kSingleMark = 0xE051;
constexpr char16_t kRangeMark = 0xE052;

bool IsMark(char16_t C) { return C == kSingleMark || C == kRangeMark; }

}  // namespace

void TFormulaCompiler::Clear() {
    FShapes.clear();
    FCodes.clear();
}

PFormulaCode TFormulaCompiler::Compile(std::u16string_view Text, Integer ARow, Integer ACol, Integer TitleRows) {
    TFormulaCode code;
    WideString s(Text.substr(Text.empty() ? 0 : 1));
    ReplaceAbove(s, ARow, ACol, TitleRows);
    bool marked = false;
    for (char16_t c : s) marked = marked || IsMark(c);
    // The ranges, left to right, each replaced by the place its values take.
    for (;;) {
        TFormulaRange r;
        const TRangeFind found = FindFormulaRange(s, r);
        if (found == rfNone) break;
        if (found == rfMalformed) {
            code.Quits = true;
            break;
        }
        code.Holes.push_back({true, Int64(r.Top) - ARow, Int64(r.Left) - ACol, Int64(r.Bottom) - ARow,
                              Int64(r.Right) - ACol});
        s.replace(r.From, r.Length, 1, kRangeMark);
    }
    code.Ranges = static_cast<Integer>(code.Holes.size());
    std::u16string t;
    // The single references; every other token is kept trimmed, as the rewrite keeps it.
    if (!code.Quits) {
        std::vector<TTokenSpan> tokens;
        SplitFormulaTokens(s, false, tokens);
        t.reserve(s.size());
        const std::u16string_view view(s);
        for (const TTokenSpan& span : tokens) {
            const std::u16string_view token = TrimView(view.substr(span.first, span.second));
            Integer row, col;
            if (ParseFormulaReference(token, row, col)) {
                code.Holes.push_back({false, Int64(row) - ARow, Int64(col) - ACol, Int64(row) - ARow, Int64(col) - ACol});
                t += kSingleMark;
            } else {
                t += token;
            }
        }
    }
    // One code for every formula of this template and these relative holes.
    std::u16string key = t;
    key += code.Quits ? u'\1' : u'\2';
    for (const TFormulaHole& h : code.Holes) {
        key += h.Range ? u'R' : u'S';
        for (Int64 v : {h.Top, h.Left, h.Bottom, h.Right})
            for (int k = 0; k < 4; ++k) key += static_cast<char16_t>(static_cast<uint64_t>(v) >> (16 * k));
    }
    if (auto it = FCodes.find(key); it != FCodes.end()) return it->second;
    if (!code.Quits) {
        if (marked) {
            // The formula's own text holds a mark: it cannot be told from a hole.
            static const auto textual = std::make_shared<const TFormulaShape>();
            code.Shape = textual;
        } else {
            code.Shape = ShapeOf(t);
        }
    }
    auto shared = std::make_shared<const TFormulaCode>(std::move(code));
    // A bound keeps a stream of distinct formulas from growing the table without end.
    if (FCodes.size() >= (1u << 20)) FCodes.clear();
    FCodes.emplace(std::move(key), shared);
    return shared;
}

std::shared_ptr<const TFormulaShape> TFormulaCompiler::ShapeOf(const std::u16string& Template) {
    if (auto it = FShapes.find(Template); it != FShapes.end()) return it->second;
    auto shape = std::make_shared<TFormulaShape>();
    const std::u16string& t = Template;
    shape->EmptyCall = t.find(u"()") != std::u16string::npos || t.find(u"( )") != std::u16string::npos;
    // The holes in the order the template shows them: ranges first were numbered first.
    Integer ranges = 0, singles = 0;
    for (char16_t c : t) {
        if (c == kRangeMark) ++ranges;
        else if (c == kSingleMark) ++singles;
    }
    const size_t holes = static_cast<size_t>(ranges + singles);
    shape->BetweenParens.assign(holes, 0);
    shape->OpensArguments.assign(holes, 0);
    std::vector<int> holeAt(t.size(), -1);
    Integer nextRange = 0, nextSingle = ranges;
    bool compilable = true;
    int percents = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        const char16_t c = t[i];
        if (IsMark(c)) {
            const int h = c == kRangeMark ? nextRange++ : nextSingle++;
            holeAt[i] = h;
            const char16_t before = i > 0 ? t[i - 1] : 0, after = i + 1 < t.size() ? t[i + 1] : 0;
            shape->BetweenParens[h] = before == u'(' && after == u')';
            shape->OpensArguments[h] = before == u'(' && after == u',';
            continue;
        }
        // Literal texts and variables, characters beyond ASCII or below the blank: their
        // reading depends on the values around them or fails with a position.
        if (c == u'"' || c == u'[' || c == u']' || c >= 0x7F || c < 0x20) compilable = false;
        if (c == u'%') ++percents;
        if (c == u'&') shape->Ampersand = true;
    }
    if (percents > 1) compilable = false;
    if (compilable) {
        // The component replaces the first "%" by "/100"; "&" reads as "+" in the texts that
        // reach it (those holding a quoted value).
        std::vector<std::string> texts;
        std::vector<TExpPiece> pieces;
        std::string text;
        auto flush = [&] {
            texts.push_back(std::move(text));
            text.clear();
        };
        texts.reserve(holes + 1);
        std::vector<int> order;   // per piece: -1 text (index in texts), or the hole
        for (size_t i = 0; i < t.size(); ++i) {
            if (holeAt[i] >= 0) {
                flush();
                order.push_back(-1);
                order.push_back(holeAt[i]);
                continue;
            }
            const char16_t c = t[i];
            if (c == u'%') text += "/100";
            else if (c == u'&') text += '+';
            else text += static_cast<char>(c);
        }
        flush();
        order.push_back(-1);
        size_t nextText = 0;
        for (int o : order) {
            if (o < 0) {
                if (!texts[nextText].empty()) pieces.push_back({texts[nextText], -1, false});
                ++nextText;
            } else {
                pieces.push_back({std::string_view(), o, o < ranges});
            }
        }
        shape->Program = CompileTemplate(pieces);
    }
    FShapes.emplace(Template, shape);
    return shape;
}

}  // namespace tarvex
