/*
 * Reads and writes the variable-length pieces of the grid's binary data: texts, each behind a
 * 32-bit byte count, and font records. Numbers handled here are stored low byte first whatever the
 * machine. The font functions come in two layers: one pair works on a record reader or writer, and
 * the stream pair wraps it with an in-memory buffer. TFontRecord stands between storage and the
 * live TFont, so a font is copied into a record before saving and applied from one after loading.
 */
#include "StreamText.h"

#include <algorithm>
#include <climits>
#include <string>

#include "RecordIO.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/Streams.h"
#include "../platform/rtl/Strings.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

namespace {

// On a short read Value is left untouched, but the bytes already read are gone from the stream.
// Bytes 2C 01 00 00 give 300.
bool ReadInt32(TStream* S, Integer& Value) {
    Byte b[4];
    if (S->Read(b, 4) != 4) return false;
    Value = static_cast<Integer>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                 static_cast<uint32_t>(b[2]) << 16 |
                                 static_cast<uint32_t>(b[3]) << 24);
    return true;
}

void WriteInt32(TStream* S, Integer Value) {
    // Shifting an unsigned copy keeps negative values exact: -1 is written as four FF bytes.
    const uint32_t v = static_cast<uint32_t>(Value);
    const Byte b[4] = {Byte(v), Byte(v >> 8), Byte(v >> 16), Byte(v >> 24)};
    S->WriteBuffer(b, 4);
}

// Reads up to Count bytes in steps, so that a hostile count costs no more memory than the
// data that actually arrives.
std::string ReadBytes(TStream* S, Integer Count) {
    constexpr Integer Step = 64 * 1024;
    std::string r;
    while (Count > 0) {
        const Integer want = std::min(Count, Step);
        const size_t old = r.size();
        // Grows by one step at most before reading: a count of two billion with ten bytes left
        // costs 64 KB, not two gigabytes.
        r.resize(old + want);
        const Integer got = std::max(S->Read(r.data() + old, want), 0);
        r.resize(old + got);
        Count -= got;
        // A short read counts as the end of the data, so the result may be shorter than Count.
        if (got < want) break;
    }
    return r;
}

WideString ReadUtf16(TStream* S, Integer Count) {
    // An odd count leaves its last byte unread.
    const std::string bytes = ReadBytes(S, Count / 2 * 2);
    // Halving the size that really arrived also drops half a character left by a truncated stream.
    WideString r(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < r.size(); ++i)
        r[i] = static_cast<WideChar>(static_cast<Byte>(bytes[2 * i]) |
                                     static_cast<Byte>(bytes[2 * i + 1]) << 8);
    return r;
}

}  // namespace

void SaveTextToStream(TStream* Stream, std::u16string_view Text) {
    // The byte count must fit a signed 32-bit integer. The check comes before any write, so a
    // refused text leaves the stream unchanged.
    if (Text.size() > INT_MAX / 2) throw EWriteError("Text too long for a stream record");
    // The prefix counts bytes, not characters: "AB" is stored as 4, then 41 00 42 00.
    const Integer count = static_cast<Integer>(Text.size() * 2);
    WriteInt32(Stream, count);
    if (count == 0) return;
    std::string bytes(count, '\0');
    for (size_t i = 0; i < Text.size(); ++i) {
        bytes[2 * i] = static_cast<char>(Text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(Text[i] >> 8);
    }
    Stream->WriteBuffer(bytes.data(), count);
}

WideString LoadTextFromStream(TStream* Stream) {
    Integer count;
    // A missing, zero or negative count gives an empty text, not an error.
    if (!ReadInt32(Stream, count) || count <= 0) return WideString();
    return ReadUtf16(Stream, count);
}

WideString LoadTextFromStream2(TStream* Stream, Integer Version) {
    // Older data holds ANSI text, whose count is in single bytes and may be odd, so it must not go
    // through the UTF-16 path.
    if (Version >= FirstUnicodeVersion) return LoadTextFromStream(Stream);
    Integer count;
    if (!ReadInt32(Stream, count) || count <= 0) return WideString();
    return AnsiToWide(ReadBytes(Stream, count));
}

// The field order is the format, and LoadFontRecord has to read in the same order. The name is
// stored as ANSI, with its length counted after the conversion.
void SaveFontRecord(const TFontRecord& Font, TRecordWriter& W) {
    const AnsiString name = WideToAnsi(Font.Name);
    if (name.size() > INT_MAX / 2) throw EWriteError("Font name too long for a stream record");
    W.I32(static_cast<Integer>(name.size()));
    W.Bytes(name.data(), name.size());
    W.I32(Font.Size);
    W.U8(Font.Charset);
    W.I32(Font.Color);
    for (bool b : {Font.Bold, Font.Italic, Font.Underline, Font.StrikeOut}) W.Bool(b);
}

// Fields are assigned as they are read, so a false result can leave Font partly updated.
bool LoadFontRecord(TFontRecord& Font, TRecordReader& R) {
    Integer n;
    if (!R.I32(n)) return false;
    if (n > 0) {
        // Checked before the view is built, since the view points straight into the reader's data.
        if (size_t(n) > R.Left()) return false;
        Font.Name = AnsiToWide(std::string_view(reinterpret_cast<const char*>(R.Here()), size_t(n)));
        R.Skip(size_t(n));
    }
    Integer v;
    Byte b;
    if (!R.I32(v)) return false;
    // A size that is refused keeps the old one, yet its bytes are consumed, so the next fields
    // stay aligned.
    if (StoredFontSize(v)) Font.Size = v;
    if (!R.U8(b)) return false;
    Font.Charset = b;
    if (!R.I32(v)) return false;
    Font.Color = v;
    for (bool* style : {&Font.Bold, &Font.Italic, &Font.Underline, &Font.StrikeOut})
        if (!R.Bool(*style)) return false;
    return true;
}

void SaveFontToStream(const TFontRecord& Font, TStream* Stream) {
    std::string bytes;
    TRecordWriter w(bytes);
    SaveFontRecord(Font, w);
    Stream->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
}

void LoadFontFromStream(TFontRecord& Font, TStream* Stream) {
    std::string buffer;
    // The record stores no total length; only the reader's position after parsing tells how many
    // bytes belong to it.
    const std::string_view data = StreamRest(Stream, buffer);
    TRecordReader r(data.data(), data.size());
    // A record that ends early has used up the stream.
    TakeBytes(Stream, LoadFontRecord(Font, r) ? r.Position() : data.size());
}

void FontToRecord(TFont* Font, TFontRecord& Record) {
    if (!Font) return;
    Record.Name = Font->GetName();
    Record.Size = Font->GetSize();
    Record.Charset = Font->GetCharset();
    Record.Color = Font->GetColor();
    const TFontStyles s = Font->GetStyle();
    Record.Bold = s.Contains(fsBold);
    Record.Italic = s.Contains(fsItalic);
    Record.Underline = s.Contains(fsUnderline);
    Record.StrikeOut = s.Contains(fsStrikeOut);
}

void RecordToFont(const TFontRecord& Record, TFont* Font) {
    if (!Font) return;
    // An empty name keeps the font's present face, while the other attributes are always
    // overwritten.
    if (!Record.Name.empty()) Font->SetName(Record.Name);
    Font->SetSize(Record.Size);
    Font->SetCharset(Record.Charset);
    Font->SetColor(Record.Color);
    // Starts from an empty set, so styles the record lacks are switched off.
    TFontStyles s;
    if (Record.Bold) s.Include(fsBold);
    if (Record.Italic) s.Include(fsItalic);
    if (Record.Underline) s.Include(fsUnderline);
    if (Record.StrikeOut) s.Include(fsStrikeOut);
    Font->SetStyle(s);
}

}  // namespace tarvex
