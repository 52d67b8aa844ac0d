// The key filter of cell editors and numeric text: the filter only ever keeps or clears the
// key, whatever the caret and selection; integers and currency amounts come back exactly
// from their text, doubles from their text of 18 significant digits; parsers of arbitrary
// text agree with each other where their rules agree.
#include <cmath>
#include <cstring>

#include "cells/KeyFilter.h"
#include "fuzz/FuzzTarget.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FloatText.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;

namespace {

void KeyFilter(fuzz::TFuzzInput& In) {
    const int selStart = In.Int(-3, 40), selLength = In.Int(-3, 40);
    const auto type = static_cast<TValueType>(In.Int(0, vtChineseDate));
    const int digits = In.Int(-1, 6);
    const bool leadingPoint = In.Bool();
    const auto original = static_cast<WideChar>(In.Word());
    const WideString text = In.Wide(64);
    WideChar key = original;
    MxFormatKeyPress(text, selStart, selLength, key, type, digits, leadingPoint);
    TARVEX_FUZZ_CHECK(key == original || key == 0, "the key filter changed the key into another");
    // A filtered number never gets a second point or a sign after its start.
    if (key == u'.' &&
        (type == vtFloat || type == vtPosFloat || type == vtNegFloat ||
         (type >= vtCurrency && type <= vtChineseShortCurr)) &&
        (text.empty() || text[0] != u'='))
        TARVEX_FUZZ_CHECK(text.find(u'.') == WideString::npos, "a second point was let through");
}

void ExactRoundTrips(fuzz::TFuzzInput& In) {
    const auto i = static_cast<Int64>(In.QWord());
    Int64 back = 0;
    TARVEX_FUZZ_CHECK(TryStrToInt64(IntToStr(i), back) && back == i, "an Int64 does not come back from its text");
    Currency c = Currency::FromRaw(static_cast<Int64>(In.QWord()));
    Currency cb;
    TARVEX_FUZZ_CHECK(TryStrToCurr(CurrToStr(c), cb) && cb == c, "an amount does not come back from its text");
    const uint64_t bits = In.QWord();
    double d;
    std::memcpy(&d, &bits, 8);
    if (std::isfinite(d)) {
        const WideString t = FloatToStrF(d, ffExponent, 18, 0);
        double db = 0;
        TARVEX_FUZZ_CHECK(TryStrToFloat(t, db), "a double's text does not read");
        TARVEX_FUZZ_CHECK(db == d || (d == 0 && db == 0), "a double does not come back from 18 digits");
    }
    // Every format writes something for every value.
    for (TFloatFormat f : {ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency}) {
        const int precision = In.Int(1, 18), digits = In.Int(0, 18);
        FloatToStrF(d, f, precision, digits);
    }
    const auto format = static_cast<TFloatFormat>(In.Int(0, ffCurrency));
    CurrToStrF(c, format, In.Int(0, 18));
}

void ArbitraryText(fuzz::TFuzzInput& In) {
    const std::string narrow = In.Bytes(80);
    const WideString wide = AnsiToWide(narrow);
    Integer i = 0;
    Int64 i64 = 0;
    double d = 0;
    Currency c;
    const bool isInt = TryStrToInt(wide, i), isInt64 = TryStrToInt64(wide, i64);
    TARVEX_FUZZ_CHECK(isInt == TryStrToInt(narrow, i), "wide and narrow integers disagree");
    if (isInt) TARVEX_FUZZ_CHECK(isInt64, "an Integer that is no Int64");
    const bool isFloat = TryStrToFloat(wide, d);
    TARVEX_FUZZ_CHECK(isFloat == TryStrToFloat(narrow, d), "wide and narrow floats disagree");
    TryStrToCurr(wide, c);
    int code = 0;
    Val(wide, d, code);
    TARVEX_FUZZ_CHECK(code >= 0 && code <= static_cast<int>(wide.size()) + 1, "Val points outside the text");
    if (code != 0) TARVEX_FUZZ_CHECK(d == 0, "Val failed but left a value");
    FormatFloat(wide, d);
    if (IsNumber(narrow) && narrow.find_first_of("0123456789") != std::string::npos)
        TARVEX_FUZZ_CHECK(TryStrToFloat(narrow, d), "a plain number that does not read");
    try {
        StrToInt(wide);
    } catch (const EConvertError&) {
    }
}

}  // namespace

TARVEX_FUZZ_TARGET(numeric_text) {
    fuzz::TFuzzInput in(Data, Size);
    switch (in.Byte() % 3) {
        case 0: KeyFilter(in); break;
        case 1: ExactRoundTrips(in); break;
        default: ArbitraryText(in); break;
    }
    return 0;
}
