/*
 * Moves bytes between callers and two kinds of store, a growing memory buffer and an open file
 * descriptor, behind one position-based interface. The primitive Read and Write report how much
 * moved, and ReadBuffer, WriteBuffer and CopyFrom turn a short move into an exception, so loading,
 * saving and string writes are built on them. A stream has one current position shared by Read,
 * Write and Seek; ReadAt takes its own offset and leaves that position alone. WriteFileReplacing
 * fills a sibling file through a stream, closes it, and then puts it in the target's place.
 */
#include "Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "Files.h"

#include "Exceptions.h"
#include "Files.h"
#include "Format.h"
#include "NumberText.h"
#include "RtlConsts.h"
#include "Strings.h"

namespace tarvex {

namespace {

WideString ShortMessage(const WideString& Base, Integer Wanted, Integer Got) {
    return Base + u" (" + IntToStr(Wanted) + u" bytes requested, " + IntToStr(std::max(Got, 0)) +
           u" moved)";
}

// Takes the error number as an argument so that callers can also report a cause no system call
// set, such as EACCES for a read-only file or EINVAL for a bad mode.
WideString FileError(const WideString& Fmt, const WideString& FileName, int Err) {
    return Format(Fmt, {u"\"" + FileName + u"\""}) + u". " + Utf8ToWide(std::strerror(Err));
}

}  // namespace

// --- TStream ------------------------------------------------------------------------

Int64 TStream::GetSize() {
    // The size is found by seeking to the end, so the position has to be saved first and restored
    // after.
    Int64 pos = Seek(0, soFromCurrent);
    Int64 size = Seek(0, soFromEnd);
    Seek(pos, soFromBeginning);
    return size;
}

// Ignores the request unless a descendant overrides it; no error tells the caller.
void TStream::SetSize(Int64) {}

void TStream::ReadBuffer(void* Buffer, Integer Count) {
    if (Count == 0) return;
    // A negative Count never reaches Read: got stays 0, differs from Count, and the call raises.
    Integer got = Count > 0 ? Read(Buffer, Count) : 0;
    if (got != Count) throw EReadError(ShortMessage(SReadError(), Count, got));
}

void TStream::WriteBuffer(const void* Buffer, Integer Count) {
    if (Count == 0) return;
    Integer put = Count > 0 ? Write(Buffer, Count) : 0;
    if (put != Count) throw EWriteError(ShortMessage(SWriteError(), Count, put));
}

Int64 TStream::CopyFrom(TStream* Source, Int64 Count) {
    if (Source == nullptr) throw EReadError(SReadError());
    if (Count < 0) throw EReadError(SReadError() + u" (negative count " + IntToStr(Count) + u")");
    if (Count == 0) {
        // Count is replaced by the real size because it is also the return value; an empty Source
        // then skips the loop and answers 0.
        Source->SetPosition(0);
        Count = Source->GetSize();
    }
    constexpr Int64 kBufSize = 0xF000;
    std::vector<uint8_t> buf(static_cast<size_t>(std::min(Count, kBufSize)));
    for (Int64 left = Count; left > 0;) {
        // For 100000 bytes the passes move 61440 and then 38560.
        Integer n = static_cast<Integer>(std::min(left, kBufSize));
        Source->ReadBuffer(buf.data(), n);
        WriteBuffer(buf.data(), n);
        left -= n;
    }
    return Count;
}

// --- TMemoryStream ------------------------------------------------------------------

Integer TMemoryStream::Read(void* Buffer, Integer Count) {
    Int64 size = GetSize();
    // Seek sets no limits on the position, so it may lie before the data or past its end; both
    // read nothing.
    if (Count <= 0 || FPosition < 0 || FPosition >= size) return 0;
    Integer n = static_cast<Integer>(std::min<Int64>(Count, size - FPosition));
    std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

Integer TMemoryStream::Write(const void* Buffer, Integer Count) {
    if (Count <= 0 || FPosition < 0) return 0;
    Int64 end;
    // The sum is checked before anything is resized or moved, so an overflow leaves the stream
    // unchanged.
    if (__builtin_add_overflow(FPosition, Int64{Count}, &end)) throw EStreamError(SMemoryStreamError());
    // Writing past the end fills the gap with zeros: with size 4, position 10 and Count 2 the
    // stream grows to 12 and bytes 4 to 9 are zero. The data pointer is fetched after this, since
    // growing may move the buffer.
    if (end > GetSize()) SetSize(end);
    std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
    FPosition = end;
    return Count;
}

Int64 TMemoryStream::Seek(Int64 Offset, Word Origin) {
    Int64 base = Origin == soFromBeginning ? 0
                 : Origin == soFromCurrent ? FPosition
                 : Origin == soFromEnd     ? GetSize()
                                           : -1;
    Int64 pos;
    // The -1 base for an unknown origin is never used, because the origin test comes first.
    if (Origin > soFromEnd || __builtin_add_overflow(base, Offset, &pos)) return -1;
    FPosition = pos;
    return FPosition;
}

void TMemoryStream::SetSize(Int64 NewSize) {
    if (NewSize < 0) NewSize = 0;
    if (static_cast<uint64_t>(NewSize) > FData.max_size()) throw EStreamError(SMemoryStreamError());
    try {
        if (NewSize == 0) {
            // Swapping with an empty vector gives the storage back; resize(0) would keep the
            // capacity.
            std::vector<uint8_t>().swap(FData);
        } else {
            FData.resize(static_cast<size_t>(NewSize));
        }
    } catch (const std::bad_alloc&) {
        // Allocation failures leave as EStreamError, so callers handle one kind of stream
        // exception.
        throw EStreamError(SMemoryStreamError());
    } catch (const std::length_error&) {
        throw EStreamError(SMemoryStreamError());
    }
    // Shrinking pulls the position back to the new end; growing leaves it where it was.
    if (FPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::Clear() {
    std::vector<uint8_t>().swap(FData);
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
    Stream->SetPosition(0);
    Int64 count = Stream->GetSize();
    // Resizing comes before reading, so a Stream that then delivers too little raises with the old
    // contents already given up.
    SetSize(count);
    FPosition = 0;
    if (count > 0) {
        uint8_t* p = FData.data();
        for (Int64 left = count; left > 0;) {
            // ReadBuffer counts in Integer while sizes are Int64, so large data goes in pieces of
            // at most 1 GiB.
            Integer n = static_cast<Integer>(std::min<Int64>(left, 1 << 30));
            Stream->ReadBuffer(p, n);
            p += n;
            left -= n;
        }
    }
}

void TMemoryStream::SaveToStream(TStream* Stream) {
    const uint8_t* p = FData.data();
    // Writes the whole buffer from its start, whatever FPosition is, and does not move it.
    for (Int64 left = GetSize(); left > 0;) {
        Integer n = static_cast<Integer>(std::min<Int64>(left, 1 << 30));
        Stream->WriteBuffer(p, n);
        p += n;
        left -= n;
    }
}

void TMemoryStream::LoadFromFile(const WideString& FileName) {
    TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&f);
}

void TMemoryStream::SaveToFile(const WideString& FileName) {
    TFileStream f(FileName, fmCreate);
    SaveToStream(&f);
}

// --- TStringStream ------------------------------------------------------------------

TStringStream::TStringStream(const std::string& AString) {
    WriteString(AString);
    // Writing left the position at the end; without this the first read would return nothing.
    SetPosition(0);
}

std::string TStringStream::GetDataString() {
    const char* p = static_cast<const char*>(GetMemory());
    return p ? std::string(p, static_cast<size_t>(GetSize())) : std::string();
}

std::string TStringStream::ReadString(Integer Count) {
    // A position before the data (a negative Seek) reads nothing, as Read does; counting
    // from it would promise more bytes than the stream holds.
    const Int64 size = GetSize(), pos = GetPosition();
    if (Count <= 0 || pos < 0 || pos >= size) return std::string();
    // The buffer is sized by what is left, so a huge Count on a 5-byte stream allocates only 5
    // bytes.
    std::string s(static_cast<size_t>(std::min<Int64>(Count, size - pos)), '\0');
    s.resize(static_cast<size_t>(Read(s.data(), static_cast<Integer>(s.size()))));
    return s;
}

void TStringStream::WriteString(const std::string& AString) {
    WriteBuffer(AString.data(), static_cast<Integer>(AString.size()));
}

// --- TFileStream --------------------------------------------------------------------

TFileStream::TFileStream(const WideString& FileName, Word Mode) : FFileName(FileName) {
    std::string name = WideToUtf8(FileName);
    // A high byte of all ones marks creation; the access and share flags use only the low byte.
    if ((Mode & 0xFF00) == 0xFF00) {
        // A read-only file is not replaced, whoever asks.
        if (FileIsReadOnly(FileName)) throw EFCreateError(FileError(SFCreateError(), FileName, EACCES));
        FHandle = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (FHandle < 0) throw EFCreateError(FileError(SFCreateError(), FileName, errno));
    } else {
        // The two low bits carry the access mode; share bits are masked away here.
        int access = Mode & 3;
        int flags = access == fmOpenWrite ? O_WRONLY : access == fmOpenReadWrite ? O_RDWR : O_RDONLY;
        if (access == 3) throw EFOpenError(FileError(SFOpenError(), FileName, EINVAL));
        FHandle = OpenRegularFile(FileName, flags);
        if (FHandle < 0 && errno == ENODEV)
            throw EFOpenError(Format(SFOpenError(), {u"\"" + FileName + u"\""}) + u". Not a regular file");
        // Each throw in this constructor happens while FHandle is negative, so no descriptor is
        // left for the destructor that will not run.
        if (FHandle < 0) throw EFOpenError(FileError(SFOpenError(), FileName, errno));
    }
}

TFileStream::~TFileStream() {
    if (FHandle >= 0) ::close(FHandle);
}

Integer TFileStream::Read(void* Buffer, Integer Count) {
    Integer done = 0;
    auto* p = static_cast<uint8_t*>(Buffer);
    // One system call may deliver less than asked, so the loop goes on until Count is met, data
    // ends or an error occurs.
    while (done < Count) {
        ssize_t n = ::read(FHandle, p + done, static_cast<size_t>(Count - done));
        if (n > 0) {
            done += static_cast<Integer>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            if (n < 0) FError = errno;
            break;  // end of file or an error: deliver what arrived
        }
    }
    return done;
}

Integer TFileStream::ReadAt(Int64 Offset, void* Buffer, Integer Count) const {
    Integer done = 0;
    auto* p = static_cast<uint8_t*>(Buffer);
    while (done < Count) {
        // pread does not use the descriptor's shared offset, and FError is not set here, so
        // concurrent callers change no common state.
        const ssize_t n = ::pread(FHandle, p + done, static_cast<size_t>(Count - done), off_t(Offset + done));
        if (n > 0) done += static_cast<Integer>(n);
        else if (n < 0 && errno == EINTR) continue;
        else break;
    }
    return done;
}

Integer TFileStream::Write(const void* Buffer, Integer Count) {
    Integer done = 0;
    auto* p = static_cast<const uint8_t*>(Buffer);
    while (done < Count) {
        ssize_t n = ::write(FHandle, p + done, static_cast<size_t>(Count - done));
        if (n > 0) {
            done += static_cast<Integer>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // A write that moves nothing without failing sets no errno, so ENOSPC is recorded to
            // keep FError nonzero.
            FError = n < 0 ? errno : ENOSPC;
            break;
        }
    }
    return done;
}

Int64 TFileStream::Seek(Int64 Offset, Word Origin) {
    int whence = Origin == soFromBeginning ? SEEK_SET
                 : Origin == soFromCurrent ? SEEK_CUR
                 : Origin == soFromEnd     ? SEEK_END
                                           : -1;
    if (whence < 0) return -1;
    off_t r = ::lseek(FHandle, static_cast<off_t>(Offset), whence);
    return r < 0 ? -1 : static_cast<Int64>(r);
}

Int64 TFileStream::GetSize() {
    struct stat st;
    return ::fstat(FHandle, &st) == 0 ? static_cast<Int64>(st.st_size) : 0;
}

void TFileStream::SetSize(Int64 NewSize) {
    // A negative size skips ftruncate, so errno would be stale; the message uses EINVAL for that
    // case.
    if (NewSize < 0 || ::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
        throw EStreamError(FileError(u"Cannot set the size of file %s", FFileName,
                                     NewSize < 0 ? EINVAL : errno));
    // ftruncate leaves the offset alone; a later write from beyond the new end would open a gap.
    if (GetPosition() > NewSize) Seek(NewSize, soFromBeginning);
}

void WriteFileReplacing(const WideString& FileName, const std::function<void(TStream*)>& Write) {
    const WideString temp = FileName + u".part";
    try {
        {
            // The stream lives only in this inner block, so the file is closed before ReplaceFile
            // runs.
            TFileStream s(temp, fmCreate);
            Write(&s);
        }
        if (!ReplaceFile(temp, FileName)) throw EFCreateError(u"Cannot create file \"" + FileName + u"\"");
    } catch (...) {
        // Reached when creating, writing or replacing fails; the partial file is removed and the
        // first exception goes on to the caller.
        DeleteFile(temp);
        throw;
    }
}

}  // namespace tarvex
