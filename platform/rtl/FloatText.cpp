/*
 * Turns floating-point and currency values into text in two stages: the value becomes a short run
 * of decimal digits with a power of ten, and those digits are rounded and laid out. The fixed
 * formats go through the Append helpers. FormatFloat instead splits its picture into sections,
 * counts the placeholders of the chosen one, fits the digits to them and walks the same text again
 * to write the result. Separators and currency patterns are read from shared format settings
 * during each call. NaN and infinities get fixed words before any digit is touched.
 */
#include "FloatText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "FloatDecimal.h"
#include "FormatSettings.h"

namespace tarvex {

namespace detail {

// Prints the magnitude in scientific form and picks the digits out of the text. 1.5 prints as
// 1.50000000000000000e+00, giving Digits "15", Count 2 and Exponent 1, since 1.5 is 0.15 * 10^1.
TDecimal DecimalFromDouble(double Value) {
    TDecimal d;
    if (std::isnan(Value)) {
        d.Kind = TDecimal::dkNaN;
        return d;
    }
    if (std::isinf(Value)) {
        d.Kind = Value < 0 ? TDecimal::dkNegInf : TDecimal::dkPosInf;
        return d;
    }
    // Negative zero also returns here, so it loses its sign.
    if (Value == 0.0) return d;
    d.Negative = Value < 0;
    // "d.ddddddddddddddddde+XX": 18 significant digits, correctly rounded.
    char buf[40];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(Value), std::chars_format::scientific, 17);
    const char* e = static_cast<const char*>(std::memchr(buf, 'e', res.ptr - buf));
    int exp10 = 0;
    // from_chars accepts a minus but not a plus, so a plus is stepped over first.
    std::from_chars(e + 1 + (e[1] == '+'), res.ptr, exp10);
    d.Digits[0] = buf[0];
    int n = 1;
    // Starts at buf + 2 to pass the decimal point.
    for (const char* p = buf + 2; p < e; ++p) d.Digits[n++] = *p;
    while (n > 0 && d.Digits[n - 1] == '0') --n;
    d.Count = n;
    d.Exponent = exp10 + 1;
    return d;
}

TDecimal DecimalFromCurrency(Int64 Raw) {
    TDecimal d;
    if (Raw == 0) return d;
    d.Negative = Raw < 0;
    // Negating as unsigned also covers the lowest Int64, whose magnitude does not fit the signed
    // type.
    UInt64 u = Raw < 0 ? 0 - static_cast<UInt64>(Raw) : static_cast<UInt64>(Raw);
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, u);
    int len = static_cast<int>(res.ptr - buf);
    std::memcpy(d.Digits, buf, len);
    int n = len;
    while (n > 0 && d.Digits[n - 1] == '0') --n;
    d.Count = n;
    // Uses the length before zeros were trimmed, less four for the ten-thousandths. Raw 12500
    // gives "125" with Exponent 1, which is 1.25; Raw 5 gives Exponent -3, which is 0.0005.
    d.Exponent = len - 4;
    return d;
}

void RoundDecimal(TDecimal& D, int Keep) {
    // Past this test Digits[Keep] is a real digit of the value, so it can decide the rounding.
    if (D.Kind != TDecimal::dkFinite || D.Count == 0 || Keep >= D.Count) return;
    // The value is below a tenth of the rounding unit, so it cannot round up: 0.04 to no decimals
    // has Keep -1 and becomes zero. With Keep 0 the first digit still decides, and 0.6 becomes 1.
    if (Keep < 0) {
        D.Count = 0;
    } else {
        bool up = D.Digits[Keep] >= '5';
        D.Count = Keep;
        if (up) {
            // Nines that carry become trailing zeros and are cut off: 1.296 to three digits steps
            // back over the 9 and turns "12" into "13".
            int i = Keep - 1;
            while (i >= 0 && D.Digits[i] == '9') --i;
            // All kept digits were nines, or none were kept, so the carry makes a new leading 1:
            // 9.96 to two digits becomes "1" with Exponent 2, which is 10.
            if (i < 0) {
                D.Digits[0] = '1';
                D.Count = 1;
                ++D.Exponent;
            } else {
                ++D.Digits[i];
                D.Count = i + 1;
            }
        }
        while (D.Count > 0 && D.Digits[D.Count - 1] == '0') --D.Count;
    }
    if (D.Count == 0) {
        D.Negative = false;
        D.Exponent = 0;
    }
}

}  // namespace detail

namespace {

using detail::TDecimal;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Answers true once it has written the word for NaN or an infinity; the caller must then stop,
// because Digits holds nothing for these kinds.
bool Special(const TDecimal& d, WideString& out) {
    switch (d.Kind) {
        case TDecimal::dkNaN: out += u"NAN"; return true;
        case TDecimal::dkPosInf: out += u"INF"; return true;
        case TDecimal::dkNegInf: out += u"-INF"; return true;
        default: return false;
    }
}

// Pads to at least minDigits, so -5 with two digits gives E-05; longer exponents are written in
// full. plusSign matters only when e is not negative.
void AppendExponent(WideString& out, int e, int minDigits, bool plusSign) {
    out += u'E';
    if (e < 0) out += u'-';
    else if (plusSign) out += u'+';
    char buf[12];
    auto res = std::to_chars(buf, buf + sizeof buf, e < 0 ? -e : e);
    for (int i = static_cast<int>(res.ptr - buf); i < minDigits; ++i) out += u'0';
    for (char* p = buf; p < res.ptr; ++p) out += static_cast<char16_t>(*p);
}

// Takes d by value, so rounding it leaves the caller's digits alone.
void AppendGeneral(WideString& out, TDecimal d, int precision, int expDigits) {
    if (Special(d, out)) return;
    detail::RoundDecimal(d, precision);
    if (d.Count == 0) {
        out += u'0';
        return;
    }
    if (d.Negative) out += u'-';
    const char16_t sep = DecimalSeparator;
    // Scientific form starts when the integer part needs more than precision digits, or when more
    // than four zeros follow the point: 0.00001 has Exponent -4 and stays plain, 0.000001 has -5
    // and becomes 1E-6.
    if (d.Exponent > precision || d.Exponent < -4) {
        out += static_cast<char16_t>(d.Digits[0]);
        if (d.Count > 1) {
            out += sep;
            for (int i = 1; i < d.Count; ++i) out += static_cast<char16_t>(d.Digits[i]);
        }
        // The stored point is before the first digit and the printed one after it, hence the minus
        // one.
        AppendExponent(out, d.Exponent - 1, expDigits, false);
    } else if (d.Exponent <= 0) {
        out += u'0';
        out += sep;
        for (int i = d.Exponent; i < 0; ++i) out += u'0';
        for (int i = 0; i < d.Count; ++i) out += static_cast<char16_t>(d.Digits[i]);
    } else {
        for (int i = 0; i < d.Exponent; ++i) out += i < d.Count ? static_cast<char16_t>(d.Digits[i]) : u'0';
        if (d.Count > d.Exponent) {
            out += sep;
            for (int i = d.Exponent; i < d.Count; ++i) out += static_cast<char16_t>(d.Digits[i]);
        }
    }
}

// Unlike the general form, it pads the mantissa with zeros to the full precision and shows a plus:
// 1234.5 with precision 3 and two exponent digits gives 1.23E+03.
void AppendExponentForm(WideString& out, TDecimal d, int precision, int expDigits) {
    if (Special(d, out)) return;
    detail::RoundDecimal(d, precision);
    if (d.Negative) out += u'-';
    out += d.Count > 0 ? static_cast<char16_t>(d.Digits[0]) : u'0';
    if (precision > 1) {
        out += DecimalSeparator;
        for (int i = 1; i < precision; ++i) out += i < d.Count ? static_cast<char16_t>(d.Digits[i]) : u'0';
    }
    AppendExponent(out, d.Count > 0 ? d.Exponent - 1 : 0, expDigits, true);
}

void AppendGrouped(WideString& out, const char* digits, int n, bool thousands) {
    const char16_t ts = ThousandSeparator;
    for (int i = 0; i < n; ++i) {
        out += static_cast<char16_t>(digits[i]);
        // Groups are counted from the right by the digits still to come: 1234567 gets a separator
        // after the 1 and after the 4. A ThousandSeparator of 0 turns grouping off.
        int left = n - 1 - i;
        if (thousands && ts != 0 && left > 0 && left % 3 == 0) out += ts;
    }
}

// The unsigned fixed-point text of an already rounded value.
void AppendFixedDigits(WideString& out, const TDecimal& r, int decimals, bool thousands) {
    if (r.Exponent <= 0 || r.Count == 0) {
        out += u'0';
    } else {
        char intDigits[24 + 64];
        int n = 0;
        for (int i = 0; i < r.Exponent && n < static_cast<int>(sizeof intDigits); ++i)
            intDigits[n++] = i < r.Count ? r.Digits[i] : '0';
        AppendGrouped(out, intDigits, n, thousands);
    }
    if (decimals > 0) {
        out += DecimalSeparator;
        for (int k = 0; k < decimals; ++k) {
            // A negative index is a zero between the point and the first digit: 0.05 has Exponent
            // -1, so its two decimals use indexes -1 and 0 and give "05".
            int idx = r.Exponent + k;
            out += idx >= 0 && idx < r.Count ? static_cast<char16_t>(r.Digits[idx]) : u'0';
        }
    }
}

// Number with the currency sign placed by the process patterns.
void AppendCurrency(WideString& out, const WideString& number, bool negative) {
    static const char16_t* const kPositive[4] = {u"$1", u"1$", u"$ 1", u"1 $"};
    static const char16_t* const kNegative[16] = {
        u"($1)", u"-$1",  u"$-1",  u"$1-",  u"(1$)",  u"-1$",  u"1-$",   u"1$-",
        u"-1 $", u"-$ 1", u"1 $-", u"$ 1-", u"$ -1", u"1- $", u"($ 1)", u"(1 $)"};
    // A setting past the end of its table falls back to the first pattern.
    const char16_t* pattern = negative ? kNegative[NegCurrFormat < 16 ? NegCurrFormat : 0]
                                       : kPositive[CurrencyFormat < 4 ? CurrencyFormat : 0];
    // In a pattern, $ stands for CurrencyString and 1 for the whole number; other characters are
    // copied.
    for (const char16_t* p = pattern; *p; ++p) {
        if (*p == u'$') out += CurrencyString;
        else if (*p == u'1') out += number;
        else out += *p;
    }
}

WideString FormatDecimal(const TDecimal& d, TFloatFormat format, int precision, int digits, int maxPrecision) {
    WideString out;
    // Keeps the precision within the digits the source can supply, and at least 1.
    precision = Clamp(precision, 1, maxPrecision);
    switch (format) {
        case ffGeneral:
            AppendGeneral(out, d, precision, Clamp(digits, 0, 4));
            return out;
        case ffExponent:
            AppendExponentForm(out, d, precision, Clamp(digits, 0, 4));
            return out;
        case ffFixed:
        case ffNumber:
        case ffCurrency:
            break;
        default:
            AppendGeneral(out, d, precision, 0);
            return out;
    }
    if (Special(d, out)) return out;
    digits = Clamp(digits, 0, 18);
    TDecimal r = d;
    detail::RoundDecimalPlaces(r, digits, precision);
    // The integer part has more digits than the precision allows. The exponent form starts again
    // from the unrounded d, so the value is rounded once: 12345 at precision 3 with Digits 2 gives
    // 1.23E+04.
    if (r.Exponent > precision) {
        AppendExponentForm(out, d, precision, Clamp(digits, 0, 4));
        return out;
    }
    if (format == ffCurrency) {
        WideString number;
        AppendFixedDigits(number, r, digits, true);
        // number carries no sign; the pattern supplies it. The sign is taken after rounding, so
        // -0.001 at two decimals uses the positive pattern.
        AppendCurrency(out, number, r.Negative);
        return out;
    }
    if (r.Negative) out += u'-';
    AppendFixedDigits(out, r, digits, format == ffNumber);
    return out;
}

// --- FormatFloat ----------------------------------------------------------------------

struct TSection {
    // A view into the caller's format, valid only as long as that string is.
    std::u16string_view Text;
    int IntPlaceholders = 0;
    int IntZeros = 0;       // minimum integer digits: placeholders from the first '0' on
    int FracPlaceholders = 0;
    int FracZeros = 0;      // minimum decimals: up to the last '0' after the point
    bool Thousands = false;
    bool Scientific = false;
    int ExpZeros = 0;
};

bool IsQuote(char16_t c) { return c == u'\'' || c == u'"'; }

// Cuts at semicolons outside quotes. The result has at least one part, perhaps empty, so callers
// may read the first without a check.
std::vector<std::u16string_view> SplitSections(std::u16string_view f) {
    std::vector<std::u16string_view> parts;
    size_t start = 0;
    char16_t quote = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        char16_t c = f[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (IsQuote(c)) {
            quote = c;
        } else if (c == u';') {
            parts.push_back(f.substr(start, i - start));
            start = i + 1;
            if (parts.size() == 2) break;  // the third section runs to the end
        }
    }
    parts.push_back(f.substr(start));
    return parts;
}

// An E counts as an exponent only with a sign right after it; otherwise it is literal text. i must
// lie inside s.
bool IsExponentAt(std::u16string_view s, size_t i) {
    return (s[i] == u'E' || s[i] == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-');
}

// The counting pass over a section. Quotes, the point and the exponent must be recognised here
// just as in Render, or the digits would not match the placeholders.
TSection Analyse(std::u16string_view text) {
    TSection s;
    s.Text = text;
    bool point = false;
    int firstZero = -1;
    char16_t quote = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (IsQuote(c)) {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            if (!point) {
                if (c == u'0' && firstZero < 0) firstZero = s.IntPlaceholders;
                ++s.IntPlaceholders;
            } else {
                ++s.FracPlaceholders;
                if (c == u'0') s.FracZeros = s.FracPlaceholders;
            }
        } else if (c == u'.') {
            point = true;
        } else if (c == u',') {
            s.Thousands = true;
        } else if (IsExponentAt(text, i)) {
            s.Scientific = true;
            i += 2;
            // Render has the same limit of four zeros, so both passes agree on where the literal
            // tail begins.
            while (i < text.size() && text[i] == u'0' && s.ExpZeros < 4) {
                ++s.ExpZeros;
                ++i;
            }
            break;  // what follows the exponent is literal text
        }
    }
    // "#,##0" has four placeholders with the first zero at index 3, so at least one integer digit
    // is shown; "0#" asks for two.
    if (firstZero >= 0) s.IntZeros = s.IntPlaceholders - firstZero;
    return s;
}

struct TSectionDigits {
    std::string Int;   // integer digits, at least IntZeros of them
    std::string Frac;  // decimals, trailing zeros trimmed down to FracZeros
    int Exponent = 0;
    // Judged after rounding; it drives both the switch to the third section and the minus sign.
    bool Zero = true;
};

TSectionDigits Digitise(const TSection& s, double absValue, bool& tooLarge) {
    TSectionDigits r;
    TDecimal d = detail::DecimalFromDouble(absValue);
    tooLarge = false;
    if (s.Scientific) {
        // The mantissa shows as many integer digits as the picture demands. With "00.0E+0", 1234
        // keeps three digits, gets Exponent 4 - 2 = 2 and reads 12.3E+2.
        int mi = s.IntZeros > 0 ? s.IntZeros : 1;
        if (mi > 18) mi = 18;
        int sig = mi + s.FracPlaceholders;
        detail::RoundDecimal(d, sig > 18 ? 18 : sig);
        r.Zero = d.Count == 0;
        r.Exponent = r.Zero ? 0 : d.Exponent - mi;
        for (int i = 0; i < mi; ++i) r.Int += i < d.Count ? d.Digits[i] : '0';
        for (int i = 0; i < s.FracPlaceholders; ++i) r.Frac += mi + i < d.Count ? d.Digits[mi + i] : '0';
    } else {
        // More than 18 integer digits cannot be filled from the digits held; the caller falls back
        // to FloatToStr.
        if (d.Exponent > 18) {
            tooLarge = true;
            return r;
        }
        detail::RoundDecimalPlaces(d, s.FracPlaceholders, 18);
        r.Zero = d.Count == 0;
        // Below 1 this adds nothing, so "#.##" shows 0.5 as ".5" unless a zero in the picture pads
        // it.
        for (int i = 0; i < d.Exponent; ++i) r.Int += i < d.Count ? d.Digits[i] : '0';
        for (int k = 0; k < s.FracPlaceholders; ++k) {
            int idx = d.Exponent + k;
            r.Frac += idx >= 0 && idx < d.Count ? d.Digits[idx] : '0';
        }
        while (static_cast<int>(r.Int.size()) < s.IntZeros) r.Int.insert(r.Int.begin(), '0');
    }
    while (static_cast<int>(r.Frac.size()) > s.FracZeros && r.Frac.back() == '0') r.Frac.pop_back();
    return r;
}

void Render(WideString& out, const TSection& s, const TSectionDigits& r) {
    const std::u16string_view t = s.Text;
    const int len = static_cast<int>(r.Int.size());
    // Lines the digits up with the placeholders from the right; placeholder p stands for digit p -
    // offset.
    const int offset = s.IntPlaceholders - len;  // negative when digits outnumber placeholders
    const bool thousands = s.Thousands;
    bool intDone = s.IntPlaceholders == 0 && len == 0;
    bool point = false;
    int p = 0, q = 0;
    auto emitInt = [&](int from, int to) {
        const char16_t ts = ThousandSeparator;
        for (int j = from < 0 ? 0 : from; j <= to && j < len; ++j) {
            out += static_cast<char16_t>(r.Int[j]);
            int left = len - 1 - j;
            if (thousands && ts != 0 && left > 0 && left % 3 == 0) out += ts;
        }
    };
    auto flushInt = [&]() {  // digits of a format without integer placeholders
        if (!intDone) {
            emitInt(0, len - 1);
            intDone = true;
        }
    };
    char16_t quote = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        char16_t c = t[i];
        if (quote) {
            if (c == quote) quote = 0;
            else out += c;
            continue;
        }
        if (IsQuote(c)) {
            quote = c;
        } else if ((c == u'0' || c == u'#') && !point) {
            // The first placeholder also writes all surplus digits: 123 under "0" has offset -2,
            // so indexes 0 to 2 go out at once. With too few digits the index is negative and
            // nothing is written.
            emitInt(p == 0 ? 0 : p - offset, p - offset);
            ++p;
            if (p == s.IntPlaceholders) intDone = true;
        } else if ((c == u'0' || c == u'#') && point) {
            flushInt();
            // Trimmed zeros leave Frac shorter than its placeholders; those left over write
            // nothing.
            if (q < static_cast<int>(r.Frac.size())) out += static_cast<char16_t>(r.Frac[q]);
            ++q;
        } else if (c == u'.') {
            if (!point) {
                // Under ".00" the integer digits have no placeholder, so they go out just before
                // the point: 1.5 gives "1.50".
                flushInt();
                point = true;
                // With no decimals left the separator is dropped too, so "0.##" shows 5 as "5".
                if (!r.Frac.empty()) out += DecimalSeparator;
            }
        } else if (c == u',') {
            // a flag, not a character of the result
        } else if (s.Scientific && IsExponentAt(t, i)) {
            flushInt();
            out += c;
            if (r.Exponent < 0) out += u'-';
            else if (t[i + 1] == u'+') out += u'+';
            i += 2;
            int zeros = 0;
            while (i < t.size() && t[i] == u'0' && zeros < 4) {
                ++zeros;
                ++i;
            }
            // Steps back onto the last exponent character, because the literal loop starts at i +
            // 1.
            --i;
            char buf[12];
            auto res = std::to_chars(buf, buf + sizeof buf, r.Exponent < 0 ? -r.Exponent : r.Exponent);
            for (int k = static_cast<int>(res.ptr - buf); k < zeros; ++k) out += u'0';
            for (char* b = buf; b < res.ptr; ++b) out += static_cast<char16_t>(*b);
            // The rest of the section is literal text.
            for (size_t k = i + 1; k < t.size(); ++k) {
                char16_t ch = t[k];
                if (quote) {
                    if (ch == quote) quote = 0;
                    else out += ch;
                } else if (IsQuote(ch)) {
                    quote = ch;
                } else {
                    out += ch;
                }
            }
            return;
        } else {
            out += c;
        }
    }
    // Writes integer digits still waiting when the section had neither an integer placeholder nor
    // a point.
    flushInt();
}

}  // namespace

// Fifteen digits hide binary rounding noise: 0.1 + 0.2 gives 0.3.
WideString FloatToStr(double Value) {
    WideString out;
    AppendGeneral(out, detail::DecimalFromDouble(Value), 15, 0);
    return out;
}

WideString FloatToStrPoint(double Value) {
    WideString out = FloatToStr(Value);
    if (DecimalSeparator != u'.')
        for (char16_t& c : out)
            if (c == DecimalSeparator) c = u'.';
    return out;
}

WideString FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits) {
    return FormatDecimal(detail::DecimalFromDouble(Value), Format, Precision, Digits, 18);
}

WideString FormatFloat(std::u16string_view Format, double Value) {
    if (!std::isfinite(Value)) return FloatToStr(Value);
    std::vector<std::u16string_view> parts = SplitSections(Format);
    // A missing or empty section falls back to the first.
    auto sectionFor = [&](size_t i) -> size_t {
        return i < parts.size() && !parts[i].empty() ? i : 0;
    };
    size_t idx = sectionFor(Value > 0 ? 0 : Value < 0 ? 1 : 2);
    if (parts[idx].empty()) return FloatToStr(Value);

    TSection s = Analyse(parts[idx]);
    bool tooLarge = false;
    TSectionDigits r = Digitise(s, std::fabs(Value), tooLarge);
    if (tooLarge) return FloatToStr(Value);
    // A value that rounds to zero takes the zero section if there is one: -0.001 under
    // "0.00;(0.00);none" gives "none".
    if (r.Zero && idx != 2 && sectionFor(2) == 2) {
        idx = 2;
        s = Analyse(parts[2]);
        r = Digitise(s, 0.0, tooLarge);
    }
    WideString out;
    // A negative section brings its own sign, so the minus is added only when the first one is
    // used: -5 gives "-5" under "0" but "(5)" under "0;(0)".
    if (Value < 0 && idx == 0 && !r.Zero) out += u'-';
    Render(out, s, r);
    return out;
}

WideString CurrToStr(Currency Value) {
    WideString out;
    // An Int64 has at most 19 digits, so nothing is rounded away, and Exponent stays between -3
    // and 15, which keeps the general form out of scientific notation.
    AppendGeneral(out, detail::DecimalFromCurrency(Value.Raw()), 19, 0);
    return out;
}

WideString CurrToStrF(Currency Value, TFloatFormat Format, int Digits) {
    return FormatDecimal(detail::DecimalFromCurrency(Value.Raw()), Format, 19, Digits, 19);
}

}  // namespace tarvex
