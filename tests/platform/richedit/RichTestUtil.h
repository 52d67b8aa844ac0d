// Helpers of the rich edit tests: documents built by hand and compared attribute by
// attribute, character by character.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/richedit/Rtf.h"
#include "platform/rtl/Strings.h"

namespace tarvex::test {

// A document read from rich text as a whole.
inline TRichDocument ReadDoc(std::string_view Rtf, int Eol = 1) {
    // The reader fills a content record, which is then put into an empty document in the same
    // order a random document is built: text first, then the last paragraph's format and the final
    // mark.
    TRtfContent c;
    TRichDocument d(Eol);
    // Refused data gives an empty document instead of a failure, so a caller notices it only by
    // checking the text or the paragraph count.
    if (!ReadRtf(Rtf, Eol, true, 1u << 30, c)) return d;
    d.Replace(0, d.Length(), c.Piece);
    // The piece carries formats for the paragraphs that end within it; the one left open at its
    // end has its format in LastPara.
    d.SetParaFormat(d.ParagraphCount() - 1, c.LastPara);
    d.SetFinalFormat(d.InternChar(c.LastChar));
    return d;
}

inline std::string WriteDoc(const TRichDocument& D) { return WriteRtf(D, 0, D.Length(), true, false); }

// Equal text, formats of every character and paragraph, final mark and objects.
inline ::testing::AssertionResult SameDocument(const TRichDocument& A, const TRichDocument& B) {
    // Comes first because the loop below indexes both documents by A's length; equal text makes
    // every index valid in B.
    if (A.Text() != B.Text())
        return ::testing::AssertionFailure() << "text differs: \"" << WideToUtf8(A.Text()) << "\" vs \""
                                             << WideToUtf8(B.Text()) << "\"";
    for (int i = 0; i < A.Length(); ++i)
        if (!(A.FormatAt(i) == B.FormatAt(i)))
            return ::testing::AssertionFailure() << "character format differs at " << i << " (mask "
                                                 << std::hex << CharFormatDifferences(A.FormatAt(i), B.FormatAt(i)) << ")";
    // FinalFormat is an index into the document's own formats, so the formats behind it are
    // compared; equal formats may have different indices in two documents.
    if (!(A.FormatByIndex(A.FinalFormat()) == B.FormatByIndex(B.FinalFormat())))
        return ::testing::AssertionFailure() << "final mark differs (mask " << std::hex
                                             << CharFormatDifferences(A.FormatByIndex(A.FinalFormat()),
                                                                      B.FormatByIndex(B.FinalFormat()))
                                             << ")";
    // Checked before the loop, which uses A's count for both.
    if (A.ParagraphCount() != B.ParagraphCount()) return ::testing::AssertionFailure() << "paragraph count differs";
    for (int p = 0; p < A.ParagraphCount(); ++p)
        if (!(A.ParaFormat(p) == B.ParaFormat(p)))
            return ::testing::AssertionFailure() << "paragraph format differs in " << p << " (mask " << std::hex
                                                 << ParaFormatDifferences(A.ParaFormat(p), B.ParaFormat(p)) << ")";
    if (A.Objects().size() != B.Objects().size()) return ::testing::AssertionFailure() << "object count differs";
    // Compares the position and the kept source text of each object; the sizes and the decoded
    // picture data are not looked at.
    for (size_t i = 0; i < A.Objects().size(); ++i)
        if (A.Objects()[i].first != B.Objects()[i].first || A.Objects()[i].second->Rtf != B.Objects()[i].second->Rtf)
            return ::testing::AssertionFailure() << "object " << i << " differs";
    return ::testing::AssertionSuccess();
}

}  // namespace tarvex::test
