// Compiled expressions against the tree they are compiled from: random texts calculated
// both ways must give the same value or the same error, and ask the event the same
// questions in the same order. User functions are resolved here as the formula component
// first did it, every definition line parsed again for every call and every body calculated
// from its text, so that their caching is compared too.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cells/ExpressionProgram.h"
#include "cells/ExpressionValues.h"
#include "cells/FatExpression.h"
#include "cells/UserFunctions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;

namespace {

// The resolution of names as the component first did it.
class TOracle : public TExpOwner {
public:
    explicit TOracle(TFatExpression& E) : FE(E) {}

    Variant Calculate(const AnsiString& Text) { return CalculateExpression(this, Text); }

    void EvaluateName(TExpNode*, const AnsiString& Name, const TVariantArray& Args, Variant& Value) override {
        Resolve(Name, Args, Value);
    }

    // Names are tried in a fixed order: the event if it goes first, the built-ins, the user
    // functions, the event if it goes last, and finally 0. The order decides which questions the
    // event is asked, and those are part of the comparison.
    void Resolve(const AnsiString& Name, const TVariantArray& Args, Variant& Value) {
        const Integer count = static_cast<Integer>(Args.size());
        if (FE.GetEvaluateOrder() == eoEventFirst && FE.OnEvaluate) {
            bool done = false;
            FE.OnEvaluate(&FE, AnsiToWide(Name), Args, count, Value, done);
            if (done) return;
        } else {
            Value = Variant(0);
        }
        if (EvaluateBuiltIn(Name, Args, Value)) return;
        if (std::unique_ptr<TFunction> f = FE.FindFunction(Name)) {
            // The message must match the compiled path word for word, since errors are compared as
            // strings. The fixture's f and g call each other without end, so f(1) stops here.
            if (FNesting >= TFatExpression::MaxFunctionNesting)
                throw Exception(u"Function \"" + AnsiToWide(Name) + u"\" is nested too deeply.");
            ++FNesting;
            // The destructor lowers the depth again even when the body raises, so the counter
            // stays right on each way out.
            struct TDepth {
                int& N;
                ~TDepth() { --N; }
            } depth{FNesting};
            TBody body(*this, *f);
            // Arguments are turned into numbers before the body runs, and the result is turned
            // into a number after it, so a user function takes and returns no text.
            for (const Variant& a : Args) body.Values.push_back(NumberOf(a));
            Value = FloatValue(NumberOf(CalculateExpression(&body, f->GetFunction())));
            return;
        }
        if (FE.GetEvaluateOrder() == eoInternalFirst && FE.OnEvaluate) {
            // The value is kept whatever done says. A handler that does not answer leaves the 0
            // set at the start of this method, unless it wrote to Value itself.
            bool done = false;
            FE.OnEvaluate(&FE, AnsiToWide(Name), Args, count, Value, done);
            return;
        }
        Value = Variant(0);
    }

private:
    struct TBody : TExpOwner {
        TBody(TOracle& O, TFunction& F) : Oracle(O), Function(F) {}
        void EvaluateName(TExpNode*, const AnsiString& Name, const TVariantArray& Args, Variant& Value) override {
            const WideString name = AnsiToWide(Name);
            // Parameters are looked up before anything else and without regard to case, so in
            // sq(pi)=pi*pi the name means the argument and not the constant. A parameter with no
            // argument counts as 0: h(5) calculates 5^0.
            for (int i = 0; i < Function.GetArgCount(); ++i) {
                if (!SameText(Function.GetArgs()->Get(i), name)) continue;
                Value = static_cast<size_t>(i) < Values.size() ? FloatValue(Values[i]) : FloatValue(0.0);
                return;
            }
            // Other names go back to the shared oracle, which keeps one nesting count for the
            // whole calculation. The parameters of the calling function are not visible here.
            Oracle.Resolve(Name, Args, Value);
        }
        TOracle& Oracle;
        TFunction& Function;
        std::vector<long double> Values;
    };

    TFatExpression& FE;
    int FNesting = 0;
};

// What a calculation did: its value or its error, and the questions the event was asked.
struct TOutcome {
    std::string Error;
    Variant Value;
    std::vector<std::string> Asked;
};

// The types must agree before the values are looked at. Doubles are compared by their bytes, so a
// difference in the last bit or between 0.0 and -0.0 counts as a mismatch. NaN is the exception:
// two of them match whatever their bits.
bool SameValue(const Variant& A, const Variant& B) {
    if (A.Type() != B.Type()) return false;
    switch (A.Type()) {
        case varDouble: {
            const double a = A.AsDouble(), b = B.AsDouble();
            return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
        }
        case varString: return A.AsAnsiString() == B.AsAnsiString();
        case varOleStr: return A.AsWideString() == B.AsWideString();
        default: return A.AsWideString() == B.AsWideString();
    }
}

std::string Describe(const TOutcome& O) {
    std::string s = O.Error.empty() ? "value " + WideToAnsi(O.Value.AsWideString()) + " type " +
                                          std::to_string(O.Value.Type())
                                    : "error " + O.Error;
    for (const std::string& a : O.Asked) s += " | " + a;
    return s;
}

class ExpressionProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        TStringList lines;
        for (const char* l : {"f(a)=g(a)+1", "g(b)=f(b)*2", "h(a, b)=a^b", "k=7", "sq(pi)=pi*pi",
                              "twice(x)=x+x+TICK(x)", "lim(n)=MAX(n,1)/MIN(n,2)", "txt(a)=a&[z]"})
            lines.Add(AnsiToWide(l));
        E.SetFunctions(&lines);
        E.OnEvaluate = [this](TObject*, const WideString& Name, const TVariantArray& Args, Integer Count,
                              Variant& Value, bool& Done) {
            // The question is logged before it is answered, with the argument count and the values
            // as text, so TICK(3) becomes TICK(1,3). Names the handler does not answer are logged
            // too.
            std::string q = WideToAnsi(Name) + "(" + std::to_string(Count);
            for (const Variant& a : Args) q += "," + WideToAnsi(a.AsWideString());
            Asked->push_back(q + ")");
            if (SameText(Name, u"TICK")) {
                Value = Variant(static_cast<int>(Args.size()));
                Done = true;
            } else if (SameText(Name, u"TXT")) {
                Value = Variant(WideString(u"ab"));
                // SUM with two arguments gets a deliberately wrong answer. A result of -1.5 shows
                // that the event was asked ahead of the built-ins.
                Done = true;
            } else if (SameText(Name, u"SUM") && Args.size() == 2) {
                Value = Variant(-1.5);
                Done = true;
            }
        };
    }

    TOutcome Run(const std::string& Text, bool Compiled) {
        TOutcome o;
        // The handler writes through this pointer, so it must be set before the calculation
        // starts. It points into the outcome of this run, so the event may fire only while Run is
        // active.
        Asked = &o.Asked;
        try {
            // SetText stands inside the try block so that an error raised while taking in the text
            // counts as an outcome, like one raised during the calculation.
            E.SetText(Text);
            if (Compiled) {
                o.Value = E.GetValue();
            } else {
                TOracle oracle(E);
                o.Value = oracle.Calculate(E.GetText());
            }
        } catch (const Exception& e) {
            o.Error = e.what();
        }
        return o;
    }

    void Compare(const std::string& Text) {
        const TOutcome want = Run(Text, false);
        const TOutcome got = Run(Text, true);
        // When both runs fail with the same message there are no values to compare, but the
        // questions asked up to the error must still agree.
        const bool same = want.Error == got.Error && (!want.Error.empty() || SameValue(want.Value, got.Value)) &&
                          want.Asked == got.Asked;
        EXPECT_TRUE(same) << Text << "\n want " << Describe(want) << "\n got  " << Describe(got);
        if (!same) ++Mismatches;
    }

    TFatExpression E;
    std::vector<std::string>* Asked = nullptr;
    int Mismatches = 0;
};

TEST_F(ExpressionProgramTest, RandomTextsCalculateAsTheTreeDoes) {
    const char* pieces[] = {"1",    "2.5",  "0",      "1E",   "E",    "-",    "+",     "*",    "/",    "^",
                            "!",    "(",    ")",      ",",    ",,",   "[",    "]",     "[a]",  "[1,5]", "[-]",
                            "SUM",  "ABS",  "MOD",    "f",    "LEFT", "FACT", "COMBIN", "GCD", "LCM",  "1E308",
                            " ",    "99999999999", "PI", "x",  "%",    "MID",  "POWER", "TEXT", "g",   "h",
                            "k",    "sq",   "twice",  "TICK", "TXT",  "NOPE", "AVG",   "MAX",  "MIN",  "lim",
                            "txt",  "3",    "0.1",    "7",    "LEN",  "CONCATENATE", "[ 12 ]", "2E-3", "ROUND",
                            "SQRT", "INT",  "VALUE",  "UPPER", "1.5E300"};
    for (TEvaluateOrder order : {eoInternalFirst, eoEventFirst}) {
        E.SetEvaluateOrder(order);
        // The fixed seeds make a failing text come up again on the next run, and the two orders
        // get different sequences. The loop stops after ten mismatches, which keeps the log
        // readable.
        std::mt19937 rng(order == eoInternalFirst ? 20240611 : 4711);
        for (int i = 0; i < 6000 && Mismatches < 10; ++i) {
            std::string text;
            const int n = 1 + static_cast<int>(rng() % 20);
            for (int k = 0; k < n; ++k) text += pieces[rng() % std::size(pieces)];
            Compare(text);
        }
    }
}

TEST_F(ExpressionProgramTest, WellFormedTextsCalculateAsTheTreeDoes) {
    // Random trees rather than random tokens: most of these calculate without an error.
    std::mt19937 rng(99);
    const char* operands[] = {"1", "2.5", "0", "[a]", "[12]", "k", "PI", "0.1", "3", "[-]", "1E300", "TXT"};
    const char* ops[] = {"+", "-", "*", "/", "^"};
    const char* calls[] = {"SUM", "AVG", "MAX", "MIN", "ABS", "h", "twice", "TICK", "CONCATENATE",
                           "ROUND", "lim", "txt", "POWER", "NOPE"};
    std::function<std::string(int)> gen = [&](int depth) -> std::string {
        // Of ten picks, three give an operand, three a binary operation, one a bracketed term with
        // an occasional factorial, and three a call with one to three arguments. From depth 5 on
        // only operands are returned, which ends the recursion.
        const unsigned pick = rng() % 10;
        if (depth > 4 || pick < 3) return operands[rng() % std::size(operands)];
        if (pick < 6) return gen(depth + 1) + ops[rng() % std::size(ops)] + gen(depth + 1);
        if (pick < 7) return "(" + gen(depth + 1) + ")" + (rng() % 4 == 0 ? "!" : "");
        std::string c = std::string(calls[rng() % std::size(calls)]) + "(";
        const int args = 1 + static_cast<int>(rng() % 3);
        for (int a = 0; a < args; ++a) c += (a ? "," : "") + gen(depth + 1);
        return c + ")";
    };
    // The generator is not seeded again between the orders, so the second order works on new
    // trees.
    for (TEvaluateOrder order : {eoInternalFirst, eoEventFirst}) {
        E.SetEvaluateOrder(order);
        for (int i = 0; i < 1500 && Mismatches < 10; ++i) Compare(gen(0));
    }
}

TEST_F(ExpressionProgramTest, DeepTextsFallBackWhereTheBoundIsNear) {
    // Around the nesting bound the compiled path hands over to the tree, which raises where
    // it always did; a little below it both calculate.
    for (int depth : {100, 1890, 1990, 1996, 2000, 2100}) {
        std::string nested = "1";
        for (int i = 0; i < depth; ++i) nested = "1+(" + nested + ")";
        Compare(nested);
        std::string calls = "-1";
        for (int i = 0; i < depth; ++i) calls = "ABS(" + calls + ")";
        Compare(calls);
    }
    // These bodies run through the user functions. TICK answers with its argument count of 1, so
    // twice(3) is 3+3+1=7, and the nested calls go on to 15 and 31.
    for (const char* t : {"f(1)", "twice(twice(twice(3)))", "h(2,10)", "sq(3)", "txt(5)"}) Compare(t);
}

TEST(UserFunctionLines, AreReadOncePerEvaluation) {
    // The definitions are read when an evaluation starts: a change made from inside the
    // evaluation is seen by the next one, not by calls still to come.
    TFatExpression e;
    TStringList lines;
    lines.Add(u"f(x)=g(x)+CHANGE(0)");
    lines.Add(u"g(x)=1");
    e.SetFunctions(&lines);
    e.OnEvaluate = [&](TObject*, const WideString& Name, const TVariantArray&, Integer, Variant& Value, bool& Done) {
        if (Name != u"CHANGE") return;
        // The handler changes g in the middle of the evaluation, during the first call of f. The
        // second call of f still uses g(x)=1, so the sum is 1+1=2. The next evaluation reads the
        // new line and gives 2+2=4.
        e.GetFunctions()->Put(1, u"g(x)=2");
        Value = Variant(0);
        Done = true;
    };
    e.SetText("f(1)+f(1)");
    EXPECT_DOUBLE_EQ(e.GetValue().AsDouble(), 2);
    EXPECT_DOUBLE_EQ(e.GetValue().AsDouble(), 4);
}

TEST(UserFunctionLines, LayeredDefinitionsAreParsedOnce) {
    // Each layer calls the next twice: 2^16 calls of short bodies.
    TFatExpression e;
    TStringList lines;
    constexpr int kLayers = 16;
    // Line i defines a function that adds two calls of function i+1, and the last one returns its
    // argument. The argument 3 is therefore added up 2^16 times, which gives 196608. Parsing a
    // definition again for each of those calls would make the test very slow.
    for (int i = 0; i < kLayers; ++i)
        lines.Add(AnsiToWide("a" + std::to_string(i) + "(x)=a" + std::to_string(i + 1) + "(x)+a" +
                             std::to_string(i + 1) + "(x)"));
    lines.Add(AnsiToWide("a" + std::to_string(kLayers) + "(x)=x"));
    e.SetFunctions(&lines);
    e.SetText("a0(3)");
    EXPECT_DOUBLE_EQ(e.GetValue().AsDouble(), 3.0 * (1 << kLayers));
    // A malformed line ahead of the one asked for still fails the lookup, every time.
    lines.Insert(0, u"bad(a b)=1");
    e.SetFunctions(&lines);
    // Two rounds show that the failure is repeated: the first error must not leave behind a
    // half-read set of definitions that lets the second evaluation find a0.
    for (int i = 0; i < 2; ++i) {
        try {
            e.GetValue();
            ADD_FAILURE() << "no error";
        } catch (const Exception& x) {
            EXPECT_STREQ(x.what(), "Function parse error: delimitor \";\" expected between arguments.");
        }
    }
}

}  // namespace
