// Objects worked on in place inside rich text: over their place in the text, with the tool
// bar in the border space of the control's form, left by Esc or a click into the text, and
// what they changed written into the text.
#include "RichEditFixture.h"

#include "embedded/ChartObject.h"
#include "platform/ole/OleDialogs.h"
#include "platform/ole/OleObject.h"
#include "platform/ole/OleTestUtil.h"
#include "platform/richedit/RichEditOle.h"
#include "platform/rtl/Streams.h"
#include "platform/user/User.h"
#include "platform/user/VirtualKeys.h"
#include "platform/vcl/OleForm.h"

namespace tarvex::test {
namespace {

class RichEditInPlace : public RyxRichEditTest {
protected:
    void SetUp() override {
        RyxRichEditTest::SetUp();
        RegisterChartObjectClass();
        // The text fills the form, so the form has room to give for a tool bar.
        Edit->SetAlign(alClient);
        headless::Pump();
    }
    void TearDown() override {
        OleUIInsertObjectResponder() = nullptr;
        RyxRichEditTest::TearDown();
    }
    REOBJECT Object(LONG Index = 0) {
        REOBJECT o;
        EXPECT_EQ(Edit->GetRichEditOle()->GetObject(Index, o, REO_GETOBJ_POLEOBJ), S_OK);
        return o;
    }
    HWND View() {
        IOleInPlaceObject* in = Object().poleobj->QueryInPlaceObject();
        HWND wnd = nullptr;
        if (in) in->GetWindow(wnd);
        return wnd;
    }
    std::string Rtf() {
        TMemoryStream s;
        Edit->GetLines()->SaveToStream(&s);
        return std::string(static_cast<const char*>(s.GetMemory()), size_t(s.GetSize()));
    }
    void InsertNewChart() {
        OleUIInsertObjectResponder() = [](OLEUIINSERTOBJECT& D) {
            D.dwFlags = IOF_SELECTCREATENEW;
            D.clsid = CLSID_RyxChart;
            return OLEUI_OK;
        };
        ASSERT_TRUE(Edit->InsertObjectDialog());
        headless::Pump();
    }
};

TEST_F(RichEditInPlace, ANewChartIsActiveAtOnceWithItsToolBarAtTheTopOfTheForm) {
    Edit->SetText(u"ab");
    Edit->SetSelStart(1);
    InsertNewChart();
    EXPECT_NE(Object(0).dwFlags & REO_INPLACEACTIVE, 0u);
    HWND view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(GetParent(view), Edit->GetHandle());
    EXPECT_EQ(GetFocus(), view);
    EXPECT_EQ(Form->GetActiveOleControl(), Edit);
    TOleForm* frame = GetVCLFrameForm(Form);
    ASSERT_NE(frame->Spacer(1), nullptr);
    EXPECT_EQ(frame->Spacer(1)->GetHeight(), OleToolBarHeight);
    EXPECT_EQ(Edit->GetTop(), OleToolBarHeight);   // the text gave the room up
    headless::PressKey(VK_ESCAPE);
    headless::Pump();
    EXPECT_EQ(Object(0).dwFlags & REO_INPLACEACTIVE, 0u);
    EXPECT_FALSE(IsWindowVisible(view));
    EXPECT_EQ(frame->Spacer(1), nullptr);
    EXPECT_EQ(Edit->GetTop(), 0);
    EXPECT_EQ(GetFocus(), Edit->GetHandle());   // the keys are the text's again
    EXPECT_EQ(Form->GetActiveOleControl(), nullptr);
}

TEST_F(RichEditInPlace, ADoubleClickActivatesAPictureOverItsPlaceAndAClickInTheTextEndsIt) {
    const WideString file = oletest::SolidBmpScratchFile("rich.bmp", 60, 40, 0x0000FF);
    OleUIInsertObjectResponder() = [file](OLEUIINSERTOBJECT& D) {
        D.dwFlags = IOF_SELECTCREATEFROMFILE;
        D.szFile = file;
        return OLEUI_OK;
    };
    Edit->SetText(u"x");
    Edit->SetSelStart(1);
    ASSERT_TRUE(Edit->InsertObjectDialog());
    Edit->SetSelStart(0);
    headless::Pump();
    EXPECT_EQ(View(), nullptr);
    TPoint at{};
    Send(EM_POSFROMCHAR, WPARAM(&at), 1);
    headless::DoubleClick(Edit->GetHandle(), Point(at.X + 30, at.Y + 20));
    headless::Pump();
    HWND view = View();
    ASSERT_NE(view, nullptr);
    TRect r;
    GetWindowRect(view, r);
    EXPECT_EQ(r.Width(), 60);
    EXPECT_EQ(r.Height(), 40);
    EXPECT_EQ(r.Left, headless::ClientToScreenPoint(Edit->GetHandle(), at).X);
    headless::Click(Edit->GetHandle(), Point(at.X - 3, at.Y + 5));
    headless::Pump();
    EXPECT_EQ(Object(0).dwFlags & REO_INPLACEACTIVE, 0u);
    EXPECT_FALSE(IsWindowVisible(view));
}

TEST_F(RichEditInPlace, WhatTheChartChangedInPlaceIsWrittenIntoTheText) {
    InsertNewChart();
    const std::string before = Rtf();
    auto* object = dynamic_cast<TOleObjectBase*>(Object(0).poleobj.get());
    ASSERT_NE(object, nullptr);
    TOleToolBar* tools = object->GetToolBar();
    ASSERT_NE(tools, nullptr);
    const TRect legend = tools->ToolRect(1);
    headless::Click(tools->GetHandle(), Point((legend.Left + legend.Right) / 2, 10));
    headless::Pump();
    EXPECT_EQ(Rtf(), before);   // nothing written while it is worked on
    headless::PressKey(VK_ESCAPE);
    headless::Pump();
    EXPECT_NE(Rtf(), before);
    EXPECT_EQ(Edit->GetText(), u"\uFFFC");
}

}  // namespace
}  // namespace tarvex::test
