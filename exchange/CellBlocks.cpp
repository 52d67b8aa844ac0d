// "Cells" blocks: a rectangle of cells as one stream (signature, rectangle, one length-prefixed
// entry per position: the cell record and its number format's frame), written from the grid
// and placed back into it; and cells files.
#include <cstring>
#include <string>

#include "../cells/CellInfo.h"
#include "../cells/RecordIO.h"
#include "CellBlock.h"
#include "GridExchange.h"
#include "../grid/RyxGrid.h"
#include "../platform/rtl/Restore.h"
#include "../platform/rtl/Streams.h"
#include "../platform/vcl/Clipboard.h"

namespace tarvex {

// Turns a rectangle of grid cells into a byte block and places such a block back at any cell.
// Saving builds the whole block in memory before it touches the stream. Loading runs through
// PlaceCellBlock, which checks the signature and brackets the update, and then PlaceCellEntries,
// which walks the entries row by row in the order they were saved. Each entry carries its length,
// so one that has no place in the grid can be passed over. The file methods wrap the stream ones.
bool ReadCellBlockHeader(TRecordReader& R, TCellBlockHeader& H) {
    // The size test comes first so that the compare stays inside the data: 5 signature bytes and
    // four Int32 values make 21. On false the reader has not moved.
    if (R.Left() < CellBlockHeaderSize || std::memcmp(R.Here(), CellBlockSignature, 5) != 0) return false;
    R.Skip(5);
    int32_t v[4];
    for (int32_t& x : v) R.I32(x);
    H = {v[0], v[1], v[2], v[3]};
    return true;
}

bool SkipCellBlockEntry(TRecordReader& R) {
    int32_t n = 0;
    if (!R.I32(n)) return false;
    // A length of zero or less has no bytes after it, so the entry counts as passed once its
    // length is read.
    return n <= 0 || R.Skip(size_t(n));
}

// An empty range, or one with a corner outside the grid, returns with Stream untouched. Otherwise
// the block replaces the whole content of Stream, which is left at position 0 for reading.
void TGridExchange::SaveCellsToStream(Integer ARow, Integer ACol, Integer RowCount, Integer ColCount, TStream* Stream) {
    if (RowCount <= 0 || ColCount <= 0 || G.ErrorRowCol(ARow, ACol) ||
        G.ErrorRowCol(ARow + RowCount - 1, ACol + ColCount - 1))
        return;
    std::string out;
    TRecordWriter w(out);
    w.Bytes(CellBlockSignature, 5);
    w.I32(ARow);
    w.I32(ACol);
    w.I32(ARow + RowCount - 1);
    w.I32(ACol + ColCount - 1);
    for (Integer r = ARow; r < ARow + RowCount; ++r)
        for (Integer c = ACol; c < ACol + ColCount; ++c) {
            // The length is known only once the entry is written, so four bytes are held for it
            // and patched. With at = 21 and a 10-byte entry the size becomes 35, and 35 - 21 - 4 =
            // 10.
            const size_t at = w.Size();
            w.I32(0);
            G.Cells(r, c)->SaveToBlockEntry(out);
            w.PatchI32(at, int32_t(out.size() - at - 4));
        }
    Stream->SetSize(0);
    if (out.size() > CellBlockHeaderSize) Stream->WriteBuffer(out.data(), Integer(out.size()));
    Stream->SetPosition(0);
}

// A complete selection comes first. Without one, an open editor sets EditorCopied and the returned
// area must not be used; otherwise the area is the focused cell alone.
TCellArea TGridExchange::BlockSelectionArea(bool& EditorCopied) {
    EditorCopied = false;
    const TCellArea sel = G.GetSelectionArea();
    if (sel.Row1 != -1 && sel.Col1 != -1 && sel.Row2 != -1 && sel.Col2 != -1) return sel;
    if (G.GetEditorMode()) {
        EditorCopied = true;
        return {};
    }
    return {G.CurrentRow(), G.CurrentCol(), G.CurrentRow(), G.CurrentCol()};
}

void TGridExchange::SaveSelectionToStream(TStream* Stream) {
    bool editor = false;
    const TCellArea a = BlockSelectionArea(editor);
    if (editor) {
        // Here the text goes to the clipboard and Stream gets nothing.
        if (TCellInfo* cell = G.GetSelCell()) Clipboard()->SetAsText(cell->GetText());
        return;
    }
    // Both corners are inclusive: rows 2 to 4 are 4 - 2 + 1 = 3 rows.
    SaveCellsToStream(a.Row1, a.Col1, a.Row2 - a.Row1 + 1, a.Col2 - a.Col1 + 1, Stream);
}

void TGridExchange::LoadCellsFromStream(TStream* Stream, Integer ARow, Integer ACol, bool ApplySize, bool SkipHidden) {
    PlaceCellBlock(Stream, ARow, ACol, SkipHidden ? bpSkipHidden : bpFull, ApplySize);
}

void TGridExchange::LoadCellsFromStream_OnlyText(TStream* Stream, Integer ARow, Integer ACol) {
    PlaceCellBlock(Stream, ARow, ACol, bpTexts, false);
}

// A line a block may land on when hidden lines are stepped over.
static bool UsableLine(Integer Size, bool Visible) { return Size > 0 && Visible; }

void TGridExchange::PlaceCellBlock(TStream* Stream, Integer ARow, Integer ACol, TBlockPlacement How, bool ApplySize) {
    if (G.ErrorRowCol(ARow, ACol) || Stream->GetSize() == 0) return;
    G.HideEditor();
    std::string buffer;
    const std::string_view data = StreamRest(Stream, buffer);
    TRecordReader rd(data.data(), data.size());
    // Data without the signature is refused before moveOn exists, so TakeBytes is not called for
    // it.
    if (rd.Left() < 5 || std::memcmp(rd.Here(), CellBlockSignature, 5) != 0) return;
    {
        // The stream moves on by what was read, so that what follows the block (the
        // clipboard's flag byte) stays for the caller, also when a damaged block ends the read.
        TOnExit moveOn([&] { TakeBytes(Stream, rd.Position()); });
        // Destruction runs in reverse order, so the bracket closes before moveOn advances the
        // stream, on every way out of this block.
        TCustomRyxGrid::TUpdateBracket bracket(&G);
        TAssigningGuard assigning(&G);
        TCellBlockHeader h;
        if (!ReadCellBlockHeader(rd, h)) {
            // The signature fits but the rectangle is cut short: all the bytes count as read.
            rd.SetPosition(data.size());
            return;
        }
        PlaceCellEntries(rd, h, ARow, ACol, How, ApplySize);
    }
    // Stands outside the block so that the pages are worked out after the update bracket has
    // closed.
    if (G.GetShowPagesLine()) G.GetPages();
}

void TGridExchange::PlaceCellEntries(TRecordReader& Rd, const TCellBlockHeader& H, Integer ARow, Integer ACol,
                                     TBlockPlacement How, bool ApplySize) {
    // The rectangle's extent may be anything; the entries left bound the loops.
    const int64_t rows = int64_t(H.Bottom) - H.Top + 1, cols = int64_t(H.Right) - H.Left + 1;
    // In 64 bits even Top -2147483648 with Bottom 2147483647 gives 4294967296 rows without
    // overflow. Top 5 with Bottom 4 gives 0 and places nothing.
    if (rows <= 0 || cols <= 0) return;
    const bool skip = How == bpSkipHidden;
    const size_t end = Rd.Position() + Rd.Left();
    Integer r = ARow;
    for (int64_t i = 0; i < rows && Rd.Left() > 0; ++i, ++r) {
        if (skip && !G.ErrorRow(r)) {
            // Only the target row jumps; i still counts source rows, so no source row is lost to a
            // hidden one.
            r = G.GetNextVisibleRow(r);
            if (!UsableLine(G.GetRowHeight(r), G.GetRowVisible(r))) return;
        }
        Integer c = ACol;
        int64_t j = 0;
        for (; j < cols; ++j, ++c) {
            if (skip && !G.ErrorCol(c)) c = G.GetNextVisibleCol(c);
            // A row below the grid stops here at j = 0, and the loop at the end then reads past
            // all its entries.
            if (G.ErrorRowCol(r, c) || (skip && !UsableLine(G.GetColWidth(c), G.GetColVisible(c)))) break;
            int32_t n = 0;
            if (!Rd.I32(n)) return;
            if (n > 0 && size_t(n) > Rd.Left()) {   // a damaged block: the read ends here
                Rd.SetPosition(end);
                return;
            }
            // The record's address is taken before the skip, and the skip comes before the tests
            // below, so that each continue leaves the reader at the next entry.
            const Byte* rec = Rd.Here();
            if (n > 0) Rd.Skip(size_t(n));
            if (How != bpTexts && n <= 0) continue;
            // A read-only cell keeps its content unless the grid allows pasting into such cells.
            if (!G.GetPasteReadOnly() && G.InternalCellReadOnly(r, c)) continue;
            TCellInfo* cell = G.Cells(r, c);
            if (n > 0)
                cell->LoadFromBlockEntry(rec, size_t(n), ApplySize, How == bpTexts ? TCellInfo::rkTexts : TCellInfo::rkFull);
        }
        // Keeps the rows aligned: if 3 of 5 columns fit, j is 3 and two entries are passed, so the
        // next row starts at its own first entry.
        for (; j < cols; ++j)   // entries past the grid's edge are read past and dropped
            if (!SkipCellBlockEntry(Rd)) {
                Rd.SetPosition(end);
                return;
            }
    }
}

// --- Files --------------------------------------------------------------------------------------

void TGridExchange::SaveCellsToFile(Integer ARow, Integer ACol, Integer RowCount, Integer ColCount,
                                    const WideString& FileName) {
    TFileStream f(FileName, fmCreate);
    SaveCellsToStream(ARow, ACol, RowCount, ColCount, &f);
}

void TGridExchange::SaveSelectionToFile(const WideString& FileName) {
    // The file is created before the selection is looked at, so it stays empty when the editor's
    // text goes to the clipboard instead.
    TFileStream f(FileName, fmCreate);
    SaveSelectionToStream(&f);
}

void TGridExchange::LoadCellsFromFile(const WideString& FileName, Integer ARow, Integer ACol, bool ApplySize) {
    // PlaceCellBlock hides the editor only after its first checks; here it closes even if the file
    // is empty or cannot be opened.
    G.HideEditor();
    TFileStream f(FileName, fmOpenRead | fmShareDenyNone);
    LoadCellsFromStream(&f, ARow, ACol, ApplySize, false);
}

}  // namespace tarvex
