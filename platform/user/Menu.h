// Pop-up menus: a list of items (text with "&" mnemonics, a shortcut text after a tab,
// separators, check and radio marks, disabled items, items opening a submenu) shown at a
// screen point by TrackPopupMenu, which runs the menu loop until an item is chosen or the
// menu is dismissed. The menu takes the keyboard (arrows, Home, End, Enter, Esc and
// mnemonics; Right opens a submenu, Left closes it) and the mouse (it holds the capture; a
// press outside it closes it and is eaten). Without a screen, the loop ends as soon as no
// input or other message can come any more. A menu bar runs its drop-downs through
// TrackMenuBarPopup, which hands the arrows at the ends and the mouse on the bar back to it.
#pragma once

#include <string_view>
#include <vector>

#include "UserTypes.h"

namespace tarvex {

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;   // the item's identifier is the submenu it opens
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
// Destroys the submenus of its MF_POPUP items too.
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
// The submenu the item at Pos opens; nil when it opens none.
HMENU GetSubMenu(HMENU Menu, int Pos);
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
// What a menu bar tells the drop-down it opens, and what it hears back.
struct TMenuBarLink {
    HWND Bar = nullptr;
    std::vector<TRect> Items;   // the bar's items on the screen
    int Current = -1;           // the item whose drop-down runs
    bool Keyboard = false;      // opened from the keyboard: its first item is hot at once
    int Next = -1;              // out: the bar item to open instead (arrows, mouse), -1 for none
    bool Escaped = false;       // out: closed by Esc, so the bar stays in keyboard mode
    bool Pointed = false;       // out: Next was pointed at with the mouse
};
// Runs Menu as the drop-down of a bar item: the identifier chosen, 0 for none (then Link
// says why). Left and Right at the top level and the mouse on another bar item end it with
// Link.Next; a press on the open item closes it.
UINT_PTR TrackMenuBarPopup(HMENU Menu, int X, int Y, HWND Owner, TMenuBarLink& Link);
// Closes the menu whose loop is running.
BOOL EndMenu();

}  // namespace tarvex
