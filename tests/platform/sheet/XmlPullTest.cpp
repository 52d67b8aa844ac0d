// The pull reader under the workbook reader: events of a document that arrives in pieces of
// any size, references and line ends resolved, and damaged documents refused with the part,
// the line and the column.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/Strings.h"
#include "platform/sheet/SheetModel.h"
#include "platform/sheet/XmlPull.h"

namespace tarvex {
namespace {

// A document handed over Piece bytes at a time.
class TStringSource : public TXmlSource {
public:
    TStringSource(std::string Text, size_t Piece) : FText(std::move(Text)), FPiece(Piece) {}
    // Returns 0 once the text is used up. FAt never passes the end of FText, so the unsigned
    // subtraction cannot wrap. With Piece 3, the 8 bytes of "<a>x</a>" arrive as 3, 3, 2 and then
    // 0.
    size_t ReadSome(char* Buf, size_t Size) override {
        const size_t n = std::min({Size, FPiece, FText.size() - FAt});
        FText.copy(Buf, n, FAt);
        FAt += n;
        return n;
    }

private:
    std::string FText;
    size_t FPiece, FAt = 0;
};

// Every event as one line: "+name a=v", "-name", "'text".
std::string Events(const std::string& Doc, size_t Piece) {
    // Piece changes only how the bytes arrive, so a caller can compare the results of different
    // sizes directly.
    TStringSource source(Doc, Piece);
    TXmlPullReader x(source, "doc.xml");
    std::string out;
    // Ends only at xeDone or by the exception that a damaged document raises out of Next(), in
    // which case the lines gathered so far are lost.
    for (;;) {
        switch (x.Next()) {
            case TXmlPullReader::xeStart:
                out += "+" + std::string(x.Name());
                // The flag tells an empty attribute from a missing one: a="" prints " a=", no
                // attribute prints nothing. Attr() stands left of the ||, so it has set the flag
                // before the flag is read.
                if (bool has = false; !x.Attr("a", &has).empty() || has) out += " a=" + std::string(x.Attr("a"));
                out += "\n";
                break;
            case TXmlPullReader::xeEnd: out += "-" + std::string(x.Name()) + "\n"; break;
            case TXmlPullReader::xeText: out += "'" + std::string(x.Text()) + "\n"; break;
            case TXmlPullReader::xeDone: return out;
        }
    }
}

TEST(XmlPull, PiecesOfAnySizeGiveTheSameEvents) {
    // The "]>" inside the quoted entity value must not end the DOCTYPE, nor the ">" in the comment
    // end the comment.
    const std::string doc =
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!DOCTYPE x [<!ENTITY e \"]>\">]><!-- a > b -->"
        "<x:root xmlns:x=\"u\"><c a='1 &amp;&#10;\t2'/><t>a&lt;b&#x4E2D;\r\nc&bogus;</t>"
        "<![CDATA[<raw>\r\n]]><t a=\"\"></t></x:root>\n";
    // In the attribute the literal tab becomes a space while &#10; stays a line feed. The unknown
    // &bogus; passes through as written, \r\n becomes \n, the prefix x: is dropped, and the CDATA
    // section is a text event of its own.
    const std::string expected =
        "+root\n+c a=1 &\n 2\n-c\n+t\n'a<b\xE4\xB8\xAD\nc&bogus;\n-t\n'<raw>\n\n+t a=\n-t\n-root\n";
    for (const size_t piece : {size_t(1), size_t(2), size_t(3), size_t(7), size_t(1) << 20})
        EXPECT_EQ(Events(doc, piece), expected) << "pieces of " << piece;
}

// The same document in UTF-16 of either byte order, with or without its byte order mark,
// gives the same events in UTF-8, a character outside the basic plane split anywhere between
// pieces; a unit that is no character reads as U+FFFD.
TEST(XmlPull, DocumentsInUtf16GiveTheirEventsInUtf8) {
    const std::u16string doc = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<root a=\"caf\u00E9\">"
                               u"<t>\u4E2D \U0001F600 &lt;</t><t>\xD800x</t></root>";
    const std::string expected = "+root a=caf\xC3\xA9\n+t\n'\xE4\xB8\xAD \xF0\x9F\x98\x80 <\n-t\n+t\n'\xEF\xBF\xBDx\n-t\n-root\n";
    for (const bool big : {true, false})
        for (const bool mark : {true, false}) {
            // Without the mark only the bytes themselves show their order, as the declaration says
            // just "UTF-16": the opening "<" is 00 3C in big endian and 3C 00 in little.
            std::string bytes;
            for (const char16_t c : (mark ? u"\uFEFF" : u"") + doc) {
                const char hi = char(c >> 8), lo = char(c & 0xFF);
                bytes += big ? std::string{hi, lo} : std::string{lo, hi};
            }
            // Sizes 1 and 3 cut through single units and through the surrogate pair of U+1F600, so
            // the reader has to carry half a character over to the next piece.
            for (const size_t piece : {size_t(1), size_t(3), size_t(1) << 20})
                EXPECT_EQ(Events(bytes, piece), expected) << (big ? "big" : "little") << " endian, mark " << mark
                                                          << ", pieces of " << piece;
            std::string converted;
            const std::string& whole = XmlAsUtf8(bytes, converted);
            // Converted text lives in the caller's buffer and the result refers to it, so the
            // buffer must outlive the result.
            EXPECT_EQ(&whole, &converted);
            // Only the encoding changes here: &lt; is still a reference, unlike in the events
            // above. The comparison starts at the root, leaving the declaration out.
            EXPECT_EQ(whole.substr(whole.find("<root")), "<root a=\"caf\xC3\xA9\"><t>\xE4\xB8\xAD \xF0\x9F\x98\x80 &lt;</t>"
                                                          "<t>\xEF\xBF\xBDx</t></root>");
        }
    const std::string plain = "<root/>";
    std::string converted;
    // Text that needs no conversion comes back as the very same object, without a copy.
    EXPECT_EQ(&XmlAsUtf8(plain, converted), &plain);
}

TEST(XmlPull, ChildrenAndTextsOfAnElement) {
    TStringSource source("<r><a>x<i>skipped</i>y</a>between<b/><c><d/></c></r>", 3);
    TXmlPullReader x(source, "doc.xml");
    ASSERT_EQ(x.Next(), TXmlPullReader::xeStart);
    std::string names, text;
    // The root's start has been read, so its children are those of depth 1. The loop passes over
    // "between" and over <d/>, though nothing reads the inside of c, and its last call consumes
    // </r>, which leaves xeDone as the next event.
    while (x.NextChild(1)) {
        names += std::string(x.Name());
        // Joins the text directly inside a, "x" and "y", and leaves out that of the nested i.
        if (x.Name() == "a") x.AppendText(text);
    }
    EXPECT_EQ(names, "abc");
    EXPECT_EQ(text, "xy");
    EXPECT_EQ(x.Next(), TXmlPullReader::xeDone);
}

TEST(XmlPull, DamagedDocumentsSayWhereAndWhat) {
    // Columns count from 1 and point at the offending markup: in <r><a></r> the two start tags
    // fill columns 1 to 6, so the wrong end tag is at 7.
    struct {
        const char* Doc;
        const char* Message;
    } cases[] = {
        {"<r><a></r>", "line 1, column 7: </r> closes <a>"},
        {"<r>\n  <a>", "line 2, column 6: the part ends inside <a>"},
        {"<r>\n</r>\n<s/>", "line 3, column 1: a second root element"},
        {"<r/>text", "line 1, column 5: text stands outside the root element"},
        {"<r a=1/>", "line 1, column 6: an attribute value without quotes"},
        {"<r a='1'b='2'/>", "line 1, column 9: attributes run together"},
        {"<r><a", "the part ends inside a tag"},
        {"<r><!-- open", "the part ends before \"-->\""},
        {"", "the part holds no element"},
        {"<r></r></r>", "line 1, column 8: </r> closes no element"},
        {"<r><!BOGUS></r>", "line 1, column 4: markup of an unknown kind"},
    };
    // Each document is read bytewise and whole, since the reported position must not depend on
    // where a piece ends.
    for (const auto& c : cases)
        for (const size_t piece : {size_t(1), size_t(1) << 20}) {
            try {
                Events(c.Doc, piece);
                // Reached only if no exception came; it records the failure and lets the remaining
                // cases run.
                ADD_FAILURE() << c.Doc << " was read";
            } catch (const ESheetError& e) {
                const std::string message = WideToUtf8(e.GetMessage());
                EXPECT_NE(message.find("The workbook part doc.xml is damaged at line "), std::string::npos) << message;
                EXPECT_NE(message.find(c.Message), std::string::npos) << c.Doc << ": " << message;
            }
        }
}

}  // namespace
}  // namespace tarvex
