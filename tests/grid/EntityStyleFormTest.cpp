// The cell and column format dialog: loading a cell or a column into its pages, writing the
// pages back into the cell, the selection block or the selected columns, the number
// samples, the exclusive text controls, the pattern colours, the frame page's samples and
// the font page; bad texts stop OK before anything is written.
#include <algorithm>
#include <typeinfo>
#include <vector>
#include <filesystem>

#include "cells/RyxConsts.h"
#include "controls/RyxDialogs.h"
#include "grid/EntityStyleForm.h"
#include "grid/GridFixture.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Restore.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/user/Paint.h"
#include "platform/user/User.h"
#include "platform/vcl/Containers.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/ListBox.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/UpDown.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// A colour dialog that answers without a window: the colour to choose, or a cancel.
class TAnsweringColorDialog : public TRyxColorDialog {
public:
    using TRyxColorDialog::TRyxColorDialog;
    // Counts each request, even a cancelled one, so a test can tell that the dialog was really
    // asked. Without an Answer it returns false and leaves the colour as it was, as a cancelled
    // dialog does.
    bool Execute() override {
        ++Calls;
        if (!Answer) return false;
        SetColor(*Answer);
        return true;
    }
    // Empty means cancel; otherwise the colour that the next Execute chooses. It stays set until a
    // test changes it.
    std::optional<TColor> Answer;
    int Calls = 0;
};

class EntityStyleTest : public GridTest {
protected:
    // The grid is sized to 30 x 6, the bounds that the tests scanning for untouched cells rely on.
    // The dialog has no owner, so TearDown must delete it.
    void SetUp() override {
        GridTest::SetUp();
        Grid->SetRows(30);
        Grid->SetCols(6);
        Dialog = new TfrmEntityStyle(nullptr);
    }
    void TearDown() override {
        // The responder outlives a single test, while its lambdas capture the fixture or locals of
        // a test body. It is cleared before the dialog goes, so no later modal form can call into
        // a finished test.
        TCustomForm::ModalResponder() = nullptr;
        delete Dialog;
        GridTest::TearDown();
    }
    // Runs the OK handler directly, without showing the dialog. The texts are checked and the
    // values written just as on a click, and the modal result can be read afterwards.
    void Ok() { Dialog->btnOKClick(Dialog->btnOK); }
    // The palette buttons are searched first, then the custom button. The result is nullptr when
    // none is down.
    TSpeedButton* DownButton() {
        for (TSpeedButton* b : Dialog->ColorButtons)
            if (b->GetDown()) return b;
        return Dialog->btnCustom->GetDown() ? Dialog->btnCustom : nullptr;
    }
    TfrmEntityStyle* Dialog = nullptr;
};

TEST_F(EntityStyleTest, ARowOfMinusOneLoadsNothingAndOkTouchesNoCell) {
    Dialog->SetCell(-1, 2, Grid);
    EXPECT_EQ(Dialog->GetCaption(), SCellStyleCaption());
    EXPECT_EQ(Dialog->lstClass->GetItemIndex(), 0);
    EXPECT_EQ(Dialog->lstCellType->GetItemIndex(), 0);
    EXPECT_TRUE(Dialog->chkPrintable->GetChecked());
    // With no cell to load, the last palette button is the one pressed.
    EXPECT_EQ(DownButton(), Dialog->ColorButtons.back());
    EXPECT_EQ(Dialog->PageControl1->GetActivePage(), Dialog->CellValueTypeSheet);
    Ok();
    EXPECT_EQ(Dialog->GetModalResult(), mrOk);
    // OK still closes with mrOk, so only this scan of the whole grid shows that it wrote nothing;
    // Peek gives nullptr where no cell exists.
    for (Integer r = 0; r < 30; ++r)
        for (Integer c = 0; c < 6; ++c) EXPECT_EQ(Peek(r, c), nullptr);
}

TEST_F(EntityStyleTest, LoadingACellThatDoesNotExistCreatesNone) {
    // Only the column has the type. The dialog must show it for a cell that does not exist yet,
    // and must read it without bringing that cell into being.
    Column(3)->SetValueType(vtFloat);
    Dialog->SetCell(4, 3, Grid);
    EXPECT_EQ(Peek(4, 3), nullptr);
    EXPECT_EQ(Dialog->lstClass->GetItemIndex(), 5);   // the column's default
    Ok();
    // OK is the step that creates the cell; the type taken from the column is then stored in the
    // cell itself.
    ASSERT_NE(Peek(4, 3), nullptr);
    EXPECT_EQ(Peek(4, 3)->GetValueType(), vtFloat);
}

TEST_F(EntityStyleTest, ValueTypesLoadAsTheirClassAndTypesWithoutOneAreNotWritten) {
    struct TCase {
        TValueType Type;
        int Class;
        TValueType Written;
    };
    // The first eight types sit in the class list in this order. vtPercent and vtChineseDate have
    // no entry, so they load as -1, and OK must then keep the cell's type rather than write some
    // class in its place.
    const TCase cases[] = {
        {vtString, 0, vtString},     {vtCurrency, 1, vtCurrency}, {vtInteger, 2, vtInteger},
        {vtWord, 3, vtWord},         {vtNegInt, 4, vtNegInt},     {vtFloat, 5, vtFloat},
        {vtPosFloat, 6, vtPosFloat}, {vtNegFloat, 7, vtNegFloat}, {vtPercent, -1, vtPercent},
        {vtChineseDate, -1, vtChineseDate},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Type));
        Cell(1, 1)->SetValueType(c.Type);
        // A new dialog for each case keeps the choices of the previous type out of this one.
        TfrmEntityStyle d(nullptr);
        d.SetCell(1, 1, Grid);
        EXPECT_EQ(d.lstClass->GetItemIndex(), c.Class);
        d.btnOKClick(nullptr);
        EXPECT_EQ(Cell(1, 1)->GetValueType(), c.Written);
    }
}

TEST_F(EntityStyleTest, TheMemoTypeLoadsWithoutATypeAndStays) {
    Cell(2, 2)->SetCellType(ctMemo);
    Dialog->SetCell(2, 2, Grid);
    // No selected entry stands for a type that the list does not offer, so OK leaves the cell type
    // alone.
    EXPECT_EQ(Dialog->lstCellType->GetItemIndex(), -1);
    Ok();
    EXPECT_EQ(Cell(2, 2)->GetCellType(), ctMemo);
}

TEST_F(EntityStyleTest, ABlockOfThreeRowsByTwoColumnsIsWrittenWholeAndTheDialogsCellOnlyInside) {
    // The dialog is loaded from (0, 0), which lies outside the block. Its alignment is set to a
    // known value, so that a stray write of taCenter would show.
    Cell(0, 0)->SetAlignment(taLeftJustify);
    // Both corners are included: rows 2 to 4 and columns 1 to 2, six cells that do not exist
    // beforehand and that OK has to create.
    Grid->SelectCells(2, 1, 4, 2);
    Dialog->SetCell(0, 0, Grid);
    Dialog->cbbTextHorzAlign->SetItemIndex(taCenter);
    Dialog->chkReadOnly->SetChecked(true);
    // The enum value serves as the list index here, so the entries of lstCellType must keep the
    // order of the cell types.
    Dialog->lstCellType->SetItemIndex(ctCheckBox);
    Ok();
    for (Integer r = 2; r <= 4; ++r)
        for (Integer c = 1; c <= 2; ++c) {
            ASSERT_NE(Peek(r, c), nullptr);
            EXPECT_EQ(Peek(r, c)->GetAlignment(), taCenter);
            EXPECT_TRUE(Peek(r, c)->GetReadOnly());
            EXPECT_EQ(Peek(r, c)->GetCellType(), ctCheckBox);
        }
    // When there is a block it is the only target; the cell the dialog was opened on gets nothing
    // unless it lies inside.
    EXPECT_EQ(Peek(0, 0)->GetAlignment(), taLeftJustify);
    EXPECT_FALSE(Peek(0, 0)->GetReadOnly());
    EXPECT_EQ(Peek(5, 1), nullptr);
}

TEST_F(EntityStyleTest, ColumnModeWritesTheColumnsOfTheBlockAndNoCell) {
    // In column mode only the block's column range counts: columns 2 to 4 are written, and rows 10
    // to 20 have no effect.
    Grid->SelectCells(10, 2, 20, 4);
    Dialog->SetColumn(Column(2), Grid);
    EXPECT_EQ(Dialog->GetCaption(), SColumnStyleCaption());
    // The frame controls are disabled because frames are written to cells and not to columns.
    EXPECT_FALSE(Dialog->imgFrame->GetEnabled());
    EXPECT_FALSE(Dialog->btnAllFrame->GetEnabled());
    Dialog->lstClass->SetItemIndex(6);
    // The handler is called by hand, as a user's click would call it, so that the options match
    // the class just set by index.
    Dialog->lstClassClick(nullptr);
    Dialog->udDigits->SetPosition(4);
    Dialog->cbbTextVertAlign->SetItemIndex(vtaBottom);
    Dialog->edtFontSize->SetText(u"30");
    Ok();
    for (Integer c = 0; c < 6; ++c) {
        const bool in = c >= 2 && c <= 4;
        // Comparing with `in` checks both directions at once: columns 2 to 4 must have the value,
        // and columns 0, 1 and 5 must not.
        EXPECT_EQ(Column(c)->GetValueType() == vtPosFloat, in) << c;
        EXPECT_EQ(Column(c)->GetDigits() == 4, in) << c;
        EXPECT_EQ(Column(c)->GetVerAlignment() == vtaBottom, in) << c;
    }
    for (Integer r = 0; r < 30; ++r)
        for (Integer c = 0; c < 6; ++c) EXPECT_EQ(Peek(r, c), nullptr);
    // Columns carry no font: the size went into the dialog's own.
    EXPECT_EQ(Dialog->GetFont()->GetSize(), 30);
}

TEST_F(EntityStyleTest, CurrencyLeavesTheNumberOptionsAsTheyWere) {
    TCellInfo* c = Cell(3, 3);
    // These three settings are stored in the cell beforehand and must survive the change to
    // currency.
    c->SetDigits(5);
    c->SetThousandSeparators(true);
    c->SetTrimZero(true);
    Dialog->SetCell(3, 3, Grid);
    Dialog->lstClass->SetItemIndex(1);
    Dialog->lstClassClick(nullptr);
    // Currency has no number options, so their notebook is hidden and a picture shows instead.
    EXPECT_FALSE(Dialog->nbkClass->GetVisible());
    EXPECT_TRUE(Dialog->imgCurrency->GetVisible());
    // The hidden controls are given values that differ from the cell's, 1 digit against 5 and no
    // separators against some. If OK read them, the checks below would fail.
    Dialog->udDigits->SetPosition(1);
    Dialog->chkFloatThousand->SetChecked(false);
    Ok();
    EXPECT_EQ(c->GetValueType(), vtCurrency);
    EXPECT_EQ(c->GetDigits(), 5);
    EXPECT_TRUE(c->GetThousandSeparators());
    EXPECT_TRUE(c->GetTrimZero());
}

// In the shown dialog a class of whole numbers, then one of floats: the float options (the
// digits with their up-down, the separators, the trimmed zeros) show in place of the integer's.
TEST_F(EntityStyleTest, TheFloatOptionsShowWhenAFloatClassIsChosenAfterAnInteger) {
    Dialog->SetCell(0, 0, Grid);
    // The responder runs inside ShowModal, while the dialog is on screen. It has to set a modal
    // result, which is what lets ShowModal return.
    TCustomForm::ModalResponder() = [this](TCustomForm*) {
        headless::Pump();
        // Integer and float classes take turns, so the options are swapped in both directions and
        // the float page is shown a second time after being hidden.
        for (const int k : {3, 5, 2, 7}) {
            SCOPED_TRACE(k);
            Dialog->lstClass->SetItemIndex(k);
            Dialog->lstClassClick(nullptr);
            headless::Pump();
            const bool fl = k >= 5;
            EXPECT_EQ(IsWindowVisible(Dialog->chkThousandSept->GetHandle()) != 0, !fl);
            // A control on a page that was never shown may have no window yet, and asking for its
            // handle would create one. HandleAllocated is therefore tested first, and a missing
            // window counts as not visible.
            for (TWinControl* c : std::initializer_list<TWinControl*>{Dialog->edtDigits, Dialog->chkFloatThousand,
                                                                    Dialog->chkTrimZero})
                EXPECT_EQ(c->HandleAllocated() && IsWindowVisible(c->GetHandle()), fl);
        }
        Dialog->SetModalResult(mrCancel);
    };
    EXPECT_EQ(Dialog->ShowModal(), mrCancel);
}

// Each number box shares its place with its up-down: the box keeps all but the up-down's
// width, so that a margin of two or three digits shows whole.
TEST_F(EntityStyleTest, TheNumberBoxesKeepTheirWidthBesideTheirUpDowns) {
    Dialog->SetCell(0, 0, Grid);
    TCustomForm::ModalResponder() = [this](TCustomForm*) {
        headless::Pump();
        // A float class is chosen first because edtDigits and its up-down only show with the float
        // options.
        Dialog->lstClass->SetItemIndex(5);
        Dialog->lstClassClick(nullptr);
        const struct {
            TTabSheet* Page;
            TEdit* Box;
            TUpDown* Up;
            int Width;   // box and up-down together
        } pairs[] = {{Dialog->AlignSheet, Dialog->edtTextLMargin, Dialog->udTextLMargin, 48},
                     {Dialog->AlignSheet, Dialog->edtGraphBMargin, Dialog->udGraphBMargin, 48},
                     {Dialog->CellValueTypeSheet, Dialog->edtDigits, Dialog->udDigits, 60},
                     {Dialog->FrameSheet, Dialog->edtFrameWidth, Dialog->udFrameWidth, 50}};
        for (const auto& p : pairs) {
            SCOPED_TRACE(p.Width);
            // The page has to be the active one before its controls are measured, since the check
            // on the up-down asks for a visible window.
            Dialog->PageControl1->SetActivePage(p.Page);
            headless::Pump();
            ASSERT_TRUE(IsWindowVisible(p.Up->GetHandle()));
            EXPECT_EQ(p.Box->GetWidth() + p.Up->GetWidth(), p.Width);
            // The up-down begins exactly where the box ends, so the two neither overlap nor leave
            // a gap.
            EXPECT_EQ(p.Up->GetLeft(), p.Box->GetLeft() + p.Box->GetWidth());
        }
        Dialog->SetModalResult(mrCancel);
    };
    EXPECT_EQ(Dialog->ShowModal(), mrCancel);
}

TEST_F(EntityStyleTest, TheNumberSampleFollowsEveryOption) {
    struct TCase {
        int Class;
        int Digits;
        bool Thousands;
        bool Trim;
        const char16_t* Shown;
    };
    // The expected texts follow from the sample 12345.2, made negative for classes 4 and 7. Two
    // digits give 12,345.20, trimming then drops the last zero to give 12,345.2, and no digits
    // leave 12345.
    const TCase cases[] = {
        {5, 2, true, false, u"12,345.20"}, {5, 2, true, true, u"12,345.2"}, {5, 0, false, false, u"12345"},
        {5, 5, false, false, u"12345.20000"}, {7, 1, false, true, u"-12345.2"}, {4, 0, true, false, u"-12,345"},
        {2, 0, false, false, u"12345"}, {3, 0, true, false, u"12,345"},
    };
    Dialog->SetCell(0, 0, Grid);
    // The sample is written with the separators in force: with a comma point they trade places.
    for (const bool comma : {false, true}) {
        // Copies the global format settings and puts them back at the end of each pass, even when
        // a check leaves the test early; otherwise the comma point would leak into other tests.
        const TRestore<TFormatSettings> keep(FormatSettings, FormatSettings);
        if (comma) {
            DecimalSeparator = u',';
            ThousandSeparator = u'.';
        }
        for (const TCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.Class << " " << c.Digits << (comma ? " comma" : ""));
            WideString shown(c.Shown);
            // Swaps the two separators in the expected text, so 12,345.20 becomes 12.345,20 and
            // one table serves both passes.
            if (comma)
                for (WideChar& ch : shown) ch = ch == u'.' ? u',' : ch == u',' ? u'.' : ch;
            Dialog->lstClass->SetItemIndex(c.Class);
            Dialog->edtDigits->SetText(IntToStr(c.Digits));
            // Integer and float classes have their own separator box. Both are set, so a case does
            // not depend on which of them its class reads.
            Dialog->chkThousandSept->SetChecked(c.Thousands);
            Dialog->chkFloatThousand->SetChecked(c.Thousands);
            Dialog->chkTrimZero->SetChecked(c.Trim);
            // Called last, once every option is in place, so that the sample is built from the
            // complete set.
            Dialog->lstClassClick(nullptr);
            EXPECT_EQ(Dialog->lblClassExample->GetCaption(), shown);
            // Page 1 holds the float options and page 0 the integer ones; the float classes start
            // at index 5.
            EXPECT_EQ(Dialog->nbkClass->GetPageIndex(), c.Class >= 5 ? 1 : 0);
        }
    }
}

// The spin step is read as typed, with the separators in force; a text that is no number
// keeps the step the cell had.
TEST_F(EntityStyleTest, TheSpinStepIsReadWithTheSeparatorsInForce) {
    // The same text can change meaning with the settings. "2.5" is a number with a decimal point,
    // but where the point separates thousands it is no number, because one digit cannot form a
    // group; the step then stays at 3. Blanks around a number are allowed.
    const struct {
        WideChar Decimal, Thousand;
        const char16_t* Typed;
        double Step;
    } cases[] = {
        {u'.', u',', u"2.5", 2.5},  {u'.', u',', u"1,000", 1000}, {u'.', u',', u"abc", 3},
        {u',', u'.', u"2,5", 2.5},  {u',', u'.', u"1.000", 1000}, {u',', u'.', u" 1.000,5 ", 1000.5},
        {u',', u'.', u"2.5", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.Typed));
        const TRestore<TFormatSettings> keep(FormatSettings, FormatSettings);
        DecimalSeparator = c.Decimal;
        ThousandSeparator = c.Thousand;
        Cell(1, 1)->SetCellType(ctSpinEdit);
        // The starting step 3 equals none of the numbers typed, so finding it afterwards proves
        // that the text was refused.
        Cell(1, 1)->SetIncrement(3);
        // The dialog is created after the separators are switched, so that loading and reading
        // back both use the ones in force.
        TfrmEntityStyle d(nullptr);
        d.SetCell(1, 1, Grid);
        d.edtStep->SetText(c.Typed);
        d.btnOKClick(nullptr);
        EXPECT_EQ(Cell(1, 1)->GetIncrement(), c.Step);
    }
}

TEST_F(EntityStyleTest, TheThreeTextControlsExcludeEachOther) {
    TCellInfo* c = Cell(1, 2);
    // The cell holds both settings at once, a state the dialog cannot show. On loading, vertical
    // text wins over word wrap.
    c->SetWordWrap(true);
    c->SetVerticalText(true);
    Dialog->SetCell(1, 2, Grid);
    EXPECT_FALSE(Dialog->chkWordWrap->GetChecked());
    EXPECT_TRUE(Dialog->chkVerticalText->GetChecked());
    EXPECT_FALSE(Dialog->chkScaleFont->GetChecked());
    // Checking one control clears the others, so vertical text goes off without a call of its own.
    Dialog->chkScaleFont->SetChecked(true);
    EXPECT_FALSE(Dialog->chkVerticalText->GetChecked());
    Ok();
    // OK writes all three settings, so the word wrap that was dropped on loading is cleared in the
    // cell as well.
    EXPECT_FALSE(c->GetWordWrap());
    EXPECT_FALSE(c->GetVerticalText());
    EXPECT_TRUE(c->GetShrinkToFit());
}

TEST_F(EntityStyleTest, BackColoursWithoutAButtonGoToTheCustomButtonAndBackAsRgb) {
    struct TCase {
        TColor Back;
        TColor Written;
    };
    // Neither colour has a palette button. 0x123456 comes back unchanged, but clWindow is replaced
    // by its current RGB value: after OK the cell no longer follows the system colour.
    const TCase cases[] = {{0x123456, 0x123456}, {clWindow, TColor(ColorToRGB(clWindow))}};
    for (const TCase& k : cases) {
        Cell(2, 1)->SetBackColor(k.Back);
        TfrmEntityStyle d(nullptr);
        d.SetCell(2, 1, Grid);
        EXPECT_TRUE(d.btnCustom->GetDown());
        EXPECT_EQ(d.ButtonColor(d.btnCustom), TColor(ColorToRGB(k.Back)));
        d.btnOKClick(nullptr);
        EXPECT_EQ(Cell(2, 1)->GetBackColor(), k.Written);
    }
    // A colour of the palette presses its button.
    Cell(2, 1)->SetBackColor(0x993333);
    Dialog->SetCell(2, 1, Grid);
    // The lookup compares colour values, so 0x993333 presses its own button, number 6, and not the
    // custom one.
    EXPECT_EQ(DownButton(), Dialog->ColorButtons[6]);
}

TEST_F(EntityStyleTest, TheCustomColourDialogPressesAPaletteButtonOrRestoresTheLastOne) {
    auto* colors = new TAnsweringColorDialog(Dialog);
    Dialog->ColorDialog = colors;
    Dialog->SetCell(1, 1, Grid);
    Dialog->ColorButtons[3]->SetDown(true);
    // Repeats the event order of a real click. The mouse-down handler runs while the previous
    // button is still down, the last moment at which it can be noted; then the custom button goes
    // down and the click handler asks for a colour.
    auto customClick = [this] {
        Dialog->btnCustomMouseDown(Dialog->btnCustom, mbLeft, TShiftState{}, 2, 2);
        Dialog->btnCustom->SetDown(true);
        Dialog->btnCustomClick(Dialog->btnCustom);
    };
    colors->Answer = TColor(0x0099FF);   // a palette colour
    customClick();
    // A chosen colour that the palette already has presses the palette button, so the custom
    // button does not stay down.
    EXPECT_EQ(DownButton(), Dialog->ColorButtons[17]);
    colors->Answer = TColor(0x010203);   // none of the palette's
    customClick();
    EXPECT_EQ(DownButton(), Dialog->btnCustom);
    EXPECT_EQ(Dialog->ButtonColor(Dialog->btnCustom), TColor(0x010203));
    // Presses another palette button before the cancel, so that restoring it cannot be confused
    // with the custom colour of the previous step.
    Dialog->ColorButtons[20]->SetDown(true);
    colors->Answer.reset();   // cancelled
    customClick();
    // A cancel brings back the button that was down before the click.
    EXPECT_EQ(DownButton(), Dialog->ColorButtons[20]);
    // One request for each click: choosing a palette colour or cancelling does not skip the
    // dialog.
    EXPECT_EQ(colors->Calls, 3);
    Ok();
    // The restored button also counts for OK: 0xCCCC33 is the colour of button 20, not the custom
    // colour chosen earlier.
    EXPECT_EQ(Cell(1, 1)->GetBackColor(), TColor(0xCCCC33));
}

TEST_F(EntityStyleTest, BadTextsStopOkBeforeAnyCellIsWrittenAndTheDialogStaysOpen) {
    struct TCase {
        const char16_t* Size;
        const char16_t* Shown;
    };
    // The allowed sizes are 1 to 1638. 0 and 1639 are the nearest values outside, and a text that
    // is no integer gets a message of its own.
    const TCase cases[] = {{u"abc", u"“abc”不是有效的整数。"}, {u"0", u"数值必须在 1 到 1638 之间。"},
                           {u"1639", u"数值必须在 1 到 1638 之间。"}};
    for (const TCase& k : cases) {
        SCOPED_TRACE(testing::Message() << WideToUtf8(k.Size));
        // The list of shown messages is emptied for each case because the checks below count
        // exactly one.
        MessageBoxResponder().Clear();
        TfrmEntityStyle d(nullptr);
        Grid->SelectCells(1, 1, 2, 2);
        d.SetCell(1, 1, Grid);
        // A valid class and alignment are changed along with the bad size. If OK wrote page by
        // page before checking every text, these would already have created cells in the block.
        d.lstClass->SetItemIndex(5);
        d.lstClassClick(nullptr);
        d.cbbTextHorzAlign->SetItemIndex(taRightJustify);
        d.edtFontSize->SetText(k.Size);
        TCustomForm::ModalResponder() = [&d](TCustomForm*) {
            // A real click on a running dialog, not the Ok helper: only this way can the test see
            // that the refused OK leaves the modal loop going.
            headless::Click(d.btnOK->GetHandle(), TPoint{10, 10});
            headless::Pump();
            // The error was shown and the dialog waits still.
            EXPECT_EQ(d.GetModalResult(), mrNone);
            EXPECT_EQ(MessageBoxResponder().Shown().size(), 1u);
            // Escape closes the dialog that is still open, which is why ShowModal returns mrCancel
            // and not mrOk.
            headless::PressKey(VK_ESCAPE);
        };
        EXPECT_EQ(d.ShowModal(), mrCancel);
        // Counted again after closing, to show that the cancel did not check the texts a second
        // time.
        ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
        EXPECT_NE(MessageBoxResponder().Shown()[0].Text.find(k.Shown), WideString::npos);
        // The cells of the block did not exist before, so a nullptr means that not even an empty
        // record was created.
        for (Integer r = 1; r <= 2; ++r)
            for (Integer c = 1; c <= 2; ++c) EXPECT_EQ(Peek(r, c), nullptr);
    }
}

// The font page lists every family once, by name, in the order of the system's text
// comparison, each marked as an outline font.
TEST_F(EntityStyleTest, TheFontListHoldsEveryFamilyInOrder) {
    std::vector<std::u16string> names = FontFamilyNames();
    // The expected list is sorted with the same text comparison as the dialog's, since plain code
    // unit order would place some names differently. Sorting also brings equal names together,
    // which unique needs.
    std::sort(names.begin(), names.end(), [](const auto& A, const auto& B) { return AnsiCompareText(A, B) < 0; });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    TStrings* items = Dialog->lstFontName->GetItems();
    ASSERT_EQ(items->GetCount(), Integer(names.size()));
    for (Integer i = 0; i < items->GetCount(); ++i) {
        EXPECT_EQ(items->Get(i), names[size_t(i)]);
        // The object slot holds the font type as a number cast to a pointer. It must be read back
        // as an integer and never followed.
        EXPECT_EQ(reinterpret_cast<intptr_t>(items->GetObject(i)), intptr_t(TRUETYPE_FONTTYPE));
    }
}

TEST_F(EntityStyleTest, AnEmptyFontNameWritesNoName) {
    TCellInfo* c = Cell(0, 1);
    c->GetFont()->SetName(u"Arial");
    Dialog->SetCell(0, 1, Grid);
    // An empty name means no choice. The size is changed in the same step to show that only the
    // name is skipped and not the whole font page.
    Dialog->edtFontName->SetText(WideString());
    Dialog->edtFontSize->SetText(u"14");
    Ok();
    EXPECT_EQ(c->GetFont()->GetName(), u"Arial");
    EXPECT_EQ(c->GetFont()->GetSize(), 14);
}

TEST_F(EntityStyleTest, TheFontPageLoadsAndWritesStylesColoursAndUnknownFamilies) {
    TCellInfo* c = Cell(2, 2);
    c->GetFont()->SetStyle(TFontStyles{fsBold, fsItalic, fsUnderline});
    c->GetFont()->SetColor(0x123456);
    c->GetFont()->SetSize(11);
    Dialog->SetCell(2, 2, Grid);
    // Entry 3 of the style list is bold and italic together. Underline is not part of the list and
    // has its own box.
    EXPECT_EQ(Dialog->lstFontStyle->GetItemIndex(), 3);
    EXPECT_EQ(Dialog->edtFontStyle->GetText(), SFontBoldItalicStyle());
    EXPECT_TRUE(Dialog->chkUnderline->GetChecked());
    // A colour without a name is shown in the text form that ColorToString gives it.
    EXPECT_EQ(Dialog->cbbFontColor->GetText(), ColorToString(0x123456));
    EXPECT_EQ(Dialog->edtFontSize->GetText(), u"11");
    Dialog->edtFontName->SetText(u"NoSuchFamily");
    // A family the list does not have clears the selection, yet the typed text still counts: OK
    // writes it as it stands.
    EXPECT_EQ(Dialog->lstFontName->GetItemIndex(), -1);
    Ok();
    EXPECT_EQ(c->GetFont()->GetName(), u"NoSuchFamily");
    // Underline has to be put back together with the two styles from the list, because they all
    // end up in one style set.
    EXPECT_TRUE(c->GetFont()->GetStyle().Contains(fsBold));
    EXPECT_TRUE(c->GetFont()->GetStyle().Contains(fsItalic));
    EXPECT_TRUE(c->GetFont()->GetStyle().Contains(fsUnderline));
    EXPECT_EQ(c->GetFont()->GetColor(), TColor(0x123456));
}

TEST_F(EntityStyleTest, OutlineFamiliesListTheStandardSizesAndTheirScripts) {
    TStringList sizes;
    ListFontSizes(u"Arial", &sizes);
    ASSERT_EQ(sizes.GetCount(), 16);
    EXPECT_EQ(sizes.Get(0), u"8");
    EXPECT_EQ(sizes.Get(15), u"72");
    TStringList scripts;
    ListFontCharsets(u"宋体", &scripts);
    // At least two entries are required before indexes 0 and 1 are read; the exact number is left
    // open because it depends on the font.
    ASSERT_GE(scripts.GetCount(), 2);
    // As with the font types, the object slot holds a plain number, here the character set.
    EXPECT_EQ(reinterpret_cast<intptr_t>(scripts.GetObject(0)), ANSI_CHARSET);
    EXPECT_EQ(reinterpret_cast<intptr_t>(scripts.GetObject(1)), GB2312_CHARSET);
}

TEST_F(EntityStyleTest, ColourNamesAndNumbers) {
    EXPECT_EQ(ColorNames().size(), 42u);
    // Names are found whatever their case. System colours keep their own value instead of being
    // turned into RGB, `$` introduces a hexadecimal number, and bare digits are decimal. Anything
    // else raises EConvertError.
    EXPECT_EQ(ColorFromName(u"clred"), clRed);
    EXPECT_EQ(ColorFromName(u"clInfoBk"), TColor(0xFF000018));
    EXPECT_EQ(ColorFromName(u"$00123456"), TColor(0x123456));
    EXPECT_EQ(ColorFromName(u"255"), TColor(255));
    EXPECT_THROW(ColorFromName(u"reddish"), EConvertError);
}

// --- Frame page -----------------------------------------------------------------------------------------

class FramePageTest : public EntityStyleTest {
protected:
    // Calls the picture's mouse handler directly, so the page need not be visible. X and Y count
    // from the picture's own corner, not from the sheet's.
    void ClickPicture(TSamplePicture* Picture, int X, int Y) {
        Picture->OnMouseDown(Picture, mbLeft, TShiftState{}, X, Y);
    }
};

TEST_F(FramePageTest, ACellWithoutRecordLoadsItsLinesOnAndFramesOffAtWidthOne) {
    Dialog->SetCell(3, 3, Grid);
    // Without a stored cell the page shows the defaults: grid lines on and frames off.
    for (TLine* l : {Dialog->LeftLine, Dialog->TopLine, Dialog->RightLine, Dialog->BottomLine})
        EXPECT_TRUE(l->GetVisible());
    for (TLine* l : {Dialog->LeftFrame, Dialog->TopFrame, Dialog->RightFrame, Dialog->BottomFrame})
        EXPECT_FALSE(l->GetVisible());
    // A line sample's thickness is its width on the vertical sides and its height on the
    // horizontal ones, hence the two different getters.
    EXPECT_EQ(Dialog->LeftFrame->GetWidth(), 1);
    EXPECT_EQ(Dialog->TopFrame->GetHeight(), 1);
}

TEST_F(FramePageTest, ClicksBesideALineToggleItAndTheFirstMatchingSideWins) {
    Dialog->SetCell(3, 3, Grid);
    // The sample line and the picture are both placed on the sheet, so the picture's corner is
    // subtracted below to get the coordinates that its handler expects.
    TLine* left = Dialog->LeftLine;
    // 5 pixels left of the left sample, inside its height.
    const int x = left->GetLeft() - Dialog->imgLine->GetLeft() - 5, y = left->GetTop() - Dialog->imgLine->GetTop() + 30;
    ClickPicture(Dialog->imgLine, x, y);
    EXPECT_FALSE(left->GetVisible());
    // The click area stays active while the sample is hidden, so the same point switches the line
    // on again.
    ClickPicture(Dialog->imgLine, x, y);
    EXPECT_TRUE(left->GetVisible());
    // Near both the left and the top sample: the left one.
    ClickPicture(Dialog->imgLine, left->GetLeft() - Dialog->imgLine->GetLeft() + 2,
                 left->GetTop() - Dialog->imgLine->GetTop() + 1);
    EXPECT_FALSE(left->GetVisible());
    // One click changes at most one side; the top line, which was just as near, stays as it was.
    EXPECT_TRUE(Dialog->TopLine->GetVisible());
    // A click on a sample itself hides it.
    Dialog->TopLine->OnMouseDown(Dialog->TopLine, mbLeft, TShiftState{}, 1, 0);
    EXPECT_FALSE(Dialog->TopLine->GetVisible());
}

TEST_F(FramePageTest, AFrameSwitchedOnTakesTheWidthStyleAndColourAndOkWritesThem) {
    Dialog->SetCell(3, 3, Grid);
    // Width, style and colour are set before the click, since a frame takes them over at the
    // moment it is switched on.
    Dialog->udFrameWidth->SetPosition(3);
    Dialog->cbbFrameStyle->SetItemIndex(psDash);
    Dialog->cbbFrameColor->SetItemIndex(Dialog->cbbFrameColor->GetItems()->IndexOf(u"clRed"));
    // 70 pixels along and 4 down lies near the top edge, so it is the top frame that answers.
    ClickPicture(Dialog->imgFrame, 70, 4);
    EXPECT_TRUE(Dialog->TopFrame->GetVisible());
    EXPECT_EQ(Dialog->TopFrame->GetHeight(), 3);
    EXPECT_EQ(Dialog->TopFrame->GetStyle(), psDash);
    EXPECT_EQ(Dialog->TopFrame->GetColor(), clRed);
    Ok();
    TCellInfo* c = Peek(3, 3);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->GetTopFrame());
    EXPECT_EQ(c->GetTopFrameWidth(), 3);
    EXPECT_EQ(c->GetTopFrameStyle(), psDash);
    EXPECT_EQ(c->GetTopFrameColor(), clRed);
    // Only the side that was clicked is written as on; the shared width and style controls do not
    // switch on the others.
    EXPECT_FALSE(c->GetLeftFrame());
}

TEST_F(FramePageTest, AllFramesOnThenNoneWritesThemOffWithTheirSettings) {
    Dialog->SetCell(4, 4, Grid);
    Dialog->udFrameWidth->SetPosition(2);
    Dialog->btnAllFrame->Click();
    for (TLine* l : {Dialog->LeftFrame, Dialog->TopFrame, Dialog->RightFrame, Dialog->BottomFrame})
        EXPECT_TRUE(l->GetVisible());
    EXPECT_EQ(Dialog->LeftFrame->GetWidth(), 2);
    // Switching the frames off hides the samples but keeps their settings. OK then writes the
    // sides as off with width 2, so the width is still there if a frame is switched on later.
    Dialog->btnFrameNone->Click();
    Ok();
    TCellInfo* c = Peek(4, 4);
    EXPECT_FALSE(c->GetLeftFrame() || c->GetTopFrame() || c->GetRightFrame() || c->GetBottomFrame());
    EXPECT_EQ(c->GetLeftFrameWidth(), 2);
    EXPECT_EQ(c->GetBottomFrameWidth(), 2);
}

TEST_F(FramePageTest, ColumnModeIgnoresClicksOnThePage) {
    Dialog->SetColumn(Column(1), Grid);
    // The point that switches the top frame on in cell mode. Here both pictures must ignore it:
    // the frame stays off and the grid line stays on.
    ClickPicture(Dialog->imgFrame, 70, 4);
    ClickPicture(Dialog->imgLine, 70, 4);
    EXPECT_FALSE(Dialog->TopFrame->GetVisible());
    EXPECT_TRUE(Dialog->TopLine->GetVisible());
}

// --- The grid's way in, and what a person sees ---------------------------------------------------------

TEST_F(EntityStyleTest, TheGridsCellSettingOpensTheDialogOnItsCell) {
    TfrmEntityStyle* seen = nullptr;
    // The responder receives whichever form is being shown modally; the cast makes sure that it is
    // the format dialog before its controls are touched.
    TCustomForm::ModalResponder() = [&seen](TCustomForm* F) {
        seen = dynamic_cast<TfrmEntityStyle*>(F);
        if (!seen) return;
        seen->cbbTextHorzAlign->SetItemIndex(taRightJustify);
        seen->btnOK->Click();
    };
    Grid->CellSetting(5, 2);
    // The pointer is only compared from here on and never followed, since the dialog need not
    // outlive the call that opened it.
    ASSERT_NE(seen, nullptr);
    ASSERT_NE(Peek(5, 2), nullptr);
    EXPECT_EQ(Peek(5, 2)->GetAlignment(), taRightJustify);
    // Reset so that the next check proves a second dialog was opened and does not pass on the
    // first one's pointer.
    seen = nullptr;
    Grid->ColumnSetting(4);
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(Column(4)->GetAlignment(), taRightJustify);
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the pages of both forms of the dialog, round and back,
// from the control that has the focus when it opens, from each page's controls and from the
// buttons.
TEST_F(EntityStyleTest, CtrlTabTurnsThePagesOfTheCellAndColumnForms) {
    // Names the focused control for failure messages only; the checks do not depend on it.
    auto focused = [] {
        TControl* c = FindControl(GetFocus());
        return c ? std::string(typeid(*c).name()) : std::string("nothing");
    };
    for (bool column : {false, true}) {
        SCOPED_TRACE(column ? "column" : "cell");
        // An assertion inside the lambda leaves only the lambda, and none of it runs if no dialog
        // opens. The flag, checked after the call, catches that second case.
        bool ran = false;
        TCustomForm::ModalResponder() = [&](TCustomForm* F) {
            auto* d = dynamic_cast<TfrmEntityStyle*>(F);
            ASSERT_NE(d, nullptr);
            ran = true;
            headless::Pump();
            TPageControl* pages = d->PageControl1;
            const int n = pages->GetPageCount();
            // The first n steps go forward and end on the starting page, and the next n go back
            // the same way. Every page is therefore left once in each direction, with whatever
            // control has the focus there.
            for (int step = 1; step <= 2 * n; ++step) {
                const int before = pages->GetActivePageIndex();
                const std::string from = focused();
                const bool back = step > n;
                headless::PressKey(VK_TAB, back ? headless::kmCtrl | headless::kmShift : headless::kmCtrl);
                headless::Pump();
                // Adding n - 1 instead of subtracting 1 keeps the remainder from going negative:
                // with 4 pages, going back from page 0 gives (0 + 3) % 4 = 3.
                EXPECT_EQ(pages->GetActivePageIndex(), back ? (before + n - 1) % n : (before + 1) % n)
                    << "from page " << before << ", the focus on " << from;
            }
            // From the dialog's buttons, outside the pages, as well.
            d->btnOK->SetFocus();
            headless::Pump();
            const int at = pages->GetActivePageIndex();
            headless::PressKey(VK_TAB, headless::kmCtrl);
            headless::Pump();
            EXPECT_EQ(pages->GetActivePageIndex(), (at + 1) % n) << "from the OK button";
            F->SetModalResult(mrCancel);
        };
        if (column) Grid->ColumnSetting(2);
        else Grid->CellSetting(5, 2);
        EXPECT_TRUE(ran);
    }
}

TEST_F(EntityStyleTest, EveryPageIsDrawnAsAPersonSeesIt) {
    // The pictures go to a fixed folder in the temporary directory, for a person to look at. The
    // test only checks that they were saved, and a later run writes to the same names.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tarvex-format-dialog";
    std::filesystem::create_directories(dir);
    TCellInfo* c = Cell(1, 1);
    // The cell is given a value or colour for several pages, so that the pictures show loaded
    // settings and not just defaults.
    c->SetValueType(vtFloat);
    c->SetDigits(2);
    c->SetThousandSeparators(true);
    c->SetTopFrame(true);
    c->SetTopFrameWidth(2);
    c->SetTopFrameColor(clRed);
    c->SetBackColor(0x00CCFF);
    Dialog->SetCell(1, 1, Grid);
    TCustomForm::ModalResponder() = [this, &dir](TCustomForm*) {
        for (int i = 0; i < Dialog->PageControl1->GetPageCount(); ++i) {
            Dialog->PageControl1->SetActivePageIndex(i);
            // Pumping lets the newly active page paint before the screenshot is taken.
            headless::Pump();
            EXPECT_TRUE(headless::SaveScreenshot(Dialog->GetHandle(), (dir / ("page" + std::to_string(i) + ".png")).string()));
        }
        // Probes: the active tab's sheet shows the pattern buttons' swatches.
        Dialog->PageControl1->SetActivePage(Dialog->PatternSheet);
        headless::Pump();
        HDC dc = GetDC(Dialog->PatternSheet->GetHandle());
        TSpeedButton* b = Dialog->ColorButtons[25];
        // The probe lies 8 pixels inside the button. Button 25 has the back colour that was given
        // to the cell above, and the mask drops the top byte before comparing.
        EXPECT_EQ(GetPixel(dc, b->GetLeft() + 8, b->GetTop() + 8) & 0xFFFFFF, COLORREF(0x00CCFF));
        ReleaseDC(Dialog->PatternSheet->GetHandle(), dc);
        Dialog->SetModalResult(mrCancel);
    };
    Dialog->ShowModal();
}

}  // namespace
