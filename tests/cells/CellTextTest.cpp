// Texts, names, typed values, list selections and the formula bookkeeping of text changes.
#include "grid/GridFixture.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Restore.h"
#include "platform/rtl/Strings.h"
#include <unistd.h>
#include "platform/rtl/Streams.h"

using namespace tarvex;
using namespace tarvex::test;

// The repeated SetText with the same text adds nothing to the event list, so an unchanged text
// must leave before OnChange and OnUpdateData are fired. The comparison of the whole list also
// fixes the order: change comes first, then update, with the cell's own row and column passed
// along.
TEST_F(GridTest, TextChangeFiresChangeThenUpdateOnce) {
    std::vector<std::string> events;
    Grid->OnChange = [&](TObject* S, Integer R, Integer C) {
        EXPECT_EQ(S, Grid);
        events.push_back("change " + std::to_string(R) + "," + std::to_string(C));
    };
    Grid->OnUpdateData = [&](TObject*, Integer, Integer) { events.push_back("update"); };
    TCellInfo* c = Cell(1, 2);
    c->SetText(u"abc");
    c->SetText(u"abc");
    EXPECT_EQ(events, (std::vector<std::string>{"change 1,2", "update"}));
    EXPECT_EQ(c->GetText(), u"abc");
    EXPECT_EQ(c->GetData(), nullptr);   // a text needs no record
}

TEST_F(GridTest, FormulaTextsRegisterAndLeave) {
    TCellInfo* c = Cell(0, 0);
    c->SetText(u"=A2+1");
    EXPECT_EQ(Grid->GetFormulaCount(), 1);
    // One formula replaces another here, so the old registration has to leave as the new one
    // arrives. If it stayed behind, the count would read 2 instead of 1, and the plain 5 below
    // would bring it down to 1 instead of 0.
    c->SetText(u"=A3");
    EXPECT_EQ(Grid->GetFormulaCount(), 1);
    c->SetText(u"5");
    EXPECT_EQ(Grid->GetFormulaCount(), 0);
}

TEST_F(GridTest, LeftTextClearsTheText) {
    TCellInfo* c = Cell(0, 0);
    c->SetText(u"abc");
    // The text and the left text exclude each other: setting one empties the other, in both
    // directions. Here "abc" goes when "L" arrives, and "L" goes when "new" does.
    c->SetLeftText(u"L");
    EXPECT_EQ(c->GetText(), u"");
    c->SetText(u"new");
    EXPECT_EQ(c->GetLeftText(), u"");
}

TEST_F(GridTest, ValueTypeNormalisesTheText) {
    struct Case {
        const char16_t* Text;
        TValueType Type;
        const char16_t* Expect;
    } cases[] = {
        {u"12", vtNegInt, u"0"},      {u"-4", vtNegInt, u"-4"}, {u"-4", vtWord, u""},
        {u"abc", vtInteger, u"0"},    {u"007", vtInteger, u"7"}, {u"2.50", vtFloat, u"2.5"},
        {u"-1.5", vtPosFloat, u"0"},  {u"1.5", vtNegFloat, u"0"}, {u"x", vtPercent, u"x"},
        {u"=A1", vtInteger, u"=A1"},
    };
    // All the cases share one cell, so it goes back to vtString before its text is set. Without
    // that, the type of the case before would still be in force when the new text arrives. A
    // number outside the type's range does not raise: 12 as vtNegInt becomes 0, while -4 as vtWord
    // becomes empty. The formula =A1 passes through unchanged.
    for (const Case& k : cases) {
        TCellInfo* c = Cell(2, 2);
        c->SetValueType(vtString);
        c->SetText(k.Text);
        c->SetValueType(k.Type);
        EXPECT_EQ(c->GetText(), k.Expect) << int(k.Type);
    }
}

TEST_F(GridTest, DigitsFormatNumericTextsOnly) {
    TCellInfo* f = Cell(0, 0);
    f->SetValueType(vtFloat);
    f->SetText(u"3.14159");
    f->SetDigits(2);   // the column's 2 already: nothing to format
    EXPECT_EQ(f->GetText(), u"3.14159");
    f->SetDigits(3);
    EXPECT_EQ(f->GetText(), u"3.142");
    // Formatting rewrites the stored text, so digits once cut do not come back: 3.14159 becomes
    // 3.142, then 3.14, and going back to three digits gives 3.140, not 3.142.
    f->SetDigits(2);
    EXPECT_EQ(f->GetText(), u"3.14");
    f->SetDigits(3);
    EXPECT_EQ(f->GetText(), u"3.140");
    // A negative digit count is taken as 0, which also rounds the text from 3.140 to 3.
    f->SetDigits(-2);
    EXPECT_EQ(f->GetDigits(), 0);
    EXPECT_EQ(f->GetText(), u"3");

    TCellInfo* s = Cell(0, 1);
    s->SetText(u"3.14159");
    // A cell without a numeric value type stores the digit count but keeps its text, even though
    // that text looks like a number.
    s->SetDigits(1);
    EXPECT_EQ(s->GetText(), u"3.14159");
    EXPECT_EQ(s->GetDigits(), 1);

    TCellInfo* empty = Cell(0, 2);
    empty->SetValueType(vtFloat);
    empty->SetDigits(4);
    EXPECT_EQ(empty->GetText(), u"");   // formatting invents no value
}

// A number typed with the separators in force keeps its value when the value type or the
// digits write it again, and so does one typed with the default separators.
TEST_F(GridTest, ValueTypeAndDigitsReadTheSeparatorsInForce) {
    struct Case {
        WideChar Decimal, Thousand;
        const char16_t* Text;
        TValueType Type;
        Integer Digits;   // -1: the value type is set after the text
        const char16_t* Expect;
    } cases[] = {
        {u'.', u',', u"1,234.5", vtFloat, -1, u"1234.5"},
        {u'.', u',', u"2.50", vtCurrency, -1, u"2.5"},
        {u'.', u',', u"-1,234.5", vtNegFloat, -1, u"-1234.5"},
        {u'.', u',', u"1,234.5", vtFloat, 3, u"1234.500"},
        {u'.', u',', u"x", vtFloat, 3, u"0.000"},
        {u',', u'.', u"1.234,5", vtFloat, -1, u"1234,5"},
        {u',', u'.', u"2,50", vtCurrency, -1, u"2,5"},
        {u',', u'.', u"1.234,5", vtPosFloat, -1, u"1234,5"},
        {u',', u'.', u"-1.234,5", vtNegFloat, -1, u"-1234,5"},
        {u',', u'.', u"1.234,5", vtFloat, 3, u"1234,500"},
        {u',', u'.', u"-1.000.000", vtNegFloat, 0, u"-1000000"},
        {u',', u'.', u"2,5", vtFloat, 3, u"2,500"},
        {u'.', u',', u"1,234", vtInteger, -1, u"1234"},
        {u'.', u',', u"$10", vtInteger, -1, u"16"},
        {u'.', u',', u"1,234.5", vtInteger, -1, u"0"},
        {u',', u'.', u"1.234", vtInteger, -1, u"1234"},
        {u',', u'.', u"1.234", vtWord, -1, u"1234"},
        {u',', u'.', u"-1.234", vtNegInt, -1, u"-1234"},
        {u',', u'.', u"3.000.000.000", vtInteger, -1, u"0"},
        {u',', u'.', u"2,5", vtInteger, -1, u"0"},
    };
    for (const Case& k : cases) {
        // The separators are shared settings, so they are saved for the length of one case and put
        // back when it ends. Otherwise a decimal comma would leak into the tests that run
        // afterwards.
        const TRestore<TFormatSettings> keep(FormatSettings, FormatSettings);
        DecimalSeparator = k.Decimal;
        ThousandSeparator = k.Thousand;
        TCellInfo* c = Cell(2, 2);
        // The cell is reused, so type, text and digits all return to a known start. The digits
        // matter most: setting the count already in force formats nothing, so a case that asks for
        // 3 after an earlier 3 would test nothing without this step back to 2.
        c->SetValueType(vtString);
        c->SetText(u"");
        c->SetDigits(2);
        // The two branches reach the number by different routes. In the first, the text is already
        // there and the change of type rewrites it. In the second, the type is set before the
        // text, and the change of digits does the final formatting.
        if (k.Digits < 0) {
            c->SetText(k.Text);
            c->SetValueType(k.Type);
        } else {
            c->SetValueType(k.Type);
            c->SetText(k.Text);
            c->SetDigits(k.Digits);
        }
        EXPECT_EQ(WideToUtf8(c->GetText()), WideToUtf8(k.Expect)) << WideToUtf8(k.Text) << " type " << int(k.Type);
    }
}

TEST_F(GridTest, DuplicateNameIsRefused) {
    Cell(0, 0)->SetName(u"Total");
    // Names are compared without regard to case, so TOTAL collides with Total. The refused cell
    // stays nameless, the message quotes the name as it was typed, and the lookup still finds the
    // first holder.
    Cell(1, 1)->SetName(u"TOTAL");
    EXPECT_EQ(Cell(1, 1)->GetName(), u"");
    ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
    EXPECT_EQ(MessageBoxResponder().Shown()[0].Caption, u"提示");
    EXPECT_EQ(MessageBoxResponder().Shown()[0].Text, u"名为 TOTAL 的单元格已经存在");
    EXPECT_EQ(Grid->CellByName(u"total"), Peek(0, 0));
}

TEST_F(GridTest, LoadingCellTakesTheNameOver) {
    Cell(0, 0)->SetName(u"Total");
    TCellInfo* c = Cell(1, 1);
    // While a cell is loading, a duplicate name is not refused: the newcomer takes it, the former
    // holder is left without one and no message box appears. The flag has to be set before
    // SetName, or the refusal of the test above would apply.
    c->SetLoading(true);
    c->SetName(u"total");
    c->SetLoading(false);
    EXPECT_EQ(Peek(0, 0)->GetName(), u"");
    EXPECT_EQ(Grid->CellByName(u"TOTAL"), c);
    EXPECT_TRUE(MessageBoxResponder().Shown().empty());
}

TEST_F(GridTest, OwnNameInAnotherCaseIsARename) {
    TCellInfo* c = Cell(0, 0);
    c->SetName(u"Total");
    // The check for duplicates must leave out the cell being renamed. Otherwise a change of case
    // alone would collide with the cell's own name and be refused.
    c->SetName(u"TOTAL");
    EXPECT_EQ(c->GetName(), u"TOTAL");
    EXPECT_TRUE(MessageBoxResponder().Shown().empty());
    EXPECT_EQ(Grid->CellByName(u"total"), c);
}

TEST_F(GridTest, FreedCellFreesItsName) {
    Cell(0, 0)->SetName(u"Sum");
    // The name index must let go of cells as they are freed. A stale entry would make the lookup
    // return a dead cell, and would make the second SetName below fail as a duplicate.
    Grid->SetRows(5);   // frees every cell
    EXPECT_EQ(Grid->CellByName(u"Sum"), nullptr);
    Cell(2, 2)->SetName(u"Sum");
    EXPECT_EQ(Grid->CellByName(u"sum"), Peek(2, 2));
    EXPECT_TRUE(MessageBoxResponder().Shown().empty());
}

TEST_F(GridTest, TypedValuesInAndOut) {
    TCellInfo* c = Cell(1, 1);
    struct {
        const char16_t* Text;
        bool Value;
    } booleans[] = {{u"TRUE", true}, {u"false", false}, {u"5", true}, {u"0", false}, {u"abc", false}};
    // The words are read without regard to case and a number counts as true when it is not zero. A
    // text that is neither, such as abc, reads as false and does not raise.
    for (auto& b : booleans) {
        c->SetText(b.Text);
        EXPECT_EQ(c->GetAsBoolean(), b.Value) << std::string(b.Text, b.Text + 3);
    }
    c->SetAsBoolean(true);
    EXPECT_EQ(c->GetText(), u"1");
    c->SetAsInteger(7);
    EXPECT_EQ(c->GetText(), u"7");
    EXPECT_TRUE(c->GetIsNumber());
    c->SetText(u"plain");
    EXPECT_FALSE(c->GetIsNumber());
    // Reading a text that is no number as an integer gives 0, in contrast to the date at the end
    // of this test, where an unreadable text raises EConvertError.
    EXPECT_EQ(c->GetAsInteger(), 0);
    c->SetAsFloat(2.5);
    EXPECT_EQ(c->GetText(), u"2.5");
    EXPECT_DOUBLE_EQ(c->GetAsFloat(), 2.5);
    // The raw value counts ten-thousandths, so 123450 is 12.3450, and the text drops the trailing
    // zero.
    c->SetAsCurrency(Currency::FromRaw(123450));
    EXPECT_EQ(c->GetText(), u"12.345");
    EXPECT_TRUE(c->GetIsNumber());
    c->SetAsDateTime(EncodeDate(2011, 5, 6));
    EXPECT_EQ(c->GetText(), u"2011-05-06");
    EXPECT_DOUBLE_EQ(c->GetAsDateTime(), EncodeDate(2011, 5, 6));
    c->SetText(u"no date");
    EXPECT_THROW(c->GetAsDateTime(), EConvertError);
}

TEST_F(GridTest, ComboItemIndexIsClampedAndShown) {
    TCellInfo* c = Cell(1, 1);
    c->SetCellType(ctCombo);
    c->GetItems()->SetText(u"a\r\nb\r\nc");
    // With three items the highest index is 2, so 10 is cut to 2 and the text follows to c. Below
    // the list the limit is -1, which means no selection and leaves the text empty.
    c->SetItemIndex(10);
    EXPECT_EQ(c->GetData()->FItemIndex, 2);
    EXPECT_EQ(c->GetText(), u"c");
    EXPECT_EQ(c->GetItemIndex(), 2);
    c->SetItemIndex(-5);
    EXPECT_EQ(c->GetData()->FItemIndex, -1);
    EXPECT_EQ(c->GetText(), u"");
    c->SetText(u"b");   // the position of the text wins over the stored index
    // The field is written directly, past the setter, to make the stored index disagree with the
    // text. GetItemIndex still finds b at position 1.
    c->GetData()->FItemIndex = 0;
    EXPECT_EQ(c->GetItemIndex(), 1);
}

TEST_F(GridTest, ComboItemIndexRunsTheFormulaSteps) {
    TCellInfo* c = Cell(1, 1);
    c->SetCellType(ctCombo);
    c->GetItems()->SetText(u"=B1\r\nplain");
    // The formula =A1 is not among the items, so the cell starts with a registered formula that
    // did not come from the list. Choosing an item then has to unregister it, just as SetText
    // would.
    c->SetText(u"=A1");
    ASSERT_EQ(Grid->GetFormulaCount(), 1);
    c->SetItemIndex(1);   // the old formula leaves with the old text
    EXPECT_EQ(c->GetText(), u"plain");
    EXPECT_EQ(Grid->GetFormulaCount(), 0);
    c->SetItemIndex(0);   // and a chosen formula is registered
    EXPECT_EQ(Grid->GetFormulaCount(), 1);
}

TEST_F(GridTest, ComboItemIndexPassesThroughOnSetText) {
    // The handler changes the text on its way in. The result y! shows that choosing a combo item
    // goes through the same hook as a direct SetText, and that the stored text may then match no
    // item.
    Grid->OnSetText = [](TObject*, Integer, Integer, WideString& Text) { Text += u"!"; };
    TCellInfo* c = Cell(0, 0);
    c->SetCellType(ctCombo);
    c->GetItems()->SetText(u"x\r\ny");
    c->SetItemIndex(1);
    EXPECT_EQ(c->GetText(), u"y!");
}

TEST_F(GridTest, RadioItemIndexFiresEvents) {
    int changes = 0;
    Grid->OnChange = [&](TObject*, Integer, Integer) { ++changes; };
    TCellInfo* c = Cell(0, 0);
    c->SetCellType(ctRadioButton);
    c->GetItems()->SetText(u"x\r\ny");
    // A radio cell keeps its choice in the index alone. The text stays empty, yet OnChange still
    // fires once.
    c->SetItemIndex(1);
    EXPECT_EQ(c->GetItemIndex(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(c->GetText(), u"");
}

TEST_F(GridTest, CheckedFiresForCheckBoxes) {
    int changes = 0;
    Grid->OnChange = [&](TObject*, Integer, Integer) { ++changes; };
    TCellInfo* c = Cell(0, 0);
    // On a cell that is not a check box the flag is stored without an event. Once the type is
    // ctCheckBox, the change from true to false is reported.
    c->SetChecked(true);
    EXPECT_TRUE(c->GetChecked());
    EXPECT_EQ(changes, 0);
    c->SetCellType(ctCheckBox);
    c->SetChecked(false);
    EXPECT_EQ(changes, 1);
}

TEST_F(GridTest, RichTextBytesRoundTrip) {
    TCellInfo* c = Cell(0, 0);
    TMemoryStream in;
    const std::string rtf = "{\\rtf1 hello}";
    in.WriteBuffer(rtf.data(), static_cast<Integer>(rtf.size()));
    // Loading must start at the beginning of the stream, wherever its position is. The text has 13
    // bytes, so a read from position 5 would keep just the last 8.
    in.SetPosition(5);
    c->LoadRichTextFromStream(&in);
    ASSERT_TRUE(c->HasRichText());
    EXPECT_EQ(c->GetRichStream()->GetSize(), static_cast<Int64>(rtf.size()));
    TMemoryStream out;
    c->SaveRichTextToStream(&out);
    EXPECT_EQ(std::string(static_cast<char*>(out.GetMemory()), static_cast<size_t>(out.GetSize())), rtf);

    TCellInfo* d = Cell(1, 1);
    d->Assign(c);
    EXPECT_TRUE(d->HasRichText());
    // A null stream leaves the existing content in place; it does not clear it.
    c->LoadRichTextFromStream(nullptr);
    EXPECT_TRUE(c->HasRichText());
}

TEST_F(GridTest, RichTextFilesAndAFileThatCannotBeReplaced) {
    TCellInfo* c = Cell(0, 0);
    c->SaveRichTextToFile(u"/nonexistent-dir/never.rtf");   // no content: nothing to write
    TMemoryStream in;
    in.WriteBuffer("{\\rtf1 x}", 9);
    c->LoadRichTextFromStream(&in);
    // The process id in the name keeps test runs that share /tmp from writing to each other's
    // file.
    const WideString path = u"/tmp/tarvex-grid-rich-" + IntToStr(static_cast<Int64>(getpid())) + u".rtf";
    c->SaveRichTextToFile(path);
    c->SaveRichTextToFile(path);   // replaces the file
    TCellInfo* d = Cell(1, 1);
    d->LoadRichTextFromFile(path);
    // The size of 9 also shows that the second save replaced the file: appending would have given
    // 18.
    EXPECT_EQ(d->GetRichStream()->GetSize(), 9);
    DeleteFile(path);
    d->LoadRichTextFromFile(path);   // a missing file changes nothing
    EXPECT_EQ(d->GetRichStream()->GetSize(), 9);
    // A file the process may not remove is an error, not a silent skip.
    EXPECT_THROW(c->SaveRichTextToFile(u"/proc/self/status"), EFCreateError);
}
