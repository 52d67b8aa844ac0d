// Movable memory blocks as the clipboard and data transfer use them. A handle is checked
// on every call: a stale or foreign handle gives null or 0, never a crash.
#pragma once

#include <cstddef>

#include "UserTypes.h"

namespace tarvex {

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// The block may be larger than asked for (rounded up to 8 bytes, the rest zero), as on the
// original platform; readers use GlobalSize and must stop at their own terminator.
HGLOBAL GlobalAlloc(UINT Flags, size_t Bytes);
HGLOBAL GlobalReAlloc(HGLOBAL Mem, size_t Bytes, UINT Flags);
void* GlobalLock(HGLOBAL Mem);
BOOL GlobalUnlock(HGLOBAL Mem);
size_t GlobalSize(HGLOBAL Mem);
HGLOBAL GlobalFree(HGLOBAL Mem);   // null on success, Mem when it was not a block
bool IsGlobalHandle(HGLOBAL Mem);

// Convenience: a block holding a copy of Data.
HGLOBAL GlobalAllocCopy(const void* Data, size_t Bytes);

}  // namespace tarvex
