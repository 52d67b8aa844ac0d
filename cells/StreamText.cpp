#include "cells/StreamText.h"

#include <algorithm>
#include <climits>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"

namespace tarvex {

namespace {

bool ReadInt32(TStream* S, Integer& Value) {
    Byte b[4];
    if (S->Read(b, 4) != 4) return false;
    Value = static_cast<Integer>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                 static_cast<uint32_t>(b[2]) << 16 |
                                 static_cast<uint32_t>(b[3]) << 24);
    return true;
}

void WriteInt32(TStream* S, Integer Value) {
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
        r.resize(old + want);
        const Integer got = std::max(S->Read(r.data() + old, want), 0);
        r.resize(old + got);
        Count -= got;
        if (got < want) break;
    }
    return r;
}

WideString ReadUtf16(TStream* S, Integer Count) {
    // An odd count leaves its last byte unread.
    const std::string bytes = ReadBytes(S, Count / 2 * 2);
    WideString r(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < r.size(); ++i)
        r[i] = static_cast<WideChar>(static_cast<Byte>(bytes[2 * i]) |
                                     static_cast<Byte>(bytes[2 * i + 1]) << 8);
    return r;
}

}  // namespace

void SaveTextToStream(TStream* Stream, std::u16string_view Text) {
    if (Text.size() > INT_MAX / 2) throw EWriteError("Text too long for a stream record");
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
    if (!ReadInt32(Stream, count) || count <= 0) return WideString();
    return ReadUtf16(Stream, count);
}

WideString LoadTextFromStream2(TStream* Stream, Integer Version) {
    if (Version >= FirstUnicodeVersion) return LoadTextFromStream(Stream);
    Integer count;
    if (!ReadInt32(Stream, count) || count <= 0) return WideString();
    return AnsiToWide(ReadBytes(Stream, count));
}

void SaveFontToStream(const TFontRecord& Font, TStream* Stream) {
    const AnsiString name = WideToAnsi(Font.Name);
    if (name.size() > INT_MAX) throw EWriteError("Font name too long for a stream record");
    WriteInt32(Stream, static_cast<Integer>(name.size()));
    if (!name.empty()) Stream->WriteBuffer(name.data(), static_cast<Integer>(name.size()));
    WriteInt32(Stream, Font.Size);
    Stream->WriteBuffer(&Font.Charset, 1);
    WriteInt32(Stream, Font.Color);
    const Byte style[4] = {Font.Bold, Font.Italic, Font.Underline, Font.StrikeOut};
    Stream->WriteBuffer(style, 4);
}

void LoadFontFromStream(TFontRecord& Font, TStream* Stream) {
    Integer n;
    if (!ReadInt32(Stream, n)) return;
    if (n > 0) {
        const std::string name = ReadBytes(Stream, n);
        if (static_cast<Integer>(name.size()) < n) return;
        Font.Name = AnsiToWide(name);
    }
    Integer size, color;
    Byte charset;
    if (!ReadInt32(Stream, size)) return;
    Font.Size = size;
    if (Stream->Read(&charset, 1) != 1) return;
    Font.Charset = charset;
    if (!ReadInt32(Stream, color)) return;
    Font.Color = color;
    Byte style[4] = {0, 0, 0, 0};
    Stream->Read(style, 4);
    Font.Bold = style[0] != 0;
    Font.Italic = style[1] != 0;
    Font.Underline = style[2] != 0;
    Font.StrikeOut = style[3] != 0;
}

}  // namespace tarvex
