#include "ZlibStreams.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "../platform/rtl/Exceptions.h"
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

}  // namespace tarvex
