// Helpers of the GIF tests: bytes in and out of pictures, warnings heard, and GIF data
// built by hand from the format's layouts.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "gif/GIFImage.h"

namespace tarvex::testing {

using Bytes = std::vector<uint8_t>;

inline Bytes SaveBytes(TGIFImage& Image) {
    TMemoryStream ms;
    Image.SaveToStream(&ms);
    const auto* p = static_cast<const uint8_t*>(ms.Memory());
    return Bytes(p, p + ms.GetSize());
}

inline void LoadBytes(TGIFImage& Image, const Bytes& Data) {
    TMemoryStream ms;
    if (!Data.empty()) ms.Write(Data.data(), Integer(Data.size()));
    ms.SetPosition(0);
    Image.LoadFromStream(&ms);
}

// The warnings a picture reports, by message.
struct TWarnings {
    explicit TWarnings(TGIFImage& Image) {
        Image.OnWarning = [this](TObject*, TGIFSeverity Severity, const AnsiString& Message) {
            Messages.push_back(Message);
            Severities.push_back(Severity);
        };
    }
    bool Has(const char* Message) const {
        for (const auto& m : Messages)
            if (m == Message) return true;
        return false;
    }
    std::vector<AnsiString> Messages;
    std::vector<TGIFSeverity> Severities;
};

// LZW codes packed least significant bit first.
class TCodeWriter {
public:
    void Put(int Code, int Width) {
        FAcc |= uint64_t(Code) << FBits;
        FBits += Width;
        while (FBits >= 8) {
            FOut.push_back(uint8_t(FAcc));
            FAcc >>= 8;
            FBits -= 8;
        }
    }
    Bytes Finish() {
        if (FBits > 0) FOut.push_back(uint8_t(FAcc));
        FAcc = 0;
        FBits = 0;
        return FOut;
    }

private:
    Bytes FOut;
    uint64_t FAcc = 0;
    int FBits = 0;
};

// Data cut into sub-blocks of at most 255 bytes, with the terminator.
inline Bytes SubBlocks(const Bytes& Data, bool Terminate = true) {
    Bytes out;
    for (size_t i = 0; i < Data.size(); i += 255) {
        const size_t n = std::min<size_t>(255, Data.size() - i);
        out.push_back(uint8_t(n));
        out.insert(out.end(), Data.begin() + std::ptrdiff_t(i), Data.begin() + std::ptrdiff_t(i + n));
    }
    if (Terminate) out.push_back(0);
    return out;
}

inline void Append(Bytes& To, const Bytes& From) { To.insert(To.end(), From.begin(), From.end()); }
inline void Append(Bytes& To, std::initializer_list<uint8_t> From) { To.insert(To.end(), From); }
inline void PutWord(Bytes& To, int V) {
    To.push_back(uint8_t(V));
    To.push_back(uint8_t(V >> 8));
}

// "GIF89a", a logical screen and a global table of Colors entries (a power of two, or 0).
inline Bytes GifHeader(int Width, int Height, const std::vector<uint32_t>& Colors, const char* Version = "89a") {
    Bytes b = {'G', 'I', 'F', uint8_t(Version[0]), uint8_t(Version[1]), uint8_t(Version[2])};
    PutWord(b, Width);
    PutWord(b, Height);
    int code = 0;
    while ((2 << code) < int(Colors.size())) ++code;
    b.push_back(Colors.empty() ? 0 : uint8_t(0x80 | code << 4 | code));
    b.push_back(0);
    b.push_back(0);
    for (uint32_t c : Colors) Append(b, {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    return b;
}

// An image descriptor without a local table, its code size and data.
inline Bytes GifFrame(int Left, int Top, int Width, int Height, int CodeSize, const Bytes& Lzw,
                      bool Interlaced = false) {
    Bytes b = {0x2C};
    PutWord(b, Left);
    PutWord(b, Top);
    PutWord(b, Width);
    PutWord(b, Height);
    b.push_back(Interlaced ? 0x40 : 0);
    b.push_back(uint8_t(CodeSize));
    Append(b, SubBlocks(Lzw));
    return b;
}

// A 1 x 1 frame at (Left, Top) of code size 2 holding colour Index: a clear code, the index
// and the end code.
inline Bytes OnePixelFrame(int Index, int Left = 0, int Top = 0) {
    TCodeWriter w;
    w.Put(4, 3);
    w.Put(Index, 3);
    w.Put(5, 3);
    return GifFrame(Left, Top, 1, 1, 2, w.Finish());
}

inline std::vector<uint32_t> GreyRamp(int N) {
    std::vector<uint32_t> c;
    for (int i = 0; i < N; ++i) {
        const uint32_t v = uint32_t(i * 255 / std::max(1, N - 1));
        c.push_back(v << 16 | v << 8 | v);
    }
    return c;
}

// Full-screen frames of one colour each, 10/100 s apart, without a loop block.
inline std::unique_ptr<TGIFImage> ColourAnimation(const std::vector<TColor>& Colors, int Size = 8) {
    auto img = std::make_unique<TGIFImage>();
    for (TColor c : Colors) img->GetColorMap()->Add(c);
    for (size_t i = 0; i < Colors.size(); ++i) {
        auto f = std::make_unique<TGIFSubImage>(img.get());
        f->SetWidth(Size);
        f->SetHeight(Size);
        std::fill(f->GetData(), f->GetData() + f->GetDataSize(), uint8_t(i));
        auto g = std::make_unique<TGIFGraphicControlExtension>(f.get());
        g->SetDelay(10);
        f->GetExtensions()->Add(std::move(g));
        img->Add(std::move(f));
    }
    return img;
}

}  // namespace tarvex::testing
