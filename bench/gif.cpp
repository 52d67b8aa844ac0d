// The "gif" workloads: a 1000 x 1000 photo-like 256-colour picture, a 4000 x 3000 one, a
// 20-frame 500 x 500 animation and a 256 x 256 two-colour picture, all written by giflib.
// Decoding: ours and giflib's DGifSlurp of the same bytes in one run (pixels per second),
// and ours with every frame rendered. Encoding of a true-colour picture: ours through
// rmQuantize with nearest colours and with Floyd-Steinberg, beside giflib's quantizer and
// encoder; time and bytes. The first benchmark is a cold decode in a fresh process.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "gif/GIFImage.h"

using namespace tarvex;

namespace {

using Bytes = std::vector<uint8_t>;

// Pixels holds one palette index per pixel, row after row without padding, so it must be W * H
// bytes long: GiflibWrite finds row y at offset y * W.
struct TFrame {
    int W, H;
    Bytes Pixels;
};

struct TWorkload {
    const char* Name;
    int W, H;
    std::vector<TFrame> Frames;
    std::vector<GifColorType> Colors;
    Bytes File;   // written by giflib
    // Sums over the frames rather than taking the screen size, so the animation counts 20 * 500 *
    // 500 = 5 000 000 pixels.
    int64_t Pixels() const {
        int64_t n = 0;
        for (const TFrame& f : Frames) n += int64_t(f.W) * f.H;
        return n;
    }
};

// A photograph's look: smooth light and shade, edges and a little grain, over 256 colours
// (a 6 x 7 x 6 cube and four greys).
std::vector<GifColorType> PhotoPalette() {
    std::vector<GifColorType> c;
    // The nesting order fixes each colour's place: level (r, g, b) lands at r * 42 + g * 6 + b,
    // which PhotoIndices computes without a search. The cube fills 0 to 251 and the greys 252 to
    // 255; a change of order here must be made there too.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 7; ++g)
            for (int b = 0; b < 6; ++b) c.push_back({GifByteType(r * 51), GifByteType(g * 42), GifByteType(b * 51)});
    for (int i = 0; i < 4; ++i) c.push_back({GifByteType(40 + i * 60), GifByteType(40 + i * 60), GifByteType(40 + i * 60)});
    return c;
}

void PhotoRgb(int W, int H, int Seed, std::vector<uint8_t>& Rgb) {
    // The generator is seeded from Seed alone, so a repeated call with the same size and seed
    // gives the same picture. Seed also shifts the red wave, which makes the animation's frames
    // differ in more than grain.
    std::mt19937 rng{uint32_t(Seed)};
    std::normal_distribution<double> grain(0, 6);
    Rgb.resize(size_t(W) * H * 3);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double u = double(x) / W, v = double(y) / H;
            double r = 128 + 100 * std::sin(6 * u + 2 * v + Seed), g = 120 + 90 * std::cos(5 * v - 3 * u),
                   b = 110 + 80 * std::sin(9 * u * v + 1);
            // Integer division cuts the picture into blocks of 97 x 83 pixels, and red is inverted
            // in those whose column and row numbers add up to a multiple of 3: the block at (0, 0)
            // is, its neighbour at x = 97 is not.
            if ((x / 97 + y / 83) % 3 == 0) r = 255 - r;   // edges between regions
            uint8_t* p = &Rgb[(size_t(y) * W + x) * 3];
            // Clamped before the cast, because converting a double outside the range of uint8_t is
            // undefined and the grain has no bound.
            p[0] = uint8_t(std::clamp(r + grain(rng), 0.0, 255.0));
            p[1] = uint8_t(std::clamp(g + grain(rng), 0.0, 255.0));
            p[2] = uint8_t(std::clamp(b + grain(rng), 0.0, 255.0));
        }
}

Bytes PhotoIndices(int W, int H, int Seed) {
    std::vector<uint8_t> rgb;
    PhotoRgb(W, H, Seed, rgb);
    Bytes idx(size_t(W) * H);
    for (size_t i = 0; i < idx.size(); ++i) {
        // Rounds each channel to its nearest cube level, 0 to 5 for red and blue and 0 to 6 for
        // green. A grey of 128 gives r = 767 / 255 = 3, g = 895 / 255 = 3 and b = 3, hence index
        // 126 + 18 + 3 = 147. The largest index is 251, so the four greys go unused.
        const int r = (rgb[i * 3] * 5 + 127) / 255, g = (rgb[i * 3 + 1] * 6 + 127) / 255, b = (rgb[i * 3 + 2] * 5 + 127) / 255;
        idx[i] = uint8_t(r * 42 + g * 6 + b);
    }
    return idx;
}

// giflib's output callback: UserData is the Bytes that GiflibWrite handed to EGifOpen. Returning
// Count reports that everything was written; a smaller number would count as a write error.
int WriteBytes(GifFileType* Gif, const GifByteType* Buf, int Count) {
    auto* out = static_cast<Bytes*>(Gif->UserData);
    out->insert(out->end(), Buf, Buf + Count);
    return Count;
}

Bytes GiflibWrite(int W, int H, const std::vector<GifColorType>& Colors, const std::vector<TFrame>& Frames) {
    Bytes out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, WriteBytes, &err);
    EGifSetGifVersion(gif, true);
    std::vector<GifColorType> table = Colors;
    // GIF colour tables hold a power of two of entries, and GifMakeMapObject refuses other sizes.
    // A table of 200 colours is padded with black to 256; one of 2 stays as it is.
    int n = 2;
    while (n < int(table.size())) n *= 2;
    table.resize(size_t(n), GifColorType{0, 0, 0});
    ColorMapObject* map = GifMakeMapObject(n, table.data());
    EGifPutScreenDesc(gif, W, H, 8, 0, map);
    for (const TFrame& f : Frames) {
        // A graphic control block applies to the image that follows it, so it is written before
        // each image descriptor. The delay of 4 is in hundredths of a second. Single pictures go
        // without one.
        if (Frames.size() > 1) {
            GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 4, NO_TRANSPARENT_COLOR};
            GifByteType ext[4];
            const size_t len = EGifGCBToExtension(&gcb, ext);
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(len), ext);
        }
        // No local colour map, so the frame uses the screen's; not interlaced, so the rows below
        // go out from top to bottom.
        EGifPutImageDesc(gif, 0, 0, f.W, f.H, false, nullptr);
        for (int y = 0; y < f.H; ++y)
            EGifPutLine(gif, const_cast<GifPixelType*>(f.Pixels.data() + size_t(y) * f.W), f.W);
    }
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    return out;
}

TWorkload& Workload(int Index) {
    // Built once, on the first call, with all four workloads whichever one is asked for. Callers
    // fetch theirs before their timing loop, which keeps this cost out of the results. Index must
    // be 0 to 3; it is not checked.
    static std::vector<TWorkload> all = [] {
        std::vector<TWorkload> w;
        const auto photo = PhotoPalette();
        w.push_back({"photo 1000x1000", 1000, 1000, {{1000, 1000, PhotoIndices(1000, 1000, 1)}}, photo, {}});
        w.push_back({"photo 4000x3000", 4000, 3000, {{4000, 3000, PhotoIndices(4000, 3000, 2)}}, photo, {}});
        TWorkload anim{"animation 20x500x500", 500, 500, {}, photo, {}};
        for (int i = 0; i < 20; ++i) anim.Frames.push_back({500, 500, PhotoIndices(500, 500, 10 + i)});
        w.push_back(anim);
        Bytes two(256 * 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) two[size_t(y) * 256 + x] = uint8_t(((x / 16) ^ (y / 8)) & 1);
        w.push_back({"two colours 256x256", 256, 256, {{256, 256, two}}, {{0, 0, 0}, {255, 255, 255}}, {}});
        for (TWorkload& k : w) k.File = GiflibWrite(k.W, k.H, k.Colors, k.Frames);
        return w;
    }();
    return all[size_t(Index)];
}

void LoadOurs(const Bytes& File, TGIFImage& Img) {
    TMemoryStream ms;
    ms.Write(File.data(), Integer(File.size()));
    // Writing leaves the position at the end of the stream, so it goes back to the start before
    // loading.
    ms.SetPosition(0);
    Img.LoadFromStream(&ms);
}

// giflib's input callback: UserData pairs the file's bytes with the offset read so far. Near the
// end it returns fewer bytes than asked, and then 0, which is how giflib learns that the data has
// run out.
int ReadBytes(GifFileType* Gif, GifByteType* Buf, int Count) {
    auto* src = static_cast<std::pair<const Bytes*, size_t>*>(Gif->UserData);
    const size_t n = std::min<size_t>(size_t(Count), src->first->size() - src->second);
    std::memcpy(Buf, src->first->data() + src->second, n);
    src->second += n;
    return int(n);
}

void SlurpGiflib(const Bytes& File) {
    // giflib keeps a pointer to this pair, so it has to live until DGifCloseFile.
    std::pair<const Bytes*, size_t> src{&File, 0};
    int err = 0;
    GifFileType* gif = DGifOpen(&src, ReadBytes, &err);
    DGifSlurp(gif);
    benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits[0]);
    DGifCloseFile(gif, &err);
}

void Label(benchmark::State& State, const TWorkload& W) {
    State.SetLabel(W.Name);
    // Pixels are the items, so the reported rate is pixels per second over all frames.
    State.SetItemsProcessed(State.iterations() * W.Pixels());
    State.counters["file_bytes"] = double(W.File.size());
}

void BM_ColdDecodeOurs(benchmark::State& State) {
    // Fetching the workload runs only giflib's encoder, so the loop below is the first use of our
    // decoder as long as this benchmark stays registered first.
    const TWorkload& w = Workload(int(State.range(0)));
    for (auto _ : State) {
        TGIFImage img;
        LoadOurs(w.File, img);
    }
    Label(State, w);
}

void BM_DecodeOurs(benchmark::State& State) {
    const TWorkload& w = Workload(int(State.range(0)));
    for (auto _ : State) {
        TGIFImage img;
        LoadOurs(w.File, img);
        benchmark::DoNotOptimize(img.GetImages()->GetImage(0)->GetData()[0]);
    }
    Label(State, w);
}

void BM_DecodeGiflib(benchmark::State& State) {
    const TWorkload& w = Workload(int(State.range(0)));
    for (auto _ : State) SlurpGiflib(w.File);
    Label(State, w);
}

void BM_DecodeAndRenderOurs(benchmark::State& State) {
    const TWorkload& w = Workload(int(State.range(0)));
    for (auto _ : State) {
        TGIFImage img;
        LoadOurs(w.File, img);
        for (int i = 0; i < img.GetImages()->Count(); ++i) benchmark::DoNotOptimize(img.GetImages()->GetImage(i)->GetBitmap());
    }
    Label(State, w);
}

// The encoders start from the true-colour photograph of 1000 x 1000.
std::unique_ptr<TBitmap> TrueColorPhoto() {
    std::vector<uint8_t> rgb;
    PhotoRgb(1000, 1000, 1, rgb);
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf24bit);
    b->SetSize(1000, 1000);
    // Rows are fetched one by one through ScanLine, so nothing here depends on their order or
    // padding in memory. A 24-bit pixel is stored blue, green, red, hence the swap.
    for (int y = 0; y < 1000; ++y) {
        auto* row = static_cast<uint8_t*>(b->ScanLine(y));
        for (int x = 0; x < 1000; ++x) {
            row[x * 3] = rgb[(size_t(y) * 1000 + x) * 3 + 2];
            row[x * 3 + 1] = rgb[(size_t(y) * 1000 + x) * 3 + 1];
            row[x * 3 + 2] = rgb[(size_t(y) * 1000 + x) * 3];
        }
    }
    return b;
}

void BM_EncodeOursQuantize(benchmark::State& State) {
    const TDitherMode mode = TDitherMode(State.range(0));
    auto photo = TrueColorPhoto();
    size_t bytes = 0;
    for (auto _ : State) {
        TGIFImage img;
        img.SetColorReduction(rmQuantize);
        img.SetDitherMode(mode);
        img.Add(photo.get());
        TMemoryStream ms;
        img.SaveToStream(&ms);
        bytes = size_t(ms.GetSize());
    }
    State.SetLabel(mode == dmNearest ? "rmQuantize nearest" : "rmQuantize Floyd-Steinberg");
    State.SetItemsProcessed(State.iterations() * 1000000);
    State.counters["file_bytes"] = double(bytes);
}

void BM_EncodeGiflibQuantize(benchmark::State& State) {
    std::vector<uint8_t> rgb;
    PhotoRgb(1000, 1000, 1, rgb);
    std::vector<GifByteType> r(1000000), g(1000000), b(1000000);
    for (size_t i = 0; i < r.size(); ++i) {
        r[i] = rgb[i * 3];
        g[i] = rgb[i * 3 + 1];
        b[i] = rgb[i * 3 + 2];
    }
    size_t bytes = 0;
    for (auto _ : State) {
        // GifQuantizeBuffer reads the wanted number of colours from size and overwrites it with
        // the number it produced, so size and map start afresh in every iteration. The map is then
        // cut to that number, and GiflibWrite pads it again to a power of two.
        int size = 256;
        std::vector<GifColorType> map(256);
        TFrame f{1000, 1000, Bytes(1000000)};
        GifQuantizeBuffer(1000, 1000, &size, r.data(), g.data(), b.data(), f.Pixels.data(), map.data());
        map.resize(size_t(size));
        bytes = GiflibWrite(1000, 1000, map, {f}).size();
    }
    State.SetLabel("giflib quantizer and encoder");
    State.SetItemsProcessed(State.iterations() * 1000000);
    State.counters["file_bytes"] = double(bytes);
}

// Both encoders of ours and giflib's on the same 256-colour indices.
void BM_EncodeIndices(benchmark::State& State) {
    const TWorkload& w = Workload(0);
    // 0 is our LZW, 1 our RLE, 2 giflib. The image is built before the loop in all three cases, so
    // only encoding is timed.
    const int who = int(State.range(0));
    size_t bytes = 0;
    TGIFImage img;
    // TColor keeps red in the low byte: (51, 42, 255) becomes 0xFF2A33. The colours are added in
    // palette order because the copied indices refer to it.
    for (const GifColorType& c : w.Colors) img.GetColorMap()->Add(TColor(c.Red | c.Green << 8 | c.Blue << 16));
    auto f = std::make_unique<TGIFSubImage>(&img);
    // The size is set before GetData, since the copy below writes W * H = 1 000 000 bytes there.
    f->SetWidth(w.W);
    f->SetHeight(w.H);
    std::memcpy(f->GetData(), w.Frames[0].Pixels.data(), w.Frames[0].Pixels.size());
    img.Add(std::move(f));
    img.SetCompression(who == 1 ? gcRLE : gcLZW);
    for (auto _ : State) {
        if (who == 2) {
            bytes = GiflibWrite(w.W, w.H, w.Colors, w.Frames).size();
        } else {
            TMemoryStream ms;
            img.SaveToStream(&ms);
            bytes = size_t(ms.GetSize());
        }
    }
    State.SetLabel(who == 0 ? "ours LZW" : who == 1 ? "ours RLE" : "giflib");
    State.SetItemsProcessed(State.iterations() * w.Pixels());
    State.counters["file_bytes"] = double(bytes);
}

}  // namespace

// Registration order is run order, so this line stays ahead of the others. One iteration and one
// repetition keep a warm run out of the figure.
BENCHMARK(BM_ColdDecodeOurs)->Arg(0)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeOurs)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeGiflib)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAndRenderOurs)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeOursQuantize)->Arg(dmNearest)->Arg(dmFloydSteinberg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeGiflibQuantize)->Unit(benchmark::kMillisecond);
// The range is the encoder choice in BM_EncodeIndices, not a workload index as in the decoding
// benchmarks above.
BENCHMARK(BM_EncodeIndices)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
