// The resources of the module: named pieces of data the program embeds at build time (its
// bitmaps), found by type and name without regard to case. Registering the same type and
// name again replaces the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Types.h"

namespace tarvex {

inline constexpr const char16_t* RT_BITMAP_NAME = u"BITMAP";

// The data is not copied: it must stay for the life of the process (static data).
void RegisterResource(std::u16string_view Type, std::u16string_view Name, const uint8_t* Data, size_t Size);
// False when the module holds no such resource.
bool FindResourceData(std::u16string_view Type, std::u16string_view Name, const uint8_t*& Data, size_t& Size);

}  // namespace tarvex
