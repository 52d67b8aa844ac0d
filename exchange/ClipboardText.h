// Cells as clipboard text: tab-separated Unicode text and quoted "CSV", and the splitting of
// a pasted text into rows and fields; the raw transfer of a memory stream to and from one
// clipboard format.
#pragma once

#include <string_view>
#include <vector>

#include "../platform/rtl/Types.h"

namespace tarvex {

class TMemoryStream;

// Appends one cell to both texts, Text to the tab text and Shown (the figure a formula cell
// shows, else the same text) to the CSV; Last ends the row with CR LF.
void AppendClipboardCell(const WideString& Text, const WideString& Shown, bool Last, WideString& Tab, WideString& Csv);

// Tab text as programs write a table: rows end at CR LF, fields at TAB; a row ending with a
// TAB gives no empty last field, a text ending with CR LF no empty last row. A double quote
// is an ordinary character, except around a field that starts with one and ends with one
// right before a TAB, a CR LF or the text's end: that field is what lies between, "" read
// as one quote, TABs and line ends included (as spreadsheets write a field that holds them).
std::vector<std::vector<WideString>> SplitClipboardText(std::u16string_view Text);

// The stream's whole content goes to the clipboard under Format; nothing when no memory.
void CopyToClipbrd(TMemoryStream* Stream, Word Format);
// The data of Format, all of its bytes, written at the stream's position.
void LoadFromClipBoard(TMemoryStream* Stream, Word Format);

}  // namespace tarvex
