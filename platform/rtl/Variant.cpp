#include "Variant.h"

#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "DateTime.h"
#include "Exceptions.h"
#include "FloatText.h"
#include "NumberText.h"
#include "Strings.h"

namespace tarvex {

// The block behind an array variant. Exactly one Variant owns it through FArray: CopyFrom
// duplicates it, MoveFrom hands it over and Reset deletes it.
struct Variant::TVarArray {
    // Index of the first element; callers' indexes are offset by it, so with Low 1, index 1 is
    // Items[0].
    int Low = 0;
    std::vector<Variant> Items;
};

namespace {

// Arrays larger than this are a corrupt count, not data.
constexpr Int64 kMaxArrayLength = Int64(1) << 24;

// The array flag is tested first because an array's kind is varArray combined with varVariant,
// which matches none of the cases.
const char16_t* TypeName(TVarType t) {
    if (t & varArray) return u"Array";
    switch (t) {
        case varEmpty: return u"Empty";
        case varNull: return u"Null";
        case varInteger: return u"Integer";
        case varDouble: return u"Double";
        case varCurrency: return u"Currency";
        case varDate: return u"Date";
        case varOleStr: return u"OleStr";
        case varBoolean: return u"Boolean";
        case varInt64: return u"Int64";
        case varString: return u"String";
        default: return u"Unknown";
    }
}

// Being noreturn, it can end a switch branch in a function that returns a value, and no control
// falls through into the next case.
[[noreturn]] void CastError(TVarType from, TVarType to) {
    WideString msg = u"Could not convert variant of type (";
    msg += TypeName(from);
    msg += u") into type (";
    msg += TypeName(to);
    msg += u")";
    throw EVariantError(msg);
}

// For a value that was readable as a number but lies outside the target's range; a value that
// cannot be read at all goes to CastError.
[[noreturn]] void OverflowError(TVarType from, TVarType to) {
    WideString msg = u"Overflow while converting variant of type (";
    msg += TypeName(from);
    msg += u") into type (";
    msg += TypeName(to);
    msg += u")";
    throw EVariantError(msg);
}

[[noreturn]] void InvalidOperation() { throw EVariantError("Invalid variant operation"); }

bool IsText(TVarType t) { return t == varOleStr || t == varString; }

// Nearest integer, halves to even; false when out of Int64 or not a number.
bool RoundToInt64(double v, Int64& out) {
    // The test is written as a negated range so that NaN, for which every comparison is false, is
    // rejected too. The upper bound is 2^63, one more than the largest Int64, and is therefore
    // excluded; the lower bound, -2^63, is itself valid.
    if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0)) return false;
    double f = std::floor(v);
    double diff = v - f;
    // f is the floor, so diff lies between 0 and 1 for negative values as well, and a tie goes up
    // only when f is odd. 2.5 has floor 2 and stays 2; 3.5 has floor 3 and becomes 4; -2.5 has
    // floor -3 and becomes -2.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(f, 2.0) != 0.0)) f += 1.0;
    if (!(f >= -9223372036854775808.0 && f < 9223372036854775808.0)) return false;
    out = static_cast<Int64>(f);
    return true;
}

// Rounds a raw currency to whole units, halves to even, in integers only, so no precision is lost
// through a double. Division truncates toward zero, so the remainder carries the sign of raw. For
// 2.5 units, q is 2 and twice equals Scale, and the even q stays; for -3.5 units, q is -3, odd,
// and becomes -4.
Int64 CurrencyToInt64(Int64 raw) {
    Int64 q = raw / Currency::Scale, r = raw % Currency::Scale;
    Int64 twice = r < 0 ? -2 * r : 2 * r;
    // The direction comes from raw and not from q, since q is 0 for an amount such as -0.7 units,
    // which must become -1.
    if (twice > Currency::Scale || (twice == Currency::Scale && (q & 1) != 0)) q += raw < 0 ? -1 : 1;
    return q;
}

}  // namespace

// Operations that need the representation.
struct TVariantOps {
    // The text of a text variant; Empty counts as the empty text.
    static WideString Text(const Variant& v) {
        if (v.FType == varOleStr) return v.FWide;
        if (v.FType == varString) return AnsiToWide(v.FAnsi);
        return WideString();
    }

    // A text read as a number for arithmetic and conversion: Int64 when it is an integer,
    // otherwise Double.
    static Variant TextToNumber(const Variant& v, TVarType target) {
        WideString s = Text(v);
        Int64 i;
        // The integer reading is tried first to keep every digit: 9007199254740993 is exact as an
        // Int64 but would become 9007199254740992 as a Double.
        if (TryStrToInt64(s, i)) return Variant(static_cast<long long>(i));
        double d;
        if (TryStrToFloat(s, d)) return Variant(d);
        CastError(v.FType, target);
    }

    // Shared by the integer conversions and AsCurrency. target serves only the error message; the
    // range checked here is that of Int64, and a narrower caller such as AsInteger checks its own.
    // Null and arrays reach the default branch and raise.
    static Int64 ToInt64(const Variant& v, TVarType target) {
        switch (v.FType) {
            case varEmpty: return 0;
            case varInteger:
            case varInt64: return v.FInt;
            // A Boolean is stored as 0 or 1 but counts as -1 when true, so FInt must not be
            // returned as it is.
            case varBoolean: return v.FInt ? -1 : 0;
            case varCurrency: return CurrencyToInt64(v.FInt);
            case varDouble:
            case varDate: {
                Int64 r;
                if (!RoundToInt64(v.FDouble, r)) OverflowError(v.FType, target);
                return r;
            }
            case varOleStr:
            case varString: {
                Variant n = TextToNumber(v, target);
                if (n.FType == varDouble) {
                    Int64 r;
                    // The error names v's kind, the text the caller passed, and not the Double
                    // that n holds in between.
                    if (!RoundToInt64(n.FDouble, r)) OverflowError(v.FType, target);
                    return r;
                }
                return n.FInt;
            }
            default: CastError(v.FType, target);
        }
    }

    // The floating counterpart of ToInt64, with the same use of target. An Int64 beyond 2^53 may
    // lose its low digits here, which is why Arith and Compare keep integer pairs away from this
    // path.
    static double ToDouble(const Variant& v, TVarType target) {
        switch (v.FType) {
            case varEmpty: return 0.0;
            case varInteger:
            case varInt64: return static_cast<double>(v.FInt);
            case varBoolean: return v.FInt ? -1.0 : 0.0;
            case varCurrency: return Currency::FromRaw(v.FInt).ToDouble();
            case varDouble:
            case varDate: return v.FDouble;
            case varOleStr:
            case varString: {
                double d;
                if (!TryStrToFloat(Text(v), d)) CastError(v.FType, target);
                return d;
            }
            default: CastError(v.FType, target);
        }
    }

    // Operand of arithmetic: Null, or one of Integer, Int64, Currency, Double, Date.
    static Variant Numeric(const Variant& v) {
        switch (v.FType) {
            case varNull:
            case varInteger:
            case varInt64:
            case varCurrency:
            case varDouble:
            case varDate: return v;
            case varEmpty: return Variant(0);
            case varBoolean: return Variant(v.FInt ? -1 : 0);
            case varOleStr:
            // A text becomes a Double even when it spells an integer, so "2" + 3 gives the Double
            // 5, not an Integer.
            case varString: return Variant(ToDouble(v, varDouble));
            default: InvalidOperation();
        }
    }

    static bool IsInt(const Variant& v) { return v.FType == varInteger || v.FType == varInt64; }
    static bool IsFloat(const Variant& v) { return v.FType == varDouble || v.FType == varDate; }

    // A result that is not finite is an error only when both operands were finite. An infinity or
    // NaN that was already in an operand passes through to the result.
    static Variant CheckedDouble(double r, double a, double b, bool dateResult) {
        if (!std::isfinite(r) && std::isfinite(a) && std::isfinite(b)) {
            if (std::isnan(r)) throw EInvalidOp("Invalid floating point operation");
            throw EOverflow("Floating point overflow");
        }
        return dateResult ? Variant::FromDateTime(r) : Variant(r);
    }

    // op is one of '+', '-', '*' and '/'. The order of the tests matters: an array raises even
    // against Null, and Null wins over concatenation, so Null + "a" is Null and not "a".
    static Variant Arith(char op, const Variant& l, const Variant& r) {
        if (VarIsArray(l) || VarIsArray(r)) InvalidOperation();
        if (l.FType == varNull || r.FType == varNull) return Null();
        // At least one side must be a text and the other a text or Empty. Empty + Empty fails the
        // first condition and goes on to the numbers, giving the Integer 0.
        if (op == '+' && (IsText(l.FType) || IsText(r.FType)) &&
            (IsText(l.FType) || l.FType == varEmpty) && (IsText(r.FType) || r.FType == varEmpty)) {
            if (l.FType == varOleStr || r.FType == varOleStr) return Variant(Text(l) + Text(r));
            // Two narrow texts, or a narrow text and Empty, are joined as bytes without a trip
            // through UTF-16, and the result stays narrow.
            const AnsiString empty;
            return Variant((l.FType == varString ? l.FAnsi : empty) + (r.FType == varString ? r.FAnsi : empty));
        }
        Variant a = Numeric(l), b = Numeric(r);
        // Division of two integers belongs here, so 7 / 2 gives 3.5. A Currency operand keeps a
        // division out of this branch unless the other side is a Double or Date.
        if (IsFloat(a) || IsFloat(b) || (op == '/' && a.FType != varCurrency && b.FType != varCurrency)) {
            double x = ToDouble(a, varDouble), y = ToDouble(b, varDouble), z;
            // The result is a Date when exactly one side is: a Date plus 1 is the next day as a
            // Date, while the difference of two Dates is a plain Double number of days.
            bool date = (op == '+' || op == '-') && ((a.FType == varDate) != (b.FType == varDate));
            switch (op) {
                case '+': z = x + y; break;
                case '-': z = x - y; break;
                case '*': z = x * y; break;
                default:
                    // The divisor is tested before dividing, because IEEE division by zero would
                    // quietly give an infinity or NaN. CheckedDouble would then see finite
                    // operands and could not report a zero divisor as such.
                    if (y == 0.0) {
                        if (x == 0.0 || std::isnan(x)) throw EInvalidOp("Invalid floating point operation");
                        throw EZeroDivide("Floating point division by zero");
                    }
                    z = x / y;
                    break;
            }
            return CheckedDouble(z, x, y, date);
        }
        // No Double or Date is left at this point, so each operand is a Currency or an integer.
        // FInt holds a raw scaled amount in the first case and whole units in the second, hence
        // the two ways of building x and y.
        if (a.FType == varCurrency || b.FType == varCurrency) {
            Currency x = a.FType == varCurrency ? Currency::FromRaw(a.FInt) : Currency(a.FInt);
            Currency y = b.FType == varCurrency ? Currency::FromRaw(b.FInt) : Currency(b.FInt);
            switch (op) {
                case '+': return Variant(x + y);
                case '-': return Variant(x - y);
                case '*': return Variant(x * y);
                default: return Variant(x / y);
            }
        }
        // Two integers: the result stays an integer of the wider kind while it fits.
        Int64 x = a.FInt, y = b.FInt, z;
        // Only '+', '-' and '*' arrive here, since division of two integers was handled as Double
        // above. The builtins report overflow of Int64 without the undefined behaviour of a plain
        // signed operation.
        bool overflow;
        switch (op) {
            case '+': overflow = __builtin_add_overflow(x, y, &z); break;
            case '-': overflow = __builtin_sub_overflow(x, y, &z); break;
            default: overflow = __builtin_mul_overflow(x, y, &z); break;
        }
        bool wide = a.FType == varInt64 || b.FType == varInt64;
        // Two Integers 2000000000 + 2000000000 make 4000000000, which is beyond INT32_MAX, so the
        // result is a Double. If either operand is an Int64, wide is true and the same sum stays
        // an Int64.
        if (!overflow && (wide || (z >= INT32_MIN && z <= INT32_MAX)))
            return wide ? Variant(static_cast<long long>(z)) : Variant(static_cast<int>(z));
        // The sum is computed again from x and y because z holds a wrapped value when the Int64
        // operation overflowed.
        double dx = static_cast<double>(x), dy = static_cast<double>(y);
        return Variant(op == '+' ? dx + dy : op == '-' ? dx - dy : dx * dy);
    }

    // Numeric runs first, so the negation of True is the Integer 1, that of Empty is 0, and that
    // of a text is a Double.
    static Variant Negate(const Variant& v) {
        if (VarIsArray(v)) InvalidOperation();
        Variant a = Numeric(v);
        switch (a.FType) {
            case varNull: return a;
            case varInteger:
                // The smallest Integer has no positive counterpart in 32 bits, so its negation
                // moves to Double. The smallest Int64 is treated alike below, where negating it as
                // an integer would be undefined.
                if (a.FInt == INT32_MIN) return Variant(2147483648.0);
                return Variant(static_cast<int>(-a.FInt));
            case varInt64:
                if (a.FInt == std::numeric_limits<Int64>::min()) return Variant(9223372036854775808.0);
                return Variant(static_cast<long long>(-a.FInt));
            case varCurrency: return Variant(-Currency::FromRaw(a.FInt));
            case varDate: return Variant::FromDateTime(-a.FDouble);
            default: return Variant(-a.FDouble);
        }
    }

    // Two texts, or a text and an empty value, compare as texts.
    static bool AreTexts(const Variant& l, const Variant& r) {
        // Empty counts as a text only beside a text. Two Empty values are therefore not texts and
        // compare as the number 0 on both sides, which makes them equal.
        const bool lt = IsText(l.FType) || (l.FType == varEmpty && IsText(r.FType));
        const bool rt = IsText(r.FType) || (r.FType == varEmpty && IsText(l.FType));
        return lt && rt;
    }

    // -1, 0, 1, or 2 when unordered (NaN).
    static int Compare(const Variant& l, const Variant& r) {
        if (VarIsArray(l) || VarIsArray(r)) InvalidOperation();
        bool ln = l.FType == varNull, rn = r.FType == varNull;
        if (ln || rn) return ln && rn ? 0 : ln ? -1 : 1;
        if (AreTexts(l, r)) {
            WideString a = Text(l), b = Text(r);
            int c = AnsiCompareStr(a, b);
            // Texts the collation treats as equal are still ordered by code units, so 0 comes out
            // only for identical texts. Equal relies on this for its shortcut.
            if (c == 0) c = CompareStr(a, b);
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        // A text beside a Boolean is read as a Boolean, so "true" equals True; through Numeric it
        // would be read as a number instead. True counts as -1 and so orders below False, as it
        // does between two Booleans.
        if ((IsText(l.FType) && r.FType == varBoolean) || (l.FType == varBoolean && IsText(r.FType))) {
            int a = l.AsBoolean() ? -1 : 0, b = r.AsBoolean() ? -1 : 0;
            return a < b ? -1 : a > b ? 1 : 0;
        }
        Variant a = Numeric(l), b = Numeric(r);
        // Integers are compared as Int64, because as Doubles two different values beyond 2^53
        // could come out equal.
        if (IsInt(a) && IsInt(b)) return a.FInt < b.FInt ? -1 : a.FInt > b.FInt ? 1 : 0;
        if ((a.FType == varCurrency || IsInt(a)) && (b.FType == varCurrency || IsInt(b))) {
            // An integer too large for a currency is beyond every currency.
            auto raw = [](const Variant& v, __int128& out) {
                out = v.FType == varCurrency ? static_cast<__int128>(v.FInt)
                                             : static_cast<__int128>(v.FInt) * Currency::Scale;
            };
            // Both sides are brought to raw currency units in 128 bits, where an Int64 times Scale
            // cannot overflow.
            __int128 x, y;
            raw(a, x);
            raw(b, y);
            return x < y ? -1 : x > y ? 1 : 0;
        }
        double x = ToDouble(a, varDouble), y = ToDouble(b, varDouble);
        // When one side is NaN all three comparisons are false and the result is 2, which each
        // operator then treats as not satisfied.
        return x < y ? -1 : x > y ? 1 : x == y ? 0 : 2;
    }

    // Compare(l, r) == 0. Texts tie in the collation only to be ordered by their code units,
    // so two texts are equal when they are the same text: no collation is needed.
    static bool Equal(const Variant& l, const Variant& r) {
        if (AreTexts(l, r)) return Text(l) == Text(r);
        return Compare(l, r) == 0;
    }
};

// --- Construction and lifetime --------------------------------------------------------

Variant::Variant(unsigned V) noexcept : FType(V <= INT32_MAX ? varInteger : varInt64), FInt(V) {}
// A long is held as Int64 whatever its size, so Variant(5L) and Variant(5) differ in kind, and
// arithmetic with the former gives an Int64 where the latter would give an Integer.
Variant::Variant(long V) noexcept : FType(varInt64), FInt(V) {}
Variant::Variant(long long V) noexcept : FType(varInt64), FInt(V) {}
Variant::Variant(unsigned long V) noexcept : Variant(static_cast<unsigned long long>(V)) {}
Variant::Variant(unsigned long long V) noexcept {
    if (V <= static_cast<unsigned long long>(std::numeric_limits<Int64>::max())) {
        FType = varInt64;
        FInt = static_cast<Int64>(V);
    } else {
        // Above the Int64 range only Double is left, and low digits may be lost: 2^64 - 1 is
        // stored as 2^64.
        FType = varDouble;
        FDouble = static_cast<double>(V);
    }
}

// The union does not construct its string members, so each text constructor builds its string in
// place with placement new. Reset must later destroy that same member, which it finds by FType.
Variant::Variant(char16_t V) : FType(varOleStr) { new (&FWide) WideString(1, V); }
// A null pointer gives an empty text, not the Empty kind, so Type() is still varOleStr.
Variant::Variant(const char16_t* V) : FType(varOleStr) { new (&FWide) WideString(V ? V : u""); }
Variant::Variant(std::u16string_view V) : FType(varOleStr) { new (&FWide) WideString(V); }
Variant::Variant(const WideString& V) : FType(varOleStr) { new (&FWide) WideString(V); }
Variant::Variant(WideString&& V) noexcept : FType(varOleStr) { new (&FWide) WideString(std::move(V)); }
Variant::Variant(char V) : FType(varString) { new (&FAnsi) AnsiString(1, V); }
Variant::Variant(const char* V) : FType(varString) { new (&FAnsi) AnsiString(V ? V : ""); }
Variant::Variant(std::string_view V) : FType(varString) { new (&FAnsi) AnsiString(V); }
Variant::Variant(const AnsiString& V) : FType(varString) { new (&FAnsi) AnsiString(V); }
Variant::Variant(AnsiString&& V) noexcept : FType(varString) { new (&FAnsi) AnsiString(std::move(V)); }


// Copying before Reset also allows the source to be an element of this variant's own array, as in
// v = v[0], where Reset frees the array the source lives in.
Variant& Variant::operator=(const Variant& Other) {
    if (this != &Other) {
        Variant copy(Other);  // the copy may throw; this stays intact
        Reset();
        MoveFrom(copy);
    }
    return *this;
}

Variant& Variant::operator=(Variant&& Other) noexcept {
    if (this != &Other) {
        Reset();
        MoveFrom(Other);
    }
    return *this;
}

// Destroys the live member by its kind. Deleting an array destroys its elements, which in turn
// release their own texts and nested arrays.
void Variant::Reset() noexcept {
    if (FType == varOleStr) FWide.~WideString();
    else if (FType == varString) FAnsi.~AnsiString();
    else if (FType & varArray) delete FArray;
    // Empty owns nothing, so a later Reset or the destructor does not free the same storage twice.
    FType = varEmpty;
    FInt = 0;
}

// Builds over the union without releasing anything, so this must own no text or array on entry. An
// array is copied in depth: the vector copies each Variant, nested arrays included, and the two
// values share no elements afterwards.
void Variant::CopyFrom(const Variant& o) {
    if (o.FType == varOleStr) new (&FWide) WideString(o.FWide);
    else if (o.FType == varString) new (&FAnsi) AnsiString(o.FAnsi);
    else if (o.FType & varArray) FArray = new TVarArray(*o.FArray);
    else if (o.FType == varDouble || o.FType == varDate) FDouble = o.FDouble;
    else FInt = o.FInt;
    // The kind is set last, after the allocations that may throw, so FType does not claim a member
    // that was never built.
    FType = o.FType;
}

// Like CopyFrom, expects that this owns nothing, and leaves the source Empty.
void Variant::MoveFrom(Variant& o) noexcept {
    if (o.FType == varOleStr) new (&FWide) WideString(std::move(o.FWide));
    else if (o.FType == varString) new (&FAnsi) AnsiString(std::move(o.FAnsi));
    else if (o.FType & varArray) {
        FArray = o.FArray;
        // The pointer is cleared because o still has its array kind when o.Reset() runs below, and
        // that would delete the block just taken over.
        o.FArray = nullptr;
    } else if (o.FType == varDouble || o.FType == varDate) FDouble = o.FDouble;
    else FInt = o.FInt;
    FType = o.FType;
    o.Reset();
}

Variant Variant::FromDateTime(double Value) noexcept {
    Variant v(Value);
    // Only the kind changes: Date and Double share FDouble, so the stored value stays valid.
    v.FType = varDate;
    return v;
}

Variant Variant::MakeNull() noexcept {
    Variant v;
    v.FType = varNull;
    return v;
}

// --- Conversions ---------------------------------------------------------------------

Integer Variant::AsInteger() const {
    if (FType == varInteger) return static_cast<Integer>(FInt);
    // Goes through Int64 so that values of every other kind are rounded first and then held to the
    // 32-bit range. A Double of 2147483647.4 rounds to 2147483647 and passes; 2147483648.0 raises.
    Int64 v = TVariantOps::ToInt64(*this, varInteger);
    if (v < INT32_MIN || v > INT32_MAX) OverflowError(FType, varInteger);
    return static_cast<Integer>(v);
}

Int64 Variant::AsInt64() const { return TVariantOps::ToInt64(*this, varInt64); }

double Variant::AsDouble() const { return TVariantOps::ToDouble(*this, varDouble); }

Currency Variant::AsCurrency() const {
    switch (FType) {
        case varCurrency: return Currency::FromRaw(FInt);
        case varOleStr:
        case varString: {
            Currency c;
            if (!TryStrToCurr(TVariantOps::Text(*this), c)) CastError(FType, varCurrency);
            return c;
        }
        case varInteger:
        case varInt64:
        case varBoolean:
        case varEmpty: {
            Int64 v = TVariantOps::ToInt64(*this, varCurrency);
            // The limits are divided rather than v multiplied, so the check itself cannot overflow
            // and the product below is known to fit.
            if (v > std::numeric_limits<Int64>::max() / Currency::Scale ||
                v < std::numeric_limits<Int64>::min() / Currency::Scale)
                OverflowError(FType, varCurrency);
            return Currency::FromRaw(v * Currency::Scale);
        }
        default: {
            double d = TVariantOps::ToDouble(*this, varCurrency);
            if (!(std::fabs(d) < 922337203685477.0)) OverflowError(FType, varCurrency);
            return Currency(d);
        }
    }
}

bool Variant::AsBoolean() const {
    switch (FType) {
        case varBoolean: return FInt != 0;
        case varOleStr:
        case varString: {
            WideString s = Trim(TVariantOps::Text(*this));
            // The words are tried before a number, so "TRUE" gives true, "0" gives false and "2.5"
            // gives true. A text that is neither raises.
            if (SameText(s, u"True")) return true;
            if (SameText(s, u"False")) return false;
            double d;
            if (TryStrToFloat(s, d)) return d != 0.0;
            CastError(FType, varBoolean);
        }
        case varCurrency:
        case varInteger:
        // A Currency is tested on its raw value, so the smallest fraction of a unit is already
        // true without any rounding.
        case varInt64: return FInt != 0;
        case varDouble:
        case varDate: return FDouble != 0.0;
        case varEmpty: return false;
        default: CastError(FType, varBoolean);
    }
}

double Variant::AsDateTime() const {
    if (IsText(FType)) {
        TDateTime d;
        if (!TryStrToDateTime(TVariantOps::Text(*this), d)) CastError(FType, varDate);
        return d;
    }
    return TVariantOps::ToDouble(*this, varDate);
}

WideString Variant::AsWideString() const {
    switch (FType) {
        case varEmpty:
        case varNull: return WideString();
        case varInteger:
        case varInt64: return IntToStr(FInt);
        case varDouble: return FloatToStr(FDouble);
        case varCurrency: return CurrToStr(Currency::FromRaw(FInt));
        case varDate:
            // A date value that cannot be written raises EConvertError, which is turned into
            // EVariantError so that callers meet the same exception as for other failed
            // conversions.
            try {
                return DateTimeToStr(FDouble);
            } catch (const EConvertError&) {
                CastError(FType, varOleStr);
            }
        case varBoolean: return FInt ? u"True" : u"False";
        case varOleStr: return FWide;
        case varString: return AnsiToWide(FAnsi);
        default: CastError(FType, varOleStr);
    }
}

AnsiString Variant::AsAnsiString() const {
    // A narrow text is returned byte for byte; other kinds are formatted as wide text and then
    // converted to the code page.
    if (FType == varString) return FAnsi;
    return WideToAnsi(AsWideString());
}

// --- Arrays --------------------------------------------------------------------------

Variant VarArrayCreate(int Low, int High) {
    // Widened before subtracting, because the full int range has 2^32 elements and would overflow
    // an int. A length of 0 is allowed and comes from High = Low - 1.
    Int64 length = static_cast<Int64>(High) - Low + 1;
    if (length < 0 || length > kMaxArrayLength) throw EVariantError("Invalid variant array bounds");
    Variant v;
    v.FArray = new Variant::TVarArray;
    // The kind is set before resize, so if that allocation throws, v's destructor already knows it
    // owns the block and frees it.
    v.FType = varArray | varVariant;
    v.FArray->Low = Low;
    v.FArray->Items.resize(static_cast<size_t>(length));
    return v;
}

Variant VarArrayOf(std::initializer_list<Variant> Values) {
    // An empty list gives High = -1 and thus a valid array of no elements.
    Variant v = VarArrayCreate(0, static_cast<int>(Values.size()) - 1);
    int i = 0;
    for (const Variant& e : Values) v[i++] = e;
    return v;
}

int VarArrayLowBound(const Variant& V, int Dim) {
    if (!VarIsArray(V)) throw EVariantError("Variant is not an array");
    if (Dim != 1) throw EVariantError("Variant array dimension out of range");
    return V.FArray->Low;
}

// For an array of no elements the result is Low - 1, so a loop from the low to the high bound runs
// zero times.
int VarArrayHighBound(const Variant& V, int Dim) {
    if (!VarIsArray(V)) throw EVariantError("Variant is not an array");
    if (Dim != 1) throw EVariantError("Variant array dimension out of range");
    return V.FArray->Low + static_cast<int>(V.FArray->Items.size()) - 1;
}

// Reuses the bounds checks of the const version. Casting const away is sound because this object
// is not const here. The reference points into the array and dies when the variant is reset or
// assigned a new value.
Variant& Variant::operator[](int Index) {
    return const_cast<Variant&>(static_cast<const Variant&>(*this)[Index]);
}

const Variant& Variant::operator[](int Index) const {
    if (!VarIsArray(*this)) throw EVariantError("Variant is not an array");
    // The subtraction is done in Int64, as an extreme Index with a Low of opposite sign would
    // overflow an int and could pass the bounds check.
    Int64 i = static_cast<Int64>(Index) - FArray->Low;
    if (i < 0 || i >= static_cast<Int64>(FArray->Items.size()))
        throw EVariantError("Variant array index out of bounds");
    return FArray->Items[static_cast<size_t>(i)];
}

// --- Operators -----------------------------------------------------------------------

Variant operator+(const Variant& L, const Variant& R) { return TVariantOps::Arith('+', L, R); }
Variant operator-(const Variant& L, const Variant& R) { return TVariantOps::Arith('-', L, R); }
Variant operator*(const Variant& L, const Variant& R) { return TVariantOps::Arith('*', L, R); }
Variant operator/(const Variant& L, const Variant& R) { return TVariantOps::Arith('/', L, R); }
Variant Variant::operator-() const { return TVariantOps::Negate(*this); }

bool operator==(const Variant& L, const Variant& R) { return TVariantOps::Equal(L, R); }
// Compares with exactly -1, so an unordered result of 2 makes the test false.
bool operator<(const Variant& L, const Variant& R) { return TVariantOps::Compare(L, R) == -1; }
bool operator<=(const Variant& L, const Variant& R) {
    int c = TVariantOps::Compare(L, R);
    return c == -1 || c == 0;
}
bool operator>(const Variant& L, const Variant& R) { return TVariantOps::Compare(L, R) == 1; }
// Cannot be written as c >= 0 or as the negation of <, since either would make a comparison with
// NaN true.
bool operator>=(const Variant& L, const Variant& R) {
    int c = TVariantOps::Compare(L, R);
    return c == 1 || c == 0;
}

}  // namespace tarvex
