// A font's GSUB table as the text drawing reads its lookups and ligatures: any bytes are
// read or refused, never read past, and never name more ligatures than the bound.
#include "fuzz/FuzzTarget.h"
#include "platform/gdi/FontTables.h"

using namespace tarvex;

TARVEX_FUZZ_TARGET(font_tables) {
    hb_face_t* face = hb_face_builder_create();
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(Data), unsigned(Size), HB_MEMORY_MODE_DUPLICATE,
                                     nullptr, nullptr);
    hb_face_builder_add_table(face, HB_OT_TAG_GSUB, blob);
    hb_blob_destroy(blob);
    std::vector<unsigned> types;
    gdi::LookupTypes(face, HB_OT_TAG_GSUB, 7, types);
    hb_set_t* lookups = hb_set_create();
    for (unsigned i = 0; i < types.size() && i < 64; ++i) hb_set_add(lookups, i);
    std::unordered_multimap<hb_codepoint_t, std::vector<hb_codepoint_t>> ligatures;
    gdi::ReadLigatures(face, lookups, ligatures);
    TARVEX_FUZZ_CHECK(ligatures.size() <= gdi::kMaxLigatures, "more ligatures than the bound were read");
    hb_set_destroy(lookups);
    hb_face_destroy(face);
    return 0;
}
