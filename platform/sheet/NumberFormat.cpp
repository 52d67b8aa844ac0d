#include "NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "../rtl/NumberText.h"

namespace tarvex {

// ----- General ---------------------------------------------------------------------------------

std::string SheetNumberText(double Value) {
    if (!std::isfinite(Value)) return "#NUM!";
    if (Value == 0) return "0";
    // The fewest significant digits that read back as the value, at most 15: the shortest
    // round trip tells how many. The conversions are printf's own ("%.*g", "%.15f").
    char shortest[40];
    auto r = std::to_chars(shortest, shortest + sizeof shortest, Value, std::chars_format::scientific);
    int digits = 0;
    for (const char* p = shortest; p < r.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') ++digits;
    char buf[400];
    r = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::general, std::clamp(digits, 1, 15));
    std::string_view s(buf, size_t(r.ptr - buf));
    // Plain digits where the magnitude allows it, as General shows them.
    const double a = std::fabs(Value);
    if (s.find('e') != std::string_view::npos && a >= 1e-9 && a < 1e15) {
        r = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::fixed, 15);
        s = std::string_view(buf, size_t(r.ptr - buf));
        while (s.back() == '0') s.remove_suffix(1);
        if (s.back() == '.') s.remove_suffix(1);
        // Keep at most 15 significant digits.
        double back = 0;
        std::from_chars(s.data(), s.data() + s.size(), back);
        if (back != Value) {
            r = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::general, 15);
            s = std::string_view(buf, size_t(r.ptr - buf));
        }
    }
    std::string out(s);
    for (char& ch : out)
        if (ch == 'e') ch = 'E';
    return out;
}

namespace {

bool IsOneOf(char C, const char* Set) { return C != 0 && std::strchr(Set, C) != nullptr; }
char Lower(char C) { return C >= 'A' && C <= 'Z' ? char(C - 'A' + 'a') : C; }

// The bytes of the UTF-8 character starting at At (one for a stray byte), within Code.
size_t CharLength(std::string_view Code, size_t At) {
    const auto b = static_cast<unsigned char>(Code[At]);
    const size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return std::min(n, Code.size() - At);
}

// The length of "General" (in any case) at At of a code, or of the name a simplified Chinese
// installation writes for it; 0 for neither.
size_t GeneralAt(std::string_view Code, size_t At) {
    static constexpr char kGeneral[] = "general";
    static constexpr std::string_view kChineseGeneral = "G/通用格式";
    if (Code.substr(At, kChineseGeneral.size()) == kChineseGeneral) return kChineseGeneral.size();
    if (Code.size() - At < 7) return 0;
    for (size_t k = 0; k < 7; ++k)
        if (Lower(Code[At + k]) != kGeneral[k]) return 0;
    return 7;
}

bool IsGeneralFormat(std::string_view Format) { return Format.empty() || GeneralAt(Format, 0) == Format.size(); }

// ----- Decimal digits --------------------------------------------------------------------------

// A number of at least zero as its 15 significant decimal digits, which is as far as a sheet
// shows a number: the value is 0.D[0]D[1]... x 10^Point, without trailing zeros.
struct TDigits {
    char D[24];
    int N = 0, Point = 0;

    void From(double V) {
        N = Point = 0;
        if (!(V > 0)) return;
        char buf[40];
        const auto r = std::to_chars(buf, buf + sizeof buf, V, std::chars_format::scientific, 14);
        const char* p = buf;
        for (; p < r.ptr && *p != 'e'; ++p)
            if (*p != '.') D[N++] = *p;
        int e = 0;
        if (p < r.ptr) {
            ++p;
            const bool negative = *p == '-';
            if (*p == '-' || *p == '+') ++p;
            std::from_chars(p, r.ptr, e);
            if (negative) e = -e;
        }
        Point = e + 1;
        Trim();
    }
    void Trim() {
        while (N > 0 && D[N - 1] == '0') --N;
        if (N == 0) Point = 0;
    }
    // The digit at Index counted from the first significant one (zeros beyond both ends).
    char At(int Index) const { return Index >= 0 && Index < N ? D[Index] : '0'; }
    bool Zero() const { return N == 0; }
    // Rounded to Decimals places after the point, a half away from zero.
    void Round(int Decimals) {
        const int keep = Point + Decimals;
        if (keep >= N) return;
        if (keep < 0) {
            N = Point = 0;
            return;
        }
        const bool up = D[keep] >= '5';
        N = keep;
        if (up) {
            int i = keep - 1;
            while (i >= 0 && D[i] == '9') --i;
            if (i < 0) {
                D[0] = '1';
                N = 1;
                ++Point;
            } else {
                ++D[i];
                N = i + 1;
            }
        }
        Trim();
    }
    // The digits before the point, without leading zeros (none for a value below 1).
    size_t Whole(char* Out, size_t Room) const {
        size_t k = 0;
        for (int i = 0; i < Point && k < Room; ++i) Out[k++] = At(i);
        return k;
    }
};

// ----- A format code read into sections --------------------------------------------------------

enum TPartKind : uint8_t {
    pkLiteral,
    pkDigit,      // a digit place: Ch '0', '#' or '?'; Group and Index say which
    pkPoint,
    pkComma,      // only while reading: a thousands separator, a scaling comma or a literal
    pkPercent,
    pkExponent,   // Ch 'E' or 'e'; Plus for "E+"
    pkSlash,
    pkFixedDenominator,   // Text: its digits
    pkGeneral,
    pkAt,
    // Dates and times.
    pkYear2, pkYear4, pkMonth, pkMonth2, pkMonthAbbr, pkMonthName, pkMonthLetter,
    pkDay, pkDay2, pkDayAbbr, pkDayName, pkHour, pkHour2, pkMinute, pkMinute2,
    pkSecond, pkSecond2,          // Count: the decimals of a second shown after it
    pkElapsedHours, pkElapsedMinutes, pkElapsedSeconds,   // Count: the digits at least shown
    pkAmPm,                       // Ch: 'A' AM/PM, 'P' A/P, 'p' a/p, 'C' the Chinese markers
};

enum TGroup : uint8_t { dgInteger, dgDecimal, dgExponent, dgNumerator, dgDenominator, dgCount };

struct TPart {
    TPartKind Kind = pkLiteral;
    char Ch = 0;
    TGroup Group = dgInteger;
    bool Plus = false;
    uint32_t Index = 0;   // the place within its group, from the left
    uint32_t Count = 0;
    std::string Text;
};

enum TSectionKind : uint8_t { fsLiteral, fsNumber, fsGeneral, fsDate, fsText };

struct TCondition {
    char Op = 0;   // '<', '>', '=', 'l' (<=), 'g' (>=), 'n' (<>); 0 for none
    double Operand = 0;
    bool Holds(double V) const {
        switch (Op) {
            case '<': return V < Operand;
            case '>': return V > Operand;
            case '=': return V == Operand;
            case 'l': return V <= Operand;
            case 'g': return V >= Operand;
            case 'n': return V != Operand;
            default: return true;
        }
    }
    // A condition no positive number meets names the section for negative numbers, which
    // shows them without a minus, as the second section of a plain code does.
    bool OnlyNegative() const { return (Op == '<' || Op == 'l') && Operand <= 0; }
};

struct TSection {
    TSectionKind Kind = fsLiteral;
    std::vector<TPart> Parts;
    TCondition Condition;
    uint32_t Places[dgCount] = {};
    std::string PlaceChars[dgCount];   // each group's places in order
    int Percents = 0, Scale = 0;       // a percentage (by 100), and commas dividing by 1000 each
    uint32_t Denominator = 0;          // a fixed denominator
    bool Grouping = false, HasPoint = false, Exponent = false, Fraction = false;
    bool Special = false;              // a bracket of another numbering system or calendar
    bool TwelveHour = false;
    std::string Symbol;                // a currency symbol in brackets
};

void AddLiteral(TSection& S, std::string_view Text) {
    if (Text.empty()) return;
    if (!S.Parts.empty() && S.Parts.back().Kind == pkLiteral) {
        S.Parts.back().Text += Text;
        return;
    }
    TPart p;
    p.Text = Text;
    S.Parts.push_back(std::move(p));
}

void AddPart(TSection& S, TPartKind Kind, char Ch = 0, uint32_t Count = 0) {
    TPart p;
    p.Kind = Kind;
    p.Ch = Ch;
    p.Count = Count;
    S.Parts.push_back(std::move(p));
}

bool IsColorName(std::string_view Inner) {
    std::string folded;
    for (const char c : Inner) folded += Lower(c);
    if (folded.compare(0, 5, "color") == 0) return true;
    static constexpr std::string_view names[] = {"black", "blue", "cyan", "green", "magenta", "red", "white", "yellow"};
    return std::find(std::begin(names), std::end(names), folded) != std::end(names);
}

bool IsElapsed(std::string_view Inner) {
    return !Inner.empty() && IsOneOf(Lower(Inner[0]), "hms") &&
           std::all_of(Inner.begin(), Inner.end(), [&](char C) { return Lower(C) == Lower(Inner[0]); });
}

// A bracket of a section of numbers: a condition, a currency symbol or locale, a colour, or
// something of another numbering system.
void ReadBracket(TSection& S, std::string_view Inner) {
    if (!Inner.empty() && IsOneOf(Inner[0], "<>=")) {
        TCondition c;
        size_t at = 1;
        if (Inner[0] == '<' && Inner.size() > 1 && Inner[1] == '=') c.Op = 'l', at = 2;
        else if (Inner[0] == '<' && Inner.size() > 1 && Inner[1] == '>') c.Op = 'n', at = 2;
        else if (Inner[0] == '>' && Inner.size() > 1 && Inner[1] == '=') c.Op = 'g', at = 2;
        else c.Op = Inner[0];
        while (at < Inner.size() && Inner[at] == ' ') ++at;
        if (at < Inner.size() && Inner[at] == '+') ++at;
        const auto r = std::from_chars(Inner.data() + at, Inner.data() + Inner.size(), c.Operand);
        if (r.ec == std::errc() && std::isfinite(c.Operand) && S.Condition.Op == 0) S.Condition = c;
        return;
    }
    if (!Inner.empty() && Inner[0] == '$') {
        const std::string_view symbol = Inner.substr(1, Inner.find('-') == std::string_view::npos ? std::string_view::npos
                                                                                                 : Inner.find('-') - 1);
        if (S.Symbol.empty()) S.Symbol = symbol;
        AddLiteral(S, symbol);
        return;
    }
    if (!IsColorName(Inner)) S.Special = true;
}

// Whether a section shows a date or a time: a y, m, d, h or s outside quotes, escapes and
// brackets other than the elapsed [h], [m], [s].
bool IsDateSection(std::string_view Code) {
    for (size_t i = 0; i < Code.size(); ++i) {
        const char ch = Code[i];
        if (ch == '"') {
            const size_t end = Code.find('"', i + 1);
            if (end == std::string_view::npos) return false;
            i = end;
        } else if (ch == '\\' || ch == '_' || ch == '*') {
            ++i;
        } else if (ch == '[') {
            const size_t end = Code.find(']', i);
            if (end == std::string_view::npos) return false;
            if (IsElapsed(Code.substr(i + 1, end - i - 1))) return true;
            i = end;
        } else if (IsOneOf(ch, "yYdDhHsSmM")) {
            return true;
        }
    }
    return false;
}

// The morning and afternoon marker of a simplified Chinese installation, as AM/PM.
constexpr std::string_view kChineseAmPm = "上午/下午";

bool StartsWith(std::string_view Code, size_t At, std::string_view What) { return Code.substr(At, What.size()) == What; }

void ReadDateSection(TSection& S, std::string_view Code) {
    S.Kind = fsDate;
    // Decimals of a second: the zeros after the first "s." of the code, at most three.
    uint32_t fraction = 0;
    for (size_t i = 0; i + 1 < Code.size(); ++i)
        if (Lower(Code[i]) == 's' && Code[i + 1] == '.') {
            size_t k = i + 2;
            while (k < Code.size() && Code[k] == '0') ++k;
            fraction = uint32_t(std::min<size_t>(k - i - 2, 3));
            break;
        }
    // AM/PM in the code shows the hour on a 12-hour clock.
    for (size_t i = 0; i < Code.size(); ++i) {
        if (Code[i] == '"') {
            const size_t end = Code.find('"', i + 1);
            if (end == std::string_view::npos) break;
            i = end;
        } else if (StartsWith(Code, i, "AM/PM") || StartsWith(Code, i, "am/pm") || StartsWith(Code, i, "A/P") ||
                   StartsWith(Code, i, "a/p") || StartsWith(Code, i, kChineseAmPm)) {
            S.TwelveHour = true;
        }
    }
    bool lastWasHour = false;
    for (size_t i = 0; i < Code.size();) {
        const char ch = Code[i];
        const char lower = Lower(ch);
        size_t run = 1;
        while (i + run < Code.size() && Lower(Code[i + run]) == lower) ++run;
        if (ch == '"') {
            const size_t end = Code.find('"', i + 1);
            AddLiteral(S, Code.substr(i + 1, (end == std::string_view::npos ? Code.size() : end) - i - 1));
            i = end == std::string_view::npos ? Code.size() : end + 1;
            continue;
        }
        if ((ch == '\\' || ch == '_' || ch == '*') && i + 1 < Code.size()) {
            const size_t n = CharLength(Code, i + 1);
            if (ch == '\\') AddLiteral(S, Code.substr(i + 1, n));
            if (ch == '_') AddLiteral(S, " ");
            i += 1 + n;
            continue;
        }
        if (ch == '[') {
            const size_t end = Code.find(']', i);
            const std::string_view inner = Code.substr(i + 1, (end == std::string_view::npos ? Code.size() : end) - i - 1);
            if (!inner.empty() && IsOneOf(inner[0], "<>=")) {
                ReadBracket(S, inner);
            } else if (IsElapsed(inner)) {
                const char e = Lower(inner[0]);
                AddPart(S, e == 'h' ? pkElapsedHours : e == 'm' ? pkElapsedMinutes : pkElapsedSeconds, 0,
                        uint32_t(std::min<size_t>(inner.size(), 64)));
                lastWasHour = e == 'h';
            } else if (!inner.empty() && inner[0] == '$') {
                AddLiteral(S, inner.substr(1, inner.find('-') == std::string_view::npos ? std::string_view::npos
                                                                                        : inner.find('-') - 1));
            }
            i = end == std::string_view::npos ? Code.size() : end + 1;
            continue;
        }
        if (StartsWith(Code, i, "AM/PM") || StartsWith(Code, i, "am/pm")) {
            AddPart(S, pkAmPm, 'A');
            i += 5;
            continue;
        }
        if (StartsWith(Code, i, kChineseAmPm)) {
            AddPart(S, pkAmPm, 'C');
            i += kChineseAmPm.size();
            continue;
        }
        if (StartsWith(Code, i, "A/P") || StartsWith(Code, i, "a/p")) {
            AddPart(S, pkAmPm, ch == 'a' ? 'p' : 'P');
            i += 3;
            continue;
        }
        switch (lower) {
            case 'y': AddPart(S, run <= 2 ? pkYear2 : pkYear4); break;
            case 'd': AddPart(S, run == 1 ? pkDay : run == 2 ? pkDay2 : run == 3 ? pkDayAbbr : pkDayName); break;
            case 'h':
                AddPart(S, run == 1 ? pkHour : pkHour2);
                lastWasHour = true;
                i += run;
                continue;
            case 'm': {
                // Minutes after an hour or before seconds; a month otherwise.
                size_t k = i + run;
                while (k < Code.size() && !IsOneOf(Code[k], "hHsSyYdDmM0")) ++k;
                const bool minutes = run <= 2 && (lastWasHour || (k < Code.size() && Lower(Code[k]) == 's'));
                if (minutes) AddPart(S, run == 1 ? pkMinute : pkMinute2);
                else AddPart(S, run == 1 ? pkMonth : run == 2 ? pkMonth2 : run == 3 ? pkMonthAbbr
                                : run == 5 ? pkMonthLetter : pkMonthName);
                break;
            }
            case 's':
                if (fraction > 0 && i + run < Code.size() && Code[i + run] == '.') {
                    AddPart(S, run == 1 ? pkSecond : pkSecond2, 0, fraction);
                    i += run + 1;
                    while (i < Code.size() && Code[i] == '0') ++i;
                    lastWasHour = false;
                    continue;
                }
                AddPart(S, run == 1 ? pkSecond : pkSecond2);
                break;
            default: AddLiteral(S, Code.substr(i, run)); break;
        }
        if (!IsOneOf(lower, " :/-.,")) lastWasHour = false;
        i += run;
    }
}

// The text a literal part of a section of numbers stood for, where it turns out to be one.
std::string_view PartText(const TPart& P) {
    switch (P.Kind) {
        case pkPoint: return ".";
        case pkComma: return ",";
        case pkPercent: return "%";
        case pkSlash: return "/";
        case pkDigit: return P.Ch == '0' ? "0" : P.Ch == '#' ? "#" : "?";
        case pkExponent: return P.Ch == 'E' ? (P.Plus ? "E+" : "E-") : (P.Plus ? "e+" : "e-");
        case pkFixedDenominator: return P.Text;
        default: return "";
    }
}

void ReadNumberSection(TSection& S, std::string_view Code) {
    for (size_t i = 0; i < Code.size();) {
        const char ch = Code[i];
        if (ch == '"') {
            const size_t end = Code.find('"', i + 1);
            AddLiteral(S, Code.substr(i + 1, (end == std::string_view::npos ? Code.size() : end) - i - 1));
            i = end == std::string_view::npos ? Code.size() : end + 1;
        } else if ((ch == '\\' || ch == '_' || ch == '*') && i + 1 < Code.size()) {
            const size_t n = CharLength(Code, i + 1);
            if (ch == '\\') AddLiteral(S, Code.substr(i + 1, n));
            if (ch == '_') AddLiteral(S, " ");
            i += 1 + n;
        } else if (ch == '[') {
            const size_t end = Code.find(']', i);
            if (end == std::string_view::npos) break;
            ReadBracket(S, Code.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if (const size_t general = GeneralAt(Code, i)) {
            AddPart(S, pkGeneral);
            i += general;
        } else if (ch == '0' || ch == '#' || ch == '?') {
            AddPart(S, pkDigit, ch);
            ++i;
        } else if (ch == '.') {
            AddPart(S, pkPoint);
            ++i;
        } else if (ch == ',') {
            AddPart(S, pkComma);
            ++i;
        } else if (ch == '%') {
            AddPart(S, pkPercent);
            ++i;
        } else if ((ch == 'E' || ch == 'e') && i + 1 < Code.size() && (Code[i + 1] == '+' || Code[i + 1] == '-')) {
            AddPart(S, pkExponent, ch);
            S.Parts.back().Plus = Code[i + 1] == '+';
            i += 2;
        } else if (ch == '/') {
            AddPart(S, pkSlash);
            ++i;
            if (i < Code.size() && Code[i] >= '1' && Code[i] <= '9') {
                const size_t start = i;
                while (i < Code.size() && Code[i] >= '0' && Code[i] <= '9') ++i;
                AddPart(S, pkFixedDenominator);
                S.Parts.back().Text = Code.substr(start, i - start);
            }
        } else if (ch == '@') {
            AddPart(S, pkAt);
            ++i;
        } else {
            const size_t n = CharLength(Code, i);
            AddLiteral(S, Code.substr(i, n));
            i += n;
        }
    }
    std::vector<TPart>& parts = S.Parts;
    const size_t count = parts.size();
    auto kindAt = [&](size_t I) { return I < count ? parts[I].Kind : pkLiteral; };
    bool general = false, digits = false, at = false;
    for (const TPart& p : parts) {
        general = general || p.Kind == pkGeneral;
        digits = digits || p.Kind == pkDigit;
        at = at || p.Kind == pkAt;
    }
    // What is no part of the section's number reads as the text it was written as.
    auto literal = [&](size_t I) {
        if (parts[I].Kind == pkLiteral || parts[I].Kind == pkGeneral) return;
        parts[I].Text = std::string(PartText(parts[I]));
        parts[I].Kind = pkLiteral;
    };
    if (general || !digits) {
        S.Kind = general ? fsGeneral : at ? fsText : fsLiteral;
        bool seenGeneral = false;
        for (size_t i = 0; i < count; ++i)
            if (parts[i].Kind != pkGeneral || seenGeneral) literal(i);
            else seenGeneral = true;
    } else {
        S.Kind = fsNumber;
        size_t exponent = count, slash = count, point = count;
        for (size_t i = 0; i < count; ++i)
            if (parts[i].Kind == pkExponent && exponent == count) exponent = i;
        // A fraction bar stands between digit places, or before a fixed denominator.
        if (exponent == count)
            for (size_t i = 1; i < count && slash == count; ++i)
                if (parts[i].Kind == pkSlash && kindAt(i - 1) == pkDigit &&
                    (kindAt(i + 1) == pkDigit || kindAt(i + 1) == pkFixedDenominator))
                    slash = i;
        if (slash == count)
            for (size_t i = 0; i < (exponent == count ? count : exponent) && point == count; ++i)
                if (parts[i].Kind == pkPoint) point = i;
        size_t numeratorStart = slash, denominatorEnd = slash;
        if (slash != count) {
            while (numeratorStart > 0 && parts[numeratorStart - 1].Kind == pkDigit) --numeratorStart;
            denominatorEnd = slash + 1;
            while (denominatorEnd < count &&
                   (parts[denominatorEnd].Kind == pkDigit || (denominatorEnd == slash + 1 && parts[denominatorEnd].Kind == pkFixedDenominator)))
                ++denominatorEnd;
            S.Fraction = true;
            if (parts[slash + 1].Kind == pkFixedDenominator) {
                uint64_t d = 0;
                for (const char c : parts[slash + 1].Text) d = std::min<uint64_t>(d * 10 + uint64_t(c - '0'), 1000000000);
                S.Denominator = uint32_t(d);
            }
        }
        S.Exponent = exponent != count;
        S.HasPoint = point != count;
        auto groupOf = [&](size_t I) {
            if (I > exponent) return dgExponent;
            if (slash != count) {
                if (I > slash) return I < denominatorEnd ? dgDenominator : dgCount;
                return I >= numeratorStart ? dgNumerator : dgInteger;
            }
            return I > point ? dgDecimal : dgInteger;
        };
        // The last digit place of the integer part (the mantissa's, the whole number's).
        size_t lastInteger = count;
        for (size_t i = 0; i < count; ++i)
            if (parts[i].Kind == pkDigit && groupOf(i) == dgInteger) lastInteger = i;
        bool placeBefore = false;
        for (size_t i = 0; i < count; ++i) {
            TPart& p = parts[i];
            switch (p.Kind) {
                case pkDigit: {
                    const TGroup g = groupOf(i);
                    if (g == dgCount) {
                        literal(i);
                        break;
                    }
                    p.Group = g;
                    p.Index = S.Places[g]++;
                    S.PlaceChars[g] += p.Ch;
                    placeBefore = true;
                    break;
                }
                case pkPoint:
                    if (i != point) literal(i);
                    break;
                case pkExponent:
                    if (i != exponent) literal(i);
                    break;
                case pkSlash:
                    if (i != slash) literal(i);
                    break;
                case pkFixedDenominator:
                    if (i != slash + 1) literal(i);
                    break;
                case pkPercent: ++S.Percents; break;
                case pkComma:
                    // Between places of the whole number it groups thousands; right after the
                    // last place of the number it divides by a thousand; elsewhere it is text.
                    if (placeBefore && lastInteger != count && i < lastInteger && groupOf(i) == dgInteger) {
                        S.Grouping = true;
                    } else if (placeBefore && slash == count &&
                               (parts[i - 1].Kind == pkDigit || (parts[i - 1].Kind == pkComma && parts[i - 1].Count == 1))) {
                        ++S.Scale;
                        p.Count = 1;   // marks a scaling comma for the one after it
                    } else {
                        literal(i);
                    }
                    break;
                default: break;
            }
        }
        std::erase_if(parts, [](const TPart& P) { return P.Kind == pkComma; });
    }
    // Neighbouring texts as one.
    std::vector<TPart> merged;
    merged.reserve(parts.size());
    for (TPart& p : parts) {
        if (p.Kind == pkLiteral && p.Text.empty()) continue;
        if (p.Kind == pkLiteral && !merged.empty() && merged.back().Kind == pkLiteral) merged.back().Text += p.Text;
        else merged.push_back(std::move(p));
    }
    parts = std::move(merged);
}

std::vector<std::string_view> SplitSections(std::string_view Code) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i < Code.size(); ++i) {
        const char ch = Code[i];
        if (ch == '"') {
            const size_t end = Code.find('"', i + 1);
            i = end == std::string_view::npos ? Code.size() : end;
        } else if (ch == '\\') {
            ++i;
        } else if (ch == ';') {
            parts.push_back(Code.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(Code.substr(std::min(start, Code.size())));
    return parts;
}

// ----- Dates and times -------------------------------------------------------------------------

// Days since 1970-01-01 as a year, month and day (the proleptic Gregorian calendar).
void CivilFromDays(int64_t Days, int64_t& Y, unsigned& M, unsigned& D) {
    Days += 719468;
    const int64_t era = (Days >= 0 ? Days : Days - 146096) / 146097;
    const auto doe = unsigned(Days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    Y = int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    D = doy - (153 * mp + 2) / 5 + 1;
    M = mp < 10 ? mp + 3 : mp - 9;
    Y += M <= 2;
}

// A year, month and day as days since 1970-01-01: CivilFromDays the other way round.
int64_t DaysFromCivil(int64_t Y, unsigned M, unsigned D) {
    Y -= M <= 2;
    const int64_t era = (Y >= 0 ? Y : Y - 399) / 400;
    const auto yoe = unsigned(Y - era * 400);
    const unsigned doy = (153 * (M > 2 ? M - 3 : M + 9) + 2) / 5 + D - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
const char* const kDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

void PutNumber(std::string& Out, int64_t V, size_t Width) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, V);
    for (size_t n = size_t(r.ptr - buf); n < Width; ++n) Out += '0';
    Out.append(buf, r.ptr);
}

// What a date code shows where the number is no day a calendar has: a number before the first
// day of the date system or after 9999-12-31, and in the 1900 system the day 0 before its
// first (1900-01-00), where the code shows a day.
void AppendNoDate(std::string& Out) { Out.append(NotShownFigure.begin(), NotShownFigure.end()); }

bool ShowsDay(const TSection& S) {
    return std::any_of(S.Parts.begin(), S.Parts.end(),
                       [](const TPart& P) { return P.Kind >= pkYear2 && P.Kind <= pkDayName; });
}

void AppendDate(std::string& Out, const TSection& S, double Value, bool Date1904) {
    if (!(Value >= 0) || Value >= (Date1904 ? 2957004 : 2958466)) {
        AppendNoDate(Out);
        return;
    }
    uint32_t fraction = 0;
    for (const TPart& p : S.Parts)
        if (p.Kind == pkSecond || p.Kind == pkSecond2) fraction = std::max(fraction, p.Count);
    const int64_t scale = fraction == 0 ? 1 : fraction == 1 ? 10 : fraction == 2 ? 100 : 1000;
    const auto ticks = int64_t(std::llround(Value * 86400.0 * double(scale)));
    const int64_t serialDay = ticks / (86400 * scale);
    const int64_t inDay = ticks % (86400 * scale);
    const int64_t seconds = inDay / scale, part = inDay % scale;
    int64_t y = 1900;
    unsigned mo = 1, d = 0;
    int weekday = 0;
    if (Date1904) {
        CivilFromDays(serialDay - 24107, y, mo, d);   // 1904-01-01 is 24107 days before 1970
        weekday = int((serialDay + 5) % 7);            // 1904-01-01 was a Friday
    } else if (serialDay == 60) {
        y = 1900, mo = 2, d = 29;                      // the day the 1900 system counts
        weekday = 3;
    } else {
        // Day 1 is 1900-01-01; from day 61 on the extra day is counted.
        CivilFromDays(serialDay - (serialDay < 60 ? 25568 : 25569), y, mo, d);
        weekday = int((serialDay + (serialDay < 60 ? 0 : 6)) % 7);
    }
    if (!Date1904 && serialDay == 0 && ShowsDay(S)) {
        AppendNoDate(Out);
        return;
    }
    const int64_t hour = seconds / 3600, minute = seconds / 60 % 60, second = seconds % 60;
    for (const TPart& p : S.Parts) {
        switch (p.Kind) {
            case pkLiteral: Out += p.Text; break;
            case pkYear2: PutNumber(Out, y % 100, 2); break;
            case pkYear4: PutNumber(Out, y, 1); break;
            case pkMonth: PutNumber(Out, mo, 1); break;
            case pkMonth2: PutNumber(Out, mo, 2); break;
            case pkMonthAbbr: Out.append(kMonthNames[mo - 1], 3); break;
            case pkMonthName: Out += kMonthNames[mo - 1]; break;
            case pkMonthLetter: Out += kMonthNames[mo - 1][0]; break;
            case pkDay: PutNumber(Out, d, 1); break;
            case pkDay2: PutNumber(Out, d, 2); break;
            case pkDayAbbr: Out.append(kDayNames[weekday], 3); break;
            case pkDayName: Out += kDayNames[weekday]; break;
            case pkHour:
            case pkHour2: {
                int64_t h = hour;
                if (S.TwelveHour) h = h % 12 == 0 ? 12 : h % 12;
                PutNumber(Out, h, p.Kind == pkHour ? 1 : 2);
                break;
            }
            case pkMinute: PutNumber(Out, minute, 1); break;
            case pkMinute2: PutNumber(Out, minute, 2); break;
            case pkSecond:
            case pkSecond2:
                PutNumber(Out, second, p.Kind == pkSecond ? 1 : 2);
                if (p.Count > 0) {
                    Out += '.';
                    PutNumber(Out, part, fraction);
                }
                break;
            case pkElapsedHours: PutNumber(Out, ticks / (3600 * scale), p.Count); break;
            case pkElapsedMinutes: PutNumber(Out, ticks / (60 * scale), p.Count); break;
            case pkElapsedSeconds: PutNumber(Out, ticks / scale, p.Count); break;
            case pkAmPm:
                if (p.Ch == 'C') Out += hour < 12 ? "上午" : "下午";
                else if (p.Ch == 'A') Out += hour < 12 ? "AM" : "PM";
                else if (p.Ch == 'p') Out += hour < 12 ? 'a' : 'p';
                else Out += hour < 12 ? 'A' : 'P';
                break;
            default: break;
        }
    }
}

// ----- Numbers ---------------------------------------------------------------------------------

// The closest fraction to X whose denominator is at most MaxDen (the smaller denominator of
// two as close): the continued fraction's last convergent within reach, or the step towards
// the next one, whichever is closer.
void BestFraction(double X, uint64_t MaxDen, uint64_t& Num, uint64_t& Den) {
    uint64_t p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    double r = X;
    for (int step = 0; step < 64; ++step) {
        const double a = std::floor(r);
        if (q1 != 0 && (a > double(MaxDen) || uint64_t(a) * q1 + q0 > MaxDen)) {
            const uint64_t t = (MaxDen - q0) / q1;
            if (t > 0) {
                const double pc = double(t * p1 + p0), qc = double(t * q1 + q0);
                if (std::fabs(pc / qc - X) < std::fabs(double(p1) / double(q1) - X)) p1 = t * p1 + p0, q1 = t * q1 + q0;
            }
            break;
        }
        if (a > 1e15) break;
        const auto ai = uint64_t(a);
        const uint64_t p2 = ai * p1 + p0, q2 = ai * q1 + q0;
        p0 = p1, q0 = q1, p1 = p2, q1 = q2;
        const double rest = r - a;
        if (!(rest > 0)) break;
        r = 1 / rest;
    }
    Num = p1;
    Den = q1 == 0 ? 1 : q1;
}

size_t IntegerDigits(char* Out, uint64_t V) { return size_t(std::to_chars(Out, Out + 24, V).ptr - Out); }

// Puts the digit of one place of a group whose digits stand right-aligned (the whole number,
// a numerator, an exponent): a digit, or for a place beyond them a zero, a space or nothing;
// the first place takes every digit the places have no room for.
void PutAligned(std::string& Out, const TPart& P, uint32_t Places, std::string_view Digits, bool Grouping) {
    const auto n = int64_t(Places), k = int64_t(Digits.size()), j = int64_t(P.Index);
    const int64_t at = j - (n - k);
    auto put = [&](char C, int64_t Weight) {
        Out += C;
        if (Grouping && Weight > 0 && Weight % 3 == 0) Out += C == ' ' ? ' ' : ',';
    };
    if (at >= 0) {
        if (j == 0)
            for (int64_t q = 0; q < at; ++q) put(Digits[size_t(q)], k - 1 - q);
        put(Digits[size_t(at)], k - 1 - at);
    } else if (P.Ch == '0') {
        put('0', n - 1 - j);
    } else if (P.Ch == '?') {
        put(' ', n - 1 - j);
    }
}

class TFormat {
public:
    explicit TFormat(std::string_view Code);
    void Append(std::string& Out, double Value, bool Date1904) const;
    TSheetNumberLook Look(double Value) const;
    TSheetDateParts DateParts() const;
    // The number a date code shows as Text; false for no date code or no such text.
    bool ReadDate(std::string_view Text, bool Date1904, double& Value) const;

private:
    // The section that shows Value, and whether it shows Value's minus; none where the code
    // has no section for it.
    const TSection* Choose(double Value, bool& Minus) const;
    // The number's digits through a section of numbers; false when all it shows is zero, or
    // (Overflow) when scaling took it past what a double holds.
    bool AppendNumber(std::string& Out, const TSection& S, double Value, bool& Overflow) const;
    bool PlainLook(const TSection& S, double Value, bool Negative, TSheetNumberLook& Look) const;

    std::vector<TSection> FSections;   // the sections for numbers, at most three
    bool FGeneral = false, FConditional = false;
};

TFormat::TFormat(std::string_view Code) {
    if (IsGeneralFormat(Code)) {
        FGeneral = true;
        return;
    }
    std::vector<std::string_view> codes = SplitSections(Code);
    // The fourth section, or a last one of "@", is for texts.
    if (codes.size() > 4) codes.resize(4);
    const bool fourth = codes.size() == 4;
    if (fourth) codes.pop_back();
    for (const std::string_view c : codes) {
        TSection s;
        if (IsDateSection(c)) ReadDateSection(s, c);
        else ReadNumberSection(s, c);
        FSections.push_back(std::move(s));
    }
    if (!fourth && !FSections.empty() && FSections.back().Kind == fsText) FSections.pop_back();
    // Only the first two sections take conditions.
    FConditional = (FSections.size() > 0 && FSections[0].Condition.Op) || (FSections.size() > 1 && FSections[1].Condition.Op);
}

const TSection* TFormat::Choose(double Value, bool& Minus) const {
    const size_t k = FSections.size();
    Minus = false;
    if (k == 0) return nullptr;
    if (!FConditional) {
        if (k == 1) {
            Minus = Value < 0;
            return &FSections[0];
        }
        if (Value < 0) return &FSections[1];
        return Value == 0 && k >= 3 ? &FSections[2] : &FSections[0];
    }
    const TCondition& c0 = FSections[0].Condition;
    if (c0.Op ? c0.Holds(Value) : (k == 2 ? Value >= 0 : Value > 0)) {
        Minus = Value < 0 && !c0.OnlyNegative();
        return &FSections[0];
    }
    if (k == 1) return nullptr;
    const TCondition& c1 = FSections[1].Condition;
    if (!c1.Op) {
        // The second section takes what the first does not: a negative number shows its minus
        // where the first section's condition did not leave only negative numbers to it.
        Minus = Value < 0 && c0.Op != 0;
        return &FSections[1];
    }
    if (c1.Holds(Value)) {
        Minus = Value < 0 && !c1.OnlyNegative();
        return &FSections[1];
    }
    if (k < 3) return nullptr;
    Minus = Value < 0;
    return &FSections[2];
}

bool TFormat::AppendNumber(std::string& Out, const TSection& S, double Value, bool& Overflow) const {
    double v = Value;
    if (S.Percents > 0) v *= 100;
    for (int i = 0; i < S.Scale && v != 0; ++i) v /= 1000;
    if (!std::isfinite(v)) {
        Overflow = true;
        return true;
    }
    const uint32_t* places = S.Places;
    char whole[400], numerator[400], denominator[24], exponent[24];
    std::string_view wholeDigits, numeratorDigits, denominatorDigits, exponentDigits;
    TDigits decimals;   // the digits after the point, for a number with decimals
    bool nonzero = false, zeroFraction = false;
    char exponentSign = 0;
    if (S.Fraction) {
        const bool hasWhole = places[dgInteger] > 0;
        uint64_t num = 0, den = 1, maxDen = S.Denominator;
        if (maxDen == 0) {
            maxDen = 1;
            for (uint32_t i = 0; i < std::min<uint32_t>(places[dgDenominator], 9); ++i) maxDen *= 10;
            --maxDen;
        }
        if ((hasWhole ? v : v * double(maxDen)) >= 1e15) {
            // No fraction left at this size: the number in whole units (of the fixed
            // denominator, for a fraction without a whole part).
            if (S.Denominator != 0) den = S.Denominator;
            TDigits d;
            d.From(hasWhole ? v : v * double(den));
            d.Round(0);
            char* to = hasWhole ? whole : numerator;
            (hasWhole ? wholeDigits : numeratorDigits) = std::string_view(to, d.Whole(to, sizeof whole));
            nonzero = !d.Zero();
            zeroFraction = hasWhole;
        } else {
            double w = std::floor(v);
            const double f = v - w;
            if (S.Denominator != 0) {
                den = S.Denominator;
                num = uint64_t(std::floor(f * double(den) + 0.5));
            } else {
                BestFraction(f, maxDen, num, den);
            }
            if (num != 0 && num >= den) {
                w += 1;
                num = 0;
            }
            if (!hasWhole) {
                num += uint64_t(w) * den;
                w = 0;
            }
            nonzero = w != 0 || num != 0;
            // A whole number shows its whole part, zero included, and blanks for the fraction.
            zeroFraction = hasWhole && num == 0;
            if (w != 0 || zeroFraction) wholeDigits = std::string_view(whole, IntegerDigits(whole, uint64_t(w)));
            numeratorDigits = std::string_view(numerator, IntegerDigits(numerator, num));
        }
        denominatorDigits = std::string_view(denominator, IntegerDigits(denominator, den));
    } else {
        TDigits d;
        d.From(v);
        if (S.Exponent) {
            int e = 0;
            const auto n = int(places[dgInteger]);
            auto floorTo = [n](int E0) {
                // The exponent a multiple of the places of the whole part: engineering
                // notation for ##0.0E+0; one digit before the point for 0.00E+00.
                if (n == 0) return E0 + 1;
                return E0 - ((E0 % n) + n) % n;
            };
            if (!d.Zero()) {
                int e0 = d.Point - 1;
                e = floorTo(e0);
                d.Point = e0 - e + 1;
                d.Round(int(places[dgDecimal]));
                if (d.Point > e0 - e + 1) {   // rounded up to one more digit
                    e = floorTo(++e0);
                    d.Point = e0 - e + 1;
                }
            }
            exponentSign = e < 0 ? '-' : '+';
            exponentDigits = std::string_view(exponent, IntegerDigits(exponent, uint64_t(e < 0 ? -int64_t(e) : e)));
        } else {
            d.Round(int(places[dgDecimal]));
        }
        nonzero = !d.Zero();
        wholeDigits = std::string_view(whole, d.Whole(whole, sizeof whole));
        decimals = d;
    }
    // Decimals shown: up to the last one that is not zero or whose place is a "0"; places of
    // "?" after it are blanks, places of "#" nothing.
    int lastDecimal = -1;
    for (uint32_t j = 0; j < places[dgDecimal]; ++j)
        if (decimals.At(decimals.Point + int(j)) != '0' || S.PlaceChars[dgDecimal][j] == '0') lastDecimal = int(j);
    bool wholePut = false;
    for (const TPart& p : S.Parts) {
        switch (p.Kind) {
            case pkLiteral: Out += p.Text; break;
            case pkPercent: Out += '%'; break;
            case pkPoint:
                // A code without places before its point still shows the whole number there.
                if (places[dgInteger] == 0 && !wholePut) Out += wholeDigits, wholePut = true;
                Out += '.';
                break;
            case pkExponent:
                if (places[dgInteger] == 0 && !wholePut) Out += wholeDigits, wholePut = true;
                Out += p.Ch;
                if (exponentSign == '-' || p.Plus) Out += exponentSign;
                if (places[dgExponent] == 0) Out += exponentDigits;
                break;
            case pkSlash: Out += zeroFraction ? ' ' : '/'; break;
            case pkFixedDenominator:
                if (zeroFraction) Out.append(p.Text.size(), ' ');
                else Out += p.Text;
                break;
            case pkDigit:
                switch (p.Group) {
                    case dgInteger: PutAligned(Out, p, places[dgInteger], wholeDigits, S.Grouping); break;
                    case dgDecimal:
                        if (int(p.Index) <= lastDecimal) Out += decimals.At(decimals.Point + int(p.Index));
                        else if (p.Ch == '?') Out += ' ';
                        break;
                    case dgExponent: PutAligned(Out, p, places[dgExponent], exponentDigits, false); break;
                    case dgNumerator:
                        if (zeroFraction) Out += ' ';
                        else PutAligned(Out, p, places[dgNumerator], numeratorDigits, false);
                        break;
                    case dgDenominator:
                        // A denominator stands left-aligned in its places.
                        if (zeroFraction) {
                            Out += ' ';
                        } else if (p.Index < denominatorDigits.size()) {
                            Out += p.Index + 1 == places[dgDenominator] ? denominatorDigits.substr(p.Index)
                                                                        : denominatorDigits.substr(p.Index, 1);
                        } else if (p.Ch == '?') {
                            Out += ' ';
                        }
                        break;
                    default: break;
                }
                break;
            default: break;
        }
    }
    return nonzero;
}

void TFormat::Append(std::string& Out, double Value, bool Date1904) const {
    bool minus = false;
    const TSection* s = FGeneral || !std::isfinite(Value) ? nullptr : Choose(Value, minus);
    if (!s) {
        Out += SheetNumberText(Value);
        return;
    }
    const double a = std::fabs(Value);
    const size_t mark = Out.size();
    switch (s->Kind) {
        case fsDate:
            // A negative number has no date.
            if (minus) AppendNoDate(Out);
            else AppendDate(Out, *s, a, Date1904);
            return;
        case fsText: Out += SheetNumberText(Value); return;
        case fsLiteral:
            for (const TPart& p : s->Parts) Out += p.Text;
            return;
        case fsGeneral:
            for (const TPart& p : s->Parts) Out += p.Kind == pkGeneral ? SheetNumberText(a) : p.Text;
            if (minus) Out.insert(mark, 1, '-');
            return;
        case fsNumber: {
            bool overflow = false;
            // A number that shows as zero shows no minus.
            const bool nonzero = AppendNumber(Out, *s, a, overflow);
            if (overflow) {
                Out.resize(mark);
                Out += SheetNumberText(Value);
            } else if (minus && nonzero) {
                Out.insert(mark, 1, '-');
            }
            return;
        }
    }
}

bool TFormat::PlainLook(const TSection& S, double Value, bool Negative, TSheetNumberLook& Look) const {
    std::string symbol;
    auto blankWithout = [&](std::string Text, bool& Currency) {
        // A currency symbol is the grid's currency, shown where the grid shows its own: one in
        // brackets, or a sign written as it is.
        static constexpr std::string_view signs[] = {"$", "£", "¥", "€", "￥"};
        auto take = [&](std::string_view Symbol) {
            const size_t at = Symbol.empty() ? std::string::npos : Text.find(Symbol);
            if (at == std::string::npos) return false;
            Text.erase(at, Symbol.size());
            symbol = Symbol;
            return true;
        };
        if (!S.Symbol.empty()) Currency = take(S.Symbol);
        else
            for (const std::string_view sign : signs)
                if ((Currency = take(sign))) break;
        return Text.find_first_not_of(' ') == std::string::npos;
    };
    // A symbol of digits would read as more of the number beside it.
    if (S.Symbol.find_first_of("0123456789") != std::string::npos) return false;
    // A negative number's own section shows it as the grid does only with a minus before the
    // digits: brackets, or no sign at all, are the workbook's code to show.
    std::string around;
    bool minus = !Negative, digits = false;
    for (const TPart& p : S.Parts) {
        digits = digits || p.Kind == pkDigit || p.Kind == pkPoint || p.Kind == pkGeneral;
        if (p.Kind != pkLiteral) continue;
        std::string text = p.Text;
        if (const size_t at = text.find('-'); !minus && !digits && at != std::string::npos) {
            text.erase(at, 1);
            minus = true;
        }
        around += text;
    }
    bool currency = false;
    if (S.Special || !minus || !blankWithout(around, currency)) return false;
    if (S.Kind == fsGeneral) {
        Look.Kind = TSheetNumberLook::nlGeneral;
        return true;
    }
    if (S.Kind != fsNumber || S.Exponent || S.Fraction || S.Scale > 0 || S.Percents > 1) return false;
    // Texts only around the digits, none between their places and point; a percent sign
    // after them.
    bool seenPlace = false, textAfterPlace = false;
    for (const TPart& p : S.Parts) {
        if (p.Kind == pkDigit || p.Kind == pkPoint) {
            if (textAfterPlace) return false;
            seenPlace = true;
        } else if (p.Kind == pkPercent && !seenPlace) {
            return false;
        } else if ((p.Kind == pkLiteral || p.Kind == pkPercent) && seenPlace) {
            textAfterPlace = true;
        }
    }
    const double scaled = Value * (S.Percents > 0 ? 100 : 1);
    if (!std::isfinite(scaled)) return false;
    TDigits d;
    d.From(scaled);
    d.Round(int(S.Places[dgDecimal]));
    // A whole part of no places, or of optional places only, shows nothing for a number
    // below one where the grid shows its zero.
    if (d.Point <= 0 && S.PlaceChars[dgInteger].find('0') == std::string::npos) return false;
    int shown = 0;
    for (uint32_t j = 0; j < S.Places[dgDecimal]; ++j)
        if (d.At(d.Point + int(j)) != '0' || S.PlaceChars[dgDecimal][j] == '0') shown = int(j) + 1;
    // A point with no decimal after it the grid does not show.
    if (S.HasPoint && shown == 0) return false;
    Look.Kind = S.Percents > 0 ? TSheetNumberLook::nlPercent : TSheetNumberLook::nlPlain;
    Look.Decimals = shown;
    Look.Thousands = S.Grouping;
    Look.Currency = currency;
    Look.Symbol = currency ? symbol : std::string();
    return true;
}

TSheetNumberLook TFormat::Look(double Value) const {
    TSheetNumberLook look;
    if (FGeneral || FSections.empty() || !std::isfinite(Value)) return look;
    look.Kind = TSheetNumberLook::nlOther;
    if (FConditional) return look;
    const double a = std::fabs(Value);
    bool minus = false;
    const TSection* s = Choose(Value, minus);
    if (s->Kind == fsDate || FSections[0].Kind == fsDate) {
        look.Kind = TSheetNumberLook::nlDate;
        return look;
    }
    // The first section decides; a negative number's own section must show the same with a
    // minus or brackets, and zero's own section the same (an accounting dash, a word for
    // nothing, is the workbook's code to show, not the grid's look).
    TSheetNumberLook positive;
    if (!PlainLook(FSections[0], a, false, positive)) return look;
    auto sameThrough = [&](const TSection& S, bool Negative) {
        TSheetNumberLook other;
        return PlainLook(S, a, Negative, other) && other.Kind == positive.Kind && other.Currency == positive.Currency &&
               other.Symbol == positive.Symbol && other.Decimals == positive.Decimals &&
               other.Thousands == positive.Thousands;
    };
    if (Value < 0 && FSections.size() >= 2 && !sameThrough(FSections[1], true)) return look;
    if (Value == 0 && FSections.size() >= 3 && !sameThrough(FSections[2], false)) return look;
    return positive;
}

TSheetDateParts TFormat::DateParts() const {
    TSheetDateParts parts;
    if (FGeneral || FSections.empty() || FSections[0].Kind != fsDate) return parts;
    for (const TPart& p : FSections[0].Parts) {
        if (p.Kind >= pkYear2 && p.Kind <= pkDayName) parts.Day = true;
        else if (p.Kind >= pkHour && p.Kind <= pkAmPm) parts.Time = true;
    }
    return parts;
}

bool TFormat::ReadDate(std::string_view Text, bool Date1904, double& Value) const {
    if (FGeneral || FSections.empty() || FSections[0].Kind != fsDate) return false;
    const TSection& S = FSections[0];
    int64_t year = -1, month = -1, day = -1, hour = 0, minute = 0, second = 0, elapsed = 0;
    char elapsedUnit = 0;
    int afternoon = -1;
    size_t at = 0;
    auto number = [&](size_t Min, size_t Max, int64_t& V) {
        size_t n = 0;
        for (V = 0; n < Max && at < Text.size() && Text[at] >= '0' && Text[at] <= '9'; ++n, ++at) V = V * 10 + (Text[at] - '0');
        return n >= Min;
    };
    auto word = [&](std::string_view W) {
        if (Text.substr(at, W.size()) != W) return false;
        at += W.size();
        return true;
    };
    // The first of the names (their first Length characters) the text goes on with.
    auto name = [&](const char* const* Names, int Count, size_t Length, int64_t& Index) {
        for (int k = 0; k < Count; ++k)
            if (word(std::string_view(Names[k]).substr(0, Length))) return Index = k + 1, true;
        return false;
    };
    for (const TPart& p : S.Parts) {
        int64_t ignored = 0;
        bool ok = true;
        switch (p.Kind) {
            case pkLiteral: ok = word(p.Text); break;
            case pkYear2:
                ok = number(2, 2, year);
                year += year < 30 ? 2000 : 1900;
                break;
            case pkYear4: ok = number(4, 4, year); break;
            case pkMonth: ok = number(1, 2, month); break;
            case pkMonth2: ok = number(2, 2, month); break;
            case pkMonthAbbr: ok = name(kMonthNames, 12, 3, month); break;
            case pkMonthName: ok = name(kMonthNames, 12, std::string_view::npos, month); break;
            case pkDay: ok = number(1, 2, day); break;
            case pkDay2: ok = number(2, 2, day); break;
            // The weekday follows from the day: the text shown again tells whether it is the right one.
            case pkDayAbbr: ok = name(kDayNames, 7, 3, ignored); break;
            case pkDayName: ok = name(kDayNames, 7, std::string_view::npos, ignored); break;
            case pkHour: ok = number(1, 2, hour); break;
            case pkHour2: ok = number(2, 2, hour); break;
            case pkMinute: ok = number(1, 2, minute); break;
            case pkMinute2: ok = number(2, 2, minute); break;
            case pkSecond:
            case pkSecond2: ok = p.Count == 0 && number(p.Kind == pkSecond ? 1 : 2, 2, second); break;
            case pkElapsedHours:
            case pkElapsedMinutes:
            case pkElapsedSeconds:
                ok = elapsedUnit == 0 && number(1, 12, elapsed);
                elapsedUnit = p.Kind == pkElapsedHours ? 'h' : p.Kind == pkElapsedMinutes ? 'm' : 's';
                break;
            case pkAmPm: {
                const std::string_view marks[4][2] = {{"AM", "PM"}, {"上午", "下午"}, {"A", "P"}, {"a", "p"}};
                const auto& m = marks[p.Ch == 'A' ? 0 : p.Ch == 'C' ? 1 : p.Ch == 'P' ? 2 : 3];
                afternoon = word(m[0]) ? 0 : word(m[1]) ? 1 : -1;
                ok = afternoon >= 0;
                break;
            }
            default: ok = false; break;
        }
        if (!ok) return false;
    }
    if (at != Text.size()) return false;
    double days = 0;
    if (year >= 0 || month >= 0 || day >= 0) {
        // A day without its year names no one date.
        if (year < 0 || month > 12 || day > 31 || month == 0 || day == 0) return false;
        const auto m = unsigned(month < 0 ? 1 : month), d = unsigned(day < 0 ? 1 : day);
        const int64_t fromEpoch = DaysFromCivil(year, m, d);
        if (Date1904) days = double(fromEpoch + 24107);
        else if (year == 1900 && m == 2 && d == 29) days = 60;
        else days = double(fromEpoch + 25569 - (fromEpoch + 25569 < 61 ? 1 : 0));
    }
    if (afternoon >= 0) {
        if (hour < 1 || hour > 12) return false;
        hour = hour % 12 + 12 * afternoon;
    }
    int64_t seconds = hour * 3600 + minute * 60 + second;
    if (elapsedUnit != 0) seconds += elapsed * (elapsedUnit == 'h' ? 3600 : elapsedUnit == 'm' ? 60 : 1);
    Value = days + double(seconds) / 86400.0;
    // Shown as a whole, the sections chosen by the number as ever.
    std::string shown;
    Append(shown, Value, Date1904);
    return shown == Text;
}

// The parsed code, read on its first use in this thread and kept: a sheet names few codes for
// many cells. Codes made up on the fly cannot make the table grow without end.
const TFormat& Parsed(const std::string& Code) {
    struct TCache {
        std::unordered_map<std::string, std::unique_ptr<TFormat>> Formats;
        const std::string* LastCode = nullptr;
        const TFormat* Last = nullptr;
    };
    thread_local TCache cache;
    if (cache.Last && *cache.LastCode == Code) return *cache.Last;
    auto it = cache.Formats.find(Code);
    if (it == cache.Formats.end()) {
        if (cache.Formats.size() >= 4096) cache.Formats.clear();
        it = cache.Formats.emplace(Code, std::make_unique<TFormat>(Code)).first;
    }
    cache.LastCode = &it->first;
    cache.Last = it->second.get();
    return *cache.Last;
}

// An optional minus, digits with thousands separators between them, optional decimals.
bool IsPlainNumber(std::string_view T) {
    size_t i = T.size() > 0 && T[0] == '-' ? 1 : 0;
    bool digit = false, point = false;
    for (; i < T.size(); ++i) {
        const char c = T[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == ',' && digit && !point && i + 1 < T.size() && T[i + 1] >= '0' && T[i + 1] <= '9') {
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

}  // namespace

std::string FormatSheetNumber(double Value, const std::string& Format, bool Date1904) {
    if (IsGeneralFormat(Format)) return SheetNumberText(Value);
    std::string out;
    Parsed(Format).Append(out, Value, Date1904);
    return out;
}

TSheetNumberLook SheetNumberLook(double Value, const std::string& Format) {
    if (IsGeneralFormat(Format)) return {};
    return Parsed(Format).Look(Value);
}

TSheetDateParts SheetDateParts(const std::string& Format) {
    if (IsGeneralFormat(Format)) return {};
    return Parsed(Format).DateParts();
}

bool ReadSheetDate(const std::string& Text, const std::string& Format, double& Value, bool Date1904) {
    return !IsGeneralFormat(Format) && Parsed(Format).ReadDate(Text, Date1904, Value);
}

std::string SheetNumberValueText(double Value, const std::string& Format) {
    const std::string shown = FormatSheetNumber(Value, Format);
    std::string_view t = shown;
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return IsPlainNumber(t) ? std::string(t) : SheetNumberText(Value);
}

std::string SheetBuiltInFormat(unsigned Id) {
    // The codes the application uses where the published table of the file format differs
    // (14, 22, 37 to 40 and 47: a four-digit year, pads before the brackets, "mm:ss.0").
    switch (Id) {
        case 1: return "0";
        case 2: return "0.00";
        case 3: return "#,##0";
        case 4: return "#,##0.00";
        case 9: return "0%";
        case 10: return "0.00%";
        case 11: return "0.00E+00";
        case 12: return "# ?/?";
        case 13: return "# ?\?/?\?";
        case 14: return "m/d/yyyy";
        case 15: return "d-mmm-yy";
        case 16: return "d-mmm";
        case 17: return "mmm-yy";
        case 18: return "h:mm AM/PM";
        case 19: return "h:mm:ss AM/PM";
        case 20: return "h:mm";
        case 21: return "h:mm:ss";
        case 22: return "m/d/yyyy h:mm";
        case 27: case 36: case 50: case 52: case 57: return "yyyy\"年\"m\"月\"";
        case 28: case 29: case 51: case 53: case 54: case 58: return "m\"月\"d\"日\"";
        case 30: return "m-d-yy";
        case 31: return "yyyy\"年\"m\"月\"d\"日\"";
        case 32: return "h\"时\"mm\"分\"";
        case 33: return "h\"时\"mm\"分\"ss\"秒\"";
        case 34: case 55: return "上午/下午h\"时\"mm\"分\"";
        case 35: case 56: return "上午/下午h\"时\"mm\"分\"ss\"秒\"";
        case 37: return "#,##0_);(#,##0)";
        case 38: return "#,##0_);[Red](#,##0)";
        case 39: return "#,##0.00_);(#,##0.00)";
        case 40: return "#,##0.00_);[Red](#,##0.00)";
        case 45: return "mm:ss";
        case 46: return "[h]:mm:ss";
        case 47: return "mm:ss.0";
        case 48: return "##0.0E+0";
        case 49: return "@";
        default: return "";
    }
}

}  // namespace tarvex
