// Formula cells filled, moved and copied answer every reader of a cell's text as they always
// did, whether their texts are kept once for many cells or by each cell alone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SpreadsheetFixture.h"
#include "cells/CellInfo.h"
#include "cells/CellReference.h"
#include "grid/ProbeGrid.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Streams.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

WideString W(const std::string& S) { return Utf8ToWide(S); }

// Column A holds 1 to 10, B a running sum of ten times A, C the sum of A and B. Every B and C
// formula but the first differs from the one above only by its references.
void Fill(TCustomRyxGrid* G) {
    // Ten rows and three columns get filled; the rest stays empty so that the pastes at row 12,
    // column 3 land on free cells.
    G->SetRows(16);
    G->SetCols(6);
    G->BeginUpdate();
    for (Integer r = 0; r < 10; ++r) {
        const std::string n = std::to_string(r + 1), p = std::to_string(r);
        G->Cells(r, 0)->SetText(W(n));
        // The first row gets no running sum: it has no row above, and p would be 0. Row index 5
        // gets =A5*10+B5, worth 10 * (1+2+3+4+5) = 150, the empty B1 adding nothing.
        if (r) G->Cells(r, 1)->SetText(W("=A" + p + "*10+B" + p));
        G->Cells(r, 2)->SetText(W("=SUM(A" + n + ":B" + n + ")"));
    }
    G->EndUpdate();
}

// What one cell must answer after the scenario's change. Row and Col count from 0 while formulas
// count rows from 1, so {5, 1} is the cell a formula calls B6.
struct TAnswer {
    Integer Row, Col;
    const char16_t* Text;
    const char16_t* Display;
};

// An empty Change means the filled grid is taken as it is; Built tests for that, since calling an
// empty std::function throws.
struct TScenario {
    const char* Name;
    std::function<void(TCustomRyxGrid*)> Change;
    std::vector<TAnswer> Cells;
};

class FormulaTextReaders : public SpreadsheetTest {
protected:
    TProbeGrid* NewGrid() {
        auto* g = new TProbeGrid(Form);
        g->SetParent(Form);
        headless::Pump();
        return g;
    }
    TProbeGrid* Built(const TScenario& S) {
        TProbeGrid* g = NewGrid();
        Fill(g);
        if (S.Change) S.Change(g);
        return g;
    }
};

}  // namespace

TEST_F(FormulaTextReaders, EveryReaderAnswersTheFormulaAsWritten) {
    // The expected values follow from Fill. Deleting the first row removes A1 and B1, which B2
    // read, so #REF! runs down the chain of sums though later texts still name ordinary cells.
    // Moving row index 3 to 8 takes =A3*10+B3 along, worth 10 * (1+2+3) = 60; the row below closes
    // up to index 3, and its references to row 4 become A9 and B9, worth 100.
    const TScenario scenarios[] = {
        {"filled", nullptr, {{5, 1, u"=A5*10+B5", u"150"}, {5, 2, u"=SUM(A6:B6)", u"156"}, {9, 1, u"=A9*10+B9", u"450"}}},
        {"rows inserted above",
         [](TCustomRyxGrid* G) { G->InsertRow(0, 2, false); },
         {{7, 1, u"=A7*10+B7", u"150"}, {7, 2, u"=SUM(A8:B8)", u"156"}}},
        {"column inserted before",
         [](TCustomRyxGrid* G) { G->InsertCol(0, 1); },
         {{5, 2, u"=B5*10+C5", u"150"}, {5, 3, u"=SUM(B6:C6)", u"156"}}},
        {"row deleted above",
         [](TCustomRyxGrid* G) { G->DeleteRow(0); },
         {{4, 1, u"=A4*10+B4", u"#REF!"}, {4, 2, u"=SUM(A5:B5)", u"#REF!"}}},
        {"row moved",
         [](TCustomRyxGrid* G) { G->MoveRow(3, 1, 8); },
         {{8, 1, u"=A3*10+B3", u"60"}, {3, 1, u"=A9*10+B9", u"100"}, {8, 2, u"=SUM(A9:B9)", u"64"}}},
        {"copied and pasted",
         [](TCustomRyxGrid* G) {
             // A copy keeps its references as written, so the block from rows 4 and 5 shows the
             // same 100 and 156 at its new place.
             G->SelectCells(4, 1, 5, 2);
             G->CopyToClipBoard();
             G->SetFocusCell(12, 3);
             G->PasteFromClipBoard(false);
         },
         {{12, 3, u"=A4*10+B4", u"100"}, {13, 4, u"=SUM(A6:B6)", u"156"}, {5, 1, u"=A5*10+B5", u"150"}}},
        {"cut and pasted",
         [](TCustomRyxGrid* G) {
             // The cut empties B6, and the pasted =SUM(A6:B6) still points there, so it drops from
             // 156 to A6 alone, 6.
             G->SelectCells(5, 1, 5, 2);
             G->CutToClipBoard();
             G->SetFocusCell(12, 3);
             G->PasteFromClipBoard(false);
         },
         {{12, 3, u"=A5*10+B5", u"150"}, {12, 4, u"=SUM(A6:B6)", u"6"}}},
        {"typed over and back",
         [](TCustomRyxGrid* G) {
             // The cell loses its formula and gets an equal one back; the cell below, which reads
             // it, must come to 6*10+150 = 210 again.
             G->Cells(5, 1)->SetText(u"plain");
             G->Cells(5, 1)->SetText(u"=A5*10+B5");
         },
         {{5, 1, u"=A5*10+B5", u"150"}, {6, 1, u"=A6*10+B6", u"210"}}},
    };
    using TReader = std::function<WideString(TCustomRyxGrid*, const TAnswer&)>;
    const struct {
        const char* Name;
        TReader Read;
    } readers[] = {
        {"GetText", [](TCustomRyxGrid* G, const TAnswer& A) { return G->Cells(A.Row, A.Col)->GetText(); }},
        {"PeekText",
         [](TCustomRyxGrid* G, const TAnswer& A) {
             // A null pointer becomes a marker text, so it fails the comparison instead of being
             // dereferenced.
             const WideString* t = G->Cells(A.Row, A.Col)->PeekText();
             return t ? *t : WideString(u"<nil>");
         }},
        {"GetCellText", [](TCustomRyxGrid* G, const TAnswer& A) { return G->GetCellText(A.Row, A.Col); }},
        {"grid file",
         [this](TCustomRyxGrid* G, const TAnswer& A) {
             TMemoryStream s;
             G->SaveToStream(&s, false, true);
             s.SetPosition(0);
             TProbeGrid* back = NewGrid();
             back->LoadFromStream(&s);
             return back->Cells(A.Row, A.Col)->GetText();
         }},
        {"cells block",
         [this](TCustomRyxGrid* G, const TAnswer& A) {
             // The focus picks the cell to copy. The second grid gets the same size and focus, so
             // the text can be looked up at the same address.
             G->SetFocusCell(A.Row, A.Col);
             G->CopyToClipBoard();
             TProbeGrid* other = NewGrid();
             other->SetRows(G->GetRows());
             other->SetCols(G->GetCols());
             other->SetFocusCell(A.Row, A.Col);
             other->PasteFromClipBoard(false);
             return other->Cells(A.Row, A.Col)->GetText();
         }},
        {"cell record",
         [this](TCustomRyxGrid* G, const TAnswer& A) {
             TMemoryStream s;
             // A single cell's record goes into a grid of the same shape, at the same address.
             G->Cells(A.Row, A.Col)->SaveToStream(&s);
             s.SetPosition(0);
             TProbeGrid* other = NewGrid();
             other->SetRows(G->GetRows());
             other->SetCols(G->GetCols());
             other->Cells(A.Row, A.Col)->LoadFromStream(&s, false);
             return other->Cells(A.Row, A.Col)->GetText();
         }},
        {"workbook",
         [this](TCustomRyxGrid* G, const TAnswer& A) {
             const std::string file = File("readers.xlsx");
             // The file name is the same for each answer, so the dump is taken right after its own
             // export.
             if (!G->ExportToExcel(Utf8ToWide(file), nullptr)) return WideString(u"<not exported>");
             auto m = Dump(file);
             return W(m["Sheet1!" + WideToUtf8(CellLabel(A.Row, A.Col)) + ".value"]);
         }},
    };
    auto saved = [](TCustomRyxGrid* G) {
        TMemoryStream s;
        G->SaveToStream(&s, false, true);
        // The size is passed because the stream is binary: a zero byte would otherwise end the
        // string early.
        return std::string(static_cast<const char*>(s.GetMemory()), size_t(s.GetSize()));
    };
    for (const TScenario& s : scenarios) {
        SCOPED_TRACE(s.Name);
        {
            // The grid file is the same whether the cells share their texts or not.
            TProbeGrid* g = Built(s);
            const std::string shared = saved(g);
            // Peeking at each existing cell is all that happens between the two saves, so a
            // difference in bytes can only come from that. Slots without a cell give null and are
            // skipped.
            for (Integer i = 0, n = g->GetCellCount(); i < n; ++i)
                if (TCellInfo* c = g->GetCellByIndex(i)) c->PeekText();
            EXPECT_EQ(saved(g), shared);
            delete g;
        }
        for (const auto& reader : readers) {
            SCOPED_TRACE(reader.Name);
            // Each reader meets the cells as the scenario left them, not as another reader did.
            TProbeGrid* g = Built(s);
            for (const TAnswer& a : s.Cells) {
                SCOPED_TRACE(WideToUtf8(CellLabel(a.Row, a.Col)));
                // The reader goes first; the two checks after it show whether reading changed the
                // cell's text or its displayed value.
                EXPECT_EQ(reader.Read(g, a), a.Text);
                EXPECT_EQ(g->Cells(a.Row, a.Col)->GetText(), a.Text);
                EXPECT_EQ(g->Cells(a.Row, a.Col)->GetDisplayText(), a.Display);
            }
            delete g;
        }
    }
}
