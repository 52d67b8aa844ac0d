// The designer's files and prints on a real X display, with no window manager and under
// twm: Open asks before it replaces an edited design, a name that is not there is refused
// in the open dialog and the design keeps its file, and 文件 › 打印 on the PDF printer asks
// where the document goes and never replaces a file unasked. The dialogs are real windows
// worked with xdotool from a thread of the test's own while the designer runs their loops.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "DesignerOnScreen.h"
#include "OwnRegistryStore.h"
#include "XServer.h"
#include "ScopedEnvironment.h"
#include "apps/tarvex-designer/GridFileDesign.h"
#include "apps/tarvex/Samples.h"
#include "cells/RyxConsts.h"
#include "designer/CellDesigner.h"
#include "platform/backend/Backend.h"
#include "platform/gdi/Printers.h"
#include "platform/rtl/Strings.h"
#include "platform/user/Display.h"
#include "platform/user/MessageBox.h"
#include "platform/user/User.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Printers.h"
#include "platform/vcl/Timer.h"
#include "print/RyxPrint.h"

namespace tarvex::test {
namespace {

namespace fs = std::filesystem;

constexpr int ScreenWidth = 1600, ScreenHeight = 900;

enum TWindowManager { wmNone, wmTwm };

std::string Contents(const fs::path& P) {
    std::ifstream f(P, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

class DesignerFilesOnScreen : public ::testing::TestWithParam<TWindowManager> {
protected:
    void SetUp() override {
        if (!Server.Running()) GTEST_SKIP() << "no X server for the screen test: " << Server.Problem();
        ASSERT_TRUE(Installed("xdotool")) << "xdotool is not installed (tools/setup.sh installs it)";
        if (GetParam() == wmTwm) {
            ASSERT_TRUE(Installed("twm")) << "twm is not installed (tools/setup.sh installs it)";
        }
        Server.MovePointer(ScreenWidth - 1, ScreenHeight - 1);
        Kept.emplace(std::initializer_list<const char*>{"DISPLAY", "SDL_VIDEODRIVER"});
        setenv("DISPLAY", Server.DisplayName().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_TRUE(StartSdlDisplay()) << SDL_GetError();
        Folder = fs::temp_directory_path() / ("tarvex-designer-files-" + std::to_string(getpid()));
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        OldSource = GetPrinterSource();
        OldFolder = GetPrintFolder();
        SetPrinterSource(prBuiltIn);
        SetPrintFolder(Folder.string());
        SetPrinterObject(nullptr);
        InstallCellDesigner();
    }
    void TearDown() override {
        if (!Server.Running()) return;
        Server.Stop(WindowManager);
        SetDisplay(nullptr);
        Kept.reset();   // the other tests find the environment as it was
        MessageBoxResponder().Clear();
        SetPrinterSource(OldSource);
        SetPrintFolder(OldFolder);
        SetPrinterObject(nullptr);
        fs::remove_all(Folder);
    }

    void Settle() {
        for (int i = 0; i < 3; ++i) {
            SyncSdlWithServer();
            Application()->ProcessMessages();
        }
    }
    void Xdo(std::vector<std::string> Args) {
        Args.insert(Args.begin(), "xdotool");
        EXPECT_EQ(Server.Run(Args, nullptr, [this] { Settle(); }), 0) << Args[1];
        Settle();
    }
    void ClickAt(TPoint P) { Xdo({"mousemove", std::to_string(P.X), std::to_string(P.Y), "click", "1"}); }
    void StartWindowManager() {
        if (GetParam() != wmTwm) return;
        WindowManager = Server.StartWindowManager();
        ASSERT_GT(WindowManager, 0) << Server.Problem();
        for (int i = 0; i < 2000; ++i) {
            Settle();
            const std::vector<TXId> shown = Server.ShownClients();
            if (!shown.empty() && std::all_of(shown.begin(), shown.end(), [this](TXId W) {
                    return Server.Framed(W) || Server.OverrideRedirect(W);
                }))
                return;
            SDL_Delay(5);
        }
        FAIL() << "twm took none of the windows";
    }
    TXId XWindowOf(TCustomForm* Form) {
        for (int i = 0; i < 2000; ++i) {
            TRect r;
            GetWindowRect(Form->GetHandle(), r);
            for (TXId x : Server.ShownClients())
                if (Server.Bounds(x) == std::vector<int>{r.Left, r.Top, r.Width(), r.Height()}) return x;
            Settle();
            SDL_Delay(5);
        }
        return 0;
    }
    bool KeyboardSettlesOn(TXId Window) {
        for (int i = 0; i < 4000; ++i) {
            Settle();
            if (Server.Focus() == Window && SdlKeyboardWindow() == Window) return true;
            SDL_Delay(5);
        }
        return false;
    }
    static TRect CellOnScreen(TCustomRyxGrid* Grid, Integer Row, Integer Col) {
        TRect r = Grid->CellRect(Row, Col);
        const TPoint o = Grid->ClientToScreen(TPoint{0, 0});
        OffsetRect(&r, o.X, o.Y);
        return r;
    }
    static TPoint Centre(const TRect& R) { return {R.Left + R.Width() / 2, R.Top + R.Height() / 2}; }
    std::vector<uint32_t> ScreenAt(const TRect& R) { return Server.Read(R.Left, R.Top, R.Width(), R.Height()); }

    // Runs Action on this thread and Steps on a thread and X connection of their own, given
    // the window Action opens (0 when none opened while Action ran). A window left open is
    // closed with Esc, so that the test goes on.
    void WithWindowOf(const std::function<void()>& Action, const std::function<void(TXServer&, TXId)>& Steps) {
        std::atomic<bool> back{false};
        const std::vector<TXId> before = Server.ShownClients();
        std::thread helper([&] {
            TXServer view(Server.DisplayName());
            TXId shown = 0;
            while (!back && !shown) {
                for (TXId w : view.ShownClients())
                    if (std::find(before.begin(), before.end(), w) == before.end()) shown = w;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            if (shown) {
                // Under twm the keyboard follows the pointer: it goes onto the window.
                const std::vector<int> b = view.Bounds(shown);
                if (b.size() == 4) view.MovePointer(b[0] + b[2] / 2, b[1] + 10);
                for (int i = 0; i < 4000 && view.Focus() != shown; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            Steps(view, shown);
            for (int i = 0; i < 4000 && !back; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            for (int i = 0; i < 100 && !back; ++i) {
                ADD_FAILURE() << "the window's loop went on";
                view.Run({"xdotool", "key", "Escape"});
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        Action();
        back = true;
        helper.join();
        Server.MovePointer(ScreenWidth - 1, ScreenHeight - 1);
        Settle();
    }
    // The dialog's pixels as the screen shows them, kept as a PNG for a person to look at.
    void KeepPicture(TXServer& View, TXId Window, const std::string& Name) {
        const std::vector<int> b = View.Bounds(Window);
        if (b.size() != 4 || b[2] <= 0 || b[3] <= 0) return;
        const std::vector<uint32_t> px = View.Read(b[0], b[1], b[2], b[3]);
        if (px.size() != size_t(b[2]) * size_t(b[3])) return;
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, b[2], b[3]);
        cairo_surface_flush(s);
        unsigned char* data = cairo_image_surface_get_data(s);
        for (int y = 0; y < b[3]; ++y)
            std::copy_n(px.begin() + ptrdiff_t(y) * b[2], b[2],
                        reinterpret_cast<uint32_t*>(data + y * cairo_image_surface_get_stride(s)));
        cairo_surface_mark_dirty(s);
        const fs::path out = fs::temp_directory_path() / ("tarvex-screen-" + Name + (GetParam() == wmTwm ? "-twm" : "") + ".png");
        cairo_surface_write_to_png(s, out.c_str());
        cairo_surface_destroy(s);
    }

    // The designer on File, Steps run once it shows and is active; it is closed after them.
    void InDesigner(const fs::path& File, const std::function<void(TfrmDesign*)>& Steps) {
        const bool ran = RunDesigner(Utf8ToWide(File.string()), [](TfrmDesign*) { return true; }, [&](TfrmDesign* d) {
            StartWindowManager();
            Steps(d);
            // Leaving, a change is not kept.
            MessageBoxResponder().Clear();
            MessageBoxResponder().Queue(IDNO);
        });
        EXPECT_TRUE(ran) << "the designer did not show";
    }

    TXServer Server{ScreenWidth, ScreenHeight};
    // The designer's inspector keeps its place in a store of this test's own.
    TOwnRegistryStore Store;
    pid_t WindowManager = 0;
    std::optional<TScopedEnvironment> Kept;
    fs::path Folder;
    TPrinterSource OldSource = prBuiltIn;
    std::string OldFolder;
};

// An edited design: Open asks first, and a Cancel leaves the edit on the screen with no
// dialog; a Yes saves it, and a name that is not there is refused by the open dialog, which
// says why; the design keeps its file, so that Ctrl+S writes it there.
TEST_P(DesignerFilesOnScreen, OpenAsksFirstAndANameNotThereMovesNothing) {
    const fs::path file = Folder / "a.tvd";
    fs::copy_file(samples::SampleFile(samples::TSampleForm::smWorksheet), file);
    const Integer row = 3, col = 0;
    InDesigner(file, [&](TfrmDesign* d) {
        const TXId x = XWindowOf(d);
        ASSERT_NE(x, 0u) << "the designer is not where it thinks it is";
        TCustomRyxGrid* g = d->RyxGrid1;
        ClickAt(Centre(CellOnScreen(g, row, col)));
        ASSERT_TRUE(KeyboardSettlesOn(x)) << "the keyboard is not in the designer";
        Server.AddKeysFor(U"改动");
        Xdo({"type", "改动"});
        Xdo({"key", "Return"});
        ASSERT_EQ(WideToUtf8(g->GetCellText(row, col)), "改动");
        ASSERT_TRUE(d->GetModified());
        const TRect cell = CellOnScreen(g, row, col);
        const std::vector<uint32_t> edited = ScreenAt(cell);

        // Ctrl+O, Cancel: no open dialog, the edit stays on the screen.
        MessageBoxResponder().Clear();
        MessageBoxResponder().Queue(IDCANCEL);
        WithWindowOf([&] { Xdo({"key", "ctrl+o"}); },
                     [&](TXServer&, TXId Shown) { EXPECT_EQ(Shown, 0u) << "a window opened after Cancel"; });
        ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u) << "Open did not ask about the edit";
        EXPECT_EQ(MessageBoxResponder().Shown()[0].Text, SSaveWarning());
        EXPECT_EQ(WideToUtf8(g->GetCellText(row, col)), "改动");
        EXPECT_EQ(ScreenAt(cell), edited) << "the edit went from the screen";

        // Ctrl+O, Yes: saved; then a name that is not there, Enter, and Esc. Under twm the
        // keyboard goes where the pointer is.
        Xdo({"mousemove", std::to_string(Centre(cell).X), std::to_string(Centre(cell).Y)});
        ASSERT_TRUE(KeyboardSettlesOn(x)) << "the keyboard is not in the designer";
        MessageBoxResponder().Clear();
        MessageBoxResponder().Queue(IDYES);
        const std::string missing = (Folder / "nosuch.tvd").string();
        WithWindowOf([&] { Xdo({"key", "ctrl+o"}); },
                     [&](TXServer& View, TXId Shown) {
                         ASSERT_NE(Shown, 0u) << "no open dialog";
                         EXPECT_EQ(View.WmName(Shown), WideToUtf8(SOpenHint()));
                         View.Run({"xdotool", "key", "Home", "shift+End"});
                         View.Run({"xdotool", "type", missing});
                         View.Run({"xdotool", "key", "Return"});
                         KeepPicture(View, Shown, "open-refused");
                         View.Run({"xdotool", "key", "Escape"});
                     });
        const auto& shown = MessageBoxResponder().Shown();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_NE(shown[1].Text.find(u"找不到文件"), WideString::npos) << WideToUtf8(shown[1].Text);
        EXPECT_EQ(d->GetFileName(), Utf8ToWide(file.string()));
        EXPECT_FALSE(d->GetModified());
        EXPECT_EQ(WideToUtf8(g->GetCellText(row, col)), "改动");
        EXPECT_EQ(ScreenAt(cell), edited);

        // Typed over and saved with Ctrl+S: into the design's own file.
        ClickAt(Centre(cell));
        ASSERT_TRUE(KeyboardSettlesOn(x));
        Xdo({"type", "abc"});
        Xdo({"key", "Return"});
        Xdo({"key", "ctrl+s"});
        EXPECT_FALSE(d->GetModified()) << "Ctrl+S did not save";
    });
    EXPECT_FALSE(fs::exists(Folder / "nosuch.tvd"));
    TForm form(nullptr);
    auto* grid = new TRyxGrid(&form);
    grid->SetParent(&form);
    EXPECT_TRUE(grid->LoadFromFile(Utf8ToWide(file.string())));
    EXPECT_EQ(WideToUtf8(grid->GetCellText(row, col)), "abc");
}

// 文件 › 打印 on the PDF printer: a save dialog named 打印到文件 shows where the document
// goes; Enter prints it there, beside the file of that name, which stays. The existing name
// typed is replaced only after a Yes: a No leaves it, and Esc prints nothing.
TEST_P(DesignerFilesOnScreen, PrintOnThePdfPrinterAsksWhereAndReplacesNothingUnasked) {
    const fs::path file = Folder / "invoice.tvd";
    fs::copy_file(samples::SampleFile(samples::TSampleForm::smInvoice), file);
    std::ofstream(Folder / "invoice.pdf") << "mine";
    InDesigner(file, [&](TfrmDesign* d) {
        const TXId x = XWindowOf(d);
        ASSERT_NE(x, 0u) << "the designer is not where it thinks it is";
        d->GetRyxPrint()->SetDocumentName(u"invoice");
        d->GetRyxPrint()->SetShowProgress(false);
        WithWindowOf([&] { d->menPrintClick(nullptr); },
                     [&](TXServer& View, TXId Shown) {
                         ASSERT_NE(Shown, 0u) << "printing asked nothing";
                         EXPECT_EQ(View.WmName(Shown), "打印到文件");
                         KeepPicture(View, Shown, "print-to-file");
                         View.Run({"xdotool", "key", "Return"});
                     });
        EXPECT_EQ(Contents(Folder / "invoice (2).pdf").substr(0, 4), "%PDF");
        EXPECT_EQ(Contents(Folder / "invoice.pdf"), "mine");

        MessageBoxResponder().Clear();
        MessageBoxResponder().Queue(IDNO);
        const std::string existing = (Folder / "invoice.pdf").string();
        WithWindowOf([&] { d->menPrintClick(nullptr); },
                     [&](TXServer& View, TXId Shown) {
                         ASSERT_NE(Shown, 0u) << "printing asked nothing";
                         View.Run({"xdotool", "key", "Home", "shift+End"});
                         View.Run({"xdotool", "type", existing});
                         View.Run({"xdotool", "key", "Return"});
                         View.Run({"xdotool", "key", "Escape"});
                     });
        ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u) << "the file was not asked about";
        EXPECT_EQ(Contents(Folder / "invoice.pdf"), "mine");
        EXPECT_FALSE(fs::exists(Folder / "invoice (3).pdf"));
    });
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, DesignerFilesOnScreen, ::testing::Values(wmNone, wmTwm),
                         [](const ::testing::TestParamInfo<TWindowManager>& I) {
                             return I.param == wmNone ? std::string("NoWindowManager") : std::string("Twm");
                         });

}  // namespace
}  // namespace tarvex::test
