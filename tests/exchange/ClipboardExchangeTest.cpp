// Copy, cut and paste of cells through the clipboard: the bytes of the three formats, moves,
// copies, text spread over cells, tables and pictures from other programs, and the value
// types a paste follows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "RecordBytes.h"
#include "cells/RyxConsts.h"
#include "columns/RyxColumn.h"
#include "exchange/ClipboardText.h"
#include "grid/GridExchangePart.h"
#include "grid/GridInputFixture.h"
#include "platform/gdi/ImageCodecs.h"
#include "platform/gdi/Metafile.h"
#include "platform/user/MessageBox.h"
#include "platform/rtl/Strings.h"
#include "platform/user/GlobalMemory.h"
#include "platform/vcl/Clipboard.h"
#include "platform/vcl/Pictures.h"

namespace tarvex::test {
namespace {

// The bytes the clipboard holds under Format (the whole block, padding included).
std::string ClipBytes(UINT Format) {
    // The cast loses nothing: Windows numbers registered formats from 0xC000 to 0xFFFF, which fits
    // 16 bits.
    TMemoryStream s;
    LoadFromClipBoard(&s, Word(Format));
    return std::string(static_cast<const char*>(s.GetMemory()), size_t(s.GetSize()));
}

// Low byte first, as Windows keeps UTF-16: "a" becomes 61 00. No terminator is added, so a test
// that needs one writes it itself.
std::string Utf16(std::u16string_view S) {
    std::string r;
    for (char16_t c : S) r += char(c & 0xFF), r += char(c >> 8);
    return r;
}

// Another program's data under Format (exactly Bytes long, no terminator added), alone or
// added to what the clipboard holds.
void PutOnClipboard(UINT Format, const std::string& Bytes, bool Empty = true) {
    // A fatal assertion leaves only this helper; the calling test goes on.
    ASSERT_TRUE(OpenClipboard(nullptr));
    // With Empty false the formats already there stay and this one joins them, as when a program
    // adds data after a cut.
    if (Empty) EmptyClipboard();
    // Once set, the memory belongs to the clipboard and must not be freed here.
    SetClipboardData(Format, GlobalAllocCopy(Bytes.data(), Bytes.size()));
    CloseClipboard();
}

// The clipboard outlives a single test, so it is cleared on both sides of each one; otherwise a
// block left behind could be pasted by the next test.
class ClipboardTest : public GridInputTest {
protected:
    void SetUp() override {
        GridInputTest::SetUp();
        Clipboard()->Clear();
    }
    void TearDown() override {
        // Cleared before the base class takes the grid down, in the reverse order of SetUp.
        Clipboard()->Clear();
        GridInputTest::TearDown();
    }
    bool HasBlock() { return Clipboard()->HasFormat(TCustomRyxGrid::ClipFormat); }
    void Put(Integer R, Integer C, const WideString& T) { Grid->Cells(R, C)->SetText(T); }
};

TEST_F(ClipboardTest, OneCellInTheThreeFormats) {
    Put(2, 3, u"a");
    Focus(2, 3);
    // The copy goes through the keyboard here; many tests below call CopyToClipBoard directly.
    Key('C', headless::kmCtrl);
    const std::string csv = ClipBytes(TCustomRyxGrid::CF_CSV);
    // Fields are quoted even when nothing in them needs it, and each row ends with CR LF.
    const std::string want = Utf16(u"\"a\"\r\n");
    // The clipboard may hand back a block larger than what was put in, so the start is compared
    // and the rest may only be zeros.
    ASSERT_GE(csv.size(), want.size());
    EXPECT_EQ(csv.substr(0, want.size()), want);
    EXPECT_EQ(csv.find_first_not_of('\0', want.size()), std::string::npos) << "no more than padding";
    const std::string tab = ClipBytes(CF_UNICODETEXT);
    // Eight bytes are four UTF-16 units: the letter, CR, LF and the terminating zero.
    EXPECT_EQ(tab.substr(0, 8), Utf16(std::u16string(u"a\r\n") + u'\0'));
    const std::string block = ClipBytes(TCustomRyxGrid::ClipFormat);
    std::string record;
    Grid->Cells(2, 3)->SaveToRecord(record);
    TBytes b;
    // On the clipboard one zero byte follows the last entry, which the block written to a stream
    // does not have.
    b.Raw("Cells").I32(2).I32(3).I32(2).I32(3).I32(int32_t(record.size())).Raw(record).U8(0);
    ASSERT_GE(block.size(), b.Size());
    EXPECT_TRUE(SameBytes(block.substr(0, b.Size()), b.Str()));
}

TEST_F(ClipboardTest, TextsOfABlockWithQuotesAndOnGetText) {
    Put(1, 1, u"say \"hi\"");
    Put(2, 2, u"x");
    // The handler changes a single position and leaves the text it is given elsewhere, so stored
    // texts and supplied texts meet in one copy.
    Grid->OnGetText = [](TObject*, Integer R, Integer C, WideString& T) {
        if (R == 2 && C == 1) T = u"from event";
    };
    Grid->SelectCells(1, 1, 2, 2);
    Grid->CopyToClipBoard();
    // The tab text keeps quotes as they are, and the empty cell (1, 2) still has its tab, so
    // columns stay aligned.
    EXPECT_EQ(Grid->ExchangePart().ReadClipboardText(), u"say \"hi\"\t\r\nfrom event\tx\r\n");
    const std::string csv = ClipBytes(TCustomRyxGrid::CF_CSV);
    // In the CSV a quote inside a field is doubled and an empty cell is written as a pair of
    // quotes.
    const std::string want = Utf16(u"\"say \"\"hi\"\"\",\"\"\r\n\"from event\",\"x\"\r\n");
    EXPECT_EQ(csv.substr(0, want.size()), want);
}

// The CSV other programs read holds the figure a formula cell shows; the tab text its formula.
TEST_F(ClipboardTest, TheCsvHoldsTheFiguresOfFormulaCells) {
    Put(1, 1, u"2");
    // B2 is the cell at (1, 1), as letters and row numbers start at index 0. 2 * 3.5 gives 7,
    // shown as "7.0" with one digit.
    Put(1, 2, u"=B2*3.5");
    Grid->Cells(1, 2)->SetValueType(vtFloat);
    Grid->Cells(1, 2)->SetDigits(1);
    // A text starting with two equals signs is not calculated and is the same in both formats.
    Put(1, 3, u"==not a formula");
    Grid->SelectCells(1, 1, 1, 3);
    Grid->CopyToClipBoard();
    EXPECT_EQ(Grid->ExchangePart().ReadClipboardText(), u"2\t=B2*3.5\t==not a formula\r\n");
    const std::string csv = ClipBytes(TCustomRyxGrid::CF_CSV);
    const std::string want = Utf16(u"\"2\",\"7.0\",\"==not a formula\"\r\n");
    EXPECT_EQ(csv.substr(0, want.size()), want);
}

TEST_F(ClipboardTest, CopyInAMergedAreaTakesItsMaster) {
    Put(4, 4, u"master");
    Grid->Cells(4, 4)->SetCols(2);
    Grid->Cells(4, 4)->SetRows(2);
    // (5, 5) lies inside the area that (4, 4) spans over rows and columns 4 to 5, so the copy has
    // to look up the master instead of taking the covered cell.
    Focus(5, 5);
    Grid->CopyToClipBoard();
    EXPECT_EQ(Grid->ExchangePart().ReadClipboardText(), u"master\r\n");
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
    // The source is emptied only now, by the paste, and loses its attributes too: its back colour
    // is the column's again.
    EXPECT_EQ(Text(1, 1), u"");
    EXPECT_EQ(Text(1, 2), u"");
    EXPECT_EQ(Grid->Cells(1, 1)->GetBackColor(), Grid->Columns(1)->GetBackColor());
    // The whole clipboard is emptied with the move, the text as well, so a second paste finds
    // nothing.
    EXPECT_FALSE(HasBlock()) << "a cut block is pasted once";
    EXPECT_EQ(Grid->ExchangePart().ReadClipboardText(), u"");
}

TEST_F(ClipboardTest, NumberFormatsAreCopiedAndCutWithTheirCells) {
    for (bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut" : "copy");
        Put(1, 1, u"44927");
        Grid->Cells(1, 1)->SetNumberFormat(u"yyyy-mm-dd");
        Focus(1, 1);
        if (cut) Grid->CutToClipBoard();
        else Grid->CopyToClipBoard();
        Focus(5, 3);
        Grid->PasteFromClipBoard(false);
        EXPECT_EQ(Grid->Cells(5, 3)->GetNumberFormat(), u"yyyy-mm-dd");
        // A cut takes the format from the source cell; a copy leaves it there.
        EXPECT_EQ(Grid->Cells(1, 1)->GetNumberFormat(), cut ? u"" : u"yyyy-mm-dd");
        // The second round uses the same target, and a format left from the first would let it
        // pass without a paste.
        Grid->Cells(5, 3)->SetNumberFormat(u"");
    }
}

TEST_F(ClipboardTest, OverlappingMoveShowsThePastedCells) {
    Put(1, 1, u"a");
    Put(1, 2, u"b");
    Put(2, 1, u"c");
    Put(2, 2, u"d");
    Grid->SelectCells(1, 1, 2, 2);
    Grid->CutToClipBoard();
    // The target starts on the last cell of the cut block, so (2, 2) is source and target at once.
    // Emptying the source must spare it, or the pasted "a" would be lost.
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
    // A second grid on the same form: a cut moves cells only within the grid it was made in.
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
    // A paste that copies leaves the block for further pastes, unlike a move.
    EXPECT_TRUE(HasBlock());

    // Another program's data added since the cut makes the paste a copy too.
    PutOnClipboard(CF_TEXT, std::string("x\0", 2), false);
    // The block is still there and is what gets pasted, not the added "x", but the clipboard is no
    // longer as the cut left it, so the source keeps its text.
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
    // With true only the text is taken from the block: the target stays blue although the copied
    // cell is red.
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
    // A stream load with the grid's default settings overwrites read-only cells, but a paste does
    // not.
    Grid->Cells(5, 5)->SetReadOnly(true);
    Focus(5, 4);
    Grid->PasteFromClipBoard(false);
    EXPECT_EQ(Text(5, 4), u"a");
    EXPECT_EQ(Text(5, 5), u"mine");
    // The property has to read true again after the paste, or later loads into this grid would
    // skip read-only cells.
    EXPECT_TRUE(Grid->GetPasteReadOnly());
}

// One clipboard text, the focused cell it is pasted at, and the cells to check afterwards; the tab
// text and CSV tests share it.
struct TTextPaste {
    const char16_t* Clip;
    Integer Row, Col;
    std::vector<std::tuple<Integer, Integer, const char16_t*>> Expect;
};

TEST_F(ClipboardTest, TextFromOtherProgramsSpreadsOverCells) {
    // Rows start at the focused column and stop at the grid's edge: pasted at column 10, "z" is
    // dropped and "u" lands at (2, 10). A blank line uses up a row, so "c" lands in row 3.
    // "one\r\nline" has no tab and goes whole into one cell, line break included.
    const TTextPaste cases[] = {
        {u"a\tb\r\nc\td\r\n", 1, 1, {{1, 1, u"a"}, {1, 2, u"b"}, {2, 1, u"c"}, {2, 2, u"d"}}},
        {u"a\tb\t", 1, 1, {{1, 1, u"a"}, {1, 2, u"b"}, {1, 3, u""}}},
        {u"a\tb\r\n\r\nc\t\r\n", 1, 1, {{1, 1, u"a"}, {2, 1, u""}, {3, 1, u"c"}}},
        {u"x\ty\tz\r\nu\tv\r\n", 1, 10, {{1, 10, u"x"}, {1, 11, u"y"}, {2, 10, u"u"}, {2, 11, u"v"}}},
        {u"\"two\r\nlines\"\tb", 1, 1, {{1, 1, u"two\r\nlines"}, {1, 2, u"b"}}},
        {u"one\r\nline", 1, 1, {{1, 1, u"one\r\nline"}, {2, 1, u""}}},
        // A quote is a character of its own unless it stands around a whole field.
        {u"say \"hi\"\tb", 1, 1, {{1, 1, u"say \"hi\""}, {1, 2, u"b"}}},
        {u"Size\tItem\r\n5\"\tscreen\r\n7\ttablet", 1, 1,
         {{1, 1, u"Size"}, {2, 1, u"5\""}, {2, 2, u"screen"}, {3, 1, u"7"}, {3, 2, u"tablet"}}},
        {u"x\ty\r\n\"中文\ta\r\nZz\t中文\r\n", 1, 1,
         {{2, 1, u"\"中文"}, {2, 2, u"a"}, {3, 1, u"Zz"}, {3, 2, u"中文"}}},
        {u"5\"\"\t\"a \"\"b\"\"\"\r\n\"x\"y\tz\t\"\"", 1, 1,
         {{1, 1, u"5\"\""}, {1, 2, u"a \"b\""}, {2, 1, u"\"x\"y"}, {2, 2, u"z"}, {2, 3, u""}}},
    };
    for (const TTextPaste& k : cases) {
        SCOPED_TRACE(WideToUtf8(k.Clip));
        // The cases share one grid, so earlier texts are emptied; PeekCell keeps this from making
        // cells that do not exist yet.
        for (Integer r = 0; r < 5; ++r)
            for (Integer c = 0; c < 12; ++c)
                if (TCellInfo* cell = Grid->PeekCell(r, c)) cell->SetText(WideString());
        Clipboard()->SetAsText(k.Clip);
        Focus(k.Row, k.Col);
        Grid->PasteFromClipBoard(false);
        for (const auto& [r, c, t] : k.Expect) EXPECT_EQ(WideToUtf8(Text(r, c)), WideToUtf8(t)) << r << "," << c;
    }
}

// "CSV" alone, as another program offers a table: quotes, separators and line ends in
// fields, a byte order mark, LF or CR LF, the padding after the text.
TEST_F(ClipboardTest, CsvAlonePastesAsCells) {
    // Unlike the tab text, lines without any separator spread over rows here: "a", "Zz" and "中文"
    // land below each other. The byte order mark must not become part of "7.25", and a closing
    // line end adds no row.
    const TTextPaste cases[] = {
        {u"7.25,\"a,b\"\r\n8,中文\r\n", 1, 1, {{1, 1, u"7.25"}, {1, 2, u"a,b"}, {2, 1, u"8"}, {2, 2, u"中文"}}},
        {u"\uFEFF7.25,\"a,b\"\n8,中文", 1, 1, {{1, 1, u"7.25"}, {1, 2, u"a,b"}, {2, 1, u"8"}, {2, 2, u"中文"}}},
        {u"\"x\r\n\"\"y\"\"\",z\r\n", 1, 1, {{1, 1, u"x\r\n\"y\""}, {1, 2, u"z"}, {2, 1, u""}}},
        {u"a\r\nZz\r\n中文\r\n", 1, 1, {{1, 1, u"a"}, {2, 1, u"Zz"}, {3, 1, u"中文"}}},
    };
    for (const TTextPaste& k : cases) {
        SCOPED_TRACE(WideToUtf8(k.Clip));
        for (Integer r = 0; r < 5; ++r)
            for (Integer c = 0; c < 12; ++c)
                if (TCellInfo* cell = Grid->PeekCell(r, c)) cell->SetText(WideString());
        // The four zero bytes stand for padding. They are two UTF-16 units that must not end up in
        // the last field, which in the second case has no line end to close it.
        PutOnClipboard(TCustomRyxGrid::CF_CSV, Utf16(k.Clip) + std::string(4, '\0'));
        Focus(k.Row, k.Col);
        Grid->PasteFromClipBoard(false);
        for (const auto& [r, c, t] : k.Expect) EXPECT_EQ(WideToUtf8(Text(r, c)), WideToUtf8(t)) << r << "," << c;
    }
}

// A paste follows the value types as typing does: a text a number cell refuses leaves the
// cell as it was, and the paste says so once, naming the cell and the text it refused.
TEST_F(ClipboardTest, ATextANumberCellRefusesIsNotPasted) {
    struct TCase {
        const char16_t* Clip;
        const char16_t* Number;   // what the number cell at (1, 2) holds afterwards
        const char16_t* Said;    // what the paste says of the first text refused, if any
    };
    // The number cell takes formulas and ".5" but refuses "12.345", which has three decimals where
    // two digits are set. In the second case "L2b" is refused as well by the number cell at (2,
    // 2), yet only the first refusal is reported.
    const TCase cases[] = {
        {u"L1a\tL1b", u"182345.60", u"无效的数据格式：单元格 C2 不能接受“L1b”。"},
        {u"L1a\tL1b\tx\r\nL2a\tL2b", u"182345.60", u"无效的数据格式：单元格 C2 不能接受“L1b”。"},
        {u"L1a\t-12.5", u"-12.5", nullptr},
        {u"L1a\t=B3*2", u"=B3*2", nullptr},
        {u"L1a\t.5", u".5", nullptr},
        {u"L1a\t12.345", u"182345.60", u"无效的数据格式：单元格 C2 不能接受“12.345”。"},
        {u"L1a\t\"1\r\n2\"", u"182345.60", u"无效的数据格式：单元格 C2 不能接受“1\r\n2”。"},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(WideToUtf8(k.Clip));
        // Messages add up in the responder, so it is emptied to count those of this paste alone.
        MessageBoxResponder().Clear();
        TCellInfo* number = Grid->Cells(1, 2);
        number->SetValueType(vtFloat);
        number->SetDigits(2);
        // Each case starts from the same number, because an accepted text of the case before has
        // replaced it.
        number->SetText(u"182345.60");
        Grid->Cells(2, 2)->SetValueType(vtFloat);
        Clipboard()->SetAsText(k.Clip);
        Focus(1, 1);
        Grid->PasteFromClipBoard(false);
        // A refusal concerns its own cell only; the neighbour still gets its text.
        EXPECT_EQ(WideToUtf8(Text(1, 1)), "L1a");
        EXPECT_EQ(WideToUtf8(number->GetText()), WideToUtf8(k.Number));
        const auto& shown = MessageBoxResponder().Shown();
        // This has to be fatal, since the text of the first message is read right after it.
        ASSERT_EQ(shown.size(), k.Said ? 1u : 0u);
        if (k.Said) {
            EXPECT_EQ(WideToUtf8(shown[0].Text), WideToUtf8(k.Said));
        }
    }
    // A single text takes the same test.
    MessageBoxResponder().Clear();
    // (3, 3) is named D4 in the message: column index 3 is the letter D, and rows are counted from
    // 1.
    Grid->Cells(3, 3)->SetValueType(vtInteger);
    Grid->Cells(3, 3)->SetText(u"7");
    Clipboard()->SetAsText(u"abc");
    Focus(3, 3);
    Grid->PasteFromClipBoard(false);
    EXPECT_EQ(WideToUtf8(Text(3, 3)), "7");
    ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
    EXPECT_EQ(WideToUtf8(MessageBoxResponder().Shown()[0].Text), "无效的数据格式：单元格 D4 不能接受“abc”。");
    Clipboard()->SetAsText(u"42");
    // The refused paste left the focus at (3, 3), so the next text goes to the same cell.
    Grid->PasteFromClipBoard(false);
    EXPECT_EQ(WideToUtf8(Text(3, 3)), "42");
    MessageBoxResponder().Clear();
}

TEST_F(ClipboardTest, TextSpreadStepsOverHiddenLines) {
    // Text steps over hidden lines without being asked, whereas the stream reader does so only
    // with SkipHidden: "b" goes to column 3 and "c" to row 3.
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
    // Without the editing option the paste does nothing and also leaves the clipboard alone, so
    // the same text can be pasted once the option is back.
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
    // Fatal, because the next line uses the in-place editor.
    ASSERT_TRUE(Grid->GetEditorMode());
    Grid->Editors().GetInplaceEditor()->SelectAll();
    Grid->CopyToClipBoard();
    EXPECT_FALSE(HasBlock());
    // The editor's selection comes as it is; a copied cell would end with CR LF.
    EXPECT_EQ(Grid->ExchangePart().ReadClipboardText(), u"hello");
    Grid->CutToClipBoard();
    EXPECT_EQ(EditorText(), u"hello") << "a cut in the editor copies";
}

TEST_F(ClipboardTest, ClipboardTextWithoutTerminatorEndsAtTheData) {
    // Eight bytes without a zero at the end: the reader has to stop at the size of the memory
    // instead of searching for a terminator beyond it.
    PutOnClipboard(CF_UNICODETEXT, Utf16(u"abcd"));
    EXPECT_EQ(Grid->ExchangePart().ReadClipboardText(), u"abcd");
    PutOnClipboard(CF_TEXT, "12345678");
    EXPECT_EQ(Grid->ExchangePart().ReadClipboardText(), u"12345678");
}

TEST_F(ClipboardTest, DamagedBlocksOnTheClipboard) {
    Put(0, 0, u"kept");
    Focus(0, 0);
    std::string rec;
    Grid->Cells(0, 0)->SaveToRecord(rec);
    TBytes longer, shortRect;
    // The entry claims 99 bytes more than its record has, and only one more byte follows.
    longer.Raw("Cells").I32(0).I32(0).I32(0).I32(0).I32(int32_t(rec.size()) + 99).Raw(rec).U8(1);
    shortRect.Raw("Cells").I32(0).I32(0);
    // The other three stop earlier: after two of the four rectangle numbers, inside the tag, and
    // after a single byte that is no tag.
    for (const std::string& bad : {longer.Str(), shortRect.Str(), std::string("Cel"), std::string("\x01")}) {
        PutOnClipboard(TCustomRyxGrid::ClipFormat, bad);
        Focus(3, 3);
        Grid->PasteFromClipBoard(false);
        // Both places are checked: (0, 0), which the damaged block names, and (3, 3), where it
        // would be pasted.
        EXPECT_EQ(Text(0, 0), u"kept");
        EXPECT_EQ(Text(3, 3), u"");
        // A paste that fails must still release its update lock and put the read-only setting
        // back.
        EXPECT_EQ(Grid->GetUpdateCount(), 0);
        EXPECT_TRUE(Grid->GetPasteReadOnly());
    }
}

TEST(ClipboardTextSplit, RowsAndFields) {
    using V = std::vector<std::vector<WideString>>;
    struct TCase {
        const char16_t* Text;
        V Rows;
    };
    // Only CR LF ends a row; a lone CR or LF stays in its field. A blank line is a row without
    // fields, and a closing CR LF or tab adds nothing, while a leading tab gives an empty first
    // field. A quote that never closes is an ordinary character, so the line break after "open"
    // splits the rows.
    const TCase cases[] = {
        {u"", {}},
        {u"a\r\n", {{u"a"}}},
        {u"a\r\n\r\nb", {{u"a"}, {}, {u"b"}}},
        {u"\"x\r\ny\"\r\nz\r", {{u"x\r\ny"}, {u"z\r"}}},
        {u"a\nb\rc", {{u"a\nb\rc"}}},
        {u"a\tb\t", {{u"a", u"b"}}},
        {u"\ta", {{u"", u"a"}}},
        {u"\"a\tb\"\tc", {{u"a\tb", u"c"}}},
        {u"\"\"", {{u""}}},
        {u"\"中文\ta\r\nZz", {{u"\"中文", u"a"}, {u"Zz"}}},
        {u"\"a\"b\tc\"", {{u"\"a\"b", u"c\""}}},
        {u"\"\"\"q\"\"\"\t\"", {{u"\"q\"", u"\""}}},
        {u"\"open\r\nnever closed", {{u"\"open"}, {u"never closed"}}},
    };
    for (const TCase& c : cases) EXPECT_EQ(SplitClipboardText(c.Text), c.Rows) << WideToUtf8(c.Text);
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
    // Bitmap rows are padded to 4 bytes: three pixels of 3 bytes make 9, stored as 12, so two rows
    // take 24 bytes.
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
    // The picture is added to the cell and its text stays.
    EXPECT_EQ(WideToUtf8(Grid->Cells(3, 3)->GetText()), "kept");
}

// Another program's metafile, alone on the clipboard, becomes the cell's picture.
TEST_F(ClipboardTest, AMetafileWithoutTextBecomesTheCellsPicture) {
    // The frame is given in hundredths of a millimetre: at 96 dots per inch 32 pixels are 8.47 mm
    // and 16 pixels 4.23 mm.
    RECT frame{0, 0, 847, 423};   // 32 x 16 pixels
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    RECT all{0, 0, 32, 16};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    DeleteObject(red);
    // Closing ends the device context and returns the finished metafile, so dc must not be used
    // after this.
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    ASSERT_TRUE(emf);
    Clipboard()->Open();
    // Clearing while the clipboard is open leaves the metafile as the only format put there, with
    // no text that a paste could take instead.
    Clipboard()->Clear();
    // The clipboard owns the metafile from here on, so the test does not delete the handle.
    SetClipboardData(CF_ENHMETAFILE, emf);
    Clipboard()->Close();
    Focus(3, 3);
    Grid->PasteFromClipBoard(false);
    TPicture* p = Grid->Cells(3, 3)->GetGraphic();
    ASSERT_NE(p->GetGraphic(), nullptr);
    EXPECT_EQ(p->GetWidth(), 32);
    EXPECT_EQ(p->GetHeight(), 16);
}

}  // namespace
}  // namespace tarvex::test
