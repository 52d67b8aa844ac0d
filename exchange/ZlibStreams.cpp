#include "ZlibStreams.h"

#include <libdeflate.h>
#include <sched.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "../cells/LargeMemory.h"
#include "ChunkWorkers.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/KeptList.h"
#include "../platform/rtl/LargeBlock.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/Strings.h"

namespace tarvex {

WideString sTargetBufferTooSmall() { return u"ZLib error: target buffer may be too small"; }
WideString sInvalidStreamOp() { return u"Invalid stream operation"; }

namespace {

// What a result of zlib below 0 means, in zlib's words where it has some.
WideString ZlibMessage(int Code, const z_stream* Z) {
    const char* detail = Z && Z->msg ? Z->msg : nullptr;
    switch (Code) {
        case Z_BUF_ERROR: return u"The packed data ends early";
        case Z_DATA_ERROR:
            return detail ? u"The packed data is damaged (" + Utf8ToWide(detail) + u")" : u"The packed data is damaged";
        case Z_MEM_ERROR: return u"Not enough memory for zlib";
        case Z_VERSION_ERROR: return u"The zlib library is of another version";
        default: return u"zlib error " + IntToStr(Code) + (detail ? u" (" + Utf8ToWide(detail) + u")" : WideString());
    }
}

int Check(int Code, const z_stream* Z = nullptr) {
    if (Code < 0) throw ECompressionError(ZlibMessage(Code, Z));
    return Code;
}

int DCheck(int Code, const z_stream* Z = nullptr) {
    if (Code < 0) throw EDecompressionError(ZlibMessage(Code, Z));
    return Code;
}

int LevelOf(TCompressionLevel L) {
    switch (L) {
        case zlib::clNone: return Z_NO_COMPRESSION;
        case zlib::clFastest: return Z_BEST_SPEED;
        case zlib::clMax: return Z_BEST_COMPRESSION;
        default: return Z_DEFAULT_COMPRESSION;
    }
}

// Ends a zlib stream record when the routine that started it leaves.
struct TDeflateEnd {
    z_stream* Z;
    ~TDeflateEnd() { deflateEnd(Z); }
};
struct TInflateEnd {
    z_stream* Z;
    ~TInflateEnd() { inflateEnd(Z); }
};

}  // namespace

// --- TCustomZlibStream ----------------------------------------------------------------

TCustomZlibStream::TCustomZlibStream(TStream* Strm)
    : FStrm(Strm),
      FStrmPos(Strm->GetPosition()),
      FZRec(std::make_unique<z_stream>()),
      FBuffer(std::make_unique<Byte[]>(BufferSize)) {}

TCustomZlibStream::~TCustomZlibStream() = default;

void TCustomZlibStream::Progress(TObject* Sender) {
    if (OnProgress) OnProgress(Sender);
}

// --- TCompressionStream ----------------------------------------------------------------

TCompressionStream::TCompressionStream(TCompressionLevel CompressionLevel, TStream* Dest)
    : TCompressionStream(LevelOf(CompressionLevel), Dest) {}

TCompressionStream::TCompressionStream(int ZlibLevel, TStream* Dest) : TCustomZlibStream(Dest) {
    FZRec->next_out = FBuffer.get();
    FZRec->avail_out = BufferSize;
    Check(deflateInit(FZRec.get(), ZlibLevel));
}

TCompressionStream::~TCompressionStream() {
    if (!FFinished) {
        try {
            Finish();
        } catch (const Exception&) {
            // A destructor cannot report; callers that must know call Finish.
        }
    }
    deflateEnd(FZRec.get());
}

void TCompressionStream::Finish() {
    if (FFinished) return;
    FFinished = true;
    z_stream* z = FZRec.get();
    z->next_in = nullptr;
    z->avail_in = 0;
    if (FStrm->GetPosition() != FStrmPos) FStrm->SetPosition(FStrmPos);
    for (;;) {
        const int r = Check(deflate(z, Z_FINISH), z);
        if (r == Z_STREAM_END || z->avail_out != 0) break;
        FStrm->WriteBuffer(FBuffer.get(), BufferSize);
        z->next_out = FBuffer.get();
        z->avail_out = BufferSize;
    }
    if (z->avail_out < uInt(BufferSize)) FStrm->WriteBuffer(FBuffer.get(), BufferSize - Integer(z->avail_out));
    FStrmPos = FStrm->GetPosition();
}

Integer TCompressionStream::Read(void*, Integer) { throw ECompressionError(sInvalidStreamOp()); }

Integer TCompressionStream::Write(const void* Buffer, Integer Count) {
    if (Count <= 0) return 0;
    if (FFinished) throw ECompressionError(sInvalidStreamOp());
    z_stream* z = FZRec.get();
    z->next_in = static_cast<Bytef*>(const_cast<void*>(Buffer));
    z->avail_in = uInt(Count);
    if (FStrm->GetPosition() != FStrmPos) FStrm->SetPosition(FStrmPos);
    while (z->avail_in > 0) {
        Check(deflate(z, Z_NO_FLUSH), z);
        if (z->avail_out == 0) {
            FStrm->WriteBuffer(FBuffer.get(), BufferSize);
            z->next_out = FBuffer.get();
            z->avail_out = BufferSize;
            FStrmPos = FStrm->GetPosition();
            Progress(this);
        }
    }
    return Count;
}

Int64 TCompressionStream::Seek(Int64 Offset, Word Origin) {
    if (Offset == 0 && Origin == soFromCurrent) return Int64(FZRec->total_in);
    throw ECompressionError(sInvalidStreamOp());
}

float TCompressionStream::GetCompressionRate() const {
    if (FZRec->total_in == 0) return 0;
    return float((1.0 - double(FZRec->total_out) / double(FZRec->total_in)) * 100.0);
}

// --- TDecompressionStream -----------------------------------------------------------------

TDecompressionStream::TDecompressionStream(TStream* Source) : TCustomZlibStream(Source) {
    FZRec->next_in = FBuffer.get();
    FZRec->avail_in = 0;
    Check(inflateInit(FZRec.get()));
}

TDecompressionStream::~TDecompressionStream() {
    if (FZRec->avail_in > 0) FStrm->Seek(-Int64(FZRec->avail_in), soFromCurrent);
    inflateEnd(FZRec.get());
}

Integer TDecompressionStream::Read(void* Buffer, Integer Count) {
    if (Count <= 0) return 0;
    z_stream* z = FZRec.get();
    z->next_out = static_cast<Bytef*>(Buffer);
    z->avail_out = uInt(Count);
    if (FStrm->GetPosition() != FStrmPos) FStrm->SetPosition(FStrmPos);
    while (z->avail_out > 0 && !FEnd) {
        if (z->avail_in == 0) {
            const Integer got = FStrm->Read(FBuffer.get(), BufferSize);
            z->next_in = FBuffer.get();
            z->avail_in = uInt(std::max(got, 0));
            FStrmPos = FStrm->GetPosition();
            Progress(this);
        }
        // Nothing more to read and nothing in hand: the packed data is cut short, which
        // inflate reports as an error rather than waiting for more.
        const int r = inflate(z, Z_NO_FLUSH);
        if (r == Z_BUF_ERROR) FCutShort = true;
        if (Check(r, z) == Z_STREAM_END) FEnd = true;
    }
    return Count - Integer(z->avail_out);
}

Int64 TDecompressionStream::GetPackedTaken() const { return Int64(FZRec->total_in); }

Integer TDecompressionStream::Write(const void*, Integer) { throw EDecompressionError(sInvalidStreamOp()); }

Int64 TDecompressionStream::Seek(Int64 Offset, Word Origin) {
    z_stream* z = FZRec.get();
    if (Offset == 0 && Origin == soFromBeginning) {
        DCheck(inflateReset(z), z);
        FCutShort = false;
        z->next_in = FBuffer.get();
        z->avail_in = 0;
        FEnd = false;
        FStrm->SetPosition(0);
        FStrmPos = 0;
        return Int64(z->total_out);
    }
    if (Origin == soFromBeginning && Offset - Int64(z->total_out) >= 1) {
        Offset -= Int64(z->total_out);
    } else if (!(Origin == soFromCurrent && Offset >= 0)) {
        throw EDecompressionError(sInvalidStreamOp());
    }
    Byte drop[8192];
    while (Offset > 0) {
        const Integer want = Integer(std::min<Int64>(Offset, sizeof drop));
        const Integer got = Read(drop, want);
        Offset -= got;
        if (got < want) break;   // the end of the data
    }
    return Int64(z->total_out);
}

// --- Buffer routines -------------------------------------------------------------------

void CompressBuf(const void* InBuf, Integer InBytes, std::vector<Byte>& OutBuf) {
    OutBuf.clear();
    z_stream z{};
    size_t size = size_t((InBytes + InBytes / 10 + 12 + 255) & ~255);
    OutBuf.resize(size);
    z.next_in = static_cast<Bytef*>(const_cast<void*>(InBuf));
    z.avail_in = uInt(std::max(InBytes, 0));
    z.next_out = OutBuf.data();
    z.avail_out = uInt(size);
    Check(deflateInit(&z, Z_BEST_COMPRESSION));
    TDeflateEnd end{&z};
    while (Check(deflate(&z, Z_FINISH), &z) != Z_STREAM_END) {
        size += 256;
        OutBuf.resize(size);
        z.next_out = OutBuf.data() + z.total_out;
        z.avail_out = uInt(size - z.total_out);
    }
    OutBuf.resize(z.total_out);
}

void DecompressBuf(const void* InBuf, Integer InBytes, Integer OutEstimate, std::vector<Byte>& OutBuf) {
    OutBuf.clear();
    if (InBytes <= 0) throw EDecompressionError(ZlibMessage(Z_BUF_ERROR, nullptr));
    const size_t step = size_t((Int64(InBytes) + 255) & ~Int64(255));
    const Int64 limit = Int64(InBytes) * MaxInflateRatio + 1024;
    size_t size = OutEstimate > 0 ? size_t(std::min<Int64>(OutEstimate, limit)) : step;
    z_stream z{};
    OutBuf.resize(size);
    z.next_in = static_cast<Bytef*>(const_cast<void*>(InBuf));
    z.avail_in = uInt(InBytes);
    z.next_out = OutBuf.data();
    z.avail_out = uInt(size);
    DCheck(inflateInit(&z));
    TInflateEnd end{&z};
    for (;;) {
        const int r = inflate(&z, Z_FINISH);
        if (r == Z_STREAM_END) break;
        // Room left over and still no end: the input is cut short.
        if (r != Z_BUF_ERROR || z.avail_out > 0 || Int64(size) >= limit) {
            OutBuf.clear();
            throw EDecompressionError(ZlibMessage(r < 0 ? r : Z_BUF_ERROR, &z));
        }
        size = size_t(std::min<Int64>(Int64(size + step), limit));
        OutBuf.resize(size);
        z.next_out = OutBuf.data() + z.total_out;
        z.avail_out = uInt(size - z.total_out);
    }
    OutBuf.resize(z.total_out);
}

Integer DecompressToUserBuf(const void* InBuf, Integer InBytes, void* OutBuf, Integer BufSize) {
    z_stream z{};
    z.next_in = static_cast<Bytef*>(const_cast<void*>(InBuf));
    z.avail_in = uInt(std::max(InBytes, 0));
    z.next_out = static_cast<Bytef*>(OutBuf);
    z.avail_out = uInt(std::max(BufSize, 0));
    DCheck(inflateInit(&z));
    TInflateEnd end{&z};
    const int r = inflate(&z, Z_FINISH);
    if (r != Z_STREAM_END && r != Z_BUF_ERROR) DCheck(r, &z);
    if (r != Z_STREAM_END) throw EZlibError(sTargetBufferTooSmall());
    return Integer(z.total_out);
}

// --- Whole buffers ---------------------------------------------------------------------

void PackWhole(const void* In, size_t InBytes, int Level, TStream* Dest) {
    struct TFree {
        void operator()(libdeflate_compressor* C) const { libdeflate_free_compressor(C); }
    };
    const std::unique_ptr<libdeflate_compressor, TFree> c(libdeflate_alloc_compressor(std::clamp(Level, 1, 12)));
    if (!c) throw ECompressionError(u"Not enough memory to pack the data");
    // Only the pages the packed data reaches are ever touched.
    const TLargeBlock out(libdeflate_zlib_compress_bound(c.get(), InBytes));
    const size_t n = libdeflate_zlib_compress(c.get(), In, InBytes, out.Data(), out.Size());
    if (n == 0) throw ECompressionError(u"The packed data does not fit its bound");
    for (size_t at = 0; at < n;) {
        const size_t step = std::min<size_t>(n - at, size_t(1) << 30);
        Dest->WriteBuffer(out.Data() + at, static_cast<Integer>(step));
        at += step;
    }
}

bool UnpackWhole(const void* In, size_t InBytes, void* Out, size_t OutBytes) {
    struct TFree {
        void operator()(libdeflate_decompressor* D) const { libdeflate_free_decompressor(D); }
    };
    const std::unique_ptr<libdeflate_decompressor, TFree> d(libdeflate_alloc_decompressor());
    if (!d) return false;
    size_t got = 0;
    return libdeflate_zlib_decompress(d.get(), In, InBytes, Out, OutBytes, &got) == LIBDEFLATE_SUCCESS &&
           got == OutBytes;
}


// --- Chunks ----------------------------------------------------------------------------

// Compressors kept from chunk to chunk of one stream: each is a megabyte or so, whose fresh
// pages would cost more faults than its chunk costs packing. They go with the stream.
class TCompressorCache {
public:
    explicit TCompressorCache(int Level) : FLevel(Level) { FKept.reserve(2 * TChunkDeflater::MaxThreads); }
    ~TCompressorCache() {
        for (libdeflate_compressor* c : FKept) libdeflate_free_compressor(c);
    }
    TCompressorCache(const TCompressorCache&) = delete;
    TCompressorCache& operator=(const TCompressorCache&) = delete;
    libdeflate_compressor* Take() {
        {
            std::lock_guard<std::mutex> hold(FLock);
            if (!FKept.empty()) {
                libdeflate_compressor* c = FKept.back();
                FKept.pop_back();
                return c;
            }
        }
        return libdeflate_alloc_compressor(FLevel);
    }
    void Give(libdeflate_compressor* C) {
        std::lock_guard<std::mutex> hold(FLock);
        if (FKept.size() < FKept.capacity()) FKept.push_back(C);
        else libdeflate_free_compressor(C);
    }

private:
    const int FLevel;
    std::mutex FLock;
    std::vector<libdeflate_compressor*> FKept;
};

namespace {

unsigned ThreadsFor(unsigned Threads, unsigned Most) {
    if (Threads == 0) Threads = UsableCores();
    return std::clamp(Threads, 1u, Most);
}

// A stored block of no bytes after a block boundary, as zlib's sync flush ends with: the
// boundaries a reader finds the chunks by.
constexpr Byte SyncMarker[4] = {0x00, 0x00, 0xFF, 0xFF};
// A last block of fixed codes holding nothing: it ends the stream after the last chunk.
constexpr Byte EmptyLastBlock[2] = {0x03, 0x00};

// Where a raw deflate stream's blocks lie, found by reading its codes without making its bytes:
// a packed chunk's last block must be told from the others to be reopened, and libdeflate does
// not say where its blocks start. Answers false for data that is no sound deflate stream of
// Plain bytes.
class TBlockWalker {
public:
    TBlockWalker(const Byte* In, size_t Size) : FIn(In), FSize(Size) {}
    bool Walk(size_t Plain, size_t& LastHeader, size_t& EndBit);

private:
    // A code of up to 15 bits: the short ones looked up at once, longer ones bit by bit.
    struct THuffman {
        static constexpr unsigned FastBits = 10;
        uint16_t Fast[1 << FastBits];   // symbol << 4 | length, 0 where the code is longer
        uint16_t Count[16];
        uint16_t Symbol[288];
        bool Build(const Byte* Lengths, unsigned N);
    };
    uint64_t Position() const { return FPos * 8 - FCount; }
    void Fill() {
        if (FPos + 8 <= FSize) {
            uint64_t v;
            std::memcpy(&v, FIn + FPos, 8);   // the machine is little-endian, as the stream's bits
            FBits |= v << FCount;
            const unsigned take = (63 - FCount) >> 3;
            FPos += take;
            FCount += take * 8;
            return;
        }
        // Past the end the stream reads as zeros; Position then tells the overrun.
        while (FCount <= 56) {
            FBits |= uint64_t(FPos < FSize ? FIn[FPos] : 0) << FCount;
            ++FPos;
            FCount += 8;
        }
    }
    uint32_t Take(unsigned N) {
        if (FCount < N) Fill();
        const uint32_t v = uint32_t(FBits & ((uint64_t(1) << N) - 1));
        FBits >>= N;
        FCount -= N;
        return v;
    }
    int Decode(const THuffman& H);
    bool Codes(const THuffman& Lit, const THuffman& Dist, size_t Plain, size_t& Out);
    bool Dynamic(THuffman& Lit, THuffman& Dist);

    const Byte* FIn;
    size_t FSize, FPos = 0;
    uint64_t FBits = 0;
    unsigned FCount = 0;
};

bool TBlockWalker::THuffman::Build(const Byte* Lengths, unsigned N) {
    std::memset(Count, 0, sizeof Count);
    for (unsigned s = 0; s < N; ++s) ++Count[Lengths[s]];
    int left = 1;
    for (unsigned len = 1; len < 16; ++len) {
        left = left * 2 - Count[len];
        if (left < 0) return false;   // more codes than the lengths allow
    }
    uint16_t offs[16];
    offs[1] = 0;
    for (unsigned len = 1; len < 15; ++len) offs[len + 1] = uint16_t(offs[len] + Count[len]);
    for (unsigned s = 0; s < N; ++s)
        if (Lengths[s]) Symbol[offs[Lengths[s]]++] = uint16_t(s);
    std::memset(Fast, 0, sizeof Fast);
    unsigned code = 0, index = 0;
    for (unsigned len = 1; len <= FastBits; ++len) {
        for (unsigned k = 0; k < Count[len]; ++k, ++code, ++index) {
            // Codes go first bit first, the stream's lowest bit.
            unsigned rev = 0;
            for (unsigned b = 0; b < len; ++b) rev |= ((code >> b) & 1u) << (len - 1 - b);
            for (unsigned e = rev; e < (1u << FastBits); e += 1u << len) Fast[e] = uint16_t(Symbol[index] << 4 | len);
        }
        code <<= 1;
    }
    return true;
}

int TBlockWalker::Decode(const THuffman& H) {
    if (FCount < 15) Fill();
    const uint16_t e = H.Fast[FBits & ((1u << THuffman::FastBits) - 1)];
    if (e) {
        FBits >>= e & 15;
        FCount -= e & 15;
        return e >> 4;
    }
    int code = 0, first = 0, index = 0;
    for (unsigned len = 1; len < 16; ++len) {
        code |= int(Take(1));
        const int count = H.Count[len];
        if (code - count < first) return H.Symbol[index + (code - first)];
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    return -1;
}

bool TBlockWalker::Codes(const THuffman& Lit, const THuffman& Dist, size_t Plain, size_t& Out) {
    static constexpr uint16_t LengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr uint8_t LengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static constexpr uint16_t DistBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                              193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static constexpr uint8_t DistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                              6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    const uint64_t end = uint64_t(FSize) * 8;
    for (;;) {
        const int sym = Decode(Lit);
        if (sym < 256) {
            if (sym < 0 || ++Out > Plain) return false;
        } else if (sym == 256) {
            return Position() <= end;
        } else {
            const int k = sym - 257;
            if (k >= 29) return false;
            const size_t length = LengthBase[k] + Take(LengthExtra[k]);
            const int d = Decode(Dist);
            if (d < 0 || d >= 30) return false;
            const size_t distance = DistBase[d] + Take(DistExtra[d]);
            // A chunk refers to nothing before it.
            if (distance > Out || length > Plain - Out) return false;
            Out += length;
        }
        if (Position() > end) return false;
    }
}

bool TBlockWalker::Dynamic(THuffman& Lit, THuffman& Dist) {
    static constexpr uint8_t Order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    const unsigned nlen = Take(5) + 257, ndist = Take(5) + 1, ncode = Take(4) + 4;
    if (nlen > 286 || ndist > 30) return false;
    Byte lengths[320] = {};
    for (unsigned i = 0; i < ncode; ++i) lengths[Order[i]] = Byte(Take(3));
    THuffman& lencode = Dist;   // Dist is built after the lengths are read
    if (!lencode.Build(lengths, 19)) return false;
    for (unsigned i = 0; i < nlen + ndist;) {
        const int sym = Decode(lencode);
        if (sym < 0) return false;
        if (sym < 16) {
            lengths[i++] = Byte(sym);
            continue;
        }
        Byte len = 0;
        unsigned repeat;
        if (sym == 16) {
            if (i == 0) return false;
            len = lengths[i - 1];
            repeat = 3 + Take(2);
        } else if (sym == 17) {
            repeat = 3 + Take(3);
        } else {
            repeat = 11 + Take(7);
        }
        if (i + repeat > nlen + ndist) return false;
        while (repeat--) lengths[i++] = len;
    }
    if (lengths[256] == 0) return false;   // a block must be able to end
    return Lit.Build(lengths, nlen) && Dist.Build(lengths + nlen, ndist);
}

bool TBlockWalker::Walk(size_t Plain, size_t& LastHeader, size_t& EndBit) {
    THuffman lit, dist;
    size_t out = 0;
    for (;;) {
        const uint64_t header = Position();
        const bool last = Take(1) != 0;
        const unsigned type = Take(2);
        if (type == 0) {
            Take(unsigned(FCount % 8));   // to the byte boundary
            const uint32_t len = Take(16), nlen = Take(16);
            if ((len ^ 0xFFFFu) != nlen) return false;
            const uint64_t from = Position() / 8;
            if (from + len > FSize || len > Plain - out) return false;
            FPos = size_t(from) + len;
            FBits = 0;
            FCount = 0;
            out += len;
        } else if (type == 1) {
            static const auto fixed = [] {
                auto h = std::make_unique<std::pair<THuffman, THuffman>>();
                Byte lengths[288];
                std::memset(lengths, 8, 144);
                std::memset(lengths + 144, 9, 112);
                std::memset(lengths + 256, 7, 24);
                std::memset(lengths + 280, 8, 8);
                h->first.Build(lengths, 288);
                std::memset(lengths, 5, 30);
                h->second.Build(lengths, 30);
                return h;
            }();
            if (!Codes(fixed->first, fixed->second, Plain, out)) return false;
        } else if (type == 2) {
            if (!Dynamic(lit, dist) || !Codes(lit, dist, Plain, out)) return false;
        } else {
            return false;
        }
        if (last) {
            LastHeader = size_t(header);
            EndBit = size_t(Position());
            return out == Plain && Position() <= uint64_t(FSize) * 8;
        }
    }
}

// Raw deflate of Plain into Out (of the bound's size and 5 bytes more), made to end as a sync
// flush ends: libdeflate marks its last block as the stream's last, so that mark is cleared, and
// the empty stored block is put behind the end. Answers the packed size.
size_t PackChunk(libdeflate_compressor* C, const std::string& Plain, Byte* Out, size_t Room) {
    const size_t n = libdeflate_deflate_compress(C, Plain.data(), Plain.size(), Out, Room - 5);
    if (n == 0) throw ECompressionError(u"The packed data does not fit its bound");
    size_t lastHeader = 0, endBit = 0;
    if (!TBlockWalker(Out, n).Walk(Plain.size(), lastHeader, endBit))
        throw ECompressionError(u"A packed chunk does not read back as its bytes");
    Out[lastHeader / 8] &= Byte(~(1u << (lastHeader % 8)));
    size_t size = (endBit + 7) / 8;
    const unsigned used = endBit % 8;
    if (used) Out[size - 1] &= Byte((1u << used) - 1);
    // The stored block's three header bits, all zero, then the rest of their byte.
    if (used == 0 || used > 5) Out[size++] = 0;
    std::memcpy(Out + size, SyncMarker, 4);
    return size + 4;
}

}  // namespace

unsigned UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return unsigned(CPU_COUNT(&set));
    return std::max(std::thread::hardware_concurrency(), 1u);
}

TChunkWorkers& TChunkWorkers::Shared() {
    static std::mutex lock;
    // Those of a parent process stay reachable in a child, where their threads are gone.
    static std::vector<std::pair<pid_t, TChunkWorkers*>>* started = new std::vector<std::pair<pid_t, TChunkWorkers*>>;
    std::lock_guard<std::mutex> hold(lock);
    const pid_t self = getpid();
    if (started->empty() || started->back().first != self)
        started->emplace_back(self, new TChunkWorkers(std::clamp(UsableCores(), 1u, 8u)));
    return *started->back().second;
}

// What a chunk's thread needs is made on the caller's thread: memory a worker allocates stays
// with its thread's heap after the save, unused. Its rooms go from chunk to chunk of a save,
// and on to the next save, and are never cleared: only the pages the packed bytes reach are
// touched.
struct TChunkDeflater::TPacked {
    // Room for packing Bytes plain bytes with C; what it held is not kept.
    void Room(libdeflate_compressor* C, size_t Bytes) {
        const size_t need = libdeflate_deflate_compress_bound(C, Bytes) + 5;
        if (need <= OutRoom) return;
        Out.reset();
        OutRoom = 0;
        Out.reset(new Byte[need]);
        OutRoom = need;
    }
    std::string Plain;
    std::unique_ptr<Byte[]> Out;
    size_t OutRoom = 0, OutSize = 0;
    libdeflate_compressor* Compressor = nullptr;
    uint32_t Adler = 1;
    // A chunk of the last stream whose bytes this one has again: written as it was packed.
    std::unique_ptr<TKeptChunk> Again;
};

// A chunk as it was packed. Only its packed bytes are kept, and a chunk is known again by
// unpacking them: its plain bytes kept beside would be as much fresh memory as the sheet's
// body at the first save, which costs more than packing on some hosts.
struct TChunkDeflater::TKeptChunk {
    std::string Packed;   // with the two bytes of a last empty block behind, to unpack alone
    size_t PlainSize = 0;
    uint32_t Adler = 1;
    // Whether Plain is what Packed unpacks to, unpacked into Room.
    bool Holds(std::string_view Plain, libdeflate_decompressor* D, std::unique_ptr<Byte[]>& Room, size_t& RoomSize) const;
};

struct TChunkDeflater::TKeptStream {
    int Level = 0;
    std::vector<std::unique_ptr<TKeptChunk>> Chunks;
    // What the next stream unpacks the chunks into.
    std::unique_ptr<Byte[]> Room;
    size_t RoomSize = 0;
    libdeflate_decompressor* Decompressor = nullptr;
    ~TKeptStream() {
        if (Decompressor) libdeflate_free_decompressor(Decompressor);
    }
};

bool TChunkDeflater::TKeptChunk::Holds(std::string_view Plain, libdeflate_decompressor* D, std::unique_ptr<Byte[]>& Room,
                                       size_t& RoomSize) const {
    if (Plain.size() != PlainSize || libdeflate_adler32(1, Plain.data(), Plain.size()) != Adler) return false;
    if (RoomSize < PlainSize) {
        Room.reset();
        Room.reset(new Byte[PlainSize]);
        RoomSize = PlainSize;
    }
    size_t got = 0;
    return libdeflate_deflate_decompress(D, Packed.data(), Packed.size(), Room.get(), PlainSize, &got) ==
               LIBDEFLATE_SUCCESS &&
           got == PlainSize && std::memcmp(Room.get(), Plain.data(), PlainSize) == 0;
}

namespace {

std::mutex& KeptStreamLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

}  // namespace

// Made on first use and never destroyed: a stream may end during static destruction.
std::unique_ptr<TChunkDeflater::TKeptStream>& TChunkDeflater::KeptStream() {
    static auto* kept = new std::unique_ptr<TKeptStream>;
    return *kept;
}

namespace {

// The rooms of former streams, for the next one (a user saves again and again): as many as a
// stream on the most threads has in use; a room grown past a chunk's usual size is not kept.
constexpr size_t MaxKeptRooms = TChunkDeflater::MaxThreads + 1;
constexpr size_t MaxKeptPlain = size_t(4) << 20;

}  // namespace

std::unique_ptr<TChunkDeflater::TPacked> TChunkDeflater::TakeRoom() {
    if (!FSpare.empty()) {
        std::unique_ptr<TPacked> room = std::move(FSpare.back());
        FSpare.pop_back();
        return room;
    }
    if (std::unique_ptr<TPacked> room = TKeptList<TPacked, MaxKeptRooms>::Take()) return room;
    return std::make_unique<TPacked>();
}

TChunkDeflater::TChunkDeflater(int Level, TStream* Dest, unsigned Threads, size_t Expected)
    : FLevel(std::clamp(Level, 1, 12)),
      FDest(Dest),
      FThreads(ThreadsFor(Threads, MaxThreads)),
      FCompressors(std::make_shared<TCompressorCache>(FLevel)),
      FKept(std::make_unique<TKeptStream>()),
      FKeeping(Expected > 0 && Expected <= MaxKeptStream) {
    FKept->Level = FLevel;
    std::lock_guard<std::mutex> hold(KeptStreamLock());
    if (KeptStream() && KeptStream()->Level == FLevel) FLast = std::move(KeptStream());
}

TChunkDeflater::~TChunkDeflater() {
    for (auto& f : FPending)
        if (f.valid()) f.wait();
    TKeptList<TPacked, MaxKeptRooms>::Give(FSpare, [](const TPacked& Room) {
        return Room.Plain.capacity() <= MaxKeptPlain && Room.OutRoom <= 2 * MaxKeptPlain;
    });
    // Only a stream written whole is known again; the one it replaces is freed outside the lock.
    if (FFinished && !FKept->Chunks.empty()) {
        if (FLast) {
            FKept->Room.swap(FLast->Room);
            std::swap(FKept->RoomSize, FLast->RoomSize);
            std::swap(FKept->Decompressor, FLast->Decompressor);
        }
        std::lock_guard<std::mutex> hold(KeptStreamLock());
        KeptStream().swap(FKept);
    }
}

void TChunkDeflater::Put(std::string& Chunk) {
    if (Chunk.empty()) return;
    WriteHead();
    while (FPending.size() >= FThreads) WriteFirst();
    std::unique_ptr<TPacked> job = TakeRoom();
    std::unique_ptr<TKeptChunk> was;
    if (FLast && FPut < FLast->Chunks.size()) was = std::move(FLast->Chunks[FPut]);
    ++FPut;
    if (was && !FLast->Decompressor) FLast->Decompressor = libdeflate_alloc_decompressor();
    if (was && FLast->Decompressor && was->Holds(Chunk, FLast->Decompressor, FLast->Room, FLast->RoomSize)) {
        // Packed as before; Chunk keeps its room to be filled again.
        Chunk.clear();
        job->Again = std::move(was);
        std::promise<std::unique_ptr<TPacked>> done;
        done.set_value(std::move(job));
        FPending.push_back(done.get_future());
        return;
    }
    // The chunk's bytes go with the job; the job's former room comes back to be filled.
    job->Plain.swap(Chunk);
    Chunk.clear();
    job->Compressor = FCompressors->Take();
    if (!job->Compressor) throw ECompressionError(u"Not enough memory to pack the data");
    job->Room(job->Compressor, job->Plain.size());
    FPending.push_back(TChunkWorkers::Shared().Submit([Cache = FCompressors, Job = std::move(job)]() mutable {
        struct TGiveBack {
            TCompressorCache* Cache;
            libdeflate_compressor* C;
            ~TGiveBack() { Cache->Give(C); }
        } back{Cache.get(), Job->Compressor};
        Job->OutSize = PackChunk(Job->Compressor, Job->Plain, Job->Out.get(), Job->OutRoom);
        Job->Adler = libdeflate_adler32(1, Job->Plain.data(), Job->Plain.size());
        return std::move(Job);
    }));
}

void TChunkDeflater::WriteFirst() {
    std::unique_ptr<TPacked> done = FPending.front().get();
    FPending.pop_front();
    const TKeptChunk* again = done->Again.get();
    const size_t plain = again ? again->PlainSize : done->Plain.size();
    FAdler = uint32_t(adler32_combine(FAdler, again ? again->Adler : done->Adler, z_off_t(plain)));
    const Byte* out = again ? reinterpret_cast<const Byte*>(again->Packed.data()) : done->Out.get();
    const size_t size = again ? again->Packed.size() - sizeof EmptyLastBlock : done->OutSize;
    for (size_t at = 0; at < size;) {
        const size_t step = std::min<size_t>(size - at, size_t(1) << 30);
        FDest->WriteBuffer(out + at, static_cast<Integer>(step));
        at += step;
    }
    Keep(*done);
    done->Plain.clear();
    FSpare.push_back(std::move(done));
}

// The chunk just written joins this stream's kept chunks.
void TChunkDeflater::Keep(TPacked& Done) {
    std::unique_ptr<TKeptChunk> chunk = std::move(Done.Again);
    if (!FKeeping) return;
    if (!chunk) {
        chunk = std::make_unique<TKeptChunk>();
        chunk->Packed.reserve(Done.OutSize + sizeof EmptyLastBlock);
        chunk->Packed.assign(reinterpret_cast<const char*>(Done.Out.get()), Done.OutSize);
        chunk->Packed.append(reinterpret_cast<const char*>(EmptyLastBlock), sizeof EmptyLastBlock);
        chunk->PlainSize = Done.Plain.size();
        chunk->Adler = Done.Adler;
    }
    FKept->Chunks.push_back(std::move(chunk));
}

void TChunkDeflater::WriteHead() {
    if (FHeadWritten) return;
    FHeadWritten = true;
    // The zlib header libdeflate writes for the level.
    const unsigned flevel = FLevel < 2 ? 0 : FLevel < 6 ? 1 : FLevel == 6 ? 2 : 3;
    unsigned hdr = (0x78u << 8) | (flevel << 6);
    hdr += (31 - hdr % 31) % 31;
    const Byte head[2] = {Byte(hdr >> 8), Byte(hdr)};
    FDest->WriteBuffer(head, 2);
}

void TChunkDeflater::Finish() {
    WriteHead();
    while (!FPending.empty()) WriteFirst();
    FDest->WriteBuffer(EmptyLastBlock, 2);
    const Byte check[4] = {Byte(FAdler >> 24), Byte(FAdler >> 16), Byte(FAdler >> 8), Byte(FAdler)};
    FDest->WriteBuffer(check, 4);
    FFinished = true;
}

// Its room is made of large runs, kept for the next load (or the next sheet's cells) when it is
// done: fresh, each would cost a fault and a clearing per page at every load.
struct TChunkInflater::TUnpacked {
    TUnpacked() = default;
    ~TUnpacked() {
        GiveLargeRun(Data, Capacity);
        if (Decompressor) libdeflate_free_decompressor(Decompressor);
    }
    TUnpacked(const TUnpacked&) = delete;
    TUnpacked& operator=(const TUnpacked&) = delete;
    void Reserve(size_t Bytes) {
        GiveLargeRun(Data, Capacity);
        Data = nullptr;
        Capacity = 0;
        Data = static_cast<Byte*>(TakeLargeRun(Bytes));
        Capacity = (Bytes + LargeRunBytes - 1) / LargeRunBytes * LargeRunBytes;
    }
    Byte* Data = nullptr;
    size_t Capacity = 0, Size = 0;
    uint32_t Adler = 1;
    bool Sound = false;
    // Made on the reader's thread, as the chunk is launched (see TChunkDeflater::TPacked).
    libdeflate_decompressor* Decompressor = nullptr;
    std::unique_ptr<TChunkResult> Result;
};

// Room for a chunk's plain bytes at first: what TChunkDeflater's callers put in a chunk, with
// room to spare; a larger chunk is unpacked again into more.
constexpr size_t FirstRoom = LargeRunBytes;

// A chunk other than the last is ended by a last empty block of its own, so that it is a whole
// deflate stream, which must take all its bytes. That copy lies behind the plain bytes, at the
// end of the room: room of the heap would be faulted in afresh at every load, and the copying
// is done by the chunk's own thread.
void TChunkInflater::Unpack(std::string_view In, bool Last, size_t Most, TUnpacked& Into) {
    const size_t closed = Last ? 0 : In.size() + 2;
    // Nothing larger than the stated length, nor than deflate's largest ratio of the chunk.
    Most = size_t(std::min<Int64>(Int64(Most), Int64(In.size() + (Last ? 0 : 2)) * MaxInflateRatio + 1024));
    const size_t room = std::max(Into.Capacity, FirstRoom);
    size_t want = std::min(Most, room > closed + room / 2 ? room - closed : room / 2);
    for (;;) {
        if (Into.Capacity < want + closed) Into.Reserve(want + closed);
        const size_t space = Into.Capacity - closed;
        const Byte* in = reinterpret_cast<const Byte*>(In.data());
        if (!Last) {
            Byte* copy = Into.Data + space;
            std::memcpy(copy, In.data(), In.size());
            std::memcpy(copy + In.size(), EmptyLastBlock, 2);
            in = copy;
        }
        size_t taken = 0, out = 0;
        const libdeflate_result r =
            libdeflate_deflate_decompress_ex(Into.Decompressor, in, In.size() + (Last ? 0 : 2), Into.Data, space, &taken, &out);
        if (r == LIBDEFLATE_INSUFFICIENT_SPACE && space < Most) {
            want = std::min(Most, space * 2);
            continue;
        }
        Into.Sound = r == LIBDEFLATE_SUCCESS && taken == In.size() + (Last ? 0 : 2);
        Into.Size = Into.Sound ? out : 0;
        Into.Adler = libdeflate_adler32(1, Into.Data, Into.Size);
        return;
    }
}

std::unique_ptr<TChunkInflater> TChunkInflater::Open(std::string_view In, size_t PlainSize, unsigned Threads) {
    if (In.size() < 2 + 2 + 4) return nullptr;
    const auto cmf = Byte(In[0]), flg = Byte(In[1]);
    if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || (cmf * 256 + flg) % 31 != 0 || (flg & 0x20)) return nullptr;
    std::unique_ptr<TChunkInflater> chunks(
        new TChunkInflater(In, PlainSize, ThreadsFor(Threads ? Threads : 2, TChunkDeflater::MaxThreads)));
    // Only the first boundary is looked for now: the first chunks are unpacked while the
    // reader looks for the others as it launches them.
    chunks->HaveBound(1);
    if (chunks->FScanned && chunks->FBounds.size() == 2) return nullptr;
    return chunks;
}

TChunkInflater::TChunkInflater(std::string_view In, size_t PlainSize, unsigned Threads)
    : FIn(In), FBounds{2}, FScanAt(4), FPlainSize(PlainSize), FThreads(Threads) {}

TChunkInflater::~TChunkInflater() {
    for (auto& f : FPending)
        if (f.valid()) f.wait();
    if (FCurrent) FSpare.push_back(std::move(FCurrent));
    // What the reader made of them goes here; the rooms themselves on a worker.
    for (auto& room : FSpare) room->Result.reset();
    if (!FSpare.empty()) TChunkWorkers::Shared().Discard(std::move(FSpare));
}

bool TChunkInflater::HaveBound(size_t Index) {
    // By the marker's two 0xFF, which packed bytes hold far more rarely than the zeros it starts with.
    static_assert(SyncMarker[0] == 0 && SyncMarker[1] == 0 && SyncMarker[2] == 0xFF && SyncMarker[3] == 0xFF);
    const size_t checkAt = FIn.size() - 4;
    const char* const data = FIn.data();
    while (FBounds.size() <= Index && FBounds.back() != checkAt) {
        const void* hit = FScanAt + 2 <= checkAt ? std::memchr(data + FScanAt, 0xFF, checkAt - 1 - FScanAt) : nullptr;
        if (!hit) {
            // The check value ends the last chunk.
            FBounds.push_back(checkAt);
            FScanned = true;
            break;
        }
        const size_t ff = size_t(static_cast<const char*>(hit) - data);
        FScanAt = ff + 1;
        if (Byte(data[ff + 1]) == 0xFF && data[ff - 1] == 0 && data[ff - 2] == 0 && ff + 2 > FBounds.back())
            FBounds.push_back(ff + 2);
    }
    return FBounds.size() > Index;
}

void TChunkInflater::Launch() {
    while (FPending.size() < FThreads + std::min(FThreads, 2u) && HaveBound(FNextLaunch + 1)) {
        const size_t k = FNextLaunch++;
        const bool last = FBounds[k + 1] == FIn.size() - 4;
        std::unique_ptr<TUnpacked> into;
        if (!FSpare.empty()) {
            into = std::move(FSpare.back());
            FSpare.pop_back();
        } else {
            into = std::make_unique<TUnpacked>();
        }
        const std::string_view in = FIn.substr(FBounds[k], FBounds[k + 1] - FBounds[k]);
        if (!into->Decompressor) into->Decompressor = libdeflate_alloc_decompressor();
        if (!into->Decompressor) throw std::bad_alloc();
        into->Result.reset();
        // A chunk of a few bytes (the stream's end, or a run of markers in made-up data) is
        // unpacked when it is asked for, on the reader's thread: a thread costs more. So is
        // every chunk on one thread: the reader then takes its bytes while they are still in
        // the cache, where a worker's chunks, unpacked ahead, have left it by then.
        auto work = [in, last, most = FPlainSize, hook = FHook, Into = std::move(into)]() mutable {
            Unpack(in, last, most, *Into);
            if (hook && Into->Sound && Into->Size > 0)
                Into->Result = hook(std::string_view(reinterpret_cast<const char*>(Into->Data), Into->Size));
            return std::move(Into);
        };
        if (in.size() < 1024 || FThreads == 1) {
            FPending.push_back(std::async(std::launch::deferred, std::move(work)));
        } else {
            FPending.push_back(TChunkWorkers::Shared().Submit(std::move(work)));
        }
    }
}

bool TChunkInflater::SoundEnd() {
    for (;;) {
        Launch();
        if (FPending.empty()) break;
        std::unique_ptr<TUnpacked> rest = FPending.front().get();
        FPending.pop_front();
        ++FFirst;
        const bool empty = rest->Sound && rest->Size == 0;
        FSpare.push_back(std::move(rest));
        if (!empty) return false;
    }
    const size_t at = FIn.size() - 4;
    const uint32_t check = uint32_t(Byte(FIn[at])) << 24 | uint32_t(Byte(FIn[at + 1])) << 16 |
                           uint32_t(Byte(FIn[at + 2])) << 8 | uint32_t(Byte(FIn[at + 3]));
    return check == FAdler;
}

bool TChunkInflater::Next(std::string_view& Out) {
    std::unique_ptr<TChunkResult> result;
    return Next(Out, result);
}

bool TChunkInflater::Next(std::string_view& Out, std::unique_ptr<TChunkResult>& Result) {
    Out = {};
    Result.reset();
    if (FFailed) return false;
    if (FCurrent) FSpare.push_back(std::move(FCurrent));
    for (;;) {
        Launch();
        if (FPending.empty()) {
            // Short of the stated length (which the end has made sure of otherwise).
            FFailed = FDone != FPlainSize;
            return !FFailed;
        }
        std::unique_ptr<TUnpacked> done = FPending.front().get();
        FPending.pop_front();
        if (!done->Sound && HaveBound(FFirst + 2) && FJoined < 16) {
            ++FJoined;
            FBounds.erase(FBounds.begin() + std::ptrdiff_t(FFirst + 1));
            FSpare.push_back(std::move(done));
            for (auto& f : FPending) FSpare.push_back(f.get());
            FPending.clear();
            FNextLaunch = FFirst;
            continue;
        }
        FJoined = 0;
        ++FFirst;
        if (!done->Sound || done->Size > FPlainSize - FDone) {
            FFailed = true;
            return false;
        }
        FAdler = uint32_t(adler32_combine(FAdler, done->Adler, z_off_t(done->Size)));
        FDone += done->Size;
        // The last stated bytes are answered only when the stream's end agrees with them.
        if (FDone == FPlainSize && !SoundEnd()) {
            FSpare.push_back(std::move(done));
            FFailed = true;
            return false;
        }
        if (done->Size == 0) {
            FSpare.push_back(std::move(done));
            continue;
        }
        Out = std::string_view(reinterpret_cast<const char*>(done->Data), done->Size);
        Result = std::move(done->Result);
        FCurrent = std::move(done);
        return true;
    }
}

}  // namespace tarvex
