// Window-system speed: message dispatch and a full invalidate-and-paint cycle.
#include <benchmark/benchmark.h>

#include "platform/user/Paint.h"
#include "platform/user/User.h"

using namespace tarvex;

namespace {

// WM_USER answers wParam + 1, so a caller can feed each result into the next send. WM_PAINT fills
// just the rectangle BeginPaint reports, and the brush is deleted on every paint so that long runs
// do not pile up handles.
LRESULT CountProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (Msg == WM_USER) return static_cast<LRESULT>(wParam + 1);
    if (Msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(Wnd, ps);
        HBRUSH b = CreateSolidBrush(RGB(200, 220, 240));
        FillRect(dc, &ps.rcPaint, b);
        DeleteObject(b);
        EndPaint(Wnd, ps);
        return 0;
    }
    return DefWindowProc(Wnd, Msg, wParam, lParam);
}

HWND MakeWindow(int W, int H) {
    static bool registered = false;
    // The class is registered once per process, because each benchmark makes its own window from
    // the same class name.
    if (!registered) {
        WNDCLASS wc;
        wc.lpfnWndProc = CountProc;
        wc.lpszClassName = u"BenchWindow";
        RegisterClass(wc);
        registered = true;
    }
    return CreateWindowEx(0, u"BenchWindow", u"", WS_POPUP | WS_VISIBLE, 0, 0, W, H, nullptr, nullptr, nullptr, nullptr);
}

void BM_SendMessage(benchmark::State& State) {
    HWND h = MakeWindow(100, 100);
    WPARAM v = 0;
    for (auto _ : State) v = static_cast<WPARAM>(SendMessage(h, WM_USER, v, 0));
    benchmark::DoNotOptimize(v);
    DestroyWindow(h);
}
BENCHMARK(BM_SendMessage);

void BM_PostAndDispatch(benchmark::State& State) {
    HWND h = MakeWindow(100, 100);
    // Messages left from making the window are handled before timing starts.
    ProcessPendingMessages();
    for (auto _ : State) {
        // One iteration queues 100 messages and then drains them, hence the factor of 100 in the
        // items count.
        for (int i = 0; i < 100; ++i) PostMessage(h, WM_USER, i, 0);
        ProcessPendingMessages();
    }
    State.SetItemsProcessed(State.iterations() * 100);
    DestroyWindow(h);
}
BENCHMARK(BM_PostAndDispatch);

void BM_InvalidatePaint1080p(benchmark::State& State) {
    HWND h = MakeWindow(1920, 1080);
    ProcessPendingMessages();
    for (auto _ : State) {
        // A null rectangle marks the whole client area, so each UpdateWindow has a full 1920 x
        // 1080 fill to do.
        InvalidateRect(h, nullptr, FALSE);
        UpdateWindow(h);
    }
    DestroyWindow(h);
}
BENCHMARK(BM_InvalidatePaint1080p)->Unit(benchmark::kMillisecond);

}  // namespace
