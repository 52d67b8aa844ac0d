#include "SpreadsheetFormulas.h"

#include <algorithm>
#include <string_view>

#include "../cells/FatExpression.h"
#include "../cells/FormulaScan.h"
#include "../grid/GridFormulas.h"
#include "../grid/RyxGrid.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/Strings.h"
#include "../platform/sheet/SheetModel.h"

namespace tarvex {

namespace {

constexpr size_t kMaxArguments = 255;
constexpr size_t kMaxFormula = 8192;

bool IsAsciiLetter(char16_t C) { return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z'); }

WideString Label(int32_t SheetRow, int32_t SheetCol) { return Utf8ToWide(SheetCellLabel(SheetRow - 1, SheetCol - 1)); }

WideString Joined(const std::vector<WideString>& Items, size_t From, size_t To) {
    WideString s;
    for (size_t i = From; i < To; ++i) {
        if (i > From) s += u',';
        s += Items[i];
    }
    return s;
}

// A call of more arguments than a sheet takes, as calls of parts joined by the call that
// adds up the parts' results; none for a function whose parts do not add up that way.
bool CallText(const WideString& Name, std::vector<WideString> Items, WideString& Out) {
    WideString name = Name;
    while (Items.size() > kMaxArguments) {
        const WideString upper = UpperCase(Trim(name));
        WideString combine;
        if (upper == u"SUM" || upper == u"COUNT") combine = u"SUM";
        else if (upper == u"MIN" || upper == u"MAX") combine = upper;
        else return false;
        std::vector<WideString> parts;
        for (size_t i = 0; i < Items.size(); i += kMaxArguments)
            parts.push_back(name + u"(" + Joined(Items, i, std::min(Items.size(), i + kMaxArguments)) + u")");
        Items = std::move(parts);
        name = combine;
    }
    Out = name + u"(" + Joined(Items, 0, Items.size()) + u")";
    return true;
}

// A call of the grid's built-in Name with the sheet texts of its arguments (Cells: for an
// argument that is a lone reference, how many positions the grid reads there; -1 for any
// other argument), as the sheet
// formula that computes what the grid does: the sheet's function of the same name where it
// computes alike, another form where the grid's differs (its AVG, MIN and MAX count an empty
// or text cell as 0, its INT and MOD cut toward zero, its ATAN2 takes y first, its position
// functions answer 0 for a text not found); false where the sheet computes nothing alike (the
// grid's own conversions, a name the grid does not compute, a call of a count the function
// does not take).
bool SheetCall(const WideString& Name, std::vector<WideString> Items, std::vector<Int64> Cells, WideString& Out) {
    const WideString name = UpperCase(Trim(Name));
    const int builtIn = FindBuiltIn(WideToAnsi(name));
    if (builtIn < 0) return false;
    // A comma before ")" adds no argument.
    if (!Items.empty() && TrimView(Items.back()).empty()) {
        Items.pop_back();
        Cells.pop_back();
    }
    if (Items.size() < BuiltInMinArgs(builtIn) || Items.size() > BuiltInMaxArgs(builtIn)) return false;
    const auto arg = [&](size_t I) { return u"(" + Items[I] + u")"; };
    const auto call = [&](const WideString& Sheet, std::vector<WideString> Args, WideString& Text) {
        return CallText(Sheet, std::move(Args), Text);
    };
    static const std::u16string_view same[] = {
        u"ABS", u"POWER", u"COMBIN", u"GCD", u"LCM", u"FACT", u"FACTDOUBLE", u"LOG", u"LOG10", u"RADIANS",
        u"DEGREES", u"TAN", u"TANH", u"ATAN", u"ATANH", u"COS", u"EXP", u"LN", u"SIN", u"SQRT", u"ASIN", u"ACOS",
        u"COSH", u"ACOSH", u"SINH", u"ASINH", u"SUM", u"CONCATENATE", u"LEN", u"LEFT", u"RIGHT", u"MID",
        u"LOWER", u"UPPER", u"TRIM", u"VALUE", u"TRUNC", u"PI"};
    static const std::pair<std::u16string_view, std::u16string_view> renamed[] = {
        {u"LENGTH", u"LEN"}, {u"COPY", u"MID"}, {u"STRTOFLOAT", u"VALUE"}, {u"INT", u"TRUNC"}};
    for (const auto& n : same)
        if (name == n) return call(name, std::move(Items), Out);
    for (const auto& [grid, sheet] : renamed)
        if (name == grid) return call(WideString(sheet), std::move(Items), Out);
    if (name == u"ROUND" || name == u"CEILING" || name == u"FLOOR") {
        if (Items.size() == 1) Items.push_back(name == u"ROUND" ? u"0" : u"1");
        return call(name, std::move(Items), Out);
    }
    if (name == u"SQR") return call(u"POWER", {Items[0], u"2"}, Out);
    if (name == u"ATAN2") return call(u"ATAN2", {Items[1], Items[0]}, Out);
    if (name == u"FRAC") {
        Out = u"(" + arg(0) + u"-TRUNC" + arg(0) + u")";
        return true;
    }
    if (name == u"MOD") {
        const WideString a = u"TRUNC" + arg(0), b = u"TRUNC" + arg(1);
        Out = u"(" + a + u"-" + b + u"*TRUNC(" + a + u"/" + b + u"))";
        return true;
    }
    if (name == u"RAND") return call(u"RANDBETWEEN", {u"0", Items[0]}, Out);
    if (name == u"RANDBETWEEN") {
        const WideString both = Items[0] + u"," + Items[1];
        return call(u"RANDBETWEEN", {u"TRUNC(MIN(" + both + u"))", u"TRUNC(MAX(" + both + u"))"}, Out);
    }
    if (name == u"POS" || name == u"FIND" || name == u"SEARCH") {
        WideString found;
        if (!call(name == u"SEARCH" ? u"SEARCH" : u"FIND", std::move(Items), found)) return false;
        Out = u"IFERROR(" + found + u",0)";
        return true;
    }
    if (name == u"AVG" || name == u"MAX" || name == u"MIN") {
        // The grid counts a cell holding no number as 0, where the sheet passes it over.
        std::vector<WideString> references;
        Int64 cells = 0, all = 0;
        for (size_t i = 0; i < Items.size(); ++i) {
            const Int64 n = Cells[i];
            all += n < 0 ? 1 : n;
            if (n < 0) continue;
            cells += n;
            references.push_back(Items[i]);
        }
        if (name == u"AVG") {
            WideString sum;
            if (!call(u"SUM", std::move(Items), sum)) return false;
            Out = u"(" + sum + u"/" + IntToStr(all) + u")";
            return true;
        }
        if (references.empty()) return call(name, std::move(Items), Out);
        // One more argument: 0 when a cell holds no number, else a figure that changes nothing.
        WideString numbers;
        if (!call(u"COUNT", std::move(references), numbers)) return false;
        Items.push_back(u"IF(" + numbers + u"<" + IntToStr(cells) + u",0," + (name == u"MAX" ? u"-" : u"") +
                        u"1E+308)");
        return call(name, std::move(Items), Out);
    }
    return false;   // TEXT, FLOATTOSTR, INTTOSTR, STRTOINT: the grid's own conversions
}

// One level of parentheses while the text is read: a call's name (none for grouping), the
// arguments done, and the one being read, which is either text or one range spread over
// several rectangles, each an argument of its own.
struct TLevel {
    WideString Name;
    std::vector<WideString> Items;
    std::vector<Int64> Cells;   // per item: the positions the grid reads of a lone reference, else -1
    WideString Text;
    std::vector<WideString> Spread;
    std::vector<Int64> SpreadCells;
    WideString Lone;           // the reference the argument began with, and the positions it reads
    Int64 LoneCells = -1;
    bool Other = false;   // the argument holds more than blanks besides a spread range
};

}  // namespace

namespace {

std::vector<bool> ReadRows(const TCustomRyxGrid* G, size_t Count) {
    std::vector<bool> reads(Count);
    for (size_t i = 0; i < Count; ++i) reads[i] = FormulaReadsRow(G, Integer(i));
    return reads;
}

std::vector<bool> ReadColumns(const TCustomRyxGrid* G, size_t Count) {
    std::vector<bool> reads(Count);
    for (size_t i = 0; i < Count; ++i) reads[i] = !FormulaHiddenCol(G, Integer(i));
    return reads;
}

}  // namespace

TSheetFormulaWriter::TAxis::TAxis(const std::vector<int32_t>& Index, int32_t Offset, int32_t Limit,
                                  const std::vector<bool>& Reads)
    : FIndex(Index), FOffset(Offset), FLimit(Limit) {
    const auto n = int32_t(Index.size());
    for (const int32_t i : Index) FWritten = std::max(FWritten, i + 1);
    FNext.assign(size_t(n) + 1, n);
    FPrevious.assign(size_t(n), -1);
    FRunEnd.assign(size_t(n), -1);
    for (int32_t i = 0, last = -1; i < n; ++i) FPrevious[size_t(i)] = last = Reads[size_t(i)] ? i : last;
    for (int32_t i = n - 1; i >= 0; --i) {
        FNext[size_t(i)] = Reads[size_t(i)] ? i : FNext[size_t(i) + 1];
        if (!Reads[size_t(i)] || Index[size_t(i)] < 0) continue;
        const int32_t next = FNext[size_t(i) + 1];
        const bool joins = next < n && Index[size_t(next)] == Index[size_t(i)] + 1;
        FRunEnd[size_t(i)] = joins ? FRunEnd[size_t(next)] : i;
    }
}

bool TSheetFormulaWriter::TAxis::Runs(Integer First, Integer Last, std::vector<TRun>& Out) const {
    Out.clear();
    const Integer inGrid = std::min<Integer>(Last, Count() - 1);
    if (inGrid >= 0) {
        const int32_t lastRead = FPrevious[size_t(inGrid)];
        for (Integer i = FNext[size_t(std::clamp<Integer>(First, 0, Count()))]; i <= lastRead;) {
            const int32_t end = FRunEnd[size_t(i)];
            if (end < 0 || Out.size() >= kMaxFormula) return false;
            const int32_t to = std::min(end, lastRead);
            Out.push_back({FIndex[size_t(i)] + 1 + FOffset, FIndex[size_t(to)] + 1 + FOffset});
            i = FNext[size_t(to) + 1];
        }
    }
    if (Last < Count()) return true;
    const int64_t past = int64_t(FOffset) + FWritten + 1 - Count();
    const int64_t from = past + std::max<Integer>(First, Count()), to = std::min<int64_t>(past + Last, FLimit);
    if (from > FLimit) return false;
    if (!Out.empty() && Out.back().Last + 1 == from) Out.back().Last = int32_t(to);
    else Out.push_back({int32_t(from), int32_t(to)});
    return true;
}

TSheetFormulaWriter::TSheetFormulaWriter(const TCustomRyxGrid* Grid, const std::vector<int32_t>& RowIndex,
                                         const std::vector<int32_t>& ColIndex, int32_t RowOffset)
    : G(Grid), FRows(RowIndex, RowOffset, kSheetMaxRows, ReadRows(Grid, RowIndex.size())),
      FCols(ColIndex, 0, kSheetMaxCols, ReadColumns(Grid, ColIndex.size())) {}

bool TSheetFormulaWriter::Write(const WideString& Formula, Integer Row, Integer Col, WideString& Out) const {
    if (!IsFormulaText(Formula)) return false;
    WideString text = Formula.substr(1);
    ReplaceAbove(text, Row, Col, G->GetTitleRows());

    std::vector<TLevel> levels(1);
    // The rectangles a word names, when it is a reference or a range; false for a reference
    // the sheet cannot make.
    // Cells: per rectangle, the positions the grid reads there: a lone reference always gives
    // an item; a range reads rows past the sheet as blanks and passes over columns past it.
    auto rectangles = [&](std::u16string_view Word, std::vector<WideString>& Rects, std::vector<Int64>& Cells,
                          bool& Reference) {
        Rects.clear();
        Cells.clear();
        Reference = false;
        Integer top = 0, left = 0, bottom = 0, right = 0;
        bool any = false;
        size_t from = 0;
        for (;;) {
            const size_t colon = Word.find(u':', from);
            Integer r, c;
            if (!ParseFormulaReference(TrimView(Word.substr(from, colon == Word.npos ? Word.npos : colon - from)), r, c))
                return true;   // no reference: a name, a number, a malformed range, left as it is
            top = any ? std::min(top, r) : r, bottom = any ? std::max(bottom, r) : r;
            left = any ? std::min(left, c) : c, right = any ? std::max(right, c) : c;
            any = true;
            if (colon == Word.npos) break;
            from = colon + 1;
        }
        Reference = true;
        const bool single = Word.find(u':') == Word.npos;
        if (top < 0 || left < 0) return false;
        std::vector<TRun> rows, cols;
        if (!FRows.Runs(top, bottom, rows) || !FCols.Runs(left, right, cols)) return false;
        if ((single && (rows.empty() || cols.empty())) || rows.size() * cols.size() > kMaxFormula) return false;
        const int64_t pastCols = FCols.FirstPast();
        for (const TRun& c : cols)
            for (const TRun& r : rows) {
                Rects.push_back(r.First == r.Last && c.First == c.Last
                                    ? Label(r.First, c.First)
                                    : Label(r.First, c.First) + u":" + Label(r.Last, c.Last));
                const int64_t readCols = std::max<int64_t>(0, std::min<int64_t>(c.Last, pastCols - 1) - c.First + 1);
                Cells.push_back(single ? 1 : (int64_t(r.Last) - r.First + 1) * readCols);
            }
        return !Rects.empty();
    };
    auto word = [&](std::u16string_view Raw) -> bool {
        TLevel& level = levels.back();
        const std::u16string_view core = TrimView(Raw);
        std::vector<WideString> rects;
        std::vector<Int64> cells;
        bool reference = false;
        if (!core.empty() && !rectangles(core, rects, cells, reference)) return false;
        if (!reference) {
            if (!core.empty() && !level.Spread.empty()) return false;
            level.Other = level.Other || !core.empty();
            // A name: the grid's PI, or one the sheet does not compute alike.
            if (!core.empty() && (IsAsciiLetter(core.front()) || core.front() == u'_' || core.front() == u'[')) {
                if (UpperCase(WideString(core)) != u"PI") return false;
                level.Text += u"PI()";
                return true;
            }
            level.Text += Raw;
            return true;
        }
        if (rects.size() == 1) {
            if (!level.Spread.empty()) return false;
            if (!level.Other && TrimView(level.Text).empty()) {
                level.Lone = rects[0];
                level.LoneCells = cells[0];
            }
            level.Other = true;
            level.Text += rects[0];
            return true;
        }
        // Rectangles stand apart only as arguments of a call of their own.
        if (level.Name.empty() || level.Other || !level.Spread.empty()) return false;
        level.Spread = std::move(rects);
        level.SpreadCells = std::move(cells);
        return true;
    };
    auto endArgument = [](TLevel& Level) {
        if (!Level.Spread.empty()) {
            Level.Items.insert(Level.Items.end(), Level.Spread.begin(), Level.Spread.end());
            Level.Cells.insert(Level.Cells.end(), Level.SpreadCells.begin(), Level.SpreadCells.end());
        } else {
            Level.Items.push_back(Level.Text);
            Level.Cells.push_back(!Level.Lone.empty() && TrimView(Level.Text) == std::u16string_view(Level.Lone)
                                      ? Level.LoneCells
                                      : -1);
        }
        Level.Text.clear();
        Level.Spread.clear();
        Level.SpreadCells.clear();
        Level.Lone.clear();
        Level.LoneCells = -1;
        Level.Other = false;
    };

    size_t from = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'"') {
            size_t end = i + 1;
            while (end < text.size() && text[end] != u'"') ++end;
            if (end >= text.size()) return false;
            i = end;   // the quoted text joins the word around it
            continue;
        }
        if (!IsFormulaSeparator(c, false)) continue;
        if (c == u'!') return false;   // the grid's factorial; a sheet reads a sheet's name
        const std::u16string_view raw = std::u16string_view(text).substr(from, i - from);
        from = i + 1;
        if (c == u'(') {
            // The word before the parenthesis names the call.
            if (!levels.back().Spread.empty()) return false;
            if (!TrimView(raw).empty()) levels.back().Other = true;
            levels.emplace_back().Name = raw;
            continue;
        }
        if (!word(raw)) return false;
        if (c == u',' && levels.size() > 1) {
            endArgument(levels.back());
        } else if (c == u')' && levels.size() > 1) {
            TLevel done = std::move(levels.back());
            levels.pop_back();
            endArgument(done);
            WideString call;
            if (done.Name.empty()) call = u"(" + Joined(done.Items, 0, done.Items.size()) + u")";
            else if (!SheetCall(done.Name, std::move(done.Items), std::move(done.Cells), call)) return false;
            if (!levels.back().Spread.empty()) return false;
            levels.back().Text += call;
            levels.back().Other = true;
        } else {
            if (!levels.back().Spread.empty()) return false;
            levels.back().Text += c;
            levels.back().Other = true;
        }
    }
    if (!word(std::u16string_view(text).substr(from)) || levels.size() != 1 || !levels[0].Spread.empty()) return false;
    Out = u"=" + levels[0].Text;
    return Out.size() <= kMaxFormula;
}

}  // namespace tarvex
