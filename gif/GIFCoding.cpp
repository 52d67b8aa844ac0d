// LZW and run-length coding of frame data, and the frame's reading and writing of it.
#include "GIFCoding.h"

#include <algorithm>
#include <cstring>

#include "GIFImage.h"
#include "../platform/rtl/Restore.h"

namespace tarvex {

// --- Sub-block writer -------------------------------------------------------------------------------

void TGIFWriter::Write(const void* Buffer, int Count) {
    const auto* p = static_cast<const uint8_t*>(Buffer);
    while (Count > 0) {
        // FBufferCount includes the length byte, so an empty buffer has room for 255 bytes.
        // Writing 300 bytes into an empty buffer sends one full block and leaves 45 bytes held,
        // with FBufferCount at 46.
        const int n = std::min(Count, 256 - FBufferCount);
        std::memcpy(FBuffer + FBufferCount, p, size_t(n));
        FBufferCount += n;
        p += n;
        Count -= n;
        if (FBufferCount == 256) Flush();
    }
}

void TGIFWriter::Flush() {
    // A sub-block of length zero would tell a reader that the frame's data ends here, so an empty
    // buffer must write nothing.
    if (FBufferCount == 1) return;
    FBuffer[0] = uint8_t(FBufferCount - 1);
    const int n = FBufferCount;
    // The buffer is marked empty before the write, so a write that raises does not leave the same
    // bytes to go out again.
    FBufferCount = 1;
    FStream->WriteBuffer(FBuffer, n);
}

// --- Hash table -------------------------------------------------------------------------------------

void THashTable::Clear() { std::memset(FTable, 0xFF, sizeof FTable); }

// Key may have at most 20 bits, as it is shifted up by 12. Nothing checks for a key already
// present: TLZWEncoder inserts one only after Lookup has answered -1. On a collision NextHashKey
// in effect doubles the slot number modulo 8009 (5 goes to 10, 0 to 8008), and Lookup must walk
// the same slots.
void THashTable::Insert(uint32_t Key, int Code) {
    int h = HashKey(Key);
    while (FTable[h] != 0xFFFFFFFFu) h = NextHashKey(h);
    // An entry must not equal the free mark 0xFFFFFFFF. The encoder's codes stop at 4094, so the
    // low 12 bits are not all ones.
    FTable[h] = (Key << 12) | uint32_t(Code & 0xFFF);
}

int THashTable::Lookup(uint32_t Key) const {
    const uint32_t k = Key << 12;
    int h = HashKey(Key);
    for (;;) {
        const uint32_t e = FTable[h];
        // Entries go away only all together, in Clear, so a free slot on the probe path proves
        // that the key is absent.
        if (e == 0xFFFFFFFFu) return -1;
        if ((e & 0xFFFFF000u) == k) return int(e & 0xFFF);
        h = NextHashKey(h);
    }
}

// --- Encoders ---------------------------------------------------------------------------------------

void TGIFEncoder::Compress(TStream* AStream, int ABitsPerPixel, int AWidth, int AHeight, bool AInterlace,
                           const uint8_t* AData, int AMaxColor) {
    MaxColor = AMaxColor;
    Width = AWidth;
    Height = AHeight;
    Interlace = AInterlace;
    Data = AData;
    // The format's smallest code size is 2, so 1-bit pixels are coded like 2-bit ones: codes start
    // 3 bits wide, ClearCode is 4, EOFCode 5 and BaseCode 6.
    BitsPerPixel = std::max(2, ABitsPerPixel);
    InitialBitsPerCode = BitsPerPixel + 1;
    WriteStreamByte(AStream, uint8_t(BitsPerPixel));
    BitsPerCode = InitialBitsPerCode;
    MaxCode = MaxCodeOf(BitsPerCode);
    ClearCode = 1 << BitsPerPixel;
    EOFCode = ClearCode + 1;
    BaseCode = EOFCode + 1;
    OutputBucket = 0;
    OutputBits = 0;
    Pixel = Data;
    // cX counts the pixels left before BumpPixel needs another row. A plain frame already lies in
    // coding order and counts as one long row; an interlaced one is counted row by row.
    cX = Interlace ? Width : Width * Height;
    Y = 0;
    Pass = 0;
    {
        // Output writes through GIFStream, so that pointer must stand on this writer before
        // DoCompress starts and must not be used after the block ends.
        TGIFWriter writer(AStream);
        TRestore<TGIFWriter*> stream(GIFStream, &writer);
        // DoCompress reads its first pixel at once, so a frame without pixels skips it and
        // consists of the end code alone.
        if (Data && Width >= 1 && Height >= 1) DoCompress();
        Output(EOFCode);
        writer.Flush();
    }
    // Like the code size byte, this zero bypasses the writer because it belongs to no sub-block;
    // the writer must therefore be flushed before it.
    WriteStreamByte(AStream, 0);
}

// Packs codes from the lowest bit up. With 3-bit codes 4, 1 and 5 the bucket grows to 4, 12 and
// 332 (0x14C); at 9 bits the byte 0x4C goes out and one bit stays for the next code.
void TGIFEncoder::Output(int Value) {
    OutputBucket |= uint64_t(uint32_t(Value)) << OutputBits;
    OutputBits += BitsPerCode;
    while (OutputBits >= 8) {
        GIFStream->WriteByte(uint8_t(OutputBucket));
        OutputBucket >>= 8;
        OutputBits -= 8;
    }
    // No code follows the end code, so the bits left over go out now, padded with zeros above
    // them.
    if (Value == EOFCode && OutputBits > 0) {
        GIFStream->WriteByte(uint8_t(OutputBucket));
        OutputBucket = 0;
        OutputBits = 0;
    }
}

// Moves Pixel on in coding order, or answers false and leaves it on the last pixel. The caller has
// already used the current pixel, so the count drops first.
bool TGIFEncoder::BumpPixel() {
    --cX;
    if (cX > 0) {
        ++Pixel;
        return true;
    }
    if (!Interlace) return false;
    static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    cX = Width;
    Y += step[Pass];
    // A loop, because a low picture has empty passes. With Height 3, row 0 is followed by Y 8 and
    // 4, both outside, then by row 2; Y 6 then leads to row 1, after which the passes run out.
    while (Y >= Height) {
        if (++Pass > 3) return false;
        Y = start[Pass];
    }
    Pixel = Data + size_t(Y) * size_t(Width);
    return true;
}

void TLZWEncoder::Output(int Value) {
    TGIFEncoder::Output(Value);
    // The width changes after the code is written, in step with the decoder, whose table lags one
    // entry behind. From 3-bit codes and FreeEntry 6, the third code after a clear goes out with
    // FreeEntry 8, still in 3 bits, and the fourth takes 4.
    if (FreeEntry > MaxCode || ClearFlag) {
        if (ClearFlag) {
            BitsPerCode = InitialBitsPerCode;
            MaxCode = MaxCodeOf(BitsPerCode);
            ClearFlag = false;
        } else {
            ++BitsPerCode;
            // FreeEntry stays at or below 4095, so a limit of 4096 keeps the width from growing to
            // 13 bits.
            MaxCode = BitsPerCode == 12 ? 4096 : MaxCodeOf(BitsPerCode);
        }
    }
}

void TLZWEncoder::Clear() {
    ClearFlag = true;
    // The clear code itself goes out in the old width; ClearFlag makes Output return to the
    // initial width right after it.
    Output(ClearCode);
    HashTable->Clear();
    FreeEntry = ClearCode + 2;
}

void TLZWEncoder::DoCompress() {
    HashTable = std::make_unique<THashTable>();
    Clear();
    int prefix = *Pixel;
    if (prefix >= MaxColor) RaiseGIFError(sInvalidColor);
    while (BumpPixel()) {
        const int c = *Pixel;
        if (c >= MaxColor) RaiseGIFError(sInvalidColor);
        // A prefix code takes up to 12 bits and a pixel 8, which fills the 20 bits the hash table
        // allows.
        const uint32_t key = (uint32_t(prefix) << 8) | uint32_t(c);
        const int code = HashTable->Lookup(key);
        if (code >= 0) {
            prefix = code;
            continue;
        }
        Output(prefix);
        prefix = c;
        // When FreeEntry reaches 4095 the new string is not stored; the table starts again, and c,
        // already the new prefix, becomes the first string after the clear.
        if (FreeEntry < 4095) {
            HashTable->Insert(key, FreeEntry);
            ++FreeEntry;
        } else {
            Clear();
        }
    }
    // The string matched last is still unwritten when the pixels run out. Compress adds the end
    // code.
    Output(prefix);
    HashTable.reset();
}

int TRLEEncoder::IntegerSqrt(int X) {
    // Zero has to leave here: the iteration would take r down to 0 and then divide by it.
    if (X < 2) return X;
    int r = 1;
    for (int t = X / 4; t > 0; t /= 4) r *= 2;
    for (;;) {
        const int v = (X / r + r) / 2;
        // Integer division can make the iteration swing between two neighbours, so r + 1 ends it
        // as well as r.
        if (v == r || v == r + 1) return r;
        r = v;
    }
}

// Counts the codes for a run that starts on an empty table, where successive codes cover 1, 2, 3
// and more pixels, with at most N codes per table. A run of 10 costs 4 codes (1+2+3+4), a run of
// 11 costs 5.
int TRLEEncoder::RunCodeCost(int Count, int N) {
    int cost = 0;
    const int per = N * (N + 1) / 2;
    while (Count >= per) {
        cost += N;
        Count -= per;
    }
    if (Count > 0) {
        // The root is just a first guess; the two loops move k to the smallest value whose
        // k(k+1)/2 reaches Count.
        int k = IntegerSqrt(Count);
        while (k * (k + 1) >= 2 * Count) --k;
        while (k * (k + 1) < 2 * Count) ++k;
        cost += k;
    }
    return cost;
}

void TRLEEncoder::Clear() {
    OutBump = OutBumpInit;
    OutClear = OutClearInit;
    OutCount = 0;
    RunLengthTableMax = 0;
    ClearFlag = true;
    // This class uses the base Output, which does not touch the width, so it is reset by hand,
    // after the clear code has gone out in the old one.
    Output(ClearCode);
    BitsPerCode = InitialBitsPerCode;
}

void TRLEEncoder::EmitPlainCode(int Code) {
    ClearFlag = false;
    Output(Code);
    ++OutCount;
    // Counts codes instead of table entries to widen when the decoder does. For 8-bit pixels the
    // decoder's next free code is 257 + OutCount, so 10 bits begin after 255 codes, 11 after 767
    // and 12 after 1791.
    if (OutCount >= OutBump) {
        ++BitsPerCode;
        OutBump += 1 << (BitsPerCode - 1);
    }
    if (OutCount >= OutClear) Clear();
}

// Ends the longer table life granted to a run. If the run went past the usual limit, the table is
// cleared at once.
void TRLEEncoder::RestoreClearLimit() {
    OutClear = OutClearInit;
    if (OutCount >= OutClear) Clear();
}

// Needs an empty table. After the literal pixel, code BaseCode + n - 2 stands for n pixels of the
// run, each code being the entry the decoder is just about to make. A run of 8 goes out as 1, 2, 3
// and, for the rest, the 2-pixel code again.
void TRLEEncoder::EmitRunAfterClear(int Count) {
    OutClear = MaxCodes;
    RunLengthTablePixel = Prefix;
    int n = 1;
    while (Count > 0) {
        if (n == 1) {
            RunLengthTableMax = 1;
            EmitPlainCode(Prefix);
            Count -= 1;
        } else if (Count >= n) {
            RunLengthTableMax = n;
            EmitPlainCode(BaseCode + n - 2);
            Count -= n;
        } else if (Count == 1) {
            ++RunLengthTableMax;
            EmitPlainCode(Prefix);
            Count = 0;
        } else {
            // The shorter last code still makes the decoder add an entry one pixel longer than the
            // string before it, so the table's maximum grows.
            ++RunLengthTableMax;
            EmitPlainCode(BaseCode + Count - 2);
            Count = 0;
        }
        // OutCount is 0 when EmitPlainCode has just cleared the full table; the run then starts
        // over from a literal.
        n = OutCount == 0 ? 1 : n + 1;
    }
    RestoreClearLimit();
}

void TRLEEncoder::EmitRunClearOrRepeat(int Count) {
    // Compares a clear plus a fresh run table with plain repeats: a run of 4 costs 4 codes either
    // way and stays plain, a run of 5 costs 4 instead of 5 and clears.
    if (1 + RunCodeCost(Count, MaxCodes) < Count) {
        Clear();
        EmitRunAfterClear(Count);
        return;
    }
    for (int i = 0; i < Count; ++i) EmitPlainCode(Prefix);
}

// Reuses the strings of an earlier run of this pixel. With a table maximum of 4, a run of 10 takes
// two 4-pixel codes and one 2-pixel code, against 5 codes with a clear.
void TRLEEncoder::EmitRunWithTable(int Count) {
    int repeats = Count / RunLengthTableMax;
    int left = Count % RunLengthTableMax;
    int extra = left > 0 ? 1 : 0;
    // The table fills before the run ends, so the estimate takes the repeats that still fit, then
    // a clear and a new table for what is left.
    if (OutCount + repeats + extra > MaxCodes) {
        repeats = MaxCodes - OutCount;
        left = Count - repeats * RunLengthTableMax;
        extra = 1 + RunCodeCost(left, MaxCodes);
    }
    if (1 + RunCodeCost(Count, MaxCodes) < repeats + extra) {
        Clear();
        EmitRunAfterClear(Count);
        return;
    }
    OutClear = MaxCodes;
    for (int i = 0; i < repeats; ++i) EmitPlainCode(BaseCode + RunLengthTableMax - 2);
    if (left > 0) {
        // The last repeat may have filled and cleared the table, and the run codes then no longer
        // exist.
        if (ClearFlag) EmitRunAfterClear(left);
        else if (left == 1) EmitPlainCode(Prefix);
        else EmitPlainCode(BaseCode + left - 2);
    }
    RestoreClearLimit();
}

void TRLEEncoder::EmitRun(int Count) {
    if (Count == 1) EmitPlainCode(Prefix);
    else if (ClearFlag) EmitRunAfterClear(Count);
    else if (RunLengthTableMax >= 2 && RunLengthTablePixel == Prefix) EmitRunWithTable(Count);
    else EmitRunClearOrRepeat(Count);
}

void TRLEEncoder::DoCompress() {
    // The limits must be set before Clear, which copies them. For 8-bit pixels the width would
    // grow after 255 codes, while plain pixels clear after 254 and so keep to 9 bits.
    OutBumpInit = ClearCode - 1;
    OutClearInit = BitsPerPixel <= 3 ? 9 : OutBumpInit - 1;
    // For 8-bit pixels this gives 3837 codes, which ends a table before the widening due at 3839
    // could ask for 13 bits.
    MaxCodes = MaxCodeOf(12) - BaseCode;
    Clear();
    int count = 0;
    Prefix = -1;
    for (;;) {
        const int c = *Pixel;
        if (c >= MaxColor) RaiseGIFError(sInvalidColor);
        if (count > 0 && c != Prefix) {
            EmitRun(count);
            count = 0;
        }
        if (c == Prefix) {
            ++count;
        } else {
            Prefix = c;
            count = 1;
        }
        if (!BumpPixel()) {
            EmitRun(count);
            return;
        }
    }
}

// --- Decoder ----------------------------------------------------------------------------------------

TLZWResult LZWDecode(const uint8_t* Data, size_t Size, int CodeSize, uint8_t* Out, size_t Total, size_t& Written) {
    // A string of the table is a run of pixels already written: every new entry is the
    // previous string and the first pixel of the next, which follow each other in the output.
    size_t pos[4096];
    uint32_t len[4096];
    // CodeSize must be from 0 to 11, so that the clear code and the first codes stay inside the
    // 4096-entry table.
    const int clear = 1 << CodeSize, eoi = clear + 1;
    int width = CodeSize + 1, limit = 2 * clear, next = clear + 2;
    int mask = (1 << width) - 1;
    bool fresh = true;   // no string since the last clear (data may start without one)
    size_t prevPos = 0, prevLen = 0;
    size_t p = 0, src = 0;
    uint64_t acc = 0;
    int nbits = 0;
    TLZWResult result = lzwComplete;
    while (p < Total) {
        if (nbits < width) {
            // Below 57 held bits another byte still fits into the 64-bit accumulator.
            while (nbits <= 56 && src < Size) {
                acc |= uint64_t(Data[src++]) << nbits;
                nbits += 8;
            }
            if (nbits < width) {
                result = lzwTooFewBits;
                break;
            }
        }
        const int code = int(acc & uint64_t(mask));
        acc >>= width;
        nbits -= width;
        if (code == clear) {
            width = CodeSize + 1;
            mask = (1 << width) - 1;
            limit = 2 * clear;
            next = clear + 2;
            fresh = true;
            continue;
        }
        if (code == eoi) {
            result = lzwEndCode;
            break;
        }
        size_t n;
        if (fresh) {
            // After a clear the table is empty, so the first code has to be a literal. It adds no
            // entry, as there is no previous string to extend.
            if (code > clear) {
                result = lzwBadCode;
                break;
            }
            Out[p] = uint8_t(code);
            prevPos = p;
            prevLen = 1;
            ++p;
            fresh = false;
            // Code size 1: the next free code (4) already needs the third bit.
            if (next >= limit) {
                limit *= 2;
                ++width;
                mask = (1 << width) - 1;
            }
            continue;
        }
        if (code > next) {
            result = lzwBadCode;
            break;
        }
        if (code < clear) {
            Out[p] = uint8_t(code);
            n = 1;
        } else if (code < next) {
            // The last string may reach past the picture and is cut there. The source ends at or
            // before p, so the copy does not overlap.
            n = std::min<size_t>(len[code], Total - p);
            std::memcpy(Out + p, Out + pos[code], n);
        } else {
            // The string not yet in the table: the previous one and its own first pixel.
            n = std::min<size_t>(prevLen + 1, Total - p);
            std::memcpy(Out + p, Out + prevPos, std::min(n, prevLen));
            if (n > prevLen) Out[p + prevLen] = Out[prevPos];
        }
        // The entry's extra pixel is Out[p], which follows the previous string and has just been
        // written. A full table takes no more entries until a clear.
        if (next <= 4095) {
            pos[next] = prevPos;
            len[next] = uint32_t(prevLen + 1);
            // With code size 8, codes widen to 10 bits when next reaches 512. At a limit of 4096
            // they stay 12 bits wide.
            if (++next >= limit && limit <= 4095) {
                limit *= 2;
                ++width;
                mask = (1 << width) - 1;
            }
        }
        prevPos = p;
        prevLen = n;
        p += n;
    }
    Written = p;
    return p >= Total ? lzwComplete : result;
}

// --- The frame's data -------------------------------------------------------------------------------

Int64 MostLZWPixels(Int64 DataBytes, int CodeSize) {
    // A code's string is at most one pixel longer than the longest before it, and no string
    // is longer than the table (4096): the table fills at codes of at least CodeSize + 1 bits
    // (one bit for the first of code size 0), and the codes after it are 12 bits wide.
    const Int64 bits = DataBytes * 8 + 1, width = std::max(2, CodeSize + 1);
    const Int64 growing = std::min<Int64>(bits / width, 4096);
    // 100 bytes at code size 8 give 801 bits, so 89 codes of 9 bits and at most 89 * 90 / 2 = 4005
    // pixels.
    return growing * (growing + 1) / 2 + (bits - growing * width) / 12 * 4096;
}

void TGIFSubImage::CheckLoadBudget(Int64 Pixels, Int64 DataBytes, int CodeSize) {
    if (Pixels <= MostLZWPixels(DataBytes, CodeSize)) return;
    // A frame cut short shows what came, within a budget for the whole picture.
    if (FGIFImage ? FGIFImage->GetImages()->TakeUnjustifiedPixels(Pixels) : Pixels <= GIFMaxUnjustifiedPixels) return;
    RaiseGIFError(sBadDimension);
}

void TGIFSubImage::Decompress(TStream* Stream) {
    const int codeSize = ReadStreamByte(Stream);
    std::vector<uint8_t> data;
    bool cut = codeSize < 0;
    if (!cut) {
        const Int64 size = Stream->GetSize();
        for (;;) {
            const int n = ReadStreamByte(Stream);
            // Zero is the terminator; a negative value means that the stream ended before it.
            if (n <= 0) {
                cut = n < 0;
                break;
            }
            const Int64 left = size - Stream->GetPosition();
            // A block that claims more than the stream still holds is read as far as it goes, and
            // its bytes are decoded too.
            const int take = int(std::min<Int64>(n, std::max<Int64>(0, left)));
            const size_t at = data.size();
            data.resize(at + size_t(take));
            Stream->ReadBuffer(data.data() + at, take);
            if (take < n) {
                cut = true;
                break;
            }
        }
    }
    FDataBytes = Int64(data.size());
    // Code sizes 0 and 9 to 11 are read as decoders read them (code size 0: clear code 1,
    // codes of one bit at first; above 8, a literal code is its pixel's low byte). From 12 on,
    // the first codes would be wider than any table.
    if (codeSize > 11) RaiseGIFError(sInvalidData);
    // Runs before NewImage, so that a huge size backed by little data is refused before its pixels
    // are allocated.
    CheckLoadBudget(Int64(GetWidth()) * GetHeight(), FDataBytes, codeSize);
    NewImage();
    // Pixels that the data does not reach keep this index, so a transparent frame stays
    // see-through there.
    const uint8_t fill = FTransparent && FGCE ? uint8_t(FGCE->GetTransparentColorIndex()) : 0;
    if (fill) std::fill(FData.begin(), FData.end(), fill);
    if (cut) Warning(gsWarning, sOutOfData);
    if (codeSize < 0 || FData.empty()) return;

    const int w = GetWidth(), h = GetHeight();
    size_t written = 0;
    TLZWResult r;
    if (!GetInterlaced()) {
        r = LZWDecode(data.data(), data.size(), codeSize, FData.data(), FData.size(), written);
    } else {
        // Rows come pass by pass: decode in that order, then put each row in its place.
        std::vector<uint8_t> rows(FData.size(), fill);
        r = LZWDecode(data.data(), data.size(), codeSize, rows.data(), rows.size(), written);
        static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        size_t from = 0;
        for (int pass = 0; pass < 4 && from < written; ++pass)
            for (int y = start[pass]; y < h && from < written; y += step[pass]) {
                const size_t n = std::min<size_t>(size_t(w), written - from);
                std::memcpy(FData.data() + size_t(y) * size_t(w), rows.data() + from, n);
                // Advances by a full row even after a partial one, which takes from to written or
                // beyond and ends both loops.
                from += size_t(w);
            }
    }
    // An end code before the last pixel passes without a warning, and data already reported as cut
    // is not reported twice.
    if (r == lzwBadCode) Warning(gsWarning, sInvalidData);
    else if (r == lzwTooFewBits && !cut) Warning(gsWarning, sDecodeTooFewBits);
}

namespace {

// The colour count and bits a frame is written with.
void WriteColors(const TGIFSubImage* Frame, int& MaxColor, int& Bits) {
    if (Frame->GetColorMap()->GetCount() > 0) {
        MaxColor = Frame->GetColorMap()->GetCount();
        Bits = Frame->GetColorMap()->GetBitsPerPixel();
    } else {
        Bits = Frame->GetImage() ? Frame->GetImage()->GetBitsPerPixel() : 8;
        MaxColor = 1 << Bits;
    }
}

}  // namespace

void TGIFSubImage::CheckPixels() const {
    int maxColor, bits;
    WriteColors(this, maxColor, bits);
    // A byte cannot reach 256, so a full palette needs no scan.
    if (maxColor >= 256) return;
    for (uint8_t p : FData)
        if (p >= maxColor) RaiseGIFError(sInvalidColor);
}

void TGIFSubImage::Compress(TStream* Stream) {
    int maxColor, bits;
    WriteColors(this, maxColor, bits);
    std::unique_ptr<TGIFEncoder> encoder;
    // A frame without an image has no compression setting and gets LZW.
    if (FGIFImage && FGIFImage->GetCompression() == gcRLE) encoder = std::make_unique<TRLEEncoder>();
    else encoder = std::make_unique<TLZWEncoder>();
    TGIFImage* image = FGIFImage;
    encoder->OnWarning = [image, this](TObject*, TGIFSeverity Severity, const AnsiString& Message) {
        NotifyWarning(image, this, Severity, Message);
    };
    encoder->Compress(Stream, bits, GetWidth(), GetHeight(), GetInterlaced(), GetData(), maxColor);
}

}  // namespace tarvex
