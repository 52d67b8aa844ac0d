// Windows and window classes: creation, destruction, long values, properties, text,
// relations, z-order, placement and visibility.
#include <algorithm>
#include <cstring>
#include <thread>

#include "../rtl/Strings.h"
#include "WindowManager.h"

namespace tarvex {
namespace wm {

// Keeps the table of windows and classes behind the HWND functions and carries a window from
// creation through placement to destruction. A handle is looked up in the shared state to get its
// TWnd, whose Parent, Children and Owner links form the tree and whose Rect and Client hold its
// geometry. Changes are announced by messages sent synchronously, and a handler may destroy the
// window, so code looks the handle up again after sending before it goes on. Sibling lists run
// from the topmost window to the lowest. A destroyed window leaves the table at once, but its
// record is freed only when no dispatch is running.
TWnd::~TWnd() {
    if (Update) cairo_region_destroy(Update);
}

TState& S() {
    static TState* State = new TState;   // lives for the process: windows may outlive statics
    return *State;
}

// Null for a null handle or one no longer in the table. Handles are not reused, so a stale one
// misses instead of finding a newer window. The pointer is borrowed: do not keep it across a
// message.
TWnd* Find(HWND Wnd) {
    if (!Wnd) return nullptr;
    auto& st = S();
    auto it = st.Windows.find(HandleToInt(Wnd));
    return it == st.Windows.end() ? nullptr : it->second;
}

// Follows Parent links and not Owner, so an owned popup is its own root. Null gives null.
TWnd* Root(TWnd* W) {
    while (W && W->Parent) W = W->Parent;
    return W;
}

// True only if the window and each of its parents have the visible style; the owner plays no part.
// A null window counts as visible.
bool IsVisibleChain(const TWnd* W) {
    for (; W; W = W->Parent)
        if (!W->Visible()) return false;
    return true;
}

// A window counts as its own descendant here. The focus and capture checks rely on that to cover
// the window itself as well as its children.
bool IsDescendant(const TWnd* Ancestor, const TWnd* W) {
    for (; W; W = W->Parent)
        if (W == Ancestor) return true;
    return false;
}

// A top-level Rect is in screen coordinates, a child's is relative to the client area of its
// parent, so this and ClientOrigin call each other up the tree. With a top-level window at (100,
// 50), its client area at (4, 24) and a child at (10, 20), the child starts at (104 + 10, 74 + 20)
// = (114, 94).
TPoint WindowOrigin(const TWnd* W) {
    if (!W->Parent) return {W->Rect.Left, W->Rect.Top};
    TPoint p = ClientOrigin(W->Parent);
    return {p.X + W->Rect.Left, p.Y + W->Rect.Top};
}

// Client is stored relative to the window's own top-left corner, so moving a window leaves it
// unchanged.
TPoint ClientOrigin(const TWnd* W) {
    TPoint p = WindowOrigin(W);
    return {p.X + W->Client.Left, p.Y + W->Client.Top};
}

// The same sum as WindowOrigin but without the root's screen position: the child at (114, 94) in
// the example there gives (14, 44). The root itself gives (0, 0).
TPoint OffsetInRoot(const TWnd* W) {
    if (!W->Parent) return {0, 0};
    TPoint p = OffsetInRoot(W->Parent);
    return {p.X + W->Parent->Client.Left + W->Rect.Left, p.Y + W->Parent->Client.Top + W->Rect.Top};
}

TRect WindowRectInRoot(const TWnd* W) {
    TPoint o = OffsetInRoot(W);
    return Bounds(o.X, o.Y, W->Rect.Width(), W->Rect.Height());
}

TRect ClientRectInRoot(const TWnd* W) {
    TPoint o = OffsetInRoot(W);
    return {o.X + W->Client.Left, o.Y + W->Client.Top, o.X + W->Client.Right, o.Y + W->Client.Bottom};
}

// Finds the deepest window under a screen point, given that W already contains it. A point on the
// frame of W, outside its client area, belongs to W. Children are tried from the top down and the
// first hit decides.
static TWnd* ChildAt(TWnd* W, TPoint ScreenPt, bool SkipDisabled) {
    TPoint co = ClientOrigin(W);
    TPoint cp{ScreenPt.X - co.X, ScreenPt.Y - co.Y};
    if (!TRect{0, 0, W->Client.Width(), W->Client.Height()}.Contains(cp)) return W;
    for (TWnd* c : W->Children) {
        if (!c->Visible() || !c->Rect.Contains(cp)) continue;
        // A disabled child gives the point to its parent; siblings lying below the child are not
        // tried.
        if (SkipDisabled && (c->Style & WS_DISABLED)) return W;
        return ChildAt(c, ScreenPt, SkipDisabled);
    }
    return W;
}

// Over is a window to try before the z-order. If it is gone, hidden, not top-level or not under
// the point, the search goes through the top-level windows from the top down. Skip excludes one
// top-level window from both steps.
TWnd* WindowFromScreenPoint(TPoint Pt, const TWnd* Skip, HWND Over) {
    auto at = [&](TWnd* T) { return T && T != Skip && !T->Parent && T->Visible() && !T->MessageOnly && T->Rect.Contains(Pt); };
    if (TWnd* o = Over ? Live(Over) : nullptr; at(o)) return ChildAt(o, Pt, true);
    for (TWnd* t : S().TopLevels)
        if (at(t)) return ChildAt(t, Pt, true);
    return nullptr;
}

LRESULT Send(TWnd* W, UINT Msg, WPARAM wParam, LPARAM lParam) {
    return SendMessage(W->Handle, Msg, wParam, lParam);
}

// Expects a name already in upper case. The classes are held by unique_ptr, so the returned
// pointer stays good when the vector grows, until the class is unregistered.
static TWndClass* FindRegistered(const WideString& Upper) {
    for (auto& c : S().Classes)
        if (c->UpperName == Upper) return c.get();
    return nullptr;
}

// The standard control classes register themselves the first time their name is asked for.
static TWndClass* FindClass(std::u16string_view Name) {
    WideString up = UpperCase(Name);
    if (TWndClass* c = FindRegistered(up)) return c;
    // The second search is needed because registering adds the class to the list without handing
    // back its record.
    if (!RegisterStandardClass(up)) return nullptr;
    return FindRegistered(up);
}

// Sends WM_NCCALCSIZE for the window's present rectangle and stores the client area.
static TRect CalcClient(TWnd* W, WINDOWPOS* Pos) {
    NCCALCSIZE_PARAMS p;
    // Rectangle 0 goes in as the window and comes back as the client area. All three are in the
    // coordinates of W->Rect, with the previous client area in the last one shifted to match.
    p.rgrc[0] = W->Rect;
    p.rgrc[1] = W->Rect;
    p.rgrc[2] = {W->Rect.Left + W->Client.Left, W->Rect.Top + W->Client.Top,
                 W->Rect.Left + W->Client.Right, W->Rect.Top + W->Client.Bottom};
    p.lppos = Pos;
    HWND h = W->Handle;
    SendMessage(h, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
    // The handler destroyed the window. The empty rectangle has no meaning then, and callers check
    // the handle before using it.
    if (!Live(h)) return {};
    TRect c = p.rgrc[0];
    // A frame thicker than the window would give a negative size. With left 4 and right 2, right
    // becomes 4 and the width 0.
    c.Right = std::max(c.Right, c.Left);
    c.Bottom = std::max(c.Bottom, c.Top);
    // Back to coordinates relative to the window's corner, the form in which Client is kept.
    return {c.Left - W->Rect.Left, c.Top - W->Rect.Top, c.Right - W->Rect.Left, c.Bottom - W->Rect.Top};
}

// With SendSize the work goes through SetWindowPos, which also repaints and sends the position
// messages. Without it the new client area is just stored.
void RecalcClient(TWnd* W, bool SendSize) {
    if (SendSize) {
        SetWindowPos(W->Handle, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    W->Client = CalcClient(W, nullptr);
}

// Picks the list by W->Parent, so it has to run before Parent is changed. Message-only windows are
// in neither list.
static void Unlink(TWnd* W) {
    auto& list = W->Parent ? W->Parent->Children : S().TopLevels;
    list.erase(std::remove(list.begin(), list.end(), W), list.end());
}

// Puts W in front of its siblings, but a top-level window without WS_EX_TOPMOST goes below the
// topmost ones: adding B to [T1, T2, A] gives [T1, T2, B, A].
static void InsertTop(TWnd* W) {
    auto& list = W->Parent ? W->Parent->Children : S().TopLevels;
    auto it = list.begin();
    if (!W->Parent && !(W->ExStyle & WS_EX_TOPMOST))
        while (it != list.end() && ((*it)->ExStyle & WS_EX_TOPMOST)) ++it;
    list.insert(it, W);
}

static void PlaceInZOrder(TWnd* W, HWND After) {
    auto& list = W->Parent ? W->Parent->Children : S().TopLevels;
    // The style has to change before InsertTop, which reads it to choose the place. For a child
    // window both special values simply mean the top.
    if (After == HWND_TOPMOST && !W->Parent) W->ExStyle |= WS_EX_TOPMOST;
    if (After == HWND_NOTOPMOST && !W->Parent) W->ExStyle &= ~WS_EX_TOPMOST;
    // W leaves the list before the search for After, so no position goes stale. If After is W
    // itself it is then not found, and W goes to the top.
    Unlink(W);
    if (After == HWND_TOP || After == HWND_TOPMOST || After == HWND_NOTOPMOST) {
        InsertTop(W);
    } else if (After == HWND_BOTTOM) {
        list.push_back(W);
    } else {
        TWnd* a = Find(After);
        auto it = a ? std::find(list.begin(), list.end(), a) : list.end();
        // An After that is unknown or not a sibling puts W on top; otherwise W goes directly below
        // it.
        if (it == list.end()) InsertTop(W);
        else list.insert(it + 1, W);
    }
}

}  // namespace wm

using namespace wm;

// --- Classes --------------------------------------------------------------------------------

ATOM RegisterClass(const WNDCLASS& WndClass) {
    if (!WndClass.lpszClassName || !WndClass.lpfnWndProc) return 0;
    std::u16string_view name(WndClass.lpszClassName);
    // The lookup brings in a standard control class of that name if there is one, so a program
    // cannot take such a name. A duplicate in any letter case is refused too.
    if (name.empty() || FindClass(name)) return 0;
    auto c = std::make_unique<TWndClass>();
    c->Name = WideString(name);
    c->UpperName = UpperCase(name);
    c->Style = WndClass.style;
    c->Proc = WndClass.lpfnWndProc;
    c->ClsExtra = std::max(0, WndClass.cbClsExtra);
    // The extra bytes are allocated for each window, so a negative size becomes 0 and a large one
    // is cut to 4096.
    c->WndExtra = std::clamp(WndClass.cbWndExtra, 0, 4096);
    c->Instance = WndClass.hInstance;
    c->Cursor = WndClass.hCursor;
    c->Background = WndClass.hbrBackground;
    c->Atom = GlobalAddAtom(c->Name);
    // Copied now because c is empty after the move below.
    ATOM a = c->Atom;
    S().Classes.push_back(std::move(c));
    return a;
}

BOOL UnregisterClass(std::u16string_view ClassName, HINSTANCE) {
    TWndClass* c = FindClass(ClassName);
    if (!c) return FALSE;
    // Windows hold a plain pointer to their class, so the record has to stay while one of them is
    // in the table.
    for (auto& [h, w] : S().Windows)
        if (w->Class == c) return FALSE;
    auto& v = S().Classes;
    v.erase(std::remove_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; }), v.end());
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, std::u16string_view ClassName, WNDCLASS& Out) {
    TWndClass* c = FindClass(ClassName);
    if (!c) return FALSE;
    Out = WNDCLASS{};
    Out.style = c->Style;
    Out.lpfnWndProc = c->Proc;
    Out.cbClsExtra = c->ClsExtra;
    Out.cbWndExtra = c->WndExtra;
    Out.hInstance = c->Instance;
    Out.hCursor = c->Cursor;
    Out.hbrBackground = c->Background;
    // Points into the class record, so it is good only until the class is unregistered.
    Out.lpszClassName = c->Name.c_str();
    return TRUE;
}

WideString GetClassName(HWND Wnd) {
    TWnd* w = Find(Wnd);
    return w && w->Class ? w->Class->Name : WideString();
}

ATOM GetClassAtom(HWND Wnd) {
    TWnd* w = Find(Wnd);
    return w && w->Class ? w->Class->Atom : 0;
}

UINT GetClassStyle(HWND Wnd) {
    TWnd* w = Find(Wnd);
    return w && w->Class ? w->Class->Style : 0;
}

// --- Creation and destruction ------------------------------------------------------------------

HWND CreateWindowEx(DWORD ExStyle, std::u16string_view ClassName, std::u16string_view WindowName,
                    DWORD Style, int X, int Y, int Width, int Height, HWND Parent, HMENU Menu,
                    HINSTANCE Instance, void* Param) {
    auto& st = S();
    TWndClass* cls = FindClass(ClassName);
    if (!cls) return nullptr;
    bool messageOnly = Parent == HWND_MESSAGE;
    // HWND_MESSAGE is a marker and not a window, so it must not be looked up.
    TWnd* parent = messageOnly ? nullptr : Live(Parent);
    // A child needs a live parent, so WS_CHILD together with HWND_MESSAGE fails as well. The next
    // check refuses a stale parent handle instead of making a window without an owner.
    if ((Style & WS_CHILD) && !parent) return nullptr;
    if (Parent && !messageOnly && !parent) return nullptr;

    auto owned = std::make_unique<TWnd>();
    TWnd* w = owned.release();   // owned by the window table until destroyed
    w->Handle = HandleFromInt<HWND>(st.NextHandle);
    // The counter only moves forward, so an old handle cannot come to mean a new window.
    st.NextHandle += 4;
    st.Windows[HandleToInt(w->Handle)] = w;
    w->Class = cls;
    w->Proc = cls->Proc;
    // WS_VISIBLE is held back until the end, where ShowWindow sets it and sends what belongs to
    // showing. The handlers still see it in the style of the CREATESTRUCT.
    w->Style = Style & ~WS_VISIBLE;
    w->ExStyle = ExStyle;
    w->Instance = Instance;
    w->MessageOnly = messageOnly;
    w->Extra.assign(static_cast<size_t>(cls->WndExtra), 0);
    // For a child the Menu argument carries the control's id. For other windows Parent means the
    // owner, and that is raised to its top-level window: a popup made with a button as Parent
    // belongs to the form holding the button.
    if (Style & WS_CHILD) {
        w->Parent = parent;
        w->Id = HandleToInt(Menu);
    } else {
        w->Owner = parent ? Root(parent) : nullptr;
        if (!(Style & WS_POPUP)) w->Style |= WS_CLIPSIBLINGS;
    }
    // A default X replaces Y too, even if the caller gave one; Width does the same to Height.
    if (X == CW_USEDEFAULT) { X = 100; Y = 100; }
    if (Width == CW_USEDEFAULT) { Width = 640; Height = 480; }
    w->Rect = Bounds(X, Y, std::max(0, Width), std::max(0, Height));
    // Provisional, with no frame, so that a handler asking during WM_NCCREATE gets a usable size.
    w->Client = {0, 0, w->Rect.Width(), w->Rect.Height()};
    if (!messageOnly) InsertTop(w);

    // The views need not end in a zero, so the record points at copies that do. They last only
    // until this function returns; a handler that needs the text later must copy it.
    WideString name(WindowName), clsName(cls->Name);
    CREATESTRUCT cs;
    cs.lpCreateParams = Param;
    cs.hInstance = Instance;
    cs.hMenu = Menu;
    cs.hwndParent = Parent;
    cs.x = w->Rect.Left;
    cs.y = w->Rect.Top;
    cs.cx = w->Rect.Width();
    cs.cy = w->Rect.Height();
    cs.style = static_cast<LONG>(Style);
    cs.lpszName = name.c_str();
    cs.lpszClass = clsName.c_str();
    cs.dwExStyle = ExStyle;

    HWND h = w->Handle;
    // Zero from WM_NCCREATE, or -1 from WM_CREATE below, cancels the creation, and the half-made
    // window goes through the normal destruction.
    if (!SendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(h);
        return nullptr;
    }
    if (!(w = Live(h))) return nullptr;
    // Done before WM_CREATE so that its handler can lay out children within the real client area.
    w->Client = CalcClient(w, nullptr);
    if (!(w = Live(h))) return nullptr;
    if (SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    if (!(w = Live(h))) return nullptr;
    SendMessage(h, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(static_cast<WORD>(w->Client.Width()), static_cast<WORD>(w->Client.Height())));
    if (!(w = Live(h))) return nullptr;
    // WM_MOVE reports the corner of the client area and not of the window: a window at (100, 50)
    // with its client area at (4, 24) sends (104, 74).
    SendMessage(h, WM_MOVE, 0,
                MAKELPARAM(static_cast<WORD>(w->Rect.Left + w->Client.Left),
                           static_cast<WORD>(w->Rect.Top + w->Client.Top)));
    if (!(w = Live(h))) return nullptr;
    if (w->Parent && !(w->ExStyle & WS_EX_NOPARENTNOTIFY))
        SendMessage(w->Parent->Handle, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<WORD>(w->Id)),
                    reinterpret_cast<LPARAM>(h));
    if (!(w = Live(h))) return nullptr;
    // The display learns of a top-level window before ShowWindow reports it visible. Children and
    // message-only windows are not announced.
    if (!w->Parent && !w->MessageOnly) GetDisplay().WindowCreated(h);
    if (Style & WS_VISIBLE) ShowWindow(h, SW_SHOW);
    // Showing sends messages too, so the window may be gone by now.
    return Live(h) ? h : nullptr;
}

BOOL DestroyWindow(HWND Wnd) {
    auto& st = S();
    TWnd* w = Live(Wnd);
    if (!w) return FALSE;
    // A second call from inside, say from a WM_DESTROY handler, reports success and leaves the
    // work to the call already running.
    if (w->Destroying) return TRUE;
    w->Destroying = true;

    // Handles are collected first because each nested DestroyWindow changes TopLevels.
    std::vector<HWND> owned;
    for (TWnd* t : st.TopLevels)
        if (t->Owner == w) owned.push_back(t->Handle);
    for (HWND o : owned) DestroyWindow(o);

    if (w->Visible()) {
        // Activation is passed on while the window is still in the z-order and marked visible.
        if (!w->Parent && st.Active == Wnd) ActivateAfterHide(w);
        if (!(w = Live(Wnd))) return TRUE;
        w->Style &= ~WS_VISIBLE;
        if (w->Parent && IsVisibleChain(w->Parent)) InvalidateParentArea(w, w->Rect);
        if (!w->Parent && !w->MessageOnly) GetDisplay().WindowVisibilityChanged(Wnd, false);
    }
    // No notice goes to a parent that is itself being destroyed.
    if (w->Parent && !(w->ExStyle & WS_EX_NOPARENTNOTIFY) && !w->Parent->Destroying)
        SendMessage(w->Parent->Handle, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, static_cast<WORD>(w->Id)),
                    reinterpret_cast<LPARAM>(Wnd));
    // Repeated after the children are gone and again after WM_NCDESTROY, since the program's
    // handlers run in between.
    WindowGoingAway(w);
    SendMessage(Wnd, WM_DESTROY, 0, 0);

    std::vector<HWND> kids;
    // The children are listed after WM_DESTROY, so those its handler added are destroyed as well
    // and those it removed are left alone.
    if ((w = Find(Wnd)))
        for (TWnd* c : w->Children) kids.push_back(c->Handle);
    for (HWND k : kids) DestroyWindow(k);

    if (!(w = Find(Wnd))) return TRUE;
    WindowGoingAway(w);
    KillWindowTimers(Wnd);
    SendMessage(Wnd, WM_NCDESTROY, 0, 0);
    if (!(w = Find(Wnd))) return TRUE;
    WindowGoingAway(w);
    DropWindowInput(Wnd);
    // A window that gained this owner while the handlers ran would otherwise keep a pointer to a
    // freed record.
    for (TWnd* t : st.TopLevels)
        if (t->Owner == w) t->Owner = nullptr;
    if (!w->MessageOnly) Unlink(w);
    w->Dead = true;
    st.Windows.erase(HandleToInt(Wnd));
    if (!w->Parent && !w->MessageOnly) GetDisplay().WindowDestroyed(Wnd);
    // Functions further up the call stack may still hold this TWnd, so the record waits here. It
    // is freed at once only when no message is being dispatched.
    st.Graveyard.emplace_back(w);
    if (st.DispatchDepth == 0) st.Graveyard.clear();
    return TRUE;
}

BOOL IsWindow(HWND Wnd) { return Live(Wnd) != nullptr; }

namespace {
LRESULT MessageWindowProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(Wnd, Msg, wParam, lParam);
}
}  // namespace

HWND AllocateHWnd(WNDPROC Proc) {
    static const WideChar* kClass = u"TPUtilWindow";
    if (!FindClass(kClass)) {
        WNDCLASS wc;
        wc.lpfnWndProc = MessageWindowProc;
        wc.lpszClassName = kClass;
        RegisterClass(wc);
    }
    HWND h = CreateWindowEx(WS_EX_TOOLWINDOW, kClass, u"", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE,
                            nullptr, nullptr, nullptr);
    // Proc is set after creation, so it does not see WM_NCCREATE, WM_CREATE or the first size and
    // move messages.
    if (h && Proc) SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc));
    return h;
}

void DeallocateHWnd(HWND Wnd) { DestroyWindow(Wnd); }

HWND FindWindowEx(HWND Parent, HWND ChildAfter, const WideChar* ClassName, const WideChar* WindowName) {
    const bool messageOnly = Parent == HWND_MESSAGE;
    TWnd* parent = messageOnly ? nullptr : Live(Parent);
    if (Parent && !messageOnly && !parent) return nullptr;
    TWndClass* cls = ClassName ? FindClass(ClassName) : nullptr;
    // A class name that is not registered cannot match any window.
    if (ClassName && !cls) return nullptr;
    auto matches = [&](TWnd* w) {
        // The text must match exactly, letter case included. It is the stored text, read without
        // sending WM_GETTEXT.
        return !w->Dead && (!cls || w->Class == cls) && (!WindowName || w->Text == WindowName);
    };
    std::vector<TWnd*> list;
    if (parent) {
        list = parent->Children;
    } else if (messageOnly) {
        // Message-only windows have no z-order: in the order they were made.
        for (auto& [key, w] : S().Windows)
            if (w->MessageOnly) list.push_back(w);
        // The window table gives no order to rely on, but handles grow with each creation.
        std::sort(list.begin(), list.end(),
                  [](TWnd* a, TWnd* b) { return HandleToInt(a->Handle) < HandleToInt(b->Handle); });
    } else {
        list = S().TopLevels;
    }
    // A ChildAfter that is not in this list means the search never starts, and the answer is null.
    bool started = ChildAfter == nullptr;
    for (TWnd* w : list) {
        if (!started) {
            started = w->Handle == ChildAfter;
            continue;
        }
        if (matches(w)) return w->Handle;
    }
    return nullptr;
}

// --- Long values ------------------------------------------------------------------------------

LONG_PTR GetWindowLongPtr(HWND Wnd, int Index) {
    TWnd* w = Find(Wnd);
    if (!w) return 0;
    switch (Index) {
        case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->Proc);
        case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->Instance);
        case GWLP_HWNDPARENT:
            // The parent for a child window, otherwise the owner, whatever the style. GetParent is
            // stricter and wants WS_POPUP before it answers the owner.
            return reinterpret_cast<LONG_PTR>(w->Parent ? w->Parent->Handle : w->Owner ? w->Owner->Handle : nullptr);
        case GWLP_ID: return static_cast<LONG_PTR>(w->Id);
        // Goes through the signed 32-bit type, so a style with the top bit set (WS_POPUP) comes
        // out negative, as a 32-bit LONG would. Mask it instead of comparing whole values.
        case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->Style));
        case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->ExStyle));
        case GWLP_USERDATA: return w->UserData;
        default:
            // The whole value must fit in the extra bytes: with 12 of them and an 8-byte LONG_PTR,
            // index 4 works and 5 gives 0. The index need not be aligned, hence memcpy.
            if (Index >= 0 && static_cast<size_t>(Index) + sizeof(LONG_PTR) <= w->Extra.size()) {
                LONG_PTR v;
                std::memcpy(&v, w->Extra.data() + Index, sizeof v);
                return v;
            }
            return 0;
    }
}

LONG_PTR SetWindowLongPtr(HWND Wnd, int Index, LONG_PTR Value) {
    TWnd* w = Live(Wnd);
    if (!w) return 0;
    // Read before the change, because the previous value is the answer in all cases.
    LONG_PTR old = GetWindowLongPtr(Wnd, Index);
    switch (Index) {
        case GWLP_WNDPROC:
            // A null procedure is ignored, so the window keeps one that can be called.
            if (Value) w->Proc = reinterpret_cast<WNDPROC>(Value);
            break;
        case GWLP_HINSTANCE: w->Instance = reinterpret_cast<HINSTANCE>(Value); break;
        case GWLP_HWNDPARENT:
            // Only the owner can be set here; a window with a parent is left as it is, and moving
            // it takes SetParent. A null or dead handle clears the owner.
            if (!w->Parent) {
                TWnd* o = Live(reinterpret_cast<HWND>(Value));
                w->Owner = o && o != w ? Root(o) : nullptr;
            }
            break;
        case GWLP_ID: w->Id = static_cast<UINT_PTR>(Value); break;
        case GWL_STYLE:
        case GWL_EXSTYLE: {
            STYLESTRUCT ss;
            ss.styleOld = static_cast<DWORD>(old);
            ss.styleNew = static_cast<DWORD>(Value);
            WPARAM which = static_cast<WPARAM>(static_cast<UINT>(Index));
            // The handler may alter styleNew, and what it leaves there is stored. The client area
            // is not recalculated here; a frame change needs SetWindowPos with SWP_FRAMECHANGED.
            SendMessage(Wnd, WM_STYLECHANGING, which, reinterpret_cast<LPARAM>(&ss));
            if (!(w = Live(Wnd))) return old;
            if (Index == GWL_STYLE) w->Style = ss.styleNew;
            else w->ExStyle = ss.styleNew;
            SendMessage(Wnd, WM_STYLECHANGED, which, reinterpret_cast<LPARAM>(&ss));
            break;
        }
        case GWLP_USERDATA: w->UserData = Value; break;
        default:
            if (Index >= 0 && static_cast<size_t>(Index) + sizeof(LONG_PTR) <= w->Extra.size())
                std::memcpy(w->Extra.data() + Index, &Value, sizeof Value);
            break;
    }
    return old;
}

LRESULT CallWindowProc(WNDPROC Proc, HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (!Proc) return 0;
    return Proc(Wnd, Msg, wParam, lParam);
}

void SetWindowObject(HWND Wnd, void* Object) {
    if (TWnd* w = Find(Wnd)) w->Object = Object;
}

void* GetWindowObject(HWND Wnd) {
    TWnd* w = Find(Wnd);
    return w ? w->Object : nullptr;
}

// --- Text --------------------------------------------------------------------------------------

BOOL SetWindowText(HWND Wnd, std::u16string_view Text) {
    if (!Live(Wnd)) return FALSE;
    // The message carries a zero-terminated string, which a view does not promise.
    WideString t(Text);
    return SendMessage(Wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str())) != 0;
}

BOOL SetWindowTextA(HWND Wnd, std::string_view AnsiText) {
    return SetWindowText(Wnd, AnsiToWide(AnsiText));
}

WideString GetWindowText(HWND Wnd) {
    if (!Live(Wnd)) return {};
    // Text is asked for by message, so a window procedure that keeps its own text answers with
    // that. A length of 5 gives a buffer of 6, with room for the final zero.
    LRESULT n = SendMessage(Wnd, WM_GETTEXTLENGTH, 0, 0);
    if (n <= 0) return {};
    std::vector<WideChar> buf(static_cast<size_t>(n) + 1, 0);
    LRESULT got = SendMessage(Wnd, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()));
    // The count comes from a handler, so it is held within the buffer before it is used.
    got = std::clamp<LRESULT>(got, 0, n);
    return WideString(buf.data(), static_cast<size_t>(got));
}

int GetWindowTextLength(HWND Wnd) {
    if (!Live(Wnd)) return 0;
    return static_cast<int>(SendMessage(Wnd, WM_GETTEXTLENGTH, 0, 0));
}

// --- Relations ------------------------------------------------------------------------------------

HWND GetParent(HWND Wnd) {
    TWnd* w = Live(Wnd);
    if (!w) return nullptr;
    if (w->Parent) return w->Parent->Handle;
    if ((w->Style & WS_POPUP) && w->Owner) return w->Owner->Handle;
    return nullptr;
}

HWND SetParent(HWND Wnd, HWND NewParent) {
    TWnd* w = Live(Wnd);
    if (!w) return nullptr;
    TWnd* np = NewParent ? Live(NewParent) : nullptr;
    if (NewParent && !np) return nullptr;
    // Making a window the child of itself or of its own descendant would close a loop, and the
    // walks up the Parent links would not end.
    if (np && IsDescendant(w, np)) return nullptr;
    HWND old = w->Parent ? w->Parent->Handle : nullptr;
    bool visible = w->Visible();
    // The old parent's area, the old list and the screen position all depend on Parent, so they
    // are dealt with before it changes.
    if (visible && w->Parent && IsVisibleChain(w->Parent)) InvalidateParentArea(w, w->Rect);
    if (!w->MessageOnly) Unlink(w);
    TPoint screen = WindowOrigin(w);
    bool wasTop = w->Parent == nullptr;
    w->Parent = np;
    if (np) {
        w->Style = (w->Style & ~WS_POPUP) | WS_CHILD;
        TPoint co = ClientOrigin(np);
        // The window keeps its place on the screen: from (300, 200) into a parent whose client
        // area starts at (100, 50), it lands at (200, 150).
        w->Rect = Bounds(screen.X - co.X, screen.Y - co.Y, w->Rect.Width(), w->Rect.Height());
        w->Owner = nullptr;
        // A child has no window of its own on the display, so one is dropped here and announced in
        // the other branch.
        if (wasTop) GetDisplay().WindowDestroyed(Wnd);
    } else {
        w->Style = (w->Style & ~WS_CHILD) | WS_POPUP;
        w->Rect = Bounds(screen.X, screen.Y, w->Rect.Width(), w->Rect.Height());
        if (!wasTop) GetDisplay().WindowCreated(Wnd);
    }
    w->MessageOnly = false;
    InsertTop(w);
    if (S().Focus && Root(Find(S().Focus)) != Root(Find(S().Active ? S().Active : nullptr))) {
        // Focus stays where it was; activation follows the next click or SetFocus.
    }
    if (visible) InvalidateWhole(w, true);
    if (!np && visible) GetDisplay().WindowVisibilityChanged(Wnd, true);
    // GetDesktopWindow is null, so a window that had no parent answers null just as a refused call
    // does.
    return old ? old : GetDesktopWindow();
}

HWND GetAncestorRoot(HWND Wnd) {
    TWnd* w = Live(Wnd);
    return w ? Root(w)->Handle : nullptr;
}

BOOL IsChild(HWND Parent, HWND Wnd) {
    TWnd* p = Live(Parent);
    TWnd* w = Live(Wnd);
    // Unlike IsDescendant, a window is not a child of itself. Children at any depth count.
    if (!p || !w || p == w) return FALSE;
    return IsDescendant(p, w) ? TRUE : FALSE;
}

HWND GetWindow(HWND Wnd, UINT Cmd) {
    TWnd* w = Live(Wnd);
    if (!w) return nullptr;
    if (Cmd == GW_CHILD) return w->Children.empty() ? nullptr : w->Children.front()->Handle;
    if (Cmd == GW_OWNER) return w->Owner ? w->Owner->Handle : nullptr;
    auto& list = w->Parent ? w->Parent->Children : S().TopLevels;
    auto it = std::find(list.begin(), list.end(), w);
    // Message-only windows are in no sibling list, so they have no neighbours.
    if (it == list.end()) return nullptr;
    switch (Cmd) {
        case GW_HWNDFIRST: return list.front()->Handle;
        case GW_HWNDLAST: return list.back()->Handle;
        // Next means one step lower in the z-order, previous one step higher.
        case GW_HWNDNEXT: return it + 1 == list.end() ? nullptr : (*(it + 1))->Handle;
        case GW_HWNDPREV: return it == list.begin() ? nullptr : (*(it - 1))->Handle;
    }
    return nullptr;
}

HWND GetTopWindow(HWND Wnd) {
    if (!Wnd) return S().TopLevels.empty() ? nullptr : S().TopLevels.front()->Handle;
    return GetWindow(Wnd, GW_CHILD);
}

// No window stands for the desktop. Null works in its place: MapWindowPoints takes it as the
// screen, GetTopWindow and EnumChildWindows as the top-level windows.
HWND GetDesktopWindow() { return nullptr; }

BOOL BringWindowToTop(HWND Wnd) {
    // Without SWP_NOACTIVATE, a visible top-level window is activated as well, unless it has
    // WS_EX_NOACTIVATE.
    return SetWindowPos(Wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

static bool EnumList(const std::vector<TWnd*>& List, bool Deep, WNDENUMPROC Proc, LPARAM lParam) {
    // The callback may create or destroy windows, so the loop runs over copied handles and skips
    // those that have died. Windows added to this list meanwhile are not visited.
    std::vector<HWND> handles;
    for (TWnd* w : List) handles.push_back(w->Handle);
    for (HWND h : handles) {
        TWnd* w = Live(h);
        if (!w) continue;
        if (!Proc(h, lParam)) return false;
        // Children come right after their parent, before its next sibling. A false answer at any
        // depth ends the whole enumeration.
        if (Deep && (w = Live(h)) && !EnumList(w->Children, true, Proc, lParam)) return false;
    }
    return true;
}

BOOL EnumChildWindows(HWND Parent, WNDENUMPROC Proc, LPARAM lParam) {
    TWnd* p = Live(Parent);
    if (!Proc) return FALSE;
    if (!p) return EnumWindows(Proc, lParam);
    EnumList(p->Children, true, Proc, lParam);
    // TRUE even when the callback stopped early, so the result does not tell whether all windows
    // were seen.
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC Proc, LPARAM lParam) {
    if (!Proc) return FALSE;
    EnumList(S().TopLevels, false, Proc, lParam);
    return TRUE;
}

// --- Visibility and placement -------------------------------------------------------------------

BOOL real::ShowWindow(HWND Wnd, int CmdShow) {
    TWnd* w = Live(Wnd);
    if (!w) return FALSE;
    // The result reports whether the window was visible before, not whether the call succeeded.
    bool was = w->Visible();
    if (CmdShow == SW_HIDE) {
        if (!was) return FALSE;
        SendMessage(Wnd, WM_SHOWWINDOW, FALSE, 0);
        if (!Live(Wnd)) return TRUE;
        real::SetWindowPos(Wnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // A hidden window cannot keep the keyboard: it goes back to the parent.
        TWnd* f = Find(GetFocus());
        if ((w = Live(Wnd)) && f && IsDescendant(w, f)) SetFocus(w->Parent ? w->Parent->Handle : nullptr);
        return TRUE;
    }
    // Only top-level windows are activated by showing, and only for commands that allow it.
    bool activate = !(CmdShow == SW_SHOWNA || CmdShow == SW_SHOWNOACTIVATE ||
                      CmdShow == SW_SHOWMINNOACTIVE) &&
                    !w->Parent && !(w->ExStyle & WS_EX_NOACTIVATE);
    if (!was) {
        SendMessage(Wnd, WM_SHOWWINDOW, TRUE, 0);
        if (!Live(Wnd)) return FALSE;
    }
    UINT flags = SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE;
    // A window shown without activation also keeps its place in the z-order, and so does a child
    // in either case.
    if (!activate) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
    if (w->Parent) flags |= SWP_NOZORDER;
    real::SetWindowPos(Wnd, HWND_TOP, 0, 0, 0, 0, flags);
    return was ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND Wnd) {
    TWnd* w = Live(Wnd);
    return w && IsVisibleChain(w) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND Wnd, BOOL Enable) {
    TWnd* w = Live(Wnd);
    if (!w) return FALSE;
    bool wasDisabled = (w->Style & WS_DISABLED) != 0;
    // Nothing changes, so no WM_ENABLE is sent. The result is the earlier state: TRUE if the
    // window was disabled.
    if (wasDisabled == !Enable) return wasDisabled ? TRUE : FALSE;
    auto& st = S();
    if (!Enable) {
        w->Style |= WS_DISABLED;
        // Input may sit in a child of the disabled window, so the whole subtree is checked for
        // focus and then for capture.
        if (TWnd* f = Find(st.Focus); f && IsDescendant(w, f)) SetFocus(nullptr);
        if (TWnd* c = Find(st.Capture); c && IsDescendant(w, c)) ReleaseCapture();
    } else {
        w->Style &= ~WS_DISABLED;
    }
    if (Live(Wnd)) SendMessage(Wnd, WM_ENABLE, Enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND Wnd) {
    TWnd* w = Live(Wnd);
    return w && !(w->Style & WS_DISABLED) ? TRUE : FALSE;
}

// These two bits are added to the flags of WM_WINDOWPOSCHANGED to say that the client area kept
// its size or its place.
constexpr UINT SWP_NOCLIENTSIZE = 0x0800;
constexpr UINT SWP_NOCLIENTMOVE = 0x1000;

BOOL real::SetWindowPos(HWND Wnd, HWND InsertAfter, int X, int Y, int Cx, int Cy, UINT Flags) {
    TWnd* w = Live(Wnd);
    if (!w) return FALSE;
    auto& st = S();
    WINDOWPOS wp;
    wp.hwnd = Wnd;
    wp.hwndInsertAfter = InsertAfter;
    // With SWP_NOMOVE or SWP_NOSIZE the present values are filled in, so handlers see a complete
    // position.
    wp.x = (Flags & SWP_NOMOVE) ? w->Rect.Left : X;
    wp.y = (Flags & SWP_NOMOVE) ? w->Rect.Top : Y;
    wp.cx = (Flags & SWP_NOSIZE) ? w->Rect.Width() : Cx;
    wp.cy = (Flags & SWP_NOSIZE) ? w->Rect.Height() : Cy;
    wp.flags = Flags;
    if (!(Flags & SWP_NOSENDCHANGING)) {
        SendMessage(Wnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
        if (!(w = Live(Wnd))) return FALSE;
    }
    // The WM_WINDOWPOSCHANGING handler may have edited the position and the flags, and its version
    // applies from here. Flags stays as the caller passed it and is read once more for activation.
    UINT flags = wp.flags;
    TRect oldRect = w->Rect;
    TRect oldClient = w->Client;
    bool wasVisible = IsVisibleChain(w);
    TRect newRect = Bounds(wp.x, wp.y, std::max(0, wp.cx), std::max(0, wp.cy));
    bool moved = newRect.Left != oldRect.Left || newRect.Top != oldRect.Top;
    bool sized = newRect.Width() != oldRect.Width() || newRect.Height() != oldRect.Height();
    w->Rect = newRect;
    // A plain move skips this, since Client is relative to the window's corner.
    if (sized || (flags & SWP_FRAMECHANGED)) {
        w->Client = CalcClient(w, &wp);
        if (!(w = Live(Wnd))) return FALSE;
    }
    bool zchanged = false;
    if (!(flags & SWP_NOZORDER) && !w->MessageOnly) {
        auto& list = w->Parent ? w->Parent->Children : st.TopLevels;
        // The order is compared before and after, so putting a window where it already stands does
        // not count as a change.
        std::vector<TWnd*> before = list;
        PlaceInZOrder(w, wp.hwndInsertAfter);
        zchanged = before != list;
    }
    bool shown = false, hidden = false;
    if ((flags & SWP_SHOWWINDOW) && !w->Visible()) { w->Style |= WS_VISIBLE; shown = true; }
    if ((flags & SWP_HIDEWINDOW) && w->Visible()) { w->Style &= ~WS_VISIBLE; hidden = true; }
    bool nowVisible = IsVisibleChain(w);

    // The flags are corrected to what happened: a call giving the position the window already has
    // is reported with SWP_NOMOVE.
    if (!moved) flags |= SWP_NOMOVE;
    if (!sized) flags |= SWP_NOSIZE;
    if (oldClient.Width() == w->Client.Width() && oldClient.Height() == w->Client.Height())
        flags |= SWP_NOCLIENTSIZE;
    if (!moved && oldClient.Left == w->Client.Left && oldClient.Top == w->Client.Top)
        flags |= SWP_NOCLIENTMOVE;

    if (!(flags & SWP_NOREDRAW)) {
        bool changed = moved || sized || hidden || shown || zchanged || (flags & SWP_FRAMECHANGED);
        // The old rectangle is repainted in the parent, since the window may have uncovered part
        // of it.
        if (w->Parent && wasVisible && (moved || sized || hidden || zchanged) && IsVisibleChain(w->Parent))
            InvalidateParentArea(w, oldRect);
        if (nowVisible && changed) InvalidateWhole(w, true);
    } else if (flags & SWP_FRAMECHANGED) {
        // With redrawing off, the changed frame is only marked, to be painted later.
        w->NcDirty = true;
    }
    if (!w->Parent && !w->MessageOnly) {
        if (moved || sized) GetDisplay().WindowBoundsChanged(Wnd, w->Rect);
        if (shown || hidden) GetDisplay().WindowVisibilityChanged(Wnd, shown);
        if (sized) InvalidateWhole(w, true);
    }
    if (hidden) {
        // A hidden window may not keep the mouse, nor may its children. Capture is released and
        // activation passed on before WM_WINDOWPOSCHANGED is sent.
        if (TWnd* c = Find(st.Capture); c && IsDescendant(w, c)) ReleaseCapture();
        if (!(w = Live(Wnd))) return TRUE;
        if (!w->Parent && st.Active == Wnd) ActivateAfterHide(w);
        if (!(w = Live(Wnd))) return TRUE;
    }
    // Activation comes with showing or with a z-order request. A caller that only moves or sizes
    // the window has to pass SWP_NOZORDER or SWP_NOACTIVATE to leave it inactive.
    if (!w->Parent && !w->MessageOnly && nowVisible && !(flags & SWP_NOACTIVATE) &&
        (shown || !(Flags & SWP_NOZORDER)) && !(w->ExStyle & WS_EX_NOACTIVATE)) {
        SetActiveWindow(Wnd);
        if (!(w = Live(Wnd))) return TRUE;
    }
    wp.flags = flags;
    // Read again from the window, because handlers called above may have moved or sized it
    // further.
    wp.x = w->Rect.Left;
    wp.y = w->Rect.Top;
    wp.cx = w->Rect.Width();
    wp.cy = w->Rect.Height();
    SendMessage(Wnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    return TRUE;
}

BOOL MoveWindow(HWND Wnd, int X, int Y, int Width, int Height, BOOL Repaint) {
    return SetWindowPos(Wnd, nullptr, X, Y, Width, Height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (Repaint ? 0 : SWP_NOREDRAW));
}

BOOL GetWindowRect(HWND Wnd, TRect& Rect) {
    TWnd* w = Live(Wnd);
    if (!w) return FALSE;
    TPoint o = WindowOrigin(w);
    Rect = Bounds(o.X, o.Y, w->Rect.Width(), w->Rect.Height());
    return TRUE;
}

BOOL GetClientRect(HWND Wnd, TRect& Rect) {
    TWnd* w = Live(Wnd);
    if (!w) return FALSE;
    Rect = {0, 0, w->Client.Width(), w->Client.Height()};
    return TRUE;
}

TRect GetClientOffsetRect(HWND Wnd) {
    TWnd* w = Live(Wnd);
    return w ? w->Client : TRect{};
}

BOOL ClientToScreen(HWND Wnd, TPoint& Point) {
    TWnd* w = Live(Wnd);
    if (!w) return FALSE;
    TPoint o = ClientOrigin(w);
    Point.X += o.X;
    Point.Y += o.Y;
    return TRUE;
}

BOOL ScreenToClient(HWND Wnd, TPoint& Point) {
    TWnd* w = Live(Wnd);
    if (!w) return FALSE;
    TPoint o = ClientOrigin(w);
    Point.X -= o.X;
    Point.Y -= o.Y;
    return TRUE;
}

// A null window stands for the screen. The shift is the From client origin minus the To one: (100,
// 50) and (30, 10) give (70, 40), so (5, 5) becomes (75, 45).
int MapWindowPoints(HWND From, HWND To, TPoint* Points, UINT Count) {
    TPoint a{0, 0}, b{0, 0};
    if (From) {
        TWnd* f = Live(From);
        if (!f) return 0;
        a = ClientOrigin(f);
    }
    if (To) {
        TWnd* t = Live(To);
        if (!t) return 0;
        b = ClientOrigin(t);
    }
    int dx = a.X - b.X, dy = a.Y - b.Y;
    for (UINT i = 0; Points && i < Count; ++i) {
        Points[i].X += dx;
        Points[i].Y += dy;
    }
    // The shift is packed as two 16-bit halves, x in the low one, so read them as signed: -1 is
    // stored as 0xFFFF. Zero means either no shift or a dead window.
    return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

int MapWindowRect(HWND From, HWND To, TRect& Rect) {
    // Both corners get the same shift, so the size is kept. If a window is dead the rectangle
    // stays unchanged.
    TPoint p[2] = {{Rect.Left, Rect.Top}, {Rect.Right, Rect.Bottom}};
    int r = MapWindowPoints(From, To, p, 2);
    Rect = {p[0].X, p[0].Y, p[1].X, p[1].Y};
    return r;
}

HWND WindowFromPoint(TPoint ScreenPoint) {
    TWnd* w = WindowFromScreenPoint(ScreenPoint, nullptr);
    return w ? w->Handle : nullptr;
}

HWND ChildWindowFromPointEx(HWND Parent, TPoint ClientPoint, UINT Flags) {
    TWnd* p = Live(Parent);
    if (!p) return nullptr;
    if (!TRect{0, 0, p->Client.Width(), p->Client.Height()}.Contains(ClientPoint)) return nullptr;
    // Looks at direct children only, where WindowFromPoint goes down to the deepest. The first
    // match from the top wins, and with none the parent itself is the answer.
    for (TWnd* c : p->Children) {
        if ((Flags & CWP_SKIPINVISIBLE) && !c->Visible()) continue;
        if ((Flags & CWP_SKIPDISABLED) && (c->Style & WS_DISABLED)) continue;
        if ((Flags & CWP_SKIPTRANSPARENT) && (c->ExStyle & WS_EX_TRANSPARENT)) continue;
        if (c->Rect.Contains(ClientPoint)) return c->Handle;
    }
    return Parent;
}

HWND ChildWindowFromPoint(HWND Parent, TPoint ClientPoint) {
    return ChildWindowFromPointEx(Parent, ClientPoint, CWP_ALL);
}

BOOL IsIconic(HWND Wnd) {
    TWnd* w = Live(Wnd);
    return w && (w->Style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND Wnd) {
    TWnd* w = Live(Wnd);
    return w && (w->Style & WS_MAXIMIZE) ? TRUE : FALSE;
}

// --- Properties --------------------------------------------------------------------------------

static ATOM PropAtom(std::u16string_view Name, bool Add) {
    // Looking first means that setting a known property again does not add another reference to
    // its atom. Reading passes Add as false, so asking for an unknown name creates nothing.
    ATOM a = GlobalFindAtom(Name);
    if (!a && Add) a = GlobalAddAtom(Name);   // kept for the life of the process
    return a;
}

BOOL SetProp(HWND Wnd, ATOM Atom, HANDLE Data) {
    TWnd* w = Live(Wnd);
    if (!w || !Atom) return FALSE;
    w->Props[Atom] = Data;
    return TRUE;
}

BOOL SetProp(HWND Wnd, std::u16string_view Name, HANDLE Data) {
    // Checked before PropAtom, so a dead window does not leave a new atom behind.
    if (!Live(Wnd)) return FALSE;
    return SetProp(Wnd, PropAtom(Name, true), Data);
}

HANDLE GetProp(HWND Wnd, ATOM Atom) {
    TWnd* w = Find(Wnd);
    if (!w) return nullptr;
    auto it = w->Props.find(Atom);
    // Null means the property is missing or was stored as null; the two look alike.
    return it == w->Props.end() ? nullptr : it->second;
}

HANDLE GetProp(HWND Wnd, std::u16string_view Name) {
    ATOM a = PropAtom(Name, false);
    return a ? GetProp(Wnd, a) : nullptr;
}

HANDLE RemoveProp(HWND Wnd, ATOM Atom) {
    TWnd* w = Find(Wnd);
    if (!w) return nullptr;
    auto it = w->Props.find(Atom);
    if (it == w->Props.end()) return nullptr;
    // The stored value goes back to the caller, who has to release whatever it refers to; it is
    // not freed here.
    HANDLE h = it->second;
    w->Props.erase(it);
    return h;
}

HANDLE RemoveProp(HWND Wnd, std::u16string_view Name) {
    ATOM a = PropAtom(Name, false);
    return a ? RemoveProp(Wnd, a) : nullptr;
}

// --- Screen and monitors -----------------------------------------------------------------------

TRect GetScreenRect() { return GetDisplay().ScreenRect(); }
TRect GetWorkArea() { return GetDisplay().WorkArea(); }

TRect GetWindowFrameExtents(HWND Wnd) {
    // Children are not announced to the display, so they have no outer frame to ask about and get
    // an empty rectangle.
    if (!IsWindow(Wnd) || (GetWindowLongPtr(Wnd, GWL_STYLE) & WS_CHILD)) return {};
    return GetDisplay().FrameExtents(Wnd);
}

BOOL SystemParametersInfo(UINT Action, UINT, void* Value, UINT) {
    // The work area is the one setting answered. For others the result is FALSE and Value is left
    // untouched.
    if (Action == SPI_GETWORKAREA && Value) {
        *static_cast<TRect*>(Value) = GetWorkArea();
        return TRUE;
    }
    return FALSE;
}

// One monitor is reported, under a made-up handle that is only compared and must not be
// dereferenced.
static HMONITOR PrimaryMonitor() { return reinterpret_cast<HMONITOR>(1); }

HMONITOR MonitorFromWindow(HWND, DWORD) { return PrimaryMonitor(); }
HMONITOR MonitorFromPoint(TPoint, DWORD) { return PrimaryMonitor(); }

BOOL GetMonitorInfo(HMONITOR Monitor, MONITORINFO& Info) {
    if (Monitor != PrimaryMonitor()) return FALSE;
    Info.rcMonitor = GetScreenRect();
    Info.rcWork = GetWorkArea();
    Info.dwFlags = MONITORINFOF_PRIMARY;
    return TRUE;
}

int MonitorCount() { return 1; }

struct TTaskWindowList {
    std::vector<HWND> Windows;
};

TTaskWindowList* DisableTaskWindows(HWND ActiveWindow) {
    auto* list = new TTaskWindowList;
    // EnableWindow sends messages whose handlers may change TopLevels, so the loop runs over a
    // copy.
    std::vector<HWND> tops;
    for (TWnd* t : S().TopLevels) tops.push_back(t->Handle);
    for (HWND h : tops) {
        TWnd* t = Live(h);
        // Windows already disabled are left off the list, so nested dialogs work: closing the
        // inner one enables only what it disabled, and the outer one's windows stay disabled.
        if (!t || h == ActiveWindow || t->MessageOnly || !t->Visible() || (t->Style & WS_DISABLED)) continue;
        list->Windows.push_back(h);
        EnableWindow(h, FALSE);
    }
    return list;
}

// Takes ownership and frees the list, so each one may be passed once. Null is accepted, and
// windows destroyed in the meantime are passed over.
void EnableTaskWindows(TTaskWindowList* List) {
    if (!List) return;
    for (HWND h : List->Windows)
        if (IsWindow(h)) EnableWindow(h, TRUE);
    delete List;
}

}  // namespace tarvex
