// A grid read from another (the Cell Designer's copy and its way back): whether the other
// grid is kept or given away, the grid read is the one a load of the other's grid file makes,
// byte for byte when saved, cell for cell in what each slot holds, in its texts, its formula
// values and what the formulas give when calculated again.
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BoundGridFixture.h"
#include "GridFileFixture.h"
#include "cells/CellInfo.h"
#include "columns/RyxColumn.h"
#include "exchange/GridFile.h"
#include "grid/GridExchangePart.h"
#include "grid/SheetInvariants.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Restore.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Pictures.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// What each slot of G holds and shows, and each cell's own text, formula value and number mark.
std::vector<std::string> Sheet(TCustomRyxGrid* G) {
    std::vector<std::string> cells;
    for (Integer i = 0; i < G->GetCellCount(); ++i) {
        TCellInfo* c = G->GetCellByIndex(i);
        if (!c) {
            cells.push_back("-");
            continue;
        }
        const Integer r = i / G->GetCols(), col = i % G->GetCols();
        cells.push_back(std::string(c->IsBare() ? "bare" : c->HasRecordOrValue() ? "record" : "parts") + "|" +
                        WideToUtf8(c->GetText()) + "|" + WideToUtf8(G->CellDisplayText(r, col)) + "|" +
                        WideToUtf8(c->GetFormulaValue().AsWideString()) + "|" + (c->GetIsNumber() ? "n" : "t"));
    }
    return cells;
}

using TBuild = std::function<void(TCustomRyxGrid*)>;

struct TCopyCase {
    std::string Name;
    TBuild Build;
    bool SaveAllRows = true;
};

void Formulas(TCustomRyxGrid* G) {
    G->SetRows(30);
    G->SetCols(5);
    for (Integer r = 0; r < 30; ++r) {
        G->Cells(r, 0)->SetText(IntToStr(r * 3));
        G->Cells(r, 1)->SetText(u"=A" + IntToStr(r + 1) + u"*2");   // one text shared down the column
        G->Cells(r, 2)->SetText(u"=SUM(A1:A" + IntToStr(r + 1) + u")+B" + IntToStr(r + 1));
    }
    G->Cells(0, 3)->SetText(u"=1");   // too short to be shared
    G->Cells(1, 3)->SetText(u"=\"a\"&\"b\"");
    G->Cells(2, 3)->SetText(u"==not a formula");
    G->Cells(3, 3)->SetText(u"=C30/4");
    G->UpdateFormula(true);
}

// Every kind of cell beside plain ones: look, texts, items, picture, font, rich text, merged
// areas, borders shared with the neighbours, names, number formats, Tab targets.
void EveryKind(TCustomRyxGrid* G) {
    G->SetRows(40);
    G->SetCols(8);
    G->Columns(2)->SetWidth(90);
    G->Columns(3)->SetBackColor(TColor(0x00E0FF));
    G->Columns(4)->SetMask(u"999");
    G->Columns(5)->SetTag(u"tagged");
    for (Integer r = 0; r < 40; ++r)
        for (Integer c = 0; c < 8; ++c)
            if ((r + c) % 5) G->Cells(r, c)->SetText(u"r" + IntToStr(r) + u"c" + IntToStr(c));
    TBitmap picture;
    picture.SetSize(3, 2);
    G->SetRowHeight(5, 31);
    G->Cells(5, 0)->SetText(u"=A4&\"!\"");
    G->MergeCells(6, 2, 7, 3);
    G->Cells(5, 5)->SetRightLine(true);
    G->Cells(5, 5)->SetBottomFrame(true);
    G->Cells(8, 5)->SetLeftLine(false);
    G->Cells(9, 1)->SetTopFrameWidth(2);
    G->Cells(6, 5)->GetFont()->SetSize(14);
    G->Cells(5, 6)->SetLeftText(u"<");
    G->Cells(5, 6)->SetRightText(u">");
    G->Cells(5, 6)->GetItems()->SetText(u"a\r\nb\r\n");
    G->Cells(5, 7)->SetCellType(ctRichEdit);
    G->Cells(5, 7)->SetText(u"rich text");
    G->Cells(10, 7)->GetGraphic()->SetBitmap(&picture);
    G->Cells(11, 1)->SetBackColor(TColor(0xFF00FF));
    G->Cells(12, 1)->SetName(u"Total");
    G->Cells(12, 1)->SetText(u"12.5");
    G->Cells(13, 1)->SetNumberFormat(u"0.00%");
    G->Cells(13, 2)->SetNumberFormat(u"#,##0");
    G->Cells(13, 2)->SetText(u"1234");
    G->Cells(14, 1)->SetTabNextRow(20);
    G->Cells(15, 1)->SetValueType(vtFloat);
    G->Cells(15, 1)->SetText(u"3.14159");
    G->Cells(16, 1)->GetItems()->Clear();
    G->Cells(17, 1)->SetText(u"");
    G->Cells(18, 4)->SetText(u"");
    G->Cells(19, 0)->SetAutoHeight(true);
    G->Cells(19, 0)->SetWordWrap(true);
    G->Cells(19, 0)->SetText(u"a long text that wraps over more than one line of the cell");
    G->Cells(20, 0)->SetCtl3D(true);
    G->Cells(21, 0)->SetFieldName(u"Name");
}

std::vector<TCopyCase> BuiltCases() {
    std::vector<TCopyCase> cases = {
        {"empty grid", [](TCustomRyxGrid* G) {
             G->SetRows(0);
             G->SetCols(0);
         }},
        {"no cells", [](TCustomRyxGrid* G) {
             G->SetRows(3);
             G->SetCols(4);
         }},
        {"one cell", [](TCustomRyxGrid* G) {
             G->SetRows(1);
             G->SetCols(1);
             G->Cells(0, 0)->SetText(u"only");
         }},
        {"one empty cell object", [](TCustomRyxGrid* G) {
             G->SetRows(1);
             G->SetCols(1);
             G->Cells(0, 0);
         }},
        {"plain texts", [](TCustomRyxGrid* G) {
             G->SetRows(50);
             G->SetCols(6);
             for (Integer r = 0; r < 50; ++r)
                 for (Integer c = 0; c < 6; ++c) G->Cells(r, c)->SetText(u"t" + IntToStr(r * 6 + c));
         }},
        {"formulas", Formulas},
        {"formulas moved from where they were typed", [](TCustomRyxGrid* G) {
             Formulas(G);
             G->InsertRow(2, 3, false);
             G->DeleteRow(20);
             G->UpdateFormula(true);
         }},
        {"formula values without a record", [](TCustomRyxGrid* G) {
             G->SetRows(4);
             G->SetCols(2);
             G->Cells(0, 0)->SetText(u"=2+3");
             G->Cells(1, 0)->SetText(u"=\"text\"");
             G->Cells(2, 0)->SetText(u"=0.5");
             G->UpdateFormula(true);
         }},
        {"formulas typed in an update bracket", [](TCustomRyxGrid* G) {
             G->SetOptions(G->GetOptions().Exclude(agoAutoCalFormula));
             G->SetRows(12);
             G->SetCols(3);
             G->BeginUpdate();
             for (Integer r = 0; r < 12; ++r) {
                 G->Cells(r, 0)->SetText(IntToStr(r + 1));
                 G->Cells(r, 1)->SetText(u"=A" + IntToStr(r + 1) + u"+10");
             }
             G->Cells(0, 2)->SetText(u"=B1*0");
             G->EndUpdate();
         }},
        {"formulas a load has not calculated", [](TCustomRyxGrid* G) {
             // Read from a file with automatic calculation off, as the Cell Designer may give them back.
             TRyxGrid typed(nullptr);
             Formulas(&typed);
             typed.Cells(0, 4)->SetText(u"=");
             typed.SetOptions(typed.GetOptions().Exclude(agoAutoCalFormula));
             TMemoryStream s;
             typed.SaveToStream(&s, false, true);
             s.SetPosition(0);
             G->LoadFromStream(&s);
         }},
        {"every kind", EveryKind},
        {"hidden rows and columns", [](TCustomRyxGrid* G) {
             EveryKind(G);
             G->SetRowVisible(3, false);
             G->SetRowVisible(7, false);
             G->SetColWidth(6, 0);
         }},
        {"title and footer rows", [](TCustomRyxGrid* G) {
             EveryKind(G);
             G->SetTitleRows(2);
             G->SetFooterRows(3);
         }},
        {"title and footer rows without the body", [](TCustomRyxGrid* G) {
             EveryKind(G);
             G->SetTitleRows(2);
             G->SetFooterRows(3);
             G->Cells(38, 1)->SetText(u"=A38&C39");
         },
         false},
        {"texts the grid's event gives", [](TCustomRyxGrid* G) {
             G->SetRows(4);
             G->SetCols(3);
             G->Cells(0, 0)->SetText(u"own");
             G->Cells(1, 1)->SetText(u"");
             G->Cells(2, 2)->SetBackColor(TColor(0x123456));
             G->OnGetText = [](TObject*, Integer R, Integer C, WideString& Text) {
                 if (Text.empty() && (R + C) % 2 == 0) Text = u"given" + IntToStr(R);
             };
         }},
        {"an open editor", [](TCustomRyxGrid* G) {
             G->SetRows(4);
             G->SetCols(3);
             for (Integer r = 0; r < 4; ++r) G->Cells(r, 0)->SetText(u"x" + IntToStr(r));
             G->SetRow(1);
             G->SetCol(0);
             G->ShowEditor();
         }},
    };
    return cases;
}

// The grid files of the samples and of the grid-file fuzzer's seeds.
std::vector<std::string> SampleFiles() {
    std::vector<std::string> files;
    const std::filesystem::path samples(TARVEX_SAMPLES_DIR);
    for (const auto& dir : {samples, samples.parent_path() / "fuzz" / "seeds" / "grid_file",
                            samples.parent_path() / "apps"})
        if (std::filesystem::is_directory(dir))
            for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
                if (e.path().extension() == ".tvd") files.push_back(e.path().string());
    return files;
}

class GridCopy : public GridFileTest {
protected:
    std::unique_ptr<TProbeGrid> MakeGrid() {
        auto g = std::make_unique<TProbeGrid>(Form);
        g->SetParent(Form);
        g->SetBounds(400, 0, 300, 200);
        return g;
    }
    // Builds a source with Build, copies it into a fresh grid both ways (kept, given away) and
    // into a grid that had a sheet of its own, and checks each copy against the file's load.
    void CheckCopies(const std::string& Name, const TBuild& Build, bool SaveAllRows) {
        SCOPED_TRACE(Name);
        std::unique_ptr<TProbeGrid> source = MakeGrid();
        Build(source.get());
        const std::string file = Save(source.get(), false, SaveAllRows);
        // The oracle: the source's grid file loaded on one thread.
        std::unique_ptr<TProbeGrid> loaded = MakeGrid();
        {
            const TRestore<unsigned> one(GridFileCellThreads, 1);
            Load(loaded.get(), file);
        }
        const std::string bytes = Save(loaded.get()), asSaved = Save(loaded.get(), false, SaveAllRows);
        const std::vector<std::string> cells = Sheet(loaded.get());
        loaded->UpdateFormula(true);
        const std::vector<std::string> calculated = Sheet(loaded.get());
        for (int way = 0; way < 5; ++way) {
            const bool goes = way == 1, borrows = way >= 3;
            SCOPED_TRACE(way == 0   ? "kept"
                         : way == 1 ? "given away"
                         : way == 2 ? "into a grid with a sheet"
                         : way == 3 ? "lent"
                                    : "lent to a grid with a sheet");
            std::unique_ptr<TProbeGrid> from = MakeGrid();
            Build(from.get());
            std::unique_ptr<TProbeGrid> copy = MakeGrid();
            if (way == 2 || way == 4) {
                EveryKind(copy.get());
                copy->Cells(1, 1)->SetText(u"=B1+1");
            }
            if (borrows) copy->ExchangePart().BorrowFromGrid(from.get(), SaveAllRows);
            else copy->ExchangePart().LoadFromGrid(from.get(), SaveAllRows, goes);
            EXPECT_TRUE(Shown().empty());
            EXPECT_TRUE(SheetIsSound(copy.get()));
            EXPECT_TRUE(SameBytes(Save(copy.get()), bytes));
            EXPECT_TRUE(SameBytes(Save(copy.get(), false, SaveAllRows), asSaved));
            // A sheet the file gives back as it was, the copy gives back too.
            if (asSaved == file) {
                EXPECT_TRUE(SameBytes(Save(copy.get(), false, SaveAllRows), file));
            }
            EXPECT_EQ(Sheet(copy.get()), cells);
            if (!goes) {
                EXPECT_TRUE(SameBytes(Save(from.get(), false, SaveAllRows), file));
            }
            // Each way's copy outlives its source; a lent one keeps copies of what it read.
            from.reset();
            copy->UpdateFormula(true);
            EXPECT_EQ(Sheet(copy.get()), calculated);
        }
        CheckGivenBack(Build, SaveAllRows);
    }
    // A copy the source lent its cells to, given back to the source as the Cell Designer gives
    // its design back on OK, untouched or with its last row's first cell changed: the source
    // comes back as it does from a copy of its own.
    void CheckGivenBack(const TBuild& Build, bool SaveAllRows) {
        for (bool changed : {false, true}) {
            SCOPED_TRACE(changed ? "lent, changed and given back" : "lent and given back");
            std::string bytes[2];
            std::vector<std::string> cells[2];
            for (int lent = 0; lent < 2; ++lent) {
                std::unique_ptr<TProbeGrid> from = MakeGrid();
                Build(from.get());
                std::unique_ptr<TProbeGrid> copy = MakeGrid();
                if (lent) copy->ExchangePart().BorrowFromGrid(from.get(), SaveAllRows);
                else copy->ExchangePart().LoadFromGrid(from.get(), SaveAllRows, false);
                if (changed && copy->GetRows() > 0 && copy->GetCols() > 0)
                    copy->Cells(copy->GetRows() - 1, 0)->SetText(u"changed");
                from->ExchangePart().LoadFromGrid(copy.get(), SaveAllRows, true);
                copy.reset();
                EXPECT_TRUE(Shown().empty());
                EXPECT_TRUE(SheetIsSound(from.get()));
                bytes[lent] = Save(from.get());
                cells[lent] = Sheet(from.get());
            }
            EXPECT_TRUE(SameBytes(bytes[1], bytes[0]));
            EXPECT_EQ(cells[1], cells[0]);
        }
    }
};

}  // namespace

TEST_F(GridCopy, AGridBuiltInCodeCopiesAsItsFileLoads) {
    for (const TCopyCase& c : BuiltCases()) CheckCopies(c.Name, c.Build, c.SaveAllRows);
}

TEST_F(GridCopy, EveryGridFileCopiesAsItLoads) {
    const std::vector<std::string> files = SampleFiles();
    ASSERT_GE(files.size(), 3u);
    for (const std::string& f : files) {
        for (bool saveAll : {true, false}) {
            CheckCopies(f + (saveAll ? "" : " without the body"),
                        [&f](TCustomRyxGrid* G) {
                            try {
                                G->LoadFromFile(Utf8ToWide(f));
                            } catch (const Exception&) {
                                // A damaged seed leaves the sheet its reading got to.
                            }
                            MessageBoxResponder().Clear();
                        },
                        saveAll);
        }
    }
}

// Where this process writes numbers with other separators than a grid file, a file holds its
// number texts in the file's and its reader takes them back in the process's.
TEST_F(GridCopy, UnderOtherNumberSeparatorsAGridCopiesAsItsFileLoads) {
    const TRestore<TFormatSettings> keep(FormatSettings, FormatSettings);
    const struct {
        const char* Name;
        WideChar Point, Group;
    } settings[] = {{"comma", u',', u'.'}, {"comma, blank groups", u',', u' '}};
    for (const auto& s : settings) {
        DecimalSeparator = s.Point;
        ThousandSeparator = s.Group;
        const TBuild figures = [&s](TCustomRyxGrid* G) {
            G->SetRows(6);
            G->SetCols(2);
            const WideString point(1, s.Point), group(1, s.Group);
            G->Cells(0, 0)->SetText(u"1" + group + u"234" + point + u"5");
            G->Cells(1, 0)->SetText(u"12" + point + u"75");
            G->Cells(2, 0)->SetText(u"-0" + point + u"25");
            G->Cells(3, 0)->SetText(u"=A2*2");
            G->Cells(0, 1)->SetText(u"v1.2.3");
            G->Cells(1, 1)->SetText(u"1,5");
            G->Cells(2, 1)->SetText(u"7");
        };
        CheckCopies(s.Name, figures, true);
        CheckCopies(std::string(s.Name) + " without the body", figures, false);
    }
}

namespace {

// Plain texts but for one slot never made, a formula reading none of them, and a formatted cell.
void Ledger(TCustomRyxGrid* G) {
    G->SetRows(40);
    G->SetCols(6);
    for (Integer r = 0; r < 40; ++r)
        for (Integer c = 0; c < 6; ++c)
            if (r != 2 || c != 3) G->Cells(r, c)->SetText(u"r" + IntToStr(r) + u"c" + IntToStr(c));
    G->Cells(0, 5)->SetText(u"=2*21");
    G->Cells(1, 4)->SetBackColor(TColor(0x00FF00));
}

}  // namespace

// The Cell Designer's grid borrows the plain cells of the grid it opens on: those it never reads
// go back on OK as the very cells they were, no copy made either way; a cell it reads becomes
// its own copy, and one it changes comes back changed.
TEST_F(GridCopy, LentCellsNeverReadGoBackAsTheVeryCells) {
    std::unique_ptr<TProbeGrid> from = MakeGrid();
    Ledger(from.get());
    std::vector<TCellInfo*> own;
    for (Integer i = 0; i < from->GetCellCount(); ++i) own.push_back(from->GetCellByIndex(i));
    std::unique_ptr<TProbeGrid> copy = MakeGrid();
    copy->ExchangePart().BorrowFromGrid(from.get(), true);
    EXPECT_EQ(copy->GetCellText(7, 2), u"r7c2");   // read: the copy's own from now on
    EXPECT_NE(copy->PeekCell(7, 2), own[7 * 6 + 2]);
    copy->Cells(9, 3)->SetText(u"changed");
    EXPECT_EQ(from->GetCellText(9, 3), u"r9c3");   // the lender's cell is not the copy's
    from->ExchangePart().LoadFromGrid(copy.get(), true, true);
    copy.reset();
    EXPECT_TRUE(SheetIsSound(from.get()));
    for (Integer i = 0; i < from->GetCellCount(); ++i) {
        const Integer r = i / 6, c = i % 6;
        TCellInfo* cell = from->GetCellByIndex(i);
        if (r == 2 && c == 3) {
            EXPECT_EQ(cell, nullptr);
            continue;
        }
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(cell->GetText(), r == 9 && c == 3   ? WideString(u"changed")
                                   : r == 0 && c == 5 ? WideString(u"=2*21")
                                                      : u"r" + IntToStr(r) + u"c" + IntToStr(c));
        // Past the first rows, which the grid reads itself (its current cell, the formula and
        // the formatted cell with their neighbours), all but the cell read and the one changed.
        if (r >= 2 && !(r == 7 && c == 2) && !(r == 9 && c == 3)) {
            EXPECT_EQ(cell, own[size_t(i)]) << r << ", " << c;
        }
    }
    EXPECT_EQ(from->CellDisplayText(0, 5), u"42");
    EXPECT_EQ(from->PeekCell(1, 4)->GetBackColor(), TColor(0x00FF00));
}

// Whatever the lender does while its cells are lent, or the borrower to its own shape, each
// grid stays whole: a change of the lender's shape has the borrower copy every cell it still
// borrows first, so that it holds the sheet as it was lent, and so does a change of the
// borrower's shape, or the lender going first; the borrower going first leaves the lender as
// it was.
TEST_F(GridCopy, ALoanSurvivesWhateverEitherGridDoes) {
    struct TStep {
        const char* Name;
        std::function<void(std::unique_ptr<TProbeGrid>& From, TCustomRyxGrid* Copy)> Do;
        bool CopyChanges;   // the step changes the borrower, and an eager copy alike
    };
    const TStep steps[] = {
        {"the lender makes a cell where it had none", [](auto& F, auto*) { F->Cells(2, 3)->SetText(u"made"); }, false},
        {"the lender deletes a row", [](auto& F, auto*) { F->DeleteRow(2); }, false},
        {"the lender inserts a column", [](auto& F, auto*) { F->InsertCol(1, 2); }, false},
        {"the lender is cleared", [](auto& F, auto*) { F->Clear(); }, false},
        {"the lender gets another shape", [](auto& F, auto*) { F->SetRows(3); }, false},
        {"the lender goes", [](auto& F, auto*) { F.reset(); }, false},
        {"the lender loads a file", [this](auto& F, auto*) { Load(F.get(), Save(F.get())); }, false},
        {"the borrower deletes a row", [](auto&, auto* C) { C->DeleteRow(4); }, true},
        {"the borrower inserts rows", [](auto&, auto* C) { C->InsertRow(3, 2, false); }, true},
        {"the borrower inserts a column", [](auto&, auto* C) { C->InsertCol(0, 1); }, true},
        {"the borrower is cleared", [](auto&, auto* C) { C->Clear(); }, true},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        std::unique_ptr<TProbeGrid> from = MakeGrid();
        Ledger(from.get());
        const std::string lent = Save(from.get());
        std::unique_ptr<TProbeGrid> eager = MakeGrid(), copy = MakeGrid();
        eager->ExchangePart().LoadFromGrid(from.get(), true, false);
        copy->ExchangePart().BorrowFromGrid(from.get(), true);
        EXPECT_EQ(copy->GetCellText(3, 3), u"r3c3");
        step.Do(from, copy.get());
        if (step.CopyChanges) step.Do(from, eager.get());
        EXPECT_TRUE(SheetIsSound(copy.get()));
        EXPECT_EQ(Sheet(copy.get()), Sheet(eager.get()));
        EXPECT_TRUE(SameBytes(Save(copy.get()), Save(eager.get())));
        if (from) {
            EXPECT_TRUE(SheetIsSound(from.get()));
            if (step.CopyChanges) {
                EXPECT_TRUE(SameBytes(Save(from.get()), lent));
            }
        }
        // Either order of going: the copy first, as a design cancelled.
        copy.reset();
        if (from && from->GetRows() > 0) {
            from->Cells(0, 0)->SetText(u"after");
            EXPECT_EQ(from->GetCellText(0, 0), u"after");
            if (step.CopyChanges) {
                EXPECT_EQ(from->GetCellText(39, 1), u"r39c1");
            }
        }
    }
}

// The lender's own cells changed in place while lent are read by the borrower as they are then:
// a text, and a plain cell made a formula, which the borrower copies whole and calculates.
TEST_F(GridCopy, ALentCellChangedInPlaceIsReadAsItIsThen) {
    std::unique_ptr<TProbeGrid> from = MakeGrid();
    Ledger(from.get());
    std::unique_ptr<TProbeGrid> copy = MakeGrid();
    copy->ExchangePart().BorrowFromGrid(from.get(), true);
    from->PeekCell(5, 1)->SetText(u"typed meanwhile");
    from->PeekCell(6, 1)->SetText(u"=20+1");
    EXPECT_EQ(copy->GetCellText(5, 1), u"typed meanwhile");
    EXPECT_EQ(copy->PeekCell(6, 1)->GetText(), u"=20+1");
    copy->UpdateFormula(true);
    EXPECT_EQ(copy->CellDisplayText(6, 1), u"21");
    EXPECT_TRUE(SheetIsSound(copy.get()));
    from.reset();
    EXPECT_EQ(copy->GetCellText(39, 5), u"r39c5");
}

// Random changes on either side of a loan, the copy given back and lent again, either grid going
// first: both sheets stay sound at every step, and the sanitizers find no cell used after it went.
TEST_F(GridCopy, RandomChangesOnEitherSideOfALoanKeepBothSheetsSound) {
    std::mt19937 rng(12345);
    auto row = [&rng](TCustomRyxGrid* G) { return G->GetRows() > 0 ? Integer(rng() % unsigned(G->GetRows())) : 0; };
    auto col = [&rng](TCustomRyxGrid* G) { return G->GetCols() > 0 ? Integer(rng() % unsigned(G->GetCols())) : 0; };
    using TGrids = std::unique_ptr<TProbeGrid>;
    // Each step does nothing where it cannot apply; the lender's are skipped once it has gone.
    const std::vector<std::function<void(TGrids& From, TGrids& Copy)>> lenderSteps = {
        [&](TGrids& F, TGrids&) { if (F->GetRows() > 1) F->DeleteRow(row(F.get())); },
        [&](TGrids& F, TGrids&) { if (F->GetRows() > 0) F->InsertRow(row(F.get()), 1, false); },
        [&](TGrids& F, TGrids&) { if (F->GetCols() > 0) F->InsertCol(col(F.get()), 1); },
        [&](TGrids& F, TGrids&) {
            if (TCellInfo* c = F->PeekCell(row(F.get()), col(F.get()))) c->SetText(rng() % 2 ? u"=2*3" : u"x");
        },
        [&](TGrids& F, TGrids&) { if (F->GetRows() > 0) F->Cells(row(F.get()), col(F.get()))->SetText(u"new"); },
        [&](TGrids& F, TGrids&) { if (rng() % 4 == 0) F.reset(); },
        [&](TGrids& F, TGrids&) { if (rng() % 5 == 0) F->Clear(); },
        [&](TGrids& F, TGrids& C) {
            if (C->GetRows() == 0 || rng() % 3) return;
            F->ExchangePart().LoadFromGrid(C.get(), true, true);   // OK
            C = MakeGrid();
            C->ExchangePart().BorrowFromGrid(F.get(), true);
        },
    };
    const std::vector<std::function<void(TGrids& Copy)>> borrowerSteps = {
        [&](TGrids& C) { if (C->GetRows() > 0) (void)C->GetCellText(row(C.get()), col(C.get())); },
        [&](TGrids& C) { if (C->GetRows() > 0) C->Cells(row(C.get()), col(C.get()))->SetText(u"c"); },
        [&](TGrids& C) { if (C->GetRows() > 0) C->Cells(row(C.get()), col(C.get()))->SetBackColor(TColor(0xFF)); },
        [&](TGrids& C) { if (C->GetRows() > 1) C->DeleteRow(row(C.get())); },
        [&](TGrids& C) { if (C->GetRows() > 0) C->InsertRow(row(C.get()), 2, true); },
        [&](TGrids& C) { (void)Save(C.get()); },
    };
    for (int round = 0; round < 80; ++round) {
        TGrids from = MakeGrid();
        const Integer rows = 5 + Integer(rng() % 20), cols = 2 + Integer(rng() % 6);
        from->SetRows(rows);
        from->SetCols(cols);
        for (Integer r = 0; r < rows; ++r)
            for (Integer c = 0; c < cols; ++c)
                if (rng() % 4) from->Cells(r, c)->SetText(u"v" + IntToStr(r) + u"_" + IntToStr(c));
        if (rng() % 3 == 0) from->Cells(0, 0)->SetText(u"=1+2");
        if (rng() % 3 == 0) from->MergeCells(1, 0, 2, 1);
        TGrids copy = MakeGrid();
        copy->ExchangePart().BorrowFromGrid(from.get(), true);
        for (int step = 0; step < 12; ++step) {
            const size_t k = rng() % (lenderSteps.size() + borrowerSteps.size());
            if (k >= lenderSteps.size()) borrowerSteps[k - lenderSteps.size()](copy);
            else if (from) lenderSteps[k](from, copy);
            ASSERT_TRUE(SheetIsSound(copy.get())) << "round " << round << ", step " << step << ", " << k;
            if (from) {
                ASSERT_TRUE(SheetIsSound(from.get())) << "round " << round << ", step " << step << ", " << k;
            }
        }
        if (rng() % 2) copy.reset();   // as a design cancelled, before its grid goes
    }
}

// A grid bound to a dataset with records keeps its body rows there: the copy takes the title
// and footer rows, as the Cell Designer does.
class BoundGridCopy : public BoundGridTest {};

TEST_F(BoundGridCopy, ABoundGridCopiesItsTitleAndFooterRowsAsItsFileLoads) {
    Ledger();
    Cell(4, 0)->SetText(u"=B5&\"!\"");
    Open();
    std::string file;
    {
        TMemoryStream s;
        Grid->SaveToStream(&s, false, false);
        file.assign(static_cast<const char*>(s.GetMemory()), size_t(s.GetSize()));
    }
    auto fresh = [this] {
        auto g = std::make_unique<TProbeGrid>(Form);
        g->SetParent(Form);
        return g;
    };
    std::unique_ptr<TProbeGrid> loaded = fresh();
    {
        const TRestore<unsigned> one(GridFileCellThreads, 1);
        TMemoryStream s;
        s.WriteBuffer(file.data(), Integer(file.size()));
        s.SetPosition(0);
        loaded->LoadFromStream(&s);
    }
    for (bool goes : {false, true}) {
        SCOPED_TRACE(goes);
        std::unique_ptr<TProbeGrid> copy = fresh();
        copy->ExchangePart().LoadFromGrid(Grid, false, false);
        std::unique_ptr<TProbeGrid> back = fresh();
        back->ExchangePart().LoadFromGrid(copy.get(), true, goes);
        for (TCustomRyxGrid* g : {static_cast<TCustomRyxGrid*>(copy.get()), static_cast<TCustomRyxGrid*>(back.get())}) {
            TMemoryStream a, b;
            g->SaveToStream(&a, false, true);
            loaded->SaveToStream(&b, false, true);
            EXPECT_EQ(std::string(static_cast<const char*>(a.GetMemory()), size_t(a.GetSize())),
                      std::string(static_cast<const char*>(b.GetMemory()), size_t(b.GetSize())));
            EXPECT_EQ(Sheet(g), Sheet(loaded.get()));
        }
    }
}
