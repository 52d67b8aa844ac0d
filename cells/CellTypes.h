// Small types of the cell model: the cell's control, its vertical alignments, the
// diagonal line's direction, the adapter hooks an application may attach, and the bit
// operations over the packed words of the attribute record.
#pragma once

#include <cstdint>

#include "../platform/rtl/Types.h"

namespace tarvex {

class TCellInfo;
class TCellData;

/// The editor kind of a cell (TCellInfo::SetCellType, TRyxColumn::SetCellType). The order is
/// stored in cell records and must not change.
enum TCellType : uint8_t {
    ctEdit,          ///< a one-line edit (the default)
    ctCombo,         ///< a drop-down list of the cell's items (TCellInfo::GetItems); typed text too with DirectInput
    ctButton,        ///< an edit with a button that fires the grid's OnButtonClick (so does Ctrl+Enter)
    ctCheckBox,      ///< a check box (TCellInfo::GetChecked); a click toggles it
    ctDate,          ///< an edit with a drop-down month calendar
    ctRichEdit,      ///< rich text (TCellInfo::GetRichStream), edited in a rich text editor
    ctRadioButton,   ///< a radio button group of the cell's items (TCellInfo::GetItemIndex)
    ctSpinEdit,      ///< an edit with a spin button that steps the number by TCellInfo::GetIncrement
    ctHyperLink,     ///< a link: a click opens the link the text names, Ctrl+click edits the text
    ctMemo           ///< a several-line edit
};
/// The vertical alignment of a cell's text or picture.
enum TVerAlignment : uint8_t {
    vtaTop,      ///< at the top
    vtaBottom,   ///< at the bottom
    vtaCenter    ///< centred (the default)
};
/// Which way a cell's diagonal line runs (TCellInfo::GetLeftText).
enum TBiasDirection : uint8_t {
    bdDown,   ///< from the top left corner down to the bottom right; LeftText at the bottom left, RightText at the top right (the default)
    bdUp      ///< from the bottom left corner up to the top right; LeftText at the top left, RightText at the bottom right
};

/// A hook the application attaches to a cell (TCellInfo::SetCellAdapter): Attach is called
/// with the cell when the adapter is set, Detach when it is replaced or removed. A cell that
/// goes away only lets its reference go. Nothing in the library sets one.
class ICellAdapter {
public:
    /// Virtual destructor.
    virtual ~ICellAdapter() = default;
    /// Called with the cell when the adapter is set.
    virtual void Attach(TCellInfo* Cell) = 0;
    /// Called when the adapter is replaced or removed.
    virtual void Detach() = 0;
};

/// A hook the application attaches to a cell data record (TCellData), as ICellAdapter.
class ICellDataAdapter {
public:
    /// Virtual destructor.
    virtual ~ICellDataAdapter() = default;
    /// Called with the record when the adapter is set.
    virtual void Attach(TCellData* CellData) = 0;
    /// Called when the adapter is replaced or removed.
    virtual void Detach() = 0;
};

/// \cond INTERNAL
// Bit N of a word, N counted from the least significant bit.
constexpr uint32_t SetBitOn(uint32_t Bits, int N) { return Bits | (uint32_t(1) << N); }
constexpr uint32_t SetBitOff(uint32_t Bits, int N) { return Bits & ~(uint32_t(1) << N); }
constexpr int TestBit(uint32_t Bits, int N) { return (Bits >> N) & 1u; }
// Every bit from M to N inclusive of a bit array.
inline void SetBitRange(uint32_t* Bits, int M, int N) {
    for (int i = M; i <= N; ++i) Bits[i / 32] |= uint32_t(1) << (i % 32);
}
/// \endcond

}  // namespace tarvex
