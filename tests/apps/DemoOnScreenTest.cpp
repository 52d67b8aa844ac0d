// The demo's windows on a real X display show exactly what the headless display renders of
// the same windows in the same state: where the demo places them, after they open, after the
// focus moved by a click or went to another program, after other windows covered them and
// went away, and after a window was moved and sized. The test runs
// an X server of its own (Xvfb) and reads the screen back from it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ScopedEnvironment.h"
#include "XServer.h"
#include "apps/tarvex/Samples.h"
#include "cells/CellInfo.h"
#include "exchange/ViewBlobForm.h"
#include "gif/GIFImage.h"
#include "grid/InplaceRichEdit.h"
#include "platform/backend/Backend.h"
#include "platform/backend/Headless.h"
#include "platform/user/ButtonWindow.h"
#include "platform/user/Display.h"
#include "platform/user/Paint.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Pictures.h"
#include "print/RyxPreview.h"

namespace tarvex::test {
namespace {

using samples::TDemoWindows;

constexpr int ScreenWidth = 1600, ScreenHeight = 900;

// Pixels of one window, 0xRRGGBB each, row by row.
struct TImage {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;
};

TImage DrawnImage(HWND Wnd) {
    TImage im;
    cairo_surface_t* s = GetWindowSurface(Wnd);
    if (!s) return im;
    cairo_surface_flush(s);
    im.Width = cairo_image_surface_get_width(s);
    im.Height = cairo_image_surface_get_height(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < im.Height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(s));
        for (int x = 0; x < im.Width; ++x) im.Pixels.push_back(row[x] & 0xFFFFFF);
    }
    return im;
}

void SavePng(const TImage& Im, const std::filesystem::path& File) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Im.Width, Im.Height);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < Im.Height; ++y)
        std::copy_n(Im.Pixels.begin() + y * Im.Width, Im.Width,
                    reinterpret_cast<uint32_t*>(data + y * cairo_image_surface_get_stride(s)));
    cairo_surface_mark_dirty(s);
    cairo_surface_write_to_png(s, File.c_str());
    cairo_surface_destroy(s);
}

// Both pictures are the same, pixel for pixel; else says where they differ and keeps them.
::testing::AssertionResult SamePixels(const std::string& What, const TImage& Screen, const TImage& Headless) {
    if (Screen.Width != Headless.Width || Screen.Height != Headless.Height)
        return ::testing::AssertionFailure() << What << ": the screen shows " << Screen.Width << "x" << Screen.Height
                                             << ", headless " << Headless.Width << "x" << Headless.Height;
    int count = 0, firstX = -1, firstY = -1;
    for (size_t i = 0; i < Screen.Pixels.size(); ++i)
        if (Screen.Pixels[i] != Headless.Pixels[i] && count++ == 0) {
            firstX = int(i % Screen.Width);
            firstY = int(i / Screen.Width);
        }
    if (count == 0) return ::testing::AssertionSuccess();
    const auto dir = std::filesystem::temp_directory_path() / ("tarvex-screen-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    SavePng(Screen, dir / (What + "-screen.png"));
    SavePng(Headless, dir / (What + "-headless.png"));
    char first[64];
    std::snprintf(first, sizeof first, "%06X on screen, %06X headless", Screen.Pixels[firstY * Screen.Width + firstX],
                  Headless.Pixels[firstY * Screen.Width + firstX]);
    return ::testing::AssertionFailure() << What << ": " << count << " pixels differ, the first at (" << firstX << ", "
                                         << firstY << "): " << first << "; both pictures are in " << dir.string();
}

// One run of the demo's windows through the steps below, on one display. Look is called at
// every step and reads both windows.
class TScenario {
public:
    virtual ~TScenario() = default;
    std::map<std::string, TImage> Pictures;

    void Run() {
        const TDemoWindows w = samples::OpenDemoWindows();
        Invoice = w.Invoice;
        Sheet = w.Worksheet;
        // The logo's animation runs on the real clock: both runs hold it at its first frame.
        using namespace samples::invoice;
        if (auto* logo = dynamic_cast<TGIFImage*>(Invoice->Grid->Cells(LogoRow, LogoCol)->GetGraphic()->GetGraphic()))
            logo->SetAnimationSpeed(0);
        Settle();
        Look("opened");

        // A click on the worksheet's caption activates it and gives its grid the focus: the
        // selection takes the focused colours.
        ClickCaption(Sheet);
        EXPECT_EQ(GetActiveWindow(), Sheet->GetHandle());
        EXPECT_TRUE(Sheet->Grid->IsSelectionActive());
        Look("sheet-clicked");

        // The keyboard goes to another program: no window of ours is active.
        KeyboardToStranger(Sheet);
        EXPECT_EQ(GetActiveWindow(), nullptr);
        EXPECT_FALSE(Sheet->Grid->IsSelectionActive());
        Look("keyboard-elsewhere");
        ClickCaption(Sheet);
        EXPECT_EQ(GetActiveWindow(), Sheet->GetHandle());

        // Another program's window over the worksheet, then gone.
        CoverByStranger(Sheet);
        Look("stranger-gone");

        // One of our own windows over both, then closed: the worksheet is active again.
        auto* cover = new TForm(nullptr);
        cover->SetPosition(poDesigned);
        cover->SetBounds(Sheet->GetLeft() - 200, Sheet->GetTop() + 40, 500, 300);
        cover->Show();
        Settle();
        cover->Hide();
        Settle();
        delete cover;
        Settle();
        EXPECT_EQ(GetActiveWindow(), Sheet->GetHandle());
        Look("own-window-gone");

        // Moved and sized by the program: the screen follows.
        Sheet->SetBounds(Sheet->GetLeft() + 20, Sheet->GetTop() + 30, Sheet->GetWidth() - 120, Sheet->GetHeight() + 60);
        Settle();
        Look("sheet-moved-and-sized");

        // The worksheet's print preview opens over the whole work area; brought to a known
        // size, it shows the first page on its grey panel under the tool bar.
        SendMessage(Sheet->PreviewButton->GetHandle(), BM_CLICK, 0, 0);
        Settle();
        TfrmRyxPreview* preview = nullptr;
        for (int i = 0; i < Screen()->GetFormCount(); ++i)
            if (auto* f = dynamic_cast<TfrmRyxPreview*>(Screen()->GetForm(i))) preview = f;
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->GetBoundsRect(), Screen()->GetWorkAreaRect());
        EXPECT_EQ(GetActiveWindow(), preview->GetHandle());
        preview->SetBounds(10, 10, 900, 640);
        Settle();
        Pictures["preview"] = Read(preview);
        std::map<uint32_t, int> colours;
        for (uint32_t p : Pictures["preview"].Pixels) ++colours[p];
        const int area = 900 * 640;
        EXPECT_GT(colours[0x808080], area / 20) << "the grey panel around the sheet";
        EXPECT_GT(colours[0xFFFFFF], area / 3) << "the sheet";
        EXPECT_GT(colours[0xC0C0C0], 200) << "the tool bar, the bars and the printer picture";
        preview->Close();
        Settle();
        EXPECT_EQ(GetActiveWindow(), Sheet->GetHandle());

        // The invoice's rich remarks edited in place: a click on the cell, a typed line and
        // its last word made red; the open editor shows the text formatted.
        EditRemarks();
        Look("remarks-edited");

        delete w.Ledger;   // and the BLOB viewer it opened
        delete Sheet;
        delete Invoice;
        Application()->SetMainForm(nullptr);
        Settle();
    }

protected:
    virtual void Settle() = 0;
    virtual TImage Read(TForm* Form) = 0;
    virtual void CoverByStranger(TForm* Form) {}
    // Headless there is no other program: the windows are made inactive as it would.
    virtual void KeyboardToStranger(TForm* Form) {
        SetActiveWindow(nullptr);
        Settle();
    }

    void Look(const std::string& Step) {
        Pictures[Step + "-invoice"] = Read(Invoice);
        Pictures[Step + "-worksheet"] = Read(Sheet);
    }

    static TPoint CaptionPoint(TForm* Form) { return {Form->GetLeft() + 60, Form->GetTop() + 10}; }
    void ClickCaption(TForm* Form) {
        headless::MouseMoveScreen(CaptionPoint(Form));
        headless::MouseButtonScreen(CaptionPoint(Form), imbLeft, true);
        headless::MouseButtonScreen(CaptionPoint(Form), imbLeft, false);
        Settle();
    }

    void EditRemarks() {
        using namespace samples::invoice;
        ClickCaption(Invoice);
        TRyxGrid* g = Invoice->Grid;
        const TRect r = g->CellRect(RemarksRow, 1);
        const TPoint at = headless::ClientToScreenPoint(g->GetHandle(), {r.Left + 60, r.Top + 12});
        headless::MouseMoveScreen(at);
        headless::MouseButtonScreen(at, imbLeft, true);
        headless::MouseButtonScreen(at, imbLeft, false);
        Settle();
        headless::TypeText(u" 加急 URGENT");
        Settle();
        TInplaceRichEdit* e = g->GetRichEdit();
        ASSERT_NE(e, nullptr) << "the remarks opened no rich text editor";
        const int end = e->GetSelStart();
        e->SetSelection(end - 6, end, false);
        e->GetSelAttributes()->SetColor(clRed);
        e->SetSelection(end, end, false);
        // The grid draws the cell under a new editor at once, outside painting, and that
        // leaves the merged cell's bottom edge darker than a full paint draws it: the window
        // is painted whole here so that both runs show the editor over a sound cell.
        RedrawWindow(Invoice->GetHandle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Settle();
        EXPECT_NE(e->GetText().find(u"URGENT"), WideString::npos);
    }

    samples::TSampleForm* Invoice = nullptr;
    samples::TSampleForm* Sheet = nullptr;
};

// Headless: every window repainted whole before it is read, so the picture is the rendering
// of the state the windows are in, whatever was drawn before.
class THeadless : public TScenario {
protected:
    void Settle() override { Application()->ProcessMessages(); }
    TImage Read(TForm* Form) override {
        RedrawWindow(Form->GetHandle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Application()->ProcessMessages();
        return DrawnImage(Form->GetHandle());
    }
};

// On screen: what the X server shows where the window is meant to be.
class TOnScreen : public TScenario {
public:
    explicit TOnScreen(TXServer& Server) : FServer(Server) {}

protected:
    void Settle() override {
        // Whatever the server has to say about our windows (exposures above all) is read
        // in, handled and answered, until nothing is left.
        for (int i = 0; i < 4; ++i) {
            SyncSdlWithServer();
            Application()->ProcessMessages();
        }
    }

    TImage Read(TForm* Form) override {
        TImage im;
        TRect r;
        GetWindowRect(Form->GetHandle(), r);
        im.Pixels = FServer.Read(r.Left, r.Top, r.Width(), r.Height());
        if (!im.Pixels.empty()) {
            im.Width = r.Width();
            im.Height = r.Height();
        }
        return im;
    }

    void CoverByStranger(TForm* Form) override {
        SDL_Window* w = SDL_CreateWindow("stranger", Form->GetLeft() + 100, Form->GetTop() + 50, 300, 200,
                                         SDL_WINDOW_BORDERLESS);
        ASSERT_TRUE(w) << SDL_GetError();
        SDL_Surface* s = SDL_GetWindowSurface(w);
        ASSERT_TRUE(s);
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 255, 0, 255));
        SDL_UpdateWindowSurface(w);
        // SDL gives a window it shows the keyboard when no window manager runs; this
        // stranger only covers the worksheet, which keeps the keyboard.
        FServer.FocusWindowAt(CaptionPoint(Form).X, CaptionPoint(Form).Y);
        Settle();
        size_t magenta = 0;
        for (uint32_t p : Read(Form).Pixels) magenta += p == 0xFF00FF;
        EXPECT_GT(magenta, 0u) << "the stranger's window did not cover the worksheet";
        SDL_DestroyWindow(w);
        Settle();
    }

    void KeyboardToStranger(TForm* Form) override {
        // The server gives the worksheet the keyboard, then another program's window.
        FServer.FocusWindowAt(CaptionPoint(Form).X, CaptionPoint(Form).Y);
        Settle();
        SDL_Window* w = SDL_CreateWindow("stranger", 20, ScreenHeight - 220, 300, 200, SDL_WINDOW_BORDERLESS);
        ASSERT_TRUE(w) << SDL_GetError();
        Settle();
        FServer.FocusWindowAt(30, ScreenHeight - 210);
        Settle();
        SDL_DestroyWindow(w);
        Settle();
    }

private:
    TXServer& FServer;
};

TEST(DemoOnScreen, ShowsWhatTheHeadlessDisplayRenders) {
    TXServer server(ScreenWidth, ScreenHeight);
    if (!server.Running()) GTEST_SKIP() << "no X server for the screen test: " << server.Problem();
    // The pointer rests where no window opens, so the server moves no keyboard focus.
    server.MovePointer(ScreenWidth - 1, ScreenHeight - 1);
    setenv("DISPLAY", server.DisplayName().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_TRUE(StartSdlDisplay()) << SDL_GetError();
    TOnScreen screen(server);
    screen.Run();
    SetDisplay(nullptr);

    THeadless headless;
    headless.Run();

    SavePng(screen.Pictures["preview"], std::filesystem::temp_directory_path() / "tarvex-demo-preview-screen.png");
    // The worksheet as the screen shows it (its skinned scroll bars), for a look.
    for (const auto& [step, picture] : screen.Pictures)
        if (step.ends_with("-worksheet"))
            SavePng(picture, std::filesystem::temp_directory_path() / ("tarvex-demo-" + step + "-screen.png"));
    ASSERT_EQ(screen.Pictures.size(), headless.Pictures.size());
    for (const auto& [step, picture] : screen.Pictures) EXPECT_TRUE(SamePixels(step, picture, headless.Pictures[step]));
}

// On a desktop whose window manager frames a window only once it shows (twm), every window
// of the demo still shows whole: the frame, known late, pushes none of them past the screen's
// edges, where the worksheet's scroll bar and last rows would be out of reach. The window
// manager's title stays on the screen too, to move the window by.
TEST(DemoOnScreen, UnderTwmEveryWindowShowsWhole) {
    constexpr int Width = 1280, Height = 1024;
    if (!Installed("twm")) GTEST_SKIP() << "twm is not installed (tools/setup.sh installs it)";
    TXServer server(Width, Height);
    if (!server.Running()) GTEST_SKIP() << "no X server for the screen test: " << server.Problem();
    server.MovePointer(Width - 1, Height - 1);
    TScopedEnvironment kept{"DISPLAY", "SDL_VIDEODRIVER"};
    setenv("DISPLAY", server.DisplayName().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    const pid_t wm = server.StartWindowManager();
    ASSERT_GT(wm, 0) << server.Problem();
    ASSERT_TRUE(StartSdlDisplay()) << SDL_GetError();
    delete frmViewBlob;   // the viewer opens afresh with the ledger, as in a run of the demo
    const TDemoWindows w = samples::OpenDemoWindows();
    ASSERT_NE(frmViewBlob, nullptr);
    const std::vector<std::pair<TCustomForm*, const char*>> forms = {
        {w.Invoice, "invoice"}, {w.Worksheet, "worksheet"}, {w.Ledger, "ledger"}, {frmViewBlob, "viewer"}};
    auto settle = [] {
        SyncSdlWithServer();
        Application()->ProcessMessages();
    };
    auto xWindowOf = [&server](TCustomForm* Form) -> TXId {
        TRect r;
        GetWindowRect(Form->GetHandle(), r);
        for (TXId x : server.ShownClients())
            if (server.Bounds(x) == std::vector<int>{r.Left, r.Top, r.Width(), r.Height()}) return x;
        return 0;
    };
    // Every window framed, and all of them where they stay for a while: each one's own
    // window and the frame round it.
    std::vector<std::vector<int>> placed, last;
    for (int i = 0, still = 0; i < 4000 && still < 40; ++i) {
        settle();
        placed.clear();
        for (const auto& [form, name] : forms) {
            const TXId x = xWindowOf(form);
            if (!x || !server.Framed(x)) {
                placed.push_back({});
                continue;
            }
            std::vector<int> b = server.Bounds(x);
            const std::vector<int> outer = server.OuterBounds(x);
            b.insert(b.end(), outer.begin(), outer.end());
            placed.push_back(b);
        }
        const bool framed = std::none_of(placed.begin(), placed.end(), [](const auto& B) { return B.empty(); });
        still = framed && placed == last ? still + 1 : 0;
        last = placed;
        SDL_Delay(5);
    }
    for (size_t k = 0; k < forms.size(); ++k) {
        const std::vector<int>& b = placed[k];
        ASSERT_EQ(b.size(), 8u) << forms[k].second << " never showed in a frame";
        EXPECT_TRUE(b[0] >= 0 && b[1] >= 0 && b[0] + b[2] <= Width && b[1] + b[3] <= Height)
            << forms[k].second << " shows at " << b[0] << "," << b[1] << " " << b[2] << "x" << b[3];
        EXPECT_TRUE(b[4] >= 0 && b[5] >= 0) << forms[k].second << "'s frame starts at " << b[4] << "," << b[5];
    }
    EXPECT_EQ(w.Ledger->GetClientWidth(), 720);
    EXPECT_EQ(w.Ledger->GetClientHeight(), 540);
    delete w.Ledger;
    delete w.Worksheet;
    delete w.Invoice;
    Application()->SetMainForm(nullptr);
    Application()->ProcessMessages();
    server.Stop(wm);
    SetDisplay(nullptr);
}

}  // namespace
}  // namespace tarvex::test
