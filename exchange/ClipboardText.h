// Cells as clipboard text: tab-separated Unicode text and quoted "CSV", and the splitting of
// a pasted text into lines and fields; the raw transfer of a memory stream to and from one
// clipboard format.
#pragma once

#include <vector>

#include "../platform/rtl/Types.h"

namespace tarvex {

class TMemoryStream;

// Appends one cell to both texts; Last ends the row with CR LF.
void AppendClipboardCell(const WideString& Text, bool Last, WideString& Tab, WideString& Csv);

// Lines end at CR LF outside double quotes; quotes stay; no empty last line.
std::vector<WideString> SplitClipboardLines(const WideString& Text);
// Fields end at Separator outside double quotes; quotes go; no empty last field.
std::vector<WideString> SplitClipboardFields(const WideString& Line, WideChar Separator);

// The stream's whole content goes to the clipboard under Format; nothing when no memory.
void CopyToClipbrd(TMemoryStream* Stream, Word Format);
// The data of Format, all of its bytes, written at the stream's position.
void LoadFromClipBoard(TMemoryStream* Stream, Word Format);

}  // namespace tarvex
