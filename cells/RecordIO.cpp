/*
 * Turns numbers and texts into the bytes of stored records and back. The writer appends to a
 * string, the placer fills memory measured beforehand, and the reader moves its position only once
 * a whole field is known to fit. StreamRest supplies the bytes to read without moving the stream;
 * TakeBytes then steps over those used.
 */
#include "RecordIO.h"

#include <algorithm>
#include <bit>

#include "../platform/rtl/Extended.h"
#include "../platform/rtl/Streams.h"
#include "../platform/rtl/Strings.h"

namespace tarvex {

static_assert(std::endian::native == std::endian::little, "stored records are copied as little-endian words");
static_assert(ExtendedSize == 10, "TRecordCounter counts an Extended as 10 bytes");

void TRecordWriter::F64(double V) {
    char b[8];
    std::memcpy(b, &V, 8);   // the machine's doubles are little-endian IEEE values
    FOut.append(b, 8);
}

void TRecordWriter::F80(double V) {
    Byte b[ExtendedSize];
    DoubleToExtended(V, b);
    Bytes(b, ExtendedSize);
}

// The prefix counts bytes, not characters: "AB" stores 4 and then 41 00 42 00, 8 bytes in all.
void TRecordWriter::Text(std::u16string_view V) {
    I32(static_cast<int32_t>(V.size() * 2));
    const size_t at = FOut.size();
    FOut.resize(at + V.size() * 2);
    char* p = FOut.data() + at;
    for (char16_t c : V) {
        *p++ = static_cast<char>(c & 0xFF);
        *p++ = static_cast<char>(c >> 8);
    }
}

void TRecordPlacer::F80(double V) {
    DoubleToExtended(V, reinterpret_cast<Byte*>(FAt));
    FAt += ExtendedSize;
}

bool TRecordReader::F64(double& V) {
    if (Left() < 8) return false;
    std::memcpy(&V, Here(), 8);
    FPos += 8;
    return true;
}

bool TRecordReader::F80(double& V) {
    if (Left() < ExtendedSize) return false;
    V = ExtendedToDouble(Here());
    FPos += ExtendedSize;
    return true;
}

bool TRecordReader::Text(WideString& V, Integer Version) {
    int32_t n;
    if (Left() < 4) return false;
    std::memcpy(&n, Here(), 4);   // little-endian machine
    if (n <= 0) {
        FPos += 4;
        V.clear();
        return true;
    }
    // UTF-16 takes whole code units only: an odd count leaves its last byte unread.
    const size_t take = Version < 9 ? size_t(n) : size_t(n) / 2 * 2;
    // Left() is at least 4 here, so the subtraction cannot wrap; FPos has not moved yet, so a
    // refusal takes nothing, not even the count.
    if (take > Left() - 4) return false;
    FPos += 4;
    const Byte* p = Here();
    if (Version < 9) {
        V = AnsiToWide(std::string_view(reinterpret_cast<const char*>(p), take));
    } else {
        V.resize(take / 2);
        // Joined byte by byte, since the text may start at an odd address.
        for (size_t i = 0; i < V.size(); ++i) V[i] = static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8);
    }
    FPos += take;
    return true;
}

// The view points into the stream's memory or into Buffer, so it lasts only while that storage is
// unchanged.
std::string_view StreamRest(TStream* Stream, std::string& Buffer) {
    const Int64 pos = Stream->GetPosition(), size = Stream->GetSize();
    if (pos < 0 || pos >= size) return {};
    if (auto* m = dynamic_cast<TMemoryStream*>(Stream))
        return std::string_view(static_cast<const char*>(m->GetMemory()) + pos, size_t(size - pos));
    Buffer.clear();
    char chunk[65536];
    for (;;) {
        const Integer got = Stream->Read(chunk, sizeof chunk);
        if (got <= 0) break;
        Buffer.append(chunk, size_t(got));
    }
    // Puts the position back where it was, as in the memory stream case, so that TakeBytes counts
    // from the start of the view.
    Stream->SetPosition(pos);
    return Buffer;
}

void TakeBytes(TStream* Stream, size_t Count) { Stream->Seek(Int64(Count), soFromCurrent); }

}  // namespace tarvex
