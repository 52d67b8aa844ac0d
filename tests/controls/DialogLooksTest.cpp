// What a person sees of the find and colour dialogs: pictures saved for a look, and probes
// of the pixels that tell a caption or a swatch is drawn whole.
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "controls/RyxDialogs.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/NumberText.h"
#include "platform/user/ColorDialog.h"
#include "platform/user/CommonDialogs.h"
#include "platform/user/Dialogs.h"
#include "platform/user/Paint.h"
#include "platform/user/SysColors.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;

namespace {

std::filesystem::path PictureDir() {
    const auto dir = std::filesystem::temp_directory_path() / "tarvex-dialogs";
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(DialogLooks, TheFindDialogsDirectionCaptionsAreDrawnInsideTheirGroup) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    form.Show();
    TRyxFindDialog find(nullptr);
    ASSERT_TRUE(find.Execute());
    headless::Pump();
    HWND dlg = find.GetHandle();
    EXPECT_TRUE(headless::SaveScreenshot(dlg, (PictureDir() / "find.png").string()));
    // The group's right edge stays a clean etched line beside the second caption's end.
    HDC dc = GetDC(dlg);
    TRect g;
    GetWindowRect(GetDlgItem(dlg, grp1), g);
    TPoint right{g.Right - 2, (g.Top + g.Bottom) / 2};
    ScreenToClient(dlg, right);
    EXPECT_EQ(GetPixel(dc, right.X, right.Y) & 0xFFFFFF, GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF);
    ReleaseDC(dlg, dc);
    find.CloseDialog();
    headless::Pump();
}

// A hook that picks a swatch and presses OK once the dialog is up.
int PickIndex = 0;
UINT_PTR PickAndConfirm(HWND Dlg, UINT Msg, WPARAM, LPARAM) {
    if (Msg == WM_INITDIALOG) {
        const TPoint p = ColorDialogSwatchPoint(Dlg, PickIndex);
        PostMessage(Dlg, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
        PostMessage(Dlg, WM_COMMAND, IDOK, 0);
    }
    return 0;
}

TEST(DialogLooks, TheColourDialogTakesThePickedSwatchOrLeavesTheColourOnCancel) {
    COLORREF custom[16];
    for (COLORREF& c : custom) c = RGB(255, 255, 255);
    custom[3] = RGB(1, 2, 3);
    struct TCase {
        int Index;
        COLORREF Expected;
    };
    for (const TCase& k : {TCase{8, RGB(255, 0, 0)}, TCase{47, RGB(255, 255, 255)}, TCase{51, RGB(1, 2, 3)}}) {
        CHOOSECOLORA cc;
        cc.lpCustColors = custom;
        cc.Flags = CC_ENABLEHOOK;
        cc.lpfnHook = PickAndConfirm;
        PickIndex = k.Index;
        EXPECT_TRUE(ChooseColorA(&cc));
        EXPECT_EQ(cc.rgbResult, k.Expected);
    }
    // Nothing answers: cancelled, the colour stays.
    CHOOSECOLORA cc;
    cc.lpCustColors = custom;
    cc.rgbResult = RGB(9, 9, 9);
    EXPECT_FALSE(ChooseColorA(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(9, 9, 9));
    cc.lpCustColors = nullptr;
    EXPECT_FALSE(ChooseColorA(&cc));
}

TEST(ColourMixing, HueLuminositySaturationAndBack) {
    struct TCase {
        COLORREF Rgb;
        int Hue, Lum, Sat;
    } cases[] = {
        {RGB(255, 0, 0), 0, 120, 240},   {RGB(0, 255, 0), 80, 120, 240}, {RGB(0, 0, 255), 160, 120, 240},
        {RGB(255, 255, 255), 0, 240, 0}, {RGB(0, 0, 0), 0, 0, 0},        {RGB(255, 255, 0), 40, 120, 240},
    };
    for (const TCase& c : cases) {
        int h = -1, l = -1, s = -1;
        ColorRGBToHLS(c.Rgb, h, l, s);
        EXPECT_EQ(h, c.Hue) << std::hex << c.Rgb;
        EXPECT_EQ(l, c.Lum) << std::hex << c.Rgb;
        EXPECT_EQ(s, c.Sat) << std::hex << c.Rgb;
        EXPECT_EQ(ColorHLSToRGB(c.Hue, c.Lum, c.Sat), c.Rgb);
    }
    // Any colour comes back within a step of the 240 scale.
    for (COLORREF c : {RGB(12, 200, 99), RGB(250, 128, 3), RGB(77, 77, 200)}) {
        int h, l, s;
        ColorRGBToHLS(c, h, l, s);
        const COLORREF back = ColorHLSToRGB(h, l, s);
        EXPECT_LE(std::abs(GetRValue(back) - GetRValue(c)), 3);
        EXPECT_LE(std::abs(GetGValue(back) - GetGValue(c)), 3);
        EXPECT_LE(std::abs(GetBValue(back) - GetBValue(c)), 3);
    }
}

// The full-open part: the numbers typed mix the colour OK takes; the add button fills the
// custom colours in turn; a dialog that may not open it keeps its button disabled.
std::function<void(HWND)> OnColourDialog;
constexpr UINT kPictureThenOk = WM_APP + 1;
UINT_PTR RunScript(HWND Dlg, UINT Msg, WPARAM, LPARAM) {
    if (Msg == WM_INITDIALOG && OnColourDialog) OnColourDialog(Dlg);
    // Once the dialog is on show.
    if (Msg == kPictureThenOk) {
        headless::Pump();
        EXPECT_TRUE(headless::SaveScreenshot(Dlg, (PictureDir() / "colour-full-open.png").string()));
        PostMessage(Dlg, WM_COMMAND, IDOK, 0);
    }
    return 0;
}

TEST(DialogLooks, TheFullOpenPartMixesAColourAndAddsItToTheCustomOnes) {
    COLORREF custom[16];
    for (COLORREF& c : custom) c = RGB(255, 255, 255);
    CHOOSECOLORA cc;
    cc.lpCustColors = custom;
    cc.Flags = CC_ENABLEHOOK | CC_FULLOPEN;
    cc.lpfnHook = RunScript;
    OnColourDialog = [](HWND Dlg) {
        TRect client;
        GetClientRect(Dlg, client);
        EXPECT_GT(client.Width(), 400) << "opened full at once";
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Dlg, COLOR_MIX)));
        SetWindowText(GetDlgItem(Dlg, COLOR_RED), u"10");
        SetWindowText(GetDlgItem(Dlg, COLOR_GREEN), u"200");
        SetWindowText(GetDlgItem(Dlg, COLOR_BLUE), u"30");
        EXPECT_EQ(ColorDialogCurrent(Dlg), RGB(10, 200, 30));
        int h, l, s;
        ColorRGBToHLS(RGB(10, 200, 30), h, l, s);
        EXPECT_EQ(GetWindowText(GetDlgItem(Dlg, COLOR_HUE)), IntToStr(h)) << "the other numbers follow";
        SendMessage(Dlg, WM_COMMAND, COLOR_ADD, 0);
        SetWindowText(GetDlgItem(Dlg, COLOR_LUM), u"240");
        EXPECT_EQ(ColorDialogCurrent(Dlg), RGB(255, 255, 255));
        SetWindowText(GetDlgItem(Dlg, COLOR_LUM), u"60");
        SendMessage(Dlg, WM_COMMAND, COLOR_ADD, 0);
        PostMessage(Dlg, kPictureThenOk, 0, 0);
    };
    ASSERT_TRUE(ChooseColorA(&cc));
    int h, l, s;
    ColorRGBToHLS(RGB(10, 200, 30), h, l, s);
    EXPECT_EQ(cc.rgbResult, ColorHLSToRGB(h, 60, s));
    EXPECT_EQ(custom[0], RGB(10, 200, 30));
    EXPECT_EQ(custom[1], cc.rgbResult);
    EXPECT_EQ(custom[2], RGB(255, 255, 255));

    // Opened by its button; never where the program forbids it.
    for (bool prevent : {false, true}) {
        cc.Flags = CC_ENABLEHOOK | (prevent ? CC_PREVENTFULLOPEN : 0);
        OnColourDialog = [prevent](HWND Dlg) {
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(Dlg, COLOR_MIX)) != FALSE, !prevent);
            SendMessage(Dlg, WM_COMMAND, COLOR_MIX, 0);
            EXPECT_EQ(GetDlgItem(Dlg, COLOR_RED) != nullptr, !prevent);
            PostMessage(Dlg, WM_COMMAND, IDCANCEL, 0);
        };
        EXPECT_FALSE(ChooseColorA(&cc));
    }
    OnColourDialog = nullptr;
}

TEST(DialogLooks, CustomColoursThatAreNoHexadecimalCountAsUnset) {
    TRyxColorDialog d(nullptr);
    d.GetCustomColors()->Add(u"ColorA=zz");
    d.GetCustomColors()->Add(u"ColorB=0000FF");
    // The dialog still opens; without an answer it is cancelled.
    EXPECT_FALSE(d.Execute());
}

}  // namespace

namespace {

// A find text longer than the buffer keeps whole characters: a two-byte character that does
// not fit goes entirely.
TEST(FindText, ALongTextIsCutBetweenCharacters) {
    TRyxFindDialog d(nullptr);
    struct TCase {
        std::string Text;
        size_t Kept;
    };
    const std::string han = "\xD6\xD0";   // one character in code page 936
    std::string odd = "a";
    for (int i = 0; i < 130; ++i) odd += han;   // 261 bytes: the 128th character would end at 257
    std::string even;
    for (int i = 0; i < 130; ++i) even += han;  // 260 bytes
    for (const TCase& c : {TCase{odd, 255}, TCase{even, 254}, TCase{"abc", 3}, TCase{std::string(300, 'x'), 255}}) {
        d.SetFindText(c.Text);
        EXPECT_EQ(d.GetFindText().size(), c.Kept);
        EXPECT_EQ(d.GetFindText(), c.Text.substr(0, c.Kept));
    }
}

}  // namespace
