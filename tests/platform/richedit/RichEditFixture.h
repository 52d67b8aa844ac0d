// A rich edit window in a host window that records its notifications, driven by messages
// and injected input as a user would drive it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/richedit/RichEdit.h"
#include "platform/rtl/Strings.h"
#include "platform/user/Clock.h"
#include "platform/user/Display.h"
#include "platform/user/Paint.h"
#include "platform/user/User.h"

namespace tarvex::test {

// One recorded WM_NOTIFY. Range is filled for selection, protection and link notifications and Msg
// only for the last two; otherwise they keep their zeros.
struct TNote {
    UINT Code = 0;
    CHARRANGE Range{0, 0};
    UINT Msg = 0;
};

// What the host saw, and what it answers.
struct THostLog {
    // Kept in order of arrival, so the last entry is the most recent notification.
    std::vector<TNote> Notes;
    std::vector<WORD> Commands;
    LRESULT ProtectedAnswer = 1;   // refuse protected changes
    LRESULT LinkAnswer = 0;
    // Drops the records only; the two answers stay as a test has set them.
    void Clear() {
        Notes.clear();
        Commands.clear();
    }
    int Count(UINT Code) const {
        int n = 0;
        for (auto& e : Notes) n += e.Code == Code;
        return n;
    }
};

// The window procedure is a plain function with no access to the fixture, so both sides share this
// one object. It outlives a test, which is why SetUp replaces it.
inline THostLog& HostLog() {
    static THostLog log;
    return log;
}

// Records a notification and then gives the answer the test has chosen. The specific structures
// begin with the NMHDR, so the code is read first and decides which one lParam is taken for. The
// values are copied out, as the structure belongs to the sender.
inline LRESULT HostProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    THostLog& log = HostLog();
    if (Msg == WM_NOTIFY) {
        const auto* h = reinterpret_cast<const NMHDR*>(lParam);
        TNote n;
        n.Code = h->code;
        if (h->code == EN_SELCHANGE) n.Range = reinterpret_cast<const SELCHANGE*>(lParam)->chrg;
        if (h->code == EN_PROTECTED) {
            n.Range = reinterpret_cast<const ENPROTECTED*>(lParam)->chrg;
            n.Msg = reinterpret_cast<const ENPROTECTED*>(lParam)->msg;
        }
        if (h->code == EN_LINK) {
            n.Range = reinterpret_cast<const ENLINK*>(lParam)->chrg;
            n.Msg = reinterpret_cast<const ENLINK*>(lParam)->msg;
        }
        log.Notes.push_back(n);
        if (h->code == EN_PROTECTED) return log.ProtectedAnswer;
        if (h->code == EN_LINK) return log.LinkAnswer;
        return 0;
    }
    if (Msg == WM_COMMAND) {
        log.Commands.push_back(HIWORD(wParam));
        return 0;
    }
    return DefWindowProc(Wnd, Msg, wParam, lParam);
}

// Gives each test a fresh host window with one rich edit inside. Process-wide settings are put to
// known values before the windows exist and reset after they are gone.
class RichEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetManualClock(true);
        ClearInput();
        RegisterRichEditClasses();
        SetRichEditLevel(3);
        SetRichEditStreamChunk(4096);
        WNDCLASS wc{};
        // A registered class outlives the test that made it, so only the first test to get here
        // registers it.
        if (!GetClassInfo(nullptr, u"RichTestHost", wc)) {
            wc = WNDCLASS{};
            wc.lpfnWndProc = HostProc;
            wc.lpszClassName = u"RichTestHost";
            RegisterClass(wc);
        }
        // Replaces the answers as well as the records, so nothing a former test set carries over.
        HostLog() = THostLog{};
        FHost = CreateWindowEx(0, u"RichTestHost", u"host", WS_POPUP | WS_VISIBLE, 50, 50, 400, 300, nullptr, nullptr,
                               nullptr, nullptr);
        FEdit = Make(RICHEDIT_CLASS, 0);
        ProcessPendingMessages();
        // Creating the windows may itself raise notifications; they are dropped so that a test
        // counts only its own.
        HostLog().Clear();
    }
    void TearDown() override {
        // Destroying the host also destroys its children, including extra edits a test got from
        // Make.
        DestroyWindow(FHost);
        ProcessPendingMessages();
        SetRichEditLevel(3);
        SetRichEditStreamChunk(4096);
        SetManualClock(false);
    }
    // Makes a further edit as a child of the host, so FHost must exist already. The event mask is
    // needed because a rich edit sends these notifications only when asked to.
    HWND Make(const char16_t* Class, DWORD Style) {
        HWND h = CreateWindowEx(0, Class, u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | Style, 10, 10, 300, 200, FHost,
                                reinterpret_cast<HMENU>(7), nullptr, nullptr);
        SendMessage(h, EM_SETEVENTMASK, 0, LPARAM(ENM_CHANGE | ENM_SELCHANGE | ENM_PROTECTED | ENM_LINK | ENM_REQUESTRESIZE));
        return h;
    }
    LRESULT Send(UINT Msg, WPARAM w = 0, LPARAM l = 0) { return SendMessage(FEdit, Msg, w, l); }
    void SetText(std::string_view Utf8) { SetWindowText(FEdit, W(Utf8)); }
    // The buffer has room for the terminator; the second resize cuts the string to the count of
    // characters actually copied.
    std::u16string Text() {
        std::u16string t(size_t(Send(WM_GETTEXTLENGTH)) + 1, u'\0');
        t.resize(size_t(Send(WM_GETTEXT, t.size(), LPARAM(t.data()))));
        return t;
    }
    std::string Utf8() { return WideToUtf8(Text()); }
    void Select(int A, int B) {
        CHARRANGE r{A, B};
        Send(EM_EXSETSEL, 0, LPARAM(&r));
    }
    CHARRANGE Selection() {
        CHARRANGE r{};
        Send(EM_EXGETSEL, 0, LPARAM(&r));
        return r;
    }
    CHARFORMAT2W CharFormat(WPARAM Which = SCF_SELECTION) {
        CHARFORMAT2W cf{};
        cf.cbSize = sizeof(cf);
        Send(EM_GETCHARFORMAT, Which, LPARAM(&cf));
        return cf;
    }
    // Fields other than the mask and effects stay zero, so passing CFM_COLOR here means black.
    void SetCharFormat(DWORD Mask, DWORD Effects, WPARAM Which = SCF_SELECTION) {
        CHARFORMAT2W cf{};
        cf.cbSize = sizeof(cf);
        cf.dwMask = Mask;
        cf.dwEffects = Effects;
        Send(EM_SETCHARFORMAT, Which, LPARAM(&cf));
    }
    // Goes through injected input, so the edit must have the focus, unlike Send, which reaches it
    // directly.
    void Type(std::string_view Utf8) {
        InputText(W(Utf8));
        ProcessPendingMessages();
    }
    // Modifiers go down before the key and up after it, so the key is seen with them held.
    void Key(WORD Vk, std::initializer_list<WORD> Modifiers = {}) {
        for (WORD m : Modifiers) InputKey(m, true);
        InputKey(Vk, true);
        InputKey(Vk, false);
        for (WORD m : Modifiers) InputKey(m, false);
        ProcessPendingMessages();
    }
    void Focus() {
        SetFocus(FEdit);
        ProcessPendingMessages();
    }
    // Screen point of a client point of the edit window.
    TPoint Screen(TPoint P) {
        ClientToScreen(FEdit, P);
        return P;
    }
    // At level 2 the point comes back packed into the result; otherwise it is written through
    // wParam. The casts to SHORT keep coordinates left of or above the client area negative.
    TPoint PosOf(int Pos) {
        TPoint p{};
        if (GetRichEditLevel() == 2) {
            LRESULT r = Send(EM_POSFROMCHAR, WPARAM(Pos), 0);
            return TPoint{SHORT(LOWORD(r)), SHORT(HIWORD(r))};
        }
        Send(EM_POSFROMCHAR, WPARAM(&p), LPARAM(Pos));
        return p;
    }
    // Takes client coordinates and injects screen ones. For a double click the second press
    // follows at the same point before any message is processed.
    void Click(TPoint Client, bool Double = false) {
        TPoint s = Screen(Client);
        InputMouseMove(s);
        InputMouseButton(imbLeft, true, s);
        InputMouseButton(imbLeft, false, s);
        if (Double) {
            InputMouseButton(imbLeft, true, s);
            InputMouseButton(imbLeft, false, s);
        }
        ProcessPendingMessages();
    }
    HWND FHost = nullptr;
    HWND FEdit = nullptr;
};

}  // namespace tarvex::test
