// LZW coding of frame data: the sub-block writer, the encoders (true LZW with a hash
// table, and a run-length coder whose output any LZW decoder reads) and the decoder.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "GIFTypes.h"

namespace tarvex {

// Writes bytes as data sub-blocks of up to 255 bytes. The last, shorter block goes out on
// Flush, whose failure raises like any write; bytes never flushed are dropped when the writer
// goes, so a frame cut short by an error leaves no block that looks finished.
class TGIFWriter {
public:
    explicit TGIFWriter(TStream* Stream) : FStream(Stream) {}
    TGIFWriter(const TGIFWriter&) = delete;
    TGIFWriter& operator=(const TGIFWriter&) = delete;
    void Write(const void* Buffer, int Count);
    void WriteByte(uint8_t Value) {
        FBuffer[size_t(FBufferCount++)] = Value;
        if (FBufferCount == 256) Flush();
    }
    // Writes the bytes held as one sub-block; nothing when none are held.
    void Flush();

private:
    TStream* FStream;
    uint8_t FBuffer[256] = {};
    int FBufferCount = 1;   // byte 0 is the length
};

// Open addressing over 8009 slots: key in the high 20 bits, code in the low 12.
class THashTable {
public:
    THashTable() { Clear(); }
    void Clear();
    void Insert(uint32_t Key, int Code);
    int Lookup(uint32_t Key) const;   // -1 when absent
    static int HashKey(uint32_t Key) { return int(((Key >> 4) ^ Key) % 8009u); }
    static int NextHashKey(int H) {
        const int step = H == 0 ? 1 : 8009 - H;
        H -= step;
        return H < 0 ? H + 8009 : H;
    }

private:
    uint32_t FTable[8009];
};

class TGIFEncoder {
public:
    virtual ~TGIFEncoder() = default;
    // Writes the code size byte, the sub-blocks and (after a normal end) the terminator.
    void Compress(TStream* AStream, int ABitsPerPixel, int AWidth, int AHeight, bool AInterlace,
                  const uint8_t* AData, int AMaxColor);
    TGIFWarning OnWarning;

protected:
    virtual void Output(int Value);
    virtual void DoCompress() = 0;
    bool BumpPixel();
    static int MaxCodeOf(int Bits) { return (1 << Bits) - 1; }

    int MaxColor = 0;
    int BitsPerPixel = 0;
    int Width = 0, Height = 0;
    bool Interlace = false;
    const uint8_t* Data = nullptr;
    TGIFWriter* GIFStream = nullptr;
    uint64_t OutputBucket = 0;
    int OutputBits = 0;
    bool ClearFlag = false;
    int BitsPerCode = 0, InitialBitsPerCode = 0;
    int MaxCode = 0, ClearCode = 0, EOFCode = 0, BaseCode = 0;
    const uint8_t* Pixel = nullptr;
    int cX = 0, Y = 0, Pass = 0;
};

class TLZWEncoder : public TGIFEncoder {
protected:
    void Output(int Value) override;
    void DoCompress() override;

private:
    void Clear();
    int FreeEntry = 0;
    std::unique_ptr<THashTable> HashTable;
};

class TRLEEncoder : public TGIFEncoder {
public:
    static int RunCodeCost(int Count, int N);
    static int IntegerSqrt(int X);

protected:
    void DoCompress() override;

private:
    void Clear();
    void EmitPlainCode(int Code);
    void EmitRun(int Count);
    void EmitRunAfterClear(int Count);
    void EmitRunClearOrRepeat(int Count);
    void EmitRunWithTable(int Count);
    void RestoreClearLimit();
    int MaxCodes = 0, OutBumpInit = 0, OutClearInit = 0, Prefix = -1, RunLengthTableMax = 0,
        RunLengthTablePixel = 0, OutCount = 0, OutClear = 0, OutBump = 0;
};

// What decoding one frame's data met.
enum TLZWResult : uint8_t {
    lzwComplete,     // every pixel came
    lzwEndCode,      // the end code came before the last pixel
    lzwTooFewBits,   // the data ended before the end code
    lzwBadCode       // a code that the table cannot have
};

// Decodes LZW data (the sub-blocks' bytes run together) into Pixels, in the order the
// codes give them; answers how it ended and the count of pixels written.
TLZWResult LZWDecode(const uint8_t* Data, size_t Size, int CodeSize, uint8_t* Pixels, size_t PixelCount,
                     size_t& Written);

}  // namespace tarvex
