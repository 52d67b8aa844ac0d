// Text in code pages other than the ANSI one, as rich text names them through a font's
// character set: the bytes of \'hh escapes are read and written in the run font's code page.
#pragma once

#include <string>
#include <string_view>

#include "Types.h"

namespace tarvex {

// The code page of a font character set (134 → 936, 136 → 950, 128 → 932, 0 → 1252, ...);
// DEFAULT_CHARSET (1) and unknown sets answer DefaultCodePage.
int CharsetToCodePage(int Charset, int DefaultCodePage);
// Whether the code page can be converted here (1252 stands in for unknown ones).
bool IsKnownCodePage(int CodePage);

// Decodes bytes of a code page; bytes that form no character become U+FFFD, one per byte.
WideString CodePageToWide(int CodePage, std::string_view Bytes);

// Encodes the longest start of Text whose every character has an exact form in the code
// page (one that decodes back to the same character), appending its bytes to Out, and
// answers how many UTF-16 units it consumed.
size_t EncodeInCodePage(int CodePage, std::u16string_view Text, std::string& Out);

}  // namespace tarvex
