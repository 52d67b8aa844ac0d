/*
 * Builds fonts that write at an angle and measures the box such text fills. CalcRotatedExtent
 * turns the corners of the upright box about its top-left corner and takes the smallest and
 * largest coordinates; GetRotatedExtent passes copies of the size through it to get the offsets.
 * No state is kept between calls.
 */
#include "RotatedText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "../platform/rtl/Strings.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

HFONT CreateAngleFont(TFont* Font, Integer Angle) {
    LOGFONTW lf{};
    if (!Font) return nullptr;
    const TFontStyles style = Font->GetStyle();
    lf.lfHeight = Font->GetHeight();
    // Beyond the 32-bit range only the turn within the circle matters.
    const int64_t esc = int64_t(Angle) * 10;
    // Windows counts the escapement in tenths of a degree, so 45 becomes 450.
    lf.lfEscapement = LONG(esc >= INT32_MIN && esc <= INT32_MAX ? esc : esc % 3600);
    lf.lfWeight = style.Contains(fsBold) ? 700 : 400;
    lf.lfItalic = style.Contains(fsItalic);
    lf.lfUnderline = style.Contains(fsUnderline);
    lf.lfStrikeOut = style.Contains(fsStrikeOut);
    lf.lfCharSet = uint8_t(Font->GetCharset());
    switch (Font->GetPitch()) {
        case fpVariable: lf.lfPitchAndFamily = VARIABLE_PITCH; break;
        case fpFixed: lf.lfPitchAndFamily = FIXED_PITCH; break;
        default: lf.lfPitchAndFamily = DEFAULT_PITCH; break;
    }
    WideString face = Font->GetName();
    if (CompareText(face, u"Default") == 0) face = DefFontName();
    // One place is left for the closing zero, which the cleared structure supplies.
    const size_t n = std::min<size_t>(face.size(), LF_FACESIZE - 1);
    std::copy_n(face.begin(), n, lf.lfFaceName);
    return CreateFontIndirectW(&lf);
}

namespace {

// Round half to even, as the run-time library's Round does.
Integer RoundEven(double V) { return Integer(std::nearbyint(V)); }

double Radians(double Degrees) { return Degrees * M_PI / 180.0; }

}  // namespace

void CalcRotatedExtent(Integer& Width, Integer& Height, Integer Angle, Integer& OffsetX, Integer& OffsetY,
                       TRotatedRounding Round) {
    const Integer w = Width, h = Height;
    // The width is the divisor in the diagonal's angle below.
    if (w == 0) return;
    if (!Round) Round = RoundEven;
    // y points up, the origin is the upright text's top-left corner.
    const double a = Radians(double(Angle) + 270);
    const Integer x1 = Round(std::cos(a) * h), y1 = Round(std::sin(a) * h);
    // Bottom-right corner: the diagonal's own slope plus Angle.
    const double d = Radians(std::atan(-double(h) / double(w)) * 180.0 / M_PI + Angle);
    // Squared in 64 bits, because 50000 squared already passes the 32-bit range.
    const double r = std::sqrt(double(int64_t(h) * h + int64_t(w) * w));
    const Integer x2 = Round(std::cos(d) * r), y2 = Round(std::sin(d) * r);
    const double t = Radians(Angle);
    const Integer x3 = Round(std::cos(t) * w), y3 = Round(std::sin(t) * w);
    // A 100 x 20 box at 90 degrees has corners (0, 0), (20, 0), (20, 100) and (0, 100), which
    // gives Width 20, Height 100, OffsetX 0 and OffsetY 100.
    const Integer minX = std::min({0, x1, x2, x3}), maxX = std::max({0, x1, x2, x3});
    const Integer minY = std::min({0, y1, y2, y3}), maxY = std::max({0, y1, y2, y3});
    OffsetX = std::abs(minX);
    Width = maxX - minX;
    OffsetY = maxY;
    Height = maxY - minY;
}

void GetRotatedExtent(Integer Width, Integer Height, Integer Angle, Integer& OffsetX, Integer& OffsetY) {
    CalcRotatedExtent(Width, Height, Angle, OffsetX, OffsetY);
}

bool IsTurnedVerticalChar(WideChar C) {
    switch (C) {
        case u'(': case u')': case u'[': case u']': case u'{': case u'}':
        case u'<': case u'>': case u':': case u'\uFF1A':
            return true;
        default:
            return false;
    }
}

}  // namespace tarvex
