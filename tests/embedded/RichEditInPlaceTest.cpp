// Objects worked on in place inside rich text: over their place in the text (following it as
// the text scrolls or changes above it), with the tool bar in the border space of the
// control's form, left by Esc or a click into the text, and what they changed written into
// the text.
#include "richtext/RichEditFixture.h"

#include <cstring>

#include "embedded/ChartObject.h"
#include "platform/ole/OleDialogs.h"
#include "platform/ole/OleObject.h"
#include "platform/ole/OleTestUtil.h"
#include "platform/richedit/RichEditOle.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Streams.h"
#include "platform/user/Paint.h"
#include "platform/user/User.h"
#include "platform/user/VirtualKeys.h"
#include "platform/vcl/OleForm.h"
#include "platform/vcl/StdCtrls.h"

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


// Where the view's window is, in the text's client coordinates.
TRect ClientRectOf(HWND View, HWND Text) {
    TRect r;
    GetWindowRect(View, r);
    const TPoint origin = headless::ClientToScreenPoint(Text, Point(0, 0));
    return TRect{r.Left - origin.X, r.Top - origin.Y, r.Right - origin.X, r.Bottom - origin.Y};
}

TEST_F(RichEditInPlace, TheViewFollowsItsCharacterAsTheTextScrollsAndChangesAbove) {
    // A picture blue in its upper half and red in its lower half (rows are stored bottom up).
    std::vector<uint8_t> bmp = oletest::SolidBmpFile(60, 40, 0x0000FF);
    uint32_t bits = 0;
    std::memcpy(&bits, bmp.data() + 10, 4);
    for (size_t row = 20; row < 40; ++row)
        for (size_t x = 0; x < 60; ++x) {
            uint8_t* p = bmp.data() + bits + row * 180 + x * 3;
            p[0] = 0xFF;
            p[2] = 0;
        }
    const WideString file = oletest::WriteScratchFile("follow.bmp", bmp);
    OleUIInsertObjectResponder() = [file](OLEUIINSERTOBJECT& D) {
        D.dwFlags = IOF_SELECTCREATEFROMFILE;
        D.szFile = file;
        return OLEUI_OK;
    };
    Edit->SetScrollBars(ssVertical);
    WideString text;
    for (int i = 0; i < 80; ++i) text += u"line " + IntToStr(i) + u"\r\n";
    Edit->SetText(text);
    Edit->SetSelStart(int(Send(EM_LINEINDEX, 12)));
    ASSERT_TRUE(Edit->InsertObjectDialog());
    headless::Pump();
    const HWND edit = Edit->GetHandle();
    // The object's character: its place in the text less the line breaks' second characters.
    auto place = [&] {
        const WideString t = Edit->GetText();
        const size_t i = t.find(u'\uFFFC');
        int breaks = 0;
        for (size_t k = 0; k + 1 < i; ++k) breaks += t[k] == u'\r' && t[k + 1] == u'\n';
        return int(i) - breaks;
    };
    auto at = [&] {
        TPoint p{};
        Send(EM_POSFROMCHAR, WPARAM(&p), place());
        return p;
    };
    const TPoint start = at();
    headless::DoubleClick(edit, Point(start.X + 30, start.Y + 20));
    headless::Pump();
    const HWND view = View();
    ASSERT_NE(view, nullptr);
    const TRect site = ClientRectOf(view, edit);   // the whole object shows at first
    ASSERT_EQ(site.Width(), 60);
    ASSERT_EQ(site.Height(), 40);
    // Where the view must be: the site moved as its character did, cut to the client area.
    auto expected = [&] {
        const TPoint now = at();
        TRect r{site.Left + now.X - start.X, site.Top + now.Y - start.Y, 0, 0};
        r.Right = r.Left + 60;
        r.Bottom = r.Top + 40;
        TRect client;
        GetClientRect(edit, client);
        r.Left = std::clamp(r.Left, client.Left, client.Right);
        r.Top = std::clamp(r.Top, client.Top, client.Bottom);
        r.Right = std::max(r.Left, std::min(r.Right, client.Right));
        r.Bottom = std::max(r.Top, std::min(r.Bottom, client.Bottom));
        return r;
    };
    struct TCase {
        const char* How;
        std::function<void()> Do;
    };
    const TCase cases[] = {
        {"the bar, a line down", [&] { for (int i = 0; i < 3; ++i) Send(WM_VSCROLL, SB_LINEDOWN); }},
        {"the wheel", [&] { headless::MouseWheel(view, Point(5, 5), -WHEEL_DELTA); }},
        {"the page key", [&] { headless::PressKey(VK_NEXT); }},
        {"the page key back", [&] { headless::PressKey(VK_PRIOR); }},
        {"lines put in above", [&] {
             Send(EM_SETSEL, 0, 0);
             Send(EM_REPLACESEL, FALSE, LPARAM(u"new\r\nnew\r\nnew\r\n"));
         }},
        {"out of sight at the bottom", [&] { Send(WM_VSCROLL, SB_BOTTOM); }},
        {"back at the top", [&] { Send(WM_VSCROLL, SB_TOP); }},
        {"half under the top edge", [&] {
             Send(WM_VSCROLL, SB_TOP);
             headless::Pump();
             TPoint to{0, expected().Top + 20};
             Send(EM_SETSCROLLPOS, 0, LPARAM(&to));
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.How);
        const TPoint before = at();
        c.Do();
        headless::Pump();
        ASSERT_NE(Object(0).dwFlags & REO_INPLACEACTIVE, 0u);   // still active
        EXPECT_EQ(View(), view);
        EXPECT_NE(at().Y, before.Y);   // the character did move on screen
        EXPECT_EQ(ClientRectOf(view, edit), expected());
    }
    const TRect cut = ClientRectOf(view, edit);   // the last case: its lower half shows
    EXPECT_EQ(cut.Top, 0);
    EXPECT_EQ(cut.Height(), 20);
    EXPECT_EQ(GetFocus(), view);
    for (int y : {1, 18}) {   // it shows its lower half as it is there, not squeezed
        EXPECT_EQ(GetWindowPixel(view, Point(30, y)) & 0xFFFFFF, COLORREF(clRed)) << y;
    }
    Send(WM_VSCROLL, SB_BOTTOM);
    headless::Pump();
    EXPECT_TRUE(ClientRectOf(view, edit).IsEmpty());
}


TEST_F(RichEditInPlace, AFormFreedWhileAnObjectIsActiveLetsItLeaveFirst) {
    InsertNewChart();
    ASSERT_NE(View(), nullptr);
    ASSERT_EQ(Form->GetActiveOleControl(), Edit);
    delete Form;   // the object leaves while the form's frame still stands
    Form = nullptr;
    headless::Pump();
}

}  // namespace
}  // namespace tarvex::test
