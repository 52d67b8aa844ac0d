// The 10-byte extended float of the stored formats: every double survives the trip through
// it bit for bit (a signalling NaN comes back quiet), and every 10 bytes decode to what the
// processor's own extended type rounds them to (where the processor has one), or to their
// arithmetic value where it calls the encoding invalid but the codec promises the value.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "fuzz/FuzzTarget.h"
#include "platform/rtl/Extended.h"

using namespace tarvex;

namespace {

bool SameDouble(double A, double B) {
    if (std::isnan(A) || std::isnan(B)) return std::isnan(A) && std::isnan(B) && std::signbit(A) == std::signbit(B);
    uint64_t a, b;
    std::memcpy(&a, &A, 8);
    std::memcpy(&b, &B, 8);
    return a == b;
}

}  // namespace

TARVEX_FUZZ_TARGET(extended_codec) {
    fuzz::TFuzzInput in(Data, Size);
    // A double there and back, bit for bit (a NaN keeps its sign and payload).
    const uint64_t bits = in.QWord();
    double d;
    std::memcpy(&d, &bits, 8);
    const TExtended80 e = DoubleToExtended(d);
    const double back = ExtendedToDouble(e);
    uint64_t backBits;
    std::memcpy(&backBits, &back, 8);
    // A signalling NaN comes back quiet, as the processor's own conversion makes it.
    const uint64_t kept = std::isnan(d) ? bits | (uint64_t(1) << 51) : bits;
    TARVEX_FUZZ_CHECK(backBits == kept, "a double does not survive the extended form");

    // Ten bytes decoded.
    Byte raw[ExtendedSize];
    for (Byte& b : raw) b = in.Byte();
    const double value = ExtendedToDouble(raw);
    // Decoding, encoding and decoding again changes nothing.
    TARVEX_FUZZ_CHECK(SameDouble(ExtendedToDouble(DoubleToExtended(value)), value), "decoding is not stable");
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
    uint64_t m;
    std::memcpy(&m, raw, 8);
    const unsigned exponent = (raw[8] | raw[9] << 8) & 0x7FFF;
    const bool integerBit = (m >> 63) != 0;
    const bool negative = (raw[9] & 0x80) != 0;
    double want;
    if (exponent == 0x7FFF && !integerBit) {
        want = negative ? -NAN : NAN;  // the processor's invalid operand
    } else if (exponent != 0 && !integerBit) {
        // An unnormal: the codec promises its arithmetic value.
        const long double v = std::ldexp(static_cast<long double>(m), static_cast<int>(exponent) - 16383 - 63);
        want = static_cast<double>(negative ? -v : v);
    } else {
        long double x;
        std::memset(&x, 0, sizeof x);
        std::memcpy(&x, raw, ExtendedSize);
        want = static_cast<double>(x);
    }
    TARVEX_FUZZ_CHECK(SameDouble(value, want), "ten bytes decode to another value than the processor's");
#endif
    return 0;
}
