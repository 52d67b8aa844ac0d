// Enhanced metafile records as this layer writes and reads them: the record types, a
// writer that lays records out byte by byte, and a bounds-checked reader. Only the files
// of platform/gdi include this.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Gdi.h"

namespace tarvex::gdi {

enum : uint32_t {
    EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_POLYLINETO = 6, EMR_POLYPOLYLINE = 7, EMR_POLYPOLYGON = 8,
    EMR_SETWINDOWEXTEX = 9, EMR_SETWINDOWORGEX = 10, EMR_SETVIEWPORTEXTEX = 11, EMR_SETVIEWPORTORGEX = 12,
    EMR_SETBRUSHORGEX = 13, EMR_EOF = 14, EMR_SETPIXELV = 15, EMR_SETMAPMODE = 17, EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19, EMR_SETROP2 = 20, EMR_SETSTRETCHBLTMODE = 21, EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24, EMR_SETBKCOLOR = 25, EMR_OFFSETCLIPRGN = 26, EMR_MOVETOEX = 27,
    EMR_EXCLUDECLIPRECT = 29, EMR_INTERSECTCLIPRECT = 30, EMR_SAVEDC = 33, EMR_RESTOREDC = 34,
    EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38, EMR_CREATEBRUSHINDIRECT = 39, EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42, EMR_RECTANGLE = 43, EMR_ROUNDRECT = 44, EMR_ARC = 45, EMR_CHORD = 46, EMR_PIE = 47, EMR_SELECTPALETTE = 48, EMR_CREATEPALETTE = 49,
    EMR_REALIZEPALETTE = 52, EMR_LINETO = 54, EMR_BEGINPATH = 59, EMR_ENDPATH = 60, EMR_CLOSEFIGURE = 61,
    EMR_FILLPATH = 62, EMR_STROKEANDFILLPATH = 63, EMR_STROKEPATH = 64, EMR_ABORTPATH = 68,
    EMR_GDICOMMENT = 70, EMR_FILLRGN = 71, EMR_FRAMERGN = 72, EMR_INVERTRGN = 73, EMR_PAINTRGN = 74,
    EMR_EXTSELECTCLIPRGN = 75, EMR_BITBLT = 76, EMR_STRETCHBLT = 77, EMR_MASKBLT = 78,
    EMR_SETDIBITSTODEVICE = 80, EMR_STRETCHDIBITS = 81, EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTW = 84, EMR_CREATEMONOBRUSH = 93, EMR_CREATEDIBPATTERNBRUSHPT = 94, EMR_EXTCREATEPEN = 95,
    EMR_SETTEXTJUSTIFICATION = 120, EMR_ALPHABLEND = 114, EMR_GRADIENTFILL = 118,
    // Records other writers make and the player reads.
    EMR_POLYBEZIER = 2, EMR_POLYBEZIERTO = 5, EMR_SETMETARGN = 28, EMR_SCALEVIEWPORTEXTEX = 31,
    EMR_SCALEWINDOWEXTEX = 32, EMR_SETWORLDTRANSFORM = 35, EMR_MODIFYWORLDTRANSFORM = 36, EMR_ANGLEARC = 41,
    EMR_ARCTO = 55, EMR_POLYDRAW = 56, EMR_SETARCDIRECTION = 57, EMR_SELECTCLIPPATH = 67,
    EMR_EXTTEXTOUTA = 83, EMR_POLYBEZIER16 = 85, EMR_POLYGON16 = 86, EMR_POLYLINE16 = 87,
    EMR_POLYBEZIERTO16 = 88, EMR_POLYLINETO16 = 89, EMR_POLYPOLYLINE16 = 90, EMR_POLYPOLYGON16 = 91,
    EMR_POLYDRAW16 = 92, EMR_SMALLTEXTOUT = 108
};

// Map modes besides MM_TEXT and MM_ANISOTROPIC: fixed units with y growing upwards, and the
// isotropic mode (equal units both ways).
enum : int { MM_LOMETRIC = 2, MM_HIMETRIC = 3, MM_LOENGLISH = 4, MM_HIENGLISH = 5, MM_TWIPS = 6, MM_ISOTROPIC = 7 };
// Logical units per millimetre of the modes with a unit of fixed size (the isotropic mode
// starting from MM_LOMETRIC's); 0 for the others. Both kinds of metafile map through it.
inline double FixedUnitsPerMm(int Mode) {
    switch (Mode) {
        case MM_LOMETRIC:
        case MM_ISOTROPIC: return 10;
        case MM_HIMETRIC: return 100;
        case MM_LOENGLISH: return 100 / 25.4;
        case MM_HIENGLISH: return 1000 / 25.4;
        case MM_TWIPS: return 1440 / 25.4;
        default: return 0;
    }
}
enum : uint32_t { MWT_IDENTITY = 1, MWT_LEFTMULTIPLY = 2, MWT_RIGHTMULTIPLY = 3, MWT_SET = 4 };
enum : uint32_t { AD_COUNTERCLOCKWISE = 1, AD_CLOCKWISE = 2 };
enum : uint8_t { PT_CLOSEFIGURE = 1, PT_LINETO = 2, PT_BEZIERTO = 4, PT_MOVETO = 6 };

constexpr uint32_t kStockFlag = 0x80000000;
constexpr uint32_t kGraphicsModeCompatible = 1;

// Appends little-endian fields to a record under construction; Finish writes its size,
// padded to a multiple of four.
class TRecordWriter {
public:
    explicit TRecordWriter(uint32_t Type) { U32(Type); U32(0); }
    void U32(uint32_t V) { Raw(&V, 4); }
    void I32(int32_t V) { Raw(&V, 4); }
    void U16(uint16_t V) { Raw(&V, 2); }
    void F32(float V) { Raw(&V, 4); }
    void Rect(const TRect& R) { I32(R.Left); I32(R.Top); I32(R.Right); I32(R.Bottom); }
    void Point(TPoint P) { I32(P.X); I32(P.Y); }
    void Raw(const void* P, size_t N) {
        const auto* b = static_cast<const uint8_t*>(P);
        Bytes.insert(Bytes.end(), b, b + N);
    }
    void Pad() { while (Bytes.size() % 4) Bytes.push_back(0); }
    size_t Size() const { return Bytes.size(); }
    void PatchU32(size_t At, uint32_t V) { std::memcpy(Bytes.data() + At, &V, 4); }
    std::vector<uint8_t>& Finish() {
        Pad();
        PatchU32(4, uint32_t(Bytes.size()));
        return Bytes;
    }
    std::vector<uint8_t> Bytes;
};

// Reads a record's fields; reading past its end gives zeros and marks it short.
class TRecordReader {
public:
    TRecordReader(const uint8_t* P, size_t N) : FP(P), FN(N) {}
    bool Has(size_t At, size_t N) const { return At <= FN && N <= FN - At; }
    uint32_t U32(size_t At) const { return Get<uint32_t>(At); }
    int32_t I32(size_t At) const { return Get<int32_t>(At); }
    uint16_t U16(size_t At) const { return Get<uint16_t>(At); }
    float F32(size_t At) const { return Get<float>(At); }
    TRect Rect(size_t At) const { return {I32(At), I32(At + 4), I32(At + 8), I32(At + 12)}; }
    TPoint Point(size_t At) const { return {I32(At), I32(At + 4)}; }
    const uint8_t* Ptr(size_t At, size_t N) const { return Has(At, N) ? FP + At : nullptr; }
    size_t Size() const { return FN; }
    mutable bool Short = false;

private:
    template <class T> T Get(size_t At) const {
        T v{};
        if (!Has(At, sizeof(T))) {
            Short = true;
            return v;
        }
        std::memcpy(&v, FP + At, sizeof(T));
        return v;
    }
    const uint8_t* FP;
    size_t FN;
};

// RGNDATA of rectangles in the given coordinates: a 32-byte header, then the rectangles.
inline void WriteRegionData(TRecordWriter& W, const std::vector<TRect>& Rects) {
    TRect bound{};
    for (size_t i = 0; i < Rects.size(); ++i) {
        const TRect& r = Rects[i];
        if (i == 0) bound = r;
        else bound = {std::min(bound.Left, r.Left), std::min(bound.Top, r.Top), std::max(bound.Right, r.Right),
                      std::max(bound.Bottom, r.Bottom)};
    }
    W.U32(32);
    W.U32(1);  // RDH_RECTANGLES
    W.U32(uint32_t(Rects.size()));
    W.U32(uint32_t(Rects.size() * 16));
    W.Rect(bound);
    for (const TRect& r : Rects) W.Rect(r);
}

inline bool ReadRegionData(const TRecordReader& R, size_t At, size_t Bytes, std::vector<TRect>& Out) {
    Out.clear();
    if (Bytes < 32 || !R.Has(At, Bytes)) return false;
    uint32_t header = R.U32(At), count = R.U32(At + 8);
    if (header < 32 || header > Bytes || count > (Bytes - header) / 16) return false;
    for (uint32_t i = 0; i < count; ++i) Out.push_back(R.Rect(At + header + 16 * i));
    return true;
}

// The characters of an EMR_EXTTEXTOUTW record: their count at 44, their offset from the
// record's start at 48. False, Out untouched, for a short record or a string longer than
// MaxChars or reaching past the record.
inline bool ReadExtTextChars(const TRecordReader& R, uint32_t MaxChars, std::u16string& Out) {
    const uint32_t n = R.U32(44), off = R.U32(48);
    if (R.Short || n > MaxChars || !R.Has(off, size_t(n) * 2)) return false;
    Out.assign(n, u'\0');
    if (n) std::memcpy(Out.data(), R.Ptr(off, size_t(n) * 2), size_t(n) * 2);
    return true;
}

}  // namespace tarvex::gdi
