/*
 * Evaluates grid formulas by rewriting each as plain text, with references and ranges replaced by
 * the values of their cells, and giving that text to the grid's formula parser. Run keeps a stack
 * of unfinished formulas: Advance rewrites the top one until it needs another formula's value, and
 * Calculate parses the finished text. A second map leads from a cell to the formulas that read it,
 * and changes are passed on along it. Marks of formulas already worked out keep a pass from
 * repeating them, so they must be cleared between passes. When lines move, the formula texts are
 * rewritten and that map is rebuilt.
 */
#include "grid/FormulaOracle.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <exception>
#include <new>
#include <unordered_map>

#include "cells/CellInfo.h"
#include "cells/CellReference.h"
#include "cells/FatExpression.h"
#include "cells/FormulaErrors.h"
#include "cells/FormulaScan.h"
#include "cells/LineMap.h"
#include "cells/NameList.h"
#include "cells/ObjList.h"
#include "cells/RyxConsts.h"
#include "grid/GridFormulas.h"
#include "grid/GridFormulaSteps.h"
#include "grid/GridUtils.h"
#include "grid/RyxGrid.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FloatText.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Strings.h"

namespace tarvex::test {

namespace {

// "%d-%d" of the position, both counted from 0: the old engine's key.
WideString FormulaKey(Integer ARow, Integer ACol) {
    // Keys are made for every lookup of a recalculation; Format would dominate it.
    char16_t buf[24];
    // The key is written from the end of the buffer backwards. The longest needs 23 characters,
    // two numbers of 11 such as -2147483648 and the hyphen between them, so 24 are enough.
    char16_t* end = buf + sizeof(buf) / sizeof(buf[0]);
    char16_t* p = end;
    auto put = [&p](Integer V) {
        // Negated as an unsigned number, because the lowest Integer has no positive counterpart
        // and negating it as a signed one would overflow.
        uint32_t u = V < 0 ? 0u - static_cast<uint32_t>(V) : static_cast<uint32_t>(V);
        do {
            *--p = static_cast<char16_t>(u'0' + u % 10);
            u /= 10;
        } while (u);
        if (V < 0) *--p = u'-';
    };
    // Filling backwards means the column goes first and the row last: row 2 and column 4 give
    // "2-4".
    put(ACol);
    *--p = u'-';
    put(ARow);
    return WideString(p, end);
}

// Stands in the rewritten text for an empty cell, or for a single reference that is left out. It
// is resolved only in Calculate, because whether it becomes 0 or an empty text depends on the
// cells read after it.
constexpr std::u16string_view kPlaceholder = u"\\*_*\\";
// How many of the latest dependants AddFormulaCellList searches for a duplicate. This bounds the
// cost for a cell read by thousands of formulas; an older entry may be added a second time, so
// code that removes entries must expect repeats.
constexpr Integer kRecentDependants = 64;

// The reference rewrite worked out here from its rules alone, without the engine's token
// scanner, reference reader or labels, so that a fault in those shows as a difference.

// A formula character is classified by its low byte; the highest code points count as "*".
bool MovesAtSeparator(char16_t C) {
    // Only the low byte counts, so U+4E28 acts as "(" because its low byte is 0x28. Code points
    // above 0xF8F5 act as "*" and so separate too.
    const char16_t b = C > 0xF8F5 ? u'*' : static_cast<char16_t>(C & 0xFF);
    return std::u16string_view(u"!%&()*+,-/^:").find(b) != std::u16string_view::npos;
}

// Letters then digits, both present, nothing else: the row counted from 0 and the column.
// A row or a column past 32 bits names no cell.
bool ReadReference(std::u16string_view Token, Int64& ARow, Int64& ACol) {
    size_t letters = 0;
    while (letters < Token.size() && ((Token[letters] | 0x20) >= u'a' && (Token[letters] | 0x20) <= u'z')) ++letters;
    // Letters alone, as in a name, or no letters at all, as in a number, are not a reference.
    if (letters == 0 || letters == Token.size()) return false;
    Int64 col = 0, row = 0;
    for (size_t i = 0; i < letters; ++i) {
        // Setting bit 0x20 folds upper case to lower. The letters count in base 26 with A as 1, so
        // "AB" is 1 * 26 + 2 = 28 and becomes column 27 once counted from 0.
        col = col * 26 + ((Token[i] | 0x20) - u'a' + 1);
        // Checked after each letter, so a long run of letters is refused before the 64-bit sum
        // could overflow.
        if (col > Int64(INT32_MAX) + 1) return false;
    }
    for (size_t i = letters; i < Token.size(); ++i) {
        if (Token[i] < u'0' || Token[i] > u'9') return false;
        row = row * 10 + (Token[i] - u'0');
        if (row > INT32_MAX) return false;
    }
    // "A0" is accepted here and gives row -1; the caller has to check for a negative row.
    ARow = row - 1;
    ACol = col - 1;
    return true;
}

std::u16string Letters(Int64 ACol) {
    // Column names have no zero digit, hence the -1 when passing to the next place: 25 gives "Z",
    // 26 gives "AA", 701 gives "ZZ" and 702 gives "AAA". ACol must not be negative.
    std::u16string prefix = ACol >= 26 ? Letters(ACol / 26 - 1) : std::u16string();
    return prefix + static_cast<char16_t>(u'A' + ACol % 26);
}

// Whether a formula's text names a deleted cell: "#REF!" outside its quoted texts.
bool NamesGoneCell(std::u16string_view S) {
    // A doubled quote inside a text flips the flag twice, so the state after it is right again.
    bool quoted = false;
    for (size_t i = 0; i < S.size(); ++i) {
        if (S[i] == u'"') quoted = !quoted;
        else if (!quoted && S.substr(i, 5) == u"#REF!") return true;
    }
    return false;
}

// The lowest and highest new place of the lines First..Last that remain, line by line up to
// Limit; past it (beyond the sheet) the lines keep their order and all remain. Whole: all
// remain and stand together after.
bool SpanByLines(const TLineMap& Map, Int64 First, Int64 Last, Int64 Limit, Int64& Low, Int64& High, bool& Whole) {
    // These starting values mean that no line remains. If they are still there at the end, High is
    // -1 and the result is false.
    Low = INT64_MAX;
    High = -1;
    bool all = true;
    for (Int64 l = First; l <= std::min(Last, Limit); ++l) {
        const Int64 at = Map.At(l);
        if (at < 0) {
            all = false;
            continue;
        }
        Low = std::min(Low, at);
        High = std::max(High, at);
    }
    // Lines past the limit keep their order, so their two ends are enough. This keeps a range of
    // three million rows from being walked line by line.
    if (Last > Limit) {
        Low = std::min(Low, Map.At(std::max(First, Limit + 1)));
        High = std::max(High, Map.At(Last));
    }
    Whole = all && High - Low == Last - First;
    return High >= 0;
}

// The text of Formula with its references following Rows and Cols, worked out from the rules:
// quoted texts and names before "(" stay; a single reference takes its cell's new place and
// a range (references joined by colons) the lowest and highest new place of its lines that
// remain, each end on its side; what went becomes "#REF!". Recalc is set where the formula
// may read other cells: a range not followed whole, a reference gone or pulled.
WideString FollowedReferences(const WideString& Formula, const TLineMap& Rows, const TLineMap& Cols, Int64 RowLimit,
                              Int64 ColLimit, bool& Recalc) {
    struct TToken {
        std::u16string_view Text;
        bool Ref = false;
        Int64 Row = 0, Col = 0;
    };
    std::vector<TToken> tokens;
    const std::u16string_view body = std::u16string_view(Formula).substr(1);
    size_t from = 0;
    bool quoted = false;
    // Runs one position past the end, so the text after the last separator becomes a token too.
    for (size_t i = 0; i <= body.size(); ++i) {
        if (i < body.size()) {
            if (body[i] == u'"') quoted = !quoted;
            // Separators inside quotes do not split, and neither do the quotes themselves, so a
            // quoted text stays whole within its token.
            if (quoted || body[i] == u'"' || !MovesAtSeparator(body[i])) continue;
        }
        // Text and separator tokens alternate, with an empty text where two separators meet:
        // "(A1)" gives "", "(", "A1", ")" and "". The range search relies on this when it looks
        // for the next reference two tokens on.
        tokens.push_back({body.substr(from, i - from)});
        if (i < body.size()) tokens.push_back({body.substr(i, 1)});
        from = i + 1;
    }
    for (size_t k = 0; k < tokens.size(); ++k) {
        TToken& t = tokens[k];
        // A function name may read like a reference, as LOG10 does, so a token directly before "("
        // is never treated as one.
        const bool call = k + 1 < tokens.size() && tokens[k + 1].Text == u"(";
        t.Ref = !call && t.Text.find(u'"') == std::u16string_view::npos && ReadReference(TrimView(t.Text), t.Row, t.Col) &&
                t.Row >= 0;
    }
    // Takes places counted from 0, so row 1 and column 2 give "C2". A negative place, meaning a
    // line that went, or one too high for 32 bits gives "#REF!".
    auto label = [](Int64 R, Int64 C) {
        if (R < 0 || C < 0 || R >= INT32_MAX || C >= INT32_MAX) return WideString(u"#REF!");
        return Letters(C) + AnsiToWide(std::to_string(R + 1));
    };
    // A reference rewritten keeps the blanks around it.
    auto relabel = [](std::u16string_view Token, const WideString& Label) {
        // TrimView gives a view into the same characters, so the distance between the two starting
        // pointers is the number of leading blanks.
        const std::u16string_view core = TrimView(Token);
        const size_t at = size_t(core.data() - Token.data());
        return WideString(Token.substr(0, at)) + Label + WideString(Token.substr(at + core.size()));
    };
    WideString text = u"=";
    for (size_t k = 0; k < tokens.size(); ++k) {
        const TToken& t = tokens[k];
        if (!t.Ref) {
            text += t.Text;
            continue;
        }
        size_t last = k;
        while (last + 2 < tokens.size() && tokens[last + 1].Text == u":" && tokens[last + 2].Ref) last += 2;
        if (last == k) {
            const Int64 r = Rows.At(t.Row), c = Cols.At(t.Col);
            if (!Rows.Keeps(t.Row) || !Cols.Keeps(t.Col)) Recalc = true;
            // A reference that did not move is copied as it was typed, so "a1" stays in lower case
            // and an unaffected formula compares equal to its old text.
            text += r == t.Row && c == t.Col ? WideString(t.Text) : relabel(t.Text, label(r, c));
            continue;
        }
        // The block spanned by the corners in whatever order they were written: B5:A1 gives rows 0
        // to 4 and columns 0 to 1. A range with three or more corners spans all of them.
        Int64 top = INT64_MAX, bottom = -1, left = INT64_MAX, right = -1;
        for (size_t j = k; j <= last; j += 2) {
            top = std::min(top, tokens[j].Row);
            bottom = std::max(bottom, tokens[j].Row);
            left = std::min(left, tokens[j].Col);
            right = std::max(right, tokens[j].Col);
        }
        Int64 rLow, rHigh, cLow, cHigh;
        bool rWhole, cWhole;
        const bool rows = SpanByLines(Rows, top, bottom, RowLimit, rLow, rHigh, rWhole);
        const bool cols = SpanByLines(Cols, left, right, ColLimit, cLow, cHigh, cWhole);
        // With nothing left in one direction, or an end past 32 bits, the whole range shrinks to a
        // single "#REF!". Only the blanks before its first reference and after its last are kept.
        if (!rows || !cols || rHigh >= INT32_MAX || cHigh >= INT32_MAX) {
            Recalc = true;
            const std::u16string_view first = tokens[k].Text, end = tokens[last].Text;
            const std::u16string_view a = TrimView(first), b = TrimView(end);
            text += WideString(first.substr(0, size_t(a.data() - first.data()))) + u"#REF!" +
                    WideString(end.substr(size_t(b.data() - end.data()) + b.size()));
            // The loop's own increment then steps past the range, so its corners are not rewritten
            // a second time as single references.
            k = last;
            continue;
        }
        if (!rWhole || !cWhole) Recalc = true;
        for (size_t j = k; j <= last; ++j) {
            const TToken& p = tokens[j];
            if (!p.Ref || (j - k) % 2) {
                text += p.Text;
                continue;
            }
            // The corner on the first line takes Low and the one on the last line High, so a
            // reversed range stays reversed. When row 2 is deleted, A5:A2 becomes A4:A2: the
            // remaining lines land on 1 to 3 counted from 0, A5 takes 3 and A2 takes 1. A corner
            // between the two follows its own line, or takes Low if that line went.
            auto end = [](const TLineMap& Map, Int64 Line, Int64 First, Int64 Last, Int64 Low, Int64 High) {
                if (Line == First) return Low;
                if (Line == Last) return High;
                const Int64 at = Map.At(Line);
                return at < 0 ? Low : std::clamp(at, Low, High);
            };
            const Int64 r = end(Rows, p.Row, top, bottom, rLow, rHigh), c = end(Cols, p.Col, left, right, cLow, cHigh);
            text += r == p.Row && c == p.Col ? WideString(p.Text) : relabel(p.Text, label(r, c));
        }
        k = last;
    }
    return text;
}

// What Advance reports: the text is fully rewritten, the formula is given up, or another formula
// must be worked out first. A formula given up keeps the value 0 that it was given at the start.
enum TScanStep : uint8_t { ssDone, ssQuit, ssNeed };
// What Item reports: an item was written, the cell is left out of its range, or the cell's own
// formula has to run first.
enum TItemKind : uint8_t { ikItem, ikNone, ikNeed };

// The state of one half-rewritten formula. Everything Advance needs to go on lies here and not on
// the call stack, so a formula can wait while others run and long chains of references do not
// deepen the recursion.
struct TEvalFrame {
    TCellInfo* Cell = nullptr;
    WideString S;
    // How many entries this frame has in FRefList. It must match what was entered, because leave
    // removes exactly that many from the end.
    Integer RefEntries = 0;
    // Set when a plain cell held a text that is not a number. It turns the placeholders of the
    // whole formula from 0 into empty texts. A text that comes from another formula's value does
    // not set it.
    bool NonNumeric = false;
    bool InRange = false;
    TFormulaRange Range;
    // The next cell of the range to read. It stays put while that cell's formula is worked out, so
    // reading resumes on the same cell.
    Integer R = 0, C = 0;
    WideString Items;
    bool AnyItem = false;
    bool InSingles = false;
    std::vector<TTokenSpan> Tokens;
    size_t Token = 0;
    WideString Out;
    bool EmptyRange = false;   // a range without values alone between "(" and ")"
};

// Blanks and control characters around the range are passed over, so "SUM( A1:A3 )" counts.
// Brackets without a function name count as well.
bool AloneInCall(std::u16string_view S, size_t From, size_t Length) {
    size_t before = From, after = From + Length;
    while (before > 0 && S[before - 1] <= u' ') --before;
    while (after < S.size() && S[after] <= u' ') ++after;
    return before > 0 && S[before - 1] == u'(' && after < S.size() && S[after] == u')';
}

WideString NumberItem(double V) {
    // Whole numbers below 1e15 are exact both as a double and as a long long, and are written
    // without an exponent. Negative zero comes out as "0".
    if (V == std::trunc(V) && std::fabs(V) < 1e15) {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof(buf), static_cast<long long>(V));
        WideString s(buf, r.ptr);
        // The brackets keep the sign apart from an operator in front: 5-A1 with -3 in A1 becomes
        // 5-(-3).
        if (V < 0) return u"(" + s + u")";
        return s;
    }
    WideString s = FloatToStrPoint(V);
    if (V < 0) return u"(" + s + u")";
    return s;
}

// Given to the dependants map as its disposer. The list does not free the records it points to, so
// they are deleted first and the list after them.
void DisposeDependants(void* P) {
    auto* list = static_cast<TObjList*>(P);
    if (!list) return;
    for (Integer i = 0; i < list->GetCount(); ++i) delete static_cast<TFormulaRef*>(list->Get(i));
    delete list;
}

class TOracle final : public TFormulaEngine {
public:
    // Only the dependants map gets a disposer, since it owns its lists. The other two name lists
    // are used as sets of keys, with null as the value.
    explicit TOracle(TCustomRyxGrid* Grid)
        : G(Grid),
          FFormulaList(std::make_unique<TObjList>()),
          FRefList(std::make_unique<TObjList>()),
          FFormulaUpdatedList(std::make_unique<TNameList>(1000, HashKey, nullptr)),
          FRefFormulaCell(std::make_unique<TNameList>(1000, HashKey, nullptr)),
          FFormulaCellList(std::make_unique<TNameList>(10000, HashKey, DisposeDependants)) {}

    void AddFormulaCell(TCellInfo* Cell) override {
        if (!Cell) return;
        TIndex& index = FormulaIndex();
        // The subscript creates a count of 0, which still means not listed. It becomes 1 only
        // after the list has taken the cell, so if Add throws the index does not claim a cell that
        // is missing from the list.
        Integer& n = index.Listed[Cell];
        if (n > 0) return;
        FFormulaList->Add(Cell);
        n = 1;
    }

    // The index answers at once for a cell that is not listed; only a listed one costs a search,
    // which starts from the end. List and index must change together, or AddFormulaCell would
    // refuse or repeat a cell.
    void DeleteFormulaCell(TCellInfo* Cell) override {
        TIndex& index = FormulaIndex();
        auto it = index.Listed.find(Cell);
        if (it == index.Listed.end()) return;
        for (Integer i = FFormulaList->GetCount() - 1; i >= 0; --i)
            if (FFormulaList->Get(i) == Cell) {
                FFormulaList->Delete(i);
                break;
            }
        if (--it->second <= 0) index.Listed.erase(it);
    }

    Integer GetFormulaCount() const override { return FFormulaList->GetCount(); }

    void GetFormulaCells(std::vector<TCellInfo*>& Cells) const override {
        Cells.clear();
        for (Integer i = 0; i < FFormulaList->GetCount(); ++i) Cells.push_back(static_cast<TCellInfo*>(FFormulaList->Get(i)));
    }

    void GetFormulaCellList(TCellInfo* Cell, const WideString& Formula, std::vector<TFormulaRef>& List) override {
        if (!Cell || Cell->GetCellType() == ctRichEdit || !IsFormulaText(Formula)) return;
        WideString s = Formula.substr(1);
        ReplaceAbove(s, Cell->GetRow(), Cell->GetCol(), G->GetTitleRows());
        if (NamesGoneCell(s) || !MalformedFormula(s).empty()) return;
        // Gathered apart from List, so a formula that turns out malformed or too large halfway
        // adds nothing.
        std::vector<TFormulaRef> found;
        for (;;) {
            TFormulaRange r;
            const TRangeFind kind = FindFormulaRange(s, r);
            if (kind == rfNone) break;
            if (kind == rfMalformed) return;
            // Only a block of several rows and several columns is passed through
            // InternalGetSelection, whose bounds then replace the written ones. Ranges of one line
            // keep theirs. Advance does the same, and the two must agree or a formula would read
            // cells it is not registered for.
            if (r.Top != r.Bottom && r.Left != r.Right) {
                const TCellArea a = G->InternalGetSelection(r.Top, r.Left, r.Bottom, r.Right);
                r.Top = a.Row1;
                r.Left = a.Col1;
                r.Bottom = a.Row2;
                r.Right = a.Col2;
            }
            if (!FormulaBlockFits(G, r.Top, r.Left, r.Bottom, r.Right)) return;
            for (Integer row = r.Top; row <= r.Bottom; ++row)
                for (Integer col = r.Left; col <= r.Right; ++col) found.push_back({row, col});
            // Cutting out the range lets the next search find the following one and leaves only
            // single references at the end: SUM(A1:A2)+B1 becomes SUM()+B1.
            s.erase(r.From, r.Length);
        }
        std::vector<TTokenSpan> tokens;
        SplitFormulaTokens(s, false, tokens);
        const std::u16string_view view(s);
        for (const TTokenSpan& t : tokens) {
            Integer row, col;
            if (!IsCallName(view, t.first + t.second) &&
                ParseFormulaReference(TrimView(view.substr(t.first, t.second)), row, col))
                found.push_back({row, col});
        }
        // Range cells come first and single references after them, whatever their order in the
        // formula. Repeats stay, so A1+A1 lists A1 twice.
        List.insert(List.end(), found.begin(), found.end());
    }

    // Files the formula's position under each cell that it reads: "=A1*2" in C1 puts row 0, column
    // 2 into the list kept under "0-0".
    void AddFormulaCellList(Integer ARow, Integer ACol, const WideString& Formula) override {
        if (G->ErrorRowCol(ARow, ACol)) return;
        TCellInfo* cell = G->PeekCell(ARow, ACol);
        if (!cell) return;
        std::vector<TFormulaRef> refs;
        GetFormulaCellList(cell, Formula, refs);
        for (const TFormulaRef& p : refs) {
            const WideString key = FormulaKey(p.Row, p.Col);
            TObjList* list = nullptr;
            if (FFormulaCellList->Find(key, list)) {
                bool there = false;
                const Integer stop = std::max(0, list->GetCount() - kRecentDependants);
                for (Integer i = list->GetCount() - 1; i >= stop && !there; --i) {
                    auto* d = static_cast<TFormulaRef*>(list->Get(i));
                    there = d && d->Row == ARow && d->Col == ACol;
                }
                if (!there) {
                    // The unique_ptr holds the record until the list has it, so an exception from
                    // Add leaks nothing.
                    auto rec = std::make_unique<TFormulaRef>(TFormulaRef{ARow, ACol});
                    list->Add(rec.get());
                    rec.release();
                }
                continue;
            }
            auto fresh = std::make_unique<TObjList>();
            auto rec = std::make_unique<TFormulaRef>(TFormulaRef{ARow, ACol});
            fresh->Add(rec.get());
            rec.release();
            // On success the map owns the list and its record. On refusal fresh still frees the
            // list, but the record has to be deleted by hand.
            if (FFormulaCellList->Insert(key, fresh.get())) fresh.release();
            else delete static_cast<TFormulaRef*>(fresh->Get(0));
        }
    }

    // Formula must be the text that was registered, since the lists to clean are found by reading
    // its references again. Without Purge one entry is removed for each reference; with Purge all
    // entries of the position go, and so do those of other formulas that no longer read the cell.
    void DeleteFormulaCellList(Integer ARow, Integer ACol, const WideString& Formula, bool Purge) override {
        if (G->ErrorRowCol(ARow, ACol)) return;
        std::vector<TFormulaRef> refs;
        GetFormulaCellList(G->PeekCell(ARow, ACol), Formula, refs);
        for (const TFormulaRef& p : refs) {
            TObjList* list = nullptr;
            if (!FFormulaCellList->Find(FormulaKey(p.Row, p.Col), list) || !list) continue;
            // Goes backwards, so that deleting an entry does not shift those still to be visited.
            for (Integer i = list->GetCount() - 1; i >= 0; --i) {
                auto* d = static_cast<TFormulaRef*>(list->Get(i));
                if (!d) continue;
                if (d->Row == ARow && d->Col == ACol) {
                    list->Delete(i);
                    delete d;
                    if (!Purge) break;
                    continue;
                }
                if (!Purge) continue;
                std::vector<TFormulaRef> uses;
                // A position off the sheet or without a cell leaves uses empty, so its entry
                // counts as stale and is removed.
                if (TCellInfo* other = G->ErrorRowCol(d->Row, d->Col) ? nullptr : G->PeekCell(d->Row, d->Col))
                    GetFormulaCellList(other, other->GetText(), uses);
                bool still = false;
                for (const TFormulaRef& u : uses)
                    if (u.Row == p.Row && u.Col == p.Col) {
                        still = true;
                        break;
                    }
                if (!still) {
                    list->Delete(i);
                    delete d;
                }
            }
        }
    }

    void GetDependants(Integer ARow, Integer ACol, std::vector<TFormulaRef>& List) override {
        List.clear();
        TObjList* list = nullptr;
        if (!FFormulaCellList->Find(FormulaKey(ARow, ACol), list)) return;
        for (Integer i = 0; i < list->GetCount(); ++i) List.push_back(*static_cast<TFormulaRef*>(list->Get(i)));
    }

    void ClearUpdated() override { FFormulaUpdatedList->Clear(); }

    // Follows the dependants depth first with a stack of its own. The result of Run is ignored: a
    // failing formula keeps its error value and the change is still passed on to the formulas that
    // read it.
    void UpdateFormulaFromCell(Integer ARow, Integer ACol) override {
        // A level keeps the key of its list, not a pointer to it. The list is looked up again on
        // each turn and Next is cut back if the list has become shorter in the meantime.
        struct TLevel {
            WideString Key;
            Integer Next;
        };
        std::vector<TLevel> levels;
        auto descend = [&](Integer R, Integer C) {
            WideString key = FormulaKey(R, C);
            void* unused = nullptr;
            TObjList* list = nullptr;
            // Stops at a cell that is already on the current path, which ends a circle, and at one
            // that nothing reads.
            if (FRefFormulaCell->Find(key, unused) || !FFormulaCellList->Find(key, list) || !list) return;
            FRefFormulaCell->Insert(key, nullptr);
            levels.push_back({std::move(key), list->GetCount() - 1});
        };
        descend(ARow, ACol);
        try {
            while (!levels.empty()) {
                TLevel& level = levels.back();
                TObjList* list = nullptr;
                if (FFormulaCellList->Find(level.Key, list) && list && level.Next >= list->GetCount())
                    level.Next = list->GetCount() - 1;
                if (!list || level.Next < 0) {
                    FRefFormulaCell->Delete(level.Key);
                    levels.pop_back();
                    continue;
                }
                // Stepped down before Run and descend: descend may grow the vector, after which
                // the reference level no longer points to anything.
                const Integer i = level.Next--;
                auto* d = static_cast<TFormulaRef*>(list->Get(i));
                // An entry off the sheet is passed over but kept, while one whose cell no longer
                // holds a formula is removed below.
                if (!d || G->ErrorRowCol(d->Row, d->Col)) continue;
                TCellInfo* cell = G->PeekCell(d->Row, d->Col);
                if (!cell || cell->GetCellType() == ctRichEdit || !IsFormulaText(cell->GetText())) {
                    list->Delete(i);
                    delete d;
                    continue;
                }
                // Copied now, because the record may be deleted while the formula runs.
                const Integer r = d->Row, c = d->Col;
                WideString key = FormulaKey(r, c);
                void* unused = nullptr;
                // A formula already marked is neither run again nor followed further, so the
                // caller must clear the marks before a new round of changes.
                if (FFormulaUpdatedList->Find(key, unused)) continue;
                Run(cell);
                FFormulaUpdatedList->Insert(key, nullptr);
                descend(r, c);
            }
        } catch (...) {
            // Takes the keys of the unfinished path out again. Left behind, they would make later
            // changes stop at those cells and Idle report false.
            for (const TLevel& level : levels) FRefFormulaCell->Delete(level.Key);
            throw;
        }
    }

    void UpdateFormula() override {
        TIndex& index = FormulaIndex();
        // Sets the flag for the length of the pass and clears it even when an exception leaves the
        // function. Only the outermost pass clears it, so a nested one does not end it early.
        struct TPass {
            TIndex& Index;
            bool Outer;
            explicit TPass(TIndex& I) : Index(I), Outer(!I.InPass) { Index.InPass = true; }
            ~TPass() {
                if (Outer) Index.InPass = false;
            }
        } pass(index);
        FFormulaUpdatedList->Clear();
        // Takes a cell that no longer holds a formula off the list and the index together, then
        // removes what its text registered. The search starts at the position where the cell was
        // just seen.
        auto drop = [&](TCellInfo* Cell, Integer From, const WideString& Text) {
            for (Integer j = std::min(From, FFormulaList->GetCount() - 1); j >= 0; --j)
                if (FFormulaList->Get(j) == Cell) {
                    auto* cell = static_cast<TCellInfo*>(FFormulaList->Get(j));
                    FFormulaList->Delete(j);
                    auto it = index.Listed.find(cell);
                    if (it != index.Listed.end() && --it->second <= 0) index.Listed.erase(it);
                    break;
                }
            DeleteFormulaCellList(Cell->GetRow(), Cell->GetCol(), Text, false);
        };
        for (Integer i = FFormulaList->GetCount() - 1; i >= 0; --i) {
            // The list may have become shorter while a formula ran. With i at 7 and 5 entries
            // left, i becomes 5 and the loop's decrement goes on at 4, the last entry.
            if (i >= FFormulaList->GetCount()) {
                i = FFormulaList->GetCount();
                continue;
            }
            auto* cell = static_cast<TCellInfo*>(FFormulaList->Get(i));
            if (!cell) {
                FFormulaList->Delete(i);
                continue;
            }
            const WideString text = cell->GetText();
            if (cell->GetCellType() == ctRichEdit || !IsFormulaText(text)) {
                drop(cell, i, text);
                continue;
            }
            WideString key = FormulaKey(cell->GetRow(), cell->GetCol());
            void* unused = nullptr;
            // A formula that another one needed has been worked out and marked by Run already, so
            // it is evaluated once in a pass.
            if (FFormulaUpdatedList->Find(key, unused)) continue;
            Run(cell);
            FFormulaUpdatedList->Insert(key, nullptr);
        }
        // Marks left here would make the next propagation skip these formulas and keep Idle false.
        FFormulaUpdatedList->Clear();
    }

    // Brings the formula texts in line with moved rows and columns and tells whether values may
    // have changed. The rebuild below reads positions from the cells, so they must already stand
    // in their new places when this is called.
    bool RewriteReferences(const TLineMap& Rows, const TLineMap& Cols) override {
        bool recalc = false;
        // Lines past the sheet by more than an operation moves keep their order.
        const Int64 rowLimit = Int64(G->GetRows()) + 8, colLimit = Int64(G->GetCols()) + 8;
        for (Integer i = FFormulaList->GetCount() - 1; i >= 0; --i) {
            if (i >= FFormulaList->GetCount()) {
                i = FFormulaList->GetCount();
                continue;
            }
            auto* cell = static_cast<TCellInfo*>(FFormulaList->Get(i));
            if (!cell) {
                FFormulaList->Delete(i);
                continue;
            }
            const WideString old = cell->GetText();
            if (cell->GetCellType() == ctRichEdit || !IsFormulaText(old) || (Rows.Stays() && Cols.Stays())) continue;
            // "Above" names cells by the formula's own position, so its text stays the same while
            // what it reads may change.
            if (FindAbove(old, 0) != std::u16string_view::npos) recalc = true;
            const WideString text = FollowedReferences(old, Rows, Cols, rowLimit, colLimit, recalc);
            if (text != old) cell->InternalSetText(text);
        }
        // The keys are positions, and after a move many of them name other cells. The map is
        // therefore emptied and filled again from the new texts instead of being repaired.
        FFormulaCellList->Clear();
        for (Integer i = FFormulaList->GetCount() - 1; i >= 0; --i)
            if (auto* cell = static_cast<TCellInfo*>(FFormulaList->Get(i)))
                AddFormulaCellList(cell->GetRow(), cell->GetCol(), cell->GetText());
        return recalc;
    }

    // Run only returns the exception, so that passes over many formulas can go on. Here, for a
    // single cell, it is thrown to the caller.
    void EvaluateFormula(TCellInfo* Cell) override {
        if (const std::exception_ptr failed = Run(Cell)) std::rethrow_exception(failed);
    }
    // A failure leaves every formula of the evaluation with its error value; the one that
    // arose in Cell's own formula, or a circle through it, is returned.
    std::exception_ptr Run(TCellInfo* Cell);
    Variant Evaluate(const WideString& Expression) override;

    void Clear() override {
        FFormulaList->Clear();
        FFormulaCellList->Clear();
    }

    std::string Describe() const {
        return "refs " + std::to_string(FRefList->GetCount()) + " propagating " + std::to_string(FRefFormulaCell->GetCount()) +
               " marked " + std::to_string(FFormulaUpdatedList->GetCount());
    }

    bool Idle() const override {
        return FRefList->GetCount() == 0 && FRefFormulaCell->GetCount() == 0 && FFormulaUpdatedList->GetCount() == 0;
    }

private:
    // Counts kept beside the lists, so that asking whether a cell is listed or under evaluation
    // needs no search. Each must change together with its list.
    struct TIndex {
        std::unordered_map<const TCellInfo*, Integer> Listed;
        std::unordered_map<const TCellInfo*, Integer> Evaluating;
        bool InPass = false;
    };

    // Empties a count whose list was cleared as a whole, as Clear does. Otherwise old cell
    // pointers would stay in the index and a new cell at the same address would seem to be listed.
    TIndex& FormulaIndex() {
        if (FFormulaList->GetCount() == 0 && !FIndex.Listed.empty()) FIndex.Listed.clear();
        if (FRefList->GetCount() == 0 && !FIndex.Evaluating.empty()) FIndex.Evaluating.clear();
        return FIndex;
    }

    // The rewrite of one formula's text.
    TScanStep Advance(TEvalFrame& F, TCellInfo*& Need, bool Free) {
        // Ranges are written out first and single references only after the last range. The flag
        // marks that change, so a formula resumed among its single references does not search for
        // ranges again.
        if (!F.InSingles) {
            for (;;) {
                if (!F.InRange) {
                    TFormulaRange r;
                    const TRangeFind found = FindFormulaRange(F.S, r);
                    if (found == rfNone) break;
                    if (found == rfMalformed) return ssQuit;
                    if (r.Top != r.Bottom && r.Left != r.Right) {
                        const TCellArea a = G->InternalGetSelection(r.Top, r.Left, r.Bottom, r.Right);
                        r.Top = a.Row1;
                        r.Left = a.Col1;
                        r.Bottom = a.Row2;
                        r.Right = a.Col2;
                    }
                    if (!FormulaBlockFits(G, r.Top, r.Left, r.Bottom, r.Right)) return ssQuit;
                    F.Range = r;
                    F.R = r.Top;
                    F.C = r.Left;
                    F.Items.clear();
                    F.AnyItem = false;
                    F.InRange = true;
                }
                // The loop has no starting values, because a resumed frame goes on at the row and
                // column where it stopped.
                for (; F.R <= F.Range.Bottom; ++F.R, F.C = F.Range.Left) {
                    for (; F.C <= F.Range.Right; ++F.C) {
                        WideString item;
                        const TItemKind k = Item(F, F.R, F.C, false, item, Need, Free);
                        // Returns without moving on, so the same cell is read again once its
                        // formula has a value.
                        if (k == ikNeed) return ssNeed;
                        if (k == ikNone) continue;
                        // Items are joined with commas so that they become arguments. An empty
                        // cell still gives an item, the placeholder; only cells left out give
                        // none.
                        if (F.AnyItem) F.Items += u',';
                        F.Items += item;
                        F.AnyItem = true;
                    }
                }
                if (!F.AnyItem && AloneInCall(F.S, F.Range.From, F.Range.Length)) F.EmptyRange = true;
                F.S.replace(F.Range.From, F.Range.Length, F.Items);
                F.Items.clear();
                F.InRange = false;
            }
            F.InSingles = true;
            // The spans are offsets into F.S, so that text must stay unchanged until the last
            // token is done. The result grows in F.Out for that reason.
            SplitFormulaTokens(F.S, false, F.Tokens);
            F.Token = 0;
            F.Out.clear();
        }
        for (; F.Token < F.Tokens.size(); ++F.Token) {
            const TTokenSpan span = F.Tokens[F.Token];
            const std::u16string_view token = TrimView(std::u16string_view(F.S).substr(span.first, span.second));
            Integer row, col;
            if (IsCallName(F.S, span.first + span.second) || !ParseFormulaReference(token, row, col)) {
                F.Out += token;
                continue;
            }
            WideString item;
            // A single reference always gives an item, since an operand must not vanish: with B1
            // hidden, A1+B1 becomes A1's value plus the placeholder, not a formula that ends in
            // "+".
            if (Item(F, row, col, true, item, Need, Free) == ikNeed) return ssNeed;
            F.Out += item;
        }
        F.S = std::move(F.Out);
        F.Out.clear();
        F.Tokens.clear();
        return ssDone;
    }

    Variant Calculate(TEvalFrame& F, bool& Number) {
        TFatExpression* parser = TCustomRyxGrid::TFormulaSteps(*G).GetFormulaParser();
        // A range that gave no value alone in a call leaves a call without arguments: 0.
        if (F.EmptyRange) {
            Number = true;
            return Variant(0);
        }
        // Now that all cells are read, the placeholders can be settled: empty texts if a plain
        // text was met, otherwise 0.
        WideString s = ReplaceStr(F.S, kPlaceholder, F.NonNumeric ? std::u16string_view(u"\"\"") : u"0");
        if (s.find(u'"') == WideString::npos) {
            Number = true;
            parser->SetText(WideToAnsi(TrimView(s)));
            return parser->GetValue();
        }
        s = WideString(TrimView(s));
        BracketQuotedTexts(s);
        // A quoted text anywhere in the rewritten formula makes the result count as no number,
        // even where the value is one, as with LEN of a text.
        Number = false;
        parser->SetText(WideToAnsi(s));
        return parser->GetValue();
    }

    TItemKind Item(TEvalFrame& F, Integer ARow, Integer ACol, bool Single, WideString& Out, TCellInfo*& Need,
                   bool Free) {
        // A hidden line or a column past the sheet leaves a range without an item, while a single
        // reference reads it as empty.
        if (FormulaHiddenRow(G, ARow) || ACol >= G->GetCols() || FormulaHiddenCol(G, ACol)) {
            if (!Single) return ikNone;
            Out = kPlaceholder;
            return ikItem;
        }
        const TRowInfo* info = G->GetRowInfo(ARow);
        TCellInfo* cell = G->PeekCell(ARow, ACol);
        if ((info && info->RowType != 0) || (cell && !cell->GetNeedDraw())) {
            if (!Single) return ikNone;
            Out = kPlaceholder;
            return ikItem;
        }
        if (!cell) {
            PlainItem(F, G->GetCellText(ARow, ACol), Out);
            return ikItem;
        }
        const WideString text = cell->GetText();
        // A rich edit cell is read as plain text even when it begins like a formula, except in a
        // free evaluation.
        if (!IsFormulaText(text) || (!Free && cell->GetCellType() == ctRichEdit)) {
            PlainItem(F, text, Out);
            return ikItem;
        }
        if (!Free) {
            TIndex& index = FormulaIndex();
            // A cell that is still being evaluated is needed again, as with A1 reading B1 and B1
            // reading A1. The cell is noted before the throw so that Run can tell whose circle it
            // is.
            if (index.Evaluating.count(cell)) {
                FCircle = cell;
                throw Exception(SCircularReference());
            }
            void* unused = nullptr;
            // Without a mark the stored value may be out of date, so the formula has to run first.
            // A free evaluation skips this step and takes the stored value.
            if (!FFormulaUpdatedList->Find(FormulaKey(cell->GetRow(), cell->GetCol()), unused)) {
                Need = cell;
                return ikNeed;
            }
        }
        const Variant v = cell->GetFormulaValue();
        CheckFormulaError(v);
        Out.clear();
        if (TCustomRyxGrid::IsStringValue(v)) AppendQuoted(v.AsWideString(), Out);
        else Out = NumberItem(v.AsDouble());
        return ikItem;
    }

    // Writes a cell's own text as an item: the placeholder for an empty one, the number for one
    // that reads as a number, otherwise the text in quotes.
    void PlainItem(TEvalFrame& F, const WideString& Text, WideString& Out) {
        if (Text.empty()) {
            Out = kPlaceholder;
            return;
        }
        double v = 0;
        if (ReadTypedNumber(Text, v)) {
            Out = NumberItem(v);
            return;
        }
        Out.clear();
        AppendQuoted(Text, Out);
        F.NonNumeric = true;
    }

    TCustomRyxGrid* G;
    std::unique_ptr<TObjList> FFormulaList, FRefList;
    std::unique_ptr<TNameList> FFormulaUpdatedList, FRefFormulaCell, FFormulaCellList;
    TIndex FIndex;
    // The cell at which a circle closed, set just before the exception is thrown and read and
    // reset by Run.
    TCellInfo* FCircle = nullptr;
};

std::exception_ptr TOracle::Run(TCellInfo* Cell) {
    TIndex& index = FormulaIndex();
    // Records the cell both in the list and in the count by which circles are found; leave undoes
    // both.
    auto enter = [&](TCellInfo* C) {
        FRefList->Add(C);
        ++index.Evaluating[C];
    };
    // Takes the frame's entries off the end of the list, so frames must be left in the reverse
    // order of entering.
    auto leave = [&](const TEvalFrame& F) {
        for (Integer i = 0; i < F.RefEntries; ++i) {
            const Integer last = FRefList->GetCount() - 1;
            if (last < 0) break;
            auto* c = static_cast<TCellInfo*>(FRefList->Get(last));
            FRefList->Delete(last);
            auto it = index.Evaluating.find(c);
            if (it != index.Evaluating.end() && --it->second <= 0) index.Evaluating.erase(it);
        }
    };
    auto start = [&](TEvalFrame& F, TCellInfo* C, const WideString& Text) {
        // The value is set to 0 before anything can fail, which is the result of a formula that
        // Advance gives up.
        C->SetFormulaValue(Variant(0));
        F.S = Text.substr(1);
        ReplaceAbove(F.S, C->GetRow(), C->GetCol(), G->GetTitleRows());
        if (NamesGoneCell(F.S)) throw EGoneReference();
        if (const WideString malformed = MalformedFormula(F.S); !malformed.empty()) throw Exception(malformed);
    };

    const WideString text = Cell->GetText();
    if (Cell->GetCellType() == ctRichEdit || !IsFormulaText(text)) return nullptr;

    std::vector<TEvalFrame> frames;
    frames.emplace_back().Cell = Cell;
    enter(Cell);
    frames.back().RefEntries = 1;
    try {
        start(frames.back(), Cell, text);
        while (!frames.empty()) {
            TCellInfo* need = nullptr;
            const TScanStep step = Advance(frames.back(), need, false);
            // The formula in progress waits below while the needed one runs on top. For C1 reading
            // B1, B1 is worked out, marked and popped, and C1 then asks for B1 again and finds its
            // value.
            if (step == ssNeed) {
                frames.emplace_back().Cell = need;
                enter(need);
                frames.back().RefEntries = 1;
                enter(need);
                // The count is raised after each enter, so if the second one fails, leave removes
                // only the entry that was made.
                frames.back().RefEntries = 2;
                start(frames.back(), need, need->GetText());
                continue;
            }
            TEvalFrame& f = frames.back();
            TCellInfo* done = f.Cell;
            if (step == ssDone) {
                bool number = true;
                const Variant value = Calculate(f, number);
                done->SetFormulaValue(value);
                done->SetNumber(number);
                RepaintFormulaCell(G, done);
            }
            leave(f);
            frames.pop_back();
            // Only formulas run for the sake of another are marked here; the outermost one is left
            // for the caller to mark.
            if (!frames.empty()) FFormulaUpdatedList->Insert(FormulaKey(done->GetRow(), done->GetCol()), nullptr);
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory is no result of the formula, so the frames are only undone and no
        // error value is written.
        while (!frames.empty()) {
            leave(frames.back());
            frames.pop_back();
        }
        throw;
    } catch (const std::exception& e) {
        const TFormulaErrorKind kind = FormulaErrorKindOf(e);
        // A circle belongs to Cell if it closed there. Any other failure does if no needed formula
        // was open and it was not an EFormulaError.
        const bool own = FCircle ? FCircle == Cell : frames.size() == 1 && !dynamic_cast<const EFormulaError*>(&e);
        const std::exception_ptr failed = own ? std::current_exception() : nullptr;
        // Reset at once, or the next failure of another kind would be judged by this circle.
        FCircle = nullptr;
        // The formulas that were waiting all depend on the one that failed, so they get the same
        // error value, innermost first. The needed ones are marked too, so the pass does not run
        // them again.
        while (!frames.empty()) {
            TCellInfo* cell = frames.back().Cell;
            leave(frames.back());
            frames.pop_back();
            cell->SetFormulaValue(FormulaErrorValue(kind));
            cell->SetNumber(false);
            RepaintFormulaCell(G, cell);
            if (!frames.empty()) FFormulaUpdatedList->Insert(FormulaKey(cell->GetRow(), cell->GetCol()), nullptr);
        }
        return failed;
    }
    return nullptr;
}

// Works without a cell of its own, so "Above" is not resolved and no circle is looked for. Errors
// go to the caller, and an expression that Advance gives up yields 0.
Variant TOracle::Evaluate(const WideString& Expression) {
    if (NamesGoneCell(Expression)) throw EGoneReference();
    if (const WideString malformed = MalformedFormula(Expression); !malformed.empty()) throw Exception(malformed);
    TEvalFrame f;
    f.S = Expression;
    TCellInfo* need = nullptr;
    if (Advance(f, need, true) != ssDone) return Variant(0);
    bool number = true;
    return Calculate(f, number);
}

}  // namespace

std::unique_ptr<TFormulaEngine> NewFormulaOracle(TCustomRyxGrid* Grid) { return std::make_unique<TOracle>(Grid); }

// The cast is unchecked, so the engine passed in must be one made by NewFormulaOracle.
std::string DescribeOracle(TFormulaEngine* Oracle) { return static_cast<TOracle*>(Oracle)->Describe(); }

}  // namespace tarvex::test
