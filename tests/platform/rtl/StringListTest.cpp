/*
 * Covers the string list: its text and comma-text forms, name=value items, sorting and duplicates,
 * change events, assignment and files. Several tests go through a table of inputs and compare the
 * whole list at once by way of Items. Others write a list out and read it into a second one, which
 * must come back equal. The event tests rely on the update bracket: changes between BeginUpdate
 * and EndUpdate are reported once, when it closes, and it must close even if an operation throws.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <vector>

#include "FailingStrings.h"
#include "TempDir.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;

namespace {

// Takes the base class and uses just GetCount and Get, so a failed comparison shows all the items
// instead of one.
std::vector<WideString> Items(const TStrings& s) {
    std::vector<WideString> out;
    for (Integer i = 0; i < s.GetCount(); ++i) out.push_back(s.Get(i));
    return out;
}

using V = std::vector<WideString>;

// Binary mode keeps CR LF as stored, so saved files can be compared byte for byte. A file that
// cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The temporary stream is closed at the end of the statement, so the data is on file before the
// test loads it.
void WriteAll(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

}  // namespace

TEST(StringList, TextWritesCrLfAndReadsAnyLineBreak) {
    TStringList l;
    l.Add(u"a");
    l.Add(u"中文");
    EXPECT_EQ(l.GetText(), u"a\r\n中文\r\n");

    // A break ends a line rather than starting one, so "a\nb\n" has two items and a lone "\r\n"
    // has one empty item. CR LF counts as one break, but LF CR as two, which puts an empty item
    // between "a" and "b".
    struct Case {
        const char16_t* Text;
        V Expected;
    } cases[] = {
        {u"", {}},
        {u"a\r\nb", {u"a", u"b"}},
        {u"a\nb\n", {u"a", u"b"}},
        {u"a\rb\r", {u"a", u"b"}},
        {u"a\r\n\r\nb", {u"a", u"", u"b"}},
        {u"a\n\rb", {u"a", u"", u"b"}},
        {u"\r\n", {u""}},
    };
    for (const Case& c : cases) {
        // The same list is used for each case, so SetText must also drop the items of the case
        // before.
        l.SetText(c.Text);
        EXPECT_EQ(Items(l), c.Expected) << WideToUtf8(c.Text);
    }
}

TEST(StringList, CommaTextQuotesWhatNeedsIt) {
    // A single empty item is written as two quotes, since empty text reads back as no items at
    // all. In front of "a" it needs none, because the comma already shows the empty field. A quote
    // inside an item is doubled.
    struct Case {
        V Items;
        const char16_t* Text;
    } cases[] = {
        {{u"a", u"b"}, u"a,b"},
        {{u"a b", u"c"}, u"\"a b\",c"},
        {{u""}, u"\"\""},
        {{u"", u"a"}, u",a"},
        {{u"a\"b"}, u"\"a\"\"b\""},
        {{u"a,b"}, u"\"a,b\""},
        {{u"中文", u"x\ty"}, u"中文,\"x\ty\""},
        {{}, u""},
    };
    for (const Case& c : cases) {
        TStringList l;
        for (const WideString& s : c.Items) l.Add(s);
        EXPECT_EQ(l.GetCommaText(), c.Text);
        TStringList back;
        back.SetCommaText(l.GetCommaText());
        EXPECT_EQ(Items(back), c.Items) << WideToUtf8(c.Text);
    }
}

TEST(StringList, CommaTextReadsBlanksAndEmptyFieldsLikeTheClassLibrary) {
    // A comma at the end announces one more, empty field. A closing quote ends its item even
    // without a comma, and a missing one is made up for by the end of the text.
    struct Case {
        const char16_t* Text;
        V Expected;
    } cases[] = {
        {u"a b", {u"a", u"b"}},         // an unquoted blank separates too
        {u" a , b ", {u"a", u"b"}},
        {u"a,,b", {u"a", u"", u"b"}},
        {u"a,", {u"a", u""}},
        {u"\"unterminated", {u"unterminated"}},
        {u"\"a\"b", {u"a", u"b"}},
        {u"\"\"", {u""}},
    };
    for (const Case& c : cases) {
        TStringList l;
        l.SetCommaText(c.Text);
        EXPECT_EQ(Items(l), c.Expected) << WideToUtf8(c.Text);
    }
}

TEST(StringList, CommaTextTakesU0000AsABlank) {
    using S = std::u16string;
    // The lengths are given because a literal would otherwise be cut at its first U+0000. Inside
    // quotes that character belongs to the item. After a last comma it suppresses the empty field:
    // "a," gives two items, but with U+0000 behind it just one.
    struct Case {
        S Text;
        V Expected;
    } cases[] = {
        {S(u"a\0b", 3), {u"a", u"b"}},
        {S(u"\0", 1), {}},
        {S(u"\0\0a\0,\0b\0", 8), {u"a", u"b"}},
        {S(u"a,\0", 3), {u"a"}},
        {S(u"\"a\0b\"", 5), {S(u"a\0b", 3)}},
    };
    for (const Case& c : cases) {
        TStringList l;
        l.SetCommaText(c.Text);
        EXPECT_EQ(Items(l), c.Expected) << c.Text.size();
    }
    // An item holding U+0000 is quoted on the way out and comes back whole.
    TStringList l, back;
    l.Add(S(u"x\0y", 3));
    l.Add(u"z");
    back.SetCommaText(l.GetCommaText());
    EXPECT_EQ(Items(back), Items(l));
}

TEST(StringList, ValuesAndNames) {
    TStringList l;
    l.SetText(u"Col0=10\r\nname=x=y\r\nplain");
    EXPECT_EQ(l.GetNames(0), u"Col0");
    // "plain" has no equals sign, so its name is empty.
    EXPECT_EQ(l.GetNames(2), u"");
    EXPECT_EQ(l.GetValues(u"COL0"), u"10");
    // The item is split at its first equals sign; later ones belong to the value.
    EXPECT_EQ(l.GetValues(u"name"), u"x=y");
    EXPECT_EQ(l.GetValues(u"none"), u"");
    l.SetValues(u"col0", u"20");  // the item takes the name as given
    EXPECT_EQ(l.Get(0), u"col0=20");
    l.SetValues(u"new", u"1");
    EXPECT_EQ(l.Get(3), u"new=1");
    // Setting an empty value removes the item, which brings the count from 4 back to 3.
    l.SetValues(u"name", u"");
    EXPECT_EQ(l.IndexOfName(u"name"), -1);
    EXPECT_EQ(l.GetCount(), 3);
}

TEST(StringList, ValuesOnASortedListStaySorted) {
    TStringList l;
    l.SetSorted(true);
    l.SetValues(u"b", u"2");
    l.SetValues(u"a", u"1");
    // Put raises on a sorted list, yet SetValues must still replace "b=2" there and keep "a=1" in
    // front.
    l.SetValues(u"b", u"3");
    EXPECT_EQ(Items(l), (V{u"a=1", u"b=3"}));
}

TEST(StringList, SortedUsesTheLocaleOrderWithoutCase) {
    TStringList l;
    l.SetSorted(true);
    for (const char16_t* s : {u"中", u"b", u"北", u"阿", u"A", u"c"}) l.Add(s);
    auto before = [&](const char16_t* a, const char16_t* b) { return l.IndexOf(a) < l.IndexOf(b); };
    EXPECT_TRUE(before(u"A", u"b"));
    EXPECT_TRUE(before(u"b", u"c"));
    EXPECT_TRUE(before(u"阿", u"北"));  // pinyin order
    EXPECT_TRUE(before(u"北", u"中"));
    Integer i = -1;
    EXPECT_TRUE(l.Find(u"B", i));
    EXPECT_EQ(l.Get(i), u"b");
    // When nothing matches, the index is the place for insertion: "bb" belongs between "b" and
    // "c", so it points at "c".
    EXPECT_FALSE(l.Find(u"bb", i));
    EXPECT_EQ(l.Get(i), u"c");  // where it would go
    EXPECT_EQ(l.Get(l.IndexOf(u"C")), u"c");
    EXPECT_THROW(l.Insert(0, u"x"), EStringListError);
    EXPECT_THROW(l.Put(0, u"x"), EStringListError);
    EXPECT_THROW(l.Move(0, 1), EStringListError);
    // The three refused calls have changed nothing.
    EXPECT_EQ(l.GetCount(), 6);
    for (Integer k = 1; k < l.GetCount(); ++k) EXPECT_LE(AnsiCompareText(l.Get(k - 1), l.Get(k)), 0);
}

TEST(StringList, DuplicatesOfASortedList) {
    struct Case {
        TDuplicates Mode;
        Integer Count;
        bool Raises;
    } cases[] = {{dupIgnore, 1, false}, {dupAccept, 2, false}, {dupError, 1, true}};
    for (const Case& c : cases) {
        TStringList l;
        l.SetSorted(true);
        l.SetDuplicates(c.Mode);
        TObject first, second;
        l.AddObject(u"apple", &first);
        if (c.Raises) {
            EXPECT_THROW(l.AddObject(u"APPLE", &second), EStringListError);
        } else {
            // Both modes answer 0. dupIgnore gives the index of the item already there; dupAccept
            // puts the new one in ahead of its equal.
            EXPECT_EQ(l.AddObject(u"APPLE", &second), 0);
        }
        EXPECT_EQ(l.GetCount(), c.Count);
        if (c.Mode == dupIgnore) {
            EXPECT_EQ(l.GetObject(0), &first);  // the old item keeps its object
        }
    }
    TStringList unsorted;  // duplicates matter only to sorted lists
    unsorted.SetDuplicates(dupError);
    unsorted.Add(u"x");
    unsorted.Add(u"x");
    EXPECT_EQ(unsorted.GetCount(), 2);
}

TEST(StringList, BadIndexRaisesStringListError) {
    TStringList l;
    l.Add(u"a");
    EXPECT_THROW(l.Get(1), EStringListError);
    EXPECT_THROW(l.Delete(-1), EStringListError);
    EXPECT_THROW(l.Exchange(0, 1), EStringListError);
    // Insert accepts 0 up to Count, one more than the other calls; with one item, 2 is already too
    // far.
    EXPECT_THROW(l.Insert(2, u"b"), EStringListError);
    l.Insert(1, u"b");  // Count appends
    EXPECT_EQ(Items(l), (V{u"a", u"b"}));
}

TEST(StringList, ChangeEventsAndUpdateBracket) {
    TStringList l;
    int changing = 0, changed = 0;
    l.OnChanging = [&](TObject* Sender) {
        EXPECT_EQ(Sender, &l);
        ++changing;
    };
    l.OnChange = [&](TObject*) { ++changed; };
    l.Add(u"a");
    l.Add(u"b");
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(changing, 2);
    l.BeginUpdate();
    l.Add(u"c");
    l.Delete(0);
    l.Exchange(0, 1);
    EXPECT_EQ(changed, 2);
    // Three edits were held back, and closing the bracket reports them as one change, from 2 to 3.
    l.EndUpdate();
    EXPECT_EQ(changed, 3);
    l.SetText(u"x\r\ny");
    EXPECT_EQ(changed, 4);  // one notice for the whole text
}

TEST(StringList, AnUpdateThatFailsHalfwayStillEnds) {
    TStringList source;
    source.SetCommaText(u"a,x,b");
    struct Case {
        const char* Name;
        std::vector<WideString> Before;
        std::function<void(TStrings&)> Run;
    } cases[] = {
        {"AddStrings", {}, [&](TStrings& l) { l.AddStrings(&source); }},
        {"Assign", {u"old"}, [&](TStrings& l) { l.Assign(&source); }},
        {"Exchange", {u"a", u"x"}, [](TStrings& l) { l.Exchange(0, 1); }},
        {"Move", {u"a", u"x"}, [](TStrings& l) { l.Move(1, 0); }},
        {"SetText", {}, [](TStrings& l) { l.SetText(u"a\r\nx"); }},
        {"SetCommaText", {}, [](TStrings& l) { l.SetCommaText(u"a,x"); }},
    };
    for (const Case& c : cases) {
        test::TFailingStrings l(u"");
        for (const WideString& s : c.Before) l.Add(s);
        // Set after the starting items are in, because the Exchange and Move cases begin with an
        // "x" in the list.
        l.Refused = u"x";
        EXPECT_THROW(c.Run(l), Exception) << c.Name;
        EXPECT_FALSE(l.Updating()) << c.Name;
        // Counting both ends catches a bracket left open by the error as well as one closed twice.
        EXPECT_EQ(l.Begun, 1) << c.Name;
        EXPECT_EQ(l.Ended, 1) << c.Name;
    }
}

TEST(StringList, AChangeHandlerThatRaisesAtTheEndOfAnUpdateReachesTheCaller) {
    TStringList l;
    int changed = 0;
    l.OnChange = [&](TObject*) {
        ++changed;
        throw Exception(u"refused");
    };
    // The handler runs when the update closes, after the items are stored. Its exception reaches
    // the caller, but "a,b" stays in the list.
    EXPECT_THROW(l.SetCommaText(u"a,b"), Exception);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(l.GetCommaText(), u"a,b");
    l.OnChange = nullptr;
    l.OnChanging = [&](TObject*) { ++changed; };   // heard at once: no update is left open
    l.Add(u"c");
    EXPECT_EQ(changed, 2);
}

TEST(StringList, SortAndCustomSortAndExchange) {
    TStringList l;
    l.SetCommaText(u"10,9,100,1");
    // The comparison receives two indexes, not strings, and here orders by number. Sort below goes
    // by text, which puts "100" before "9".
    l.CustomSort([](TStringList* L, Integer a, Integer b) {
        return std::stoi(WideToUtf8(L->Get(a))) - std::stoi(WideToUtf8(L->Get(b)));
    });
    EXPECT_EQ(l.GetCommaText(), u"1,9,10,100");
    l.Sort();
    EXPECT_EQ(l.GetCommaText(), u"1,10,100,9");
    l.Exchange(0, 3);
    EXPECT_EQ(l.GetCommaText(), u"9,10,100,1");
    // Each item claims to come after the other. std::sort has undefined behaviour with such a
    // comparison, so the list's sort has to bear it; the resulting order is left open and just the
    // count is checked.
    l.CustomSort([](TStringList*, Integer, Integer) { return 1; });  // no order: still safe
    EXPECT_EQ(l.GetCount(), 4);
}

TEST(StringList, AssignCopiesItemsAndObjects) {
    TStringList a, b;
    TObject o;
    a.AddObject(u"x", &o);
    a.Add(u"y");
    b.Add(u"old");
    b.Assign(&a);
    EXPECT_EQ(Items(b), (V{u"x", u"y"}));
    EXPECT_EQ(b.GetObject(0), &o);
    EXPECT_TRUE(b.Equals(&a));
    b.Assign(&b);  // onto itself: unchanged
    EXPECT_EQ(b.GetCount(), 2);
    // The source grows while it is being read, so the count must be fixed beforehand; a loop
    // testing the live count would not end.
    b.AddStrings(&b);
    EXPECT_EQ(Items(b), (V{u"x", u"y", u"x", u"y"}));
    TPersistent other;
    EXPECT_THROW(b.Assign(&other), EConvertError);
}

TEST(StringList, FilesAreCodePage936UnlessMarked) {
    test::TempDir dir;
    TStringList l;

    WriteAll(dir.Path("gbk"), "\xCB\xCE\xCC\xE5\r\nb");
    l.LoadFromFile(dir.WPath("gbk"));
    EXPECT_EQ(Items(l), (V{u"宋体", u"b"}));

    WriteAll(dir.Path("utf8"), "\xEF\xBB\xBF" "宋体\n😀");
    l.LoadFromFile(dir.WPath("utf8"));
    EXPECT_EQ(Items(l), (V{u"宋体", u"😀"}));

    // FF FE marks little-endian UTF-16: 8B 5B is U+5B8B and 53 4F is U+4F53. The length is passed
    // because the data holds zero bytes.
    WriteAll(dir.Path("utf16"), std::string("\xFF\xFE\x8B\x5B\x53\x4F\x0A\x00\x61\x00", 10));
    l.LoadFromFile(dir.WPath("utf16"));
    EXPECT_EQ(Items(l), (V{u"宋体", u"a"}));

    WriteAll(dir.Path("odd"), std::string("\xFF\xFE\x61\x00\x62", 5));  // a lone last byte
    l.LoadFromFile(dir.WPath("odd"));
    EXPECT_EQ(Items(l), (V{u"a\uFFFD"}));

    l.SetText(u"宋体\r\nx");
    // All characters fit code page 936, so the file gets no mark, and the last line is closed with
    // CR LF too.
    l.SaveToFile(dir.WPath("out"));
    EXPECT_EQ(ReadAll(dir.Path("out")), "\xCB\xCE\xCC\xE5\r\nx\r\n");

    // A character code page 936 cannot hold is not lost: the file becomes UTF-8.
    l.SetText(u"宋体😀");
    l.SaveToFile(dir.WPath("out"));
    EXPECT_EQ(ReadAll(dir.Path("out")), "\xEF\xBB\xBF宋体😀\r\n");
    TStringList back;
    back.LoadFromFile(dir.WPath("out"));
    EXPECT_EQ(Items(back), (V{u"宋体😀"}));

    EXPECT_THROW(l.LoadFromFile(dir.WPath("missing")), EFOpenError);
}

TEST(StringList, FilesLoseNoCharacterWhateverTheyStartWith) {
    // "锘" is EF BB in code page 936: with "俊" (BF A1) after it, the file would start like a
    // UTF-8 mark. A lone surrogate has no UTF-8 form at all.
    const std::u16string lone(1, static_cast<char16_t>(0xD800));
    for (const V& lines : {V{u"锘俊", u"x"}, V{u"锘"}, V{u"a" + lone, u"b"}, V{lone + u"宋体😀"}}) {
        TStringList l, back;
        for (const WideString& s : lines) l.Add(s);
        TMemoryStream file;
        l.SaveToStream(&file);
        // Loading starts at the current position, which saving left at the end.
        file.SetPosition(0);
        back.LoadFromStream(&file);
        EXPECT_EQ(Items(back), lines) << WideToUtf8(lines[0]);
    }
    TStringList l;
    l.Add(u"锘");
    TMemoryStream file;
    l.SaveToStream(&file);
    // Two bytes for the character and two for CR LF, with no mark in front.
    EXPECT_EQ(file.GetSize(), 4);  // "锘" alone stays code page 936
}

TEST(StringList, LoadFromStreamReadsFromThePosition) {
    TMemoryStream s;
    s.WriteBuffer("skip|a\r\nb", 9);
    // Skips the five bytes of "skip|", which must not turn up in the first item.
    s.SetPosition(5);
    TStringList l;
    l.LoadFromStream(&s);
    EXPECT_EQ(Items(l), (V{u"a", u"b"}));
}
