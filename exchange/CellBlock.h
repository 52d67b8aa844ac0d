// The frame of a "Cells" block: the signature and the rectangle of the source grid, then one
// entry per position (an Int32 length and that many bytes: the cell record, then for a cell
// with a workbook number format its frame, which readers of the record alone pass over).
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvex {

class TRecordReader;

inline constexpr char CellBlockSignature[5] = {'C', 'e', 'l', 'l', 's'};
inline constexpr size_t CellBlockHeaderSize = 21;

struct TCellBlockHeader {
    int32_t Top = 0, Left = 0, Bottom = 0, Right = 0;
};

// Reads the signature and the rectangle; false, taking nothing, when they are not all there.
bool ReadCellBlockHeader(TRecordReader& R, TCellBlockHeader& H);
// Reads past one entry; false when its length passes the bytes left (a damaged block).
bool SkipCellBlockEntry(TRecordReader& R);

}  // namespace tarvex
