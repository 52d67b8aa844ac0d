// Character and paragraph format objects over the control.
#include "RichEditFixture.h"

namespace tarvex {
namespace {

using Formats = test::RyxRichEditTest;

// Asks the window itself by message, past the attribute objects, so a test can compare what a
// setter stored with what the getter makes of it.
CHARFORMAT2W Selected(HWND H) {
    CHARFORMAT2W cf{};
    // The control tells the versions of the structure apart by this size, so it has to be set
    // before the message goes out.
    cf.cbSize = sizeof(cf);
    SendMessage(H, EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&cf));
    return cf;
}

TEST_F(Formats, WindowTextColourAndWindowBackgroundSwitchToAutomatic) {
    Edit->SetText(u"colour");
    Edit->SetSelection(0, 6, false);
    TRyxTextAttributes* a = Edit->GetSelAttributes();
    a->SetColor(clRed);
    EXPECT_EQ(a->GetColor(), TColor(RGB(255, 0, 0)));
    EXPECT_FALSE(Selected(Edit->GetHandle()).dwEffects & CFE_AUTOCOLOR);
    // The system colour is stored as the automatic effect, not as a fixed RGB value, and GetColor
    // turns that effect back into clWindowText. The background does the same with clWindow below.
    a->SetColor(clWindowText);
    EXPECT_TRUE(Selected(Edit->GetHandle()).dwEffects & CFE_AUTOCOLOR);
    EXPECT_EQ(a->GetColor(), clWindowText);
    a->SetBackColor(clYellow);
    EXPECT_EQ(a->GetBackColor(), TColor(RGB(255, 255, 0)));
    a->SetBackColor(clWindow);
    EXPECT_TRUE(Selected(Edit->GetHandle()).dwEffects & CFE_AUTOBACKCOLOR);
    EXPECT_EQ(a->GetBackColor(), clWindow);
}

TEST_F(Formats, SizesGoAsTwipsAndComeBackAsWholePoints) {
    Edit->SetText(u"size");
    Edit->SetSelection(0, 4, false);
    Edit->GetSelAttributes()->SetSize(9);
    // A point is 20 twips, so 9 points are stored as 180.
    EXPECT_EQ(Selected(Edit->GetHandle()).yHeight, 180);
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof(cf);
    cf.dwMask = CFM_SIZE;
    // 190 twips are 9.5 points. The message sets them directly, since SetSize takes whole points,
    // and reading back drops the half: 9, not 10.
    cf.yHeight = 190;
    Send(EM_SETCHARFORMAT, SCF_SELECTION, LPARAM(&cf));
    EXPECT_EQ(Edit->GetSelAttributes()->GetSize(), 9);
    // Heights are in pixels and fit 96 to the inch: 9 points are 9 * 96 / 72 = 12 pixels, and the
    // 16 pixels set next are 16 * 72 / 96 = 12 points.
    EXPECT_EQ(Edit->GetSelAttributes()->GetHeight(), 12);
    Edit->GetSelAttributes()->SetHeight(16);
    EXPECT_EQ(Edit->GetSelAttributes()->GetSize(), 12);
}

TEST_F(Formats, StylesFacesAndEffectsReadBack) {
    Edit->SetText(W("中文 text"));
    // Two Chinese characters, a space and four letters: positions count UTF-16 units, not bytes,
    // so 7 covers the whole text.
    Edit->SetSelection(0, 7, false);
    TRyxTextAttributes* a = Edit->GetSelAttributes();
    a->SetStyle({fsBold, fsUnderline});
    a->SetName(u"Arial");
    a->SetCharset(ANSI_CHARSET);
    a->SetOffset(3);
    a->SetRevAuthorIndex(4);
    a->SetUnderlineType(utWave);
    a->SetSubscriptStyle(ssSuperscript);
    EXPECT_TRUE(a->GetStyle().Contains(fsBold));
    EXPECT_EQ(a->GetName(), u"Arial");
    EXPECT_EQ(a->GetCharset(), ANSI_CHARSET);
    EXPECT_EQ(a->GetOffset(), 3);
    EXPECT_EQ(a->GetRevAuthorIndex(), 4);
    EXPECT_EQ(a->GetUnderlineType(), utWave);
    EXPECT_EQ(a->GetSubscriptStyle(), ssSuperscript);
    a->SetSubscriptStyle(ssSubscript);
    EXPECT_EQ(a->GetSubscriptStyle(), ssSubscript);
    a->SetHidden(true);
    a->SetDisabled(true);
    EXPECT_TRUE(a->GetHidden());
    EXPECT_TRUE(a->GetDisabled());
    // Protected text refuses changes unless the control allows them.
    a->SetProtected(true);
    EXPECT_TRUE(a->GetProtected());
    a->SetStyle({});
    // The refusal is silent: SetStyle returns normally and the text stays bold.
    EXPECT_TRUE(a->GetStyle().Contains(fsBold));
    // Allow is passed by reference, and setting it lets the very same call through although the
    // text is still protected.
    Edit->OnProtectChange = [](TObject*, int, int, bool& Allow) { Allow = true; };
    a->SetStyle({});
    EXPECT_FALSE(a->GetStyle().Contains(fsBold));
}

TEST_F(Formats, ConsistentAttributesFollowTheSelection) {
    Edit->SetText(u"bold plain");
    Edit->SetSelection(0, 4, false);
    Edit->GetSelAttributes()->SetStyle({fsBold});
    // The selection now spans bold and plain text, so bold is no longer consistent, while face and
    // size are the same throughout.
    Edit->SetSelection(0, 10, false);
    TRxConsistentAttributes c = Edit->GetSelAttributes()->GetConsistentAttributes();
    EXPECT_FALSE(c.Contains(caBold));
    EXPECT_TRUE(c.Contains(caFace));
    EXPECT_TRUE(c.Contains(caSize));
    // The default attributes answer an empty set, so a missing entry there does not mean mixed
    // formatting.
    EXPECT_TRUE(Edit->GetDefAttributes()->GetConsistentAttributes().Empty());
}

TEST_F(Formats, DefaultAttributesFollowTheFontAndDriveNewText) {
    Edit->GetFont()->SetName(u"Tahoma");
    Edit->GetFont()->SetSize(11);
    EXPECT_EQ(Edit->GetDefAttributes()->GetName(), u"Tahoma");
    EXPECT_EQ(Edit->GetDefAttributes()->GetSize(), 11);
    // The text is set after the font, so it takes the new default format without any formatting of
    // its own.
    Edit->SetText(u"typed");
    Edit->SetSelection(0, 5, false);
    EXPECT_EQ(Edit->GetSelAttributes()->GetName(), u"Tahoma");
    TFont f;
    f.Assign(Edit->GetSelAttributes());
    EXPECT_EQ(f.GetSize(), 11);
}

TEST_F(Formats, NumberingMovesTheLeftIndent) {
    Edit->SetText(u"item");
    TRyxParaAttributes* p = Edit->GetParagraph();
    p->SetLeftIndent(5);
    p->SetNumbering(nsBullet);
    EXPECT_EQ(p->GetLeftIndent(), 10);
    EXPECT_EQ(p->GetNumbering(), nsBullet);
    p->SetNumbering(nsNone);
    // Turning numbering off does not bring back the indent of 5 set at the start: it goes from 5
    // to 10 with the bullet and then to 0.
    EXPECT_EQ(p->GetLeftIndent(), 0);
    p->SetNumbering(nsArabicNumbers);
    for (TRxNumberingStyle s : {nsParenthesis, nsPeriod, nsEnclosed, nsSimple}) {
        p->SetNumberingStyle(s);
        EXPECT_EQ(p->GetNumberingStyle(), s);
    }
}

TEST_F(Formats, TabsCountAndStayInsideTheRecord) {
    Edit->SetText(u"tabs");
    TRyxParaAttributes* p = Edit->GetParagraph();
    p->SetTab(0, 36);
    EXPECT_EQ(p->GetTabCount(), 1);
    EXPECT_EQ(p->GetTab(0), 36);
    PARAFORMAT2 pf{};
    pf.cbSize = sizeof(pf);
    Send(EM_GETPARAFORMAT, 0, LPARAM(&pf));
    // Tabs are given in points and stored in twips: 36 * 20 = 720.
    EXPECT_EQ(pf.rgxTabs[0], 720);
    p->SetTab(3, 100);
    // Setting a tab past the last one raises the count to its index plus one, so index 3 makes 4
    // tabs although 1 and 2 were never set.
    EXPECT_EQ(p->GetTabCount(), 4);
    // Valid indexes run from 0 to 31, the 32 places of the record. Outside them a read answers 0
    // and a write is ignored, so the count stays at 4.
    EXPECT_EQ(p->GetTab(-1), 0);
    EXPECT_EQ(p->GetTab(32), 0);
    EXPECT_EQ(p->GetTab(40), 0);
    p->SetTab(32, 5);
    p->SetTab(-3, 5);
    EXPECT_EQ(p->GetTabCount(), 4);
}

TEST_F(Formats, ParagraphPropertiesReadBack) {
    Edit->SetText(u"para");
    TRyxParaAttributes* p = Edit->GetParagraph();
    p->SetAlignment(paCenter);
    p->SetFirstIndent(12);
    p->SetRightIndent(7);
    p->SetSpaceBefore(6);
    p->SetSpaceAfter(4);
    p->SetLineSpacingRule(lsSpecifiedOrMore);
    p->SetLineSpacing(18);
    p->SetHeadingStyle(2);
    p->SetTableStyle(tsTableCell);
    EXPECT_EQ(p->GetAlignment(), paCenter);
    EXPECT_EQ(p->GetFirstIndent(), 12);
    EXPECT_EQ(p->GetRightIndent(), 7);
    EXPECT_EQ(p->GetSpaceBefore(), 6);
    EXPECT_EQ(p->GetSpaceAfter(), 4);
    EXPECT_EQ(p->GetLineSpacingRule(), lsSpecifiedOrMore);
    EXPECT_EQ(p->GetLineSpacing(), 18);
    EXPECT_EQ(p->GetHeadingStyle(), 2);
    EXPECT_EQ(p->GetTableStyle(), tsTableCell);
    // A local control is destroyed when the test body ends, before the fixture's TearDown runs, so
    // its owner Form is still there at that moment.
    TRyxRichEdit other(Form);
    other.SetParent(Form);
    other.SetText(u"copy");
    other.GetParagraph()->Assign(p);
    EXPECT_EQ(other.GetParagraph()->GetAlignment(), paCenter);
    EXPECT_EQ(other.GetParagraph()->GetSpaceBefore(), 6);
}

TEST_F(Formats, TheOldLibraryReadsNeutralValues) {
    SetRichEditVersion(1);
    // The version is chosen first and the control made again after it, so that everything below
    // runs on the old library.
    Remake();
    Edit->SetText(u"old");
    Edit->SetSelection(0, 3, false);
    // What the old library has no format for reads as a plain default instead of failing.
    EXPECT_EQ(Edit->GetSelAttributes()->GetBackColor(), clWindow);
    EXPECT_EQ(Edit->GetSelAttributes()->GetUnderlineType(), utNone);
    EXPECT_EQ(Edit->GetParagraph()->GetNumberingStyle(), nsSimple);
    EXPECT_EQ(Edit->GetParagraph()->GetTableStyle(), tsNone);
    Edit->GetParagraph()->SetNumbering(nsArabicNumbers);
    // The old library knows bullets as its only numbering, so Arabic numbers fall back to them.
    EXPECT_EQ(Edit->GetParagraph()->GetNumbering(), nsBullet);
    Edit->GetSelAttributes()->SetSize(14);
    EXPECT_EQ(Edit->GetSelAttributes()->GetSize(), 14);
}

}  // namespace
}  // namespace tarvex
