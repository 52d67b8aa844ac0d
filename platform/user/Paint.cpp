// Update regions, WM_PAINT, window device contexts and scrolling of window contents.
#include "Paint.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "WindowManager.h"

namespace tarvex {
namespace wm {
namespace {

// Collects what each window has to repaint, hands out device contexts for drawing it, and puts the
// result on the display. Invalidating adds to a window's Update region; FindPaintWindow or
// UpdateWindow turns that into WM_PAINT, and BeginPaint takes the region over as the clip of a DC.
// Windows draw on the surface of their top-level window, so regions move between client and root
// coordinates. ReleaseDC adds the drawn box to the root's Dirty rectangle, which FlushPresent
// shows. A message handler may destroy windows, so handles are looked up again with Live after
// sending.
struct TDcInfo {
    HWND Wnd = nullptr;
    TRect BoundsInRoot;   // what the DC may draw, for presenting
};

// Never freed, so a DC released while the program's statics are being destroyed still finds the
// map. MakeWindowDC adds the entries and ReleaseDC removes them.
std::map<HDC, TDcInfo>& Dcs() {
    static auto* m = new std::map<HDC, TDcInfo>;
    return *m;
}

// Cairo wants a position and a size. An inverted rectangle becomes an empty one instead of getting
// a negative size.
cairo_rectangle_int_t CR(const TRect& r) { return {r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height())}; }

TRect RectOf(const cairo_rectangle_int_t& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }

// A null region counts as empty, so callers can pass Update unchecked.
TRect RegionBox(const cairo_region_t* rgn) {
    if (!rgn || cairo_region_is_empty(rgn)) return {};
    cairo_rectangle_int_t e;
    cairo_region_get_extents(rgn, &e);
    return RectOf(e);
}

void SubtractRect(cairo_region_t* rgn, const TRect& r) {
    if (r.IsEmpty()) return;
    cairo_rectangle_int_t c = CR(r);
    cairo_region_subtract_rectangle(rgn, &c);
}

// What of a window can be seen, in its top-level window's coordinates.
cairo_region_t* VisibleRegion(const TWnd* W, bool Client, bool ClipChildren) {
    // The caller owns the returned region and has to destroy it.
    TRect r = Client ? ClientRectInRoot(W) : WindowRectInRoot(W);
    cairo_rectangle_int_t c = CR(r);
    cairo_region_t* rgn = cairo_region_create_rectangle(&c);
    bool hidden = false;
    // One hidden ancestor, or one with redrawing off, is enough to leave nothing visible.
    for (const TWnd* p = W; p; p = p->Parent)
        if (!p->Visible() || p->RedrawOff) hidden = true;
    if (hidden) {
        cairo_region_t* empty = cairo_region_create();
        cairo_region_destroy(rgn);
        return empty;
    }
    // Going up, each ancestor's client area cuts the region, and so do the siblings lying over the
    // branch. The walk ends at the top-level window, so other top-level windows cut nothing away.
    for (const TWnd* ch = W; ch->Parent; ch = ch->Parent) {
        const TWnd* p = ch->Parent;
        cairo_rectangle_int_t pc = CR(ClientRectInRoot(p));
        cairo_region_intersect_rectangle(rgn, &pc);
        for (const TWnd* s : p->Children) {
            // Children are listed from the front to the back, so the siblings from here on lie
            // behind and cover nothing.
            if (s == ch) break;
            if (s->Visible()) SubtractRect(rgn, WindowRectInRoot(s));
        }
    }
    if (ClipChildren) {
        // A child shows only inside this window's client area: what of it reaches past the
        // client (into a frame or a scroll bar) is still this window's to draw.
        const TRect client = ClientRectInRoot(W);
        for (const TWnd* k : W->Children) {
            if (!k->Visible()) continue;
            const TRect child = WindowRectInRoot(k);
            TRect shown;
            if (IntersectRect(&shown, &client, &child)) SubtractRect(rgn, shown);
        }
    }
    return rgn;
}

// Offset is the root position of the new region's origin: with an offset of (10, 30), a rectangle
// at (15, 40) lands at (5, 10). The caller deletes the result.
HRGN ToHrgn(const cairo_region_t* rgn, TPoint Offset) {
    HRGN h = CreateRectRgn(0, 0, 0, 0);
    int n = cairo_region_num_rectangles(rgn);
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(rgn, i, &r);
        HRGN part = CreateRectRgn(r.x - Offset.X, r.y - Offset.Y, r.x + r.width - Offset.X, r.y + r.height - Offset.Y);
        CombineRgn(h, h, part, RGN_OR);
        DeleteObject(part);
    }
    return h;
}

// The caller destroys the result; Rgn stays as it was.
cairo_region_t* FromHrgn(HRGN Rgn) {
    cairo_region_t* r = cairo_region_create();
    for (const TRect& t : GetRegionRects(Rgn)) {
        cairo_rectangle_int_t c = CR(t);
        cairo_region_union_rectangle(r, &c);
    }
    return r;
}

// A DC on a window's surface. Clip (DC coordinates) narrows it further when given.
HDC MakeWindowDC(TWnd* W, bool Client, const cairo_region_t* Clip, bool ClipChildren) {
    TWnd* root = Root(W);
    cairo_surface_t* surface = GetDisplay().WindowSurface(root->Handle, root->Rect.Width(), root->Rect.Height());
    TRect area = Client ? ClientRectInRoot(W) : WindowRectInRoot(W);
    TPoint origin{area.Left, area.Top};
    cairo_region_t* vis = VisibleRegion(W, Client, ClipChildren);
    if (Clip) {
        // Works on a copy, as Clip still belongs to the caller. The copy is moved from DC to root
        // coordinates to match the visible region.
        cairo_region_t* c = cairo_region_copy(Clip);
        cairo_region_translate(c, origin.X, origin.Y);
        cairo_region_intersect(vis, c);
        cairo_region_destroy(c);
    }
    TRect box = RegionBox(vis);
    // The bounding box in DC coordinates. With an origin of (10, 30), a box {20, 40, 60, 80}
    // becomes {10, 10, 50, 50}.
    TRect sys{box.Left - origin.X, box.Top - origin.Y, box.Right - origin.X, box.Bottom - origin.Y};
    HDC dc = CreateSurfaceDC(surface, origin, sys);
    // A single rectangle is already described exactly by its box. With more, the box would also
    // let drawing reach the gaps, such as a sibling lying on top.
    if (dc && cairo_region_num_rectangles(vis) > 1) {
        HRGN h = ToHrgn(vis, origin);
        SetSurfaceDCClip(dc, origin, sys, h);
        DeleteObject(h);
    }
    cairo_region_destroy(vis);
    // The box is kept in root coordinates, as MarkDirty needs it when the DC is released.
    if (dc) Dcs()[dc] = {W->Handle, box};
    return dc;
}

void SendNcPaint(TWnd* W) {
    // Cleared before sending, so a frame invalidated by the handler is not lost.
    W->NcDirty = false;
    // The client area fills the whole window, so there is no frame to paint.
    if (W->Client == TRect{0, 0, W->Rect.Width(), W->Rect.Height()}) return;
    SendMessage(W->Handle, WM_NCPAINT, 1, 0);
}

bool NeedsPaint(const TWnd* W) {
    // An internal paint asks for WM_PAINT even with nothing invalid.
    return W->InternalPaint || (W->Update && !cairo_region_is_empty(W->Update));
}

bool FindIn(const std::vector<TWnd*>& List, HWND Filter, MSG& Msg) {
    // Handles are copied first, because a WM_NCPAINT handler may destroy windows or change the
    // list while it is walked.
    std::vector<HWND> handles;
    for (TWnd* w : List) handles.push_back(w->Handle);
    for (HWND h : handles) {
        TWnd* w = Live(h);
        // Skips the children too, since they cannot be seen either.
        if (!w || !w->Visible() || w->RedrawOff || w->MessageOnly) continue;
        // Frames are painted on the way, whatever the filter says.
        if (w->NcDirty) {
            SendNcPaint(w);
            if (!(w = Live(h))) continue;
        }
        if (NeedsPaint(w) && (!Filter || h == Filter || IsDescendant(Find(Filter), w))) {
            // The update region is left in place, so the same window is found again until it is
            // painted or validated.
            Msg = MSG{};
            Msg.hwnd = h;
            Msg.message = WM_PAINT;
            Msg.time = GetTickCount();
            Msg.pt = S().CursorPos;
            return true;
        }
        // A window comes before its children, so that their contents end up on top of its own.
        if (FindIn(w->Children, Filter, Msg)) return true;
    }
    return false;
}

TWnd* WindowOfDc(HDC DC) {
    auto it = Dcs().find(DC);
    return it == Dcs().end() ? nullptr : Live(it->second.Wnd);
}

}  // namespace

void InvalidateWindowRegion(TWnd* W, const cairo_region_t* ClientRgn, bool Children, bool Frame, bool Erase) {
    // Nothing is recorded for a hidden window, so showing it has to invalidate it again.
    if (!IsVisibleChain(W) || W->MessageOnly) return;
    cairo_rectangle_int_t cr{0, 0, W->Client.Width(), W->Client.Height()};
    // Without a region the whole client area is meant. A given region is copied and stays the
    // caller's.
    cairo_region_t* r = ClientRgn ? cairo_region_copy(ClientRgn) : cairo_region_create_rectangle(&cr);
    cairo_region_intersect_rectangle(r, &cr);
    if (!cairo_region_is_empty(r)) {
        if (!W->Update) W->Update = cairo_region_create();
        cairo_region_union(W->Update, r);
        // Stays set until the next paint or validation, even if later calls ask for no erasing.
        if (Erase) W->EraseBkgnd = true;
    }
    if (Frame) W->NcDirty = true;
    // Without WS_CLIPCHILDREN the parent draws over its children, so they have to be painted again
    // after it.
    if (Children || !(W->Style & WS_CLIPCHILDREN)) {
        for (TWnd* c : W->Children) {
            if (!c->Visible()) continue;
            cairo_region_t* part = cairo_region_copy(r);
            // A child at {10, 10, 60, 60} with its client at {2, 2, 48, 48} gets {10, 10, 20, 20}
            // of a parent region {0, 0, 20, 20}. In the child's window coordinates that is {0, 0,
            // 10, 10}; the part outside the client marks the frame, and the call below cuts the
            // rest to {0, 0, 8, 8} in client coordinates.
            cairo_rectangle_int_t cw = CR(c->Rect);
            cairo_region_intersect_rectangle(part, &cw);
            if (!cairo_region_is_empty(part)) {
                cairo_region_translate(part, -c->Rect.Left, -c->Rect.Top);
                cairo_rectangle_int_t inner = CR(c->Client);
                cairo_region_t* nc = cairo_region_copy(part);
                cairo_region_subtract_rectangle(nc, &inner);
                if (!cairo_region_is_empty(nc)) c->NcDirty = true;
                cairo_region_destroy(nc);
                cairo_region_translate(part, -c->Client.Left, -c->Client.Top);
                InvalidateWindowRegion(c, part, Children, false, Erase);
            }
            cairo_region_destroy(part);
        }
    }
    cairo_region_destroy(r);
    if (W->Update || W->NcDirty) Wake();
}

void InvalidateWhole(TWnd* W, bool Frame) { InvalidateWindowRegion(W, nullptr, true, Frame, true); }

// For a place in the parent that a child uncovers. A top-level window has no parent, so nothing
// happens.
void InvalidateParentArea(TWnd* W, const TRect& RectInParentClient) {
    if (!W->Parent) return;
    cairo_rectangle_int_t c = CR(RectInParentClient);
    cairo_region_t* r = cairo_region_create_rectangle(&c);
    InvalidateWindowRegion(W->Parent, r, true, false, true);
    cairo_region_destroy(r);
}

bool FindPaintWindow(HWND Filter, MSG& Msg) { return FindIn(S().TopLevels, Filter, Msg); }

void MarkDirty(TWnd* W, const TRect& RectInRoot) {
    TWnd* root = Root(W);
    if (RectInRoot.IsEmpty()) return;
    // One box is kept per top-level window, so two small changes in opposite corners present
    // everything between them.
    if (root->Dirty.IsEmpty()) root->Dirty = RectInRoot;
    else UnionRect(&root->Dirty, &root->Dirty, &RectInRoot);
}

void FlushPresent() {
    // A DC that has not been released yet may have been drawn on already, and its box would
    // otherwise be marked in ReleaseDC alone.
    for (auto& [dc, info] : Dcs())
        if (TWnd* w = Live(info.Wnd)) MarkDirty(w, info.BoundsInRoot);
    std::vector<HWND> tops;
    for (TWnd* t : S().TopLevels)
        if (!t->Dirty.IsEmpty()) tops.push_back(t->Handle);
    for (HWND h : tops) {
        TWnd* t = Live(h);
        if (!t) continue;
        TRect d = t->Dirty;
        // Taken and cleared before presenting, so changes made from here on count for the next
        // flush. For a hidden window the rectangle is simply dropped.
        t->Dirty = {};
        if (t->Visible()) GetDisplay().Present(h, d);
    }
}

// InternalPaint and NcDirty are left alone; callers that want them cleared do it themselves.
void DiscardPaintState(TWnd* W) {
    W->EraseBkgnd = false;
    if (W->Update) {
        cairo_region_destroy(W->Update);
        W->Update = nullptr;
    }
}

}  // namespace wm

using namespace wm;

BOOL InvalidateRect(HWND Wnd, const TRect* Rect, BOOL Erase) {
    // A null window means every top-level window, with frames and children.
    if (!Wnd) {
        for (TWnd* t : S().TopLevels) InvalidateWhole(t, true);
        return TRUE;
    }
    TWnd* w = Live(Wnd);
    if (!w) return FALSE;
    // A null rectangle means the whole client area, while an empty one invalidates nothing.
    if (!Rect) {
        InvalidateWindowRegion(w, nullptr, false, false, Erase != FALSE);
        return TRUE;
    }
    cairo_rectangle_int_t c = CR(*Rect);
    cairo_region_t* r = cairo_region_create_rectangle(&c);
    InvalidateWindowRegion(w, r, false, false, Erase != FALSE);
    cairo_region_destroy(r);
    return TRUE;
}

BOOL InvalidateRgn(HWND Wnd, HRGN Rgn, BOOL Erase) {
    TWnd* w = Live(Wnd);
    if (!w) return FALSE;
    if (!Rgn) return InvalidateRect(Wnd, nullptr, Erase);
    cairo_region_t* r = FromHrgn(Rgn);
    InvalidateWindowRegion(w, r, false, false, Erase != FALSE);
    cairo_region_destroy(r);
    return TRUE;
}

BOOL ValidateRect(HWND Wnd, const TRect* Rect) {
    TWnd* w = Live(Wnd);
    if (!w) return FALSE;
    if (!Rect) {
        DiscardPaintState(w);
        w->InternalPaint = false;
        return TRUE;
    }
    if (w->Update) SubtractRect(w->Update, *Rect);
    // With nothing left to paint, a pending erase is dropped too; otherwise it would hit a later
    // invalidation that asked for none.
    if (!w->Update || cairo_region_is_empty(w->Update)) w->EraseBkgnd = false;
    return TRUE;
}

BOOL ValidateRgn(HWND Wnd, HRGN Rgn) {
    TWnd* w = Live(Wnd);
    if (!w) return FALSE;
    if (!Rgn) return ValidateRect(Wnd, nullptr);
    if (w->Update) {
        cairo_region_t* r = FromHrgn(Rgn);
        cairo_region_subtract(w->Update, r);
        cairo_region_destroy(r);
        if (cairo_region_is_empty(w->Update)) w->EraseBkgnd = false;
    }
    return TRUE;
}

// Looks without taking: the update region stays pending. A window that is gone gives an empty
// rectangle and FALSE.
BOOL GetUpdateRect(HWND Wnd, TRect* Rect, BOOL) {
    TWnd* w = Live(Wnd);
    TRect box = w ? RegionBox(w->Update) : TRect{};
    if (Rect) *Rect = box;
    return box.IsEmpty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND Wnd, HRGN Rgn, BOOL) {
    TWnd* w = Live(Wnd);
    if (!w || !Rgn) return ERROR;
    // Emptied first, so a NULLREGION answer also leaves the caller with an empty region.
    SetRectRgn(Rgn, 0, 0, 0, 0);
    if (!w->Update || cairo_region_is_empty(w->Update)) return NULLREGION;
    HRGN h = ToHrgn(w->Update, {0, 0});
    CombineRgn(Rgn, h, nullptr, RGN_COPY);
    DeleteObject(h);
    return cairo_region_num_rectangles(w->Update) == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Sends WM_PAINT directly instead of waiting for the message loop, and for this window alone;
// UpdateTree covers the children.
BOOL UpdateWindow(HWND Wnd) {
    TWnd* w = Live(Wnd);
    if (!w) return FALSE;
    if (!IsVisibleChain(w)) return TRUE;
    for (TWnd* p = w; p; p = p->Parent)
        if (p->RedrawOff) return TRUE;
    if (w->NcDirty) {
        SendNcPaint(w);
        if (!(w = Live(Wnd))) return TRUE;
    }
    if (NeedsPaint(w)) SendMessage(Wnd, WM_PAINT, 0, 0);
    return TRUE;
}

static void UpdateTree(HWND Wnd, bool Children) {
    UpdateWindow(Wnd);
    if (!Children) return;
    TWnd* w = Live(Wnd);
    if (!w) return;
    // Painting runs foreign handlers, so the children are listed by handle; UpdateWindow ignores
    // those that have gone by then.
    std::vector<HWND> kids;
    for (TWnd* c : w->Children) kids.push_back(c->Handle);
    for (HWND k : kids) UpdateTree(k, true);
}

BOOL RedrawWindow(HWND Wnd, const TRect* Update, HRGN UpdateRgn, UINT Flags) {
    if (!Wnd) {
        std::vector<HWND> tops;
        for (TWnd* t : S().TopLevels) tops.push_back(t->Handle);
        // The flag makes the children of each top-level window take part as well.
        for (HWND h : tops) RedrawWindow(h, Update, UpdateRgn, Flags | RDW_ALLCHILDREN);
        return TRUE;
    }
    TWnd* w = Live(Wnd);
    if (!w) return FALSE;
    bool children = (Flags & RDW_ALLCHILDREN) != 0;
    cairo_region_t* r = nullptr;
    // UpdateRgn wins over Update. With neither, r stays null and means the whole client area.
    if (UpdateRgn) r = FromHrgn(UpdateRgn);
    else if (Update) {
        cairo_rectangle_int_t c = CR(*Update);
        r = cairo_region_create_rectangle(&c);
    }
    const bool erase = (Flags & RDW_ERASE) != 0;
    if (Flags & RDW_INVALIDATE) {
        if (Flags & RDW_NOCHILDREN) {
            DWORD saved = w->Style;
            // The style bit is set just for this call: it is what keeps InvalidateWindowRegion
            // from going down to the children.
            w->Style |= WS_CLIPCHILDREN;
            InvalidateWindowRegion(w, r, false, (Flags & RDW_FRAME) != 0, erase);
            w->Style = saved;
        } else {
            InvalidateWindowRegion(w, r, children, (Flags & RDW_FRAME) != 0, erase);
        }
    }
    if (Flags & RDW_NOERASE) w->EraseBkgnd = false;
    if (Flags & RDW_INTERNALPAINT) w->InternalPaint = true;
    if (Flags & RDW_VALIDATE) {
        if (r && w->Update) cairo_region_subtract(w->Update, r);
        else if (!r) DiscardPaintState(w);
        if (!w->Update || cairo_region_is_empty(w->Update)) w->EraseBkgnd = false;
        if (Flags & RDW_NOINTERNALPAINT) w->InternalPaint = false;
        if (Flags & RDW_NOFRAME) w->NcDirty = false;
    }
    if (r) cairo_region_destroy(r);
    // Comes last, because the handlers it runs may destroy the window, and w is not used after it.
    if (Flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateTree(Wnd, children || !(w->Style & WS_CLIPCHILDREN));
    return TRUE;
}

BOOL LockWindowUpdate(HWND) { return TRUE; }

HDC BeginPaint(HWND Wnd, PAINTSTRUCT& Paint) {
    Paint = PAINTSTRUCT{};
    TWnd* w = Live(Wnd);
    if (!w) return nullptr;
    // The frame is painted before the contents. Its handler may destroy the window, hence the
    // second lookup.
    if (w->NcDirty) {
        SendNcPaint(w);
        if (!(w = Live(Wnd))) return nullptr;
    }
    // The region is taken away from the window, so whatever is invalidated during painting starts
    // a new one and leads to another WM_PAINT. With nothing pending, the empty region gives a DC
    // that draws nothing.
    cairo_region_t* upd = w->Update ? w->Update : cairo_region_create();
    w->Update = nullptr;
    w->InternalPaint = false;
    const bool erase = w->EraseBkgnd;
    w->EraseBkgnd = false;
    cairo_rectangle_int_t cr{0, 0, w->Client.Width(), w->Client.Height()};
    // The client area may have shrunk since the region was recorded.
    cairo_region_intersect_rectangle(upd, &cr);
    // The bounding box alone; the DC is clipped to the exact region, so drawing all of rcPaint
    // does no harm.
    Paint.rcPaint = RegionBox(upd);
    Paint.hdc = MakeWindowDC(w, true, upd, (w->Style & WS_CLIPCHILDREN) != 0);
    cairo_region_destroy(upd);
    // The background goes first, through the same DC; a window that leaves it alone is told
    // so by fErase.
    if (erase && Paint.hdc)
        Paint.fErase = SendMessage(Wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(Paint.hdc), 0) ? FALSE : TRUE;
    return Paint.hdc;
}

BOOL EndPaint(HWND Wnd, const PAINTSTRUCT& Paint) {
    // The caret goes in through the same DC, so this comes before the release.
    PaintCaret(Wnd, Paint.hdc);
    if (Paint.hdc) ReleaseDC(Wnd, Paint.hdc);
    return TRUE;
}

HDC GetDC(HWND Wnd) {
    TWnd* w = Live(Wnd);
    if (!w) return nullptr;
    return MakeWindowDC(w, true, nullptr, (w->Style & WS_CLIPCHILDREN) != 0);
}

// The origin is the window's corner, not its client area, so the frame can be drawn.
HDC GetWindowDC(HWND Wnd) {
    TWnd* w = Live(Wnd);
    if (!w) return nullptr;
    return MakeWindowDC(w, false, nullptr, (w->Style & WS_CLIPCHILDREN) != 0);
}

HDC GetDCEx(HWND Wnd, HRGN Clip, DWORD Flags) {
    TWnd* w = Live(Wnd);
    if (!w) return nullptr;
    bool client = !(Flags & DCX_WINDOW);
    cairo_region_t* c = nullptr;
    // A clip region without one of the two flags is ignored.
    if (Clip && (Flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
        c = FromHrgn(Clip);
        if (Flags & DCX_EXCLUDERGN) {
            // MakeWindowDC can only narrow to a region, so an exclusion is turned into the rest of
            // the area. Excluding {0, 0, 20, 50} from a 100 by 50 client leaves {20, 0, 100, 50}.
            TRect area = client ? TRect{0, 0, w->Client.Width(), w->Client.Height()}
                                : TRect{0, 0, w->Rect.Width(), w->Rect.Height()};
            cairo_rectangle_int_t a = CR(area);
            cairo_region_t* all = cairo_region_create_rectangle(&a);
            cairo_region_subtract(all, c);
            cairo_region_destroy(c);
            c = all;
        }
    }
    bool clipChildren = (Flags & DCX_CLIPCHILDREN) || (w->Style & WS_CLIPCHILDREN);
    HDC dc = MakeWindowDC(w, client, c, clipChildren);
    if (c) cairo_region_destroy(c);
    return dc;
}

int ReleaseDC(HWND, HDC DC) {
    auto it = Dcs().find(DC);
    // A DC that was not made here is left alone, and 0 tells the caller so.
    if (it == Dcs().end()) return 0;
    // The drawn box is marked if the window still lives; the DC is deleted either way.
    if (TWnd* w = Live(it->second.Wnd)) MarkDirty(w, it->second.BoundsInRoot);
    Dcs().erase(it);
    DeleteDC(DC);
    return 1;
}

HWND WindowFromDC(HDC DC) {
    TWnd* w = WindowOfDc(DC);
    return w ? w->Handle : nullptr;
}

namespace {

// Moves the pixels of Dest (client coordinates) in from Dest shifted back by (Dx, Dy), row by
// row within the window's surface, where both places are the window's own visible pixels.
// Answers the part moved (client coordinates), or nil when the surface is no plain 32-bit
// image and the general blit has to do it.
cairo_region_t* MovePixels(TWnd* W, const TRect& Dest, int Dx, int Dy) {
    TWnd* root = Root(W);
    cairo_surface_t* s = GetDisplay().WindowSurface(root->Handle, root->Rect.Width(), root->Rect.Height());
    // Null sends the caller to BitBlt. An empty region is a different answer: the move was handled
    // here, but no pixel could be used.
    if (!s || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
    const cairo_format_t format = cairo_image_surface_get_format(s);
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return nullptr;
    const TRect client = ClientRectInRoot(W);
    // What may move: visible at its new place and at its old one, inside the surface.
    cairo_region_t* moved = VisibleRegion(W, true, (W->Style & WS_CLIPCHILDREN) != 0);
    cairo_region_t* from = cairo_region_copy(moved);
    // The visible region shifted by the scroll holds the places whose source is visible. Cutting
    // with it leaves out pixels that a sibling covered at their old place.
    cairo_region_translate(from, Dx, Dy);
    cairo_region_intersect(moved, from);
    cairo_region_destroy(from);
    TRect d = Dest;
    OffsetRect(&d, client.Left, client.Top);
    TRect surface{0, 0, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
    TRect bounds = surface;
    // Keeps the source inside the surface too. With 100 rows and Dy = -10, rows 0 to 89 may be
    // written, read from rows 10 to 99.
    OffsetRect(&bounds, Dx, Dy);
    IntersectRect(&bounds, &bounds, &surface);
    IntersectRect(&d, &d, &bounds);
    const cairo_rectangle_int_t cd = CR(d);
    cairo_region_intersect_rectangle(moved, &cd);

    std::vector<cairo_rectangle_int_t> rects(size_t(cairo_region_num_rectangles(moved)));
    for (size_t i = 0; i < rects.size(); ++i) cairo_region_get_rectangle(moved, int(i), &rects[i]);
    // Each rectangle is read before any other one writes over its source.
    std::sort(rects.begin(), rects.end(), [Dx, Dy](const cairo_rectangle_int_t& a, const cairo_rectangle_int_t& b) {
        // Scrolling down starts with the lowest rectangle and scrolling up with the highest;
        // sideways moves go by x in the same way.
        if (a.y != b.y) return Dy > 0 ? a.y > b.y : a.y < b.y;
        return Dx > 0 ? a.x > b.x : a.x < b.x;
    });
    // Cairo has to finish its own drawing before the bytes are touched, and is told afterwards
    // which part changed.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const size_t stride = size_t(cairo_image_surface_get_stride(s));
    for (const cairo_rectangle_int_t& r : rects) {
        const size_t bytes = size_t(r.width) * 4;
        for (int i = 0; i < r.height; ++i) {
            // Rows go against the move for the same reason. With Dy = 5 and rows 10 to 29, row 29
            // is read from 24 first; starting at the top would overwrite row 10 before row 15
            // reads it.
            const int y = Dy > 0 ? r.y + r.height - 1 - i : r.y + i;
            // In a sideways scroll the source and target share a row and may overlap, which
            // memmove allows.
            std::memmove(data + size_t(y) * stride + size_t(r.x) * 4,
                         data + size_t(y - Dy) * stride + size_t(r.x - Dx) * 4, bytes);
        }
        cairo_surface_mark_dirty_rectangle(s, r.x, r.y, r.width, r.height);
        // No DC was involved, so nothing else would mark these pixels for presenting.
        MarkDirty(W, TRect{r.x, r.y, r.x + r.width, r.y + r.height});
    }
    // Back to client coordinates. The caller destroys the region.
    cairo_region_translate(moved, -client.Left, -client.Top);
    return moved;
}

}  // namespace

int ScrollWindowEx(HWND Wnd, int Dx, int Dy, const TRect* Scroll, const TRect* Clip, HRGN UpdateRgn,
                   TRect* Update, UINT Flags) {
    TWnd* w = Live(Wnd);
    if (!w) return ERROR;
    TRect client{0, 0, w->Client.Width(), w->Client.Height()};
    TRect area = Scroll ? *Scroll : client;
    TRect clip = Clip ? *Clip : client;
    IntersectRect(&area, &area, &client);
    IntersectRect(&clip, &clip, &client);
    // Pixels leave src and may land in dest, both inside the scroll and clip rectangles. In a 100
    // by 100 client with Dy = -10, src is everything, dest is rows 0 to 89, and rows 90 to 99 are
    // uncovered.
    TRect src = area;
    IntersectRect(&src, &src, &clip);
    TRect moved = src;
    OffsetRect(&moved, Dx, Dy);
    TRect dest;
    IntersectRect(&dest, &moved, &area);
    IntersectRect(&dest, &dest, &clip);

    // Copy the pixels that stay visible; what could not be copied is painted instead.
    cairo_region_t* shifted = nullptr;
    // A hidden window has no pixels to move, but the regions below are still worked out.
    if (!dest.IsEmpty() && IsVisibleChain(w)) {
        shifted = MovePixels(w, dest, Dx, Dy);
        if (!shifted) {
            HDC dc = MakeWindowDC(w, true, nullptr, (w->Style & WS_CLIPCHILDREN) != 0);
            if (dc) {
                BitBlt(dc, dest.Left, dest.Top, dest.Width(), dest.Height(), dc, dest.Left - Dx, dest.Top - Dy,
                       0x00CC0020 /*SRCCOPY*/);
                ReleaseDC(Wnd, dc);
            }
        }
    }
    // What was uncovered needs painting; a pending update region moves with the pixels.
    cairo_rectangle_int_t s = CR(src);
    cairo_region_t* uncovered = cairo_region_create_rectangle(&s);
    if (shifted) {
        // What really arrived is taken off, not dest, so places whose source was covered are
        // painted again.
        cairo_region_subtract(uncovered, shifted);
        cairo_region_destroy(shifted);
    } else if (!dest.IsEmpty()) {
        SubtractRect(uncovered, dest);
    }
    // Pending damage travels with its pixels: with Dy = -10, invalid rows 50 to 59 become rows 40
    // to 49. It is taken out of src before the shifted part goes in, and what leaves dest is
    // dropped.
    if (w->Update && !src.IsEmpty()) {
        cairo_region_t* inside = cairo_region_copy(w->Update);
        cairo_region_intersect_rectangle(inside, &s);
        cairo_region_subtract_rectangle(w->Update, &s);
        cairo_region_translate(inside, Dx, Dy);
        cairo_rectangle_int_t d = CR(dest);
        cairo_region_intersect_rectangle(inside, &d);
        cairo_region_union(w->Update, inside);
        cairo_region_destroy(inside);
    }
    if (Flags & SW_SCROLLCHILDREN) {
        // Moving a child can run handlers that destroy others, so handles are kept and looked up
        // one by one.
        std::vector<HWND> kids;
        for (TWnd* c : w->Children) kids.push_back(c->Handle);
        for (HWND k : kids) {
            TWnd* c = Live(k);
            if (!c) continue;
            TRect inter;
            // With a scroll rectangle, children that do not touch it stay where they are.
            if (Scroll && !IntersectRect(&inter, &c->Rect, Scroll)) continue;
            // SWP_NOREDRAW, because the children's pixels are dealt with by the scroll itself.
            SetWindowPos(k, nullptr, c->Rect.Left + Dx, c->Rect.Top + Dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        }
        // The moves above may have destroyed the scrolled window as well.
        if (!(w = Live(Wnd))) {
            cairo_region_destroy(uncovered);
            return ERROR;
        }
    }
    // Without SW_INVALIDATE the uncovered part is just reported, and painting it is left to the
    // caller.
    if (Flags & SW_INVALIDATE)
        InvalidateWindowRegion(w, uncovered, (Flags & SW_SCROLLCHILDREN) != 0, false, (Flags & SW_ERASE) != 0);
    if (UpdateRgn) {
        HRGN h = ToHrgn(uncovered, {0, 0});
        CombineRgn(UpdateRgn, h, nullptr, RGN_COPY);
        DeleteObject(h);
    }
    if (Update) *Update = RegionBox(uncovered);
    int kind = cairo_region_is_empty(uncovered) ? NULLREGION
               : cairo_region_num_rectangles(uncovered) == 1 ? SIMPLEREGION : COMPLEXREGION;
    cairo_region_destroy(uncovered);
    return kind;
}

BOOL ScrollWindow(HWND Wnd, int Dx, int Dy, const TRect* Scroll, const TRect* Clip) {
    // Children move along only when the whole client area scrolls. An empty uncovered region still
    // counts as success.
    return ScrollWindowEx(Wnd, Dx, Dy, Scroll, Clip, nullptr, nullptr,
                          SW_INVALIDATE | SW_ERASE | (Scroll ? 0 : SW_SCROLLCHILDREN)) != ERROR;
}

int SetWindowRgn(HWND Wnd, HRGN Rgn, BOOL Redraw) {
    TWnd* w = Live(Wnd);
    if (!w) return 0;
    // The window owns the region it was given: the old one is deleted here, so a caller must not
    // delete Rgn after passing it in.
    if (w->WindowRgn) DeleteObject(static_cast<HRGN>(w->WindowRgn));
    w->WindowRgn = Rgn;
    if (Redraw) InvalidateWhole(w, true);
    return 1;
}

int GetWindowRgn(HWND Wnd, HRGN Rgn) {
    TWnd* w = Live(Wnd);
    if (!w || !w->WindowRgn || !Rgn) return ERROR;
    // Hands out a copy, as the window keeps its own region.
    return CombineRgn(Rgn, static_cast<HRGN>(w->WindowRgn), nullptr, RGN_COPY);
}

// For a child this is the surface of its top-level window, so the child's contents start at
// ClientRectInRoot and not at (0, 0).
cairo_surface_t* GetWindowSurface(HWND Wnd) {
    TWnd* w = Live(Wnd);
    if (!w) return nullptr;
    TWnd* root = Root(w);
    return GetDisplay().WindowSurface(root->Handle, root->Rect.Width(), root->Rect.Height());
}

// Saves the whole top-level window, even when Wnd is a child.
bool SaveWindowToPng(HWND Wnd, const std::string& Utf8FileName) {
    TWnd* w = Live(Wnd);
    if (!w) return false;
    FlushPresent();
    cairo_surface_t* s = GetWindowSurface(Root(w)->Handle);
    if (!s) return false;
    cairo_surface_flush(s);
    return cairo_surface_write_to_png(s, Utf8FileName.c_str()) == CAIRO_STATUS_SUCCESS;
}

COLORREF GetWindowPixel(HWND Wnd, TPoint ClientPoint) {
    TWnd* w = Live(Wnd);
    if (!w) return CLR_INVALID;
    if (!TRect{0, 0, w->Client.Width(), w->Client.Height()}.Contains(ClientPoint)) return CLR_INVALID;
    cairo_surface_t* s = GetWindowSurface(Wnd);
    if (!s) return CLR_INVALID;
    TRect cr = ClientRectInRoot(w);
    int x = cr.Left + ClientPoint.X, y = cr.Top + ClientPoint.Y;
    // A child may reach past its top-level window, so a point inside its client can still lie
    // outside the surface.
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(s) || y >= cairo_image_surface_get_height(s))
        return CLR_INVALID;
    cairo_surface_flush(s);
    auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
    uint32_t px = row[x];
    // The pixel holds red in the high byte and COLORREF in the low one: 0x00FF8000 gives RGB(255,
    // 128, 0).
    return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
}

}  // namespace tarvex

namespace tarvex {

void PresentWindows() { wm::FlushPresent(); }

bool MessageCanArrive() {
    MSG m;
    // PM_NOREMOVE leaves the message in the queue, so asking does not use it up.
    if (PeekMessage(m, nullptr, 0, 0, PM_NOREMOVE)) return true;
    return !wm::S().Timers.empty() || InputPending();
}

}  // namespace tarvex
