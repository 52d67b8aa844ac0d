// Text conversions: UTF-8 and GBK there and back, the three case rules, comparisons, and the
// editing routines with any positions. What each promises: UTF-16 without lone surrogates
// survives UTF-8, valid GBK survives UTF-16, no case rule changes a length, comparisons are
// antisymmetric, editing never reads outside the text, text files lose no character.
#include "fuzz/FuzzTarget.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;

namespace {

// Comparison results are matched by sign alone, since their sizes may differ between the two
// argument orders: 5 gives 1 - 0 = 1, -3 gives 0 - 1 = -1, and 0 stays 0.
int Sign(int X) { return (X > 0) - (X < 0); }


void Encodings(const std::string& Bytes, const WideString& Wide) {
    const WideString fromUtf8 = Utf8ToWide(Bytes);
    // Bytes can be malformed UTF-8, so the trip is checked from the decoded text on, not against
    // the bytes themselves.
    TARVEX_FUZZ_CHECK(Utf8ToWide(WideToUtf8(fromUtf8)) == fromUtf8, "decoded UTF-8 does not survive UTF-8");
    if (!HasLoneSurrogate(Wide))
        TARVEX_FUZZ_CHECK(Utf8ToWide(WideToUtf8(Wide)) == Wide, "UTF-16 does not survive UTF-8");
    const WideString fromAnsi = AnsiToWide(Bytes);
    // A U+FFFD in the result marks input that may not have decoded, and then the original bytes
    // are not expected back.
    if (fromAnsi.find(u'\uFFFD') == WideString::npos)
        TARVEX_FUZZ_CHECK(WideToAnsi(fromAnsi) == Bytes, "valid GBK does not survive UTF-16");
    const AnsiString ansi = WideToAnsi(Wide);
    // The left side counts bytes and the right side UTF-16 units, so 3 units may give at most 6
    // bytes.
    TARVEX_FUZZ_CHECK(ansi.size() <= Wide.size() * 2, "GBK longer than two bytes a character");
    // Text files: nothing lost, whatever the characters (lone surrogates have no UTF-8 form).
    if (!HasLoneSurrogate(Wide))
        TARVEX_FUZZ_CHECK(DecodeTextBytes(EncodeTextBytes(Wide)) == Wide, "a text file loses characters");
    // Arbitrary bytes have no expected text, so the result is dropped and the call only has to
    // return.
    DecodeTextBytes(Bytes);
}

void Cases(const std::string& Bytes, const WideString& Wide) {
    // Sizes are in UTF-16 units: a full case mapping that turns one ß into SS would fail here.
    for (const WideString& w : {UpperCase(Wide), LowerCase(Wide), AnsiUpperCase(Wide), AnsiLowerCase(Wide), UpperCopy(Wide)})
        TARVEX_FUZZ_CHECK(w.size() == Wide.size(), "a case rule changed the length of UTF-16 text");
    for (const AnsiString& a : {UpperCase(Bytes), LowerCase(Bytes), AnsiUpperCase(Bytes), AnsiLowerCase(Bytes)})
        TARVEX_FUZZ_CHECK(a.size() == Bytes.size(), "a case rule changed the length of GBK text");
    // Plain ASCII maps the same way under every rule.
    bool plain = true;
    // Where char is signed, byte 0xC4 is -60 and would pass as ASCII without the cast. Empty input
    // counts as plain.
    for (char c : Bytes) plain = plain && static_cast<unsigned char>(c) < 0x80;
    if (plain) TARVEX_FUZZ_CHECK(AnsiUpperCase(Bytes) == UpperCase(Bytes), "ANSI upper case differs on ASCII");
}

void Comparisons(const WideString& A, const WideString& B) {
    TARVEX_FUZZ_CHECK(Sign(CompareStr(A, B)) == -Sign(CompareStr(B, A)), "CompareStr is not antisymmetric");
    TARVEX_FUZZ_CHECK(Sign(CompareText(A, B)) == -Sign(CompareText(B, A)), "CompareText is not antisymmetric");
    TARVEX_FUZZ_CHECK(Sign(AnsiCompareStr(A, B)) == -Sign(AnsiCompareStr(B, A)), "AnsiCompareStr is not antisymmetric");
    TARVEX_FUZZ_CHECK(Sign(AnsiCompareText(A, B)) == -Sign(AnsiCompareText(B, A)), "AnsiCompareText is not antisymmetric");
    TARVEX_FUZZ_CHECK(AnsiCompareText(A, A) == 0 && CompareText(A, A) == 0, "a text differs from itself");
    TARVEX_FUZZ_CHECK(SameText(A, B) == (CompareText(A, B) == 0), "SameText and CompareText disagree");
    TARVEX_FUZZ_CHECK(AnsiSameText(A, B) == AnsiSameText(B, A), "AnsiSameText is not symmetric");
}

// The index and count run from -5 to 300, so they fall before the start, inside and past the end
// of the text. Positions count from 1, and 0 means no match.
void Editing(fuzz::TFuzzInput& In, const WideString& S, const WideString& Sub) {
    const int index = In.Int(-5, 300), count = In.Int(-5, 300);
    const int p = Pos(Sub, S);
    TARVEX_FUZZ_CHECK(p >= 0 && p <= Length(S), "Pos outside the text");
    if (p > 0) TARVEX_FUZZ_CHECK(Copy(S, p, Length(Sub)) == Sub, "Pos found no match");
    const int q = PosFrom(Sub, S, index);
    // With index -5 the test against index holds even for q = -1, so q >= 1 is asked as well.
    TARVEX_FUZZ_CHECK(q == 0 || (q >= index && q >= 1 && Copy(S, q, Length(Sub)) == Sub), "PosFrom found no match");
    const WideString c = Copy(S, index, count);
    TARVEX_FUZZ_CHECK(c.size() <= S.size(), "Copy grew the text");
    WideString d = S;
    // Delete and Insert change their argument in place, so each works on its own copy and S stays
    // whole for the later checks.
    Delete(d, index, count);
    TARVEX_FUZZ_CHECK(d.size() <= S.size(), "Delete grew the text");
    WideString ins = S;
    Insert(Sub, ins, index);
    // The sum must hold at every index: 10 units plus 3 give 13 even at -5 or 300.
    TARVEX_FUZZ_CHECK(ins.size() == S.size() + Sub.size(), "Insert lost characters");
    TReplaceFlags flags;
    if (In.Bool()) flags.Include(rfReplaceAll);
    if (In.Bool()) flags.Include(rfIgnoreCase);
    StringReplace(S, Sub, In.Wide(8), flags);
    StringReplace(WideToAnsi(S), WideToAnsi(Sub), "x", flags);
    const WideString t = Trim(S);
    TARVEX_FUZZ_CHECK(Trim(t) == t && TrimLeft(TrimRight(S)) == t, "Trim is not idempotent");
    StringOfChar(u'x', count);
}

}  // namespace

TARVEX_FUZZ_TARGET(text_conversions) {
    fuzz::TFuzzInput in(Data, Size);
    // The part and the shared texts are drawn first in a fixed order, and only Editing draws more
    // from the input after them.
    const int part = in.Int(0, 3);
    const WideString a = in.Wide(120), b = in.Wide(16);
    const std::string bytes = in.Bytes(200);
    switch (part) {
        case 0: Encodings(bytes, a); break;
        case 1: Cases(bytes, a); break;
        case 2: Comparisons(a, b); break;
        default: Editing(in, a, b); break;
    }
    return 0;
}
