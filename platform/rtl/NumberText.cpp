/*
 * Converts text to integers, doubles and Currency values, and integers back to text. ParseInteger
 * reads decimal and hexadecimal integers; for the rest, ScanNumber splits the text into sign,
 * digits and exponent, which ScanToDouble or ParseCurrency then evaluates. The Try functions
 * return false on bad text, the StrTo functions raise EConvertError, and the Def functions return
 * the caller's default. Val and ReadTypedNumber go through ValImpl, which accepts only a point as
 * decimal separator, so typed text is first rewritten to that form. Narrow overloads widen their
 * text and share the same parsers.
 */
#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "Exceptions.h"
#include "FormatSettings.h"
#include "Strings.h"

namespace tarvex {

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Gives -1 for a character that is no hexadecimal digit; callers must test for it before shifting
// the value in.
int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

// Control characters count as blanks too, not just the space.
bool IsBlank(char16_t c) { return c <= u' '; }

std::u16string_view TrimView(std::u16string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Quotes the text as it was given, as in "'12x' is not a valid integer value".
[[noreturn]] void ConvertError(std::u16string_view s, const char16_t* what) {
    WideString msg = u"'";
    msg += s;
    msg += u"' is not a valid ";
    msg += what;
    throw EConvertError(msg);
}

// Integer text into Bits bits of two's complement (32 or 64).
bool ParseInteger(std::u16string_view s, int bits, Int64& out) {
    // Only leading spaces are skipped; a trailing one fails as a non-digit. out is written only
    // when the result is true.
    size_t i = 0, n = s.size();
    while (i < n && s[i] == u' ') ++i;
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    const UInt64 wordMax = bits == 64 ? std::numeric_limits<UInt64>::max() : 0xFFFFFFFFull;
    UInt64 v = 0;
    bool hex = false;
    if (i < n && s[i] == u'$') {
        hex = true;
        ++i;
    } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // Refuses text that ends before its first digit, such as an empty string, "-", "$" or "0x".
    if (i == n) return false;
    if (hex) {
        for (; i < n; ++i) {
            int h = HexValue(s[i]);
            // A word that already uses its top four bits has no room for another digit: for 32
            // bits v may be at most 0FFFFFFF before the shift. Leading zeros therefore do no harm,
            // however many there are.
            if (h < 0 || v > (wordMax >> 4)) return false;
            v = (v << 4) | static_cast<UInt64>(h);
        }
        // The digits fill the word; reinterpret as signed of that width.
        Int64 signedValue = bits == 64 ? static_cast<Int64>(v) : static_cast<Int64>(static_cast<int32_t>(static_cast<uint32_t>(v)));
        // The sign applies after the digits were read as two's complement: "$FFFFFFFF" is -1 in 32
        // bits, so "-$FFFFFFFF" is 1. The lowest value has no positive counterpart and is refused.
        if (negative) {
            if (signedValue == (bits == 64 ? std::numeric_limits<Int64>::min() : Int64(INT32_MIN)))
                return false;
            signedValue = -signedValue;
        }
        out = signedValue;
        return true;
    }
    // The negative range reaches one further: 2147483648 is allowed after a minus sign, 2147483647
    // without one.
    const UInt64 limit = (wordMax >> 1) + (negative ? 1 : 0);
    for (; i < n; ++i) {
        if (!IsDigit(s[i])) return false;
        unsigned d = s[i] - u'0';
        // Tests v * 10 + d against the limit without computing it, since the product could
        // overflow. With limit 2147483647 and v 214748364, the digit 7 passes and 8 is refused.
        if (v > (limit - d) / 10) return false;
        v = v * 10 + d;
    }
    // Negating while still unsigned keeps the lowest value from overflowing.
    out = negative ? static_cast<Int64>(0 - v) : static_cast<Int64>(v);
    return true;
}

// A float's syntax. Returns the index of the first character that does not fit (s.size()
// when everything fits); Complete tells whether the text so far is a whole number.
struct TNumberScan {
    bool Negative = false;
    // These are views into the scanned text, which must outlive the scan.
    std::u16string_view Int, Frac;   // the mantissa's digits before and after the decimal point
    long Exp = 0;                    // clamped to +-1e6
    size_t Stop = 0;
    bool Complete = false;

    size_t DigitCount() const { return Int.size() + Frac.size(); }
    // Numbers the digits across both parts as if the point were not there: in "12.5", digit 2 is
    // '5'.
    char Digit(size_t I) const { return static_cast<char>(I < Int.size() ? Int[I] : Frac[I - Int.size()]); }
    std::string Digits() const {
        std::string d;
        d.reserve(DigitCount());
        for (size_t i = 0; i < DigitCount(); ++i) d += Digit(i);
        return d;
    }
};

// Starts at i, but Stop counts from the start of s, so that callers can compare it with s.size().
// Text left over after a valid number is not an error here; each caller checks for it. Either side
// of the separator may lack digits, as in "5." and ".5", but not both.
TNumberScan ScanNumber(std::u16string_view s, size_t i, char16_t decSep) {
    TNumberScan r;
    size_t n = s.size();
    if (i < n && (s[i] == u'+' || s[i] == u'-')) r.Negative = s[i++] == u'-';
    size_t from = i;
    while (i < n && IsDigit(s[i])) ++i;
    r.Int = s.substr(from, i - from);
    if (i < n && s[i] == decSep) {
        from = ++i;
        while (i < n && IsDigit(s[i])) ++i;
        r.Frac = s.substr(from, i - from);
    }
    if (r.DigitCount() == 0) {
        r.Stop = i;
        return r;
    }
    if (i < n && (s[i] == u'E' || s[i] == u'e')) {
        ++i;
        bool expNeg = false;
        if (i < n && (s[i] == u'+' || s[i] == u'-')) expNeg = s[i++] == u'-';
        // An exponent mark needs at least one digit: "1E" and "1E+" stop at their end and stay
        // incomplete.
        if (i == n || !IsDigit(s[i])) {
            r.Stop = i;
            return r;
        }
        long e = 0;
        while (i < n && IsDigit(s[i])) {
            // Once e has reached 1000000, further digits are passed over but not added, so an
            // exponent of any length cannot overflow.
            if (e < 1000000) e = e * 10 + (s[i] - u'0');
            ++i;
        }
        r.Exp = expNeg ? -e : e;
    }
    r.Stop = i;
    r.Complete = true;
    return r;
}

// Underflow is no failure: a value too small for a double comes back as frOk with 0.
enum TFloatResult { frOk, frOverflow };

TFloatResult ScanToDouble(const TNumberScan& r, double& out) {
    // Leading zeros and the decimal magnitude decide overflow against underflow.
    const size_t n = r.DigitCount();
    size_t first = 0;
    while (first < n && r.Digit(first) == '0') ++first;
    if (first == n) {
        out = 0.0;
        return frOk;
    }
    // Trailing zeros are dropped to keep M short. The loop needs no lower bound, because the digit
    // at first is not zero.
    size_t last = n;
    while (r.Digit(last - 1) == '0') --last;
    // The value is M * 10^E for the digits M from first to last. An M of at most 2^53 and a
    // power of ten of at most 10^22 are both exact doubles, so one multiplication or division
    // rounds the value correctly, as the general conversion below would.
    const long e10 = r.Exp + static_cast<long>(r.Int.size()) - static_cast<long>(last);
    // For "12.50" the digits 1250 lose their zero, last is 3 and e10 is 0 + 2 - 3 = -1, so M is
    // 125 and the value 125 / 10. Sixteen digits always fit in the 64 bits of m, though they may
    // still exceed 2^53, which is tested next.
    if (last - first <= 16 && e10 >= -22 && e10 <= 22) {
        uint64_t m = 0;
        for (size_t i = first; i < last; ++i) m = m * 10 + static_cast<unsigned>(r.Digit(i) - '0');
        if (m <= (uint64_t(1) << 53)) {
            static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
            double v = static_cast<double>(m);
            // Negative powers divide, because 10 is an exact double and 0.1 is not; multiplying by
            // 0.1 would round twice.
            v = e10 >= 0 ? v * kPowers[e10] : v / kPowers[-e10];
            out = r.Negative ? -v : v;
            return frOk;
        }
    }
    // The number is rebuilt as digits and exponent without a decimal point, so the separator in
    // use does not matter to from_chars.
    std::string text;
    text.reserve(last - first + 24);
    if (r.Negative) text += '-';
    for (size_t i = first; i < last; ++i) text += r.Digit(i);
    text += 'e';
    text += std::to_string(e10);
    double v = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars reports too large and too small alike, so the position of the first non-zero
        // digit decides. "1E400" gives 1 - 0 + 400 = 401, an overflow; "1E-400" gives -399 and
        // reads as 0.
        long magnitude = static_cast<long>(r.Int.size()) - static_cast<long>(first) + r.Exp;
        if (magnitude > 0) return frOverflow;
        out = 0.0;
        return frOk;
    }
    if (res.ec != std::errc() || !std::isfinite(v)) return frOverflow;
    out = v;
    return frOk;
}

bool ParseFloat(std::u16string_view s, double& out) {
    std::u16string_view t = TrimView(s);
    TNumberScan r = ScanNumber(t, 0, DecimalSeparator);
    // The whole trimmed text must be a number; anything left over fails it.
    if (!r.Complete || r.Stop != t.size()) return false;
    return ScanToDouble(r, out) == frOk;
}

// Works on the decimal digits as an integer count of ten-thousandths, never through a double, so
// amounts such as 0.1 stay exact.
bool ParseCurrency(std::u16string_view s, Currency& out) {
    std::u16string_view t = TrimView(s);
    TNumberScan r = ScanNumber(t, 0, DecimalSeparator);
    if (!r.Complete || r.Stop != t.size()) return false;
    const std::string all = r.Digits();
    size_t first = all.find_first_not_of('0');
    // Without a non-zero digit there is nothing to scale, and substr below would throw for npos.
    if (first == std::string::npos) {
        out = Currency();
        return true;
    }
    std::string digits = all.substr(first);
    long intDigits = static_cast<long>(r.Int.size()) - static_cast<long>(first);
    long n = static_cast<long>(digits.size());
    // value * 10^4 = digits * 10^k
    long k = intDigits - n + r.Exp + 4;
    long whole = n + k;  // digits of the scaled integer part
    // Nineteen digits always fit in a UInt64, so the loop cannot overflow; the exact signed range
    // is checked after rounding.
    if (whole > 19) return false;
    UInt64 v = 0;
    // Positions beyond the given digits count as zeros: "12.3" has digits 123 and whole 6, which
    // gives 123000.
    for (long i = 0; i < whole; ++i) v = v * 10 + (i < n ? digits[i] - '0' : 0);
    if (whole < n) {
        // Round half to even on the digits that fall below a ten-thousandth.
        long restStart = whole < 0 ? 0 : whole;
        bool up;
        // Here the scaled value is below 0.1, so it rounds to zero whatever its digits are.
        if (whole < 0) {
            up = false;
        } else {
            char d = digits[restStart];
            bool tail = digits.find_first_not_of('0', restStart + 1) != std::string::npos;
            // "12.34565" leaves v at 123456 with a lone 5 behind it and stays, as v is even;
            // "12.34575" leaves 123457, which is odd, and becomes 123458.
            up = d > '5' || (d == '5' && (tail || (v & 1) != 0));
        }
        if (up) ++v;
    }
    // Checked after rounding, since rounding up can itself pass the limit.
    const UInt64 limit = static_cast<UInt64>(std::numeric_limits<Int64>::max()) + (r.Negative ? 1 : 0);
    if (v > limit) return false;
    out = Currency::FromRaw(r.Negative ? static_cast<Int64>(0 - v) : static_cast<Int64>(v));
    return true;
}

// code is 0 on success, otherwise the position, counted from 1, of the first character that does
// not fit: " 12x" gives 4. Trailing blanks are such characters too. value is 0 whenever code is
// not.
void ValImpl(std::u16string_view s, double& value, int& code) {
    value = 0;
    size_t i = 0;
    while (i < s.size() && s[i] == u' ') ++i;
    TNumberScan r = ScanNumber(s, i, u'.');
    if (!r.Complete || r.Stop != s.size()) {
        code = static_cast<int>(r.Stop) + 1;
        return;
    }
    double v;
    if (ScanToDouble(r, v) != frOk) {
        // An overflow has no offending character, so the position just after the text is reported.
        code = static_cast<int>(s.size()) + 1;
        return;
    }
    value = v;
    code = 0;
}

// digits is a minimum width, not a limit: 255 with 4 gives "00FF", with 1 it gives "FF". Padding
// stops at 64 characters.
WideString Hex(UInt64 v, int digits) {
    static const char16_t kHex[] = u"0123456789ABCDEF";
    char16_t buf[16];
    int n = 0;
    // Runs at least once so that zero gives "0". The digits come out lowest first and are appended
    // in reverse below.
    do {
        buf[n++] = kHex[v & 15];
        v >>= 4;
    } while (v != 0);
    WideString out;
    if (digits > 64) digits = 64;
    for (int i = n; i < digits; ++i) out += u'0';
    while (n > 0) out += buf[--n];
    return out;
}

}  // namespace

WideString IntToStr(Int64 Value) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, Value);
    return WideString(buf, res.ptr);
}

// The cast to 32 bits comes before the widening, so -1 gives eight F digits instead of sixteen.
WideString IntToHex(Integer Value, int Digits) { return Hex(static_cast<uint32_t>(Value), Digits); }
WideString IntToHex(Cardinal Value, int Digits) { return Hex(Value, Digits); }
WideString IntToHex(Int64 Value, int Digits) { return Hex(static_cast<UInt64>(Value), Digits); }

bool TryStrToInt(std::u16string_view S, Integer& Value) {
    Int64 v;
    if (!ParseInteger(S, 32, v)) return false;
    Value = static_cast<Integer>(v);
    return true;
}
bool TryStrToInt(std::string_view S, Integer& Value) { return TryStrToInt(AnsiToWide(S), Value); }

Integer StrToInt(std::u16string_view S) {
    Integer v;
    if (!TryStrToInt(S, v)) ConvertError(S, u"integer value");
    return v;
}
Integer StrToInt(std::string_view S) { return StrToInt(AnsiToWide(S)); }

// Any failure gives Default, a value out of range or a trailing space included.
Integer StrToIntDef(std::u16string_view S, Integer Default) {
    Integer v;
    return TryStrToInt(S, v) ? v : Default;
}
Integer StrToIntDef(std::string_view S, Integer Default) { return StrToIntDef(AnsiToWide(S), Default); }

bool TryStrToInt64(std::u16string_view S, Int64& Value) { return ParseInteger(S, 64, Value); }
bool TryStrToInt64(std::string_view S, Int64& Value) { return TryStrToInt64(AnsiToWide(S), Value); }

Int64 StrToInt64(std::u16string_view S) {
    Int64 v;
    if (!TryStrToInt64(S, v)) ConvertError(S, u"integer value");
    return v;
}
Int64 StrToInt64(std::string_view S) { return StrToInt64(AnsiToWide(S)); }

Int64 StrToInt64Def(std::u16string_view S, Int64 Default) {
    Int64 v;
    return TryStrToInt64(S, v) ? v : Default;
}
Int64 StrToInt64Def(std::string_view S, Int64 Default) { return StrToInt64Def(AnsiToWide(S), Default); }

bool TextToFloat(std::u16string_view S, double& Value) { return ParseFloat(S, Value); }
bool TextToFloat(std::string_view S, double& Value) { return ParseFloat(AnsiToWide(S), Value); }
bool TryStrToFloat(std::u16string_view S, double& Value) { return ParseFloat(S, Value); }
bool TryStrToFloat(std::string_view S, double& Value) { return ParseFloat(AnsiToWide(S), Value); }

double StrToFloat(std::u16string_view S) {
    double v;
    if (!ParseFloat(S, v)) ConvertError(S, u"floating point value");
    return v;
}
double StrToFloat(std::string_view S) { return StrToFloat(AnsiToWide(S)); }

double StrToFloatDef(std::u16string_view S, double Default) {
    double v;
    return ParseFloat(S, v) ? v : Default;
}
double StrToFloatDef(std::string_view S, double Default) { return StrToFloatDef(AnsiToWide(S), Default); }

void Val(std::u16string_view S, double& Value, int& Code) { ValImpl(S, Value, Code); }
void Val(std::string_view S, double& Value, int& Code) {
    // Positions count bytes of the narrow text; only ASCII can be part of a number, so the
    // first non-ASCII byte is where the wide scan stops too.
    WideString w(S.begin(), S.end());
    // One wide character per byte keeps the positions equal, and '?' fits nowhere in a number, so
    // the scan stops there.
    for (auto& c : w) c = static_cast<unsigned char>(c) < 0x80 ? c : u'?';
    ValImpl(w, Value, Code);
}

// Takes the separators from FormatSettings; a thousand separator of 0 means there is none. Blanks
// around the text are left to the callers, since ValImpl refuses trailing ones.
bool ReadTypedNumber(std::u16string_view S, double& Value) {
    const WideChar thousand = FormatSettings.ThousandSeparator, decimal = FormatSettings.DecimalSeparator;
    int code = 0;
    if ((thousand == 0 || S.find(thousand) == std::u16string_view::npos) &&
        (decimal == u'.' || S.find(decimal) == std::u16string_view::npos)) {
        ValImpl(S, Value, code);
        return code == 0;
    }
    WideString plain;
    plain.reserve(S.size());
    for (char16_t c : S) {
        // Must come before the test for a point, which may itself be the thousand separator: with
        // '.' for thousands and ',' for decimals, "1.234,5" becomes "1234.5".
        if (c == thousand && thousand != 0) continue;
        // A point is no decimal point where another character is one.
        if (c == u'.' && decimal != u'.') {
            Value = 0;
            return false;
        }
        plain += c == decimal ? u'.' : c;
    }
    ValImpl(plain, Value, code);
    return code == 0;
}

double ReadTypedNumberDef(std::u16string_view S, double Default) {
    while (!S.empty() && S.front() <= u' ') S.remove_prefix(1);
    while (!S.empty() && S.back() <= u' ') S.remove_suffix(1);
    double v = 0;
    return ReadTypedNumber(S, v) ? v : Default;
}

// Stricter than ReadTypedNumber, which drops thousand separators wherever they stand: here they
// must split the integer part into groups of three. With ',' for thousands, "1,234.5" is read and
// "12,34" is refused.
bool ReadGroupedNumber(std::u16string_view S, double& Value) {
    while (!S.empty() && S.front() <= u' ') S.remove_prefix(1);
    while (!S.empty() && S.back() <= u' ') S.remove_suffix(1);
    const WideChar thousand = FormatSettings.ThousandSeparator, decimal = FormatSettings.DecimalSeparator;
    if (thousand != 0 && thousand != decimal && S.find(thousand) != std::u16string_view::npos) {
        size_t end = !S.empty() && (S[0] == u'+' || S[0] == u'-') ? 1 : 0;
        size_t group = 0;
        bool first = true, grouped = true;
        for (;; ++end) {
            const bool digit = end < S.size() && S[end] >= u'0' && S[end] <= u'9';
            if (digit) {
                ++group;
                continue;
            }
            const bool separator = end < S.size() && S[end] == thousand;
            // A group ends at each character that is no digit, and at the end of the text. The
            // first may have one to three digits, each later one exactly three.
            if (group == 0 || group > 3 || (!first && group != 3)) grouped = false;
            if (!separator) break;
            first = false;
            group = 0;
        }
        // The loop stopped at the end of the integer part, so a separator found from there on
        // stands in the fraction or exponent and is refused.
        if (!grouped || S.find(thousand, end) != std::u16string_view::npos) {
            Value = 0;
            return false;
        }
    }
    return ReadTypedNumber(S, Value);
}

bool TryStrToCurr(std::u16string_view S, Currency& Value) { return ParseCurrency(S, Value); }
bool TryStrToCurr(std::string_view S, Currency& Value) { return ParseCurrency(AnsiToWide(S), Value); }

Currency StrToCurr(std::u16string_view S) {
    Currency v;
    if (!ParseCurrency(S, v)) ConvertError(S, u"floating point value");
    return v;
}
Currency StrToCurr(std::string_view S) { return StrToCurr(AnsiToWide(S)); }

Currency StrToCurrDef(std::u16string_view S, Currency Default) {
    Currency v;
    return ParseCurrency(S, v) ? v : Default;
}
Currency StrToCurrDef(std::string_view S, Currency Default) { return StrToCurrDef(AnsiToWide(S), Default); }

}  // namespace tarvex
