// The common open and save dialogs over real folders: the folder shown, its folders and the
// files the chosen filter lets through, the file name field and the filter list. Double
// click or Enter opens a folder; the up button and Backspace go to the parent. OK takes the
// name typed or picked (a folder typed opens it, a pattern typed filters by it), runs the
// checks the flags ask for with their prompts, and writes the full path ("/" separated)
// into lpstrFile, cut at a character boundary. Names code page 936 cannot carry are not
// listed and not taken.
//
// Explorer style (OFN_EXPLORER) gives the hook a child window of its own: WM_INITDIALOG
// there, then WM_NOTIFY with the CDN_ codes (an OFNOTIFYA); CDN_FILEOK is refused by a
// nonzero answer or by DWLP_MSGRESULT of the hook window set nonzero. CDM_GETFILEPATH and
// CDM_GETFOLDERPATH go to the dialog (the hook window's parent). Old style, the hook sees the
// dialog's own messages and several names are separated by blanks instead of NULs.
#pragma once

#include "UserTypes.h"

namespace tarvex {

inline constexpr const char16_t* FILEDLG_CLASS = u"TarvexFileDialog";

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_SHAREAWARE = 0x00004000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_NOTESTFILECREATE = 0x00010000;
constexpr DWORD OFN_NONETWORKBUTTON = 0x00020000;
constexpr DWORD OFN_NOLONGNAMES = 0x00040000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_NODEREFERENCELINKS = 0x00100000;
constexpr DWORD OFN_ENABLEINCLUDENOTIFY = 0x00400000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;
constexpr DWORD OFN_DONTADDTORECENT = 0x02000000;
constexpr DWORD OFN_FORCESHOWHIDDEN = 0x10000000;
constexpr DWORD OFN_EX_NOPLACESBAR = 0x00000001;

constexpr UINT CDN_INITDONE = UINT(-601);
constexpr UINT CDN_SELCHANGE = UINT(-602);
constexpr UINT CDN_FOLDERCHANGE = UINT(-603);
constexpr UINT CDN_SHAREVIOLATION = UINT(-604);
constexpr UINT CDN_HELP = UINT(-605);
constexpr UINT CDN_FILEOK = UINT(-606);
constexpr UINT CDN_TYPECHANGE = UINT(-607);

// To the dialog: wParam the buffer's size in characters, lParam a char buffer; the length
// the whole text needs (with its NUL).
constexpr UINT CDM_GETSPEC = 0x0464;
constexpr UINT CDM_GETFILEPATH = 0x0465;
constexpr UINT CDM_GETFOLDERPATH = 0x0466;

// Control identifiers.
constexpr int stc32 = 0x045F;          // the area of the standard controls
constexpr int lst1_files = 0x0460;     // folders and files
constexpr int cmb1_filter = 0x0470;    // file types
constexpr int cmb2_folder = 0x0471;    // the folder shown
constexpr int edt1_name = 0x0480;      // file name
constexpr int chx1_readonly = 0x0410;  // open read-only
constexpr int psh_up = 0x04A0;         // the parent folder

using LPOFNHOOKPROC = UINT_PTR (*)(HWND Dlg, UINT Msg, WPARAM wParam, LPARAM lParam);

struct OPENFILENAMEA {
    DWORD lStructSize = sizeof(OPENFILENAMEA);
    HWND hwndOwner = nullptr;
    HINSTANCE hInstance = nullptr;
    const char* lpstrFilter = nullptr;   // pairs of NUL-ended texts, a second NUL at the end
    char* lpstrCustomFilter = nullptr;
    DWORD nMaxCustFilter = 0;
    DWORD nFilterIndex = 0;              // 1-based
    char* lpstrFile = nullptr;
    DWORD nMaxFile = 0;
    char* lpstrFileTitle = nullptr;
    DWORD nMaxFileTitle = 0;
    const char* lpstrInitialDir = nullptr;
    const char* lpstrTitle = nullptr;
    DWORD Flags = 0;
    WORD nFileOffset = 0;
    WORD nFileExtension = 0;
    const char* lpstrDefExt = nullptr;
    LPARAM lCustData = 0;
    LPOFNHOOKPROC lpfnHook = nullptr;
    const char* lpTemplateName = nullptr;
    void* pvReserved = nullptr;
    DWORD dwReserved = 0;
    DWORD FlagsEx = 0;
};

struct OFNOTIFYA {
    NMHDR hdr;
    OPENFILENAMEA* lpOFN;
    char* pszFile;
};

// TRUE when the user chose a name; FALSE for Cancel or an unusable record (no buffer, a
// wrong size).
BOOL GetOpenFileNameA(OPENFILENAMEA* Record);
BOOL GetSaveFileNameA(OPENFILENAMEA* Record);

}  // namespace tarvex
