/*
 * Holds a workbook's cells, merged areas, texts and styles in memory, with the formula, label and
 * picture header work that goes with them. Cell grows the rows when it is called, while Peek reads
 * them without growing; a cell carries its style as a number from the book, 0 being the default.
 * Merged areas sit in one list, and two indexes over it are rebuilt when a lookup or an addition
 * finds them stale, so a change to the list must leave them marked so. Rows and columns count from
 * 0, except inside formula shifting, which counts from 1 as formula text does.
 */
#include "SheetModel.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

namespace tarvex {

namespace {

// The row fills the upper 32 bits and the column the lower: row 1, column 2 gives 0x100000002.
// Going through uint32_t keeps the sign of a negative column from spreading into the row's half.
uint64_t CellKey(int32_t Row, int32_t Col) { return uint64_t(uint32_t(Row)) << 32 | uint32_t(Col); }

// Styles that compare equal must hash equal here, or InternStyle would store them twice. The
// reverse is not needed: sizes are cut to hundredths (10.5 becomes 1050), and styles that share a
// hash are told apart by comparison.
size_t HashStyle(const TSheetStyle& S) {
    size_t h = std::hash<std::string>()(S.NumberFormat) * 31 + std::hash<std::string>()(S.FontName);
    h = h * 31 + std::hash<std::string>()(S.Name);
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

std::atomic<std::pmr::memory_resource*> BulkMemory{nullptr};

}  // namespace

// The resource is read when a TSheetBulk is constructed, so a change reaches later ones and leaves
// those already built on the memory they started with. It must outlive each bulk built on it.
void SetSheetBulkMemory(std::pmr::memory_resource* Resource) { BulkMemory = Resource; }

// Small at first, so that the many small books of a busy program cost little.
TSheetBulk::TSheetBulk() : std::pmr::monotonic_buffer_resource(16 * 1024, [] {
    // One load into a local, so that the pointer tested for null is the one returned even if
    // another thread sets a new resource in between.
    std::pmr::memory_resource* r = BulkMemory;
    return r ? r : std::pmr::new_delete_resource();
}()) {}

// Null means that no slot is stored there, which callers should read as an empty cell in the
// default style. The pointer holds only until the row grows or the sheet is cleared.
const TSheetCell* TSheetData::Peek(int32_t Row, int32_t Col) const {
    if (Row < 0 || Col < 0 || size_t(Row) >= FRows.size()) return nullptr;
    const auto& r = FRows[size_t(Row)];
    return size_t(Col) < r.size() ? &r[size_t(Col)] : nullptr;
}

// Creates the slot, and the rows above it, when they are not there yet; the reference stays good
// only until the same row grows again.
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
            // Doubling the capacity keeps cell by cell writing from reallocating at each step,
            // which reserving Col + 1 alone would do. With a row above of 20 cells, the first
            // write at column 0 reserves 20.
            r.reserve(std::max({size_t(Col) + 1, above, r.capacity() * 2}));
        }
        // FSlots follows the sum of the row sizes, so it is adjusted before the resize: a row of 3
        // cells written at column 7 adds 5 and becomes 8 long.
        FSlots += size_t(Col) + 1 - r.size();
        r.resize(size_t(Col) + 1);
    }
    return r[size_t(Col)];
}

void TSheetData::ReserveRow(int32_t Row, int32_t Width) {
    if (Row < 0 || Row >= kSheetMaxRows || Width > kSheetMaxCols) throw ESheetError("The cell lies outside the sheet");
    if (size_t(Row) >= FRows.size()) FRows.resize(size_t(Row) + 1);
    // Only capacity is set aside: the row's size and FSlots stay as they were, and Peek still
    // finds nothing there until Cell makes the slots. A negative width counts as 0.
    FRows[size_t(Row)].reserve(size_t(std::max(Width, 0)));
}

void TSheetData::ReserveRows(int32_t Rows) {
    if (Rows > kSheetMaxRows) throw ESheetError("The cell lies outside the sheet");
    FRows.reserve(size_t(std::max(Rows, 0)));
}

// Slots that Cell created only to fill a gap are left out: a cell counts when it has a value or a
// style other than 0.
size_t TSheetData::CellCount() const {
    size_t n = 0;
    for (const auto& row : FRows)
        for (const auto& c : row) n += c.Kind != skEmpty || c.Style != 0;
    return n;
}

void TSheetData::Clear() {
    FRows.clear();
    FRows.shrink_to_fit();
    FSlots = 0;
    ColWidths.clear();
    RowHeights.clear();
    // Releasing hands back the bulk memory as a whole, whatever still points into it, so
    // containers that draw on it have to be emptied before this step. Clearing the rows alone
    // would keep their capacity, hence the shrink above.
    FBulk.release();
    FMerges.clear();
    Comments.clear();
    Pictures.clear();
    FMergeIndex.clear();
    // MergeAt rebuilds from this flag, which also empties its list of large merges. The bottom
    // index is emptied along with its count, so AddMerge finds it in step with the empty list.
    FMergeIndexValid = false;
    FMergesByBottom.clear();
    FTallestMerge = 0;
    FMergeBottomsIndexed = 0;
}

// Takes the outermost used cells of each row, then both corners of each merge and the commented
// cells. Used cells B2 and D5 alone give {1, 1, 4, 3}. On a sheet with none of these, Area is left
// untouched and the result is false.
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
        // The second scan runs from the right, so the cells between a row's first and last used
        // ones need no visit. Testing before the decrement lets the unsigned counter stop at 0
        // without wrapping.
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

// The first call after a change to the merges rebuilds the index, so it writes to the sheet
// although the method is const; later calls are a hash lookup plus a walk over the large merges.
bool TSheetData::MergeAt(int32_t Row, int32_t Col, TSheetArea& Area) const {
    if (FMerges.empty()) return false;
    if (!FMergeIndexValid) {
        FMergeIndex.clear();
        FLargeMerges.clear();
        size_t budget = size_t(16) << 20;
        for (uint32_t i = 0; i < FMerges.size(); ++i) {
            const auto& m = FMerges[i];
            const int64_t cells = int64_t(m.Row2 - m.Row1 + 1) * (m.Col2 - m.Col1 + 1);
            // One entry per covered cell would cost too much for whole columns or rows. A merge of
            // 64 by 64 cells (4096) is still indexed, one of 64 by 65 goes to the list searched in
            // turn, as does any that no longer fits the budget of 16,777,216 cells in total.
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

// Maps each merge's bottom row to its place in FMerges. Erasing from FMerges shifts those places,
// so this has to run again after any erase.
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
    // Nothing is checked for overlap here. The bottom index is left one short on purpose of its
    // count: AddMerge compares FMergeBottomsIndexed with the list's size and rebuilds when they
    // differ.
    FMerges.push_back(Area);
    FMergeIndexValid = false;
}

void TSheetData::AddMerge(const TSheetArea& Area) {
    if (FMergeBottomsIndexed != FMerges.size()) IndexMergeBottoms();
    // A merge overlapping the area ends at its top row or below, and starts at its bottom row
    // or above, so it ends less than the tallest merge's height below that.
    bool overlaps = false;
    // For an area in rows 10 to 12 and a tallest merge of 5 rows, an overlapping merge ends
    // between row 10 and row 16, so looking at bottoms from 10 to 17 misses none.
    const auto last = FMergesByBottom.upper_bound(Area.Row2 + FTallestMerge);
    for (auto it = FMergesByBottom.lower_bound(Area.Row1); it != last && !overlaps; ++it)
        overlaps = FMerges[it->second].Intersects(Area);
    // A new merge takes the place of every merge it overlaps, as merging in the application does.
    if (overlaps) {
        std::erase_if(FMerges, [&](const TSheetArea& M) { return M.Intersects(Area); });
        IndexMergeBottoms();
    }
    // A single cell is no merge: it only dissolves the merges that cover it.
    if (Area.Row1 != Area.Row2 || Area.Col1 != Area.Col2) {
        FMerges.push_back(Area);
        FMergesByBottom.emplace(Area.Row2, uint32_t(FMerges.size() - 1));
        FTallestMerge = std::max(FTallestMerge, Area.Row2 - Area.Row1 + 1);
        // The new merge was added to the bottom index by hand, so the count moves with it and the
        // next AddMerge need not rebuild.
        FMergeBottomsIndexed = FMerges.size();
    }
    FMergeIndexValid = false;
}

TSheetBook::TSheetBook() {
    // Number 0 is taken by the empty text and by the default style. The text functions return 0
    // for an empty text, the intern table uses 0 to mark a free slot, and cells test Style against
    // 0, so these two must be the first entries.
    FTexts.emplace_back();
    InternStyle(TSheetStyle());
}

// Stores without looking for an equal text: adding "a" twice gives two numbers, and InternText
// does not find either of them.
uint32_t TSheetBook::AddText(std::string Text) {
    if (Text.empty()) return 0;
    FTexts.push_back(std::move(Text));
    return uint32_t(FTexts.size() - 1);
}

uint32_t TSheetBook::InternText(std::string_view Text) {
    if (Text.empty()) return 0;
    // The table is kept at most half full, so a probe always meets a free slot and the search
    // below ends. With 1024 slots, the 513th text makes it grow to 2048. Sizes must stay powers of
    // two for the mask to work.
    if ((FInternedCount + 1) * 2 > FInterned.size()) {
        std::vector<uint32_t> slots(std::max<size_t>(1024, FInterned.size() * 2), 0);
        const size_t mask = slots.size() - 1;
        for (const uint32_t t : FInterned) {
            if (t == 0) continue;
            // Positions depend on the table's size, so each number is placed anew by hashing its
            // text again; an interned text must therefore never change.
            size_t i = std::hash<std::string_view>()(FTexts[t]) & mask;
            while (slots[i] != 0) i = (i + 1) & mask;
            slots[i] = t;
        }
        FInterned.swap(slots);
    }
    const size_t mask = FInterned.size() - 1;
    for (size_t i = std::hash<std::string_view>()(Text) & mask;; i = (i + 1) & mask) {
        const uint32_t t = FInterned[i];
        if (t != 0 && FTexts[t] == Text) return t;
        if (t == 0) {
            FTexts.emplace_back(Text);
            FInterned[i] = uint32_t(FTexts.size() - 1);
            ++FInternedCount;
            return FInterned[i];
        }
    }
}

uint32_t TSheetBook::InternStyle(const TSheetStyle& Style) {
    const size_t h = HashStyle(Style);
    // Several styles may share one hash; the comparison decides. Numbers already given out stay
    // valid, since styles are only appended.
    for (auto [it, end] = FStyleIndex.equal_range(h); it != end; ++it)
        if (FStyles[it->second] == Style) return it->second;
    FStyles.push_back(Style);
    const auto index = uint32_t(FStyles.size() - 1);
    FStyleIndex.emplace(h, index);
    return index;
}

uint32_t TSheetBook::ValueKey(const std::string& Text) {
    // The map's size before the insertion is the new key, so distinct texts get 0, 1, 2 and so on,
    // and a repeated text gets its first number back. These keys have nothing to do with the text
    // numbers above.
    return FValueKeys.try_emplace(Text, uint32_t(FValueKeys.size())).first->second;
}

// ----- Moving formulas -------------------------------------------------------------------------

namespace {

bool IsNamePart(char C) {
    // Bytes from 0x80 up belong to UTF-8 letters outside ASCII and count as part of a name. The
    // cast matters, as isalnum is undefined for negative values.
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
    // Eight characters at most keep Value small. A longer run of digits leaves its rest unread,
    // and the caller then refuses the part because a name character follows. For "$AB12" read as
    // letters, Value becomes 1 * 26 + 2 = 28 and the end is 3.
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
    // Columns count from 1 here and from 0 in SheetColumnLetters.
    Out += SheetColumnLetters(int32_t(Col - 1));
}
void PutRow(std::string& Out, bool Absolute, int64_t Row) {
    if (Absolute) Out += '$';
    Out += std::to_string(Row);
}

}  // namespace

// Copies the formula from left to right and rewrites only the references, leaving parts with "$"
// in place: "A1+$B$2" moved by 1 row and 2 columns becomes "C2+$B$2". A range such as "A1:B2" is
// read as two cells with a plain colon between them. A reference pushed off the sheet becomes
// "#REF!", as "A1" does when moved up by one row.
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
                // Brackets can nest, so they are counted; quotes cannot, and end at the first one
                // that is not doubled.
                if (ch == '[' && F[end] == '[') ++depth;
                if (F[end] == close) {
                    if (ch != '[' && end + 1 < F.size() && F[end + 1] == close) {
                        ++end;   // a doubled quote stands for itself
                        continue;
                    }
                    if (ch != '[' || --depth == 0) break;
                }
            }
            // Without a closing mark the scan stops at the end of the formula, and the rest is
            // copied unchanged.
            end = std::min(end + 1, F.size());
            out.append(F.substr(i, end - i));
            i = end;
            continue;
        }
        // A reference cannot begin in the middle of a name: in "_A1" the underscore is copied by
        // itself, and the "A" after it must not be taken for a cell.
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
            // The next character tells a cell from its lookalikes: "LOG10(" is a function, and in
            // "AB1!C2" the first part is a sheet name while C2 is the cell. A label beyond the
            // sheet's limits is treated as a name too.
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
                    // Only the column offset applies: "A:C" moved by one column becomes "B:D",
                    // however many rows the formula moves.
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
        // The colon is what makes digits a row reference; a lone number such as 2 falls through
        // and is copied.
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
        // Taking the whole word at once keeps its inner letters and digits from being read as
        // references, as in "1.5E3".
        out.append(F.substr(i, end - i));
        i = end;
    }
    return out;
}

// ----- Labels ----------------------------------------------------------------------------------

bool IsSheetErrorText(std::string_view Text) {
    static constexpr std::string_view kErrors[] = {
        "#NULL!", "#DIV/0!", "#VALUE!",  "#REF!",     "#NAME?",   "#NUM!",     "#N/A",    "#GETTING_DATA",
        "#SPILL!", "#CALC!", "#FIELD!",  "#BLOCKED!", "#CONNECT!", "#BUSY!",   "#UNKNOWN!", "#EXTERNAL!",
        "#PYTHON!",
    };
    // The match is exact: case counts, and so does any surrounding space.
    return std::find(std::begin(kErrors), std::end(kErrors), Text) != std::end(kErrors);
}

std::string SheetColumnLetters(int32_t Col) {
    std::string s;
    // There is no zero digit in column letters, hence the 1 taken off before each division. For
    // Col 27, c is 28 and gives "B", then 1 gives "A" in front: "AB". A Col of -1 gives an empty
    // text.
    for (int64_t c = int64_t(Col) + 1; c > 0; c = (c - 1) / 26) s.insert(s.begin(), char('A' + (c - 1) % 26));
    return s;
}

std::string SheetCellLabel(int32_t Row, int32_t Col) { return SheetColumnLetters(Col) + std::to_string(Row + 1); }

const char* SheetTypeName(TSheetType Type) {
    static const char* const kinds[] = {"worksheet", "chart sheet", "dialog sheet", "macro sheet"};
    // The type is the index into the table, so the names must stand in the order of the TSheetType
    // values.
    return Type <= stMacrosheet ? kinds[Type] : "sheet";
}

namespace {

// Reads one cell from the front of T and cuts it off, so that the caller sees what follows. On
// failure T, Row and Col are unchanged. Dollar signs are accepted and dropped: "$B$5" gives row 4,
// column 1.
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
    // Corners may come in any order: "D5:B2" and "B2:D5" both give {1, 1, 4, 3}.
    Area = {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
    return true;
}

std::string SheetPictureExtension(const std::string& Bytes) {
    auto starts = [&](const char* Magic, size_t N) { return Bytes.size() > N && Bytes.compare(0, N, Magic, N) == 0; };
    // Two letters are a weak signature that plain text can share, so a minimum length is asked for
    // as well.
    if (starts("BM", 2) && Bytes.size() > 26) return "bmp";
    if (starts("\x89PNG\r\n\x1A\n", 8)) return "png";
    if (starts("\xFF\xD8\xFF", 3)) return "jpeg";
    if (starts("GIF87a", 6) || starts("GIF89a", 6)) return "gif";
    return "";
}

// Reads pixel sizes from the headers without decoding the picture. It also returns false when the
// file states a resolution other than 96 dpi, because its pixels would then not give its shown
// size. Width and Height are set only on success.
bool SheetPictureSize(const std::string& Bytes, int32_t& Width, int32_t& Height) {
    // Offsets past the end read as 0, so the header reads below cannot leave the buffer.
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
        // A negative height marks a bitmap stored from the top row down; -100 means 100 rows.
        // Negating in 64 bits avoids overflow for the lowest 32-bit value.
        if (int32_t(h) < 0) h = uint32_t(-int64_t(int32_t(h)));
        // A resolution other than none or 96 dpi (3780 per metre) scales the picture.
        for (const uint32_t ppm : {le32(38), le32(42)})
            if (ppm != 0 && ppm != 3780) return false;
    } else if (kind == "png") {
        if (Bytes.size() < 33) return false;
        w = be32(16);
        h = be32(20);
        // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, hence the
        // 12 added to the length. A pHYs unit of 1 means pixels per metre; other units give only a
        // ratio and are let through.
        for (size_t at = 8; at + 12 <= Bytes.size();) {
            const uint32_t len = be32(at);
            if (Bytes.compare(at + 4, 4, "pHYs") == 0 && len >= 9 && byte(at + 16) == 1 &&
                (be32(at + 8) != 3780 || be32(at + 12) != 3780))
                return false;
            // Compared by subtraction, which the loop's condition keeps from wrapping, so that a
            // huge length ends the walk.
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
            // A density unit of 0 states only an aspect ratio and passes; otherwise the unit must
            // be 1, dots per inch, with 96 both ways. The explicit length keeps the zero byte in
            // the compared text.
            if (marker == 0xE0 && Bytes.compare(at + 4, 5, std::string("JFIF\0", 5)) == 0 && byte(at + 11) != 0 &&
                (be16(at + 12) != 96 || be16(at + 14) != 96 || byte(at + 11) != 1))
                return false;
            // Frame headers carry the size, height before width. C4, C8 and CC lie in the same
            // range but are not frame headers.
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                h = be16(at + 5);
                w = be16(at + 7);
                break;
            }
            if (len < 2) return false;
            // A segment's length counts its own two bytes but not the marker's: one at 2 with
            // length 16 is followed by the next at 20.
            at += 2 + len;
        }
    }
    // Also catches an unknown kind of picture and a JPEG whose frame header was not found, as both
    // leave the sizes at 0.
    if (w == 0 || h == 0 || w > 100000 || h > 100000) return false;
    Width = int32_t(w);
    Height = int32_t(h);
    return true;
}

}  // namespace tarvex
