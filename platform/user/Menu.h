// Pop-up menus: a list of items (text with "&" mnemonics, separators, check and radio
// marks, disabled items) shown at a screen point by TrackPopupMenu, which runs the menu
// loop until an item is chosen or the menu is dismissed. The menu takes the keyboard
// (arrows, Home, End, Enter, Esc and mnemonics) and the mouse (it holds the capture; a
// press outside it closes it and is eaten). Without a screen, the loop ends as soon as no
// input or other message can come any more.
#pragma once

#include <string_view>

#include "platform/user/UserTypes.h"

namespace tarvex {

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MFT_RADIOCHECK = 0x0200;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_DEFAULT = 0x1000;

constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// The class of the menu's window.
inline constexpr const char16_t* MENU_CLASS = u"#32768";

HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU Menu);
BOOL IsMenu(HMENU Menu);
BOOL AppendMenu(HMENU Menu, UINT Flags, UINT_PTR IdNewItem, std::u16string_view Text);
inline BOOL AppendMenuW(HMENU Menu, UINT Flags, UINT_PTR Id, std::u16string_view Text) {
    return AppendMenu(Menu, Flags, Id, Text);
}
BOOL DeleteMenu(HMENU Menu, UINT Item, UINT Flags);
int GetMenuItemCount(HMENU Menu);
// The item's identifier; (UINT)-1 for a position outside the menu.
UINT GetMenuItemID(HMENU Menu, int Pos);
// The MF_ flags of the item; (UINT)-1 when there is no such item.
UINT GetMenuState(HMENU Menu, UINT Item, UINT Flags);
WideString GetMenuString(HMENU Menu, UINT Item, UINT Flags);
// The previous check state (MF_CHECKED or 0); (DWORD)-1 when there is no such item.
DWORD CheckMenuItem(HMENU Menu, UINT Item, UINT Check);
// Checks Check with a radio mark and clears the other items First..Last.
BOOL CheckMenuRadioItem(HMENU Menu, UINT First, UINT Last, UINT Check, UINT Flags);
BOOL EnableMenuItem(HMENU Menu, UINT Item, UINT Enable);

// Shows the menu with its top-left (or the corner TPM_ says) at the screen point and runs
// the menu loop. The owner gets WM_ENTERMENULOOP and WM_EXITMENULOOP, and without
// TPM_RETURNCMD a posted WM_COMMAND with the chosen identifier. With TPM_RETURNCMD the
// answer is the chosen identifier, 0 when none; otherwise nonzero when an item was chosen.
BOOL TrackPopupMenu(HMENU Menu, UINT Flags, int X, int Y, int Reserved, HWND Owner, const TRect* Rect);
// Closes the menu whose loop is running.
BOOL EndMenu();

}  // namespace tarvex
