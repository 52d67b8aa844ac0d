// The 61 built-in functions of the formula component.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "BuiltInAggregates.h"
#include "ExpressionValues.h"
#include "FatExpression.h"
#include "FormulaErrors.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/FloatText.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/RtlMath.h"
#include "../platform/rtl/Strings.h"

namespace tarvex {

namespace {

using TArgs = TVariantArray;
using TBuiltIn = void (*)(const TArgs& A, Variant& V);

constexpr double Pi = std::numbers::pi;

// A numeric argument is read through its narrow text, so a text that spells no number
// counts as 0 and a float passes through its 15-digit form.
double X(const TArgs& A, size_t i) { return ArgumentNumber(A[i]); }

// "The integer n of x": toward zero, held within 32 bits.
Integer IntOf(double x) {
    // The limits are tested before the cast because casting a double that does not fit is
    // undefined. So 2.9 gives 2, -2.9 gives -2, 3e9 gives 2147483647 and NaN gives 0.
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return INT32_MAX;
    if (x <= -2147483648.0) return INT32_MIN;
    return static_cast<Integer>(x);
}

// Integer parts in 64 bits, held within the type.
Int64 Int64Of(double x) {
    if (std::isnan(x)) return 0;
    // The literal rounds to 2^63 as a double, the first value that no longer fits, so the test has
    // to be >= and not >.
    if (x >= 9223372036854775807.0) return INT64_MAX;
    if (x <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<Int64>(x);
}

// Written as a negated inside test so that NaN, which fails both comparisons, counts as outside.
bool Outside(double x, double lo, double hi) { return !(x >= lo && x <= hi); }

std::mt19937_64& Random() {
    // Each thread has its own engine, seeded at its first use, so drawing numbers needs no lock.
    thread_local std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

// Ranged functions answer the integer 0 outside their range instead of failing.
template <double (*F)(double)>
void Ranged(const TArgs& A, Variant& V, double lo, double hi) {
    double x = X(A, 0);
    V = Outside(x, lo, hi) ? IntValue(0) : FloatValue(F(x));
}

// Gcd(0, b) is b, which lets callers fold a list starting from 0. For 12 and 18 the pairs run (18,
// 12), (12, 6), (6, 0) and the answer is 6.
UInt64 Gcd(UInt64 a, UInt64 b) {
    while (b != 0) {
        UInt64 t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// The negation is done in unsigned arithmetic, so INT64_MIN gives 2^63 without a signed overflow.
UInt64 Magnitude(Int64 v) { return v < 0 ? 0 - static_cast<UInt64>(v) : static_cast<UInt64>(v); }

// C(n, k) by the multiplicative rule over the smaller side: every partial product is itself
// a binomial coefficient, so the result is exact while it fits a double.
double Combin(Integer n, Integer k) {
    // A negative n ends here too, since any k is then either negative or above n; the smaller side
    // m is therefore never negative.
    if (k < 0 || k > n) return 0;
    Int64 m = std::min<Int64>(k, static_cast<Int64>(n) - k);
    // C(n, m) >= C(2m, m), which leaves the double range well before m = 600.
    if (m > 600) return HUGE_VAL;
    double r = 1;
    // Multiplying before dividing keeps each step whole. C(5, 2) runs 1 * 4 / 1 = 4, then 4 * 5 /
    // 2 = 10.
    for (Int64 i = 1; i <= m; ++i) r = r * static_cast<double>(n - m + i) / static_cast<double>(i);
    return std::round(r);
}

void FnPi(const TArgs&, Variant& V) { V = FloatValue(Pi); }
void FnAbs(const TArgs& A, Variant& V) { V = FloatValue(std::fabs(X(A, 0))); }
void FnPower(const TArgs& A, Variant& V) { V = FloatValue(Power(X(A, 0), X(A, 1))); }

void FnCeiling(const TArgs& A, Variant& V) {
    double x = X(A, 0);
    double c = std::ceil(x);
    // The upper limit is tested on x and the lower one on the rounded value, so -2147483648.5
    // still gives -2147483648, while 2147483647 itself already gives 0.
    V = x >= 2147483647.0 || std::isnan(x) || c < -2147483648.0 ? IntValue(0)
                                                                 : IntValue(static_cast<Integer>(c));
}

void FnFloor(const TArgs& A, Variant& V) {
    double x = X(A, 0);
    V = Outside(x, -2147483647.0, 2147483647.0) ? IntValue(0)
                                                : IntValue(static_cast<Integer>(std::floor(x)));
}

void FnCombin(const TArgs& A, Variant& V) { V = FloatValue(Combin(IntOf(X(A, 0)), IntOf(X(A, 1)))); }

void FnGcd(const TArgs& A, Variant& V) {
    UInt64 g = 0;
    for (size_t i = 0; i < A.size(); ++i) {
        double x = X(A, i);
        // The first argument below 1, or NaN, settles the answer as 0 and the rest are not read.
        // SheetGcd differs: it skips over zeros and refuses negatives.
        if (!(x >= 1)) {
            V = FloatValue(0.0);
            return;
        }
        g = Gcd(g, static_cast<UInt64>(Int64Of(x)));
    }
    V = FloatValue(static_cast<double>(g));
}

void FnLcm(const TArgs& A, Variant& V) {
    // A zero divisor fails even when the first argument already settles the result.
    std::vector<UInt64> later;
    // The later arguments are read and checked before the first one is looked at, so LCM(0, 0)
    // raises the division error instead of giving 0.
    for (size_t i = 1; i < A.size(); ++i) {
        later.push_back(Magnitude(Int64Of(X(A, i))));
        if (later.back() == 0) throw EDivByZero("Division by zero");
    }
    const double first = X(A, 0);
    if (!(std::fabs(first) >= 1)) {
        V = FloatValue(0.0);
        return;
    }
    // A single argument keeps its sign and loses its fraction, so LCM(-4.7) gives -4. With more
    // arguments the magnitudes are used and the result is positive.
    if (later.empty()) {
        V = FloatValue(std::trunc(first));
        return;
    }
    // Exact in 128 bits; a multiple beyond even that is reported as infinite.
    unsigned __int128 l = Magnitude(Int64Of(first));
    // For 4, 6 and 10, l goes from 4 to 4 / 2 * 6 = 12 and then to 12 / 2 * 10 = 60. Dividing by
    // the common divisor first keeps the product as small as it can be before the overflow test.
    for (UInt64 b : later) {
        unsigned __int128 g = Gcd(static_cast<UInt64>(l % b), b);  // gcd(l, b) = gcd(l mod b, b)
        unsigned __int128 r;
        if (__builtin_mul_overflow(l / g, static_cast<unsigned __int128>(b), &r)) {
            V = FloatValue(HUGE_VAL);
            return;
        }
        l = r;
    }
    V = FloatValue(static_cast<double>(l));
}

void FnInt(const TArgs& A, Variant& V) { V = FloatValue(std::trunc(X(A, 0))); }
void FnFrac(const TArgs& A, Variant& V) {
    double x = X(A, 0);
    // The fraction keeps the sign of x: -2.75 gives -0.75.
    V = FloatValue(x - std::trunc(x));
}
void FnFact(const TArgs& A, Variant& V) { V = FloatValue(FactorialOf(IntOf(X(A, 0)))); }

void FnFactDouble(const TArgs& A, Variant& V) {
    double r = 1;
    // The product leaves the double range after a few hundred factors at most.
    for (Int64 f = IntOf(X(A, 0)); f > 1 && std::isfinite(r); f -= 2) r *= static_cast<double>(f);
    V = FloatValue(r);
}

void FnLog(const TArgs& A, Variant& V) {
    double x = X(A, 0);
    // The number is tested before the base is read, so LOG(0, 1) gives the integer 0 and raises
    // nothing.
    if (!(x > 0)) {
        V = IntValue(0);
        return;
    }
    if (A.size() < 2) {
        V = FloatValue(std::log10(static_cast<long double>(x)));
        return;
    }
    // A base without a logarithm fails as the floating-point unit reports it.
    double b = X(A, 1);
    if (!(b >= 0)) throw EInvalidOp("Invalid floating point operation");
    if (b == 0 || b == 1) throw EZeroDivide("Floating point division by zero");
    V = FloatValue(std::log(static_cast<long double>(x)) / std::log(static_cast<long double>(b)));
}

void FnLog10(const TArgs& A, Variant& V) {
    double x = X(A, 0);
    V = x > 0 ? FloatValue(std::log10(static_cast<long double>(x))) : IntValue(0);
}

void FnMod(const TArgs& A, Variant& V) {
    // Both operands lose their fractions first, so a divisor of 0.5 becomes 0 and raises the
    // division error.
    Int64 a = Int64Of(X(A, 0)), b = Int64Of(X(A, 1));
    if (b == 0) throw EDivByZero("Division by zero");
    // The remainder takes the sign of the dividend: -7 and 3 give -1. The divisor -1 is answered
    // directly because INT64_MIN % -1 overflows.
    V = FloatValue(static_cast<double>(b == -1 ? 0 : a % b));
}

void FnRand(const TArgs& A, Variant& V) {
    // One is added before the cut to an integer, so the argument's whole part is itself a possible
    // result: RAND(5) draws from 0 to 5. An argument of -1 or less leaves n at 0 or below and
    // gives 0.
    Integer n = IntOf(X(A, 0) + 1);
    if (n <= 0) {
        V = IntValue(0);
        return;
    }
    V = IntValue(static_cast<Integer>(std::uniform_int_distribution<Integer>(0, n - 1)(Random())));
}

void FnRandBetween(const TArgs& A, Variant& V) {
    Integer a = IntOf(X(A, 0)), b = IntOf(X(A, 1));
    // The distribution requires its lower bound not to exceed the upper one, so bounds given in
    // reverse are exchanged.
    if (b < a) std::swap(a, b);
    V = IntValue(std::uniform_int_distribution<Integer>(a, b)(Random()));
}

// The numeric arguments of a built-in, for the aggregates.
auto EachArgument(const TArgs& A) {
    // The returned function holds A by reference and must be used while the argument list is
    // alive. It reports each argument with a count of 1, since runs of equal values are not
    // gathered here.
    return [&A](auto&& Visit) {
        for (size_t i = 0; i < A.size(); ++i) Visit(X(A, i), 1);
    };
}

void FnMax(const TArgs& A, Variant& V) { V = AggregateOf(bkMax, A.size(), EachArgument(A)); }
void FnMin(const TArgs& A, Variant& V) { V = AggregateOf(bkMin, A.size(), EachArgument(A)); }

void FnRadians(const TArgs& A, Variant& V) { V = FloatValue(static_cast<long double>(X(A, 0)) * Pi / 180); }
void FnDegrees(const TArgs& A, Variant& V) { V = FloatValue(static_cast<long double>(X(A, 0)) * 180 / Pi); }

// These wrappers have one fixed signature each, so Ranged, Within and Finite can take them as
// template arguments.
double Tan(double x) { return std::tan(x); }
double Tanh(double x) { return std::tanh(x); }
double Atan(double x) { return std::atan(x); }
double Atanh(double x) { return std::atanh(x); }
double Cos(double x) { return std::cos(x); }
double Sin(double x) { return std::sin(x); }
double Exp(double x) { return std::exp(x); }
double Cosh(double x) { return std::cosh(x); }
double Sinh(double x) { return std::sinh(x); }
double Asinh(double x) { return std::asinh(x); }
double Asin(double x) { return std::asin(x); }
double Acos(double x) { return std::acos(x); }
double Sqrt(double x) { return std::sqrt(x); }
double Sqr(double x) { return x * x; }
double Trunc(double x) { return std::trunc(x); }
double RoundFn(double x) { return RoundHalfAway(x); }

constexpr double Inf = HUGE_VAL;
// The limits below are those of the 80-bit type the functions were first written for.
constexpr double ExpLimit = 11356;
constexpr double TrigLimit = 9e18;

void FnTan(const TArgs& A, Variant& V) { V = FloatValue(Tan(X(A, 0))); }
void FnTanh(const TArgs& A, Variant& V) { V = FloatValue(Tanh(X(A, 0))); }
void FnAtan(const TArgs& A, Variant& V) { V = FloatValue(Atan(X(A, 0))); }
// The first argument is y and the second x, so ATAN2(1, 0) is a quarter turn.
void FnAtan2(const TArgs& A, Variant& V) { V = FloatValue(std::atan2(X(A, 0), X(A, 1))); }
void FnAtanh(const TArgs& A, Variant& V) { Ranged<Atanh>(A, V, -1, 1); }
void FnCos(const TArgs& A, Variant& V) { Ranged<Cos>(A, V, -TrigLimit, TrigLimit); }
void FnSin(const TArgs& A, Variant& V) { Ranged<Sin>(A, V, -TrigLimit, TrigLimit); }
void FnExp(const TArgs& A, Variant& V) { Ranged<Exp>(A, V, -ExpLimit, ExpLimit); }
void FnCosh(const TArgs& A, Variant& V) { Ranged<Cosh>(A, V, -ExpLimit, ExpLimit); }
void FnSinh(const TArgs& A, Variant& V) { Ranged<Sinh>(A, V, -ExpLimit, ExpLimit); }
void FnAsinh(const TArgs& A, Variant& V) { V = FloatValue(Asinh(X(A, 0))); }
void FnAsin(const TArgs& A, Variant& V) { Ranged<Asin>(A, V, -1, 1); }
void FnAcos(const TArgs& A, Variant& V) { Ranged<Acos>(A, V, -1, 1); }
// With infinity as the upper limit, just negative numbers and NaN fall outside and give 0.
void FnSqrt(const TArgs& A, Variant& V) { Ranged<Sqrt>(A, V, 0, Inf); }
void FnSqr(const TArgs& A, Variant& V) { V = FloatValue(Sqr(X(A, 0))); }
void FnTrunc(const TArgs& A, Variant& V) { Ranged<Trunc>(A, V, -1e9, 1e9); }
// The digits argument that the table admits is not used under these rules; SheetRound applies it.
void FnRound(const TArgs& A, Variant& V) { Ranged<RoundFn>(A, V, -1e9, 1e9); }

void FnAcosh(const TArgs& A, Variant& V) {
    double x = X(A, 0);
    // The comparison is false for NaN as well, so NaN and numbers below 1 both give the integer 0.
    V = x >= 1 ? FloatValue(std::acosh(x)) : IntValue(0);
}

void FnLn(const TArgs& A, Variant& V) {
    double x = X(A, 0);
    V = x > 0 ? FloatValue(std::log(static_cast<long double>(x))) : IntValue(0);
}

void FnSum(const TArgs& A, Variant& V) { V = AggregateOf(bkSum, A.size(), EachArgument(A)); }
void FnAvg(const TArgs& A, Variant& V) { V = AggregateOf(bkAvg, A.size(), EachArgument(A)); }

void FnConcatenate(const TArgs& A, Variant& V) {
    WideString s;
    for (const Variant& a : A) s += WideOf(a);
    V = WideValue(std::move(s));
}

void FnLen(const TArgs& A, Variant& V) { V = IntValue(Length(WideOf(A[0]))); }

void FnPos(const TArgs& A, Variant& V) {
    Integer start = A.size() > 2 ? ArgumentInteger(A[2]) : 1;
    V = IntValue(PosFrom(NarrowOf(A[0]), NarrowOf(A[1]), start));
}

void FnSearch(const TArgs& A, Variant& V) {
    Integer start = A.size() > 2 ? ArgumentInteger(A[2]) : 1;
    // Both texts are put in upper case before the search, which makes it ignore case; FnPos
    // compares them as they are.
    V = IntValue(PosFrom(AnsiUpperCase(NarrowOf(A[0])), AnsiUpperCase(NarrowOf(A[1])), start));
}

// Copy with the language's rule for a start before the text: the count shrinks with it.
WideString CopyShrinking(const WideString& s, Int64 start, Int64 count) {
    // Positions before the text use up the count. A start of -1 with a count of 5 covers -1, 0, 1,
    // 2 and 3, so it becomes start 1 with count 3.
    if (start < 1) {
        count += start - 1;
        start = 1;
    }
    // This must come before substr, which throws for a start beyond the text and would take a
    // negative count, cast to size_t, as a huge one.
    if (count <= 0 || start > static_cast<Int64>(s.size())) return WideString();
    return s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count));
}

void FnLeft(const TArgs& A, Variant& V) {
    V = WideValue(CopyShrinking(WideOf(A[0]), 1, ArgumentInteger(A[1])));
}

void FnRight(const TArgs& A, Variant& V) {
    WideString s = WideOf(A[0]);
    Int64 n = ArgumentInteger(A[1]);
    // A count longer than the text makes the start fall before it, and the shrinking rule then
    // gives the whole text: for 2 characters and n = 5 the start is -2, and the count shrinks from
    // 5 to 2.
    V = WideValue(CopyShrinking(s, static_cast<Int64>(s.size()) - n + 1, n));
}

void FnMid(const TArgs& A, Variant& V) {
    V = WideValue(CopyShrinking(WideOf(A[0]), ArgumentInteger(A[1]), ArgumentInteger(A[2])));
}

void FnLower(const TArgs& A, Variant& V) { V = WideValue(AnsiLowerCase(WideOf(A[0]))); }
void FnUpper(const TArgs& A, Variant& V) { V = WideValue(AnsiUpperCase(WideOf(A[0]))); }
void FnText(const TArgs& A, Variant& V) {
    V = WideValue(FloatToStr(static_cast<double>(NumberOf(A[0]))));
}
void FnIntToStr(const TArgs& A, Variant& V) { V = WideValue(IntToStr(ArgumentInt64(A[0]))); }
void FnTrim(const TArgs& A, Variant& V) { V = WideValue(Trim(WideOf(A[0]))); }

// A text that cannot be read as a number gives 0 here; SheetValue refuses it before it calls this.
void FnValue(const TArgs& A, Variant& V) { V = FloatValue(StrToFloatDef(NarrowOf(A[0]), 0)); }
void FnStrToInt(const TArgs& A, Variant& V) { V = IntValue(StrToIntDef(NarrowOf(A[0]), 0)); }

// --- Under a spreadsheet's rules -------------------------------------------------------------
//
// Where the component's own rule answers 0 for an argument outside a function's domain or cuts
// a result to 32 bits, these fail as a spreadsheet shows it or give the full result. Each
// raises TOutside; the caller names the function in the message.

struct TOutside {
    TFormulaErrorKind Kind;
    WideString Argument;
};

// An overload of the range test above with a different role: with three numbers Outside merely
// answers, while with one number it throws. It never returns, so the code after such a call can
// rely on the check before it.
[[noreturn]] void Outside(double x, TFormulaErrorKind Kind = fekNum) { throw TOutside{Kind, FloatToStr(x)}; }
[[noreturn]] void OutsideText(const Variant& V) { throw TOutside{fekValue, u"the text \"" + WideOf(V) + u"\""}; }

// A whole number that fits 32 bits, or a float beyond.
Variant Whole(double x) {
    // NaN fails both comparisons and stays a float, which leaves it to the finite check at the end
    // of CallBuiltIn. A rounded 3e9 also stays a float, where FnCeiling and FnFloor answer 0.
    return x >= -2147483648.0 && x <= 2147483647.0 ? IntValue(static_cast<Integer>(x)) : FloatValue(x);
}

void SheetCeiling(const TArgs& A, Variant& V) { V = Whole(std::ceil(X(A, 0))); }
void SheetFloor(const TArgs& A, Variant& V) { V = Whole(std::floor(X(A, 0))); }

void SheetCombin(const TArgs& A, Variant& V) {
    // Fractions are dropped before the range checks, so COMBIN(5.9, 2.9) is C(5, 2) = 10 and -0.5
    // counts as 0.
    const double n = std::trunc(X(A, 0)), k = std::trunc(X(A, 1));
    if (n < 0 || n > 2147483647.0) Outside(n);
    if (k < 0 || k > n) Outside(k);
    V = FloatValue(Combin(static_cast<Integer>(n), static_cast<Integer>(k)));
}

// The whole part of every argument, none negative nor past the exact integers of a double.
std::vector<UInt64> WholeArguments(const TArgs& A) {
    std::vector<UInt64> r;
    r.reserve(A.size());
    for (size_t i = 0; i < A.size(); ++i) {
        const double x = std::trunc(X(A, i));
        // The limit applies to the whole part, so -0.5 passes as 0, but the message shows the
        // argument as it was given.
        if (!(x >= 0 && x < 9007199254740992.0)) Outside(X(A, i));
        r.push_back(static_cast<UInt64>(x));
    }
    return r;
}

void SheetGcd(const TArgs& A, Variant& V) {
    UInt64 g = 0;
    // A zero leaves the divisor as it is, since Gcd(g, 0) is g; arguments that are all zero give
    // 0.
    for (UInt64 x : WholeArguments(A)) g = Gcd(g, x);
    V = FloatValue(static_cast<double>(g));
}

void SheetLcm(const TArgs& A, Variant& V) {
    long double l = 1;
    // WholeArguments checks the whole list before the loop starts, so a negative argument fails
    // even when a zero earlier in the list would settle the result.
    for (UInt64 x : WholeArguments(A)) {
        if (x == 0) {
            V = FloatValue(0.0);
            return;
        }
        // The remainder of l by x has the same common divisor with x as l itself, and it fits 64
        // bits. With l = 4 and x = 6 the divisor is 2 and l becomes 12.
        const long double g = static_cast<long double>(Gcd(static_cast<UInt64>(std::fmod(l, static_cast<long double>(x))), x));
        l = l / g * static_cast<long double>(x);
        // Past this limit a double no longer holds every whole number, so the function fails and
        // names the argument that pushed the multiple over it.
        if (l >= 9007199254740992.0L) Outside(static_cast<double>(x));
    }
    V = FloatValue(static_cast<double>(l));
}

void SheetFact(const TArgs& A, Variant& V) {
    const double n = std::trunc(X(A, 0));
    // The sign is tested after the cut, so -0.5 counts as 0, while a refused argument is shown
    // uncut.
    if (n < 0) Outside(X(A, 0));
    V = FloatValue(FactorialOf(n));
}

void SheetFactDouble(const TArgs& A, Variant& V) {
    const double n = std::trunc(X(A, 0));
    if (n < 0) Outside(X(A, 0));
    double r = 1;
    // The finite test also ends the loop for an n so large that f -= 2 no longer changes f. An
    // infinite product is then turned into an error by CallBuiltIn.
    for (double f = n; f > 1 && std::isfinite(r); f -= 2) r *= f;
    V = FloatValue(r);
}

void SheetLog(const TArgs& A, Variant& V) {
    const double x = X(A, 0);
    if (!(x > 0)) Outside(x);
    if (A.size() < 2) {
        V = FloatValue(std::log10(static_cast<long double>(x)));
        return;
    }
    const double b = X(A, 1);
    // A base of 0 or less is a domain error, while base 1, whose logarithm is 0, is reported as a
    // division error.
    if (!(b > 0)) Outside(b);
    if (b == 1) Outside(b, fekDivision);
    V = FloatValue(std::log(static_cast<long double>(x)) / std::log(static_cast<long double>(b)));
}

template <long double (*F)(long double)>
void Positive(const TArgs& A, Variant& V) {
    const double x = X(A, 0);
    // Zero, negative numbers and NaN all fail here, where FnLog10 and FnLn answer the integer 0.
    if (!(x > 0)) Outside(x);
    V = FloatValue(F(static_cast<long double>(x)));
}

long double Log10L(long double x) { return std::log10(x); }
long double LnL(long double x) { return std::log(x); }

void SheetRand(const TArgs& A, Variant& V) {
    const double x = X(A, 0);
    // The upper limit keeps the cast within 32 bits. The whole part is included in the draw, so
    // 5.9 gives 0 to 5; negative arguments fail instead of giving 0.
    if (!(x >= 0 && x < 2147483647.0)) Outside(x);
    V = IntValue(std::uniform_int_distribution<Integer>(0, static_cast<Integer>(x))(Random()));
}

void SheetAtan2(const TArgs& A, Variant& V) {
    const double y = X(A, 0), x = X(A, 1);
    // The library gives an angle even for the origin, so that case has to be refused before the
    // call.
    if (x == 0 && y == 0) Outside(0, fekDivision);
    V = FloatValue(std::atan2(y, x));
}

// F over the arguments from Lo to Hi, both included; the others fail.
template <double (*F)(double), int Lo, int Hi>
void Within(const TArgs& A, Variant& V) {
    const double x = X(A, 0);
    // The negated test makes NaN fail along with numbers beyond the limits.
    if (!(x >= Lo && x <= Hi)) Outside(x);
    V = FloatValue(F(x));
}

// No range is checked beforehand: a result too large for a double, such as EXP(800), becomes
// infinite and is refused by CallBuiltIn.
template <double (*F)(double)>
void Finite(const TArgs& A, Variant& V) { V = FloatValue(F(X(A, 0))); }

void SheetAtanh(const TArgs& A, Variant& V) {
    const double x = X(A, 0);
    // Both ends are excluded because the function is infinite there, which is why Within, whose
    // limits are included, does not serve.
    if (!(x > -1 && x < 1)) Outside(x);
    V = FloatValue(std::atanh(x));
}

void SheetSqrt(const TArgs& A, Variant& V) {
    const double x = X(A, 0);
    if (x < 0) Outside(x);
    V = FloatValue(std::sqrt(x));
}

void SheetAcosh(const TArgs& A, Variant& V) {
    const double x = X(A, 0);
    if (!(x >= 1)) Outside(x);
    V = FloatValue(std::acosh(x));
}

// x kept to Digits decimals (a negative count rounds left of the point), read as a
// spreadsheet reads it: from its 15 significant digits, halves away from zero or cut.
double SheetDecimals(double x, double Digits, bool Round) {
    if (!std::isfinite(x) || x == 0) return x;
    // The clamp comes before the cast so that a huge digit count neither makes the cast undefined
    // nor overflows the sum for keep.
    const int d = static_cast<int>(std::clamp(std::trunc(Digits), -400.0, 400.0));
    char text[32];
    // Fifteen significant digits are printed, with the point at index 1 and the exponent from
    // index 17. The sign is left out here and put back at the end, so halves move away from zero
    // on both sides.
    std::snprintf(text, sizeof(text), "%.14e", std::fabs(x));   // "d.dddddddddddddde-XX"
    char digits[15];
    digits[0] = text[0];
    std::copy(text + 2, text + 16, digits + 1);
    // For 2.675 to 2 decimals the exponent is 0 and keep is 3: n is 267, the next digit 5 raises
    // it to 268, and 268 / 100 gives 2.68, although the stored double lies slightly below 2.675.
    const int keep = std::atoi(text + 17) + d + 1;   // significant digits kept
    // All 15 digits would be kept, so x is returned unchanged and digits[keep] below stays inside
    // the array.
    if (keep >= 15) return x;
    // With keep below 0 even the first digit lies under the rounding place: 4 to -2 digits gives
    // 0. With keep at 0 the first digit still decides, so 60 to -2 digits rounds to 100.
    if (keep < 0) return 0;
    Int64 n = 0;
    for (int i = 0; i < keep; ++i) n = n * 10 + (digits[i] - '0');
    if (Round && digits[keep] >= '5') ++n;
    // n counts units of 10^-d; dividing by an exact power of ten gives the nearest double.
    const long double r = d >= 0 ? n / std::pow(10.0L, d) : n * std::pow(10.0L, -d);
    return static_cast<double>(x < 0 ? -r : r);
}

// Without a second argument the rounding is to whole numbers.
void SheetRound(const TArgs& A, Variant& V) { V = FloatValue(SheetDecimals(X(A, 0), A.size() > 1 ? X(A, 1) : 0, true)); }
void SheetTrunc(const TArgs& A, Variant& V) { V = FloatValue(SheetDecimals(X(A, 0), A.size() > 1 ? X(A, 1) : 0, false)); }

void SheetLeft(const TArgs& A, Variant& V) {
    // FnLeft would turn a negative count into an empty text, so the count is refused before the
    // call; SheetRight does the same.
    if (ArgumentInteger(A[1]) < 0) Outside(ArgumentInteger(A[1]), fekValue);
    FnLeft(A, V);
}

void SheetRight(const TArgs& A, Variant& V) {
    if (ArgumentInteger(A[1]) < 0) Outside(ArgumentInteger(A[1]), fekValue);
    FnRight(A, V);
}

void SheetMid(const TArgs& A, Variant& V) {
    // A start before the text is refused here, so the shrinking rule of CopyShrinking never
    // applies to this call.
    if (ArgumentInteger(A[1]) < 1) Outside(ArgumentInteger(A[1]), fekValue);
    if (ArgumentInteger(A[2]) < 0) Outside(ArgumentInteger(A[2]), fekValue);
    FnMid(A, V);
}

// A text that spells no number: what the component's conversions count as 0.
bool NoNumber(const Variant& V) {
    // Values that are not texts pass without a look at their contents, and so does an empty text,
    // which is not treated as an error.
    if (V.Type() != varString && V.Type() != varOleStr) return false;
    const AnsiString s = NarrowOf(V);
    double x;
    return !s.empty() && !TryStrToFloat(std::string_view(s), x);
}

void SheetValue(const TArgs& A, Variant& V) {
    if (NoNumber(A[0])) OutsideText(A[0]);
    FnValue(A, V);
}

void SheetStrToInt(const TArgs& A, Variant& V) {
    const AnsiString s = NarrowOf(A[0]);
    Integer n = 0;
    // An empty text skips the conversion and leaves n at 0.
    if (!s.empty() && !TryStrToInt(std::string_view(s), n)) OutsideText(A[0]);
    V = IntValue(n);
}

// As MaxArgs this stands for no limit, and BuiltInArgumentUse tests for it.
constexpr unsigned Any = UINT_MAX;

struct TBuiltInEntry {
    const char* Name;
    // The functions index their arguments without checking the count, so a caller must ensure
    // MinArgs before CallBuiltIn.
    unsigned MinArgs, MaxArgs;
    TBuiltIn Fn;
    // Null means that Fn serves under both sets of rules.
    TBuiltIn SheetFn;   // under a spreadsheet's rules, where they differ
    // CallBuiltIn uses this under a spreadsheet's rules to refuse texts that spell no number. It
    // is false for SUM, AVG, MAX and MIN, so their texts are not refused there.
    bool Numbers;       // every argument is read as a number
};

// The position of an entry is the index that FindBuiltIn returns and the other functions take.
// Names must be in upper case, because the lookup raises the asked name to upper case before
// comparing.
const TBuiltInEntry BuiltIns[] = {
    {"PI", 0, 0, FnPi, nullptr, true},
    {"ABS", 1, 1, FnAbs, nullptr, true},
    {"POWER", 2, 2, FnPower, nullptr, true},
    {"CEILING", 1, 1, FnCeiling, SheetCeiling, true},
    {"COMBIN", 2, 2, FnCombin, SheetCombin, true},
    {"GCD", 1, Any, FnGcd, SheetGcd, true},
    {"LCM", 1, Any, FnLcm, SheetLcm, true},
    {"INT", 1, 1, FnInt, nullptr, true},
    {"FRAC", 1, 1, FnFrac, nullptr, true},
    {"FACT", 1, 1, FnFact, SheetFact, true},
    {"FACTDOUBLE", 1, 1, FnFactDouble, SheetFactDouble, true},
    {"LOG", 1, 2, FnLog, SheetLog, true},
    {"LOG10", 1, 1, FnLog10, Positive<Log10L>, true},
    {"MOD", 2, 2, FnMod, nullptr, true},
    {"RAND", 1, 1, FnRand, SheetRand, true},
    {"RANDBETWEEN", 2, 2, FnRandBetween, nullptr, true},
    {"MAX", 1, Any, FnMax, nullptr, false},
    {"MIN", 1, Any, FnMin, nullptr, false},
    {"RADIANS", 1, 1, FnRadians, nullptr, true},
    {"DEGREES", 1, 1, FnDegrees, nullptr, true},
    {"FLOOR", 1, 1, FnFloor, SheetFloor, true},
    {"TAN", 1, 1, FnTan, nullptr, true},
    {"TANH", 1, 1, FnTanh, nullptr, true},
    {"ATAN", 1, 1, FnAtan, nullptr, true},
    {"ATAN2", 2, 2, FnAtan2, SheetAtan2, true},
    {"ATANH", 1, 1, FnAtanh, SheetAtanh, true},
    {"COS", 1, 1, FnCos, Finite<Cos>, true},
    {"EXP", 1, 1, FnExp, Finite<Exp>, true},
    {"LN", 1, 1, FnLn, Positive<LnL>, true},
    {"ROUND", 1, 2, FnRound, SheetRound, true},
    {"SIN", 1, 1, FnSin, Finite<Sin>, true},
    {"SQRT", 1, 1, FnSqrt, SheetSqrt, true},
    {"SQR", 1, 1, FnSqr, nullptr, true},
    {"TRUNC", 1, 2, FnTrunc, SheetTrunc, true},
    {"ASIN", 1, 1, FnAsin, Within<Asin, -1, 1>, true},
    {"ACOS", 1, 1, FnAcos, Within<Acos, -1, 1>, true},
    {"COSH", 1, 1, FnCosh, Finite<Cosh>, true},
    {"ACOSH", 1, 1, FnAcosh, SheetAcosh, true},
    {"SINH", 1, 1, FnSinh, Finite<Sinh>, true},
    {"ASINH", 1, 1, FnAsinh, nullptr, true},
    {"SUM", 1, Any, FnSum, nullptr, false},
    {"AVG", 1, Any, FnAvg, nullptr, false},
    {"CONCATENATE", 1, Any, FnConcatenate, nullptr, false},
    {"LEN", 1, 1, FnLen, nullptr, false},
    {"LENGTH", 1, 1, FnLen, nullptr, false},
    {"POS", 2, 3, FnPos, nullptr, false},
    {"FIND", 2, 3, FnPos, nullptr, false},
    {"SEARCH", 2, 3, FnSearch, nullptr, false},
    {"LEFT", 2, 2, FnLeft, SheetLeft, false},
    {"RIGHT", 2, 2, FnRight, SheetRight, false},
    {"MID", 3, 3, FnMid, SheetMid, false},
    {"COPY", 3, 3, FnMid, SheetMid, false},
    {"LOWER", 1, 1, FnLower, nullptr, false},
    {"UPPER", 1, 1, FnUpper, nullptr, false},
    {"TEXT", 1, 1, FnText, nullptr, false},
    {"FLOATTOSTR", 1, 1, FnText, nullptr, false},
    {"INTTOSTR", 1, 1, FnIntToStr, nullptr, false},
    {"TRIM", 1, 1, FnTrim, nullptr, false},
    {"VALUE", 1, 1, FnValue, SheetValue, false},
    {"STRTOFLOAT", 1, 1, FnValue, SheetValue, false},
    {"STRTOINT", 1, 1, FnStrToInt, SheetStrToInt, false},
};

static_assert(std::size(BuiltIns) == 61);

}  // namespace

int FindBuiltIn(std::string_view Name) {
    // The map is built at the first call and not changed afterwards. An unknown name gives -1,
    // which the functions taking an index do not check for.
    static const std::unordered_map<std::string, int> Index = [] {
        std::unordered_map<std::string, int> m;
        for (size_t i = 0; i < std::size(BuiltIns); ++i) m.emplace(BuiltIns[i].Name, static_cast<int>(i));
        return m;
    }();
    auto it = Index.find(UpperCase(Name));
    return it == Index.end() ? -1 : it->second;
}

unsigned BuiltInMinArgs(int Index) { return BuiltIns[Index].MinArgs; }
unsigned BuiltInMaxArgs(int Index) { return BuiltIns[Index].MaxArgs; }

TBuiltInKind BuiltInKind(int Index) {
    const TBuiltIn f = BuiltIns[Index].Fn;
    // The kind is told by the function pointer and not the name, so a second name for the same
    // function would get the same kind.
    return f == FnSum ? bkSum : f == FnAvg ? bkAvg : f == FnMax ? bkMax : f == FnMin ? bkMin : bkOther;
}

void CallBuiltIn(int Index, const TVariantArray& Args, Variant& Value, bool SheetRules) {
    const TBuiltInEntry& e = BuiltIns[Index];
    if (!SheetRules) {
        // Under the component's own rules, exceptions from the function reach the caller
        // unchanged, and an infinite result is returned as it is.
        e.Fn(Args, Value);
        return;
    }
    // Builds the exception without throwing it; an empty argument selects the message about a
    // number too large to hold.
    auto fail = [&](TFormulaErrorKind Kind, const WideString& Argument) {
        const WideString name = AnsiToWide(e.Name);
        return EFunctionDomain(Kind, Argument.empty() ? u"Function \"" + name + u"\" gives a number too large to hold."
                                                      : u"Function \"" + name + u"\" is not defined for " + Argument + u".");
    };
    try {
        // Texts are refused before the function runs, since it would count them as 0 and return a
        // plausible number.
        if (e.Numbers)
            for (const Variant& a : Args)
                if (NoNumber(a)) OutsideText(a);
        (e.SheetFn ? e.SheetFn : e.Fn)(Args, Value);
    } catch (const TOutside& o) {
        throw fail(o.Kind, o.Argument);
    } catch (const EOverflow&) {
        throw fail(fekNum, WideString());
    } catch (const EInvalidOp&) {
        // With a single argument the message can show its value; with more it is not known which
        // one was at fault.
        throw fail(fekNum, Args.size() == 1 ? FloatToStr(X(Args, 0)) : u"these arguments");
    }
    // Catches results that became infinite or NaN without an exception, for example the product in
    // SheetFactDouble.
    if (Value.Type() == varDouble && !std::isfinite(Value.DoubleValue())) throw fail(fekNum, WideString());
}

TArgumentUse BuiltInArgumentUse(int Index) {
    // Optional arguments (a logarithm's base, a search's start, a rounding's digits) are read.
    const unsigned most = BuiltIns[Index].MaxArgs;
    // Without a spreadsheet's rules a call may carry more arguments than the maximum, so the bound
    // comes from the table and not from the call.
    return most == Any ? TArgumentUse{} : TArgumentUse{most};
}

// Tells how many copies of a run of equal arguments are enough for the same result; SIZE_MAX means
// that every copy counts, as in a sum.
size_t BuiltInRunCopies(int Index, const Variant& Item) {
    const TBuiltIn f = BuiltIns[Index].Fn;
    // A repeated value leaves a common divisor or multiple as it is; LCM reads its first
    // argument apart from the others, so two copies keep both roles.
    if (f == FnGcd || f == FnLcm) return 2;
    // An empty text adds nothing to the joined one, so a single copy stands for the whole run.
    if (f == FnConcatenate && WideOf(Item).empty()) return 1;
    return SIZE_MAX;
}

bool EvaluateBuiltIn(const AnsiString& Name, const TVariantArray& Args, Variant& Value, bool SheetRules) {
    const int i = FindBuiltIn(Name);
    // An unknown name or a wrong count returns false and leaves Value untouched. Too many
    // arguments are refused just under a spreadsheet's rules; failures inside the function come as
    // exceptions and not as false.
    if (i < 0 || Args.size() < BuiltIns[i].MinArgs || (SheetRules && Args.size() > BuiltIns[i].MaxArgs)) return false;
    CallBuiltIn(i, Args, Value, SheetRules);
    return true;
}

}  // namespace tarvex
