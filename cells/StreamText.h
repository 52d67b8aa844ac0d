// Texts and fonts inside stream records: the stream text (a byte count and UTF-16 code
// units, ANSI bytes in data of format version 8 and older) and the font record.
#pragma once

#include <string_view>

#include "../platform/rtl/Types.h"

namespace tarvex {

class TStream;
class TFont;
class TRecordReader;
class TRecordWriter;

// The font values a font record carries. A font object is copied into one of these before
// writing and takes its values back after reading.
struct TFontRecord {
    WideString Name;
    Integer Size = 0;
    Byte Charset = 0;
    Integer Color = 0;  // a colour as the font holds it, system colours included
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    bool operator==(const TFontRecord&) const = default;
};

// The first version whose stream texts hold UTF-16.
constexpr Integer FirstUnicodeVersion = 9;

void SaveTextToStream(TStream* Stream, std::u16string_view Text);
// A count of 0 or below is the empty text. A stream that ends early gives the code units
// that arrived; nothing beyond the data is allocated.
WideString LoadTextFromStream(TStream* Stream);
// As LoadTextFromStream, reading ANSI bytes when Version is below 9.
WideString LoadTextFromStream2(TStream* Stream, Integer Version);

// A font's values into a record and back; an empty name in the record keeps the font's.
void FontToRecord(TFont* Font, TFontRecord& Record);
void RecordToFont(const TFontRecord& Record, TFont* Font);

void SaveFontToStream(const TFontRecord& Font, TStream* Stream);
// An empty name in the record keeps Font's name, and a size beyond MaxStoredFontSize its
// size. A stream that ends inside the record leaves the fields that were not read unchanged.
void LoadFontFromStream(TFontRecord& Font, TStream* Stream);
// The same inside a record being written or read; false when the record ends inside the
// font record (the fields read before it are kept).
void SaveFontRecord(const TFontRecord& Font, TRecordWriter& W);
bool LoadFontRecord(TFontRecord& Font, TRecordReader& R);

}  // namespace tarvex
