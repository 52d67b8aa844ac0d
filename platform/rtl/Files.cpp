/*
 * Puts POSIX calls behind UTF-16 names, converting each name to UTF-8 just before the system call.
 * Failures come back as false, -1 or an empty string, except in WriteFileAtomic, which throws. A
 * replacement runs in a fixed order: a temporary is made beside the resolved target, filled, and
 * then given the target's permissions, synced and renamed over it. The path-splitting helpers look
 * at the text alone and share two backward scanners. Temporary names and GUIDs draw on the same
 * random source.
 */
#include "Files.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "Exceptions.h"
#include "Format.h"
#include "RtlConsts.h"
#include "Strings.h"

namespace tarvex {

namespace {

bool IsDelimiter(WideChar c) { return c == u'/' || c == u'\\'; }

std::string Native(const WideString& Name) { return WideToUtf8(Name); }

// Index of the last delimiter, or npos.
size_t LastDelimiter(const WideString& S) {
    // The test i-- > 0 lets the unsigned index reach 0 and stop there; an empty string skips the
    // loop.
    for (size_t i = S.size(); i-- > 0;)
        if (IsDelimiter(S[i])) return i;
    return WideString::npos;
}

// Index of the extension's dot in the last name component, or npos.
size_t ExtDot(const WideString& S) {
    for (size_t i = S.size(); i-- > 0;) {
        // The scan gives up at a delimiter, so "a.b/c" has no extension. In ".profile" the dot is
        // at 0, and the whole name counts as one.
        if (S[i] == u'.') return i;
        if (IsDelimiter(S[i])) break;
    }
    return WideString::npos;
}

// Fills the whole buffer whatever the kernel delivers: a short getrandom resumes at got, and bytes
// already received are kept when the fallback fills the rest.
void RandomBytes(void* Buffer, size_t Count) {
    auto* p = static_cast<uint8_t*>(Buffer);
    size_t got = 0;
    while (got < Count) {
        ssize_t n = getrandom(p + got, Count - got, 0);
        if (n > 0) {
            got += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    if (got < Count) {  // no kernel entropy call: fall back to the library generator
        // One generator per thread, seeded on first use, so no lock is needed.
        static thread_local std::mt19937_64 gen{std::random_device{}()};
        for (; got < Count; ++got) p[got] = static_cast<uint8_t>(gen());
    }
}

// Writes one nibble per step from the right, so the result has exactly Digits characters:
// Hex(0x1AB, 4) gives "01AB", and higher nibbles that do not fit are dropped.
WideString Hex(uint64_t Value, int Digits) {
    static const char16_t kDigits[] = u"0123456789ABCDEF";
    WideString out(static_cast<size_t>(Digits), u'0');
    for (int i = Digits - 1; i >= 0; --i, Value >>= 4) out[static_cast<size_t>(i)] = kDigits[Value & 15];
    return out;
}

WideString ErrnoText(int Err) { return Utf8ToWide(std::strerror(Err)); }

}  // namespace

// stat follows symbolic links, so a dangling link does not count. Pipes and devices do, although
// OpenRegularFile refuses them.
bool FileExists(const WideString& FileName) {
    struct stat st;
    return !FileName.empty() && ::stat(Native(FileName).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const WideString& Name) {
    struct stat st;
    return !Name.empty() && ::stat(Native(Name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Recurses on the parent first, so "a/b" makes "a" and then "a/b". The recursion ends at an
// existing directory, an empty parent, or a path that is its own parent, such as "/".
bool ForceDirectories(const WideString& Dir) {
    WideString d = ExcludeTrailingPathDelimiter(Dir);
    if (d.empty()) return false;
    if (DirectoryExists(d)) return true;
    WideString parent = ExcludeTrailingPathDelimiter(ExtractFilePath(d));
    if (!parent.empty() && parent != d && !ForceDirectories(parent)) return false;
    if (::mkdir(Native(d).c_str(), 0777) == 0) return true;
    const int err = errno;  // the reason, not the look that follows
    // Another process may have made the directory since the first check; that still counts as
    // success.
    if (DirectoryExists(d)) return true;
    errno = err;
    return false;
}

bool DeleteFile(const WideString& FileName) {
    if (FileName.empty() || DirectoryExists(FileName)) return false;
    return ::unlink(Native(FileName).c_str()) == 0;
}

bool RenameFile(const WideString& OldName, const WideString& NewName) {
    struct stat st;
    if (OldName.empty() || NewName.empty()) return false;
    // lstat looks at the name itself, so even a dangling link counts as taken. rename alone would
    // replace an existing file.
    if (::lstat(Native(NewName).c_str(), &st) == 0) return false;
    return ::rename(Native(OldName).c_str(), Native(NewName).c_str()) == 0;
}

namespace {

// The file a name stands for: through a symbolic link, the file it names, so that the link stays.
std::string LinkTarget(const WideString& Name) {
    std::string target = Native(Name);
    char resolved[PATH_MAX];
    struct stat lst;
    // realpath needs the link's target to exist; when it fails, the name is used as given.
    if (::lstat(target.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode) && ::realpath(target.c_str(), resolved) != nullptr)
        target = resolved;
    return target;
}

// A new file beside the one a name stands for, open for writing; -1 when none can be made.
int OpenFileBeside(const WideString& FileName, std::string& Name) {
    // Staying in the target's directory lets a later rename work, since rename cannot cross file
    // systems. mkstemp overwrites the X's in place, so Name then holds the real name.
    Name = LinkTarget(FileName) + ".XXXXXX";
    return ::mkstemp(Name.data());
}

}  // namespace

WideString CreateFileBeside(const WideString& FileName) {
    std::string name;
    const int fd = FileName.empty() ? -1 : OpenFileBeside(FileName, name);
    if (fd < 0) return WideString();
    ::close(fd);
    return Utf8ToWide(name);
}

bool ReplaceFile(const WideString& OldName, const WideString& NewName) {
    if (OldName.empty() || NewName.empty()) return false;
    const std::string src = Native(OldName);
    const std::string target = LinkTarget(NewName);
    // A read-only descriptor is enough, as fchmod and fsync act on the open file.
    const int fd = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    mode_t mode;
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // The mask can only be read by setting it, so it is put back at once. A new target gets
        // the mode of an ordinary create: mask 022 turns 0666 into 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // Contents and mode are flushed before the rename, so the new name does not appear ahead of
    // its data. A failure here leaves the target untouched.
    const bool ok = ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    return ok && ::rename(src.c_str(), target.c_str()) == 0;
}

bool FileIsReadOnly(const WideString& FileName) {
    struct stat st;
    return !FileName.empty() && ::stat(Native(FileName).c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

bool FileSetReadOnly(const WideString& FileName, bool ReadOnly) {
    struct stat st;
    const std::string name = Native(FileName);
    if (FileName.empty() || ::stat(name.c_str(), &st) != 0) return false;
    // Setting removes write permission from everyone, clearing returns it to the owner alone: 0664
    // becomes 0444, then 0644.
    const mode_t mode = ReadOnly ? (st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (st.st_mode | S_IWUSR);
    return ::chmod(name.c_str(), mode & 07777) == 0;
}

WideString ExtractFileExt(const WideString& FileName) {
    size_t dot = ExtDot(FileName);
    return dot == WideString::npos ? WideString() : FileName.substr(dot);
}

WideString ExtractFileName(const WideString& FileName) {
    size_t d = LastDelimiter(FileName);
    return d == WideString::npos ? FileName : FileName.substr(d + 1);
}

WideString ExtractFilePath(const WideString& FileName) {
    size_t d = LastDelimiter(FileName);
    return d == WideString::npos ? WideString() : FileName.substr(0, d + 1);
}

WideString ChangeFileExt(const WideString& FileName, const WideString& Extension) {
    size_t dot = ExtDot(FileName);
    // Extension is appended as it stands, so it must bring its own dot; an empty one strips the
    // old extension.
    return (dot == WideString::npos ? FileName : FileName.substr(0, dot)) + Extension;
}

WideString IncludeTrailingPathDelimiter(const WideString& S) {
    if (!S.empty() && IsDelimiter(S.back())) return S;
    return S + PathDelim;
}

WideString ExcludeTrailingPathDelimiter(const WideString& S) {
    // A lone delimiter is kept because it names the root. One delimiter is removed per call, so
    // "a//" gives "a/".
    if (S.size() > 1 && IsDelimiter(S.back())) return S.substr(0, S.size() - 1);
    return S;
}

WideString GetTempPath() {
    const char* dir = std::getenv("TMPDIR");
    if (dir == nullptr || *dir == 0) dir = "/tmp";
    return IncludeTrailingPathDelimiter(Utf8ToWide(dir));
}

WideString GetDocumentsFolder() {
    const char* home = std::getenv("HOME");
    const char* documents = std::getenv("XDG_DOCUMENTS_DIR");
    if (documents && *documents && DirectoryExists(Utf8ToWide(documents)))
        return ExcludeTrailingPathDelimiter(Utf8ToWide(documents));
    if (!home || !*home) return WideString();
    const WideString h = ExcludeTrailingPathDelimiter(Utf8ToWide(home));
    if (DirectoryExists(h + u"/Documents")) return h + u"/Documents";
    return h;
}

WideString GetTempFileName(const WideString& Path, const WideString& Prefix) {
    // An empty Path must stay empty: a delimiter added to it would mean the root instead of the
    // current directory.
    WideString dir = Path.empty() ? WideString() : IncludeTrailingPathDelimiter(Path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        uint32_t r;
        RandomBytes(&r, sizeof r);
        WideString name = dir + Prefix + Hex(r, 8) + u".tmp";
        // O_EXCL refuses an existing name, so the file is new. Only that collision earns another
        // attempt; other errors end the loop.
        int fd = ::open(Native(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST) break;
    }
    return WideString();
}

Integer CreateGUID(TGUID& Guid) {
    uint8_t b[16];
    RandomBytes(b, sizeof b);
    b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    // The bytes are joined high byte first, so GUIDToString prints them in buffer order and the
    // version digit opens the third group.
    Guid.D1 = static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
              static_cast<uint32_t>(b[2]) << 8 | b[3];
    Guid.D2 = static_cast<uint16_t>(b[4] << 8 | b[5]);
    Guid.D3 = static_cast<uint16_t>(b[6] << 8 | b[7]);
    std::memcpy(Guid.D4, b + 8, 8);
    return 0;
}

WideString GUIDToString(const TGUID& Guid) {
    WideString s = u"{" + Hex(Guid.D1, 8) + u"-" + Hex(Guid.D2, 4) + u"-" + Hex(Guid.D3, 4) + u"-";
    for (int i = 0; i < 8; ++i) {
        if (i == 2) s += u'-';
        s += Hex(Guid.D4[i], 2);
    }
    return s + u"}";
}

int OpenRegularFile(const WideString& FileName, int Flags) {
    // Without O_NONBLOCK, opening a pipe that has no other end would wait here. The flag is taken
    // off once the file proves regular.
    const int fd = ::open(Native(FileName).c_str(), Flags | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    // Tests the descriptor and not the name, so the file checked is the file opened.
    const int err = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
    if (err) {
        ::close(fd);
        // Set after close, which may change errno itself.
        errno = err;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool ReadFileBytes(const WideString& FileName, std::string& Data, size_t MaxSize) {
    Data.clear();
    const int fd = OpenRegularFile(FileName, O_RDONLY);
    if (fd < 0) return false;
    // Read to the end rather than trusting the size, which may change under us.
    char buf[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        // Checked before appending, so Data stays within MaxSize; a file of exactly that size
        // passes.
        if (n > 0 && Data.size() + size_t(n) > MaxSize) {
            ok = false;
            errno = EFBIG;
            break;
        } else if (n > 0) {
            Data.append(buf, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // Zero means the end of the file; a negative count is a read error.
            ok = n == 0;
            break;
        }
    }
    ::close(fd);
    if (!ok) Data.clear();
    return ok;
}

void WriteFileAtomic(const WideString& FileName, std::string_view Data) {
    auto fail = [&](int err) {
        throw EFCreateError(Format(SFCreateError(), {FileName}) + u". " + ErrnoText(err));
    };
    std::string tmp;
    const int fd = OpenFileBeside(FileName, tmp);
    if (fd < 0) fail(errno);
    size_t done = 0;
    int err = 0;
    // write may take only part of the data, so the loop goes on from done. A return of zero
    // becomes EIO instead of looping forever.
    while (done < Data.size()) {
        ssize_t n = ::write(fd, Data.data() + done, Data.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            err = n < 0 ? errno : EIO;
            break;
        }
    }
    // close can report a delayed write error; an earlier error takes precedence.
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && !ReplaceFile(Utf8ToWide(tmp), FileName)) err = errno ? errno : EIO;
    // err was saved beforehand, so unlink cannot disturb the reason that is thrown.
    if (err != 0) {
        ::unlink(tmp.c_str());
        fail(err);
    }
}

}  // namespace tarvex
