// A pull reader of one XML document that arrives in pieces: it keeps the element in hand and
// the names of the open ones, never the document. Large parts of a workbook (a sheet of a
// million cells, its shared texts) are read row by row through it.
//
// Texts and attribute values come with references resolved and line ends as one LF (in
// attributes, blanks of any kind as one space). Comments, processing instructions, a BOM and
// a document type declaration are passed over. Anything else that is not well-formed (an
// unclosed or crossed element, a bad tag, text outside the root, a cut-off document) throws
// ESheetError naming the part, the line and the column.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

// Where the document comes from: some bytes per call, 0 at its end.
class TXmlSource {
public:
    virtual ~TXmlSource() = default;
    virtual size_t ReadSome(char* Buf, size_t Size) = 0;
};

// The bytes of an XML document as UTF-8: a document in UTF-16, of either byte order (told by
// its byte order mark, or by its first character '<'), is converted as it arrives, a unit
// that is no character becoming U+FFFD; any other passes as it is.
class TXmlUtf8Source : public TXmlSource {
public:
    explicit TXmlUtf8Source(TXmlSource& From) : FFrom(From) {}
    size_t ReadSome(char* Buf, size_t Size) override;

private:
    // Raw bytes read ahead; false at the end of the source.
    bool Fill();
    TXmlSource& FFrom;
    bool FDetected = false, FWide = false, FBigEndian = false, FEnded = false;
    std::string FRaw;            // bytes of the source not yet handed on or converted
    size_t FRawAt = 0;
    std::string FOut;            // converted bytes not yet handed on
    size_t FOutAt = 0;
    uint32_t FHigh = 0;          // a leading surrogate waiting for its pair
};

// A whole document in memory as UTF-8, as TXmlUtf8Source converts one: Text itself, or
// Converted holding its conversion.
const std::string& XmlAsUtf8(const std::string& Text, std::string& Converted);

class TXmlPullReader {
public:
    enum TEvent : uint8_t { xeStart, xeEnd, xeText, xeDone };

    // Part names the document in error messages.
    TXmlPullReader(TXmlSource& Source, std::string Part);
    TXmlPullReader(const TXmlPullReader&) = delete;
    TXmlPullReader& operator=(const TXmlPullReader&) = delete;

    // The next event; views of the previous one are gone. An empty element (<x/>) gives
    // xeStart and then xeEnd.
    TEvent Next();
    // Elements open, the one just started included; after xeEnd, the one closed excluded.
    int Depth() const { return int(FOpen.size()); }
    // The element's name without its namespace prefix (xeStart, xeEnd).
    std::string_view Name() const { return FName; }
    // The value of the attribute of that exact name at the last xeStart; empty and Found
    // false when it has none.
    std::string_view Attr(std::string_view AttrName, bool* Found = nullptr) const;
    // The characters of an xeText.
    std::string_view Text() const { return FText; }

    // After the xeStart of the element at depth Parent: true at the start of its next child,
    // false once it has ended. Whatever lies between (texts, the rest of an earlier child) is
    // passed over.
    bool NextChild(int Parent);
    // After an xeStart: the texts directly inside the element up to its end, appended to Out;
    // child elements are passed over.
    void AppendText(std::string& Out);
    // After an xeStart: everything up to the element's end.
    void Skip();

    // ESheetError: "The workbook part P is damaged at line L, column C: What".
    [[noreturn]] void Fail(std::string_view What) const;

private:
    struct TAttr {
        uint32_t Name, NameLen, Value, ValueLen;
    };
    // More bytes after the buffer's end; everything before Keep is let go first. False at
    // the end of the document.
    bool More(size_t& Keep);
    TEvent Tag(size_t Start);
    TEvent CharData(size_t Start);
    void ParseStart(size_t Start, size_t End);
    // Resolves references and line ends in [At, At + Len) in place (never longer); returns
    // the new length.
    size_t Decode(size_t At, size_t Len, bool Attribute);
    [[noreturn]] void FailAt(size_t At, std::string_view What) const;

    TXmlUtf8Source FSource;
    std::string FPart;
    std::string FBuf;
    size_t FPos = 0;              // where the next event starts in FBuf
    uint64_t FBase = 0;           // offset in the document of FBuf[0]
    uint64_t FLineStart = 0;      // offset in the document of the line of FBuf[0]
    uint64_t FLine = 1;           // its number
    bool FAtEnd = false, FSeenRoot = false, FPendingEnd = false, FStarted = false;
    std::string FOpenNames;       // qualified names of the open elements, one after another
    std::vector<uint32_t> FOpen;  // where each starts in FOpenNames
    std::vector<TAttr> FAttrs;
    std::string_view FName, FText;
};

}  // namespace tarvex
