// A person at the screen: the steps of the screen tests (an X server of the test's own, with
// no window manager or under twm, xdotool's input, the screen read back) in one fixture.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>
#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "DesignerOnScreen.h"
#include "OwnRegistryStore.h"
#include "ScopedEnvironment.h"
#include "XServer.h"
#include "apps/tarvex/Samples.h"
#include "cells/CellInfo.h"
#include "designer/CellDesigner.h"
#include "designer/PropertyWindow.h"
#include "gif/GIFImage.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Backend.h"
#include "platform/rtl/Strings.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Display.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Paint.h"
#include "platform/user/User.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Pictures.h"
#include "print/RyxPreview.h"

namespace tarvex::test {

enum TWindowManager { wmNone, wmTwm };

// The test's name for the window manager it runs under.
inline std::string WindowManagerName(const ::testing::TestParamInfo<TWindowManager>& I) {
    return I.param == wmNone ? "NoWindowManager" : "Twm";
}

inline std::string ToUtf8(const WideString& S) { return WideToUtf8(S); }

// Pixels of a screen rectangle, 0xRRGGBB each, row by row.
struct TPixels {
    TRect Where;
    std::vector<uint32_t> Pixels;
    bool operator==(const TPixels&) const = default;
};
inline void PrintTo(const TPixels& P, std::ostream* Os) {
    *Os << "the pixels of (" << P.Where.Left << ", " << P.Where.Top << ", " << P.Where.Width() << "x"
        << P.Where.Height() << ")";
}

// A person's session on an X server of its own, Width x Height, with no window manager or
// under twm: the person's input through xdotool, what the screen shows read back.
template <int Width, int Height>
class TScreenSession : public ::testing::TestWithParam<TWindowManager> {
protected:
    static constexpr int ScreenWidth = Width, ScreenHeight = Height;

    void SetUp() override {
        if (!Server.Running()) GTEST_SKIP() << "no X server for the screen test: " << Server.Problem();
        for (const char* program : {"xdotool", "xclip"})
            ASSERT_TRUE(Installed(program)) << program << " is not installed (tools/setup.sh installs it)";
        if (GetParam() == wmTwm) {
            ASSERT_TRUE(Installed("twm")) << "twm is not installed (tools/setup.sh installs it)";
        }
        // The pointer rests where no window opens, so the server moves no keyboard focus.
        Server.MovePointer(ScreenWidth - 1, ScreenHeight - 1);
        Kept.emplace(std::initializer_list<const char*>{"DISPLAY", "SDL_VIDEODRIVER"});
        setenv("DISPLAY", Server.DisplayName().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_TRUE(StartSdlDisplay()) << SDL_GetError();
    }
    void TearDown() override {
        Server.Stop(WindowManager);
        SetDisplay(nullptr);
        Kept.reset();   // the other tests find the environment as it was
    }

    // Whatever the server has to say about our windows is read in, handled and answered.
    void Settle() {
        for (int i = 0; i < 3; ++i) {
            SyncSdlWithServer();
            Application()->ProcessMessages();
        }
    }
    // A person's input through xdotool; the program's events are handled while it runs.
    void Xdo(std::vector<std::string> Args) {
        Args.insert(Args.begin(), "xdotool");
        EXPECT_EQ(Server.Run(Args, nullptr, [this] { Settle(); }), 0) << Args[1];
        Settle();
    }
    void ClickAt(TPoint P) { Xdo({"mousemove", std::to_string(P.X), std::to_string(P.Y), "click", "1"}); }
    void Keys(std::initializer_list<const char*> Names) {
        std::vector<std::string> args{"key"};
        args.insert(args.end(), Names.begin(), Names.end());
        Xdo(args);
    }
    void Type(const std::string& Utf8) { Xdo({"type", Utf8}); }
    // Another program (xclip) takes the clipboard with Data as Target; we look until it holds it.
    void XclipPuts(const std::string& Target, const std::string& Data) {
        const std::string path = ::testing::TempDir() + "screen-xclip-" + std::to_string(getpid());
        std::ofstream(path, std::ios::binary) << Data;
        const DWORD before = GetClipboardSequenceNumber();
        EXPECT_EQ(Server.Run({"xclip", "-selection", "clipboard", "-t", Target, "-i", path}), 0);
        for (int i = 0; i < 300 && GetClipboardSequenceNumber() == before; ++i) {
            Settle();
            SDL_Delay(10);
        }
        std::remove(path.c_str());
    }

    // With twm, it starts once our windows are placed and takes them into its frames (a test
    // that started it before finds it running).
    void StartWindowManager() {
        if (GetParam() != wmTwm || WindowManager) return;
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

    // The demo's windows as the demo opens them, the logo's animation held (the screen is read
    // back while it would play), taken into the window manager's frames (with twm).
    samples::TDemoWindows OpenDemo() {
        const samples::TDemoWindows w = samples::OpenDemoWindows();
        using namespace samples::invoice;
        if (auto* logo = dynamic_cast<TGIFImage*>(w.Invoice->Grid->Cells(LogoRow, LogoCol)->GetGraphic()->GetGraphic()))
            logo->SetAnimationSpeed(0);
        Settle();
        StartWindowManager();
        return w;
    }
    // Closes them, as the demo ends.
    void CloseDemo(const samples::TDemoWindows& W) {
        delete W.Ledger;
        delete W.Worksheet;
        delete W.Invoice;
        Application()->SetMainForm(nullptr);
        Settle();
    }

    // The X window where the form is: a window manager may take a moment to place a new
    // window, and the form learns where it went.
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
    // Keys go where X sends them and where the program thinks they go: a window manager
    // hands the keyboard on in its own time (twm as it takes in the pointer's moves), and a
    // key sent before both agree on Window can land nowhere. False after twenty seconds.
    bool KeyboardSettlesOn(TXId Window) {
        for (int i = 0; i < 4000; ++i) {
            Settle();
            if (Server.Focus() == Window && SdlKeyboardWindow() == Window) return true;
            SDL_Delay(5);
        }
        return false;
    }
    TPixels ScreenAt(const TRect& R) { return {R, Server.Read(R.Left, R.Top, R.Width(), R.Height())}; }
    TPixels ScreenAt(TCustomForm* Form) {
        TRect r;
        GetWindowRect(Form->GetHandle(), r);
        return ScreenAt(r);
    }
    // What the window shows on the screen is what it draws when painted whole in its state.
    ::testing::AssertionResult ShowsItsState(TCustomForm* Form) {
        const TPixels shown = ScreenAt(Form);
        RedrawWindow(Form->GetHandle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        cairo_surface_t* s = GetWindowSurface(Form->GetHandle());
        if (!s) return ::testing::AssertionFailure() << "the window draws nowhere";
        cairo_surface_flush(s);
        const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        if (w != shown.Where.Width() || h != shown.Where.Height() || shown.Pixels.size() != size_t(w) * size_t(h))
            return ::testing::AssertionFailure() << "the screen shows " << shown.Where.Width() << "x"
                                                 << shown.Where.Height() << ", the window is " << w << "x" << h;
        const unsigned char* data = cairo_image_surface_get_data(s);
        int differ = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                differ += (reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(s))[x] &
                           0xFFFFFF) != shown.Pixels[size_t(y) * size_t(w) + size_t(x)];
        if (differ == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << differ << " pixels on the screen differ from the window's drawing";
    }

    // Runs Steps on a thread and an X connection of its own while this thread is in the loop
    // of a menu or a modal window that Action opens; Steps ends that loop.
    void WhileOpen(const std::function<void()>& Action, const std::function<void(TXServer&)>& Steps) {
        std::atomic<bool> back{false};
        std::thread helper([&] {
            TXServer view(Server.DisplayName());
            Steps(view);
            // A loop that goes on once its window is gone keeps the keys from the window; it
            // is ended (Esc, a click beside everything) so that the test goes on.
            for (int i = 0; i < 4000 && !back; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (back) return;
            ADD_FAILURE() << "the loop of the menu or window went on after it closed";
            for (int i = 0; i < 100 && !back; ++i) {
                view.Run({"xdotool", "key", "Escape", "mousemove", std::to_string(ScreenWidth - 1),
                          std::to_string(ScreenHeight - 1), "click", "1"});
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            if (back) return;
            // Nothing ends it: the run stops here rather than hang.
            std::fprintf(stderr, "the loop of the menu or window does not end (the keyboard on 0x%lx)\n",
                         static_cast<unsigned long>(view.Focus()));
            std::abort();
        });
        Action();
        back = true;
        helper.join();
    }
    // The window that shows on the server and was not among Before; 0 when none shows in
    // twenty seconds.
    static TXId NewWindow(TXServer& View, const std::vector<TXId>& Before) {
        for (int i = 0; i < 4000; ++i) {
            for (TXId w : View.ShownClients())
                if (std::find(Before.begin(), Before.end(), w) == Before.end()) return w;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return 0;
    }
    // Esc on a menu that shows: true when it went. One that stays is ended by a click
    // beside it, so that the loop it runs lets the test go on.
    // Failing, it tells which window had the keyboard, so that a key gone astray shows where.
    static ::testing::AssertionResult EscapeCloses(TXServer& View, TXId Menu) {
        View.Run({"xdotool", "key", "Escape"});
        for (int i = 0; i < 4000; ++i) {
            const std::vector<TXId> shown = View.ShownClients();
            if (std::find(shown.begin(), shown.end(), Menu) == shown.end()) return ::testing::AssertionSuccess();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const TXId focus = View.Focus();
        View.Run({"xdotool", "mousemove", std::to_string(ScreenWidth - 1), std::to_string(ScreenHeight - 1), "click", "1"});
        return ::testing::AssertionFailure() << "the menu 0x" << std::hex << Menu << " stayed; the keyboard was on 0x"
                                             << focus;
    }
    static TfrmRyxPreview* OpenPreview() {
        for (int i = 0; i < Screen()->GetFormCount(); ++i)
            if (auto* f = dynamic_cast<TfrmRyxPreview*>(Screen()->GetForm(i)); f && f->GetVisible()) return f;
        return nullptr;
    }
    static TPoint Centre(const TRect& R) { return {R.Left + R.Width() / 2, R.Top + R.Height() / 2}; }
    // A cell's rectangle on the screen.
    static TRect CellOnScreen(TCustomRyxGrid* Grid, Integer Row, Integer Col) {
        TRect r = Grid->CellRect(Row, Col);
        const TPoint o = Grid->ClientToScreen(TPoint{0, 0});
        OffsetRect(&r, o.X, o.Y);
        return r;
    }

    // A copy of the worksheet sample for the designer to open, named for its use.
    static std::filesystem::path WorksheetCopy(const std::string& Use) {
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("tarvex-" + Use + "-" + std::to_string(getpid()) + ".tvd");
        std::filesystem::copy_file(samples::SampleFile(samples::TSampleForm::smWorksheet), file,
                                   std::filesystem::copy_options::overwrite_existing);
        return file;
    }
    // The designer on File: Steps run once it shows, is active and (with WithInspector) has its
    // property window up, the window manager started; it is closed after them, a change left
    // unsaved not kept. True when they ran; the message boxes it showed stay in the responder.
    bool InDesigner(const std::filesystem::path& File, bool WithInspector,
                    const std::function<void(TfrmDesign*)>& Steps) {
        InstallCellDesigner();
        MessageBoxResponder().Clear();
        MessageBoxResponder().Queue(IDNO);
        return RunDesigner(
            Utf8ToWide(File.string()),
            [WithInspector](TfrmDesign* D) { return !WithInspector || D->GetInspectorForm()->GetVisible(); },
            [&](TfrmDesign* D) {
                StartWindowManager();
                Steps(D);
            });
    }
    // The same on a copy of the worksheet sample, which goes after.
    void InDesigner(bool WithInspector, const std::function<void(TfrmDesign*)>& Steps) {
        const std::filesystem::path file = WorksheetCopy("designer");
        EXPECT_TRUE(InDesigner(file, WithInspector, Steps)) << "the designer did not show";
        MessageBoxResponder().Clear();
        std::filesystem::remove(file);
    }

    TXServer Server{ScreenWidth, ScreenHeight};
    // The designer's inspector keeps its place in a store of this test's own.
    TOwnRegistryStore Store;
    pid_t WindowManager = 0;
    std::optional<TScopedEnvironment> Kept;
};

}  // namespace tarvex::test
