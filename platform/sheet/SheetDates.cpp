#include "SheetDates.h"

#include <cmath>
#include <string>

#include "NumberFormat.h"
#include "../rtl/DateTime.h"
#include "../rtl/Strings.h"

namespace tarvex {

namespace {

constexpr double kLastSerial = 2958466;   // 10000-01-01 in the 1900 system
constexpr double kDays1904 = 1462;        // 1904-01-01 in the 1900 system
constexpr const char* kElapsed = "[h]:mm:ss";
constexpr const char* kElapsedFraction = "[h]:mm:ss.000";

// The same to the millisecond, as far as a sheet's dates and times go.
bool Same(double A, double B) { return std::fabs(A - B) < 0.5 / 86400000; }

// Whether a code shows an elapsed time ([h], [mm], [ss]): a count, not a time of day.
bool IsElapsed(const std::string& Code) {
    bool quoted = false;
    for (size_t i = 0; i < Code.size(); ++i) {
        const char c = Code[i];
        if (c == '"') quoted = !quoted;
        if (quoted || c != '[' || i + 1 >= Code.size()) continue;
        const char unit = char(Code[i + 1] | 0x20);
        if (unit != 'h' && unit != 'm' && unit != 's') continue;
        size_t j = i + 1;
        while (j < Code.size() && (Code[j] | 0x20) == unit) ++j;
        if (j < Code.size() && Code[j] == ']') return true;
    }
    return false;
}

// A serial of the 1900 system counted in the book's: the 1904 system's day 0 is 1904-01-01; a
// time of day alone stays one. False for a day before the book's first.
bool InBookSystem(double& Serial, bool Date1904) {
    if (!Date1904 || Serial < 1) return true;
    Serial -= kDays1904;
    return Serial >= 0;
}

// A date and time in the process's settings: the short date (none for a time of day alone),
// then the long time where the day has one, with its milliseconds where it has them.
WideString ProcessDateTimeText(double DateTime) {
    Word h = 0, mi = 0, s = 0, ms = 0;
    DecodeTime(DateTime, h, mi, s, ms);
    WideString text;
    if (DateTime >= 1) text = FormatDateTime(u"ddddd", DateTime);
    if (h == 0 && mi == 0 && s == 0 && ms == 0) return text.empty() ? FormatDateTime(u"tt", DateTime) : text;
    if (!text.empty()) text += u' ';
    return text + FormatDateTime(ms != 0 ? u"hh:nn:ss.zzz" : u"tt", DateTime);
}

}  // namespace

bool DateTimeOfSheetSerial(double Serial, double& DateTime) {
    if (!(Serial >= 0) || Serial >= kLastSerial || (Serial >= 60 && Serial < 61)) return false;
    DateTime = Serial < 1 ? Serial : Serial < 60 ? Serial + 1 : Serial;
    return true;
}

bool SheetSerialOfDateTime(double DateTime, double& Serial) {
    // 1899-12-31 lies before the sheet's first day.
    if (!(DateTime >= 0) || DateTime >= kLastSerial || (DateTime >= 1 && DateTime < 2)) return false;
    Serial = DateTime < 1 ? DateTime : DateTime < 61 ? DateTime - 1 : DateTime;
    return true;
}

bool ReadDateText(const WideString& Text, const std::string& Code, double& Serial, bool Date1904) {
    const TSheetDateParts parts = SheetDateParts(Code);
    const std::string text = WideToUtf8(Text);
    if ((parts.Day || parts.Time) && ReadSheetDate(text, Code, Serial, Date1904)) return true;
    double dateTime = 0;
    if (TryStrToDateTime(Text, dateTime) && SheetSerialOfDateTime(dateTime, Serial))
        return InBookSystem(Serial, Date1904);
    // An elapsed time, with the fraction of its last second where it has one.
    const size_t point = text.rfind('.');
    const bool fraction = point != std::string::npos && point + 1 < text.size() &&
                          text.find_first_not_of("0123456789", point + 1) == std::string::npos;
    if (!ReadSheetDate(fraction ? text.substr(0, point) : text, kElapsed, Serial)) return false;
    if (fraction) Serial += std::stod("0" + text.substr(point)) / 86400;
    return true;
}

bool ReadIsoDate(std::string_view Text, bool Date1904, double& Serial) {
    size_t at = 0;
    auto number = [&](size_t Digits, unsigned& Value) {
        if (Text.size() - at < Digits) return false;
        Value = 0;
        for (size_t i = 0; i < Digits; ++i, ++at) {
            if (Text[at] < '0' || Text[at] > '9') return false;
            Value = Value * 10 + unsigned(Text[at] - '0');
        }
        return true;
    };
    auto mark = [&](char C) { return at < Text.size() && Text[at] == C && ++at; };
    double dateTime = 0;
    const bool day = Text.size() >= 10 && Text[4] == '-';
    if (day) {
        unsigned y = 0, m = 0, d = 0;
        if (!number(4, y) || !mark('-') || !number(2, m) || !mark('-') || !number(2, d) ||
            !TryEncodeDate(Word(y), Word(m), Word(d), dateTime))
            return false;
        if (at == Text.size()) return SheetSerialOfDateTime(dateTime, Serial) && InBookSystem(Serial, Date1904);
        if (!mark('T')) return false;
    }
    unsigned h = 0, mi = 0, s = 0;
    if (!number(2, h) || !mark(':') || !number(2, mi) || (mark(':') && !number(2, s)) || h > 23 || mi > 59 || s > 59)
        return false;
    double seconds = h * 3600.0 + mi * 60.0 + s;
    if (mark('.')) {
        double scale = 0.1;
        const size_t first = at;
        for (; at < Text.size() && Text[at] >= '0' && Text[at] <= '9'; ++at, scale /= 10) seconds += (Text[at] - '0') * scale;
        if (at == first) return false;
    }
    // A zone says where the time was taken; the sheet keeps the time as written.
    if (at < Text.size() && Text[at] != 'Z' && Text[at] != '+' && Text[at] != '-') return false;
    if (!SheetSerialOfDateTime(dateTime, Serial)) return false;
    Serial += seconds / 86400;
    return !day || InBookSystem(Serial, Date1904);
}

WideString KeptDateText(double Serial, const std::string& Code, bool Date1904) {
    const std::string shown = FormatSheetNumber(Serial, Code, Date1904);
    double back = 0;
    if (ReadSheetDate(shown, Code, back, Date1904) && Same(back, Serial)) return Utf8ToWide(shown);
    if (IsElapsed(Code)) {
        for (const char* elapsed : {kElapsed, kElapsedFraction}) {
            const WideString full = Utf8ToWide(FormatSheetNumber(Serial, elapsed));
            if (ReadDateText(full, std::string(), back) && Same(back, Serial)) return full;
        }
        return {};
    }
    // The same moment in the 1900 system, whatever the book counts from.
    const double serial = Date1904 && Serial >= 1 ? Serial + kDays1904 : Serial;
    double dateTime = 0;
    if (!DateTimeOfSheetSerial(serial, dateTime)) return {};
    const WideString text = ProcessDateTimeText(dateTime);
    return ReadDateText(text, std::string(), back) && Same(back, serial) ? text : WideString();
}

}  // namespace tarvex
