// Date and time texts as cells keep them ("05.03.2024", "3/5/2024 6:00:00 PM"), moved between
// the date and time forms of one process and those of another, so that a grid file means the
// same days wherever it is read. A grid file keeps them with the year first, '-' between the
// parts of a date, ':' between those of a time and AM or PM after a 12-hour time: a text the
// writer's own formats make ("05.03.2024", SetAsDateTime's) as "2024-03-05 18:00:00", which
// the reader shows in its own formats; one typed otherwise ("5.3.2024") part by part as typed
// ("2024-3-5"), which the reader takes into its order and separators.
#pragma once

#include <string_view>
#include <vector>

#include "../platform/rtl/DateTime.h"
#include "../platform/rtl/Types.h"

namespace tarvex {

// How dates and times are written: the order of a date's parts, the separators, the words
// after a 12-hour time.
struct TDateForm {
    TDateOrder Order = doYMD;
    WideChar DateSeparator = u'-';
    WideChar TimeSeparator = u':';
    WideString AM = u"AM", PM = u"PM";
    bool operator==(const TDateForm&) const = default;
};

// The form of the process (FormatSettings: the order of ShortDateFormat, DateSeparator,
// TimeSeparator, TimeAMString and TimePMString, AM and PM where those are empty).
TDateForm ProcessDateForm();
// The form of the date texts of a grid file.
TDateForm FileDateForm();
// The marks a grid file says the form of its date texts with ("ymd-:"); the form marks say,
// false for marks that say none (an older file's empty text).
WideString DateFormMarks(const TDateForm& Form);
bool ReadDateFormMarks(std::u16string_view Marks, TDateForm& Form);
// Whether this process writes and reads the date texts of a file of the form File alike
// (reading: Writing false), so that none needs retyping.
bool ProcessKeepsDateTexts(const TDateForm& File, bool Writing);

// S, a whole date (day, month and year), a date and a time, or a time as this process (of the
// form Process, ProcessDateForm) writes it, in the file's form File; false (Out untouched) for
// a text that is none, or that the file holds alike.
bool ToFileDateText(std::u16string_view S, const TDateForm& Process, const TDateForm& File, WideString& Out);
// S, such a text of a file of the form File, as this process writes it; false (Out untouched)
// for a text that is none, that this process writes alike, or that it would not read.
bool FromFileDateText(std::u16string_view S, const TDateForm& File, const TDateForm& Process, WideString& Out);

// The dates of a file that does not say the form of its texts (one of an older version), as
// their texts show them written: a four-digit year first, a day past 12 before or after the
// month ("25.12.2024", "12/25/2024"), a month by its name ("5 Mar 2024"); a text that tells
// nothing ("05.03.2024") takes the order the file's other texts of the same separator tell.
class TDateGuess {
public:
    TDateGuess();
    void Add(std::u16string_view S);
    // S as this process writes it, when its order is told; false for a text that is no date
    // or tells nothing, in a file that tells nothing either.
    bool Retype(std::u16string_view S, WideString& Out) const;

private:
    struct TVotes {
        WideChar Separator;
        size_t DayFirst, MonthFirst;
    };
    TDateForm FReader;
    std::vector<TVotes> FVotes;   // year-last dates that tell their order, by separator
};

}  // namespace tarvex
