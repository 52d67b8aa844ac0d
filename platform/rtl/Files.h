// File names and files: the run-time library's file routines over POSIX. File names
// are UTF-16 in the API and UTF-8 on disk. Both '/' and '\' count as delimiters when a
// name is taken apart; '/' is the one added.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Types.h"

namespace tarvex {

constexpr WideChar PathDelim = u'/';

bool FileExists(const WideString& FileName);  // false for a directory
bool DirectoryExists(const WideString& Name);
bool ForceDirectories(const WideString& Dir);  // false with errno saying why
// DeleteFile never raises; false when nothing was deleted.
bool DeleteFile(const WideString& FileName);
// Deletes a temporary file when it goes out of scope, also after a failure; an empty name
// (cleared once the file has been put in its place) deletes nothing.
struct TTempFileGuard {
    WideString Name;
    ~TTempFileGuard() {
        if (!Name.empty()) DeleteFile(Name);
    }
};
// As on the original platform, renaming onto an existing file fails.
bool RenameFile(const WideString& OldName, const WideString& NewName);
// Renames in one step, taking the place of an existing file, so that a reader sees the old
// or the new contents, never a mix: OldName is flushed to disk, takes the permissions of the
// file it replaces and then the name NewName (through a symbolic link, the file the link
// names). False, with OldName left where it was, when that fails.
bool ReplaceFile(const WideString& OldName, const WideString& NewName);
// Creates a new empty file beside FileName (beside the file it names when it is a symbolic
// link), for writing a replacement that ReplaceFile then puts in its place within one file
// system; answers its name, empty when none could be created (errno tells why).
WideString CreateFileBeside(const WideString& FileName);
// The read-only attribute: a file without write permission for its owner. Even a user
// whom the system would let write it counts the file as read-only.
bool FileIsReadOnly(const WideString& FileName);
bool FileSetReadOnly(const WideString& FileName, bool ReadOnly);

WideString ExtractFileExt(const WideString& FileName);   // ".txt", with the dot
WideString ExtractFileName(const WideString& FileName);
WideString ExtractFilePath(const WideString& FileName);  // with the trailing delimiter
WideString ChangeFileExt(const WideString& FileName, const WideString& Extension);
WideString IncludeTrailingPathDelimiter(const WideString& S);
WideString ExcludeTrailingPathDelimiter(const WideString& S);

// The user's temporary folder ($TMPDIR, else /tmp), always with the trailing delimiter.
WideString GetTempPath();
// The user's documents folder ($XDG_DOCUMENTS_DIR, else Documents in the home folder), else
// the home folder when that is not there; no trailing delimiter. Empty without a home.
WideString GetDocumentsFolder();
// Creates a new empty file Path + Prefix + eight hex digits + ".tmp" and answers its
// name; empty when no file could be created.
WideString GetTempFileName(const WideString& Path, const WideString& Prefix);

struct TGUID {
    uint32_t D1 = 0;
    uint16_t D2 = 0;
    uint16_t D3 = 0;
    uint8_t D4[8] = {};
    bool operator==(const TGUID&) const = default;
};
// A random (version 4) GUID; answers 0 (S_OK) on success.
Integer CreateGUID(TGUID& Guid);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
WideString GUIDToString(const TGUID& Guid);

// Opens an existing file for reading or writing without waiting: a pipe, device or socket
// could block the caller forever or never end, so only a regular file opens. Answers the
// descriptor (blocking, close-on-exec), or -1 with errno set: EISDIR for a folder, ENODEV
// for anything else that is not a regular file.
int OpenRegularFile(const WideString& FileName, int Flags);

// Whole-file helpers for the stores built on files. ReadFileBytes reads a regular file of
// at most MaxSize bytes and answers false when it cannot (errno EFBIG when it is larger). WriteFileAtomic writes a temporary file beside the target and
// renames it over, so a reader sees the old or the new contents, never a mix; it raises
// EFCreateError naming the file when that fails.
bool ReadFileBytes(const WideString& FileName, std::string& Data, size_t MaxSize = SIZE_MAX);
void WriteFileAtomic(const WideString& FileName, std::string_view Data);

}  // namespace tarvex
