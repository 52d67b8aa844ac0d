// The flat edit: its border in the non-client area, flat while idle and sunken while hot or
// focused, its client area inset by three pixels, its height from the font, its colour when
// disabled, and WM_PRINT drawing the same border.
#include <filesystem>

#include <gtest/gtest.h>

#include "controls/RyxFlatEdit.h"
#include "platform/backend/Headless.h"
#include "platform/user/Paint.h"
#include "platform/user/SysColors.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;

namespace {

class FlatEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 300, 120);
        Edit = new TRyxFlatEdit(Form);
        Edit->SetParent(Form);
        Edit->SetBounds(20, 20, 150, 19);
        Other = new TRyxFlatEdit(Form);
        Other->SetParent(Form);
        Other->SetBounds(20, 60, 150, 19);
        Form->Show();
        headless::Pump();
    }
    void TearDown() override {
        delete Form;
        headless::Pump();
    }
    // The edit printed with its border into a bitmap; the colour at a window point.
    COLORREF Printed(TPoint P, LPARAM Flags = PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND) {
        TBitmap b;
        b.SetSize(Edit->GetWidth(), Edit->GetHeight());
        TCanvas* c = b.GetCanvas();
        c->GetBrush()->SetColor(TColor(0xFF00FF));
        c->FillRect(TRect{0, 0, Edit->GetWidth(), Edit->GetHeight()});
        Result = SendMessage(Edit->GetHandle(), WM_PRINT, reinterpret_cast<WPARAM>(c->GetHandle()), Flags);
        return COLORREF(c->GetPixel(P.X, P.Y)) & 0xFFFFFF;
    }
    static COLORREF Sys(int Index) { return GetSysColor(Index) & 0xFFFFFF; }
    TForm* Form = nullptr;
    TRyxFlatEdit* Edit = nullptr;
    TRyxFlatEdit* Other = nullptr;
    LRESULT Result = 0;
};

TEST_F(FlatEditTest, TheClientAreaIsThreePixelsInsideTheWindow) {
    TRect c;
    GetClientRect(Edit->GetHandle(), c);
    EXPECT_EQ(c.Width(), Edit->GetWidth() - 6);
    EXPECT_EQ(c.Height(), Edit->GetHeight() - 6);
}

TEST_F(FlatEditTest, IdleItIsFlatAndFocusedOrHotItIsSunken) {
    SetFocus(Other->GetHandle());
    headless::Pump();
    struct TProbe {
        TPoint P;
        COLORREF Flat;
    };
    for (const TProbe& p : {TProbe{{0, 0}, Sys(COLOR_BTNFACE)}, TProbe{{1, 5}, Sys(COLOR_BTNFACE)},
                            TProbe{{2, 5}, Sys(COLOR_WINDOW)}, TProbe{{149, 18}, Sys(COLOR_BTNFACE)}})
        EXPECT_EQ(Printed(p.P), p.Flat) << p.P.X << "," << p.P.Y;
    EXPECT_EQ(Result, 1);
    SetFocus(Edit->GetHandle());
    headless::Pump();
    EXPECT_EQ(Printed({5, 0}), Sys(COLOR_BTNSHADOW));      // the sunken outer edge
    EXPECT_EQ(Printed({149, 10}), Sys(COLOR_BTNHIGHLIGHT));
    SetFocus(Other->GetHandle());
    headless::MouseMove(Edit->GetHandle(), {20, 5});
    headless::Pump();
    EXPECT_TRUE(Edit->GetMouseInControl());
    EXPECT_EQ(Printed({5, 0}), Sys(COLOR_BTNSHADOW));
    Edit->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(Edit->GetMouseInControl());
    EXPECT_EQ(Printed({5, 0}), Sys(COLOR_BTNFACE));
    // Not flat: sunken whatever happens.
    Edit->SetFlat(false);
    EXPECT_EQ(Printed({5, 0}), Sys(COLOR_BTNSHADOW));
}

TEST_F(FlatEditTest, AnInvisibleEditPrintsNothingButAnswers) {
    Edit->Hide();
    EXPECT_EQ(Printed({0, 0}, PRF_NONCLIENT | PRF_CHECKVISIBLE), RGB(255, 0, 255));
    EXPECT_EQ(Result, 1);
}

TEST_F(FlatEditTest, TheHeightFollowsTheFontAndADisabledEditIsButtonFace) {
    Edit->GetFont()->SetSize(20);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Edit->GetFont()->GetHandle());
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    // A 20-point font is taller than 20 pixels: the height is measured, not assumed.
    EXPECT_GT(tm.tmHeight, 20);
    EXPECT_EQ(Edit->GetHeight(), tm.tmHeight + 6);
    Edit->SetEnabled(false);
    EXPECT_EQ(Edit->GetColor(), clBtnFace);
    Edit->SetEnabled(true);
    EXPECT_EQ(Edit->GetColor(), clWindow);
}

TEST_F(FlatEditTest, BothLooksAreDrawnAsAPersonSeesThem) {
    Edit->SetText(u"平面编辑框");
    Other->SetText(u"focused");
    SetFocus(Other->GetHandle());
    headless::Pump();
    const auto dir = std::filesystem::temp_directory_path() / "tarvex-flat";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(headless::SaveScreenshot(Form->GetHandle(), (dir / "flat-edits.png").string()));
}

}  // namespace
