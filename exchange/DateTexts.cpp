#include "DateTexts.h"

#include <algorithm>

#include "../grid/GridSheetFile.h"
#include "../platform/rtl/FormatSettings.h"

namespace tarvex {

namespace {

bool Digit(WideChar C) { return C >= u'0' && C <= u'9'; }
bool Blank(WideChar C) { return C <= u' '; }
bool Letter(WideChar C) { return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || C > 0x7F; }
WideChar Lower(WideChar C) { return C >= u'A' && C <= u'Z' ? WideChar(C + 32) : C; }

bool Usable(const TDateForm& F) {
    auto separator = [](WideChar C) { return !Digit(C) && !Blank(C) && !Letter(C); };
    return separator(F.DateSeparator) && separator(F.TimeSeparator) && F.DateSeparator != F.TimeSeparator &&
           !F.AM.empty() && !F.PM.empty();
}

unsigned Number(std::u16string_view Digits) {
    unsigned v = 0;
    for (WideChar c : Digits) v = v * 10 + unsigned(c - u'0');
    return v;
}

// A date's and a time's parts as a text has them, each a view of the text.
struct TParts {
    std::u16string_view Lead, Gap, Trail;   // the blanks before, between date and time, after
    std::u16string_view Y, M, D;            // the date's digits; Y empty without a date
    unsigned NamedMonth = 0;                // 1 to 12 where the month came as its name
    std::u16string_view H, N, S, Z;         // the time's digits; H empty without a time
    std::u16string_view HalfGap;            // the blanks before AM or PM
    int Half = -1;                          // 0 AM, 1 PM, -1 a 24-hour time
};

// A day that can be: a month of 1 to 12 and a day it has (in a leap year when the year is
// given by its last digits, which the reader places in its century).
bool ValidDay(std::u16string_view Y, unsigned Month, unsigned Day) {
    if (Month < 1 || Month > 12 || Day < 1) return false;
    const unsigned year = Number(Y);
    if (Y.size() <= 2) return Day <= DaysInAMonth(2000, Word(Month));
    return year >= 1 && Day <= DaysInAMonth(Word(year), Word(Month));
}

class TScan {
public:
    explicit TScan(std::u16string_view S) : FS(S) {}

    std::u16string_view Blanks() { return Run([](WideChar C) { return Blank(C); }); }
    std::u16string_view Digits(size_t Most) {
        const size_t at = FPos;
        const std::u16string_view d = Run([](WideChar C) { return Digit(C); });
        if (d.empty() || d.size() > Most) FPos = at;
        return d.size() > Most ? std::u16string_view() : d;
    }
    std::u16string_view Letters() { return Run([](WideChar C) { return Letter(C); }); }
    bool Char(WideChar C) {
        if (FPos >= FS.size() || FS[FPos] != C) return false;
        ++FPos;
        return true;
    }
    // A word, ASCII letters in either case, as the conversions read AM and PM.
    bool Word(std::u16string_view W) {
        if (W.empty() || FS.size() - FPos < W.size()) return false;
        for (size_t k = 0; k < W.size(); ++k) {
            const WideChar a = FS[FPos + k], b = W[k];
            if (a != b && !(a < 128 && b < 128 && Lower(a) == Lower(b))) return false;
        }
        FPos += W.size();
        return true;
    }
    WideChar Peek() const { return FPos < FS.size() ? FS[FPos] : 0; }
    void Skip() { ++FPos; }
    bool AtEnd() const { return FPos >= FS.size(); }
    size_t Pos() const { return FPos; }
    void SetPos(size_t P) { FPos = P; }

private:
    template <class F>
    std::u16string_view Run(F Is) {
        const size_t at = FPos;
        while (FPos < FS.size() && Is(FS[FPos])) ++FPos;
        return FS.substr(at, FPos - at);
    }
    std::u16string_view FS;
    size_t FPos = 0;
};

// A time: hours and minutes, seconds, milliseconds after a point, then AM or PM (Words: the
// pairs of words taken for them).
bool ScanTime(TScan& Sc, WideChar Separator, std::initializer_list<std::pair<const WideString*, const WideString*>> Words,
              TParts& P) {
    P.H = Sc.Digits(2);
    if (P.H.empty() || !Sc.Char(Separator)) return false;
    P.N = Sc.Digits(2);
    if (P.N.empty()) return false;
    if (Sc.Char(Separator)) {
        P.S = Sc.Digits(2);
        if (P.S.empty()) return false;
        if (Sc.Char(u'.')) {
            P.Z = Sc.Digits(3);
            if (P.Z.empty()) return false;
        }
    }
    const size_t at = Sc.Pos();
    P.HalfGap = Sc.Blanks();
    for (const auto& [am, pm] : Words) {
        if (Sc.Word(*am)) P.Half = 0;
        else if (Sc.Word(*pm)) P.Half = 1;
        if (P.Half >= 0) break;
    }
    if (P.Half < 0) {
        P.HalfGap = {};
        Sc.SetPos(at);
    }
    const unsigned h = Number(P.H);
    if (P.Half >= 0 ? h < 1 || h > 12 : h > 23) return false;
    return Number(P.N) <= 59 && Number(P.S) <= 59;
}

// After a date: its end, or blanks and a time to the end.
template <class TimeScan>
bool ScanRest(TScan& Sc, TParts& P, TimeScan Time) {
    const size_t at = Sc.Pos();
    const std::u16string_view blanks = Sc.Blanks();
    if (Sc.AtEnd()) {
        P.Trail = blanks;
        return true;
    }
    if (blanks.empty()) return false;
    Sc.SetPos(at);
    P.Gap = Sc.Blanks();
    if (!Time(Sc, P)) return false;
    P.Trail = Sc.Blanks();
    return Sc.AtEnd();
}

const WideString WordAM = u"AM", WordPM = u"PM";

// Whether S may be a date or a time of Form at all: after blanks, one to four digits and one
// of its separators. Most texts of a sheet end here.
bool MayBeDate(std::u16string_view S, const TDateForm& Form) {
    size_t i = 0;
    while (i < S.size() && Blank(S[i])) ++i;
    const size_t from = i;
    while (i < S.size() && i - from <= 4 && Digit(S[i])) ++i;
    return i > from && i - from <= 4 && i < S.size() && (S[i] == Form.DateSeparator || S[i] == Form.TimeSeparator);
}

// S read as Form writes a whole date, a date and a time, or a time (AM and PM in Form's
// words or as AM and PM, as every process reads them).
bool ScanStrict(std::u16string_view S, const TDateForm& Form, TParts& P) {
    if (!MayBeDate(S, Form)) return false;
    TScan sc(S);
    auto time = [&Form](TScan& Sc, TParts& Q) {
        return ScanTime(Sc, Form.TimeSeparator, {{&Form.AM, &Form.PM}, {&WordAM, &WordPM}}, Q);
    };
    P.Lead = sc.Blanks();
    const size_t start = sc.Pos();
    if (!Digit(sc.Peek())) return false;
    std::u16string_view n[3];
    bool date = true;
    for (int k = 0; k < 3 && date; ++k) {
        if (k > 0 && !sc.Char(Form.DateSeparator)) date = false;
        else if ((n[k] = sc.Digits(4)).empty()) date = false;
    }
    if (date) {
        switch (Form.Order) {
            case doYMD: P.Y = n[0], P.M = n[1], P.D = n[2]; break;
            case doMDY: P.M = n[0], P.D = n[1], P.Y = n[2]; break;
            case doDMY: P.D = n[0], P.M = n[1], P.Y = n[2]; break;
        }
        if (P.M.size() > 2 || P.D.size() > 2 || !ValidDay(P.Y, Number(P.M), Number(P.D))) return false;
        return ScanRest(sc, P, time);
    }
    const std::u16string_view lead = P.Lead;
    P = TParts();
    P.Lead = lead;
    sc.SetPos(start);
    if (!time(sc, P)) return false;
    P.Trail = sc.Blanks();
    return sc.AtEnd();
}

void Write(const TParts& P, const TDateForm& To, WideString& Out) {
    Out.clear();
    Out.reserve(P.Lead.size() + 24 + P.Trail.size());
    Out += P.Lead;
    if (!P.Y.empty()) {
        WideString month;
        if (P.NamedMonth) month = {WideChar(u'0' + P.NamedMonth / 10), WideChar(u'0' + P.NamedMonth % 10)};
        const std::u16string_view m = P.NamedMonth ? std::u16string_view(month) : P.M;
        const std::u16string_view parts[3] = {To.Order == doYMD ? P.Y : To.Order == doMDY ? m : P.D,
                                              To.Order == doYMD ? m : To.Order == doMDY ? P.D : m,
                                              To.Order == doYMD ? P.D : P.Y};
        for (int k = 0; k < 3; ++k) {
            if (k > 0) Out += To.DateSeparator;
            Out += parts[k];
        }
        if (!P.H.empty()) Out += P.Gap;
    }
    if (!P.H.empty()) {
        Out += P.H;
        Out += To.TimeSeparator;
        Out += P.N;
        if (!P.S.empty()) {
            Out += To.TimeSeparator;
            Out += P.S;
            if (!P.Z.empty()) {
                Out += u'.';
                Out += P.Z;
            }
        }
        if (P.Half >= 0) {
            Out += P.HalfGap;
            Out += P.Half ? To.PM : To.AM;
        }
    }
    Out += P.Trail;
}

// The digits of a day and a time as a file writes a date its writer's formats made: a year of
// four digits, a month and a day of two, an hour as it is, minutes and seconds of two.
class TCanonical {
public:
    TCanonical(TDateTime Value, bool Date, bool Time) {
        Word y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
        DecodeDateTime(Value, y, m, d, h, n, s, ms);
        auto put = [this](unsigned V, size_t Width) {
            const size_t at = FDigits.size();
            do {
                FDigits.insert(FDigits.begin() + std::ptrdiff_t(at), WideChar(u'0' + V % 10));
                V /= 10;
            } while (V > 0 || FDigits.size() - at < Width);
            return std::make_pair(at, FDigits.size() - at);
        };
        FDigits.reserve(16);
        const auto year = put(y, 4), month = put(m, 2), day = put(d, 2);
        const auto hour = put(h, 1), minute = put(n, 2), second = put(s, 2);
        const std::u16string_view all(FDigits);
        if (Date) {
            FParts.Y = all.substr(year.first, year.second);
            FParts.M = all.substr(month.first, month.second);
            FParts.D = all.substr(day.first, day.second);
        }
        if (Time) {
            FParts.H = all.substr(hour.first, hour.second);
            FParts.N = all.substr(minute.first, minute.second);
            FParts.S = all.substr(second.first, second.second);
            FParts.Gap = u" ";
        }
    }
    TCanonical(const TCanonical&) = delete;
    TCanonical& operator=(const TCanonical&) = delete;
    const TParts& Parts() const { return FParts; }

private:
    WideString FDigits;
    TParts FParts;
};

WideString FileCanonical(TDateTime Value, bool Date, bool Time, const TDateForm& File) {
    const TCanonical c(Value, Date, Time);
    WideString r;
    Write(c.Parts(), File, r);
    return r;
}

// The day and time of parts read; false for a day the calendar has not.
bool ValueOf(const TParts& P, TDateTime& Value) {
    TDateTime d = 0, t = 0;
    if (!P.Y.empty() && !TryEncodeDate(Word(Number(P.Y)), Word(Number(P.M)), Word(Number(P.D)), d)) return false;
    if (!P.H.empty()) {
        unsigned h = Number(P.H);
        if (P.Half >= 0) h = h % 12 + (P.Half ? 12 : 0);
        const unsigned z = P.Z.empty() ? 0 : Number(P.Z) * (P.Z.size() == 1 ? 100 : P.Z.size() == 2 ? 10 : 1);
        if (!TryEncodeTime(Word(h), Word(Number(P.N)), Word(Number(P.S)), Word(z), t)) return false;
    }
    // A time of day runs forward from the start of a date before 1899-12-30 as well.
    Value = d < 0 ? d - t : d + t;
    return true;
}

// Parts as a file writes a date its writer's formats made (FileCanonical).
bool IsFileCanonical(const TParts& P) {
    if (!P.Lead.empty() || !P.Trail.empty()) return false;
    if (!P.Y.empty() && (P.Y.size() != 4 || P.M.size() != 2 || P.D.size() != 2)) return false;
    if (P.H.empty()) return true;
    if (P.H.size() == 2 && P.H[0] == u'0') return false;
    if (P.N.size() != 2 || P.S.size() != 2 || !P.Z.empty() || P.Half >= 0) return false;
    if (P.Y.empty()) return true;
    // A date with a time at midnight is written without it.
    return P.Gap == u" " && (P.H != u"0" || P.N != u"00" || P.S != u"00");
}

// The text this process's own formats make of a day, a day and a time, or a time.
WideString ProcessCanonical(TDateTime Value, bool Date, bool Time) {
    return Date && Time ? DateTimeToStr(Value) : Date ? DateToStr(Value) : TimeToStr(Value);
}

// --- Older files ---------------------------------------------------------------------------------

enum TTold : uint8_t { toNothing, toYearFirst, toDayFirst, toMonthFirst, toEither, toNamed };

const char16_t* const EnglishMonths[12] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                           u"July",    u"August",   u"September", u"October", u"November", u"December"};

bool SameLetters(std::u16string_view A, std::u16string_view B) {
    if (A.empty() || A.size() != B.size()) return false;
    for (size_t k = 0; k < A.size(); ++k)
        if (Lower(A[k]) != Lower(B[k])) return false;
    return true;
}

// The month a name gives: the process's, the default settings' and the English names, long
// or short (English: the first three letters).
const TFormatSettings& Defaults() {
    static const TFormatSettings defaults = DefaultFormatSettings();
    return defaults;
}

unsigned MonthOfName(std::u16string_view Name) {
    for (unsigned m = 0; m < 12; ++m) {
        const std::u16string_view english(EnglishMonths[m]);
        if (SameLetters(Name, english) || SameLetters(Name, english.substr(0, 3))) return m + 1;
        for (const TFormatSettings* s : {static_cast<const TFormatSettings*>(&FormatSettings), &Defaults()})
            if (SameLetters(Name, s->LongMonthNames[m]) || SameLetters(Name, s->ShortMonthNames[m])) return m + 1;
    }
    return 0;
}

// S as a date written in some order, with a time after it; Told: what the text says of its order.
bool ScanLoose(std::u16string_view S, const TDateForm& Reader, TParts& P, WideChar& Separator, TTold& Told) {
    TScan sc(S);
    P.Lead = sc.Blanks();
    std::u16string_view token[3];
    int named = -1;
    Separator = 0;
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            const WideChar c = sc.Peek();
            if (Digit(c) || Letter(c) || (k == 2 && c != Separator) || c == 0) return false;
            Separator = c;
            sc.Skip();
        }
        token[k] = sc.Digits(4);
        if (token[k].empty()) {
            token[k] = sc.Letters();
            if (token[k].empty() || named >= 0) return false;
            named = k;
            P.NamedMonth = MonthOfName(token[k]);
            if (!P.NamedMonth) return false;
        }
    }
    // Blanks part a date only around a month's name ("5 Mar 2024").
    if (Blank(Separator) && named < 0) return false;
    if (named < 0) {
        const size_t a = token[0].size(), b = token[1].size(), c = token[2].size();
        if (a >= 3 && b <= 2 && c <= 2) {
            Told = toYearFirst;
            P.Y = token[0], P.M = token[1], P.D = token[2];
        } else if (c == 4 && a <= 2 && b <= 2) {
            const unsigned x = Number(token[0]), y = Number(token[1]);
            Told = x > 12 && y <= 12 ? toDayFirst : y > 12 && x <= 12 ? toMonthFirst : toEither;
            P.Y = token[2];
            // An order the text does not tell is settled by the file's other texts.
            P.D = Told == toMonthFirst ? token[1] : token[0];
            P.M = Told == toMonthFirst ? token[0] : token[1];
        } else {
            return false;
        }
    } else {
        std::u16string_view first = token[named == 0 ? 1 : 0], second = token[named == 2 ? 1 : 2];
        if (first.size() == 4 && second.size() <= 2) P.Y = first, P.D = second;
        else if (second.size() >= 2 && first.size() <= 2 && named < 2) P.D = first, P.Y = second;
        else return false;
        Told = toNamed;
    }
    if (Told != toEither && Told != toNamed && !ValidDay(P.Y, Number(P.M), Number(P.D))) return false;
    if (Told == toNamed && !ValidDay(P.Y, P.NamedMonth, Number(P.D))) return false;
    auto time = [&](TScan& Sc, TParts& Q) {
        return ScanTime(Sc, u':',
                        {{&Reader.AM, &Reader.PM}, {&WordAM, &WordPM}, {&Defaults().TimeAMString, &Defaults().TimePMString}},
                        Q);
    };
    return ScanRest(sc, P, time);
}

}  // namespace

TDateForm ProcessDateForm() {
    TDateForm f;
    f.Order = DateOrder(FormatSettings.ShortDateFormat);
    f.DateSeparator = FormatSettings.DateSeparator;
    f.TimeSeparator = FormatSettings.TimeSeparator;
    if (!FormatSettings.TimeAMString.empty()) f.AM = FormatSettings.TimeAMString;
    if (!FormatSettings.TimePMString.empty()) f.PM = FormatSettings.TimePMString;
    return f;
}

TDateForm FileDateForm() {
    TDateForm f;
    ReadDateFormMarks(FileDateMarks, f);
    return f;
}

WideString DateFormMarks(const TDateForm& Form) {
    const char16_t* order = Form.Order == doYMD ? u"ymd" : Form.Order == doMDY ? u"mdy" : u"dmy";
    return WideString(order) + Form.DateSeparator + Form.TimeSeparator;
}

bool ReadDateFormMarks(std::u16string_view Marks, TDateForm& Form) {
    if (Marks.size() != 5) return false;
    TDateForm f;
    const std::u16string_view order = Marks.substr(0, 3);
    if (order == u"ymd") f.Order = doYMD;
    else if (order == u"mdy") f.Order = doMDY;
    else if (order == u"dmy") f.Order = doDMY;
    else return false;
    f.DateSeparator = Marks[3];
    f.TimeSeparator = Marks[4];
    if (!Usable(f)) return false;
    Form = f;
    return true;
}

bool ProcessKeepsDateTexts(const TDateForm& File, bool Writing) {
    const TDateForm own = ProcessDateForm();
    if (own.Order != File.Order || own.DateSeparator != File.DateSeparator || own.TimeSeparator != File.TimeSeparator)
        return false;
    // Every process reads AM and PM, which a file holds; only a writer of other words for
    // them has texts to retype for them alone.
    if (Writing && (!SameLetters(own.AM, File.AM) || !SameLetters(own.PM, File.PM))) return false;
    // A day and a time with one-digit and two-digit parts, as the formats make them.
    for (const auto& [date, time] : {std::pair{EncodeDate(2024, 12, 25), EncodeTime(13, 30, 45, 0)},
                                     std::pair{EncodeDate(2024, 3, 5), EncodeTime(9, 5, 6, 0)}}) {
        const TDateTime v = date + time;
        if (DateTimeToStr(v) != FileCanonical(v, true, true, File) || DateToStr(v) != FileCanonical(v, true, false, File) ||
            TimeToStr(v) != FileCanonical(v, false, true, File))
            return false;
    }
    return true;
}

bool ToFileDateText(std::u16string_view S, const TDateForm& Process, const TDateForm& File, WideString& Out) {
    if (!MayBeDate(S, Process) || !Usable(Process) || !Usable(File)) return false;
    TParts p;
    TDateTime v = 0;
    if (!ScanStrict(S, Process, p) || !TryStrToDateTime(S, v)) return false;
    const bool date = !p.Y.empty(), time = !p.H.empty();
    WideString r;
    if (S == ProcessCanonical(v, date, time)) r = FileCanonical(v, date, time, File);
    else Write(p, File, r);
    if (r == S) return false;
    Out = std::move(r);
    return true;
}

bool FromFileDateText(std::u16string_view S, const TDateForm& File, const TDateForm& Process, WideString& Out) {
    if (!MayBeDate(S, File) || !Usable(Process) || !Usable(File)) return false;
    TParts p;
    if (!ScanStrict(S, File, p)) return false;
    WideString r;
    TDateTime v = 0;
    if (IsFileCanonical(p) && ValueOf(p, v)) r = ProcessCanonical(v, !p.Y.empty(), !p.H.empty());
    else Write(p, Process, r);
    if (r == S || !TryStrToDateTime(r, v)) return false;
    Out = std::move(r);
    return true;
}

TDateGuess::TDateGuess() : FReader(ProcessDateForm()) {}

void TDateGuess::Add(std::u16string_view S) {
    const std::u16string_view t = S.substr(std::min(S.find_first_not_of(u" \t"), S.size()));
    if (t.empty() || !Digit(t[0])) return;
    TParts p;
    WideChar separator = 0;
    TTold told = toNothing;
    if (!ScanLoose(S, FReader, p, separator, told) || (told != toDayFirst && told != toMonthFirst)) return;
    auto v = std::find_if(FVotes.begin(), FVotes.end(), [&](const TVotes& V) { return V.Separator == separator; });
    if (v == FVotes.end()) v = FVotes.insert(FVotes.end(), TVotes{separator, 0, 0});
    ++(told == toDayFirst ? v->DayFirst : v->MonthFirst);
}

bool TDateGuess::Retype(std::u16string_view S, WideString& Out) const {
    if (!Usable(FReader)) return false;
    TParts p;
    WideChar separator = 0;
    TTold told = toNothing;
    if (!ScanLoose(S, FReader, p, separator, told)) return false;
    if (told == toEither) {
        auto v = std::find_if(FVotes.begin(), FVotes.end(), [&](const TVotes& V) { return V.Separator == separator; });
        if (v == FVotes.end() || v->DayFirst == v->MonthFirst) return false;
        if (v->MonthFirst > v->DayFirst) std::swap(p.D, p.M);
        if (!ValidDay(p.Y, Number(p.M), Number(p.D))) return false;
    }
    WideString r;
    Write(p, FReader, r);
    if (r == S) return false;
    Out = std::move(r);
    return true;
}

}  // namespace tarvex
