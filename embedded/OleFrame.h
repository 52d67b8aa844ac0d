// The in-place frame of a container: the container plays the frame window of an object
// that is active in place. It hands out border space for the object's tool bars inside the
// container (spacer controls on the sides, the container's own tool controls hidden
// meanwhile), keeps the active object, and swallows menus and accelerators.
#pragma once

#include <array>
#include <vector>

#include "platform/ole/Ole.h"
#include "platform/vcl/Controls.h"

namespace tarvex {

class TCustomOleContainer;
class TMenuItem;
class TNewOleForm;

// Widths of the four sides of a border, as a rectangle's fields.
using BORDERWIDTHS = TRect;

// What a UI-active object answers its frame.
class IOleInPlaceActiveObject {
public:
    virtual ~IOleInPlaceActiveObject() = default;
    virtual HRESULT GetWindow(HWND& Wnd) = 0;
    virtual HRESULT ResizeBorder(const TRect& Border, TNewOleForm* UIWindow, BOOL FrameWindow) = 0;
};

class TNewOleForm {
public:
    explicit TNewOleForm(TCustomOleContainer* AForm);
    ~TNewOleForm();
    TNewOleForm(const TNewOleForm&) = delete;
    TNewOleForm& operator=(const TNewOleForm&) = delete;

    // IOleWindow, IOleInPlaceUIWindow, IOleInPlaceFrame
    HRESULT GetWindow(HWND& Wnd);
    HRESULT ContextSensitiveHelp(BOOL) { return S_OK; }
    HRESULT GetBorder(TRect& R);
    HRESULT RequestBorderSpace(const BORDERWIDTHS* Widths);
    HRESULT SetBorderSpace(const BORDERWIDTHS* Widths);
    HRESULT SetActiveObject(IOleInPlaceActiveObject* ActiveObject, const WideString& Name);
    HRESULT InsertMenus() { return S_OK; }
    HRESULT SetMenu() { return S_OK; }
    HRESULT RemoveMenus(TMenuItem* Menu);
    HRESULT SetStatusText(const WideString& Text);
    HRESULT EnableModeless(BOOL) { return S_OK; }
    HRESULT TranslateAccelerator(const MSG&, WORD) { return S_FALSE; }

    void AddContainer(TCustomOleContainer* Container);
    void RemoveContainer(TCustomOleContainer* Container);
    void ClearBorderSpace();
    TCustomOleContainer* Form() const { return nullptr; }   // the frame names no form
    const std::vector<TCustomOleContainer*>& Containers() const { return FContainers; }

    // IOleForm
    void OnDestroy();
    void OnResize();

    TControl* Spacer(int Side) const { return FSpacers[size_t(Side)]; }

private:
    bool IsToolControl(TControl* C) const;
    bool IsSpacer(TControl* C) const;
    TCustomOleContainer* FForm;
    std::vector<TCustomOleContainer*> FContainers;
    IOleInPlaceActiveObject* FActiveObject = nullptr;
    int FSaveWidth = 0, FSaveHeight = 0;
    std::vector<TControl*> FHiddenControls;
    std::array<TControl*, 4> FSpacers{};   // left, top, right, bottom
};

}  // namespace tarvex
