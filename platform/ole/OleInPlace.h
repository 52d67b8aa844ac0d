// Activation in place: what an object working inside its container's window asks of the
// container (its site, the frame that hands out border space) and what the container asks
// of the object (its rectangles, deactivation). Active documents, which take over the whole
// site, have their own pair of interfaces.
#pragma once

#include "Ole.h"

namespace tarvex {

class TMenuItem;
class IOleInPlaceUIWindow;

// Widths of the four sides of a border, as a rectangle's fields.
using BORDERWIDTHS = TRect;

struct OLEINPLACEFRAMEINFO {
    BOOL fMDIApp = FALSE;
    HWND hwndFrame = nullptr;
    void* haccel = nullptr;   // no accelerator table is ever built
    UINT cAccelEntries = 0;
};

// What a UI-active object answers its frame.
class IOleInPlaceActiveObject {
public:
    virtual ~IOleInPlaceActiveObject() = default;
    virtual HRESULT GetWindow(HWND& Wnd) = 0;
    virtual HRESULT ResizeBorder(const TRect& Border, IOleInPlaceUIWindow* UIWindow, BOOL FrameWindow) = 0;
};

class IOleInPlaceUIWindow {
public:
    virtual ~IOleInPlaceUIWindow() = default;
    virtual HRESULT GetWindow(HWND& Wnd) = 0;
    virtual HRESULT GetBorder(TRect& R) = 0;
    virtual HRESULT RequestBorderSpace(const BORDERWIDTHS* Widths) = 0;
    virtual HRESULT SetBorderSpace(const BORDERWIDTHS* Widths) = 0;
    virtual HRESULT SetActiveObject(IOleInPlaceActiveObject* ActiveObject, const WideString& Name) = 0;
};

// The frame: no menus are merged, so the menu calls do nothing.
class IOleInPlaceFrame : public IOleInPlaceUIWindow {
public:
    virtual HRESULT InsertMenus() { return S_OK; }
    virtual HRESULT SetMenu() { return S_OK; }
    virtual HRESULT RemoveMenus(TMenuItem* Menu) = 0;
    virtual HRESULT SetStatusText(const WideString& Text) = 0;
    virtual HRESULT EnableModeless(BOOL) { return S_OK; }
    virtual HRESULT TranslateAccelerator(const MSG&, WORD) { return S_FALSE; }
};

// The container's side, given by IOleClientSite::QueryInPlaceSite.
class IOleInPlaceSite {
public:
    virtual ~IOleInPlaceSite() = default;
    virtual HRESULT GetWindow(HWND& Wnd) = 0;
    virtual HRESULT CanInPlaceActivate() = 0;
    virtual HRESULT OnInPlaceActivate() = 0;
    virtual HRESULT OnUIActivate() = 0;
    // Pos: where the object goes, Clip: what of it may show, both in the site window's
    // client coordinates.
    virtual HRESULT GetWindowContext(IOleInPlaceFrame*& Frame, IOleInPlaceUIWindow*& Doc, RECT& Pos, RECT& Clip,
                                     OLEINPLACEFRAMEINFO& FrameInfo) = 0;
    virtual HRESULT Scroll(SIZE) { return E_NOTIMPL; }
    virtual HRESULT OnUIDeactivate(BOOL Undoable) = 0;
    virtual HRESULT OnInPlaceDeactivate() = 0;
    virtual HRESULT DiscardUndoState() { return E_NOTIMPL; }
    virtual HRESULT DeactivateAndUndo() = 0;
    virtual HRESULT OnPosRectChange(const RECT& Pos) = 0;
};

// The object's side while active in place, given by IOleObject::QueryInPlaceObject.
class IOleInPlaceObject {
public:
    virtual ~IOleInPlaceObject() = default;
    virtual HRESULT GetWindow(HWND& Wnd) = 0;
    virtual HRESULT InPlaceDeactivate() = 0;
    virtual HRESULT UIDeactivate() = 0;
    virtual HRESULT SetObjectRects(const RECT& Pos, const RECT& Clip) = 0;
    virtual HRESULT ReactivateAndUndo() { return E_NOTIMPL; }
};

// --- Active documents ---------------------------------------------------------------------------
class IOleDocumentView {
public:
    virtual ~IOleDocumentView() = default;
    virtual HRESULT SetInPlaceSite(IOleInPlaceSite* Site) = 0;
    virtual HRESULT SetRect(const RECT& View) = 0;
    virtual HRESULT Show(BOOL Show) = 0;
    virtual HRESULT UIActivate(BOOL Activate) = 0;
    virtual HRESULT CloseView() = 0;
};

// The object's side (IOleObject::QueryDocument).
class IOleDocument {
public:
    virtual ~IOleDocument() = default;
    virtual HRESULT CreateView(IOleInPlaceSite* Site, std::shared_ptr<IOleDocumentView>& View) = 0;
};

// The container's side (IOleClientSite::QueryDocumentSite).
class IOleDocumentSite {
public:
    virtual ~IOleDocumentSite() = default;
    virtual HRESULT ActivateMe(const std::shared_ptr<IOleDocumentView>& View) = 0;
};

}  // namespace tarvex
