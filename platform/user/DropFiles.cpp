/*
 * Decodes a block of file names into wide strings, with each read checked against the block's
 * size, and answers count, length and copy queries by running that whole decoding again on each
 * call.
 */
#include "DropFiles.h"

#include <algorithm>
#include <cstring>

#include "../rtl/Strings.h"
#include "GlobalMemory.h"

namespace tarvex {

std::vector<WideString> DragQueryFiles(HDROP Drop) {
    std::vector<WideString> names;
    // A null Drop counts as size 0, so it takes the same exit as a short block, before anything is
    // locked.
    const size_t n = Drop ? GlobalSize(Drop) : 0;
    const auto* p = n >= sizeof(DROPFILES) ? static_cast<const uint8_t*>(GlobalLock(Drop)) : nullptr;
    if (!p) return names;
    DROPFILES head;
    std::memcpy(&head, p, sizeof head);
    size_t at = head.pFiles;
    if (at >= sizeof head && at <= n) {
        const size_t unit = head.fWide ? 2 : 1;
        while (at + unit <= n) {
            size_t end = at;
            bool ended = false;
            while (end + unit <= n) {
                if (unit == 2 ? (p[end] | p[end + 1]) == 0 : p[end] == 0) {
                    ended = true;
                    break;
                }
                end += unit;
            }
            if (!ended || end == at) break;   // cut off by the block's end, or the closing NUL
            if (unit == 2) {
                WideString name((end - at) / 2, u'\0');
                // Units are built low byte first, bytes 2D 4E giving 0x4E2D, so an odd pFiles
                // needs no aligned read.
                for (size_t i = 0; i < name.size(); ++i) name[i] = char16_t(p[at + 2 * i] | p[at + 2 * i + 1] << 8);
                names.push_back(std::move(name));
            } else {
                names.push_back(AnsiToWide(std::string_view(reinterpret_cast<const char*>(p + at), end - at)));
            }
            at = end + unit;
        }
    }
    GlobalUnlock(Drop);
    return names;
}

UINT DragQueryFileW(HDROP Drop, UINT File, WideChar* Buffer, UINT Size) {
    const std::vector<WideString> names = DragQueryFiles(Drop);
    if (File == 0xFFFFFFFF) return UINT(names.size());
    if (File >= names.size()) return 0;
    const WideString& name = names[File];
    if (Buffer && Size > 0) {
        // One place is kept for the NUL: Size 4 and a six-character name write three characters
        // and the NUL, yet 6 is returned.
        const size_t copied = std::min<size_t>(name.size(), Size - 1);
        std::copy_n(name.data(), copied, Buffer);
        Buffer[copied] = 0;
    }
    return UINT(name.size());
}

}  // namespace tarvex
