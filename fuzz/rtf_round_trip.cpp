// Rich text against its own reading: any bytes read as a document, written and read again,
// give the same document: the same text, the same format of every character and of the final
// paragraph mark, the same paragraph formats (alignment, indents, spacing, tabs, numbering)
// and the same tables (rows, their cells and edges), and the objects at the same places.
// The first byte picks the paragraph end (CR or CR LF).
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

// The first difference between two documents, or null.
const char* Difference(const TRichDocument& A, const TRichDocument& B) {
    if (A.Text() != B.Text()) return "the text differs";
    for (int i = 0; i < A.Length(); ++i)
        if (!(A.FormatAt(i) == B.FormatAt(i))) return "a character's format differs";
    if (!(A.FormatByIndex(A.FinalFormat()) == B.FormatByIndex(B.FinalFormat())))
        return "the final paragraph mark's format differs";
    if (A.ParagraphCount() != B.ParagraphCount()) return "the paragraph count differs";
    for (int p = 0; p < A.ParagraphCount(); ++p) {
        const TRichParaFormat &a = A.ParaFormat(p), &b = B.ParaFormat(p);
        if (a.IsTableRow() != b.IsTableRow()) return "a paragraph became or stopped being a table row";
        if (a.IsTableRow() && a.TabCount != b.TabCount) return "a table row's cell count differs";
        if (!(a == b)) return "a paragraph's format differs";
    }
    if (A.Objects().size() != B.Objects().size()) return "the object count differs";
    for (size_t i = 0; i < A.Objects().size(); ++i)
        if (A.Objects()[i].first != B.Objects()[i].first || A.Objects()[i].second->Rtf != B.Objects()[i].second->Rtf)
            return "an object differs";
    return nullptr;
}

}  // namespace

TARVEX_FUZZ_TARGET(rtf_round_trip) {
    if (Size < 1) return 0;
    const int eol = (Data[0] & 1) ? 2 : 1;
    const std::string_view in(reinterpret_cast<const char*>(Data + 1), Size - 1);
    TRtfContent c;
    if (!ReadRtf(in, eol, true, kMaxChars, c)) return 0;
    const TRichDocument first = Document(c, eol);
    const std::string once = WriteRtf(first, 0, first.Length(), true, false);
    TRtfContent again;
    TARVEX_FUZZ_CHECK(ReadRtf(once, eol, true, 1u << 30, again), "written rich text was refused");
    if (const char* d = Difference(first, Document(again, eol))) {
        std::fprintf(stderr, "%s\n", once.c_str());
        TARVEX_FUZZ_CHECK(false, d);
    }
    return 0;
}
