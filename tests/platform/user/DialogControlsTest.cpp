// The standard controls of dialogs (buttons, check boxes, radio buttons, drop-down list
// combo boxes, static texts), the dialog manager's keys, and the modeless find dialog,
// driven by injected input.
#include "UserControlFixture.h"

#include <cstring>
#include <tuple>

#include "platform/rtl/Strings.h"
#include "platform/user/ButtonWindow.h"
#include "platform/user/Clipboard.h"
#include "platform/user/ComboBoxWindow.h"
#include "platform/user/CommonDialogs.h"
#include "platform/user/Dialogs.h"
#include "platform/user/EditWindow.h"
#include "platform/user/SysColors.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

class DialogControlTest : public ControlTest {
protected:
    // A control with an identifier, for the dialog manager.
    HWND MakeId(const char16_t* Class, DWORD Style, int Id, TRect R, const char16_t* Text = u"") {
        HWND h = CreateWindowEx(0, Class, Text, WS_CHILD | WS_VISIBLE | Style, R.Left, R.Top, R.Width(), R.Height(),
                                Host, reinterpret_cast<HMENU>(static_cast<uintptr_t>(Id)), nullptr, nullptr);
        ProcessPendingMessages();
        Notes().clear();
        return h;
    }
    // Keys through the dialog manager, as a modeless dialog's message loop hands them on.
    void DialogKeys(const std::vector<std::pair<WORD, bool>>& Keys) {
        for (auto [vk, alt] : Keys) {
            if (alt) InputKey(VK_MENU, true);
            InputKey(vk, true);
            InputKey(vk, false, !alt);
            if (alt) InputKey(VK_MENU, false);
        }
        MSG m;
        while (PeekMessage(m, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessage(Host, m)) {
                TranslateMessage(m);
                DispatchMessage(m);
            }
    }
    static WideString ComboText(HWND Combo) { return GetWindowText(Combo); }
};

TEST_F(DialogControlTest, AutomaticButtonsToggleAndReportClicks) {
    HWND push = Make(WC_BUTTON, BS_PUSHBUTTON, 10, 10, 80, 24, u"Push");
    HWND check = Make(WC_BUTTON, BS_AUTOCHECKBOX | WS_GROUP, 10, 40, 120, 18, u"Check");
    HWND r1 = Make(WC_BUTTON, BS_AUTORADIOBUTTON | WS_GROUP, 10, 70, 120, 18, u"One");
    HWND r2 = Make(WC_BUTTON, BS_AUTORADIOBUTTON, 10, 90, 120, 18, u"Two");
    HWND other = Make(WC_BUTTON, BS_AUTORADIOBUTTON | WS_GROUP, 10, 120, 120, 18, u"Other group");

    Click(push, {40, 12});
    EXPECT_EQ(Count(push, WM_COMMAND, BN_CLICKED), 1);
    Click(check, {6, 9});
    EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
    Click(check, {6, 9});
    EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), LRESULT(BST_UNCHECKED));
    EXPECT_EQ(Count(check, WM_COMMAND, BN_CLICKED), 2);

    SendMessage(other, BM_SETCHECK, BST_CHECKED, 0);
    Click(r1, {6, 9});
    Click(r2, {6, 9});
    EXPECT_EQ(SendMessage(r1, BM_GETCHECK, 0, 0), LRESULT(BST_UNCHECKED));
    EXPECT_EQ(SendMessage(r2, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
    // The next group keeps its own check.
    EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));

    // A press dragged off the button and released there is no click.
    Down(push, {40, 12});
    Move(push, {40, 80});
    Up(push, {40, 80});
    EXPECT_EQ(Count(push, WM_COMMAND, BN_CLICKED), 1);
    // Space presses the focused button.
    SetFocus(push);
    Key(VK_SPACE);
    EXPECT_EQ(Count(push, WM_COMMAND, BN_CLICKED), 2);
}

TEST_F(DialogControlTest, ButtonFacesShowCheckAndDefaultRim) {
    HWND def = Make(WC_BUTTON, BS_DEFPUSHBUTTON, 10, 10, 80, 24, u"OK");
    HWND check = Make(WC_BUTTON, BS_AUTOCHECKBOX, 10, 40, 120, 18, u"Check");
    UpdateWindow(def);
    EXPECT_EQ(GetWindowPixel(def, {40, 0}), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(GetWindowPixel(def, {10, 6}), GetSysColor(COLOR_BTNFACE));
    SendMessage(check, BM_SETCHECK, BST_CHECKED, 0);
    UpdateWindow(check);
    // The box is window-coloured with a dark tick in its middle.
    EXPECT_EQ(GetWindowPixel(check, {3, 12}), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(GetWindowPixel(check, {6, 9}), GetSysColor(COLOR_WINDOWTEXT));
}

TEST_F(DialogControlTest, ComboBoxSelectsByKeysLettersAndTheDroppedList) {
    HWND combo = Make(WC_COMBOBOX, CBS_DROPDOWNLIST | WS_TABSTOP, 10, 10, 150, 22);
    for (const char16_t* t : {u"Apple", u"Banana", u"Cherry", u"Blueberry"})
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 9, 0), CB_ERR);
    SetFocus(combo);
    Key(VK_DOWN);
    EXPECT_EQ(ComboText(combo), u"Apple");
    Key(VK_END);
    EXPECT_EQ(ComboText(combo), u"Blueberry");
    Type(u"b");
    EXPECT_EQ(ComboText(combo), u"Banana");
    Type(u"B");
    EXPECT_EQ(ComboText(combo), u"Blueberry");
    EXPECT_EQ(Count(combo, WM_COMMAND, CBN_SELCHANGE), 4);

    // Dropped: the list stands under the field; a click on an item takes it.
    Click(combo, {140, 11});
    ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    TRect list;
    SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&list));
    TRect field;
    GetWindowRect(combo, field);
    EXPECT_EQ(list.Top, field.Bottom);
    const int itemH = int(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
    const TPoint third{list.Left + 20, list.Top + 1 + itemH * 2 + itemH / 2};
    InputMouseMove(third);
    InputMouseButton(imbLeft, true, third);
    InputMouseButton(imbLeft, false, third);
    ProcessPendingMessages();
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(ComboText(combo), u"Cherry");
    EXPECT_EQ(Count(combo, WM_COMMAND, CBN_DROPDOWN), 1);
    EXPECT_EQ(Count(combo, WM_COMMAND, CBN_CLOSEUP), 1);

    // Esc keeps the old item; Enter takes the one moved to; a press outside keeps the old.
    Key(VK_F4);
    Key(VK_UP);
    Key(VK_ESCAPE);
    EXPECT_EQ(ComboText(combo), u"Cherry");
    Key(VK_F4);
    Key(VK_UP);
    Key(VK_RETURN);
    EXPECT_EQ(ComboText(combo), u"Banana");
    Key(VK_F4);
    Key(VK_DOWN);
    Click(Host, {390, 290});
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(ComboText(combo), u"Banana");
}

TEST_F(DialogControlTest, AnEditableComboBoxTellsItsFieldsSelection) {
    HWND edit = Make(WC_COMBOBOX, CBS_DROPDOWN | WS_TABSTOP, 10, 10, 150, 22);
    HWND list = Make(WC_COMBOBOX, CBS_DROPDOWNLIST | WS_TABSTOP, 10, 40, 150, 22);
    SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"1234"));
    auto selection = [&](HWND Combo) {
        DWORD start = 99, end = 99;
        const LRESULT r = SendMessage(Combo, CB_GETEDITSEL, WPARAM(&start), LPARAM(&end));
        return std::tuple{r, start, end};
    };
    // Focused, the whole text is selected; typing replaces it and leaves the caret behind.
    SetFocus(edit);
    EXPECT_EQ(selection(edit), std::tuple(LRESULT(MAKELONG(0, 4)), DWORD(0), DWORD(4)));
    Type(u"56");
    EXPECT_EQ(ComboText(edit), u"56");
    EXPECT_EQ(selection(edit), std::tuple(LRESULT(MAKELONG(2, 2)), DWORD(2), DWORD(2)));
    Key(VK_LEFT);
    EXPECT_EQ(selection(edit), std::tuple(LRESULT(MAKELONG(1, 1)), DWORD(1), DWORD(1)));
    // A drop-down list has no field: nothing is written.
    EXPECT_EQ(selection(list), std::tuple(CB_ERR, DWORD(99), DWORD(99)));
}

// The field of an editable combo box copies, cuts and pastes as an edit does: its selection is
// its whole text or nothing, and a pasted text keeps its first line.
TEST_F(DialogControlTest, AnEditableComboBoxFieldCopiesCutsAndPastes) {
    HWND edit = Make(WC_COMBOBOX, CBS_DROPDOWN | WS_TABSTOP, 10, 10, 150, 22);
    HWND list = Make(WC_COMBOBOX, CBS_DROPDOWNLIST | WS_TABSTOP, 10, 40, 150, 22);
    SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Apple"));
    SendMessage(list, CB_SETCURSEL, 0, 0);
    SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"1234"));
    auto clipboard = [] {
        std::u16string s;
        GetClipboardUnicodeText(nullptr, s);
        return s;
    };
    SetFocus(edit);   // the whole text selected
    SetClipboardUnicodeText(nullptr, u"x");
    Key('C', false, true);
    EXPECT_EQ(clipboard(), u"1234");
    Key(VK_END);
    Key('C', false, true);   // nothing selected: nothing copied
    EXPECT_EQ(clipboard(), u"1234");
    Key('V', false, true);
    EXPECT_EQ(ComboText(edit), u"12341234");
    SetClipboardUnicodeText(nullptr, u"ab\r\ncd");
    Key(VK_HOME);
    Key('V', false, true);
    EXPECT_EQ(ComboText(edit), u"ab12341234");
    Type(u"-");   // the caret behind what was pasted
    EXPECT_EQ(ComboText(edit), u"ab-12341234");
    Key('A', false, true);
    Key('X', false, true);
    EXPECT_EQ(ComboText(edit), u"");
    EXPECT_EQ(clipboard(), u"ab-12341234");
    // A drop-down list has no field: its text stays.
    SetFocus(list);
    Key('V', false, true);
    EXPECT_EQ(ComboText(list), u"Apple");
}

TEST_F(DialogControlTest, DialogKeysMoveFocusPressButtonsAndFollowMnemonics) {
    HWND label = MakeId(WC_STATIC, SS_LEFT, 100, {10, 10, 60, 24}, u"&Name:");
    HWND edit = MakeId(WC_EDIT, WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, 101, {64, 8, 200, 28});
    HWND check = MakeId(WC_BUTTON, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 102, {10, 40, 120, 58}, u"&Whole");
    HWND up = MakeId(WC_BUTTON, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 103, {10, 70, 80, 88}, u"&Up");
    HWND down = MakeId(WC_BUTTON, BS_AUTORADIOBUTTON, 104, {90, 70, 170, 88}, u"&Down");
    HWND ok = MakeId(WC_BUTTON, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, IDOK, {220, 8, 300, 32}, u"OK");
    HWND cancel = MakeId(WC_BUTTON, BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, {220, 40, 300, 64}, u"Cancel");
    (void)label;
    SendMessage(up, BM_SETCHECK, BST_CHECKED, 0);
    SetFocus(edit);
    ProcessPendingMessages();
    Notes().clear();

    DialogKeys({{VK_TAB, false}});
    EXPECT_EQ(GetFocus(), check);
    DialogKeys({{VK_TAB, false}, {VK_TAB, false}, {VK_TAB, false}, {VK_TAB, false}});
    EXPECT_EQ(GetFocus(), edit);   // round the end, past the label
    InputKey(VK_SHIFT, true);
    DialogKeys({{VK_TAB, false}});
    InputKey(VK_SHIFT, false);
    ProcessPendingMessages();
    EXPECT_EQ(GetFocus(), cancel);

    // An arrow moves inside the radio group and checks the button it lands on.
    SetFocus(up);
    DialogKeys({{VK_RIGHT, false}});
    EXPECT_EQ(GetFocus(), down);
    EXPECT_EQ(SendMessage(down, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
    EXPECT_EQ(SendMessage(up, BM_GETCHECK, 0, 0), LRESULT(BST_UNCHECKED));

    // Alt and a mnemonic: a check box toggles, a label hands the focus to its edit.
    DialogKeys({{'W', true}});
    EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
    DialogKeys({{'N', true}});
    EXPECT_EQ(GetFocus(), edit);

    // Enter in the edit presses the default button; Esc the cancel button.
    Notes().clear();
    DialogKeys({{VK_RETURN, false}});
    DialogKeys({{VK_ESCAPE, false}});
    ASSERT_EQ(Notes().size(), 2u);
    EXPECT_EQ(Notes()[0].From, ok);
    EXPECT_EQ(Notes()[1].Code, UINT(BN_CLICKED));
    EXPECT_EQ(GetDlgCtrlID(cancel), IDCANCEL);
    EXPECT_EQ(GetDlgItem(Host, IDCANCEL), cancel);
}

// --- The find dialog ---------------------------------------------------------------------------------

struct TFindLog {
    static std::vector<std::pair<DWORD, std::string>>& Seen() {
        static std::vector<std::pair<DWORD, std::string>> s;
        return s;
    }
    // The replace texts of the requests that carried one.
    static std::vector<std::string>& Replaced() {
        static std::vector<std::string> s;
        return s;
    }
    static LRESULT Proc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
        if (Msg == RegisterWindowMessage(FINDMSGSTRING)) {
            auto* fr = reinterpret_cast<FINDREPLACEA*>(lParam);
            Seen().push_back({fr->Flags, std::string(fr->lpstrFindWhat)});
            if (fr->lpstrReplaceWith) Replaced().push_back(fr->lpstrReplaceWith);
            return 0;
        }
        return DefWindowProc(Wnd, Msg, wParam, lParam);
    }
};

class FindDialogTest : public DialogControlTest {
protected:
    void SetUp() override {
        DialogControlTest::SetUp();
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc;
            wc.lpfnWndProc = TFindLog::Proc;
            wc.lpszClassName = u"FindOwner";
            RegisterClass(wc);
            registered = true;
        }
        Owner = CreateWindowEx(0, u"FindOwner", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        TFindLog::Seen().clear();
        TFindLog::Replaced().clear();
        std::memset(Buffer, 0, sizeof Buffer);
        std::memset(ReplaceBuffer, 0, sizeof ReplaceBuffer);
        std::strcpy(Buffer, "abc");
        Record.hwndOwner = Owner;
        Record.lpstrFindWhat = Buffer;
        Record.wFindWhatLen = sizeof Buffer;
    }
    void TearDown() override {
        if (IsWindow(Dialog)) DestroyWindow(Dialog);
        DestroyWindow(Owner);
        DialogControlTest::TearDown();
    }
    void Pump() {
        MSG m;
        while (PeekMessage(m, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessage(Dialog, m)) {
                TranslateMessage(m);
                DispatchMessage(m);
            }
    }
    void Key(WORD Key, bool Alt = false) {
        if (Alt) InputKey(VK_MENU, true);
        InputKey(Key, true);
        InputKey(Key, false);
        if (Alt) InputKey(VK_MENU, false);
    }
    HWND Owner = nullptr;
    HWND Dialog = nullptr;
    char Buffer[256];
    char ReplaceBuffer[256];
    FINDREPLACEA Record;
};

// Every option's text fits beside its box, and the direction buttons inside their group.
TEST_F(FindDialogTest, TheOptionsShowTheirWholeTexts) {
    Dialog = FindTextA(&Record);
    ASSERT_TRUE(Dialog);
    TRect group;
    GetWindowRect(GetDlgItem(Dialog, grp1), group);
    for (int id : {chx1, chx2, rad1, rad2}) {
        HWND h = GetDlgItem(Dialog, id);
        TRect r;
        GetWindowRect(h, r);
        HDC dc = GetDC(h);
        HGDIOBJ old = SelectObject(dc, HGDIOBJ(SendMessage(h, WM_GETFONT, 0, 0)));
        const WideString text = GetDlgItemText(Dialog, id);
        TRect t{0, 0, 0, 0};
        DrawTextW(dc, text.c_str(), int(text.size()), &t, DT_SINGLELINE | DT_CALCRECT);
        SelectObject(dc, old);
        ReleaseDC(h, dc);
        // The box, the gap after it and the focus frame around the text.
        EXPECT_LE(13 + 4 + t.Width() + 1, r.Width()) << id;
        if (id == rad1 || id == rad2) {
            EXPECT_GE(r.Left, group.Left + 2) << id;
            EXPECT_LE(r.Right, group.Right - 2) << id;
        }
    }
}

TEST_F(FindDialogTest, RequestsCarryTheTextAndTheChosenOptions) {
    Record.Flags = FR_DOWN;
    Dialog = FindTextA(&Record);
    ASSERT_TRUE(Dialog);
    EXPECT_EQ(GetDlgItemText(Dialog, edt1), u"abc");
    EXPECT_EQ(IsDlgButtonChecked(Dialog, rad2), UINT(BST_CHECKED));
    EXPECT_EQ(GetFocus(), GetDlgItem(Dialog, edt1));

    // Typed text replaces the selected one; Enter asks for the next match.
    InputText(u"中文X");
    InputKey(VK_RETURN, true);
    InputKey(VK_RETURN, false);
    Pump();
    ASSERT_EQ(TFindLog::Seen().size(), 1u);
    EXPECT_EQ(TFindLog::Seen()[0].first, FR_FINDNEXT | FR_DOWN);
    EXPECT_EQ(TFindLog::Seen()[0].second, WideToAnsi(u"中文X"));

    // Match case and up, then the button itself.
    SendMessage(GetDlgItem(Dialog, chx2), BM_CLICK, 0, 0);
    SendMessage(GetDlgItem(Dialog, rad1), BM_CLICK, 0, 0);
    TRect b;
    GetWindowRect(GetDlgItem(Dialog, IDOK), b);
    InputMouseButton(imbLeft, true, {b.Left + 10, b.Top + 10});
    InputMouseButton(imbLeft, false, {b.Left + 10, b.Top + 10});
    Pump();
    ASSERT_EQ(TFindLog::Seen().size(), 2u);
    EXPECT_EQ(TFindLog::Seen()[1].first, FR_FINDNEXT | FR_MATCHCASE);

    // Esc closes it with the closing notice.
    InputKey(VK_ESCAPE, true);
    InputKey(VK_ESCAPE, false);
    Pump();
    ASSERT_EQ(TFindLog::Seen().size(), 3u);
    EXPECT_EQ(TFindLog::Seen()[2].first & FR_DIALOGTERM, FR_DIALOGTERM);
    EXPECT_FALSE(IsWindow(Dialog));
}

TEST_F(FindDialogTest, AnEmptyTextCannotBeSearchedAndLongTextsStopAtTheBuffer) {
    Buffer[0] = 0;
    Record.wFindWhatLen = 6;
    Dialog = FindTextA(&Record);
    ASSERT_TRUE(Dialog);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Dialog, IDOK)));
    InputText(u"ab中文");   // two bytes each for the Chinese characters: only five fit with the zero
    Pump();
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Dialog, IDOK)));
    SendMessage(Dialog, WM_COMMAND, IDOK, 0);
    ASSERT_EQ(TFindLog::Seen().size(), 1u);
    EXPECT_EQ(TFindLog::Seen()[0].second, WideToAnsi(u"ab中"));
}

TEST_F(FindDialogTest, UnusableRecordsOpenNothing) {
    FINDREPLACEA bad = Record;
    bad.hwndOwner = nullptr;
    EXPECT_FALSE(FindTextA(&bad));
    bad = Record;
    bad.wFindWhatLen = 0;
    EXPECT_FALSE(FindTextA(&bad));
    bad = Record;
    bad.lStructSize = 12;
    EXPECT_FALSE(FindTextA(&bad));
    // The replace dialog needs its second buffer as well.
    bad = Record;
    EXPECT_FALSE(ReplaceTextA(&bad));
    bad.lpstrReplaceWith = ReplaceBuffer;
    bad.wReplaceWithLen = 0;
    EXPECT_FALSE(ReplaceTextA(&bad));
}

TEST_F(FindDialogTest, ReplaceRequestsCarryBothTextsAndAlwaysSearchDown) {
    std::strcpy(ReplaceBuffer, "old");
    Record.lpstrReplaceWith = ReplaceBuffer;
    Record.wReplaceWithLen = sizeof ReplaceBuffer;
    Dialog = ReplaceTextA(&Record);
    ASSERT_TRUE(Dialog);
    EXPECT_EQ(GetWindowText(Dialog), u"替换");
    EXPECT_EQ(GetDlgItemText(Dialog, edt2), u"old");
    EXPECT_FALSE(GetDlgItem(Dialog, rad1));
    EXPECT_EQ(GetFocus(), GetDlgItem(Dialog, edt1));

    // The text to find typed over the one given, Tab to the replacement and a new one typed;
    // then Find Next by Enter, Replace and Replace All by their letters.
    InputText(u"中文");
    Key(VK_TAB);
    InputText(u"新");
    Key(VK_RETURN);
    Key('R', true);
    Key('A', true);
    Pump();
    ASSERT_EQ(TFindLog::Seen().size(), 3u);
    const DWORD asked[] = {FR_FINDNEXT, FR_REPLACE, FR_REPLACEALL};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(TFindLog::Seen()[i].first, asked[i] | FR_DOWN);
        EXPECT_EQ(TFindLog::Seen()[i].second, WideToAnsi(u"中文"));
        EXPECT_EQ(TFindLog::Replaced()[i], WideToAnsi(u"新"));
    }

    // Without a text to find, none of the three asks.
    SetDlgItemText(Dialog, edt1, u"");
    for (int id : {IDOK, psh1, psh2}) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Dialog, id))) << id;
}

}  // namespace

// Every caption of the dialog fits its control after the check mark, and the direction's
// radio buttons lie inside their group box below its caption.
TEST_F(FindDialogTest, CaptionsFitTheirControlsAndTheRadioButtonsTheirGroup) {
    Dialog = FindTextA(&Record);
    ASSERT_TRUE(Dialog);
    HDC dc = GetDC(Dialog);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    auto textWidth = [dc](HWND W) {
        const WideString t = GetWindowText(W);
        TRect r{0, 0, 1000, 100};
        DrawTextW(dc, t.c_str(), int(t.size()), &r, DT_SINGLELINE | DT_CALCRECT);
        return r.Width();
    };
    auto bounds = [this](int Id) {
        TRect r;
        GetWindowRect(GetDlgItem(Dialog, Id), r);
        TPoint a{r.Left, r.Top}, b{r.Right, r.Bottom};
        ScreenToClient(Dialog, a);
        ScreenToClient(Dialog, b);
        return TRect{a.X, a.Y, b.X, b.Y};
    };
    const TRect group = bounds(grp1);
    for (int id : {chx1, chx2, rad1, rad2}) {
        SCOPED_TRACE(id);
        const TRect r = bounds(id);
        EXPECT_LE(13 + 4 + textWidth(GetDlgItem(Dialog, id)), r.Width());
        if (id == rad1 || id == rad2) {
            EXPECT_GT(r.Left, group.Left);
            EXPECT_LT(r.Right, group.Right);
            EXPECT_GE(r.Top, group.Top + 12);
            EXPECT_LT(r.Bottom, group.Bottom);
        }
    }
    ReleaseDC(Dialog, dc);
}

// The replace dialog's labels, boxes and buttons show their whole captions.
TEST_F(FindDialogTest, TheReplaceDialogsCaptionsFitTheirControls) {
    Record.lpstrReplaceWith = ReplaceBuffer;
    Record.wReplaceWithLen = sizeof ReplaceBuffer;
    Dialog = ReplaceTextA(&Record);
    ASSERT_TRUE(Dialog);
    HDC dc = GetDC(Dialog);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    const std::pair<int, int> controls[] = {{stc1, 0}, {stc2, 0}, {chx1, 17}, {chx2, 17},
                                            {IDOK, 4}, {psh1, 4}, {psh2, 4}, {IDCANCEL, 4}};
    for (const auto& [id, room] : controls) {
        SCOPED_TRACE(id);
        HWND h = GetDlgItem(Dialog, id);
        ASSERT_TRUE(h);
        const WideString t = GetWindowText(h);
        TRect text{0, 0, 1000, 100};
        DrawTextW(dc, t.c_str(), int(t.size()), &text, DT_SINGLELINE | DT_CALCRECT);
        TRect r;
        GetWindowRect(h, r);
        EXPECT_LE(room + text.Width(), r.Width());
    }
    ReleaseDC(Dialog, dc);
}
