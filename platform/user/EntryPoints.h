// Nine routines of the window system are reached through a table of entries, one each, that a
// caller may point at a routine of its own: a skin that paints over a window's scroll bars
// follows every move, show and scroll of that window this way. Every call of the public
// routine goes through its entry; the real routine stays reachable by its address. An entry
// changes in one atomic step, so a call from another thread meets either routine, whole.
#pragma once

#include "User.h"

namespace tarvex {

// A routine's code address, whatever its signature.
using TCodeAddress = void (*)();

template <class F>
TCodeAddress CodeAddress(F* Routine) {
    return reinterpret_cast<TCodeAddress>(Routine);
}

enum TUserEntry : int {
    ueGetScrollInfo, ueSetScrollInfo, ueSetScrollPos, ueSetWindowPos, ueFlatSB_GetScrollInfo,
    ueFlatSB_SetScrollInfo, ueFlatSB_SetScrollPos, ueFlatSB_GetScrollPos, ueShowWindow, ueEntryCount
};

// The entry that a code address belongs to, given as its public routine or as its real
// one; -1 for any other address.
int FindUserEntry(TCodeAddress Address);
// The real routine behind an entry (null for an index out of range).
TCodeAddress UserEntryRoutine(int Entry);
// The routine the entry leads to now.
TCodeAddress UserEntryTarget(int Entry);
// Points the entry at Desired when it still leads to Expected; false (and nothing changed)
// otherwise.
bool ExchangeUserEntry(int Entry, TCodeAddress Expected, TCodeAddress Desired);

}  // namespace tarvex
