/*
 * Turns a stream of XML bytes into events without holding the document. Bytes pass from the source
 * through the UTF-8 converter into FBuf; Next looks at the byte at FPos and gives markup to Tag
 * and the rest to CharData, which read on until their whole piece is in the buffer and then
 * resolve it in place. A stack of open names checks the end tags. Reading more may drop the front
 * of FBuf and move its storage, so positions are carried relative to the start of the piece, and
 * views handed out last only until the next event.
 */
#include "XmlPull.h"

#include <algorithm>
#include <cstring>

#include "SheetModel.h"

namespace tarvex {

namespace {

// Bytes asked for per read, 65536. Both buffers grow by this much first and are then cut back to
// what arrived.
constexpr size_t kPiece = size_t(64) << 10;

bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r'; }

// Characters that end a name.
bool EndsName(char C) { return IsBlank(C) || C == '/' || C == '>' || C == '=' || C == '"' || C == '\'' || C == '<'; }

// The part after the last colon, so "x:row" gives "row". The result is a view into the same
// characters, not a copy.
std::string_view LocalName(std::string_view Name) {
    const size_t colon = Name.rfind(':');
    return colon == std::string_view::npos ? Name : Name.substr(colon + 1);
}

// UTF-8 of a code point into Out; its length.
size_t PutUtf8(char* Out, uint32_t C) {
    if (C < 0x80) {
        Out[0] = char(C);
        return 1;
    }
    if (C < 0x800) {
        // The shift binds tighter than the "|". U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes
        // C3 A9.
        Out[0] = char(0xC0 | C >> 6), Out[1] = char(0x80 | (C & 0x3F));
        return 2;
    }
    if (C < 0x10000) {
        Out[0] = char(0xE0 | C >> 12), Out[1] = char(0x80 | (C >> 6 & 0x3F)), Out[2] = char(0x80 | (C & 0x3F));
        return 3;
    }
    Out[0] = char(0xF0 | C >> 18), Out[1] = char(0x80 | (C >> 12 & 0x3F)), Out[2] = char(0x80 | (C >> 6 & 0x3F)),
    Out[3] = char(0x80 | (C & 0x3F));
    return 4;
}

// A reference after its "&" up to its ";" (Ref excludes both): the characters it stands for
// into Out, their length; 0 for anything that is no reference, which then stays as written.
size_t Reference(std::string_view Ref, char* Out) {
    static const struct {
        const char* Name;
        char Char;
    } named[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
    for (const auto& n : named)
        if (Ref == n.Name) {
            Out[0] = n.Char;
            return 1;
        }
    if (Ref.size() < 2 || Ref[0] != '#') return 0;
    uint32_t code = 0;
    // Only a small "x" marks hexadecimal; in "#X41" the "X" fails as a decimal digit and the
    // reference stays as written.
    const bool hex = Ref[1] == 'x';
    const size_t first = hex ? 2 : 1;
    if (first >= Ref.size()) return 0;
    for (size_t i = first; i < Ref.size(); ++i) {
        const char c = Ref[i];
        uint32_t digit;
        if (c >= '0' && c <= '9') digit = uint32_t(c - '0');
        else if (hex && c >= 'a' && c <= 'f') digit = uint32_t(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F') digit = uint32_t(c - 'A' + 10);
        else return 0;
        code = code * (hex ? 16 : 10) + digit;
        // Tested after each digit, so code is at most 0x10FFFF before the next multiplication and
        // cannot overflow, however many digits follow.
        if (code > 0x10FFFF) return 0;
    }
    // Zero and the surrogate range are refused here, so PutUtf8 never encodes them for a
    // reference.
    if (code == 0 || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return PutUtf8(Out, code);
}

// Whether a document beginning with these bytes is in UTF-16: a byte order mark, or its
// first character '<' in either order.
bool Utf16Start(std::string_view Head) {
    if (Head.size() < 2) return false;
    const auto b0 = uint8_t(Head[0]), b1 = uint8_t(Head[1]);
    return (b0 == 0xFE && b1 == 0xFF) || (b0 == 0xFF && b1 == 0xFE) || (b0 == 0 && b1 == '<') || (b0 == '<' && b1 == 0);
}

// A document in memory, handed on in pieces.
class TStringSource : public TXmlSource {
public:
    // Holds only a reference, so Text must outlive the source and stay unchanged while it is read.
    explicit TStringSource(const std::string& Text) : FText(Text) {}
    size_t ReadSome(char* Buf, size_t Size) override {
        const size_t n = std::min(Size, FText.size() - FAt);
        std::memcpy(Buf, FText.data() + FAt, n);
        FAt += n;
        return n;
    }

private:
    const std::string& FText;
    size_t FAt = 0;
};

}  // namespace

// Drops the bytes already used, then appends up to one piece. An odd byte left over moves to the
// front and meets its other half there. Once a read gives 0, FEnded keeps the source from being
// asked again.
bool TXmlUtf8Source::Fill() {
    if (FEnded) return false;
    if (FRawAt > 0) {
        FRaw.erase(0, FRawAt);
        FRawAt = 0;
    }
    const size_t had = FRaw.size();
    FRaw.resize(had + kPiece);
    const size_t n = FFrom.ReadSome(FRaw.data() + had, kPiece);
    FRaw.resize(had + n);
    FEnded = n == 0;
    return n > 0;
}

size_t TXmlUtf8Source::ReadSome(char* Buf, size_t Size) {
    if (!FDetected) {
        FDetected = true;
        // A source may hand on a single byte per call, and the test for UTF-16 needs two.
        while (FRaw.size() < 2 && Fill()) {
        }
        FWide = Utf16Start(FRaw);
        // A first byte of FE or 00 means the high byte comes first, FF or "<" the low one. For a
        // document not in UTF-16 the 0 set here keeps the mark test below from skipping anything,
        // and FBigEndian is not used.
        const auto b0 = FWide ? uint8_t(FRaw[0]) : 0;
        FBigEndian = b0 == 0xFE || b0 == 0;
        if (b0 == 0xFE || b0 == 0xFF) FRawAt = 2;   // the mark is no character
    }
    if (!FWide) {
        // The bytes read ahead for the test go out first; after them the source fills the caller's
        // buffer directly.
        if (FRawAt < FRaw.size()) {
            const size_t n = std::min(Size, FRaw.size() - FRawAt);
            std::memcpy(Buf, FRaw.data() + FRawAt, n);
            FRawAt += n;
            return n;
        }
        return FFrom.ReadSome(Buf, Size);
    }
    // Loops until there is output, because returning 0 would mean the end. A batch can yield
    // nothing, for instance when it holds only a leading surrogate or one odd byte.
    while (FOutAt >= FOut.size()) {
        FOut.clear();
        FOutAt = 0;
        if (FRaw.size() - FRawAt < 2 && !Fill()) {
            // The end: a lone leading surrogate or a last odd byte is no character.
            if (FHigh || FRaw.size() > FRawAt) {
                // A waiting surrogate and an odd byte together give one U+FFFD. Both are cleared,
                // so the next call finds nothing left and returns 0.
                char c[4];
                FOut.append(c, PutUtf8(c, 0xFFFD));
                FHigh = 0;
                FRaw.clear();
                FRawAt = 0;
                continue;
            }
            return 0;
        }
        char c[4];
        for (; FRaw.size() - FRawAt >= 2; FRawAt += 2) {
            const auto a = uint8_t(FRaw[FRawAt]), b = uint8_t(FRaw[FRawAt + 1]);
            const uint32_t u = FBigEndian ? uint32_t(a) << 8 | b : uint32_t(b) << 8 | a;
            if (FHigh && u >= 0xDC00 && u <= 0xDFFF) {
                // The units D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                FOut.append(c, PutUtf8(c, 0x10000 + ((FHigh - 0xD800) << 10) + (u - 0xDC00)));
                FHigh = 0;
                continue;
            }
            // The waiting surrogate got no pair: it becomes U+FFFD, and the present unit is then
            // judged on its own. As FHigh is a member, a pair may be split between two reads.
            if (FHigh) FOut.append(c, PutUtf8(c, 0xFFFD));
            FHigh = 0;
            if (u >= 0xD800 && u <= 0xDBFF) FHigh = u;
            else FOut.append(c, PutUtf8(c, u >= 0xDC00 && u <= 0xDFFF ? 0xFFFD : u));
        }
    }
    const size_t n = std::min(Size, FOut.size() - FOutAt);
    std::memcpy(Buf, FOut.data() + FOutAt, n);
    FOutAt += n;
    return n;
}

const std::string& XmlAsUtf8(const std::string& Text, std::string& Converted) {
    // Converted is left untouched in this case. The result refers to one of the two arguments, so
    // both must outlive its use, and they must be different strings, since Converted is cleared
    // before Text is read.
    if (!Utf16Start(Text)) return Text;
    TStringSource from(Text);
    TXmlUtf8Source wide(from);
    Converted.clear();
    char buf[4096];
    for (size_t n; (n = wide.ReadSome(buf, sizeof buf)) > 0;) Converted.append(buf, n);
    return Converted;
}

// Source is wrapped in the converter, so all code below sees UTF-8 only. It is held by reference
// and must outlive the reader.
TXmlPullReader::TXmlPullReader(TXmlSource& Source, std::string Part) : FSource(Source), FPart(std::move(Part)) {}

// Counts on from the line and offset known for FBuf[0]. With "a\n  <" at the document's start and
// At 4, the line is 2 and the column 4 - 2 + 1 = 3. Columns count UTF-8 bytes, not characters.
void TXmlPullReader::FailAt(size_t At, std::string_view What) const {
    At = std::min(At, FBuf.size());
    uint64_t line = FLine, lineStart = FLineStart;
    for (size_t i = 0; i < At; ++i)
        if (FBuf[i] == '\n') ++line, lineStart = FBase + i + 1;
    throw ESheetError("The workbook part " + FPart + " is damaged at line " + std::to_string(line) + ", column " +
                      std::to_string(FBase + At - lineStart + 1) + ": " + std::string(What));
}

void TXmlPullReader::Fail(std::string_view What) const { FailAt(FPos, What); }

// Lets go of the first Keep bytes, then appends a piece. Keep is the caller's own variable and
// becomes 0, the new index of the piece it is working on. Offsets from that start survive the
// call; pointers, views and plain indexes into FBuf do not.
bool TXmlPullReader::More(size_t& Keep) {
    if (Keep > 0) {
        // The lines in the bytes let go are counted now, as FailAt later starts at the new front.
        for (size_t i = 0; i < Keep; ++i)
            if (FBuf[i] == '\n') ++FLine, FLineStart = FBase + i + 1;
        FBase += Keep;
        FBuf.erase(0, Keep);
        FPos -= std::min(FPos, Keep);
        Keep = 0;
    }
    if (FAtEnd) return false;
    const size_t had = FBuf.size();
    FBuf.resize(had + kPiece);
    const size_t n = FSource.ReadSome(FBuf.data() + had, kPiece);
    FBuf.resize(had + n);
    if (n == 0) FAtEnd = true;
    return n > 0;
}

TXmlPullReader::TEvent TXmlPullReader::Next() {
    // The second half of an empty element such as <x/>: the start was reported by the previous
    // call, the end is reported now without reading anything.
    if (FPendingEnd) {
        FPendingEnd = false;
        FOpenNames.resize(FOpen.back());
        FOpen.pop_back();
        return xeEnd;   // FName still holds the element's name
    }
    if (!FStarted) {
        FStarted = true;
        size_t keep = 0;
        // The mark takes three bytes, which may arrive in separate reads. A shorter document
        // simply ends the loop and compares unequal.
        while (FBuf.size() < 3 && More(keep)) {
        }
        if (FBuf.compare(0, 3, "\xEF\xBB\xBF") == 0) FPos = 3;
    }
    for (;;) {
        if (FPos >= FBuf.size()) {
            // Everything in the buffer has been used, so all of it may go.
            size_t keep = FBuf.size();
            if (!More(keep)) {
                if (!FOpen.empty())
                    FailAt(FBuf.size(), "the part ends inside <" + FOpenNames.substr(FOpen.back()) + ">");
                if (!FSeenRoot) FailAt(FBuf.size(), "the part holds no element");
                return xeDone;
            }
            continue;
        }
        // Here xeDone from Tag or CharData means that the piece gave no event, as with a comment,
        // and the loop goes on. The caller gets xeDone only at the end of the document.
        const TEvent e = FBuf[FPos] == '<' ? Tag(FPos) : CharData(FPos);
        if (e != xeDone) return e;
    }
}

// Gathers the text up to the next "<". A comment or character section splits a text into several
// events: "a<!--x-->b" gives two, which AppendText joins again.
TXmlPullReader::TEvent TXmlPullReader::CharData(size_t Start) {
    size_t from = Start;
    size_t lt;
    for (;;) {
        const void* hit = std::memchr(FBuf.data() + from, '<', FBuf.size() - from);
        if (hit) {
            lt = size_t(static_cast<const char*>(hit) - FBuf.data());
            break;
        }
        // Kept as a length from Start, since More moves the text to the front; only the new bytes
        // are searched next.
        const size_t searched = FBuf.size() - Start;
        if (!More(Start)) {
            lt = FBuf.size();
            break;
        }
        from = Start + searched;
    }
    FPos = lt;
    if (FOpen.empty()) {
        for (size_t i = Start; i < lt; ++i)
            if (!IsBlank(FBuf[i])) FailAt(i, "text stands outside the root element");
        return xeDone;
    }
    // Decode does not move the storage of FBuf, so the pointer holds whichever of the two
    // arguments is worked out first.
    FText = std::string_view(FBuf.data() + Start, Decode(Start, lt - Start, false));
    return xeText;
}

TXmlPullReader::TEvent TXmlPullReader::Tag(size_t Start) {
    // The whole of the markup first: a tag ends at a ">" outside quotes; comments, sections
    // and declarations at their own ends.
    auto need = [&](size_t N) {
        // More may set Start to 0, so the length at hand is worked out afresh each time.
        while (FBuf.size() - Start < N)
            if (!More(Start)) return false;
        return true;
    };
    auto until = [&](size_t From, const char* End) -> size_t {
        const size_t n = std::strlen(End);
        size_t searched = From - Start;
        for (;;) {
            const std::string_view rest(FBuf.data() + Start + searched, FBuf.size() - Start - searched);
            const size_t at = rest.find(End);
            if (at != std::string_view::npos) return Start + searched + at;
            // The last n - 1 bytes are searched again, as the end mark may be split between reads.
            // The maximum keeps the search from going back before From, so the dashes that open
            // "<!-->" cannot also close it.
            searched = std::max(searched, FBuf.size() - Start >= n ? FBuf.size() - Start - (n - 1) : searched);
            if (!More(Start)) FailAt(FBuf.size(), std::string("the part ends before \"") + End + "\"");
        }
    };
    if (!need(2)) FailAt(Start, "the part ends inside a tag");
    const char second = FBuf[Start + 1];
    if (second == '?') {
        FPos = until(Start + 2, "?>") + 2;
        return xeDone;
    }
    if (second == '!') {
        // If too few bytes are left, need fails and the tests fall through to the error below. The
        // comparison must come after need, which may change Start.
        if (need(4) && FBuf.compare(Start, 4, "<!--") == 0) {
            FPos = until(Start + 4, "-->") + 3;
            return xeDone;
        }
        if (need(9) && FBuf.compare(Start, 9, "<![CDATA[") == 0) {
            if (FOpen.empty()) FailAt(Start, "a character section stands outside the root element");
            const size_t end = until(Start + 9, "]]>");
            FPos = end + 3;
            // Only line ends change in a character section.
            size_t w = Start + 9;
            // The write place never passes the read place, so the section is rewritten in place:
            // "a\r\nb" shrinks from four bytes to three. References are not resolved here.
            for (size_t r = Start + 9; r < end; ++r) {
                char c = FBuf[r];
                if (c == '\r') {
                    if (r + 1 < end && FBuf[r + 1] == '\n') ++r;
                    c = '\n';
                }
                FBuf[w++] = c;
            }
            FText = std::string_view(FBuf.data() + Start + 9, w - Start - 9);
            return xeText;
        }
        if (need(9) && FBuf.compare(Start, 9, "<!DOCTYPE") == 0 && !FSeenRoot) {
            // Passed over whole: its internal subset in brackets, quoted texts in it.
            size_t i = Start + 9;
            int depth = 0;
            char quote = 0;
            // In <!DOCTYPE a [<!ENTITY b "]>">]> the quoted "]>" is ignored, the next ">" stands
            // at depth 1, and only the last one ends the loop. Entities declared here are not
            // kept, so references to them stay as written.
            for (;; ++i) {
                if (i >= FBuf.size()) {
                    const size_t at = i - Start;
                    if (!More(Start)) FailAt(FBuf.size(), "the part ends inside its document type");
                    i = Start + at;
                }
                const char c = FBuf[i];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '[') {
                    ++depth;
                } else if (c == ']') {
                    --depth;
                } else if (c == '>' && depth <= 0) {
                    break;
                }
            }
            FPos = i + 1;
            return xeDone;
        }
        FailAt(Start, "markup of an unknown kind");
    }
    // A tag: up to its ">" outside quotes.
    size_t i = Start + 1;
    char quote = 0;
    for (;; ++i) {
        if (i >= FBuf.size()) {
            const size_t at = i - Start;
            if (!More(Start)) FailAt(FBuf.size(), "the part ends inside a tag");
            i = Start + at;
        }
        const char c = FBuf[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            break;
        } else if (c == '<') {
            FailAt(i, "a tag is not closed");
        }
    }
    // From here the whole tag is in the buffer and nothing more is read, so views into FBuf hold
    // until the next event.
    const size_t gt = i;
    FPos = gt + 1;
    if (second == '/') {
        size_t end = Start + 2;
        while (end < gt && !IsBlank(FBuf[end])) ++end;
        const std::string_view name(FBuf.data() + Start + 2, end - Start - 2);
        for (size_t k = end; k < gt; ++k)
            if (!IsBlank(FBuf[k])) FailAt(k, "an end tag holds more than a name");
        if (FOpen.empty()) FailAt(Start, "</" + std::string(name) + "> closes no element");
        // Compared with prefixes included: <x:a> is not closed by </a>.
        const std::string_view open = std::string_view(FOpenNames).substr(FOpen.back());
        if (name != open) FailAt(Start, "</" + std::string(name) + "> closes <" + std::string(open) + ">");
        FOpenNames.resize(FOpen.back());
        FOpen.pop_back();
        FName = LocalName(name);
        return xeEnd;
    }
    if (FOpen.empty() && FSeenRoot) FailAt(Start, "a second root element");
    ParseStart(Start, gt);
    return xeStart;
}

// Splits the tag between Start and End, the index of its ">", into name and attributes, then puts
// the element on the stack.
void TXmlPullReader::ParseStart(size_t Start, size_t End) {
    const char* b = FBuf.data();
    size_t p = Start + 1;
    while (p < End && !EndsName(b[p])) ++p;
    if (p == Start + 1) FailAt(Start, "a tag without a name");
    const std::string_view name(b + Start + 1, p - Start - 1);
    FAttrs.clear();
    bool empty = false;
    for (;;) {
        const size_t before = p;
        while (p < End && IsBlank(b[p])) ++p;
        if (p == End) break;
        if (b[p] == '/') {
            if (p + 1 != End) FailAt(p, "a \"/\" inside a tag");
            empty = true;
            break;
        }
        // No blank was passed since the name or the last value, as in a="1"b="2".
        if (p == before) FailAt(p, "attributes run together");
        const size_t nameAt = p;
        while (p < End && !EndsName(b[p])) ++p;
        if (p == nameAt) FailAt(p, "an attribute without a name");
        const size_t nameLen = p - nameAt;
        while (p < End && IsBlank(b[p])) ++p;
        if (p == End || b[p] != '=') FailAt(p, "an attribute without a value");
        ++p;
        while (p < End && IsBlank(b[p])) ++p;
        if (p == End || (b[p] != '"' && b[p] != '\'')) FailAt(p, "an attribute value without quotes");
        const char q = b[p];
        const size_t valueAt = ++p;
        while (b[p] != q) ++p;   // the tag's scan found the closing quote before End
        // The value shrinks within its own place and the bytes behind it do not move, so p still
        // stands on the closing quote.
        const size_t len = Decode(valueAt, p - valueAt, true);
        b = FBuf.data();
        FAttrs.push_back({uint32_t(nameAt), uint32_t(nameLen), uint32_t(valueAt), uint32_t(len)});
        ++p;
    }
    // The offset is taken before the name is added. For <a><bc> FOpenNames is "abc" and FOpen is
    // {0, 1}; closing bc cuts the names back to "a".
    FOpen.push_back(uint32_t(FOpenNames.size()));
    FOpenNames.append(name);
    FSeenRoot = true;
    FName = LocalName(name);
    FPendingEnd = empty;
}

// Reads at r and writes at w, which never overtakes r because a character takes fewer bytes than
// its reference. "a&lt;b" goes from six bytes to three.
size_t TXmlPullReader::Decode(size_t At, size_t Len, bool Attribute) {
    char* s = FBuf.data() + At;
    size_t r = 0;
    // Most texts have nothing to change.
    while (r < Len && s[r] != '&' && s[r] != '\r' && !(Attribute && (s[r] == '\n' || s[r] == '\t'))) ++r;
    if (r == Len) return Len;
    size_t w = r;
    while (r < Len) {
        const char c = s[r];
        if (c == '&') {
            // Bounds the search for ";" so that a bare "&" does not scan the whole text; up to ten
            // characters fit between the two.
            const size_t limit = std::min(Len, r + 12);
            size_t semi = r + 1;
            while (semi < limit && s[semi] != ';') ++semi;
            char out[4];
            const size_t n = semi < limit ? Reference(std::string_view(s + r + 1, semi - r - 1), out) : 0;
            if (n) {
                std::memcpy(s + w, out, n);
                w += n;
                // The resolved character is not looked at again: "&amp;lt;" gives "&lt;", and
                // "&#10;" in an attribute stays a line feed while a written one becomes a space.
                r = semi + 1;
            } else {
                s[w++] = s[r++];
            }
        } else if (c == '\r') {
            r += r + 1 < Len && s[r + 1] == '\n' ? 2 : 1;
            s[w++] = Attribute ? ' ' : '\n';
        } else if (Attribute && (c == '\n' || c == '\t')) {
            s[w++] = ' ';
            ++r;
        } else {
            s[w++] = s[r++];
        }
    }
    return w;
}

// Compares the full name, prefix included, unlike Name. Take the value before any call that
// advances the reader, because the stored offsets point into FBuf.
std::string_view TXmlPullReader::Attr(std::string_view AttrName, bool* Found) const {
    for (const TAttr& a : FAttrs)
        if (std::string_view(FBuf.data() + a.Name, a.NameLen) == AttrName) {
            if (Found) *Found = true;
            return std::string_view(FBuf.data() + a.Value, a.ValueLen);
        }
    if (Found) *Found = false;
    return {};
}

bool TXmlPullReader::NextChild(int Parent) {
    for (;;) {
        switch (Next()) {
            case xeStart:
                // Deeper starts are passed over. With Parent 1 in <a><b><c/></b></a>, b starts at
                // depth 2 and is returned, c at 3 is not, and the end of a leaves depth 0, which
                // gives false.
                if (Depth() == Parent + 1) return true;
                break;
            case xeEnd:
                if (Depth() < Parent) return false;
                break;
            case xeText: break;
            // Next itself throws when the document ends with elements open, so this is reached
            // only when none was open at the call.
            case xeDone: Fail("the part ends early");
        }
    }
}

void TXmlPullReader::AppendText(std::string& Out) {
    const int depth = Depth();
    for (;;) {
        switch (Next()) {
            case xeText:
                // Text inside a child has a greater depth: <t>a<b>x</b>c</t> appends "ac". Out is
                // not cleared first.
                if (Depth() == depth) Out.append(FText);
                break;
            case xeEnd:
                if (Depth() < depth) return;
                break;
            case xeStart: break;
            case xeDone: Fail("the part ends early");
        }
    }
}

void TXmlPullReader::Skip() {
    const int depth = Depth();
    for (;;) {
        const TEvent e = Next();
        if (e == xeEnd && Depth() < depth) return;
        if (e == xeDone) Fail("the part ends early");
    }
}

}  // namespace tarvex
