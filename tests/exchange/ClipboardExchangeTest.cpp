// Copy, cut and paste of cells through the clipboard: the bytes of the three formats, moves,
// copies, text spread over cells, and text from other programs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "RecordBytes.h"
#include "columns/RyxColumn.h"
#include "exchange/ClipboardText.h"
#include "grid/GridInputFixture.h"
#include "platform/gdi/ImageCodecs.h"
#include "platform/rtl/Strings.h"
#include "platform/user/GlobalMemory.h"
#include "platform/vcl/Clipboard.h"
#include "platform/vcl/Pictures.h"

namespace tarvex::test {
namespace {

// The bytes the clipboard holds under Format (the whole block, padding included).
std::string ClipBytes(UINT Format) {
    TMemoryStream s;
    LoadFromClipBoard(&s, Word(Format));
    return std::string(static_cast<const char*>(s.GetMemory()), size_t(s.GetSize()));
}

std::string Utf16(std::u16string_view S) {
    std::string r;
    for (char16_t c : S) r += char(c & 0xFF), r += char(c >> 8);
    return r;
}

// Another program's data under Format (exactly Bytes long, no terminator added), alone or
// added to what the clipboard holds.
void PutOnClipboard(UINT Format, const std::string& Bytes, bool Empty = true) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    if (Empty) EmptyClipboard();
    SetClipboardData(Format, GlobalAllocCopy(Bytes.data(), Bytes.size()));
    CloseClipboard();
}

class ClipboardTest : public GridInputTest {
protected:
    void SetUp() override {
        GridInputTest::SetUp();
        Clipboard()->Clear();
    }
    void TearDown() override {
        Clipboard()->Clear();
        GridInputTest::TearDown();
    }
    bool HasBlock() { return Clipboard()->HasFormat(TCustomRyxGrid::ClipFormat); }
    void Put(Integer R, Integer C, const WideString& T) { Grid->Cells(R, C)->SetText(T); }
};

TEST_F(ClipboardTest, OneCellInTheThreeFormats) {
    Put(2, 3, u"a");
    Focus(2, 3);
    Key('C', headless::kmCtrl);
    const std::string csv = ClipBytes(TCustomRyxGrid::CF_CSV);
    const std::string want = Utf16(u"\"a\"\r\n");
    ASSERT_GE(csv.size(), want.size());
    EXPECT_EQ(csv.substr(0, want.size()), want);
    EXPECT_EQ(csv.find_first_not_of('\0', want.size()), std::string::npos) << "no more than padding";
    const std::string tab = ClipBytes(CF_UNICODETEXT);
    EXPECT_EQ(tab.substr(0, 8), Utf16(std::u16string(u"a\r\n") + u'\0'));
    const std::string block = ClipBytes(TCustomRyxGrid::ClipFormat);
    std::string record;
    Grid->Cells(2, 3)->SaveToRecord(record);
    TBytes b;
    b.Raw("Cells").I32(2).I32(3).I32(2).I32(3).I32(int32_t(record.size())).Raw(record).U8(0);
    ASSERT_GE(block.size(), b.Size());
    EXPECT_TRUE(SameBytes(block.substr(0, b.Size()), b.Str()));
}

TEST_F(ClipboardTest, TextsOfABlockWithQuotesAndOnGetText) {
    Put(1, 1, u"say \"hi\"");
    Put(2, 2, u"x");
    Grid->OnGetText = [](TObject*, Integer R, Integer C, WideString& T) {
        if (R == 2 && C == 1) T = u"from event";
    };
    Grid->SelectCells(1, 1, 2, 2);
    Grid->CopyToClipBoard();
    EXPECT_EQ(Grid->ReadClipboardText(), u"say \"hi\"\t\r\nfrom event\tx\r\n");
    const std::string csv = ClipBytes(TCustomRyxGrid::CF_CSV);
    const std::string want = Utf16(u"\"say \"\"hi\"\"\",\"\"\r\n\"from event\",\"x\"\r\n");
    EXPECT_EQ(csv.substr(0, want.size()), want);
}

TEST_F(ClipboardTest, CopyInAMergedAreaTakesItsMaster) {
    Put(4, 4, u"master");
    Grid->Cells(4, 4)->SetCols(2);
    Grid->Cells(4, 4)->SetRows(2);
    Focus(5, 5);
    Grid->CopyToClipBoard();
    EXPECT_EQ(Grid->ReadClipboardText(), u"master\r\n");
}

TEST_F(ClipboardTest, CutChangesNothingUntilPastedThenMoves) {
    Put(1, 1, u"one");
    Put(1, 2, u"two");
    Grid->Cells(1, 1)->SetBackColor(clYellow);
    Grid->SelectCells(1, 1, 1, 2);
    Key('X', headless::kmCtrl);
    EXPECT_EQ(Text(1, 1), u"one") << "a cut changes nothing by itself";
    Focus(6, 4);
    Key('V', headless::kmCtrl);
    EXPECT_EQ(Text(6, 4), u"one");
    EXPECT_EQ(Text(6, 5), u"two");
    EXPECT_EQ(Grid->Cells(6, 4)->GetBackColor(), clYellow);
    EXPECT_EQ(Text(1, 1), u"");
    EXPECT_EQ(Text(1, 2), u"");
    EXPECT_EQ(Grid->Cells(1, 1)->GetBackColor(), Grid->Columns(1)->GetBackColor());
    EXPECT_FALSE(HasBlock()) << "a cut block is pasted once";
    EXPECT_EQ(Grid->ReadClipboardText(), u"");
}

TEST_F(ClipboardTest, OverlappingMoveShowsThePastedCells) {
    Put(1, 1, u"a");
    Put(1, 2, u"b");
    Put(2, 1, u"c");
    Put(2, 2, u"d");
    Grid->SelectCells(1, 1, 2, 2);
    Grid->CutToClipBoard();
    Focus(2, 2);
    Grid->PasteFromClipBoard(false);
    EXPECT_EQ(Text(2, 2), u"a");
    EXPECT_EQ(Text(2, 3), u"b");
    EXPECT_EQ(Text(3, 2), u"c");
    EXPECT_EQ(Text(3, 3), u"d");
    EXPECT_EQ(Text(1, 1), u"");
    EXPECT_EQ(Text(2, 1), u"");
}

TEST_F(ClipboardTest, CutPastedElsewhereIsACopy) {
    auto* other = new TInputGrid(Form);
    other->SetParent(Form);
    other->SetRows(5);
    other->SetCols(5);
    headless::Pump();
    Put(1, 1, u"keep");
    Focus(1, 1);
    Grid->CutToClipBoard();
    other->SetFocusCell(2, 2);
    other->PasteFromClipBoard(false);
    EXPECT_EQ(other->Cells(2, 2)->GetText(), u"keep");
    EXPECT_EQ(Text(1, 1), u"keep") << "another grid copies";
    EXPECT_TRUE(HasBlock());

    // Another program's data added since the cut makes the paste a copy too.
    PutOnClipboard(CF_TEXT, std::string("x\0", 2), false);
    Focus(3, 3);
    Grid->PasteFromClipBoard(false);
    EXPECT_EQ(Text(3, 3), u"keep");
    EXPECT_EQ(Text(1, 1), u"keep");
    EXPECT_TRUE(HasBlock());
}

TEST_F(ClipboardTest, OnlyTextPasteChangesTexts) {
    Put(1, 1, u"t");
    Grid->Cells(1, 1)->SetBackColor(clRed);
    Focus(1, 1);
    Grid->CopyToClipBoard();
    Grid->Cells(4, 4)->SetBackColor(clBlue);
    Focus(4, 4);
    Grid->PasteFromClipBoard(true);
    EXPECT_EQ(Text(4, 4), u"t");
    EXPECT_EQ(Grid->Cells(4, 4)->GetBackColor(), clBlue);
}

TEST_F(ClipboardTest, ReadOnlyTargetsKeepTheirContent) {
    Put(1, 1, u"a");
    Put(1, 2, u"b");
    Grid->SelectCells(1, 1, 1, 2);
    Grid->CopyToClipBoard();
    Put(5, 5, u"mine");
    Grid->Cells(5, 5)->SetReadOnly(true);
    Focus(5, 4);
    Grid->PasteFromClipBoard(false);
    EXPECT_EQ(Text(5, 4), u"a");
    EXPECT_EQ(Text(5, 5), u"mine");
    EXPECT_TRUE(Grid->GetPasteReadOnly());
}

struct TTextPaste {
    const char16_t* Clip;
    Integer Row, Col;
    std::vector<std::tuple<Integer, Integer, const char16_t*>> Expect;
};

TEST_F(ClipboardTest, TextFromOtherProgramsSpreadsOverCells) {
    const TTextPaste cases[] = {
        {u"a\tb\r\nc\td\r\n", 1, 1, {{1, 1, u"a"}, {1, 2, u"b"}, {2, 1, u"c"}, {2, 2, u"d"}}},
        {u"a\tb\t", 1, 1, {{1, 1, u"a"}, {1, 2, u"b"}, {1, 3, u""}}},
        {u"a\tb\r\n\r\nc\t\r\n", 1, 1, {{1, 1, u"a"}, {2, 1, u""}, {3, 1, u"c"}}},
        {u"x\ty\tz\r\nu\tv\r\n", 1, 10, {{1, 10, u"x"}, {1, 11, u"y"}, {2, 10, u"u"}, {2, 11, u"v"}}},
        {u"say \"hi\"\tb", 1, 1, {{1, 1, u"say hi"}, {1, 2, u"b"}}},
        {u"\"two\r\nlines\"\tb", 1, 1, {{1, 1, u"two\r\nlines"}, {1, 2, u"b"}}},
        {u"one\r\nline", 1, 1, {{1, 1, u"one\r\nline"}, {2, 1, u""}}},
    };
    for (const TTextPaste& k : cases) {
        SCOPED_TRACE(WideToUtf8(k.Clip));
        for (Integer r = 0; r < 5; ++r)
            for (Integer c = 0; c < 12; ++c)
                if (TCellInfo* cell = Grid->PeekCell(r, c)) cell->SetText(WideString());
        Clipboard()->SetAsText(k.Clip);
        Focus(k.Row, k.Col);
        Grid->PasteFromClipBoard(false);
        for (const auto& [r, c, t] : k.Expect) EXPECT_EQ(WideToUtf8(Text(r, c)), WideToUtf8(t)) << r << "," << c;
    }
}

TEST_F(ClipboardTest, TextSpreadStepsOverHiddenLines) {
    Grid->SetColVisible(2, false);
    Grid->SetRowVisible(2, false);
    Clipboard()->SetAsText(u"a\tb\r\nc\td\r\n");
    Focus(1, 1);
    Grid->PasteFromClipBoard(false);
    EXPECT_EQ(Text(1, 3), u"b");
    EXPECT_EQ(Text(3, 1), u"c");
    EXPECT_EQ(Text(2, 1), u"");
}

TEST_F(ClipboardTest, PasteNeedsEditingAndAFocus) {
    Clipboard()->SetAsText(u"z");
    Focus(1, 1);
    RemoveOption(agoEditing);
    Grid->PasteFromClipBoard(false);
    EXPECT_EQ(Text(1, 1), u"");
    AddOption(agoEditing);
    Grid->PasteFromClipBoard(false);
    EXPECT_EQ(Text(1, 1), u"z");
}

TEST_F(ClipboardTest, CopyInTheEditorTakesTheEditorsSelection) {
    Put(1, 1, u"hello");
    Focus(1, 1);
    Key(VK_F2);
    ASSERT_TRUE(Grid->GetEditorMode());
    Grid->GetInplaceEditor()->SelectAll();
    Grid->CopyToClipBoard();
    EXPECT_FALSE(HasBlock());
    EXPECT_EQ(Grid->ReadClipboardText(), u"hello");
    Grid->CutToClipBoard();
    EXPECT_EQ(EditorText(), u"hello") << "a cut in the editor copies";
}

TEST_F(ClipboardTest, ClipboardTextWithoutTerminatorEndsAtTheData) {
    PutOnClipboard(CF_UNICODETEXT, Utf16(u"abcd"));
    EXPECT_EQ(Grid->ReadClipboardText(), u"abcd");
    PutOnClipboard(CF_TEXT, "12345678");
    EXPECT_EQ(Grid->ReadClipboardText(), u"12345678");
}

TEST_F(ClipboardTest, DamagedBlocksOnTheClipboard) {
    Put(0, 0, u"kept");
    Focus(0, 0);
    std::string rec;
    Grid->Cells(0, 0)->SaveToRecord(rec);
    TBytes longer, shortRect;
    longer.Raw("Cells").I32(0).I32(0).I32(0).I32(0).I32(int32_t(rec.size()) + 99).Raw(rec).U8(1);
    shortRect.Raw("Cells").I32(0).I32(0);
    for (const std::string& bad : {longer.Str(), shortRect.Str(), std::string("Cel"), std::string("\x01")}) {
        PutOnClipboard(TCustomRyxGrid::ClipFormat, bad);
        Focus(3, 3);
        Grid->PasteFromClipBoard(false);
        EXPECT_EQ(Text(0, 0), u"kept");
        EXPECT_EQ(Text(3, 3), u"");
        EXPECT_EQ(Grid->GetUpdateCount(), 0);
        EXPECT_TRUE(Grid->GetPasteReadOnly());
    }
}

TEST(ClipboardTextSplit, LinesAndFields) {
    using V = std::vector<WideString>;
    EXPECT_EQ(SplitClipboardLines(u""), V{});
    EXPECT_EQ(SplitClipboardLines(u"a\r\n"), V{u"a"});
    EXPECT_EQ(SplitClipboardLines(u"a\r\n\r\nb"), (V{u"a", u"", u"b"}));
    EXPECT_EQ(SplitClipboardLines(u"\"x\r\ny\"\r\nz\r"), (V{u"\"x\r\ny\"", u"z\r"}));
    EXPECT_EQ(SplitClipboardLines(u"a\nb\rc"), V{u"a\nb\rc"});
    EXPECT_EQ(SplitClipboardFields(u"", u'\t'), V{});
    EXPECT_EQ(SplitClipboardFields(u"a\tb\t", u'\t'), (V{u"a", u"b"}));
    EXPECT_EQ(SplitClipboardFields(u"\ta", u'\t'), (V{u"", u"a"}));
    EXPECT_EQ(SplitClipboardFields(u"\"a\tb\"\tc", u'\t'), (V{u"a\tb", u"c"}));
    EXPECT_EQ(SplitClipboardFields(u"\"\"", u'\t'), V{});
}

}  // namespace
}  // namespace tarvex::test

namespace tarvex::test {
namespace {

// A picture another program copied (a bitmap, no text) becomes the focused cell's picture.
TEST_F(ClipboardTest, APictureWithoutTextBecomesTheCellsPicture) {
    TDib d;
    d.Header.biSize = sizeof(BITMAPINFOHEADER);
    d.Header.biWidth = 3;
    d.Header.biHeight = 2;
    d.Header.biPlanes = 1;
    d.Header.biBitCount = 24;
    d.Header.biCompression = BI_RGB;
    d.Bits.assign(size_t(d.Stride()) * 2, 0x80);
    const std::vector<uint8_t> dib = EncodePackedDib(d);
    PutOnClipboard(CF_DIB, std::string(dib.begin(), dib.end()));
    Put(3, 3, u"kept");
    Focus(3, 3);
    Grid->PasteFromClipBoard(false);
    TPicture* p = Grid->Cells(3, 3)->GetGraphic();
    ASSERT_NE(p->GetGraphic(), nullptr);
    EXPECT_EQ(p->GetWidth(), 3);
    EXPECT_EQ(p->GetHeight(), 2);
    EXPECT_EQ(WideToUtf8(Grid->Cells(3, 3)->GetText()), "kept");
}

}  // namespace
}  // namespace tarvex::test
