// Rich text: any bytes read as RTF. Reading ends quietly at damage, depth or the character
// limit and keeps what it read; what it read is written and read back with the same text and
// the same formats of every character, and that, written again, gives the same bytes and reads
// back as the same document. The first byte picks the paragraph end (CR or CR LF) and whether
// the bytes are a whole document or a piece pasted into one.
#include <string>
#include <string_view>

#include "fuzz/FuzzTarget.h"
#include "platform/richedit/Rtf.h"

using namespace tarvex;

namespace {

constexpr size_t kMaxChars = 1 << 16;

TRichDocument Document(const TRtfContent& C, int Eol) {
    TRichDocument d(Eol);
    d.Replace(0, 0, C.Piece);
    d.SetParaFormat(d.ParagraphCount() - 1, C.LastPara);
    d.SetFinalFormat(d.InternChar(C.LastChar));
    return d;
}

// The text and each character's format (its effects, font, size, colours, offset ...).
bool SameTextAndFormats(const TRichDocument& A, const TRichDocument& B) {
    if (A.Text() != B.Text()) return false;
    for (int i = 0; i < A.Length(); ++i)
        if (!(A.FormatAt(i) == B.FormatAt(i))) return false;
    return true;
}

bool SameDocument(const TRichDocument& A, const TRichDocument& B) {
    if (A.Text() != B.Text() || A.ParagraphCount() != B.ParagraphCount()) return false;
    for (int i = 0; i < A.Length(); ++i)
        if (!(A.FormatAt(i) == B.FormatAt(i))) return false;
    for (int p = 0; p < A.ParagraphCount(); ++p)
        if (!(A.ParaFormat(p) == B.ParaFormat(p))) return false;
    if (A.Objects().size() != B.Objects().size()) return false;
    for (size_t i = 0; i < A.Objects().size(); ++i)
        if (A.Objects()[i].first != B.Objects()[i].first) return false;
    return A.FormatByIndex(A.FinalFormat()) == B.FormatByIndex(B.FinalFormat());
}

}  // namespace

TARVEX_FUZZ_TARGET(rtf_reader) {
    if (Size < 1) return 0;
    const int eol = (Data[0] & 1) ? 2 : 1;
    const bool whole = (Data[0] & 2) == 0;
    const std::string_view in(reinterpret_cast<const char*>(Data + 1), Size - 1);

    TRtfContent c;
    if (!ReadRtf(in, eol, whole, kMaxChars, c)) {
        TARVEX_FUZZ_CHECK(!LooksLikeRtf(in), "rich text was refused");
        return 0;
    }
    TARVEX_FUZZ_CHECK(c.Piece.Length() <= int(kMaxChars), "more characters were read than the limit");
    for (int i = 0; i < c.Piece.Length(); ++i)
        if (c.Piece.Text[size_t(i)] == u'\n')
            TARVEX_FUZZ_CHECK(eol == 2 && i > 0 && c.Piece.Text[size_t(i) - 1] == u'\r',
                              "a line feed stands alone in the text read");

    const TRichDocument first = Document(c, eol);
    for (int p = 0; p < first.ParagraphCount(); ++p) ParagraphLabel(first, p);
    const std::string once = WriteRtf(first, 0, first.Length(), true, false);

    TRtfContent again;
    TARVEX_FUZZ_CHECK(ReadRtf(once, eol, true, 1u << 30, again), "written rich text was refused");
    const TRichDocument second = Document(again, eol);
    TARVEX_FUZZ_CHECK(SameTextAndFormats(first, second),
                      "a document read, written and read back has another text or character formats");
    const std::string twice = WriteRtf(second, 0, second.Length(), true, false);
    TARVEX_FUZZ_CHECK(twice == once, "rich text written, read and written again changed its bytes");
    TRtfContent third;
    TARVEX_FUZZ_CHECK(ReadRtf(twice, eol, true, 1u << 30, third), "written rich text was refused");
    TARVEX_FUZZ_CHECK(SameDocument(Document(third, eol), second), "a written document read back differs");

    // A part of it, without objects, reads back as rich text too.
    const int from = first.Length() / 3;
    const int to = first.Length() - from;
    TRtfContent part;
    TARVEX_FUZZ_CHECK(ReadRtf(WriteRtf(first, from, to, false, true), eol, false, 1u << 30, part),
                      "a written part was refused");
    return 0;
}
