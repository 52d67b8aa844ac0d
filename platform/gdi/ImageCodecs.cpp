/*
 * Turns BMP, packed DIB, JPEG, PNG and icon data into images in memory, writes all of these but
 * icons, and recognises formats by their opening bytes. Bitmaps and JPEGs become a TDib with
 * bottom-up rows; PNGs and icons become a TArgbImage with top-down 0xAARRGGBB pixels. An icon
 * entry is passed on to the PNG decoder or to the DIB decoder shared with BMP. The JPEG and PNG
 * code has two layers: inner functions let the C library jump out on errors and return a text or
 * null, and outer ones turn that text into an exception. Dimensions are checked before pixel
 * storage is allocated.
 */
#include "ImageCodecs.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "../rtl/Exceptions.h"

namespace tarvex {

namespace {

// Limits that keep a small file from asking for a huge image: an absolute ceiling and
// what the compressed data could possibly expand to.
constexpr int64_t kMaxPixels = int64_t(1) << 26;

// Used for input that cannot be decoded; the encoders throw EInvalidGraphicOperation instead. As
// it does not return, the code after a guard can rely on the condition tested.
[[noreturn]] void Bad(const char* Why) { throw EInvalidGraphic(Why); }

// Built from single bytes, low byte first, so the address needs no alignment and the host's byte
// order does not matter. The length is not checked here: the caller must know that the bytes
// exist.
uint16_t U16(const uint8_t* P) { return uint16_t(P[0] | (P[1] << 8)); }
uint32_t U32(const uint8_t* P) { return uint32_t(P[0]) | (uint32_t(P[1]) << 8) | (uint32_t(P[2]) << 16) | (uint32_t(P[3]) << 24); }
int32_t I32(const uint8_t* P) { return int32_t(U32(P)); }
void Put16(std::vector<uint8_t>& V, uint16_t X) { V.push_back(uint8_t(X)); V.push_back(uint8_t(X >> 8)); }
void Put32(std::vector<uint8_t>& V, uint32_t X) {
    for (int i = 0; i < 4; ++i) V.push_back(uint8_t(X >> (8 * i)));
}

const char kBadBitmap[] = "Bitmap image is not valid";

// Justified is the largest pixel count the data size can account for. Both callers have already
// held each side to 1 << 24, so the 64-bit product cannot overflow.
void CheckPixels(int64_t W, int64_t H, int64_t Justified) {
    if (W <= 0 || H <= 0) Bad(kBadBitmap);
    if (W * H > kMaxPixels || W * H > Justified) Bad("Picture is too large for its data");
}

// RLE8 or RLE4 codes into bottom-up rows of 8 or 4 bits per pixel.
void DecodeRle(const uint8_t* P, size_t N, TDib& D, bool Four) {
    int w = D.Width(), h = D.Height(), stride = D.Stride();
    int x = 0, y = 0;
    size_t i = 0;
    // A pixel outside the image is dropped but still moves x, so a run that is too long is cut at
    // the right edge and does not wrap into the next row. For four bits, even x is the high half
    // of the byte: x = 5 goes to the low half of byte 2.
    auto put = [&](int v) {
        if (x < 0 || x >= w || y < 0 || y >= h) { ++x; return; }
        uint8_t* row = D.Bits.data() + size_t(y) * size_t(stride);
        if (Four) {
            uint8_t& b = row[x >> 1];
            b = (x & 1) ? uint8_t((b & 0xF0) | (v & 15)) : uint8_t((b & 0x0F) | ((v & 15) << 4));
        } else {
            row[x] = uint8_t(v);
        }
        ++x;
    };
    // Filling the last row and ending it also finishes the picture, so data may lack the
    // end-of-bitmap code if its final end-of-line code is there.
    while (y < h) {
        if (i + 2 > N) Bad("Bitmap data is truncated");  // ends before its end-of-bitmap code
        int n = P[i], c = P[i + 1];
        i += 2;
        // A run of n pixels. With four bits the two halves of c alternate, so the bytes 05 12 give
        // 1, 2, 1, 2, 1.
        if (n > 0) {
            for (int k = 0; k < n; ++k) put(Four ? ((k & 1) ? (c & 15) : (c >> 4)) : c);
            continue;
        }
        if (c == 0) { x = 0; ++y; continue; }
        // End of bitmap. Pixels not reached keep the zero that the caller filled in beforehand.
        if (c == 1) return;
        // A jump right and up by two unsigned bytes. The pixels passed over are not written, and a
        // jump beyond the top row ends the loop.
        if (c == 2) {
            if (i + 2 > N) Bad("Bitmap data is truncated");
            x += P[i];
            y += P[i + 1];
            i += 2;
            continue;
        }
        // c literal pixels follow, padded to an even number of bytes. Five 4-bit pixels take 3
        // bytes and are padded to 4.
        size_t bytes = Four ? (size_t(c) + 1) / 2 : size_t(c);
        size_t padded = (bytes + 1) & ~size_t(1);
        if (i + bytes > N) Bad("Bitmap data is truncated");
        for (int k = 0; k < c; ++k) put(Four ? ((k & 1) ? (P[i + size_t(k / 2)] & 15) : (P[i + size_t(k / 2)] >> 4)) : P[i + size_t(k)]);
        // The padding byte may be absent at the very end of the data, so the step is limited to
        // what is left and i does not pass N.
        i += std::min(padded, N - i);
    }
}

// The part after the file header. BitsOffset < 0: the bits follow the colour table.
TDib DecodeDibBody(const uint8_t* P, size_t N, int64_t BitsOffset, size_t* Consumed) {
    if (N < 12) Bad(kBadBitmap);
    uint32_t hsize = U32(P);
    TDib d;
    int64_t w, h;
    int bpp, compression = BI_RGB;
    uint32_t clrUsed = 0, sizeImage = 0;
    // The 12-byte header has unsigned 16-bit sizes and three-byte colour entries, so it can
    // express neither compression nor top-down rows.
    bool core = hsize == 12;
    size_t pos;
    if (core) {
        w = U16(P + 4);
        h = U16(P + 6);
        bpp = U16(P + 10);
        pos = 12;
    } else {
        // At least 40 bytes must be present, as the fields read below reach up to offset 36.
        if (hsize < 40 || hsize > N) Bad(kBadBitmap);
        w = I32(P + 4);
        h = I32(P + 8);
        bpp = U16(P + 14);
        compression = int(U32(P + 16));
        sizeImage = U32(P + 20);
        clrUsed = U32(P + 32);
        pos = hsize;
        if (compression == BI_BITFIELDS) {
            // A header of 52 bytes or more holds the masks itself. Otherwise they sit between
            // header and colour table: after a 40-byte header they fill bytes 40 to 51 and the
            // table starts at 52.
            if (hsize >= 52) {
                for (int k = 0; k < 3; ++k) d.Masks[k] = U32(P + 40 + 4 * k);
            } else {
                if (pos + 12 > N) Bad(kBadBitmap);
                for (int k = 0; k < 3; ++k) d.Masks[k] = U32(P + pos + 4 * k);
                pos += 12;
            }
        }
    }
    // A negative height marks rows stored from the top down. As h has 64 bits, even the lowest
    // 32-bit value can be negated.
    bool topDown = h < 0;
    if (topDown) h = -h;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) Bad(kBadBitmap);
    bool rle = compression == BI_RLE8 || compression == BI_RLE4;
    if (compression == BI_RLE8 && bpp != 8) Bad(kBadBitmap);
    if (compression == BI_RLE4 && bpp != 4) Bad(kBadBitmap);
    if (compression == BI_BITFIELDS && bpp != 16 && bpp != 32) Bad(kBadBitmap);
    if (compression > int(BI_BITFIELDS)) Bad("Bitmap compression is not supported");
    // DecodeRle fills rows from the bottom up and its result is not flipped afterwards.
    if (rle && topDown) Bad(kBadBitmap);
    if (w <= 0 || h <= 0 || w > (1 << 24) || h > (1 << 24)) Bad(kBadBitmap);
    // Colour table.
    size_t entry = core ? 3 : 4;
    // Zero means a full table when pixels are indexes, so 4 bits per pixel gives 16 entries. Above
    // 8 bits a table is optional; it is stepped over to find the pixels but not kept.
    uint64_t tableCount = bpp <= 8 ? (clrUsed ? clrUsed : (1u << bpp)) : clrUsed;
    if (tableCount > 4096 || pos + tableCount * entry > N) Bad("Bitmap data is truncated");
    for (uint64_t k = 0; k < tableCount; ++k) {
        const uint8_t* e = P + pos + k * entry;
        // Entries beyond what an index can reach are read past but not stored, so Colors holds at
        // most 1 << bpp entries.
        if (bpp <= 8 && k < (1u << bpp)) d.Colors.push_back({e[0], e[1], e[2], 0});
    }
    if (bpp <= 8 && d.Colors.empty()) Bad(kBadBitmap);
    pos += size_t(tableCount * entry);
    // The given offset counts only if it lies between the end of the colour table and the end of
    // the data; otherwise the pixels are taken to follow the table directly.
    size_t bits = BitsOffset >= int64_t(pos) && BitsOffset <= int64_t(N) ? size_t(BitsOffset) : pos;
    d.Header.biSize = 40;
    d.Header.biWidth = int32_t(w);
    d.Header.biHeight = int32_t(h);
    d.Header.biPlanes = 1;
    d.Header.biBitCount = uint16_t(bpp);
    d.Header.biCompression = compression == BI_BITFIELDS ? BI_BITFIELDS : BI_RGB;
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, which rounds up to 16
    // bytes.
    int64_t stride = ((w * bpp + 31) / 32) * 4;
    size_t image = size_t(stride * h);
    if (rle) {
        size_t avail = N - bits;
        size_t n = sizeImage && sizeImage <= avail ? sizeImage : avail;
        // Skipped rows cost almost no data, so a fixed allowance is added to the share per byte:
        // 100 bytes justify 65536 + 204800 = 270336 pixels.
        CheckPixels(w, h, 65536 + int64_t(n) * 2048);
        d.Bits.assign(image, 0);
        DecodeRle(P + bits, n, d, compression == BI_RLE4);
        // This counts the whole stretch given to the decoder, not the place where its end code was
        // found.
        if (Consumed) *Consumed = bits + n;
    } else {
        // Only the ceiling matters here, since the next line compares the exact byte count with
        // the data.
        CheckPixels(w, h, kMaxPixels);
        if (bits + image > N) Bad("Bitmap data is truncated");
        d.Bits.assign(P + bits, P + bits + image);
        // The stored height is already positive, so the rows must be reversed to match it; other
        // code here relies on a bottom-up TDib.
        if (topDown) {
            std::vector<uint8_t> flipped(image);
            for (int64_t y = 0; y < h; ++y)
                std::memcpy(&flipped[size_t((h - 1 - y) * stride)], &d.Bits[size_t(y * stride)], size_t(stride));
            d.Bits.swap(flipped);
        }
        if (Consumed) *Consumed = bits + image;
    }
    d.Header.biSizeImage = uint32_t(image);
    d.Header.biClrUsed = uint32_t(d.Colors.size());
    return d;
}

}  // namespace

// Builds the header, masks and colour table in the order a packed DIB has them, without the
// pixels. The masks must appear exactly when the header says BI_BITFIELDS, or a reader would look
// for the colours in the wrong place.
std::vector<uint8_t> TDib::Info() const {
    std::vector<uint8_t> v(sizeof(BITMAPINFOHEADER));
    std::memcpy(v.data(), &Header, sizeof Header);
    if (Header.biCompression == BI_BITFIELDS)
        for (uint32_t m : Masks) Put32(v, m);
    for (const RGBQUAD& q : Colors) {
        v.push_back(q.rgbBlue);
        v.push_back(q.rgbGreen);
        v.push_back(q.rgbRed);
        v.push_back(0);
    }
    return v;
}

// Checks and strips the 14-byte file header. The pixel offset in it counts from the start of the
// file, so 54 becomes 40 for the body decoder; an offset below 14 becomes -1, meaning the pixels
// follow the colour table. Consumed gets the file header added back.
TDib DecodeBmp(const uint8_t* Data, size_t Size, size_t* Consumed) {
    if (!Data || Size < 14 + 12 || Data[0] != 'B' || Data[1] != 'M') Bad(kBadBitmap);
    uint32_t off = U32(Data + 10);
    size_t used = 0;
    TDib d = DecodeDibBody(Data + 14, Size - 14, off >= 14 ? int64_t(off) - 14 : -1, &used);
    if (Consumed) *Consumed = 14 + used;
    return d;
}

TDib DecodePackedDib(const uint8_t* Data, size_t Size) {
    if (!Data) Bad(kBadBitmap);
    return DecodeDibBody(Data, Size, -1, nullptr);
}

// The size and colour count are taken from the vectors and set in a copy of the header, so the
// output describes what really follows it and D stays unchanged.
std::vector<uint8_t> EncodePackedDib(const TDib& D) {
    std::vector<uint8_t> v;
    BITMAPINFOHEADER h = D.Header;
    h.biSize = 40;
    h.biSizeImage = uint32_t(D.Bits.size());
    h.biClrUsed = uint32_t(D.Colors.size());
    v.resize(sizeof h);
    std::memcpy(v.data(), &h, sizeof h);
    if (h.biCompression == BI_BITFIELDS)
        for (uint32_t m : D.Masks) Put32(v, m);
    for (const RGBQUAD& q : D.Colors) {
        v.push_back(q.rgbBlue);
        v.push_back(q.rgbGreen);
        v.push_back(q.rgbRed);
        v.push_back(0);
    }
    v.insert(v.end(), D.Bits.begin(), D.Bits.end());
    return v;
}

std::vector<uint8_t> EncodeBmp(const TDib& D) {
    std::vector<uint8_t> body = EncodePackedDib(D);
    std::vector<uint8_t> v;
    v.reserve(14 + body.size());
    // Written low byte first, this gives the letters B and M.
    Put16(v, 0x4D42);
    Put32(v, uint32_t(14 + body.size()));
    Put16(v, 0);
    Put16(v, 0);
    // Everything before the pixels: 14 + 40 = 54 for a 24-bit image without masks or colour table.
    Put32(v, uint32_t(14 + body.size() - D.Bits.size()));
    v.insert(v.end(), body.begin(), body.end());
    return v;
}

// --- JPEG -------------------------------------------------------------------------------

namespace {

// Mgr must stay the first member: the callbacks receive a pointer to it and cast that to the whole
// struct.
struct TJpegError {
    jpeg_error_mgr Mgr;
    jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
    bool Truncated;
};

// libjpeg does not expect this callback to return. The text is formatted before the jump, because
// the code after setjmp destroys the object it is made from.
void JpegExit(j_common_ptr C) {
    auto* e = reinterpret_cast<TJpegError*>(C->err);
    C->err->format_message(C, e->Message);
    longjmp(e->Jump, 1);
}

void JpegMessage(j_common_ptr C, int Level) {
    // Warnings stay quiet, except a premature end of data, which is an error here.
    auto* e = reinterpret_cast<TJpegError*>(C->err);
    // After this warning libjpeg would carry on with a made-up end marker and fill the rest of the
    // picture, so the flag is what lets JpegDecode refuse it.
    if (Level < 0 && C->err->msg_code == JWRN_JPEG_EOF) e->Truncated = true;
}

// Replaces the default handler, which prints to stderr.
void JpegSilent(j_common_ptr) {}

// Decodes into Out (pre-sized after the header); returns an error text or null.
const char* JpegDecode(const uint8_t* Data, size_t Size, TDib& Out) {
    jpeg_decompress_struct ci;
    TJpegError err;
    std::memset(&err, 0, sizeof err);
    ci.err = jpeg_std_error(&err.Mgr);
    err.Mgr.error_exit = JpegExit;
    err.Mgr.emit_message = JpegMessage;
    err.Mgr.output_message = JpegSilent;
    // The returned pointer must outlive this frame. The text holds until the next failure on the
    // same thread.
    static thread_local char message[JMSG_LENGTH_MAX + 16];
    if (setjmp(err.Jump)) {
        jpeg_destroy_decompress(&ci);
        std::snprintf(message, sizeof message, "JPEG error: %s", err.Message);
        return message;
    }
    jpeg_create_decompress(&ci);
    ci.mem->max_memory_to_use = 256L << 20;
    jpeg_mem_src(&ci, const_cast<unsigned char*>(Data), static_cast<unsigned long>(Size));
    jpeg_read_header(&ci, TRUE);
    // libjpeg turns YCCK into CMYK but not into RGB, so both are read with four channels and
    // converted below. Other images are requested in the B, G, R order of a 24-bit DIB.
    bool cmyk = ci.jpeg_color_space == JCS_CMYK || ci.jpeg_color_space == JCS_YCCK;
    ci.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    int64_t w = ci.image_width, h = ci.image_height;
    // Tested before jpeg_start_decompress, which allocates the working buffers. A file of 1000
    // bytes may claim up to 1048576 + 20000000 pixels.
    if (w <= 0 || h <= 0 || w * h > kMaxPixels || w * h > (int64_t(1) << 20) + int64_t(Size) * 20000) {
        jpeg_destroy_decompress(&ci);
        return "JPEG image is too large for its data";
    }
    jpeg_start_decompress(&ci);
    Out.Header.biSize = 40;
    Out.Header.biWidth = int32_t(w);
    Out.Header.biHeight = int32_t(h);
    Out.Header.biPlanes = 1;
    Out.Header.biBitCount = 24;
    Out.Header.biCompression = BI_RGB;
    int stride = Out.Stride();
    Out.Bits.assign(size_t(stride) * size_t(h), 0);
    Out.Header.biSizeImage = uint32_t(Out.Bits.size());
    std::vector<uint8_t>* cmykRow = nullptr;
    // Kept outside the frame, as a longjmp would skip the destructor of a local vector. Its
    // storage is reused by later calls on the thread.
    static thread_local std::vector<uint8_t> rowBuf;
    if (cmyk) {
        rowBuf.assign(size_t(w) * 4, 0);
        cmykRow = &rowBuf;
    }
    while (ci.output_scanline < ci.output_height) {
        // Rows are stored bottom-up in the DIB.
        uint8_t* dst = Out.Bits.data() + size_t(h - 1 - ci.output_scanline) * size_t(stride);
        // Without CMYK the library writes straight into the DIB row, and the zeroed padding at its
        // end is left alone.
        JSAMPROW row = cmyk ? cmykRow->data() : dst;
        jpeg_read_scanlines(&ci, &row, 1);
        if (cmyk) {
            // Adobe's CMYK JPEGs store inverted values.
            for (int64_t x = 0; x < w; ++x) {
                const uint8_t* p = cmykRow->data() + x * 4;
                // Because the values are inverted, each ink byte already acts as red, green or
                // blue and k as brightness. The pixel 255, 128, 0 with k = 128 gives red 128,
                // green 64 and blue 0.
                int k = p[3];
                dst[x * 3 + 0] = uint8_t(p[2] * k / 255);
                dst[x * 3 + 1] = uint8_t(p[1] * k / 255);
                dst[x * 3 + 2] = uint8_t(p[0] * k / 255);
            }
        }
        if (err.Truncated) break;
    }
    // Finishing with rows still unread is itself an error in libjpeg, so it is skipped after the
    // break. It also reads on to the end marker, which is why the flag is tested again afterwards.
    if (!err.Truncated) jpeg_finish_decompress(&ci);
    jpeg_destroy_decompress(&ci);
    if (err.Truncated) return "JPEG data is truncated";
    return nullptr;
}

}  // namespace

TDib DecodeJpeg(const uint8_t* Data, size_t Size) {
    if (!IsJpegData(Data, Size)) Bad("JPEG image is not valid");
    TDib d;
    if (const char* e = JpegDecode(Data, Size, d)) Bad(e);
    return d;
}

namespace {

// Rows holds the top row first, three bytes per pixel and no padding, unlike the rows of a TDib.
// Buf and Len belong to the caller, who must free the buffer whether or not an error text comes
// back.
const char* JpegEncode(int W, int H, const uint8_t* Rows, int Quality, bool Gray, unsigned char** Buf,
                       unsigned long* Len) {
    jpeg_compress_struct ci;
    TJpegError err;
    std::memset(&err, 0, sizeof err);
    ci.err = jpeg_std_error(&err.Mgr);
    err.Mgr.error_exit = JpegExit;
    err.Mgr.output_message = JpegSilent;
    static thread_local char message[JMSG_LENGTH_MAX + 16];
    if (setjmp(err.Jump)) {
        jpeg_destroy_compress(&ci);
        std::snprintf(message, sizeof message, "JPEG error: %s", err.Message);
        return message;
    }
    jpeg_create_compress(&ci);
    jpeg_mem_dest(&ci, Buf, Len);
    ci.image_width = JDIMENSION(W);
    ci.image_height = JDIMENSION(H);
    ci.input_components = 3;
    ci.in_color_space = JCS_EXT_BGR;
    // The defaults depend on the input colour space set above and would overwrite colour space and
    // quality, so those two calls must come after this one. For grey output the input remains BGR
    // and the library converts it.
    jpeg_set_defaults(&ci);
    if (Gray) jpeg_set_colorspace(&ci, JCS_GRAYSCALE);
    jpeg_set_quality(&ci, Quality, TRUE);
    jpeg_start_compress(&ci, TRUE);
    size_t stride = size_t(W) * 3;
    while (ci.next_scanline < ci.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(Rows + size_t(ci.next_scanline) * stride);
        jpeg_write_scanlines(&ci, &row, 1);
    }
    jpeg_finish_compress(&ci);
    jpeg_destroy_compress(&ci);
    return nullptr;
}

}  // namespace

std::vector<uint8_t> EncodeJpeg(int Width, int Height, const std::vector<uint8_t>& BgrRows, int Quality,
                                bool Grayscale) {
    if (Width <= 0 || Height <= 0 || BgrRows.size() < size_t(Width) * size_t(Height) * 3)
        throw EInvalidGraphicOperation("Cannot encode an empty JPEG image");
    unsigned char* buf = nullptr;
    unsigned long len = 0;
    // An out-of-range quality is pulled to the nearest limit, so 0 becomes 1 and 150 becomes 100.
    const char* e = JpegEncode(Width, Height, BgrRows.data(), std::clamp(Quality, 1, 100), Grayscale, &buf, &len);
    std::vector<uint8_t> out;
    if (!e && buf) out.assign(buf, buf + len);
    // The library allocated this with malloc. It is released before the throw below, so the error
    // path does not leak it.
    free(buf);
    if (e) throw EInvalidGraphicOperation(e);
    return out;
}

// --- PNG --------------------------------------------------------------------------------

namespace {

// A read position over memory owned by the caller. Pos stays at or below Size, because PngRead
// advances it only after checking the request.
struct TPngReader {
    const uint8_t* Data;
    size_t Size;
    size_t Pos;
};

void PngRead(png_structp P, png_bytep Out, png_size_t N) {
    auto* r = static_cast<TPngReader*>(png_get_io_ptr(P));
    // Comparing with the remainder avoids a sum that could wrap. png_error does not return, so the
    // copy is not reached when data is short.
    if (N > r->Size - r->Pos) png_error(P, "PNG data is truncated");
    std::memcpy(Out, r->Data + r->Pos, N);
    r->Pos += N;
}

// The error pointer is the 256-byte message buffer handed over when the struct was created, so 200
// characters fit. libpng requires this callback not to return.
void PngError(png_structp P, png_const_charp Msg) {
    auto* text = static_cast<char*>(png_get_error_ptr(P));
    std::snprintf(text, 200, "PNG error: %s", Msg);
    png_longjmp(P, 1);
}
void PngWarning(png_structp, png_const_charp) {}

// Row pointers live in the caller's frame: a local of the frame that calls setjmp and is
// changed after it need not hold its value after the jump, and the vector would leak.
const char* PngDecodeRows(const uint8_t* Data, size_t Size, TArgbImage& Out, std::vector<png_bytep>& Rows) {
    static thread_local char message[256];
    // Cleared so that a text left by an earlier failure on this thread is not reported again.
    message[0] = 0;
    TPngReader reader{Data, Size, 0};
    png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, message, PngError, PngWarning);
    if (!p) return "PNG error: out of memory";
    png_infop info = png_create_info_struct(p);
    if (!info) {
        png_destroy_read_struct(&p, nullptr, nullptr);
        return "PNG error: out of memory";
    }
    if (setjmp(png_jmpbuf(p))) {
        png_destroy_read_struct(&p, &info, nullptr);
        return message[0] ? message : "PNG image is not valid";
    }
    png_set_read_fn(p, &reader, PngRead);
    // Makes png_read_info reject an image with a side over 1048576 before any sizes are used here.
    png_set_user_limits(p, 1 << 20, 1 << 20);
    png_read_info(p, info);
    png_uint_32 w = png_get_image_width(p, info), h = png_get_image_height(p, info);
    int color = png_get_color_type(p, info), depth = png_get_bit_depth(p, info);
    // The inflated size: each row rounded up to whole bytes, plus one filter byte per row. Four
    // rows of ten 1-bit pixels need 2 * 4 + 4 = 12 bytes.
    int64_t raw = (int64_t(w) * png_get_channels(p, info) * depth + 7) / 8 * int64_t(h) + h;
    // Deflate expands at most about 1032 times.
    if (int64_t(w) * h > kMaxPixels || raw > int64_t(Size) * 1100 + (int64_t(1) << 16)) {
        png_destroy_read_struct(&p, &info, nullptr);
        return "PNG image is too large for its data";
    }
    // Read from the file's own format, because after the conversions below each pixel has a fourth
    // byte whether or not the file had transparency.
    Out.HasAlpha = (color & PNG_COLOR_MASK_ALPHA) || png_get_valid(p, info, PNG_INFO_tRNS);
    if (color == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(p);
    if (color == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(p);
    if (png_get_valid(p, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(p);
    if (depth == 16) png_set_strip_16(p);
    if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(p);
    // The steps above leave 8-bit RGB or RGBA. Filler is added only where alpha is missing, so
    // each pixel ends up four bytes wide, matches one uint32_t and is opaque by default.
    png_set_filler(p, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(p);  // little-endian 0xAARRGGBB words are B, G, R, A in memory
    png_set_interlace_handling(p);
    // Must follow all the conversion requests and precede the first row, as it fixes the output
    // row layout.
    png_read_update_info(p, info);
    Out.Width = int(w);
    Out.Height = int(h);
    Out.Pixels.assign(size_t(w) * size_t(h), 0);
    Rows.resize(h);
    // The pointers lead into Pixels, so that vector must not be resized until the image is read.
    for (png_uint_32 y = 0; y < h; ++y) Rows[y] = reinterpret_cast<png_bytep>(&Out.Pixels[size_t(y) * w]);
    png_read_image(p, Rows.data());
    // Reads through to the closing chunk, so a file cut off after its pixel data is still
    // rejected.
    png_read_end(p, nullptr);
    png_destroy_read_struct(&p, &info, nullptr);
    return nullptr;
}

const char* PngDecode(const uint8_t* Data, size_t Size, TArgbImage& Out) {
    std::vector<png_bytep> rows;
    return PngDecodeRows(Data, Size, Out, rows);
}

void PngWrite(png_structp P, png_bytep In, png_size_t N) {
    auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(P));
    v->insert(v->end(), In, In + N);
}
// Empty but needed: given a null flush function, libpng falls back to one that treats the I/O
// pointer as a FILE, and here it is a vector.
void PngFlush(png_structp) {}

const char* PngEncode(const TArgbImage& Img, std::vector<uint8_t>& Out) {
    static thread_local char message[256];
    message[0] = 0;
    png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, message, PngError, PngWarning);
    if (!p) return "PNG error: out of memory";
    png_infop info = png_create_info_struct(p);
    // A failed info struct and a later jump share one cleanup; in the first case the message is
    // empty and the general text is returned.
    if (!info || setjmp(png_jmpbuf(p))) {
        png_destroy_write_struct(&p, &info);
        return message[0] ? message : "PNG error";
    }
    png_set_write_fn(p, &Out, PngWrite, PngFlush);
    png_set_IHDR(p, info, png_uint_32(Img.Width), png_uint_32(Img.Height), 8,
                 Img.HasAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(p, info);
    // These calls describe the layout of the rows in memory, not of the file, and belong after the
    // header is written. Without alpha, the filler setting makes libpng drop the fourth byte of
    // each pixel.
    png_set_bgr(p);
    if (!Img.HasAlpha) png_set_filler(p, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < Img.Height; ++y)
        png_write_row(p, reinterpret_cast<png_const_bytep>(&Img.Pixels[size_t(y) * size_t(Img.Width)]));
    png_write_end(p, info);
    png_destroy_write_struct(&p, &info);
    return nullptr;
}

}  // namespace

TArgbImage DecodePng(const uint8_t* Data, size_t Size) {
    if (!IsPngData(Data, Size)) Bad("PNG image is not valid");
    TArgbImage img;
    if (const char* e = PngDecode(Data, Size, img)) Bad(e);
    return img;
}

std::vector<uint8_t> EncodePng(const TArgbImage& Image) {
    // PngEncode takes row addresses straight from Pixels, so the vector must cover the full width
    // times height.
    if (Image.Width <= 0 || Image.Height <= 0 || Image.Pixels.size() < size_t(Image.Width) * size_t(Image.Height))
        throw EInvalidGraphicOperation("Cannot encode an empty PNG image");
    std::vector<uint8_t> out;
    if (const char* e = PngEncode(Image, out)) throw EInvalidGraphicOperation(e);
    return out;
}

// --- ICO --------------------------------------------------------------------------------

namespace {

// Y counts from the top while rows are stored from the bottom, so in a 32-row image Y = 0 reads
// row 31. An index beyond the colour table gives opaque black.
uint32_t DibPixel(const TDib& D, int X, int Y /* top-down */) {
    int h = D.Height();
    const uint8_t* row = D.Bits.data() + size_t(h - 1 - Y) * size_t(D.Stride());
    auto pal = [&](unsigned i) -> uint32_t {
        if (i >= D.Colors.size()) return 0xFF000000;
        const RGBQUAD& q = D.Colors[i];
        return 0xFF000000u | (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
    };
    switch (D.Header.biBitCount) {
        // The leftmost pixel is the highest bit: X = 10 reads byte 1 shifted right by 5.
        case 1: return pal((row[X >> 3] >> (7 - (X & 7))) & 1);
        case 4: return pal((row[X >> 1] >> ((X & 1) ? 0 : 4)) & 15);
        case 8: return pal(row[X]);
        case 16: {
            uint32_t v = U16(row + 2 * X);
            uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
            // Five bits are stretched to eight so that 31 becomes 255; 16 becomes 131.
            return 0xFF000000u | ((r * 255 / 31) << 16) | ((g * 255 / 31) << 8) | (b * 255 / 31);
        }
        case 24: return 0xFF000000u | (uint32_t(row[3 * X + 2]) << 16) | (uint32_t(row[3 * X + 1]) << 8) | row[3 * X];
        default: return U32(row + 4 * X);  // keeps the fourth byte: icons store alpha there
    }
}

}  // namespace

TArgbImage DecodeIco(const uint8_t* Data, size_t Size) {
    if (!IsIcoData(Data, Size)) Bad("Icon image is not valid");
    int count = U16(Data + 4);
    if (size_t(6) + size_t(count) * 16 > Size) Bad("Icon data is truncated");
    int best = -1;
    int64_t bestArea = -1;
    int bestBpp = -1;
    for (int i = 0; i < count; ++i) {
        const uint8_t* e = Data + 6 + 16 * i;
        // A side is stored in one byte, where 0 stands for 256.
        int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256, bpp = U16(e + 6);
        int64_t area = int64_t(w) * h;
        // The largest area wins, then the greater depth, and the first entry on a full tie. Among
        // 32x32 at 32 bits, 48x48 at 4 and 48x48 at 32, the last is chosen. IsIcoData has required
        // at least one entry, so best is set.
        if (area > bestArea || (area == bestArea && bpp > bestBpp)) {
            best = i;
            bestArea = area;
            bestBpp = bpp;
        }
    }
    const uint8_t* e = Data + 6 + 16 * best;
    uint32_t size = U32(e + 8), off = U32(e + 12);
    // The offset is tested first so that the subtraction cannot wrap.
    if (off > Size || size > Size - off || size < 12) Bad("Icon data is truncated");
    const uint8_t* p = Data + off;
    if (IsPngData(p, size)) return DecodePng(p, size);
    if (size < 40) Bad("Icon image is not valid");
    // A DIB whose height counts the colour image and the AND mask below it.
    std::vector<uint8_t> hdr(p, p + size);
    int32_t fullH = I32(hdr.data() + 8);
    if (fullH <= 0 || (fullH & 1)) Bad("Icon image is not valid");
    // A 32-row icon states 64. Halving it makes the DIB decoder stop after the colour image, so
    // used then marks the start of the mask.
    int32_t h = fullH / 2;
    std::memcpy(hdr.data() + 8, &h, 4);
    std::memset(hdr.data() + 20, 0, 4);  // biSizeImage counts both parts; recompute
    size_t used = 0;
    TDib d = DecodeDibBody(hdr.data(), hdr.size(), -1, &used);
    TArgbImage img;
    img.Width = d.Width();
    img.Height = d.Height();
    img.Pixels.resize(size_t(img.Width) * size_t(img.Height));
    // One bit per pixel, padded to four bytes: a width of 48 gives 8 bytes per row.
    size_t maskStride = size_t((img.Width + 31) / 32) * 4;
    // If the mask is absent or cut short, no pixel is taken as masked out.
    bool haveMask = used + maskStride * size_t(img.Height) <= hdr.size();
    bool alpha = false;
    for (int y = 0; y < img.Height; ++y)
        for (int x = 0; x < img.Width; ++x) {
            uint32_t px = DibPixel(d, x, y);
            // One non-zero fourth byte shows that the image carries real alpha. If all are zero
            // the channel is unused and the mask decides, which is known only after the whole
            // image is scanned; hence the second pass.
            if (d.Header.biBitCount == 32 && (px >> 24)) alpha = true;
            img.Pixels[size_t(y) * size_t(img.Width) + size_t(x)] = px;
        }
    for (int y = 0; y < img.Height; ++y)
        for (int x = 0; x < img.Width; ++x) {
            uint32_t& px = img.Pixels[size_t(y) * size_t(img.Width) + size_t(x)];
            if (d.Header.biBitCount == 32 && alpha) continue;
            bool transparent = false;
            if (haveMask) {
                const uint8_t* mrow = hdr.data() + used + size_t(img.Height - 1 - y) * maskStride;
                transparent = (mrow[x >> 3] >> (7 - (x & 7))) & 1;
            }
            px = transparent ? 0 : (px | 0xFF000000u);
        }
    img.HasAlpha = true;
    return img;
}

// --- Signatures -------------------------------------------------------------------------

bool IsBmpData(const uint8_t* D, size_t N) { return D && N >= 18 && D[0] == 'B' && D[1] == 'M'; }
// The start marker followed by the first byte of the next marker.
bool IsJpegData(const uint8_t* D, size_t N) { return D && N >= 3 && D[0] == 0xFF && D[1] == 0xD8 && D[2] == 0xFF; }
bool IsPngData(const uint8_t* D, size_t N) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return D && N >= 8 && std::memcmp(D, sig, 8) == 0;
}
// "GIF" in any case; the version is the reader's business.
bool IsGifData(const uint8_t* D, size_t N) {
    return D && N > 6 && (D[0] | 0x20) == 'g' && (D[1] | 0x20) == 'i' && (D[2] | 0x20) == 'f';
}
// The first record must have type 1, and the bytes at offset 40 must spell a space and EMF.
bool IsEmfData(const uint8_t* D, size_t N) { return D && N >= 44 && U32(D) == 1 && U32(D + 40) == 0x464D4520; }
bool IsWmfData(const uint8_t* D, size_t N) {
    if (!D || N < 18) return false;
    if (U32(D) == 0x9AC6CDD7) return true;  // placeable header
    // Without a placeable header, the plain one must have type 1 or 2, a length of 9 words (the 18
    // bytes required above) and one of two versions.
    return (U16(D) == 1 || U16(D) == 2) && U16(D + 2) == 9 && (U16(D + 4) == 0x300 || U16(D + 4) == 0x100);
}
// 22 bytes are the 6-byte directory header and one 16-byte entry. A cursor file has type 2 and is
// not accepted.
bool IsIcoData(const uint8_t* D, size_t N) { return D && N >= 22 && U16(D) == 0 && U16(D + 2) == 1 && U16(D + 4) > 0; }

}  // namespace tarvex
