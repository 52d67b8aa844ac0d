// Copying the formats, and optionally the texts, of a block of cells to another place of the
// grid through a "Cells" block in memory.
#include <algorithm>

#include "../cells/CellInfo.h"
#include "../cells/RecordIO.h"
#include "GridUpdateHold.h"
#include "RyxGrid.h"

namespace tarvex {

/// \details The texts too when WithText; names move with the copy. Nothing happens unless both blocks lie in the sheet.
void TCustomRyxGrid::CopyStructure(Integer SrcRow, Integer SrcCol, Integer RowCount, Integer ColCount,
                                   Integer DestRow, Integer DestCol, bool WithText) {
    if (RowCount <= 0 || ColCount <= 0) return;
    auto valid = [this](Int64 R, Int64 C) { return R >= 0 && C >= 0 && R < FRows && C < FCols; };
    const Int64 dr = Int64(RowCount) - 1, dc = Int64(ColCount) - 1;
    if (!valid(SrcRow, SrcCol) || !valid(SrcRow + dr, SrcCol + dc) || !valid(DestRow, DestCol) ||
        !valid(DestRow + dr, DestCol + dc))
        return;
    HideEditor();
    TUpdateHold::IncUpdateCount(*this);
    struct TLower {
        TCustomRyxGrid* Grid;
        ~TLower() { Grid->DecUpdateCount(); }
    };
    {
        TLower lower{this};
        // The block: "Cells", its corners, then each cell's record with its length.
        std::string block("Cells");
        TRecordWriter w(block);
        for (Integer v : {SrcRow, SrcCol, SrcRow + RowCount - 1, SrcCol + ColCount - 1}) w.I32(v);
        for (Integer r = 0; r < RowCount; ++r)
            for (Integer c = 0; c < ColCount; ++c) {
                TCellInfo* cell = Cells(SrcRow + r, SrcCol + c);
                const size_t at = w.Size();
                w.I32(0);
                cell->SaveToBlockEntry(block);
                w.PatchI32(at, static_cast<int32_t>(block.size() - at - 4));
                // The name goes with the copy.
                cell->SetName(WideString());
            }

        // Five bytes of magic and sixteen of corners before the records.
        if (block.size() < 21 || block.compare(0, 5, "Cells") != 0) return;
        TRecordReader rd(block.data() + 21, block.size() - 21);
        BeginUpdate();
        struct TEnd {
            TCustomRyxGrid* Grid;
            ~TEnd() { Grid->EndUpdate(); }
        } end{this};
        for (Integer r = 0; r < RowCount; ++r)
            for (Integer c = 0; c < ColCount; ++c) {
                Integer n;
                if (!rd.I32(n) || n < 0 || size_t(n) > rd.Left()) return;
                TCellInfo* cell = Cells(DestRow + r, DestCol + c);
                if (cell) {
                    cell->LoadFromBlockEntry(rd.Here(), size_t(n), false, TCellInfo::rkFull);
                    if (!WithText) cell->SetText(WideString());
                }
                rd.Skip(size_t(n));
            }
    }
    if (FUpdateCount == 0 && GetVisible() && HandleAllocated()) {
        const TRect a = GetCellRect(DestRow, DestCol), b = GetCellRect(DestRow + RowCount - 1, DestCol + ColCount - 1);
        InvalidateRect(Rect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                            std::max(a.Bottom, b.Bottom)),
                       false);
    }
}

}  // namespace tarvex
