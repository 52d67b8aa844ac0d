/*
 * Works out where the lines of a sheet go after an insertion, a deletion, a rearrangement or a
 * pull back to a last line, and rewrites the references of formulas to match. A map is a kind with
 * a few numbers or a table; a single line is looked up directly, a span of table lines through a
 * tree built when the first one is asked for. The mover cuts a formula into pieces, marks those
 * that are references, asks the row map and the column map about each reference or range, and
 * copies the rest unchanged. Lines count from 0 here and from 1 in the text.
 */
#include "LineMap.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "FormulaScan.h"

namespace tarvex {

// The table's new places as a tree of minima and maxima over runs of lines (the leaves at
// Size + i), and the running count of lines gone.
struct TLineMap::TTree {
    // Node i covers nodes 2i and 2i + 1, so n lines take 2n entries and entry 0 is unused. A line
    // that went holds INT_MAX in Low and -1 in High, which min and max pass over.
    size_t Size = 0;
    std::vector<Integer> Low, High;
    std::vector<Integer> Gone;   // Gone[i]: lines gone among 0..i-1
};

// With nothing removed or added the map keeps its default kind, so that Stays() holds and the
// mover can skip a formula at once.
TLineMap TLineMap::Splice(Integer Index, Integer Removed, Integer Added) {
    TLineMap m;
    if (Removed <= 0 && Added <= 0) return m;
    m.FKind = lkSplice;
    m.FIndex = std::max<Integer>(Index, 0);
    m.FRemoved = std::max<Integer>(Removed, 0);
    m.FAdded = std::max<Integer>(Added, 0);
    return m;
}

TLineMap TLineMap::Inserted(Integer Index, Integer Count) { return Splice(Index, 0, Count); }

TLineMap TLineMap::Deleted(Integer Index, Integer Count) { return Splice(Index, Count, 0); }

TLineMap TLineMap::Moved(std::vector<Integer> New, Integer TailShift) {
    TLineMap m;
    m.FKind = lkTable;
    m.FNew = std::move(New);
    m.FTailShift = TailShift;
    return m;
}

TLineMap TLineMap::PulledTo(Integer Last) {
    TLineMap m;
    m.FKind = lkPull;
    m.FIndex = std::max<Integer>(Last, 0);
    return m;
}

Int64 TLineMap::At(Int64 Line) const {
    switch (FKind) {
        case lkStays: return Line;
        case lkSplice:
            if (Line < FIndex) return Line;
            if (Line < FIndex + FRemoved) return -1;
            return Line - FRemoved + FAdded;
        case lkPull: return std::min(Line, FIndex);
        case lkTable:
            if (Line < Int64(FNew.size())) return FNew[size_t(Line)];
            return Line + FTailShift;
    }
    return Line;
}

// Needs 0 <= First <= Last < the table's size. Copies of a map share a tree already built, as the
// table does not change after Moved.
void TLineMap::TableSpan(Int64 First, Int64 Last, Int64& Low, Int64& High, Int64& Gone) const {
    if (!FTree) {
        auto t = std::make_shared<TTree>();
        const size_t n = FNew.size();
        t->Size = n;
        t->Low.assign(2 * n, INT_MAX);
        t->High.assign(2 * n, -1);
        t->Gone.assign(n + 1, 0);
        for (size_t i = 0; i < n; ++i) {
            const Integer v = FNew[i];
            t->Gone[i + 1] = t->Gone[i] + (v < 0 ? 1 : 0);
            if (v < 0) continue;
            t->Low[n + i] = v;
            t->High[n + i] = v;
        }
        // From the last inner node down to the root at 1, so that both children are ready before
        // their parent.
        for (size_t i = n; i-- > 1;) {
            t->Low[i] = std::min(t->Low[2 * i], t->Low[2 * i + 1]);
            t->High[i] = std::max(t->High[2 * i], t->High[2 * i + 1]);
        }
        FTree = std::move(t);
    }
    const TTree& t = *FTree;
    Integer low = INT_MAX, high = -1;
    for (size_t l = size_t(First) + t.Size, r = size_t(Last) + 1 + t.Size; l < r; l >>= 1, r >>= 1) {
        if (l & 1) {
            low = std::min(low, t.Low[l]);
            high = std::max(high, t.High[l]);
            ++l;
        }
        if (r & 1) {
            --r;
            low = std::min(low, t.Low[r]);
            high = std::max(high, t.High[r]);
        }
    }
    Low = low;
    High = high;
    Gone = t.Gone[size_t(Last) + 1] - t.Gone[size_t(First)];
}

bool TLineMap::Span(Int64 First, Int64 Last, Int64& Low, Int64& High, bool& Whole) const {
    if (First > Last) std::swap(First, Last);
    Whole = false;
    switch (FKind) {
        case lkStays:
            Low = First;
            High = Last;
            Whole = true;
            return true;
        case lkSplice: {
            // The lines keep their order: the first and the last that remain give the span.
            Int64 first = First, last = Last;
            // An end inside the deleted lines steps to the nearest line that remains towards the
            // other end; ends that cross mean that all went. With 3 and 4 deleted, the span 2..4
            // becomes 2..2.
            if (first >= FIndex && first < FIndex + FRemoved) first = FIndex + FRemoved;
            if (last >= FIndex && last < FIndex + FRemoved) last = FIndex - 1;
            if (first > last) return false;
            Low = At(first);
            High = At(last);
            // The width shows lines inserted inside: two inserted at 3 turn 2..4 into 2..6, a
            // width of 4 against 2.
            Whole = first == First && last == Last && High - Low == Last - First;
            return true;
        }
        case lkPull:
            // Pulling keeps the order too, so the two ends suffice; the part of a span past the
            // last line folds onto it.
            Low = At(First);
            High = At(Last);
            Whole = Last <= FIndex;
            return true;
        case lkTable: break;
    }
    const Int64 n = Int64(FNew.size());
    Int64 low = INT64_MAX, high = -1, gone = 0;
    if (First < n) {
        Int64 l, h;
        // TableSpan takes lines inside the table only. When all of these went, h is -1 and l is no
        // place, so neither is used.
        TableSpan(First, std::min(Last, n - 1), l, h, gone);
        if (h >= 0) {
            low = l;
            high = h;
        }
    }
    if (Last >= n) {
        // Past the table the lines keep their order and all remain.
        low = std::min(low, std::max(First, n) + FTailShift);
        high = std::max(high, Last + FTailShift);
    }
    if (high < 0) return false;
    Low = low;
    High = high;
    // With each line at a place of its own, none gone and an equal width mean that no gap is left.
    // New places {2, 0, 1} give 0..2 for the span 0..2, which is whole, and 0..2 for the span
    // 0..1, which is not.
    Whole = gone == 0 && High - Low == Last - First;
    return true;
}

bool TLineMap::Keeps(Int64 Line) const {
    switch (FKind) {
        case lkStays: return true;
        case lkSplice: return Line < FIndex || Line >= FIndex + FRemoved;
        case lkPull: return Line <= FIndex;
        case lkTable: return Line >= Int64(FNew.size()) || FNew[size_t(Line)] >= 0;
    }
    return true;
}

namespace {

bool IsLetter(char16_t C) { return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z'); }

// Column letters and the row counted from 1, appended.
void AppendLabel(WideString& Out, Int64 Row, Int64 Col) {
    char16_t letters[16];
    size_t n = 0;
    // Letters have no zero, hence the 1 taken off before each division. Column 27 starts with c =
    // 28, which gives "B", then c = 1 gives "A"; written out backwards that is "AB".
    for (Int64 c = Col + 1; c > 0; c = (c - 1) / 26) letters[n++] = char16_t(u'A' + (c - 1) % 26);
    while (n) Out += letters[--n];
    char16_t digits[24];
    n = 0;
    for (Int64 r = Row + 1; r > 0; r /= 10) digits[n++] = char16_t(u'0' + r % 10);
    while (n) Out += digits[--n];
}

// A place that a 32-bit label can name.
bool Nameable(Int64 Row, Int64 Col) { return Row >= 0 && Col >= 0 && Row < INT32_MAX && Col < INT32_MAX; }

// Where an end of a range goes: the new place of its side; an end between them keeps to
// the span.
Int64 EndPlace(const TLineMap& Map, Int64 Line, Int64 First, Int64 Last, Int64 Low, Int64 High) {
    if (Line == First) return Low;
    if (Line == Last) return High;
    const Int64 at = Map.At(Line);
    return at < 0 ? Low : std::clamp(at, Low, High);
}

}  // namespace

// The text is rewritten in a second pass, since only the piece after a name tells a call from a
// reference. ReadsOther is set but not cleared here, so the caller clears it first. It may be set
// even when the result is false: row places {0, -1, 2} leave a range over rows 0..2 its text but
// take a row from it.
bool TReferenceMover::Move(std::u16string_view Formula, WideString& Out, bool& ReadsOther) {
    if (Formula.empty() || (FRows.Stays() && FCols.Stays())) return false;
    const std::u16string_view body = Formula.substr(1);
    const size_t n = body.size();
    // The pieces: a separator ends a piece and is one of its own; quoted texts (doubled
    // quotes inside) lie inside their piece, which then holds no reference.
    std::vector<TPiece>& pieces = FPieces;
    pieces.clear();
    size_t from = 0;
    bool text = false;
    auto close = [&](size_t To) {
        TPiece& p = pieces.emplace_back();
        p.From = from;
        p.To = To;
        const std::u16string_view core = TrimView(body.substr(from, To - from));
        // The trimmed view still points into body, which gives the offset of the reference; the
        // blanks around it are not replaced.
        p.RefFrom = core.empty() ? from : size_t(core.data() - body.data());
        p.RefTo = p.RefFrom + core.size();
        // "A0" names no cell and stays.
        p.Reference = !text && !core.empty() && IsLetter(core.front()) && ParseFormulaReference(core, p.Row, p.Col) &&
                      p.Row >= 0 && p.Col >= 0;
        text = false;
        from = To;
    };
    bool quoted = false;
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = body[i];
        if (c == u'"') {
            text = true;
            if (quoted && i + 1 < n && body[i + 1] == u'"') ++i;
            else quoted = !quoted;
            continue;
        }
        if (quoted || !IsFormulaSeparator(c, true)) continue;
        // "A1:B2" gives "A1", ":" and "B2". Text and separators alternate, empty text included, so
        // the next operand is always two pieces on.
        close(i);
        close(i + 1);
    }
    close(n);
    auto isSeparator = [&](size_t K, char16_t C) {
        return K < pieces.size() && pieces[K].To == pieces[K].From + 1 && body[pieces[K].From] == C;
    };
    // A name before "(" calls a function.
    for (size_t k = 0; k + 1 < pieces.size(); ++k)
        if (pieces[k].Reference && isSeparator(k + 1, u'(')) pieces[k].Reference = false;

    bool changed = false;
    size_t copied = 0;   // body[0..copied) is in Out
    // Out is first written at the first change. Calls must go from left to right, as each copies
    // the text since the last one and skips the old reference.
    auto replace = [&](size_t From, size_t To) {
        if (!changed) {
            Out.assign(u"=");
            changed = true;
        }
        Out.append(body.substr(copied, From - copied));
        copied = To;
    };
    for (size_t k = 0; k < pieces.size(); ++k) {
        if (!pieces[k].Reference) continue;
        // A range: references joined by colons.
        size_t last = k;
        while (isSeparator(last + 1, u':') && last + 2 < pieces.size() && pieces[last + 2].Reference) last += 2;
        if (last == k) {
            const TPiece& p = pieces[k];
            const Int64 r = FRows.At(p.Row), c = FCols.At(p.Col);
            if (!FRows.Keeps(p.Row) || !FCols.Keeps(p.Col)) ReadsOther = true;
            if (r == p.Row && c == p.Col) continue;
            replace(p.RefFrom, p.RefTo);
            // A line that went gives -1, which is no nameable place, and so ends as the mark.
            if (Nameable(r, c)) AppendLabel(Out, r, c);
            else Out += kGoneReference;
            continue;
        }
        // The corners may come in any order and number more than two: "B3:A1" has rows 0..2 and
        // columns 0..1.
        Int64 top = INT64_MAX, bottom = -1, left = INT64_MAX, right = -1;
        for (size_t j = k; j <= last; j += 2) {
            top = std::min<Int64>(top, pieces[j].Row);
            bottom = std::max<Int64>(bottom, pieces[j].Row);
            left = std::min<Int64>(left, pieces[j].Col);
            right = std::max<Int64>(right, pieces[j].Col);
        }
        Int64 rLow = 0, rHigh = 0, cLow = 0, cHigh = 0;
        bool rWhole = false, cWhole = false;
        const bool rows = FRows.Span(top, bottom, rLow, rHigh, rWhole);
        const bool cols = FCols.Span(left, right, cLow, cHigh, cWhole);
        if (!rows || !cols || !Nameable(rHigh, cHigh)) {
            ReadsOther = true;
            // One mark replaces the whole range, its colons included.
            replace(pieces[k].RefFrom, pieces[last].RefTo);
            Out += kGoneReference;
            k = last;
            continue;
        }
        if (!rWhole || !cWhole) ReadsOther = true;
        for (size_t j = k; j <= last; j += 2) {
            const TPiece& p = pieces[j];
            const Int64 r = EndPlace(FRows, p.Row, top, bottom, rLow, rHigh);
            const Int64 c = EndPlace(FCols, p.Col, left, right, cLow, cHigh);
            if (r == p.Row && c == p.Col) continue;
            replace(p.RefFrom, p.RefTo);
            AppendLabel(Out, r, c);
        }
        // The other ends are done; visited again, they would be moved as single references.
        k = last;
    }
    if (!changed) return false;
    Out.append(body.substr(copied));
    return true;
}

bool HoldsGoneReference(std::u16string_view Formula) {
    // Every formula compiled passes here: most hold no "#" at all.
    if (Formula.find(kGoneReference) == std::u16string_view::npos) return false;
    bool quoted = false;
    for (size_t i = 0; i < Formula.size(); ++i) {
        // A doubled quote inside a text flips the state twice and so leaves it as it was.
        if (Formula[i] == u'"') quoted = !quoted;
        else if (!quoted && Formula.substr(i, kGoneReference.size()) == kGoneReference) return true;
    }
    return false;
}

}  // namespace tarvex
