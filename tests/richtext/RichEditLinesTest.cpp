// The line list: lines over the window, streams in every chunk size, files by extension,
// and the context menu.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "RichEditFixture.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"

namespace tarvex {
namespace {

using Lines = test::RyxRichEditTest;

// Exercises the line list of a rich edit: counting and editing by index, streaming, files, and the
// popup menu that acts on the same control. Text goes in through the control, the list or a byte
// stream, and is read back by another of these ways. The list's format and mode stay set between
// calls and decide how bytes are read and written, so tests set them before streaming. Tests of
// chunk sizes change a global setting that the fixture puts back.
void Load(TStrings* L, std::string_view Bytes) {
    TMemoryStream s;
    s.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
    // Writing leaves the stream at its end; the rewind lets the load start at the first byte.
    s.SetPosition(0);
    L->LoadFromStream(&s);
}

std::string Save(TStrings* L) {
    TMemoryStream s;
    L->SaveToStream(&s);
    return std::string(static_cast<const char*>(s.GetMemory()), size_t(s.GetSize()));
}

TEST_F(Lines, CountsLeaveOutTheEmptyLastLine) {
    EXPECT_EQ(Edit->GetLines()->GetCount(), 0);
    Edit->SetText(u"one\r\ntwo\r\n");
    // The final break opens an empty third line, which is not counted; the same text without that
    // break also counts 2.
    EXPECT_EQ(Edit->GetLines()->GetCount(), 2);
    EXPECT_EQ(Edit->GetLines()->Get(1), u"two");
    Edit->SetText(u"one\r\ntwo");
    EXPECT_EQ(Edit->GetLines()->GetCount(), 2);
}

TEST_F(Lines, PutInsertDeleteWorkOnLines) {
    TStrings* l = Edit->GetLines();
    l->Add(u"alpha");
    l->Add(u"gamma");
    l->Insert(1, u"beta");
    EXPECT_EQ(WideToUtf8(Edit->GetText()), "alpha\r\nbeta\r\ngamma\r\n");
    l->Put(0, u"ALPHA");
    l->Delete(1);
    EXPECT_EQ(WideToUtf8(Edit->GetText()), "ALPHA\r\ngamma\r\n");
    // Both indexes lie outside the two lines left, 0 and 1, so neither call changes the list.
    l->Delete(7);
    l->Put(-1, u"x");
    EXPECT_EQ(l->GetCount(), 2);
}

TEST_F(Lines, ALineLongerThanTheBufferIsCut) {
    Edit->SetMaxLength(0);
    Edit->SetWordWrap(false);
    Edit->SetText(WideString(5000, u'x'));
    EXPECT_EQ(Edit->GetLines()->Get(0).size(), 4096u);
}

// ANSI text gets CR LF breaks whatever it had, in every chunk size: the control asks for
// Chunk bytes at a time, so a CR LF pair falls across two chunks somewhere.
TEST_F(Lines, AnsiLineBreaksBecomeOneBreakInEveryChunkSize) {
    auto* l = static_cast<TRichEditStrings*>(Edit->GetLines());
    l->SetFormat(sfPlainText);
    for (int chunk = 1; chunk <= 9; ++chunk) {
        SetRichEditStreamChunk(chunk);
        // LF, CR, CR LF and a mixture must all give the same three lines. Cut into pieces of two
        // bytes, the third text starts "a\r", "\nb": the pair is split, yet must count as one
        // break.
        for (std::string_view text : {"a\nbb\nccc\n", "a\rbb\rccc\r", "a\r\nbb\r\nccc\r\n", "a\r\nbb\nccc\r"}) {
            Load(l, text);
            EXPECT_EQ(WideToUtf8(Edit->GetText()), "a\r\nbb\r\nccc\r\n") << chunk << " " << text;
            EXPECT_EQ(l->GetCount(), 3) << chunk;
        }
        // These characters take more than one byte in ANSI, so a chunk of 1 also splits
        // characters. The text has no final break, and none may be added.
        Load(l, WideToAnsi(u"中文\r\n第二行"));
        EXPECT_EQ(WideToUtf8(Edit->GetText()), "中文\r\n第二行") << chunk;
        EXPECT_EQ(Save(l), WideToAnsi(u"中文\r\n第二行")) << chunk;
    }
}

TEST_F(Lines, RichTextAndUnicodePassByLengthInEveryChunkSize) {
    auto* l = static_cast<TRichEditStrings*>(Edit->GetLines());
    Edit->SetText(W("粗体 and more\rsecond"));
    Edit->SetSelection(0, 2, false);
    Edit->GetSelAttributes()->SetStyle({fsBold});
    // Saved once at the fixture's chunk size of 4096, these bytes are the reference that each
    // smaller size must load and save back unchanged.
    std::string rtf = Save(l);
    for (int chunk = 1; chunk <= 9; ++chunk) {
        SetRichEditStreamChunk(chunk);
        Edit->SetText(u"");
        Load(l, rtf);
        EXPECT_EQ(WideToUtf8(Edit->GetText()), "粗体 and more\r\nsecond") << chunk;
        Edit->SetSelection(0, 1, false);
        EXPECT_TRUE(Edit->GetSelAttributes()->GetStyle().Contains(fsBold)) << chunk;
        EXPECT_EQ(Save(l), rtf) << chunk;
    }
    l->SetFormat(sfPlainText);
    // The bytes are now UTF-16, two per unit here, so an odd chunk cuts a unit in half: the first
    // 3 bytes end inside the "\r".
    l->SetMode({smUnicode});
    std::u16string wide = u"x\ry\nz";
    for (int chunk = 1; chunk <= 9; ++chunk) {
        SetRichEditStreamChunk(chunk);
        // The length is passed because every second byte of this text is zero; read as a C string
        // it would stop after "x".
        Load(l, std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2));
        EXPECT_EQ(WideToUtf8(Edit->GetText()), "x\r\ny\r\nz") << chunk;
    }
}

TEST_F(Lines, PlainTextWhereRichTextWasExpectedComesInOnTheRetry) {
    TStrings* l = Edit->GetLines();
    // The format is still the default, which expects rich text. These bytes have no RTF header, so
    // they are read again as plain text, from the first byte, since "just" is not lost.
    Load(l, "just text\nno rtf");
    EXPECT_EQ(WideToUtf8(Edit->GetText()), "just text\r\nno rtf");
    EXPECT_EQ(Edit->GetSelStart(), 0);
}

TEST_F(Lines, FilesFollowTheirExtension) {
    WideString dir = GetTempPath();
    // The upper-case extension checks that case does not matter when the format is chosen.
    WideString txt = dir + u"tarvex-lines.TXT", rtf = dir + u"tarvex-lines.rtf", other = dir + u"tarvex-lines.dat";
    auto* l = static_cast<TRichEditStrings*>(Edit->GetLines());
    Edit->SetText(u"plain {\\rtf1 not rich}");
    l->SaveToFile(txt);
    // Emptied first, so that a load that does nothing cannot pass on the old text.
    Edit->SetText(u"");
    l->LoadFromFile(txt);
    EXPECT_EQ(WideToUtf8(Edit->GetText()), "plain {\\rtf1 not rich}");
    Edit->SetText(u"rich");
    Edit->SetSelection(0, 4, false);
    Edit->GetSelAttributes()->SetStyle({fsItalic});
    l->SaveToFile(rtf);
    {
        TFileStream f(rtf, fmOpenRead);
        // Six zeroed bytes with five read leave a terminator for the string made from them.
        char head[6] = {};
        f.Read(head, 5);
        EXPECT_EQ(std::string(head), "{\\rtf");
    }
    Edit->SetText(u"");
    l->LoadFromFile(rtf);
    Edit->SetSelection(0, 2, false);
    EXPECT_TRUE(Edit->GetSelAttributes()->GetStyle().Contains(fsItalic));
    // An extension's format holds for that one load or save; the list's own format is unchanged.
    EXPECT_EQ(l->GetFormat(), sfDefault);
    l->SaveToFile(other);   // the current format: rich text
    {
        TFileStream f(other, fmOpenRead);
        char head[6] = {};
        f.Read(head, 5);
        EXPECT_EQ(std::string(head), "{\\rtf");
    }
    for (auto& f : {txt, rtf, other}) std::remove(WideToUtf8(f).c_str());
}

TEST_F(Lines, MenuItemsFollowTheSelection) {
    TPopupRichMenu* m = Edit->GetBuiltInMenu();
    m->Init();
    for (int tag : {1, 2, 4, 6, 7, 9}) EXPECT_FALSE(m->ItemByTag(tag)->GetEnabled()) << tag;
    for (int tag : {8, 10}) EXPECT_TRUE(m->ItemByTag(tag)->GetEnabled()) << tag;
    EXPECT_EQ(WideToUtf8(m->ItemByTag(0)->GetCaption()), "撤销(&U)");
    Edit->SetText(u"text");
    Edit->SetSelection(0, 2, false);
    // Init sets the enabled states from the control as it is at that moment, so it runs again
    // after the text and selection change.
    m->Init();
    for (int tag : {1, 2, 4, 5, 6, 7, 9}) EXPECT_TRUE(m->ItemByTag(tag)->GetEnabled()) << tag;
    m->ItemByTag(6)->Click();
    EXPECT_EQ(Edit->GetSelAttributes()->GetSubscriptStyle(), ssSuperscript);
    // Removes the two selected characters, "te", so it comes after the superscript item, which
    // needs them still selected.
    m->ItemByTag(4)->Click();
    EXPECT_EQ(WideToUtf8(Edit->GetText()), "xt");
    // A right click over the control shows it.
    headless::Click(Edit->GetHandle(), TPoint{50, 50}, imbRight);
    headless::Pump();
    EXPECT_EQ(m->GetPopupCount(), 1);
}

// The menu's load and save items open their dialogs; keys choose the item and the file.
TEST_F(Lines, TheMenuLoadsAndSavesAFileThroughItsDialogs) {
    // The process id keeps test runs at the same time out of each other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tarvex-rich-menu-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // dialog opens the file.
    std::ofstream(dir / "in.txt") << "from a file";
    const HWND h = Edit->GetHandle();
    // Load: the item by its letter, the name typed into the open dialog.
    headless::Click(h, TPoint{50, 50}, imbRight);
    // Input is sent in the order the windows take it: the letter goes to the menu, the name and
    // Enter to the dialog.
    headless::PressKey('L');
    headless::TypeText(Utf8ToWide((dir / "in.txt").string()));
    headless::PressKey(VK_RETURN);
    headless::Pump();
    EXPECT_EQ(WideToUtf8(Edit->GetText()), "from a file");
    // Save: the same through the save dialog.
    headless::Click(h, TPoint{50, 50}, imbRight);
    headless::PressKey('S');
    headless::TypeText(Utf8ToWide((dir / "out.txt").string()));
    headless::PressKey(VK_RETURN);
    headless::Pump();
    std::ifstream saved(dir / "out.txt");
    std::string line;
    std::getline(saved, line);
    EXPECT_EQ(line, "from a file");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tarvex
