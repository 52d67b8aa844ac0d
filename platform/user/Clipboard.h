// The clipboard: formats with data blocks, opened by one window at a time. CF_TEXT (code
// page 936) and CF_UNICODETEXT are each made from the other on request. When the display
// shares the desktop's clipboard, ours is handed out in the desktop's formats when it is
// closed after a change (DesktopFormats.h), and another program's formats are listed when it
// is opened and read when first asked for.
#pragma once

#include <string_view>
#include <vector>

#include "UserTypes.h"

namespace tarvex {

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_METAFILEPICT = 3;
constexpr UINT CF_SYLK = 4;
constexpr UINT CF_DIF = 5;
constexpr UINT CF_TIFF = 6;
constexpr UINT CF_OEMTEXT = 7;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_PALETTE = 9;
constexpr UINT CF_RIFF = 11;
constexpr UINT CF_WAVE = 12;
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT CF_ENHMETAFILE = 14;
constexpr UINT CF_HDROP = 15;
constexpr UINT CF_LOCALE = 16;
constexpr UINT CF_DIBV5 = 17;

BOOL OpenClipboard(HWND NewOwner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();
// The clipboard owns Data from now on (and frees it when emptied). Global-memory formats
// take an HGLOBAL; CF_BITMAP, CF_PALETTE and CF_ENHMETAFILE take a drawing-object handle,
// freed through the deleter set below.
HANDLE SetClipboardData(UINT Format, HANDLE Data);
HANDLE GetClipboardData(UINT Format);
BOOL IsClipboardFormatAvailable(UINT Format);
UINT EnumClipboardFormats(UINT Format);
int CountClipboardFormats();
// Rises with every change of the clipboard's content, ours or the desktop's.
DWORD GetClipboardSequenceNumber();
UINT RegisterClipboardFormat(std::u16string_view Name);
inline UINT RegisterClipboardFormatW(std::u16string_view Name) { return RegisterClipboardFormat(Name); }
WideString GetClipboardFormatName(UINT Format);
// The number registered for a name; 0 when none was (nothing is registered).
UINT FindRegisteredName(std::u16string_view Name);
// The name registered for a number by RegisterWindowMessage or RegisterClipboardFormat.
WideString GetRegisteredName(UINT Id);

// The text (CF_UNICODETEXT) of the clipboard the caller has open, up to its first nul; false
// when it holds no text.
bool ReadClipboardUnicodeText(std::u16string& Text);
// The same, the clipboard opened for Owner and closed again; false also when it cannot be
// opened.
bool GetClipboardUnicodeText(HWND Owner, std::u16string& Text);
// Text as the clipboard's only content, opened for Owner; false when it cannot be opened.
bool SetClipboardUnicodeText(HWND Owner, std::u16string_view Text);

// Frees drawing-object handles (set by the drawing layer).
using TClipboardObjectDeleter = void (*)(HANDLE);
void SetClipboardObjectDeleter(TClipboardObjectDeleter Deleter);

}  // namespace tarvex
