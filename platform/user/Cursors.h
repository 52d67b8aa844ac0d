// Mouse cursors: the system shapes by their classic identifiers, cursors a program makes or
// registers under a resource name, and the current cursor shown by the display.
#pragma once

#include <string_view>

#include "UserTypes.h"

namespace tarvex {

// LoadCursor(nullptr, IDC_x): the system cursors.
inline const WideChar* MAKEINTRESOURCE(WORD Id) {
    return reinterpret_cast<const WideChar*>(static_cast<uintptr_t>(Id));
}
constexpr WORD IDC_ARROW = 32512;
constexpr WORD IDC_IBEAM = 32513;
constexpr WORD IDC_WAIT = 32514;
constexpr WORD IDC_CROSS = 32515;
constexpr WORD IDC_UPARROW = 32516;
constexpr WORD IDC_SIZE = 32640;
constexpr WORD IDC_ICON = 32641;
constexpr WORD IDC_SIZENWSE = 32642;
constexpr WORD IDC_SIZENESW = 32643;
constexpr WORD IDC_SIZEWE = 32644;
constexpr WORD IDC_SIZENS = 32645;
constexpr WORD IDC_SIZEALL = 32646;
constexpr WORD IDC_NO = 32648;
constexpr WORD IDC_HAND = 32649;
constexpr WORD IDC_APPSTARTING = 32650;
constexpr WORD IDC_HELP = 32651;
// Shapes of the class library that have no system identifier (split bars, drag).
constexpr WORD IDC_HSPLIT = 32760;
constexpr WORD IDC_VSPLIT = 32761;
constexpr WORD IDC_DRAG = 32762;
constexpr WORD IDC_NODROP = 32763;
constexpr WORD IDC_MULTIDRAG = 32764;
constexpr WORD IDC_SQLWAIT = 32765;

HCURSOR LoadCursor(HINSTANCE Instance, WORD Id);
// A cursor registered under a resource name (see RegisterCursorResource); null if none.
HCURSOR LoadCursor(HINSTANCE Instance, std::u16string_view ResourceName);
inline HCURSOR LoadCursorW(HINSTANCE Instance, WORD Id) { return LoadCursor(Instance, Id); }

// A cursor with its own picture: Pixels are Width x Height ARGB values (0 alpha is
// transparent), the hot spot at (HotX, HotY). Shape is the system shape shown where
// pictures cannot be shown.
HCURSOR CreateCursorFromPixels(int HotX, int HotY, int Width, int Height, const uint32_t* Pixels,
                               WORD Shape = IDC_ARROW);
// The two-mask form: AND mask and XOR mask, 1 bit per pixel, rows padded to 16 bits.
HCURSOR CreateCursor(HINSTANCE Instance, int HotX, int HotY, int Width, int Height,
                     const void* AndMask, const void* XorMask);
BOOL DestroyCursor(HCURSOR Cursor);
// Makes LoadCursor(any module, Name) answer a copy of Cursor (the module's cursor resources).
void RegisterCursorResource(std::u16string_view Name, HCURSOR Cursor);

HCURSOR SetCursor(HCURSOR Cursor);
HCURSOR GetCursor();
int ShowCursor(BOOL Show);

struct TCursorInfo {
    WORD Shape = IDC_ARROW;      // the system shape, or the fallback of a picture cursor
    int HotX = 0, HotY = 0;
    int Width = 0, Height = 0;
    const uint32_t* Pixels = nullptr;   // ARGB, null for system shapes
};
// What a display needs to show a cursor; false for an invalid handle.
bool GetCursorInfo(HCURSOR Cursor, TCursorInfo& Info);

}  // namespace tarvex
