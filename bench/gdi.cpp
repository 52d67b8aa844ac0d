// Painting costs of the device context layer: a full 1080p repaint of a grid-like surface
// with 5 000 text cells (shaped text cached and not), the same page recorded and played back
// as a preview plays it, cell borders drawn the way the grid draws them, and DrawText measuring.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Metafile.h"

using namespace tarvex;

namespace {

constexpr int kW = 1920, kH = 1080, kCols = 100, kRows = 50, kCellW = 19, kCellH = 21;

// A window-sized surface with a display DC on it and 宋体 9 selected.
struct TScreen {
    TScreen() {
        Surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
        DC = CreateSurfaceDC(Surface, {0, 0}, {0, 0, kW, kH});
        LOGFONTW lf{};
        lf.lfHeight = -12;
        lf.lfWeight = FW_NORMAL;
        lf.lfFaceName[0] = u'宋';
        lf.lfFaceName[1] = u'体';
        Font = CreateFontIndirectW(&lf);
        SelectObject(DC, Font);
        White = CreateSolidBrush(RGB(255, 255, 255));
        Lines = CreateSolidBrush(RGB(192, 192, 192));
    }
    ~TScreen() {
        SelectObject(DC, GetStockObject(SYSTEM_FONT));
        DeleteObject(Font);
        DeleteObject(White);
        DeleteObject(Lines);
        DeleteDC(DC);
        cairo_surface_destroy(Surface);
    }
    cairo_surface_t* Surface;
    HDC DC;
    HFONT Font;
    HBRUSH White, Lines;
};

std::vector<std::u16string> CellTexts(int Distinct) {
    std::vector<std::u16string> v;
    for (int i = 0; i < Distinct; ++i) {
        std::u16string s = (i % 2) ? u"中" : u"A";
        for (char c : std::to_string(i)) s.push_back(char16_t(c));
        v.push_back(s);
    }
    return v;
}

// Background, 1-pixel grid lines, and each cell's text clipped to the cell.
void Repaint(HDC DC, const TScreen& S, const std::vector<std::u16string>& Texts, int Offset) {
    RECT all{0, 0, kW, kH};
    FillRect(DC, &all, S.White);
    for (int c = 0; c <= kCols; ++c) {
        RECT r{c * kCellW, 0, c * kCellW + 1, kRows * kCellH + 1};
        FillRect(DC, &r, S.Lines);
    }
    for (int r = 0; r <= kRows; ++r) {
        RECT rr{0, r * kCellH, kCols * kCellW + 1, r * kCellH + 1};
        FillRect(DC, &rr, S.Lines);
    }
    SetBkMode(DC, TRANSPARENT);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const std::u16string& t = Texts[size_t(r * kCols + c + Offset) % Texts.size()];
            RECT cell{c * kCellW + 1, r * kCellH + 1, (c + 1) * kCellW, (r + 1) * kCellH};
            ExtTextOutW(DC, cell.Left + 1, cell.Top + 4, ETO_CLIPPED, &cell, t.c_str(), UINT(t.size()), nullptr);
        }
}

void Repaint(TScreen& S, const std::vector<std::u16string>& Texts, int Offset) { Repaint(S.DC, S, Texts, Offset); }

void BM_Repaint5000CellsShaped(benchmark::State& state) {
    TScreen s;
    auto texts = CellTexts(110);
    Repaint(s, texts, 0);  // shapes every text once
    for (auto _ : state) Repaint(s, texts, 0);
    state.SetItemsProcessed(int64_t(state.iterations()) * kRows * kCols);
}
BENCHMARK(BM_Repaint5000CellsShaped)->Unit(benchmark::kMillisecond);

void BM_Repaint5000CellsUnshaped(benchmark::State& state) {
    TScreen s;
    // More distinct texts than the cache keeps: every cell is shaped again.
    auto texts = CellTexts(60000);
    int offset = 0;
    for (auto _ : state) {
        Repaint(s, texts, offset);
        offset += kRows * kCols;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRows * kCols);
}
BENCHMARK(BM_Repaint5000CellsUnshaped)->Unit(benchmark::kMillisecond);

// A page of 5 000 text cells recorded into a metafile and played back at its own size, as the
// print preview shows a page at 100 %: each text is drawn at its recorded character places.
void BM_PlayTextPage100(benchmark::State& state) {
    TScreen s;
    auto texts = CellTexts(110);
    const RECT frame{0, 0, kW * GetDeviceCaps(s.DC, HORZSIZE) * 100 / GetDeviceCaps(s.DC, HORZRES),
                     kH * GetDeviceCaps(s.DC, VERTSIZE) * 100 / GetDeviceCaps(s.DC, VERTRES)};
    HDC rec = CreateEnhMetaFileW(s.DC, nullptr, &frame, nullptr);
    SelectObject(rec, s.Font);
    Repaint(rec, s, texts, 0);
    SelectObject(rec, GetStockObject(SYSTEM_FONT));
    HENHMETAFILE page = CloseEnhMetaFile(rec);
    RECT all{0, 0, kW, kH};
    PlayEnhMetaFile(s.DC, page, &all);  // shapes every text once
    for (auto _ : state) PlayEnhMetaFile(s.DC, page, &all);
    DeleteEnhMetaFile(page);
    state.SetItemsProcessed(int64_t(state.iterations()) * kRows * kCols);
}
BENCHMARK(BM_PlayTextPage100)->Unit(benchmark::kMillisecond);

// The grid's clip bracket around each cell: save the clip region, narrow it, draw, restore.
void BM_Repaint5000CellsClipBracket(benchmark::State& state) {
    TScreen s;
    auto texts = CellTexts(110);
    HRGN saved = CreateRectRgn(0, 0, 0, 0);
    SetBkMode(s.DC, TRANSPARENT);
    for (auto _ : state) {
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                const std::u16string& t = texts[size_t(r * kCols + c) % texts.size()];
                int had = GetClipRgn(s.DC, saved);
                IntersectClipRect(s.DC, c * kCellW + 1, r * kCellH + 1, (c + 1) * kCellW, (r + 1) * kCellH);
                TextOutW(s.DC, c * kCellW + 2, r * kCellH + 4, t.c_str(), int(t.size()));
                SelectClipRgn(s.DC, had == 1 ? saved : nullptr);
            }
    }
    DeleteObject(saved);
    state.SetItemsProcessed(int64_t(state.iterations()) * kRows * kCols);
}
BENCHMARK(BM_Repaint5000CellsClipBracket)->Unit(benchmark::kMillisecond);

// The grid's cell borders: a geometric square-capped pen made, selected and deleted per line.
void BM_CellBordersWithGeometricPens(benchmark::State& state) {
    TScreen s;
    LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
    for (auto _ : state) {
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                HPEN p = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_SQUARE | PS_SOLID, 1, &lb, 0, nullptr);
                HGDIOBJ old = SelectObject(s.DC, p);
                MoveToEx(s.DC, c * kCellW, r * kCellH, nullptr);
                LineTo(s.DC, (c + 1) * kCellW, r * kCellH);
                MoveToEx(s.DC, c * kCellW, r * kCellH, nullptr);
                LineTo(s.DC, c * kCellW, (r + 1) * kCellH);
                SelectObject(s.DC, old);
                DeleteObject(p);
            }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRows * kCols * 2);
}
BENCHMARK(BM_CellBordersWithGeometricPens)->Unit(benchmark::kMillisecond);

// Automatic row height: DT_CALCRECT with word breaking, as the grid measures wrapped cells.
void BM_DrawTextMeasureWrapped(benchmark::State& state) {
    TScreen s;
    std::vector<std::u16string> texts;
    for (int i = 0; i < 64; ++i)
        texts.push_back(u"合计金额 Total " + std::u16string(1, char16_t(u'0' + i % 10)) + u" 人民币 item-" +
                        std::u16string(size_t(i % 7 + 1), u'x') + u" 日期 2011-05-06");
    size_t i = 0;
    for (auto _ : state) {
        const std::u16string& t = texts[i++ % texts.size()];
        RECT r{0, 0, 80, 0};
        benchmark::DoNotOptimize(DrawTextW(s.DC, t.c_str(), int(t.size()), &r, 0x2C10));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_DrawTextMeasureWrapped);

void BM_DrawTextMeasureWrappedUncached(benchmark::State& state) {
    TScreen s;
    int n = 0;
    for (auto _ : state) {
        // Unique texts of familiar characters: shaping and breaking every time.
        std::u16string t = u"合计金额 Total 人民币 item-" + std::u16string(size_t(n % 7 + 1), u'x') + u" 日期 ";
        for (char c : std::to_string(n++)) t.push_back(char16_t(c));
        RECT r{0, 0, 80, 0};
        benchmark::DoNotOptimize(DrawTextW(s.DC, t.c_str(), int(t.size()), &r, 0x2C10));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_DrawTextMeasureWrappedUncached);

void BM_TextExtentShaped(benchmark::State& state) {
    TScreen s;
    auto texts = CellTexts(110);
    size_t i = 0;
    SIZE sz;
    for (auto _ : state) {
        const std::u16string& t = texts[i++ % texts.size()];
        benchmark::DoNotOptimize(GetTextExtentPoint32W(s.DC, t.c_str(), int(t.size()), &sz));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_TextExtentShaped);

}  // namespace
