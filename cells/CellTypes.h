// Small types of the cell model: the cell's control, its vertical alignments, the
// diagonal line's direction, the adapter hooks an application may attach, and the bit
// operations over the packed words of the attribute record.
#pragma once

#include <cstdint>

#include "../platform/rtl/Types.h"

namespace tarvex {

class TCellInfo;
class TCellData;

// The order is stored in cell records and must not change.
enum TCellType : uint8_t {
    ctEdit, ctCombo, ctButton, ctCheckBox, ctDate, ctRichEdit, ctRadioButton, ctSpinEdit,
    ctHyperLink, ctMemo
};
enum TVerAlignment : uint8_t { vtaTop, vtaBottom, vtaCenter };
enum TBiasDirection : uint8_t { bdDown, bdUp };

// Hooks for the application: Attach is called with the object when the adapter is set,
// Detach when it is replaced or the object goes away. Nothing in the library sets them.
class ICellAdapter {
public:
    virtual ~ICellAdapter() = default;
    virtual void Attach(TCellInfo* Cell) = 0;
    virtual void Detach() = 0;
};

class ICellDataAdapter {
public:
    virtual ~ICellDataAdapter() = default;
    virtual void Attach(TCellData* CellData) = 0;
    virtual void Detach() = 0;
};

// Bit N of a word, N counted from the least significant bit.
constexpr uint32_t SetBitOn(uint32_t Bits, int N) { return Bits | (uint32_t(1) << N); }
constexpr uint32_t SetBitOff(uint32_t Bits, int N) { return Bits & ~(uint32_t(1) << N); }
constexpr int TestBit(uint32_t Bits, int N) { return (Bits >> N) & 1u; }
// Every bit from M to N inclusive of a bit array.
inline void SetBitRange(uint32_t* Bits, int M, int N) {
    for (int i = M; i <= N; ++i) Bits[i / 32] |= uint32_t(1) << (i % 32);
}

}  // namespace tarvex
