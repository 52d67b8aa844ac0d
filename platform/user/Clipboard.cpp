#include "platform/user/Clipboard.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/Strings.h"
#include "platform/user/Display.h"
#include "platform/user/GlobalMemory.h"
#include "platform/user/User.h"

namespace tarvex {
namespace {

struct TEntry {
    UINT Format = 0;
    HANDLE Data = nullptr;
    bool Synthesized = false;
};

struct TClip {
    bool Open = false;
    HWND Opener = nullptr;
    HWND Owner = nullptr;
    bool Changed = false;
    DWORD Sequence = 1;
    std::vector<TEntry> Entries;
    WideString LastSystemText;   // what we last gave to or took from the system clipboard
    bool SystemTextKnown = false;
    TClipboardObjectDeleter Deleter = nullptr;
};

TClip& C() {
    static TClip* c = new TClip;
    return *c;
}

bool IsObjectFormat(UINT f) { return f == CF_BITMAP || f == CF_PALETTE || f == CF_ENHMETAFILE || f == CF_METAFILEPICT; }

void FreeData(TEntry& e) {
    if (!e.Data) return;
    if (IsObjectFormat(e.Format)) {
        if (C().Deleter) C().Deleter(e.Data);
    } else {
        GlobalFree(static_cast<HGLOBAL>(e.Data));
    }
    e.Data = nullptr;
}

void Clear() {
    for (auto& e : C().Entries) FreeData(e);
    C().Entries.clear();
}

TEntry* FindEntry(UINT Format) {
    for (auto& e : C().Entries)
        if (e.Format == Format) return &e;
    return nullptr;
}

// Text up to the first terminator inside the block (never past its end).
WideString ReadUnicode(HANDLE h) {
    size_t n = GlobalSize(static_cast<HGLOBAL>(h)) / 2;
    auto* p = static_cast<const WideChar*>(GlobalLock(static_cast<HGLOBAL>(h)));
    if (!p) return {};
    size_t len = 0;
    while (len < n && p[len]) ++len;
    WideString s(p, len);
    GlobalUnlock(static_cast<HGLOBAL>(h));
    return s;
}

AnsiString ReadAnsi(HANDLE h) {
    size_t n = GlobalSize(static_cast<HGLOBAL>(h));
    auto* p = static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(h)));
    if (!p) return {};
    size_t len = 0;
    while (len < n && p[len]) ++len;
    AnsiString s(p, len);
    GlobalUnlock(static_cast<HGLOBAL>(h));
    return s;
}

HGLOBAL MakeUnicode(const WideString& s) {
    return GlobalAllocCopy(s.c_str(), (s.size() + 1) * sizeof(WideChar));
}

HGLOBAL MakeAnsi(const AnsiString& s) { return GlobalAllocCopy(s.c_str(), s.size() + 1); }

void TakeSystemText() {
    TDisplay& d = GetDisplay();
    if (!d.HasSystemClipboard()) return;
    WideString text;
    if (!d.GetClipboardText(text)) return;
    if (C().SystemTextKnown && text == C().LastSystemText) return;
    C().LastSystemText = text;
    C().SystemTextKnown = true;
    ++C().Sequence;
    Clear();
    C().Owner = nullptr;
    if (!text.empty()) C().Entries.push_back({CF_UNICODETEXT, MakeUnicode(text), false});
}

void GiveSystemText() {
    TDisplay& d = GetDisplay();
    if (!d.HasSystemClipboard()) return;
    WideString text;
    if (TEntry* e = FindEntry(CF_UNICODETEXT)) text = ReadUnicode(e->Data);
    else if (TEntry* a = FindEntry(CF_TEXT)) text = AnsiToWide(ReadAnsi(a->Data));
    else return;
    d.SetClipboardText(text);
    C().LastSystemText = text;
    C().SystemTextKnown = true;
}

}  // namespace

BOOL OpenClipboard(HWND NewOwner) {
    if (C().Open) return FALSE;
    C().Open = true;
    C().Opener = NewOwner;
    C().Changed = false;
    TakeSystemText();
    return TRUE;
}

BOOL CloseClipboard() {
    if (!C().Open) return FALSE;
    if (C().Changed) GiveSystemText();
    C().Open = false;
    C().Opener = nullptr;
    C().Changed = false;
    return TRUE;
}

BOOL EmptyClipboard() {
    if (!C().Open) return FALSE;
    Clear();
    C().Owner = C().Opener;
    C().Changed = true;
    ++C().Sequence;
    return TRUE;
}

HWND GetClipboardOwner() { return IsWindow(C().Owner) ? C().Owner : nullptr; }
HWND GetOpenClipboardWindow() { return C().Open ? C().Opener : nullptr; }

HANDLE SetClipboardData(UINT Format, HANDLE Data) {
    if (!C().Open || Format == 0 || !Data) return nullptr;
    if (!IsObjectFormat(Format) && !IsGlobalHandle(static_cast<HGLOBAL>(Data))) return nullptr;
    if (TEntry* e = FindEntry(Format)) {
        if (e->Data != Data) FreeData(*e);
        e->Data = Data;
        e->Synthesized = false;
    } else {
        C().Entries.push_back({Format, Data, false});
    }
    // A text format set anew replaces one made earlier from the other.
    if (Format == CF_TEXT || Format == CF_UNICODETEXT) {
        UINT other = Format == CF_TEXT ? CF_UNICODETEXT : CF_TEXT;
        auto& v = C().Entries;
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it->Format == other && it->Synthesized) {
                FreeData(*it);
                v.erase(it);
                break;
            }
    }
    C().Changed = true;
    ++C().Sequence;
    return Data;
}

HANDLE GetClipboardData(UINT Format) {
    if (!C().Open) return nullptr;
    if (TEntry* e = FindEntry(Format)) return e->Data;
    if (Format == CF_TEXT || Format == CF_OEMTEXT) {
        if (TEntry* u = FindEntry(CF_UNICODETEXT)) {
            HGLOBAL h = MakeAnsi(WideToAnsi(ReadUnicode(u->Data)));
            if (!h) return nullptr;
            C().Entries.push_back({Format, h, true});
            return h;
        }
    } else if (Format == CF_UNICODETEXT) {
        TEntry* a = FindEntry(CF_TEXT);
        if (!a) a = FindEntry(CF_OEMTEXT);
        if (a) {
            HGLOBAL h = MakeUnicode(AnsiToWide(ReadAnsi(a->Data)));
            if (!h) return nullptr;
            C().Entries.push_back({CF_UNICODETEXT, h, true});
            return h;
        }
    }
    return nullptr;
}

DWORD GetClipboardSequenceNumber() {
    if (!C().Open) TakeSystemText();
    return C().Sequence;
}

BOOL IsClipboardFormatAvailable(UINT Format) {
    if (!C().Open) TakeSystemText();
    if (FindEntry(Format)) return TRUE;
    if (Format == CF_TEXT || Format == CF_UNICODETEXT || Format == CF_OEMTEXT)
        return FindEntry(CF_TEXT) || FindEntry(CF_UNICODETEXT) || FindEntry(CF_OEMTEXT);
    return FALSE;
}

UINT EnumClipboardFormats(UINT Format) {
    if (!C().Open) return 0;
    std::vector<UINT> list;
    for (auto& e : C().Entries)
        if (!e.Synthesized) list.push_back(e.Format);
    bool hasText = std::count(list.begin(), list.end(), CF_TEXT) > 0;
    bool hasUni = std::count(list.begin(), list.end(), CF_UNICODETEXT) > 0;
    if (hasText && !hasUni) list.push_back(CF_UNICODETEXT);
    if (hasUni && !hasText) list.push_back(CF_TEXT);
    if (Format == 0) return list.empty() ? 0 : list.front();
    auto it = std::find(list.begin(), list.end(), Format);
    if (it == list.end() || it + 1 == list.end()) return 0;
    return *(it + 1);
}

int CountClipboardFormats() {
    bool wasOpen = C().Open;
    if (!wasOpen) { C().Open = true; }
    int n = 0;
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) ++n;
    if (!wasOpen) C().Open = false;
    return n;
}

WideString GetClipboardFormatName(UINT Format) { return GetRegisteredName(Format); }

void SetClipboardObjectDeleter(TClipboardObjectDeleter Deleter) { C().Deleter = Deleter; }

}  // namespace tarvex
