// Inspector items: the value conversions of each kind, adding, inserting and removing items
// with the current one kept, finding items by name, and the silent revert of a commit the
// owner refuses.
#include <gtest/gtest.h>

#include "PropertyGridFixture.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"

using namespace tarvex;
using tarvex::testing::InspectorTest;

namespace {

// Items are tested at two levels. The plain tests build a TProp directly and check how it turns a
// value into text when written and text into a value when read, with no window involved. The
// fixture tests work through the inspector and check that indexes, the current item and stored
// texts stay consistent when rows come and go or a commit fails. Conversion errors are raised to
// the caller on building or reading an item, but swallowed while committing.
struct TWriteCase {
    TDataTypes Type;
    Variant In;
    const char16_t* Text;
};

TEST(InspectorValue, WritingConvertsToTheTextShown) {
    // One type set per kind, so that a case below is converted by that kind's rule alone.
    const TDataTypes f{dtFloat}, b{dtBoolean}, c{dtColor}, s{dtString}, n{dtInteger}, sets{dtSets};
    const TWriteCase cases[] = {
        {f, Variant(12.5), u"12.50"},
        {f, Variant(1.0 / 3), u"0.33"},
        {f, Variant(1234.56), u"1234.56"},   // two decimals whatever the size
        {f, Variant(123456789.125), u"123456789.13"},
        {f, Variant(1), u"1.00"},
        {b, Variant(true), u"True"},
        {b, Variant(0), u"False"},
        {b, Variant(7), u"True"},
        {b, Variant(u"fALSE"), u"False"},
        {c, Variant(int(clBtnFace)), u"clBtnFace"},
        {c, Variant(0xC08080), u"$C08080"},
        {c, Variant(0x80), u"clMaroon"},
        {c, Variant(0x123), u"$000123"},
        {c, Variant(u"$FFFFFF"), u"clWhite"},
        {s, Variant(u"abc"), u"abc"},
        {n, Variant(42), u"42"},
        {sets, Variant(u"(Frame)"), u"(Frame)"},
        {f, Null(), u""},
        {c, Variant(), u""},
    };
    for (const TWriteCase& w : cases) {
        // The constructor already converts, so Text can be checked at once. Null and unset values
        // give an empty text instead of an error.
        TProp p(w.In, w.Type, nullptr, Null(), nullptr, Variant(), ssOpen);
        EXPECT_EQ(p.Text, WideString(w.Text)) << VarToStr(w.In).size();
    }
}

TEST(InspectorValue, ReadingConvertsTheTextBack) {
    TProp color(Variant(0), TDataTypes{dtColor}, nullptr, Null(), nullptr, Variant(), ssOpen);
    // Text is set directly, as an edit would leave it, and is parsed only when GetValue is called.
    // Bad text therefore raises on reading, not on assignment.
    color.Text = u"$C08080";
    EXPECT_EQ(color.GetValue().AsInteger(), 0xC08080);
    color.Text = u"clbtnface";
    EXPECT_EQ(color.GetValue().AsInteger(), int(clBtnFace));
    color.Text = u"purple";
    EXPECT_THROW(color.GetValue(), EConvertError);

    TProp boolean(Variant(true), TDataTypes{dtBoolean}, nullptr, Null(), nullptr, Variant(), ssOpen);
    // Empty text reads as false and "yes" as true, and case does not matter, so reading accepts
    // more than the "True" and "False" that writing produces.
    for (auto [text, value] : {std::pair{u"yes", true}, {u"", false}, {u"0", false}, {u"false", false}, {u"TRUE", true}}) {
        boolean.Text = text;
        EXPECT_EQ(boolean.GetValue().AsBoolean(), value) << WideToUtf8(text);
    }
    TProp number(Variant(1.5), TDataTypes{dtFloat}, nullptr, Null(), nullptr, Variant(), ssOpen);
    number.Text = u"abc";
    // A float that can't be parsed reads as 0 without an error, unlike an integer, which raises
    // just below.
    EXPECT_EQ(number.GetValue().AsDouble(), 0.0);
    TProp integer(Variant(3), TDataTypes{dtInteger}, nullptr, Null(), nullptr, Variant(), ssOpen);
    integer.Text = u"x3";
    EXPECT_THROW(integer.GetValue(), EConvertError);
    TProp editor(Variant(u"(TFont)"), TDataTypes{dtHasEditor}, nullptr, Null(), nullptr, Variant(), ssOpen);
    // An item with nothing but an editor has no value to read from its text, so it gives Null and
    // not "(TFont)".
    EXPECT_TRUE(VarIsNull(editor.GetValue()));
}

TEST(InspectorValue, BadTextsRaiseTheConversionError) {
    // The error comes out of the constructor, so no item with an unconverted text can come into
    // being.
    for (TDataTypes t : {TDataTypes{dtFloat}, TDataTypes{dtBoolean}, TDataTypes{dtColor}})
        EXPECT_THROW(TProp(Variant(u"pear"), t, nullptr, Null(), nullptr, Variant(), ssOpen), EConvertError);
}

TEST(InspectorValue, EnumerationsMapNamesAndValues) {
    TStringList names;
    names.Add(u"Left");
    names.Add(u"Right");
    TProp e(Variant(1), TDataTypes{dtEnum}, &names, VarArrayOf({0, 1}), nullptr, Variant(0), ssOpen);
    EXPECT_EQ(e.Text, u"Right");
    // 5 is not in the value array, so the number itself becomes the text, and reading it gives 5
    // back. Values without a name survive the round trip.
    e.SetValue(Variant(5));
    EXPECT_EQ(e.Text, u"5");
    EXPECT_EQ(e.GetValue().AsInteger(), 5);
    // Names are matched without regard to case: "right" finds entry 1 and yields its value, 1.
    e.Text = u"right";
    EXPECT_EQ(e.GetValue().AsInteger(), 1);
    // Equal values: the last equal entry names it.
    TStringList cursors;
    cursors.Add(u"crSize");
    cursors.Add(u"crArrow");
    cursors.Add(u"crSizeAll");
    // -22 stands at positions 0 and 2, and position 2 wins, so the text is "crSizeAll" and not
    // "crSize".
    TProp c(Variant(-22), TDataTypes{dtEnum}, &cursors, VarArrayOf({-22, -2, -22}), nullptr, Variant(0), ssOpen);
    EXPECT_EQ(c.Text, u"crSizeAll");
    EXPECT_EQ(c.GetValue().AsInteger(), -22);
    // Without a value array the text is the value.
    TProp plain(Variant(u"Middle"), TDataTypes{dtEnum}, &names, Null(), nullptr, Variant(), ssOpen);
    // "Middle" is not among the names and is kept all the same.
    EXPECT_EQ(plain.Text, u"Middle");
    EXPECT_EQ(plain.GetValue().AsWideString(), u"Middle");
}

TEST_F(InspectorTest, CaptionsDefaultToTheNameAndNamesAreFoundTrimmedIgnoringCase) {
    Add(u"    Width", Variant(3), TDataTypes{dtInteger});
    Insp->AddProperty(u"Height", Variant(4), TDataTypes{dtInteger}, nullptr, Null(), nullptr, Variant(), ssOpen,
                      u"高度");
    // With an empty caption the name is shown as it is, leading blanks included, since they indent
    // the row.
    EXPECT_EQ(Insp->GetDisplayText(0), u"    Width");
    EXPECT_EQ(Insp->GetDisplayText(1), u"高度");
    // The blanks in front of the stored name are ignored in the search, so indented rows can be
    // found by their bare name.
    Insp->SetPropValueByName(u"width", Variant(9));
    EXPECT_EQ(Insp->GetItemValue(0), u"9");
    EXPECT_EQ(Insp->GetPropValueByName(u"WIDTH").AsInteger(), 9);
    EXPECT_TRUE(VarIsNull(Insp->GetPropValueByName(u" Width")));   // the argument is not trimmed
    // An index out of range raises, whereas an unknown name only gives Null.
    EXPECT_THROW(Insp->GetPropValue(5), EStringListError);
}

TEST_F(InspectorTest, AValueThatDoesNotConvertAddsNothing) {
    AddRows(3);
    Insp->SetItemIndex(1);
    EXPECT_THROW(Insp->AddProperty(u"Bad", Variant(u"pear"), TDataTypes{dtFloat}, nullptr, Null(), nullptr,
                                   Variant(), ssOpen, u"Bad"),
                 EConvertError);
    // Inserting at 0 would shift the current row from 1 to 2 if the insertion began before the
    // conversion failed. The checks below prove it did not.
    EXPECT_THROW(Insp->InsertProperty(0, u"Bad", Variant(u"pear"), TDataTypes{dtColor}, nullptr, Null(), nullptr,
                                      Variant(), ssOpen, u""),
                 EConvertError);
    // Stops here if the count is wrong, since the loop reads rows 0 to 2 by index.
    ASSERT_EQ(Insp->GetCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Insp->GetDisplayText(i), u"R" + IntToStr(i));
    EXPECT_EQ(Insp->GetItemIndex(), 1);
    // The value converts well this time; it is the position, 9 in a list of 3, that raises.
    EXPECT_THROW(Insp->InsertProperty(9, u"Far", Variant(1), TDataTypes{dtInteger}, nullptr, Null(), nullptr,
                                      Variant(), ssOpen, u""),
                 EStringListError);
    EXPECT_EQ(Insp->GetCount(), 3);
}

TEST_F(InspectorTest, InsertingAndRemovingKeepTheCurrentItem) {
    AddRows(4);
    Insp->SetItemIndex(2);
    Insp->InsertProperty(0, u"New", Variant(7), TDataTypes{dtInteger}, nullptr, Null(), nullptr, Variant(), ssOpen,
                         u"");
    // A row put in front moves the current one from 2 to 3. The index follows the item and does
    // not stay at its old number.
    EXPECT_EQ(Insp->GetItemIndex(), 3);
    EXPECT_EQ(Insp->GetItemName(Insp->GetItemIndex()), u"R2");
    // The list now holds five rows, so 5 is one past the last and the row is appended. The current
    // item does not move.
    Insp->InsertProperty(5, u"End", Variant(7), TDataTypes{dtInteger}, nullptr, Null(), nullptr, Variant(), ssOpen,
                         u"");
    EXPECT_EQ(Insp->GetItemName(Insp->GetItemIndex()), u"R2");
    Insp->RemoveItem(0);
    EXPECT_EQ(Insp->GetItemName(Insp->GetItemIndex()), u"R2");
    // The order is now R0, R1, R2, R3, End. Taking out R2 leaves the index at 2, where R3 now
    // stands.
    Insp->RemoveItem(Insp->GetItemIndex());   // the next item moves into its place
    EXPECT_EQ(Insp->GetItemName(Insp->GetItemIndex()), u"R3");
    Insp->SetItemIndex(Insp->GetCount() - 1);
    Insp->RemoveItem(Insp->GetItemIndex());   // the new last item
    EXPECT_EQ(Insp->GetItemIndex(), Insp->GetCount() - 1);
    // Unlike inserting, removing at a position that does not exist is ignored, and the three rows
    // stay.
    Insp->RemoveItem(-1);
    Insp->RemoveItem(99);
    EXPECT_EQ(Insp->GetCount(), 3);
    Insp->EndUpdate();   // without BeginUpdate: no harm
    Insp->ClearProperties();
    EXPECT_EQ(Insp->GetCount(), 0);
    EXPECT_EQ(Insp->GetItemIndex(), -1);
    EXPECT_EQ(Insp->CurItem(), nullptr);
}

TEST_F(InspectorTest, ARefusedCommitRevertsSilently) {
    Add(u"Width", Variant(10), TDataTypes{dtInteger});
    Add(u"Name", Variant(u"x"), TDataTypes{dtString});
    Insp->SetItemIndex(0);
    int fired = 0, seen = 0;
    // The handler runs after the new text is stored, so it reads the proposed value. An exception
    // from it is what refuses the commit.
    Insp->OnModify = [&](int Item) {
        ++fired;
        seen = Insp->GetPropValue(Item).AsInteger();   // letters raise here
    };
    Insp->SetItemValue(u"abc");
    EXPECT_EQ(fired, 1);
    // The handler raised on "abc", so both the stored text and the edit go back to "10", and no
    // exception reaches the caller.
    EXPECT_EQ(Insp->GetItemValue(0), u"10");
    EXPECT_EQ(Insp->GetEdit()->GetText(), u"10");
    Insp->SetItemValue(u"25");
    EXPECT_EQ(seen, 25);
    EXPECT_EQ(Insp->GetItemValue(0), u"25");
    EXPECT_EQ(Insp->GetItemIndex(), 0);
    // A commit started from inside the handler does nothing.
    Insp->OnModify = [&](int) { Insp->SetItemValue(u"99"); };
    // The handler's own commit of "99" is ignored while the outer one runs. Otherwise it would
    // overwrite "30" and call the handler again without end.
    Insp->SetItemValue(u"30");
    EXPECT_EQ(Insp->GetItemValue(0), u"30");
    Insp->HideProperties = true;
    // With the properties hidden nothing is current to the user, so this commit is dropped and
    // "30" stays.
    Insp->SetItemValue(u"31");
    EXPECT_EQ(Insp->GetItemValue(0), u"30");
}

}  // namespace
