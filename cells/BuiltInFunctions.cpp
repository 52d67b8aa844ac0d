// The 61 built-in functions of the formula component.
#include <climits>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "BuiltInAggregates.h"
#include "ExpressionValues.h"
#include "FatExpression.h"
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
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return INT32_MAX;
    if (x <= -2147483648.0) return INT32_MIN;
    return static_cast<Integer>(x);
}

// Integer parts in 64 bits, held within the type.
Int64 Int64Of(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 9223372036854775807.0) return INT64_MAX;
    if (x <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<Int64>(x);
}

bool Outside(double x, double lo, double hi) { return !(x >= lo && x <= hi); }

std::mt19937_64& Random() {
    thread_local std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

// Ranged functions answer the integer 0 outside their range instead of failing.
template <double (*F)(double)>
void Ranged(const TArgs& A, Variant& V, double lo, double hi) {
    double x = X(A, 0);
    V = Outside(x, lo, hi) ? IntValue(0) : FloatValue(F(x));
}

UInt64 Gcd(UInt64 a, UInt64 b) {
    while (b != 0) {
        UInt64 t = a % b;
        a = b;
        b = t;
    }
    return a;
}

UInt64 Magnitude(Int64 v) { return v < 0 ? 0 - static_cast<UInt64>(v) : static_cast<UInt64>(v); }

// C(n, k) by the multiplicative rule over the smaller side: every partial product is itself
// a binomial coefficient, so the result is exact while it fits a double.
double Combin(Integer n, Integer k) {
    if (k < 0 || k > n) return 0;
    Int64 m = std::min<Int64>(k, static_cast<Int64>(n) - k);
    // C(n, m) >= C(2m, m), which leaves the double range well before m = 600.
    if (m > 600) return HUGE_VAL;
    double r = 1;
    for (Int64 i = 1; i <= m; ++i) r = r * static_cast<double>(n - m + i) / static_cast<double>(i);
    return std::round(r);
}

void FnPi(const TArgs&, Variant& V) { V = FloatValue(Pi); }
void FnAbs(const TArgs& A, Variant& V) { V = FloatValue(std::fabs(X(A, 0))); }
void FnPower(const TArgs& A, Variant& V) { V = FloatValue(Power(X(A, 0), X(A, 1))); }

void FnCeiling(const TArgs& A, Variant& V) {
    double x = X(A, 0);
    double c = std::ceil(x);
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
    for (size_t i = 1; i < A.size(); ++i) {
        later.push_back(Magnitude(Int64Of(X(A, i))));
        if (later.back() == 0) throw EDivByZero("Division by zero");
    }
    const double first = X(A, 0);
    if (!(std::fabs(first) >= 1)) {
        V = FloatValue(0.0);
        return;
    }
    if (later.empty()) {
        V = FloatValue(std::trunc(first));
        return;
    }
    // Exact in 128 bits; a multiple beyond even that is reported as infinite.
    unsigned __int128 l = Magnitude(Int64Of(first));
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
    Int64 a = Int64Of(X(A, 0)), b = Int64Of(X(A, 1));
    if (b == 0) throw EDivByZero("Division by zero");
    V = FloatValue(static_cast<double>(b == -1 ? 0 : a % b));
}

void FnRand(const TArgs& A, Variant& V) {
    Integer n = IntOf(X(A, 0) + 1);
    if (n <= 0) {
        V = IntValue(0);
        return;
    }
    V = IntValue(static_cast<Integer>(std::uniform_int_distribution<Integer>(0, n - 1)(Random())));
}

void FnRandBetween(const TArgs& A, Variant& V) {
    Integer a = IntOf(X(A, 0)), b = IntOf(X(A, 1));
    if (b < a) std::swap(a, b);
    V = IntValue(std::uniform_int_distribution<Integer>(a, b)(Random()));
}

// The numeric arguments of a built-in, for the aggregates.
auto EachArgument(const TArgs& A) {
    return [&A](auto&& Visit) {
        for (size_t i = 0; i < A.size(); ++i) Visit(X(A, i), 1);
    };
}

void FnMax(const TArgs& A, Variant& V) { V = AggregateOf(bkMax, A.size(), EachArgument(A)); }
void FnMin(const TArgs& A, Variant& V) { V = AggregateOf(bkMin, A.size(), EachArgument(A)); }

void FnRadians(const TArgs& A, Variant& V) { V = FloatValue(static_cast<long double>(X(A, 0)) * Pi / 180); }
void FnDegrees(const TArgs& A, Variant& V) { V = FloatValue(static_cast<long double>(X(A, 0)) * 180 / Pi); }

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
void FnSqrt(const TArgs& A, Variant& V) { Ranged<Sqrt>(A, V, 0, Inf); }
void FnSqr(const TArgs& A, Variant& V) { V = FloatValue(Sqr(X(A, 0))); }
void FnTrunc(const TArgs& A, Variant& V) { Ranged<Trunc>(A, V, -1e9, 1e9); }
void FnRound(const TArgs& A, Variant& V) { Ranged<RoundFn>(A, V, -1e9, 1e9); }

void FnAcosh(const TArgs& A, Variant& V) {
    double x = X(A, 0);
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
    V = IntValue(PosFrom(AnsiUpperCase(NarrowOf(A[0])), AnsiUpperCase(NarrowOf(A[1])), start));
}

// Copy with the language's rule for a start before the text: the count shrinks with it.
WideString CopyShrinking(const WideString& s, Int64 start, Int64 count) {
    if (start < 1) {
        count += start - 1;
        start = 1;
    }
    if (count <= 0 || start > static_cast<Int64>(s.size())) return WideString();
    return s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count));
}

void FnLeft(const TArgs& A, Variant& V) {
    V = WideValue(CopyShrinking(WideOf(A[0]), 1, ArgumentInteger(A[1])));
}

void FnRight(const TArgs& A, Variant& V) {
    WideString s = WideOf(A[0]);
    Int64 n = ArgumentInteger(A[1]);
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

void FnValue(const TArgs& A, Variant& V) { V = FloatValue(StrToFloatDef(NarrowOf(A[0]), 0)); }
void FnStrToInt(const TArgs& A, Variant& V) { V = IntValue(StrToIntDef(NarrowOf(A[0]), 0)); }

struct TBuiltInEntry {
    const char* Name;
    unsigned MinArgs;
    TBuiltIn Fn;
};

const TBuiltInEntry BuiltIns[] = {
    {"PI", 0, FnPi},           {"ABS", 1, FnAbs},
    {"POWER", 2, FnPower},     {"CEILING", 1, FnCeiling},
    {"COMBIN", 2, FnCombin},   {"GCD", 1, FnGcd},
    {"LCM", 1, FnLcm},         {"INT", 1, FnInt},
    {"FRAC", 1, FnFrac},       {"FACT", 1, FnFact},
    {"FACTDOUBLE", 1, FnFactDouble}, {"LOG", 1, FnLog},
    {"LOG10", 1, FnLog10},     {"MOD", 2, FnMod},
    {"RAND", 1, FnRand},       {"RANDBETWEEN", 2, FnRandBetween},
    {"MAX", 1, FnMax},         {"MIN", 1, FnMin},
    {"RADIANS", 1, FnRadians}, {"DEGREES", 1, FnDegrees},
    {"FLOOR", 1, FnFloor},     {"TAN", 1, FnTan},
    {"TANH", 1, FnTanh},       {"ATAN", 1, FnAtan},
    {"ATAN2", 2, FnAtan2},     {"ATANH", 1, FnAtanh},
    {"COS", 1, FnCos},         {"EXP", 1, FnExp},
    {"LN", 1, FnLn},           {"ROUND", 1, FnRound},
    {"SIN", 1, FnSin},         {"SQRT", 1, FnSqrt},
    {"SQR", 1, FnSqr},         {"TRUNC", 1, FnTrunc},
    {"ASIN", 1, FnAsin},       {"ACOS", 1, FnAcos},
    {"COSH", 1, FnCosh},       {"ACOSH", 1, FnAcosh},
    {"SINH", 1, FnSinh},       {"ASINH", 1, FnAsinh},
    {"SUM", 1, FnSum},         {"AVG", 1, FnAvg},
    {"CONCATENATE", 1, FnConcatenate},
    {"LEN", 1, FnLen},         {"LENGTH", 1, FnLen},
    {"POS", 2, FnPos},         {"FIND", 2, FnPos},
    {"SEARCH", 2, FnSearch},   {"LEFT", 2, FnLeft},
    {"RIGHT", 2, FnRight},     {"MID", 3, FnMid},
    {"COPY", 3, FnMid},        {"LOWER", 1, FnLower},
    {"UPPER", 1, FnUpper},     {"TEXT", 1, FnText},
    {"FLOATTOSTR", 1, FnText}, {"INTTOSTR", 1, FnIntToStr},
    {"TRIM", 1, FnTrim},       {"VALUE", 1, FnValue},
    {"STRTOFLOAT", 1, FnValue}, {"STRTOINT", 1, FnStrToInt},
};

static_assert(std::size(BuiltIns) == 61);

}  // namespace

int FindBuiltIn(std::string_view Name) {
    static const std::unordered_map<std::string, int> Index = [] {
        std::unordered_map<std::string, int> m;
        for (size_t i = 0; i < std::size(BuiltIns); ++i) m.emplace(BuiltIns[i].Name, static_cast<int>(i));
        return m;
    }();
    auto it = Index.find(UpperCase(Name));
    return it == Index.end() ? -1 : it->second;
}

unsigned BuiltInMinArgs(int Index) { return BuiltIns[Index].MinArgs; }

TBuiltInKind BuiltInKind(int Index) {
    const TBuiltIn f = BuiltIns[Index].Fn;
    return f == FnSum ? bkSum : f == FnAvg ? bkAvg : f == FnMax ? bkMax : f == FnMin ? bkMin : bkOther;
}

void CallBuiltIn(int Index, const TVariantArray& Args, Variant& Value) { BuiltIns[Index].Fn(Args, Value); }

TArgumentUse BuiltInArgumentUse(int Index) {
    const TBuiltIn f = BuiltIns[Index].Fn;
    if (f == FnGcd || f == FnLcm || f == FnConcatenate || BuiltInKind(Index) != bkOther) return {};
    if (f == FnLog) return {2};                  // the base is optional
    if (f == FnPos || f == FnSearch) return {3};  // so is the start
    return {BuiltIns[Index].MinArgs};
}

size_t BuiltInRunCopies(int Index, const Variant& Item) {
    const TBuiltIn f = BuiltIns[Index].Fn;
    // A repeated value leaves a common divisor or multiple as it is; LCM reads its first
    // argument apart from the others, so two copies keep both roles.
    if (f == FnGcd || f == FnLcm) return 2;
    if (f == FnConcatenate && WideOf(Item).empty()) return 1;
    return SIZE_MAX;
}

bool EvaluateBuiltIn(const AnsiString& Name, const TVariantArray& Args, Variant& Value) {
    const int i = FindBuiltIn(Name);
    if (i < 0 || Args.size() < BuiltIns[i].MinArgs) return false;
    BuiltIns[i].Fn(Args, Value);
    return true;
}

}  // namespace tarvex
