/*
 * Draws and measures text on a device or canvas, choosing between the wide and the narrow Windows
 * calls by one platform flag. Width and height both come from CanvasTextExtent, so a measurement
 * follows the canvas's current font and the same choice of call as the drawing. The two fitting
 * functions build on that width: one replaces the text, the other changes the canvas's font and
 * leaves it changed. FitNumberText does not test for a number itself; ShowsNumber answers that
 * separately.
 */
#include "TextOutput.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "RyxGrid.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/Strings.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

int RyxDrawText(HDC DC, const WideChar* Str, int Count, TRect& Rect, UINT Format) {
    if (Win32PlatformIsUnicode) return DrawTextW(DC, Str, Count, &Rect, Format);
    std::u16string_view text;
    // Count is in wide characters, so it cuts the text before the conversion. The copy may have
    // another length in bytes (two Chinese characters become four on page 936), hence the -1
    // below.
    if (Str) text = Count < 0 ? std::u16string_view(Str) : std::u16string_view(Str, size_t(Count));
    const AnsiString ansi = WideToAnsi(text);
    return DrawTextA(DC, ansi.c_str(), -1, &Rect, Format);
}

void CanvasTextOut(TCanvas* Canvas, Integer X, Integer Y, const WideString& Text) {
    if (!Canvas) return;
    Canvas->Changing();
    Canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
    HDC dc = Canvas->GetHandle();
    const UINT flags = UINT(Canvas->GetTextFlags());
    if (Win32PlatformIsUnicode) {
        ExtTextOutW(dc, X, Y, flags, nullptr, Text.c_str(), UINT(Text.size()), nullptr);
    } else {
        const AnsiString ansi = WideToAnsi(Text);
        ExtTextOutA(dc, X, Y, flags, nullptr, ansi.c_str(), UINT(ansi.size()), nullptr);
    }
    // ExtTextOut was given no current-position flag here, so the pen is moved by the measured
    // width.
    Canvas->MoveTo(X + CanvasTextWidth(Canvas, Text), Y);
    Canvas->Changed();
}

void CanvasTextRect(TCanvas* Canvas, const TRect& Rect, Integer X, Integer Y, const WideString& Text) {
    if (!Canvas) return;
    Canvas->Changing();
    Canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
    HDC dc = Canvas->GetHandle();
    UINT options = UINT(Canvas->GetTextFlags()) | ETO_CLIPPED;
    if (Canvas->GetBrush()->GetStyle() != bsClear) options |= ETO_OPAQUE;
    if (Win32PlatformIsUnicode) {
        ExtTextOutW(dc, X, Y, options, &Rect, Text.c_str(), UINT(Text.size()), nullptr);
    } else {
        const AnsiString ansi = WideToAnsi(Text);
        ExtTextOutA(dc, X, Y, options, &Rect, ansi.c_str(), UINT(ansi.size()), nullptr);
    }
    Canvas->Changed();
}

void CanvasTextExtent(TCanvas* Canvas, const WideString& Text, TSize& Size) {
    // Zeroed first, so a null canvas measures 0 by 0.
    Size = TSize{};
    if (!Canvas) return;
    Canvas->RequiredState({csHandleValid, csFontValid});
    HDC dc = Canvas->GetHandle();
    if (Win32PlatformIsUnicode) {
        GetTextExtentPoint32W(dc, Text.c_str(), int(Text.size()), &Size);
    } else {
        const AnsiString ansi = WideToAnsi(Text);
        GetTextExtentPoint32A(dc, ansi.c_str(), int(ansi.size()), &Size);
    }
}

Integer CanvasTextWidth(TCanvas* Canvas, const WideString& Text) {
    TSize s;
    CanvasTextExtent(Canvas, Text, s);
    return s.cx;
}

bool ShowsNumber(TValueType ValueType, bool IsNumber, const WideString& Text) {
    if (Text.empty()) return false;
    switch (ValueType) {
        case vtWord:
        case vtInteger:
        case vtFloat:
        case vtNegInt:
        case vtPosFloat:
        case vtNegFloat:
        case vtCurrency:
        case vtPercent: return true;
        // Only a string goes on to the tests below; any other type not listed answers false even
        // when IsNumber is set.
        case vtString: break;
        default: return false;
    }
    double v = 0;
    return IsNumber || ReadTypedNumber(Text, v);
}

void FitNumberText(TCanvas* Canvas, WideString& Text, Integer Width) {
    if (CanvasTextWidth(Canvas, Text) <= Width) return;
    // At least 1, as it divides below. With Width 50 and a mark 8 wide, six marks are shown; a
    // Width of 5 still gets one, though it is wider.
    const Integer mark = std::max<Integer>(CanvasTextWidth(Canvas, u"#"), 1);
    Text.assign(static_cast<size_t>(std::max<Integer>(Width / mark, 1)), u'#');
}

Integer CanvasTextHeight(TCanvas* Canvas, const WideString& Text) {
    TSize s;
    CanvasTextExtent(Canvas, Text, s);
    return s.cy;
}

void FitFontToWidth(TCanvas* Canvas, const WideString& Text, const TRect& Rect) {
    if (!Canvas || Text.empty()) return;
    const Integer w = CanvasTextWidth(Canvas, Text), avail = Rect.Right - Rect.Left - 2;
    // Nothing to fit into, or nothing to measure: the font stays.
    if (w <= avail || w <= 0 || avail <= 0) return;
    TFont* f = Canvas->GetFont();
    // Scales in one step: height -20, text 200 wide and 100 available give -10. Truncation rounds
    // toward the smaller font.
    f->SetHeight(Integer(std::trunc(f->GetHeight() / double(w) * avail)));
    Integer last = CanvasTextWidth(Canvas, Text);
    // Font widths do not scale evenly, so single steps finish the work, now against the full width
    // without the 2 pixel margin. A step that leaves the width unchanged ends the loop, and the
    // text may then still be too wide.
    while (last > Rect.Right - Rect.Left && f->GetHeight() != 0) {
        // Toward zero from either side.
        f->SetHeight(f->GetHeight() < 0 ? f->GetHeight() + 1 : f->GetHeight() - 1);
        const Integer now = CanvasTextWidth(Canvas, Text);
        if (now == last) break;
        last = now;
    }
}

}  // namespace tarvex
