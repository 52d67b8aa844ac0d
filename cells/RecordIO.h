// Little-endian fields of the stored records, written into a byte string and read from a
// span of bytes. Every read answers false, and takes nothing, when the bytes left cannot
// deliver the whole field: a record reader then stops there quietly. Counts are checked
// against the bytes left before anything is allocated.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "../platform/rtl/Types.h"

#include "../platform/rtl/XMacrosOff.h"

namespace tarvex {

class TStream;

// The largest width or height in pixels a stored record may give a row or column.
constexpr Integer MaxStoredPixels = 1 << 20;
// A stored size worth applying: others are damage and leave the size as it is.
constexpr bool StoredSize(Integer Pixels) { return Pixels >= 0 && Pixels <= MaxStoredPixels; }
// The largest font size in points, either way (a negative size is a pixel height), a stored
// record may give a font: far beyond any font drawn, well within what zooming and printing
// compute. Others are damage and leave the font's size as it is.
constexpr Integer MaxStoredFontSize = 16384;
constexpr bool StoredFontSize(Integer Size) { return Size >= -MaxStoredFontSize && Size <= MaxStoredFontSize; }

class TRecordWriter {
public:
    explicit TRecordWriter(std::string& Out) : FOut(Out) {}
    void Bytes(const void* Data, size_t Count) { FOut.append(static_cast<const char*>(Data), Count); }
    void Tag(std::string_view Tag4) { FOut.append(Tag4.data(), 4); }
    void U8(uint32_t V) { FOut.push_back(static_cast<char>(V)); }
    void Bool(bool V) { U8(V ? 1 : 0); }
    void I16(int32_t V) {
        const char b[2] = {char(V), char(uint32_t(V) >> 8)};
        FOut.append(b, 2);
    }
    void I32(int32_t V) {
        const uint32_t u = static_cast<uint32_t>(V);
        const char b[4] = {char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
        FOut.append(b, 4);
    }
    void F64(double V);
    void F80(double V);
    // A stream text: the byte count, then UTF-16LE.
    void Text(std::u16string_view V);
    // A count and the bytes; the count alone for none.
    void Blob(std::string_view V) {
        I32(static_cast<int32_t>(V.size()));
        FOut.append(V);
    }
    // Bytes already written, for a length filled in later.
    size_t Size() const { return FOut.size(); }
    void PatchI32(size_t At, int32_t V) {
        const uint32_t u = static_cast<uint32_t>(V);
        const char b[4] = {char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
        std::memcpy(FOut.data() + At, b, 4);
    }

private:
    std::string& FOut;
};

// The same fields as TRecordWriter, only counted: a record is measured by the code that
// writes it.
class TRecordCounter {
public:
    void Bytes(const void*, size_t Count) { FSize += Count; }
    void Tag(std::string_view) { FSize += 4; }
    void U8(uint32_t) { FSize += 1; }
    void Bool(bool) { FSize += 1; }
    void I16(int32_t) { FSize += 2; }
    void I32(int32_t) { FSize += 4; }
    void F64(double) { FSize += 8; }
    void F80(double) { FSize += 10; }
    void Text(std::u16string_view V) { FSize += 4 + V.size() * 2; }
    void Blob(std::string_view V) { FSize += 4 + V.size(); }
    size_t Size() const { return FSize; }

private:
    size_t FSize = 0;
};

// The same fields as TRecordWriter, stored into memory a TRecordCounter has measured: no
// check and no growth per field.
class TRecordPlacer {
public:
    explicit TRecordPlacer(char* At) : FAt(At) {}
    void Bytes(const void* Data, size_t Count) {
        if (Count) std::memcpy(FAt, Data, Count);
        FAt += Count;
    }
    void Tag(std::string_view Tag4) { Bytes(Tag4.data(), 4); }
    void U8(uint32_t V) { *FAt++ = static_cast<char>(V); }
    void Bool(bool V) { U8(V ? 1 : 0); }
    void I16(int32_t V) {
        FAt[0] = char(V);
        FAt[1] = char(uint32_t(V) >> 8);
        FAt += 2;
    }
    void I32(int32_t V) {
        const uint32_t u = static_cast<uint32_t>(V);
        const char b[4] = {char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
        Bytes(b, 4);
    }
    void F64(double V) { Bytes(&V, 8); }   // the machine's doubles are little-endian IEEE values
    void F80(double V);
    void Text(std::u16string_view V) {
        I32(static_cast<int32_t>(V.size() * 2));
        // UTF-16LE is the machine's own order of char16_t.
        Bytes(V.data(), V.size() * 2);
    }
    void Blob(std::string_view V) {
        I32(static_cast<int32_t>(V.size()));
        Bytes(V.data(), V.size());
    }
    char* End() const { return FAt; }

private:
    char* FAt;
};

class TRecordReader {
public:
    TRecordReader(const void* Data, size_t Size) : FData(static_cast<const Byte*>(Data)), FSize(Size) {}
    size_t Left() const { return FSize - FPos; }
    size_t Position() const { return FPos; }
    const Byte* Here() const { return FData + FPos; }
    bool Skip(size_t N) {
        if (N > Left()) return false;
        FPos += N;
        return true;
    }
    // Moves to At, never past the end.
    void SetPosition(size_t At) { FPos = At < FSize ? At : FSize; }
    bool Tag(char (&Out)[4]) { return Raw(Out, 4); }
    bool IsTag(const char (&T)[4], std::string_view Tag4) const { return std::memcmp(T, Tag4.data(), 4) == 0; }
    bool U8(Byte& V) { return Raw(&V, 1); }
    bool Bool(bool& V) {
        Byte b;
        if (!U8(b)) return false;
        V = b != 0;
        return true;
    }
    bool I16(int16_t& V) {
        Byte b[2];
        if (!Raw(b, 2)) return false;
        V = static_cast<int16_t>(b[0] | b[1] << 8);
        return true;
    }
    bool I32(int32_t& V) {
        Byte b[4];
        if (!Raw(b, 4)) return false;
        V = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
        return true;
    }
    bool F64(double& V);
    bool F80(double& V);
    // A stream text of the given format version (ANSI bytes below 9). A count of 0 or below
    // is the empty text and takes the count only; a count past the bytes left takes nothing.
    bool Text(WideString& V, Integer Version);
    // A count and that many bytes; a count of 0 or below is none. Inline: a grid file's reader
    // takes two of every cell's record.
    bool Blob(std::string_view& V) {
        int32_t n;
        if (Left() < 4) return false;
        std::memcpy(&n, Here(), 4);   // little-endian machine
        if (n > 0 && size_t(n) > Left() - 4) return false;
        FPos += 4;
        const size_t take = n > 0 ? size_t(n) : 0;
        V = std::string_view(reinterpret_cast<const char*>(Here()), take);
        FPos += take;
        return true;
    }

private:
    bool Raw(void* Out, size_t N) {
        if (N > Left()) return false;
        std::memcpy(Out, FData + FPos, N);
        FPos += N;
        return true;
    }
    const Byte* FData;
    size_t FSize;
    size_t FPos = 0;
};

// The bytes of a stream from its position to its end: the stream's own memory when it is a
// memory stream, else a copy kept in Buffer. TakeBytes moves the stream on by Count.
std::string_view StreamRest(TStream* Stream, std::string& Buffer);
void TakeBytes(TStream* Stream, size_t Count);

}  // namespace tarvex

#include "../platform/rtl/XMacrosOn.h"
