// The clipboard shared with other programs on X, read and filled by xclip on an X server of
// the test's own: every format we hold goes out under the desktop's names, with LF line
// ends, large data in pieces, and stays after our window goes; what xclip puts there
// arrives in our formats.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "XServer.h"
#include "ScopedEnvironment.h"
#include "platform/backend/Backend.h"
#include "platform/backend/XClient.h"
#include "platform/gdi/ImageCodecs.h"
#include "platform/gdi/Metafile.h"
#include "platform/rtl/Strings.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Display.h"
#include "platform/user/DropFiles.h"
#include "platform/user/GlobalMemory.h"
#include "platform/user/Selection.h"
#include "platform/user/User.h"

using namespace tarvex;
using tarvex::test::TXServer;
using tarvex::TXClient;

// Each test runs against a fresh X server, with this process as one clipboard user and xclip, a
// bare Xlib client or a small clipboard manager as the other. The fixture points the environment
// at that server, starts the display and makes a window; its helpers fill our side through the
// Win32-style calls or drive xclip and copy back what either side delivers. Since the other side
// works in its own time, incoming data is polled for with a time limit. The last tests cover
// handing the text to a manager, both when the display is dropped and when a whole process ends.
extern char** environ;

namespace {

// Copies the whole global block, so the result can include a terminator and the bytes a block was
// rounded up by; callers therefore compare a prefix or stop at the terminator. A handle that gives
// no pointer yields an empty string.
std::string Bytes(HANDLE H) {
    auto* g = static_cast<HGLOBAL>(H);
    const auto* p = static_cast<const char*>(GlobalLock(g));
    if (!p) return {};
    std::string s(p, GlobalSize(g));
    GlobalUnlock(g);
    return s;
}

// A 2 x 1 packed DIB, 24 bits: red, then blue.
std::string TwoPixelDib() {
    TDib d;
    d.Header.biSize = sizeof(BITMAPINFOHEADER);
    d.Header.biWidth = 2;
    d.Header.biHeight = 1;
    d.Header.biPlanes = 1;
    d.Header.biBitCount = 24;
    d.Header.biCompression = BI_RGB;
    // Pixels are stored blue, green, red: 0,0,255 is red and 255,0,0 is blue. The row is 2 x 3 = 6
    // bytes, and the two zeros pad it to the multiple of four that a DIB row needs.
    d.Bits = {0, 0, 255, 255, 0, 0, 0, 0};
    const std::vector<uint8_t> v = EncodePackedDib(d);
    return std::string(v.begin(), v.end());
}

class DesktopClipboard : public ::testing::Test {
protected:
    // The order matters: the old environment is kept before it is changed, and the variables are
    // set before the display starts, because SDL picks its driver and X its server from them at
    // that moment.
    void SetUp() override {
        if (!Server.Running()) GTEST_SKIP() << "no X server for the screen test: " << Server.Problem();
        ASSERT_TRUE(test::Installed("xclip")) << "xclip is not installed (tools/setup.sh installs it)";
        Kept.emplace(std::initializer_list<const char*>{"DISPLAY", "SDL_VIDEODRIVER"});
        setenv("DISPLAY", Server.DisplayName().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_TRUE(StartSdlDisplay());
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = u"DesktopClip";
        RegisterClass(wc);
        Form = CreateWindowEx(0, u"DesktopClip", u"form", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 200, 100,
                              nullptr, nullptr, nullptr, nullptr);
        ProcessPendingMessages();
    }
    // Runs after a skipped or failed SetUp too, so Form may be null and Kept empty. The window
    // goes while its display is still there, and a test that destroys the window itself sets Form
    // to null to keep it from being destroyed twice.
    void TearDown() override {
        if (Form) DestroyWindow(Form);
        SetDisplay(nullptr);
        Kept.reset();   // the other tests find the environment as it was
    }

    // Stores exactly the bytes given, with no terminator added; the caller must have the clipboard
    // open.
    void Put(UINT Format, const std::string& Data) {
        SetClipboardData(Format, GlobalAllocCopy(Data.data(), Data.size()));
    }
    void PutText(const WideString& Text) {
        // The size counts the closing null and is in bytes, two for each UTF-16 unit.
        SetClipboardData(CF_UNICODETEXT, GlobalAllocCopy(Text.c_str(), (Text.size() + 1) * 2));
    }
    // Asks for one target by name and returns the raw bytes xclip prints. A failing run is
    // reported but the output is still returned, since a fatal assertion cannot be used in a
    // function that returns a value.
    std::string Xclip(const std::string& Target) {
        std::string out;
        EXPECT_EQ(Server.Run({"xclip", "-selection", "clipboard", "-o", "-t", Target}, &out), 0) << Target;
        return out;
    }
    // xclip holds the clipboard with one target; it takes it after it has gone into the
    // background, so we look until the clipboard changes and the format shows.
    void XclipPuts(const std::string& Target, const std::string& Data, UINT Expected) {
        // The process id keeps test processes that run at the same time from sharing a file.
        const std::string path = ::testing::TempDir() + "xclip-in-" + std::to_string(getpid());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before xclip opens the file.
        std::ofstream(path, std::ios::binary) << Data;
        // Taken before xclip starts; read any later, the change could already have happened and
        // the loop would wait for another.
        const DWORD before = GetClipboardSequenceNumber();
        ASSERT_EQ(Server.Run({"xclip", "-selection", "clipboard", "-t", Target, "-i", path}), 0);
        // Both conditions are needed: the format may still be there from an earlier call with the
        // same one, and the number alone does not show that the expected format arrived. The wait
        // ends after 300 x 10 ms, three seconds.
        for (int i = 0; i < 300 && (GetClipboardSequenceNumber() == before || !IsClipboardFormatAvailable(Expected)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::remove(path.c_str());
        ASSERT_TRUE(IsClipboardFormatAvailable(Expected)) << Target << " offered as " << Xclip("TARGETS");
    }
    std::string Read(UINT Format) {
        EXPECT_TRUE(OpenClipboard(Form));
        // The bytes are copied before the clipboard is closed, as the handle belongs to the
        // clipboard and not to us.
        const std::string s = Bytes(GetClipboardData(Format));
        CloseClipboard();
        return s;
    }

    // Declared first, so it is built before the other members and destroyed after them.
    TXServer Server{800, 600};
    HWND Form = nullptr;
    std::optional<test::TScopedEnvironment> Kept;
};

// Puts seven formats in one session and reads them back in three ways: the texts byte for byte,
// our own and the GIF block by their beginning, and the pictures by their pixels or file layout.
// HTML, PNG and BMP are never put; they have to be made from the text and the DIB.
TEST_F(DesktopClipboard, OtherProgramsReadEveryFormatWeHold) {
    const UINT csv = RegisterClipboardFormat(u"CSV"), own = RegisterClipboardFormat(u"RyxGridFormat"),
               rtf = RegisterClipboardFormat(u"Rich Text Format"), gif = RegisterClipboardFormat(u"GIF Image");
    const WideString csvText = u"\"8765.25\",\"1111\"\r\n\"a<b\",\"中\"\r\n";
    const std::string rtfText = "{\\rtf1 bold\\b  text}";
    // The length is given because the data holds zeros: 6 bytes of signature, 7 of fields and the
    // semicolon make 14. Without it the string would end at the first zero, after 7 bytes.
    const std::string gifBytes("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14);
    const WideString file = u"/tmp/a b/中.txt";
    // Builds a DROPFILES block by hand: the header's first field is the offset of the names, right
    // after the header, and the byte at 16 marks them as wide. Each name ends in a null, and two
    // more zero bytes end the list.
    std::string drop(sizeof(DROPFILES), '\0');
    drop[0] = sizeof(DROPFILES);
    drop[16] = 1;
    drop.append(reinterpret_cast<const char*>(file.c_str()), (file.size() + 1) * 2).append(2, '\0');

    ASSERT_TRUE(OpenClipboard(Form));
    EmptyClipboard();
    PutText(u"8765.25\t1111\r\na<b\t中\r\n");
    Put(csv, std::string(reinterpret_cast<const char*>(csvText.data()), csvText.size() * 2));
    Put(own, "cells\x01");
    // Goes in with a closing null, while the text/rtf answer below is expected without it.
    Put(rtf, rtfText + '\0');
    Put(gif, gifBytes);
    Put(CF_DIB, TwoPixelDib());
    Put(CF_HDROP, drop);
    CloseClipboard();

    const std::string targets = Xclip("TARGETS");
    // The line end added to each name keeps it from matching the start of a longer one.
    for (const char* t : {"TARGETS", "UTF8_STRING", "text/plain;charset=utf-8", "STRING", "text/csv", "text/html",
                          "text/rtf", "image/png", "image/bmp", "image/gif", "text/uri-list", "RyxGridFormat", "CSV"})
        EXPECT_NE(targets.find(std::string(t) + "\n"), std::string::npos) << t << " in " << targets;

    struct TCase {
        const char* Target;
        std::string Expected;
    };
    // STRING is Latin-1, which has no 中, so a question mark stands there. The URI list keeps CR
    // LF, unlike the other texts, and escapes the space as %20 and 中 as its three UTF-8 bytes.
    const TCase exact[] = {
        {"UTF8_STRING", "8765.25\t1111\na<b\t中\n"},
        {"text/plain;charset=utf-8", "8765.25\t1111\na<b\t中\n"},
        {"STRING", "8765.25\t1111\na<b\t?\n"},
        {"text/csv", "\"8765.25\",\"1111\"\n\"a<b\",\"中\"\n"},
        {"text/rtf", rtfText},
        {"text/uri-list", "file:///tmp/a%20b/%E4%B8%AD.txt\r\n"},
    };
    for (const TCase& c : exact) EXPECT_EQ(Xclip(c.Target), c.Expected) << c.Target;
    // Our own formats go as their blocks are, rounded up as global memory is.
    EXPECT_EQ(Xclip("RyxGridFormat").substr(0, 6), "cells\x01");
    EXPECT_EQ(Xclip("image/gif").substr(0, gifBytes.size()), gifBytes);

    // The table comes from the plain text: a tab parts two cells, a line end closes a row, and the
    // less-than sign has to be escaped.
    const std::string html = Xclip("text/html");
    EXPECT_NE(html.find("<tr><td>8765.25</td><td>1111</td></tr>"), std::string::npos) << html;
    EXPECT_NE(html.find("<tr><td>a&lt;b</td><td>中</td></tr>"), std::string::npos) << html;

    const std::string png = Xclip("image/png");
    const TArgbImage img = DecodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size());
    ASSERT_EQ(img.Width, 2);
    ASSERT_EQ(img.Height, 1);
    // Pixels are alpha, red, green, blue from the top byte down. The 24-bit DIB has no alpha, so
    // both must come out opaque.
    EXPECT_EQ(img.Pixels[0], 0xFFFF0000u);
    EXPECT_EQ(img.Pixels[1], 0xFF0000FFu);
    const std::string bmp = Xclip("image/bmp");
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // A BMP file is a 14-byte file header followed by the DIB, which must be unchanged.
    EXPECT_EQ(bmp.substr(14), TwoPixelDib());
}

TEST_F(DesktopClipboard, AMetafileGoesOutAsItsRecordsAndAsAPicture) {
    // A metafile handle is a GDI object and not a memory block, so the clipboard is told to free
    // what it holds with DeleteObject.
    SetClipboardObjectDeleter([](HANDLE H) { DeleteObject(static_cast<HGDIOBJ>(H)); });
    // The frame is in hundredths of a millimetre: at 96 dots an inch, 40 pixels are 40 x 25.4 / 96
    // = 10.58 mm, hence 1058, and 20 pixels are 529.
    RECT frame{0, 0, 1058, 529};   // 40 x 20 pixels
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    RECT all{0, 0, 40, 20};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    DeleteObject(red);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    ASSERT_TRUE(emf);
    ASSERT_TRUE(OpenClipboard(Form));
    EmptyClipboard();
    // From here the clipboard owns the metafile, so the test does not delete it.
    SetClipboardData(CF_ENHMETAFILE, emf);
    CloseClipboard();
    for (const char* t : {"image/emf", "image/x-emf"}) {
        const std::string bytes = Xclip(t);
        EXPECT_TRUE(IsEmfData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) << t;
    }
    const std::string png = Xclip("image/png");
    const TArgbImage img = DecodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size());
    ASSERT_EQ(img.Width, 40);
    ASSERT_EQ(img.Height, 20);
    // Row 10, column 20 of a picture 40 wide, index 420: the middle, away from any edge effects.
    EXPECT_EQ(img.Pixels[10 * 40 + 20], 0xFFFF0000u);
    ASSERT_TRUE(OpenClipboard(Form));
    // Emptied while the deleter is still set, so that the metafile is freed by it; only then is
    // the deleter taken away.
    EmptyClipboard();
    CloseClipboard();
    SetClipboardObjectDeleter(nullptr);
}

// Another program's metafile arrives as one, by either name; bytes that are none give nothing.
TEST_F(DesktopClipboard, AMetafileFromAnotherProgramArrivesAsAMetafile) {
    SetClipboardObjectDeleter([](HANDLE H) { DeleteObject(static_cast<HGDIOBJ>(H)); });
    RECT frame{0, 0, 1058, 529};   // 40 x 20 pixels
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    RECT all{0, 0, 40, 20};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    DeleteObject(red);
    HENHMETAFILE made = CloseEnhMetaFile(dc);
    ASSERT_TRUE(made);
    // The first call, without a buffer, only asks for the size; the second fills the string.
    std::string bytes(GetEnhMetaFileBits(made, 0, nullptr), '\0');
    GetEnhMetaFileBits(made, UINT(bytes.size()), reinterpret_cast<uint8_t*>(bytes.data()));
    DeleteEnhMetaFile(made);
    for (const char* target : {"image/emf", "image/x-emf"}) {
        // Both rounds use the same format, so the second can only be told from the first by the
        // changed sequence number.
        XclipPuts(target, bytes, CF_ENHMETAFILE);
        ASSERT_TRUE(OpenClipboard(Form));
        // The deleter turns the handle into an HGDIOBJ, so the untyped handle goes back through
        // that type before it becomes a metafile.
        auto* emf = static_cast<HENHMETAFILE>(static_cast<HGDIOBJ>(GetClipboardData(CF_ENHMETAFILE)));
        ASSERT_TRUE(emf) << target;
        std::string back(GetEnhMetaFileBits(emf, 0, nullptr), '\0');
        GetEnhMetaFileBits(emf, UINT(back.size()), reinterpret_cast<uint8_t*>(back.data()));
        EXPECT_EQ(back, bytes) << target;
        CloseClipboard();
    }
    // The format is offered on the strength of the target's name, so XclipPuts still succeeds; the
    // bytes are found wanting only when the data is asked for, which then gives null.
    XclipPuts("image/emf", "not a metafile", CF_ENHMETAFILE);
    ASSERT_TRUE(OpenClipboard(Form));
    EXPECT_EQ(GetClipboardData(CF_ENHMETAFILE), nullptr);
    EmptyClipboard();
    CloseClipboard();
    SetClipboardObjectDeleter(nullptr);
}

// A program that asks for what we hold and is gone before the answer (one that ended or
// stopped waiting) gets none, and nothing is printed about it.
TEST_F(DesktopClipboard, ARequestorGoneBeforeTheAnswerLeavesNoMessage) {
    ASSERT_TRUE(OpenClipboard(Form));
    EmptyClipboard();
    PutText(u"asked for");
    CloseClipboard();
    const int before = TXClient::ErrorCount();
    ::testing::internal::CaptureStderr();
    // A second connection of the test's own plays the asking program, which lets it vanish at a
    // chosen moment.
    Display* other = XOpenDisplay(Server.DisplayName().c_str());
    ASSERT_TRUE(other);
    const Window w = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(other, XInternAtom(other, "CLIPBOARD", False), XInternAtom(other, "UTF8_STRING", False),
                      XInternAtom(other, "ASKED", False), w, CurrentTime);
    // Destroyed straight after the request, without handling any event, so our answer is meant for
    // a window that no longer exists. Closing the connection also sends the requests still queued.
    XDestroyWindow(other, w);
    XCloseDisplay(other);
    // The answer is given in its own time; a growing error count shows that it was tried and that
    // X refused it. The wait is at most five seconds.
    for (int i = 0; i < 500 && TXClient::ErrorCount() == before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(Xclip("UTF8_STRING"), "asked for");
    const std::string printed = ::testing::internal::GetCapturedStderr();
    // Without this the check for a silent stderr would prove nothing, since no error might have
    // happened at all.
    EXPECT_GT(TXClient::ErrorCount(), before) << "the answer reached a window that had gone";
    EXPECT_EQ(printed.find("X error"), std::string::npos) << printed;
}

// What is selected goes out as PRIMARY, beside the clipboard and without touching it, and
// what another program selects is what a middle click pastes.
TEST_F(DesktopClipboard, TheSelectionIsPrimaryBothWays) {
    ASSERT_TRUE(OpenClipboard(Form));
    EmptyClipboard();
    PutText(u"copied");
    CloseClipboard();
    SetSelectionText(u"selected 中\r\nline");
    std::string out;
    EXPECT_EQ(Server.Run({"xclip", "-selection", "primary", "-o", "-t", "UTF8_STRING"}, &out), 0);
    EXPECT_EQ(out, "selected 中\nline");
    EXPECT_EQ(Xclip("UTF8_STRING"), "copied");
    // Read back by ourselves the text keeps its CR LF, while xclip above got LF alone.
    EXPECT_EQ(GetSelectionText(), u"selected 中\r\nline") << "ours, read back";

    const std::string path = ::testing::TempDir() + "xclip-primary-" + std::to_string(getpid());
    std::ofstream(path, std::ios::binary) << "from xclip\nline 2";
    ASSERT_EQ(Server.Run({"xclip", "-selection", "primary", "-i", path}), 0);
    std::remove(path.c_str());
    WideString got;
    // Each pass reads the selection anew into got, so the loop ends on the expected text, and
    // after three seconds the last text read is left for the failure message.
    for (int i = 0; i < 300 && (got = GetSelectionText()) != u"from xclip\r\nline 2"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(got, u"from xclip\r\nline 2");
    EXPECT_EQ(Xclip("UTF8_STRING"), "copied") << "the clipboard is not the selection";
}

TEST_F(DesktopClipboard, WhatWeHoldStaysAfterOurWindowGoesAndLargeDataGoesInPieces) {
    std::string big;
    // Running numbers make each stretch of the text different, so a piece lost, repeated or out of
    // order changes the result. Three million bytes are meant to be too much for one transfer.
    for (int i = 0; big.size() < 3'000'000; ++i) big += std::to_string(i) + "\t";
    ASSERT_TRUE(OpenClipboard(Form));
    EmptyClipboard();
    PutText(Utf8ToWide(big));
    CloseClipboard();
    // The window that opened the clipboard goes before anyone reads, so the data must not depend
    // on it.
    DestroyWindow(Form);
    Form = nullptr;
    ProcessPendingMessages();
    EXPECT_EQ(Xclip("UTF8_STRING"), big);
}

TEST_F(DesktopClipboard, WhatOtherProgramsHoldArrivesInOurFormats) {
    const UINT rtf = RegisterClipboardFormat(u"Rich Text Format");
    struct TCase {
        const char* Target;
        std::string Data;
        UINT Format;
        std::string Expected;   // the bytes we read, UTF-16 for text
    };
    // The closing null is part of the expected bytes, so a text that runs on past its expected end
    // fails even though only a prefix is compared.
    auto wide = [](const WideString& S) { return std::string(reinterpret_cast<const char*>(S.c_str()), (S.size() + 1) * 2); };
    // Coming in, LF becomes CR LF. An HTML table turns into tabs and lines with its tags dropped
    // and its entities decoded: the cell with a bold 11 and a plain 11 reads 1111. RTF gains a
    // closing null.
    const TCase cases[] = {
        {"UTF8_STRING", "8765.25\t1111\n2\t3\n", CF_UNICODETEXT, wide(u"8765.25\t1111\r\n2\t3\r\n")},
        {"text/html",
         "<html><body><table><tr><td>8765.25</td><td><b>11</b>11</td></tr><tr><td>a &amp; b</td><td>中</td></tr></table>",
         CF_UNICODETEXT, wide(u"8765.25\t1111\r\na & b\t中\r\n")},
        {"text/rtf", "{\\rtf1 x}", rtf, std::string("{\\rtf1 x}") + '\0'},
    };
    for (const TCase& c : cases) {
        XclipPuts(c.Target, c.Data, c.Format);
        EXPECT_EQ(Read(c.Format).substr(0, c.Expected.size()), c.Expected) << c.Target;
    }

    TArgbImage img;
    img.Width = 2;
    img.Height = 1;
    img.Pixels = {0xFFFF0000u, 0xFF0000FFu};
    const std::vector<uint8_t> png = EncodePng(img);
    XclipPuts("image/png", std::string(png.begin(), png.end()), CF_DIB);
    const std::string dib = Read(CF_DIB);
    ASSERT_GT(dib.size(), sizeof(BITMAPINFOHEADER));
    const TDib d = DecodePackedDib(reinterpret_cast<const uint8_t*>(dib.data()), dib.size());
    ASSERT_EQ(d.Width(), 2);
    // The picture arrives with 32 bits a pixel, four bytes each, so the second pixel starts at
    // index 4.
    ASSERT_EQ(d.Header.biBitCount, 32);
    EXPECT_EQ(d.Bits[2], 255);   // red, blue, green, red: the first pixel is red
    EXPECT_EQ(d.Bits[4], 255);   // the second blue

    // Of the three lines only the file URI counts: the one with # is a comment, and the http
    // address names no local file.
    XclipPuts("text/uri-list", "# copied\nfile:///tmp/a%20b/%E4%B8%AD.txt\nhttp://example.org/x\n", CF_HDROP);
    ASSERT_TRUE(OpenClipboard(Form));
    EXPECT_EQ(DragQueryFiles(static_cast<HDROP>(GetClipboardData(CF_HDROP))), std::vector<WideString>{u"/tmp/a b/中.txt"});
    CloseClipboard();

    std::string big;
    for (int i = 0; big.size() < 3'000'000; ++i) big += std::to_string(i) + " ";
    XclipPuts("UTF8_STRING", big, CF_UNICODETEXT);
    ASSERT_TRUE(OpenClipboard(Form));
    const std::string got = Bytes(GetClipboardData(CF_UNICODETEXT));
    CloseClipboard();
    // Compared inside EXPECT_TRUE, so a failure does not print megabytes of text. The conversion
    // stops at the first null, which leaves out any rounding of the block.
    EXPECT_TRUE(WideToUtf8(reinterpret_cast<const char16_t*>(got.c_str())) == big);
}

// A clipboard manager of the plainest kind: it holds CLIPBOARD_MANAGER, and when a program
// that ends asks it to save, takes the text from that program and says it is done.
class TClipboardManager {
public:
    // If the display does not open, no thread starts and Saved answers an empty string.
    explicit TClipboardManager(const std::string& DisplayName) {
        FDisplay = XOpenDisplay(DisplayName.c_str());
        if (!FDisplay) return;
        FWindow = XCreateSimpleWindow(FDisplay, DefaultRootWindow(FDisplay), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(FDisplay, XInternAtom(FDisplay, "CLIPBOARD_MANAGER", False), FWindow, CurrentTime);
        // Makes sure the server has recorded the ownership before the constructor returns, so a
        // program started or ended afterwards finds a manager.
        XSync(FDisplay, False);
        // From here until the join only the thread uses the connection, so Xlib needs no locking.
        FThread = std::thread([this] { Run(); });
    }
    ~TClipboardManager() {
        // Joined first, because Run still uses the connection that is closed next. After Saved the
        // thread is no longer joinable and this does nothing.
        if (FThread.joinable()) FThread.join();
        if (FDisplay) XCloseDisplay(FDisplay);
    }
    // Waits for the save to end (or ten seconds) and answers what was saved.
    std::string Saved() {
        // The join is also what makes FSaved readable without a lock, as Run writes it on the
        // other thread.
        if (FThread.joinable()) FThread.join();
        return FSaved;
    }

private:
    // Serves one save in two steps: the request makes it ask for the clipboard's text, and the
    // arrival of that text makes it store it and answer the request. It returns after the answer
    // or at the deadline.
    void Run() {
        const Atom saveTargets = XInternAtom(FDisplay, "SAVE_TARGETS", False);
        const Atom prop = XInternAtom(FDisplay, "SAVED", False);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        XSelectionRequestEvent asked{};
        bool saving = false;
        while (std::chrono::steady_clock::now() < deadline) {
            // XNextEvent would block for as long as nothing comes, so the thread sleeps in poll
            // for 50 ms at most and looks at the deadline again.
            if (!XPending(FDisplay)) {
                pollfd p{ConnectionNumber(FDisplay), POLLIN, 0};
                poll(&p, 1, 50);
                continue;
            }
            XEvent e;
            XNextEvent(FDisplay, &e);
            if (e.type == SelectionRequest && e.xselectionrequest.target == saveTargets && !saving) {
                // Kept for later: the answer may go out only once the text has been fetched, since
                // the asking program may end as soon as it has it.
                asked = e.xselectionrequest;
                saving = true;
                XConvertSelection(FDisplay, XInternAtom(FDisplay, "CLIPBOARD", False),
                                  XInternAtom(FDisplay, "UTF8_STRING", False), prop, FWindow, CurrentTime);
                XFlush(FDisplay);
            } else if (e.type == SelectionNotify && saving) {
                Atom type;
                int format;
                unsigned long n, after;
                unsigned char* data = nullptr;
                // A property of None means the owner gave no text; FSaved then stays empty, but
                // the request is still answered. The length of the read counts 4-byte units, so it
                // takes up to 4 MiB, and the property is deleted once read to its end.
                if (e.xselection.property != None &&
                    XGetWindowProperty(FDisplay, FWindow, prop, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                                       &n, &after, &data) == Success && data) {
                    FSaved.assign(reinterpret_cast<char*>(data), n);
                    XFree(data);
                }
                XSelectionEvent done{};
                done.type = SelectionNotify;
                done.requestor = asked.requestor;
                done.selection = asked.selection;
                done.target = asked.target;
                // Naming the requested property again, rather than None, reports success.
                done.property = asked.property;
                done.time = asked.time;
                XSendEvent(FDisplay, asked.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&done));
                // The thread makes no further Xlib call, so without the flush the answer could
                // stay in the buffer.
                XFlush(FDisplay);
                return;
            }
        }
    }

    Display* FDisplay = nullptr;
    Window FWindow = 0;
    std::thread FThread;
    std::string FSaved;
};

TEST_F(DesktopClipboard, WhatWeHoldGoesToAClipboardManagerWhenWeEnd) {
    // Made before the text is put, so that it already owns the manager selection when the display
    // goes.
    TClipboardManager manager(Server.DisplayName());
    ASSERT_TRUE(OpenClipboard(Form));
    EmptyClipboard();
    PutText(u"kept after us\r\n中");
    CloseClipboard();
    DestroyWindow(Form);
    Form = nullptr;
    // Dropping the display is what stands for our end here; the process itself goes on, and
    // TearDown makes the same call again.
    SetDisplay(nullptr);
    EXPECT_EQ(manager.Saved(), "kept after us\n中");
}

// Runs only as a program of its own that holds text when it ends, its display still there.
TEST(DesktopClipboardAtExit, HoldsTextWhenItEnds) {
    // In an ordinary run the variable is unset and the test skips itself; the next test sets it
    // for the child process it starts.
    if (!std::getenv("TARVEX_CLIPBOARD_AT_EXIT")) GTEST_SKIP() << "runs as a program of its own";
    // There is no fixture here: DISPLAY and the video driver come from the environment of the
    // parent.
    ASSERT_TRUE(StartSdlDisplay());
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const WideString text = u"left behind\r\n";
    SetClipboardData(CF_UNICODETEXT, GlobalAllocCopy(text.c_str(), (text.size() + 1) * 2));
    // The test stops with the display still set, so handing over the text is left to the end of
    // the process.
    CloseClipboard();
}

TEST_F(DesktopClipboard, WhatAProgramHoldsWhenItEndsGoesToAClipboardManager) {
    TClipboardManager manager(Server.DisplayName());
    // Set before the spawn, because the child gets a copy of environ, and removed right after it.
    setenv("TARVEX_CLIPBOARD_AT_EXIT", "1", 1);
    std::vector<std::string> args{"/proc/self/exe", "--gtest_filter=DesktopClipboardAtExit.HoldsTextWhenItEnds"};
    // The pointers lead into the strings of args, which must stay unchanged until the spawn; the
    // null ends the list.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ), 0);
    unsetenv("TARVEX_CLIPBOARD_AT_EXIT");
    int status = 0;
    // With WNOHANG waitpid answers 0 while the child still runs, so the loop looks every 10 ms,
    // for about 30 seconds at most.
    for (int i = 0; i < 3000 && waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(WIFEXITED(status)) << "the program did not end";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // A skipped test also exits with 0, so it is this text that shows the child really held and
    // handed over its clipboard.
    EXPECT_EQ(manager.Saved(), "left behind\n");
}

}  // namespace
