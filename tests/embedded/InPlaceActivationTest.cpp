// Objects of ours worked on in place: in a container on a form and on the grid, by double
// click, left by Esc, by a click elsewhere or by another object; the chart's tool bar in the
// frame's border space; and the document site, run by a class of the test's own.
#include <gtest/gtest.h>

#include "embedded/ChartObject.h"
#include "embedded/OleContainer.h"
#include "embedded/OleFrame.h"
#include "embedded/PlacedObjects.h"
#include "embedded/RyxChart.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Headless.h"
#include "platform/ole/OleObject.h"
#include "platform/ole/OleTestUtil.h"
#include "platform/rtl/Streams.h"
#include "platform/user/Paint.h"
#include "platform/user/User.h"
#include "platform/user/VirtualKeys.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

namespace tarvex::test {
namespace {

// Gives null for an empty container, since dynamic_cast passes null through, and for an object not
// built on TOleObjectBase. The tests use the result straight away, so an object of that kind must
// exist before they call it.
TOleObjectBase* ObjectOf(TCustomOleContainer* Ole) { return dynamic_cast<TOleObjectBase*>(Ole->GetOleObjectInterface()); }

// Answers null if the container is empty, if the object has no in-place side, or if GetWindow
// leaves the handle unset, as is expected of an object opened in its own window.
HWND ViewOf(TCustomOleContainer* Ole) {
    IOleInPlaceObject* o = Ole->GetOleObjectInterface() ? Ole->GetOleObjectInterface()->QueryInPlaceObject() : nullptr;
    HWND wnd = nullptr;
    if (o) o->GetWindow(wnd);
    return wnd;
}

// Repaints and pumps before reading, so the pixel shows the current state rather than an old
// paint. The mask drops the top byte, leaving a value that can be compared with colours such as
// 0x0000FF. Each call runs the message loop.
TColor PixelOf(HWND Wnd, int X, int Y) {
    InvalidateRect(Wnd, nullptr, TRUE);
    headless::Pump();
    return TColor(GetWindowPixel(Wnd, Point(X, Y)) & 0xFFFFFF);
}

class InPlaceTest : public ::testing::Test {
protected:
    // The chart class is registered before any test asks for Tarvex.Chart by name. Other lies at x
    // = 400, clear of the container that spans 20 to 220, so a click on it counts as a click
    // elsewhere.
    void SetUp() override {
        RegisterChartObjectClass();
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 600, 400);
        Ole = Container(20, 20);
        Other = new TEdit(Form);
        Other->SetParent(Form);
        Other->SetBounds(400, 20, 100, 24);
        Form->Show();
        headless::Pump();
    }
    // Form may already be null when a test has freed it; deleting null does nothing.
    void TearDown() override {
        delete Form;
        headless::Pump();
    }
    // The fixed size of 200 by 150 is what the expected rectangles are worked out from. The form
    // owns the container and frees it.
    TCustomOleContainer* Container(int X, int Y) {
        auto* ole = new TCustomOleContainer(Form);
        ole->SetParent(Form);
        ole->SetBounds(X, Y, 200, 150);
        return ole;
    }
    // Stretching makes the picture fill whatever area it is shown in, so a pixel inside the view
    // has the picture's colour although the bitmap is just 40 by 30.
    void Picture(TCustomOleContainer* Target, TColor Colour) {
        Target->CreateObjectFromFile(oletest::SolidBmpScratchFile("inplace.bmp", 40, 30, Colour), false);
        Target->SetSizeMode(smStretch);
        headless::Pump();
    }
    // The point is relative to the target, so a container must be larger than 60 by 60 for the
    // double click to hit it.
    void Activate(TCustomOleContainer* Target) {
        headless::DoubleClick(Target->GetHandle(), Point(60, 60));
        headless::Pump();
    }
    TForm* Form = nullptr;
    TCustomOleContainer* Ole = nullptr;
    TEdit* Other = nullptr;
};

TEST_F(InPlaceTest, ADoubleClickPutsThePictureOverItsSiteInsideAHatchedBand) {
    Picture(Ole, 0x0000FF);
    Activate(Ole);
    EXPECT_EQ(Ole->GetState(), osUIActive);
    HWND view = ViewOf(Ole);
    ASSERT_NE(view, nullptr);
    // The view is a child of the form, beside the container rather than inside it, which is why
    // its place has to be compared with the container's.
    EXPECT_EQ(GetParent(view), Form->GetHandle());
    TRect r;
    GetWindowRect(view, r);
    const TPoint origin = headless::ClientToScreenPoint(Form->GetHandle(), Point(0, 0));
    const int h = OleInPlaceHatchWidth;
    // GetWindowRect answers in screen coordinates, so the form's client origin is added. The
    // container covers 20 to 220 across and 20 to 170 down, and the view is smaller by the hatch
    // width on each side.
    EXPECT_EQ(r, Rect(origin.X + 20 + h, origin.Y + 20 + h, origin.X + 220 - h, origin.Y + 170 - h));
    EXPECT_EQ(GetFocus(), view);
    EXPECT_EQ(PixelOf(view, 96, 71), 0x0000FF);   // the picture, stretched over the view
    // Samples 16 pixels along row 1 of the container's own window, within the band the view leaves
    // free. Some but not all must be black: none would mean no hatching, 16 a solid bar.
    int black = 0;
    for (int x = 0; x < 16; ++x)
        if (PixelOf(Ole->GetHandle(), 20 + x, 1) == 0) ++black;
    EXPECT_GT(black, 0);   // the band is hatched
    EXPECT_LT(black, 16);
    EXPECT_EQ(Form->GetActiveOleControl(), Ole);
}

TEST_F(InPlaceTest, EscAClickElsewhereAndAnotherObjectEndTheActivation) {
    Picture(Ole, 0x0000FF);
    TCustomOleContainer* second = Container(20, 200);
    Picture(second, 0x00FF00);
    // The order matters. Activating the second object has to come last, since the checks after the
    // loop expect it to be still active.
    const std::vector<std::pair<const char*, std::function<void()>>> leave = {
        {"Esc", [] { headless::PressKey(VK_ESCAPE); }},
        {"a click elsewhere", [this] { headless::Click(Other->GetHandle(), Point(5, 5)); }},
        {"another object", [&] { Activate(second); }},
    };
    for (const auto& [how, act] : leave) {
        SCOPED_TRACE(how);
        Activate(Ole);
        ASSERT_EQ(Ole->GetState(), osUIActive);
        // The handle is fetched while the object is active, because ViewOf may find no window once
        // the activation has ended.
        HWND view = ViewOf(Ole);
        act();
        headless::Pump();
        // Both in-place states are ruled out, so an object that merely gave up its tools but
        // stayed in place would fail.
        EXPECT_NE(Ole->GetState(), osUIActive);
        EXPECT_NE(Ole->GetState(), osInPlaceActive);
        EXPECT_FALSE(IsWindowVisible(view));
        EXPECT_NE(Form->GetActiveOleControl(), Ole);
    }
    EXPECT_EQ(second->GetState(), osUIActive);
    EXPECT_EQ(Form->GetActiveOleControl(), second);
}

TEST_F(InPlaceTest, WhereInPlaceIsRefusedTheObjectOpensInItsOwnWindow) {
    Picture(Ole, 0x0000FF);
    const std::vector<std::pair<const char*, std::function<void()>>> refusals = {
        {"not allowed", [this] { Ole->SetAllowInPlace(false); }},
        {"iconic", [this] { Ole->SetIconic(true); }},
    };
    for (const auto& [why, refuse] : refusals) {
        SCOPED_TRACE(why);
        // Both settings are put back first, so each refusal is tried alone; otherwise the iconic
        // case would still run with in-place activation switched off.
        Ole->SetAllowInPlace(true);
        Ole->SetIconic(false);
        refuse();
        Activate(Ole);
        EXPECT_EQ(Ole->GetState(), osOpen);
        EXPECT_EQ(ViewOf(Ole), nullptr);
        // Closed at the end of each pass, so the next one starts from an object that is not open
        // and its double click really has to open it.
        Ole->Close();
    }
    // The open verb always opens, and ends an activation in place first.
    Ole->SetAllowInPlace(true);
    Ole->SetIconic(false);
    Activate(Ole);
    ASSERT_EQ(Ole->GetState(), osUIActive);
    Ole->DoVerb(OLEIVERB_OPEN);
    EXPECT_EQ(Ole->GetState(), osOpen);
}

TEST_F(InPlaceTest, TheViewFollowsItsSite) {
    Picture(Ole, 0x0000FF);
    Activate(Ole);
    HWND view = ViewOf(Ole);
    ASSERT_NE(view, nullptr);
    Ole->SetBounds(50, 60, 120, 100);
    headless::Pump();
    TRect r;
    GetWindowRect(view, r);
    const TPoint origin = headless::ClientToScreenPoint(Form->GetHandle(), Point(0, 0));
    const int h = OleInPlaceHatchWidth;
    // The new bounds reach from 50 to 170 across and from 60 to 160 down. The view has to keep the
    // same inset while it moves and shrinks with its site.
    EXPECT_EQ(r, Rect(origin.X + 50 + h, origin.Y + 60 + h, origin.X + 170 - h, origin.Y + 160 - h));
}

TEST_F(InPlaceTest, TheChartsToolBarTakesBorderSpaceWhereTheFrameHasIt) {
    struct TCase {
        const char* Where;
        bool ClientControl;   // the container holds a control aligned to its client area
    };
    for (const TCase& c : {TCase{"inside the view", false}, TCase{"in the frame's border space", true}}) {
        SCOPED_TRACE(c.Where);
        // Each pass starts from an empty container. In the first one nothing has been created yet,
        // so destroying must also accept a container without an object.
        Ole->DestroyObject();
        TPanel* client = nullptr;
        if (c.ClientControl) {
            // The panel stands for a container that has a client area to give up. It is in place
            // before the object is activated, when the tool bar has to find its spot.
            client = new TPanel(Ole);
            client->SetParent(Ole);
            client->SetAlign(alClient);
        }
        Ole->CreateObject(u"Tarvex.Chart", false);
        headless::Pump();
        Ole->DoVerb(-65536);
        headless::Pump();
        ASSERT_EQ(Ole->GetState(), osUIActive);
        TOleToolBar* tools = ObjectOf(Ole)->GetToolBar();
        ASSERT_NE(tools, nullptr);
        EXPECT_EQ(tools->GetHeight(), OleToolBarHeight);
        // The spacer is the strip set aside for the tool bar. It exists just in the pass with the
        // panel; in the other pass the answer is null and the tool bar sits inside the view.
        TControl* spacer = Ole->GetFrameForm()->Spacer(1);
        if (c.ClientControl) {
            ASSERT_NE(spacer, nullptr);
            EXPECT_EQ(spacer->GetHeight(), OleToolBarHeight);
            EXPECT_EQ(GetParent(tools->GetHandle()), Ole->GetHandle());
            // The aligned panel has moved down by exactly the height of the tool bar, so the strip
            // is really taken from the client area and not laid over it.
            EXPECT_EQ(client->GetTop(), OleToolBarHeight);
        } else {
            EXPECT_EQ(spacer, nullptr);
            EXPECT_EQ(tools->GetParent(), ObjectOf(Ole)->GetInPlaceView());
        }
        headless::PressKey(VK_ESCAPE);
        headless::Pump();
        EXPECT_EQ(Ole->GetFrameForm()->Spacer(1), nullptr);   // the border space given back
        // The pointer was fetched before Esc and is still used here: the tool bar is hidden when
        // the activation ends, not freed.
        EXPECT_FALSE(tools->GetVisible());
        // In the pass without a panel this is null and does nothing. In the other it removes the
        // panel from the container before the loop ends.
        delete client;
    }
}

TEST_F(InPlaceTest, WhatChangesInPlaceIsSavedIntoTheContainerWhenItLeaves) {
    Ole->CreateObject(u"Tarvex.Chart", false);
    TMemoryStream before;
    // Saved before the activation, as the reference for what the container held while the chart
    // was unchanged.
    Ole->SaveToStream(&before);
    Ole->DoVerb(-65536);
    headless::Pump();
    TOleToolBar* tools = ObjectOf(Ole)->GetToolBar();
    ASSERT_NE(tools, nullptr);
    const TRect legend = tools->ToolRect(1);
    // The click goes to the middle of the second tool, found through its rectangle so that the
    // test does not depend on the width of the tools before it.
    headless::Click(tools->GetHandle(), Point((legend.Left + legend.Right) / 2, 10));
    headless::Pump();
    EXPECT_EQ(ObjectOf(Ole)->IsDirty(), S_OK);
    EXPECT_EQ(Ole->GetState(), osUIActive);   // the tool bar keeps the object active
    // Leaving by a click elsewhere is what triggers the save; until then the change lives just in
    // the running object, which reports itself as dirty.
    headless::Click(Other->GetHandle(), Point(5, 5));
    headless::Pump();
    EXPECT_EQ(ObjectOf(Ole)->IsDirty(), S_FALSE);   // committed into the container's storage
    TMemoryStream after;
    Ole->SaveToStream(&after);
    // The lengths are passed explicitly because the stored bytes may contain zeros, at which a
    // plain C string would end.
    EXPECT_NE(std::string(static_cast<const char*>(before.GetMemory()), size_t(before.GetSize())),
              std::string(static_cast<const char*>(after.GetMemory()), size_t(after.GetSize())));
}

// --- The document site ----------------------------------------------------------------------------
const TGUID kDocClass{0x7E570D0C, 0, 0, {1, 2, 3, 4, 5, 6, 7, 9}};

// What the document view was asked to do, in order, and the last rectangle it was given.
struct TViewLog {
    std::vector<std::string> Calls;
    TRect Rect;
};

// Notes each call by a short name and answers S_OK, so the site goes through its whole sequence.
// The log is not owned and has to outlive the view.
class TTestDocView : public IOleDocumentView {
public:
    explicit TTestDocView(TViewLog* Log) : FLog(Log) {}
    HRESULT SetInPlaceSite(IOleInPlaceSite*) override { return Log("site"); }
    HRESULT SetRect(const RECT& View) override {
        FLog->Rect = View;
        return Log("rect");
    }
    HRESULT Show(BOOL Show) override { return Log(Show ? "show" : "hide"); }
    HRESULT UIActivate(BOOL Activate) override { return Log(Activate ? "activate" : "deactivate"); }
    HRESULT CloseView() override { return Log("close"); }

private:
    HRESULT Log(const char* Call) {
        FLog->Calls.push_back(Call);
        return S_OK;
    }
    TViewLog* FLog;
};

// One shared log, since the object comes from a class factory and the test never holds its view.
// Being static, it outlives the views, but it must be emptied before a test reads it.
TViewLog& DocLog() {
    static TViewLog log;
    return log;
}

// An object that runs as an active document: its verb asks the site to take it as one.
class TDocObject : public TOleObjectBase, public IOleDocument {
public:
    TDocObject() : TOleObjectBase(kDocClass) {}
    IOleDocument* QueryDocument() override { return this; }
    // Hands the site to the new view itself, which is why "site" is the first entry in the log.
    HRESULT CreateView(IOleInPlaceSite* Site, std::shared_ptr<IOleDocumentView>& View) override {
        View = std::make_shared<TTestDocView>(&DocLog());
        View->SetInPlaceSite(Site);
        return S_OK;
    }
    // Ignores which verb was asked for. Without a site, or with one that offers no document site,
    // it returns E_FAIL instead of falling back to another way of showing itself.
    HRESULT DoVerb(LONG, const MSG*, IOleClientSite* Site, LONG, HWND, const RECT*) override {
        IOleDocumentSite* doc = Site ? Site->QueryDocumentSite() : nullptr;
        return doc ? doc->ActivateMe(nullptr) : E_FAIL;
    }

protected:
    // The object has no content, so loading and saving succeed without touching the storage.
    HRESULT LoadContent(const IStorage&) override { return S_OK; }
    HRESULT SaveContent(IStorage&) override { return S_OK; }
    void DrawContent(HDC, const RECT&) override {}
};

TEST_F(InPlaceTest, ADocumentTakesTheWholeSiteThroughItsView) {
    TOleClassInfo info;
    info.ClassID = kDocClass;
    info.ProgID = u"Test.Document";
    info.FullUserType = info.ShortUserType = u"Document";
    info.Verbs = {{0, u"Edit", 0, OLEVERBATTRIB_ONCONTAINERMENU}};
    info.Factory = [] { return std::make_shared<TDocObject>(); };
    // Registered before CreateObject, which finds the class by its ProgID and gets the object from
    // the factory.
    OleRegisterClass(info);
    DocLog() = {};
    Ole->CreateObject(u"Test.Document", false);
    Ole->DoVerb(-65536);
    EXPECT_TRUE(Ole->GetDocObj());
    // The exact order counts: the view is activated, then given its rectangle, and shown last.
    EXPECT_EQ(DocLog().Calls, (std::vector<std::string>{"site", "activate", "rect", "show"}));
    EXPECT_EQ(DocLog().Rect, Ole->GetClientRect());
    HWND wnd = nullptr;
    Ole->GetWindow(wnd);
    EXPECT_EQ(wnd, Ole->GetHandle());   // the site's window is the control's own now
    Ole->SetBounds(20, 20, 300, 200);
    headless::Pump();
    // The rectangle is in the container's own coordinates: it starts at 0, 0 although the
    // container stands at 20, 20 on the form.
    EXPECT_EQ(DocLog().Rect, Rect(0, 0, 300, 200));
    Ole->DestroyObject();
    EXPECT_FALSE(Ole->GetDocObj());
    EXPECT_EQ(DocLog().Calls.back(), "close");
    // A container that does not allow documents offers no document site.
    Ole->SetAllowActiveDoc(false);
    EXPECT_EQ(Ole->QueryDocumentSite(), nullptr);
    // Takes the class off the list again, so it is not left behind for tests that run later.
    OleUnregisterClass(kDocClass);
}

// --- On the grid -------------------------------------------------------------------------------------
TEST_F(InPlaceTest, OnTheGridTheViewTravelsWithTheScrollAndAClickOnACellEndsIt) {
    auto* grid = new TRyxGrid(Form);
    grid->SetParent(Form);
    grid->SetBounds(0, 0, 380, 380);
    grid->SetRows(60);
    grid->SetCols(6);
    headless::Pump();
    TRyxOleContainer* ole = grid->InsertOleObject(8, 1, u"Pic", false);
    ole->CreateObjectFromFile(oletest::SolidBmpScratchFile("grid.bmp", 16, 16, 0x0000FF), false);
    // Enlarged to 120 by 90, so that the double click at (60, 60) falls inside the object.
    ole->SetBounds(ole->GetLeft(), ole->GetTop(), 120, 90);
    ole->SetSizeMode(smStretch);
    headless::Pump();
    Activate(ole);
    ASSERT_EQ(ole->GetState(), osUIActive);
    HWND view = ViewOf(ole);
    ASSERT_NE(view, nullptr);
    // As on a form, the view belongs to the container's parent, which here is the grid.
    EXPECT_EQ(GetParent(view), grid->GetHandle());
    grid->SetTopRow(3);
    headless::Pump();
    TRect r, site;
    GetWindowRect(view, r);
    GetWindowRect(ole->GetHandle(), site);
    // Both rectangles are in screen coordinates, so they can be compared directly. The view must
    // still be inset by the hatch width after the scroll has moved its site.
    EXPECT_EQ(r.Left, site.Left + OleInPlaceHatchWidth);
    EXPECT_EQ(r.Top, site.Top + OleInPlaceHatchWidth);
    // Asked for after the scroll, so the click meets the cell where it is drawn now. Five pixels
    // in keeps it off the cell's corner.
    const TRect cell = grid->AnchorRect(4, 3);
    headless::Click(grid->GetHandle(), Point(cell.Left + 5, cell.Top + 5));
    headless::Pump();
    EXPECT_NE(ole->GetState(), osUIActive);
    EXPECT_FALSE(IsWindowVisible(view));
}

}  // namespace
}  // namespace tarvex::test

namespace tarvex::test {
namespace {

// Builds its own form instead of using the fixture, because freeing that form is the test itself.
// Nothing is compared afterwards; the test passes if the teardown and the pump run through.
TEST(InPlaceTeardown, AGridGoingWhileItsObjectIsActiveTakesTheObjectAlong) {
    auto* form = new TForm(nullptr);
    form->SetBounds(0, 0, 400, 300);
    auto* grid = new TRyxGrid(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 380, 280);
    form->Show();
    headless::Pump();
    TRyxOleContainer* ole = grid->InsertOleObject(1, 1, u"Pic", false);
    ole->CreateObjectFromFile(oletest::SolidBmpScratchFile("teardown.bmp", 16, 16, 0x0000FF), false);
    ole->DoVerb(-65536);
    headless::Pump();
    ASSERT_EQ(ole->GetState(), osUIActive);
    delete form;   // the windows go before the grid frees its objects
    headless::Pump();
}


TEST_F(InPlaceTest, AFormFreedWhileAChartIsActiveLetsItLeaveFirst) {
    Ole->CreateObject(u"Tarvex.Chart", false);
    Activate(Ole);
    ASSERT_EQ(Ole->GetState(), osUIActive);
    delete Form;
    // Cleared so that TearDown does not free the form twice. Ole and Other went with the form and
    // must not be used from here on.
    Form = nullptr;
    headless::Pump();
}

}  // namespace
}  // namespace tarvex::test
