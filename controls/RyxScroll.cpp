// The skin component, its window records and the nine diverted routines that keep the panels in
// step with the real bars.
#include "controls/RyxScroll.h"

#include <algorithm>

#include "columns/ModuleBitmaps.h"
#include "controls/RyxHook.h"
#include "platform/user/EntryPoints.h"
#include "platform/user/ScrollBar.h"
#include "platform/user/User.h"
#include "platform/user/WindowStyles.h"

namespace tarvex {

namespace {

ATOM ScrollAtom() {
    static const ATOM atom = GlobalAddAtom(u"{5282E558-D037-430C-B08A-F4CE9D009196}");
    return atom;
}

THookClass* Hooks[ueEntryCount] = {};
int AttachedCount = 0;   // windows attached by every skin together
int LiftDepth = 0;       // replacements running
void RemoveHooksWhenIdle();

// Lifts one diversion for the real call and puts it back, at Reapply or at the end of the
// scope, whatever the real routine throws.
class TLift {
public:
    explicit TLift(TUserEntry Entry) : FHook(Hooks[Entry]) {
        ++LiftDepth;
        if (FHook) FHook->Restore();
    }
    ~TLift() {
        Reapply();
        --LiftDepth;
        RemoveHooksWhenIdle();
    }
    TLift(const TLift&) = delete;
    TLift& operator=(const TLift&) = delete;
    void Reapply() {
        if (FHook && !FDone) FHook->Change();
        FDone = true;
    }
    // The real routine, typed as F.
    template <class F>
    F* Real(F*) const {
        return reinterpret_cast<F*>(FHook->OldFunction);
    }

private:
    THookClass* FHook;
    bool FDone = false;
};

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
    TRect r = GetScrollBarRect(D.Wnd, Bar);
    if (D.Internal && !r.IsEmpty()) {
        // Inside the list's one-pixel border.
        if (Bar == 1) {
            OffsetRect(&r, -1, 1);
            r.Bottom -= 2;
        } else {
            OffsetRect(&r, 1, -1);
            r.Right -= 2;
        }
    }
    TDrawScroll* panel = Bar == 0 ? D.HorzBar : D.VertBar;
    SetWindowPos(PanelHandle(panel), after, origin.X + r.Left, origin.Y + r.Top, std::max(0, r.Width()),
                 std::max(0, r.Height()), ShowFlag | SWP_NOACTIVATE);
}

// --- The diverted routines ---------------------------------------------------------------------

BOOL HookGetScrollInfo(HWND Wnd, int Bar, SCROLLINFO& Info) {
    TLift lift(ueGetScrollInfo);
    const BOOL r = lift.Real(&HookGetScrollInfo)(Wnd, Bar, Info);
    TWndScrollData* d = GetWndScrollData(Wnd);
    if (d && d->UseTrackPos && (Info.fMask & SIF_TRACKPOS)) Info.nTrackPos = Info.nPos = d->TrackPos;
    return r;
}

BOOL HookFlatSB_GetScrollInfo(HWND Wnd, int Bar, SCROLLINFO& Info) {
    TLift lift(ueFlatSB_GetScrollInfo);
    const BOOL r = lift.Real(&HookFlatSB_GetScrollInfo)(Wnd, Bar, Info);
    TWndScrollData* d = GetWndScrollData(Wnd);
    if (d && d->UseTrackPos && (Info.fMask & SIF_TRACKPOS)) Info.nTrackPos = Info.nPos = d->TrackPos;
    return r;
}

int HookFlatSB_GetScrollPos(HWND Wnd, int Bar) {
    TLift lift(ueFlatSB_GetScrollPos);
    const int r = lift.Real(&HookFlatSB_GetScrollPos)(Wnd, Bar);
    TWndScrollData* d = GetWndScrollData(Wnd);
    return d && d->UseTrackPos ? d->TrackPos : r;
}

template <TUserEntry Entry, class F, class... A>
auto SetAndRepaint(F* Self, HWND Wnd, A... Args) {
    const bool attached = GetWndScrollData(Wnd) != nullptr;
    TLift lift(Entry);
    const auto r = lift.Real(Self)(Wnd, Args...);
    lift.Reapply();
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
    TWndScrollData* d = GetWndScrollData(Wnd);
    TLift lift(ueShowWindow);
    const auto real = lift.Real(&HookShowWindow);
    const BOOL r = real(Wnd, CmdShow);
    if ((d = GetWndScrollData(Wnd))) {
        real(PanelHandle(d->VertBar), CmdShow);
        real(PanelHandle(d->HorzBar), CmdShow);
    }
    return r;
}

// A drop-down list that opens while the cursor is over an attached window gets the global
// skin, and goes with that window.
void SkinDropDown(HWND List) {
    if (GetClassName(List) != u"ComboLBox") return;
    TPoint p;
    GetCursorPos(p);
    TWndScrollData* owner = GetWndScrollData(WindowFromPoint(p));
    if (!owner || GetWndScrollData(List)) return;
    GlobalWScroll()->InternalInitWnd(List, wtNormal);
    owner->LinkWnd = List;
}

BOOL HookSetWindowPos(HWND Wnd, HWND InsertAfter, int X, int Y, int Cx, int Cy, UINT Flags) {
    const bool attached = GetWndScrollData(Wnd) != nullptr;
    TLift lift(ueSetWindowPos);
    const BOOL r = lift.Real(&HookSetWindowPos)(Wnd, InsertAfter, X, Y, Cx, Cy, Flags);
    if (TWndScrollData* d = GetWndScrollData(Wnd); d && attached && !d->Tracking) {
        const UINT show = (Flags & SWP_HIDEWINDOW) ? SWP_HIDEWINDOW : SWP_SHOWWINDOW;
        PlacePanel(*d, 1, show);
        PlacePanel(*d, 0, show);
    }
    lift.Reapply();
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

// Once the last window is detached and no replacement is running any more.
void RemoveHooksWhenIdle() {
    if (AttachedCount > 0 || LiftDepth > 0 || !Hooks[0]) return;
    for (THookClass*& h : Hooks) {
        delete h;
        h = nullptr;
    }
}

}  // namespace

TWndScrollData* GetWndScrollData(HWND Wnd) {
    return Wnd ? static_cast<TWndScrollData*>(GetProp(Wnd, ScrollAtom())) : nullptr;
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
        FWndList.erase(FWndList.begin() + std::ptrdiff_t(i));
        --AttachedCount;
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
    if (AttachedCount++ == 0) InstallHooks();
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
    --AttachedCount;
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
