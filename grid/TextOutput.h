// Text output and measuring for every text the grid draws. All cell texts are wide; with
// Win32PlatformIsUnicode the wide calls run, otherwise the text is converted to the ANSI
// code page (936) and the narrow calls draw the copy. Cell painting, vertical and angled
// text, ledger cells, title panels, hints and printing go through these instead of the
// canvas's own text methods.
#pragma once

#include "../cells/ValueTypes.h"
#include "../platform/gdi/Gdi.h"
#include "../platform/rtl/Types.h"

namespace tarvex {

class TCanvas;

// DrawText of the first Count characters of Str (-1: up to the terminating zero). Returns
// the text height, as DrawText does.
int RyxDrawText(HDC DC, const WideChar* Str, int Count, TRect& Rect, UINT Format);

// The text at (X, Y) with the canvas's text flags; the pen ends at the text's right end.
void CanvasTextOut(TCanvas* Canvas, Integer X, Integer Y, const WideString& Text);
// The text at (X, Y) clipped to Rect; an opaque brush fills Rect behind it.
void CanvasTextRect(TCanvas* Canvas, const TRect& Rect, Integer X, Integer Y, const WideString& Text);
Integer CanvasTextWidth(TCanvas* Canvas, const WideString& Text);
Integer CanvasTextHeight(TCanvas* Canvas, const WideString& Text);
void CanvasTextExtent(TCanvas* Canvas, const WideString& Text, TSize& Size);

// Whether a shown text is a number: the cell's value type is a number type or its value a
// number, or the text reads as one.
bool ShowsNumber(TValueType ValueType, bool IsNumber, const WideString& Text);
// A number wider than Width shows as a row of '#' that fits, never as the part of it that
// fits: that would read as another number.
void FitNumberText(TCanvas* Canvas, WideString& Text, Integer Width);
// Shrinks the canvas font from its set height toward 0 until Text fits the width of Rect:
// the printed shrink to fit.
void FitFontToWidth(TCanvas* Canvas, const WideString& Text, const TRect& Rect);

}  // namespace tarvex
