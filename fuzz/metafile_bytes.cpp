// Metafile bytes: enhanced metafiles taken from any bytes and played into a small bitmap
// at two scales, their texts read and a copy made without them, Windows metafiles converted and played, and the metafile picture loaded
// by content. Bad data is refused (a null handle or EInvalidGraphic) without reading past
// it or allocating more than it holds; what is accepted plays and converts back.
#include "fuzz/FuzzTarget.h"
#include "platform/gdi/Metafile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "print/metafile/MetafileEn.h"

using namespace tarvex;

namespace {

void Play(HENHMETAFILE H) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateBitmap(48, 32, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT a{0, 0, 48, 32}, b{-5, 3, 90, 20};
    PlayEnhMetaFile(dc, H, &a);
    PlayEnhMetaFile(dc, H, &b);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
}

}  // namespace

TARVEX_FUZZ_TARGET(metafile_bytes) {
    if (Size < 1) return 0;
    const int kind = Data[0] % 3;
    ++Data;
    --Size;
    if (kind == 0) {
        HENHMETAFILE h = SetEnhMetaFileBits(UINT(Size), Data);
        if (!h) return 0;
        ENHMETAHEADER head{};
        TARVEX_FUZZ_CHECK(GetEnhMetaFileHeader(h, sizeof head, &head) > 0, "an accepted metafile has no header");
        TARVEX_FUZZ_CHECK(head.nBytes <= Size, "an accepted metafile is larger than its data");
        Play(h);
        GetEnhMetaFileTexts(h);
        if (HENHMETAFILE bare = CopyEnhMetaFileWithoutText(h)) {
            std::vector<uint8_t> bits(GetEnhMetaFileBits(bare, 0, nullptr));
            GetEnhMetaFileBits(bare, UINT(bits.size()), bits.data());
            HENHMETAFILE again = SetEnhMetaFileBits(UINT(bits.size()), bits.data());
            TARVEX_FUZZ_CHECK(again != nullptr, "a metafile without its texts is refused");
            TARVEX_FUZZ_CHECK(GetEnhMetaFileTexts(again).empty(), "a metafile without its texts has texts");
            DeleteEnhMetaFile(again);
            DeleteEnhMetaFile(bare);
        }
        UINT n = GetWinMetaFileBits(h, 0, nullptr, MM_ANISOTROPIC, nullptr);
        std::vector<uint8_t> wmf(n);
        if (n) GetWinMetaFileBits(h, n, wmf.data(), MM_ANISOTROPIC, nullptr);
        DeleteEnhMetaFile(h);
    } else if (kind == 1) {
        METAFILEPICT pict{MM_ANISOTROPIC, 200, 100, nullptr};
        HENHMETAFILE h = SetWinMetaFileBits(UINT(Size), Data, nullptr, &pict);
        if (!h) return 0;
        Play(h);
        DeleteEnhMetaFile(h);
    } else {
        TMemoryStream s;
        if (Size) s.WriteBuffer(Data, Integer(Size));
        s.SetPosition(0);
        TMetafileEn m;
        try {
            m.LoadFromStream(&s);
        } catch (const EInvalidGraphic&) {
            return 0;
        } catch (const EReadError&) {
            return 0;
        }
        TBitmap b;
        b.SetSize(30, 20);
        b.GetCanvas()->StretchDraw(TRect{1, 1, 29, 19}, &m);
        TMemoryStream out;
        m.SaveToStream(&out);
    }
    return 0;
}
