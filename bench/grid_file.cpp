// The grid file of a 100 000 x 10 grid: column A the row number, B a float with two
// decimals, C "item" and the row number, the rest alternating integers and short texts;
// once more with column J holding =A{n}+B{n}. SaveToFile and LoadFromFile apart, with the
// plain body's size and MB/s, the file's size, the peak heap growth of each, and for comparison
// the same plain body packed by zlib alone at level 9 (its time) and by gzip -9 (its bytes), and
// by zlib alone at every level.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>
#include <libdeflate.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <new>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <memory>
#include <string>

#include "GridFileWorkload.h"
#include "cells/CellInfo.h"
#include "exchange/GridFile.h"
#include "exchange/ZlibStreams.h"
#include "grid/RyxGrid.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;
using namespace tarvex::bench;

namespace {

const bool Headless = [] {
    setenv("TARVEX_BACKEND", "headless", 0);
    return true;
}();

// The heap's live bytes and their peak, counted by the operators new and delete below (the
// library's objects, strings, lists and buffers go through them) while a TCountedHeap is
// open. Only an untimed pass counts: a shared counter bumped by every allocation of every
// worker thread would time the counting, not the load.
std::atomic<bool> Counting{false};
std::atomic<long long> LiveBytes{0}, PeakBytes{0};

// Counts the heap from its making to its end; Mb() is the peak above where it started.
class TCountedHeap {
public:
    TCountedHeap() {
        PeakBytes = LiveBytes.load();
        FBefore = LiveBytes.load();
        Counting = true;
    }
    ~TCountedHeap() { Counting = false; }
    double Mb() const { return double(std::max(0LL, PeakBytes.load() - FBefore)) / (1 << 20); }

private:
    long long FBefore = 0;
};

std::string TempName(const char* Stem) {
    return (std::filesystem::temp_directory_path() / (std::string(Stem) + std::to_string(::getpid()) + ".tvd")).string();
}

// The plain body without its marker; also written to $TARVEX_BENCH_BODY when that is set, for
// packers outside the project to take the same bytes.
std::string PlainBody(TRyxGrid* G) {
    TMemoryStream s;
    G->SaveToStream(&s, false, true);
    std::string body(static_cast<const char*>(s.GetMemory()), size_t(s.GetSize() - 7));
    if (const char* out = std::getenv("TARVEX_BENCH_BODY")) std::ofstream(out, std::ios::binary) << body;
    return body;
}

void Save(benchmark::State& state) {
    const bool formulas = state.range(0) != 0;
    auto grid = MakeGrid(formulas);
    const std::string file = TempName("tarvex-bench-save-");
    const double body = double(PlainBody(grid.get()).size());
    for (auto _ : state) grid->SaveToFile(Utf8ToWide(file), true);
    double peak = 0;
    {
        TCountedHeap counted;
        grid->SaveToFile(Utf8ToWide(file), true);
        peak = counted.Mb();
    }
    state.counters["plain_MB/s"] =
        benchmark::Counter(body / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["plain_bytes"] = body;
    state.counters["file_bytes"] = double(std::filesystem::file_size(file));
    state.counters["peak_MB"] = peak;
    std::filesystem::remove(file);
}
// The packing runs on worker threads: the CPU time is the whole process's, the time the wall's.
BENCHMARK(Save)->Arg(0)->Arg(1)->ArgNames({"formulas"})->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();

// A smaller grid of the same columns saved again and again, as a user saves as they work: what
// a save costs beyond packing its bytes (rooms, threads, the first chunks) weighs more here.
void SaveRows(benchmark::State& state) {
    auto grid = MakeGrid(false, Integer(state.range(0)));
    const std::string file = TempName("tarvex-bench-save-rows-");
    const double body = double(PlainBody(grid.get()).size());
    for (auto _ : state) grid->SaveToFile(Utf8ToWide(file), true);
    state.counters["plain_bytes"] = body;
    state.counters["file_bytes"] = double(std::filesystem::file_size(file));
    std::filesystem::remove(file);
}
BENCHMARK(SaveRows)->Arg(10000)->ArgNames({"rows"})->Unit(benchmark::kMillisecond)->Iterations(10)->MeasureProcessCPUTime()->UseRealTime();

void Load(benchmark::State& state) {
    const bool formulas = state.range(0) != 0;
    const std::string file = TempName("tarvex-bench-load-");
    double body = 0;
    {
        auto grid = MakeGrid(formulas);
        body = double(PlainBody(grid.get()).size());
        grid->SaveToFile(Utf8ToWide(file), true);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = std::make_unique<TRyxGrid>(nullptr);
        state.ResumeTiming();
        grid->LoadFromFile(Utf8ToWide(file));
        state.PauseTiming();
        benchmark::DoNotOptimize(grid->GetCellCount());
        grid.reset();
        state.ResumeTiming();
    }
    double peak = 0;
    {
        auto grid = std::make_unique<TRyxGrid>(nullptr);
        TCountedHeap counted;
        grid->LoadFromFile(Utf8ToWide(file));
        peak = counted.Mb();
    }
    state.counters["plain_MB/s"] =
        benchmark::Counter(body / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["file_bytes"] = double(std::filesystem::file_size(file));
    state.counters["peak_MB"] = peak;
    std::filesystem::remove(file);
}
BENCHMARK(Load)->Arg(0)->Arg(1)->ArgNames({"formulas"})->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();

// The plain body into memory and a grid loaded from it: the copy the Cell Designer makes of
// a grid it opens on, and again of the design it gives back.
void PlainCopy(benchmark::State& state) {
    auto grid = MakeGrid(false);
    double body = 0, save = 0, load = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        TMemoryStream s;
        grid->SaveToStream(&s, false, true);
        const auto t1 = std::chrono::steady_clock::now();
        TRyxGrid copy(nullptr);
        s.SetPosition(0);
        copy.LoadFromStream(&s);
        const auto t2 = std::chrono::steady_clock::now();
        body = double(s.GetSize());
        save += std::chrono::duration<double>(t1 - t0).count();
        load += std::chrono::duration<double>(t2 - t1).count();
        if (copy.GetRows() != Rows || copy.GetCellText(Rows - 1, 2) != u"item100000") state.SkipWithError("copy differs");
    }
    state.counters["body_bytes"] = body;
    state.counters["save_MB/s"] = body / 1e6 * double(state.iterations()) / save;
    state.counters["load_MB/s"] = body / 1e6 * double(state.iterations()) / load;
}
BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

// The plain body into a stream that only counts it: the serialisation alone, without
// memory growth or packing.
class TCountingStream : public TStream {
public:
    Integer Read(void*, Integer) override { return 0; }
    Integer Write(const void*, Integer Count) override {
        FPosition += Count;
        FSize = std::max(FSize, FPosition);
        return Count;
    }
    Int64 Seek(Int64 Offset, Word Origin) override {
        FPosition = Origin == soFromBeginning ? Offset : Origin == soFromCurrent ? FPosition + Offset : FSize + Offset;
        return FPosition;
    }
    Int64 GetSize() override { return FSize; }
    void SetSize(Int64 NewSize) override { FSize = NewSize; }

private:
    Int64 FPosition = 0, FSize = 0;
};

void PlainSerialise(benchmark::State& state) {
    auto grid = MakeGrid(false);
    double body = 0;
    for (auto _ : state) {
        TCountingStream s;
        grid->SaveToStream(&s, false, true);
        body = double(s.GetSize());
    }
    state.counters["body_bytes"] = body;
    state.counters["MB/s"] = benchmark::Counter(body / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(PlainSerialise)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: zlib alone at level 9 on the same plain body, and gzip -9's bytes of it.
void RawDeflate(benchmark::State& state) {
    const std::string body = PlainBody(MakeGrid(state.range(0) != 0).get());
    std::vector<Bytef> out(compressBound(uLong(body.size())));
    uLongf n = 0;
    for (auto _ : state) {
        n = uLongf(out.size());
        compress2(out.data(), &n, reinterpret_cast<const Bytef*>(body.data()), uLong(body.size()), 9);
    }
    state.counters["zlib9_bytes"] = double(n);
    const std::string plain = TempName("tarvex-bench-body-");
    std::ofstream(plain, std::ios::binary) << body;
    const std::string cmd = "gzip -9 -c '" + plain + "' | wc -c";
    if (FILE* p = popen(cmd.c_str(), "r")) {
        long long gz = 0;
        if (std::fscanf(p, "%lld", &gz) == 1) state.counters["gzip9_bytes"] = double(gz);
        pclose(p);
    }
    std::filesystem::remove(plain);
}
BENCHMARK(RawDeflate)->Arg(0)->Arg(1)->ArgNames({"formulas"})->Unit(benchmark::kMillisecond)->Iterations(1);

// zlib alone at each level on the same plain body: the yardstick of a save (level 6) and the
// measure the file's level was chosen by (its time against the packed bytes).
void ZlibAlone(benchmark::State& state) {
    static const std::string body = PlainBody(MakeGrid(false).get());
    const int level = int(state.range(0));
    std::vector<Bytef> out(compressBound(uLong(body.size())));
    uLongf n = 0;
    for (auto _ : state) {
        n = uLongf(out.size());
        compress2(out.data(), &n, reinterpret_cast<const Bytef*>(body.data()), uLong(body.size()), level);
    }
    state.counters["packed_bytes"] = double(n);
    state.counters["plain_MB/s"] = benchmark::Counter(double(body.size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ZlibAlone)->DenseRange(1, 9)->ArgNames({"level"})->Unit(benchmark::kMillisecond)->Iterations(3);

// libdeflate alone at its levels 1 to 9 on the same plain body, into the same zlib stream (10
// to 12 take 20 to 100 s here for 4 % smaller than 6):
// the yardstick of a save (at the file's level) and the measure that level was chosen by.
void LibdeflateAlone(benchmark::State& state) {
    static const std::string body = PlainBody(MakeGrid(false).get());
    libdeflate_compressor* c = libdeflate_alloc_compressor(int(state.range(0)));
    std::unique_ptr<Byte[]> out(new Byte[libdeflate_zlib_compress_bound(c, body.size())]);
    size_t n = 0;
    for (auto _ : state) n = libdeflate_zlib_compress(c, body.data(), body.size(), out.get(), libdeflate_zlib_compress_bound(c, body.size()));
    libdeflate_free_compressor(c);
    state.counters["packed_bytes"] = double(n);
    state.counters["plain_MB/s"] = benchmark::Counter(double(body.size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(LibdeflateAlone)->DenseRange(1, 9)->ArgNames({"level"})->Unit(benchmark::kMillisecond)->Iterations(3);

// The packed body of a saved file unpacked whole, by zlib alone (inflate) or libdeflate alone:
// the yardstick of a load.
void UnpackAlone(benchmark::State& state) {
    const bool zlib = state.range(0) == 0;
    static const std::string packed = [] {
        auto grid = MakeGrid(false);
        TMemoryStream s;
        grid->SaveToStream(&s, true, true);
        return std::string(static_cast<const char*>(s.GetMemory()), size_t(s.GetSize() - 7));
    }();
    int32_t plain = 0;
    std::memcpy(&plain, packed.data(), 4);
    std::unique_ptr<Byte[]> out(new Byte[size_t(plain)]);
    // Touched before timing: the yardstick is the unpacking, not the system's first faults.
    std::memset(out.get(), 0, size_t(plain));
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    for (auto _ : state) {
        bool ok;
        if (zlib) {
            uLongf n = uLongf(plain);
            ok = uncompress(out.get(), &n, reinterpret_cast<const Bytef*>(packed.data() + 4), uLong(packed.size() - 4)) == Z_OK;
        } else {
            ok = libdeflate_zlib_decompress(d, packed.data() + 4, packed.size() - 4, out.get(), size_t(plain), nullptr) ==
                 LIBDEFLATE_SUCCESS;
        }
        if (!ok) state.SkipWithError("the saved body does not unpack");
    }
    libdeflate_free_decompressor(d);
    state.counters["plain_bytes"] = double(plain);
    state.counters["packed_bytes"] = double(packed.size() - 4);
}
BENCHMARK(UnpackAlone)->Arg(0)->Arg(1)->ArgNames({"libdeflate"})->Unit(benchmark::kMillisecond)->Iterations(3);

// The plain body packed in chunks as a save packs it, on 1 to 8 threads: what each thread
// brings (wall) and costs (the process's CPU), and the packed bytes beside libdeflate's whole.
void PackChunks(benchmark::State& state) {
    static const std::string body = PlainBody(MakeGrid(false).get());
    const auto threads = unsigned(state.range(0));
    size_t packed = 0;
    for (auto _ : state) {
        TMemoryStream out;
        TChunkDeflater z(GridFilePackLevel, &out, threads);
        std::string chunk;
        for (size_t at = 0; at < body.size(); at += TPackedBodyWriter::ChunkSize) {
            chunk.assign(body, at, TPackedBodyWriter::ChunkSize);
            z.Put(chunk);
        }
        z.Finish();
        packed = size_t(out.GetSize());
    }
    state.counters["packed_bytes"] = double(packed);
    state.counters["plain_MB/s"] = benchmark::Counter(double(body.size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(PackChunks)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->ArgNames({"threads"})->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();

// The packed body of a saved file unpacked chunk by chunk as a load takes it, on 1 to 8
// threads, each chunk's bytes only looked at (summed) as the reader would take them.
void UnpackChunks(benchmark::State& state) {
    static const std::string packed = [] {
        auto grid = MakeGrid(false);
        TMemoryStream s;
        grid->SaveToStream(&s, true, true);
        return std::string(static_cast<const char*>(s.GetMemory()), size_t(s.GetSize() - 7));
    }();
    int32_t plain = 0;
    std::memcpy(&plain, packed.data(), 4);
    const auto threads = unsigned(state.range(0));
    for (auto _ : state) {
        auto chunks = TChunkInflater::Open(std::string_view(packed).substr(4), size_t(plain), threads);
        if (!chunks) {
            state.SkipWithError("the saved body is not in chunks");
            break;
        }
        std::string_view piece;
        size_t total = 0;
        while (chunks->Next(piece) && !piece.empty()) total += piece.size();
        if (total != size_t(plain)) state.SkipWithError("the chunks do not unpack to the body");
    }
    state.counters["plain_bytes"] = double(plain);
}
BENCHMARK(UnpackChunks)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->ArgNames({"threads"})->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

// Counting operators: the allocator's own size of each block, so that blocks are the sizes
// the program asks for whether or not a pass counts. They pair malloc with free themselves;
// GCC, once it inlines them into a caller, takes free for a mismatch of new.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t Size) {
    void* p = std::malloc(Size);
    if (!p) throw std::bad_alloc();
    if (Counting.load(std::memory_order_relaxed)) {
        const long long now = LiveBytes += static_cast<long long>(malloc_usable_size(p));
        if (now > PeakBytes) PeakBytes = now;
    }
    return p;
}
void* operator new[](std::size_t Size) { return operator new(Size); }
void operator delete(void* P) noexcept {
    if (!P) return;
    if (Counting.load(std::memory_order_relaxed)) LiveBytes -= static_cast<long long>(malloc_usable_size(P));
    std::free(P);
}
void operator delete[](void* P) noexcept { operator delete(P); }
void operator delete(void* P, std::size_t) noexcept { operator delete(P); }
void operator delete[](void* P, std::size_t) noexcept { operator delete(P); }
