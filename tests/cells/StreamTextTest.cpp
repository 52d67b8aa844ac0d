/*
 * Checks the byte layout and the reading limits of length-prefixed texts and of font records,
 * using memory streams. Expected bytes are built by hand and compared with Contents, or put into a
 * stream with Load and read back. Reading and writing share one stream position, so a test rewinds
 * after saving or after Contents before it reads. The version given to LoadTextFromStream2 selects
 * between code page bytes and UTF-16.
 */
#include <gtest/gtest.h>

#include <vector>

#include "cells/StreamText.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;

namespace {

using Bytes = std::vector<uint8_t>;

// Leaves the position at the end of the stream. An empty vector skips the read because its data
// pointer may be null.
Bytes Contents(TMemoryStream& S) {
    Bytes b(static_cast<size_t>(S.GetSize()));
    S.SetPosition(0);
    if (!b.empty()) S.ReadBuffer(b.data(), static_cast<Integer>(b.size()));
    return b;
}

void Load(TMemoryStream& S, const Bytes& b) {
    S.Clear();
    if (!b.empty()) S.WriteBuffer(b.data(), static_cast<Integer>(b.size()));
    S.SetPosition(0);
}

// Low byte first, whatever the machine's own order. The cast to unsigned keeps the sign out of the
// shift: -5 gives FB FF FF FF.
void Int32(Bytes& b, int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

}  // namespace

TEST(StreamText, Layout) {
    TMemoryStream s;
    SaveTextToStream(&s, u"abc");
    SaveTextToStream(&s, u"");
    SaveTextToStream(&s, W("中"));
    // The count is in bytes, not characters: "abc" has 6, an empty text is a zero count alone, and
    // 中 (U+4E2D) is stored as 2D 4E.
    EXPECT_EQ(Contents(s), (Bytes{6, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0, 0, 0, 0, 0, 2, 0, 0, 0, 0x2D, 0x4E}));
    s.SetPosition(0);
    EXPECT_EQ(LoadTextFromStream(&s), u"abc");
    EXPECT_EQ(LoadTextFromStream(&s), u"");
    EXPECT_EQ(LoadTextFromStream2(&s, 9), W("中"));
    EXPECT_EQ(s.GetPosition(), s.GetSize());
}

TEST(StreamText, CountsOfZeroOrBelowAreEmpty) {
    TMemoryStream s;
    Bytes b;
    Int32(b, -5);
    b.insert(b.end(), {'x', 0});
    Load(s, b);
    EXPECT_EQ(LoadTextFromStream(&s), u"");
    EXPECT_EQ(s.GetPosition(), 4);  // only the count was consumed
}

TEST(StreamText, OddCountLeavesItsLastByte) {
    TMemoryStream s;
    Bytes b;
    Int32(b, 5);
    b.insert(b.end(), {'a', 0, 'b', 0, 'z'});
    Load(s, b);
    EXPECT_EQ(LoadTextFromStream(&s), u"ab");
    // Two whole UTF-16 units fit into 5 bytes, so the position is 4 + 4 and 'z' stays unread.
    EXPECT_EQ(s.GetPosition(), 8);
}

TEST(StreamText, VersionDecidesTheEncoding) {
    TMemoryStream s;
    Bytes b;
    Int32(b, 4);
    b.insert(b.end(), {0xD6, 0xD0, 0xCE, 0xC4});  // "中文" in code page 936
    Load(s, b);
    EXPECT_EQ(LoadTextFromStream2(&s, 8), W("中文"));
    s.SetPosition(0);
    // The same four bytes now pair up low byte first: D6 D0 is read as 0xD0D6.
    EXPECT_EQ(LoadTextFromStream2(&s, 9), (WideString{0xD0D6, 0xC4CE}));
}

TEST(StreamText, ShortAndHostileStreamsStopQuietly) {
    TMemoryStream s;
    // A count far beyond the data: the text that arrived, position at the end.
    Bytes b;
    Int32(b, 0x7FFFFFFF);
    b.insert(b.end(), {'h', 0, 'i', 0, '!'});
    Load(s, b);
    EXPECT_EQ(LoadTextFromStream(&s), u"hi");
    // Unlike an odd count with all its data present, running out of data consumes the lone last
    // byte too.
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    Load(s, b);
    EXPECT_EQ(LoadTextFromStream2(&s, 8), (WideString{u'h', 0, u'i', 0, u'!'}));
    // A stream that ends inside the count.
    Load(s, Bytes{3, 0});
    EXPECT_EQ(LoadTextFromStream(&s), u"");
    Load(s, Bytes{});
    EXPECT_EQ(LoadTextFromStream2(&s, 8), u"");
}

TEST(FontRecord, Layout) {
    TFontRecord f;
    f.Name = W("宋体");
    f.Size = 9;
    f.Charset = 134;
    f.Color = static_cast<Integer>(0xFF000008);  // a system colour
    f.Bold = true;
    f.StrikeOut = true;
    TMemoryStream s;
    SaveFontToStream(f, &s);
    Bytes want;
    Int32(want, 4);
    want.insert(want.end(), {0xCB, 0xCE, 0xCC, 0xE5});
    Int32(want, 9);
    want.push_back(134);
    Int32(want, static_cast<int32_t>(0xFF000008));
    want.insert(want.end(), {1, 0, 0, 1});
    EXPECT_EQ(Contents(s), want);
    // The fixed part is 4 for the name's length, 4 for the size, 1 for the charset, 4 for the
    // colour and 4 style bytes; the two characters take 4 bytes in code page 936.
    EXPECT_EQ(want.size(), 17u + 4u);

    TFontRecord g;
    g.Italic = true;
    s.SetPosition(0);
    LoadFontFromStream(g, &s);
    EXPECT_EQ(g.Name, f.Name);
    EXPECT_EQ(g.Size, 9);
    EXPECT_EQ(g.Charset, 134);
    EXPECT_EQ(g.Color, f.Color);
    EXPECT_TRUE(g.Bold);
    EXPECT_FALSE(g.Italic);  // reading clears the style first
    EXPECT_FALSE(g.Underline);
    EXPECT_TRUE(g.StrikeOut);
}

TEST(FontRecord, EmptyNameKeepsTheFontsName) {
    TFontRecord f;
    f.Size = 12;
    f.Color = 0x0000FF;
    f.Bold = f.Italic = true;
    TMemoryStream s;
    SaveFontToStream(f, &s);
    EXPECT_EQ(s.GetSize(), 17);

    Bytes b = Contents(s);
    // With an empty name the style bytes start at 4 + 4 + 1 + 4 = 13, bold first and italic next.
    b[13] = 2;  // any non-zero style byte counts as set
    b[14] = 0;
    Load(s, b);
    TFontRecord g;
    g.Name = u"Arial";
    LoadFontFromStream(g, &s);
    EXPECT_EQ(g.Name, u"Arial");
    EXPECT_EQ(g.Size, 12);
    EXPECT_EQ(g.Color, 0x0000FF);
    EXPECT_TRUE(g.Bold);
    EXPECT_FALSE(g.Italic);
}

TEST(FontRecord, TruncatedRecordsChangeOnlyWhatArrived) {
    TFontRecord f;
    f.Name = u"Tahoma";
    f.Size = 8;
    f.Color = 5;
    TMemoryStream s;
    SaveFontToStream(f, &s);
    const Bytes full = Contents(s);
    for (size_t cut = 0; cut < full.size(); ++cut) {
        Load(s, Bytes(full.begin(), full.begin() + cut));
        TFontRecord g;
        g.Name = u"Arial";
        g.Size = 99;
        LoadFontFromStream(g, &s);
        // The name needs its 4 length bytes and all 6 letters, so it changes from cut 10 on, and
        // the size from 14 on. A field that arrives in part keeps its old value although its bytes
        // are consumed.
        EXPECT_EQ(g.Name, cut >= 10 ? u"Tahoma" : u"Arial") << cut;
        EXPECT_EQ(g.Size, cut >= 14 ? 8 : 99) << cut;
        EXPECT_EQ(s.GetPosition(), static_cast<Int64>(cut)) << cut;
    }
    // A hostile name length reads what is there and stops.
    Bytes b;
    Int32(b, 0x7FFFFFF0);
    b.insert(b.end(), {'A', 'B'});
    Load(s, b);
    TFontRecord g;
    g.Name = u"Keep";
    LoadFontFromStream(g, &s);
    // A cut name is dropped whole, whereas LoadTextFromStream returns the part of a text that
    // arrived.
    EXPECT_EQ(g.Name, u"Keep");
    EXPECT_EQ(s.GetPosition(), 6);
}
