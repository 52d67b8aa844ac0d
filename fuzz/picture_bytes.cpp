// Picture bytes: BMP files, packed DIBs, JPEG, PNG and icons decoded from any bytes, and
// pictures loaded by content and drawn. A decoder answers a picture whose sizes agree with
// its data, or raises EInvalidGraphic, and leaks nothing either way; what BMP and PNG decode
// is encoded and decoded again to the same pixels.
#include <algorithm>

#include "fuzz/FuzzTarget.h"
#include "platform/gdi/ImageCodecs.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Pictures.h"

using namespace tarvex;

namespace {

// The height may be negative, so the row count is its magnitude, widened to 64 bits first because
// negating the lowest 32-bit value would overflow. Spare bits behind the last row are accepted.
// BmpAgain reads D.Bits on the strength of this check, so it must run first.
void CheckDib(const TDib& D) {
    TARVEX_FUZZ_CHECK(D.Width() > 0 && D.Height() != 0, "a decoded bitmap has no size");
    const size_t rows = static_cast<size_t>(D.Height() < 0 ? -static_cast<int64_t>(D.Height()) : D.Height());
    TARVEX_FUZZ_CHECK(D.Bits.size() >= static_cast<size_t>(D.Stride()) * rows, "a decoded bitmap has fewer bits than rows");
    TARVEX_FUZZ_CHECK(D.Colors.size() <= 256, "a decoded bitmap has more than 256 colours");
}

void CheckArgb(const TArgbImage& I) {
    TARVEX_FUZZ_CHECK(I.Width > 0 && I.Height > 0, "a decoded image has no size");
    TARVEX_FUZZ_CHECK(I.Pixels.size() == static_cast<size_t>(I.Width) * static_cast<size_t>(I.Height),
                      "a decoded image has the wrong number of pixels");
}

void BmpAgain(const TDib& D) {
    // A bitmap in another compression gets no round trip.
    if (D.Header.biCompression != BI_RGB && D.Header.biCompression != BI_BITFIELDS) return;
    const std::vector<uint8_t> file = EncodeBmp(D);
    const TDib back = DecodeBmp(file.data(), file.size());
    TARVEX_FUZZ_CHECK(back.Width() == D.Width() && back.Height() == D.Height() &&
                          back.Header.biBitCount == D.Header.biBitCount,
                      "a bitmap written and read again changed its size");
    // Bits may hold more than the rows need, so just stride times rows bytes are compared. The
    // size test on back comes first because std::equal, given no end for it, would read past a
    // shorter buffer.
    const size_t bytes = static_cast<size_t>(D.Stride()) * static_cast<size_t>(std::abs(D.Height()));
    const auto end = D.Bits.begin() + static_cast<std::ptrdiff_t>(bytes);
    TARVEX_FUZZ_CHECK(back.Bits.size() >= bytes && std::equal(D.Bits.begin(), end, back.Bits.begin()),
                      "a bitmap written and read again changed its bits");
}

void PngAgain(const TArgbImage& I) {
    const std::vector<uint8_t> file = EncodePng(I);
    const TArgbImage back = DecodePng(file.data(), file.size());
    TARVEX_FUZZ_CHECK(back.Width == I.Width && back.Height == I.Height, "a PNG written and read again changed its size");
    for (size_t i = 0; i < I.Pixels.size(); ++i) {
        // Without alpha the top byte is expected back opaque: 0x00123456 must return as
        // 0xFF123456. With alpha the whole pixel must match.
        const uint32_t want = I.HasAlpha ? I.Pixels[i] : (I.Pixels[i] | 0xFF000000u);
        TARVEX_FUZZ_CHECK(back.Pixels[i] == want, "a PNG written and read again changed its pixels");
    }
}

void DrawPicture(const uint8_t* Data, size_t Size, bool Stretch) {
    TMemoryStream s;
    s.Write(Data, static_cast<Integer>(Size));
    s.SetPosition(0);
    TPicture p;
    // Any Exception is an accepted refusal while loading. Drawing stays outside the try, so what
    // it raises goes on to the caller.
    try {
        p.LoadFromStream(&s);
    } catch (const Exception&) {
        return;
    }
    TBitmap canvas;
    canvas.SetSize(40, 30);
    if (p.GetGraphic()) {
        // Stretched, the picture fills 36 by 26 pixels inside the canvas; otherwise it keeps its
        // own size, which may reach past the canvas.
        const TRect r = Stretch ? TRect{2, 2, 38, 28} : TRect{0, 0, p.GetWidth(), p.GetHeight()};
        canvas.GetCanvas()->StretchDraw(r, p.GetGraphic());
    }
}

}  // namespace

TARVEX_FUZZ_TARGET(picture_bytes) {
    if (Size < 1) return 0;
    // Kinds 0 to 4 pick a decoder, 5 and 6 draw, 6 stretched: byte 13 gives 6. The byte is then
    // dropped, so a one-byte input hands on a size of zero.
    const int kind = Data[0] % 7;
    ++Data;
    --Size;
    try {
        switch (kind) {
            case 0: {
                const TDib d = DecodeBmp(Data, Size);
                CheckDib(d);
                BmpAgain(d);
                break;
            }
            case 1: CheckDib(DecodePackedDib(Data, Size)); break;
            case 2: CheckDib(DecodeJpeg(Data, Size)); break;
            case 3: {
                const TArgbImage i = DecodePng(Data, Size);
                CheckArgb(i);
                PngAgain(i);
                break;
            }
            case 4: CheckArgb(DecodeIco(Data, Size)); break;
            default: DrawPicture(Data, Size, kind == 6); break;
        }
    } catch (const EInvalidGraphic&) {
    }
    return 0;
}
