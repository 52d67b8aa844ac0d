// The designer's format strip: font, size, styles, alignment, colours and the size boxes,
// written to the current cell and every cell of the block, or to the rich editor's selection;
// the strip following the current cell; the grid's pop-up menu.
#include <string>
#include <tuple>

#include "cells/RyxConsts.h"
#include "controls/RyxFlatCombo.h"
#include "controls/RyxFlatEdit.h"
#include "designer/CellDesignerFixture.h"
#include "designer/ColorPalette.h"
#include "designer/DropDownButton.h"
#include "grid/InplaceRichEdit.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Streams.h"
#include "platform/user/Clock.h"
#include "platform/vcl/HintWindow.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/ToolBar.h"
#include "richtext/RyxRichEdit.h"

using namespace tarvex;
using tarvex::testing::ShownDesignerTest;

namespace {

// Plain, then a red run, then plain again: "plain RED RED tail".
const char kRich[] =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Tahoma;}}{\\colortbl ;\\red255\\green0\\blue0;}"
    "\\f0\\fs20 plain \\cf1 RED RED\\cf0  tail\\par}";

class FormatStrip : public ShownDesignerTest {
protected:
    // Current cell at R1, C1 and the block R1..R2 x C1..C2, chosen with Shift and the arrows.
    void SelectBlock(Integer R1, Integer C1, Integer R2, Integer C2) {
        Focus(R1, C1);
        for (Integer r = R1; r < R2; ++r) Key(VK_DOWN, headless::kmShift);
        for (Integer c = C1; c < C2; ++c) Key(VK_RIGHT, headless::kmShift);
        const TCellArea a = Grid->GetSelectionArea();
        ASSERT_EQ(a.Row1, R1);
        ASSERT_EQ(a.Row2, R2);
        ASSERT_EQ(a.Col1, C1);
        ASSERT_EQ(a.Col2, C2);
    }
    // A press on a button of the strip, where the user presses it; two presses in a row land
    // a few pixels apart, as a hand's do, so that they are no double click.
    void Press(TControl* Button) {
        Nudge = 6 - Nudge;
        headless::Click(Design->Panel3->GetHandle(), {Button->GetLeft() + 8 + Nudge, Button->GetTop() + 8});
        headless::Pump();
    }
    int Nudge = 0;
    // A press on the main part of a colour button that holds Colour.
    void PressColour(TColorButton* Button, TColor Colour) {
        Button->SetSelected(Colour);
        headless::Click(Button->GetHandle(), {4, 4});
        headless::Pump();
    }
    // Keys typed into a box of the strip; what the box then holds.
    WideString TypeInto(TWinControl* Box, std::u16string_view Keys) {
        Box->SetFocus();
        headless::Pump();
        headless::TypeText(Keys);
        headless::Pump();
        return Box->GetText();
    }
    // A rich text cell at R, C opened in the grid's editor.
    TInplaceRichEdit* OpenRichCell(Integer R, Integer C) {
        TCellInfo* cell = Grid->Cells(R, C);
        cell->SetCellType(ctRichEdit);
        TMemoryStream s;
        s.WriteBuffer(kRich, Integer(sizeof kRich - 1));
        cell->LoadRichTextFromStream(&s);
        Focus(R, C);
        Key(VK_F2);
        return Grid->GetRichEdit();
    }
    TFontStyles StyleOf(Integer R, Integer C) { return Grid->Cells(R, C)->GetFont()->GetStyle(); }
};

// --- Styles, alignment, font and size on a block ---------------------------------------------------------------

TEST_F(FormatStrip, AStyleButtonTurnsItsMemberOnAndOffOverABlockAndKeepsEachCellsOtherMembers) {
    struct TCase {
        const char* Name;
        TSpeedButton* TfrmDesign::*Button;
        TFontStyle Member, Other;
    };
    const TCase cases[] = {
        {"bold", &TfrmDesign::btnBold, fsBold, fsItalic},
        {"italic", &TfrmDesign::btnItalic, fsItalic, fsUnderline},
        {"underline", &TfrmDesign::btnUnderLine, fsUnderline, fsBold},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Name);
        Grid->Cells(2, 2)->GetFont()->SetStyle(TFontStyles{t.Other});
        Grid->Cells(3, 3)->GetFont()->SetStyle(TFontStyles{t.Other});
        SelectBlock(1, 1, 3, 3);
        Press(Design->*t.Button);
        for (Integer r = 1; r <= 3; ++r)
            for (Integer c = 1; c <= 3; ++c) {
                EXPECT_TRUE(StyleOf(r, c).Contains(t.Member)) << r << "," << c;
                EXPECT_EQ(StyleOf(r, c).Contains(t.Other), (r == 2 && c == 2) || (r == 3 && c == 3)) << r << "," << c;
            }
        EXPECT_FALSE(StyleOf(4, 1).Contains(t.Member));
        Press(Design->*t.Button);   // up again: off everywhere, the other member stays
        for (Integer r = 1; r <= 3; ++r)
            for (Integer c = 1; c <= 3; ++c) EXPECT_FALSE(StyleOf(r, c).Contains(t.Member)) << r << "," << c;
        EXPECT_TRUE(StyleOf(2, 2).Contains(t.Other));
        EXPECT_TRUE(StyleOf(3, 3).Contains(t.Other));
        Grid->Cells(2, 2)->GetFont()->SetStyle(TFontStyles{});
        Grid->Cells(3, 3)->GetFont()->SetStyle(TFontStyles{});
    }
    EXPECT_TRUE(Design->GetModified());
}

TEST_F(FormatStrip, TheAlignmentButtonsSetTheirOwnAlignmentOnTheBlock) {
    struct TCase {
        TSpeedButton* TfrmDesign::*Button;
        TAlignment Alignment;
    };
    const TCase cases[] = {
        {&TfrmDesign::btnCenter, taCenter},
        {&TfrmDesign::btnRightJustify, taRightJustify},
        {&TfrmDesign::btnLeftJustify, taLeftJustify},
    };
    for (const TCase& t : cases) {
        SelectBlock(5, 0, 6, 2);
        Press(Design->*t.Button);
        for (Integer r = 5; r <= 6; ++r)
            for (Integer c = 0; c <= 2; ++c) EXPECT_EQ(Grid->Cells(r, c)->GetHorAlignment(), t.Alignment) << int(t.Alignment);
    }
}

TEST_F(FormatStrip, TheFontBoxListsTheSystemsFacesAndAChosenFaceGoesToTheBlock) {
    TStrings* faces = Design->edtFont->GetItems();
    ASSERT_GT(faces->GetCount(), 1);
    EXPECT_GE(faces->IndexOf(u"Arial"), 0);
    EXPECT_GE(faces->IndexOf(Grid->GetFont()->GetName()), 0);
    Focus(0, 0);
    EXPECT_EQ(Design->edtFont->GetText(), Grid->GetFont()->GetName());

    SelectBlock(1, 1, 2, 2);
    Design->edtFont->SetFocus();
    headless::Pump();
    // The list is walked with the keyboard down to Arial; each step is a choice.
    Design->edtFont->SetItemIndex(faces->IndexOf(u"Arial") - 1);
    Key(VK_DOWN);
    ASSERT_EQ(Design->edtFont->GetText(), u"Arial");
    for (Integer r = 1; r <= 2; ++r)
        for (Integer c = 1; c <= 2; ++c) EXPECT_EQ(Grid->Cells(r, c)->GetFont()->GetName(), u"Arial");
    EXPECT_NE(Grid->Cells(3, 1)->GetFont()->GetName(), u"Arial");
    EXPECT_TRUE(Design->GetModified());
}

TEST_F(FormatStrip, TheSizeBoxRefusesLettersAndAPastedTextThatIsNoNumberFallsBackToTheCurrentCellsSize) {
    Grid->Cells(1, 1)->GetFont()->SetSize(11);
    SelectBlock(1, 1, 2, 2);
    // Typed: letters never reach the box.
    EXPECT_EQ(TypeInto(Design->cbbFontSize, u"a1b4"), u"14");
    for (Integer r = 1; r <= 2; ++r)
        for (Integer c = 1; c <= 2; ++c) EXPECT_EQ(Grid->Cells(r, c)->GetFont()->GetSize(), 14);

    struct TCase {
        const char16_t* Pasted;
        int Current, Expected;   // the current cell's size before, every block cell's after
    };
    const TCase cases[] = {{u"20", 14, 20}, {u"abc", 9, 9}, {u"  ", 9, 13}, {u"1x", 12, 12}};
    for (const TCase& t : cases) {
        SCOPED_TRACE(WideToUtf8(t.Pasted));
        for (Integer r = 1; r <= 2; ++r)
            for (Integer c = 1; c <= 2; ++c) Grid->Cells(r, c)->GetFont()->SetSize(13);
        Grid->Cells(1, 1)->GetFont()->SetSize(t.Current);
        Design->cbbFontSize->SetText(t.Pasted);
        Design->cbbFontSizeChange(Design->cbbFontSize);
        EXPECT_EQ(Grid->Cells(1, 1)->GetFont()->GetSize(), t.Pasted == std::u16string_view(u"  ") ? t.Current : t.Expected);
        EXPECT_EQ(Grid->Cells(2, 2)->GetFont()->GetSize(), t.Expected);
    }
}

// The box takes the sizes the font dialog takes, 1 to 1638 points; another is refused as the
// format dialog's size box refuses it, with the range in a message, and the box shows the size
// in force again.
TEST_F(FormatStrip, TheSizeBoxTakesTheFontDialogsSizesAndRefusesOthersWithAMessage) {
    struct TCase {
        const char16_t* Text;
        bool Taken;
    };
    const TCase cases[] = {{u"1", true}, {u"1638", true}, {u"1016", true}, {u"0", false}, {u"1639", false},
                           {u"99999", false}};
    SelectBlock(1, 1, 2, 2);
    for (const TCase& t : cases) {
        SCOPED_TRACE(WideToUtf8(t.Text));
        MessageBoxResponder().Clear();
        for (Integer r = 1; r <= 2; ++r)
            for (Integer c = 1; c <= 2; ++c) Grid->Cells(r, c)->GetFont()->SetSize(13);
        Design->cbbFontSize->SetText(t.Text);
        Design->cbbFontSizeChange(Design->cbbFontSize);
        const int expected = t.Taken ? StrToInt(t.Text) : 13;
        EXPECT_EQ(Grid->Cells(1, 1)->GetFont()->GetSize(), expected);
        EXPECT_EQ(Grid->Cells(2, 2)->GetFont()->GetSize(), expected);
        EXPECT_EQ(Design->cbbFontSize->GetText(), IntToStr(t.Taken ? StrToInt(t.Text) : 13));
        ASSERT_EQ(MessageBoxResponder().Shown().size(), t.Taken ? 0u : 1u);
        if (!t.Taken) {
            EXPECT_NE(MessageBoxResponder().Shown()[0].Text.find(u"1638"), WideString::npos);
            EXPECT_EQ(MessageBoxResponder().Shown()[0].Caption, SErrorCaption());
        }
    }
    // Typed digit by digit, each size is applied while it is one; the digit that leaves the
    // range is refused.
    MessageBoxResponder().Clear();
    Design->cbbFontSize->SetText(u"");
    EXPECT_EQ(TypeInto(Design->cbbFontSize, u"2000"), u"200");
    EXPECT_EQ(Grid->Cells(2, 2)->GetFont()->GetSize(), 200);
    EXPECT_EQ(MessageBoxResponder().Shown().size(), 1u);
}

// Ctrl+A in the size box selects its whole text, so that the next digits replace it.
TEST_F(FormatStrip, CtrlASelectsTheSizeBoxAndTypingReplacesIt) {
    Focus(1, 1);
    EXPECT_EQ(TypeInto(Design->cbbFontSize, u"14"), u"14");
    headless::PressKey('A', headless::kmCtrl);
    headless::Pump();
    EXPECT_EQ(Design->cbbFontSize->GetSelStart(), 0);
    EXPECT_EQ(Design->cbbFontSize->GetSelLength(), 2);
    EXPECT_EQ(Design->cbbFontSize->GetText(), u"14");
    headless::TypeText(u"16");
    headless::Pump();
    EXPECT_EQ(Design->cbbFontSize->GetText(), u"16");
    EXPECT_EQ(Grid->Cells(1, 1)->GetFont()->GetSize(), 16);
}

// --- Colours ----------------------------------------------------------------------------------------------------------

TEST_F(FormatStrip, TheColourButtonsColourTheBlockAndGiveTheGridTheFocusBack) {
    SelectBlock(2, 1, 3, 4);
    PressColour(Design->btnBackColor, clYellow);
    PressColour(Design->btnFontColor, clRed);
    for (Integer r = 2; r <= 3; ++r)
        for (Integer c = 1; c <= 4; ++c) {
            EXPECT_EQ(Grid->Cells(r, c)->GetBackColor(), clYellow) << r << "," << c;
            EXPECT_EQ(Grid->Cells(r, c)->GetFont()->GetColor(), clRed) << r << "," << c;
        }
    EXPECT_NE(Grid->Cells(4, 1)->GetBackColor(), clYellow);
    EXPECT_EQ(GetFocus(), Grid->GetHandle());
    EXPECT_TRUE(Design->GetModified());
}

// --- Row height and column width ----------------------------------------------------------------------------------

TEST_F(FormatStrip, TheSizeBoxesTakeWhatTheUnitAllowsAndApplyItOnEnterToTheBlock) {
    struct TCase {
        TUnitType Unit;
        const char16_t* Typed;
        const char16_t* Kept;   // what the box holds after the key filter
        bool Converts;          // else each column keeps its width
    };
    const TCase cases[] = {
        {utMillimeter, u"12.3456", u"12.345", true},
        {utMillimeter, u"1.2.5", u"1.25", true},   // a second point never reaches the box
        {utMillimeter, u"1..5", u"1.5", true},
        {utMillimeter, u".5.", u".5", true},
        {utMillimeter, u"+2.5-", u"+2.5", true},
        {utMillimeter, u"+", u"+", false},
        {utInch, u"0.75", u"0.75", true},
        {utInch, u"1.2.3.4", u"1.234", true},
        {utPixel, u"8.0", u"80", true},
        {utPixel, u"-90", u"90", true},
        {utPixel, u"+1e2", u"12", true},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(WideToUtf8(t.Typed));
        Grid->SetFocus();   // leaving the box applies it: done before the widths are set
        headless::Pump();
        Grid->SetUnitType(t.Unit);
        Grid->SetColWidth(2, 64);
        Grid->SetColWidth(3, 70);
        SelectBlock(1, 2, 2, 3);
        Design->edtColWidth->SetText(u"");
        EXPECT_EQ(TypeInto(Design->edtColWidth, t.Typed), t.Kept);
        Key(VK_RETURN);
        if (!t.Converts) {
            EXPECT_EQ(Grid->GetColWidth(2), 64);
            EXPECT_EQ(Grid->GetColWidth(3), 70);
            continue;
        }
        // The same value through the grid itself, on a column outside the block.
        if (t.Unit == utPixel) Grid->SetColWidth(5, StrToInt(t.Kept));
        else Grid->SetPhyColWidth(5, StrToFloat(t.Kept));
        for (Integer c = 2; c <= 3; ++c) EXPECT_EQ(Grid->GetColWidth(c), Grid->GetColWidth(5)) << c;
    }
    Grid->SetUnitType(utPixel);
    SelectBlock(1, 2, 3, 2);
    EXPECT_EQ(TypeInto(Design->edtRowHeight, u"33"), u"33");
    Key(VK_RETURN);
    for (Integer r = 1; r <= 3; ++r) EXPECT_EQ(Grid->GetRowHeight(r), 33) << r;

    // The row box in millimetres: one point too.
    Grid->SetUnitType(utMillimeter);
    Design->edtRowHeight->SetText(u"");
    EXPECT_EQ(TypeInto(Design->edtRowHeight, u"4..5.0"), u"4.50");
}

TEST_F(FormatStrip, AnEmptySizeBoxChangesNothingAndMarksNothing) {
    Focus(2, 2);
    const Integer width = Grid->GetColWidth(2), height = Grid->GetRowHeight(2);
    ASSERT_FALSE(Design->GetModified());
    for (TRyxFlatEdit* box : {Design->edtColWidth, Design->edtRowHeight}) {
        box->SetText(u"   ");
        box->SetFocus();
        headless::Pump();
        Grid->SetFocus();   // leaving the box applies it
        headless::Pump();
    }
    EXPECT_EQ(Grid->GetColWidth(2), width);
    EXPECT_EQ(Grid->GetRowHeight(2), height);
    EXPECT_FALSE(Design->GetModified());
}

// Passing through the size boxes, selecting or copying their text, changes nothing, and Cancel then
// asks nothing; what is typed into one is applied and marks the design.
TEST_F(FormatStrip, PassingThroughTheSizeBoxesMarksNothing) {
    Focus(2, 2);
    const Integer width = Grid->GetColWidth(2), height = Grid->GetRowHeight(2);
    ASSERT_FALSE(Design->GetModified());
    const char* names[] = {"font size", "column width", "row height"};
    int i = 0;
    for (TWinControl* box : std::initializer_list<TWinControl*>{Design->cbbFontSize, Design->edtColWidth,
                                                               Design->edtRowHeight}) {
        SCOPED_TRACE(names[i++]);
        box->SetFocus();
        headless::Pump();
        for (const char key : {'A', 'C'}) {
            headless::PressKey(key, headless::kmCtrl);
            headless::Pump();
        }
        Grid->SetFocus();   // leaving a size box applies what was typed into it
        headless::Pump();
        EXPECT_FALSE(Design->GetModified());
    }
    EXPECT_EQ(Grid->GetColWidth(2), width);
    EXPECT_EQ(Grid->GetRowHeight(2), height);
    EXPECT_EQ(TypeInto(Design->edtRowHeight, u"33"), u"33");
    Grid->SetFocus();
    headless::Pump();
    EXPECT_EQ(Grid->GetRowHeight(2), 33);
    EXPECT_TRUE(Design->GetModified());
}

// --- The rich editor ------------------------------------------------------------------------------------------------

TEST_F(FormatStrip, WithARichCellOpenTheStripFormatsTheSelectionAndTheFillStaysInTheText) {
    TInplaceRichEdit* e = OpenRichCell(3, 2);
    ASSERT_NE(e, nullptr);
    TRyxTextAttributes* a = e->GetSelAttributes();
    e->SetSelection(0, 5, false);   // "plain"
    headless::Pump();
    Press(Design->btnBold);
    ASSERT_EQ(Grid->GetRichEdit(), e) << "the editor stays open";
    EXPECT_TRUE(a->GetStyle().Contains(fsBold));
    e->SetSelection(14, 18, false);   // "tail"
    EXPECT_FALSE(a->GetStyle().Contains(fsBold));

    e->SetSelection(6, 9, false);   // the first "RED"
    PressColour(Design->btnFontColor, clBlue);
    PressColour(Design->btnBackColor, clYellow);
    EXPECT_EQ(a->GetColor(), clBlue);
    EXPECT_EQ(a->GetBackColor(), clYellow);
    e->SetSelection(10, 13, false);   // the second keeps its red and no fill
    EXPECT_EQ(a->GetColor(), TColor(0x0000FF));
    EXPECT_NE(a->GetBackColor(), clYellow);

    e->SetSelection(0, 5, false);
    Press(Design->btnCenter);
    EXPECT_EQ(e->GetParagraph()->GetAlignment(), paCenter);

    // The cell takes the font's colour and style; the fill only the selected text had.
    TCellInfo* cell = Grid->Cells(3, 2);
    EXPECT_EQ(cell->GetFont()->GetColor(), clBlue);
    EXPECT_TRUE(cell->GetFont()->GetStyle().Contains(fsBold));
    EXPECT_NE(cell->GetBackColor(), clYellow);
    EXPECT_EQ(cell->GetHorAlignment(), taCenter);
}

TEST_F(FormatStrip, AColourPickedFromThePaletteColoursTheRichSelection) {
    TInplaceRichEdit* e = OpenRichCell(3, 2);
    ASSERT_NE(e, nullptr);
    e->SetSelection(0, 5, false);
    headless::Pump();
    TColorButton* b = Design->btnFontColor;
    headless::Click(b->GetHandle(), {b->GetWidth() - 3, 10});   // the drop-down part
    headless::Pump();
    ASSERT_TRUE(b->GetListVisible());
    TSpeedButton* swatch = b->GetColorForm()->SpeedButtons[13];
    headless::Click(b->GetColorForm()->Panel1->GetHandle(), {swatch->GetLeft() + 5, swatch->GetTop() + 5});
    headless::Pump();
    const TColor chosen = TfrmColor::PaletteColors()[13];
    ASSERT_EQ(b->GetSelected(), chosen);
    ASSERT_EQ(Grid->GetRichEdit(), e) << "the editor stays open";
    e->SetSelection(0, 5, false);
    EXPECT_EQ(e->GetSelAttributes()->GetColor(), chosen);
    e->SetSelection(15, 16, false);
    EXPECT_NE(e->GetSelAttributes()->GetColor(), chosen);
}

TEST_F(FormatStrip, AFillChosenAfterTheRichEditorClosedGoesToTheCell) {
    // The palette's drop-down takes the editor's selection; the editor closes before a colour
    // is chosen (Esc): the colour is the cell's then, not a closed editor's.
    ASSERT_NE(OpenRichCell(3, 2), nullptr);
    Design->OnInitData(Design->btnBackColor);
    Key(VK_ESCAPE);
    ASSERT_EQ(Grid->GetRichEdit(), nullptr);
    Design->btnBackColor->SetSelected(clAqua);
    Design->SetBackColorChange(Design->btnBackColor);
    EXPECT_EQ(Grid->Cells(3, 2)->GetBackColor(), clAqua);
}

TEST_F(FormatStrip, TheStripFollowsTheCaretInARichCell) {
    TInplaceRichEdit* e = OpenRichCell(3, 2);
    ASSERT_NE(e, nullptr);
    e->SetSelection(0, 5, false);
    e->GetSelAttributes()->SetStyle(TFontStyles{fsItalic});
    e->GetSelAttributes()->SetSize(16);
    e->SetSelection(1, 3, false);
    headless::Pump();
    EXPECT_TRUE(Design->btnItalic->GetDown());
    EXPECT_EQ(Design->cbbFontSize->GetText(), u"16");
    e->SetSelection(15, 16, false);
    headless::Pump();
    EXPECT_FALSE(Design->btnItalic->GetDown());
    EXPECT_EQ(Design->cbbFontSize->GetText(), u"10");
    EXPECT_EQ(Design->edtFont->GetText(), u"Tahoma");
}

// --- The strip following the current cell ---------------------------------------------------------------------------

TEST_F(FormatStrip, MovingToACellShowsItsFontSizeStylesAndAlignment) {
    struct TCase {
        Integer Row, Col;
        const char16_t* Face;
        int Size;
        TFontStyles Style;
        TAlignment Alignment;
    };
    const TCase cases[] = {
        {1, 1, u"Arial", 12, TFontStyles{fsBold}, taCenter},
        {2, 3, u"宋体", 9, TFontStyles{fsItalic, fsUnderline}, taRightJustify},
        {4, 0, u"Courier New", 20, TFontStyles{}, taLeftJustify},
    };
    for (const TCase& t : cases) {
        TCellInfo* c = Grid->Cells(t.Row, t.Col);
        c->GetFont()->SetName(t.Face);
        c->GetFont()->SetSize(t.Size);
        c->GetFont()->SetStyle(t.Style);
        c->SetHorAlignment(t.Alignment);
    }
    for (const TCase& t : cases) {
        SCOPED_TRACE(WideToUtf8(t.Face));
        Focus(t.Row, t.Col);
        EXPECT_EQ(Design->edtFont->GetText(), t.Face);
        EXPECT_EQ(Design->cbbFontSize->GetText(), IntToStr(t.Size));
        EXPECT_EQ(Design->btnBold->GetDown(), t.Style.Contains(fsBold));
        EXPECT_EQ(Design->btnItalic->GetDown(), t.Style.Contains(fsItalic));
        EXPECT_EQ(Design->btnUnderLine->GetDown(), t.Style.Contains(fsUnderline));
        EXPECT_EQ(Design->btnLeftJustify->GetDown(), t.Alignment == taLeftJustify);
        EXPECT_EQ(Design->btnCenter->GetDown(), t.Alignment == taCenter);
        EXPECT_EQ(Design->btnRightJustify->GetDown(), t.Alignment == taRightJustify);
    }
    // Showing a cell is no change.
    EXPECT_FALSE(Design->GetModified());
    EXPECT_EQ(Grid->Cells(1, 1)->GetFont()->GetName(), u"Arial");
}

// --- The pop-up menu --------------------------------------------------------------------------------------------------

void ExpectSameItems(TMenuItem* Edit, TMenuItem* Popup, const std::string& Path) {
    ASSERT_EQ(Popup->GetCount(), Edit->GetCount()) << Path;
    for (int i = 0; i < Edit->GetCount(); ++i) {
        TMenuItem* e = Edit->GetItem(i);
        TMenuItem* p = Popup->GetItem(i);
        const std::string at = Path + "/" + WideToUtf8(e->GetCaption());
        EXPECT_NE(p, e) << at;
        EXPECT_EQ(p->GetCaption(), e->GetCaption()) << at;
        EXPECT_EQ(p->GetShortCut(), e->GetShortCut()) << at;
        EXPECT_EQ(p->GetEnabled(), e->GetEnabled()) << at;
        EXPECT_EQ(p->GetVisible(), e->GetVisible()) << at;
        EXPECT_EQ(p->GetHint(), e->GetHint()) << at;
        EXPECT_EQ(p->GetImageIndex(), e->GetImageIndex()) << at;
        EXPECT_EQ(bool(p->OnClick), bool(e->OnClick)) << at;
        ExpectSameItems(e, p, at);
    }
}

// The mouse resting on a command button shows the button's hint, as the designer wrote it.
TEST_F(FormatStrip, TheCommandButtonsShowTheirHints) {
    SetManualClock(true);
    const std::pair<TToolButton*, WideString> buttons[] = {
        {Design->btnSave, SSaveHint()}, {Design->btnMerge, SMergeHint()}, {Design->btnPrint, SPreviewHint()}};
    for (const auto& [button, hint] : buttons) {
        SCOPED_TRACE(WideToUtf8(hint));
        const TRect r = button->GetBoundsRect();
        headless::MouseMove(Design->ToolBar2->GetHandle(), {r.Left + r.Width() / 2, r.Top + r.Height() / 2});
        headless::Pump();
        AdvanceClock(600);
        headless::Pump();
        ASSERT_NE(Design->ToolBar2->GetShownHint(), nullptr) << "no hint shows";
        EXPECT_EQ(Design->ToolBar2->GetShownHint()->GetText(), hint);
    }
    headless::MouseMove(Design->ToolBar2->GetHandle(), {-20, -20});
    headless::Pump();
    SetManualClock(false);
}

TEST_F(FormatStrip, TheGridsPopupMenuIsTheEditMenu) {
    ASSERT_EQ(Grid->GetPopupMenu(), Design->GridPopupMenu);
    ExpectSameItems(Design->menEdit, Design->GridPopupMenu->GetItems(), "");
    EXPECT_EQ(Design->GridPopupMenu->GetImages(), Design->MainMenu1->GetImages());
    // An item of the pop-up does what its Edit menu item does: merge the block.
    SelectBlock(1, 1, 2, 2);
    TMenuItem* merge = Design->GridPopupMenu->GetItems()->GetItem(Design->menMerge->GetMenuIndex());
    merge->Click();
    headless::Pump();
    EXPECT_EQ(Grid->Cells(1, 1)->GetRows(), 2);
    EXPECT_EQ(Grid->Cells(1, 1)->GetCols(), 2);
}

// A right click shows the grid's pop-up once. Its own rule stays: the click moves the current
// cell there, and over a block it keeps the block.
TEST_F(FormatStrip, ARightClickShowsThePopUpOnceAndKeepsTheGridsOwnRule) {
    TPopupMenu* menu = Design->GridPopupMenu;
    auto rightClick = [&](Integer R, Integer C) {
        const TRect r = Grid->CellRect(R, C);
        headless::Click(Grid->GetHandle(), {r.Left + 4, r.Top + 4}, imbRight);
        headless::Pump();
    };
    Focus(1, 1);
    const int before = menu->GetPopupCount();
    rightClick(4, 3);
    EXPECT_EQ(menu->GetPopupCount(), before + 1);
    EXPECT_EQ(std::make_pair(Grid->GetRow(), Grid->GetCol()), std::make_pair(Integer(4), Integer(3)));
    SelectBlock(1, 1, 2, 2);
    rightClick(2, 2);
    EXPECT_EQ(menu->GetPopupCount(), before + 2);
    const TCellArea kept = Grid->GetSelectionArea();
    EXPECT_EQ(std::make_tuple(kept.Row1, kept.Col1, kept.Row2, kept.Col2), std::make_tuple(1, 1, 2, 2));
    EXPECT_EQ(std::make_pair(Grid->GetRow(), Grid->GetCol()), std::make_pair(Integer(1), Integer(1)));
}

}  // namespace
