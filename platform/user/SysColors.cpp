/*
 * Answers colour and metric queries from two process-wide stores. The colours are a table indexed
 * by COLOR_ number, read by GetSysColor and overwritten in place by SetSysColors. GetSystemMetrics
 * looks first for an override set through SetSystemMetricOverride, then works out screen sizes
 * from GetScreenMetrics and takes the rest from fixed values. Both stores are filled on first use,
 * so either can be called during the start-up of other code.
 */
#include "SysColors.h"

#include <atomic>

namespace tarvex {

namespace {

struct TSysColors {
    // A colour's place in the list is its index, so entries cannot be moved or dropped; the entry
    // for 25 keeps COLOR_HOTLIGHT and those after it in place.
    COLORREF Colors[kSysColorCount] = {
        RGB(192, 192, 192),  // COLOR_SCROLLBAR
        RGB(0, 128, 128),    // COLOR_BACKGROUND
        RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
        RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
        RGB(192, 192, 192),  // COLOR_MENU
        RGB(255, 255, 255),  // COLOR_WINDOW
        RGB(0, 0, 0),        // COLOR_WINDOWFRAME
        RGB(0, 0, 0),        // COLOR_MENUTEXT
        RGB(0, 0, 0),        // COLOR_WINDOWTEXT
        RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
        RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
        RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
        RGB(128, 128, 128),  // COLOR_APPWORKSPACE
        RGB(0, 0, 128),      // COLOR_HIGHLIGHT
        RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
        RGB(192, 192, 192),  // COLOR_BTNFACE
        RGB(128, 128, 128),  // COLOR_BTNSHADOW
        RGB(128, 128, 128),  // COLOR_GRAYTEXT
        RGB(0, 0, 0),        // COLOR_BTNTEXT
        RGB(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
        RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
        RGB(0, 0, 0),        // COLOR_3DDKSHADOW
        RGB(192, 192, 192),  // COLOR_3DLIGHT
        RGB(0, 0, 0),        // COLOR_INFOTEXT
        RGB(255, 255, 225),  // COLOR_INFOBK
        RGB(192, 192, 192),  // 25: unused, as on the original
        RGB(0, 0, 128),      // COLOR_HOTLIGHT
        RGB(16, 132, 208),   // COLOR_GRADIENTACTIVECAPTION
        RGB(181, 181, 181),  // COLOR_GRADIENTINACTIVECAPTION
        RGB(0, 0, 128),      // COLOR_MENUHILIGHT
        RGB(192, 192, 192),  // COLOR_MENUBAR
    };
};

TSysColors& Sys() {
    static TSysColors s;
    return s;
}

}  // namespace

COLORREF GetSysColor(int Index) {
    if (Index < 0 || Index >= kSysColorCount) return 0;
    return Sys().Colors[Index];
}

BOOL SetSysColors(int Count, const int* Elements, const COLORREF* Values) {
    // Bad arguments are refused before the first colour changes; a Count of 0 succeeds even with
    // null arrays.
    if (Count < 0 || (Count > 0 && (!Elements || !Values))) return 0;
    for (int i = 0; i < Count; ++i) {
        int e = Elements[i];
        if (e < 0 || e >= kSysColorCount) continue;
        // Only the three colour bytes are kept: 0x02FFFFFF is stored as 0x00FFFFFF.
        Sys().Colors[e] = Values[i] & 0xFFFFFF;
    }
    return 1;
}

namespace {

constexpr int kMetricCount = 100;

std::atomic<int>* MetricOverrides() {
    static std::atomic<int> values[kMetricCount];
    // Static storage starts at 0, which would count as an override of 0, so every slot is set to
    // -1 once before the array is first handed out.
    static const bool cleared = [] {
        for (auto& v : values) v.store(-1);
        return true;
    }();
    (void)cleared;
    return values;
}

}  // namespace

void SetSystemMetricOverride(int Index, int Value) {
    // A negative Value removes the override: -5 is stored as -1, and GetSystemMetrics then goes on
    // to its own value.
    if (Index >= 0 && Index < kMetricCount) MetricOverrides()[Index].store(Value < 0 ? -1 : Value);
}

int GetSystemMetrics(int Index) {
    if (Index >= 0 && Index < kMetricCount)
        if (const int v = MetricOverrides()[Index].load(); v >= 0) return v;
    int w = 0, h = 0, dpi = 96;
    GetScreenMetrics(&w, &h, &dpi);
    switch (Index) {
        case SM_CXSCREEN: case SM_CXVIRTUALSCREEN: case SM_CXMAXIMIZED: return w;
        case SM_CYSCREEN: case SM_CYVIRTUALSCREEN: case SM_CYMAXIMIZED: return h;
        case SM_CXFULLSCREEN: return w;
        // The caption height, 19 as for SM_CYCAPTION, is taken off: a screen of 768 answers 749.
        // An override of SM_CYCAPTION does not change this.
        case SM_CYFULLSCREEN: return h - 19;
        case SM_CXMAXTRACK: return w + 12;
        case SM_CYMAXTRACK: return h + 12;
        // The virtual screen is the one screen: origin 0, the size of SM_CXSCREEN and SM_CYSCREEN,
        // and SM_CMONITORS 1. These answers have to change together.
        case SM_XVIRTUALSCREEN: case SM_YVIRTUALSCREEN: return 0;
        case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL:
        case SM_CYVTHUMB: case SM_CXHTHUMB: return 17;
        case SM_CYCAPTION: return 19;
        case SM_CXBORDER: case SM_CYBORDER: return 1;
        case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
        case SM_CXFRAME: case SM_CYFRAME: return 4;
        case SM_CXEDGE: case SM_CYEDGE: return 2;
        case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
        case SM_CXSMICON: case SM_CYSMICON: return 16;
        case SM_CYMENU: return 19;
        case SM_CYKANJIWINDOW: case SM_DEBUG: case SM_SWAPBUTTON: case SM_MENUDROPALIGNMENT: return 0;
        case SM_MOUSEPRESENT: case SM_MOUSEWHEELPRESENT: case SM_DBCSENABLED: case SM_CMONITORS: return 1;
        case SM_CMOUSEBUTTONS: return 3;
        case SM_CXMIN: case SM_CXMINTRACK: return 112;
        case SM_CYMIN: case SM_CYMINTRACK: return 27;
        case SM_CXSIZE: case SM_CYSIZE: case SM_CXMENUSIZE: case SM_CYMENUSIZE: return 18;
        case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: case SM_CXDRAG: case SM_CYDRAG: return 4;
        case SM_CXICONSPACING: case SM_CYICONSPACING: return 75;
        case SM_CYSMCAPTION: return 15;
        case SM_CXSMSIZE: return 12;
        case SM_CYSMSIZE: return 15;
        case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
        case SM_CXFOCUSBORDER: case SM_CYFOCUSBORDER: return 1;
        // An unknown metric answers 0, the same as a metric whose value is 0.
        default: return 0;
    }
}

}  // namespace tarvex
