// The skin component, its window records and the nine diverted routines that keep the panels in
// step with the real bars.
#include "RyxScroll.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>

#include "RyxHook.h"
#include "../platform/rtl/Restore.h"
#include "../platform/user/EntryPoints.h"
#include "../platform/user/ListBoxWindow.h"
#include "../platform/user/ScrollBar.h"
#include "../platform/user/User.h"
#include "../platform/user/WindowStyles.h"
#include "../platform/vcl/ModuleBitmaps.h"

namespace tarvex {

namespace {

ATOM ScrollAtom() {
    static const ATOM atom = GlobalAddAtom(u"{5282E558-D037-430C-B08A-F4CE9D009196}");
    return atom;
}

THookClass* Hooks[ueEntryCount] = {};

// The handles of every attached window, one per record, of every skin together: the diverted
// routines pass any other window after one look-up here, without asking the window system.
// A diverted routine may be called on any thread, so the set is read and changed under a lock.
class TAttachedWnds {
public:
    bool Contains(HWND Wnd) {
        std::lock_guard lock(FLock);
        return FWnds.count(Wnd) != 0;
    }
    bool Empty() {
        std::lock_guard lock(FLock);
        return FWnds.empty();
    }
    void Add(HWND Wnd) {
        std::lock_guard lock(FLock);
        FWnds.insert(Wnd);
    }
    void Remove(HWND Wnd) {
        std::lock_guard lock(FLock);
        if (auto it = FWnds.find(Wnd); it != FWnds.end()) FWnds.erase(it);
    }

private:
    std::mutex FLock;
    std::unordered_multiset<HWND> FWnds;
};

TAttachedWnds& AttachedWnds() {
    static TAttachedWnds wnds;
    return wnds;
}

// The real routine behind an entry, typed as the replacement that stands for it. The
// replacements call it straight and leave every diversion on, so that a call made while the
// real routine runs (a window moving another one while it handles its own move) meets its
// replacement too.
template <class F>
F* Real(TUserEntry Entry, F*) {
    return reinterpret_cast<F*>(UserEntryRoutine(Entry));
}

void InvalidatePanels(HWND Wnd) {
    TWndScrollData* d = GetWndScrollData(Wnd);
    if (!d || d->Tracking) return;
    d->HorzBar->Invalidate();
    d->VertBar->Invalidate();
}

HWND PanelHandle(TDrawScroll* Panel) { return Panel->GetHandle(); }

bool IsPanelOf(const TWndScrollData& D, HWND Wnd) {
    return Wnd && ((D.HorzBar->HandleAllocated() && D.HorzBar->GetHandle() == Wnd) ||
                   (D.VertBar->HandleAllocated() && D.VertBar->GetHandle() == Wnd));
}

// The window just above the attached one, its own panels passed over.
HWND GetInsertAfterWnd(const TWndScrollData& D) {
    HWND prev = GetWindow(D.Wnd, GW_HWNDPREV);
    for (int i = 0; i < 2 && IsPanelOf(D, prev); ++i) prev = GetWindow(prev, GW_HWNDPREV);
    return prev;
}

void PlacePanel(TWndScrollData& D, int Bar, UINT ShowFlag) {
    const HWND after = D.Internal ? HWND_TOPMOST : GetInsertAfterWnd(D);
    TRect w;
    GetWindowRect(D.Wnd, w);
    TPoint origin{w.Left, w.Top};
    if (HWND parent = GetParent(D.Wnd); parent && (GetWindowLong(D.Wnd, GWL_STYLE) & WS_CHILD))
        ScreenToClient(parent, origin);
    // The bar's own rectangle, inside whatever border the window has (a list's one pixel).
    const TRect r = GetScrollBarRect(D.Wnd, Bar);
    TDrawScroll* panel = Bar == 0 ? D.HorzBar : D.VertBar;
    Real(ueSetWindowPos, &SetWindowPos)(PanelHandle(panel), after, origin.X + r.Left, origin.Y + r.Top, std::max(0, r.Width()),
                 std::max(0, r.Height()), ShowFlag | SWP_NOACTIVATE);
}

// --- The diverted routines ---------------------------------------------------------------------

BOOL HookGetScrollInfo(HWND Wnd, int Bar, SCROLLINFO& Info) {
    const BOOL r = Real(ueGetScrollInfo, &HookGetScrollInfo)(Wnd, Bar, Info);
    TWndScrollData* d = GetWndScrollData(Wnd);
    if (d && d->UseTrackPos && (Info.fMask & SIF_TRACKPOS)) Info.nTrackPos = Info.nPos = d->TrackPos;
    return r;
}

BOOL HookFlatSB_GetScrollInfo(HWND Wnd, int Bar, SCROLLINFO& Info) {
    const BOOL r = Real(ueFlatSB_GetScrollInfo, &HookFlatSB_GetScrollInfo)(Wnd, Bar, Info);
    TWndScrollData* d = GetWndScrollData(Wnd);
    if (d && d->UseTrackPos && (Info.fMask & SIF_TRACKPOS)) Info.nTrackPos = Info.nPos = d->TrackPos;
    return r;
}

int HookFlatSB_GetScrollPos(HWND Wnd, int Bar) {
    const int r = Real(ueFlatSB_GetScrollPos, &HookFlatSB_GetScrollPos)(Wnd, Bar);
    TWndScrollData* d = GetWndScrollData(Wnd);
    return d && d->UseTrackPos ? d->TrackPos : r;
}

template <TUserEntry Entry, class F, class... A>
auto SetAndRepaint(F* Self, HWND Wnd, A... Args) {
    const bool attached = GetWndScrollData(Wnd) != nullptr;
    const auto r = Real(Entry, Self)(Wnd, Args...);
    if (attached) InvalidatePanels(Wnd);
    return r;
}

int HookSetScrollInfo(HWND Wnd, int Bar, const SCROLLINFO& Info, BOOL Redraw) {
    return SetAndRepaint<ueSetScrollInfo>(&HookSetScrollInfo, Wnd, Bar, std::cref(Info), Redraw);
}

int HookSetScrollPos(HWND Wnd, int Bar, int Pos, BOOL Redraw) {
    return SetAndRepaint<ueSetScrollPos>(&HookSetScrollPos, Wnd, Bar, Pos, Redraw);
}

int HookFlatSB_SetScrollInfo(HWND Wnd, int Bar, const SCROLLINFO& Info, BOOL Redraw) {
    return SetAndRepaint<ueFlatSB_SetScrollInfo>(&HookFlatSB_SetScrollInfo, Wnd, Bar, std::cref(Info), Redraw);
}

int HookFlatSB_SetScrollPos(HWND Wnd, int Bar, int Pos, BOOL Redraw) {
    return SetAndRepaint<ueFlatSB_SetScrollPos>(&HookFlatSB_SetScrollPos, Wnd, Bar, Pos, Redraw);
}

BOOL HookShowWindow(HWND Wnd, int CmdShow) {
    const auto real = Real(ueShowWindow, &HookShowWindow);
    const BOOL r = real(Wnd, CmdShow);
    if (TWndScrollData* d = GetWndScrollData(Wnd)) {
        real(PanelHandle(d->VertBar), CmdShow);
        real(PanelHandle(d->HorzBar), CmdShow);
    }
    return r;
}

// True for a drop-down list of a combo box. The class is told by its atom, so that the moves
// of every other window cost no copy of a name; the name itself, spelled exactly, is read
// only for a list.
bool IsDropDownList(HWND Wnd) {
    // Asking for the class registers it when no list was made yet: its atom is known once.
    static const ATOM listAtom = [] {
        WNDCLASS wc;
        return GetClassInfo(nullptr, WC_COMBOLBOX, wc) ? GlobalFindAtom(WC_COMBOLBOX) : ATOM(0);
    }();
    return listAtom && GetClassAtom(Wnd) == listAtom && GetClassName(Wnd) == WC_COMBOLBOX;
}

// A drop-down list that opens while the cursor is over an attached window gets the global
// skin, and goes with that window.
void SkinDropDown(HWND List) {
    if (!IsDropDownList(List)) return;
    // Attaching moves the list's panels; a list is attached once, not again from inside.
    thread_local bool attaching = false;
    if (attaching) return;
    TPoint p;
    GetCursorPos(p);
    TWndScrollData* owner = GetWndScrollData(WindowFromPoint(p));
    if (!owner || GetWndScrollData(List)) return;
    const TFlagScope scope(attaching);
    GlobalWScroll()->InternalInitWnd(List, wtNormal);
    owner->LinkWnd = List;
}

BOOL HookSetWindowPos(HWND Wnd, HWND InsertAfter, int X, int Y, int Cx, int Cy, UINT Flags) {
    const bool attached = GetWndScrollData(Wnd) != nullptr;
    const BOOL r = Real(ueSetWindowPos, &HookSetWindowPos)(Wnd, InsertAfter, X, Y, Cx, Cy, Flags);
    if (TWndScrollData* d = GetWndScrollData(Wnd); d && attached && !d->Tracking) {
        const UINT show = (Flags & SWP_HIDEWINDOW) ? SWP_HIDEWINDOW : SWP_SHOWWINDOW;
        PlacePanel(*d, 1, show);
        PlacePanel(*d, 0, show);
    }
    if (!attached && IsWindow(Wnd)) SkinDropDown(Wnd);
    return r;
}

LRESULT ScrollWndProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    TWndScrollData* d = GetWndScrollData(Wnd);
    const WNDPROC old = d ? d->OldWndProc : nullptr;
    const LRESULT r = old ? CallWindowProc(old, Wnd, Msg, wParam, lParam) : DefWindowProc(Wnd, Msg, wParam, lParam);
    if (Msg == WM_SIZE) {
        PlaceScrollBar(1, Wnd);
        PlaceScrollBar(0, Wnd);
    }
    // The frame just painted the size box in the system's look; it keeps the skin's.
    if (Msg == WM_NCPAINT)
        if (TWndScrollData* now = GetWndScrollData(Wnd)) now->VertBar->PaintSizeBox();
    return r;
}

// The diversions exist while some window is attached: windows without a record pass through
// them untouched, and without any skinned window nothing is diverted at all.
void InstallHooks() {
    if (Hooks[0]) return;
    auto hook = [](TUserEntry E, TCodeAddress Real, TCodeAddress Replacement) {
        Hooks[E] = new THookClass(true, Real, Replacement);
    };
    hook(ueGetScrollInfo, CodeAddress(&GetScrollInfo), CodeAddress(&HookGetScrollInfo));
    hook(ueSetScrollInfo, CodeAddress(&SetScrollInfo), CodeAddress(&HookSetScrollInfo));
    hook(ueSetScrollPos, CodeAddress(&SetScrollPos), CodeAddress(&HookSetScrollPos));
    hook(ueSetWindowPos, CodeAddress(&SetWindowPos), CodeAddress(&HookSetWindowPos));
    hook(ueFlatSB_GetScrollInfo, CodeAddress(&FlatSB_GetScrollInfo), CodeAddress(&HookFlatSB_GetScrollInfo));
    hook(ueFlatSB_SetScrollInfo, CodeAddress(&FlatSB_SetScrollInfo), CodeAddress(&HookFlatSB_SetScrollInfo));
    hook(ueFlatSB_SetScrollPos, CodeAddress(&FlatSB_SetScrollPos), CodeAddress(&HookFlatSB_SetScrollPos));
    hook(ueFlatSB_GetScrollPos, CodeAddress(&FlatSB_GetScrollPos), CodeAddress(&HookFlatSB_GetScrollPos));
    hook(ueShowWindow, CodeAddress(&ShowWindow), CodeAddress(&HookShowWindow));
}

// Once the last window is detached. A replacement still running reaches its real routine
// through the table, not through its hook, and may outlive it.
void RemoveHooksWhenIdle() {
    if (!AttachedWnds().Empty() || !Hooks[0]) return;
    for (THookClass*& h : Hooks) {
        delete h;
        h = nullptr;
    }
}

}  // namespace

TWndScrollData* GetWndScrollData(HWND Wnd) {
    if (!Wnd || !AttachedWnds().Contains(Wnd)) return nullptr;
    return static_cast<TWndScrollData*>(GetProp(Wnd, ScrollAtom()));
}

TWScroll* GlobalWScroll() {
    static TWScroll* const global = new TWScroll(nullptr);
    return global;
}

void PlaceScrollBar(int Bar, HWND Wnd) {
    if (TWndScrollData* d = GetWndScrollData(Wnd)) PlacePanel(*d, Bar, SWP_SHOWWINDOW);
}

TWScroll::TWScroll(TComponent* AOwner) : TComponent(AOwner) {
    FBitmap16 = LoadModuleBitmap(u"scroll16");
    FBitmap18 = LoadModuleBitmap(u"scroll18");
    if (!FBitmap16) FBitmap16 = std::make_unique<TBitmap>();
    if (!FBitmap18) FBitmap18 = std::make_unique<TBitmap>();
    FBitmap16->OnChange = [this](TObject* Sender) { ScrollBitChange(Sender); };
    FBitmap18->OnChange = [this](TObject* Sender) { ScrollBitChange(Sender); };
}

TWScroll::~TWScroll() {
    DropGoneWindows();
    while (!FWndList.empty()) UnInitWnd(FWndList.back()->Wnd);
    RemoveHooksWhenIdle();
}

void TWScroll::DropGoneWindows() {
    for (size_t i = FWndList.size(); i-- > 0;) {
        TWndScrollData* d = FWndList[i].get();
        if (GetWndScrollData(d->Wnd) == d) continue;
        const HWND link = d->LinkWnd;
        delete d->HorzBar;
        delete d->VertBar;
        AttachedWnds().Remove(d->Wnd);
        FWndList.erase(FWndList.begin() + std::ptrdiff_t(i));
        if (link) GlobalWScroll()->UnInitWnd(link);
    }
}

TWndScrollData* TWScroll::Attach(HWND Wnd, TWndType WndType, bool Internal) {
    if (TWndScrollData* d = GetWndScrollData(Wnd)) return d;
    if (!IsWindow(Wnd)) return nullptr;
    DropGoneWindows();
    auto rec = std::make_unique<TWndScrollData>();
    rec->Owner = this;
    rec->Wnd = Wnd;
    rec->WndType = WndType;
    rec->Internal = Internal;
    rec->HorzBar = new TDrawScroll(this, Wnd, false);
    rec->VertBar = new TDrawScroll(this, Wnd, true);
    for (TDrawScroll* p : {rec->HorzBar, rec->VertBar}) p->SetBitmaps(FBitmap16.get(), FBitmap18.get());
    if (!Internal) {
        rec->OldWndProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(Wnd, GWLP_WNDPROC));
        SetWindowLongPtr(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ScrollWndProc));
    }
    TWndScrollData* d = rec.get();
    FWndList.push_back(std::move(rec));
    InstallHooks();
    AttachedWnds().Add(Wnd);
    SetProp(Wnd, ScrollAtom(), d);
    const HWND parent = (GetWindowLong(Wnd, GWL_STYLE) & WS_CHILD) ? GetParent(Wnd) : nullptr;
    d->HorzBar->SetParentWindow(parent);
    d->VertBar->SetParentWindow(parent);
    PlaceScrollBar(1, Wnd);
    PlaceScrollBar(0, Wnd);
    return d;
}

void TWScroll::InitWnd(HWND Wnd, TWndType WndType) { Attach(Wnd, WndType, false); }

TWndScrollData* TWScroll::InternalInitWnd(HWND Wnd, TWndType WndType) { return Attach(Wnd, WndType, true); }

void TWScroll::UnInitWnd(HWND Wnd) {
    TWndScrollData* d = GetWndScrollData(Wnd);
    if (!d) {
        // A linked list may have closed already: its record goes now.
        DropGoneWindows();
        RemoveHooksWhenIdle();
        return;
    }
    if (!d->Internal && d->OldWndProc) SetWindowLongPtr(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(d->OldWndProc));
    RemoveProp(Wnd, ScrollAtom());
    AttachedWnds().Remove(Wnd);
    TWScroll* owner = d->Owner;
    auto& list = owner->FWndList;
    auto it = std::find_if(list.begin(), list.end(), [d](const auto& R) { return R.get() == d; });
    std::unique_ptr<TWndScrollData> rec;
    if (it != list.end()) {
        rec = std::move(*it);
        list.erase(it);
    }
    delete d->HorzBar;
    delete d->VertBar;
    // Read before the record goes.
    const HWND link = d->LinkWnd;
    rec.reset();
    if (link) GlobalWScroll()->UnInitWnd(link);
    RemoveHooksWhenIdle();
}

void TWScroll::UpdateAll() {
    for (const auto& d : FWndList) {
        d->HorzBar->Invalidate();
        d->VertBar->Invalidate();
    }
}

void TWScroll::ScrollBitChange(TObject*) { UpdateAll(); }

}  // namespace tarvex
