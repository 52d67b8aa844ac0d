/*
 * Exercises the memory, file and string streams through their shared interface of position, size,
 * Read and Write. Read and Write answer how many bytes they moved, while ReadBuffer and
 * WriteBuffer raise when that falls short. The calls in a test build on one another, since each
 * transfer moves the position that the next one starts from. File tests work in a temporary
 * directory and close a stream by ending its block before the file is opened again.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "AllocationProbe.h"
#include "TempDir.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"

using namespace tarvex;

TEST(MemoryStream, ReadAnswersWhatWasDeliveredAtTheEnd) {
    TMemoryStream s;
    s.WriteBuffer("abcdef", 6);
    EXPECT_EQ(s.GetPosition(), 6);
    // Two of the six bytes lie behind position 4, so a request for 8 delivers 2.
    s.SetPosition(4);
    char buf[8] = {};
    EXPECT_EQ(s.Read(buf, 8), 2);
    EXPECT_EQ(std::string(buf, 2), "ef");
    EXPECT_EQ(s.Read(buf, 8), 0);
    EXPECT_EQ(s.Read(buf, -1), 0);
    s.SetPosition(100);  // beyond the end: reads nothing
    EXPECT_EQ(s.Read(buf, 1), 0);
    // A negative position is accepted as it stands; reads and writes there move nothing and answer
    // 0 instead of touching memory before the buffer.
    s.SetPosition(-5);
    EXPECT_EQ(s.Read(buf, 1), 0);
    EXPECT_EQ(s.Write("x", 1), 0);
}

TEST(MemoryStream, ReadBufferRaisesOnShortDataAndSaysHowShort) {
    TMemoryStream s;
    s.WriteBuffer("abcd", 4);
    s.SetPosition(0);
    char buf[10];
    try {
        s.ReadBuffer(buf, 10);
        FAIL() << "no error";
    } catch (const EReadError& e) {
        EXPECT_NE(e.GetMessage().find(u"10 bytes requested, 4 moved"), WideString::npos);
    }
    EXPECT_NO_THROW(s.ReadBuffer(buf, 0));
}

TEST(MemoryStream, WritingPastTheEndZeroFillsTheGap) {
    TMemoryStream s;
    // Seeking past the end is allowed, and the write then makes the stream grow: three zero bytes
    // plus "z" give size 4.
    s.Seek(3, soFromBeginning);
    s.WriteBuffer("z", 1);
    ASSERT_EQ(s.GetSize(), 4);
    const char* p = static_cast<const char*>(s.Memory());
    // The explicit length is needed because a string built from the bare literal would stop at the
    // first zero byte.
    EXPECT_EQ(std::string(p, 4), std::string("\0\0\0z", 4));
    EXPECT_EQ(s.Seek(-1, soFromEnd), 3);
    EXPECT_EQ(s.Seek(-1, soFromCurrent), 2);
}

TEST(MemoryStream, SetSizeClampsThePositionAndClearEmpties) {
    TMemoryStream s;
    s.WriteBuffer("abcdef", 6);
    // Shrinking pulls the position back from 6 to the new end, 2. Growing again leaves it there
    // and zero-fills the new bytes, so index 9, the last one, reads 0.
    s.SetSize(2);
    EXPECT_EQ(s.GetPosition(), 2);
    s.SetSize(10);
    EXPECT_EQ(s.GetPosition(), 2);
    EXPECT_EQ(static_cast<const char*>(s.Memory())[9], 0);
    s.Clear();
    EXPECT_EQ(s.GetSize(), 0);
    EXPECT_EQ(s.Memory(), nullptr);
}

TEST(Stream, CopyFromZeroCopiesTheWholeSourceFromItsStart) {
    TMemoryStream src, dst;
    src.WriteBuffer("hello", 5);  // position at the end
    // Count 0 means the whole source: it is rewound first, or nothing would be copied from
    // position 5. A positive count starts at the current position instead, so 3 bytes from
    // position 1 are "ell".
    EXPECT_EQ(dst.CopyFrom(&src, 0), 5);
    EXPECT_EQ(std::string(static_cast<char*>(dst.Memory()), 5), "hello");
    src.SetPosition(1);
    TMemoryStream part;
    EXPECT_EQ(part.CopyFrom(&src, 3), 3);
    EXPECT_EQ(std::string(static_cast<char*>(part.Memory()), 3), "ell");
    src.SetPosition(3);
    // Just "lo" is left after position 3, so asking for 5 raises rather than copying short.
    EXPECT_THROW(part.CopyFrom(&src, 5), EReadError);
    EXPECT_THROW(part.CopyFrom(&src, -1), EReadError);
}

TEST(Stream, CopyFromLargeSourceCrossesTheBufferSize) {
    TMemoryStream src, dst;
    std::string data(200000, 'q');
    // Neighbouring bytes differ and the pattern repeats every 256, so a chunk copied a few bytes
    // off shows up in the comparison.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    src.WriteBuffer(data.data(), static_cast<Integer>(data.size()));
    dst.CopyFrom(&src, 0);
    ASSERT_EQ(dst.GetSize(), 200000);
    EXPECT_EQ(std::memcmp(dst.Memory(), data.data(), data.size()), 0);
}

TEST(FileStream, CreateWriteReopenAndReadShort) {
    test::TempDir dir;
    WideString name = dir.WPath("数据.bin");
    {
        TFileStream f(name, fmCreate);
        f.WriteBuffer("0123456789", 10);
        EXPECT_EQ(f.GetSize(), 10);
    }
    TFileStream f(name, fmOpenRead | fmShareDenyNone);
    f.SetPosition(7);
    char buf[16];
    EXPECT_EQ(f.Read(buf, 16), 3);
    EXPECT_EQ(f.Read(buf, 16), 0);
    EXPECT_THROW(f.ReadBuffer(buf, 1), EReadError);
    EXPECT_EQ(f.Write("x", 1), 0);  // opened for reading only
    EXPECT_THROW(f.WriteBuffer("x", 1), EWriteError);
}

// Reading at an offset leaves the position alone and comes short only at the file's end.
TEST(FileStream, ReadAtLeavesThePosition) {
    test::TempDir dir;
    const WideString name = dir.WPath("parts.bin");
    {
        TFileStream f(name, fmCreate);
        f.WriteBuffer("0123456789", 10);
    }
    TFileStream f(name, fmOpenRead | fmShareDenyNone);
    f.SetPosition(2);
    // Got is the expected answer: at offset 8 of a 10-byte file a request for 5 gives 2, and at or
    // past the end it gives 0.
    struct TCase {
        Int64 Offset;
        Integer Count, Got;
        const char* Bytes;
    };
    for (const TCase& c : {TCase{0, 4, 4, "0123"}, TCase{6, 3, 3, "678"}, TCase{8, 5, 2, "89"}, TCase{10, 1, 0, ""},
                           TCase{40, 4, 0, ""}}) {
        char buf[8] = {};
        EXPECT_EQ(f.ReadAt(c.Offset, buf, c.Count), c.Got) << c.Offset;
        EXPECT_EQ(std::string(buf, size_t(c.Got)), c.Bytes) << c.Offset;
        EXPECT_EQ(f.GetPosition(), 2) << c.Offset;
    }
    char one;
    // After all the ReadAt calls an ordinary Read still carries on from position 2.
    EXPECT_EQ(f.Read(&one, 1), 1);
    EXPECT_EQ(one, '2');
}

TEST(FileStream, OpenWriteAndSetSize) {
    test::TempDir dir;
    WideString name = dir.WPath("f");
    { TFileStream f(name, fmCreate); f.WriteBuffer("abcdef", 6); }
    {
        TFileStream f(name, fmOpenReadWrite | fmShareExclusive);
        f.Seek(0, soFromEnd);
        // The cut moves the position from 6 to 3, so the "Z" written next lands right after "abc"
        // and leaves no gap.
        f.SetSize(3);
        EXPECT_EQ(f.GetPosition(), 3);
        f.WriteBuffer("Z", 1);
    }
    std::ifstream in(dir.Path("f"), std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "abcZ");
}

TEST(FileStream, FailuresNameTheFile) {
    test::TempDir dir;
    try {
        TFileStream f(dir.WPath("missing.txt"), fmOpenRead);
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_NE(e.GetMessage().find(u"missing.txt"), WideString::npos);
    }
    EXPECT_THROW(TFileStream(dir.WPath("no/such/dir/x"), fmCreate), EFCreateError);
    EXPECT_THROW(TFileStream(dir.WPath(), fmOpenRead), EFOpenError);  // a directory
    EXPECT_THROW(TFileStream(dir.WPath("missing.txt"), fmOpenWrite), EFOpenError);
}

TEST(FileStream, APipeOrDeviceIsRefusedAtOnceWithTheReason) {
    test::TempDir dir;
    // Opening a pipe for reading normally waits until a writer appears, so a stream that simply
    // opened it would hang here. /dev/zero never reports an end.
    ASSERT_EQ(::mkfifo(dir.Path("pipe").c_str(), 0600), 0);
    // The link gives the device a name in the test directory; the stream has to judge what the
    // link leads to, not the link.
    std::filesystem::create_symlink("/dev/zero", dir.Path("zero"));
    for (const char* name : {"pipe", "zero"}) {
        for (Word mode : {Word(fmOpenRead), Word(fmOpenReadWrite)}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(mode));
            try {
                TFileStream f(dir.WPath(name), mode);
                ADD_FAILURE() << "opened";
            } catch (const EFOpenError& e) {
                EXPECT_NE(e.GetMessage().find(dir.WPath(name)), WideString::npos);
                EXPECT_NE(e.GetMessage().find(u"Not a regular file"), WideString::npos) << WideToUtf8(e.GetMessage());
            }
        }
    }
}

TEST(MemoryStream, FileRoundTrip) {
    test::TempDir dir;
    TMemoryStream a;
    a.WriteBuffer("\x00\x01\xFF", 3);
    a.SaveToFile(dir.WPath("m"));
    TMemoryStream b;
    b.LoadFromFile(dir.WPath("m"));
    ASSERT_EQ(b.GetSize(), 3);
    EXPECT_EQ(std::memcmp(b.Memory(), "\x00\x01\xFF", 3), 0);
    EXPECT_EQ(b.GetPosition(), 0);
}

TEST(StringStream, HoldsBytes) {
    TStringStream s("abc");
    EXPECT_EQ(s.ReadString(2), "ab");
    EXPECT_EQ(s.ReadString(5), "c");
    // The reads above have used up all three bytes, so the position is at the end and the write
    // appends.
    s.WriteString("de");
    EXPECT_EQ(s.GetDataString(), "abcde");
}

TEST(StringStream, ReadStringBeforeTheDataReadsAndAllocatesNothing) {
    TStringStream s("abc");
    // With position -67108864 and 3 bytes of data, "size minus position" comes to over 64 MiB. The
    // huge request would not cap it, so a buffer sized that way would be allocated for nothing;
    // the probe watches for that.
    for (Int64 offset : {Int64{-1}, Int64{-(64 << 20)}, Int64{-2147483647}}) {
        s.Seek(offset, soFromBeginning);
        test::TAllocationProbe probe;
        EXPECT_EQ(s.ReadString(0x7FFFFFFF), "") << offset;
        if (probe.Works()) {
            EXPECT_LT(probe.Largest(), 1024u) << offset;
        }
        EXPECT_EQ(s.GetPosition(), offset);  // reading nothing moves nothing
    }
    s.Seek(10, soFromBeginning);
    EXPECT_EQ(s.ReadString(5), "");
    s.Seek(1, soFromBeginning);
    EXPECT_EQ(s.ReadString(-5), "");
    EXPECT_EQ(s.ReadString(0x7FFFFFFF), "bc");
}

TEST(FileStream, CreateReplacesAFileButNotAReadOnlyOne) {
    test::TempDir dir;
    const WideString name = dir.WPath("f");
    {
        TFileStream f(name, fmCreate);
        f.WriteBuffer("long contents", 13);
    }
    {
        TFileStream f(name, fmCreate);   // made anew, empty
        EXPECT_EQ(f.GetSize(), 0);
        f.WriteBuffer("ab", 2);
    }
    ASSERT_TRUE(FileSetReadOnly(name, true));
    EXPECT_THROW(TFileStream(name, fmCreate), EFCreateError);
    // Readers that deny nothing open it side by side, and change nothing.
    TFileStream r1(name, fmOpenRead | fmShareDenyNone);
    TFileStream r2(name, fmOpenRead | fmShareDenyNone);
    char b[2];
    // Still "ab": the refused fmCreate must not have emptied the file before failing.
    r1.ReadBuffer(b, 2);
    EXPECT_EQ(std::memcmp(b, "ab", 2), 0);
    EXPECT_EQ(r2.GetSize(), 2);
    FileSetReadOnly(name, false);
}
