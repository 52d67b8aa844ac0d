/*
 * Exercises the file helpers against a real file system: taking names apart, creating, renaming
 * and deleting, temporary names, GUID text, and reading and replacing files whole. Most tests work
 * inside their own temporary folder, so they share no files. Failures are expected in three forms:
 * a false or empty result, an errno that still holds the cause, or an exception from the atomic
 * writer. The later tests follow the permissions a file ends up with when another is moved over
 * it.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>

#include "FileModes.h"
#include "TempDir.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;

// The extension starts at the last dot after the last delimiter, so "x.tar.gz" gives ".gz" and the
// dot in "/a.dir/file" does not count. The path keeps its delimiter, so path and file name join
// back into the full name.
TEST(FileNames, TakenApart) {
    struct Case {
        const char16_t *Name, *Ext, *File, *Path;
    } cases[] = {
        {u"/a/b/报表.xls", u".xls", u"报表.xls", u"/a/b/"},
        {u"/a.dir/file", u"", u"file", u"/a.dir/"},
        {u"C:\\t\\x.tar.gz", u".gz", u"x.tar.gz", u"C:\\t\\"},
        {u"name", u"", u"name", u""},
        {u".bashrc", u".bashrc", u".bashrc", u""},
        {u"/dir/", u"", u"", u"/dir/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFileExt(c.Name), c.Ext) << WideToUtf8(c.Name);
        EXPECT_EQ(ExtractFileName(c.Name), c.File) << WideToUtf8(c.Name);
        EXPECT_EQ(ExtractFilePath(c.Name), c.Path) << WideToUtf8(c.Name);
    }
    EXPECT_EQ(ChangeFileExt(u"/a/b.txt", u".bmp"), u"/a/b.bmp");
    // With no extension to replace, the new one is appended; the dot in the folder name must not
    // be taken for one.
    EXPECT_EQ(ChangeFileExt(u"/a.d/b", u".bmp"), u"/a.d/b.bmp");
    EXPECT_EQ(ChangeFileExt(u"b.txt", u""), u"b");
    EXPECT_EQ(IncludeTrailingPathDelimiter(u"/tmp"), u"/tmp/");
    EXPECT_EQ(IncludeTrailingPathDelimiter(u"/tmp/"), u"/tmp/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter(u"/tmp/"), u"/tmp");
    // The root keeps its delimiter, since without it the name would be empty.
    EXPECT_EQ(ExcludeTrailingPathDelimiter(u"/"), u"/");
}

TEST(Files, ExistDeleteRename) {
    test::TempDir dir;
    WideString a = dir.WPath("甲.txt"), b = dir.WPath("乙.txt");
    EXPECT_FALSE(FileExists(a));
    std::ofstream(WideToUtf8(a)) << "x";
    EXPECT_TRUE(FileExists(a));
    EXPECT_FALSE(FileExists(dir.WPath()));  // a directory is no file
    EXPECT_TRUE(DirectoryExists(dir.WPath()));
    EXPECT_TRUE(RenameFile(a, b));
    EXPECT_FALSE(FileExists(a));
    std::ofstream(WideToUtf8(a)) << "y";
    // A plain POSIX rename would silently replace the target. The delete that follows also shows
    // that the source is still there after the refusal.
    EXPECT_FALSE(RenameFile(a, b));  // never onto an existing file
    EXPECT_TRUE(DeleteFile(a));
    EXPECT_FALSE(DeleteFile(a));     // never raises
    EXPECT_FALSE(DeleteFile(u""));
    EXPECT_TRUE(ForceDirectories(dir.WPath("x/y/z")));
    EXPECT_TRUE(DirectoryExists(dir.WPath("x/y/z")));
}

// A folder that cannot be made leaves errno saying why it could not, not what a look at
// the missing folder afterwards says.
TEST(Files, ForceDirectoriesFailsWithTheReason) {
    // Root passes over permission bits, so the folder locked by chmod below would not stop it.
    if (geteuid() == 0) {
        // The system's own folder refuses new entries even to root.
        if (!DirectoryExists(u"/sys/kernel")) GTEST_SKIP() << "no /sys";
        // Cleared first, so that a value found afterwards comes from this call and not from an
        // earlier one.
        errno = 0;
        EXPECT_FALSE(ForceDirectories(u"/sys/tarvex-files-test/sub"));
        EXPECT_NE(errno, ENOENT);
        EXPECT_NE(errno, 0);
        return;
    }
    test::TempDir dir;
    ASSERT_TRUE(ForceDirectories(dir.WPath("locked")));
    chmod(WideToUtf8(dir.WPath("locked")).c_str(), 0555);
    errno = 0;
    // Two levels are missing; the first, locked/a, is what fails, and its EACCES has to survive
    // until the return.
    EXPECT_FALSE(ForceDirectories(dir.WPath("locked/a/b")));
    EXPECT_EQ(errno, EACCES);
    chmod(WideToUtf8(dir.WPath("locked")).c_str(), 0755);
}

TEST(Files, TempPathAndUniqueNames) {
    WideString tmp = GetTempPath();
    ASSERT_FALSE(tmp.empty());
    EXPECT_EQ(tmp.back(), u'/');
    test::TempDir dir;
    std::set<WideString> seen;
    for (int i = 0; i < 20; ++i) {
        // The name comes back with its file already made, which keeps the next call from handing
        // out the same one. Here the folder is empty at first and fills with twenty files.
        WideString n = GetTempFileName(dir.WPath(), u"Ryx");
        ASSERT_FALSE(n.empty());
        EXPECT_TRUE(FileExists(n));
        EXPECT_TRUE(seen.insert(n).second);
        EXPECT_EQ(ExtractFileExt(n), u".tmp");
        EXPECT_EQ(ExtractFileName(n).substr(0, 3), u"Ryx");
    }
    EXPECT_TRUE(GetTempFileName(dir.WPath("missing"), u"x").empty());
}

TEST(Guids, BracedUpperCaseAndUnique) {
    TGUID g;
    EXPECT_EQ(CreateGUID(g), 0);
    std::string s = WideToUtf8(GUIDToString(g));
    // The fixed 4 and the digit from 8, 9, A or B are the version and variant marks of a random
    // UUID.
    EXPECT_TRUE(std::regex_match(s, std::regex(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\})"))) << s;
    // The first three fields print as numbers and the eight bytes in their order, with a dash
    // after the second.
    TGUID fixed{0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
    EXPECT_EQ(GUIDToString(fixed), u"{01234567-89AB-CDEF-0123-456789ABCDEF}");
    TGUID h;
    CreateGUID(h);
    EXPECT_FALSE(g == h);
}

TEST(Files, AtomicWriteReplacesWholeAndFailsClearly) {
    test::TempDir dir;
    WideString f = dir.WPath("a");
    WriteFileAtomic(f, "one");
    WriteFileAtomic(f, "two!");
    std::string data;
    ASSERT_TRUE(ReadFileBytes(f, data));
    EXPECT_EQ(data, "two!");
    EXPECT_THROW(WriteFileAtomic(dir.WPath("no/dir/a"), "x"), EFCreateError);
    EXPECT_FALSE(ReadFileBytes(dir.WPath("none"), data));
    EXPECT_FALSE(ReadFileBytes(dir.WPath(), data));
}

// A pipe would block the open, a device never end: neither is read, and a file past the
// limit given is refused, not cut short.
TEST(Files, OnlyRegularFilesWithinTheLimitAreRead) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.Path("pipe").c_str(), 0600), 0);
    // The link leads to a device, so the check has to look at what the name resolves to and not at
    // the link.
    std::filesystem::create_symlink("/dev/zero", dir.Path("zero"));
    WriteFileAtomic(dir.WPath("ten"), "0123456789");
    // Filled beforehand, so that finding it empty shows a refused read clears the caller's buffer.
    std::string data = "left";
    struct TCase {
        const char* Name;
        size_t Limit;
        int Errno;
    };
    // What is not a regular file gives ENODEV, too long a file EFBIG. The limit is inclusive: the
    // ten bytes are refused at 9 and read at 10 below.
    for (const TCase& k : {TCase{"pipe", SIZE_MAX, ENODEV}, TCase{"zero", SIZE_MAX, ENODEV}, TCase{"ten", 9, EFBIG}}) {
        SCOPED_TRACE(k.Name);
        errno = 0;
        EXPECT_FALSE(ReadFileBytes(dir.WPath(k.Name), data, k.Limit));
        EXPECT_EQ(errno, k.Errno);
        EXPECT_TRUE(data.empty());
        EXPECT_EQ(OpenRegularFile(dir.WPath(k.Name), O_RDONLY) >= 0, k.Errno == EFBIG);
    }
    ASSERT_TRUE(ReadFileBytes(dir.WPath("ten"), data, 10));
    EXPECT_EQ(data, "0123456789");
    errno = 0;
    EXPECT_EQ(OpenRegularFile(dir.WPath(), O_RDONLY), -1);
    EXPECT_EQ(errno, EISDIR);
}

TEST(Files, ReplaceByRenameKeepsTheOldFilesPermissions) {
    test::TempDir dir;
    WideString target = dir.WPath("目标.tvd"), source = dir.WPath("new.tmp");
    WriteFileAtomic(target, "old");
    // Under the usual mask 022 a new file would get 0644, so 0640 after the move has to come from
    // the old target.
    ASSERT_EQ(::chmod(dir.Path("目标.tvd").c_str(), 0640), 0);
    WriteFileAtomic(source, "new contents");
    EXPECT_TRUE(ReplaceFile(source, target));
    EXPECT_FALSE(FileExists(source));
    std::string data;
    ASSERT_TRUE(ReadFileBytes(target, data));
    EXPECT_EQ(data, "new contents");
    struct stat st;
    ASSERT_EQ(::stat(dir.Path("目标.tvd").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Nothing to move, or nowhere to put it: the source stays.
    EXPECT_FALSE(ReplaceFile(dir.WPath("missing"), target));
    WriteFileAtomic(source, "x");
    EXPECT_FALSE(ReplaceFile(source, dir.WPath("no/dir/t")));
    EXPECT_TRUE(FileExists(source));
}

// Every file written beside its place and put there takes the mode a new file gets under the
// process's mask, or the mode of the file it replaces, whatever mode it was written with.
TEST(Files, ReplacementsTakeTheModeOfANewFileOrOfTheFileReplaced) {
    // Three ways to the same result: a temporary file moved by hand, a whole string, and a
    // callback that fills a stream. Each runs twice per mask, first with no target and then over
    // an existing one.
    const std::function<void(const WideString&)> writers[] = {
        [](const WideString& Name) {
            const WideString temp = CreateFileBeside(Name);
            ASSERT_FALSE(temp.empty());
            ASSERT_TRUE(ReplaceFile(temp, Name));
        },
        [](const WideString& Name) { WriteFileAtomic(Name, "x"); },
        [](const WideString& Name) { WriteFileReplacing(Name, [](TStream* S) { S->Write("x", 1); }); },
    };
    // Each mode is 0666 with the bits of the mask taken out, so 027 leaves 0640.
    const struct {
        mode_t Mask, Mode;
    } cases[] = {{022, 0644}, {027, 0640}, {077, 0600}, {002, 0664}};
    for (const auto& c : cases)
        for (size_t w = 0; w < std::size(writers); ++w) {
            test::TempDir dir;
            const test::TUmaskScope mask(c.Mask);
            writers[w](dir.WPath("file"));
            EXPECT_EQ(test::FileMode(dir.Path("file")), c.Mode) << std::oct << c.Mask << " writer " << w;
            // None of the masks above yields 0604, so finding it after the second write shows it
            // was taken from the file replaced.
            ASSERT_EQ(::chmod(dir.Path("file").c_str(), 0604), 0);
            writers[w](dir.WPath("file"));
            EXPECT_EQ(test::FileMode(dir.Path("file")), 0604u) << std::oct << c.Mask << " writer " << w;
            // One entry means that no temporary file was left beside the target.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                                    std::filesystem::directory_iterator()),
                      1)
                << w;
        }
}

TEST(Files, ReadOnlyAttributeIsTheOwnersWriteBit) {
    test::TempDir dir;
    WideString f = dir.WPath("a");
    // A missing file also answers false, so false alone does not mean that a file can be written.
    EXPECT_FALSE(FileIsReadOnly(f));   // no file
    WriteFileAtomic(f, "x");
    EXPECT_FALSE(FileIsReadOnly(f));
    EXPECT_TRUE(FileSetReadOnly(f, true));
    EXPECT_TRUE(FileIsReadOnly(f));
    EXPECT_TRUE(FileSetReadOnly(f, false));
    EXPECT_FALSE(FileIsReadOnly(f));
    EXPECT_FALSE(FileSetReadOnly(dir.WPath("missing"), true));
}
