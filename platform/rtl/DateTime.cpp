/*
 * Converts between a day-count double, calendar and clock parts, and text. Decoding and formatting
 * start with Split, which checks the range and rounds to the millisecond, and Parts, which turns
 * the result into fields; AppendFormatted then walks the format string and may call itself for the
 * standard formats. Reading goes the other way: TScanner collects numbers, TryEncodeDate and
 * TryEncodeTime validate and build the value, and the StrTo functions turn a refusal into an
 * exception or a default. Separators, names, formats and the two-digit year window are process
 * settings, read on each call.
 */
#include "DateTime.h"

#include <cmath>
#include <ctime>

#include "Exceptions.h"
#include "FormatSettings.h"

namespace tarvex {

namespace {

constexpr Int64 kMinDay = -693593;   // 0001-01-01
constexpr Int64 kMaxDay = 2958465;   // 9999-12-31
constexpr Int64 kUnixDay = 25569;    // 1970-01-01

// Days since 1970-01-01 of a proleptic Gregorian date (Hinnant's civil algorithms).
Int64 DaysFromCivil(Int64 y, unsigned m, unsigned d) {
    // January and February count as months 10 and 11 of the year before, so a leap day comes last
    // in its year and needs no special case. 1970-01-01 becomes day 306 of the year starting on 1
    // March 1969.
    y -= m <= 2;
    Int64 era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = static_cast<unsigned>(y - era * 400);
    unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days, and 719468 is the count from 0000-03-01 to 1970-01-01. For
    // the latter, era is 4 and doe 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<Int64>(doe) - 719468;
}

void CivilFromDays(Int64 z, Int64& y, unsigned& m, unsigned& d) {
    z += 719468;
    // Integer division truncates toward zero, so a negative z is shifted first to get the floor;
    // doe then stays within 0 to 146096.
    Int64 era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days passed within the era, so that dividing by 365 gives a year from 0
    // to 399.
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<Int64>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

[[noreturn]] void InvalidDate() { throw EConvertError("Invalid date value"); }

// Day number and millisecond of the day, the time rounded to the millisecond.
void Split(TDateTime v, Int64& day, Integer& ms) {
    // These bounds are a day wider than the valid dates, since a negative value with a time lies
    // below its day (-693593.5 is noon on the first day); the exact check follows once rounding
    // has settled the day. Refusing NaN and huge values here keeps the cast to Int64 defined.
    if (!std::isfinite(v) || v < kMinDay - 1.0 || v > kMaxDay + 1.0) InvalidDate();
    double t = std::trunc(v);
    day = static_cast<Int64>(t);
    // The fraction counts forward whatever the sign of v: -1.25 gives day -1 and 21600000 ms,
    // which is 06:00.
    Int64 m = std::llround(std::fabs(v - t) * MSecsPerDay);
    if (m >= MSecsPerDay) {  // rounds up to the next midnight
        m = 0;
        ++day;
    }
    if (day < kMinDay || day > kMaxDay) InvalidDate();
    ms = static_cast<Integer>(m);
}

struct TParts {
    Word Year, Month, Day, Hour, Min, Sec, MSec, DayOfWeek;
};

TParts Parts(TDateTime v) {
    Int64 day;
    Integer ms;
    Split(v, day, ms);
    Int64 y;
    unsigned m, d;
    CivilFromDays(day - kUnixDay, y, m, d);
    TParts p;
    p.Year = static_cast<Word>(y);
    p.Month = static_cast<Word>(m);
    p.Day = static_cast<Word>(d);
    p.Hour = static_cast<Word>(ms / 3600000);
    p.Min = static_cast<Word>(ms / 60000 % 60);
    p.Sec = static_cast<Word>(ms / 1000 % 60);
    p.MSec = static_cast<Word>(ms % 1000);
    // Adding 7 makes up for the negative remainder of days before day 0: day 0 gives 13 % 7 + 1 =
    // 7, and day -1 gives 12 % 7 + 1 = 6, a Friday.
    p.DayOfWeek = static_cast<Word>(((day % 7) + 7 + 6) % 7 + 1);  // day 0 was a Saturday
    return p;
}

TDateTime FromTm(const std::tm& tm, int ms, bool withTime) {
    TDateTime d = EncodeDate(static_cast<Word>(tm.tm_year + 1900), static_cast<Word>(tm.tm_mon + 1),
                             static_cast<Word>(tm.tm_mday));
    if (!withTime) return d;
    int sec = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second stays in its minute
    return d + EncodeTime(static_cast<Word>(tm.tm_hour), static_cast<Word>(tm.tm_min),
                          static_cast<Word>(sec), static_cast<Word>(ms));
}

TDateTime LocalNow(bool withTime) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    time_t secs = ts.tv_sec;
    localtime_r(&secs, &tm);
    // Cutting off the nanoseconds instead of rounding keeps the milliseconds below 1000, which
    // EncodeTime would refuse.
    return FromTm(tm, static_cast<int>(ts.tv_nsec / 1000000), withTime);
}

// --- Formatting ---------------------------------------------------------------------

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// word must be in lower case, as only the format's side is folded.
bool MatchesAt(std::u16string_view f, size_t i, std::u16string_view word) {
    if (i + word.size() > f.size()) return false;
    for (size_t k = 0; k < word.size(); ++k)
        if (Lower(f[i + k]) != word[k]) return false;
    return true;
}

// Digits are collected from the right and written in reverse. width is a minimum: 7 with width 2
// gives 07, while 12 with width 1 stays 12.
void AppendNumber(WideString& out, unsigned v, int width) {
    char16_t buf[8];
    int n = 0;
    do {
        buf[n++] = static_cast<char16_t>(u'0' + v % 10);
        v /= 10;
    } while (v != 0 && n < 8);
    for (int i = n; i < width; ++i) out += u'0';
    while (n > 0) out += buf[--n];
}

// The whole format is searched before anything is written, because the marker may come after the
// hour it affects. Quoted text does not count.
bool HasAmPm(std::u16string_view f) {
    char16_t quote = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        char16_t c = f[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (MatchesAt(f, i, u"am/pm") || MatchesAt(f, i, u"a/p") || MatchesAt(f, i, u"ampm")) {
            return true;
        }
    }
    return false;
}

void AppendFormatted(WideString& out, std::u16string_view f, const TParts& p, bool midnight, int depth) {
    if (depth > 3) return;  // a format naming itself
    // Decided for each format string by itself: an am/pm token inside LongTimeFormat does not
    // change the hours of the format that pulled it in.
    const bool twelve = HasAmPm(f);
    bool afterHour = false;
    size_t i = 0;
    // Measures the run of one letter at i, in either case, and steps past it. Cases that do not
    // call it must advance i themselves, or the loop would not end.
    auto run = [&](char16_t lc) {
        size_t n = 0;
        while (i + n < f.size() && Lower(f[i + n]) == lc) ++n;
        i += n;
        return static_cast<int>(n);
    };
    while (i < f.size()) {
        char16_t c = f[i];
        char16_t lc = Lower(c);
        if (c == u'\'' || c == u'"') {
            // An unclosed quote takes in the rest of the format.
            size_t end = f.find(c, i + 1);
            if (end == std::u16string_view::npos) end = f.size();
            out.append(f.substr(i + 1, end - i - 1));
            i = end < f.size() ? end + 1 : end;
            continue;
        }
        switch (lc) {
            case u'y': {
                int n = run(lc);
                if (n <= 2) AppendNumber(out, p.Year % 100, 2);
                else AppendNumber(out, p.Year, 4);
                afterHour = false;
                break;
            }
            case u'm': {
                int n = run(lc);
                // Separators and quoted text leave afterHour set, so in dd/mm hh:mm the first mm
                // is the month and the second the minutes. Three or more letters name a month even
                // after an hour.
                if (afterHour && n <= 2) AppendNumber(out, p.Min, n);
                else if (n <= 2) AppendNumber(out, p.Month, n);
                else if (n == 3) out += FormatSettings.ShortMonthNames[p.Month - 1];
                else out += FormatSettings.LongMonthNames[p.Month - 1];
                afterHour = false;
                break;
            }
            case u'd': {
                int n = run(lc);
                if (n <= 2) AppendNumber(out, p.Day, n);
                else if (n == 3) out += FormatSettings.ShortDayNames[p.DayOfWeek - 1];
                else if (n == 4) out += FormatSettings.LongDayNames[p.DayOfWeek - 1];
                else if (n == 5) AppendFormatted(out, ShortDateFormat, p, midnight, depth + 1);
                else AppendFormatted(out, LongDateFormat, p, midnight, depth + 1);
                afterHour = false;
                break;
            }
            case u'h': {
                int n = run(lc);
                unsigned h = p.Hour;
                if (twelve) {
                    h %= 12;
                    if (h == 0) h = 12;
                }
                AppendNumber(out, h, n >= 2 ? 2 : 1);
                afterHour = true;
                break;
            }
            case u'n':
                AppendNumber(out, p.Min, run(lc) >= 2 ? 2 : 1);
                afterHour = false;
                break;
            case u's':
                AppendNumber(out, p.Sec, run(lc) >= 2 ? 2 : 1);
                afterHour = false;
                break;
            case u'z':
                AppendNumber(out, p.MSec, run(lc) >= 3 ? 3 : 1);
                afterHour = false;
                break;
            case u't': {
                int n = run(lc);
                AppendFormatted(out, n == 1 ? ShortTimeFormat : LongTimeFormat, p, midnight, depth + 1);
                afterHour = false;
                break;
            }
            case u'c':
                ++i;
                AppendFormatted(out, ShortDateFormat, p, midnight, depth + 1);
                if (!midnight) {
                    out += u' ';
                    AppendFormatted(out, LongTimeFormat, p, midnight, depth + 1);
                }
                afterHour = false;
                break;
            case u'a':
                if (MatchesAt(f, i, u"am/pm")) {
                    out.append(p.Hour < 12 ? f.substr(i, 2) : f.substr(i + 3, 2));
                    i += 5;
                } else if (MatchesAt(f, i, u"a/p")) {
                    out += p.Hour < 12 ? f[i] : f[i + 2];
                    i += 3;
                } else if (MatchesAt(f, i, u"ampm")) {
                    out += p.Hour < 12 ? TimeAMString : TimePMString;
                    i += 4;
                } else {
                    out += c;
                    ++i;
                }
                break;
            case u'/':
                out += DateSeparator;
                ++i;
                break;
            case u':':
                out += TimeSeparator;
                ++i;
                break;
            default:
                out += c;
                ++i;
                break;
        }
    }
}

// --- Parsing ------------------------------------------------------------------------

class TScanner {
public:
    // Keeps only a view, so the text must outlive the scanner.
    explicit TScanner(std::u16string_view s) : S(s) {}

    void SkipBlanks() {
        while (Pos < S.size() && S[Pos] <= u' ') ++Pos;
    }
    bool AtEnd() const { return Pos >= S.size(); }

    bool Number(unsigned& v, int& digits) {
        v = 0;
        digits = 0;
        while (Pos < S.size() && S[Pos] >= u'0' && S[Pos] <= u'9') {
            // Nine digits fit in 32 bits; a tenth fails the call. Pos has moved by then, so a
            // caller that wants to try another reading must put it back.
            if (digits >= 9) return false;
            v = v * 10 + (S[Pos++] - u'0');
            ++digits;
        }
        return digits > 0;
    }

    bool Char(char16_t c) {
        if (Pos < S.size() && S[Pos] == c) {
            ++Pos;
            return true;
        }
        return false;
    }

    // ASCII letters match in either case, other characters only exactly, and Pos moves only on a
    // full match. An empty w is refused, or an empty am/pm setting would match anywhere.
    bool Text(const WideString& w) {
        if (w.empty() || Pos + w.size() > S.size()) return false;
        for (size_t k = 0; k < w.size(); ++k) {
            char16_t a = S[Pos + k], b = w[k];
            if (a != b && !(a < 128 && b < 128 && Lower(a) == Lower(b))) return false;
        }
        Pos += w.size();
        return true;
    }

    bool Date(TDateTime& value) {
        unsigned n[3];
        int digits[3];
        int count = 0;
        if (!Number(n[0], digits[0])) return false;
        count = 1;
        while (count < 3 && Char(DateSeparator)) {
            if (!Number(n[count], digits[count])) return false;
            ++count;
        }
        if (count < 2) return false;
        tarvex::Word cur, m0, d0;
        DecodeDate(tarvex::Date(), cur, m0, d0);
        unsigned y, m, d;
        int yDigits = 4;
        TDateOrder order = DateOrder(ShortDateFormat);
        // With two numbers, only a day-first format reads the day first; a year-first one reads
        // month, then day. yDigits stays 4 here, so the current year skips the century step.
        if (count == 2) {
            y = cur;
            if (order == doDMY) d = n[0], m = n[1];
            else m = n[0], d = n[1];
        } else if (order == doYMD) {
            y = n[0], m = n[1], d = n[2], yDigits = digits[0];
        } else if (order == doMDY) {
            m = n[0], d = n[1], y = n[2], yDigits = digits[2];
        } else {
            d = n[0], m = n[1], y = n[2], yDigits = digits[2];
        }
        // The digits typed decide, not the size of the number: 0030 stays the year 30.
        if (yDigits <= 2 && y < 100) {
            // pivot is the earliest year allowed. With 2024 as the current year and a window of 50
            // it is 1974: 80 becomes 1980, while 30 becomes 1930, falls below it and moves to
            // 2030. A window of 0 puts the year in the current century.
            int pivot = cur - TwoDigitYearCenturyWindow;
            if (TwoDigitYearCenturyWindow == 0) pivot = cur;
            y += pivot / 100 * 100;
            if (TwoDigitYearCenturyWindow > 0 && static_cast<int>(y) < pivot) y += 100;
        }
        // Checked before the casts, so that a long number cannot be cut down to a plausible one.
        // Zeros and days past the end of the month are left to TryEncodeDate.
        if (y > 9999 || m > 12 || d > 31) return false;
        return TryEncodeDate(static_cast<tarvex::Word>(y), static_cast<tarvex::Word>(m),
                             static_cast<tarvex::Word>(d), value);
    }

    bool Time(TDateTime& value) {
        unsigned h, mi, s = 0, ms = 0;
        int digits;
        if (!Number(h, digits) || !Char(TimeSeparator) || !Number(mi, digits)) return false;
        if (Char(TimeSeparator)) {
            if (!Number(s, digits)) return false;
            if (Char(u'.')) {
                if (!Number(ms, digits) || digits > 3) return false;
                static const unsigned kScale[4] = {1, 100, 10, 1};
                // The digits are a decimal fraction of a second: .5 is 500 ms and .05 is 50 ms.
                ms *= kScale[digits];
            }
        }
        size_t save = Pos;
        SkipBlanks();
        int half = -1;  // 0 am, 1 pm
        if (Text(TimeAMString) || Text(u"AM")) half = 0;
        else if (Text(TimePMString) || Text(u"PM")) half = 1;
        else Pos = save;
        if (half >= 0) {
            // With a marker the hour must be 1 to 12; 12 am becomes 0 and 12 pm stays 12.
            if (h < 1 || h > 12) return false;
            h %= 12;
            if (half == 1) h += 12;
        }
        if (h > 23 || mi > 59 || s > 59 || ms > 999) return false;
        return TryEncodeTime(static_cast<tarvex::Word>(h), static_cast<tarvex::Word>(mi),
                             static_cast<tarvex::Word>(s), static_cast<tarvex::Word>(ms), value);
    }

    std::u16string_view S;
    size_t Pos = 0;
};

[[noreturn]] void NotA(std::u16string_view s, const char16_t* what) {
    WideString msg = u"'";
    msg += s;
    msg += u"' is not a valid ";
    msg += what;
    throw EConvertError(msg);
}

}  // namespace

TDateOrder DateOrder(std::u16string_view Format) {
    char16_t quote = 0;
    for (char16_t c : Format) {
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == u'\'' || c == u'"') quote = c;
        switch (Lower(c)) {
            case u'y': return doYMD;
            case u'm': return doMDY;
            case u'd': return doDMY;
            default: break;
        }
    }
    // Reached when the format has no y, m or d outside quotes.
    return doYMD;
}

bool IsLeapYear(Word Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

Word DaysInAMonth(Word Year, Word Month) {
    static const Word kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Month < 1 || Month > 12) return 0;
    return Month == 2 && IsLeapYear(Year) ? 29 : kDays[Month - 1];
}

// Date is written only on success; the other Try functions here treat their result the same way.
bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Date) {
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInAMonth(Year, Month))
        return false;
    Date = static_cast<double>(DaysFromCivil(Year, Month, Day) + kUnixDay);
    return true;
}

TDateTime EncodeDate(Word Year, Word Month, Word Day) {
    TDateTime d;
    if (!TryEncodeDate(Year, Month, Day, d)) throw EConvertError("Invalid argument to date encode");
    return d;
}

bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Time) {
    if (Hour > 23 || Min > 59 || Sec > 59 || MSec > 999) return false;
    // Whole milliseconds are divided once, at the end: 06:00 is 21600000 / 86400000 = 0.25. The
    // latest time gives 86399999, so the result stays below 1.
    Time = (((Hour * 60 + Min) * 60 + Sec) * 1000 + MSec) / static_cast<double>(MSecsPerDay);
    return true;
}

TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec) {
    TDateTime t;
    if (!TryEncodeTime(Hour, Min, Sec, MSec, t)) throw EConvertError("Invalid argument to time encode");
    return t;
}

void DecodeDate(TDateTime Date, Word& Year, Word& Month, Word& Day) {
    TParts p = Parts(Date);
    Year = p.Year;
    Month = p.Month;
    Day = p.Day;
}

// The day is decoded as well, so a value outside the valid dates raises even though only the time
// is wanted.
void DecodeTime(TDateTime Time, Word& Hour, Word& Min, Word& Sec, Word& MSec) {
    TParts p = Parts(Time);
    Hour = p.Hour;
    Min = p.Min;
    Sec = p.Sec;
    MSec = p.MSec;
}

void DecodeDateTime(TDateTime Value, Word& Year, Word& Month, Word& Day, Word& Hour, Word& Min,
                    Word& Sec, Word& MSec) {
    TParts p = Parts(Value);
    Year = p.Year;
    Month = p.Month;
    Day = p.Day;
    Hour = p.Hour;
    Min = p.Min;
    Sec = p.Sec;
    MSec = p.MSec;
}

Word DayOfWeek(TDateTime Date) { return Parts(Date).DayOfWeek; }

TDateTime Date() { return LocalNow(false); }
TDateTime Time() {
    TDateTime now = LocalNow(true);
    return now - std::floor(now);
}
TDateTime Now() { return LocalNow(true); }

WideString FormatDateTime(std::u16string_view Format, TDateTime Value) {
    TParts p = Parts(Value);
    WideString out;
    // Judged on the rounded parts, so a value less than half a millisecond before midnight counts
    // as midnight of the next day.
    bool midnight = p.Hour == 0 && p.Min == 0 && p.Sec == 0 && p.MSec == 0;
    AppendFormatted(out, Format, p, midnight, 0);
    return out;
}

WideString DateToStr(TDateTime Date) { return FormatDateTime(ShortDateFormat, Date); }
WideString TimeToStr(TDateTime Time) { return FormatDateTime(LongTimeFormat, Time); }
WideString DateTimeToStr(TDateTime DateTime) { return FormatDateTime(u"c", DateTime); }

bool TryStrToDate(std::u16string_view S, TDateTime& Value) {
    TScanner sc(S);
    sc.SkipBlanks();
    TDateTime d;
    if (!sc.Date(d)) return false;
    sc.SkipBlanks();
    if (!sc.AtEnd()) return false;
    Value = d;
    return true;
}

bool TryStrToTime(std::u16string_view S, TDateTime& Value) {
    TScanner sc(S);
    sc.SkipBlanks();
    TDateTime t;
    if (!sc.Time(t)) return false;
    sc.SkipBlanks();
    if (!sc.AtEnd()) return false;
    Value = t;
    return true;
}

bool TryStrToDateTime(std::u16string_view S, TDateTime& Value) {
    TScanner sc(S);
    sc.SkipBlanks();
    TDateTime d = 0, t = 0;
    if (sc.Date(d)) {
        size_t afterDate = sc.Pos;
        sc.SkipBlanks();
        if (!sc.AtEnd()) {
            // An unmoved Pos means that something is glued to the date; a time must be set off by
            // a blank.
            if (sc.Pos == afterDate || !sc.Time(t)) return false;
            sc.SkipBlanks();
            if (!sc.AtEnd()) return false;
        }
        // A time of day runs forward from the start of a date before 1899-12-30 as well.
        Value = d < 0 ? d - t : d + t;
        return true;
    }
    // No date was found, so the text is read again from the start as a time; the failed attempt
    // may have moved Pos past some digits.
    sc.Pos = 0;
    sc.SkipBlanks();
    if (!sc.Time(t)) return false;
    sc.SkipBlanks();
    if (!sc.AtEnd()) return false;
    Value = t;
    return true;
}

TDateTime StrToDate(std::u16string_view S) {
    TDateTime v;
    if (!TryStrToDate(S, v)) NotA(S, u"date");
    return v;
}

TDateTime StrToTime(std::u16string_view S) {
    TDateTime v;
    if (!TryStrToTime(S, v)) NotA(S, u"time");
    return v;
}

TDateTime StrToDateTime(std::u16string_view S) {
    TDateTime v;
    if (!TryStrToDateTime(S, v)) NotA(S, u"date and time");
    return v;
}

TDateTime StrToDateDef(std::u16string_view S, TDateTime Default) {
    // v is unset after a failure and must not be read then; Default is returned as given, with no
    // range check.
    TDateTime v;
    return TryStrToDate(S, v) ? v : Default;
}

TDateTime StrToDateTimeDef(std::u16string_view S, TDateTime Default) {
    TDateTime v;
    return TryStrToDateTime(S, v) ? v : Default;
}

}  // namespace tarvex
