#include "FormulaTemplate.h"

#include "ExpressionProgram.h"
#include "FormulaScan.h"
#include "LineMap.h"

namespace tarvex {

namespace {

// Where the holes stand in a template: characters no formula the compiler takes can hold.
constexpr char16_t kSingleMark = 0xE051;
constexpr char16_t kRangeMark = 0xE052;

bool IsMark(char16_t C) { return C == kSingleMark || C == kRangeMark; }

// The template of every formula naming a deleted cell: no malformed formula's message.
constexpr std::u16string_view kGoneTemplate = u"#REF!";

}  // namespace

size_t TFormulaCompiler::TCodeHash::operator()(const TCodeKey& K) const {
    uint64_t h = 0xCBF29CE484222325ull ^ (K.Quits ? 0x9E37u : 0);
    auto mix = [&h](uint64_t V) {
        h ^= V;
        h *= 0x100000001B3ull;
        h ^= h >> 32;
    };
    size_t i = 0;
    for (; i + 4 <= K.Template.size(); i += 4)
        mix(uint64_t(K.Template[i]) | uint64_t(K.Template[i + 1]) << 16 | uint64_t(K.Template[i + 2]) << 32 |
            uint64_t(K.Template[i + 3]) << 48);
    for (; i < K.Template.size(); ++i) mix(K.Template[i]);
    for (size_t i = 0; i < K.Count; ++i) {
        const TFormulaHole& x = K.Holes[i];
        mix(static_cast<uint64_t>(x.Top) * 31 + static_cast<uint64_t>(x.Left) + (x.Range ? 7 : 0));
        if (x.Range) mix(static_cast<uint64_t>(x.Bottom) * 31 + static_cast<uint64_t>(x.Right));
    }
    return static_cast<size_t>(h);
}

size_t TFormulaCompiler::TCodeHash::operator()(const PFormulaCode& C) const {
    return (*this)(TCodeKey{C->Template, C->Quits, C->Holes.data(), C->Holes.size()});
}

bool TFormulaCompiler::TCodeEqual::operator()(const TCodeKey& A, const PFormulaCode& B) const {
    if (A.Quits != B->Quits || A.Count != B->Holes.size() || A.Template != B->Template) return false;
    for (size_t i = 0; i < A.Count; ++i)
        if (!(A.Holes[i] == B->Holes[i])) return false;
    return true;
}

void TFormulaCompiler::Clear() {
    FShapes.clear();
    FCodes.clear();
}

PFormulaCode TFormulaCompiler::Compile(std::u16string_view Text, Integer ARow, Integer ACol, Integer TitleRows) {
    const std::u16string_view body = Text.substr(Text.empty() ? 0 : 1);
    std::u16string& t = FTemplate;
    std::vector<TFormulaHole>& holes = FHoles;
    t.clear();
    holes.clear();
    bool marked = false, quits = false;
    Integer ranges = 0;
    // Call tells that the token names a call ("LOG10(").
    auto single = [&](std::u16string_view Token, bool Call) {
        Integer row, col;
        if (!Call && ParseFormulaReference(Token, row, col)) {
            holes.push_back({false, Int64(row) - ARow, Int64(col) - ACol, Int64(row) - ARow, Int64(col) - ACol});
            t += kSingleMark;
        } else {
            t += Token;
        }
    };
    // Without a range, "Above" or a mark the single references are read straight off the
    // text in one pass.
    const size_t n = body.size();
    auto above = [&](size_t i) {
        return i + 5 <= n && (body[i + 1] | 0x20) == u'b' && (body[i + 2] | 0x20) == u'o' &&
               (body[i + 3] | 0x20) == u'v' && (body[i + 4] | 0x20) == u'e';
    };
    bool plain = true, quoted = false;
    size_t from = 0;
    for (size_t i = 0; i <= n && plain; ++i) {
        if (i < n) {
            const char16_t c = body[i];
            if (c == u':' || IsMark(c) || ((c | 0x20) == u'a' && above(i))) plain = false;
            // A quoted text is never cut: no reference is read in it.
            if (c == u'"') quoted = !quoted;
            if (quoted || !IsFormulaSeparator(c, false)) continue;
        }
        single(TrimView(body.substr(from, i - from)), i < n && body[i] == u'(');
        if (i < n) t += body[i];
        from = i + 1;
    }
    WideString malformed;
    if (plain) {
        malformed = MalformedFormula(body);
    } else {
        t.clear();
        holes.clear();
        for (char16_t c : body) marked = marked || IsMark(c);
        WideString s(body);
        ReplaceAbove(s, ARow, ACol, TitleRows);
        malformed = MalformedFormula(s);
        // The ranges, left to right, each replaced by the place its values take.
        while (malformed.empty()) {
            TFormulaRange r;
            if (FindFormulaRange(s, r) != rfFound) break;
            holes.push_back({true, Int64(r.Top) - ARow, Int64(r.Left) - ACol, Int64(r.Bottom) - ARow,
                             Int64(r.Right) - ACol});
            s.replace(r.From, r.Length, 1, kRangeMark);
        }
        ranges = static_cast<Integer>(holes.size());
        // The single references; every other token is kept trimmed, as the rewrite keeps it.
        std::vector<TTokenSpan> tokens;
        SplitFormulaTokens(s, false, tokens);
        const std::u16string_view view(s);
        for (const TTokenSpan& span : tokens)
            single(TrimView(view.substr(span.first, span.second)), IsCallName(view, span.first + span.second));
    }
    // A reference to a deleted cell fails the formula, whatever else it holds.
    const bool gone = HoldsGoneReference(body);
    if (gone) malformed = kGoneTemplate;
    if (!malformed.empty()) {
        // Nothing is read: the code is what is malformed.
        quits = true;
        t = malformed;
        holes.clear();
        ranges = 0;
    }
    // One code for every formula of this template and these relative holes.
    const TCodeKey key{t, quits, holes.data(), holes.size()};
    if (auto it = FCodes.find(key); it != FCodes.end()) return *it;
    TFormulaCode code;
    code.Template = t;
    code.Holes = holes;
    code.Quits = quits;
    code.Gone = gone;
    code.Ranges = ranges;
    if (!quits) {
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
    FCodes.insert(shared);
    return shared;
}

std::shared_ptr<const TFormulaShape> TFormulaCompiler::ShapeOf(const std::u16string& Template) {
    if (auto it = FShapes.find(Template); it != FShapes.end()) return it->second;
    auto shape = std::make_shared<TFormulaShape>();
    const std::u16string& t = Template;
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
