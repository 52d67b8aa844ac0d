// The designer's picture editor, input mask editor and small dialogs, answered by the modal
// responder, the file dialog responder and the message box responder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "designer/MaskEditor.h"
#include "designer/PictureEditor.h"
#include "designer/SmallDialogs.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StringList.h"
#include "platform/user/ButtonWindow.h"
#include "platform/user/Dialogs.h"
#include "platform/user/Clock.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Paint.h"
#include "platform/user/SysColors.h"
#include "platform/vcl/Containers.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ExtDlgs.h"
#include "platform/vcl/ListBox.h"
#include "platform/vcl/MaskEdit.h"
#include "platform/vcl/Memo.h"
#include "platform/vcl/Pictures.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/UpDown.h"

using namespace tarvex;

namespace {

class DesignerDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        SetManualClock(true);
        ClearInput();
        MessageBoxResponder().Clear();
    }
    void TearDown() override {
        // The responders are mostly lambdas that hold references to locals of the test body, and
        // those locals are gone by now. They are dropped before Pump below runs any messages.
        TCustomForm::ModalResponder() = nullptr;
        TOpenDialog::Responder() = nullptr;
        MessageBoxResponder().Clear();
        // Removing a file that does not exist is no error for std::filesystem::remove, so a name
        // may be listed here before the file is written, or twice.
        for (const auto& f : Files) std::filesystem::remove(f);
        headless::Pump();
        SetManualClock(false);
    }
    // A bitmap of the size, red, saved to a temporary file.
    WideString RedBitmapFile(int W, int H) {
        TBitmap b;
        b.SetPixelFormat(pf24bit);
        b.SetSize(W, H);
        // The low byte of a TColor is red, as in COLORREF, so 0x0000FF is pure red, the same value
        // as RGB(255, 0, 0).
        b.GetCanvas()->GetBrush()->SetColor(TColor(0x0000FF));
        b.GetCanvas()->FillRect(Rect(0, 0, W, H));
        // The name carries the width and not the height: two bitmaps of the same width share one
        // file, and the later overwrites the earlier. A test that needs two files at once must
        // give them different widths.
        const std::string name = std::string(::testing::TempDir()) + "designer-pic-" + std::to_string(W) + ".bmp";
        b.SaveToFile(Utf8ToWide(name));
        Files.push_back(name);
        return Utf8ToWide(name);
    }
    std::vector<std::string> Files;
};

// --- Picture editor -----------------------------------------------------------------------------

TEST_F(DesignerDialogs, ThePreviewScalesLargePicturesFromTheTopLeftAndCentresSmallOnes) {
    struct TCase {
        int W, H;
        TRect Expected;
    };
    // The box is 221 pixels square. 400x200 is scaled by 221/400, which makes the height 110.5,
    // rounded up to 111, and it sits at the top left. 100x50 fits unscaled and is centred: (221 -
    // 100) / 2 = 60 and (221 - 50) / 2 = 85, both rounded down. 221x221 fits exactly, where both
    // rules give the same rectangle.
    const TCase cases[] = {
        {400, 200, {0, 0, 221, 111}},
        {100, 50, {60, 85, 160, 135}},
        {300, 300, {0, 0, 221, 221}},
        {200, 400, {0, 0, 111, 221}},
        {221, 221, {0, 0, 221, 221}},
    };
    TPictureEditor editor(nullptr);
    TPictureEditorDlg* dlg = editor.GetDialog();
    EXPECT_EQ(dlg->ImagePaintBox->GetClientRect(), (TRect{0, 0, 221, 221}));
    for (const TCase& c : cases) {
        dlg->Pic->LoadFromFile(RedBitmapFile(c.W, c.H));
        EXPECT_EQ(dlg->PreviewRect(), c.Expected) << c.W << "x" << c.H;
    }
    dlg->ClearClick(nullptr);
    // With no picture the rectangle is empty instead of covering the box.
    EXPECT_EQ(dlg->PreviewRect().Width(), 0);
}

TEST_F(DesignerDialogs, ThePreviewShowsThePictureOnTheWindowColour) {
    TPictureEditor editor(nullptr);
    TPicture pic;
    pic.LoadFromFile(RedBitmapFile(400, 200));
    editor.SetPicture(&pic);
    COLORREF inside = 0, below = 0;
    bool saveEnabled = false;
    // The pixels can be read only while the dialog is on screen, so the responder stores them in
    // locals and they are compared once Execute has returned.
    TCustomForm::ModalResponder() = [&](TCustomForm* F) {
        auto* d = static_cast<TPictureEditorDlg*>(F);
        // Lets the pending paint messages run first, as the pixels read below must already be
        // drawn.
        headless::Pump();
        // The paint box stands 7 pixels into the panel.
        inside = GetWindowPixel(d->ImagePanel->GetHandle(), {7 + 220, 7 + 110});
        // The 400x200 picture fills rows 0 to 110 of the paint box. Row 110, read above, is its
        // last row, and row 112 lies just below it, where the background must show. Column 220 is
        // the last column of both the box and the picture.
        below = GetWindowPixel(d->ImagePanel->GetHandle(), {7 + 220, 7 + 112});
        saveEnabled = d->Save->GetEnabled() && d->Clear->GetEnabled();
        // Any modal result ends the dialog; mrCancel makes Execute return false.
        F->SetModalResult(mrCancel);
    };
    EXPECT_FALSE(editor.Execute());
    EXPECT_EQ(inside, RGB(255, 0, 0));
    EXPECT_EQ(below, GetSysColor(COLOR_WINDOW));
    EXPECT_TRUE(saveEnabled);
    EXPECT_EQ(editor.GetDialog()->GetCaption(), u"图像编辑器");
    EXPECT_EQ(editor.GetDialog()->Load->GetCaption(), u"打开...");
}

// The picture dialog's file dialogs show no Help button: there is no topic for it to open,
// and a button that does nothing is none to show.
TEST_F(DesignerDialogs, ThePictureFileDialogsShowNoHelpThatDoesNothing) {
    // The control ID by which the button is looked for in the dialog's window.
    constexpr int HelpButton = 0x040E;
    TPictureEditor editor(nullptr);
    int shown = 0, offered = 0;
    TCustomForm::ModalResponder() = [&](TCustomForm* F) {
        auto* d = static_cast<TPictureEditorDlg*>(F);
        // The casts give both dialogs one pointer type, so that a single loop can set both
        // handlers. The handler captures file by value because it runs later, from the clicks
        // below, when the loop variable no longer exists.
        for (TOpenDialog* file : {static_cast<TOpenDialog*>(d->OpenDialog), static_cast<TOpenDialog*>(d->SaveDialog)})
            file->OnShow = [&, file](TObject*) {
                ++shown;
                // The component's window is the dialog, or a child of it that holds its hook.
                const HWND own = file->GetHandle();
                if (GetDlgItem(own, HelpButton) || (GetParent(own) && GetDlgItem(GetParent(own), HelpButton))) ++offered;
                // Closes the file dialog, so that the click handler which opened it can return.
                headless::PressKey(VK_ESCAPE);
            };
        // No file dialog responder is set in this test, so the two calls bring up the dialogs
        // themselves and OnShow fires for each.
        d->LoadClick(nullptr);
        d->SaveClick(nullptr);
        F->SetModalResult(mrCancel);
    };
    TPicture pic;
    pic.LoadFromFile(RedBitmapFile(8, 8));
    editor.SetPicture(&pic);
    editor.Execute();
    // Proves that both dialogs were looked at. Without it, a count of no Help buttons would also
    // pass if neither dialog had opened.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(offered, 0);
}

TEST_F(DesignerDialogs, LoadThenCancelKeepsTheCallersPictureClearThenOkEmptiesIt) {
    TPictureEditor editor(nullptr);
    TPicture pic;
    pic.LoadFromFile(RedBitmapFile(30, 20));
    editor.SetPicture(&pic);
    // The widths tell the pictures apart later on: 30 is the one given to the editor, 50 the one
    // loaded in the dialog.
    const WideString other = RedBitmapFile(50, 40);
    // The responder answers in place of the user: setting the name and returning true stands for
    // choosing that file, and returning false stands for cancelling.
    TOpenDialog::Responder() = [&](TOpenDialog* D) {
        EXPECT_EQ(D->GetTitle(), u"打开图像");
        EXPECT_TRUE(D->GetOptions().Contains(ofFileMustExist));
        D->SetFileName(other);
        return true;
    };
    TCustomForm::ModalResponder() = [](TCustomForm* F) {
        static_cast<TPictureEditorDlg*>(F)->LoadClick(nullptr);
        EXPECT_EQ(static_cast<TPictureEditorDlg*>(F)->Pic->GetWidth(), 50);
        F->SetModalResult(mrCancel);
    };
    EXPECT_FALSE(editor.Execute());
    // The dialog held the picture 50 wide when it was cancelled, yet the editor still has the one
    // 30 wide. Work in the dialog reaches the editor's picture only through OK.
    EXPECT_EQ(editor.GetPicture()->GetWidth(), 30);
    TCustomForm::ModalResponder() = [](TCustomForm* F) {
        auto* d = static_cast<TPictureEditorDlg*>(F);
        d->ClearClick(nullptr);
        // An empty picture leaves nothing to save or to clear, so both buttons go grey at once,
        // while the dialog is still open.
        EXPECT_FALSE(d->Save->GetEnabled());
        EXPECT_FALSE(d->Clear->GetEnabled());
        F->SetModalResult(mrOk);
    };
    EXPECT_TRUE(editor.Execute());
    // An empty picture is a proper result of OK: Execute returns true and the graphic is null.
    EXPECT_EQ(editor.GetPicture()->GetGraphic(), nullptr);
}

// Saving names a new file freely, and asks before it replaces one: No goes back to the dialog.
TEST_F(DesignerDialogs, SavingAsksBeforeReplacingAFile) {
    TPictureEditor editor(nullptr);
    TPicture pic;
    // The editor's picture is 10 wide and the existing file's 12, so the width read back from the
    // file tells whether it was replaced.
    pic.LoadFromFile(RedBitmapFile(10, 10));
    editor.SetPicture(&pic);
    const std::string fresh = std::string(::testing::TempDir()) + "designer-pic-new.bmp";
    // A file left by an earlier run would bring up the question about replacing it, and would make
    // the check that the file exists prove nothing.
    std::filesystem::remove(fresh);
    Files.push_back(fresh);
    const WideString existing = RedBitmapFile(12, 12);
    std::vector<WideString> asked;
    std::vector<WideString> answers;
    TOpenDialog::Responder() = [&](TOpenDialog* D) {
        asked.push_back(D->GetTitle());
        // Each showing of the dialog uses up one answer, and with none left the dialog is
        // cancelled. This ends the run after a No: the dialog comes back, finds no name and gives
        // up, where repeating the same name would ask again.
        if (answers.empty()) return false;
        D->SetFileName(answers.front());
        answers.erase(answers.begin());
        return true;
    };
    TCustomForm::ModalResponder() = [](TCustomForm* F) {
        static_cast<TPictureEditorDlg*>(F)->SaveClick(nullptr);
        F->SetModalResult(mrCancel);
    };
    // A new name: saved, nothing asked.
    answers = {Utf8ToWide(fresh)};
    editor.Execute();
    EXPECT_TRUE(FileExists(Utf8ToWide(fresh)));
    EXPECT_TRUE(MessageBoxResponder().Shown().empty());
    EXPECT_EQ(asked, std::vector<WideString>{u"保存图像为"});
    // An existing file: No, then the dialog is cancelled; the file keeps its picture.
    MessageBoxResponder().Queue(IDNO);
    answers = {existing};
    editor.Execute();
    // Asserted, not just expected, because the next line reads the first entry.
    ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
    // The flags may also carry an icon or a default button; the mask leaves just the set of
    // buttons.
    EXPECT_EQ(MessageBoxResponder().Shown()[0].Flags & MB_TYPEMASK, UINT(MB_YESNO));
    TPicture check;
    check.LoadFromFile(existing);
    EXPECT_EQ(check.GetWidth(), 12);
    // Yes replaces it.
    MessageBoxResponder().Queue(IDYES);
    answers = {existing};
    editor.Execute();
    check.LoadFromFile(existing);
    EXPECT_EQ(check.GetWidth(), 10);
}

// The editor's Load and Save open the file dialogs: Tab reaches the buttons, Space presses
// them, the names are typed into the dialogs.
TEST_F(DesignerDialogs, ThePictureEditorsLoadAndSaveOpenTheirDialogsByKeys) {
    TPictureEditor editor(nullptr);
    const WideString file = RedBitmapFile(50, 40);
    const std::string saved = std::string(::testing::TempDir()) + "designer-pic-saved.bmp";
    std::filesystem::remove(saved);
    Files.push_back(saved);
    TCustomForm::ModalResponder() = [&](TCustomForm*) {
        // OK has the focus; Cancel, Load and Save follow it.
        headless::PressKey(VK_TAB);
        headless::PressKey(VK_TAB);
        headless::PressKey(VK_SPACE);
        headless::TypeText(file);
        headless::PressKey(VK_RETURN);
        // The focus is back on Load once its dialog closes, so one Tab reaches Save.
        headless::PressKey(VK_TAB);
        headless::PressKey(VK_SPACE);
        headless::TypeText(Utf8ToWide(saved));
        headless::PressKey(VK_RETURN);
        // Three steps back from Save, over Load and Cancel, land on OK, and the Space below then
        // closes the editor with the loaded picture.
        for (int i = 0; i < 3; ++i) headless::PressKey(VK_TAB, headless::kmShift);
        headless::PressKey(VK_SPACE);
    };
    ASSERT_TRUE(editor.Execute());
    EXPECT_EQ(editor.GetPicture()->GetWidth(), 50);
    ASSERT_TRUE(std::filesystem::exists(saved));
    TPicture check;
    check.LoadFromFile(Utf8ToWide(saved));
    EXPECT_EQ(check.GetHeight(), 40);
}

// --- Input mask editor --------------------------------------------------------------------------

TEST_F(DesignerDialogs, TheMaskTextAndItsPartsFollowEachOther) {
    TfrmMasks f(nullptr);
    f.Show();
    headless::Pump();
    auto mask = [&] { return f.edtInput->GetText(); };
    // The whole mask typed: the parts and the test field follow.
    f.edtInput->SetText(u"00000;0;*");
    EXPECT_FALSE(f.chkSave->GetChecked());
    EXPECT_EQ(f.edtChrBlank->GetText(), u"*");
    EXPECT_EQ(f.edtTest->GetEditMask(), u"00000;0;*");
    struct TCase {
        const char16_t* Start;
        bool Checked;
        std::function<void(TfrmMasks&)> Edit;
        const char16_t* Result;
    };
    // Each case sets a start state, makes one edit and gives the mask that must result. A mask
    // without the last two parts gains them at the first edit, so "9999" becomes "9999;1;_" on
    // ticking. An emptied blank falls back to "_". In the last case the backslash makes the first
    // semicolon part of the mask, so ";1;_" is added after it and the existing 1 is not taken for
    // the save part.
    const TCase cases[] = {
        {u"9999;0;_", false, [](TfrmMasks& F) { F.chkSave->SetChecked(true); }, u"9999;1;_"},
        {u"9999", false, [](TfrmMasks& F) { F.chkSave->SetChecked(true); }, u"9999;1;_"},
        {u"00000;1;_", true, [](TfrmMasks& F) { F.edtChrBlank->SetText(u"#"); }, u"00000;1;#"},
        {u"00000;1;_", true, [](TfrmMasks& F) { F.edtChrBlank->SetText(u""); }, u"00000;1;_"},
        {u"9999", false, [](TfrmMasks& F) { F.edtChrBlank->SetText(u""); }, u"9999;0;_"},
        {u"000\\;1", false, [](TfrmMasks& F) { F.chkSave->SetChecked(true); }, u"000\\;1;1;_"},
    };
    for (const TCase& c : cases) {
        // While Updating is set, the fields can be filled one by one without each change rewriting
        // the others, so a start such as a bare "9999" stays as given. It must be false again
        // before the edit, or the edit would not spread either.
        f.Updating = true;
        f.edtInput->SetText(c.Start);
        f.chkSave->SetChecked(c.Checked);
        f.edtTest->SetEditMask(c.Start);
        f.edtChrBlank->SetText(u"_");
        f.Updating = false;
        c.Edit(f);
        EXPECT_EQ(mask(), c.Result) << "from " << std::string(WideToUtf8(c.Start));
        // The test field has to take the new mask as well, whichever part was edited.
        EXPECT_EQ(f.edtTest->GetEditMask(), mask());
    }
    // Unchecked, a cleared blank on a mask without fields becomes "_" again.
    EXPECT_EQ(f.edtChrBlank->GetText(), u"_");
}

TEST_F(DesignerDialogs, ASampleSetsTheMaskAndTheListDrawsNamesAndExamples) {
    TfrmMasks f(nullptr);
    f.Show();
    headless::Pump();
    ASSERT_EQ(f.lsbSample->GetItems()->GetCount(), 9);
    f.lsbSample->SetItemIndex(8);
    // The handler is called directly after the index is set, standing in for a click on the last
    // of the nine samples.
    f.lsbSampleClick(nullptr);
    EXPECT_EQ(f.edtInput->GetText(), u"9999;0;_");
    EXPECT_FALSE(f.chkSave->GetChecked());
    EXPECT_EQ(f.edtChrBlank->GetText(), u"_");
    EXPECT_EQ(f.edtTest->GetEditMask(), u"9999;0;_");
    // This name leaves the mask as it was.
    f.SelMask(u"Phone without bars");
    EXPECT_EQ(f.edtInput->GetText(), u"9999;0;_");
    f.SelMask(f.lsbSample->GetItems()->Get(0));
    EXPECT_EQ(f.edtInput->GetText(), u"!\\(9999\\)000-00000;1;_");
    EXPECT_TRUE(f.chkSave->GetChecked());
    // SelMask must leave the flag down, or later typing would no longer carry over between the
    // fields.
    EXPECT_FALSE(f.Updating);
    // The list: a black line at x = 150 between the names and the examples.
    f.lsbSample->Invalidate();
    headless::Pump();
    // With rows 16 pixels high, y = 3 * 16 + 8 = 56 is the middle of the fourth row, so the line
    // is looked for inside a drawn item.
    EXPECT_EQ(GetWindowPixel(f.lsbSample->GetHandle(), {150, 3 * 16 + 8}), RGB(0, 0, 0));
}

// --- Small dialogs ------------------------------------------------------------------------------

TEST_F(DesignerDialogs, TheStringListEditorCountsLinesAndEscCancels) {
    TItemEditForm f(nullptr);
    f.Show();
    headless::Pump();
    EXPECT_EQ(f.LineCount->GetCaption(), u"0 行");
    f.Memo->GetLines()->Add(u"甲");
    // Here the status is refreshed by a direct call; the next test checks that it also follows the
    // memo without one.
    f.UpdateStatus(nullptr);
    EXPECT_EQ(f.LineCount->GetCaption(), u"1 行");
    f.Memo->GetLines()->Add(u"乙");
    f.UpdateStatus(nullptr);
    EXPECT_EQ(f.LineCount->GetCaption(), u"2 行");
    EXPECT_EQ(f.LoadBtn->GetCaption(), u"打开...");
    EXPECT_EQ(f.GetFont()->GetName(), u"Tahoma");
    EXPECT_EQ(f.GetFont()->GetCharset(), DEFAULT_CHARSET);
    // A form that is already visible cannot be shown modally, so it is hidden before ShowModal.
    f.Hide();
    TCustomForm::ModalResponder() = [](TCustomForm*) { headless::PressKey(VK_ESCAPE); };
    EXPECT_EQ(f.ShowModal(), mrCancel);
}

// The line count follows the memo whatever fills it: lines given before the form shows,
// text set by code, a file loaded, and typing.
TEST_F(DesignerDialogs, TheStringListEditorsLineCountFollowsItsMemo) {
    const std::string in = std::string(::testing::TempDir()) + "designer-three-lines.txt";
    Files.push_back(in);
    {
        TStringList l;
        for (const char16_t* line : {u"一", u"二", u"三"}) l.Add(line);
        l.SaveToFile(Utf8ToWide(in));
    }
    TItemEditForm f(nullptr);
    TStringList two;
    two.Add(u"甲");
    two.Add(u"乙");
    // Filled before Show, so the count has to be right without the form ever having been on
    // screen.
    f.Memo->GetLines()->Assign(&two);
    EXPECT_EQ(f.LineCount->GetCaption(), u"2 行") << "before it shows";
    f.Show();
    headless::Pump();
    EXPECT_EQ(f.LineCount->GetCaption(), u"2 行");
    // Setting the text replaces both earlier lines, hence a count of one and not three.
    f.Memo->SetText(u"x");
    EXPECT_EQ(f.LineCount->GetCaption(), u"1 行");
    f.Memo->GetLines()->LoadFromFile(Utf8ToWide(in));
    EXPECT_EQ(f.LineCount->GetCaption(), u"3 行");
    f.Memo->GetLines()->Clear();
    EXPECT_EQ(f.LineCount->GetCaption(), u"0 行");
    f.Memo->SetFocus();
    headless::TypeText(u"a");
    // Enter has to break the line in the memo and not press a default button; "a", Enter, "b" then
    // makes two lines.
    headless::PressKey(VK_RETURN);
    headless::TypeText(u"b");
    headless::Pump();
    EXPECT_EQ(f.LineCount->GetCaption(), u"2 行");
    f.Hide();
}

// Load, Save and Help worked by keys: the file dialogs open, and the help goes to the host.
TEST_F(DesignerDialogs, TheStringListEditorsButtonsOpenTheirDialogsAndAskForHelp) {
    const std::string in = std::string(::testing::TempDir()) + "designer-lines.txt";
    const std::string out = std::string(::testing::TempDir()) + "designer-lines-saved.txt";
    std::filesystem::remove(out);
    Files.push_back(in);
    Files.push_back(out);
    {
        TStringList l;
        l.Add(u"one");
        l.Add(u"two");
        l.SaveToFile(Utf8ToWide(in));
    }
    // No help context used here is -1, so the value still being -1 at the end would mean that the
    // help was never asked for.
    int help = -1;
    Application()->OnHelp = [&](WORD Command, intptr_t Data, bool&) {
        EXPECT_EQ(Command, HELP_CONTEXT);
        help = int(Data);
        return true;
    };
    TItemEditForm f(nullptr);
    f.SetHelpContext(17);
    TCustomForm::ModalResponder() = [&](TCustomForm*) {
        // The memo has the focus; Help, Load and Save stand before it.
        headless::PressKey(VK_TAB, headless::kmShift);
        // The order is Help, Load, Save, memo. Two steps back from the memo reach Load, one step
        // forward from there reaches Save, and two more steps back from Save reach Help. Moving a
        // button in the tab order breaks this sequence.
        headless::PressKey(VK_TAB, headless::kmShift);
        headless::PressKey(VK_SPACE);
        headless::TypeText(Utf8ToWide(in));
        headless::PressKey(VK_RETURN);
        headless::PressKey(VK_TAB);
        headless::PressKey(VK_SPACE);
        headless::TypeText(Utf8ToWide(out));
        headless::PressKey(VK_RETURN);
        headless::PressKey(VK_TAB, headless::kmShift);
        headless::PressKey(VK_TAB, headless::kmShift);
        headless::PressKey(VK_SPACE);
        // Escape cancels the form, but the lines loaded stay in the memo and the file stays saved,
        // which the checks below rely on.
        headless::PressKey(VK_ESCAPE);
    };
    EXPECT_EQ(f.ShowModal(), mrCancel);
    // The handler belongs to the application and refers to the local help. TearDown does not reset
    // it, so it is dropped here, ahead of the ASSERT below, which leaves the test at once when it
    // fails.
    Application()->OnHelp = nullptr;
    ASSERT_EQ(f.Memo->GetLines()->GetCount(), 2);
    EXPECT_EQ(f.Memo->GetLines()->Get(1), u"two");
    TStringList written;
    written.LoadFromFile(Utf8ToWide(out));
    EXPECT_EQ(written.GetCount(), 2);
    EXPECT_EQ(help, 17);
}

TEST_F(DesignerDialogs, TheInsertCountTakesOneForNoNumber) {
    struct TCase {
        const char16_t* Text;
        int Count;
    };
    // Text that is no number counts as 1, but a number is taken as it is, even 0 or -3: there is
    // no lower limit. For the empty text nothing is typed, so that case checks what plain Enter
    // gives on a freshly opened dialog.
    for (const TCase& c : {TCase{u"abc", 1}, TCase{u"", 1}, TCase{u"5", 5}, TCase{u"0", 0}, TCase{u"-3", -3}}) {
        // A new dialog for each case, so that no text is carried over from the one before.
        TdlgInsertCount d(nullptr);
        TCustomForm::ModalResponder() = [&](TCustomForm*) {
            headless::TypeText(c.Text);
            headless::PressKey(VK_RETURN);
        };
        EXPECT_EQ(d.ShowModal(), mrOk);
        EXPECT_EQ(d.GetCount(), c.Count) << std::string(WideToUtf8(c.Text));
    }
    TdlgInsertCount d(nullptr);
    EXPECT_EQ(d.GetFont()->GetName(), u"宋体");
    EXPECT_EQ(d.GetFont()->GetCharset(), GB2312_CHARSET);
}

TEST_F(DesignerDialogs, TheNewSheetCountsStartAtEightByFiveAndTheArrowsStayWithinOneToThirtyTwo) {
    TfrmTableRC f(nullptr);
    f.Show();
    headless::Pump();
    EXPECT_EQ(f.GetCaption(), u"表格行列设置");
    EXPECT_EQ(f.edtRows->GetText(), u"8");
    EXPECT_EQ(f.edtCols->GetText(), u"5");
    EXPECT_EQ(f.UpDown1->GetMin(), 1);
    EXPECT_EQ(f.UpDown1->GetMax(), 32);
    // Positions outside the range are pulled to its nearest end, and the field shows the result:
    // 40 becomes 32 for the rows, and below 0 becomes 1 for the columns.
    f.UpDown1->SetPosition(40);
    EXPECT_EQ(f.edtRows->GetText(), u"32");
    f.UpDown2->SetPosition(0);
    EXPECT_EQ(f.edtCols->GetText(), u"1");
    // Typed beyond the range, the count is passed on as typed.
    f.edtRows->SetText(u"40");
    EXPECT_EQ(f.edtRows->GetText(), u"40");
}

// OK with a count that is no whole number of 1 or more says so in the system's own words and
// keeps the box open, the bad text selected in its field for the correction.
TEST_F(DesignerDialogs, TheNewSheetBoxAnswersABadCountAndStaysOpen) {
    struct TCase {
        const char16_t *Rows, *Cols;
        bool RowsBad;
        const char16_t* Said;
    };
    // RowsBad names the field that must end up with the focus. In the first case the rows are good
    // and the columns are not. "0" is a whole number, yet it is refused with the same words, since
    // a sheet needs at least one row.
    const TCase cases[] = {
        {u"8", u"form1.tvd", false, u"“form1.tvd”不是有效的整数。"},
        {u"abc", u"5", true, u"“abc”不是有效的整数。"},
        {u"0", u"5", true, u"“0”不是有效的整数。"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.Said));
        // Forgets the boxes of the previous case, so that the count below is for this one alone.
        MessageBoxResponder().Clear();
        TfrmTableRC f(nullptr);
        TEdit* bad = c.RowsBad ? f.edtRows : f.edtCols;
        // OK is clicked and nothing more comes: a box that stays open is given up in the end.
        TCustomForm::ModalResponder() = [&](TCustomForm*) {
            f.edtRows->SetText(c.Rows);
            f.edtCols->SetText(c.Cols);
            headless::Click(f.btnOK->GetHandle(), TPoint{10, 10});
        };
        EXPECT_EQ(f.ShowModal(), mrCancel) << "the box closed with a bad count";
        ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
        // Searched for and not compared whole, so the box may hold other text around the sentence.
        EXPECT_NE(MessageBoxResponder().Shown()[0].Text.find(c.Said), WideString::npos)
            << WideToUtf8(MessageBoxResponder().Shown()[0].Text);
        // Focus and selection are still readable after ShowModal returns, because the form object
        // lives until the end of the loop body.
        EXPECT_EQ(f.GetActiveControl(), bad);
        EXPECT_EQ(bad->GetSelStart(), 0);
        EXPECT_EQ(bad->GetSelLength(), int(bad->GetText().size())) << "the bad text is not selected";
    }
    // The last responder refers to the loop's form and case, which no longer exist here.
    TCustomForm::ModalResponder() = nullptr;
    MessageBoxResponder().Clear();
}

TEST_F(DesignerDialogs, ADoubleClickChoosesAFieldName) {
    TfrmFieldNames f(nullptr);
    for (const char16_t* n : {u"ID", u"名称", u"价格"}) f.ListBox1->GetItems()->Add(n);
    TCustomForm::ModalResponder() = [&](TCustomForm*) {
        // One row height plus 3 pixels falls just inside the second row, so the double click must
        // both select index 1 and close the box with OK.
        headless::DoubleClick(f.ListBox1->GetHandle(), {20, f.ListBox1->GetItemHeight() + 3});
    };
    EXPECT_EQ(f.ShowModal(), mrOk);
    EXPECT_EQ(f.ListBox1->GetItemIndex(), 1);
}

}  // namespace
