// The screen display over SDL2: one borderless SDL window per top-level window. Windows draw
// into the memory display's surfaces, and what is presented is copied from there into the
// SDL window's surface, so the screen shows exactly what a headless run renders, and an
// uncovered window is shown again without being repainted. We draw the frames ourselves;
// SDL's hit test lets the window manager move and size the windows by our captions and
// frames. On X the keyboard follows the window system's active window, whether a window
// manager runs or not.
#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "Backend.h"
#include "BackendKind.h"
#include "HostEvents.h"
#include "SdlKeyboard.h"
#include "XClient.h"
#include "XClipboard.h"
#include "../rtl/Restore.h"
#include "../rtl/Strings.h"
#include "../user/Cursors.h"
#include "../user/Display.h"
#include "../user/Paint.h"
#include "../user/User.h"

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

class TSdlDisplay : public TMemoryDisplay {
public:
    ~TSdlDisplay() override {
        for (auto& [h, w] : FWindows) SDL_DestroyWindow(w.Sdl);
        for (auto& [id, c] : FCursors) SDL_FreeCursor(c);
        SDL_StopTextInput();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    const char* Name() const override { return "sdl"; }
    bool IsHeadless() const override { return false; }

    bool Start() {
        // We draw in software: a window surface kept by SDL itself needs no GL renderer, and
        // making one re-creates the window (at 0,0 on X11, SDL 2.26). The environment may
        // still ask for one.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Ctrl+C and kill end the program as they end any other.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // A click that gives a window the keyboard acts as well: SDL would drop a click that
        // comes within moments of the window's focus, which is every click under a window
        // manager that focuses by click, and many under one that follows the pointer.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // SDL keeps the X error handler it finds and puts it back when it closes, while its
        // last requests may still fail: the one it keeps goes on too.
        TXClient::KeepGoingOnErrors();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "tarvex: no screen (%s)\n", SDL_GetError());
            return false;
        }
        // Without a display SDL settles on a driver whose windows nobody sees: a program
        // waiting for its user to close one would wait forever. Only asked for by name
        // (SDL_VIDEODRIVER) is it a screen.
        if (const char* driver = SDL_GetCurrentVideoDriver(); driver && !std::getenv("SDL_VIDEODRIVER") &&
            (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
            std::fprintf(stderr, "tarvex: no screen (SDL found only its %s display)\n", driver);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::strcmp(driver, "x11") == 0) {
            TXClient::KeepGoingOnErrors();
            // The keyboard learns which of SDL's key events are keys and which are its
            // bookkeeping as the keyboard moves between windows.
            TXClient::PassEventsOn();
            FKeyboard.KeyboardStaysHere = [this] { return KeyboardInOurWindows(); };
            FClipboard = std::make_unique<TXClipboard>();
            if (!FClipboard->Started()) FClipboard.reset();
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
        // A tool window its form owns floats above that form. SDL makes no window of two
        // kinds at once, so a drop-down (an owned tool window too) stays a pop-up menu.
        if (!NeverActive(Wnd) && (GetWindowLongPtr(Wnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) && GetWindow(Wnd, GW_OWNER))
            flags |= SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_UTILITY;
        // The window is named from the start: a window manager reads the name when it takes
        // the window on.
        const std::string title = WideToUtf8(GetWindowText(Wnd));
        SDL_Window* w = SDL_CreateWindow(title.c_str(), r.Left, r.Top, std::max(1, r.Width()), std::max(1, r.Height()), flags);
        if (!w) {
            std::fprintf(stderr, "tarvex: no window could be made (%s)\n", SDL_GetError());
            return;
        }
        SDL_SetWindowHitTest(w, HitTest, Wnd);
        if (!FX.Bound()) FX.Bind(w);
        TWin& win = FWindows[Wnd] = TWin{w};
        win.X = FX.WindowOf(w);
        if (!NeverActive(Wnd)) FX.KeepInPlace(win.X);
        FById[SDL_GetWindowID(w)] = Wnd;
        if (!title.empty()) FX.SetName(win.X, title);
    }
    void WindowDestroyed(HWND Wnd) override {
        TMemoryDisplay::WindowDestroyed(Wnd);
        if (FKeyboardWanted == Wnd) FKeyboardWanted = nullptr;
        if (FNotRaised == Wnd) FNotRaised = nullptr;
        auto it = FWindows.find(Wnd);
        if (it == FWindows.end()) return;
        FById.erase(SDL_GetWindowID(it->second.Sdl));
        SDL_DestroyWindow(it->second.Sdl);
        FWindows.erase(it);
    }
    void WindowBoundsChanged(HWND Wnd, const TRect& R) override {
        auto it = FWindows.find(Wnd);
        if (it == FWindows.end()) return;
        // The size goes first: SDL sizes a window it made of fixed size (a drop-down) at the
        // place it last knew of, which our own moves never told it.
        int w, h;
        SDL_GetWindowSize(it->second.Sdl, &w, &h);
        if (w != R.Width() || h != R.Height()) SDL_SetWindowSize(it->second.Sdl, std::max(1, R.Width()), std::max(1, R.Height()));
        // A move the window manager made comes back here, and is not asked for again.
        int x, y;
        if (!FX.Origin(it->second.X, x, y)) SDL_GetWindowPosition(it->second.Sdl, &x, &y);
        if (x != R.Left || y != R.Top) Place(Wnd, R);
    }
    void WindowVisibilityChanged(HWND Wnd, bool Visible) override {
        auto it = FWindows.find(Wnd);
        if (it == FWindows.end()) return;
        // A pop-up is mapped by hand on X: SDL gives every window it shows the keyboard when
        // no window manager of the EWMH kind runs, and the keys typed meanwhile would go to
        // a scroll bar or a drop-down (its first showing comes with the first key typed into
        // a cell).
        if (NeverActive(Wnd) && FX.Bound() && it->second.X) {
            FX.Map(it->second.X, Visible);
            return;
        }
        if (!Visible) {
            SDL_HideWindow(it->second.Sdl);
            return;
        }
        // With no window manager of the EWMH kind SDL gives every window it maps the
        // keyboard, to fall back on nothing when that window goes: the keyboard stays with
        // the active window instead, and a window takes it when it is activated.
        const TXFocus before = FX.GetFocus();
        // A window manager that framed the window before may have left it where its frame was.
        if (FX.Bound() && !FX.Viewable(it->second.X)) {
            TRect r;
            if (GetWindowRect(Wnd, r)) Place(Wnd, r);
        }
        SDL_ShowWindow(it->second.Sdl);
        if (!FX.Bound()) return;
        if (Wnd == GetActiveWindow()) KeyboardTo(Wnd);
        else if (FX.GetFocus().Window == it->second.X && before.Window != it->second.X) FX.SetFocus(before);
    }
    void WindowTextChanged(HWND Wnd, std::u16string_view Text) override {
        auto it = FWindows.find(Wnd);
        if (it == FWindows.end()) return;
        const std::string title = WideToUtf8(Text);
        SDL_SetWindowTitle(it->second.Sdl, title.c_str());
        FX.SetName(it->second.X, title);
    }
    void WindowActivated(HWND Wnd) override {
        auto it = FWindows.find(Wnd);
        if (it == FWindows.end() || !(SDL_GetWindowFlags(it->second.Sdl) & SDL_WINDOW_SHOWN)) return;
        // Active because the window system gave it the keyboard (a window manager whose
        // keyboard follows the pointer does so for every window the pointer crosses): the
        // window stays where it is in the stack, and the keyboard where X put it.
        if (FActivatedByWindowSystem) {
            FNotRaised = Wnd;
            return;
        }
        // A window manager of the EWMH kind is asked to activate the window; any other, or
        // none, leaves the keyboard to us.
        Raise(Wnd);
        KeyboardTo(Wnd);
    }

    void Present(HWND Wnd, const TRect& R) override { Show(Wnd, R); }

    void WaitEvents(int TimeoutMs) override {
        if (FShared) {
            TakeOwnEvents(TimeoutMs);
        } else {
            SDL_Event e;
            bool got = TimeoutMs == 0 ? SDL_PollEvent(&e) : SDL_WaitEventTimeout(&e, TimeoutMs < 0 ? 1000 : TimeoutMs);
            while (got) {
                Handle(e);
                got = SDL_PollEvent(&e);
            }
        }
        if (FFocusMoved) {
            FFocusMoved = false;
            FocusSettled();
        }
    }

    // The program reads SDL's queue itself and hands over what it reads (HandleSdlEvent).
    void ShareQueue() { FShared = true; }
    // An event the program read: handled when it is ours.
    bool HandleHanded(const SDL_Event& E) {
        if (!Ours(E)) return false;
        Handle(E);
        return true;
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
    TRect FrameExtents(HWND Wnd) override {
        auto it = FWindows.find(Wnd);
        if (it == FWindows.end() || !FX.Bound() || NeverActive(Wnd)) return {};
        // A window manager frames our windows alike: one not shown yet expects the frame
        // last seen.
        TXExtents e;
        if (FX.FrameExtents(it->second.X, e)) FExpectedFrame = e;
        else e = FExpectedFrame;
        return {e.Left, e.Top, e.Right, e.Bottom};
    }
    TRect WorkArea() const override {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(0, &r) != 0) return TDisplay::WorkArea();
        return Bounds(r.x, r.y, r.w, r.h);
    }

    // On X the clipboard is served by a client of our own with every format; elsewhere SDL
    // carries its text.
    bool HasSystemClipboard() const override { return true; }
    void OfferClipboard(std::vector<TDesktopFormat> Formats) override {
        if (FClipboard) return FClipboard->Offer(std::move(Formats));
        FGivenText.clear();
        for (const TDesktopFormat& f : Formats)
            if (f.Name == "UTF8_STRING") FGivenText = f.Bytes;
        SDL_SetClipboardText(FGivenText.c_str());
    }
    bool ForeignClipboard(std::vector<std::string>& Names, uint64_t& Change) override {
        if (FClipboard) return FClipboard->Foreign(Names, Change);
        Names.clear();
        const std::string text = SdlClipboardText();
        if (text == FGivenText) return false;
        if (text != FSeenText) ++FTextChange;
        FSeenText = text;
        if (!text.empty()) Names.push_back("UTF8_STRING");
        Change = FTextChange;
        return true;
    }
    bool ReadClipboard(const std::string& Name, std::string& Bytes) override {
        if (FClipboard) return FClipboard->Read(Name, Bytes);
        Bytes = Name == "UTF8_STRING" ? SdlClipboardText() : std::string();
        return Name == "UTF8_STRING";
    }
    // The selection is served on X only; elsewhere it stays in the program.
    void OfferSelection(std::vector<TDesktopFormat> Formats) override {
        if (FClipboard) FClipboard->Offer(std::move(Formats), xsPrimary);
    }
    bool ForeignSelection(std::vector<std::string>& Names) override {
        uint64_t change = 0;
        Names.clear();
        return FClipboard && FClipboard->Foreign(Names, change, xsPrimary);
    }
    bool ReadSelection(const std::string& Name, std::string& Bytes) override {
        Bytes.clear();
        return FClipboard && FClipboard->Read(Name, Bytes, xsPrimary);
    }
    static std::string SdlClipboardText() {
        if (!SDL_HasClipboardText()) return {};
        char* t = SDL_GetClipboardText();
        std::string s = t ? t : "";
        SDL_free(t);
        return s;
    }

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
        // The SDL surface last shown into: a new one (the window was sized) holds nothing.
        void* Pixels = nullptr;
        int W = 0, H = 0;
        bool Placed = false;
        TXWindow X = 0;   // on X, the window there
        // A move asked of X and not yet seen done: where the window was, and when it was asked.
        // A window manager carries the move out in its own time, and until it does X still
        // has the window where it was.
        bool Moving = false;
        int FromX = 0, FromY = 0;
        Uint64 MovedAt = 0;
    };

    // The window comes to the front, with the windows it owns above it.
    void Raise(HWND Wnd) {
        if (FNotRaised == Wnd) FNotRaised = nullptr;
        auto it = FWindows.find(Wnd);
        if (it == FWindows.end()) return;
        SDL_RaiseWindow(it->second.Sdl);
        RaiseOwned(Wnd);
    }

    // The tool windows and dialogs a window owns stay above it on the screen as in our own
    // order (no window manager keeps them there, and twm does not either): a window raised
    // over them would hide one that still takes the clicks meant for it.
    void RaiseOwned(HWND Wnd) {
        if (!FX.Bound()) return;
        std::vector<TXWindow> owned;   // topmost first
        for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
            const auto it = FWindows.find(h);
            if (it != FWindows.end() && h != Wnd && GetWindow(h, GW_OWNER) == Wnd && IsWindowVisible(h) && !NeverActive(h))
                owned.push_back(it->second.X);
        }
        for (auto x = owned.rbegin(); x != owned.rend(); ++x) FX.Raise(*x);
    }

    // Gives the window the keyboard on X; a window not viewable yet takes it once it is.
    void KeyboardTo(HWND Wnd) {
        auto it = FWindows.find(Wnd);
        if (it == FWindows.end() || !FX.Bound()) return;
        FKeyboardWanted = FX.GiveKeyboard(it->second.X) ? nullptr : Wnd;
    }

    // A window manager may place a window it takes on without telling SDL (twm moves a window
    // that would leave the screen): the window is where X has it, so that a click lands on
    // what it is on. A window not shown is where it was put, to be framed there. False when
    // X cannot tell.
    bool FollowWindowManager(HWND Wnd) {
        auto it = FWindows.find(Wnd);
        int x, y;
        TRect r;
        if (it == FWindows.end() || !FX.Origin(it->second.X, x, y) || !GetWindowRect(Wnd, r)) return false;
        TWin& w = it->second;
        if (w.Moving) {
            // The place from before a move asked for is no news, unless the window manager
            // has kept the window there for longer than any would take to move it.
            if (x == w.FromX && y == w.FromY && SDL_GetTicks64() - w.MovedAt < kMoveTimeout) return true;
            w.Moving = false;
        }
        if ((x != r.Left || y != r.Top) && FX.Viewable(w.X)) InputWindowMoved(Wnd, x, y);
        return true;
    }
    static constexpr Uint64 kMoveTimeout = 1000;   // ms

    // Moves the window to R: where a window manager frames it, its frame goes around R (the
    // window asked it to keep the window in place).
    void Place(HWND Wnd, const TRect& R) {
        auto it = FWindows.find(Wnd);
        if (it == FWindows.end()) return;
        if (!FX.Bound()) return SDL_SetWindowPosition(it->second.Sdl, R.Left, R.Top);
        TWin& w = it->second;
        int x, y;
        if (FX.Origin(w.X, x, y) && (x != R.Left || y != R.Top)) {
            w.Moving = true;
            w.FromX = x;
            w.FromY = y;
            w.MovedAt = SDL_GetTicks64();
        }
        FX.Move(w.X, R.Left, R.Top);
    }

    bool Ours(TXWindow X) const {
        for (const auto& [h, w] : FWindows)
            if (X && w.X == X) return true;
        return false;
    }
    // Keys typed now reach a window of ours: it has the keyboard, or the keyboard follows the
    // pointer and the pointer is on one.
    bool KeyboardInOurWindows() const {
        const TXWindow f = FX.GetFocus().Window;
        return Ours(f) || (f == kXPointerRoot && Ours(FX.UnderPointer()));
    }

    // Where the keyboard went in the events just handled: a window of ours that may be active
    // becomes so; a pop-up that must never be does not keep it; a window disabled under a
    // modal one changes nothing (the keys reach the active window); another program's window
    // leaves ours inactive. A window manager that gives the keyboard to whatever is under the
    // pointer leaves it to the pointer over a window it does not frame (a menu of ours): the
    // keys still come to us.
    void FocusSettled() {
        SDL_Window* k = SDL_GetKeyboardFocus();
        HWND h = k ? Owner(SDL_GetWindowID(k)) : nullptr;
        // SDL learns where the keyboard went from events, and a busy server may deliver those
        // of one move before those of the next (a window shown takes the keyboard, the active
        // one takes it back): acting on the older would take the keyboard from where the
        // program put it, and start the exchange again. While the server has it in another
        // window of ours, the events of that move are on their way and decide.
        if (h && FX.Bound()) {
            const TXWindow now = FX.GetFocus().Window;
            const auto it = FWindows.find(h);
            if (it != FWindows.end() && now != it->second.X && Ours(now)) return;
        }
        if (!h) {
            if (KeyboardInOurWindows()) return;
            if (HWND active = GetActiveWindow(); active && FWindows.count(active)) SetActiveWindow(nullptr);
            return;
        }
        if (NeverActive(h)) {
            if (HWND active = GetActiveWindow()) KeyboardTo(active);
            return;
        }
        if (GetActiveWindow() != h && IsWindowEnabled(h)) {
            TRestore<bool> told(FActivatedByWindowSystem, true);
            SetActiveWindow(h);
        }
    }

    // Copies Rect (window coordinates) of what the window has drawn onto the screen.
    void Show(HWND Wnd, TRect Rect) {
        auto it = FWindows.find(Wnd);
        cairo_surface_t* drawn = DrawnSurface(Wnd);
        if (it == FWindows.end() || !drawn) return;
        TWin& w = it->second;
        // The sizes may differ for a moment while the window is being sized: the next paint
        // brings the drawing to the new size.
        const int width = cairo_image_surface_get_width(drawn), height = cairo_image_surface_get_height(drawn);
        SDL_Surface* screen = SDL_GetWindowSurface(w.Sdl);
        if (!screen) return;
        if (!w.Placed) {
            // Making the surface may have made the window anew: it goes where it belongs. One
            // that is still the same stays where a window manager may have put it.
            w.Placed = true;
            const TXWindow now = FX.WindowOf(w.Sdl);
            TRect r;
            const bool anew = FX.Bound() && now != w.X;
            if (anew) {
                w.X = now;
                FX.SetName(w.X, WideToUtf8(GetWindowText(Wnd)));
                if (!NeverActive(Wnd)) FX.KeepInPlace(w.X);
            }
            if ((!FX.Bound() || anew) && GetWindowRect(Wnd, r)) Place(Wnd, r);
        }
        if (screen->pixels != w.Pixels || screen->w != w.W || screen->h != w.H) {
            Rect = {0, 0, width, height};
            w.Pixels = screen->pixels;
            w.W = screen->w;
            w.H = screen->h;
        }
        const TRect bounds{0, 0, std::min(width, screen->w), std::min(height, screen->h)};
        IntersectRect(&Rect, &Rect, &bounds);
        if (Rect.IsEmpty()) return;
        cairo_surface_flush(drawn);
        // Cairo's RGB24 is SDL's RGB888; a screen of another format gets the pixels converted.
        SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(drawn), width, height, 32,
                                                               cairo_image_surface_get_stride(drawn),
                                                               SDL_PIXELFORMAT_RGB888);
        if (!from) return;
        SDL_Rect rc{Rect.Left, Rect.Top, Rect.Width(), Rect.Height()};
        SDL_Rect to = rc;
        SDL_BlitSurface(from, &rc, screen, &to);
        SDL_FreeSurface(from);
        SDL_UpdateWindowSurfaceRects(w.Sdl, &rc, 1);
    }

    HWND Owner(Uint32 WindowId) const {
        auto it = FById.find(WindowId);
        return it == FById.end() ? nullptr : it->second;
    }

    // Events of our windows, our wake-up, and the X events SDL passes on about our windows;
    // the rest of a shared queue is the program's (which may have asked SDL for X events of
    // its own windows too).
    bool Ours(const SDL_Event& E) {
        if (E.type == FWakeEvent) return true;
        if (E.type == SDL_SYSWMEVENT) return Ours(FX.EventWindow(E));
        switch (E.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP: return Owner(E.key.windowID);
            case SDL_TEXTEDITING: return Owner(E.edit.windowID);
            case SDL_TEXTINPUT: return Owner(E.text.windowID);
            case SDL_MOUSEMOTION: return Owner(E.motion.windowID);
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: return Owner(E.button.windowID);
            case SDL_MOUSEWHEEL: return Owner(E.wheel.windowID);
            case SDL_WINDOWEVENT: return Owner(E.window.windowID);
        }
        return false;
    }

    // A shared queue: our events are taken out of it, in order, and the program's left there.
    // Waiting, we sleep in short steps while only the program's events are queued (SDL's own
    // wait would return at once for them): only a modal loop of ours waits so, while the
    // program's loop is held up in it.
    void TakeOwnEvents(int TimeoutMs) {
        const Uint64 until = SDL_GetTicks64() + Uint64(TimeoutMs < 0 ? 1000 : TimeoutMs);
        for (;;) {
            SDL_PumpEvents();
            FTaken.clear();
            SDL_FilterEvents(&TSdlDisplay::TakeIfOurs, this);
            for (const TTaken& t : FTaken) {
                if (t.Event.type != SDL_SYSWMEVENT) Handle(t.Event);
                else OnKeyboardEvent(t.Keyboard, t.Held);
            }
            const Uint64 now = SDL_GetTicks64();
            if (!FTaken.empty() || TimeoutMs == 0 || now >= until) return;
            const int left = int(until - now);
            if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
                SDL_Delay(Uint32(std::min(left, 10)));
            else
                SDL_WaitEventTimeout(nullptr, left);
        }
    }
    // Runs under SDL's queue lock: copies, calls nothing of SDL. An X event's message lives
    // only as long as its place in the queue, so what it means is read here.
    static int SDLCALL TakeIfOurs(void* Self, SDL_Event* E) {
        auto* d = static_cast<TSdlDisplay*>(Self);
        if (!d->Ours(*E)) return 1;
        TTaken t{*E};
        if (E->type == SDL_SYSWMEVENT) t.Keyboard = d->FX.KeyboardEventOf(*E, t.Held);
        d->FTaken.push_back(t);
        return 0;
    }
    void OnKeyboardEvent(TXKeyboardEvent Kind, unsigned Held) {
        switch (Kind) {
            case TXKeyboardEvent::Key: FKeyboard.FromKey(Held); break;
            case TXKeyboardEvent::FocusMoved: FKeyboard.FromFocusMove(); break;
            case TXKeyboardEvent::Other: break;
        }
    }

    TPoint ScreenPoint(Uint32 WindowId, int X, int Y) {
        TRect r{};
        if (HWND h = Owner(WindowId)) GetWindowRect(h, r);
        return {r.Left + X, r.Top + Y};
    }

    void Handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_SYSWMEVENT: {
                unsigned held = 0;
                const TXKeyboardEvent kind = FX.KeyboardEventOf(e, held);
                OnKeyboardEvent(kind, held);
                break;
            }
            // Keys typed into a window that is gone are dropped; a key let go of still counts.
            case SDL_KEYDOWN:
                if (!Gone(e.key.windowID)) FKeyboard.Handle(e);
                break;
            case SDL_TEXTEDITING:
                if (!Gone(e.edit.windowID)) FKeyboard.Handle(e);
                break;
            case SDL_TEXTINPUT:
                if (!Gone(e.text.windowID)) FKeyboard.Handle(e);
                break;
            case SDL_KEYUP: FKeyboard.Handle(e); break;
            case SDL_MOUSEMOTION:
                if (HWND h = Owner(e.motion.windowID)) InputMouseMove(ScreenPoint(e.motion.windowID, e.motion.x, e.motion.y), h);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                TInputMouseButton b = e.button.button == SDL_BUTTON_RIGHT ? imbRight
                                      : e.button.button == SDL_BUTTON_MIDDLE ? imbMiddle : imbLeft;
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                HWND h = Owner(e.button.windowID);
                if (h) {
                    // Without a window manager nothing gives the keyboard back on a click.
                    if (down && FX.Bound() && !KeyboardInOurWindows()) {
                        HWND to = !NeverActive(h) && IsWindowEnabled(h) ? h : GetActiveWindow();
                        if (to) KeyboardTo(to);
                    }
                    // A window clicked comes to the front: one the click activates, and one
                    // made active without rising (the keyboard followed the pointer onto it,
                    // maybe in these very events). The active window stays as it is, below
                    // a window of its own that a window manager may have put over it.
                    if (down && !NeverActive(h) && IsWindowEnabled(h) && (h != GetActiveWindow() || h == FNotRaised))
                        Raise(h);
                    // The press goes to the window the person sees under the pointer, whatever
                    // our own order of the windows says.
                    InputMouseButton(b, down, ScreenPoint(e.button.windowID, e.button.x, e.button.y), h);
                } else if (!down) {
                    // The window pressed in is gone; the button is still let go of.
                    TPoint p;
                    GetCursorPos(p);
                    InputMouseButton(b, false, p);
                }
                break;
            }
            case SDL_MOUSEWHEEL: {
                if (!Owner(e.wheel.windowID)) break;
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
                    // What SDL reports of a framed window's place can be stale: X tells.
                    case SDL_WINDOWEVENT_MOVED:
                        if (!FollowWindowManager(h)) InputWindowMoved(h, e.window.data1, e.window.data2);
                        break;
                    // The screen lost what it showed: it is shown again as drawn.
                    case SDL_WINDOWEVENT_EXPOSED: {
                        FollowWindowManager(h);
                        TRect r;
                        if (GetWindowRect(h, r)) Show(h, {0, 0, r.Width(), r.Height()});
                        if (FKeyboardWanted == h) KeyboardTo(h);
                        break;
                    }
                    case SDL_WINDOWEVENT_SHOWN:
                        if (FKeyboardWanted == h) KeyboardTo(h);
                        break;
                    // Decided once the events at hand are handled: a window shown without
                    // activation may have had the keyboard for a moment.
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_FOCUS_LOST: FFocusMoved = true; break;
                }
                break;
            }
        }
    }

    // A window SDL no longer knows (0 names none).
    bool Gone(Uint32 WindowId) const { return WindowId != 0 && !SDL_GetWindowFromID(WindowId); }

    // Drop-downs, hints and the pop-ups without a caption that float beside the window owning
    // them (a list's scroll bars): never the window manager's to frame or to give the keyboard.
    static bool NeverActive(HWND Wnd) {
        const LONG_PTR ex = GetWindowLongPtr(Wnd, GWL_EXSTYLE);
        if (ex & WS_EX_NOACTIVATE) return true;
        if (!(ex & WS_EX_TOOLWINDOW)) return false;
        return (ex & WS_EX_TOPMOST) ||
               ((GetWindowLongPtr(Wnd, GWL_STYLE) & WS_CAPTION) != WS_CAPTION && GetWindow(Wnd, GW_OWNER));
    }

    TSdlKeyboard FKeyboard;
    TXClient FX;
    std::unique_ptr<TXClipboard> FClipboard;
    std::string FGivenText, FSeenText;   // SDL's clipboard text: what we gave, what we saw last
    uint64_t FTextChange = 0;
    std::map<HWND, TWin> FWindows;
    std::map<Uint32, HWND> FById;
    bool FFocusMoved = false;          // the keyboard moved in the events being handled
    bool FActivatedByWindowSystem = false;   // activating the window X gave the keyboard to
    HWND FNotRaised = nullptr;         // made active so, and not brought to the front since
    HWND FKeyboardWanted = nullptr;    // activated before it could take the keyboard
    TXExtents FExpectedFrame;          // the frame a window manager put around our last window shown
    std::map<int, SDL_Cursor*> FCursors;
    Uint32 FWakeEvent = 0;
    bool FShared = false;              // the program reads SDL's queue and hands ours over
    struct TTaken {
        SDL_Event Event;
        TXKeyboardEvent Keyboard = TXKeyboardEvent::Other;
        unsigned Held = 0;
    };
    std::vector<TTaken> FTaken;        // taken from a shared queue in one pass
};

}  // namespace

void ShareSdlEvents() {
    if (auto* d = dynamic_cast<TSdlDisplay*>(&GetDisplay())) d->ShareQueue();
}

bool HandleSdlEvent(const SDL_Event& Event) {
    auto* d = dynamic_cast<TSdlDisplay*>(&GetDisplay());
    return d && d->HandleHanded(Event);
}

bool StartSdlDisplay() {
    auto d = std::make_unique<TSdlDisplay>();
    if (!d->Start()) return false;
    SetDisplay(std::move(d));
    NoteBackend(bkSdl);
    return true;
}

}  // namespace tarvex
