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
