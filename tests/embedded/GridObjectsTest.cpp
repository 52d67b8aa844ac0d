/*
 * Places pictures, charts and plain child controls over the cells of a grid on a headless form,
 * then scrolls, drags, saves, reloads and deletes them. Each test starts from the fixture's form
 * and grid, where the form owns the grid and the grid owns the OLE containers put into it. Results
 * are read back through the grid's lists and compared with AnchorRect, the rectangle the grid
 * currently gives for a cell. Input goes through simulated mouse and key messages, and a pump lets
 * the windows catch up before positions are checked. Message boxes land in a shared responder,
 * which has to be emptied before its entries are counted.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "cells/ObjList.h"
#include "embedded/ChartStream.h"
#include "embedded/PlacedObjects.h"
#include "embedded/RyxChart.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Headless.h"
#include "platform/ole/OleTestUtil.h"
#include "platform/gdi/ImageCodecs.h"
#include "platform/rtl/Streams.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Paint.h"
#include "platform/user/VirtualKeys.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/StdCtrls.h"

namespace tarvex::test {
namespace {

WideString PictureFile(const std::string& Name, TColor Color) {
    return oletest::SolidBmpScratchFile(Name, 16, 16, Color);
}

class GridObjectsTest : public ::testing::Test {
protected:
    // The responder is reached through a free function and outlives a single test, so it is
    // cleared first; otherwise a message from an earlier test would spoil the counts taken here.
    void SetUp() override {
        MessageBoxResponder().Clear();
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 800, 600);
        Grid = MakeGrid(Form);
        Form->Show();
        headless::Pump();
    }
    // Freeing the form also frees the grid it owns. Grid itself is not touched, so a test may
    // delete the grid early without a second delete here.
    void TearDown() override {
        delete Form;
        headless::Pump();
    }
    // The form is both owner and parent, so extra grids made by a test need no cleanup of their
    // own. Sixty rows leave room to scroll within the 500 pixels of height.
    static TRyxGrid* MakeGrid(TForm* F) {
        auto* g = new TRyxGrid(F);
        g->SetParent(F);
        g->SetBounds(0, 0, 700, 500);
        g->SetRows(60);
        g->SetCols(10);
        return g;
    }
    // Returns null when the grid refuses the name, and loads the picture just when a container was
    // made. Tests that go on to use the result should check it first.
    TRyxOleContainer* Picture(Integer Row, Integer Col, const WideString& Name, TColor Color = 0x0000FF) {
        TRyxOleContainer* ole = Grid->InsertOleObject(Row, Col, Name, false);
        if (ole) ole->CreateObjectFromFile(PictureFile("p.bmp", Color), false);
        return ole;
    }
    TForm* Form = nullptr;
    TRyxGrid* Grid = nullptr;
};

TEST_F(GridObjectsTest, AnObjectSitsAtItsCellAndTravelsWithTheScroll) {
    TRyxOleContainer* ole = Picture(20, 2, u"Pic");
    ASSERT_NE(ole, nullptr);
    EXPECT_EQ(Grid->GetOleObjectCount(), 1);
    const TRect cell = Grid->AnchorRect(20, 2);
    EXPECT_EQ(ole->GetLeft(), cell.Left);
    EXPECT_EQ(ole->GetTop(), cell.Top);
    Grid->SetTopRow(10);
    headless::Pump();
    // AnchorRect follows the scroll position, so the rectangle has to be asked for again; cell
    // still holds the place from before the scroll.
    const TRect moved = Grid->AnchorRect(20, 2);
    // Without this check the next one would also pass on a grid that had not scrolled at all.
    EXPECT_NE(moved.Top, cell.Top);
    EXPECT_EQ(ole->GetTop(), moved.Top);
    // Scrolling changes pixels, not the anchor: the object still belongs to row 20.
    EXPECT_EQ(ole->Anchor().Row, 20);
    EXPECT_EQ(Grid->GetOleObject(u"pic"), ole);   // names ignore case
}

TEST_F(GridObjectsTest, ANameInUseIsRefusedWithTheMessage) {
    ASSERT_NE(Picture(1, 1, u"Same"), nullptr);
    EXPECT_EQ(Grid->InsertOleObject(2, 2, u"Same", false), nullptr);
    // A fatal check, because the next line reads the first message and must not index an empty
    // list.
    ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
    EXPECT_NE(MessageBoxResponder().Shown()[0].Text.find(u"Same"), WideString::npos);
    EXPECT_EQ(Grid->GetOleObjectCount(), 1);
    EXPECT_NE(Grid->InsertOleObject(3, 3, u"", false), nullptr);   // unnamed: always accepted
    EXPECT_NE(Grid->InsertOleObject(4, 3, u"", false), nullptr);
}

TEST_F(GridObjectsTest, ACancelledDialogCreatesNothing) {
    // The last argument asks for the dialog. Nothing here accepts it, so the insert has to return
    // null and leave no half-made container in the list.
    EXPECT_EQ(Grid->InsertOleObject(1, 1, u"X", true), nullptr);
    EXPECT_EQ(Grid->GetOleObjectCount(), 0);
}

TEST_F(GridObjectsTest, ASavedGridWithObjectsReloadsTheSame) {
    TRyxOleContainer* a = Picture(2, 1, u"First", 0x0000FF);
    TRyxOleContainer* b = Picture(5, 3, u"Second", 0x00FF00);
    b->SetFixPosSize(true);
    // Passing the object's own left and top changes just the size. The object is already marked
    // fixed, which therefore does not stop code from resizing it.
    b->SetBounds(b->GetLeft(), b->GetTop(), 90, 70);
    (void)a;
    TMemoryStream s;
    Grid->SaveToStream(&s, true, false);

    auto* other = MakeGrid(Form);
    // Saving leaves the stream at its end, so it must be rewound before the load can read
    // anything.
    s.SetPosition(0);
    other->LoadFromStream(&s);
    ASSERT_EQ(other->GetOleObjectCount(), 2);
    // Both grids sit on one form and both hold an object called Second. That works because the
    // names are kept per owner, and each grid owns its own objects.
    TRyxOleContainer* b2 = other->GetOleObject(u"Second");
    ASSERT_NE(b2, nullptr);
    // The list order survives the round trip: Second was inserted after First, so it comes back at
    // index 1.
    EXPECT_EQ(other->FindOleObject(b2), 1);
    EXPECT_EQ(b2->Anchor().Row, 5);
    EXPECT_EQ(b2->Anchor().Col, 3);
    EXPECT_TRUE(b2->GetFixPosSize());
    EXPECT_EQ(b2->GetWidth(), 90);
    EXPECT_EQ(b2->GetHeight(), 70);
    EXPECT_EQ(b2->GetOleClassName(), u"Tarvex.Picture");
    TMemoryStream again;
    // Saving the loaded grid and reading it a third time shows that a load leaves objects that can
    // themselves be saved.
    other->SaveToStream(&again, true, false);
    auto* third = MakeGrid(Form);
    again.SetPosition(0);
    third->LoadFromStream(&again);
    EXPECT_EQ(third->GetOleObjectCount(), 2);
}

TEST_F(GridObjectsTest, AnObjectWhoseNameIsInUseLoadsUnnamedAndSilently) {
    ASSERT_NE(Picture(2, 1, u"Seal"), nullptr);
    TMemoryStream s;
    // Saved before the edit takes the name, so the stream still carries Seal and the clash arises
    // during the load.
    Grid->SaveToStream(&s, true, false);
    // The form already has a component of that name: the object still comes, unnamed, and no
    // message interrupts the read.
    auto* taken = new TEdit(Form);
    taken->SetName(u"Seal");
    auto* other = MakeGrid(Form);
    MessageBoxResponder().Clear();
    s.SetPosition(0);
    other->LoadFromStream(&s);
    EXPECT_TRUE(MessageBoxResponder().Shown().empty());
    ASSERT_EQ(other->GetOleObjectCount(), 1);
    // Looked up by index, since the object has lost the name it could have been found by. Anchor
    // and class must still have come through.
    EXPECT_EQ(other->GetOleObject(0)->GetName(), u"");
    EXPECT_EQ(other->GetOleObject(0)->Anchor().Row, 2);
    EXPECT_EQ(other->GetOleObject(0)->GetOleClassName(), u"Tarvex.Picture");
}

TEST_F(GridObjectsTest, AChildControlBecomesAUserControlAndLeavesWhenFreed) {
    auto* edit = new TEdit(Form);
    edit->SetBounds(50, 40, 80, 20);
    // Setting the parent is enough to enter the list; no insert call is made. The form stays the
    // owner.
    edit->SetParent(Grid);
    ASSERT_EQ(Grid->GetUserControlCount(), 1);
    EXPECT_EQ(Grid->GetUserControl(0), edit);
    EXPECT_FALSE(Grid->FindUserControl(edit) < 0);
    delete edit;
    EXPECT_EQ(Grid->GetUserControlCount(), 0);
    // An index past the end answers null, here index 0 of a list that has just become empty.
    EXPECT_EQ(Grid->GetUserControl(0), nullptr);
}

TEST_F(GridObjectsTest, ARemovedUserControlStaysButNoLongerMoves) {
    auto* edit = new TEdit(Form);
    Grid->InsertUserControl(edit, 10, 1, false);
    ASSERT_EQ(Grid->GetUserControlCount(), 1);
    EXPECT_EQ(edit->GetTop(), Grid->AnchorRect(10, 1).Top);
    // Removing takes the control off the list but neither frees it nor changes its parent. What it
    // loses is the tie to row 10, so the scroll below must leave its top alone.
    Grid->RemoveUserControl(edit);
    EXPECT_EQ(edit->GetParent(), Grid);
    const int top = edit->GetTop();
    Grid->SetTopRow(5);
    EXPECT_EQ(edit->GetTop(), top);
}

TEST_F(GridObjectsTest, EmptyListsAnswerNothing) {
    EXPECT_EQ(Grid->ActivedOleObject(), nullptr);
    EXPECT_EQ(Grid->ActivedOleObject2(), -1);
    EXPECT_EQ(Grid->ActivedUserControl2(), -1);
    EXPECT_EQ(Grid->GetOleObject(3), nullptr);
    // These two calls have no result to compare; the test passes if a bad index and an update with
    // nothing placed do no harm.
    Grid->DeleteOleObject(5);
    Grid->UpdateOle();
}

TEST_F(GridObjectsTest, CtrlDragMovesAndReanchorsEscPutsItBack) {
    TRyxOleContainer* ole = Picture(3, 1, u"Drag");
    ASSERT_NE(ole, nullptr);
    // The size fixes where the later presses fall: (40, 40) is inside the object, while x = 99 is
    // the last column of a width of 100, on its right border.
    ole->SetBounds(ole->GetLeft(), ole->GetTop(), 100, 80);
    headless::Pump();
    const TPoint start = Point(ole->GetLeft(), ole->GetTop());
    const TRect target = Grid->AnchorRect(8, 4);
    // Aims the object's top left corner 7 right and 3 below the corner of cell (8, 4). The anchor
    // must then hold row 8, column 4 and the offsets 7 and 3.
    const TPoint to = Point(target.Left + 7, target.Top + 3);
    headless::MouseDown(ole->GetHandle(), Point(40, 40), imbLeft, headless::kmCtrl);
    // The press was given in the object's coordinates, the move in the grid's. Adding the grip
    // point of 40 to both axes makes the corner, not the pointer, land on the target.
    headless::MouseMove(Grid->GetHandle(), Point(to.X + 40, to.Y + 40));
    headless::MouseUp(Grid->GetHandle(), Point(to.X + 40, to.Y + 40), imbLeft, headless::kmCtrl);
    headless::Pump();
    EXPECT_EQ(ole->GetLeft(), to.X);
    EXPECT_EQ(ole->GetTop(), to.Y);
    EXPECT_EQ(ole->Anchor().Row, 8);
    EXPECT_EQ(ole->Anchor().Col, 4);
    EXPECT_EQ(ole->Anchor().X, 7);
    EXPECT_EQ(ole->Anchor().Y, 3);

    // A border drag sizes; Esc during it puts the object back.
    headless::MouseDown(ole->GetHandle(), Point(99, 40));
    // The pointer went down at to.X + 99 in grid coordinates and moves to to.X + 149, so the right
    // edge travels 50 pixels and the width grows from 100 to 150.
    headless::MouseMove(Grid->GetHandle(), Point(to.X + 149, to.Y + 40));
    headless::Pump();
    EXPECT_EQ(ole->GetWidth(), 150);
    // Esc comes while the button is still down. The release that follows must not apply the size
    // again, so the width is checked after it.
    headless::PressKey(VK_ESCAPE);
    headless::MouseUp(Grid->GetHandle(), Point(to.X + 149, to.Y + 40));
    headless::Pump();
    EXPECT_EQ(ole->GetWidth(), 100);
    (void)start;
}

TEST_F(GridObjectsTest, AChartSitsAtItsCellAndIsFoundByObjectNameAndControl) {
    TRyxChart* chart = Grid->InsertChart(u"Sales", 4, 2, false);
    ASSERT_NE(chart, nullptr);
    // The link runs both ways: the chart object knows its control, and the control points back to
    // the chart object.
    EXPECT_EQ(chart->GetChart()->RyxChart, chart);
    EXPECT_EQ(chart->GetChart()->GetParent(), Grid);
    EXPECT_EQ(Grid->GetUserControlCount(), 0);   // a chart control is no user control
    EXPECT_EQ(Grid->GetRyxChartCount(), 1);
    EXPECT_EQ(Grid->GetChart(0), chart);
    EXPECT_EQ(Grid->GetChart(u"sales"), chart);
    EXPECT_EQ(Grid->FindChart(chart), 0);
    EXPECT_EQ(Grid->FindRyxChart(chart->GetChart()), 0);
    const TRect cell = Grid->AnchorRect(4, 2);
    EXPECT_EQ(chart->GetChart()->GetLeft(), cell.Left);
    EXPECT_EQ(chart->GetChart()->GetTop(), cell.Top);
    Grid->SetTopRow(3);
    headless::Pump();
    EXPECT_EQ(chart->GetChart()->GetTop(), Grid->AnchorRect(4, 2).Top);

    EXPECT_EQ(Grid->InsertChart(u"Sales", 1, 1, false), nullptr);   // the name is taken
    // The insert at the top raised no message, so the refused name accounts for the single one
    // expected.
    EXPECT_EQ(MessageBoxResponder().Shown().size(), 1u);
    EXPECT_EQ(Grid->GetRyxChartCount(), 1);

    // Moved by code over no cell: no anchor, and it stays where it was put.
    Grid->SetChartPos(u"Sales", 690, 5);
    EXPECT_EQ(Grid->GetChart(0)->GetChart()->GetLeft(), 690);
    // Here cell is just a place in pixels, measured before the scroll to row 3; it need no longer
    // be where row 4 is drawn.
    Grid->SetChartPos(chart, cell.Left + 4, cell.Top + 6);
    EXPECT_EQ(chart->GetChart()->GetLeft(), cell.Left + 4);
}

TEST_F(GridObjectsTest, ChartsLeaveTheirListEveryWay) {
    TRyxChart* a = Grid->InsertChart(u"A", 1, 1, false);
    Grid->InsertChart(u"B", 2, 1, false);
    TRyxChart* c = Grid->InsertChartByPos(u"C", 30, 30, true);
    ASSERT_EQ(Grid->GetRyxChartCount(), 3);
    Grid->DeleteChart(a);
    Grid->DeleteChart(u"b");
    EXPECT_EQ(Grid->GetRyxChartCount(), 1);
    EXPECT_EQ(Grid->GetChart(0), c);
    Grid->DeleteChart(7);   // out of range: nothing
    // A chart control freed elsewhere takes its chart object along, freed once.
    delete c->GetChart();
    EXPECT_EQ(Grid->GetRyxChartCount(), 0);
    // One that moves to another parent keeps its chart object while it lives.
    TRyxChart* d = Grid->InsertChart(u"D", 1, 1, false);
    // The series is added before the move so that its count can show the chart object kept its
    // data.
    d->AddSeries(stVertBar)->Add(3);
    TNewChart* control = d->GetChart();
    control->SetParent(Form);
    EXPECT_EQ(Grid->GetRyxChartCount(), 0);
    EXPECT_EQ(control->RyxChart->SeriesCount(), 1);
    Grid->InsertChart(u"E", 3, 3, false);
    Grid->ClearChart();
    EXPECT_EQ(Grid->GetRyxChartCount(), 0);
    EXPECT_EQ(Grid->ActivedChart(), nullptr);
}

TEST_F(GridObjectsTest, OleObjectsLeaveTheirListEveryWay) {
    TRyxOleContainer* a = Picture(1, 1, u"A");
    TRyxOleContainer* b = Picture(2, 1, u"B");
    TRyxOleContainer* c = Picture(3, 1, u"C");
    Picture(4, 1, u"D");
    ASSERT_EQ(Grid->GetOleObjectCount(), 4);
    Grid->DeleteOleObject(u"a");
    // The object was just deleted, so a serves purely as a value to search for and must not be
    // dereferenced.
    EXPECT_EQ(Grid->FindOleObject(a), -1);
    EXPECT_EQ(Grid->GetOleObjectCount(), 3);
    // A container freed elsewhere leaves the list and is freed once.
    delete b;
    EXPECT_EQ(Grid->GetOleObjectCount(), 2);
    EXPECT_EQ(Grid->GetOleObject(u"B"), nullptr);
    // One that moves to another parent leaves the list but lives on, still the grid's
    // component.
    c->SetParent(Form);
    EXPECT_EQ(Grid->GetOleObjectCount(), 1);
    EXPECT_EQ(Grid->FindComponent(u"C"), c);
    EXPECT_EQ(Grid->GetOleObject(0)->GetName(), u"D");
    Grid->ClearOleObject();
    EXPECT_EQ(Grid->GetOleObjectCount(), 0);
    // Clearing frees the objects rather than just unlisting them: the grid no longer owns a
    // component called D, unlike C, which merely changed its parent.
    EXPECT_EQ(Grid->FindComponent(u"D"), nullptr);
}

TEST_F(GridObjectsTest, AGridFreedWithAFocusedObjectFreesEveryObjectOnce) {
    auto* edit = new TEdit(Form);
    edit->SetName(u"Typed");
    Grid->InsertUserControl(edit, 5, 2, false);
    Grid->InsertChart(u"Chart", 2, 2, false);
    TRyxOleContainer* ole = Picture(1, 1, u"Pic");
    ASSERT_NE(ole, nullptr);
    ole->SetFocus();
    headless::Pump();
    // Makes sure the grid really goes while one of its objects has the focus; otherwise the delete
    // below would test an easier case.
    ASSERT_EQ(Grid->ActivedOleObject(), ole);
    delete Grid;
    Grid = nullptr;
    headless::Pump();
    // The user control went with its parent and left its owner; the sanitizers see the rest.
    EXPECT_EQ(Form->FindComponent(u"Typed"), nullptr);
    EXPECT_EQ(Form->GetControlCount(), 0);
}

TEST_F(GridObjectsTest, AGridWithPicturesAndAChartReloadsTheSame) {
    Picture(2, 1, u"Pic");
    TRyxChart* chart = Grid->InsertChart(u"Chart1", 6, 2, true);
    TRyxSeries* bars = chart->AddSeries(stVertBar);
    for (double v : {3.0, 1.0, 4.0}) bars->Add(v, u"q");
    chart->GetChart()->SetBounds(chart->GetChart()->GetLeft(), chart->GetChart()->GetTop(), 240, 150);
    // The size is set first and the place second. The chart thus ends 5 right and 2 below the
    // corner of cell (6, 2), the offset looked for after the reload.
    Grid->SetChartPos(chart, Grid->AnchorRect(6, 2).Left + 5, Grid->AnchorRect(6, 2).Top + 2);
    TMemoryStream s;
    Grid->SaveToStream(&s, false, true);

    auto* other = MakeGrid(Form);
    s.SetPosition(0);
    other->LoadFromStream(&s);
    ASSERT_EQ(other->GetOleObjectCount(), 1);
    ASSERT_EQ(other->GetRyxChartCount(), 1);
    TRyxChart* back = other->GetChart(u"Chart1");
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->SeriesCount(), 1);   // the loaded series have their wrappers
    EXPECT_EQ(back->Series(0)->GetSeriesType(), stVertBar);
    EXPECT_EQ(back->Series(0)->GetYValueList()->Value(2), 4.0);
    EXPECT_EQ(back->GetChart()->GetWidth(), 240);
    EXPECT_EQ(back->GetChart()->GetHeight(), 150);
    EXPECT_EQ(back->GetChart()->GetLeft(), other->AnchorRect(6, 2).Left + 5);
    EXPECT_EQ(back->GetChart()->GetTop(), other->AnchorRect(6, 2).Top + 2);

    TMemoryStream again;
    other->SaveToStream(&again, false, true);
    // The sizes must match before the bytes are compared, or memcmp could read beyond the shorter
    // stream.
    ASSERT_EQ(again.GetSize(), s.GetSize());
    EXPECT_EQ(std::memcmp(again.GetMemory(), s.GetMemory(), size_t(s.GetSize())), 0);
}

TEST_F(GridObjectsTest, AFixedObjectCannotBeDragged) {
    TRyxOleContainer* ole = Picture(3, 1, u"Fixed");
    // The same Ctrl drag that moves an ordinary object must leave this one where it was, though
    // the pointer travels 200 right and 100 down.
    ole->SetFixPosSize(true);
    const TPoint at = Point(ole->GetLeft(), ole->GetTop());
    headless::MouseDown(ole->GetHandle(), Point(10, 10), imbLeft, headless::kmCtrl);
    headless::MouseMove(Grid->GetHandle(), Point(at.X + 200, at.Y + 100));
    headless::MouseUp(Grid->GetHandle(), Point(at.X + 200, at.Y + 100), imbLeft, headless::kmCtrl);
    headless::Pump();
    EXPECT_EQ(ole->GetLeft(), at.X);
    EXPECT_EQ(ole->GetTop(), at.Y);
}

}  // namespace
}  // namespace tarvex::test
