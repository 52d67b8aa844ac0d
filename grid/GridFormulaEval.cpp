// Formula evaluation: the formula text is rewritten into a plain expression, "Above",
// ranges and references replaced by the values of the cells they name, and handed to the
// grid's formula component. Referenced formulas are evaluated first; a chain of them is
// followed with an explicit work list, one frame per formula, so that its length is bounded
// by memory and not by the stack, while the order of evaluation stays depth first.
#include <charconv>
#include <cmath>
#include <new>

#include "cells/CellInfo.h"
#include "cells/CellReference.h"
#include "cells/FatExpression.h"
#include "cells/NameList.h"
#include "cells/ObjList.h"
#include "cells/RyxConsts.h"
#include "columns/RyxColumn.h"
#include "grid/FormulaScan.h"
#include "grid/GridUtils.h"
#include "grid/RyxGrid.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FloatText.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Strings.h"

namespace tarvex {

namespace {

// Stands for an empty referenced cell until it is known whether the texts met were numbers.
constexpr std::u16string_view kPlaceholder = u"\\*_*\\";

enum TScanStep : uint8_t { ssDone, ssQuit, ssNeed };
enum TItemKind : uint8_t { ikItem, ikNone, ikNeed };

// One formula being rewritten; it resumes where it stopped when a referenced formula had to
// be evaluated first.
struct TEvalFrame {
    TCellInfo* Cell = nullptr;  // nil for a free expression
    WideString S;
    Integer RefEntries = 0;     // its entries at the end of FRefList
    bool NonNumeric = false;
    bool InRange = false;
    TFormulaRange Range;
    Integer R = 0, C = 0;
    WideString Items;
    bool AnyItem = false;
    bool InSingles = false;
    std::vector<TTokenSpan> Tokens;
    size_t Token = 0;
    WideString Out;
};

bool HasEmptyCall(std::u16string_view S) {
    return S.find(u"()") != std::u16string_view::npos || S.find(u"( )") != std::u16string_view::npos;
}

WideString NumberItem(double V) {
    // Whole numbers below 10^15 are what FloatToStr writes as plain digits; they are the
    // common case and need none of its general formatting.
    if (V == std::trunc(V) && std::fabs(V) < 1e15) {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof(buf), static_cast<long long>(V));
        WideString s(buf, r.ptr);
        if (V < 0) return u"(" + s + u")";
        return s;
    }
    WideString s = FloatToStr(V);
    if (V < 0) return u"(" + s + u")";
    return s;
}

}  // namespace

// Reaches the grid's state for the rewrite; one per evaluation, used on one thread.
class TFormulaEngine {
public:
    TFormulaEngine(TCustomRyxGrid* Grid, bool Free) : G(Grid), FFree(Free) {}

    // Rewrites F.S as far as it can: done, ended early (value 0), or stopped at a referenced
    // formula that must be evaluated first (Need).
    TScanStep Advance(TEvalFrame& F, TCellInfo*& Need) {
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
                    if (!G->FormulaBlockFits(r.Top, r.Left, r.Bottom, r.Right)) return ssQuit;
                    F.Range = r;
                    F.R = r.Top;
                    F.C = r.Left;
                    F.Items.clear();
                    F.AnyItem = false;
                    F.InRange = true;
                }
                for (; F.R <= F.Range.Bottom; ++F.R, F.C = F.Range.Left) {
                    for (; F.C <= F.Range.Right; ++F.C) {
                        WideString item;
                        const TItemKind k = Item(F, F.R, F.C, false, item, Need);
                        if (k == ikNeed) return ssNeed;
                        if (k == ikNone) continue;
                        if (F.AnyItem) F.Items += u',';
                        F.Items += item;
                        F.AnyItem = true;
                    }
                }
                F.S.replace(F.Range.From, F.Range.Length, F.Items);
                F.Items.clear();
                F.InRange = false;
            }
            F.InSingles = true;
            SplitFormulaTokens(F.S, false, F.Tokens);
            F.Token = 0;
            F.Out.clear();
        }
        for (; F.Token < F.Tokens.size(); ++F.Token) {
            const std::u16string_view token =
                TrimView(std::u16string_view(F.S).substr(F.Tokens[F.Token].first, F.Tokens[F.Token].second));
            Integer row, col;
            if (!ParseFormulaReference(token, row, col)) {
                F.Out += token;
                continue;
            }
            WideString item;
            if (Item(F, row, col, true, item, Need) == ikNeed) return ssNeed;
            F.Out += item;
        }
        F.S = std::move(F.Out);
        F.Out.clear();
        F.Tokens.clear();
        return ssDone;
    }

    // Steps after the rewrite: placeholders settled and the text calculated. Number tells
    // whether the value is to be shown as a number.
    Variant Calculate(TEvalFrame& F, bool& Number) {
        WideString s = ReplaceStr(F.S, kPlaceholder, F.NonNumeric ? std::u16string_view(u"\"\"") : u"0");
        if (s.find(u'"') == WideString::npos) {
            Number = true;
            if (HasEmptyCall(s)) return Variant(0);
            G->FFatExp->SetText(WideToAnsi(TrimView(s)));
            return G->FFatExp->GetValue();
        }
        s = WideString(TrimView(s));
        bool open = true;
        for (char16_t& c : s) {
            if (c == u'"') {
                c = open ? u'[' : u']';
                open = !open;
            } else if (c == u'&') {
                c = u'+';
            }
        }
        WideString bare;
        bare.reserve(s.size());
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] != u'[') {
                bare += s[i];
                continue;
            }
            const size_t close = s.find(u']', i + 1);
            if (close == WideString::npos) break;
            i = close;
        }
        if (HasEmptyCall(bare)) {
            Number = true;
            return Variant(0);
        }
        Number = false;
        G->FFatExp->SetText(WideToAnsi(s));
        return G->FFatExp->GetValue();
    }

private:
    // The item one position gives: Single for a reference of its own, else a position of a
    // range, which passes over what a reference turns into the placeholder.
    TItemKind Item(TEvalFrame& F, Integer ARow, Integer ACol, bool Single, WideString& Out, TCellInfo*& Need) {
        if (G->FormulaHiddenRow(ARow) || ACol >= G->FCols || G->FormulaHiddenCol(ACol)) {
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
        if (!IsFormulaText(text) || (!FFree && cell->GetCellType() == ctRichEdit)) {
            PlainItem(F, text, Out);
            return ikItem;
        }
        if (!FFree) {
            TCustomRyxGrid::TFormulaIndex& index = G->FormulaIndex();
            if (index.Evaluating.count(cell)) throw Exception(SCircularReference());
            if (index.InPass)
                if (auto failed = index.Failed.find(cell); failed != index.Failed.end())
                    std::rethrow_exception(failed->second);
            void* unused = nullptr;
            if (!G->FFormulaUpdatedList->Find(FormulaKey(cell->GetRow(), cell->GetCol()), unused)) {
                Need = cell;
                return ikNeed;
            }
        }
        const Variant v = cell->GetFormulaValue();
        if (TCustomRyxGrid::IsStringValue(v)) Out = u"\"" + v.AsWideString() + u"\"";
        else Out = NumberItem(v.AsDouble());
        return ikItem;
    }

    void PlainItem(TEvalFrame& F, const WideString& Text, WideString& Out) {
        if (Text.empty()) {
            Out = kPlaceholder;
            return;
        }
        WideString digits;
        digits.reserve(Text.size());
        for (char16_t c : Text)
            if (c != u',') digits += c;
        double v = 0;
        int code = 0;
        Val(digits, v, code);
        if (code == 0) {
            Out = NumberItem(v);
            return;
        }
        Out = u"\"" + Text + u"\"";
        F.NonNumeric = true;
    }

    TCustomRyxGrid* G;
    bool FFree;
};

void TCustomRyxGrid::TFormulaIndexDeleter::operator()(TFormulaIndex* P) const { delete P; }

TCustomRyxGrid::TFormulaIndex& TCustomRyxGrid::FormulaIndex() {
    if (!FFormulaIndex) FFormulaIndex.reset(new TFormulaIndex);
    // The list is emptied as a whole when every cell goes; its counts go with it.
    // (clear() wipes every bucket, so it runs only when something is left to wipe.)
    if (FFormulaList && FFormulaList->GetCount() == 0 && !FFormulaIndex->Listed.empty())
        FFormulaIndex->Listed.clear();
    if (FRefList && FRefList->GetCount() == 0 && !FFormulaIndex->Evaluating.empty())
        FFormulaIndex->Evaluating.clear();
    return *FFormulaIndex;
}

bool TCustomRyxGrid::FormulaHiddenRow(Integer ARow) const {
    if (FGrouped || FIncludeHiddenData) return false;
    const TRowInfo* r = GetRowInfo(ARow);
    return r && r->Height <= 0;
}

bool TCustomRyxGrid::FormulaHiddenCol(Integer ACol) const {
    if (FGrouped || FIncludeHiddenData || ACol < 0 || ACol >= FCols) return false;
    TRyxColumn* c = Columns(ACol);
    return c && c->GetWidth() <= 0;
}

bool TCustomRyxGrid::FormulaBlockFits(Integer Top, Integer Left, Integer Bottom, Integer Right) const {
    // Positions beyond the sheet count as empty cells; a block reaching far beyond it would
    // only spell out millions of them.
    const Int64 area = (static_cast<Int64>(Bottom) - Top + 1) * (static_cast<Int64>(Right) - Left + 1);
    return area <= static_cast<Int64>(FRows) * FCols + (Int64(1) << 20);
}

void TCustomRyxGrid::EvaluateCellFormula(TCellInfo* Cell) {
    TFormulaIndex& index = FormulaIndex();
    auto enter = [&](TCellInfo* C) {
        FRefList->Add(C);
        ++index.Evaluating[C];
    };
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
        C->SetFormulaValue(0);
        F.S = Text.substr(1);
        ReplaceAbove(F.S, C->GetRow(), C->GetCol(), FTitleRows);
    };

    const WideString text = Cell->GetText();
    if (Cell->GetCellType() == ctRichEdit || !tarvex::IsFormulaText(text)) return;

    TFormulaEngine engine(this, false);
    std::vector<TEvalFrame> frames;
    frames.emplace_back().Cell = Cell;
    enter(Cell);
    frames.back().RefEntries = 1;
    try {
        start(frames.back(), Cell, text);
        while (!frames.empty()) {
            TCellInfo* need = nullptr;
            const TScanStep step = engine.Advance(frames.back(), need);
            if (step == ssNeed) {
                // The referenced formula enters the guard once for the formula that needs it
                // and once for its own evaluation.
                frames.emplace_back().Cell = need;
                enter(need);
                frames.back().RefEntries = 1;
                enter(need);
                frames.back().RefEntries = 2;
                start(frames.back(), need, need->GetText());
                continue;
            }
            TEvalFrame& f = frames.back();
            TCellInfo* done = f.Cell;
            if (step == ssDone) {
                bool number = true;
                const Variant value = engine.Calculate(f, number);
                done->SetFormulaValue(value);
                done->SetNumber(number);
                if (HandleAllocated() && !FDestroying) UpdateCell(GetCanvas(), done, 0, 0, false, false);
            }
            leave(f);
            frames.pop_back();
            if (!frames.empty()) FFormulaUpdatedList->Insert(FormulaKey(done->GetRow(), done->GetCol()), nullptr);
        }
    } catch (...) {
        while (!frames.empty()) {
            if (index.InPass) index.Failed.emplace(frames.back().Cell, std::current_exception());
            leave(frames.back());
            frames.pop_back();
        }
        throw;
    }
}

void TCellInfo::EvaluateFormula() { FOwner->EvaluateCellFormula(this); }

Variant TCustomRyxGrid::Evaluate(const WideString& Expression) {
    TFormulaEngine engine(this, true);
    TEvalFrame f;
    f.S = Expression;
    TCellInfo* need = nullptr;
    if (engine.Advance(f, need) != ssDone) return Variant(0);
    bool number = true;
    return engine.Calculate(f, number);
}

void TCustomRyxGrid::DoEvaluate(TObject* Sender, const WideString& Eval, const TVariantArray& Args,
                                Integer ArgCount, Variant& Value, bool& Done) {
    Done = false;
    if (OnEvaluate) OnEvaluate(Sender, Eval, Args, ArgCount, Value, Done);
}

}  // namespace tarvex
