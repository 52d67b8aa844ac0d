// The bitmaps the module carries as resources, found by TBitmap::LoadFromResourceName.
#pragma once

namespace tarvex {

// Registers them once; the grid unit's start-up calls it.
void RegisterModuleBitmaps();

}  // namespace tarvex
