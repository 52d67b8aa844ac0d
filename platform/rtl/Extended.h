// The 10-byte extended float of the stored formats: bytes 0-7 the 64-bit mantissa
// (little-endian, with an explicit integer bit 63), bytes 8-9 the 15-bit exponent (bias
// 16383) with the sign in bit 15. Values are held as double in memory; the codec is
// written out bit by bit so that it means the same on every processor.
#pragma once

#include "Types.h"

namespace tarvex {

constexpr int ExtendedSize = 10;

struct TExtended80 {
    Byte Bytes[ExtendedSize] = {};
};

// Exact: every double has an extended form. NaN keeps its sign and payload bits.
TExtended80 DoubleToExtended(double Value);
void DoubleToExtended(double Value, Byte* Out);

// Rounded to the nearest double (ties to even). Too large gives an infinity, too small a
// signed zero; zeros, denormals, infinities and NaN decode as such. Encodings the
// coprocessor calls invalid (infinity or NaN exponent with a clear integer bit) give NaN;
// a finite value with a clear integer bit decodes as its arithmetic value.
double ExtendedToDouble(const TExtended80& Value);
double ExtendedToDouble(const Byte* In);

}  // namespace tarvex
