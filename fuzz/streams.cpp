// Streams: a memory stream driven by any sequence of reads, writes, seeks, size changes and
// copies behaves as a plain byte string with a position does; the stream texts and font
// records of cell data read from any bytes, never beyond them and never allocating more than
// the data can justify.
#include <algorithm>
#include <cstdio>
#include <string>

#include "AllocationProbe.h"
#include "cells/StreamText.h"
#include "fuzz/FuzzTarget.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

using namespace tarvex;

namespace {

// Writes further out would only allocate: a sequence of 64 steps, each copying and comparing a
// stream near the bound, must stay well within the time of one input under the sanitizers.
constexpr Int64 kFar = Int64(1) << 16;

// The stream as a string and a position.
struct TModel {
    std::string Bytes;
    // Signed, because a seek may leave the position before the start as well as past the end. Each
    // operation must allow for both before using it as an index into Bytes.
    Int64 Pos = 0;
    Int64 Size() const { return static_cast<Int64>(Bytes.size()); }
};

// Compares size, position and contents, in that order: the byte comparison reads as many bytes as
// the model holds, so the sizes must already agree. The trail of operation numbers is printed
// before a check can stop the run. An empty stream must also answer null for its memory.
void Check(TMemoryStream& S, const TModel& M, const std::string& Trail) {
    if (S.GetSize() != M.Size() || S.GetPosition() != M.Pos)
        std::fprintf(stderr, "after %s: stream %lld at %lld, model %lld at %lld\n", Trail.c_str(),
                     static_cast<long long>(S.GetSize()), static_cast<long long>(S.GetPosition()),
                     static_cast<long long>(M.Size()), static_cast<long long>(M.Pos));
    TARVEX_FUZZ_CHECK(S.GetSize() == M.Size(), "the stream's size differs from the model's");
    TARVEX_FUZZ_CHECK(S.GetPosition() == M.Pos, "the stream's position differs from the model's");
    const char* p = static_cast<const char*>(S.GetMemory());
    TARVEX_FUZZ_CHECK(M.Bytes.empty() ? p == nullptr : std::equal(M.Bytes.begin(), M.Bytes.end(), p),
                      "the stream's bytes differ from the model's");
}

void Operations(fuzz::TFuzzInput& In) {
    TStringStream s;
    TModel m;
    std::string trail;
    for (int step = 0; step < 64 && !In.Empty(); ++step) {
        const int op = In.Int(0, 7);
        trail += std::to_string(op) + " ";
        switch (op) {
            case 0: {  // Write
                const std::string b = In.Bytes(40);
                // The bytes are drawn before this test, so a skipped write still uses up its input
                // and the loop moves on. The break leads to Check, which then expects an unchanged
                // stream.
                if (m.Pos > kFar) break;
                const Integer n = s.Write(b.data(), static_cast<Integer>(b.size()));
                // Neither case may change the stream. An empty write past the end must not grow it
                // either, so the model is left before its resize.
                if (m.Pos < 0 || b.empty()) {
                    TARVEX_FUZZ_CHECK(n == 0, "a write before the start moved bytes");
                    break;
                }
                TARVEX_FUZZ_CHECK(n == static_cast<Integer>(b.size()), "a write moved fewer bytes");
                // A write past the end fills the gap with zeros: size 3, position 10 and 4 bytes
                // give size 14, with bytes 3 to 9 zero.
                if (m.Size() < m.Pos + n) m.Bytes.resize(static_cast<size_t>(m.Pos + n), '\0');
                m.Bytes.replace(static_cast<size_t>(m.Pos), b.size(), b);
                m.Pos += n;
                break;
            }
            case 1: {  // Read
                const Integer want = In.Int(-2, 80);
                std::string got(80, '\x55');
                const Integer n = s.Read(got.data(), want);
                // Nothing is available before the start or from the end on. With size 10 and
                // position 7, 3 bytes are left, so a request for 80 must answer 3.
                const Int64 avail = m.Pos >= 0 && m.Pos < m.Size() ? m.Size() - m.Pos : 0;
                TARVEX_FUZZ_CHECK(n == (want <= 0 ? 0 : std::min<Int64>(want, avail)), "a read moved the wrong count");
                // The test for zero comes first because std::string::compare throws when its start
                // lies beyond the string, as a position outside the data would.
                TARVEX_FUZZ_CHECK(n == 0 || got.compare(0, static_cast<size_t>(n), m.Bytes, static_cast<size_t>(m.Pos),
                                                        static_cast<size_t>(n)) == 0,
                                  "a read delivered other bytes");
                m.Pos += n;
                break;
            }
            case 2: {  // Seek
                const Word origin = static_cast<Word>(In.Int(0, 3));
                Int64 offset = static_cast<Int64>(In.QWord());
                // About half the offsets are cut to within 299 of the base, to land near the data;
                // the rest span 64 bits and can overflow the sum.
                if (In.Bool()) offset %= 300;
                const Int64 base = origin == soFromBeginning ? 0 : origin == soFromCurrent ? m.Pos : m.Size();
                Int64 want;
                // An origin past soFromEnd or an overflowing sum must answer -1 and leave the
                // position alone. A valid seek to position -1 gives the same answer but does move,
                // which is why Check compares the position afterwards.
                const bool bad = origin > soFromEnd || __builtin_add_overflow(base, offset, &want);
                const Int64 got = s.Seek(offset, origin);
                TARVEX_FUZZ_CHECK(got == (bad ? -1 : want), "a seek answered the wrong position");
                if (!bad) m.Pos = want;
                break;
            }
            case 3: {  // SetSize
                const Int64 size = In.Int(-5, 600);
                s.SetSize(size);
                // A negative size counts as zero, and growth adds zeros. Shrinking pulls the
                // position back to the new end: from size 10 at position 8, a size of 5 gives
                // position 5. A negative position stays.
                m.Bytes.resize(static_cast<size_t>(std::max<Int64>(size, 0)), '\0');
                m.Pos = std::min(m.Pos, m.Size());
                break;
            }
            case 4: {  // ReadString
                // Either a count near the data's size or any 32 bits, so that a huge or negative
                // count is tried against a small stream.
                const Integer count = In.Bool() ? In.Int(-3, 100) : static_cast<Integer>(In.DWord());
                test::TAllocationProbe probe;
                const std::string got = s.ReadString(count);
                const Int64 avail = m.Pos >= 0 && m.Pos < m.Size() ? m.Size() - m.Pos : 0;
                const size_t n = static_cast<size_t>(count <= 0 ? 0 : std::min<Int64>(count, avail));
                TARVEX_FUZZ_CHECK(got == (n ? m.Bytes.substr(static_cast<size_t>(m.Pos), n) : std::string()),
                                  "ReadString delivered other bytes");
                // The largest single allocation may exceed the stream's size by 64 bytes at most,
                // so the buffer must follow what is left to read and not the count asked for.
                if (probe.Works())
                    TARVEX_FUZZ_CHECK(probe.Largest() <= static_cast<size_t>(m.Size()) + 64,
                                      "ReadString allocated beyond the data");
                m.Pos += static_cast<Int64>(n);
                break;
            }
            case 5: {  // ReadBuffer and WriteBuffer raise when short
                const Integer want = In.Int(0, 40);
                std::string got(40, '\0');
                const Int64 avail = m.Pos >= 0 && m.Pos < m.Size() ? m.Size() - m.Pos : 0;
                // Raising must happen exactly when too little is left. With 3 bytes left and 5
                // wanted, it raises and the position still moves by 3.
                try {
                    s.ReadBuffer(got.data(), want);
                    TARVEX_FUZZ_CHECK(want <= avail, "a short ReadBuffer did not raise");
                    m.Pos += want;
                } catch (const EReadError&) {
                    TARVEX_FUZZ_CHECK(want > avail, "a full ReadBuffer raised");
                    m.Pos += avail;  // what arrived was read
                }
                break;
            }
            case 6: {  // CopyFrom another stream
                const std::string b = In.Bytes(40);
                if (m.Pos < 0 || m.Pos > kFar) break;
                TStringStream source(b);
                const Int64 count = In.Int(0, static_cast<int>(b.size()));
                const Int64 copied = s.CopyFrom(&source, count);
                // A count of 0 means the whole source: from 12 bytes, 0 copies all 12 and 5 copies
                // the first 5.
                const std::string part = count == 0 ? b : b.substr(0, static_cast<size_t>(count));
                TARVEX_FUZZ_CHECK(copied == static_cast<Int64>(part.size()), "CopyFrom copied the wrong count");
                // With an empty source the resize below would still pad the model up to a position
                // past its end, which the stream must not do.
                if (copied == 0) break;
                if (m.Size() < m.Pos + copied) m.Bytes.resize(static_cast<size_t>(m.Pos + copied), '\0');
                m.Bytes.replace(static_cast<size_t>(m.Pos), part.size(), part);
                m.Pos += copied;
                break;
            }
            default: {  // LoadFromStream and SaveToStream
                TMemoryStream copy;
                copy.LoadFromStream(&s);
                m.Pos = m.Size();  // LoadFromStream reads the source from its start to its end
                TARVEX_FUZZ_CHECK(copy.GetSize() == m.Size() && copy.GetPosition() == 0, "LoadFromStream copied wrongly");
                TMemoryStream back;
                copy.SaveToStream(&back);
                TARVEX_FUZZ_CHECK(back.GetSize() == m.Size(), "SaveToStream wrote the wrong count");
                break;
            }
        }
        Check(s, m, trail);
    }
}

// Texts and font records read from the rest of the input.
void Records(fuzz::TFuzzInput& In) {
    // Reads up to eight records one after another, each led by a byte that picks its reader. No
    // exception is caught here or in the target, so a reader has to end quietly at cut or
    // senseless data.
    const std::string b = In.Rest();
    TStringStream s(b);
    // For 100 bytes of input this is 800 + 131072 = 131872.
    const size_t limit = 8 * b.size() + (128 << 10);  // readers take data in steps of 64 KiB
    for (int i = 0; i < 8 && s.GetPosition() < s.GetSize(); ++i) {
        const Int64 before = s.GetPosition();
        test::TAllocationProbe probe;
        // The byte is looked up in b at the stream's position, which the loop condition keeps
        // inside the data; the seek then steps over it. If it is the last byte, the reader starts
        // at the end with nothing to read.
        const int kind = static_cast<int>(static_cast<unsigned char>(b[static_cast<size_t>(before)]) % 3);
        s.Seek(1, soFromCurrent);
        if (kind == 0) {
            LoadTextFromStream(&s);
        } else if (kind == 1) {
            // The second argument comes from the position and so varies from 0 to 11 without using
            // up input.
            LoadTextFromStream2(&s, static_cast<Integer>(before % 12));
        } else {
            TFontRecord font;
            LoadFontFromStream(font, &s);
        }
        if (probe.Works()) TARVEX_FUZZ_CHECK(probe.Largest() <= limit, "a record allocated beyond its data");
        // The position must have moved forward, or the same record would be read again. Stopping
        // exactly at the end is allowed.
        TARVEX_FUZZ_CHECK(s.GetPosition() > before && s.GetPosition() <= s.GetSize(), "a record read outside the data");
    }
}

}  // namespace

// The first value drawn chooses between the model comparison and the record readers; the chosen
// one gets the rest of the input.
TARVEX_FUZZ_TARGET(streams) {
    fuzz::TFuzzInput in(Data, Size);
    if (in.Bool()) {
        Operations(in);
    } else {
        Records(in);
    }
    return 0;
}
