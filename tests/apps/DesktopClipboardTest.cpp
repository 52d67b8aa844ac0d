// Cells, rich text and pictures through the desktop's clipboard, on an X server of the test's
// own with no window manager and under twm: a block copied in the grid is read by xclip in
// every format; what xclip puts there (a spreadsheet's table, tab text with LF, CSV, RTF, a
// PNG, a metafile) pastes into the grid, a rich text cell and a picture cell, and a number
// cell refuses a text as typing does; a second program of ours pastes the grid's own block
// with its frames, fonts and formulas.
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
#include <tuple>
#include <vector>

#include "XServer.h"
#include "ScopedEnvironment.h"
#include "apps/tarvex/Samples.h"
#include "cells/CellInfo.h"
#include "cells/RyxConsts.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Backend.h"
#include "platform/gdi/ImageCodecs.h"
#include "platform/gdi/Metafile.h"
#include "platform/rtl/Strings.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Display.h"
#include "platform/user/MessageBox.h"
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
        Kept.emplace(std::initializer_list<const char*>{"DISPLAY", "SDL_VIDEODRIVER"});
        setenv("DISPLAY", Server.DisplayName().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_TRUE(StartSdlDisplay());
        if (GetParam() == wmTwm) {
            ASSERT_TRUE(Installed("twm")) << "twm is not installed (tools/setup.sh installs it)";
            WindowManager = Server.StartWindowManager();
            ASSERT_GT(WindowManager, 0) << Server.Problem();
        }
        Window.emplace();
    }
    void TearDown() override {
        Window.reset();
        Server.Stop(WindowManager);
        SetDisplay(nullptr);
        Kept.reset();   // the other tests find the environment as it was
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
    std::optional<TScopedEnvironment> Kept;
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
    // Tab text with the line ends programs write: LF, CR LF, and CR alone (older systems').
    const TCase cases[] = {
        {"UTF8_STRING", "8765.25\t1111\n2\t3\n"},
        {"UTF8_STRING", "8765.25\t1111\r\n2\t3\r\n"},
        {"UTF8_STRING", "8765.25\t1111\r2\t3\r"},
        {"STRING", "8765.25\t1111\r2\t3"},
        {"text/html", "<table><tr><td>8765.25</td><td>1111</td></tr><tr><td>2</td><td>3</td></tr></table>"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Data));
        for (Integer r = 1; r <= 3; ++r)
            for (Integer k = 1; k <= 3; ++k) Grid()->Cells(r, k)->SetText(WideString());
        XclipPuts(c.Target, c.Data);
        PasteAt(1, 1);
        EXPECT_EQ(WideToUtf8(Text(1, 1)), "8765.25") << c.Target;
        EXPECT_EQ(WideToUtf8(Text(1, 2)), "1111") << c.Target;
        EXPECT_EQ(WideToUtf8(Text(2, 1)), "2") << c.Target;
        EXPECT_EQ(WideToUtf8(Text(2, 2)), "3") << c.Target;
        // No empty row between the two, none after them.
        EXPECT_EQ(WideToUtf8(Text(3, 1)), "") << c.Target;
    }
}

// Tables other programs offer in one format alone paste cell for cell, whatever their width
// and whatever quotes their cells hold.
TEST_P(GridDesktopClipboard, OtherProgramsTablesPasteCellForCell) {
    struct TCase {
        const char* What;
        const char* Target;
        std::string Data;
        std::vector<std::tuple<Integer, Integer, const char*>> Cells;
    };
    const TCase cases[] = {
        {"a quote in an HTML cell", "text/html",
         "<table><tr><td>x</td><td>y</td></tr><tr><td>\"中文</td><td>a</td></tr><tr><td>Zz</td><td>中文</td></tr></table>",
         {{1, 1, "x"}, {2, 1, "\"中文"}, {2, 2, "a"}, {3, 1, "Zz"}, {3, 2, "中文"}}},
        {"a quote in tab text", "UTF8_STRING", "Size\tItem\n5\"\tscreen\n7\ttablet\n",
         {{1, 1, "Size"}, {2, 1, "5\""}, {2, 2, "screen"}, {3, 1, "7"}, {3, 2, "tablet"}}},
        {"a one-column HTML table", "text/html", "<table><tr><td>a</td></tr><tr><td>Zz</td></tr><tr><td>中文</td></tr></table>",
         {{1, 1, "a"}, {2, 1, "Zz"}, {3, 1, "中文"}}},
        {"HTML a browser writes", "text/html",
         "<meta charset=\"utf-8\"><table><tr><td title=\"a > b\">caf&eacute;</td><td>v<script>if (a</b) x();</script></td>"
         "<td>&copy;</td></tr></table>",
         {{1, 1, "café"}, {1, 2, "v"}, {1, 3, "©"}}},
        {"CSV with CR LF", "text/csv", "7.25,\"a,b\"\r\n8,中文\r\n", {{1, 1, "7.25"}, {1, 2, "a,b"}, {2, 1, "8"}, {2, 2, "中文"}}},
        {"CSV with a mark and LF", "text/csv", "\xef\xbb\xbf" "7.25,\"a,b\"\n8,中文",
         {{1, 1, "7.25"}, {1, 2, "a,b"}, {2, 1, "8"}, {2, 2, "中文"}}},
        {"CSV with a line end in a field", "text/csv", "\"two\nlines\",\"say \"\"hi\"\"\"\n",
         {{1, 1, "two\r\nlines"}, {1, 2, "say \"hi\""}, {2, 1, ""}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        for (Integer r = 1; r <= 4; ++r)
            for (Integer k = 1; k <= 4; ++k) Grid()->Cells(r, k)->SetText(WideString());
        XclipPuts(c.Target, c.Data);
        PasteAt(1, 1);
        for (const auto& [r, k, text] : c.Cells) EXPECT_EQ(WideToUtf8(Text(r, k)), text) << r << "," << k;
    }
}

// A line break in an HTML cell (<br>) is one in the grid's cell: from another program, and from
// the grid's own two-line cell that went out as HTML and comes back so.
TEST_P(GridDesktopClipboard, ALineBreakInAnHtmlCellStaysOne) {
    XclipPuts("text/html", "<table><tr><td>two <br>lines</td><td>x</td></tr><tr><td>a<br/>b<br>c</td></tr></table>");
    PasteAt(1, 1);
    EXPECT_EQ(WideToUtf8(Text(1, 1)), "two\r\nlines");
    EXPECT_EQ(WideToUtf8(Text(1, 2)), "x");
    EXPECT_EQ(WideToUtf8(Text(2, 1)), "a\r\nb\r\nc");

    Grid()->Cells(4, 1)->SetText(u"上海\r\n浦东");
    Grid()->SetFocusCell(4, 1);
    Grid()->CopyToClipBoard();
    const std::string html = Xclip("text/html");
    EXPECT_NE(html.find("<td>上海<br>浦东</td>"), std::string::npos) << html;
    XclipPuts("text/html", html);
    PasteAt(6, 2);
    EXPECT_EQ(WideToUtf8(Text(6, 2)), "上海\r\n浦东");
}

// Other programs read the figure a formula cell shows in the HTML and the CSV the grid offers
// them (a spreadsheet would compute the formula over its own cells); the plain text keeps the
// cells' texts.
TEST_P(GridDesktopClipboard, OtherProgramsReadTheFiguresOfFormulaCells) {
    Grid()->Cells(1, 1)->SetText(u"1200.5");
    Grid()->Cells(2, 1)->SetText(u"799.5");
    TCellInfo* sum = Grid()->Cells(3, 1);
    sum->SetText(u"=SUM(B2:B3)");
    sum->SetValueType(vtFloat);
    sum->SetDigits(2);
    Application()->ProcessMessages();
    ASSERT_EQ(WideToUtf8(sum->GetDisplayText()), "2,000.00");
    Grid()->SelectCells(2, 1, 3, 1);
    Grid()->CopyToClipBoard();
    EXPECT_EQ(Xclip("UTF8_STRING"), "799.5\n=SUM(B2:B3)\n");
    EXPECT_EQ(Xclip("text/csv"), "\"799.5\"\n\"2,000.00\"\n");
    const std::string html = Xclip("text/html");
    EXPECT_NE(html.find("<tr><td>2,000.00</td></tr>"), std::string::npos) << html;
    EXPECT_EQ(html.find("SUM"), std::string::npos) << html;
}

// A metafile offered alone becomes the cell's picture.
TEST_P(GridDesktopClipboard, AMetafileAlonePastesAsTheCellsPicture) {
    RECT frame{0, 0, 847, 423};   // 32 x 16 pixels
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    RECT all{0, 0, 32, 16};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    DeleteObject(red);
    HENHMETAFILE made = CloseEnhMetaFile(dc);
    ASSERT_TRUE(made);
    std::string bytes(GetEnhMetaFileBits(made, 0, nullptr), '\0');
    GetEnhMetaFileBits(made, UINT(bytes.size()), reinterpret_cast<uint8_t*>(bytes.data()));
    DeleteEnhMetaFile(made);
    for (const char* target : {"image/x-emf", "image/emf"}) {
        Grid()->Cells(4, 4)->SetGraphic(nullptr);
        XclipPuts(target, bytes);
        PasteAt(4, 4);
        EXPECT_EQ(Grid()->Cells(4, 4)->GetGraphic()->GetWidth(), 32) << target;
        EXPECT_EQ(Grid()->Cells(4, 4)->GetGraphic()->GetHeight(), 16) << target;
    }
}

// Another program's text pasted over the worksheet's city and its sales figure: the figure
// refuses the text as typing does, keeps and shows its value, and the paste says so once.
TEST_P(GridDesktopClipboard, APasteIntoTheWorksheetsSalesFollowsTheColumnsRule) {
    samples::BuildWorksheet(Grid());
    Application()->ProcessMessages();
    Integer row = -1;
    for (Integer r = 1; r < Grid()->GetRows() && row < 0; ++r)
        if (Text(r, 0) == u"长沙") row = r;
    ASSERT_GE(row, 0);
    const WideString sales = Text(row, samples::worksheet::AmountCol);
    const WideString shown = Grid()->CellDisplayText(row, samples::worksheet::AmountCol);
    ASSERT_NE(shown, u"0.00");
    MessageBoxResponder().Clear();
    MessageBoxResponder().AnswerOnScreen = true;
    XclipPuts("UTF8_STRING", "L1a\tL1b");
    PasteAt(row, 0);
    MessageBoxResponder().AnswerOnScreen = false;
    EXPECT_EQ(WideToUtf8(Text(row, 0)), "L1a");
    EXPECT_EQ(Text(row, samples::worksheet::AmountCol), sales);
    EXPECT_EQ(Grid()->CellDisplayText(row, samples::worksheet::AmountCol), shown);
    ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
    EXPECT_EQ(WideToUtf8(MessageBoxResponder().Shown()[0].Text),
              "无效的数据格式：单元格 " + WideToUtf8(Grid()->GetCellLabel(row, samples::worksheet::AmountCol)) +
                  " 不能接受“L1b”。");
    // Ctrl+C on the figure gives what it shows.
    Grid()->SetFocusCell(row, samples::worksheet::AmountCol);
    Grid()->CopyToClipBoard();
    EXPECT_EQ(Xclip("UTF8_STRING"), WideToUtf8(sales) + "\n");
    MessageBoxResponder().Clear();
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
