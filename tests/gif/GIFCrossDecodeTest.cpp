// Cross-decoding with two other GIF implementations: fixtures written here by giflib and
// by Pillow decode to giflib's indices, tables and timing, and what our two encoders write
// decodes in giflib and in Pillow to our pixels.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "gif/GIFImage.h"
#include "gif/GIFPainter.h"
#include "gif/GiflibFixture.h"
#include "platform/user/Clock.h"
#include "platform/vcl/ThreadsFixture.h"

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// Checks the GIF reader and both compressors against two independent decoders, with
// `TPlainPicture` as the common form in which pictures are compared. In one direction giflib or a
// Python script writes a file, `LoadBytes` reads it, and giflib's own decoding of the same bytes
// is the reference. In the other, `OurPicture` is saved and then read by giflib and by Pillow.
// Work with Pillow passes through files in a `TTempDir`, so whatever a script reads must be on
// disk before `RunPython` and its results are read after. The last test compares painted frames
// instead of stored indices.
constexpr const char* kPython = "/usr/bin/python3";

// A file that is missing or can't be opened gives empty `Bytes`, not an error. The tests catch
// that by checking for emptiness, the size or the content.
Bytes ReadFile(const std::filesystem::path& P) {
    std::ifstream f(P, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& P, const Bytes& B) {
    // The stream closes as the function returns, so the bytes are on disk before a script looks
    // for them.
    std::ofstream f(P, std::ios::binary);
    f.write(reinterpret_cast<const char*>(B.data()), std::streamsize(B.size()));
}

// A fresh folder, removed with the object.
struct TTempDir {
    TTempDir() {
        // `mkdtemp` replaces the X's in place, so the name has to be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/tarvex-gif-XXXXXX";
        Path = mkdtemp(name);
    }
    // Runs also when a failed `ASSERT_` returns early from the test, so the scripts and dumps go
    // with the folder.
    ~TTempDir() { std::filesystem::remove_all(Path); }
    std::filesystem::path Path;
};

// Runs a Python script with the folder as its argument; false when it failed.
bool RunPython(const std::string& Script, const std::filesystem::path& Dir) {
    const auto file = Dir / "script.py";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before the interpreter opens it.
    std::ofstream(file) << Script;
    // The paths are not quoted, so the folder's name must hold no spaces. Error output joins
    // standard output, which puts a Python traceback in the test's log.
    const std::string cmd = std::string(kPython) + " " + file.string() + " " + Dir.string() + " 2>&1";
    // An uncaught Python exception or a missing interpreter gives a non-zero status, hence false.
    return std::system(cmd.c_str()) == 0;
}

// Packs each colour as 0xRRGGBB. With Seed 1, entry 2 is red 107, green 195 and blue 303 % 256 =
// 47, so 0x6BC32F. The factors are odd, so up to 256 entries no two are equal and a wrong index
// can't hide behind the same colour.
std::vector<uint32_t> Palette(int N, int Seed) {
    std::vector<uint32_t> c;
    for (int i = 0; i < N; ++i) c.push_back(uint32_t((i * 53 + Seed) % 256) << 16 | uint32_t((i * 97 + Seed) % 256) << 8 | uint32_t((i * 151 + Seed) % 256));
    return c;
}

// Fills N pixels with runs of 1 to MaxRun equal values below Colors, so the coders meet both
// repeats and changes. Colors may be at most 256, as a pixel is one byte.
Bytes RandomPixels(size_t N, int Colors, std::mt19937& Rng, int MaxRun = 12) {
    Bytes p;
    while (p.size() < N) {
        const int run = 1 + int(Rng() % uint32_t(MaxRun));
        const uint8_t v = uint8_t(Rng() % uint32_t(Colors));
        // The size is tested here as well, so the last run is cut at exactly N pixels.
        for (int k = 0; k < run && p.size() < N; ++k) p.push_back(v);
    }
    return p;
}

// The giflib fixtures: every bit depth, interlace, local tables, transparency, the four
// disposals, delays, comments and a loop block.
std::vector<std::pair<std::string, TPlainPicture>> GiflibFixtures() {
    std::mt19937 rng(11);
    std::vector<std::pair<std::string, TPlainPicture>> out;
    for (int bits = 1; bits <= 8; ++bits) {
        TPlainPicture p;
        p.Width = 53;
        p.Height = 17;
        p.GlobalColors = Palette(1 << bits, bits);
        TPlainFrame f;
        f.Width = 53;
        f.Height = 17;
        f.Interlace = bits % 2 == 0;
        f.Pixels = RandomPixels(53 * 17, 1 << bits, rng);
        p.Frames.push_back(f);
        out.push_back({"bits " + std::to_string(bits), p});
    }
    TPlainPicture anim;
    anim.Width = 40;
    anim.Height = 30;
    anim.GlobalColors = Palette(16, 3);
    anim.Loops = 3;
    for (int i = 0; i < 5; ++i) {
        TPlainFrame f;
        f.Left = i * 3;
        f.Top = i * 2;
        // Each frame shrinks faster than it moves, so all stay within the 40 x 30 screen: the last
        // one starts at 12,8 and measures 20 x 14.
        f.Width = 40 - i * 5;
        f.Height = 30 - i * 4;
        f.Interlace = i == 2;
        if (i % 2 == 1) f.LocalColors = Palette(64, 40 + i);
        // Must match the table chosen above: frames with a local table have 64 colours, the others
        // use the 16 global ones, and no index may pass the end of its table.
        const int colours = i % 2 == 1 ? 64 : 16;
        f.Pixels = RandomPixels(size_t(f.Width * f.Height), colours, rng);
        f.Delay = 10 * (i + 1);
        f.Disposal = i % 4;
        f.Transparent = i == 3 ? 5 : -1;
        // A GIF sub-block holds at most 255 bytes, so the 300 characters need a second one.
        if (i == 0) f.Comments = {"made by giflib", std::string(300, 'c')};
        anim.Frames.push_back(f);
    }
    out.push_back({"animation", anim});
    return out;
}

// Compares twice. Agreement with giflib's decoding alone would not show something lost when the
// fixture was written, since both readers would miss it alike; the second comparison, with the
// picture first described, does.
TEST(GIFCrossDecode, GiflibFixturesDecodeToGiflibsIndicesTablesAndTiming) {
    for (const auto& [name, picture] : GiflibFixtures()) {
        const Bytes data = GiflibEncode(picture);
        TPlainPicture theirs;
        ASSERT_TRUE(GiflibDecode(data, theirs)) << name;
        TGIFImage img;
        TWarnings w(img);
        LoadBytes(img, data);
        EXPECT_TRUE(w.Messages.empty()) << name;
        ExpectSamePicture(theirs, FromOurs(img), name);
        // And what we read is what was meant.
        ExpectSamePicture(picture, FromOurs(img), name + " (intended)");
    }
}

// The fixed seed repeats the same choices on each run. `noise` may overshoot by part of a run, so
// it returns only the first w * h values.
const char* kPillowFixtures = R"(
import random, sys
from PIL import Image
out = sys.argv[1]
random.seed(5)
def palette(n, seed):
    p = []
    for i in range(n):
        p += [(i * 53 + seed) % 256, (i * 97 + seed) % 256, (i * 151 + seed) % 256]
    return p
def noise(w, h, n):
    data = []
    while len(data) < w * h:
        v = random.randrange(n)
        data += [v] * random.randint(1, 9)
    return data[:w * h]
for bits in range(1, 9):
    n = 1 << bits
    im = Image.new("P", (37, 23))
    im.putpalette(palette(n, bits))
    im.putdata(noise(37, 23, n))
    im.save(out + "/bits%d.gif" % bits, optimize=False, interlace=(bits % 2 == 1))
frames = []
for k in range(4):
    im = Image.new("P", (48, 32))
    im.putpalette(palette(32, 7 * k))
    im.putdata(noise(48, 32, 32))
    frames.append(im)
frames[0].save(out + "/anim.gif", save_all=True, append_images=frames[1:], duration=[100, 200, 50, 300],
               loop=3, disposal=[0, 1, 2, 3], transparency=5, comment=b"made by pillow", optimize=False)
)";

// The pixels come from Python's generator and are not known here, so giflib's decoding is the
// reference. Only the animation's loop count and one delay are checked against the numbers in the
// script.
TEST(GIFCrossDecode, PillowFixturesDecodeToGiflibsIndicesTablesAndTiming) {
    TTempDir dir;
    ASSERT_TRUE(RunPython(kPillowFixtures, dir.Path));
    std::vector<std::string> names;
    for (int bits = 1; bits <= 8; ++bits) names.push_back("bits" + std::to_string(bits) + ".gif");
    names.push_back("anim.gif");
    for (const std::string& n : names) {
        const Bytes data = ReadFile(dir.Path / n);
        ASSERT_FALSE(data.empty()) << n;
        TPlainPicture theirs;
        ASSERT_TRUE(GiflibDecode(data, theirs)) << n;
        TGIFImage img;
        LoadBytes(img, data);
        ExpectSamePicture(theirs, FromOurs(img), n);
        if (n == "anim.gif") {
            EXPECT_EQ(FromOurs(img).Loops, 3);
            // The script gives the second frame 200 milliseconds; GIF stores hundredths of a
            // second, hence 20.
            EXPECT_EQ(img.GetImages()->GetImage(1)->GetGraphicControlExtension()->GetDelay(), 20);
        }
    }
}

// Pictures of ours, full-screen opaque frames, so that every decoder shows exactly them.
std::unique_ptr<TGIFImage> OurPicture(TGIFCompression Compression, int Seed) {
    std::mt19937 rng{uint32_t(Seed)};
    auto img = std::make_unique<TGIFImage>();
    img->SetCompression(Compression);
    // `TColor` keeps red in the low byte, so red and blue trade places: 0x6BC32F becomes 0x2FC36B.
    for (uint32_t c : Palette(256, Seed)) img->GetColorMap()->Add(TColor((c >> 16) | (c & 0xFF00) | (c & 0xFF) << 16));
    for (int i = 0; i < 3; ++i) {
        auto f = std::make_unique<TGIFSubImage>(img.get());
        f->SetWidth(61);
        f->SetHeight(45);
        f->SetInterlaced(i == 1);
        int colours = 256;
        if (i == 2) {
            // The third frame gets its own table of 8 colours, so its pixels must stay below 8.
            colours = 8;
            for (uint32_t c : Palette(8, 99)) f->GetColorMap()->Add(TColor((c >> 16) | (c & 0xFF00) | (c & 0xFF) << 16));
        }
        // The data size follows from the width and height, which are therefore set first. Runs of
        // up to 40 in the first frame and up to 6 in the others give the compressors long and
        // short repeats.
        const Bytes px = RandomPixels(size_t(f->GetDataSize()), colours, rng, i == 0 ? 40 : 6);
        std::copy(px.begin(), px.end(), f->GetData());
        auto g = std::make_unique<TGIFGraphicControlExtension>(f.get());
        g->SetDelay(7 + i);
        f->GetExtensions()->Add(std::move(g));
        img->Add(std::move(f));
    }
    return img;
}

// Writes three bytes a pixel, row by row, into a file named after the picture and frame, such as
// ours0.gif.2.rgb.
const char* kPillowDump = R"(
import sys, glob
from PIL import Image
for path in glob.glob(sys.argv[1] + "/ours*.gif"):
    im = Image.open(path)
    for i in range(im.n_frames):
        im.seek(i)
        open("%s.%d.rgb" % (path, i), "wb").write(im.convert("RGB").tobytes())
)";

TEST(GIFCrossDecode, BothEncodersOutputDecodesInGiflibAndPillowToOurs) {
    TTempDir dir;
    std::vector<std::unique_ptr<TGIFImage>> pictures;
    for (TGIFCompression c : {gcLZW, gcRLE}) {
        auto img = OurPicture(c, int(c) + 1);
        const Bytes data = SaveBytes(*img);
        // Named by the enum's value but read back below by position in `pictures`, so `gcLZW` and
        // `gcRLE` must be 0 and 1 in the loop's order.
        WriteFile(dir.Path / ("ours" + std::to_string(int(c)) + ".gif"), data);
        TPlainPicture theirs;
        ASSERT_TRUE(GiflibDecode(data, theirs)) << int(c);
        ExpectSamePicture(FromOurs(*img), theirs, "giflib reading ours " + std::to_string(int(c)));
        pictures.push_back(std::move(img));
    }
    ASSERT_TRUE(RunPython(kPillowDump, dir.Path));
    for (size_t k = 0; k < pictures.size(); ++k) {
        TGIFImage& img = *pictures[k];
        for (int i = 0; i < img.GetImages()->Count(); ++i) {
            TGIFSubImage* f = img.GetImages()->GetImage(i);
            // The third frame has its own table, so the colours are looked up per frame and not in
            // the picture's global map.
            TGIFColorMap* m = f->GetActiveColorMap();
            Bytes want;
            for (int p = 0; p < f->GetDataSize(); ++p) {
                const TGIFColor& c = m->Entry(f->GetData()[p]);
                Append(want, {c.Red, c.Green, c.Blue});
            }
            const Bytes got = ReadFile(dir.Path / ("ours" + std::to_string(k) + ".gif." + std::to_string(i) + ".rgb"));
            EXPECT_TRUE(got == want) << "Pillow reading ours " << k << " frame " << i;
        }
    }
}

// Seeks through the frames in order, so each result includes what earlier frames left. RGBA keeps
// the alpha that tells the test which pixels to compare.
const char* kPillowCompose = R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1] + "/compose.gif")
for i in range(im.n_frames):
    im.seek(i)
    open("%s/compose.%d.rgba" % (sys.argv[1], i), "wb").write(im.convert("RGBA").tobytes())
)";

TEST(GIFCrossDecode, ComposedFramesEqualPillowsWhereOpaque) {
    // Frames that keep, dispose to the background and restore the previous picture, with
    // transparent pixels, played by a painter on the manual clock.
    struct TSpec {
        TRect Bounds;
        TDisposalMethod Disposal;
    };
    const TSpec specs[] = {{TRect{0, 0, 16, 12}, dmNoDisposal},
                           {TRect{2, 2, 10, 8}, dmBackground},
                           {TRect{4, 3, 14, 11}, dmPrevious},
                           {TRect{0, 0, 8, 6}, dmNoDisposal},
                           {TRect{6, 5, 16, 12}, dmNone}};
    std::mt19937 rng(4);
    TGIFImage img;
    for (uint32_t c : Palette(8, 5)) img.GetColorMap()->Add(TColor((c >> 16) | (c & 0xFF00) | (c & 0xFF) << 16));
    for (const TSpec& s : specs) {
        auto f = std::make_unique<TGIFSubImage>(&img);
        f->SetBoundsRect(s.Bounds);
        // Indices run from 0 to 7 and 7 is the transparent one, so about one pixel in eight lets
        // the earlier picture through.
        for (int i = 0; i < f->GetDataSize(); ++i) f->GetData()[i] = uint8_t(rng() % 8);
        auto g = std::make_unique<TGIFGraphicControlExtension>(f.get());
        g->SetDelay(10);
        g->SetDisposal(s.Disposal);
        g->SetTransparent(true);
        g->SetTransparentColorIndex(7);
        f->GetExtensions()->Add(std::move(g));
        img.Add(std::move(f));
    }
    TTempDir dir;
    WriteFile(dir.Path / "compose.gif", SaveBytes(img));
    ASSERT_TRUE(RunPython(kPillowCompose, dir.Path));

    // Set before painting starts, so that the animation moves on only when the test advances the
    // clock.
    SetManualClock(true);
    TBitmap target;
    target.SetPixelFormat(pf24bit);
    target.SetSize(16, 12);
    img.Paint(target.GetCanvas(), TRect{0, 0, 16, 12}, {goAsync, goAnimate, goTransparent});
    ASSERT_TRUE(RunUntilThreadsRest());
    for (int i = 0; i < int(std::size(specs)); ++i) {
        if (i > 0) {
            // A delay of 10 is 100 milliseconds, so a step of 120 passes one frame's end but not
            // two. Even counted from the start, four steps make 480, still within the fifth frame.
            AdvanceClock(120);
            ASSERT_TRUE(RunUntilThreadsRest());
        }
        const Bytes theirs = ReadFile(dir.Path / ("compose." + std::to_string(i) + ".rgba"));
        ASSERT_EQ(theirs.size(), size_t(16 * 12 * 4));
        int compared = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                const uint8_t* p = &theirs[size_t(y * 16 + x) * 4];
                // Where Pillow leaves a pixel transparent, the bitmap shows its own background, so
                // there is nothing to compare.
                if (p[3] != 255) continue;
                const COLORREF c = COLORREF(target.GetCanvas()->GetPixel(x, y));
                // `RGB` puts red in the low byte as `COLORREF` does; the mask drops the top byte,
                // which holds no colour.
                EXPECT_EQ(RGB(p[0], p[1], p[2]), c & 0xFFFFFF) << "frame " << i << " at " << x << "," << y;
                ++compared;
            }
        // Keeps a frame from passing because nearly all of its 192 pixels were skipped.
        EXPECT_GT(compared, 60) << "frame " << i;
    }
    // The painter draws on `target`, which is destroyed before `img`, so painting has to stop and
    // its threads end first. The real clock returns last, for the tests that follow.
    img.PaintStop();
    EXPECT_TRUE(RunUntilThreadsGone());
    SetManualClock(false);
}

}  // namespace
