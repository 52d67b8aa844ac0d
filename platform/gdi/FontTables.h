// What the text drawing reads of a font's own tables, beside what harfbuzz answers: the
// type of each lookup and the glyph sequences of ligatures. A table that cannot be read, or
// that asks for more than any real font holds, answers false, and the text is then shaped
// the long way.
#pragma once

#include <hb-ot.h>

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace tarvex::gdi {

// Whether the face has a table of that tag.
bool HasTable(hb_face_t* Face, const char* Tag);
// The type of each lookup of a GSUB or GPOS table, an extension by the type it wraps
// (ExtType: 7 in GSUB, 9 in GPOS); false where the table cannot be read.
bool LookupTypes(hb_face_t* Face, hb_tag_t Tag, unsigned ExtType, std::vector<unsigned>& Types);
// The glyph sequences the ligature lookups Lookups of a GSUB table join, by their first
// glyph (the rest of each sequence follows it); false where the table cannot be read or
// lists more ligatures than kMaxLigatures.
bool ReadLigatures(hb_face_t* Face, hb_set_t* Lookups,
                   std::unordered_multimap<hb_codepoint_t, std::vector<hb_codepoint_t>>& Out);

// Offsets in a table may point many times at one list, so a small table can name billions
// of ligatures; fonts hold a few thousand.
constexpr std::size_t kMaxLigatures = 1 << 16;

}  // namespace tarvex::gdi
