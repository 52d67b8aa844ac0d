// The Chinese numerals of cheques over every Currency: both spellings read back to the
// amount they spell (the full one every digit and two decimals, the short one its two
// decimals unless they are zero), with "负" exactly for negative amounts.
#include <cstdint>
#include <string>

#include "cells/ChineseMoney.h"
#include "fuzz/FuzzTarget.h"

using namespace tarvex;

namespace {

constexpr std::u16string_view kDigits = u"零壹贰叁肆伍陆柒捌玖";

int DigitOf(char16_t c) {
    const size_t at = kDigits.find(c);
    return at == std::u16string_view::npos ? -1 : static_cast<int>(at);
}

struct TSpelled {
    bool Negative = false;
    uint64_t Whole = 0;
    int Cents = 0;  // the two decimals spelled, 0..99
    bool Ok = false;
};

// Reads a spelling back: digits times 仟/佰/拾 within a group, groups closed by 兆, 亿, 万 and
// 元, then "整", or the decimals as digit 角 (digit 分), after a "." in the short form.
TSpelled ReadBack(std::u16string_view S, bool Full) {
    TSpelled r;
    size_t i = 0;
    if (i < S.size() && S[i] == u'负') {
        r.Negative = true;
        ++i;
    }
    uint64_t section = 0, pending = 0;
    bool haveYuan = false;
    for (; i < S.size() && !haveYuan; ++i) {
        const char16_t c = S[i];
        if (const int d = DigitOf(c); d >= 0) {
            pending = static_cast<uint64_t>(d);
            continue;
        }
        switch (c) {
            case u'仟': section += pending * 1000; break;
            case u'佰': section += pending * 100; break;
            case u'拾': section += pending * 10; break;
            case u'兆': r.Whole += (section + pending) * 1000000000000ULL; section = 0; break;
            case u'亿': r.Whole += (section + pending) * 100000000ULL; section = 0; break;
            case u'万': r.Whole += (section + pending) * 10000ULL; section = 0; break;
            case u'元': r.Whole += section + pending; haveYuan = true; break;
            default: return r;
        }
        pending = 0;
    }
    if (!haveYuan) return r;
    std::u16string_view rest = S.substr(i);
    if (rest.empty() || rest == u"整") {
        r.Ok = true;
        return r;
    }
    if (!Full) {
        if (rest[0] != u'.') return r;
        rest.remove_prefix(1);
    }
    if (rest.size() < 2 || DigitOf(rest[0]) < 0 || rest[1] != u'角') return r;
    r.Cents = DigitOf(rest[0]) * 10;
    rest.remove_prefix(2);
    if (!rest.empty()) {
        if (rest.size() != 2 || DigitOf(rest[0]) < 0 || rest[1] != u'分') return r;
        r.Cents += DigitOf(rest[0]);
    }
    r.Ok = true;
    return r;
}

}  // namespace

TARVEX_FUZZ_TARGET(chinese_money) {
    fuzz::TFuzzInput in(Data, Size);
    const Int64 raw = static_cast<Int64>(in.QWord());
    const uint64_t magnitude = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
    const uint64_t whole = magnitude / 10000;
    const int cents = static_cast<int>(magnitude % 10000 / 100);
    const Currency amount = Currency::FromRaw(raw);
    for (bool full : {false, true}) {
        const WideString s = full ? ChineseFullMoney(amount) : ChineseMoney(amount);
        TARVEX_FUZZ_CHECK(!s.empty(), "an amount spells as nothing");
        if (raw == 0) {
            TARVEX_FUZZ_CHECK(s == u"零元", "zero is not 零元");
            continue;
        }
        const TSpelled back = ReadBack(s, full);
        TARVEX_FUZZ_CHECK(back.Ok, "the spelling does not read back");
        TARVEX_FUZZ_CHECK(back.Negative == (raw < 0), "the sign is spelled wrongly");
        TARVEX_FUZZ_CHECK(back.Whole == whole, "the whole amount is spelled wrongly");
        TARVEX_FUZZ_CHECK(back.Cents == cents, "the decimals are spelled wrongly");
        if (raw < 0 && raw != INT64_MIN) {
            const Currency positive = Currency::FromRaw(-raw);
            const WideString p = full ? ChineseFullMoney(positive) : ChineseMoney(positive);
            TARVEX_FUZZ_CHECK(s == u"负" + p, "a negative amount is not 负 and its magnitude");
        }
    }
    return 0;
}
