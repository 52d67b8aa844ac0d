// A font's ligature lists as the text drawing reads them, from small GSUB tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gdi/FontTables.h"

namespace tarvex::gdi {
namespace {

using Bytes = std::vector<uint8_t>;
using Ligatures = std::unordered_multimap<hb_codepoint_t, std::vector<hb_codepoint_t>>;

void Put(Bytes& B, size_t At, unsigned V) {
    if (B.size() < At + 2) B.resize(At + 2);
    B[At] = uint8_t(V >> 8);
    B[At + 1] = uint8_t(V);
}

// A GSUB of one ligature lookup with one subtable: Sets sets of ligatures over the glyphs
// 0, 1, ... (one coverage range), every set the same list of PerSet ligatures of 5 then 7.
Bytes LigatureTable(unsigned Sets, unsigned PerSet) {
    Bytes b;
    Put(b, 0, 1);
    Put(b, 8, 10);               // the lookup list
    Put(b, 10, 1);
    Put(b, 12, 4);               // its lookup, at 14
    Put(b, 14, 4);               // ligature substitution
    Put(b, 18, 1);
    Put(b, 20, 8);               // its subtable, at 22
    const size_t sub = 22, cov = 6 + 2 * Sets, set = cov + 10;
    Put(b, sub, 1);
    Put(b, sub + 2, unsigned(cov));
    Put(b, sub + 4, Sets);
    for (unsigned k = 0; k < Sets; ++k) Put(b, sub + 6 + 2 * k, unsigned(set));
    Put(b, sub + cov, 2);        // coverage by one range
    Put(b, sub + cov + 2, 1);
    Put(b, sub + cov + 4, 0);
    Put(b, sub + cov + 6, Sets - 1);
    Put(b, sub + set, PerSet);
    const size_t lig = 2 + 2 * PerSet;
    for (unsigned l = 0; l < PerSet; ++l) Put(b, sub + set + 2 + 2 * l, unsigned(lig));
    Put(b, sub + set + lig, 5);
    Put(b, sub + set + lig + 2, 2);
    Put(b, sub + set + lig + 4, 7);
    return b;
}

bool Read(const Bytes& Table, Ligatures& Out) {
    hb_face_t* face = hb_face_builder_create();
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(Table.data()), unsigned(Table.size()),
                                     HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr);
    hb_face_builder_add_table(face, HB_OT_TAG_GSUB, blob);
    hb_blob_destroy(blob);
    hb_set_t* lookups = hb_set_create();
    hb_set_add(lookups, 0);
    const bool ok = ReadLigatures(face, lookups, Out);
    hb_set_destroy(lookups);
    hb_face_destroy(face);
    return ok;
}

// A table whose offsets point many times at one list names more ligatures than any font
// holds: it is refused (the text is then shaped the long way), not read into memory.
TEST(FontTables, LigatureListsAreReadWithinBounds) {
    struct Case {
        unsigned Sets, PerSet;
        size_t Cut;  // bytes cut from the end
        bool Ok;
        size_t Count;
    };
    const Case cases[] = {
        {1, 1, 0, true, 1},
        {3, 2, 0, true, 6},
        {200, 300, 0, true, 60000},
        {300, 300, 0, false, 0},    // 90 000 ligatures named by a table of 1.8 KB
        {3, 2, 2, false, 0},        // the last ligature cut short
    };
    for (const Case& c : cases) {
        Bytes t = LigatureTable(c.Sets, c.PerSet);
        t.resize(t.size() - c.Cut);
        Ligatures out;
        EXPECT_EQ(Read(t, out), c.Ok) << c.Sets << " x " << c.PerSet;
        if (c.Ok) {
            EXPECT_EQ(out.size(), c.Count) << c.Sets << " x " << c.PerSet;
            const auto it = out.find(0);
            ASSERT_NE(it, out.end());
            EXPECT_EQ(it->second, std::vector<hb_codepoint_t>{7});
        }
    }
}

}  // namespace
}  // namespace tarvex::gdi
