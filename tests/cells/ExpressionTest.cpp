/*
 * Feeds formula texts to the expression engine and checks what comes back: the value, its Variant
 * type, or the exact message of the exception raised. Small helpers set a text and read its value,
 * either on a fresh expression or on one the caller owns, whose user functions, event handler and
 * evaluation order then carry over from call to call. Tables of cases cover tokens, operators,
 * text operands and built-ins. Later tests cover evaluation order, user functions and the bounds
 * on nesting and on the number of calls. The result type matters throughout, because an unknown
 * name or a value outside a built-in's domain gives an integer 0, while calculated numbers are
 * mostly floats.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "cells/FatExpression.h"
#include "cells/UserFunctions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;

namespace {

// Without E the text runs on an expression that lives only for this call, so nothing leaks between
// cases. Pass one when the case needs user functions, an event handler or state left by an earlier
// evaluation.
Variant Eval(const std::string& Text, TFatExpression* E = nullptr) {
    TFatExpression own;
    if (!E) E = &own;
    E->SetText(Text);
    return E->GetValue();
}

// The message of the engine exception Text raises, or "" when it raises none.
std::string ErrorOf(const std::string& Text, TFatExpression* E = nullptr) {
    try {
        // The value is dropped because only the exception counts. Exceptions outside the engine's
        // Exception family are not caught here and fail the test.
        Eval(Text, E);
    } catch (const Exception& e) {
        return e.what();
    }
    return "";
}

// The type is checked as well as the value, so an integer 0 that stands for "no result" cannot
// pass for a calculated 0.0. The value comparison allows the few units in the last place that
// EXPECT_DOUBLE_EQ accepts.
void ExpectFloat(const std::string& Text, double Want, TFatExpression* E = nullptr) {
    Variant v = Eval(Text, E);
    EXPECT_EQ(v.Type(), varDouble) << Text;
    EXPECT_DOUBLE_EQ(v.AsDouble(), Want) << Text;
}

void ExpectInt(const std::string& Text, Integer Want, TFatExpression* E = nullptr) {
    Variant v = Eval(Text, E);
    EXPECT_EQ(v.Type(), varInteger) << Text;
    EXPECT_EQ(v.AsInteger(), Want) << Text;
}

// Bracketed texts and their joins are expected as narrow strings, while built-ins such as UPPER or
// LEFT return wide ones. The two helpers keep that difference under test.
void ExpectNarrow(const std::string& Text, const std::string& Want) {
    Variant v = Eval(Text);
    EXPECT_EQ(v.Type(), varString) << Text;
    EXPECT_EQ(v.AsAnsiString(), Want) << Text;
}

void ExpectWide(const std::string& Text, const std::u16string& Want) {
    Variant v = Eval(Text);
    EXPECT_EQ(v.Type(), varOleStr) << Text;
    EXPECT_EQ(v.AsWideString(), Want) << Text;
}

// The list is gone when this returns, so the evaluations that follow rest on what SetFunctions
// took from it.
void SetLines(TFatExpression& E, std::initializer_list<const char*> Lines) {
    TStringList list;
    for (const char* l : Lines) list.Add(W(l));
    E.SetFunctions(&list);
}

}  // namespace

TEST(Tokenizer, TokensAndTypes) {
    // Brackets are not part of a variable's token, and an unclosed "[" runs to the end of the
    // text. Two commas in a row come out as one delimiter token, so "f(1,,2)" has six tokens, not
    // seven.
    struct Case { const char* Text; std::vector<std::pair<std::string, TTokenType>> Tokens; } cases[] = {
        {"1.5E-3", {{"1.5E-3", ttNumeric}}},
        // The exponent's sign stands right after its "E" (or "e"); a sign after its digits is
        // an operator.
        {"1e5", {{"1e5", ttNumeric}}},
        {"1E+5", {{"1E+5", ttNumeric}}},
        {"1E5-3", {{"1E5", ttNumeric}, {"-", ttOperation}, {"3", ttNumeric}}},
        {"2.5e-2+1", {{"2.5e-2", ttNumeric}, {"+", ttOperation}, {"1", ttNumeric}}},
        {"  abc_1.2$#@ (", {{"abc_1.2$#@", ttString}, {"(", ttParenthesis}}},
        {"f(1,,2)", {{"f", ttString}, {"(", ttParenthesis}, {"1", ttNumeric},
                     {",,", ttParamDelimitor}, {"2", ttNumeric}, {")", ttParenthesis}}},
        {"[my var+1]x", {{"my var+1", ttVariable}, {"x", ttString}}},
        {"[open", {{"open", ttVariable}}},
        {"((", {{"(", ttParenthesis}, {"(", ttParenthesis}}},
        {"1 2", {{"1", ttNumeric}, {"2", ttNumeric}}},
    };
    for (const Case& c : cases) {
        TExpParser p;
        p.SetExpression(c.Text);
        // The text is read through to the closing null first, because the checks below look tokens
        // up by index and compare the full count.
        for (TExpToken* t = p.ReadFirstToken(); t; t = p.ReadNextToken()) {
        }
        // This has to be an ASSERT: the loop below dereferences GetToken(i), which is null past
        // the last token.
        ASSERT_EQ(p.TokenCount(), static_cast<int>(c.Tokens.size())) << c.Text;
        for (size_t i = 0; i < c.Tokens.size(); ++i) {
            EXPECT_EQ(p.GetToken(i)->GetText(), c.Tokens[i].first) << c.Text;
            EXPECT_EQ(p.GetToken(i)->GetTokenType(), c.Tokens[i].second) << c.Text;
        }
        EXPECT_EQ(p.GetToken(-1), nullptr);
        EXPECT_EQ(p.GetToken(p.TokenCount()), nullptr);
    }
}

TEST(Tokenizer, DoubleByteCharactersStayWhole) {
    // The trail byte of this character is "]" (0x5D); inside a variable it must not close it.
    const AnsiString text = "[a" + WideToAnsi(W("乚")) + "b]";
    // Index 0 is "[", 1 is "a", 2 the lead byte and 3 the trail byte. The test means nothing
    // unless the conversion really yields "]" there, so this is checked first.
    ASSERT_EQ(text[3], ']');
    TExpParser p;
    p.SetExpression(text);
    TExpToken* t = p.ReadFirstToken();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetText(), "a" + WideToAnsi(W("乚")) + "b");
    EXPECT_EQ(p.ReadNextToken(), nullptr);
    // The message quotes the whole character rather than its first byte, and positions count from
    // 1.
    EXPECT_EQ(ErrorOf("1+" + WideToAnsi(W("中"))),
              "Parse error: illegal character \"中\" at position 3.");
}

TEST(Expression, Arithmetic) {
    // Powers group from the left, so 2^3^2 is 8^2 = 64. A factorial binds tighter than a power, so
    // 2^3! is 2^6 = 64, and the sign comes last, so -2^2 is -4. A fraction is rounded before its
    // factorial: 2.5! is 3! = 6.
    struct Case { const char* Text; double Value; } cases[] = {
        {"(5)", 5}, {"((5))", 5}, {"2*(3)", 6}, {"(1)+(2)", 3}, {"1 + 2 * 3", 7},
        {"10-2-3", 5}, {"2^3^2", 64}, {"8/2*2", 8}, {"-3!", -6}, {"0!", 1}, {"1!", 1},
        {"5!", 120}, {"2.5!", 6}, {"3!+1", 7}, {"2^3!", 64}, {"-2^2", -4}, {"2*(-3)", -6},
        {"1E-3", 0.001}, {"1.5E-3", 0.0015}, {"1E-3*2", 0.002}, {"1E+3", 1000}, {"2e-1*3", 0.6},
        {"1E-3-1", -0.999}, {"2.5E-2+1", 1.025}, {"ABS(,5)", 0}, {"1+2-3", 0}, {"a+b-c", 0},
        {"3!!", 720}, {"-0.5!", -1}, {"(((((((1+2)))))))*2", 6}, {"+5", 5}, {"2*(+3)", 6},
    };
    for (const Case& c : cases) {
        Variant v = Eval(c.Text);
        EXPECT_DOUBLE_EQ(v.AsDouble(), c.Value) << c.Text;
    }
    ExpectInt("", 0);
    ExpectInt("   ", 0);
    ExpectFloat("-5+5", 0);
    ExpectFloat("-5", -5);
    ExpectFloat("1E5-3", 99997);  // the exponent ends with its digits
    // Two bracketed texts side by side give integer 0, whereas two numbers side by side, as in "1
    // 2", are a syntax fault.
    ExpectInt("[a] [b]", 0);
    // A call may have no arguments, as in spreadsheets.
    ExpectFloat("PI()", M_PI);
    ExpectFloat("PI( )*2", 2 * M_PI);
    ExpectInt("NOSUCH()", 0);
}

TEST(Expression, TextOperands) {
    ExpectNarrow("[my var]", "my var");
    ExpectNarrow("[a]+[b]", "ab");
    // With a text on either side "+" joins instead of adding, so "12" and 3 give "123". The other
    // operators need numbers, and "1,000" is read with its thousands separator.
    ExpectNarrow("[12]+3", "123");
    ExpectInt("[a]-1", 0);
    ExpectFloat("[1,000]-[1]", 999);
    ExpectFloat("[2]*[3]", 6);
    ExpectFloat("[]*[3]", 0);  // the empty text counts as a number
    ExpectInt("[ ]*[3]", 0);
    // A narrow text times a number gives 0, although two texts that both spell numbers multiply. A
    // wide text, as UPPER returns it, does multiply with a number, as the case with UPPER([2])
    // shows.
    ExpectInt("[2]*3", 0);
    ExpectFloat("[6]/[3]", 2);
    ExpectFloat("[2]^[3]", 8);
    ExpectInt("[x]!", 0);
    // A text that is just "-" adds nothing to a join.
    ExpectNarrow("[-]+[abc]", "abc");
    ExpectWide("[ ]+[ ]", u"");
    ExpectWide("UPPER([a])+LOWER([B])", u"Ab");
    ExpectFloat("UPPER([2])*3", 6);
    EXPECT_NE(ErrorOf("UPPER([x])*3"), "");  // a wide text that spells no number
}

TEST(Expression, Failures) {
    // A signed right operand needs parentheses: "2*-3" fails here, while "2*(-3)" is -6 in the
    // arithmetic cases. A surplus ")" and a missing one also differ: "1+2)" is a parenthesis
    // mismatch, "(1+2" a syntax fault.
    struct Case { const char* Text; const char* Message; } cases[] = {
        {"2*-3", "Calculate error: syntax tree fault."},
        {"5-", "Calculate error: syntax tree fault."},
        {"+", "Calculate error: syntax tree fault."},
        {"!3", "Calculate error: syntax tree fault."},
        // Only a sign may stand without its left operand.
        {"*3", "Calculate error: syntax tree fault."},
        {"1+*2", "Calculate error: syntax tree fault."},
        {"(/2)", "Calculate error: syntax tree fault."},
        {"^2", "Calculate error: syntax tree fault."},
        // A bracket or a comma left where a value belongs.
        {")", "Compile error: parenthesis mismatch."},
        {"(", "Compile error: syntax fault."},
        {"1+(", "Compile error: syntax fault."},
        {"(()", "Compile error: syntax fault."},
        {",", "Compile error: syntax fault."},
        {"(,)", "Compile error: syntax fault."},
        {"ABS((,))", "Compile error: syntax fault."},
        {"(1+2", "Compile error: syntax fault."},
        {"1 2", "Compile error: syntax fault."},
        {"()", "Compile error: syntax fault."},
        {"1+()", "Compile error: syntax fault."},
        {"SUM(1,(),2)", "Compile error: syntax fault."},
        {"1+2)", "Compile error: parenthesis mismatch."},
        {"SUM(1)(2)", "Function parse error."},
        {"1 ; 2", "Parse error: illegal character \";\" at position 3."},
        {"#1", "Parse error: illegal character \"#\" at position 1."},
        {"4/0", "Floating point division by zero \"4 / 0\" 。"},
        {"[7]/[0]", "Floating point division by zero \"7 / 0\" 。"},
        {"(5)/(2-2)", "Floating point division by zero \"5 / 0\" 。"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.Text), c.Message) << c.Text;
}

TEST(Expression, DeepNestingIsAnEngineError) {
    // Parentheses alone are stripped in one pass, however many there are.
    ExpectFloat(std::string(100000, '(') + "1" + std::string(100000, ')'), 1);
    EXPECT_EQ(ErrorOf(std::string(100000, '(') + "1"), "Compile error: syntax fault.");
    std::string nested;
    // The sign between the parentheses keeps them from being stripped together, so each "-(" is a
    // level of its own.
    for (int i = 0; i < 100000; ++i) nested += "-(";
    nested += "1" + std::string(100000, ')');
    EXPECT_EQ(ErrorOf(nested), "Compile error: expression nested too deeply.");
    std::string calls;
    for (int i = 0; i < 5000; ++i) calls += "ABS(";
    calls += "1" + std::string(5000, ')');
    EXPECT_EQ(ErrorOf(calls), "Compile error: expression nested too deeply.");
    // Just within the bound, building and calculating both work.
    calls = "-1";
    // The innermost -1 makes the result depend on ABS being applied; an engine that skipped the
    // calls would return -1.
    for (int i = 0; i < 1900; ++i) calls = "ABS(" + calls + ")";
    ExpectFloat(calls, 1);
    nested = "1";
    // Each wrap adds 1, so 1 + 1900 = 1901 shows that every level was calculated.
    for (int i = 0; i < 1900; ++i) nested = "1+(" + nested + ")";
    ExpectFloat(nested, 1901);
    // Operator chains are no nesting, however long.
    std::string sum = "1";
    // Even steps append "-1" and odd ones "+1", 50000 of each, so they cancel and leave the
    // leading 1. The "*1" chain then binds to the last "+1" alone and changes nothing.
    for (int i = 0; i < 100000; ++i) sum += i % 2 ? "+1" : "-1";
    for (int i = 0; i < 100000; ++i) sum += "*1";
    ExpectFloat(sum, 1);
    std::string args = "SUM(1";
    for (int i = 0; i < 100000; ++i) args += ",1";
    ExpectFloat(args + ")", 100001);
}

TEST(Expression, PercentSign) {
    ExpectFloat("50%", 0.5);
    ExpectFloat("200*5%", 10);
    TFatExpression e;
    e.SetText("50%");
    // The sign is rewritten into the text as "/100", and GetText returns the rewritten form. Thus
    // "200*5%" is calculated as 200*5/100 = 10.
    EXPECT_EQ(e.GetText(), "50/100");
    // Only the first "%" is rewritten, which gives "10/100+5%". The second one is then an illegal
    // character, and its position 9 counts in the rewritten text, not in the six characters that
    // were set.
    EXPECT_EQ(ErrorOf("10%+5%"), "Parse error: illegal character \"%\" at position 9.");
}

TEST(BuiltIns, Numbers) {
    // The integer functions cut their arguments towards zero first: MOD(7.9, 3.2) is 7 mod 3 = 1,
    // and GCD(5, 0.5) sees a 0 and gives 0. MOD keeps the sign of the dividend. ROUND takes halves
    // away from zero, and 2.49996 already goes to 3. FACTDOUBLE(7) is 7*5*3*1 = 105.
    struct Case { const char* Text; double Value; } floats[] = {
        {"LOG(8, 2)", 3}, {"LOG(100)", 2}, {"LOG10(1000)", 3}, {"sum(1,2,3)", 6},
        {"SUM(1,2,3)", 6}, {"AVG(1,2)", 1.5}, {"MAX(3,[x],2)", 3}, {"MIN(3,-1,2)", -1},
        {"GCD(12, 18)", 6}, {"GCD(18, 12, 8)", 2}, {"GCD(7, 7)", 7}, {"GCD(7.9, 7.9)", 7},
        {"GCD(0, 5)", 0}, {"GCD(5, 0.5)", 0}, {"GCD(1000000000000000, 500000000000000)", 5e14},
        {"LCM(4, 6)", 12}, {"LCM(4, 6, 10)", 60}, {"LCM(0.5, 3)", 0}, {"LCM(7.5)", 7},
        {"LCM(-4)", -4}, {"LCM(3000000000, 2000000000)", 6e9},
        {"COMBIN(5, 2)", 10}, {"COMBIN(5, 0)", 1}, {"COMBIN(5, 6)", 0}, {"COMBIN(5, -1)", 0},
        {"COMBIN(50, 25)", 126410606437752.0}, {"FACT(5)", 120}, {"FACT(0)", 1},
        {"FACT(-3)", 1}, {"FACT(12)", 479001600}, {"FACT(13)", 6227020800.0},
        {"FACT(20)", 2432902008176640000.0}, {"FACTDOUBLE(7)", 105}, {"FACTDOUBLE(8)", 384},
        {"FACTDOUBLE(1)", 1}, {"MOD(7, 3)", 1}, {"MOD(-7, 3)", -1}, {"MOD(7.9, 3.2)", 1},
        {"INT(-2.7)", -2}, {"FRAC(2.75)", 0.75}, {"ABS(-2)", 2}, {"POWER(2, 10)", 1024},
        {"ROUND(2.5)", 3}, {"ROUND(-2.5)", -3}, {"ROUND(2.45)", 2}, {"ROUND(0.99995)", 1},
        {"ROUND(2.49996)", 3}, {"TRUNC(-2.7)", -2}, {"SQRT(16)", 4}, {"SQR(3)", 9},
        {"RADIANS(180)", M_PI}, {"DEGREES(1)", 57.29577951308232}, {"PI(1, 2)", M_PI}, {"ATAN2(1, 1)", M_PI / 4},
        {"VALUE([2.5])", 2.5}, {"STRTOFLOAT([x])", 0}, {"EXP(0)", 1}, {"LN(1)", 0},
    };
    for (const Case& c : floats) ExpectFloat(c.Text, c.Value);
    // Arguments outside a function's domain or range, and calls with too few arguments, give
    // integer 0 instead of raising. FIND starts at its third argument but still counts from the
    // start of the text: the second "b" of "abcb" is at 4.
    struct ICase { const char* Text; Integer Value; } ints[] = {
        {"SQRT(-4)", 0}, {"LN(0)", 0}, {"LOG(-1)", 0}, {"ACOS(2)", 0}, {"EXP(20000)", 0},
        {"CEILING(3000000000)", 0}, {"CEILING(2.1)", 3}, {"CEILING(-2.1)", -2},
        {"FLOOR(-2.5)", -3}, {"FLOOR(3000000000)", 0}, {"ROUND(2000000000)", 0},
        {"TRUNC(1E10)", 0}, {"ATANH(2)", 0}, {"COSH(20000)", 0}, {"ACOSH(0.5)", 0},
        {"SIN(1E19)", 0}, {"LEN([abc])", 3}, {"LENGTH(CONCATENATE([a],1,[b]))", 3},
        {"POS([c], [abc])", 3}, {"FIND([b], [abcb], 3)", 4}, {"POS([x], [abc])", 0},
        {"SEARCH([B], [abc])", 2}, {"STRTOINT([42])", 42}, {"STRTOINT([4.2])", 0},
        {"POWER(2)", 0}, {"UNKNOWN(1)", 0}, {"unknown", 0},
    };
    for (const ICase& c : ints) ExpectInt(c.Text, c.Value);
}

TEST(BuiltIns, NumericArgumentsPassThroughFifteenDigits) {
    EXPECT_EQ(Eval("0.1+0.2").AsDouble(), 0.1 + 0.2);
    // Plain addition keeps 0.30000000000000004, while the argument of SUM is cut to 15 digits and
    // becomes 0.3. Both checks compare exactly, because EXPECT_DOUBLE_EQ would accept either value
    // for the other.
    EXPECT_EQ(Eval("SUM(0.1+0.2)").AsDouble(), 0.3);
    EXPECT_DOUBLE_EQ(Eval("DEGREES(PI)").AsDouble(), 3.14159265358979 * 180 / M_PI);
    EXPECT_NE(Eval("DEGREES(PI)").AsDouble(), 180);
}

TEST(BuiltIns, Texts) {
    ExpectWide("LEFT([abcdef], 2)", u"ab");
    ExpectWide("MID([abcdef], 2, 3)", u"bcd");
    ExpectWide("COPY([abcdef], 0, 3)", u"ab");  // a start before the text shortens the count
    ExpectWide("MID([abcdef], 9, 3)", u"");
    ExpectWide("RIGHT([abc], 5)", u"abc");
    ExpectWide("RIGHT([abcdef], 2)", u"ef");
    ExpectWide("CONCATENATE([a], 1.5, [b])", u"a1.5b");
    ExpectWide("UPPER([abc])", u"ABC");
    ExpectWide("TRIM([  x  ])", u"x");
    ExpectWide("TEXT(1/4)", u"0.25");
    ExpectWide("INTTOSTR(42)", u"42");
    // TEXT formats numbers only, so a text that spells none raises, unlike STRTOFLOAT, which gives
    // 0.
    EXPECT_NE(ErrorOf("TEXT([abc])"), "");
}

TEST(BuiltIns, FactorialsAreFloatsAndSaturate) {
    // 170! is the largest factorial a double can hold, so 171! is the first to become infinite.
    ExpectFloat("FACT(170)", std::tgamma(171.0));
    EXPECT_TRUE(std::isinf(Eval("FACT(171)").AsDouble()));
    EXPECT_TRUE(std::isinf(Eval("FACT(2000000000)").AsDouble()));
    EXPECT_TRUE(std::isinf(Eval("171!").AsDouble()));
    EXPECT_TRUE(std::isinf(Eval("1E300!").AsDouble()));
    // The factorial comes before the sign, so this is the negated infinity. FACT(-1E300) receives
    // the negative number itself and gives 1, as FACT does for -3.
    EXPECT_EQ(Eval("-1E300!").AsDouble(), -HUGE_VAL);
    ExpectFloat("FACT(-1E300)", 1);
    EXPECT_TRUE(std::isinf(Eval("FACTDOUBLE(2000000000)").AsDouble()));
    EXPECT_TRUE(std::isinf(Eval("COMBIN(2000000000, 1000000000)").AsDouble()));
    ExpectFloat("COMBIN(2000000000, 1)", 2e9);
    // Choosing all but one equals choosing one, so the result is 2000000000 and stays finite
    // although the second argument is huge.
    ExpectFloat("COMBIN(2000000000, 1999999999)", 2e9);
}

TEST(BuiltIns, IntegerDivisionErrors) {
    EXPECT_EQ(ErrorOf("MOD(5, 0)"), "Division by zero");
    EXPECT_EQ(ErrorOf("LCM(4, 0)"), "Division by zero");
    EXPECT_EQ(ErrorOf("LCM(0.5, 0)"), "Division by zero");
    try {
        // 0.5 is cut to 0 before the division, so this raises as well. The exception's type is
        // checked here, not just its message. Dividing with "/" raises a different message that
        // names both operands.
        Eval("MOD(5, 0.5)");
        FAIL();
    } catch (const EDivByZero&) {
    }
}

TEST(BuiltIns, Random) {
    for (int i = 0; i < 200; ++i) {
        // The bounds may come in either order, and both ends can be drawn.
        Variant v = Eval("RANDBETWEEN(5, 1)");
        ASSERT_EQ(v.Type(), varInteger);
        ASSERT_GE(v.AsInteger(), 1);
        ASSERT_LE(v.AsInteger(), 5);
        Integer r = Eval("RAND(3)").AsInteger();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 3);
    }
    ExpectInt("RAND(-5)", 0);
}

TEST(EvaluateOrder, EventAndBuiltIns) {
    TFatExpression e;
    std::vector<std::u16string> seen;
    // -1 tells "the event never ran" apart from a call with no arguments.
    Integer argCount = -1;
    e.OnEvaluate = [&](TObject* Sender, const WideString& Name, const TVariantArray& Args,
                       Integer ArgCount, Variant& Value, bool& Done) {
        EXPECT_EQ(Sender, &e);
        EXPECT_EQ(static_cast<Integer>(Args.size()), ArgCount);
        seen.push_back(Name);
        argCount = ArgCount;
        if (Name == u"SUM") {
            Value = 99;
            Done = true;
        } else {
            // Done is deliberately left untouched, so the checks below show in which order a value
            // without Done still counts.
            Value = 5;
        }
    };
    // Internal first: the built-in wins, the event answers unknown names whatever Done says.
    ExpectFloat("SUM(1,2)", 3, &e);
    EXPECT_TRUE(seen.empty());
    // A built-in called with too few arguments counts as unanswered, so the event is asked, just
    // as for an unknown name.
    ExpectInt("POWER(2)", 5, &e);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], u"POWER");
    EXPECT_EQ(argCount, 1);
    ExpectInt("Other", 5, &e);
    EXPECT_EQ(argCount, 0);

    // Event first: Done decides; without it an unknown name is 0.
    e.SetEvaluateOrder(eoEventFirst);
    // The event's integer 99 replaces the built-in sum. For ABS it leaves Done unset, so its 5 is
    // dropped and the built-in answers.
    ExpectInt("SUM(1,2)", 99, &e);
    ExpectFloat("ABS(-2)", 2, &e);
    ExpectInt("Other(1)", 0, &e);
}

TEST(EvaluateOrder, InfoIsFixed) {
    TFatExpression e;
    const AnsiString info = e.GetInfo();
    EXPECT_FALSE(info.empty());
    e.SetInfo("changed");
    EXPECT_EQ(e.GetInfo(), info);
}

TEST(UserFunctions, Calls) {
    TFatExpression e;
    // The first of two definitions wins, so f(1) is 2, not 3. A parameter hides a built-in of the
    // same name: sq(3) is 9 although it is called pi. A body may use a function defined further
    // down, so h(1) is g(1)*2 = 4. Lines without "=" are passed over.
    SetLines(e, {"double(x)=x*2", "k=7", "f(a)=a+1", "f(a)=a+2", "sq(pi)=pi*pi",
                 "h(a)=g(a)*2", "g(b)=b+1", "no equals sign", "", "   ", "n(a)=[12]",
                 "two(a, b) = a - b", "i(a)=CEILING(a)"});
    ExpectFloat("double(21)", 42, &e);
    ExpectFloat("DOUBLE(21)", 42, &e);
    ExpectFloat("k", 7, &e);
    ExpectFloat("f(1)", 2, &e);
    ExpectFloat("sq(3)", 9, &e);
    ExpectFloat("h(1)", 4, &e);
    ExpectFloat("n(1)", 12, &e);  // a numeric text body becomes a float
    ExpectFloat("i(2.5)", 3, &e);  // an integer body too
    ExpectFloat("two(5, 3)", 2, &e);
    ExpectFloat("two(5)", 5, &e);  // a parameter without an argument is 0
    ExpectInt("unknown(1)", 0, &e);
    EXPECT_NE(ErrorOf("double([abc])", &e), "");  // a text that spells no number
}

TEST(UserFunctions, Headers) {
    // The head is the text before the first "=", which is why "f(a=1" is reported as "f(a".
    // Numbers between the parameters are not counted, so "f(a, 1, b)" has two.
    struct Case { const char* Line; const char* Error; int Args; } cases[] = {
        {"f(a, b)=1", "", 2},
        {"f(a,b)=1", "", 2},
        {"g=1", "", 0},
        {"g a, b = 1", "", 1},  // the second token is passed over
        {"f(a)x y=1", "", 1},   // the head ends at ")"
        {"f(a, 1, b)=1", "", 2},
        {"f(a b)=1", "Function parse error: delimitor \";\" expected between arguments.", 0},
        {"f(a=1", "Function header \"f(a\" is not valid.", 0},
        {"f((a))=1", "Function header \"f((a))\" is not valid.", 0},
        {"f)a(=1", "Function header \"f)a(\" is not valid.", 0},
        {"1f(a)=1", "Function \"1f(a)=1\" is not valid.", 0},
        {"=1", "Function \"=1\" is not valid.", 0},
        {"f(a;b)=1", "Parse error: illegal character \";\" at position 4.", 0},
    };
    for (const Case& c : cases) {
        TFatExpression owner;
        TFunction f(&owner);
        std::string error;
        try {
            f.SetAsString(c.Line);
        } catch (const Exception& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.Error) << c.Line;
        if (!*c.Error) {
            EXPECT_EQ(f.GetArgCount(), c.Args) << c.Line;
        }
    }
    TFatExpression owner;
    TFunction f(&owner);
    // A line without "=" raises nothing: the name stays empty and the text reads back unchanged.
    f.SetAsString("no function here");
    EXPECT_EQ(f.GetName(), "");
    EXPECT_EQ(f.GetAsString(), "no function here");
}

TEST(UserFunctions, MalformedLineFailsEveryLookup) {
    TFatExpression e;
    // The lookup of g fails on the line of f, although g itself is well formed.
    SetLines(e, {"f(a b)=1", "g(x)=x"});
    EXPECT_EQ(ErrorOf("g(1)", &e), "Function parse error: delimitor \";\" expected between arguments.");
    ExpectFloat("ABS(-1)", 1, &e);  // built-ins never reach the list
}

TEST(UserFunctions, RecursionStopsAtTheNestingBound) {
    TFatExpression e;
    SetLines(e, {"f(x)=f(x)", "a(x)=b(x)+1", "b(x)=a(x)", "c(n)=n"});
    EXPECT_EQ(ErrorOf("f(1)", &e), "Function \"f\" is nested too deeply.");
    EXPECT_EQ(ErrorOf("a(1)", &e), "Function \"a\" is nested too deeply.");  // the 257th call
    // The component is usable afterwards, with its depth count back at zero.
    ExpectFloat("c(3)", 3, &e);

    // 256 calls nested in each other are allowed, the 257th is not.
    TStringList lines;
    lines.Add(u"g0(x)=x");
    for (int i = 1; i <= 256; ++i)
        lines.Add(AnsiToWide("g" + std::to_string(i) + "(x)=g" + std::to_string(i - 1) + "(x)+1"));
    e.SetFunctions(&lines);
    // g255 down to g0 is 256 nested calls, and 255 of them add 1 to the argument, which gives 256.
    // Starting at g256 makes g0 the 257th call, so the error names it.
    ExpectFloat("g255(1)", 256, &e);
    EXPECT_EQ(ErrorOf("g256(1)", &e), "Function \"g0\" is nested too deeply.");
}

TEST(UserFunctions, LayeredCallsStopAtTheCallBudget) {
    // Each layer calls the next twice: 2^n calls for n layers.
    auto layers = [](TFatExpression& E, int N) {
        TStringList lines;
        for (int i = 0; i < N; ++i)
            lines.Add(AnsiToWide("a" + std::to_string(i) + "(x)=a" + std::to_string(i + 1) + "(x)+a" +
                                 std::to_string(i + 1) + "(x)"));
        lines.Add(AnsiToWide("a" + std::to_string(N) + "(x)=x"));
        E.SetFunctions(&lines);
    };
    TFatExpression e;
    // 22 layers would make four million calls: the evaluation stops with an error instead.
    layers(e, 22);
    // The nesting is only 23 deep here, far below the depth bound, so it is the total number of
    // calls that ends this evaluation.
    EXPECT_EQ(ErrorOf("a0(1)", &e), "Function \"a22\" is called too often in one evaluation.");
    // 2^17 - 1 calls stay within the budget and give the layers' result: the budget is per
    // evaluation, and the next one starts afresh.
    layers(e, 16);
    // a16 returns its argument 1 and each layer above doubles it, which gives 2^16 = 65536.
    ExpectFloat("a0(1)", 65536, &e);
}

TEST(UserFunctions, ReentrantEventStopsAtTheBound) {
    TFatExpression e;
    e.OnEvaluate = [&](TObject*, const WideString&, const TVariantArray&, Integer, Variant& Value,
                       bool&) {
        TFatExpression inner;
        // Every level builds a new expression with the same handler, so a depth counted per object
        // would stay at one and never stop this. The bound has to hold across objects.
        inner.OnEvaluate = e.OnEvaluate;
        inner.SetText("again");
        Value = inner.GetValue();
    };
    EXPECT_NE(ErrorOf("again", &e).find("expression nested too deeply."), std::string::npos);
}

TEST(Expression, FuzzedOperatorSoup) {
    const char* pieces[] = {"1", "2.5", "0", "1E", "E", "-", "+", "*", "/", "^", "!", "(", ")",
                            ",", ",,", "[", "]", "[a]", "[1,5]", "SUM", "ABS", "MOD", "f",
                            "LEFT", "FACT", "COMBIN", "GCD", "LCM", "1E308", " ", "99999999999",
                            "PI", "x", "%", ";", "@", "MID", "POWER", "TEXT", "g"};
    // The fixed seed yields the same 4000 texts on every run, so a failure can be repeated.
    std::mt19937 rng(20240611);
    TFatExpression e;
    // f and g call each other, so random texts can also reach the nesting bound. The same
    // expression serves all texts, so each evaluation must leave it usable even after it raised.
    SetLines(e, {"f(a)=g(a)+1", "g(b)=f(b)*2", "h(a, b)=a^b"});
    int failures = 0;
    for (int i = 0; i < 4000; ++i) {
        std::string text;
        int n = 1 + static_cast<int>(rng() % 24);
        for (int k = 0; k < n; ++k) text += pieces[rng() % std::size(pieces)];
        e.SetText(text);
        try {
            e.GetValue();
        } catch (const Exception&) {
            ++failures;
        }
    }
    // Engine exceptions are an accepted outcome. This only makes sure that the soup reached the
    // error paths at all.
    EXPECT_GT(failures, 0);
}

TEST(BuiltIns, SearchCountsBytesLikePosAfterPinyinLetters) {
    // "é" has no upper case in GBK; upper-casing must keep its two bytes.
    const AnsiString text = "[" + WideToAnsi(W("éx")) + "]";
    // The accented letter takes two bytes, so "x" is the third byte. SEARCH has to agree with POS,
    // which requires the upper-cased text to keep its length.
    ExpectInt("POS([x], " + text + ")", 3);
    ExpectInt("SEARCH([x], " + text + ")", 3);
    ExpectInt("SEARCH([X], " + text + ")", 3);
    ExpectInt("SEARCH([" + WideToAnsi(W("é")) + "], [a" + WideToAnsi(W("é")) + "])", 2);
}
