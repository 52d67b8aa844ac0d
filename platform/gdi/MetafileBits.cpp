// Metafile objects: made from records, checked, copied, and asked for their header,
// description, bytes and palette.
#include <algorithm>

#include "MetafileInternal.h"

namespace tarvex {

using namespace gdi;

namespace gdi {

// Turns blocks of bytes into registered metafile objects and answers questions about them. Bytes
// handed in by a caller pass ValidEnhMetafile before NewMetafile stores them; the copying
// functions start from an object that already exists and skip that check. Readers resolve the
// handle through MetaOf, take sizes and offsets from the cached Head, and walk the records in Bits
// with ForEachRecord. Head is filled once, at creation, so header bytes must be final before
// NewMetafile is called.
TEnhMetaObj* MetaOf(HENHMETAFILE H) { return Obj<TEnhMetaObj>(H, OBJ_ENHMETAFILE); }

// Takes over Bits and checks nothing about their form; callers answer for that.
HENHMETAFILE NewMetafile(std::vector<uint8_t> Bits) {
    auto* m = new TEnhMetaObj();
    m->Bits = std::move(Bits);
    uint32_t nSize = 0;
    if (m->Bits.size() >= 8) std::memcpy(&nSize, m->Bits.data() + 4, 4);
    // The smallest of three sizes bounds the copy: an 88-byte header fills 88 bytes of Head and
    // leaves the last 20 zero, while one of 200 bytes with its description fills just the 108 of
    // the struct.
    std::memcpy(&m->Head, m->Bits.data(), std::min<size_t>({sizeof(ENHMETAHEADER), nSize, m->Bits.size()}));
    RegisterObject(m);
    return static_cast<HENHMETAFILE>(Handle(m));
}

namespace {

// Where the header and the well-formed records after it end within the first Limit bytes
// of Data, the end record included; 0 when the header is not whole there.
size_t WholeRecordsEnd(const uint8_t* Data, size_t Limit, bool& Ended) {
    Ended = false;
    // 88 bytes reach through szlMillimeters, the shortest header accepted, so the fixed offsets
    // read below lie inside the data.
    if (!Data || Limit < 88) return 0;
    TRecordReader r(Data, Limit);
    const uint32_t nSize = r.U32(4);
    if (r.U32(0) != EMR_HEADER || r.U32(40) != ENHMETA_SIGNATURE) return 0;
    if (nSize < 88 || nSize > Limit || nSize % 4 != 0) return 0;
    size_t at = nSize;
    while (at < Limit && !Ended) {
        if (Limit - at < 8) break;
        const uint32_t type = r.U32(at), size = r.U32(at + 4);
        // Comparing with the bytes left avoids a sum that could wrap, and the minimum of 8 keeps
        // the walk moving. A bad record ends the walk but keeps those before it: with Limit 120, a
        // header of 88 and a record of 20, a next record claiming 16 does not fit in the remaining
        // 12, and the answer is 108.
        if (size < 8 || size % 4 != 0 || size > Limit - at) break;
        at += size;
        Ended = type == EMR_EOF;
    }
    return at;
}

}  // namespace

bool ValidEnhMetafile(const uint8_t* Data, size_t Size) {
    if (!Data || Size < 88) return false;
    uint32_t nBytes;
    std::memcpy(&nBytes, Data + 48, 4);
    // Bytes beyond nBytes are tolerated; a header claiming more than was supplied is not.
    if (nBytes > Size) return false;
    bool ended;
    const size_t end = WholeRecordsEnd(Data, nBytes, ended);
    // Without an end record, the records must fill nBytes exactly; with one, whatever follows it
    // is ignored.
    return end > 0 && (ended || end == nBytes);
}

}  // namespace gdi

UINT GetEnhMetaFileWholeBytes(UINT Size, const uint8_t* Data) {
    bool ended;
    // The limit is Size, not the header's nBytes, so a wrong nBytes does not affect the count.
    return UINT(WholeRecordsEnd(Data, Size, ended));
}

HENHMETAFILE SetEnhMetaFileBits(UINT Size, const uint8_t* Data) {
    if (!ValidEnhMetafile(Data, Size)) return nullptr;
    uint32_t nBytes = 0;
    std::memcpy(&nBytes, Data + 48, 4);
    // Keeps exactly nBytes, so Bits is as long as the header says, which GetEnhMetaFileBits relies
    // on when it copies.
    return NewMetafile(std::vector<uint8_t>(Data, Data + nBytes));
}

UINT GetEnhMetaFileBits(HENHMETAFILE H, UINT Size, uint8_t* Buffer) {
    TEnhMetaObj* m = MetaOf(H);
    if (!m) return 0;
    const UINT n = UINT(m->Header().nBytes);
    if (!Buffer) return n;
    // Too small a buffer receives nothing, unlike the header and description calls, which shorten
    // the copy.
    if (Size < n) return 0;
    std::memcpy(Buffer, m->Bits.data(), n);
    return n;
}

UINT GetEnhMetaFileHeader(HENHMETAFILE H, UINT Size, ENHMETAHEADER* Header) {
    TEnhMetaObj* m = MetaOf(H);
    if (!m) return 0;
    const UINT n = UINT(std::min<size_t>(sizeof(ENHMETAHEADER), m->Header().nSize));
    if (!Header) return n;
    const UINT k = std::min(Size, n);
    // Clears first, so a caller asking for 108 bytes of an 88-byte header gets zeros in the last
    // 20 and 88 as the answer.
    std::memset(Header, 0, std::min<UINT>(Size, sizeof(ENHMETAHEADER)));
    std::memcpy(Header, &m->Head, k);
    return k;
}

UINT GetEnhMetaFileDescriptionW(HENHMETAFILE H, UINT Count, WCHAR* Buffer) {
    TEnhMetaObj* m = MetaOf(H);
    if (!m) return UINT(-1);
    const ENHMETAHEADER& h = m->Header();
    // Summed in 64 bits: a count of 0x80000000 characters, doubled in 32 bits, would wrap to 0 and
    // pass the check below.
    const uint64_t end = uint64_t(h.offDescription) + uint64_t(h.nDescription) * 2;
    if (h.nDescription == 0 || h.offDescription == 0 || end > h.nSize) return 0;
    if (!Buffer) return h.nDescription;
    // Count is in characters; a shortened copy may lack its terminators.
    const UINT n = std::min<UINT>(Count, h.nDescription);
    std::memcpy(Buffer, m->Bits.data() + h.offDescription, size_t(n) * 2);
    return n;
}

namespace {

// Calls Fn(Type, Offset, Size) for each record after the header, up to the end record
// (included); Fn answers false to stop. The records were checked when the metafile was made.
template <class F>
void ForEachRecord(const TEnhMetaObj& M, const TRecordReader& R, F Fn) {
    const ENHMETAHEADER& h = M.Header();
    for (size_t at = h.nSize; at + 8 <= h.nBytes;) {
        const uint32_t type = R.U32(at), size = R.U32(at + 4);
        // Fn runs before the end record stops the loop, because the palette is read from that very
        // record.
        if (size < 8 || !Fn(type, at, size) || type == EMR_EOF) break;
        at += size;
    }
}

}  // namespace

UINT GetEnhMetaFilePaletteEntries(HENHMETAFILE H, UINT Count, PALETTEENTRY* Entries) {
    TEnhMetaObj* m = MetaOf(H);
    if (!m) return UINT(-1);
    TRecordReader r(m->Bits.data(), m->Header().nBytes);
    UINT answer = 0;
    ForEachRecord(*m, r, [&](uint32_t Type, size_t At, uint32_t Size) {
        if (Type != EMR_EOF) return true;
        const uint32_t n = r.U32(At + 8), off = r.U32(At + 12);
        if (n == 0 || !r.Has(At + off, size_t(n) * 4) || off >= Size) return false;
        // Without a buffer the full number of entries is returned, with one the number copied.
        answer = Entries ? std::min<UINT>(Count, n) : n;
        if (Entries) std::memcpy(Entries, r.Ptr(At + off, size_t(answer) * 4), size_t(answer) * 4);
        return false;
    });
    return answer;
}

std::vector<WideString> GetEnhMetaFileTexts(HENHMETAFILE H) {
    std::vector<WideString> texts;
    TEnhMetaObj* m = MetaOf(H);
    if (!m) return texts;
    TRecordReader r(m->Bits.data(), m->Header().nBytes);
    ForEachRecord(*m, r, [&](uint32_t Type, size_t At, uint32_t Size) {
        if (Type != EMR_EXTTEXTOUTW) return true;
        // The string's offset counts from the record's start and must stay inside it.
        TRecordReader rec(r.Ptr(At, Size), Size);
        if (WideString t; ReadExtTextChars(rec, UINT32_MAX, t)) texts.push_back(std::move(t));
        return true;
    });
    return texts;
}

HENHMETAFILE CopyEnhMetaFileWithoutText(HENHMETAFILE H) {
    TEnhMetaObj* m = MetaOf(H);
    if (!m) return nullptr;
    const ENHMETAHEADER& h = m->Header();
    TRecordReader r(m->Bits.data(), h.nBytes);
    std::vector<uint8_t> bits(m->Bits.begin(), m->Bits.begin() + h.nSize);
    // Starts at 1 because nRecords counts the header too.
    uint32_t records = 1;
    ForEachRecord(*m, r, [&](uint32_t Type, size_t At, uint32_t Size) {
        if (Type == EMR_EXTTEXTOUTW) return true;
        bits.insert(bits.end(), m->Bits.begin() + long(At), m->Bits.begin() + long(At + Size));
        ++records;
        return true;
    });
    // The header's byte and record counts follow what was kept.
    const uint32_t bytes = uint32_t(bits.size());
    // Offsets 48 and 52 are nBytes and nRecords. They are patched before NewMetafile, which copies
    // Head from these bytes.
    std::memcpy(bits.data() + 48, &bytes, 4);
    std::memcpy(bits.data() + 52, &records, 4);
    return NewMetafile(std::move(bits));
}

HENHMETAFILE CopyEnhMetaFileW(HENHMETAFILE H, const WCHAR* File) {
    TEnhMetaObj* m = MetaOf(H);
    if (!m || (File && *File)) return nullptr;
    // Passing Bits by value duplicates them, so either metafile can be deleted without affecting
    // the other.
    return NewMetafile(m->Bits);
}

BOOL DeleteEnhMetaFile(HENHMETAFILE H) { return MetaOf(H) ? DeleteObject(H) : 0; }

}  // namespace tarvex
