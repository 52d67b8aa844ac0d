// The bitmaps the module carries as resources, found by TBitmap::LoadFromResourceName.
#pragma once

#include <memory>
#include <string_view>

namespace tarvex {

class TBitmap;

// Registers them once; the grid unit's start-up calls it.
void RegisterModuleBitmaps();

// One of them in a bitmap of its own; null when it is missing or does not load.
std::unique_ptr<TBitmap> LoadModuleBitmap(std::u16string_view Name);

}  // namespace tarvex
