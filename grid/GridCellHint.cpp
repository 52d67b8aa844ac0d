// The grid's cell hints: a cell's hint text shows in a balloon window the grid owns, as does the
// word that a typed character was refused.
#include <algorithm>

#include "../cells/RyxConsts.h"
#include "../controls/RyxHint.h"
#include "GridMouseSteps.h"
#include "RyxGrid.h"
#include "../platform/user/MessageBox.h"
#include "../platform/user/User.h"
#include "../platform/vcl/Forms.h"
#include "../platform/vcl/Timer.h"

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

// The timer that takes the word of a refused character away again: a component the grid owns,
// made at the first refusal.
TTimer* RefusalTimerOf(TCustomRyxGrid* Grid) {
    constexpr const char16_t* Name = u"RefusedKeyTimer";
    if (auto* t = dynamic_cast<TTimer*>(Grid->FindComponent(Name))) return t;
    auto* t = new TTimer(Grid);
    t->SetName(Name);
    t->SetEnabled(false);
    t->OnTimer = [Grid, t](TObject*) {
        t->SetEnabled(false);
        if (TCariHint* h = CellHintOf(Grid, false)) h->CancelHint();
    };
    return t;
}

}  // namespace

void TCustomRyxGrid::TMouseSteps::ShowCellHint(const WideString& Text, const TPoint& P) {
    CellHintOf(&G, true)->ActivateHintPos(Text, P, Application()->GetHintHidePause());
}

void TCustomRyxGrid::RefuseTyped(Integer ARow, Integer ACol) {
    MessageBeep(MB_OK);
    if (ErrorRowCol(ARow, ACol) || !HandleAllocated()) return;
    const TRect r = CellRect(ARow, ACol);
    // Shown without the hint's own wait, which the key's release would end at once: a timer
    // takes it away, the keyboard staying with the editor meanwhile.
    CellHintOf(this, true)->ActivateHintPos(SInvalidDataType(), ClientToScreen(TPoint{r.Left + 4, r.Bottom}), 0);
    TTimer* timer = RefusalTimerOf(this);
    timer->SetEnabled(false);
    timer->SetInterval(UINT(std::max(Application()->GetHintHidePause(), 1)));
    timer->SetEnabled(true);
}

void TCustomRyxGrid::TMouseSteps::CancelCellHint() {
    if (TCariHint* h = CellHintOf(&G, false)) h->CancelHint();
}

}  // namespace tarvex
