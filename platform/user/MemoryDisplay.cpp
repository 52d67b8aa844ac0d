// The built-in display: every top-level window draws into an image surface in memory.
#include <cairo.h>

#include <chrono>

#include "WindowManager.h"

namespace tarvex {
namespace {

// Gives each window an image surface in memory and lets a thread wait for events or be woken.
// WindowSurface creates the surface on first use, white all over, and replaces it when the size
// changes; the map owns the surfaces, which are freed when their window or the display goes. FLock
// guards FWoken, the flag that carries a wake from Wake to WaitEvents. GetDisplay falls back to
// this display when none was set.
cairo_surface_t* WhiteSurface(int Width, int Height) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width, Height);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    return s;
}

}  // namespace

TMemoryDisplay::~TMemoryDisplay() {
    for (auto& [h, s] : FSurfaces) cairo_surface_destroy(s);
}

void TMemoryDisplay::WindowDestroyed(HWND Wnd) {
    auto it = FSurfaces.find(Wnd);
    if (it == FSurfaces.end()) return;
    cairo_surface_destroy(it->second);
    FSurfaces.erase(it);
}

cairo_surface_t* TMemoryDisplay::WindowSurface(HWND Wnd, int Width, int Height) {
    Width = std::max(Width, 1);
    Height = std::max(Height, 1);
    auto it = FSurfaces.find(Wnd);
    if (it == FSurfaces.end()) return FSurfaces[Wnd] = WhiteSurface(Width, Height);
    cairo_surface_t* s = it->second;
    if (cairo_image_surface_get_width(s) == Width && cairo_image_surface_get_height(s) == Height) return s;
    // Keep what was drawn, as a resized window keeps its old pixels until repainted.
    cairo_surface_t* n = WhiteSurface(Width, Height);
    cairo_t* cr = cairo_create(n);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Pointers to the old surface handed out earlier are invalid from here on, unless their holder
    // took a reference.
    cairo_surface_destroy(s);
    it->second = n;
    return n;
}

cairo_surface_t* TMemoryDisplay::DrawnSurface(HWND Wnd) const {
    auto it = FSurfaces.find(Wnd);
    return it == FSurfaces.end() ? nullptr : it->second;
}

void TMemoryDisplay::WaitEvents(int TimeoutMs) {
    std::unique_lock<std::mutex> lock(FLock);
    // A wake that came before the wait is still in the flag, so it is not lost. A timeout of 0
    // just polls, and a negative one waits without limit.
    if (FWoken || TimeoutMs == 0) {
        FWoken = false;
        return;
    }
    if (TimeoutMs < 0) FWake.wait(lock, [this] { return FWoken; });
    else FWake.wait_for(lock, std::chrono::milliseconds(TimeoutMs), [this] { return FWoken; });
    FWoken = false;
}

void TMemoryDisplay::Wake() {
    {
        std::lock_guard<std::mutex> lock(FLock);
        FWoken = true;
    }
    FWake.notify_all();
}

void SetDisplay(std::unique_ptr<TDisplay> Display) {
    wm::S().Display = Display ? std::move(Display) : std::make_unique<TMemoryDisplay>();
}

TDisplay& GetDisplay() {
    auto& d = wm::S().Display;
    if (!d) d = std::make_unique<TMemoryDisplay>();
    return *d;
}

}  // namespace tarvex
