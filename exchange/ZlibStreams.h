// zlib's deflate and inflate as streams of the class library's kind, and three routines that
// pack and unpack whole buffers. The packed grid file goes through these.
#pragma once

#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../platform/rtl/Streams.h"

struct z_stream_s;

namespace tarvex {

// Messages of the compression streams.
WideString sTargetBufferTooSmall();   // "ZLib error: target buffer may be too small"
WideString sInvalidStreamOp();        // "Invalid stream operation"

// zlib levels 0, 1, the default and 9. The names clNone and clDefault are colours elsewhere,
// so the levels live in a namespace of their own: zlib::clMax.
namespace zlib {
enum TCompressionLevel : uint8_t { clNone, clFastest, clDefault, clMax };
}  // namespace zlib
using zlib::TCompressionLevel;

class TCustomZlibStream : public TStream {
public:
    // Works on Strm (not owned) from its current position.
    explicit TCustomZlibStream(TStream* Strm);
    ~TCustomZlibStream() override;
    TCustomZlibStream(const TCustomZlibStream&) = delete;
    TCustomZlibStream& operator=(const TCustomZlibStream&) = delete;

    TNotifyEvent OnProgress;   // once per transfer buffer

    static constexpr Integer BufferSize = 0x20000;

protected:
    virtual void Progress(TObject* Sender);
    TStream* FStrm;
    Int64 FStrmPos;            // how far this object has read or written FStrm
    std::unique_ptr<z_stream_s> FZRec;
    std::unique_ptr<Byte[]> FBuffer;
};

// Write-only: what is written comes out packed into the underlying stream.
class TCompressionStream : public TCustomZlibStream {
public:
    TCompressionStream(TCompressionLevel CompressionLevel, TStream* Dest);
    // At a zlib level of its own, 0 to 9.
    TCompressionStream(int ZlibLevel, TStream* Dest);
    // Finishes the packed data unless Finish did; an error then is not reported.
    ~TCompressionStream() override;
    Integer Read(void* Buffer, Integer Count) override;    // ECompressionError
    Integer Write(const void* Buffer, Integer Count) override;
    // Only Seek(0, soFromCurrent): the bytes taken in so far.
    Int64 Seek(Int64 Offset, Word Origin) override;
    // Writes the rest of the packed data; errors reach the caller. Nothing may be written after.
    void Finish();
    // 0 before any input, else (1 - out / in) x 100.
    float GetCompressionRate() const;

private:
    bool FFinished = false;
};

// Read-only: reads the packed data of the underlying stream and answers it unpacked.
class TDecompressionStream : public TCustomZlibStream {
public:
    explicit TDecompressionStream(TStream* Source);
    // Leaves the source right behind the packed data.
    ~TDecompressionStream() override;
    // Answers fewer bytes than asked only at the end of the packed data. Damaged or cut
    // data raises ECompressionError, with zlib's reason.
    Integer Read(void* Buffer, Integer Count) override;
    Integer Write(const void* Buffer, Integer Count) override;   // EDecompressionError
    // To the start, or forward by reading and dropping; anything else raises.
    Int64 Seek(Int64 Offset, Word Origin) override;
    // The last Read raised because the source ended before the packed data did.
    bool GetCutShort() const { return FCutShort; }
    // The packed bytes taken so far: where a fault was found.
    Int64 GetPackedTaken() const;

private:
    bool FEnd = false;   // the packed data has ended
    bool FCutShort = false;
};

// The whole of InBuf packed at level 9.
void CompressBuf(const void* InBuf, Integer InBytes, std::vector<Byte>& OutBuf);
// The whole of InBuf unpacked; OutEstimate is a first guess of the size (0: none). Damaged,
// cut or empty data raises EDecompressionError; nothing larger than zlib's largest ratio of
// the input is ever allocated.
void DecompressBuf(const void* InBuf, Integer InBytes, Integer OutEstimate, std::vector<Byte>& OutBuf);
// Unpacks into the caller's buffer; EZlibError when it does not hold the whole data. Answers
// the bytes written.
Integer DecompressToUserBuf(const void* InBuf, Integer InBytes, void* OutBuf, Integer BufSize);

// A whole buffer as one zlib stream, the same format the streams above read and write, packed
// and unpacked through libdeflate, several times faster than zlib where all of the data is at
// hand at once. Level is libdeflate's, 1 to 12 (1 to 9 much like zlib's levels).
// Writes the zlib stream of the InBytes bytes at In to Dest, from its position.
void PackWhole(const void* In, size_t InBytes, int Level, TStream* Dest);
// Unpacks the zlib stream of the InBytes bytes at In into the OutBytes bytes at Out; false,
// with Out's content undefined, unless the data is sound and unpacks to exactly OutBytes
// bytes (a caller wanting to know what is wrong reads it again through TDecompressionStream).
bool UnpackWhole(const void* In, size_t InBytes, void* Out, size_t OutBytes);

class TCompressorCache;

// One zlib stream packed in chunks on worker threads: each chunk's bytes are packed apart
// (libdeflate, raw deflate) and end on a byte boundary after an empty stored block, as zlib's
// sync flush leaves them, so that the chunks join into one stream that any inflater reads,
// with one Adler-32 combined from theirs. A chunk refers to nothing before it: a reader that
// finds the boundaries may unpack the chunks apart too (TChunkInflater).
class TChunkDeflater {
public:
    // Threads 0: as many as the cores the process may use, up to MaxThreads. Expected: the
    // plain bytes to come where they are known, else 0; a stream known to be small enough is
    // kept for the next (see Put).
    TChunkDeflater(int Level, TStream* Dest, unsigned Threads = 0, size_t Expected = 0);
    // Waits for the chunks under way; what they made is dropped unless Finish ran.
    ~TChunkDeflater();
    TChunkDeflater(const TChunkDeflater&) = delete;
    TChunkDeflater& operator=(const TChunkDeflater&) = delete;
    // The bytes of Chunk are the next chunk: taken, not copied (Chunk comes back empty, its
    // room perhaps from a former chunk). The packed chunks are written to Dest in order as
    // they are done; no more chunks than threads are under way at once. A chunk whose bytes
    // are those of the chunk at its place in the last stream kept (one finished at the same
    // level, known ahead to take at most 32 MB) is not packed again: its packed bytes were
    // kept (a user saves the same sheet again and again).
    void Put(std::string& Chunk);
    // Writes what is left and the stream's end; Dest stands behind it.
    void Finish();

    static constexpr unsigned MaxThreads = 8;
    // The chunks of the last stream finished are kept for the next (one at a time takes them)
    // where the stream was known ahead to be at most this long; longer ones are packed afresh
    // each time.
    static constexpr size_t MaxKeptStream = size_t(32) << 20;

private:
    struct TPacked;
    struct TKeptChunk;
    struct TKeptStream;
    void WriteHead();
    void WriteFirst();
    void Keep(TPacked& Done);
    static std::unique_ptr<TKeptStream>& KeptStream();
    std::unique_ptr<TPacked> TakeRoom();

    int FLevel;
    TStream* FDest;
    unsigned FThreads;
    bool FHeadWritten = false;
    uint32_t FAdler = 1;
    // Shared with the chunks under way, which may end after the stream when it is left early.
    std::shared_ptr<TCompressorCache> FCompressors;
    std::deque<std::future<std::unique_ptr<TPacked>>> FPending;
    std::vector<std::unique_ptr<TPacked>> FSpare;
    // The chunks of the last stream, by place, and this stream's, kept for the next one.
    std::unique_ptr<TKeptStream> FLast, FKept;
    size_t FPut = 0;
    bool FKeeping, FFinished = false;
};

// The chunks of a zlib stream that TChunkDeflater wrote, found by their boundaries and
// unpacked apart, ahead of the reader on worker threads. Open answers nil where it finds no
// boundary; a stream of another shape that shows the marker (stored bytes, flushes with
// references across them) is read as fewer, longer chunks or ends in a fault. A chunk that
// does not unpack, or an end that does not agree with the stream's check value or the stated
// length, makes Next answer false: the chunks before it unpacked soundly (their bytes are
// checked by the check value at the end only).
class TChunkInflater {
public:
    // What a reader makes of a chunk's plain bytes on the thread that unpacked them, while
    // they are fresh in its cache; it goes with the chunk to Next.
    struct TChunkResult {
        virtual ~TChunkResult() = default;
    };
    using TChunkHook = std::function<std::unique_ptr<TChunkResult>(std::string_view Plain)>;

    // In is not copied and must outlive the object. Threads 0: two, which keep ahead of a
    // reader that makes cells of the bytes (unpacking is the faster by far); more would only
    // hold more chunks in memory. Threads 1: no worker, each chunk unpacked on the reader's
    // thread as Next asks for it (and the hook run there). Up to two chunks more than threads
    // are under way, so that the threads keep on while the reader is busy with what lies
    // between chunks: each one more is room for a chunk faulted in afresh at every load.
    static std::unique_ptr<TChunkInflater> Open(std::string_view In, size_t PlainSize, unsigned Threads = 0);
    ~TChunkInflater();
    TChunkInflater(const TChunkInflater&) = delete;
    TChunkInflater& operator=(const TChunkInflater&) = delete;
    // The next chunk's plain bytes, valid until the next call; empty at the end, when all was
    // sound. False at the first fault.
    bool Next(std::string_view& Out);
    // The same with what Hook made of the chunk; nil where it had none or made nothing.
    bool Next(std::string_view& Out, std::unique_ptr<TChunkResult>& Result);
    // Run on every sound chunk launched from now on; called on the worker threads.
    void SetHook(TChunkHook Hook) { FHook = std::move(Hook); }

private:
    struct TUnpacked;
    TChunkInflater(std::string_view In, size_t PlainSize, unsigned Threads);
    static void Unpack(std::string_view In, bool Last, size_t Most, TUnpacked& Into);
    void Launch();
    bool SoundEnd();
    // Looks on for boundaries until FBounds has Index + 1 of them; false where it ends first.
    bool HaveBound(size_t Index);

    std::string_view FIn;
    // Where each chunk starts in FIn, and where the check value does, found as far as the
    // chunks under way need. The marker of a boundary may stand inside packed data too: a
    // chunk that then does not unpack is read on to the next boundary, a few times at most.
    std::vector<size_t> FBounds;
    size_t FScanAt;         // where the looking for boundaries goes on
    bool FScanned = false;  // it came to the end without a marker
    size_t FPlainSize, FDone = 0;
    size_t FFirst = 0;   // the chunk Next answers next
    size_t FNextLaunch = 0;
    int FJoined = 0;
    unsigned FThreads;
    uint32_t FAdler = 1;
    bool FFailed = false;
    std::deque<std::future<std::unique_ptr<TUnpacked>>> FPending;
    std::unique_ptr<TUnpacked> FCurrent;
    TChunkHook FHook;
    std::vector<std::unique_ptr<TUnpacked>> FSpare;
};

// zlib never packs better than 1032 to 1: a plain length above this is no packed data of
// that many bytes.
constexpr Int64 MaxInflateRatio = 1032;

}  // namespace tarvex
