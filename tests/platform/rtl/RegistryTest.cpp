/*
 * Checks the registry that TRegistry and TRegistryIniFile keep in a text file. The process holds
 * one store, shared by all objects, and SetRegistryFileName both chooses its file and drops what
 * was loaded. The tests therefore either write through the classes and read the file again, or put
 * a text in place by hand and let the classes read it. The rest covers how keys are opened and
 * deleted, the depth limit, the orders of names and what becomes of a damaged file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AllocationProbe.h"
#include "FailingStrings.h"
#include "TempDir.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/StringList.h"

using namespace tarvex;

namespace {

// Gives each test a store of its own in a temporary directory. The cfg directory inside it does
// not exist at first: the registry makes it when it writes, but a test that writes the file by
// hand must create it beforehand, since ofstream makes no directories. TearDown changes the name
// back before FDir is destroyed, so that no later test keeps pointing into it.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { SetRegistryFileName(FDir.WPath("cfg/registry")); }
    void TearDown() override { SetRegistryFileName(WideString()); }
    std::string StorePath() const { return FDir.Path("cfg/registry"); }
    test::TempDir FDir;
};

}  // namespace

// Runs without the fixture, which would replace the default file name looked at here.
TEST(RegistryDefaults, RootConstantsAndDefaultPlace) {
    EXPECT_EQ(HKEY_CURRENT_USER, 0x80000001u);
    EXPECT_EQ(HKEY_LOCAL_MACHINE, 0x80000002u);
    TRegistry r;
    EXPECT_EQ(r.GetRootKey(), HKEY_CURRENT_USER);
    EXPECT_EQ(r.GetCurrentKey(), 0u);
    EXPECT_NE(GetRegistryFileName().find(u"tarvex/registry"), WideString::npos);
}

TEST_F(RegistryTest, TypedValuesRoundTripThroughTheFile) {
    {
        TRegistry r;
        r.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(r.OpenKey(u"SOFTWARE\\Tarvex", true));
        r.WriteString(u"Name", u"宋体 \"q\"\n😀");
        r.WriteInteger(u"Count", -42);
        r.WriteBool(u"On", true);
        r.WriteFloat(u"Ratio", 0.1);
        r.CloseKey();
    }
    SetRegistryFileName(FDir.WPath("elsewhere"));  // forget the store, then read it again
    SetRegistryFileName(FDir.WPath("cfg/registry"));
    TRegistry r;
    r.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(r.OpenKey(u"\\software\\TARVEX", false));  // names ignore case
    EXPECT_EQ(r.GetCurrentPath(), u"software\\TARVEX");  // as asked for
    EXPECT_EQ(r.ReadString(u"name"), u"宋体 \"q\"\n😀");
    EXPECT_EQ(r.ReadInteger(u"Count"), -42);
    EXPECT_TRUE(r.ReadBool(u"On"));
    EXPECT_EQ(r.ReadFloat(u"Ratio"), 0.1);
    EXPECT_EQ(r.GetDataType(u"Count"), rdInteger);
    EXPECT_EQ(r.GetDataSize(u"Count"), 4);
    EXPECT_EQ(r.GetDataSize(u"Missing"), -1);
    TStringList names;
    r.GetValueNames(&names);
    // Values are listed in the order they were written, not sorted.
    EXPECT_EQ(names.GetCommaText(), u"Name,Count,On,Ratio");
    EXPECT_TRUE(GetRegistryLoadError().empty());
}

// TRegistry converts nothing: a text "12" is not read as an integer, nor an integer as a text or a
// float. A missing value raises for the number and bool reads but gives an empty text for
// ReadString.
TEST_F(RegistryTest, MissingAndMistypedValues) {
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(u"Software\\Tarvex", true));
    EXPECT_THROW(r.ReadInteger(u"Nope"), ERegistryException);
    EXPECT_THROW(r.ReadBool(u"Nope"), ERegistryException);
    EXPECT_THROW(r.ReadFloat(u"Nope"), ERegistryException);
    EXPECT_EQ(r.ReadString(u"Nope"), u"");
    r.WriteString(u"S", u"12");
    r.WriteInteger(u"I", 12);
    EXPECT_THROW(r.ReadInteger(u"S"), ERegistryException);
    EXPECT_THROW(r.ReadString(u"I"), ERegistryException);
    EXPECT_THROW(r.ReadFloat(u"I"), ERegistryException);
    r.CloseKey();
    EXPECT_THROW(r.WriteInteger(u"I", 1), ERegistryException);  // no open key
    // The value is still stored; without an open key there is just nowhere to look for it.
    EXPECT_FALSE(r.ValueExists(u"I"));
    ASSERT_TRUE(r.OpenKeyReadOnly(u"Software\\Tarvex"));
    EXPECT_THROW(r.WriteInteger(u"I", 1), ERegistryException);
    // On a key opened for reading, a write raises but a delete only returns false, and the value
    // stays.
    EXPECT_FALSE(r.DeleteValue(u"I"));
    EXPECT_EQ(r.ReadInteger(u"I"), 12);
}

// A path with a leading backslash starts at the root key, one without it at the open key.
TEST_F(RegistryTest, KeysOpenRelativelyAndDeleteWithTheirSubkeys) {
    TRegistry r;
    EXPECT_FALSE(r.OpenKey(u"A\\B", false));
    ASSERT_TRUE(r.OpenKey(u"A", true));
    ASSERT_TRUE(r.OpenKey(u"B\\C", true));  // relative to A
    EXPECT_EQ(r.GetCurrentPath(), u"A\\B\\C");
    r.WriteInteger(u"v", 1);
    ASSERT_TRUE(r.OpenKey(u"\\A", false));
    EXPECT_TRUE(r.KeyExists(u"B\\C"));
    EXPECT_TRUE(r.HasSubKeys());
    // CreateKey does not open what it creates: A stays the open key, and its subkeys are listed
    // next.
    EXPECT_TRUE(r.CreateKey(u"a2"));
    TStringList keys;
    r.GetKeyNames(&keys);
    // Subkeys are ordered by their upper-cased names: A2 comes before B, though B was created
    // first and a plain comparison would put the small a last.
    EXPECT_EQ(keys.GetCommaText(), u"a2,B");
    EXPECT_FALSE(r.OpenKey(u"A\\\\B", false));  // an empty component
    ASSERT_TRUE(r.OpenKey(u"\\A\\B\\C", false));
    EXPECT_TRUE(r.DeleteKey(u"\\A\\B"));
    EXPECT_EQ(r.GetCurrentKey(), 0u);  // the open key went with it
    // No key is open any more, so the paths from here on count from the root.
    EXPECT_FALSE(r.KeyExists(u"A\\B"));
    EXPECT_TRUE(r.KeyExists(u"A\\a2"));
    EXPECT_FALSE(r.DeleteKey(u"A\\B"));
    EXPECT_TRUE(r.DeleteValue(u"x") == false);
}

TEST_F(RegistryTest, RootsAreSeparate) {
    TRegistry r;
    r.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(r.OpenKey(u"SOFTWARE\\Tarvex", true));
    r.SetRootKey(HKEY_CURRENT_USER);
    // Changing the root closes the open key, which belonged to the old one.
    EXPECT_EQ(r.GetCurrentKey(), 0u);
    EXPECT_FALSE(r.KeyExists(u"SOFTWARE\\Tarvex"));
    r.SetRootKey(0x12345);
    // Under an unknown root even a creating OpenKey returns false instead of raising.
    EXPECT_FALSE(r.OpenKey(u"X", true));
}

TEST_F(RegistryTest, TwoObjectsSeeEachOthersWrites) {
    TRegistry a, b;
    ASSERT_TRUE(a.OpenKey(u"K", true));
    ASSERT_TRUE(b.OpenKey(u"K", false));
    a.WriteInteger(u"n", 5);
    EXPECT_EQ(b.ReadInteger(u"n"), 5);
}

TEST_F(RegistryTest, DamagedStoreIsReportedReadAsEmptyAndKept) {
    const char* damaged[] = {
        "",
        "not a registry\n",
        "TARVEX-REGISTRY 1\nV \"x\" sz \"y\"\n",
        "TARVEX-REGISTRY 1\nK HKEY_CURRENT_USER \"A\nV \"x\" dword 1\n",
        "TARVEX-REGISTRY 1\nK HKEY_CURRENT_USER \"A\"\nV \"x\" dword 99999999999\n",
        "TARVEX-REGISTRY 1\nK HKEY_CURRENT_USER \"A\"\nV \"x\" binary \"abc\"\n",
        "TARVEX-REGISTRY 1\nK HKEY_CURRENT_USER \"A\"\nV \"x\\q\" sz \"y\"\n",
        "TARVEX-REGISTRY 1\nK HKEY_NOWHERE \"A\"\n",
        "TARVEX-REGISTRY 1\nK HKEY_CURRENT_USER \"A\"\nV \"x\" sz \"y\n",
        "TARVEX-REGISTRY 1\nK HKEY_CURRENT_USER \"A\"\nV \"x\" sz \"\\u12\"\n",
    };
    ForceDirectories(FDir.WPath("cfg"));
    for (const char* text : damaged) {
        std::ofstream(StorePath(), std::ios::binary) << text;
        SetRegistryFileName(FDir.WPath("cfg/registry"));
        TRegistry r;
        EXPECT_FALSE(r.KeyExists(u"A")) << text;
        EXPECT_FALSE(GetRegistryLoadError().empty()) << text;
    }
    // The next write keeps the damaged file aside and starts a sound store.
    TRegistry r;
    // Creating a key is enough of a write: no value is set before the file kept aside is looked
    // for.
    ASSERT_TRUE(r.OpenKey(u"New", true));
    EXPECT_TRUE(FileExists(FDir.WPath("cfg/registry.corrupt")));
    EXPECT_TRUE(GetRegistryLoadError().empty());
    EXPECT_TRUE(r.KeyExists(u"\\New"));
}

// The reader takes CRLF line ends, comments, empty lines and negative dwords. Each part of a key's
// path is a quoted string of its own, and a float is kept as the eight bytes of the double.
TEST_F(RegistryTest, HandWrittenStoreReads) {
    ForceDirectories(FDir.WPath("cfg"));
    std::ofstream(StorePath(), std::ios::binary)
        << "TARVEX-REGISTRY 1\r\n# a comment\r\n\r\nK HKEY_CURRENT_USER \"Soft\" \"T\"\r\n"
           "V \"a\" sz \"x\\ty\"\r\nV \"b\" dword -7\r\nV \"c\" binary \"000000000000f03f\"\r\n";
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(u"Soft\\T", false));
    EXPECT_EQ(r.ReadString(u"a"), u"x\ty");
    EXPECT_EQ(r.ReadInteger(u"b"), -7);
    EXPECT_EQ(r.ReadFloat(u"c"), 1.0);
}

// Sections are subkeys of the file's key, and their entries are values.
TEST_F(RegistryTest, IniCallsOverTheRegistry) {
    {
        TRegistryIniFile ini(u"Software\\Tarvex\\Layouts");
        for (int i = 0; i < 6; ++i) ini.WriteInteger(u"Grid1", u"Col" + WideString(1, u'0' + i), 10 * i);
        ini.WriteString(u"Grid1", u"Title", u"表");
        ini.WriteString(u"Other", u"k", u"v");
        // Six columns are erased and three written again, so a Col3 to Col5 left over would show
        // in the section's list and in the read of Col5.
        ini.EraseSection(u"Grid1");
        for (int i = 0; i < 3; ++i) ini.WriteInteger(u"Grid1", u"Col" + WideString(1, u'0' + i), i);
    }
    TRegistryIniFile ini(u"Software\\Tarvex\\Layouts");
    TStringList l;
    ini.ReadSection(u"Grid1", &l);
    EXPECT_EQ(l.GetCommaText(), u"Col0,Col1,Col2");
    EXPECT_EQ(ini.ReadInteger(u"Grid1", u"Col2", -1), 2);
    EXPECT_EQ(ini.ReadInteger(u"Grid1", u"Col5", -1), -1);
    // Unlike TRegistry, the ini calls convert between integers and texts.
    EXPECT_EQ(ini.ReadString(u"Grid1", u"Col1", u""), u"1");  // an integer reads as text
    ini.WriteString(u"Other", u"n", u"$10");
    EXPECT_EQ(ini.ReadInteger(u"Other", u"n", 0), 16);  // a text reads as a number
    // The list still holds the column names; reading into it replaces them.
    ini.ReadSections(&l);
    EXPECT_EQ(l.GetCommaText(), u"Grid1,Other");
    ini.DeleteKey(u"Other", u"k");
    EXPECT_FALSE(ini.ValueExists(u"Other", u"k"));
    ini.EraseSection(u"\\Software");  // only subkeys of the file's key can go
    EXPECT_TRUE(ini.SectionExists(u"Grid1"));
}

// The list raises on the second value, in the middle of the update ReadSectionValues has begun.
// The update must still be ended, exactly once, or the list would stay in its updating state; what
// was added before the failure remains.
TEST_F(RegistryTest, IniValuesIntoAListThatRefusesOneLeaveItOutOfUpdate) {
    TRegistryIniFile ini(u"Software\\Tarvex\\Layouts");
    ini.WriteString(u"Grid1", u"a", u"1");
    ini.WriteString(u"Grid1", u"b", u"2");
    test::TFailingStrings l(u"b=2");
    EXPECT_THROW(ini.ReadSectionValues(u"Grid1", &l), Exception);
    EXPECT_FALSE(l.Updating());
    EXPECT_EQ(l.Ended, 1);
    EXPECT_EQ(l.GetCommaText(), u"a=1");
}

namespace {

// Builds a path of the given depth: 3 gives ka\kb\kc, and the letters start again after 26.
WideString DeepPath(size_t Depth) {
    WideString path;
    for (size_t i = 0; i < Depth; ++i) path += (i ? u"\\k" : u"k") + WideString(1, static_cast<WideChar>(u'a' + i % 26));
    return path;
}

}  // namespace

TEST_F(RegistryTest, KeysNestAtMostFiveHundredTwelveDeep) {
    TRegistry r;
    EXPECT_FALSE(r.OpenKey(DeepPath(513), true));
    EXPECT_FALSE(r.OpenKey(DeepPath(100000), true));
    // Too deep a path makes OpenKey return false, but CreateKey, which has no result to tell it by
    // here, raises.
    EXPECT_THROW(r.CreateKey(DeepPath(5000)), ERegistryException);
    EXPECT_FALSE(r.KeyExists(DeepPath(513)));
    EXPECT_FALSE(r.KeyExists(u"ka"));  // nothing of a refused path was created
    // The deepest key allowed is written with its path once, not with every ancestor's.
    ASSERT_TRUE(r.OpenKey(DeepPath(512), true));
    r.WriteInteger(u"depth", 512);
    // At about five characters a part, one path of 512 parts takes some 2.5 KB; a line for each
    // ancestor as well would add up to over 600 KB.
    EXPECT_LT(std::filesystem::file_size(StorePath()), 8u * 1024);
    EXPECT_FALSE(r.OpenKey(u"one more", true));  // relative to the open key: too deep
    TRegistry again;
    ASSERT_TRUE(again.OpenKey(DeepPath(512), false));
    EXPECT_EQ(again.ReadInteger(u"depth"), 512);
    // One level up is an ancestor that was never written on a line of its own, yet it exists and
    // knows its subkey.
    ASSERT_TRUE(again.OpenKey(u"\\" + DeepPath(511), false));
    EXPECT_TRUE(again.HasSubKeys());
    EXPECT_TRUE(r.DeleteKey(u"\\ka"));
    EXPECT_FALSE(again.KeyExists(u"\\ka"));
}

TEST_F(RegistryTest, StoreWithAKeyTooDeepIsDamage) {
    ForceDirectories(FDir.WPath("cfg"));
    std::string line = "K HKEY_CURRENT_USER";
    for (int i = 0; i < 20000; ++i) line += " \"k\"";
    std::ofstream(StorePath(), std::ios::binary)
        << "TARVEX-REGISTRY 1\nK HKEY_CURRENT_USER \"A\"\nV \"x\" dword 1\n" << line << "\n";
    TRegistry r;
    // A stands before the line that is too deep and is well formed, but it is dropped with the
    // rest.
    EXPECT_FALSE(r.KeyExists(u"A"));
    EXPECT_NE(GetRegistryLoadError().find(u"too deep"), WideString::npos);
    // Nothing is lost: the damaged file is kept aside at the next write.
    ASSERT_TRUE(r.OpenKey(u"B", true));
    EXPECT_TRUE(FileExists(FDir.WPath("cfg/registry.corrupt")));
}

TEST_F(RegistryTest, ManyKeysAndValuesKeepTheirOrders) {
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(u"Wide", true));
    constexpr int kCount = 3000;
    ForceDirectories(FDir.WPath("cfg"));
    std::string text = "TARVEX-REGISTRY 1\nK HKEY_CURRENT_USER \"Wide\"\n";
    // Written from the highest number down, so that the file's order differs from a sorted one and
    // Value2999 must come first.
    for (int i = kCount - 1; i >= 0; --i) text += "V \"Value" + std::to_string(i) + "\" dword " + std::to_string(i) + "\n";
    text += "V \"VALUE7\" dword 70\n";  // the same name again replaces the value in its place
    for (int i = 0; i < kCount; ++i) text += "K HKEY_CURRENT_USER \"Wide\" \"Key" + std::to_string(i) + "\"\n";
    std::ofstream(StorePath(), std::ios::binary) << text;
    // Setting the same name again drops the store loaded by the first OpenKey; otherwise the text
    // just written would not be read.
    SetRegistryFileName(FDir.WPath("cfg/registry"));
    test::TAllocationProbe probe;
    ASSERT_TRUE(r.OpenKey(u"\\Wide", false));
    TStringList names;
    r.GetValueNames(&names);
    ASSERT_EQ(names.GetCount(), kCount);
    EXPECT_EQ(names.Get(0), u"Value2999");
    EXPECT_EQ(r.ReadInteger(u"value7"), 70);
    r.GetKeyNames(&names);
    ASSERT_EQ(names.GetCount(), kCount);
    EXPECT_EQ(names.Get(0), u"Key0");
    EXPECT_EQ(names.Get(1), u"Key1");
    EXPECT_EQ(names.Get(2), u"Key10");  // ordered by the upper-cased names
    if (probe.Works()) {
        // The bound of 1,200,000 allocations leaves room for a fixed number per entry, but not for
        // work that grows with the square of the count, which is 9,000,000. It counts only where
        // the probe works.
        EXPECT_LT(probe.Count(), 400u * kCount);
    }
    EXPECT_TRUE(r.DeleteValue(u"VALUE2999"));
    // Value2999 was first and Value0 is last, so each remaining value has moved up one place; a
    // lookup that kept old positions would miss it.
    EXPECT_EQ(r.ReadInteger(u"Value0"), 0);
    EXPECT_FALSE(r.ValueExists(u"Value2999"));
}
