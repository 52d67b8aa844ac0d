// The open and save dialogs.
#include "FileDialog.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "../rtl/Strings.h"
#include "ButtonWindow.h"
#include "ComboBoxWindow.h"
#include "Cursors.h"
#include "Dialogs.h"
#include "EditWindow.h"
#include "ListBoxWindow.h"
#include "MessageBox.h"
#include "Paint.h"
#include "SysColors.h"
#include "User.h"
#include "WindowStyles.h"

namespace tarvex {

namespace fs = std::filesystem;

namespace {

// Runs the open and save dialogs over a caller's OPENFILENAMEA and writes the choice back into it.
// RunFileDialog creates the window, ties a TFileState on its own stack to it by a property, fills
// it through Build and runs it modally. Commands reach FileDialogProc, which changes folders
// through SetFolder and Relist or calls Confirm to check the names and fill the record. Setting
// Result to IDOK or IDCANCEL marks the end. Text is wide in the controls, UTF-8 in paths and code
// page 936 in the record, so names that don't survive that last conversion are neither listed nor
// accepted.
constexpr const char16_t* kStateProp = u"TarvexFileDialogState";
constexpr const char16_t* kHookClass = u"TarvexFileDialogHook";
constexpr int kClientW = 460, kClientH = 330;
constexpr int pshHelp = 0x040E;

struct TFilter {
    WideString Name, Patterns;
};

// Lives on the stack of RunFileDialog for one dialog. Record belongs to the caller and is changed
// while the dialog is open, for instance nFilterIndex on each filter change. IsFolder runs
// parallel to the list box, so whatever refills the list must refill it too.
struct TFileState {
    OPENFILENAMEA* Record = nullptr;
    bool Save = false;
    bool Explorer = false;
    HWND Hook = nullptr;   // the explorer hook's child window
    fs::path Folder;
    WideString Patterns;   // of the filter shown, or typed
    std::vector<TFilter> Filters;
    std::vector<bool> IsFolder;   // per list item
    // Stays 0 while the dialog is undecided; a refused or incomplete confirmation leaves it so.
    int Result = 0;
};

TFileState* StateOf(HWND Dlg) { return static_cast<TFileState*>(GetProp(Dlg, kStateProp)); }

fs::path ToPath(const WideString& S) { return fs::path(WideToUtf8(S)); }
WideString FromPath(const fs::path& P) { return Utf8ToWide(P.string()); }
WideString FromAnsi(const char* S) { return S ? AnsiToWide(S) : WideString(); }

// Code page 936 holds every character of Name.
bool Carryable(const WideString& Name) { return AnsiToWide(WideToAnsi(Name)) == Name; }

// "*" any run, "?" one character, letters in either case.
bool Matches(std::u16string_view Name, std::u16string_view Pattern) {
    // On a mismatch the search goes back to the last star and lets it take one more character, so
    // no recursion is needed. With "a.txt" and "*.txt" the star first takes nothing, "." fails
    // against "a", then the star takes "a" and the rest matches. Earlier stars need no second try,
    // since the latest one can absorb the difference.
    size_t n = 0, p = 0, starP = std::u16string_view::npos, starN = 0;
    const WideString name = AnsiUpperCase(Name), pat = AnsiUpperCase(Pattern);
    while (n < name.size()) {
        if (p < pat.size() && (pat[p] == u'?' || pat[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pat.size() && pat[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::u16string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == u'*') ++p;
    return p == pat.size();
}

bool MatchesAny(const WideString& Name, const WideString& Patterns) {
    // No pattern at all means no filter, as when the record gives no filter list.
    if (Trim(Patterns).empty()) return true;
    size_t start = 0;
    while (start <= Patterns.size()) {
        size_t end = Patterns.find(u';', start);
        if (end == WideString::npos) end = Patterns.size();
        const WideString p = Trim(Patterns.substr(start, end - start));
        // "*.*" is taken apart from Matches, which would demand a dot; here it also accepts a name
        // such as "README".
        if (!p.empty() && (p == u"*.*" || Matches(Name, p))) return true;
        start = end + 1;
    }
    return false;
}

std::vector<TFilter> ParseFilters(const char* Filter) {
    std::vector<TFilter> v;
    if (!Filter) return v;
    // The list is pairs of zero-terminated strings closed by an empty one: "Text\0*.txt\0\0" gives
    // one filter, and the pointer then stands on the closing NUL. A name with no pattern after it
    // is dropped.
    for (const char* p = Filter; *p;) {
        TFilter f;
        f.Name = AnsiToWide(p);
        p += std::strlen(p) + 1;
        if (!*p) break;
        f.Patterns = AnsiToWide(p);
        p += std::strlen(p) + 1;
        v.push_back(std::move(f));
    }
    return v;
}

// Sends a CDN_ code to the explorer hook; true when the hook refused it.
bool Notify(HWND Dlg, UINT Code) {
    TFileState* s = StateOf(Dlg);
    if (!s || !s->Hook || !IsWindow(s->Hook)) return false;
    OFNOTIFYA n{{s->Hook, 0, Code}, s->Record, s->Record->lpstrFile};
    // Clears the answer of the previous notification, which would otherwise be read below as a
    // refusal of this one.
    SetWindowLongPtr(s->Hook, DWLP_MSGRESULT, 0);
    const LRESULT r = SendMessage(s->Hook, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
    // A hook may refuse by its return value or through DWLP_MSGRESULT. The window is checked again
    // because the hook may have destroyed it during the call.
    return r != 0 || (IsWindow(s->Hook) && GetWindowLongPtr(s->Hook, DWLP_MSGRESULT) != 0);
}

void Relist(HWND Dlg) {
    TFileState* s = StateOf(Dlg);
    std::vector<WideString> folders, files;
    std::error_code ec;
    const bool hidden = s->Record->Flags & OFN_FORCESHOWHIDDEN;
    // Errors go to ec instead of being thrown, so a folder that can't be read gives an empty or
    // shortened list. The patterns apply to files alone; folders stay visible under any filter.
    for (fs::directory_iterator it(s->Folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
        const WideString name = FromPath(it->path().filename());
        if (name.empty() || !Carryable(name) || (!hidden && name[0] == u'.')) continue;
        std::error_code e2;
        // Pipes, devices and sockets are not offered: whoever reads the name chosen would
        // wait on them or never reach their end.
        if (it->is_directory(e2)) folders.push_back(name);
        else if (it->is_regular_file(e2) && MatchesAny(name, s->Patterns)) files.push_back(name);
    }
    const auto byName = [](const WideString& A, const WideString& B) { return AnsiCompareText(A, B) < 0; };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    HWND list = GetDlgItem(Dlg, lst1_files);
    // Redrawing is off while the list is refilled, so it is painted once and not for each row
    // added.
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    s->IsFolder.clear();
    for (const WideString& f : folders) {
        // The slash marks a folder for the user; Selected takes it off again. Rows are added in
        // the same order as the entries of IsFolder, which holds only as long as the list box
        // doesn't sort by itself.
        const WideString shown = f + u"/";
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
        s->IsFolder.push_back(true);
    }
    for (const WideString& f : files) {
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
        s->IsFolder.push_back(false);
    }
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

void SetFolder(HWND Dlg, const fs::path& Folder, bool Tell) {
    TFileState* s = StateOf(Dlg);
    std::error_code ec;
    // Resolves links and ".." so that the folder shown and the parent taken by the up button are
    // real ones. If that fails, the path is used as given.
    fs::path p = fs::weakly_canonical(Folder, ec);
    if (ec) p = Folder;
    s->Folder = p;
    SetDlgItemText(Dlg, cmb2_folder, FromPath(p));
    Relist(Dlg);
    // Build passes false, since the hook's window doesn't exist yet; the hook hears CDN_INITDONE
    // once it does.
    if (Tell) Notify(Dlg, CDN_FOLDERCHANGE);
}

// The list's item under the selection: its name and whether it is a folder.
bool Selected(HWND Dlg, WideString& Name, bool& Folder) {
    TFileState* s = StateOf(Dlg);
    HWND list = GetDlgItem(Dlg, lst1_files);
    const LRESULT i = SendMessage(list, LB_GETCURSEL, 0, 0);
    // With no selection the list answers a negative index. The check against IsFolder also guards
    // the lookup below.
    if (i < 0 || size_t(i) >= s->IsFolder.size()) return false;
    const LRESULT n = SendMessage(list, LB_GETTEXTLEN, WPARAM(i), 0);
    Name.assign(size_t(std::max<LRESULT>(n, 0)), u'\0');
    SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(Name.data()));
    Folder = s->IsFolder[size_t(i)];
    // Drops the slash that Relist appended: "docs/" becomes "docs".
    if (Folder && !Name.empty()) Name.pop_back();
    return true;
}

fs::path Resolve(const TFileState& S, const WideString& Name) {
    const fs::path p = ToPath(Name);
    return p.is_absolute() ? p : S.Folder / p;
}

// The names of the field: several quoted ones in a multi-select dialog, else the text.
std::vector<WideString> FieldNames(const TFileState& S, const WideString& Text) {
    std::vector<WideString> v;
    // For "a.txt" "b.txt", each in its quotes, this yields a.txt and b.txt and ignores what stands
    // between the pairs. An empty pair is skipped and an unclosed quote ends the scan. Without
    // OFN_ALLOWMULTISELECT quotes are ordinary characters of the one name.
    if ((S.Record->Flags & OFN_ALLOWMULTISELECT) && Text.find(u'"') != WideString::npos) {
        size_t at = 0;
        while ((at = Text.find(u'"', at)) != WideString::npos) {
            const size_t end = Text.find(u'"', at + 1);
            if (end == WideString::npos) break;
            if (end > at + 1) v.push_back(Text.substr(at + 1, end - at - 1));
            at = end + 1;
        }
    } else if (!Text.empty()) {
        v.push_back(Text);
    }
    return v;
}

bool Ask(HWND Dlg, const WideString& Text, const WideString& Caption) {
    return MessageBox(Dlg, Text, Caption, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

void Warn(HWND Dlg, const WideString& Text, const WideString& Caption) {
    MessageBox(Dlg, Text, Caption, MB_OK | MB_ICONEXCLAMATION);
    // Puts the user back in the name field with the whole text selected, so typing replaces the
    // refused name.
    if (HWND e = GetDlgItem(Dlg, edt1_name)) {
        SetFocus(e);
        SendMessage(e, EM_SETSEL, 0, -1);
    }
}

// One name checked as the flags ask; false (after telling the user) when it cannot be taken.
bool CheckName(HWND Dlg, const TFileState& S, const fs::path& Path, const WideString& Caption) {
    const WideString shown = FromPath(Path);
    // This check and the next come before OFN_NOVALIDATE, so they hold even when the caller asks
    // for no validation: the record couldn't carry such a name, and a folder, pipe or device is
    // not a file to hand back.
    if (!Carryable(shown)) {
        Warn(Dlg, shown + u"\n文件名无效。", Caption);
        return false;
    }
    std::error_code ec;
    const bool exists = fs::exists(Path, ec);
    if (exists && !fs::is_regular_file(Path, ec)) {
        Warn(Dlg, shown + u"\n文件名无效。", Caption);
        return false;
    }
    const DWORD f = S.Record->Flags;
    if (f & OFN_NOVALIDATE) return true;
    // OFN_FILEMUSTEXIST implies an existing folder. The test comes before the one for the file, so
    // the user is told of the missing folder first. It applies to saving as well.
    if (((f & OFN_PATHMUSTEXIST) || (f & OFN_FILEMUSTEXIST)) && !fs::is_directory(Path.parent_path(), ec)) {
        Warn(Dlg, shown + u"\n路径不存在。\n请检查路径是否正确。", Caption);
        return false;
    }
    if (!S.Save && (f & OFN_FILEMUSTEXIST) && !exists) {
        Warn(Dlg, shown + u"\n找不到文件。\n请检查文件名是否正确。", Caption);
        return false;
    }
    // Reached for a missing file only without OFN_FILEMUSTEXIST, which has already refused it
    // above. The answer to the question decides whether the name is taken.
    if (!S.Save && (f & OFN_CREATEPROMPT) && !exists)
        return Ask(Dlg, shown + u"\n该文件不存在。\n要创建该文件吗？", Caption);
    if (S.Save && (f & OFN_OVERWRITEPROMPT) && exists) return Ask(Dlg, shown + u" 已存在。\n要替换它吗？", Caption);
    return true;
}

// Writes Text (NULs inside for several names) into the record's buffer with a second NUL.
void WriteFile(OPENFILENAMEA* R, const AnsiString& Text) {
    if (!R->lpstrFile || R->nMaxFile == 0) return;
    const size_t n = CopyAnsiToBuffer(Text, R->lpstrFile, R->nMaxFile);
    // The second NUL ends a list of names; the test keeps it inside the buffer. With "a.txt"
    // copied whole, the NULs are at 5 and 6, which takes a buffer of at least 7 bytes.
    if (n + 1 < R->nMaxFile) R->lpstrFile[n + 1] = 0;
}

void Confirm(HWND Dlg) {
    TFileState* s = StateOf(Dlg);
    OPENFILENAMEA* r = s->Record;
    const WideString caption = GetWindowText(Dlg);
    WideString picked;
    bool pickedFolder = false;
    // Enter on a folder of the list opens it.
    if (GetFocus() == GetDlgItem(Dlg, lst1_files) && Selected(Dlg, picked, pickedFolder) && pickedFolder) {
        SetFolder(Dlg, s->Folder / ToPath(picked), true);
        return;
    }
    const WideString text = Trim(GetDlgItemText(Dlg, edt1_name));
    const std::vector<WideString> names = FieldNames(*s, text);
    // An empty field does nothing and the dialog stays open.
    if (names.empty()) return;
    if (names.size() == 1) {
        // A typed wildcard such as "*.log" becomes the filter for the list instead of a file name.
        // The filter box and nFilterIndex keep their values.
        if (names[0].find_first_of(u"*?") != WideString::npos) {
            s->Patterns = names[0];
            Relist(Dlg);
            return;
        }
        std::error_code ec;
        const fs::path p = Resolve(*s, names[0]);
        // Typing a folder opens it and empties the field, so the next Enter doesn't confirm it
        // again.
        if (fs::is_directory(p, ec)) {
            SetFolder(Dlg, p, true);
            SetDlgItemText(Dlg, edt1_name, u"");
            return;
        }
    }
    const WideString defExt = FromAnsi(r->lpstrDefExt);
    std::vector<fs::path> paths;
    for (const WideString& n : names) {
        fs::path p = Resolve(*s, n);
        // The default extension is added before the checks, so the question about overwriting
        // concerns the final name: "report" with "txt" is tested as "report.txt", while
        // "report.doc" stays as it is.
        if (!p.has_extension() && !defExt.empty()) p += "." + WideToUtf8(defExt);
        // One refused name stops the whole confirmation before anything is written to the record.
        if (!CheckName(Dlg, *s, p, caption)) return;
        paths.push_back(p);
    }
    AnsiString out;
    if (paths.size() == 1) {
        out = WideToAnsi(FromPath(paths[0]));
    } else {
        // Several names are written as the folder followed by bare file names. Explorer dialogs
        // part them with NULs, as in "/home\0a.txt\0b.txt", and the older style uses spaces.
        const char sep = s->Explorer ? '\0' : ' ';
        out = WideToAnsi(FromPath(s->Folder));
        for (const fs::path& p : paths) out += sep + WideToAnsi(FromPath(p.filename()));
    }
    // The hook sees the names in the buffer and may refuse them.
    const std::string before(r->lpstrFile, r->lpstrFile ? r->nMaxFile : 0);
    WriteFile(r, out);
    if (Notify(Dlg, CDN_FILEOK)) {
        if (r->lpstrFile) std::memcpy(r->lpstrFile, before.data(), before.size());
        return;
    }
    const fs::path& first = paths[0];
    const AnsiString folderPart = WideToAnsi(FromPath(first.parent_path()));
    // Offsets count bytes of the ANSI text, so a two-byte character counts as two. "/home/a.txt"
    // gives 5 + 1 = 6; "/a.txt" gives 1, because the root's text already ends in the slash. With
    // several names the separator after the folder is counted in each case.
    r->nFileOffset = WORD(paths.size() == 1 ? folderPart.size() + (folderPart == "/" ? 0 : 1) : folderPart.size() + 1);
    const AnsiString firstText = WideToAnsi(FromPath(first));
    const size_t dot = firstText.rfind('.');
    // Points just past the last dot, or is 0 without an extension or with several names.
    // "/home/a.txt" gives 8. The test against nFileOffset leaves out dots in folders: in
    // "/my.dir/readme" the dot is at 3 and the name starts at 8, so the result is 0.
    r->nFileExtension = WORD(paths.size() == 1 && dot != AnsiString::npos && dot >= r->nFileOffset ? dot + 1 : 0);
    const WideString ext = Utf8ToWide(first.extension().string());
    // Compared without regard to case and without the dot, so ".TXT" agrees with the default
    // "txt".
    if (!defExt.empty() && !SameText(ext.empty() ? ext : ext.substr(1), defExt)) r->Flags |= OFN_EXTENSIONDIFFERENT;
    else r->Flags &= ~OFN_EXTENSIONDIFFERENT;
    if (IsDlgButtonChecked(Dlg, chx1_readonly) == BST_CHECKED) r->Flags |= OFN_READONLY;
    else r->Flags &= ~OFN_READONLY;
    s->Result = IDOK;
}

LRESULT PathAnswer(const WideString& Text, WPARAM Size, LPARAM Buffer) {
    const AnsiString a = WideToAnsi(Text);
    if (Buffer && Size > 0) CopyAnsiToBuffer(a, reinterpret_cast<char*>(Buffer), size_t(Size));
    // Returns the size needed with the terminator, whatever was copied: "/home" gives 6. A caller
    // can pass a null buffer to ask for the size first.
    return LRESULT(a.size() + 1);
}

LRESULT FileDialogProc(HWND Dlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
    TFileState* s = StateOf(Dlg);
    // A hook of the older style sees each message before the dialog and stops it with a nonzero
    // answer. WM_NCDESTROY is kept from it so that the property is removed in any case.
    if (s && !s->Explorer && (s->Record->Flags & OFN_ENABLEHOOK) && s->Record->lpfnHook && Msg != WM_NCDESTROY &&
        s->Record->lpfnHook(Dlg, Msg, wParam, lParam))
        return 0;
    switch (Msg) {
        case WM_COMMAND: {
            if (!s) return 0;
            const int id = LOWORD(wParam), code = HIWORD(wParam);
            switch (id) {
                case IDOK: Confirm(Dlg); return 0;
                case IDCANCEL: s->Result = IDCANCEL; return 0;
                case pshHelp: SendDialogHelp(s->Record->hwndOwner, s->Record); return 0;
                // At the root the parent path is the root again, so the button just lists it anew.
                case psh_up: SetFolder(Dlg, s->Folder.parent_path(), true); return 0;
                case lst1_files: {
                    WideString name;
                    bool folder = false;
                    if (!Selected(Dlg, name, folder)) return 0;
                    if (code == LBN_SELCHANGE) {
                        // A selected folder leaves the name field alone, so a typed file name
                        // survives browsing.
                        if (!folder) SetDlgItemText(Dlg, edt1_name, name);
                        Notify(Dlg, CDN_SELCHANGE);
                    } else if (code == LBN_DBLCLK) {
                        if (folder) SetFolder(Dlg, s->Folder / ToPath(name), true);
                        else Confirm(Dlg);
                    }
                    return 0;
                }
                case cmb1_filter:
                    if (code == CBN_SELCHANGE) {
                        const LRESULT i = SendDlgItemMessage(Dlg, cmb1_filter, CB_GETCURSEL, 0, 0);
                        if (i >= 0 && size_t(i) < s->Filters.size()) {
                            s->Patterns = s->Filters[size_t(i)].Patterns;
                            // nFilterIndex counts from 1, the combo box from 0.
                            s->Record->nFilterIndex = DWORD(i + 1);
                            Relist(Dlg);
                            Notify(Dlg, CDN_TYPECHANGE);
                        }
                    }
                    return 0;
            }
            return 0;
        }
        case CDM_GETSPEC:
            return s ? PathAnswer(GetDlgItemText(Dlg, edt1_name), wParam, lParam) : -1;
        case CDM_GETFOLDERPATH:
            return s ? PathAnswer(FromPath(s->Folder), wParam, lParam) : -1;
        case CDM_GETFILEPATH: {
            if (!s) return -1;
            const WideString text = Trim(GetDlgItemText(Dlg, edt1_name));
            // With an empty field the answer is the folder itself; otherwise a relative name is
            // joined to it.
            return PathAnswer(text.empty() ? FromPath(s->Folder) : FromPath(Resolve(*s, text)), wParam, lParam);
        }
        case WM_CLOSE:
            if (s) s->Result = IDCANCEL;
            return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        case WM_NCDESTROY: RemoveProp(Dlg, kStateProp); break;
    }
    return DefWindowProc(Dlg, Msg, wParam, lParam);
}

// The explorer hook's window: every message goes to the hook first.
LRESULT HookChildProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // The state hangs on the dialog, the parent, not on this window, so it must be set there
    // before this window is created.
    TFileState* s = StateOf(GetParent(Wnd));
    if (s && s->Record->lpfnHook && Msg != WM_NCDESTROY)
        if (const UINT_PTR r = s->Record->lpfnHook(Wnd, Msg, wParam, lParam)) return LRESULT(r);
    // When the hook returned 0, its answer may still be in DWLP_MSGRESULT; passing it on lets
    // Notify see the refusal either way.
    if (Msg == WM_NOTIFY) return GetWindowLongPtr(Wnd, DWLP_MSGRESULT);
    return DefWindowProc(Wnd, Msg, wParam, lParam);
}

void RegisterFileDialogClasses() {
    RegisterDialogClass(FILEDLG_CLASS, FileDialogProc);
    // The hook's window keeps DWLP_MSGRESULT.
    static const bool hook = [] {
        WNDCLASS hc;
        hc.lpfnWndProc = HookChildProc;
        hc.cbWndExtra = DLGWINDOWEXTRA;
        hc.lpszClassName = kHookClass;
        return RegisterClass(hc) != 0;
    }();
    (void)hook;
}

void Build(HWND Dlg, TFileState& S) {
    const DWORD f = S.Record->Flags;
    CreateDialogControl(Dlg, WC_STATIC, S.Save ? u"保存在(&I):" : u"查找范围(&I):", SS_LEFT, -1, Bounds(8, 12, 84, 14));
    CreateDialogControl(Dlg, WC_EDIT, u"", ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP, cmb2_folder,
                        Bounds(96, 8, 286, 20), WS_EX_CLIENTEDGE);
    CreateDialogControl(Dlg, WC_BUTTON, u"上一级(&P)", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, psh_up, Bounds(388, 6, 64, 24));
    CreateDialogControl(Dlg, WC_LISTBOX, u"", WS_TABSTOP | WS_GROUP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                        lst1_files, Bounds(8, 36, 444, 198), WS_EX_CLIENTEDGE);
    CreateDialogControl(Dlg, WC_STATIC, u"文件名(&N):", SS_LEFT, -1, Bounds(8, 248, 88, 14));
    CreateDialogControl(Dlg, WC_EDIT, u"", ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP, edt1_name, Bounds(96, 244, 274, 20),
                        WS_EX_CLIENTEDGE);
    CreateDialogControl(Dlg, WC_BUTTON, S.Save ? u"保存(&S)" : u"打开(&O)", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, IDOK,
                        Bounds(378, 242, 74, 24));
    CreateDialogControl(Dlg, WC_STATIC, u"文件类型(&T):", SS_LEFT, -1, Bounds(8, 276, 88, 14));
    HWND combo = CreateDialogControl(Dlg, WC_COMBOBOX, u"", CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP,
                                     cmb1_filter, Bounds(96, 272, 274, 22));
    CreateDialogControl(Dlg, WC_BUTTON, u"取消", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, IDCANCEL, Bounds(378, 272, 74, 24));
    if (!S.Save && !(f & OFN_HIDEREADONLY)) {
        CreateDialogControl(Dlg, WC_BUTTON, u"以只读方式打开(&R)", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, chx1_readonly,
                            Bounds(96, 302, 200, 18));
        if (f & OFN_READONLY) CheckDlgButton(Dlg, chx1_readonly, BST_CHECKED);
    }
    if (f & OFN_SHOWHELP)
        CreateDialogControl(Dlg, WC_BUTTON, u"帮助(&H)", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, pshHelp, Bounds(378, 302, 74, 24));
    // The area of the standard controls, for code that places its own beside them.
    HWND area = CreateDialogControl(Dlg, WC_STATIC, u"", SS_LEFT, stc32, Bounds(0, 0, kClientW, kClientH));
    // Hidden, it covers none of the controls but can still be found by its id and measured.
    ShowWindow(area, SW_HIDE);

    S.Filters = ParseFilters(S.Record->lpstrFilter);
    for (const TFilter& flt : S.Filters) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(flt.Name.c_str()));
    if (!S.Filters.empty()) {
        // An index of 0 counts as 1, and one past the end becomes the last: 5 with three filters
        // gives i = 2. The corrected number is written back to the record.
        const size_t i = std::clamp<size_t>(S.Record->nFilterIndex == 0 ? 1 : S.Record->nFilterIndex, 1, S.Filters.size()) - 1;
        SendMessage(combo, CB_SETCURSEL, WPARAM(i), 0);
        S.Patterns = S.Filters[i].Patterns;
        S.Record->nFilterIndex = DWORD(i + 1);
    }

    // The name given: its folder is the one shown unless an existing initial folder is given.
    const WideString given = S.Record->lpstrFile ? AnsiToWide(std::string_view(S.Record->lpstrFile,
                                                          ::strnlen(S.Record->lpstrFile, S.Record->nMaxFile)))
                                                 : WideString();
    std::error_code ec;
    // The candidates go from weakest to strongest: the current folder, the folder of the given
    // name, then lpstrInitialDir. One that is not an existing folder is passed over.
    fs::path folder = fs::current_path(ec);
    const fs::path givenPath = ToPath(given);
    if (!given.empty() && givenPath.has_parent_path() && fs::is_directory(givenPath.parent_path(), ec))
        folder = givenPath.parent_path();
    const WideString initial = FromAnsi(S.Record->lpstrInitialDir);
    if (!initial.empty() && fs::is_directory(ToPath(initial), ec)) folder = ToPath(initial);
    SetDlgItemText(Dlg, edt1_name, given.empty() ? WideString() : FromPath(givenPath.filename()));
    // Comes last because listing needs the list box and the patterns chosen above.
    SetFolder(Dlg, folder, false);
}

BOOL RunFileDialog(OPENFILENAMEA* Record, bool Save) {
    // Confirm writes into the buffer and reads the record's flags freely, so a missing buffer or a
    // record of another size is turned away before a window is made.
    if (!Record || Record->lStructSize != sizeof(OPENFILENAMEA) || !Record->lpstrFile || Record->nMaxFile == 0)
        return FALSE;
    RegisterFileDialogClasses();
    const WideString title = Record->lpstrTitle && *Record->lpstrTitle ? AnsiToWide(Record->lpstrTitle)
                                                                      : WideString(Save ? u"另存为" : u"打开");
    HWND dlg = CreateWindowEx(WS_EX_DLGMODALFRAME, FILEDLG_CLASS, title, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 100,
                              100, Record->hwndOwner, nullptr, nullptr, nullptr);
    if (!dlg) return FALSE;
    TFileState state;
    state.Record = Record;
    state.Save = Save;
    state.Explorer = (Record->Flags & OFN_EXPLORER) != 0;
    // The property holds a bare pointer to this local, so the window has to be destroyed before
    // the function returns. Until this line the dialog's procedure finds no state and uses default
    // handling.
    SetProp(dlg, kStateProp, &state);
    // Built before the hook is told anything, so at WM_INITDIALOG the hook finds the controls,
    // filter and file list in place.
    Build(dlg, state);
    PlaceDialog(dlg, kClientW, kClientH);
    const bool hooked = (Record->Flags & OFN_ENABLEHOOK) && Record->lpfnHook;
    if (hooked && state.Explorer) {
        // An explorer hook gets a child window of its own with no size; an older hook is called
        // with the dialog's handle instead.
        state.Hook = CreateWindowEx(0, kHookClass, u"", WS_CHILD, 0, 0, 0, 0, dlg, nullptr, nullptr, nullptr);
        SendMessage(state.Hook, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(Record));
        Notify(dlg, CDN_INITDONE);
    } else if (hooked) {
        Record->lpfnHook(dlg, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(Record));
    }
    RunModalDialog(dlg, Record->hwndOwner, GetDlgItem(dlg, edt1_name), state.Result);
    // The hook's window goes first, while the state is there.
    if (IsWindow(dlg)) DestroyWindow(dlg);
    // Cancelling and closing both give FALSE.
    return state.Result == IDOK;
}

}  // namespace

BOOL GetOpenFileNameA(OPENFILENAMEA* Record) { return RunFileDialog(Record, false); }
BOOL GetSaveFileNameA(OPENFILENAMEA* Record) { return RunFileDialog(Record, true); }

}  // namespace tarvex
