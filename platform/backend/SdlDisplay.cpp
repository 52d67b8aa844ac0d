// The screen display over SDL2: one borderless SDL window per top-level window, drawn
// into straight through cairo (the window surface has cairo's RGB24 layout). We draw the
// frames ourselves, so the look matches the memory display; SDL's hit test lets the
// window manager move and size the windows by our captions and frames.
#include <SDL.h>
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/backend/Backend.h"
#include "platform/backend/SdlKeyboard.h"
#include "platform/rtl/Strings.h"
#include "platform/user/Cursors.h"
#include "platform/user/Display.h"
#include "platform/user/Paint.h"
#include "platform/user/User.h"

namespace tarvex {
namespace {

SDL_HitTestResult HitTest(SDL_Window*, const SDL_Point* Area, void* Data) {
    HWND h = static_cast<HWND>(Data);
    TRect r;
    if (!GetWindowRect(h, r)) return SDL_HITTEST_NORMAL;
    LRESULT hit = SendMessage(h, WM_NCHITTEST, 0, PointToLParam({r.Left + Area->x, r.Top + Area->y}));
    switch (hit) {
        case HTCAPTION: return SDL_HITTEST_DRAGGABLE;
        case HTLEFT: return SDL_HITTEST_RESIZE_LEFT;
        case HTRIGHT: return SDL_HITTEST_RESIZE_RIGHT;
        case HTTOP: return SDL_HITTEST_RESIZE_TOP;
        case HTBOTTOM: return SDL_HITTEST_RESIZE_BOTTOM;
        case HTTOPLEFT: return SDL_HITTEST_RESIZE_TOPLEFT;
        case HTTOPRIGHT: return SDL_HITTEST_RESIZE_TOPRIGHT;
        case HTBOTTOMLEFT: return SDL_HITTEST_RESIZE_BOTTOMLEFT;
        case HTBOTTOMRIGHT: return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
    }
    return SDL_HITTEST_NORMAL;
}

class TSdlDisplay : public TDisplay {
public:
    ~TSdlDisplay() override {
        for (auto& [h, w] : FWindows) {
            if (w.Cairo) cairo_surface_destroy(w.Cairo);
            SDL_DestroyWindow(w.Sdl);
        }
        for (auto& [id, c] : FCursors) SDL_FreeCursor(c);
        SDL_StopTextInput();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    const char* Name() const override { return "sdl"; }
    bool IsHeadless() const override { return false; }

    bool Start() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "tarvex: no screen (%s)\n", SDL_GetError());
            return false;
        }
        FWakeEvent = SDL_RegisterEvents(1);
        SDL_StartTextInput();
        return true;
    }

    void WindowCreated(HWND Wnd) override {
        TRect r;
        GetWindowRect(Wnd, r);
        // Drop-downs float above everything and are never given the keyboard.
        Uint32 flags = NeverActive(Wnd) ? SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_POPUP_MENU |
                                              SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR
                                        : SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE;
        SDL_Window* w = SDL_CreateWindow("", r.Left, r.Top, std::max(1, r.Width()), std::max(1, r.Height()), flags);
        if (!w) return;
        SDL_SetWindowHitTest(w, HitTest, Wnd);
        FWindows[Wnd] = {w, nullptr, nullptr, 0, 0};
        FById[SDL_GetWindowID(w)] = Wnd;
    }
    void WindowDestroyed(HWND Wnd) override {
        auto it = FWindows.find(Wnd);
        if (it == FWindows.end()) return;
        if (it->second.Cairo) cairo_surface_destroy(it->second.Cairo);
        FById.erase(SDL_GetWindowID(it->second.Sdl));
        SDL_DestroyWindow(it->second.Sdl);
        FWindows.erase(it);
    }
    void WindowBoundsChanged(HWND Wnd, const TRect& R) override {
        auto it = FWindows.find(Wnd);
        if (it == FWindows.end()) return;
        SDL_SetWindowPosition(it->second.Sdl, R.Left, R.Top);
        int w, h;
        SDL_GetWindowSize(it->second.Sdl, &w, &h);
        if (w != R.Width() || h != R.Height()) SDL_SetWindowSize(it->second.Sdl, std::max(1, R.Width()), std::max(1, R.Height()));
    }
    void WindowVisibilityChanged(HWND Wnd, bool Visible) override {
        auto it = FWindows.find(Wnd);
        if (it == FWindows.end()) return;
        if (Visible) SDL_ShowWindow(it->second.Sdl);
        else SDL_HideWindow(it->second.Sdl);
    }
    void WindowTextChanged(HWND Wnd, std::u16string_view Text) override {
        auto it = FWindows.find(Wnd);
        if (it != FWindows.end()) SDL_SetWindowTitle(it->second.Sdl, WideToUtf8(Text).c_str());
    }
    void WindowActivated(HWND Wnd) override {
        auto it = FWindows.find(Wnd);
        if (it != FWindows.end() && (SDL_GetWindowFlags(it->second.Sdl) & SDL_WINDOW_SHOWN))
            SDL_RaiseWindow(it->second.Sdl);
    }

    cairo_surface_t* WindowSurface(HWND Wnd, int Width, int Height) override {
        auto it = FWindows.find(Wnd);
        if (it == FWindows.end()) return Fallback(Wnd, Width, Height);
        TWin& w = it->second;
        int cw, ch;
        SDL_GetWindowSize(w.Sdl, &cw, &ch);
        if (cw != Width || ch != Height) SDL_SetWindowSize(w.Sdl, std::max(1, Width), std::max(1, Height));
        SDL_Surface* s = SDL_GetWindowSurface(w.Sdl);
        if (!s || (s->format->format != SDL_PIXELFORMAT_RGB888 && s->format->format != SDL_PIXELFORMAT_ARGB8888))
            return Fallback(Wnd, Width, Height);
        if (w.Cairo && w.Pixels == s->pixels && w.W == s->w && w.H == s->h) return w.Cairo;
        if (w.Cairo) cairo_surface_destroy(w.Cairo);
        w.Cairo = cairo_image_surface_create_for_data(static_cast<unsigned char*>(s->pixels), CAIRO_FORMAT_RGB24,
                                                      s->w, s->h, s->pitch);
        w.Pixels = s->pixels;
        w.W = s->w;
        w.H = s->h;
        return w.Cairo;
    }

    void Present(HWND Wnd, const TRect& R) override {
        auto it = FWindows.find(Wnd);
        if (it == FWindows.end()) return;
        if (it->second.Cairo) cairo_surface_flush(it->second.Cairo);
        SDL_Rect rc{R.Left, R.Top, R.Width(), R.Height()};
        SDL_UpdateWindowSurfaceRects(it->second.Sdl, &rc, 1);
    }

    void WaitEvents(int TimeoutMs) override {
        SDL_Event e;
        bool got = TimeoutMs == 0 ? SDL_PollEvent(&e) : SDL_WaitEventTimeout(&e, TimeoutMs < 0 ? 1000 : TimeoutMs);
        while (got) {
            Handle(e);
            got = SDL_PollEvent(&e);
        }
    }

    void Wake() override {
        SDL_Event e{};
        e.type = FWakeEvent;
        SDL_PushEvent(&e);
    }

    TRect ScreenRect() const override {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(0, &r) != 0) return TDisplay::ScreenRect();
        return Bounds(r.x, r.y, r.w, r.h);
    }
    TRect WorkArea() const override {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(0, &r) != 0) return TDisplay::WorkArea();
        return Bounds(r.x, r.y, r.w, r.h);
    }

    bool HasSystemClipboard() const override { return true; }
    bool GetClipboardText(WideString& Text) override {
        if (!SDL_HasClipboardText()) {
            Text.clear();
            return true;
        }
        char* t = SDL_GetClipboardText();
        if (!t) return false;
        Text = Utf8ToWide(t);
        SDL_free(t);
        return true;
    }
    void SetClipboardText(const WideString& Text) override { SDL_SetClipboardText(WideToUtf8(Text).c_str()); }

    void SetTextInputRect(HWND Wnd, const TRect& R) override {
        if (FWindows.find(Wnd) == FWindows.end()) return;
        SDL_Rect rc{R.Left, R.Top, R.Width(), R.Height()};
        SDL_SetTextInputRect(&rc);
    }

    void SetCursorShape(HCURSOR Cursor) override {
        TCursorInfo info;
        if (!GetCursorInfo(Cursor, info)) return;
        SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
        switch (info.Shape) {
            case IDC_IBEAM: id = SDL_SYSTEM_CURSOR_IBEAM; break;
            case IDC_WAIT: case IDC_SQLWAIT: id = SDL_SYSTEM_CURSOR_WAIT; break;
            case IDC_CROSS: id = SDL_SYSTEM_CURSOR_CROSSHAIR; break;
            case IDC_SIZENWSE: id = SDL_SYSTEM_CURSOR_SIZENWSE; break;
            case IDC_SIZENESW: id = SDL_SYSTEM_CURSOR_SIZENESW; break;
            case IDC_SIZEWE: case IDC_HSPLIT: id = SDL_SYSTEM_CURSOR_SIZEWE; break;
            case IDC_SIZENS: case IDC_VSPLIT: id = SDL_SYSTEM_CURSOR_SIZENS; break;
            case IDC_SIZEALL: case IDC_SIZE: id = SDL_SYSTEM_CURSOR_SIZEALL; break;
            case IDC_NO: case IDC_NODROP: id = SDL_SYSTEM_CURSOR_NO; break;
            case IDC_HAND: id = SDL_SYSTEM_CURSOR_HAND; break;
            case IDC_APPSTARTING: id = SDL_SYSTEM_CURSOR_WAITARROW; break;
        }
        auto it = FCursors.find(id);
        if (it == FCursors.end()) it = FCursors.emplace(id, SDL_CreateSystemCursor(id)).first;
        if (it->second) SDL_SetCursor(it->second);
    }

private:
    struct TWin {
        SDL_Window* Sdl = nullptr;
        cairo_surface_t* Cairo = nullptr;
        void* Pixels = nullptr;
        int W = 0, H = 0;
    };

    // A window SDL could not give a suitable surface: draw in memory (nothing shows).
    cairo_surface_t* Fallback(HWND Wnd, int Width, int Height) {
        auto& s = FFallback[Wnd];
        if (!s || cairo_image_surface_get_width(s) != Width || cairo_image_surface_get_height(s) != Height) {
            if (s) cairo_surface_destroy(s);
            s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(1, Width), std::max(1, Height));
        }
        return s;
    }

    HWND Owner(Uint32 WindowId) {
        auto it = FById.find(WindowId);
        return it == FById.end() ? nullptr : it->second;
    }

    TPoint ScreenPoint(Uint32 WindowId, int X, int Y) {
        TRect r{};
        if (HWND h = Owner(WindowId)) GetWindowRect(h, r);
        return {r.Left + X, r.Top + Y};
    }

    void Handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP:
            case SDL_TEXTEDITING:
            case SDL_TEXTINPUT: FKeyboard.Handle(e); break;
            case SDL_MOUSEMOTION: InputMouseMove(ScreenPoint(e.motion.windowID, e.motion.x, e.motion.y)); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                TInputMouseButton b = e.button.button == SDL_BUTTON_RIGHT ? imbRight
                                      : e.button.button == SDL_BUTTON_MIDDLE ? imbMiddle : imbLeft;
                InputMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, ScreenPoint(e.button.windowID, e.button.x, e.button.y));
                break;
            }
            case SDL_MOUSEWHEEL: {
                TPoint p;
                GetCursorPos(p);
                if (e.wheel.y) InputMouseWheel(e.wheel.y * WHEEL_DELTA, p);
                if (e.wheel.x) InputMouseWheel(e.wheel.x * WHEEL_DELTA, p, true);
                break;
            }
            case SDL_WINDOWEVENT: {
                HWND h = Owner(e.window.windowID);
                if (!h) break;
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: InputCloseWindow(h); break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: InputWindowResized(h, e.window.data1, e.window.data2); break;
                    case SDL_WINDOWEVENT_MOVED: InputWindowMoved(h, e.window.data1, e.window.data2); break;
                    case SDL_WINDOWEVENT_EXPOSED: InputWindowExposed(h); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        if (GetActiveWindow() != h && IsWindowEnabled(h) && !NeverActive(h)) SetActiveWindow(h);
                        break;
                }
                break;
            }
        }
    }

    static bool NeverActive(HWND Wnd) {
        const LONG_PTR ex = GetWindowLongPtr(Wnd, GWL_EXSTYLE);
        return (ex & WS_EX_NOACTIVATE) || ((ex & WS_EX_TOOLWINDOW) && (ex & WS_EX_TOPMOST));
    }

    TSdlKeyboard FKeyboard;
    std::map<HWND, TWin> FWindows;
    std::map<Uint32, HWND> FById;
    std::map<HWND, cairo_surface_t*> FFallback;
    std::map<int, SDL_Cursor*> FCursors;
    Uint32 FWakeEvent = 0;
};

TBackendKind GKind = bkHeadless;

}  // namespace

bool StartSdlDisplay() {
    auto d = std::make_unique<TSdlDisplay>();
    if (!d->Start()) return false;
    SetDisplay(std::move(d));
    GKind = bkSdl;
    return true;
}

TBackendKind StartBackend(bool WantScreen) {
    const char* env = std::getenv("TARVEX_BACKEND");
    std::string choice = env ? env : "";
    bool screen = WantScreen && (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"));
    if (choice == "headless") screen = false;
    else if (choice == "sdl") screen = true;
    if (screen && StartSdlDisplay()) return bkSdl;
    SetDisplay(nullptr);
    GKind = bkHeadless;
    return bkHeadless;
}

TBackendKind CurrentBackend() { return GKind; }

}  // namespace tarvex
