// The colour-map optimizer: one global colour table, most used colours first, holding
// only the colours that the frames really use, in place of the global and local tables.
#pragma once

#include <memory>
#include <vector>

#include "GIFTypes.h"

namespace tarvex {

class TGIFColorMap;
class TGIFImage;
class TGIFSubImage;

struct TOptimizeEntry {
    int Count = 0;      // pixels using the colour; 0 when merged into another entry, -1 when pruned
    int OldIndex = 0;
    int NewIndex = 256;
    uint32_t Value = 0;  // red, green, blue in the three low bytes, red lowest
    TOptimizeEntry* SameAs = nullptr;
};

// The use of each entry of one colour table over the frames that use it.
class THistogram {
public:
    explicit THistogram(TGIFColorMap* AColorMap);
    // Counts the frame's pixels; whether it has transparent pixels.
    bool ProcessSubImage(TGIFSubImage* Image);
    // The entry counts as used (the screen's background colour).
    void Keep(int Index);
    // Orders the entries by use and drops the unused ones; the entries left.
    int Prune();
    void MapImages(bool UseTransparency, uint8_t NewTransparentColorIndex);
    // The new index of an old one (0 when it has none).
    int NewIndexOf(int OldIndex) const;
    int GetCount() const { return FCount; }
    TGIFColorMap* GetColorMap() const { return FColorMap; }
    std::vector<TOptimizeEntry*>& List() { return FList; }

private:
    std::vector<TOptimizeEntry> FEntries;
    int FCount;
    TGIFColorMap* FColorMap;
    std::vector<TOptimizeEntry*> FList;
    std::vector<TGIFSubImage*> FImages;
};

class TColorMapOptimizer {
public:
    explicit TColorMapOptimizer(TGIFImage* AImage) : FImage(AImage) {}
    void Optimize();

private:
    TGIFImage* FImage;
    std::vector<std::unique_ptr<THistogram>> FHistogramList;
    std::vector<TOptimizeEntry*> FHistogram;
    TGIFColor FColorMap[256] = {};
    int FFinalCount = 0;
    bool FUseTransparency = false;
    uint8_t FNewTransparentColorIndex = 0;
};

}  // namespace tarvex
