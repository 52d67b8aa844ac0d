// The compiled formula engine against the first engine, which rewrites every formula as text
// (tests/grid/FormulaOracle.h). Two grids receive the same random operations: texts and
// formulas of every kind (references, ranges, "Above", functions, user functions, the event,
// texts, errors, malformed formulas), update brackets, hidden rows and columns, merged
// cells, title rows, and rows and columns inserted and deleted in between. After every
// operation both must hold the same texts, values, number flags and formula lists, have
// raised the same error, and have asked the event the same questions in the same order.
#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "grid/FormulaOracle.h"
#include "grid/GridFixture.h"

#include "cells/CellReference.h"
#include "cells/FatExpression.h"
#include "cells/FormulaScan.h"
#include "grid/FormulaEngine.h"
#include "grid/FormulaPositions.h"
#include "grid/GridFormulaSteps.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// Opens the grid's engine slot to the test. The getter hands out a borrowed pointer to the engine
// in use, which must not be kept across SetFormulaEngine; the setter takes over the engine it is
// given.
class TDiffGrid : public TRyxGrid {
public:
    using TRyxGrid::TRyxGrid;
    TFormulaEngine* GetFormulaEngine() const { return FFormulas.get(); }
    void SetFormulaEngine(std::unique_ptr<TFormulaEngine> Engine) {
        TCustomRyxGrid::TFormulaSteps(*this).SetFormulaEngine(std::move(Engine));
    }
};

WideString W(const std::string& S) { return AnsiToWide(S); }

// Random formulas over a sheet of Rows x Cols.
class TFormulaMaker {
public:
    // Wild formulas also hold literal texts, variables and other rarities that send a formula
    // to the rewrite of its text; tame ones mostly compile.
    TFormulaMaker(std::mt19937& Rng, Integer Rows, Integer Cols, bool Wild)
        : R(Rng), FRows(Rows), FCols(Cols), FWild(Wild) {}

    // A column index of 0 to FCols and a row number of 0 to FRows + 1, so some references fall
    // just outside the sheet. With 5 columns and 10 rows the row number runs from 0 to 11, where 0
    // names no row and 11 lies one below the last.
    std::string Ref() {
        std::string col = ColToColText(static_cast<Integer>(Pick(FCols + 1)));
        // Adding 32 turns the first letter into lower case, so references are read in both cases.
        if (Pick(8) == 0) col[0] = static_cast<char>(col[0] + 32);
        return col + std::to_string(Pick(FRows + 2));
    }
    // The corners are drawn independently, so a range may run backwards, as in B7:A2, or cover one
    // cell. A third corner is added now and then, and in rare cases the whole range is replaced by
    // one reaching thousands or millions of rows past the sheet.
    std::string Range() {
        if (Pick(6) == 0) return "Above";
        std::string r = Ref() + ":" + Ref();
        if (Pick(10) == 0) r += ":" + Ref();
        if (Pick(25) == 0) r = "A1:A" + std::to_string(Pick(2) ? 5000 : 3000000);
        return r;
    }
    // Above depth 2 the choice is cut to the first four cases, a number or a reference, and that
    // ends the recursion: brackets and call arguments both go one level deeper. At lower depths a
    // tame maker picks among eight cases and a wild one among nine, the ninth being the rare
    // operands.
    std::string Operand(int Depth) {
        switch (Pick(Depth > 2 ? 4 : FWild ? 9 : 8)) {
            case 0: {
                static const char* numbers[] = {"1", "2.5", "0", "10", "0.1", "1E3", "100"};
                return numbers[Pick(std::size(numbers))];
            }
            case 1:
            case 2:
            case 3: return Ref();
            case 4: return "(" + Expr(Depth + 1) + ")";
            case 5:
            case 6:
            case 7: return Call(Depth);
            default: {
                static const char* rare[] = {"\"ab\"", "[v]", "Above", "A1 ", "PI", "x1y", "$A$1"};
                return rare[Pick(std::size(rare))];
            }
        }
    }
    // The names mix built-in functions, the user functions f and g that Make defines, TICK and TXT
    // which the event handler answers, and UNKNOWN which it leaves unanswered. One to three
    // arguments are written whatever the function takes, and a doubled comma leaves an empty one,
    // so wrong argument counts are compared too.
    std::string Call(int Depth) {
        static const char* names[] = {"SUM", "SUM", "AVG", "MAX", "MIN", "ABS", "CONCATENATE", "LEN", "TICK",
                                      "f", "g", "ROUND", "UNKNOWN", "TXT", "LEFT"};
        std::string c = std::string(names[Pick(std::size(names))]) + "(";
        const int args = 1 + static_cast<int>(Pick(3));
        for (int a = 0; a < args; ++a) {
            if (a) c += Pick(12) ? "," : ",,";
            c += Pick(2) ? Range() : Expr(Depth + 1);
        }
        return c + ")";
    }
    // One to three operands. A blank may follow an operator, and a closing "%" or "!" may follow
    // the last operand.
    std::string Expr(int Depth) {
        static const char* ops[] = {"+", "-", "*", "/", "+", "&", "^"};
        std::string e = Operand(Depth);
        const int n = static_cast<int>(Pick(3));
        for (int i = 0; i < n; ++i) {
            e += ops[Pick(std::size(ops))];
            if (Pick(10) == 0) e += " ";
            e += Operand(Depth);
        }
        if (Pick(20) == 0) e += "%";
        if (Pick(30) == 0) e += "!";
        return e;
    }
    // One formula in 25 for a wild maker, or in 80 for a tame one, comes from a fixed list of
    // malformed or borderline texts; the others are built from Expr.
    std::string Formula() {
        if (Pick(FWild ? 25 : 80) == 0) {
            static const char* odd[] = {"=A1:", "=(", "=SUM(A1:B2", "=A1:A3", "=1+", "=)", "==1", "=SUM(A1 : A2)",
                                        "=SUM()", "=SUM( )", "=\"", "=A1&\"x\"", "=1/0", "=A1 A2", "=SUM((A1:A2))",
                                        "=(A1:A1)*2", "=SUM(A1:A2,)", "=SUM(,A1:A2)", "=A1%+A2%"};
            return odd[Pick(std::size(odd))];
        }
        return "=" + Expr(0);
    }
    std::string Text() {
        static const char* numbers[] = {"5", "-2.5", "1,234.5", "", "007", "1e3", "0.1", "-0", "3", "4", "2",
                                        "1", "-1", "0.30000000000000004", "1E-7", "123456789012345678", "abc"};
        if (!FWild) return numbers[Pick(std::size(numbers))];
        // These texts look like something else once they are put into a formula: separators,
        // quotes, brackets, references, ranges and leading equals signs. "\\*_*\\" is the very
        // placeholder the oracle writes for an empty cell.
        static const char* texts[] = {"5", "-2.5", "1,234.5", "abc", "", "12:30", "R&D", "x,y", "a b", "007",
                                      "1e3", "0.1", "-0", "(x)", "A1", " 7", "'=A1", "[x]", "\"q\"", "50%",
                                      "a+B1+c", "x,A1:A2,y", "\\*_*\\", "1E400", "3", "4", "2", "1", "-1",
                                      "0.30000000000000004", "1E-7", "123456789012345678", "a-b", "=", "==2"};
        return texts[Pick(std::size(texts))];
    }
    // N of 0 gives 0 without drawing from the generator. Otherwise one draw is reduced to 0..N-1,
    // so a choice depends on nothing but the generator's state and N.
    size_t Pick(size_t N) { return N ? R() % N : 0; }

private:
    // Held by reference: draws advance the caller's generator, so a maker built anew for the next
    // step goes on with the sequence instead of repeating it.
    std::mt19937& R;
    Integer FRows, FCols;
    bool FWild;
};

// Holds the two grids and the log of operations. A test changes the grids through Both, which
// compares errors and questions, and then calls Compare for the state that results. The parameter
// is the seed and also chooses the wild formulas and the expansion limit.
class FormulaDifferential : public ::testing::TestWithParam<int> {
protected:
    // One grid with its form and the questions its event was asked. The grid is created with the
    // form as owner and parent, and TearDown deletes only the form.
    struct TSide {
        TForm* Form = nullptr;
        TDiffGrid* Grid = nullptr;
        std::vector<std::string> Asked;
    };

    void Make(TSide& S, bool Oracle) {
        S.Form = new TForm(nullptr);
        S.Form->SetBounds(0, 0, 600, 400);
        S.Grid = new TDiffGrid(S.Form);
        S.Grid->SetParent(S.Form);
        S.Form->Show();
        headless::Pump();
        // The oracle must go in before sizes, functions and cell texts are set. It learns of
        // formulas and dependants only through the calls it receives, so one swapped in later
        // would start with empty lists.
        if (Oracle) S.Grid->SetFormulaEngine(NewFormulaOracle(S.Grid));
        S.Grid->SetCols(5);
        S.Grid->SetRows(10);
        TStringList lines;
        // f calls TICK, so evaluating a user function also raises the event and its questions
        // enter the comparison.
        lines.Add(u"f(x)=x*2+TICK(x)");
        lines.Add(u"g(a, b)=a-b");
        TCustomRyxGrid::TFormulaSteps(*S.Grid).GetFormulaParser()->SetFunctions(&lines);
        // The handler outlives this call, so it captures a pointer to the side and not the local
        // reference. The side is a member of the fixture and is still there when TearDown deletes
        // the grid.
        TSide* side = &S;
        S.Grid->OnEvaluate = [side](TObject*, const WideString& Name, const TVariantArray& Args, Integer Count,
                                    Variant& Value, bool& Done) {
            // The question is recorded before it is answered, with the name, Count and the
            // arguments as text. A formula evaluated once too often, or in another order,
            // therefore shows even where the values agree.
            std::string q = WideToAnsi(Name) + "(" + std::to_string(Count);
            for (const Variant& a : Args) q += "," + WideToAnsi(a.AsWideString());
            side->Asked.push_back(q + ")");
            // TICK answers with the size of its argument array and TXT with a text, which covers
            // both kinds of result. For other names Done stays as it came in.
            if (SameText(Name, u"TICK")) {
                Value = Variant(static_cast<int>(Args.size()));
                Done = true;
            } else if (SameText(Name, u"TXT")) {
                Value = Variant(WideString(u"t"));
                Done = true;
            }
        };
    }

    void SetUp() override {
        // Seeds divisible by 3 run with a limit of 1 and the others with 64. The limit is static
        // and shared by all grids, so it is set before the grids are made and TearDown puts 64
        // back for the tests that follow.
        TFormulaDependants::ExpandLimit = GetParam() % 3 ? 64 : 1;
        Make(Engine, false);
        Make(Oracle, true);
    }
    void TearDown() override {
        delete Engine.Form;
        delete Oracle.Form;
        headless::Pump();
        TFormulaDependants::ExpandLimit = 64;
    }

    // Runs the same operation on both sides and compares what they raised.
    void Both(const std::string& Name, const std::function<void(TDiffGrid*)>& Op) {
        // Logged before the operation runs, so that a failure message ends with the operation that
        // caused it.
        Log += Name + "\n";
        std::string errors[2];
        TSide* sides[2] = {&Engine, &Oracle};
        // Each side has its own try, so an exception on the first does not keep the second from
        // running the same operation; otherwise the sheets would drift apart.
        for (int i = 0; i < 2; ++i) {
            try {
                Op(sides[i]->Grid);
            } catch (const Exception& e) {
                // The prefixes "error" and "failure" keep the two kinds of exception apart even
                // when their messages are equal.
                errors[i] = "error " + WideToAnsi(e.GetMessage());
            } catch (const std::exception& e) {
                errors[i] = std::string("failure ") + e.what();
            }
        }
        // ASSERT leaves only this function, not the test that called it. That is why the test
        // looks at HasFatalFailure afterwards.
        ASSERT_EQ(errors[0], errors[1]) << Log;
        ASSERT_EQ(Engine.Asked, Oracle.Asked) << Log;
    }

    // The type is part of the text, so the number 5 and the text "5" differ. Seventeen significant
    // digits tell any two different finite doubles apart, which makes the comparison exact and not
    // one within a tolerance.
    static std::string Show(const Variant& V) {
        std::ostringstream s;
        s << V.Type() << ":";
        if (V.Type() == varDouble) {
            s.precision(17);
            s << V.AsDouble();
        } else {
            s << WideToAnsi(V.AsWideString());
        }
        return s.str();
    }

    // Walks the whole sheet and then the formula lists, changing nothing on purpose. Sizes are
    // checked first because the loops run over the first grid's rows and columns and index both.
    void Compare() {
        TCustomRyxGrid* a = Engine.Grid;
        TCustomRyxGrid* b = Oracle.Grid;
        ASSERT_EQ(a->GetRows(), b->GetRows());
        ASSERT_EQ(a->GetCols(), b->GetCols());
        for (Integer r = 0; r < a->GetRows(); ++r)
            for (Integer c = 0; c < a->GetCols(); ++c) {
                TCellInfo* x = a->PeekCell(r, c);
                TCellInfo* y = b->PeekCell(r, c);
                // A cell object on one side only is already a difference. Where neither side has
                // one there is nothing further to compare.
                ASSERT_EQ(x == nullptr, y == nullptr) << Log;
                if (!x) continue;
                const std::string where = " at " + WideToAnsi(CellLabel(r, c)) + "\n" + Log;
                ASSERT_EQ(WideToAnsi(x->GetText()), WideToAnsi(y->GetText())) << where;
                ASSERT_EQ(Show(x->GetFormulaValue()), Show(y->GetFormulaValue())) << where;
                ASSERT_EQ(x->GetIsNumber(), y->GetIsNumber()) << where;
                std::vector<TFormulaRef> dx, dy;
                a->GetFormulaCellList(x, x->GetText(), dx);
                b->GetFormulaCellList(y, y->GetText(), dy);
                ASSERT_EQ(dx.size(), dy.size()) << where;
                // Compared position by position, so the order in which references are listed
                // counts, and so do repeated ones.
                for (size_t i = 0; i < dx.size(); ++i)
                    ASSERT_TRUE(dx[i].Row == dy[i].Row && dx[i].Col == dy[i].Col) << where;
                // The lists are used again here; the oracle empties the list it is given before
                // filling it. Joining the labels in list order makes the order of dependants part
                // of the check.
                Engine.Grid->GetFormulaEngine()->GetDependants(r, c, dx);
                Oracle.Grid->GetFormulaEngine()->GetDependants(r, c, dy);
                std::string sx, sy;
                for (const TFormulaRef& d : dx) sx += WideToAnsi(CellLabel(d.Row, d.Col)) + " ";
                for (const TFormulaRef& d : dy) sy += WideToAnsi(CellLabel(d.Row, d.Col)) + " ";
                ASSERT_EQ(sx, sy) << "dependants" << where;
            }
        std::vector<TCellInfo*> lx, ly;
        Engine.Grid->GetFormulaEngine()->GetFormulaCells(lx);
        Oracle.Grid->GetFormulaEngine()->GetFormulaCells(ly);
        auto names = [](const std::vector<TCellInfo*>& L) {
            std::string s;
            for (TCellInfo* c : L) s += WideToAnsi(CellLabel(c->GetRow(), c->GetCol())) + " ";
            return s;
        };
        // The order matters as well as the contents, since the oracle recalculates its list from
        // last to first and so decides the order of the event's questions.
        ASSERT_EQ(names(lx), names(ly)) << Log;
        for (size_t i = 0; i < lx.size(); ++i)
            ASSERT_TRUE(lx[i]->GetRow() == ly[i]->GetRow() && lx[i]->GetCol() == ly[i]->GetCol()) << Log;
        // Both must agree on whether work is left over. The oracle is idle when no cell is being
        // evaluated, no change is being passed on and no formula is still marked as updated.
        ASSERT_EQ(Engine.Grid->GetFormulaEngine()->Idle(), Oracle.Grid->GetFormulaEngine()->Idle())
            << DescribeOracle(Oracle.Grid->GetFormulaEngine()) << "\n" << Log;
    }

    TSide Engine, Oracle;
    std::string Log;
};

TEST_P(FormulaDifferential, RandomSheetsMatchTheTextRewrite) {
    std::mt19937 rng(static_cast<unsigned>(GetParam()) * 7919u + 17u);
    // Update brackets now open, from 0 to 2. The count lives in the test so that EndUpdate is
    // called only after a matching BeginUpdate.
    int open = 0;
    for (int step = 0; step < 300; ++step) {
        // Built anew each step, because inserted and deleted lines change the sheet size from
        // which references are drawn. Even seeds are wild.
        TFormulaMaker make(rng, Engine.Grid->GetRows(), Engine.Grid->GetCols(), GetParam() % 2 == 0);
        const size_t kind = make.Pick(100);
        const Integer rows = Engine.Grid->GetRows(), cols = Engine.Grid->GetCols();
        const Integer r = static_cast<Integer>(make.Pick(rows)), c = static_cast<Integer>(make.Pick(cols));
        if (kind < 55) {
            // Random choices are made here, outside the operation. Both runs it once for each
            // grid, and a draw inside it would give the two grids different operations.
            const std::string text = make.Pick(2) ? make.Formula() : make.Text();
            Both("Set " + WideToAnsi(CellLabel(r, c)) + " " + text, [&](TDiffGrid* G) {
                if (TCellInfo* x = G->Cells(r, c)) x->SetText(W(text));
            });
        } else if (kind < 62) {
            // With two brackets open the step always closes one, with one open it does either, and
            // with none open it may do nothing.
            if (open < 2 && make.Pick(2)) {
                ++open;
                Both("BeginUpdate", [](TDiffGrid* G) { G->BeginUpdate(); });
            } else if (open > 0) {
                --open;
                Both("EndUpdate", [](TDiffGrid* G) { G->EndUpdate(); });
            }
        } else if (kind < 66) {
            const Integer n = 1 + static_cast<Integer>(make.Pick(2));
            Both("InsertRow " + std::to_string(r) + " " + std::to_string(n), [&](TDiffGrid* G) { G->InsertRow(r, n, false); });
        } else if (kind < 69) {
            Both("DeleteRow " + std::to_string(r), [&](TDiffGrid* G) { G->DeleteRow(r); });
        } else if (kind < 72) {
            Both("InsertCol " + std::to_string(c), [&](TDiffGrid* G) { G->InsertCol(c, 1); });
        } else if (kind < 74) {
            if (cols > 2) Both("DeleteCol " + std::to_string(c), [&](TDiffGrid* G) { G->DeleteCol(c); });
        } else if (kind < 78) {
            const Integer h = make.Pick(2) ? 0 : 18;
            Both("RowHeight " + std::to_string(r) + " " + std::to_string(h), [&](TDiffGrid* G) { G->SetRowHeight(r, h); });
        } else if (kind < 81) {
            const Integer w = make.Pick(2) ? 0 : 60;
            Both("ColWidth " + std::to_string(c) + " " + std::to_string(w), [&](TDiffGrid* G) { G->SetColWidth(c, w); });
        } else if (kind < 83) {
            const bool v = make.Pick(2);
            Both(std::string("IncludeHidden ") + (v ? "on" : "off"), [&](TDiffGrid* G) { G->SetIncludeHiddenData(v); });
        } else if (kind < 86) {
            Both("Refresh", [](TDiffGrid* G) { G->RefreshFormula(); });
        } else if (kind < 88) {
            const Integer t = static_cast<Integer>(make.Pick(3));
            Both("TitleRows " + std::to_string(t), [&](TDiffGrid* G) { G->SetTitleRows(t); });
        } else if (kind < 91) {
            const std::string expr = make.Expr(0);
            std::string got[2];
            TDiffGrid* grids[2] = {Engine.Grid, Oracle.Grid};
            // The address of the grid tells which slot to fill. If both sides throw, both slots
            // stay empty and compare equal, the messages having been compared in Both.
            Both("Evaluate " + expr, [&](TDiffGrid* G) { got[G == grids[0] ? 0 : 1] = Show(G->Evaluate(W(expr))); });
            ASSERT_EQ(got[0], got[1]) << Log;
        } else if (kind < 94) {
            const Integer span = 1 + static_cast<Integer>(make.Pick(2));
            const bool down = make.Pick(2);
            Both("Merge " + WideToAnsi(CellLabel(r, c)) + (down ? " rows " : " cols ") + std::to_string(span),
                 [&](TDiffGrid* G) {
                     TCellInfo* x = G->Cells(r, c);
                     if (!x) return;
                     if (down) x->SetRows(span);
                     else x->SetCols(span);
                 });
        } else if (kind < 96) {
            // Changes the row count by -2 to +2 but never below 3: 10 rows become 8 to 12.
            const Integer n = std::max<Integer>(3, rows + static_cast<Integer>(make.Pick(5)) - 2);
            Both("Rows " + std::to_string(n), [&](TDiffGrid* G) { G->SetRows(n); });
        } else if (kind < 97) {
            const Integer n = std::max<Integer>(2, cols + static_cast<Integer>(make.Pick(3)) - 1);
            Both("Cols " + std::to_string(n), [&](TDiffGrid* G) { G->SetCols(n); });
        } else {
            const bool on = make.Pick(3) != 0;
            Both(std::string("AutoCal ") + (on ? "on" : "off"), [&](TDiffGrid* G) {
                TRyxGridOptions o = G->GetOptions();
                if (on) o.Include(agoAutoCalFormula);
                else o.Exclude(agoAutoCalFormula);
                G->SetOptions(o);
            });
        }
        if (HasFatalFailure()) return;
        // Now and then the rows are sorted by the step's column, both ways in turn.
        if (step % 20 == 19) {
            // Steps 19, 59, 99 and so on sort ascending, and steps 39, 79 and so on descending.
            const bool asc = step % 40 == 19;
            Both("Sort " + std::to_string(c) + (asc ? " asc" : " desc"), [&](TDiffGrid* G) { G->Sort(c, asc); });
            if (HasFatalFailure()) return;
        }
        Compare();
        if (HasFatalFailure()) return;
        // The questions are compared as a whole after an operation, so they are emptied here to
        // keep the lists to one step.
        Engine.Asked.clear();
        Oracle.Asked.clear();
    }
    while (open-- > 0) Both("EndUpdate", [](TDiffGrid* G) { G->EndUpdate(); });
    // The loop above has closed the brackets still open, so this comparison sees the sheets after
    // the updates those brackets held back.
    Compare();
}

// The end of the range is excluded, so the seeds are 1 to 40: 20 of them wild and 13 with an
// expansion limit of 1.
INSTANTIATE_TEST_SUITE_P(Seeds, FormulaDifferential, ::testing::Range(1, 41));

// Ranges reaching far past a small sheet in formulas that go by their rewritten text: the
// empty positions beyond the sheet are counted, not written out, with the results of the
// text written in full.
class FormulaFarRanges : public FormulaDifferential {};

TEST_P(FormulaFarRanges, MatchTheTextWrittenInFull) {
    const char* cells[][2] = {{"A1", "5"}, {"A2", "x,y"}, {"B1", "2.5"}, {"B2", "abc"}, {"C1", "=A1*2"},
                              {"C2", "=\"t\"&B2"}, {"D1", "7"}};
    for (const auto& c : cells) {
        Integer r, col;
        ASSERT_TRUE(ParseFormulaReference(W(c[0]), r, col));
        Both(std::string("Set ") + c[0], [&](TDiffGrid* G) { G->Cells(r, col)->SetText(W(c[1])); });
    }
    Compare();
    // The formulas go into E3, so A1:ZZ3 and D1:E2000 take in the formula's own cell and also
    // compare how a circle is reported. Other entries try a reversed range, an empty argument and
    // an unclosed quote.
    const char* formulas[] = {
        "=SUM(A1:A2000,\"x\")",          "=AVG(A1:A2000,\"x\")",       "=AVG(D1:D2000,\"1\")",
        "=MAX(B3:C2000,\"-1\")",         "=MIN(D1:D2000,\"1\")",       "=SUM(A1:A2000,B1:B2000,\"x\")",
        "=SUM(1+A1:A2000*2,\"x\")",      "=A1:A2000&\"x\"",            "=(D1:D2000)*2",
        "=D1:D2000",                      "=SUM((D1:D2000),\"x\")",     "=CONCATENATE(C2:C2000,\"x\")",
        "=LEN(CONCATENATE(C2:C2000))",    "=g(D1:D2000,\"1\")",         "=SUM(D1:E2000,\"x\")&C2",
        "=SUM(A1:ZZ3,\"x\")",             "=SUM(A1:A2000)%+\"2\"",       "=SUM(D1:D2000,,\"x\")",
        "=SUM(D2000:D1,\"x\")",          "=SUM(D1:D2000 ,\"x\")",      "=SUM(D1:D2000)&\"x",
    };
    for (const char* f : formulas) {
        Both(std::string("Set E3 ") + f, [&](TDiffGrid* G) { G->Cells(2, 4)->SetText(W(f)); });
        Compare();
        std::string got[2];
        TDiffGrid* grids[2] = {Engine.Grid, Oracle.Grid};
        // Evaluate takes an expression without the leading "=", so the first character is dropped.
        const std::string expr = std::string(f).substr(1);
        Both("Evaluate " + expr, [&](TDiffGrid* G) { got[G == grids[0] ? 0 : 1] = Show(G->Evaluate(W(expr))); });
        ASSERT_EQ(got[0], got[1]) << Log;
    }
    // A quote or bracket left open puts the blanks inside brackets; a hidden column is left out.
    Both("ColWidth 2", [&](TDiffGrid* G) { G->SetColWidth(2, 0); });
    for (const char* b2 : {"\"q", "a[b"})
        for (const char* f : {"=SUM(A1:D2000,\"x\")", "=LEN(CONCATENATE(A1:D2000,\"x\"))", "=A1:D2000&\"x\"",
                              "=SUM(A1:D2000,\"x\")+{", "=LEN(A1:D2000&\"x)\")&{\"", "=SUM(A1:D2000,B1:B2000,\"x\")"}) {
            // E3 still holds the formula of the round before, so this write can also recalculate
            // that formula as a dependant of B2.
            Both(std::string("Set B2 ") + b2, [&](TDiffGrid* G) { G->Cells(1, 1)->SetText(W(b2)); });
            Both(std::string("Set E3 ") + f, [&](TDiffGrid* G) { G->Cells(2, 4)->SetText(W(f)); });
            Compare();
        }
}

// The parameter 3 is divisible by 3, so these ranges run with an expansion limit of 1.
INSTANTIATE_TEST_SUITE_P(Sheet, FormulaFarRanges, ::testing::Values(3));

}  // namespace
