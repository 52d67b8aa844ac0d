/*
 * Wraps the platform clipboard in one shared object whose reading and writing methods bracket
 * their work with Open and Close. The open count lets them run inside a caller's own Open, so
 * several formats can be set in one session, and FEmptied remembers whether that session has
 * already cleared the old contents.
 */
#include "Clipboard.h"

#include "../rtl/Restore.h"
#include "../user/GlobalMemory.h"
#include "Forms.h"

namespace tarvex {

TClipboard* Clipboard() {
    static TClipboard* c = [] {
        // Bitmaps, palettes and metafiles on the clipboard are drawing objects.
        SetClipboardObjectDeleter([](HANDLE H) { DeleteObject(static_cast<HGDIOBJ>(H)); });
        return new TClipboard;
    }();
    return c;
}

void TClipboard::Open() {
    if (FOpenRefCount == 0) {
        // Throws before the count rises, so a failed Open needs no Close.
        if (!OpenClipboard(Application()->GetHandle())) throw EClipboardException("Cannot open clipboard");
        FEmptied = false;
    }
    ++FOpenRefCount;
}

void TClipboard::Close() {
    if (FOpenRefCount == 0) return;
    if (--FOpenRefCount == 0) CloseClipboard();
}

void TClipboard::Clear() {
    Open();
    EmptyClipboard();
    FEmptied = true;
    Close();
}

bool TClipboard::HasFormat(UINT Format) const { return IsClipboardFormatAvailable(Format) != FALSE; }

WideString TClipboard::GetAsText() {
    Open();
    WideString s;
    ReadClipboardUnicodeText(s);
    Close();
    return s;
}

void TClipboard::SetAsText(const WideString& Value) {
    // One extra character carries the terminating zero: three letters take four.
    SetAsHandle(CF_UNICODETEXT, GlobalAllocCopy(Value.c_str(), (Value.size() + 1) * sizeof(WideChar)));
}

HANDLE TClipboard::GetAsHandle(UINT Format) {
    Open();
    HANDLE h = GetClipboardData(Format);
    Close();
    return h;
}

void TClipboard::SetAsHandle(UINT Format, HANDLE Value) {
    Open();
    TOnExitMayRaise close([this] { Close(); });
    // Only the first format of a session empties the clipboard; doing it again would drop the
    // formats just set.
    if (!FEmptied) {
        EmptyClipboard();
        FEmptied = true;
    }
    SetClipboardData(Format, Value);
}

int TClipboard::GetFormatCount() { return CountClipboardFormats(); }

UINT TClipboard::GetFormats(int Index) {
    Open();
    UINT f = EnumClipboardFormats(0);
    // Index 0 is the first format; past the end the result is 0.
    for (int i = 0; f && i < Index; ++i) f = EnumClipboardFormats(f);
    Close();
    return f;
}

void TClipboard::Assign(TPersistent* Source) { TPersistent::Assign(Source); }

}  // namespace tarvex
