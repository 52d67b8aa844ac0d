/*
 * Moves all frames of an image onto one shared colour table. Optimize builds a THistogram for the
 * global table and for each local one in use, has it count the pixels, and prunes the entries
 * without a count. What is left is pooled, merged by colour, ranked and numbered, and MapImages
 * then rewrites the pixels and text colours. The pool points into the histograms' own entries, so
 * a number assigned in Optimize is what MapImages reads back.
 */
#include "GIFOptimizer.h"

#include <algorithm>
#include <climits>

#include "GIFImage.h"

namespace tarvex {

namespace {

uint32_t ValueOf(const TGIFColor& C) { return uint32_t(C.Red) | uint32_t(C.Green) << 8 | uint32_t(C.Blue) << 16; }

template <class F>
void ForTextExtensions(TGIFSubImage* Frame, F Fn) {
    TGIFExtensionList* list = Frame->GetExtensions();
    for (int i = 0; i < list->Count(); ++i)
        if (auto* t = dynamic_cast<TGIFTextExtension*>(list->GetExtension(i))) Fn(t);
}

}  // namespace

// FList points into FEntries, so FEntries gets its full size first and must not grow later, or the
// pointers here, in SameAs and in the optimizer's pool would dangle.
THistogram::THistogram(TGIFColorMap* AColorMap) : FCount(AColorMap->GetCount()), FColorMap(AColorMap) {
    FEntries.resize(size_t(FCount));
    FList.reserve(size_t(FCount));
    for (int i = 0; i < FCount; ++i) {
        TOptimizeEntry& e = FEntries[size_t(i)];
        e.OldIndex = i;
        e.Value = ValueOf(AColorMap->Entry(i));
        FList.push_back(&e);
    }
}

void THistogram::Keep(int Index) {
    if (Index >= 0 && Index < FCount && FEntries[size_t(Index)].Count < INT_MAX) ++FEntries[size_t(Index)].Count;
}

bool THistogram::ProcessSubImage(TGIFSubImage* Image) {
    if (Image->GetEmpty()) return false;
    FImages.push_back(Image);
    TGIFGraphicControlExtension* gce = Image->GetGraphicControlExtension();
    const bool transparent = Image->GetTransparent() && gce;
    // Pixels are bytes, so -1 matches none of them in a frame without transparency.
    const int t = transparent ? gce->GetTransparentColorIndex() : -1;
    bool seen = false;
    uint8_t* p = Image->GetData();
    for (int i = 0, n = Image->GetDataSize(); i < n; ++i) {
        // Transparent pixels show no colour, so counting them could win a slot for a colour that
        // is not seen.
        if (p[i] == t) {
            seen = true;
            continue;
        }
        // With 4 entries, a pixel of 7 is rewritten to 0 and counted there, which keeps the access
        // to FEntries in range.
        if (p[i] >= FCount) {
            p[i] = 0;
            Image->Warning(gsWarning, sInvalidColor);
        }
        int& c = FEntries[size_t(p[i])].Count;
        if (c == INT_MAX) break;
        ++c;
    }
    // Plain text is drawn in colours of the same table.
    ForTextExtensions(Image, [&](TGIFTextExtension* T) {
        Keep(T->GetForegroundColorIndex());
        Keep(T->GetBackgroundColorIndex());
    });
    // Transparency that no pixel uses is switched off, and the false result keeps Optimize from
    // reserving a slot for it.
    if (transparent && !seen) {
        gce->SetTransparentColorIndex(0);
        gce->SetTransparent(false);
    }
    return seen;
}

// Used entries come first after the sort, so the first zero marks the cut: counts 9, 4, 0, 0 leave
// two entries and an FCount of 2.
int THistogram::Prune() {
    std::stable_sort(FList.begin(), FList.end(),
                     [](const TOptimizeEntry* A, const TOptimizeEntry* B) { return A->Count > B->Count; });
    for (size_t i = 0; i < FList.size(); ++i)
        if (FList[i]->Count == 0) {
            for (size_t k = i; k < FList.size(); ++k) FList[k]->Count = -1;
            FList.resize(i);
            FCount = int(i);
            break;
        }
    return FCount;
}

// The bound is the size of FEntries, because Prune shrinks FCount while old indices still span the
// whole table. A pruned entry keeps its initial 256, which becomes 0.
int THistogram::NewIndexOf(int OldIndex) const {
    if (OldIndex < 0 || OldIndex >= int(FEntries.size())) return 0;
    const int n = FEntries[size_t(OldIndex)].NewIndex;
    return n < 256 ? n : 0;
}

// Pixels are overwritten in place, so this must run once, after the numbering; a second run would
// take new indices for old ones.
void THistogram::MapImages(bool UseTransparency, uint8_t NewTransparentColorIndex) {
    uint8_t table[256] = {};
    for (const TOptimizeEntry* e : FList) table[e->OldIndex] = uint8_t(e->NewIndex);
    for (TGIFSubImage* f : FImages) {
        uint8_t* p = f->GetData();
        const int n = f->GetDataSize();
        TGIFGraphicControlExtension* gce = f->GetGraphicControlExtension();
        if (f->GetTransparent() && gce && UseTransparency) {
            const int old = gce->GetTransparentColorIndex();
            // The transparent index is tested before the table is used, since its entry may be
            // pruned or may stand for a real colour used elsewhere.
            for (int i = 0; i < n; ++i) p[i] = p[i] == old ? NewTransparentColorIndex : table[p[i]];
            gce->SetTransparentColorIndex(NewTransparentColorIndex);
        } else {
            for (int i = 0; i < n; ++i) p[i] = table[p[i]];
        }
        ForTextExtensions(f, [&](TGIFTextExtension* T) {
            T->SetForegroundColorIndex(table[T->GetForegroundColorIndex()]);
            T->SetBackgroundColorIndex(table[T->GetBackgroundColorIndex()]);
        });
    }
}

void TColorMapOptimizer::Optimize() {
    FImage->PaintStop();
    TThreadListLock lock(FImage->GetPainters());
    TGIFImageList* frames = FImage->GetImages();
    TGIFColorMap* global = FImage->GetColorMap();
    FUseTransparency = false;
    THistogram* globalHistogram = nullptr;
    if (global->GetCount() > 0) {
        auto h = std::make_unique<THistogram>(global);
        for (int i = 0; i < frames->Count(); ++i) {
            TGIFSubImage* f = frames->GetImage(i);
            if (!f->GetEmpty() && f->GetColorMap()->GetCount() == 0 && h->ProcessSubImage(f)) FUseTransparency = true;
        }
        // The screen's background colour stays in the table.
        h->Keep(FImage->GetBackgroundColorIndex());
        globalHistogram = h.get();
        FHistogramList.push_back(std::move(h));
    }
    for (int i = 0; i < frames->Count(); ++i) {
        TGIFSubImage* f = frames->GetImage(i);
        if (f->GetEmpty() || f->GetColorMap()->GetCount() == 0) continue;
        auto h = std::make_unique<THistogram>(f->GetColorMap());
        if (h->ProcessSubImage(f)) FUseTransparency = true;
        FHistogramList.push_back(std::move(h));
    }
    size_t total = 0;
    for (auto& h : FHistogramList) total += size_t(h->Prune());
    FHistogram.clear();
    FHistogram.reserve(total);
    for (auto& h : FHistogramList)
        for (TOptimizeEntry* e : h->List()) FHistogram.push_back(e);

    // Equal colours become one entry with the summed count.
    if (FHistogram.size() >= 2) {
        // Equal colours become neighbours, whichever table they come from, and the first of a run
        // takes the sum: counts 5, 3 and 2 turn into 10, 0 and 0.
        std::stable_sort(FHistogram.begin(), FHistogram.end(),
                         [](const TOptimizeEntry* A, const TOptimizeEntry* B) { return A->Value > B->Value; });
        TOptimizeEntry* rep = FHistogram[0];
        for (size_t i = 1; i < FHistogram.size(); ++i) {
            TOptimizeEntry* e = FHistogram[i];
            if (e->Value == rep->Value) {
                rep->Count += e->Count;
                e->Count = 0;
                e->SameAs = rep;
            } else {
                rep = e;
            }
        }
    }
    // Merged entries, now at zero, sink to the end, so the numbering below can stop at the first
    // zero.
    std::stable_sort(FHistogram.begin(), FHistogram.end(),
                     [](const TOptimizeEntry* A, const TOptimizeEntry* B) { return A->Count > B->Count; });
    // One of the 256 slots is held back for the transparent index.
    const int limit = FUseTransparency ? 255 : 256;
    FFinalCount = 0;
    while (FFinalCount < int(FHistogram.size()) && FFinalCount < limit && FHistogram[size_t(FFinalCount)]->Count > 0) {
        TOptimizeEntry* e = FHistogram[size_t(FFinalCount)];
        e->NewIndex = FFinalCount;
        FColorMap[FFinalCount] = TGIFColor{uint8_t(e->Value), uint8_t(e->Value >> 8), uint8_t(e->Value >> 16)};
        ++FFinalCount;
    }
    for (size_t i = size_t(FFinalCount); i < FHistogram.size(); ++i) {
        TOptimizeEntry* e = FHistogram[i];
        if (e->Count > 0) {
            // A colour that did not fit: the kept colour nearest by summed difference.
            const int r = int(e->Value & 0xFF), g = int((e->Value >> 8) & 0xFF), b = int((e->Value >> 16) & 0xFF);
            // For 10,10,10 against kept colours 0,0,0 and 12,10,9 the differences are 30 and 3, so
            // the second is taken. On a tie the lower index stays.
            int best = 0, bestD = INT_MAX;
            for (int k = 0; k < FFinalCount; ++k) {
                const TGIFColor& c = FColorMap[k];
                const int d = std::abs(r - c.Red) + std::abs(g - c.Green) + std::abs(b - c.Blue);
                if (d < bestD) {
                    bestD = d;
                    best = k;
                }
            }
            e->NewIndex = best;
        }
    }
    // This has to follow the loop above, where a representative that did not fit gets its
    // NewIndex. A representative is not itself merged, so one step along SameAs is enough.
    for (TOptimizeEntry* e : FHistogram)
        if (e->Count == 0 && e->SameAs) e->NewIndex = e->SameAs->NewIndex;
    if (FUseTransparency) {
        // Appended after the search for nearest colours, so that no real colour is mapped to it.
        // With 40 colours it gets index 40.
        FNewTransparentColorIndex = uint8_t(FFinalCount);
        FColorMap[FFinalCount] = TGIFColor{0, 0, 0};
        ++FFinalCount;
    }
    const int background = globalHistogram ? globalHistogram->NewIndexOf(FImage->GetBackgroundColorIndex()) : 0;
    // Without tables of their own, the frames pass the same test that assigned frames to the
    // global table above.
    for (int i = 0; i < frames->Count(); ++i) frames->GetImage(i)->GetColorMap()->Clear();
    global->ImportColorMap(FColorMap, FFinalCount);
    global->SetOptimized(true);
    for (auto& h : FHistogramList) h->MapImages(FUseTransparency, FNewTransparentColorIndex);
    if (globalHistogram && FFinalCount > 0) FImage->SetBackgroundColorIndex(std::min(background, FFinalCount - 1));
    for (int i = 0; i < frames->Count(); ++i) {
        frames->GetImage(i)->SetHasBitmap(false);
        frames->GetImage(i)->SetPalette(nullptr);
    }
}

}  // namespace tarvex
