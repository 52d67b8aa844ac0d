#include "SpreadsheetFormulas.h"

#include <algorithm>
#include <string_view>

#include "../cells/FormulaScan.h"
#include "../grid/GridFormulas.h"
#include "../grid/RyxGrid.h"
#include "../platform/rtl/Strings.h"
#include "../platform/sheet/SheetModel.h"

namespace tarvex {

namespace {

constexpr size_t kMaxArguments = 255;
constexpr size_t kMaxFormula = 8192;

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

// One level of parentheses while the text is read: a call's name (none for grouping), the
// arguments done, and the one being read, which is either text or one range spread over
// several rectangles, each an argument of its own.
struct TLevel {
    WideString Name;
    std::vector<WideString> Items;
    WideString Text;
    std::vector<WideString> Spread;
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

TSheetFormulaWriter::TAxis::TAxis(const std::vector<int32_t>& Index, int32_t Offset, const std::vector<bool>& Reads)
    : FIndex(Index), FOffset(Offset) {
    const auto n = int32_t(Index.size());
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
    Last = std::min<Integer>(Last, Count() - 1);
    if (Last < 0) return true;
    const int32_t lastRead = FPrevious[size_t(Last)];
    for (Integer i = FNext[size_t(std::clamp<Integer>(First, 0, Count()))]; i <= lastRead;) {
        const int32_t end = FRunEnd[size_t(i)];
        if (end < 0 || Out.size() >= kMaxFormula) return false;
        const int32_t to = std::min(end, lastRead);
        Out.push_back({FIndex[size_t(i)] + 1 + FOffset, FIndex[size_t(to)] + 1 + FOffset});
        i = FNext[size_t(to) + 1];
    }
    return true;
}

TSheetFormulaWriter::TSheetFormulaWriter(const TCustomRyxGrid* Grid, const std::vector<int32_t>& RowIndex,
                                         const std::vector<int32_t>& ColIndex, int32_t RowOffset)
    : G(Grid), FRows(RowIndex, RowOffset, ReadRows(Grid, RowIndex.size())),
      FCols(ColIndex, 0, ReadColumns(Grid, ColIndex.size())) {}

bool TSheetFormulaWriter::Write(const WideString& Formula, Integer Row, Integer Col, WideString& Out) const {
    if (!IsFormulaText(Formula)) return false;
    WideString text = Formula.substr(1);
    ReplaceAbove(text, Row, Col, G->GetTitleRows());

    std::vector<TLevel> levels(1);
    // The rectangles a word names, when it is a reference or a range; false for a reference
    // the sheet cannot make.
    auto rectangles = [&](std::u16string_view Word, std::vector<WideString>& Rects, bool& Reference) {
        Rects.clear();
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
        if (single && (top < 0 || top >= FRows.Count() || left >= FCols.Count())) return false;
        std::vector<TRun> rows, cols;
        if (!FRows.Runs(top, bottom, rows) || !FCols.Runs(left, right, cols)) return false;
        if ((single && (rows.empty() || cols.empty())) || rows.size() * cols.size() > kMaxFormula) return false;
        for (const TRun& c : cols)
            for (const TRun& r : rows)
                Rects.push_back(r.First == r.Last && c.First == c.Last
                                    ? Label(r.First, c.First)
                                    : Label(r.First, c.First) + u":" + Label(r.Last, c.Last));
        return !Rects.empty();
    };
    auto word = [&](std::u16string_view Raw) -> bool {
        TLevel& level = levels.back();
        const std::u16string_view core = TrimView(Raw);
        std::vector<WideString> rects;
        bool reference = false;
        if (!core.empty() && !rectangles(core, rects, reference)) return false;
        if (!reference) {
            if (!core.empty() && !level.Spread.empty()) return false;
            level.Other = level.Other || !core.empty();
            level.Text += Raw;
            return true;
        }
        if (rects.size() == 1) {
            if (!level.Spread.empty()) return false;
            level.Other = true;
            level.Text += rects[0];
            return true;
        }
        // Rectangles stand apart only as arguments of a call of their own.
        if (level.Name.empty() || level.Other || !level.Spread.empty()) return false;
        level.Spread = std::move(rects);
        return true;
    };
    auto endArgument = [](TLevel& Level) {
        if (!Level.Spread.empty()) Level.Items.insert(Level.Items.end(), Level.Spread.begin(), Level.Spread.end());
        else Level.Items.push_back(Level.Text);
        Level.Text.clear();
        Level.Spread.clear();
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
            else if (!CallText(done.Name, std::move(done.Items), call)) return false;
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
