// Frames on a canvas (placement, transparency, tiles), the frame optimizations crop and
// merge, the picture's optimizer and colour-map optimizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "gif/GIFFixture.h"
#include "gif/GIFImage.h"

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// A picture of Screen x Screen with a global table and the frames given as rectangles of
// one colour index each; Transparent marks the frame's transparent index (-1: none).
struct TFrameSpec {
    TRect Bounds;
    uint8_t Fill;
    int Transparent = -1;
    TDisposalMethod Disposal = dmNone;
    int Delay = 10;
};

std::unique_ptr<TGIFImage> Picture(int W, int H, const std::vector<TColor>& Colors,
                                   const std::vector<TFrameSpec>& Frames) {
    auto img = std::make_unique<TGIFImage>();
    for (TColor c : Colors) img->GetColorMap()->Add(c);
    for (const TFrameSpec& s : Frames) {
        auto f = std::make_unique<TGIFSubImage>(img.get());
        f->SetBoundsRect(s.Bounds);
        std::fill(f->GetData(), f->GetData() + f->GetDataSize(), s.Fill);
        auto g = std::make_unique<TGIFGraphicControlExtension>(f.get());
        g->SetDelay(s.Delay);
        g->SetDisposal(s.Disposal);
        if (s.Transparent >= 0) {
            g->SetTransparent(true);
            g->SetTransparentColorIndex(s.Transparent);
        }
        f->GetExtensions()->Add(std::move(g));
        img->Add(std::move(f));
    }
    img->SetWidth(W);
    img->SetHeight(H);
    return img;
}

class GIFDrawTest : public ::testing::Test {
protected:
    GIFDrawTest() {
        Paper.SetPixelFormat(pf24bit);
        Paper.SetSize(60, 60);
        Fill(clWhite);
    }
    void Fill(TColor C) {
        Paper.GetCanvas()->GetBrush()->SetColor(C);
        Paper.GetCanvas()->FillRect(TRect{0, 0, 60, 60});
    }
    TColor Pixel(int X, int Y) { return Paper.GetCanvas()->GetPixel(X, Y) & 0xFFFFFF; }
    TBitmap Paper;
};

TEST_F(GIFDrawTest, FrameLandsAtItsScaledPlace) {
    auto img = Picture(20, 20, {clRed, clBlue}, {{TRect{5, 5, 15, 15}, 1}});
    img->GetImages()->GetImage(0)->Draw(Paper.GetCanvas(), TRect{0, 0, 40, 40}, false, false);
    EXPECT_EQ(img->GetImages()->GetImage(0)->ScaleRect(TRect{0, 0, 40, 40}), (TRect{10, 10, 30, 30}));
    EXPECT_EQ(Pixel(10, 10), clBlue);
    EXPECT_EQ(Pixel(29, 29), clBlue);
    EXPECT_EQ(Pixel(9, 9), clWhite);
    EXPECT_EQ(Pixel(30, 30), clWhite);
}

TEST_F(GIFDrawTest, TransparentPixelsShowWhatIsBelowAtEverySize) {
    auto img = Picture(4, 4, {clRed, clBlue}, {{TRect{0, 0, 4, 4}, 1, 0}});
    TGIFSubImage* f = img->GetImages()->GetImage(0);
    f->GetData()[0] = 0;   // the top-left pixel is transparent
    f->FreeBitmap();
    f->FreeMask();
    for (int size : {4, 12}) {
        Fill(clLime);
        img->Draw(Paper.GetCanvas(), TRect{0, 0, size, size});
        const int cell = size / 4;
        EXPECT_EQ(Pixel(0, 0), clLime) << size;
        EXPECT_EQ(Pixel(cell - 1, cell - 1), clLime) << size;
        EXPECT_EQ(Pixel(cell, 0), clBlue) << size;
        EXPECT_EQ(Pixel(size - 1, size - 1), clBlue) << size;
    }
    // Drawn opaque, the transparent index shows its colour.
    img->SetDrawOptions(img->GetDrawOptions() - TGIFDrawOptions{goTransparent});
    Fill(clLime);
    img->Draw(Paper.GetCanvas(), TRect{0, 0, 4, 4});
    EXPECT_EQ(Pixel(0, 0), clRed);
}

TEST_F(GIFDrawTest, TransparentFrameWithoutItsColourHasNoMask) {
    auto img = Picture(4, 4, {clRed, clBlue}, {{TRect{0, 0, 4, 4}, 1, 0}});
    EXPECT_FALSE(img->GetImages()->GetImage(0)->HasMask());
    img->GetImages()->GetImage(0)->GetData()[5] = 0;
    img->GetImages()->GetImage(0)->FreeMask();
    EXPECT_TRUE(img->GetImages()->GetImage(0)->HasMask());
}

// A picture with no colour table at all draws each index as that grey level, as image
// decoders do.
TEST_F(GIFDrawTest, APictureWithoutAnyColourTableDrawsItsIndicesAsGreyLevels) {
    Bytes b = GifHeader(2, 1, {});
    TCodeWriter w;
    for (int code : {256, 0, 200, 257}) w.Put(code, 9);
    Append(b, GifFrame(0, 0, 2, 1, 8, w.Finish()));
    b.push_back(0x3B);
    TGIFImage img;
    LoadBytes(img, b);
    img.Draw(Paper.GetCanvas(), TRect{0, 0, 20, 10});
    EXPECT_EQ(Pixel(5, 5), TColor(RGB(0, 0, 0)));
    EXPECT_EQ(Pixel(15, 5), TColor(RGB(200, 200, 200)));
    ASSERT_NE(img.GetBitmap(), nullptr);
    EXPECT_EQ(img.GetBitmap()->GetCanvas()->GetPixel(1, 0) & 0xFFFFFF, TColor(RGB(200, 200, 200)));
}

// The colours a frame is drawn in are the ones it reports: its own table, the global one, or
// the grey levels of the default table when the picture has none.
TEST_F(GIFDrawTest, AFrameReportsTheColoursItIsDrawnIn) {
    struct TCase {
        const char* Name;
        std::vector<uint32_t> Global;
        bool Local;
        TGIFColor Want;
    };
    const std::vector<TCase> cases = {
        {"no table", {}, false, {200, 200, 200}},
        {"global", GreyRamp(256), false, {200, 200, 200}},
        {"local", {}, true, {1, 2, 3}},
    };
    for (const TCase& c : cases) {
        Bytes b = GifHeader(2, 1, c.Global);
        TCodeWriter w;
        for (int code : {256, 0, 200, 257}) w.Put(code, 9);
        Bytes frame = GifFrame(0, 0, 2, 1, 8, w.Finish());
        if (c.Local) {
            frame[9] |= 0x87;
            Bytes table;
            for (int i = 0; i < 256; ++i) Append(table, {1, 2, 3});
            frame.insert(frame.begin() + 10, table.begin(), table.end());
        }
        Append(b, frame);
        b.push_back(0x3B);
        TGIFImage img;
        LoadBytes(img, b);
        TGIFSubImage* f = img.GetImages()->GetImage(0);
        const TGIFColorMap* map = f->GetDrawColorMap();
        ASSERT_EQ(map->GetCount(), 256) << c.Name;
        EXPECT_EQ(map->Entry(200), c.Want) << c.Name;
        // The frame's own tables stay as they came.
        EXPECT_EQ(f->GetActiveColorMap()->GetCount(), c.Global.empty() && !c.Local ? 0 : 256) << c.Name;
    }
}

// A screen longer than a bitmap can be (decoders show such files) is drawn at a smaller
// scale, with its frames where they belong.
TEST_F(GIFDrawTest, AScreenLongerThanABitmapDrawsItsFrames) {
    auto img = Picture(20, 40000, {clRed, clBlue},
                       {{TRect{0, 0, 20, 20000}, 1, -1, dmNone, 0}, {TRect{0, 20000, 20, 40000}, 0, -1, dmNone, 0}});
    img->SetDrawOptions({goAnimate});
    ASSERT_NO_THROW(img->Draw(Paper.GetCanvas(), TRect{0, 0, 20, 40}));
    EXPECT_EQ(Pixel(10, 5), clBlue);
    EXPECT_EQ(Pixel(10, 35), clRed);
    TBitmap* still = nullptr;
    ASSERT_NO_THROW(still = img->GetBitmap());
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->GetCanvas()->GetPixel(still->GetWidth() / 2, 10) & 0xFFFFFF, clBlue);
}

// A frame of the format's largest side (65 535), longer than a bitmap can be, is held at a
// smaller scale, a side of one pixel staying one: it draws, opaque or with its transparent
// pixels, and its bitmap and the picture's are there.
TEST_F(GIFDrawTest, AFrameOfTheLargestSideDraws) {
    for (const bool tall : {true, false}) {
        for (const int transparent : {-1, 0}) {
            SCOPED_TRACE(std::string(tall ? "1 x 65535" : "65535 x 1") + (transparent < 0 ? "" : ", transparent"));
            const int w = tall ? 1 : 65535, h = tall ? 65535 : 1;
            auto img = Picture(w, h, {clRed, clBlue}, {{TRect{0, 0, w, h}, 1, transparent}});
            TGIFSubImage* f = img->GetImages()->GetImage(0);
            // The first half red (transparent where the frame has a transparent index).
            std::fill(f->GetData(), f->GetData() + f->GetDataSize() / 2, uint8_t(0));
            f->FreeBitmap();
            f->FreeMask();
            Fill(clLime);
            const TRect into = tall ? TRect{0, 0, 10, 60} : TRect{0, 0, 60, 10};
            ASSERT_NO_THROW(img->Draw(Paper.GetCanvas(), into));
            const TColor first = transparent < 0 ? clRed : clLime;
            EXPECT_EQ(Pixel(5, 5), first);
            EXPECT_EQ(tall ? Pixel(5, 55) : Pixel(55, 5), clBlue);
            for (TBitmap* b : {f->GetBitmap(), img->GetBitmap()}) {
                ASSERT_NE(b, nullptr);
                EXPECT_EQ(tall ? b->GetWidth() : b->GetHeight(), 1);
                EXPECT_GT(tall ? b->GetHeight() : b->GetWidth(), 30000);
            }
        }
    }
}

TEST_F(GIFDrawTest, TilesStepByTheWholePictureEvenForASmallerFrame) {
    auto img = Picture(10, 10, {clRed, clBlue}, {{TRect{2, 2, 6, 6}, 1}});
    img->GetImages()->GetImage(0)->Draw(Paper.GetCanvas(), TRect{0, 0, 30, 20}, false, true);
    for (int tx : {0, 10, 20})
        for (int ty : {0, 10}) {
            EXPECT_EQ(Pixel(tx + 2, ty + 2), clBlue) << tx << "," << ty;
            EXPECT_EQ(Pixel(tx + 5, ty + 5), clBlue) << tx << "," << ty;
            EXPECT_EQ(Pixel(tx + 6, ty + 6), clWhite) << tx << "," << ty;
            EXPECT_EQ(Pixel(tx + 1, ty + 1), clWhite) << tx << "," << ty;
        }
}

TEST_F(GIFDrawTest, StillPictureWithBitmapAndEmptyPicture) {
    TGIFImage empty;
    empty.Draw(Paper.GetCanvas(), TRect{0, 0, 10, 10});
    EXPECT_EQ(Pixel(5, 5), clWhite);
    EXPECT_EQ(empty.GetBitmap(), nullptr);
    // The first frame on the logical screen as a bitmap.
    auto img = Picture(6, 6, {clRed, clBlue}, {{TRect{2, 2, 4, 4}, 1}});
    TBitmap* b = img->GetBitmap();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetWidth(), 6);
    EXPECT_EQ(b->GetCanvas()->GetPixel(3, 3) & 0xFFFFFF, clBlue);
    TBitmap copy;
    copy.Assign(img.get());
    EXPECT_EQ(copy.GetCanvas()->GetPixel(2, 2) & 0xFFFFFF, clBlue);
}

TEST_F(GIFDrawTest, CropToTheOpaquePixels) {
    auto img = Picture(8, 8, {clRed, clBlue}, {{TRect{0, 0, 8, 8}, 0, 0}});
    TGIFSubImage* f = img->GetImages()->GetImage(0);
    f->GetData()[3 * 8 + 5] = 1;
    f->Crop();
    EXPECT_EQ(f->GetBoundsRect(), (TRect{5, 3, 6, 4}));
    EXPECT_EQ(f->GetPixel(0, 0), 1);
    f->GetData()[0] = 0;
    f->Crop();
    EXPECT_TRUE(f->GetEmpty());
}

TEST_F(GIFDrawTest, MergeMakesUnchangedPixelsTransparent) {
    auto img = Picture(4, 1, {clRed, clBlue, clLime}, {{TRect{0, 0, 4, 1}, 0}, {TRect{0, 0, 4, 1}, 0}});
    TGIFSubImage* second = img->GetImages()->GetImage(1);
    second->GetData()[2] = 1;
    second->Merge(img->GetImages()->GetImage(0));
    ASSERT_TRUE(second->GetTransparent());
    const int t = second->GetGraphicControlExtension()->GetTransparentColorIndex();
    EXPECT_EQ(t, 3);   // black added to the global table
    EXPECT_EQ(Bytes(second->GetData(), second->GetData() + 4), (Bytes{3, 3, 1, 3}));
}

TEST_F(GIFDrawTest, MergeLeavesFramesAfterADisposalAlone) {
    auto img = Picture(4, 1, {clRed, clBlue},
                       {{TRect{0, 0, 4, 1}, 0, -1, dmBackground}, {TRect{0, 0, 4, 1}, 0}});
    TGIFSubImage* second = img->GetImages()->GetImage(1);
    second->Merge(img->GetImages()->GetImage(0));
    EXPECT_FALSE(second->GetTransparent());
    EXPECT_EQ(second->GetData()[0], 0);
}

TEST_F(GIFDrawTest, MergeSharesAnotherFramesTransparentIndexOnlyWhenItIsFree) {
    // Frame 0 is transparent with index 2; frame 2 uses colour 2 itself, so it may not
    // take index 2 as its transparent colour.
    auto img = Picture(4, 1, {clRed, clBlue, clLime},
                       {{TRect{0, 0, 4, 1}, 0, 2}, {TRect{0, 0, 4, 1}, 0}, {TRect{0, 0, 4, 1}, 0}});
    TGIFSubImage* third = img->GetImages()->GetImage(2);
    third->GetData()[3] = 2;
    third->Merge(img->GetImages()->GetImage(1));
    ASSERT_TRUE(third->GetTransparent());
    const int t = third->GetGraphicControlExtension()->GetTransparentColorIndex();
    EXPECT_NE(t, 2);
    EXPECT_EQ(third->GetData()[3], 2);
    // Without its own use of index 2 the frame shares it.
    TGIFSubImage* second = img->GetImages()->GetImage(1);
    second->Merge(img->GetImages()->GetImage(0));
    EXPECT_EQ(second->GetGraphicControlExtension()->GetTransparentColorIndex(), 2);
}

TEST_F(GIFDrawTest, CropInOptimizeDropsEmptyFramesAndAddsUpTheirDelays) {
    auto img = Picture(4, 4, {clRed, clBlue},
                       {{TRect{0, 0, 4, 4}, 1, 0, dmNone, 65000}, {TRect{0, 0, 4, 4}, 0, 0, dmNone, 1000}});
    img->Optimize({ooCrop}, rmNone, dmNearest, 8);
    ASSERT_EQ(img->GetImages()->Count(), 1);
    // The sum saturates at the field's largest value.
    EXPECT_EQ(img->GetImages()->GetImage(0)->GetGraphicControlExtension()->GetDelay(), 65535);
}

TEST_F(GIFDrawTest, CleanupDropsWhatDoesNotShow) {
    auto img = Picture(4, 4, {clRed, clBlue}, {{TRect{0, 0, 4, 4}, 1, 0, dmNone, 0}});
    TGIFSubImage* f = img->GetImages()->GetImage(0);
    auto c = std::make_unique<TGIFCommentExtension>(f);
    c->Text().push_back("gone");
    f->GetExtensions()->Add(std::move(c));
    img->Optimize({ooCleanup}, rmNone, dmNearest, 8);
    // Transparency without a transparent pixel goes, then the graphic control block.
    EXPECT_FALSE(f->GetTransparent());
    EXPECT_EQ(f->GetExtensions()->Count(), 0);
    EXPECT_THROW(img->Optimize({ooReduceColors}, rmPalette, dmNearest, 8), GIFException);
}

// Optimize reduces no colours: asked to, it refuses before anything changes, whatever else it
// was asked; without a reduction (rmNone) the rest is done.
TEST_F(GIFDrawTest, OptimizeRefusesAColourReductionAndChangesNothing) {
    auto saved = [](TGIFImage& Img) {
        TMemoryStream s;
        Img.SaveToStream(&s);
        return std::string(static_cast<const char*>(s.GetMemory()), size_t(s.GetSize()));
    };
    for (const TColorReduction m : {rmWindows20, rmWindowsGray, rmMonochrome, rmGrayScale, rmNetscape, rmQuantize,
                                    rmPalette}) {
        auto img = Picture(4, 4, {clRed, clBlue, clGreen},
                           {{TRect{0, 0, 4, 4}, 1, 0, dmNone, 10}, {TRect{0, 0, 4, 4}, 0, 0, dmNone, 10}});
        const std::string before = saved(*img);
        EXPECT_THROW(img->Optimize({ooCrop, ooCleanup, ooReduceColors}, m, dmNearest, 4), GIFException) << int(m);
        EXPECT_EQ(img->GetImages()->Count(), 2) << int(m);
        EXPECT_EQ(saved(*img), before) << int(m);
    }
    auto img = Picture(4, 4, {clRed, clBlue},
                       {{TRect{0, 0, 4, 4}, 1, 0, dmNone, 10}, {TRect{0, 0, 4, 4}, 0, 0, dmNone, 10}});
    EXPECT_NO_THROW(img->Optimize({ooCrop, ooReduceColors}, rmNone, dmNearest, 8));
    EXPECT_EQ(img->GetImages()->Count(), 1);   // the empty frame was cropped away
}

TEST_F(GIFDrawTest, ColorMapOptimizerJoinsTablesByUse) {
    TGIFImage img;
    for (int k = 0; k < 2; ++k) {
        auto f = std::make_unique<TGIFSubImage>(&img);
        f->SetWidth(4);
        f->SetHeight(1);
        TGIFColorMap* m = f->GetColorMap();
        for (int i = 0; i < 16; ++i) m->Add(TColor(0x010101 * (i + 1)));
        m->SetColor(k + 5, clRed);
        f->GetData()[0] = uint8_t(k + 5);   // red in both
        f->GetData()[1] = uint8_t(k + 5);
        f->GetData()[2] = 1;
        f->GetData()[3] = 2;
        img.Add(std::move(f));
    }
    img.OptimizeColorMap();
    TGIFColorMap* g = img.GetColorMap();
    ASSERT_EQ(g->GetCount(), 3);   // red, and the two other colours used by both
    EXPECT_EQ(g->GetColor(0), clRed);
    EXPECT_TRUE(g->GetOptimized());
    for (int k = 0; k < 2; ++k) {
        TGIFSubImage* f = img.GetImages()->GetImage(k);
        EXPECT_EQ(f->GetColorMap()->GetCount(), 0);
        EXPECT_EQ(f->GetData()[0], 0);
        EXPECT_EQ(g->GetColor(f->GetData()[2]), TColor(0x020202));
    }
}

TEST_F(GIFDrawTest, ColorMapOptimizerKeepsTheMostUsedAndMapsTheRestToTheNearest) {
    TGIFImage img;
    auto f1 = std::make_unique<TGIFSubImage>(&img);
    auto f2 = std::make_unique<TGIFSubImage>(&img);
    f1->SetWidth(256);
    f1->SetHeight(2);
    f2->SetWidth(44);
    f2->SetHeight(1);
    for (int i = 0; i < 256; ++i) f1->GetColorMap()->Add(TColor(i * 3));   // reds 0..255*3 (wrapping greens)
    for (int i = 0; i < 44; ++i) f2->GetColorMap()->Add(TColor(0x800000 + i));
    for (int x = 0; x < 256; ++x) f1->GetData()[x] = f1->GetData()[256 + x] = uint8_t(x);
    for (int x = 0; x < 44; ++x) f2->GetData()[x] = uint8_t(x);
    img.Add(std::move(f1));
    img.Add(std::move(f2));
    TWarnings w(img);
    img.OptimizeColorMap();
    EXPECT_EQ(img.GetColorMap()->GetCount(), 256);
    // The 44 colours used once did not fit: each shows the kept colour nearest to it.
    TGIFSubImage* second = img.GetImages()->GetImage(1);
    for (int x = 0; x < 44; ++x) {
        const TColor want = TColor(0x800000 + x), got = img.GetColorMap()->GetColor(second->GetData()[x]);
        const int d = std::abs(int(got & 0xFF) - int(want & 0xFF)) + std::abs(int(got >> 8 & 0xFF) - int(want >> 8 & 0xFF)) +
                      std::abs(int(got >> 16 & 0xFF) - int(want >> 16 & 0xFF));
        int best = 1 << 30;
        for (int k = 0; k < 256; ++k) {
            const TColor c = img.GetColorMap()->GetColor(k);
            best = std::min(best, std::abs(int(c & 0xFF) - int(want & 0xFF)) + std::abs(int(c >> 8 & 0xFF) - int(want >> 8 & 0xFF)) +
                                      std::abs(int(c >> 16 & 0xFF) - int(want >> 16 & 0xFF)));
        }
        EXPECT_EQ(d, best) << x;
    }
    EXPECT_TRUE(w.Messages.empty());
}

TEST_F(GIFDrawTest, ColorMapOptimizerTransparencyAndBadPixels) {
    // A transparent frame gets the black entry after the kept colours; one whose
    // transparent index is unused stops being transparent.
    auto img = Picture(4, 1, {clRed, clBlue, clLime}, {{TRect{0, 0, 4, 1}, 1, 0}, {TRect{0, 0, 4, 1}, 2, 0}});
    img->GetImages()->GetImage(0)->GetData()[3] = 0;
    TWarnings w(*img);
    img->OptimizeColorMap();
    TGIFSubImage* a = img->GetImages()->GetImage(0);
    TGIFSubImage* b = img->GetImages()->GetImage(1);
    ASSERT_TRUE(a->GetTransparent());
    EXPECT_FALSE(b->GetTransparent());
    const int t = a->GetGraphicControlExtension()->GetTransparentColorIndex();
    EXPECT_EQ(t, img->GetColorMap()->GetCount() - 1);
    EXPECT_EQ(img->GetColorMap()->GetColor(t), clBlack);
    EXPECT_EQ(a->GetData()[3], t);
    // Pixels past their table become 0 with a warning each.
    auto bad = Picture(3, 1, {clRed, clBlue}, {{TRect{0, 0, 3, 1}, 1}});
    bad->GetImages()->GetImage(0)->GetData()[0] = 9;
    bad->GetImages()->GetImage(0)->GetData()[1] = 7;
    TWarnings wb(*bad);
    bad->OptimizeColorMap();
    EXPECT_EQ(std::count(wb.Messages.begin(), wb.Messages.end(), std::string(sInvalidColor)), 2);
    // All frames empty: no table at all.
    TGIFImage none;
    none.Add(std::make_unique<TGIFSubImage>(&none));
    none.OptimizeColorMap();
    EXPECT_EQ(none.GetColorMap()->GetCount(), 0);
}

TEST_F(GIFDrawTest, PictureSettingsAndAssignment) {
    auto img = Picture(4, 4, {clRed, clBlue}, {{TRect{0, 0, 4, 4}, 1}});
    img->SetAnimationSpeed(-5);
    EXPECT_EQ(img->GetAnimationSpeed(), 0);
    img->SetAnimationSpeed(2000);
    EXPECT_EQ(img->GetAnimationSpeed(), 1000);
    img->SetReductionBits(3);
    img->SetReductionBits(8);
    EXPECT_THROW(img->SetReductionBits(2), GIFException);
    EXPECT_THROW(img->SetReductionBits(9), GIFException);
    EXPECT_THROW(img->SetWidth(3), GIFException);
    img->Assign(img.get());
    EXPECT_EQ(img->GetImages()->Count(), 1);
    // A copy keeps its own handlers and some settings of its own.
    TGIFImage copy;
    int ownWarnings = 0, ownProgress = 0;
    copy.OnWarning = [&](TObject*, TGIFSeverity, const AnsiString&) { ++ownWarnings; };
    copy.OnProgress = [&](TObject*, TProgressStage, Byte, bool, const TRect&, const WideString&) { ++ownProgress; };
    copy.SetCompression(gcRLE);
    copy.SetReductionBits(5);
    int sourceProgress = 0;
    img->OnProgress = [&](TObject*, TProgressStage, Byte, bool, const TRect&, const WideString&) { ++sourceProgress; };
    copy.Assign(img.get());
    EXPECT_GT(sourceProgress, 0);
    EXPECT_TRUE(copy.OnWarning != nullptr);
    EXPECT_TRUE(copy.OnProgress != nullptr);
    EXPECT_EQ(copy.GetCompression(), gcRLE);
    EXPECT_EQ(copy.GetReductionBits(), 5);
    EXPECT_EQ(copy.GetImages()->Count(), 1);
    EXPECT_FALSE(copy.Equals(img.get()));
    EXPECT_TRUE(copy.Equals(&copy));
    copy.Assign(nullptr);
    EXPECT_TRUE(copy.GetEmpty());
}

TEST_F(GIFDrawTest, PackMovesTheOnlyLocalTableToTheGlobalOne) {
    TGIFImage img;
    auto f = std::make_unique<TGIFSubImage>(&img);
    f->SetWidth(2);
    f->SetHeight(1);
    f->GetColorMap()->Add(clRed);
    f->GetColorMap()->Add(clBlue);
    img.Add(std::move(f));
    img.Pack();
    EXPECT_EQ(img.GetColorMap()->GetCount(), 2);
    EXPECT_EQ(img.GetImages()->GetImage(0)->GetColorMap()->GetCount(), 0);
}

TEST_F(GIFDrawTest, LoadingReportsProgressAndAFailedLoadGoesBack) {
    auto img = Picture(4, 4, {clRed, clBlue}, {{TRect{0, 0, 4, 4}, 1}, {TRect{0, 0, 4, 4}, 0}});
    const Bytes data = SaveBytes(*img);
    TGIFImage back;
    std::vector<std::pair<int, int>> steps;
    back.OnProgress = [&](TObject*, TProgressStage S, Byte P, bool, const TRect&, const WideString& M) {
        if (M == u"Loading...") steps.push_back({int(S), int(P)});
    };
    LoadBytes(back, data);
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps.front(), (std::pair<int, int>{psStarting, 0}));
    EXPECT_EQ(steps.back(), (std::pair<int, int>{psEnding, 100}));
    Bytes broken = data;
    broken.resize(16);   // into the global table
    TMemoryStream ms;
    ms.Write(broken.data(), Integer(broken.size()));
    ms.SetPosition(0);
    EXPECT_THROW(back.LoadFromStream(&ms), GIFException);
    EXPECT_EQ(ms.GetPosition(), 0);
}

TEST_F(GIFDrawTest, DitheringPicturesShowWebColoursOnly) {
    // A grey between two web levels, drawn with dithering forced on.
    auto img = Picture(8, 8, {TColor(0x7F7F7F), clRed}, {{TRect{0, 0, 8, 8}, 0}});
    img->SetDrawOptions({goDither});
    ASSERT_TRUE(img->GetDoDither());
    img->Draw(Paper.GetCanvas(), TRect{0, 0, 8, 8});
    std::set<TColor> seen;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) seen.insert(Pixel(x, y));
    EXPECT_EQ(seen, (std::set<TColor>{TColor(0x666666), TColor(0x999999)}));
    // Automatic dithering follows the screen, which is no palette device.
    img->SetDrawOptions({goDither, goAutoDither});
    EXPECT_FALSE(img->GetDoDither());
}

}  // namespace
