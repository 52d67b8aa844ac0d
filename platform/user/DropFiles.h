// A list of files as the clipboard carries it (CF_HDROP, in global memory): a DROPFILES
// header, then the names from its pFiles offset, each ended by a NUL and the list by a second
// NUL; UTF-16 when fWide is set, else code page 936.
#pragma once

#include <cstdint>
#include <vector>

#include "UserTypes.h"

namespace tarvex {

struct DROPFILES {
    uint32_t pFiles;   // offset of the first name from the start of the block
    int32_t ptX, ptY;  // where the files were dropped
    int32_t fNC;       // the point lies in the non-client area
    int32_t fWide;     // the names are UTF-16
};
static_assert(sizeof(DROPFILES) == 20);

using HDROP = HGLOBAL;

// File 0xFFFFFFFF: the number of names. Otherwise the length of name File in characters;
// with a Buffer of Size characters the name is copied there too, cut to fit its NUL. A block
// too short for its header, an offset outside it, or a name the block's end cuts off ends
// the list there; a File past its end answers 0.
UINT DragQueryFileW(HDROP Drop, UINT File, WideChar* Buffer, UINT Size);
// Every name of the list.
std::vector<WideString> DragQueryFiles(HDROP Drop);

}  // namespace tarvex
