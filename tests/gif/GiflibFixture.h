// GIF pictures as plain data, read and written through giflib (a test-only peer) and read
// from our pictures, so that the three can be compared field by field.
#pragma once

#include <gif_lib.h>

#include <cstring>
#include <string>
#include <vector>

#include "gif/GIFFixture.h"
#include "gif/GIFImage.h"

namespace tarvex::testing {

// Pixels holds one colour index per byte, row by row. Both libraries' values are brought to the
// same form, so frames can be compared without further conversion.
struct TPlainFrame {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool Interlace = false;
    std::vector<uint32_t> LocalColors;   // 0xRRGGBB
    Bytes Pixels;
    // Transparent is also -1 when there is a control block but it names no transparent colour.
    int Delay = -1, Disposal = 0, Transparent = -1;   // no graphic control block: -1
    std::vector<std::string> Comments;
};

// Background is read and written by the converters below but is not part of ExpectSamePicture.
struct TPlainPicture {
    int Width = 0, Height = 0, Background = 0;
    std::vector<uint32_t> GlobalColors;
    std::vector<TPlainFrame> Frames;
    int Loops = -1;   // no loop block: -1
};

// A missing table gives an empty vector, and MapOf turns an empty vector back into no table. Red
// 0x12, green 0x34 and blue 0x56 become 0x123456.
inline std::vector<uint32_t> ColorsOf(const ColorMapObject* M) {
    std::vector<uint32_t> v;
    if (M)
        for (int i = 0; i < M->ColorCount; ++i)
            v.push_back(uint32_t(M->Colors[i].Red) << 16 | uint32_t(M->Colors[i].Green) << 8 | M->Colors[i].Blue);
    return v;
}

// Reads the extension blocks of one image (or the trailing ones) into a frame.
inline void ReadBlocks(const ExtensionBlock* Blocks, int Count, TPlainFrame& F, int& Loops) {
    for (int i = 0; i < Count; ++i) {
        const ExtensionBlock& b = Blocks[i];
        if (b.Function == COMMENT_EXT_FUNC_CODE) {
            std::string s(reinterpret_cast<const char*>(b.Bytes), size_t(b.ByteCount));
            // Continuation blocks of the same comment follow with function 0.
            while (i + 1 < Count && Blocks[i + 1].Function == CONTINUE_EXT_FUNC_CODE) {
                // Moves the outer loop's index as well, so the continuation blocks are not visited
                // again.
                ++i;
                s.append(reinterpret_cast<const char*>(Blocks[i].Bytes), size_t(Blocks[i].ByteCount));
            }
            F.Comments.push_back(s);
        } else if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
                   std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0 && i + 1 < Count &&
                   Blocks[i + 1].ByteCount >= 3 && Blocks[i + 1].Bytes[0] == 1) {
            // The count is stored low byte first after the id byte 1: the bytes 1, 44, 1 give 44 +
            // 256 = 300. The sub-block itself is visited next, but its function 0 matches no
            // branch.
            Loops = Blocks[i + 1].Bytes[1] | Blocks[i + 1].Bytes[2] << 8;
        }
    }
}

// The read callback for giflib. UserData is a pair of the data and the position reached. Near the
// end it returns fewer bytes than asked for, and giflib takes that as a read error, so cut-off
// data is refused and never read past its end.
inline int ReadFromBytes(GifFileType* Gif, GifByteType* Buf, int Count) {
    auto* src = static_cast<std::pair<const Bytes*, size_t>*>(Gif->UserData);
    const size_t n = std::min<size_t>(size_t(Count), src->first->size() - src->second);
    std::memcpy(Buf, src->first->data() + src->second, n);
    src->second += n;
    return int(n);
}

// False when giflib refuses the data.
inline bool GiflibDecode(const Bytes& Data, TPlainPicture& Out) {
    // giflib keeps the address of this local pair, so the file has to be closed before the
    // function returns, as it is on every path.
    std::pair<const Bytes*, size_t> src{&Data, 0};
    int err = 0;
    GifFileType* gif = DGifOpen(&src, ReadFromBytes, &err);
    if (!gif) return false;
    // Reads the whole file into memory. After a failure the handle is still open and must be
    // closed, or what was read so far would leak.
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &err);
        return false;
    }
    // Only reached when giflib has accepted the data; on refusal Out keeps its old contents. The
    // fresh value also sets Loops back to -1.
    Out = TPlainPicture();
    Out.Width = gif->SWidth;
    Out.Height = gif->SHeight;
    Out.Background = gif->SBackGroundColor;
    Out.GlobalColors = ColorsOf(gif->SColorMap);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& s = gif->SavedImages[i];
        TPlainFrame f;
        f.Left = s.ImageDesc.Left;
        f.Top = s.ImageDesc.Top;
        f.Width = s.ImageDesc.Width;
        f.Height = s.ImageDesc.Height;
        f.Interlace = s.ImageDesc.Interlace;
        f.LocalColors = ColorsOf(s.ImageDesc.ColorMap);
        // Copied, since closing the file frees giflib's raster. It holds one byte per pixel, so a
        // 4 by 4 frame takes 16.
        f.Pixels.assign(s.RasterBits, s.RasterBits + size_t(f.Width) * size_t(f.Height));
        GraphicsControlBlock gcb;
        // The values are taken over only if a control block is really among the frame's
        // extensions; otherwise the defaults stay, with Delay at -1. giflib's own mark for no
        // transparent colour is -1 too.
        if (DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK && s.ExtensionBlockCount > 0) {
            for (int k = 0; k < s.ExtensionBlockCount; ++k)
                if (s.ExtensionBlocks[k].Function == GRAPHICS_EXT_FUNC_CODE) {
                    f.Delay = gcb.DelayTime;
                    f.Disposal = gcb.DisposalMode;
                    f.Transparent = gcb.TransparentColor;
                }
        }
        // Loops belongs to the picture and is handed through for every frame; if several frames
        // carried a loop block, the last would count.
        ReadBlocks(s.ExtensionBlocks, s.ExtensionBlockCount, f, Out.Loops);
        Out.Frames.push_back(std::move(f));
    }
    DGifCloseFile(gif, &err);
    return true;
}

// The write callback for giflib: it appends to the vector behind UserData and returns the full
// count, as anything less would be taken as a write error.
inline int WriteToBytes(GifFileType* Gif, const GifByteType* Buf, int Count) {
    static_cast<Bytes*>(Gif->UserData)->insert(static_cast<Bytes*>(Gif->UserData)->end(), Buf, Buf + Count);
    return Count;
}

inline ColorMapObject* MapOf(const std::vector<uint32_t>& Colors) {
    // Without colours there is no table at all, which is how a frame says that it uses the global
    // one.
    if (Colors.empty()) return nullptr;
    std::vector<GifColorType> c;
    for (uint32_t v : Colors) c.push_back({GifByteType(v >> 16), GifByteType(v >> 8), GifByteType(v)});
    // giflib only makes tables whose size is a power of two. Three colours become four entries,
    // the last one black, and a single colour becomes two. ExpectSameColors allows for this
    // padding.
    int n = 2;
    while (n < int(c.size())) n *= 2;
    c.resize(size_t(n), GifColorType{0, 0, 0});
    // giflib copies the entries, so the local vector may go. The new map belongs to the caller.
    return GifMakeMapObject(n, c.data());
}

// Written by giflib's encoder.
inline Bytes GiflibEncode(const TPlainPicture& P) {
    Bytes out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, WriteToBytes, &err);
    gif->SWidth = P.Width;
    gif->SHeight = P.Height;
    gif->SColorResolution = 8;
    gif->SBackGroundColor = P.Background;
    gif->SColorMap = MapOf(P.GlobalColors);
    for (size_t i = 0; i < P.Frames.size(); ++i) {
        const TPlainFrame& f = P.Frames[i];
        // Adds an empty image at the end and returns its address inside giflib's array. The next
        // call may move that array, so s is good for this round of the loop only.
        SavedImage* s = GifMakeSavedImage(gif, nullptr);
        s->ImageDesc.Left = f.Left;
        s->ImageDesc.Top = f.Top;
        s->ImageDesc.Width = f.Width;
        s->ImageDesc.Height = f.Height;
        s->ImageDesc.Interlace = f.Interlace;
        s->ImageDesc.ColorMap = MapOf(f.LocalColors);
        // Allocated with malloc because giflib releases the raster with free. Pixels must hold
        // Width times Height bytes, as the encoder reads that many.
        s->RasterBits = static_cast<GifByteType*>(malloc(f.Pixels.size()));
        std::memcpy(s->RasterBits, f.Pixels.data(), f.Pixels.size());
        if (i == 0 && P.Loops >= 0) {
            GifAddExtensionBlock(&s->ExtensionBlockCount, &s->ExtensionBlocks, APPLICATION_EXT_FUNC_CODE, 11,
                                 reinterpret_cast<unsigned char*>(const_cast<char*>("NETSCAPE2.0")));
            // The id 1, then the count with its low byte first: 300 is written as 1, 44, 1.
            // ReadBlocks takes it apart in the same way.
            unsigned char loop[3] = {1, uint8_t(P.Loops), uint8_t(P.Loops >> 8)};
            GifAddExtensionBlock(&s->ExtensionBlockCount, &s->ExtensionBlocks, CONTINUE_EXT_FUNC_CODE, 3, loop);
        }
        // A block is one sub-block: longer comments go on in continuation blocks.
        for (const std::string& c : f.Comments)
            for (size_t at = 0; at < c.size(); at += 255)
                GifAddExtensionBlock(&s->ExtensionBlockCount, &s->ExtensionBlocks,
                                     at == 0 ? COMMENT_EXT_FUNC_CODE : CONTINUE_EXT_FUNC_CODE,
                                     int(std::min<size_t>(255, c.size() - at)),
                                     reinterpret_cast<unsigned char*>(const_cast<char*>(c.data() + at)));
        // A delay of -1 writes no control block, and then Disposal and Transparent are not written
        // either.
        if (f.Delay >= 0) {
            GraphicsControlBlock gcb{f.Disposal, false, f.Delay, f.Transparent};
            EGifGCBToSavedExtension(&gcb, gif, int(i));
        }
    }
    // Closing the file leaves the images and the global table to the caller.
    GifFileType rest{};
    // A stand-alone holder for the images, so that GifFreeSavedImages can release them with their
    // rasters, local tables and extension blocks once gif is gone.
    rest.SavedImages = gif->SavedImages;
    rest.ImageCount = gif->ImageCount;
    ColorMapObject* global = gif->SColorMap;
    // A successful write also closes the file and frees gif, so everything still needed from it
    // has been copied out above.
    EGifSpew(gif);
    GifFreeSavedImages(&rest);
    GifFreeMapObject(global);
    return out;
}

// Our picture as plain data.
inline TPlainPicture FromOurs(TGIFImage& Img) {
    TPlainPicture p;
    p.Width = Img.GetWidth();
    p.Height = Img.GetHeight();
    p.Background = Img.GetBackgroundColorIndex();
    auto colors = [](TGIFColorMap* M) {
        std::vector<uint32_t> v;
        for (int i = 0; i < M->GetCount(); ++i)
            v.push_back(uint32_t(M->Entry(i).Red) << 16 | uint32_t(M->Entry(i).Green) << 8 | M->Entry(i).Blue);
        return v;
    };
    p.GlobalColors = colors(Img.GetColorMap());
    for (int i = 0; i < Img.GetImages()->Count(); ++i) {
        TGIFSubImage* s = Img.GetImages()->GetImage(i);
        TPlainFrame f;
        TGIFExtensionList* list = s->GetExtensions();
        // The extensions are gone through before the check for an empty frame, so a loop block is
        // found even where it stands without an image.
        for (int k = 0; k < list->Count(); ++k) {
            TGIFExtension* e = list->GetExtension(k);
            if (auto* c = dynamic_cast<TGIFCommentExtension*>(e)) {
                std::string all;
                // The lines are joined with nothing between them, as ReadBlocks does with
                // continuation blocks, so a comment compares equal however it was split.
                for (const auto& line : c->Text()) all += line;
                f.Comments.push_back(all);
            } else if (auto* l = dynamic_cast<TGIFAppExtNSLoop*>(e)) {
                p.Loops = l->GetLoops();
            }
        }
        if (s->GetEmpty()) continue;   // giflib keeps no image for trailing extensions
        f.Left = s->GetLeft();
        f.Top = s->GetTop();
        f.Width = s->GetWidth();
        f.Height = s->GetHeight();
        f.Interlace = s->GetInterlaced();
        f.LocalColors = colors(s->GetColorMap());
        f.Pixels.assign(s->GetData(), s->GetData() + s->GetDataSize());
        if (TGIFGraphicControlExtension* g = s->GetGraphicControlExtension()) {
            f.Delay = g->GetDelay();
            f.Disposal = int(g->GetDisposal());
            // The index counts only while the transparent flag is set; otherwise it becomes -1,
            // the same as on giflib's side.
            f.Transparent = g->GetTransparent() ? g->GetTransparentColorIndex() : -1;
        }
        p.Frames.push_back(std::move(f));
    }
    return p;
}

// Tables are compared as far as the smaller reaches: a writer pads them with black.
inline void ExpectSameColors(const std::vector<uint32_t>& A, const std::vector<uint32_t>& B, const std::string& What) {
    // With three colours against four, the first three must match and the fourth must be black.
    // Only the longer table has entries left, so at most one of the two loops below does anything.
    const size_t n = std::min(A.size(), B.size());
    EXPECT_EQ(std::vector<uint32_t>(A.begin(), A.begin() + std::ptrdiff_t(n)),
              std::vector<uint32_t>(B.begin(), B.begin() + std::ptrdiff_t(n)))
        << What;
    for (size_t i = n; i < A.size(); ++i) EXPECT_EQ(A[i], 0u) << What << " padding " << i;
    for (size_t i = n; i < B.size(); ++i) EXPECT_EQ(B[i], 0u) << What << " padding " << i;
}

// Set Comments to false to leave the comment texts out of the comparison; everything else is still
// checked.
inline void ExpectSamePicture(const TPlainPicture& Want, const TPlainPicture& Got, const std::string& What,
                              bool Comments = true) {
    EXPECT_EQ(Got.Width, Want.Width) << What;
    EXPECT_EQ(Got.Height, Want.Height) << What;
    ExpectSameColors(Want.GlobalColors, Got.GlobalColors, What + " global");
    EXPECT_EQ(Got.Loops, Want.Loops) << What;
    // Stops here when the counts differ, as the loop below indexes both lists by the wanted count.
    ASSERT_EQ(Got.Frames.size(), Want.Frames.size()) << What;
    for (size_t i = 0; i < Want.Frames.size(); ++i) {
        const TPlainFrame &w = Want.Frames[i], &g = Got.Frames[i];
        const std::string at = What + " frame " + std::to_string(i);
        EXPECT_EQ(g.Left, w.Left) << at;
        EXPECT_EQ(g.Top, w.Top) << at;
        EXPECT_EQ(g.Width, w.Width) << at;
        EXPECT_EQ(g.Height, w.Height) << at;
        EXPECT_EQ(g.Interlace, w.Interlace) << at;
        ExpectSameColors(w.LocalColors, g.LocalColors, at + " local");
        // Compared as a single condition, so a mismatch prints one line and not two whole rasters.
        EXPECT_TRUE(g.Pixels == w.Pixels) << at << " pixels differ";
        EXPECT_EQ(g.Delay, w.Delay) << at;
        EXPECT_EQ(g.Disposal, w.Disposal) << at;
        EXPECT_EQ(g.Transparent, w.Transparent) << at;
        if (Comments) { EXPECT_EQ(g.Comments, w.Comments) << at; }
    }
}

}  // namespace tarvex::testing
