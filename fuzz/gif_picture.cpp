// GIF pictures from any bytes: a load answers a picture whose frames hold as many pixels as
// their sizes say, or raises a GIF error, and allocates no more than the data justifies;
// what loads (up to a million pixels) is saved (unless a pixel lies outside its colour
// table, which the writer refuses) and loads again to the same frames and pixels; its
// bitmap and its first frame are drawn (a screen of up to a million pixels).
#include <cstring>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "gif/GIFImage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

using namespace tarvex;

namespace {

void CheckFrames(TGIFImage& Img) {
    for (int i = 0; i < Img.GetImages()->Count(); ++i) {
        TGIFSubImage* f = Img.GetImages()->GetImage(i);
        if (f->GetEmpty()) continue;
        TARVEX_FUZZ_CHECK(int64_t(f->GetDataSize()) == int64_t(f->GetWidth()) * f->GetHeight(),
                          "a frame holds another number of pixels than its size says");
        // The screen grows to hold the first frame, up to the largest size a GIF can name;
        // later frames may lie past it.
        if (i == 0)
            TARVEX_FUZZ_CHECK((f->GetLeft() + f->GetWidth() <= Img.GetWidth() || Img.GetWidth() == 65535) &&
                                  (f->GetTop() + f->GetHeight() <= Img.GetHeight() || Img.GetHeight() == 65535),
                              "the first frame lies outside the logical screen");
    }
}

std::vector<TGIFSubImage*> FramesWithImages(TGIFImage& Img) {
    std::vector<TGIFSubImage*> r;
    for (int i = 0; i < Img.GetImages()->Count(); ++i)
        if (!Img.GetImages()->GetImage(i)->GetEmpty()) r.push_back(Img.GetImages()->GetImage(i));
    return r;
}

using fuzz::MaxCheckedPixels;

int64_t FramePixels(TGIFImage& Img) {
    int64_t n = 0;
    for (TGIFSubImage* f : FramesWithImages(Img)) n += int64_t(f->GetWidth()) * f->GetHeight();
    return n;
}

// What loads is saved (unless a pixel lies outside its colour table, which the writer
// refuses) and loads again to the same frames and pixels.
void CheckRoundTrip(TGIFImage& Img) {
    TMemoryStream out;
    try {
        Img.SaveToStream(&out);
    } catch (const GIFException&) {
        return;   // no frames, or a pixel outside its colour table
    }
    out.SetPosition(0);
    TGIFImage again;
    try {
        again.LoadFromStream(&out);
    } catch (const Exception& e) {
        const std::string what = std::string("a saved picture does not load: ") + e.what();
        fuzz::Fail(__FILE__, __LINE__, what.c_str());
    }
    // A frame without an image (extensions the data left dangling) has nothing to write;
    // every frame with one reads back the same.
    const std::vector<TGIFSubImage*> before = FramesWithImages(Img), after = FramesWithImages(again);
    TARVEX_FUZZ_CHECK(before.size() == after.size(), "a saved picture reads back another frame count");
    for (size_t i = 0; i < before.size(); ++i) {
        TGIFSubImage *a = before[i], *b = after[i];
        TARVEX_FUZZ_CHECK(a->GetBoundsRect() == b->GetBoundsRect(), "a saved frame reads back another size");
        TARVEX_FUZZ_CHECK(a->GetDataSize() == b->GetDataSize() &&
                              (a->GetDataSize() == 0 || std::memcmp(a->GetData(), b->GetData(), size_t(a->GetDataSize())) == 0),
                          "a saved frame reads back other pixels");
    }
}

}  // namespace

TARVEX_FUZZ_TARGET(gif_picture) {
    TMemoryStream in;
    in.Write(Data, static_cast<Integer>(Size));
    in.SetPosition(0);
    TGIFImage img;
    try {
        img.LoadFromStream(&in);
    } catch (const Exception&) {
        return 0;
    }
    CheckFrames(img);
    if (FramePixels(img) > MaxCheckedPixels) return 0;
    CheckRoundTrip(img);
    if (int64_t(img.GetWidth()) * img.GetHeight() > MaxCheckedPixels) return 0;
    try {
        img.GetBitmap();
        TBitmap canvas;
        canvas.SetSize(24, 24);
        TGIFDrawOptions still = img.GetDrawOptions();
        still.Exclude(goAnimate);
        img.SetDrawOptions(still);
        img.Draw(canvas.GetCanvas(), TRect{0, 0, 24, 24});
    } catch (const GIFException&) {
        // A logical screen larger than its frames' data justifies is not made into a bitmap.
    } catch (const EOutOfResources&) {
        // Nor is one wider or taller than a bitmap can be.
    } catch (const EInvalidGraphic&) {
        // Nor a frame wider or taller than a bitmap can be: its bitmap is refused.
    }
    return 0;
}
