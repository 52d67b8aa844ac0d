/*
 * Diverts a routine found by FindUserEntry to a replacement: the constructor resolves both
 * addresses and swaps the entry, the destructor swaps it back. AlreadyHook records whether the
 * swap took. Without Trap, Change and Restore act only while AllowChange is set.
 */
#include "RyxHook.h"

namespace tarvex {

THookClass::THookClass(bool Trap, TCodeAddress OldFunction, TCodeAddress NewFunction) : Trap(Trap) {
    FEntry = FindUserEntry(OldFunction);
    // Given as its public routine, the routine is diverted at its real one.
    this->OldFunction = FEntry >= 0 ? UserEntryRoutine(FEntry) : nullptr;
    const int replacement = FindUserEntry(NewFunction);
    this->NewFunction = replacement >= 0 ? UserEntryRoutine(replacement) : NewFunction;
    if (!Trap) AllowChange = true;
    Change();
    if (!Trap) AllowChange = false;
}

THookClass::~THookClass() {
    if (!Trap) AllowChange = true;
    Restore();
}

bool THookClass::Swap(TCodeAddress From, TCodeAddress To) {
    // An unknown routine leaves FEntry below 0, so nothing is exchanged.
    return FEntry >= 0 && From && To && ExchangeUserEntry(FEntry, From, To);
}

void THookClass::Change() {
    if (Trap) {
        if (!AlreadyHook) AlreadyHook = Swap(OldFunction, NewFunction);
    } else if (AllowChange && Swap(OldFunction, NewFunction)) {
        AlreadyHook = true;
    }
}

void THookClass::Restore() {
    if (Trap) {
        if (AlreadyHook) AlreadyHook = !Swap(NewFunction, OldFunction);
    } else if (AllowChange && Swap(NewFunction, OldFunction)) {
        AlreadyHook = false;
    }
}

}  // namespace tarvex
