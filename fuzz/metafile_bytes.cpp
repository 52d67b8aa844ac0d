// Metafile bytes: enhanced metafiles, and Windows metafiles converted to them, taken from any
// bytes and played into a small bitmap at three places and into a metafile DC (recorded
// again); their texts read and a copy made without them; converted to a Windows metafile and
// back, the result played again; the metafile picture loaded by content, drawn, saved and
// loaded again. Bad data is refused (a null handle or EInvalidGraphic) without reading past
// it; what is accepted plays and converts back, and no picture made from it costs more than
// its data justifies (a copy records the pixels its bitmap has, never the rectangle it names).
#include "fuzz/FuzzTarget.h"
#include "platform/gdi/Metafile.h"
#include "platform/metafile/MetafileEn.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

using namespace tarvex;

namespace {

// A record grows at most from a 1-bit DIB to 32-bit pixels, or from a few bytes to a few
// records (a restore selecting its objects again); a picture made from Size bytes stays
// within this many.
uint64_t CostLimit(size_t Size) { return 64 * uint64_t(Size) + 65536; }

void CheckCost(HENHMETAFILE H, size_t Size, const char* What) {
    ENHMETAHEADER head{};
    TARVEX_FUZZ_CHECK(GetEnhMetaFileHeader(H, sizeof head, &head) > 0, "a metafile made here has no header");
    TARVEX_FUZZ_CHECK(head.nBytes <= CostLimit(Size), What);
}

void Play(HENHMETAFILE H) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateBitmap(48, 32, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT a{0, 0, 48, 32}, b{-5, 3, 90, 20}, c{-300, -200, 600, 400};
    PlayEnhMetaFile(dc, H, &a);
    PlayEnhMetaFile(dc, H, &b);
    PlayEnhMetaFile(dc, H, &c);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
}

// Played into a metafile DC, at the small size and ten times it: recorded again.
void Rerecord(HENHMETAFILE H, size_t Size) {
    for (const RECT& r : {RECT{0, 0, 48, 32}, RECT{0, 0, 480, 320}}) {
        HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
        PlayEnhMetaFile(dc, H, &r);
        HENHMETAFILE again = CloseEnhMetaFile(dc);
        TARVEX_FUZZ_CHECK(again != nullptr, "a metafile DC did not close");
        CheckCost(again, Size, "a metafile played into a metafile DC costs more than its data justifies");
        DeleteEnhMetaFile(again);
    }
}

// To a Windows metafile and back; what comes back plays.
void ThroughWindowsMetafile(HENHMETAFILE H, size_t Size) {
    const UINT n = GetWinMetaFileBits(H, 0, nullptr, MM_ANISOTROPIC, nullptr);
    if (n == 0) return;
    std::vector<uint8_t> wmf(n);
    TARVEX_FUZZ_CHECK(GetWinMetaFileBits(H, n, wmf.data(), MM_ANISOTROPIC, nullptr) == n,
                      "a Windows metafile's size changed between two calls");
    METAFILEPICT pict{MM_ANISOTROPIC, 0, 0, nullptr};
    HENHMETAFILE back = SetWinMetaFileBits(n, wmf.data(), nullptr, &pict);
    TARVEX_FUZZ_CHECK(back != nullptr, "a Windows metafile written here is refused");
    CheckCost(back, Size + n, "a converted Windows metafile costs more than its data justifies");
    Play(back);
    DeleteEnhMetaFile(back);
}

void Enhanced(const uint8_t* Data, size_t Size) {
    HENHMETAFILE h = SetEnhMetaFileBits(UINT(Size), Data);
    if (!h) return;
    ENHMETAHEADER head{};
    TARVEX_FUZZ_CHECK(GetEnhMetaFileHeader(h, sizeof head, &head) > 0, "an accepted metafile has no header");
    TARVEX_FUZZ_CHECK(head.nBytes <= Size, "an accepted metafile is larger than its data");
    Play(h);
    Rerecord(h, Size);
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
    ThroughWindowsMetafile(h, Size);
    DeleteEnhMetaFile(h);
}

void Windows(const uint8_t* Data, size_t Size) {
    METAFILEPICT pict{MM_ANISOTROPIC, 200, 100, nullptr};
    HENHMETAFILE h = SetWinMetaFileBits(UINT(Size), Data, nullptr, &pict);
    if (!h) return;
    CheckCost(h, Size, "a Windows metafile converts to more than its data justifies");
    Play(h);
    Rerecord(h, Size);
    ThroughWindowsMetafile(h, Size);
    DeleteEnhMetaFile(h);
}

void Draw(TMetafileEn& M) {
    TBitmap b;
    b.SetSize(30, 20);
    b.GetCanvas()->StretchDraw(TRect{1, 1, 29, 19}, &M);
}

void Picture(const uint8_t* Data, size_t Size) {
    TMemoryStream s;
    if (Size) s.WriteBuffer(Data, Integer(Size));
    s.SetPosition(0);
    TMetafileEn m;
    try {
        m.LoadFromStream(&s);
    } catch (const EInvalidGraphic&) {
        return;
    } catch (const EReadError&) {
        return;
    }
    Draw(m);
    TMemoryStream out;
    m.SaveToStream(&out);
    if (out.GetSize() == 0) return;
    out.SetPosition(0);
    TMetafileEn again;
    bool loaded = true;
    try {
        again.LoadFromStream(&out);
    } catch (const Exception&) {
        loaded = false;
    }
    TARVEX_FUZZ_CHECK(loaded, "a metafile picture saved here does not load");
    Draw(again);
}

}  // namespace

TARVEX_FUZZ_TARGET(metafile_bytes) {
    if (Size < 1) return 0;
    const int kind = Data[0] % 3;
    if (kind == 0) Enhanced(Data + 1, Size - 1);
    else if (kind == 1) Windows(Data + 1, Size - 1);
    else Picture(Data + 1, Size - 1);
    return 0;
}
