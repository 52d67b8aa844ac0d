// The colour dialog.
#include "ColorDialog.h"

#include <algorithm>
#include <vector>

#include "../gdi/DibInfo.h"
#include "../gdi/Gdi.h"
#include "../rtl/NumberText.h"
#include "ButtonWindow.h"
#include "Cursors.h"
#include "Dialogs.h"
#include "EditWindow.h"
#include "Display.h"
#include "Paint.h"
#include "SysColors.h"
#include "User.h"

namespace tarvex {

// The index is the swatch number, and ChooseColorA searches it from 0 upwards, so the order
// decides both where a colour stands and which of two equal ones is picked.
const COLORREF BasicColors[48] = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),
    RGB(128, 255, 255), RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255),
    RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 64),
    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192), RGB(255, 0, 255),
    RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),
    RGB(128, 0, 0),     RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),
    RGB(0, 0, 255),     RGB(0, 0, 160),     RGB(128, 0, 128),   RGB(128, 0, 255),
    RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),      RGB(0, 64, 64),
    RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128),
    RGB(64, 128, 128),  RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255),
};

namespace {

constexpr const char16_t* kStateProp = u"TarvexColorDialogState";
constexpr int kCellW = 26, kCellH = 22, kLeft = 8, kBasicTop = 24, kCustomTop = 194;
// Eight columns of 26 and a margin of 8 on each side make 224; the mixing part then starts at 228
// and the widened dialog is 472 wide.
constexpr int kClientW = kLeft * 2 + 8 * kCellW, kClientH = 316;
// The full-open part, right of the swatches.
constexpr int kMixLeft = kClientW + 4, kFullW = kMixLeft + 236 + kLeft;
const TRect kRainbow = Bounds(kMixLeft, 12, 176, 176);
const TRect kLumBar = Bounds(kMixLeft + 186, 12, 14, 176);
const TRect kCurrent = Bounds(kMixLeft, 198, 56, 64);
constexpr int kHlsMax = 240, kRgbMax = 255;

// Lives on the stack of ChooseColorA and is reached through the window property kStateProp, so
// that property must be gone before the function returns. Hue, Lum and Sat are held beside Current
// because a black, white or grey cannot give its hue back.
struct TColorState {
    CHOOSECOLORA* Record = nullptr;
    int Selected = -1;
    int Result = 0;   // IDOK or IDCANCEL once closed
    bool Full = false;
    bool Mixed = false;        // the colour comes from the full-open part
    bool Updating = false;     // the numbers are being written, not typed
    int Hue = 0, Lum = 0, Sat = 0;
    COLORREF Current = 0;
    // The custom slot, 0-15, that the next added colour takes while no custom swatch is picked.
    int NextCustom = 0;
};

// Null before ChooseColorA sets the property and after it is removed, so messages sent during
// creation and destruction find no state.
TColorState* StateOf(HWND Dlg) { return static_cast<TColorState*>(GetProp(Dlg, kStateProp)); }

// One channel's level at a place on the 240-step hue circle: it rises from M1 to M2 over the first
// 40 steps, stays at M2 up to 120, falls back until 160 and rests at M1 after that. With M1 0, M2
// 240 and hue 20 it is (240 * 20 + 20) / 40 = 120; the added 20 is half the divisor, for rounding.
int HueToRgb(int M1, int M2, int Hue) {
    // Callers shift a hue of 0-240 by at most 80, so a single turn brings it back into range.
    if (Hue < 0) Hue += kHlsMax;
    if (Hue > kHlsMax) Hue -= kHlsMax;
    if (Hue < kHlsMax / 6) return M1 + ((M2 - M1) * Hue + kHlsMax / 12) / (kHlsMax / 6);
    if (Hue < kHlsMax / 2) return M2;
    if (Hue < kHlsMax * 2 / 3) return M1 + ((M2 - M1) * (kHlsMax * 2 / 3 - Hue) + kHlsMax / 12) / (kHlsMax / 6);
    return M1;
}

}  // namespace

// Finds the highest and lowest channel level, m2 and m1, then reads red, green and blue off one
// curve at places a third of the circle apart. Hue 20, luminosity 120 and saturation 240 give m2
// 240 and m1 0; red is read at 100, green at 20 and blue at 180, and the levels 240, 120 and 0
// become RGB(255, 128, 0).
COLORREF ColorHLSToRGB(int Hue, int Luminance, int Saturation) {
    Hue = std::clamp(Hue, 0, kHlsMax);
    Luminance = std::clamp(Luminance, 0, kHlsMax);
    Saturation = std::clamp(Saturation, 0, kHlsMax);
    if (Saturation == 0) {
        const int v = (Luminance * kRgbMax + kHlsMax / 2) / kHlsMax;
        return RGB(v, v, v);
    }
    const int m2 = Luminance <= kHlsMax / 2 ? (Luminance * (kHlsMax + Saturation) + kHlsMax / 2) / kHlsMax
                                            : Luminance + Saturation - (Luminance * Saturation + kHlsMax / 2) / kHlsMax;
    const int m1 = 2 * Luminance - m2;
    auto channel = [&](int H) {
        return std::clamp((HueToRgb(m1, m2, H) * kRgbMax + kHlsMax / 2) / kHlsMax, 0, kRgbMax);
    };
    return RGB(channel(Hue + kHlsMax / 3), channel(Hue), channel(Hue - kHlsMax / 3));
}

// Luminosity comes from the sum of the highest and lowest channel, saturation from their distance,
// and hue from which channel is highest and how far the others lie below it. RGB(255, 128, 0)
// gives luminosity 120 and saturation 240; rd, gd and bd are 0, 20 and 40, so the hue is 40 - 20 =
// 20. Results are whole steps, so some colours come back slightly changed from a trip through both
// functions.
void ColorRGBToHLS(COLORREF Color, int& Hue, int& Luminance, int& Saturation) {
    const int r = GetRValue(Color), g = GetGValue(Color), b = GetBValue(Color);
    const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
    Luminance = ((hi + lo) * kHlsMax + kRgbMax) / (2 * kRgbMax);
    // A grey has no hue, and its span of 0 could not be divided by below.
    if (hi == lo) {
        Saturation = 0;
        Hue = 0;
        return;
    }
    const int span = hi - lo;
    // With hi above lo neither divisor can be 0: the channels' sum is at least 1 and at most 509.
    Saturation = Luminance <= kHlsMax / 2 ? (span * kHlsMax + (hi + lo) / 2) / (hi + lo)
                                          : (span * kHlsMax + (2 * kRgbMax - hi - lo) / 2) / (2 * kRgbMax - hi - lo);
    const int rd = ((hi - r) * (kHlsMax / 6) + span / 2) / span;
    const int gd = ((hi - g) * (kHlsMax / 6) + span / 2) / span;
    const int bd = ((hi - b) * (kHlsMax / 6) + span / 2) / span;
    if (r == hi) Hue = bd - gd;
    else if (g == hi) Hue = kHlsMax / 3 + rd - bd;
    else Hue = 2 * kHlsMax / 3 + gd - rd;
    // Red highest with more blue than green falls below zero: RGB(255, 0, 128) gives 20 - 40 =
    // -20, which becomes 220.
    if (Hue < 0) Hue += kHlsMax;
    if (Hue >= kHlsMax) Hue -= kHlsMax;
    Saturation = std::clamp(Saturation, 0, kHlsMax);
}

namespace {

COLORREF SwatchColor(const TColorState& S, int I) {
    return I < 48 ? BasicColors[I] : S.Record->lpCustColors[I - 48];
}

TRect SwatchRect(int I) {
    const int top = I < 48 ? kBasicTop : kCustomTop;
    // Swatch 50 becomes k = 2, the third cell of the first custom row, with its left edge at 8 + 2
    // * 26 = 60.
    const int k = I < 48 ? I : I - 48;
    return Bounds(kLeft + (k % 8) * kCellW, top + (k / 8) * kCellH, kCellW, kCellH);
}

int SwatchAt(TPoint P) {
    for (int i = 0; i < 64; ++i)
        if (SwatchRect(i).Contains(P)) return i;
    return -1;
}

// The hue and saturation field (hue across, saturation up), the luminosity bar of the present
// hue and saturation, markers at the present values, and the mixed colour's sample.
void PaintMix(HDC Dc, const TColorState& S) {
    const int w = kRainbow.Width(), h = kRainbow.Height();
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        // Dividing by h - 1 lets the top row be exactly 240 and the bottom row exactly 0. MixAt
        // uses the same formulas, so a click yields the hue and saturation drawn at that pixel.
        const int sat = kHlsMax - y * kHlsMax / (h - 1);
        for (int x = 0; x < w; ++x) {
            const COLORREF c = ColorHLSToRGB(x * kHlsMax / (w - 1), kHlsMax / 2, sat);
            // A COLORREF has red in its lowest byte, a 32-bit DIB pixel has blue there, so the
            // channels are put together anew.
            pixels[size_t(y) * size_t(w) + size_t(x)] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    }
    const BITMAPINFO bi = TopDownDibInfo32(w, h);
    SetDIBitsToDevice(Dc, kRainbow.Left, kRainbow.Top, DWORD(w), DWORD(h), 0, 0, 0, UINT(h), pixels.data(), &bi,
                      DIB_RGB_COLORS);
    TRect frame = kRainbow;
    InflateRect(&frame, 1, 1);
    FrameRect(Dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
    for (int y = 0; y < kLumBar.Height(); ++y) {
        const COLORREF c = ColorHLSToRGB(S.Hue, kHlsMax - y * kHlsMax / (kLumBar.Height() - 1), S.Sat);
        HBRUSH b = CreateSolidBrush(c);
        TRect row{kLumBar.Left, kLumBar.Top + y, kLumBar.Right, kLumBar.Top + y + 1};
        FillRect(Dc, &row, b);
        DeleteObject(b);
    }
    // Cross-hair at the hue and saturation, a notch at the luminosity.
    const int cx = kRainbow.Left + S.Hue * (w - 1) / kHlsMax, cy = kRainbow.Top + (kHlsMax - S.Sat) * (h - 1) / kHlsMax;
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    // The four arms leave two pixels free on each side of the centre, so the chosen spot stays
    // visible, and they are clipped so that they do not run out of the field at its edges.
    for (TRect r : {TRect{cx - 7, cy, cx - 2, cy + 1}, TRect{cx + 3, cy, cx + 8, cy + 1}, TRect{cx, cy - 7, cx + 1, cy - 2},
                    TRect{cx, cy + 3, cx + 1, cy + 8}}) {
        IntersectRect(&r, &r, &kRainbow);
        FillRect(Dc, &r, black);
    }
    const int ly = kLumBar.Top + (kHlsMax - S.Lum) * (kLumBar.Height() - 1) / kHlsMax;
    // Five one-pixel columns shrink from nine rows to one, all centred on ly.
    for (int i = 0; i < 5; ++i) {
        TRect r{kLumBar.Right + 2 + i, ly - (4 - i), kLumBar.Right + 3 + i, ly + (5 - i)};
        FillRect(Dc, &r, black);
    }
    TRect sample = kCurrent;
    DrawEdge(Dc, &sample, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    HBRUSH b = CreateSolidBrush(S.Current);
    FillRect(Dc, &sample, b);
    DeleteObject(b);
    TRect caption = Bounds(kCurrent.Left, kCurrent.Bottom + 2, kCurrent.Width() + 20, 14);
    DrawTextW(Dc, u"颜色|纯色(&O)", -1, &caption, DT_SINGLELINE);
}

void Paint(HWND Dlg) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Dlg, ps);
    TColorState* s = StateOf(Dlg);
    if (dc && s) {
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        TRect t1 = Bounds(kLeft, 6, kClientW - 2 * kLeft, 16), t2 = Bounds(kLeft, kCustomTop - 18, kClientW - 2 * kLeft, 16);
        DrawTextW(dc, u"基本颜色(&B):", -1, &t1, DT_SINGLELINE);
        DrawTextW(dc, u"自定义颜色(&C):", -1, &t2, DT_SINGLELINE);
        for (int i = 0; i < 64; ++i) {
            TRect r = SwatchRect(i);
            // The 26 x 22 cell shrinks to a 20 x 16 box; the frame of the picked swatch is drawn
            // only 1 pixel inside the cell and so fits around it.
            InflateRect(&r, -3, -3);
            TRect e = r;
            DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
            HBRUSH b = CreateSolidBrush(SwatchColor(*s, i));
            FillRect(dc, &e, b);
            DeleteObject(b);
            if (i == s->Selected) {
                TRect f = SwatchRect(i);
                InflateRect(&f, -1, -1);
                FrameRect(dc, &f, GetSysColorBrush(COLOR_WINDOWFRAME));
            }
        }
        if (s->Full) PaintMix(dc, *s);
    }
    // Outside the test for a state, because each BeginPaint needs its EndPaint even when nothing
    // was drawn.
    EndPaint(Dlg, ps);
}

void SetNumber(HWND Dlg, int Id, int Value) {
    // Without the full-open part there is no such field and nothing happens.
    if (HWND e = GetDlgItem(Dlg, Id)) SetWindowText(e, IntToStr(Value));
}

// False for an empty field or one that holds no number.
bool GetNumber(HWND Dlg, int Id, int& Value) {
    HWND e = GetDlgItem(Dlg, Id);
    if (!e) return false;
    // The default of -1 makes empty or unreadable text fail the test below, which also turns away
    // negative numbers.
    Value = StrToIntDef(GetWindowText(e), -1);
    return Value >= 0;
}

// The six numbers shown for the present colour.
void ShowNumbers(HWND Dlg, TColorState& S) {
    if (!S.Full) return;
    // SetWindowText makes a field send EN_CHANGE, which returns through ColorDialogProc to
    // NumberTyped; the flag stops it there, or each number written would count as typed and mark
    // the colour as mixed.
    S.Updating = true;
    // The order must match the identifiers from COLOR_HUE on: saturation before luminosity, the
    // reverse of the conversion functions' parameters.
    const int values[] = {S.Hue, S.Sat, S.Lum, GetRValue(S.Current), GetGValue(S.Current), GetBValue(S.Current)};
    for (int i = 0; i < 6; ++i) SetNumber(Dlg, COLOR_HUE + i, values[i]);
    S.Updating = false;
}

void SetCurrent(HWND Dlg, TColorState& S, COLORREF Color) {
    // Only the three channel bytes are kept, so a custom entry with a filled top byte does not
    // carry it into rgbResult.
    S.Current = Color & 0xFFFFFF;
    ColorRGBToHLS(S.Current, S.Hue, S.Lum, S.Sat);
    ShowNumbers(Dlg, S);
    InvalidateRect(Dlg, nullptr, TRUE);
}

void Select(HWND Dlg, int I) {
    TColorState* s = StateOf(Dlg);
    // SwatchAt's -1 for a click beside the swatches ends here, and the earlier pick stays.
    if (!s || I < 0 || I >= 64) return;
    s->Selected = I;
    s->Mixed = false;
    SetCurrent(Dlg, *s, SwatchColor(*s, I));
}

// A colour mixed from hue, luminosity and saturation.
void Mix(HWND Dlg, TColorState& S, int Hue, int Lum, int Sat) {
    // The three values are kept as given instead of being derived from the rounded colour, so the
    // hue survives while the mix is black, white or grey.
    S.Hue = std::clamp(Hue, 0, kHlsMax);
    S.Lum = std::clamp(Lum, 0, kHlsMax);
    S.Sat = std::clamp(Sat, 0, kHlsMax);
    S.Current = ColorHLSToRGB(S.Hue, S.Lum, S.Sat);
    S.Mixed = true;
    ShowNumbers(Dlg, S);
    InvalidateRect(Dlg, nullptr, TRUE);
}

// A click or a drag in the field or on the bar.
bool MixAt(HWND Dlg, TColorState& S, TPoint P) {
    // The result tells WM_LBUTTONDOWN whether a drag begins. While dragging, points outside both
    // areas change nothing, so the last mix stays.
    if (!S.Full) return false;
    if (kRainbow.Contains(P)) {
        // At luminosity 0 or 240 every hue is black or white, so a click in the field would show
        // no effect; the middle value 120 is taken instead.
        Mix(Dlg, S, (P.X - kRainbow.Left) * kHlsMax / (kRainbow.Width() - 1), S.Lum == 0 || S.Lum == kHlsMax ? kHlsMax / 2 : S.Lum,
            kHlsMax - (P.Y - kRainbow.Top) * kHlsMax / (kRainbow.Height() - 1));
        return true;
    }
    // The 8 extra pixels on the right take in the notch, so it can be grabbed too.
    if (P.X >= kLumBar.Left && P.X < kLumBar.Right + 8 && P.Y >= kLumBar.Top && P.Y < kLumBar.Bottom) {
        Mix(Dlg, S, S.Hue, kHlsMax - (P.Y - kLumBar.Top) * kHlsMax / (kLumBar.Height() - 1), S.Sat);
        return true;
    }
    return false;
}

// A number typed: the colour follows it, the other numbers follow the colour.
void NumberTyped(HWND Dlg, TColorState& S, int Id) {
    if (S.Updating) return;
    int v = 0;
    if (!GetNumber(Dlg, Id, v)) return;
    // Writing the other fields below sends EN_CHANGE for each of them, and this keeps those from
    // coming back in here.
    S.Updating = true;
    // Relies on the identifiers' order: hue, saturation and luminosity come before the three
    // channels. One of the first group sets the colour from all three values; a channel replaces
    // its part of the colour and the first group is derived again.
    if (Id <= COLOR_LUM) {
        S.Hue = Id == COLOR_HUE ? std::clamp(v, 0, kHlsMax) : S.Hue;
        S.Sat = Id == COLOR_SAT ? std::clamp(v, 0, kHlsMax) : S.Sat;
        S.Lum = Id == COLOR_LUM ? std::clamp(v, 0, kHlsMax) : S.Lum;
        S.Current = ColorHLSToRGB(S.Hue, S.Lum, S.Sat);
    } else {
        int rgb[] = {GetRValue(S.Current), GetGValue(S.Current), GetBValue(S.Current)};
        // A typed 300 counts as 255 in the colour, while the field itself goes on showing 300.
        rgb[Id - COLOR_RED] = std::clamp(v, 0, kRgbMax);
        S.Current = RGB(rgb[0], rgb[1], rgb[2]);
        ColorRGBToHLS(S.Current, S.Hue, S.Lum, S.Sat);
    }
    S.Mixed = true;
    // The other numbers follow; the one being typed keeps what the user typed.
    const int values[] = {S.Hue, S.Sat, S.Lum, GetRValue(S.Current), GetGValue(S.Current), GetBValue(S.Current)};
    for (int i = 0; i < 6; ++i)
        if (COLOR_HUE + i != Id) SetNumber(Dlg, COLOR_HUE + i, values[i]);
    S.Updating = false;
    InvalidateRect(Dlg, nullptr, TRUE);
}

// The picked custom swatch takes the colour, else the next custom one in turn.
void AddCustom(HWND Dlg, TColorState& S) {
    int slot = S.Selected >= 48 ? S.Selected - 48 : S.NextCustom;
    // The turn moves on only when its slot was used, and after slot 15 it starts again at 0.
    // Having nothing picked (-1) counts as below 48 as well.
    if (S.Selected < 48) S.NextCustom = (S.NextCustom + 1) % 16;
    // Goes straight into the caller's array, so an added colour stays there even when the dialog
    // is then cancelled.
    S.Record->lpCustColors[slot] = S.Current;
    InvalidateRect(Dlg, nullptr, TRUE);
}

void OpenFull(HWND Dlg, TColorState& S);

LRESULT ColorDialogProc(HWND Dlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
    TColorState* s = StateOf(Dlg);
    // The hook comes first, and a result other than 0 ends the message here. WM_NCDESTROY is kept
    // from it so that the property is removed in every case.
    if (s && (s->Record->Flags & CC_ENABLEHOOK) && s->Record->lpfnHook && Msg != WM_NCDESTROY &&
        s->Record->lpfnHook(Dlg, Msg, wParam, lParam))
        return 0;
    switch (Msg) {
        case WM_PAINT: Paint(Dlg); return 0;
        case WM_LBUTTONDOWN:
            if (s && MixAt(Dlg, *s, LParamToPoint(lParam))) {
                // With the capture the drag goes on outside the window; WM_MOUSEMOVE mixes only
                // while it is held.
                SetCapture(Dlg);
                return 0;
            }
            Select(Dlg, SwatchAt(LParamToPoint(lParam)));
            return 0;
        case WM_MOUSEMOVE:
            if (s && GetCapture() == Dlg) MixAt(Dlg, *s, LParamToPoint(lParam));
            return 0;
        case WM_LBUTTONUP:
            if (GetCapture() == Dlg) ReleaseCapture();
            return 0;
        case WM_LBUTTONDBLCLK:
            if (SwatchAt(LParamToPoint(lParam)) >= 0) {
                Select(Dlg, SwatchAt(LParamToPoint(lParam)));
                // Posted as the OK button's command, so a double click and Enter close the dialog
                // by the same path as the button.
                PostMessage(Dlg, WM_COMMAND, IDOK, 0);
            }
            return 0;
        // Asks the dialog's key handling to leave the arrow keys to WM_KEYDOWN below.
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case WM_KEYDOWN:
            if (s) {
                // With nothing picked the arrows count from swatch 0. Basic and custom swatches
                // form one grid of eight columns, so Down from 44 leads to 52, the same column in
                // the first custom row; steps past either end stop at 0 or 63.
                const int i = std::max(0, s->Selected);
                switch (wParam) {
                    case VK_LEFT: Select(Dlg, std::max(0, i - 1)); break;
                    case VK_RIGHT: Select(Dlg, std::min(63, i + 1)); break;
                    case VK_UP: Select(Dlg, std::max(0, i - 8)); break;
                    case VK_DOWN: Select(Dlg, std::min(63, i + 8)); break;
                    case VK_RETURN: PostMessage(Dlg, WM_COMMAND, IDOK, 0); break;
                    case VK_ESCAPE: PostMessage(Dlg, WM_COMMAND, IDCANCEL, 0); break;
                }
            }
            return 0;
        case WM_COMMAND:
            // Only the result is noted here; ChooseColorA destroys the window once RunModalDialog
            // has returned.
            if (s && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) s->Result = LOWORD(wParam);
            else if (s && LOWORD(wParam) == COLOR_MIX) OpenFull(Dlg, *s);
            else if (s && LOWORD(wParam) == COLOR_ADD) AddCustom(Dlg, *s);
            else if (s && LOWORD(wParam) >= COLOR_HUE && LOWORD(wParam) <= COLOR_BLUE && HIWORD(wParam) == EN_CHANGE)
                NumberTyped(Dlg, *s, LOWORD(wParam));
            else if (LOWORD(wParam) == pshHelp && s)
                SendDialogHelp(s->Record->hwndOwner, s->Record);
            return 0;
        case WM_CLOSE:
            // Not passed on to DefWindowProc, which would destroy the window while the modal loop
            // is still using it.
            if (s) s->Result = IDCANCEL;
            return 0;
        case WM_CTLCOLORBTN: return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        // Covers a window destroyed before ChooseColorA gets to it, which would otherwise keep a
        // pointer to that function's local state.
        case WM_NCDESTROY: RemoveProp(Dlg, kStateProp); break;
    }
    return DefWindowProc(Dlg, Msg, wParam, lParam);
}

// Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, and a double click could not choose
// a colour.
void RegisterColorDialogClass() { RegisterDialogClass(COLORDLG_CLASS, ColorDialogProc, CS_DBLCLKS); }

HWND Child(HWND Dlg, std::u16string_view Text, DWORD Style, int Id, TRect R) {
    return CreateDialogControl(Dlg, WC_BUTTON, Text, WS_TABSTOP | Style, Id, R);
}

// Widens the dialog by the full-open part and makes its numbers and button.
void OpenFull(HWND Dlg, TColorState& S) {
    // The part opens once and is not closed again while the dialog lives. Testing the flag here
    // covers CC_FULLOPEN given together with CC_PREVENTFULLOPEN.
    if (S.Full || (S.Record->Flags & CC_PREVENTFULLOPEN)) return;
    // Must be set before ShowNumbers below, which writes nothing while it is false.
    S.Full = true;
    const char16_t* labels[] = {u"色调(&E):", u"饱和度(&S):", u"亮度(&L):", u"红(&R):", u"绿(&G):", u"蓝(&U):"};
    for (int i = 0; i < 6; ++i) {
        // Two columns of three: i = 4 (green) stands in the second column, 92 pixels to the right,
        // and in the second row, 24 pixels down. The labels follow the identifiers' order.
        const int left = kCurrent.Right + 2 + (i / 3) * 92, top = kCurrent.Top + (i % 3) * 24;
        CreateDialogControl(Dlg, WC_STATIC, labels[i], SS_RIGHT, -1, Bounds(left, top + 3, 62, 16));
        CreateDialogControl(Dlg, WC_EDIT, u"", WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL, COLOR_HUE + i,
                            Bounds(left + 63, top, 28, 20), WS_EX_CLIENTEDGE);
    }
    Child(Dlg, u"添加到自定义颜色(&A)", BS_PUSHBUTTON, COLOR_ADD, Bounds(kMixLeft, kClientH - 32, 224, 24));
    if (HWND mix = GetDlgItem(Dlg, COLOR_MIX)) EnableWindow(mix, FALSE);
    PlaceDialog(Dlg, kFullW, kClientH);
    ShowNumbers(Dlg, S);
    InvalidateRect(Dlg, nullptr, TRUE);
}

}  // namespace

int ColorDialogSelection(HWND Dlg) {
    TColorState* s = StateOf(Dlg);
    return s ? s->Selected : -1;
}

COLORREF ColorDialogCurrent(HWND Dlg) {
    TColorState* s = StateOf(Dlg);
    // 0 is also black, so the result alone does not tell a closed dialog from a black colour.
    return s ? s->Current : 0;
}

TPoint ColorDialogSwatchPoint(HWND, int Index) {
    // An index out of range is taken to the nearest swatch, and the layout is fixed, so no window
    // is needed. Index 0 gives the middle of the cell from (8, 24) to (34, 46), which is (21, 35).
    const TRect r = SwatchRect(std::clamp(Index, 0, 63));
    return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

BOOL ChooseColorA(CHOOSECOLORA* Record) {
    if (!Record || Record->lStructSize != sizeof(CHOOSECOLORA) || !Record->lpCustColors) return FALSE;
    RegisterColorDialogClass();
    HWND dlg = CreateWindowEx(WS_EX_DLGMODALFRAME, COLORDLG_CLASS, u"颜色", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0,
                              100, 100, Record->hwndOwner, nullptr, nullptr, nullptr);
    if (!dlg) return FALSE;
    TColorState state;
    state.Record = Record;
    // The colour given starts picked when one of the swatches has it.
    if (Record->Flags & CC_RGBINIT) {
        // The first match wins, so a colour found among both the basic and the custom swatches
        // starts as the basic one. Without a match Selected stays -1 and only Current holds the
        // colour.
        for (int i = 0; i < 64 && state.Selected < 0; ++i)
            if (SwatchColor(state, i) == (Record->rgbResult & 0xFFFFFF)) state.Selected = i;
        state.Current = Record->rgbResult & 0xFFFFFF;
    } else if (state.Selected >= 0) {
        state.Current = SwatchColor(state, state.Selected);
    }
    // Needed before OpenFull, which shows these values in its fields at once.
    ColorRGBToHLS(state.Current, state.Hue, state.Lum, state.Sat);
    SetProp(dlg, kStateProp, &state);
    const int by = kClientH - 32;
    HWND mix = Child(dlg, u"规定自定义颜色(&D) >>", BS_PUSHBUTTON, COLOR_MIX, Bounds(kLeft, by - 32, kClientW - 2 * kLeft, 24));
    if (Record->Flags & CC_PREVENTFULLOPEN) EnableWindow(mix, FALSE);
    Child(dlg, u"确定", BS_DEFPUSHBUTTON | WS_GROUP, IDOK, Bounds(kLeft, by, 66, 24));
    Child(dlg, u"取消", BS_PUSHBUTTON, IDCANCEL, Bounds(kLeft + 72, by, 66, 24));
    if (Record->Flags & CC_SHOWHELP) Child(dlg, u"帮助", BS_PUSHBUTTON, pshHelp, Bounds(kLeft + 144, by, 58, 24));
    PlaceDialog(dlg, kClientW, kClientH);
    if (Record->Flags & CC_FULLOPEN) OpenFull(dlg, state);
    // Called directly, after the controls have been made and placed, so the hook can find and
    // change them.
    if ((Record->Flags & CC_ENABLEHOOK) && Record->lpfnHook)
        Record->lpfnHook(dlg, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(Record));
    RunModalDialog(dlg, Record->hwndOwner, dlg, state.Result);
    // The window may already be gone when the loop ends. Otherwise the property goes first, so
    // messages sent during destruction find no state and do not reach the hook.
    if (IsWindow(dlg)) {
        RemoveProp(dlg, kStateProp);
        DestroyWindow(dlg);
    }
    if (state.Result != IDOK) return FALSE;
    if (state.Mixed || state.Selected >= 0) {
        Record->rgbResult = state.Current;
        return TRUE;
    }
    // OK with nothing picked or mixed accepts the colour that was passed in, and rgbResult stays
    // untouched; without CC_RGBINIT there was none, so the answer is FALSE.
    return (Record->Flags & CC_RGBINIT) ? TRUE : FALSE;
}

}  // namespace tarvex
