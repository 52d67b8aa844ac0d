/*
 * Reads a font's GSUB or GPOS lookups straight from the raw table bytes harfbuzz hands out. One
 * byte reader serves every function: it holds the table's blob while offsets are followed, and its
 * failure flag, once set, stays set. The loops test that flag at each step, so one bad offset ends
 * the walk and turns the result false. What was gathered before a false result is left in the
 * output and is partial.
 */
#include "FontTables.h"

#include <cstddef>
#include <cstdint>

using std::size_t;

namespace tarvex::gdi {

namespace {

// A table's bytes, read big-endian; a read past the end answers 0 and marks the table bad.
class TTableBytes {
public:
    TTableBytes(hb_face_t* Face, hb_tag_t Tag) : FBlob(hb_face_reference_table(Face, Tag)) {
        FData = reinterpret_cast<const uint8_t*>(hb_blob_get_data(FBlob, &FSize));
    }
    ~TTableBytes() { hb_blob_destroy(FBlob); }
    TTableBytes(const TTableBytes&) = delete;
    TTableBytes& operator=(const TTableBytes&) = delete;

    unsigned U16(size_t At) {
        if (At + 2 > FSize) {
            FOk = false;
            return 0;
        }
        return unsigned(FData[At]) << 8 | FData[At + 1];
    }
    size_t U32(size_t At) { return size_t(U16(At)) << 16 | U16(At + 2); }
    bool Empty() const { return FSize == 0; }
    bool Ok() const { return FOk; }
    void Fail() { FOk = false; }

private:
    hb_blob_t* FBlob;
    const uint8_t* FData = nullptr;
    unsigned FSize = 0;
    bool FOk = true;
};

}  // namespace

bool HasTable(hb_face_t* Face, const char* Tag) {
    return !TTableBytes(Face, hb_tag_from_string(Tag, -1)).Empty();
}

bool LookupTypes(hb_face_t* Face, hb_tag_t Tag, unsigned ExtType, std::vector<unsigned>& Types) {
    Types.clear();
    TTableBytes t(Face, Tag);
    // A missing table counts as a font with no lookups and succeeds; ReadLigatures answers false
    // for one, as its first read fails.
    if (t.Empty()) return true;
    const size_t list = t.U16(8);
    const unsigned count = t.U16(list);
    for (unsigned i = 0; t.Ok() && i < count; ++i) {
        const size_t lookup = list + t.U16(list + 2 + 2 * i);
        unsigned type = t.U16(lookup);
        // An extension names the wrapped type in its subtables, so the first one answers for the
        // whole lookup; with no subtables the type stays ExtType.
        if (type == ExtType && t.U16(lookup + 4) > 0) type = t.U16(lookup + t.U16(lookup + 6) + 2);
        Types.push_back(type);
    }
    return t.Ok();
}

bool ReadLigatures(hb_face_t* Face, hb_set_t* Lookups,
                   std::unordered_multimap<hb_codepoint_t, std::vector<hb_codepoint_t>>& Out) {
    TTableBytes t(Face, HB_OT_TAG_GSUB);
    const size_t list = t.U16(8);
    for (hb_codepoint_t i = HB_SET_VALUE_INVALID; t.Ok() && hb_set_next(Lookups, &i);) {
        const size_t lookup = list + t.U16(list + 2 + 2 * i);
        const unsigned type = t.U16(lookup), count = t.U16(lookup + 4);
        for (unsigned s = 0; t.Ok() && s < count; ++s) {
            size_t sub = lookup + t.U16(lookup + 6 + 2 * s);
            if (type == 7) {
                if (t.U16(sub + 2) != 4) continue;
                // The 32-bit offset counts from the extension subtable itself; after this step
                // both forms read alike.
                sub += t.U32(sub + 4);
            } else if (type != 4) {
                break;
            }
            if (t.U16(sub) != 1) {
                t.Fail();
                break;
            }
            // The coverage's glyphs in order: the first glyph of each set of ligatures; no
            // more of them than there are sets.
            const unsigned sets = t.U16(sub + 4);
            const size_t cov = sub + t.U16(sub + 2);
            std::vector<hb_codepoint_t> firsts;
            if (t.U16(cov) == 1) {
                for (unsigned g = 0, n = t.U16(cov + 2); t.Ok() && g < n && firsts.size() < sets; ++g)
                    firsts.push_back(t.U16(cov + 4 + 2 * g));
            } else if (t.U16(cov) == 2) {
                // Each 6-byte record holds an inclusive range: 5 to 7 with two sets gives 5 and 6.
                // The counter is wider than 16 bits, so a range ending at 0xFFFF still stops.
                for (unsigned r = 0, n = t.U16(cov + 2); t.Ok() && r < n && firsts.size() < sets; ++r)
                    for (unsigned g = t.U16(cov + 4 + 6 * r), e = t.U16(cov + 6 + 6 * r);
                         t.Ok() && g <= e && firsts.size() < sets; ++g)
                        firsts.push_back(g);
            } else {
                t.Fail();
            }
            for (unsigned k = 0; t.Ok() && k < firsts.size(); ++k) {
                const size_t set = sub + t.U16(sub + 6 + 2 * k);
                for (unsigned l = 0, n = t.U16(set); t.Ok() && l < n; ++l) {
                    // Entries already in Out count towards the cap, since nothing clears it here.
                    if (Out.size() >= kMaxLigatures) return false;
                    const size_t lig = set + t.U16(set + 2 + 2 * l);
                    std::vector<hb_codepoint_t> rest;
                    // The component count includes the first glyph, which comes from the coverage:
                    // a count of 3 reads two glyphs, at lig + 4 and lig + 6.
                    for (unsigned c = 1, m = t.U16(lig + 2); t.Ok() && c < m; ++c) rest.push_back(t.U16(lig + 2 + 2 * c));
                    Out.emplace(firsts[k], std::move(rest));
                }
            }
        }
    }
    return t.Ok();
}

}  // namespace tarvex::gdi
