// The class library's open, save, find and replace dialogs. Without a responder each runs
// its window, answered here by keys as a user answers it: the modal ones with the keys queued
// when they show, the modeless ones through the application's message loop.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/backend/Headless.h"
#include "platform/rtl/Strings.h"
#include "platform/user/ButtonWindow.h"
#include "platform/user/Dialogs.h"
#include "platform/user/FileDialog.h"
#include "platform/user/ListBoxWindow.h"
#include "platform/user/MessageBox.h"
#include "platform/user/User.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;
namespace fs = std::filesystem;

namespace {

// The virtual key code of a letter is its capital's character code, so callers pass capitals: u'C'
// is 0x43, the C key, while u'c' is 0x63, a key of the number pad.
void Alt(WideChar C) { headless::PressKey(WORD(C), headless::kmAlt); }

// Gives each test a fresh folder holding two small files, with no open-dialog responder set, so
// that Execute runs the real window. Message boxes go to their responder, which hands out queued
// answers and records what was shown.
class ClassDialogs : public testing::Test {
protected:
    void SetUp() override {
        MessageBoxResponder().Clear();
        TOpenDialog::Responder() = nullptr;
        // The process id keeps test runs going on at the same time out of each other's folder;
        // remove_all clears what an earlier process with the same id may have left.
        Root = fs::temp_directory_path() / ("tarvex-class-dialogs-" + std::to_string(::getpid()));
        fs::remove_all(Root);
        fs::create_directories(Root);
        // Each stream is a temporary, so its file is written and closed before the next one is
        // made.
        for (const char* n : {"a.txt", "b.csv"}) std::ofstream(Root / n) << "x";
    }
    void TearDown() override {
        fs::remove_all(Root);
        // An answer left in the queue would otherwise be given to a box of a later test.
        MessageBoxResponder().Clear();
    }
    WideString Wide(const fs::path& P) const { return Utf8ToWide(P.string()); }
    fs::path Root;
};

TEST_F(ClassDialogs, WithoutAResponderTheFileDialogsShowTheirWindowAndTakeTheNameTyped) {
    // Typed is what goes into the name box and Chosen the file expected from it. The save case
    // types "new" and gets "new.txt" through the default extension; "b.csv" has an extension
    // already and keeps it.
    struct TCase {
        bool Save;
        const char16_t* Typed;
        const char* Chosen;
    };
    const TCase cases[] = {{false, u"a.txt", "a.txt"}, {true, u"new", "new.txt"}, {false, u"b.csv", "b.csv"}};
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Chosen);
        std::unique_ptr<TOpenDialog> d(k.Save ? new TSaveDialog(nullptr) : new TOpenDialog(nullptr));
        d->SetInitialDir(Wide(Root));
        d->SetFilter(u"文本文件|*.txt|全部文件|*.*");
        d->SetDefaultExt(u"txt");
        d->SetTitle(u"Choose");
        HWND shown = nullptr;
        WideString caption;
        // Execute does not return until the dialog closes, so the keys that close it have to be
        // queued from here. The dialog's own handle is a child, and its parent is the window the
        // user sees.
        d->OnShow = [&](TObject*) {
            shown = GetParent(d->GetHandle());
            caption = GetWindowText(shown);
            headless::TypeText(k.Typed);
            headless::PressKey(VK_RETURN);
        };
        ASSERT_TRUE(d->Execute());
        EXPECT_TRUE(shown);
        EXPECT_EQ(caption, u"Choose");
        // The handle was kept from OnShow, so this shows that the window itself is gone and not
        // just the dialog's reference to it.
        EXPECT_FALSE(IsWindow(shown));
        EXPECT_EQ(d->GetFileName(), Wide(Root / k.Chosen));
        EXPECT_EQ(d->GetFiles()->GetCount(), 1);
    }
}

// A pipe or a device in the folder is neither offered nor taken when typed: whoever reads
// the name chosen would wait on it for good.
TEST_F(ClassDialogs, PipesAndDevicesAreNeitherListedNorTaken) {
    ASSERT_EQ(::mkfifo((Root / "pipe.txt").c_str(), 0600), 0);
    // The link has an ordinary name; only its target tells that it is a device, so the check has
    // to follow the link.
    fs::create_symlink("/dev/zero", Root / "zero.txt");
    for (const char16_t* typed : {u"pipe.txt", u"zero.txt"}) {
        SCOPED_TRACE(WideToUtf8(typed));
        // Cleared on each pass, so that the single box counted below belongs to this name.
        MessageBoxResponder().Clear();
        TOpenDialog d(nullptr);
        d.SetInitialDir(Wide(Root));
        d.SetFilter(u"全部文件|*.*");
        std::vector<WideString> listed;
        d.OnShow = [&](TObject*) {
            HWND list = GetDlgItem(GetParent(d.GetHandle()), lst1_files);
            // Reads the list before anything is typed. Each item's length is asked first to size
            // the string; LB_GETTEXT also writes a terminating null, which lands on the string's
            // own terminator.
            for (LRESULT i = 0, n = SendMessage(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
                WideString item(size_t(SendMessage(list, LB_GETTEXTLEN, WPARAM(i), 0)), u'\0');
                SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(item.data()));
                listed.push_back(item);
            }
            headless::TypeText(typed);
            headless::PressKey(VK_RETURN);
            // The refused name leaves the dialog open, so Escape is needed to end Execute, which
            // then returns false.
            headless::PressKey(VK_ESCAPE);
        };
        EXPECT_FALSE(d.Execute());
        EXPECT_EQ(listed, (std::vector<WideString>{u"a.txt", u"b.csv"}));
        ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
        EXPECT_NE(MessageBoxResponder().Shown()[0].Text.find(u"文件名无效"), WideString::npos);
    }
}

TEST_F(ClassDialogs, EscapeCancelsAndKeepsTheNameGiven) {
    TOpenDialog d(nullptr);
    d.SetInitialDir(Wide(Root));
    d.SetFileName(u"before.txt");
    bool shown = false;
    d.OnShow = [&](TObject*) {
        shown = true;
        headless::TypeText(u"a.txt");
        headless::PressKey(VK_ESCAPE);
    };
    EXPECT_FALSE(d.Execute());
    EXPECT_TRUE(shown);
    // The typed a.txt was never accepted, so the name set before Execute has to survive.
    EXPECT_EQ(d.GetFileName(), u"before.txt");
}

// The window makes the checks the options ask for: a missing file, a file to replace.
TEST_F(ClassDialogs, TheWindowChecksTheNameAsTheOptionsAsk) {
    {
        TOpenDialog d(nullptr);
        d.SetInitialDir(Wide(Root));
        // Adds to the options already set instead of replacing them.
        d.SetOptions(d.GetOptions().Include(ofFileMustExist));
        d.OnShow = [&](TObject*) {
            headless::TypeText(u"missing.txt");
            headless::PressKey(VK_RETURN);
            headless::PressKey(VK_ESCAPE);
        };
        EXPECT_FALSE(d.Execute());
        ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
        EXPECT_NE(MessageBoxResponder().Shown()[0].Text.find(u"找不到文件"), WideString::npos);
    }
    MessageBoxResponder().Clear();
    TSaveDialog d(nullptr);
    d.SetInitialDir(Wide(Root));
    d.SetOptions(d.GetOptions().Include(ofOverwritePrompt));
    // Answers are taken in order: the first Return meets No and the dialog stays open, the second
    // meets Yes and closes it. That makes two boxes for one Execute.
    MessageBoxResponder().Queue(IDNO);
    MessageBoxResponder().Queue(IDYES);
    d.OnShow = [&](TObject*) {
        headless::TypeText(u"a.txt");
        headless::PressKey(VK_RETURN);
        headless::PressKey(VK_RETURN);
    };
    ASSERT_TRUE(d.Execute());
    EXPECT_EQ(MessageBoxResponder().Shown().size(), 2u);
    EXPECT_EQ(d.GetFileName(), Wide(Root / "a.txt"));
}

// A responder still answers in place of the window.
TEST_F(ClassDialogs, AResponderAnswersWithoutAWindow) {
    TOpenDialog d(nullptr);
    bool shown = false;
    d.OnShow = [&](TObject*) { shown = true; };
    // The responder sets the name itself, and its return value becomes the result of Execute.
    TOpenDialog::Responder() = [this](TOpenDialog* D) {
        D->SetFileName(Wide(Root / "b.csv"));
        return true;
    };
    EXPECT_TRUE(d.Execute());
    // The responder is shared by all open dialogs and captures this test object, so it must not
    // outlast the test.
    TOpenDialog::Responder() = nullptr;
    EXPECT_FALSE(shown);
    EXPECT_EQ(d.GetFileName(), Wide(Root / "b.csv"));
}

// Find and replace dialogs are modeless: Execute returns while the window is still open, and
// queued keys act only when Run pumps the application's loop. The form gives the application a
// window of its own meanwhile.
class SearchDialogs : public ClassDialogs {
protected:
    void SetUp() override {
        ClassDialogs::SetUp();
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 300, 200);
        Form->Show();
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the form goes before the folder and the responder
        // are cleared.
        Form.reset();
        ClassDialogs::TearDown();
    }
    // The keys run through the application's loop, which hands the dialog its keys.
    static void Run() { Application()->ProcessMessages(); }
    std::unique_ptr<TForm> Form;
};

TEST_F(SearchDialogs, TheFindDialogAsksWithTheTextTypedAndItsOptions) {
    TFindDialog d(nullptr);
    d.SetFindText(u"old");
    // Each request stores a copy of the text and options as they are at that moment, because the
    // dialog stays open and the next keys change them.
    std::vector<std::pair<WideString, TFindOptions>> finds;
    int closed = 0;
    d.OnFind = [&](TObject*) { finds.emplace_back(d.GetFindText(), d.GetOptions()); };
    d.OnClose = [&](TObject*) { ++closed; };
    ASSERT_TRUE(d.Execute());
    HWND dlg = d.GetHandle();
    ASSERT_TRUE(dlg);
    EXPECT_EQ(GetDlgItemText(dlg, edt1), u"old");
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, edt1));
    // Typing replaces the initial "old" instead of adding to it, as the first request below shows.
    headless::TypeText(u"中文");
    headless::PressKey(VK_RETURN);
    Run();
    Alt(u'C');   // match case
    Alt(u'U');   // upward
    headless::PressKey(VK_RETURN);
    Run();
    ASSERT_EQ(finds.size(), 2u);
    EXPECT_EQ(finds[0].first, u"中文");
    EXPECT_TRUE(finds[0].second.Contains(frFindNext));
    // Searching down is the starting state; Alt+U takes frDown away for the second request.
    EXPECT_TRUE(finds[0].second.Contains(frDown));
    EXPECT_TRUE(finds[1].second.Contains(frMatchCase));
    EXPECT_FALSE(finds[1].second.Contains(frDown));
    headless::PressKey(VK_ESCAPE);
    Run();
    EXPECT_FALSE(IsWindow(dlg));
    EXPECT_EQ(d.GetHandle(), nullptr);
    // Escape destroys the window and reports the close exactly once.
    EXPECT_EQ(closed, 1);
}

TEST_F(SearchDialogs, TheReplaceDialogAsksWithBothTexts) {
    TReplaceDialog d(nullptr);
    d.SetFindText(u"old");
    d.SetReplaceText(u"new");
    std::vector<std::tuple<WideString, WideString, TFindOptions>> asked;
    // One handler serves both events, so the options have to tell the requests apart: frReplace
    // for a single replacement, frReplaceAll for all of them.
    auto note = [&](TObject*) { asked.emplace_back(d.GetFindText(), d.GetReplaceText(), d.GetOptions()); };
    d.OnFind = note;
    d.OnReplace = note;
    ASSERT_TRUE(d.Execute());
    HWND dlg = d.GetHandle();
    ASSERT_TRUE(dlg);
    EXPECT_EQ(GetDlgItemText(dlg, edt2), u"new");
    headless::TypeText(u"alpha");
    // Tab moves from the find box to the replace box, so "beta" lands in the second.
    headless::PressKey(VK_TAB);
    headless::TypeText(u"beta");
    Alt(u'R');
    Alt(u'A');
    // Both buttons are pressed in one run, which works only because the dialog stays open after
    // the first replacement.
    Run();
    ASSERT_EQ(asked.size(), 2u);
    for (const auto& [find, replace, options] : asked) {
        EXPECT_EQ(find, u"alpha");
        EXPECT_EQ(replace, u"beta");
        EXPECT_TRUE(options.Contains(frDown));
    }
    EXPECT_TRUE(std::get<2>(asked[0]).Contains(frReplace));
    EXPECT_TRUE(std::get<2>(asked[1]).Contains(frReplaceAll));
    // Kept outside Root, so that TearDown does not delete the picture.
    const fs::path picture = fs::temp_directory_path() / "tarvex-dialogs" / "replace.png";
    fs::create_directories(picture.parent_path());
    EXPECT_TRUE(headless::SaveScreenshot(dlg, picture.string()));
    // Closes from code instead of by a key; the window is looked for only after the loop has run
    // once more.
    d.CloseDialog();
    Run();
    EXPECT_EQ(d.GetHandle(), nullptr);
}

}  // namespace
