// Cells, rich text and pictures through the desktop's clipboard, on an X server of the test's
// own with no window manager and under twm: a block copied in the grid is read by xclip in
// every format; what xclip puts there (a spreadsheet's table, tab text with LF, RTF, a PNG)
// pastes into the grid, a rich text cell and a picture cell; a second program of ours pastes
// the grid's own block with its frames, fonts and formulas.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "XServer.h"
#include "cells/CellInfo.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Backend.h"
#include "platform/gdi/ImageCodecs.h"
#include "platform/rtl/Strings.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Display.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Pictures.h"

extern char** environ;

namespace tarvex::test {
namespace {

enum TWindowManager { wmNone, wmTwm };

// A form with an editing grid on the screen display.
struct TGridWindow {
    TGridWindow() {
        Form = new TForm(nullptr);
        Form->SetBounds(20, 20, 600, 400);
        Grid = new TRyxGrid(Form);
        Grid->SetParent(Form);
        Grid->SetBounds(0, 0, 580, 360);
        Grid->SetRows(20);
        Grid->SetCols(8);
        TRyxGridOptions o = Grid->GetOptions();
        o.Include(agoEditing);
        Grid->SetOptions(o);
        Form->Show();
        Application()->ProcessMessages();
    }
    ~TGridWindow() {
        delete Form;
        Application()->ProcessMessages();
    }
    TForm* Form;
    TRyxGrid* Grid;
};

// What the peer reads back from its pasted cells, one line each.
std::string Describe(TCustomRyxGrid* G, Integer R, Integer C) {
    TCellInfo* cell = G->Cells(R, C);
    std::ostringstream s;
    s << WideToUtf8(cell->GetText()) << "|" << WideToUtf8(cell->GetFont()->GetName()) << "|"
      << cell->GetFont()->GetSize() << "|" << cell->GetLeftFrame() << "|" << cell->GetLeftFrameWidth() << "\n";
    return s.str();
}

class GridDesktopClipboard : public ::testing::TestWithParam<TWindowManager> {
protected:
    void SetUp() override {
        if (!Server.Running()) GTEST_SKIP() << "no X server for the screen test: " << Server.Problem();
        ASSERT_TRUE(Installed("xclip")) << "xclip is not installed (tools/setup.sh installs it)";
        for (const char* name : {"DISPLAY", "SDL_VIDEODRIVER"})
            Kept.emplace_back(name, std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt);
        setenv("DISPLAY", Server.DisplayName().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_TRUE(StartSdlDisplay());
        if (GetParam() == wmTwm) {
            ASSERT_TRUE(Installed("twm")) << "twm is not installed (tools/setup.sh installs it)";
            WindowManager = Server.Start({"twm"});
        }
        Window.emplace();
    }
    void TearDown() override {
        Window.reset();
        Server.Stop(WindowManager);
        SetDisplay(nullptr);
        for (const auto& [name, value] : Kept)
            if (value) setenv(name, value->c_str(), 1);
            else unsetenv(name);
    }
    TRyxGrid* Grid() { return Window->Grid; }
    std::string Xclip(const std::string& Target) {
        std::string out;
        EXPECT_EQ(Server.Run({"xclip", "-selection", "clipboard", "-o", "-t", Target}, &out), 0) << Target;
        return out;
    }
    // xclip takes the clipboard once in the background: we look until it holds it.
    void XclipPuts(const std::string& Target, const std::string& Data) {
        const std::string path = ::testing::TempDir() + "grid-xclip-" + std::to_string(getpid());
        std::ofstream(path, std::ios::binary) << Data;
        const DWORD before = GetClipboardSequenceNumber();
        ASSERT_EQ(Server.Run({"xclip", "-selection", "clipboard", "-t", Target, "-i", path}), 0);
        for (int i = 0; i < 300 && GetClipboardSequenceNumber() == before; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::remove(path.c_str());
    }
    void PasteAt(Integer R, Integer C) {
        Grid()->SetFocusCell(R, C);
        Grid()->PasteFromClipBoard(false);
        Application()->ProcessMessages();
    }
    WideString Text(Integer R, Integer C) { return Grid()->Cells(R, C)->GetText(); }

    TXServer Server{1024, 768};
    pid_t WindowManager = 0;
    std::optional<TGridWindow> Window;
    std::vector<std::pair<const char*, std::optional<std::string>>> Kept;
};

TEST_P(GridDesktopClipboard, CopiedCellsAreReadByOtherProgramsInEveryFormat) {
    Grid()->Cells(1, 1)->SetText(u"8765.25");
    Grid()->Cells(1, 2)->SetText(u"1111");
    Grid()->Cells(2, 1)->SetText(u"a&b");
    Grid()->Cells(2, 2)->SetText(u"中文");
    Grid()->SelectCells(1, 1, 2, 2);
    Grid()->CopyToClipBoard();
    EXPECT_EQ(Xclip("UTF8_STRING"), "8765.25\t1111\na&b\t中文\n");
    EXPECT_EQ(Xclip("text/csv"), "\"8765.25\",\"1111\"\n\"a&b\",\"中文\"\n");
    const std::string html = Xclip("text/html");
    EXPECT_NE(html.find("<tr><td>8765.25</td><td>1111</td></tr>"), std::string::npos) << html;
    EXPECT_NE(html.find("<tr><td>a&amp;b</td><td>中文</td></tr>"), std::string::npos) << html;
    EXPECT_NE(Xclip("TARGETS").find("RyxGridFormat\n"), std::string::npos);
}

TEST_P(GridDesktopClipboard, ASpreadsheetsTableAndItsTabTextPasteAsCells) {
    struct TCase {
        const char* Target;
        std::string Data;
    };
    const TCase cases[] = {
        {"UTF8_STRING", "8765.25\t1111\n2\t3\n"},
        {"text/html", "<table><tr><td>8765.25</td><td>1111</td></tr><tr><td>2</td><td>3</td></tr></table>"},
    };
    for (const TCase& c : cases) {
        for (Integer r = 1; r <= 3; ++r)
            for (Integer k = 1; k <= 3; ++k) Grid()->Cells(r, k)->SetText(WideString());
        XclipPuts(c.Target, c.Data);
        PasteAt(1, 1);
        EXPECT_EQ(WideToUtf8(Text(1, 1)), "8765.25") << c.Target;
        EXPECT_EQ(WideToUtf8(Text(1, 2)), "1111") << c.Target;
        EXPECT_EQ(WideToUtf8(Text(2, 1)), "2") << c.Target;
        EXPECT_EQ(WideToUtf8(Text(2, 2)), "3") << c.Target;
    }
}

TEST_P(GridDesktopClipboard, RtfPastesIntoARichTextCellAndAPngIntoAPictureCell) {
    Grid()->Cells(3, 3)->SetCellType(ctRichEdit);
    XclipPuts("text/rtf", "{\\rtf1\\ansi plain {\\b bold}\\par}");
    PasteAt(3, 3);
    EXPECT_TRUE(Grid()->Cells(3, 3)->HasRichText());
    EXPECT_NE(WideToUtf8(Text(3, 3)).find("plain bold"), std::string::npos) << WideToUtf8(Text(3, 3));

    TArgbImage img;
    img.Width = 3;
    img.Height = 2;
    img.Pixels.assign(6, 0xFF00FF00u);
    const std::vector<uint8_t> png = EncodePng(img);
    XclipPuts("image/png", std::string(png.begin(), png.end()));
    PasteAt(4, 4);
    EXPECT_EQ(Grid()->Cells(4, 4)->GetGraphic()->GetWidth(), 3);
    EXPECT_EQ(Grid()->Cells(4, 4)->GetGraphic()->GetHeight(), 2);
}

// The second program: this test program again, told by the environment where to write.
TEST_P(GridDesktopClipboard, AnotherProgramPastesTheGridsOwnBlock) {
    TCellInfo* a = Grid()->Cells(1, 1);
    a->SetText(u"=1+2");
    a->GetFont()->SetName(u"Tahoma");
    a->GetFont()->SetSize(14);
    a->SetLeftFrame(true);
    a->SetLeftFrameWidth(3);
    Grid()->Cells(1, 2)->SetText(u"中");
    Grid()->SelectCells(1, 1, 1, 2);
    Grid()->CopyToClipBoard();
    const std::string expected = Describe(Grid(), 1, 1) + Describe(Grid(), 1, 2);

    const std::string out = ::testing::TempDir() + "grid-peer-" + std::to_string(getpid());
    std::remove(out.c_str());
    setenv("TARVEX_CLIPBOARD_PEER", out.c_str(), 1);
    std::vector<std::string> args{"/proc/self/exe", "--gtest_filter=GridClipboardPeer.PastesWhatItFinds"};
    std::vector<char*> argv;
    for (std::string& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ), 0);
    unsetenv("TARVEX_CLIPBOARD_PEER");
    int status = 0;
    for (int i = 0; i < 6000 && waitpid(pid, &status, WNOHANG) == 0; ++i) {
        Application()->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(WIFEXITED(status)) << "the second program did not end";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(out);
    const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(out.c_str());
    EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(, GridDesktopClipboard, ::testing::Values(wmNone, wmTwm),
                         [](const auto& Info) { return Info.param == wmNone ? "NoWindowManager" : "Twm"; });

// Runs only as the second program of the test above.
TEST(GridClipboardPeer, PastesWhatItFinds) {
    const char* out = std::getenv("TARVEX_CLIPBOARD_PEER");
    if (!out) GTEST_SKIP() << "runs as another program's peer";
    ASSERT_TRUE(StartSdlDisplay());
    {
        TGridWindow w;
        w.Grid->SetFocusCell(5, 3);
        w.Grid->PasteFromClipBoard(false);
        std::ofstream(out) << Describe(w.Grid, 5, 3) + Describe(w.Grid, 5, 4);
    }
    SetDisplay(nullptr);
}

}  // namespace
}  // namespace tarvex::test
