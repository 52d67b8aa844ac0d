// Text turned by an angle: the font that writes at the angle and the geometry of a turned
// text box. Angles are whole degrees, counter-clockwise; multiples of 360 are upright.
#pragma once

#include "../platform/gdi/Gdi.h"
#include "../platform/rtl/Types.h"

namespace tarvex {

class TFont;

// A new font handle like Font that writes at Angle. The caller selects it and deletes it.
HFONT CreateAngleFont(TFont* Font, Integer Angle);

// Replaces Width x Height by the bounding size of that box turned by Angle, and gives the
// offsets of the text's origin (the upright top-left corner) from the bounding box's left
// and top edges. A zero Width leaves all four values alone.
// The corners are rounded half to even, or by Round when one is given (printing rounds half
// away from zero).
using TRotatedRounding = Integer (*)(double);
void CalcRotatedExtent(Integer& Width, Integer& Height, Integer Angle, Integer& OffsetX, Integer& OffsetY,
                       TRotatedRounding Round = nullptr);
// The offsets alone.
void GetRotatedExtent(Integer Width, Integer Height, Integer Angle, Integer& OffsetX, Integer& OffsetY);

// Characters that vertical text lays on their side instead of standing them upright.
bool IsTurnedVerticalChar(WideChar C);

}  // namespace tarvex
