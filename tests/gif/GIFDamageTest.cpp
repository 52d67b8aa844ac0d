// Damaged GIF data: every prefix of an animated file, flipped bytes, crafted codes and
// sizes. Each load ends with an error or with warnings, never with a crash or a hang, and
// allocates no more than the data can justify (measured through the allocator's hooks
// when the sanitizers provide them).
#include <gtest/gtest.h>

#include <atomic>
#include <random>

#include "gif/GIFFixture.h"
#include "gif/GIFImage.h"
#include "gif/GiflibFixture.h"

extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*Malloc)(const volatile void*, size_t),
                                              void (*Free)(const volatile void*)) __attribute__((weak));
size_t __sanitizer_get_allocated_size(const volatile void* Ptr) __attribute__((weak));
}

using namespace tarvex;
using namespace tarvex::testing;

namespace {

std::atomic<int64_t> GLive{0}, GPeak{0};
std::atomic<bool> GCounting{false};

void OnMalloc(const volatile void*, size_t Size) {
    if (!GCounting) return;
    const int64_t now = GLive += int64_t(Size);
    int64_t peak = GPeak;
    while (now > peak && !GPeak.compare_exchange_weak(peak, now)) {
    }
}

void OnFree(const volatile void* Ptr) {
    if (!GCounting || !Ptr || !__sanitizer_get_allocated_size) return;
    GLive -= int64_t(__sanitizer_get_allocated_size(Ptr));
}

// The most bytes held at once while Fn runs (0 without the allocator's hooks).
template <class F>
int64_t PeakBytes(F Fn) {
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks &&
                               __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    GLive = 0;
    GPeak = 0;
    GCounting = hooked;
    Fn();
    GCounting = false;
    return GPeak;
}

// What a picture may hold for data it cannot trust: the pixels of all its frames within
// the unjustified budget, a second copy for interlacing, and small change.
constexpr int64_t kCap = 2 * GIFMaxUnjustifiedPixels + 8 * 1024 * 1024;

// Loads, and when that works, saves and loads again: an error is fine, a crash is not.
void Survive(const Bytes& Data) {
    TGIFImage img;
    int warnings = 0;
    img.OnWarning = [&](TObject*, TGIFSeverity, const AnsiString&) { ++warnings; };
    try {
        LoadBytes(img, Data);
        img.GetBitmap();
        TMemoryStream out;
        img.SaveToStream(&out);
        out.SetPosition(0);
        TGIFImage again;
        again.LoadFromStream(&out);
    } catch (const Exception&) {
    }
}

Bytes AnimatedFile() {
    std::mt19937 rng(1);
    TPlainPicture p;
    p.Width = 31;
    p.Height = 23;
    p.GlobalColors = GreyRamp(16);
    p.Loops = 0;
    for (int i = 0; i < 4; ++i) {
        TPlainFrame f;
        f.Left = i;
        f.Top = i;
        f.Width = 31 - i;
        f.Height = 23 - i;
        f.Interlace = i == 1;
        if (i == 2) f.LocalColors = GreyRamp(256);
        const int colours = i == 2 ? 256 : 16;
        for (int k = 0; k < f.Width * f.Height; ++k) f.Pixels.push_back(uint8_t(rng() % uint32_t(colours)));
        f.Delay = 5;
        f.Disposal = i % 4;
        f.Transparent = i == 3 ? 2 : -1;
        if (i == 0) f.Comments = {"damage"};
        p.Frames.push_back(f);
    }
    return GiflibEncode(p);
}

TEST(GIFDamage, EveryPrefixOfAnAnimatedFile) {
    const Bytes file = AnimatedFile();
    int64_t worst = 0;
    for (size_t n = 0; n <= file.size(); ++n) {
        const Bytes prefix(file.begin(), file.begin() + std::ptrdiff_t(n));
        worst = std::max(worst, PeakBytes([&] { Survive(prefix); }));
    }
    EXPECT_LT(worst, kCap);
    // A prefix cut in the frames' data shows what came.
    TGIFImage img;
    TWarnings w(img);
    LoadBytes(img, Bytes(file.begin(), file.begin() + std::ptrdiff_t(file.size() * 2 / 3)));
    EXPECT_GE(img.GetImages()->Count(), 1);
}

TEST(GIFDamage, FlippedBytes) {
    const Bytes file = AnimatedFile();
    std::mt19937 rng(2);
    int64_t worst = 0;
    for (int i = 0; i < 3000; ++i) {
        Bytes b = file;
        const int flips = 1 + int(rng() % 4);
        for (int k = 0; k < flips; ++k) b[rng() % b.size()] ^= uint8_t(1 << (rng() % 8));
        worst = std::max(worst, PeakBytes([&] { Survive(b); }));
    }
    EXPECT_LT(worst, kCap);
}

TEST(GIFDamage, HugeSizesWithoutDataAreRefusedBeforeAllocating) {
    // A 65535 x 65535 frame with three bytes of data.
    Bytes b = GifHeader(65535, 65535, GreyRamp(2));
    Append(b, GifFrame(0, 0, 65535, 65535, 2, Bytes{0x4C, 0x01}));
    b.push_back(0x3B);
    int64_t peak = PeakBytes([&] {
        TGIFImage img;
        try {
            LoadBytes(img, b);
            ADD_FAILURE();
        } catch (const GIFException& E) {
            EXPECT_EQ(E.GetMessage(), u"Invalid image dimensions (frame 1, at byte 19)");
        }
    });
    EXPECT_LT(peak, kCap);
    // A huge logical screen around a small frame, which no bitmap could hold: refused by the
    // load, not by every draw after it.
    Bytes s = GifHeader(65535, 65535, GreyRamp(2));
    Append(s, GifFrame(0, 0, 1, 1, 2, Bytes{0x4C, 0x01}));
    s.push_back(0x3B);
    peak = PeakBytes([&] {
        TGIFImage img;
        try {
            LoadBytes(img, s);
            ADD_FAILURE() << "a screen of 65535 x 65535 pixels loaded";
        } catch (const GIFException& E) {
            EXPECT_EQ(E.GetMessage(), u"Invalid image dimensions");
        }
    });
    EXPECT_LT(peak, kCap);
    // A frame of zero size on such a screen takes the screen's size: refused alike.
    Bytes z = GifHeader(65535, 65535, GreyRamp(2));
    Append(z, GifFrame(0, 0, 0, 0, 2, Bytes{0x4C, 0x01}));
    z.push_back(0x3B);
    TGIFImage img2;
    EXPECT_THROW(LoadBytes(img2, z), GIFException);
}

// What a picture costs stays in proportion to what its data can hold: a frame far larger
// than its codes can fill, or a logical screen far larger than its frames, is refused with
// the reason before anything of that size is made. Screens of a usual size around small
// frames, as decoders show them, still load and draw.
TEST(GIFDamage, CostStaysInProportionToTheData) {
    struct TCase {
        const char* Name;
        Bytes Data;
        const char16_t* Refused;  // null: loads
        int Frames = 1;           // when it loads
    };
    auto picture = [](int ScreenW, int ScreenH, int W, int H, size_t DataBytes) {
        Bytes b = GifHeader(ScreenW, ScreenH, GreyRamp(4));
        Append(b, GifFrame(0, 0, W, H, 2, Bytes(DataBytes, 0)));
        b.push_back(0x3B);
        return b;
    };
    const TCase cases[] = {
        // A screen of no height that its first frame makes 17993 x 2848, around frames of
        // 32 x 2848 whose 5 KB of codes could give far more pixels than the frames hold.
        {"screen far larger than its frames", picture(17993, 0, 32, 2848, 5000), u"Invalid image dimensions", 0},
        // 26 million pixels from 2 400 bytes: at most about 11 million pixels' worth of codes.
        {"frame far larger than its codes can fill", picture(65535, 400, 65535, 400, 2400),
         u"Invalid image dimensions (frame 1, at byte 25)", 0},
        {"frames cut short past the budget", [] {
             Bytes b = GifHeader(2048, 2048, GreyRamp(4));
             Append(b, GifFrame(0, 0, 2048, 1024, 2, Bytes(10, 0)));
             Append(b, GifFrame(0, 1024, 2048, 1025, 2, Bytes(10, 0)));
             b.push_back(0x3B);
             return b;
         }(), nullptr},
        {"long screen around a small frame", picture(32, 65312, 2, 33, 40), nullptr},
        {"frame cut short within the budget", picture(1024, 1024, 1024, 1024, 10), nullptr},
    };
    // Drawing makes a few bitmaps of the screen's size.
    constexpr int64_t drawCap = 40 * GIFMaxUnjustifiedPixels + 8 * 1024 * 1024;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        bool loaded = false;
        int frames = 0;
        const int64_t peak = PeakBytes([&] {
            TGIFImage img;
            img.OnWarning = [](TObject*, TGIFSeverity, const AnsiString&) {};
            try {
                LoadBytes(img, c.Data);
                loaded = true;
                frames = img.GetImages()->Count();
                TBitmap paper;
                paper.SetSize(32, 32);
                paper.GetCanvas()->StretchDraw(TRect{0, 0, 32, 32}, &img);
            } catch (const GIFException& E) {
                if (c.Refused) EXPECT_EQ(E.GetMessage(), c.Refused);
                else ADD_FAILURE() << E.what();
            }
        });
        EXPECT_EQ(loaded, c.Refused == nullptr);
        EXPECT_EQ(frames, c.Frames);
        EXPECT_LT(peak, drawCap);
    }
}

// Damage in a frame after one that holds an image ends the picture there, as decoders show
// it: the frames before it stay, with a warning that says what and where. Damage before any
// image fails the load, saying where.
TEST(GIFDamage, FramesBeforeTheDamageAreKept) {
    const Bytes good = OnePixelFrame(1), bad = GifFrame(0, 0, 1, 1, 12, Bytes{0, 0});
    Bytes b = GifHeader(1, 1, GreyRamp(4));
    const size_t at = b.size() + good.size();
    Append(b, good);
    Append(b, bad);
    Append(b, good);
    b.push_back(0x3B);
    TGIFImage img;
    TWarnings warnings(img);
    ASSERT_NO_THROW(LoadBytes(img, b));
    ASSERT_EQ(img.GetImages()->Count(), 1);
    EXPECT_EQ(img.GetImages()->GetImage(0)->GetPixel(0, 0), 1);
    const std::string want = "Invalid GIF data (frame 2, at byte " + std::to_string(at) + ")";
    EXPECT_TRUE(warnings.Has(want.c_str()));

    Bytes none = GifHeader(1, 1, GreyRamp(4));
    Append(none, bad);
    Append(none, good);
    TGIFImage refused;
    try {
        LoadBytes(refused, none);
        ADD_FAILURE() << "a picture whose first frame is damaged loaded";
    } catch (const GIFException& E) {
        EXPECT_EQ(E.GetMessage(), u"Invalid GIF data (frame 1, at byte 25)");
    }
}

TEST(GIFDamage, ACutLargeFrameWithinTheBudgetShowsWhatCame) {
    // 1000 x 1000 with a few codes: within the budget of unjustified pixels.
    Bytes b = GifHeader(1000, 1000, GreyRamp(4));
    TCodeWriter w;
    w.Put(4, 3);
    w.Put(3, 3);
    Append(b, GifFrame(0, 0, 1000, 1000, 2, w.Finish()));
    TGIFImage img;
    TWarnings warnings(img);
    LoadBytes(img, b);
    ASSERT_EQ(img.GetImages()->Count(), 1);
    EXPECT_EQ(img.GetImages()->GetImage(0)->GetPixel(0, 0), 3);
    EXPECT_EQ(img.GetImages()->GetImage(0)->GetPixel(999, 999), 0);
    EXPECT_TRUE(warnings.Has(sDecodeTooFewBits));
}

// A 2 x 2 picture with one whole frame, without its trailer.
Bytes TwoByTwoOfOneFrame() {
    Bytes b = GifHeader(2, 2, GreyRamp(4));
    TCodeWriter w;
    w.Put(4, 3);
    for (int i = 0; i < 4; ++i) w.Put(1, 3);
    w.Put(5, 3);
    Append(b, GifFrame(0, 0, 2, 2, 2, w.Finish()));
    return b;
}

TEST(GIFDamage, ACutRightAfterAFramesDescriptorWarnsOutOfData) {
    struct TCase {
        const char* Name;
        Bytes Data;
        int Frames;
    };
    const Bytes descriptor = {0x2C, 0, 0, 0, 0, 2, 0, 2, 0};
    const std::vector<TCase> cases = {
        {"no local table", [&] {
             Bytes b = GifHeader(2, 2, GreyRamp(4));
             Append(b, descriptor);
             b.push_back(0);
             return b;
         }(), 1},
        {"after its local table", [&] {
             Bytes b = GifHeader(2, 2, {});
             Append(b, descriptor);
             Append(b, {0x80, 1, 2, 3, 4, 5, 6});
             return b;
         }(), 1},
        {"a second frame", [&] {
             Bytes b = TwoByTwoOfOneFrame();
             Append(b, descriptor);
             b.push_back(0);
             return b;
         }(), 2},
    };
    for (const TCase& c : cases) {
        TGIFImage img;
        TWarnings w(img);
        LoadBytes(img, c.Data);
        ASSERT_EQ(img.GetImages()->Count(), c.Frames) << c.Name;
        EXPECT_TRUE(w.Has(sOutOfData)) << c.Name;
        TGIFSubImage* cut = img.GetImages()->GetImage(c.Frames - 1);
        EXPECT_EQ(Bytes(cut->GetData(), cut->GetData() + cut->GetDataSize()), Bytes(4, 0)) << c.Name;
    }
}

// Data that ends inside an application block's introduction (its size or identifier) ends the
// picture with a warning; the frames before it are kept, and what is saved loads again.
TEST(GIFDamage, AnApplicationBlockCutInItsIntroductionIsLeftOut) {
    const std::vector<std::pair<const char*, Bytes>> tails = {
        {"label only", {0x21, 0xFF}},
        {"size only", {0x21, 0xFF, 11}},
        {"short identifier cut", {0x21, 0xFF, 10, 'N', 'E', 'T', 'S', 'C', 'A'}},
        {"identifier cut", {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E'}},
    };
    for (const auto& [name, tail] : tails) {
        Bytes b = TwoByTwoOfOneFrame();
        Append(b, tail);
        TGIFImage img;
        TWarnings warnings(img);
        LoadBytes(img, b);
        ASSERT_FALSE(img.GetImages()->GetImage(0)->GetEmpty()) << name;
        EXPECT_TRUE(warnings.Has(sOutOfData)) << name;
        TGIFImage again;
        ASSERT_NO_THROW(LoadBytes(again, SaveBytes(img))) << name;
        ASSERT_FALSE(again.GetImages()->GetImage(0)->GetEmpty()) << name;
        const TGIFSubImage *was = img.GetImages()->GetImage(0), *is = again.GetImages()->GetImage(0);
        EXPECT_EQ(Bytes(is->GetData(), is->GetData() + is->GetDataSize()),
                  Bytes(was->GetData(), was->GetData() + was->GetDataSize()))
            << name;
    }
}

TEST(GIFDamage, CraftedBlocks) {
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"sub-block longer than the data", [] {
             Bytes b = GifHeader(1, 1, GreyRamp(2));
             Append(b, {0x21, 0xFE, 200, 'a', 'b'});
             return b;
         }()},
        {"application block cut in its identifier", [] {
             Bytes b = GifHeader(1, 1, GreyRamp(2));
             Append(b, {0x21, 0xFF, 11, 'N', 'E', 'T'});
             return b;
         }()},
        {"loop block cut", [] {
             Bytes b = GifHeader(1, 1, GreyRamp(2));
             Append(b, {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 9, 1});
             return b;
         }()},
        {"graphic control cut", [] {
             Bytes b = GifHeader(1, 1, GreyRamp(2));
             Append(b, {0x21, 0xF9, 4, 1});
             return b;
         }()},
        {"introducer at the end", [] {
             Bytes b = GifHeader(1, 1, GreyRamp(2));
             b.push_back(0x21);
             return b;
         }()},
        {"local table cut", [] {
             Bytes b = GifHeader(1, 1, {});
             Append(b, {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x87, 1, 2, 3});
             return b;
         }()},
    };
    for (const auto& [name, data] : cases) {
        TGIFImage img;
        TWarnings w(img);
        try {
            LoadBytes(img, data);
            EXPECT_FALSE(w.Messages.empty()) << name;
        } catch (const GIFException& E) {
            EXPECT_FALSE(E.GetMessage().empty()) << name;
        }
        Survive(data);
    }
}

}  // namespace
