// Number format codes as workbooks bring them, against any number: a code always shows
// something, the same thing every time, of a length in proportion to the code; a look the
// grid takes over shows the decimals it claims; the text to compute with always reads as a
// number; General stays General; and a date's text reads back as a date shown alike.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/sheet/NumberFormat.h"

using namespace tarvex;

namespace {

// The number: any bits, or a ratio of small integers, which lands on the halves, fifths and
// thirds that rounding and fractions turn on.
double Value(fuzz::TFuzzInput& In) {
    const uint8_t kind = In.Byte();
    if (kind & 1) {
        const uint64_t bits = In.QWord();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    const int num = In.Int(-100000, 100000);
    const int den = In.Int(1, 1000);
    const int exponent = In.Int(-12, 12);
    return double(num) / den * std::pow(10.0, exponent);
}

bool ReadsAsNumber(const std::string& Text) {
    if (Text.empty()) return false;
    std::string plain;
    for (const char c : Text)
        if (c != ',') plain += c;
    char* end = nullptr;
    std::strtod(plain.c_str(), &end);
    return end && *end == 0;
}

}  // namespace

TARVEX_FUZZ_TARGET(number_format) {
    fuzz::TFuzzInput in(Data, Size);
    const double value = Value(in);
    const bool date1904 = in.Bool();
    const std::string code = in.Rest();
    const std::string shown = FormatSheetNumber(value, code, date1904);
    TARVEX_FUZZ_CHECK(shown.size() <= 10 * code.size() + 800, "a code showed far more than it writes");
    TARVEX_FUZZ_CHECK(FormatSheetNumber(value, "General", date1904) == SheetNumberText(value), "General is not General");
    // Read again after another code: the same text.
    TARVEX_FUZZ_CHECK(FormatSheetNumber(value, code, date1904) == shown, "a code shows another text the second time");
    const TSheetNumberLook look = SheetNumberLook(value, code);
    if (look.Kind == TSheetNumberLook::nlPlain || look.Kind == TSheetNumberLook::nlPercent) {
        TARVEX_FUZZ_CHECK(look.Decimals >= 0 && look.Decimals <= int(code.size()), "a look of more decimals than places");
        // The digits after the point, as many as the look says.
        const size_t point = shown.find('.');
        if (look.Decimals > 0 && point != std::string::npos && shown.find('.', point + 1) == std::string::npos) {
            size_t digits = 0;
            while (point + 1 + digits < shown.size() && shown[point + 1 + digits] >= '0' && shown[point + 1 + digits] <= '9')
                ++digits;
            TARVEX_FUZZ_CHECK(digits == size_t(look.Decimals), "a plain look shows other decimals than it claims");
        }
    }
    const std::string plain = SheetNumberValueText(value, code);
    TARVEX_FUZZ_CHECK(!std::isfinite(value) || ReadsAsNumber(plain), "the text to compute with is no number");
    SheetDateParts(code);
    // A date shown reads back as a number the code shows alike.
    double back = 0;
    if (ReadSheetDate(shown, code, back, date1904))
        TARVEX_FUZZ_CHECK(FormatSheetNumber(back, code, date1904) == shown, "a date text reads back as another date");
    return 0;
}
