// The table of diverted entries and the public routines that call through it.
#include "EntryPoints.h"

#include <atomic>

#include "ScrollBar.h"
#include "WindowManager.h"

namespace tarvex {

namespace {

// Keeps one row per divertible routine and sends the public calls through it. A row holds the
// public address, the address of the real routine and an atomic target that starts out as the real
// one. A public call loads its row's target, casts it back to the routine's own type and passes
// the arguments on unchanged. FindUserEntry turns an address into a row number, and
// ExchangeUserEntry swaps that row's target for the calls that follow.
struct TEntry {
    TCodeAddress Public;
    TCodeAddress Real;
    std::atomic<TCodeAddress> Target;
};

TEntry* Table() {
    // Rows stand in the order of TUserEntry, because the enum is the index; a row out of place
    // would send a call to a routine of another signature. As a function's static, the table is
    // built on first use, even from another file's static initializer.
    static TEntry table[ueEntryCount] = {
        {CodeAddress(&GetScrollInfo), CodeAddress(&real::GetScrollInfo), {CodeAddress(&real::GetScrollInfo)}},
        {CodeAddress(&SetScrollInfo), CodeAddress(&real::SetScrollInfo), {CodeAddress(&real::SetScrollInfo)}},
        {CodeAddress(&SetScrollPos), CodeAddress(&real::SetScrollPos), {CodeAddress(&real::SetScrollPos)}},
        {CodeAddress(&SetWindowPos), CodeAddress(&real::SetWindowPos), {CodeAddress(&real::SetWindowPos)}},
        {CodeAddress(&FlatSB_GetScrollInfo), CodeAddress(&real::FlatSB_GetScrollInfo),
         {CodeAddress(&real::FlatSB_GetScrollInfo)}},
        {CodeAddress(&FlatSB_SetScrollInfo), CodeAddress(&real::FlatSB_SetScrollInfo),
         {CodeAddress(&real::FlatSB_SetScrollInfo)}},
        {CodeAddress(&FlatSB_SetScrollPos), CodeAddress(&real::FlatSB_SetScrollPos),
         {CodeAddress(&real::FlatSB_SetScrollPos)}},
        {CodeAddress(&FlatSB_GetScrollPos), CodeAddress(&real::FlatSB_GetScrollPos),
         {CodeAddress(&real::FlatSB_GetScrollPos)}},
        {CodeAddress(&ShowWindow), CodeAddress(&real::ShowWindow), {CodeAddress(&real::ShowWindow)}},
    };
    return table;
}

// The routine an entry leads to, as the type of its real routine.
template <class F>
F* Target(TUserEntry Entry, F*) {
    // The acquire load pairs with the release half of the exchange, so a thread that meets a new
    // target also sees what the installing thread wrote before it. The unnamed parameter only
    // serves to deduce F.
    return reinterpret_cast<F*>(Table()[Entry].Target.load(std::memory_order_acquire));
}

}  // namespace

int FindUserEntry(TCodeAddress Address) {
    if (!Address) return -1;
    // Targets are not searched, so the address of a replacement routine gives -1.
    for (int i = 0; i < ueEntryCount; ++i)
        if (Table()[i].Public == Address || Table()[i].Real == Address) return i;
    return -1;
}

TCodeAddress UserEntryRoutine(int Entry) {
    return Entry >= 0 && Entry < ueEntryCount ? Table()[Entry].Real : nullptr;
}

TCodeAddress UserEntryTarget(int Entry) {
    return Entry >= 0 && Entry < ueEntryCount ? Table()[Entry].Target.load(std::memory_order_acquire) : nullptr;
}

// Expected is a copy: after a failure the caller reads UserEntryTarget to learn the present
// target. A null Desired is refused because the public routine would call it.
bool ExchangeUserEntry(int Entry, TCodeAddress Expected, TCodeAddress Desired) {
    if (Entry < 0 || Entry >= ueEntryCount || !Desired) return false;
    return Table()[Entry].Target.compare_exchange_strong(Expected, Desired, std::memory_order_acq_rel);
}

BOOL GetScrollInfo(HWND Wnd, int Bar, SCROLLINFO& Info) {
    return Target(ueGetScrollInfo, &real::GetScrollInfo)(Wnd, Bar, Info);
}

int SetScrollInfo(HWND Wnd, int Bar, const SCROLLINFO& Info, BOOL Redraw) {
    return Target(ueSetScrollInfo, &real::SetScrollInfo)(Wnd, Bar, Info, Redraw);
}

int SetScrollPos(HWND Wnd, int Bar, int Pos, BOOL Redraw) {
    return Target(ueSetScrollPos, &real::SetScrollPos)(Wnd, Bar, Pos, Redraw);
}

BOOL SetWindowPos(HWND Wnd, HWND InsertAfter, int X, int Y, int Cx, int Cy, UINT Flags) {
    return Target(ueSetWindowPos, &real::SetWindowPos)(Wnd, InsertAfter, X, Y, Cx, Cy, Flags);
}

BOOL FlatSB_GetScrollInfo(HWND Wnd, int Bar, SCROLLINFO& Info) {
    return Target(ueFlatSB_GetScrollInfo, &real::FlatSB_GetScrollInfo)(Wnd, Bar, Info);
}

int FlatSB_SetScrollInfo(HWND Wnd, int Bar, const SCROLLINFO& Info, BOOL Redraw) {
    return Target(ueFlatSB_SetScrollInfo, &real::FlatSB_SetScrollInfo)(Wnd, Bar, Info, Redraw);
}

int FlatSB_SetScrollPos(HWND Wnd, int Bar, int Pos, BOOL Redraw) {
    return Target(ueFlatSB_SetScrollPos, &real::FlatSB_SetScrollPos)(Wnd, Bar, Pos, Redraw);
}

int FlatSB_GetScrollPos(HWND Wnd, int Bar) {
    return Target(ueFlatSB_GetScrollPos, &real::FlatSB_GetScrollPos)(Wnd, Bar);
}

BOOL ShowWindow(HWND Wnd, int CmdShow) { return Target(ueShowWindow, &real::ShowWindow)(Wnd, CmdShow); }

// The flat bars are plain bars here.
BOOL real::FlatSB_GetScrollInfo(HWND Wnd, int Bar, SCROLLINFO& Info) { return real::GetScrollInfo(Wnd, Bar, Info); }
// Goes to the real routine, not the public one, so a flat call does not also pass through the
// diversion of SetScrollInfo.
int real::FlatSB_SetScrollInfo(HWND Wnd, int Bar, const SCROLLINFO& Info, BOOL Redraw) {
    return real::SetScrollInfo(Wnd, Bar, Info, Redraw);
}
int real::FlatSB_SetScrollPos(HWND Wnd, int Bar, int Pos, BOOL Redraw) {
    return real::SetScrollPos(Wnd, Bar, Pos, Redraw);
}
int real::FlatSB_GetScrollPos(HWND Wnd, int Bar) { return GetScrollPos(Wnd, Bar); }

}  // namespace tarvex
