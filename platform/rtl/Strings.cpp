/*
 * Converts text between UTF-8, UTF-16 and GBK, and changes case, compares, searches and edits both
 * wide and narrow strings. Public functions are mostly thin wrappers that choose a template or
 * helper in an unnamed namespace, so the wide and narrow overloads share one algorithm. The GBK
 * case tables are built by running the conversions in both directions, so case mapping of narrow
 * text depends on AnsiToWide and WideToAnsi. Locale comparisons go through ICU collators kept per
 * thread, with shortcuts for plain ASCII that must agree with the collator's order. The iconv
 * descriptor is also per thread and is reset before each use, while the case tables are built once
 * and shared by all threads.
 */
#include "Strings.h"

#include <iconv.h>
#include <unicode/ucol.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "CodePages.h"

namespace tarvex {

// --- UTF-8 ------------------------------------------------------------------------

WideString Utf8ToWide(std::string_view s) {
    WideString out;
    // One unit per byte is an upper bound: a bad byte gives one unit, and a four-byte sequence
    // gives only two.
    out.reserve(s.size());
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        char32_t cp;
        int extra;
        // The lead byte's high bits tell how many continuation bytes follow, and its low bits
        // start the code point. E4 B8 AD begins with 4 and two extra bytes, then grows to 0x138
        // and 0x4E2D. A continuation byte in lead position, or F8 and above, is replaced on its
        // own.
        if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else { out.push_back(0xFFFD); ++i; continue; }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            // A sequence cut off by the end of the text is malformed, and this test also keeps the
            // read inside the view.
            if (i + k >= n) { ok = false; break; }
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Smallest code point allowed for each number of continuation bytes, which rejects
        // overlong forms: C0 80 decodes to 0, below the 0x80 a two-byte sequence must reach. Index
        // 0 is not used, because ASCII has been handled above.
        static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Only the lead byte is consumed, so the bytes after it are looked at afresh. E4 41
            // gives U+FFFD and then 'A', while an encoded surrogate such as ED A0 80 gives three
            // U+FFFD.
            ++i;
            continue;
        }
        i += extra + 1;
        if (cp >= 0x10000) {
            // Splits the 20 bits left after the subtraction into two halves of ten. U+1F600
            // becomes 0xF600, whose halves 0x3D and 0x200 give D83D DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string WideToUtf8(std::u16string_view s) {
    std::string out;
    // Exact for ASCII only; a unit can need up to three bytes, and the string then grows as it is
    // filled.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair into one code point, the inverse of the split in Utf8ToWide:
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra increment keeps the
            // low half from being read again as an unpaired surrogate.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // Three bytes carry 4, 6 and 6 bits, so U+4E2D is written as E4 B8 AD. The U+FFFD put
            // in place of an unpaired surrogate also takes this branch.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

bool HasLoneSurrogate(std::u16string_view s) {
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] >= 0xD800 && s[i] <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // Steps over the low half of a proper pair, which the next round would otherwise
            // report as unpaired.
            ++i;
        } else if (s[i] >= 0xD800 && s[i] <= 0xDFFF) {
            return true;
        }
    }
    return false;
}

// --- GBK ----------------------------------------------------------------------------

namespace {

// One converter per direction and thread; iconv descriptors are not shareable.
struct IconvHandle {
    // Holds the value -1 cast to iconv_t when iconv_open fails, which is why the destructor tests
    // for it before closing.
    iconv_t cd;
    IconvHandle(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~IconvHandle() {
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
};

iconv_t ToAnsi() {
    // UTF-16LE names the byte order outright, so the converter expects no byte order mark and
    // reads char16_t text as a little-endian machine stores it.
    thread_local IconvHandle h("CP936", "UTF-16LE");
    // A call without buffers returns the descriptor to its initial state, so nothing left from the
    // thread's previous conversion affects the next one.
    iconv(h.cd, nullptr, nullptr, nullptr, nullptr);
    return h.cd;
}

// Each element is made unsigned before it is widened. Where char is signed, the byte 0xB0 is
// negative, and the cast makes it compare as 0xB0 rather than through sign extension.
template <class S>
bool AllAscii(const S& s) {
    for (auto c : s)
        if (static_cast<uint32_t>(static_cast<std::make_unsigned_t<decltype(c)>>(c)) >= 0x80)
            return false;
    return true;
}

}  // namespace

size_t CopyAnsiToBuffer(std::string_view Ansi, char* Buffer, size_t Size) {
    // A null or zero-sized buffer is left untouched, and the check also ensures that Size - 1
    // below cannot wrap around.
    if (!Buffer || Size == 0) return 0;
    size_t n = 0;
    while (n < Ansi.size()) {
        // A byte from 0x81 up takes the next byte with it, unless it is the last one. For a text
        // of one ASCII letter and two double-byte characters with Size 5, n goes to 1 and 3, then
        // stops because 5 exceeds the 4 usable bytes.
        const size_t w = static_cast<uint8_t>(Ansi[n]) >= 0x81 && n + 1 < Ansi.size() ? 2 : 1;
        if (n + w > Size - 1) break;
        n += w;
    }
    std::memcpy(Buffer, Ansi.data(), n);
    Buffer[n] = 0;
    return n;
}

AnsiString WideToAnsi(std::u16string_view s) {
    AnsiString out;
    // ASCII has the same codes in GBK, so such text, the empty one included, is narrowed unit by
    // unit without the converter.
    if (AllAscii(s)) {
        out.assign(s.begin(), s.end());
        return out;
    }
    iconv_t cd = ToAnsi();
    out.resize(s.size() * 2 + 4);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(s.data()));
    size_t inLeft = s.size() * 2;
    char* dst = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        size_t r = iconv(cd, &in, &inLeft, &dst, &outLeft);
        // Any result but -1 means that iconv has consumed the whole input. On an error it leaves
        // in, inLeft, dst and outLeft at the point it reached, and the code below resumes from
        // there.
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {  // cannot happen with 2 bytes per unit, but stay safe
            // Resizing may move the storage, so the write position is kept as an offset and the
            // pointer is rebuilt from it.
            size_t used = dst - out.data();
            out.resize(out.size() * 2);
            dst = out.data() + used;
            outLeft = out.size() - used;
            continue;
        }
        // Unmappable or malformed: one '?' for the character (a surrogate pair counts as one).
        if (outLeft == 0) {
            size_t used = dst - out.data();
            out.resize(out.size() + 16);
            dst = out.data() + used;
            outLeft = out.size() - used;
        }
        *dst++ = '?';
        --outLeft;
        // The unit is copied out because in is a byte pointer, used here only to measure the
        // character to skip. D83D DE00 skips four bytes and leaves one '?', while an unpaired
        // surrogate skips two.
        char16_t u;
        std::memcpy(&u, in, 2);
        size_t skip = 2;
        if (u >= 0xD800 && u <= 0xDBFF && inLeft >= 4) {
            char16_t u2;
            std::memcpy(&u2, in + 2, 2);
            if (u2 >= 0xDC00 && u2 <= 0xDFFF) skip = 4;
        }
        if (skip > inLeft) skip = inLeft;
        in += skip;
        inLeft -= skip;
        // Clears the state after the failed character, so that conversion starts afresh at the
        // next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // Cuts off the unused part of the buffer, which was sized for the worst case.
    out.resize(dst - out.data());
    return out;
}

// The ANSI code page is GBK's; its decoding is the one every code page shares.
WideString AnsiToWide(std::string_view s) { return CodePageToWide(936, s); }

// --- Case -----------------------------------------------------------------------------

namespace {

// Builds the result first and maps it in place, one element for one, so the length stays the same.
// The cases lie 32 apart in ASCII: 'a' is 97 and 'A' is 65.
template <class S, class V>
S AsciiMap(V s, bool upper) {
    S out(s.begin(), s.end());
    for (auto& c : out) {
        if (upper && c >= 'a' && c <= 'z') c = static_cast<typename S::value_type>(c - 32);
        else if (!upper && c >= 'A' && c <= 'Z') c = static_cast<typename S::value_type>(c + 32);
    }
    return out;
}

// Uses ICU's simple mappings, which turn one code point into exactly one. A letter whose full
// upper case is longer, such as the German sharp s, therefore stays as it is, and ReplaceImpl can
// rely on positions matching between the original and the mapped text.
WideString UnicodeMap(std::u16string_view s, bool upper) {
    WideString out(s);
    for (size_t i = 0; i < out.size(); ++i) {
        char16_t c = out[i];
        if (c < 0x80) {
            if (upper && c >= 'a' && c <= 'z') out[i] = c - 32;
            else if (!upper && c >= 'A' && c <= 'Z') out[i] = c + 32;
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < out.size() && out[i + 1] >= 0xDC00 &&
            out[i + 1] <= 0xDFFF) {
            UChar32 cp = 0x10000 + ((c - 0xD800) << 10) + (out[i + 1] - 0xDC00);
            UChar32 m = upper ? u_toupper(cp) : u_tolower(cp);
            // The result is stored only if it still needs two units; otherwise the pair is kept,
            // since a single unit would shorten the text.
            if (m >= 0x10000) {
                m -= 0x10000;
                out[i] = static_cast<char16_t>(0xD800 + (m >> 10));
                out[i + 1] = static_cast<char16_t>(0xDC00 + (m & 0x3FF));
            }
            ++i;
            continue;
        }
        UChar32 m = upper ? u_toupper(c) : u_tolower(c);
        // The counterpart for single units: a partner outside the first plane would need two
        // units, so the letter is kept.
        if (m < 0x10000) out[i] = static_cast<char16_t>(m);
    }
    return out;
}

// The double-byte GBK letters whose case partner GBK holds too, as (code, partner) pairs in
// code order; a letter whose partner is missing (the pinyin letters with tone marks) has
// no pair and stays as it is.
using TGbkCasePairs = std::vector<std::pair<uint16_t, uint16_t>>;

// The first table maps to upper case and the second to lower. Both are filled on the first call,
// which tries the whole double-byte range; initialisation of a function's static is thread-safe,
// and afterwards the tables are only read. Rising lead and trail bytes leave the pairs sorted by
// code, as the binary search in GbkMap requires.
const TGbkCasePairs& GbkCasePairs(bool upper) {
    static const std::pair<TGbkCasePairs, TGbkCasePairs> tables = [] {
        std::pair<TGbkCasePairs, TGbkCasePairs> t;
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F) continue;
                const char code[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const WideString w = AnsiToWide(std::string_view(code, 2));
                // Passes over codes that do not decode to exactly one UTF-16 unit, and those that
                // decode to the replacement character.
                if (w.size() != 1 || w[0] == 0xFFFD) continue;
                for (bool up : {true, false}) {
                    const UChar32 m = up ? u_toupper(w[0]) : u_tolower(w[0]);
                    if (m == w[0] || m >= 0x10000) continue;
                    const char16_t mc = static_cast<char16_t>(m);
                    const AnsiString a = WideToAnsi(std::u16string_view(&mc, 1));
                    // The partner must take two bytes and decode back to itself. An unmappable one
                    // comes out of WideToAnsi as a single '?' and fails the size test. Greek small
                    // alpha, A6C1, passes with A6A1 and enters the upper-case table.
                    if (a.size() != 2 || AnsiToWide(a) != std::u16string_view(&mc, 1)) continue;
                    (up ? t.first : t.second)
                        .emplace_back(static_cast<uint16_t>(lead << 8 | trail),
                                      static_cast<uint16_t>(static_cast<uint8_t>(a[0]) << 8 | static_cast<uint8_t>(a[1])));
                }
            }
        return t;
    }();
    return upper ? tables.first : tables.second;
}

// Narrow text is mapped in place, character by character, so that its byte length never
// changes: bytes that are no GBK character are kept as they are.
AnsiString GbkMap(std::string_view s, bool upper) {
    // Walks by whole characters because a GBK trail byte may have the value of an ASCII letter,
    // and changing it alone would turn the character into another one.
    AnsiString out(s);
    const TGbkCasePairs& pairs = GbkCasePairs(upper);
    for (size_t i = 0, n = out.size(); i < n;) {
        const auto c = static_cast<uint8_t>(out[i]);
        if (c < 0x80) {
            if (upper && c >= 'a' && c <= 'z') out[i] = static_cast<char>(c - 32);
            else if (!upper && c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c + 32);
            ++i;
            continue;
        }
        // Zero stands for a missing trail byte at the end of the text; it fails the range test
        // below, so a final lead byte is kept.
        const auto t = i + 1 < n ? static_cast<uint8_t>(out[i + 1]) : 0;
        if (c == 0x80 || c == 0xFF || t < 0x40 || t == 0x7F || t == 0xFF) {
            // Only the first byte is passed over, so an ASCII letter after a stray byte is still
            // mapped.
            ++i;
            continue;
        }
        const auto code = static_cast<uint16_t>(c << 8 | t);
        // A partner of 0 sorts before any real pair with the same code, so the search lands on
        // that code's entry if there is one, and otherwise on the next higher code.
        auto it = std::lower_bound(pairs.begin(), pairs.end(), std::make_pair(code, uint16_t{0}));
        if (it != pairs.end() && it->first == code) {
            out[i] = static_cast<char>(it->second >> 8);
            out[i + 1] = static_cast<char>(it->second & 0xFF);
        }
        i += 2;
    }
    return out;
}

}  // namespace

WideString UpperCase(std::u16string_view s) { return AsciiMap<WideString>(s, true); }
WideString LowerCase(std::u16string_view s) { return AsciiMap<WideString>(s, false); }
AnsiString UpperCase(std::string_view s) { return AsciiMap<AnsiString>(s, true); }
AnsiString LowerCase(std::string_view s) { return AsciiMap<AnsiString>(s, false); }
WideString AnsiUpperCase(std::u16string_view s) { return UnicodeMap(s, true); }
WideString AnsiLowerCase(std::u16string_view s) { return UnicodeMap(s, false); }
AnsiString AnsiUpperCase(std::string_view s) {
    // Pure ASCII needs no pair table, so the table is not built until some text holds a byte of
    // 0x80 or above.
    if (AllAscii(s)) return UpperCase(s);
    return GbkMap(s, true);
}
AnsiString AnsiLowerCase(std::string_view s) {
    if (AllAscii(s)) return LowerCase(s);
    return GbkMap(s, false);
}
WideString UpperCopy(std::u16string_view s) { return UnicodeMap(s, true); }
WideChar UpCase(WideChar c) { return (c >= 'a' && c <= 'z') ? WideChar(c - 32) : c; }

// --- Comparison -------------------------------------------------------------------------

namespace {

// Elements are compared as unsigned, so bytes from 0x80 up sort after ASCII. Folding goes to upper
// case, which affects the characters between the two alphabets: '_' (0x5F) sorts before "a" (0x61)
// in CompareStr, but after it in CompareText, where the letter counts as 0x41.
template <class V>
int OrdinalCompare(V a, V b, bool asciiFold) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        uint32_t ca = static_cast<std::make_unsigned_t<typename V::value_type>>(a[i]);
        uint32_t cb = static_cast<std::make_unsigned_t<typename V::value_type>>(b[i]);
        if (asciiFold) {
            if (ca >= 'a' && ca <= 'z') ca -= 32;
            if (cb >= 'a' && cb <= 'z') cb -= 32;
        }
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // The common part is equal here, so the shorter text comes first.
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// Owns one ICU collator of a given strength and closes it on destruction. The pointer stays null
// if neither attempt to open one succeeds, and users must check for that.
struct Collator {
    UCollator* col = nullptr;
    explicit Collator(UCollationStrength strength) {
        UErrorCode err = U_ZERO_ERROR;
        col = ucol_open("zh", &err);  // pinyin order for Chinese text
        if (U_FAILURE(err)) {
            // ICU functions return at once when handed a failing status, so it has to be cleared
            // before the second attempt.
            err = U_ZERO_ERROR;
            col = ucol_open("", &err);
        }
        if (col) {
            ucol_setStrength(col, strength);
            // Pinyin order among Chinese characters, but Latin text before Chinese as the
            // original platform sorts (the "zh" tailoring would put Han first).
            UErrorCode e2 = U_ZERO_ERROR;
            const int32_t none = UCOL_REORDER_CODE_NONE;
            ucol_setReorderCodes(col, &none, 1, &e2);
        }
    }
    ~Collator() {
        if (col) ucol_close(col);
    }
};

// Collate and AnsiSortKey share this collator, which keeps direct comparisons and sort keys at the
// same strength. It belongs to the calling thread, so callers must not close it or keep it for
// another thread.
UCollator* TertiaryCollator() {
    thread_local Collator tertiary(UCOL_TERTIARY);
    return tertiary.col;
}

// Printable ASCII in the collation's order up to the second level: blanks and punctuation,
// symbols, digits, then letters, a letter's two cases equal. Each has a weight of its own and
// none contracts or expands with its neighbours, so two such texts order as their characters'
// ranks do, letter by letter, the shorter first on a tie.
constexpr std::string_view kAsciiCollationOrder = " _-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$0123456789abcdefghijklmnopqrstuvwxyz";

// The collation order turned into a lookup table at compile time. Ranks start at 1, leaving 0 for
// characters not in the list; '0' gets 34, and 'a' and 'A' both get 44.
struct TAsciiRanks {
    uint8_t Rank[0x80] = {};
    constexpr TAsciiRanks() {
        for (size_t i = 0; i < kAsciiCollationOrder.size(); ++i) {
            const auto c = static_cast<unsigned char>(kAsciiCollationOrder[i]);
            Rank[c] = uint8_t(i + 1);
            if (c >= 'a' && c <= 'z') Rank[c - 32] = uint8_t(i + 1);
        }
    }
};
constexpr TAsciiRanks kAsciiRanks;

// True for an empty text as well, which then sorts before any longer ASCII text and before one led
// by an ideograph.
bool PrintableAscii(std::u16string_view s) {
    return std::all_of(s.begin(), s.end(), [](char16_t c) { return c >= 0x20 && c < 0x7F; });
}

bool StartsWithIdeograph(std::u16string_view s) { return !s.empty() && s[0] >= 0x4E00 && s[0] <= 0x9FFF; }

// The comparison at the second level where it needs no collation data: both texts printable
// ASCII, or one of them printable ASCII and the other led by a CJK ideograph, which the
// collation puts after every script and symbol. Sorting lists of Latin names (font families,
// printers, files) then never opens the collator. False where the collator must judge.
bool CollateWithoutData(std::u16string_view a, std::u16string_view b, int& Result) {
    // Each text is checked in full before any rank is read, because the rank table has only 128
    // entries. The first differing rank decides: "a-b" comes before "ab", as '-' has rank 3 and
    // 'b' rank 45.
    const bool asciiA = PrintableAscii(a), asciiB = PrintableAscii(b);
    if (asciiA && asciiB) {
        const size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; ++i) {
            const uint8_t ra = kAsciiRanks.Rank[a[i]], rb = kAsciiRanks.Rank[b[i]];
            if (ra != rb) {
                Result = ra < rb ? -1 : 1;
                return true;
            }
        }
        Result = a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
        return true;
    }
    // Only the first character of the Chinese text matters, because every printable ASCII
    // character sorts before an ideograph. This agrees with the Latin-first order set up in
    // Collator and must change together with it.
    if (asciiA && StartsWithIdeograph(b)) {
        Result = -1;
        return true;
    }
    if (asciiB && StartsWithIdeograph(a)) {
        Result = 1;
        return true;
    }
    return false;
}

int Collate(std::u16string_view a, std::u16string_view b, bool caseSensitive) {
    int quick = 0;
    // The shortcut ignores case, so it cannot serve a case-sensitive comparison. It stands before
    // the thread_local below because that collator is opened when control first passes its
    // declaration.
    if (!caseSensitive && CollateWithoutData(a, b, quick)) return quick;
    thread_local Collator secondary(UCOL_SECONDARY);
    UCollator* c = caseSensitive ? TertiaryCollator() : secondary.col;
    // Without a collator the order falls back to code units, folding ASCII letters when case is to
    // be ignored.
    if (!c) return OrdinalCompare(a, b, !caseSensitive);
    UCollationResult r = ucol_strcoll(c, reinterpret_cast<const UChar*>(a.data()),
                                      static_cast<int32_t>(a.size()),
                                      reinterpret_cast<const UChar*>(b.data()),
                                      static_cast<int32_t>(b.size()));
    // Texts the collator finds equal may still differ, for instance by an ignored control
    // character. Comparing units makes a case-sensitive result of 0 mean identical texts.
    if (r == UCOL_EQUAL && caseSensitive) return OrdinalCompare(a, b, false);
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

}  // namespace

int CompareStr(std::u16string_view a, std::u16string_view b) { return OrdinalCompare(a, b, false); }
int CompareText(std::u16string_view a, std::u16string_view b) { return OrdinalCompare(a, b, true); }
bool SameText(std::u16string_view a, std::u16string_view b) { return CompareText(a, b) == 0; }
int CompareStr(std::string_view a, std::string_view b) { return OrdinalCompare(a, b, false); }
int CompareText(std::string_view a, std::string_view b) { return OrdinalCompare(a, b, true); }
bool SameText(std::string_view a, std::string_view b) { return CompareText(a, b) == 0; }
int AnsiCompareStr(std::u16string_view a, std::u16string_view b) { return Collate(a, b, true); }

// The collation key, then the text's code units (big-endian, so that bytes order as
// units), which break the ties the collation leaves as AnsiCompareStr does.
std::string AnsiSortKey(std::u16string_view s) {
    std::string key;
    // Without a collator the key holds just the zero byte and the code units, which gives the same
    // order as the ordinal fallback in Collate.
    if (UCollator* c = TertiaryCollator()) {
        const auto* text = reinterpret_cast<const UChar*>(s.data());
        const auto n = static_cast<int32_t>(s.size());
        // The first call only measures, counting the terminating zero; the second writes into a
        // buffer of exactly that size.
        int32_t need = ucol_getSortKey(c, text, n, nullptr, 0);
        key.resize(size_t(need > 0 ? need : 0));
        if (need > 0) {
            ucol_getSortKey(c, text, n, reinterpret_cast<uint8_t*>(key.data()), need);
            key.pop_back();   // the terminating zero
        }
    }
    // ICU keys contain no zero byte before their terminator, so this separator sorts below any
    // further key byte. A key that is a prefix of another therefore comes first, and the code
    // units are reached only when the collation keys are equal.
    key.push_back('\0');
    for (char16_t u : s) {
        key.push_back(char(u >> 8));
        key.push_back(char(u & 0xFF));
    }
    return key;
}

int CompareAnsiSortKeys(std::string_view a, std::string_view b) {
    // Strings of char compare their bytes as unsigned, as sort keys need. The result is reduced to
    // -1, 0 or 1, the values Collate returns.
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
// Stops at the second level, so accents still tell texts apart but case does not.
int AnsiCompareText(std::u16string_view a, std::u16string_view b) { return Collate(a, b, false); }

// Every printable ASCII character has a weight of its own at the first level, shared only by
// a letter's two cases, and the same weight at the second, and the collation has no
// contractions among them: two such texts are equal up to the second level exactly when they
// are equal letter by letter but for case. Control characters are ignored by the collation,
// so texts with them take the collator.
bool AnsiTextEqual(std::u16string_view a, std::u16string_view b) {
    auto printable = [](std::u16string_view s) {
        return std::all_of(s.begin(), s.end(), [](char16_t c) { return c >= 0x20 && c < 0x7F; });
    };
    // One character outside the printable range in either text is enough to send both to the
    // collation.
    if (printable(a) && printable(b)) return CompareText(a, b) == 0;
    return AnsiCompareText(a, b) == 0;
}
bool AnsiSameText(std::u16string_view a, std::u16string_view b) {
    // Compares the mapped code units without any collation, so control characters count here,
    // although AnsiTextEqual ignores them.
    return AnsiUpperCase(a) == AnsiUpperCase(b);
}

// --- Editing ----------------------------------------------------------------------------

namespace {

// The unsigned cast keeps bytes from 0x80 up from counting as blanks where char is signed. GBK
// trail bytes start at 0x40, so trimming byte by byte does not cut into a double-byte character.
template <class S, class V>
S TrimImpl(V s, bool left, bool right) {
    size_t b = 0, e = s.size();
    auto blank = [](auto c) {
        return static_cast<uint32_t>(static_cast<std::make_unsigned_t<decltype(c)>>(c)) <= ' ';
    };
    if (left)
        while (b < e && blank(s[b])) ++b;
    // Stopping at b keeps the length from going negative: for three blanks b reaches 3, e stays 3,
    // and the result is empty.
    if (right)
        while (e > b && blank(s[e - 1])) --e;
    return S(s.substr(b, e - b));
}

// Converts between 1-based positions and the 0-based ones of find. Looking for "a" in "abcabc"
// from offset 3 searches from index 2, finds index 3 and returns 4. In narrow text positions count
// bytes, not characters.
template <class V>
int PosFromImpl(V sub, V s, int offset) {
    if (sub.empty()) return 0;
    if (offset < 1) offset = 1;
    if (static_cast<size_t>(offset - 1) > s.size()) return 0;
    size_t p = s.find(sub, offset - 1);
    return p == V::npos ? 0 : static_cast<int>(p) + 1;
}

template <class S, class V>
S CopyImpl(V s, int index, int count) {
    // Raising the index does not shorten the count, so Copy("hello", 0, 3) gives "hel".
    if (index < 1) index = 1;
    // Negative counts must be turned away before substr, where they would become huge unsigned
    // values. A count past the end is cut by substr itself.
    if (count <= 0 || static_cast<size_t>(index - 1) >= s.size()) return S();
    return S(s.substr(index - 1, count));
}

// An index outside the text, or a count below 1, leaves s unchanged. A count past the end removes
// the rest: deleting 9 characters from position 4 of "hello" leaves "hel".
template <class S>
void DeleteImpl(S& s, int index, int count) {
    if (index < 1 || count <= 0 || static_cast<size_t>(index - 1) >= s.size()) return;
    s.erase(index - 1, count);
}

template <class S, class V>
void InsertImpl(V src, S& s, int index) {
    if (index < 1) index = 1;
    // An index past the end appends, and one below 1 has already been raised to insert at the
    // front.
    size_t at = std::min(static_cast<size_t>(index - 1), s.size());
    s.insert(at, src.data(), src.size());
}

// Matches are found in search, a copy that is upper-cased when case is ignored, but the text is
// taken from s. The positions fit both only because upper must keep the length unchanged.
template <class S, class V, class Up>
S ReplaceImpl(V s, V oldP, V newP, TReplaceFlags flags, Up upper) {
    // An empty pattern would match at the same place again and again without moving forward, so
    // the text is returned as it is.
    if (oldP.empty()) return S(s);
    S search, pattern;
    bool ic = flags.Contains(rfIgnoreCase);
    if (ic) {
        search = upper(s);
        pattern = upper(oldP);
    } else {
        search = S(s);
        pattern = S(oldP);
    }
    S out;
    size_t from = 0;
    for (;;) {
        size_t p = search.find(pattern, from);
        if (p == S::npos) break;
        out.append(s.substr(from, p - from));
        out.append(newP);
        // The search goes on after the match, so matches do not overlap and inserted text is not
        // searched. Replacing all "aa" with "b" in "aaa" gives "ba".
        from = p + pattern.size();
        if (!flags.Contains(rfReplaceAll)) break;
    }
    // Adds what follows the last match, which is the whole text when nothing was found.
    out.append(s.substr(from));
    return out;
}

}  // namespace

WideString Trim(std::u16string_view s) { return TrimImpl<WideString>(s, true, true); }
WideString TrimLeft(std::u16string_view s) { return TrimImpl<WideString>(s, true, false); }
WideString TrimRight(std::u16string_view s) { return TrimImpl<WideString>(s, false, true); }
AnsiString Trim(std::string_view s) { return TrimImpl<AnsiString>(s, true, true); }
AnsiString TrimLeft(std::string_view s) { return TrimImpl<AnsiString>(s, true, false); }
AnsiString TrimRight(std::string_view s) { return TrimImpl<AnsiString>(s, false, true); }

int Pos(std::u16string_view sub, std::u16string_view s) { return PosFromImpl(sub, s, 1); }
int Pos(std::string_view sub, std::string_view s) { return PosFromImpl(sub, s, 1); }
int PosFrom(std::u16string_view sub, std::u16string_view s, int o) { return PosFromImpl(sub, s, o); }
int PosFrom(std::string_view sub, std::string_view s, int o) { return PosFromImpl(sub, s, o); }
WideString Copy(std::u16string_view s, int i, int c) { return CopyImpl<WideString>(s, i, c); }
AnsiString Copy(std::string_view s, int i, int c) { return CopyImpl<AnsiString>(s, i, c); }
void Delete(WideString& s, int i, int c) { DeleteImpl(s, i, c); }
void Delete(AnsiString& s, int i, int c) { DeleteImpl(s, i, c); }
void Insert(std::u16string_view src, WideString& s, int i) { InsertImpl(src, s, i); }
void Insert(std::string_view src, AnsiString& s, int i) { InsertImpl(src, s, i); }

WideString StringReplace(std::u16string_view s, std::u16string_view o, std::u16string_view n,
                         TReplaceFlags f) {
    // The lambda picks the wide overload; the bare name AnsiUpperCase is overloaded, so the
    // template could not deduce its type.
    return ReplaceImpl<WideString>(s, o, n, f,
                                   [](std::u16string_view v) { return AnsiUpperCase(v); });
}
AnsiString StringReplace(std::string_view s, std::string_view o, std::string_view n,
                         TReplaceFlags f) {
    return ReplaceImpl<AnsiString>(s, o, n, f, [](std::string_view v) { return AnsiUpperCase(v); });
}

WideString StringOfChar(WideChar ch, int count) {
    // A negative count would turn into a huge length in the cast, so it gives an empty text, as
    // zero does.
    return count > 0 ? WideString(static_cast<size_t>(count), ch) : WideString();
}

}  // namespace tarvex
