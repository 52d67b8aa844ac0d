/*
 * Converts text between Windows code pages and UTF-16 through iconv, and maps font charsets to
 * code pages. A code page number is turned into an iconv name, which opens a converter that is
 * then kept for the thread and reset before each use. Decoding replaces bytes it cannot read and
 * goes on, while encoding stops at the first character the code page cannot give back exactly and
 * tells the caller how far it got. Encoding relies on decoding for that check, so a change to one
 * direction affects both.
 */
#include "CodePages.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <map>

namespace tarvex {

namespace {

// Null means the number is unknown: IsKnownCodePage reports that as false, while Converter falls
// back to 1252.
const char* IconvName(int CodePage) {
    switch (CodePage) {
        case 936: return "CP936";
        case 950: return "CP950";
        case 932: return "CP932";
        case 949: return "CP949";
        case 1361: return "JOHAB";
        case 874: return "CP874";
        case 437: return "CP437";
        case 708: return "ISO-8859-6";     // Arabic (ASMO 708)
        case 737: return "CP737";
        case 775: return "CP775";
        case 819: return "ISO-8859-1";
        case 1250: return "CP1250";
        case 1251: return "CP1251";
        case 1252: return "CP1252";
        case 1253: return "CP1253";
        case 1254: return "CP1254";
        case 1255: return "CP1255";
        case 1256: return "CP1256";
        case 1257: return "CP1257";
        case 1258: return "CP1258";
        case 850: return "CP850";
        case 858: return "CP858";
        case 852: return "CP852";
        case 855: return "CP855";
        case 857: return "CP857";
        case 860: return "CP860";
        case 861: return "CP861";
        case 862: return "CP862";
        case 863: return "CP863";
        case 864: return "CP864";
        case 865: return "CP865";
        case 866: return "CP866";
        case 869: return "CP869";
        case 10000: return "MACINTOSH";
        // The Mac CJK code pages differ from these only in vendor additions.
        case 10001: return "CP932";
        case 10002: return "BIG5";
        case 10003: return "EUC-KR";
        case 10008: return "EUC-CN";
        case 10007: return "MAC-CYRILLIC";
        case 10017: return "MAC-UK";
        case 10029: return "MAC-CENTRALEUROPE";
        case 10079: return "MAC-IS";
        case 20127: return "ASCII";
        case 20866: return "KOI8-R";
        case 20932: return "EUC-JP";
        case 20936: return "GB2312";
        case 21866: return "KOI8-U";
        case 28591: return "ISO-8859-1";
        case 28592: return "ISO-8859-2";
        case 28593: return "ISO-8859-3";
        case 28594: return "ISO-8859-4";
        case 28595: return "ISO-8859-5";
        case 28596: return "ISO-8859-6";
        case 28597: return "ISO-8859-7";
        case 28598: return "ISO-8859-8";
        case 28599: return "ISO-8859-9";
        case 28600: return "ISO-8859-10";
        case 28603: return "ISO-8859-13";
        case 28604: return "ISO-8859-14";
        case 28605: return "ISO-8859-15";
        case 28606: return "ISO-8859-16";
        case 38598: return "ISO-8859-8";   // the same letters, in logical order
        case 51932: return "EUC-JP";
        case 51949: return "EUC-KR";
        case 54936: return "GB18030";
        case 65001: return "UTF-8";
        default: return nullptr;
    }
}

// One converter per code page, direction and thread; iconv descriptors are not shareable.
struct TConverters {
    std::map<int, iconv_t> Decoders, Encoders;
    // Runs when the thread ends, as the one instance is thread_local; until then the descriptors
    // stay open for reuse.
    ~TConverters() {
        for (auto& [cp, cd] : Decoders) iconv_close(cd);
        for (auto& [cp, cd] : Encoders) iconv_close(cd);
    }
};

// The descriptor stays the property of the cache, so callers must not close it. Two uses of the
// same code page and direction in one thread share it, so one conversion has to be finished before
// the next one begins.
iconv_t Converter(int CodePage, bool Encode) {
    thread_local TConverters all;
    // Done before the lookup, so all unknown numbers share the one entry for 1252.
    if (!IconvName(CodePage)) CodePage = 1252;
    auto& map = Encode ? all.Encoders : all.Decoders;
    auto it = map.find(CodePage);
    if (it == map.end()) {
        const char* name = IconvName(CodePage);
        iconv_t cd = Encode ? iconv_open(name, "UTF-16LE") : iconv_open("UTF-16LE", name);
        // The name is known here but the installed iconv may lack it. The substitute is stored
        // under the number asked for, so the failed open is not tried again on each call.
        if (cd == reinterpret_cast<iconv_t>(-1)) cd = Encode ? iconv_open("CP1252", "UTF-16LE") : iconv_open("UTF-16LE", "CP1252");
        it = map.emplace(CodePage, cd).first;
    }
    // An earlier conversion may have stopped half way and left shift state or a held character
    // behind; this puts the descriptor back to its initial state.
    iconv(it->second, nullptr, nullptr, nullptr, nullptr);
    return it->second;
}

bool AllAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// Encodes Text up to the first character the code page cannot hold; answers the units read.
size_t RawEncode(int CodePage, std::u16string_view Text, std::string& Out) {
    iconv_t cd = Converter(CodePage, true);
    size_t base = Out.size();
    // Four bytes for each UTF-16 unit and a little over for shift sequences; the loop below
    // doubles the buffer if that is still too small.
    Out.resize(base + Text.size() * 4 + 8);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(Text.data()));
    size_t inLeft = Text.size() * 2;
    char* dst = Out.data() + base;
    size_t outLeft = Out.size() - base;
    while (inLeft > 0) {
        size_t r = iconv(cd, &in, &inLeft, &dst, &outLeft);
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            // The resize may move the buffer, so the write position is kept as an offset and the
            // pointer is made anew.
            size_t used = dst - Out.data();
            Out.resize(Out.size() * 2);
            dst = Out.data() + used;
            outLeft = Out.size() - used;
            continue;
        }
        break;  // EILSEQ or EINVAL: the character at `in` has no form here
    }
    // Flush a stateful encoder's shift state.
    iconv(cd, nullptr, nullptr, &dst, &outLeft);
    Out.resize(dst - Out.data());
    // On a failure iconv leaves the input at the character it could not convert, so the bytes used
    // up, halved, are the units before it.
    return (Text.size() * 2 - inLeft) / 2;
}

}  // namespace

// Charsets not in the list, such as 1 for the default charset, give the caller's own default.
int CharsetToCodePage(int Charset, int DefaultCodePage) {
    switch (Charset) {
        case 0: return 1252;
        case 2: return 1252;     // symbol fonts: the bytes are glyph numbers
        case 77: return 10000;
        case 78: return 10001;
        case 79: return 10003;
        case 80: return 10008;
        case 81: return 10002;
        case 88: return 10029;
        case 89: return 10007;
        case 128: return 932;
        case 129: return 949;
        case 130: return 1361;
        case 134: return 936;
        case 136: return 950;
        case 161: return 1253;
        case 162: return 1254;
        case 163: return 1258;
        case 177: return 1255;
        case 178: return 1256;
        case 179: return 1256;
        case 180: return 1256;
        case 181: return 1255;
        case 186: return 1257;
        case 204: return 1251;
        case 222: return 874;
        case 238: return 1250;
        case 254: return 437;
        case 255: return 437;
        default: return DefaultCodePage;
    }
}

bool IsKnownCodePage(int CodePage) { return IconvName(CodePage) != nullptr; }

WideString CodePageToWide(int CodePage, std::string_view s) {
    WideString out;
    // ASCII bytes read as themselves, save in Johab, where 0x5C is the won sign.
    if (AllAscii(s) && CodePage != 65001 && (CodePage != 1361 || s.find('\\') == s.npos)) {
        out.assign(s.begin(), s.end());
        return out;
    }
    iconv_t cd = Converter(CodePage, false);
    out.resize(s.size() + 2);
    char* in = const_cast<char*>(s.data());
    size_t inLeft = s.size();
    char* dst = reinterpret_cast<char*>(out.data());
    size_t outLeft = out.size() * 2;
    // The output may move when it grows, so dst and outLeft are worked out again from the bytes
    // already written.
    auto grow = [&] {
        size_t used = dst - reinterpret_cast<char*>(out.data());
        out.resize(out.size() * 2 + 4);
        dst = reinterpret_cast<char*>(out.data()) + used;
        outLeft = out.size() * 2 - used;
    };
    // Converters that hold a character back for the marks that may follow it (Hebrew,
    // Vietnamese) give it up here.
    auto flush = [&] {
        if (outLeft < 8) grow();
        iconv(cd, nullptr, nullptr, &dst, &outLeft);
    };
    while (inLeft > 0) {
        size_t r = iconv(cd, &in, &inLeft, &dst, &outLeft);
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG || outLeft < 2) {
            // Kept because growing the string allocates and may change errno.
            int err = errno;
            grow();
            if (err == E2BIG) continue;
        }
        // EILSEQ or EINVAL (a lead byte at the end): one replacement character per byte.
        flush();
        if (outLeft < 2) grow();
        char16_t rep = 0xFFFD;
        std::memcpy(dst, &rep, 2);
        dst += 2;
        outLeft -= 2;
        // Skipping just one byte lets the next one be tried as a start of its own, and it makes
        // sure the loop moves on. In code page 936 the bytes 41 81 give A and one U+FFFD, as 81 is
        // a lead byte with nothing after it.
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    flush();
    out.resize((dst - reinterpret_cast<char*>(out.data())) / 2);
    return out;
}

// Appends to Out the bytes for the longest start of Text that survives the way back unchanged, and
// answers its length in UTF-16 units. A result short of the text's length tells the caller which
// character to write in some other way.
size_t EncodeInCodePage(int CodePage, std::u16string_view Text, std::string& Out) {
    size_t base = Out.size();
    size_t n = RawEncode(CodePage, Text, Out);
    // Best-fit mappings would come back as another character: keep only exact ones.
    if (CodePageToWide(CodePage, std::string_view(Out).substr(base)) == Text.substr(0, n)) return n;
    // The whole stretch did not come back the same, so its bytes are dropped and it is done again
    // one character at a time to find where the first difference lies. Units from n on need no
    // try, since the encoder has already stopped there.
    Out.resize(base);
    size_t i = 0;
    while (i < n) {
        // A surrogate pair is one character and has to be encoded as a whole; a lone half is tried
        // by itself.
        size_t len = (Text[i] >= 0xD800 && Text[i] <= 0xDBFF && i + 1 < n) ? 2 : 1;
        std::string bytes;
        if (RawEncode(CodePage, Text.substr(i, len), bytes) != len) break;
        if (CodePageToWide(CodePage, bytes) != Text.substr(i, len)) break;
        Out += bytes;
        i += len;
    }
    return i;
}

}  // namespace tarvex
