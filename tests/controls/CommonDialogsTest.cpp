// The font, open and save dialogs worked by the keyboard alone: the keys are queued when a
// dialog shows and run through its own message loop.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "controls/RyxDialogs.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Strings.h"
#include "platform/user/ComboBoxWindow.h"
#include "platform/user/Dialogs.h"
#include "platform/user/ListBoxWindow.h"
#include "platform/user/MessageBox.h"
#include "platform/user/User.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"

using namespace tarvex;
namespace fs = std::filesystem;

namespace {

// The folder may already exist from an earlier run, which create_directories accepts. The pictures
// stay there after the tests, since no TearDown removes this folder.
std::filesystem::path PictureDir() {
    const auto dir = std::filesystem::temp_directory_path() / "tarvex-dialogs";
    std::filesystem::create_directories(dir);
    return dir;
}

// The character is used directly as a virtual key code, which works for capital letters only: 'S'
// is the S key, while the code of a small 's' is that of F4.
void Alt(WideChar C) { headless::PressKey(WORD(C), headless::kmAlt); }

// Home followed by Shift+End selects the whole field, so the typed text replaces the old content
// instead of being inserted into it.
void SelectAllAndType(std::u16string_view Text) {
    headless::PressKey(VK_HOME);
    headless::PressKey(VK_END, headless::kmShift);
    headless::TypeText(Text);
}

std::vector<WideString> ListItems(HWND List) {
    std::vector<WideString> v;
    // LB_GETCOUNT answers -1 on an error, in which case the loop does not run and the result is
    // empty.
    const int n = int(SendMessage(List, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        // The length leaves out the terminating null, but LB_GETTEXT writes one too. It lands on
        // the null the string itself keeps behind its last character.
        WideString s(size_t(SendMessage(List, LB_GETTEXTLEN, WPARAM(i), 0)), u'\0');
        SendMessage(List, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(s.data()));
        v.push_back(s);
    }
    return v;
}

std::vector<WideString> Families() {
    std::vector<WideString> v;
    EnumFontFamiliesW(
        nullptr, nullptr,
        [](const LOGFONTW* Lf, const TEXTMETRICW*, DWORD, intptr_t P) {
            // The callback is a plain function pointer and can capture nothing, so the vector
            // travels through the integer parameter.
            reinterpret_cast<std::vector<WideString>*>(P)->emplace_back(Lf->lfFaceName);
            // Zero would end the enumeration after the first family.
            return 1;
        },
        reinterpret_cast<intptr_t>(&v));
    return v;
}

// Recorded message boxes, queued answers and the application's help handler are shared by the
// whole process. They are reset around each test, so that none sees what another left. The help
// handler matters most, since it holds references to a finished test's locals.
class CommonDialogs : public testing::Test {
protected:
    void SetUp() override { MessageBoxResponder().Clear(); }
    void TearDown() override {
        MessageBoxResponder().Clear();
        Application()->OnHelp = nullptr;
    }
};

// --- Font dialog --------------------------------------------------------------------------------

TEST_F(CommonDialogs, TheFontDialogTakesAFamilySizeAndStyleTypedIntoItsFields) {
    const std::vector<WideString> families = Families();
    ASSERT_GE(families.size(), 2u);
    // The dialog starts with one family and another is typed, so a changed name proves that the
    // typing arrived. This is why at least two families are needed.
    const WideString other = families[0] == u"宋体" ? families[1] : families[0];
    TRyxFontDialog d(nullptr);
    d.GetFont()->SetName(u"宋体");
    d.GetFont()->SetSize(9);
    d.GetFont()->SetColor(clRed);
    // Execute returns only when the dialog has closed, so the keys have to be queued from OnShow.
    // They are handled afterwards, in the order given here.
    d.OnShow = [&](TObject*) {
        // The family field has the focus at the start and needs no Alt key. The size and style
        // fields are reached by Alt+S and Alt+Y.
        SelectAllAndType(other);
        Alt(u'S');
        SelectAllAndType(u"14");
        Alt(u'Y');
        // Two style words with a space between them set both the bold and the italic style.
        SelectAllAndType(u"加粗 倾斜");
        headless::PressKey(VK_RETURN);
    };
    ASSERT_TRUE(d.Execute());
    EXPECT_EQ(d.GetFont()->GetName(), other);
    EXPECT_EQ(d.GetFont()->GetSize(), 14);
    EXPECT_TRUE(d.GetFont()->GetStyle().Contains(fsBold));
    EXPECT_TRUE(d.GetFont()->GetStyle().Contains(fsItalic));
    // The colour was not touched.
    EXPECT_EQ(d.GetFont()->GetColor(), clRed);
    // Once Execute has returned, the window is gone and the component holds no handle.
    EXPECT_EQ(d.GetHandle(), nullptr);
}

TEST_F(CommonDialogs, AConfirmedFontDialogWithTheSameFaceKeepsColourAndCharset) {
    TRyxFontDialog d(nullptr);
    d.GetFont()->SetName(u"宋体");
    // Neither the charset nor the colour is touched in the dialog. Confirming the same face must
    // hand both back and not replace them with values of the dialog's own.
    d.GetFont()->SetCharset(ANSI_CHARSET);
    d.GetFont()->SetColor(TColor(0x123456));
    bool shown = false, closed = false;
    d.OnShow = [&](TObject*) {
        shown = true;
        headless::PressKey(VK_RETURN);
    };
    d.OnClose = [&](TObject*) { closed = true; };
    ASSERT_TRUE(d.Execute());
    EXPECT_TRUE(shown && closed);
    EXPECT_EQ(d.GetFont()->GetCharset(), ANSI_CHARSET);
    EXPECT_EQ(d.GetFont()->GetColor(), TColor(0x123456));
}

TEST_F(CommonDialogs, AFontSizeThatIsNoNumberOrOutOfRangeIsReportedAndTheDialogStays) {
    struct TCase {
        const char16_t* Size;
        int Min, Max;
        const char16_t* Shown;
    };
    // Shown is a piece of text the message must contain. Without limits the largest size is 1638,
    // so both 0 and 1639 are refused with a message naming it; with limits 10 to 20, the 25 is
    // refused with one naming 20.
    const TCase cases[] = {{u"abc", 0, 0, u"数字"}, {u"0", 0, 0, u"1638"}, {u"1639", 0, 0, u"1638"},
                           {u"25", 10, 20, u"20"}};
    for (const TCase& k : cases) {
        SCOPED_TRACE(WideToUtf8(k.Size));
        MessageBoxResponder().Clear();
        TRyxFontDialog d(nullptr);
        d.GetFont()->SetSize(9);
        // The first three cases carry 0 as their maximum and run without the size limit option.
        if (k.Max) {
            d.SetOptions(d.GetOptions().Include(fdLimitSize));
            d.SetMinFontSize(k.Min);
            d.SetMaxFontSize(k.Max);
        }
        d.OnShow = [&](TObject*) {
            Alt(u'S');
            SelectAllAndType(k.Size);
            headless::PressKey(VK_RETURN);
            // The refused Enter leaves the dialog open, so Escape is needed to end its loop. Had
            // Enter closed it, Execute would have returned true.
            headless::PressKey(VK_ESCAPE);
        };
        EXPECT_FALSE(d.Execute());
        // This has to stop the test when no box was shown, because the next line reads the first
        // entry.
        ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
        EXPECT_NE(MessageBoxResponder().Shown()[0].Text.find(k.Shown), WideString::npos);
        EXPECT_EQ(d.GetFont()->GetSize(), 9);
    }
}

TEST_F(CommonDialogs, ASizeLimitWhoseMinimumPassesItsMaximumLimitsNothing) {
    TRyxFontDialog d(nullptr);
    d.SetOptions(d.GetOptions().Include(fdLimitSize));
    // The minimum of 20 lies above the maximum of 10, so the pair is ignored as a whole. Size 8 is
    // below both and is still accepted without a message.
    d.SetMinFontSize(20);
    d.SetMaxFontSize(10);
    d.OnShow = [&](TObject*) {
        Alt(u'S');
        SelectAllAndType(u"8");
        headless::PressKey(VK_RETURN);
    };
    ASSERT_TRUE(d.Execute());
    EXPECT_EQ(MessageBoxResponder().Shown().size(), 0u);
    EXPECT_EQ(d.GetFont()->GetSize(), 8);
}

TEST_F(CommonDialogs, OnApplyShowsTheApplyButtonAndSeesTheChoiceWhileTheDialogStays) {
    TRyxFontDialog d(nullptr);
    d.GetFont()->SetSize(9);
    int applied = 0, sizeSeen = 0;
    HWND applyButton = nullptr;
    // Having a handler for this event is what makes the Apply button appear; no option is set for
    // it.
    d.OnApply = [&](TObject*, HWND Wnd) {
        ++applied;
        // The component's font already carries the size typed into the dialog, 20, when the event
        // runs.
        sizeSeen = d.GetFont()->GetSize();
        EXPECT_TRUE(IsWindowVisible(Wnd));
    };
    d.OnShow = [&](TObject*) {
        // The button has to be looked up while the dialog is open, as the handle is null again
        // after Execute.
        applyButton = GetDlgItem(d.GetHandle(), psh3);
        Alt(u'S');
        SelectAllAndType(u"20");
        Alt(u'A');
        headless::PressKey(VK_ESCAPE);
    };
    // Apply does not count as a confirmation: after Escape, Execute still returns false.
    EXPECT_FALSE(d.Execute());
    EXPECT_NE(applyButton, nullptr);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(sizeSeen, 20);
}

TEST_F(CommonDialogs, TheHelpButtonAsksTheApplicationForTheHelpContext) {
    int asked = 0;
    // The help context set on the dialog arrives as the data of the command, so the 42 must come
    // out here.
    Application()->OnHelp = [&](WORD Command, intptr_t Data, bool&) {
        EXPECT_EQ(Command, HELP_CONTEXT);
        asked = int(Data);
        return true;
    };
    TRyxFontDialog d(nullptr);
    d.SetHelpContext(42);
    // This option adds the Help button that Alt+H presses. Help leaves the dialog open, hence the
    // Escape after it.
    d.SetOptions(d.GetOptions().Include(fdShowHelp));
    d.OnShow = [&](TObject*) {
        Alt(u'H');
        headless::PressKey(VK_ESCAPE);
    };
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(asked, 42);
}

// --- File dialogs -------------------------------------------------------------------------------

class FileDialogs : public CommonDialogs {
protected:
    void SetUp() override {
        CommonDialogs::SetUp();
        // The process id keeps test processes running side by side out of each other's files.
        Root = fs::temp_directory_path() / ("tarvex-files-" + std::to_string(::getpid()));
        // A run that ended early may have left a folder with the same id behind.
        fs::remove_all(Root);
        fs::create_directories(Root / "sub");
        // The names cover the cases the list treats differently: two extensions, a leading dot, a
        // file in a subfolder, Chinese letters, and a last name that the narrow code page cannot
        // hold.
        for (const char* n : {"a.txt", "b.csv", ".hidden.txt", "sub/c.txt", "中文.txt", "\xF0\x9F\x98\x80.txt"})
            std::ofstream(Root / n) << "x";
    }
    void TearDown() override {
        fs::remove_all(Root);
        CommonDialogs::TearDown();
    }
    // The dialogs take and return paths in the narrow code page, while the file system's names are
    // UTF-8, so expected paths go through the same conversion.
    AnsiString Ansi(const fs::path& P) const { return WideToAnsi(Utf8ToWide(P.string())); }
    // The visible dialog of a component that is open.
    static HWND DialogOf(TRyxOpenDialog& D) {
        // In the newer style the component's handle is a child window inside the dialog, and the
        // controls belong to its parent. In the old style the handle is the dialog itself.
        return D.GetOptions().Contains(ofOldStyleDialog) ? D.GetHandle() : GetParent(D.GetHandle());
    }
    fs::path Root;
};

TEST_F(FileDialogs, TheListShowsFoldersAndTheFilesOfTheFilterAndFollowsTheFilterChosen) {
    TRyxOpenDialog d(nullptr);
    d.SetInitialDir(Ansi(Root));
    d.SetFilter(WideToAnsi(u"文本文件|*.txt|全部文件|*.*"));
    std::vector<WideString> first, second;
    int typeChanges = 0, indexInEvent = 0;
    d.OnShow = [&](TObject*) {
        first = ListItems(GetDlgItem(DialogOf(d), lst1_files));
        Alt(u'T');
        // Alt+T puts the focus on the list of file types, and one step down chooses the second
        // filter.
        headless::PressKey(VK_DOWN);
        headless::PressKey(VK_ESCAPE);
    };
    d.OnTypeChange = [&](TObject*) {
        ++typeChanges;
        indexInEvent = d.GetFilterIndex();
        // The file list is already refilled when the event runs, so the new content can be read
        // here.
        second = ListItems(GetDlgItem(DialogOf(d), lst1_files));
    };
    EXPECT_FALSE(d.Execute());
    // Folders come first, marked with a slash, and no filter hides them. The dot file and the name
    // outside the code page are left out although both end in .txt.
    EXPECT_EQ(first, (std::vector<WideString>{u"sub/", u"a.txt", u"中文.txt"}));
    EXPECT_EQ(typeChanges, 1);
    // Filter indexes start at 1, so the second filter is 2.
    EXPECT_EQ(indexInEvent, 2);
    // Only b.csv is added. The dot file stays out even under *.*, so hiding does not depend on the
    // filter.
    EXPECT_EQ(second, (std::vector<WideString>{u"sub/", u"a.txt", u"b.csv", u"中文.txt"}));
    // Cancelled: the index given stays.
    EXPECT_EQ(d.GetFilterIndex(), 1);
}

TEST_F(FileDialogs, HiddenFilesShowWhenForced) {
    TRyxOpenDialog d(nullptr);
    d.SetInitialDir(Ansi(Root));
    d.SetOptions(d.GetOptions().Include(ofForceShowHidden));
    std::vector<WideString> items;
    d.OnShow = [&](TObject*) {
        items = ListItems(GetDlgItem(DialogOf(d), lst1_files));
        headless::PressKey(VK_ESCAPE);
    };
    EXPECT_FALSE(d.Execute());
    EXPECT_NE(std::find(items.begin(), items.end(), u".hidden.txt"), items.end());
}

TEST_F(FileDialogs, ANameTypedIsTakenWithItsFolderAndAFolderTypedIsOpened) {
    for (bool oldStyle : {false, true}) {
        SCOPED_TRACE(oldStyle);
        TRyxOpenDialog d(nullptr);
        d.SetInitialDir(Ansi(Root));
        if (oldStyle) d.SetOptions(d.GetOptions().Include(ofOldStyleDialog));
        int folderChanges = 0;
        d.OnShow = [&](TObject*) {
            // "sub" names a folder, so Enter opens it and the dialog stays. The next name can be
            // typed straight away and is looked for in the opened folder.
            headless::TypeText(u"sub");
            headless::PressKey(VK_RETURN);
            headless::TypeText(u"c.txt");
            headless::PressKey(VK_RETURN);
        };
        d.OnFolderChange = [&](TObject*) { ++folderChanges; };
        ASSERT_TRUE(d.Execute());
        EXPECT_EQ(d.GetFileName(), Ansi(Root / "sub" / "c.txt"));
        ASSERT_EQ(d.GetFiles()->GetCount(), 1);
        // The list holds wide strings and the file name is narrow, so one is converted before they
        // are compared.
        EXPECT_EQ(WideToAnsi(d.GetFiles()->Get(0)), d.GetFileName());
        // The old style dialog also opens the folder but does not raise this event.
        EXPECT_EQ(folderChanges, oldStyle ? 0 : 1);
    }
}

TEST_F(FileDialogs, AMissingFileOrFolderIsReportedAndTheDialogStays) {
    struct TCase {
        const char16_t* Typed;
        TOpenOption Option;
        const char16_t* Shown;
    };
    // The third name belongs to a file that does exist in the folder. It is refused as invalid,
    // not as missing, because the narrow code page cannot hold it.
    const TCase cases[] = {{u"missing.txt", ofFileMustExist, u"找不到文件"},
                           {u"nowhere/x.txt", ofPathMustExist, u"路径不存在"},
                           {u"\U0001F600.txt", ofFileMustExist, u"文件名无效"}};
    for (const TCase& k : cases) {
        SCOPED_TRACE(WideToUtf8(k.Typed));
        MessageBoxResponder().Clear();
        TRyxOpenDialog d(nullptr);
        d.SetInitialDir(Ansi(Root));
        d.SetFileName("before.txt");
        d.SetOptions(d.GetOptions().Include(k.Option));
        d.OnShow = [&](TObject*) {
            SelectAllAndType(k.Typed);
            headless::PressKey(VK_RETURN);
            headless::PressKey(VK_ESCAPE);
        };
        EXPECT_FALSE(d.Execute());
        ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
        EXPECT_NE(MessageBoxResponder().Shown()[0].Text.find(k.Shown), WideString::npos);
        // A refused name must not reach the component: it keeps the name set before and its list
        // of files stays empty.
        EXPECT_EQ(d.GetFileName(), "before.txt");
        EXPECT_EQ(d.GetFiles()->GetCount(), 0);
    }
}

TEST_F(FileDialogs, AnEmptyNameDoesNothingAndEscapeCancels) {
    TRyxOpenDialog d(nullptr);
    d.SetInitialDir(Ansi(Root));
    d.OnShow = [&](TObject*) {
        // Enter on an empty field neither closes the dialog nor reports anything, so Escape has to
        // end it.
        headless::PressKey(VK_RETURN);
        headless::PressKey(VK_ESCAPE);
    };
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(MessageBoxResponder().Shown().size(), 0u);
}

TEST_F(FileDialogs, OnCanCloseKeepsTheDialogOpenAndFilesAreEmptyAgain) {
    TRyxOpenDialog d(nullptr);
    d.SetInitialDir(Ansi(Root));
    int asked = 0;
    int filesInEvent = 0;
    d.OnCanClose = [&](TObject*, bool& CanClose) {
        ++asked;
        filesInEvent = d.GetFiles()->GetCount();
        // With this answer Enter leaves the dialog open and the queued Escape closes it, so the
        // event runs once.
        CanClose = false;
    };
    d.OnShow = [&](TObject*) {
        headless::TypeText(u"a.txt");
        headless::PressKey(VK_RETURN);
        headless::PressKey(VK_ESCAPE);
    };
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(asked, 1);
    // The chosen file is in the list while the event decides on it, and is taken out again when
    // the dialog ends without a choice.
    EXPECT_EQ(filesInEvent, 1);
    EXPECT_EQ(d.GetFiles()->GetCount(), 0);
}

TEST_F(FileDialogs, AMissingInitialFolderStartsInTheCurrentOne) {
    TRyxOpenDialog d(nullptr);
    d.SetInitialDir(Ansi(Root / "gone"));
    char folder[300] = {};
    d.OnShow = [&](TObject*) {
        // The folder can be asked for only while the dialog is open. The message takes the size of
        // the buffer and fills it with a narrow string.
        SendMessage(DialogOf(d), CDM_GETFOLDERPATH, sizeof folder, reinterpret_cast<LPARAM>(folder));
        headless::PressKey(VK_ESCAPE);
    };
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(AnsiString(folder), Ansi(fs::current_path()));
}

TEST_F(FileDialogs, SavingOverAnExistingFileAsksFirstAndTheDefaultExtensionIsAdded) {
    {
        TRyxSaveDialog d(nullptr);
        d.SetInitialDir(Ansi(Root));
        d.SetOptions(d.GetOptions().Include(ofOverwritePrompt));
        // The answers are used in order. The first Enter meets No and the dialog stays with its
        // name; the second asks again, meets Yes and closes it. That makes two boxes.
        MessageBoxResponder().Queue(IDNO);
        MessageBoxResponder().Queue(IDYES);
        d.OnShow = [&](TObject*) {
            headless::TypeText(u"a.txt");
            headless::PressKey(VK_RETURN);
            headless::PressKey(VK_RETURN);
        };
        ASSERT_TRUE(d.Execute());
        EXPECT_EQ(MessageBoxResponder().Shown().size(), 2u);
        EXPECT_EQ(d.GetFileName(), Ansi(Root / "a.txt"));
    }
    TRyxSaveDialog d(nullptr);
    d.SetInitialDir(Ansi(Root));
    d.SetDefaultExt("txt");
    d.OnShow = [&](TObject*) {
        headless::TypeText(u"new");
        headless::PressKey(VK_RETURN);
    };
    ASSERT_TRUE(d.Execute());
    // "new" was typed without an extension, so the default one is added.
    EXPECT_EQ(d.GetFileName(), Ansi(Root / "new.txt"));
    // The flag reports an extension other than the default one, which is not the case for new.txt.
    EXPECT_FALSE(d.GetOptions().Contains(ofExtensionDifferent));
}

TEST_F(FileDialogs, ANameTypedReplacesTheProposedOne) {
    for (bool save : {false, true}) {
        SCOPED_TRACE(save);
        std::unique_ptr<TRyxOpenDialog> d(save ? new TRyxSaveDialog(nullptr) : new TRyxOpenDialog(nullptr));
        d->SetInitialDir(Ansi(Root));
        // The proposed name comes up selected, so typing replaces it without a selection made
        // first. Otherwise the two names would run together into one.
        d->SetFileName("proposed.txt");
        d->OnShow = [&](TObject*) {
            headless::TypeText(u"a.txt");
            headless::PressKey(VK_RETURN);
        };
        ASSERT_TRUE(d->Execute());
        EXPECT_EQ(d->GetFileName(), Ansi(Root / "a.txt"));
    }
}

TEST_F(FileDialogs, SeveralNamesGiveFullPathsAndOneNameItsPath) {
    struct TCase {
        const char16_t* Typed;
        std::vector<fs::path> Expected;
    };
    // Names in quotes are split into separate files. A single quoted name loses its quotes and
    // gives one entry.
    const TCase cases[] = {{u"\"a.txt\" \"中文.txt\"", {Root / "a.txt", Root / "中文.txt"}},
                           {u"\"a.txt\"", {Root / "a.txt"}}};
    for (bool oldStyle : {false, true})
        for (const TCase& k : cases) {
            TRyxOpenDialog d(nullptr);
            d.SetInitialDir(Ansi(Root));
            d.SetOptions(d.GetOptions().Include(ofAllowMultiSelect));
            if (oldStyle) d.SetOptions(d.GetOptions().Include(ofOldStyleDialog));
            d.OnShow = [&](TObject*) {
                headless::TypeText(k.Typed);
                headless::PressKey(VK_RETURN);
            };
            ASSERT_TRUE(d.Execute());
            // The counts have to agree before the loop reads the list by index.
            ASSERT_EQ(size_t(d.GetFiles()->GetCount()), k.Expected.size());
            for (size_t i = 0; i < k.Expected.size(); ++i)
                EXPECT_EQ(WideToAnsi(d.GetFiles()->Get(int(i))), Ansi(k.Expected[i]));
            // With several files chosen, the file name is the first of the list.
            EXPECT_EQ(d.GetFileName(), Ansi(k.Expected[0]));
        }
}

TEST(FileDialogPaths, AnInitialFolderLosesOneTrailingSlashButTheRootKeepsIt) {
    // "/data/" becomes "/data". The root is left alone, since taking its slash would leave an
    // empty path.
    const std::pair<const char*, const char*> cases[] = {{"/", "/"}, {"/data/", "/data"}, {"/data", "/data"}, {"", ""}};
    TRyxOpenDialog d(nullptr);
    for (const auto& [given, kept] : cases) {
        d.SetInitialDir(given);
        EXPECT_EQ(d.GetInitialDir(), kept);
    }
}

// --- Pictures -----------------------------------------------------------------------------------

TEST_F(FileDialogs, PicturesOfTheFontOpenAndSaveDialogs) {
    TRyxFontDialog font(nullptr);
    font.SetOptions(font.GetOptions().Include(fdShowHelp));
    // The handler does nothing; it is set so that the Apply button is in the picture.
    font.OnApply = [](TObject*, HWND) {};
    bool saved = false;
    font.OnShow = [&](TObject*) {
        HWND dlg = font.GetHandle();
        // The window is shown and its messages are run here, so that it is painted before the
        // picture is taken.
        ShowWindow(dlg, SW_SHOW);
        headless::Pump();
        saved = headless::SaveScreenshot(dlg, (PictureDir() / "font.png").string());
        headless::PressKey(VK_ESCAPE);
    };
    font.Execute();
    EXPECT_TRUE(saved);
    for (bool save : {false, true}) {
        std::unique_ptr<TRyxOpenDialog> d(save ? new TRyxSaveDialog(nullptr) : new TRyxOpenDialog(nullptr));
        d->SetInitialDir(Ansi(Root));
        d->SetFilter(WideToAnsi(u"文本文件|*.txt|全部文件|*.*"));
        d->SetOptions(d->GetOptions().Include(ofShowHelp));
        // The true left by the dialog before would hide a picture that failed.
        saved = false;
        d->OnShow = [&](TObject*) {
            HWND dlg = DialogOf(*d);
            ShowWindow(dlg, SW_SHOW);
            headless::Pump();
            saved = headless::SaveScreenshot(dlg, (PictureDir() / (save ? "save.png" : "open.png")).string());
            headless::PressKey(VK_ESCAPE);
        };
        d->Execute();
        EXPECT_TRUE(saved);
    }
}

}  // namespace

namespace {

// --- Find dialog ----------------------------------------------------------------------------------

TEST_F(CommonDialogs, TheFindDialogReopensWhereItWasLeftAndItsFirstOpeningIsCentred) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    form.Show();
    TRyxFindDialog d(nullptr);
    int shown = 0, closed = 0;
    d.OnShow = [&](TObject*) { ++shown; };
    d.OnClose = [&](TObject*) { ++closed; };
    // -1 stands for a position not chosen yet, which makes the first opening centre the dialog.
    EXPECT_EQ(d.GetPosition().X, -1);
    // This dialog does not wait for the user: Execute returns while it is still open, so the test
    // can go on working with it.
    ASSERT_TRUE(d.Execute());
    HWND first = d.GetHandle();
    // A second Execute keeps the one dialog.
    ASSERT_TRUE(d.Execute());
    EXPECT_EQ(d.GetHandle(), first);
    TRect r;
    GetWindowRect(first, r);
    const TRect work = GetWorkArea();
    EXPECT_EQ(r.Left, work.Left + (work.Width() - r.Width()) / 2);
    // The dialog is centred across, but only a third of the free height lies above it.
    EXPECT_EQ(r.Top, work.Top + (work.Height() - r.Height()) / 3);
    // Setting the position moves the open window at once.
    d.SetPosition(TPoint{40, 50});
    GetWindowRect(first, r);
    EXPECT_EQ(r.Left, 40);
    d.CloseDialog();
    // The messages are run before the handle is checked, so that the closing is complete.
    headless::Pump();
    EXPECT_EQ(d.GetHandle(), nullptr);
    EXPECT_EQ(d.GetPosition().X, 40);
    EXPECT_EQ(d.GetPosition().Y, 50);
    ASSERT_TRUE(d.Execute());
    GetWindowRect(d.GetHandle(), r);
    EXPECT_EQ(r.Left, 40);
    EXPECT_EQ(r.Top, 50);
    // The repeated Execute on the open dialog raised no second OnShow; the two come from the first
    // opening and the one after closing.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(closed, 1);
    // The handlers write to local counters, so the dialog is closed while these still exist.
    d.CloseDialog();
    headless::Pump();
}

}  // namespace

namespace {

TEST_F(CommonDialogs, TheArrowKeysInAFontFieldMoveInItsList) {
    TRyxFontDialog d(nullptr);
    d.GetFont()->SetSize(9);
    d.OnShow = [&](TObject*) {
        Alt(u'S');
        // The size starts at 9, and each press moves one entry down the list: 10, then 11. Enter
        // takes the entry reached.
        headless::PressKey(VK_DOWN);
        headless::PressKey(VK_DOWN);
        headless::PressKey(VK_RETURN);
    };
    ASSERT_TRUE(d.Execute());
    EXPECT_EQ(d.GetFont()->GetSize(), 11);
}

}  // namespace
