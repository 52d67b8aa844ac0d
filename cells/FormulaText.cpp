#include "FormulaText.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <memory>

namespace tarvex {

namespace {

constexpr uint8_t kColAsWritten = 1, kRowAsWritten = 2, kSmall = 4;

bool IsLetter(char16_t C) { return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z'); }
bool IsDigit(char16_t C) { return C >= u'0' && C <= u'9'; }
bool IsWord(char16_t C) { return IsLetter(C) || IsDigit(C) || C == u'_'; }

// A text this short lies in the string itself: sharing it saves nothing.
const size_t kKeptInString = WideString().capacity();

// Length of the reference ("AB12", "ab$12") at I, whose letters start a word; 0 when the
// word is none. Col and Row as written (the letters counted from 1, as the digits are).
size_t ReferenceAt(std::u16string_view T, size_t I, int64_t& Col, int64_t& Row, bool& Small, bool& RowDollar) {
    const size_t n = T.size();
    Small = T[I] >= u'a';
    size_t j = I;
    Col = 0;
    while (j < n && IsLetter(T[j])) {
        if ((T[j] >= u'a') != Small || j - I == 3) return 0;
        Col = Col * 26 + ((T[j] | 0x20) - u'a' + 1);
        ++j;
    }
    RowDollar = j < n && T[j] == u'$';
    const size_t from = j + RowDollar;
    size_t d = from;
    Row = 0;
    while (d < n && IsDigit(T[d])) {
        if (d - from == 9) return 0;
        Row = Row * 10 + (T[d] - u'0');
        ++d;
    }
    // Written back from the numbers, digits must come without leading zeros; a name followed
    // by "(" is a function's, the same in every cell.
    if (d == from || (d - from > 1 && T[from] == u'0')) return 0;
    if (d < n && (IsWord(T[d]) || T[d] == u'(')) return 0;
    return d - I;
}

bool FitsInt32(int64_t V) { return V >= INT32_MIN && V <= INT32_MAX; }

}  // namespace

void TFormulaText::WriteAt(Integer Row, Integer Col, WideString& Out) const {
    // Three letters, "$" and ten digits at most per reference, with room to spare.
    Out.resize(FPieces.size() + FRefs.size() * 16);
    char16_t* to = Out.data();
    const char16_t* pieces = FPieces.data();
    uint32_t from = 0;
    for (const TRef& r : FRefs) {
        to = std::copy(pieces + from, pieces + r.At, to);
        from = r.At;
        // Every cell holding this text wrote it at its own place: the numbers come out as
        // that cell wrote them.
        int64_t col = r.Flags & kColAsWritten ? r.Col : int64_t(r.Col) + Col;
        const int64_t row = r.Flags & kRowAsWritten ? r.Row : int64_t(r.Row) + Row;
        const char16_t a = r.Flags & kSmall ? u'a' : u'A';
        char16_t letters[3];
        int count = 0;
        while (col > 0 && count < 3) {
            letters[count++] = static_cast<char16_t>(a + (col - 1) % 26);
            col = (col - 1) / 26;
        }
        while (count > 0) *to++ = letters[--count];
        if (r.Flags & kRowAsWritten) *to++ = u'$';
        char digits[24];
        const char* end = std::to_chars(digits, digits + sizeof(digits), row).ptr;
        for (const char* d = digits; d < end; ++d) *to++ = static_cast<char16_t>(*d);
    }
    to = std::copy(pieces + from, pieces + FPieces.size(), to);
    Out.resize(static_cast<size_t>(to - Out.data()));
}

TFormulaTexts::~TFormulaTexts() {
    for (TFormulaText* t : FTexts) delete t;
}

bool TFormulaText::Read(std::u16string_view Text, Integer Row, Integer Col) {
    FPieces.clear();
    FRefs.clear();
    const size_t n = Text.size();
    size_t i = 0, literal = 0;
    while (i < n) {
        const char16_t c = Text[i];
        if (!IsWord(c)) {
            ++i;
            continue;
        }
        int64_t col = 0, row = 0;
        bool small = false, rowDollar = false;
        const size_t length = IsLetter(c) ? ReferenceAt(Text, i, col, row, small, rowDollar) : 0;
        if (length == 0) {
            // Any other word goes as it stands, whole.
            while (i < n && IsWord(Text[i])) ++i;
            continue;
        }
        TRef r;
        const bool colDollar = i > 0 && Text[i - 1] == u'$';
        r.Flags = uint8_t((colDollar ? kColAsWritten : 0) | (rowDollar ? kRowAsWritten : 0) | (small ? kSmall : 0));
        const int64_t c64 = colDollar ? col : col - Col, r64 = rowDollar ? row : row - Row;
        if (!FitsInt32(c64) || !FitsInt32(r64)) return false;
        r.Col = static_cast<int32_t>(c64);
        r.Row = static_cast<int32_t>(r64);
        FPieces.append(Text.substr(literal, i - literal));
        r.At = static_cast<uint32_t>(FPieces.size());
        FRefs.push_back(r);
        i += length;
        literal = i;
    }
    FPieces.append(Text.substr(literal));

    uint64_t h = 0xCBF29CE484222325ull ^ FPieces.size();
    auto mix = [&h](uint64_t V) {
        h = (h ^ V) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    };
    const std::u16string& p = FPieces;
    size_t k = 0;
    for (; k + 4 <= p.size(); k += 4)
        mix(uint64_t(p[k]) | uint64_t(p[k + 1]) << 16 | uint64_t(p[k + 2]) << 32 | uint64_t(p[k + 3]) << 48);
    for (; k < p.size(); ++k) mix(p[k]);
    for (const TRef& r : FRefs) {
        mix(uint64_t(uint32_t(r.Col)) << 32 | uint32_t(r.Row));
        mix(uint64_t(r.At) << 8 | r.Flags);
    }
    FHash = static_cast<size_t>(h);
    return true;
}

std::unique_ptr<TFormulaText> TFormulaText::Kept(uint64_t Serial) const {
    auto made = std::make_unique<TFormulaText>();
    made->FPieces = FPieces;
    made->FRefs = FRefs;
    made->FHash = FHash;
    made->FSerial = Serial;
    made->FUses = 1;
    return made;
}

const TFormulaText* TFormulaTexts::Acquire(std::u16string_view Text, Integer Row, Integer Col) {
    if (Text.size() <= kKeptInString || Text.size() > UINT32_MAX) return nullptr;
    if (!FScratch.Read(Text, Row, Col)) return nullptr;
    if (auto it = FTexts.find(&FScratch); it != FTexts.end()) {
        (*it)->AddUse();
        return *it;
    }
    std::unique_ptr<TFormulaText> made = FScratch.Kept(++FSerials);
    FTexts.insert(made.get());
    return made.release();
}

void TFormulaTexts::Release(const TFormulaText* Text) noexcept {
    if (!Text || !Text->DropUse()) return;
    auto* t = const_cast<TFormulaText*>(Text);
    FTexts.erase(t);
    delete t;
}

}  // namespace tarvex
