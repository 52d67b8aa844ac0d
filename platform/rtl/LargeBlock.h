// One large buffer, a whole file body unpacked or gathered for packing: mapped on its own and
// in huge pages where the system grants them, so that filling it costs a fault per 2 MB and
// not one per 4 kB (on a virtual machine the faults of a few hundred megabytes take seconds).
// Its bytes are not set beyond the zeros the system gives.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvex {

class TLargeBlock {
public:
    TLargeBlock() = default;
    explicit TLargeBlock(size_t Size);   // std::bad_alloc when the system gives no memory
    ~TLargeBlock();
    TLargeBlock(const TLargeBlock&) = delete;
    TLargeBlock& operator=(const TLargeBlock&) = delete;

    uint8_t* Data() const { return FData; }
    size_t Size() const { return FSize; }
    // At least NewSize bytes, the first Keep kept.
    void Grow(size_t NewSize, size_t Keep);
    void Swap(TLargeBlock& Other);

private:
    uint8_t* FData = nullptr;
    size_t FSize = 0;
};

}  // namespace tarvex
