// THookClass diverts every call of one of the window system's diverted routines to a
// replacement of the same signature, process-wide, through the routine's entry in the table of
// platform/user/EntryPoints.h. The replacement reaches the real routine through OldFunction;
// a caller that wants the calls made meanwhile to pass the replacement by lifts the diversion
// around its call (Restore, call, Change).
#pragma once

#include "../platform/user/EntryPoints.h"

namespace tarvex {

class THookClass {
public:
    // Trap true: the diversion can be lifted and reapplied at will (Restore/Change) and is on
    // when the constructor returns. Trap false: it is written once here and taken back once
    // by the destructor; Change and Restore do nothing in between. OldFunction names the
    // routine (its public or its real address); a routine without an entry is never diverted.
    THookClass(bool Trap, TCodeAddress OldFunction, TCodeAddress NewFunction);
    ~THookClass();
    THookClass(const THookClass&) = delete;
    THookClass& operator=(const THookClass&) = delete;

    // Writes the diversion; nothing when it is already on.
    void Change();
    // Takes it back; nothing when it is already off. A failed take-back leaves it on.
    void Restore();

    bool GetTrap() const { return Trap; }
    bool GetAlreadyHook() const { return AlreadyHook; }
    // The real routine, called by the replacement while the diversion is lifted.
    TCodeAddress OldFunction = nullptr;
    TCodeAddress NewFunction = nullptr;

private:
    bool Swap(TCodeAddress From, TCodeAddress To);

    bool Trap;
    int FEntry = -1;
    bool AlreadyHook = false;
    bool AllowChange = false;
};

}  // namespace tarvex
