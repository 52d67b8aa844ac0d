/*
 * Keeps a list of container pointers it does not own beside the border frame and, in OnDestroy,
 * has each container destroy its object, last added first.
 */
#include "OleFrame.h"

#include "OleContainer.h"

namespace tarvex {

TNewOleForm::TNewOleForm(TCustomOleContainer* AForm) : TOleFrameWindow(&FBorder), FBorder(AForm) {}

void TNewOleForm::AddContainer(TCustomOleContainer* Container) { FContainers.push_back(Container); }

void TNewOleForm::RemoveContainer(TCustomOleContainer* Container) { std::erase(FContainers, Container); }

void TNewOleForm::OnDestroy() {
    for (auto it = FContainers.rbegin(); it != FContainers.rend(); ++it) (*it)->DestroyObject();
}

}  // namespace tarvex
