// The grid's cell hints: a cell's hint text shows in a balloon window the grid owns.
#include "../controls/RyxHint.h"
#include "GridMouseSteps.h"
#include "RyxGrid.h"
#include "../platform/vcl/Forms.h"

namespace tarvex {

namespace {

// The grid's own balloon window: a component the grid owns, made at the first hint.
TCariHint* CellHintOf(TCustomRyxGrid* Grid, bool Make) {
    for (int i = 0; i < Grid->GetComponentCount(); ++i)
        if (auto* h = dynamic_cast<TCariHint*>(Grid->GetComponent(i))) return h;
    if (!Make) return nullptr;
    auto* h = new TCariHint(Grid);
    h->SetDirection(hdDownRight);
    return h;
}

}  // namespace

void TCustomRyxGrid::TMouseSteps::ShowCellHint(const WideString& Text, const TPoint& P) {
    CellHintOf(&G, true)->ActivateHintPos(Text, P, Application()->GetHintHidePause());
}

void TCustomRyxGrid::TMouseSteps::CancelCellHint() {
    if (TCariHint* h = CellHintOf(&G, false)) h->CancelHint();
}

}  // namespace tarvex
