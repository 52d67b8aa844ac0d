// Activation in place of the classes this process runs: the view over the site, the tool
// bar in the frame's border space, UI and in-place deactivation, and the commit of what was
// changed in place when the object leaves its site.
#include <algorithm>

#include "OleObject.h"

namespace tarvex {

HRESULT TOleObjectBase::ActivateInPlace(IOleClientSite* Site) {
    IOleInPlaceSite* site = Site ? Site->QueryInPlaceSite() : nullptr;
    if (!site) return S_FALSE;
    if (FInPlaceSite && FInPlaceSite != site) InPlaceDeactivate();
    if (FInPlaceSite == site) {
        // Active already: it takes the UI, and the focus, again.
        UIActivate();
        FView->SetFocus();
        return S_OK;
    }
    if (site->CanInPlaceActivate() != S_OK) return S_FALSE;
    HWND parent = nullptr;
    IOleInPlaceFrame* frame = nullptr;
    IOleInPlaceUIWindow* doc = nullptr;
    RECT pos, clip;
    OLEINPLACEFRAMEINFO info;
    if (FAILED(site->GetWindow(parent)) || !parent || FAILED(site->GetWindowContext(frame, doc, pos, clip, info)))
        return S_FALSE;
    if (FOpen) ShowWindow(false);
    FToolBar.reset();
    FView = std::make_unique<TOleInPlaceView>([this](HDC DC, const RECT& R) { DrawContent(DC, R); });
    FView->OnEscape = [this] { InPlaceDeactivate(); };
    FView->OnLeave = [this] { InPlaceDeactivate(); };
    FView->SetParentWindow(parent);
    FInPlaceSite = site;
    FFrame = frame;
    SetObjectRects(pos, clip);
    site->OnInPlaceActivate();
    UIActivate();
    FView->SetFocus();
    return S_OK;
}

void TOleObjectBase::UIActivate() {
    if (FUIActive || !FInPlaceSite) return;
    FUIActive = true;
    FInPlaceSite->OnUIActivate();
    if (FFrame) FFrame->SetActiveObject(this, WideString());
    ShowToolBar();
}

void TOleObjectBase::ShowToolBar() {
    std::vector<TOleTool> tools = InPlaceTools();
    if (tools.empty()) return;
    FToolBar = std::make_unique<TOleToolBar>(std::move(tools));
    // The tool bar asks the frame for room along its top; a frame without room for it puts
    // it along the view's top instead.
    const BORDERWIDTHS widths = Rect(0, OleToolBarHeight, 0, 0);
    HWND frameWnd = nullptr;
    TRect border;
    FToolSpace = FFrame && FFrame->RequestBorderSpace(&widths) == S_OK && FFrame->SetBorderSpace(&widths) == S_OK &&
                 SUCCEEDED(FFrame->GetWindow(frameWnd)) && frameWnd && SUCCEEDED(FFrame->GetBorder(border));
    if (FToolSpace) {
        FToolBar->SetParentWindow(frameWnd);
        FToolBar->SetBounds(border.Left, border.Top, border.Width(), OleToolBarHeight);
    } else {
        FToolBar->SetAlign(alTop);
        FToolBar->SetParent(FView.get());
    }
    FToolBar->SetVisible(true);
    FView->Invalidate();
}

void TOleObjectBase::HideToolBar() {
    // Kept (hidden) until the next activation: a tool may be what deactivates the object.
    if (FToolBar) FToolBar->SetVisible(false);
    FToolSpace = false;
}

HRESULT TOleObjectBase::GetWindow(HWND& Wnd) {
    // A view whose window went with its parent's answers none (no window is made anew).
    if (!FInPlaceSite || !FView || !FView->HandleAllocated()) return E_FAIL;
    Wnd = FView->GetHandle();
    return S_OK;
}

HRESULT TOleObjectBase::UIDeactivate() {
    if (!FUIActive) return S_OK;
    FUIActive = false;
    HideToolBar();
    if (FFrame) FFrame->SetActiveObject(nullptr, WideString());
    if (FInPlaceSite) FInPlaceSite->OnUIDeactivate(FALSE);
    return S_OK;
}

HRESULT TOleObjectBase::InPlaceDeactivate() {
    if (!FInPlaceSite) return S_OK;
    UIDeactivate();
    IOleInPlaceSite* site = FInPlaceSite;
    FInPlaceSite = nullptr;
    FFrame = nullptr;
    FView->SetVisible(false);
    LeaveInPlace();
    site->OnInPlaceDeactivate();
    return S_OK;
}

void TOleObjectBase::LeaveInPlace() {
    // What changed in place becomes the container's: saved into its storage with a new
    // picture of the content, and shown anew in the site.
    if (FDirty && FSite) FSite->SaveObject();
    if (FViewSink) FViewSink->OnViewChange(FViewAspect ? FViewAspect : DVASPECT_CONTENT, -1);
}

HRESULT TOleObjectBase::SetObjectRects(const RECT& Pos, const RECT& Clip) {
    if (!FView) return E_FAIL;
    // The view covers the site's rectangle, cut to what may show of it (nothing when the
    // site is scrolled out of sight: the object stays active with its keys and tool bar).
    const int l = std::clamp(Pos.Left, Clip.Left, Clip.Right), t = std::clamp(Pos.Top, Clip.Top, Clip.Bottom);
    const int r = std::max(l, std::min(Pos.Right, Clip.Right)), b = std::max(t, std::min(Pos.Bottom, Clip.Bottom));
    FView->SetCutEdges(TRect{l - Pos.Left, t - Pos.Top, std::max(0, Pos.Right - r), std::max(0, Pos.Bottom - b)});
    FView->SetBounds(l, t, r - l, b - t);
    return S_OK;
}

HRESULT TOleObjectBase::ResizeBorder(const TRect& Border, IOleInPlaceUIWindow*, BOOL) {
    if (FToolSpace && FToolBar) FToolBar->SetBounds(Border.Left, Border.Top, Border.Width(), OleToolBarHeight);
    return S_OK;
}

}  // namespace tarvex
