// The keys of rows being sorted, grouped or ranked: one record per row with its key text
// (and its number, when every key of its column is one), the row it came from and a copy
// of its row record, whose row type orders group rows after the data rows.
#pragma once

#include <string>
#include <vector>

#include "../grid/GridTypes.h"

namespace tarvex {

struct TSortValue {
    WideString Text;
    double Value = 0;   // the text as a number; 0 for an empty text
    bool ASC = true;
    Integer Col = 0;
    std::string Key;    // the text's collation key while it is a text key
};

struct TSortData {
    std::vector<TSortValue> Values;   // the keys of a multi-key sort; empty for one key
    WideString Text;
    double Value = 0;
    bool ASC = true;
    Integer Col = 0;
    Integer Row = 0;
    TRowInfo RowInfo;
    std::string Key;
};

using TSortList = std::vector<TSortData>;

// How a key is read as a day: Date for the key of a date cell, Code its workbook date code
// (nil for none), through which its text is read before the process's date format.
struct TDateKey {
    bool Date = false;
    const WideString* Code = nullptr;
};

// The day and time (days from 1899-12-30) a key text of How means; false for a key of no date
// cell, and for a text that means no day.
bool KeyDay(const WideString& Text, const TDateKey& How, double& Day);

// A key text as a number, for sorting and grouping alike: while Numeric holds, Value takes
// the number Text is (as typed, with the separators in force), 0 for an empty text; the
// first text that is no number turns Numeric off. The key of a date cell is the day and time
// its text means (KeyDay), where it means one.
void TakeSortNumber(const WideString& Text, double& Value, bool& Numeric, const TDateKey& Date = {});

}  // namespace tarvex
