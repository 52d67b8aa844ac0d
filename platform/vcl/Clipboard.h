// The clipboard object of the class library (Clipboard()): text, formats and raw handles.
#pragma once

#include "../rtl/Exceptions.h"
#include "../rtl/Persistent.h"
#include "../user/Clipboard.h"

namespace tarvex {

class EClipboardException : public Exception {
public:
    using Exception::Exception;
};

class TClipboard : public TPersistent {
public:
    // Opening nests; the real clipboard opens on the first and closes on the last call.
    // Failure to open raises EClipboardException.
    void Open();
    void Close();
    void Clear();
    bool HasFormat(UINT Format) const;
    WideString GetAsText();
    void SetAsText(const WideString& Value);
    HANDLE GetAsHandle(UINT Format);
    // The clipboard takes the handle over.
    void SetAsHandle(UINT Format, HANDLE Value);
    int GetFormatCount();
    UINT GetFormats(int Index);
    void Assign(TPersistent* Source) override;

private:
    int FOpenRefCount = 0;
    bool FEmptied = false;
};

TClipboard* Clipboard();

}  // namespace tarvex
