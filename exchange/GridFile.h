// The grid file's packing: the plain body's length, then the body as one zlib stream at the
// highest level. The grid's own SaveToStream and LoadFromStream are in grid/RyxGrid.h.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Streams.h"

namespace tarvex {

class Exception;
class TCompressionStream;

// The version every grid file is written in.
constexpr Integer CurrentGridFileVersion = 14;

// The reader's errors say what is wrong with "the grid data"; a reader of a file names the
// file in its place (or in front, for errors of other kinds), keeping the error's class.
void NameGridFileInError(Exception& E, const WideString& FileName);

// Replaces the whole content of Stream by its packed form.
void PackGridStream(TStream* Stream);
// Replaces a packed body (from offset 0) by the plain one. A stated length below 0 or beyond
// what zlib can make of the packed bytes raises EDecompressionError before anything is
// reserved; packed data that ends early raises the stream's or the decompressor's error.
void UnpackGridStream(TStream* Stream);
// The same from bytes in memory into Plain.
void UnpackGridBody(std::string_view Packed, std::vector<Byte>& Plain);

class TDecompressionStream;
class TRecordReader;

// The plain body of a grid file as its reader takes it, piece by piece: straight from the
// bytes of a plain body, or unpacked as it goes from a packed one, so that a large file is
// never held unpacked as a whole.
class TGridBodyReader {
public:
    explicit TGridBodyReader(std::string_view Plain);
    // A packed body: the stated plain length, then the zlib data. EDecompressionError for a
    // length below 0 or beyond what zlib can make of the packed bytes.
    TGridBodyReader(std::string_view Packed, bool IsPacked);
    ~TGridBodyReader();
    TGridBodyReader(const TGridBodyReader&) = delete;
    TGridBodyReader& operator=(const TGridBodyReader&) = delete;
    // The next Count bytes, taken: a reader valid until the next Take. False when fewer are
    // left; packed data that ends before its stated length raises EReadError or the
    // decompressor's error.
    bool Take(size_t Count, TRecordReader& Out);
    // The plain bytes not taken yet, by the stated length of a packed body.
    size_t Left() const { return FSize - FTaken; }
    size_t Size() const { return FSize; }

private:
    std::string_view FPlain;
    size_t FSize = 0;
    size_t FTaken = 0;
    // Packed: the unpacked bytes not taken yet stand in FBuffer from FStart to FEnd.
    std::unique_ptr<TMemoryStream> FPacked;
    std::unique_ptr<TDecompressionStream> FInflater;
    std::vector<Byte> FBuffer;
    size_t FStart = 0, FEnd = 0;
};

// Writes a packed body into a stream from its position, the plain bytes given piece by piece.
class TPackedBodyWriter {
public:
    explicit TPackedBodyWriter(TStream* Dest);
    ~TPackedBodyWriter();
    TPackedBodyWriter(const TPackedBodyWriter&) = delete;
    TPackedBodyWriter& operator=(const TPackedBodyWriter&) = delete;
    void Write(const void* Data, size_t Count);
    // Ends the packed data and puts the plain length in front of it; the stream stands
    // behind the packed data.
    void Finish();

private:
    TStream* FDest;
    Int64 FStart;
    Int64 FPlain = 0;
    std::unique_ptr<TCompressionStream> FPacker;
};

}  // namespace tarvex
