// The open and save dialog components over the platform's file dialogs.
#include "Dialogs.h"

#include <cstring>
#include <vector>

#include "../rtl/Files.h"
#include "../rtl/Strings.h"
#include "../user/Dialogs.h"
#include "../user/MessageBox.h"
#include "../user/User.h"

namespace tarvex {

bool ForceCurrentDirectory = false;

namespace {

// Indexed by TOpenOption, so the order must follow that enumeration exactly. The place of
// ofOldStyleDialog holds OFN_EXPLORER, which means the opposite; DoExecute flips that bit after
// the loop, so asking for the old style clears it and not asking sets it.
constexpr DWORD kOptionFlags[] = {
    OFN_READONLY,        OFN_OVERWRITEPROMPT,   OFN_HIDEREADONLY,      OFN_NOCHANGEDIR,      OFN_SHOWHELP,
    OFN_NOVALIDATE,      OFN_ALLOWMULTISELECT,  OFN_EXTENSIONDIFFERENT, OFN_PATHMUSTEXIST,   OFN_FILEMUSTEXIST,
    OFN_CREATEPROMPT,    OFN_SHAREAWARE,        OFN_NOREADONLYRETURN,  OFN_NOTESTFILECREATE, OFN_NONETWORKBUTTON,
    OFN_NOLONGNAMES,     OFN_EXPLORER,          OFN_NODEREFERENCELINKS, OFN_ENABLEINCLUDENOTIFY, OFN_ENABLESIZING,
    OFN_DONTADDTORECENT, OFN_FORCESHOWHIDDEN};
constexpr size_t kMaxPath = 260;
// 65519 bytes, as a multiple selection returns the folder and all the names in one buffer.
constexpr size_t kMultiSelectBuffer = 0xFFEF;

}  // namespace

TFileDialog::TFileDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), FHistoryList(std::make_unique<TStringList>()), FFiles(std::make_unique<TStringList>()) {}

TFileDialog::~TFileDialog() = default;

void TFileDialog::SetInitialDirText(const WideString& Value) {
    FInitialDir = Value;
    // The size test keeps the root: "/tmp/" becomes "/tmp", while "/" stays.
    if (FInitialDir.size() > 1 && FInitialDir.back() == u'/') FInitialDir.pop_back();
}

WideString TFileDialog::CurrentFileName() const {
    if (!GetHandle()) return FFileName;
    char buffer[kMaxPath + 1] = {};
    // In explorer style the bound window is a child of the dialog, so the message goes to its
    // parent; in the old style it is the dialog itself.
    HWND dlg = Explorer() ? GetParent(GetHandle()) : GetHandle();
    SendMessage(dlg, CDM_GETFILEPATH, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
    // The buffer starts zeroed, so a dialog that writes nothing gives an empty name.
    return AnsiToWide(std::string_view(buffer, ::strnlen(buffer, sizeof buffer)));
}

TRect TFileDialog::GetStaticRect() {
    TRect r{};
    if (!GetHandle()) return r;
    if (Explorer()) {
        HWND dlg = GetParent(GetHandle());
        // Explorer templates use stc32 to mark the area of the standard controls; without such a
        // control the rectangle stays empty.
        if (HWND area = GetDlgItem(dlg, stc32)) {
            GetWindowRect(area, r);
            TPoint tl{r.Left, r.Top}, br{r.Right, r.Bottom};
            ScreenToClient(dlg, tl);
            ScreenToClient(dlg, br);
            r = TRect{tl.X, tl.Y, br.X, br.Y};
        }
    } else {
        GetClientRect(GetHandle(), r);
    }
    return r;
}

// Fills the platform's record from the fields, runs Func on it and reads the results back only
// when a name was chosen. The record holds bare pointers into the local strings and the buffer, so
// these must stay alive and unchanged until Func has returned.
bool TFileDialog::DoExecute(BOOL (*Func)(OPENFILENAMEA*)) {
    FFiles->Clear();
    OPENFILENAMEA ofn;
    // The filter as the platform takes it: every "|" a NUL, a second NUL at the end.
    std::string filter = WideToAnsi(FFilter);
    for (char& c : filter)
        if (c == '|') c = '\0';
    // "Text|*.txt" becomes "Text", NUL, "*.txt", NUL, NUL. An empty filter is passed as null
    // instead.
    if (!filter.empty()) filter.append(2, '\0');
    ofn.lpstrFilter = filter.empty() ? nullptr : filter.data();
    ofn.nFilterIndex = DWORD(FFilterIndex);
    // Starting from the same index keeps WndProc from reporting a type change when the dialog
    // opens with this filter.
    FCurrentFilterIndex = FFilterIndex;
    const size_t size = FOptions.Contains(ofAllowMultiSelect) ? kMultiSelectBuffer : kMaxPath;
    // The two bytes beyond nMaxFile stay NUL, so the text is ended even when the dialog fills its
    // whole share.
    std::vector<char> buffer(size + 2, '\0');
    CopyAnsiToBuffer(WideToAnsi(FFileName), buffer.data(), size);
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = DWORD(size);
    // The "." is the current folder; a set InitialDir wins over ForceCurrentDirectory.
    const AnsiString initialDir = FInitialDir.empty() && ForceCurrentDirectory ? AnsiString(".") : WideToAnsi(FInitialDir);
    ofn.lpstrInitialDir = initialDir.c_str();
    const AnsiString title = WideToAnsi(FTitle);
    ofn.lpstrTitle = title.c_str();
    ofn.Flags = OFN_ENABLEHOOK;
    for (size_t i = 0; i < std::size(kOptionFlags); ++i)
        if (FOptions.Contains(TOpenOption(i))) ofn.Flags |= kOptionFlags[i];
    ofn.Flags ^= OFN_EXPLORER;   // explorer style unless the old one is asked for
    if (FOptionsEx.Contains(ofExNoPlacesBar)) ofn.FlagsEx |= OFN_EX_NOPLACESBAR;
    AnsiString defExt = WideToAnsi(FDefaultExt);
    if (defExt.empty() && !Explorer()) {
        // The old style takes the extension of the preset name as its default. A dot before the
        // last slash belongs to a folder: "/a/c.txt" gives "txt", "/a.b/c" gives none.
        const size_t dot = FFileName.rfind(u'.'), slash = FFileName.rfind(u'/');
        if (dot != WideString::npos && (slash == WideString::npos || dot > slash))
            defExt = WideToAnsi(FFileName.substr(dot + 1));
    }
    if (!defExt.empty()) ofn.lpstrDefExt = defExt.c_str();
    ofn.lpfnHook = DialogHook;
    ofn.hwndOwner = OwnerWindow();
    if (!TaskModalDialog([&ofn, Func] { return Func(&ofn); })) return false;
    GetFileNames(ofn);
    // The dialog answers in the same Flags, so these two options are results as well as requests.
    if (ofn.Flags & OFN_EXTENSIONDIFFERENT) FOptions.Include(ofExtensionDifferent);
    else FOptions.Exclude(ofExtensionDifferent);
    if (ofn.Flags & OFN_READONLY) FOptions.Include(ofReadOnly);
    else FOptions.Exclude(ofReadOnly);
    FFilterIndex = int(ofn.nFilterIndex);
    return true;
}

// Turns the dialog's buffer into Files and the file name. It runs both while the dialog is open,
// for CanClose, and after it has closed, for DoExecute.
void TFileDialog::GetFileNames(const OPENFILENAMEA& OpenFileName) {
    FFiles->Clear();
    const char* p = OpenFileName.lpstrFile;
    if (!p) return;
    const size_t max = OpenFileName.nMaxFile;
    // Without multiple selection the whole text is one path, blanks included.
    if (!FOptions.Contains(ofAllowMultiSelect)) {
        FFileName = AnsiToWide(std::string_view(p, ::strnlen(p, max)));
        FFiles->Add(FFileName);
        return;
    }
    // The folder, then the names, each ended by the separator (a NUL, or a blank in the old
    // style); two NULs or the end of the text end the list.
    const char sep = Explorer() ? '\0' : ' ';
    // In explorer style "/tmp", NUL, "a.txt", NUL, "b.txt", NUL, NUL gives three parts, and from
    // them the files "/tmp/a.txt" and "/tmp/b.txt".
    std::vector<AnsiString> parts;
    size_t at = 0;
    while (at < max && p[at]) {
        size_t end = at;
        while (end < max && p[end] && p[end] != sep) ++end;
        parts.emplace_back(p + at, end - at);
        at = end < max && p[end] == sep ? end + 1 : end;
        if (sep == ' ' && (at >= max || !p[at])) break;
    }
    // A single chosen file comes as one full path, with no folder before it.
    if (parts.size() == 1) {
        FFiles->Add(AnsiToWide(parts[0]));
    } else if (!parts.empty()) {
        AnsiString dir = parts[0];
        // The root already ends in a slash, so "/" and "a.txt" give "/a.txt"; a name that starts
        // with a slash is taken as a full path.
        if (dir.empty() || dir.back() != '/') dir += '/';
        for (size_t i = 1; i < parts.size(); ++i)
            FFiles->Add(AnsiToWide(!parts[i].empty() && parts[i][0] == '/' ? parts[i] : dir + parts[i]));
    }
    // The file name is the first of the list; an empty list leaves it as it was.
    if (FFiles->GetCount() > 0) FFileName = FFiles->Get(0);
}

bool TFileDialog::CanClose(const OPENFILENAMEA& OpenFileName) {
    // The names are read before the event, so that an OnCanClose handler can look at Files and the
    // choice it is asked about.
    GetFileNames(OpenFileName);
    const bool ok = DoCanClose();
    // Files is filled only for the length of the question; DoExecute reads the names again once
    // the dialog has closed.
    FFiles->Clear();
    return ok;
}

bool TFileDialog::DoCanClose() {
    // Without a handler the dialog may close.
    bool ok = true;
    if (OnCanClose) OnCanClose(this, ok);
    return ok;
}

void TFileDialog::DoSelectionChange() {
    if (OnSelectionChange) OnSelectionChange(this);
}

void TFileDialog::DoFolderChange() {
    if (OnFolderChange) OnFolderChange(this);
}

void TFileDialog::DoTypeChange() {
    if (OnTypeChange) OnTypeChange(this);
}

// Turns the dialog's notifications into events and passes on to the base class whatever it does
// not settle itself.
void TFileDialog::WndProc(TMessage& Message) {
    Message.Result = 0;
    // The explorer hook's window is not the dialog: it shows on CDN_INITDONE.
    if (Message.Msg == WM_INITDIALOG && Explorer()) return;
    if (Message.Msg == WM_NOTIFY) {
        const auto* n = reinterpret_cast<const OFNOTIFYA*>(Message.LParam);
        switch (n->hdr.code) {
            case CDN_FILEOK:
                if (!CanClose(*n->lpOFN)) {
                    Message.Result = 1;
                    // A dialog procedure's answer to WM_NOTIFY is read from DWLP_MSGRESULT; a
                    // nonzero one to CDN_FILEOK keeps the dialog open.
                    SetWindowLongPtr(GetHandle(), DWLP_MSGRESULT, 1);
                    return;
                }
                break;
            case CDN_INITDONE: DoShow(); break;
            case CDN_SELCHANGE: DoSelectionChange(); break;
            case CDN_FOLDERCHANGE: DoFolderChange(); break;
            case CDN_TYPECHANGE:
                // Only a real change of filter is reported. The index is stored before the event,
                // so a handler that reads FilterIndex gets the new one.
                if (int(n->lpOFN->nFilterIndex) != FCurrentFilterIndex) {
                    FCurrentFilterIndex = int(n->lpOFN->nFilterIndex);
                    DoTypeChange();
                }
                break;
        }
    }
    TCommonDialog::WndProc(Message);
}

// --- The class library's open and save dialogs ---------------------------------------------------

namespace {

WideString Caption(const TOpenDialog* D, const char16_t* Default) {
    return D->GetTitle().empty() ? WideString(Default) : D->GetTitle();
}

}  // namespace

// A responder takes the place of the window altogether, so Respond and its CheckFileName run only
// when one is set.
bool TOpenDialog::Execute() { return Responder() ? Respond() : DoExecute(GetOpenFileNameA); }

bool TSaveDialog::Execute() { return Responder() ? Respond() : DoExecute(GetSaveFileNameA); }

bool TOpenDialog::Respond() {
    while (Responder() && Responder()(this)) {
        // A name that already has an extension stays as it is: with "txt", "list" becomes
        // "list.txt" but "list.csv" is kept.
        if (!FDefaultExt.empty() && !FFileName.empty() && ExtractFileExt(FFileName).empty())
            FFileName += u"." + FDefaultExt;
        // The check comes after the extension is added, so it tests the name that the caller will
        // get.
        if (CheckFileName()) return true;
    }
    return false;
}

bool TOpenDialog::CheckFileName() {
    if (!GetOptions().Contains(ofFileMustExist) || FileExists(FFileName)) return true;
    Application()->MessageBox(FFileName + u"\nFile not found.\nCheck the file name and try again.",
                              Caption(this, u"Open"), MB_OK | MB_ICONWARNING);
    return false;
}

bool TSaveDialog::CheckFileName() {
    // A name refused as missing is not asked about again here.
    if (!TOpenDialog::CheckFileName()) return false;
    if (!GetOptions().Contains(ofOverwritePrompt) || !FileExists(GetFileName())) return true;
    // Any answer but Yes gives false, which sends Respond back to the responder.
    return Application()->MessageBox(GetFileName() + u" already exists.\nDo you want to replace it?",
                                     Caption(this, u"Save As"), MB_YESNO | MB_ICONWARNING) == IDYES;
}

}  // namespace tarvex
