// Metafile objects: made from records, checked, copied, and asked for their header,
// description, bytes and palette.
#include <algorithm>

#include "platform/gdi/MetafileInternal.h"

namespace tarvex {

using namespace gdi;

namespace gdi {

TEnhMetaObj* MetaOf(HENHMETAFILE H) { return Obj<TEnhMetaObj>(H, OBJ_ENHMETAFILE); }

HENHMETAFILE NewMetafile(std::vector<uint8_t> Bits) {
    auto* m = new TEnhMetaObj();
    m->Bits = std::move(Bits);
    uint32_t nSize = 0;
    if (m->Bits.size() >= 8) std::memcpy(&nSize, m->Bits.data() + 4, 4);
    std::memcpy(&m->Head, m->Bits.data(), std::min<size_t>({sizeof(ENHMETAHEADER), nSize, m->Bits.size()}));
    RegisterObject(m);
    return static_cast<HENHMETAFILE>(Handle(m));
}

bool ValidEnhMetafile(const uint8_t* Data, size_t Size) {
    if (!Data || Size < 88) return false;
    TRecordReader r(Data, Size);
    const uint32_t nSize = r.U32(4), nBytes = r.U32(48);
    if (r.U32(0) != EMR_HEADER || r.U32(40) != ENHMETA_SIGNATURE) return false;
    if (nSize < 88 || nSize > nBytes || nBytes > Size || nSize % 4 != 0) return false;
    size_t at = nSize;
    while (at < nBytes) {
        if (nBytes - at < 8) return false;
        const uint32_t type = r.U32(at), size = r.U32(at + 4);
        if (size < 8 || size % 4 != 0 || size > nBytes - at) return false;
        at += size;
        if (type == EMR_EOF) break;
    }
    return true;
}

}  // namespace gdi

HENHMETAFILE SetEnhMetaFileBits(UINT Size, const uint8_t* Data) {
    if (!ValidEnhMetafile(Data, Size)) return nullptr;
    uint32_t nBytes = 0;
    std::memcpy(&nBytes, Data + 48, 4);
    return NewMetafile(std::vector<uint8_t>(Data, Data + nBytes));
}

UINT GetEnhMetaFileBits(HENHMETAFILE H, UINT Size, uint8_t* Buffer) {
    TEnhMetaObj* m = MetaOf(H);
    if (!m) return 0;
    const UINT n = UINT(m->Header().nBytes);
    if (!Buffer) return n;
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
    std::memset(Header, 0, std::min<UINT>(Size, sizeof(ENHMETAHEADER)));
    std::memcpy(Header, &m->Head, k);
    return k;
}

UINT GetEnhMetaFileDescriptionW(HENHMETAFILE H, UINT Count, WCHAR* Buffer) {
    TEnhMetaObj* m = MetaOf(H);
    if (!m) return UINT(-1);
    const ENHMETAHEADER& h = m->Header();
    const uint64_t end = uint64_t(h.offDescription) + uint64_t(h.nDescription) * 2;
    if (h.nDescription == 0 || h.offDescription == 0 || end > h.nSize) return 0;
    if (!Buffer) return h.nDescription;
    const UINT n = std::min<UINT>(Count, h.nDescription);
    std::memcpy(Buffer, m->Bits.data() + h.offDescription, size_t(n) * 2);
    return n;
}

UINT GetEnhMetaFilePaletteEntries(HENHMETAFILE H, UINT Count, PALETTEENTRY* Entries) {
    TEnhMetaObj* m = MetaOf(H);
    if (!m) return UINT(-1);
    const ENHMETAHEADER& h = m->Header();
    TRecordReader r(m->Bits.data(), h.nBytes);
    for (size_t at = h.nSize; at + 8 <= h.nBytes;) {
        const uint32_t type = r.U32(at), size = r.U32(at + 4);
        if (size < 8) break;
        if (type == EMR_EOF) {
            const uint32_t n = r.U32(at + 8), off = r.U32(at + 12);
            if (n == 0 || !r.Has(at + off, size_t(n) * 4) || off >= size) return 0;
            if (!Entries) return n;
            const UINT k = std::min<UINT>(Count, n);
            std::memcpy(Entries, r.Ptr(at + off, size_t(k) * 4), size_t(k) * 4);
            return k;
        }
        at += size;
    }
    return 0;
}

HENHMETAFILE CopyEnhMetaFileW(HENHMETAFILE H, const WCHAR* File) {
    TEnhMetaObj* m = MetaOf(H);
    if (!m || (File && *File)) return nullptr;
    return NewMetafile(m->Bits);
}

BOOL DeleteEnhMetaFile(HENHMETAFILE H) { return MetaOf(H) ? DeleteObject(H) : 0; }

}  // namespace tarvex
