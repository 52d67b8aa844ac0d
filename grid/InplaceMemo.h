// The in-place editor of memo cells: a multi-line plain text editor over the cell that keeps
// Up, Down, PgUp, PgDn and Enter for itself and otherwise follows the single-line editor.
#pragma once

#include "InplaceLines.h"
#include "../platform/vcl/Memo.h"

namespace tarvex {

// A memo that knows its grid; the base of the memo editor.
class TBaseMemo : public TCustomMemo {
public:
    explicit TBaseMemo(TComponent* AOwner);
    void SetGrid(TCustomRyxGrid* Value) { FMemoGrid = Value; }

protected:
    TCustomRyxGrid* FMemoGrid = nullptr;
    bool FInUsing = false, FNew = false, FSelfCreate = false;
};

class TInplaceMemo : public TInplaceLines<TBaseMemo> {
public:
    using TInplaceLines::TInplaceLines;
    void BoundsChanged() override;
    void UpdateContents() override;
};

}  // namespace tarvex
