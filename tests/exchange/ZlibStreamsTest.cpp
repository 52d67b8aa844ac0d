// The compression streams and buffer routines: what they pack plain zlib unpacks, across
// the transfer buffer; damaged, cut and empty data end with an error, never a hang.
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "exchange/ZlibStreams.h"
#include "platform/rtl/Exceptions.h"

using namespace tarvex;

namespace {

// Bytes that pack well but not trivially: more than two transfer buffers' worth.
std::string Sample(size_t Size) {
    std::string s(Size, '\0');
    uint32_t x = 12345;
    for (size_t i = 0; i < Size; ++i) {
        x = x * 1103515245u + 12345u;
        s[i] = static_cast<char>(i % 97 < 60 ? 'a' + (i % 7) : char(x >> 24));
    }
    return s;
}

std::string Packed(const std::string& Plain, TCompressionLevel Level = zlib::clMax) {
    TMemoryStream out;
    TCompressionStream z(Level, &out);
    z.Write(Plain.data(), static_cast<Integer>(Plain.size()));
    z.Finish();
    return std::string(static_cast<const char*>(out.GetMemory()), size_t(out.GetSize()));
}

}  // namespace

TEST(CompressionStream, PlainZlibUnpacksWhatWePackAcrossTheBuffer) {
    const std::string plain = Sample(3 * TCustomZlibStream::BufferSize + 777);
    int progress = 0;
    TMemoryStream out;
    {
        TCompressionStream z(zlib::clMax, &out);
        z.OnProgress = [&](TObject*) { ++progress; };
        // Written in uneven pieces.
        for (size_t at = 0; at < plain.size(); at += 50001)
            z.Write(plain.data() + at, static_cast<Integer>(std::min<size_t>(50001, plain.size() - at)));
        EXPECT_EQ(z.Seek(0, soFromCurrent), Int64(plain.size()));
        EXPECT_GT(z.GetCompressionRate(), 0.0f);
    }   // the destructor finishes the packed data
    std::vector<Bytef> back(plain.size());
    uLongf n = back.size();
    ASSERT_EQ(uncompress(back.data(), &n, static_cast<const Bytef*>(out.GetMemory()), uLong(out.GetSize())), Z_OK);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.data()), n), plain);
    EXPECT_EQ(progress, int(out.GetSize() / TCustomZlibStream::BufferSize));
}

TEST(CompressionStream, OnlyItsOwnPositionCanBeAskedAndNothingRead) {
    TMemoryStream out;
    TCompressionStream z(zlib::clFastest, &out);
    EXPECT_EQ(z.GetCompressionRate(), 0.0f);
    char b[4];
    EXPECT_THROW(z.Read(b, 4), ECompressionError);
    EXPECT_THROW(z.Seek(5, soFromBeginning), ECompressionError);
    EXPECT_THROW(z.Seek(0, soFromEnd), ECompressionError);
}

TEST(DecompressionStream, ReadsWhatZlibPackedAndLeavesTheSourceBehindIt) {
    const std::string plain = Sample(2 * TCustomZlibStream::BufferSize + 3);
    std::vector<Bytef> packed(compressBound(plain.size()));
    uLongf n = packed.size();
    ASSERT_EQ(compress2(packed.data(), &n, reinterpret_cast<const Bytef*>(plain.data()), plain.size(), 6), Z_OK);
    TMemoryStream src;
    src.WriteBuffer("HEAD", 4);
    src.WriteBuffer(packed.data(), Integer(n));
    src.WriteBuffer("TAIL", 4);
    src.SetPosition(4);
    std::string back(plain.size(), '\0');
    {
        TDecompressionStream d(&src);
        d.ReadBuffer(back.data(), Integer(back.size()));
        // Past the end of the packed data: fewer bytes, at once.
        char more[16];
        EXPECT_EQ(d.Read(more, 16), 0);
        EXPECT_EQ(d.Read(more, 16), 0);
    }
    EXPECT_EQ(back, plain);
    char tail[4];
    src.ReadBuffer(tail, 4);
    EXPECT_EQ(std::string(tail, 4), "TAIL");
}

TEST(DecompressionStream, CutOrDamagedDataRaises) {
    const std::string packed = Packed(Sample(100000));
    struct Case {
        std::string Bytes;
        const char* What;
    } cases[] = {{packed.substr(0, packed.size() / 2), "cut"},
                 {std::string("\x78\x9c\xff\xff\xff\xff\xff", 7), "damaged"},
                 {std::string(), "empty"}};
    for (const Case& c : cases) {
        TMemoryStream src;
        if (!c.Bytes.empty()) src.WriteBuffer(c.Bytes.data(), Integer(c.Bytes.size()));
        src.SetPosition(0);
        TDecompressionStream d(&src);
        std::string out(100000, '\0');
        EXPECT_THROW(d.Read(out.data(), Integer(out.size())), ECompressionError) << c.What;
    }
}

TEST(DecompressionStream, SeeksForwardOrToTheStartOnly) {
    const std::string plain = Sample(40000);
    const std::string packed = Packed(plain);
    TMemoryStream src;
    src.WriteBuffer(packed.data(), Integer(packed.size()));
    src.SetPosition(0);
    TDecompressionStream d(&src);
    EXPECT_EQ(d.Seek(20000, soFromCurrent), 20000);
    char b[10];
    d.ReadBuffer(b, 10);
    EXPECT_EQ(std::string(b, 10), plain.substr(20000, 10));
    EXPECT_EQ(d.Seek(30000, soFromBeginning), 30000);   // forward from the start
    EXPECT_THROW(d.Seek(100, soFromBeginning), EDecompressionError);
    EXPECT_THROW(d.Seek(-1, soFromCurrent), EDecompressionError);
    EXPECT_THROW(d.Seek(0, soFromEnd), EDecompressionError);
    EXPECT_EQ(d.Seek(0, soFromBeginning), 0);   // again from the start
    d.ReadBuffer(b, 10);
    EXPECT_EQ(std::string(b, 10), plain.substr(0, 10));
    EXPECT_THROW(d.Write(b, 1), EDecompressionError);
}

TEST(ZlibBuffers, RoundTripAndTheirErrors) {
    const std::string plain = Sample(70000);
    std::vector<Byte> packed, back;
    CompressBuf(plain.data(), Integer(plain.size()), packed);
    DecompressBuf(packed.data(), Integer(packed.size()), 0, back);
    EXPECT_EQ(std::string(back.begin(), back.end()), plain);
    DecompressBuf(packed.data(), Integer(packed.size()), 10, back);   // a poor estimate grows
    EXPECT_EQ(back.size(), plain.size());
    // Nothing, a cut stream and garbage are errors, not loops.
    EXPECT_THROW(DecompressBuf(packed.data(), 0, 0, back), EDecompressionError);
    EXPECT_THROW(DecompressBuf(packed.data(), Integer(packed.size() / 2), 0, back), EDecompressionError);
    EXPECT_THROW(DecompressBuf("\x01\x02\x03\x04", 4, 0, back), EDecompressionError);
    std::string out(plain.size(), '\0');
    EXPECT_EQ(DecompressToUserBuf(packed.data(), Integer(packed.size()), out.data(), Integer(out.size())),
              Integer(plain.size()));
    EXPECT_EQ(out, plain);
    EXPECT_THROW(DecompressToUserBuf(packed.data(), Integer(packed.size()), out.data(), 100), EZlibError);
    try {
        DecompressToUserBuf(packed.data(), Integer(packed.size()), out.data(), 100);
    } catch (const EZlibError& e) {
        EXPECT_EQ(e.GetMessage(), sTargetBufferTooSmall());
    }
    // An empty input packs to a valid stream.
    CompressBuf(nullptr, 0, packed);
    DecompressBuf(packed.data(), Integer(packed.size()), 0, back);
    EXPECT_TRUE(back.empty());
}

namespace {

// Chunks of uneven sizes: text that packs well, and bytes that do not, holding the chunks'
// boundary marker itself (00 00 FF FF), which raw deflate then stores as it is.
std::vector<std::string> AssortedChunks() {
    std::vector<std::string> chunks;
    for (size_t size : {size_t(70000), size_t(1), size_t(300000), size_t(5), size_t(150000)}) chunks.push_back(Sample(size));
    std::string stored(90000, '\0');
    uint32_t x = 99;
    for (char& c : stored) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    for (size_t at = 1000; at + 4 < stored.size(); at += 7919) stored.replace(at, 4, std::string("\0\0\xff\xff", 4));
    chunks.insert(chunks.begin() + 2, stored);
    return chunks;
}

std::string Joined(const std::vector<std::string>& Chunks) {
    std::string all;
    for (const std::string& c : Chunks) all += c;
    return all;
}

std::string ChunkPacked(const std::vector<std::string>& Chunks, unsigned Threads, int Level = 6) {
    TMemoryStream out;
    TChunkDeflater z(Level, &out, Threads, Joined(Chunks).size());
    for (std::string chunk : Chunks) z.Put(chunk);
    z.Finish();
    return std::string(static_cast<const char*>(out.GetMemory()), size_t(out.GetSize()));
}

// The chunks as TChunkInflater answers them, joined; Sound says whether it got to the end.
std::string ChunkUnpackedOn(unsigned Threads, const std::string& Packed, size_t PlainSize, bool& Sound) {
    std::string all;
    const auto chunks = TChunkInflater::Open(Packed, PlainSize, Threads);
    Sound = false;
    if (!chunks) return all;
    std::string_view piece;
    while ((Sound = chunks->Next(piece)) && !piece.empty()) all += piece;
    return all;
}

// The same on three workers and on the reader's thread alone, which must answer alike.
std::string ChunkUnpacked(const std::string& Packed, size_t PlainSize, bool& Sound) {
    bool alone = false;
    const std::string onReader = ChunkUnpackedOn(1, Packed, PlainSize, alone);
    const std::string all = ChunkUnpackedOn(3, Packed, PlainSize, Sound);
    EXPECT_EQ(onReader, all);
    EXPECT_EQ(alone, Sound);
    return all;
}

}  // namespace

TEST(ChunkDeflater, PlainZlibUnpacksTheChunksAsOneStream) {
    const std::vector<std::string> chunks = AssortedChunks();
    const std::string plain = Joined(chunks);
    for (unsigned threads : {1u, 4u}) {
        const std::string packed = ChunkPacked(chunks, threads);
        std::vector<Bytef> back(plain.size() + 1);
        uLongf n = back.size();
        ASSERT_EQ(uncompress(back.data(), &n, reinterpret_cast<const Bytef*>(packed.data()), uLong(packed.size())), Z_OK)
            << threads;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.data()), n), plain) << threads;
        // The same bytes whichever number of threads packed them.
        EXPECT_EQ(packed, ChunkPacked(chunks, 2)) << threads;
    }
    // Nothing put: the stream of no bytes.
    TMemoryStream out;
    TChunkDeflater(6, &out).Finish();
    uLongf n = 1;
    Bytef none[1];
    EXPECT_EQ(uncompress(none, &n, static_cast<const Bytef*>(out.GetMemory()), uLong(out.GetSize())), Z_OK);
    EXPECT_EQ(n, 0u);
}

// A user saves the same sheet again and again: the chunks the last stream had at the same
// place come out as they were packed, the others packed afresh, and the stream is the one a
// fresh packing makes, whatever changed.
TEST(ChunkDeflater, AStreamAfterAnotherIsTheStreamAFreshPackingMakes) {
    const std::vector<std::string> before = AssortedChunks();
    auto changed = [&](auto Change) {
        std::vector<std::string> c = before;
        Change(c);
        return c;
    };
    struct {
        const char* Name;
        std::vector<std::string> Chunks;
    } cases[] = {
        {"the same chunks", before},
        {"a byte changed in the middle of one", changed([](auto& c) { c[3][c[3].size() / 2] ^= 1; })},
        {"its last byte changed", changed([](auto& c) { c[4].back() ^= 1; })},
        {"one a byte longer", changed([](auto& c) { c[2] += 'x'; })},
        {"one a byte shorter", changed([](auto& c) { c[0].pop_back(); })},
        {"one chunk fewer", changed([](auto& c) { c.pop_back(); })},
        {"one chunk more", changed([](auto& c) { c.push_back(Sample(40000)); })},
        {"the first left out", changed([](auto& c) { c.erase(c.begin()); })},
    };
    for (const auto& c : cases) {
        for (unsigned threads : {1u, 3u}) {
            ChunkPacked(before, threads);
            const std::string again = ChunkPacked(c.Chunks, threads);
            // Another level's stream in between: the next is packed whole afresh.
            ChunkPacked(before, threads, 1);
            EXPECT_EQ(again, ChunkPacked(c.Chunks, threads)) << c.Name << ", " << threads << " threads";
            const std::string plain = Joined(c.Chunks);
            std::vector<Bytef> back(plain.size() + 1);
            uLongf n = back.size();
            ASSERT_EQ(uncompress(back.data(), &n, reinterpret_cast<const Bytef*>(again.data()), uLong(again.size())),
                      Z_OK)
                << c.Name;
            EXPECT_TRUE(std::string(reinterpret_cast<const char*>(back.data()), n) == plain) << c.Name;
        }
    }
}

// Every level lays its blocks otherwise (fixed codes, stored runs, long and short blocks): each
// chunk's last block is still found and reopened, and the whole is one stream.
TEST(ChunkDeflater, EveryLevelJoinsIntoOneStream) {
    std::vector<std::string> chunks = AssortedChunks();
    chunks.push_back(std::string(700000, 'z'));
    std::string mixed;
    for (int i = 0; i < 40000; ++i) mixed += "row " + std::to_string(i * 7919 % 100003) + std::string(size_t(i % 37), 'q');
    chunks.push_back(mixed);
    const std::string plain = Joined(chunks);
    for (int level = 1; level <= 12; ++level) {
        const std::string packed = ChunkPacked(chunks, 3, level);
        std::vector<Bytef> back(plain.size() + 1);
        uLongf n = back.size();
        ASSERT_EQ(uncompress(back.data(), &n, reinterpret_cast<const Bytef*>(packed.data()), uLong(packed.size())), Z_OK)
            << level;
        EXPECT_TRUE(std::string(reinterpret_cast<const char*>(back.data()), n) == plain) << level;
    }
}

TEST(ChunkInflater, UnpacksTheChunksApartAndReadsOnPastAFalseMarker) {
    const std::vector<std::string> chunks = AssortedChunks();
    const std::string plain = Joined(chunks);
    const std::string packed = ChunkPacked(chunks, 3);
    bool sound = false;
    EXPECT_EQ(ChunkUnpacked(packed, plain.size(), sound), plain);
    EXPECT_TRUE(sound);
    // One stream of zlib's own, without flushes: no boundary is found in packed text...
    const std::string text = Sample(200000);
    std::vector<Byte> whole;
    CompressBuf(text.data(), Integer(text.size()), whole);
    EXPECT_EQ(TChunkInflater::Open(std::string_view(reinterpret_cast<const char*>(whole.data()), whole.size()), text.size()),
              nullptr);
    // ...while stored bytes hold the marker where no chunk ends: the chunks are read on past it.
    CompressBuf(plain.data(), Integer(plain.size()), whole);
    EXPECT_EQ(ChunkUnpacked(std::string(reinterpret_cast<const char*>(whole.data()), whole.size()), plain.size(), sound),
              plain);
    EXPECT_TRUE(sound);
}

TEST(ChunkInflater, StopsSoundAtTheFirstFaultOrADisagreeingEnd) {
    const std::vector<std::string> chunks = AssortedChunks();
    const std::string plain = Joined(chunks);
    const std::string packed = ChunkPacked(chunks, 2);
    std::string lastChecked = packed;
    lastChecked.back() = char(~lastChecked.back());
    // The first chunk packs its 70 000 bytes into a few hundred: a byte behind them is in a later one.
    std::string damaged = packed;
    damaged[packed.size() * 2 / 3] = char(~damaged[packed.size() * 2 / 3]);
    struct {
        const char* Name;
        std::string Bytes;
        size_t Stated;
    } cases[] = {
        {"its check value damaged", lastChecked, plain.size()},
        {"a later chunk damaged", damaged, plain.size()},
        {"stated longer than it is", packed, plain.size() + 1},
        {"stated shorter than it is", packed, plain.size() - 1},
    };
    for (const auto& c : cases) {
        bool sound = true;
        const std::string got = ChunkUnpacked(c.Bytes, c.Stated, sound);
        EXPECT_FALSE(sound) << c.Name;
        EXPECT_LE(got.size(), plain.size()) << c.Name;
        // Where the packed data is sound, what came before the fault is the plain data's start.
        if (c.Bytes.size() == packed.size() && c.Bytes.substr(0, c.Bytes.size() - 4) == packed.substr(0, packed.size() - 4)) {
            EXPECT_EQ(got, plain.substr(0, got.size())) << c.Name;
        }
    }
}

// Chunks larger than a first room, or whose packed bytes take much of it (bytes that do not
// pack), come whole: the room grows for them.
TEST(ChunkInflater, UnpacksChunksThatOutgrowTheirFirstRoom) {
    const size_t mb = size_t(1) << 20;
    auto noise = [](size_t Size) {
        std::string bytes(Size, '\0');
        uint32_t x = 7;
        for (char& c : bytes) {
            x = x * 1103515245u + 12345u;
            c = char(x >> 24);
        }
        return bytes;
    };
    const struct {
        const char* Name;
        std::vector<std::string> Chunks;
    } cases[] = {
        {"text just under the room", {Sample(2 * mb - 64 * 1024), Sample(2 * mb - 64 * 1024)}},
        {"text over the room", {Sample(3 * mb), Sample(100), Sample(5 * mb)}},
        {"bytes that do not pack", {noise(2 * mb - 64 * 1024), noise(300000), noise(2 * mb + 5)}},
        {"both by turns", {noise(mb), Sample(2 * mb), noise(2 * mb), Sample(3 * mb)}},
    };
    for (const auto& c : cases) {
        const std::string plain = Joined(c.Chunks);
        bool sound = false;
        EXPECT_EQ(ChunkUnpacked(ChunkPacked(c.Chunks, 2), plain.size(), sound), plain) << c.Name;
        EXPECT_TRUE(sound) << c.Name;
    }
}

namespace {

// What the hook makes of a chunk: its bytes, counted where they were unpacked.
struct TCopied : TChunkInflater::TChunkResult {
    explicit TCopied(std::string_view Plain) : Bytes(Plain) {}
    std::string Bytes;
};

}  // namespace

// A hook set part way runs on every sound chunk launched after it, on the unpacking threads,
// and its result comes with that chunk and no other; a damaged chunk brings none.
TEST(ChunkInflater, AHooksResultComesWithItsOwnChunk) {
    const std::vector<std::string> chunks = AssortedChunks();
    const std::string plain = Joined(chunks);
    const std::string packed = ChunkPacked(chunks, 2);
    std::string damaged = packed;
    damaged[packed.size() * 2 / 3] = char(~damaged[packed.size() * 2 / 3]);
    for (const std::string* bytes : {&packed, static_cast<const std::string*>(&damaged)}) {
        for (unsigned threads : {1u, 2u, 4u}) {
            const auto inflater = TChunkInflater::Open(*bytes, plain.size(), threads);
            ASSERT_NE(inflater, nullptr);
            std::string_view piece;
            std::unique_ptr<TChunkInflater::TChunkResult> result;
            ASSERT_TRUE(inflater->Next(piece, result));
            inflater->SetHook([](std::string_view Plain) { return std::make_unique<TCopied>(Plain); });
            size_t withResult = 0, pieces = 1;
            while (inflater->Next(piece, result) && !piece.empty()) {
                ++pieces;
                if (!result) continue;
                ++withResult;
                EXPECT_EQ(static_cast<TCopied*>(result.get())->Bytes, piece) << threads;
            }
            // The chunks launched before the hook was set come without.
            if (bytes == &packed) {
                EXPECT_GE(withResult + threads + 1, pieces) << threads;
            }
            EXPECT_LT(withResult, pieces) << threads;
        }
    }
}
