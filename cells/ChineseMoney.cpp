/*
 * Spells an amount, held as a signed count of ten-thousandths, in Chinese numerals. Both entry
 * points share Spell, which turns the magnitude into decimal text, sets the whole digits
 * right-aligned into sixteen digit and unit slots, and appends the decimals. The short form blanks
 * slots to collapse zeros before the slots are joined; the full form keeps them all. Decimals past
 * the second are cut, not rounded.
 */
#include "ChineseMoney.h"

#include <cstdint>

namespace tarvex {

namespace {

const char16_t* const Digit[10] = {u"零", u"壹", u"贰", u"叁", u"肆",
                                   u"伍", u"陆", u"柒", u"捌", u"玖"};
// Indexed by slot, with the ones digit at 15. Slots 3, 7, 11 and 15 hold the units that close a
// group of four.
const char16_t* const Unit[16] = {u"仟", u"佰", u"拾", u"兆", u"仟", u"佰", u"拾", u"亿",
                                  u"仟", u"佰", u"拾", u"万", u"仟", u"佰", u"拾", u"元"};
constexpr int UnitCount = 16;

bool IsGroupPosition(int p) { return p % 4 == 3; }

// The amount's plain text without its sign: digits, and a point with at most four
// decimals when the fraction is not zero (no trailing zeros).
std::string PlainText(uint64_t magnitude) {
    std::string s = std::to_string(magnitude / 10000);
    unsigned frac = static_cast<unsigned>(magnitude % 10000);
    if (frac != 0) {
        char buf[5];
        for (int i = 3; i >= 0; --i) {
            buf[i] = static_cast<char>('0' + frac % 10);
            frac /= 10;
        }
        // The loop stops because a nonzero fraction has a nonzero digit: "5000" shrinks to "5".
        int n = 4;
        while (buf[n - 1] == '0') --n;
        s += '.';
        s.append(buf, n);
    }
    return s;
}

WideString Spell(int64_t raw, bool full) {
    if (raw == 0) return u"零元";
    // The magnitude of the most negative amount does not fit the signed type.
    uint64_t magnitude = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
    const std::string text = PlainText(magnitude);

    size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1, 2);
    if (whole.size() > UnitCount) return u"Error";

    WideString D[UnitCount], U[UnitCount];
    for (size_t i = 0; i < whole.size(); ++i) {
        // Four digits take slots 12 to 15, so 1005 puts its 5 beside 元.
        int p = UnitCount - static_cast<int>(whole.size()) + static_cast<int>(i);
        D[p] = Digit[whole[i] - '0'];
        U[p] = Unit[p];
    }

    if (!full) {
        bool lastNonZero = true, groupEmpty = true;
        // Runs right to left. Zeros ending a group vanish, and a run inside one leaves a single 零:
        // in 1005 slot 14 keeps it, slot 13 loses it. Group units survive this pass.
        for (int p = UnitCount - 1; p >= 0; --p) {
            if (IsGroupPosition(p)) groupEmpty = true;
            if (D[p] == Digit[0]) {
                if (!IsGroupPosition(p)) U[p].clear();
                if (groupEmpty || !lastNonZero) D[p].clear();
                lastNonZero = false;
            } else {
                lastNonZero = true;
                groupEmpty = false;
            }
        }
        // A group with no digits left drops its unit too, so 100000000 reads 壹亿元 without 万. Slot
        // 15 is not listed, so 元 stays.
        for (int g : {11, 7, 3})
            if (D[g - 3].empty() && D[g - 2].empty() && D[g - 1].empty() && D[g].empty())
                U[g].clear();
    }

    WideString r = raw < 0 ? u"负" : u"";
    for (int p = 0; p < UnitCount; ++p) r += D[p] + U[p];

    const int d1 = fraction.size() > 0 ? fraction[0] - '0' : 0;
    const int d2 = fraction.size() > 1 ? fraction[1] - '0' : 0;
    if (full) {
        if (fraction.empty()) {
            r += u"零角零分";
        } else {
            r += Digit[d1];
            // A single decimal means the second was a trimmed zero: 10.5 ends in 伍角零分.
            r += fraction.size() == 1 ? u"角零分" : u"角";
            if (fraction.size() == 2) {
                r += Digit[d2];
                r += u"分";
            }
        }
        return r;
    }
    // Two zero digits occur when only cut decimals were nonzero, as in 1.001.
    if (fraction.empty() || (d1 == 0 && d2 == 0)) {
        r += u"整";
    } else if (fraction.size() == 1 || d2 == 0) {
        // A zero second digit can remain when a later one was cut: 1.203 yields "20" and reads as
        // 1.2.
        r += u".";
        r += Digit[d1];
        r += u"角";
    } else if (d1 == 0) {
        r += u".零角";
        r += Digit[d2];
        r += u"分";
    } else {
        r += u".";
        r += Digit[d1];
        r += u"角";
        r += Digit[d2];
        r += u"分";
    }
    return r;
}

}  // namespace

WideString ChineseMoney(Currency Value) { return Spell(Value.Raw(), false); }
WideString ChineseFullMoney(Currency Value) { return Spell(Value.Raw(), true); }

}  // namespace tarvex
