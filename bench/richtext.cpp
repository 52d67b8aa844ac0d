// Rich text at size: a generated 1 MB RTF (2 000 paragraphs, Chinese as \'hh and as \uN,
// six fonts, every character style, bullets and numbers) streamed into a rich edit window,
// laid out, its first page drawn into a 1920x1080 bitmap, all its pages to a 600-dpi PDF,
// and streamed out again. Peak memory is reported with each.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/richedit/RichEdit.h"
#include "platform/richedit/Rtf.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Strings.h"
#include "platform/user/User.h"

using namespace tarvex;

namespace {

// Measures a rich edit control on one large generated document: reading RTF, line layout, drawing
// to a bitmap, paging to PDF and writing RTF. The document is built once from a fixed seed and
// shared by the benchmarks through Rtf(). Each benchmark makes its own TWindow, whose Load() feeds
// that string to the control through a stream callback. The drawing benchmarks send EM_FORMATRANGE
// with a range, then once more with a null one to release what the control cached. PeakMemory()
// adds the memory and input size counters at the end.
constexpr int kParagraphs = 2000;

// The seed is constant, so runs of one build measure the same text. Every pick() advances the one
// generator, so adding, removing or moving a call changes all the content after it and makes
// timings incomparable with earlier ones.
std::string MakeRtf() {
    std::mt19937 r(17);
    auto pick = [&](int n) { return int(r() % unsigned(n)); };
    static const struct { const char16_t* Face; BYTE CharSet, Pf; } fonts[] = {
        {u"宋体", 134, 0}, {u"黑体", 134, 2}, {u"楷体", 134, 0}, {u"Arial", 0, 0x22}, {u"Times New Roman", 0, 0x12},
        {u"Courier New", 0, 0x31}};
    static const DWORD effects[] = {CFE_BOLD, CFE_ITALIC, CFE_UNDERLINE, CFE_STRIKEOUT, CFE_SUBSCRIPT, CFE_SUPERSCRIPT,
                                    CFE_ALLCAPS, CFE_SMALLCAPS, CFE_PROTECTED, CFE_DISABLED, 0};
    const std::u16string chinese = u"票据日期金额合计数量单价备注客户名称地址电话开户银行账号税务登记中华人民共和国增值税专用发票";
    const char16_t* words[] = {u"invoice", u"total", u"amount", u"remark", u"customer", u"price", u"quantity", u"date"};
    TRichFragment f;
    for (int p = 0; p < kParagraphs; ++p) {
        for (int run = 0; run < 7; ++run) {
            TRichCharFormat c;
            const auto& font = fonts[size_t(pick(6))];
            c.Face = font.Face;
            c.CharSet = font.CharSet;
            c.PitchAndFamily = font.Pf;
            // Heights are in twips, 20 to the point: 12 pt is 240, 9 pt is 180 and 16 pt is 320.
            // Each size comes up about a third of the time, since the second pick splits the
            // remaining two thirds.
            c.Height = (pick(3) == 0 ? 12 : pick(2) ? 9 : 16) * 20;   // three sizes, as a form has
            // The last entry is 0, so about one run in eleven gets no extra effect.
            DWORD e = effects[size_t(pick(11))];
            c.Effects |= e;
            if (e == CFE_UNDERLINE) c.UnderlineType = BYTE(1 + pick(5));
            if (e == CFE_BOLD) c.Weight = FW_BOLD;
            // The automatic colour flag has to be cleared, or it would override the explicit
            // colour. The comma keeps both assignments under the if.
            if (pick(3) == 0) c.Effects &= ~CFE_AUTOCOLOR, c.TextColor = RGB(pick(256), pick(256), pick(256));
            if (pick(8) == 0) c.Effects &= ~CFE_AUTOBACKCOLOR, c.BackColor = RGB(255, 255, pick(256));
            std::u16string text;
            // Even runs hold 6 to 15 Chinese characters and odd runs 2 to 5 English words, so a
            // paragraph switches script at each run boundary.
            if (run % 2 == 0) {
                for (int i = 0, n = 6 + pick(10); i < n; ++i) text.push_back(chinese[size_t(pick(int(chinese.size())))]);
            } else {
                for (int i = 0, n = 2 + pick(4); i < n; ++i) text += std::u16string(words[pick(8)]) + u" ";
            }
            f.Append(text, &c);
        }
        TRichParaFormat para;
        para.Alignment = WORD(1 + pick(4));
        if (p % 4 == 0) para.Numbering = PFN_BULLET, para.Offset = 360;
        // This test comes second and wins where both match: paragraph 28 is first given a bullet,
        // then becomes a numbered one.
        if (p % 7 == 0) para.Numbering = PFN_ARABIC, para.NumberingStyle = PFNS_PERIOD, para.Offset = 360;
        para.SpaceAfter = 60;
        // The paragraph mark carries the paragraph format and closes the seven runs appended
        // above.
        f.AppendEnd(u"\r", nullptr, para);
    }
    TRichDocument d;
    d.Replace(0, 0, f);
    return WriteRtf(d, 0, d.Length(), true, false);
}

const std::string& Rtf() {
    static const std::string rtf = MakeRtf();
    return rtf;
}

// The cursor of one stream-in. It borrows the string, which must outlive the read.
struct TReader {
    const std::string* Data;
    size_t Pos = 0;
};

// Copies at most what is left. With 10 bytes remaining and a Count of 4096 it delivers 10, and the
// next call delivers 0, which ends the stream. The return value 0 means no error.
DWORD ReadRtfChunk(DWORD_PTR Cookie, BYTE* Buffer, LONG Count, LONG* Done) {
    auto* r = reinterpret_cast<TReader*>(Cookie);
    size_t n = std::min(size_t(Count), r->Data->size() - r->Pos);
    std::memcpy(Buffer, r->Data->data() + r->Pos, n);
    r->Pos += n;
    *Done = LONG(n);
    return 0;
}

// Adds up the sizes and drops the data, so no storage cost enters the export timing.
DWORD CountBytes(DWORD_PTR Cookie, BYTE*, LONG Count, LONG* Done) {
    *reinterpret_cast<size_t*>(Cookie) += size_t(Count);
    *Done = Count;
    return 0;
}

// A top-level window with a rich edit child of 800 x 600.
struct TWindow {
    TWindow() {
        // The classes must be registered before either window is created, because the top-level
        // window uses the rich edit class too.
        RegisterRichEditClasses();
        Top = CreateWindowEx(0, RICHEDIT_CLASS, u"", WS_POPUP, 0, 0, 820, 620, nullptr, nullptr, nullptr, nullptr);
        Edit = CreateWindowEx(0, RICHEDIT_CLASS, u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 800, 600, Top, nullptr,
                              nullptr, nullptr);
        SendMessage(Edit, EM_EXLIMITTEXT, 0, 0x7FFFFFF);
    }
    // Destroying the parent also destroys Edit, its child.
    ~TWindow() { DestroyWindow(Top); }
    void Load() {
        // The reader can live on the stack because SendMessage returns only when streaming is
        // over. Without SFF_SELECTION the stream replaces the whole content, so repeated loads do
        // not make the document grow.
        TReader r{&Rtf()};
        EDITSTREAM es{DWORD_PTR(&r), 0, ReadRtfChunk};
        SendMessage(Edit, EM_STREAMIN, SF_RTF, LPARAM(&es));
    }
    HWND Top, Edit;
};

// The first page in a 1920 x 1080 bitmap.
void FirstPage(HWND Edit) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateBitmap(1920, 1080, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    FORMATRANGE fr{};
    fr.hdc = fr.hdcTarget = dc;
    // The rectangle is in twips, 15 to a pixel at 96 dpi, which gives 28800 x 16200.
    fr.rc = fr.rcPage = TRect{0, 0, 1920 * 15, 1080 * 15};
    // The range runs to the end of the text, but one call draws only as much as fits the
    // rectangle.
    fr.chrg = CHARRANGE{0, -1};
    SendMessage(Edit, EM_FORMATRANGE, 1, LPARAM(&fr));
    SendMessage(Edit, EM_FORMATRANGE, 0, 0);
    // The bitmap must be deselected before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
}

// ru_maxrss is in kilobytes on Linux and is a high-water mark for the whole process, so a
// benchmark also reports the peak left by those run before it.
void PeakMemory(benchmark::State& State) {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    State.counters["peak_rss_MB"] = double(u.ru_maxrss) / 1024.0;
    State.counters["rtf_MB"] = double(Rtf().size()) / (1024.0 * 1024.0);
}

// First, so that its first run is a cold one: fonts found and loaded for the first time.
void BM_RichLoadAndFirstPage(benchmark::State& State) {
    // Static because the library may call this function several times while it settles the
    // iteration count; the negative start value lets only the first pass be recorded.
    static double cold = -1;
    TWindow w;
    for (auto _ : State) {
        auto t0 = std::chrono::steady_clock::now();
        w.Load();
        FirstPage(w.Edit);
        if (cold < 0) cold = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    State.counters["cold_ms"] = cold;
    PeakMemory(State);
}
BENCHMARK(BM_RichLoadAndFirstPage)->Unit(benchmark::kMillisecond);

void BM_RichStreamIn(benchmark::State& State) {
    TWindow w;
    for (auto _ : State) w.Load();
    State.counters["chars"] = double(SendMessage(w.Edit, WM_GETTEXTLENGTH, 0, 0));
    PeakMemory(State);
}
BENCHMARK(BM_RichStreamIn)->Unit(benchmark::kMillisecond);

void BM_RichLayOut(benchmark::State& State) {
    TWindow w;
    w.Load();
    int width = 800;
    for (auto _ : State) {
        // A new width lays every paragraph out again.
        width = width == 800 ? 799 : 800;
        MoveWindow(w.Edit, 0, 0, width, 600, FALSE);
        benchmark::DoNotOptimize(SendMessage(w.Edit, EM_GETLINECOUNT, 0, 0));
    }
    State.counters["lines"] = double(SendMessage(w.Edit, EM_GETLINECOUNT, 0, 0));
    PeakMemory(State);
}
BENCHMARK(BM_RichLayOut)->Unit(benchmark::kMillisecond);

void BM_RichFirstPage(benchmark::State& State) {
    TWindow w;
    w.Load();
    for (auto _ : State) FirstPage(w.Edit);
    PeakMemory(State);
}
BENCHMARK(BM_RichFirstPage)->Unit(benchmark::kMillisecond);

void BM_RichAllPagesToPdf(benchmark::State& State) {
    TWindow w;
    w.Load();
    std::string file = WideToUtf8(GetTempPath()) + "tarvex-bench-rich.pdf";
    int pages = 0;
    for (auto _ : State) {
        // A4 at 600 dpi is 4961 x 7016 pixels.
        HDC dc = CreatePdfDC(file, 4961, 7016, 600);
        FORMATRANGE fr{};
        fr.hdc = fr.hdcTarget = dc;
        // One-inch margins in twips: 600 pixels are taken off the right and bottom, so the right
        // edge is 4361 * 1440 / 600 = 10466 and the bottom edge 15398.
        fr.rc = fr.rcPage = TRect{1440, 1440, (4961 - 600) * 1440 / 600, (7016 - 600) * 1440 / 600};
        fr.chrg = CHARRANGE{0, -1};
        // Code page 1200 asks for the length in UTF-16 units, the same units as the character
        // positions it is compared with below.
        GETTEXTLENGTHEX g{GTL_DEFAULT, 1200};
        LRESULT len = SendMessage(w.Edit, EM_GETTEXTLENGTHEX, WPARAM(&g), 0);
        LONG last = 0;
        pages = 0;
        for (;;) {
            fr.chrg.cpMin = last;
            // Returns the position of the first character that did not fit, which is where the
            // next page starts.
            LONG next = LONG(SendMessage(w.Edit, EM_FORMATRANGE, 1, LPARAM(&fr)));
            ++pages;
            // The first test stops the loop if a page makes no progress, which would otherwise
            // repeat forever. Leaving before NextPdfPage avoids a blank page at the end.
            if (next <= last || next >= len) break;
            NextPdfPage(dc);
            last = next;
        }
        SendMessage(w.Edit, EM_FORMATRANGE, 0, 0);
        DeleteDC(dc);
    }
    FILE* f = std::fopen(file.c_str(), "rb");
    if (f) {
        std::fseek(f, 0, SEEK_END);
        State.counters["pdf_MB"] = double(std::ftell(f)) / (1024.0 * 1024.0);
        std::fclose(f);
    }
    std::remove(file.c_str());
    State.counters["pages"] = pages;
    PeakMemory(State);
}
BENCHMARK(BM_RichAllPagesToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RichStreamOut(benchmark::State& State) {
    TWindow w;
    w.Load();
    size_t bytes = 0;
    for (auto _ : State) {
        // Reset on each pass, so out_MB is the size of one export and not the sum of them all.
        bytes = 0;
        EDITSTREAM es{DWORD_PTR(&bytes), 0, CountBytes};
        SendMessage(w.Edit, EM_STREAMOUT, SF_RTF, LPARAM(&es));
    }
    State.counters["out_MB"] = double(bytes) / (1024.0 * 1024.0);
    PeakMemory(State);
}
BENCHMARK(BM_RichStreamOut)->Unit(benchmark::kMillisecond);

}  // namespace
