#include "Extended.h"

#include <bit>
#include <cstring>

namespace tarvex {

namespace {

constexpr UInt64 kIntegerBit = UInt64(1) << 63;
constexpr UInt64 kFrac52 = (UInt64(1) << 52) - 1;

double FromBits(UInt64 bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

}  // namespace

void DoubleToExtended(double Value, Byte* Out) {
    UInt64 bits;
    std::memcpy(&bits, &Value, sizeof bits);
    unsigned sign = static_cast<unsigned>(bits >> 63);
    int de = static_cast<int>((bits >> 52) & 0x7FF);
    UInt64 frac = bits & kFrac52;
    UInt64 m;
    unsigned e;
    if (de == 0x7FF) {
        e = 0x7FFF;
        m = kIntegerBit | (frac << 11);  // infinity when frac is 0, else NaN with its payload
    } else if (de == 0) {
        if (frac == 0) {
            e = 0;
            m = 0;
        } else {
            // A denormal double is a normal extended: shift its leading bit into place.
            m = frac << 11;
            int lz = std::countl_zero(m);
            m <<= lz;
            e = static_cast<unsigned>(15361 - lz);
        }
    } else {
        m = kIntegerBit | (frac << 11);
        e = static_cast<unsigned>(de - 1023 + 16383);
    }
    for (int i = 0; i < 8; ++i) Out[i] = static_cast<Byte>(m >> (8 * i));
    unsigned se = (sign << 15) | e;
    Out[8] = static_cast<Byte>(se);
    Out[9] = static_cast<Byte>(se >> 8);
}

TExtended80 DoubleToExtended(double Value) {
    TExtended80 r;
    DoubleToExtended(Value, r.Bytes);
    return r;
}

double ExtendedToDouble(const Byte* In) {
    UInt64 m = 0;
    for (int i = 7; i >= 0; --i) m = (m << 8) | In[i];
    unsigned se = In[8] | (unsigned(In[9]) << 8);
    UInt64 sign = UInt64(se >> 15) << 63;
    int e = static_cast<int>(se & 0x7FFF);

    if (e == 0x7FFF) {
        if ((m & kIntegerBit) != 0 && (m << 1) == 0) return FromBits(sign | (UInt64(0x7FF) << 52));
        // NaN: keep what fits of the payload and make sure it stays a (quiet) NaN.
        UInt64 payload = ((m << 1) >> 12) | (UInt64(1) << 51);
        return FromBits(sign | (UInt64(0x7FF) << 52) | payload);
    }
    if (m == 0) return FromBits(sign);

    // value = m * 2^E; an exponent field of 0 means the smallest exponent, without an
    // integer bit.
    int E = (e == 0 ? 1 : e) - 16383 - 63;
    int lz = std::countl_zero(m);
    m <<= lz;
    E -= lz;
    int x = E + 63;  // the value is 1.f * 2^x
    if (x > 1023) return FromBits(sign | (UInt64(0x7FF) << 52));

    int shift = x >= -1022 ? 11 : 11 + (-1022 - x);  // low bits that do not fit the double
    if (shift > 64) return FromBits(sign);            // below half the smallest denormal
    UInt64 kept = shift == 64 ? 0 : m >> shift;
    UInt64 rest = shift == 64 ? m : m << (64 - shift);
    if (rest > kIntegerBit || (rest == kIntegerBit && (kept & 1) != 0)) ++kept;

    UInt64 bits;
    if (x >= -1022) {
        if (kept >> 53) {  // rounding carried into a new binade
            kept >>= 1;
            ++x;
            if (x > 1023) return FromBits(sign | (UInt64(0x7FF) << 52));
        }
        bits = (UInt64(x + 1023) << 52) | (kept & kFrac52);
    } else {
        bits = kept;  // a carry to 2^52 lands exactly on the smallest normal
    }
    return FromBits(sign | bits);
}

double ExtendedToDouble(const TExtended80& Value) { return ExtendedToDouble(Value.Bytes); }

}  // namespace tarvex
