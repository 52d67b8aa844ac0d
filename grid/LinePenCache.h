// The geometric pen of the last border line drawn, kept for the next line of the same kind:
// neighbouring lines mostly share theirs, and making a pen per line is most of a line's cost.
#pragma once

#include "../platform/gdi/Gdi.h"
#include "../platform/rtl/Types.h"

namespace tarvex {

class TLinePenCache {
public:
    TLinePenCache() = default;
    ~TLinePenCache();
    TLinePenCache(const TLinePenCache&) = delete;
    TLinePenCache& operator=(const TLinePenCache&) = delete;

    // A square-ended geometric pen of the PS_ dash Style, Width and Color. The cache owns it;
    // it stays valid until a call asks for another kind.
    HPEN Get(DWORD Style, Integer Width, COLORREF Color);

private:
    HPEN FHandle = nullptr;
    DWORD FStyle = 0;
    Integer FWidth = 0;
    COLORREF FColor = 0;
};

}  // namespace tarvex
