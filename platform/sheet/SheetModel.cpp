#include "SheetModel.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

namespace tarvex {

namespace {

uint64_t CellKey(int32_t Row, int32_t Col) { return uint64_t(uint32_t(Row)) << 32 | uint32_t(Col); }

size_t HashStyle(const TSheetStyle& S) {
    size_t h = std::hash<std::string>()(S.NumberFormat) * 31 + std::hash<std::string>()(S.FontName);
    auto mix = [&h](uint64_t V) { h = (h ^ V) * 0x100000001B3ull; };
    mix(uint64_t(S.FontSize * 100));
    mix(uint32_t(S.FontColor));
    mix(uint64_t(S.Bold) | uint64_t(S.Italic) << 1 | uint64_t(S.Strikethrough) << 2 | uint64_t(S.Underline) << 3 |
        uint64_t(S.WrapText) << 4 | uint64_t(S.ShrinkToFit) << 5);
    mix(uint32_t(S.HorizontalAlignment));
    mix(uint32_t(S.VerticalAlignment));
    mix(uint32_t(S.FillColor));
    for (const auto& b : S.Borders) {
        mix(uint32_t(b.LineStyle));
        mix(uint32_t(b.Weight));
        mix(uint32_t(b.Color));
    }
    return h;
}

}  // namespace

const TSheetCell* TSheetData::Peek(int32_t Row, int32_t Col) const {
    if (Row < 0 || Col < 0 || size_t(Row) >= FRows.size()) return nullptr;
    const auto& r = FRows[size_t(Row)];
    return size_t(Col) < r.size() ? &r[size_t(Col)] : nullptr;
}

TSheetCell& TSheetData::Cell(int32_t Row, int32_t Col) {
    if (Row < 0 || Col < 0 || Row >= kSheetMaxRows || Col >= kSheetMaxCols)
        throw ESheetError("The cell lies outside the sheet");
    if (size_t(Row) >= FRows.size()) FRows.resize(size_t(Row) + 1);
    auto& r = FRows[size_t(Row)];
    if (size_t(Col) >= r.size()) {
        // Rows written cell by cell grow at once to the width of the row above, as rows of a
        // sheet tend to be alike; what that can waste is bounded by the row above itself.
        if (size_t(Col) >= r.capacity()) {
            const size_t above = Row > 0 ? FRows[size_t(Row) - 1].size() : 0;
            r.reserve(std::max({size_t(Col) + 1, above, r.capacity() * 2}));
        }
        FSlots += size_t(Col) + 1 - r.size();
        r.resize(size_t(Col) + 1);
    }
    return r[size_t(Col)];
}

void TSheetData::ReserveRow(int32_t Row, int32_t Width) {
    if (Row < 0 || Row >= kSheetMaxRows || Width > kSheetMaxCols) throw ESheetError("The cell lies outside the sheet");
    if (size_t(Row) >= FRows.size()) FRows.resize(size_t(Row) + 1);
    FRows[size_t(Row)].reserve(size_t(std::max(Width, 0)));
}

size_t TSheetData::CellCount() const {
    size_t n = 0;
    for (const auto& row : FRows)
        for (const auto& c : row) n += c.Kind != skEmpty || c.Style != 0;
    return n;
}

void TSheetData::Clear() {
    FRows.clear();
    FSlots = 0;
    ColWidths.clear();
    RowHeights.clear();
    FMerges.clear();
    Comments.clear();
    Pictures.clear();
    FMergeIndex.clear();
    FMergeIndexValid = false;
    FMergesByBottom.clear();
    FTallestMerge = 0;
    FMergeBottomsIndexed = 0;
}

bool TSheetData::UsedArea(TSheetArea& Area) const {
    bool any = false;
    auto take = [&](int32_t R, int32_t C) {
        if (!any) {
            Area = {R, C, R, C};
            any = true;
            return;
        }
        Area.Row1 = std::min(Area.Row1, R);
        Area.Row2 = std::max(Area.Row2, R);
        Area.Col1 = std::min(Area.Col1, C);
        Area.Col2 = std::max(Area.Col2, C);
    };
    for (size_t r = 0; r < FRows.size(); ++r) {
        const auto& row = FRows[r];
        for (size_t c = 0; c < row.size(); ++c)
            if (row[c].Kind != skEmpty || row[c].Style != 0) {
                take(int32_t(r), int32_t(c));
                break;
            }
        for (size_t c = row.size(); c-- > 0;)
            if (row[c].Kind != skEmpty || row[c].Style != 0) {
                take(int32_t(r), int32_t(c));
                break;
            }
    }
    for (const auto& m : FMerges) {
        take(m.Row1, m.Col1);
        take(m.Row2, m.Col2);
    }
    for (const auto& [rc, text] : Comments) take(rc.first, rc.second);
    return any;
}

bool TSheetData::MergeAt(int32_t Row, int32_t Col, TSheetArea& Area) const {
    if (FMerges.empty()) return false;
    if (!FMergeIndexValid) {
        FMergeIndex.clear();
        FLargeMerges.clear();
        size_t budget = size_t(16) << 20;
        for (uint32_t i = 0; i < FMerges.size(); ++i) {
            const auto& m = FMerges[i];
            const int64_t cells = int64_t(m.Row2 - m.Row1 + 1) * (m.Col2 - m.Col1 + 1);
            if (cells > 4096 || size_t(cells) > budget) {
                FLargeMerges.push_back(i);
                continue;
            }
            budget -= size_t(cells);
            for (int32_t r = m.Row1; r <= m.Row2; ++r)
                for (int32_t c = m.Col1; c <= m.Col2; ++c) FMergeIndex.emplace(CellKey(r, c), i);
        }
        FMergeIndexValid = true;
    }
    const auto it = FMergeIndex.find(CellKey(Row, Col));
    if (it != FMergeIndex.end()) {
        Area = FMerges[it->second];
        return true;
    }
    for (const uint32_t i : FLargeMerges)
        if (FMerges[i].Contains(Row, Col)) {
            Area = FMerges[i];
            return true;
        }
    return false;
}

void TSheetData::IndexMergeBottoms() {
    FMergesByBottom.clear();
    FTallestMerge = 0;
    for (uint32_t i = 0; i < FMerges.size(); ++i) {
        FMergesByBottom.emplace(FMerges[i].Row2, i);
        FTallestMerge = std::max(FTallestMerge, FMerges[i].Row2 - FMerges[i].Row1 + 1);
    }
    FMergeBottomsIndexed = FMerges.size();
}

void TSheetData::AppendMerge(const TSheetArea& Area) {
    FMerges.push_back(Area);
    FMergeIndexValid = false;
}

void TSheetData::AddMerge(const TSheetArea& Area) {
    if (FMergeBottomsIndexed != FMerges.size()) IndexMergeBottoms();
    // A merge overlapping the area ends at its top row or below, and starts at its bottom row
    // or above, so it ends less than the tallest merge's height below that.
    bool overlaps = false;
    const auto last = FMergesByBottom.upper_bound(Area.Row2 + FTallestMerge);
    for (auto it = FMergesByBottom.lower_bound(Area.Row1); it != last && !overlaps; ++it)
        overlaps = FMerges[it->second].Intersects(Area);
    // A new merge takes the place of every merge it overlaps, as merging in the application does.
    if (overlaps) {
        std::erase_if(FMerges, [&](const TSheetArea& M) { return M.Intersects(Area); });
        IndexMergeBottoms();
    }
    if (Area.Row1 != Area.Row2 || Area.Col1 != Area.Col2) {
        FMerges.push_back(Area);
        FMergesByBottom.emplace(Area.Row2, uint32_t(FMerges.size() - 1));
        FTallestMerge = std::max(FTallestMerge, Area.Row2 - Area.Row1 + 1);
        FMergeBottomsIndexed = FMerges.size();
    }
    FMergeIndexValid = false;
}

TSheetBook::TSheetBook() {
    FTexts.emplace_back();
    InternStyle(TSheetStyle());
}

uint32_t TSheetBook::AddText(std::string Text) {
    if (Text.empty()) return 0;
    FTexts.push_back(std::move(Text));
    return uint32_t(FTexts.size() - 1);
}

uint32_t TSheetBook::InternStyle(const TSheetStyle& Style) {
    const size_t h = HashStyle(Style);
    for (auto [it, end] = FStyleIndex.equal_range(h); it != end; ++it)
        if (FStyles[it->second] == Style) return it->second;
    FStyles.push_back(Style);
    const auto index = uint32_t(FStyles.size() - 1);
    FStyleIndex.emplace(h, index);
    return index;
}

uint32_t TSheetBook::ValueKey(const std::string& Text) {
    return FValueKeys.try_emplace(Text, uint32_t(FValueKeys.size())).first->second;
}

// ----- Number texts ----------------------------------------------------------------------------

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

// One section of a format code split into what stands before the digits, the digit pattern
// and what follows.
struct TNumberSection {
    std::string Prefix, Suffix, Code, Symbol;
    int Decimals = 0;
    bool Thousands = false, HasDigits = false, Text = false, Percent = false, Date = false;
    bool Bracketed = false;   // a condition, a locale or a symbol in brackets
    bool General = false;     // the digits are the General number's
};

// "General", in any case, at At of a code.
bool IsGeneralAt(const std::string& Code, size_t At) {
    static constexpr char kGeneral[] = "general";
    if (Code.size() - At < 7) return false;
    for (size_t k = 0; k < 7; ++k)
        if (std::tolower(static_cast<unsigned char>(Code[At + k])) != kGeneral[k]) return false;
    return true;
}

bool IsGeneralFormat(const std::string& Format) { return Format.empty() || (Format.size() == 7 && IsGeneralAt(Format, 0)); }

bool IsDateSection(const std::string& Code);

TNumberSection ParseSection(const std::string& Code) {
    TNumberSection s;
    s.Code = Code;
    if ((s.Date = IsDateSection(Code))) return s;
    std::string* out = &s.Prefix;
    bool inDigits = false, afterPoint = false;
    for (size_t i = 0; i < Code.size(); ++i) {
        const char ch = Code[i];
        if (ch == '"') {
            const size_t end = Code.find('"', i + 1);
            *out += Code.substr(i + 1, (end == std::string::npos ? Code.size() : end) - i - 1);
            i = end == std::string::npos ? Code.size() : end;
        } else if (ch == '\\' && i + 1 < Code.size()) {
            *out += Code[++i];
        } else if (ch == '_' && i + 1 < Code.size()) {
            *out += ' ';
            ++i;
        } else if (ch == '*' && i + 1 < Code.size()) {
            ++i;
        } else if (ch == '[') {
            const size_t end = Code.find(']', i);
            if (end == std::string::npos) break;
            std::string inner = Code.substr(i + 1, end - i - 1);
            static const char* const colors[] = {"black", "blue", "cyan", "green", "magenta", "red", "white", "yellow"};
            std::string folded = inner;
            for (char& c : folded) c = char(std::tolower(static_cast<unsigned char>(c)));
            bool color = folded.compare(0, 5, "color") == 0;
            for (const char* c : colors) color = color || folded == c;
            // Colours and currency symbols or locales leave the digits as they are.
            if (!color && (inner.empty() || inner[0] != '$')) s.Bracketed = true;
            if (!inner.empty() && inner[0] == '$') {
                inner.erase(0, 1);
                s.Symbol = inner.substr(0, inner.find('-'));
                *out += s.Symbol;
            }
            i = end;
        } else if (!s.HasDigits && IsGeneralAt(Code, i)) {
            s.HasDigits = s.General = true;
            out = &s.Suffix;
            i += 6;
        } else if (ch == '0' || ch == '#' || ch == '?') {
            if (!s.HasDigits) out = &s.Prefix;
            s.HasDigits = inDigits = true;
            if (afterPoint && ch != '#') ++s.Decimals;
            if (afterPoint && ch == '#') ++s.Decimals;
            out = &s.Suffix;
        } else if (ch == '.' && inDigits && !afterPoint) {
            afterPoint = true;
        } else if (ch == ',' && inDigits && !afterPoint) {
            s.Thousands = true;
        } else if (ch == '@') {
            s.Text = true;
        } else if (ch == '%') {
            s.Percent = true;
            *out += '%';
        } else {
            *out += ch;
        }
    }
    return s;
}

std::vector<std::string> SplitSections(const std::string& Code) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < Code.size(); ++i) {
        const char ch = Code[i];
        if (ch == '"') {
            const size_t end = Code.find('"', i + 1);
            const size_t stop = end == std::string::npos ? Code.size() : end + 1;
            parts.back() += Code.substr(i, stop - i);
            i = stop - 1;
        } else if (ch == '\\' && i + 1 < Code.size()) {
            parts.back() += Code.substr(i, 2);
            ++i;
        } else if (ch == ';') {
            parts.emplace_back();
        } else {
            parts.back() += ch;
        }
    }
    return parts;
}

// A format code's first two sections as parsed; a sheet names few codes for many cells, so the
// last one read is kept.
struct TParsedFormat {
    std::string Code;
    TNumberSection Positive, Negative;
    bool HasNegative = false;
};

const TParsedFormat& ParsedFormat(const std::string& Code) {
    thread_local TParsedFormat last;
    thread_local bool parsed = false;
    if (parsed && last.Code == Code) return last;
    const auto sections = SplitSections(Code);
    last.Code = Code;
    last.Positive = ParseSection(sections[0]);
    last.HasNegative = sections.size() > 1;
    last.Negative = last.HasNegative ? ParseSection(sections[1]) : TNumberSection();
    parsed = true;
    return last;
}


// ----- Dates and times -------------------------------------------------------------------------

// Whether a section of a format code shows a date or a time: a y, m, d, h or s outside quotes,
// escapes and brackets other than the elapsed [h], [m], [s].
bool IsDateSection(const std::string& Code) {
    for (size_t i = 0; i < Code.size(); ++i) {
        const char ch = Code[i];
        if (ch == '"') {
            const size_t end = Code.find('"', i + 1);
            if (end == std::string::npos) return false;
            i = end;
        } else if (ch == '\\' || ch == '_' || ch == '*') {
            ++i;
        } else if (ch == '[') {
            const size_t end = Code.find(']', i);
            if (end == std::string::npos) return false;
            const std::string inner = Code.substr(i + 1, end - i - 1);
            if (!inner.empty() && std::strchr("hHmMsS", inner[0]) && inner.find_first_not_of(inner[0]) == std::string::npos)
                return true;
            i = end;
        } else if (std::strchr("yYdDhHsS", ch) || ch == 'm' || ch == 'M') {
            return true;
        }
    }
    return false;
}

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

const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
const char* const kDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

std::string TwoDigits(int64_t V) {
    std::string s = std::to_string(V);
    return s.size() < 2 ? "0" + s : s;
}

// The morning and afternoon marker of a simplified Chinese installation, as AM/PM.
constexpr std::string_view kChineseAmPm = "上午/下午";

std::string FormatSheetDate(double Value, const std::string& Code, bool Date1904) {
    // What a sheet shows for a day before its first or after 9999-12-31 is no date.
    if (!(Value >= 0) || Value >= (Date1904 ? 2957004 : 2958466)) return SheetNumberText(Value);
    // Fractions of a second shown: the digits after "s." in the code.
    int fraction = 0;
    for (size_t i = 0; i + 1 < Code.size(); ++i)
        if ((Code[i] == 's' || Code[i] == 'S') && Code[i + 1] == '.') {
            size_t k = i + 2;
            while (k < Code.size() && Code[k] == '0') ++k;
            fraction = int(std::min<size_t>(k - i - 2, 3));
            break;
        }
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
    const int64_t totalHours = ticks / (3600 * scale), totalMinutes = ticks / (60 * scale), totalSeconds = ticks / scale;
    int64_t hour = seconds / 3600;
    const int64_t minute = seconds / 60 % 60, second = seconds % 60;
    // AM/PM in the code shows the hour on a 12-hour clock.
    bool twelve = false;
    for (size_t i = 0; i < Code.size(); ++i) {
        if (Code[i] == '"') {
            const size_t end = Code.find('"', i + 1);
            if (end == std::string::npos) break;
            i = end;
        } else if (Code.compare(i, 5, "AM/PM") == 0 || Code.compare(i, 5, "am/pm") == 0 || Code.compare(i, 3, "A/P") == 0 ||
                   Code.compare(i, 3, "a/p") == 0 || Code.compare(i, kChineseAmPm.size(), kChineseAmPm) == 0) {
            twelve = true;
        }
    }
    std::string out;
    bool lastWasHour = false;
    for (size_t i = 0; i < Code.size();) {
        const char ch = Code[i];
        const char lower = char(std::tolower(static_cast<unsigned char>(ch)));
        size_t run = 1;
        while (i + run < Code.size() && std::tolower(static_cast<unsigned char>(Code[i + run])) == lower) ++run;
        if (ch == '"') {
            const size_t end = Code.find('"', i + 1);
            out += Code.substr(i + 1, (end == std::string::npos ? Code.size() : end) - i - 1);
            i = end == std::string::npos ? Code.size() : end + 1;
            continue;
        }
        if (ch == '\\' && i + 1 < Code.size()) {
            out += Code[i + 1];
            i += 2;
            continue;
        }
        if ((ch == '_' || ch == '*') && i + 1 < Code.size()) {
            if (ch == '_') out += ' ';
            i += 2;
            continue;
        }
        if (ch == '[') {
            const size_t end = Code.find(']', i);
            const std::string inner = Code.substr(i + 1, (end == std::string::npos ? Code.size() : end) - i - 1);
            const char e = inner.empty() ? 0 : char(std::tolower(static_cast<unsigned char>(inner[0])));
            if (e == 'h' || e == 'm' || e == 's') {
                const int64_t v = e == 'h' ? totalHours : e == 'm' ? totalMinutes : totalSeconds;
                std::string digits = std::to_string(v);
                while (digits.size() < inner.size()) digits.insert(digits.begin(), '0');
                out += digits;
                lastWasHour = e == 'h';
            } else if (!inner.empty() && inner[0] == '$') {
                out += inner.substr(1, inner.find('-') == std::string::npos ? std::string::npos : inner.find('-') - 1);
            }
            i = end == std::string::npos ? Code.size() : end + 1;
            continue;
        }
        if (Code.compare(i, 5, "AM/PM") == 0 || Code.compare(i, 5, "am/pm") == 0) {
            out += hour < 12 ? "AM" : "PM";
            i += 5;
            continue;
        }
        if (Code.compare(i, kChineseAmPm.size(), kChineseAmPm) == 0) {
            out += hour < 12 ? "上午" : "下午";
            i += kChineseAmPm.size();
            continue;
        }
        if (Code.compare(i, 3, "A/P") == 0 || Code.compare(i, 3, "a/p") == 0) {
            out += hour < 12 ? (ch == 'a' ? "a" : "A") : (ch == 'a' ? "p" : "P");
            i += 3;
            continue;
        }
        switch (lower) {
            case 'y': out += run <= 2 ? TwoDigits(y % 100) : std::to_string(y); break;
            case 'd':
                out += run == 1 ? std::to_string(d) : run == 2 ? TwoDigits(d)
                       : run == 3 ? std::string(kDayNames[weekday]).substr(0, 3) : kDayNames[weekday];
                break;
            case 'h': {
                int64_t h = hour;
                if (twelve) h = h % 12 == 0 ? 12 : h % 12;
                out += run == 1 ? std::to_string(h) : TwoDigits(h);
                lastWasHour = true;
                i += run;
                continue;
            }
            case 'm': {
                // Minutes after an hour or before seconds; a month otherwise.
                size_t k = i + run;
                while (k < Code.size() && !std::strchr("hHsSyYdDmM0", Code[k])) ++k;
                const bool minutes = run <= 2 && (lastWasHour || (k < Code.size() && (Code[k] == 's' || Code[k] == 'S')));
                if (minutes) out += run == 1 ? std::to_string(minute) : TwoDigits(minute);
                else if (run == 1) out += std::to_string(mo);
                else if (run == 2) out += TwoDigits(mo);
                else if (run == 3) out += std::string(kMonthNames[mo - 1]).substr(0, 3);
                else if (run == 5) out += kMonthNames[mo - 1][0];
                else out += kMonthNames[mo - 1];
                break;
            }
            case 's': {
                out += run == 1 ? std::to_string(second) : TwoDigits(second);
                if (fraction > 0 && i + run < Code.size() && Code[i + run] == '.') {
                    std::string digits = std::to_string(part);
                    while (int(digits.size()) < fraction) digits.insert(digits.begin(), '0');
                    out += '.';
                    out += digits;
                    i += run + 1;
                    while (i < Code.size() && Code[i] == '0') ++i;
                    lastWasHour = false;
                    continue;
                }
                break;
            }
            default: out.append(Code, i, run); break;
        }
        if (lower != ' ' && lower != ':' && lower != '/' && lower != '-' && lower != '.' && lower != ',') lastWasHour = false;
        i += run;
    }
    (void)hour;
    return out;
}

}  // namespace

std::string SheetBuiltInFormat(unsigned Id) {
    // The codes the application uses where the published table of the file format differs
    // (14, 22, 37 to 40 and 47: a four-digit year, pads before the brackets, "mm:ss.0").
    // Fractions (12, 13), which the formatter does not show, stay General.
    switch (Id) {
        case 1: return "0";
        case 2: return "0.00";
        case 3: return "#,##0";
        case 4: return "#,##0.00";
        case 9: return "0%";
        case 10: return "0.00%";
        case 11: return "0.00E+00";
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

std::string FormatSheetNumber(double Value, const std::string& Format, bool Date1904) {
    if (IsGeneralFormat(Format) || Format == "@") return SheetNumberText(Value);
    const TParsedFormat& parsed = ParsedFormat(Format);
    bool negativeSection = Value < 0 && parsed.HasNegative;
    const TNumberSection& s = negativeSection ? parsed.Negative : parsed.Positive;
    if (s.Date) return FormatSheetDate(negativeSection ? -Value : Value, s.Code, Date1904);
    if (!s.HasDigits) {
        if (s.Text) return SheetNumberText(Value);
        return s.Prefix + s.Suffix;
    }
    double v = negativeSection ? -Value : Value;
    if (s.General) return (v < 0 ? "-" : "") + s.Prefix + SheetNumberText(std::fabs(v)) + s.Suffix;
    if (s.Percent) v *= 100;
    if (!std::isfinite(v) || std::fabs(v) >= 1e300) return SheetNumberText(Value);
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, std::min(s.Decimals, 30));
    const std::string_view digits(buf, size_t(r.ptr - buf));
    const size_t point = std::min(digits.find('.'), digits.size());
    // A value that shows as zero shows no minus.
    const bool minus = v < 0 && digits.find_first_of("123456789") != std::string_view::npos;
    std::string out;
    out.reserve(1 + s.Prefix.size() + digits.size() + digits.size() / 3 + s.Suffix.size());
    if (minus) out += '-';
    out += s.Prefix;
    for (size_t i = 0; i < point; ++i) {
        if (s.Thousands && i > 0 && (point - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    out += digits.substr(point);
    out += s.Suffix;
    return out;
}

TSheetDateParts SheetDateParts(const std::string& Format) {
    TSheetDateParts parts;
    if (IsGeneralFormat(Format)) return parts;
    const std::string code = SplitSections(Format)[0];
    auto lower = [&code](size_t I) { return char(std::tolower(static_cast<unsigned char>(code[I]))); };
    char last = 0;   // the last letter of a date or time seen
    for (size_t i = 0; i < code.size(); ++i) {
        const char ch = lower(i);
        if (ch == '"') {
            const size_t end = code.find('"', i + 1);
            if (end == std::string::npos) break;
            i = end;
        } else if (ch == '\\' || ch == '_' || ch == '*') {
            ++i;
        } else if (ch == '[') {
            const size_t end = code.find(']', i);
            if (end == std::string::npos) break;
            const std::string inner = code.substr(i + 1, end - i - 1);
            if (!inner.empty() && std::strchr("hHmMsS", inner[0]) && inner.find_first_not_of(inner[0]) == std::string::npos)
                parts.Time = true, last = 'h';
            i = end;
        } else if (code.compare(i, 5, "AM/PM") == 0 || code.compare(i, 5, "am/pm") == 0) {
            parts.Time = true;
            i += 4;
        } else if (code.compare(i, 3, "A/P") == 0 || code.compare(i, 3, "a/p") == 0) {
            parts.Time = true;
            i += 2;
        } else if (code.compare(i, kChineseAmPm.size(), kChineseAmPm) == 0) {
            parts.Time = true;
            i += kChineseAmPm.size() - 1;
        } else if (ch == 'y' || ch == 'd') {
            parts.Day = true, last = ch;
        } else if (ch == 'h' || ch == 's') {
            parts.Time = true, last = ch;
        } else if (ch == 'm') {
            // Minutes after an hour or before seconds, as a format shows them; a month otherwise.
            size_t run = i;
            while (run < code.size() && lower(run) == 'm') ++run;
            size_t next = run;
            while (next < code.size() && !std::strchr("hsydm0", lower(next))) ++next;
            const bool minutes = run - i <= 2 && (last == 'h' || (next < code.size() && lower(next) == 's'));
            (minutes ? parts.Time : parts.Day) = true;
            last = 'm';
            i = run - 1;
        }
    }
    return parts;
}

TSheetNumberLook SheetNumberLook(double Value, const std::string& Format) {
    TSheetNumberLook look;
    if (IsGeneralFormat(Format)) return look;
    const TParsedFormat& parsed = ParsedFormat(Format);
    const TNumberSection& p = parsed.Positive;
    auto blank = [](const std::string& T) { return T.find_first_not_of(' ') == std::string::npos; };
    // Where the grid shows the same: a plain pattern of digits with nothing but blanks and
    // pads around it, and for a negative value a section that shows a minus and the same.
    auto plain = [&](TNumberSection S, bool Percent, bool& Currency) {
        // A currency symbol is the grid's currency, shown where the grid shows its own: one in
        // brackets, or a sign written as it is.
        auto takeSymbol = [&S](std::string_view Symbol) {
            for (std::string* part : {&S.Prefix, &S.Suffix})
                if (const size_t at = part->find(Symbol); at != std::string::npos) {
                    part->erase(at, Symbol.size());
                    return true;
                }
            return false;
        };
        static constexpr std::string_view signs[] = {"$", "£", "¥", "€", "￥"};
        Currency = false;
        if (!S.Symbol.empty()) Currency = takeSymbol(S.Symbol);
        else
            for (std::string_view sign : signs)
                if ((Currency = takeSymbol(sign))) break;
        std::string suffix = S.Suffix;
        if (Percent) {
            const size_t pc = suffix.find('%');
            if (pc == std::string::npos) return false;
            suffix.erase(pc, 1);
        }
        return S.HasDigits && !S.Date && !S.Text && !S.Bracketed && S.Percent == Percent && blank(S.Prefix) &&
               blank(suffix);
    };
    const bool percent = p.Percent;
    look.Kind = TSheetNumberLook::nlOther;
    if (p.General) {
        if (blank(p.Prefix) && blank(p.Suffix) && !p.Bracketed) look.Kind = TSheetNumberLook::nlGeneral;
        return look;
    }
    bool currency = false, negativeCurrency = false;
    if (!plain(p, percent, currency)) return look;
    if (Value < 0 && parsed.HasNegative) {
        const TNumberSection& n = parsed.Negative;
        // A minus or brackets around the digits mark the value negative alike.
        TNumberSection m = n;
        for (std::string* part : {&m.Prefix, &m.Suffix})
            std::erase_if(*part, [](char C) { return C == '-' || C == '(' || C == ')'; });
        if (!plain(m, percent, negativeCurrency) || negativeCurrency != currency || n.Decimals != p.Decimals ||
            n.Thousands != p.Thousands)
            return look;
    }
    look.Kind = percent ? TSheetNumberLook::nlPercent : TSheetNumberLook::nlPlain;
    look.Currency = currency;
    look.Decimals = p.Decimals;
    look.Thousands = p.Thousands;
    return look;
}

namespace {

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

std::string SheetNumberValueText(double Value, const std::string& Format) {
    const std::string shown = FormatSheetNumber(Value, Format);
    std::string_view t = shown;
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return IsPlainNumber(t) ? std::string(t) : SheetNumberText(Value);
}

// ----- Moving formulas -------------------------------------------------------------------------

namespace {

bool IsNamePart(char C) {
    return std::isalnum(static_cast<unsigned char>(C)) || C == '_' || C == '.' || C == '\\' ||
           static_cast<unsigned char>(C) >= 0x80;
}
bool IsLetter(char C) { return std::isalpha(static_cast<unsigned char>(C)) != 0; }
bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// One part of a reference at At: "$"? letters (Col) or digits (Row); its end, or npos.
size_t ReadRefPart(std::string_view F, size_t At, bool Letters, bool& Absolute, int64_t& Value) {
    size_t i = At;
    Absolute = i < F.size() && F[i] == '$';
    if (Absolute) ++i;
    const size_t start = i;
    Value = 0;
    while (i < F.size() && (Letters ? IsLetter(F[i]) : IsDigit(F[i])) && i - start < 8) {
        Value = Letters ? Value * 26 + (std::toupper(static_cast<unsigned char>(F[i])) - 'A' + 1)
                        : Value * 10 + (F[i] - '0');
        ++i;
    }
    if (i == start || (Letters ? i - start > 3 : false)) return std::string_view::npos;
    return i;
}

void PutCol(std::string& Out, bool Absolute, int64_t Col) {
    if (Absolute) Out += '$';
    Out += SheetColumnLetters(int32_t(Col - 1));
}
void PutRow(std::string& Out, bool Absolute, int64_t Row) {
    if (Absolute) Out += '$';
    Out += std::to_string(Row);
}

}  // namespace

std::string ShiftSheetFormula(std::string_view F, int32_t Rows, int32_t Cols) {
    std::string out;
    out.reserve(F.size() + 8);
    auto movedRow = [&](bool Absolute, int64_t Row) { return Absolute ? Row : Row + Rows; };
    auto movedCol = [&](bool Absolute, int64_t Col) { return Absolute ? Col : Col + Cols; };
    auto rowOk = [](int64_t R) { return R >= 1 && R <= kSheetMaxRows; };
    auto colOk = [](int64_t C) { return C >= 1 && C <= kSheetMaxCols; };
    for (size_t i = 0; i < F.size();) {
        const char ch = F[i];
        // Quoted texts and sheet names, and bracketed parts, pass as they are.
        if (ch == '"' || ch == '\'' || ch == '[') {
            const char close = ch == '[' ? ']' : ch;
            size_t end = i + 1;
            for (int depth = 1; end < F.size(); ++end) {
                if (ch == '[' && F[end] == '[') ++depth;
                if (F[end] == close) {
                    if (ch != '[' && end + 1 < F.size() && F[end + 1] == close) {
                        ++end;   // a doubled quote stands for itself
                        continue;
                    }
                    if (ch != '[' || --depth == 0) break;
                }
            }
            end = std::min(end + 1, F.size());
            out.append(F.substr(i, end - i));
            i = end;
            continue;
        }
        const bool startsToken = (ch == '$' || IsLetter(ch) || IsDigit(ch)) && (i == 0 || !IsNamePart(F[i - 1]));
        if (!startsToken) {
            out += ch;
            ++i;
            continue;
        }
        bool absA = false, absB = false, absC = false, absD = false;
        int64_t a = 0, b = 0, c = 0, d = 0;
        // A cell: column letters, then row digits, then no name character and no "(".
        size_t e = ReadRefPart(F, i, true, absA, a);
        if (e != std::string_view::npos) {
            const size_t e2 = ReadRefPart(F, e, false, absB, b);
            if (e2 != std::string_view::npos && (e2 >= F.size() || (!IsNamePart(F[e2]) && F[e2] != '(' && F[e2] != '!')) &&
                colOk(a) && rowOk(b)) {
                const int64_t col = movedCol(absA, a), row = movedRow(absB, b);
                if (colOk(col) && rowOk(row)) PutCol(out, absA, col), PutRow(out, absB, row);
                else out += "#REF!";
                i = e2;
                continue;
            }
            // Whole columns: "A:C".
            if (e < F.size() && F[e] == ':') {
                const size_t e3 = ReadRefPart(F, e + 1, true, absC, c);
                if (e3 != std::string_view::npos && (e3 >= F.size() || !IsNamePart(F[e3])) && colOk(a) && colOk(c)) {
                    const int64_t c1 = movedCol(absA, a), c2 = movedCol(absC, c);
                    if (colOk(c1) && colOk(c2)) PutCol(out, absA, c1), out += ':', PutCol(out, absC, c2);
                    else out += "#REF!";
                    i = e3;
                    continue;
                }
            }
        }
        // Whole rows: "2:5".
        e = ReadRefPart(F, i, false, absA, a);
        if (e != std::string_view::npos && e < F.size() && F[e] == ':') {
            const size_t e3 = ReadRefPart(F, e + 1, false, absD, d);
            if (e3 != std::string_view::npos && (e3 >= F.size() || !IsNamePart(F[e3])) && rowOk(a) && rowOk(d)) {
                const int64_t r1 = movedRow(absA, a), r2 = movedRow(absD, d);
                if (rowOk(r1) && rowOk(r2)) PutRow(out, absA, r1), out += ':', PutRow(out, absD, r2);
                else out += "#REF!";
                i = e3;
                continue;
            }
        }
        // Anything else (a name, a function, a number) passes whole.
        size_t end = i + 1;
        while (end < F.size() && (IsNamePart(F[end]) || F[end] == '$')) ++end;
        out.append(F.substr(i, end - i));
        i = end;
    }
    return out;
}

// ----- Labels ----------------------------------------------------------------------------------

std::string SheetColumnLetters(int32_t Col) {
    std::string s;
    for (int64_t c = int64_t(Col) + 1; c > 0; c = (c - 1) / 26) s.insert(s.begin(), char('A' + (c - 1) % 26));
    return s;
}

std::string SheetCellLabel(int32_t Row, int32_t Col) { return SheetColumnLetters(Col) + std::to_string(Row + 1); }

namespace {

bool ParseCell(std::string_view& T, int32_t& Row, int32_t& Col) {
    size_t i = 0;
    if (i < T.size() && T[i] == '$') ++i;
    int64_t col = 0;
    size_t letters = 0;
    while (i < T.size() && std::isalpha(static_cast<unsigned char>(T[i]))) {
        col = col * 26 + (std::toupper(static_cast<unsigned char>(T[i])) - 'A' + 1);
        if (++letters > 3) return false;
        ++i;
    }
    if (letters == 0) return false;
    if (i < T.size() && T[i] == '$') ++i;
    int64_t row = 0;
    size_t digits = 0;
    while (i < T.size() && std::isdigit(static_cast<unsigned char>(T[i]))) {
        row = row * 10 + (T[i] - '0');
        if (++digits > 7) return false;
        ++i;
    }
    if (digits == 0 || row < 1 || row > kSheetMaxRows || col > kSheetMaxCols) return false;
    Row = int32_t(row - 1);
    Col = int32_t(col - 1);
    T.remove_prefix(i);
    return true;
}

}  // namespace

bool ParseSheetArea(std::string_view Text, TSheetArea& Area) {
    int32_t r1, c1;
    if (!ParseCell(Text, r1, c1)) return false;
    int32_t r2 = r1, c2 = c1;
    if (!Text.empty()) {
        if (Text[0] != ':') return false;
        Text.remove_prefix(1);
        if (!ParseCell(Text, r2, c2) || !Text.empty()) return false;
    }
    Area = {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
    return true;
}

std::string SheetPictureExtension(const std::string& Bytes) {
    auto starts = [&](const char* Magic, size_t N) { return Bytes.size() > N && Bytes.compare(0, N, Magic, N) == 0; };
    if (starts("BM", 2) && Bytes.size() > 26) return "bmp";
    if (starts("\x89PNG\r\n\x1A\n", 8)) return "png";
    if (starts("\xFF\xD8\xFF", 3)) return "jpeg";
    if (starts("GIF87a", 6) || starts("GIF89a", 6)) return "gif";
    return "";
}

bool SheetPictureSize(const std::string& Bytes, int32_t& Width, int32_t& Height) {
    auto byte = [&](size_t At) -> uint32_t { return At < Bytes.size() ? uint8_t(Bytes[At]) : 0; };
    auto le16 = [&](size_t At) { return byte(At) | byte(At + 1) << 8; };
    auto le32 = [&](size_t At) { return le16(At) | le16(At + 2) << 16; };
    auto be16 = [&](size_t At) { return byte(At) << 8 | byte(At + 1); };
    auto be32 = [&](size_t At) { return be16(At) << 16 | be16(At + 2); };
    const std::string kind = SheetPictureExtension(Bytes);
    uint32_t w = 0, h = 0;
    if (kind == "bmp") {
        if (Bytes.size() < 46 || le32(14) < 40) return false;
        w = le32(18);
        h = le32(22);
        if (int32_t(h) < 0) h = uint32_t(-int64_t(int32_t(h)));
        // A resolution other than none or 96 dpi (3780 per metre) scales the picture.
        for (const uint32_t ppm : {le32(38), le32(42)})
            if (ppm != 0 && ppm != 3780) return false;
    } else if (kind == "png") {
        if (Bytes.size() < 33) return false;
        w = be32(16);
        h = be32(20);
        for (size_t at = 8; at + 12 <= Bytes.size();) {
            const uint32_t len = be32(at);
            if (Bytes.compare(at + 4, 4, "pHYs") == 0 && len >= 9 && byte(at + 16) == 1 &&
                (be32(at + 8) != 3780 || be32(at + 12) != 3780))
                return false;
            if (len > Bytes.size() - at - 12) break;
            at += 12 + size_t(len);
        }
    } else if (kind == "gif") {
        w = le16(6);
        h = le16(8);
    } else if (kind == "jpeg") {
        for (size_t at = 2; at + 9 < Bytes.size();) {
            if (byte(at) != 0xFF) return false;
            const uint32_t marker = byte(at + 1), len = be16(at + 2);
            if (marker == 0xE0 && Bytes.compare(at + 4, 5, std::string("JFIF\0", 5)) == 0 && byte(at + 11) != 0 &&
                (be16(at + 12) != 96 || be16(at + 14) != 96 || byte(at + 11) != 1))
                return false;
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                h = be16(at + 5);
                w = be16(at + 7);
                break;
            }
            if (len < 2) return false;
            at += 2 + len;
        }
    }
    if (w == 0 || h == 0 || w > 100000 || h > 100000) return false;
    Width = int32_t(w);
    Height = int32_t(h);
    return true;
}

}  // namespace tarvex
