// The in-place frame of a container: the container plays the frame window of an object
// that is active in place. It hands out border space for the object's tool bars inside the
// container (spacer controls on the sides, the container's own tool controls hidden
// meanwhile), keeps the active object, and swallows menus and accelerators.
#pragma once

#include <array>
#include <vector>

#include "platform/ole/OleInPlace.h"
#include "platform/vcl/Controls.h"

namespace tarvex {

class TCustomOleContainer;
class TMenuItem;

class TNewOleForm : public IOleInPlaceFrame {
public:
    explicit TNewOleForm(TCustomOleContainer* AForm);
    ~TNewOleForm() override;
    TNewOleForm(const TNewOleForm&) = delete;
    TNewOleForm& operator=(const TNewOleForm&) = delete;

    // IOleWindow, IOleInPlaceUIWindow, IOleInPlaceFrame
    HRESULT GetWindow(HWND& Wnd) override;
    HRESULT ContextSensitiveHelp(BOOL) { return S_OK; }
    HRESULT GetBorder(TRect& R) override;
    HRESULT RequestBorderSpace(const BORDERWIDTHS* Widths) override;
    HRESULT SetBorderSpace(const BORDERWIDTHS* Widths) override;
    HRESULT SetActiveObject(IOleInPlaceActiveObject* ActiveObject, const WideString& Name) override;
    HRESULT RemoveMenus(TMenuItem* Menu) override;
    HRESULT SetStatusText(const WideString& Text) override;

    void AddContainer(TCustomOleContainer* Container);
    void RemoveContainer(TCustomOleContainer* Container);
    void ClearBorderSpace();
    TCustomOleContainer* Form() const { return nullptr; }   // the frame names no form
    const std::vector<TCustomOleContainer*>& Containers() const { return FContainers; }

    // IOleForm
    void OnDestroy();
    void OnResize();

    TControl* Spacer(int Side) const { return FSpacers[size_t(Side)]; }
    IOleInPlaceActiveObject* GetActiveObject() const { return FActiveObject; }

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
