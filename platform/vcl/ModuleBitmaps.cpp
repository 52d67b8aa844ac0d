// The module's own bitmaps, compiled in from platform/vcl/bitmaps: sort marks, filter buttons,
// the drag arrows and the outline boxes, the scroll bars' glyph strips, the designer's pictures.
#include "ModuleBitmaps.h"

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "../rtl/Exceptions.h"
#include "../rtl/Resources.h"
#include "Graphics.h"

namespace tarvex {

namespace {

struct TModuleBitmap {
    const char16_t* Name;
    const uint8_t* Data;
    size_t Size;
};

#include "platform/vcl/ModuleBitmaps.inc"

}  // namespace

void RegisterModuleBitmaps() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const TModuleBitmap& b : kModuleBitmaps) RegisterResource(RT_BITMAP_NAME, b.Name, b.Data, b.Size);
    });
}

std::unique_ptr<TBitmap> LoadModuleBitmap(std::u16string_view Name) {
    RegisterModuleBitmaps();
    auto b = std::make_unique<TBitmap>();
    try {
        b->LoadFromResourceName(nullptr, Name);
    } catch (const Exception&) {
        return nullptr;
    }
    if (b->GetEmpty()) return nullptr;
    return b;
}

}  // namespace tarvex
