// The per-cell override record.
#include "CellData.h"

namespace tarvex {

TCellData::TCellData() = default;

// Only the reference is let go: an adapter hears Detach when it is replaced, not here.
TCellData::~TCellData() = default;

void TCellData::SetCellDataAdapter(std::shared_ptr<ICellDataAdapter> Value) {
    if (FAdapter) FAdapter->Detach();
    FAdapter = std::move(Value);
    if (FAdapter) FAdapter->Attach(this);
}

}  // namespace tarvex
