/*
 * Expands a format string in one scan from left to right: plain characters are copied, and each
 * specifier is parsed, converted and padded before the scan goes on. The specifiers share one
 * argument cursor, which moves on with every argument taken, whether a value or a '*', and which
 * an index sets anew. The converters check the kind of their argument themselves, and a failed
 * check raises EConvertError, so no partial text is returned. The narrow form widens its format,
 * runs the wide one and narrows the result.
 */
#include "Format.h"

#include <charconv>

#include "Exceptions.h"
#include "FloatText.h"
#include "FormatSettings.h"
#include "Strings.h"

namespace tarvex {

namespace {

// Widths and precisions beyond this are mistakes, not layouts.
constexpr int kMaxField = 65536;

// Serves a single call: Run does not reset FIndex, so a second Run would go on after the arguments
// of the first. Format and arguments are only referred to and must outlive the object.
class TFormatter {
public:
    TFormatter(std::u16string_view fmt, std::initializer_list<TVarRec> args)
        : FFmt(fmt), FArgs(args.begin()), FCount(static_cast<int>(args.size())) {}

    WideString Run() {
        WideString out;
        out.reserve(FFmt.size() + 16);
        size_t i = 0, n = FFmt.size();
        while (i < n) {
            char16_t c = FFmt[i++];
            if (c != u'%') {
                out += c;
                continue;
            }
            if (i >= n) Invalid();
            if (FFmt[i] == u'%') {
                out += u'%';
                ++i;
                continue;
            }
            Spec(i, out);
        }
        return out;
    }

private:
    [[noreturn]] void Invalid() const {
        WideString msg = u"Format '";
        msg += FFmt;
        msg += u"' invalid or incompatible with argument";
        throw EConvertError(msg);
    }

    [[noreturn]] void Missing() const {
        WideString msg = u"No argument for format '";
        msg += FFmt;
        msg += u"'";
        throw EConvertError(msg);
    }

    // An index is not checked where it is set; one past the last argument is caught here, when an
    // argument is taken.
    const TVarRec& Next() {
        if (FIndex >= FCount) Missing();
        return FArgs[FIndex++];
    }

    // Digits or '*'; Present is false when neither is there.
    int Number(size_t& i, bool& Present) {
        size_t n = FFmt.size();
        Present = true;
        if (i < n && FFmt[i] == u'*') {
            ++i;
            // The '*' takes its argument before the value does, so "%*.*f" with {8, 3, x} has
            // width 8, precision 3 and value x.
            const TVarRec& a = Next();
            if (a.Kind() != TVarRec::kInteger && a.Kind() != TVarRec::kInt64) Invalid();
            Int64 v = a.AsInt();
            if (v > kMaxField || v < -kMaxField) Invalid();
            return static_cast<int>(v);
        }
        if (i >= n || FFmt[i] < u'0' || FFmt[i] > u'9') {
            Present = false;
            return 0;
        }
        int v = 0;
        while (i < n && FFmt[i] >= u'0' && FFmt[i] <= u'9') {
            v = v * 10 + (FFmt[i++] - u'0');
            if (v > kMaxField) Invalid();
        }
        return v;
    }

    void Spec(size_t& i, WideString& out) {
        size_t n = FFmt.size();
        bool left = false, present = false;
        int width = 0, prec = -1;
        // The first number may be an index or a width, and only a following ':' tells which. In
        // "%1:-8s" the 1 moves the cursor to the second argument, then '-' and 8 are read below;
        // in "%8s" the 8 stays as the width.
        if (i < n && FFmt[i] != u'-') {
            width = Number(i, present);
            if (present && i < n && FFmt[i] == u':') {
                if (width < 0) Invalid();
                FIndex = width;
                ++i;
                width = 0;
                present = false;
            }
        }
        if (!present) {
            if (i < n && FFmt[i] == u'-') {
                left = true;
                ++i;
            }
            width = Number(i, present);
        }
        if (width < 0) {  // a negative "*" width left-justifies, as in C
            left = true;
            width = -width;
        }
        if (i < n && FFmt[i] == u'.') {
            ++i;
            prec = Number(i, present);
            if (!present) prec = 0;        // "%.f": no decimals
            else if (prec < 0) prec = -1;  // a negative "*" precision means none
        }
        if (i >= n) Invalid();
        char16_t type = FFmt[i++];
        if (type >= u'A' && type <= u'Z') type = static_cast<char16_t>(type - u'A' + u'a');

        WideString text = Convert(type, prec);
        // Width counts UTF-16 units and is a minimum: "%5d" of 42 gets three spaces, while a
        // longer text is left whole.
        int pad = width > static_cast<int>(text.size()) ? width - static_cast<int>(text.size()) : 0;
        if (!left) out.append(pad, u' ');
        out += text;
        if (left) out.append(pad, u' ');
    }

    WideString Convert(char16_t type, int prec) {
        switch (type) {
            case u'd': case u'u': case u'x': return IntegerText(type, prec);
            case u'e': case u'f': case u'g': case u'n': case u'm': return FloatText(type, prec);
            case u's': return Text(prec);
            default: Invalid();
        }
    }

    WideString IntegerText(char16_t type, int prec) {
        const TVarRec& a = Next();
        if (a.Kind() != TVarRec::kInteger && a.Kind() != TVarRec::kInt64) Invalid();
        Int64 v = a.AsInt();
        bool negative = false;
        UInt64 u;
        if (type == u'd') {
            negative = v < 0;
            // Negated as unsigned, since the lowest Int64 has no positive counterpart in its own
            // type; its magnitude, 9223372036854775808, fits in UInt64.
            u = negative ? 0 - static_cast<UInt64>(v) : static_cast<UInt64>(v);
        } else {
            // An Integer of -1 becomes 4294967295, or FFFFFFFF with 'x'; without the cut to 32
            // bits it would come out as a 64-bit number.
            u = a.Kind() == TVarRec::kInteger ? static_cast<uint32_t>(v) : static_cast<UInt64>(v);
        }
        char buf[24];
        auto res = std::to_chars(buf, buf + sizeof buf, u, type == u'x' ? 16 : 10);
        WideString text;
        if (negative) text += u'-';
        int digits = static_cast<int>(res.ptr - buf);
        for (int k = digits; k < prec; ++k) text += u'0';
        for (char* p = buf; p < res.ptr; ++p)
            text += static_cast<char16_t>(*p >= 'a' ? *p - 'a' + 'A' : *p);
        return text;
    }

    WideString FloatText(char16_t type, int prec) {
        const TVarRec& a = Next();
        bool isCurrency = a.Kind() == TVarRec::kCurrency;
        if (a.Kind() != TVarRec::kFloat && !isCurrency) Invalid();
        // For 'e' and 'g' the format's precision means significant digits, and digits is the
        // minimum of exponent digits. For the others it means decimals, and the significant digits
        // are set to 18, the most FloatToStrF takes.
        TFloatFormat ff;
        int precision, digits;
        switch (type) {
            case u'e': ff = ffExponent; precision = prec < 0 ? 15 : prec; digits = 3; break;
            case u'g': ff = ffGeneral; precision = prec < 0 ? 15 : prec; digits = 3; break;
            case u'f': ff = ffFixed; precision = 18; digits = prec < 0 ? 2 : prec; break;
            case u'n': ff = ffNumber; precision = 18; digits = prec < 0 ? 2 : prec; break;
            default: ff = ffCurrency; precision = 18; digits = prec < 0 ? CurrencyDecimals : prec; break;
        }
        if (isCurrency) {
            Currency c = Currency::FromRaw(a.AsInt());
            // CurrToStrF has no precision parameter, so the general and exponent forms go through
            // double to honour it; the others keep the exact digits of the amount.
            if (ff == ffGeneral || ff == ffExponent) return FloatToStrF(c.ToDouble(), ff, precision, digits);
            return CurrToStrF(c, ff, digits);
        }
        return FloatToStrF(a.AsFloat(), ff, precision, digits);
    }

    WideString Text(int prec) {
        const TVarRec& a = Next();
        WideString text;
        switch (a.Kind()) {
            case TVarRec::kWideString: text = a.AsWide(); break;
            case TVarRec::kAnsiString: text = AnsiToWide(a.AsAnsi()); break;
            case TVarRec::kWideChar: text = WideString(1, static_cast<char16_t>(a.AsInt())); break;
            case TVarRec::kAnsiChar: {
                char ch = static_cast<char>(a.AsInt());
                text = AnsiToWide(std::string_view(&ch, 1));
                break;
            }
            default: Invalid();
        }
        // Cuts after narrow text has been widened, so the precision counts UTF-16 units and not
        // bytes of code page 936.
        if (prec >= 0 && static_cast<size_t>(prec) < text.size()) text.resize(prec);
        return text;
    }

    std::u16string_view FFmt;
    const TVarRec* FArgs;
    int FCount;
    int FIndex = 0;
};

}  // namespace

WideString Format(std::u16string_view Fmt, std::initializer_list<TVarRec> Args) {
    return TFormatter(Fmt, Args).Run();
}

AnsiString Format(std::string_view Fmt, std::initializer_list<TVarRec> Args) {
    // The widened format is a temporary that lives until the end of this full expression, and so
    // through the inner call, which only holds a view of it.
    return WideToAnsi(Format(std::u16string_view(AnsiToWide(Fmt)), Args));
}

}  // namespace tarvex
