// Streams with the class library's rules: Read answers the bytes it delivered (short at
// the end of the data), ReadBuffer/WriteBuffer raise when the whole count cannot move.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Types.h"

namespace tarvex {

// Seek origins.
enum : Word { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };

// File stream modes: one access mode, optionally or-ed with one share mode.
enum : Word {
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmOpenReadWrite = 0x0002,
    fmShareCompat = 0x0000,
    fmShareExclusive = 0x0010,
    fmShareDenyWrite = 0x0020,
    fmShareDenyRead = 0x0030,
    fmShareDenyNone = 0x0040,
    fmCreate = 0xFFFF,
};

class TStream : public TObject {
public:
    // Both answer the bytes actually moved; 0 for a negative Count.
    virtual Integer Read(void* Buffer, Integer Count) = 0;
    virtual Integer Write(const void* Buffer, Integer Count) = 0;
    // Answers the new position, or -1 when the stream cannot move there.
    virtual Int64 Seek(Int64 Offset, Word Origin) = 0;

    Int64 GetPosition() { return Seek(0, soFromCurrent); }
    void SetPosition(Int64 Value) { Seek(Value, soFromBeginning); }
    virtual Int64 GetSize();
    virtual void SetSize(Int64 NewSize);

    // Raise EReadError/EWriteError when fewer than Count bytes move.
    void ReadBuffer(void* Buffer, Integer Count);
    void WriteBuffer(const void* Buffer, Integer Count);
    // Copies Count bytes from Source's position; Count 0 copies the whole Source from its
    // start. Answers the bytes copied; a short Source raises EReadError.
    Int64 CopyFrom(TStream* Source, Int64 Count);
};

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    Integer Read(void* Buffer, Integer Count) override;
    Integer Write(const void* Buffer, Integer Count) override;
    Int64 Seek(Int64 Offset, Word Origin) override;
    Int64 GetSize() override { return static_cast<Int64>(FData.size()); }
    // Bytes added by growing are zero.
    void SetSize(Int64 NewSize) override;

    void Clear();
    void LoadFromStream(TStream* Stream);
    void SaveToStream(TStream* Stream);
    void LoadFromFile(const WideString& FileName);
    void SaveToFile(const WideString& FileName);
    // The bytes; nullptr while the stream is empty. Valid until the size changes.
    void* GetMemory() { return FData.empty() ? nullptr : FData.data(); }
    void* Memory() { return GetMemory(); }

private:
    std::vector<uint8_t> FData;
    Int64 FPosition = 0;
};

// Bytes held as an AnsiString-like buffer.
class TStringStream : public TMemoryStream {
public:
    explicit TStringStream(const std::string& AString = std::string());
    std::string GetDataString();
    std::string ReadString(Integer Count);
    void WriteString(const std::string& AString);
};

class TFileStream : public TStream {
public:
    // fmCreate makes the file anew, replacing an existing one unless it is read-only.
    // Raises EFCreateError (fmCreate) or EFOpenError naming the file. Share flags are
    // accepted and not enforced: fmShareDenyNone readers and writers always coexist.
    TFileStream(const WideString& FileName, Word Mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    Integer Read(void* Buffer, Integer Count) override;
    Integer Write(const void* Buffer, Integer Count) override;
    Int64 Seek(Int64 Offset, Word Origin) override;
    Int64 GetSize() override;
    void SetSize(Int64 NewSize) override;

    const WideString& GetFileName() const { return FFileName; }
    int GetHandle() const { return FHandle; }
    // Reads at Offset and leaves the position where it is, so that several threads may read
    // parts of one file at once; fewer bytes than asked at the end of the file or on an error.
    Integer ReadAt(Int64 Offset, void* Buffer, Integer Count) const;
    // The system's error (errno) of the last Read or Write that moved less than asked for
    // a reason other than the end of the file; 0 when none did.
    int GetError() const { return FError; }

private:
    WideString FFileName;
    int FHandle = -1;
    int FError = 0;
};

// Writes a file through Write: beside it first, then renamed into its place, so that a
// failure leaves the file as it was.
void WriteFileReplacing(const WideString& FileName, const std::function<void(TStream*)>& Write);

}  // namespace tarvex
