/*
 * Tests the INI file class on real files, from typed reads and writes down to the exact bytes left
 * on disk. Names are matched without regard to case or surrounding spaces, while what is already
 * in the file keeps its spelling, comments and order. A write shows in the file at once, which
 * lets the tests read it back through ReadAll or a second object. Two tests count allocations to
 * keep the cost of reading in proportion to the file's size.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "AllocationProbe.h"
#include "FailingStrings.h"
#include "TempDir.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StringList.h"

using namespace tarvex;

namespace {

// Opened as binary so that \r\n reaches the comparison unchanged. The extra parentheses keep the
// line from being read as a function declaration. A missing file gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(IniFile, MissingFileReadsEmptyAndDefaults) {
    test::TempDir dir;
    TIniFile ini(dir.WPath("none.ini"));
    EXPECT_EQ(ini.ReadString(u"S", u"K", u"def"), u"def");
    EXPECT_EQ(ini.ReadInteger(u"S", u"K", 7), 7);
    EXPECT_FALSE(ini.SectionExists(u"S"));
    TStringList l;
    // Shows that the list is cleared even when there is nothing to put in it.
    l.Add(u"stale");
    ini.ReadSections(&l);
    EXPECT_EQ(l.GetCount(), 0);
}

TEST(IniFile, AListThatRefusesAnItemIsLeftOutOfUpdate) {
    test::TempDir dir;
    TIniFile ini(dir.WPath("a.ini"));
    ini.WriteString(u"x", u"a", u"1");
    // Section x has a key before the refused one, so ReadSection and ReadSectionValues fail with
    // an item already added. ReadSections fails on its first item, because a section is named x as
    // well.
    ini.WriteString(u"x", u"x", u"2");
    ini.WriteString(u"y", u"b", u"3");
    struct Case {
        const char* Name;
        WideString Refused;
        std::function<void(TStrings*)> Read;
    } cases[] = {
        {"ReadSection", u"x", [&](TStrings* l) { ini.ReadSection(u"x", l); }},
        {"ReadSections", u"x", [&](TStrings* l) { ini.ReadSections(l); }},
        {"ReadSectionValues", u"x=2", [&](TStrings* l) { ini.ReadSectionValues(u"x", l); }},
    };
    for (const Case& c : cases) {
        test::TFailingStrings l(c.Refused);
        EXPECT_THROW(c.Read(&l), Exception) << c.Name;
        EXPECT_FALSE(l.Updating()) << c.Name;
        // The update has to be ended exactly once even though the exception cuts the filling
        // short; otherwise the list would stay in its updating state.
        EXPECT_EQ(l.Ended, 1) << c.Name;
    }
}

TEST(IniFile, TypedRoundTrip) {
    test::TempDir dir;
    {
        // This object is gone before the next one opens the file, so the values below can only
        // come from disk.
        TIniFile ini(dir.WPath("a.ini"));
        ini.WriteString(u"文本", u"名称", u"宋体");
        ini.WriteInteger(u"Layout", u"Col0", -25);
        ini.WriteBool(u"Layout", u"Visible", true);
        ini.WriteFloat(u"Layout", u"Ratio", 1.5);
        ini.WriteFloat(u"Layout", u"Big", 1e20);
    }
    TIniFile ini(dir.WPath("a.ini"));
    EXPECT_EQ(ini.ReadString(u"文本", u"名称", u""), u"宋体");
    EXPECT_EQ(ini.ReadString(u"LAYOUT", u"col0", u""), u"-25");  // names ignore case
    EXPECT_EQ(ini.ReadInteger(u"Layout", u"Col0", 0), -25);
    EXPECT_TRUE(ini.ReadBool(u"Layout", u"Visible", false));
    EXPECT_EQ(ini.ReadFloat(u"Layout", u"Ratio", 0), 1.5);
    EXPECT_EQ(ini.ReadString(u"Layout", u"Big", u""), u"1E20");
    EXPECT_EQ(ini.ReadFloat(u"Layout", u"Big", 0), 1e20);
    EXPECT_TRUE(ini.ValueExists(u"Layout", u"Ratio"));
    EXPECT_FALSE(ini.ValueExists(u"Layout", u"Nope"));
    // The file is in code page 936.
    EXPECT_NE(ReadAll(dir.Path("a.ini")).find("\xCB\xCE\xCC\xE5"), std::string::npos);
}

TEST(IniFile, ReadsHandWrittenFiles) {
    test::TempDir dir;
    std::ofstream(dir.Path("h.ini"), std::ios::binary)
        << "; comment\r\n[ Main ]\r\n  Width = 0x10 \r\nHex=$FF\nBad=12a\nFlag=2\n[Other]\nA=\n";
    // The file mixes both line endings and has spaces around names and values. Numbers may be hex
    // with 0x or $, but "12a" is no number and gives the default. Any nonzero number is true, as
    // Flag=2 shows. "A=" exists with an empty value, so its default is not used.
    TIniFile ini(dir.WPath("h.ini"));
    EXPECT_EQ(ini.ReadInteger(u"Main", u"Width", 0), 16);
    EXPECT_EQ(ini.ReadInteger(u"Main", u"Hex", 0), 255);
    EXPECT_EQ(ini.ReadInteger(u"Main", u"Bad", -1), -1);
    EXPECT_TRUE(ini.ReadBool(u"Main", u"Flag", false));
    EXPECT_EQ(ini.ReadString(u"Other", u"A", u"x"), u"");
    EXPECT_EQ(ini.ReadFloat(u"Main", u"Bad", 2.5), 2.5);
    TStringList l;
    ini.ReadSection(u"main", &l);
    EXPECT_EQ(l.GetCommaText(), u"Width,Hex,Bad,Flag");
    ini.ReadSectionValues(u"Main", &l);
    EXPECT_EQ(l.Get(0), u"Width=0x10");
    ini.ReadSections(&l);
    EXPECT_EQ(l.GetCommaText(), u"Main,Other");
}

TEST(IniFile, WritingOneSectionKeepsEverythingElse) {
    test::TempDir dir;
    std::ofstream(dir.Path("k.ini"), std::ios::binary)
        << "; keep me\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n";
    TIniFile ini(dir.WPath("k.ini"));
    // A new key goes after the section's last key and before the blank line. Writing X replaces
    // the value of x and keeps the old spelling, and a new section is set off by a blank line.
    ini.WriteString(u"A", u"z", u"3");
    ini.WriteString(u"A", u"X", u"9");
    ini.WriteString(u"C", u"w", u"4");
    EXPECT_EQ(ReadAll(dir.Path("k.ini")),
              "; keep me\r\n[A]\r\nx=9\r\nz=3\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nw=4\r\n");
}

TEST(IniFile, EraseSectionAndDeleteKey) {
    test::TempDir dir;
    TIniFile ini(dir.WPath("e.ini"));
    for (int i = 0; i < 6; ++i) ini.WriteInteger(u"Grid", u"Col" + WideString(1, u'0' + i), i);
    ini.WriteString(u"Other", u"k", u"v");
    ini.EraseSection(u"grid");
    EXPECT_FALSE(ini.SectionExists(u"Grid"));
    // Fewer keys than were erased: had any old line survived, Col3 to Col5 would show up in the
    // list.
    for (int i = 0; i < 3; ++i) ini.WriteInteger(u"Grid", u"Col" + WideString(1, u'0' + i), 10 + i);
    TStringList keys;
    ini.ReadSection(u"Grid", &keys);
    EXPECT_EQ(keys.GetCommaText(), u"Col0,Col1,Col2");
    ini.DeleteKey(u"Grid", u"Col1");
    ini.ReadSection(u"Grid", &keys);
    EXPECT_EQ(keys.GetCommaText(), u"Col0,Col2");
    EXPECT_EQ(ini.ReadString(u"Other", u"k", u""), u"v");
}

TEST(IniFile, TwoObjectsOnOneFileDoNotUndoEachOther) {
    test::TempDir dir;
    TIniFile a(dir.WPath("s.ini")), b(dir.WPath("s.ini"));
    a.WriteString(u"A", u"k", u"1");
    // Both objects were opened before either wrote. A write from b's first view of the file would
    // drop section A, and a has to notice b's change when it reads.
    b.WriteString(u"B", u"k", u"2");
    EXPECT_EQ(a.ReadString(u"B", u"k", u""), u"2");
    TIniFile c(dir.WPath("s.ini"));
    EXPECT_EQ(c.ReadString(u"A", u"k", u""), u"1");
}

TEST(IniFile, RefusesTextsThatWouldBreakTheFile) {
    test::TempDir dir;
    TIniFile ini(dir.WPath("r.ini"));
    // Each of these would read back as something else: a line break could start a new section, a ]
    // would close the header early, an = would move the split between key and value, and an empty
    // key could not be found.
    EXPECT_THROW(ini.WriteString(u"S", u"k", u"a\r\n[evil]"), EIniFileException);
    EXPECT_THROW(ini.WriteString(u"S]", u"k", u"v"), EIniFileException);
    EXPECT_THROW(ini.WriteString(u"S", u"a=b", u"v"), EIniFileException);
    EXPECT_THROW(ini.WriteString(u"S", u"", u"v"), EIniFileException);
    EXPECT_FALSE(ini.SectionExists(u"S"));
}

TEST(IniFile, UnwritableFileRaisesNamingItAndKeepsTheOldState) {
    test::TempDir dir;
    std::ofstream(dir.Path("plain")) << "a file, not a folder";
    // A plain file stands where the folder should be, so the write fails for root too, which a
    // permission bit would not ensure.
    TIniFile ini(dir.WPath("plain/x.ini"));
    try {
        ini.WriteString(u"S", u"k", u"v");
        FAIL();
    } catch (const EIniFileException& e) {
        EXPECT_NE(e.GetMessage().find(u"x.ini"), WideString::npos);
    }
    // The value that could not be saved must not linger in memory and look as if it had been.
    EXPECT_EQ(ini.ReadString(u"S", u"k", u"none"), u"none");
}

TEST(IniFile, CorruptAndBinaryFilesReadWithoutHarm) {
    test::TempDir dir;
    std::string junk;
    // Since 37 is odd, each run of 256 steps yields every byte value once, among them zeros, line
    // breaks, brackets and equal signs. The line break after the junk gives [S] a line of its own,
    // and the last line has no ending.
    for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 37) & 0xFF);
    std::ofstream(dir.Path("j.ini"), std::ios::binary) << junk << "\n[S]\nk=v";
    TIniFile ini(dir.WPath("j.ini"));
    EXPECT_EQ(ini.ReadString(u"S", u"k", u""), u"v");
    EXPECT_EQ(ini.ReadString(u"[", u"", u"d"), u"d");
}

TEST(IniFile, ReadingEverySectionOfALargeFileCostsWhatItHolds) {
    test::TempDir dir;
    constexpr int kSections = 3000;
    std::string text;
    for (int i = 0; i < kSections; ++i)
        text += "[Section" + std::to_string(i) + "]\r\nk=" + std::to_string(i) + "\r\n";
    text += "[section0]\r\nk=repeat\r\n";  // a repeated section is neither listed nor read
    std::ofstream(dir.Path("big.ini"), std::ios::binary) << text;
    TIniFile ini(dir.WPath("big.ini"));
    TStringList sections;
    test::TAllocationProbe probe;
    ini.ReadSections(&sections);
    ASSERT_EQ(sections.GetCount(), kSections);
    EXPECT_EQ(sections.Get(0), u"Section0");
    EXPECT_EQ(sections.Get(kSections - 1), u"Section" + IntToStr(kSections - 1));
    // One flag for all the sections; after the first mismatch the && stops further reads. Section
    // 0 has to give 0, not the "repeat" of its later twin.
    bool all = true;
    for (int i = 0; i < kSections; ++i)
        all = all && ini.ReadString(u"SECTION" + IntToStr(i), u"K", u"") == IntToStr(i);
    EXPECT_TRUE(all);
    // A linear reader allocates a few times per section; one that scans the file for every
    // section allocates for every pair of them.
    if (probe.Works()) {
        // The bound is 600,000 allocations for 3000 sections, while a scan per section would make
        // 9,000,000 visits.
        EXPECT_LT(probe.Count(), 200u * kSections);
    }
}

TEST(IniFile, ManyKeysOfOneSectionReadOnceEach) {
    test::TempDir dir;
    constexpr int kKeys = 3000;
    std::string text = "[A]\r\n";
    for (int i = 0; i < kKeys; ++i) text += "LongKeyName" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    text += "LONGKEYNAME0=second\r\n[B]\r\nkey0=b\r\n";
    std::ofstream(dir.Path("keys.ini"), std::ios::binary) << text;
    TIniFile ini(dir.WPath("keys.ini"));
    test::TAllocationProbe probe;
    // Each key is asked for in another case and with spaces around it, so the lookup has to
    // normalize names without walking the whole section each time.
    bool all = true;
    for (int i = 0; i < kKeys; ++i)
        all = all && ini.ReadString(u"a", u" longkeyname" + IntToStr(i) + u" ", u"") == IntToStr(i);
    EXPECT_TRUE(all);  // the first of equal keys wins
    EXPECT_EQ(ini.ReadString(u"B", u"key0", u""), u"b");
    if (probe.Works()) {
        EXPECT_LT(probe.Count(), 200u * kKeys);
    }
}

TEST(IniFile, EraseSectionTakesEverySectionOfTheNameAndKeepsTheRest) {
    test::TempDir dir;
    std::ofstream(dir.Path("d.ini"), std::ios::binary)
        << "; head\r\n[A]\r\nx=1\r\n[B]\r\ny=2\r\n[ a ]\r\nz=3\r\n[C]\r\nw=4\r\n";
    TIniFile ini(dir.WPath("d.ini"));
    // "[ a ]" counts as the same name, so both sections go, though B stands between them. The
    // comment above the first header belongs to no section and stays.
    ini.EraseSection(u"A");
    EXPECT_EQ(ReadAll(dir.Path("d.ini")), "; head\r\n[B]\r\ny=2\r\n[C]\r\nw=4\r\n");
    TStringList l;
    ini.ReadSections(&l);
    EXPECT_EQ(l.GetCommaText(), u"B,C");
    // The key lands before [C] and not at the end of the file, and no blank line is added where
    // there was none.
    ini.WriteString(u"B", u"q", u"5");  // written after the section's last key
    EXPECT_EQ(ReadAll(dir.Path("d.ini")), "; head\r\n[B]\r\ny=2\r\nq=5\r\n[C]\r\nw=4\r\n");
}
