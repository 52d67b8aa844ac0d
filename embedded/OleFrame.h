// The in-place frame of a container: the container plays the frame window of an object
// that is active in place. It hands out border space for the object's tool bars inside the
// container (spacer controls on the sides, the container's own tool controls hidden
// meanwhile), keeps the active object, and swallows menus and accelerators.
#pragma once

#include <vector>

#include "../platform/ole/OleFrameWindow.h"

namespace tarvex {

class TCustomOleContainer;

class TNewOleForm : public TOleFrameWindow {
public:
    explicit TNewOleForm(TCustomOleContainer* AForm);
    TNewOleForm(const TNewOleForm&) = delete;
    TNewOleForm& operator=(const TNewOleForm&) = delete;

    HRESULT ContextSensitiveHelp(BOOL) { return S_OK; }

    void AddContainer(TCustomOleContainer* Container);
    void RemoveContainer(TCustomOleContainer* Container);
    TCustomOleContainer* Form() const { return nullptr; }   // the frame names no form
    const std::vector<TCustomOleContainer*>& Containers() const { return FContainers; }

    // IOleForm
    void OnDestroy();

private:
    TOleForm FBorder;   // the container as the frame window
    std::vector<TCustomOleContainer*> FContainers;
};

}  // namespace tarvex
