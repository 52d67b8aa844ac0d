// Enumerated values the designer's drop-down lists show as small pictures: line, frame and
// brush styles, the diagonal line's direction and cursors. Each picture is a module bitmap
// named by the list entry; one key pixel of it holds the background, which shows the
// canvas's brush colour.
#pragma once

#include "DesignLists.h"
#include "PropertyGrid.h"

namespace tarvex {

// The height and added width of one line of PropName's drop-down list; other names leave
// both as given.
void GetValuePictureItemSize(const WideString& PropName, int& ItemHeight, int& ItemWidth);

// Draws the picture of entry Index of PropName's list at the left of Rect (inverted when
// Focused) and sets DrawWidth to the width used. A name without pictures, an entry outside
// its list or a picture the module lacks draws nothing and leaves DrawWidth as it came.
void DrawValuePicture(const TDesignLists& Lists, TCanvas* Canvas, const WideString& PropName, int Index, bool Focused,
                      TRect Rect, int& DrawWidth);

}  // namespace tarvex
