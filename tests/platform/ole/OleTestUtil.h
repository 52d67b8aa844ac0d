// Helpers of the OLE layer's tests: a bitmap to draw objects on, files in a scratch folder.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gdi/ImageCodecs.h"
#include "platform/ole/Ole.h"
#include "platform/ole/OleStorage.h"
#include "platform/ole/OleStreams.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Graphics.h"

namespace tarvex::oletest {

// A white 24-bit bitmap of W x H pixels to draw on.
inline std::unique_ptr<TBitmap> WhiteBitmap(int W, int H) {
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetPixelFormat(pf24bit);
    bmp->SetSize(W, H);
    bmp->GetCanvas()->GetBrush()->SetColor(clWhite);
    bmp->GetCanvas()->FillRect(Rect(0, 0, W, H));
    return bmp;
}

// A packed DIB of W x H pixels, all of one colour (0x00BBGGRR).
inline std::vector<uint8_t> SolidPackedDib(int W, int H, TColor Color) {
    TDib dib;
    dib.Header.biSize = 40;
    dib.Header.biWidth = W;
    dib.Header.biHeight = H;
    dib.Header.biPlanes = 1;
    dib.Header.biBitCount = 24;
    dib.Bits.assign(static_cast<size_t>(dib.Stride()) * H, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint8_t* p = dib.Bits.data() + y * dib.Stride() + x * 3;
            p[0] = static_cast<uint8_t>(Color >> 16);
            p[1] = static_cast<uint8_t>(Color >> 8);
            p[2] = static_cast<uint8_t>(Color);
        }
    return EncodePackedDib(dib);
}

// A BMP file of one colour.
inline std::vector<uint8_t> SolidBmpFile(int W, int H, TColor Color) {
    const std::vector<uint8_t> dib = SolidPackedDib(W, H, Color);
    TDib d = DecodePackedDib(dib.data(), dib.size());
    return EncodeBmp(d);
}

inline std::string ScratchDir() {
    auto dir = std::filesystem::temp_directory_path() /
               ("tarvex-oletest-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

inline WideString WriteScratchFile(const std::string& Name, const std::vector<uint8_t>& Data) {
    const std::string path = ScratchDir() + "/" + Name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(Data.data()),
                                                static_cast<std::streamsize>(Data.size()));
    return WideString(path.begin(), path.end());
}

inline const TGUID kForeignClass{0x00020000, 0x1111, 0x2222, {0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA}};

inline void PutU32(std::vector<uint8_t>& Out, uint32_t V) {
    for (int i = 0; i < 4; ++i) Out.push_back(static_cast<uint8_t>(V >> (8 * i)));
}

// A storage as another program's object leaves it: its class, "\1Ole", "\1CompObj" with an
// ANSI user type only, a native stream and a red DIB presentation, each laid out by hand.
inline std::shared_ptr<IStorage> WindowsStyleFixture(bool WithPresentation) {
    auto stg = std::make_shared<IStorage>();
    stg->SetClass(kForeignClass);
    std::vector<uint8_t> comp;
    PutU32(comp, 0xFFFE0001);
    PutU32(comp, 0x00000A03);
    PutU32(comp, 0xFFFFFFFF);
    uint8_t clsid[16];
    GuidToBytes(kForeignClass, clsid);
    comp.insert(comp.end(), clsid, clsid + 16);
    const std::string type = "Drawing Sheet";
    PutU32(comp, static_cast<uint32_t>(type.size() + 1));
    comp.insert(comp.end(), type.begin(), type.end());
    comp.push_back(0);
    PutU32(comp, 0);   // no clipboard format
    stg->WriteStream(u"\u0001CompObj", comp);
    stg->WriteStream(u"\u0001Ole", std::vector<uint8_t>(20, 0));
    stg->WriteStream(u"NativeData", {0xDE, 0xAD, 0xBE, 0xEF});
    if (WithPresentation) {
        const std::vector<uint8_t> dib = SolidPackedDib(4, 4, 0x0000FF);
        std::vector<uint8_t> pres;
        PutU32(pres, 0xFFFFFFFF);
        PutU32(pres, CF_DIB);
        PutU32(pres, 4);   // no target device
        PutU32(pres, DVASPECT_CONTENT);
        PutU32(pres, 0xFFFFFFFF);
        PutU32(pres, 2);
        PutU32(pres, 0);
        PutU32(pres, 2540);
        PutU32(pres, 1270);
        PutU32(pres, static_cast<uint32_t>(dib.size()));
        pres.insert(pres.end(), dib.begin(), dib.end());
        stg->WriteStream(u"\u0002OlePres000", pres);
    }
    return stg;
}

// The class of the object that compound-file Bytes hold; GUID_NULL when they load as none.
inline TGUID ClassOfObjectBytes(const std::vector<uint8_t>& Bytes) {
    std::shared_ptr<IStorage> storage;
    std::shared_ptr<IOleObject> object;
    TGUID clsid = GUID_NULL;
    if (OleLoadFromBytes(Bytes, nullptr, storage, object) == S_OK) object->GetUserClassID(clsid);
    return clsid;
}

// A BMP file of one colour in the scratch folder, by its name there.
inline WideString SolidBmpScratchFile(const std::string& Name, int W, int H, TColor Color) {
    return WriteScratchFile(Name, SolidBmpFile(W, H, Color));
}

// A file list laid out from the documented fields: the 20-byte header (pFiles, the point,
// fNC, fWide), then the names from 20 or Offset on, whichever is further; pFiles says Offset.
inline std::vector<uint8_t> DropBlock(const std::vector<WideString>& Names, bool Wide, uint32_t Offset = 20) {
    std::vector<uint8_t> v(std::max<uint32_t>(Offset, 20), 0);
    const uint32_t head[5] = {Offset, 7, 9, 0, Wide ? 1u : 0u};
    std::memcpy(v.data(), head, sizeof head);
    for (const WideString& n : Names) {
        if (Wide) {
            for (char16_t c : n) {
                v.push_back(uint8_t(c));
                v.push_back(uint8_t(c >> 8));
            }
            v.insert(v.end(), {0, 0});
        } else {
            const AnsiString a = WideToAnsi(n);
            v.insert(v.end(), a.begin(), a.end());
            v.push_back(0);
        }
    }
    v.insert(v.end(), Wide ? 2 : 1, 0);
    return v;
}

// The compound file of that storage, as bytes.
inline std::vector<uint8_t> WindowsStyleFixtureBytes(bool WithPresentation) {
    std::shared_ptr<ILockBytes> bytes;
    std::shared_ptr<IStorage> file;
    CreateILockBytesOnHGlobal(nullptr, TRUE, bytes);
    StgCreateDocfileOnILockBytes(bytes, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, file);
    WindowsStyleFixture(WithPresentation)->CopyTo(file.get());
    file->Commit(STGC_DEFAULT);
    return bytes->ReadAll();
}

}  // namespace tarvex::oletest
