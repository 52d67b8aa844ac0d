// A cell's own font: what GetFont gives stays the cell's for as long as the cell lives, and a
// change through it reaches that cell alone, however many cells have the same look.
#include "grid/GridPaintFixture.h"

#include <string>

#include "cells/CellParts.h"
#include "platform/vcl/Graphics.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

struct TFontChange {
    const char* What;
    void (*Change)(TFont&);
    bool (*Shows)(const TFont&);
};

const TFontChange kChanges[] = {
    {"name", [](TFont& F) { F.SetName(u"Tahoma"); }, [](const TFont& F) { return F.GetName() == u"Tahoma"; }},
    {"size", [](TFont& F) { F.SetSize(19); }, [](const TFont& F) { return F.GetSize() == 19; }},
    {"height", [](TFont& F) { F.SetHeight(-21); }, [](const TFont& F) { return F.GetHeight() == -21; }},
    {"style", [](TFont& F) { F.SetStyle({fsUnderline}); },
     [](const TFont& F) { return F.GetStyle() == TFontStyles{fsUnderline}; }},
    {"colour", [](TFont& F) { F.SetColor(clBlue); }, [](const TFont& F) { return F.GetColor() == clBlue; }},
    {"charset", [](TFont& F) { F.SetCharset(GB2312_CHARSET); },
     [](const TFont& F) { return F.GetCharset() == GB2312_CHARSET; }},
    {"pitch", [](TFont& F) { F.SetPitch(fpFixed); }, [](const TFont& F) { return F.GetPitch() == fpFixed; }},
};

// The look the designer's format strip gives: one property after another through GetFont.
void Format(TCellInfo* Cell) {
    TFont* f = Cell->GetFont();
    f->SetName(u"Arial");
    f->SetSize(12);
    f->SetStyle({fsBold});
    f->SetColor(clRed);
}

}  // namespace

// Each cell of one look keeps a font of its own: a change through one cell's font, kept in a
// variable, shows in that cell alone and repaints it alone, also once the cell has other parts
// or was handed the grid's shared font of that look.
TEST_F(GridPaintTest, AChangeThroughOneCellsFontLeavesItsNeighboursAlone) {
    FillCells(4, 4);
    TFont like;
    like.Assign(Grid->GetFont());
    like.SetName(u"Arial");
    like.SetSize(12);
    like.SetStyle({fsBold});
    like.SetColor(clRed);
    TFont* shared = Grid->SharedFont(&like);
    enum TAfter { aNothing, aOtherParts, aSharedFont };
    for (const TAfter after : {aNothing, aOtherParts, aSharedFont})
        for (const TFontChange& c : kChanges) {
            SCOPED_TRACE(std::string(c.What) + " after " + std::to_string(after));
            TCellInfo* cell = Grid->Cells(1, 1);
            TCellInfo* next = Grid->Cells(1, 2);
            TCellInfo* below = Grid->Cells(2, 1);
            for (TCellInfo* x : {cell, next, below}) Format(x);
            TFont* font = cell->GetFont();
            if (after == aOtherParts) cell->GetItems()->Add(u"one");
            if (after == aSharedFont) {
                next->ShareFont(shared);
                cell->ShareFont(shared);
            }
            EXPECT_EQ(cell->GetFont(), font);
            EXPECT_EQ(font->GetName(), u"Arial");
            EXPECT_EQ(font->GetColor(), clRed);
            Grid->Clear();
            c.Change(*font);
            EXPECT_EQ(cell->GetFont(), font);
            EXPECT_TRUE(c.Shows(*cell->ShownFont()));
            for (TCellInfo* x : {next, below}) {
                EXPECT_FALSE(c.Shows(*x->ShownFont()));
                EXPECT_EQ(x->ShownFont()->GetName(), u"Arial");
                EXPECT_EQ(x->ShownFont()->GetSize(), 12);
                EXPECT_EQ(x->ShownFont()->GetColor(), clRed);
            }
            EXPECT_FALSE(c.Shows(*shared));
            EXPECT_EQ(Grid->DrawnAt(1, 1), 1);
            EXPECT_EQ(Grid->DrawnAt(1, 2), 0);
            EXPECT_EQ(Grid->DrawnAt(2, 1), 0);
            // Back to the common look for the next case.
            font->Assign(&like);
            if (after == aOtherParts) cell->GetItems()->Clear();
        }
}

// A cell's own font and the handle its look draws with go with the cell; the cells left keep
// theirs.
TEST_F(GridPaintTest, ACellsFontGoesWithTheCell) {
    FillCells(3, 3);
    for (Integer r = 0; r < 3; ++r) Format(Grid->Cells(r, 0));
    Grid->Cells(2, 0)->GetFont()->SetName(u"Tahoma");
    const HFONT tahoma = Grid->Cells(2, 0)->GetFont()->GetHandle();
    const HFONT arial = Grid->Cells(0, 0)->GetFont()->GetHandle();
    EXPECT_EQ(Grid->Cells(1, 0)->GetFont()->GetHandle(), arial);
    // A paint leaves the canvas with a look of the cells it drew last.
    Grid->DeleteRow(2);
    Repaint();
    EXPECT_EQ(GetObjectType(tahoma), DWORD(0));
    Grid->DeleteRow(0);
    Repaint();
    EXPECT_EQ(GetObjectType(arial), DWORD(OBJ_FONT));
    EXPECT_EQ(Grid->Cells(0, 0)->ShownFont()->GetName(), u"Arial");
    EXPECT_EQ(Grid->Cells(0, 0)->ShownFont()->GetHandle(), arial);
    Repaint();
    EXPECT_EQ(Grid->DrawnAt(0, 0), 1);
}

// A cell whose only attribute is a font, its own or a shared one, is no bare cell: it is
// written out and copied with that font, not as one that answers its column.
TEST_F(GridPaintTest, ACellWithOnlyAFontIsNotBare) {
    FillCells(2, 2);
    TFont like;
    like.Assign(Grid->GetFont());
    like.SetStyle({fsItalic});
    struct TCase {
        const char* What;
        void (*Format)(TCellInfo*, TFont*);
    };
    const TCase cases[] = {
        {"own", [](TCellInfo* C, TFont*) { C->GetFont()->SetStyle({fsItalic}); }},
        {"shared", [](TCellInfo* C, TFont* Shared) { C->ShareFont(Shared); }},
    };
    for (Integer i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].What);
        TCellInfo* cell = Grid->Cells(1, i);
        EXPECT_TRUE(cell->IsBare());
        cases[i].Format(cell, Grid->SharedFont(&like));
        EXPECT_FALSE(cell->IsBare());
        Grid->Cells(0, i)->Assign(cell);
        EXPECT_TRUE(Grid->Cells(0, i)->ShownFont()->GetStyle().Contains(fsItalic));
    }
}
