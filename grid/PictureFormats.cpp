// Stored pictures carry no format tag: these tests tell the kind from the first bytes, and
// a stored picture is loaded as the kind they find.
#include <new>

#include "../gif/GIFTypes.h"
#include "GridCellRecords.h"
#include "RyxGrid.h"
#include "../platform/metafile/MetafileEn.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/Strings.h"
#include "../platform/vcl/Pictures.h"

namespace tarvex {

namespace {

uint32_t U32(const Byte* P) { return uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24; }
uint16_t U16(const Byte* P) { return uint16_t(P[0] | P[1] << 8); }

// Reads Count bytes at the stream's position and puts the position back; false when fewer
// arrive.
bool Peek(TStream* S, Byte* Out, Integer Count) {
    const Int64 at = S->GetPosition();
    const Integer got = S->Read(Out, Count);
    S->SetPosition(at);
    return got == Count;
}

// The same from the start of the stream, leaving it at the start.
bool PeekStart(TStream* S, Byte* Out, Integer Count) {
    S->SetPosition(0);
    return Peek(S, Out, Count);
}

}  // namespace

bool TCustomRyxGrid::IsBitmap(TStream* Stream) {
    Byte b[14];
    return Stream->GetSize() > 14 && PeekStart(Stream, b, 14) && b[0] == 'B' && b[1] == 'M';
}

bool TCustomRyxGrid::IsJpegImage(TStream* Stream) {
    Byte b[2];
    return Stream->GetSize() > 2 && PeekStart(Stream, b, 2) && b[0] == 0xFF && b[1] == 0xD8;
}

bool TCustomRyxGrid::IsGifImage(TStream* Stream) {
    Byte b[6];
    auto up = [](Byte c) { return c >= 'a' && c <= 'z' ? Byte(c - 32) : c; };
    return Stream->GetSize() > 6 && PeekStart(Stream, b, 6) && up(b[0]) == 'G' && up(b[1]) == 'I' && up(b[2]) == 'F';
}

bool TCustomRyxGrid::IsEmfImage(TStream* Stream) {
    Byte b[100];
    if (Stream->GetSize() - Stream->GetPosition() <= 100 || !Peek(Stream, b, 100)) return false;
    return U32(b) == 1 && U32(b + 40) == 0x464D4520;
}

bool TCustomRyxGrid::IsWmfImage(TStream* Stream) {
    Byte b[22];
    if (Stream->GetSize() - Stream->GetPosition() <= 22 || !Peek(Stream, b, 22)) return false;
    if (U32(b) != 0x9AC6CDD7) return false;
    uint16_t sum = 0;
    for (int i = 0; i < 10; ++i) sum ^= U16(b + 2 * i);
    return sum == U16(b + 20);
}

bool TCustomRyxGrid::IsIconImage(TStream* Stream) {
    Byte b[6];
    Stream->SetPosition(0);
    if (Stream->Read(b, 6) != 6) {
        Stream->SetPosition(0);
        return false;
    }
    const uint16_t type = U16(b + 2);
    return type == 0 || type == 1;
}

void TCustomRyxGrid::TCellRecords::LoadStoredPicture(TPicture* Picture, const void* Data, size_t Size) {
    if (!Picture || !Data || Size == 0 || Size > size_t(INT32_MAX)) return;
    // The picture classes of GIF and metafiles take their extensions when their units start;
    // a stored picture is the same kind whether or not a grid has started them yet.
    StartGIFUnit();
    StartMetafileUnit();
    TMemoryStream ms;
    ms.WriteBuffer(Data, static_cast<Integer>(Size));
    const char* ext = IsBitmap(&ms)      ? "bmp"
                      : IsJpegImage(&ms) ? "jpg"
                      : IsGifImage(&ms)  ? "gif"
                      : IsEmfImage(&ms)  ? "emf"
                      : IsWmfImage(&ms)  ? "wmf"
                      : IsIconImage(&ms) ? "ico"
                                         : "";
    // Bytes of no kind the tests know are taken by content (PNG); a picture that cannot
    // be loaded leaves the picture as it was.
    try {
        TGraphicClass cls = *ext ? TPicture::FindGraphicClass(AnsiToWide(ext)) : nullptr;
        ms.SetPosition(0);
        if (!cls) {
            Picture->LoadFromStream(&ms);
            return;
        }
        std::unique_ptr<TGraphic> g = cls->Create();
        g->LoadFromStream(&ms);
        Picture->SetGraphic(g.get());
    } catch (const Exception&) {
    } catch (const std::bad_alloc&) {
    }
}

std::string TCustomRyxGrid::TCellRecords::StoredPictureBytes(TPicture* Picture) {
    TGraphic* g = Picture ? Picture->GetGraphic() : nullptr;
    if (!g || g->GetWidth() <= 0 || g->GetHeight() <= 0) return std::string();
    TMemoryStream ms;
    g->SaveToStream(&ms);
    return std::string(static_cast<const char*>(ms.GetMemory()), size_t(ms.GetSize()));
}

}  // namespace tarvex
